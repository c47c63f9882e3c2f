#pragma once
// Financial titles (CONTA) kept by hand on the direct finance entry: what an
// account kind binds a title to, a new title's values, the save checks with
// their messages, saving, cancelling and moving among the titles of a kind.
#include "core/Dinheiro.h"
#include "core/Mapeamento.h"
#include "core/Recusa.h"
#include "core/Transaction.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

namespace Titulos {

// One title (a row of CONTA). A code, date, amount or text that is NULL in
// the row is empty here (nullopt, a null QDate, a null QString), and goes
// back as NULL.
struct Titulo {
    int codigo = 0;                          // CONT_CODIGO
    std::optional<int> fornecedor;           // CONT_CODFORNECEDOR
    std::optional<int> transportadora;       // CONT_TRANSPORTRA
    std::optional<int> funcionario;          // CONT_CODFUNCIONARIO
    std::optional<int> cliente;              // CONT_CODCLIENTE
    std::optional<int> venda;                // CONT_CODVENDA
    std::optional<int> entrada;              // CONT_CODENTRADA (goods-inward note)
    std::optional<int> empresa;              // CONT_CODEMPRESA
    std::optional<int> banco;                // CONT_CODBANCO
    std::optional<int> cobranca;             // CONT_CODCOBRANCA (sale plan)
    std::optional<int> especificacao;        // CONT_ESPECIFICACAO (account heading)
    std::optional<int> tipoConta;            // CONT_TIPOCONTA: 1 payable, 2 receivable
    std::optional<int> especie;              // CONT_ESPECIECONTA
    std::optional<int> despesas;             // CONT_CODDISPESAS
    QDate emissao;                           // CONT_DATAEMISSAO
    QDate vencimento;                        // CONT_DATAVENCIMENTO
    QDate pagamento;                         // CONT_DATAPAGA
    QDate deposito1, devolucao, deposito2;   // CONT_DT_DEPOSITO1, CONT_DT_DEVOLUOCAO, CONT_DT_DEPOSITO2
    QDate retornoCobranca;                   // RETORNO_COBRANCA
    std::optional<Dinheiro> valor;           // CONT_VALOR, the principal
    std::optional<Dinheiro> juros;           // CONT_JUROS, interest and fine paid
    std::optional<Dinheiro> valorPago;       // CONT_VALORJUROS, the amount paid
    std::optional<Dinheiro> descontoJuros;   // CONT_DESCONTOJUROS
    QString descricao;                       // CONT_DESCRICAO
    QString tipoDoc;                         // CONT_TIPODOC
    QString numeroDoc;                       // CONT_NUMERODOC
    QString contaCorrente;                   // CONT_CONTA_CORR
    QString numCheque;                       // CONT_NUMCHEQUE
    QString agencia;                         // CONT_AGENCIA
    QString codBarras;                       // CONT_CODBARRAS
    QString situacao;                        // CONT_SITUACAO
    QString tipo;                            // CONT_TIPO
    QString saque;                           // CONT_SAQUE
    QString codigoBarrasBoleto;              // COD_BARRAS
    QString linhaDigitavel;                  // LINHA_DIG
    QString nossoNumero;                     // NOSSO_NUMERO
    QString situacaoCobranca;                // SITUACAO_COBRANCA

    bool receber() const { return tipoConta.value_or(0) == 2; }
    // The code of a party pair ("Fornecedor", "Cliente"...; see Partes()).
    std::optional<int> &parte(const QString &nome);
    std::optional<int> parte(const QString &nome) const;

    bool operator==(const Titulo &) const = default;
};

// A stored row (every column of CONTA, by name) as a title, and back. The
// row map is what the generic row code and the tests speak.
Titulo doRegistro(const QVariantMap &colunas);
QVariantMap registro(const Titulo &t);

// The declared columns of CONTA (column, member and kind), the key
// CONT_CODIGO first: titles are read and written through them alone.
Mapeamento::Tabela<Titulo> colunasTitulo();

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
Titulo novoTitulo(Vinculacao v);

// The title `codigo` (nullopt when it does not exist). Throws DbError.
std::optional<Titulo> leTitulo(QSqlDatabase db, int codigo);
std::optional<Titulo> leTitulo(Transaction &tx, int codigo);
// The same, the row locked for the rest of the transaction (WITH LOCK): a
// second workstation writing it waits for this one (for the lock wait at
// most) and, once this one commits, meets an update conflict.
std::optional<Titulo> leTituloTravado(Transaction &tx, int codigo);

// Every row left in `q` (a SELECT * FROM CONTA ...) as titles, in order.
QList<Titulo> leTitulos(QSqlQuery &q);

// The first failed save check, with its message and the control to focus.
struct Falha {
    QString mensagem;
    QString controle;
};
// Save checks in order: each party pair filled, the kind's own party chosen
// (a non-zero code naming a row), the sale plan, the account heading, the
// principal, and a payment date for a paid title. Throws DbError when a
// code cannot be looked up.
std::optional<Falha> verificaTitulo(QSqlDatabase db, const Titulo &titulo, Vinculacao v);

// Writes the title inside the caller's transaction: a new title is inserted
// whole (with the next free code when its code was taken meanwhile); a
// stored one gets the columns the screen edits (ColunasEditaveis), so what
// the settlement wrote stays; when its value or due date changes and it has
// a bank slip, the slip's bar code, typeable line and "nosso número" are made
// again for them (BoletoError when they cannot be). Returns the title's code;
// altering title 0, or one another workstation removed ("O título n não
// existe mais."), or to an amount a column cannot keep, is refused. Throws
// DbError when the database fails.
Resultado<int> gravaTitulo(Transaction &tx, const Titulo &titulo, bool novo);
const QStringList &ColunasEditaveis();

// ---------------------------------------------------------------- writing
//
// This module is the one writer of CONTA: the settlements, the bank's return
// file, the supplier payables and the goods inward write their titles
// through the calls below.

// Which stored titles a write may touch, by their situation (CONT_SITUACAO):
// only one in `somente` when it is given, and none in `exceto` (a NULL
// situation is none of them).
struct Condicao {
    QString somente;
    QStringList exceto;
};

// Writes the named columns of the stored title t.codigo, while it meets
// `condicao`. An amount a column cannot keep is refused and nothing is
// written. Returns whether the title was written (false: no such title, or
// it no longer meets the condition). Throws DbError for a database failure
// (ConflitoConcorrente when another workstation holds the title).
Resultado<bool> alteraTitulo(Transaction &tx, const Titulo &t, const QStringList &colunas,
                             const Condicao &condicao = {});

// The same write prepared once, for many titles in turn (a return file's
// settlements).
class Alteracao {
public:
    Alteracao(Transaction &tx, const QStringList &colunas, const Condicao &condicao = {});
    ~Alteracao();
    Resultado<bool> grava(const Titulo &t);

private:
    struct Dados;
    std::unique_ptr<Dados> d;
};

// Removes title `codigo` while it meets `condicao`; whether it did.
bool excluiTitulo(Transaction &tx, int codigo, const Condicao &condicao = {});
// Removes the payables of goods-inward note `entrada` that are not paid (a
// receivable keeps its sale's key in the same column and stays); how many.
int excluiTitulosDaEntrada(Transaction &tx, int entrada);
// Makes the placeholder title 0 the reports' joins rely on when it is
// missing; whether it made it.
bool garanteTituloZero(Transaction &tx);

// The description of the remainder title a partial settlement of `conta`
// leaves ("Saldo do Controle: <conta>").
QString descricaoSaldo(int conta);

// Sends the title to "Cancelada". Title 0, a paid title (its settlement
// must be undone first) and a title that no longer exists are refused.
// Nothing is deleted.
Resultado<> cancelaTitulo(Transaction &tx, int codigo);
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
QStringList avisosCredito(const Titulo &titulo);

} // namespace Titulos
