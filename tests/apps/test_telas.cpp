// The back office's real screen list on the main window: every screen that
// exists opens from its menu item, the others stay disabled.
#include "Telas.h"
#include "apps/PrincipalTest.h"
#include "support/Modal.h"

#include <QAction>
#include <QToolButton>

using TelasRetaguarda = PrincipalTest;

// Walks a table of menu paths and triggers the action behind each one. The modal window that comes
// up reports its class name, which must match the one on the row. Two rows may name the same
// class, as the payable and receivable items both do with TFrmContaGenerica, because a row checks
// only which class opens.
TEST_F(TelasRetaguarda, BuiltScreensOpenFromTheirMenuItems)
{
    entra();
    // Runs after the login and before the first lookup, since the loop requires every listed
    // action to be enabled already.
    registraTelasRetaguarda();
    const struct {
        const char *caminho;
        const char *classe;
    } itens[] = {
        {"Cadastros > Cadastro de Produtos > Cadastro", "TFrmProdutos"},
        {"Cadastros > Cadastro de Produtos > Marca", "TFrmMarcas"},
        {"Cadastros > Cadastro de Produtos > Categoria", "TFrmCategoriaProduto"},
        {"Cadastros > Cadastro de Produtos > Sub Categoria", "TFrmSubCategoriaProduto"},
        {"Cadastros > Cadastro de Produtos > Cores", "TFrmCores"},
        {"Cadastros > Cadastro de Produtos > Tipos  e  Situação Tributária", "TFrmTipoProduto"},
        {"Cadastros > Cadastro de Funcionários > Cargos", "TFrmCargos"},
        {"Cadastros > Cadastro de Clientes > Categoria de Clientes", "TFrmCategoriaCliente"},
        {"Cadastros > Cadastro de Clientes > Ficha de Todos Clientes", "TFrmQrpCadCli"},
        {"Cadastros > Cadastro de Filial", "TFrmFilial"},
        {"Cadastros > Parâmetros do Sistema", "TFrmParametro"},
        {"Cadastros > Cadastro de Usuários > Cadastro", "TFrmUsuarios"},
        {"Cadastros > Cadastro de Usuários > Controle de Usuários", "TFrmControleUsuario"},
        {"Cadastros > Cadastro de Usuários > Atualização de Telas", "TFrmVerificaTela"},
        {"Cadastros > Cadastro de Clientes > Seleção de Email > Envio de Email", "TFrmEmail"},
        {"Utilitários > Sobre", "TFrmSobre"},
        {"Cadastros > Cadastro Fornecedores", "TFrmFornecedores"},
        {"Cadastros > Cadastro Transportadora", "TFrmTransportadora"},
        {"Cadastros > Cadastro de Funcionários > Cadastro...", "TFrmFuncionarios"},
        {"Cadastros > Cadastro de Cidades", "TFrmCadCidade"},
        {"Cadastros > Cadastro de Clientes > Cadastro", "TFrmCadCliente"},
        {"Cadastros > Controle de Estoque", "TFrmEstoque"},
        {"Financeiro > Cadastro: Especificação de Contas", "TFrmEspecificacaoConta"},
        {"Listagens > Relatório Cadastro Especificação de Contas", "TFrmEspecificacaoConta"},
        {"Financeiro > Cadastro: Espécie da Conta", "TFrmEspecieConta"},
        {"Financeiro > Cadastro: Bancos/Portadores", "TFrmBanco"},
        {"Cadastros > Cadastro de Operadora de Cartões", "TFrmOperadoraCartao"},
        {"Cadastros > Transações: Tipo de Documento", "TFrmTipoDocumento"},
        {"Cadastros > Planos_: Tipos de Vendas", "TFrmTipoVenda"},
        {"Caixa > Gerenciador do Caixa", "TFrmGerenciaCaixa"},
        {"Listagens > Movimentação do Fluxo de Caixa", "TFrmRelatorioCaixa"},
        {"Vendas/Compras > Entrada de Mercadorias > Lançamento de Mercadorias", "TFrmEntradaMercadoria"},
        {"Vendas/Compras > Entrada de Mercadorias > Consulta Lançamento por Série", "TFrmConsultaSerie"},
        {"Financeiro > Contas a Pagar > DUPLICATAS A PAGAR", "TFrmContaGenerica"},
        {"Financeiro > Contas a Receber > DUPLICATAS A RECEBER", "TFrmContaGenerica"},
        {"Listagens > Movimento por produto", "TFrmResumoProduto"},
        {"Listagens > Curva ABC", "TFrmResumoProduto"},
        {"Cadastros > Cadastro de Funcionários > Comissão para cobrador", "TFrmControleComisCobrador"},
    };
    // Paths are passed on exactly as written, double spaces included, and decoded as UTF-8 because
    // of their accents.
    for (const auto &i : itens) {
        SCOPED_TRACE(i.caminho);
        QAction *acao = principal->acao(QString::fromUtf8(i.caminho));
        // The two assertions end the whole test at the first missing or disabled item, so a null
        // action is never dereferenced. A wrong class further down is only recorded, and the loop
        // goes on.
        ASSERT_TRUE(acao);
        ASSERT_TRUE(acao->isEnabled());
        // Fresh for each row: if no modal window appears it stays empty and the comparison fails,
        // instead of passing on the previous row's class.
        QString aberta;
        // Set up before the trigger, because a modal screen holds trigger() until it is closed.
        // The handler notes the class and closes the window, which lets the loop continue.
        Ui::quandoModal([&](QWidget *w) {
            aberta = QString::fromLatin1(w->metaObject()->className());
            w->close();
        });
        acao->trigger();
        EXPECT_EQ(aberta, QString::fromLatin1(i.classe));
    }
    // The products button is checked only for being enabled; it is not clicked.
    EXPECT_TRUE(principal->botao(QStringLiteral("BtnProdutos"))->isEnabled());
}
