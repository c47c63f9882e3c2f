#pragma once
// The information box with OK and Cancel, for the boxes that offer to try
// again ("Aviso"). The programs install the window system's box
// (ui/ProvedoresPadrao.h); without one it is asked as a question through
// Dialogs (Yes: OK), so that a scripted provider answers it.
#include <QString>
#include <functional>

class QWidget;

namespace Dialogs {

// True on OK.
bool confirmaOkCancela(const QString &text, const QString &title = QString(), QWidget *parent = nullptr);

using ConfirmadorOkCancela = std::function<bool(const QString &title, const QString &text, QWidget *parent)>;
// Replaces the box; an empty one asks through Dialogs::ask.
void setConfirmadorOkCancela(ConfirmadorOkCancela confirmador);

} // namespace Dialogs
