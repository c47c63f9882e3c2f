#pragma once
// What the fiscal menu's readings (X reading, complete and simplified
// fiscal-memory readings, MFD mirror, MFD file) and Elgin's fiscal-memory
// dialog share without a window: the interval texts in each library's
// format, the parts of file names, the result files read back, and the
// Daruma library the readings use.
#include <QByteArray>
#include <QString>
#include <QStringList>

namespace Ecf {
class DarumaApi;
class ElginApi;
}

namespace Pdv {

inline const QString TextoIntervaloVazio = QStringLiteral("Campo de intervalos Não Pode Ser Vazio");
inline const QString TextoIntervaloInvalido =
    QStringLiteral("Intervalo inválido: informe as datas como ddmmaa (seis dígitos, sem as barras) "
                   "e os números de COO ou de redução só com dígitos.");
inline const QString TextoIntervaloInvertido =
    QStringLiteral("Intervalo inválido: o início do intervalo é posterior ao fim. Nada foi emitido.");
inline const QString TextoErroComunicacao = QStringLiteral("Erro de comunicação!");
inline const QString TextoModeloSemSuporte = QStringLiteral("Este modelo de impressora não da suporte a este comando!");
inline const QString TextoArquivoNaoCriado =
    QStringLiteral("Arquivo referente ao Espelho MFD, não foi criado, Tente Novamente, mas verifique antes se o ECF "
                   "está conectado.");
inline const QString TextoRetornoAusente =
    QStringLiteral("O arquivo de retorno da impressora não foi criado: nada foi gravado.\n%1");
inline const QString TextoFuncaoDaruma =
    QStringLiteral("A impressora Daruma emite esta leitura somente impressa e por data.");

// Only the letters and digits (ASCII) of `texto`: what a typed field or the
// printer may put into a file name.
QString letrasEDigitos(const QString &texto);

// A date typed ddmmaa: true for six digits of a real date.
bool dataDigitada(const QString &ddmmaa);
// A COO or reduction number typed: one to six digits, not all zeros (the
// numbers start at 1).
bool numeroDigitado(const QString &texto);
// An interval typed (dates ddmmaa when `porData`, else numbers) whose start
// is not after its end; both ends already checked as typed.
bool intervaloEmOrdem(const QString &inicio, const QString &fim, bool porData);

// ddmmaa as dd/mm/20aa (the Bematech MFD calls), dd/mm/aa (the Daruma
// mirror) and ddmm20aa (the Daruma MFD file and the Bematech mirror's name).
QString dataBarras20(const QString &ddmmaa);
QString dataBarras(const QString &ddmmaa);
QString data20(const QString &ddmmaa);
// A number as six zero-padded digits.
QString seisDigitos(const QString &numero);

// The model names of the Bematech printers that have no MFD mirror nor MFD
// file.
bool bematechSemMfd(const QString &modelo);

// A text file read line by line (Windows-1252, CR LF or LF); false when it
// cannot be opened.
bool leArquivoTexto(const QString &caminho, QStringList *linhas);

// Elgin's printer text ("impr.txt") as the lines of its listing: a line
// feed ends a line, an escape and the byte after it are skipped, and a
// line is cut after its 48th character (a line feed just after such a cut
// adds no empty line). Text after the last line feed is left out.
QStringList linhasImpressoraElgin(const QByteArray &bytes);
inline constexpr int LarguraImpressoraElgin = 48;

// The Daruma library of the readings (the till's printer unless a test put
// another in its place); null when the till's printer is another vendor's.
Ecf::DarumaApi *darumaLeituras();
Ecf::DarumaApi *usaDarumaLeituras(Ecf::DarumaApi *api);
// The same for the Elgin library.
Ecf::ElginApi *elginLeituras();
Ecf::ElginApi *usaElginLeituras(Ecf::ElginApi *api);

} // namespace Pdv
