/*
 * Shows one finance title at a time and lets the user walk through the titles of one kind, create,
 * edit, cancel, search and settle them. m_titulo holds the record on display: mostra copies it
 * into the widgets, coleta copies the widgets back, and gravaTitulo writes it inside a
 * transaction. Two flags steer the form: m_entrada says that the fields accept typing and m_novo
 * that the title has not been stored yet. The kind and the party group come from the shared texts
 * of textosPrincipal, read on show by aplicaEspecie and rewritten after a search. Changes of title
 * go through vaiPara, which reads the row again, ends the entry state and then refills the
 * widgets, in that order, because ending the entry state can reload a list that mostra selects
 * from.
 */
#include "finance/titles/screens/TFrmContaGenerica.h"

#include "finance/titles/screens/CamposTitulo.h"
#include "finance/titles/screens/TFrmFiltroConta.h"
#include "registers/clients/screens/PesquisaCliente.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/Sql.h"
#include "core/TextosPrincipal.h"
#include "core/Transaction.h"
#include "core/VerificaCaixa.h"
#include "sale/Venda.h"
#include "ui/CampoNumerico.h"
#include "ui/FormHelpers.h"
#include "ui/program/RegistroTelas.h"
#include "ui/register/TamanhoCampos.h"
#include "ui/Tela.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Titulos;

namespace {

// Passed together with a button's tag to VerificaPermissaoBotao, so changing it changes which
// permissions guard the buttons of this screen.
constexpr int CodigoTela = 51;
// Keys looked up in RegistroTelas. FormShow disables the button of a screen whose key is not
// registered.
const QString TelaBaixa = QStringLiteral("TFrmBaixaConta");
const QString TelaRelatorio = QStringLiteral("TFrmRelContaPagarReceber");
const QColor AzulCeu(0xA6, 0xCA, 0xF0);

QComboBox *lookup(const QString &nome, QWidget *parent)
{
    return Form::lista(nome, 12, parent);
}

QLineEdit *somenteLeituraConta(QLineEdit *e)
{
    e->setReadOnly(true);
    return e;
}

// Sets the base colour in the three palette groups. With the active group alone, the colour would
// be lost as soon as the widget is disabled or its window loses focus, and aplicaVinculacao paints
// widgets that it also disables.
void pinta(QWidget *w, const QColor &cor)
{
    QPalette p = w->palette();
    for (auto grupo : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(grupo, QPalette::Base, cor);
    w->setPalette(p);
}

// Tells "no number" apart from zero: " 12 " gives 12, "0" gives 0, and "" or "12a" gives nullopt.
std::optional<int> inteiroOuNulo(const QString &texto)
{
    bool ok = false;
    const int n = texto.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// Carry an absent value to the look-up helpers as an invalid QVariant, so that a missing code is
// not mistaken for code 0 nor a missing date for a real one. codigoDe is the way back for codes.
QVariant variante(const std::optional<int> &v) { return v ? QVariant(*v) : QVariant(); }
QVariant variante(const QDate &d) { return d.isValid() ? QVariant(d) : QVariant(); }
std::optional<int> codigoDe(const QVariant &v) { return v.isNull() || !v.isValid() ? std::nullopt : std::optional<int>(v.toInt()); }

} // namespace

// Builds the widgets and their connections but reads no title; FormShow does that. The object
// names matter beyond styling: BtnGravarClick finds the control to focus by the name a failed
// check returns. m_pares has to be complete before FormShow runs, because carregaListas uses the
// result of par without testing it.
TFrmContaGenerica::TFrmContaGenerica(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmContaGenerica"));
    setTag(this, CodigoTela);
    setWindowTitle(QStringLiteral("VENDRAL - Lançamento Direto Financeiro"));

    auto *raiz = new QVBoxLayout(this);

    // Identification, never typed into.
    Panel4 = new QWidget(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    {
        Form::Campos c(Panel4, 3);
        EditControle = c.add(QStringLiteral("Controle :"), Form::edit(QStringLiteral("EditControle")));
        DBLookupEspecieConta = c.add(QStringLiteral("Espécie da Conta :"), lookup(QStringLiteral("DBLookupEspecieConta"), Panel4), 2);
        EditEmissao = c.add(QStringLiteral("Emissão :"), CamposTitulo::data(QStringLiteral("EditEmissao")));
        DBLookupTipoConta = c.add(QStringLiteral("Tipo de Conta :"), lookup(QStringLiteral("DBLookupTipoConta"), Panel4));
        DBLookupComboBox1 = c.add(QStringLiteral("Empresa :"), lookup(QStringLiteral("DBLookupComboBox1"), Panel4));
    }
    // Disabling the panel disables the widgets inside it, which is why conjuntoEntrada does not
    // list them and estado leaves them alone.
    Panel4->setEnabled(false);
    raiz->addWidget(Panel4);

    auto *meio = new QHBoxLayout;
    auto *esquerda = new QVBoxLayout;
    auto *gTipo = new QGroupBox(QStringLiteral("Tipo de Documento"), this);
    gTipo->setObjectName(QStringLiteral("GroupBoxTipoDocumento"));
    {
        Form::Campos c(gTipo, 1);
        DBComboTipoDoc = c.add(QStringLiteral("Tipo Doc :"), lookup(QStringLiteral("DBComboTipoDoc"), gTipo));
        // The blank entry sits at index 0, where mostra falls back when the title's document type
        // is not in the list.
        DBComboTipoDoc->addItem(QString());
        DBComboTipoDoc->addItems({"AT", "CO", "DP", "IM", "NC", "NF", "VE", "CF", "PV", "OE", "OR", "EF"});
        EditNumeroDoc = c.add(QStringLiteral("Número Doc :"), Form::edit(QStringLiteral("EditNumeroDoc")));
        Form::limitaPelaColuna(EditNumeroDoc, QStringLiteral("CONTA"), QStringLiteral("CONT_NUMERODOC"));
        Form::maiusculas(EditNumeroDoc);
        DBComboSituacao = c.add(QStringLiteral("Situação :"), lookup(QStringLiteral("DBComboSituacao"), gTipo));
        DBComboSituacao->addItems({"Nao Paga", "Paga", "Devolvido", "Cancelada"});
        DBComboSituacao->setEnabled(false);
    }
    esquerda->addWidget(gTipo);
    auto *gPag = new QGroupBox(QStringLiteral("Pagamento"), this);
    gPag->setObjectName(QStringLiteral("GroupBoxPagamento"));
    {
        Form::Campos c(gPag, 1);
        EditVencimento = c.add(QStringLiteral("Vencimento :"), CamposTitulo::data(QStringLiteral("EditVencimento")));
        EditQuitacao = c.add(QStringLiteral("Quitação :"), somenteLeituraConta(CamposTitulo::data(QStringLiteral("EditQuitacao"))));
        EditValor = c.add(QStringLiteral("Valor a Pagar :"), Form::edit(QStringLiteral("EditValor")));
        EditValor->setAlignment(Qt::AlignRight);
        EditValor->setMaximumWidth(140);
        // The filter is how leaving the amount reaches avisaCredito; without it the credit
        // warnings would wait until the title is saved.
        EditValor->installEventFilter(this);
        CampoNumerico::instala(EditValor, Numero::valor(QStringLiteral("Valor a Pagar")));
    }
    esquerda->addWidget(gPag);
    esquerda->addStretch();
    meio->addLayout(esquerda, 2);

    auto *gDados = new QGroupBox(QStringLiteral("Dados do Pagamento"), this);
    gDados->setObjectName(QStringLiteral("GroupBoxDadosPagamento"));
    {
        Form::Campos c(gDados, 2);
        DBLookupBanco = c.add(QStringLiteral("Banco/Portador :"), lookup(QStringLiteral("DBLookupBanco"), gDados));
        DBEditAgencia = c.add(QStringLiteral("Agência :"), Form::edit(QStringLiteral("DBEditAgencia")));
        Form::limitaPelaColuna(DBEditAgencia, QStringLiteral("CONTA"), QStringLiteral("CONT_AGENCIA"));
        EditNumBanco = c.add(QStringLiteral("Nº da Conta :"), Form::edit(QStringLiteral("EditNumBanco")));
        Form::limitaPelaColuna(EditNumBanco, QStringLiteral("CONTA"), QStringLiteral("CONT_CONTA_CORR"));
        EditNumCheque = c.add(QStringLiteral("Nº Cheque :"), Form::edit(QStringLiteral("EditNumCheque")));
        Form::limitaPelaColuna(EditNumCheque, QStringLiteral("CONTA"), QStringLiteral("CONT_NUMCHEQUE"));
        DBEditCodBarras = c.add(QStringLiteral("Código de Barras :"), Form::edit(QStringLiteral("DBEditCodBarras")), 2);
        Form::limitaPelaColuna(DBEditCodBarras, QStringLiteral("CONTA"), QStringLiteral("CONT_CODBARRAS"));
        DBLookupCobranca = c.add(QStringLiteral("Planos - Tipo de pagamento :"), lookup(QStringLiteral("DBLookupCobranca"), gDados), 2);
        DBLookupComboFilial = c.add(QStringLiteral("Nome da Filial :"), lookup(QStringLiteral("DBLookupComboFilial"), gDados), 2);
        CAMPO1 = c.add(QStringLiteral("Nosso Número :"), somenteLeituraConta(Form::edit(QStringLiteral("CAMPO1"))), 2);
    }
    meio->addWidget(gDados, 3);
    raiz->addLayout(meio);

    auto *gEsp = new QGroupBox(QStringLiteral("Especificação"), this);
    gEsp->setObjectName(QStringLiteral("GroupBoxEspecificacao"));
    {
        auto *g = new QGridLayout(gEsp);
        DBLookupEspecificacao = lookup(QStringLiteral("DBLookupEspecificacao"), gEsp);
        DBLookupEspecificacao->installEventFilter(this);
        EditHistorico = Form::edit(QStringLiteral("EditHistorico"), gEsp);
        Form::limitaPelaColuna(EditHistorico, QStringLiteral("CONTA"), QStringLiteral("CONT_DESCRICAO"));
        Form::maiusculas(EditHistorico);
        EditHistorico->installEventFilter(this);
        CAMPO2 = somenteLeituraConta(Form::edit(QStringLiteral("CAMPO2"), gEsp));
        CAMPO3 = somenteLeituraConta(Form::edit(QStringLiteral("CAMPO3"), gEsp));
        CAMPO2->setMaximumWidth(40);
        CAMPO3->setMaximumWidth(40);
        CAMPO4 = somenteLeituraConta(Form::edit(QStringLiteral("CAMPO4"), gEsp));
        g->addWidget(Form::rotulo(QStringLiteral("Especificação :"), gEsp), 0, 0);
        g->addWidget(DBLookupEspecificacao, 0, 1, 1, 3);
        g->addWidget(Form::rotulo(QStringLiteral("Histórico :"), gEsp), 1, 0);
        g->addWidget(EditHistorico, 1, 1, 1, 3);
        auto *ordem = new QHBoxLayout;
        ordem->addWidget(CAMPO2);
        ordem->addWidget(new QLabel(QStringLiteral("/"), gEsp));
        ordem->addWidget(CAMPO3);
        ordem->addStretch();
        g->addWidget(Form::rotulo(QStringLiteral("Ordem:"), gEsp), 2, 0);
        g->addLayout(ordem, 2, 1);
        g->addWidget(Form::rotulo(QStringLiteral("Linha Digitável para Boleto :"), gEsp), 2, 2);
        g->addWidget(CAMPO4, 2, 3);
        g->setColumnStretch(3, 1);

        // One container for the four arrows, so estado can switch them with a single call.
        DBNavigator1 = new QWidget(gEsp);
        DBNavigator1->setObjectName(QStringLiteral("DBNavigator1"));
        auto *nav = new QHBoxLayout(DBNavigator1);
        nav->setContentsMargins(0, 0, 0, 0);
        // Runs in parallel with setas: entry i here takes arrow i there, so a movement added or
        // reordered in one array needs the same change in the other.
        const std::pair<const char *, Movimento> movimentos[] = {{"Primeiro", Movimento::Primeiro},
                                                                 {"Anterior", Movimento::Anterior},
                                                                 {"Proximo", Movimento::Proximo},
                                                                 {"Ultimo", Movimento::Ultimo}};
        const char *setas[] = {"|<", "<", ">", ">|"};
        int i = 0;
        for (const auto &[nome, mov] : movimentos) {
            auto *b = Form::botao(QStringLiteral("Nav") + QLatin1String(nome), QLatin1String(setas[i++]), 0, DBNavigator1);
            b->setToolTip(QLatin1String(nome));
            b->setAutoDefault(false);
            b->setMaximumWidth(40);
            // A C++17 lambda cannot capture a structured binding, so the value is copied into a
            // plain variable first, and the button keeps its own copy after the loop ends.
            const Movimento m = mov;
            connect(b, &QPushButton::clicked, this, [this, m] { navega(m); });
            nav->addWidget(b);
        }
        nav->addStretch();
        g->addWidget(DBNavigator1, 3, 1, 1, 3);
    }
    raiz->addWidget(gEsp);

    GroupBoxVinculacao = new QGroupBox(QStringLiteral("Vinculação da Conta"), this);
    GroupBoxVinculacao->setObjectName(QStringLiteral("GroupBoxVinculacao"));
    {
        auto *g = new QGridLayout(GroupBoxVinculacao);
        // One row of the party group per entry. parte is the key shared by the object names
        // ("DBEditCliente", "DBLookupCliente"), by par, by Titulo::parte and by parteDaVinculacao,
        // so the spelling has to match in all of them.
        const struct {
            const char *parte, *rotulo, *sqlNome;
        } pares[] = {
            {"Fornecedor", "Fornecedor (F8) :", "SELECT FANTASIA FROM TBFORNECEDOR WHERE CONTROLE = ?"},
            {"Transportadora", "Transportadora :", "SELECT EMPRESA FROM TRANSPORTADORA WHERE CONTROLE = ?"},
            {"Funcionario", "Funcionário :", "SELECT NOME FROM FUNCIONARIOS WHERE CODIGO = ?"},
            {"Cliente", "Cliente  (F8) :", "SELECT NOME_CLI FROM CLIENTE WHERE COD_CLI = ?"},
            {"Venda", "Venda :", nullptr}, // the sale's client, from the sale's owner
        };
        int linha = 0;
        for (const auto &p : pares) {
            const QString parte = QLatin1String(p.parte);
            // The function that turns a code into the name to show. It starts as the sale version
            // and is replaced when the entry has its own SQL. The SQL text is captured by value
            // because the function is kept in m_pares and in a connection after the constructor
            // has returned.
            std::function<QVariant(int)> nome = [](int n) { return Venda::nomeDoCliente(DM->IBDatabase1(), n); };
            if (p.sqlNome)
                nome = [sql = QString::fromUtf8(p.sqlNome)](int n) { return Sql::valor(DM->IBDatabase1(), sql, {n}); };
            Par par{parte, Form::edit(QStringLiteral("DBEdit") + parte, GroupBoxVinculacao),
                    lookup(QStringLiteral("DBLookup") + parte, GroupBoxVinculacao), nome};
            par.edit->setMaximumWidth(90);
            par.edit->installEventFilter(this);
            par.lookup->installEventFilter(this);
            g->addWidget(new QLabel(QString::fromUtf8(p.rotulo), GroupBoxVinculacao), linha, 0);
            g->addWidget(par.edit, linha, 1);
            g->addWidget(par.lookup, linha, 2);
            QLineEdit *edit = par.edit;
            QComboBox *combo = par.lookup;
            // textEdited fires for typing and not for setText, so filling the edit from mostra or
            // from the combo below does not come back through this handler.
            connect(edit, &QLineEdit::textEdited, this,
                    [combo, nome](const QString &t) { CamposTitulo::escolhe(combo, t, nome); });
            // activated fires when the user picks an entry and not when code selects one, which
            // keeps the two handlers from calling each other. Picking the blank entry writes "0"
            // and not an empty text, so coleta then stores code 0, whereas clearing the edit by
            // hand makes it store no code.
            connect(combo, QOverload<int>::of(&QComboBox::activated), this, [edit, combo](int) {
                const QVariant c = CamposTitulo::codigo(combo);
                edit->setText(c.isNull() ? QStringLiteral("0") : c.toString());
            });
            // The list holds pointers to the widgets; the widgets themselves belong to their Qt
            // parent.
            m_pares.append(par);
            ++linha;
        }
        g->setColumnStretch(2, 1);
        SpeedButton2 = Form::botao(QStringLiteral("SpeedButton2"), QStringLiteral("< Anterior"), 0, GroupBoxVinculacao);
        SpeedButton1 = Form::botao(QStringLiteral("SpeedButton1"), QStringLiteral("Próximo >"), 0, GroupBoxVinculacao);
        SpeedButton2->setToolTip(QStringLiteral("Conta anterior"));
        SpeedButton1->setToolTip(QStringLiteral("Próxima conta"));
        g->addWidget(SpeedButton2, 0, 3);
        g->addWidget(SpeedButton1, 1, 3);
        connect(SpeedButton1, &QPushButton::clicked, this, [this] { navega(Movimento::Proximo); });
        connect(SpeedButton2, &QPushButton::clicked, this, [this] { navega(Movimento::Anterior); });
    }
    raiz->addWidget(GroupBoxVinculacao);

    BtnNovo = Form::botao(QStringLiteral("BtnNovo"), QStringLiteral("&Novo"), 2);
    BtnGravar = Form::botao(QStringLiteral("BtnGravar"), QStringLiteral("&Gravar"), 3);
    BtnEditar = Form::botao(QStringLiteral("BtnEditar"), QStringLiteral("E&ditar"), 4);
    BtnLocalizar = Form::botao(QStringLiteral("BtnLocalizar"), QStringLiteral("&Localizar"), 6);
    BtnExcluir = Form::botao(QStringLiteral("BtnExcluir"), QStringLiteral("&Cancelamento"), 7);
    BtnExcluir->setToolTip(QStringLiteral("Envia o Movimento para Situação Cancelada"));
    BtnImprimir = Form::botao(QStringLiteral("BtnImprimir"), QStringLiteral("&Imprimir"), 8);
    BtnBaixar = Form::botao(QStringLiteral("BtnBaixar"), QStringLiteral("&Baixar"));
    BitBtn7 = Form::botao(QStringLiteral("BitBtn7"), QStringLiteral("&Fechar"));
    raiz->addWidget(Form::painelBotoes(QStringLiteral("PanelBotoes"), false,
                                       {BtnNovo, BtnGravar, BtnEditar, BtnLocalizar, BtnExcluir, BtnImprimir, BtnBaixar,
                                        BitBtn7},
                                       this));
    // Runs after the last button has been created, since findChildren sees just those that exist.
    // An auto-default button in a QDialog is clicked by Enter, while keyPressEvent here uses Enter
    // to move to the next field; leaving one out would make Enter press it.
    for (QPushButton *b : findChildren<QPushButton *>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    connect(BtnNovo, &QPushButton::clicked, this, &TFrmContaGenerica::BtnNovoClick);
    connect(BtnGravar, &QPushButton::clicked, this, &TFrmContaGenerica::BtnGravarClick);
    connect(BtnEditar, &QPushButton::clicked, this, &TFrmContaGenerica::BtnEditarClick);
    connect(BtnLocalizar, &QPushButton::clicked, this, &TFrmContaGenerica::BtnLocalizarClick);
    connect(BtnExcluir, &QPushButton::clicked, this, &TFrmContaGenerica::BtnExcluirClick);
    connect(BtnImprimir, &QPushButton::clicked, this, &TFrmContaGenerica::BtnImprimirClick);
    connect(BtnBaixar, &QPushButton::clicked, this, &TFrmContaGenerica::BtnBaixarClick);
    connect(BitBtn7, &QPushButton::clicked, this, &QDialog::close);
    // Reacts to the user's choice alone. When mostra selects the plan of a loaded title, the
    // title's own specification must not be replaced by the plan's.
    connect(DBLookupCobranca, QOverload<int>::of(&QComboBox::activated), this, [this](int) { escolhePlano(); });

    resize(980, 700);
}

int TFrmContaGenerica::tituloAtual() const
{
    return m_titulo.codigo;
}

// Finds a party row by its key, or returns nullptr for an unknown one. The pointer refers to an
// element of m_pares and holds good as long as that list is not changed, which after the
// constructor it is not.
TFrmContaGenerica::Par *TFrmContaGenerica::par(const QString &parte)
{
    for (Par &p : m_pares)
        if (p.parte == parte)
            return &p;
    return nullptr;
}

// The fields that estado opens and closes together. The party edits are left out because they also
// depend on which party the kind of title uses, and aplicaVinculacao decides that. A new editable
// field has to be added here, and also to mostra and coleta.
QList<QWidget *> TFrmContaGenerica::conjuntoEntrada() const
{
    return {DBLookupBanco,  DBLookupComboFilial, DBEditAgencia,  EditNumBanco,   EditNumCheque,
            DBEditCodBarras, EditVencimento,     CAMPO1,         CAMPO2,         CAMPO3,
            CAMPO4,         EditQuitacao,        EditValor,      DBComboTipoDoc, EditNumeroDoc,
            EditHistorico,  DBLookupCobranca,    DBLookupEspecificacao};
}

void TFrmContaGenerica::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for instance when the window is restored
    // after being minimised. Running FormShow then would go back to title 0 and drop what was
    // being typed.
    if (!event->spontaneous())
        FormShow();
}

void TFrmContaGenerica::FormShow()
{
    // The order counts: the kind has to be known before the party group is applied, and the lists
    // have to be filled before vaiPara selects entries in them. Code 0 is the neutral title on
    // which the screen opens.
    Tela::executa(this, [&] {
        aplicaEspecie();
        carregaListas();
        aplicaVinculacao();
        m_novo = false;
        vaiPara(0);
    });
    // The settlement and the finance reports are other screens: their
    // buttons wait for them.
    const bool baixa = RegistroTelas::registrada(TelaBaixa);
    BtnBaixar->setEnabled(baixa);
    BtnBaixar->setToolTip(baixa ? QString() : QStringLiteral("A baixa de contas ainda não está disponível."));
    const bool relatorio = RegistroTelas::registrada(TelaRelatorio);
    BtnImprimir->setEnabled(relatorio);
    BtnImprimir->setToolTip(relatorio ? QString() : QStringLiteral("Os relatórios financeiros ainda não estão disponíveis."));
    BtnNovo->setFocus();
}

void TFrmContaGenerica::aplicaEspecie()
{
    const TextosPrincipal &t = textosPrincipal();
    // toInt gives 0 when the shared text is empty or not a number, so m_especie is then 0.
    m_especie = t.CodEspecieConta.trimmed().toInt();
    m_vinculacao = vinculacaoDoTexto(t.VinculacaoConta);
}

void TFrmContaGenerica::carregaListas()
{
    using ListaConsulta::liga;
    const ListaConsulta::Opcoes o{.vazio = true};
    // Carriers and staff are few: listed whole. Suppliers, clients and
    // sales are many: the look-up holds the chosen one, F8 or the code
    // edit chooses another.
    ListaConsulta::atualiza({
        liga(DBLookupEspecieConta, Listas::especiesConta(), o),
        liga(DBLookupTipoConta, Listas::tiposConta(), o),
        liga(DBLookupComboBox1, Listas::empresas(), o),
        liga(DBLookupComboFilial, Listas::empresas(), o),
        liga(DBLookupBanco, Listas::bancos(), o),
        liga(DBLookupCobranca, Listas::tiposVenda(Listas::Ordem::Nome), o),
        liga(par(QStringLiteral("Transportadora"))->lookup, Listas::transportadoras(), o),
        liga(par(QStringLiteral("Funcionario"))->lookup, Listas::funcionarios(), o),
        liga(par(QStringLiteral("Fornecedor"))->lookup, Listas::fornecedores(Listas::NomeFornecedor::Fantasia), o),
    });
    // Suppliers are loaded whole above; just these two start with a single blank entry that
    // carries a null code. The name of the chosen client or sale comes from the pair's nome
    // function, handed to CamposTitulo::escolhe.
    for (const char *p : {"Cliente", "Venda"}) {
        QComboBox *c = par(QLatin1String(p))->lookup;
        c->clear();
        c->addItem(QString(), QVariant());
    }
}

void TFrmContaGenerica::carregaEspecificacoes()
{
    // Without a type of its own, the list is loaded with type 0 the first time, when it is still
    // empty, and is kept from then on. With a type, the list is loaded again on each call, so a
    // selection has to be made after this method and not before it.
    const std::optional<int> tipo = tipoDasEspecificacoes(m_vinculacao);
    if (!tipo && DBLookupEspecificacao->count() > 0)
        return; // a sale's title keeps the list it has
    ListaConsulta::liga(DBLookupEspecificacao, Listas::especificacoes(tipo.value_or(0)), {.vazio = true});
    ListaConsulta::atualiza({DBLookupEspecificacao});
}

// Opens the one party row that matches the kind of title, and that one just during entry. With the
// kind tied to clients, the client row is white and the other four are blue and disabled; outside
// entry the client row stays white but is disabled too. estado calls this, so m_entrada must
// already hold its new value.
void TFrmContaGenerica::aplicaVinculacao()
{
    const QString propria = parteDaVinculacao(m_vinculacao);
    for (const Par &p : std::as_const(m_pares)) {
        const bool escolhida = p.parte == propria;
        for (QWidget *w : {static_cast<QWidget *>(p.edit), static_cast<QWidget *>(p.lookup)}) {
            pinta(w, escolhida ? QColor(Qt::white) : AzulCeu);
            w->setEnabled(escolhida && m_entrada);
        }
    }
    carregaEspecificacoes();
}

void TFrmContaGenerica::vaiPara(int codigo)
{
    // A code that is not found leaves the screen as it is, except for 0, which falls back to a
    // default-built Titulo so that the form can open on an empty table.
    std::optional<Titulo> t = leTitulo(DM->IBDatabase1(), codigo);
    if (!t && codigo == 0)
        t = Titulo(); // a database without the placeholder title
    if (!t)
        return;
    m_titulo = *t;
    m_novo = false;
    // estado comes before mostra because it reaches carregaEspecificacoes, which may refill the
    // specification list; selecting first could lose the choice.
    estado(false);
    mostra();
}

void TFrmContaGenerica::navega(Movimento movimento)
{
    // Moving on would overwrite m_titulo and the typed fields. The arrows are disabled during
    // entry as well, and this check holds for any other caller.
    if (m_entrada)
        return;
    Tela::executa(this, [&] {
        // No code comes back when there is nowhere to go, and then the current title stays on
        // screen.
        if (const std::optional<int> c = Titulos::navega(DM->IBDatabase1(), m_especie, tituloAtual(), movimento))
            vaiPara(*c);
    });
}

void TFrmContaGenerica::mostra()
{
    const Titulo &t = m_titulo;
    EditControle->setText(QString::number(t.codigo));
    CamposTitulo::escolhe(DBLookupEspecieConta, variante(t.especie));
    CamposTitulo::mostraData(EditEmissao, variante(t.emissao));
    CamposTitulo::escolhe(DBLookupTipoConta, variante(t.tipoConta));
    CamposTitulo::escolhe(DBLookupComboBox1, variante(t.empresa));
    // findText gives -1 for a type that is not in the list, and max turns it into 0, the blank
    // entry. The situation below has no blank entry, so there -1 is passed on and leaves the combo
    // without a selection.
    DBComboTipoDoc->setCurrentIndex(std::max(0, DBComboTipoDoc->findText(t.tipoDoc)));
    EditNumeroDoc->setText(t.numeroDoc);
    const int s = DBComboSituacao->findText(t.situacao);
    DBComboSituacao->setCurrentIndex(s);
    CamposTitulo::mostraData(EditVencimento, variante(t.vencimento));
    CamposTitulo::mostraData(EditQuitacao, variante(t.pagamento));
    EditValor->setText(t.valor ? t.valor->texto() : QString());
    // Records the loaded amount as already dealt with, so that merely passing through the field
    // does not bring up credit warnings.
    m_valorAvisado = EditValor->text();
    CamposTitulo::escolhe(DBLookupBanco, variante(t.banco));
    DBEditAgencia->setText(t.agencia);
    EditNumBanco->setText(t.contaCorrente);
    EditNumCheque->setText(t.numCheque);
    DBEditCodBarras->setText(t.codBarras);
    CamposTitulo::escolhe(DBLookupCobranca, variante(t.cobranca));
    // The company is shown twice, in the locked header and here; this is the one coleta reads
    // back.
    CamposTitulo::escolhe(DBLookupComboFilial, variante(t.empresa));
    CAMPO1->setText(t.nossoNumero);
    CamposTitulo::escolhe(DBLookupEspecificacao, variante(t.especificacao),
                          QStringLiteral("SELECT ESC_DESCRICAO FROM ESPECIFICACAO_CONTA WHERE ESC_CODIGO = ?"));
    EditHistorico->setText(t.descricao);
    CAMPO2->setText(t.tipo);
    CAMPO3->setText(t.despesas ? QString::number(*t.despesas) : QString());
    CAMPO4->setText(t.linhaDigitavel);
    for (Par &p : m_pares) {
        // An absent code shows as an empty edit and a stored 0 shows as "0", so saving without
        // touching the field keeps the two apart.
        const std::optional<int> c = t.parte(p.parte);
        p.edit->setText(c ? QString::number(*c) : QString());
        CamposTitulo::escolhe(p.lookup, variante(c), p.nome);
    }
    // The party group waits for a real title.
    GroupBoxVinculacao->setEnabled(tituloAtual() != 0 || m_novo);
}

void TFrmContaGenerica::estado(bool entrada)
{
    m_entrada = entrada;
    for (QWidget *w : conjuntoEntrada())
        w->setEnabled(entrada);
    // These fields are opened with the others so that their text can be selected and copied, but
    // the user may not change them.
    for (QLineEdit *e : {CAMPO1, CAMPO2, CAMPO3, CAMPO4, EditQuitacao})
        e->setReadOnly(true);
    DBComboSituacao->setEnabled(false);
    DBNavigator1->setEnabled(!entrada);
    SpeedButton1->setEnabled(!entrada);
    SpeedButton2->setEnabled(!entrada);
    aplicaVinculacao();
}

// Copies the widgets into m_titulo and returns false at the first one that cannot be read, after
// telling the user and putting the focus there. It checks the form of the input alone; the
// business rules are in verificaTitulo, which BtnGravarClick calls next.
bool TFrmContaGenerica::coleta()
{
    Titulo &t = m_titulo;
    bool ok = true;
    const QVariant venc = CamposTitulo::leData(EditVencimento, &ok);
    if (!ok) {
        Dialogs::show(QStringLiteral("Data de vencimento inválida: \"%1\".").arg(EditVencimento->text()), QString(), this);
        EditVencimento->setFocus();
        return false;
    }
    std::optional<Dinheiro> valor;
    // An empty amount is accepted and stays absent, whereas a text that is not a number is
    // refused. Both leave valor without a value, so the message has to stay inside this block.
    if (!EditValor->text().trimmed().isEmpty()) {
        const std::optional<double> v = CamposTitulo::leValor(EditValor->text());
        if (v)
            valor = Dinheiro::deReais(*v, Dinheiro::Arredonda::MeioParaLonge);
        if (!valor) {
            Dialogs::show(QStringLiteral("Valor inválido: \"%1\".").arg(EditValor->text()), QString(), this);
            EditValor->setFocus();
            return false;
        }
    }
    // Goes through the five rows and not just the enabled one, so codes of the other parties
    // already on the title are kept.
    for (const Par &p : std::as_const(m_pares)) {
        const QString texto = p.edit->text().trimmed();
        if (texto.isEmpty()) {
            t.parte(p.parte).reset();
            continue;
        }
        bool numero = false;
        // toInt also fails on a number too large for an int, so "99999999999" is refused just like
        // "12a".
        const int n = texto.toInt(&numero);
        if (!numero) {
            Dialogs::show(QStringLiteral("Código inválido: \"%1\".").arg(texto), QString(), this);
            p.edit->setFocus();
            return false;
        }
        t.parte(p.parte) = n;
    }
    // An empty text is stored as NULL.
    auto textoOuNulo = [](const QString &s) { return s.isEmpty() ? QString() : s; };
    // From here on nothing can fail, so a refusal above leaves the date, the amount and the texts
    // of m_titulo as they were.
    t.vencimento = venc.toDate();
    t.valor = valor;
    // A QString can be empty without being null, and a database binding treats the two
    // differently; the helper turns the first into the second.
    t.tipoDoc = textoOuNulo(DBComboTipoDoc->currentText());
    t.numeroDoc = textoOuNulo(EditNumeroDoc->text());
    // No bank chosen is stored as 0, as is no specification below, while a missing plan stays
    // absent.
    t.banco = codigoDe(CamposTitulo::codigo(DBLookupBanco)).value_or(0);
    t.agencia = textoOuNulo(DBEditAgencia->text());
    t.contaCorrente = textoOuNulo(EditNumBanco->text());
    t.numCheque = textoOuNulo(EditNumCheque->text());
    t.codBarras = textoOuNulo(DBEditCodBarras->text());
    t.cobranca = codigoDe(CamposTitulo::codigo(DBLookupCobranca));
    // With the blank branch chosen, the title keeps the company it already had.
    if (const std::optional<int> filial = codigoDe(CamposTitulo::codigo(DBLookupComboFilial)))
        t.empresa = filial;
    t.especificacao = codigoDe(CamposTitulo::codigo(DBLookupEspecificacao)).value_or(0);
    t.descricao = textoOuNulo(EditHistorico->text());
    return true;
}

// ---------------------------------------------------------------- actions

void TFrmContaGenerica::BtnNovoClick()
{
    if (!VerificaPermissaoBotao(CodigoTela, tagOf(BtnNovo)))
        return;
    // If novoTitulo fails, the assignment does not happen: the previous title stays in m_titulo
    // and the form does not enter the entry state.
    if (!Tela::executa(this, [&] {
        m_titulo = novoTitulo(m_vinculacao);
    }))
        return;
    // Set before mostra, which opens the party group for a new title even when its code is 0. The
    // focus below comes last, because a disabled edit cannot receive it.
    m_novo = true;
    estado(true);
    mostra();
    if (Par *p = par(parteDaVinculacao(m_vinculacao)); p && m_vinculacao != Vinculacao::Venda)
        p->edit->setFocus();
}

void TFrmContaGenerica::BtnGravarClick()
{
    if (!VerificaPermissaoBotao(CodigoTela, tagOf(BtnGravar)))
        return;
    // Pressing F12 saves without moving the focus, so it is moved here to trigger the FocusOut
    // handling of the amount. The entry check comes after this and covers F12 pressed while
    // nothing is being edited.
    BtnNovo->setFocus(); // the edit being typed in is left (and its checks run)
    if (!m_entrada)
        return;
    // Does nothing when the focus change above already handled this amount. The warnings inform
    // and do not block: the save goes on after they are closed.
    avisaCredito(); // once per amount typed, also when the amount kept the focus
    if (!coleta())
        return;
    try {
        // The failed check names the control at fault, and the focus goes to it. The form stays in
        // the entry state with the typed values, so the user can correct them and save again.
        if (const std::optional<Falha> f = verificaTitulo(DM->IBDatabase1(), m_titulo, m_vinculacao)) {
            Dialogs::show(f->mensagem, QString(), this);
            if (QWidget *w = findChild<QWidget *>(f->controle))
                w->setFocus();
            return;
        }
        Transaction tx(DM->IBDatabase1());
        const Resultado<int> codigo = gravaTitulo(tx, m_titulo, m_novo);
        // Leaving here skips the commit, so nothing written by gravaTitulo is confirmed, and the
        // entry state stays open.
        if (!Tela::confere(codigo, this))
            return;
        tx.commit();
        // Runs after the commit and reads the stored row again, which shows the final code of a
        // new title and ends the entry state.
        vaiPara(*codigo);
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    Dialogs::show(QStringLiteral("Registro Atualizado com Sucesso!"), QString(), this);
}

void TFrmContaGenerica::BtnEditarClick()
{
    // Title 0 is a placeholder and not a record to edit. An edit already under way is left alone,
    // since mostra would overwrite the typed values.
    if (tituloAtual() == 0 || m_entrada)
        return;
    if (!VerificaPermissaoBotao(CodigoTela, tagOf(BtnEditar)))
        return;
    m_novo = false;
    estado(true);
    mostra();
}

void TFrmContaGenerica::BtnExcluirClick()
{
    // Kept in a local because the code is used again after the cancellation to reload the same
    // title.
    const int codigo = tituloAtual();
    if (codigo == 0 || m_novo)
        return;
    if (!VerificaPermissaoBotao(CodigoTela, tagOf(BtnExcluir)))
        return;
    // Compares the situation last read from the database; coleta does not touch that field, so
    // typing cannot change the outcome.
    if (m_titulo.situacao == QLatin1String("Paga")) {
        Dialogs::show(mensagemCanceladaPaga(), QString(), this);
        return;
    }
    if (!Dialogs::ask(QStringLiteral("Deseja enviar para Cancelamento ?"), QStringLiteral("Cancelamento de Registros"),
                      true, this))
        return;
    Tela::executa(this, [&] {
        Transaction tx(DM->IBDatabase1());
        const Resultado<> r = cancelaTitulo(tx, codigo);
        // The commit depends on the result, so a refused cancellation is not confirmed.
        if (Tela::confere(r, this))
            tx.commit();
    });
    // Reads the title again whether or not it was cancelled. It also ends an edit in progress, and
    // the values typed in it are dropped.
    vaiPara(codigo);
}

void TFrmContaGenerica::BtnLocalizarClick()
{
    if (!VerificaPermissaoBotao(CodigoTela, tagOf(BtnLocalizar)))
        return;
    FiltroTitulos preset;
    preset.especieConta = m_especie;
    const std::optional<int> escolhido = TFrmFiltroConta::escolhe(this, preset);
    Tela::executa(this, [&] {
        // The screen shows its own kind: a title of another kind is not found.
        const int codigo = escolhido && tituloDaEspecie(DM->IBDatabase1(), m_especie, *escolhido) ? *escolhido
                                                                                                  : tituloAtual();
        // A new title has no stored row to return to, so closing the search without a choice goes
        // to title 0.
        if (m_novo)
            vaiPara(escolhido ? codigo : 0);
        else
            vaiPara(codigo);
        // The kind texts and the caption follow the title shown.
        if (const std::optional<int> kind = m_titulo.especie) {
            // The shared texts are written first because aplicaEspecie reads the kind and the
            // party group back from them; calling it earlier would apply the old ones.
            // aplicaVinculacao then recolours the party rows for the new group.
            if (const std::optional<Especie> e = leEspecie(DM->IBDatabase1(), *kind)) {
                TextosPrincipal &t = textosPrincipal();
                t.CodEspecieConta = QString::number(e->codigo);
                t.CodTipoConta = QString::number(e->tipoConta);
                t.SituacaoConta = QStringLiteral("Nao Paga");
                t.VinculacaoConta = e->vinculacao;
                aplicaEspecie();
                aplicaVinculacao();
                setWindowTitle(e->descricao);
            }
        }
    });
}

void TFrmContaGenerica::BtnImprimirClick()
{
    RegistroTelas::abre(TelaRelatorio, this, true);
}

void TFrmContaGenerica::BtnBaixarClick()
{
    const int codigo = tituloAtual();
    // A new title has no row to settle yet. The registration is tested here as well as in
    // FormShow, so the method does not rely on the button being disabled.
    if (codigo == 0 || m_novo || !RegistroTelas::registrada(TelaBaixa))
        return;
    if (!VerificaCaixa(ChecagemCaixa::Quitacao))
        return;
    RegistroTelas::abre(
        TelaBaixa, this, true,
        [codigo](QWidget *f) {
            // The settlement screen is reached through the object names of its widgets and not
            // through its class, so this file does not depend on it. If a name is not found, that
            // step is skipped.
            if (auto *e = f->findChild<QLineEdit *>(QStringLiteral("EditConta")))
                e->setText(QString::number(codigo));
            if (auto *p = f->findChild<QWidget *>(QStringLiteral("Panel1")))
                p->hide();
        });
    Tela::executa(this, [&] {
        vaiPara(codigo); // what the settlement wrote
    });
}

// ---------------------------------------------------------------- field events

void TFrmContaGenerica::avisaCredito()
{
    // Compares with the last amount handled, not with the stored one. If a title loads with
    // 100,00, leaving the field is silent; after typing 150,00 the warnings are worked out once,
    // and leaving again with 150,00 is silent.
    if (!m_entrada || EditValor->text() == m_valorAvisado)
        return;
    // Stored before any dialog opens, because a dialog can move the focus and bring control back
    // here; the repeated call then stops at the test above.
    m_valorAvisado = EditValor->text();
    const std::optional<double> v = CamposTitulo::leValor(EditValor->text());
    // An unreadable amount passes without a message here; coleta reports it when the title is
    // saved.
    if (!v)
        return;
    // Works on a copy, since m_titulo should change through coleta alone. The client is taken from
    // the edit because m_titulo may still hold the one from before the typing.
    Titulo t = m_titulo;
    t.valor = Dinheiro::deReais(*v, Dinheiro::Arredonda::MeioParaLonge);
    t.cliente = inteiroOuNulo(par(QStringLiteral("Cliente"))->edit->text());
    Tela::executa(this, [&] {
        const QStringList avisos = avisosCredito(t);
        for (const QString &a : avisos)
            Dialogs::show(a, QString(), this);
        // Returning to the field does not trap the user: the amount is already recorded, so
        // leaving it unchanged brings no second warning.
        if (!avisos.isEmpty())
            EditValor->setFocus();
    });
}

// Proposes the specification tied to the chosen plan. A plan with none, stored as NULL or 0,
// leaves the current choice alone, and the user can still pick another afterwards.
void TFrmContaGenerica::escolhePlano()
{
    const QVariant plano = CamposTitulo::codigo(DBLookupCobranca);
    if (plano.isNull())
        return;
    Tela::executa(this, [&] {
        const QVariant esp = Sql::valor(DM->IBDatabase1(),
                                        QStringLiteral("SELECT COD_ESPECIFICACAO FROM TIPOVENDA WHERE NUMERO = ?"), {plano});
        if (!esp.isNull() && esp.toInt() != 0)
            CamposTitulo::escolhe(DBLookupEspecificacao, esp,
                                  QStringLiteral("SELECT ESC_DESCRICAO FROM ESPECIFICACAO_CONTA WHERE ESC_CODIGO = ?"));
    });
}

void TFrmContaGenerica::pesquisaParte(const QString &parte)
{
    // isEnabled takes the parents into account too, so the search is open just for the party the
    // kind of title uses, during entry.
    Par *p = par(parte);
    if (!m_entrada || !p || !p->edit->isEnabled())
        return;
    // Any key other than "Cliente" leads to the supplier search, so callers must pass just these
    // two parts; eventFilter checks that.
    const std::optional<int> c = parte == QLatin1String("Cliente") ? Clientes::pesquisaClienteTitulo(this)
                                                                   : CamposTitulo::pesquisaFornecedor(this, false);
    if (!c)
        return;
    // setText does not emit textEdited, so the look-up has to be set by hand on the next line.
    p->edit->setText(QString::number(*c));
    CamposTitulo::escolhe(p->lookup, *c, p->nome);
}

// Handles keys and focus changes of the fields on which the constructor installed the filter.
// Returning true consumes a key; focus events go on to the base class, because the widget still
// needs them to update its cursor and its look.
bool TFrmContaGenerica::eventFilter(QObject *obj, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_F8) {
            for (const Par &p : std::as_const(m_pares))
                if ((obj == p.edit || obj == p.lookup) &&
                    (p.parte == QLatin1String("Cliente") || p.parte == QLatin1String("Fornecedor"))) {
                    pesquisaParte(p.parte);
                    // The key is consumed even when pesquisaParte declines, so F8 on these rows
                    // has no other effect.
                    return true;
                }
        }
        if (key == Qt::Key_F1 && obj == DBLookupEspecificacao) {
            // This search uses the permission of the Localizar button. Without entry or
            // permission, the key is consumed and nothing happens.
            if (m_entrada && VerificaPermissaoBotao(CodigoTela, tagOf(BtnLocalizar)))
                if (const std::optional<int> c = CamposTitulo::pesquisaEspecificacao(this))
                    CamposTitulo::escolhe(DBLookupEspecificacao, *c,
                                          QStringLiteral("SELECT ESC_DESCRICAO FROM ESPECIFICACAO_CONTA WHERE ESC_CODIGO = ?"));
            return true;
        }
        if (key == Qt::Key_F1 && obj == EditHistorico && m_entrada) {
            // Replaces whatever is in the history with the name of the kind of title, cut to 70
            // characters. The FocusIn case below differs: it uses the specification, and just when
            // the field is empty, so typed text is kept.
            EditHistorico->setText(DBLookupEspecieConta->currentText().left(70));
            return true;
        }
    } else if (event->type() == QEvent::FocusOut && obj == EditValor) {
        avisaCredito();
    } else if (event->type() == QEvent::FocusIn && obj == EditHistorico) {
        if (m_entrada && EditHistorico->text().isEmpty())
            EditHistorico->setText(DBLookupEspecificacao->currentText().left(70));
    }
    return QDialog::eventFilter(obj, event);
}

// The shortcuts call the click handlers directly, so a disabled button does not stop them; the
// conditions have to be tested inside the handlers.
void TFrmContaGenerica::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F9:
        BtnNovoClick();
        return;
    case Qt::Key_F10:
        BtnEditarClick();
        return;
    case Qt::Key_F12:
        BtnGravarClick();
        return;
    case Qt::Key_F3:
        BtnLocalizarClick();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter moves to the next field, which depends on the constructor having turned off the
        // default buttons.
        focusNextChild();
        return;
    default:
        // Leaves the remaining keys to QDialog, which closes the form on Escape.
        QDialog::keyPressEvent(event);
    }
}
