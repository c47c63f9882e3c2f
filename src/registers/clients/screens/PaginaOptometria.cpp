/*
 * Builds the three tabs of the prescription page and moves its values between the edits and the
 * database. novoCampo files each edit under its column in m_campos; carrega fills the edits,
 * typing marks the column in m_alteradas, and valores reads back just the marked ones. Storing
 * goes one of two ways: preparaGravacao followed by gravaPendente or descartaPendente around the
 * register's save, or imprime, which stores at once and prints the row it reads back. Between the
 * two halves of a register save m_pendente holds the values and keeps carrega from overwriting the
 * edits.
 */
#include "registers/clients/screens/PaginaOptometria.h"

#include "registers/clients/logic/HistoricoCliente.h"
#include "registers/clients/screens/ImpressaoOptometria.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Transaction.h"
#include "core/ZelkLib.h"
#include "reports/RelatorioPreview.h"
#include "ui/FormHelpers.h"
#include "ui/register/TabelaDados.h"
#include "ui/register/TamanhoCampos.h"
#include "ui/Tela.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// These two lists decide a column's format wherever it is handled: the set-up of the edit in
// novoCampo, the text shown by carrega and the parsing in valores. A column in neither list is
// treated as plain text, so a new date or amount column has to be entered here as well.
const QStringList ColunasData = {"DATA", "DATA_CAD", "DATA_ENTREGA"};
const QStringList ColunasValor = {"VALOR", "ENTRADA", "ENTRADAPREVISTA"};
const QLocale Brasil(QLocale::Portuguese, QLocale::Brazil);

// A row of buttons kept to the right.
QHBoxLayout *botoesADireita(std::initializer_list<QPushButton *> botoes)
{
    auto *b = new QHBoxLayout;
    b->addStretch(1);
    for (QPushButton *x : botoes)
        b->addWidget(x);
    return b;
}

QPushButton *botaoOptometria(const char *nome, const QString &texto, QWidget *parent)
{
    auto *b = Form::botao(QString::fromLatin1(nome), texto, 0, parent);
    b->setAutoDefault(false);
    return b;
}
} // namespace

PaginaOptometria::PaginaOptometria(std::function<QVariant()> cliente, QWidget *parent)
    : QWidget(parent), m_cliente(std::move(cliente))
{
    setObjectName(QStringLiteral("TabSheet7"));
    PageControl3 = Form::paginas(QStringLiteral("PageControl3"), this);
    PageControl3->setTabPosition(QTabWidget::South);
    (new QVBoxLayout(this))->addWidget(PageControl3);
    TabSheet8 = Form::pagina(PageControl3, QStringLiteral("TabSheet8"), QStringLiteral("Avaliação"));
    TabSheet9 = Form::pagina(PageControl3, QStringLiteral("TabSheet9"), QStringLiteral("Recibo"));
    TabSheet10 = Form::pagina(PageControl3, QStringLiteral("TabSheet10"), QStringLiteral("Cadastro de Técnicos"));
    // These calls create the buttons connected below, so they must come before the connects. Their
    // order matters too: montaAvaliacao runs ahead of montaRecibo so that, for a column on both
    // tabs, the evaluation's edit is first in its list, which is the position campo and valores
    // count from.
    montaAvaliacao();
    montaRecibo();
    montaTecnicos();
    connect(BitBtn17, &QPushButton::clicked, this, [this] { imprime(0); });
    connect(BitBtn21, &QPushButton::clicked, this, [this] { imprime(1); });
    connect(BitBtn20, &QPushButton::clicked, this, [this] { imprime(2); });
    connect(BitBtn16, &QPushButton::clicked, this, [this] { imprime(2); });
    for (QPushButton *b : {BitBtn18, BitBtn19, BtnVoltarTecnico})
        connect(b, &QPushButton::clicked, this, &PaginaOptometria::voltar);
}

// pagina is a position in the column's list of edits, in order of creation: for DP1, 0 is the edit
// on "Avaliação" and 1 the one on "Recibo". An unknown column or a position past the end gives
// null, because value() falls back to a default.
QLineEdit *PaginaOptometria::campo(const QString &coluna, int pagina) const
{
    return m_campos.value(coluna).value(pagina);
}

// Creates an edit and ties it to its column. The prefix keeps the object names of two edits of one
// column apart, as in EditDP1 and ReciboDP1, while both share the key DP1 in m_campos.
QLineEdit *PaginaOptometria::novoCampo(const QString &coluna, QWidget *parent, const QString &prefixo)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(prefixo + coluna);
    if (ColunasData.contains(coluna))
        e->setInputMask(Form::Mascara::Data);
    else if (!ColunasValor.contains(coluna))
        Form::limitaPelaColuna(e, QStringLiteral("OPTOMETRIA"), coluna); // kept as typed: signs, decimals, case
    m_campos[coluna] << e;
    // textEdited is emitted for the user's typing and not for setText. That is why copying the
    // text to the column's other edits does not bounce back, and why filling the page in carrega
    // marks nothing as changed. The list is looked up at the moment of typing, so edits created
    // after this one are kept in step as well.
    connect(e, &QLineEdit::textEdited, this, [this, coluna, e](const QString &t) {
        for (QLineEdit *outro : m_campos.value(coluna))
            if (outro != e)
                outro->setText(t);
        m_alteradas.insert(coluna);
    });
    return e;
}

// "Avaliação": both eyes, far and near.
void PaginaOptometria::montaAvaliacao()
{
    auto *v = new QVBoxLayout(TabSheet8);
    // The two arrays run in parallel: medidas[i] is the last part of the column name and
    // titulos[i] the heading above it, so entries must be added or moved in both, and the loops'
    // limit of 6 changed with them.
    const char *medidas[] = {"DIOP_ESF", "DIOP_CIL", "EIXO", "PRISMA", "BASE", "DNP"};
    const char *titulos[] = {"Dioptria Esférica", "Dioptria Cilindrica", "Eixo", "Prisma", "Base", "DNP"};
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
            // The column name is put together from eye, distance and measure: OD, LON and EIXO
            // give OD_LON_EIXO. montaRecibo must arrive at the same spelling, since the shared
            // name is what links the edits of the two tabs.
            for (int i = 0; i < 6; ++i)
                g->addWidget(novoCampo(QStringLiteral("%1_%2_%3").arg(QLatin1String(olho), QLatin1String(distancia),
                                                                   QLatin1String(medidas[i])),
                                   grupo, QStringLiteral("Edit")),
                             linha, i + 1);
            // DP1 and DP2 depend on the distance but not on the eye, so they are placed once, in
            // the first group; a second pair under OE would add further edits to the same columns.
            if (QLatin1String(olho) == QLatin1String("OD")) {
                g->addWidget(new QLabel(QStringLiteral("DP="), grupo), linha, 8);
                g->addWidget(novoCampo(longe ? QStringLiteral("DP1") : QStringLiteral("DP2"), grupo,
                                   QStringLiteral("Edit")),
                             linha, 9);
            }
            ++linha;
        }
        v->addWidget(grupo);
    }
    auto *resto = new QWidget(TabSheet8);
    Form::Campos g(resto, 3);
    g.add(QStringLiteral("Altura de Película (m/m)"), novoCampo(QStringLiteral("ALT_PELIC"), resto, QStringLiteral("Edit")));
    g.add(QStringLiteral("Data"), novoCampo(QStringLiteral("DATA"), resto, QStringLiteral("Edit")));
    DBLookupComboBox1 = new QComboBox(resto);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    // This must come before lineEdit() is called below, which returns null for a combo box that is
    // not editable.
    DBLookupComboBox1->setEditable(true);
    {
        // The technician is typed: no list of technicians is kept.
        QLineEdit *e = DBLookupComboBox1->lineEdit();
        e->setMaxLength(70);
        Form::limitaPelaColuna(e, QStringLiteral("OPTOMETRIA"), QStringLiteral("NOMETECNICO"));
        // The edit belongs to the combo box and so cannot come from novoCampo; it is registered by
        // hand to be loaded and stored like the others. The column has this one edit, so its
        // handler marks the change and has nothing to copy.
        m_campos[QStringLiteral("NOMETECNICO")] << e;
        connect(e, &QLineEdit::textEdited, this, [this] { m_alteradas.insert(QStringLiteral("NOMETECNICO")); });
        Controles::setDeDados(DBLookupComboBox1); // locked while browsing, like the edits
    }
    g.add(QStringLiteral("Técnico"), DBLookupComboBox1);
    g.novaLinha();
    g.add(QStringLiteral("Obs:"), novoCampo(QStringLiteral("OBS"), resto, QStringLiteral("Edit")), 3);
    v->addWidget(resto);
    BitBtn17 = botaoOptometria("BitBtn17", QStringLiteral("Imprimir"), TabSheet8);
    BitBtn21 = botaoOptometria("BitBtn21", QStringLiteral("Imprimir Cons. e Recibo"), TabSheet8);
    BitBtn20 = botaoOptometria("BitBtn20", QStringLiteral("Imprimir Recibo"), TabSheet8);
    BitBtn18 = botaoOptometria("BitBtn18", QStringLiteral("&Voltar"), TabSheet8);
    v->addLayout(botoesADireita({BitBtn17, BitBtn21, BitBtn20, BitBtn18}));
    v->addStretch(1);
}

// "Recibo": the order.
void PaginaOptometria::montaRecibo()
{
    auto *v = new QVBoxLayout(TabSheet9);
    auto *topo = new QWidget(TabSheet9);
    Form::Campos g(topo, 4);
    for (const auto &[coluna, rotulo] : std::initializer_list<std::pair<const char *, const char *>>{
             {"NOME_CLI", "Nome"}, {"RUA", "End."}, {"BAIRRO", "Bairro"}, {"CIDADE", "Cidade"}}) {
        // The client's data is shown in labels, outside m_campos, and is therefore never written
        // back from here. carrega finds each label by this name, LblRecibo_ plus the column, so
        // the two places must agree.
        auto *l = Form::rotulo(QString(), topo, QStringLiteral("LblRecibo_") + QLatin1String(coluna));
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(120);
        g.add(QString::fromUtf8(rotulo), l, QLatin1String(coluna) == QLatin1String("NOME_CLI")
                                                    || QLatin1String(coluna) == QLatin1String("RUA")
                                                ? 2
                                                : 1);
    }
    g.novaLinha();
    // ALT_PELIC already has an edit on "Avaliação", so the one created here becomes its second and
    // follows what is typed there. The other columns in this list have their only edit on this
    // tab.
    const std::initializer_list<std::pair<const char *, const char *>> pedido = {
        {"DOCUMENTO", "Nº Doc"},        {"ENTRADA", "Entrada"},  {"ENTRADAPREVISTA", "Entrada prevista"},
        {"LENTE", "Lente Tipo"},        {"COR", "Cor"},          {"VALOR", "Preço:"},
        {"PLANOPAGT", "Plano de Pagtº"}, {"DATA_CAD", "Data Entrada"}, {"DATA_ENTREGA", "Entrega Prevista"},
        {"HORA_ENTREGA", "às"},         {"ALT_PELIC", "Altura"}};
    for (const auto &[coluna, rotulo] : pedido)
        g.add(QString::fromUtf8(rotulo), novoCampo(QString::fromLatin1(coluna), topo, QStringLiteral("Recibo")));
    v->addWidget(topo);
    for (const char *distancia : {"LON", "PER"}) {
        const bool longe = QLatin1String(distancia) == QLatin1String("LON");
        auto *grupo = new QGroupBox(longe ? QStringLiteral("Para Longe") : QStringLiteral("Para Perto"), TabSheet9);
        Form::Campos gg(grupo, 9);
        const std::initializer_list<std::pair<const char *, const char *>> colunas = {
            {"OD_%1_DIOP_ESF", "O.D. Est."}, {"OD_%1_DIOP_CIL", "Cil."}, {"OD_%1_EIXO", "Eixo"},
            {"OE_%1_DIOP_ESF", "O.E. Est."}, {"OE_%1_DIOP_CIL", "Cil."}, {"OE_%1_EIXO", "Eixo"},
            {"OD_%1_DNP", "DNP"},            {"OE_%1_DNP", "DNP"}};
        // The %1 in each template takes the distance: "OD_%1_EIXO" becomes OD_LON_EIXO in the
        // first group and OD_PER_EIXO in the second, the same keys that montaAvaliacao used.
        for (const auto &[modelo, rotulo] : colunas)
            gg.add(QString::fromUtf8(rotulo),
                   novoCampo(QString::fromLatin1(modelo).arg(QLatin1String(distancia)), grupo, QStringLiteral("Recibo")));
        gg.add(QStringLiteral("DP"), novoCampo(longe ? QStringLiteral("DP1") : QStringLiteral("DP2"), grupo,
                                          QStringLiteral("Recibo")));
        v->addWidget(grupo);
    }
    BitBtn16 = botaoOptometria("BitBtn16", QStringLiteral("Imprimir"), TabSheet9);
    BitBtn19 = botaoOptometria("BitBtn19", QStringLiteral("&Voltar"), TabSheet9);
    v->addLayout(botoesADireita({BitBtn16, BitBtn19}));
    v->addStretch(1);
}

// "Cadastro de Técnicos": boxes kept on the screen only.
void PaginaOptometria::montaTecnicos()
{
    auto *area = new QWidget(TabSheet10);
    Form::Campos g(area, 1);
    EditNomeTecnico = g.add(QStringLiteral("Nome"), Form::edit(QStringLiteral("EditNomeTecnico"), area));
    EditConselhoTecnico = g.add(QStringLiteral("Conselho"), Form::edit(QStringLiteral("EditConselhoTecnico"), area));
    // These edits belong to no column and are not in m_campos, so carrega and valores pass them
    // by; they are also exempted from the locking that applies to the data fields.
    for (QLineEdit *e : {EditNomeTecnico, EditConselhoTecnico})
        Controles::setBloqueavel(e, false);
    BtnNovoTecnico = botaoOptometria("BtnNovoTecnico", QStringLiteral("Novo"), TabSheet10);
    BtnGravarTecnico = botaoOptometria("BtnGravarTecnico", QStringLiteral("Gravar"), TabSheet10);
    BtnVoltarTecnico = botaoOptometria("BtnVoltarTecnico", QStringLiteral("Voltar"), TabSheet10);
    auto *v = new QVBoxLayout(TabSheet10);
    v->addWidget(area);
    v->addLayout(botoesADireita({BtnNovoTecnico, BtnGravarTecnico, BtnVoltarTecnico}));
    v->addStretch(1);
    connect(BtnNovoTecnico, &QPushButton::clicked, EditNomeTecnico, qOverload<>(&QWidget::setFocus));
}

void PaginaOptometria::carrega()
{
    // A message of the register's save (its event loop runs what was queued)
    // comes before the prescription is stored: reading now would show the
    // row as it was and lose what the user sees being saved.
    if (m_pendente)
        return;
    // With no client the map stays empty, and the loop below then blanks the edits and labels
    // instead of leaving the previous client's values on the page.
    const QVariant codigo = m_cliente();
    QVariantMap v;
    if (!codigo.isNull()) {
        Tela::executa(this, [&] {
            v = ImpressaoOptometria::linhaDoCliente(DM->IBDatabase1(), codigo.toInt());
        });
    }
    for (auto it = m_campos.cbegin(); it != m_campos.cend(); ++it) {
        const QVariant x = v.value(it.key());
        QString t;
        if (!x.isNull() && x.isValid()) {
            // The date text must have the same pattern that valores parses, and the amount the
            // same locale, or a value shown here could not be read back after an edit.
            if (ColunasData.contains(it.key()))
                t = x.toDate().toString(QStringLiteral("dd/MM/yyyy"));
            else if (ColunasValor.contains(it.key()))
                t = Brasil.toString(x.toDouble(), 'f', 2);
            else
                t = x.toString();
        }
        for (QLineEdit *e : it.value())
            e->setText(t);
    }
    // The edits now show the stored row, so no column counts as typed until the user changes one.
    m_alteradas.clear();
    for (const char *c : {"NOME_CLI", "RUA", "BAIRRO", "CIDADE"})
        if (auto *l = TabSheet9->findChild<QLabel *>(QStringLiteral("LblRecibo_") + QLatin1String(c)))
            l->setText(v.value(QString::fromLatin1(c)).toString());
}

// Turns the typed columns into database values, stopping at the first that cannot be read.
// m_campos is a hash, so which of several bad fields is reported first is not fixed. With nothing
// typed the result is an empty map, which is different from the nullopt of a failure.
std::optional<QVariantMap> PaginaOptometria::valores()
{
    QVariantMap r;
    for (auto it = m_campos.cbegin(); it != m_campos.cend(); ++it) {
        if (!m_alteradas.contains(it.key()))
            continue;
        // One edit is enough for a column with several, because novoCampo copies the typing to all
        // of them.
        QLineEdit *e = it.value().first();
        const QString t = e->text().trimmed();
        const QString &c = it.key();
        QVariant v;
        if (ColunasData.contains(c)) {
            // A null of the column's type is the starting value, so a field the user emptied still
            // enters the map and is stored as null; leaving it out would keep the old value.
            v = QVariant(QMetaType(QMetaType::QDate));
            // A masked edit returns its separators even when nothing was typed, so an empty date
            // is recognised by having no digits left. With digits the date must exist: 31/02/2024
            // is refused, not adjusted.
            if (!SoNumeros(t).isEmpty()) {
                const QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
                if (!d.isValid()) {
                    Dialogs::show(QStringLiteral("Data inválida: %1").arg(t), QString(), this);
                    // An edit sits in an inner area whose parent is the tab, so two steps up lead
                    // to the tab to bring forward. This depends on the nesting made in
                    // montaAvaliacao and montaRecibo; one more container in between would make it
                    // point at the wrong widget.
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
                // Read by Brazilian rules, with the comma as decimal sign: "12,5" gives 12.5.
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

// Writes the given columns for the current client inside one transaction. The result of
// GravaOptometria is handed up through both wrappers, and callers use it to decide whether the
// typed values may be forgotten. Without a client nothing is attempted and the answer is false.
bool PaginaOptometria::grava(const QVariantMap &valores)
{
    const QVariant codigo = m_cliente();
    if (codigo.isNull())
        return false;
    return Tela::executaVerificada(this, [&] {
        return emTransacaoVerificada(DM->IBDatabase1(), [&](Transaction &tx) {
            return HistoricoCliente::GravaOptometria(tx, codigo.toInt(), valores);
        });
    });
}

void PaginaOptometria::imprime(int tipo)
{
    const QVariant codigo = m_cliente();
    if (codigo.isNull())
        return;
    // The register's edit is stored with the register's own save; what the
    // prescription page holds is stored now.
    const auto lidos = valores();
    // Printing goes on only after a successful save, because the report is made from the row read
    // from the database below and not from the edits. A bad date or amount, or a save that fails,
    // ends here with the typed columns still marked.
    if (!lidos || !grava(*lidos))
        return;
    m_alteradas.clear(); // stored
    const QVariantMap linha = ImpressaoOptometria::linhaDoCliente(DM->IBDatabase1(), codigo.toInt());
    // Type 2 prints the ticket alone; 0 and 1 share the evaluation sheet, and only 1 adds the
    // ticket to it.
    const Relatorio::Definicao def = tipo == 2 ? ImpressaoOptometria::talao(linha)
                                               : ImpressaoOptometria::avaliacaoVisual(linha, tipo == 1);
    RelatorioPreview::mostra(def, Relatorio::OpcoesPreview::larguraDaPagina(), this);
}


bool PaginaOptometria::preparaGravacao()
{
    // Drops anything left from an earlier save, which would otherwise block carrega and be stored
    // by the next gravaPendente. When nothing was typed it stays empty and the answer is true, so
    // the register's save goes on and gravaPendente has nothing to do.
    m_pendente.reset();
    if (m_alteradas.isEmpty())
        return true;
    const std::optional<QVariantMap> lidos = valores();
    if (!lidos)
        return false;
    // m_alteradas is left as it is: if the save fails, the same columns are gathered again at the
    // next attempt.
    m_pendente = lidos;
    return true;
}

void PaginaOptometria::gravaPendente()
{
    if (!m_pendente)
        return;
    // The values are copied and the member emptied before storing, since carrega returns at once
    // while m_pendente is set and the page would not be refreshed after a successful save.
    const QVariantMap pendente = *m_pendente;
    m_pendente.reset();
    // Stored: the page shows the stored row. Not stored (the reason shown):
    // what was typed stays, to be saved again.
    if (grava(pendente))
        carrega();
}

void PaginaOptometria::descartaPendente()
{
    m_pendente.reset();
}

void PaginaOptometria::habilitaImpressao(bool sim)
{
    // Covers the print buttons of both tabs; the "Voltar" buttons are left alone, so the user can
    // leave the page at any time.
    for (QPushButton *b : {BitBtn17, BitBtn21, BitBtn20, BitBtn16})
        b->setEnabled(sim);
}
