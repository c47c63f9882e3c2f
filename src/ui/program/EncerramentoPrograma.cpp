#include "ui/program/EncerramentoPrograma.h"

#include "core/DataModule.h"
#include "core/EncerramentoPorSinal.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

void encerraProgramaPrincipal(std::unique_ptr<QWidget> principal)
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
    // every attachment within a second.
    if (EncerramentoPorSinal::pedido())
        EncerramentoPorSinal::encerraBanco();
    delete DM;
    DM = nullptr;
}
