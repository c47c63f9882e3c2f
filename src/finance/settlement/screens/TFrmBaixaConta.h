#pragma once
// "Vendral - Quitação do Financeiro": settles one financial title. A
// receivable shows its late charges, takes a discount on them under the
// supervisor password, the amount the client pays (less than expected: a
// partial settlement leaving a remainder title) and the change; a payable
// takes a discount below its principal. "&Baixar" writes "Paga" and the
// cash row in one transaction; "&Desfazer" undoes a settlement; "Gravar
// Alterações" stores the payment date and discount without settling.
#include "finance/settlement/logic/BaixaTitulos.h"
#include "finance/titles/logic/Titulos.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFrmBaixaConta : public QDialog {
    Q_OBJECT
public:
    explicit TFrmBaixaConta(QWidget *parent = nullptr);

    QLineEdit *EditConta;
    QPushButton *BitBtn4;
    QWidget *Panel1;
    QLineEdit *EditQuitacao;
    QLineEdit *DBEdit2Desconto;
    QLineEdit *NumTotalEncargos;
    QLineEdit *NumEditValorREC;
    QLineEdit *NumEditTroco;
    QLineEdit *Edit1CAIXA;
    QLineEdit *valorprevisto;
    QLineEdit *valorparcial;
    QPushButton *Btnbaixar;
    QPushButton *BtnDesfazer;
    QPushButton *BitBtn1;
    QPushButton *BitBtn3;
    QLabel *Labeldiasatraso, *LabelMulta, *LabelJuros, *LabelPrincipal, *LabelValTotal, *LabelTaxaJuros,
        *Labeltaxamulta, *LblFilial, *LabelUsuario, *LabelCaixa;

    void BitBtn4Click();
    void BtnbaixarClick();
    void BtnDesfazerClick();
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void mostraTitulo();
    void calcula(Dinheiro desconto);
    bool descontoSaiu();
    // The discount (and with `comCaixa` the cash fields) accepted before a
    // button acts.
    bool camposAceitos(bool comCaixa);
    void totalSaiu();
    void recebidoSaiu();
    bool caixaSaiu();
    BaixaTitulos::Senha pedeSenha(const QString &prompt);
    void mostraReceber(bool receber);
    std::optional<Dinheiro> valor(QLineEdit *e) const;
    void poeValor(QLineEdit *e, Dinheiro v);
    bool receber() const;
    Dinheiro principal() const;
    void foca(QWidget *w);

    std::optional<Titulos::Titulo> m_titulo; // the title on the screen (none before one is found)
    QLineEdit *m_vencimento, *m_principal, *m_valorPago, *m_juros, *m_situacao, *m_descricao, *m_especie,
        *m_parte, *m_tipoConta, *m_documento;
    QList<QWidget *> m_soReceber;
    BaixaTitulos::Encargos m_encargos;
    Dinheiro m_descontoAceito;
    Dinheiro m_previsto; // the expected amount calcula() showed
    bool m_parcial = false;
    bool m_direitoCaixa = false;
    QString m_caixaLiberado;
    QString m_indice;
    bool m_ocupado = false; // a message box of a field's exit is showing
    bool m_recusaAoSair = false; // the last field left was refused
};
