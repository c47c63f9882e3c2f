#pragma once
// What the system parameters screen computes and writes, callable without
// the screen: the nine "Confp.ini" keys it edits, the checks of "Gravar", the
// invoice counter behind "Sequencia Nota Fiscal", the company header lines
// copied from the parameters, the purges of the tills' sale in progress and
// the accent cleaning of the registers.
#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

namespace ParametroSistema {

// Declared size in characters of every text column of `tabela`.
QMap<QString, int> TamanhosColunas(const QSqlDatabase &db, const QString &tabela);


// ---- "Confp.ini" -----------------------------------------------------------
// The nine keys the screen edits: the eight TEF folders (section TEF) and
// QTD_LINHA_ORCAMENTO (section CONFIG).
inline const QString ChaveQtdLinha = QStringLiteral("QTD_LINHA_ORCAMENTO");
QStringList ChavesConfp();
// Their values; a missing key reads as its default ("C:\" for the folders,
// "999" for the line count).
QMap<QString, QString> LeChavesConfp();
// Writes the keys. Keys whose value is already in the file are left as they
// are (the file keeps its bytes when nothing changed); a missing file is
// created with every key.
bool GravaChavesConfp(const QMap<QString, QString> &valores, QString *erro = nullptr);

// ---- checks of "Gravar" --------------------------------------------------------
// True when a sale plan (TIPOVENDA.NUMERO) has the number typed.
bool ExistePlano(const QString &codigo);
// True when a company (EMPRESA.CODEMPRESA) has the code typed.
bool ExisteEmpresa(const QString &codigo);

// ---- "Sequencia Nota Fiscal" (NEXT.CODIGODATA) ----------------------------
// The last invoice number; empty when NEXT has no row.
std::optional<qint64> SequenciaNotaFiscal(QString *erro = nullptr);
// Moves the counter from `anterior` to `novo` in its own short transaction
// on the counter connection. Refuses (false, with the reason) when another
// workstation moved the counter meanwhile.
bool GravaSequenciaNotaFiscal(qint64 anterior, qint64 novo, QString *erro = nullptr);

// ---- "Copiar Parâmetro" ----------------------------------------------------------
// The five header lines of a company made from the parameters NOME,
// NOMEFANT, ENDERECO, CGC, IE and FONE.
QVariantMap LinhasCabecalho(const QVariantMap &parametros);

// ---- purges of the tills' sale in progress ----------------------------
int LinhasAuxilioVendas(); // rows of AUXILIOVENDA and AUXILIO together
int LinhasComissoes();
// Deletes every row of AUXILIOVENDA and AUXILIO (one transaction).
bool ExcluiAuxilioVendas(QString *erro = nullptr);
// Deletes every row of COMISSAO.
bool ExcluiComissoes(QString *erro = nullptr);

// ---- accent cleaning -----------------------------------------------------------
// RetiraAcento for the registers' texts: accents and the blanked symbols go,
// apostrophes stay (D'ÁVILA becomes D'AVILA).
QString RetiraAcentoCadastro(const QString &texto);
// Cleans the listed text columns of every row of PRODUTOS, CLIENTE, CFOP,
// TBFORNECEDOR and EMPRESA in one transaction (all or nothing), then
// PARAMETROS.MESSAGEM. `entreLinhas` runs before each row with the table,
// the row's number (from 1) and the table's row count (to paint progress).
// Returns false with the database error.
using ProgressoLimpeza = std::function<void(const QString &tabela, int linha, int linhas)>;
bool RetiraAcentoCadastros(const ProgressoLimpeza &entreLinhas = {}, QString *erro = nullptr);

} // namespace ParametroSistema
