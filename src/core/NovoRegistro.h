#pragma once
// What a new row of each table starts with: its key and the defaults that
// every screen's "new" gets (dates, time, session company and user, the
// account-kind texts of a new title...). Keys from NEXT counters are taken
// here, so calling this consumes the counter value.
//
// Each subsystem declares the defaults of its own tables (registers/logic,
// finance/logic...), in a function that the programs call at start-up:
//
//     NovoRegistro::declara("TBFORNECEDOR", [](NovoRegistro::Novo &n) { n.maxMaisUm("CONTROLE"); });
#include <QDate>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace NovoRegistro {

// The row being made, with what its defaults are made of.
struct Novo {
    QString tabela;
    QVariantMap valores;
    QVariant empresa;  // session company (null when none)
    QVariant usuario;  // session user
    QDate hoje;

    void define(const QString &coluna, const QVariant &valor) { valores.insert(coluna, valor); }
    // The column takes the table's largest value + 1 (1 on an empty table).
    void maxMaisUm(const QString &coluna);
    // The column takes the next key of the cash rows' and inward lines' kind
    // (0 on an empty table).
    void proximaOuZero(const QString &coluna);
    bool tabelaVazia() const;
};

using Declaracao = std::function<void(Novo &)>;
// Declares the defaults of `tabela` (upper case); a later declaration
// replaces an earlier one.
void declara(const QString &tabela, Declaracao declaracao);

// Column -> value for a new row of `tabela`. A table without defaults gives
// an empty map. Throws DbError when a key cannot be read.
QVariantMap Padroes(const QString &tabela);

// The time of day as it is stored in the HORA text columns.
QString horaTexto();

} // namespace NovoRegistro
