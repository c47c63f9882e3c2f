#pragma once
// The statements of the product picker: every product by description, and
// the list narrowed by the key the user chose as he types. What is typed is
// only ever a bound value; a number key given letters says so.
#include "core/Recusa.h"

#include <QString>
#include <QVariantList>
#include <optional>

// A statement over PRODUTOS with its bound values.
struct ConsultaProdutos {
    QString sql;
    QVariantList valores;
};

// What a search key makes of the text typed: the statement, nothing (the
// list stays as it is), or why the text is refused.
using ConsultaDigitada = Resultado<std::optional<ConsultaProdutos>>;

namespace PesquisaProdutos {

// The key indexes of the picker, with fixed meanings.
enum Chave {
    CodigoBarras = 0, // exact bar code
    Nome = 1,         // description starting with the text
    PrecoVenda = 2,   // sale price equal to the number
    Fornecedor = 3,   // supplier code equal to the number
    Trecho = 4,       // description containing the text anywhere
    Categoria = 5,    // category code equal to the number
    Fabricante = 6,   // served only by the opener's own search
    Original = 7,     // served only by the opener's own search
};

// The longest text the picker takes (the description's size).
constexpr int TamanhoTexto = 50;

// The columns every statement of the picker gives: CODPRODUTO, CODBARRAS,
// DESCRICAO, UNIDADE, PRECOVENDA, LOCALIZACAO, FABRICANTE, CODFORNECEDOR,
// FORNECEDOR (the supplier's name) and ESTOQUE (the stock of `empresa`).
QString colunas();

// Every product, by description.
ConsultaProdutos todos(int empresa);

// The statement for `texto` typed under `chave`; nothing when the key is
// not served while typing (6, 7, any other) or when the text is empty or
// not yet a whole number (a price typed up to its comma). A number key
// given anything but a number is refused (recusa).
ConsultaDigitada porChave(int chave, const QString &texto, int empresa);

// The picker's refusal of a text or key: shown as information, the text
// left as typed.
Recusa recusa(const QString &mensagem);

// A typed price ("12,50", "1.234,50" or "12.50"); nothing when it is not one.
std::optional<double> lePreco(const QString &texto);
// `texto` for a LIKE ... ESCAPE '\' pattern: its '\', '%' and '_' taken as
// themselves (the product and stock searches).
QString semCuringas(const QString &texto);

} // namespace PesquisaProdutos
