#pragma once
// The sale entry at the till (screen 20): the back office's sale screen
// (sales/document/screens/TFrmOrcamento.h) with the till's steps. A new
// document takes the till's default transaction (PARAMETROS.NUMPROVAS) and
// its transaction cannot be typed or chosen; the unit price is the table's;
// the save keeps an invoice's payment state and numbers the pre-sale
// counter (pos/presale/logic/LancamentoPdv.h); "&Cancelamento (F4)" cancels a
// fiscal coupon on the till's printer (its coupon number must be the
// document's) before the document is cancelled and its cash row removed.
// "Documento Fiscal" (DBEdit34) shows the document's number (NUM_DOC); the
// print chooses by acronym among the back office's printouts
// (ImpressaoVendaPdv.h); a down payment goes to the plan's cash account;
// "Financ&eiro" opens nothing at the till; "Parcela F7" shows the instalment
// panel for any client, a defaulter included.
// Everything else is the back office's screen.
#include "pos/sale/logic/VendaPdv.h"
#include "sales/document/screens/TFrmOrcamento.h"

#include <functional>
#include <optional>
#include <utility>

class TFrmOrcamentoPdv : public TFrmOrcamento {
    Q_OBJECT

public:
    static inline const QString DicaPrecoPdv = QStringLiteral("Preço da Tabela, não Pemite Desconto. ");

    explicit TFrmOrcamentoPdv(QWidget *parent = nullptr);

    // The printer the cancellation asks (the till's own by default).
    void usaImpressoras(std::function<Pdv::ImpressorasVenda()> fonte) { m_impressoras = std::move(fonte); }

    void BtnNovoClick() override;
    void BtnEditarClick() override;
    void BtnExcluirClick() override;
    // The NF-e import text of the saved invoice, as the till writes it (no
    // access key, model and series from the document), then the invoice
    // form prepared without output.
    void ImageNFETXTClick();
    // The print of the document shown, by its acronym, in the mode of the
    // print button ("N") or of the NF-e text (empty), under the print grant.
    void ImprimeVenda();
    // "Financ&eiro": the till keeps no receivables here; nothing opens.
    void BitBtn5Click() override;

protected:
    // "Parcela F7" shows the instalment panel for a defaulter too.
    bool inadimplenteSemParcelas() const override { return false; }
    Venda::Cabecalho cabecalhoNovo(int codigo, const Venda::Ambiente &a) override;
    bool aceitaTransacao(const Venda::Transacao &t) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void travaTransacao();
    // Leaving the unit price: the line's price against the table's.
    void precoSaiu();
    void cancelaCupom(int codigo);

    std::function<Pdv::ImpressorasVenda()> m_impressoras;
    // The line's product and price the last check decided on: leaving the
    // field again (a message box took the focus) asks nothing twice.
    std::optional<std::pair<int, double>> m_precoConferido;
};
