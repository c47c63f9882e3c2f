#pragma once
// "Consulta Número de Série" (screen 18): finds the goods-inward note that
// received a serial number and opens goods inward on it.
#include <QDialog>

class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

class TFrmConsultaSerie : public QDialog {
    Q_OBJECT
public:
    static constexpr int CodigoTela = 18;

    explicit TFrmConsultaSerie(QWidget *parent = nullptr);

    QLineEdit *Edit1;
    QPushButton *BtnConfirmar, *BtnVisualiza, *BtnVolta;
    QTableView *DBGrid1;

    void consulta();
    void BtnConfirmarClick();
    void BtnVisualizaClick();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QStandardItemModel *m_modelo;
};
