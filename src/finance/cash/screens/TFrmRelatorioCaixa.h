#pragma once
// The cash reports (screen 61): the analytical movement grouped by date with
// the sums of each date and of the whole report, and the summary by account
// heading, both under any of nine filters (entry code, dates, company,
// user, withdrawal, opening, closing, till, account heading). The summary
// takes only the company, till, entry code and dates.
#include "finance/cash/logic/Caixa.h"
#include "reports/RelatorioPagina.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class TFrmRelatorioCaixa : public QDialog {
    Q_OBJECT
public:
    explicit TFrmRelatorioCaixa(QWidget *parent = nullptr);

    // The filters as ticked; false (after the message) when a ticked value
    // is not valid.
    bool filtros(Caixa::Filtros *f);
    // Both reports for the filters as ticked (call filtros() first).
    Relatorio::Definicao analitico(const Caixa::Filtros &f) const;
    Relatorio::Definicao sintetico(const Caixa::Filtros &f) const;

    QCheckBox *ChCodigoLancamento;
    QLineEdit *EditLancamentoCaixa;
    QCheckBox *ChData;
    QLineEdit *Data1;
    QLineEdit *Data2;
    QCheckBox *ChFilial;
    QComboBox *DBLookupComboEmpresa;
    QCheckBox *ChUsuario;
    QComboBox *DBLookupUsuario;
    QCheckBox *ChSangria;
    QCheckBox *ChAbertura;
    QCheckBox *ChFechamento;
    QCheckBox *ChCodigoProcesso;
    QLineEdit *Edit1PROCESSO;
    QCheckBox *ChEspecificacao;
    QComboBox *BoxEspecificacao;
    QPushButton *BitBtn1;
    QPushButton *BitBtn3;
    QPushButton *BitBtn2;

public slots:
    void BitBtn1Click();
    void BitBtn3Click();
    void BitBtn2Click();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void carregaListas();
    void pesquisaEspecificacao();
    QString periodo() const;
    QString empresa() const;
    QString caixa() const;
};
