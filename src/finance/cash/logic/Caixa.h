#pragma once
// The cash book: the till day of one company and till (opening, closing,
// withdrawals and supplies), the cash rows typed on the entry form, the
// period totals, the summary by account heading and the statements of the
// cash reports. Amounts are stored as DOUBLE PRECISION and summed here in
// whole cents, so totals never drift.
//
// The day rows are checked and written inside the caller's transaction; the
// database keeps one opening and one closing row per day, company and till
// (index UX_CAIXA_DIA), so two workstations sharing a till cannot both open
// or both close the same day even when both passed the check.
#include "core/Dinheiro.h"
#include "core/Recusa.h"
#include "core/Transaction.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantList>

namespace Caixa {

// ---------------------------------------------------------------- the till day

enum class Operacao { Abertura, Fechamento, Sangria, Suprimento };

// What CAIXA holds for one day, company and till.
struct Dia {
    bool aberto = false;  // an "A" row
    bool fechado = false; // an "F" row
};
Dia diaDoCaixa(Transaction &tx, const QDate &dia, int empresa, int processo);
Dia diaDoCaixa(QSqlDatabase db, const QDate &dia, int empresa, int processo);

// The message that refuses `operacao` on a day in state `dia`; empty when
// the operation may go on.
QString recusa(Operacao operacao, const Dia &dia);

// One cash row as the entry form types it. Credit is the amount typed:
// the row stores credit - discount.
struct Lancamento {
    int codigo = -1;           // CODCAIXA; -1 for a new row
    QDate data;
    QString descricao;         // at most 100 characters are kept
    QVariant documento;        // CODDOCUMENTO
    QVariant parcela;          // CODPARCELA
    QVariant funcionario;      // CODFUNCIONARIO
    Dinheiro credito;          // before the discount
    Dinheiro debito;
    Dinheiro comissao;
    Dinheiro desconto;
    QVariant especificacao;    // CA_CODIGOCONTA
    QString marca;             // ABERTURA_FECH ("A", "F", "S" or empty)
    QVariant empresa;          // CODEMPRESA
    QVariant processo;         // PROCESSO
    QVariant usuario;          // COD_USUARIO
    QVariant cliente;          // CODCLIENTE (read only)
    QString hora;              // HORA
};

// The amounts of a row not negative and within what a column keeps
// (core/Numero.h); the refusal names the field. Both writes below run it.
[[nodiscard]] Resultado<> confereValores(const Lancamento &l);

// The preset row of a day operation for `empresa` and `processo`
// (description, document 0, row kind; the key and defaults come at save).
Lancamento novoLancamento(Operacao operacao, int empresa, int processo);

// Checks the day of `l` (today, its company and till) for `operacao` and
// inserts the row with a new key; returns the key, or the refusal with the
// day's message (shown as information), having written nothing. Throws
// DbError when the database fails. Another workstation writing the same
// day's opening or closing at the same moment is refused by the database:
// the action then throws ConflitoConcorrente, so that emTransacao runs it
// again and the check gives the day's message.
Resultado<int> registraOperacao(Transaction &tx, Operacao operacao, const Lancamento &l);

// Writes an altered row back (by its key). Refuses an opening or closing
// moved onto a day that already has one, an amount a column cannot keep,
// and a row another workstation removed ("Lançamento não encontrado",
// shown as an error); throws DbError when the database fails.
Resultado<> alteraLancamento(Transaction &tx, const Lancamento &l);

// The row of key `codigo` (credit shown before the discount); codigo -1
// when there is none.
Lancamento leLancamento(QSqlDatabase db, int codigo);

// ---------------------------------------------------------------- period

struct Periodo {
    QDate inicio;
    QDate fim;
    QVariant empresa;  // CODEMPRESA
    QVariant processo; // PROCESSO
};

struct Totais {
    Dinheiro creditos;
    Dinheiro debitos;
    Dinheiro saldo() const { return creditos - debitos; }
};
Totais totais(QSqlDatabase db, const Periodo &p);
Totais totais(Transaction &tx, const Periodo &p);

// The listing's statement and its values (ordered by CODCAIXA, DATA).
QString sqlListagem();
QVariantList valoresListagem(const Periodo &p);

// One line of the summary by account heading. Rows without a heading (or
// with one that does not exist) make one line "(sem especificação)" with
// a null code, so the lines add up to the totals.
struct LinhaResumo {
    QVariant codigo;
    QString descricao;
    int quantidade = 0;
    Dinheiro entradas;
    Dinheiro saidas;
};
inline const QString SemEspecificacao = QStringLiteral("(sem especificação)");

// ---------------------------------------------------------------- reports

// The filters of the cash reports; each unset one does not apply.
struct Filtros {
    QVariant lancamento;    // CODCAIXA
    bool porData = false;
    QDate inicio, fim;
    QVariant empresa;       // CODEMPRESA
    QVariant usuario;       // COD_USUARIO
    QVariant especificacao; // CA_CODIGOCONTA
    bool sangria = false;   // ABERTURA_FECH "S"
    bool abertura = false;  // "A"
    bool fechamento = false; // "F"
    QVariant processo;      // PROCESSO
};
// The summary's filters: company, till, entry code and dates (the user,
// heading and row kinds do not apply to it).
Filtros filtrosDoPeriodo(const Periodo &p);

struct Consulta {
    QString sql;
    QVariantList valores;
};
// The analytical rows: every column of CAIXA with the company's NOME1, the
// user's NOME and the heading's ESC_DESCRICAO, ordered by DATA then
// CODCAIXA. Rows whose user, heading or company is missing are listed too.
Consulta consultaAnalitica(const Filtros &f);
// True when the analytical report has at least one row.
bool temLinhasAnaliticas(QSqlDatabase db, const Filtros &f);
// The summary by heading: ESC_CODIGO, ESC_DESCRICAO, ENTRADAS, SAIDAS (in
// cents) and QUANT_VENDAS, ordered by code with the rows without a heading
// last.
Consulta consultaResumo(const Filtros &f);
QList<LinhaResumo> resumo(QSqlDatabase db, const Filtros &f);

} // namespace Caixa
