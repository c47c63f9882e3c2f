#pragma once
// What the system parameters screen computes and writes, callable without
// the screen: the nine "Confp.ini" keys it edits, the checks of "Gravar", the
// invoice counter behind "Sequencia Nota Fiscal", the company header lines
// copied from the parameters, the purges of the tills' sale in progress and
// the accent cleaning of the registers.
#include "core/Recusa.h"

#include <QMap>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

class Transaction;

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
// The last invoice number, read on the counter connection. Throws DbError
// (NEXT without its row included).
qint64 SequenciaNotaFiscal();
// Moves the counter from `anterior` to `novo` in its own short transaction
// on the counter connection. Refused when another workstation moved the
// counter meanwhile (nothing written); DbError when the database fails.
Resultado<> GravaSequenciaNotaFiscal(qint64 anterior, qint64 novo);

// ---- "Copiar Parâmetro" ----------------------------------------------------------
// The five header lines of a company made from the parameters NOME,
// NOMEFANT, ENDERECO, CGC, IE and FONE.
QVariantMap LinhasCabecalho(const QVariantMap &parametros);

// ---- purges of the tills' sale in progress ----------------------------
int LinhasAuxilioVendas(); // rows of AUXILIOVENDA and AUXILIO together
int LinhasComissoes();
// Deletes every row of AUXILIOVENDA and AUXILIO inside the caller's
// transaction. Throws DbError.
void ExcluiAuxilioVendas(Transaction &tx);
// Deletes every row of COMISSAO inside the caller's transaction.
void ExcluiComissoes(Transaction &tx);

// ---- accent cleaning -----------------------------------------------------------
// RetiraAcento for the registers' texts: accents and the blanked symbols go,
// apostrophes stay (D'ÁVILA becomes D'AVILA).
QString RetiraAcentoCadastro(const QString &texto);
// Cleans the listed text columns of every row of PRODUTOS, CLIENTE, CFOP,
// TBFORNECEDOR and EMPRESA inside the caller's transaction (all or nothing).
// `entreLinhas` runs before each row with the table, the row's number (from
// 1) and the table's row count (to paint progress). Throws DbError.
using ProgressoLimpeza = std::function<void(const QString &tabela, int linha, int linhas)>;
void RetiraAcentoCadastros(Transaction &tx, const ProgressoLimpeza &entreLinhas = {});
// PARAMETROS.MESSAGEM cleaned the same way, on the parameters database
// (committed at once: run it after the shop transaction was committed).
// Throws DbError.
void RetiraAcentoMensagem();

} // namespace ParametroSistema
