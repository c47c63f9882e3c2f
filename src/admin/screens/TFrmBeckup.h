#pragma once
// "Backup ativo": backs up the shop database through the server's backup
// service and then ends the program (it is started again to go on working).
#include "admin/logic/ServicoFirebird.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class TFrmBeckup : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBeckup(QWidget *parent = nullptr);

    // LOCALRESTORE + ddmmyyyy + hhmmss (today, now) + ".FDB".
    static QString nomeBackupProposto(const QString &localRestore);

    // What "ends the program" does; tests replace it. An empty function

    // Fills the edits as when the screen is shown.
    void carregaParametros();

    void SpeedButton1Click();
    void SpeedButton2Click();
    void Button1Click(); // "Iniciar"

    bool rodando() const { return m_rodando; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QLineEdit *Edit3;
    QLineEdit *Edit4;
    QToolButton *SpeedButton1;
    QToolButton *SpeedButton2;
    QPushButton *Button1;
    QPlainTextEdit *MemoServico;
    bool m_rodando = false;
    bool m_encerrado = false;
};
