/*
 * Edits the rows of one table through ordinary form controls. ModeloTabela keeps a window of rows
 * in key order, read a page at a time, with the record version of the rows it read. TabelaDados
 * moves through that window, switches between browsing, editing and inserting, and writes one row
 * with one statement. A QDataWidgetMapper carries values between window and controls through the
 * conversions at the top, guided by settings stored on the widgets. Controls may be bound before
 * or after abre, but abre must succeed before rows can be used. The routines at the end add
 * messages and button states.
 */
#include "ui/TabelaDados.h"

#include "core/Sql.h"

#include "core/Chaves.h"
#include "core/Transaction.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "ui/TFrmPesquisa.h"
#include "core/Sessao.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDataWidgetMapper>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QStyledItemDelegate>
#include <QTextEdit>

namespace {

// What a control of a form is set to, kept in the control itself.
struct OpcoesControle {
    // False takes the control out of BloqueiaCampos and LiberaCampos, which then leave its enabled
    // state alone.
    bool bloqueavel = true;
    // Marks a combo or an item view as showing data, so that locking applies to it; edits are
    // recognised by their class and do not need the mark.
    bool deDados = false;
    // Decimal places shown for a decimal column; -1 shows the shortest text that reads back as the
    // same number.
    int decimais = -1;
    bool soDigitos = false;
    // The texts a check box stands for in its column: the box shows checked when the column's text
    // equals the first, and one of the two is written back.
    QString marcado = QStringLiteral("S");
    QString desmarcado = QStringLiteral("N");
    // The combo's value is then its item data, the key of the looked-up row, and not the text it
    // shows.
    bool consulta = false;
    Controles::Consulta tabelaConsulta;
    QVariant foraDaLista; // a value the list lacks, shown and kept as the row holds it
};

} // namespace
// This macro has to stand outside any namespace, so the unnamed one is closed before it and opened
// again after it.
Q_DECLARE_METATYPE(OpcoesControle)

namespace {

// The settings are a dynamic property of the widget, so they go away with it and no separate list
// of widgets has to be kept in step.
const char *const PropriedadeOpcoes = "vendralOpcoes";

// Returns a copy, with the defaults for a null widget or one that was never set. Changing the copy
// changes nothing on the control; that takes mudaOpcoes.
OpcoesControle opcoes(const QWidget *w)
{
    const QVariant v = w ? w->property(PropriedadeOpcoes) : QVariant();
    return v.isValid() ? v.value<OpcoesControle>() : OpcoesControle{};
}

template <class F>
void mudaOpcoes(QWidget *w, F &&muda)
{
    // Reads the whole set, changes it and stores it again, so a setter for one option keeps the
    // others. The widget must not be null here.
    OpcoesControle o = opcoes(w);
    muda(o);
    w->setProperty(PropriedadeOpcoes, QVariant::fromValue(o));
}

using Sql::nomeValido;

// ---- values between the controls and the columns ------------------------

enum class Tipo { Texto, Inteiro, Decimal, Data, DataHora, Bytes, Outro };

// Sorts the driver's column types into the few kinds the conversions know. A type not listed
// becomes Outro, which is shown with toString and written back as plain text.
Tipo tipoDe(const QSqlField &f)
{
    switch (f.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort: return Tipo::Inteiro;
    case QMetaType::Double:
    case QMetaType::Float: return Tipo::Decimal;
    case QMetaType::QDate: return Tipo::Data;
    case QMetaType::QDateTime: return Tipo::DataHora;
    case QMetaType::QByteArray: return Tipo::Bytes;
    case QMetaType::QString: return Tipo::Texto;
    default: return Tipo::Outro;
    }
}

QString textoDe(const QVariant &v, Tipo tipo, const QWidget *controle)
{
    // No value shows as empty text, and converteTexto turns empty text back into null, so a null
    // survives being shown and saved in a text control.
    if (v.isNull() || !v.isValid())
        return QString();
    const QLocale loc;
    switch (tipo) {
    case Tipo::Decimal: {
        const int dec = opcoes(controle).decimais;
        // With 2 places and a Brazilian locale, 1234.5 shows as "1.234,50". Display rounds, which
        // is why DelegateCampos and alterado compare texts as shown before taking a number as
        // changed.
        if (dec >= 0)
            return loc.toString(v.toDouble(), 'f', dec);
        return loc.toString(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    case Tipo::Inteiro: return QString::number(v.toLongLong());
    // Fixed day-first formats, whatever the locale, since converteTexto reads dates back by the
    // same patterns.
    case Tipo::Data: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case Tipo::DataHora: return v.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case Tipo::Bytes: return QString::fromUtf8(v.toByteArray());
    default: return v.toString();
    }
}

// Text of a line edit without the literal characters of its mask when it
// holds nothing else.
QString textoDoEdit(const QLineEdit *e)
{
    QString t = e->text();
    // Drops whatever is not a digit, so "12.345-6" gives "123456". This comes before the mask
    // test, as the mask's punctuation goes with it.
    if (opcoes(e).soDigitos)
        return t.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    // A blank masked field still returns its separators, such as "//" for a date. Counting that as
    // empty lets converteTexto store null instead of refusing it as a bad date.
    if (!e->inputMask().isEmpty()) {
        bool temConteudo = false;
        for (const QChar c : t)
            if (c.isLetterOrNumber())
                temConteudo = true;
        if (!temConteudo)
            return QString();
    }
    return t;
}

QVariant nulo(const QSqlField &f)
{
    // A null that still carries the column's type, like the blank values of a new row.
    return QVariant(f.metaType());
}

// Converts typed text to the column's type; `ok` false (with the message)
// when it does not fit.
QVariant converteTexto(const QString &bruto, const QSqlField &f, bool *ok, QString *mensagem)
{
    *ok = true;
    // Surrounding spaces are ignored for numbers and dates; the text and bytes cases go back to
    // the untrimmed input for the value they store.
    const QString texto = bruto.trimmed();
    const Tipo tipo = tipoDe(f);
    // A blank number or date is a valid "no value", not an error. Text and bytes settle their own
    // empty case further down.
    if (texto.isEmpty() && tipo != Tipo::Texto && tipo != Tipo::Bytes)
        return nulo(f);
    switch (tipo) {
    case Tipo::Inteiro: {
        bool conv = false;
        const qlonglong n = texto.toLongLong(&conv);
        if (!conv) {
            *ok = false;
            if (mensagem)
                *mensagem = bruto + QStringLiteral(" NÃO é um número válido.");
            return {};
        }
        // The text was parsed as 64 bits, so a number too large for the column gets this far:
        // 3000000000 parses but exceeds 2147483647 and is refused rather than wrapped by the cast.
        if (f.metaType().id() == QMetaType::Int) {
            if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
                *ok = false;
                if (mensagem)
                    *mensagem = bruto + QStringLiteral(" NÃO é um número válido.");
                return {};
            }
            return QVariant(int(n));
        }
        return QVariant(n);
    }
    case Tipo::Decimal: {
        bool conv = false;
        // The user's locale goes first and the C locale is the second try. With a Brazilian locale
        // "12,5" is read at once and "12.5" by the fallback, but "1.234" is already valid as 1234
        // and does not reach it.
        double d = QLocale().toDouble(texto, &conv);
        if (!conv)
            d = QLocale::c().toDouble(texto, &conv);
        if (!conv) {
            *ok = false;
            if (mensagem)
                *mensagem = bruto + QStringLiteral(" NÃO é um número válido.");
            return {};
        }
        return QVariant(d);
    }
    case Tipo::Data:
    case Tipo::DataHora: {
        // The first ten characters are the date; the second pattern also takes days and months
        // without a leading zero, such as "5/3/2024".
        QDate d = QDate::fromString(texto.left(10), QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            d = QDate::fromString(texto.left(10), QStringLiteral("d/M/yyyy"));
        if (!d.isValid()) {
            *ok = false;
            if (mensagem)
                *mensagem = bruto + QStringLiteral(" NÃO é data válida.");
            return {};
        }
        if (tipo == Tipo::Data)
            return QVariant(d);
        // The time starts at position 11, after ten date characters and a space. A time that is
        // missing or does not read as hh:mm:ss becomes midnight and is not refused.
        QTime t = QTime::fromString(texto.mid(11), QStringLiteral("hh:mm:ss"));
        return QVariant(QDateTime(d, t.isValid() ? t : QTime(0, 0)));
    }
    case Tipo::Bytes: return texto.isEmpty() ? nulo(f) : QVariant(bruto.toUtf8());
    // Text keeps its spaces: two blanks are stored as two blanks and only an empty text becomes
    // null. The bytes case above turns blanks alone into null as well.
    default: return bruto.isEmpty() ? nulo(f) : QVariant(bruto);
    }
}

// What a control holds, as a value of the column.
QVariant valorDoControle(QWidget *w, const QSqlField &f, bool *ok, QString *mensagem)
{
    *ok = true;
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return converteTexto(textoDoEdit(e), f, ok, mensagem);
    if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        return converteTexto(p->toPlainText(), f, ok, mensagem);
    if (auto *t = qobject_cast<QTextEdit *>(w))
        return converteTexto(t->toPlainText(), f, ok, mensagem);
    if (auto *c = qobject_cast<QCheckBox *>(w)) {
        const OpcoesControle o = opcoes(w);
        // The mark text goes through the same conversion as typed text, so marks of "1" and "0"
        // become numbers in an integer column.
        return converteTexto(c->isChecked() ? o.marcado : o.desmarcado, f, ok, mensagem);
    }
    if (auto *c = qobject_cast<QComboBox *>(w)) {
        const OpcoesControle o = opcoes(w);
        if (o.consulta) {
            QVariant d = c->currentIndex() >= 0 ? c->currentData() : QVariant();
            if (c->currentIndex() < 0)
                d = o.foraDaLista; // kept as the row holds it
            return d.isValid() && !d.isNull() ? converteTexto(d.toString(), f, ok, mensagem) : nulo(f);
        }
        // Without this, a value missing from the list would be read as the empty current text and
        // saved as null. An editable combo is left out because its own text already holds the
        // value.
        if (c->currentIndex() < 0 && !c->isEditable() && o.foraDaLista.isValid())
            return converteTexto(o.foraDaLista.toString(), f, ok, mensagem);
        return converteTexto(c->currentText(), f, ok, mensagem);
    }
    // A date box has no blank state, so this branch yields a date and not null; the spin boxes
    // below likewise yield a number.
    if (auto *d = qobject_cast<QDateEdit *>(w))
        return tipoDe(f) == Tipo::Data ? QVariant(d->date()) : QVariant(d->dateTime());
    if (auto *s = qobject_cast<QSpinBox *>(w))
        return s->value();
    if (auto *s = qobject_cast<QDoubleSpinBox *>(w))
        return s->value();
    // A kind of control not handled above gives null with `ok` still true. A new kind therefore
    // needs a branch here and in mostraNoControle before it is bound to a column.
    return nulo(f);
}

// The counterpart of valorDoControle: what is shown here must read back there as the same value,
// so the two change together.
void mostraNoControle(QWidget *w, const QVariant &v, const QSqlField &f)
{
    const Tipo tipo = tipoDe(f);
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        e->setText(textoDe(v, tipo, w));
        // Puts the start of a long text in view instead of its end.
        e->setCursorPosition(0);
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
        p->setPlainText(textoDe(v, tipo, w));
    } else if (auto *t = qobject_cast<QTextEdit *>(w)) {
        t->setPlainText(textoDe(v, tipo, w));
    } else if (auto *c = qobject_cast<QCheckBox *>(w)) {
        // Whatever differs from the checked mark shows as unchecked, null included.
        c->setChecked(textoDe(v, tipo, w) == opcoes(w).marcado);
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        if (opcoes(c).consulta) {
            int i = -1;
            if (!v.isNull()) {
                const QString chave = v.toString();
                // Keys are compared as text, so an integer key in the row matches item data of
                // another type that prints the same.
                for (int k = 0; k < c->count(); ++k)
                    if (c->itemData(k).toString() == chave) {
                        i = k;
                        break;
                    }
            }
            c->setCurrentIndex(i);
            // A value the list lacks (a row deleted from the looked-up table,
            // an old typed text) is shown and kept, not silently cleared.
            const bool fora = i < 0 && !v.isNull();
            // Written for each row shown, also to clear it. A value left over from the previous
            // row would otherwise be saved into this one while nothing is selected.
            mudaOpcoes(c, [&](OpcoesControle &o) { o.foraDaLista = fora ? v : QVariant(); });
            c->setPlaceholderText(fora ? v.toString() : QString());
        } else {
            const QString texto = textoDe(v, tipo, w);
            const int i = c->findText(texto);
            c->setCurrentIndex(i);
            if (c->isEditable())
                c->setEditText(texto);
            // A text the list lacks is shown and kept as well.
            const bool fora = i < 0 && !c->isEditable() && !texto.isEmpty();
            // Stored as text, because a combo without lookup data is read back through its text.
            mudaOpcoes(c, [&](OpcoesControle &o) { o.foraDaLista = fora ? QVariant(texto) : QVariant(); });
            c->setPlaceholderText(fora ? texto : QString());
        }
    } else if (auto *d = qobject_cast<QDateEdit *>(w)) {
        if (tipo == Tipo::DataHora)
            d->setDateTime(v.toDateTime());
        else
            d->setDate(v.toDate());
    } else if (auto *s = qobject_cast<QSpinBox *>(w)) {
        s->setValue(v.toInt());
    } else if (auto *s = qobject_cast<QDoubleSpinBox *>(w)) {
        s->setValue(v.toDouble());
    }
}

// The mapper's delegate: every control shows and returns its column's value
// through the conversions above.
class DelegateCampos : public QStyledItemDelegate {
public:
    explicit DelegateCampos(ModeloTabela *modelo, QObject *parent) : QStyledItemDelegate(parent), m_modelo(modelo) {}

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The mapper's column and the field's position are the same number, since record() and the
        // model's columns both come from m_campos.
        mostraNoControle(editor, index.data(Qt::EditRole), m_modelo->record().field(index.column()));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        bool ok = false;
        const QSqlField campo = m_modelo->record().field(index.column());
        // A number shown with fewer decimals than it holds (a price of
        // 148.16035 shown as "148,16") keeps its value while its text is
        // left as shown.
        if (auto *e = qobject_cast<QLineEdit *>(editor); e && tipoDe(campo) == Tipo::Decimal
            && e->text() == textoDe(model->data(index, Qt::EditRole), Tipo::Decimal, editor))
            return;
        // No message is asked for: aplicaControles has already run this conversion over the bound
        // controls and stopped at a refusal. A value that still does not fit leaves the row
        // unchanged.
        const QVariant v = valorDoControle(editor, campo, &ok, nullptr);
        if (ok)
            model->setData(index, v, Qt::EditRole);
    }

protected:
    // The controls are a form's fields, not a view's cell editors: Tab,
    // Enter and Esc stay the form's (an item delegate would swallow Tab and
    // Enter in a masked field not yet complete, and Esc would put back the
    // saved text); the form applies the controls itself when it saves.
    bool eventFilter(QObject *, QEvent *) override { return false; }

private:
    ModeloTabela *m_modelo;
};

// Rows read per page of the window.
constexpr int Pagina = 100;

QString textoErro(const QSqlError &e)
{
    // The database's own words are preferred; Qt's general text serves when the driver gives none.
    const QString db = e.databaseText().trimmed();
    return db.isEmpty() ? e.text() : db;
}

} // namespace

// ---- ModeloTabela ----------------------------------------------------------

ModeloTabela::ModeloTabela(const QSqlDatabase &db, const QString &tabela, const QString &chave,
                           const QString &filtro, QObject *parent)
    : QAbstractTableModel(parent), m_db(db), m_tabela(tabela), m_chave(chave), m_filtro(filtro)
{
    // Table and column names are joined into the SQL as they are, since names cannot be bound as
    // parameters, so they have to pass nomeValido first.
    if (nomeValido(tabela) && nomeValido(chave)) {
        // Only columns that need no quoting (every column of the schema).
        const QSqlRecord todos = m_db.record(tabela);
        for (int i = 0; i < todos.count(); ++i)
            if (nomeValido(todos.fieldName(i)))
                m_campos.append(todos.field(i));
        m_colunaChave = m_campos.indexOf(chave);
    }
    // Paging, searching and saving all go by the key, so a table without its key column is left
    // with no columns. That empty record is what preparaModelo and le report as a table not found.
    if (m_colunaChave < 0)
        m_campos = QSqlRecord();
    // Leaves a typed null in each column; insere copies this record as the blank new row.
    for (int i = 0; i < m_campos.count(); ++i)
        m_campos.setValue(i, QVariant(m_campos.field(i).metaType()));
}

QSqlRecord ModeloTabela::record(int linha) const
{
    QSqlRecord r = m_campos;
    // A row outside the window, -1 included, gives the blank record with the column types still in
    // place.
    if (linha < 0 || linha >= m_linhas.size())
        return r;
    const QVector<QVariant> &v = m_linhas.at(linha);
    for (int i = 0; i < r.count(); ++i)
        r.setValue(i, v.value(i));
    return r;
}

int ModeloTabela::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_linhas.size());
}

int ModeloTabela::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_campos.count();
}

QVariant ModeloTabela::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_linhas.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_linhas.at(index.row()).value(index.column());
}

bool ModeloTabela::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || index.row() >= m_linhas.size() || role != Qt::EditRole)
        return false;
    QVariant &v = m_linhas[index.row()][index.column()];
    // A null number and 0 can compare equal as variants, yet they are different values in the
    // database, so the null state is compared too. An unchanged value sends no signal.
    if (v == value && v.isNull() == value.isNull())
        return true;
    v = value;
    emit dataChanged(index, index);
    return true;
}

QVariant ModeloTabela::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::EditRole)) {
        // A title set through setHeaderData wins over the column name.
        if (m_titulos.contains(section))
            return m_titulos.value(section);
        return section < m_campos.count() ? QVariant(m_campos.fieldName(section)) : QVariant();
    }
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool ModeloTabela::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    m_titulos.insert(section, value);
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags ModeloTabela::flags(const QModelIndex &index) const
{
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

bool ModeloTabela::canFetchMore(const QModelIndex &parent) const
{
    // Views ask for more rows downwards only. Rows above the window come in through leAcima, which
    // has to be called explicitly.
    return !parent.isValid() && !m_noFim;
}

void ModeloTabela::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid())
        leAbaixo();
}

QString ModeloTabela::colunasSelect() const
{
    // The order matters to le: value i of a result row belongs to column i, and the version added
    // last is read at the position after the columns.
    QStringList l;
    for (int i = 0; i < m_campos.count(); ++i)
        l << m_campos.fieldName(i);
    // The record version tells whether the row changed since it was read.
    l << QStringLiteral("RDB$RECORD_VERSION");
    return l.join(QStringLiteral(", "));
}

QString ModeloTabela::where(const QString &condicao) const
{
    QStringList partes;
    // The brackets keep a filter with OR whole. Without them "A = 1 OR B = 2" joined to a key
    // condition would apply that condition to the second half alone.
    if (!m_filtro.isEmpty())
        partes << QLatin1Char('(') + m_filtro + QLatin1Char(')');
    if (!condicao.isEmpty())
        partes << condicao;
    return partes.isEmpty() ? QString() : QStringLiteral(" WHERE ") + partes.join(QStringLiteral(" AND "));
}

QString ModeloTabela::consultaCompleta() const
{
    QStringList l;
    // The same rows as the window's source, but without a row limit and without the record
    // version.
    for (int i = 0; i < m_campos.count(); ++i)
        l << m_campos.fieldName(i);
    return QStringLiteral("SELECT %1 FROM %2%3 ORDER BY %4")
        .arg(l.isEmpty() ? QStringLiteral("*") : l.join(QStringLiteral(", ")), m_tabela, where(QString()), m_chave);
}

bool ModeloTabela::le(const QString &sql, const QVariantList &valores, QVector<QVector<QVariant>> *linhas,
                      QVector<QVariant> *versoes, int limite)
{
    if (m_campos.isEmpty()) {
        m_erro = QStringLiteral("Tabela %1 não encontrada no banco de dados.").arg(m_tabela);
        return false;
    }
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // The limit and names are filled in before `sql` is appended, so a percent sign in the filter
    // is not taken for a placeholder. `sql` brings its own leading space.
    if (!q.prepare(QStringLiteral("SELECT FIRST %1 %2 FROM %3").arg(limite).arg(colunasSelect(), m_tabela) + sql)) {
        m_erro = textoErro(q.lastError());
        return false;
    }
    // Values are bound in the order of the question marks in `sql`.
    for (const QVariant &v : valores)
        q.addBindValue(v);
    if (!q.exec()) {
        m_erro = textoErro(q.lastError());
        return false;
    }
    const int n = m_campos.count();
    while (q.next()) {
        QVector<QVariant> l(n);
        for (int i = 0; i < n; ++i)
            l[i] = q.value(i);
        // Rows and versions are appended in step; the window relies on both lists having the same
        // length and order.
        linhas->append(l);
        versoes->append(q.value(n));
    }
    return true;
}

void ModeloTabela::defineJanela(QVector<QVector<QVariant>> linhas, QVector<QVariant> versoes, bool noInicio,
                                bool noFim)
{
    // A reset invalidates persistent indexes, and with them the mapper's current row, so a row has
    // to be shown again after the window is replaced.
    beginResetModel();
    m_linhas = std::move(linhas);
    m_versoes = std::move(versoes);
    m_noInicio = noInicio;
    m_noFim = noFim;
    endResetModel();
}

bool ModeloTabela::leInicio()
{
    QVector<QVector<QVariant>> l;
    QVector<QVariant> v;
    // One row beyond the page is requested to learn whether the table goes on. Of 250 rows 101
    // arrive, more than 100, so the end is not reached; the extra row stays in the window.
    if (!le(where(QString()) + QStringLiteral(" ORDER BY ") + m_chave, {}, &l, &v, Pagina + 1))
        return false;
    const bool fim = l.size() <= Pagina;
    defineJanela(std::move(l), std::move(v), true, fim);
    return true;
}

bool ModeloTabela::leFim()
{
    QVector<QVector<QVariant>> l;
    QVector<QVariant> v;
    // Descending order makes FIRST pick the last rows. With keys 1 to 250 it reads 250 down to
    // 150, and the reversal below puts them back in ascending order.
    if (!le(where(QString()) + QStringLiteral(" ORDER BY %1 DESC").arg(m_chave), {}, &l, &v, Pagina + 1))
        return false;
    const bool inicio = l.size() <= Pagina;
    std::reverse(l.begin(), l.end());
    std::reverse(v.begin(), v.end());
    defineJanela(std::move(l), std::move(v), inicio, true);
    return true;
}

bool ModeloTabela::leEm(const QVariant &chave)
{
    QVector<QVector<QVariant>> antes, depois;
    QVector<QVariant> vAntes, vDepois;
    const int metade = Pagina / 2;
    // Both halves are read before the window is touched, so a failed read leaves the old one in
    // place. With keys 1 to 300 and key 120, the first reads 119 down to 69 and the second 120 to
    // 220; after 69 is dropped the window is 70 to 220.
    if (!le(where(m_chave + QStringLiteral(" < ?")) + QStringLiteral(" ORDER BY %1 DESC").arg(m_chave), {chave},
            &antes, &vAntes, metade + 1)
        || !le(where(m_chave + QStringLiteral(" >= ?")) + QStringLiteral(" ORDER BY ") + m_chave, {chave}, &depois,
               &vDepois, Pagina + 1))
        return false;
    const bool inicio = antes.size() <= metade;
    if (!inicio) {
        // The last row is the farthest from the key because this half was read downwards; it
        // served to show that more rows lie above.
        antes.removeLast();
        vAntes.removeLast();
    }
    std::reverse(antes.begin(), antes.end());
    std::reverse(vAntes.begin(), vAntes.end());
    const bool fim = depois.size() <= Pagina;
    defineJanela(antes + depois, vAntes + vDepois, inicio, fim);
    return true;
}

int ModeloTabela::leAbaixo()
{
    if (m_noFim)
        return 0;
    // An empty window has no last key to continue from, so the reading starts over at the
    // beginning.
    if (m_linhas.isEmpty())
        return leInicio() ? int(m_linhas.size()) : 0;
    QVector<QVector<QVariant>> l;
    QVector<QVariant> v;
    // Reading goes on from the last key held and not from a row count, so rows added or deleted
    // elsewhere do not make it skip or repeat any.
    const QVariant ultima = m_linhas.last().value(m_colunaChave);
    if (!le(where(m_chave + QStringLiteral(" > ?")) + QStringLiteral(" ORDER BY ") + m_chave, {ultima}, &l, &v,
            Pagina + 1))
        return 0;
    // Set before the empty check, so that a read that finds nothing still records that the end was
    // reached.
    m_noFim = l.size() <= Pagina;
    if (l.isEmpty())
        return 0;
    const int inicio = int(m_linhas.size());
    // Announced as an insertion and not a reset, so the current row stays current.
    beginInsertRows(QModelIndex(), inicio, inicio + int(l.size()) - 1);
    m_linhas += l;
    m_versoes += v;
    endInsertRows();
    return int(l.size());
}

int ModeloTabela::leAcima()
{
    if (m_noInicio || m_linhas.isEmpty())
        return 0;
    QVector<QVector<QVariant>> l;
    QVector<QVariant> v;
    const QVariant primeira = m_linhas.first().value(m_colunaChave);
    if (!le(where(m_chave + QStringLiteral(" < ?")) + QStringLiteral(" ORDER BY %1 DESC").arg(m_chave), {primeira},
            &l, &v, Pagina + 1))
        return 0;
    m_noInicio = l.size() <= Pagina;
    if (l.isEmpty())
        return 0;
    std::reverse(l.begin(), l.end());
    std::reverse(v.begin(), v.end());
    // Inserting at the top shifts persistent indexes down: a current row 0 becomes row 101 after
    // 101 rows are read. TabelaDados::anterior depends on this.
    beginInsertRows(QModelIndex(), 0, int(l.size()) - 1);
    m_linhas = l + m_linhas;
    m_versoes = v + m_versoes;
    endInsertRows();
    return int(l.size());
}

int ModeloTabela::linhaDaChave(const QVariant &chave) const
{
    if (chave.isNull() || !chave.isValid())
        return -1;
    // Searches the window and not the table: -1 means the key is not among the rows read so far.
    // Keys are compared as text, so a typed "12" finds the number 12.
    const QString alvo = chave.toString();
    for (int r = 0; r < m_linhas.size(); ++r) {
        const QVariant &v = m_linhas.at(r).at(m_colunaChave);
        if (!v.isNull() && v.toString() == alvo)
            return r;
    }
    return -1;
}

QVariant ModeloTabela::chaveOnde(const QString &coluna, const QVariant &valor) const
{
    // The column name goes into the SQL unbound, so it must be one of the known columns; the value
    // itself is bound.
    if (m_campos.indexOf(coluna) < 0 || valor.isNull())
        return {};
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT FIRST 1 %1 FROM %2%3 ORDER BY %1")
                  .arg(m_chave, m_tabela, where(coluna + QStringLiteral(" = ?"))));
    q.addBindValue(valor);
    // A failed query and one without a match both give an invalid key, which vaiParaChave takes as
    // not found.
    if (q.exec() && q.next())
        return q.value(0);
    return {};
}

QVariant ModeloTabela::chaveQueComeca(const QString &coluna, const QString &inicio) const
{
    if (m_campos.indexOf(coluna) < 0 || inicio.isEmpty())
        return {};
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    // The match ignores case, and among several the lowest key wins, not the first in alphabetical
    // order: for "mar", code 7 "Maria" comes before code 9 "MARCOS".
    q.prepare(QStringLiteral("SELECT FIRST 1 %1 FROM %2%3 ORDER BY %1")
                  .arg(m_chave, m_tabela, where(QStringLiteral("UPPER(%1) STARTING WITH ?").arg(coluna))));
    q.addBindValue(inicio.toUpper());
    if (q.exec() && q.next())
        return q.value(0);
    return {};
}

bool ModeloTabela::releLinha(int linha, const QVariant &chave)
{
    QVector<QVector<QVariant>> l;
    QVector<QVariant> v;
    // Also false when the row has been deleted or no longer meets the filter; grava then drops it
    // from the window.
    if (linha < 0 || linha >= m_linhas.size()
        || !le(where(m_chave + QStringLiteral(" = ?")), {chave}, &l, &v, 1) || l.isEmpty())
        return false;
    // The new version must come in with the values, or the next save of this row would be taken
    // for a conflict with another workstation.
    m_versoes[linha] = v.first();
    trocaLinha(linha, l.first());
    return true;
}

void ModeloTabela::trocaLinha(int linha, const QVector<QVariant> &valores)
{
    if (linha < 0 || linha >= m_linhas.size())
        return;
    m_linhas[linha] = valores;
    // Covers the whole row, so the mapper refreshes the bound controls if this is the row on show.
    emit dataChanged(index(linha, 0), index(linha, columnCount() - 1));
}

int ModeloTabela::acrescentaLinha(const QVector<QVariant> &valores)
{
    const int r = int(m_linhas.size());
    beginInsertRows(QModelIndex(), r, r);
    m_linhas.append(valores);
    // A row not yet stored has no version. It sits at the end of the window regardless of its key
    // until grava reads the window again around it.
    m_versoes.append(QVariant());
    endInsertRows();
    return r;
}

void ModeloTabela::removeLinha(int linha)
{
    if (linha < 0 || linha >= m_linhas.size())
        return;
    // Takes the row out of memory only; deleting it from the table is up to the caller.
    beginRemoveRows(QModelIndex(), linha, linha);
    m_linhas.removeAt(linha);
    m_versoes.removeAt(linha);
    endRemoveRows();
}

// ---- TabelaDados -----------------------------------------------------------

TabelaDados::TabelaDados(const QString &tabela, const QString &chave, QObject *parent)
    : QObject(parent), m_tabela(tabela), m_chave(chave)
{
}

void TabelaDados::vincula(const QString &nomeColuna, QWidget *controle, const QString &rotulo)
{
    // Marks the control as data, so that a bound combo is locked and released with the other
    // fields.
    Controles::setDeDados(controle);
    m_vinculos.push_back({nomeColuna, controle, rotulo});
    // Once the table is prepared the control is mapped here; before that preparaModelo maps it
    // from the list. A column the table lacks stays in the list without a mapping.
    if (m_mapa) {
        const int c = coluna(nomeColuna);
        if (c >= 0)
            m_mapa->addMapping(controle, c);
    }
}

QWidget *TabelaDados::controle(const QString &nomeColuna) const
{
    for (const Vinculo &v : m_vinculos)
        if (v.coluna == nomeColuna)
            return v.controle;
    return nullptr;
}

QString TabelaDados::rotulo(const QString &nomeColuna) const
{
    for (const Vinculo &v : m_vinculos)
        if (v.coluna == nomeColuna)
            return v.rotulo;
    return QString();
}

QStringList TabelaDados::colunasVinculadas() const
{
    QStringList l;
    for (const Vinculo &v : m_vinculos)
        l << v.coluna;
    return l;
}

int TabelaDados::coluna(const QString &nome) const
{
    // -1 both for an unknown column and before the table is prepared; callers rely on this one
    // test for both cases.
    return m_modelo ? m_modelo->record().indexOf(nome) : -1;
}

bool TabelaDados::preparaModelo(QString *erro)
{
    // Model and mapper are built once and serve later calls of abre as well.
    if (m_modelo)
        return true;
    if (!nomeValido(m_tabela) || !nomeValido(m_chave)) {
        if (erro)
            *erro = QStringLiteral("Tabela ou chave inválida: %1.%2").arg(m_tabela, m_chave);
        return false;
    }
    auto *modelo = new ModeloTabela(DM->IBDatabase1(), m_tabela, m_chave, m_filtro, this);
    if (modelo->record().isEmpty()) {
        if (erro)
            *erro = QStringLiteral("Tabela %1 não encontrada no banco de dados.").arg(m_tabela);
        // Deleted now, since its parent would otherwise keep it until the table object goes.
        // m_modelo stays null, so a later abre tries again.
        delete modelo;
        return false;
    }
    m_modelo = modelo;
    m_mapa = new QDataWidgetMapper(this);
    m_mapa->setModel(m_modelo);
    // Typed text stays in the controls until aplicaControles submits it. This is what lets
    // alterado compare controls with row and cancela drop the typing.
    m_mapa->setSubmitPolicy(QDataWidgetMapper::ManualSubmit);
    // The mapper does not take ownership of a delegate, so it is made the delegate's parent.
    m_mapa->setItemDelegate(new DelegateCampos(m_modelo, m_mapa));
    for (const Vinculo &v : m_vinculos) {
        const int c = coluna(v.coluna);
        if (c >= 0)
            m_mapa->addMapping(v.controle, c);
    }
    connect(m_mapa, &QDataWidgetMapper::currentIndexChanged, this, &TabelaDados::linhaMudou);
    return true;
}

void TabelaDados::setEstado(Estado e)
{
    if (m_estado == e)
        return;
    // The state changes before the signal goes out, so a listener that asks for it gets the new
    // one.
    m_estado = e;
    emit estadoMudou();
}

void TabelaDados::mostraLinha(int linha)
{
    // The mapper fills the controls and its signal is passed on as linhaMudou. It ignores an index
    // outside the model, which is why the case without a row clears the controls and emits by hand
    // below.
    if (linha >= 0 && linha < m_modelo->rowCount()) {
        m_mapa->setCurrentIndex(linha);
        return;
    }
    // No row: the controls show nothing.
    const QSqlRecord rec = m_modelo->record();
    for (const Vinculo &v : m_vinculos) {
        const int c = rec.indexOf(v.coluna);
        if (c >= 0)
            mostraNoControle(v.controle, QVariant(), rec.field(c));
    }
    emit linhaMudou(-1);
}

bool TabelaDados::abre(QString *erro)
{
    // Reading again would replace the window and lose the row being edited.
    if (emEdicao())
        return false;
    if (!preparaModelo(erro))
        return false;
    // The key is taken before the window is replaced, so that opening again stays on the same row.
    const QVariant chaveAtual = aberta() && !vazia() ? valor(m_chave) : QVariant();
    const bool ok = chaveAtual.isValid() && !chaveAtual.isNull() ? m_modelo->leEm(chaveAtual) : m_modelo->leInicio();
    if (!ok) {
        if (erro)
            *erro = m_modelo->erro();
        return false;
    }
    setEstado(Estado::Navegando);
    const int l = m_modelo->linhaDaChave(chaveAtual);
    if (l >= 0) {
        mostraLinha(l);
    } else {
        // The row shown before is gone and leEm may have left the window in the middle of the
        // table, so the start is read before row 0 is shown as the first.
        if (m_modelo->temAcima())
            m_modelo->leInicio();
        mostraLinha(0);
    }
    return true;
}

int TabelaDados::linhas() const
{
    return m_modelo ? m_modelo->rowCount() : 0;
}

int TabelaDados::linha() const
{
    // The empty check matters because callers treat -1 as "no current row", whatever the mapper
    // still holds.
    if (!m_mapa || vazia())
        return -1;
    return m_mapa->currentIndex();
}

bool TabelaDados::noInicio() const
{
    // Row 0 of the window is the table's first row only when nothing is left to read above it; a
    // window over keys 70 to 220 starts in the middle. noFim mirrors this at the other end.
    return vazia() || (linha() <= 0 && !m_modelo->temAcima());
}

bool TabelaDados::noFim() const
{
    return vazia() || (linha() >= linhas() - 1 && !m_modelo->temAbaixo());
}

bool TabelaDados::vaiPara(int l)
{
    if (!navegando() || l < 0 || l >= linhas())
        return false;
    mostraLinha(l);
    return true;
}

bool TabelaDados::primeiro()
{
    if (!navegando())
        return false;
    // A new read is needed only when the window does not already start at the first row.
    if (m_modelo->temAcima() && !m_modelo->leInicio())
        return false;
    return vaiPara(0);
}

bool TabelaDados::ultimo()
{
    if (!navegando())
        return false;
    if (m_modelo->temAbaixo() && !m_modelo->leFim())
        return false;
    return vaiPara(linhas() - 1);
}

bool TabelaDados::anterior()
{
    if (noInicio() || !navegando())
        return false;
    if (linha() <= 0)
        m_modelo->leAcima(); // the current row moves down by the rows read
    // linha() is asked again after the read. With 101 rows put above, the current row is now 101
    // and the step goes to 100; if nothing was read it asks for -1, which vaiPara refuses.
    return vaiPara(linha() - 1);
}

bool TabelaDados::proximo()
{
    if (noFim() || !navegando())
        return false;
    if (linha() >= linhas() - 1)
        m_modelo->leAbaixo();
    // If no row could be read below, the next number is past the end and vaiPara returns false.
    return vaiPara(linha() + 1);
}

int TabelaDados::leAcima()
{
    return m_modelo && navegando() ? m_modelo->leAcima() : 0;
}

bool TabelaDados::vaiParaChave(const QVariant &chave)
{
    if (!chave.isValid() || chave.isNull())
        return false;
    // The window is searched first, which saves a read for rows near the current one. Needs a
    // prepared model; the callers have made sure of that.
    int l = m_modelo->linhaDaChave(chave);
    if (l < 0) {
        if (!m_modelo->leEm(chave))
            return false;
        l = m_modelo->linhaDaChave(chave);
    }
    // Checked once more because leEm also succeeds for a key that does not exist: it then reads
    // the rows around the place the key would have.
    if (l < 0)
        return false;
    mostraLinha(l);
    return true;
}

bool TabelaDados::localiza(const QString &nome, const QVariant &procurado)
{
    const int c = coluna(nome);
    if (c < 0 || !navegando() || procurado.isNull() || !procurado.isValid())
        return false;
    if (nome == m_chave) {
        // A key that is not a number of the key's type is no row.
        bool ok = false;
        procurado.toString().trimmed().toLongLong(&ok);
        return ok && vaiParaChave(procurado);
    }
    // The first row in key order with that value, wherever it is.
    return vaiParaChave(m_modelo->chaveOnde(nome, procurado));
}

bool TabelaDados::localizaInicio(const QString &nome, const QString &inicio)
{
    if (coluna(nome) < 0 || !navegando() || inicio.isEmpty())
        return false;
    return vaiParaChave(m_modelo->chaveQueComeca(nome, inicio));
}

QVariant TabelaDados::valor(const QString &nome) const
{
    const int c = coluna(nome);
    const int l = linha();
    if (c < 0 || l < 0)
        return {};
    return m_modelo->data(m_modelo->index(l, c), Qt::EditRole);
}

void TabelaDados::setValor(const QString &nome, const QVariant &v)
{
    const int c = coluna(nome);
    const int l = linha();
    if (c < 0 || l < 0)
        return;
    // Goes into the row, and from there to a bound control through dataChanged. Nothing reaches
    // the database before grava.
    m_modelo->setData(m_modelo->index(l, c), v, Qt::EditRole);
    // An insert writes the marked columns only, so a value set by code has to be marked. An edit
    // needs no mark, as its changes are found by comparison with m_original.
    if (m_estado == Estado::Inserindo && c < m_alteradas.size())
        m_alteradas[c] = true;
}

QSqlRecord TabelaDados::registro() const
{
    const int l = linha();
    return l >= 0 ? m_modelo->record(l) : QSqlRecord();
}

bool TabelaDados::insere(const QVariant &chave)
{
    if (!navegando())
        return false;
    const int antes = linha();
    const QSqlRecord rec = m_modelo->record();
    QVector<QVariant> valores(rec.count());
    for (int i = 0; i < rec.count(); ++i)
        valores[i] = rec.value(i); // typed nulls
    const int c = coluna(m_chave);
    valores[c] = chave;
    m_alteradas = QVector<bool>(rec.count(), false);
    // The key counts as filled in from the start, so it is part of the INSERT even when no control
    // is bound to it.
    m_alteradas[c] = true;
    m_original.clear();
    const int r = m_modelo->acrescentaLinha(valores);
    // -1 when there was no row; cancela uses it to return to the row left behind.
    m_linhaAntesDeInserir = antes;
    setEstado(Estado::Inserindo);
    // Shown after the state has changed, so listeners of linhaMudou already find the table
    // inserting.
    m_mapa->setCurrentIndex(r);
    return true;
}

bool TabelaDados::edita()
{
    // Calling it again during an edit must not take a new snapshot, or changes already made would
    // count as the original values.
    if (m_estado == Estado::Editando || m_estado == Estado::Inserindo)
        return true;
    if (!navegando() || vazia())
        return false;
    // The snapshot has three uses: undoing the edit, finding the changed columns and naming the
    // key under which the row is stored.
    m_original = m_modelo->valores(linha());
    setEstado(Estado::Editando);
    return true;
}

void TabelaDados::desfazLinha()
{
    // Undoes the row in memory and leaves m_estado alone. It decides by that state, so it must run
    // before the caller goes back to Navegando.
    const int l = linha();
    if (m_estado == Estado::Inserindo)
        m_modelo->removeLinha(l);
    else if (m_estado == Estado::Editando && l >= 0 && !m_original.isEmpty())
        m_modelo->trocaLinha(l, m_original);
    m_original.clear();
    m_alteradas.clear();
}

void TabelaDados::cancela()
{
    if (!emEdicao())
        return;
    const bool inserindo = m_estado == Estado::Inserindo;
    const int l = m_mapa->currentIndex();
    desfazLinha();
    setEstado(Estado::Navegando);
    // Backing out of a new row goes back to the row shown before it.
    const int destino = inserindo ? m_linhaAntesDeInserir : l;
    // After an insert into an empty table the saved position is -1; row 0 does not exist either,
    // and mostraLinha then clears the controls.
    mostraLinha(destino < 0 ? 0 : std::min(destino, linhas() - 1));
}

bool TabelaDados::alterado() const
{
    // A new row counts as changed even when nothing has been typed, since leaving it would lose
    // it.
    if (m_estado == Estado::Inserindo)
        return true;
    if (m_estado != Estado::Editando || linha() < 0)
        return false;
    const QSqlRecord rec = m_modelo->record();
    for (const Vinculo &v : m_vinculos) {
        const int c = rec.indexOf(v.coluna);
        if (c < 0)
            continue;
        bool ok = false;
        const QVariant noControle = valorDoControle(v.controle, rec.field(c), &ok, nullptr);
        if (!ok)
            return true; // typed text that does not fit is a change too
        const QVariant naLinha = m_modelo->data(m_modelo->index(linha(), c), Qt::EditRole);
        // Compared as shown: an empty text and no value are the same.
        const Tipo tipo = tipoDe(rec.field(c));
        // A column with 2 places holding 10.126 shows 10,13. The control reads back as 10.13, both
        // texts agree and no change is reported.
        if (textoDe(noControle, tipo, v.controle) != textoDe(naLinha, tipo, v.controle))
            return true;
    }
    // Catches values put into the row by setValor, including columns that have no control.
    return !m_original.isEmpty() && m_modelo->valores(linha()) != m_original;
}

bool TabelaDados::aplicaControles(QString *mensagem, QWidget **controleInvalido)
{
    if (!m_modelo || linha() < 0)
        return true;
    const QSqlRecord rec = m_modelo->record();
    // A first pass that only checks, in the order of binding, and stops at the first refusal.
    // Submitting before it is complete could leave the row half updated.
    for (const Vinculo &v : m_vinculos) {
        const int c = rec.indexOf(v.coluna);
        if (c < 0)
            continue;
        bool ok = false;
        QString msg;
        valorDoControle(v.controle, rec.field(c), &ok, &msg);
        if (!ok) {
            if (mensagem)
                *mensagem = msg;
            if (controleInvalido)
                *controleInvalido = v.controle;
            return false;
        }
    }
    if (m_estado == Estado::Inserindo) {
        // Every bound column is written with a new row (an empty one as
        // empty); the others keep the table's defaults.
        for (const Vinculo &v : m_vinculos) {
            const int c = rec.indexOf(v.coluna);
            if (c >= 0 && c < m_alteradas.size())
                m_alteradas[c] = true;
        }
    }
    // Moves the controls' values into the window through DelegateCampos::setModelData;
    // gravaNoBanco then writes them from there.
    m_mapa->submit();
    return true;
}

bool TabelaDados::chaveExiste(const QVariant &chave) const
{
    QSqlQuery q(DM->IBDatabase1());
    // Looks at the whole table without the filter, because a key can be taken by a row this table
    // does not show. A failed query counts as not found.
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(m_tabela, m_chave));
    q.addBindValue(chave);
    return q.exec() && q.next() && q.value(0).toInt() > 0;
}

// One row, one statement: the driver runs it in a transaction of its own,
// committed when it succeeds and rolled back when it fails. An edit names the
// record version it read: when another workstation changed or deleted the
// row since, the statement touches no row and nothing is written.
TabelaDados::Resultado TabelaDados::gravaNoBanco(bool inserindo, QString *mensagem)
{
    const int l = linha();
    const QSqlRecord rec = m_modelo->record();
    const QVector<QVariant> atual = m_modelo->valores(l);
    QStringList colunas;
    QVariantList valores;
    for (int i = 0; i < rec.count(); ++i) {
        // An edit writes just the columns that differ from the snapshot: if the price alone
        // changed, the UPDATE sets the price alone. Nulls are compared separately so that a change
        // from null to 0 is written.
        const bool muda = inserindo ? (i < m_alteradas.size() && m_alteradas.at(i))
                                    : (i < m_original.size()
                                       && (atual.at(i) != m_original.at(i)
                                           || atual.at(i).isNull() != m_original.at(i).isNull()));
        if (muda) {
            colunas << rec.fieldName(i);
            valores << atual.at(i);
        }
    }
    QSqlQuery q(DM->IBDatabase1());
    if (inserindo) {
        QStringList marcas;
        for (int i = 0; i < colunas.size(); ++i)
            marcas << QStringLiteral("?");
        q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(m_tabela, colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))));
    } else if (colunas.isEmpty()) {
        // Nothing to write: the row must still be there as it was read.
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND RDB$RECORD_VERSION = ?")
                      .arg(m_tabela, m_chave));
    } else {
        QStringList sets;
        for (const QString &c : colunas)
            sets << c + QStringLiteral(" = ?");
        q.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ? AND RDB$RECORD_VERSION = ?")
                      .arg(m_tabela, sets.join(QStringLiteral(", ")), m_chave));
    }
    // The values follow the question marks: first the columns, then for an edit the key and the
    // version.
    for (const QVariant &v : valores)
        q.addBindValue(v);
    if (!inserindo) {
        // The key as it was read, since the edit may have changed the key column and the database
        // still has the row under the old one.
        q.addBindValue(m_original.value(coluna(m_chave)));
        q.addBindValue(m_modelo->versao(l));
    }
    if (!q.exec()) {
        const QSqlError falha = q.lastError();
        // A save that waited for another workstation's save of the same row.
        if (!inserindo && falha.nativeErrorCode() == QLatin1String("-913"))
            return Resultado::AlteradoPorOutro;
        if (mensagem)
            *mensagem = textoErro(falha);
        // -803 reports a violated unique key or index, which need not be the primary key; grava
        // checks which it was before assigning a new code.
        if (inserindo && falha.nativeErrorCode() == QLatin1String("-803"))
            return Resultado::ChaveDuplicada;
        return Resultado::Erro;
    }
    if (inserindo)
        return Resultado::Gravado;
    // With no changed columns the SELECT has counted the row, 1 if it still has the version read
    // and 0 if not; otherwise the UPDATE reports how many rows it touched.
    const int tocadas = colunas.isEmpty() ? (q.next() ? q.value(0).toInt() : 0) : q.numRowsAffected();
    if (tocadas > 0)
        return Resultado::Gravado;
    // No row matched both key and version. If the key is still there another workstation changed
    // the row, else it was deleted.
    return chaveExiste(m_original.value(coluna(m_chave))) ? Resultado::AlteradoPorOutro
                                                         : Resultado::ExcluidoPorOutro;
}

TabelaDados::Resultado TabelaDados::grava(QString *mensagem, QWidget **controleInvalido)
{
    if (!aberta()) {
        if (mensagem)
            *mensagem = QStringLiteral("Tabela %1 não está aberta.").arg(m_tabela);
        return Resultado::Erro;
    }
    if (navegando() && vazia()) {
        if (mensagem)
            *mensagem = Mensagens::TabelaSemRegistro;
        return Resultado::SemRegistro;
    }
    // A save may start while browsing, as text typed into the controls is not in the row yet. It
    // opens an edit of its own, and volta ends it again when the save fails.
    const bool eraNavegacao = navegando();
    if (eraNavegacao)
        edita();
    const bool inserindo = m_estado == Estado::Inserindo;
    // Does nothing when the user had started the edit: the state and the typed text then remain
    // for correction.
    auto volta = [&] {
        if (eraNavegacao) {
            desfazLinha();
            setEstado(Estado::Navegando);
            mostraLinha(linha());
        }
    };
    if (!aplicaControles(mensagem, controleInvalido)) {
        volta();
        return Resultado::CampoInvalido;
    }
    // Read after the controls are applied, because the key may have been typed in one of them.
    const QVariant chave = valor(m_chave);
    QString falha;
    const Resultado r = gravaNoBanco(inserindo, &falha);
    switch (r) {
    case Resultado::Gravado: break;
    case Resultado::ChaveDuplicada:
        // If the key is free, another unique column caused the refusal; a new code would not help,
        // and the database's text is shown instead.
        if (chaveExiste(chave)) {
            const QVariant nova = ProximoCodigoMax(m_tabela, m_chave);
            if (nova.isValid()) {
                // The table stays in Inserindo with the new code in the row, so the user can look
                // at it and save again.
                setValor(m_chave, nova);
                if (mensagem)
                    *mensagem = QStringLiteral("O código %1 já foi gravado por outra estação.\n"
                                               "O registro passou para o código %2. Confira e grave novamente.")
                                    .arg(chave.toString(), nova.toString());
                return Resultado::ChaveDuplicada;
            }
        }
        if (mensagem)
            *mensagem = falha;
        return Resultado::Erro;
    case Resultado::AlteradoPorOutro:
    case Resultado::ExcluidoPorOutro: {
        // Nothing written: the edit is dropped and the row shows as stored.
        const int l = linha();
        m_original.clear();
        m_alteradas.clear();
        setEstado(Estado::Navegando);
        // A row that cannot be read again, for instance because it left the filter, is handled
        // like a deleted one below.
        if (r == Resultado::AlteradoPorOutro && m_modelo->releLinha(l, chave)) {
            mostraLinha(l);
            if (mensagem)
                *mensagem = Mensagens::AlteradoPorOutro;
            return Resultado::AlteradoPorOutro;
        }
        m_modelo->removeLinha(l);
        if (m_modelo->rowCount() == 0)
            m_modelo->leInicio();
        // The row that followed moves into this place. If the last of 5 rows went, l is 4 and row
        // 3 is shown; with none left, -1 clears the controls.
        mostraLinha(std::min(l, linhas() - 1));
        if (mensagem)
            *mensagem = Mensagens::ExcluidoPorOutro;
        return Resultado::ExcluidoPorOutro;
    }
    default:
        if (mensagem)
            *mensagem = falha;
        volta();
        return Resultado::Erro;
    }
    // Only the saved row is read back (defaults and triggers of the
    // database included); a new row shows among its neighbours.
    m_original.clear();
    m_alteradas.clear();
    setEstado(Estado::Navegando);
    const int l = linha();
    if (inserindo) {
        // The window is read again around the new key, which moves the row from the end to its
        // place in key order and brings its version. If it is not found there, for example because
        // the filter leaves it out, the first row is shown.
        if (!(m_modelo->leEm(chave) && vaiParaChave(chave)))
            mostraLinha(0);
    } else {
        m_modelo->releLinha(l, chave);
        mostraLinha(l);
    }
    return Resultado::Gravado;
}

bool TabelaDados::exclui(QString *erro)
{
    if (!navegando() || vazia())
        return false;
    const int l = linha();
    QSqlQuery q(DM->IBDatabase1());
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(m_tabela, m_chave));
    q.addBindValue(valor(m_chave));
    // A refused delete, such as one for a row other tables refer to, keeps the row in the window
    // and hands back the database's text.
    if (!q.exec()) {
        if (erro)
            *erro = textoErro(q.lastError());
        mostraLinha(l);
        return false;
    }
    m_modelo->removeLinha(l);
    // Row l is now the one that followed the deleted row. When the deleted row was the last in the
    // window, more is read so that the next one can take its place.
    if (l >= linhas() && m_modelo->temAbaixo())
        m_modelo->leAbaixo();
    // The window ran empty although the table had rows outside it, so it is filled again from the
    // start.
    if (linhas() == 0 && (m_modelo->temAcima() || m_modelo->temAbaixo()))
        m_modelo->leInicio();
    mostraLinha(std::min(l, linhas() - 1));
    return true;
}

// ---- typed settings of the controls ------------------------------------------

namespace Controles {

void setBloqueavel(QWidget *controle, bool bloqueavel)
{
    // Stored on the given widget alone; parteDeOutro makes the parts inside it follow.
    mudaOpcoes(controle, [&](OpcoesControle &o) { o.bloqueavel = bloqueavel; });
}

void setDeDados(QWidget *controle)
{
    mudaOpcoes(controle, [&](OpcoesControle &o) { o.deDados = true; });
}

void setDecimais(QWidget *controle, int casas)
{
    // -1 goes back to the shortest exact form. The setting affects decimal columns; other types
    // ignore it.
    mudaOpcoes(controle, [&](OpcoesControle &o) { o.decimais = casas; });
}

int decimais(const QWidget *controle)
{
    return opcoes(controle).decimais;
}

void setSoDigitos(QWidget *controle, bool soDigitos)
{
    mudaOpcoes(controle, [&](OpcoesControle &o) { o.soDigitos = soDigitos; });
}

void setValoresMarca(QWidget *controle, const QString &marcado, const QString &desmarcado)
{
    // To be set before a row is shown, since a check box is compared with its mark at that moment.
    mudaOpcoes(controle, [&](OpcoesControle &o) {
        o.marcado = marcado;
        o.desmarcado = desmarcado;
    });
}

void setConsulta(QWidget *controle, const Consulta &consulta)
{
    // From here on the combo must hold its keys as item data, because both showing and saving go
    // by them. The lookup description is merely kept for whoever asks for it through consulta().
    mudaOpcoes(controle, [&](OpcoesControle &o) {
        o.consulta = true;
        o.tabelaConsulta = consulta;
    });
}

bool ehConsulta(const QWidget *controle)
{
    return opcoes(controle).consulta;
}

Consulta consulta(const QWidget *controle)
{
    return opcoes(controle).tabelaConsulta;
}

} // namespace Controles

// ---- routines --------------------------------------------------------------

QVariant ProximoCodigoMax(const QString &tabela, const QString &chave, QString *erro)
{
    if (!nomeValido(tabela) || !nomeValido(chave)) {
        if (erro)
            *erro = QStringLiteral("Tabela ou chave inválida: %1.%2").arg(tabela, chave);
        return {};
    }
    try {
        // A DbError does not leave this routine: it turns into an invalid variant plus the text in
        // `erro`, so callers test isValid instead of catching.
        return QVariant(Chaves::NovoRegistroCodigo(tabela, chave));
    } catch (const DbError &e) {
        if (erro)
            *erro = e.text();
        return {};
    }
}

namespace {

// A control that belongs to another one (the line edit inside a date box or
// an editable combo, an item view's editor) follows its owner.
bool parteDeOutro(const QWidget *w, const QWidget *form)
{
    // The walk matters for a date box set as not lockable: the setting is on the box, and its
    // inner line edit, which does not carry it, would otherwise be disabled on its own.
    for (const QWidget *p = w->parentWidget(); p && p != form; p = p->parentWidget())
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p)
            || qobject_cast<const QAbstractItemView *>(p) || qobject_cast<const QTextEdit *>(p)
            || qobject_cast<const QPlainTextEdit *>(p))
            return true;
    return false;
}

bool ehEdit(const QWidget *w)
{
    // QAbstractSpinBox covers date boxes and number boxes. Check boxes are not matched here, so
    // locking leaves them as they are.
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w)
           || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w);
}

bool ehComboDeDados(const QWidget *w)
{
    auto *c = qobject_cast<const QComboBox *>(w);
    // Combos that are neither marked nor fed by a query, such as one holding a screen option, stay
    // usable while the fields are locked.
    return c && (opcoes(c).deDados || qobject_cast<const QSqlQueryModel *>(c->model()));
}

bool ehGradeDeDados(const QWidget *w)
{
    auto *v = qobject_cast<const QAbstractItemView *>(w);
    return v && (opcoes(v).deDados || qobject_cast<const QSqlQueryModel *>(v->model())
                 || qobject_cast<const ModeloTabela *>(v->model()));
}

void alternaCampos(QWidget *form, bool edicao)
{
    if (!form)
        return;
    const auto filhos = form->findChildren<QWidget *>();
    for (QWidget *w : filhos) {
        if (!opcoes(w).bloqueavel)
            continue;
        if (parteDeOutro(w, form))
            continue;
        // Fields and grids go opposite ways: during an edit the fields open and the grids close,
        // so that no other row can be picked in them before the edit is saved or cancelled.
        if (ehEdit(w) || ehComboDeDados(w))
            w->setEnabled(edicao);
        else if (ehGradeDeDados(w))
            w->setEnabled(!edicao);
    }
}

} // namespace

void BloqueiaCampos(QWidget *form)
{
    alternaCampos(form, false);
}

void LiberaCampos(QWidget *form)
{
    alternaCampos(form, true);
}

QString mensagemNavegacaoEmEdicao()
{
    return QStringLiteral("\"Cancele\" ou \"Grave\" as alterações antes de Navegar!!");
}

void NavegaRegistros(TabelaDados &tabela, QAbstractButton *primeiro, QAbstractButton *anterior,
                     QAbstractButton *proximo, QAbstractButton *ultimo, QObject *clicado)
{
    if (primeiro)
        primeiro->setToolTip(QStringLiteral("Primeiro"));
    if (anterior)
        anterior->setToolTip(QStringLiteral("Anterior"));
    if (proximo)
        proximo->setToolTip(QStringLiteral("Próximo"));
    if (ultimo)
        ultimo->setToolTip(QStringLiteral("Ultimo"));
    // The command is recognised by the button's object name. With no sender, or one of another
    // name, the routine sets the tooltips and stops, so it can also be called while a form is
    // being built.
    const QString nome = clicado ? clicado->objectName() : QString();
    static const QStringList nomes{QStringLiteral("BtnPrimeiro"), QStringLiteral("BtnAnterior"),
                                   QStringLiteral("BtnProximo"), QStringLiteral("BtnUltimo")};
    if (!nomes.contains(nome))
        return;
    // Moving would leave the row being edited, so the user has to save or cancel first.
    if (tabela.emEdicao()) {
        Dialogs::show(mensagemNavegacaoEmEdicao());
        return;
    }
    auto estados = [&](bool p, bool a, bool n, bool u) {
        if (primeiro)
            primeiro->setEnabled(p);
        if (anterior)
            anterior->setEnabled(a);
        if (proximo)
            proximo->setEnabled(n);
        if (ultimo)
            ultimo->setEnabled(u);
    };
    if (nome == nomes[0]) {
        tabela.primeiro();
        estados(false, false, true, true);
    } else if (nome == nomes[1]) {
        tabela.anterior();
        // Asked after the move, since the step may have read more rows; the answer takes the whole
        // table into account, not just the window.
        const bool inicio = tabela.noInicio();
        estados(!inicio, !inicio, true, true);
    } else if (nome == nomes[2]) {
        tabela.proximo();
        const bool fim = tabela.noFim();
        estados(true, true, !fim, !fim);
    } else {
        tabela.ultimo();
        estados(true, true, false, false);
    }
}

bool GravaRegistro(TabelaDados &tabela)
{
    QString mensagem;
    QWidget *controle = nullptr;
    // Turns the result of grava into a message and returns true for a stored row alone. After a
    // duplicate key the table is still inserting, so the same button can save again.
    switch (tabela.grava(&mensagem, &controle)) {
    case TabelaDados::Resultado::Gravado:
        Dialogs::show(QStringLiteral("Registro Atualizado com Sucesso!"));
        return true;
    case TabelaDados::Resultado::SemRegistro: Dialogs::show(Mensagens::TabelaSemRegistro); return false;
    case TabelaDados::Resultado::CampoInvalido:
        Dialogs::show(mensagem);
        // Takes the user to the first control whose text was refused.
        if (controle)
            controle->setFocus();
        return false;
    case TabelaDados::Resultado::ChaveDuplicada:
    case TabelaDados::Resultado::AlteradoPorOutro:
    case TabelaDados::Resultado::ExcluidoPorOutro: Dialogs::warning(mensagem); return false;
    case TabelaDados::Resultado::Erro: Dialogs::error(mensagem); return false;
    }
    return false;
}

bool ExcluiRegistro(TabelaDados &tabela)
{
    if (!tabela.aberta() || tabela.vazia())
        return false;
    if (tabela.emEdicao()) {
        Dialogs::show(Mensagens::GraveAntes);
        return false;
    }
    // False is also the answer when the user declines, so a caller cannot take it as a sign of an
    // error; errors have their own message here.
    if (!Dialogs::ask(QStringLiteral("Deseja Deletar este Registro?"), QStringLiteral("Deleção de Registros")))
        return false;
    QString erro;
    if (!tabela.exclui(&erro)) {
        Dialogs::error(erro);
        return false;
    }
    Dialogs::show(QStringLiteral("Registro eliminado com Sucesso!"));
    return true;
}

QString PesquisaRegistro(const QString &campoChave, const QString &campoNome, TabelaDados &tabela)
{
    if (tabela.emEdicao()) {
        Dialogs::show(Mensagens::GraveAntes);
        return QString();
    }
    TFrmPesquisa *dlg = FrmPesquisa();
    dlg->setChaves({QStringLiteral("Código"), QStringLiteral("Nome")}, QStringLiteral("Nome"));
    dlg->setConsulta(ConsultaPorCodigoNome(tabela.tabela(), campoChave, campoNome));
    // Cancelling, an empty search and a row this table cannot reach all return an empty string; a
    // non-empty result means the table now stands on that row.
    if (dlg->exec() != QDialog::Accepted || dlg->resultadoVazio())
        return QString();
    const QVariant chave = dlg->registroEscolhido().value(campoChave);
    if (chave.isNull() || !tabela.localiza(campoChave, chave))
        return QString();
    return chave.toString();
}

QSqlRecord LocalizaEmpresaAtual()
{
    bool ok = false;
    // A company code that is not a number, a failed query and an unknown company all give an empty
    // record, so callers check isEmpty before using its fields.
    const int codigo = sessao().EditCoEmpresa.trimmed().toInt(&ok);
    if (!ok)
        return QSqlRecord();
    QSqlQuery q(DM->IBDatabase1());
    q.prepare(QStringLiteral("SELECT * FROM EMPRESA WHERE CODEMPRESA = ?"));
    q.addBindValue(codigo);
    if (q.exec() && q.next())
        return q.record();
    return QSqlRecord();
}

QString IIfTexto(bool condicao, const QString &verdadeiro, const QString &falso)
{
    // Both texts are worked out before the call, unlike with the operator itself, so neither may
    // depend on the condition being true.
    return condicao ? verdadeiro : falso;
}

QString IIfVariant(bool condicao, const QVariant &verdadeiro, const QVariant &falso)
{
    // The chosen value comes back as text; null becomes an empty string.
    return (condicao ? verdadeiro : falso).toString();
}
