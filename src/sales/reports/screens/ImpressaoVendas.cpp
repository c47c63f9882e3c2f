/*
 * Builds the printed layouts of the sales reports: each builder turns the report texts into a
 * Definicao with its titles, columns or bands, groups and sums, and relatorio() picks the builder,
 * then adds the paper and the rows. Most values are functions stored in the definition and called
 * later with the row being laid out, so whatever they need is captured by copy. Money is mostly
 * summed in whole cents and divided by 100 when shown. The totals of the analytic commission are
 * read before its layout is built. Sales with items come from a cursor that reads the sales in
 * order and fetches their lines batch by batch. The deleted orders are built apart, with a page
 * header of their own.
 */
#include "sales/reports/screens/ImpressaoVendas.h"

#include "core/Clock.h"
#include "core/Sql.h"
#include "core/Transaction.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <deque>
#include <iterator>
#include <memory>

using namespace Relatorio;
using RelatorioVendas::Tipo;

namespace ImpressaoVendas {

namespace {

// MoedaRelatorio is also the default mask of totais(), so a change here reaches the footers of the
// listings and of the synthetic totals at once.
const QString MoedaRelatorio = QStringLiteral("R$ ,###.00");
const QString Valor2 = QStringLiteral("###,##0.00");

// Reads the name as Latin-1, which suits the plain ASCII column names. Accented titles must go
// through QStringLiteral or fromUtf8 instead, or each accented letter would come out as two
// characters.
QString campo(const char *nome) { return QString::fromLatin1(nome); }

// The group of each document (CODORCAMENTO), its header band opened by a
// rule across the page.
Grupo grupoDoDocumento(double largura)
{
    // Only the group field and the rule are set here. The caller adds its own elements after the
    // rule and must set the height of the band itself.
    Grupo g;
    g.campo = campo("CODORCAMENTO");
    g.cabecalho.elementos.push_back(Elemento::traco(0.3, 0, largura));
    return g;
}

// A stored field printed after its label.
Elemento rotulado(const QRectF &area, const char *coluna, const QString &rotulo, const QString &mascara)
{
    return Elemento::campoLinha(area, campo(coluna), mascara).prefixo(rotulo);
}

// Money columns enter the arithmetic here, so differences such as totalVenda are taken between
// Dinheiro values and not between doubles.
Dinheiro dinheiro(const Contexto &x, const char *c) { return Dinheiro::doBanco(x[campo(c)]); }

// QUANTIDADE x PRECO_UNI of a line, to the cent.
Dinheiro valorDaLinha(const Contexto &x)
{
    // The gross value of the line: the sale's discount is not taken off here, unlike in
    // lucroDaLinha. Half a unit at 0.25 gives 0.125, which rounds away from zero to 0.13.
    const double quantidade = x[campo("QUANTIDADE")].toDouble(), preco = x[campo("PRECO_UNI")].toDouble();
    return Dinheiro::doCalculo(Dinheiro::deReais(quantidade * preco, Dinheiro::Arredonda::MeioParaLonge),
                               QStringLiteral("Quantidade %1 x preço %2").arg(QString::number(quantidade),
                                                                              QString::number(preco)));
}

// VALORINICIAL - DESCONTO of the sale.
Dinheiro totalVenda(const Contexto &x) { return dinheiro(x, "VALORINICIAL") - dinheiro(x, "DESCONTO"); }

// The seller's PERC_VENDEDOR of the sale's total, to the cent.
Dinheiro comissaoVenda(const Contexto &x)
{
    // Serves the column of the single sale only. A sale of 40.00 with 6.50 off at 5 % gives 33.50
    // x 0.05 = 1.675, printed as 1.68.
    const double percentual = x[campo("PERC_VENDEDOR")].toDouble();
    return Dinheiro::doCalculo(totalVenda(x).porcento(percentual, Dinheiro::Arredonda::MeioParaLonge),
                               QStringLiteral("Comissão de %1 % sobre %2").arg(QString::number(percentual),
                                                                               totalVenda(x).texto()));
}

// The analytic commission's totals: per seller (by CODVENDEDOR as text)
// and for the whole report, worked out before the layout from the sales'
// sums per seller (RelatorioVendas::Consulta::totais).
struct ComissoesVendedores {
    // The key is the text of CODVENDEDOR, built the same way when written and when looked up. A
    // null code becomes the empty text on both sides, so sales without a seller would still find
    // their entry.
    QHash<QString, Dinheiro> porVendedor;
    Dinheiro geral;
};

// Runs the totals statement at once, while the definition is being built, with the same bound
// values as the sales so that both cover the same documents. Columns are read by position: 0 the
// seller, 1 the percentage, 2 the net in cents. The result is shared and const because several
// functions of the layout hold on to it.
std::shared_ptr<const ComissoesVendedores> leComissoes(QSqlDatabase db, const RelatorioVendas::Consulta &consulta)
{
    auto c = std::make_shared<ComissoesVendedores>();
    QSqlQuery q = Sql::consulta(db, consulta.totais, consulta.valores);
    while (q.next()) {
        const Dinheiro comissao = RelatorioVendas::comissaoDoVendedor(Dinheiro::deCentavos(q.value(2).toLongLong()),
                                                                      q.value(1).toDouble());
        // insert replaces an entry with the same key while `geral` adds each row, so the sellers
        // and the grand total agree only as long as the statement gives one row per seller.
        c->porVendedor.insert(q.value(0).toString(), comissao);
        c->geral += comissao;
    }
    // next() returns false both at the end and on a failed read. Without this check a broken read
    // would print totals that lack some sellers.
    if (q.lastError().isValid())
        throw DbError(q.lastError().text());
    return c;
}

// A sum kept in cents: declared on the definition, shown in reais.
void somaCentavos(Definicao &d, const QString &nome, std::function<Dinheiro(const Contexto &)> valor)
{
    // Whole numbers add exactly in a double up to 2^53, so ten values of 0.10 sum to exactly 100
    // cents. The same sum kept in reais would gather binary fractions.
    d.somas.emplace_back(nome, [valor](const Contexto &x) { return double(valor(x).centavos()); });
}
Valor reais(const QString &nome, bool geral)
{
    // Fits only sums kept in cents, those of somaCentavos and "C" of the synthetic commission; a
    // sum held in reais would show 100 times too small. `geral` chooses the sum of the whole
    // report instead of the group's.
    return [nome, geral](const Contexto &x) -> QVariant { return (geral ? x.somaGeral(nome) : x.soma(nome)) / 100.0; };
}
Valor dinheiroDe(std::function<Dinheiro(const Contexto &)> f)
{
    // Adapts a Dinheiro function to what columns and elements take. The function is copied into
    // the closure, which is called after the builder has returned.
    return [f](const Contexto &x) -> QVariant { return f(x).reais(); };
}

// "Rotulo: valor" pairs on one line of a band, at the x given.
void totais(Banda &b, double y, double h, const std::vector<std::tuple<double, QString, Valor>> &pares,
            const QString &mascara = MoedaRelatorio)
{
    // Each box is 60 wide whatever the spacing, so the x values given by the caller decide how
    // much room a text has before the next pair begins.
    for (const auto &[x, rotulo, valor] : pares)
        b.elementos.push_back(Elemento::calculado(QRectF(x, y, 60, h), valor, mascara).prefixo(rotulo).negrito());
}

// The listings by plan, card operator, transaction and the analytic
// commission: one line per sale under its group's header.
Definicao listagem(Tipo tipo, const Textos &t, std::shared_ptr<const ComissoesVendedores> comissoes = {})
{
    // The columns common to all four kinds come first. The switch then appends the kind's own and
    // sets its titles, its group field and its group header; the sums and footers below are
    // shared, with a variant for the analytic commission.
    Definicao d;
    // Vertical positions in the bands are multiples of this line height, so the text lines keep
    // their spacing if the font size changes.
    const double h = alturaLinha(fonte(8));
    // These widths add up to 151, and each case below adds 38 or 42, so the widest table, by card
    // operator, takes 193. The client's name comes from APELIDO in the listing by transaction and
    // from NOME_CLI in the others, so each statement has to supply its own.
    std::vector<Coluna> c = {
        Coluna(QStringLiteral("Código"), campo("CODORCAMENTO"), 14, Qt::AlignRight),
        Coluna(QStringLiteral("Cliente"), campo(tipo == Tipo::PorTransacao ? "APELIDO" : "NOME_CLI"), 44),
        Coluna(QStringLiteral("Valor"), campo("VALORINICIAL"), 20, Qt::AlignRight, Valor2),
        Coluna(QStringLiteral("Desconto"), campo("DESCONTO"), 18, Qt::AlignRight, Valor2),
        Coluna(QStringLiteral("Total"), dinheiroDe(totalVenda), 20, Qt::AlignRight, Valor2),
        Coluna(QStringLiteral("Entrada"), campo("ENTRADA"), 18, Qt::AlignRight, Valor2),
        Coluna(QStringLiteral("Data"), campo("DATA"), 17),
    };
    Grupo g;
    QString rotuloGrupo;
    switch (tipo) {
    case Tipo::PorPlano:
        d.titulo = QStringLiteral("Relatório de Resumo de Vendas");
        c.emplace_back(QStringLiteral("Docum."), campo("NUM_DOC"), 18);
        c.emplace_back(QStringLiteral("Usuario"), campo("USUARIO"), 20);
        // Grouping goes by the plan's code while the header prints its description, so two plans
        // described alike stay two groups.
        g.campo = campo("CODVENDA");
        g.cabecalho.elementos.push_back(
            Elemento::campoLinha(QRectF(0, 1, 120, h), campo("TV_DESCRICAO")).prefixo(QStringLiteral("Tipo de Venda : ")).negrito());
        break;
    case Tipo::PorOperadora:
        d.titulo = QStringLiteral("Relatório de Resumo de Vendas [Cartão]");
        c.emplace_back(QStringLiteral("Parc."), campo("QTDPARCELAS"), 8, Qt::AlignRight);
        // Under the same heading as in the listing by plan, this column prints NRCUPOM and not
        // NUM_DOC.
        c.emplace_back(QStringLiteral("Docum."), campo("NRCUPOM"), 16);
        c.emplace_back(QStringLiteral("Usuário"), campo("USUARIO"), 18);
        g.campo = campo("COD_OPERADORA");
        // The picture box runs from y 1 to 9, hence the fixed header height of 10 set after the
        // switch; the name starts at 18 to clear its width of 16.
        g.cabecalho.elementos.push_back(Elemento::figuraCampo(QRectF(0, 1, 16, 8), campo("OC_GRAVURA")));
        g.cabecalho.elementos.push_back(Elemento::campoLinha(QRectF(18, 3, 120, h), campo("OC_DESCRICAO")).negrito());
        break;
    case Tipo::PorTransacao:
        d.titulo = QStringLiteral("Relatório Analítico de Transações - Situação: ") + t.situacao;
        c.emplace_back(QStringLiteral("Documento"), campo("NUM_DOC"), 18);
        c.emplace_back(QStringLiteral("Usuario"), campo("USUARIO"), 20);
        g.campo = campo("CODDOCUMENTO");
        g.cabecalho.elementos.push_back(
            Elemento::campoLinha(QRectF(0, 1, 120, h), campo("TD_DESCRICAO")).prefixo(QStringLiteral("Transação : ")).negrito());
        break;
    // relatorio() sends only ComissaoAnalitica here. Another kind would get these titles and
    // columns, but not the footers and header height below, which test for ComissaoAnalitica by
    // name. A new kind therefore needs its own case.
    default: // the analytic commission
        d.titulo = QStringLiteral("Relatório Analítico de Comissão de Funcionários de: ") + t.periodoDe
            + QStringLiteral(" A ") + t.periodoAte;
        d.subtitulo = QStringLiteral("Vendral - Comissionamento Funciomários");
        // Each seller's percentage is the one of the employee register.
        d.cabecalho.elementos = {Elemento::rotulo(QRectF(0, 0, 80, h), QStringLiteral("Comissão Pelo Cadastro"))};
        d.cabecalho.altura = h + 1;
        c.emplace_back(QStringLiteral("Documento"), campo("NUM_DOC"), 18);
        c.emplace_back(QStringLiteral("Comissão"), dinheiroDe([](const Contexto &x) {
                           return comissaoVenda(x);
                       }), 20, Qt::AlignRight, Valor2);
        // Must stay the column that leComissoes uses as key, since the group footer looks up its
        // commission by it.
        g.campo = campo("CODVENDEDOR");
        // The seller's name (up to 70 characters) has the whole line; the
        // percentage goes under it.
        g.cabecalho.elementos = {
            Elemento::calculado(QRectF(0, 1, d.larguraUtil(), h), [](const Contexto &x) -> QVariant {
                return x[campo("CODVENDEDOR")].toString() + QStringLiteral(" - ") + x[campo("VENDEDOR")].toString();
            }).prefixo(QStringLiteral("Funcionário : ")).negrito(),
            Elemento::campoLinha(QRectF(0, 1 + h, 60, h), campo("PERC_VENDEDOR"), QStringLiteral("0.00"))
                .prefixo(QStringLiteral("Comissão % : ")).negrito(),
        };
        break;
    }
    // Only the analytic commission has set a subtitle by now; the other kinds take the common one.
    if (d.subtitulo.isEmpty())
        d.subtitulo = QStringLiteral("Sistema Vendral");
    // One line of text starting at y 1 fits in h + 2. The two kinds after it override this: one
    // has a picture, the other a second line of text that ends at 1 + 2h.
    g.cabecalho.altura = h + 2;
    if (tipo == Tipo::PorOperadora)
        g.cabecalho.altura = 10;
    else if (tipo == Tipo::ComissaoAnalitica)
        g.cabecalho.altura = 2 * h + 2;
    // `c` is spent from here on, so a column has to be added before this line.
    d.colunas = std::move(c);
    d.ajustaTextos = true;

    // The names are the keys that reais() looks up in the footers. T is the value after the
    // discount and V the value before it, declared just for the analytic commission, whose footer
    // alone shows it. As all are summed in cents, T equals V less D exactly.
    somaCentavos(d, QStringLiteral("T"), totalVenda);
    somaCentavos(d, QStringLiteral("E"), [](const Contexto &x) { return dinheiro(x, "ENTRADA"); });
    somaCentavos(d, QStringLiteral("D"), [](const Contexto &x) { return dinheiro(x, "DESCONTO"); });
    if (tipo == Tipo::ComissaoAnalitica)
        somaCentavos(d, QStringLiteral("V"), [](const Contexto &x) { return dinheiro(x, "VALORINICIAL"); });
    // The commission totals are the sellers' (not the sum of each sale's
    // rounded commission), as the synthetic commission gives them.
    const Valor comissaoTotal = [comissoes](const Contexto &x) -> QVariant {
        // Evaluated in a group footer, so the row at hand must belong to the group being closed.
        // Two sales of 33.50 at 5 % print 1.68 each, but the seller's total is 67.00 x 0.05 = 3.35
        // and not 3.36: the printed lines need not add up to the footer.
        return comissoes ? comissoes->porVendedor.value(x[campo("CODVENDEDOR")].toString()).reais() : 0.0;
    };
    const Valor comissaoGeral = [comissoes](const Contexto &) -> QVariant {
        return comissoes ? comissoes->geral.reais() : 0.0;
    };
    // Fills the group's footer and the report's summary alike, with `geral` choosing the sums. It
    // captures by reference because it is called only inside this function; the Valor functions it
    // stores carry their own copies.
    auto rodape = [&](Banda &b, const QString &titulo, bool geral) {
        b.elementos.push_back(Elemento::traco(0.3, 0, d.larguraUtil()));
        b.elementos.push_back(Elemento::rotulo(QRectF(0, 1, 40, h), titulo).negrito());
        if (tipo == Tipo::ComissaoAnalitica) {
            totais(b, 1 + h, h, {{0, QStringLiteral("Valor: "), reais(QStringLiteral("V"), geral)},
                                 {50, QStringLiteral("Total: "), reais(QStringLiteral("T"), geral)},
                                 {100, QStringLiteral("Entrada: "), reais(QStringLiteral("E"), geral)},
                                 {150, QStringLiteral("Desconto: "), reais(QStringLiteral("D"), geral)}});
            // The commission has a third line to itself and comes from the totals read beforehand,
            // not from a sum declared on the definition.
            totais(b, 1 + 2 * h, h, {{0, QStringLiteral("Comissão: "), geral ? comissaoGeral : comissaoTotal}});
        } else {
            totais(b, 1 + h, h, {{0, QStringLiteral("Total : "), reais(QStringLiteral("T"), geral)},
                                 {62, QStringLiteral("Total Entrada_: "), reais(QStringLiteral("E"), geral)},
                                 {124, QStringLiteral("Total Desconto_: "), reais(QStringLiteral("D"), geral)}});
        }
    };
    rodape(g.rodape, tipo == Tipo::ComissaoAnalitica ? QStringLiteral("Totais por Funcionário :") : QString(), false);
    g.rodape.nome = QStringLiteral("Total");
    rodape(d.resumo, QStringLiteral("Total Geral :"), true);
    d.resumo.nome = QStringLiteral("TotalGeral");
    // The group is moved in last: its header and footer have to be complete by now, as later
    // changes to `g` would not reach the definition.
    d.grupos.push_back(std::move(g));
    return d;
}

// The synthetic totals: one line per transaction, plan or seller.
Definicao sintetico(Tipo tipo, const Textos &t)
{
    // There is no group here, because the statement already gives one row per transaction, plan or
    // seller. Mind two columns with nearly the same name: TOTALVENDAS is money, TOTAL_VENDAS is
    // the number of sales.
    Definicao d;
    const double h = alturaLinha(fonte(8));
    const QString periodo = t.periodoDe + QStringLiteral(" A ") + t.periodoAte;
    QString nome;
    if (tipo == Tipo::ResumoTransacao) {
        d.titulo = QStringLiteral("Relatório: Resumo Sintético de Transações - Periodo: ") + periodo;
        nome = QStringLiteral("Transação :");
    } else if (tipo == Tipo::ResumoPlano) {
        d.titulo = QStringLiteral("Relatório: Resumo Sintético por Tipo Pagamento - Período : ") + periodo;
        nome = QStringLiteral("Tipo de Pamento :");
    } else {
        d.titulo = QStringLiteral("Relatório: Resumo Sintético de Vendas por Funcionários - Período: ") + periodo;
        d.subtitulo = QStringLiteral("VENDRAL  Vendas por Funcionário");
        nome = QStringLiteral("Funcionário(a)_:");
    }
    if (d.subtitulo.isEmpty())
        d.subtitulo = QStringLiteral("Sistema Vendral");
    // Used both by the column and by the sum L, so the grand total is the sum of the printed net
    // values to the cent.
    auto liquido = [](const Contexto &x) { return dinheiro(x, "TOTALVENDAS") - dinheiro(x, "TOTALDESCONTO"); };
    d.colunas = {
        Coluna(nome, [tipo](const Contexto &x) -> QVariant {
            // Sellers are shown with their code, which keeps two of the same name apart;
            // transactions and plans show the description alone.
            if (tipo == Tipo::ResumoVendedor)
                return x[campo("CODIGO")].toString() + QStringLiteral(" - ") + x[campo("DESCRICAO")].toString();
            return x[campo("DESCRICAO")];
        }, 52),
        Coluna(QStringLiteral("Total :"), campo("TOTALVENDAS"), 26, Qt::AlignRight, MoedaRelatorio),
        Coluna(QStringLiteral("Total Desconto :"), campo("TOTALDESCONTO"), 26, Qt::AlignRight, MoedaRelatorio),
        Coluna(QStringLiteral("Total Entrada_:"), campo("TOTALENTRADAS"), 26, Qt::AlignRight, MoedaRelatorio),
        Coluna(QStringLiteral("Total Liquido_:"), dinheiroDe(liquido), 26, Qt::AlignRight, MoedaRelatorio),
        Coluna(QStringLiteral("Quantidade de Vendas :"), campo("TOTAL_VENDAS"), 30, Qt::AlignRight),
    };
    d.ajustaTextos = true;
    somaCentavos(d, QStringLiteral("L"), liquido);
    somaCentavos(d, QStringLiteral("E"), [](const Contexto &x) { return dinheiro(x, "TOTALENTRADAS"); });
    somaCentavos(d, QStringLiteral("D"), [](const Contexto &x) { return dinheiro(x, "TOTALDESCONTO"); });
    // A count, not cents: it is summed as it comes and must be shown without reais(), which would
    // divide it by 100.
    d.somas.emplace_back(QStringLiteral("Q"), campo("TOTAL_VENDAS"));
    d.resumo.nome = QStringLiteral("TotalGeral");
    d.resumo.elementos.push_back(Elemento::traco(0.3, 0, d.larguraUtil()));
    // "Total Geral" is L, the value after the discount, so it matches the "Total Liquido" column
    // and not the "Total" one. A single row of 100.00 with 10.00 of discount shows 90.00 here.
    totais(d.resumo, 1, h, {{0, QStringLiteral("Total Geral : "), reais(QStringLiteral("L"), true)},
                            {62, QStringLiteral("Total Entrada_: "), reais(QStringLiteral("E"), true)},
                            {124, QStringLiteral("Total Desconto_: "), reais(QStringLiteral("D"), true)}});
    d.resumo.elementos.push_back(
        Elemento::calculado(QRectF(0, 1 + h, 60, h), [](const Contexto &x) -> QVariant { return x.somaGeral(QStringLiteral("Q")); },
                            QStringLiteral("0"))
            .prefixo(QStringLiteral("Tot.Qtde.Vendas : "))
            .negrito());
    return d;
}

// One line per product, without groups. The columns hold other things than in sintetico(): here
// TOTALENTRADAS is the money sold and TOTALVENDAS the quantity, and LARGURA is what prints under
// "Fabricante". Copying a column from one builder to the other would mix money with quantities.
Definicao movimento(const Textos &t)
{
    Definicao d;
    const double h = alturaLinha(fonte(8));
    d.titulo = QStringLiteral("Relatório do Movimento por Produto Data : ") + t.periodoDe + QStringLiteral(" a ")
        + t.periodoAte + QStringLiteral(" Sit.: ") + t.situacao;
    d.subtitulo = QStringLiteral("Vendral - Movimento por Produto");
    d.colunas = {
        Coluna(QStringLiteral("Código"), campo("COD_ITEM"), 16, Qt::AlignRight),
        Coluna(QStringLiteral("Descrição do Produto"), campo("DESCRICAO"), 60),
        Coluna(QStringLiteral("Unidade"), campo("UNIDADE"), 12),
        Coluna(QStringLiteral("Total Vendas"), campo("TOTALENTRADAS"), 24, Qt::AlignRight, MoedaRelatorio),
        Coluna(QStringLiteral("Fabricante"), campo("LARGURA"), 20),
        Coluna(QStringLiteral("Localização"), campo("LOCALIZACAO"), 24),
        Coluna(QStringLiteral("Quant.Vendas"), campo("TOTALVENDAS"), 20, Qt::AlignRight, QStringLiteral("0.00")),
    };
    d.ajustaTextos = true;
    // Quantities can be fractional, so they are summed as they come and shown with two decimals,
    // while the money beside them is summed in cents.
    d.somas.emplace_back(QStringLiteral("Q"), campo("TOTALVENDAS"));
    somaCentavos(d, QStringLiteral("V"), [](const Contexto &x) { return dinheiro(x, "TOTALENTRADAS"); });
    d.resumo.nome = QStringLiteral("TotalGeral");
    d.resumo.elementos = {
        Elemento::traco(0.3, 0, d.larguraUtil()),
        Elemento::rotulo(QRectF(0, 1, 40, h), QStringLiteral("Quantidade de Itens")).negrito(),
        Elemento::calculado(QRectF(42, 1, 50, h), [](const Contexto &x) -> QVariant { return x.somaGeral(QStringLiteral("Q")); },
                            QStringLiteral("0.00"))
            .prefixo(QStringLiteral("Volumes: "))
            .negrito(),
        Elemento::calculado(QRectF(100, 1, 80, h), reais(QStringLiteral("V"), true), MoedaRelatorio)
            .prefixo(QStringLiteral("Total Vendas "))
            .negrito(),
    };
    return d;
}

// The synthetic commission: per seller the sums of its sold lines.
Definicao comissaoSintetica(const Textos &t)
{
    Definicao d;
    const double h = alturaLinha(fonte(8));
    d.titulo = QStringLiteral("Resumo Sintético de Comissão de Funcionários: de ") + t.periodoDe + QStringLiteral(" A ")
        + t.periodoAte;
    d.subtitulo = QStringLiteral("Vendral - Comissionamento Funciomários");
    d.cabecalho.elementos = {
        Elemento::rotulo(QRectF(0, 0, 80, h), QStringLiteral("Por Categoria S/N ?: ") + t.nfeNumero)};
    d.cabecalho.altura = h + 1;
    // Copied out because the function stored in the sum below runs after this builder has
    // returned, when the reference `t` may no longer be valid.
    const RelatorioVendas::BaseComissao base = t.base;
    // Each seller's row holds the unrounded sums of its lines
    // (RelatorioVendas::consulta); the totals are rounded once, when shown.
    d.somas.emplace_back(QStringLiteral("B"), campo("BRUTO"));
    d.somas.emplace_back(QStringLiteral("D"), campo("DESCONTO_LINHAS"));
    d.somas.emplace_back(QStringLiteral("L"), campo("LIQUIDO"));
    // The commission is each seller's, rounded once (RelatorioVendas::
    // comissaoDoVendedor: the analytic commission totals its sellers alike),
    // kept in cents; the grand total is the sum of the sellers'.
    d.somas.emplace_back(QStringLiteral("C"), [base](const Contexto &x) {
        // Inside this helper the parameter `reais` hides the function of that name. It rounds a
        // seller's unrounded sum to the cent, once.
        auto paraCentavos = [](double reais, const QString &oQue) {
            return Dinheiro::doCalculo(Dinheiro::deReais(reais, Dinheiro::Arredonda::MeioParaLonge), oQue);
        };
        switch (base) {
        // The net is rounded first and the commission after it: a LIQUIDO of 1234.5678 becomes
        // 1234.57, and 2 % of that is 24.6914, kept as 2469 cents.
        case RelatorioVendas::BaseComissao::Vendedor:
            return double(RelatorioVendas::comissaoDoVendedor(
                              paraCentavos(x[campo("LIQUIDO")].toDouble(), QStringLiteral("O líquido do vendedor")),
                              x[campo("PERC_VENDEDOR")].toDouble())
                              .centavos());
        // COMISSAO_CATEGORIA is already an amount of commission, so it is only rounded; the
        // seller's percentage plays no part.
        case RelatorioVendas::BaseComissao::Categoria:
            return double(paraCentavos(x[campo("COMISSAO_CATEGORIA")].toDouble(),
                                       QStringLiteral("A comissão por categoria do vendedor"))
                              .centavos());
        // Leads to the zero below: the commission column then shows nothing earned, while the
        // other three totals stay as they are.
        case RelatorioVendas::BaseComissao::Nenhuma:
            break;
        }
        return 0.0;
    });
    // "C" is already in cents and goes through reais(). The other three are raw sums in reais,
    // rounded here when shown, the seller's and the grand total each on its own: two sellers with
    // 10.004 print 10.00 each, while the grand total of 20.008 prints 20.01.
    auto arredondada = [](const QString &nome, bool geral) -> Valor {
        if (nome == QLatin1String("C"))
            return reais(nome, geral);
        return [nome, geral](const Contexto &x) -> QVariant {
            const double soma = geral ? x.somaGeral(nome) : x.soma(nome);
            return Dinheiro::doCalculo(Dinheiro::deReais(soma, Dinheiro::Arredonda::MeioParaLonge),
                                       QStringLiteral("A soma %1").arg(nome))
                .reais();
        };
    };
    // The sellers' rows are summed, never printed.
    d.detalhe.imprime = [](const Contexto &) { return false; };
    // The three arrays run in parallel: index i gives the place, the heading and the sum of one
    // total. Headings and amounts share the same right-aligned boxes of 33, so they end at the
    // same edge.
    const double colunas[] = {60, 95, 130, 165};
    const char *titulos[] = {"Total", "Desconto", "Liquido", "Comissão"};
    const char *somas[] = {"B", "D", "L", "C"};
    Grupo g;
    // As the detail rows are suppressed, what a seller gets on paper is this group's header and
    // footer.
    g.campo = campo("CODVENDEDOR");
    // The seller's name (up to 70 characters) has the whole line; the
    // headings of the totals go under it.
    g.cabecalho.elementos.push_back(Elemento::calculado(QRectF(0, 1, d.larguraUtil(), h), [](const Contexto &x) -> QVariant {
        return x[campo("CODVENDEDOR")].toString() + QStringLiteral(" - ") + x[campo("VENDEDOR")].toString();
    }).prefixo(QStringLiteral("Funcionário: ")).negrito());
    for (int i = 0; i < 4; ++i)
        g.cabecalho.elementos.push_back(
            Elemento::rotulo(QRectF(colunas[i], 1 + h, 33, h), QString::fromUtf8(titulos[i]), Qt::AlignRight).negrito());
    // The name takes one line from y 1 and the headings the next, ending at 1 + 2h, with 0.5 to
    // spare.
    g.cabecalho.altura = 2 * h + 1.5;
    // The label is 58 wide so that it ends before the first total at 60.
    auto linhaTotais = [&](Banda &b, const QString &rotulo, bool geral) {
        b.elementos.push_back(Elemento::rotulo(QRectF(0, 0.5, 58, h), rotulo).negrito());
        for (int i = 0; i < 4; ++i)
            b.elementos.push_back(
                Elemento::calculado(QRectF(colunas[i], 0.5, 33, h), arredondada(QLatin1String(somas[i]), geral), MoedaRelatorio,
                                    Qt::AlignRight));
    };
    linhaTotais(g.rodape, QStringLiteral("Totais por Funcionário :"), false);
    g.rodape.nome = QStringLiteral("Total");
    d.resumo.elementos.push_back(Elemento::traco(0.3, 0, d.larguraUtil()));
    linhaTotais(d.resumo, QStringLiteral("Total Geral :"), true);
    d.resumo.nome = QStringLiteral("TotalGeral");
    d.grupos.push_back(std::move(g));
    return d;
}

// The sales with their lines and the profit of each sale and of the report.
Definicao vendasItens(const Textos &t)
{
    // Each row carries the columns of its sale and those of one line, so the header and the sums
    // can read the sale from whichever row is at hand. There is no column table: the headings are
    // part of the group header and the detail places its cells itself.
    Definicao d;
    const double h = alturaLinha(fonte(8));
    const double w = d.larguraUtil();
    d.titulo = QStringLiteral("RESUMO DE VENDAS");
    d.subtitulo = QStringLiteral("Sistema Vendral");
    d.cabecalho.elementos = {Elemento::rotulo(QRectF(0, 0, w, h), t.periodoVendas).negrito()};
    d.cabecalho.altura = h + 1;

    // The sale's value and discount go in along with the line because the discount is spread over
    // the lines. In a sale of 200.00 with 20.00 off, 2 units at 50.00 that cost 30.00 each give
    // 100.00 gross, 90.00 net and a profit of 30.00.
    auto lucro = [](const Contexto &x) {
        return RelatorioVendas::lucroDaLinha(x[campo("VALORINICIAL")].toDouble(), x[campo("DESCONTO")].toDouble(),
                                             x[campo("QUANTIDADE")].toDouble(), x[campo("PRECO_UNI")].toDouble(),
                                             x[campo("CUSTO_UNI")].toDouble());
    };
    somaCentavos(d, QStringLiteral("Lucro"), [lucro](const Contexto &x) {
        // A sale without lines still brings one row, with empty line columns. It adds nothing to
        // the profit, by the same test that keeps its detail from printing.
        return x[campo("COD_ITEM")].isNull() ? Dinheiro() : lucro(x);
    });

    Grupo g = grupoDoDocumento(w);
    // `b` refers into `g`, so everything done through it has to come before `g` is moved into the
    // definition at the end.
    Banda &b = g.cabecalho;
    auto texto = [&](double x, double y, double largura, const char *c, const QString &prefixo, const QString &mascara = {}) {
        b.elementos.push_back(rotulado(QRectF(x, y, largura, h), c, prefixo, mascara));
    };
    b.elementos.push_back(Elemento::campoLinha(QRectF(0, 1, 110, h), campo("NOME_CLI")).negrito());
    // This total also takes off ENTRADA, unlike totalVenda: 500.00 with 100.00 of ENTRADA and
    // 50.00 of discount shows 350.00, where totalVenda would give 450.00.
    b.elementos.push_back(Elemento::calculado(QRectF(150, 1, w - 150, h), dinheiroDe([](const Contexto &x) {
                              return dinheiro(x, "VALORINICIAL") - dinheiro(x, "ENTRADA") - dinheiro(x, "DESCONTO");
                          }), Valor2, Qt::AlignRight).prefixo(QStringLiteral("Total: ")).negrito());
    const double y2 = 1 + h, y3 = 1 + 2 * h, y4 = 1 + 3 * h;
    texto(0, y2, 40, "VALORINICIAL", QStringLiteral("Valor: "), Valor2);
    texto(45, y2, 40, "DESCONTO", QStringLiteral("Desconto: "), Valor2);
    texto(90, y2, 40, "ENTRADA", QStringLiteral("Entrada: "), Valor2);
    texto(135, y2, 30, "DATA", QStringLiteral("Data: "));
    texto(168, y2, w - 168, "CODORCAMENTO", QStringLiteral("Controle: "));
    b.elementos.push_back(Elemento::calculado(QRectF(0, y3, 80, h), [](const Contexto &x) -> QVariant {
        return x[campo("CODDOCUMENTO")].toString() + QLatin1Char(' ') + x[campo("TD_DESCRICAO")].toString();
    }).prefixo(QStringLiteral("Transação: ")));
    texto(85, y3, 60, "TV_DESCRICAO", QStringLiteral("Plano_: "));
    texto(150, y3, w - 150, "CFOP", QStringLiteral("CFOP_: "));
    texto(0, y4, 80, "VENDEDOR", QStringLiteral("Vendedor(a)_: "));
    texto(85, y4, 80, "USUARIO", QStringLiteral("Usuário_: "));
    const double y5 = y4 + h + 0.5;
    texto(0, y5, 50, "CODORCAMENTO", QStringLiteral("Código: "));
    struct Col { double x, largura; const char *titulo; };
    // The places and widths are repeated by hand in the detail elements further down, so a column
    // has to be moved in both. Headings from 102 up to, but not including, 186 are right-aligned
    // because numbers stand under them.
    static const Col cols[] = {{0, 18, "Código"},      {20, 80, "Descrição"}, {102, 20, "Valor Unit"}, {124, 16, "Quant"},
                               {142, 22, "Total"},      {166, 18, "Lucro"},    {186, 10, "Unid."}};
    for (const Col &c : cols)
        b.elementos.push_back(Elemento::rotulo(QRectF(c.x, y5 + h, c.largura, h), QString::fromUtf8(c.titulo),
                                               c.x >= 102 && c.x < 186 ? Qt::AlignRight : Qt::AlignLeft)
                                  .negrito());
    // The headings start at y5 + h and are one line high, which leaves 0.5 before the first item.
    // With y5 at 4h + 1.5 the band is 6h + 2 high.
    b.altura = y5 + 2 * h + 0.5;

    // The "Total" cell is the gross value of the line while the profit beside it is net of the
    // discount share, so the profit cannot be checked from the printed price and quantity when the
    // sale has a discount.
    d.detalhe.elementos = {
        Elemento::campoLinha(QRectF(0, 0, 18, h), campo("COD_ITEM")),
        Elemento::campoLinha(QRectF(20, 0, 80, h), campo("ITEM_DESCRICAO")),
        Elemento::campoLinha(QRectF(102, 0, 20, h), campo("PRECO_UNI"), Valor2, Qt::AlignRight),
        Elemento::campoLinha(QRectF(124, 0, 16, h), campo("QUANTIDADE"), QStringLiteral("0.00"), Qt::AlignRight),
        Elemento::calculado(QRectF(142, 0, 22, h), dinheiroDe(valorDaLinha), Valor2, Qt::AlignRight),
        Elemento::calculado(QRectF(166, 0, 18, h), dinheiroDe(lucro), Valor2, Qt::AlignRight),
        Elemento::campoLinha(QRectF(186, 0, 10, h), campo("UNIDADE")),
    };
    d.detalhe.altura = h + 0.3;
    // Hides the single empty row of a sale without lines; the row itself is still needed, as it
    // brings the sale's columns for the header.
    d.detalhe.imprime = [](const Contexto &x) { return !x[campo("COD_ITEM")].isNull(); };

    g.rodape.nome = QStringLiteral("Total");
    // The same sum is asked for twice, first for the sale's group and then for the report.
    g.rodape.elementos = {
        Elemento::calculado(QRectF(100, 0.5, 45, h), reais(QStringLiteral("Lucro"), false), QStringLiteral("R$ 0.00"))
            .prefixo(QStringLiteral("Lucro da Nota : "))
            .negrito(),
        Elemento::calculado(QRectF(150, 0.5, w - 150, h), reais(QStringLiteral("Lucro"), true), QStringLiteral("R$ 0.00"))
            .prefixo(QStringLiteral("Lucro Total: "))
            .negrito(),
    };
    d.resumo.nome = QStringLiteral("TotalGeral");
    d.resumo.elementos = {
        Elemento::traco(0.3, 0, w),
        Elemento::calculado(QRectF(150, 1, w - 150, h), reais(QStringLiteral("Lucro"), true), QStringLiteral("R$ 0.00"))
            .prefixo(QStringLiteral("Lucro Total: "))
            .negrito(),
    };
    d.grupos.push_back(std::move(g));
    return d;
}

// The sales, each followed by its lines (or once, with empty line columns,
// when it has none): the sales read in order, the lines of a batch of them
// read when the batch is reached. The first batch is small, so the first
// page waits for little.
class CursorVendasItens : public Cursor {
public:
    CursorVendasItens(QSqlDatabase db, RelatorioVendas::Consulta consulta) : m_db(db), m_consulta(std::move(consulta)) {}

    bool abre(QString *erro) override
    {
        m_vendas = std::make_unique<QSqlQuery>(m_db);
        // Set before the statement runs, so that Qt need not keep rows already passed. proxima()
        // never goes back, and a long period would otherwise hold all its sales in memory.
        m_vendas->setForwardOnly(true);
        if (!m_vendas->prepare(m_consulta.sql)) {
            *erro = m_vendas->lastError().text();
            return false;
        }
        // Bound by position, so `valores` has to follow the order of the placeholders in the
        // statement.
        for (int i = 0; i < m_consulta.valores.size(); ++i)
            m_vendas->bindValue(i, m_consulta.valores.at(i));
        if (!m_vendas->exec()) {
            *erro = m_vendas->lastError().text();
            return false;
        }
        // Maps each column name to its place in the row. Names are put in upper case because the
        // layouts look them up that way, whatever case the driver reports.
        const QSqlRecord rec = m_vendas->record();
        m_colunasVenda = rec.count();
        auto campos = std::make_shared<Relatorio::Linha::Campos>();
        for (int i = 0; i < rec.count(); ++i)
            campos->insert(rec.fieldName(i).toUpper(), i);
        // The size of the map serves as the next free place: after 30 sale columns COD_ITEM gets
        // 30 and CUSTO_UNI 36. This holds only while the sale's column names are distinct and none
        // equals a line column.
        for (const char *c : ColunasItem)
            campos->insert(QString::fromLatin1(c), int(campos->size()));
        m_campos = std::move(campos);
        return true;
    }

    bool proxima(Relatorio::Linha &linha, QString *erro) override
    {
        // The sale being delivered is at the front of m_lote and m_item is its next line. The loop
        // ends when the front has a line still to give: a sale with two lines is served at 0 and
        // 1, and at 2 it is dropped. False means the end, or a failure when `erro` has been
        // filled.
        while (m_lote.empty() || m_item >= qsizetype(m_lote.front().itens.size())) {
            if (!m_lote.empty()) {
                // With no lines, m_item tells whether the sale was already given: 0 means not yet.
                // Setting it to 1 below makes the next call drop the sale instead of repeating it
                // for ever.
                const bool semItens = m_lote.front().itens.empty() && m_item == 0;
                if (semItens) {
                    // Once with its line columns empty.
                    QVariantList v = m_lote.front().valores;
                    for (size_t i = 0; i < std::size(ColunasItem); ++i)
                        v.append(QVariant());
                    m_item = 1;
                    linha = Relatorio::Linha(m_campos, v);
                    return true;
                }
                // Dropping the sale and resetting m_item belong together; otherwise the next sale
                // would start in the middle of its lines.
                m_lote.pop_front();
                m_item = 0;
                continue;
            }
            // Reached only with an empty m_lote, which leLote counts on when it notes the places
            // of the sales.
            if (!leLote(erro))
                return false;
            // A successful read that brings nothing is the end of the report, so `erro` stays
            // untouched.
            if (m_lote.empty())
                return false;
        }
        QVariantList v = m_lote.front().valores;
        // Appending a list adds its values one by one, so the row ends with the seven line columns
        // in the places that abre() gave them.
        v.append(m_lote.front().itens[size_t(m_item)]);
        ++m_item;
        linha = Relatorio::Linha(m_campos, v);
        return true;
    }

private:
    // The lines' statement must give the sale's code first and then these columns in this order:
    // leLote reads them by position, and the names used by the layout come from this table and not
    // from the statement.
    static constexpr const char *ColunasItem[] = {"COD_ITEM", "COD_ID", "ITEM_DESCRICAO", "UNIDADE",
                                                  "PRECO_UNI", "QUANTIDADE", "CUSTO_UNI"};
    // One sale with its row as read and, for each of its lines, the values of ColunasItem in
    // order. No entry in `itens` means a sale without lines.
    struct VendaLida {
        QVariantList valores;
        std::vector<QVariantList> itens;
    };

    // The next sales (none at the end) with their lines.
    bool leLote(QString *erro)
    {
        // m_lidas is 0 only until the first sales have been read. The size also limits how many
        // placeholders the lines' statement gets, 400 at most.
        const int tamanho = m_lidas == 0 ? 40 : 400;
        QHash<qlonglong, size_t> porCodigo;
        QStringList marcas;
        QVariantList codigos;
        // The size is tested before next(). The other way round, a full batch would still advance
        // the query and the sale it had reached would be lost.
        while (int(m_lote.size()) < tamanho && m_vendas->next()) {
            VendaLida v;
            v.valores.reserve(m_colunasVenda + int(std::size(ColunasItem)));
            for (int i = 0; i < m_colunasVenda; ++i)
                v.valores.append(m_vendas->value(i));
            // The sale's code has to be the first column of the sales statement, since it is taken
            // by position.
            const QVariant codigo = m_vendas->value(0);
            // Noted before push_back, so the size is the place this sale is about to take: the
            // third sale of the batch gets 2. Each code should come once, as a repeated one would
            // keep only its last place.
            porCodigo.insert(codigo.toLongLong(), m_lote.size());
            marcas << QStringLiteral("?");
            codigos << codigo;
            m_lote.push_back(std::move(v));
        }
        // The loop also ends when a read fails, so the error is checked before the batch counts as
        // complete.
        if (m_vendas->lastError().isValid()) {
            *erro = m_vendas->lastError().text();
            return false;
        }
        m_lidas += int(m_lote.size());
        // Without codes there would be an empty list of placeholders to query. The empty batch
        // returned as a success is how proxima() recognises the end.
        if (m_lote.empty())
            return true;
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        // Only the question marks go into the text, "?, ?, ?" for three sales; the codes
        // themselves are bound below in the same order.
        if (!q.prepare(m_consulta.linhas.arg(marcas.join(QStringLiteral(", "))))) {
            *erro = q.lastError().text();
            return false;
        }
        for (int i = 0; i < codigos.size(); ++i)
            q.bindValue(i, codigos.at(i));
        if (!q.exec()) {
            *erro = q.lastError().text();
            return false;
        }
        // Lines are attached by code, so the order of the sales comes from the first query alone;
        // this statement's order matters only among the lines of one sale.
        while (q.next()) {
            const auto it = porCodigo.constFind(q.value(0).toLongLong());
            if (it == porCodigo.cend())
                continue;
            QVariantList item;
            item.reserve(int(std::size(ColunasItem)));
            for (int i = 1; i <= int(std::size(ColunasItem)); ++i)
                item.append(q.value(i));
            m_lote[*it].itens.push_back(std::move(item));
        }
        // Failing here stops the report, instead of printing sales that lack part of their lines.
        if (q.lastError().isValid()) {
            *erro = q.lastError().text();
            return false;
        }
        return true;
    }

    QSqlDatabase m_db;
    RelatorioVendas::Consulta m_consulta;
    // Stays open from abre() to the last batch while leLote runs the lines' query on the same
    // connection, so the driver has to allow two active statements.
    std::unique_ptr<QSqlQuery> m_vendas;
    // Built once by abre() and shared by all the rows handed out.
    std::shared_ptr<const Relatorio::Linha::Campos> m_campos;
    int m_colunasVenda = 0;
    int m_lidas = 0;
    // Sales leave from the front once delivered, so at most one batch is held in memory.
    std::deque<VendaLida> m_lote;
    // Place of the next line within the front sale; signed, hence the casts where it meets
    // container sizes.
    qsizetype m_item = 0;
};

} // namespace

// The builders return a whole definition that replaces `d`, so the paper and the data source are
// set after the switch. The statement must have been made for the same kind, as each builder names
// the columns it expects.
Definicao relatorio(QSqlDatabase db, Tipo tipo, const RelatorioVendas::Consulta &consulta, const Textos &textos)
{
    Definicao d;
    switch (tipo) {
    case Tipo::VendasItens:
        d = vendasItens(textos);
        break;
    case Tipo::PorPlano:
    case Tipo::PorOperadora:
    case Tipo::PorTransacao:
        d = listagem(tipo, textos);
        break;
    case Tipo::ComissaoAnalitica:
        // The one kind that queries the database before the layout is built; a failure leaves this
        // function as a DbError.
        d = listagem(tipo, textos, leComissoes(db, consulta));
        break;
    case Tipo::ResumoTransacao:
    case Tipo::ResumoPlano:
    case Tipo::ResumoVendedor:
        d = sintetico(tipo, textos);
        break;
    case Tipo::ComissaoSintetica:
        d = comissaoSintetica(textos);
        break;
    case Tipo::MovimentoProduto:
        d = movimento(textos);
        break;
    // The purchases are printed from the selection of selecaoCompras and not from here; for them
    // the definition keeps no titles, columns or groups.
    case Tipo::Compras:
    case Tipo::ComprasItens:
        break;
    }
    d.papel = QPageSize(QPageSize::Letter);
    d.orientacao = QPageLayout::Portrait;
    // `linhas` is filled only for the sales with items, so it decides between a plain statement
    // and the cursor that joins sales and lines.
    if (consulta.linhas.isEmpty())
        d.dados = Dados::consulta(db, consulta.sql, consulta.valores);
    else
        d.dados = Dados::cursor([db, consulta]() -> std::unique_ptr<Cursor> {
            // A new cursor for each call, from captured copies, so every reading starts again at
            // the first sale with its own state.
            return std::make_unique<CursorVendasItens>(db, consulta);
        });
    return d;
}

Definicao pedidosExcluidos(QSqlDatabase db, int cliente, bool logomarca, bool assinatura)
{
    Definicao d;
    d.titulo = QStringLiteral("Pedidos Deletados");
    d.papel = QPageSize(QPageSize::Letter);
    // The header is drawn below by hand, with the logo optional.
    d.timbre = false;
    const double w = d.larguraUtil();
    const double h = alturaLinha(fonte(8));
    const ResumoProduto::Consulta q = RelatorioVendas::pedidosExcluidos(cliente);
    d.dados = Dados::consulta(db, q.sql, q.valores);

    // The page's header: the company's names beside its logo (or where the
    // logo would be when it is not shown), the moment and the page.
    const QStringList nomes = timbreDaEmpresa();
    const QImage logo = logomarca ? logomarcaDaEmpresa() : QImage();
    // The names move right as soon as the logo is asked for, even when the image turns out to be
    // null, so the header looks the same with or without a stored logo.
    const double xNomes = logomarca ? 32 : 0;
    if (logomarca && !logo.isNull())
        d.cabecalho.elementos.push_back(Elemento::figura(QRectF(0, 0, 30, 22), logo));
    for (int i = 0; i < nomes.size() && i < 5; ++i)
        d.cabecalho.elementos.push_back(
            Elemento::rotulo(QRectF(xNomes, i * (h + 0.3), 120, h), nomes.at(i)).negrito(i == 0));
    // Taken once while the definition is built, so all pages carry the same moment; only the page
    // number changes from page to page.
    const QString momento = Clock::now().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    d.cabecalho.elementos.push_back(Elemento::rotulo(QRectF(w - 50, 0, 50, h), momento, Qt::AlignRight));
    d.cabecalho.elementos.push_back(Elemento::pagina(QRectF(w - 50, h + 0.5, 50, h), QStringLiteral("Pág. ")));
    // Leaves 2 under the logo, which is 22 high.
    d.cabecalho.altura = 24;

    Grupo g = grupoDoDocumento(w);
    // A reference into `g`, valid for use until the group is moved into the definition.
    Banda &b = g.cabecalho;
    auto par = [&](double x, double y, double largura, const char *c, const QString &rotulo, const QString &mascara = {}) {
        b.elementos.push_back(rotulado(QRectF(x, y, largura, h), c, rotulo, mascara));
    };
    par(0, 1, 120, "NOME_CLI", QStringLiteral("CLIENTE: "));
    par(125, 1, 70, "CPF", QStringLiteral("CPF/ CNPJ: "));
    par(0, 1 + h, 120, "RUA", QStringLiteral("ENDEREÇO: "));
    par(125, 1 + h, 70, "IDENTIDADE", QStringLiteral("RG/ INSC. EST. "));
    par(0, 1 + 2 * h, 60, "BAIRRO", QStringLiteral("BAIRRO: "));
    par(62, 1 + 2 * h, 60, "CIDADE", QStringLiteral("CIDADE: "));
    par(125, 1 + 2 * h, 25, "UF", QStringLiteral("ESTADO: "));
    par(152, 1 + 2 * h, 44, "CEP", QStringLiteral("CEP: "));
    par(0, 1 + 3 * h, 60, "TELEFONE1", QStringLiteral("FONE: "));
    par(62, 1 + 3 * h, 40, "DATA", QStringLiteral("DATA: "));
    par(104, 1 + 3 * h, 40, "CODORCAMENTO", QStringLiteral("SEQUENCIA: "));
    par(146, 1 + 3 * h, 50, "TD_DESCRICAO", QString());
    par(0, 1 + 4 * h, 60, "NUM_DOC", QStringLiteral("DOCUMENTO: "));
    par(62, 1 + 4 * h, 60, "ENTRADA", QStringLiteral("Entrada : "), Valor2);
    par(125, 1 + 4 * h, 71, "DTPRIPARCELA", QStringLiteral("DATA VENCIMENTO : "));
    // One row of this table gives both the heading and the cell of a column, so they cannot drift
    // apart. An empty `campo` marks the column that is worked out instead of read.
    struct Col { double x, largura; const char *titulo; const char *campo; const char *mascara; bool direita; };
    static const Col cols[] = {
        {0, 26, "Código", "CODBARRAS", "", false},       {28, 72, "Descrição", "ITEM_DESCRICAO", "", false},
        {102, 10, "UN", "UNIDADE", "", false},           {114, 16, "Qtd.", "QUANTIDADE", "0.00", true},
        {132, 20, "Valor", "PRECO_UNI", "###,##0.00", true}, {154, 20, "Total", "", "###,##0.00", true},
        {176, 20, "Nº Série", "N_SERIE", "", false},
    };
    const double yItens = 1.5 + 5 * h;
    for (const Col &c : cols) {
        const Qt::Alignment a = c.direita ? Qt::AlignRight : Qt::AlignLeft;
        b.elementos.push_back(Elemento::rotulo(QRectF(c.x, yItens, c.largura, h), QString::fromUtf8(c.titulo), a).negrito());
        // Tests the first character: only "Total" has an empty name, and it prints valorDaLinha,
        // the quantity times the price without discount.
        if (*c.campo)
            d.detalhe.elementos.push_back(
                Elemento::campoLinha(QRectF(c.x, 0, c.largura, h), campo(c.campo), QString::fromLatin1(c.mascara), a));
        else
            d.detalhe.elementos.push_back(Elemento::calculado(QRectF(c.x, 0, c.largura, h), dinheiroDe(valorDaLinha),
                                                              QString::fromLatin1(c.mascara), a));
    }
    // With yItens at 5h + 1.5 the headings end at 6h + 1.5, so the band is 6h + 2 high.
    b.altura = yItens + h + 0.5;
    d.detalhe.altura = h + 0.3;
    // An order without lines comes as one row with COD_ITEM null: its header and footer have a row
    // to read, but no empty item is printed.
    d.detalhe.imprime = [](const Contexto &x) { return !x[campo("COD_ITEM")].isNull(); };

    g.rodape.nome = QStringLiteral("Total");
    g.rodape.elementos = {
        Elemento::traco(0.3, 100, w),
        Elemento::campoLinha(QRectF(100, 1, 48, h), campo("VALORINICIAL"), Valor2).prefixo(QStringLiteral("Sub Total ")),
        Elemento::campoLinha(QRectF(150, 1, 46, h), campo("DESCONTO"), Valor2).prefixo(QStringLiteral("Desconto ")),
        Elemento::campoLinha(QRectF(100, 1 + h, 48, h), campo("JUROS"), Valor2).prefixo(QStringLiteral("Juros ")),
        Elemento::calculado(QRectF(150, 1 + h, 46, h), dinheiroDe([](const Contexto &x) {
                                // The total takes off ENTRADA, which is printed in the header and
                                // not among these amounts: 300.00 less 50.00 of ENTRADA and 20.00
                                // of discount plus 5.00 of JUROS gives 235.00, not the 285.00 that
                                // the footer's own figures suggest.
                                return dinheiro(x, "VALORINICIAL") - dinheiro(x, "ENTRADA") - dinheiro(x, "DESCONTO")
                                    + dinheiro(x, "JUROS");
                            }), Valor2).prefixo(QStringLiteral("Total ")).negrito(),
    };
    g.rodape.altura = 2 + 2 * h;
    d.grupos.push_back(std::move(g));

    // Goes in the page footer, so the signature line and the box for notes belong to the page and
    // not to an order. The box is 14 high inside a band of 15.
    if (assinatura) {
        d.rodapePagina.nome = QStringLiteral("Rodape");
        d.rodapePagina.elementos = {
            Elemento::traco(8, 0, 90),
            Elemento::rotulo(QRectF(0, 9, 90, h), QStringLiteral("Assinatura do Cliente"), Qt::AlignHCenter),
            Elemento::caixa(QRectF(100, 0, w - 100, 14)),
            Elemento::rotulo(QRectF(101, 0.5, 20, h), QStringLiteral("OBS:")),
        };
        d.rodapePagina.altura = 15;
    }
    return d;
}

} // namespace ImpressaoVendas
