#pragma once
// A rule refused what the user asked: a value out of range, a field left
// empty, a state that forbids the step. A refusal is not a database failure
// (DbError): nothing went wrong, the user is told why and nothing is written.
//
// Operations that check before they write return it as a value:
//
//     Resultado<int> gravaX(Transaction &tx, const X &x);   // the new code, or why not
//     Resultado<> confereX(const X &x);                       // nothing, or why not
//
// and the screen shows it with Tela::mostra (ui/Tela.h), which also puts the
// focus on the field it names. DbError stays for what the database itself
// did not do (a lost connection, a row another workstation holds).
#include "core/Dialogs.h"

#include <QString>
#include <optional>
#include <utility>
#include <variant>

struct Recusa {
    QString mensagem;
    // objectName of the control that holds the refused value, when there is
    // one: the screen focuses it and selects its text.
    QString campo = QString();
    // Most refusals are warnings; a few screens have always shown theirs as
    // information or as errors, and keep doing so.
    Dialogs::Kind tipo = Dialogs::Kind::Warning;
    QString titulo = QString();

    bool operator==(const Recusa &) const = default;
};

// What a checked operation returns: its value, or the refusal.
template <class T = void>
class Resultado {
public:
    Resultado(T valor) : m_valor(std::move(valor)) {}
    Resultado(Recusa recusa) : m_valor(std::move(recusa)) {}

    bool ok() const { return m_valor.index() == 0; }
    explicit operator bool() const { return ok(); }

    // Only when ok().
    const T &valor() const { return std::get<0>(m_valor); }
    T &valor() { return std::get<0>(m_valor); }
    const T &operator*() const { return valor(); }
    const T *operator->() const { return &valor(); }
    // Only when !ok().
    const Recusa &recusa() const { return std::get<1>(m_valor); }

private:
    std::variant<T, Recusa> m_valor;
};

// An operation that returns nothing but may refuse.
template <>
class Resultado<void> {
public:
    Resultado() = default;
    Resultado(Recusa recusa) : m_recusa(std::move(recusa)) {}
    Resultado(std::optional<Recusa> recusa) : m_recusa(std::move(recusa)) {}

    bool ok() const { return !m_recusa; }
    explicit operator bool() const { return ok(); }
    // Only when !ok().
    const Recusa &recusa() const { return *m_recusa; }

private:
    std::optional<Recusa> m_recusa;
};
