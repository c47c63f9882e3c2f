#pragma once
// The NF-e import text of a saved invoice (acronym "NF"): the record lines
// that the outside NF-e issuing program reads, saved as "NFE" + NUM_DOC +
// ".TXT" in the folder of "C:\NFE\". The sale screen and the pre-sale
// closing call it through this interface; the writer itself is made apart.
#include <QSqlDatabase>
#include <QString>

namespace Venda {

class EscritorTextoNFe {
public:
    virtual ~EscritorTextoNFe() = default;
    // Writes the text of the stored document `codOrcamento` with its access
    // key (44 digits) and returns the file written, replacing one of the
    // same name. Throws DbError with the refusal (recusaTextoNFe) and writes
    // nothing then.
    virtual QString escreve(QSqlDatabase db, int codOrcamento, const QString &chaveAcesso) = 0;
};

// Why there is no text for a document: its number empty ("Número do
// Documento Fiscal em branco!!") or not all digits (it names the file:
// "Número do Documento Fiscal inválido!!"), its transaction's stock effect empty
// ("Tipo de Documento Fiscal em branco!!"), its client's city empty ("Nome
// da cidade no IBGE não esta cadastrada!!"), in that order; empty when the
// text can be written.
QString recusaTextoNFe(const QString &numDoc, const QString &estoqueTransacao, const QString &cidadeCliente);

// "NFE" + NUM_DOC + ".TXT".
QString nomeArquivoTextoNFe(const QString &numDoc);

} // namespace Venda
