/*
 * Holds the current row of one table for a form: it moves between rows, moves values between
 * columns and bound controls, and inserts, saves and deletes one row at a time. ModeloTabela has
 * just part of the table loaded, so reaching the edge of the loaded rows may mean reading more. A
 * control's text reaches the row when grava() applies it; until then valor() gives the row's
 * value, not the typed one. An edit keeps a copy of the row in m_original, which serves both to
 * undo it and to save against what was read. Settings of each control live in the control itself,
 * and the routines at the end add messages and button states on top.
 */
#include "ui/register/TabelaDados.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/ModeloTabela.h"
#include "core/RotinasRegistro.h"
#include "core/Sql.h"
#include "ui/CampoNumerico.h"
#include "ui/register/TamanhoCampos.h"
#include "ui/search/TFrmPesquisa.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDataWidgetMapper>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QTableView>
#include <QLocale>
#include <QHash>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QSpinBox>
#include <QSqlField>
#include <QSqlQueryModel>
#include <QStyledItemDelegate>
#include <QTextEdit>

namespace {

// What a control of a form is set to, kept in the control itself.
struct OpcoesControle {
    // False keeps the control out of BloqueiaCampos and LiberaCampos, as a search box needs.
    bool bloqueavel = true;
    // Marks combos and grids as bound to data; alternaCampos() leaves unmarked ones alone unless
    // their model is a data model.
    bool deDados = false;
    // Below zero shows a decimal in its shortest form; zero or more fixes the number of places.
    int decimais = -1;
    bool soDigitos = false;
    QString marcado = QStringLiteral("S");
    QString desmarcado = QStringLiteral("N");
    // True when the combo's items carry keys of another table, so that the item's data and not its
    // text is the column's value.
    bool consulta = false;
    Controles::Consulta tabelaConsulta;
    QVariant foraDaLista; // a value the list lacks, shown and kept as the row holds it
};

} // namespace
Q_DECLARE_METATYPE(OpcoesControle)

namespace {

const char *const PropriedadeOpcoes = "vendralOpcoes";

// A null control or one never set up gives the defaults, so callers need no test of their own.
OpcoesControle opcoes(const QWidget *w)
{
    const QVariant v = w ? w->property(PropriedadeOpcoes) : QVariant();
    return v.isValid() ? v.value<OpcoesControle>() : OpcoesControle{};
}

// The property holds a copy, so the options are read, changed and written back as a whole.
// Changing what opcoes() returns would have no effect on the control.
template <class F>
void mudaOpcoes(QWidget *w, F &&muda)
{
    OpcoesControle o = opcoes(w);
    muda(o);
    w->setProperty(PropriedadeOpcoes, QVariant::fromValue(o));
}

using Sql::nomeValido;

// ---- values between the controls and the columns ------------------------

enum class Tipo { Texto, Inteiro, Decimal, Data, DataHora, Bytes, Outro };

// Reduces the driver's types to the few the conversions tell apart. A type not listed becomes
// Outro and is handled as plain text in both directions.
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

// Gives the text as shown, and is also the yardstick for changes: alterado(), setModelData() and
// aplicaControles() compare texts made here. A different format here changes what counts as
// edited.
QString textoDe(const QVariant &v, Tipo tipo, const QWidget *controle)
{
    if (v.isNull() || !v.isValid())
        return QString();
    const QLocale loc;
    switch (tipo) {
    case Tipo::Decimal: {
        // With two places 12.5 is shown as "12,50" under a locale with a decimal comma; with none
        // set it is shown as "12,5".
        const int dec = opcoes(controle).decimais;
        if (dec >= 0)
            return loc.toString(v.toDouble(), 'f', dec);
        return loc.toString(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    case Tipo::Inteiro: return QString::number(v.toLongLong());
    // Day, month and year have a fixed format whatever the locale, and converteTexto() reads the
    // same one back.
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
    // Everything but digits goes, whatever the mask: "12.345-6" is read as "123456". This must
    // come before the mask test, which would keep the separators.
    if (opcoes(e).soDigitos)
        return t.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    if (!e->inputMask().isEmpty()) {
        // A mask leaves its separators in the text, so an untouched date reads as "//". Without a
        // letter or digit it counts as empty, and the column becomes null instead of an invalid
        // date.
        bool temConteudo = false;
        for (const QChar c : t)
            if (c.isLetterOrNumber())
                temConteudo = true;
        if (!temConteudo)
            return QString();
    }
    return t;
}

// The null keeps the column's type, so the row holds a typed null rather than an invalid variant.
QVariant nulo(const QSqlField &f)
{
    return QVariant(f.metaType());
}

// Converts typed text to the column's type; `ok` false (with the message)
// when it does not fit.
QVariant converteTexto(const QString &bruto, const QSqlField &f, bool *ok, QString *mensagem)
{
    *ok = true;
    // The trimmed text decides and is parsed; text columns are given `bruto`, so the spaces typed
    // around a text are kept.
    const QString texto = bruto.trimmed();
    const Tipo tipo = tipoDe(f);
    // For numbers and dates an empty text means null, not an error; whether the field is required
    // is not decided here.
    if (texto.isEmpty() && tipo != Tipo::Texto && tipo != Tipo::Bytes)
        return nulo(f);
    switch (tipo) {
    case Tipo::Inteiro: {
        bool conv = false;
        // This reading takes no group separators: "1234" passes and "1.234" is refused.
        const qlonglong n = texto.toLongLong(&conv);
        if (!conv) {
            *ok = false;
            if (mensagem)
                *mensagem = bruto + QStringLiteral(" NÃO é um número válido.");
            return {};
        }
        if (f.metaType().id() == QMetaType::Int) {
            // A number can fit qlonglong and still not the column: 2147483648 is one above the
            // largest int and is refused instead of wrapping to a negative value.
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
        // The user's locale goes first and the plain form second. Under a decimal comma "12.5"
        // fails the first reading, as the dot is no valid group there, and the second gives 12.5;
        // but "1.234" is already 1234 in the first. Swapping the two would change that value.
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
        // The date is the first ten characters, as textoDe() writes it. The second format accepts
        // a day or month without the leading zero, such as "5/3/2024".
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
        // The time starts after the ten characters of the date and one space. Without a valid time
        // the value is midnight, so "05/03/2024" alone is accepted.
        QTime t = QTime::fromString(texto.mid(11), QStringLiteral("hh:mm:ss"));
        return QVariant(QDateTime(d, t.isValid() ? t : QTime(0, 0)));
    }
    case Tipo::Bytes: return texto.isEmpty() ? nulo(f) : QVariant(bruto.toUtf8());
    // An empty text is stored as null, not as an empty string; a text of spaces alone is kept as
    // typed.
    default: return bruto.isEmpty() ? nulo(f) : QVariant(bruto);
    }
}

// What a control holds, as a value of the column.
QVariant valorDoControle(QWidget *w, const QSqlField &f, bool *ok, QString *mensagem)
{
    *ok = true;
    // The kinds handled here must match those of mostraNoControle(); a kind added to just one of
    // them would be shown without being read, or the reverse.
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return converteTexto(textoDoEdit(e), f, ok, mensagem);
    if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        return converteTexto(p->toPlainText(), f, ok, mensagem);
    if (auto *t = qobject_cast<QTextEdit *>(w))
        return converteTexto(t->toPlainText(), f, ok, mensagem);
    if (auto *c = qobject_cast<QCheckBox *>(w)) {
        const OpcoesControle o = opcoes(w);
        // The value passes through the column's conversion, so "1" and "0" serve an integer column
        // as well as "S" and "N" serve a text one.
        return converteTexto(c->isChecked() ? o.marcado : o.desmarcado, f, ok, mensagem);
    }
    if (auto *c = qobject_cast<QComboBox *>(w)) {
        const OpcoesControle o = opcoes(w);
        if (o.consulta) {
            // The item's data is the key. It goes through text so that it takes the column's type,
            // even if the looked-up table gives the key another one.
            QVariant d = c->currentIndex() >= 0 ? c->currentData() : QVariant();
            if (c->currentIndex() < 0)
                d = o.foraDaLista; // kept as the row holds it
            return d.isValid() && !d.isNull() ? converteTexto(d.toString(), f, ok, mensagem) : nulo(f);
        }
        // No item is chosen but the row holds a text the list lacks; returning it keeps an old
        // value from being lost when another field is saved. An editable combo needs none of this,
        // since its own text holds the value.
        if (c->currentIndex() < 0 && !c->isEditable() && o.foraDaLista.isValid())
            return converteTexto(o.foraDaLista.toString(), f, ok, mensagem);
        return converteTexto(c->currentText(), f, ok, mensagem);
    }
    if (auto *d = qobject_cast<QDateEdit *>(w))
        return tipoDe(f) == Tipo::Data ? QVariant(d->date()) : QVariant(d->dateTime());
    if (auto *s = qobject_cast<QSpinBox *>(w))
        return s->value();
    if (auto *s = qobject_cast<QDoubleSpinBox *>(w))
        return s->value();
    return nulo(f);
}

// The reverse of valorDoControle(). It also runs with an invalid value to empty the controls when
// there is no row.
void mostraNoControle(QWidget *w, const QVariant &v, const QSqlField &f)
{
    const Tipo tipo = tipoDe(f);
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        e->setText(textoDe(v, tipo, w));
        // A text longer than the box is shown from its beginning instead of its end.
        e->setCursorPosition(0);
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
        p->setPlainText(textoDe(v, tipo, w));
    } else if (auto *t = qobject_cast<QTextEdit *>(w)) {
        t->setPlainText(textoDe(v, tipo, w));
    } else if (auto *c = qobject_cast<QCheckBox *>(w)) {
        // Any value other than `marcado`, null included, shows the box unchecked.
        c->setChecked(textoDe(v, tipo, w) == opcoes(w).marcado);
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        if (opcoes(c).consulta) {
            int i = -1;
            if (!v.isNull()) {
                // Keys are compared as text because the column and the list may hold the same
                // number in different integer types.
                const QString chave = v.toString();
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
            // Set for each row shown, to an invalid value too; otherwise the value kept for the
            // previous row would be saved into this one.
            mudaOpcoes(c, [&](OpcoesControle &o) { o.foraDaLista = fora ? v : QVariant(); });
            // With no current item the combo displays its placeholder, which is how the user sees
            // a value that is not in the list.
            c->setPlaceholderText(fora ? v.toString() : QString());
        } else {
            const QString texto = textoDe(v, tipo, w);
            // The match is exact and case-sensitive: "Sim" is not found in a list that has "SIM",
            // and is then kept as a value outside the list.
            const int i = c->findText(texto);
            c->setCurrentIndex(i);
            if (c->isEditable())
                c->setEditText(texto);
            // A text the list lacks is shown and kept as well.
            const bool fora = i < 0 && !c->isEditable() && !texto.isEmpty();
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

// A line edit bound to a numeric column of `tabela` (a whole number's
// too: a code, a count or a counter is never negative nor past its type)
// takes the column's rule (ui/CampoNumerico.h), unless the screen gave it
// one of its own. Empty text stays NULL.
void gerenciaNumero(const QString &tabela, const QString &coluna, QWidget *controle, const QString &rotulo,
                    const QSqlField &f)
{
    auto *e = qobject_cast<QLineEdit *>(controle);
    const Tipo tipo = tipoDe(f);
    // A field already managed keeps the rule the screen gave it, and a masked one is ruled by its
    // mask. Because of this test, binding the same control again does not install a second rule.
    if (!e || (tipo != Tipo::Decimal && tipo != Tipo::Inteiro) || CampoNumerico::gerenciado(e)
        || !e->inputMask().isEmpty())
        return;
    // The field's name: the binding's, else its label's, else the column's.
    QString nome = rotulo;
    if (nome.isEmpty())
        for (const QLabel *l : e->window()->findChildren<QLabel *>())
            if (l->buddy() == e) {
                // A label such as "&Preço:" gives the name "Preço", as it should read within a
                // message.
                nome = l->text().remove(QLatin1Char('&')).trimmed();
                if (nome.endsWith(QLatin1Char(':')))
                    nome.chop(1);
                nome = nome.trimmed();
                break;
            }
    std::optional<Numero::Regra> r =
        Numero::daColuna(DM->IBDatabase1(), tabela, coluna, nome.isEmpty() ? coluna : nome);
    if (!r)
        return;
    r->vazio = true;
    CampoNumerico::instala(e, *r);
}

// The mapper's delegate: every control shows and returns its column's value
// through the conversions above.
class DelegateCampos : public QStyledItemDelegate {
public:
    explicit DelegateCampos(ModeloTabela *modelo, QObject *parent) : QStyledItemDelegate(parent), m_modelo(modelo) {}

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        // The mapper's section is the column's position in the record, so the index alone finds
        // both the value and the field type.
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
        const QVariant v = valorDoControle(editor, campo, &ok, nullptr);
        // A text that does not fit leaves the row's value as it was, with no message here;
        // aplicaControles() has tested each control before it lets the mapper submit.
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

} // namespace

// ---- TabelaDados -----------------------------------------------------------

TabelaDados::TabelaDados(const QString &tabela, const QString &chave, QObject *parent)
    : QObject(parent), m_tabela(tabela), m_chave(chave)
{
}

// Works before and after the table is opened. Before, the binding is just noted and
// preparaModelo() maps it later; after, it is mapped at once. A column the table lacks stays
// noted, but vinculosNaTabela() leaves it out of reading and saving.
void TabelaDados::vincula(const QString &nomeColuna, QWidget *controle, const QString &rotulo)
{
    Controles::setDeDados(controle);
    m_vinculos.push_back({nomeColuna, controle, rotulo});
    if (m_mapa) {
        const int c = coluna(nomeColuna);
        if (c >= 0) {
            m_mapa->addMapping(controle, c);
            gerenciaNumero(m_tabela, nomeColuna, controle, rotulo, m_modelo->record().field(c));
        }
        limitaTexto(m_vinculos.constLast());
    }
}

// A bound text field takes at most its column's characters, and a longer
// text reaching the save is refused naming the field.
void TabelaDados::limitaTexto(const Vinculo &v)
{
    // A look-up shows another table's text, whose length has nothing to do with the size of the
    // key stored here.
    if (!Controles::ehConsulta(v.controle))
        Form::limitaPelaColuna(v.controle, m_tabela, v.coluna);
    // The names are gathered again from every binding, since the model takes the whole set. Where
    // two named bindings share a column, the later name replaces the earlier one.
    QHash<QString, QString> rotulos;
    for (const Vinculo &w : m_vinculos)
        if (!w.rotulo.isEmpty())
            rotulos.insert(w.coluna, w.rotulo);
    if (m_modelo)
        m_modelo->setRotulos(rotulos);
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
    // Gives -1 until the model exists, which is why valor() and setValor() can be called on a
    // table not opened yet: they find no column and do nothing.
    return m_modelo ? m_modelo->record().indexOf(nome) : -1;
}

bool TabelaDados::preparaModelo(QString *erro)
{
    // The model, the mapper and the bindings are made once; later openings just read rows again.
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
        // m_modelo is still null at this point, so a later abre() tries from the beginning.
        delete modelo;
        return false;
    }
    m_modelo = modelo;
    m_mapa = new QDataWidgetMapper(this);
    m_mapa->setModel(m_modelo);
    // The mapper writes when submit() is called, not when a field loses focus. Cancelling and the
    // test for changes rely on this: until the save, typed text is in the controls alone.
    m_mapa->setSubmitPolicy(QDataWidgetMapper::ManualSubmit);
    // Set before the mappings below, because addMapping() installs the delegate in use at that
    // moment as the control's event filter; Qt's default one would take Tab, Enter and Esc from
    // the form.
    m_mapa->setItemDelegate(new DelegateCampos(m_modelo, m_mapa));
    for (const Vinculo &v : m_vinculos) {
        const int c = coluna(v.coluna);
        if (c >= 0) {
            m_mapa->addMapping(v.controle, c);
            gerenciaNumero(m_tabela, v.coluna, v.controle, v.rotulo, m_modelo->record().field(c));
        }
        limitaTexto(v);
    }
    connect(m_mapa, &QDataWidgetMapper::currentIndexChanged, this, &TabelaDados::linhaMudou);
    return true;
}

// Pairs each binding with its column number, leaving out columns the table lacks. The pointers
// lead into m_vinculos, so the result must not be kept across a call to vincula().
QVector<QPair<const TabelaDados::Vinculo *, int>> TabelaDados::vinculosNaTabela() const
{
    QVector<QPair<const Vinculo *, int>> r;
    const QSqlRecord rec = m_modelo->record();
    for (const Vinculo &v : m_vinculos)
        if (const int c = rec.indexOf(v.coluna); c >= 0)
            r.append({&v, c});
    return r;
}

void TabelaDados::setEstado(Estado e)
{
    if (m_estado == e)
        return;
    // The state changes before the signal, so whoever handles it already sees the new one.
    m_estado = e;
    emit estadoMudou();
}

void TabelaDados::mostraLinha(int linha)
{
    if (linha >= 0 && linha < m_modelo->rowCount()) {
        // Setting the index loads the controls again even when the row number is the same; the
        // callers rely on this to discard typed text or to show a row just read again.
        m_mapa->setCurrentIndex(linha);
        return;
    }
    // No row: the controls show nothing.
    const QSqlRecord rec = m_modelo->record();
    // The mapper ignores an index outside the model and would leave the last record on screen. The
    // controls are emptied one by one instead, and the signal the mapper does not send is emitted
    // by hand.
    for (const auto &[v, c] : vinculosNaTabela())
        mostraNoControle(v->controle, QVariant(), rec.field(c));
    emit linhaMudou(-1);
}

bool TabelaDados::abre(QString *erro)
{
    // Reading again would lose the open edit. `erro` is left untouched in this case.
    if (emEdicao())
        return false;
    if (!preparaModelo(erro))
        return false;
    // The key is kept, not the row number, because after the read the same record may be at
    // another position.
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
        // The former row is gone. If there are rows above those loaded, row 0 is not the table's
        // first one, so the beginning is read before it is shown.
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
    // Without rows the mapper's index has no meaning, so an empty table reports -1.
    if (!m_mapa || vazia())
        return -1;
    return m_mapa->currentIndex();
}

bool TabelaDados::noInicio() const
{
    // Row 0 is the beginning only when nothing is left to read above it: with records 101 to 150
    // loaded, row 0 is record 101. noFim() applies the same rule to the other end.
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
    // If the beginning cannot be read, the current row stays, rather than the first loaded one
    // passing for the first of the table.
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
    // If 50 rows are read above row 0, the current record becomes row 50 and the step below goes
    // to 49. That is why linha() is asked again after the read; if nothing was read, vaiPara(-1)
    // refuses.
    if (linha() <= 0)
        m_modelo->leAcima(); // the current row moves down by the rows read
    return vaiPara(linha() - 1);
}

bool TabelaDados::proximo()
{
    if (noFim() || !navegando())
        return false;
    // Rows read below do not move the current one. If none came, the next number equals linhas()
    // and vaiPara() refuses it.
    if (linha() >= linhas() - 1)
        m_modelo->leAbaixo();
    return vaiPara(linha() + 1);
}

int TabelaDados::leAcima()
{
    return m_modelo && navegando() ? m_modelo->leAcima() : 0;
}

// Looks among the loaded rows first and reads around the key only when it is not there. The second
// look is needed because a read can succeed without finding that key. The model must exist, which
// callers ensure by testing the column or the state.
bool TabelaDados::vaiParaChave(const QVariant &chave)
{
    if (!chave.isValid() || chave.isNull())
        return false;
    int l = m_modelo->linhaDaChave(chave);
    if (l < 0) {
        if (!m_modelo->leEm(chave))
            return false;
        l = m_modelo->linhaDaChave(chave);
    }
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
    // The key goes straight to its row; another column must first be turned into a key by the
    // database, as the row may not be loaded.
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

// Gives what the row holds. Text typed and not yet applied is not seen here, and the result is an
// invalid value when there is no row or no such column.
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
    m_modelo->setData(m_modelo->index(l, c), v, Qt::EditRole);
    // A new row is written with its marked columns, so a value set by code must be marked or it
    // would not reach the database. An edit needs no mark, since it is saved against m_original.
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
    // Remembered before the row is added, so that cancela() can return to it; -1 when the table
    // was empty.
    const int antes = linha();
    const QSqlRecord rec = m_modelo->record();
    QVector<QVariant> valores(rec.count());
    for (int i = 0; i < rec.count(); ++i)
        valores[i] = rec.value(i); // typed nulls
    const int c = coluna(m_chave);
    valores[c] = chave;
    // Just the key starts marked. A column with neither a control nor a setValor() stays unmarked,
    // and the database gives it its default.
    m_alteradas = QVector<bool>(rec.count(), false);
    m_alteradas[c] = true;
    m_original.clear();
    const int r = m_modelo->acrescentaLinha(valores);
    m_linhaAntesDeInserir = antes;
    // The state changes before the new row is shown, so those told of the row change already find
    // an insertion under way.
    setEstado(Estado::Inserindo);
    m_mapa->setCurrentIndex(r);
    return true;
}

bool TabelaDados::edita()
{
    // Already editing counts as success, and the copy in m_original is not taken again: a second
    // one would hold changed values and could not undo them.
    if (m_estado == Estado::Editando || m_estado == Estado::Inserindo)
        return true;
    if (!navegando() || vazia())
        return false;
    m_original = m_modelo->valores(linha());
    setEstado(Estado::Editando);
    return true;
}

// Restores the row in the model, not the controls. It depends on the state to know what to undo,
// so it must run before the state goes back to Navegando, and a mostraLinha() must follow.
void TabelaDados::desfazLinha()
{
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
    // Read before the row is undone, as removing an inserted row changes what the mapper points
    // to.
    const int l = m_mapa->currentIndex();
    desfazLinha();
    setEstado(Estado::Navegando);
    // Backing out of a new row goes back to the row shown before it.
    const int destino = inserindo ? m_linhaAntesDeInserir : l;
    // Row 2 shown before an insertion is shown again after it is cancelled. If the table was
    // empty, row 0 does not exist either and mostraLinha() clears the controls.
    mostraLinha(destino < 0 ? 0 : std::min(destino, linhas() - 1));
}

bool TabelaDados::alterado() const
{
    // A new row counts as changed even with nothing typed, since it is not stored yet.
    if (m_estado == Estado::Inserindo)
        return true;
    if (m_estado != Estado::Editando || linha() < 0)
        return false;
    const QSqlRecord rec = m_modelo->record();
    for (const auto &[v, c] : vinculosNaTabela()) {
        bool ok = false;
        const QVariant noControle = valorDoControle(v->controle, rec.field(c), &ok, nullptr);
        if (!ok)
            return true; // typed text that does not fit is a change too
        const QVariant naLinha = m_modelo->data(m_modelo->index(linha(), c), Qt::EditRole);
        // Compared as shown: an empty text and no value are the same.
        const Tipo tipo = tipoDe(rec.field(c));
        if (textoDe(noControle, tipo, v->controle) != textoDe(naLinha, tipo, v->controle))
            return true;
    }
    // The controls show no difference, but a column without a control may have been set through
    // setValor().
    return !m_original.isEmpty() && m_modelo->valores(linha()) != m_original;
}

// Tests every control before any of them is written, so an invalid field leaves the row as it was.
// The first failure ends the test and returns its message and its control, which the caller can
// focus.
bool TabelaDados::aplicaControles(QString *mensagem, QWidget **controleInvalido)
{
    if (!m_modelo || linha() < 0)
        return true;
    const QSqlRecord rec = m_modelo->record();
    for (const auto &[v, c] : vinculosNaTabela()) {
        bool ok = false;
        QString msg;
        valorDoControle(v->controle, rec.field(c), &ok, &msg);
        // A number typed (not the one stored, shown as it was read) by the
        // field's rule.
        if (auto *e = qobject_cast<QLineEdit *>(v->controle); ok && e && CampoNumerico::gerenciado(e)) {
            // A stored number that breaks the field's rule does not block the save while its text
            // is unchanged: the rule refuses what was typed, not what an old row already holds.
            const QString guardado =
                textoDe(m_modelo->data(m_modelo->index(linha(), c), Qt::EditRole), tipoDe(rec.field(c)), e);
            const Numero::Leitura l = CampoNumerico::le(e);
            if (!l.ok() && e->text().trimmed() != guardado.trimmed()) {
                ok = false;
                msg = l.recusa;
            }
        }
        if (!ok) {
            if (mensagem)
                *mensagem = msg;
            if (controleInvalido)
                *controleInvalido = v->controle;
            return false;
        }
    }
    if (m_estado == Estado::Inserindo) {
        // Every bound column is written with a new row (an empty one as
        // empty); the others keep the table's defaults.
        for (const auto &[v, c] : vinculosNaTabela())
            if (c < m_alteradas.size())
                m_alteradas[c] = true;
    }
    // Passes each mapped control through DelegateCampos::setModelData(), which repeats the
    // conversion just tested.
    m_mapa->submit();
    return true;
}

// One row, one statement (core/ModeloTabela.h): an edit is written only
// where the stored row still has the record version it read.
TabelaDados::Resultado TabelaDados::gravaNoBanco(bool inserindo, QString *mensagem)
{
    // An insertion sends the marked columns; an edit sends the row together with the copy taken
    // when it began, which is how a change by another user is noticed.
    const int l = linha();
    const ModeloTabela::Escrita e = inserindo ? m_modelo->insereNoBanco(l, m_alteradas, mensagem)
                                              : m_modelo->atualizaNoBanco(l, m_original, mensagem);
    switch (e) {
    case ModeloTabela::Escrita::Gravada: return Resultado::Gravado;
    case ModeloTabela::Escrita::ChaveDuplicada: return Resultado::ChaveDuplicada;
    case ModeloTabela::Escrita::AlteradoPorOutro: return Resultado::AlteradoPorOutro;
    case ModeloTabela::Escrita::ExcluidoPorOutro: return Resultado::ExcluidoPorOutro;
    case ModeloTabela::Escrita::EmUso: return Resultado::EmUso;
    case ModeloTabela::Escrita::Erro: break;
    }
    return Resultado::Erro;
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
    // Saving without pressing edit first is allowed: the edit is started here so that m_original
    // exists. The flag remembers it, because a failure must then end that edit as well.
    const bool eraNavegacao = navegando();
    if (eraNavegacao)
        edita();
    const bool inserindo = m_estado == Estado::Inserindo;
    // Undoes just an edit that grava() itself opened. One opened by the user stays open with its
    // typed values, to be corrected and saved again.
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
    // Read after the controls were applied, so it is the key as typed in the form.
    const QVariant chave = valor(m_chave);
    QString falha;
    const Resultado r = gravaNoBanco(inserindo, &falha);
    switch (r) {
    case Resultado::Gravado: break;
    case Resultado::ChaveDuplicada:
        // The refusal may come from another unique column. A new code is given only when this key
        // is really taken; otherwise the database's message is shown as an error.
        if (m_modelo->chaveExiste(chave)) {
            const QVariant nova = ProximoCodigoMax(m_tabela, m_chave);
            if (nova.isValid()) {
                // The row stays in insertion under the new key and nothing is written yet: the
                // user sees the new code and saves again.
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
        // If the row cannot be read again, it goes on to the code below and is treated as deleted,
        // even though it was first reported as changed.
        if (r == Resultado::AlteradoPorOutro && m_modelo->releLinha(l, chave)) {
            mostraLinha(l);
            if (mensagem)
                *mensagem = Mensagens::AlteradoPorOutro;
            return Resultado::AlteradoPorOutro;
        }
        m_modelo->removeLinha(l);
        // The loaded rows may run out while the table still has others, so the beginning is read
        // before a row is shown.
        if (m_modelo->rowCount() == 0)
            m_modelo->leInicio();
        mostraLinha(std::min(l, linhas() - 1));
        if (mensagem)
            *mensagem = Mensagens::ExcluidoPorOutro;
        return Resultado::ExcluidoPorOutro;
    }
    case Resultado::EmUso:
        // Nothing written; the typed values stay, to save again.
        if (mensagem)
            *mensagem = Mensagens::EmUso;
        volta();
        return Resultado::EmUso;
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
        // The rows around the new key are read, because a row added at the end of the loaded ones
        // is not in its place by key. If it cannot be found, the first loaded row is shown.
        if (!(m_modelo->leEm(chave) && vaiParaChave(chave)))
            mostraLinha(0);
    } else {
        // An edited row keeps its place; reading it again brings the values the database itself
        // changed, and mostraLinha() puts them in the controls.
        m_modelo->releLinha(l, chave);
        mostraLinha(l);
    }
    return Resultado::Gravado;
}

// Returns false without filling `erro` when there is no row or one is being edited;
// ExcluiRegistro() tests both before calling.
bool TabelaDados::exclui(QString *erro)
{
    if (!navegando() || vazia())
        return false;
    const int l = linha();
    if (!m_modelo->excluiDoBanco(valor(m_chave), erro)) {
        // The row was not deleted, so it is shown again as the model holds it.
        mostraLinha(l);
        return false;
    }
    m_modelo->removeLinha(l);
    // The row deleted was the last one loaded but not the last of the table; the next ones are
    // read so that the record after it takes its place.
    if (l >= linhas() && m_modelo->temAbaixo())
        m_modelo->leAbaixo();
    if (linhas() == 0 && (m_modelo->temAcima() || m_modelo->temAbaixo()))
        m_modelo->leInicio();
    // The following record now has the same number. After the table's last record the previous one
    // is shown, and with no rows left the number is -1, which clears the controls.
    mostraLinha(std::min(l, linhas() - 1));
    return true;
}

// ---- typed settings of the controls ------------------------------------------

namespace Controles {

void setBloqueavel(QWidget *controle, bool bloqueavel)
{
    mudaOpcoes(controle, [&](OpcoesControle &o) { o.bloqueavel = bloqueavel; });
}

void setDeDados(QWidget *controle)
{
    mudaOpcoes(controle, [&](OpcoesControle &o) { o.deDados = true; });
}

QTableView *gradeDeDados(const QString &nome, QWidget *parent)
{
    auto *g = new QTableView(parent);
    g->setObjectName(nome);
    // Marked as data so that alternaCampos() locks the grid during an edit; without it, a grid
    // over another kind of model would stay clickable.
    setDeDados(g);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells are not edited in place; values change through the bound controls.
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

void setDecimais(QWidget *controle, int casas)
{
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
    mudaOpcoes(controle, [&](OpcoesControle &o) {
        o.marcado = marcado;
        o.desmarcado = desmarcado;
    });
}

// Marks the combo and notes where its rows come from; it does not fill it. Whoever fills it must
// put the key in each item's Qt::UserRole, where the conversions look for it.
void setConsulta(QWidget *controle, const Consulta &consulta)
{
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

namespace {

// A control that belongs to another one (the line edit inside a date box or
// an editable combo, an item view's editor) follows its owner.
bool parteDeOutro(const QWidget *w, const QWidget *form)
{
    // The line edit inside a date box is found by findChildren() like any other. Disabling it by
    // itself would leave it off after its owner is enabled again, so just the owner is switched.
    // The search stops at the form.
    for (const QWidget *p = w->parentWidget(); p && p != form; p = p->parentWidget())
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p)
            || qobject_cast<const QAbstractItemView *>(p) || qobject_cast<const QTextEdit *>(p)
            || qobject_cast<const QPlainTextEdit *>(p))
            return true;
    return false;
}

bool ehEdit(const QWidget *w)
{
    // Date and number boxes come in through QAbstractSpinBox.
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w)
           || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w);
}

bool ehComboDeDados(const QWidget *w)
{
    auto *c = qobject_cast<const QComboBox *>(w);
    // A combo not tied to data, such as a filter of the screen, is not locked.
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
        // Fields and grids are switched in opposite ways: while a row is edited its fields are
        // open and the grid is closed, so that a click there cannot ask for another row.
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
    // The hints are set on each call, before the button is looked at, so a call with no button
    // pressed sets the hints and does nothing else.
    if (primeiro)
        primeiro->setToolTip(QStringLiteral("Primeiro"));
    if (anterior)
        anterior->setToolTip(QStringLiteral("Anterior"));
    if (proximo)
        proximo->setToolTip(QStringLiteral("Próximo"));
    if (ultimo)
        ultimo->setToolTip(QStringLiteral("Ultimo"));
    const QString nome = clicado ? clicado->objectName() : QString();
    static const QStringList nomes{QStringLiteral("BtnPrimeiro"), QStringLiteral("BtnAnterior"),
                                   QStringLiteral("BtnProximo"), QStringLiteral("BtnUltimo")};
    // The button is recognised by its object name, not by its pointer; a renamed button would do
    // nothing.
    if (!nomes.contains(nome))
        return;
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
        // Set without looking at the table, so forward stays enabled even with a single row; the
        // next press then finds the end and disables it.
        estados(false, false, true, true);
    } else if (nome == nomes[1]) {
        tabela.anterior();
        // Asked after the move: going from the second record to the first turns off both backward
        // buttons at once.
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

bool TemRegistroParaGravar(const TabelaDados &tabela, QWidget *tela)
{
    // A closed table is refused without a word; an open one without rows gets the message.
    if (!tabela.aberta())
        return false;
    if (tabela.navegando() && tabela.vazia()) {
        Dialogs::show(Mensagens::TabelaSemRegistro, QString(), tela);
        return false;
    }
    return true;
}

// Turns each result of grava() into its message and returns true only when the row was written.
// Where the code passed to another number or another user changed the row, the warning tells the
// user to look again before saving.
bool GravaRegistro(TabelaDados &tabela)
{
    QString mensagem;
    QWidget *controle = nullptr;
    switch (tabela.grava(&mensagem, &controle)) {
    case TabelaDados::Resultado::Gravado:
        Dialogs::show(QStringLiteral("Registro Atualizado com Sucesso!"));
        return true;
    case TabelaDados::Resultado::SemRegistro: Dialogs::show(Mensagens::TabelaSemRegistro); return false;
    case TabelaDados::Resultado::CampoInvalido:
        Dialogs::show(mensagem);
        // Focus goes to the field after the message is closed, so the user can correct it straight
        // away.
        if (controle)
            controle->setFocus();
        return false;
    case TabelaDados::Resultado::ChaveDuplicada:
    case TabelaDados::Resultado::AlteradoPorOutro:
    case TabelaDados::Resultado::ExcluidoPorOutro:
    case TabelaDados::Resultado::EmUso: Dialogs::warning(mensagem); return false;
    case TabelaDados::Resultado::Erro: Dialogs::error(mensagem); return false;
    }
    return false;
}

bool ExcluiRegistro(TabelaDados &tabela)
{
    if (!tabela.aberta() || tabela.vazia())
        return false;
    // Tested before the question, so the user is not asked to confirm a deletion that would then
    // be refused.
    if (tabela.emEdicao()) {
        Dialogs::show(Mensagens::GraveAntes);
        return false;
    }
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

// Lets the user choose a row and moves the table to it, returning the key as text. An empty result
// means an open edit, no choice, or a chosen row the table could not reach.
QString PesquisaRegistro(const QString &campoChave, const QString &campoNome, TabelaDados &tabela)
{
    if (tabela.emEdicao()) {
        Dialogs::show(Mensagens::GraveAntes);
        return QString();
    }
    const QVariant chave = EscolhePorCodigoNome(tabela.tabela(), campoChave, campoNome);
    if (chave.isNull() || !tabela.localiza(campoChave, chave))
        return QString();
    return chave.toString();
}
