/*
 * Lets the user search titles by many optional conditions and gives back the key of the one
 * confirmed. Each condition is a check box paired with a field. The constructor sets the defaults,
 * aplica lays the caller's preset over them, and showing the dialog runs the first search, so a
 * preset must be applied before exec. BitBtn1Click turns the form into a condition through filtro
 * and fills m_lista, which the grid shows through a formatting proxy. BitBtn2Click stores the
 * chosen row's key in m_selecionada and accepts.
 */
#include "finance/titles/screens/TFrmFiltroConta.h"

#include "finance/titles/screens/CamposTitulo.h"
#include "registers/clients/screens/PesquisaCliente.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Transaction.h"
#include "ui/FormHelpers.h"
#include "ui/search/ListaPesquisa.h"
#include "ui/Tela.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// Headings by column position. The column numbers in ModeloGrade and the widths in BitBtn1Click
// count on this same order, as does the query behind the grid, so a change to one has to be made
// in all of them.
const QStringList Titulos12{"Controle",   "Fornecedor", "Cliente", "Espécie Conta", "Principal", "Vencimento",
                            "Situacao",   "Documento",  "Dta Pag", "Vl Pago",       "Historico", "Nosso Numero"};

// The grid's texts: dates dd/mm/yyyy, amounts with two decimals.
class ModeloGrade : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // Only the display text and the alignment are changed here. The source model keeps the raw
    // values, so code that reads m_lista directly gets real dates and numbers.
    QVariant data(const QModelIndex &index, int role) const override
    {
        const QVariant v = QIdentityProxyModel::data(index, role);
        if (role == Qt::DisplayRole) {
            const int c = index.column();
            // Columns 5 and 8 are the due and payment dates. A null date, as on a title not yet
            // paid, shows as an empty cell, and 5 March 2024 shows as 05/03/2024.
            if (c == 5 || c == 8)
                return v.isNull() ? QString() : v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
            // Columns 4 and 9 are the principal and the amount paid.
            if (c == 4 || c == 9)
                return CamposTitulo::moeda(v);
        }
        // The key and the two amounts are aligned to the right so that their digits line up.
        if (role == Qt::TextAlignmentRole && (index.column() == 4 || index.column() == 9 || index.column() == 0))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return v;
    }
    QVariant headerData(int section, Qt::Orientation o, int role) const override
    {
        // A section outside the twelve headings falls through to the source model's own header
        // instead of reading past the end of the list.
        if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < Titulos12.size())
            return Titulos12.at(section);
        return QIdentityProxyModel::headerData(section, o, role);
    }
};

QComboBox *lookupFiltro(const QString &nome)
{
    return Form::lista(nome, 14);
}

// Each query finds the name for one code, bound to its single placeholder. The client list starts
// with just a blank entry, so a client picked by F8 or set by a preset needs its name fetched this
// way.
const QString NomeClienteFiltro = QStringLiteral("SELECT NOME_CLI FROM CLIENTE WHERE COD_CLI = ?");
const QString NomeFornecedor = QStringLiteral("SELECT FANTASIA FROM TBFORNECEDOR WHERE CONTROLE = ?");

} // namespace

QCheckBox *TFrmFiltroConta::caixa(const QString &nome, const QString &texto)
{
    auto *c = new QCheckBox(texto, this);
    c->setObjectName(nome);
    return c;
}

// Builds the form in three stages: the filter pairs, the grid with its model, then the default
// values and the look-up lists. The defaults have to be in place when the constructor ends,
// because aplica changes only what the preset contains.
TFrmFiltroConta::TFrmFiltroConta(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmFiltroConta"));
    setWindowTitle(QStringLiteral("VENDRAL - Consulta Conta"));
    // With CustomizeWindowHint only the hints named here are shown, so the title bar has no close
    // button and the dialog is left through its own buttons or the Esc key.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *raiz = new QVBoxLayout(this);
    auto *painel = new QWidget(this);
    painel->setObjectName(QStringLiteral("PanelFiltro"));
    auto *g = new QGridLayout(painel);
    g->setContentsMargins(0, 0, 0, 0);
    g->setVerticalSpacing(3);
    int linha = 0, coluna = 0;
    // Places a check box and its field side by side, three pairs to a row. The second pair lands
    // in row 0, columns 2 and 3, and the fourth in row 1, columns 0 and 1. The position follows
    // the order of the calls, so inserting one moves every pair after it.
    auto add = [&](QCheckBox *ch, QWidget *valor) {
        g->addWidget(ch, linha, coluna * 2);
        g->addWidget(valor, linha, coluna * 2 + 1);
        if (++coluna == 3) {
            coluna = 0;
            ++linha;
        }
    };

    ChTipoConta = caixa(QStringLiteral("ChTipoConta"), QStringLiteral("Tipo de Conta :"));
    // The member is assigned inside the call, so each field is created, stored and placed in one
    // step; the pairs below do the same.
    add(ChTipoConta, DBLookupTipoConta = lookupFiltro(QStringLiteral("DBLookupTipoConta")));
    ChEspecieConta = caixa(QStringLiteral("ChEspecieConta"), QStringLiteral("Especie da Conta :"));
    add(ChEspecieConta, DBLookupEspecieConta = lookupFiltro(QStringLiteral("DBLookupEspecieConta")));
    ChCodigoConta = caixa(QStringLiteral("ChCodigoConta"), QStringLiteral("Por Controle :"));
    add(ChCodigoConta, EditCodigoConta = Form::edit(QStringLiteral("EditCodigoConta")));
    ChFornecedor = caixa(QStringLiteral("ChFornecedor"), QStringLiteral("Fornecedor F8) :"));
    add(ChFornecedor, DBLookupFornecedor = lookupFiltro(QStringLiteral("DBLookupFornecedor")));
    ChTransportadora = caixa(QStringLiteral("ChTransportadora"), QStringLiteral("Transportadora :"));
    add(ChTransportadora, DBLookupTransportadora = lookupFiltro(QStringLiteral("DBLookupTransportadora")));
    ChFuncionario = caixa(QStringLiteral("ChFuncionario"), QStringLiteral("Funcionário :"));
    add(ChFuncionario, DBLookupFuncionario = lookupFiltro(QStringLiteral("DBLookupFuncionario")));
    ChCliente = caixa(QStringLiteral("ChCliente"), QStringLiteral("Cliente (F8):"));
    add(ChCliente, DBLookupCliente = lookupFiltro(QStringLiteral("DBLookupCliente")));
    ChBanco = caixa(QStringLiteral("ChBanco"), QStringLiteral("Banco :"));
    add(ChBanco, DBLookupBanco = lookupFiltro(QStringLiteral("DBLookupBanco")));
    ChAgencia = caixa(QStringLiteral("ChAgencia"), QStringLiteral("Agência :"));
    add(ChAgencia, EditAgencia = Form::edit(QStringLiteral("EditAgencia")));
    ChNConta = caixa(QStringLiteral("ChNConta"), QStringLiteral("Nº da Conta :"));
    add(ChNConta, EditNConta = Form::edit(QStringLiteral("EditNConta")));
    ChNCheque = caixa(QStringLiteral("ChNCheque"), QStringLiteral("Núm. Cheque :"));
    add(ChNCheque, EditNCheque = Form::edit(QStringLiteral("EditNCheque")));
    ChCodigoBarras = caixa(QStringLiteral("ChCodigoBarras"), QStringLiteral("Código de Barras :"));
    add(ChCodigoBarras, EditCodigoBarras = Form::edit(QStringLiteral("EditCodigoBarras")));
    EditCodigoBarras->setToolTip(QStringLiteral("Código de Barra do Cheque"));
    ChTipoDoc = caixa(QStringLiteral("ChTipoDoc"), QStringLiteral("Tipo Doc :"));
    add(ChTipoDoc, ComboTipoDoc = lookupFiltro(QStringLiteral("ComboTipoDoc")));
    ComboTipoDoc->addItems({"AT", "CO", "DP", "IM", "NC", "NF", "VE", "CF", "PV", "OE", "OR", "EF"});
    ChNumeroDoc = caixa(QStringLiteral("ChNumeroDoc"), QStringLiteral("Documento:"));
    add(ChNumeroDoc, EditNumeroDoc = Form::edit(QStringLiteral("EditNumeroDoc")));
    CHNNUMERO = caixa(QStringLiteral("CHNNUMERO"), QStringLiteral("Nosso Número"));
    add(CHNNUMERO, EditNossoNumero = Form::edit(QStringLiteral("EditNossoNumero")));
    EditNossoNumero->setToolTip(QStringLiteral("Nosso Numero do Boleto"));
    ChVenda = caixa(QStringLiteral("ChVenda"), QStringLiteral("Código Venda :"));
    add(ChVenda, EditVenda = Form::edit(QStringLiteral("EditVenda")));
    ChEspecificacao = caixa(QStringLiteral("ChEspecificacao"), QStringLiteral("Especificação :"));
    add(ChEspecificacao, DBLookupEspecificacao = lookupFiltro(QStringLiteral("DBLookupEspecificacao")));
    ChCobranca = caixa(QStringLiteral("ChCobranca"), QStringLiteral("Cobrança :"));
    add(ChCobranca, DBLookupCobranca = lookupFiltro(QStringLiteral("DBLookupCobranca")));
    ChDataVencimento = caixa(QStringLiteral("ChDataVencimento"), QStringLiteral("Dt. Vencimento :"));
    // The date fields go in pairs, start and end: Data1 and Data2 for the due date, Data3 and
    // Data4 for payment, Data5 and Data6 for issue, Data7 and Data8 for deposit. aplica relies on
    // the same pairing.
    add(ChDataVencimento, Form::periodo(Data1 = CamposTitulo::data(QStringLiteral("Data1")),
                                  Data2 = CamposTitulo::data(QStringLiteral("Data2"))));
    ChDataPagamento = caixa(QStringLiteral("ChDataPagamento"), QStringLiteral("Dt. Pagamento :"));
    add(ChDataPagamento, Form::periodo(Data3 = CamposTitulo::data(QStringLiteral("Data3")),
                                 Data4 = CamposTitulo::data(QStringLiteral("Data4"))));
    ChDataEmissao = caixa(QStringLiteral("ChDataEmissao"), QStringLiteral("Dt. Emissão :"));
    add(ChDataEmissao, Form::periodo(Data5 = CamposTitulo::data(QStringLiteral("Data5")),
                               Data6 = CamposTitulo::data(QStringLiteral("Data6"))));
    ChDataDeposito = caixa(QStringLiteral("ChDataDeposito"), QStringLiteral("Dt. Deposito:"));
    add(ChDataDeposito, Form::periodo(Data7 = CamposTitulo::data(QStringLiteral("Data7")),
                                Data8 = CamposTitulo::data(QStringLiteral("Data8"))));
    ChFilial = caixa(QStringLiteral("ChFilial"), QStringLiteral("Filial :"));
    add(ChFilial, DBLookupComboEmpresa = lookupFiltro(QStringLiteral("DBLookupComboEmpresa")));
    ChSituacao = caixa(QStringLiteral("ChSituacao"), QStringLiteral("Situação :"));
    add(ChSituacao, ComboSituacao = lookupFiltro(QStringLiteral("ComboSituacao")));
    ComboSituacao->addItems({"Todos", "Nao Paga", "Paga", "Ativo", "Cancelada", "", ""});
    ComboSituacao->setToolTip(QStringLiteral("Consulta Padrão: movimento em aberto."));
    // The odd columns hold the fields, so spare width goes to them and not to the check boxes.
    for (int c : {1, 3, 5})
        g->setColumnStretch(c, 1);
    raiz->addWidget(painel);

    // The opener's kind is always the first filter.
    ChEspecieConta->setChecked(true);
    // Disabling stops the user from changing the kind, but code can still set it, which is how
    // aplica puts the caller's kind in the list.
    ChEspecieConta->setEnabled(false);
    DBLookupEspecieConta->setEnabled(false);
    Form::amarelo(DBLookupEspecieConta);

    // F8 is caught on the check box as well as on the list, so the search opens from whichever of
    // the two has the focus. The casts give the braces one common pointer type to loop over.
    for (QWidget *w : {static_cast<QWidget *>(ChFornecedor), static_cast<QWidget *>(DBLookupFornecedor),
                       static_cast<QWidget *>(ChCliente), static_cast<QWidget *>(DBLookupCliente)})
        w->installEventFilter(this);

    m_lista = new ListaPesquisa(sqlConsultaTitulos({}), this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // An identity proxy keeps the row numbers of its source. BitBtn2Click depends on that when it
    // takes a row from the grid and reads it from m_lista; a sorting proxy here would make it
    // return the wrong title.
    auto *proxy = new ModeloGrade(this);
    proxy->setSourceModel(m_lista->modelo());
    DBGrid1->setModel(proxy);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setDefaultSectionSize(22);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    raiz->addWidget(DBGrid1, 1);

    BitBtn1 = Form::botao(QStringLiteral("BitBtn1"), QStringLiteral("&Visualizar"));
    BitBtn2 = Form::botao(QStringLiteral("BitBtn2"), QStringLiteral("&Confirmar"), 8);
    BitBtn3 = Form::botao(QStringLiteral("BitBtn3"), QStringLiteral("&Fechar"));
    // In a dialog, Enter presses an auto-default button. Turning this off keeps Enter in a filter
    // field from setting off a button in that way.
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3})
        b->setAutoDefault(false);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BitBtn1);
    botoes->addWidget(BitBtn2);
    botoes->addWidget(BitBtn3);
    raiz->addLayout(botoes);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmFiltroConta::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmFiltroConta::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);

    // What showing the dialog resets: the dates to today, the situation to
    // the open titles; then the look-ups, never listing the rows 0.
    const QString hoje = Clock::today().toString(QStringLiteral("dd/MM/yyyy"));
    // The fields get a date even though their boxes are not ticked here, so ticking one starts
    // from a period of today only.
    for (QLineEdit *d : {Data1, Data2, Data3, Data4, Data5, Data6, Data7, Data8})
        d->setText(hoje);
    ChSituacao->setChecked(true);
    ComboSituacao->setCurrentIndex(5);
    // The look-ups read the database, so they are filled inside executa. The company list is added
    // by hand to the ones shared with other filters, just as filtro reads the company apart from
    // the common part.
    Tela::executa(this, [&] {
        QList<QComboBox *> listas = CamposTitulo::listasDoFiltro(*this);
        listas << ListaConsulta::liga(DBLookupComboEmpresa, Listas::empresas(), {.vazio = true});
        DBLookupCliente->addItem(QString(), QVariant()); // clients are many: F8 chooses one
        ListaConsulta::atualiza(listas);
    });
    resize(1000, 680);
}

// Runs the whole dialog for one choice. Closing it without confirming gives nullopt; after a
// confirmation the key has already been stored by BitBtn2Click.
std::optional<int> TFrmFiltroConta::escolhe(QWidget *parent, const FiltroTitulos &preset)
{
    TFrmFiltroConta dlg(parent);
    dlg.aplica(preset);
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.ContaSelecionada();
}

// Here 0 means no condition for the account type and the client, while the kind is passed on in
// every case. For example, (2, 0, 15) presets kind 2 and client 15 and leaves the account type
// open.
void TFrmFiltroConta::aplicaTitulosAbertos(int especie, int tipoConta, int cliente)
{
    FiltroTitulos p;
    p.especieConta = especie;
    if (tipoConta)
        p.tipoConta = tipoConta;
    if (cliente)
        p.cliente = cliente;
    aplica(p);
}

// Adds the preset to what the form already holds. A value that is absent leaves its box and field
// alone and no box is ever cleared, so a second call builds on the first.
void TFrmFiltroConta::aplica(const FiltroTitulos &p)
{
    auto lookupDe = [](QCheckBox *ch, QComboBox *c, const std::optional<int> &v, const QString &sqlNome = QString()) {
        // What is tested is whether a value is present, not whether it is zero, so a code 0 given
        // by the caller is applied too.
        if (!v)
            return;
        ch->setChecked(true);
        CamposTitulo::escolhe(c, *v, sqlNome);
    };
    auto textoDe = [](QCheckBox *ch, QLineEdit *e, const std::optional<QString> &v) {
        if (!v)
            return;
        ch->setChecked(true);
        e->setText(*v);
    };
    auto periodoDe = [](QCheckBox *ch, QLineEdit *de, QLineEdit *ate, const std::optional<PeriodoTitulos> &v) {
        if (!v)
            return;
        ch->setChecked(true);
        de->setText(v->de.toString(QStringLiteral("dd/MM/yyyy")));
        ate->setText(v->ate.toString(QStringLiteral("dd/MM/yyyy")));
    };
    lookupDe(ChTipoConta, DBLookupTipoConta, p.tipoConta);
    // Its check box is already ticked and locked, so only the list has to be set.
    if (p.especieConta)
        CamposTitulo::escolhe(DBLookupEspecieConta, *p.especieConta);
    // The account code and the sale code are plain strings, and for them an empty text means no
    // condition. The optional texts differ: one that is present but empty still ticks its box.
    if (!p.codigoConta.isEmpty()) {
        ChCodigoConta->setChecked(true);
        EditCodigoConta->setText(p.codigoConta);
    }
    lookupDe(ChFornecedor, DBLookupFornecedor, p.fornecedor, NomeFornecedor);
    lookupDe(ChTransportadora, DBLookupTransportadora, p.transportadora);
    lookupDe(ChFuncionario, DBLookupFuncionario, p.funcionario);
    lookupDe(ChCliente, DBLookupCliente, p.cliente, NomeClienteFiltro);
    lookupDe(ChBanco, DBLookupBanco, p.banco);
    textoDe(ChAgencia, EditAgencia, p.agencia);
    textoDe(ChNConta, EditNConta, p.numeroConta);
    textoDe(ChNCheque, EditNCheque, p.numeroCheque);
    textoDe(ChCodigoBarras, EditCodigoBarras, p.codigoBarras);
    if (p.tipoDoc) {
        ChTipoDoc->setChecked(true);
        ComboTipoDoc->setCurrentText(*p.tipoDoc);
    }
    textoDe(ChNumeroDoc, EditNumeroDoc, p.numeroDoc);
    textoDe(CHNNUMERO, EditNossoNumero, p.nossoNumero);
    if (!p.codigoVenda.isEmpty()) {
        ChVenda->setChecked(true);
        EditVenda->setText(p.codigoVenda);
    }
    periodoDe(ChDataVencimento, Data1, Data2, p.vencimento);
    periodoDe(ChDataPagamento, Data3, Data4, p.pagamento);
    periodoDe(ChDataEmissao, Data5, Data6, p.emissao);
    lookupDe(ChEspecificacao, DBLookupEspecificacao, p.especificacao);
    lookupDe(ChCobranca, DBLookupCobranca, p.cobranca);
    periodoDe(ChDataDeposito, Data7, Data8, p.deposito);
    lookupDe(ChFilial, DBLookupComboEmpresa, p.empresa);
    // Without a situation in the preset, the one chosen by the constructor stays.
    if (!p.situacao.isEmpty())
        ComboSituacao->setCurrentText(p.situacao);
}

// Gathers the form into a FiltroTitulos, or returns the refusal if a field could not be read. The
// situation is taken straight from its list without looking at its box, which BitBtn1Click sets to
// match.
Resultado<FiltroTitulos> TFrmFiltroConta::filtro() const
{
    FiltroTitulos f;
    CamposTitulo::LeituraFiltro l;
    l.le(CamposTitulo::leFiltroComum(*this, f));
    l.le(f.empresa, CamposTitulo::escolhidoNoFiltro(ChFilial, DBLookupComboEmpresa));
    if (const Resultado<> r = l.resultado(); !r)
        return r.recusa();
    f.situacao = ComboSituacao->currentText();
    return f;
}

void TFrmFiltroConta::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, for instance when the window is restored.
    // Skipping them keeps the search from running again and moving the user's selection.
    if (!event->spontaneous())
        FormShow();
}

void TFrmFiltroConta::FormShow()
{
    BitBtn1Click();
}

// Runs the search with the present conditions. If the form cannot be turned into a condition or
// the query fails, it returns before touching the column widths or the selection.
void TFrmFiltroConta::BitBtn1Click()
{
    const bool todos = ComboSituacao->currentText() == SituacaoFiltro::Todos;
    ChSituacao->setChecked(!todos);
    const std::optional<CondicaoTitulos> condicao = CamposTitulo::condicaoDoFiltro(this, [this] { return filtro(); });
    if (!condicao)
        return;
    const CondicaoTitulos &c = *condicao;
    // The statement and its bound values come from the same condition object, so the placeholders
    // and the values stay in step.
    if (!m_lista->executa(sqlConsultaTitulos(c), c.valores))
        return;
    // One width for each of the twelve columns, in the order of Titulos12.
    static const int larguras[] = {65, 150, 150, 130, 80, 90, 75, 90, 85, 80, 200, 100};
    for (int i = 0; i < 12; ++i)
        DBGrid1->setColumnWidth(i, larguras[i]);
    // The names and the kind show whole (the columns the bookkeeper reads
    // most): as wide as the longest of the first rows, never narrower than
    // the fixed width; the grid scrolls sideways for the rest.
    DBGrid1->horizontalHeader()->setResizeContentsPrecision(100);
    for (int c = 1; c <= 3; ++c) {
        DBGrid1->resizeColumnToContents(c);
        // The 8 extra pixels leave some room beside the text. With contents 210 wide, column 1
        // becomes 218; with contents 100 wide it gets 108 and so stays at its fixed 150.
        DBGrid1->setColumnWidth(c, std::max(larguras[c], DBGrid1->columnWidth(c) + 8));
    }
    // Selecting the first row lets the user confirm at once without clicking in the grid.
    if (m_lista->linhas() > 0)
        DBGrid1->selectRow(0);
}

void TFrmFiltroConta::BitBtn2Click()
{
    // Covers both a search that never ran and one that found nothing. The dialog stays open so the
    // conditions can be changed.
    if (!m_lista->executada() || m_lista->linhas() == 0) {
        Dialogs::show(QStringLiteral("Nenhuma conta selecionada!!"), QString(), this);
        return;
    }
    const QModelIndex atual = DBGrid1->currentIndex();
    // If the grid has no current cell the first row is taken, which exists because an empty list
    // was turned away above.
    const int linha = atual.isValid() ? atual.row() : 0;
    // The key is read by column name from the list itself, not from the formatted grid, and must
    // be stored before accept ends the dialog.
    m_selecionada = m_lista->valor(QStringLiteral("CONT_CODIGO"), linha).toInt();
    accept();
}

bool TFrmFiltroConta::eventFilter(QObject *obj, QEvent *event)
{
    // The type is tested first because the cast to QKeyEvent is valid only for a key event.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F8) {
        if (obj == ChCliente || obj == DBLookupCliente) {
            if (const std::optional<int> c = Clientes::pesquisaClienteTitulo(this))
                CamposTitulo::escolhe(DBLookupCliente, *c, NomeClienteFiltro);
            // F8 is consumed even when the search is cancelled, so the widget under it does not
            // react to the key. A cancelled search leaves the list as it was.
            return true;
        }
        if (obj == ChFornecedor || obj == DBLookupFornecedor) {
            if (const std::optional<int> c = CamposTitulo::pesquisaFornecedor(this, true))
                CamposTitulo::escolhe(DBLookupFornecedor, *c, NomeFornecedor);
            return true;
        }
    }
    return QDialog::eventFilter(obj, event);
}
