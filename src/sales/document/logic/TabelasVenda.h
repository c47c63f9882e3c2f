#pragma once
// The rows a sale document points to, read as typed values: its transaction
// (TIPODOCUMENTO), its plan (TIPOVENDA), its client, the products of its
// lines and their tax types, and the parameters the sale rules read. Reads
// take the caller's transaction (inside a save) or a plain connection.
#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>
#include <optional>

class Transaction;

namespace Venda {

// A transaction: what a document is and what saving it does.
struct Transacao {
    int codigo = 0;
    QString descricao;
    QString sigla;          // TIPO_NOTA: "NF", "CF", "PV", "OR", "EF", "OE"
    QString estoque;        // ESTOQUE: "SAIDA", "ENTRADA", "ORCAMEN", "SERVICO"
    QString emitente;       // EMITENTE: "FORNECEDOR", "TODOS"...
    QString preco;          // PRECO: "COMPRA", "CUSTO", "VENDA", "INDEX"
    int qtdItens = 0;       // QTD_ITENS: the most lines (0 or empty: none)
    QString formaPagamento; // FORMAPAGAMENTO: "PRAZO", "AVISTA"
    QString docCfop;        // DOC_CFOP: default CFOP
    QString fiscal;         // FISCAL
};

// A sale plan.
struct Plano {
    int numero = 0;
    QString descricao;
    bool enviaCaixa = false;  // ENVIA_CAIXA "S"
    double fator = 1;         // FATOR (1 when empty)
    int codFinalizadora = 0;  // COD_FINALIZADORA: 1 cash, 2 card, 3 cheque, 4 credit
    int codEspecificacao = 0; // COD_ESPECIFICACAO: the cash account of its cash rows
    int planoParcela = 0;     // PLANO_PARCELA
    int diaVencimento1 = 0;   // DIA_VENCIMENTO1
    bool planoDuplicata = false; // PLANO_DUPLICATA "S"
};

// The client as the sale rules read it.
struct Cliente {
    int codigo = 0;
    QString nome;
    QString uf;          // UF
    QString tipo;        // TIPO_CLIENTE: "J" legal person, "F" natural person
    QString identidade;  // IDENTIDADE: the state registration of a company
    QString cidade;      // CIDADE
};

// A product as a sale line copies it.
struct Produto {
    int codigo = 0;
    QString codBarras;
    QString descricao;
    QString unidade;
    QString serie;          // SERIE: "SIM" serial-tracked
    QString ipi;            // IPI rate text
    QString aliquota;       // ALIQUOTA: ICMS rate text
    QString clasFiscal;     // CLAS_FISCAL: "S" Simples
    QString sitTributaria;  // SIT_TRIBUTARIA: "FF" tax already withheld
    QString tipoTributo;    // CODBARRA: the key of its TIPO_TRIBUTO row (TT_CODIGO_AUTO)
    double precoCompra = 0, precoCusto = 0, precoVenda = 0, precoAtacado = 0;
    double comissao = 0;    // COMIISAO: commission percent
};

// A tax type of the products (TIPO_TRIBUTO), as a line's codes read it.
struct TipoTributo {
    QString cfopNf; // TT_CFOP_NF
    QString codNf;  // TT_COD_NF
};

// The PARAMETROS values the sale rules read.
struct Parametros {
    int transacaoPadrao = 0;  // CONT: the transaction of a new document
    int planoPadrao = 1;      // TAXAINSC when not 0, else 1
    QString numCaixa;         // R1_NUM_CAIXA
    double taxaJuros = 0;     // TAXA_JUROS
    QString tipoEstabelecimento; // TIPO_ESTABELECIMENTO ("F": a first due date in 30 days)
    QString ufEmpresa;        // CIDADE: the company's state
    int processo = 0;         // INDICE: this workstation's till
    bool confereEstoque = false; // ESTOQUEN "NAO": an exit above the stock is refused
    int transacaoBaixa = 0;   // NUMPROVAS: the pre-sale closing's transaction
    // The line prices' discount: the mode (NAOIMPRIMIR, "V" allows none on
    // the unit price) and the limit in percent (VALORDESCONTO).
    QString modoDesconto;
    int limiteDesconto = 0;
    bool codigoBarraCompleto = false; // CODIGOBARRA "SIM": a short bar code is zero-padded to 13 digits
    bool corVenda = false;            // COR_VENDA "SIM": the lines take a colour
};
Parametros leParametros(const QVariantMap &parametros);

std::optional<Transacao> leTransacao(Transaction &tx, int codigo);
std::optional<Transacao> leTransacao(QSqlDatabase db, int codigo);
std::optional<Plano> lePlano(Transaction &tx, int numero);
std::optional<Plano> lePlano(QSqlDatabase db, int numero);
// Whether CFOP `cfop` exists for operations of kind `tipo` ("E" entry,
// "S" exit); its description (empty when there is none). Throw DbError.
bool cfopDoTipo(QSqlDatabase db, const QString &cfop, const QString &tipo);
QString descricaoCfop(QSqlDatabase db, const QString &cfop);
std::optional<Cliente> leCliente(Transaction &tx, int codigo);
std::optional<Cliente> leCliente(QSqlDatabase db, int codigo);
std::optional<Produto> leProduto(Transaction &tx, int codigo);
std::optional<Produto> leProduto(QSqlDatabase db, int codigo);
std::optional<Produto> leProdutoPorCodBarras(QSqlDatabase db, const QString &codBarras);
// Several products at once (a hundred codes a statement), by code.
QHash<int, Produto> leProdutos(Transaction &tx, const QList<int> &codigos);
std::optional<TipoTributo> leTipoTributo(QSqlDatabase db, const QString &codigoAuto);

// True when a staff member with that code exists (the seller's lookup).
bool vendedorExiste(Transaction &tx, int codigo);
// True when the client is listed among the defaulters (INADIPLENTES).
bool clienteInadimplente(Transaction &tx, int codigo);
// True when the document has booklet instalments (CARNE).
bool temParcelas(Transaction &tx, int codOrcamento);

} // namespace Venda
