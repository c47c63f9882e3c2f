#include "registers/common/screens/TFrmCadCidade.h"

#include "registers/common/logic/CadastrosComuns.h"
#include "core/ZelkLib.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "ui/ListaPesquisa.h"
#include "core/Permissoes.h"
#include "ui/TabelaDados.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QString CampoVazio = QStringLiteral("O CAMPO NÃO PODE SER VAZIO ! ");
}

TFrmCadCidade::TFrmCadCidade(QWidget *parent)
    : TFrmCadastroBase({.tabela = "CIDADES",
                        .chave = "SEGUENCIA",
                        .tela = 6,
                        .titulo = "Vendral - Cadastro de Cidades",
                        .teclas = Teclas::Nenhuma,
                        .painel = Painel::Direita,
                        .rotuloLocalizar = "Consulta &Nome ",
                        .imprimir = false,
                        .mensagemGravado = "Registro Atualizado com Sucesso!!",
                        .mensagensDelecao = true,
                        .novoAutomatico = true},
                       parent),
      IBQyPesquisaTipoCidade(new ListaPesquisa(QStringLiteral("SELECT * FROM CIDADES ORDER BY CIDADE"), this))
{
    setObjectName(QStringLiteral("FrmCadCidade"));
    PageControl1 = Form::paginas(QStringLiteral("PageControl1"), this);
    PageControl1->setTabPosition(QTabWidget::South);

    // ---- "C&adastro"
    TabSheet1 = Form::pagina(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("C&adastro"));
    Form::Campos g(TabSheet1);
    usaCampos(&g);
    campo("SEGUENCIA", "DBEseguencia", "Codigo Seguencial")
        .somenteLeitura()
        .largura(8)
        .dica("Codigo Automático, não pode ser alterado");
    campo("CODIGOCID", "EditCodigo", "Código da Cidade")
        .maiusculas()
        .largura(9)
        .foco()
        .dica("Codigo Manual, Obedece cadastro do SEPRO")
        .verifica([this](bool gravando) { return verificaCodigo(gravando); });
    campo("CIDADE", "EditDescricao", "Nome da Cidade").maiusculas().tamanho(35).nome().naoVazio(CampoVazio);
    campoLista("CODUF", "DBEdit1", "Unidade Federativa", SiglasUF()).naoVazio(CampoVazio);
    campo("NOMEUF", "DBEdit5", "CEP").maiusculas().largura(12).verifica([this](bool gravando) {
        if (!gravando)
            BtnGravar->setFocus();
        return true;
    });
    g.grade()->setRowStretch(g.grade()->rowCount(), 1);

    // ---- "Consulta Cidades"
    TabSheet2 = Form::pagina(PageControl1, QStringLiteral("TabSheet2"), QStringLiteral("Consulta Cidades"));
    Edit1 = paginaConsulta(TabSheet2, QStringLiteral("Cidades_: Digite as Inicias da Cidade"), 50,
                           QStringLiteral("BitBtn1"), BitBtn1);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmCadCidade::BitBtn1Click);
    connect(Edit1, &QLineEdit::textChanged, this, [this] {
        // The typed text is only ever a bound value, matched as typed. Names
        // are stored in upper case; the signal's own text may still carry the
        // last letter as typed, so the box's text is read in upper case.
        IBQyPesquisaTipoCidade->executa(
            QStringLiteral("SELECT * FROM CIDADES WHERE CIDADE STARTING WITH ? ORDER BY CIDADE"),
            {Edit1->text().toUpper()});
    });
    DBGrid1->setTabKeyNavigation(false); // Tab leaves the grid, back to the record
    DBGrid1->installEventFilter(this);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFrmCadCidade::BitBtn1Click);

    // No previous/next, no cancel, no listing: "&Fechar" drops a new row.
    BitBtn14 = adicionaBotao(QStringLiteral("BitBtn14"), QStringLiteral("&Por Código"), 6, BtnEditar);
    connect(BitBtn14, &QPushButton::clicked, this, &TFrmCadCidade::BitBtn14Click);
    for (QPushButton *b : {BtnAnterior, BtnProximo, BtnCancelar})
        b->hide();

    usaLista(IBQyPesquisaTipoCidade);
    grade({{"SEGUENCIA", "SEGUENCIA"},
           {"CODIGOCID", "Cod. Municipio"},
           {"CODUF", "Estado"},
           {"CIDADE", "Cidade"},
           {"NOMEUF", "CEP"}});
    monta(PageControl1);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        if (PageControl1->currentWidget() == TabSheet2)
            mostraPesquisa();
    });
    resize(760, 460);
}

bool TFrmCadCidade::codigoEmUso(const QString &codigo, const QVariant &seguencia)
{
    QSqlQuery q(DM->IBDatabase1());
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM CIDADES WHERE CODIGOCID = ? AND SEGUENCIA <> ?"));
    q.addBindValue(codigo);
    q.addBindValue(seguencia.isNull() ? QVariant(-1) : seguencia);
    return q.exec() && q.next() && q.value(0).toInt() > 0;
}

bool TFrmCadCidade::verificaCodigo(bool gravando)
{
    QWidget *caixa = campoDe("CODIGOCID")->controle();
    const QString codigo = textoCampo("CODIGOCID").trimmed();
    if (codigo.isEmpty()) {
        Dialogs::show(QStringLiteral("O CÓDIGO NÃO PODE SER VAZIO ! "), QString(), this);
        return false;
    }
    if (tabela().estado() == TabelaDados::Estado::Inserindo) {
        // Over the whole table, whatever the search list holds.
        if (codigoEmUso(codigo, tabela().valor(definicao().chave))) {
            Dialogs::show(QStringLiteral("Já existe cidade cadastrada com esse código !!"), QString(), this);
            return false;
        }
        return true;
    }
    // A saved city keeps its code: a changed one is put back.
    const QString gravado = tabela().valor(QStringLiteral("CODIGOCID")).toString();
    if (codigo != gravado) {
        Dialogs::show(QStringLiteral("O código da Cidade não pode ser alterado !"), QString(), this);
        static_cast<QLineEdit *>(caixa)->setText(gravado);
        return false;
    }
    Q_UNUSED(gravando);
    return true;
}

void TFrmCadCidade::novoRegistro()
{
    PageControl1->setCurrentWidget(TabSheet1); // from the search page too
}

void TFrmCadCidade::editaRegistro()
{
    focaControle(campoDe("CIDADE")->controle());
}

bool TFrmCadCidade::localizaEmEdicao()
{
    Dialogs::show(QStringLiteral("CUIDADO ! -> Você pode sair do Cadastro atual, mas, não perde os dados !!"),
                  QString(), this);
    return true;
}

void TFrmCadCidade::localiza()
{
    PageControl1->setCurrentWidget(TabSheet2);
}

void TFrmCadCidade::mostraPesquisa()
{
    IBQyPesquisaTipoCidade->reexecuta(definicao().chave);
    Edit1->clear(); // a box that held text runs its search again, empty
    Edit1->setEnabled(true);
    Edit1->setFocus();
}

void TFrmCadCidade::BitBtn1Click()
{
    // Back to the record; the table comes to the list's row unless a row is
    // being inserted or edited, which stays as it is.
    const QVariant chave = IBQyPesquisaTipoCidade->valor(definicao().chave);
    PageControl1->setCurrentWidget(TabSheet1);
    IBQyPesquisaTipoCidade->reexecuta();
    const int l = IBQyPesquisaTipoCidade->procura(definicao().chave, chave);
    if (l >= 0) {
        IBQyPesquisaTipoCidade->setLinha(l);
        posicionaPelaLista();
    }
}

void TFrmCadCidade::BitBtn14Click()
{
    if (!permitido(tagOf(BitBtn14)))
        return;
    if (tabela().emEdicao()) {
        Dialogs::show(Mensagens::GraveAntes, QString(), this);
        return;
    }
    QString codigo;
    if (!Dialogs::askText(QStringLiteral("Digite: Código da Cidade_: "), codigo, QStringLiteral("Pesquisa"), false,
                          this))
        return;
    BtnEditar->setFocus();
    if (!tabela().localiza(QStringLiteral("CODIGOCID"), codigo.trimmed().toUpper())) {
        Dialogs::show(QStringLiteral("Código de Cidade não encontrada !!!"), QString(), this);
        return;
    }
    sincronizaLista();
}

void TFrmCadCidade::navega(QObject *clicado)
{
    if (tabela().emEdicao()) {
        Dialogs::show(Mensagens::GraveAntes, QString(), this);
        focaControle(campoDe("CODIGOCID")->controle());
        return;
    }
    TFrmCadastroBase::navega(clicado);
}

bool TFrmCadCidade::podeFechar()
{
    return descartaAoFechar();
}

bool TFrmCadCidade::eventFilter(QObject *objeto, QEvent *evento)
{
    if (PageControl1->currentWidget() == TabSheet2 && saiuDaGradePorTab(objeto, evento))
        BitBtn1Click(); // leaving the grid goes back to the record
    return TFrmCadastroBase::eventFilter(objeto, evento);
}
