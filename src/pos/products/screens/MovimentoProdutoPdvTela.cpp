/*
 * Swaps the data behind the back office's movement summary: the figures and both lists come from
 * the MovimentoProdutoPdv queries, with the arguments passed on unchanged. It keeps no state of
 * its own.
 */
#include "pos/products/screens/MovimentoProdutoPdvTela.h"

#include "pos/products/logic/MovimentoProdutoPdv.h"

TFrmResumoProdutoPdv::TFrmResumoProdutoPdv(QWidget *parent) : TFrmResumoProduto(parent) {}

ResumoProduto::Movimento TFrmResumoProdutoPdv::calculaMovimento(QSqlDatabase db, int produto, int empresa,
                                                               const QDate &inicio, const QDate &fim)
{
    // Nothing is caught here, so a DbError from the query goes up to the caller in the base
    // screen, which has to deal with it.
    return MovimentoProdutoPdv::movimento(db, produto, empresa, inicio, fim);
}

ResumoProduto::Consulta TFrmResumoProdutoPdv::consultaSaidas(int produto, int empresa, const QDate &inicio,
                                                             const QDate &fim)
{
    return MovimentoProdutoPdv::saidas(produto, empresa, inicio, fim);
}

ResumoProduto::Consulta TFrmResumoProdutoPdv::consultaEntradas(int produto, int empresa, const QDate &inicio,
                                                               const QDate &fim)
{
    return MovimentoProdutoPdv::entradas(produto, empresa, inicio, fim);
}

QStringList TFrmResumoProdutoPdv::chavesPesquisa() const
{
    return {QStringLiteral("Código de Barras"), QStringLiteral("Nome"), QStringLiteral("PrecoVenda"),
            QStringLiteral("Consulta Por Código do Fornecedor"), QStringLiteral("Consulta por Trecho")};
}
