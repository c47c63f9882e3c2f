#pragma once
// The sale screen's options menu (F7): side tasks of the till. While a
// coupon is in progress only the product register and "close" can be used.
#include <QDialog>
#include <functional>

class QPushButton;

class TFrmOpcoesPDV : public QDialog {
    Q_OBJECT
public:
    // The tasks whose screens other parts of the till bring (the card
    // administration, the fiscal maintenance view, the fiscal menu); an
    // empty one leaves its button without action.
    struct Acoes {
        std::function<void(QWidget *)> admTef;
        std::function<void(QWidget *)> manutencaoFiscal;
        std::function<void(QWidget *)> menuFiscal;
    };
    static Acoes &acoes();

    // `cupomEmCurso`: the sale screen's sale has lines.
    explicit TFrmOpcoesPDV(bool cupomEmCurso, QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void BitBtn5Click();
    void BitBtn1Click();

    QPushButton *BitBtn2 = nullptr;
    QPushButton *BtnLeituraX = nullptr;
    QPushButton *BitBtn5 = nullptr;
    QPushButton *BitBtn7 = nullptr;
    QPushButton *BitBtn1 = nullptr;
    QPushButton *BitBtn4 = nullptr;
};
