#pragma once
// Which of a group of check or radio buttons is chosen, as the value each
// stands for.
#include <QAbstractButton>

#include <initializer_list>
#include <utility>

namespace Form {

// The value paired with the checked button of `escolhas` (a map or a list of
// button and value); `nenhum` when none is checked.
template <class Escolhas, class T>
T marcado(const Escolhas &escolhas, T nenhum)
{
    for (const auto &[botao, valor] : escolhas)
        if (botao->isChecked())
            return valor;
    return nenhum;
}

template <class T>
T marcado(std::initializer_list<std::pair<const QAbstractButton *, T>> escolhas, T nenhum)
{
    return marcado<decltype(escolhas), T>(escolhas, nenhum);
}

} // namespace Form
