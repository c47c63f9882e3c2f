/*
 * Builds three pages that add themselves to a tab widget: the client's purchases, the deleted
 * orders and a list that lives on the screen. The first two show a query's result through
 * ModeloCompras, which formats dates and amounts and can colour rows by their transaction code.
 * Their abre asks m_cliente for the client at that moment, so it has to be called again when the
 * client changes. Actions take the code in column 0 of a row as the document to open or delete.
 * Opening a document and printing depend on screens found by name in RegistroTelas.
 */
#include "registers/clients/screens/PaginasHistorico.h"

#include "registers/clients/logic/HistoricoCliente.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Transaction.h"
#include "core/VerificaCaixa.h"
#include "ui/FormHelpers.h"
#include "ui/program/RegistroTelas.h"
#include "ui/register/TabelaDados.h"
#include "ui/Tela.h"

#include <QBrush>
#include <QColor>
#include <QDate>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <optional>
#include <utility>

using namespace HistoricoCliente;

// The purchases and deleted documents: dates and amounts as the shop reads
// them and, once asked, the colours of the transaction.
class ModeloCompras : public QIdentityProxyModel {
public:
    // The inner query model belongs to this object and remains its source for life. abre and fecha
    // change only its contents, so the grid keeps the same model and is refreshed by the resets
    // that pass through the proxy.
    explicit ModeloCompras(QObject *parent) : QIdentityProxyModel(parent), m_sql(new QSqlQueryModel(this))
    {
        setSourceModel(m_sql);
    }
    // Runs sql for one client and shows the result. The statement must have a single positional
    // placeholder, for the client, and return its columns in the order of titulos: data and the
    // pages address them by number, with the code in 0, the transaction in 1, the date in 3 and
    // the total in 5.
    void abre(const QString &sql, const QVariant &cliente)
    {
        QSqlQuery q(DM->IBDatabase1());
        q.prepare(sql);
        // Without a client -1 is bound in place of null, so the statement still runs and the
        // columns keep their headings.
        q.addBindValue(cliente.isNull() ? QVariant(-1) : cliente);
        q.exec();
        m_sql->setQuery(std::move(q));
        static const char *titulos[] = {"Código", "Tipo de Venda", "Tipo de Pagamento", "Data", "Cód. Vendedor",
                                        "Valor Total"};
        // The headings can be set only after setQuery, because the model refuses a heading for a
        // column it does not have yet.
        for (int i = 0; i < 6; ++i)
            m_sql->setHeaderData(i, Qt::Horizontal, QString::fromUtf8(titulos[i]));
    }
    // Clears the query together with its columns and headings; the next abre sets them all again.
    void fecha() { m_sql->clear(); }
    void setCores(bool sim)
    {
        m_cores = sim;
        // The colours are not part of the query's data, so the views must be told to ask for them
        // again. With no rows there are no valid corner indexes to report, hence the test.
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
    bool cores() const { return m_cores; }
    QVariant data(const QModelIndex &i, int role) const override
    {
        // The displayed value is fetched whatever the role, as the formatting below starts from
        // it. Only DisplayRole is reformatted, 1234.5 becoming "1.234,50" in column 5; EditRole
        // passes through as the query gave it, which is why the pages read the document's code
        // with that role.
        const QVariant v = QIdentityProxyModel::data(i, Qt::DisplayRole);
        if (role == Qt::DisplayRole) {
            if (i.column() == 3 && !v.isNull())
                return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
            if (i.column() == 5 && !v.isNull())
                return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.toDouble(), 'f', 2);
        }
        if (role == Qt::TextAlignmentRole && (i.column() == 5 || i.column() == 0))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        if (m_cores && (role == Qt::ForegroundRole || role == Qt::BackgroundRole)) {
            // The code is taken from column 1 of the same row and not from the cell asked about,
            // so the whole row gets one colour. A code without colours falls through to the
            // ordinary answer at the end.
            const int documento = QIdentityProxyModel::data(index(i.row(), 1), Qt::DisplayRole).toInt();
            const auto cor = coresDe(documento);
            if (cor)
                return QBrush(role == Qt::ForegroundRole ? cor->first : cor->second);
        }
        return QIdentityProxyModel::data(i, role);
    }
    // Text and background of a transaction code; none for the others.
    static std::optional<std::pair<QColor, QColor>> coresDe(int documento)
    {
        // The grid and the legend in PaginaCompras both take their colours from here, so they
        // cannot differ. The first colour of each pair is the text and the second the background;
        // codes not listed, such as 3, keep the grid's normal look.
        switch (documento) {
        case 1: return std::pair(QColor(0xC8, 0xC8, 0xC8), QColor(0x00, 0x80, 0x00)); // scroll bar on green
        case 2: return std::pair(QColor(0xA6, 0xCA, 0xF0), QColor(0x80, 0x00, 0x80)); // sky blue on purple
        case 4: return std::pair(QColor(0xFF, 0xFF, 0x00), QColor(0xFF, 0x00, 0x00)); // yellow on red
        case 5: return std::pair(QColor(0xFF, 0xFB, 0xF0), QColor(0x00, 0x80, 0x80)); // cream on teal
        default: return std::nullopt;
        }
    }

private:
    QSqlQueryModel *m_sql;
    bool m_cores = false;
};

namespace {
QTableView *gradeHistorico(const QString &nome, QWidget *parent)
{
    QTableView *g = Form::gradeDeLeitura(nome, parent);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// The tag is the number the permission check receives through tagOf; buttons that need no check
// keep 0.
QPushButton *botaoHistorico(const char *nome, const QString &texto, QWidget *parent, int tag = 0)
{
    auto *b = Form::botao(QString::fromLatin1(nome), texto, tag, parent);
    b->setAutoDefault(false);
    return b;
}
} // namespace

// ---- "Compras"

PaginaCompras::PaginaCompras(std::function<QVariant()> cliente, QTabWidget *abas)
    : QWidget(abas), m_cliente(std::move(cliente)), m_abas(abas)
{
    setObjectName(QStringLiteral("TabSheet3"));
    abas->addTab(this, QStringLiteral("Compras"));
    DBGridCompras = gradeHistorico(QStringLiteral("DBGridCompras"), this);
    m_compras = new ModeloCompras(this);
    DBGridCompras->setModel(m_compras);
    Controles::setBloqueavel(DBGridCompras, false);
    BtnCores = botaoHistorico("BtnCores", QStringLiteral("Mostrar cores para tipo de venda"), this);
    auto *legenda = new QHBoxLayout;
    // Each code listed must have a case in ModeloCompras::coresDe, since the loop uses the
    // returned pair without testing for an empty one.
    const std::initializer_list<std::pair<int, const char *>> legendas = {
        {1, "Atacado"}, {2, "Venda "}, {4, "Orçamento"}, {5, "Devolução"}};
    for (const auto &[codigo, texto] : legendas) {
        auto *l = new QLabel(QString::fromUtf8(texto), this);
        const auto cores = ModeloCompras::coresDe(codigo);
        l->setAutoFillBackground(true);
        l->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; padding: 3px 10px; }")
                             .arg(cores->first.name(), cores->second.name()));
        legenda->addWidget(l);
    }
    legenda->addStretch(1);
    legenda->addWidget(BtnCores);
    auto *vc = new QVBoxLayout(this);
    vc->addWidget(DBGridCompras, 1);
    vc->addLayout(legenda);
    connect(BtnCores, &QPushButton::clicked, this, &PaginaCompras::BtnCoresClick);
    connect(DBGridCompras, &QTableView::doubleClicked, this, &PaginaCompras::AbreFechamento);
}

void PaginaCompras::abre()
{
    m_compras->abre(SqlCompras(), m_cliente());
}

void PaginaCompras::atualizaDica()
{
    // The tooltip only tells the user beforehand. AbreFechamento repeats the test itself, so the
    // double click does nothing without the screen even if this was not called.
    const bool fechamento = RegistroTelas::registrada(QStringLiteral("TF_Baixa"));
    DBGridCompras->setToolTip(fechamento ? QString()
                                         : QStringLiteral("O fechamento de pré-venda ainda não está disponível: "
                                                          "o duplo clique não abre o documento."));
}

void PaginaCompras::BtnCoresClick()
{
    // The button only turns the colours on; a further click leaves them as they are, and they stay
    // on when another client's purchases are loaded, because abre does not touch the flag.
    m_compras->setCores(true);
    DBGridCompras->viewport()->update();
}

void PaginaCompras::AbreFechamento(const QModelIndex &indice)
{
    if (!indice.isValid() || !RegistroTelas::registrada(QStringLiteral("TF_Baixa")))
        return;
    // The code always comes from column 0, whichever cell of the row was double-clicked. It is
    // held by value and copied into the lambda, so a later reload of the list cannot change it.
    const QVariant documento = m_compras->index(indice.row(), 0).data(Qt::EditRole);
    // As from the main menu: the till's check, then the screen's grant.
    if (!VerificaCaixa(ChecagemCaixa::FechaNotas))
        return;
    RegistroTelas::abre(QStringLiteral("TF_Baixa"), window(), true,
                        [documento](QWidget *f) { f->setProperty("CodOrcamentoInicial", documento); });
    // What was done in the other screen may have changed the purchases, so the list is read again,
    // but only while this tab is the one showing.
    if (m_abas->currentWidget() == this)
        abre();
}

// ---- "Pedidos Deletados"

PaginaPedidosDeletados::PaginaPedidosDeletados(std::function<QVariant()> cliente, std::function<bool(int)> permitido,
                                               QTabWidget *abas)
    : QWidget(abas), m_cliente(std::move(cliente)), m_permitido(std::move(permitido))
{
    setObjectName(QStringLiteral("TabSheet11"));
    abas->addTab(this, QStringLiteral("Pedidos Deletados"));
    DBGrid2 = gradeHistorico(QStringLiteral("DBGrid2"), this);
    m_deletados = new ModeloCompras(this);
    DBGrid2->setModel(m_deletados);
    Controles::setBloqueavel(DBGrid2, false);
    BtnPrimeiroDeletado = botaoHistorico("BtnPrimeiroDeletado", QStringLiteral("|<"), this);
    BtnAnteriorDeletado = botaoHistorico("BtnAnteriorDeletado", QStringLiteral("<"), this);
    BtnProximoDeletado = botaoHistorico("BtnProximoDeletado", QStringLiteral(">"), this);
    BtnUltimoDeletado = botaoHistorico("BtnUltimoDeletado", QStringLiteral(">|"), this);
    BtnExcluirSelecionado = botaoHistorico("BtnExcluirSelecionado", QStringLiteral("Excluir Selecionado"), this, 15);
    BtnImpressaoRegistros = botaoHistorico("BtnImpressaoRegistros", QStringLiteral("Impressão de Registros"), this);
    auto *nav = new QHBoxLayout;
    for (QPushButton *b : {BtnPrimeiroDeletado, BtnAnteriorDeletado, BtnProximoDeletado, BtnUltimoDeletado}) {
        b->setFixedWidth(36);
        nav->addWidget(b);
    }
    nav->addStretch(1);
    nav->addWidget(BtnExcluirSelecionado);
    nav->addWidget(BtnImpressaoRegistros);
    auto *vd = new QVBoxLayout(this);
    vd->addWidget(DBGrid2, 1);
    vd->addLayout(nav);
    connect(BtnPrimeiroDeletado, &QPushButton::clicked, this, [this] { move(0); });
    connect(BtnAnteriorDeletado, &QPushButton::clicked, this, [this] { move(1); });
    connect(BtnProximoDeletado, &QPushButton::clicked, this, [this] { move(2); });
    connect(BtnUltimoDeletado, &QPushButton::clicked, this, [this] { move(3); });
    connect(BtnExcluirSelecionado, &QPushButton::clicked, this, &PaginaPedidosDeletados::BtnExcluirSelecionadoClick);
    connect(BtnImpressaoRegistros, &QPushButton::clicked, this, &PaginaPedidosDeletados::BtnImpressaoRegistrosClick);
}

// Moves the selection: 0 goes to the first row, 1 to the previous, 2 to the next and 3 to the
// last. An empty list returns early, because the clamp below needs an upper limit that is not less
// than 0.
void PaginaPedidosDeletados::move(int para)
{
    const int n = m_deletados->rowCount();
    if (n == 0)
        return;
    const int atual = DBGrid2->currentIndex().isValid() ? DBGrid2->currentIndex().row() : 0;
    // The step may leave the list and is then clamped: with 10 rows and row 9 current, next gives
    // 10 and ends at 9, and previous from row 0 gives -1 and ends at 0. With no current row the
    // count starts from 0, so next selects row 1.
    int linha = para == 0 ? 0 : para == 3 ? n - 1 : atual + (para == 1 ? -1 : 1);
    linha = std::clamp(linha, 0, n - 1);
    DBGrid2->selectRow(linha);
    // The delete button works on the grid's current index and not on the selection, so the current
    // index has to follow the row chosen here.
    DBGrid2->setCurrentIndex(m_deletados->index(linha, 0));
}

void PaginaPedidosDeletados::abre()
{
    m_deletados->abre(SqlPedidosDeletados(), m_cliente());
}

void PaginaPedidosDeletados::atualizaBotoes(bool cliente)
{
    const bool impressao = RegistroTelas::registrada(QStringLiteral("TFrmDataResumoVenda"));
    // Printing needs both a client and the registered screen, but the tooltip speaks of the screen
    // alone: with the screen present and no client the button is disabled without an explanation.
    BtnImpressaoRegistros->setEnabled(cliente && impressao);
    BtnImpressaoRegistros->setToolTip(impressao ? QString()
                                                : QStringLiteral("A impressão dos pedidos deletados ainda não está "
                                                                 "disponível."));
}

void PaginaPedidosDeletados::BtnExcluirSelecionadoClick()
{
    const QModelIndex atual = DBGrid2->currentIndex();
    if (!atual.isValid() || !m_permitido(tagOf(BtnExcluirSelecionado)))
        return;
    // The code is taken before the question is asked, so the deletion concerns the row that was
    // current when the button was pressed.
    const QString codigo = m_deletados->index(atual.row(), 0).data(Qt::EditRole).toString();
    if (!Dialogs::ask(MsgExcluirRegistro, TituloExcluirRegistro, false, this))
        return;
    Tela::executaVerificada(this, [&] {
        return emTransacaoVerificada(DM->IBDatabase1(),
                                     [&](Transaction &tx) { return ExcluiPedidoDeletado(tx, codigo); });
    });
    // The list is read again whether or not the deletion succeeded, so it shows what the database
    // holds.
    abre();
}

void PaginaPedidosDeletados::BtnImpressaoRegistrosClick()
{
    const QVariant cliente = m_cliente();
    if (cliente.isNull())
        return;
    // The sales-report screen prints them without showing itself.
    std::unique_ptr<QWidget> f(RegistroTelas::cria(QStringLiteral("TFrmDataResumoVenda"), window()));
    // The method is called by name through Qt's meta-object system, so this page needs no
    // knowledge of the screen's class. The name and the int argument must match an invokable
    // method there, and a mismatch shows up only when the program runs. The screen is destroyed
    // when this function ends, so the printing has to be finished by the time the call returns.
    if (f)
        QMetaObject::invokeMethod(f.get(), "imprimePedidosExcluidos", Q_ARG(int, cliente.toInt()));
}

// ---- "Outros": a list kept on the screen only; nothing of it is stored.

PaginaOutros::PaginaOutros(QTabWidget *abas) : QWidget(abas)
{
    setObjectName(QStringLiteral("TabSheet2"));
    abas->addTab(this, QStringLiteral("Outros"));
    GridOutros = gradeHistorico(QStringLiteral("GridOutros"), this);
    // Starts with five columns and no rows. The grid is the model's parent, so the two are
    // destroyed together.
    auto *modelo = new QStandardItemModel(0, 5, GridOutros);
    modelo->setHorizontalHeaderLabels({QStringLiteral("Descrição"), QStringLiteral("Quantidade"),
                                       QStringLiteral("Valor"), QStringLiteral("Data Entrada"),
                                       QStringLiteral("Data Dev")});
    GridOutros->setModel(modelo);
    auto *area = new QWidget(this);
    Form::Campos g(area, 5);
    EditOutrosDescricao = g.add(QStringLiteral("Descrição"), Form::edit(QStringLiteral("EditOutrosDescricao"), area));
    EditOutrosQuantidade = g.add(QStringLiteral("Quantidade"), Form::edit(QStringLiteral("EditOutrosQuantidade"), area));
    EditOutrosValor = g.add(QStringLiteral("Valor"), Form::edit(QStringLiteral("EditOutrosValor"), area));
    EditOutrosEntrada = g.add(QStringLiteral("Data Entrada"), Form::edit(QStringLiteral("EditOutrosEntrada"), area));
    EditOutrosDevolucao = g.add(QStringLiteral("Data Dev"), Form::edit(QStringLiteral("EditOutrosDevolucao"), area));
    // These boxes hold nothing of the client's row, so they are exempted from the locking that
    // applies to the data fields.
    for (QLineEdit *e : {EditOutrosDescricao, EditOutrosQuantidade, EditOutrosValor, EditOutrosEntrada,
                         EditOutrosDevolucao})
        Controles::setBloqueavel(e, false);
    BtnOutrosGravar = botaoHistorico("BtnOutrosGravar", QStringLiteral("Gravar"), this);
    BtnOutrosExcluir = botaoHistorico("BtnOutrosExcluir", QStringLiteral("Excluir"), this);
    BtnOutrosVoltar = botaoHistorico("BtnOutrosVoltar", QStringLiteral("&Voltar"), this);
    BtnOutrosNovo = botaoHistorico("BtnOutrosNovo", QStringLiteral("N&ovo"), this);
    auto *v = new QVBoxLayout(this);
    v->addWidget(GridOutros, 1);
    v->addWidget(area);
    auto *b = new QHBoxLayout;
    b->addStretch(1);
    for (QPushButton *x : {BtnOutrosNovo, BtnOutrosGravar, BtnOutrosExcluir, BtnOutrosVoltar})
        b->addWidget(x);
    v->addLayout(b);
    // qOverload picks the setFocus without arguments, since the function also exists with a focus
    // reason and its bare name would be ambiguous.
    connect(BtnOutrosNovo, &QPushButton::clicked, EditOutrosDescricao, qOverload<>(&QWidget::setFocus));
    connect(BtnOutrosGravar, &QPushButton::clicked, BtnOutrosNovo, qOverload<>(&QWidget::setFocus));
    connect(BtnOutrosExcluir, &QPushButton::clicked, this,
            [this] { Dialogs::ask(MsgExcluirRegistro, TituloExcluirRegistro, false, this); });
    // The click is passed on as the page's own voltar signal, so the page does not need to know
    // where going back leads.
    connect(BtnOutrosVoltar, &QPushButton::clicked, this, &PaginaOutros::voltar);
}
