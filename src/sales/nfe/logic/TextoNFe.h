#pragma once
// The NF-e import text of a saved invoice (acronym "NF"): the record lines
// that the outside NF-e issuing program reads, saved as "NFE" + NUM_DOC +
// ".TXT" in the folder of "C:\NFE\". The sale screen and the pre-sale
// closing call it through this interface; the writer itself is made apart.
#include "core/Dinheiro.h"
#include "core/Recusa.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVector>

namespace Venda {

class EscritorTextoNFe {
public:
    virtual ~EscritorTextoNFe() = default;
    // Writes the text of the stored document `codOrcamento` with its access
    // key (44 digits) and returns the file written, replacing one of the
    // same name. A document whose data make no valid text is refused (the
    // refusal names what to mend) and nothing is written; DbError is a
    // failure of the database or of the file, which writes nothing either.
    virtual Resultado<QString> escreve(QSqlDatabase db, int codOrcamento, const QString &chaveAcesso) = 0;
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

// ---------------------------------------------------------------- the text

namespace Venda {

// How the writer differs between the two programs. The back office writes
// the fixed model "55" and series "001" and stores them in the document,
// puts the access key in record A and in the document, and stores each
// line's discount share and values and the discounted totals back. The
// point of sale reads model and series from the document, builds no key
// (record A carries none, the document's key is emptied) and only reads the
// lines.
// Without a key, the till's record B carries the first digit of the
// document's key and the company's city code as its number code.
struct OpcoesTextoNFe {
    bool modeloSerieDoDocumento = false;
    bool comChave = true;
    bool gravaItens = true;
    bool municipioDaEmpresa = false;

    static OpcoesTextoNFe retaguarda() { return {}; }
    static OpcoesTextoNFe caixa() { return {true, false, false, true}; }
};

// One line of the document, with its product and tax situation looked up.
struct ItemTextoNFe {
    int codItem = 0;
    int codId = 0;
    QString codBarras, descricao, unidade;
    QString icms;        // ITENS.ICMS, the rate as text
    QString cfop;        // ITENS.I_CFOP
    double quantidade = 0;
    double precoUni = 0;
    double valorTotal = 0; // ITENS.VALOR_TOTAL as stored
    QString ncm;         // PRODUTOS.FABRICANTE (empty when not found)
    QString cst;         // TIPO_TRIBUTO.TT_COD_NF (empty when not found)
    QString grupo;       // TIPO_TRIBUTO.TT_COD_NSITTRIB
    double reducaoPF = 0; // TT_PERC_DESC_PF (0 when not found)
    double reducaoPJ = 0; // TT_PERC_DESC_PJ
};

struct TituloTextoNFe {
    QString numero;  // CONT_NUMERODOC
    QDate vencimento;
    Dinheiro valor;  // CONT_VALOR: what is owed (NULL is nothing)
};

// Everything the text is made of, read from the database.
struct DadosTextoNFe {
    // The document.
    int codOrcamento = 0;
    QString numDoc;
    QDate data;
    QString cfop, cfopDescricao;
    double valorInicial = 0, desconto = 0;
    Dinheiro entrada; // ENTRADA: the down payment paid (NULL is none)
    QString obs;
    QString serieDocumento, modeloDocumento; // SM_SERIE_NF, SM_MODELO_NF
    // Its transaction and plan.
    QString estoque, formaPagamento;
    bool planoDuplicata = false;
    // The client.
    QString nomeCliente, tipoCliente, cpf, identidade, rua, complementoCliente, bairroCliente;
    QString codCidade, cidade, ufCliente, cep, telefoneCliente;
    // The session's company.
    QString razao, fantasia, inscricao, substituto, inscricaoMunicipal, cnae, cnpj;
    QString endereco, numero, complemento, bairro, codMunicipio, municipio, uf, cepEmpresa;
    QString codPais, pais, telefone, codEstado, nfeA1, nfeB1;
    // PARAMETROS.MESSAGEM.
    QString mensagem;
    QVector<ItemTextoNFe> itens;
    QVector<TituloTextoNFe> titulos;
};

// Why the session's company gives no text the issuing program can take:
// the register field (of "Cadastro de Filiais") that record B's state and
// number codes or record C05's address need, empty or not the digits it
// must hold (the state's 2, the city's 7 of the IBGE), named; empty when
// the company's data will do.
QString recusaEmpresaTextoNFe(const DadosTextoNFe &d);

// What goes back into one line (back office only).
struct RetornoItemNFe {
    int codItem = 0, codId = 0;
    bool comDesconto = false;
    qint64 bruto = 0;    // price x quantity, in units of 0.0001 (QUANT, or VALOR_TOTAL without discount)
    Dinheiro parcela;    // the printed discount share (COMISSAO)
    Dinheiro valor;      // the line's value as record I prints it
    Dinheiro base, icms; // its ICMS base and value as printed (record N, summed in W02)
};

struct TextoNFeCalculado {
    QStringList linhas;               // the records, without line ends
    QVector<RetornoItemNFe> itens;
    bool gravaDesconto = false;       // DESCONTO > 0: DESCONTO is rewritten
    Dinheiro valorInicial;            // the lines' gross values with a discount, their values without
    Dinheiro desconto;                // the printed discount total
    Dinheiro totalIcms;               // TOTAL_ICMS
    Dinheiro totalBase;               // VAL_PAGO
    QString chave;                    // SM_CHAVEACESSO_NF
    QString serie, modelo;            // SM_SERIE_NF, SM_MODELO_NF
};

// Builds the records and the values written back, or refuses the document
// (recusaTextoNFe, a rate that is not a number, a discount on a document
// whose lines are worth nothing, a key that is not 44 digits).
Resultado<TextoNFeCalculado> calculaTextoNFe(const DadosTextoNFe &d, const QString &chaveAcesso, const OpcoesTextoNFe &opcoes);

// The file's bytes: Windows-1252, CR LF after every record.
QByteArray bytesTextoNFe(const QStringList &linhas);

// Amounts in units of 0.0001 as the file writes them: "0.00" (rounded to the
// cent, halves to even) and "0.0000"; a decimal point, no grouping.
QString duasCasasNFe(qint64 unidades);
QString quatroCasasNFe(qint64 unidades);

} // namespace Venda
