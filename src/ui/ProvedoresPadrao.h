#pragma once
// The window system behind the program's providers: QMessageBox and
// QInputDialog behind Dialogs, QFileDialog behind EscolhaArquivo. Both
// programs install them at start-up; tests install their own.
namespace Ui {
void instalaProvedoresPadrao();
} // namespace Ui
