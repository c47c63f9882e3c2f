#pragma once
// Collecting booklet instalments at the clients' homes: the listing of
// instalments by any combination of filters, the date an instalment went to
// a collector, the collector's return, and the cash rows of the collectors'
// commissions. Every value is bound.
#include "core/Dinheiro.h"
#include "core/Transaction.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QStringList>
#include <QString>
#include <QVariantList>
#include <optional>

namespace Cobranca {

struct Consulta {
    QString sql;
    QVariantList valores;
};

// Rows read whole into memory, with their column names: the screens show
// them and print exactly them.
struct Listagem {
    QStringList campos;
    QList<QVariantList> linhas;
    QVariant valor(int linha, const QString &campo) const;
};
Listagem le(QSqlDatabase db, const Consulta &c);

using Periodo = QPair<QDate, QDate>;

// The filters of the collection listing; an unset one does not apply.
struct Filtro {
    std::optional<int> empresa;     // the sale's company
    std::optional<int> cliente;
    std::optional<Periodo> dataVenda;
    std::optional<Periodo> vencimento;
    std::optional<Periodo> cobranca;  // DATA_COBRANCA
    std::optional<Periodo> retorno;   // RETORNO_COBRANCA
    // Checked with no one chosen: the sales without a seller (collector).
    bool porVendedor = false;
    std::optional<int> vendedor;
    bool porCobrador = false;
    std::optional<int> cobrador;
    std::optional<int> venda;
    std::optional<int> parcela;
    std::optional<QString> situacao;          // "Paga", "Nao Paga"
    std::optional<QString> situacaoCobranca;  // empty: never reported back
};

enum class Ordem {
    Venda,            // sale code
    DataVenda,
    Vencimento,
    ClienteParcela,   // client's name and instalment
    CodigoCliente,    // client code and instalment: the letters group by client
};

// The listing: the sale, the client (with the billing address falling back
// to the registered one column by column: ENDERECO_LKP, BAIRRO_LKP,
// CIDADE_LKP, UF_LKP, COMPLEMENTO_LKP, CEP_LKP), VALORTOTAL and the
// instalment's columns.
Consulta listagem(const Filtro &f, Ordem ordem);

// The situations the collector may report.
const QStringList &situacoesRetorno();
// The choices of the listing's collection-result filter (the empty one first).
const QStringList &situacoesCobranca();

// Stamps `dia` as the collection date of each instalment (sale, number).
// Returns how many were written.
int marcaCobranca(Transaction &tx, const QList<QPair<int, int>> &parcelas, const QDate &dia);

// The collector's return of one instalment.
struct Retorno {
    QDate cobranca;     // DATA_COBRANCA (empty: none)
    QDate retorno;      // RETORNO_COBRANCA (empty: none)
    QString situacao;   // SITUACAO_COBRANCA (empty: none)
};
void registraRetorno(Transaction &tx, int carne, int numero, const Retorno &r);

// ---------------------------------------------------------------- commissions

struct FiltroComissao {
    std::optional<int> cobrador;
    std::optional<Periodo> dataVenda;
    std::optional<Periodo> pagamento;
};
enum class OrdemComissao { Venda, Pagamento };
// Every cash row of the selected sales: the sale (DATA, VALORTOTAL =
// VALORINICIAL - ENTRADA - DESCONTO + JUROS, CODCLIENTE) and the row
// (CODCAIXA, CODPARCELA, DATA1, HORA, CCREDITO, DESCRICAO,
// PORCENT_COBRADOR, COMISSAO_COBRADOR).
Consulta listagemComissao(const FiltroComissao &f, OrdemComissao ordem);

} // namespace Cobranca
