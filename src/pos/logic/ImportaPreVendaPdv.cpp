/*
 * Turns an open pre-sale into lines of the coupon at the till, and can finish an import that a
 * restart cut short. teclaF11 asks for the number and importaPreVenda checks the document, copies
 * its header into the shared estadoVenda() and sells its items one by one through VendaPdv. After
 * a restart, retomaPreVenda refills that state from the database, and the same number typed again
 * continues after the lines already sold. The state's OrigemVenda and NumeroPreVenda are what mark
 * a sale as imported, so they must outlive every refusal while such a sale is open.
 */
#include "pos/logic/ImportaPreVendaPdv.h"

#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/Dinheiro.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "pos/logic/EstadoPdv.h"
#include "pos/logic/ImpressoraCaixa.h"
#include "pos/logic/VendaPdv.h"
#include "sale/Venda.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <vector>

namespace Pdv {

namespace {

const QString CaixaAbertoPv = QStringLiteral("C A I X A    A B E R T O");
const QString OrigemPv = QStringLiteral("PREVENDA");

// The document as the import reads it.
struct PreVendaLida {
    int codigo = 0;
    QString numero, transacao, valorInicial, vendedor, plano, cliente, desconto, numDoc, data, status, quitado;
    QString estoque, sigla;
};

// Null and blank both come out as an empty string, so callers need only test isEmpty().
QString textoPv(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// A double column as its edit text ("12,5" is read back by the payment).
QString numeroPv(const QVariant &v)
{
    // A null amount becomes "0", the same text limpaPreVenda uses for no discount.
    if (v.isNull())
        return QStringLiteral("0");
    return QString::number(v.toDouble(), 'g', 15);
}

// Reads by position, so the indexes must follow the order of ColunasPreVendaLida: 0 is
// O.CODORCAMENTO and 13 is TD.TIPO_NOTA.
PreVendaLida lePreVenda(const QSqlQuery &q)
{
    PreVendaLida p;
    p.codigo = q.value(0).toInt();
    p.numero = textoPv(q.value(1));
    p.transacao = textoPv(q.value(2));
    p.valorInicial = numeroPv(q.value(3));
    p.vendedor = textoPv(q.value(4));
    p.plano = textoPv(q.value(5));
    p.cliente = textoPv(q.value(6));
    p.desconto = numeroPv(q.value(7));
    p.numDoc = textoPv(q.value(8));
    p.data = q.value(9).toDate().toString(QStringLiteral("dd/MM/yyyy"));
    p.status = textoPv(q.value(10));
    p.quitado = textoPv(q.value(11));
    p.estoque = textoPv(q.value(12));
    p.sigla = textoPv(q.value(13));
    return p;
}

// Shared by the search by number and the restart lookup; both queries must name their tables O and
// TD. A new column belongs at the end, with a matching read in lePreVenda.
const char *const ColunasPreVendaLida =
    "O.CODORCAMENTO, O.PAF_DOC_PV, O.CODDOCUMENTO, O.VALORINICIAL, O.CODVENDEDOR, O.CODVENDA, O.CODCLIENTE, "
    "O.DESCONTO, O.NUM_DOC, O.DATA, O.STATUS, O.QUITADO, TD.ESTOQUE, TD.TIPO_NOTA";

// The document's fields in the sale state.
void copiaParaVenda(const PreVendaLida &p)
{
    // Codes are kept both as text and as numbers; an empty or non-numeric code becomes 0 in the
    // numeric field.
    EstadoVenda &e = estadoVenda();
    e.CodOrcamentoPreVenda = QString::number(p.codigo);
    e.NumeroPreVenda = p.numero;
    e.DocumentoCaixa = p.transacao;
    e.NumeroDocumento = p.transacao;
    e.CodVendedorVenda = p.vendedor.toInt();
    e.CodVendedorTexto = p.vendedor;
    e.VendedorCupom = p.vendedor;
    e.CodPlanoTexto = p.plano;
    e.CodClienteVenda = p.cliente.toInt();
    e.CodClienteTexto = p.cliente;
    e.CodClienteCupom = p.cliente;
    e.OrigemVenda = OrigemPv;
    e.DescontoPreVenda = p.desconto;
    // A document type whose ESTOQUE is "SAIDA" has already recorded the stock output and the cash
    // entry, so the sale is marked "N" to avoid doing it twice. Any other type gives "S".
    const bool saida = p.estoque == QLatin1String("SAIDA");
    e.MovimentaEstoqueCaixa = saida ? QStringLiteral("N") : QStringLiteral("S");
    e.ObsVenda = QStringLiteral("Transação Anterior: ") + p.transacao + QStringLiteral("   Documento: ") + p.numDoc +
                 QStringLiteral("   Data: ") + p.data + QStringLiteral("   Cod.Vendedor: ") + p.vendedor +
                 QStringLiteral("   Cod.Plano: ") + p.plano + QStringLiteral("  Cod.Cliente: ") + p.cliente +
                 QStringLiteral("   Situacao: ") + p.status;
    if (saida)
        e.ObsVenda += QStringLiteral("   Saída e Lançamento do caixa já Informado na Pré Venda");
}

// A line of the document.
struct LinhaPreVendaLida {
    ProdutoVenda produto;
    double quantidade = 0;
    double preco = 0;
};

// Loads all items before any is sold. The order by COD_ID matters: a resumed import skips the
// first lines by count, which works only if each read returns them in the same order.
std::vector<LinhaPreVendaLida> leLinhas(QSqlDatabase db, int codigo)
{
    std::vector<LinhaPreVendaLida> r;
    QSqlQuery q = Sql::consulta(db,
                                QStringLiteral("SELECT I.COD_ITEM, I.CODBARRAS, I.DESCRICAO, I.QUANTIDADE, I.PRECO_UNI, "
                                               "P.CODBARRAS, P.UNIDADE, P.SIT_TRIBUTARIA, P.PIS_CONF_IR_C_SOCIAL, "
                                               "P.CODPRODUTO FROM ITENS I LEFT JOIN PRODUTOS P ON "
                                               "P.CODPRODUTO = I.COD_ITEM WHERE I.COD_ITE_OR = ? ORDER BY I.COD_ID"),
                                {codigo});
    while (q.next()) {
        LinhaPreVendaLida l;
        ProdutoVenda &p = l.produto;
        p.codigo = q.value(0).toInt();
        p.codBarras = textoPv(q.value(1));
        // The item's own barcode wins; the product's current one only fills a blank.
        if (p.codBarras.isEmpty())
            p.codBarras = textoPv(q.value(5));
        p.descricao = textoPv(q.value(2)).left(50);
        // The join is a LEFT JOIN, so an item whose product was deleted still comes back, with a
        // null P.CODPRODUTO. Such an item, or one whose product has these fields blank, gets unit
        // "UN" and rate code "01".
        const bool existe = !q.value(9).isNull();
        p.unidade = existe && !textoPv(q.value(6)).isEmpty() ? textoPv(q.value(6)) : QStringLiteral("UN");
        p.aliquota = existe && !textoPv(q.value(7)).isEmpty() ? textoPv(q.value(7)) : QStringLiteral("01");
        p.cargaTributaria = q.value(8).toDouble();
        l.quantidade = q.value(3).toDouble();
        l.preco = q.value(4).toDouble();
        r.push_back(l);
    }
    return r;
}

// How many lines the sale in progress `auxilio` holds.
int linhasNaVenda(QSqlDatabase db, int auxilio)
{
    return Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM AUXILIOVENDA WHERE CODIGO = ? AND NUMERO > 0"),
                      {auxilio})
        .toInt();
}

} // namespace

// Returns the sale state to that of a sale with no pre-sale behind it. Two fields are not simply
// emptied: stock movement goes back to "S" and the discount to "0". It must not run while imported
// lines are on the coupon, since the link to the document would be lost.
void limpaPreVenda()
{
    EstadoVenda &e = estadoVenda();
    e.CodClienteVenda = 0;
    e.CodVendedorVenda = 0;
    e.CodVendedorTexto.clear();
    e.VendedorCupom.clear();
    e.CodClienteCupom.clear();
    e.CodClienteTexto.clear();
    e.CodPlanoTexto.clear();
    e.CodOrcamentoPreVenda.clear();
    e.CodOrcamentoNovo.clear();
    e.ChaveItensVenda.clear();
    e.NumeroPreVenda.clear();
    e.NumeroDocumento.clear();
    e.DocumentoCaixa.clear();
    e.OrigemVenda.clear();
    e.ObsVenda.clear();
    e.MovimentaEstoqueCaixa = QStringLiteral("S");
    e.DescontoPreVenda = QStringLiteral("0");
}

Resultado<> importaPreVenda(VendaPdv &venda, const QString &numeroDigitado)
{
    // The grand-total and serial gate (a Bematech printer's).
    if (venda.tipoImpressora() == ImpressoraBematech)
        liberadoPeloFiscal(OrigemPortao::Venda);
    // The gate's return value is not used: the flag is tested here whatever the printer, so a till
    // that was already blocked is refused too.
    if (estadoPdv().bloqueado())
        return Recusa{QString(), QStringLiteral("Edit3")};

    venda.confereLinhas();
    const QString numero = numeroDigitado.trimmed();
    // A sale under way is never mixed with a pre-sale (its state is kept);
    // only an import that a restart cut short goes on, by its own number.
    const EstadoVenda &atual = estadoVenda();
    // Must be worked out before limpaPreVenda, which erases the origin and number compared here.
    // The comparison is of text, so "0012" does not resume a pre-sale stored as "12".
    const bool retoma = venda.temLinhas() && atual.OrigemVenda == OrigemPv && !numero.isEmpty() &&
                        atual.NumeroPreVenda == numero;
    if (venda.temLinhas() && !retoma)
        return Recusa{ImportaJaTemMovimento, QStringLiteral("Edit3"), Dialogs::Kind::Info};
    // Shared exit for refusals before any line is sold. A fresh import leaves the state cleared; a
    // resumed one keeps it, because its earlier lines are still on the coupon.
    auto refusa = [retoma](const QString &mensagem) {
        if (!retoma)
            limpaPreVenda();
        return Recusa{mensagem, QStringLiteral("Edit3"), Dialogs::Kind::Info};
    };

    if (!retoma)
        limpaPreVenda();
    // No number means nothing to import, and this counts as success. With lines on the coupon the
    // code does not get this far, since an empty number cannot resume.
    if (numero.isEmpty()) {
        venda.defineMensagem(CaixaAbertoPv);
        return {};
    }
    // Nine digits at most keeps the value within an int: 999999999 fits, while a ten-digit number
    // could overflow and make toInt return 0.
    static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,9}$"));
    if (!digitos.match(numero).hasMatch())
        return refusa(QStringLiteral("Número de pré-venda inválido: \"%1\".\rInforme somente os dígitos do número da "
                                     "pré-venda.")
                          .arg(numeroDigitado));
    venda.defineMensagem(QStringLiteral("Importa Pré Venda Sigla [PV]"));

    const QSqlDatabase db = venda.banco();
    // The number alone may match several documents; the first by date, NUM_DOC and code is taken.
    // The inner block ends the query before any line is sold.
    std::optional<PreVendaLida> achada;
    {
        QSqlQuery q = Sql::consulta(db,
                                    QStringLiteral("SELECT %1 FROM ORCAMENTO O JOIN TIPODOCUMENTO TD ON "
                                                   "TD.CODIGO = O.CODDOCUMENTO WHERE TD.FISCAL = 'N' AND "
                                                   "O.PAF_DOC_PV = ? ORDER BY O.DATA, O.NUM_DOC, O.CODORCAMENTO")
                                        .arg(QLatin1String(ColunasPreVendaLida)),
                                    {numero.toInt()});
        if (q.next())
            achada = lePreVenda(q);
    }
    if (!achada) {
        venda.defineMensagem(CaixaAbertoPv);
        return refusa(ImportaNaoEncontrado);
    }
    const PreVendaLida &p = *achada;

    // What may not become a fiscal coupon.
    if (p.estoque == QLatin1String("ENTRADA") || p.estoque == QLatin1String("SERVICO"))
        return refusa(ImportaTransacaoInvalida);
    // The type's sigla tells what the document already is: "NF" is refused as an invoice and "CF"
    // as already imported.
    if (p.sigla == QLatin1String("NF"))
        return refusa(ImportaNotaFiscal);
    if (p.sigla == QLatin1String("CF"))
        return refusa(ImportaJaImportado);
    // Both fields must show an open document: status "Nao Pago" with QUITADO empty or "O". The
    // message quotes the status, or QUITADO when the status is blank.
    if (p.status != QLatin1String("Nao Pago") || !(p.quitado.isEmpty() || p.quitado == QLatin1String("O")))
        return refusa(QStringLiteral("A pré-venda %1 está \"%2\": somente pré-vendas em aberto podem ser "
                                     "importadas.")
                          .arg(p.numero, p.status.isEmpty() ? p.quitado : p.status));

    const std::vector<LinhaPreVendaLida> linhas = leLinhas(db, p.codigo);
    if (linhas.empty())
        return refusa(QStringLiteral("A pré-venda %1 não tem itens: nada a importar.").arg(p.numero));

    // The number can lead to another document than the one begun, since it need not be unique.
    // Going on would mix the items of two pre-sales on one coupon.
    if (retoma && p.codigo != atual.CodOrcamentoPreVenda.toInt())
        return refusa(ImportaJaTemMovimento);
    // The lines a cut-short import sold already are on the coupon.
    const std::size_t feitas = retoma ? std::size_t(linhasNaVenda(db, venda.codigoAuxilio())) : 0;
    // Keeps the start index inside the list and tells the cashier that nothing is left to sell.
    if (retoma && feitas >= linhas.size())
        return refusa(QStringLiteral("Todos os itens da pré-venda %1 já estão no cupom.").arg(p.numero));
    // A resumed sale already has its state. Copying again would overwrite the coupon's document
    // number with the pre-sale's transaction code.
    if (!retoma)
        copiaParaVenda(p);
    // Starts at the first unsold item: with 5 items and 2 already on the coupon, i runs from 2 to
    // 4. A fresh import starts at 0.
    for (std::size_t i = feitas; i < linhas.size(); ++i) {
        const LinhaPreVendaLida &l = linhas[i];
        // The double price is converted to money with halves rounded away from zero. A value that
        // cannot be converted becomes a refusal, handled like one from the sale itself.
        const auto preco = Dinheiro::deReais(l.preco, Dinheiro::Arredonda::MeioParaLonge);
        Resultado<> r = preco ? venda.vendeImportada(l.produto, l.quantidade, *preco)
                              : Resultado<>(Recusa{QStringLiteral("Preço inválido: ") + l.produto.descricao,
                                                   QStringLiteral("Edit3")});
        if (!r) {
            Recusa recusa = r.recusa();
            if (!venda.temLinhas()) {
                // Nothing of it was sold: the till is as it was.
                limpaPreVenda();
                return recusa;
            }
            // The lines sold so far stay on the open coupon; F12 cancels it
            // with the pre-sale.
            const QString parou = QStringLiteral("A importação da pré-venda %1 parou no item \"%2\": os itens "
                                                 "anteriores continuam no cupom (F12 cancela a pré-venda).")
                                      .arg(p.numero, l.produto.descricao);
            // The sale's own reason comes first, followed by where the import stopped. The state
            // is kept, so the same number can continue from the failed item.
            recusa.mensagem = recusa.mensagem.isEmpty() ? parou : recusa.mensagem + QStringLiteral("\r") + parou;
            return recusa;
        }
    }
    venda.defineMensagem(CaixaAbertoPv);
    return {};
}

namespace {

// Whether the imported sale `auxilio` holds fewer lines than its pre-sale
// (an import a restart cut short).
bool importacaoInterrompida(QSqlDatabase db, int auxilio, int preVenda)
{
    // Compares counts only: 2 lines on the coupon against 5 items means interrupted, while 5
    // against 5 means complete. It relies on each item giving one coupon line.
    const int doDocumento =
        Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM ITENS WHERE COD_ITE_OR = ?"), {preVenda}).toInt();
    return linhasNaVenda(db, auxilio) < doDocumento;
}

} // namespace

// Asks for the pre-sale number and imports it. A sale under way is turned away before the
// question, unless it is an imported one that still lacks items.
Resultado<> teclaF11(VendaPdv &venda)
{
    // Only an import a restart cut short may go on over a sale under way.
    if (venda.temLinhas() &&
        (estadoVenda().OrigemVenda != OrigemPv ||
         !importacaoInterrompida(venda.banco(), venda.codigoAuxilio(), estadoVenda().CodOrcamentoPreVenda.toInt())))
        return Recusa{ImportaJaTemMovimento, QStringLiteral("Edit3"), Dialogs::Kind::Info};
    venda.defineMensagem(QStringLiteral("Importa Pré Venda Sigla [PV]"));
    QString numero;
    // Cancelling the question gives an empty number. With no lines on the coupon this clears the
    // pre-sale state; over an interrupted import it is refused and the state stays.
    if (!Dialogs::askText(QStringLiteral("Controle da Venda_: "), numero,
                          QStringLiteral("VENDRAL - Importa Pré Venda ")))
        numero.clear();
    return importaPreVenda(venda, numero);
}

// Rebuilds the pre-sale part of the state from the document code stored with the sale in progress.
// It sells nothing: when items are missing it only tells the cashier how to continue.
void retomaPreVenda(QSqlDatabase db, int auxilio)
{
    const QVariant codigo =
        Sql::valor(db, QStringLiteral("SELECT COD_ORCAMENTO_PREVENDA FROM AUXILIO WHERE CODIGO = ?"), {auxilio});
    bool ok = false;
    const int chave = textoPv(codigo).toInt(&ok);
    // A sale that did not come from a pre-sale has no usable code here, so its state is left
    // untouched.
    if (!ok)
        return;
    // Looks up by key, not by the typed number, and uses a LEFT JOIN so that the document is still
    // found when its type no longer exists.
    QSqlQuery q = Sql::consulta(db,
                                QStringLiteral("SELECT %1 FROM ORCAMENTO O LEFT JOIN TIPODOCUMENTO TD ON "
                                               "TD.CODIGO = O.CODDOCUMENTO WHERE O.CODORCAMENTO = ?")
                                    .arg(QLatin1String(ColunasPreVendaLida)),
                                {chave});
    if (!q.next())
        return;
    EstadoVenda &e = estadoVenda();
    // copiaParaVenda overwrites these three fields, so their values are put aside and restored
    // after it.
    const QString numeroDocumento = e.NumeroDocumento;
    const QString documentoCaixa = e.DocumentoCaixa;
    const QString movimenta = e.MovimentaEstoqueCaixa;
    copiaParaVenda(lePreVenda(q));
    // The coupon's number and what the import decided stay as the sale has them.
    e.NumeroDocumento = numeroDocumento;
    e.DocumentoCaixa = documentoCaixa;
    e.MovimentaEstoqueCaixa = movimenta;
    // An import cut short by the restart: F11 with the same number sells the
    // rest.
    if (importacaoInterrompida(db, auxilio, chave))
        Dialogs::show(QStringLiteral("A importação da pré-venda %1 foi interrompida.\rTecle <F11> e informe o "
                                     "número %1 para lançar os itens que faltam.")
                          .arg(e.NumeroPreVenda));
}

// Records the cancellation inside the caller's transaction, so it stands or falls with the rest of
// that work. It reads the shared state, so it must run before limpaPreVenda; with the document
// code cleared it returns without recording anything.
void registraPreVendaCancelada(Transaction &tx, const QString &caixa)
{
    const EstadoVenda &e = estadoVenda();
    bool ok = false;
    const int codigo = e.CodOrcamentoPreVenda.trimmed().toInt(&ok);
    if (!ok)
        return;
    // The pre-sale number is optional: text that is not a number is passed on as no value instead
    // of 0, and the cancellation is still recorded.
    bool temNumero = false;
    const int numero = e.NumeroPreVenda.trimmed().toInt(&temNumero);
    Venda::cancelaPreVendaImportada(tx, codigo, caixa.trimmed().toInt(), temNumero ? std::optional<int>(numero)
                                                                                   : std::nullopt,
                                    e.NumeroDocumento.trimmed().left(20),
                                    Clock::now().time().toString(QStringLiteral("hh:mm:ss")),
                                    sessao().EditCodUSU.toInt());
}

} // namespace Pdv
