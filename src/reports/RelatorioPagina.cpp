/*
 * Lays out banded reports and sheets of labels as pages of positioned items, in millimetres, and
 * gathers the printed values as rows for data exports. Dados hands out a Cursor that yields rows;
 * Paginador::avanca pulls them in batches and feeds its Estado, which prepares the bands once,
 * turns them into items with monta() at each placement and breaks the pages. Computed values read
 * the row, the page number and the running sums through a Contexto that points into that state.
 * The first avanca() opens the cursor and prepares the bands before a row is placed; gera() runs
 * the whole loop.
 */
#include "reports/RelatorioPagina.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Sessao.h"
#include "core/Transaction.h"
#include "reports/CodigoBarras.h"
#include "reports/MedidaTexto.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QSqlError>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Relatorio {

// ---------------------------------------------------------------- rows

QVariant Linha::valor(const QString &campo) const
{
    // A row made by default has no field map. The first page's headers, and the summary of a
    // report with no rows, are printed with such a row, so it answers with an empty value.
    if (!m_campos)
        return {};
    auto it = m_campos->constFind(campo);
    // mapaCampos() stores the names in upper case. A name already written that way is found at the
    // first try; any other is converted and looked up again.
    if (it == m_campos->constEnd())
        it = m_campos->constFind(campo.toUpper());
    return it == m_campos->constEnd() ? QVariant() : valor(it.value());
}

bool Linha::temCampo(const QString &campo) const
{
    return m_campos && (m_campos->contains(campo) || m_campos->contains(campo.toUpper()));
}

namespace {

std::shared_ptr<const Linha::Campos> mapaCampos(const QStringList &nomes)
{
    auto campos = std::make_shared<Linha::Campos>();
    for (int i = 0; i < nomes.size(); ++i) {
        const QString upper = nomes.at(i).toUpper();
        // Of two columns with the same name the first keeps it: with ID, NOME, id the name ID
        // leads to column 0, and the third column's value stays in the row but has no name of its
        // own.
        if (!campos->contains(upper))
            campos->insert(upper, i);
    }
    return campos;
}

// Runs a query and hands over its records one by one. The query is made by m_prepara inside
// abre(), not when the cursor is built, so an error in preparing it comes out of abre() like an
// error in running it.
class CursorConsulta : public Cursor {
public:
    explicit CursorConsulta(std::function<std::shared_ptr<QSqlQuery>()> prepara) : m_prepara(std::move(prepara)) {}

    bool abre(QString *erro) override
    {
        m_q = m_prepara();
        QSqlQuery &q = *m_q;
        // The functions that make the query do not report a failed prepare(); they leave it in
        // lastError(), which has to be read here before exec() can replace it.
        if (q.lastError().isValid()) {
            *erro = q.lastError().text();
            return false;
        }
        if (!q.exec()) {
            *erro = q.lastError().text();
            return false;
        }
        const QSqlRecord rec = q.record();
        QStringList nomes;
        for (int i = 0; i < rec.count(); ++i)
            nomes << rec.fieldName(i);
        m_colunas = rec.count();
        // The name map is built once and shared by the rows, each of which then carries just its
        // values. Its indexes follow the column order in which proxima() reads them.
        m_campos = mapaCampos(nomes);
        return true;
    }

    bool proxima(Linha &linha, QString *erro) override
    {
        QSqlQuery &q = *m_q;
        // next() is false both at the end and on a failed fetch. avanca() tells the two apart by
        // the message: with `erro` empty it takes the rows as finished and prints the totals, so
        // the driver's text has to be passed on.
        if (!q.next()) {
            if (q.lastError().isValid())
                *erro = q.lastError().text();
            return false;
        }
        QVariantList valores;
        valores.reserve(m_colunas);
        for (int i = 0; i < m_colunas; ++i)
            valores.append(q.value(i));
        linha = Linha(m_campos, std::move(valores));
        return true;
    }

private:
    std::function<std::shared_ptr<QSqlQuery>()> m_prepara;
    std::shared_ptr<QSqlQuery> m_q;
    int m_colunas = 0;
    std::shared_ptr<const Linha::Campos> m_campos;
};

// Walks a list held in memory. The map and the list are shared and constant, so several cursors of
// one Dados can run side by side, each with its own position.
class CursorLista : public Cursor {
public:
    CursorLista(std::shared_ptr<const Linha::Campos> campos, std::shared_ptr<const QList<QVariantList>> linhas)
        : m_campos(std::move(campos)), m_linhas(std::move(linhas)) {}

    bool abre(QString *) override
    {
        m_pos = 0;
        return true;
    }
    bool proxima(Linha &linha, QString *) override
    {
        if (m_pos >= m_linhas->size())
            return false;
        linha = Linha(m_campos, m_linhas->at(m_pos++));
        return true;
    }
    int total() const override { return int(m_linhas->size()); }

private:
    std::shared_ptr<const Linha::Campos> m_campos;
    std::shared_ptr<const QList<QVariantList>> m_linhas;
    qsizetype m_pos = 0;
};

// Stands in for a Dados with no source: it opens without error and ends at once, so the report
// comes out with its headers and closing bands but no rows.
class CursorVazio : public Cursor {
public:
    bool abre(QString *) override { return true; }
    bool proxima(Linha &, QString *) override { return false; }
    int total() const override { return 0; }
};

} // namespace

// Nothing touches the database here. The outer function makes a cursor for each Dados::abre(), and
// the inner one makes and prepares the query when that cursor is opened. One Dados can so feed
// several runs, each with a query of its own.
Dados Dados::consulta(QSqlDatabase db, const QString &sql, const QVariantList &valores)
{
    return cursor([db, sql, valores]() -> std::unique_ptr<Cursor> {
        return std::make_unique<CursorConsulta>([db, sql, valores]() {
            auto q = std::make_shared<QSqlQuery>(db);
            // The rows are read once and in order, so the driver need not keep those already
            // passed. This has to be set before exec().
            q->setForwardOnly(true);
            // Values are bound only to a statement that was accepted; otherwise the query goes
            // back as it is, with the error for CursorConsulta::abre to find.
            if (q->prepare(sql)) {
                for (const QVariant &v : valores)
                    q->addBindValue(v);
            }
            return q;
        });
    });
}

Dados Dados::consulta(QSqlDatabase db, const QString &sql, const QVariantMap &valoresPorNome)
{
    return cursor([db, sql, valoresPorNome]() -> std::unique_ptr<Cursor> {
        return std::make_unique<CursorConsulta>([db, sql, valoresPorNome]() {
            auto q = std::make_shared<QSqlQuery>(db);
            q->setForwardOnly(true);
            if (q->prepare(sql)) {
                // Keys may come with or without the colon: COD and :COD both bind the placeholder
                // :COD.
                for (auto it = valoresPorNome.cbegin(); it != valoresPorNome.cend(); ++it)
                    q->bindValue(it.key().startsWith(QLatin1Char(':')) ? it.key() : QLatin1Char(':') + it.key(), it.value());
            }
            return q;
        });
    });
}

// Takes over a query that the caller has prepared and bound. The cursors of this Dados share that
// single query, so they must be used one after the other.
Dados Dados::consulta(QSqlQuery &&preparada)
{
    auto q = std::make_shared<QSqlQuery>(std::move(preparada));
    return cursor([q]() -> std::unique_ptr<Cursor> {
        return std::make_unique<CursorConsulta>([q]() {
            // Drops the result set of an earlier run; the bound values stay for the next exec().
            q->finish();
            q->setForwardOnly(true);
            return q;
        });
    });
}

Dados Dados::linhas(const QStringList &campos, const QList<QVariantList> &linhas)
{
    auto mapa = mapaCampos(campos);
    auto lista = std::make_shared<const QList<QVariantList>>(linhas);
    return cursor([mapa, lista]() -> std::unique_ptr<Cursor> { return std::make_unique<CursorLista>(mapa, lista); });
}

// Turns maps into a table. The first pass collects the field names in the order they are met, the
// second reads the maps in that order: {A: 1} and {A: 2, B: 3} give the fields A and B with the
// rows (1, empty) and (2, 3).
Dados Dados::mapas(const QList<QVariantMap> &linhas)
{
    QStringList campos;
    for (const QVariantMap &m : linhas) {
        for (auto it = m.cbegin(); it != m.cend(); ++it) {
            if (!campos.contains(it.key(), Qt::CaseInsensitive))
                campos << it.key();
        }
    }
    QList<QVariantList> valores;
    valores.reserve(linhas.size());
    for (const QVariantMap &m : linhas) {
        QVariantList linha;
        linha.reserve(campos.size());
        for (const QString &c : campos)
            linha << m.value(c);
        valores << linha;
    }
    return Dados::linhas(campos, valores);
}

Dados Dados::cursor(std::function<std::unique_ptr<Cursor>()> fabrica)
{
    Dados d;
    d.m_fabrica = std::move(fabrica);
    return d;
}

std::unique_ptr<Cursor> Dados::abre() const
{
    if (!m_fabrica)
        return std::make_unique<CursorVazio>();
    return m_fabrica();
}

// ---------------------------------------------------------------- context

namespace {
// Gives -1 when there is no list of names or none matches, which the callers turn into a sum of 0:
// a misspelt name prints 0 instead of stopping the report.
int indiceSoma(const std::vector<QString> *nomes, const QString &nome)
{
    if (!nomes)
        return -1;
    for (size_t i = 0; i < nomes->size(); ++i) {
        if (nomes->at(i).compare(nome, Qt::CaseInsensitive) == 0)
            return int(i);
    }
    return -1;
}
} // namespace

double Contexto::soma(const QString &nome) const
{
    const int i = indiceSoma(m_nomesSomas, nome);
    if (i < 0 || !m_somas)
        return 0;
    // Index 0 holds the report's totals and index i + 1 those of group i. Bands outside the groups
    // have level -1 and so read the report's totals up to now, while the footer of group 0 reads
    // index 1.
    return m_somas->at(size_t(m_nivel + 1)).at(size_t(i));
}

int Contexto::contagem() const
{
    return m_contagens ? m_contagens->at(size_t(m_nivel + 1)) : 0;
}

double Contexto::somaGeral(const QString &nome) const
{
    const int i = indiceSoma(m_nomesSomas, nome);
    if (i < 0 || !m_somas)
        return 0;
    return m_somas->front().at(size_t(i));
}

int Contexto::contagemGeral() const
{
    return m_contagens ? m_contagens->front() : 0;
}

// ---------------------------------------------------------------- fonts and formats

QFont fonte(double pontos, bool negrito, const QString &familia)
{
    QFont f(familia);
    f.setStyleHint(QFont::SansSerif);
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

QFont fonteFixa(double pontos, bool negrito)
{
    QFont f(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    f.setFixedPitch(true);
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
}

double larguraTexto(const QFont &f, const QString &texto)
{
    return medidaDaFonte(f).largura(texto);
}

// Wraps the text in a box 5% narrower than the real one, so 40 mm are measured as 38; this leaves
// some room for differences when the page is drawn. `k` turns millimetres into the measuring
// device's dots, about 47.24 for each. The result is at least one line high, even for an empty
// text.
double alturaTexto(const QFont &f, const QString &texto, double largura)
{
    const QFontMetricsF &fm = medidaDaFonte(f).metricas();
    const double k = 1200.0 / 25.4;
    const QRectF r = fm.boundingRect(QRectF(0, 0, std::max(0.1, largura * 0.95) * k, 1e7), Qt::TextWordWrap, texto);
    return std::max(r.height(), fm.height()) / k;
}

double alturaLinha(const QFont &f)
{
    return medidaDaFonte(f).metricas().height() * 25.4 / 1200.0;
}

namespace {

// Decides whether formata() treats a mask as numeric: one 0 or # outside quotes is enough. Digits
// within quotes are plain text and do not count.
bool mascaraNumerica(const QString &m)
{
    bool aspas = false;
    for (QChar c : m) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\''))
            aspas = !aspas;
        else if (!aspas && (c == QLatin1Char('0') || c == QLatin1Char('#')))
            return true;
    }
    return false;
}

QString semAspas(const QString &s)
{
    QString r = s;
    r.remove(QLatin1Char('"'));
    r.remove(QLatin1Char('\''));
    return r;
}

// The digits of |v| rounded half away from zero at `casas` decimals, taken
// from its 15 significant digits (what the value reads as in decimal).
void arredonda(double v, int casas, QString &inteira, QString &fracao)
{
    char buf[64];
    // Fifteen significant digits drop the binary tail. 1.005 is stored slightly below that value,
    // yet it is written here as 1.00500000000000e+00, so two decimals give 1.01 and not 1.00.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(v));
    // d.dddddddddddddde[+-]xx
    QString digitos;
    int i = 0;
    for (; buf[i] && buf[i] != 'e'; ++i) {
        if (buf[i] >= '0' && buf[i] <= '9')
            digitos += QLatin1Char(buf[i]);
    }
    const int expoente = buf[i] == 'e' ? std::atoi(buf + i + 1) : 0;
    int ponto = expoente + 1; // digits before the decimal point
    // The digits to keep are those before the point plus the decimals. 9.96 at one decimal has the
    // digits 996..., ponto 1 and manter 2: the 6 rounds up, both nines turn to 0, a 1 goes in
    // front, and ponto, now 2, splits 100 into 10 and 0.
    int manter = ponto + casas;
    // The first digit lies beyond the place that decides the rounding, so the result is zero:
    // 0.004 at one decimal has ponto -2 and manter -1. With manter at 0 the first digit still
    // decides, and 0.05 becomes 0.1.
    if (manter < 0) {
        inteira = QStringLiteral("0");
        fracao = QString(casas, QLatin1Char('0'));
        return;
    }
    if (manter < digitos.size()) {
        const bool sobe = digitos.at(manter) >= QLatin1Char('5');
        digitos.truncate(manter);
        if (sobe) {
            int k = manter - 1;
            while (k >= 0 && digitos.at(k) == QLatin1Char('9')) {
                digitos[k] = QLatin1Char('0');
                --k;
            }
            if (k >= 0) {
                digitos[k] = QChar(digitos.at(k).unicode() + 1);
            } else {
                digitos.prepend(QLatin1Char('1'));
                ++ponto;
                ++manter;
            }
        }
    }
    // Rounding down with manter at 0 leaves no digit at all, as with 0.04 at one decimal.
    if (digitos.isEmpty())
        digitos = QStringLiteral("0");
    // Fills up numbers longer than their fifteen digits: 1e20 needs 21 places before the point.
    while (digitos.size() < manter)
        digitos += QLatin1Char('0');
    if (ponto <= 0) {
        inteira = QStringLiteral("0");
        fracao = QString(-ponto, QLatin1Char('0')) + digitos;
    } else {
        inteira = digitos.left(ponto);
        fracao = digitos.mid(ponto);
    }
    fracao = fracao.left(casas);
    while (fracao.size() < casas)
        fracao += QLatin1Char('0');
    int zeros = 0;
    while (zeros < inteira.size() - 1 && inteira.at(zeros) == QLatin1Char('0'))
        ++zeros;
    inteira = inteira.mid(zeros);
}

} // namespace

// Splits a mask into prefix, number and suffix. "R$ #,##0.00" gives the prefix "R$ ", thousands
// separators, at least one integer digit and exactly two decimals. The number is the first
// unbroken run of 0, #, point and comma outside quotes, and what follows that run is the suffix. A
// mask without such a run comes back as literal text.
MascaraNumero leMascaraNumero(const QString &mascaraCompleta)
{
    MascaraNumero m;
    // Only the first section of a "positive;negative;zero" mask.
    QString mascara = mascaraCompleta;
    bool aspas = false;
    for (int i = 0; i < mascara.size(); ++i) {
        const QChar c = mascara.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\''))
            aspas = !aspas;
        else if (!aspas && c == QLatin1Char(';')) {
            mascara.truncate(i);
            break;
        }
    }
    const auto numerico = [](QChar c) {
        return c == QLatin1Char('0') || c == QLatin1Char('#') || c == QLatin1Char('.') || c == QLatin1Char(',');
    };
    int inicio = -1;
    int fim = -1;
    aspas = false;
    for (int i = 0; i < mascara.size(); ++i) {
        const QChar c = mascara.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            aspas = !aspas;
            // A quote ends the run as well: in 0"kg" the suffix starts at the quote, which
            // semAspas() then removes.
            if (inicio >= 0 && fim < 0)
                fim = i;
            continue;
        }
        if (aspas)
            continue;
        if (numerico(c)) {
            if (inicio < 0)
                inicio = i;
            m.temDigito = m.temDigito || c == QLatin1Char('0') || c == QLatin1Char('#');
        } else if (inicio >= 0 && fim < 0) {
            fim = i;
        }
    }
    if (inicio < 0) {
        m.literal = semAspas(mascara);
        return m;
    }
    if (fim < 0)
        fim = int(mascara.size());
    m.temNumero = true;
    m.prefixo = semAspas(mascara.left(inicio));
    m.sufixo = semAspas(mascara.mid(fim));
    const QString numero = mascara.mid(inicio, fim - inicio);
    const int ponto = int(numero.indexOf(QLatin1Char('.')));
    const QString parteInteira = ponto >= 0 ? numero.left(ponto) : numero;
    const QString parteDecimal = ponto >= 0 ? numero.mid(ponto + 1) : QString();
    m.milhares = parteInteira.contains(QLatin1Char(','));
    m.minInteiros = int(parteInteira.count(QLatin1Char('0')));
    for (QChar c : parteDecimal) {
        // A 0 makes all the places up to it compulsory, while a # only allows one more: .0# prints
        // one or two decimals, .#0 exactly two.
        if (c == QLatin1Char('0')) {
            ++m.maxDecimais;
            m.minDecimais = m.maxDecimais;
        } else if (c == QLatin1Char('#')) {
            ++m.maxDecimais;
        }
    }
    return m;
}

namespace {

QString formataNumero(double v, const QString &mascaraCompleta)
{
    // Infinity and NaN have no digits for arredonda() to work on, so they print as nothing.
    if (!std::isfinite(v))
        return {};
    const MascaraNumero m = leMascaraNumero(mascaraCompleta);
    if (!m.temNumero)
        return m.literal;
    const QString &prefixo = m.prefixo;
    const QString &sufixo = m.sufixo;
    const bool milhares = m.milhares;
    const int minInteiros = m.minInteiros;
    const int minDecimais = m.minDecimais;
    const int maxDecimais = m.maxDecimais;

    QString inteira, fracao;
    arredonda(v, maxDecimais, inteira, fracao);
    // arredonda() returned maxDecimais digits; those the mask does not demand go again while they
    // are zeros, so 2.5 under 0.0# prints one decimal and not two.
    while (fracao.size() > minDecimais && fracao.endsWith(QLatin1Char('0')))
        fracao.chop(1);
    // Judged on the rounded digits, and before the integer zero may be cleared below, so that
    // -0.004 under 0.00 prints as zero without a minus sign.
    bool zero = inteira == QLatin1String("0");
    for (QChar c : fracao)
        zero = zero && c == QLatin1Char('0');
    // Without a 0 before the point a lone integer zero is left out, so 0.5 under #.## begins with
    // the decimal sign. The loop after it does the reverse: 7 under 000 becomes 007.
    if (inteira == QLatin1String("0") && minInteiros == 0)
        inteira.clear();
    while (inteira.size() < minInteiros)
        inteira.prepend(QLatin1Char('0'));

    const QLocale loc;
    if (milhares && inteira.size() > 3) {
        const QString sep = loc.groupSeparator();
        QString agrupada;
        const int n = int(inteira.size());
        for (int i = 0; i < n; ++i) {
            // A separator goes before a digit when the count from it to the end is a multiple of
            // three: in 1234567 before the 2 (six digits) and the 5 (three). The separator and the
            // decimal sign come from the locale, whatever the mask shows.
            if (i > 0 && (n - i) % 3 == 0)
                agrupada += sep;
            agrupada += inteira.at(i);
        }
        inteira = agrupada;
    }
    QString texto = inteira;
    if (!fracao.isEmpty())
        texto += loc.decimalPoint() + fracao;
    const bool negativo = v < 0 && !zero;
    return (negativo ? QStringLiteral("-") : QString()) + prefixo + texto + sufixo;
}

// These masks write months as m and minutes as n, where Qt expects M and m: dd/mm/yyyy hh:nn
// becomes dd/MM/yyyy hh:mm. Minutes must therefore be written n, because an m turns into a month.
QString mascaraDeData(const QString &m)
{
    QString r;
    r.reserve(m.size());
    for (QChar c : m) {
        if (c == QLatin1Char('m'))
            r += QLatin1Char('M');
        else if (c == QLatin1Char('n'))
            r += QLatin1Char('m');
        else
            r += c;
    }
    return r;
}

} // namespace

// Turns a value into text according to its type. A null or missing value gives an empty text,
// which monta() leaves off the page unless a prefix goes before it. For numbers, a mask without a
// digit place is ignored and the plain form is used.
QString formata(const QVariant &valor, const QString &mascara)
{
    if (!valor.isValid() || valor.isNull())
        return {};
    switch (valor.metaType().id()) {
    case QMetaType::QDate:
        return valor.toDate().toString(mascara.isEmpty() ? QStringLiteral("dd/MM/yyyy") : mascaraDeData(mascara));
    case QMetaType::QDateTime:
        return valor.toDateTime().toString(mascara.isEmpty() ? QStringLiteral("dd/MM/yyyy hh:mm:ss")
                                                             : mascaraDeData(mascara));
    case QMetaType::QTime:
        return valor.toTime().toString(mascara.isEmpty() ? QStringLiteral("hh:mm:ss") : mascaraDeData(mascara));
    case QMetaType::QByteArray:
    case QMetaType::QImage:
        return {};
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = valor.toDouble();
        if (mascaraNumerica(mascara))
            return formataNumero(d, mascara);
        QLocale loc;
        // Without this option the locale would put thousands separators in a number that has no
        // mask asking for them.
        loc.setNumberOptions(QLocale::OmitGroupSeparator);
        return loc.toString(d, 'g', 15);
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        if (mascaraNumerica(mascara))
            return formataNumero(valor.toDouble(), mascara);
        return valor.toString();
    case QMetaType::QString:
        if (mascaraNumerica(mascara)) {
            bool ok = false;
            const double d = valor.toString().trimmed().toDouble(&ok);
            if (ok)
                return formataNumero(d, mascara);
        }
        return valor.toString();
    default:
        return valor.toString();
    }
}

// ---------------------------------------------------------------- elements

namespace {

// An element of kind `tipo` over `area`; the rest as a new element has it.
Elemento elementoDe(Elemento::Tipo tipo, const QRectF &area)
{
    Elemento e;
    e.tipo = tipo;
    e.area = area;
    return e;
}

// A computed value written after `prefixo` (the page number, the issue time).
Elemento calculadoComPrefixo(const QRectF &area, Valor valor, const QString &prefixo, Qt::Alignment alinhamento)
{
    Elemento e = Elemento::calculado(area, std::move(valor), QString(), alinhamento);
    // The prefix goes into `texto`, which monta() writes before the formatted value.
    e.texto = prefixo;
    return e;
}

} // namespace

Elemento Elemento::rotulo(const QRectF &area, const QString &texto, Qt::Alignment alinhamento)
{
    Elemento e;
    e.area = area;
    e.texto = texto;
    e.alinhamento = alinhamento;
    return e;
}

Elemento Elemento::campoLinha(const QRectF &area, const QString &campo, const QString &formato, Qt::Alignment alinhamento)
{
    Elemento e;
    e.area = area;
    e.campo = campo;
    e.formato = formato;
    e.alinhamento = alinhamento;
    return e;
}

Elemento Elemento::calculado(const QRectF &area, Valor valor, const QString &formato, Qt::Alignment alinhamento)
{
    Elemento e;
    e.area = area;
    e.valor = std::move(valor);
    e.formato = formato;
    e.alinhamento = alinhamento;
    return e;
}

Elemento Elemento::soma(const QRectF &area, const QString &nome, const QString &formato, Qt::Alignment alinhamento)
{
    // The sum is looked up when the band is printed, so the same element shows a group's sum in
    // that group's footer and the report's total in the summary.
    return calculado(area, [nome](const Contexto &c) { return QVariant(c.soma(nome)); }, formato, alinhamento);
}

Elemento Elemento::contagem(const QRectF &area, Qt::Alignment alinhamento)
{
    return calculado(area, [](const Contexto &c) { return QVariant(c.contagem()); }, QString(), alinhamento);
}

Elemento Elemento::pagina(const QRectF &area, const QString &prefixo, Qt::Alignment alinhamento)
{
    return calculadoComPrefixo(area, [](const Contexto &c) { return QVariant(c.pagina()); }, prefixo, alinhamento);
}

Elemento Elemento::emissao(const QRectF &area, const QString &prefixo, Qt::Alignment alinhamento)
{
    return calculadoComPrefixo(area, [](const Contexto &c) { return QVariant(c.emissao()); }, prefixo, alinhamento);
}

Elemento Elemento::traco(double y, double x1, double x2, double espessura)
{
    // The area is as high as the rule is thick. prepara() leaves the height of a Traco alone,
    // where other elements with no height get one text line's.
    Elemento e = elementoDe(Tipo::Traco, QRectF(x1, y, x2 - x1, espessura));
    e.espessura = espessura;
    return e;
}

Elemento Elemento::caixa(const QRectF &area, double espessura)
{
    Elemento e = elementoDe(Tipo::Caixa, area);
    e.espessura = espessura;
    return e;
}

Elemento Elemento::figura(const QRectF &area, const QImage &imagem)
{
    Elemento e = elementoDe(Tipo::Imagem, area);
    e.imagem = imagem;
    return e;
}

Elemento Elemento::figuraCampo(const QRectF &area, const QString &campo)
{
    Elemento e = elementoDe(Tipo::Imagem, area);
    e.campo = campo;
    return e;
}

Elemento Elemento::desenhoCampo(const QRectF &area, const QString &campo, Desenho desenho)
{
    Elemento e = elementoDe(Tipo::Desenho, area);
    e.campo = campo;
    e.desenho = std::move(desenho);
    return e;
}

Elemento Elemento::desenhoCalculado(const QRectF &area, Valor valor, Desenho desenho)
{
    Elemento e = elementoDe(Tipo::Desenho, area);
    e.valor = std::move(valor);
    e.desenho = std::move(desenho);
    return e;
}

Elemento Elemento::code39Calculado(const QRectF &area, Valor valor)
{
    Elemento e = desenhoCalculado(area, std::move(valor), [](QPainter &p, const QRectF &a, const QVariant &v) {
        DesenhaCode39(v.toString(), p, a);
    });
    // Marks this drawing as data: levaDados() then lets its value into the exports, and
    // temDesenhos() no longer counts it as a drawing.
    e.code39 = true;
    return e;
}

Elemento &Elemento::negrito(bool sim)
{
    // An element with its own font changes that font; otherwise the wish is kept until
    // fonteEfetiva() applies it to the band's font. Once an own font is set the kept wishes are
    // not read, so the font has to be set first. tamanho() works the same way.
    if (fonteTexto)
        fonteTexto->setBold(sim);
    else
        ajusteNegrito = sim ? 1 : 0;
    return *this;
}

Elemento &Elemento::tamanho(double pontos)
{
    if (fonteTexto)
        fonteTexto->setPointSizeF(pontos);
    else
        ajustePontos = pontos;
    return *this;
}

QFont Elemento::fonteEfetiva(const QFont &padrao) const
{
    if (fonteTexto)
        return *fonteTexto;
    QFont f = padrao;
    if (ajusteNegrito >= 0)
        f.setBold(ajusteNegrito == 1);
    if (ajustePontos > 0)
        f.setPointSizeF(ajustePontos);
    return f;
}

// ---------------------------------------------------------------- definitions

namespace {
QSizeF tamanhoPagina(const QPageSize &papel, QPageLayout::Orientation o)
{
    // QPageSize gives Letter as 215.9 by 279.4 mm; landscape swaps the two.
    QSizeF s = papel.size(QPageSize::Millimeter);
    if (o == QPageLayout::Landscape)
        s.transpose();
    return s;
}
} // namespace

double Definicao::larguraUtil() const
{
    return tamanhoPagina(papel, orientacao).width() - margens.left() - margens.right();
}

QRectF Definicao::coluna(int indice) const
{
    // Positions count from the left margin, and the height stays zero for the caller or prepara()
    // to fill. Widths of 20 and 30 with a gap of 2 put column 1 at x = 22. The answer follows the
    // current widths, so the layout asks for it after ajustaColunas() has changed them.
    double x = 0;
    for (int i = 0; i < int(colunas.size()); ++i) {
        if (i == indice)
            return QRectF(x, 0, colunas[size_t(i)].largura, 0);
        x += colunas[size_t(i)].largura + espacoColunas;
    }
    return {};
}

QRectF Definicao::coluna(const QString &titulo) const
{
    // Titles are compared exactly, and the first of two equal ones is taken.
    for (int i = 0; i < int(colunas.size()); ++i) {
        if (colunas[size_t(i)].titulo == titulo)
            return coluna(i);
    }
    return {};
}

int Etiquetas::linhasPorFolha() const
{
    if (linhas > 0)
        return linhas;
    const double h = tamanhoPagina(papel, orientacao).height() - margens.top() - margens.bottom();
    // n rows need n heights but only n - 1 gaps, hence the gap added to h. With h = 95, labels of
    // 20 and gaps of 5, 100.01 / 25 gives 4 rows, which fill the 95 mm exactly; the 0.01 keeps
    // such a fit from being lost to rounding.
    const int n = int(std::floor((h + espacoLinhas + 0.01) / (altura + espacoLinhas)));
    return std::max(1, n);
}

QRectF Etiquetas::posicao(int slot) const
{
    const int porFolha = std::max(1, etiquetasPorFolha());
    // Slots count from 1, left to right and then down, and start over on each sheet. With 3
    // columns and 30 labels a sheet, slot 5 gives i = 4, which is column 1 of row 1 counting from
    // 0, and slot 35 falls on the same place.
    const int i = (std::max(1, slot) - 1) % porFolha;
    const int col = i % std::max(1, colunas);
    const int lin = i / std::max(1, colunas);
    double w = largura;
    // Without a given width the columns share what the margins and gaps leave: 3 columns with gaps
    // of 4 on 200 mm get (200 - 8) / 3 = 64 each.
    if (w <= 0) {
        const double util = tamanhoPagina(papel, orientacao).width() - margens.left() - margens.right();
        w = (util - (colunas - 1) * espacoColunas) / std::max(1, colunas);
    }
    return QRectF(margens.left() + col * (w + espacoColunas), margens.top() + lin * (altura + espacoLinhas), w, altura);
}

// ---------------------------------------------------------------- document

QString DadosRelatorio::texto(const CampoDado &c) const
{
    if (c.modelo >= modelos.size())
        return {};
    // A CampoDado holds the raw value and the index of its model. The text is put together as
    // monta() does it for the page, prefix first, so that both read the same.
    const ModeloCampo &m = modelos[c.modelo];
    if (!m.temValor)
        return m.prefixo;
    return m.prefixo + formata(c.valor, m.formato);
}

QSizeF Documento::tamanho() const
{
    return tamanhoPagina(papel, orientacao);
}

std::vector<TextoColocado> Documento::textos() const
{
    std::vector<TextoColocado> r;
    for (int p = 0; p < numeroPaginas(); ++p) {
        auto t = textos(p + 1);
        r.insert(r.end(), t.begin(), t.end());
    }
    return r;
}

std::vector<TextoColocado> Documento::textos(int pagina) const
{
    std::vector<TextoColocado> r;
    // Pages count from 1 here and from 0 in `paginas`; a number outside the document gives an
    // empty list.
    if (pagina < 1 || pagina > numeroPaginas())
        return r;
    for (const Item &it : paginas[size_t(pagina - 1)].itens) {
        if (it.tipo == Elemento::Tipo::Texto)
            r.push_back({pagina, bandas.value(it.banda), it.texto, it.area, fontes[it.fonte], it.quebraLinhas,
                            QColor::fromRgba(it.cor)});
    }
    return r;
}

QStringList Documento::textosDaBanda(const QString &banda) const
{
    const int b = int(bandas.indexOf(banda));
    QStringList r;
    if (b < 0)
        return r;
    for (const Pagina &p : paginas) {
        for (const Item &it : p.itens) {
            if (it.banda == b && it.tipo == Elemento::Tipo::Texto)
                r << it.texto;
        }
    }
    return r;
}

QString Documento::dump() const
{
    QString r;
    for (const TextoColocado &t : textos()) {
        // The text is filled in last: a %1 inside it would be taken for a place to fill by any
        // arg() that came after.
        r += QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                 .arg(t.pagina)
                 .arg(t.banda)
                 .arg(t.area.x(), 0, 'f', 1)
                 .arg(t.area.y(), 0, 'f', 1)
                 .arg(t.texto);
    }
    return r;
}

quint16 Documento::indiceFonte(const QFont &f)
{
    // Every text of a report asks for its font: a look-up, not a search.
    if (m_indiceFontes.size() != qsizetype(fontes.size())) {
        // Sizes that differ mean that fonts were added without passing here, so the map is built
        // again. This relies on `fontes` holding no font twice: with a duplicate the sizes would
        // stay apart and each call would rebuild the map.
        m_indiceFontes.clear();
        for (size_t i = 0; i < fontes.size(); ++i)
            m_indiceFontes.insert(fontes[i], quint16(i));
    }
    const auto it = m_indiceFontes.constFind(f);
    if (it != m_indiceFontes.cend())
        return *it;
    fontes.push_back(f);
    const quint16 i = quint16(fontes.size() - 1);
    m_indiceFontes.insert(f, i);
    return i;
}

quint16 Documento::indiceBanda(const QString &nome)
{
    // Bands of the same name share an index, so textosDaBanda() returns their texts together.
    const int i = int(bandas.indexOf(nome));
    if (i >= 0)
        return quint16(i);
    bandas << nome;
    return quint16(bandas.size() - 1);
}

// ---------------------------------------------------------------- paginator

namespace {

// An element with the parts that do not change from row to row worked out once. It points at the
// Elemento instead of copying it, so the band's list of elements must not grow or move after
// prepara().
struct ElementoPronto {
    const Elemento *e = nullptr;
    QRectF area; // height resolved
    quint16 fonte = 0;
    qint32 modelo = -1; // its ModeloCampo, for texts and Code 39 bar codes
};

// Texts and the reports' own bar codes carry data; pictures, rules and the
// caller's drawings (charts) do not.
bool levaDados(const Elemento &e)
{
    return e.tipo == Elemento::Tipo::Texto || (e.tipo == Elemento::Tipo::Desenho && e.code39);
}

bool bandaLevaDados(const Banda &b)
{
    return std::any_of(b.elementos.begin(), b.elementos.end(), [](const Elemento &e) { return levaDados(e); });
}

// A band ready to be placed. One made by default stands for a band the report does not have, which
// existe() tells. `banda` points into the definition or at one of Estado's own bands, and these
// have to outlive it.
struct BandaPronta {
    const Banda *banda = nullptr;
    quint16 nome = 0;
    double altura = 0;
    std::vector<ElementoPronto> elementos;
    bool existe() const { return banda != nullptr; }
};

} // namespace

// The state of one run, for a listing or for labels. Prepared bands are recognised by their
// address in tipoDados() and coloca(), so the members themselves must be passed around, not
// copies. In a listing somas and contagens hold the report's totals at index 0 and those of group
// i at i + 1.
struct Paginador::Estado {
    bool modoEtiquetas = false;
    Definicao def;
    Etiquetas et;
    std::shared_ptr<Documento> doc = std::make_shared<Documento>();
    std::unique_ptr<Cursor> cursor;
    bool iniciado = false;
    bool terminado = false;
    int lidas = 0;
    int total = -1;
    QDate emissao;
    QSizeF pagina;

    // Bands made by the layer itself, kept here so that prepared bands can
    // point at them.
    Banda bandaTimbre, bandaTitulos, bandaDetalhe, bandaFinal;
    BandaPronta timbre, cabecalho, titulos, detalhe, resumo, final, rodapePagina, etiqueta;
    std::vector<BandaPronta> cabecalhosGrupo, rodapesGrupo;
    // Where the last detail went: its page (1-based count), its items
    // [inicio, fim), the running position before it and whether the page
    // held body bands before it.
    struct UltimoDetalhe {
        size_t pagina = 0;
        size_t inicio = 0;
        double y = 0;
        bool corpoAntes = false;
        size_t fim = 0;
        size_t dado = 0; // its row in doc->dados.linhas
    };
    UltimoDetalhe ultimoDetalhe;

    double y = 0;
    // The lowest position a body band may reach, above the bottom margin and the page footer.
    double limite = 0;
    // Whether a body band was placed since this page's headers. A band that does not fit starts a
    // new page only when this is true, so one taller than a page does not leave behind a page with
    // nothing but headers.
    bool corpoNaPagina = false;
    int numeroPagina = 0;

    std::vector<QVariant> chaves;
    bool temAnterior = false;
    // The last row placed. Group footers and the summary are printed with it, because by the time
    // a group closes the row at hand belongs to the next one.
    Linha anterior;
    std::vector<QString> nomesSomas;
    std::vector<std::vector<double>> somas;
    std::vector<int> contagens;

    int slot = 0; // labels: slot on the current sheet (0-based)

    BandaPronta prepara(const Banda &b, const QString &nomePadrao, const QFont &fontePadrao)
    {
        BandaPronta p;
        p.banda = &b;
        p.nome = doc->indiceBanda(b.nome.isEmpty() ? nomePadrao : b.nome);
        double fundo = 0;
        for (const Elemento &e : b.elementos) {
            ElementoPronto ep;
            ep.e = &e;
            const QFont f = e.fonteEfetiva(fontePadrao);
            ep.fonte = doc->indiceFonte(f);
            ep.area = e.area;
            // A height of zero or less stands for one line in the element's own font.
            if (ep.area.height() <= 0 && e.tipo != Elemento::Tipo::Traco)
                ep.area.setHeight(alturaLinha(f));
            fundo = std::max(fundo, ep.area.bottom());
            // The prefix, format and place are kept once in a model; each printing then stores the
            // value and the model's index alone.
            if (levaDados(e)) {
                ModeloCampo m;
                m.prefixo = e.tipo == Elemento::Tipo::Texto ? e.texto : QString();
                m.formato = e.formato;
                m.alinhamento = int(e.alinhamento);
                m.area = ep.area;
                m.temValor = e.valor || !e.campo.isEmpty();
                m.negrito = f.bold();
                ep.modelo = qint32(doc->dados.modelos.size());
                doc->dados.modelos.push_back(std::move(m));
            }
            p.elementos.push_back(ep);
        }
        // Without a height of its own the band ends at its lowest element.
        p.altura = b.altura > 0 ? b.altura : fundo;
        return p;
    }

    Contexto contexto(const Linha &linha, int nivel) const
    {
        Contexto c;
        // The context points at the row, the sums and the counts instead of copying them, so they
        // must outlive it. The page number is copied, which is why colocaCorpo() makes a new
        // context after a page break.
        c.m_linha = &linha;
        c.m_pagina = numeroPagina;
        c.m_emissao = emissao;
        c.m_nivel = nivel;
        c.m_nomesSomas = &nomesSomas;
        c.m_somas = &somas;
        c.m_contagens = &contagens;
        return c;
    }

    // Each column at least as wide as its title; the columns with room to
    // spare give way when the page is full.
    void ajustaColunas()
    {
        const size_t n = def.colunas.size();
        QFont fb = def.fonteDetalhe;
        fb.setBold(true);
        // There must be at least one column, which iniciaListagem() checks before calling: with
        // none, n - 1 would wrap around.
        const double util = def.larguraUtil() - def.espacoColunas * double(n - 1);
        std::vector<double> minimo(n);
        double soma = 0;
        for (size_t i = 0; i < n; ++i) {
            Coluna &c = def.colunas[i];
            minimo[i] = larguraTexto(fb, c.titulo) + 0.5;
            c.largura = std::max(c.largura, minimo[i]);
            soma += c.largura;
        }
        if (soma <= util)
            return;
        double folga = 0;
        for (size_t i = 0; i < n; ++i)
            folga += def.colunas[i].largura - minimo[i];
        if (folga <= 0)
            return;
        // Each column gives up the same share of its room to spare. Columns of 60 and 60 with
        // minima of 20 and 40 on 100 mm are 20 too wide with 60 to spare: a third of 40 and a
        // third of 20 go, leaving 46.67 and 53.33. The cap at 1 keeps a column from falling below
        // its title, even if the page then stays too narrow.
        const double fator = std::min(1.0, (soma - util) / folga);
        for (size_t i = 0; i < n; ++i)
            def.colunas[i].largura -= (def.colunas[i].largura - minimo[i]) * fator;
    }

    // A text wider than its area is set smaller, down to three quarters of
    // its size, then wrapped; a wrapped text's area grows to hold its lines.
    void ajustaTexto(Item &it)
    {
        const double w = it.area.width();
        if (w <= 0)
            return;
        if (!it.quebraLinhas) {
            const QFont f = doc->fontes[it.fonte];
            if (medidaDaFonte(f).cabe(it.texto, w))
                return;
            // cabe() has just refused the text, so this width is greater than w and the division
            // below cannot be by zero.
            const double largura = larguraTexto(f, it.texto);
            const double pontos = f.pointSizeF();
            // The smaller size in quarter points, rounded down: the texts of
            // a long report share a few sizes instead of making a font each.
            QFont menor = f;
            // A 10 point text 50 mm wide in a 45 mm area gives 10 * 45 / 50 * 0.98 = 8.82, rounded
            // down to 8.75 points. At 100 mm it would need 4.25, so it stops at 7.5 and goes on to
            // be wrapped. The 2% allows for widths that do not shrink quite in step with the size.
            menor.setPointSizeF(std::max(pontos * 0.75, std::floor(pontos * w / largura * 0.98 * 4) / 4));
            it.fonte = doc->indiceFonte(menor);
            if (medidaDaFonte(menor).cabe(it.texto, w))
                return;
            it.quebraLinhas = true;
        }
        const double h = alturaTexto(doc->fontes[it.fonte], it.texto, w);
        if (h > it.area.height())
            it.area.setHeight(h);
    }

    // The band's items at (x0, y0), with the height the band takes there
    // (more than its own when a fitted text grew).
    // With `campos`, the values of its texts and bar codes go there too.
    std::vector<Item> monta(const BandaPronta &b, const Contexto &ctx, double x0, double y0, double *altura,
                            std::vector<CampoDado> *campos = nullptr)
    {
        if (campos)
            campos->clear();
        std::vector<Item> itens;
        double fundo = y0 + b.altura;
        for (const ElementoPronto &ep : b.elementos) {
            const Elemento &e = *ep.e;
            Item it;
            it.tipo = e.tipo;
            it.fonte = ep.fonte;
            it.banda = b.nome;
            it.alinhamento = int(e.alinhamento);
            it.quebraLinhas = e.quebraLinhas;
            it.espessura = e.espessura;
            it.area = ep.area.translated(x0, y0);
            switch (e.tipo) {
            case Elemento::Tipo::Texto: {
                QVariant v;
                if (e.valor || !e.campo.isEmpty()) {
                    // These functions run at each layout, and one row may be laid out several
                    // times: to be measured, to be placed and again after a page break. They must
                    // therefore give the same answer when repeated and not count their calls.
                    v = e.valor ? e.valor(ctx) : ctx.valor(e.campo);
                    it.texto = e.texto + formata(v, e.formato);
                } else {
                    it.texto = e.texto;
                }
                // This goes on to the next element: an empty text makes no item and no export
                // value. The band's height was fixed before, so a line with nothing to print still
                // takes its room.
                if (it.texto.isEmpty())
                    continue;
                // `v` is given away here, which has to wait until its text has been made above.
                if (campos && ep.modelo >= 0)
                    campos->push_back({std::move(v), quint32(ep.modelo)});
                if (e.cor)
                    it.cor = e.cor(ctx).rgba();
                break;
            }
            case Elemento::Tipo::Traco:
            case Elemento::Tipo::Caixa:
                break;
            case Elemento::Tipo::Imagem: {
                QImage img = e.imagem;
                if (e.valor || !e.campo.isEmpty()) {
                    const QVariant v = e.valor ? e.valor(ctx) : ctx.valor(e.campo);
                    // A picture from a row may be an image already or the bytes of an image file.
                    // Any other type gives a null image, and the element is then left out.
                    if (v.metaType().id() == QMetaType::QImage)
                        img = v.value<QImage>();
                    else if (v.metaType().id() == QMetaType::QByteArray)
                        img = QImage::fromData(v.toByteArray());
                    else
                        img = QImage();
                }
                if (img.isNull())
                    continue;
                it.extra = int(doc->extras.size());
                doc->extras.push_back({img, {}, {}});
                break;
            }
            case Elemento::Tipo::Desenho: {
                if (!e.desenho)
                    continue;
                QVariant v;
                if (e.valor)
                    v = e.valor(ctx);
                else if (!e.campo.isEmpty())
                    v = ctx.valor(e.campo);
                it.texto = v.toString();
                // The drawing is placed even when its value is empty; only the export skips it.
                if (campos && ep.modelo >= 0 && !it.texto.isEmpty())
                    campos->push_back({v, quint32(ep.modelo)});
                it.extra = int(doc->extras.size());
                doc->extras.push_back({QImage(), e.desenho, v, e.code39});
                break;
            }
            }
            if (def.ajustaTextos && !modoEtiquetas && it.tipo == Elemento::Tipo::Texto) {
                // A text that grows moves the band's bottom down but not its neighbours, which
                // keep their places within the band.
                ajustaTexto(it);
                fundo = std::max(fundo, it.area.bottom());
            }
            itens.push_back(std::move(it));
        }
        if (altura)
            *altura = fundo - y0;
        return itens;
    }

    void coloca(const BandaPronta &b, const Contexto &ctx, double x0, double y0)
    {
        std::vector<CampoDado> campos;
        // Labels and the page footer are put at fixed places, so the running position is not
        // touched and the height is not asked for. Of the two, only the labels hand their values
        // to the exports.
        std::vector<Item> itens = monta(b, ctx, x0, y0, nullptr, &b == &etiqueta ? &campos : nullptr);
        if (&b == &etiqueta)
            guardaDados(LinhaDado::Tipo::Etiqueta, 0, std::move(campos));
        Pagina &pg = doc->paginas.back();
        for (Item &it : itens)
            pg.itens.push_back(std::move(it));
    }

    void poe(std::vector<Item> &itens)
    {
        Pagina &pg = doc->paginas.back();
        for (Item &it : itens)
            pg.itens.push_back(std::move(it));
    }

    // One row of the data exports.
    void guardaDados(LinhaDado::Tipo tipo, int nivel, std::vector<CampoDado> campos)
    {
        LinhaDado l;
        l.tipo = tipo;
        l.nivel = quint8(std::clamp(nivel, 0, 255));
        l.campos = std::move(campos);
        doc->dados.linhas.push_back(std::move(l));
    }

    // What a body band's row is in the data exports, and its group level.
    std::pair<LinhaDado::Tipo, int> tipoDados(const BandaPronta &b, int nivel) const
    {
        // Bands are told apart by address, and whatever matches none of the tests counts as a
        // group footer. Levels in the exports start at 1 for the outermost group; 0 is used for
        // rows outside the groups.
        if (&b == &detalhe)
            return {LinhaDado::Tipo::Detalhe, 0};
        if (&b == &resumo)
            return {LinhaDado::Tipo::Resumo, 0};
        if (&b == &final)
            return {LinhaDado::Tipo::Final, 0};
        if (nivel >= 0 && size_t(nivel) < cabecalhosGrupo.size() && &b == &cabecalhosGrupo[size_t(nivel)])
            return {LinhaDado::Tipo::CabecalhoGrupo, nivel + 1};
        return {LinhaDado::Tipo::RodapeGrupo, nivel + 1};
    }

    // Places a body band at the running position, starting a page when it
    // does not fit (a band taller than a page goes on a page of its own).
    void colocaCorpo(const BandaPronta &b, const Linha &linha, int nivel)
    {
        const auto [tipo, nivelDados] = tipoDados(b, nivel);
        const bool ehGrupo = tipo == LinhaDado::Tipo::CabecalhoGrupo || tipo == LinhaDado::Tipo::RodapeGrupo;
        if (!b.existe()) {
            // The data exports still see where a group opens and closes.
            if (ehGrupo)
                guardaDados(tipo, nivelDados, {});
            return;
        }
        Contexto ctx = contexto(linha, nivel);
        if (b.banda->imprime && !b.banda->imprime(ctx)) {
            if (ehGrupo)
                guardaDados(tipo, nivelDados, {});
            return;
        }
        // A band whose texts may grow is laid out first to know its height.
        double altura = b.altura;
        std::vector<Item> itens;
        std::vector<CampoDado> campos;
        bool montada = false;
        if (def.ajustaTextos) {
            itens = monta(b, ctx, def.margens.left(), y, &altura, &campos);
            montada = true;
        }
        // The 0.001 mm keeps a band that fits exactly from being sent on by rounding.
        if (y + altura > limite + 0.001 && corpoNaPagina) {
            quebraPagina(linha);
            // The new page has another number and another position, so the context and the items
            // made for the old page are of no use and are made again.
            ctx = contexto(linha, nivel);
            montada = false;
        }
        if (!montada)
            itens = monta(b, ctx, def.margens.left(), y, &altura, &campos);
        // The position is noted before the detail's row and items are added, so that fechaGrupos()
        // can cut both lists back to this point.
        const bool ehDetalhe = &b == &detalhe;
        if (ehDetalhe)
            ultimoDetalhe = {doc->paginas.size(), doc->paginas.back().itens.size(), y, corpoNaPagina, 0,
                             doc->dados.linhas.size()};
        guardaDados(tipo, nivelDados, std::move(campos));
        poe(itens);
        y += altura;
        corpoNaPagina = true;
        if (ehDetalhe)
            ultimoDetalhe.fim = doc->paginas.back().itens.size();
    }

    // Height of a body band for this row (0 when it does not print).
    double alturaCorpo(const BandaPronta &b, const Linha &linha, int nivel)
    {
        if (!b.existe())
            return 0;
        const Contexto ctx = contexto(linha, nivel);
        if (b.banda->imprime && !b.banda->imprime(ctx))
            return 0;
        double altura = b.altura;
        // Laid out for its height alone; the items are dropped. The prepared height would be too
        // small when a text wraps.
        if (def.ajustaTextos)
            monta(b, ctx, def.margens.left(), y, &altura);
        return altura;
    }

    void colocaCabecalho(const BandaPronta &b, const Linha &linha)
    {
        if (!b.existe())
            return;
        const Contexto ctx = contexto(linha, -1);
        if (b.banda->imprime && !b.banda->imprime(ctx))
            return;
        double altura = b.altura;
        // The header lines under the title (the report's filters) go to the
        // data exports once.
        const bool guarda = &b == &cabecalho && numeroPagina == 1;
        std::vector<CampoDado> campos;
        std::vector<Item> itens = monta(b, ctx, def.margens.left(), y, &altura, guarda ? &campos : nullptr);
        if (guarda)
            guardaDados(LinhaDado::Tipo::Cabecalho, 0, std::move(campos));
        poe(itens);
        y += altura;
    }

    void novaPagina(const Linha &linha)
    {
        doc->paginas.emplace_back();
        ++numeroPagina;
        // A break row separates two pages in the exports, so the first page adds none.
        if (numeroPagina > 1)
            guardaDados(LinhaDado::Tipo::Quebra, 0, {});
        // The position is reset before the headers, which move it down themselves; the first body
        // band starts right under them.
        y = def.margens.top();
        corpoNaPagina = false;
        colocaCabecalho(timbre, linha);
        colocaCabecalho(cabecalho, linha);
        colocaCabecalho(titulos, linha);
    }

    void fechaPagina(const Linha &linha)
    {
        if (!rodapePagina.existe())
            return;
        const Contexto ctx = contexto(linha, -1);
        if (rodapePagina.banda->imprime && !rodapePagina.banda->imprime(ctx))
            return;
        // Measured up from the bottom margin, in the room that `limite` keeps free for it.
        coloca(rodapePagina, ctx, def.margens.left(), pagina.height() - def.margens.bottom() - rodapePagina.altura);
    }

    void quebraPagina(const Linha &linha)
    {
        // The footer goes first: it is written to the last page in the list with the current page
        // number, and novaPagina() changes both.
        fechaPagina(linha);
        novaPagina(linha);
    }

    QVariant chave(size_t nivel, const Linha &linha) const
    {
        const Grupo &g = def.grupos[nivel];
        if (g.chave) {
            Contexto c = contexto(linha, int(nivel));
            return g.chave(c);
        }
        return linha.valor(g.campo);
    }

    // Closes the groups from level `desde` in. Footers that no longer fit
    // under the group's last row take that row along to the next page, so
    // a subtotal never stands alone at the top of a page.
    void fechaGrupos(size_t desde)
    {
        double rodapes = 0;
        // The footers are measured together, so that either all of them fit under the last row or
        // the row moves with them.
        for (size_t n = desde; n < def.grupos.size(); ++n)
            rodapes += alturaCorpo(rodapesGrupo[n], anterior, int(n));
        const UltimoDetalhe &u = ultimoDetalhe;
        // With limite 260, y 255 and footers of 10 mm in all, the last detail is taken back and
        // printed again on the next page. That is done only if it is on the current page, nothing
        // was placed after it, and another body band stands before it; without the last test the
        // move could leave a page with headers only.
        if (rodapes > 0 && y + rodapes > limite + 0.001 && u.corpoAntes && u.pagina == doc->paginas.size()
            && u.fim == doc->paginas.back().itens.size()) {
            auto &itens = doc->paginas.back().itens;
            itens.erase(itens.begin() + std::ptrdiff_t(u.inicio), itens.end());
            auto &dados = doc->dados.linhas;
            // Its export row goes too, or the detail would be exported twice once it is placed
            // again.
            dados.erase(dados.begin() + std::ptrdiff_t(std::min(u.dado, dados.size())), dados.end());
            y = u.y;
            quebraPagina(anterior);
            colocaCorpo(detalhe, anterior, -1);
        }
        // Counts down, so the innermost footer comes first. `anterior` is the closing group's last
        // row, and the sums still hold that group's totals.
        for (size_t n = def.grupos.size(); n-- > desde;)
            colocaCorpo(rodapesGrupo[n], anterior, int(n));
    }

    void iniciaListagem()
    {
        pagina = tamanhoPagina(def.papel, def.orientacao);
        doc->papel = def.papel;
        doc->orientacao = def.orientacao;
        doc->titulo = def.titulo;
        const double w = def.larguraUtil();

        if (def.timbre) {
            const QStringList nomes = def.linhasTimbre ? *def.linhasTimbre : timbreDaEmpresa();
            const QFont f8 = fonte(8);
            const double h8 = alturaLinha(f8);
            const QFont f10 = fonte(10, true);
            const double h10 = alturaLinha(f10);
            const QFont f12 = fonte(12, true);
            const double h12 = alturaLinha(f12);
            const double direita = 50;
            auto &els = bandaTimbre.elementos;
            double ly = 0;
            for (int i = 0; i < 5; ++i) {
                const QFont &f = i == 0 ? f10 : f8;
                const double h = i == 0 ? h10 : h8;
                // Missing lines read as empty and still take their height, so the letterhead is
                // equally tall whatever the number of names.
                const QString nome = nomes.value(i).trimmed();
                if (!nome.isEmpty())
                    els.push_back(Elemento::rotulo(QRectF(0, ly, w - direita - 2, h), nome).comFonte(f));
                ly += h;
            }
            els.push_back(Elemento::pagina(QRectF(w - direita, 0, direita, h8)).comFonte(f8));
            els.push_back(Elemento::emissao(QRectF(w - direita, h8, direita, h8)).comFonte(f8));
            ly += 1;
            if (!def.titulo.isEmpty()) {
                els.push_back(Elemento::rotulo(QRectF(0, ly, w, h12), def.titulo, Qt::AlignHCenter | Qt::AlignVCenter)
                                  .comFonte(f12));
                ly += h12;
            }
            if (!def.subtitulo.isEmpty()) {
                els.push_back(Elemento::rotulo(QRectF(0, ly, w, h8), def.subtitulo, Qt::AlignHCenter | Qt::AlignVCenter)
                                  .comFonte(f8));
                ly += h8;
            }
            ly += 1;
            els.push_back(Elemento::traco(ly, 0, w, 0.3));
            bandaTimbre.altura = ly + 1.5;
            timbre = prepara(bandaTimbre, QStringLiteral("Timbre"), f8);
        }
        if (!def.cabecalho.vazia())
            cabecalho = prepara(def.cabecalho, QStringLiteral("Cabecalho"), def.fonteDetalhe);

        // The widths have to be settled before the boxes of the titles and values are taken from
        // them below.
        if (def.ajustaTextos && !def.colunas.empty())
            ajustaColunas();
        if (!def.colunas.empty()) {
            QFont fb = def.fonteDetalhe;
            fb.setBold(true);
            const double h = alturaLinha(fb);
            for (size_t i = 0; i < def.colunas.size(); ++i) {
                const Coluna &c = def.colunas[i];
                QRectF r = def.coluna(int(i));
                r.setHeight(h);
                bandaTitulos.elementos.push_back(
                    Elemento::rotulo(r, c.titulo, c.alinhamento | Qt::AlignVCenter).comFonte(fb));
                r.setHeight(alturaLinha(def.fonteDetalhe));
                Elemento e = c.valor ? Elemento::calculado(r, c.valor, c.formato, c.alinhamento | Qt::AlignVCenter)
                                     : Elemento::campoLinha(r, c.campo, c.formato, c.alinhamento | Qt::AlignVCenter);
                e.fonteTexto = def.fonteDetalhe;
                e.cor = c.cor;
                bandaDetalhe.elementos.push_back(std::move(e));
            }
            bandaTitulos.elementos.push_back(Elemento::traco(h + 0.5, 0, w));
            bandaTitulos.altura = h + 1.5;
            titulos = prepara(bandaTitulos, QStringLiteral("Titulos"), fb);
        }
        // The caller's own elements go after the columns' ones, so element i of the detail band
        // belongs to column i as long as i is below the number of columns. The loop that fills in
        // the models' `coluna` relies on this order.
        for (const Elemento &e : def.detalhe.elementos)
            bandaDetalhe.elementos.push_back(e);
        bandaDetalhe.altura = def.detalhe.altura;
        bandaDetalhe.nome = def.detalhe.nome;
        bandaDetalhe.imprime = def.detalhe.imprime;
        if (!bandaDetalhe.vazia())
            detalhe = prepara(bandaDetalhe, QStringLiteral("Detalhe"), def.fonteDetalhe);
        {
            DadosRelatorio &dd = doc->dados;
            dd.comTimbre = def.timbre;
            if (def.timbre)
                dd.timbre = def.linhasTimbre ? *def.linhasTimbre : timbreDaEmpresa();
            dd.titulo = def.titulo;
            dd.subtitulo = def.subtitulo;
            dd.emissao = emissao;
            for (size_t i = 0; i < def.colunas.size(); ++i) {
                const Coluna &c = def.colunas[i];
                const QRectF r = def.coluna(int(i));
                dd.colunas.push_back({c.titulo, c.formato, int(c.alinhamento), r.x(), r.width()});
                if (detalhe.existe() && i < detalhe.elementos.size() && detalhe.elementos[i].modelo >= 0)
                    dd.modelos[size_t(detalhe.elementos[i].modelo)].coluna = int(i);
            }
        }

        for (size_t i = 0; i < def.grupos.size(); ++i) {
            const QString n = QString::number(i + 1);
            const Grupo &g = def.grupos[i];
            // An absent band still takes its place in the list, so that index i means group i in
            // both lists.
            cabecalhosGrupo.push_back(g.cabecalho.vazia() ? BandaPronta()
                                                          : prepara(g.cabecalho, QStringLiteral("CabecalhoGrupo") + n,
                                                                    def.fonteDetalhe));
            rodapesGrupo.push_back(g.rodape.vazia() ? BandaPronta()
                                                    : prepara(g.rodape, QStringLiteral("RodapeGrupo") + n,
                                                              def.fonteDetalhe));
        }
        if (!def.resumo.vazia())
            resumo = prepara(def.resumo, QStringLiteral("Resumo"), def.fonteDetalhe);
        if (def.finalDoRelatorio) {
            const QFont f = fonte(8, true);
            const double h = alturaLinha(f);
            // As many = signs as fit the width, less one to stay clear of the edge: at 1.6 mm
            // each, 190 mm hold 118, so 117 are printed.
            const int n = std::max(1, int(w / std::max(0.1, larguraTexto(f, QStringLiteral("=")))) - 1);
            const QString regua(n, QLatin1Char('='));
            bandaFinal.elementos.push_back(Elemento::rotulo(QRectF(0, 1, w, h), regua).comFonte(f));
            bandaFinal.elementos.push_back(
                Elemento::rotulo(QRectF(0, 1 + h, w, h), QStringLiteral("Final do Relatorio"), Qt::AlignHCenter | Qt::AlignVCenter)
                    .comFonte(f));
            bandaFinal.elementos.push_back(Elemento::rotulo(QRectF(0, 1 + 2 * h, w, h), regua).comFonte(f));
            final = prepara(bandaFinal, QStringLiteral("Final"), f);
        }
        if (!def.rodapePagina.vazia())
            rodapePagina = prepara(def.rodapePagina, QStringLiteral("RodapePagina"), def.fonteDetalhe);
        // This reads the prepared group headers and the detail band, so it has to wait until they
        // are made.
        if (def.colunas.empty())
            colunasDoDetalhe();

        for (const Soma &s : def.somas)
            nomesSomas.push_back(s.nome);
        // One level more than there are groups, for the report's totals at index 0.
        somas.assign(def.grupos.size() + 1, std::vector<double>(def.somas.size(), 0.0));
        contagens.assign(def.grupos.size() + 1, 0);
        chaves.assign(def.grupos.size(), QVariant());
        // Needs the height of the page footer, which was prepared above.
        limite = pagina.height() - def.margens.bottom() - (rodapePagina.existe() ? rodapePagina.altura : 0);

        // No row has been read yet, so the first page's headers are laid out with the empty
        // `anterior`.
        novaPagina(anterior);
    }

    // A report laid out by hand whose detail is one line of values under a
    // line of captions in a group's header (as the sales with their items
    // print them) has those as its columns for the data exports: the
    // captions a frozen row of their own, each value under its own column.
    // The page itself is not touched. (Captions in the page's header are
    // left alone: they already go out once, as the lines under the title.)
    void colunasDoDetalhe()
    {
        if (!detalhe.existe())
            return;
        std::vector<ModeloCampo> &modelos = doc->dados.modelos;
        std::vector<qint32> valores;
        for (const ElementoPronto &e : detalhe.elementos) {
            if (e.modelo < 0)
                continue;
            if (!modelos[size_t(e.modelo)].temValor)
                return; // a fixed text among the values: not a plain row
            valores.push_back(e.modelo);
        }
        if (valores.size() < 2)
            return;
        const auto area = [&](qint32 m) -> const QRectF & { return modelos[size_t(m)].area; };
        std::sort(valores.begin(), valores.end(), [&](qint32 a, qint32 b) { return area(a).left() < area(b).left(); });
        for (size_t i = 1; i < valores.size(); ++i) {
            const QRectF &a = area(valores[i - 1]), &b = area(valores[i]);
            // Tops may differ by half a height, or 0.5 mm if that is more, and boxes may overlap
            // by 0.1 mm; beyond that the values do not form one plain row.
            if (std::fabs(b.top() - a.top()) > std::max(0.5, a.height() / 2) || b.left() < a.right() - 0.1)
                return; // two lines, or values over each other
        }
        // The captions: a line holding fixed texts only, one over each value.
        const auto legenda = [&](const BandaPronta &banda) -> std::vector<qint32> {
            std::vector<qint32> textos;
            for (const ElementoPronto &e : banda.elementos) {
                if (e.modelo >= 0)
                    textos.push_back(e.modelo);
            }
            std::sort(textos.begin(), textos.end(), [&](qint32 a, qint32 b) {
                return std::make_pair(area(a).top(), area(a).left()) < std::make_pair(area(b).top(), area(b).left());
            });
            // Splits the sorted texts into lines, [i, fim) being one of them, and returns the
            // first line that can serve as titles. Such a line has exactly as many texts as there
            // are values.
            for (size_t i = 0; i < textos.size();) {
                size_t fim = i + 1;
                while (fim < textos.size()
                       && area(textos[fim]).top() - area(textos[i]).top() <= std::max(0.5, area(textos[i]).height() / 2))
                    ++fim;
                bool serve = fim - i == valores.size();
                for (size_t k = 0; serve && k < valores.size(); ++k) {
                    const ModeloCampo &t = modelos[size_t(textos[i + k])];
                    const QRectF &v = area(valores[k]);
                    // The width that caption and value have in common must be at least half of the
                    // narrower one. A caption from 10 to 30 over a value from 15 to 45 shares 15,
                    // and 10 would do.
                    const double comum = std::min(t.area.right(), v.right()) - std::max(t.area.left(), v.left());
                    serve = !t.temValor && !t.prefixo.trimmed().isEmpty()
                            && comum >= 0.5 * std::min(t.area.width(), v.width());
                }
                if (serve)
                    return std::vector<qint32>(textos.begin() + qptrdiff(i), textos.begin() + qptrdiff(fim));
                i = fim;
            }
            return {};
        };
        std::vector<qint32> titulos;
        // Tries the innermost group's header first, as it stands nearest to the details.
        for (auto it = cabecalhosGrupo.rbegin(); titulos.empty() && it != cabecalhosGrupo.rend(); ++it)
            titulos = legenda(*it);
        if (titulos.empty())
            return;
        DadosRelatorio &dd = doc->dados;
        // legenda() matched caption k with value k, so the two lists pair by index.
        for (size_t i = 0; i < valores.size(); ++i) {
            ModeloCampo &v = modelos[size_t(valores[i])];
            dd.colunas.push_back({modelos[size_t(titulos[i])].prefixo.trimmed(), v.formato, v.alinhamento,
                                  v.area.left(), v.area.width()});
            v.coluna = int(i);
        }
    }

    void linhaListagem(const Linha &linha)
    {
        // Groups whose key changed close (innermost first) and open again.
        size_t mudou = def.grupos.size();
        std::vector<QVariant> novas(def.grupos.size());
        for (size_t i = 0; i < def.grupos.size(); ++i) {
            novas[i] = chave(i, linha);
            // `mudou` is the outermost level whose key changed, and the levels inside it change
            // with it. If only the city differs in groups by state and city, it is 1; if the state
            // differs, it is 0 and the city group restarts even when its key is the same. The
            // first row opens all levels.
            if (mudou == def.grupos.size() && (!temAnterior || novas[i] != chaves[i]))
                mudou = i;
        }
        if (mudou < def.grupos.size()) {
            if (temAnterior)
                fechaGrupos(mudou);
            for (size_t i = mudou; i < def.grupos.size(); ++i) {
                chaves[i] = novas[i];
                // Cleared after the old footers were printed and before this row is added, so a
                // sum in a group's header reads 0. Index 0, the report's total, is left alone.
                std::fill(somas[i + 1].begin(), somas[i + 1].end(), 0.0);
                contagens[i + 1] = 0;
                if (def.grupos[i].novaPagina && temAnterior && corpoNaPagina)
                    quebraPagina(linha);
                colocaCorpo(cabecalhosGrupo[i], linha, int(i));
            }
        }
        {
            const Contexto ctx = contexto(linha, -1);
            for (size_t s = 0; s < def.somas.size(); ++s) {
                const Soma &sm = def.somas[s];
                const double v = sm.valor ? sm.valor(ctx) : linha.valor(sm.campo).toDouble();
                // The value goes to the report's total and to each group's alike. It is added
                // before the detail is placed, so a running total printed there includes its own
                // row.
                for (auto &nivel : somas)
                    nivel[s] += v;
            }
            for (int &c : contagens)
                ++c;
        }
        colocaCorpo(detalhe, linha, -1);
        anterior = linha;
        temAnterior = true;
    }

    void fimListagem()
    {
        // Without any row there is no group to close, but the summary and the final band are still
        // printed, with sums of 0.
        if (temAnterior)
            fechaGrupos(0);
        colocaCorpo(resumo, anterior, -1);
        colocaCorpo(final, anterior, -1);
        fechaPagina(anterior);
    }

    // ---- labels
    void iniciaEtiquetas()
    {
        pagina = tamanhoPagina(et.papel, et.orientacao);
        doc->papel = et.papel;
        doc->orientacao = et.orientacao;
        doc->dados.emissao = emissao;
        etiqueta = prepara(et.etiqueta, QStringLiteral("Etiqueta"), et.fonteEtiqueta);
        // Labels have no sums; one empty level and one count are enough for the context to point
        // at.
        somas.assign(1, {});
        contagens.assign(1, 0);
        doc->paginas.emplace_back();
        numeroPagina = 1;
        // Slots before the start stay empty, running over to the next sheet
        // when the start lies beyond this one.
        const int porFolha = std::max(1, et.etiquetasPorFolha());
        // `inicio` counts from 1. With 30 labels a sheet, 35 gives slot 34, so one empty sheet is
        // passed and printing starts at slot 4 of the second, counting from 0.
        slot = std::max(1, et.inicio) - 1;
        while (slot >= porFolha) {
            doc->paginas.emplace_back();
            ++numeroPagina;
            slot -= porFolha;
        }
    }

    void linhaEtiqueta(const Linha &linha)
    {
        const int porFolha = std::max(1, et.etiquetasPorFolha());
        // A new sheet is begun only when a label needs it, so a full last sheet is not followed by
        // an empty one.
        if (slot >= porFolha) {
            doc->paginas.emplace_back();
            ++numeroPagina;
            slot = 0;
        }
        // Counted before the label is printed, so contagem() on the first one reads 1.
        ++contagens[0];
        Contexto ctx = contexto(linha, -1);
        ctx.m_posicaoEtiqueta = slot + 1;
        if (!et.etiqueta.imprime || et.etiqueta.imprime(ctx)) {
            const QRectF r = et.posicao(slot + 1);
            coloca(etiqueta, ctx, r.x(), r.y());
        }
        // The slot is used up even when `imprime` refuses the label, which leaves a gap on the
        // sheet.
        ++slot;
    }
};

Paginador::Paginador(Definicao definicao) : d(std::make_unique<Estado>())
{
    // The definition is moved in before anything is prepared, because the prepared bands will
    // point into this copy.
    d->def = std::move(definicao);
    const Definicao &def = d->def;
    // A report of drawings only (a chart) has no values to export.
    d->doc->dados.capturados = !def.colunas.empty() || bandaLevaDados(def.detalhe) || bandaLevaDados(def.resumo)
                               || std::any_of(def.grupos.begin(), def.grupos.end(), [](const Grupo &g) {
                                      return bandaLevaDados(g.cabecalho) || bandaLevaDados(g.rodape);
                                  });
}

Paginador::Paginador(Etiquetas etiquetas) : d(std::make_unique<Estado>())
{
    d->modoEtiquetas = true;
    d->et = std::move(etiquetas);
    d->doc->dados.capturados = bandaLevaDados(d->et.etiqueta);
}

Paginador::~Paginador() = default;

// Lays out up to `linhas` more rows and tells whether the report is finished, by success or by
// error. The end is noticed only when a further row is asked for: 1000 rows read with avanca(1000)
// return false, and the next call closes the report.
bool Paginador::avanca(int linhas)
{
    if (d->terminado)
        return true;
    if (!d->iniciado) {
        d->iniciado = true;
        // The date is fixed once for the whole run, and before the layout starts, which copies it
        // into the export data.
        d->emissao = Clock::today();
        d->cursor = d->modoEtiquetas ? d->et.dados.abre() : d->def.dados.abre();
        QString erro;
        if (!d->cursor->abre(&erro)) {
            d->doc->erro = erro.isEmpty() ? QStringLiteral("Não foi possível ler os dados do relatório.") : erro;
            d->terminado = true;
            return true;
        }
        d->total = d->cursor->total();
        if (d->modoEtiquetas)
            d->iniciaEtiquetas();
        else
            d->iniciaListagem();
    }
    // A value the layout cannot work out from a row (DbError from a
    // computed column or sum) stops the report with its message, as a row
    // that cannot be read does.
    const auto para = [this](const QString &erro) {
        d->doc->erro = erro;
        d->doc->completo = false;
        d->terminado = true;
        d->cursor.reset();
        return true;
    };
    for (int n = 0; n < linhas; ++n) {
        Linha linha;
        QString erro;
        if (!d->cursor->proxima(linha, &erro)) {
            // A message means that reading failed, no message that the rows ran out.
            if (!erro.isEmpty())
                // What was laid out stays, but no totals are printed over
                // rows that were never read.
                return para(erro);
            if (!d->modoEtiquetas) {
                try {
                    // The closing bands may throw as well, so `completo` is set only after they
                    // are placed.
                    d->fimListagem();
                } catch (const DbError &e) {
                    return para(e.text());
                }
            }
            d->doc->completo = true;
            d->terminado = true;
            d->cursor.reset();
            return true;
        }
        ++d->lidas;
        d->doc->linhas = d->lidas;
        try {
            if (d->modoEtiquetas)
                d->linhaEtiqueta(linha);
            else
                d->linhaListagem(linha);
        } catch (const DbError &e) {
            return para(e.text());
        }
    }
    return false;
}

bool Paginador::terminado() const
{
    return d->terminado;
}

int Paginador::linhasLidas() const
{
    return d->lidas;
}

int Paginador::totalLinhas() const
{
    return d->total;
}

std::shared_ptr<Documento> Paginador::documento() const
{
    return d->doc;
}

bool Paginador::temDesenhos() const
{
    // Looks at the definition and not at the pages, so it can be asked before the first avanca().
    const auto tem = [](const Banda &b) {
        return std::any_of(b.elementos.begin(), b.elementos.end(),
                           [](const Elemento &e) { return e.tipo == Elemento::Tipo::Desenho && !e.code39; });
    };
    if (d->modoEtiquetas)
        return tem(d->et.etiqueta);
    const Definicao &def = d->def;
    if (tem(def.cabecalho) || tem(def.detalhe) || tem(def.resumo) || tem(def.rodapePagina))
        return true;
    return std::any_of(def.grupos.begin(), def.grupos.end(),
                       [&](const Grupo &g) { return tem(g.cabecalho) || tem(g.rodape); });
}

namespace {
template <class D>
std::shared_ptr<Documento> geraTudo(D def, const Progresso &progresso)
{
    Paginador p(std::move(def));
    while (!p.avanca(1000)) {
        // Asked after each batch of 1000 rows. On refusal the pages made so far are returned with
        // the error set and without `completo` having been set.
        if (progresso && !progresso(p.linhasLidas(), p.totalLinhas())) {
            auto doc = p.documento();
            doc->erro = QStringLiteral("Relatório cancelado.");
            return doc;
        }
    }
    return p.documento();
}
} // namespace

std::shared_ptr<Documento> gera(const Definicao &definicao, const Progresso &progresso)
{
    return geraTudo(definicao, progresso);
}

std::shared_ptr<Documento> gera(const Etiquetas &etiquetas, const Progresso &progresso)
{
    return geraTudo(etiquetas, progresso);
}

// ---------------------------------------------------------------- company

namespace {
bool leEmpresa(QSqlQuery &q, const QString &colunas)
{
    if (!DM || !DM->principalConectado())
        return false;
    bool ok = false;
    const int codigo = sessao().EditCoEmpresa.trimmed().toInt(&ok);
    if (!ok)
        return false;
    q = QSqlQuery(DM->IBDatabase1());
    // Column names cannot be bound as values, so `colunas` goes into the SQL text as it stands;
    // the callers in this file pass fixed lists.
    q.prepare(QStringLiteral("SELECT %1 FROM EMPRESA WHERE CODEMPRESA = ?").arg(colunas));
    q.addBindValue(codigo);
    // On success the query is left on the company's record, ready for value().
    return q.exec() && q.next();
}
} // namespace

QStringList timbreDaEmpresa()
{
    QSqlQuery q;
    // An empty list makes iniciaListagem() print a letterhead with blank name lines.
    if (!leEmpresa(q, QStringLiteral("NOME1, NOME2, NOME3, NOME4, NOME5")))
        return {};
    QStringList r;
    for (int i = 0; i < 5; ++i)
        r << q.value(i).toString();
    return r;
}

QImage logomarcaDaEmpresa()
{
    QSqlQuery q;
    if (!leEmpresa(q, QStringLiteral("LOGOMARCA")))
        return {};
    return QImage::fromData(q.value(0).toByteArray());
}

// ---------------------------------------------------------------- ready-made layouts

Definicao listagemDeCadastro(const QString &titulo, std::vector<Coluna> colunas, Dados dados)
{
    Definicao d;
    d.titulo = titulo;
    d.subtitulo = QStringLiteral("Sistema Vendral");
    d.papel = QPageSize(QPageSize::Letter);
    d.orientacao = QPageLayout::Portrait;
    d.colunas = std::move(colunas);
    d.dados = std::move(dados);
    d.finalDoRelatorio = true;
    // Lets columns give way to each other and long texts shrink or wrap, so the widths given are a
    // starting point and not final.
    d.ajustaTextos = true;
    return d;
}

Definicao textoCorrido(const QString &titulo, const QStringList &linhas, double larguraMm, const QFont &f)
{
    QList<QVariantList> valores;
    valores.reserve(linhas.size());
    for (const QString &l : linhas)
        valores << QVariantList{l};
    Definicao d;
    d.titulo = titulo;
    d.timbre = false;
    d.dados = Dados::linhas({QStringLiteral("LINHA")}, valores);
    // Each line becomes a row with the single field LINHA. The element's height is given here, so
    // an empty line still moves the next one down by a full line.
    Elemento e = Elemento::campoLinha(QRectF(0, 0, larguraMm, alturaLinha(f)), QStringLiteral("LINHA"));
    e.fonteTexto = f;
    d.detalhe.elementos.push_back(e);
    d.fonteDetalhe = f;
    return d;
}

} // namespace Relatorio
