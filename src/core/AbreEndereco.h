#pragma once
// Hands an address ("mailto:...") to the desktop, which opens the program
// that serves it (the default mail program). The programs install the
// window system's opener (ui/program/ProvedoresPadrao.h); tests install their own.
#include <QUrl>
#include <functional>

namespace AbreEndereco {

using Abridor = std::function<bool(const QUrl &endereco)>;

// False when no opener is installed or the desktop could not open it.
bool abre(const QUrl &endereco);

// The opener of the program (set at start-up).
void setPadrao(Abridor abridor);
// Replaces the opener (tests); an empty one restores the standard opener.
void setAbridor(Abridor abridor);

} // namespace AbreEndereco
