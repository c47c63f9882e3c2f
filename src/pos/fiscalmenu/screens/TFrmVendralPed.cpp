/*
 * Builds the till's fiscal menu in code and runs part of its actions. The constructor lays out the
 * controls and connects the buttons; the period and the printer's data are filled in only when the
 * dialog is shown. The actions guarded by prologoAcao go on only if the shared BloqueioFiscal
 * state is clear after the gate, then usually empty the listing before working. Text passes
 * through Memo1 to the operator, while files are written signed and named in Label_Local_Grava.
 * Label5 carries the status, and repinta forces it onto the screen before work that would hold the
 * event loop.
 */
#include "pos/fiscalmenu/screens/TFrmVendralPed.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "fiscal/logic/Portas.h"
#include "pos/day/logic/LeituraXPdv.h"
#include "pos/fiscalfiles/logic/Sintegra60Pdv.h"
#include "pos/fiscalfiles/logic/SpedDiario.h"
#include "pos/fiscalmenu/logic/ConfiguraEcf.h"
#include "pos/fiscalmenu/logic/IdentificacaoPaf.h"
#include "pos/fiscalmenu/logic/MenuFiscal.h"
#include "pos/sale/logic/EstadoPdv.h"
#include "pos/sale/logic/ImpressoraCaixa.h"
#include "pos/sale/logic/RetornoBematech.h"
#include "ui/FormHelpers.h"
#include "ui/program/JanelasNaTela.h"
#include "ui/program/RegistroTelas.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Shared by the four interval fields, Edit1 to Edit4.
const QString DicaIntervalo =
    QStringLiteral("Informe o valor desejado para COO, se for data ddmmaa sem as barras");

// Makes a menu button under a fixed object name. The name matters beyond identification:
// criaBotoesPeriodo looks buttons up by it, so renaming one here breaks that lookup. With
// `construido` false the button is visible but disabled, and its hint says so until other code
// replaces the hint.
QPushButton *botaoMenu(QWidget *pai, const char *nome, const QString &texto, bool construido)
{
    auto *b = Form::botao(QString::fromLatin1(nome), texto, 0, pai);
    b->setEnabled(construido);
    if (!construido)
        b->setToolTip(QStringLiteral("Rotina não disponível nesta versão."));
    return b;
}

// A button that is never seen and serves as a named procedure: code calls click() on it and the
// connected slot runs. click() works on a hidden button but does nothing on a disabled one, so
// these must stay enabled. The explicit hide() keeps the button hidden when the dialog itself is
// shown.
QPushButton *oculto(QWidget *pai, const char *nome)
{
    auto *b = new QPushButton(pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->hide();
    return b;
}

// The ten characters leave room for a date with its bars, such as 01/02/2024, as well as for the
// ddmmaa form and a plain number.
QLineEdit *intervalo(QWidget *pai, const char *nome)
{
    QLineEdit *e = Form::edit(QString::fromLatin1(nome), pai);
    Form::amarelo(e);
    e->setToolTip(DicaIntervalo);
    e->setMaxLength(10);
    return e;
}

} // namespace

// Only builds; the query for the company and the reading of the printer's parameters wait for
// FormShow. A menu created and never shown therefore has an empty period, which
// Btn_gera_sped_diarioClick relies on.
TFrmVendralPed::TFrmVendralPed(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmVendralPed"));
    setWindowTitle(Titulo);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    criaControles();
    // Adds the maximized bit to the present state instead of replacing the state.
    setWindowState(windowState() | Qt::WindowMaximized);
}

// The sizing is done before the base call, so the window already has its size when it appears. The
// isVisible test limits it to a real change from hidden to shown; a repeated show leaves the
// geometry alone.
void TFrmVendralPed::setVisible(bool visivel)
{
    // Maximized; where nothing honours that (no window manager), sized to
    // the screen it opens on.
    if (visivel && !isVisible())
        JanelasNaTela::ocupaTela(this);
    QDialog::setVisible(visivel);
}

// Creation order matters in places: the group boxes must exist before their children, and the
// period buttons before criaBotoesPeriodo searches for them. The connections come last, once the
// members they use are set.
void TFrmVendralPed::criaControles()
{
    auto *raiz = new QHBoxLayout(this);

    // Left: the actions.
    auto *esquerda = new QVBoxLayout;
    raiz->addLayout(esquerda, 0);

    GroupBox1 = new QGroupBox(QStringLiteral("Vendral - Menu Fiscal para Controle do PAF"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto *g1 = new QVBoxLayout(GroupBox1);
    auto *acoes = new QGridLayout;
    g1->addLayout(acoes);
    // Counts the buttons placed so far and so gives each its cell in a grid of two columns.
    // Button14 is the sixth, n = 5, and lands in row 5 / 2 = 2, column 5 % 2 = 1. The order of the
    // calls to `poe` is thus the order on the screen.
    int n = 0;
    auto poe = [&](QPushButton *b) {
        acoes->addWidget(b, n / 2, n % 2);
        ++n;
    };
    Button1 = botaoMenu(GroupBox1, "Button1", QStringLiteral("Leitura X  [LX]"), true);
    Button2 = botaoMenu(GroupBox1, "Button2", QStringLiteral("Memoria Fiscal Completa  [LMFC]"), true);
    Button3 = botaoMenu(GroupBox1, "Button3", QStringLiteral("Memoria Fiscal Simplificada [LMFS]"), true);
    Button4 = botaoMenu(GroupBox1, "Button4", QStringLiteral("Espelho MFD"), true);
    Button5 = botaoMenu(GroupBox1, "Button5", QStringLiteral("Arquivo MFD"), true);
    for (QPushButton *b : {Button1, Button2, Button3, Button4, Button5})
        poe(b);
    Button14 = botaoMenu(GroupBox1, "Button14", QStringLiteral("N - IDENTIFICAÇÃO DO PAF-ECF"), true);
    Button14->setToolTip(QStringLiteral("Imprime Relatório Grencial dos dados do PAF ECF"));
    poe(Button14);
    BitBtn3 = botaoMenu(GroupBox1, "BitBtn3", QStringLiteral("Parametros de Configuração"), true);
    poe(BitBtn3);
    Btn_IndiceTec = botaoMenu(GroupBox1, "Btn_IndiceTec", QStringLiteral("Tab.Indice Técnico Produção"), true);
    Btn_IndiceTec->setToolTip(
        QStringLiteral("Rotina não disponível para está versão, ATO COTEPE 6 14 de Abril 2008"));
    poe(Btn_IndiceTec);
    // No member keeps these four, so their object names are what later code can find them by.
    poe(botaoMenu(GroupBox1, "Button15", QStringLiteral("E - Estoque Total"), false));
    poe(botaoMenu(GroupBox1, "Button19", QStringLiteral("E - Estoque - Parcial"), false));
    poe(botaoMenu(GroupBox1, "Button16", QStringLiteral("P - Tab.Prod. [Tabela de Produtos Servivos]"), false));
    poe(botaoMenu(GroupBox1, "Button17", QStringLiteral("Meios de Pagamento "), false));

    // Radio buttons exclude one another among children of the same parent. Giving each pair its
    // own group box keeps the three choices independent: emission, interval and MFD interval.
    // Moving a pair into a shared parent would let one choice undo another.
    auto *RadioGroup1 = new QGroupBox(QStringLiteral("Tipo de emissão"), GroupBox1);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    auto *rg = new QHBoxLayout(RadioGroup1);
    RadioButton1 = new QRadioButton(QStringLiteral("Arquivo/Serial"), RadioGroup1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton2 = new QRadioButton(QStringLiteral("Impresso - Impressora Fiscal"), RadioGroup1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setChecked(true);
    rg->addWidget(RadioButton1);
    rg->addWidget(RadioButton2);
    g1->addWidget(RadioGroup1);

    auto *GroupBox2 = new QGroupBox(QStringLiteral("Tipo de Intervalo"), GroupBox1);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    auto *g2 = new QHBoxLayout(GroupBox2);
    RadioButton3 = new QRadioButton(QStringLiteral("Data"), GroupBox2);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    RadioButton3->setChecked(true);
    RadioButton4 = new QRadioButton(QStringLiteral("Redução"), GroupBox2);
    RadioButton4->setObjectName(QStringLiteral("RadioButton4"));
    Edit1 = intervalo(GroupBox2, "Edit1");
    Edit2 = intervalo(GroupBox2, "Edit2");
    // The casts give the braced list a single element type; with radio buttons and line edits
    // mixed, the loop's list type could not be deduced.
    for (QWidget *w : {static_cast<QWidget *>(RadioButton3), static_cast<QWidget *>(RadioButton4),
                       static_cast<QWidget *>(Edit1), static_cast<QWidget *>(Edit2)})
        g2->addWidget(w);
    g1->addWidget(GroupBox2);

    auto *GroupBox3 = new QGroupBox(QStringLiteral("DADOS MFD - Intervalo"), GroupBox1);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    auto *g3 = new QHBoxLayout(GroupBox3);
    RadioButton5 = new QRadioButton(QStringLiteral("DATA"), GroupBox3);
    RadioButton5->setObjectName(QStringLiteral("RadioButton5"));
    RadioButton5->setChecked(true);
    RadioButton6 = new QRadioButton(QStringLiteral("COO"), GroupBox3);
    RadioButton6->setObjectName(QStringLiteral("RadioButton6"));
    Edit3 = intervalo(GroupBox3, "Edit3");
    Edit4 = intervalo(GroupBox3, "Edit4");
    for (QWidget *w : {static_cast<QWidget *>(RadioButton5), static_cast<QWidget *>(RadioButton6),
                       static_cast<QWidget *>(Edit3), static_cast<QWidget *>(Edit4)})
        g3->addWidget(w);
    g1->addWidget(GroupBox3);
    // The filter lets eventFilter empty Edit3 and Edit4 when either of these two receives the
    // focus.
    RadioButton5->installEventFilter(this);
    RadioButton6->installEventFilter(this);
    esquerda->addWidget(GroupBox1);

    auto *GroupBox4 = new QGroupBox(QStringLiteral("Realatórios Tipo R (1234567) e Vendas por Período"), this);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    auto *g4 = new QGridLayout(GroupBox4);
    V_DataInicial = Form::edit(QStringLiteral("V_DataInicial"), GroupBox4);
    V_DataFinal = Form::edit(QStringLiteral("V_DataFinal"), GroupBox4);
    Form::mascara(V_DataInicial, Form::Mascara::Data);
    Form::mascara(V_DataFinal, Form::Mascara::Data);
    g4->addWidget(Form::periodo(V_DataInicial, V_DataFinal), 0, 0, 1, 2);
    g4->addWidget(botaoMenu(GroupBox4, "BitBtn1", QStringLiteral("Movimento por ECF"), false), 1, 0);
    g4->addWidget(botaoMenu(GroupBox4, "Button18", QStringLiteral("Vendas no Período Sintegra"), false), 1, 1);
    g4->addWidget(botaoMenu(GroupBox4, "BitBtn2", QStringLiteral("Vendas no Período SPED"), false), 2, 0);
    Button13 = Form::botao(QStringLiteral("Button13"), QStringLiteral("Sair do Menu"), 0, GroupBox4);
    g4->addWidget(Button13, 2, 1);
    Btn_gera_sped_diario = Form::botao(QStringLiteral("Btn_gera_sped_diario"), QStringLiteral("Gera_Sped_Diario"), 0,
                                       GroupBox4);
    g4->addWidget(Btn_gera_sped_diario, 3, 0);
    // Must follow the creation of Button18 and BitBtn2 above: the function finds them by name
    // inside this group and uses the results at once.
    criaBotoesPeriodo(GroupBox4);
    criaBotoesArquivosPaf();
    esquerda->addWidget(GroupBox4);
    esquerda->addStretch(1);

    // Right: the printer in use and the listing.
    auto *direita = new QVBoxLayout;
    raiz->addLayout(direita, 1);
    auto *GroupBox5 = new QGroupBox(QStringLiteral("Informações sobre o ECF"), this);
    GroupBox5->setObjectName(QStringLiteral("GroupBox5"));
    auto *g5 = new QGridLayout(GroupBox5);
    // The captions filled in by FormShow are padded with dots and spaces to a common width, which
    // lines up only in a fixed-width font. The listing uses the same font for its columns.
    const QFont fixa = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Creates the label empty; FormShow supplies the text.
    auto rotulo = [&](const char *nome, int linha, int coluna) {
        QLabel *l = Form::rotulo(QString(), GroupBox5, QString::fromLatin1(nome));
        l->setFont(fixa);
        g5->addWidget(l, linha, coluna);
        return l;
    };
    LBL_EMPRESA_USUARIA_ECF = rotulo("LBL_EMPRESA_USUARIA_ECF", 0, 0);
    LBL_CNPJ_USUARIO_ECF = rotulo("LBL_CNPJ_USUARIO_ECF", 1, 0);
    LBL_Serie = rotulo("LBL_Serie", 2, 0);
    LBL_Marca = rotulo("LBL_Marca", 3, 0);
    LBL_Modelo = rotulo("LBL_Modelo", 4, 0);
    LBL_Versao_ECF = rotulo("LBL_Versao_ECF", 5, 0);
    LBL_Caixa = rotulo("LBL_Caixa", 6, 0);
    direita->addWidget(GroupBox5);

    Label5 = Form::rotulo(TextoRepouso, this, QStringLiteral("Label5"));
    QFont negrito = Label5->font();
    negrito.setBold(true);
    Label5->setFont(negrito);
    // A long status or folder takes more lines, never more width.
    Label5->setWordWrap(true);
    direita->addWidget(Label5);
    Label_Local_Grava = Form::rotulo(Pdv::localGravacao(), this, QStringLiteral("Label_Local_Grava"));
    Label_Local_Grava->setWordWrap(true);
    // Word wrap alone is not enough for a path, which may have no place to break. Ignoring the
    // horizontal size hint, with a minimum of one pixel, keeps a long folder name from widening
    // the window.
    Label_Local_Grava->setMinimumWidth(1);
    Label_Local_Grava->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    direita->addWidget(Label_Local_Grava);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFont(fixa);
    // Keeps each record on one visual line; longer ones are reached by scrolling sideways.
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    direita->addWidget(Memo1, 1);

    // Procedures clicked by the actions.
    Btn_Verifica_GT_Serie = oculto(this, "Btn_Verifica_GT_Serie");
    // The answer of the call is dropped here; prologoAcao reads the outcome from the shared till
    // state instead.
    connect(Btn_Verifica_GT_Serie, &QPushButton::clicked, this,
            [] { Pdv::liberadoPeloFiscal(Pdv::OrigemPortao::MenuFiscal); });
    GERA_EAD = oculto(this, "GERA_EAD");
    connect(GERA_EAD, &QPushButton::clicked, this, &TFrmVendralPed::GERA_EADClick);
    PAF_Configura_Impressora = oculto(this, "PAF_Configura_Impressora");
    connect(PAF_Configura_Impressora, &QPushButton::clicked, this, &TFrmVendralPed::PAF_Configura_ImpressoraClick);

    connect(Button1, &QPushButton::clicked, this, &TFrmVendralPed::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFrmVendralPed::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFrmVendralPed::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &TFrmVendralPed::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TFrmVendralPed::Button5Click);
    connect(Button14, &QPushButton::clicked, this, &TFrmVendralPed::Button14Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrmVendralPed::BitBtn3Click);
    connect(Btn_IndiceTec, &QPushButton::clicked, this, &TFrmVendralPed::Btn_IndiceTecClick);
    connect(Button13, &QPushButton::clicked, this, &QDialog::close);
    connect(Btn_gera_sped_diario, &QPushButton::clicked, this, &TFrmVendralPed::Btn_gera_sped_diarioClick);
}

// Runs FormShow at each show event, so a period typed earlier goes back to today when the menu is
// shown again.
void TFrmVendralPed::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

// Refreshes the save folder, sets both ends of the period to today and fills the printer's labels
// from the parameters. The first two need no database, so they are done before the test of DM;
// without a data module the printer's labels simply stay as they were.
void TFrmVendralPed::FormShow()
{
    Label_Local_Grava->setText(Pdv::localGravacao());
    const QString hoje = Clock::today().toString(QStringLiteral("dd/MM/yyyy"));
    V_DataInicial->setText(hoje);
    V_DataFinal->setText(hoje);
    if (!DM)
        return;
    const QString razao = Sql::valor(DM->IBDatabase1(), QStringLiteral("SELECT RAZAO FROM EMPRESA WHERE CODEMPRESA = ?"),
                                     {sessao().EditCoEmpresa.trimmed().toInt()})
                              .toString();
    auto p = [](const char *coluna) { return DM->parametro(QString::fromLatin1(coluna)).toString(); };
    // Only the first 25 characters of the company name are shown.
    LBL_EMPRESA_USUARIA_ECF->setText(razao.left(25));
    LBL_CNPJ_USUARIO_ECF->setText(QStringLiteral("CNPJ Usuário: ") + p("R1_CNPJ_ESTABELECIMENTO"));
    LBL_Serie->setText(QStringLiteral("Série  ECF..: ") + p("R1_NUMERO_FABRICACAO"));
    LBL_Marca->setText(QStringLiteral("Marca  ECF..: ") + p("R1_MARCA_ECF"));
    LBL_Modelo->setText(QStringLiteral("Modelo ECF..: ") + p("R1_MODELO_ECF"));
    LBL_Versao_ECF->setText(QStringLiteral("Versão ECF..: ") + p("R1_VERSAO_SOFT_SB"));
    LBL_Caixa->setText(QStringLiteral("Nr.Ordem ECF: ") + p("R1_NUM_CAIXA"));
}

// A date typed for DATA means nothing as a COO and the other way round, so both fields are emptied
// when the focus reaches either radio button. The trigger is the focus, not the change of choice:
// tabbing onto the button clears them too, while setChecked from code does not. The event is still
// handed on, so the button behaves normally.
bool TFrmVendralPed::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::FocusIn && (objeto == RadioButton5 || objeto == RadioButton6)) {
        Edit3->clear();
        Edit4->clear();
    }
    return QDialog::eventFilter(objeto, evento);
}

// Draws the window at once and lets pending events run, so a new status is seen before a long
// call. User input is excluded: a click made meanwhile stays queued and cannot start a second
// action inside the current one.
void TFrmVendralPed::repinta()
{
    repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Resets BloqueioFiscal to "NAO" first, so that the value read at the end comes from the Z
// reduction check alone. It overwrites what the gate left there, so call it only after prologoAcao
// has let the action through. The outcome stays in the shared state after the return. With another
// printer that state is not touched.
bool TFrmVendralPed::diaFechadoNaBematech(int tipo)
{
    if (tipo != Pdv::ImpressoraBematech)
        return false;
    static Ecf::DelayRelogio espera;
    Pdv::estadoPdv().BloqueioFiscal = QStringLiteral("NAO");
    Pdv::VerificaUltimaReducaoZ(espera);
    return Pdv::estadoPdv().bloqueado();
}

// click() runs the connected gate before it returns, so the state tested next is the one just set.
// Callers must return at once on false, before clearing the listing or talking to the printer.
bool TFrmVendralPed::prologoAcao()
{
    Btn_Verifica_GT_Serie->click();
    if (Pdv::estadoPdv().bloqueado()) {
        Edit3->setFocus();
        return false;
    }
    return true;
}

// Ends with repinta so that the operator sees the empty listing before the action's own work
// begins.
void TFrmVendralPed::limpaListagem()
{
    Label5->setText(TextoRepouso);
    Memo1->clear();
    Label_Local_Grava->setText(Pdv::localGravacao());
    repinta();
}

// Shows the returned lines in the listing; this action does not save them to a file.
void TFrmVendralPed::BitBtn3Click()
{
    if (!prologoAcao())
        return;
    limpaListagem();
    Label5->setText(TextoAguarde + QLatin1Char('\''));
    for (const QString &linha : Pdv::imprimeParametrosConfiguracao())
        Memo1->appendPlainText(linha);
}

// The whole action is a notice: no listing is produced and no file is written. The focus then goes
// back to its button.
void TFrmVendralPed::Btn_IndiceTecClick()
{
    if (!prologoAcao())
        return;
    limpaListagem();
    Dialogs::show(Pdv::avisoIndiceTecnico(), QString(), this);
    Btn_IndiceTec->setFocus();
}

// Takes its file name from the shared ArquivoEAD, so that must be set beforehand, as Button14Click
// does.
void TFrmVendralPed::GERA_EADClick()
{
    Pdv::assinaArquivoMfd(Pdv::ArquivoEAD());
}

// Saves what Memo1 holds at this moment, one file line for each text line. The folder label gains
// the file name only on success; on failure it is left alone and the caller gets false, to report
// through mostraGravacao.
bool TFrmVendralPed::gravaListagem(const QString &nome)
{
    QString caminho;
    const QString texto = Memo1->toPlainText();
    // Splitting an empty text would give a list with one empty string, that is, one blank line in
    // the file. The test turns an empty listing into an empty list instead; "a\nb" gives two
    // lines.
    const QStringList linhas = texto.isEmpty() ? QStringList() : texto.split(QLatin1Char('\n'));
    if (!Pdv::gravaListagemAssinada(nome, linhas, &caminho))
        return false;
    Label_Local_Grava->setText(Pdv::localGravacao() + nome);
    return true;
}

void TFrmVendralPed::mostraGravacao(bool gravado)
{
    Label5->setText(gravado ? TextoRepouso : TextoNaoGravado);
}

// Does not run the gate itself, and clears only the listing, leaving the status and folder labels
// as they are.
void TFrmVendralPed::PAF_Configura_ImpressoraClick()
{
    Memo1->clear();
    for (const QString &linha : Pdv::ConfiguraImpressoraFiscal())
        Memo1->appendPlainText(linha);
}

// Works in two stages: first the report goes to the printer, then the identification file is built
// and saved. The order of the checks matters, because diaFechadoNaBematech overwrites the state
// that prologoAcao has just tested, and nothing may be printed before both have passed.
void TFrmVendralPed::Button14Click()
{
    if (!prologoAcao())
        return;
    limpaListagem();
    const int tipo = DM->parametro(QStringLiteral("TIPOIMPRES")).toInt();
    // A closed day (or another printer) prints and writes nothing.
    if (diaFechadoNaBematech(tipo))
        return;
    // Read once and used for both the printed report and the file, so the two come from the same
    // data.
    const Pdv::DadosIdentificacao dados = Pdv::leDadosIdentificacao();
    Memo1->clear();
    const QStringList linhas = Pdv::linhasRelatorioIdentificacao(tipo, dados);
    Pdv::imprimeRelatorioIdentificacao(tipo, linhas);
    for (const QString &linha : linhas)
        Memo1->appendPlainText(linha);

    Memo1->clear();
    Label5->setText(TextoAguarde + QLatin1Char('\''));
    QStringList registros;
    QString erro;
    // By now the report has already been sent to the printer. A failure here shows the reason,
    // puts the status back to rest and leaves without writing the file or changing ArquivoEAD.
    if (!Pdv::registrosIdentificacao(dados, &registros, &erro)) {
        Dialogs::error(erro, QString(), this);
        Label5->setText(TextoRepouso);
        return;
    }
    for (const QString &r : std::as_const(registros))
        Memo1->appendPlainText(r);
    // Leaves the name in the shared state, where GERA_EADClick looks for the file to sign.
    Pdv::ArquivoEAD() = Pdv::NomeArquivoIdentificacao;
    mostraGravado(Pdv::NomeArquivoIdentificacao, registros);
}

// Writes the records it is given, not the text of Memo1, unlike gravaListagem. The status is set
// on both outcomes, after the message box has been closed.
void TFrmVendralPed::mostraGravado(const QString &nome, const QStringList &registros)
{
    const bool gravado = Pdv::gravaListagemAssinada(nome, registros);
    if (gravado) {
        Dialogs::show(Pdv::caminhoMfdMostrado(nome), QString(), this);
        Label_Local_Grava->setText(Pdv::localGravacao() + nome);
    }
    mostraGravacao(gravado);
}

// ------------------------------------------------------------ the period's files

void TFrmVendralPed::criaBotoesPeriodo(QWidget *grupo)
{
    // The period generators open when their screens are part of the program.
    Button18 = grupo->findChild<QPushButton *>(QStringLiteral("Button18"));
    BitBtn2 = grupo->findChild<QPushButton *>(QStringLiteral("BitBtn2"));
    // Replaces the "not available" hint that botaoMenu gave both buttons when it made them
    // disabled.
    Button18->setToolTip(QStringLiteral("Ato Cotepe Convênio  (57/95)"));
    BitBtn2->setToolTip(QStringLiteral("ATO COTEPE/ICMS Nº 9, DE 18 DE ABRIL DE 2008"));
    // The registration is looked up once, while the menu is being built. A screen registered later
    // is not offered by this menu, only by one created afterwards.
    Button18->setEnabled(RegistroTelas::registrada(QStringLiteral("TFrmGerarSintegra")));
    BitBtn2->setEnabled(RegistroTelas::registrada(QStringLiteral("TFrmSped")));
    connect(Button18, &QPushButton::clicked, this, &TFrmVendralPed::Button18Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmVendralPed::BitBtn2Click);
}

void TFrmVendralPed::Button18Click()
{
    if (!prologoAcao())
        return;
    limpaListagem();
    RegistroTelas::abre(QStringLiteral("TFrmGerarSintegra"), this);
}

// Unlike Button18Click, this leaves the current listing on the screen.
void TFrmVendralPed::BitBtn2Click()
{
    if (!prologoAcao())
        return;
    RegistroTelas::abre(QStringLiteral("TFrmSped"), this);
}

// Imports the printer's lines for the period typed. There are three ways out after the period is
// accepted: a database error, a refusal with its own message, or success. Each one puts the status
// back to rest before its message appears.
void TFrmVendralPed::Btn_gera_sped_diarioClick()
{
    // A menu made only to run this (after a Z) takes the last 60M's day.
    if (V_DataFinal->text().trimmed().isEmpty() && !Pdv::DataMovimento60M().isEmpty()) {
        // Such a menu was never shown, so FormShow has not filled the fields. The same day goes
        // into both, which makes a period of one day and passes the check below.
        V_DataInicial->setText(Pdv::DataMovimento60M());
        V_DataFinal->setText(Pdv::DataMovimento60M());
    }
    const QDate de = QDate::fromString(V_DataInicial->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    const QDate ate = QDate::fromString(V_DataFinal->text().trimmed(), QStringLiteral("dd/MM/yyyy"));
    // Equal dates are accepted, but a final date before the initial one is not. Impossible dates
    // such as 31/02/2024 are refused too, since they do not parse. The focus goes to the initial
    // date if that is the bad one; otherwise, also for a reversed period, to the final date.
    if (!de.isValid() || !ate.isValid() || ate < de) {
        Dialogs::show(QStringLiteral("Informe o período do movimento (data inicial e data final, dd/mm/aaaa)."),
                      QString(), this);
        (de.isValid() ? V_DataFinal : V_DataInicial)->setFocus();
        return;
    }
    // A till number that is empty or not numeric becomes 0.
    const int caixa = DM ? DM->parametro(QStringLiteral("INDICE")).toString().trimmed().toInt() : 0;
    Label5->setText(TextoAguarde);
    // The import holds the event loop until it returns, so the waiting text has to be painted now.
    repinta();
    // Declared outside the try block because the result is examined after it; the 0 is only a
    // starting value.
    Resultado<int> r = Resultado<int>(0);
    try {
        r = Pdv::importaSpedDiario(DM->IBDatabase1(), Pdv::bematech(), de, ate, caixa,
                                   sessao().EditCoEmpresa.trimmed().toInt());
    } catch (const DbError &e) {
        Label5->setText(TextoRepouso);
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    Label5->setText(TextoRepouso);
    // A refusal comes back as a value with its message, while database failures arrive as the
    // exception handled above.
    if (!r) {
        Dialogs::show(r.recusa().mensagem, QString(), this);
        // These two refusals are recognized by comparing the message text, so the import must
        // return exactly these constants for the focus to move. BitBtn1 is looked up by name
        // because no member holds it.
        if (r.recusa().mensagem == Pdv::MensagemSpedSemRazao || r.recusa().mensagem == Pdv::MensagemSpedSemMunicipio)
            findChild<QPushButton *>(QStringLiteral("BitBtn1"))->setFocus();
        return;
    }
    Dialogs::show(Pdv::MensagemSpedImportado, QString(), this);
}
