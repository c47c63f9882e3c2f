/*
 * Runs the client register on the common register base: it builds the pages and adds the client's
 * own rules for creating, checking, saving, deleting and closing. The table's current row drives
 * the screen, as its row and state signals refresh labels, photo, prescription, lists and
 * position. A new client is either an insert with a typed code, written on saving, or a row stored
 * at once and then edited, whose code is remembered so that an unnamed one can be removed on
 * closing. On saving, antesDeGravar checks and prepares, and depoisDeGravar stores the
 * prescription.
 */
#include "registers/clients/screens/TFrmCadCliente.h"

#include "registers/clients/logic/Clientes.h"
#include "registers/clients/logic/HistoricoCliente.h"
#include "registers/clients/screens/FichaCliente.h"
#include "registers/clients/screens/TF_PesquisaCli.h"
#include "registers/clients/screens/TFrmOutrosDados.h"

#include "core/AbreEndereco.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/ModeloTabela.h"
#include "core/Permissoes.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/TextosPrincipal.h"
#include "core/ZelkLib.h"
#include "reports/RelatorioPreview.h"
#include "ui/program/RegistroTelas.h"
#include "ui/search/TFrmPesquisa.h"
#include "ui/Tela.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>

namespace {
const QString Fisica = QStringLiteral("F");
const QString Juridica = QStringLiteral("J");

// Gives an integer variant, or an invalid one when the value is null or no number: "12" becomes 12
// and "abc" becomes invalid. The null test is needed besides ok, because a null integer variant
// can convert to 0 with ok set.
QVariant paraInteiro(const QVariant &v)
{
    bool ok = false;
    const int n = v.toInt(&ok);
    return ok && !v.isNull() ? QVariant(n) : QVariant();
}
} // namespace

// The order of construction matters: usaCampos chooses the grid that the following fields go to,
// labels can be fetched only once their fields exist, and the signals of the table are connected
// last, when the pages and controls their handlers touch are there. The column names registered
// here are the ones the other methods look up.
TFrmCadCliente::TFrmCadCliente(QWidget *parent)
    : TFrmCadastroBase({.tabela = "CLIENTE",
                        .chave = "COD_CLI",
                        .tela = 3,
                        .titulo = "VENDRAL   -   C a d a s t r o   d e   C l i e n t e s ",
                        .teclas = Teclas::Simples,
                        .painel = Painel::Direita,
                        .rotuloLocalizar = "&Consultar",
                        .verificaImprimir = true,
                        .mensagemGravado = "Registro Atualizado com sucesso!"},
                       parent)
{
    setObjectName(QStringLiteral("FrmCadCliente"));
    PageControl1 = Form::paginas(QStringLiteral("PageControl1"), this);

    // ---- "Dados do Cliente"
    TabSheet1 = Form::pagina(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("Dados do Cliente"));
    auto *registro = new QWidget(TabSheet1);
    Form::Campos g(registro, 3);
    usaCampos(&g);
    campo("COD_CLI", "DBEdit1", "Código do Cliente").somenteLeitura().largura(8).verifica([this](bool gravando) {
        // A typed code that another client has cancels the new client.
        if (gravando || tabela().estado() != TabelaDados::Estado::Inserindo)
            return true;
        // An empty or non-numeric code passes here, so the user can leave the box; antesDeGravar
        // refuses the empty one at the save.
        bool ok = false;
        const int codigo = textoCampo("COD_CLI").trimmed().toInt(&ok);
        if (!ok || !Clientes::CodigoExiste(DM->IBDatabase1(), codigo))
            return true;
        Dialogs::show(Clientes::MsgCodigoExiste, QString(), this);
        Dialogs::show(Clientes::MsgOperacaoCancelada, QString(), this);
        // The insert is dropped, the fields are locked and the code box is closed again. Returning
        // true afterwards does not hold the user in the box, so the focus can go to "&Novo".
        tabela().cancela();
        BloqueiaCampos(this);
        fimDoCodigoDigitado();
        BtnNovo->setFocus();
        return true;
    });
    campoLista("TIPO_CLIENTE", "DBComboBoxTipoPessoa", "Pessoa Fisica/ Juridica", {Fisica, Juridica})
        .amarelo()
        .foco();
    campo("DATA_CAD", "DBEdit7", "Cadastro").somenteLeitura().largura(10);
    campo("NOME_CLI", "DBEditNome", "Nome do Cliente", 2).maiusculas().amarelo().nome().verifica([this](bool gravando) {
        // A repeated name is only a warning, for a client being made.
        const bool novo = tabela().estado() == TabelaDados::Estado::Inserindo
                          || (m_codigoNovo.isValid() && tabela().valor(definicao().chave) == m_codigoNovo);
        if (!gravando && novo && Clientes::NomeExiste(DM->IBDatabase1(), textoCampo("NOME_CLI").trimmed(),
                                                      tabela().valor(definicao().chave)))
            Dialogs::show(Clientes::MsgNomeExiste, QString(), this);
        return true;
    });
    campo("DATA_NASC", "EditNasc", "Nascimento").mascara(Form::Mascara::Data, false).largura(10);
    campo("APELIDO", "DBEdit3RSOCIAL", "Codinome", 2).maiusculas().amarelo();
    campoLista("SEXO", "DBCombSexo", "Sexo", {QStringLiteral("M"), QStringLiteral("F")});
    campo("CPF", "DBEdit9", "CPF").mascara(Form::Mascara::CPF).amarelo().verifica([this](bool gravando) {
        if (gravando)
            return true; // the save runs its own checks, in their order
        // Empty and provisional numbers pass without a test. A duplicate is looked for before the
        // number's validity, and it empties the box, while an invalid number is left there to be
        // corrected.
        const QString t = SoNumeros(textoCampo("CPF"));
        if (t.isEmpty() || Clientes::ehCPFProvisorio(t))
            return true;
        if (Clientes::CPFDuplicado(DM->IBDatabase1(), t, tabela().valor(definicao().chave))) {
            Dialogs::show(Clientes::MsgCPFDuplicado, QString(), this);
            edit("CPF")->clear();
            return false;
        }
        if (ValidaCPFCNPJ(t))
            return true;
        Dialogs::show(Clientes::MsgCPFInvalido, QString(), this);
        return false;
    });
    campo("IDENTIDADE", "DBEdit8", "RG").maiusculas().amarelo().verifica([this](bool gravando) {
        if (gravando || textoCampo("TIPO_CLIENTE") != Juridica || !textoCampo("IDENTIDADE").trimmed().isEmpty())
            return true;
        // The box now holds text, so the next check lets the user go on. m_dicaIsento tells
        // eventFilter to show this hint once more when the focus comes back, in place of the usual
        // one.
        edit("IDENTIDADE")->setText(QStringLiteral("ISENTO"));
        mostraMensagem(QStringLiteral("Para Pessoa Jurídica Isento, Digite: [Isento]"));
        m_dicaIsento = true;
        return false; // stays in the box, showing "ISENTO"
    });
    campo("TELEFONE", "DBEdit14", "Telefone").mascara(Form::Mascara::Telefone).amarelo();
    campoConsulta("COD_FILIAL", "DBLookupFilial", "Nome Filial", "EMPRESA", "CODEMPRESA", "NOME1").amarelo();
    campoConsulta("CODCATEG_CLIENTE", "DBLookupComboBox2", "Classificação", "CATEGORIA_CLIENTE", "CTG_CLI_CODIGO",
                  "CTG_CLI_DESCRICAO");
    campo("FAX", "DBEdit18", "Fax").mascara(Form::Mascara::Telefone);
    campo("CONTATO1", "DBEdit5", "Contato 1").maiusculas();
    campo("TELEFONE1", "DBEdit2", "Telefone 1").mascara(Form::Mascara::Telefone);
    g.novaLinha();
    campo("CONTATO2", "DBEdit4", "Contato 2").maiusculas();
    campo("TELEFONE2", "DBEdit10", "Telefone 2").mascara(Form::Mascara::Telefone);
    g.novaLinha();
    // The third contact's columns hold the client's equipment here: the
    // brand is text, so it takes no phone mask.
    campo("CONTATO3", "DBEdit11", "Série Equipamento");
    campo("TELEFONE3", "DBEdit12", "Marca Equipamento");
    g.novaLinha();
    campo("EMAIL", "DBEdit20", "Correio Eletrônico (e-mail)", 2).minusculas();
    BtnEnviarEmail = Form::botao(QStringLiteral("BtnEnviarEmail"), QStringLiteral("Enviar"), 9, registro);
    BtnEnviarEmail->setAutoDefault(false);
    BtnEnviarEmail->setToolTip(QStringLiteral("Envia um e-mail ao cliente pelo programa de correio"));
    g.sozinho(BtnEnviarEmail);
    // These labels are kept because mostraTipoPessoa rewords the first four and hides the last two
    // with the person type.
    LblCliente = campoDe("NOME_CLI")->rotulo();
    Labelcliente2 = campoDe("APELIDO")->rotulo();
    LblCPF_CNPJ = campoDe("CPF")->rotulo();
    LblRG_INSC = campoDe("IDENTIDADE")->rotulo();
    LblNascimento = campoDe("DATA_NASC")->rotulo();
    LblSexo = campoDe("SEXO")->rotulo();
    LblCliente->setObjectName(QStringLiteral("LblCliente"));
    Labelcliente2->setObjectName(QStringLiteral("Labelcliente2"));
    LblCPF_CNPJ->setObjectName(QStringLiteral("LblCPF_CNPJ"));
    LblRG_INSC->setObjectName(QStringLiteral("LblRG_INSC"));
    LblNascimento->setObjectName(QStringLiteral("LblNascimento"));
    LblSexo->setObjectName(QStringLiteral("LblSexo"));

    // ---- inner pages: address, notes, photo
    PageControl2 = Form::paginas(QStringLiteral("PageControl2"), TabSheet1);
    QWidget *endereco = Form::pagina(PageControl2, QStringLiteral("TabSheet4"), QStringLiteral("Outras Informações"));
    Form::Campos e(endereco, 3);
    // From here on the fields go to the grid of the address page.
    usaCampos(&e);
    campo("RUA", "DBEdit15", "Endereço", 2).maiusculas();
    campo("BAIRRO", "DBEdit16", "Bairro").maiusculas();
    // Each pair under copia is a column of the city table and the client column it fills.
    // CODCIDADE is read-only on the screen, so the user gets it by choosing a city and not by
    // typing.
    campoConsulta("CIDADE", "DBEDIT17", "Cidade", "CIDADES", "CIDADE", "CIDADE", 2)
        .dica(QStringLiteral("Digite as as iniciais da Cidade que o Sistema Localiza e também a UF !"))
        .copia({{"CODUF", "UF"}, {"CODIGOCID", "CODCIDADE"}})
        .verifica([this](bool gravando) {
            if (gravando || !textoCampo("CIDADE").trimmed().isEmpty())
                return true;
            Dialogs::show(Clientes::MsgCidadeVazia, QString(), this);
            return false;
        });
    // A registration is valid only for a given state, so it is tested here, where the state is
    // chosen. On failure the focus is sent to the registration box, and returning true keeps this
    // check from holding it in the state list.
    campoLista("UF", "DBComboBox2", "Estado(UF)", SiglasUF()).largura(5).verifica([this](bool gravando) {
        if (gravando || textoCampo("TIPO_CLIENTE") != Juridica
            || ValidaInscricaoEstadual(textoCampo("IDENTIDADE"), textoCampo("UF")))
            return true;
        Dialogs::show(Clientes::MsgInscricaoInvalida, QString(), this);
        focaControle(controleDe("IDENTIDADE"));
        return true;
    });
    campo("CODCIDADE", "DBEdit3", "Cod. Cidade").somenteLeitura().largura(8).dica(
        QStringLiteral("Codigo da Cidade: Fonte SEPRO"));
    campo("CEP", "DBEdit19", "Cep").mascara(Form::Mascara::CEP).largura(10);
    campo("ROTA", "DBEdit26", "Rota").maiusculas();
    auto &referencia = campoMemo("COMPLEMENTO", "DBMemo2", "Ponto de Referência", 3);
    auto *memoReferencia = qobject_cast<QPlainTextEdit *>(referencia.controle());
    // Three lines of text and 12 pixels more: with a font height of 16 the box is at most 60
    // pixels tall.
    memoReferencia->setMaximumHeight(fontMetrics().height() * 3 + 12);
    // Every key typed in the landmark becomes upper case.
    connect(memoReferencia, &QPlainTextEdit::textChanged, this, [memoReferencia] {
        const QString t = memoReferencia->toPlainText();
        if (t == t.toUpper())
            return;
        QTextCursor c = memoReferencia->textCursor();
        const int pos = c.position();
        // setPlainText would emit textChanged and enter this handler again, and it also puts the
        // caret at the start. The signal is therefore held back, and the caret returns to where
        // the user was typing.
        const QSignalBlocker b(memoReferencia);
        memoReferencia->setPlainText(t.toUpper());
        c = memoReferencia->textCursor();
        c.setPosition(std::min(pos, int(t.size())));
        memoReferencia->setTextCursor(c);
    });
    e.grade()->setRowStretch(e.grade()->rowCount(), 1);

    QWidget *obs = Form::pagina(PageControl2, QStringLiteral("TabSheet5"), QStringLiteral("Observações"));
    auto *DBMemo1 = new QPlainTextEdit(obs);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setTabChangesFocus(true);
    // The notes have a page of their own outside the field grids, so the box is made by hand and
    // tied to its column here.
    vincula(QStringLiteral("OBS"), DBMemo1, QStringLiteral("Observações"));
    (new QVBoxLayout(obs))->addWidget(DBMemo1);

    m_foto = new PaginaFotoCliente(tabela(), [this](int tag) { return permitido(tag); }, PageControl2);
    PageControl2->addTab(m_foto, QStringLiteral("Foto"));
    DBImage1 = m_foto->DBImage1;

    auto *dados = new QVBoxLayout(TabSheet1);
    dados->addWidget(registro);
    dados->addWidget(PageControl2, 1);
    auto *mensagem = new QHBoxLayout;
    mensagem->addWidget(painelMensagem(), 1);
    dados->addLayout(mensagem);

    // Person-type mirror (never shown).
    RB_PessoaFisica = new QRadioButton(QStringLiteral("Pessoa Fí&sica"), TabSheet1);
    RB_PessoaFisica->setObjectName(QStringLiteral("RB_PessoaFisica"));
    RB_PessoaJuridica = new QRadioButton(QStringLiteral("Pessoa &Jurídica"), TabSheet1);
    RB_PessoaJuridica->setObjectName(QStringLiteral("RB_PessoaJuridica"));
    RB_PessoaFisica->hide();
    RB_PessoaJuridica->hide();

    // The register has no grid of its own: searches show theirs.
    DBGrid1->setParent(TabSheet1);
    DBGrid1->hide();

    // ---- the pages around the record
    const auto cliente = [this] { return codigoAtual(); };
    TabSheet2 = new PaginaOutros(PageControl1);
    TabSheet3 = new PaginaCompras(cliente, PageControl1);
    TabSheet7 = new PaginaOptometria(cliente, PageControl1);
    // This page is put into the tabs here, while its neighbours add themselves when constructed.
    // The tab order is thus the order of these lines, and moving one moves its tab.
    PageControl1->addTab(TabSheet7, QStringLiteral("Optometria"));
    TabSheet11 = new PaginaPedidosDeletados(cliente, [this](int tag) { return permitido(tag); }, PageControl1);
    connect(TabSheet2, &PaginaOutros::voltar, this, &TFrmCadCliente::voltaAosDados);
    connect(TabSheet7, &PaginaOptometria::voltar, this, &TFrmCadCliente::voltaAosDados);
    // Shortcuts to widgets that belong to the pages; they can be taken only after the pages are
    // built and must not be deleted through these names.
    PageControl3 = TabSheet7->PageControl3;
    TabSheet9 = TabSheet7->TabSheet9;
    DBLookupComboBox1 = TabSheet7->DBLookupComboBox1;
    DBGridCompras = TabSheet3->DBGridCompras;
    DBGrid2 = TabSheet11->DBGrid2;
    BtnImpressaoRegistros = TabSheet11->BtnImpressaoRegistros;

    // ---- buttons of the register's own
    BitBtnextrato = adicionaBotao(QStringLiteral("BitBtnextrato"), QStringLiteral("Fi&nanceiro"), 14, BtnImprimir);
    BitBtnextrato->setToolTip(QStringLiteral("EXTRATO CLIENTE, Verifica situação do Cliente no Financeiro"));
    BtnOutrosDados = adicionaBotao(QStringLiteral("BtnOutrosDados"), QStringLiteral("&Outros Dados"), 13, BitBtnextrato);
    // Both start disabled; atualizaBotoesHistorico enables them once a client is shown.
    BitBtnextrato->setEnabled(false);
    BtnOutrosDados->setEnabled(false);

    grade({{"COD_CLI", "Código"}, {"NOME_CLI", "Nome"}});
    monta(PageControl1);
    BtnCancelar->hide(); // the register backs out through "&Fechar"

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    FichaIndividual = PopupMenu1->addAction(QStringLiteral("Ficha Individual"));
    FichaIndividual->setObjectName(QStringLiteral("FichaIndividual"));
    FichaCompleta = PopupMenu1->addAction(QStringLiteral("Ficha Completa"));
    FichaCompleta->setObjectName(QStringLiteral("FichaCompleta"));
    connect(FichaIndividual, &QAction::triggered, this, &TFrmCadCliente::FichaIndividualClick);
    connect(FichaCompleta, &QAction::triggered, this, &TFrmCadCliente::FichaCompletaClick);
    registro->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(registro, &QWidget::customContextMenuRequested, this,
            [this, registro](const QPoint &p) { PopupMenu1->popup(registro->mapToGlobal(p)); });

    // "&Novo" makes the client by the key rule of this register.
    disconnect(BtnNovo, &QPushButton::clicked, this, &TFrmCadastroBase::BtnNovoClick);
    connect(BtnNovo, &QPushButton::clicked, this, &TFrmCadCliente::BtnNovoClienteClick);
    connect(BtnEnviarEmail, &QPushButton::clicked, this, &TFrmCadCliente::BtnEnviarEmailClick);
    connect(BtnOutrosDados, &QPushButton::clicked, this, &TFrmCadCliente::BtnOutrosDadosClick);
    connect(BitBtnextrato, &QPushButton::clicked, this, &TFrmCadCliente::BitBtnextratoClick);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { atualizaPagina(); });
    // After the base's own handlers (connected first): "E&ditar" on a page
    // other than the client's data starts on that page, and a save that did
    // not store the client drops the prescription it had put aside.
    connect(BtnEditar, &QPushButton::clicked, this, [this] {
        if (tabela().emEdicao())
            focaPaginaMostrada();
    });
    connect(BtnGravar, &QPushButton::clicked, this, [this] { TabSheet7->descartaPendente(); });

    // Labels, masks and fields follow the person type of the row shown and
    // the type chosen while editing.
    connect(&tabela(), &TabelaDados::linhaMudou, this, [this] {
        mostraTipoPessoa(false);
        m_foto->mostra();
        atualizaStatus();
        // During an edit the prescription page is left alone, as loading it again would replace
        // what the user has typed with the stored values.
        if (!tabela().emEdicao())
            TabSheet7->carrega();
        atualizaPagina();
    });
    connect(&tabela(), &TabelaDados::estadoMudou, this, [this] {
        m_foto->mostra();
        if (tabela().navegando()) {
            fimDoCodigoDigitado();
            // Back to browsing: the prescription as stored (after a save has
            // stored what was typed, or after a cancel).
            QMetaObject::invokeMethod(this, [this] {
                // Tested again because this queued call runs after the present handlers, and a new
                // edit may have begun by then.
                if (tabela().navegando())
                    TabSheet7->carrega();
            }, Qt::QueuedConnection);
        }
        atualizaBotoesHistorico();
    });
    connect(combo("TIPO_CLIENTE"), &QComboBox::currentTextChanged, this, [this] {
        // While browsing, the list also changes when the row does, and linhaMudou takes care of
        // that. Only a choice made during an edit counts here.
        if (tabela().emEdicao())
            mostraTipoPessoa(true);
    });
    resize(1000, 700);
}

QWidget *TFrmCadCliente::controleDe(const QString &coluna) const
{
    // The column must be one registered in the constructor, as the field found is used without a
    // test.
    return campoDe(coluna)->controle();
}

QLineEdit *TFrmCadCliente::edit(const QString &coluna) const
{
    // Null when the column's control is of another kind, such as a list or a memo, so a caller
    // that is not sure of the kind has to test the result.
    return qobject_cast<QLineEdit *>(controleDe(coluna));
}

QComboBox *TFrmCadCliente::combo(const QString &coluna) const
{
    return qobject_cast<QComboBox *>(controleDe(coluna));
}

bool TFrmCadCliente::codigoDigitado() const
{
    // Only the text "SIM", spaces at the ends aside, turns typed codes on. An empty or different
    // value means automatic codes.
    return DM->parametro(QStringLiteral("CODIGO_DIGITADO")).toString().trimmed() == QLatin1String("SIM");
}

void TFrmCadCliente::fimDoCodigoDigitado()
{
    // Undoes what BtnNovoClienteClick opened for a typed code. It runs after each save and each
    // return to browsing, so it must stay harmless on a box already closed. ClickFocus takes the
    // box out of the tab order but still lets a click select the code.
    QLineEdit *codigo = edit("COD_CLI");
    codigo->setReadOnly(true);
    codigo->setFocusPolicy(Qt::ClickFocus);
}

// ---- person type ---------------------------------------------------------------

void TFrmCadCliente::mostraTipoPessoa(bool peloTipo)
{
    // With peloTipo the type comes from the list, as just chosen on the screen; without it, from
    // the row. Any value other than "J" gets the wording of a natural person, but only "F" checks
    // RB_PessoaFisica, so an empty type leaves both buttons off that test.
    const QString tipo = peloTipo ? combo("TIPO_CLIENTE")->currentText() : tabela().valor(QStringLiteral("TIPO_CLIENTE")).toString();
    const bool juridica = tipo == Juridica;
    LblCliente->setText(juridica ? QStringLiteral("Razão Social") : QStringLiteral("Nome do Cliente"));
    Labelcliente2->setText(juridica ? QStringLiteral("Fantasia") : QStringLiteral("Codinome"));
    LblCPF_CNPJ->setText(juridica ? QStringLiteral("C.N.P.J.") : QStringLiteral("CPF"));
    LblRG_INSC->setText(juridica ? QStringLiteral("I. E.") : QStringLiteral("RG"));
    for (QWidget *w : {static_cast<QWidget *>(LblNascimento), controleDe("DATA_NASC"),
                       static_cast<QWidget *>(LblSexo), controleDe("SEXO")})
        w->setVisible(!juridica);
    RB_PessoaFisica->setChecked(tipo == Fisica);
    RB_PessoaJuridica->setChecked(juridica);

    // The CPF/CNPJ mask: a stored number keeps the mask that holds all its
    // digits; a type chosen while editing sets its own.
    QLineEdit *cpf = edit("CPF");
    const QString digitos = peloTipo ? SoNumeros(cpf->text()) : tabela().valor(QStringLiteral("CPF")).toString();
    // For a row being shown, the length of the stored number wins over the type: 14 digits on a
    // client marked "F" take the CNPJ mask, and 11 digits on one marked "J" take the CPF mask.
    // Other lengths follow the type. With peloTipo the length is ignored, since the user has just
    // said which number is to come.
    bool cnpj = juridica;
    if (!peloTipo && digitos.size() == 14)
        cnpj = true;
    else if (!peloTipo && digitos.size() == 11)
        cnpj = false;
    const QString mascara = cnpj ? Form::Mascara::CNPJ : Form::Mascara::CPF;
    // A box that already has the right mask keeps its text and caret. Otherwise the mask is set
    // before the digits, so that they fall into its places, and the caret goes to the first of
    // them.
    if (cpf->inputMask() != mascara) {
        cpf->setInputMask(mascara);
        cpf->setText(digitos);
        cpf->setCursorPosition(0);
    }
}

// ---- new client ------------------------------------------------------------------

void TFrmCadCliente::BtnNovoClienteClick()
{
    if (tabela().emEdicao()) {
        Dialogs::show(Clientes::MsgNovoEmEdicao, QString(), this);
        return;
    }
    if (!permitido(tagOf(BtnNovo)))
        return;
    if (!tabela().aberta() && !abreTabela())
        return;
    PageControl1->setCurrentWidget(TabSheet1);
    mostraMensagem(QString());
    // The same defaults serve both ways below: set column by column on an insert with a typed
    // code, or written together with the row by CriaClienteAutomatico. A company setting that is
    // no number goes in as an invalid value and not as 0.
    const QVariantMap padroes = Clientes::PadroesNovoCliente(
        Clock::today(), paraInteiro(sessao().EditCoEmpresa), DM->parametro(QStringLiteral("TEXTOFINAL")).toString(),
        DM->parametro(QStringLiteral("CIDADE")).toString());

    if (codigoDigitado()) {
        // The code is typed by hand; the row is written only by "&Gravar".
        if (!tabela().insere(QVariant()))
            return;
        for (auto it = padroes.cbegin(); it != padroes.cend(); ++it)
            tabela().setValor(it.key(), it.value());
        // The fields are opened only after the insert has succeeded; a refused insert returns
        // above and leaves the screen as it was.
        LiberaCampos(this);
        QLineEdit *codigo = edit("COD_CLI");
        // The code box is read-only in every other situation. It is opened for this insert alone,
        // and fimDoCodigoDigitado closes it again.
        codigo->setReadOnly(false);
        codigo->setFocusPolicy(Qt::StrongFocus);
        mostraTipoPessoa(false);
        combo("TIPO_CLIENTE")->setFocus();
        return;
    }

    // The next free code, written at once in a transaction of its own; when
    // another workstation took the same code first, the next one.
    int codigo = -1;
    try {
        // On a database error no code is remembered, so podeFechar will have nothing to remove.
        codigo = Clientes::CriaClienteAutomatico(DM->IBDatabase1(), padroes);
    } catch (const DbError &e) {
        Dialogs::error(Clientes::MsgErroNovo + QStringLiteral("\n\n") + e.text(), QString(), this);
        return;
    }
    // The row is already stored at this point, so its code is remembered before anything else can
    // fail. Even when the row cannot be found or opened for editing just below, podeFechar can
    // still remove it if it has no name.
    m_codigoNovo = codigo;
    if (!tabela().localiza(definicao().chave, codigo) || !tabela().edita()) {
        Dialogs::error(Clientes::MsgErroNovo, QString(), this);
        return;
    }
    LiberaCampos(this);
    atualizaStatus();
    combo("TIPO_CLIENTE")->setFocus();
}

// ---- save ------------------------------------------------------------------------------

QString TFrmCadCliente::semAcento(const QString &texto) const
{
    return RetiraAcento(texto);
}

void TFrmCadCliente::removeAcentos()
{
    // Works on the texts on the screen, so "SÃO JOSÉ" in the name box becomes "SAO JOSE" before it
    // is saved. The landmark is a memo and the city a list, so edit() would give null for them and
    // they are handled apart.
    for (const char *coluna : {"NOME_CLI", "APELIDO", "RUA", "BAIRRO"})
        if (QLineEdit *e = edit(QString::fromLatin1(coluna)))
            e->setText(semAcento(e->text()));
    if (auto *memo = qobject_cast<QPlainTextEdit *>(controleDe(QStringLiteral("COMPLEMENTO"))))
        memo->setPlainText(semAcento(memo->toPlainText()));
    // The city is a choice of the list; a text the list lacks loses its
    // accents in the row.
    const QVariant cidade = tabela().valor(QStringLiteral("CIDADE"));
    // A null city, or one without accents, is left untouched.
    if (!cidade.isNull() && semAcento(cidade.toString()) != cidade.toString()) {
        tabela().setValor(QStringLiteral("CIDADE"), semAcento(cidade.toString()));
        QComboBox *c = combo("CIDADE");
        const int i = c->findData(semAcento(cidade.toString()));
        // The list follows only if it has the text without accents; if not, the new text is kept
        // in the row alone.
        if (i >= 0)
            c->setCurrentIndex(i);
    }
}

bool TFrmCadCliente::antesDeGravar()
{
    // The checks run in a fixed order and the first failure returns false, which stops the save: a
    // typed code, the required fields, a repeated CPF, then the prescription. The accents are
    // removed last, so a refused save leaves the texts as the user typed them.
    const bool inserindo = tabela().estado() == TabelaDados::Estado::Inserindo;
    QSqlDatabase db = DM->IBDatabase1();
    if (inserindo) {
        // A typed code: required, and free (another workstation may have
        // saved it meanwhile).
        const QVariant codigo = tabela().valor(definicao().chave);
        // Row and box are both tested, so a code wiped from the screen counts as missing even if
        // the row still holds one.
        if (codigo.isNull() || textoCampo("COD_CLI").trimmed().isEmpty()) {
            Dialogs::show(Clientes::MsgCodigoVazio, QString(), this);
            focaControle(controleDe("COD_CLI"));
            return false;
        }
        if (Clientes::CodigoExiste(db, codigo.toInt())) {
            Dialogs::show(Clientes::MsgCodigoExiste, QString(), this);
            focaControle(controleDe("COD_CLI"));
            return false;
        }
    }
    QHash<QString, QString> textos;
    for (const char *c : {"TIPO_CLIENTE", "COD_FILIAL", "CPF", "IDENTIDADE", "NOME_CLI", "APELIDO", "TELEFONE", "RUA",
                          "BAIRRO", "UF", "CIDADE", "CEP"})
        textos.insert(QString::fromLatin1(c), textoCampo(QString::fromLatin1(c)));
    // A list shows a value it lacks as its placeholder: that value is there.
    for (const char *c : {"COD_FILIAL", "CIDADE", "UF", "TIPO_CLIENTE"}) {
        const QString coluna = QString::fromLatin1(c);
        const QVariant v = tabela().valor(coluna);
        // Take a client whose stored city is not in the list: textoCampo gives an empty text, and
        // the row's value is used in its place. Without this, VerificaGravacao would receive an
        // empty city for a client that has one. A text chosen on the screen is not replaced.
        if (textos.value(coluna).trimmed().isEmpty() && !v.isNull() && !v.toString().trimmed().isEmpty())
            textos.insert(coluna, v.toString());
    }
    if (const Resultado<> r = Clientes::VerificaGravacao(textos); !r) {
        // The refusal names the column: its control may be on another page.
        Recusa semCampo = r.recusa();
        // Cleared in a copy, so that Tela::mostra gets the message alone; the original refusal
        // still names the column whose control takes the focus.
        semCampo.campo.clear();
        Tela::mostra(semCampo, this);
        focaControle(controleDe(r.recusa().campo));
        return false;
    }
    // Needed here because the check on the CPF box passes at once during a save, and another
    // workstation may have stored the same number since the box was left.
    if (Clientes::CPFDuplicado(db, SoNumeros(textoCampo("CPF")), tabela().valor(definicao().chave))) {
        Dialogs::show(Clientes::MsgCPFDuplicado, QString(), this);
        focaControle(controleDe("CPF"));
        return false;
    }
    // The prescription typed during the edit is stored with the client.
    if (!TabSheet7->preparaGravacao())
        return false;
    mostraMensagem(QString());
    removeAcentos();
    return true;
}

void TFrmCadCliente::depoisDeGravar()
{
    // Once saved, the new client is no longer provisional, and forgetting its code keeps
    // podeFechar from trying to remove it. Saving any other client leaves the remembered code
    // alone.
    if (m_codigoNovo.isValid() && tabela().valor(definicao().chave) == m_codigoNovo)
        m_codigoNovo = QVariant();
    fimDoCodigoDigitado();
    atualizaStatus();
    // Runs after the client's row has been stored, with what preparaGravacao put aside. The
    // handler on BtnGravar that discards pending data comes later still, so it finds only what a
    // refused save left behind.
    TabSheet7->gravaPendente();
}

// ---- delete -------------------------------------------------------------------------

bool TFrmCadCliente::podeExcluir()
{
    // An empty reason lets the delete go on; any other text is itself the message for the user.
    const QString motivo = Clientes::MotivoNaoExcluir(DM->IBDatabase1(), tabela().valor(definicao().chave).toInt());
    if (motivo.isEmpty())
        return true;
    Dialogs::show(motivo, QString(), this);
    return false;
}

// ---- close ------------------------------------------------------------------------------

bool TFrmCadCliente::podeFechar()
{
    if (tabela().emEdicao()) {
        // With nothing changed no question is asked, and the edit is cancelled just as when the
        // user answers no.
        if (tabela().alterado()
            && Dialogs::ask(QStringLiteral("Gravar alterações?"), QStringLiteral("Dados Alterados"), true, this)) {
            BtnGravarClick(); // the same checks as "&Gravar"
            // The click handler returns no result, so a table still in edit is the sign that the
            // save was refused.
            if (tabela().emEdicao())
                return false; // stays open on what the save refused
        } else {
            tabela().cancela();
            BloqueiaCampos(this);
        }
    }
    // Only the client this screen's "&Novo" created, and only while it has
    // no name, goes away.
    if (m_codigoNovo.isValid()) {
        Tela::executa(this, [&] {
            Transaction tx(DM->IBDatabase1());
            // Only the code is passed, so the stored row decides and not the screen: a name that
            // was typed but never saved does not keep the client.
            Clientes::ExcluiNovoSemNome(tx, m_codigoNovo.toInt());
            tx.commit();
        });
        // Forgotten whatever the outcome, so the next close does not try again. The table is
        // opened again because the row may be gone from it.
        m_codigoNovo = QVariant();
        abreTabela();
    }
    return true;
}

// ---- searches ---------------------------------------------------------------------------

void TFrmCadCliente::localiza()
{
    // Uses the common search dialog as the sales screens do, but the result moves this register's
    // own table to the client instead of being returned.
    TFrmPesquisa *dlg = FrmPesquisa();
    dlg->setChaves(Clientes::ChavesPesquisa(), Clientes::ChavePadrao);
    dlg->setConsulta([](TFrmPesquisa &d) {
        const Clientes::Consulta c = Clientes::ConsultaPesquisa(d.chave(), d.texto());
        if (!c.erro.isEmpty()) {
            Dialogs::show(c.erro, QString(), &d);
            return;
        }
        QList<TFrmPesquisa::Coluna> colunas;
        for (const auto &col : Clientes::ColunasPesquisa())
            colunas << TFrmPesquisa::Coluna{col.first, col.second};
        d.abreConsulta(c.sql, c.valores, colunas);
    });
    if (dlg->exec() != QDialog::Accepted || dlg->resultadoVazio())
        return;
    const QVariant codigo = dlg->registroEscolhido().value(definicao().chave);
    // The chosen client may have been deleted since the search ran, or may not be in the open
    // table; localiza then fails and the user is told.
    if (codigo.isNull() || !tabela().localiza(definicao().chave, codigo))
        Dialogs::show(Clientes::MsgNaoEncontrado, QString(), this);
}

void TFrmCadCliente::PesquisaPorNome()
{
    TF_PesquisaCli *dlg = F_PesquisaCli();
    if (dlg->exec() != QDialog::Accepted)
        return;
    const QVariant codigo = dlg->codigoEscolhido();
    // Accepting on an empty grid gives an invalid code, which is passed over without a message.
    // The row is moved only while browsing, so a search opened during an edit cannot take the user
    // away from the record being typed.
    if (codigo.isValid() && !codigo.isNull() && tabela().navegando())
        tabela().localiza(definicao().chave, codigo);
}

void TFrmCadCliente::keyPressEvent(QKeyEvent *event)
{
    // F8 together with Shift, Ctrl or Alt is left to the base.
    if (event->key() == Qt::Key_F8 && event->modifiers() == Qt::NoModifier) {
        PesquisaPorNome();
        return;
    }
    TFrmCadastroBase::keyPressEvent(event);
}

// ---- opening ------------------------------------------------------------------------------

void TFrmCadCliente::showEvent(QShowEvent *event)
{
    // The final consumer is there whenever the register opens on no client.
    bool criouConsumidor = false;
    // Done before the base's own showEvent, so that a consumer made here is already stored when
    // the base runs. If the transaction fails, the screen opens all the same.
    Tela::executa(this, [&] {
        Transaction tx(DM->IBDatabase1());
        criouConsumidor = Clientes::GaranteConsumidorFinal(tx);
        tx.commit();
    });
    TFrmCadastroBase::showEvent(event);
    // A screen shown again in the middle of an edit keeps its row and its typing; one whose table
    // did not open has nothing to show.
    if (!tabela().aberta() || tabela().emEdicao())
        return;
    tabela().ultimo();
    BloqueiaCampos(this);
    // These refreshes are called outright and not left to linhaMudou, so the screen is right even
    // when ultimo finds the table already on its last row.
    TabSheet7->carrega();
    atualizaPagina();
    mostraTipoPessoa(false);
    m_foto->mostra();
    atualizaStatus();
    if (criouConsumidor)
        return;
    aplicaAbas();
    BtnNovo->setFocus();
    // click() takes the same path as the user's own click, with the permission check of
    // BtnNovoClienteClick, and does nothing if the button is disabled.
    if (DM->parametro(QStringLiteral("NOVOREGISTRO")).toString().trimmed() == QLatin1String("SIM"))
        BtnNovo->click();
}

void TFrmCadCliente::aplicaAbas()
{
    auto mostra = [this](QWidget *pagina, const QString &parametro) {
        // Only "NAO" hides a page; an empty or other value shows it. When a page is hidden the
        // client's data come to the front, so a hidden page is not left as the current one.
        const bool some = DM->parametro(parametro).toString().trimmed() == QLatin1String("NAO");
        PageControl1->setTabVisible(PageControl1->indexOf(pagina), !some);
        if (some)
            PageControl1->setCurrentWidget(TabSheet1);
    };
    // One parameter governs two pages here, the list of others and the deleted documents.
    mostra(TabSheet2, QStringLiteral("OUTROS"));
    mostra(TabSheet11, QStringLiteral("OUTROS"));
    mostra(TabSheet3, QStringLiteral("COMPRAS"));
    mostra(TabSheet7, QStringLiteral("OPTOMETRIA"));
}

void TFrmCadCliente::atualizaStatus()
{
    // Counted once the events of the move are done (several moves at once
    // count once).
    if (m_statusPendente)
        return;
    m_statusPendente = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before anything else, so that each way out below lets the next request
            // through. Left set, it would stop the count for good.
            m_statusPendente = false;
            auto *painel = StatusBar1->findChildren<QLabel *>().value(0);
            // The call is queued, so the connection may have been closed between the request and
            // this point; the text is then left as it is.
            if (!painel || !DM || !DM->IBDatabase1().isOpen())
                return;
            try {
                const Clientes::Posicao p =
                    Clientes::PosicaoNoCadastro(DM->IBDatabase1(), tabela().valor(definicao().chave));
                // The third client of 120 shows as "3 / 120".
                painel->setText(QStringLiteral("%1 / %2").arg(p.numero).arg(p.total));
            } catch (const DbError &) {
                // A count that fails empties the panel, so no position of an earlier row stays
                // there as if it were this one's.
                painel->clear();
            }
        },
        Qt::QueuedConnection);
}

// ---- hints and field aids ---------------------------------------------------------------

bool TFrmCadCliente::eventFilter(QObject *objeto, QEvent *evento)
{
    const auto tipo = evento->type();
    if (tipo == QEvent::FocusIn && tabela().emEdicao()) {
        if (objeto == controleDe("IDENTIDADE") && textoCampo("TIPO_CLIENTE") == Juridica) {
            // The base handles the event first, so that a message it may set on entering the field
            // does not replace the hint shown next.
            const bool r = TFrmCadastroBase::eventFilter(objeto, evento);
            mostraMensagem(m_dicaIsento ? QStringLiteral("Para Pessoa Jurídica Isento, Digite: [Isento]")
                                        : Clientes::DicaInscricao);
            // The hint about "ISENTO" is used up by one showing; from the next entry on, the usual
            // hint about the registration comes back.
            m_dicaIsento = false;
            return r;
        }
        // Fills the box only while it is empty, so a nickname already there is not replaced.
        if (objeto == controleDe("APELIDO") && textoCampo("APELIDO").trimmed().isEmpty())
            edit("APELIDO")->setText(textoCampo("NOME_CLI")); // the nickname starts as the name
        if (objeto == controleDe("CPF"))
            mostraMensagem(QString());
    }
    if (tipo == QEvent::FocusOut && tabela().emEdicao()) {
        const auto reason = static_cast<QFocusEvent *>(evento)->reason();
        // Only a forward Tab is redirected. Shift+Tab and mouse clicks give other focus reasons
        // and keep their normal target.
        if (reason == Qt::TabFocusReason) {
            const bool r = TFrmCadastroBase::eventFilter(objeto, evento);
            // The landmark leads to the district, the e-mail to "&Gravar".
            if (objeto == controleDe("COMPLEMENTO"))
                controleDe("BAIRRO")->setFocus();
            else if (objeto == controleDe("EMAIL"))
                BtnGravar->setFocus();
            return r;
        }
    }
    return TFrmCadastroBase::eventFilter(objeto, evento);
}

// ---- e-mail and printouts ----------------------------------------------------------------------

void TFrmCadCliente::BtnEnviarEmailClick()
{
    if (!permitido(tagOf(BtnEnviarEmail)))
        return;
    // The stored address, or the one being typed.
    const Resultado<QUrl> endereco = Clientes::EnderecoEmail(
        tabela().emEdicao() ? textoCampo("EMAIL") : tabela().valor(QStringLiteral("EMAIL")).toString());
    // The address may be dereferenced only after confere has answered true, so this test must stay
    // ahead of the call that opens it.
    if (!Tela::confere(endereco, this))
        return;
    if (!AbreEndereco::abre(*endereco))
        Dialogs::error(QStringLiteral("Não foi possível abrir o programa de e-mail."), QString(), this);
}

void TFrmCadCliente::imprime()
{
    // Printing from the register gives the sheet of the client shown; the complete one is reached
    // through the context menu.
    FichaIndividualClick();
}

void TFrmCadCliente::FichaIndividualClick()
{
    // The sheet needs a current row for its code, so an unopened or empty table prints nothing.
    if (!tabela().aberta() || tabela().vazia())
        return;
    RelatorioPreview::mostra(fichaCliente(DM->IBDatabase1(), tabela().valor(definicao().chave).toInt()),
                             Relatorio::OpcoesPreview::paginaInteira(), this);
}

void TFrmCadCliente::FichaCompletaClick()
{
    // No code is passed, so this does not depend on the row shown and needs no test for one.
    RelatorioPreview::mostra(fichaCliente(DM->IBDatabase1(), std::nullopt), Relatorio::OpcoesPreview::paginaInteira(),
                             this);
}

// ---- the pages around the record ------------------------------------------------------

QVariant TFrmCadCliente::codigoAtual() const
{
    auto *self = const_cast<TFrmCadCliente *>(this);
    // An open table may still have no row, so both are tested before the key is read. The invalid
    // value returned counts as null, which is what the pages and atualizaBotoesHistorico test for.
    if (!self->tabela().aberta() || self->tabela().vazia())
        return QVariant();
    return self->tabela().valor(self->definicao().chave);
}

QLineEdit *TFrmCadCliente::campoOptometria(const QString &coluna, int pagina) const
{
    return TabSheet7->campo(coluna, pagina);
}

void TFrmCadCliente::focaPaginaMostrada()
{
    QWidget *pagina = PageControl1->currentWidget();
    if (!pagina || pagina == TabSheet1)
        return; // the base has focused the first field of the client's data
    // The innermost page in view (the prescription page has pages of its own).
    while (true) {
        // Each pass goes one level of tabs down. findChildren looks through the whole subtree, but
        // a tab widget on a hidden page is not visible, so the one taken lies in view. The loop
        // ends at a page that holds no further visible tabs.
        QTabWidget *dentro = nullptr;
        for (QTabWidget *t : pagina->findChildren<QTabWidget *>())
            if (t->isVisible()) {
                dentro = t;
                break;
            }
        if (!dentro || !dentro->currentWidget())
            break;
        pagina = dentro->currentWidget();
    }
    // Its first field in tab order that takes typing.
    for (QWidget *w = pagina->nextInFocusChain(); w && w != pagina; w = w->nextInFocusChain()) {
        // The focus chain is a ring through the whole window, so widgets outside the page are
        // skipped and meeting the page again ends the search. Tab bars and buttons accept the Tab
        // key but no typing, and read-only boxes are passed over next.
        if (!pagina->isAncestorOf(w) || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus)
            || qobject_cast<QTabBar *>(w) || qobject_cast<QAbstractButton *>(w))
            continue;
        if (auto *e = qobject_cast<QLineEdit *>(w); e && e->isReadOnly())
            continue;
        // With this reason the field behaves as if reached by the Tab key; a line edit without a
        // mask, for example, selects its text.
        w->setFocus(Qt::TabFocusReason);
        return;
    }
}

void TFrmCadCliente::voltaAosDados()
{
    PageControl1->setCurrentWidget(TabSheet1);
}

// The page shown follows the client shown: the lists are read again.
void TFrmCadCliente::atualizaPagina()
{
    // Only the page in view reads its data, which spares a query for each hidden list on every row
    // move. The others catch up when their tab is chosen, since that signal leads here too. The
    // prescription is not loaded during an edit, or changing tabs would lose what was typed.
    QWidget *atual = PageControl1->currentWidget();
    if (atual == TabSheet3)
        TabSheet3->abre();
    else if (atual == TabSheet11)
        TabSheet11->abre();
    if (atual == TabSheet7 && !tabela().emEdicao())
        TabSheet7->carrega();
    atualizaBotoesHistorico();
}

void TFrmCadCliente::atualizaBotoesHistorico()
{
    const bool cliente = !codigoAtual().isNull();
    BtnOutrosDados->setEnabled(cliente);
    // The finance screen is looked up by name at run time. Where it is not registered the button
    // stays disabled for every client and its hint says why.
    const bool filtro = RegistroTelas::registrada(QStringLiteral("TFrmFiltroConta"));
    BitBtnextrato->setEnabled(cliente && filtro);
    if (!filtro)
        BitBtnextrato->setToolTip(QStringLiteral("A consulta de contas não está disponível nesta instalação."));
    TabSheet3->atualizaDica();
    TabSheet11->atualizaBotoes(cliente);
    TabSheet7->habilitaImpressao(cliente);
}

bool TFrmCadCliente::registroGravado()
{
    // Guards functions that work on the stored row: during an edit or insert the user is told to
    // save first, and the caller has to stop on false.
    if (!tabela().emEdicao())
        return true;
    Dialogs::show(QStringLiteral("Grave primeiro, não pode usar esta função no modo de Edição ou Insersão!!"),
                  QString(), this);
    return false;
}

void TFrmCadCliente::AbreFechamento(const QModelIndex &indice)
{
    TabSheet3->AbreFechamento(indice);
}

// ---- further data and finance ------------------------------------------------------------

void TFrmCadCliente::BtnOutrosDadosClick()
{
    const QVariant codigo = codigoAtual();
    // The tests run from left to right, so without a client nothing is asked or shown, and the
    // message about saving first comes only to a user who has the permission.
    if (codigo.isNull() || !permitido(tagOf(BtnOutrosDados)) || !registroGravado())
        return;
    TFrmOutrosDados dlg(codigo.toInt(), this);
    // Only the current row is read again, so the table keeps its place; a cancelled dialog reads
    // nothing.
    if (dlg.exec() == QDialog::Accepted)
        tabela().modelo()->releLinha(tabela().linha(), codigo); // the row as stored now
}

void TFrmCadCliente::BitBtnextratoClick()
{
    const QVariant codigo = codigoAtual();
    if (codigo.isNull() || !permitido(tagOf(BitBtnextrato)))
        return;
    std::optional<HistoricoCliente::EspecieConta> especie;
    // There are two ways out here: a database failure leaves at this test, while an account kind
    // that does not exist passes it and ends quietly at the next one.
    if (!Tela::executa(this, [&] {
        especie = HistoricoCliente::EspecieContaCliente(DM->IBDatabase1());
    }))
        return;
    if (!especie)
        return; // no receivable kind 4: nothing to show
    TextosPrincipal &t = textosPrincipal();
    // These texts are shared by the program, so they are filled before the filter screen is opened
    // and it can find them already set.
    t.CodEspecieConta = QString::number(especie->codigo);
    t.CodTipoConta = QString::number(especie->tipoConta);
    t.SituacaoConta = QStringLiteral("Nao Paga");
    t.VinculacaoConta = especie->vinculacao;
    // Decides whether the filter gets this client. For a kind tied to "Cliente" with type 5 and
    // client 42 the call below passes 5 and 42; for a kind tied to anything else it passes 0 for
    // both.
    const bool doCliente = especie->vinculacao == QLatin1String("Cliente");
    const int cliente = codigo.toInt();
    RegistroTelas::abre(QStringLiteral("TFrmFiltroConta"), this, false, [&](QWidget *f) {
        // Called by name, so this form needs no header of that screen. The method there must be
        // invokable and take three integers; a changed name or signature shows only when the
        // program runs, not when it is built.
        QMetaObject::invokeMethod(f, "aplicaTitulosAbertos", Q_ARG(int, especie->codigo),
                                  Q_ARG(int, doCliente ? especie->tipoConta : 0), Q_ARG(int, doCliente ? cliente : 0));
    });
}

bool TFrmCadCliente::gravaFoto(const QVariant &dados)
{
    return m_foto->grava(dados);
}
