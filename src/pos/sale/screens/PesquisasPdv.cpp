/*
 * Opens the client, product and stock dialogs for the till and hands each choice back as an
 * optional, empty when there is nothing to use.
 */
#include "pos/sale/screens/PesquisasPdv.h"

#include "core/Sessao.h"
#include "core/Transaction.h"
#include "pos/products/screens/ProdutosPdvEstoque.h"
#include "registers/clients/screens/PesquisaCliente.h"
#include "registers/products/logic/PesquisaProdutos.h"
#include "registers/products/screens/TFrmPesquisaProduto.h"

namespace Pdv {

std::optional<int> pesquisaClientePdv(QWidget *)
{
    return Clientes::pesquisa(ChavesClientePdv(), ChaveClientePdvPadrao, &ConsultaClientePdv, ColunasClientePdv(),
                              QStringLiteral("COD_CLI"));
}

std::optional<ProdutoDaPesquisa> pesquisaProdutoPdv(QWidget *tela)
{
    TFrmPesquisaProduto::Opcoes o;
    o.chaves = ChavesProdutoPdv();
    o.chave = PesquisaProdutos::Nome;
    const int empresa = sessao().EditCoEmpresa.trimmed().toInt();
    // The company is read once, before the dialog opens, and captured by value: every search made
    // in that dialog uses the same one.
    o.pesquisa = [empresa](int chave, const QString &texto) -> ConsultaDigitada {
        // A key outside the range CodigoBarras to Categoria is refused before any search is made.
        if (chave < PesquisaProdutos::CodigoBarras || chave > PesquisaProdutos::Categoria)
            return PesquisaProdutos::recusa(Clientes::MsgSemChave);
        return PesquisaProdutos::porChave(chave, texto, empresa);
    };
    const auto p = TFrmPesquisaProduto::escolhe(tela, o);
    if (!p)
        return std::nullopt;
    return ProdutoDaPesquisa{p->codigo, p->quantidade};
}

std::optional<QString> codigoDoEstoque(QWidget *tela)
{
    const auto p = TFrmEstoquePdv::escolhe(tela);
    // A product without a bar code counts as no choice, since the code is all the caller gets.
    if (!p || p->codigoBarras.trimmed().isEmpty())
        return std::nullopt;
    return p->codigoBarras.trimmed();
}

} // namespace Pdv
