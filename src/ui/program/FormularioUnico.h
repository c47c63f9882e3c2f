#pragma once
// A screen with one global instance, created on first use and kept while
// the data module lives (every opener shows the same instance). It goes
// when the data module goes, before its connections close, so no instance
// outlives the connections it shows.
#include "core/DataModule.h"

#include <QObject>
#include <QPointer>

namespace FormularioUnico {
// Marks `form` as a kept instance (RegistroTelas::abre does not free it) and
// frees it when the data module goes (TDM::fechando).
void guarda(QObject *form);
} // namespace FormularioUnico

template <class T>
T *formularioUnico()
{
    static QPointer<T> instancia;
    if (!instancia) {
        instancia = new T;
        FormularioUnico::guarda(instancia);
    }
    return instancia;
}
