#pragma once
// The print dialog of the page reports ("&Imprimir" of the preview). The
// programs install the window system's dialog (ui/program/ProvedoresPadrao.h); tests
// install a chooser so that no real dialog opens. Without either, nothing is
// chosen and nothing is printed.
#include <functional>

class QPrinter;
class QWidget;

namespace EscolhaImpressora {

// Lets the user choose the printer and its settings for `printer`, offering
// the pages 1 to `paginas` as the range; false when the user cancelled.
bool escolhe(QWidget *parent, QPrinter &printer, int paginas);

using Escolhedor = std::function<bool(QWidget *parent, QPrinter &printer, int paginas)>;
// Replaces the chooser (tests); an empty one restores the standard dialog.
void setEscolhedor(Escolhedor escolhedor);
// The standard dialog.
void setPadrao(Escolhedor escolhedor);

} // namespace EscolhaImpressora
