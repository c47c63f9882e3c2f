#pragma once
// The payment fields of the sale screen and its discount panel: the plan,
// the seller and client look-ups, the amount tendered and the change, the
// conclude button. It draws and forwards what the payment controller
// (pos/payment/logic/PagamentoPainelPdv.h) decides; the fields stay disabled while
// items are entered, F2 enables them.
#include "core/Recusa.h"
#include "pos/payment/logic/PagamentoPdv.h"

#include <QFrame>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Pdv {
class PagamentoPainelPdv;
class VendaPdv;
} // namespace Pdv

class PainelPagamentoPdv : public QFrame {
    Q_OBJECT
public:
    PainelPagamentoPdv(Pdv::VendaPdv &venda, QWidget *parent);
    ~PainelPagamentoPdv() override;

    Pdv::PagamentoPainelPdv &controle() const { return *m_ctl; }

    // F2: opens the payment on the sale and focuses the plan; false (with
    // the message shown) when there is nothing to pay.
    bool BotConfirmaVendaClick();
    // Conclude: the payment checked, then handed to `aoConcluir`.
    void BtnConcluirClick();
    // The sale was set up anew (concluded, its coupon cancelled): the
    // payment fields lock until the next F2.
    void travaCampos();

    // The close of the sale screen, called with the concluded payment.
    std::function<Resultado<>(const Pdv::PagamentoVenda &)> aoConcluir;
    // Esc in the plan: the screen goes back to item entry.
    std::function<void()> aoVoltar;
    // F4 on the conclude button: the coupon's cancellation, as F4 in the
    // code field runs it.
    std::function<void()> aoCancelarCupom;
    // The total the screen shows changed ("R$ 1.234,56").
    std::function<void(const QString &)> aoMudarTotal;

protected:
    bool eventFilter(QObject *objeto, QEvent *event) override;

private:
    void habilita(bool ligado);
    void vaiPara(QWidget *w);
    void focaPasso(int foco);
    void mostra(const Recusa &r);
    void mostraDesconto();
    void mostraTroco();
    // Back to item entry: the payment closes; `campos` also locks its
    // fields (Esc in the plan leaves them enabled).
    void voltaEntrada(bool campos);
    // The payment closes, the sale's total shown; `campos`: its fields
    // locked too.
    void trava(bool campos = true);
    // A field entered while the fields are enabled and the payment is
    // closed (after Esc in the plan): the payment opens again, on the
    // sale's total of now.
    void reabre();
    void DBComboBoxPLANOSExit();
    void EditDescontoExit();
    void EditDescValorExit();
    void Button1Click();
    void DBLookupClienteExit();
    void NumEdit4Exit();
    void NumEdit5Enter();
    bool entrou(QObject *objeto, QEvent *event);
    bool saiu(QObject *objeto, QEvent *event);
    bool tecla(QObject *objeto, QKeyEvent *k);

    Pdv::VendaPdv &m_venda;
    std::unique_ptr<Pdv::PagamentoPainelPdv> m_ctl;
    QComboBox *DBComboBoxPLANOS = nullptr;
    QComboBox *DBLookupFuncionario = nullptr;
    QComboBox *DBLookupCliente = nullptr;
    QLabel *Label10 = nullptr;
    QLabel *Label12 = nullptr;
    QLineEdit *NumEdit4 = nullptr;
    QLineEdit *NumEdit5 = nullptr;
    QPushButton *BtnConcluir = nullptr;
    QFrame *PnlDesconto = nullptr;
    QLineEdit *EditValor = nullptr;
    QLineEdit *EditDesconto = nullptr;
    QLineEdit *EditDescValor = nullptr;
    QLineEdit *EditTotal = nullptr;
    QPushButton *Button1 = nullptr;
    // Set while the panel moves the focus itself: the field left runs no
    // exit step of its own.
    int m_movendo = 0;
    bool m_planoPendente = false;
};
