#pragma once
// The payment panel of the sale screen without its widgets: F2 opens it on
// the sale in progress, the cashier picks the plan (which fixes the tender),
// a discount, the seller and the client, types the amount tendered or the
// down payment and concludes. Every amount is money in cents; the gross is
// the coupon's total: the printer's subtotal where the printer tells it
// (Bematech, Daruma, Elgin), else the sale's live lines each valued as the
// printer values its item. What it ends with is one PagamentoVenda for the
// close.
//
// Refusals name the control that takes the focus back (by objectName), so
// the screen shows them with Tela::mostra.
#include "core/Dinheiro.h"
#include "core/Recusa.h"
#include "pos/payment/logic/PagamentoPdv.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace Ecf {
class AcessoDaruma;
}

namespace Pdv {

class VendaPdv;

struct PlanoPagamento {
    int numero = 0; // TIPOVENDA.NUMERO
    QString descricao;
    Finalizadora finalizadora = Finalizadora::Nenhuma;
};

// A seller or a client of the look-ups.
struct PessoaPagamento {
    int codigo = 0;
    QString nome;
};

// The card network and instalments chosen in the card-network dialog.
struct BandeiraCartao {
    int operadora = 0;
    int parcelas = 1;
    QString aviso; // what the sale's panel says of the chosen network
};

class PagamentoPainelPdv {
public:
    // Where the focus goes after a step.
    enum class Foco { Plano, Desconto, DescontoValor, Vendedor, Cliente, Recebido, Concluir };

    PagamentoPainelPdv(VendaPdv &venda, QSqlDatabase banco, QSqlDatabase parametros);
    ~PagamentoPainelPdv();
    PagamentoPainelPdv(const PagamentoPainelPdv &) = delete;
    PagamentoPainelPdv &operator=(const PagamentoPainelPdv &) = delete;

    // F2: reads the printer's subtotal and sums the live lines; refused
    // when the sale has nothing to pay ("Selecione um produto para ser
    // vendido.") or a live line holds no quantity or price it can sum.
    Resultado<> abre();
    bool aberto() const { return m_aberto; }
    // Esc in the plan: back to item entry (the panel closes).
    void volta();

    // The plan keys: 1 to 4 and the control characters up to Enter.
    static bool teclaDoPlano(QChar c);
    QList<PlanoPagamento> planos() const;
    QList<PessoaPagamento> vendedores() const;
    QList<PessoaPagamento> clientes() const;
    // The plan proposed when the panel opens: the pre-sale's, else the
    // shop's default plan (PARAMETROS.TAXAINSC).
    int planoProposto() const { return m_planoProposto; }

    // The plan is left: its tender sets the labels and prompt; the discount
    // panel follows when the till takes discounts, else the card network
    // (card only) and the seller. Refused for a plan without tender.
    Resultado<Foco> escolhePlano(int numero);
    bool aceitaDesconto() const { return m_aceitaDesconto; }
    bool painelDescontoVisivel() const { return m_painelDesconto; }
    Finalizadora finalizadora() const { return m_pag.finalizadora; }
    // "Valor Recebido:"/"Troco:" for cash, "Valor Entrada:"/"Valor:" otherwise.
    QString rotuloRecebido() const;
    QString rotuloTroco() const;
    // The message shown when the amount field is entered.
    QString avisoRecebido() const;

    // The card-network dialog (a card plan, once the plan or the discount
    // is left, and again at the close while none is chosen): the chosen
    // network, or none when it was closed otherwise.
    std::function<std::optional<BandeiraCartao>()> escolheBandeira;

    // The discount panel. The texts are what its fields show.
    QString textoBruto() const;          // EditValor
    QString textoPercentual() const;     // EditDesconto
    QString textoDescontoValor() const;  // EditDescValor
    QString textoLiquido() const;        // EditTotal
    // The percentage field left: a whole percentage of the gross (above
    // PARAMETROS.VALORDESCONTO only with the supervisor password); "0" or
    // empty takes an imported pre-sale's discount.
    Resultado<Foco> descontoPercentual(const QString &texto);
    // The value field left: an amount of the gross, the same limit by its
    // percentage; the discount is accepted and the panel closes.
    Resultado<Foco> descontoValor(const QString &texto);
    // Applies the panel to the payment: the amount field takes the net
    // total (cash) or 0 (a down payment); the client is next.
    Foco aplicaDesconto();

    void defineVendedor(int codigo);
    void defineCliente(int codigo);
    int vendedor() const { return m_pag.codVendedor; }
    int cliente() const { return m_pag.codCliente; }

    // The amount tendered (cash) or down payment typed ("R$ 50,00", "50").
    Resultado<> defineRecebido(const QString &texto);
    Dinheiro recebido() const { return m_pag.recebido; }
    // Cash: tendered - net. Other tenders: net - down payment.
    Dinheiro trocoOuRestante() const;
    // The change field is entered: a negative change or remainder sends the
    // cashier back to the amount.
    Resultado<Foco> entraTroco();
    // The change field is left: the cash drawer opens for a cash payment
    // that is right.
    void saiTroco();

    // The client look-up is left: a credit sale needs a client that is not
    // a defaulter. Otherwise the reason is shown and the supervisor asked;
    // refused (nothing more said) until the right password releases this
    // client on this plan.
    Resultado<> confereCliente();

    // Conclude: the payment as the close takes it, or why not. A negative
    // change, a plan without tender, a credit sale without client or to a
    // defaulter (not released by the supervisor) are refused here, however
    // the cashier got here.
    Resultado<PagamentoVenda> conclui();

    // The computed subtotal of the live lines (by the printer's rounding)
    // and the printer's own ("" when the printer gives none).
    Dinheiro subtotalCalculado() const { return m_calculado; }
    const QString &subtotalImpressora() const { return m_pag.subtotalImpressora; }
    // The total the screen shows: the printer's when it gives one.
    QString textoSubtotalMostrado() const;
    Dinheiro liquido() const { return m_pag.liquido(); }
    const PagamentoVenda &pagamento() const { return m_pag; }

    // "R$ 1.234,56" as the amount fields show it.
    static QString textoMoeda(Dinheiro d);

private:
    Recusa recusa(const QString &mensagem, const QString &campo) const;
    Resultado<Dinheiro> somaLinhas() const;
    QString leSubtotalImpressora();
    bool liberaDesconto(Dinheiro desconto);
    std::optional<Recusa> clienteBloqueado() const;
    // A card plan: the network from the card-network dialog.
    void perguntaBandeira();
    QVariant parametro(const QString &coluna) const;

    VendaPdv &m_venda;
    QSqlDatabase m_db, m_param;
    std::unique_ptr<Ecf::AcessoDaruma> m_daruma;
    PagamentoVenda m_pag;
    Dinheiro m_calculado;
    bool m_aberto = false;
    bool m_aceitaDesconto = false;
    bool m_painelDesconto = false;
    int m_planoProposto = 0;
    double m_percentual = 0;
    // The largest discount the supervisor released for this payment.
    std::optional<Dinheiro> m_descontoLiberado;
    // The client and plan the supervisor released.
    std::optional<std::pair<int, int>> m_clienteLiberado;
};

} // namespace Pdv
