#pragma once
// The components of a kit product (PRODUTO_KIT) and the applications of a
// product (TIPO_APLICACAO). A component keeps the cost price it had when it
// was included; its quantity is held to two decimals.
#include "core/Transaction.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>

namespace KitProduto {

inline const QString JaCadastrado = QStringLiteral("Produto Já cadastrado!");
inline const QString Incluido = QStringLiteral("Produto cadastrado com sucesso!");
inline const QString QuantidadeInvalida = QStringLiteral("Informe a quantidade do produto no KIT (maior que zero).");
inline const QString RotuloQuantidade = QStringLiteral("Quantidade  para  Formação de KIT");

struct Componente {
    int codigo = 0;    // PK_CODIGO
    int produto = 0;   // PK_CODPRODUTO
    QString descricao; // the component's DESCRICAO
    QString unidade;
    double quantidade = 0;
    double preco = 0;
    double total = 0;
};
QList<Componente> componentes(QSqlDatabase db, int kit);
// The sum of PK_TOTAL of the kit's components.
double total(QSqlDatabase db, int kit);

// The quantity as stored: rounded to two decimals as the "0.00" format does.
double quantidadeGuardada(double quantidade);

// Includes `produto` in `kit` with its unit and its cost price of now; key
// MAX + 1. Refused (as information) with JaCadastrado when the kit already
// has it, QuantidadeInvalida for a quantity that is not above zero once
// rounded.
[[nodiscard]] Resultado<int> inclui(Transaction &tx, int kit, int produto, double quantidade);
void exclui(Transaction &tx, int codigo);

} // namespace KitProduto

namespace AplicacoesProduto {

inline const QString DescricaoVazia = QStringLiteral("Informe a descrição da aplicação.");
constexpr int TamanhoDescricao = 30;

struct Aplicacao {
    int codigo = 0;
    QString descricao;
};
QList<Aplicacao> aplicacoes(QSqlDatabase db, int produto);
// A new application (key MAX + 1, description upper case); returns its key.
// An empty description is refused (DescricaoVazia, as information).
[[nodiscard]] Resultado<int> inclui(Transaction &tx, int produto, const QString &descricao);
[[nodiscard]] Resultado<> altera(Transaction &tx, int codigo, const QString &descricao);
void exclui(Transaction &tx, int codigo);

} // namespace AplicacoesProduto
