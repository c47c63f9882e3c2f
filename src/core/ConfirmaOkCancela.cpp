/*
 * Asks an OK/Cancel question through the replacement function when one is set, else through ask().
 */
#include "core/ConfirmaOkCancela.h"

#include "core/Dialogs.h"
#include "core/EncerramentoPorSinal.h"

namespace Dialogs {

namespace {

ConfirmadorOkCancela &confirmador()
{
    static ConfirmadorOkCancela f;
    return f;
}

} // namespace

bool confirmaOkCancela(const QString &text, const QString &title, QWidget *parent)
{
    // Ending on a signal agrees to nothing.
    if (EncerramentoPorSinal::pedido())
        return false;
    if (!confirmador())
        return ask(text, title, true, parent);
    // The replacement receives the default title instead of an empty one; ask() above gets the
    // title as given.
    return confirmador()(title.isEmpty() ? defaultTitle() : title, text, parent);
}

void setConfirmadorOkCancela(ConfirmadorOkCancela f)
{
    confirmador() = std::move(f);
}

} // namespace Dialogs
