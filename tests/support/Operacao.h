#pragma once
// A business operation run the way a screen runs it for one user action: a
// transaction on the shop connection, the operation, the commit. What the
// operation throws, or a refusal it returns, leaves the transaction rolled
// back.
#include "core/DataModule.h"
#include "core/Transaction.h"

#include <gtest/gtest.h>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

template <class F>
auto emUmaTransacao(F &&operacao)
{
    Transaction tx(DM->IBDatabase1());
    if constexpr (std::is_void_v<decltype(operacao(tx))>) {
        operacao(tx);
        tx.commit();
    } else {
        auto resultado = operacao(tx);
        if constexpr (requires { resultado.ok(); }) {
            if (!resultado.ok())
                return resultado;
        }
        tx.commit();
        return resultado;
    }
}

// The value of a checked operation that had to go through: a refusal fails
// the test with its message, and stops it (thrown as DbError).
template <class T>
T valorDe(Resultado<T> r)
{
    if (!r.ok()) {
        ADD_FAILURE() << "refused: " << r.recusa().mensagem.toStdString();
        throw DbError(r.recusa().mensagem);
    }
    return std::move(r.valor());
}
// The value, or the refusal thrown as DbError for a caller that collects
// what each of several workstations met (no test failure by itself).
template <class T>
T valorOuLanca(Resultado<T> r)
{
    if (!r.ok())
        throw DbError(r.recusa().mensagem);
    return std::move(r.valor());
}
inline void valorDe(const Resultado<> &r)
{
    if (!r.ok()) {
        ADD_FAILURE() << "refused: " << r.recusa().mensagem.toStdString();
        throw DbError(r.recusa().mensagem);
    }
}

// An operation's refusal without its value, for a table of refusals.
template <class T>
Resultado<> semValor(const Resultado<T> &r)
{
    return r.ok() ? Resultado<>() : Resultado<>(r.recusa());
}

// One row of a table of refusals: the operation, run in a transaction of
// its own, and the message it must return.
struct CasoRecusa {
    const char *nome;
    std::function<Resultado<>(Transaction &)> operacao;
    QString mensagem;
};

// Each case returns its refusal (nothing thrown), of kind `tipo` when given;
// its transaction is rolled back.
inline void confereRecusas(QSqlDatabase db, const std::vector<CasoRecusa> &casos,
                           std::optional<Dialogs::Kind> tipo = std::nullopt)
{
    for (const CasoRecusa &c : casos) {
        SCOPED_TRACE(c.nome);
        Transaction tx(db);
        std::optional<Resultado<>> r;
        EXPECT_NO_THROW(r = c.operacao(tx));
        tx.rollback();
        ASSERT_TRUE(r.has_value());
        ASSERT_FALSE(r->ok());
        EXPECT_EQ(r->recusa().mensagem, c.mensagem);
        if (tipo) {
            EXPECT_EQ(r->recusa().tipo, *tipo);
        }
    }
}
