#pragma once
// The till's sale: the sale state that every step of the sale screen reads
// and writes (EstadoVenda, program-wide: it outlives one sale screen), and
// the controller behind the screen. The controller owns the sale in
// progress of this till (AUXILIO and its lines AUXILIOVENDA), talks to the
// printer of PARAMETROS.TIPOIMPRES through the vendor's library, to the
// cashier through core/Dialogs and waits through the delay port; the screen
// forwards keys and draws what the controller holds (preview, panel, total).
//
// The printer and the database never disagree: a line is stored pending
// before the printer is asked, and becomes final, with the sale's new total,
// only when the printer took the item; when it refuses, the line goes. A
// sale left open by a restart is found again by this till and the printer's
// coupon number, and a step the restart cut short ends as the printer's
// memory has it (a pending line kept or dropped, a line whose item the
// printer cancelled marked cancelled).
#include "core/Dinheiro.h"
#include "core/LeituraContinua.h"
#include "core/Recusa.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class Transaction;

class Transaction;

namespace Ecf {
class BematechApi;
class DarumaApi;
class AcessoDaruma;
class AcessoElgin;
class AcessoSweda;
class clDataregis;
class Delay;
} // namespace Ecf

namespace Pdv {

// The sale state of the sale screen (texts empty when unset).
struct EstadoVenda {
    QString PrecoIndex;        // "S": the index price VALOR_PRAZO
    QString ValorDescAcresc;
    QString ValorRecebido;
    QString PrecoItem;         // unit price of the next item, "0,00"; cleared after it
    int ProdutoPrecoItem = 0;  // CODPRODUTO the product search picked PrecoItem for
    QString MensagemTEF;
    int CodClienteVenda = 0;
    int CodVendedorVenda = 0;
    QString NumeroDocumento;
    QString NumeroPreVenda;
    QString DataECF, HoraECF, ContadorCCF;
    // The printer's number at the shop (two digits, as PARAMETROS.R1_NUM_CAIXA),
    // read with the coupon's counters when it opens.
    QString NumeroCaixaEcf;
    QString DocumentoCaixa;
    QString NumeroCupomECF;
    QString MovimentaEstoqueCaixa;
    QString CodVendedorTexto;
    QString VendedorCupom;
    QString CodPlanoTexto;
    QString CodClienteTexto;   // CLIENTE.COD_CLI of the coupon's consumer
    QString CodClienteCupom;
    QString OrigemVenda;
    QString DescontoPreVenda;
    QString ObsVenda;
    QString CodOrcamentoPreVenda;
    QString CodOrcamentoNovo, ChaveItensVenda;
    QString VendaPorValor;     // "S": the next item is sold by value
    QString ValorVendaPorValor;
    QString PrecoDivisor;
    QString TextoIndicadores, NomeErroDataregis, CircunstanciaErroDataregis;
    int RetornoDataregisPDV = 0;
    QString ValorLidoDataregis;
    int IndicadoresDataregis = 0;
    double ImpostoItem = 0, TotalItem = 0, TotalImpostos = 0;
    QString TotalImpostosTexto;

    // What the screen's start-up and the end of every sale reset (the
    // sale's client among them).
    void reinicia();
};

EstadoVenda &estadoVenda();

// An item as the printer's memory holds it.
struct ItemImpressora {
    int numero = 0;
    QString codigo;          // the bar code sent with it
    QString descricao;
    QString aliquota;        // as sent
    qint64 quantidadeMilesimos = 0;
    qint64 precoMilesimos = 0;
    Dinheiro total;          // quantity x price, to the cent
    bool cancelado = false;
};

// The items of the coupon open on the printer.
struct CupomImpressora {
    QString coo;             // its coupon number
    int ultimoItem = 0;      // the number of its last item (0: none yet)
    QList<int> cancelados;   // the numbers of its cancelled items
    QList<ItemImpressora> itens; // its items, in order
    // How far its closing went: 0 selling, 1 subtotal taken (discount
    // given), 2 paying, 3 paid; and the payments it holds.
    int estagio = 0;
    int pagamentos = 0;
};

// The libraries the sale talks to. Only the one of `tipo` is used; a type
// above 6 (or any other) is a till without a fiscal printer.
struct ImpressorasVenda {
    int tipo = 0;
    Ecf::BematechApi *bematech = nullptr;
    Ecf::DarumaApi *daruma = nullptr;
    Ecf::AcessoElgin *elgin = nullptr;
    Ecf::AcessoSweda *sweda = nullptr;
    Ecf::clDataregis *dataregis = nullptr;
    Ecf::Delay *delay = nullptr; // null: no pauses
    // What the printer's memory holds of its open coupon; none when no
    // coupon is open or the printer cannot say.
    std::function<std::optional<CupomImpressora>()> cupomAberto;
    // Whether the printer's coupon `coo` ended closed (paid, not
    // cancelled), be it its last document or an earlier one of its detail
    // memory; false when the printer cannot say.
    std::function<bool(const QString &coo)> cupomFechado;
    // Whether the printer's coupon `coo` was cancelled (while open, or after
    // its close), be it its last document or an earlier one of its detail
    // memory; false when the printer cannot say.
    std::function<bool(const QString &coo)> cupomCancelado;
    // Whether a linked voucher (the card's receipt) is open on the printer.
    std::function<bool()> vinculadoAberto;
};

// The program's printer (pos/sale/logic/ImpressoraCaixa.h) with the clock's pauses.
ImpressorasVenda impressorasDoCaixa();

// The printer's own till number as the till keeps it (two digits, as
// PARAMETROS.R1_NUM_CAIXA: "0001" gives "01"); empty when the printer does
// not give it (no fiscal printer, a failed reading).
QString numeroCaixaImpressora(const ImpressorasVenda &imp);

// The printer's counters of its last coupon: the CCF (six digits) and its
// own till number (two digits, as numeroCaixaImpressora gives it); empty
// where the printer does not give them.
struct ContadoresCupom {
    QString ccf;
    QString numeroCaixa;
};
ContadoresCupom contadoresImpressora(const ImpressorasVenda &imp);

// The product positioned by the code look-up.
struct ProdutoVenda {
    int codigo = 0;            // CODPRODUTO
    QString codBarras;
    QString descricao;
    double precoVenda = 0;     // cash price
    double valorPrazo = 0;     // index price
    double precoAtacado = 0;   // the basis that divides a sale by value at the index price
    QString unidade;
    QString aliquota;          // SIT_TRIBUTARIA
    double cargaTributaria = 0; // PIS_CONF_IR_C_SOCIAL, percent
    bool grade = false;        // GRADE "SIM": one size-grade unit chosen per item
    bool serie = false;        // SERIE "SIM": its serial number asked per item
    bool temEstoque = false;   // this company's stock row exists (read with the product)
    double estoque = 0;        // its EST_QUANTIDADE
};

// An unsold size-grade unit of a product (GRADE_TAMANHO).
struct UnidadeGrade {
    int codigo = 0; // GT_CODIGO
    QString numero, tamanho;
};

// The steps of an item at which the sale has written something.
enum class EtapaItem {
    LinhaPendente, // the line and the sale's new total are stored; the printer not yet asked
    ItemImpresso,  // the printer took the item; the line not yet final
    ItemCancelado, // the printer cancelled an item; its line not yet marked
    CupomCancelado, // the printer cancelled the coupon (F4); the sale not yet recorded cancelled
};

// The steps of a coupon's opening at which the sale has written something.
enum class EtapaAbertura {
    Intencao,    // the sale's row stored without a coupon number; the printer not yet asked
    CupomAberto, // the printer opened the coupon; its number not yet on the row
};

class VendaPdv {
public:
    // The shop and parameters connections; the session's company and the
    // till (PARAMETROS.INDICE) are read from them.
    VendaPdv(ImpressorasVenda impressoras, QSqlDatabase banco, QSqlDatabase parametros);
    ~VendaPdv();
    VendaPdv(const VendaPdv &) = delete;
    VendaPdv &operator=(const VendaPdv &) = delete;

    // Start-up: resets the sale state, opens the printer's channel, writes
    // the coupon header and takes back the sale this till left open on the
    // printer's current coupon ("Existe Cupom Aberto"), else starts a new one.
    void inicia();
    // Whether the start-up took back an open sale.
    bool recuperou() const { return m_recuperou; }
    // The screen closes (the Elgin port is closed).
    void encerra();
    // The paid sale was recorded: the screen waits for the next sale (a new
    // coupon header, an empty sale taking the next AUXILIO key).
    void novaVenda();
    // The printer's grand total stored for the fiscal files (Bematech).
    void guardaGrandeTotal();
    // The libraries the sale talks to.
    const ImpressorasVenda &impressoras() const { return m_imp; }
    QSqlDatabase banco() const { return m_db; }
    QSqlDatabase bancoParametros() const { return m_param; }

    // The product of a bar code, or why not ("Produto não Encontrado!!!").
    Resultado<ProdutoVenda> localizaProduto(const QString &codigo);

    // Enter on a code: the product is looked up and the item sold with the
    // quantity held in quantidade(). A refusal leaves no line and nothing
    // printed; the entry is reset as the screen shows it.
    Resultado<> vende(const QString &codigo);

    // A live line of the sale, as the line grid lists it.
    struct Linha {
        int codigo = 0, codId = 0, numero = 0;
        QString produto, quant, codigoProd, valor, serie;
    };
    // A line of a document the till takes over (an imported pre-sale): sold
    // as a typed item is, with the document's description, quantity and
    // unit price (to the cent), without stock check or unit prompts; the
    // printer's state is asked before its coupon opens. A line the printer
    // refuses is not kept and the refusal says why.
    Resultado<> vendeImportada(const ProdutoVenda &p, double quantidade, Dinheiro preco);
    // Whether the sale's coupon is open on the printer.
    bool cupomAberto() const { return m_cupomAberto; }

    // The live lines of the sale, by number.
    QList<Linha> linhasVivas() const;
    // Whether the session's user may cancel: a supervisor (USUARIO.TIPO
    // filled) at once, anyone else with the supervisor password ("Senha
    // Administrador Errada" when wrong; nothing said when the prompt is
    // left empty, and `certa`, when given, said when it is right). `prompt`
    // is the question asked.
    bool liberaCancelamento(const QString &prompt, const QString &certa = QString());
    // Cancels the live line of item `numero`: the printer cancels the item
    // first, and only then is the line marked cancelled ("C") and its value
    // taken off the total. A refusal leaves line, total and coupon as they
    // were and says why.
    Resultado<> cancelaItem(int numero);
    // Delete on the line grid: the supervisor password, the cashier's
    // confirmation, then the cancellation of item `numero`. `mantemGrade`:
    // the cashier declined and picks another line.
    Resultado<> pedeCancelamento(int numero, bool &mantemGrade);

    // Makes the lines agree with the printer's coupon again when a refused
    // item's line could not be taken back (the database failed then); the
    // sale's steps that read its lines call it first.
    void confereLinhas();
    // Cancels the coupon of the sale: the printer cancels it first, and only
    // then are the sale's lines and row removed (their size-grade units
    // freed; stock is not touched, as nothing was taken from it), an imported
    // pre-sale written cancelled with them, and the screen made ready for a
    // new sale. A refusal leaves sale and coupon (and pre-sale).
    Resultado<> cancelaCupom();
    // F4 of the sale screen: the coupon of a sale typed at the till
    // cancelled, after the supervisor rule.
    Resultado<> teclaF4();
    // F12: an imported pre-sale's coupon cancelled, the printer first, and
    // only then the pre-sale written cancelled ("Cancelada") with the sale's
    // lines gone, in one transaction; a sale typed at the till likewise on a
    // printer other than Bematech and Daruma. F4 refuses an imported
    // pre-sale.
    Resultado<> teclaF12();

    // F3: the cash drawer on the printer that drives it.
    void abreGaveta();
    // The panel's text as a step of the screen sets it.
    void defineMensagem(const QString &texto) { mostraPainel(texto); }

    // The quantity of the next item (Edit1), "01" after each item.
    QString quantidade() const { return m_quantidade; }
    void defineQuantidade(const QString &q) { m_quantidade = q; }
    // The next item is a return line (never printed).
    void defineDevolucao(bool ligado) { m_devolucao = ligado; }
    // The unit price the product search picked for product `produto`
    // (CODPRODUTO): it prices that product's next item only. The next code
    // takes it away whatever it is (sold, refused, another product), and
    // so does forgetting it (Esc).
    void definePrecoEscolhido(int produto, const QString &preco);
    void esquecePrecoEscolhido();
    // The next item is sold by value: `valor` divided by the unit price.
    // An amount that is not a valid one above zero is refused and arms
    // nothing.
    Resultado<> defineVendaPorValor(const QString &valor);

    // What the screen shows.
    const QStringList &preview() const { return m_preview; }
    const QString &painel() const { return m_painel; }
    Dinheiro total() const { return m_total; }
    QString textoTotal() const;
    // The product of the last item sold: description, price, unit and
    // quantity (empty after a refusal: nothing of a product not sold).
    const QString &descricaoMostrada() const { return m_descricao; }
    const QString &precoMostrado() const { return m_precoMostrado; }
    const QString &unidadeMostrada() const { return m_unidade; }
    const QString &quantidadeMostrada() const { return m_qtdMostrada; }
    int contadorItens() const { return m_contadorItens; }
    int codigoAuxilio() const { return m_auxilio; }
    bool auxilioGravado() const { return m_auxilioGravado; }
    QString numeroCupom() const { return m_numeroCupom; }
    int tipoImpressora() const { return m_imp.tipo; }
    bool temLinhas() const;

    // Called whenever the panel text changes (the screen repaints it).
    std::function<void()> aoMudar;
    // The size-grade choice (the screen's dialog): the unsold units of the
    // product; the chosen unit's code, or none when the dialog did not close
    // with OK on a unit. Unset: no unit is marked.
    std::function<std::optional<int>(const QList<UnidadeGrade> &)> escolheGrade;
    // Called at each step of an item that has written something (a test
    // stops the till there).
    std::function<void(EtapaItem)> naEtapa;
    // Likewise at each step of the coupon's opening.
    std::function<void(EtapaAbertura)> naAbertura;

    // Checks a typed quantity: digits with one decimal comma or point,
    // above zero; the number it reads as.
    static Resultado<double> leQuantidade(const QString &texto);
    // Removes a sale in progress (its lines and row), its size-grade units
    // freed, in the caller's transaction.
    static void apagaVenda(Transaction &tx, int auxilio);
    // "#.000" as the printer layouts take it ("2,000", ",500").
    static QString formataMilesimos(double v, bool zeroAntes);
    // A line's value as the printer of `tipoImpressora` values its item
    // (ValorItemEcf.h): the quantity and the price to that printer's
    // decimals, the product to the cent. None when it does not fit.
    static std::optional<Dinheiro> valorLinha(int tipoImpressora, double quantidade, Dinheiro preco);
    std::optional<Dinheiro> valorLinha(double quantidade, Dinheiro preco) const
    {
        return valorLinha(m_imp.tipo, quantidade, preco);
    }
    // A typed quantity as this till's printer sells it (a Sweda keeps two
    // decimals: 0,333 is 0,33).
    double quantidadeImpressora(double quantidade) const;
    // The rate a Sweda printer takes for a product's tax situation
    // (SIT_TRIBUTARIA): the till's indexes "01" to "04", an ICMS rate
    // "T17" (or "T1700", "T17,00"), ISS "S…", substitution "F", exemption
    // "I", not taxed "N"; none for any other situation.
    static std::optional<QString> taxaSweda(const QString &situacao);

private:
    // The sale in progress forgotten: its state, lines, total and coupon.
    void esvazia();
    void mostraPainel(const QString &texto);
    void pausa(int ms);
    Recusa recusa(const QString &painel, const QString &mensagem, bool reset = true);
    void resetEntrada();
    void limpaProdutoMostrado();
    void mostraProduto(const ProdutoVenda &p, double quantidade, Dinheiro preco);
    QString leCoo();
    void encerraVinculado();
    void cabecalho();
    bool recupera(const QString &coo);
    bool descartaCancelada(const QString &coo);
    bool concilia(int auxilio);
    Resultado<> cancelaNaImpressora(int numero);
    QString leNumeroSerie();
    std::optional<int> escolheUnidadeGrade(const ProdutoVenda &p);
    static void liberaUnidadeGrade(Transaction &tx, const QString &unidade, const QString &produto);
    void gravaAuxilio(Transaction &tx);
    Resultado<> verificaImpressora();
    Resultado<> verificaEstoque(const ProdutoVenda &p, double quantidade);
    Resultado<> abreCupom();
    Resultado<> abreNaImpressora();
    // The open coupon's CCF and the printer's number, into the sale state.
    void leContadoresImpressora();
    // The printer's open coupon that no sale of this till holds: taken back
    // (its items listed from the printer) or cancelled on the printer.
    bool retomaCupomSemVenda(const CupomImpressora &cupom);
    void descartaIntencoes();
    Resultado<> vendeItem(const ProdutoVenda &p, const QString &qtdTexto, double qtd, Dinheiro preco,
                          Dinheiro totalItem);
    Resultado<> vendeNaImpressora(const ProdutoVenda &p, const QString &qtdTexto, double qtd);
    QString documentoCliente(bool &cnpj);
    void gravaGrandeTotal();
    Resultado<> vendeDevolucao(const ProdutoVenda &p, double qtd);
    QVariant parametro(const QString &coluna) const;

    ImpressorasVenda m_imp;
    QSqlDatabase m_db, m_param;
    // The product look-up of every scanned code, without a transaction each.
    std::unique_ptr<LeituraContinua> m_leitura;
    std::unique_ptr<Ecf::AcessoDaruma> m_daruma;
    QString m_caixa;
    QStringList m_preview;
    QString m_painel;
    QString m_quantidade = QStringLiteral("01");
    QString m_descricao, m_precoMostrado, m_unidade, m_qtdMostrada;
    Dinheiro m_total;
    int m_contadorItens = 0;
    int m_auxilio = 0;
    // Line keys taken from the ITEM counter a few at a time: [m_idLivre, m_idFim).
    qint64 m_idLivre = 0, m_idFim = 0;
    bool m_auxilioGravado = false;
    bool m_cupomAberto = false;
    bool m_linhasGravadas = false; // the sale has a line (live, cancelled or a return)
    bool m_controlaEstoque = false; // PARAMETROS.ESTOQUEN "NAO": no sale beyond the stock
    bool m_devolucao = false;
    bool m_recuperou = false;
    bool m_conciliar = false; // a refused item's line could not be taken back
    bool m_cooPendente = false; // the open coupon's number is not on the sale's row yet
    QString m_numeroCupom;
    std::function<void(const QString &)> m_painelAntes;
};

// Every sale in progress of till `caixa` (AUXILIO) whose coupon the printer
// cancelled before the till recorded it (a stop between the printer's
// cancel and the recording), whatever coupon the printer is on now: a typed
// sale with lines is recorded as the cancelled coupon it is
// (gravaCupomCancelado: once, as the sale in progress goes with it), with
// the CCF and till number its row stored when the coupon opened (else the
// printer's current ones); a sale without lines, or an imported pre-sale's,
// is removed, the imported pre-sale written cancelled with that coupon as
// F12 writes it. The sale screen's start and the closing, before its Z, run
// it, and the pending Z of the cash button after its Z, with that Z's
// movement day as `data` (else the documents are today's). A failure is
// told and the sale kept for the next run. Returns the coupon numbers it
// handled.
QStringList gravaCuponsCancelados(const ImpressorasVenda &imp, QSqlDatabase db, QSqlDatabase parametros,
                                  const QString &caixa, const QDate &data = QDate());

} // namespace Pdv
