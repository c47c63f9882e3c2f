#include "Telas.h"

#include "common/FrmPrincipal.h"

// One line per screen, by its class name:
//     TFrmPrincipal::registraTela<TFrmMarcas>();
// A menu item or speed button whose screen is not listed here is shown
// disabled.
void registraTelasRetaguarda()
{
}
