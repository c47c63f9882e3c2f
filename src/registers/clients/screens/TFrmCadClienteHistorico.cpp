// The client register's pages around the record: the optical prescription,
// the purchases, the deleted documents, the "Outros" list, and the buttons
// "&Outros Dados" and "Fi&nanceiro".
#include "registers/clients/screens/TFrmCadCliente.h"

#include "registers/clients/logic/HistoricoCliente.h"
#include "registers/clients/screens/ImpressaoOptometria.h"
#include "registers/clients/screens/TFrmOutrosDados.h"

#include "core/DataModule.h"
#include "core/ModeloTabela.h"
#include "core/Permissoes.h"
#include "core/Dialogs.h"
#include "core/Sql.h"
#include "core/TextosPrincipal.h"
#include "core/VerificaCaixa.h"
#include "core/ZelkLib.h"
#include "reports/RelatorioPreview.h"
#include "ui/FormHelpers.h"
#include "ui/TamanhoCampos.h"
#include "ui/RegistroTelas.h"
#include "ui/Tela.h"

#include <QBrush>
#include <QColor>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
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
#include <optional>
#include <utility>

using namespace HistoricoCliente;

// The purchases and deleted documents: dates and amounts as the shop reads
// them and, once asked, the colours of the transaction.
class ModeloCompras : public QIdentityProxyModel {
public:
    // The query model is created as a child of the proxy because setSourceModel takes no
    // ownership. The grid keeps the proxy for its whole life while the queries are swapped
    // underneath it.
    explicit ModeloCompras(QObject *parent) : QIdentityProxyModel(parent), m_sql(new QSqlQueryModel(this))
    {
        setSourceModel(m_sql);
    }
    // Runs `sql` for one client and puts its rows under the proxy. The statement must have a
    // single placeholder, for the client's code, and give its columns in the order of the titles
    // below: data() relies on the transaction code in column 1, the date in column 3 and the total
    // in column 5, and the callers take the document's code from column 0.
    void abre(const QString &sql, const QVariant &cliente)
    {
        QSqlQuery q(DM->IBDatabase1());
        q.prepare(sql);
        // With no client shown the query is still run, with -1 as the code, so the grid is filled
        // anew and does not keep the rows of the client shown before.
        q.addBindValue(cliente.isNull() ? QVariant(-1) : cliente);
        q.exec();
        // The query is handed over by move and must already have been executed: the model reads
        // its rows from an active query.
        m_sql->setQuery(std::move(q));
        static const char *titulos[] = {"Código", "Tipo de Venda", "Tipo de Pagamento", "Data", "Cód. Vendedor",
                                        "Valor Total"};
        // The titles have to follow setQuery: setHeaderData refuses a section beyond the current
        // column count, which is zero until a first query has been set.
        for (int i = 0; i < 6; ++i)
            m_sql->setHeaderData(i, Qt::Horizontal, QString::fromUtf8(titulos[i]));
    }
    void fecha() { m_sql->clear(); }
    // Rows already shown are announced as changed so that the views ask for their brushes again.
    // Without rows there is no valid index to announce, and rows that arrive later find the flag
    // already set.
    void setCores(bool sim)
    {
        m_cores = sim;
        if (rowCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
    }
    bool cores() const { return m_cores; }
    // Formats for display only. The edit role passes through untouched, which is why the slots
    // read a document's code with Qt::EditRole. A null date or total gets no formatting.
    QVariant data(const QModelIndex &i, int role) const override
    {
        const QVariant v = QIdentityProxyModel::data(i, Qt::DisplayRole);
        if (role == Qt::DisplayRole) {
            if (i.column() == 3 && !v.isNull())
                return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
            // An amount of 1234.5 is shown as "1.234,50", whatever the locale of the machine.
            if (i.column() == 5 && !v.isNull())
                return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v.toDouble(), 'f', 2);
        }
        if (role == Qt::TextAlignmentRole && (i.column() == 5 || i.column() == 0))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        // The colour belongs to the row: whichever cell is asked for, the transaction code is read
        // from column 1 of the same row. A code without colours falls through to the source
        // model's answer, so that row looks as usual.
        if (m_cores && (role == Qt::ForegroundRole || role == Qt::BackgroundRole)) {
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
        // The grid and the legend under it share this table. montaHistorico uses the result for
        // codes 1, 2, 4 and 5 without testing it, so those four must keep an entry here.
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
    // Kept apart from the query, so the colours stay on when abre() loads another client.
    bool m_cores = false;
};

namespace {
// A row of buttons kept to the right.
QHBoxLayout *botoesADireita(std::initializer_list<QPushButton *> botoes)
{
    // The layout is returned without a parent; the caller's addLayout takes it over. The stretch
    // comes first so that the free space falls to the left of the buttons.
    auto *b = new QHBoxLayout;
    b->addStretch(1);
    for (QPushButton *x : botoes)
        b->addWidget(x);
    return b;
}

// These two lists decide how a prescription column is treated everywhere: its input mask or length
// limit when the edit is made, its format when loaded, and its parsing when saved. A column in
// neither list is text, so a new date or amount column has to be added here as well as to its
// page.
const QStringList ColunasData = {"DATA", "DATA_CAD", "DATA_ENTREGA"};
const QStringList ColunasValor = {"VALOR", "ENTRADA", "ENTRADAPREVISTA"};
// Used both to write the amounts into the edits and to read them back, so a value that was loaded
// and left alone is parsed with the same separators.
const QLocale Brasil(QLocale::Portuguese, QLocale::Brazil);

QTableView *gradeHistorico(const QString &nome, QWidget *parent)
{
    QTableView *g = Form::gradeDeLeitura(nome, parent);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

// With autoDefault off, Enter pressed in an edit of a dialog does not click the button. `tag` is
// passed on to Form::botao; it matters for a button whose slot asks permitido(tagOf(...)), as with
// the 15 given to BtnExcluirSelecionado.
QPushButton *botao(const char *nome, const QString &texto, QWidget *parent, int tag = 0)
{
    auto *b = Form::botao(QString::fromLatin1(nome), texto, tag, parent);
    b->setAutoDefault(false);
    return b;
}
} // namespace

// The pages and buttons here take their client from this method, and their slots stop when it
// gives a null value, which is the answer for a closed or an empty table. The const_cast is there
// to reach the table's accessors; nothing is changed through it.
QVariant TFrmCadCliente::codigoAtual() const
{
    auto *self = const_cast<TFrmCadCliente *>(this);
    if (!self->tabela().aberta() || self->tabela().vazia())
        return QVariant();
    return self->tabela().valor(self->definicao().chave);
}

QLineEdit *TFrmCadCliente::campoOptometria(const QString &coluna, int pagina) const
{
    // `pagina` counts the edits of that one column in the order they were built, not the tabs.
    // "OD_LON_EIXO" has 0 on "Avaliação" and 1 on "Recibo", but "VALOR" exists on "Recibo" alone
    // and is therefore at 0. An unknown column or a position past the end gives null, because
    // value() falls back to a default.
    return m_optometria.value(coluna).value(pagina);
}

// ---- the prescription page --------------------------------------------------------------

void TFrmCadCliente::montaOptometria()
{
    // Builds the three tabs and, through `campo`, fills m_optometria, the map from column name to
    // edits that loading, checking and saving go by. "Avaliação" has to be built before "Recibo",
    // as the order of the edits in each list follows from it.
    PageControl3 = Form::paginas(QStringLiteral("PageControl3"), TabSheet7);
    PageControl3->setTabPosition(QTabWidget::South);
    (new QVBoxLayout(TabSheet7))->addWidget(PageControl3);
    TabSheet8 = Form::pagina(PageControl3, QStringLiteral("TabSheet8"), QStringLiteral("Avaliação"));
    TabSheet9 = Form::pagina(PageControl3, QStringLiteral("TabSheet9"), QStringLiteral("Recibo"));
    TabSheet10 = Form::pagina(PageControl3, QStringLiteral("TabSheet10"), QStringLiteral("Cadastro de Técnicos"));

    // One edit per column and page; the pages showing one column keep each
    // other in step.
    auto campo = [this](const QString &coluna, QWidget *parent, const QString &prefixo) {
        // Makes the edit of one column and registers it. Dates get a mask, texts get the column's
        // length limit and capitals, and amounts get neither, since their text is checked when it
        // is parsed in valoresOptometria.
        auto *e = new QLineEdit(parent);
        e->setObjectName(prefixo + coluna);
        if (ColunasData.contains(coluna))
            e->setInputMask(Form::Mascara::Data);
        else if (!ColunasValor.contains(coluna))
            Form::limitaPelaColuna(e, QStringLiteral("OPTOMETRIA"), coluna);
        if (!ColunasValor.contains(coluna) && !ColunasData.contains(coluna))
            Form::maiusculas(e);
        m_optometria[coluna] << e;
        // textEdited is sent for the user's typing and not for setText. That keeps the copy to the
        // other page from echoing back and lets carregaOptometria fill the edits without marking
        // them as changed.
        connect(e, &QLineEdit::textEdited, this, [this, coluna, e](const QString &t) {
            for (QLineEdit *outro : m_optometria.value(coluna))
                if (outro != e)
                    outro->setText(t);
            m_optometriaAlterada = true;
        });
        return e;
    };

    // "Avaliação": both eyes, far and near.
    {
        auto *v = new QVBoxLayout(TabSheet8);
        const char *medidas[] = {"DIOP_ESF", "DIOP_CIL", "EIXO", "PRISMA", "BASE", "DNP"};
        const char *titulos[] = {"Dioptria Esférica", "Dioptria Cilindrica", "Eixo", "Prisma", "Base", "DNP"};
        // Each eye gets a group with one row per distance and six measures. The column name is put
        // together from the three parts: "OD", "LON" and "DIOP_ESF" give "OD_LON_DIOP_ESF", which
        // must match the key of the row read from the database.
        for (const char *olho : {"OD", "OE"}) {
            auto *grupo = new QGroupBox(QLatin1String(olho) == QLatin1String("OD") ? QStringLiteral("Olho Direito")
                                                                                    : QStringLiteral("Olho Esquerdo"),
                                        TabSheet8);
            auto *g = new QGridLayout(grupo);
            for (int i = 0; i < 6; ++i)
                g->addWidget(new QLabel(QString::fromUtf8(titulos[i]), grupo), 0, i + 1, Qt::AlignCenter);
            g->addWidget(new QLabel(QStringLiteral("m/m"), grupo), 1, 7);
            int linha = 1;
            for (const char *distancia : {"LON", "PER"}) {
                const bool longe = QLatin1String(distancia) == QLatin1String("LON");
                g->addWidget(new QLabel(longe ? QStringLiteral("Para Longe") : QStringLiteral("Para Perto"), grupo),
                             linha, 0);
                for (int i = 0; i < 6; ++i)
                    g->addWidget(campo(QStringLiteral("%1_%2_%3").arg(QLatin1String(olho), QLatin1String(distancia),
                                                                       QLatin1String(medidas[i])),
                                       grupo, QStringLiteral("Edit")),
                                 linha, i + 1);
                // DP1 (far) and DP2 (near) go with the distance and not with the eye, so their
                // edits are made once, in the right eye's group. Making them for both eyes would
                // add a second edit to this page and shift the positions campoOptometria counts.
                if (QLatin1String(olho) == QLatin1String("OD")) {
                    g->addWidget(new QLabel(QStringLiteral("DP="), grupo), linha, 8);
                    g->addWidget(campo(longe ? QStringLiteral("DP1") : QStringLiteral("DP2"), grupo,
                                       QStringLiteral("Edit")),
                                 linha, 9);
                }
                ++linha;
            }
            v->addWidget(grupo);
        }
        auto *resto = new QWidget(TabSheet8);
        Form::Campos g(resto, 3);
        g.add(QStringLiteral("Altura de Película (m/m)"), campo(QStringLiteral("ALT_PELIC"), resto, QStringLiteral("Edit")));
        g.add(QStringLiteral("Data"), campo(QStringLiteral("DATA"), resto, QStringLiteral("Edit")));
        DBLookupComboBox1 = new QComboBox(resto);
        DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
        DBLookupComboBox1->setEditable(true);
        {
            // The technician is typed: no list of technicians is kept.
            QLineEdit *e = DBLookupComboBox1->lineEdit();
            e->setMaxLength(70);
            Form::limitaPelaColuna(e, QStringLiteral("OPTOMETRIA"), QStringLiteral("NOMETECNICO"));
            Form::maiusculas(e);
            // The combo's inner edit is registered by hand because it does not come from `campo`.
            // From here on it is loaded, checked and saved like the others. It has no twin on
            // "Recibo", so its handler only marks the change.
            m_optometria[QStringLiteral("NOMETECNICO")] << e;
            connect(e, &QLineEdit::textEdited, this, [this] { m_optometriaAlterada = true; });
            Controles::setDeDados(DBLookupComboBox1); // locked while browsing, like the edits
        }
        g.add(QStringLiteral("Técnico"), DBLookupComboBox1);
        g.novaLinha();
        g.add(QStringLiteral("Obs:"), campo(QStringLiteral("OBS"), resto, QStringLiteral("Edit")), 3);
        v->addWidget(resto);
        BitBtn17 = botao("BitBtn17", QStringLiteral("Imprimir"), TabSheet8);
        BitBtn21 = botao("BitBtn21", QStringLiteral("Imprimir Cons. e Recibo"), TabSheet8);
        BitBtn20 = botao("BitBtn20", QStringLiteral("Imprimir Recibo"), TabSheet8);
        BitBtn18 = botao("BitBtn18", QStringLiteral("&Voltar"), TabSheet8);
        v->addLayout(botoesADireita({BitBtn17, BitBtn21, BitBtn20, BitBtn18}));
        v->addStretch(1);
    }

    // "Recibo": the order.
    {
        auto *v = new QVBoxLayout(TabSheet9);
        auto *topo = new QWidget(TabSheet9);
        Form::Campos g(topo, 4);
        for (const auto &[coluna, rotulo] : std::initializer_list<std::pair<const char *, const char *>>{
                 {"NOME_CLI", "Nome"}, {"RUA", "End."}, {"BAIRRO", "Bairro"}, {"CIDADE", "Cidade"}}) {
            // The client's name and address are labels, not edits, and so stay out of what is
            // saved. carregaOptometria finds them by this object name, so the prefix and the
            // column name must stay the same in both places.
            auto *l = Form::rotulo(QString(), topo, QStringLiteral("LblRecibo_") + QLatin1String(coluna));
            l->setFrameShape(QFrame::StyledPanel);
            l->setMinimumWidth(120);
            g.add(QString::fromUtf8(rotulo), l, QLatin1String(coluna) == QLatin1String("NOME_CLI")
                                                        || QLatin1String(coluna) == QLatin1String("RUA")
                                                    ? 2
                                                    : 1);
        }
        g.novaLinha();
        const std::initializer_list<std::pair<const char *, const char *>> pedido = {
            {"DOCUMENTO", "Nº Doc"},        {"ENTRADA", "Entrada"},  {"ENTRADAPREVISTA", "Entrada prevista"},
            {"LENTE", "Lente Tipo"},        {"COR", "Cor"},          {"VALOR", "Preço:"},
            {"PLANOPAGT", "Plano de Pagtº"}, {"DATA_CAD", "Data Entrada"}, {"DATA_ENTREGA", "Entrega Prevista"},
            {"HORA_ENTREGA", "às"},         {"ALT_PELIC", "Altura"}};
        // Of these columns ALT_PELIC is also on "Avaliação"; its edit here becomes the second of
        // its list and the two follow each other. The other columns exist on this page alone.
        for (const auto &[coluna, rotulo] : pedido)
            g.add(QString::fromUtf8(rotulo), campo(QString::fromLatin1(coluna), topo, QStringLiteral("Recibo")));
        v->addWidget(topo);
        for (const char *distancia : {"LON", "PER"}) {
            const bool longe = QLatin1String(distancia) == QLatin1String("LON");
            auto *grupo = new QGroupBox(longe ? QStringLiteral("Para Longe") : QStringLiteral("Para Perto"), TabSheet9);
            Form::Campos gg(grupo, 9);
            const std::initializer_list<std::pair<const char *, const char *>> colunas = {
                {"OD_%1_DIOP_ESF", "O.D. Est."}, {"OD_%1_DIOP_CIL", "Cil."}, {"OD_%1_EIXO", "Eixo"},
                {"OE_%1_DIOP_ESF", "O.E. Est."}, {"OE_%1_DIOP_CIL", "Cil."}, {"OE_%1_EIXO", "Eixo"},
                {"OD_%1_DNP", "DNP"},            {"OE_%1_DNP", "DNP"}};
            // The %1 in each name is replaced by the distance: "OE_%1_DNP" becomes "OE_LON_DNP" in
            // the first group and "OE_PER_DNP" in the second. These are second edits of columns
            // already built on "Avaliação", so typing in one page shows in the other.
            for (const auto &[modelo, rotulo] : colunas)
                gg.add(QString::fromUtf8(rotulo),
                       campo(QString::fromLatin1(modelo).arg(QLatin1String(distancia)), grupo, QStringLiteral("Recibo")));
            gg.add(QStringLiteral("DP"), campo(longe ? QStringLiteral("DP1") : QStringLiteral("DP2"), grupo,
                                              QStringLiteral("Recibo")));
            v->addWidget(grupo);
        }
        BitBtn16 = botao("BitBtn16", QStringLiteral("Imprimir"), TabSheet9);
        BitBtn19 = botao("BitBtn19", QStringLiteral("&Voltar"), TabSheet9);
        v->addLayout(botoesADireita({BitBtn16, BitBtn19}));
        v->addStretch(1);
    }

    // "Cadastro de Técnicos": boxes kept on the screen only.
    {
        auto *area = new QWidget(TabSheet10);
        Form::Campos g(area, 1);
        EditNomeTecnico = g.add(QStringLiteral("Nome"), Form::edit(QStringLiteral("EditNomeTecnico"), area));
        EditConselhoTecnico = g.add(QStringLiteral("Conselho"), Form::edit(QStringLiteral("EditConselhoTecnico"), area));
        // These boxes have no column behind them and are not part of m_optometria, so they are
        // marked as not lockable.
        for (QLineEdit *e : {EditNomeTecnico, EditConselhoTecnico})
            Controles::setBloqueavel(e, false);
        BtnNovoTecnico = botao("BtnNovoTecnico", QStringLiteral("Novo"), TabSheet10);
        BtnGravarTecnico = botao("BtnGravarTecnico", QStringLiteral("Gravar"), TabSheet10);
        BtnVoltarTecnico = botao("BtnVoltarTecnico", QStringLiteral("Voltar"), TabSheet10);
        auto *v = new QVBoxLayout(TabSheet10);
        v->addWidget(area);
        v->addLayout(botoesADireita({BtnNovoTecnico, BtnGravarTecnico, BtnVoltarTecnico}));
        v->addStretch(1);
        connect(BtnNovoTecnico, &QPushButton::clicked, EditNomeTecnico, qOverload<>(&QWidget::setFocus));
        connect(BtnVoltarTecnico, &QPushButton::clicked, this, [this] { PageControl1->setCurrentWidget(TabSheet1); });
    }

    // The print buttons differ in the type they lead to in imprimeOptometria: BitBtn17 gives 0,
    // BitBtn21 gives 1, and BitBtn20 and BitBtn16 both give 2, the same receipt from either page.
    connect(BitBtn17, &QPushButton::clicked, this, &TFrmCadCliente::ImprimeAvaliacao);
    connect(BitBtn21, &QPushButton::clicked, this, &TFrmCadCliente::ImprimeAvaliacaoETalao);
    connect(BitBtn20, &QPushButton::clicked, this, &TFrmCadCliente::ImprimeTalao);
    connect(BitBtn16, &QPushButton::clicked, this, &TFrmCadCliente::ImprimeTalao);
    for (QPushButton *voltar : {BitBtn18, BitBtn19})
        connect(voltar, &QPushButton::clicked, this, [this] { PageControl1->setCurrentWidget(TabSheet1); });
}

// Fills the edits and the receipt's labels from one row read for the current client. It overwrites
// whatever was typed, so atualizaPagina calls it only while the record is not being edited.
void TFrmCadCliente::carregaOptometria()
{
    const QVariant codigo = codigoAtual();
    QVariantMap v;
    // Without a client the map stays empty, and the loops below then blank the edits and labels
    // instead of leaving the previous client's prescription in view.
    if (!codigo.isNull()) {
        Tela::executa(this, [&] {
            v = ImpressaoOptometria::linhaDoCliente(DM->IBDatabase1(), codigo.toInt());
        });
    }
    for (auto it = m_optometria.cbegin(); it != m_optometria.cend(); ++it) {
        const QVariant x = v.value(it.key());
        QString t;
        if (!x.isNull() && x.isValid()) {
            // The text must be in the form valoresOptometria parses: 5 March 2024 becomes
            // "05/03/2024" and 80 becomes "80,00". A null stays an empty text.
            if (ColunasData.contains(it.key()))
                t = x.toDate().toString(QStringLiteral("dd/MM/yyyy"));
            else if (ColunasValor.contains(it.key()))
                t = Brasil.toString(x.toDouble(), 'f', 2);
            else
                t = x.toString();
        }
        // The same text goes to every edit of the column, so the two pages start in step; after
        // that the textEdited handlers keep them so.
        for (QLineEdit *e : it.value())
            e->setText(t);
    }
    m_optometriaAlterada = false;
    for (const char *c : {"NOME_CLI", "RUA", "BAIRRO", "CIDADE"})
        if (auto *l = TabSheet9->findChild<QLabel *>(QStringLiteral("LblRecibo_") + QLatin1String(c)))
            l->setText(v.value(QString::fromLatin1(c)).toString());
}

// Reads the edits back into typed values, one entry per column, with a null for each empty box.
// The first date or amount that cannot be read stops it: the reason is shown, the edit gets the
// focus and nullopt tells the caller to store nothing.
std::optional<QVariantMap> TFrmCadCliente::valoresOptometria()
{
    QVariantMap r;
    for (auto it = m_optometria.cbegin(); it != m_optometria.cend(); ++it) {
        // The first edit speaks for the column because its twins hold the same text. The list has
        // at least one edit, since a key comes into the map only when an edit is appended to it.
        QLineEdit *e = it.value().first();
        const QString t = e->text().trimmed();
        const QString &c = it.key();
        QVariant v;
        if (ColunasData.contains(c)) {
            // A null that still carries its type, so that an emptied box is handed on as "no date"
            // and not as a value without a type. Amounts and texts do the same below.
            v = QVariant(QMetaType(QMetaType::QDate));
            // An empty masked edit can still return the mask's separators as text, so emptiness is
            // judged by the digits.
            if (!SoNumeros(t).isEmpty()) {
                // A complete but impossible date such as "31/02/2024" fails here and is refused.
                const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
                if (!d.isValid()) {
                    Dialogs::show(QStringLiteral("Data inválida: %1").arg(t), QString(), this);
                    // The tab is reached as the edit's grandparent: each date edit sits in a plain
                    // widget placed directly on its tab. One more container in between would make
                    // this point at a widget that is no page of PageControl3.
                    PageControl3->setCurrentWidget(e->parentWidget()->parentWidget());
                    e->setFocus();
                    return std::nullopt;
                }
                v = d;
            }
        } else if (ColunasValor.contains(c)) {
            v = QVariant(QMetaType(QMetaType::Double));
            if (!t.isEmpty()) {
                bool ok = false;
                // Read by Brazilian rules: "1.234,50" gives 1234.5, while letters leave ok false
                // and the text is refused.
                const double x = Brasil.toDouble(t, &ok);
                if (!ok) {
                    Dialogs::show(QStringLiteral("Valor inválido: %1").arg(t), QString(), this);
                    e->setFocus();
                    return std::nullopt;
                }
                v = x;
            }
        } else {
            v = t.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t);
        }
        r.insert(c, v);
    }
    return r;
}

bool TFrmCadCliente::gravaOptometria(const QVariantMap &valores)
{
    const QVariant codigo = codigoAtual();
    if (codigo.isNull())
        return false;
    // Saving and commit run inside one transaction, with the commit as the last step, so an error
    // in GravaOptometria leaves it unreached. False means that there was no client or that the
    // work failed, and the caller must not go on as if the values were stored.
    if (!Tela::executa(this, [&] {
        Transaction tx(DM->IBDatabase1());
        GravaOptometria(tx, codigo.toInt(), valores);
        tx.commit();
    }))
        return false;
    return true;
}

// The path behind all the print buttons: check the edits, store them, read the row again and
// preview the report. `tipo` 0 is the evaluation alone, 1 the evaluation with the receipt, and 2
// the receipt alone.
void TFrmCadCliente::imprimeOptometria(int tipo)
{
    const QVariant codigo = codigoAtual();
    if (codigo.isNull())
        return;
    // The register's edit is stored with the register's own save; what the
    // prescription page holds is stored now.
    const auto valores = valoresOptometria();
    // The order of the test matters: with nullopt from the check the right side is not evaluated,
    // so the empty optional is not dereferenced.
    if (!valores || !gravaOptometria(*valores))
        return;
    // Read again after the save so that the paper shows what is stored. This row also carries the
    // client's name and address, which the edits do not have.
    const QVariantMap linha = ImpressaoOptometria::linhaDoCliente(DM->IBDatabase1(), codigo.toInt());
    // Type 2 takes its own report; types 0 and 1 share one and differ in the flag, which is true
    // for 1.
    const Relatorio::Definicao def = tipo == 2 ? ImpressaoOptometria::talao(linha)
                                               : ImpressaoOptometria::avaliacaoVisual(linha, tipo == 1);
    RelatorioPreview::mostra(def, Relatorio::OpcoesPreview::larguraDaPagina(), this);
}

void TFrmCadCliente::ImprimeAvaliacao()
{
    imprimeOptometria(0);
}

void TFrmCadCliente::ImprimeAvaliacaoETalao()
{
    imprimeOptometria(1);
}

void TFrmCadCliente::ImprimeTalao()
{
    imprimeOptometria(2);
}

// ---- purchases and deleted documents -------------------------------------------------------

void TFrmCadCliente::montaHistorico()
{
    // "Compras"
    DBGridCompras = gradeHistorico(QStringLiteral("DBGridCompras"), TabSheet3);
    // The model is set on the grid once; later loads go through abre() on the same object, so the
    // grid's connections and header settings stay in place.
    m_compras = new ModeloCompras(this);
    DBGridCompras->setModel(m_compras);
    Controles::setBloqueavel(DBGridCompras, false);
    BtnCores = botao("BtnCores", QStringLiteral("Mostrar cores para tipo de venda"), TabSheet3);
    auto *legenda = new QHBoxLayout;
    const std::initializer_list<std::pair<int, const char *>> legendas = {
        {1, "Atacado"}, {2, "Venda "}, {4, "Orçamento"}, {5, "Devolução"}};
    for (const auto &[codigo, texto] : legendas) {
        auto *l = new QLabel(QString::fromUtf8(texto), TabSheet3);
        // The legend takes its colours from the grid's own table, so both change together: code 4
        // gives "#ffff00" text on "#ff0000". A code added to this list needs an entry in coresDe,
        // since the result is used untested.
        const auto cores = ModeloCompras::coresDe(codigo);
        l->setAutoFillBackground(true);
        l->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; padding: 3px 10px; }")
                             .arg(cores->first.name(), cores->second.name()));
        legenda->addWidget(l);
    }
    legenda->addStretch(1);
    legenda->addWidget(BtnCores);
    auto *vc = new QVBoxLayout(TabSheet3);
    vc->addWidget(DBGridCompras, 1);
    vc->addLayout(legenda);
    connect(BtnCores, &QPushButton::clicked, this, &TFrmCadCliente::BtnCoresClick);
    connect(DBGridCompras, &QTableView::doubleClicked, this, &TFrmCadCliente::AbreFechamento);

    // "Pedidos Deletados"
    DBGrid2 = gradeHistorico(QStringLiteral("DBGrid2"), TabSheet11);
    // A second instance of the same model, with its own query and its own colour flag; BtnCores
    // acts on m_compras alone, so this list stays plain.
    m_deletados = new ModeloCompras(this);
    DBGrid2->setModel(m_deletados);
    Controles::setBloqueavel(DBGrid2, false);
    BtnPrimeiroDeletado = botao("BtnPrimeiroDeletado", QStringLiteral("|<"), TabSheet11);
    BtnAnteriorDeletado = botao("BtnAnteriorDeletado", QStringLiteral("<"), TabSheet11);
    BtnProximoDeletado = botao("BtnProximoDeletado", QStringLiteral(">"), TabSheet11);
    BtnUltimoDeletado = botao("BtnUltimoDeletado", QStringLiteral(">|"), TabSheet11);
    BtnExcluirSelecionado = botao("BtnExcluirSelecionado", QStringLiteral("Excluir Selecionado"), TabSheet11, 15);
    BtnImpressaoRegistros = botao("BtnImpressaoRegistros", QStringLiteral("Impressão de Registros"), TabSheet11);
    auto *nav = new QHBoxLayout;
    for (QPushButton *b : {BtnPrimeiroDeletado, BtnAnteriorDeletado, BtnProximoDeletado, BtnUltimoDeletado}) {
        b->setFixedWidth(36);
        nav->addWidget(b);
    }
    nav->addStretch(1);
    nav->addWidget(BtnExcluirSelecionado);
    nav->addWidget(BtnImpressaoRegistros);
    auto *vd = new QVBoxLayout(TabSheet11);
    vd->addWidget(DBGrid2, 1);
    vd->addLayout(nav);
    // One handler for the four arrows: 0 first, 1 previous, 2 next, 3 last. With five rows and row
    // 4 current, "next" computes 5 and is held at 4; "previous" on row 0 computes -1 and is held
    // at 0. With no current row it counts from row 0, so "next" goes to row 1.
    auto move = [this](int para) {
        const int n = m_deletados->rowCount();
        // Needed before the clamp: with no rows its upper bound would be -1, below the lower one,
        // which std::clamp does not allow.
        if (n == 0)
            return;
        const int atual = DBGrid2->currentIndex().isValid() ? DBGrid2->currentIndex().row() : 0;
        int linha = para == 0 ? 0 : para == 3 ? n - 1 : atual + (para == 1 ? -1 : 1);
        linha = std::clamp(linha, 0, n - 1);
        DBGrid2->selectRow(linha);
        // The current index is what the next move starts from and what BtnExcluirSelecionadoClick
        // takes as the chosen document.
        DBGrid2->setCurrentIndex(m_deletados->index(linha, 0));
    };
    connect(BtnPrimeiroDeletado, &QPushButton::clicked, this, [move] { move(0); });
    connect(BtnAnteriorDeletado, &QPushButton::clicked, this, [move] { move(1); });
    connect(BtnProximoDeletado, &QPushButton::clicked, this, [move] { move(2); });
    connect(BtnUltimoDeletado, &QPushButton::clicked, this, [move] { move(3); });
    connect(BtnExcluirSelecionado, &QPushButton::clicked, this, &TFrmCadCliente::BtnExcluirSelecionadoClick);
    connect(BtnImpressaoRegistros, &QPushButton::clicked, this, &TFrmCadCliente::BtnImpressaoRegistrosClick);
}

void TFrmCadCliente::montaOutros()
{
    // A list kept on the screen only: nothing of it is stored.
    GridOutros = gradeHistorico(QStringLiteral("GridOutros"), TabSheet2);
    // The model is a child of the grid because setModel does not take ownership. It starts with no
    // rows and the five columns that the edits below repeat in the same order.
    auto *modelo = new QStandardItemModel(0, 5, GridOutros);
    modelo->setHorizontalHeaderLabels({QStringLiteral("Descrição"), QStringLiteral("Quantidade"),
                                       QStringLiteral("Valor"), QStringLiteral("Data Entrada"),
                                       QStringLiteral("Data Dev")});
    GridOutros->setModel(modelo);
    auto *area = new QWidget(TabSheet2);
    Form::Campos g(area, 5);
    EditOutrosDescricao = g.add(QStringLiteral("Descrição"), Form::edit(QStringLiteral("EditOutrosDescricao"), area));
    EditOutrosQuantidade = g.add(QStringLiteral("Quantidade"), Form::edit(QStringLiteral("EditOutrosQuantidade"), area));
    EditOutrosValor = g.add(QStringLiteral("Valor"), Form::edit(QStringLiteral("EditOutrosValor"), area));
    EditOutrosEntrada = g.add(QStringLiteral("Data Entrada"), Form::edit(QStringLiteral("EditOutrosEntrada"), area));
    EditOutrosDevolucao = g.add(QStringLiteral("Data Dev"), Form::edit(QStringLiteral("EditOutrosDevolucao"), area));
    for (QLineEdit *e : {EditOutrosDescricao, EditOutrosQuantidade, EditOutrosValor, EditOutrosEntrada,
                         EditOutrosDevolucao})
        Controles::setBloqueavel(e, false);
    BtnOutrosGravar = botao("BtnOutrosGravar", QStringLiteral("Gravar"), TabSheet2);
    BtnOutrosExcluir = botao("BtnOutrosExcluir", QStringLiteral("Excluir"), TabSheet2);
    BtnOutrosVoltar = botao("BtnOutrosVoltar", QStringLiteral("&Voltar"), TabSheet2);
    BtnOutrosNovo = botao("BtnOutrosNovo", QStringLiteral("N&ovo"), TabSheet2);
    auto *v = new QVBoxLayout(TabSheet2);
    v->addWidget(GridOutros, 1);
    v->addWidget(area);
    v->addLayout(botoesADireita({BtnOutrosNovo, BtnOutrosGravar, BtnOutrosExcluir, BtnOutrosVoltar}));
    connect(BtnOutrosNovo, &QPushButton::clicked, EditOutrosDescricao, qOverload<>(&QWidget::setFocus));
    connect(BtnOutrosGravar, &QPushButton::clicked, BtnOutrosNovo, qOverload<>(&QWidget::setFocus));
    connect(BtnOutrosExcluir, &QPushButton::clicked, this,
            [this] { Dialogs::ask(MsgExcluirRegistro, TituloExcluirRegistro, false, this); });
    connect(BtnOutrosVoltar, &QPushButton::clicked, this, [this] { PageControl1->setCurrentWidget(TabSheet1); });
}

// The page shown follows the client shown: the lists are read again.
void TFrmCadCliente::atualizaPagina()
{
    // Only the page in view is read, which spares the queries of the hidden ones. The method
    // therefore has to run both when the client changes and when another page is brought forward.
    QWidget *atual = PageControl1->currentWidget();
    if (atual == TabSheet3)
        m_compras->abre(SqlCompras(), codigoAtual());
    else if (atual == TabSheet11)
        m_deletados->abre(SqlPedidosDeletados(), codigoAtual());
    // Skipped during an edit, as reading the row again would throw away what was typed in the
    // prescription.
    if (atual == TabSheet7 && !tabela().emEdicao())
        carregaOptometria();
    // Done for every page, since the buttons depend on the client and not on the page in view.
    atualizaBotoesHistorico();
}

void TFrmCadCliente::atualizaBotoesHistorico()
{
    // Enables each button by two conditions: that a client is shown and, where the button leads to
    // a screen opened by name, that this screen is registered. For a screen that is not there, the
    // tooltip tells the user why.
    const bool cliente = !codigoAtual().isNull();
    BtnOutrosDados->setEnabled(cliente);
    const bool filtro = RegistroTelas::registrada(QStringLiteral("TFrmFiltroConta"));
    BitBtnextrato->setEnabled(cliente && filtro);
    if (!filtro)
        BitBtnextrato->setToolTip(QStringLiteral("A consulta de contas não está disponível nesta instalação."));
    const bool fechamento = RegistroTelas::registrada(QStringLiteral("TF_Baixa"));
    // The grid stays enabled without the closing screen, because the purchases are still worth
    // reading. The double click alone does nothing then, and AbreFechamento makes the same test.
    DBGridCompras->setToolTip(fechamento ? QString()
                                         : QStringLiteral("O fechamento de pré-venda ainda não está disponível: "
                                                          "o duplo clique não abre o documento."));
    const bool impressao = RegistroTelas::registrada(QStringLiteral("TFrmDataResumoVenda"));
    BtnImpressaoRegistros->setEnabled(cliente && impressao);
    BtnImpressaoRegistros->setToolTip(impressao ? QString()
                                                : QStringLiteral("A impressão dos pedidos deletados ainda não está "
                                                                 "disponível."));
    // imprimeOptometria returns without a message when there is no client, so its buttons are
    // disabled in that case.
    for (QPushButton *b : {BitBtn17, BitBtn21, BitBtn20, BitBtn16})
        b->setEnabled(cliente);
}

bool TFrmCadCliente::registroGravado()
{
    // A guard for actions that need the stored record: true outside an edit, otherwise it tells
    // the user to save first and gives false. As it may show a message, callers put it last among
    // their conditions.
    if (!tabela().emEdicao())
        return true;
    Dialogs::show(QStringLiteral("Grave primeiro, não pode usar esta função no modo de Edição ou Insersão!!"),
                  QString(), this);
    return false;
}

void TFrmCadCliente::BtnCoresClick()
{
    m_compras->setCores(true);
    DBGridCompras->viewport()->update();
}

void TFrmCadCliente::AbreFechamento(const QModelIndex &indice)
{
    if (!indice.isValid() || !RegistroTelas::registrada(QStringLiteral("TF_Baixa")))
        return;
    // The code comes from column 0 whichever column was double-clicked, and in the edit role, so
    // it is the plain value. It is taken before the other screen opens, since the list is loaded
    // again afterwards and the index would no longer hold.
    const QVariant documento = m_compras->index(indice.row(), 0).data(Qt::EditRole);
    // As from the main menu: the till's check, then the screen's grant.
    if (!VerificaCaixa(ChecagemCaixa::FechaNotas))
        return;
    // The document is handed over as a property set by name, which avoids needing that screen's
    // class here. The lambda keeps its own copy of the code.
    RegistroTelas::abre(QStringLiteral("TF_Baixa"), this, true,
                        [documento](QWidget *f) { f->setProperty("CodOrcamentoInicial", documento); });
    // The document may have changed while the other screen was open, so the list is read again,
    // provided its page is still the one in view.
    if (PageControl1->currentWidget() == TabSheet3)
        m_compras->abre(SqlCompras(), codigoAtual());
}

void TFrmCadCliente::BtnExcluirSelecionadoClick()
{
    const QModelIndex atual = DBGrid2->currentIndex();
    // The permission is asked before the confirmation, so a user without it is not asked to
    // confirm something that would then be refused.
    if (!atual.isValid() || !permitido(tagOf(BtnExcluirSelecionado)))
        return;
    const QString codigo = m_deletados->index(atual.row(), 0).data(Qt::EditRole).toString();
    if (!Dialogs::ask(MsgExcluirRegistro, TituloExcluirRegistro, false, this))
        return;
    Tela::executa(this, [&] {
        Transaction tx(DM->IBDatabase1());
        ExcluiPedidoDeletado(tx, codigo);
        tx.commit();
    });
    // Read again whether or not the deletion went through, so the grid shows what is stored. The
    // reload resets the model and with it the current row; another deletion needs a new choice.
    m_deletados->abre(SqlPedidosDeletados(), codigoAtual());
}

void TFrmCadCliente::BtnImpressaoRegistrosClick()
{
    const QVariant cliente = codigoAtual();
    if (cliente.isNull())
        return;
    // The sales-report screen prints them without showing itself.
    std::unique_ptr<QWidget> f(RegistroTelas::cria(QStringLiteral("TFrmDataResumoVenda"), this));
    if (f)
        QMetaObject::invokeMethod(f.get(), "imprimePedidosExcluidos", Q_ARG(int, cliente.toInt()));
}

// ---- further data and finance ------------------------------------------------------------

void TFrmCadCliente::BtnOutrosDadosClick()
{
    const QVariant codigo = codigoAtual();
    // An open edit stops this, because the row is read again from the database after the dialog
    // and must not be in the middle of a change.
    if (codigo.isNull() || !permitido(tagOf(BtnOutrosDados)) || !registroGravado())
        return;
    TFrmOutrosDados dlg(codigo.toInt(), this);
    if (dlg.exec() == QDialog::Accepted)
        tabela().modelo()->releLinha(tabela().linha(), codigo); // the row as stored now
}

void TFrmCadCliente::BitBtnextratoClick()
{
    const QVariant codigo = codigoAtual();
    if (codigo.isNull() || !permitido(tagOf(BitBtnextrato)))
        return;
    // Tells two outcomes apart: executa returning false means that the query failed, while an
    // empty value after a success means that there is no such kind of account.
    std::optional<EspecieConta> especie;
    if (!Tela::executa(this, [&] {
        especie = EspecieContaCliente(DM->IBDatabase1());
    }))
        return;
    if (!especie)
        return; // no receivable kind 4: nothing to show
    // These texts are shared with the rest of the program and are filled before the screen is
    // opened, so they are in place while it is being set up.
    TextosPrincipal &t = textosPrincipal();
    t.CodEspecieConta = QString::number(especie->codigo);
    t.CodTipoConta = QString::number(especie->tipoConta);
    t.SituacaoConta = QStringLiteral("Nao Paga");
    t.VinculacaoConta = especie->vinculacao;
    // The account type and the client narrow the list only when the kind is linked to "Cliente".
    // With kind 4, type 7 and client 25 the call passes 4, 7, 25; with another link it passes 4,
    // 0, 0.
    const bool doCliente = especie->vinculacao == QLatin1String("Cliente");
    const int cliente = codigo.toInt();
    // The lambda holds references to this method's locals, so it may be run only while abre is at
    // work and must not be kept for later.
    RegistroTelas::abre(QStringLiteral("TFrmFiltroConta"), this, false, [&](QWidget *f) {
        QMetaObject::invokeMethod(f, "aplicaTitulosAbertos", Q_ARG(int, especie->codigo),
                                  Q_ARG(int, doCliente ? especie->tipoConta : 0), Q_ARG(int, doCliente ? cliente : 0));
    });
}
