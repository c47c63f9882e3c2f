#pragma once
// The product reports and labels as the till has them: the back office's
// screen and listings without the price increase, the simple and minimum
// stock checks, the price table and the order by location; the supplier
// listing prints the manufacturer (or NCM), the standard inventory the bar
// code as its code; the five label kinds print on sheets. A start below 1
// starts at the first cell.
#include "registers/products/screens/TFrmRelProdutos.h"
#include "reports/RelatorioPagina.h"

namespace RelatoriosProdutoPdv {

// The listing of `tipo` as the till prints it.
Relatorio::Definicao listagem(RelatorioProdutos::Tipo tipo, Relatorio::Dados dados);
// The label sheet of `tipo` (RB4, RB7, RB8, RB9, RB_1), its first product
// in cell `inicio` (1-based; the cells before it print nothing).
Relatorio::Etiquetas etiquetas(RelatorioProdutos::Tipo tipo, Relatorio::Dados dados, int inicio);

} // namespace RelatoriosProdutoPdv

class TFrmRelProdutosPdv : public TFrmRelProdutos {
    Q_OBJECT
public:
    explicit TFrmRelProdutosPdv(QWidget *parent = nullptr);

public slots:
    void BitBtn1PdvClick(); // "&Visualizar"
    void PesquisaProdutoPdv();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
