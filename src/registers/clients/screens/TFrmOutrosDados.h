#pragma once
// "Outros Dados...": the client's birthplace and parents, work and
// references, spouse, guarantor, commercial references and collection
// address, with the credit limit, the open booklet debt and the balance.
// "&Salvar" writes them into the client in one transaction.
#include <QDialog>
#include <QHash>
#include <QVariantMap>

class QLabel;
class QLineEdit;
class QComboBox;
class QPushButton;
class QTabWidget;

class TFrmOutrosDados : public QDialog {
    Q_OBJECT
public:
    explicit TFrmOutrosDados(int cliente, QWidget *parent = nullptr);

    // The control of column `coluna` (a QLineEdit, or a QComboBox for the
    // states).
    QWidget *controle(const QString &coluna) const { return m_controles.value(coluna); }
    QLabel *LblDebito, *LblSaldo;
    QTabWidget *PageControl1;
    QPushButton *BtnSalvar, *BtnFechar;

public slots:
    void BtnSalvarClick();
    void mostraCredito();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QLineEdit *texto(const QString &coluna);
    QString textoDe(const QString &coluna) const;
    void carrega();
    bool confereCPF(const QString &coluna, const QString &foco);

    int m_cliente;
    QHash<QString, QWidget *> m_controles;
    bool m_perguntouEndereco = false;
};
