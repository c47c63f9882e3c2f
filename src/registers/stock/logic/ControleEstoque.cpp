/*
 * Holds the logic of the stock screen: it builds the product search, totals its rows, moves stock
 * and reads or writes prices. consulta turns a search kind and text into SQL with bound values,
 * and totaliza runs that statement and feeds each row to the Total sums. Money is kept as whole
 * ten-thousandths in 128-bit integers, so sums do not gather binary rounding errors; amounts
 * beyond that range fall back to floating point. User mistakes come back as a Recusa, and the
 * writing functions work inside the caller's Transaction.
 */
#include "registers/stock/logic/ControleEstoque.h"

#include "registers/products/logic/PesquisaProdutos.h"
#include "registers/stock/logic/Estoque.h"

#include "core/Numero.h"
#include "core/Sql.h"

#include <QLocale>
#include <QRegularExpression>
#include <QSqlRecord>
#include <cmath>
#include <cstdint>
#include <limits>

namespace ControleEstoque {
namespace {

// The inner join leaves out products with no stock row in the company. The company is the first
// bound value, and the WHERE is already open, so later conditions start with AND and append their
// values after it.
const QString Base = QStringLiteral(
    "SELECT P.CODPRODUTO, P.CODBARRAS, P.DESCRICAO, P.UNIDADE, P.PRECOVENDA, P.PRECOATACADO, E.EST_QUANTIDADE, "
    "P.ESTOQUEMIN, P.SIT_TRIBUTARIA, P.CODFORNECEDOR, P.FABRICANTE, P.PARCELA, P.LOCALIZACAO, P.PRECOCUSTO, "
    "P.PRECOCOMPRA, P.LARGURA, P.TAMANHO FROM PRODUTOS P JOIN ESTOQUE E ON P.CODPRODUTO = E.EST_CODIGO_PRO WHERE E.EST_CODFILIAL = ?");

// Wider than any column compared, so a long text finds nothing instead of failing.
const QString Texto = QStringLiteral("CAST(? AS VARCHAR(102))");

using U128 = unsigned __int128;

// The magnitude of a finite, non-zero double as m x 2^e with m a whole
// number of at most 53 bits.
std::uint64_t mantissa(double v, int &e)
{
    // For 1.5, frexp gives 0.75 and e = 1; the result is 0.75 x 2^53 with e = -52, which
    // multiplies back to exactly 1.5.
    const double f = std::frexp(std::fabs(v), &e); // [0.5, 1) x 2^e
    e -= 53;
    return static_cast<std::uint64_t>(std::ldexp(f, 53));
}

// A row below 2^126 ten-thousandths leaves room for the sums.
constexpr int BitsLinha = 126;

} // namespace

// Multiplies a by b exactly and rounds once, to whole ten-thousandths: 0.03125 x 1 is 312.5 of
// them and gives 313, and -0.03125 gives -313. Infinite, NaN or too large input gives nothing, and
// the callers then use floating point.
std::optional<__int128> decimosMilesimos(double a, double b)
{
    if (!std::isfinite(a) || !std::isfinite(b))
        return std::nullopt;
    if (a == 0 || b == 0)
        return 0;
    int ea = 0, eb = 0;
    // |a x b| x 10^4 = ma x mb x 10^4 x 2^(ea + eb), and ma x mb x 10^4 < 2^120.
    const U128 p = U128(mantissa(a, ea)) * mantissa(b, eb) * 10000u;
    const int e = ea + eb;
    U128 r = 0;
    if (e >= 0) {
        // Tests the size before shifting: bits of p at or above position 126 - e would make p << e
        // reach 2^126, or be lost off the top.
        if (e >= BitsLinha || (p >> (BitsLinha - e)) != 0)
            return std::nullopt;
        r = p << e;
    } else if (-e < 121) { // further right p / 2^-e is below one half: 0
        const int s = -e;
        r = p >> s;
        // The s bits shifted out are the fraction, so comparing them with 2^(s-1) compares it with
        // one half.
        const U128 resto = p & ((U128(1) << s) - 1);
        if (resto >= (U128(1) << (s - 1)))
            ++r; // half away from zero (on the magnitude)
    }
    const auto v = static_cast<__int128>(r);
    return (a < 0) != (b < 0) ? -v : v;
}

// Rounds each input to ten-thousandths before the arithmetic. With sale 10, cost 7.5 and quantity
// 3, 100000 - 75000 = 25000, times 30000 is 750000000, and dividing by 10000 gives 75000, that is
// 7.5. An overflow at any step gives nothing.
std::optional<__int128> lucroDecimos(double venda, double custo, double quantidade)
{
    const std::optional<__int128> v = decimosMilesimos(venda, 1.0), c = decimosMilesimos(custo, 1.0),
                                  q = decimosMilesimos(quantidade, 1.0);
    __int128 diferenca = 0, produto = 0;
    if (!v || !c || !q || __builtin_sub_overflow(*v, *c, &diferenca)
        || __builtin_mul_overflow(diferenca, *q, &produto))
        return std::nullopt;
    // Back to ten-thousandths, half away from zero (on the magnitude).
    const bool negativo = produto < 0;
    // Negating in unsigned arithmetic is defined even for the lowest 128-bit value, where negating
    // the signed one would overflow.
    const U128 m = negativo ? U128(0) - U128(produto) : U128(produto);
    const auto r = static_cast<__int128>((m + 5000) / 10000);
    return negativo ? -r : r;
}

// Adds exactly for as long as it can. The first amount that is missing or overflows the sum turns
// the total to floating point for good, starting from the exact sum so far; from then on only
// aproximado counts.
void Total::acumula(std::optional<__int128> d, long double aproximado)
{
    __int128 novo = 0;
    // The sum goes to novo first, so an overflow leaves m_decimos intact for the conversion below.
    if (!m_foraDeEscala && d && !__builtin_add_overflow(m_decimos, *d, &novo)) {
        m_decimos = novo;
        return;
    }
    if (!m_foraDeEscala) {
        m_foraDeEscala = true;
        m_aproximado = static_cast<long double>(m_decimos) / 10000.0L;
    }
    m_aproximado += aproximado;
}

// The second argument is the same product in floating point, used only when the exact one cannot
// be added.
void Total::soma(double a, double b)
{
    acumula(decimosMilesimos(a, b), static_cast<long double>(a) * static_cast<long double>(b));
}

void Total::somaLucro(double venda, double custo, double quantidade)
{
    acumula(lucroDecimos(venda, custo, quantidade),
            (static_cast<long double>(venda) - custo) * static_cast<long double>(quantidade));
}

double Total::valor() const
{
    if (m_foraDeEscala)
        return static_cast<double>(m_aproximado);
    return static_cast<double>(m_decimos) / 10000.0;
}

// Writes the digits by hand, so a large sum is not rounded through a double. For 12345678
// ten-thousandths, centavos is 123457, which splits into 1234 and 57 and shows as 1.234,57 in a
// Brazilian locale.
QString Total::texto() const
{
    const QLocale l;
    if (m_foraDeEscala) // no amount a screen takes: the number it is, never a wrapped one
        return l.toString(static_cast<double>(m_aproximado), 'f', 2);
    const bool negativo = m_decimos < 0;
    const U128 magnitude = negativo ? U128(0) - U128(m_decimos) : U128(m_decimos);
    U128 centavos = (magnitude + 50) / 100; // half away from zero
    const int fracao = int(centavos % 100);
    centavos /= 100;
    QString inteira;
    do {
        inteira.prepend(QChar(char16_t(u'0' + int(centavos % 10))));
        centavos /= 10;
    } while (centavos != 0);
    QString agrupada;
    const qsizetype n = inteira.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A separator goes in wherever the digits still to come are a multiple of three: in 1234
        // that is before the 2.
        if (i > 0 && (n - i) % 3 == 0)
            agrupada += l.groupSeparator();
        agrupada += inteira.at(i);
    }
    // Less than half a cent shows as zero, and this keeps the minus sign off it.
    const bool zero = magnitude < 50;
    return (negativo && !zero ? QStringLiteral("-") : QString()) + agrupada + l.decimalPoint()
           + QStringLiteral("%1").arg(fracao, 2, 10, QLatin1Char('0'));
}

// Gives one product rounded to four decimals by the same rule as the totals; only a value out of
// range is multiplied plainly.
double moeda(double a, double b)
{
    if (const std::optional<__int128> d = decimosMilesimos(a, b))
        return static_cast<double>(*d) / 10000.0;
    return a * b;
}

double lucro(double venda, double custo, double quantidade)
{
    if (const std::optional<__int128> d = lucroDecimos(venda, custo, quantidade))
        return static_cast<double>(*d) / 10000.0;
    return (venda - custo) * quantidade;
}

// Takes the minus sign off before the number is read, and spaces after it too, so "- 5" is read as
// 5 and returned as -5.
std::optional<double> leQuantidade(const QString &texto)
{
    QString t = texto.trimmed();
    bool negativo = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negativo = true;
        t = t.mid(1).trimmed();
    }
    const std::optional<double> v = Numero::numeroDaPesquisa(t, true);
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    return negativo ? -*v : *v;
}

namespace {

// The stock screen has always shown what it refuses as information.
Recusa recusa(const QString &mensagem)
{
    return Recusa{mensagem, QString(), Dialogs::Kind::Info};
}

} // namespace

Resultado<Consulta> consulta(int empresa, Busca busca, const QString &texto)
{
    Consulta c{Base, {empresa}};
    const bool vazio = texto.isEmpty();
    auto condicao = [&](const QString &sql, const QVariant &valor) {
        if (vazio)
            return;
        c.sql += QStringLiteral(" AND ") + sql;
        c.valores << valor;
    };
    switch (busca) {
    case Busca::Todos:
        c.sql += QStringLiteral(" ORDER BY P.CODPRODUTO");
        break;
    case Busca::Descricao:
        condicao(QStringLiteral("P.DESCRICAO STARTING WITH ") + Texto, texto);
        c.sql += QStringLiteral(" ORDER BY P.DESCRICAO");
        break;
    case Busca::Codigo: {
        // The codes whose digits start with the text are ranges of the key
        // (47 -> 47, 470..479, 4700..4799...), so the key's index serves.
        static const QRegularExpression digitos(QStringLiteral("^[1-9][0-9]{0,9}$"));
        const QString t = texto.trimmed();
        if (!vazio && digitos.match(t).hasMatch()) {
            QStringList faixas;
            // The bounds are 64-bit because they pass the int range before the test ends the loop.
            // For "21" the last range starts at 2100000000, and its end, 2199999999, is cut to
            // 2147483647.
            for (qint64 de = t.toLongLong(), ate = de; de <= std::numeric_limits<int>::max();
                 de *= 10, ate = ate * 10 + 9) {
                faixas << QStringLiteral("P.CODPRODUTO BETWEEN ? AND ?");
                c.valores << int(de) << int(std::min<qint64>(ate, std::numeric_limits<int>::max()));
            }
            c.sql += QStringLiteral(" AND (") + faixas.join(QStringLiteral(" OR ")) + QLatin1Char(')');
        } else {
            // Text that is not a plain number, or that starts with a zero, has no key range and is
            // compared with the code written as text.
            condicao(QStringLiteral("CAST(P.CODPRODUTO AS VARCHAR(11)) STARTING WITH ") + Texto, texto);
        }
        c.sql += QStringLiteral(" ORDER BY P.CODPRODUTO");
        break;
    }
    case Busca::Barras:
        condicao(QStringLiteral("P.CODBARRAS = ") + Texto, texto);
        c.sql += QStringLiteral(" ORDER BY P.CODBARRAS");
        break;
    case Busca::SitTributaria:
        condicao(QStringLiteral("P.SIT_TRIBUTARIA STARTING WITH ") + Texto, texto);
        c.sql += QStringLiteral(" ORDER BY P.DESCRICAO");
        break;
    case Busca::Fornecedor:
        if (!vazio) {
            // Nine digits at most always fit an int, so the toInt below cannot overflow.
            static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,9}$"));
            if (!digitos.match(texto.trimmed()).hasMatch())
                return recusa(QStringLiteral("Informe somente números no código do fornecedor!"));
            condicao(QStringLiteral("P.CODFORNECEDOR = ?"), texto.trimmed().toInt());
        }
        c.sql += QStringLiteral(" ORDER BY P.DESCRICAO");
        break;
    case Busca::Trecho:
        // With the ESCAPE clause, a backslash before % or _ in the pattern makes it an ordinary
        // character.
        condicao(QStringLiteral("P.DESCRICAO LIKE ") + Texto + QStringLiteral(" ESCAPE '\\'"),
                 QLatin1Char('%') + PesquisaProdutos::semCuringas(texto) + QLatin1Char('%'));
        c.sql += QStringLiteral(" ORDER BY P.DESCRICAO");
        break;
    case Busca::Original:
        condicao(QStringLiteral("P.PARCELA STARTING WITH ") + Texto, texto);
        // The list is in manufacturer order, which no index gives, so the
        // optimizer would read every stock row and sort; when most products
        // carry no original number their index looks useless to it. The
        // matches are few: take them through that index, then sort them.
        if (!vazio)
            c.sql += QStringLiteral(" PLAN SORT (JOIN (P INDEX (IX_PRODUTOS_PARCELA), E INDEX (IX_ESTOQUE_FILIAL)))");
        c.sql += QStringLiteral(" ORDER BY P.FABRICANTE");
        break;
    case Busca::Fabricante:
        condicao(QStringLiteral("P.FABRICANTE STARTING WITH ") + Texto, texto);
        c.sql += QStringLiteral(" ORDER BY P.FABRICANTE");
        break;
    case Busca::Quantidade: {
        const auto q = leQuantidade(vazio ? QStringLiteral("0") : texto);
        if (!q)
            return recusa(QStringLiteral("Informe a quantidade do estoque em números!"));
        c.sql += QStringLiteral(" AND E.EST_QUANTIDADE = ?");
        c.valores << *q;
        break;
    }
    // Every product: read in the order of the product index and joined to
    // its stock row, so the first rows come at once; the optimizer would
    // otherwise read and sort the whole join before the first row.
    case Busca::ListagemCodigo:
        // Firebird takes PLAN only before ORDER BY. The plan names its indexes, so renaming or
        // dropping one makes this statement fail.
        c.sql += QStringLiteral(" PLAN JOIN (P ORDER IX_PRODUTOS_CODBARRAS, E INDEX (IX_ESTOQUE_FILIAL))"
                                " ORDER BY P.CODBARRAS");
        break;
    case Busca::ListagemDescricao:
        c.sql += QStringLiteral(" PLAN JOIN (P ORDER IX_PRODUTOS_DESCRICAO, E INDEX (IX_ESTOQUE_FILIAL))"
                                " ORDER BY P.DESCRICAO");
        break;
    }
    return c;
}

// Finds the columns by name, so the statement must select all three, as Base does. A NULL reads as
// 0: a product without a cost counts its whole sale price as profit.
Totais totaliza(QSqlDatabase db, const Consulta &c)
{
    QSqlQuery q = Sql::consulta(db, c.sql, c.valores);
    const QSqlRecord r = q.record();
    const int iQtd = r.indexOf(QStringLiteral("EST_QUANTIDADE"));
    const int iVenda = r.indexOf(QStringLiteral("PRECOVENDA"));
    const int iCusto = r.indexOf(QStringLiteral("PRECOCUSTO"));
    Totais t;
    while (q.next()) {
        const double qtd = q.value(iQtd).toDouble();
        const double pv = q.value(iVenda).toDouble();
        const double pc = q.value(iCusto).toDouble();
        t.precoVenda.soma(qtd, pv);
        t.precoCusto.soma(qtd, pc);
        t.lucro.somaLucro(pv, pc, qtd);
        t.quantidade += qtd;
        ++t.linhas;
    }
    return t;
}

// A user code that is not a whole number is denied without reading the table, and a CONTACESSO
// that is NULL or anything but "SIM" denies too.
bool temControleDeAcesso(QSqlDatabase db, const QString &codUsuario)
{
    bool ok = false;
    const int codigo = codUsuario.toInt(&ok);
    if (!ok)
        return false;
    const QVariant v = Sql::valor(db, QStringLiteral("SELECT CONTACESSO FROM USUARIO WHERE CODUSUARIO = ?"), {codigo});
    return v.toString().trimmed() == QLatin1String("SIM");
}

// The query selects a constant, so whether a value came back is the answer, not what it holds.
bool produtoExiste(QSqlDatabase db, int codigo)
{
    return Sql::valor(db, QStringLiteral("SELECT FIRST 1 1 FROM PRODUTOS WHERE CODPRODUTO = ?"), {codigo}).isValid();
}

// Asks movimenta to refuse a missing stock row and a negative result. A shortage gets this
// screen's own text and points at Edit2; other refusals keep their message but are shown as
// information.
Resultado<double> movimentoAvulso(Transaction &tx, int produto, int empresa, double quantidade)
{
    Estoque::Movimento m;
    m.semLinha = Estoque::SemLinha::Recusa;
    m.recusaNegativo = true;
    Resultado<double> r = Estoque::movimenta(tx, produto, empresa, quantidade, m);
    if (r)
        return r;
    if (Estoque::insuficiente(r.recusa()))
        return Recusa{QStringLiteral("O estoque não pode fica negativo"), QStringLiteral("Edit2"), Dialogs::Kind::Info};
    return Recusa{r.recusa().mensagem, QString(), Dialogs::Kind::Info};
}

// Code and bar code must both match one product. The prices stay as variants, so a NULL price
// remains distinct from zero and can go back through gravaPrecos unchanged.
Resultado<Precos> precos(QSqlDatabase db, int produto, const QString &codBarras)
{
    QSqlQuery q = Sql::consulta(db,
                                QStringLiteral("SELECT PRECOCOMPRA, PRECOCUSTO, PRECOVENDA, PRECOATACADO FROM PRODUTOS "
                                               "WHERE CODPRODUTO = ? AND CODBARRAS = ?"),
                                {produto, codBarras});
    if (!q.next())
        return recusa(QStringLiteral("Produto não encontrado!"));
    return Precos{q.value(0), q.value(1), q.value(2), q.value(3)};
}

// Sets only the label; the other limits stay at the defaults of Numero::Regra.
Numero::Regra regraPreco(const QString &rotulo)
{
    Numero::Regra r;
    r.rotulo = rotulo;
    return r;
}

Resultado<> gravaPrecos(Transaction &tx, int produto, const QString &codBarras, const Precos &p)
{
    // All four prices are checked before the UPDATE, so a refusal writes nothing. A NULL price
    // skips the check and is stored as NULL.
    for (const auto &[v, rotulo] : {std::pair{&p.compra, "Preço Compra"}, std::pair{&p.custo, "Preço Custo"},
                                    std::pair{&p.venda, "Preço Venda"}, std::pair{&p.indexado, "Preço Indexado"}})
        if (!v->isNull())
            if (Resultado<> r = Numero::confere(v->toDouble(), regraPreco(QString::fromUtf8(rotulo))); !r)
                return r;
    // Gives a NULL the type Double, so it is bound as a number whatever type the variant had.
    auto valor = [](const QVariant &v) { return v.isNull() ? QVariant(QMetaType(QMetaType::Double)) : v; };
    QSqlQuery q = Sql::executa(tx,
                               QStringLiteral("UPDATE PRODUTOS SET PRECOCOMPRA = ?, PRECOCUSTO = ?, PRECOVENDA = ?, "
                                              "PRECOATACADO = ? WHERE CODPRODUTO = ? AND CODBARRAS = ?"),
                               {valor(p.compra), valor(p.custo), valor(p.venda), valor(p.indexado), produto, codBarras});
    // No row changed means the pair of code and bar code matched no product.
    if (q.numRowsAffected() <= 0)
        return recusa(QStringLiteral("Produto não encontrado!"));
    return {};
}

} // namespace ControleEstoque
