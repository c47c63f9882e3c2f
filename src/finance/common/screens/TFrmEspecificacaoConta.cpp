/*
 * Maintains ESPECIFICACAO_CONTA and prints its listing in one of five orders. The constructor
 * builds the fields on a panel of its own, adds an editable sub-group list by hand and sets the
 * order buttons below. imprime() first asks listagemTemLinhas() whether there is anything to
 * print, then previews the definition from listagem(), whose ORDER BY and caption both follow the
 * checked button. podeExcluir() refuses rows that payment plans or titles still use.
 */
#include "finance/common/screens/TFrmEspecificacaoConta.h"

#include "finance/common/logic/CadastrosFinanceiros.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/Transaction.h"
#include "reports/RelatorioPreview.h"
#include "ui/program/FormularioUnico.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>

namespace {

// The join is an inner one, so a row whose type is not in TIPO_CONTA is not listed. The text ends
// in blanks because listagem() appends its ORDER BY directly to it.
const QString Consulta = QStringLiteral("SELECT * FROM ESPECIFICACAO_CONTA EC,  TIPO_CONTA TC  WHERE  "
                                        "EC.ESC_COD_TIPO_CONTA=TC.TC_CODIGO  ");

// Where the printed columns sit (mm from the left margin of a landscape
// Letter page, 259 mm wide inside the margins).
struct PosicaoColuna {
    // Captions carry accents and are read as UTF-8; the field names are plain ASCII.
    const char *titulo;
    const char *campo;
    double x, largura;
};
// Columns are 2 mm apart: the first ends at 20 and the next starts at 22, and the last runs from
// 189 to 259, the full width. Widening one means moving those after it. Captions and rows both use
// this table, which keeps them aligned.
const PosicaoColuna Colunas[] = {
    {"Cod.Sistema", "ESC_CODIGO", 0, 20},
    {"Descrição Especificação", "ESC_DESCRICAO", 22, 86},
    {"1(Débito)  2(Crédito)", "ESC_COD_TIPO_CONTA", 110, 34},
    {"Cod.Grupo Classificação", "ESC_CONTA_CLASSIFIC", 146, 41},
    {"Descrição Grupo  Classificação", "ESC_CLASSIFIC_DESC", 189, 70},
};

QString assinatura()
{
    return QStringLiteral("Equipe de Suporte do Sistema Vendral");
}

} // namespace

TFrmEspecificacaoConta::TFrmEspecificacaoConta(QWidget *parent)
    : TFrmCadastroBase({.tabela = "ESPECIFICACAO_CONTA",
                        .chave = "ESC_CODIGO",
                        .tela = 56,
                        .titulo = "VENDRAL - Cadastro: Especificação de Contas",
                        .rotuloLocalizar = "&Consultar"},
                       parent)
{
    setObjectName(QStringLiteral("FrmEspecificacaoConta"));
    auto *registro = new QWidget(this);
    registro->setObjectName(QStringLiteral("PnlEspecificacao"));
    Form::Campos g(registro);
    // Set before the campo() calls, so that they fill this panel's grid, the same one DBEdit4 is
    // added to below.
    usaCampos(&g);
    campo("ESC_CODIGO", "DBEdit1", "Código Automático").somenteLeitura().amarelo().largura(8);
    campo("ESC_DESCRICAO", "DBEdit2", "Descrição da Especificação de Conta").maiusculas().nome();
    campoConsulta("ESC_COD_TIPO_CONTA", "DBLookupComboBox1", "Grupo do Tipo de Conta - 1(Débito), 2(CRÉDITO)   ",
                  "TIPO_CONTA", "TC_CODIGO", "TC_DESCRICAO")
        .foco();
    campo("ESC_CONTA_CLASSIFIC", "DBEdit3", "Código Grupo Classificação (Máscara Liberada) Exemplo Modelo: 9.9.99.99")
        .tamanho(9)
        .largura(12);
    // The sub-group: typed, or chosen from the list shown in full; the edit
    // holds what the column keeps (30 characters).
    DBEdit4 = new QComboBox(registro);
    DBEdit4->setObjectName(QStringLiteral("DBEdit4"));
    DBEdit4->setEditable(true);
    // Without this, pressing Enter on a typed sub-group would add it to the list.
    DBEdit4->setInsertPolicy(QComboBox::NoInsert);
    DBEdit4->addItems(Financeiro::SubGruposEspecificacao());
    // An editable combo has no length limit of its own, so it is set on the inner edit; longer
    // text would not fit the column.
    DBEdit4->lineEdit()->setMaxLength(Financeiro::TamanhoSubGrupo);
    Form::maiusculas(DBEdit4->lineEdit());
    DBEdit4->setMinimumContentsLength(32);
    g.add(QStringLiteral("Sub Grupo do Tipo de Conta"), DBEdit4);
    // Made by hand instead of by campo(), the combo has to be tied to its column explicitly.
    vincula("ESC_CLASSIFIC_DESC", DBEdit4, QStringLiteral("Sub Grupo do Tipo de Conta"));
    g.grade()->setColumnStretch(1, 1);

    GroupBox1 = new QGroupBox(QStringLiteral("Ordenação de Impressão "), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *ordem = new QHBoxLayout(GroupBox1);
    // Radio buttons with the same parent exclude each other, so making them all children of
    // GroupBox1 is enough to keep a single order chosen.
    auto radio = [&](const char *nome, const char *texto) {
        auto *r = new QRadioButton(QString::fromUtf8(texto), GroupBox1);
        r->setObjectName(QString::fromLatin1(nome));
        ordem->addWidget(r);
        return r;
    };
    RBCODIGO = radio("RBCODIGO", "Por Código Auto");
    RBDESCRICAO = radio("RBDESCRICAO", "Por Descrição");
    RBTIPO = radio("RBTIPO", "Por Tipo de Conta");
    RB_Descricao = radio("RB_Descricao", "Por Descrição Grupo");
    RB_CLASSIFICACAO = radio("RB_CLASSIFICACAO", "Por Grupo Classificação ");
    // The type order is also the fallback of legendaOrdem() and listagem(), neither of which tests
    // this button.
    RBTIPO->setChecked(true);
    ordem->addStretch(1);

    grade({{"ESC_CODIGO", "CODIGO"},
           {"ESC_DESCRICAO", "Descrição Especificação de Conta"},
           {"ESC_COD_TIPO_CONTA", "1(Débito)  2(Crédito)"},
           {"ESC_CONTA_CLASSIFIC", "Grupo Classific"},
           {"ESC_CLASSIFIC_DESC", "Descrição do Grupo"}});
    // Called last, once the fields, the order box and the grid columns exist.
    monta(registro, GroupBox1);
    resize(900, 560);
}

bool TFrmEspecificacaoConta::podeExcluir()
{
    const int codigo = tabela().valor(definicao().chave).toInt();
    try {
        // Payment plans are checked before titles, so a row used by both shows the plan message
        // first. A database error also refuses the deletion, since the links are then unknown.
        if (Financeiro::EspecificacaoEmPlano(codigo)) {
            Dialogs::show(QStringLiteral("CÓDIGO DE ESPECIFICAÇÃO VINCULADO AO PLANO DE PAGAMENTO, \n"
                                         "É NECESSÁRIO EXCLUIR PRIMEIRO DO CADASTRO DE PLANOS (TIPO DE VENDA), \n"
                                         "PORTANTO É UMA SEGURANÇÃ PARA O FECHAMENTO FLUXO DE CAIXA. \n"
                                         "EM CASO DE DÚVIDA CONSULTAR O SUPORTE DO SISTEMA VENDRAL\n"
                                         "Atenciosamente, ")
                              + assinatura(),
                          QString(), this);
            BtnFechar->setFocus();
            return false;
        }
        if (Financeiro::EspecificacaoEmTitulo(codigo)) {
            Dialogs::show(QStringLiteral("CÓDIGO DE ESPECIFICAÇÃO VINCULADO A TÍTULOS DO FINANCEIRO (CONTAS A "
                                         "PAGAR/RECEBER), NÃO PODE SER EXCLUÍDO ! "),
                          QString(), this);
            BtnFechar->setFocus();
            return false;
        }
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return false;
    }
    return true;
}

QString TFrmEspecificacaoConta::legendaOrdem() const
{
    // These tests mirror the ORDER BY choice in listagem(). A new order has to be added in both
    // places, or the printed caption would name the wrong one.
    if (RBCODIGO->isChecked())
        return QStringLiteral("Ordenado por Codigo");
    if (RBDESCRICAO->isChecked())
        return QStringLiteral("Ordenado por Descrição");
    if (RB_Descricao->isChecked())
        return QStringLiteral("Ordenado por Descrição Grupo");
    if (RB_CLASSIFICACAO->isChecked())
        return QStringLiteral("Ordenado por Grupo Classificação");
    return QStringLiteral("Ordenado por Tipo de Contas");
}

bool TFrmEspecificacaoConta::listagemTemLinhas()
{
    QSqlQuery q(DM->IBDatabase1());
    // Uses the same join as Consulta, so it finds a row exactly when the listing would have one;
    // FIRST 1 stops at the first match.
    return q.exec(QStringLiteral("SELECT FIRST 1 1 FROM ESPECIFICACAO_CONTA EC JOIN TIPO_CONTA TC "
                                 "ON EC.ESC_COD_TIPO_CONTA = TC.TC_CODIGO"))
           && q.next();
}

Relatorio::Definicao TFrmEspecificacaoConta::listagem() const
{
    using namespace Relatorio;
    // Type and then sub-group is also the nesting of the two groups declared further down.
    QString ordem = QStringLiteral("ORDER BY EC.ESC_COD_TIPO_CONTA, EC.ESC_CLASSIFIC_DESC, EC.ESC_CONTA_CLASSIFIC ");
    if (RBCODIGO->isChecked())
        ordem = QStringLiteral("ORDER BY EC.ESC_CODIGO ");
    else if (RBDESCRICAO->isChecked())
        ordem = QStringLiteral("ORDER BY EC.ESC_DESCRICAO ");
    else if (RB_Descricao->isChecked())
        ordem = QStringLiteral("ORDER BY EC.ESC_CLASSIFIC_DESC ");
    else if (RB_CLASSIFICACAO->isChecked())
        ordem = QStringLiteral("ORDER BY EC.ESC_CONTA_CLASSIFIC ");

    // The statement is put together from fixed pieces alone; the user's choice just selects which
    // ORDER BY is added.
    Relatorio::Definicao d = listagemDeCadastro(QStringLiteral("Relatório do Cadastro de Especificação de Conta"), {},
                                     Dados::consulta(DM->IBDatabase1(), Consulta + ordem));
    d.orientacao = QPageLayout::Landscape; // the sub-groups print in full
    const double w = d.larguraUtil();
    const QFont normal = fonte(8);
    const QFont negrito = fonte(8, true);
    const double h = alturaLinha(normal);

    // Page header: the order caption between rules of "=".
    const QString regua(int(w / 1.6), QLatin1Char('='));
    // The rule has one sign for each 1.6 mm of width: 259 mm give 161.
    d.cabecalho.elementos.push_back(Elemento::rotulo(QRectF(0, 0, w, h), legendaOrdem(), Qt::AlignHCenter).comFonte(negrito));
    d.cabecalho.elementos.push_back(Elemento::rotulo(QRectF(0, h, w, h), regua).comFonte(normal));
    // Two text lines and 1 mm of space below them.
    d.cabecalho.altura = 2 * h + 1;

    // The account type: its number, the legend and its word, then the
    // column captions.
    Grupo tipo;
    tipo.campo = QStringLiteral("ESC_COD_TIPO_CONTA");
    tipo.cabecalho.elementos.push_back(
        Elemento::calculado(QRectF(0, 1, 20, h),
                            [](const Contexto &c) { return QStringLiteral("-     ") + c[QStringLiteral("ESC_COD_TIPO_CONTA")].toString(); })
            .comFonte(negrito));
    tipo.cabecalho.elementos.push_back(
        Elemento::rotulo(QRectF(22, 1, 40, h), QStringLiteral("1(Débito)  2(Crédito)")).comFonte(normal));
    tipo.cabecalho.elementos.push_back(
        Elemento::calculado(QRectF(64, 1, 40, h),
                            [](const Contexto &c) {
                                // A type other than 1 or 2 leaves the word blank; its number is
                                // still printed at the left.
                                const int t = c[QStringLiteral("ESC_COD_TIPO_CONTA")].toInt();
                                return t == 1 ? QStringLiteral("Debito") : t == 2 ? QStringLiteral("Credito") : QString();
                            })
            .comFonte(negrito));
    for (const PosicaoColuna &col : Colunas)
        tipo.cabecalho.elementos.push_back(
            Elemento::rotulo(QRectF(col.x, 2 + h, col.largura, h), QString::fromUtf8(col.titulo)).comFonte(negrito));
    // With a line height of 4, the captions run from 6 to 10, this rule lies at 10.5 and the band
    // ends at 11.5. The three offsets depend on each other and change together.
    tipo.cabecalho.elementos.push_back(Elemento::traco(2.5 + 2 * h, 0, w));
    tipo.cabecalho.altura = 3.5 + 2 * h;
    d.grupos.push_back(tipo);

    // The sub-group.
    Grupo subGrupo;
    subGrupo.campo = QStringLiteral("ESC_CLASSIFIC_DESC");
    subGrupo.cabecalho.elementos.push_back(
        Elemento::campoLinha(QRectF(4, 0.5, w - 4, h), QStringLiteral("ESC_CLASSIFIC_DESC")).comFonte(negrito));
    // Half a millimetre above the text and half below it.
    subGrupo.cabecalho.altura = h + 1;
    d.grupos.push_back(subGrupo);

    // The detail starts at the same x positions as the captions in the type's header, so each
    // value prints under its own title.
    for (const PosicaoColuna &col : Colunas)
        d.detalhe.elementos.push_back(
            Elemento::campoLinha(QRectF(col.x, 0, col.largura, h), QString::fromLatin1(col.campo)).comFonte(normal));
    d.detalhe.altura = h + 0.5;
    return d;
}

void TFrmEspecificacaoConta::imprime()
{
    // Asked beforehand so that an empty table gives a message instead of a preview without rows.
    if (!listagemTemLinhas()) {
        Dialogs::show(QStringLiteral("Pesquisa não obteve resultado..."), QString(), this);
        return;
    }
    RelatorioPreview::mostra(listagem(), Relatorio::OpcoesPreview::percentual(80), this);
}

TFrmEspecificacaoConta *FrmEspecificacaoConta()
{
    return formularioUnico<TFrmEspecificacaoConta>();
}
