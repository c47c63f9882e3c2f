#pragma once
// The finance reports: the fourteen report kinds, the statement each one
// runs over the titles (CONTA joined to its type, kind, parties, bank and
// account heading, narrowed by the shared title filter), what entering a
// kind presets, the period captions, the charges of a receivable title
// and the placeholder rows 0 the joins rely on.
//
//     const Resultado<CondicaoTitulos> c = condicaoTitulos(filtro);  // or why not
//     const Resultado<RelatorioFinanceiro::Consulta> q =
//         RelatorioFinanceiro::consulta(RelatorioFinanceiro::Tipo::Cliente, *c, RelatorioFinanceiro::Ordem::Controle);
//     Sql::consulta(db, q->sql, q->valores);                        // when q.ok()
#include "finance/titles/logic/FiltroTitulos.h"

#include "core/Dinheiro.h"
#include "core/Transaction.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace RelatorioFinanceiro {

// In the order of the screen's radio buttons RB1..RB11, RBVencimento,
// RBDupCarteira, RBResumoEspecificacao.
enum class Tipo {
    ContasPagarReceber,  // RB1, grouped by account type
    EspecieConta,        // RB2, by account kind
    Fornecedor,          // RB3, by supplier
    Transportadora,      // RB4, by carrier
    Funcionario,         // RB5, by staff member
    Cliente,             // RB6, by client, with the charges
    PagarPorVencimento,  // RB7, payables by due date
    Cobranca,            // RB8, by collection plan
    DuplicataBanco,      // RB9, bank-slip forms
    ChequesClientes,     // RB10, runs nothing
    Especificacao,       // RB11, by account heading
    Vencimento,          // RBVencimento, by due date with the charges
    DuplicataCarteira,   // RBDupCarteira, duplicata forms
    ResumoEspecificacao, // RBResumoEspecificacao, summary by account heading
};

// The ordering radio buttons RB30..RB33: what follows the kind's own order.
enum class Ordem { Controle, DataCadastro, DataPagamento, DataVencimento };

// What entering a kind sets: the ordering, the account-type tick and the
// type chosen (0: none).
struct Preset {
    Ordem ordem = Ordem::DataVencimento;
    bool marcaTipoConta = false;
    int tipoConta = 0;
};
Preset preset(Tipo tipo);

// One column of a list's order as the program compares it (ascending,
// NULL first; texts by comparaTexto of LeituraTitulos.h): in the row of
// Consulta::chaves by position, or in the report's row by name.
struct TermoOrdem {
    enum class Tipo { Numero, Data, Texto };
    Tipo tipo = Tipo::Numero;
    int coluna = 0;
    QString campo;
};

// The report's statement with its values, and the column its layout
// groups on ("" for none).
struct Consulta {
    QString sql;
    QVariantList valores;
    QString grupo;
    QString existe; // a row when the report has any (same values), without sorting them all
    // The lists read the same rows in the same order in two steps (see
    // LeituraTitulos.h). `chaves` (same values) gives the codes of the
    // titles, narrow, ordered by the leading columns of the order: those the
    // database sorts cheaply, or walks by an index. Consecutive titles equal
    // in `corrida` (its columns) make a run, which the program sorts by
    // `resto`, the rest of the order, on the report's rows. `linhas`, with
    // "?, ?..." in place of %1 (the codes' values before `valores`), gives
    // the report's rows of a batch of codes that still pass the filter.
    // Empty for the summary.
    QString chaves;
    // Where `chaves` walks an index, the walk pays off only over many
    // titles: `sonda` counts the filter's titles up to `limiteSonda`, and
    // under it `chavesPoucas` gives the codes sorted whole by the database.
    QString sonda;
    int limiteSonda = 0;
    QString chavesPoucas;
    std::vector<TermoOrdem> corrida;
    std::vector<TermoOrdem> resto;
    QString linhas;
};

// The statement of `tipo` over the titles of `condicao`, in the kind's
// order then `ordem`'s (the summary ignores `ordem`). The cheques kind,
// which has no report, is refused (shown as information).
Resultado<Consulta> consulta(Tipo tipo, const CondicaoTitulos &condicao, Ordem ordem);

// The report's "Periodo de:" captions: the due-date period typed while it
// is ticked, otherwise "01/01/1990 " to "indeterminado " (lists) or to the
// text of the second date (the summary).
struct Periodo {
    QString de, ate;
};
Periodo periodoDaLista(bool vencimentoMarcado, const QString &data1, const QString &data2);
Periodo periodoDoResumo(bool vencimentoMarcado, const QString &data1, const QString &data2);

// ---------------------------------------------------------------- charges

bool situacaoPaga(const QString &situacao);   // "Paga" / "PAGA"
bool situacaoAberta(const QString &situacao); // "Nao Paga" / "NAO PAGA"

// A title as the charge columns see it.
struct TituloEncargos {
    int tipoConta = 0;
    QString situacao;
    Dinheiro valor;        // CONT_VALOR
    Dinheiro juros;        // CONT_JUROS, interest and fine paid
    Dinheiro valorJuros;   // CONT_VALORJUROS, amount paid
    QDate vencimento, pagamento;
};

// The five charge columns of a receivable line (empty for any other
// title): days overdue or paid late, the charges (worked out for an open
// title past due, the ones paid for a paid title), the updated value, the
// open principal and the paid principal. A title paid on or before its due
// date shows 0 days; a cancelled or returned title has no charges.
struct Encargos {
    std::optional<int> dias;
    std::optional<Dinheiro> encargos;
    std::optional<Dinheiro> atualizado;
    std::optional<Dinheiro> principal;
    std::optional<Dinheiro> principalPago;
};
Encargos encargos(const TituloEncargos &t, const QDate &hoje, double juroMensal, double multa);

// The charges that go into a line's debit, counted once: the receivable's
// charge column, the interest paid of any other title.
Dinheiro encargosDoDebito(const TituloEncargos &t, const Encargos &e);

// ---------------------------------------------------------------- rows 0

// Makes the placeholder rows 0 of the eight tables the titles point to
// when they are missing (the supplier's also with CODIGO "0"), inside the
// caller's transaction. Returns how many it made.
int garanteLinhasZero(Transaction &tx);

} // namespace RelatorioFinanceiro
