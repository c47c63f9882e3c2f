/*
 * Names the makers, turns failures into text, derives a coupon's amounts and fills in the identity
 * of a new printer. No coupon amount is stored: each call adds up the items and payments again, so
 * cancelling an item takes effect in the subtotal, the change and the split by totalizer at once.
 * The maker's name and the identity both come from one table, searched by the enum value.
 */
#include "fiscal/logic/EstadoEcf.h"

namespace Ecf {

namespace {

// Each maker: its name in settings and tools, and its printer as a new one
// comes (brand, model and serial).
struct Modelo {
    Fabricante fabricante;
    const char *nome, *marca, *modelo, *serie;
};
// The names must be in lower case, because fabricantePorNome lowers only the text it is given. The
// serials here are copied whole, so a new one has to keep to 20 characters by itself.
constexpr Modelo modelos[] = {
    {Fabricante::Dataregis, "dataregis", "DATAREGIS", "EP375", "DT020500000000001122"},
    {Fabricante::Bematech, "bematech", "BEMATECH", "MP-4000 TH FI", "BE091010100011200001"},
    {Fabricante::Daruma, "daruma", "DARUMA", "FS700 MACH 2", "DR0810BR000000012345"},
    {Fabricante::Sweda, "sweda", "SWEDA", "IF ST200", "SW031000000000004455"},
    {Fabricante::Elgin, "elgin", "ELGIN", "FIT", "EL030900000000007788"},
};

} // namespace

QString nomeFabricante(Fabricante f)
{
    for (const Modelo &m : modelos)
        if (m.fabricante == f)
            return QLatin1String(m.nome);
    return QString();
}

// Takes the name in any letter case or the enum's number, with blanks around it ignored: " Elgin "
// and "6" both give Elgin, while "5" matches no row and gives nullopt.
std::optional<Fabricante> fabricantePorNome(const QString &nome)
{
    for (const Modelo &m : modelos)
        if (QLatin1String(m.nome) == nome.trimmed().toLower() || QString::number(int(m.fabricante)) == nome.trimmed())
            return m.fabricante;
    return std::nullopt;
}

QString textoFalha(Falha f)
{
    switch (f) {
    case Falha::Nenhuma: return QStringLiteral("sem erro");
    case Falha::SemComunicacao: return QStringLiteral("impressora desligada ou sem comunicação");
    case Falha::Ocupada: return QStringLiteral("impressora ocupada");
    case Falha::Nak: return QStringLiteral("a impressora respondeu NAK");
    case Falha::SemPapel: return QStringLiteral("fim de papel");
    case Falha::ErroImpressora: return QStringLiteral("impressora em erro");
    case Falha::ZPendente: return QStringLiteral("redução Z pendente");
    case Falha::DiaEncerrado: return QStringLiteral("movimento do dia encerrado");
    case Falha::DocumentoAberto: return QStringLiteral("documento aberto");
    case Falha::ForaDeSequencia: return QStringLiteral("comando fora de sequência");
    case Falha::ParametroInvalido: return QStringLiteral("parâmetro inválido");
    case Falha::AliquotaNaoProgramada: return QStringLiteral("alíquota não programada");
    case Falha::FormaNaoProgramada: return QStringLiteral("forma de pagamento não programada");
    case Falha::CancelamentoNaoPermitido: return QStringLiteral("cancelamento não permitido");
    }
    // Reached only by a value outside the enum, since each named failure returns above.
    return QString();
}

// ---------------------------------------------------------------- coupon

Dinheiro Cupom::subtotal() const
{
    Dinheiro s;
    for (const Item &i : itens)
        if (!i.cancelado)
            s += i.total;
    return s;
}

// Counts the full amounts tendered, so it may exceed the total; troco() relies on that.
Dinheiro Cupom::pago() const
{
    Dinheiro s;
    for (const Pagamento &p : pagamentos)
        s += p.valor;
    return s;
}

// 50.00 paid on a total of 47.30 gives 2.70; while the payments still fall short the result is
// zero, never negative.
Dinheiro Cupom::troco() const
{
    const Dinheiro t = pago() - total();
    return t.negativo() ? Dinheiro() : t;
}

// Example: F 10.00 and T1700 20.00 with a discount of 1.00 give ajuste -100 and base 3000. F takes
// -100 * 1000 / 3000 = -33 cents, and T1700, last in key order, takes the other -67. The result,
// 9.67 and 19.33, adds up to the coupon's total of 29.00.
QMap<QString, Dinheiro> Cupom::porTotalizador() const
{
    QMap<QString, Dinheiro> m;
    for (const Item &i : itens)
        if (!i.cancelado)
            m[i.totalizador] += i.total;
    const qint64 ajuste = (acrescimo - desconto).centavos();
    const qint64 base = subtotal().centavos();
    // A zero base would divide by zero below, and an empty map has no last entry for std::prev to
    // reach.
    if (ajuste == 0 || base == 0 || m.isEmpty())
        return m;
    // In proportion to each totalizer; the cents left go to the last one.
    qint64 distribuido = 0;
    auto ultimo = std::prev(m.end());
    for (auto it = m.begin(); it != ultimo; ++it) {
        // Multiplying before dividing keeps the precision; the integer division then drops the
        // fraction of a cent, which is why a remainder is left over.
        const qint64 parte = ajuste * it.value().centavos() / base;
        it.value() += Dinheiro::deCentavos(parte);
        distribuido += parte;
    }
    ultimo.value() += Dinheiro::deCentavos(ajuste - distribuido);
    return m;
}

Identidade Identidade::padrao(Fabricante f, const QString &serie)
{
    Identidade id;
    id.fabricante = f;
    for (const Modelo &m : modelos)
        if (m.fabricante == f) {
            id.marca = QLatin1String(m.marca);
            id.modelo = QLatin1String(m.modelo);
            id.serie = QLatin1String(m.serie);
        }
    // A blank serial keeps the one from the table; a given one is trimmed first, then cut to 20
    // characters.
    if (!serie.trimmed().isEmpty())
        id.serie = serie.trimmed().left(20);
    id.tipo = QStringLiteral("ECF-IF");
    id.firmware = QStringLiteral("0100");
    id.numeroCaixa = QStringLiteral("001");
    id.cnpj = QStringLiteral("11.222.333/0001-81");
    id.ie = QStringLiteral("123.456.789.110");
    id.gravacaoSoftwareBasico = QDateTime(QDate(2012, 1, 2), QTime(8, 0));
    // Rate indexes of the till's tax codes: 01 17 %, 02 25 %, 03 27 %,
    // 04 7 %, then 12 % and 30 % for the other type-60 totalizers.
    id.aliquotasIcms = {{QStringLiteral("01"), 1700}, {QStringLiteral("02"), 2500}, {QStringLiteral("03"), 2700},
                        {QStringLiteral("04"), 700},  {QStringLiteral("05"), 1200}, {QStringLiteral("06"), 3000}};
    // The index carries on from the ICMS table, so none is found in both maps.
    id.aliquotasIss = {{QStringLiteral("07"), 500}};
    // Payment forms numbered as the till's tenders.
    id.formasPagamento = {{QStringLiteral("01"), QStringLiteral("Dinheiro")},
                          {QStringLiteral("02"), QStringLiteral("Cartao")},
                          {QStringLiteral("03"), QStringLiteral("Cheque")},
                          {QStringLiteral("04"), QStringLiteral("Prazo")}};
    return id;
}

} // namespace Ecf
