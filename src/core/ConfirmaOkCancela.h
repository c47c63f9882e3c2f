#pragma once
// The information box with OK and Cancel, for the boxes that offer to try
// again ("Aviso"). It goes to the Dialogs provider, whose standard one
// (ui/program/ProvedoresPadrao.h) shows the window system's box; a scripted provider
// answers it as a question (Yes: OK).
#include <QString>
#include <functional>

class QWidget;

namespace Dialogs {

// True on OK.
bool confirmaOkCancela(const QString &text, const QString &title = QString(), QWidget *parent = nullptr);

using ConfirmadorOkCancela = std::function<bool(const QString &title, const QString &text, QWidget *parent)>;
// Replaces the box whatever the provider (a test that looks at the real box);
// an empty one gives it back to the provider.
void setConfirmadorOkCancela(ConfirmadorOkCancela confirmador);

} // namespace Dialogs
