/*
 * Edits the clients listed as defaulters, on top of TFrmCadastroBase: the constructor describes
 * the table and lays out the fields, and the overrides supply the check before a save, the search,
 * the printing and the F8 key. The code in DBEdit2 drives the name beside it through its
 * textChanged signal, so whatever changes the code refreshes the name. Rules, messages and SQL
 * come from Inadiplentes; the screen runs them on the shared connection of DM and shows the
 * outcome.
 */
#include "sales/defaulters/screens/TFrmInadiplentes.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Transaction.h"
#include "reports/RelatorioPreview.h"
#include "sales/defaulters/logic/Inadiplentes.h"
#include "registers/clients/screens/PesquisaCliente.h"
#include "ui/Tela.h"

#include <QComboBox>
#include <QDebug>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmInadiplentes::TFrmInadiplentes(QWidget *parent)
    : TFrmCadastroBase({.tabela = QStringLiteral("INADIPLENTES"),
                        .chave = QStringLiteral("CODIGO"),
                        .tela = 10,
                        .titulo = QStringLiteral("...::: Cadastro de Inadiplentes:::..."),
                        .teclas = Teclas::Nenhuma,
                        .painel = Painel::Direita,
                        .rotuloLocalizar = QStringLiteral("&Consultar"),
                        .mensagemGravado = Inadiplentes::MsgGravado},
                       parent)
{
    setObjectName(QStringLiteral("FrmInadiplentes"));
    auto *pnl = new QWidget(this);
    pnl->setObjectName(QStringLiteral("PnlCampos"));
    Form::Campos g(pnl, 2);
    // The campo calls below name no grid of their own, so g has to be handed over before the first
    // of them.
    usaCampos(&g);

    // static_cast checks nothing at run time: the control built for the column must really be a
    // QLineEdit, here and in the similar casts below.
    DBEdit1 = static_cast<QLineEdit *>(campo("CODIGO", "DBEdit1", "Código").somenteLeitura().amarelo().largura(8).controle());
    DBEdit2 = static_cast<QLineEdit *>(campo("CODCLIENTE", "DBEdit2", "Cod. Cliente (F8) Consulta")
                                           .largura(10)
                                           .dica(QStringLiteral("Digite o código do cliente ou F8 para Consulta"))
                                           .foco()
                                           .controle());
    // Built by hand because it has no column in INADIPLENTES: mostraNomeCliente fills it from
    // CLIENTE.
    DBLookupComboBox1 = new QComboBox(pnl);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox1->setToolTip(QStringLiteral("F8 para Consulta"));
    DBLookupComboBox1->setMinimumContentsLength(40);
    Controles::setDeDados(DBLookupComboBox1); // locked and unlocked with the fields
    g.add(QStringLiteral("Nome do Cliente"), DBLookupComboBox1);
    DBEdit3 = static_cast<QLineEdit *>(campo("DATADAENTRADA", "DBEdit3", "Data Entrada").largura(10).controle());
    g.novaLinha();
    DBMemo1 = static_cast<QPlainTextEdit *>(campoMemo("MOTIVO", "DBMemo1", "Motivo", 2).controle());
    DBMemo1->setMaximumHeight(DBMemo1->fontMetrics().height() * 5);
    g.grade()->setColumnStretch(3, 1);
    grade({{QStringLiteral("CODIGO"), QStringLiteral("Código")},
           {QStringLiteral("CODCLIENTE"), QStringLiteral("Cod. Cliente")},
           {QStringLiteral("DATADAENTRADA"), QStringLiteral("Data Entrada")},
           {QStringLiteral("MOTIVO"), QStringLiteral("Motivo")}});
    monta(pnl);
    // The name follows the code, typed or shown.
    connect(DBEdit2, &QLineEdit::textChanged, this, &TFrmInadiplentes::mostraNomeCliente);
    // The second pair starts where this one ends, which gives the order code, name, date.
    setTabOrder(DBEdit2, DBLookupComboBox1);
    setTabOrder(DBLookupComboBox1, DBEdit3);
    resize(820, 520);
}

void TFrmInadiplentes::mostraNomeCliente()
{
    QString nome;
    try {
        nome = Inadiplentes::NomeCliente(DM->IBDatabase1(), DBEdit2->text());
    } catch (const DbError &e) {
        // The name is only shown while the code is typed (a message box would
        // interrupt each keystroke): the save checks the code and says why.
        qWarning().noquote() << QStringLiteral("Nome do cliente:") << e.text();
    }
    // Cleared after a failed lookup too, so the name of the previous code cannot stay beside a new
    // one.
    DBLookupComboBox1->clear();
    if (!nome.isEmpty())
        DBLookupComboBox1->addItem(nome, DBEdit2->text().trimmed().toInt());
}

bool TFrmInadiplentes::mostraSomenteConsulta(int codCliente)
{
    // Hidden before the table is opened, so the editing buttons are gone even when opening fails.
    for (QPushButton *b : {BtnGravar, BtnExcluir, BtnNovo, BtnLocalizar, BtnCancelar, BtnEditar})
        b->hide();
    // False therefore has two meanings for the caller: the table did not open, or the client has
    // no row.
    if (!abreTabela())
        return false;
    return tabela().localiza(QStringLiteral("CODCLIENTE"), codCliente);
}

bool TFrmInadiplentes::antesDeGravar()
{
    using namespace Inadiplentes;
    // Declared outside the lambda because there are two outcomes: executa tells whether the checks
    // ran, and r holds their verdict. When executa returns false, r may never have been assigned
    // and is not read.
    Resultado<> r;
    if (!Tela::executa(this, [&] {
        r = VerificaGravacao(DM->IBDatabase1(), tabela().valor(QStringLiteral("CODCLIENTE")),
                             tabela().valor(QStringLiteral("DATADAENTRADA")));
    }))
        return false;
    // After a refusal the cases are told apart by message text, so MsgDataVazia must stay
    // different from the other messages of VerificaGravacao.
    if (Tela::confere(r, this))
        return true;
    // An empty date gets today's back; the next "&Gravar" saves it.
    if (r.recusa().mensagem == MsgDataVazia)
        tabela().setValor(QStringLiteral("DATADAENTRADA"), Clock::today());
    // The focus goes to the client code after each refusal, the missing date included.
    focaControle(DBEdit2);
    return false;
}

void TFrmInadiplentes::localiza()
{
    // The search hands back the listing's CODIGO rather than the client's code, since a client
    // with two listings could not be told apart by the latter.
    const std::optional<int> codigo =
        Clientes::pesquisa(Inadiplentes::ChavesInadiplentes(), Inadiplentes::ChavePadraoInadiplentes,
                        &Inadiplentes::ConsultaInadiplentes, Inadiplentes::ColunasInadiplentes(), QStringLiteral("CODIGO"));
    // Leaving the search without a choice keeps the register on its current row.
    if (!codigo)
        return;
    if (!tabela().localiza(QStringLiteral("CODIGO"), *codigo))
        Dialogs::show(Inadiplentes::MsgDadosNaoEncontrados, QString(), this);
}

void TFrmInadiplentes::Btn_ConsultaClienteClick()
{
    // The chosen code is written into the field, so outside editing the search is not opened at
    // all.
    if (!tabela().emEdicao())
        return;
    // setText fires textChanged, which refreshes the name; no separate call is needed.
    if (const std::optional<int> cod = Clientes::pesquisaCliente(this))
        DBEdit2->setText(QString::number(*cod));
    focaControle(DBEdit2);
}

void TFrmInadiplentes::keyPressEvent(QKeyEvent *event)
{
    QWidget *foco = focusWidget();
    // F8 counts on the code and on the name beside it. It is consumed even when the register is
    // not in edit mode; other keys go on to the base class.
    if (event->key() == Qt::Key_F8 && (foco == DBEdit2 || foco == DBLookupComboBox1)) {
        Btn_ConsultaClienteClick();
        return;
    }
    TFrmCadastroBase::keyPressEvent(event);
}

Relatorio::Definicao TFrmInadiplentes::listagem() const
{
    using namespace Relatorio;
    Relatorio::Definicao d;
    d.titulo = QStringLiteral("Listagem de Inadiplentes");
    d.papel = QPageSize(QPageSize::Letter);
    d.orientacao = QPageLayout::Portrait;
    d.ajustaTextos = true;
    // Read after the paper and orientation are set. The name column takes what the two columns of
    // 28 and the two gaps leave: with a width of 190 and gaps of 2, 190 - 56 - 4 = 130.
    const double w = d.larguraUtil();
    d.colunas = {Coluna(QStringLiteral("Código Cliente"), QStringLiteral("CODCLIENTE"), 28),
                 Coluna(QStringLiteral("Nome"), QStringLiteral("NOME_CLI"), w - 28 - 28 - 2 * d.espacoColunas),
                 Coluna(QStringLiteral("Data Entrada"), QStringLiteral("DATADAENTRADA"), 28, Qt::AlignLeft,
                        QStringLiteral("dd/mm/yyyy"))};
    // The field names given to the columns above must match those selected by SqlListagem.
    d.dados = Dados::consulta(DM->IBDatabase1(), Inadiplentes::SqlListagem());
    const QFont negrito = fonte(9, true);
    const double h = alturaLinha(negrito) + 1;
    // Label and count share the same top and height, and the count starts at 50 where the label
    // ends, so they print as one line under the rule.
    d.resumo.elementos = {Elemento::traco(0.5, 0, w),
                          Elemento::rotulo(QRectF(0, 1.5, 50, h), QStringLiteral("Total de Registros")).comFonte(negrito),
                          Elemento::contagem(QRectF(50, 1.5, 20, h), Qt::AlignLeft).comFonte(negrito)};
    return d;
}

void TFrmInadiplentes::imprime()
{
    // The definition is built anew for each preview, so its query is set up again each time.
    RelatorioPreview::mostra(listagem(), Relatorio::OpcoesPreview::paginaInteira(true), this);
}
