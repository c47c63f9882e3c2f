/*
 * Answers each print request with a message box over the parent and returns false, whatever the
 * document.
 */
#include "sales/screens/ImpressaoVenda.h"

#include "core/Dialogs.h"

#include <QString>

namespace Venda {

bool imprimeDocumentoVenda(QWidget *parent, int codOrcamento)
{
    Q_UNUSED(codOrcamento);
    Dialogs::show(QString::fromUtf8(ImpressaoIndisponivel), QString(), parent);
    return false;
}

} // namespace Venda
