#pragma once
// The serials received for one goods-inward item ("Séries do Produto"): the
// list, its printout and the deletion of one serial. A deletion belongs to
// the note being edited: "&Excluir" takes the serial off the list and hands
// it to the opener (`exclui`), which keeps it until the note is saved (the
// serial goes in the save's transaction) or abandoned (it stays). Serials
// already handed over (`excluidas`, SE_CODSERIE) are not listed. Without
// `exclui` the list is read and printed only.
#include "registers/products/logic/Series.h"

#include <QDialog>
#include <functional>

class QPushButton;
class QStandardItemModel;
class QTableView;

class TFrmItensSerie : public QDialog {
    Q_OBJECT
public:
    TFrmItensSerie(int codItemId, QWidget *parent = nullptr, std::function<void(const Series::Serie &)> exclui = {},
                   QList<int> excluidas = {});

    QTableView *DBGrid1;
    QPushButton *BtnVisualizar, *BtnImprimir, *BtnExcluir, *BtnFechar;

    void carrega();
    void BtnExcluirClick();
    void BtnVisualizarClick();

private:
    int m_item;
    std::function<void(const Series::Serie &)> m_exclui;
    QList<int> m_excluidas;
    QList<Series::Serie> m_series; // as listed
    QStandardItemModel *m_modelo;
};
