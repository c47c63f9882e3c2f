#include "Telas.h"

#include "common/FrmControleUsuario.h"
#include "common/FrmPrincipal.h"
#include "common/FrmUsuarios.h"
#include "common/FrmVerificaTela.h"
#include "common/TFrmBeckup.h"
#include "common/TFrmBeckupRestore.h"
#include "common/TFrmEmail.h"
#include "common/TFrmSelecionaEmail.h"

// One line per screen, by its class name:
//     TFrmPrincipal::registraTela<TFrmMarcas>();
// A menu item or speed button whose screen is not listed here is shown
// disabled.
void registraTelasRetaguarda()
{
    TFrmPrincipal::registraTela<TFrmUsuarios>();
    TFrmPrincipal::registraTela<TFrmControleUsuario>();
    TFrmPrincipal::registraTela<TFrmVerificaTela>();
    TFrmPrincipal::registraTela<TFrmBeckup>();
    TFrmPrincipal::registraTela<TFrmBeckupRestore>();
    TFrmPrincipal::registraTela<TFrmEmail>();
    TFrmPrincipal::registraTela<TFrmSelecionaEmail>();
}
