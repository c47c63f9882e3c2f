#pragma once
// Start-up steps that both programs take in the same way.
class QObject;

namespace Ui {

// The application's name ("VENDRAL"), the standard providers and Qt's own
// translations, and the Brazilian locale: the first steps after the
// QApplication is made.
void preparaAplicacao();

// Creates the data module (owned by `dono`) and connects it to the
// workstation's parameters database, bringing a database of an earlier
// version to this one's schema (what changed is said). Shows the error (and
// writes it to the log) and returns false when the program cannot go on.
// The program's signal handlers (core/EncerramentoPorSinal) are put back
// after this first attachment, so a signal ends the program from its box.
bool abreDataModuleComParametros(QObject *dono);

} // namespace Ui
