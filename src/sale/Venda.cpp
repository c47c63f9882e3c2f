/*
 * Reads and writes sales kept as a header row in ORCAMENTO and item rows in ITENS, tied by
 * ITENS.COD_ITE_OR. Column tables pair database columns with struct members and serve the
 * conversions to and from maps and query rows alike. definicao() describes the two tables to the
 * generic Documento code, which opens and saves whole sales, while narrower functions run their
 * own SQL. Functions that take a Transaction leave the commit to the caller. Several state changes
 * on pre-sales name the expected state in their WHERE clause and tell by the affected row count
 * whether they took place.
 */
#include "sale/Venda.h"

#include "core/Calculos.h"
#include "core/Chaves.h"
#include "core/DataModule.h"
#include "core/Mapeamento.h"
#include "core/Sql.h"
#include "core/Transaction.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace Venda {
namespace {

// Only definicao() uses these two constants. The SQL texts below spell the table names out, so a
// change here does not reach them.
const QString Tabela = QStringLiteral("ORCAMENTO");
const QString TabelaLinhas = QStringLiteral("ITENS");

} // namespace

// ---------------------------------------------------------------- the machinery

Documento::Definicao definicao()
{
    Documento::Definicao d;
    d.tabela = Tabela;
    d.chave = QStringLiteral("CODORCAMENTO");
    // The names come from mapping a default Cabecalho, so a column added to ColunasCabecalho
    // enters this list by itself. The map sorts its keys, so the order is alphabetical and not
    // that of the table.
    d.colunas = colunasCabecalho(Cabecalho{}).keys();
    d.tabelaLinhas = TabelaLinhas;
    // The link column is absent from ColunasLinha: a Linha does not know its sale, so the sale's
    // code travels beside it, as the codigo argument of insereLinha() does.
    d.ligacao = QStringLiteral("COD_ITE_OR");
    // A line is addressed by product and id together, the same pair that gravaPartesLinhas() and
    // gravaNumeroSerie() match on.
    d.chavesLinha = {QStringLiteral("COD_ITEM"), QStringLiteral("COD_ID")};
    d.idLinha = QStringLiteral("COD_ID");
    d.colunasLinhas = colunasLinha(Linha{}).keys();
    d.ordem = QStringLiteral("COD_ID");
    // NEXT.ITEM holds the next id to give: use it, then increase it.
    d.novoIdLinha = [](Transaction &) { return QVariant(Chaves::TomaContador(QStringLiteral("ITEM")).anterior); };
    // The typed texts, as the screen names them.
    d.rotulos = {{QStringLiteral("OBS"), QStringLiteral("Observações")},
                 {QStringLiteral("NUM_DOC"), QStringLiteral("Documento")},
                 {QStringLiteral("CFOP"), QStringLiteral("CFOP")}};
    return d;
}

namespace {

using Mapeamento::Chave;

// Where each column of ORCAMENTO lives in a Cabecalho.
const Mapeamento::Coluna<Cabecalho> ColunasCabecalho[] = {
    {"CODORCAMENTO", &Cabecalho::codigo, Chave},
    {"DATA", &Cabecalho::data},
    {"VALORINICIAL", &Cabecalho::valorInicial},
    {"DESCONTO", &Cabecalho::desconto},
    {"VALORTOTAL", &Cabecalho::valorTotal},
    {"CODVENDEDOR", &Cabecalho::vendedor},
    {"CODVENDA", &Cabecalho::plano},
    {"CODDOCUMENTO", &Cabecalho::transacao},
    {"CODCLIENTE", &Cabecalho::cliente},
    {"QTDPARCELAS", &Cabecalho::qtdParcelas},
    {"TAXAJUROS", &Cabecalho::taxaJuros},
    {"DTPRIPARCELA", &Cabecalho::dtPriParcela},
    {"COMIISAO", &Cabecalho::comissao},
    {"STATUS", &Cabecalho::status},
    {"CODEMPRESA", &Cabecalho::empresa},
    {"NUM_DOC", &Cabecalho::numDoc},
    {"HORAVENDA", &Cabecalho::horaVenda},
    {"TIPOVENDA", &Cabecalho::tipoVenda},
    {"IMPRESSAO", &Cabecalho::impressao},
    {"ENTRADA", &Cabecalho::entrada},
    {"CODFORNCEC", &Cabecalho::fornecedor},
    {"ENTRADA_SAIDA", &Cabecalho::entradaSaida},
    {"CFOP", &Cabecalho::cfop},
    {"CODTRANSPORT", &Cabecalho::transportadora},
    {"OBS", &Cabecalho::obs},
    {"COD_USUARIO", &Cabecalho::usuario},
    {"JUROS", &Cabecalho::juros},
    {"COD_COBRADOR", &Cabecalho::cobrador},
    {"COD_OPERADORA", &Cabecalho::operadora},
    {"QUITADO", &Cabecalho::quitado},
    {"QTDE_ITENS", &Cabecalho::qtdeItens},
    {"PAF_CCF", &Cabecalho::pafCcf},
    {"PAF_COD_FINALIZADORA", &Cabecalho::pafCodFinalizadora},
    {"PAF_NUM_CAIXA", &Cabecalho::pafNumCaixa},
    {"PAF_DOC_PV", &Cabecalho::pafDocPv},
    {"PAF_NUM_FABRI", &Cabecalho::pafNumFabri},
    {"ENVIADO_CAIXA", &Cabecalho::enviadoCaixa},
    {"NRCUPOM", &Cabecalho::nrCupom},
    {"VAL_PAGO", &Cabecalho::valPago},
    {"VAL_TROCO", &Cabecalho::valTroco},
    {"IDENT", &Cabecalho::ident},
};

// Where each column of ITENS lives in a Linha.
const Mapeamento::Coluna<Linha> ColunasLinha[] = {
    {"COD_ITEM", &Linha::produto},
    {"COD_ID", &Linha::id, Chave},
    {"PRECO_UNI", &Linha::precoUnitario},
    {"VALOR_TOTAL", &Linha::valorTotal},
    {"COMISSAO", &Linha::comissao},
    {"CODEMRPRESA", &Linha::empresa},
    {"CODBARRAS", &Linha::codBarras},
    {"QUANTIDADE", &Linha::quantidade},
    {"IPI", &Linha::ipi},
    {"ICMS", &Linha::icms},
    {"DESCRICAO", &Linha::descricao},
    {"UNIDADE", &Linha::unidade},
    {"SERIE", &Linha::serie},
    {"N_SERIE", &Linha::numeroSerie},
    {"COR_VENDA", &Linha::cor},
    {"CUSTO_UNI", &Linha::custoUnitario},
    {"I_CFOP", &Linha::cfop},
    {"I_COD_TRIB", &Linha::codTrib},
    {"PAF_NUM_FABRICACAO", &Linha::pafNumFabricacao},
    {"PAF_COO", &Linha::pafCoo},
    {"PAF_CCF", &Linha::pafCcf},
    {"SITUACAO_ITEM", &Linha::situacao},
    {"TOTAL_ITEM", &Linha::totalItem},
};

} // namespace

// Shares its column table with cabecalhoDe() and cabecalhoDaLinha(), so a new row in
// ColunasCabecalho takes effect in all three conversions at once.
QVariantMap colunasCabecalho(const Cabecalho &c)
{
    return Mapeamento::registro<Cabecalho>(ColunasCabecalho, c);
}

Cabecalho cabecalhoDe(const QVariantMap &v)
{
    return Mapeamento::doRegistro<Cabecalho>(ColunasCabecalho, v);
}

QVariantMap colunasLinha(const Linha &l)
{
    return Mapeamento::registro<Linha>(ColunasLinha, l);
}

Linha linhaDe(const QVariantMap &v)
{
    return Mapeamento::doRegistro<Linha>(ColunasLinha, v);
}

// The starting header comes from the caller: leNumeracao() passes one in and selects just five
// columns over it, while leCabecalho() leaves it at its default.
Cabecalho cabecalhoDaLinha(const QSqlQuery &q, Cabecalho c)
{
    return Mapeamento::daLinha<Cabecalho>(ColunasCabecalho, q, std::move(c));
}

Linha linhaDaLinha(const QSqlQuery &q, Linha l)
{
    return Mapeamento::daLinha<Linha>(ColunasLinha, q, std::move(l));
}

// Both AbreVenda() overloads end here. The lines keep their order, so index i in the result is
// line i of the document; aplicaEm() goes the opposite way and matches by id instead.
DocumentoVenda deDocumento(const Documento &d)
{
    DocumentoVenda v;
    v.cabecalho = cabecalhoDe(d.cabecalho());
    for (int i = 0; i < d.linhas(); ++i)
        v.linhas << linhaDe(d.linha(i).valores);
    return v;
}

namespace {

// The same stored value: NULL read back (a typed null) and NULL written
// (no value) are one, so a line read and written back unchanged is not
// written again.
bool mesmoValor(const QVariant &a, const QVariant &b)
{
    // Two nulls match whatever their types, and a null never matches a value: NULL against 0
    // counts as a change, which a plain comparison of converted values could hide.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b;
}

} // namespace

void aplicaEm(Documento &d, const DocumentoVenda &v)
{
    const QVariantMap cab = colunasCabecalho(v.cabecalho);
    // define() is called just for values that differ, so applying an unchanged sale defines
    // nothing in the header.
    for (auto it = cab.cbegin(); it != cab.cend(); ++it)
        if (!mesmoValor(d.valor(it.key()), it.value()))
            d.define(it.key(), it.value());

    QHash<int, int> porId; // COD_ID -> index of the typed line
    // Ids of 0 or less count as new lines. They stay out of this index and so cannot keep a
    // document line from being removed.
    for (int i = 0; i < v.linhas.size(); ++i)
        if (v.linhas[i].id > 0)
            porId.insert(v.linhas[i].id, i);
    // Goes from the last line to the first because removing line i moves the later ones down;
    // going forward would skip the line after each removal. A document line without COD_ID reads
    // as 0, which porId never holds, so it is removed too and the typed lines without an id are
    // added afresh.
    for (int i = d.linhas() - 1; i >= 0; --i)
        if (!porId.contains(d.valor(i, QStringLiteral("COD_ID")).toInt()))
            d.removeLinha(i);
    // Built after the removals, because they shift the indexes stored here.
    QHash<int, int> existentes; // COD_ID -> index in the document
    for (int i = 0; i < d.linhas(); ++i)
        existentes.insert(d.valor(i, QStringLiteral("COD_ID")).toInt(), i);
    for (const Linha &l : v.linhas) {
        const QVariantMap colunas = colunasLinha(l);
        // A positive id the document does not hold is handled like a new line. adicionaLinha()
        // returns the index that the loop below then fills.
        const auto it = l.id > 0 ? existentes.constFind(l.id) : existentes.constEnd();
        const int i = it != existentes.constEnd() ? it.value() : d.adicionaLinha();
        for (auto c = colunas.cbegin(); c != colunas.cend(); ++c)
            if (!mesmoValor(d.valor(i, c.key()), c.value()))
                d.define(i, c.key(), c.value());
    }
}

// ---------------------------------------------------------------- values

Dinheiro totalLinha(double quantidade, double precoUnitario)
{
    return Dinheiro::doCalculo(Calculos::TotalLinha(quantidade, precoUnitario), QStringLiteral("O total da linha"));
}

// ---------------------------------------------------------------- reading

DocumentoVenda AbreVenda(QSqlDatabase db, int codigo)
{
    return deDocumento(AbreDocumento(db, definicao(), codigo));
}

DocumentoVenda AbreVenda(Transaction &tx, int codigo)
{
    // Opens the document on the transaction's own connection, where the other overload uses
    // whichever connection it is given.
    return deDocumento(AbreDocumento(tx.db(), definicao(), codigo));
}

bool existeVenda(Transaction &tx, int codigo)
{
    // The selected 1 is just a marker: the test is whether a row came back, not what it holds.
    return Sql::valor(tx, QStringLiteral("SELECT 1 FROM ORCAMENTO WHERE CODORCAMENTO = ?"), {codigo}).isValid();
}

bool temLinhas(Transaction &tx, int codigo)
{
    // FIRST 1 ends the search at the first line found, which is cheaper than counting them all as
    // linhasGuardadas() does.
    return Sql::valor(tx, QStringLiteral("SELECT FIRST 1 1 FROM ITENS WHERE COD_ITE_OR = ?"), {codigo}).isValid();
}

std::optional<Cabecalho> leCabecalho(Transaction &tx, int codigo)
{
    // Columns of ORCAMENTO with no row in ColunasCabecalho, such as PAF_GNF, TOTAL_ICMS and
    // SM_SERIE_NF, are fetched by the * but have no member to go to. They need queries of their
    // own, as in consultaNFe().
    QSqlQuery q = Sql::executa(tx, QStringLiteral("SELECT * FROM ORCAMENTO WHERE CODORCAMENTO = ?"), {codigo});
    if (!q.next())
        return std::nullopt;
    return cabecalhoDaLinha(q);
}

std::optional<Cabecalho> leCabecalho(QSqlDatabase db, int codigo)
{
    QSqlQuery q = Sql::consulta(db, QStringLiteral("SELECT * FROM ORCAMENTO WHERE CODORCAMENTO = ?"), {codigo});
    if (!Sql::proxima(q))
        return std::nullopt;
    return cabecalhoDaLinha(q);
}

QHash<int, double> precosGuardados(Transaction &tx, int codigo)
{
    // Keyed by COD_ID. A NULL price is stored as 0.0 and cannot be told from a price of zero,
    // whereas an id missing from the result means there is no such line.
    QHash<int, double> precos;
    QSqlQuery q = Sql::executa(tx, QStringLiteral("SELECT COD_ID, PRECO_UNI FROM ITENS WHERE COD_ITE_OR = ?"), {codigo});
    while (q.next())
        precos.insert(q.value(0).toInt(), q.value(1).toDouble());
    return precos;
}

TotaisGuardados totaisGuardados(Transaction &tx, int codigo)
{
    QSqlQuery q = Sql::executa(tx, QStringLiteral("SELECT COUNT(*), SUM(VALOR_TOTAL) FROM ITENS WHERE COD_ITE_OR = ?"),
                               {codigo});
    // An aggregate without GROUP BY gives exactly one row, so next() is not tested. For a sale
    // without lines the count is 0 and the sum is NULL, which goes to Dinheiro::doBanco() as it
    // is.
    q.next();
    return {q.value(0).toInt(), Dinheiro::doBanco(q.value(1))};
}

int linhasGuardadas(Transaction &tx, int codigo)
{
    return Sql::valor(tx, QStringLiteral("SELECT COUNT(*) FROM ITENS WHERE COD_ITE_OR = ?"), {codigo}).toInt();
}

std::optional<Linha> linhaGuardada(Transaction &tx, int codigo, int id)
{
    QSqlQuery q = Sql::executa(
        tx, QStringLiteral("SELECT COD_ITEM, QUANTIDADE, SERIE FROM ITENS WHERE COD_ITE_OR = ? AND COD_ID = ?"),
        {codigo, id});
    if (!q.next())
        return std::nullopt;
    // Only product, quantity and series are selected; the other members keep their defaults, so
    // the result is not a complete line to pass to insereLinha(). The id is set from the argument
    // because COD_ID is not among the columns read.
    Linha l = linhaDaLinha(q);
    l.id = id;
    return l;
}

namespace {

std::optional<int> inteiro(const QVariant &v)
{
    // Both tests count: a search that finds no row gives an invalid value, while MIN or MAX over
    // no rows gives a row holding NULL. Without the null test an empty table would read as sale 0.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toInt();
}

} // namespace

std::optional<int> LocalizaVenda(QSqlDatabase db, CampoPesquisa campo, const QString &texto)
{
    // Blanks around the text are dropped first, so a text of blanks alone finds nothing and never
    // reaches the database.
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    switch (campo) {
    case CampoPesquisa::Controle: {
        // Text that is not a whole number, such as "12a", or one beyond the range of int, such as
        // "3000000000", ends the search without a query.
        const int n = t.toInt(&ok);
        if (!ok)
            return std::nullopt;
        return inteiro(Sql::valor(db, QStringLiteral("SELECT CODORCAMENTO FROM ORCAMENTO WHERE CODORCAMENTO = ?"), {n}));
    }
    case CampoPesquisa::Documento:
        // A document number may occur under several document types and companies, as numeroUsado()
        // allows, so the lowest sale code is chosen to give the same answer each time.
        return inteiro(Sql::valor(
            db, QStringLiteral("SELECT FIRST 1 CODORCAMENTO FROM ORCAMENTO WHERE NUM_DOC = ? ORDER BY CODORCAMENTO"),
            {t}));
    case CampoPesquisa::PreVenda: {
        const int n = t.toInt(&ok);
        if (!ok)
            return std::nullopt;
        // As with document numbers, a pre-sale number shared by several rows leads to the lowest
        // code.
        return inteiro(Sql::valor(
            db, QStringLiteral("SELECT FIRST 1 CODORCAMENTO FROM ORCAMENTO WHERE PAF_DOC_PV = ? ORDER BY CODORCAMENTO"),
            {n}));
    }
    }
    return std::nullopt;
}

std::optional<int> PrimeiraVenda(QSqlDatabase db)
{
    // Code 0 belongs to the placeholder row that garanteVendaZero() inserts, so the first sale is
    // looked for above it. Without such a sale MIN gives NULL, which inteiro() turns into no
    // result.
    return inteiro(Sql::valor(db, QStringLiteral("SELECT MIN(CODORCAMENTO) FROM ORCAMENTO WHERE CODORCAMENTO > 0")));
}

std::optional<int> UltimaVenda(QSqlDatabase db)
{
    return inteiro(Sql::valor(db, QStringLiteral("SELECT MAX(CODORCAMENTO) FROM ORCAMENTO")));
}

std::optional<int> VendaAnterior(QSqlDatabase db, int codigo)
{
    // The lower bound keeps a step back from landing on row 0. Gaps do not matter and codigo
    // itself need not exist: with sales 3, 7 and 9, both 9 and 8 lead to 7, and 3 leads to no
    // result.
    return inteiro(Sql::valor(
        db, QStringLiteral("SELECT FIRST 1 CODORCAMENTO FROM ORCAMENTO WHERE CODORCAMENTO < ? AND CODORCAMENTO > 0 "
                       "ORDER BY CODORCAMENTO DESC"),
        {codigo}));
}

std::optional<int> ProximaVenda(QSqlDatabase db, int codigo)
{
    // The mirror of VendaAnterior(): with sales 3, 7 and 9, code 3 leads to 7 and code 9 to no
    // result.
    return inteiro(Sql::valor(
        db, QStringLiteral("SELECT FIRST 1 CODORCAMENTO FROM ORCAMENTO WHERE CODORCAMENTO > ? ORDER BY CODORCAMENTO"),
        {codigo}));
}

QString selecaoNaoPagas()
{
    // The text stops after "AND " and is not valid SQL until the caller appends a condition, which
    // can use the aliases O and CL. ordemSelecao() can follow that condition.
    return QStringLiteral("SELECT O.NUM_DOC, CL.NOME_CLI, O.VALORINICIAL, O.STATUS, O.DATA, O.CODORCAMENTO, CL.COD_CLI "
                          "FROM CLIENTE CL JOIN ORCAMENTO O ON CL.COD_CLI = O.CODCLIENTE WHERE O.STATUS = 'Nao Pago' AND ");
}

QString selecaoNaoQuitadas()
{
    // COALESCE makes a NULL QUITADO count as not settled; a bare <> 'S' would be unknown for NULL
    // and drop those sales. This text too must be completed with a condition.
    return QStringLiteral("SELECT CL.COD_CLI, CL.NOME_CLI, O.DATA, O.CODDOCUMENTO, O.VALORINICIAL, O.NUM_DOC, O.STATUS, "
                          "O.CODORCAMENTO FROM CLIENTE CL JOIN ORCAMENTO O ON CL.COD_CLI = O.CODCLIENTE "
                          "WHERE COALESCE(O.QUITADO, '') <> 'S' AND ");
}

QString ordemSelecao()
{
    // The leading blank lets this follow a condition directly, and the alias O must exist in the
    // query it is added to.
    return QStringLiteral(" ORDER BY O.CODORCAMENTO");
}

namespace {

DebitoCarne debito(QSqlDatabase db, const QString &condicao, const QVariant &valor)
{
    // The condition is joined into the SQL text and must hold exactly one placeholder, for
    // `valor`; both callers pass fixed texts. The count is of instalments and the maximum is of
    // sales: three unpaid on sale 10 and two on sale 12 give 5 and 12. The inner joins leave out
    // sales whose client or plan row does not exist.
    QSqlQuery q = Sql::consulta(
        db,
        QStringLiteral("SELECT COUNT(*), MAX(O.CODORCAMENTO) FROM CARNE C JOIN ORCAMENTO O ON O.CODORCAMENTO = C.COD_CARNE "
                       "JOIN CLIENTE CL ON CL.COD_CLI = O.CODCLIENTE JOIN TIPOVENDA TV ON TV.NUMERO = O.CODVENDA "
                       "WHERE C.SITUACAO = 'Nao Paga' AND ")
            + condicao,
        {valor});
    DebitoCarne d;
    if (q.next()) {
        d.parcelas = q.value(0).toInt();
        // Kept as a QVariant because MAX is NULL when nothing is owed, which a plain int would
        // turn into sale 0.
        d.ultimo = q.value(1);
    }
    return d;
}

} // namespace

DebitoCarne debitoDoCliente(QSqlDatabase db, int cliente)
{
    return debito(db, QStringLiteral("O.CODCLIENTE = ?"), cliente);
}

DebitoCarne debitoDoNome(QSqlDatabase db, const QString &nome)
{
    // Matches the stored name exactly, so clients who share a name are counted together;
    // debitoDoCliente() keeps them apart by code.
    return debito(db, QStringLiteral("CL.NOME_CLI = ?"), nome);
}

QList<int> vendasComCarne(QSqlDatabase db, int cliente, const QString &situacao)
{
    // The join gives one row per instalment, so without DISTINCT a sale with six matching
    // instalments would be listed six times. ORDER BY 1 sorts by the first selected column, the
    // sale code.
    QSqlQuery q = Sql::consulta(db,
                                QStringLiteral("SELECT DISTINCT O.CODORCAMENTO FROM ORCAMENTO O "
                                               "JOIN CARNE C ON C.COD_CARNE = O.CODORCAMENTO "
                                               "WHERE O.CODCLIENTE = ? AND C.SITUACAO = ? ORDER BY 1"),
                                {cliente, situacao});
    QList<int> r;
    while (Sql::proxima(q))
        r << q.value(0).toInt();
    return r;
}

std::optional<int> clienteComCarne(QSqlDatabase db, int carne)
{
    // EXISTS asks whether the sale has instalments without joining them, so one row comes back
    // however many there are.
    const QVariant v = Sql::valor(db,
                                  QStringLiteral("SELECT O.CODCLIENTE FROM ORCAMENTO O WHERE O.CODORCAMENTO = ? "
                                                 "AND EXISTS (SELECT 1 FROM CARNE C WHERE C.COD_CARNE = O.CODORCAMENTO)"),
                                  {carne});
    // Tests only whether a row came. Unlike inteiro(), it lets a sale whose client is NULL pass,
    // and that reads as 0.
    if (!v.isValid())
        return std::nullopt;
    return v.toInt();
}

QString selecaoClientesComCarne()
{
    // Ends in "WHERE " with no condition before it, so the caller must add at least one and must
    // not start it with AND. DISTINCT lists a client once, whatever the number of sales and
    // instalments.
    return QStringLiteral("SELECT DISTINCT CL.COD_CLI, CL.NOME_CLI FROM ORCAMENTO O "
                          "JOIN CARNE C ON C.COD_CARNE = O.CODORCAMENTO "
                          "JOIN CLIENTE CL ON CL.COD_CLI = O.CODCLIENTE WHERE ");
}

namespace {

// Where the columns of a booklet's sale live in a VendaDoCarne.
const Mapeamento::Coluna<VendaDoCarne> ColunasVendaDoCarne[] = {
    {"CODCLIENTE", &VendaDoCarne::cliente},
    {"CODVENDEDOR", &VendaDoCarne::vendedor},
    {"COD_COBRADOR", &VendaDoCarne::cobrador},
    {"NOME_CLI", &VendaDoCarne::nomeCliente},
    {"COMISSAO_COBRADOR", &VendaDoCarne::comissaoCobrador},
};

} // namespace

std::optional<VendaDoCarne> leVendaDoCarne(Transaction &tx, int codigo)
{
    // The outer joins keep the sale when it has no collector or its client row is gone. F.COMISSAO
    // is renamed because ColunasVendaDoCarne looks it up as COMISSAO_COBRADOR.
    QSqlQuery q = Sql::executa(tx,
                               QStringLiteral("SELECT O.CODCLIENTE, O.CODVENDEDOR, O.COD_COBRADOR, CL.NOME_CLI, "
                                              "F.COMISSAO AS COMISSAO_COBRADOR FROM ORCAMENTO O "
                                              "LEFT JOIN CLIENTE CL ON CL.COD_CLI = O.CODCLIENTE "
                                              "LEFT JOIN FUNCIONARIOS F ON F.CODIGO = O.COD_COBRADOR "
                                              "WHERE O.CODORCAMENTO = ?"),
                               {codigo});
    if (!Sql::proxima(q))
        return std::nullopt;
    return Mapeamento::daLinha<VendaDoCarne>(ColunasVendaDoCarne, q);
}

QString selecaoCobranca()
{
    // One row per instalment. WHERE 1 = 1 lets the caller add each filter as " AND ..." without
    // treating the first one apart. VALORTOTAL is computed here, not read from the stored column:
    // 1000 less a down payment of 200 and a discount of 50 gives 750. The _LKP address falls back
    // field by field, so a NULL CB_CEP takes CEP even when CB_ENDERECO is filled in; an empty text
    // is not NULL and does not fall back.
    return QStringLiteral(
        "SELECT O.CODORCAMENTO, O.DATA, O.VALORINICIAL, O.ENTRADA, O.DESCONTO, O.OBS, O.CODCLIENTE, O.CODEMPRESA, "
        "O.CODVENDEDOR, O.COD_COBRADOR, "
        "COALESCE(O.VALORINICIAL, 0) - COALESCE(O.ENTRADA, 0) - COALESCE(O.DESCONTO, 0) AS VALORTOTAL, "
        "CL.COD_CLI, CL.NOME_CLI, CL.RUA, CL.BAIRRO, CL.CIDADE, CL.UF, CL.CEP, CL.COMPLEMENTO, CL.TELEFONE, "
        "CL.TELEFONE1, CL.TELEFONE2, CL.CPF, CL.IDENTIDADE, CL.CB_TURNO, CL.CB_HORA, CL.CB_LOCALCOBRANCA, "
        "COALESCE(CL.CB_ENDERECO, CL.RUA) AS ENDERECO_LKP, COALESCE(CL.CB_BAIRRO, CL.BAIRRO) AS BAIRRO_LKP, "
        "COALESCE(CL.CB_CIDADE, CL.CIDADE) AS CIDADE_LKP, COALESCE(CL.CB_UF, CL.UF) AS UF_LKP, "
        "COALESCE(CL.CB_COMPLEMENTO, CL.COMPLEMENTO) AS COMPLEMENTO_LKP, COALESCE(CL.CB_CEP, CL.CEP) AS CEP_LKP, "
        "C.COD_CARNE, C.NUM_PRES, C.DATA_VENC, C.VALOR_PRES, C.SITUACAO, C.VALOR_DEVI, C.ULT_PAGAME, "
        "C.SITUACAO_COBRANCA, C.DATA_COBRANCA, C.RETORNO_COBRANCA "
        "FROM ORCAMENTO O JOIN CLIENTE CL ON O.CODCLIENTE = CL.COD_CLI "
        "JOIN CARNE C ON O.CODORCAMENTO = C.COD_CARNE WHERE 1 = 1");
}

QString selecaoComissaoCobrador()
{
    // One row per CAIXA entry of a sale, so the sale's columns repeat. This VALORTOTAL adds the
    // interest that selecaoCobranca() leaves out: 1000 - 200 - 50 + 30 = 780. Both tables have a
    // DATA column, hence the name DATA1 for the entry's. Filters are appended with AND.
    return QStringLiteral(
        "SELECT O.CODORCAMENTO, O.DATA, O.CODCLIENTE, O.COD_COBRADOR, "
        "COALESCE(O.VALORINICIAL, 0) - COALESCE(O.ENTRADA, 0) - COALESCE(O.DESCONTO, 0) + COALESCE(O.JUROS, 0) "
        "AS VALORTOTAL, C.CODCAIXA, C.CODPARCELA, C.DATA AS DATA1, C.HORA, C.CCREDITO, C.DESCRICAO, "
        "C.PORCENT_COBRADOR, C.COMISSAO_COBRADOR "
        "FROM ORCAMENTO O JOIN CAIXA C ON O.CODORCAMENTO = C.CODDOCUMENTO WHERE 1 = 1");
}

namespace {

// Shared by both consultaParaTitulos() overloads, so a read inside a transaction and one outside
// it give the same columns. The outer joins return the sale even when its client, document type,
// plan or specification is missing; those columns are then NULL.
const QString SqlParaTitulos = QStringLiteral(
    "SELECT O.CODORCAMENTO, O.CODCLIENTE, C.NOME_CLI, O.DATA, O.VALORINICIAL, O.ENTRADA, O.DESCONTO, O.CODVENDA, "
    "O.CODVENDEDOR, O.CODEMPRESA, O.NUM_DOC, D.TIPO_NOTA, P.PLANO_DUPLICATA, P.PLANO_PARCELA, P.DIA_VENCIMENTO1, "
    "P.COD_ESPECIFICACAO, E.ESC_DESCRICAO "
    "FROM ORCAMENTO O "
    "LEFT JOIN CLIENTE C ON C.COD_CLI = O.CODCLIENTE "
    "LEFT JOIN TIPODOCUMENTO D ON D.CODIGO = O.CODDOCUMENTO "
    "LEFT JOIN TIPOVENDA P ON P.NUMERO = O.CODVENDA "
    "LEFT JOIN ESPECIFICACAO_CONTA E ON E.ESC_CODIGO = P.COD_ESPECIFICACAO "
    "WHERE O.CODORCAMENTO = ?");

} // namespace

QSqlQuery consultaParaTitulos(QSqlDatabase db, int codigo)
{
    return Sql::consulta(db, SqlParaTitulos, {codigo});
}

QSqlQuery consultaParaTitulos(Transaction &tx, int codigo)
{
    return Sql::executa(tx, SqlParaTitulos, {codigo});
}

// The CFOP text comes from a subquery limited to one row instead of a join, so several CFOP rows
// with the same code cannot repeat the sale.
QSqlQuery consultaImpressao(QSqlDatabase db, int codigo)
{
    // Outer joins: a document without client, seller or CFOP still prints.
    return Sql::consulta(
        db,
        QStringLiteral("SELECT O.CODORCAMENTO, O.DATA, O.HORAVENDA, O.NUM_DOC, O.DTPRIPARCELA, O.ENTRADA, "
                       "O.PLANO_PAGAMENTO, O.VALORINICIAL, O.JUROS, O.DESCONTO, O.OBS, O.CFOP, O.CODDOCUMENTO, "
                       "O.CODVENDA, O.CODVENDEDOR, O.VALORTOTAL, CL.NOME_CLI, CL.RUA, CL.BAIRRO, CL.CEP, CL.CIDADE, CL.UF, "
                       "CL.TELEFONE, CL.CPF, CL.IDENTIDADE, TD.DESCRICAO AS DESCRICAO_TRANSACAO, TD.TIPO_NOTA, "
                       "TD.ESTOQUE, TV.DESCRICAO AS DESCRICAO_PLANO, FUN.NOME AS NOME_VENDEDOR, E.NOME1, E.NOME2, "
                       "E.NOME3, E.NOME4, E.NOME5, "
                       "(SELECT FIRST 1 C.CFO_DESR FROM CFOP C WHERE C.CFO_CODI = O.CFOP) AS CFO_DESR "
                       "FROM ORCAMENTO O LEFT JOIN CLIENTE CL ON CL.COD_CLI = O.CODCLIENTE "
                       "LEFT JOIN TIPODOCUMENTO TD ON TD.CODIGO = O.CODDOCUMENTO "
                       "LEFT JOIN TIPOVENDA TV ON TV.NUMERO = O.CODVENDA "
                       "LEFT JOIN FUNCIONARIOS FUN ON FUN.CODIGO = O.CODVENDEDOR "
                       "LEFT JOIN EMPRESA E ON E.CODEMPRESA = O.CODEMPRESA "
                       "WHERE O.CODORCAMENTO = ?"),
        {codigo});
}

QSqlQuery consultaLinhasImpressao(QSqlDatabase db, int codigo)
{
    // Description, unit and price come from the line as it was stored, so a later change to the
    // product does not alter the print. The product gives just its location and is joined from
    // outside, so a line prints even if the product is gone.
    return Sql::consulta(db,
                         QStringLiteral("SELECT I.COD_ITEM, I.CODBARRAS, I.DESCRICAO, I.UNIDADE, I.ICMS, "
                                        "I.N_SERIE, I.COR_VENDA, P.LOCALIZACAO, I.QUANTIDADE, I.PRECO_UNI "
                                        "FROM ITENS I LEFT JOIN PRODUTOS P ON P.CODPRODUTO = I.COD_ITEM "
                                        "WHERE I.COD_ITE_OR = ? ORDER BY I.COD_ID"),
                         {codigo});
}

QSqlQuery consultaNFe(Transaction &tx, int codigo)
{
    // Reads the series and model columns that gravaRetornoNFe() writes. They have no member in
    // Cabecalho, so leCabecalho() cannot supply them.
    return Sql::executa(tx,
                        QStringLiteral("SELECT CODDOCUMENTO, CODCLIENTE, CODVENDA, NUM_DOC, DATA, CFOP, "
                                       "VALORINICIAL, DESCONTO, ENTRADA, OBS, SM_SERIE_NF, SM_MODELO_NF "
                                       "FROM ORCAMENTO WHERE CODORCAMENTO = ?"),
                        {codigo});
}

QSqlQuery consultaLinhasNFe(Transaction &tx, int codigo)
{
    // Selects COD_ITEM and COD_ID together because that pair identifies the line when its shares
    // are written back by gravaPartesLinhas(). P.CODPRODUTO is NULL when the product no longer
    // exists, and the line is still returned.
    return Sql::executa(tx,
                        QStringLiteral("SELECT I.COD_ITEM, I.COD_ID, I.CODBARRAS, I.DESCRICAO, I.UNIDADE, "
                                       "I.ICMS, I.I_CFOP, I.QUANTIDADE, I.PRECO_UNI, I.VALOR_TOTAL, "
                                       "P.CODPRODUTO, P.FABRICANTE, P.CODBARRA FROM ITENS I "
                                       "LEFT JOIN PRODUTOS P ON P.CODPRODUTO = I.COD_ITEM "
                                       "WHERE I.COD_ITE_OR = ? ORDER BY I.COD_ID, I.COD_ITEM, P.CODBARRAS"),
                        {codigo});
}

bool travaCabecalho(Transaction &tx, int codigo)
{
    QSqlQuery q =
        Sql::executa(tx, QStringLiteral("SELECT CODORCAMENTO FROM ORCAMENTO WHERE CODORCAMENTO = ? WITH LOCK"), {codigo});
    // In Firebird WITH LOCK takes effect as the row is fetched, so this call is what locks the
    // header, and not just a test. False means there was no row and so nothing is locked.
    const bool existe = q.next();
    // Closes the cursor; the lock belongs to the transaction and lasts until that ends.
    q.finish();
    return existe;
}

namespace {

// Where the names joined to a header live in a CabecalhoComNomes.
const Mapeamento::Coluna<CabecalhoComNomes> ColunasNomes[] = {
    {"VB_CLIENTE", &CabecalhoComNomes::cliente},
    {"VB_VENDEDOR", &CabecalhoComNomes::vendedor},
    {"VB_TRANSACAO", &CabecalhoComNomes::transacao},
    {"VB_ESTOQUE", &CabecalhoComNomes::estoque},
    {"VB_SIGLA", &CabecalhoComNomes::sigla},
    {"VB_PLANO", &CabecalhoComNomes::plano},
    {"VB_COBRADOR", &CabecalhoComNomes::cobrador},
    {"VB_CFOP", &CabecalhoComNomes::cfop},
};

// The rows of `q` (at most `maximo`; -1: all): the header's columns it
// selects and the names above (trimmed). Stays on the last row read.
QList<CabecalhoComNomes> comNomes(QSqlQuery &q, qsizetype maximo = -1)
{
    // Both readers are built once from the columns of `q` and then used for each row, so a query
    // may select just some of the header's columns.
    const Mapeamento::Leitor<Cabecalho> cabecalho(ColunasCabecalho, q);
    const Mapeamento::Leitor<CabecalhoComNomes> nomes(ColunasNomes, q);
    QList<CabecalhoComNomes> r;
    // The size is tested before another row is fetched, so at the limit `q` stays on the last row
    // read; preVendaDoCaixa() depends on that. A limit of -1 never equals a size and so reads to
    // the end.
    while (r.size() != maximo && Sql::proxima(q)) {
        CabecalhoComNomes v = nomes(q);
        v.cabecalho = cabecalho(q);
        for (const Mapeamento::Coluna<CabecalhoComNomes> &c : ColunasNomes) {
            // Picks the QString member pointer out of the entry, so each row of ColunasNomes must
            // name a QString member; one of another type would fail here.
            QString &nome = v.*std::get<QString CabecalhoComNomes::*>(c.membro);
            nome = nome.trimmed();
        }
        r << v;
    }
    return r;
}

} // namespace

std::optional<CabecalhoComNomes> leCabecalhoComNomes(QSqlDatabase db, int codigo)
{
    // The VB_ names keep the joined texts apart from the columns of O.* and must match
    // ColunasNomes. Seller and collector both come from FUNCIONARIOS, joined twice as F and C.
    QSqlQuery q = Sql::consulta(
        db,
        QStringLiteral("SELECT O.*, CL.NOME_CLI AS VB_CLIENTE, F.NOME AS VB_VENDEDOR, T.DESCRICAO AS VB_TRANSACAO, "
                       "T.ESTOQUE AS VB_ESTOQUE, T.TIPO_NOTA AS VB_SIGLA, V.DESCRICAO AS VB_PLANO, "
                       "C.NOME AS VB_COBRADOR, (SELECT FIRST 1 CFO_DESR FROM CFOP WHERE CFO_CODI = O.CFOP) AS VB_CFOP "
                       "FROM ORCAMENTO O LEFT JOIN CLIENTE CL ON CL.COD_CLI = O.CODCLIENTE "
                       "LEFT JOIN FUNCIONARIOS F ON F.CODIGO = O.CODVENDEDOR "
                       "LEFT JOIN TIPODOCUMENTO T ON T.CODIGO = O.CODDOCUMENTO "
                       "LEFT JOIN TIPOVENDA V ON V.NUMERO = O.CODVENDA "
                       "LEFT JOIN FUNCIONARIOS C ON C.CODIGO = O.COD_COBRADOR WHERE O.CODORCAMENTO = ?"),
        {codigo});
    // The code selects a single sale, so reading stops after one row.
    const QList<CabecalhoComNomes> r = comNomes(q, 1);
    if (r.isEmpty())
        return std::nullopt;
    return r.first();
}

QList<CabecalhoComNomes> preVendasParaMesclar(QSqlDatabase db)
{
    // Open here means unpaid and with QUITADO either 'O' or NULL, the same test
    // alternaMarcaMesclagem() makes before it changes a mark. IDENT is selected but not filtered,
    // so marked and unmarked pre-sales are listed together.
    QSqlQuery q = Sql::consulta(db,
                                QStringLiteral("SELECT O.CODORCAMENTO, O.IDENT, O.PAF_DOC_PV, T.TIPO_NOTA AS VB_SIGLA, "
                                               "O.PAF_NUM_CAIXA, CL.NOME_CLI AS VB_CLIENTE, O.DATA, O.VALORINICIAL "
                                               "FROM ORCAMENTO O JOIN TIPODOCUMENTO T ON T.CODIGO = O.CODDOCUMENTO "
                                               "LEFT JOIN CLIENTE CL ON CL.COD_CLI = O.CODCLIENTE WHERE "
                                               "T.TIPO_NOTA = 'PV' AND T.FISCAL = 'N' AND O.STATUS = 'Nao Pago' AND "
                                               "COALESCE(O.QUITADO, 'O') = 'O' ORDER BY O.DATA, O.PAF_DOC_PV"));
    return comNomes(q);
}

QList<Cabecalho> preVendasMarcadas(QSqlDatabase db, const QDate &de, const QDate &ate)
{
    // Reads the pre-sales that alternaMarcaMesclagem() set to 'S'. BETWEEN includes both end
    // dates. Only seven columns are selected, so the other members of each Cabecalho keep their
    // defaults and it must not be written back whole with atualizaCabecalho().
    QSqlQuery q = Sql::consulta(db,
                                QStringLiteral("SELECT O.CODORCAMENTO, O.PAF_DOC_PV, O.CODDOCUMENTO, O.CODVENDA, "
                                               "O.CODVENDEDOR, O.CODCLIENTE, O.DESCONTO FROM ORCAMENTO O JOIN "
                                               "TIPODOCUMENTO T ON T.CODIGO = O.CODDOCUMENTO WHERE O.IDENT = 'S' "
                                               "AND T.FISCAL = 'N' AND O.DATA BETWEEN ? AND ? AND "
                                               "O.STATUS = 'Nao Pago' AND COALESCE(O.QUITADO, 'O') = 'O' "
                                               "ORDER BY O.PAF_DOC_PV, O.CODORCAMENTO"),
                                {de, ate});
    const Mapeamento::Leitor<Cabecalho> le(ColunasCabecalho, q);
    QList<Cabecalho> r;
    while (Sql::proxima(q))
        r << le(q);
    return r;
}

namespace {

// Where the codes as stored live in a PreVendaDoCaixa.
const Mapeamento::Coluna<PreVendaDoCaixa> CodigosGuardados[] = {
    {"CODDOCUMENTO", &PreVendaDoCaixa::transacao},
    {"CODVENDEDOR", &PreVendaDoCaixa::vendedor},
    {"CODVENDA", &PreVendaDoCaixa::plano},
    {"CODCLIENTE", &PreVendaDoCaixa::cliente},
};

// The first pre-sale of `juncao` (the join of TIPODOCUMENTO T) and
// `condicao`.
std::optional<PreVendaDoCaixa> preVendaDoCaixa(QSqlDatabase db, const char *juncao, const char *condicao, int valor)
{
    // `juncao` and `condicao` become part of the SQL text. The condition must hold one
    // placeholder, for `valor`, and may end in its own ORDER BY, as the one from
    // preVendaPorNumero() does.
    QSqlQuery q = Sql::consulta(db,
                                QStringLiteral("SELECT O.CODORCAMENTO, O.PAF_DOC_PV, O.CODDOCUMENTO, O.VALORINICIAL, "
                                               "O.CODVENDEDOR, O.CODVENDA, O.CODCLIENTE, O.DESCONTO, O.NUM_DOC, "
                                               "O.DATA, O.STATUS, O.QUITADO, T.ESTOQUE AS VB_ESTOQUE, "
                                               "T.TIPO_NOTA AS VB_SIGLA FROM ORCAMENTO O %1 TIPODOCUMENTO T ON "
                                               "T.CODIGO = O.CODDOCUMENTO WHERE %2")
                                    .arg(QLatin1String(juncao), QLatin1String(condicao)),
                                {valor});
    const Mapeamento::Leitor<PreVendaDoCaixa> codigos(CodigosGuardados, q);
    const QList<CabecalhoComNomes> lidas = comNomes(q, 1);
    if (lidas.isEmpty())
        return std::nullopt;
    // `q` still stands on the row comNomes() read, since its limit of 1 stops it before another
    // fetch. The codes and the header therefore describe the same pre-sale.
    PreVendaDoCaixa p = codigos(q);
    p.venda = lidas.first();
    return p;
}

} // namespace

std::optional<PreVendaDoCaixa> preVendaPorNumero(QSqlDatabase db, int numero)
{
    // Several pre-sales can carry one number, so the oldest by date is taken, with document number
    // and code to settle ties. Status is not filtered: STATUS and QUITADO are returned for the
    // caller to judge.
    return preVendaDoCaixa(db, "JOIN", "T.FISCAL = 'N' AND O.PAF_DOC_PV = ? ORDER BY O.DATA, O.NUM_DOC, O.CODORCAMENTO",
                           numero);
}

std::optional<PreVendaDoCaixa> preVendaPorCodigo(QSqlDatabase db, int codigo)
{
    // The code already names one row, so no order is needed. The outer join finds the sale even
    // when its document type is missing, and no fiscal test is made.
    return preVendaDoCaixa(db, "LEFT JOIN", "O.CODORCAMENTO = ?", codigo);
}

namespace {

// Where the product's columns of a line (selected as P_<column>) live.
const Mapeamento::Coluna<ProdutoDaLinha> ColunasProdutoDaLinha[] = {
    {"P_CODPRODUTO", &ProdutoDaLinha::codigo},
    {"P_CODBARRAS", &ProdutoDaLinha::codBarras},
    {"P_DESCRICAO", &ProdutoDaLinha::descricao},
    {"P_UNIDADE", &ProdutoDaLinha::unidade},
    {"P_SIT_TRIBUTARIA", &ProdutoDaLinha::aliquota},
    {"P_PIS_CONF_IR_C_SOCIAL", &ProdutoDaLinha::cargaTributaria},
};

} // namespace

QList<LinhaComProduto> linhasComProduto(QSqlDatabase db, int codigo)
{
    // Barcode and description exist in both tables. The P_ names let each reader find its own, so
    // the text stored in the line and the product's present one are both available.
    QSqlQuery q = Sql::consulta(db,
                                QStringLiteral("SELECT I.COD_ITEM, I.CODBARRAS, I.DESCRICAO, I.QUANTIDADE, I.PRECO_UNI, "
                                               "P.CODPRODUTO AS P_CODPRODUTO, P.CODBARRAS AS P_CODBARRAS, "
                                               "P.DESCRICAO AS P_DESCRICAO, P.UNIDADE AS P_UNIDADE, "
                                               "P.SIT_TRIBUTARIA AS P_SIT_TRIBUTARIA, "
                                               "P.PIS_CONF_IR_C_SOCIAL AS P_PIS_CONF_IR_C_SOCIAL FROM ITENS I "
                                               "LEFT JOIN PRODUTOS P ON P.CODPRODUTO = I.COD_ITEM "
                                               "WHERE I.COD_ITE_OR = ? ORDER BY I.COD_ID"),
                                {codigo});
    const Mapeamento::Leitor<Linha> linha(ColunasLinha, q);
    const Mapeamento::Leitor<ProdutoDaLinha> produto(ColunasProdutoDaLinha, q);
    QList<LinhaComProduto> r;
    // Both readers take the current row, so line and product always belong together. Where the
    // product is gone its P_ columns are NULL and the line is kept.
    while (Sql::proxima(q))
        r << LinhaComProduto{linha(q), produto(q)};
    return r;
}

int linhasGuardadas(QSqlDatabase db, int codigo)
{
    return Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM ITENS WHERE COD_ITE_OR = ?"), {codigo}).toInt();
}

std::optional<Cabecalho> leNumeracao(Transaction &tx, int codigo, Cabecalho c)
{
    // Renews just type, plan, company and the two numbers in the header passed in, from what is
    // stored now. A missing sale gives no result, not the header unchanged.
    QSqlQuery q = Sql::executa(tx,
                               QStringLiteral("SELECT CODDOCUMENTO, CODVENDA, CODEMPRESA, NUM_DOC, PAF_DOC_PV "
                                              "FROM ORCAMENTO WHERE CODORCAMENTO = ?"),
                               {codigo});
    if (!q.next())
        return std::nullopt;
    return cabecalhoDaLinha(q, std::move(c));
}

QVariant nomeDoCliente(QSqlDatabase db, int codigo)
{
    // Inner join: a sale that does not exist and a sale whose client does not exist both give no
    // row.
    return Sql::valor(db,
                      QStringLiteral("SELECT C.NOME_CLI FROM ORCAMENTO O JOIN CLIENTE C ON C.COD_CLI = O.CODCLIENTE "
                                     "WHERE O.CODORCAMENTO = ?"),
                      {codigo});
}

QSqlQuery todasAsVendas(QSqlDatabase db)
{
    QSqlQuery q(db);
    // The result of exec() is not tested here; a failure shows in the lastError() of the returned
    // query. Row 0 is included when it exists.
    q.exec(QStringLiteral("SELECT * FROM ORCAMENTO ORDER BY CODORCAMENTO"));
    return q;
}

QSqlQuery linhasComoGravadas(QSqlDatabase db, qint64 codigo)
{
    QSqlQuery q(db);
    // Selects all stored columns without going through Linha, so it also returns those
    // ColunasLinha does not name, such as QUANT.
    q.prepare(QStringLiteral("SELECT * FROM ITENS WHERE COD_ITE_OR = ? ORDER BY COD_ID"));
    q.addBindValue(codigo);
    q.exec();
    return q;
}

double SomaLinhas(Transaction &tx, int codigo)
{
    // Multiplies quantity by price afresh and does not use the stored VALOR_TOTAL, which
    // totaisGuardados() adds up, so the two sums can differ. Lines of 2 x 10.00 and 1 x 5.50 give
    // 25.50; a sale without lines gives a NULL sum, read as 0.0.
    return Sql::valor(tx, QStringLiteral("SELECT SUM(QUANTIDADE * PRECO_UNI) FROM ITENS WHERE COD_ITE_OR = ?"),
                      {codigo})
        .toDouble();
}

double AtualizaValorInicial(Transaction &tx, int codigo)
{
    // Sums the rows as they are stored at this moment, so lines must be written before the call.
    // Discount, interest and down payment do not enter the value.
    const double total = SomaLinhas(tx, codigo);
    Sql::executa(tx, QStringLiteral("UPDATE ORCAMENTO SET VALORINICIAL = ? WHERE CODORCAMENTO = ?"), {total, codigo});
    return total;
}

double ValorLimite(int codCliente)
{
    // The subquery adds up what is still owed on the client's unpaid instalments. It is a subquery
    // so that a client without any still gives a row, with a NULL debt read as 0.
    QSqlQuery q = Sql::consulta(DM->IBDatabase1(),
                                QStringLiteral("SELECT CL.CREDITO, (SELECT SUM(C.VALOR_DEVI) FROM ORCAMENTO O "
                                               "JOIN CARNE C ON C.COD_CARNE = O.CODORCAMENTO "
                                               "JOIN TIPOVENDA V ON V.NUMERO = O.CODVENDA "
                                               "WHERE O.CODCLIENTE = CL.COD_CLI AND C.SITUACAO = 'Nao Paga') "
                                               "FROM CLIENTE CL WHERE CL.COD_CLI = ?"),
                                {codCliente});
    if (!q.next())
        return 0.0;
    // A credit of 1000 with 300 owed leaves 700. The result goes negative when the debt is the
    // larger, and a NULL credit counts as 0.
    return q.value(0).toDouble() - q.value(1).toDouble();
}

bool numeroUsado(Transaction &tx, const QString &numero, int transacao, int empresa, int exceto)
{
    // A number is taken only within the same document type and company. `exceto` is the sale being
    // edited, which would otherwise find its own number and report it as used.
    return Sql::valor(tx,
                      QStringLiteral("SELECT FIRST 1 1 FROM ORCAMENTO WHERE NUM_DOC = ? AND CODDOCUMENTO = ? "
                                     "AND CODEMPRESA = ? AND CODORCAMENTO <> ?"),
                      {numero, transacao, empresa, exceto})
        .isValid();
}

bool preVendaUsada(Transaction &tx, int preVenda, int transacao, int empresa, int exceto)
{
    // The same rule as numeroUsado(), applied to the pre-sale number: the type and company limit
    // the search and the sale itself is left out.
    return Sql::valor(tx,
                      QStringLiteral("SELECT FIRST 1 1 FROM ORCAMENTO WHERE PAF_DOC_PV = ? AND CODDOCUMENTO = ? "
                                     "AND CODEMPRESA = ? AND CODORCAMENTO <> ?"),
                      {preVenda, transacao, empresa, exceto})
        .isValid();
}

bool emUso(QSqlDatabase db, Uso uso, int codigo)
{
    const char *sql = "";
    // A product is looked for in the lines, the other uses in the header, each by its own column.
    // A new value of Uso needs a case here, since there is no default.
    switch (uso) {
    case Uso::Transacao: sql = "SELECT FIRST 1 1 FROM ORCAMENTO WHERE CODDOCUMENTO = ?"; break;
    case Uso::Plano: sql = "SELECT FIRST 1 1 FROM ORCAMENTO WHERE CODVENDA = ?"; break;
    case Uso::Operadora: sql = "SELECT FIRST 1 1 FROM ORCAMENTO WHERE COD_OPERADORA = ?"; break;
    case Uso::Cliente: sql = "SELECT FIRST 1 1 FROM ORCAMENTO WHERE CODCLIENTE = ?"; break;
    case Uso::Produto: sql = "SELECT FIRST 1 1 FROM ITENS WHERE COD_ITEM = ?"; break;
    }
    return Sql::valor(db, QLatin1String(sql), {codigo}).isValid();
}

// ---------------------------------------------------------------- writes

Resultado<Documento> gravaDocumento(Transaction &tx, const Documento &d)
{
    return GravaDocumento(tx, d);
}

Resultado<> insereLinha(Transaction &tx, int codigo, const Linha &l)
{
    // The generic code gets the sale's code apart from the values, because colunasLinha() has no
    // entry for the link column.
    return InsereLinhaGravada(tx, definicao(), codigo, colunasLinha(l));
}

bool removeLinha(Transaction &tx, int codigo, const Linha &l)
{
    return RemoveLinhaGravada(tx, definicao(), codigo, colunasLinha(l));
}

Resultado<> atualizaCabecalho(Transaction &tx, const Cabecalho &c)
{
    // The map carries the columns of ColunasCabecalho, defaults included, so pass a complete
    // header such as leCabecalho() returns. The row is named by the CODORCAMENTO inside the map,
    // so c.codigo must be set.
    return AtualizaCabecalhoGravado(tx, definicao(), colunasCabecalho(c));
}

void excluiCabecalho(Transaction &tx, int codigo)
{
    // Removes just the header row. For a sale that has lines use excluiComLinhas(), which deletes
    // both.
    Sql::executa(tx, QStringLiteral("DELETE FROM ORCAMENTO WHERE CODORCAMENTO = ?"), {codigo});
}

void excluiComLinhas(Transaction &tx, int codigo)
{
    // The lines go first, so none is ever left pointing to a deleted header; this order also holds
    // where a foreign key ties the two tables.
    Sql::executa(tx, QStringLiteral("DELETE FROM ITENS WHERE COD_ITE_OR = ?"), {codigo});
    Sql::executa(tx, QStringLiteral("DELETE FROM ORCAMENTO WHERE CODORCAMENTO = ?"), {codigo});
}

void marcaCancelada(Transaction &tx, int codigo, const QString &status, const QString &quitado)
{
    // Keeps the row and its lines and sets the seller to 0. No earlier state is tested and nothing
    // is returned, so the caller has to know that the sale exists and may be cancelled.
    Sql::executa(tx,
                 QStringLiteral("UPDATE ORCAMENTO SET CODVENDEDOR = 0, STATUS = ?, QUITADO = ? WHERE CODORCAMENTO = ?"),
                 {status, quitado, codigo});
}

QList<Cabecalho> preVendasRemanescentes(Transaction &tx, const QDate &antesDe, int empresa, const QString &numCaixa)
{
    // Finds pre-sales still open from before the given day, that day excluded, for this till or
    // with no till recorded; NULL and blank tills count alike. Status and QUITADO are tested just
    // as cancelaPreVendaRemanescente() tests them, so a listed row can be cancelled by it unless
    // it changes in between.
    QSqlQuery q = Sql::executa(
        tx,
        QStringLiteral("SELECT O.* FROM ORCAMENTO O JOIN TIPODOCUMENTO T ON T.CODIGO = O.CODDOCUMENTO "
                       "WHERE T.FISCAL = 'N' AND T.TIPO_NOTA = 'PV' AND O.STATUS = 'Nao Pago' AND O.QUITADO = 'O' "
                       "AND O.DATA < ? AND O.CODEMPRESA = ? "
                       "AND (COALESCE(TRIM(O.PAF_NUM_CAIXA), '') = '' OR TRIM(O.PAF_NUM_CAIXA) = ?) "
                       "ORDER BY O.PAF_DOC_PV, O.CODORCAMENTO"),
        {antesDe, empresa, numCaixa.trimmed()});
    QList<Cabecalho> r;
    while (q.next())
        r << cabecalhoDaLinha(q);
    return r;
}

QString selecaoPreVendasAbertas()
{
    // A whole statement with its own order: nothing is to be appended, unlike the selections above
    // that end in WHERE or AND.
    return QStringLiteral("SELECT O.PAF_DOC_PV, O.DATA, CL.NOME_CLI, O.VALORINICIAL, T.TIPO_NOTA FROM ORCAMENTO O "
                          "JOIN TIPODOCUMENTO T ON T.CODIGO = O.CODDOCUMENTO "
                          "LEFT JOIN CLIENTE CL ON CL.COD_CLI = O.CODCLIENTE "
                          "WHERE T.FISCAL = 'N' AND O.STATUS = 'Nao Pago' ORDER BY O.DATA, O.PAF_DOC_PV");
}

bool cancelaPreVendaRemanescente(Transaction &tx, int codigo)
{
    // The WHERE clause repeats the open state, so a pre-sale settled or cancelled since it was
    // listed matches no row and the result is false. A second call for the same code also gives
    // false.
    return Sql::executa(tx,
                        QStringLiteral("UPDATE ORCAMENTO SET STATUS = 'Cancelada', QUITADO = 'C' "
                                       "WHERE CODORCAMENTO = ? AND STATUS = 'Nao Pago' AND QUITADO = 'O'"),
                        {codigo})
               .numRowsAffected()
           == 1;
}

bool cancelaPreVendaImportada(Transaction &tx, int codigo, int transacao, std::optional<int> preVenda,
                              const CupomDaPreVenda &cupom, int usuario)
{
    // A blank text becomes NULL, which makes COALESCE(?, column) keep the stored value: a till of
    // blanks leaves PAF_NUM_CAIXA alone, while " 003 " replaces it with "003".
    const auto ouNada = [](const QString &t) {
        return t.trimmed().isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(t.trimmed());
    };
    const QVariant ccf = ouNada(cupom.ccf), serie = ouNada(cupom.serie);
    // The values follow the order of the SET list, with the key last. Type, document number, time
    // and user are replaced whatever they hold; pre-sale number, CCF, serial, till and date keep
    // the stored value when none is given. Nothing is written unless the pre-sale is still open.
    const bool cancelada =
        Sql::executa(tx,
                     QStringLiteral("UPDATE ORCAMENTO SET STATUS = 'Cancelada', QUITADO = 'C', CODDOCUMENTO = ?, "
                                    "PAF_DOC_PV = COALESCE(?, PAF_DOC_PV), NUM_DOC = ?, HORAVENDA = ?, "
                                    "COD_USUARIO = ?, PAF_CCF = COALESCE(?, PAF_CCF), PAF_NUM_FABRI = "
                                    "COALESCE(?, PAF_NUM_FABRI), PAF_NUM_CAIXA = COALESCE(?, PAF_NUM_CAIXA), "
                                    "DATA = COALESCE(?, DATA) WHERE CODORCAMENTO = ? AND STATUS = 'Nao Pago' "
                                    "AND COALESCE(QUITADO, 'O') = 'O'"),
                     {transacao, preVenda ? QVariant(*preVenda) : QVariant(QMetaType::fromType<int>()), cupom.numDoc,
                      cupom.hora, usuario, ccf, serie, ouNada(cupom.numCaixa),
                      cupom.data.isValid() ? QVariant(cupom.data) : QVariant(QMetaType::fromType<QDate>()), codigo})
            .numRowsAffected()
        == 1;
    // The lines are stamped only after the header really changed, so a pre-sale that someone else
    // closed keeps its lines as they were. Without a CCF they are left alone too. The coupon's
    // document number goes to PAF_COO.
    if (cancelada && !ccf.isNull())
        Sql::executa(tx,
                     QStringLiteral("UPDATE ITENS SET PAF_NUM_FABRICACAO = COALESCE(?, PAF_NUM_FABRICACAO), "
                                    "PAF_COO = ?, PAF_CCF = ? WHERE COD_ITE_OR = ?"),
                     {serie, cupom.numDoc, ccf, codigo});
    return cancelada;
}

std::optional<QString> alternaMarcaMesclagem(Transaction &tx, int codigo)
{
    // The row is locked as it is read, so two users switching the same mark cannot both start from
    // the same value. A sale that is missing, paid or settled gives no row and so no result.
    QSqlQuery q = Sql::executa(tx,
                               QStringLiteral("SELECT IDENT FROM ORCAMENTO WHERE CODORCAMENTO = ? AND "
                                              "STATUS = 'Nao Pago' AND COALESCE(QUITADO, 'O') = 'O' WITH LOCK"),
                               {codigo});
    if (!Sql::proxima(q))
        return std::nullopt;
    const QString antes = q.value(0).toString().trimmed();
    q.finish();
    QString depois = antes;
    // Blank and "N" both count as unmarked and become "S"; "S" becomes "N". Any other mark is kept
    // and returned without an update.
    if (antes.isEmpty() || antes == QLatin1String("N"))
        depois = QStringLiteral("S");
    else if (antes == QLatin1String("S"))
        depois = QStringLiteral("N");
    if (depois != antes)
        Sql::executa(tx, QStringLiteral("UPDATE ORCAMENTO SET IDENT = ? WHERE CODORCAMENTO = ?"), {depois, codigo});
    return depois;
}

int desmarcaMesclagem(Transaction &tx)
{
    // Clears the mark on all sales that have it, whatever their date or status, and returns how
    // many there were. NULL and 'N' both read as unmarked in alternaMarcaMesclagem().
    return Sql::executa(tx, QStringLiteral("UPDATE ORCAMENTO SET IDENT = NULL WHERE IDENT = 'S'")).numRowsAffected();
}

bool cancelaPreVendaMesclada(Transaction &tx, int codigo, int transacao, const QString &numCaixa)
{
    // The mark is part of the condition: if it was taken off after preVendasMarcadas() listed the
    // sale, no row matches and the result is false. Clearing IDENT in the same statement means a
    // cancelled pre-sale never keeps its mark.
    return Sql::executa(tx,
                        QStringLiteral("UPDATE ORCAMENTO SET STATUS = 'Cancelada', QUITADO = 'C', IDENT = NULL, "
                                       "CODDOCUMENTO = ?, PAF_NUM_CAIXA = ? WHERE CODORCAMENTO = ? AND "
                                       "STATUS = 'Nao Pago' AND COALESCE(QUITADO, 'O') = 'O' AND IDENT = 'S'"),
                        {transacao, numCaixa, codigo})
               .numRowsAffected()
           == 1;
}

bool mudaStatus(Transaction &tx, int codigo, const QString &para, const std::optional<QString> &de)
{
    // With `de` the change takes place only from that status, so of two callers moving a sale from
    // the same status, the later one gets false once the first has changed it. Without `de`, false
    // just means that the sale does not exist.
    if (de)
        return Sql::executa(tx, QStringLiteral("UPDATE ORCAMENTO SET STATUS = ? WHERE CODORCAMENTO = ? AND STATUS = ?"),
                            {para, codigo, *de})
                   .numRowsAffected()
               > 0;
    return Sql::executa(tx, QStringLiteral("UPDATE ORCAMENTO SET STATUS = ? WHERE CODORCAMENTO = ?"), {para, codigo})
               .numRowsAffected()
           > 0;
}

bool gravaGnf(Transaction &tx, int codigo, const QString &gnf)
{
    // PAF_GNF has no row in ColunasCabecalho, so atualizaCabecalho() does not carry it and it is
    // written here. False means there is no such sale.
    return Sql::executa(tx, QStringLiteral("UPDATE ORCAMENTO SET PAF_GNF = ? WHERE CODORCAMENTO = ?"), {gnf, codigo})
               .numRowsAffected()
           > 0;
}

bool fechaPreVenda(Transaction &tx, int codigo, int transacao, const QString &fechado, const QString &aberto)
{
    // `aberto` is the status the pre-sale must still have and `fechado` the one it gets. Testing
    // and changing in one statement stops a pre-sale from being closed twice: the second attempt
    // finds no row and returns false.
    return Sql::executa(tx,
                        QStringLiteral("UPDATE ORCAMENTO SET STATUS = ?, CODDOCUMENTO = ?, IMPRESSAO = 'NF', "
                                       "QUITADO = 'S' WHERE CODORCAMENTO = ? AND STATUS = ?"),
                        {fechado, transacao, codigo, aberto})
               .numRowsAffected()
           == 1;
}

void gravaNotaDaPreVenda(Transaction &tx, int codigo, int transacao, const QString &cfop, const QString &numero,
                         const QDate &primeiraParcela)
{
    // Sets the same print and settled marks as fechaPreVenda() but neither tests nor changes
    // STATUS. An invalid first instalment date is stored as NULL, replacing the date that was
    // there.
    Sql::executa(tx,
                 QStringLiteral("UPDATE ORCAMENTO SET CODDOCUMENTO = ?, CFOP = ?, NUM_DOC = ?, DTPRIPARCELA = ?, "
                                "IMPRESSAO = 'NF', QUITADO = 'S' WHERE CODORCAMENTO = ?"),
                 {transacao, cfop, numero, primeiraParcela.isValid() ? QVariant(primeiraParcela) : QVariant(), codigo});
}

void marcaImpressa(Transaction &tx, int codigo)
{
    // Writes just the two marks that gravaNotaDaPreVenda() also sets, leaving type, number and
    // dates as they are.
    Sql::executa(tx, QStringLiteral("UPDATE ORCAMENTO SET IMPRESSAO = 'NF', QUITADO = 'S' WHERE CODORCAMENTO = ?"),
                 {codigo});
}

namespace {

// `sql` ("UPDATE T SET A = ?, B = ? WHERE K = ?") for the row whose columns
// `colunas` hold other values than those bound (their values bound again
// after the key's). Writing a line's values again costs a page written at
// once per line: a line the first text made longer no longer fits its page,
// and each new version of such a line has its page forced to disk before the
// old one is let go. A text written again for the same invoice changes
// nothing, and so writes nothing.
QString seMudou(const QString &sql, const QStringList &colunas)
{
    // IS DISTINCT FROM counts two NULLs as equal and NULL against a value as different, where <>
    // would be unknown and miss the change. For A and B the ending is " AND (A IS DISTINCT FROM ?
    // OR B IS DISTINCT FROM ?)", so the caller binds the new values, the key, then the new values
    // again in the order of `colunas`. The list must not be empty, or the brackets would be too.
    QStringList diferentes;
    for (const QString &c : colunas)
        diferentes << c + QStringLiteral(" IS DISTINCT FROM ?");
    return sql + QStringLiteral(" AND (") + diferentes.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

} // namespace

namespace {

// The lines' shares and amounts that differ from what the lines hold, in as
// few statements as the lines need (one for up to PorComando lines): each
// column set by a CASE over the lines' keys. Lines already holding their
// values are left alone, so a text written again writes no line.
void gravaPartesLinhas(Transaction &tx, int codigo, const QList<ParteLinhaNFe> &linhas)
{
    struct Guardada {
        QVariant comissao, quant, valorTotal;
    };
    // Keyed by product and id, the pair that names a line in ParteLinhaNFe.
    QHash<QPair<int, int>, Guardada> guardadas;
    {
        // Reads all lines of the sale at once instead of one query per line. The block around it
        // destroys the query, and with it the cursor, before the updates of the same table begin.
        QSqlQuery q = Sql::executa(
            tx, QStringLiteral("SELECT COD_ITEM, COD_ID, COMISSAO, QUANT, VALOR_TOTAL FROM ITENS WHERE COD_ITE_OR = ?"),
            {codigo});
        while (q.next())
            guardadas.insert({q.value(0).toInt(), q.value(1).toInt()}, {q.value(2), q.value(3), q.value(4)});
    }
    // The value a column holds differs from `v` (NULL differs from any).
    auto difere = [](const QVariant &guardado, double v) { return guardado.isNull() || guardado.toDouble() != v; };
    // Points into `linhas`, which the caller keeps alive for the whole call, so no line is copied.
    QList<const ParteLinhaNFe *> mudadas;
    for (const ParteLinhaNFe &l : linhas) {
        const auto g = guardadas.constFind({l.produto, l.id});
        if (g == guardadas.cend())
            continue; // gone: nothing to write, as an update of no row
        // With a discount the share goes to COMISSAO and the gross amount to QUANT; without one
        // the gross amount goes to VALOR_TOTAL and COMISSAO becomes 0. The define() calls below
        // must use the same pairs, or a line would be compared on one column and written to
        // another.
        const bool muda = l.comDesconto ? difere(g->comissao, l.parcela.reais()) || difere(g->quant, l.bruto)
                                        : difere(g->valorTotal, l.bruto) || difere(g->comissao, 0.0);
        if (muda)
            mudadas << &l;
    }
    // Bounds the size of one statement. Each line sets two columns with three values each, so a
    // full batch binds 100 x 6 values, the sale's code and 100 ids, 701 in all. 250 changed lines
    // go out as 100, 100 and 50.
    constexpr qsizetype PorComando = 100;
    for (qsizetype inicio = 0; inicio < mudadas.size(); inicio += PorComando) {
        const QList<const ParteLinhaNFe *> lote = mudadas.mid(inicio, PorComando);
        // Column -> its WHEN branches and their values.
        struct Coluna {
            QString nome;
            QStringList ramos;
            QVariantList valores;
        };
        Coluna comissao{QStringLiteral("COMISSAO"), {}, {}}, quant{QStringLiteral("QUANT"), {}, {}},
            valorTotal{QStringLiteral("VALOR_TOTAL"), {}, {}};
        // The values are added in the order of the placeholders: id, product, value. The CAST
        // states the type of the value, because a parameter inside a THEN branch has no column
        // beside it to take one from.
        auto define = [](Coluna &c, const ParteLinhaNFe &l, double v) {
            c.ramos << QStringLiteral("WHEN COD_ID = ? AND COD_ITEM = ? THEN CAST(? AS DOUBLE PRECISION)");
            c.valores << l.id << l.produto << v;
        };
        QStringList chaves;
        QVariantList valoresChaves;
        for (const ParteLinhaNFe *l : lote) {
            if (l->comDesconto) {
                define(comissao, *l, l->parcela.reais());
                define(quant, *l, l->bruto);
            } else {
                define(valorTotal, *l, l->bruto);
                define(comissao, *l, 0.0);
            }
            chaves << QStringLiteral("?");
            // Collected apart from the columns' values because the IN list stands after the SET
            // part and its values must be bound last.
            valoresChaves << l->id;
        }
        QStringList sets;
        QVariantList valores;
        // A column that no line of the batch sets is left out, since a CASE needs at least one
        // WHEN. The clause and its values are added in the same pass, which keeps the placeholders
        // and values in step. ELSE gives the column its own value back, so a batch can mix lines
        // with and without discount.
        for (Coluna *c : {&comissao, &quant, &valorTotal}) {
            if (c->ramos.isEmpty())
                continue;
            sets << c->nome + QStringLiteral(" = CASE ") + c->ramos.join(QLatin1Char(' ')) + QStringLiteral(" ELSE ")
                        + c->nome + QStringLiteral(" END");
            valores << c->valores;
        }
        // The sale's code comes before the ids, as in the WHERE clause. That clause picks lines by
        // COD_ID alone; a line with a listed id but another product matches no WHEN and keeps its
        // values through ELSE.
        valores << codigo << valoresChaves;
        Sql::executa(tx,
                     QStringLiteral("UPDATE ITENS SET ") + sets.join(QStringLiteral(", "))
                         + QStringLiteral(" WHERE COD_ITE_OR = ? AND COD_ID IN (") + chaves.join(QLatin1Char(','))
                         + QLatin1Char(')'),
                     valores);
    }
}

} // namespace

void gravaRetornoNFe(Transaction &tx, int codigo, const RetornoNFe &r)
{
    if (r.gravaLinhas) {
        gravaPartesLinhas(tx, codigo, r.linhas);
        // Names and values form two parallel lists: entry n of `v` is bound to entry n of
        // `colunas`, so a column must be added to both at the same place.
        QStringList colunas{QStringLiteral("VALORINICIAL"), QStringLiteral("TOTAL_ICMS"), QStringLiteral("VAL_PAGO"),
                            QStringLiteral("SM_CHAVEACESSO_NF"), QStringLiteral("SM_SERIE_NF"),
                            QStringLiteral("SM_MODELO_NF")};
        QVariantList v{r.valorInicial.paraBanco(), r.totalIcms.paraBanco(), r.totalBase.paraBanco(),
                       r.chave, r.serie, r.modelo};
        // Without a discount the column is missing from both the SET list and the comparison, so
        // the stored discount stays as it is.
        if (r.desconto) {
            colunas << QStringLiteral("DESCONTO");
            v << r.desconto->paraBanco();
        }
        // Copied before the key is added, because the comparison in seMudou() needs the column
        // values alone. With six columns 13 values are bound: six, the key, and the six again.
        const QVariantList novos = v;
        v << codigo << novos;
        // The separator " = ?, " completes each name except the last, which the following text
        // finishes with " = ?".
        Sql::executa(tx,
                     seMudou(QStringLiteral("UPDATE ORCAMENTO SET ") + colunas.join(QStringLiteral(" = ?, "))
                                 + QStringLiteral(" = ? WHERE CODORCAMENTO = ?"),
                             colunas),
                     v);
    } else {
        // The till's text: VAL_PAGO is the cash the till was given for the
        // sale, never the tax base.
        const QVariantList novos{r.totalIcms.paraBanco(), QStringLiteral("")};
        Sql::executa(tx,
                     seMudou(QStringLiteral("UPDATE ORCAMENTO SET TOTAL_ICMS = ?, SM_CHAVEACESSO_NF = ? "
                                            "WHERE CODORCAMENTO = ?"),
                             {QStringLiteral("TOTAL_ICMS"), QStringLiteral("SM_CHAVEACESSO_NF")}),
                     novos + QVariantList{codigo} + novos);
    }
}

bool numeroSerieVendido(Transaction &tx, int produto, const QString &numero, int exceto)
{
    // A serial number counts as sold only for the same product; another product may use the same
    // number. `exceto` is the COD_ID of the line being edited, so that it does not find itself.
    return Sql::valor(tx, QStringLiteral("SELECT FIRST 1 1 FROM ITENS WHERE COD_ITEM = ? AND N_SERIE = ? AND COD_ID <> ?"),
                      {produto, numero, exceto})
        .isValid();
}

bool gravaNumeroSerie(Transaction &tx, int id, int produto, const QString &numero)
{
    // Needs id and product to match the same line; false means there is none and nothing was
    // written. Whether the number was already sold is not tested here but by numeroSerieVendido().
    return Sql::executa(tx, QStringLiteral("UPDATE ITENS SET N_SERIE = ? WHERE COD_ID = ? AND COD_ITEM = ?"),
                        {numero, id, produto})
               .numRowsAffected()
           >= 1;
}

bool garanteVendaZero(Transaction &tx)
{
    // True is returned only when this call inserted the row, so repeated calls are harmless and
    // give false.
    if (Sql::valor(tx, QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO WHERE CODORCAMENTO = 0")).toInt() > 0)
        return false;
    // Sets nothing but the code, so the other columns take their database defaults.
    // PrimeiraVenda() and VendaAnterior() skip this row when moving through the sales.
    Sql::executa(tx, QStringLiteral("INSERT INTO ORCAMENTO (CODORCAMENTO) VALUES (0)"));
    return true;
}

} // namespace Venda
