#pragma once
// A business operation run the way a screen runs it for one user action: a
// transaction on the shop connection, the operation, the commit. What the
// operation throws leaves the transaction rolled back.
#include "core/DataModule.h"
#include "core/Transaction.h"

#include <type_traits>
#include <utility>

template <class F>
auto emUmaTransacao(F &&operacao)
{
    Transaction tx(DM->IBDatabase1());
    if constexpr (std::is_void_v<decltype(operacao(tx))>) {
        operacao(tx);
        tx.commit();
    } else {
        auto resultado = operacao(tx);
        tx.commit();
        return resultado;
    }
}
