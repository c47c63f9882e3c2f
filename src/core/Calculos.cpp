/*
 * Works out document and line amounts in plain double arithmetic; only the functions taking a
 * Transaction touch the database. ValorImposto builds on LePercentual and passes its error
 * through, while AtualizaValorInicialEntrada stores what SomaItensEntrada reads.
 */
#include "core/Calculos.h"

#include "core/Sql.h"

#include <QLocale>

namespace Calculos {

double ValorTotalOrcamento(double valorInicial, double desconto, double juros)
{
    return valorInicial - desconto + juros;
}

double ValorTotalItem(double quantidade, double precoUnitario)
{
    return quantidade * precoUnitario;
}

std::optional<Dinheiro> TotalLinha(double quantidade, double precoUnitario)
{
    // Half a cent moves away from zero: 0.5 x 0.25 = 0.125 gives 0.13, and -0.5 x 0.25 gives
    // -0.13.
    return Dinheiro::deReais(quantidade * precoUnitario, Dinheiro::Arredonda::MeioParaLonge);
}

Percentual LePercentual(const QString &texto)
{
    Percentual p;
    QString t = texto.trimmed();
    // Blank text leaves both valor and erro empty, so ok() is true and callers must still test
    // valor before using it.
    if (t.isEmpty())
        return p;
    // Written with the decimal comma; thousands dots are accepted as typed.
    bool ok = false;
    const double v = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(t, &ok);
    if (!ok) {
        p.erro = QStringLiteral("'%1' não é um percentual válido.").arg(texto);
        return p;
    }
    p.valor = v;
    return p;
}

Percentual ValorImposto(double quantidade, double precoUnitario, const QString &percentual)
{
    Percentual p = LePercentual(percentual);
    // valor changes meaning here, from percentage to amount: 2 x 50.00 at "12,00" gives 12.00.
    if (p.valor)
        p.valor = quantidade * precoUnitario * *p.valor / 100.0;
    return p;
}

double ValorTotalEntrada(const TotaisEntrada &n)
{
    // For example, 100 + 5 + 10 + 0 - 15 + 20 = 120; freight of 30 makes it 150 only when
    // transportadora is 1.
    double total = n.valorInicial + n.seguro + n.totalIpi + n.valTroco - n.desconto + n.despesas;
    if (n.transportadora == 1)
        total += n.valorFrete;
    return total;
}

double ValorTotalFechDup(double valorInicial, double entrada, double desconto, double juros)
{
    return valorInicial - entrada - desconto + juros;
}

double SomaItensEntrada(Transaction &tx, int codEntrada)
{
    return Sql::valor(tx, QStringLiteral("SELECT SUM(VALOR_TOTAL) FROM ITENS_ENTRADA WHERE COD_ITE_EN = ?"),
                      {codEntrada})
        .toDouble();
}

double AtualizaValorInicialEntrada(Transaction &tx, int codEntrada)
{
    const double total = SomaItensEntrada(tx, codEntrada);
    Sql::executa(tx, QStringLiteral("UPDATE ENTRADAMERCADORIA SET VALORINICIAL = ? WHERE CODENTRADA = ?"),
                 {total, codEntrada});
    return total;
}

} // namespace Calculos
