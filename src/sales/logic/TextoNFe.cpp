/*
 * Checks the data needed for an NFe text file and builds the file's name; the first check that
 * fails decides the message, and an empty result means no objection.
 */
#include "sales/logic/TextoNFe.h"

namespace Venda {

QString recusaTextoNFe(const QString &numDoc, const QString &estoqueTransacao, const QString &cidadeCliente)
{
    if (numDoc.trimmed().isEmpty())
        return QStringLiteral("Número do Documento Fiscal em branco!!");
    // Compared with '0' to '9' directly, since QChar::isDigit would also accept the digits of
    // other scripts.
    for (const QChar c : numDoc.trimmed())
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QStringLiteral("Número do Documento Fiscal inválido!!");
    if (estoqueTransacao.trimmed().isEmpty())
        return QStringLiteral("Tipo de Documento Fiscal em branco!!");
    if (cidadeCliente.trimmed().isEmpty())
        return QStringLiteral("Nome da cidade no IBGE não esta cadastrada!!");
    return {};
}

QString nomeArquivoTextoNFe(const QString &numDoc)
{
    // Trimmed as in recusaTextoNFe, so " 123 " gives NFE123.TXT.
    return QStringLiteral("NFE") + numDoc.trimmed() + QStringLiteral(".TXT");
}

} // namespace Venda
