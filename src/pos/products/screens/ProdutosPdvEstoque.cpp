/*
 * Turns the inherited stock screen into the till's query-only version by changing the finished
 * base form: columns are redefined, one search box is given a new purpose, and unwanted controls
 * are hidden. The picker entry point builds the form, runs it through the permission check, then
 * reads the chosen product from it.
 */
#include "pos/products/screens/ProdutosPdvEstoque.h"

#include "ui/FormHelpers.h"
#include "ui/program/AbreTelaComPermissao.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

TFrmEstoquePdv::TFrmEstoquePdv(QWidget *parent) : TFrmEstoque(parent)
{
    defineColunas({{QStringLiteral("CODPRODUTO"), QStringLiteral("Código")},
                   {QStringLiteral("CODBARRAS"), QStringLiteral("Barras")},
                   {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")},
                   {QStringLiteral("UNIDADE"), QStringLiteral("Und")},
                   {QStringLiteral("PRECOVENDA"), QStringLiteral("Preço")},
                   {QStringLiteral("EST_QUANTIDADE"), QStringLiteral("Estoque")},
                   {QStringLiteral("ESTOQUEMIN"), QStringLiteral("Est. Min")},
                   {QStringLiteral("SIT_TRIBUTARIA"), QStringLiteral("TRIB.")},
                   {QStringLiteral("CODFORNECEDOR"), QStringLiteral("Cod.For")},
                   {QStringLiteral("FABRICANTE"), QStringLiteral("NCM")},
                   {QStringLiteral("LOCALIZACAO"), QStringLiteral("Localização")},
                   {QStringLiteral("LARGURA"), QStringLiteral("IAT")},
                   {QStringLiteral("TAMANHO"), QStringLiteral("IPPT")}});
    // The last box searches the manufacturer (or NCM) as it is typed.
    defineBusca(Edit8, ControleEstoque::Busca::Fabricante);
    Edit8->setToolTip(QStringLiteral("CONSULTA PRODUTO E O ESTOQUE POR NOME DO FABRICANTE."));
    Edit8->setMaxLength(10);
    // The caption is found through its buddy link to Edit8, so this works only while the base form
    // keeps that link.
    for (QLabel *r : findChildren<QLabel *>())
        if (r->buddy() == Edit8)
            r->setText(QStringLiteral("Nome do Fabricante"));

    // Hidden rather than deleted, so base class code that still refers to these widgets keeps
    // valid pointers.
    for (QWidget *w : std::initializer_list<QWidget *>{ExcluirItem, Devolucao, Saida, EstoqueBaixo, Edit1,
                                                       ProdutosOrdemCodigo, BtnPreco, BtnMovimento, BitBtn2})
        w->hide();
    // No price panel: a double click changes nothing here.
    disconnect(DBGrid1, &QTableView::doubleClicked, nullptr, nullptr);
    DBGrid1->setToolTip(QString());
}

std::optional<ProdutoEscolhido> TFrmEstoquePdv::escolhe(QWidget *parent)
{
    // The form lives on the stack, so the choice has to be read before this function returns and
    // destroys it.
    TFrmEstoquePdv f(parent);
    if (!AbreTelaComPermissao(&f))
        return std::nullopt;
    return f.escolhido();
}
