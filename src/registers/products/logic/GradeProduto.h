#pragma once
// The size grade of a product: one GRADE_TAMANHO row per physical unit (size
// P, M, G or GG) held by a company, unsold ("NAO") until the till sells it.
// The unsold units of a company decide the product's stock quantity there:
// every change of the units recounts it through the stock service inside the
// same transaction. Also the product's stock rows of every company.
#include "core/Transaction.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace GradeProduto {

inline const QString NaoEhGrade = QStringLiteral("Produto Não Está Definido como Grade!!");
inline const QString TamanhoInvalido = QStringLiteral("Informe o tamanho: P, M, G ou GG.");
inline const QString QuantidadeInvalida = QStringLiteral("Informe a quantidade de unidades a gerar (de 1 a 999).");
inline const QString NumeroLongo = QStringLiteral("O número da unidade tem no máximo 10 caracteres.");
constexpr int MaximoSequencia = 999;

// The sizes, in the order the counts are shown.
const QStringList &tamanhos();

// True when the product's GRADE is "SIM".
bool ehGrade(QSqlDatabase db, int produto);
bool ehGrade(Transaction &tx, int produto);

struct Contagem {
    int p = 0, m = 0, g = 0, gg = 0;
    int total() const { return p + m + g + gg; }
};
// Unsold units of the product in the company, by size.
Contagem contagem(QSqlDatabase db, int produto, int empresa);
Contagem contagem(Transaction &tx, int produto, int empresa);

struct Unidade {
    int codigo = 0;
    QString numero;
    QString tamanho;
};
// The unsold units of the product in the company, by code.
QList<Unidade> unidades(QSqlDatabase db, int produto, int empresa);

// Recounts the unsold units and writes their sum into the product's stock
// row of the company (nothing is written when the company has no row).
Contagem recontaEstoque(Transaction &tx, int produto, int empresa);

// The writes below refuse (as information, nothing written) a product that is
// not a grade product, a bad size, number or quantity, and a unit that is no
// longer there; a database failure is thrown as DbError.
//
// A new unsold unit (key from the NEXT.GRADE counter, the product's bar code,
// the placeholders "0"/0), then the recount; returns its code.
Resultado<int> novaUnidade(Transaction &tx, int produto, int empresa, const QString &numero, const QString &tamanho);
// Changes a unit's number and size, then the recount.
Resultado<> alteraUnidade(Transaction &tx, int codigo, const QString &numero, const QString &tamanho);
// `quantidade` new units of one size and number ("Gerar Sequencialmente"),
// then the recount; returns their codes.
Resultado<QList<int>> geraSequencia(Transaction &tx, int produto, int empresa, const QString &tamanho,
                                    int quantidade, const QString &numero);
// Deletes one unit, then the recount of its product and company (a unit
// already gone is not refused: there is nothing left to delete).
Resultado<> excluiUnidade(Transaction &tx, int codigo);

// The product's stock rows of every company.
struct LinhaEstoque {
    int empresa = 0;
    int produto = 0;
    QDate alteracao;
    double quantidade = 0;
};
QList<LinhaEstoque> estoquesPorEmpresa(QSqlDatabase db, int produto);

} // namespace GradeProduto
