/*
 * Checks, creates, deletes, reprices and finds products through statements on PRODUTOS and its
 * related tables. Checks and searches take a plain database handle, while the writes take the
 * caller's transaction and leave its commit to the caller. A new product is stored at once with
 * placeholder values, and primeiraFalta later finds what still has to be filled in. For price
 * formation, entradaDe and precosDe turn a map of columns into the calculation's structures,
 * valoresDe turns them back into a map, and gravaFormacaoPreco writes such a map to the stored
 * row.
 */
#include "registers/products/logic/Produtos.h"

#include "registers/stock/logic/Estoque.h"

#include "core/Chaves.h"
#include "core/Mapeamento.h"
#include "core/Sql.h"
#include "sale/Venda.h"

#include <QSqlQuery>

namespace Produtos {

// The order matters: primeiraFalta stops at the first entry that fails, so moving an entry changes
// which message the user sees first. The list is built once and handed out by reference.
const QList<Obrigatorio> &obrigatorios()
{
    static const QList<Obrigatorio> lista{
        {"CODBARRAS", "DBEdit9", "Código de Barras/Interno não informado, Campo Obrigatório !!!"},
        {"DESCRICAO", "DBEdit2", "Descrição do Produto não informado, Campo Obrigatório !!!"},
        {"CODFORNECEDOR", "DBEdit15", "Fornecedor não informado, Campo Obrigatório !!!"},
        {"FABRICANTE", "DBEdit19",
         "Informe o código do Fabricante ou (NCM) Nomeclatura Comun do Mercosul, Campo Obrigatório !!!"},
        {"CLAS_FISCAL", "DBEdit10", "Classificação Fiscal não informada, Campo Obrigatório !!!"},
        {"SIT_TRIBUTARIA", "DBEdit10", "Situação Tributária não informada, Campo Obrigatório !!!"},
        {"ALIQUOTA", "DBEdit11", "Aliquota ICMS não informada, Campo Obrigatório !!!"},
        {"UNIDADE", "DBComboBox1", "Unidade não informada, Campo Obrigatório !!!"},
        {"PRECOCOMPRA", "DBEdit16", "PREÇO DE FABRICA/COMPRA não informado, Campo Obrigatório !!!"},
        {"PRECOCUSTO", "DBEdit3", "PREÇO DE CUSTO não informado, Campo Obrigatório !!!"},
        {"PRECOVENDA", "DBEdit4", "PREÇO DE VENDA não informado, Campo Obrigatório !!!"},
        {"PRECOATACADO", "DBEdit14", "PREÇO INDEXADO não informado, Campo Obrigatório !!!"},
        {"CODCATEGORIA", "DBLookupComboBox2", "Categoria não informada, Campo Obrigatório !!!"},
        {"CODUNIDADE", "DBEditCFOP", "CFOP não informada, Campo Obrigatório !!!"},
    };
    return lista;
}

namespace {
bool vazio(const QVariant &v)
{
    // A text of spaces alone counts as missing, while a number 0 becomes the text "0" and passes.
    return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty();
}
} // namespace

std::optional<Obrigatorio> primeiraFalta(QSqlDatabase db, const QVariantMap &valores)
{
    for (const Obrigatorio &o : obrigatorios()) {
        const QVariant v = valores.value(o.coluna);
        if (vazio(v))
            return o;
        // The category needs this second test because 0, which novoProduto stores, is not empty
        // and would pass the first one. A code without a row in CATEG_PRODUTO is reported with the
        // same message as a missing category.
        if (o.coluna == QLatin1String("CODCATEGORIA")
            && !Sql::valor(db, QStringLiteral("SELECT 1 FROM CATEG_PRODUTO WHERE CTG_PRO_CODIGO = ?"), {v}).isValid())
            return o;
    }
    return std::nullopt;
}

const QStringList &colunasNaoNegativas()
{
    static const QStringList c{"PRECOCOMPRA", "PRECOCUSTO", "PRECOVENDA", "VALOR_PARCELA", "PRECOATACADO",
                               "ESTOQUEMIN", "COMIISAO", "IPI_S_PRECOCOMPRA", "QUANT"};
    return c;
}

QString preencheCodigo(const QString &texto, bool preencher)
{
    // The size test also keeps the fill count below from going negative. A code of five digits
    // gets 13 - 5 = 8 zeros, and one of 13 or more is left alone.
    if (!preencher || texto.isEmpty() || texto.size() >= 13)
        return texto;
    for (const QChar c : texto)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return texto; // an internal reference: kept as typed
    return QString(13 - texto.size(), QLatin1Char('0')) + texto;
}

bool codigoDeOutroProduto(QSqlDatabase db, const QString &codigo, int produto)
{
    // The product's own row is left out, so saving it again with its bar code unchanged is not
    // taken for a duplicate.
    return Sql::valor(db, QStringLiteral("SELECT FIRST 1 CODPRODUTO FROM PRODUTOS WHERE CODBARRAS = ? AND CODPRODUTO <> ?"),
                      {codigo, produto})
        .isValid();
}

bool codigoProdutoGravado(QSqlDatabase db, int codigo)
{
    return Sql::valor(db, QStringLiteral("SELECT CODPRODUTO FROM PRODUTOS WHERE CODPRODUTO = ?"), {codigo}).isValid();
}

DatasEstoque datasEstoque(QSqlDatabase db, int produto, int empresa)
{
    QSqlQuery q = Sql::consulta(db,
                                QStringLiteral("SELECT EST_DATA_ALTERACAO, EST_DATA_VENDA, EST_DATA_ENTRADA, "
                                               "EST_DATA_DEVOLUCAO FROM ESTOQUE WHERE EST_CODIGO_PRO = ? AND "
                                               "EST_CODFILIAL = ?"),
                                {produto, empresa});
    // Each entry ties a selected column to the member that receives it. A column added to the
    // SELECT above also needs an entry here to reach the caller.
    static const Mapeamento::Coluna<DatasEstoque> colunas[] = {
        {"EST_DATA_ALTERACAO", &DatasEstoque::alteracao},
        {"EST_DATA_VENDA", &DatasEstoque::venda},
        {"EST_DATA_ENTRADA", &DatasEstoque::compra},
        {"EST_DATA_DEVOLUCAO", &DatasEstoque::devolucao},
    };
    return q.next() ? Mapeamento::daLinha<DatasEstoque>(colunas, q) : DatasEstoque();
}

int posicaoNoCadastro(QSqlDatabase db, int produto)
{
    // The position is counted, not taken from the code, so gaps do not matter: with codes 1, 3 and
    // 7 stored, product 7 is at position 3.
    return Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE CODPRODUTO <= ?"), {produto}).toInt();
}

int totalDeProdutos(QSqlDatabase db)
{
    return Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM PRODUTOS")).toInt();
}

bool mostraCusto(QSqlDatabase db, const QString &usuario)
{
    QSqlQuery q = Sql::consulta(
        db, QStringLiteral("SELECT DISPONIVEL FROM USUARIO_TELA WHERE CODTELA = 16 AND USU_CODUSUARIO = ?"),
        {usuario.toInt()});
    int linhas = 0;
    QString disponivel;
    while (q.next()) {
        ++linhas;
        disponivel = q.value(0).toString().trimmed();
    }
    // Anything but exactly one row hides the cost data, so a duplicated grant refuses just as a
    // missing one does. MajoraPrecos::permissao reads the same rows and needs the same rule, so
    // change both together.
    return linhas == 1 && disponivel != QLatin1String("NAO");
}

QString rotuloRegime(QSqlDatabase db, int empresa)
{
    const QVariant regime = Sql::valor(db, QStringLiteral("SELECT NFECODCID FROM EMPRESA WHERE CODEMPRESA = ?"), {empresa});
    // Without a company row the label stays empty, which keeps it from claiming the normal regime
    // that a value other than "S" stands for below.
    if (!regime.isValid())
        return QString();
    return regime.toString().trimmed() == QLatin1String("S")
               ? QStringLiteral("TIPO DE REGIME TRIBUTÁVLE:      EMPRESA  Optante pelo [S]Simples")
               : QStringLiteral("TIPO DE REGIME TRIBUTÁVLE:      EMPRESA  NORMAL");
}

int novoProduto(Transaction &tx, int empresa, const QDate &hoje)
{
    int codigo = Chaves::NovoRegistroCodigo(tx, QStringLiteral("PRODUTOS"), QStringLiteral("CODPRODUTO"));
    // The largest code read here may already be taken by a product that
    // another workstation stored after this transaction began: the next
    // code is tried then.
    for (int tentativa = 0;; ++tentativa) {
        try {
            Sql::executa(tx,
                         QStringLiteral("INSERT INTO PRODUTOS (CODPRODUTO, CODBARRAS, CODCATEGORIA, PRECOCOMPRA, "
                                        "PRECOCUSTO, PRECOVENDA, PRECOATACADO, UNIDADE) "
                                        "VALUES (?, '0', 0, 0, 0, 0, 0, 'UN')"),
                         {codigo});
            break;
        } catch (const ConflitoConcorrente &) {
            // This handler stands before the DbError one so that a concurrency conflict goes
            // straight to the caller and is not tried again with another code.
            throw;
        } catch (const DbError &e) {
            // Just a key violation leads to another try; other errors go to the caller. If 501 was
            // read as the next code but 501 and 502 are taken by then, the third INSERT stores
            // 503. The limit ends the loop after 1001 failed inserts.
            if (!Chaves::ehViolacaoDeChave(e.text()) || tentativa >= 1000)
                throw;
            ++codigo;
        }
    }
    // The stock row waits until the loop has ended, because `codigo` may have moved on from the
    // value first read.
    Estoque::garanteLinha(tx, codigo, empresa, hoje);
    return codigo;
}

void carimbaEstoque(Transaction &tx, int produto, int empresa, const QDate &hoje)
{
    Sql::executa(tx,
                 QStringLiteral("UPDATE ESTOQUE SET EST_DATA_ALTERACAO = ? WHERE EST_CODIGO_PRO = ? AND EST_CODFILIAL = ?"),
                 {hoje, produto, empresa});
}

std::optional<QString> motivoParaNaoExcluir(QSqlDatabase db, int produto)
{
    // A null `sql` marks the use that Venda::emUso answers; the others are queries with one
    // placeholder for the product, where any row found means it is in use.
    struct Uso {
        const char *sql;
        const char *texto;
    };
    // The first use found gives the message, so this order decides which reason the user reads
    // when several apply. The kit test finds the product as a component, through PK_CODPRODUTO.
    static const Uso usos[] = {
        {nullptr, "há vendas ou orçamentos com este produto"}, // the sale's lines
        {"SELECT FIRST 1 1 FROM ITENS_ENTRADA WHERE COD_ITEM = ?", "há entradas de mercadoria com este produto"},
        {"SELECT FIRST 1 1 FROM SERIE WHERE SE_CODPRODUTO = ?", "há números de série deste produto"},
        {"SELECT FIRST 1 1 FROM PRODUTO_KIT WHERE PK_CODPRODUTO = ?", "este produto faz parte de um kit"},
    };
    for (const Uso &u : usos)
        if (u.sql ? Sql::valor(db, QString::fromLatin1(u.sql), {produto}).isValid()
                  : Venda::emUso(db, Venda::Uso::Produto, produto))
            return QStringLiteral("Este produto não pode ser excluído: %1.").arg(QString::fromUtf8(u.texto));
    return std::nullopt;
}

Resultado<> exclui(Transaction &tx, int produto)
{
    // The uses are looked up on the transaction's own connection before anything is deleted, so a
    // refusal leaves both the product and its stock rows untouched.
    if (const auto motivo = motivoParaNaoExcluir(tx.db(), produto))
        return Recusa{*motivo, QString(), Dialogs::Kind::Info};
    Sql::executa(tx, QStringLiteral("DELETE FROM PRODUTOS WHERE CODPRODUTO = ?"), {produto});
    Estoque::removeLinhasDoProduto(tx, produto);
    return {};
}

FormacaoPreco::Entrada entradaDe(const QVariantMap &v)
{
    // Keys must be the upper-case column names; one that is absent from the map reads as 0 without
    // an error. Some columns hold something other than their name suggests: VALOR_PARCELA feeds
    // the index and DESCONTO_S_PRECOCOMPRA the ICMS difference, so go by this mapping and not by
    // the names.
    FormacaoPreco::Entrada e;
    e.precoCompra = v.value(QStringLiteral("PRECOCOMPRA")).toDouble();
    e.regime = FormacaoPreco::regimeDe(v.value(QStringLiteral("CLAS_FISCAL")).toString());
    e.creditoIcms = v.value(QStringLiteral("CREDITO_ICMS")).toDouble();
    e.frete = v.value(QStringLiteral("FRETE_EMBALAGENS")).toDouble();
    e.ipi = v.value(QStringLiteral("IPI_S_PRECOCOMPRA")).toDouble();
    e.diferencaIcms = v.value(QStringLiteral("DESCONTO_S_PRECOCOMPRA")).toDouble();
    e.lucro = v.value(QStringLiteral("LUCRO_LIQUIDO")).toDouble();
    e.impostosFederais = v.value(QStringLiteral("PIS_CONF_IR_C_SOCIAL")).toDouble();
    e.despesasFixas = v.value(QStringLiteral("DESPESAS_INDIRETAS")).toDouble();
    e.custoFinanceiro = v.value(QStringLiteral("CUSTO_FINANCEIRO")).toDouble();
    e.indice = v.value(QStringLiteral("VALOR_PARCELA")).toDouble();
    return e;
}

FormacaoPreco::Precos precosDe(const QVariantMap &v)
{
    FormacaoPreco::Precos p;
    p.custo = v.value(QStringLiteral("PRECOCUSTO")).toDouble();
    p.bruto = v.value(QStringLiteral("PRECO_ANTERIOR")).toDouble();
    p.venda = v.value(QStringLiteral("PRECOVENDA")).toDouble();
    p.indexado = v.value(QStringLiteral("PRECOATACADO")).toDouble();
    p.prazo = v.value(QStringLiteral("VALOR_PRAZO")).toDouble();
    p.margem = v.value(QStringLiteral("MARLUCRO")).toDouble();
    // The loss flag has no column and is worked out on each read: a cost of 12 against a sale
    // price of 10 sets it, equal prices do not.
    p.prejuizo = p.custo > p.venda;
    return p;
}

QVariantMap valoresDe(const FormacaoPreco::Entrada &e, const FormacaoPreco::Precos &p, double debitoIcms)
{
    // The column names must match those in entradaDe and precosDe, or a value written would not be
    // read back. The regime and the index are read there but not returned here, so writing this
    // map leaves CLAS_FISCAL and VALOR_PARCELA as stored. The ICMS debit is a separate argument
    // because entradaDe fills no such member.
    return {{"PRECOCOMPRA", e.precoCompra},
            {"DEBITO_ICMS", debitoIcms},
            {"CREDITO_ICMS", e.creditoIcms},
            {"FRETE_EMBALAGENS", e.frete},
            {"IPI_S_PRECOCOMPRA", e.ipi},
            {"DESCONTO_S_PRECOCOMPRA", e.diferencaIcms},
            {"LUCRO_LIQUIDO", e.lucro},
            {"PIS_CONF_IR_C_SOCIAL", e.impostosFederais},
            {"DESPESAS_INDIRETAS", e.despesasFixas},
            {"CUSTO_FINANCEIRO", e.custoFinanceiro},
            {"PRECOCUSTO", p.custo},
            {"PRECO_ANTERIOR", p.bruto},
            {"PRECOVENDA", p.venda},
            {"PRECOATACADO", p.indexado},
            {"VALOR_PRAZO", p.prazo},
            {"MARLUCRO", p.margem}};
}

void gravaFormacaoPreco(Transaction &tx, int produto, const QVariantMap &valores)
{
    QStringList sets;
    QVariantList binds;
    // Names and values are appended in the same pass, so each placeholder meets its own value, and
    // the product's code goes last for the WHERE. For product 5, PRECOCUSTO 8 and PRECOVENDA 10
    // bind as 8, 10, 5. Columns not in the map keep their stored values, which lets MajoraPrecos
    // write just five.
    for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
        sets << Sql::nome(it.key()) + QStringLiteral(" = ?");
        binds << it.value();
    }
    // An empty map would leave SET with nothing after it, which is not a valid statement.
    if (sets.isEmpty())
        return;
    binds << produto;
    Sql::executa(tx, QStringLiteral("UPDATE PRODUTOS SET %1 WHERE CODPRODUTO = ?").arg(sets.join(QStringLiteral(", "))),
                 binds);
}

namespace {
// Both searches below select these four columns; a member added to Linha needs its column here and
// in both SELECTs.
const Mapeamento::Coluna<Linha> ColunasLinha[] = {
    {"CODPRODUTO", &Linha::codigo},
    {"CODBARRAS", &Linha::codigoBarras},
    {"DESCRICAO", &Linha::descricao},
    {"PRECOVENDA", &Linha::precoVenda},
};

QList<Linha> linhas(QSqlQuery &q)
{
    return Mapeamento::linhas<Linha>(ColunasLinha, q);
}
} // namespace

QList<Linha> porNome(QSqlDatabase db, const QString &inicio, int limite)
{
    // The limit is written into the text as a number, and a zero or negative one becomes 1. The
    // typed start is upper-cased because STARTING WITH compares case, so it finds descriptions
    // stored in upper case.
    QSqlQuery q = Sql::consulta(db,
                                QStringLiteral("SELECT FIRST %1 CODPRODUTO, CODBARRAS, DESCRICAO, PRECOVENDA FROM PRODUTOS "
                                               "WHERE DESCRICAO STARTING WITH ? ORDER BY DESCRICAO")
                                    .arg(std::max(1, limite)),
                                {inicio.toUpper()});
    return linhas(q);
}

QList<Linha> porCodigoBarras(QSqlDatabase db, const QString &codigo)
{
    // More than one product can come back, since novoProduto gives each new product the bar code
    // "0" until it is changed.
    QSqlQuery q = Sql::consulta(
        db, QStringLiteral("SELECT CODPRODUTO, CODBARRAS, DESCRICAO, PRECOVENDA FROM PRODUTOS WHERE CODBARRAS = ?"),
        {codigo});
    return linhas(q);
}

} // namespace Produtos
