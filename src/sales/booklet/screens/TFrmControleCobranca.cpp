/*
 * Lists booklet instalments by the checked filters, then prints them, marks them for collection or
 * edits the collection data of one. BitBtn2Click() turns the inputs into a Filtro, reads the rows
 * into m_listagem and fills the grid; the other actions work from m_listagem, not from the cells
 * or a new listing. Grid rows and listing rows share their index, which is how the current row
 * leads to the booklet code and instalment number. The editor, Panel3, floats over the grid and
 * remembers its row in m_linhaEditada, -1 when none has been opened or the last one was stored.
 */
#include "sales/booklet/screens/TFrmControleCobranca.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Listas.h"
#include "core/Permissoes.h"
#include "core/Sql.h"
#include "registers/clients/screens/PesquisaCliente.h"
#include "reports/RelatorioPreview.h"
#include "sales/booklet/screens/GradeListagem.h"
#include "sales/booklet/screens/ImpressaoCobranca.h"
#include "sales/defaulters/logic/Inadiplentes.h"
#include "ui/FormHelpers.h"
#include "ui/program/RegistroTelas.h"
#include "ui/search/ListaConsulta.h"
#include "ui/Tela.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlRecord>
#include <QTableWidget>
#include <QVBoxLayout>
#include <utility>

namespace {

// Used both to write and to parse the date fields, so what showEvent() puts in them is read back
// by filtro().
const QString Formato = QStringLiteral("dd/MM/yyyy");

QLineEdit *campoData(const QString &nome, QWidget *pai)
{
    QLineEdit *e = Form::edit(nome, pai);
    e->setInputMask(Form::Mascara::Data);
    e->setMaximumWidth(90);
    return e;
}

// The grid's columns: field and title.
const GradeListagem::Colunas &colunas()
{
    // Built once and used both to create the grid and to fill it, which keeps headings and cells
    // in step. COD_CARNE is not among the columns: the actions take it from m_listagem.
    static const GradeListagem::Colunas c{
        {QStringLiteral("CODORCAMENTO"), QStringLiteral("Código Venda")},
        {QStringLiteral("DATA"), QStringLiteral("Data Venda")},
        {QStringLiteral("VALORTOTAL"), QStringLiteral("Valor Venda")},
        {QStringLiteral("NOME_CLI"), QStringLiteral("Nome do Cliente")},
        {QStringLiteral("NUM_PRES"), QStringLiteral("N. Parcela")},
        {QStringLiteral("DATA_VENC"), QStringLiteral("Dt. Venc")},
        {QStringLiteral("VALOR_PRES"), QStringLiteral("Valor Parcela")},
        {QStringLiteral("SITUACAO"), QStringLiteral("Situação")},
        {QStringLiteral("VALOR_DEVI"), QStringLiteral("Valor Débito")},
        {QStringLiteral("ULT_PAGAME"), QStringLiteral("Ultimo Pagamento")},
        {QStringLiteral("SITUACAO_COBRANCA"), QStringLiteral("Situação da Cobrança")},
        {QStringLiteral("DATA_COBRANCA"), QStringLiteral("Data Cobrança")},
        {QStringLiteral("RETORNO_COBRANCA"), QStringLiteral("Dt. Retorno Cobrança")},
    };
    return c;
}

} // namespace

TFrmControleCobranca::TFrmControleCobranca(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmControleCobranca"));
    setWindowTitle(QStringLiteral("VENDRAL - C o n t r o l e   d e   C o b r a n ç a  "));
    // The same number under which BitBtn3Click() and BitBtn7Click() check their button grants.
    setProperty("Tag", Tela);
    resize(1010, 720);
    auto *layout = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;

    // The filters: each a check box with its input.
    auto *opcoes = new QGroupBox(QStringLiteral("Opções"), this);
    auto *g = new QGridLayout(opcoes);
    g->setVerticalSpacing(2);
    int linha = 0;
    // Adds one filter line: the check box in column 0 and its inputs from column 1 on. The check
    // box is taken by reference to the pointer, so the call also sets the member. Lines appear in
    // the order of the calls.
    auto filtro = [&](QCheckBox *&ch, const QString &nome, const QString &texto, std::initializer_list<QWidget *> ws) {
        ch = new QCheckBox(texto, opcoes);
        ch->setObjectName(nome);
        g->addWidget(ch, linha, 0);
        int col = 1;
        for (QWidget *w : ws)
            g->addWidget(w, linha, col++);
        ++linha;
    };
    DBLookupFilial = Form::lista(QStringLiteral("DBLookupFilial"), 30, opcoes);
    filtro(ChFilial, QStringLiteral("ChFilial"), QStringLiteral("Filial"), {DBLookupFilial});
    DBLookupCliente = Form::edit(QStringLiteral("DBLookupCliente"), opcoes);
    DBLookupCliente->setToolTip(QStringLiteral("Procura cliente (F8) Consulta"));
    DBLookupCliente->setMaximumWidth(90);
    LblNomeCliente = Form::rotulo(QString(), opcoes, QStringLiteral("LblNomeCliente"));
    filtro(ChCliente, QStringLiteral("ChCliente"), QStringLiteral("Cliente"), {DBLookupCliente, LblNomeCliente});
    ChCliente->setToolTip(QStringLiteral("Marca para selecionar cliente (F8) Consulta"));
    Data1 = campoData(QStringLiteral("Data1"), opcoes);
    Data2 = campoData(QStringLiteral("Data2"), opcoes);
    filtro(ChDataVenda, QStringLiteral("ChDataVenda"), QStringLiteral("Data Venda"), {Form::periodo(Data1, Data2)});
    Data3 = campoData(QStringLiteral("Data3"), opcoes);
    Data4 = campoData(QStringLiteral("Data4"), opcoes);
    filtro(ChDataVencimento, QStringLiteral("ChDataVencimento"), QStringLiteral("Data Vencimento"), {Form::periodo(Data3, Data4)});
    Data5 = campoData(QStringLiteral("Data5"), opcoes);
    Data6 = campoData(QStringLiteral("Data6"), opcoes);
    filtro(ChDataCobranca, QStringLiteral("ChDataCobranca"), QStringLiteral("Data Cobrança"), {Form::periodo(Data5, Data6)});
    Data7 = campoData(QStringLiteral("Data7"), opcoes);
    Data8 = campoData(QStringLiteral("Data8"), opcoes);
    filtro(ChDtRetornoCobranca, QStringLiteral("ChDtRetornoCobranca"), QStringLiteral("Dt. Retorno Cobrança"),
           {Form::periodo(Data7, Data8)});
    DBLookupVendedor = Form::lista(QStringLiteral("DBLookupVendedor"), 30, opcoes);
    filtro(ChVendedor, QStringLiteral("ChVendedor"), QStringLiteral("Vendedor"), {DBLookupVendedor});
    DBLookupCobrador = Form::lista(QStringLiteral("DBLookupCobrador"), 30, opcoes);
    filtro(CHCobrador, QStringLiteral("CHCobrador"), QStringLiteral("Cobrador"), {DBLookupCobrador});
    EditCodigoVenda = Form::edit(QStringLiteral("EditCodigoVenda"), opcoes);
    EditCodigoVenda->setMaximumWidth(90);
    filtro(ChVenda, QStringLiteral("ChVenda"), QStringLiteral("Código Venda"), {EditCodigoVenda});
    EditCodigoParcela = Form::edit(QStringLiteral("EditCodigoParcela"), opcoes);
    EditCodigoParcela->setMaximumWidth(90);
    filtro(ChParcela, QStringLiteral("ChParcela"), QStringLiteral("Parcela"), {EditCodigoParcela});
    ComboBoxSituacao = Form::lista(QStringLiteral("ComboBoxSituacao"), 12, opcoes);
    // The text of the chosen item goes into the filter as it stands, so these are query values as
    // well as captions; changing the spelling changes what is searched for.
    ComboBoxSituacao->addItems({QStringLiteral("Paga"), QStringLiteral("Nao Paga")});
    filtro(ChSituacao, QStringLiteral("ChSituacao"), QStringLiteral("Situação"), {ComboBoxSituacao});
    ComboBoxSituacaoCobranca = Form::lista(QStringLiteral("ComboBoxSituacaoCobranca"), 12, opcoes);
    ComboBoxSituacaoCobranca->addItems(Cobranca::situacoesCobranca());
    filtro(ChSituacaoCobranca, QStringLiteral("ChSituacaoCobranca"), QStringLiteral("Situação da Cobrança"),
           {ComboBoxSituacaoCobranca});
    // A filter line fills column 2 at most, so the empty column 3 takes the spare width and the
    // inputs stay next to their check boxes.
    g->setColumnStretch(3, 1);
    topo->addWidget(opcoes, 3);

    auto *direita = new QVBoxLayout;
    auto *relatorios = new QGroupBox(QStringLiteral("Relatórios"), this);
    auto *lr = new QVBoxLayout(relatorios);
    // Radio buttons with the same parent exclude one another. The group box passed as parent is
    // therefore what keeps the choice of report independent of the choice of order.
    auto radio = [](QRadioButton *&rb, const QString &nome, const QString &texto, QWidget *pai, QVBoxLayout *l) {
        rb = new QRadioButton(texto, pai);
        rb->setObjectName(nome);
        l->addWidget(rb);
    };
    radio(RB1, QStringLiteral("RB1"), QStringLiteral("Cobrança para Cobrador"), relatorios, lr);
    radio(RB3, QStringLiteral("RB3"), QStringLiteral("Cobrança para Cobrador 3 vias"), relatorios, lr);
    radio(RB2, QStringLiteral("RB2"), QStringLiteral("Carta de Cobrança"), relatorios, lr);
    radio(RB4, QStringLiteral("RB4"), QStringLiteral("Cobrança para Clientes uma Página"), relatorios, lr);
    // One button in each group starts checked. relatorio() and BitBtn2Click() still handle RB1 and
    // RB5 as the remaining case, without testing for them there.
    RB1->setChecked(true);
    direita->addWidget(relatorios);
    auto *ordem = new QGroupBox(QStringLiteral("Ordenação"), this);
    auto *lo = new QVBoxLayout(ordem);
    radio(RB5, QStringLiteral("RB5"), QStringLiteral("Código de Venda"), ordem, lo);
    radio(RB6, QStringLiteral("RB6"), QStringLiteral("Data Venda"), ordem, lo);
    radio(RB7, QStringLiteral("RB7"), QStringLiteral("Data Vencimento"), ordem, lo);
    radio(RB8, QStringLiteral("RB8"), QStringLiteral("Nome de Cliente e Parcela"), ordem, lo);
    RB5->setChecked(true);
    direita->addWidget(ordem);
    direita->addStretch();
    topo->addLayout(direita, 1);
    layout->addLayout(topo);

    BitBtn2 = Form::botao(QStringLiteral("BitBtn2"), QStringLiteral("&Confirmar"), 0, this);
    BitBtn1 = Form::botao(QStringLiteral("BitBtn1"), QStringLiteral("&Impressão"), 0, this);
    // The 3 here and the 4 of the next button are the same button numbers that their click
    // handlers pass to the grant check.
    BitBtn3 = Form::botao(QStringLiteral("BitBtn3"), QStringLiteral("&Adicionar"), 3, this);
    BitBtn7 = Form::botao(QStringLiteral("BitBtn7"), QStringLiteral("&Situação"), 4, this);
    BitBtn4 = Form::botao(QStringLiteral("BitBtn4"), QStringLiteral("&Pagamento de Duplicatas"), 0, this);
    BtnVoltar = Form::botao(QStringLiteral("BtnVoltar"), QStringLiteral("&Fechar"), 0, this);
    // Enter walks through the fields in this form, so none of these buttons may become the
    // automatic default.
    for (QPushButton *b : {BitBtn2, BitBtn1, BitBtn3, BitBtn7, BitBtn4, BtnVoltar})
        b->setAutoDefault(false);
    layout->addWidget(Form::painelBotoes(QStringLiteral("Panel2"), false, {BitBtn2, BitBtn1, BitBtn3, BitBtn7, BitBtn4, BtnVoltar}));

    PanelRegistros = Form::rotulo(QString(), this, QStringLiteral("PanelRegistros"));
    layout->addWidget(PanelRegistros);
    DBGrid1 = GradeListagem::cria(QStringLiteral("DBGrid1"), colunas(), this);
    layout->addWidget(DBGrid1, 1);

    // The one-instalment editor, over the grid while it is open.
    Panel3 = new QGroupBox(QStringLiteral("Situação da Cobrança"), this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setAutoFillBackground(true);
    auto *lp = new QVBoxLayout(Panel3);
    Form::Campos cp(new QWidget(Panel3), 2);
    LblVenda = cp.add(QStringLiteral("Venda :"), Form::rotulo(QString(), Panel3, QStringLiteral("LblVenda")));
    LblParcela = cp.add(QStringLiteral("Parcela :"), Form::rotulo(QString(), Panel3, QStringLiteral("LblParcela")));
    LblVencimento = cp.add(QStringLiteral("Vencimento :"), Form::rotulo(QString(), Panel3, QStringLiteral("LblVencimento")));
    LblValorParcela =
        cp.add(QStringLiteral("Vl. Parcela :"), Form::rotulo(QString(), Panel3, QStringLiteral("LblValorParcela")));
    LblValorDebito =
        cp.add(QStringLiteral("Vl. Débito :"), Form::rotulo(QString(), Panel3, QStringLiteral("LblValorDebito")));
    cp.novaLinha();
    DBEditDataCobranca = cp.add(QStringLiteral("Data Cobrança"), campoData(QStringLiteral("DBEditDataCobranca"), Panel3));
    DBEditRetorno = cp.add(QStringLiteral("Dt. Retorno Cobrança"), campoData(QStringLiteral("DBEditRetorno"), Panel3));
    DBEditRetorno->setToolTip(QStringLiteral("F1: hoje; Esc: sem data"));
    DBComboSituacao = cp.add(QStringLiteral("Situação da Cobrança"), Form::lista(QStringLiteral("DBComboSituacao"), 12, Panel3));
    // The blank first entry lets an instalment have no collection status.
    DBComboSituacao->addItem(QString());
    DBComboSituacao->addItems(Cobranca::situacoesRetorno());
    lp->addWidget(cp.area());
    BitBtn5 = Form::botao(QStringLiteral("BitBtn5"), QStringLiteral("C&onfirmar"), 0, Panel3);
    BitBtn5->setAutoDefault(false);
    lp->addWidget(BitBtn5, 0, Qt::AlignRight);
    Panel3->adjustSize();
    Panel3->move(204, 224);
    Panel3->hide();

    connect(BitBtn2, &QPushButton::clicked, this, &TFrmControleCobranca::BitBtn2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmControleCobranca::BitBtn1Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrmControleCobranca::BitBtn3Click);
    connect(BitBtn7, &QPushButton::clicked, this, &TFrmControleCobranca::BitBtn7Click);
    connect(BitBtn5, &QPushButton::clicked, this, &TFrmControleCobranca::BitBtn5Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFrmControleCobranca::BitBtn4Click);
    connect(BtnVoltar, &QPushButton::clicked, this, &QDialog::close);
    // The name follows the code when the field is left; text that is not a whole number clears it,
    // so no earlier client's name stays beside it.
    connect(DBLookupCliente, &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        const int c = DBLookupCliente->text().trimmed().toInt(&ok);
        LblNomeCliente->setText(ok ? Inadiplentes::NomeCliente(DM->IBDatabase1(), c) : QString());
    });
    // These widgets need their keys caught before the dialog sees them: Escape would otherwise
    // reach QDialog and close the screen.
    for (QWidget *w : {static_cast<QWidget *>(ChCliente), static_cast<QWidget *>(DBLookupCliente),
                       static_cast<QWidget *>(DBLookupVendedor), static_cast<QWidget *>(DBLookupCobrador),
                       static_cast<QWidget *>(DBEditRetorno)})
        w->installEventFilter(this);

    ListaConsulta::liga(DBLookupFilial, Listas::empresas(), {.vazio = true});
    ListaConsulta::liga(DBLookupVendedor, Listas::funcionarios(), {.vazio = true});
    ListaConsulta::liga(DBLookupCobrador, Listas::funcionarios(), {.vazio = true});
}

// Reloads the lists and sets the eight filter dates to today on each show, replacing what was
// typed before. The check boxes are left alone, so the dates count only once their filter is
// checked.
void TFrmControleCobranca::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    ListaConsulta::atualiza({DBLookupFilial, DBLookupVendedor, DBLookupCobrador}, this);
    const QString hoje = Clock::today().toString(Formato);
    for (QLineEdit *e : {Data1, Data2, Data3, Data4, Data5, Data6, Data7, Data8})
        e->setText(hoje);
}

// Enter acts as Tab; other keys keep the dialog's behaviour, Escape included.
void TFrmControleCobranca::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}

// F8 on the client filter opens the search, Escape on seller or collector returns to the first
// entry, and in the return date F1 writes today and Escape clears it. Returning true stops the key
// there; other keys go on as usual.
bool TFrmControleCobranca::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_F8 && (objeto == ChCliente || objeto == DBLookupCliente)) {
            pesquisaCliente();
            return true;
        }
        if (tecla == Qt::Key_Escape && (objeto == DBLookupVendedor || objeto == DBLookupCobrador)) {
            static_cast<QComboBox *>(objeto)->setCurrentIndex(0);
            return true;
        }
        if (objeto == DBEditRetorno && (tecla == Qt::Key_F1 || tecla == Qt::Key_Escape)) {
            DBEditRetorno->setText(tecla == Qt::Key_F1 ? Clock::today().toString(Formato) : QString());
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TFrmControleCobranca::pesquisaCliente()
{
    const std::optional<int> c = Clientes::pesquisaCliente(this);
    // A search closed without a choice leaves the code and the name as they were.
    if (!c)
        return;
    DBLookupCliente->setText(QString::number(*c));
    // setText() does not emit editingFinished, so the name has to be looked up here as well.
    LblNomeCliente->setText(Inadiplentes::NomeCliente(DM->IBDatabase1(), *c));
}

// ---------------------------------------------------------------- the listing

// The filters as checked; false (with the message shown) when one checked
// has nothing usable in it.
bool TFrmControleCobranca::filtro(Cobranca::Filtro &f)
{
    // Shows the reason, puts the focus on the input at fault and returns false, so a check can
    // report and fail in one return statement.
    auto recusa = [this](const QString &m, QWidget *w) {
        Dialogs::show(m, QString(), this);
        w->setFocus();
        return false;
    };
    // An unchecked filter passes without its dates being read, and p stays empty. A checked one
    // needs both dates: with "31/02/2024" in the second field, fromString() gives an invalid date
    // and the focus goes to that field.
    auto periodo = [&](QCheckBox *ch, QLineEdit *de, QLineEdit *ate, std::optional<Cobranca::Periodo> &p) {
        if (!ch->isChecked())
            return true;
        const QDate a = QDate::fromString(de->text(), Formato);
        const QDate b = QDate::fromString(ate->text(), Formato);
        if (!a.isValid())
            return recusa(QStringLiteral("Data inválida: \"%1\".").arg(de->text()), de);
        if (!b.isValid())
            return recusa(QStringLiteral("Data inválida: \"%1\".").arg(ate->text()), ate);
        p = Cobranca::Periodo(a, b);
        return true;
    };
    // Same contract as periodo: unchecked passes and leaves v empty. Empty text is not a number,
    // so a checked filter left blank is refused.
    auto inteiro = [&](QCheckBox *ch, QLineEdit *e, const QString &nome, std::optional<int> &v) {
        if (!ch->isChecked())
            return true;
        bool ok = false;
        const int n = e->text().trimmed().toInt(&ok);
        if (!ok)
            return recusa(QStringLiteral("Informe um número em \"%1\".").arg(nome), e);
        v = n;
        return true;
    };
    // The key is the entry's data, not its text; an entry without data gives no key.
    auto chave = [](QComboBox *c) -> std::optional<int> {
        const QVariant v = c->currentData();
        if (!v.isValid() || v.isNull())
            return std::nullopt;
        return v.toInt();
    };
    if (ChFilial->isChecked()) {
        f.empresa = chave(DBLookupFilial);
        if (!f.empresa)
            return recusa(QStringLiteral("Escolha a filial."), DBLookupFilial);
    }
    if (!inteiro(ChCliente, DBLookupCliente, QStringLiteral("Cliente"), f.cliente))
        return false;
    // The || chain stops at the first failure, so the user gets one message at a time, in the
    // order of the lines on the screen.
    if (!periodo(ChDataVenda, Data1, Data2, f.dataVenda) || !periodo(ChDataVencimento, Data3, Data4, f.vencimento)
        || !periodo(ChDataCobranca, Data5, Data6, f.cobranca) || !periodo(ChDtRetornoCobranca, Data7, Data8, f.retorno))
        return false;
    // Seller and collector carry a flag beside the key. Checked with nobody chosen is let through,
    // as true with an empty key, while the branch filter above refuses that case. The key is
    // filled even when the box is unchecked, so the flag is what tells whether to use it.
    f.porVendedor = ChVendedor->isChecked();
    f.vendedor = chave(DBLookupVendedor);
    f.porCobrador = CHCobrador->isChecked();
    f.cobrador = chave(DBLookupCobrador);
    if (!inteiro(ChVenda, EditCodigoVenda, QStringLiteral("Código Venda"), f.venda)
        || !inteiro(ChParcela, EditCodigoParcela, QStringLiteral("Parcela"), f.parcela))
        return false;
    // Unlike the filters above, these two cannot be refused: the text of the current item is taken
    // as it is.
    if (ChSituacao->isChecked())
        f.situacao = ComboBoxSituacao->currentText();
    if (ChSituacaoCobranca->isChecked())
        f.situacaoCobranca = ComboBoxSituacaoCobranca->currentText();
    return true;
}

// Reads a new listing. A refused filter or a failed read returns early and leaves the previous
// listing, the grid and the count as they were, still matching one another.
void TFrmControleCobranca::BitBtn2Click()
{
    Cobranca::Filtro f;
    if (!filtro(f))
        return;
    // The letters group by client whatever order is checked.
    Cobranca::Ordem ordem = Cobranca::Ordem::CodigoCliente;
    // The order buttons count only for the two collector sheets. RB3 with RB7 sorts by due date,
    // while RB2 or RB4 with RB7 still sorts by client code, because the letter starts a new group
    // whenever the client changes.
    if (RB1->isChecked() || RB3->isChecked())
        ordem = RB6->isChecked()   ? Cobranca::Ordem::DataVenda
                : RB7->isChecked() ? Cobranca::Ordem::Vencimento
                : RB8->isChecked() ? Cobranca::Ordem::ClienteParcela
                                   : Cobranca::Ordem::Venda;
    // m_listagem is assigned only after le() has returned, so an exception in the read does not
    // leave it half filled.
    if (!Tela::executa(this, [&] {
        m_listagem = Cobranca::le(DM->IBDatabase1(), Cobranca::listagem(f, ordem));
    }))
        return;
    // The editor holds a row index into the listing just replaced. Closing it keeps its confirm
    // button from writing to whatever row now has that index.
    Panel3->hide();
    GradeListagem::mostra(DBGrid1, colunas(), m_listagem);
    PanelRegistros->setText(QStringLiteral("Total de Registros Listados : %1").arg(m_listagem.linhas.size()));
    if (m_listagem.linhas.isEmpty())
        Dialogs::show(QStringLiteral("Consulta Vasia..."), QString(), this);
}

// ---------------------------------------------------------------- collection

void TFrmControleCobranca::BitBtn3Click()
{
    if (!VerificaPermissaoBotao(Tela, 3))
        return;
    // Takes the whole listing, not just the selected row: each instalment is identified by its
    // booklet code and its number within the booklet.
    QList<QPair<int, int>> parcelas;
    for (int i = 0; i < m_listagem.linhas.size(); ++i)
        parcelas << qMakePair(m_listagem.valor(i, QStringLiteral("COD_CARNE")).toInt(), m_listagem.valor(i, QStringLiteral("NUM_PRES")).toInt());
    try {
        // One transaction covers the whole list, and commit() is reached only if marcaCobranca()
        // did not throw. The grid and m_listagem are not read again here, so the collection date
        // appears in them with the next listing.
        Transaction tx(DM->IBDatabase1());
        Cobranca::marcaCobranca(tx, parcelas, Clock::today());
        tx.commit();
    } catch (const DbError &e) {
        Dialogs::show(e.text(), QString(), this);
    }
}

// Opens the editor on the current row. The listing supplies only the key; dates, amounts and
// status are read again from CARNE, so the user edits what the database holds now and not what it
// held when the listing was made.
void TFrmControleCobranca::BitBtn7Click()
{
    const int linha = DBGrid1->currentRow();
    // currentRow() is -1 when no cell is current; the listing is tested as well because the row is
    // used as an index into it.
    if (m_listagem.linhas.isEmpty() || linha < 0)
        return;
    if (!VerificaPermissaoBotao(Tela, 4))
        return;
    try {
        QSqlQuery q = Sql::consulta(DM->IBDatabase1(),
                                    QStringLiteral("SELECT DATA_VENC, VALOR_PRES, VALOR_DEVI, DATA_COBRANCA, "
                                                   "RETORNO_COBRANCA, SITUACAO_COBRANCA FROM CARNE "
                                                   "WHERE COD_CARNE = ? AND NUM_PRES = ?"),
                                    {m_listagem.valor(linha, QStringLiteral("COD_CARNE")), m_listagem.valor(linha, QStringLiteral("NUM_PRES"))});
        if (!Sql::proxima(q)) {
            Dialogs::show(QStringLiteral("Parcela não encontrada: outra estação a excluiu."), QString(), this);
            return;
        }
        // Remembered only after the row was found, since BitBtn5Click() takes a value of 0 or more
        // as permission to write.
        m_linhaEditada = linha;
        LblVenda->setText(m_listagem.valor(linha, QStringLiteral("COD_CARNE")).toString());
        LblParcela->setText(m_listagem.valor(linha, QStringLiteral("NUM_PRES")).toString());
        LblVencimento->setText(q.value(0).toDate().toString(Formato));
        LblValorParcela->setText(Dinheiro::doBanco(q.value(1)).texto());
        LblValorDebito->setText(Dinheiro::doBanco(q.value(2)).texto());
        // A null date becomes an invalid QDate, whose text is empty, so the field shows only its
        // mask.
        DBEditDataCobranca->setText(q.value(3).toDate().toString(Formato));
        DBEditRetorno->setText(q.value(4).toDate().toString(Formato));
        DBComboSituacao->setCurrentText(q.value(5).toString());
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    // The labels have just changed length, and no layout outside the panel resizes it. raise()
    // brings it above the grid.
    Panel3->adjustSize();
    Panel3->raise();
    Panel3->show();
    // Typing replaces the date from its first digit (setText left the
    // cursor after the mask, where digits were lost).
    DBEditDataCobranca->setFocus();
    DBEditDataCobranca->selectAll();
}

// Checks both dates, then stores them with the status for the row the editor was opened on. A bad
// date or a database error leaves the panel open with what was typed, so the user can correct it
// and confirm again.
void TFrmControleCobranca::BitBtn5Click()
{
    if (m_linhaEditada < 0)
        return;
    Cobranca::Retorno r;
    // Pairs each input with the member it fills, so both dates go through the same checks.
    for (auto [edit, destino] : {std::pair{DBEditDataCobranca, &r.cobranca}, std::pair{DBEditRetorno, &r.retorno}}) {
        const QString t = edit->text();
        // The input mask leaves its slashes in the text, so an untouched field reads "//" and not
        // an empty string. Once slashes and blanks are removed nothing remains, and the date stays
        // null, meaning no date; anything else must be a complete valid date.
        if (QString(t).remove(QLatin1Char('/')).trimmed().isEmpty())
            continue;
        *destino = QDate::fromString(t, Formato);
        if (!destino->isValid()) {
            Dialogs::show(QStringLiteral("Data inválida: \"%1\".").arg(t), QString(), this);
            edit->setFocus();
            return;
        }
    }
    r.situacao = DBComboSituacao->currentText();
    try {
        Transaction tx(DM->IBDatabase1());
        // The key comes from the listing by the remembered index, not from the current grid row,
        // so moving the selection while the panel is open does not change which instalment is
        // written.
        Cobranca::registraRetorno(tx, m_listagem.valor(m_linhaEditada, QStringLiteral("COD_CARNE")).toInt(),
                                  m_listagem.valor(m_linhaEditada, QStringLiteral("NUM_PRES")).toInt(), r);
        tx.commit();
    } catch (const DbError &e) {
        Dialogs::show(e.text(), QString(), this);
        return;
    }
    // Done only after the commit. Going back to -1 makes a further confirmation do nothing until
    // BitBtn7Click() opens another row.
    m_linhaEditada = -1;
    Panel3->hide();
    DBGrid1->setFocus();
}

void TFrmControleCobranca::BitBtn4Click()
{
    // The screen is opened by its registered name, so nothing here depends on its class.
    RegistroTelas::abre(QStringLiteral("TFrmPgtDuplicata"), this, true);
}

// ---------------------------------------------------------------- printing

Relatorio::Definicao TFrmControleCobranca::relatorio() const
{
    // Maps the report buttons to two layouts with one flag each: RB3 is the sheet without products
    // and RB1, the last return, the sheet with them; RB2 runs the letters on and RB4 starts a page
    // per client. The rows are those already in m_listagem, so changing a filter has no effect on
    // the printout until the listing is read again.
    if (RB3->isChecked())
        return ImpressaoCobranca::fichaCobrador(m_listagem.campos, m_listagem.linhas, false);
    if (RB2->isChecked())
        return ImpressaoCobranca::cartaCobranca(m_listagem.campos, m_listagem.linhas, false);
    if (RB4->isChecked())
        return ImpressaoCobranca::cartaCobranca(m_listagem.campos, m_listagem.linhas, true);
    return ImpressaoCobranca::fichaCobrador(m_listagem.campos, m_listagem.linhas, true);
}

void TFrmControleCobranca::BitBtn1Click()
{
    // RB1 opens the preview at 100 and the other three reports at 80; this affects only the
    // preview options, not the definition from relatorio().
    const auto opcoes = RB1->isChecked() ? Relatorio::OpcoesPreview::percentual(100, true)
                                         : Relatorio::OpcoesPreview::percentual(80, true);
    RelatorioPreview::mostra(relatorio(), opcoes, this);
}
