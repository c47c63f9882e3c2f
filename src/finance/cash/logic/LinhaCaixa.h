#pragma once
// The cash row (CAIXA): its one typed shape and its one writer. Every cash
// row the system writes (a typed entry or a till-day mark, a sale, its down
// payment, a pre-sale closing, a booklet payment, a settlement and its
// reversal) is inserted, altered and removed here, inside the caller's
// transaction.
//
// The columns are declared once (column, member and kind, see
// core/Mapeamento.h); a member that holds nothing is written as NULL (the
// table has no defaults), and a row is read back by column name.
#include "core/Dinheiro.h"
#include "core/Mapeamento.h"
#include "core/Recusa.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

class Transaction;

namespace Caixa {

struct Linha {
    int codigo = -1;                          // CODCAIXA (-1: not written yet)
    QDate data;                               // DATA: the till day
    QString hora;                             // HORA
    std::optional<int> documento;             // CODDOCUMENTO: a sale, a booklet, a title
    std::optional<int> parcela;               // CODPARCELA: an instalment, a document or cheque number
    std::optional<int> funcionario;           // CODFUNCIONARIO
    std::optional<int> cliente;               // CODCLIENTE
    std::optional<int> empresa;               // CODEMPRESA
    std::optional<int> processo;              // PROCESSO: the till
    std::optional<int> usuario;               // COD_USUARIO
    std::optional<int> tipoVenda;             // COD_TIPO_VENDA: the sale plan
    std::optional<int> contaCaixa;            // CA_CODIGOCONTA: the account heading
    std::optional<int> operacao;              // COD_OPERACAO
    std::optional<Dinheiro> valor;            // VALOR: an instalment's amount paid, before the discount
    std::optional<Dinheiro> debito;           // DEBITO
    std::optional<Dinheiro> credito;          // CCREDITO
    std::optional<Dinheiro> comissao;         // COMISSAO
    std::optional<Dinheiro> desconto;         // DESCONTO
    std::optional<Dinheiro> comissaoCobrador; // COMISSAO_COBRADOR
    std::optional<double> porcentCobrador;    // PORCENT_COBRADOR
    QString descricao;                        // DESCRICAO (102 characters at most)
    QString marca;                            // ABERTURA_FECH: "A", "F", "S" or empty
    QDate dataPagamento;                      // DATA_PAGAMENTO: the day the client paid
    QString pafGnf, pafCoo, pafTipo, pafNumCaixa; // CX_PAF_GNF, CX_PAF_COO, CX_PAF_TIPO, CX_PAF_NUM_CAIXA

    bool operator==(const Linha &) const = default;
};

// An amount column left NULL holds none: zero. (Not for an amount worked
// out: one the money type refuses is an error, never zero.)
inline Dinheiro nadaSeNulo(const std::optional<Dinheiro> &v) { return v ? *v : Dinheiro(); }

// The declared columns of CAIXA, the key CODCAIXA first.
Mapeamento::Tabela<Linha> colunasLinha();

// Inserts the row with the next key (the largest + 1, 0 for the first; the
// one after when another workstation wrote that key first) and returns it.
// An amount a column cannot keep is refused and nothing is written. A
// database failure (another unique index refusing the row among them) throws
// DbError.
Resultado<int> insereLinha(Transaction &tx, const Linha &l);

// Writes the named columns of row l.codigo. Returns false when there is no
// such row (another workstation removed it); the amounts it writes are
// checked as on insert.
Resultado<bool> alteraLinha(Transaction &tx, const Linha &l, const QStringList &colunas);

// Removes row `codigo`; whether there was one.
bool excluiLinha(Transaction &tx, int codigo);

// The row `codigo`, every column by name; nothing when there is none.
std::optional<Linha> leLinha(Transaction &tx, int codigo);
std::optional<Linha> leLinha(QSqlDatabase db, int codigo);

} // namespace Caixa
