#pragma once
// What the fiscal menu's actions share without a window: the output folder
// "MFD" under the program folder (never created by the program: it belongs
// to the installation), the saving of a listing as a signed file, the
// signing of a file an action wrote itself, and the fixed texts of the
// configuration-parameters report and of the technical-index notice.
#include <QString>
#include <QStringList>

namespace Pdv {

// <program folder>/MFD/
QString pastaMfd();
// "LOCAL: " + the MFD folder as the menu shows it (with the platform's
// separators and a trailing one; a file's name follows once it is written).
QString localGravacao();
// The path of MFD/<nome> as the menu's messages show it.
QString caminhoMfdMostrado(const QString &nome);

// The name, inside MFD, of the file the menu's EAD procedure signs: each
// action that writes a file sets it before signing.
QString &ArquivoEAD();

// Signs MFD/<nome> with the key of "vendral.ini" [PAF] CHAVE and checks the
// signature with NEXT.CHAVE_PUBLICA alone. On failure the boxes
// "GERA EAD -> Erro de execução!" and/or "VALIDA EAD -> Erro na chave !"
// say why, and false is returned.
bool assinaArquivoMfd(const QString &nome);

// Saves `linhas` as MFD/<nome>: Windows-1252, CR LF after each line, then
// its EAD line. The file appears only whole and signed: it is written under
// a temporary name of its own and renamed once the signature checks. False, with the
// reason shown, when the folder is missing, the name is not a plain file
// name, or the signing failed (nothing is left then).
bool gravaListagemAssinada(const QString &nome, const QStringList &linhas, QString *caminhoGravado = nullptr);
// Removes the temporary files a signed save left in MFD when the program was
// stopped in the middle of it ("<nome>.XXXXXX.tmp", any "*.tmp"); returns
// how many.
int removeTemporariosAssinados();

// The configuration-parameters report, line by line as the menu lists it
// (the printer gets each cut or padded to 48 characters).
QStringList linhasParametrosConfiguracao();
inline constexpr int LarguraRelatorioGerencial = 48;

// With a Bematech printer, prints the report as a management report and
// returns the lines listed (empty with any other printer). A line the
// printer refuses is reported and the report goes on.
QStringList imprimeParametrosConfiguracao();

// The technical-index notice.
QString avisoIndiceTecnico();

} // namespace Pdv
