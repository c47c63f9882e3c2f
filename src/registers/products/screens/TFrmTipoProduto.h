#pragma once
#include "registers/common/screens/TFrmCodigoDescricao.h"

class QGroupBox;
class QSqlQueryModel;
class QTableView;

// Product types (TIPO_PRODUTO), screen 59: right-hand buttons with "Aju&da",
// no listing. Under the grid the tax situations (TIPO_TRIBUTO) are shown for
// reference only (read-only, the rows cannot be clicked), on their last row.
class TFrmTipoProduto : public TFrmCodigoDescricao {
    Q_OBJECT
public:
    explicit TFrmTipoProduto(QWidget *parent = nullptr);

    QGroupBox *GroupBox1;
    QTableView *DBGrid2;
    QSqlQueryModel *IBTTipoTributo;

    // Reads the tax situations again and shows their last row.
    bool abreTiposTributo();

protected:
    void showEvent(QShowEvent *event) override;
};

TFrmTipoProduto *FrmTipoProduto();
