#include "Encerramento.h"

#include "core/DataModule.h"
#include "core/EncerramentoPorSinal.h"
#include "vendral2/TFrmPrincipal.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

void encerraRetaguarda(std::unique_ptr<TFrmPrincipal> principal)
{
    principal.reset();
    // Freeing one window may free others: guard each one.
    QList<QPointer<QWidget>> janelas;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (!w->parentWidget())
            janelas << w;
    for (const QPointer<QWidget> &w : std::as_const(janelas))
        delete w.data();

    // After a signal the engine is shut down before the connections close:
    // with nothing of the screens left on them it rolls back and closes
    // every attachment within a second, where a plain detach of an embedded
    // database after a signal can keep the engine busy for many seconds.
    if (EncerramentoPorSinal::pedido())
        EncerramentoPorSinal::encerraBanco();
    delete DM;
    DM = nullptr;
}
