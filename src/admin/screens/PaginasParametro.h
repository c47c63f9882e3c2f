#pragma once
// The parameters screen's inner pages: "Parametros" (identity, numbering,
// the system switches), "Outras Informações" (tills, backup, the fiscal
// printer and its payment codes, the accent cleaning) and "TEF" (the
// "Confp.ini" folders of each card service). The first two bind their
// controls to the PARAMETROS columns through the screen's fields.
#include <QWidget>

class CamposParametro;
class QLineEdit;
class QPushButton;

class PaginaParametros : public QWidget {
public:
    explicit PaginaParametros(CamposParametro &dados, QWidget *parent = nullptr);
};

class PaginaOutrasInformacoes : public QWidget {
public:
    explicit PaginaOutrasInformacoes(CamposParametro &dados, QWidget *parent = nullptr);

    QLineEdit *EditQuantLinhaOrcamento; // a "Confp.ini" key, not a column
    QPushButton *BtnRetiraAcento;
};

class PaginaTef : public QWidget {
public:
    explicit PaginaTef(QWidget *parent = nullptr);

    QLineEdit *EditTef_dial_Req, *EditTef_dial_Resp, *EditCrediShop_Req, *EditCrediShop_Resp;
    QLineEdit *EditHiper_Req, *EditHiper_Resp, *EDITTECBAN_REQ, *EDITTECBAN_RESP;
};
