/*
 * Fills the screen registry of the back office, so that a screen can be found by its class name
 * and opened without the caller including its header. registraTelasRetaguarda first declares the
 * new-row defaults of four subsystems, then adds the screens. An entry is made in one of three
 * ways: from the type alone, through an accessor that hands out a shared instance, or with an
 * opener written out on the spot. The main window asks for screens by the same names, so the call
 * has to come before a menu item can find its screen enabled.
 */
#include "Telas.h"

#include "admin/logic/PadroesAdmin.h"
#include "finance/common/logic/PadroesFinanceiro.h"
#include "registers/common/logic/PadroesCadastros.h"
#include "sales/common/logic/PadroesVendas.h"
#include "ui/program/RegistroTelas.h"

#include "admin/screens/TFrmAlteraDataHora.h"
#include "admin/screens/TFrmBeckup.h"
#include "admin/screens/TFrmBeckupRestore.h"
#include "admin/screens/TFrmControleUsuario.h"
#include "admin/screens/TFrmEmail.h"
#include "admin/screens/TFrmFilial.h"
#include "admin/screens/TFrmParametro.h"
#include "admin/screens/TFrmSelecionaEmail.h"
#include "admin/screens/TFrmSobre.h"
#include "admin/screens/TFrmUsuarios.h"
#include "admin/screens/TFrmVerificaTela.h"
#include "finance/cash/screens/TFrmGerenciaCaixa.h"
#include "finance/cash/screens/TFrmLancaCaixa.h"
#include "finance/cash/screens/TFrmRelatorioCaixa.h"
#include "finance/common/screens/TFrmBanco.h"
#include "finance/common/screens/TFrmEspecieConta.h"
#include "finance/common/screens/TFrmEspecificacaoConta.h"
#include "finance/common/screens/TFrmOperadoraCartao.h"
#include "finance/common/screens/TFrmTipoDocumento.h"
#include "finance/common/screens/TFrmTipoVenda.h"
#include "finance/fiscal/screens/TFrmGerarSintegra.h"
#include "finance/reports/screens/TFrmRelContaPagarReceber.h"
#include "finance/settlement/screens/TFrmBaixaConta.h"
#include "finance/settlement/screens/TFrmRetornoBoletoBanco.h"
#include "finance/titles/screens/TFrmContaGenerica.h"
#include "finance/titles/screens/TFrmDuplicataCliente.h"
#include "finance/titles/screens/TFrmDuplicataFornecedor.h"
#include "finance/titles/screens/TFrmFiltroConta.h"
#include "inward/screens/TFrmEntradaMercadoria.h"
#include "registers/clients/screens/TFrmCadCliente.h"
#include "registers/clients/screens/TFrmCategoriaCliente.h"
#include "registers/clients/screens/TFrmListCliRota.h"
#include "registers/clients/screens/TFrmQrpCadCli.h"
#include "registers/clients/screens/TFrmRelClientes.h"
#include "registers/common/screens/TFrmCadCidade.h"
#include "registers/common/screens/TFrmCargos.h"
#include "registers/common/screens/TFrmFornecedores.h"
#include "registers/common/screens/TFrmFuncionarios.h"
#include "registers/common/screens/TFrmTransportadora.h"
#include "registers/products/screens/TFrmCategoriaProduto.h"
#include "registers/products/screens/TFrmConsultaSerie.h"
#include "registers/products/screens/TFrmCores.h"
#include "registers/products/screens/TFrmMarcas.h"
#include "registers/products/screens/TFrmProdutos.h"
#include "registers/products/screens/TFrmRelProdutos.h"
#include "registers/products/screens/TFrmSubCategoriaProduto.h"
#include "registers/products/screens/TFrmTipoProduto.h"
#include "registers/stock/screens/TFrmEstoque.h"
#include "registers/stock/screens/TFrmResumoProduto.h"
#include "sales/booklet/screens/TFrmControleCobranca.h"
#include "sales/booklet/screens/TFrmControleComisCobrador.h"
#include "sales/booklet/screens/TFrmPgtDuplicata.h"
#include "sales/defaulters/screens/TFrmInadiplentes.h"
#include "sales/document/screens/TFrmOrcamento.h"
#include "sales/document/screens/TFrmQrpProposta.h"
#include "sales/presale/screens/TF_Baixa.h"
#include "sales/receipts/screens/TFrmRecibo.h"
#include "sales/reports/screens/TFrmDataResumoVenda.h"
#include "vendral2/TFrmPrincipal.h"

namespace {
// A register with one global instance of its own (opened also by other
// screens' buttons): the menu opens that same instance.
template <class T>
void registraUnica(T *(*instancia)())
{
    // The key comes from Qt's meta-object, so T needs its own Q_OBJECT; without it
    // staticMetaObject is the inherited one and the entry would be filed under the base class's
    // name. Only the accessor's address is captured, and it is called when the entry is opened,
    // not here, so registering builds no window. The parent handed to the opener is ignored: the
    // accessor alone decides how the shared instance is created and owned. For example, an
    // accessor returning TFrmMarcas * gives the key "TFrmMarcas", and opening that entry returns
    // whatever the accessor returns.
    RegistroTelas::registra(QString::fromLatin1(T::staticMetaObject.className()),
                                [instancia](QWidget *) -> QWidget * { return instancia(); });
}
} // namespace

// One line per screen, by its class name:
//     RegistroTelas::registra<TFrmMarcas>();
// A menu item or speed button whose screen is not listed here is shown
// disabled.
void registraTelasRetaguarda()
{
    // The new-row defaults of every subsystem's tables.
    declaraPadroesAdmin();
    // The defaults are declared ahead of the first registration, so no entry made below can open a
    // screen while its tables still lack them.
    declaraPadroesCadastros();
    declaraPadroesVendas();
    declaraPadroesFinanceiro();

    // Only the type is written here, whereas the main window names screens by string in abreTela
    // and adicionaItem. The compiler does not compare the two: after renaming a class, change
    // those strings as well, or the item stays disabled.
    RegistroTelas::registra<TFrmUsuarios>();
    RegistroTelas::registra<TFrmControleUsuario>();
    RegistroTelas::registra<TFrmVerificaTela>();
    RegistroTelas::registra<TFrmBeckup>();
    RegistroTelas::registra<TFrmBeckupRestore>();
    RegistroTelas::registra<TFrmEmail>();
    RegistroTelas::registra<TFrmSelecionaEmail>();
    RegistroTelas::registra<TFrmParametro>();
    RegistroTelas::registra<TFrmFilial>();
    RegistroTelas::registra<TFrmSobre>();
    RegistroTelas::registra<TFrmAlteraDataHora>();
    RegistroTelas::registra<TFrmFornecedores>();
    RegistroTelas::registra<TFrmTransportadora>();
    RegistroTelas::registra<TFrmFuncionarios>();
    RegistroTelas::registra<TFrmCadCidade>();
    RegistroTelas::registra<TFrmProdutos>();
    RegistroTelas::registra<TFrmEntradaMercadoria>();
    RegistroTelas::registra<TFrmOrcamento>();
    RegistroTelas::registra<TF_Baixa>();
    RegistroTelas::registra<TFrmQrpProposta>();
    RegistroTelas::registra<TFrmConsultaSerie>();
    RegistroTelas::registra<TFrmCadCliente>();
    RegistroTelas::registra<TFrmEstoque>();
    RegistroTelas::registra<TFrmResumoProduto>();
    RegistroTelas::registra<TFrmRelProdutos>();
    RegistroTelas::registra<TFrmRelClientes>();
    RegistroTelas::registra<TFrmListCliRota>();
    RegistroTelas::registra<TFrmQrpCadCli>();
    // Freed when closed: each opening starts anew (the sale screen opens the
    // defaulters read-only, and the next opening shows every button again).
    RegistroTelas::registra<TFrmInadiplentes>();
    // Entries are also used by other screens, as the notes at the line ends show. A class that no
    // menu item names may still be needed, so look for its name across the program before removing
    // a line.
    RegistroTelas::registra<TFrmDataResumoVenda>(); // also the client register's deleted-orders printout
    RegistroTelas::registra<TFrmRecibo>();
    RegistroTelas::registra<TFrmPgtDuplicata>();
    RegistroTelas::registra<TFrmControleCobranca>();
    RegistroTelas::registra<TFrmControleComisCobrador>(); // kept: its inputs stay between openings

    // Pass the accessor itself, without parentheses: T is deduced from its return type, and the
    // call is left for the opening. The plain form with the type would not mention the accessor,
    // and the menu could then show a different window from the one other screens' buttons open.
    registraUnica(&FrmCategoriaCliente);
    registraUnica(&FrmCargos);
    registraUnica(&FrmCategoriaProduto);
    registraUnica(&FrmSubCategoriaProduto);
    registraUnica(&FrmMarcas);
    registraUnica(&FrmCores);
    registraUnica(&FrmTipoProduto);
    registraUnica(&FrmEspecificacaoConta);
    registraUnica(&FrmEspecieConta);
    registraUnica(&FrmBanco);
    registraUnica(&FrmOperadoraCartao);
    RegistroTelas::registra<TFrmTipoDocumento>();
    RegistroTelas::registra<TFrmTipoVenda>();
    RegistroTelas::registra<TFrmRetornoBoletoBanco>();
    RegistroTelas::registra<TFrmGerarSintegra>();
    RegistroTelas::registra<TFrmBaixaConta>();
    RegistroTelas::registra<TFrmDuplicataFornecedor>();
    RegistroTelas::registra<TFrmDuplicataCliente>();
    RegistroTelas::registra<TFrmGerenciaCaixa>();
    RegistroTelas::registra<TFrmRelatorioCaixa>();
    RegistroTelas::registra<TFrmRelContaPagarReceber>();
    RegistroTelas::registra<TFrmFiltroConta>(); // the client register's "Fi&nanceiro"
    RegistroTelas::registra<TFrmLancaCaixa>();  // a sale's cash row and its receipt
    // The direct finance entry frees itself when closed: each opening starts anew.
    RegistroTelas::registra(QStringLiteral("TFrmContaGenerica"), [](QWidget *parent) -> QWidget * {
        // Each call of this opener builds another window, and unlike in registraUnica the parent
        // is passed on to it.
        auto *f = new TFrmContaGenerica(parent);
        // Qt deletes the widget once a close is accepted; hiding it, or a close event that is
        // ignored, leaves it alive. A caller must therefore not keep the returned pointer past the
        // closing, and values typed in one opening are gone at the next.
        f->setAttribute(Qt::WA_DeleteOnClose);
        return f;
    });

}
