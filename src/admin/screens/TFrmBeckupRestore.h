#pragma once
// "Restaura Backup do Banco de Dados" (screen 26): a backup page and a restore
// page that run the database server's services and wait for them to end.
#include "admin/logic/ServicoFirebird.h"

#include <QDialog>
#include <QString>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

class TFrmBeckupRestore : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBeckupRestore(QWidget *parent = nullptr);

    // What the main menu does before opening the screen: LOCALBEKUP into
    // Edit1 and LOCALRESTORE into Edit2.
    void carregaParametros();

    void Button1Click(); // "..." of the restore page
    void Button2Click(); // "..." of the backup page
    void BitBtn1Click(); // "Backup"
    void BitBtn2Click(); // "Restore"

    bool rodando() const { return m_rodando; }

    void done(int result) override;

private:
    void PageControl1Change(int index);
    // Restores with the screen locked while the service runs.
    ServicoFirebird::Resultado restaura(const QString &arquivo, const QString &banco, bool substitui);

    QTabWidget *PageControl1;
    QLineEdit *Edit1;
    QLineEdit *Edit2;
    QLineEdit *Edit3;
    QLineEdit *Edit4;
    QPushButton *Button1;
    QPushButton *Button2;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QPlainTextEdit *MemoServico;
    bool m_rodando = false;
};
