#pragma once
// "Pesquisa de Nota de Entrada": finds a goods-inward note by the supplier's
// invoice number, supplier and type, or by its control number. The opener
// shows the note found (`notaEncontrada`) when the dialog closes.
#include <QDialog>
#include <QVariant>
#include <optional>

class QComboBox;
class QLineEdit;
class QPushButton;

class TFrmPesquisaNotaEntrada : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPesquisaNotaEntrada(QWidget *parent = nullptr);

    QLineEdit *EditNumero, *Edit1;
    QComboBox *DBLookupComboBox1, *ComboBox1;
    QPushButton *BitBtn3, *BtnConfirmar, *BtnFechar;

    std::optional<int> notaEncontrada;

    // The purchases search (by supplier code or name, or invoice number):
    // the CODENTRADA of the purchase chosen, nothing when none was.
    static std::optional<QVariant> escolheCompra(QWidget *parent);

    void BtnConfirmarClick();
    void BitBtn3Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};
