/*
 * Decides who may raise prices in bulk, reads the typed percentage and carries out the increase.
 * The grant check and the reading of the percentage are separate steps for the caller to run
 * first, since the increase itself tests neither. It lists the products with the report's own
 * statement, holds their columns in memory, then recomputes and writes one product at a time
 * inside the caller's transaction.
 */
#include "registers/products/logic/MajoraPrecos.h"

#include "core/Sql.h"
#include "registers/products/logic/FormacaoPreco.h"
#include "registers/products/logic/Produtos.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantMap>

namespace MajoraPrecos {

Permissao permissao(QSqlDatabase db, int usuario)
{
    QSqlQuery q = Sql::consulta(
        db, QStringLiteral("SELECT DISPONIVEL FROM USUARIO_TELA WHERE CODTELA = 16 AND USU_CODUSUARIO = ?"), {usuario});
    int linhas = 0;
    QString disponivel;
    while (q.next()) {
        ++linhas;
        disponivel = q.value(0).toString().trimmed();
    }
    if (linhas == 0)
        return Permissao::SemRegistro;
    // Several rows are a refusal whatever each one says, so `disponivel`, which holds just the
    // last row read, is not consulted for them.
    if (linhas > 1)
        return Permissao::Varias;
    return disponivel == QLatin1String("NAO") ? Permissao::Negada : Permissao::Permitida;
}

QString mensagem(Permissao p, const QString &nomeUsuario)
{
    switch (p) {
    case Permissao::Permitida: return QString();
    case Permissao::SemRegistro: return QStringLiteral("Usuário: ") + nomeUsuario + QStringLiteral(" sem permissão !");
    case Permissao::Negada:
    case Permissao::Varias:
        return QStringLiteral("Usuário: ") + nomeUsuario + QStringLiteral(" sem permissão para Majorar Preço !");
    }
    return QString();
}

Indice indice(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return {0, MensagemVazio};
    bool ok = false;
    const int v = t.toInt(&ok);
    // toInt fails on "12,5", on "abc" and on a number too large for an int; these share one
    // message with "-3", while zero gets its own below.
    if (!ok || v < 0)
        return {0, MensagemInvalido + texto};
    if (v == 0)
        return {0, MensagemZero};
    return {v, QString()};
}

QString mensagemConcluido(int alterados)
{
    return QStringLiteral("Majora Preço concluído: %1 produto(s) alterado(s).").arg(alterados);
}

Resultado majora(Transaction &tx, const RelatorioProdutos::Filtros &filtros, int empresa, int percentual)
{
    using namespace RelatorioProdutos;
    const Consulta c = consulta(filtros, empresa, Ordenacao::CodigoProduto);
    QSqlQuery q = Sql::executa(tx, c.sql, c.valores);
    QList<QVariantMap> produtos;
    QSet<int> vistos; // a product is raised once
    while (q.next()) {
        const QSqlRecord r = q.record();
        const int codigo = r.value(QStringLiteral("CODPRODUTO")).toInt();
        if (vistos.contains(codigo))
            continue;
        vistos.insert(codigo);
        QVariantMap v;
        // The keys are upper-cased because entradaDe and precosDe look up upper-case names and a
        // QVariantMap tells case apart.
        for (int i = 0; i < r.count(); ++i)
            v.insert(r.fieldName(i).toUpper(), r.value(i));
        produtos << v;
    }
    Resultado res;
    res.listados = produtos.size();
    for (const QVariantMap &v : produtos) {
        const FormacaoPreco::Entrada e = Produtos::entradaDe(v);
        if (e.precoCompra <= 0)
            continue; // no purchase price to raise from: the sale price would drop to 0
        FormacaoPreco::Precos p = Produtos::precosDe(v);
        p.custo = FormacaoPreco::custo(e, p.custo);
        // The base is the purchase price, not the present sale price, so a second run with the
        // same percentage does not compound. A purchase price of 80 with 25 gives 80 + 80 x 25 /
        // 100 = 100, worked out in double so that cents are kept.
        p.venda = e.precoCompra + e.precoCompra * percentual / 100;
        FormacaoPreco::indexa(e, p);
        FormacaoPreco::margem(p);
        Produtos::gravaFormacaoPreco(tx, v.value(QStringLiteral("CODPRODUTO")).toInt(),
                                     {{"PRECOCUSTO", p.custo},
                                      {"PRECOVENDA", p.venda},
                                      {"PRECOATACADO", p.indexado},
                                      {"VALOR_PRAZO", p.prazo},
                                      {"MARLUCRO", p.margem}});
        ++res.alterados;
    }
    return res;
}

} // namespace MajoraPrecos
