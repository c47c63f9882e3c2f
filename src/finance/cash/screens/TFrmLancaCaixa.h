#pragma once
// The cash entry form: one CAIXA row typed for a day operation of the cash
// book (opening, closing, withdrawal, supply), an existing row altered, or a
// row shown read-only to print its receipt. "Incluir" checks the row in the
// order the shop knows (description, date, account heading), writes it in
// one transaction and closes; "&Sair" and Esc leave without writing.
#include "finance/cash/logic/Caixa.h"
#include "reports/RelatorioPagina.h"

#include <QDialog>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFrmLancaCaixa : public QDialog {
    Q_OBJECT
public:
    explicit TFrmLancaCaixa(QWidget *parent = nullptr);

    // A day operation's preset row: its label, the edits it takes and the
    // account headings of its type (credits for opening and supply, debits
    // for closing and withdrawal).
    void preparaOperacao(Caixa::Operacao operacao, const Caixa::Lancamento &l);
    // An existing row with every field editable.
    void preparaAlteracao(const Caixa::Lancamento &l);
    // An existing row, read-only, with "&Imprimir Recibo".
    void preparaRecibo(const Caixa::Lancamento &l);
    // The same for openers through the screen registry (the sale screens):
    // the row of key `codigo`; false (after its message) when it is gone.
    Q_INVOKABLE bool mostraRecibo(int codigo);

    // The key of the row written (-1 while nothing was written).
    int codigoGravado() const { return m_gravado; }
    // The row as typed now (credit before the discount).
    Caixa::Lancamento lancamento() const;
    // The receipt of the row shown.
    Relatorio::Definicao recibo() const;

    QLineEdit *DBEditData;
    QLineEdit *DBEditDocumento;
    QLineEdit *DBEditDescricao;
    QLineEdit *DBEditVendedor;
    QLineEdit *DBEditCredito;
    QLineEdit *DBEditDebito;
    QLineEdit *DBEditComissao;
    QLineEdit *DBEditDesconto;
    QLineEdit *DBEdit2;
    QComboBox *DBLookupEspecificacao;
    QLabel *Label8;
    QLabel *Label10;
    QLabel *Label11;
    QPushButton *BitBtn1;
    QPushButton *BtnCancelar;
    QPushButton *BtnRecibo;

public slots:
    // "Incluir": the checks, the row read from the fields, grava, then the
    // form closes on the key written.
    virtual void BitBtn1Click();
    void BtnCancelarClick();
    void BtnReciboClick();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

    enum class Modo { Operacao, Alteracao, Recibo };
    bool verificaDescricaoEData();
    // The description and the date, then the account heading (required):
    // false, with the message shown and the field focused, when one fails.
    bool verificaCampos();
    bool leValores(Caixa::Lancamento &l);
    // Writes the checked row: its key, or nothing once the failure was shown
    // (the form stays open unless the override closed it). The till's form
    // confirms its day operations through the fiscal printer instead.
    virtual std::optional<int> grava(const Caixa::Lancamento &l);

    Modo m_modo = Modo::Alteracao;
    Caixa::Operacao m_operacao = Caixa::Operacao::Abertura;
    Caixa::Lancamento m_original;
    int m_gravado = -1;

private:
    void mostra(const Caixa::Lancamento &l);
    void carregaEspecificacoes(int tipo); // 0: every heading
    void codigoDigitado();
    void especificacaoEscolhida(int indice);
    void pesquisaEspecificacao();
    void habilita(std::initializer_list<QWidget *> editaveis);

    int m_tipoEspecificacao = 0;
};
