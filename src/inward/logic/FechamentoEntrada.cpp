/*
 * Closes a goods inward note: sums its items into products total, IPI, ICMS and status, spreads
 * the discount over the items and, for some transactions, reprices the products bought. Grava
 * drives this: it reads the note, then its items, lets Reprecificador work out each product's new
 * cost and prices, and writes items, products and note in turn. The panel functions work on the
 * note's totals afterwards: LePainel reads them, AplicaDesconto changes them in memory only,
 * GravaPainel stores them, and PreparaImpressao refreshes the freight percentage. Database work
 * runs in the caller's transaction, which is not committed here. Column lists are read by
 * position, so a SELECT and its reads must keep the same order.
 */
#include "inward/logic/FechamentoEntrada.h"

#include "core/ColunasTotaisEntrada.h"
#include "core/Dinheiro.h"
#include "core/Mapeamento.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "inward/logic/EntradaMercadoria.h"
#include "registers/products/logic/FormacaoPreco.h"

#include <QHash>
#include <QSqlQuery>
#include <optional>
#include <vector>

namespace FechamentoEntrada {

namespace {

// Tax substitution takes the destination's internal ICMS rate as fixed.
constexpr double AliquotaInternaDestino = 17;

// A percentage with the two decimals of the "0.00" format it is written
// with: half away from zero, on the value the shop means (1,005 % is 1,01,
// although 1.005 is 1.00499… in a double). The money type rounds it as it
// rounds reais to cents; a value it cannot round (not finite, too large)
// stays as it is, for the checks before any write to refuse.
double duasCasas(double v)
{
    const std::optional<Dinheiro> d = Dinheiro::deReais(v, Dinheiro::Arredonda::MeioParaLonge);
    return d ? d->reais() : v;
}

// The first refusal of a list of checks (nothing: all stand).
::Resultado<> confere(std::initializer_list<std::pair<double, const char *>> valores)
{
    // The checks run in list order and stop at the first refusal, so the order decides which field
    // the user is told about.
    for (const auto &[v, rotulo] : valores)
        if (auto r = EntradaMercadoria::ConfereValor(v, QString::fromUtf8(rotulo)); !r)
            return r;
    return {};
}

// The field of item n, as the messages name it: "Item 2, Preço Compra".
QString doItem(int item, const char *campo)
{
    return QStringLiteral("Item %1, %2").arg(item).arg(QString::fromUtf8(campo));
}

// An item's tax rate as typed ("12,00"); empty is 0.
::Resultado<double> taxa(const QString &texto, int item, const char *nome)
{
    const ::Resultado<std::optional<double>> t = EntradaMercadoria::LeTaxa(texto, doItem(item, nome));
    if (!t)
        return t.recusa();
    // LeTaxa tells an empty text (no rate) from a typed zero; here both count as 0 %.
    return t.valor().value_or(0.0);
}

using Mapeamento::preenche;

// The note's totals, its freight as stored (NULL: none typed), transaction
// and supplier.
struct Nota : Calculos::TotaisEntrada {
    // Only its presence is tested; the arithmetic uses valorFrete of the totals. A stored freight
    // of 0 makes repricing write 0 % into the product, while NULL keeps the product's own
    // percentage.
    std::optional<double> frete;
    int documento = 0, fornecedor = 0;
};

const Mapeamento::Coluna<Nota> ColunasNota[] = {
    {"VALORFRETE", &Nota::frete},
    {"CODDOCUMENTO", &Nota::documento},
    {"CODFORNCEC", &Nota::fornecedor},
};

// The note the screen has open was deleted by another workstation.
const QString NaoEncontrada = QStringLiteral("Entrada de mercadoria %1 não encontrada.");

// The note's totals and the columns `proprias` of its row, or why not.
template <class T>
::Resultado<T> leNota(Transaction &tx, int codEntrada, Mapeamento::Tabela<T> proprias)
{
    // Totals first, then the type's own columns. A column may stand in both lists, because values
    // are taken by position and not by name.
    const QStringList colunas = Mapeamento::nomes(Calculos::ColunasTotaisEntrada()) + Mapeamento::nomes(proprias);
    QSqlQuery q = Sql::executa(
        tx, QStringLiteral("SELECT %1 FROM ENTRADAMERCADORIA WHERE CODENTRADA = ?").arg(colunas.join(QStringLiteral(", "))),
        {codEntrada});
    if (!q.next())
        return Recusa{NaoEncontrada.arg(codEntrada)};
    // T has to derive from Calculos::TotaisEntrada, since the same row fills the inherited totals
    // and the type's own members.
    T linha;
    // The inner call fills the totals from column 0 and returns the index after them, where the
    // own columns begin. Swapping the two lists in the SELECT without swapping them here would put
    // values in the wrong members.
    preenche(linha, proprias, q, preenche<Calculos::TotaisEntrada>(linha, Calculos::ColunasTotaisEntrada(), q, 0));
    return linha;
}

::Resultado<Nota> leNotaFechamento(Transaction &tx, int codEntrada)
{
    const ::Resultado<Nota> lida = leNota<Nota>(tx, codEntrada, ColunasNota);
    if (!lida)
        return lida;
    const Nota &n = *lida;
    // These amounts are checked before any figure is derived from them. The stored VALORINICIAL is
    // left out because Grava replaces it with the sum of the items.
    if (auto r = confere({{n.desconto, "Desconto"}, {n.despesas, "Despesas Acessórios"}, {n.seguro, "Seguro"},
                          {n.valorFrete, "Valor Frete"}});
        !r)
        return r.recusa();
    return lida;
}

// An item of the note as the closing needs it. The rates are kept twice: as the stored text, and
// as the number leItens reads from it; the two amounts are derived there and are not columns of
// the query.
struct ItemNota {
    int produto = 0, id = 0;
    double quantidade = 0, preco = 0;
    QString ipiDigitado, icmsDigitado; // the rates as stored, texts
    double ipi = 0, icms = 0;         // rates
    double valorIpi = 0, valorIcms = 0; // quantity x price x rate
};

const Mapeamento::Coluna<ItemNota> ColunasItem[] = {
    {"COD_ITEM", &ItemNota::produto},     {"COD_ID", &ItemNota::id},   {"QUANTIDADE", &ItemNota::quantidade},
    {"PRECO_UNI", &ItemNota::preco},      {"IPI", &ItemNota::ipiDigitado}, {"ICMS", &ItemNota::icmsDigitado},
};

::Resultado<std::vector<ItemNota>> leItens(Transaction &tx, int codEntrada)
{
    // The order by COD_ID fixes the item numbers quoted in the messages.
    QSqlQuery q = Sql::executa(tx,
                               QStringLiteral("SELECT %1 FROM ITENS_ENTRADA WHERE COD_ITE_EN = ? ORDER BY COD_ID")
                                   .arg(Mapeamento::nomes<ItemNota>(ColunasItem).join(QStringLiteral(", "))),
                               {codEntrada});
    std::vector<ItemNota> itens;
    while (q.next()) {
        ItemNota i;
        preenche<ItemNota>(i, ColunasItem, q, 0);
        // Position in the note counted from 1, not COD_ID. Grava numbers the same vector the same
        // way for the repricing messages, so both name the same item.
        const int n = int(itens.size()) + 1;
        // The product of the two is checked as well, because factors that each pass can exceed the
        // limit together: 10.000.000 x 10.000.000 is 100.000.000.000.000, above the
        // 90.000.000.000.000 a column keeps.
        for (const auto &[v, rotulo] : {std::pair{i.quantidade, "Quant."}, std::pair{i.preco, "Preço Compra"},
                                        std::pair{i.quantidade * i.preco, "Valor Total"}})
            if (auto r = EntradaMercadoria::ConfereValor(v, doItem(n, rotulo)); !r)
                return r.recusa();
        const ::Resultado<double> ipi = taxa(i.ipiDigitado, n, "I.P.I.");
        if (!ipi)
            return ipi.recusa();
        const ::Resultado<double> icms = taxa(i.icmsDigitado, n, "ICMS");
        if (!icms)
            return icms.recusa();
        i.ipi = *ipi;
        i.icms = *icms;
        // Left unrounded, so the note's sums do not gather rounding differences: 10 pieces at 5,00
        // with 12 % give 6,00.
        i.valorIpi = i.quantidade * i.preco * i.ipi / 100;
        i.valorIcms = i.quantidade * i.preco * i.icms / 100;
        itens.push_back(i);
    }
    return itens;
}

// What repricing writes into one product.
struct Reprecificacao {
    int produto = 0;
    double precoCompra = 0, creditoIcms = 0, ipi = 0, frete = 0, diferencaIcms = 0;
    FormacaoPreco::Precos precos;
    bool calculaVenda = false; // profit not 0: sale, index, term prices and margin
};

// A tax kind as repricing uses it: the code compared with "FF", which selects the tax substitution
// rules, and the percentage added to the substitution base.
struct Tributo {
    QString codigo;
    double agregado = 0;
};

const Mapeamento::Coluna<Tributo> ColunasTributo[] = {
    {"TT_CODIGO", &Tributo::codigo},
    {"TT_PERC_AGREGAD", &Tributo::agregado},
};

// What repricing reads of the product: its own columns, the percentages
// of its price formation and its prices now.
struct ProdutoNota {
    QString classificacao, tributo; // CLAS_FISCAL: the regime; CODBARRA: the tax kind
    double frete = 0, debitoIcms = 0;
};

const Mapeamento::Coluna<ProdutoNota> ColunasProduto[] = {
    {"CLAS_FISCAL", &ProdutoNota::classificacao},
    {"CODBARRA", &ProdutoNota::tributo},
    {"FRETE_EMBALAGENS", &ProdutoNota::frete},
    {"DEBITO_ICMS", &ProdutoNota::debitoIcms},
};

using EntradaPreco = FormacaoPreco::Entrada;
// Only what the product itself supplies. Purchase price, regime, ICMS credit, freight, IPI and
// ICMS difference are set by calcula from the item, the note and the product's classification.
const Mapeamento::Coluna<EntradaPreco> ColunasFormacao[] = {
    {"LUCRO_LIQUIDO", &EntradaPreco::lucro},
    {"PIS_CONF_IR_C_SOCIAL", &EntradaPreco::impostosFederais},
    {"DESPESAS_INDIRETAS", &EntradaPreco::despesasFixas},
    {"CUSTO_FINANCEIRO", &EntradaPreco::custoFinanceiro},
    {"VALOR_PARCELA", &EntradaPreco::indice},
};

using Precos = FormacaoPreco::Precos;
// PRECO_ANTERIOR carries the gross price and PRECOATACADO the indexed one, whatever their names
// suggest; gravaProduto writes them back under the same pairing.
const Mapeamento::Coluna<Precos> ColunasPrecos[] = {
    {"PRECOCUSTO", &Precos::custo},   {"PRECO_ANTERIOR", &Precos::bruto}, {"PRECOVENDA", &Precos::venda},
    {"PRECOATACADO", &Precos::indexado}, {"VALOR_PRAZO", &Precos::prazo}, {"MARLUCRO", &Precos::margem},
};

// Works out the new cost and prices of one product per call and writes nothing. It keeps
// references to the transaction and the note, so both must outlive it, and the note's valorInicial
// must already be the recomputed, non-zero sum, because calcula divides by it.
class Reprecificador {
public:
    Reprecificador(Transaction &tx, const Nota &nota, bool mesmoEstado)
        : m_tx(tx), m_nota(nota), m_mesmoEstado(mesmoEstado) {}

    ::Resultado<Reprecificacao> calcula(const ItemNota &item, int numeroItem)
    {
        static const QString sql =
            QStringLiteral("SELECT %1 FROM PRODUTOS WHERE CODPRODUTO = ?")
                .arg((Mapeamento::nomes<ProdutoNota>(ColunasProduto) + Mapeamento::nomes<EntradaPreco>(ColunasFormacao) +
                      Mapeamento::nomes<Precos>(ColunasPrecos))
                         .join(QStringLiteral(", ")));
        QSqlQuery q = Sql::executa(m_tx, sql, {item.produto});
        // Without the product's row there are no percentages to form a price from, so the whole
        // save is refused instead of skipping the item.
        if (!q.next())
            return Recusa{QStringLiteral("O produto %1 do item %2 não existe mais.").arg(item.produto).arg(numeroItem)};
        ProdutoNota produto;
        FormacaoPreco::Entrada e;
        Reprecificacao r;
        FormacaoPreco::Precos &pr = r.precos;
        // Each call returns the index of the next unread column, so these three reads must follow
        // the order in which the lists are joined in the SELECT.
        int coluna = preenche<ProdutoNota>(produto, ColunasProduto, q, 0);
        coluna = preenche<EntradaPreco>(e, ColunasFormacao, q, coluna);
        preenche<Precos>(pr, ColunasPrecos, q, coluna);

        const double p = item.preco;
        const double v = m_nota.valorInicial;
        r.produto = item.produto;
        r.precoCompra = p;
        r.creditoIcms = item.icms;
        r.ipi = item.ipi;
        // The note's freight as a percentage of its products, the same for every item: 50,00 of
        // freight on 1.000,00 gives 5,00 %. With no freight typed, the product keeps the
        // percentage it has.
        r.frete = m_nota.frete ? duasCasas(m_nota.valorFrete / v * 100) : produto.frete;
        if (m_nota.frete)
            if (auto c = EntradaMercadoria::ConfereValor(r.frete, QStringLiteral("Indice Frete Compra %")); !c)
                return c.recusa();

        e.precoCompra = p;
        e.regime = FormacaoPreco::regimeDe(produto.classificacao);
        e.creditoIcms = r.creditoIcms;
        e.frete = r.frete;
        e.ipi = r.ipi;

        // The ICMS difference this repricing writes is the one its cost
        // takes, so a second save finds the same value and the same cost.
        const Tributo t = tributo(produto.tributo);
        // Filled only by the branches that fix the cost themselves; while it is empty, the cost
        // comes from the general formula in FormacaoPreco.
        std::optional<double> custoSubstituicao;
        if (t.codigo != QLatin1String("FF")) {
            // The gap between the product's debit rate and the item's credit: 17 against 12 gives
            // 5, and a credit above the debit gives a negative number. Without a credit there is
            // no difference.
            r.diferencaIcms = r.creditoIcms > 0 ? produto.debitoIcms - r.creditoIcms : 0.0;
        } else if (r.creditoIcms <= 0) {
            r.diferencaIcms = 0;
        } else if (m_mesmoEstado) {
            r.diferencaIcms = 0;
            // Substitution within the state takes the purchase price alone as the cost, adding no
            // IPI, freight or expenses.
            custoSubstituicao = p;
        } else {
            // The substitution tax is turned into a percentage of the price below, which a zero
            // price would make a division by zero. The note's total being above zero does not rule
            // out a single item at zero.
            if (p == 0)
                return Recusa{QStringLiteral("O item %1 está com preço zero e o produto tem substituição tributária: "
                                             "informe o preço antes de gravar.")
                                  .arg(numeroItem)};
            // Worked example: price 100, IPI 10 %, ICMS 12 %, 40 % added, freight 5 % and expenses
            // 2 % of the products. With IPI the price is 110, freight 5,50, expenses 2,20. The
            // substitution base is 154, its 17 % is 26,18, less the item's own 12,00 leaves 14,18.
            // The cost is 100 + 10 + 5,50 + 2,20 + 14,18 = 131,88.
            const double ipi = p * item.ipi / 100;
            const double b = p + ipi;
            const double frete = (m_nota.valorFrete / v * 100) * b / 100;
            const double desp = (m_nota.despesas / v * 100) * b / 100;
            const double baseSt = b + b * t.agregado / 100;
            // The item's own ICMS is taken on the price without IPI, unlike the substitution base,
            // which includes it.
            const double proprio = p * item.icms / 100;
            const double st = baseSt * AliquotaInternaDestino / 100 - proprio;
            const double pct = st / p * 100;
            // Kept as a percentage of the price, like the difference in the other branches,
            // because all of them go into the same product column.
            r.diferencaIcms = pct;
            custoSubstituicao = p + ipi + frete + desp + p * pct / 100;
        }
        // This completes the input of the price formation; it must be set before the cost is
        // worked out, since the branches above decide it.
        e.diferencaIcms = r.diferencaIcms;
        pr.custo = custoSubstituicao ? *custoSubstituicao : FormacaoPreco::custo(e, pr.custo);

        // The gross price follows the cost even without profit; the sale
        // prices and the margin only with it.
        pr.bruto = FormacaoPreco::bruto(e, pr.custo, pr.custo);
        r.calculaVenda = e.lucro != 0;
        if (r.calculaVenda) {
            // The margin is worked out from pr alone, so it has to come after the new cost and
            // sale prices are in place.
            FormacaoPreco::venda(e, pr.bruto, pr);
            FormacaoPreco::margem(pr);
        }
        return r;
    }

private:
    Tributo tributo(const QString &codigo)
    {
        // Each code is queried once per save, and a code with no row is remembered too.
        const auto it = m_tributos.constFind(codigo);
        if (it != m_tributos.constEnd())
            return *it;
        static const QString sql = QStringLiteral("SELECT %1 FROM TIPO_TRIBUTO WHERE TT_CODIGO_AUTO = ?")
                                       .arg(Mapeamento::nomes<Tributo>(ColunasTributo).join(QStringLiteral(", ")));
        // When no row is found, this stays with no code and 0 %, so the product is priced by the
        // ordinary rules and nothing is refused.
        Tributo t;
        QSqlQuery q = Sql::executa(m_tx, sql, {codigo});
        if (q.next()) {
            preenche<Tributo>(t, ColunasTributo, q, 0);
            // Padding blanks would make the comparison with "FF" in calcula fail.
            t.codigo = t.codigo.trimmed();
        }
        m_tributos.insert(codigo, t);
        return t;
    }

    Transaction &m_tx;
    const Nota &m_nota;
    bool m_mesmoEstado;
    QHash<QString, Tributo> m_tributos;
};

// Stores one repriced product and makes the note's supplier the product's supplier. Sale price,
// indexed price, term price and margin are touched only when there is a profit to form them from;
// otherwise the stored ones stay.
void gravaProduto(Transaction &tx, int fornecedor, const Reprecificacao &r)
{
    const FormacaoPreco::Precos &p = r.precos;
    QString sql = QStringLiteral("UPDATE PRODUTOS SET CODFORNECEDOR = ?, PRECOCOMPRA = ?, CREDITO_ICMS = ?, "
                                 "IPI_S_PRECOCOMPRA = ?, FRETE_EMBALAGENS = ?, DESCONTO_S_PRECOCOMPRA = ?, "
                                 "PRECOCUSTO = ?, PRECO_ANTERIOR = ?");
    QVariantList v{fornecedor, r.precoCompra, r.creditoIcms, r.ipi, r.frete, r.diferencaIcms, p.custo, p.bruto};
    // Columns and values grow in step: the bound values are matched by position, and the product's
    // key must be the last one.
    if (r.calculaVenda) {
        sql += QStringLiteral(", PRECOVENDA = ?, PRECOATACADO = ?, VALOR_PRAZO = ?, MARLUCRO = ?");
        v << p.venda << p.indexado << p.prazo << p.margem;
    }
    sql += QStringLiteral(" WHERE CODPRODUTO = ?");
    v << r.produto;
    Sql::executa(tx, sql, v);
}

QString texto(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString().trimmed();
}

// The note's transaction: its stock effect, kind and issuer (trimmed;
// empty when there is none).
struct TransacaoNota {
    QString estoque, tipoNota, emitente;
};

const Mapeamento::Coluna<TransacaoNota> ColunasTransacao[] = {
    {"ESTOQUE", &TransacaoNota::estoque},
    {"TIPO_NOTA", &TransacaoNota::tipoNota},
    {"EMITENTE", &TransacaoNota::emitente},
};

TransacaoNota leTransacao(Transaction &tx, int documento)
{
    QSqlQuery q = Sql::executa(tx,
                               QStringLiteral("SELECT %1 FROM TIPODOCUMENTO WHERE CODIGO = ?")
                                   .arg(Mapeamento::nomes<TransacaoNota>(ColunasTransacao).join(QStringLiteral(", "))),
                               {documento});
    TransacaoNota t;
    if (q.next())
        preenche<TransacaoNota>(t, ColunasTransacao, q, 0);
    // Grava compares these texts whole with "ENTRADA", "SAIDA", "EF" and "FORNECEDOR", so padding
    // blanks must go first.
    for (QString *c : {&t.estoque, &t.tipoNota, &t.emitente})
        *c = c->trimmed();
    return t;
}

// The closing panel's own columns (its totals are the note's).
const Mapeamento::Coluna<Painel> ColunasPainel[] = {
    {"VALORENTRADA", &Painel::valorEntrada}, {"VAL_PAGO", &Painel::baseIcms},
    {"TOTAL_ICMS", &Painel::totalIcms},      {"PORCEN_FRETE", &Painel::porcenFrete},
    {"VALORPARCELAS", &Painel::baseSubstituicao}, {"STATUS", &Painel::status},
};

} // namespace

QString mensagemSemItens()
{
    return QStringLiteral("Movimento sem lançamento, Impossível Gravar, \n"
                          "utilize a Opçâo(botão) <Fechar F9>, para  \n"
                          "abandonar este Lançamento de Entrada !!!");
}

QString mensagemTotalZero()
{
    return QStringLiteral("O total dos produtos da nota é zero: informe o preço dos itens antes de gravar.");
}

// Freight as a percentage of the products, to two decimals: 100 on 300 gives 33,33. A note without
// product value gives 0 instead of a division by zero.
double PorcentagemFrete(double valorFrete, double valorInicial)
{
    return valorInicial == 0 ? 0.0 : duasCasas(valorFrete / valorInicial * 100);
}

// Carrier 1 is the supplier's own, so freight and expenses join the products in the base: 1.000 +
// 50 + 20 = 1.070. With any other carrier the base is 1.000.
double BaseIcms(double valorInicial, double valorFrete, double despesas, int transportadora)
{
    return transportadora == 1 ? valorInicial + valorFrete + despesas : valorInicial;
}

::Resultado<Resultado> Grava(Transaction &tx, int codEntrada, int empresa)
{
    const ::Resultado<Nota> lida = leNotaFechamento(tx, codEntrada);
    if (!lida)
        return lida.recusa();
    // A copy, because the stored products' total is replaced below before the repricing reads it.
    Nota nota = *lida;
    const ::Resultado<std::vector<ItemNota>> lidos = leItens(tx, codEntrada);
    if (!lidos)
        return lidos.recusa();
    const std::vector<ItemNota> &itens = *lidos;
    if (itens.empty())
        return Recusa{mensagemSemItens()};
    // The products' total from the items as they are now.
    double valorInicial = 0;
    for (const ItemNota &i : itens)
        valorInicial += i.quantidade * i.preco;
    if (auto r = EntradaMercadoria::ConfereValor(valorInicial, QStringLiteral("Total dos Produtos")); !r)
        return r.recusa();
    // This sum divides the freight, the expenses and the discount further down, so zero has to
    // stop here.
    if (valorInicial == 0)
        return Recusa{mensagemTotalZero()};
    nota.valorInicial = valorInicial;

    const TransacaoNota transacao = leTransacao(tx, nota.documento);
    const QString &estoque = transacao.estoque, &tipoNota = transacao.tipoNota, &emitente = transacao.emitente;
    // Both conditions are needed: a transaction that adds stock but is of another kind closes the
    // note without touching any product's price.
    const bool reprecifica = estoque == QLatin1String("ENTRADA") && tipoNota == QLatin1String("EF");

    // Every computation (and so every refusal) before the first write.
    std::vector<Reprecificacao> produtos;
    if (reprecifica) {
        const QString ufEmpresa =
            texto(Sql::valor(tx, QStringLiteral("SELECT SIGLA_UF FROM EMPRESA WHERE CODEMPRESA = ?"), {empresa}));
        const QString ufFornecedor =
            texto(Sql::valor(tx, QStringLiteral("SELECT ESTADO FROM TBFORNECEDOR WHERE CONTROLE = ?"), {nota.fornecedor}));
        // The comparison of the two states matters only for products under tax substitution, where
        // it selects between the two ways to the cost.
        Reprecificador r(tx, nota, ufEmpresa == ufFornecedor);
        for (size_t i = 0; i < itens.size(); ++i) {
            const ::Resultado<Reprecificacao> c = r.calcula(itens[i], int(i) + 1);
            if (!c)
                return c.recusa();
            produtos.push_back(*c);
        }
    }

    double somaIpi = 0, somaIcms = 0;
    for (const ItemNota &i : itens) {
        somaIpi += i.valorIpi;
        somaIcms += i.valorIcms;
    }
    // The note takes the stock effect as its status only when the supplier is the issuer and the
    // effect moves stock. Every other case, including a transaction that does not exist, closes as
    // "ORCAMEN".
    QString status = QStringLiteral("ORCAMEN");
    if (emitente == QLatin1String("FORNECEDOR") && (estoque == QLatin1String("ENTRADA") || estoque == QLatin1String("SAIDA")))
        status = estoque;

    Resultado res;
    Painel &p = res.painel;
    p.valorInicial = valorInicial;
    p.totalIcms = somaIcms;
    // A note whose items carry no ICMS shows no base either, even though it has product value.
    p.baseIcms = somaIcms > 0 ? BaseIcms(valorInicial, nota.valorFrete, nota.despesas, nota.transportadora) : 0.0;
    p.totalIpi = somaIpi;
    p.valorEntrada = valorInicial + somaIpi;
    p.porcenFrete = PorcentagemFrete(nota.valorFrete, valorInicial);
    p.status = status;
    // Sums can pass the limit although each item passed it, so the derived totals are checked
    // again before they are stored.
    if (auto r = confere({{p.totalIcms, "Valor do ICMS"}, {p.baseIcms, "Base de Cálculo ICMS"},
                          {p.totalIpi, "Total do IPI"}, {p.valorEntrada, "Produtos + IPI"},
                          {p.porcenFrete, "Indice Frete Compra %"}});
        !r)
        return r.recusa();

    for (const ItemNota &i : itens) {
        const double g = i.quantidade * i.preco;
        // The item's share of the discount by its value: 50,00 off a note of 1.000,00 gives an
        // item of 200,00 a share of 10,00. Shares are not rounded, so together they still make up
        // the discount.
        const double comissao = nota.desconto > 0 ? g * nota.desconto / valorInicial : 0.0;
        Sql::executa(tx,
                     QStringLiteral("UPDATE ITENS_ENTRADA SET COMISSAO = ?, VALOR_TOTAL = ? "
                                    "WHERE COD_ITE_EN = ? AND COD_ITEM = ? AND COD_ID = ?"),
                     {comissao, g, codEntrada, i.produto, i.id});
    }
    // The figures were all computed from the products as they stood before the save. When a
    // product is on two items, the later item's values are the ones that remain.
    for (const Reprecificacao &r : produtos)
        gravaProduto(tx, nota.fornecedor, r);

    // VAL_PAGO holds the ICMS base. Discount, freight, expenses and insurance are not written
    // here: they are input to the closing.
    Sql::executa(tx,
                 QStringLiteral("UPDATE ENTRADAMERCADORIA SET VALORINICIAL = ?, TOTAL_ICMS = ?, VAL_PAGO = ?, "
                                "STATUS = ?, TOTAL_IPI = ?, VALORENTRADA = ?, PORCEN_FRETE = ? WHERE CODENTRADA = ?"),
                 {p.valorInicial, p.totalIcms, p.baseIcms, status, p.totalIpi, p.valorEntrada, p.porcenFrete, codEntrada});
    res.produtosReprecificados = int(produtos.size());
    // Read back from the row because the panel built above has only the recomputed figures; this
    // one also brings the discount, freight and other totals of the note.
    const ::Resultado<Painel> painel = LePainel(tx, codEntrada);
    if (!painel)
        return painel.recusa();
    res.painel = *painel;
    return res;
}

::Resultado<Painel> LePainel(Transaction &tx, int codEntrada)
{
    ::Resultado<Painel> p = leNota<Painel>(tx, codEntrada, ColunasPainel);
    if (!p)
        return p;
    Painel painel = *p;
    // Trimmed so that callers can compare the status whole.
    painel.status = painel.status.trimmed();
    return painel;
}

::Resultado<> ConferePainel(const Painel &p)
{
    // The list covers the amounts GravaPainel writes; a column added to that UPDATE needs its
    // check here too.
    return confere({{p.valorInicial, "Total dos Produtos"}, {p.totalIpi, "Total do IPI"},
                    {p.valorEntrada, "Produtos + IPI"}, {p.baseIcms, "Base de Cálculo ICMS"},
                    {p.totalIcms, "Valor do ICMS"}, {p.valorFrete, "Valor do Frete"}, {p.porcenFrete, "% Frete"},
                    {p.desconto, "Desconto"}, {p.baseSubstituicao, "Base ICMS Subst."},
                    {p.valTroco, "Valor ICMS Subst."}});
}

::Resultado<> GravaPainel(Transaction &tx, int codEntrada, const Painel &p)
{
    if (auto r = ConferePainel(p); !r)
        return r;
    QSqlQuery q = Sql::executa(tx,
                               QStringLiteral("UPDATE ENTRADAMERCADORIA SET VALORINICIAL = ?, TOTAL_IPI = ?, "
                                              "VALORENTRADA = ?, VAL_PAGO = ?, TOTAL_ICMS = ?, VALORFRETE = ?, "
                                              "PORCEN_FRETE = ?, DESCONTO = ?, VALORPARCELAS = ?, VAL_TROCO = ? "
                                              "WHERE CODENTRADA = ?"),
                               {p.valorInicial, p.totalIpi, p.valorEntrada, p.baseIcms, p.totalIcms, p.valorFrete,
                                p.porcenFrete, p.desconto, p.baseSubstituicao, p.valTroco, codEntrada});
    // The note is not read beforehand, so the count of changed rows is what shows that it no
    // longer exists.
    if (q.numRowsAffected() == 0)
        return Recusa{NaoEncontrada.arg(codEntrada)};
    return {};
}

::Resultado<Painel> PreparaImpressao(Transaction &tx, int codEntrada)
{
    const ::Resultado<Painel> lido = LePainel(tx, codEntrada);
    if (!lido)
        return lido;
    Painel p = *lido;
    // Recomputed from the stored freight and products' total, which may have changed since the
    // percentage was last saved. It is the one column this function writes.
    p.porcenFrete = PorcentagemFrete(p.valorFrete, p.valorInicial);
    if (auto r = EntradaMercadoria::ConfereValor(p.porcenFrete, QStringLiteral("% Frete")); !r)
        return r.recusa();
    Sql::executa(tx, QStringLiteral("UPDATE ENTRADAMERCADORIA SET PORCEN_FRETE = ? WHERE CODENTRADA = ?"),
                 {p.porcenFrete, codEntrada});
    return p;
}

// Takes the discount off the ICMS base and scales the ICMS to match, on the panel in memory;
// GravaPainel has to be called to store it. The rate is recovered from the figures shown, not read
// from the items.
void AplicaDesconto(Painel &p)
{
    // Written as negated comparisons so that a value that is not a number also leaves the panel
    // unchanged.
    if (!(p.desconto > 0) || !(p.totalIcms > 0))
        return;
    const double semDesconto = BaseIcms(p.valorInicial, p.valorFrete, p.despesas, p.transportadora);
    const double base = semDesconto - p.desconto;
    // The ICMS of the save is the items' rate on the products: that rate
    // goes onto the new base. Once a discount has moved the base, the ICMS
    // is that rate on the base it shows, so leaving the discount again (or
    // with another discount) keeps the rate instead of applying it twice.
    const double sobre = p.baseIcms == semDesconto ? p.valorInicial : p.baseIcms;
    // With products of 1.000, ICMS of 120 and a discount of 100, the base falls to 900 and the
    // ICMS to 108. A second call finds the base at 900, divides 108 by it and gets 108 again;
    // changing the discount to 200 gives a base of 800 and 96. The test avoids dividing by a zero
    // base.
    if (sobre > 0)
        p.totalIcms = p.totalIcms / sobre * 100 * base / 100;
    p.baseIcms = base;
}

} // namespace FechamentoEntrada
