/*
 * Turns product rows into printable definitions: listagem() describes a report's columns, groups
 * and totals, etiquetas() the paper and contents of a sheet of labels. Both choose by Tipo and
 * only describe; nothing here prints or sorts. A listing starts from base() and then gets its sums
 * and bands. A total line finds its figure by the name a Soma carries ("QTD", "CUSTO", "VENDA",
 * "LUCRO", "MINIMO"), so the two names must agree. The row callbacks keep no reference to local
 * variables, so a definition can outlive the call that built it.
 */
#include "registers/products/screens/ImpressaoProdutos.h"


using namespace Relatorio;
using RelatorioProdutos::Tipo;

namespace ImpressaoProdutos {

namespace {

// The listings' money format groups thousands and keeps two decimals. Preco, for the labels,
// carries the currency sign and has no grouping.
const QString Moeda = QStringLiteral("###,##0.00");
const QString Preco = QStringLiteral("R$ 0.00");

Qt::Alignment direita() { return Qt::AlignRight; }

// Works on the row the context stands on and stores nothing, so each column or sum that needs a
// product computes it again: five times a row in Margem Bruta, for two columns and three sums.
// Since all of them go through here, a column and its total follow the same arithmetic.
RelatorioProdutos::Calculados calculados(const Contexto &c)
{
    return RelatorioProdutos::calcula(c[QStringLiteral("PRECOVENDA")], c[QStringLiteral("PRECOCUSTO")],
                                      c[QStringLiteral("EST_QUANTIDADE")]);
}

Coluna texto(const QString &titulo, const QString &campo, double largura)
{
    return Coluna(titulo, campo, largura);
}
// Right-aligned with the money format unless the caller gives another. Use it for amounts and
// rates; stock goes through quantidade(), which sets no format.
Coluna valor(const QString &titulo, const QString &campo, double largura, const QString &formato = Moeda)
{
    return Coluna(titulo, campo, largura, direita(), formato);
}
Coluna quantidade(const QString &titulo, double largura = 16)
{
    return Coluna(titulo, QStringLiteral("EST_QUANTIDADE"), largura, direita());
}
// The product is not a field of the row, so the column is given a function instead of a field
// name. The same holds for qtdPrecoVenda() and for the sums of cost, sale and profit below.
Coluna qtdPrecoCusto(const QString &titulo, double largura = 24)
{
    return Coluna(titulo, [](const Contexto &c) { return QVariant(calculados(c).qtdPrecoCusto); }, largura,
                  direita(), Moeda);
}
Coluna qtdPrecoVenda(const QString &titulo, double largura = 26)
{
    return Coluna(titulo, [](const Contexto &c) { return QVariant(calculados(c).qtdPrecoVenda); }, largura,
                  direita(), Moeda);
}

// The first argument is the name that total lines ask for, the second the field added up. Renaming
// it here means renaming it in each Linhas::total() call that uses it.
Soma somaQuantidade() { return Soma(QStringLiteral("QTD"), QStringLiteral("EST_QUANTIDADE")); }
Soma somaCusto()
{
    return Soma(QStringLiteral("CUSTO"), [](const Contexto &c) { return calculados(c).qtdPrecoCusto; });
}
Soma somaVenda()
{
    return Soma(QStringLiteral("VENDA"), [](const Contexto &c) { return calculados(c).qtdPrecoVenda; });
}
Soma somaLucro()
{
    return Soma(QStringLiteral("LUCRO"), [](const Contexto &c) { return calculados(c).lucroQtd; });
}

// Lines of "caption   total" at the right of a band, one under the other.
struct Linhas {
    std::vector<Elemento> elementos;
    // Top of the next line within the band. It starts at 1 to clear the rule that banda() draws at
    // 0.3.
    double y = 1;

    // The caption ends at 155 and the figure runs from 157 to 195, just inside the 195.9 rule.
    // Returning the object lets calls be chained in print order. Quantities pass QString() as the
    // format, to keep the money default off them.
    Linhas &total(const QString &rotulo, const QString &soma, const QString &formato = Moeda)
    {
        elementos.push_back(Elemento::rotulo(QRectF(60, y, 95, 0), rotulo, Qt::AlignRight).negrito());
        elementos.push_back(Elemento::soma(QRectF(157, y, 38, 0), soma, formato).negrito());
        y += 4.5;
        return *this;
    }
    // Counts rows by itself, so unlike total() it needs no Soma in the definition. It takes the
    // same 4.5 of height, which lets both kinds of line be mixed.
    Linhas &contagem(const QString &rotulo)
    {
        elementos.push_back(Elemento::rotulo(QRectF(60, y, 95, 0), rotulo, Qt::AlignRight).negrito());
        elementos.push_back(Elemento::contagem(QRectF(157, y, 38, 0)).negrito());
        y += 4.5;
        return *this;
    }
    // Call it last and once: it moves the lines out and leaves the object without them. The height
    // follows from the lines added: one gives 1 + 4.5 + 1 = 6.5, four give 1 + 18 + 1 = 20.
    Banda banda()
    {
        std::vector<Elemento> e = std::move(elementos);
        e.insert(e.begin(), Elemento::traco(0.3, 0, 195.9));
        return Banda(std::move(e), y + 1);
    }
};

Definicao base(const QString &titulo, std::vector<Coluna> colunas, Dados dados)
{
    // A register listing without its end-of-report line, with a line under
    // the heading instead.
    Definicao d = listagemDeCadastro(titulo, std::move(colunas), std::move(dados));
    // These settings replace what listagemDeCadastro() put in the definition, so they have to come
    // after it. The caller in turn adds its sums, groups and summary to the result.
    d.finalDoRelatorio = false;
    d.cabecalho = Banda({Elemento::traco(1, 0, 195.9, 0.4)}, 2);
    return d;
}

// The flags choose the footer's lines. A footer of quantity needs the sum "QTD" in d.somas and one
// of cost needs "CUSTO"; the caller sets those.
void agrupaPorCategoria(Definicao &d, bool rodapeQuantidade, bool rodapeCusto = false)
{
    Grupo g;
    // Groups by the category's code but prints its description, so two categories with the same
    // description stay apart. The rows are taken in the order the data brings them.
    g.campo = QStringLiteral("CTG_PRO_CODIGO");
    g.cabecalho = Banda({Elemento::campoLinha(QRectF(0, 1, 150, 0), QStringLiteral("CTG_PRO_DESCRICAO")).negrito()});
    // With both flags off the group gets no footer at all. Without this test banda() would still
    // return a band holding only its rule.
    if (rodapeQuantidade || rodapeCusto) {
        Linhas l;
        if (rodapeQuantidade)
            l.total(QStringLiteral("Quantidade Agrupada :"), QStringLiteral("QTD"), QString());
        if (rodapeCusto)
            l.total(QStringLiteral("Sub Total Preço de Custo X Quant. R$:"), QStringLiteral("CUSTO"));
        g.rodape = l.banda();
    }
    d.grupos.push_back(std::move(g));
}

// Shared by Margem Bruta and the listing by category, so a change here shows in both. The widths
// add up to 178, against the 195.9 of the rules; keep a new column within what is left.
std::vector<Coluna> colunasMargem()
{
    return {texto(QStringLiteral("Código"), QStringLiteral("CODBARRAS"), 22),
            texto(QStringLiteral("Nome"), QStringLiteral("DESCRICAO"), 46),
            valor(QStringLiteral("Preço Custo"), QStringLiteral("PRECOCUSTO"), 17),
            valor(QStringLiteral("Preço Venda"), QStringLiteral("PRECOVENDA"), 17),
            quantidade(QStringLiteral("Quantidade"), 15),
            valor(QStringLiteral("Marg.Bruta"), QStringLiteral("MARLUCRO"), 15),
            qtdPrecoCusto(QStringLiteral("Custo x Quant"), 20),
            qtdPrecoVenda(QStringLiteral("Qtd. x Preço Venda"), 26)};
}

} // namespace

// Code 39 begins and ends with an asterisk and has no lower-case letters in its basic set, so "
// abc12 " becomes "*ABC12*". Inner blanks stay, and characters outside the set are not filtered.
// An empty or null code gives "**".
QString textoCode39(const QVariant &codigoBarras)
{
    return QLatin1Char('*') + codigoBarras.toString().trimmed().toUpper() + QLatin1Char('*');
}

// Takes over `dados`: each case moves it into base() exactly once, so it must not be read
// afterwards. `semPreco` matters only to Tipo::Geral.
Definicao listagem(Tipo tipo, Dados dados, bool semPreco)
{
    Definicao d;
    switch (tipo) {
    case Tipo::MargemBruta: {
        d = base(QStringLiteral("Relatório Produtos Margem Bruta"), colunasMargem(), std::move(dados));
        // All four sums are declared because the summary below prints all four. The order here is
        // free, as the lines look them up by name; the order of the total() calls is the one
        // printed.
        d.somas = {somaQuantidade(), somaVenda(), somaCusto(), somaLucro()};
        d.resumo = Linhas()
                       .total(QStringLiteral("Valor Total Preço de Venda X Quant. R$:"), QStringLiteral("VENDA"))
                       .total(QStringLiteral("Valor Total Preço de Custo X Quant. R$:"), QStringLiteral("CUSTO"))
                       .total(QStringLiteral("Valor Total Lucro X Quantidade R$:"), QStringLiteral("LUCRO"))
                       .total(QStringLiteral("Quantidade Total"), QStringLiteral("QTD"), QString())
                       .banda();
        break;
    }
    case Tipo::PorCategoria:
        d = base(QStringLiteral("Listagem Analítica de Produtos Agrupados por Categoria"), colunasMargem(),
                 std::move(dados));
        d.somas = {somaQuantidade()};
        // The one "QTD" sum serves both the footer of each category and the summary at the end.
        agrupaPorCategoria(d, true);
        d.resumo = Linhas().total(QStringLiteral("Quantidade Total"), QStringLiteral("QTD"), QString()).banda();
        break;
    case Tipo::PorFornecedor: {
        d = base(QStringLiteral("Relatório Produtos por Fornecedor"),
                 {texto(QStringLiteral("Código"), QStringLiteral("CODBARRAS"), 22),
                  texto(QStringLiteral("Descrição do Produto"), QStringLiteral("DESCRICAO"), 40),
                  texto(QStringLiteral("Unidade"), QStringLiteral("UNIDADE"), 11),
                  quantidade(QStringLiteral("Quantidade"), 15),
                  texto(QStringLiteral("Categoria"), QStringLiteral("CTG_PRO_DESCRICAO"), 22),
                  texto(QStringLiteral("Localização"), QStringLiteral("LOCALIZACAO"), 17),
                  texto(QStringLiteral("Fabricante"), QStringLiteral("LARGURA"), 15),
                  valor(QStringLiteral("Preço"), QStringLiteral("PRECOVENDA"), 15),
                  valor(QStringLiteral("Preço Index"), QStringLiteral("PRECOATACADO"), 16)},
                 std::move(dados));
        d.somas = {somaQuantidade()};
        Grupo g;
        // Grouped by the supplier's key with the name as heading, so suppliers of equal name are
        // not merged. This group is built by hand because agrupaPorCategoria() is tied to the
        // category fields; it has no footer, and the quantity is totalled only in the summary.
        g.campo = QStringLiteral("CONTROLE");
        g.cabecalho = Banda({Elemento::campoLinha(QRectF(0, 1, 150, 0), QStringLiteral("EMPRESA")).negrito()});
        d.grupos.push_back(std::move(g));
        d.resumo = Linhas().total(QStringLiteral("Quantidade Total"), QStringLiteral("QTD"), QString()).banda();
        break;
    }
    case Tipo::InventarioCategoria: {
        d = base(QStringLiteral("Inventário por Categoria_: Estoque x Custo   para   conferência"),
                 {texto(QStringLiteral("Código"), QStringLiteral("CODBARRAS"), 24),
                  texto(QStringLiteral("Descrição do Produto"), QStringLiteral("DESCRICAO"), 56),
                  valor(QStringLiteral("Preço Custo"), QStringLiteral("PRECOCUSTO"), 20),
                  quantidade(QStringLiteral("Quantidade"), 18),
                  qtdPrecoCusto(QStringLiteral("R$ Qtd. x Custo"), 26),
                  Coluna(QStringLiteral("Conferencia"), [](const Contexto &) { return QVariant(); }, 38)},
                 std::move(dados));
        // The blank counting column, ruled on every line.
        const QRectF conferencia = d.coluna(QStringLiteral("Conferencia"));
        // The position is asked of the finished definition, hence after base(). The rule then
        // follows the column if a width before it changes. The column is looked up by its title,
        // so the text must stay equal to the one given above.
        d.detalhe = Banda({Elemento::traco(4.2, conferencia.left(), conferencia.right(), 0.1)});
        d.somas = {somaQuantidade(), somaCusto()};
        // Both flags on give a footer of two lines, 1 + 9 + 1 = 11 high, and make "CUSTO"
        // necessary among the sums.
        agrupaPorCategoria(d, true, true);
        d.resumo = Linhas()
                       .total(QStringLiteral("Quantidade Total"), QStringLiteral("QTD"), QString())
                       .total(QStringLiteral("Valor Total Preço de Custo X Quant. R$:"), QStringLiteral("CUSTO"))
                       .banda();
        break;
    }
    case Tipo::Inventario:
        d = base(QStringLiteral("Inventário_:  Estoque x Custo"),
                 {texto(QStringLiteral("Código"), QStringLiteral("CODPRODUTO"), 14),
                  texto(QStringLiteral("Barras/Ref."), QStringLiteral("CODBARRAS"), 24),
                  texto(QStringLiteral("Descrição do Produto"), QStringLiteral("DESCRICAO"), 58),
                  texto(QStringLiteral("Unidade"), QStringLiteral("UNIDADE"), 12),
                  valor(QStringLiteral("Preço Custo"), QStringLiteral("PRECOCUSTO"), 20),
                  quantidade(QStringLiteral("Quantidade"), 18),
                  qtdPrecoCusto(QStringLiteral("R$ Qtd. x Custo"), 26)},
                 std::move(dados));
        d.somas = {somaQuantidade(), somaCusto()};
        // Without groups, the three lines all stand in the final summary, and the first and last
        // read the same "QTD" sum.
        d.resumo = Linhas()
                       .total(QStringLiteral("Quantidade Agrupada :"), QStringLiteral("QTD"), QString())
                       .total(QStringLiteral("Total Preço de Custo X Quant. R$:"), QStringLiteral("CUSTO"))
                       .total(QStringLiteral("Quantidade Total"), QStringLiteral("QTD"), QString())
                       .banda();
        break;
    case Tipo::Validade:
        d = base(QStringLiteral("Listagem Analítica de Produtos por Validade"),
                 {texto(QStringLiteral("Código"), QStringLiteral("CODBARRAS"), 26),
                  texto(QStringLiteral("Descrição do Produto"), QStringLiteral("DESCRICAO"), 80),
                  valor(QStringLiteral("Preço Venda"), QStringLiteral("PRECOVENDA"), 24),
                  Coluna(QStringLiteral("Validade"), QStringLiteral("VALIDADE"), 22, Qt::AlignLeft,
                         QStringLiteral("dd/mm/yyyy")),
                  quantidade(QStringLiteral("Quant"), 20)},
                 std::move(dados));
        d.somas = {somaQuantidade()};
        agrupaPorCategoria(d, true);
        d.resumo = Linhas().total(QStringLiteral("Quantidade Total"), QStringLiteral("QTD"), QString()).banda();
        break;
    case Tipo::Fiscal:
        d = base(QStringLiteral("Relatório com dados Fiscais por Categoria"),
                 {texto(QStringLiteral("Código"), QStringLiteral("CODBARRAS"), 24),
                  texto(QStringLiteral("Descrição do Produto"), QStringLiteral("DESCRICAO"), 70),
                  valor(QStringLiteral("ICMS CRÉDITO %"), QStringLiteral("CREDITO_ICMS"), 22),
                  valor(QStringLiteral("Preço Venda"), QStringLiteral("PRECOVENDA"), 22),
                  valor(QStringLiteral("IPI COMPRA %"), QStringLiteral("IPI_S_PRECOCOMPRA"), 22),
                  Coluna(QStringLiteral("ICMS DÉBITO %"), QStringLiteral("ALIQUOTA"), 22, direita())},
                 std::move(dados));
        // The sum works on the row's field, not on a printed column: this listing totals the
        // quantity without showing it line by line. The price table below does the same.
        d.somas = {somaQuantidade()};
        // No footer here: the categories only get their heading, and the quantity appears once at
        // the end.
        agrupaPorCategoria(d, false);
        d.resumo = Linhas().total(QStringLiteral("Quantidade Total"), QStringLiteral("QTD"), QString()).banda();
        break;
    case Tipo::Geral: {
        // Built before base() because its last column depends on `semPreco`. Headings and fields
        // do not share names: "NCM" reads FABRICANTE and "N.Original" reads PARCELA, as
        // "Fabricante" reads LARGURA in other listings. Check the field, not the title, before
        // moving a column.
        std::vector<Coluna> c = {texto(QStringLiteral("Barras"), QStringLiteral("CODBARRAS"), 21),
                                 texto(QStringLiteral("Nome"), QStringLiteral("DESCRICAO"), 36),
                                 texto(QStringLiteral("Unidade"), QStringLiteral("UNIDADE"), 11),
                                 quantidade(QStringLiteral("Quantidade"), 15),
                                 texto(QStringLiteral("Categoria"), QStringLiteral("CTG_PRO_DESCRICAO"), 18),
                                 texto(QStringLiteral("C_ICMS"), QStringLiteral("ALIQUOTA"), 10),
                                 texto(QStringLiteral("NCM"), QStringLiteral("FABRICANTE"), 14),
                                 texto(QStringLiteral("Fornecedor"), QStringLiteral("EMPRESA"), 22),
                                 texto(QStringLiteral("Localização"), QStringLiteral("LOCALIZACAO"), 15)};
        // Either column is 15 wide, so the total of 177 is the same with and without the price.
        c.push_back(semPreco ? texto(QStringLiteral("N.Original"), QStringLiteral("PARCELA"), 15)
                             : valor(QStringLiteral("Preço Venda"), QStringLiteral("PRECOVENDA"), 15));
        d = base(QStringLiteral("Relatório Geral para Conferência"), std::move(c), std::move(dados));
        d.somas = {somaQuantidade()};
        d.resumo = Linhas().total(QStringLiteral("Quantidade Total"), QStringLiteral("QTD"), QString()).banda();
        break;
    }
    case Tipo::SimplesConferencia:
        d = base(QStringLiteral("Relatório Simples Conferência de Estoque e Estoque Mínimo"),
                 {texto(QStringLiteral("Código"), QStringLiteral("CODPRODUTO"), 14),
                  texto(QStringLiteral("Cod.Barras/Ref."), QStringLiteral("CODBARRAS"), 24),
                  texto(QStringLiteral("Descrição"), QStringLiteral("DESCRICAO"), 56),
                  texto(QStringLiteral("UND"), QStringLiteral("UNIDADE"), 9),
                  texto(QStringLiteral("Fabricante"), QStringLiteral("LARGURA"), 18),
                  texto(QStringLiteral("N.Original"), QStringLiteral("PARCELA"), 20),
                  quantidade(QStringLiteral("Estoque"), 16),
                  Coluna(QStringLiteral("Est.Minimo"), QStringLiteral("ESTOQUEMIN"), 16, direita())},
                 std::move(dados));
        // The minimum stock gets a sum of its own beside the quantity, under the name the second
        // summary line asks for. The count of products on the third line needs none.
        d.somas = {somaQuantidade(), Soma(QStringLiteral("MINIMO"), QStringLiteral("ESTOQUEMIN"))};
        d.resumo = Linhas()
                       .total(QStringLiteral("Quantidade Total Estoque:"), QStringLiteral("QTD"), QString())
                       .total(QStringLiteral("Quantidade Total Estoque Minimo:"), QStringLiteral("MINIMO"), QString())
                       .contagem(QStringLiteral("Total de Produtos:"))
                       .banda();
        break;
    case Tipo::TabelaPreco:
        d = base(QStringLiteral("Tabela de Preço: Cód.Barras, Descrição, Unidade, Preço, Preço Index"),
                 {texto(QStringLiteral("Barras"), QStringLiteral("CODBARRAS"), 30),
                  texto(QStringLiteral("Nome"), QStringLiteral("DESCRICAO"), 100),
                  texto(QStringLiteral("Unidade"), QStringLiteral("UNIDADE"), 20),
                  valor(QStringLiteral("Preço Venda"), QStringLiteral("PRECOVENDA"), 30)},
                 std::move(dados));
        d.somas = {somaQuantidade()};
        d.resumo = Linhas().total(QStringLiteral("Quantidade Total"), QStringLiteral("QTD"), QString()).banda();
        break;
    default:
        // A type with no listing, such as the label types, gives a definition with no title and no
        // columns, but still with its data.
        d = base(QString(), {}, std::move(dados));
        break;
    }
    return d;
}

namespace {

// The bar code is computed for each label from CODBARRAS, because the field itself lacks the
// asterisks that textoCode39() adds.
Elemento code39(const QRectF &area)
{
    return Elemento::code39Calculado(
        area, [](const Contexto &c) { return QVariant(textoCode39(c[QStringLiteral("CODBARRAS")])); });
}

// Cuts by characters, not by printed width: with 30, a description of 42 loses its last 12 and a
// shorter one stays whole. The limit is captured by value, since the function runs after this one
// has returned.
Elemento inicioDaDescricao(const QRectF &area, int caracteres)
{
    return Elemento::calculado(area, [caracteres](const Contexto &c) {
        const QVariant d = c[QStringLiteral("DESCRICAO")];
        // A null description stays null instead of turning into an empty text.
        return d.isNull() ? QVariant() : QVariant(d.toString().left(caracteres));
    });
}

QPageSize paginaMm(double largura, double altura, const QString &nome)
{
    // ExactMatch keeps the size as given; Qt's default, a fuzzy match, could swap it for a
    // standard paper of nearly the same size.
    return QPageSize(QSizeF(largura, altura), QPageSize::Millimeter, nome, QPageSize::ExactMatch);
}

} // namespace

// Fills in paper, grid and one label's elements, whose coordinates start at that label's own
// corner. `inicio` is handed on unchanged, and `oferta` matters only to EtiquetaPrecos.
Etiquetas etiquetas(Tipo tipo, Dados dados, int inicio, bool oferta)
{
    Etiquetas e;
    e.dados = std::move(dados);
    e.inicio = inicio;
    // A reference into the result, so assigning to it fills the label directly. Each case assigns
    // the whole list; anything extra has to be appended after that.
    auto &el = e.etiqueta.elementos;
    switch (tipo) {
    case Tipo::EtiquetaVarejo: // A4, three across, Code 39
        e.papel = QPageSize(QPageSize::A4);
        // Side margins of 20.32 leave 189.68 of A4's 210 mm, about 63 for each of three labels.
        // The elements end at 61 at most. The price on this label is PRECOATACADO, not PRECOVENDA.
        e.margens = QMarginsF(7.62, 12.7, 12.7, 7.62);
        e.colunas = 3;
        e.altura = 25.4;
        el = {Elemento::campoLinha(QRectF(2, 1, 59, 0), QStringLiteral("DESCRICAO")).negrito(),
              Elemento::campoLinha(QRectF(2, 5.5, 30, 0), QStringLiteral("PRECOATACADO"), Preco).negrito().tamanho(10),
              Elemento::campoLinha(QRectF(33, 5.5, 28, 0), QStringLiteral("CODFORNECEDOR"))
                  .prefixo(QStringLiteral("FOR.:")),
              code39(QRectF(2, 11, 58, 12))};
        break;
    case Tipo::EtiquetaA4: // Letter, three across
        e.papel = QPageSize(QPageSize::Letter);
        e.margens = QMarginsF(12.0, 7.7, 7.0, 7.62);
        e.colunas = 3;
        // Letter is 215.9 mm wide: less margins of 19 and two gaps of 3, 190.9 remain, again about
        // 63 a label.
        e.espacoColunas = 3.0;
        e.altura = 25.4;
        el = {Elemento::campoLinha(QRectF(2, 1, 59, 0), QStringLiteral("DESCRICAO")).negrito(),
              Elemento::rotulo(QRectF(2, 6.5, 14, 0), QStringLiteral("Preço_ :")),
              Elemento::campoLinha(QRectF(16, 6.5, 40, 0), QStringLiteral("PRECOVENDA"), Preco).negrito().tamanho(10),
              Elemento::campoLinha(QRectF(2, 12, 57, 0), QStringLiteral("PRECOATACADO"), Preco)
                  .prefixo(QStringLiteral("Preço Index_: ")),
              Elemento::rotulo(QRectF(2, 17, 14, 0), QStringLiteral("Código :")),
              Elemento::campoLinha(QRectF(16, 17, 40, 0), QStringLiteral("CODBARRAS"))};
        break;
    case Tipo::EtiquetaArgoxBijoux: // 104 x 20 mm, two across
        e.papel = paginaMm(104.0, 20.0, QStringLiteral("Etiqueta 104 x 20 mm"));
        e.colunas = 2;
        // The page is as tall as one label, 20 mm, so it holds a single row. Each of the two
        // labels has 52 mm of width, and the elements stop at 49.
        e.linhas = 1;
        e.altura = 20.0;
        el = {Elemento::campoLinha(QRectF(3, 3, 46, 0), QStringLiteral("PRECOVENDA"), Preco).negrito().tamanho(10),
              Elemento::campoLinha(QRectF(3, 10, 46, 0), QStringLiteral("CODBARRAS"))};
        break;
    case Tipo::EtiquetaPrecos: // 105 x 180 mm, one across
        e.papel = paginaMm(105.0, 180.0, QStringLiteral("Etiqueta 105 x 180 mm"));
        e.colunas = 1;
        e.espacoColunas = 1.55;
        // Four labels of 45 fill the 180 mm of height. The description is cut at 30 characters
        // because it is printed larger here, at size 12.
        e.altura = 45.0;
        el = {Elemento::campoLinha(QRectF(4, 2, 60, 0), QStringLiteral("CODBARRAS")),
              inicioDaDescricao(QRectF(4, 8, 97, 0), 30).negrito().tamanho(12),
              Elemento::campoLinha(QRectF(40, 18, 61, 14), QStringLiteral("PRECOVENDA"), Preco, Qt::AlignRight)
                  .negrito()
                  .tamanho(24)};
        // Appended after the list is assigned, or the assignment would discard it. The word ends
        // at 38, left of the price, which starts at 40.
        if (oferta)
            el.push_back(Elemento::rotulo(QRectF(4, 20, 34, 0), QStringLiteral("OFERTA:")).negrito().tamanho(14));
        break;
    case Tipo::EtiquetaRoupas: { // 102 x 79 mm, two across, logo and Code 39
        e.papel = paginaMm(102.0, 79.0, QStringLiteral("Etiqueta 102 x 79 mm"));
        e.colunas = 2;
        e.linhas = 1;
        // Again one row a page, with 51 mm for each label and elements ending at 48. Going down,
        // the bars take 34 to 48 and the exchange notice starts at 51; keep that gap when changing
        // a height.
        e.altura = 79.0;
        el = {Elemento::figura(QRectF(3, 2, 45, 12), logomarcaDaEmpresa()),
              inicioDaDescricao(QRectF(3, 16, 45, 0), 25).negrito(),
              Elemento::rotulo(QRectF(3, 22, 12, 0), QStringLiteral("Preço :")),
              Elemento::campoLinha(QRectF(15, 22, 33, 0), QStringLiteral("PRECOVENDA"), Preco).negrito().tamanho(10),
              Elemento::rotulo(QRectF(3, 28, 12, 0), QStringLiteral("Código :")),
              Elemento::campoLinha(QRectF(15, 28, 33, 0), QStringLiteral("CODBARRAS")),
              code39(QRectF(3, 34, 45, 14)),
              Elemento::rotulo(QRectF(3, 51, 45, 0), QStringLiteral("TROCA EM 10 DIAS COM ESTA ETIQUETA")).tamanho(6),
              Elemento::calculado(
                  QRectF(3, 57, 45, 0),
                  [](const Contexto &c) {
                      const QVariant p = c[QStringLiteral("PRECOVENDA")];
                      return p.isNull() ? QVariant() : QVariant(p.toDouble() / 4);
                  },
                  Preco)
                  .prefixo(QStringLiteral("4 X "))
                  .negrito()
                  .tamanho(10)};
        break;
    }
    default:
        // Other types keep the data and start position but get no elements, and paper and grid
        // stay as Etiquetas sets them.
        break;
    }
    return e;
}

} // namespace ImpressaoProdutos
