#pragma once
// The daily SPED import of the fiscal menu: the Bematech library downloads
// the printer's MFD for a period (MFD/DOWNLOAD.MFD) and writes its EFD lines
// (MFD/SPED.TXT); the lines of the "0000" record that carries exactly that
// period are stored in SPED, one row per line, for this till, replacing the
// till's rows of the same final date. The SPED Fiscal generator takes its
// ECF blocks from these rows.
//
// The new file is read and checked whole before anything is deleted, and
// the replacement is one transaction: a file of another period, a foreign
// or damaged file, or no file at all changes nothing. A SPED.TXT left from
// an earlier run is removed before the library is asked, so it is never
// taken for the new one.
#include "core/Recusa.h"

#include <QDate>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace Ecf {
class BematechApi;
class Delay;
} // namespace Ecf

namespace Pdv {

inline const QString MensagemSpedSemArquivo = QStringLiteral(
    "Não encontrado Arquivo SPED.TXT na pasta do Vendral, Referente ao movimento do Bloco C400 dados da ECF !");
inline const QString MensagemSpedOutroPeriodo =
    QStringLiteral("A data do período do movimento informado não foi encontrado no arquivo SPED.TXT !");
inline const QString MensagemSpedImportado = QStringLiteral(" arquivo SPED.TXT Importado !");
inline const QString MensagemSpedSemRazao = QStringLiteral(
    "Razão Social da Empresa Vazio, entre no cadastro de Empresa na opção dados da empresa para NFe e preencha o "
    "Campo.");
inline const QString MensagemSpedSemMunicipio = QStringLiteral(
    "Código do município da Empresa Vazio, entre no cadastro de Empresa na opção dados da empresa para NFe e "
    "preencha o Campo.");

// One SPED row.
struct LinhaSped {
    QString bloco;      // characters 2-5
    QString serie;      // characters 2-3
    QString descricao;  // the whole line, trimmed
    QVariant valor;     // E110: the first value after the register code
};

// The lines of SPED.TXT under the "0000" record of [de, ate]. Refusals:
// MensagemSpedOutroPeriodo when no "0000" record carries that period, or
// why the file is not an EFD file (the line named).
Resultado<QVector<LinhaSped>> leSped(const QStringList &linhas, QDate de, QDate ate);

// The whole import for till `caixa` of the session's company `empresa`.
// Returns the rows stored. `delay` may be null.
Resultado<int> importaSpedDiario(QSqlDatabase db, Ecf::BematechApi *api, QDate de, QDate ate, int caixa,
                                 int empresa, Ecf::Delay *delay = nullptr);

} // namespace Pdv
