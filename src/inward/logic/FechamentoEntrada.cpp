#include "inward/logic/FechamentoEntrada.h"

#include "core/Dinheiro.h"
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

double numero(const QVariant &v)
{
    return v.isNull() || !v.isValid() ? 0.0 : v.toDouble();
}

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
    return t.valor().value_or(0.0);
}

struct Nota {
    double valorInicial = 0, desconto = 0, despesas = 0, seguro = 0, valorFrete = 0;
    bool temFrete = false;
    int documento = 0, fornecedor = 0, transportadora = 0;
};

// The note the screen has open was deleted by another workstation.
const QString NaoEncontrada = QStringLiteral("Entrada de mercadoria %1 não encontrada.");

::Resultado<Nota> leNotaFechamento(Transaction &tx, int codEntrada)
{
    QSqlQuery q = Sql::executa(tx,
                               QStringLiteral("SELECT VALORINICIAL, DESCONTO, DESPESAS, SEGURO, VALORFRETE, "
                                              "CODDOCUMENTO, CODFORNCEC, CODTRANSPORT FROM ENTRADAMERCADORIA "
                                              "WHERE CODENTRADA = ?"),
                               {codEntrada});
    if (!q.next())
        return Recusa{NaoEncontrada.arg(codEntrada)};
    Nota n;
    n.valorInicial = numero(q.value(0));
    n.desconto = numero(q.value(1));
    n.despesas = numero(q.value(2));
    n.seguro = numero(q.value(3));
    n.temFrete = !q.value(4).isNull();
    n.valorFrete = numero(q.value(4));
    if (auto r = confere({{n.desconto, "Desconto"}, {n.despesas, "Despesas Acessórios"}, {n.seguro, "Seguro"},
                          {n.valorFrete, "Valor Frete"}});
        !r)
        return r.recusa();
    n.documento = q.value(5).toInt();
    n.fornecedor = q.value(6).toInt();
    n.transportadora = q.value(7).toInt();
    return n;
}

struct ItemNota {
    int produto = 0, id = 0;
    double quantidade = 0, preco = 0;
    double ipi = 0, icms = 0;         // rates
    double valorIpi = 0, valorIcms = 0; // quantity x price x rate
};

::Resultado<std::vector<ItemNota>> leItens(Transaction &tx, int codEntrada)
{
    QSqlQuery q = Sql::executa(tx,
                               QStringLiteral("SELECT COD_ITEM, COD_ID, QUANTIDADE, PRECO_UNI, IPI, ICMS "
                                              "FROM ITENS_ENTRADA WHERE COD_ITE_EN = ? ORDER BY COD_ID"),
                               {codEntrada});
    std::vector<ItemNota> itens;
    while (q.next()) {
        ItemNota i;
        i.produto = q.value(0).toInt();
        i.id = q.value(1).toInt();
        i.quantidade = numero(q.value(2));
        i.preco = numero(q.value(3));
        const int n = int(itens.size()) + 1;
        for (const auto &[v, rotulo] : {std::pair{i.quantidade, "Quant."}, std::pair{i.preco, "Preço Compra"},
                                        std::pair{i.quantidade * i.preco, "Valor Total"}})
            if (auto r = EntradaMercadoria::ConfereValor(v, doItem(n, rotulo)); !r)
                return r.recusa();
        const ::Resultado<double> ipi = taxa(q.value(4).toString(), n, "I.P.I.");
        if (!ipi)
            return ipi.recusa();
        const ::Resultado<double> icms = taxa(q.value(5).toString(), n, "ICMS");
        if (!icms)
            return icms.recusa();
        i.ipi = *ipi;
        i.icms = *icms;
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

struct Tributo {
    QString codigo;
    double agregado = 0;
};

class Reprecificador {
public:
    Reprecificador(Transaction &tx, const Nota &nota, bool mesmoEstado)
        : m_tx(tx), m_nota(nota), m_mesmoEstado(mesmoEstado) {}

    ::Resultado<Reprecificacao> calcula(const ItemNota &item, int numeroItem)
    {
        QSqlQuery q = Sql::executa(m_tx,
                                   QStringLiteral("SELECT CLAS_FISCAL, CODBARRA, FRETE_EMBALAGENS, DEBITO_ICMS, "
                                                  "LUCRO_LIQUIDO, PIS_CONF_IR_C_SOCIAL, DESPESAS_INDIRETAS, "
                                                  "CUSTO_FINANCEIRO, VALOR_PARCELA, PRECOCUSTO, PRECO_ANTERIOR, "
                                                  "PRECOVENDA, PRECOATACADO, VALOR_PRAZO, MARLUCRO "
                                                  "FROM PRODUTOS WHERE CODPRODUTO = ?"),
                                   {item.produto});
        if (!q.next())
            return Recusa{QStringLiteral("O produto %1 do item %2 não existe mais.").arg(item.produto).arg(numeroItem)};
        const double p = item.preco;
        const double v = m_nota.valorInicial;
        Reprecificacao r;
        r.produto = item.produto;
        r.precoCompra = p;
        r.creditoIcms = item.icms;
        r.ipi = item.ipi;
        r.frete = m_nota.temFrete ? duasCasas(m_nota.valorFrete / v * 100) : numero(q.value(2));
        if (m_nota.temFrete)
            if (auto c = EntradaMercadoria::ConfereValor(r.frete, QStringLiteral("Indice Frete Compra %")); !c)
                return c.recusa();

        FormacaoPreco::Entrada e;
        e.precoCompra = p;
        e.regime = FormacaoPreco::regimeDe(q.value(0).toString());
        e.creditoIcms = r.creditoIcms;
        e.frete = r.frete;
        e.ipi = r.ipi;
        e.lucro = numero(q.value(4));
        e.impostosFederais = numero(q.value(5));
        e.despesasFixas = numero(q.value(6));
        e.custoFinanceiro = numero(q.value(7));
        e.indice = numero(q.value(8));
        FormacaoPreco::Precos &pr = r.precos;
        pr.custo = numero(q.value(9));
        pr.bruto = numero(q.value(10));
        pr.venda = numero(q.value(11));
        pr.indexado = numero(q.value(12));
        pr.prazo = numero(q.value(13));
        pr.margem = numero(q.value(14));

        // The ICMS difference this repricing writes is the one its cost
        // takes, so a second save finds the same value and the same cost.
        const Tributo t = tributo(q.value(1).toString());
        std::optional<double> custoSubstituicao;
        if (t.codigo != QLatin1String("FF")) {
            r.diferencaIcms = r.creditoIcms > 0 ? numero(q.value(3)) - r.creditoIcms : 0.0;
        } else if (r.creditoIcms <= 0) {
            r.diferencaIcms = 0;
        } else if (m_mesmoEstado) {
            r.diferencaIcms = 0;
            custoSubstituicao = p;
        } else {
            if (p == 0)
                return Recusa{QStringLiteral("O item %1 está com preço zero e o produto tem substituição tributária: "
                                             "informe o preço antes de gravar.")
                                  .arg(numeroItem)};
            const double ipi = p * item.ipi / 100;
            const double b = p + ipi;
            const double frete = (m_nota.valorFrete / v * 100) * b / 100;
            const double desp = (m_nota.despesas / v * 100) * b / 100;
            const double baseSt = b + b * t.agregado / 100;
            const double proprio = p * item.icms / 100;
            const double st = baseSt * AliquotaInternaDestino / 100 - proprio;
            const double pct = st / p * 100;
            r.diferencaIcms = pct;
            custoSubstituicao = p + ipi + frete + desp + p * pct / 100;
        }
        e.diferencaIcms = r.diferencaIcms;
        pr.custo = custoSubstituicao ? *custoSubstituicao : FormacaoPreco::custo(e, pr.custo);

        // The gross price follows the cost even without profit; the sale
        // prices and the margin only with it.
        pr.bruto = FormacaoPreco::bruto(e, pr.custo, pr.custo);
        r.calculaVenda = e.lucro != 0;
        if (r.calculaVenda) {
            FormacaoPreco::venda(e, pr.bruto, pr);
            FormacaoPreco::margem(pr);
        }
        return r;
    }

private:
    Tributo tributo(const QString &codigo)
    {
        const auto it = m_tributos.constFind(codigo);
        if (it != m_tributos.constEnd())
            return *it;
        Tributo t;
        QSqlQuery q = Sql::executa(m_tx,
                                   QStringLiteral("SELECT TT_CODIGO, TT_PERC_AGREGAD FROM TIPO_TRIBUTO "
                                                  "WHERE TT_CODIGO_AUTO = ?"),
                                   {codigo});
        if (q.next()) {
            t.codigo = q.value(0).toString().trimmed();
            t.agregado = numero(q.value(1));
        }
        m_tributos.insert(codigo, t);
        return t;
    }

    Transaction &m_tx;
    const Nota &m_nota;
    bool m_mesmoEstado;
    QHash<QString, Tributo> m_tributos;
};

void gravaProduto(Transaction &tx, int fornecedor, const Reprecificacao &r)
{
    const FormacaoPreco::Precos &p = r.precos;
    QString sql = QStringLiteral("UPDATE PRODUTOS SET CODFORNECEDOR = ?, PRECOCOMPRA = ?, CREDITO_ICMS = ?, "
                                 "IPI_S_PRECOCOMPRA = ?, FRETE_EMBALAGENS = ?, DESCONTO_S_PRECOCOMPRA = ?, "
                                 "PRECOCUSTO = ?, PRECO_ANTERIOR = ?");
    QVariantList v{fornecedor, r.precoCompra, r.creditoIcms, r.ipi, r.frete, r.diferencaIcms, p.custo, p.bruto};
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

double PorcentagemFrete(double valorFrete, double valorInicial)
{
    return valorInicial == 0 ? 0.0 : duasCasas(valorFrete / valorInicial * 100);
}

double BaseIcms(double valorInicial, double valorFrete, double despesas, int transportadora)
{
    return transportadora == 1 ? valorInicial + valorFrete + despesas : valorInicial;
}

::Resultado<Resultado> Grava(Transaction &tx, int codEntrada, int empresa)
{
    const ::Resultado<Nota> lida = leNotaFechamento(tx, codEntrada);
    if (!lida)
        return lida.recusa();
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
    if (valorInicial == 0)
        return Recusa{mensagemTotalZero()};
    nota.valorInicial = valorInicial;

    QString estoque, tipoNota, emitente;
    {
        QSqlQuery q = Sql::executa(tx, QStringLiteral("SELECT ESTOQUE, TIPO_NOTA, EMITENTE FROM TIPODOCUMENTO WHERE CODIGO = ?"),
                                   {nota.documento});
        if (q.next()) {
            estoque = texto(q.value(0));
            tipoNota = texto(q.value(1));
            emitente = texto(q.value(2));
        }
    }
    const bool reprecifica = estoque == QLatin1String("ENTRADA") && tipoNota == QLatin1String("EF");

    // Every computation (and so every refusal) before the first write.
    std::vector<Reprecificacao> produtos;
    if (reprecifica) {
        const QString ufEmpresa =
            texto(Sql::valor(tx, QStringLiteral("SELECT SIGLA_UF FROM EMPRESA WHERE CODEMPRESA = ?"), {empresa}));
        const QString ufFornecedor =
            texto(Sql::valor(tx, QStringLiteral("SELECT ESTADO FROM TBFORNECEDOR WHERE CONTROLE = ?"), {nota.fornecedor}));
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
    QString status = QStringLiteral("ORCAMEN");
    if (emitente == QLatin1String("FORNECEDOR") && (estoque == QLatin1String("ENTRADA") || estoque == QLatin1String("SAIDA")))
        status = estoque;

    Resultado res;
    Painel &p = res.painel;
    p.valorInicial = valorInicial;
    p.totalIcms = somaIcms;
    p.baseIcms = somaIcms > 0 ? BaseIcms(valorInicial, nota.valorFrete, nota.despesas, nota.transportadora) : 0.0;
    p.totalIpi = somaIpi;
    p.valorEntrada = valorInicial + somaIpi;
    p.porcenFrete = PorcentagemFrete(nota.valorFrete, valorInicial);
    p.status = status;
    if (auto r = confere({{p.totalIcms, "Valor do ICMS"}, {p.baseIcms, "Base de Cálculo ICMS"},
                          {p.totalIpi, "Total do IPI"}, {p.valorEntrada, "Produtos + IPI"},
                          {p.porcenFrete, "Indice Frete Compra %"}});
        !r)
        return r.recusa();

    for (const ItemNota &i : itens) {
        const double g = i.quantidade * i.preco;
        const double comissao = nota.desconto > 0 ? g * nota.desconto / valorInicial : 0.0;
        Sql::executa(tx,
                     QStringLiteral("UPDATE ITENS_ENTRADA SET COMISSAO = ?, VALOR_TOTAL = ? "
                                    "WHERE COD_ITE_EN = ? AND COD_ITEM = ? AND COD_ID = ?"),
                     {comissao, g, codEntrada, i.produto, i.id});
    }
    for (const Reprecificacao &r : produtos)
        gravaProduto(tx, nota.fornecedor, r);

    Sql::executa(tx,
                 QStringLiteral("UPDATE ENTRADAMERCADORIA SET VALORINICIAL = ?, TOTAL_ICMS = ?, VAL_PAGO = ?, "
                                "STATUS = ?, TOTAL_IPI = ?, VALORENTRADA = ?, PORCEN_FRETE = ? WHERE CODENTRADA = ?"),
                 {p.valorInicial, p.totalIcms, p.baseIcms, status, p.totalIpi, p.valorEntrada, p.porcenFrete, codEntrada});
    res.produtosReprecificados = int(produtos.size());
    const ::Resultado<Painel> painel = LePainel(tx, codEntrada);
    if (!painel)
        return painel.recusa();
    res.painel = *painel;
    return res;
}

::Resultado<Painel> LePainel(Transaction &tx, int codEntrada)
{
    QSqlQuery q = Sql::executa(tx,
                               QStringLiteral("SELECT VALORINICIAL, TOTAL_IPI, VALORENTRADA, VAL_PAGO, TOTAL_ICMS, "
                                              "VALORFRETE, PORCEN_FRETE, DESPESAS, SEGURO, DESCONTO, VALORPARCELAS, "
                                              "VAL_TROCO, CODTRANSPORT, STATUS FROM ENTRADAMERCADORIA WHERE CODENTRADA = ?"),
                               {codEntrada});
    if (!q.next())
        return Recusa{NaoEncontrada.arg(codEntrada)};
    Painel p;
    p.valorInicial = numero(q.value(0));
    p.totalIpi = numero(q.value(1));
    p.valorEntrada = numero(q.value(2));
    p.baseIcms = numero(q.value(3));
    p.totalIcms = numero(q.value(4));
    p.valorFrete = numero(q.value(5));
    p.porcenFrete = numero(q.value(6));
    p.despesas = numero(q.value(7));
    p.seguro = numero(q.value(8));
    p.desconto = numero(q.value(9));
    p.baseSubstituicao = numero(q.value(10));
    p.icmsSubstituicao = numero(q.value(11));
    p.transportadora = q.value(12).toInt();
    p.status = texto(q.value(13));
    return p;
}

::Resultado<> ConferePainel(const Painel &p)
{
    return confere({{p.valorInicial, "Total dos Produtos"}, {p.totalIpi, "Total do IPI"},
                    {p.valorEntrada, "Produtos + IPI"}, {p.baseIcms, "Base de Cálculo ICMS"},
                    {p.totalIcms, "Valor do ICMS"}, {p.valorFrete, "Valor do Frete"}, {p.porcenFrete, "% Frete"},
                    {p.desconto, "Desconto"}, {p.baseSubstituicao, "Base ICMS Subst."},
                    {p.icmsSubstituicao, "Valor ICMS Subst."}});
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
                                p.porcenFrete, p.desconto, p.baseSubstituicao, p.icmsSubstituicao, codEntrada});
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
    p.porcenFrete = PorcentagemFrete(p.valorFrete, p.valorInicial);
    if (auto r = EntradaMercadoria::ConfereValor(p.porcenFrete, QStringLiteral("% Frete")); !r)
        return r.recusa();
    Sql::executa(tx, QStringLiteral("UPDATE ENTRADAMERCADORIA SET PORCEN_FRETE = ? WHERE CODENTRADA = ?"),
                 {p.porcenFrete, codEntrada});
    return p;
}

void AplicaDesconto(Painel &p)
{
    if (!(p.desconto > 0) || !(p.totalIcms > 0))
        return;
    const double base = BaseIcms(p.valorInicial, p.valorFrete, p.despesas, p.transportadora) - p.desconto;
    // The same effective rate on the new base: the rate of the base the ICMS
    // was computed on, so leaving the discount again changes nothing.
    if (p.baseIcms > 0)
        p.totalIcms = p.totalIcms / p.baseIcms * base;
    p.baseIcms = base;
}

} // namespace FechamentoEntrada
