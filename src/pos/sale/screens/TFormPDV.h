#pragma once
// The till's sale screen (screen 35): the code and quantity entry, the
// product shown, the coupon's preview, the total and the message panel. It
// forwards the cashier's keys to the sale controller (pos/sale/logic/VendaPdv.h)
// and draws what the controller holds; the form sees every key first.
#include "pos/payment/logic/PagamentoPdv.h"

#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class PainelPagamentoPdv;
class PainelConsultaPreco;

namespace Pdv {
class VendaPdv;
}

class TFormPDV : public QDialog {
    Q_OBJECT
public:
    explicit TFormPDV(QWidget *parent = nullptr);
    ~TFormPDV() override;

    Pdv::VendaPdv *venda() const { return m_venda.get(); }
    PainelPagamentoPdv *painelPagamento() const { return m_pagamento; }
    // The close of the coupon that the payment panel concludes with; until
    // one is set, concluding says "Fechamento indisponível".
    void defineFechaVenda(Pdv::FechaVenda fecha) { m_fechaVenda = std::move(fecha); }

    // Enter on the code: the item is sold (or refused, with the message).
    void Edit1KeyPress();
    // "Fechar" and F9: leaves when the sale has no line and the cashier
    // confirms.
    void BotFecharClick();

    // The coupon's cancellation (the cancel of the whole coupon), run by F4
    // after the supervisor rule; unset: F4 stops there.
    std::function<void()> BtnCancelarClick;

    // The text of the F1 help.
    static QString textoAjuda();

    // Shown borderless over the whole screen: maximized, and sized to the
    // screen itself where nothing honours "maximized" (no window manager);
    // its first showing starts the sale once the window is on the screen.
    void setVisible(bool visivel) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormShow();
    void ocupaTela();
    void desenha();
    void resetEntrada();
    // The one-key commands: the whole text of the code field.
    void Edit3Change(const QString &texto);
    // A key of the code field; true when it was a command.
    bool Edit3KeyDown(QKeyEvent *k);
    // A key the form sees before any field; true when it was taken.
    bool FormKeyDown(QKeyEvent *k);
    void mostraGrade();
    void escondeGrade();
    void DBGridAuxilioVendaKeyDown(QKeyEvent *k);
    // Every second: the panel's text alternates black and red.
    void Timer3Timer();
    // F2: the payment panel opens on the sale.
    void BotConfirmaVendaClick();
    // F6 before the first item: the coupon's client by the client search.
    void escolheCliente();
    // F8: the product search; the chosen product's code waits in the code
    // field with its quantity and price for Enter.
    void PesquisaProdutoPDV();
    // F10: the stock screen; the code field takes the product chosen there.
    void escolheNoEstoque();
    // F4 in the code field and on the conclude button, F12: the coupon's
    // cancellation by the sale's rules, the refusal shown.
    void cancelaCupom(int tecla);
    // F4 in the quantity field: the coupon's cancellation, refused for an
    // imported pre-sale, under the supervisor rule.
    void cancelaCupomPelaQuantidade();
    // F11: a pre-sale imported by its number; HOME: pre-sales merged (a
    // Bematech till) and the merged one imported.
    void importaPreVenda();
    void mesclaPreVendas();
    void mostraResultado(const Resultado<> &r);

    std::unique_ptr<Pdv::VendaPdv> m_venda;
    QLineEdit *Edit3 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QLabel *Label14 = nullptr;
    QLabel *Label15 = nullptr;
    QLabel *Label16 = nullptr;
    QLabel *LblQuantidade = nullptr;
    QLabel *LblUnidade = nullptr;
    QLabel *LblValorTotal = nullptr;
    QLabel *Label17 = nullptr;
    QListWidget *DBListBox1 = nullptr;
    QLabel *PnlMensagem = nullptr;
    QPushButton *BotFechar = nullptr;
    QTableWidget *DBGridAuxilioVenda = nullptr;
    PainelPagamentoPdv *m_pagamento = nullptr;
    Pdv::FechaVenda m_fechaVenda;
    PainelConsultaPreco *PNLPROCURACODIGO = nullptr;
    bool m_modoConsulta = false;
    QString m_corPainel = QStringLiteral("white"); // the panel's text colour
    bool m_iniciada = false;
    bool m_saindo = false;
};
