#pragma once
// The file dialogs of the screens ("..." buttons, attachments, exports). The
// programs install the window system's dialogs (ui/program/ProvedoresPadrao.h);
// tests install a chooser so that no real dialog opens.
#include <QString>
#include <functional>

class QWidget;

namespace EscolhaArquivo {

// Filters are given as the screens show them: "Descrição|*.a;*.b|Outra|*.c".
// Returns the chosen file, or an empty text when the user cancelled.
QString abrir(QWidget *parent, const QString &filtro, const QString &pasta = QString());
// The same for a file to be written (`pasta` may name the proposed file).
QString salvar(QWidget *parent, const QString &filtro, const QString &pasta = QString());
// A file to be written in one of the formats of `filtro`, under the dialog's
// caption `titulo`: a name typed in the dialog without the extension of one
// of the formats gets the extension of the format chosen there. A chooser
// installed by setEscolhedor names the file whole.
QString salvarNoFormato(QWidget *parent, const QString &filtro, const QString &titulo,
                        const QString &pasta = QString());

// Converts "Descrição|*.a;*.b|Outra|*.c" into Qt's "Descrição (*.a *.b);;Outra (*.c)".
QString filtroQt(const QString &filtro);

using Escolhedor = std::function<QString(QWidget *parent, const QString &filtro, const QString &pasta)>;
// Replaces the chooser of all three (tests); an empty one restores the
// standard dialogs.
void setEscolhedor(Escolhedor escolhedor);

// The standard save dialog: caption `titulo` (the window system's own when
// empty), and in `filtroEscolhido` (when given) the filter chosen, as Qt
// writes it ("Descrição (*.a *.b)").
using EscolhedorSalvar = std::function<QString(QWidget *parent, const QString &filtro, const QString &pasta,
                                               const QString &titulo, QString *filtroEscolhido)>;
// The standard dialogs (without them, nothing is chosen).
void setPadrao(Escolhedor abrir, EscolhedorSalvar salvar);

} // namespace EscolhaArquivo
