#pragma once
// "Cadastro de Filiais": the companies (EMPRESA) on four pages: header lines,
// switches and logo; the e-mail account; the issuer's data for electronic
// invoices (city lookup filling the official codes, CNPJ and state
// registration checks); the bank-slip data (bank code and name).
// Keys: F2 saves, F3 searches, F6 starts a new company.
#include "ui/register/TFrmCadastroBase.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

class TFrmFilial : public TFrmCadastroBase {
    Q_OBJECT
public:
    explicit TFrmFilial(QWidget *parent = nullptr);

    // Name of a bank by its code ("004" and unknown codes have none).
    static QString NomeBanco(const QString &codigo);
    static bool BancoValido(const QString &codigo);

    QTabWidget *PageControl1;
    QComboBox *DBBoxCidade;
    QLabel *DBImage1;
    QPushButton *BtnAlterarLogotipo;

    // Loads a picture file as the company's logo (saved with "&Gravar").
    bool AlteraLogotipo(const QString &arquivo);

    // The checks run when their field is left (public for the tests).
    void InscricaoEstadualExit();
    void CnpjExit();
    void CidadeExit();
    void NumeroBancoExit();
    void NomeBancoEnter();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool antesDeGravar() override;

private:
    QLineEdit *editDe(const QString &coluna) const;
    QComboBox *comboDe(const QString &coluna) const;
    void carregaCidades();
    void mostraLogotipo();
    void focaPrimeiroDaPagina();
    void mantemFoco(QWidget *w);

    bool m_verificando = false;
    QList<QWidget *> m_ultimosDaPagina;
};
