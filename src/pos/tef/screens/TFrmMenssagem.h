#pragma once
// The card-payment manager's message window: the manager's message of a card
// not approved (or of an administrative answer), centred, until the cashier
// presses OK. It never closes by itself.
#include <QDialog>

class QLabel;
class QPushButton;

class TFrmMenssagem : public QDialog {
    Q_OBJECT
public:
    explicit TFrmMenssagem(QWidget *parent = nullptr);

    // Shows `mensagem` modally until OK.
    static void mostra(QWidget *parent, const QString &mensagem);

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *BitBtn1 = nullptr;
};

// The borderless notice of the card close ("Por favor, destaque a 1ª Via"):
// shown centred for `ms`, the windows kept painted meanwhile.
void avisoCartao(const QString &texto, int ms);
