/*
 * Marks kept screens and ties their deletion to the data module's closing signal, when one exists.
 */
#include "ui/program/FormularioUnico.h"

namespace FormularioUnico {

void guarda(QObject *form)
{
    form->setProperty("formularioUnico", true);
    if (DM) {
        QPointer<QObject> alvo(form);
        QObject::connect(DM, &TDM::fechando, form, [alvo] { delete alvo.data(); });
    }
}

} // namespace FormularioUnico
