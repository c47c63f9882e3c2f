#pragma once
// Financial titles (CONTA) kept by hand on the direct finance entry: what an
// account kind binds a title to, a new title's values, the save checks with
// their messages, saving, cancelling and moving among the titles of a kind.
// A title is held as column -> value, as the screen edits it.
#include "core/Transaction.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace Titulos {

// The party an account kind's titles are bound to (ESPECIE_CONTA.EC_VINCULACAO).
enum class Vinculacao { Fornecedor, Transportadora, Funcionario, Cliente, Despesa, Imobilizado, Venda, Nenhuma };
Vinculacao vinculacaoDoTexto(const QString &texto);

// The party pair a linkage enables: "Fornecedor", "Transportadora",
// "Funcionario", "Cliente" or "Venda" (empty for none), so the screen
// enables DBEdit<parte> / DBLookup<parte>.
QString parteDaVinculacao(Vinculacao v);
// The title column of each party pair.
QString colunaDaParte(const QString &parte);
// The five party pairs in the order the save checks them.
const QStringList &Partes();

// Which account headings a linkage offers: 1 payable, 2 receivable, 0 both;
// nullopt for "Venda" (as the opener left it).
std::optional<int> tipoDasEspecificacoes(Vinculacao v);

// The account-kind texts every opener sets (textosPrincipal()).
struct Especie {
    int codigo = 0;
    int tipoConta = 0;
    QString descricao;
    QString vinculacao;
};
// Reads kind `codigo` (nullopt when missing). Throws DbError.
std::optional<Especie> leEspecie(QSqlDatabase db, int codigo);

// A new title of the kind set in textosPrincipal(): the declared defaults
// (key, today as issue and due dates, session company, kind, type,
// situation, 0 in the seven counterpart columns); the session user in
// CONT_CODFUNCIONARIO unless the kind is bound to a staff member, whose
// title keeps the staff member chosen. Throws DbError.
QVariantMap novoTitulo(Vinculacao v);

// The title `codigo` (empty map when it does not exist). Throws DbError.
QVariantMap leTitulo(QSqlDatabase db, int codigo);

// The first failed save check, with its message and the control to focus.
struct Falha {
    QString mensagem;
    QString controle;
};
// Save checks in order: each party pair filled, the kind's own party chosen
// (a non-zero code naming a row), the sale plan, the account heading, the
// principal, and a payment date for a paid title. Throws DbError when a
// code cannot be looked up.
std::optional<Falha> verificaTitulo(QSqlDatabase db, const QVariantMap &titulo, Vinculacao v);

// Writes the title inside the caller's transaction: a new title is inserted
// whole (with the next free code when its code was taken meanwhile); a
// stored one gets the columns the screen edits (ColunasEditaveis), so what
// the settlement wrote stays. Returns the title's code. Title 0 is refused.
// Throws DbError.
int gravaTitulo(Transaction &tx, const QVariantMap &titulo, bool novo);
const QStringList &ColunasEditaveis();

// Sends the title to "Cancelada". Title 0 and unknown titles are refused;
// a paid title is refused (its settlement must be undone first). Nothing
// is deleted. Throws DbError.
void cancelaTitulo(Transaction &tx, int codigo);
QString mensagemCanceladaPaga();

// Moving among the titles of kind `especie` in code order, the placeholder
// title 0 first: the first, the last, and the one before / after `codigo`
// (nullopt when there is none). Throws DbError.
enum class Movimento { Primeiro, Anterior, Proximo, Ultimo };
std::optional<int> navega(QSqlDatabase db, int especie, int codigo, Movimento movimento);
// Whether title `codigo` is one the screen of kind `especie` shows (0 or of the kind).
bool tituloDaEspecie(QSqlDatabase db, int especie, int codigo);

// The credit warnings of a receivable whose principal exceeds the client's
// credit left, while PARAMETROS.LIMITE_CREDITO is "SIM": the four texts in
// the order they are shown; empty when nothing is to be said. Throws DbError.
QStringList avisosCredito(const QVariantMap &titulo);

} // namespace Titulos
