/*
 * Turns title fields into values and back for finance screens: dates, amounts, combo codes,
 * supplier and heading searches, and filter boxes. Combos treat index 0 as "nothing chosen", a
 * convention that escolhe() writes and codigo() reads, so the filter readers depend on it. A
 * screen's filter reader can build its fields from the *NoFiltro functions, and condicaoDoFiltro()
 * runs that reader, stops at a refusal, and only then builds the query condition. Searches set up
 * the dialog's keys and query callback before exec() and take the chosen key afterwards. Settling
 * a title goes through baixa(), which makes its checks before opening the settlement screen.
 */
#include "finance/titles/screens/CamposTitulo.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Dinheiro.h"
#include "core/Sql.h"
#include "core/VerificaCaixa.h"
#include "ui/FormHelpers.h"
#include "ui/program/RegistroTelas.h"
#include "ui/search/ListaPesquisa.h"
#include "ui/search/TFrmPesquisa.h"
#include "ui/Tela.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QSqlRecord>
#include <cmath>

namespace CamposTitulo {

namespace {

// Has to agree with the input mask in data(): two digits, two digits, four digits. leData() parses
// with it the same text that mostraData() and F1 write.
const QString FormatoData = QStringLiteral("dd/MM/yyyy");

// F1 in a date edit puts today's date.
class F1Hoje : public QObject {
public:
    using QObject::QObject;
    // The cast to QLineEdit is unchecked, so install this filter on line edits only, as data()
    // does. F1 is consumed here and does not reach the edit; other events pass through.
    bool eventFilter(QObject *obj, QEvent *ev) override
    {
        if (ev->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(ev)->key() == Qt::Key_F1) {
            static_cast<QLineEdit *>(obj)->setText(Clock::today().toString(FormatoData));
            return true;
        }
        return false;
    }
};

QLocale brasil()
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil);
}

// Empty text is refused too, so a caller may convert what passes without checking the conversion.
bool soDigitos(const QString &t)
{
    if (t.isEmpty())
        return false;
    for (const QChar ch : t)
        if (!ch.isDigit())
            return false;
    // Nine digits is the longest length that cannot overflow an int: 999999999 fits, while
    // 9999999999 would not.
    return t.size() <= 9;
}

// "Código" looks for the key, which takes digits only.
bool codigoDigitado(TFrmPesquisa &dlg, QVariant *valor)
{
    // On a refusal *valor stays untouched and false tells the query callback to open nothing, so
    // the search dialog stays up for another try.
    const QString t = dlg.texto().trimmed();
    if (!soDigitos(t)) {
        Dialogs::show(QStringLiteral("Para pesquisar por Código informe somente números!"));
        return false;
    }
    *valor = t.toInt();
    return true;
}

// Cancelling, an empty result list and a NULL key all come back as nullopt, so callers handle a
// single "no choice" case.
std::optional<int> escolhido(TFrmPesquisa *dlg, const QString &chave)
{
    if (dlg->result() != QDialog::Accepted || dlg->resultadoVazio())
        return std::nullopt;
    const QVariant v = dlg->registroEscolhido().value(chave);
    if (v.isNull())
        return std::nullopt;
    return v.toInt();
}

} // namespace

void escolhe(QComboBox *combo, const QVariant &cod, const QString &sqlNome)
{
    std::function<QVariant(int)> nome;
    // With no SQL the function stays empty, and the other overload then makes no lookup: a code
    // missing from the list falls back to index 0.
    if (!sqlNome.isEmpty())
        nome = [sqlNome](int n) { return Sql::valor(DM->IBDatabase1(), sqlNome, {n}); };
    escolhe(combo, cod, nome);
}

// Selects the item whose data is the code. NULL, 0 and non-numeric codes select index 0. A code
// missing from the list is looked up by name and appended, so a stored title can still show it: if
// findData(57) gives -1 and a name is found, the new last item carries 57 and is selected. The
// appended item stays in the combo.
void escolhe(QComboBox *combo, const QVariant &cod, const std::function<QVariant(int)> &nomeDe)
{
    int indice = 0;
    bool ok = false;
    const int n = cod.toString().trimmed().toInt(&ok);
    if (ok && n != 0) {
        indice = combo->findData(n);
        if (indice < 0 && nomeDe) {
            const QVariant nome = nomeDe(n);
            if (nome.isValid()) {
                combo->addItem(nome.toString(), n);
                indice = combo->count() - 1;
            }
        }
        if (indice < 0)
            indice = 0;
    }
    combo->setCurrentIndex(indice);
}

// Index 0 is the blank entry and -1 means no selection; both give a null QVariant, whatever data
// the first item holds.
QVariant codigo(const QComboBox *combo)
{
    return combo->currentIndex() > 0 ? combo->currentData() : QVariant();
}

QLineEdit *data(const QString &nome, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(nome);
    e->setInputMask(QStringLiteral("99/99/9999;_"));
    e->setMaximumWidth(110);
    // The filter is a child of the edit, so it is destroyed with it.
    e->installEventFilter(new F1Hoje(e));
    return e;
}

// Both a null variant and an invalid date end as empty text.
void mostraData(QLineEdit *edit, const QVariant &d)
{
    edit->setText(d.isNull() ? QString() : d.toDate().toString(FormatoData));
}

// Blank and wrong are told apart through *ok: an empty edit gives a null date with *ok true, while
// "31/02/2024" gives an invalid date with *ok false. Check *ok before using the result.
QVariant leData(const QLineEdit *edit, bool *ok)
{
    QString t = edit->text();
    // The mask keeps its slashes in text() even when nothing was typed, so they must go before the
    // test for blank.
    t.remove(QLatin1Char('/'));
    if (t.trimmed().isEmpty()) {
        *ok = true;
        return QVariant(QMetaType(QMetaType::QDate));
    }
    const QDate d = QDate::fromString(edit->text(), FormatoData);
    *ok = d.isValid();
    return d;
}

// A NULL amount shows as blank, which keeps it distinct from a stored zero.
QString moeda(const QVariant &valor)
{
    if (valor.isNull() || !valor.isValid())
        return QString();
    return Dinheiro::textoDe(valor.toDouble());
}

// Brazilian notation is tried first and the C locale only when that fails. "1.234,56" gives
// 1234.56 and "12.50", whose grouping is invalid in Brazil, gives 12.5 from the second attempt.
// "1.234" already succeeds in the first and is 1234, so swapping the order would change amounts.
std::optional<double> leValor(const QString &texto)
{
    const QString t = texto.trimmed();
    bool ok = false;
    double v = brasil().toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<int> pesquisaFornecedor(QWidget *parent, bool trecho)
{
    TFrmPesquisa *dlg = FrmPesquisa();
    QStringList chaves{QStringLiteral("Código"), QStringLiteral("Nome"),  QStringLiteral("TELEFONE"),
                       QStringLiteral("CIDADE"), QStringLiteral("UF"), QStringLiteral("CPF/CNPJ")};
    // The key text added here must equal the one compared in the callback, since the branches are
    // picked by that text.
    if (trecho)
        chaves << QStringLiteral("Consulta por Trecho");
    dlg->setChaves(chaves, QStringLiteral("Nome"));
    dlg->setConsulta([](TFrmPesquisa &d) {
        static const QList<TFrmPesquisa::Coluna> colunas{{"CONTROLE", "Código"}, {"FANTASIA", "Fantasia"},
                                                         {"TELEFONE", "Telefone"}, {"CIDADE", "Cidade"},
                                                         {"ESTADO", "UF"},         {"CGC", "CNPJ"}};
        // Leaves out supplier 0 and ends in AND, so each branch must append a condition. Typed
        // text goes in as a bound parameter, not into the SQL.
        const QString base = QStringLiteral("SELECT * FROM TBFORNECEDOR WHERE CONTROLE <> 0 AND ");
        const QString chave = d.chave();
        const QString texto = d.texto();
        QVariant v;
        if (chave == QStringLiteral("Código")) {
            if (codigoDigitado(d, &v))
                d.abreConsulta(base + QStringLiteral("CONTROLE = ?"), {v}, colunas);
        } else if (chave == QLatin1String("Nome")) {
            // Matches the beginning of the trade name only; the "Trecho" key below searches inside
            // the text.
            d.abreConsulta(base + QStringLiteral("FANTASIA STARTING WITH ? ORDER BY FANTASIA"), {texto}, colunas);
        } else if (chave == QLatin1String("TELEFONE")) {
            d.abreConsulta(base + QStringLiteral("TELEFONE = ?"), {texto}, colunas);
        } else if (chave == QLatin1String("CIDADE")) {
            d.abreConsulta(base + QStringLiteral("CIDADE = ?"), {texto}, colunas);
        } else if (chave == QLatin1String("UF")) {
            d.abreConsulta(base + QStringLiteral("ESTADO = ?"), {texto}, colunas);
        } else if (chave == QLatin1String("CPF/CNPJ")) {
            d.abreConsulta(base + QStringLiteral("CGC = ?"), {texto}, colunas);
        } else if (chave == QLatin1String("Consulta por Trecho")) {
            // This key searches EMPRESA, which is not among the listed columns, so a row can match
            // on text the list does not show.
            d.abreConsulta(base + QStringLiteral("EMPRESA") + Pesquisa::LikeLiteral + QStringLiteral(" ORDER BY EMPRESA"),
                           {Pesquisa::Contem(texto)}, colunas);
        } else {
            Dialogs::show(QStringLiteral("Você não selecionou chave de pesquisa"));
        }
    });
    dlg->exec();
    const std::optional<int> cod = escolhido(dlg, QStringLiteral("CONTROLE"));
    if (!cod)
        return std::nullopt;
    // Looks the chosen code up again, since the row may have gone after the list was read. A
    // missing supplier gives a message and the same nullopt as a cancelled search.
    if (!Sql::valor(DM->IBDatabase1(), QStringLiteral("SELECT 1 FROM TBFORNECEDOR WHERE CONTROLE = ?"), {*cod})
             .isValid()) {
        Dialogs::show(QStringLiteral("Fornecedor não encontrado!"), QString(), parent);
        return std::nullopt;
    }
    return cod;
}

std::optional<int> pesquisaEspecificacao(QWidget *)
{
    TFrmPesquisa *dlg = FrmPesquisa();
    dlg->setChaves({QStringLiteral("Código"), QStringLiteral("Nome")}, QStringLiteral("Nome"));
    dlg->setConsulta([](TFrmPesquisa &d) {
        static const QList<TFrmPesquisa::Coluna> colunas{{"ESC_CODIGO", "Código"}, {"ESC_DESCRICAO", "Nome"}};
        const QString base = QStringLiteral("SELECT * FROM ESPECIFICACAO_CONTA WHERE ESC_CODIGO <> 0 AND ");
        QVariant v;
        if (d.chave() == QStringLiteral("Código")) {
            if (codigoDigitado(d, &v))
                d.abreConsulta(base + QStringLiteral("ESC_CODIGO = ?"), {v}, colunas);
        } else if (d.chave() == QLatin1String("Nome")) {
            // Unlike the supplier search by name, this one finds the text anywhere in the
            // description.
            d.abreConsulta(base + QStringLiteral("ESC_DESCRICAO") + Pesquisa::LikeLiteral +
                               QStringLiteral(" ORDER BY ESC_DESCRICAO"),
                           {Pesquisa::Contem(d.texto())}, colunas);
        } else {
            Dialogs::show(QStringLiteral("Você não selecionou chave de pesquisa"));
        }
    });
    dlg->exec();
    return escolhido(dlg, QStringLiteral("ESC_CODIGO"));
}

namespace {

// A ticked filter field refused: shown as information, its control focused.
Recusa recusaDoFiltro(const QString &mensagem, const QWidget *campo)
{
    return Recusa{mensagem, campo->objectName(), Dialogs::Kind::Info};
}

} // namespace

// Three outcomes: unticked succeeds with nullopt (no filter), ticked with a choice succeeds with
// its code, and ticked on the blank entry is a refusal naming the combo to focus.
Resultado<std::optional<int>> escolhidoNoFiltro(const QCheckBox *ch, const QComboBox *c)
{
    if (!ch->isChecked())
        return std::optional<int>();
    const QVariant v = codigo(c);
    if (v.isNull()) {
        QString rotulo = ch->text();
        // Strips the shortcut hint and colon from the caption for the message: "Cliente (F8):"
        // becomes "Cliente". The second removal catches a hint lacking its opening parenthesis.
        rotulo.remove(QStringLiteral("(F8)")).remove(QStringLiteral("F8)")).remove(QLatin1Char(':'));
        return recusaDoFiltro(
            QStringLiteral("Escolha um item em \"%1\" ou desmarque esse filtro.").arg(rotulo.trimmed()), c);
    }
    return std::optional<int>(v.toInt());
}

// A ticked box with an empty edit gives an empty string, not nullopt, and is not refused.
std::optional<QString> textoNoFiltro(const QCheckBox *ch, const QLineEdit *e)
{
    if (!ch->isChecked())
        return std::nullopt;
    return e->text();
}

// Blank text is refused when ticked, so an empty result can only mean the filter is off. The text
// is returned as typed, neither trimmed nor converted.
Resultado<QString> numeroNoFiltro(const QCheckBox *ch, const QLineEdit *e)
{
    if (!ch->isChecked())
        return QString();
    QString rotulo = ch->text();
    if (e->text().trimmed().isEmpty())
        return recusaDoFiltro(QStringLiteral("Informe o valor de \"%1\" ou desmarque esse filtro.")
                                  .arg(rotulo.remove(QLatin1Char(':')).trimmed()),
                              e);
    return e->text();
}

std::optional<PeriodoTitulos> periodoNoFiltro(const QCheckBox *ch, const QLineEdit *de, const QLineEdit *ate)
{
    if (!ch->isChecked())
        return std::nullopt;
    bool ok1 = false, ok2 = false;
    const QVariant a = leData(de, &ok1);
    const QVariant b = leData(ate, &ok2);
    // An end that is blank or unreadable becomes a null date, while the period itself is still
    // returned: "31/02/2024" to "10/03/2024" gives a null start and 10 March as the end.
    return PeriodoTitulos{ok1 ? a.toDate() : QDate(), ok2 ? b.toDate() : QDate()};
}

QComboBox *combo(const char *nome, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(nome));
    c->setMinimumContentsLength(10);
    // Sizes the combo by the minimum length above, so a long item does not widen the form.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return c;
}

void grade(QGroupBox *g, const QList<std::pair<QString, QWidget *>> &campos, int porLinha)
{
    auto *l = new QGridLayout(g);
    for (int i = 0; i < campos.size(); ++i) {
        // Each field takes two grid columns, label then widget. With porLinha 3, field 4 lands on
        // row 1, label in column 2 and widget in column 3; only widget columns stretch. porLinha
        // must not be 0.
        const int linha = i / porLinha, col = (i % porLinha) * 2;
        l->addWidget(Form::rotulo(campos[i].first, g), linha, col);
        l->addWidget(campos[i].second, linha, col + 1);
        l->setColumnStretch(col + 1, 1);
    }
}

// Meant to be called from a screen's eventFilter(), whose result it supplies. Filling the empty
// history from the chosen heading, in capitals and cut to 70 characters, still returns false so
// that the edit receives its focus event. F1 on the heading is consumed while editing, even when
// the search is cancelled.
bool filtroEspecificacao(QObject *objeto, QEvent *evento, QLineEdit *historico, QComboBox *especificacao,
                         bool editando, QWidget *parent)
{
    if (objeto == historico && evento->type() == QEvent::FocusIn && historico->text().isEmpty() &&
        !codigo(especificacao).isNull())
        historico->setText(especificacao->currentText().toUpper().left(70));
    if (objeto == especificacao && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(evento)->key() == Qt::Key_F1 && editando) {
        if (const std::optional<int> c = pesquisaEspecificacao(parent))
            escolhe(especificacao, *c);
        return true;
    }
    return false;
}

bool abreBaixa(QWidget *parent, int conta)
{
    return RegistroTelas::abre(QStringLiteral("TFrmBaixaConta"), parent, true, [conta](QWidget *f) {
        // The controls are found by object name, and one that is absent is simply skipped.
        if (auto *e = f->findChild<QLineEdit *>(QStringLiteral("EditConta")))
            e->setText(QString::number(conta));
        if (auto *p = f->findChild<QWidget *>(QStringLiteral("Panel1")))
            p->hide();
    });
}

void baixa(QWidget *parent, int conta)
{
    // Availability is tested before the cash check, so the user does not go through that check for
    // a screen that cannot open.
    if (!RegistroTelas::registrada(QStringLiteral("TFrmBaixaConta"))) {
        Dialogs::warning(QStringLiteral("A baixa de contas não está disponível."), QString(), parent);
        return;
    }
    if (!VerificaCaixa(ChecagemCaixa::Quitacao))
        return;
    abreBaixa(parent, conta);
}

// nullopt means that reading the fields or building the condition was refused, with the refusal
// already passed to Tela::confere() for this screen; the caller should just stop. Each result is
// dereferenced only after confere() accepts it.
std::optional<CondicaoTitulos> condicaoDoFiltro(QWidget *tela, const std::function<Resultado<FiltroTitulos>()> &le)
{
    const Resultado<FiltroTitulos> f = le();
    if (!Tela::confere(f, tela))
        return std::nullopt;
    Resultado<CondicaoTitulos> c = condicaoTitulos(*f);
    if (!Tela::confere(c, tela))
        return std::nullopt;
    return *c;
}

} // namespace CamposTitulo
