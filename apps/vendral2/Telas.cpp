#include "Telas.h"

#include "common/FrmAlteraDataHora.h"
#include "common/FrmControleUsuario.h"
#include "common/FrmFilial.h"
#include "common/FrmParametro.h"
#include "common/FrmPrincipal.h"
#include "common/FrmSobre.h"
#include "common/FrmUsuarios.h"
#include "common/FrmVerificaTela.h"
#include "common/TFrmBeckup.h"
#include "common/TFrmBeckupRestore.h"
#include "common/TFrmEmail.h"
#include "common/TFrmSelecionaEmail.h"
#include "registers/FrmCadCidade.h"
#include "registers/FrmCargos.h"
#include "registers/FrmCategoriaCliente.h"
#include "registers/FrmCategoriaProduto.h"
#include "registers/FrmCores.h"
#include "registers/FrmFornecedores.h"
#include "registers/FrmFuncionarios.h"
#include "registers/FrmMarcas.h"
#include "registers/FrmSubCategoriaProduto.h"
#include "registers/FrmTipoProduto.h"
#include "registers/FrmTransportadora.h"

namespace {
// A register with one global instance of its own (opened also by other
// screens' buttons): the menu opens that same instance.
template <class T>
void registraUnica(T *(*instancia)())
{
    TFrmPrincipal::registraTela(QString::fromLatin1(T::staticMetaObject.className()),
                                [instancia](QWidget *) -> QWidget * { return instancia(); });
}
} // namespace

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
    TFrmPrincipal::registraTela<TFrmParametro>();
    TFrmPrincipal::registraTela<TFrmFilial>();
    TFrmPrincipal::registraTela<TFrmSobre>();
    TFrmPrincipal::registraTela<TFrmAlteraDataHora>();
    TFrmPrincipal::registraTela<TFrmFornecedores>();
    TFrmPrincipal::registraTela<TFrmTransportadora>();
    TFrmPrincipal::registraTela<TFrmFuncionarios>();
    TFrmPrincipal::registraTela<TFrmCadCidade>();

    registraUnica(&FrmCategoriaCliente);
    registraUnica(&FrmCargos);
    registraUnica(&FrmCategoriaProduto);
    registraUnica(&FrmSubCategoriaProduto);
    registraUnica(&FrmMarcas);
    registraUnica(&FrmCores);
    registraUnica(&FrmTipoProduto);

    // "Verificação de telas" on the parameters screen opens the catalogue check.
    TFrmParametro::setAbreVerificaTela([](QWidget *parent) {
        TFrmVerificaTela verifica(parent);
        verifica.exec();
    });
}
