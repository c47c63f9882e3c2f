/*
 * Runs the client searches on the shared search dialog and hands back a client code. The two
 * client searches differ in their keys, statement and columns; both pass the chosen code through a
 * second look in the database, so the caller gets either a code that was just found there or
 * nothing.
 */
#include "registers/clients/screens/PesquisaCliente.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Transaction.h"
#include "ui/search/TFrmPesquisa.h"

#include <QSqlRecord>

namespace Clientes {

std::optional<int> pesquisa(const QStringList &chaves, const QString &selecionada,
                            ConsultaPorChave consulta, const QList<QPair<QString, QString>> &colunas,
                            const QString &campo)
{
    TFrmPesquisa *dlg = FrmPesquisa();
    dlg->setChaves(chaves, selecionada);
    // The callback owns copies of the statement builder and the columns. An error text is shown
    // over the dialog and no query is opened.
    dlg->setConsulta([consulta = std::move(consulta), colunas](TFrmPesquisa &d) {
        const Clientes::Consulta c = consulta(d.chave(), d.texto());
        if (!c.erro.isEmpty()) {
            Dialogs::show(c.erro, QString(), &d);
            return;
        }
        d.abreConsulta(c.sql, c.valores, colunas);
    });
    if (dlg->exec() != QDialog::Accepted || dlg->resultadoVazio())
        return std::nullopt;
    // A value that does not convert comes out of toInt as 0, so ok decides, not the number.
    bool ok = false;
    const int valor = dlg->registroEscolhido().value(campo).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return valor;
}

namespace {

// The chosen client's code, once it is known to be still there.
std::optional<int> existente(const std::optional<int> &cod, QWidget *parent)
{
    if (!cod)
        return std::nullopt;
    // A missing client and a database failure both end as nothing; only the message differs.
    try {
        if (Clientes::CodigoExiste(DM->IBDatabase1(), *cod))
            return cod;
        Dialogs::show(MsgNaoEncontrado, QString(), parent);
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), parent);
    }
    return std::nullopt;
}

} // namespace

std::optional<int> pesquisaCliente(QWidget *parent)
{
    return existente(pesquisa(ChavesPesquisaVenda(), ChavePadraoVenda, &ConsultaPesquisaVenda, ColunasPesquisa(),
                              QStringLiteral("COD_CLI")),
                     parent);
}

std::optional<int> pesquisaClienteTitulo(QWidget *parent)
{
    return existente(pesquisa(ChavesPesquisaTitulo(), ChavePadraoTitulo, &ConsultaPesquisaTitulo,
                              ColunasPesquisaTitulo(), QStringLiteral("COD_CLI")),
                     parent);
}

} // namespace Clientes
