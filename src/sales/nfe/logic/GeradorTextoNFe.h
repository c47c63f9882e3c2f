#pragma once
// The NF-e import text of a saved invoice written from the database: the
// document, its lines with their products and tax situations, its client,
// the session's company, plan and titles are read in one transaction; the
// text is computed and checked whole; then the values written back and the
// file go together: the file is put in place (through a temporary name, the
// older file of the same name kept aside until the end) and the rows are
// committed after it. A refusal or a failure leaves neither.
//
// The back office's sale screen and pre-sale closing build the document's
// access key with chaveAcessoDoDocumento just before the call; the point of
// sale uses OpcoesTextoNFe::caixa() and passes no key.
#include "sales/document/logic/RegrasVenda.h"
#include "sales/nfe/logic/TextoNFe.h"

class Transaction;

namespace Venda {

class GeradorTextoNFe : public EscritorTextoNFe {
public:
    explicit GeradorTextoNFe(OpcoesTextoNFe opcoes = OpcoesTextoNFe::retaguarda()) : m_opcoes(opcoes) {}
    // The file is "C:\NFE\" + nomeArquivoTextoNFe under the mapped base
    // folder of "C:\" (its folder is created when missing).
    Resultado<QString> escreve(QSqlDatabase db, int codOrcamento, const QString &chaveAcesso) override;
    // The records of the last text written (the main window's memo).
    const QStringList &linhas() const { return m_linhas; }

private:
    OpcoesTextoNFe m_opcoes;
    QStringList m_linhas;
};

// What the text is made of, read inside the caller's transaction; refused
// when the document does not exist or gets no text (recusaTextoNFe).
Resultado<DadosTextoNFe> leDadosTextoNFe(Transaction &tx, int codOrcamento);

// The NF-e text and key are for invoices (sigla NF) only.
inline const QString SomenteNotaFiscal = QStringLiteral("Função somente para Nota Fiscal Eletronica, Sigla: NF");

// The access key of the stored document (its date and number, the session
// company's state code, CNPJ and series/model), or the refusal that says
// why there is none.
Resultado<QString> chaveAcessoDoDocumento(QSqlDatabase db, int codOrcamento, const FonteAleatoria &aleatorio);

// "C:\NFE\" under the mapped base folder.
QString pastaTextoNFe();

} // namespace Venda
