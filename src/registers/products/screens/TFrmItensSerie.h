#pragma once
// The serials received for one goods-inward item ("Séries do Produto"): the
// list, its printout and the deletion of one serial.
#include <QDialog>

class QPushButton;
class QStandardItemModel;
class QTableView;

class TFrmItensSerie : public QDialog {
    Q_OBJECT
public:
    TFrmItensSerie(int codItemId, QWidget *parent = nullptr);

    QTableView *DBGrid1;
    QPushButton *BtnVisualizar, *BtnImprimir, *BtnExcluir, *BtnFechar;

    void carrega();
    void BtnExcluirClick();
    void BtnVisualizarClick();

private:
    int m_item;
    QStandardItemModel *m_modelo;
};
