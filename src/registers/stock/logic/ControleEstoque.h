#pragma once
// The stock screen's rules: the list of the session company's stock rows
// with its searches and listings, their value totals, the loose entries and
// exits, the deletion of a stock row, the access check of those moves and
// the price change of a product.
#include "core/Numero.h"
#include "core/Transaction.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <optional>

namespace ControleEstoque {

// What the list shows: the session company's stock rows, narrowed.
enum class Busca {
    Todos,             // opening: by product code
    Descricao,         // Edit2: description starting with the text
    Codigo,            // Edit3: product code starting with the digits
    Barras,            // Edit4: exact bar code
    SitTributaria,     // Edit5: tax situation starting with the text
    Fornecedor,        // Edit6: supplier code (a number)
    Trecho,            // Edit7: description containing the text
    Original,          // Edit8: original number starting with the text
    Fabricante,        // manufacturer (or NCM) starting with the text, in its order
    Quantidade,        // "Estoque =": stock equal to the number
    ListagemCodigo,    // listing by bar code
    ListagemDescricao, // listing by description
};

struct Consulta {
    QString sql;
    QVariantList valores;
};

// The list's statement for `texto` typed under `busca` (an empty text lists
// every row in that search's order). Refused (shown as information) when a
// number is expected and something else was typed.
Resultado<Consulta> consulta(int empresa, Busca busca, const QString &texto = QString());

// A typed quantity: "5", "2,5", "1.234,5" or "2.5"; nothing when it is not one.
std::optional<double> leQuantidade(const QString &texto);

// A sum of row values, each the product of two stored numbers (quantity x
// price) kept to four decimals as the currency fields do (half away from
// zero), added up exactly: a price up to Numero::MaximoValor times any stock
// a row holds neither wraps nor loses a cent, however many rows. Beyond
// about 10^33 (no value a screen takes) it goes on as the nearest number.
class Total {
public:
    // Adds a x b.
    void soma(double a, double b);
    // Adds (venda - custo) x quantidade, a row's profit (lucroDecimos).
    void somaLucro(double venda, double custo, double quantidade);
    // The sum as the nearest double.
    double valor() const;
    // The sum to the cent (half away from zero) as the listings show money,
    // "1.234,56" in the program's locale.
    QString texto() const;
    // Kept exactly (nothing out of scale was added).
    bool exato() const { return !m_foraDeEscala; }

private:
    // Adds a row of `d` ten-thousandths (nothing: out of scale, then
    // `aproximado` is the row).
    void acumula(std::optional<__int128> d, long double aproximado);

    __int128 m_decimos = 0; // ten-thousandths
    bool m_foraDeEscala = false;
    long double m_aproximado = 0; // the whole sum once something out of scale came
};

// a x b in ten-thousandths, rounded half away from zero, worked out exactly
// from the two doubles; nothing when either is not finite or the product
// passes about 10^33.
std::optional<__int128> decimosMilesimos(double a, double b);
// A row's profit (venda - custo) x quantidade in ten-thousandths, the three
// taken to four decimals first as the currency fields keep them (so the
// difference of a price near Numero::MaximoValor and a cost with cents
// loses nothing), the product rounded half away from zero; nothing when one
// is not finite or out of that scale.
std::optional<__int128> lucroDecimos(double venda, double custo, double quantidade);

// The listings' sums over the rows of a statement: quantity x sale price,
// quantity x cost, (sale price - cost) x quantity, each row's value kept to
// four decimals, and the quantity.
struct Totais {
    Total precoVenda;
    Total precoCusto;
    Total lucro;
    double quantidade = 0;
    int linhas = 0;
};
Totais totaliza(QSqlDatabase db, const Consulta &c);
// A row's value a x b kept to four decimals, as the nearest double.
double moeda(double a, double b = 1.0);
// A row's profit by lucroDecimos, as the nearest double.
double lucro(double venda, double custo, double quantidade = 1.0);

// Only a user whose USUARIO.CONTACESSO is "SIM" may move or delete stock
// rows and change prices here.
bool temControleDeAcesso(QSqlDatabase db, const QString &codUsuario);

// Whether the product exists (a code typed in the prompts).
bool produtoExiste(QSqlDatabase db, int codigo);

// A loose entry (positive) or exit (negative) on the product's row of the
// company: refused with "O estoque não pode fica negativo" when it would
// take the stock below zero (naming the search field Edit2), and with a
// message when the company has no stock row of the product; the screen has
// always shown both as information. Returns the new quantity.
Resultado<double> movimentoAvulso(Transaction &tx, int produto, int empresa, double quantidade);

// The product's four prices as shown in the price panel.
struct Precos {
    QVariant compra, custo, venda, indexado; // null when empty
};
// Refused when another workstation deleted the product (as the save is).
Resultado<Precos> precos(QSqlDatabase db, int produto, const QString &codBarras);
// The rule of a price typed in the panel: empty, or from 0 to
// Numero::MaximoValor with any decimals.
Numero::Regra regraPreco(const QString &rotulo);
// Stores the four prices; one that breaks regraPreco is refused (the
// refusal names it) and nothing is written.
[[nodiscard]] Resultado<> gravaPrecos(Transaction &tx, int produto, const QString &codBarras, const Precos &p);

} // namespace ControleEstoque
