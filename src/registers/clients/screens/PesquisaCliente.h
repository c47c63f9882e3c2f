#pragma once
// The client searches on the common search dialog: the statements come from
// the clients' rules (always with the typed text bound), the dialog shows
// their rows.
#include "registers/clients/logic/Clientes.h"

#include <QList>
#include <QPair>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace Clientes {

using ConsultaPorChave = std::function<Consulta(const QString &chave, const QString &texto)>;

// Shows the search dialog with `chaves` (`selecionada` at first), running
// `consulta` for the key and text of each search into the grid's
// `colunas`; a statement that cannot run shows its message. After OK on a
// row: its `campo` (an integer). Nothing when the user gave up or the
// result was empty.
std::optional<int> pesquisa(const QStringList &chaves, const QString &selecionada,
                            ConsultaPorChave consulta, const QList<QPair<QString, QString>> &colunas,
                            const QString &campo);

// F8 of the sales screens (the defaulters register, booklet payment, pre-sale
// closing, receipts, reports): a client by the eight keys of
// ChavesPesquisaVenda. The chosen client's code; "Cliente não encontrado!"
// when it is gone meanwhile.
std::optional<int> pesquisaCliente(QWidget *parent);

// F8 of the titles' screens, the finance report and the sale's client field:
// a client by the seven keys of ChavesPesquisaTitulo, as pesquisaCliente.
std::optional<int> pesquisaClienteTitulo(QWidget *parent);

} // namespace Clientes
