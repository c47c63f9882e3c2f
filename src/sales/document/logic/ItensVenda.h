#pragma once
// The lines of a sale document as the sale screen enters them, one at a
// time: the bar code typed, the line a product gives (price by the
// transaction's basis at the plan's factor, taxes, codes), the stock checks
// of the fill and of the quantity, the unit-price discount against the
// limit of the parameters, and posting or deleting one line with its stock
// move in the caller's transaction (the stock moved as GravaItens moves it,
// the one line written without rewriting the others).
//
//     Venda::Linha l = Venda::linhaDoProduto(produto, quantidade, Venda::dadosLinha(db, cab, t, fator, par));
//     ...the user types the price: Venda::conferePreco(...) says whether it stands...
//     r = emTransacaoVerificada(db, [&](Transaction &tx) { return Venda::LancaLinha(tx, venda, l, a); });
//
// No line is added to or deleted from a document that already has booklet
// instalments (CARNE) or receivable titles (CONTA): both were split from its
// total.
#include "sales/document/logic/DocumentoVenda.h"
#include "sales/presale/logic/PreVenda.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

class Transaction;

namespace Venda {

namespace Mensagem {
inline const QString ComDuplicatas = QStringLiteral("Não é possível existe Duplicata Lançada!!");
inline const QString ProdutoNaoEncontrado = QStringLiteral("Produto NÃO encontrado!!");
inline const QString SemLinhaEstoque = QStringLiteral("Não há lançamento no estoque para este produto!!");
inline const QString SemQuantidadeEstoque = QStringLiteral("Não há quantidade no estoque para este produto!!");
inline const QString SemCodigo =
    QStringLiteral("É preciso digitar o código \nPara sair da escolha do produto tecle [esc]. ");
inline const QString DescontoAcimaDoLimite =
    QStringLiteral("O preço do item %1 tem desconto acima do permitido (%2 %) sem a senha do supervisor.");
// "Código de barras inválido" and what was typed.
QString codigoBarrasInvalido(const QString &digitado);
} // namespace Mensagem

// ---------------------------------------------------------------- the bar code

// The bar code searched for what was typed: trimmed and, with `completa`
// (PARAMETROS.CODIGOBARRA "SIM"), a code shorter than 13 characters
// zero-padded to 13 digits. A short code that is not all digits cannot be
// padded (Mensagem::codigoBarrasInvalido); an empty text is refused with
// Mensagem::SemCodigo.
Resultado<QString> codigoBarras(const QString &digitado, bool completa);

// ---------------------------------------------------------------- the fill

// What a line of document `c` (transaction `t`, plan factor `fator`) needs
// besides the product: the company's state, the client's state, type and
// registration, the document's CFOP and the product's tax type.
DadosLinha dadosLinha(QSqlDatabase db, const Cabecalho &c, const Transacao &t, double fator, const QString &ufEmpresa,
                      const Produto &p);

// The stock checks of the fill, before a product is put on a line of
// document `c`. When PARAMETROS.ESTOQUEN is "NAO" (`confere`): the product
// needs its stock row in the document's company (Mensagem::SemLinhaEstoque)
// and, on transaction 1, a quantity on hand not below `quantidade`
// (Mensagem::SemQuantidadeEstoque). Otherwise the row of the session's
// company is created when missing. Returns the refusal, or an empty text.
QString confereEstoqueDoProduto(Transaction &tx, int produto, const Cabecalho &c, int transacao, bool confere,
                                int empresaSessao, double quantidade, const QDate &hoje);

// The quantity typed against the stock (the quantity field left) of an exit
// that checks it (PARAMETROS.ESTOQUEN "NAO", an effect other than "ENTRADA",
// an acronym other than "OR"), on the session's company: the refusal
// (Mensagem::SemEstoque, or Mensagem::estoqueInsuficiente with the quantity
// on hand), or nothing.
std::optional<QString> recusaQuantidade(Transaction &tx, const Transacao &t, bool confere, int produto,
                                        int empresa, double quantidade);

// ---------------------------------------------------------------- the price

// The unit price typed on a line against the price the line was filled with
// (the transaction's basis at the plan's factor). The discount is
// 100 - preço / base x 100 percent.
struct ConferenciaPreco {
    enum class Resultado {
        Aceito,     // stands as typed
        PrecoZero,  // not above 0, or a basis of 0 (no discount can be worked out): refused
        VoltaABase, // the discount mode "V" allows no discount on the unit price: the basis goes back
        PedeSenha,  // the discount is above the limit: the supervisor must release it
    };
    Resultado resultado = Resultado::Aceito;
    double desconto = 0; // percent
};
// `modo` is PARAMETROS.NAOIMPRIMIR, `limite` VALORDESCONTO (percent); a user
// with USUARIO.TIPO (`dispensado`) is never held by the discount.
ConferenciaPreco conferePreco(double preco, double base, const QString &modo, int limite, bool dispensado);

// The price a line of `p` is filled with on transaction `t` at factor
// `fator` (nothing when the transaction copies no price).
std::optional<double> precoDaLinha(const Produto &p, const Transacao &t, double fator);

// The save's check of the line prices: every line that is new or whose
// price differs from the one stored was not released line by line, and is
// refused (Mensagem::DescontoAcimaDoLimite) when its discount is over the
// limit or, in the mode "V", below the basis, unless the session's user has
// USUARIO.TIPO.
[[nodiscard]] Resultado<> conferePrecosLinhas(Transaction &tx, const DocumentoVenda &v, const Ambiente &a);

// ---------------------------------------------------------------- posting and deleting

// Refused (Mensagem::ComCarne, ComDuplicatas) when the stored document
// `codigo` has booklet instalments or receivable titles.
[[nodiscard]] Resultado<> confereLinhasLivres(Transaction &tx, int codigo);

// What posting or deleting one line wrote. When the stored header is the
// one on the screen in its transaction, plan, company and numbers, only the
// line (its ITENS row and its stock move) and the header (as it stands, with
// its totals summed from the stored lines) are written, and `documento` is
// empty: the screen adds or removes the one row it shows. Otherwise (the
// document's first line, or a header change that reaches the lines: another
// plan reprices them, another company moves their stock, another number is
// checked) the whole document is written by GravaItens and `documento`
// holds it as stored.
struct ResultadoLinha {
    Cabecalho cabecalho;                      // the header as stored
    Linha linha;                              // the line posted or deleted, as stored
    int codId = 0;                            // its COD_ID
    std::optional<DocumentoVenda> documento;  // the whole document, when it was written whole
};
using LinhaLancada = ResultadoLinha;

// Posts `linha` on `v`: the header as it stands, the line and its stock
// move. A line released by the supervisor (`liberada`) is not held by the
// discount limit. The refusal; nothing of it is to be kept then (the caller
// rolls back: emTransacaoVerificada).
[[nodiscard]] Resultado<ResultadoLinha> LancaLinha(Transaction &tx, const DocumentoVenda &v, const Linha &linha,
                                                   bool liberada, const Ambiente &a);
// What a caller posting many lines of one sale already holds, so each line
// does not read it again: the document's transaction (when it is the
// header's) and whether the session's user is exempt from the discount
// limit (read when first needed, and kept here).
struct LeiturasLinha {
    const Transacao *transacao = nullptr;
    std::optional<bool> usuarioDispensado;
};
[[nodiscard]] Resultado<ResultadoLinha> LancaLinha(Transaction &tx, const DocumentoVenda &v, const Linha &linha,
                                                   bool liberada, const Ambiente &a, LeiturasLinha *leituras);

// Deletes the line `codId` of `v`: its stock given back, the document
// re-summed with its header discount cleared. The refusal, as LancaLinha.
[[nodiscard]] Resultado<ResultadoLinha> ExcluiLinha(Transaction &tx, const DocumentoVenda &v, int codId, const Ambiente &a);

} // namespace Venda
