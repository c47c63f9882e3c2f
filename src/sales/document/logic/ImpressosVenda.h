#pragma once
// What the printouts of a sale document print: the document read in one go
// (header, client, seller, transaction, company lines and items), the
// invoice's calculated values (ICMS of each item, the discount's share of the
// ICMS, the amount in words with its fill), the text note's page length and
// the proposal letter's defaults and storage. Nothing here draws; the forms
// (sales/screens) place these values.
//
//     const auto d = ImpressosVenda::leDocumento(db, cod);
//     const auto n = ImpressosVenda::calculaNota(d);
//     // n.valorIcms: the summed item ICMS less the discount's share
#include "core/Dinheiro.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

class Transaction;

namespace ImpressosVenda {

inline const QString IcmsNaoCadastrado = QStringLiteral("ICMS Não Cadastrado para o produto!!");
// The invoice's totals on every page but the last.
inline const QString Mascara = QStringLiteral("*******");
// What follows the amount in words on the invoice, up to the end of its box.
inline const QString PreenchimentoExtenso =
    QStringLiteral("  x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-") +
    QStringLiteral("x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-") +
    QStringLiteral("x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x-x");
inline const QString ExijaNota = QStringLiteral("Exija a Nota Fiscal (Este Documento não tem validade Fiscal)");

struct Item {
    int codItem = 0;
    QString codBarras, descricao, unidade, icms, nSerie, cor, localizacao;
    double quantidade = 0;
    double precoUni = 0;
    // QUANTIDADE x PRECO_UNI, to the cent.
    Dinheiro total() const;
};

struct Documento {
    int codigo = 0;
    QDate data, dtPriParcela;
    QString horaVenda, numDoc, planoPagamento, obs, cfop, cfopDescricao;
    // NULL amounts read as 0.
    Dinheiro valorInicial, entrada, desconto, juros;
    Dinheiro valorTotalGravado; // VALORTOTAL as the sale stored it
    int transacao = 0;
    QString transacaoDescricao, sigla, estoque; // TIPODOCUMENTO
    int plano = 0;
    QString planoDescricao;                     // TIPOVENDA
    int codVendedor = 0;
    QString vendedor;
    QString cliente, rua, bairro, cep, cidade, uf, telefone, cpf, identidade;
    QStringList empresa; // NOME1..NOME5 of the document's company
    std::vector<Item> itens;

    // VALORINICIAL - ENTRADA - DESCONTO + JUROS.
    Dinheiro valorTotal() const { return valorInicial - entrada - desconto + juros; }
};

// The document `codigo` with its items in the order they were posted.
// Throws DbError when it is not there.
Documento leDocumento(QSqlDatabase db, int codigo);

// A document's instalments (CARNE of the sale), by number.
struct Parcela {
    int numero = 0;
    QDate vencimento;
    Dinheiro valor;
};
std::vector<Parcela> leParcelas(QSqlDatabase db, int codigo);

// An item's ICMS text as a percentage: "18", "18,5" or "18.5"; anything else
// (blank, letters) is not a number.
std::optional<double> aliquota(const QString &icms);

// The invoice's calculated values.
struct Nota {
    Dinheiro baseIcms;             // VALORINICIAL - DESCONTO
    double percentualDesconto = 0; // DESCONTO / VALORINICIAL x 100; 0 when VALORINICIAL is 0
    std::vector<Dinheiro> icmsItem; // QUANTIDADE x PRECO_UNI x ICMS / 100 (0 when ICMS is not a number)
    std::vector<bool> icmsInvalido;
    Dinheiro somaIcms;             // of the items
    Dinheiro valorIcms;            // somaIcms less the discount's share
    Dinheiro valorTotal;
    QString extenso;               // the total in words and the fill
    // The codes of the items whose ICMS is not a number.
    QStringList semIcms;
};
Nota calculaNota(const Documento &d);

// The text note's page length from the main window's setting: a positive
// whole number, or 999.
int linhasPorPaginaNota(const QString &qtdLinhaOrcamento);

// ---------------------------------------------------------------- proposal letter

struct Proposta {
    int codigo = 0;      // PR_CODIGO; 0 while not stored
    int codOrcamento = 0;
    QString cidadeData, linha1, linha2, linha3, linha4, memo1, memo2;
};

// The letters of document `codOrcamento`, by number.
std::vector<Proposta> lePropostas(QSqlDatabase db, int codOrcamento);
// "Novo": the next letter's texts (the number is taken when it is stored):
// "<city> dd de <month> de yyyy", "A(o)", "Sr.(a) <client>", the opening and
// closing texts of "Proposta1.txt" and "Proposta2.txt" in `pasta` (empty
// when a file is missing).
Proposta novaProposta(int codOrcamento, const QString &cidade, const QDate &hoje, const QString &cliente,
                      const QString &pasta);
// "<city> dd de <month> de yyyy" with the month's full name.
QString cidadeData(const QString &cidade, const QDate &dia);
// Stores the letter: a new one takes MAX + 1 (1 in an empty table); the
// texts are cut to their columns. Returns its number.
int gravaProposta(Transaction &tx, const Proposta &p);

} // namespace ImpressosVenda
