#pragma once
// Sale plans (TIPOVENDA), screen 6: how a sale is paid (cash posting, price
// factor, the till's tender, the account heading of its entries, the
// proposed instalments). A cash plan (tender 1) hides the instalment fields
// once the tender is left; F8 searches the account headings and
// "Especificação" opens their register.
#include "finance/common/screens/TFrmCadastroConsulta.h"
#include "reports/RelatorioPagina.h"

class QComboBox;
class QLabel;
class QLineEdit;

class TFrmTipoVenda : public TFrmCadastroConsulta {
    Q_OBJECT
public:
    explicit TFrmTipoVenda(QWidget *parent = nullptr);

    // The printed list of every plan.
    Relatorio::Definicao listagem() const;
    // True while the instalment fields are shown.
    bool parcelasVisiveis() const;

    QComboBox *DBLookupEspecificacao = nullptr; // the heading's description, kept with DBEdit2
    QLineEdit *DBLookupComboBox1 = nullptr; // its account type
    QPushButton *BitBtn1 = nullptr; // "Especificação"

public slots:
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool antesDeGravar() override;
    void depoisDeGravar() override;
    bool podeExcluir() override;
    void imprime() override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    bool verificaFinalizadora(QWidget *deixado);
    void mostraParcelas(bool visiveis);
    void pesquisaEspecificacao();
    void carregaEspecificacoes();
    void mostraEspecificacao();
    QWidget *controle(const char *coluna) const;
};
