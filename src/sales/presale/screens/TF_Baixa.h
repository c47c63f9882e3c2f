#pragma once
// "VENDRAL - Fecha Notas" (screen 34): closes the pre-sales and quotations
// the sale screen saved without moving stock ("&Baixa F2"), issues an
// invoice from one ("E&mite Nota", "&Imprimir"), writes the NF-e text of an
// invoice and opens the document's receivables ("Financ&eiro"). It shows one
// stored document at a time, read-only, found by the navigator, by its
// pre-sale number (F11) or by its client; the work is done by
// sales/presale/logic/BaixaPreVenda, one transaction per action.
//
// Openers may hand a document over in the property "CodOrcamentoInicial"
// (the client register's purchases); otherwise the newest one is shown.
#include "sales/presale/logic/BaixaPreVenda.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TF_Baixa : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QVariant CodOrcamentoInicial MEMBER m_inicial)
public:
    static constexpr int CodigoTela = 34;
    explicit TF_Baixa(QWidget *parent = nullptr);

    // The document shown (0 when there is none).
    int codOrcamento() const { return m_codigo; }
    // Shows document `codigo` (false when it is not stored).
    bool mostra(int codigo);
    // "E&mite Nota" was pressed and the invoice is not printed yet.
    bool emitindo() const { return m_emitindo; }

    // "Dados da Pré Venda ou Nota Fiscal" (read-only)
    QGroupBox *GroupDados;
    QLineEdit *DBEdit2, *DBEdit3, *DBEdit1, *DBLookupComboBox1, *DBEdit4, *DBLookupComboBox2, *DBEdit5,
        *DBLookupComboBox3, *DBEdit6, *DBLookupComboBox4, *DBEdit8, *DBEdit9, *DBEdit14, *DBEdit15, *DBEdit16,
        *DBEdit29, *DBLookupComboBox5, *DBEditCFOP1, *DBLookupComboBox6, *DBEdit12;
    QDateEdit *DateTimePicker1;
    QComboBox *DBComboBox1;
    // "TRANSAÇÃO PARA EMITIR NOTA FISCAL PROVINIENTE DE PRÉ VENDA"
    QGroupBox *GroupNota;
    QLineEdit *DBEdit18, *DBEditCFOP, *DBEdit13, *DBEdit10, *DBEdit17;
    QComboBox *DBLookupComboBox8, *DBLookupComboBox7;
    QLabel *LTRANSACAOPADRAO;
    QPushButton *ImageNFETXT;
    // Buttons
    QPushButton *BtnBaixa, *BitBtn1, *BitBtn9, *BitBtn4, *BtnEditar, *BitBtn5, *BitBtn3;
    QPushButton *BtnPrimeiro, *BtnAnterior, *BtnProximo, *BtnUltimo;

public slots:
    void BtnBaixaClick();
    void BitBtn1Click();
    void BitBtn9Click();
    void BitBtn4Click();
    void BtnEditarClick();
    void ImageNFETXTClick();
    void BitBtn5Click();
    void BitBtn3Click();

protected:
    // After document `v` is shown (the till shows more of it).
    virtual void documentoMostrado(const Venda::VistaBaixa &v) { Q_UNUSED(v); }
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void montaTela();
    void atualizaEstado();
    void mostraTransacaoPadrao();
    void liberaNota(bool liberar);
    void foca(QWidget *w);
    void recusa(const QString &mensagem);
    // Exits and entries of the invoice fields.
    void DBEdit18Exit();
    void DBLookupComboBox8Exit();
    void DBEditCFOPEnter();
    bool DBEditCFOPExit();
    void DBEdit13Enter();
    void DBEdit13Exit();
    std::optional<Venda::Transacao> transacaoEscolhida() const;
    Venda::NotaDaPreVenda notaDigitada() const;

    QVariant m_inicial;
    int m_codigo = 0;
    bool m_emitindo = false;
    bool m_validando = false;
    std::optional<Venda::VistaBaixa> m_vista;
};
