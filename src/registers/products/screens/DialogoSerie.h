#pragma once
// What the two serial-number dialogs share: the box "Número de Série" (upper
// case, 45 characters), "&Confirmar", "Cancelar" and "&Fechar", Enter moving
// to the next control (on a button it clicks it, so the serial is confirmed
// by Enter on "&Confirmar"), the box cleared for the next serial, and the
// save of a serial in one transaction.
#include "core/Recusa.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;
class QVBoxLayout;
class Transaction;

class DialogoSerie : public QDialog {
    Q_OBJECT
public:
    QLineEdit *DBEdit1;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3;

    virtual void BitBtn1Click() = 0; // "&Confirmar"

protected:
    DialogoSerie(const QString &nome, QWidget *parent);

    // Puts `w` under the buttons.
    void adicionaRodape(QWidget *w);

    // Runs `grava` in a transaction; a refusal rolls it back and is shown
    // with the serial selected for another try (false).
    bool gravaSerie(const std::function<Resultado<>(Transaction &)> &grava);
    // The box emptied for the next serial.
    void proximaSerie();

    void keyPressEvent(QKeyEvent *event) override;

private:
    QVBoxLayout *m_layout;
};
