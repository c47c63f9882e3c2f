#pragma once
// How a screen reports what its operations say: one place for the message
// boxes that every user action used to repeat in its own catch.
//
//     if (!Tela::executa(this, [&] { ...; tx.commit(); }))
//         return;                       // a database failure was shown
//     if (auto r = Venda::grava(...); !r)
//         return Tela::mostra(r.recusa(), this);
#include "core/Recusa.h"

#include <functional>
#include <optional>

class QWidget;

namespace Tela {

// Shows the refusal with its kind and title, then focuses the control named
// by its field (found by objectName under `tela`) and selects its text.
void mostra(const Recusa &recusa, QWidget *tela);

// Shows the refusal when there is one; returns whether the result was ok.
template <class T>
bool confere(const Resultado<T> &resultado, QWidget *tela)
{
    if (resultado.ok())
        return true;
    mostra(resultado.recusa(), tela);
    return false;
}

// Runs one user action. A database failure (DbError and its kinds: another
// workstation holds the row, the connection dropped) is shown as an error
// with its text, and the action counts as not done. Returns whether the
// action ran to its end.
bool executa(QWidget *tela, const std::function<void()> &acao);

// Runs one user action that may refuse (`acao` returns a Resultado): a
// database failure is shown as executa shows it, a refusal as mostra shows
// it. Returns whether the action ran to its end and was not refused.
template <class F>
bool executaVerificada(QWidget *tela, F &&acao)
{
    std::optional<decltype(acao())> resultado;
    if (!executa(tela, [&] { resultado.emplace(acao()); }))
        return false;
    return confere(*resultado, tela);
}

} // namespace Tela
