#pragma once
// "Listagem de Clientes": the clients of a route and category, of a route,
// of a category or all, listed by name or code (report "Listagem de
// Clientes", A4 landscape).
#include "registers/clients/logic/RelatorioClientes.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFrmListCliRota : public QDialog {
    Q_OBJECT
public:
    explicit TFrmListCliRota(QWidget *parent = nullptr);

    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3, *RadioButton4, *RadioButton5;
    QLineEdit *EditRota;
    QComboBox *DBLookupComboBox2;
    QPushButton *BitBtn1, *BitBtn2;

    RelatorioClientes::OpcaoRota opcao() const;

public slots:
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
