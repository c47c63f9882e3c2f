#include "ui/TabelaDados.h"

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
#include <QSqlTableModel>
#include <QStyledItemDelegate>
#include <QTextEdit>

namespace {

bool nomeValido(const QString &nome)
{
    static const QRegularExpression re(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
    return re.match(nome).hasMatch();
}

// ---- values between the controls and the columns ------------------------

enum class Tipo { Texto, Inteiro, Decimal, Data, DataHora, Bytes, Outro };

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
    if (v.isNull() || !v.isValid())
        return QString();
    const QLocale loc;
    switch (tipo) {
    case Tipo::Decimal: {
        const QVariant dec = controle ? controle->property("Decimais") : QVariant();
        if (dec.isValid())
            return loc.toString(v.toDouble(), 'f', dec.toInt());
        return loc.toString(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    case Tipo::Inteiro: return QString::number(v.toLongLong());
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
    if (e->property("SoDigitos").toBool())
        return t.remove(QRegularExpression(QStringLiteral("[^0-9]")));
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
    return QVariant(f.metaType());
}

// Converts typed text to the column's type; `ok` false (with the message)
// when it does not fit.
QVariant converteTexto(const QString &bruto, const QSqlField &f, bool *ok, QString *mensagem)
{
    *ok = true;
    const QString texto = bruto.trimmed();
    const Tipo tipo = tipoDe(f);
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
        QTime t = QTime::fromString(texto.mid(11), QStringLiteral("hh:mm:ss"));
        return QVariant(QDateTime(d, t.isValid() ? t : QTime(0, 0)));
    }
    case Tipo::Bytes: return texto.isEmpty() ? nulo(f) : QVariant(bruto.toUtf8());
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
        const QVariant sim = w->property("ValorMarcado");
        const QVariant nao = w->property("ValorDesmarcado");
        return converteTexto(c->isChecked() ? (sim.isValid() ? sim.toString() : QStringLiteral("S"))
                                            : (nao.isValid() ? nao.toString() : QStringLiteral("N")),
                             f, ok, mensagem);
    }
    if (auto *c = qobject_cast<QComboBox *>(w)) {
        if (c->property("Consulta").toBool()) {
            QVariant d = c->currentIndex() >= 0 ? c->currentData() : QVariant();
            if (c->currentIndex() < 0)
                d = c->property("ValorForaDaLista"); // kept as the row holds it
            return d.isValid() && !d.isNull() ? converteTexto(d.toString(), f, ok, mensagem) : nulo(f);
        }
        if (c->currentIndex() < 0 && !c->isEditable() && c->property("ValorForaDaLista").isValid())
            return converteTexto(c->property("ValorForaDaLista").toString(), f, ok, mensagem);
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

void mostraNoControle(QWidget *w, const QVariant &v, const QSqlField &f)
{
    const Tipo tipo = tipoDe(f);
    if (auto *e = qobject_cast<QLineEdit *>(w)) {
        e->setText(textoDe(v, tipo, w));
        e->setCursorPosition(0);
    } else if (auto *p = qobject_cast<QPlainTextEdit *>(w)) {
        p->setPlainText(textoDe(v, tipo, w));
    } else if (auto *t = qobject_cast<QTextEdit *>(w)) {
        t->setPlainText(textoDe(v, tipo, w));
    } else if (auto *c = qobject_cast<QCheckBox *>(w)) {
        const QVariant sim = w->property("ValorMarcado");
        c->setChecked(textoDe(v, tipo, w) == (sim.isValid() ? sim.toString() : QStringLiteral("S")));
    } else if (auto *c = qobject_cast<QComboBox *>(w)) {
        if (c->property("Consulta").toBool()) {
            int i = -1;
            if (!v.isNull()) {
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
            c->setProperty("ValorForaDaLista", fora ? v : QVariant());
            c->setPlaceholderText(fora ? v.toString() : QString());
        } else {
            const QString texto = textoDe(v, tipo, w);
            const int i = c->findText(texto);
            c->setCurrentIndex(i);
            if (c->isEditable())
                c->setEditText(texto);
            // A text the list lacks is shown and kept as well.
            const bool fora = i < 0 && !c->isEditable() && !texto.isEmpty();
            c->setProperty("ValorForaDaLista", fora ? QVariant(texto) : QVariant());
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
    explicit DelegateCampos(QSqlTableModel *modelo, QObject *parent) : QStyledItemDelegate(parent), m_modelo(modelo) {}

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        mostraNoControle(editor, index.data(Qt::EditRole), m_modelo->record().field(index.column()));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        bool ok = false;
        const QVariant v = valorDoControle(editor, m_modelo->record().field(index.column()), &ok, nullptr);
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
    QSqlTableModel *m_modelo;
};

// The table model with an ORDER BY over several program-given columns.
class ModeloTabela : public QSqlTableModel {
public:
    ModeloTabela(QObject *parent, const QSqlDatabase &db) : QSqlTableModel(parent, db) {}
    QStringList ordem;

protected:
    QString orderByClause() const override
    {
        QStringList partes;
        for (const QString &c : ordem)
            if (nomeValido(c))
                partes << c;
        if (partes.isEmpty())
            return QSqlTableModel::orderByClause();
        return QStringLiteral("ORDER BY ") + partes.join(QStringLiteral(", "));
    }
};

QString textoErro(const QSqlError &e)
{
    const QString db = e.databaseText().trimmed();
    return db.isEmpty() ? e.text() : db;
}

} // namespace

// ---- TabelaDados -----------------------------------------------------------

TabelaDados::TabelaDados(const QString &tabela, const QString &chave, QObject *parent)
    : QObject(parent), m_tabela(tabela), m_chave(chave), m_ordem{chave}
{
}

void TabelaDados::vincula(const QString &nomeColuna, QWidget *controle, const QString &rotulo)
{
    controle->setProperty("DataAware", true);
    m_vinculos.push_back({nomeColuna, controle, rotulo});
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
    return m_modelo ? m_modelo->record().indexOf(nome) : -1;
}

bool TabelaDados::preparaModelo(QString *erro)
{
    if (m_modelo)
        return true;
    if (!nomeValido(m_tabela) || !nomeValido(m_chave)) {
        if (erro)
            *erro = QStringLiteral("Tabela ou chave inválida: %1.%2").arg(m_tabela, m_chave);
        return false;
    }
    auto *modelo = new ModeloTabela(this, DM->IBDatabase1());
    modelo->ordem = m_ordem;
    modelo->setEditStrategy(QSqlTableModel::OnManualSubmit);
    modelo->setTable(m_tabela);
    if (modelo->record().isEmpty() || modelo->record().indexOf(m_chave) < 0) {
        if (erro)
            *erro = QStringLiteral("Tabela %1 não encontrada no banco de dados.").arg(m_tabela);
        delete modelo;
        return false;
    }
    if (!m_filtro.isEmpty())
        modelo->setFilter(m_filtro);
    m_modelo = modelo;
    m_mapa = new QDataWidgetMapper(this);
    m_mapa->setModel(m_modelo);
    m_mapa->setSubmitPolicy(QDataWidgetMapper::ManualSubmit);
    m_mapa->setItemDelegate(new DelegateCampos(m_modelo, m_mapa));
    for (const Vinculo &v : m_vinculos) {
        const int c = coluna(v.coluna);
        if (c >= 0)
            m_mapa->addMapping(v.controle, c);
    }
    connect(m_mapa, &QDataWidgetMapper::currentIndexChanged, this, &TabelaDados::linhaMudou);
    return true;
}

bool TabelaDados::buscaTudo()
{
    while (m_modelo->canFetchMore())
        m_modelo->fetchMore();
    return true;
}

void TabelaDados::setEstado(Estado e)
{
    if (m_estado == e)
        return;
    m_estado = e;
    emit estadoMudou();
}

void TabelaDados::mostraLinha(int linha)
{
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
    if (emEdicao())
        return false;
    if (!preparaModelo(erro))
        return false;
    const QVariant chaveAtual = aberta() && !vazia() ? valor(m_chave) : QVariant();
    if (!m_modelo->select()) {
        if (erro)
            *erro = textoErro(m_modelo->lastError());
        return false;
    }
    buscaTudo();
    setEstado(Estado::Navegando);
    if (!(chaveAtual.isValid() && localiza(m_chave, chaveAtual)))
        mostraLinha(0);
    return true;
}

int TabelaDados::linhas() const
{
    return m_modelo ? m_modelo->rowCount() : 0;
}

int TabelaDados::linha() const
{
    if (!m_mapa || vazia())
        return -1;
    return m_mapa->currentIndex();
}

bool TabelaDados::noInicio() const
{
    return vazia() || linha() <= 0;
}

bool TabelaDados::noFim() const
{
    return vazia() || linha() >= linhas() - 1;
}

bool TabelaDados::vaiPara(int l)
{
    if (!navegando() || l < 0 || l >= linhas())
        return false;
    mostraLinha(l);
    return true;
}

bool TabelaDados::primeiro() { return vaiPara(0); }
bool TabelaDados::ultimo() { return vaiPara(linhas() - 1); }
bool TabelaDados::anterior() { return !noInicio() && vaiPara(linha() - 1); }
bool TabelaDados::proximo() { return !noFim() && vaiPara(linha() + 1); }

bool TabelaDados::localiza(const QString &nome, const QVariant &procurado)
{
    const int c = coluna(nome);
    if (c < 0 || !navegando() || procurado.isNull())
        return false;
    const QString alvo = procurado.toString();
    for (int r = 0; r < m_modelo->rowCount(); ++r) {
        const QVariant v = m_modelo->data(m_modelo->index(r, c), Qt::EditRole);
        if (!v.isNull() && v.toString() == alvo) {
            mostraLinha(r);
            return true;
        }
    }
    return false;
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
    if (c >= 0 && l >= 0)
        m_modelo->setData(m_modelo->index(l, c), v, Qt::EditRole);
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
    const int r = m_modelo->rowCount();
    const int antes = linha();
    if (!m_modelo->insertRow(r))
        return false;
    m_linhaAntesDeInserir = antes;
    m_modelo->setData(m_modelo->index(r, coluna(m_chave)), chave, Qt::EditRole);
    setEstado(Estado::Inserindo);
    m_mapa->setCurrentIndex(r);
    return true;
}

bool TabelaDados::edita()
{
    if (m_estado == Estado::Editando || m_estado == Estado::Inserindo)
        return true;
    if (!navegando() || vazia())
        return false;
    setEstado(Estado::Editando);
    return true;
}

void TabelaDados::cancela()
{
    if (!emEdicao())
        return;
    const bool inserindo = m_estado == Estado::Inserindo;
    const int l = m_mapa->currentIndex();
    m_modelo->revertAll();
    setEstado(Estado::Navegando);
    // Backing out of a new row goes back to the row shown before it.
    const int destino = inserindo ? m_linhaAntesDeInserir : l;
    mostraLinha(destino < 0 ? 0 : std::min(destino, linhas() - 1));
}

bool TabelaDados::alterado() const
{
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
        if (textoDe(noControle, tipo, v.controle) != textoDe(naLinha, tipo, v.controle))
            return true;
    }
    return m_modelo->isDirty();
}

bool TabelaDados::aplicaControles(QString *mensagem, QWidget **controleInvalido)
{
    if (!m_modelo || linha() < 0)
        return true;
    const QSqlRecord rec = m_modelo->record();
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
    m_mapa->submit();
    return true;
}

bool TabelaDados::chaveExiste(const QVariant &chave) const
{
    QSqlQuery q(DM->IBDatabase1());
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(m_tabela, m_chave));
    q.addBindValue(chave);
    return q.exec() && q.next() && q.value(0).toInt() > 0;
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
    const bool eraNavegacao = navegando();
    if (eraNavegacao)
        setEstado(Estado::Editando);
    const bool inserindo = m_estado == Estado::Inserindo;
    auto volta = [&] {
        if (eraNavegacao) {
            m_modelo->revertAll();
            setEstado(Estado::Navegando);
            mostraLinha(linha());
        }
    };
    if (!aplicaControles(mensagem, controleInvalido)) {
        volta();
        return Resultado::CampoInvalido;
    }
    const QVariant chave = valor(m_chave);
    // One row, one statement: the driver runs it in a transaction of its
    // own, committed when it succeeds and rolled back when it fails. (The
    // model keeps its prepared statement from one save to the next, so it
    // must not be tied to a transaction that ends in between.)
    if (!m_modelo->submitAll()) {
        const QSqlError falha = m_modelo->lastError();
        if (inserindo && falha.nativeErrorCode() == QLatin1String("-803") && chaveExiste(chave)) {
            const QVariant nova = ProximoCodigoMax(m_tabela, m_chave);
            if (nova.isValid()) {
                setValor(m_chave, nova);
                if (mensagem)
                    *mensagem = QStringLiteral("O código %1 já foi gravado por outra estação.\n"
                                               "O registro passou para o código %2. Confira e grave novamente.")
                                    .arg(chave.toString(), nova.toString());
                return Resultado::ChaveDuplicada;
            }
        }
        if (mensagem)
            *mensagem = textoErro(falha);
        volta();
        return Resultado::Erro;
    }
    buscaTudo();
    setEstado(Estado::Navegando);
    if (!localiza(m_chave, chave))
        mostraLinha(0);
    return Resultado::Gravado;
}

bool TabelaDados::exclui(QString *erro)
{
    if (!navegando() || vazia())
        return false;
    const int l = linha();
    const bool ok = m_modelo->removeRow(l) && m_modelo->submitAll();
    if (!ok) {
        if (erro)
            *erro = textoErro(m_modelo->lastError());
        m_modelo->revertAll();
        mostraLinha(l);
        return false;
    }
    buscaTudo();
    mostraLinha(std::min(l, linhas() - 1));
    return true;
}

// ---- routines --------------------------------------------------------------

QVariant ProximoCodigoMax(const QString &tabela, const QString &chave, QString *erro)
{
    if (!nomeValido(tabela) || !nomeValido(chave)) {
        if (erro)
            *erro = QStringLiteral("Tabela ou chave inválida: %1.%2").arg(tabela, chave);
        return {};
    }
    try {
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
    for (const QWidget *p = w->parentWidget(); p && p != form; p = p->parentWidget())
        if (qobject_cast<const QComboBox *>(p) || qobject_cast<const QAbstractSpinBox *>(p)
            || qobject_cast<const QAbstractItemView *>(p) || qobject_cast<const QTextEdit *>(p)
            || qobject_cast<const QPlainTextEdit *>(p))
            return true;
    return false;
}

bool ehEdit(const QWidget *w)
{
    return qobject_cast<const QLineEdit *>(w) || qobject_cast<const QTextEdit *>(w)
           || qobject_cast<const QPlainTextEdit *>(w) || qobject_cast<const QAbstractSpinBox *>(w);
}

bool ehComboDeDados(const QWidget *w)
{
    auto *c = qobject_cast<const QComboBox *>(w);
    return c && (c->property("DataAware").toBool() || qobject_cast<const QSqlQueryModel *>(c->model()));
}

bool ehGradeDeDados(const QWidget *w)
{
    auto *v = qobject_cast<const QAbstractItemView *>(w);
    return v && (v->property("DataAware").toBool() || qobject_cast<const QSqlQueryModel *>(v->model()));
}

void alternaCampos(QWidget *form, bool edicao)
{
    if (!form)
        return;
    const auto filhos = form->findChildren<QWidget *>();
    for (QWidget *w : filhos) {
        if (w->property("Bloqueavel").isValid() && !w->property("Bloqueavel").toBool())
            continue;
        if (parteDeOutro(w, form))
            continue;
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
    const QString nome = clicado ? clicado->objectName() : QString();
    static const QStringList nomes{QStringLiteral("BtnPrimeiro"), QStringLiteral("BtnAnterior"),
                                   QStringLiteral("BtnProximo"), QStringLiteral("BtnUltimo")};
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
        estados(false, false, true, true);
    } else if (nome == nomes[1]) {
        tabela.anterior();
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
    switch (tabela.grava(&mensagem, &controle)) {
    case TabelaDados::Resultado::Gravado:
        Dialogs::show(QStringLiteral("Registro Atualizado com Sucesso!"));
        return true;
    case TabelaDados::Resultado::SemRegistro: Dialogs::show(Mensagens::TabelaSemRegistro); return false;
    case TabelaDados::Resultado::CampoInvalido:
        Dialogs::show(mensagem);
        if (controle)
            controle->setFocus();
        return false;
    case TabelaDados::Resultado::ChaveDuplicada: Dialogs::warning(mensagem); return false;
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
    return condicao ? verdadeiro : falso;
}

QString IIfVariant(bool condicao, const QVariant &verdadeiro, const QVariant &falso)
{
    return (condicao ? verdadeiro : falso).toString();
}
