#include "core/Calculos.h"

#include "core/DataModule.h"
#include "core/Transaction.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>

namespace Calculos {
namespace {

QSqlDatabase principal(QSqlDatabase db)
{
    return db.isValid() ? db : DM->IBDatabase1();
}

double soma(const QString &sql, int codigo, QSqlDatabase db)
{
    QSqlQuery q(principal(db));
    q.prepare(sql);
    q.addBindValue(codigo);
    if (!q.exec())
        throw DbError(q.lastError().text());
    return q.next() ? q.value(0).toDouble() : 0.0;
}

void grava(const QString &sql, double valor, int codigo, QSqlDatabase db)
{
    QSqlQuery q(principal(db));
    q.prepare(sql);
    q.addBindValue(valor);
    q.addBindValue(codigo);
    if (!q.exec())
        throw DbError(q.lastError().text());
}

} // namespace

double ValorTotalOrcamento(double valorInicial, double desconto, double juros)
{
    return valorInicial - desconto + juros;
}

double ValorTotalItem(double quantidade, double precoUnitario)
{
    return quantidade * precoUnitario;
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

double ValorLimite(int codCliente, QSqlDatabase db)
{
    QSqlQuery q(principal(db));
    q.prepare(QStringLiteral(
        "SELECT CL.CREDITO, (SELECT SUM(C.VALOR_DEVI) FROM ORCAMENTO O "
        "JOIN CARNE C ON C.COD_CARNE = O.CODORCAMENTO "
        "JOIN TIPOVENDA V ON V.NUMERO = O.CODVENDA "
        "WHERE O.CODCLIENTE = CL.COD_CLI AND C.SITUACAO = 'Nao Paga') "
        "FROM CLIENTE CL WHERE CL.COD_CLI = ?"));
    q.addBindValue(codCliente);
    if (!q.exec())
        throw DbError(q.lastError().text());
    if (!q.next())
        return 0.0;
    return q.value(0).toDouble() - q.value(1).toDouble();
}

double SomaItensOrcamento(int codOrcamento, QSqlDatabase db)
{
    return soma(QStringLiteral("SELECT SUM(QUANTIDADE * PRECO_UNI) FROM ITENS WHERE COD_ITE_OR = ?"), codOrcamento, db);
}

double SomaItensEntrada(int codEntrada, QSqlDatabase db)
{
    return soma(QStringLiteral("SELECT SUM(VALOR_TOTAL) FROM ITENS_ENTRADA WHERE COD_ITE_EN = ?"), codEntrada, db);
}

double AtualizaValorInicialOrcamento(int codOrcamento, QSqlDatabase db)
{
    const double total = SomaItensOrcamento(codOrcamento, db);
    grava(QStringLiteral("UPDATE ORCAMENTO SET VALORINICIAL = ? WHERE CODORCAMENTO = ?"), total, codOrcamento, db);
    return total;
}

double AtualizaValorInicialEntrada(int codEntrada, QSqlDatabase db)
{
    const double total = SomaItensEntrada(codEntrada, db);
    grava(QStringLiteral("UPDATE ENTRADAMERCADORIA SET VALORINICIAL = ? WHERE CODENTRADA = ?"), total, codEntrada, db);
    return total;
}

} // namespace Calculos
