/*
 * Edits suppliers on one tab and finds them on the other, with a single search list behind both
 * the grid and the navigation. Typing in a search box reruns the list; the button, a double click
 * or Tab out of the grid then moves the record to the list's current row and returns to the record
 * tab. Opening the search tab reloads the list and empties the boxes, which may itself run
 * searches through textChanged. The event filter ties the boxes and the grid into this path.
 */
#include "registers/common/screens/TFrmFornecedores.h"

#include "core/ZelkLib.h"
#include "registers/common/logic/CadastrosComuns.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "ui/search/ListaPesquisa.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// The list's starting query; the search boxes replace it with their own through executa().
const QString TodosPorEmpresa = QStringLiteral("SELECT * FROM TBFORNECEDOR ORDER BY EMPRESA");
}

// The definition holds only what is particular to suppliers, as the base constructor fills in the
// layout settings. The record fields come first, then the search page, and montaPaginas() once the
// list and the grid columns are set.
TFrmFornecedores::TFrmFornecedores(QWidget *parent)
    : TFrmCadastroEmpresa({.tabela = "TBFORNECEDOR",
                           .chave = "CONTROLE",
                           .tela = 6,
                           .titulo = "VENDRAL  -  Cadastro de Fornecedores",
                           .tituloListagem = "Relatório do Cadastro de Fornecedores",
                           .mensagemGravado = "Registro Atualizado com Sucesso!!"},
                          QStringLiteral("&Consulta Fornecedor"), parent),
      IBQyPesquisaFornecedor(new ListaPesquisa(TodosPorEmpresa, this))
{
    setObjectName(QStringLiteral("FrmFornecedores"));

    // ---- "C&adastro", after the code
    campo("DATA_CADASTRO", "DBEdit2", "Cadastro Fornecedor")
        .somenteLeitura()
        .largura(10)
        .mensagem("Data do Cadastro do Fornecedor");
    campo("FANTASIA", "DBEdit9", "Fornecedor Como é Conhecido (Nome de Fantasia)", 2)
        .maiusculas()
        .tamanho(35)
        .foco()
        .mensagem("Nome de Fantasia (Como é Conhecida a Empresa)")
        .naoVazio("Nome de Fantasia não Informado !");
    campoDe("FANTASIA")->rotulo()->setWordWrap(true);
    // The long caption wraps at the width of the e-mail caption plus 4 pixels, so it does not
    // widen the label column. The text measured here repeats that caption, so a change to one
    // belongs in both.
    campoDe("FANTASIA")->rotulo()->setMaximumWidth(
        fontMetrics().horizontalAdvance(QStringLiteral("Correio Eeletronico - Email")) + 4);
    campo("EMPRESA", "EditEmpresa", "Razão Social", 2)
        .maiusculas()
        .tamanho(35)
        .mensagem("Informe a Razão Social do Fornecedor, Conforme Cadastro na Junta Comercial")
        .naoVazio("Razão Social não Informada !");
    campo("ATIVIDADE", "DBEdit10", "Atividade").mensagem("Atividade Comercial da Empresa ou CNAE");
    campo("CONTATO", "EditContato", "Contato").mensagem("A pessoa ou representante de Contato com a Empresa");
    campo("CELULAR1", "DBEdit8", "Celular").mensagem("Celular ou Telefone da Pessoa de Contato, Informe o DDD");
    campo("ENDERECO", "EditEndereco", "Endereço").mensagem("Endereço Comercial - Formato 40 caracteres alfanumerico");
    campo("BAIRRO", "EditBairro", "Bairro").mensagem("Bairro Comercial - Formato 30 caracteres alfanumerico");
    // Choosing a city also fills its code and state, which is why those two boxes are read-only.
    // The state matters beyond display: the registration check uses it to pick the rule.
    campoConsulta("CIDADE", "DBEDIT17", "Cidade", "CIDADES", "CIDADE", "CIDADE")
        .copia({{"CODIGOCID", "F_CODCIDADE"}, {"CODUF", "ESTADO"}});
    campo("F_CODCIDADE", "DBEdit13", "Cod. Cidade").somenteLeitura().largura(8);
    campoLista("ESTADO", "DBComboBox2", "Estado", SiglasUF()).somenteLeitura();
    campo("CEP", "DBEdit3", "CEP");
    // A supplier may have no CNPJ: an empty box, or one with only the mask's punctuation, passes.
    campo("CGC", "EditCGC", "CNPJ")
        .mascara(Form::Mascara::CNPJ)
        .mensagem(Cadastros::DicaIsento)
        .verifica([this](bool) { return Cadastros::VerificaCNPJOpcional(textoCampo("CGC")); });
    campo("INSCRICAO", "DBEdit4", "Inscrição Estadual").maiusculas().verifica([this](bool gravando) {
        return confereInscricao(gravando);
    });
    campo("TELEFONE", "DBEdit1", "Telefone 1").mensagem("Telefone 1, Informe o DDD");
    campo("FORTELEFONE1", "DBEdit5", "Telefone 2");
    campo("FORTELEFONE2", "DBEdit7", "Fax");
    campo("SOCIO1", "DBEdit11", "Proprietário").mensagem("Nome do Sócio Majoritário da Empresa");
    campo("CPF1", "DBEdit12", "CPF - Proprietário")
        .mascara(Form::Mascara::CPF)
        .mensagem("Informe o CPF do Sócio Majoritário para Isento digite 0 (ZERO)")
        .verifica([this](bool) { return Cadastros::VerificaCPFSocio(textoCampo("CPF1")); });
    campo("FOREMAIL", "DBEdit20", "Correio Eeletronico - Email").minusculas().mensagem("Email Principal do Fornecedor");
    campo("FORSITE", "DBEdit6", "Home Page - Site").minusculas().mensagem("Home Page Oficial do Fornecedor");
    // The check accepts whatever is typed; it is used here for its timing, to move to the save
    // button when the box is left. During a save the focus stays where it is.
    campoMemo("OBS", "DBMemo1", "Observação", 2).mensagem("Informe alguns dados complementares ").verifica([this](bool gravando) {
        if (!gravando)
            BtnGravar->setFocus(); // the notes close the record
        return true;
    });
    // The notes are held to about four lines of text, so they do not push the hint panel down.
    findChild<QWidget *>(QStringLiteral("DBMemo1"))->setMaximumHeight(fontMetrics().height() * 4);
    fechaCamposRegistro();

    // ---- "&Consulta Fornecedor"
    Edit1 = Form::edit(QStringLiteral("Edit1"), TabSheet2);
    Edit2 = Form::edit(QStringLiteral("Edit2"), TabSheet2);
    Edit3 = Form::edit(QStringLiteral("Edit3"), TabSheet2);
    auto *caixas = new QGridLayout;
    int col = 0;
    // Each pass lays out one box, caption above and box below, in its own column. The slot takes
    // its own copy of the pointer, which it needs after the loop has ended.
    for (auto [caixa, texto] : {std::pair{Edit1, "Digite as Inicias do Fornecedor para Consultar"},
                                std::pair{Edit2, "Fornecedor para Consultar por Trecho"},
                                std::pair{Edit3, "Consultar por Nome de Fantasia"}}) {
        Controles::setBloqueavel(caixa, false); // search boxes, not fields
        caixa->setMaxLength(40);
        Form::maiusculas(caixa);
        // Lets eventFilter see the focus arrive and empty the other two boxes.
        caixa->installEventFilter(this);
        auto *rotulo = Form::rotulo(QString::fromUtf8(texto), TabSheet2);
        rotulo->setBuddy(caixa);
        caixas->addWidget(rotulo, 0, col);
        caixas->addWidget(caixa, 1, col++);
        connect(caixa, &QLineEdit::textChanged, this, [this, caixa = caixa] { pesquisa(caixa); });
    }
    BitBtn5 = Form::botao(QStringLiteral("BitBtn5"), QStringLiteral("Voltar"), 0, TabSheet2);
    BitBtn5->setAutoDefault(false);
    connect(BitBtn5, &QPushButton::clicked, this, &TFrmFornecedores::BitBtn5Click);
    auto *rodape = new QHBoxLayout;
    rodape->addStretch(1);
    rodape->addWidget(BitBtn5);
    auto *consulta = new QVBoxLayout(TabSheet2);
    consulta->addLayout(caixas);
    // The grid comes from the base form and is placed on the search page here; the stretch of 1
    // gives it the spare height.
    consulta->addWidget(DBGrid1, 1);
    consulta->addLayout(rodape);
    // With cell-to-cell Tab movement on, Tab would stay inside the grid and the focus-out that
    // eventFilter waits for would not come.
    DBGrid1->setTabKeyNavigation(false); // Tab leaves the grid, back to the record
    DBGrid1->installEventFilter(this);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFrmFornecedores::BitBtn5Click);

    usaLista(IBQyPesquisaFornecedor);
    grade({{"CONTROLE", "CODIGO"},
           {"FANTASIA", "FANTASIA"},
           {"EMPRESA", "RAZÃO SOCIAL"},
           {"CONTATO", "CONTATO"},
           {"ENDERECO", "ENDERECO"},
           {"BAIRRO", "BAIRRO"},
           {"CIDADE", "CIDADE"},
           {"CGC", "CGC"},
           {"ESTADO", "ESTADO"},
           {"CEP", "CEP"},
           {"TELEFONE", "TELEFONE"},
           {"INSCRICAO", "INSCRICAO"}});
    montaPaginas();
    // Covers both ways in, a click on the tab and "&Consultar", since each changes the current
    // page.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        if (PageControl1->currentWidget() == TabSheet2)
            mostraPesquisa();
    });
    resize(980, 580);
}

void TFrmFornecedores::showEvent(QShowEvent *event)
{
    TFrmCadastroEmpresa::showEvent(event);
    // The blank placeholder supplier 0 (no name) sorts first; the screen
    // opens on the first real supplier, and "&Primeiro" still reaches it.
    ListaPesquisa *l = IBQyPesquisaFornecedor;
    // The step to row 1 is taken only while browsing, with the list on its first row, that row
    // being supplier 0 and another row following. With supplier 0 alone the screen stays on it.
    if (tabela().navegando() && l->linha() == 0 && l->linhas() > 1
        && l->valor(definicao().chave).toString() == QLatin1String("0")) {
        l->setLinha(1);
        // Moving the list's row is not enough; this brings the record to it.
        posicionaPelaLista();
    }
}

// The record page is brought forward first, since a new supplier can be started from the search
// page. The registration date is set here because its box is read-only.
void TFrmFornecedores::novoRegistro()
{
    PageControl1->setCurrentWidget(TabSheet1);
    TFrmCadastroEmpresa::novoRegistro();
    tabela().setValor(QStringLiteral("DATA_CADASTRO"), Clock::today());
}

void TFrmFornecedores::editaRegistro()
{
    TFrmCadastroEmpresa::editaRegistro();
    focaControle(campoDe("FANTASIA")->controle()); // from the search page too
    // Fills in a missing registration date when the supplier is edited; a date already stored is
    // kept.
    if (tabela().valor(QStringLiteral("DATA_CADASTRO")).isNull())
        tabela().setValor(QStringLiteral("DATA_CADASTRO"), Clock::today());
}

// Reloads the list on the current supplier before the boxes are emptied. The focus ends on the
// first box, ready for typing.
void TFrmFornecedores::mostraPesquisa()
{
    IBQyPesquisaFornecedor->reexecuta(definicao().chave);
    for (QLineEdit *caixa : {Edit1, Edit2, Edit3}) {
        caixa->clear(); // a box that held text runs its search again, empty
        caixa->setEnabled(true);
    }
    Edit1->setFocus();
}

// Runs at every change of a box, and the box decides the query. "ACO" in Edit1 finds company names
// that begin with it, such as "ACO FORTE"; in Edit2 it also finds "CASA DO ACO". Edit3 matches the
// start of the trade name and sorts by it. An empty text puts no limit on the names.
void TFrmFornecedores::pesquisa(QLineEdit *caixa)
{
    const QString t = caixa->text();
    // The typed text is only ever a bound value, '%' and '_' included.
    if (caixa == Edit1)
        IBQyPesquisaFornecedor->executa(
            QStringLiteral("SELECT * FROM TBFORNECEDOR WHERE EMPRESA STARTING WITH ? ORDER BY EMPRESA"), {t});
    else if (caixa == Edit2)
        IBQyPesquisaFornecedor->executa(QStringLiteral("SELECT * FROM TBFORNECEDOR WHERE EMPRESA") + Pesquisa::LikeLiteral
                                            + QStringLiteral(" ORDER BY EMPRESA"),
                                        {Pesquisa::Contem(t)});
    else
        IBQyPesquisaFornecedor->executa(
            QStringLiteral("SELECT * FROM TBFORNECEDOR WHERE FANTASIA STARTING WITH ? ORDER BY FANTASIA"), {t});
}

// Returns false and stays on the search page when the record cannot be placed on the list's row,
// for instance after a search that found nothing; `avisa` decides whether the user is told.
bool TFrmFornecedores::voltaDaPesquisa(bool avisa)
{
    if (!posicionaPelaLista()) {
        if (avisa)
            Dialogs::show(QStringLiteral("Fornecedor NÃO Encontrado!!"), QString(), this);
        return false;
    }
    PageControl1->setCurrentWidget(TabSheet1);
    // The record is already on the chosen supplier, so the list is rerun on that key and then
    // matched with the record, keeping the navigation in step.
    IBQyPesquisaFornecedor->reexecuta(definicao().chave);
    sincronizaLista();
    return true;
}

// Serves the button and a double click on the grid. Both are explicit requests, so a failure is
// reported.
void TFrmFornecedores::BitBtn5Click()
{
    voltaDaPesquisa(true);
}

bool TFrmFornecedores::eventFilter(QObject *objeto, QEvent *evento)
{
    // Emptying a box that held text fires textChanged and so runs its search with nothing typed,
    // which opens the list out again before the new search. A box already empty emits nothing.
    if (evento->type() == QEvent::FocusIn && (objeto == Edit1 || objeto == Edit2 || objeto == Edit3)) {
        // Entering one search box clears the other two.
        for (QLineEdit *caixa : {Edit1, Edit2, Edit3})
            if (caixa != objeto)
                caixa->clear();
    } else if (evento->type() == QEvent::FocusOut && objeto == DBGrid1) {
        const auto reason = static_cast<QFocusEvent *>(evento)->reason();
        // Only Tab and Shift+Tab count, so a mouse click on a search box or another window does
        // not leave the page. The page test keeps a focus loss that comes after the page has
        // changed from running the return twice.
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
            && PageControl1->currentWidget() == TabSheet2)
            voltaDaPesquisa(false); // leaving the grid goes back, quietly
    }
    // The event is always passed on, so the boxes and the grid still handle their own focus
    // changes.
    return TFrmCadastroEmpresa::eventFilter(objeto, evento);
}
