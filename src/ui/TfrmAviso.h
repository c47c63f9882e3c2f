#pragma once
// The wait notice: a borderless box with a message, closed by "&OK" or by
// releasing Escape; closing it empties the message.
#include <QDialog>

class QLabel;
class QPushButton;
class QTextEdit;

class TfrmAviso : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAviso(QWidget *parent = nullptr);

    // At most 200 characters are kept.
    void setMensagem(const QString &texto);
    QString mensagem() const;

    QTextEdit *msg;
    QPushButton *SpdbtOK;
    QLabel *Image1;
    QLabel *Image2;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;
};

// The one wait notice of the program, created on first use and kept.
TfrmAviso *frmAviso();
