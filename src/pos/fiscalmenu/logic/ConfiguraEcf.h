#pragma once
// "Configura Impressora Fiscal": records, once per installation or printer
// change, what the PAF-ECF files and reports print about the program and
// the fiscal printer.
//
// First the MD5 list: the digest of each installed program file (the
// executables and libraries beside the running program), listed as
// "label digest" lines and saved as MFD\md5_relacao.TXT; the digest of that
// list file is the program's main digest (NEXT.PAF_MD5, PARAMETROS.R1_MD5,
// R001.R1_MD5). A file that is missing or cannot be read is reported and
// its digest is written empty.
//
// Then, with a Bematech (older MP20FI/MP40FI models or the MFD models) or a
// Daruma printer, the identification the printer reports goes to
// PARAMETROS (and the enciphered grand total and serial, plus R1_MD5, to
// its mirror R001), and the fixed identification of the program and of its
// developer to PARAMETROS and NEXT. Every value is cut to its column. With
// any other printer only the list is made.
#include <QString>
#include <QStringList>

#include <array>

namespace Ecf {
class Delay;
}

namespace Pdv {

// The developer's identification, as the PAF-ECF reports and files print it.
namespace Desenvolvedora {
inline const QString Laudo = QStringLiteral("VDR0122026");
inline const QString Cnpj = QStringLiteral("11444777000161"); // 14 digits
inline const QString InscricaoEstadual = QStringLiteral("ISENTO");
inline const QString InscricaoMunicipal = QStringLiteral("000000");
inline const QString Razao = QStringLiteral("VENDRAL SISTEMAS LTDA");
inline const QString Endereco = QStringLiteral("RUA DAS PALMEIRAS, 100 - SAO PAULO/SP");
inline const QString Telefone = QStringLiteral("(11) 3000-0000");
inline const QString Contato = QStringLiteral("ATENDIMENTO TECNICO VENDRAL");
} // namespace Desenvolvedora

inline const QString NomeComercialPaf = QStringLiteral("VENDRAL");
inline const QString VersaoPaf = QStringLiteral("ZEPH7");
inline const QString ExecutavelPaf = QStringLiteral("VENDRAL1.EXE");
inline const QString VersaoErPafEcf = QStringLiteral("0202");

// One program file of the MD5 list.
struct ArquivoPaf {
    QString arquivo; // its name in the installation (without ".EXE" on other systems than Windows)
    QString rotulo;  // its label in the list
    QString coluna;  // its digest column of NEXT
};
inline constexpr int QuantidadeArquivosPaf = 18;
// The files in the order of the MD5 list.
const std::array<ArquivoPaf, QuantidadeArquivosPaf> &arquivosMd5();

// The MD5 list's file in the MFD folder.
inline const QString NomeListaMd5 = QStringLiteral("md5_relacao.TXT");

// The folder of the installed program files: the running program's folder,
// unless another was set (empty: back to it).
QString pastaInstalacao();
void usaPastaInstalacao(const QString &pasta);

// The path of the installed file `nome` in `pasta`: the same name in any
// case, or for a program ("X.EXE") the name without its extension. Empty
// when there is none.
QString arquivoInstalado(const QString &pasta, const QString &nome);

// The whole configuration. Returns the MD5 list's lines (for the fiscal
// menu's listing); the boxes say what was recorded and what failed.
QStringList ConfiguraImpressoraFiscal();

// "Grava Série da Impressora Bematech": with a Bematech printer, its serial
// as it reports it, shown and then registered as the till's
// (PARAMETROS.R1_NUMERO_FABRICACAO, which the last-reduction check and the
// identification report read). A serial the printer does not give is not
// recorded and the user is told so. `espera` times the pause before the
// printer is asked (none when null). True when recorded.
inline const QString SerieNaoGravada =
    QStringLiteral("A impressora fiscal não informou o número de série: nada foi gravado.");
bool GravaSerieBematech(Ecf::Delay *espera);

} // namespace Pdv
