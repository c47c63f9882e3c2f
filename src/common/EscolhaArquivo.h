#pragma once
// The file dialogs of the screens ("..." buttons, attachments). Tests replace
// the chooser so that no real dialog opens.
#include <QString>
#include <functional>

class QWidget;

namespace EscolhaArquivo {

// Filters are given as the screens show them: "Descrição|*.a;*.b|Outra|*.c".
// Returns the chosen file, or an empty text when the user cancelled.
QString abrir(QWidget *parent, const QString &filtro, const QString &pasta = QString());

// Converts "Descrição|*.a;*.b|Outra|*.c" into Qt's "Descrição (*.a *.b);;Outra (*.c)".
QString filtroQt(const QString &filtro);

using Escolhedor = std::function<QString(QWidget *parent, const QString &filtro, const QString &pasta)>;
// Replaces the chooser; an empty one restores the real file dialog.
void setEscolhedor(Escolhedor escolhedor);

} // namespace EscolhaArquivo
