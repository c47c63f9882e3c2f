#pragma once
// The window system behind the program's providers: QMessageBox and
// QInputDialog behind Dialogs, QFileDialog behind EscolhaArquivo,
// QPrintDialog behind EscolhaImpressora, QDesktopServices behind AbreEndereco. Both
// programs install them at start-up; tests install their own.
#include <QString>

class QWidget;

namespace Ui {
void instalaProvedoresPadrao();

// The information box with OK and Cancel behind Dialogs::confirmaOkCancela:
// true on OK.
bool caixaOkCancela(const QString &titulo, const QString &texto, QWidget *parent);

// Qt's own Brazilian Portuguese texts ("Sim", "Não", "Cancelar", the file
// dialog's captions) for every standard button and dialog; both programs
// load them at start-up. False when the translation files are missing
// (Debian package qt6-translations-l10n), which leaves those texts in English.
bool carregaTraducoesPadrao();
} // namespace Ui
