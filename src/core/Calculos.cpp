#include "core/Calculos.h"

#include "core/DataModule.h"
#include "core/Sql.h"

#include <QLocale>
#include <QSqlQuery>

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
    return Dinheiro::deReais(quantidade * precoUnitario, Dinheiro::Arredonda::MeioParaLonge);
}

Percentual LePercentual(const QString &texto)
{
    Percentual p;
    QString t = texto.trimmed();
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
    if (p.valor)
        p.valor = quantidade * precoUnitario * *p.valor / 100.0;
    return p;
}

double ValorTotalEntrada(const TotaisEntrada &n)
{
    double total = n.valorInicial + n.seguro + n.totalIpi + n.valTroco - n.desconto + n.despesas;
    if (n.transportadora == 1)
        total += n.valorFrete;
    return total;
}

double ValorTotalFechDup(double valorInicial, double entrada, double desconto, double juros)
{
    return valorInicial - entrada - desconto + juros;
}

double ValorLimite(int codCliente)
{
    QSqlQuery q = Sql::consulta(DM->IBDatabase1(),
                                QStringLiteral("SELECT CL.CREDITO, (SELECT SUM(C.VALOR_DEVI) FROM ORCAMENTO O "
                                               "JOIN CARNE C ON C.COD_CARNE = O.CODORCAMENTO "
                                               "JOIN TIPOVENDA V ON V.NUMERO = O.CODVENDA "
                                               "WHERE O.CODCLIENTE = CL.COD_CLI AND C.SITUACAO = 'Nao Paga') "
                                               "FROM CLIENTE CL WHERE CL.COD_CLI = ?"),
                                {codCliente});
    if (!q.next())
        return 0.0;
    return q.value(0).toDouble() - q.value(1).toDouble();
}

double SomaItensOrcamento(Transaction &tx, int codOrcamento)
{
    return Sql::valor(tx, QStringLiteral("SELECT SUM(QUANTIDADE * PRECO_UNI) FROM ITENS WHERE COD_ITE_OR = ?"),
                      {codOrcamento})
        .toDouble();
}

double SomaItensEntrada(Transaction &tx, int codEntrada)
{
    return Sql::valor(tx, QStringLiteral("SELECT SUM(VALOR_TOTAL) FROM ITENS_ENTRADA WHERE COD_ITE_EN = ?"),
                      {codEntrada})
        .toDouble();
}

double AtualizaValorInicialOrcamento(Transaction &tx, int codOrcamento)
{
    const double total = SomaItensOrcamento(tx, codOrcamento);
    Sql::executa(tx, QStringLiteral("UPDATE ORCAMENTO SET VALORINICIAL = ? WHERE CODORCAMENTO = ?"),
                 {total, codOrcamento});
    return total;
}

double AtualizaValorInicialEntrada(Transaction &tx, int codEntrada)
{
    const double total = SomaItensEntrada(tx, codEntrada);
    Sql::executa(tx, QStringLiteral("UPDATE ENTRADAMERCADORIA SET VALORINICIAL = ? WHERE CODENTRADA = ?"),
                 {total, codEntrada});
    return total;
}

} // namespace Calculos
