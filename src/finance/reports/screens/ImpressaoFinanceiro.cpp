/*
 * Turns a finance report's query and parameters into a Definicao, the layout of its pages: row
 * source, columns, groups, bands and sums. relatorioFinanceiro chooses by kind: the plain lists
 * pass through lista, grupo and listaAgrupada, the lists by client and by due date add charge
 * columns, and the summary and the two forms place their elements by hand. Rows of lists and forms
 * come from a cursor over LeituraTitulos, and fields are looked up by name when a row is placed.
 * The functions stored in a layout outlive the code that builds it, so they capture by value. Sums
 * of money are kept in cents and tied to the totals by short names such as "V", which must match
 * on both sides.
 */
#include "finance/reports/screens/ImpressaoFinanceiro.h"

#include "core/ZelkLib.h"
#include "finance/common/screens/CaixaDeFormulario.h"
#include "finance/reports/logic/LeituraTitulos.h"

#include <algorithm>

using namespace Relatorio;
using RelatorioFinanceiro::Tipo;

namespace {

// Amounts in the lists, their totals and the bank slip. Unlike MoedaResumo its pattern has no
// thousands group.
const QString Moeda = QStringLiteral("R$ 0.00");
// The summary's totals: thousands grouped, and zero printed "R$ 0,00".
const QString MoedaResumo = QStringLiteral("R$ ###,##0.00");

// Column names are plain upper-case ASCII, the case in which CursorTitulos stores its keys. A name
// that the statement does not select would compile all the same, so check new ones against
// ColunasTitulo.
QString campo(const char *nome) { return QString::fromLatin1(nome); }

// Gathers from the row the seven values that RelatorioFinanceiro::encargos works on. The statement
// of the lists selects them all; the summary's statement does not, so this is for rows of titles.
RelatorioFinanceiro::TituloEncargos tituloDe(const Contexto &x)
{
    RelatorioFinanceiro::TituloEncargos t;
    // A null type becomes 0, which is not 2 (receivable), so such a title gets no charges.
    t.tipoConta = x[campo("CONT_TIPOCONTA")].toInt();
    t.situacao = x[campo("CONT_SITUACAO")].toString();
    t.valor = Dinheiro::doBanco(x[campo("CONT_VALOR")]);
    t.juros = Dinheiro::doBanco(x[campo("CONT_JUROS")]);
    t.valorJuros = Dinheiro::doBanco(x[campo("CONT_VALORJUROS")]);
    // A null date becomes an invalid QDate; encargos tests isValid before it counts days from
    // either date.
    t.vencimento = x[campo("CONT_DATAVENCIMENTO")].toDate();
    t.pagamento = x[campo("CONT_DATAPAGA")].toDate();
    return t;
}

// The rows of a list, read as LeituraTitulos reads them.
class CursorTitulos : public Cursor {
public:
    // The batch sizes stay at LeituraTitulos's defaults, 100 codes for the first page and 100 for
    // each later batch.
    CursorTitulos(QSqlDatabase db, const RelatorioFinanceiro::Consulta &q) : m_leitura(std::move(db), q) {}

    // LeituraTitulos reports failure by throwing DbError; here it becomes false with the text in
    // *erro, the form the Cursor methods use.
    bool abre(QString *erro) override
    {
        try {
            m_leitura.abre();
            return true;
        } catch (const DbError &e) {
            *erro = e.text();
            return false;
        }
    }
    // False has two meanings: at the end of the rows *erro is left as it was, and after a DbError
    // it holds the message. A caller has to look at *erro to tell a complete list from one cut
    // short.
    bool proxima(Linha &linha, QString *erro) override
    {
        // A fresh list for each row, because its contents are moved into the Linha below.
        QVariantList v;
        try {
            if (!m_leitura.proxima(v))
                return false;
        } catch (const DbError &e) {
            *erro = e.text();
            return false;
        }
        // The reader knows its column names only once a row was read, so the map from name to
        // position is built after the first success, not in abre. Later rows reuse it, and a list
        // without rows never builds one.
        if (!m_campos) {
            auto campos = std::make_shared<Linha::Campos>();
            const QStringList &nomes = m_leitura.campos();
            // The first column of a name wins. If positions 28 and 30 were both called EMPRESA, a
            // lookup would find the supplier's at 28 and the carrier's could not be reached by
            // name; the alias EMPRESA_TRANSP in the statement keeps them apart.
            for (int i = 0; i < nomes.size(); ++i)
                if (!campos->contains(nomes.at(i).toUpper()))
                    campos->insert(nomes.at(i).toUpper(), i);
            // Filled first and then held as const: the same map is handed to every row, so it must
            // not change afterwards.
            m_campos = std::move(campos);
        }
        linha = Linha(m_campos, std::move(v));
        return true;
    }

private:
    RelatorioFinanceiro::LeituraTitulos m_leitura;
    // Null until the first row. Shared by pointer, so that a row does not need a copy of the
    // names.
    std::shared_ptr<const Linha::Campos> m_campos;
};

// The report's rows: the lists and forms by their titles, the summary by
// its own statement.
Dados dadosDe(QSqlDatabase db, const ParametrosRelatorioFinanceiro &p)
{
    // Without a statement of codes there is nothing to read in two steps, and the plain statement
    // runs as it stands. RelatorioFinanceiro::consulta fills `chaves` for the lists and the forms.
    if (p.consulta.chaves.isEmpty())
        return Dados::consulta(db, p.consulta.sql, p.consulta.valores);
    // The query is copied into the function below because `p` is only a reference and may be gone
    // when the cursor is made. Each call of the function makes a new cursor with a LeituraTitulos
    // of its own, so one reading does not continue another.
    const RelatorioFinanceiro::Consulta q = p.consulta;
    return Dados::cursor([db, q]() -> std::unique_ptr<Cursor> { return std::make_unique<CursorTitulos>(db, q); });
}

// The charge columns of the row being placed.
struct Calculo {
    // The day up to which an open title's charges run. It comes from the parameters, not from the
    // clock, so every row of one report is worked out to the same day.
    QDate hoje;
    // Monthly interest and fine, passed on to encargos as they come. porCliente and porVencimento
    // fill this struct by position, so the order of the three fields matters.
    double juro = 0, multa = 0;
    // Works the charges out anew at each call; nothing is kept between columns. Where BaixaTitulos
    // refuses the calculation, encargos throws DbError, which passes through here to whoever asked
    // for the value.
    RelatorioFinanceiro::Encargos de(const Contexto &x) const
    {
        return RelatorioFinanceiro::encargos(tituloDe(x), hoje, juro, multa);
    }
};

// A charge column of the row being placed, in reais; empty where the line
// has none.
Valor encargo(const Calculo &k, std::optional<Dinheiro> RelatorioFinanceiro::Encargos::*coluna)
{
    // `coluna` points to the member of Encargos to show, so one function serves several columns.
    // The optional is tested, not the amount: a payable title has no value and prints blank, while
    // a cancelled receivable has a zero and prints as a zero amount.
    return [k, coluna](const Contexto &x) -> QVariant {
        const std::optional<Dinheiro> v = k.de(x).*coluna;
        return v ? QVariant(v->reais()) : QVariant();
    };
}

// The days late, the charges and the updated value of each title, as wide
// as the list wants them.
std::vector<Coluna> colunasEncargos(const Calculo &k, double dias, double encargos, double atualizado)
{
    // The updated value comes last. porVencimento finds it by position to line its totals up, so a
    // column added or moved here changes that index too.
    return {Coluna(QStringLiteral("Dias"),
                   [k](const Contexto &x) -> QVariant {
                       // Blank and 0 differ: a payable title gives no days at all, and a
                       // receivable paid by its due date gives 0. One due on 10 March and paid on
                       // 15 March gives 5.
                       const auto e = k.de(x);
                       return e.dias ? QVariant(*e.dias) : QVariant();
                   },
                   dias, Qt::AlignRight),
            Coluna(QStringLiteral("Encargos"), encargo(k, &RelatorioFinanceiro::Encargos::encargos), encargos,
                   Qt::AlignRight, Moeda),
            Coluna(QStringLiteral("Valor Atualizado"), encargo(k, &RelatorioFinanceiro::Encargos::atualizado),
                   atualizado, Qt::AlignRight, Moeda)};
}

// A sum in cents of what a paid title recorded (`pago`) or of what an open
// one works out to (`aberto`).
Soma somaPelaSituacao(const QString &nome, const Calculo &k, Dinheiro RelatorioFinanceiro::TituloEncargos::*pago,
                      std::optional<Dinheiro> RelatorioFinanceiro::Encargos::*aberto)
{
    // Both member pointers and the whole Calculo are copied into the function, which runs once the
    // layout is already built.
    return Soma(nome, [k, pago, aberto](const Contexto &x) {
        const auto t = tituloDe(x);
        // The state alone decides here, not the account type. A paid payable with 5.00 in
        // CONT_JUROS adds 500 cents to the sum of charges, although its charge column is blank.
        if (RelatorioFinanceiro::situacaoPaga(t.situacao))
            return double((t.*pago).centavos());
        // A title without charges, such as an open payable, counts as zero. Cents are whole
        // numbers, which a double adds exactly at these sizes: 0.10 and 0.20 add as 10 + 20 = 30,
        // with no binary fraction to drift.
        return double(Dinheiro::nuloComoZero(RelatorioFinanceiro::encargos(t, k.hoje, k.juro, k.multa).*aberto).centavos());
    });
}

// The columns of `a` followed by those of `b`.
std::vector<Coluna> junta(std::vector<Coluna> a, std::vector<Coluna> b)
{
    // Both vectors are the function's own copies, so the columns of `b` can be moved out instead
    // of copied again.
    a.insert(a.end(), std::make_move_iterator(b.begin()), std::make_move_iterator(b.end()));
    return a;
}

// Red for a payable title, blue for any other.
QColor corDoValor(const Contexto &x)
{
    // A null type reads as 0 and so comes out blue, like a receivable.
    return x[campo("CONT_TIPOCONTA")].toInt() == 1 ? QColor(Qt::red) : QColor(Qt::blue);
}

// A sum kept in cents, shown in reais.
Valor somaReais(const QString &nome, bool geral)
{
    // `geral` chooses the sum of the whole report, otherwise that of the current group. `nome`
    // must be one of the layout's `somas`. The division undoes the cents: 12345 gives 123.45.
    return [nome, geral](const Contexto &x) -> QVariant {
        return (geral ? x.somaGeral(nome) : x.soma(nome)) / 100.0;
    };
}
// Pairs with somaReais, which divides by 100 again. It takes a column in reais, so it also serves
// the summary's totals, which its statement has already turned back into reais: 150.50 is added as
// 15050.
Soma somaCentavos(const QString &nome, const char *coluna)
{
    const QString c = campo(coluna);
    return Soma(nome, [c](const Contexto &x) { return double(Dinheiro::doBanco(x[c]).centavos()); });
}

// Shorthands for the columns of the lists: a plain text column, a date with a fixed width of 20,
// and the title's value.
Coluna texto(const QString &titulo, const char *c, double largura) { return Coluna(titulo, campo(c), largura); }
Coluna data(const QString &titulo, const char *c) { return Coluna(titulo, campo(c), 20); }
// In the grouped lists this column has to stay last, because total() puts the sums under the last
// column.
Coluna valor(bool colorido)
{
    Coluna v(QStringLiteral("Valor"), campo("CONT_VALOR"), 24, Qt::AlignRight, Moeda);
    if (colorido)
        v.cor = corDoValor;
    return v;
}

// The common frame of a list: its title, side caption, page, period
// captions and columns.
Definicao lista(QSqlDatabase db, const ParametrosRelatorioFinanceiro &p, const QString &titulo, const QString &lateral,
                bool paisagem, bool periodo, std::vector<Coluna> colunas, const QFont &detalhe = fonte(8))
{
    // The frame is complete when it returns, widths included; the callers then add sums, groups
    // and totals, which are placed by those widths.
    Definicao d;
    d.fonteDetalhe = detalhe;
    d.titulo = titulo;
    d.subtitulo = lateral;
    d.papel = QPageSize(QPageSize::A4);
    d.orientacao = paisagem ? QPageLayout::Landscape : QPageLayout::Portrait;
    d.ajustaTextos = true;
    d.dados = dadosDe(db, p);
    d.colunas = std::move(colunas);
    // Each column as wide as its title already, so the totals placed under
    // a column stay under it.
    QFont negrito = d.fonteDetalhe;
    // Titles are measured in the bold form of the detail font, so a list that asks for a smaller
    // font gets narrower minimum widths.
    negrito.setBold(true);
    // A column asked for at 5 whose title measures 7.2 becomes 7.7, and one asked for at 20 with
    // the same title stays at 20. This has to come before total() or porVencimento reads a
    // column's position, or the sums would stand under the old places.
    for (Coluna &c : d.colunas)
        c.largura = std::max(c.largura, larguraTexto(negrito, c.titulo) + 0.5);
    // Lists that pass false keep an empty header here. The captions are printed as the texts they
    // are, since periodoDaLista may put "indeterminado " where a date would stand.
    if (periodo) {
        const double h = alturaLinha(fonte(8, true)) + 0.5;
        d.cabecalho.nome = QStringLiteral("Periodo");
        d.cabecalho.elementos = {
            Elemento::rotulo(QRectF(0, 0, 22, h), QStringLiteral("Periodo de:")).negrito(),
            Elemento::rotulo(QRectF(23, 0, 24, h), p.periodo.de).negrito(),
            Elemento::rotulo(QRectF(48, 0, 5, h), QStringLiteral("a")).negrito(),
            Elemento::rotulo(QRectF(54, 0, 30, h), p.periodo.ate).negrito(),
        };
        d.cabecalho.altura = h + 1;
    }
    return d;
}

// A group naming its party or date on a line of its own.
Grupo grupo(const QString &chave, const QString &rotulo, Valor texto)
{
    // `chave` must be a column by which the statement keeps equal rows together. `texto` is what
    // the reader sees and may be another column: the supplier's list groups on the code and shows
    // the company's name.
    Grupo g;
    g.campo = chave;
    // The line height of the bold font and a little air; the band's own height adds 1.5, of which
    // 1 is the gap above the text.
    const double h = alturaLinha(fonte(8, true)) + 0.5;
    g.cabecalho.nome = QStringLiteral("Grupo");
    g.cabecalho.elementos = {Elemento::rotulo(QRectF(0, 1, 34, h), rotulo).negrito(),
                             Elemento::calculado(QRectF(35, 1, 160, h), std::move(texto)).negrito()};
    g.cabecalho.altura = h + 1.5;
    return g;
}
Valor doCampo(const char *c)
{
    // The name is turned into a QString once and copied into the function, not converted again for
    // every row.
    const QString n = campo(c);
    return [n](const Contexto &x) { return x[n]; };
}

// "Total :" (and "Total Geral:") of CONT_VALOR under the value column.
Banda total(const Definicao &d, const QString &rotulo, bool geral, const QString &nome)
{
    // The value is taken to be the last column, and `d` must already have its final columns.
    const int ultima = int(d.colunas.size()) - 1;
    QRectF v = d.coluna(ultima);
    // A column that would end beyond the printable width is moved back whole, keeping its width:
    // with a right edge of 192 on a width of 190 it shifts 2 to the left. The label and the rule
    // follow, since they are placed from its left edge.
    v.moveRight(std::min(v.right(), d.larguraUtil()));
    const double h = alturaLinha(fonte(8, true)) + 0.5;
    Banda b;
    b.nome = nome;
    // The label's box starts 42 before the column and is 40 wide, so the text ends 2 short of the
    // amount. The sum "V" is the one listaAgrupada registers.
    b.elementos = {Elemento::traco(0.3, v.left() - 30, v.right()),
                   Elemento::rotulo(QRectF(v.left() - 42, 1, 40, h), rotulo, Qt::AlignRight).negrito(),
                   Elemento::calculado(QRectF(v.left(), 1, v.width(), h), somaReais(QStringLiteral("V"), geral), Moeda,
                                       Qt::AlignRight)
                       .negrito()};
    b.altura = h + 2;
    return b;
}

// A list grouped on `chave` with the total of each group and, when asked,
// the grand total.
Definicao listaAgrupada(Definicao d, Grupo g, const QString &rotuloTotal, const QString &rotuloGeral)
{
    // The one sum of these lists, read both by the group's total and by the grand total.
    d.somas.push_back(somaCentavos(QStringLiteral("V"), "CONT_VALOR"));
    // The footer is set before the group is moved into the layout; after the move `g` no longer
    // holds it.
    g.rodape = total(d, rotuloTotal, false, QStringLiteral("Total"));
    d.grupos.push_back(std::move(g));
    // An empty label means no grand total, as in the lists by account type, account kind, carrier
    // and staff member.
    if (!rotuloGeral.isEmpty())
        d.resumo = total(d, rotuloGeral, true, QStringLiteral("TotalGeral"));
    return d;
}

// The columns shared by the lists by account kind, carrier and account heading. They ask for 184,
// and with the 20 of the column each caller puts in front 204, before any widening; those three
// lists are landscape. The value closes the list, as total() needs.
std::vector<Coluna> colunasBanco(bool colorido)
{
    return {texto(QStringLiteral("Banco"), "BANCO", 34),
            texto(QStringLiteral("Agência"), "CONT_AGENCIA", 20),
            texto(QStringLiteral("Conta"), "CONT_CONTA_CORR", 20),
            texto(QStringLiteral("Numero Cheque"), "CONT_NUMCHEQUE", 28),
            data(QStringLiteral("Data Vencimento"), "CONT_DATAVENCIMENTO"),
            data(QStringLiteral("Data Pagamento"), "CONT_DATAPAGA"),
            texto(QStringLiteral("Situação"), "CONT_SITUACAO", 18),
            valor(colorido)};
}

// ---------------------------------------------------------------- charges

// Label and value pairs laid out three to a line across a portrait page.
struct Pares {
    // The elements gathered so far; dezTotais moves them into its band at the end.
    std::vector<Elemento> elementos;
    // The top of the line being filled. It moves down only when a third pair completes the line.
    double y = 1;
    // How many pairs were placed; the remainder by three gives the place in the line.
    int n = 0;
    void par(const QString &rotulo, Valor v)
    {
        const double h = alturaLinha(fonte(7, true)) + 0.5;
        // Pairs start at 0, 63 and 126. Each takes 39 for the label, 1 of gap and 22 for the
        // amount, 62 in all, so the third ends at 188, where the rule above the block ends too.
        const double x = (n % 3) * 63.0;
        elementos.push_back(Elemento::rotulo(QRectF(x, y, 39, h), rotulo, Qt::AlignRight).comFonte(fonte(7, true)));
        elementos.push_back(Elemento::calculado(QRectF(x + 40, y, 22, h), std::move(v), Moeda, Qt::AlignRight)
                                .comFonte(fonte(7, true)));
        if (++n % 3 == 0)
            y += h + 0.5;
    }
};

// Builds the same block twice for porCliente: under each client with the group's sums, and at the
// end with the report's. The amounts are looked up when the band is printed, so only the names of
// the sums are fixed here.
Banda dezTotais(bool geral)
{
    struct T {
        const char *rotulo, *rotuloGeral, *soma;
    };
    // The order is the order on the page, three to a line: P, PA and EV, then VA, PP and EP, then
    // AP, TD and TP, and AS alone on the fourth. Each name in the last column must exist among the
    // sums of porCliente.
    static const T totais[] = {
        {"Valor Principal:", "Total Geral Valor Principal:", "P"},
        {"Principal Aberto:", "Geral Principal Aberto:", "PA"},
        {"Encargo Vencido: ", "Geral Encargo Vencido: ", "EV"},
        {"Valor Atualizado:", "Geral Atualizado:", "VA"},
        {"Principal Pago:", "Geral Principal Pago:", "PP"},
        {"Encargos Pago:", "Geral Encargos Pago:", "EP"},
        {"Atualizado Pago: ", "Geral Atualizado Pago: ", "AP"},
        {"Valor Total Debito", "Geral Total Debito", "TD"},
        {"Total Pago", "Geral Pago", "TP"},
        {"Aberto (Saldo)", "Geral  Aberto (Saldo)", "AS"},
    };
    Pares p;
    for (const T &t : totais)
        p.par(QString::fromUtf8(geral ? t.rotuloGeral : t.rotulo), somaReais(QString::fromLatin1(t.soma), geral));
    Banda b;
    b.nome = geral ? QStringLiteral("TotaisGerais") : QStringLiteral("TotaisCliente");
    b.elementos = std::move(p.elementos);
    b.elementos.insert(b.elementos.begin(), Elemento::traco(0.3, 0, 188));
    // After ten pairs `y` stands at the fourth line, which holds one pair, so that line's height
    // is added. With a multiple of three `y` is already past the last line and nothing is added.
    // For a line height of 3: 1 + 3 * 3.5 = 11.5, then 3 for the open line and 1 of margin, 15.5.
    b.altura = p.y + (p.n % 3 ? alturaLinha(fonte(7, true)) + 0.5 : 0) + 1;
    return b;
}

// The client's list builds its own group instead of using listaAgrupada, because its header has
// two lines of the client's data and its footer ten sums instead of one.
Definicao porCliente(QSqlDatabase db, const ParametrosRelatorioFinanceiro &p)
{
    const Calculo k{p.hoje, p.juroMensal, p.multa};
    // Portrait: twelve columns in a small type, each as wide as its longest
    // text (a slip's number, a date, an amount) or its title.
    Coluna principal(QStringLiteral("Principal"), campo("CONT_VALOR"), 13, Qt::AlignRight, Moeda);
    // Coloured by type like the value of the other lists, but built by hand: valor() would give it
    // the title "Valor" and a width of 24.
    principal.cor = corDoValor;
    // The nine columns here and the three of charges ask for 152, before lista widens those with
    // longer titles.
    Definicao d = lista(db, p, QStringLiteral("Relatório de Contas a Pagar e Receber por Cliente"),
                        QStringLiteral("Vendral - Contas a receber e pagar"), false, true,
                        junta({texto(QStringLiteral("Controle"), "CONT_CODIGO", 8),
                               texto(QStringLiteral("Nosso Numero"), "NOSSO_NUMERO", 23),
                               texto(QStringLiteral("Documento"), "CONT_NUMERODOC", 15),
                               texto(QStringLiteral("Nr. Cheque"), "CONT_NUMCHEQUE", 12),
                               Coluna(QStringLiteral("Emissao"), campo("CONT_DATAEMISSAO"), 13),
                               Coluna(QStringLiteral("Vencimento"), campo("CONT_DATAVENCIMENTO"), 13),
                               Coluna(QStringLiteral("Pagamento"), campo("CONT_DATAPAGA"), 13),
                               texto(QStringLiteral("Situação"), "CONT_SITUACAO", 12), principal},
                              colunasEncargos(k, 5, 12, 13)),
                        fonte(6));
    // One unit between columns, set after lista has made the frame.
    d.espacoColunas = 1;
    // Turns a rule on a title and its charges into a sum in cents. The title is read and its
    // charges are worked out again for each sum, ten times a row, so a costly step added to
    // encargos would be felt here.
    auto s = [k](std::function<Dinheiro(const RelatorioFinanceiro::TituloEncargos &,
                                         const RelatorioFinanceiro::Encargos &)> f) {
        return [k, f](const Contexto &x) {
            const auto t = tituloDe(x);
            return double(f(t, RelatorioFinanceiro::encargos(t, k.hoje, k.juro, k.multa)).centavos());
        };
    };
    using TE = RelatorioFinanceiro::TituloEncargos;
    using EN = RelatorioFinanceiro::Encargos;
    // What a title costs in full: its value and its charges. An open receivable of 100.00 with
    // 12.30 worked out owes 112.30; a paid one of 100.00 with 5.00 of charges owes 105.00, and
    // with 105.00 paid the sum AS gets 0.
    auto debito = [](const TE &t, const EN &e) { return t.valor + RelatorioFinanceiro::encargosDoDebito(t, e); };
    // P, TD and AS take in payable titles as well, while PA, EV, VA and PP get nothing from them,
    // their Encargos being empty. For a paid receivable the charges are those it paid, so they
    // enter both EV and EP.
    d.somas = {
        Soma(QStringLiteral("P"), s([](const TE &t, const EN &) { return t.valor; })),
        Soma(QStringLiteral("PA"), s([](const TE &, const EN &e) { return Dinheiro::nuloComoZero(e.principal); })),
        Soma(QStringLiteral("EV"), s([](const TE &, const EN &e) { return Dinheiro::nuloComoZero(e.encargos); })),
        Soma(QStringLiteral("VA"), s([](const TE &, const EN &e) { return Dinheiro::nuloComoZero(e.atualizado); })),
        Soma(QStringLiteral("PP"), s([](const TE &, const EN &e) { return Dinheiro::nuloComoZero(e.principalPago); })),
        Soma(QStringLiteral("EP"), s([](const TE &t, const EN &) { return t.juros; })),
        Soma(QStringLiteral("AP"), s([](const TE &t, const EN &) { return t.valorJuros; })),
        Soma(QStringLiteral("TD"), s(debito)),
        Soma(QStringLiteral("TP"), s([](const TE &t, const EN &) { return t.valorJuros; })),
        // Charges counted once: a fully paid title leaves nothing open.
        Soma(QStringLiteral("AS"), s([debito](const TE &t, const EN &e) { return debito(t, e) - t.valorJuros; })),
    };
    const double h = alturaLinha(fonte(8, true)) + 0.5;
    Grupo g;
    g.campo = campo("CONT_CODCLIENTE");
    g.cabecalho.nome = QStringLiteral("Grupo");
    // Two lines of client data, the second one line height lower. The columns start at 0, 100 and
    // 148 in both, so a change of width in one line has its twin in the other.
    g.cabecalho.elementos = {
        Elemento::rotulo(QRectF(0, 1, 16, h), QStringLiteral("Cliente :")).negrito(),
        Elemento::calculado(QRectF(17, 1, 82, h),
                            [](const Contexto &x) -> QVariant {
                                // The join makes COD_CLI equal to the CONT_CODCLIENTE the group
                                // breaks on, so the code shown is the group's own.
                                return x[campo("COD_CLI")].toString() + QStringLiteral(" - ")
                                       + x[campo("NOME_CLI")].toString();
                            })
            .negrito(),
        Elemento::rotulo(QRectF(100, 1, 14, h), QStringLiteral("Bairro:")),
        Elemento::campoLinha(QRectF(115, 1, 32, h), campo("BAIRRO")),
        Elemento::rotulo(QRectF(148, 1, 13, h), QStringLiteral("Cidade:")),
        Elemento::campoLinha(QRectF(162, 1, 28, h), campo("CIDADE")),
        Elemento::rotulo(QRectF(0, 1 + h, 16, h), QStringLiteral("Endereço :")),
        Elemento::campoLinha(QRectF(17, 1 + h, 82, h), campo("RUA")),
        Elemento::rotulo(QRectF(100, 1 + h, 14, h), QStringLiteral("Telefone")),
        Elemento::campoLinha(QRectF(115, 1 + h, 32, h), campo("TELEFONE1")),
        Elemento::rotulo(QRectF(148, 1 + h, 13, h), QStringLiteral("Telefone")),
        Elemento::campoLinha(QRectF(162, 1 + h, 28, h), campo("TELEFONE2")),
    };
    g.cabecalho.altura = 2 * h + 2;
    g.rodape = dezTotais(false);
    d.grupos.push_back(std::move(g));
    d.resumo = dezTotais(true);
    return d;
}

// Like the client's list, but with three totals stacked at the right edge, so it too builds its
// group footer and grand total itself.
Definicao porVencimento(QSqlDatabase db, const ParametrosRelatorioFinanceiro &p)
{
    const Calculo k{p.hoje, p.juroMensal, p.multa};
    Definicao d = lista(db, p, QStringLiteral("Relatório de Contas a Pagar e Receber por Vencimento"),
                        QStringLiteral("Vendral - Controle Contas a receber e pagar"), false, true,
                        // A slip's number (up to 20 digits and marks) prints whole.
                        junta({texto(QStringLiteral("Controle"), "CONT_CODIGO", 10),
                               texto(QStringLiteral("Nome do Cliente"), "NOME_CLI", 30),
                               texto(QStringLiteral("Nosso Numero"), "NOSSO_NUMERO", 30),
                               Coluna(QStringLiteral("Vencimento"), campo("CONT_DATAVENCIMENTO"), 15),
                               Coluna(QStringLiteral("Pagamento"), campo("CONT_DATAPAGA"), 15),
                               texto(QStringLiteral("Situação"), "CONT_SITUACAO", 14),
                               Coluna(QStringLiteral("Valor Principal"), campo("CONT_VALOR"), 18, Qt::AlignRight, Moeda)},
                              colunasEncargos(k, 6, 14, 18)),
                        fonte(7));
    // Each title's totals follow its own state: a paid one adds the charges
    // and the amount it paid, an open one the charges and value worked out.
    d.somas = {
        somaCentavos(QStringLiteral("P"), "CONT_VALOR"),
        somaPelaSituacao(QStringLiteral("E"), k, &RelatorioFinanceiro::TituloEncargos::juros,
                         &RelatorioFinanceiro::Encargos::encargos),
        somaPelaSituacao(QStringLiteral("A"), k, &RelatorioFinanceiro::TituloEncargos::valorJuros,
                         &RelatorioFinanceiro::Encargos::atualizado),
    };
    // The columns may give way to fit the page: the block keeps to its edge.
    QRectF at = d.coluna(9);
    // `at` is the tenth column, the updated value: seven columns of the list and then three of
    // charges, counted from 0. Adding a column above means changing that index. Moving the right
    // edge keeps the width, so a column ending past the page shifts left whole.
    at.moveRight(std::min(at.right(), d.larguraUtil()));
    // Captures by reference, which holds because it is called only before this function returns.
    // The functions put into the band come from somaReais and carry their own copies.
    auto totais = [&](bool geral) {
        const double h = alturaLinha(fonte(8, true)) + 0.5;
        Banda b;
        b.nome = geral ? QStringLiteral("TotalGeral") : QStringLiteral("Total");
        const QStringList rotulos =
            geral ? QStringList{QStringLiteral("Valor Geral Principal:"), QStringLiteral("Valor Geral Encargos:"),
                                QStringLiteral("Valor Geral Atualizado:")}
                  : QStringList{QStringLiteral("Total Valor Principal:"), QStringLiteral("Total Valor Encargos:"),
                                QStringLiteral("Total Valor Atualizado:")};
        // Matched to the labels by position: P with the principal, E with the charges, A with the
        // updated value.
        const QStringList somas{QStringLiteral("P"), QStringLiteral("E"), QStringLiteral("A")};
        // Three lines, the labels right-aligned before the updated value's column.
        b.elementos.push_back(Elemento::traco(0.3, at.left() - 50, at.right()));
        // The lines start at 1, 1 + h and 1 + 2h, so the last one ends at 1 + 3h, one short of the
        // band's height.
        for (int i = 0; i < 3; ++i) {
            const double y = 1 + i * h;
            b.elementos.push_back(
                Elemento::rotulo(QRectF(at.left() - 50, y, 48, h), rotulos[i], Qt::AlignRight).negrito());
            b.elementos.push_back(Elemento::calculado(QRectF(at.left() - 4, y, at.width() + 4, h),
                                                      somaReais(somas[i], geral), Moeda, Qt::AlignRight)
                                      .negrito());
        }
        b.altura = 3 * h + 2;
        return b;
    };
    Grupo g = grupo(campo("CONT_DATAVENCIMENTO"), QStringLiteral("Vencimento:"), doCampo("CONT_DATAVENCIMENTO"));
    g.rodape = totais(false);
    d.grupos.push_back(std::move(g));
    d.resumo = totais(true);
    return d;
}

// ---------------------------------------------------------------- summary

Definicao resumoPorEspecificacao(QSqlDatabase db, const ParametrosRelatorioFinanceiro &p)
{
    // No call to lista: the summary has no columns but a block of two lines for each account
    // heading, and its period stands in the title instead of in a header line.
    Definicao d;
    d.titulo = QStringLiteral("RESUMO Sintético por Especificação - Período :") + QLatin1Char(' ') + p.periodo.de
               + QStringLiteral(" A ") + p.periodo.ate;
    d.subtitulo = QStringLiteral("VENDRAL - Resumo por Especificação");
    d.papel = QPageSize(QPageSize::A4);
    // Its statement returns one row per heading, already summed, so it is read directly and not by
    // codes of titles.
    d.dados = Dados::consulta(db, p.consulta.sql, p.consulta.valores);
    const double h = alturaLinha(fonte(8, true)) + 0.5;
    d.cabecalho.nome = QStringLiteral("Filtros");
    // The filter in words, as the caller prepared it in the parameters; nothing here checks it
    // against the statement.
    d.cabecalho.elementos = {
        Elemento::rotulo(QRectF(0, 0, 18, h), QStringLiteral("Tipo Doc :")).negrito(),
        Elemento::rotulo(QRectF(19, 0, 30, h), p.tipoDoc),
        Elemento::rotulo(QRectF(52, 0, 70, h), p.tipoConta).negrito(),
        Elemento::rotulo(QRectF(124, 0, 66, h), p.especie).negrito(),
    };
    d.cabecalho.altura = h + 2;
    // The count is added as it is, while the two amounts go through cents. They must therefore be
    // shown with somaReais, and the count must not.
    d.somas = {Soma(QStringLiteral("Q"), campo("QUANT_VENDAS")), somaCentavos(QStringLiteral("V"), "TOTALVENDAS"),
               somaCentavos(QStringLiteral("G"), "TOTALPAGO")};
    d.detalhe.nome = QStringLiteral("Especificacao");
    // Printed once per heading. The rule lies at 2h + 2, below the second line that ends at 2h +
    // 1, and the band's height of 2h + 3 leaves 1 under it.
    d.detalhe.elementos = {
        Elemento::rotulo(QRectF(0, 1, 34, h), QStringLiteral("Especificação(a)_:")).negrito(),
        Elemento::campoLinha(QRectF(35, 1, 14, h), campo("ESC_CODIGO")).negrito(),
        Elemento::campoLinha(QRectF(50, 1, 140, h), campo("ESC_DESCRICAO")).negrito(),
        Elemento::rotulo(QRectF(10, 1 + h, 40, h), QStringLiteral("Qtde. de Lançamentos:")),
        Elemento::campoLinha(QRectF(50, 1 + h, 20, h), campo("QUANT_VENDAS"), QString(), Qt::AlignRight),
        Elemento::rotulo(QRectF(74, 1 + h, 28, h), QStringLiteral("Total Previsto:")),
        Elemento::campoLinha(QRectF(102, 1 + h, 30, h), campo("TOTALVENDAS"), MoedaResumo,
                             Qt::AlignRight),
        Elemento::rotulo(QRectF(136, 1 + h, 22, h), QStringLiteral("Total Pago_:")),
        Elemento::campoLinha(QRectF(158, 1 + h, 30, h), campo("TOTALPAGO"), MoedaResumo,
                             Qt::AlignRight),
        Elemento::traco(2 * h + 2, 0, 190, 0.1),
    };
    d.detalhe.altura = 2 * h + 3;
    d.resumo.nome = QStringLiteral("TotalGeral");
    // The amounts stand at the same left edges as in the block above, 50, 102 and 158, so each
    // total falls under its figures. The count is summed as a double and cast to a whole number
    // for printing.
    d.resumo.elementos = {
        Elemento::rotulo(QRectF(10, 1, 40, h), QStringLiteral("Tot.Qtde.Lançamentos :")).negrito(),
        Elemento::calculado(QRectF(50, 1, 20, h),
                            [](const Contexto &x) -> QVariant { return qint64(x.somaGeral(QStringLiteral("Q"))); },
                            QString(), Qt::AlignRight)
            .negrito(),
        Elemento::rotulo(QRectF(72, 1, 30, h), QStringLiteral("Total Previsto_:")).negrito(),
        Elemento::calculado(QRectF(102, 1, 30, h), somaReais(QStringLiteral("V"), true), MoedaResumo,
                            Qt::AlignRight)
            .negrito(),
        Elemento::rotulo(QRectF(136, 1, 22, h), QStringLiteral("Total Pago :")).negrito(),
        Elemento::calculado(QRectF(158, 1, 30, h), somaReais(QStringLiteral("G"), true), MoedaResumo,
                            Qt::AlignRight)
            .negrito(),
    };
    d.resumo.altura = h + 2;
    return d;
}

// ---------------------------------------------------------------- forms

// A form of its own per title: no letterhead, one title a page.
Definicao formulario(QSqlDatabase db, const ParametrosRelatorioFinanceiro &p, const QString &titulo)
{
    Definicao d;
    d.titulo = titulo;
    // Without the letterhead the form has the page from the top; duplicatas draws the company's
    // lines itself inside its frame.
    d.timbre = false;
    d.papel = QPageSize(QPageSize::A4);
    d.dados = dadosDe(db, p);
    Grupo g;
    // The control number is the title's own, so each title makes a group of one row, and the page
    // break of the group gives it a page. The group has no header or footer; it exists for the
    // break.
    g.campo = campo("CONT_CODIGO");
    g.novaPagina = true;
    d.grupos.push_back(std::move(g));
    return d;
}

// The two lines a bank slip's stub and compensation part both begin with:
// place of payment and due date, assignor and its branch; where the next
// line starts.
double localECedente(std::vector<Elemento> &e, double y, double R, double L, double a)
{
    // Boxes given no field print their caption alone. With `y` at 8 and `a` at 7.5 the two lines
    // fill 8 to 23, and 23 is returned.
    caixaDeFormulario(e, QRectF(0, y, R, a), QStringLiteral("Local de Pagamento"));
    caixaDeFormulario(e, QRectF(R, y, L - R, a), QStringLiteral("Vencimento"), campo("CONT_DATAVENCIMENTO"),
                      QStringLiteral("dd/mm/yyyy"), Qt::AlignRight);
    y += a;
    caixaDeFormulario(e, QRectF(0, y, R, a), QStringLiteral("Cedente"));
    caixaDeFormulario(e, QRectF(R, y, L - R, a), QStringLiteral("Agência/Código Cedente"), campo("CONT_AGENCIA"),
                      QString(), Qt::AlignRight);
    return y + a;
}

// Places the slip once, for all titles: the elements hold field names and the values come in with
// each row. `y` runs down the page, and each line of boxes is drawn before `y` moves on, so a line
// inserted in the middle pushes the rest and the band's height with it.
Definicao boletos(QSqlDatabase db, const ParametrosRelatorioFinanceiro &p)
{
    Definicao d = formulario(db, p, QStringLiteral("Relatório de Emissão de Duplicatas Banco"));
    // A reference into `d`, which stays in place until the return, so adding to `e` fills the
    // detail band directly.
    std::vector<Elemento> &e = d.detalhe.elementos;
    // Hides the helper data() inside this function; here the name means the date format.
    const QString data = QStringLiteral("dd/mm/yyyy");
    // The boxes of a line left of R have to add up to 140, and the right column keeps 190 - 140 =
    // 50.
    const double L = 190, R = 140; // width; the right column starts at R
    const double a = 7.5;           // box height
    // The receipt stub.
    e.push_back(Elemento::campoLinha(QRectF(0, 0, 80, 7), campo("BANCO")).comFonte(fonte(12, true)));
    e.push_back(Elemento::rotulo(QRectF(100, 0, 90, 7), QStringLiteral("Recibo do Sacado"), Qt::AlignRight)
                    .comFonte(fonte(10, true)));
    double y = 8;
    y = localECedente(e, y, R, L, a);
    caixaDeFormulario(e, QRectF(0, y, R, a), QStringLiteral("Sacado"), campo("NOME_CLI"));
    caixaDeFormulario(e, QRectF(R, y, L - R, a), QStringLiteral("Nosso Número"), campo("CONT_NUMERODOC"), QString(), Qt::AlignRight);
    y += a;
    caixaDeFormulario(e, QRectF(0, y, R, a), QStringLiteral("Código de Baixa"));
    caixaDeFormulario(e, QRectF(R, y, L - R, a), QStringLiteral("(=) Valor do Documento"), campo("CONT_VALOR"), Moeda,
          Qt::AlignRight);
    y += a;
    // The charges are not worked out for the slip: both amount boxes of the stub take the title's
    // value, whether or not it is past due.
    caixaDeFormulario(e, QRectF(R, y, L - R, a), QStringLiteral("(=) Valor Cobrado"), campo("CONT_VALOR"), Moeda, Qt::AlignRight);
    y += a + 2;
    // Dashes of 1.5 every 3 across the width, 64 of them from 0 to 189.
    for (double x = 0; x < L; x += 3)
        e.push_back(Elemento::traco(y, x, x + 1.5, 0.1)); // cut here
    y += 3;
    // The compensation part.
    e.push_back(Elemento::campoLinha(QRectF(0, y, 80, 7), campo("BANCO")).comFonte(fonte(12, true)));
    y += 8;
    y = localECedente(e, y, R, L, a);
    // Five boxes up to the right column: 28 + 42 + 22 + 16 + 32 = 140. The next line divides the
    // same 140 as 28 + 22 + 20 + 38 + 32.
    caixaDeFormulario(e, QRectF(0, y, 28, a), QStringLiteral("Data do Documento"), campo("CONT_DATAEMISSAO"), data);
    caixaDeFormulario(e, QRectF(28, y, 42, a), QStringLiteral("Número do Documento"), campo("CONT_NUMERODOC"));
    caixaDeFormulario(e, QRectF(70, y, 22, a), QStringLiteral("Espécie Doc."));
    caixaDeFormulario(e, QRectF(92, y, 16, a), QStringLiteral("Aceite"));
    caixaDeFormulario(e, QRectF(108, y, 32, a), QStringLiteral("Data do Processamento"));
    caixaDeFormulario(e, QRectF(R, y, L - R, a), QStringLiteral("Nosso Número"), campo("CONT_NUMERODOC"), QString(), Qt::AlignRight);
    y += a;
    caixaDeFormulario(e, QRectF(0, y, 28, a), QStringLiteral("Uso do Banco"));
    caixaDeFormulario(e, QRectF(28, y, 22, a), QStringLiteral("Carteira"));
    caixaDeFormulario(e, QRectF(50, y, 20, a), QStringLiteral("Espécie"));
    caixaDeFormulario(e, QRectF(70, y, 38, a), QStringLiteral("Quantidade"));
    caixaDeFormulario(e, QRectF(108, y, 32, a), QStringLiteral("Valor"));
    caixaDeFormulario(e, QRectF(R, y, L - R, a), QStringLiteral("(=) Valor do Documento"));
    y += a;
    // One box of three lines, 22.5 high, beside three single boxes at the right. They are placed
    // from the same `y`, which moves on only after the third.
    e.push_back(Elemento::caixa(QRectF(0, y, R, 3 * a), 0.15));
    e.push_back(Elemento::rotulo(QRectF(0.8, y + 0.3, R - 1.6, 2.6),
                                 QStringLiteral("Instruções (Todas as informações deste bloqueto são de exclusiva "
                                                "responsabilidade do cedente.)"))
                    .comFonte(fonte(5.5)));
    caixaDeFormulario(e, QRectF(R, y, L - R, a), QStringLiteral("(-) Desconto/Abatimento"));
    caixaDeFormulario(e, QRectF(R, y + a, L - R, a), QStringLiteral("(+) Mora/Multa"));
    caixaDeFormulario(e, QRectF(R, y + 2 * a, L - R, a), QStringLiteral("(=) Valor Cobrado"), campo("CONT_VALOR"), Moeda,
          Qt::AlignRight);
    y += 3 * a;
    caixaDeFormulario(e, QRectF(0, y, R, a), QStringLiteral("Sacado"), campo("NOME_CLI"));
    caixaDeFormulario(e, QRectF(R, y, L - R, a), QStringLiteral("CPF/CNPJ do Sacado"));
    y += a;
    caixaDeFormulario(e, QRectF(0, y, L, a), QStringLiteral("Código de Baixa"));
    y += a + 1;
    e.push_back(Elemento::rotulo(QRectF(100, y, 90, 4), QStringLiteral("Ficha de Compensação Autenticação no verso"),
                                 Qt::AlignRight)
                    .comFonte(fonte(7, true)));
    d.detalhe.nome = QStringLiteral("Boleto");
    // Taken from where the drawing ended: `y` is 127 here, the closing caption ends at 131, and
    // the band is 133 high.
    d.detalhe.altura = y + 6;
    return d;
}

// A framed form of fixed height. Unlike the slip, its band does not grow with `y`, so an added
// line has to fit inside the frame.
Definicao duplicatas(QSqlDatabase db, const ParametrosRelatorioFinanceiro &p)
{
    Definicao d = formulario(db, p, QStringLiteral("Relatório de Emissão de Duplicata Carteira"));
    std::vector<Elemento> &e = d.detalhe.elementos;
    // The company's lines and logo are fetched once, while the layout is built, and are the same
    // on every page.
    const QStringList timbre = timbreDaEmpresa();
    const QImage logo = logomarcaDaEmpresa();
    const double h = 4.2;
    // The frame ends at 128 and the drawing inside at about 108: `y` reaches 103.6 at the
    // signature rules, with one line of text below.
    e.push_back(Elemento::caixa(QRectF(0, 0, 190, 128), 0.3));
    // Without a logo its corner stays blank; the company's lines keep their place at 42.
    if (!logo.isNull())
        e.push_back(Elemento::figura(QRectF(2, 2, 36, 22), logo));
    // Entries 1 to 4 of the letterhead, fewer when the list is shorter; entry 0 is not printed.
    // They start at 2, 6.2, 10.4 and 14.6, above the boxes at 26, with the first in bold.
    for (int i = 1; i < 5 && i < timbre.size(); ++i)
        e.push_back(Elemento::rotulo(QRectF(42, 2 + (i - 1) * h, 110, h), timbre.at(i)).comFonte(fonte(8, i == 1)));
    e.push_back(Elemento::rotulo(QRectF(150, 2, 38, 8), QStringLiteral("DUPLICATA"), Qt::AlignHCenter)
                    .comFonte(fonte(12, true)));
    e.push_back(Elemento::rotulo(QRectF(150, 10, 18, h), QStringLiteral("Emissão:")));
    e.push_back(Elemento::campoLinha(QRectF(168, 10, 20, h), campo("CONT_DATAEMISSAO")));
    double y = 26;
    caixaDeFormulario(e, QRectF(2, y, 36, 10), QStringLiteral("Fatura Valor R$"), campo("CONT_VALOR"), QStringLiteral("###,##0.00"),
          Qt::AlignRight);
    caixaDeFormulario(e, QRectF(38, y, 30, 10), QStringLiteral("Fatura Nº"), campo("CONT_NUMERODOC"));
    caixaDeFormulario(e, QRectF(68, y, 36, 10), QStringLiteral("Duplicata Valor R$"), campo("CONT_VALOR"),
          QStringLiteral("###,##0.00"), Qt::AlignRight);
    caixaDeFormulario(e, QRectF(104, y, 30, 10), QStringLiteral("Nº de Ordem"), campo("CONT_NUMERODOC"));
    // Drawn from its parts because the date is centred and bold, with its own size, where the
    // other boxes of the line use caixaDeFormulario.
    e.push_back(Elemento::caixa(QRectF(134, y, 54, 10), 0.15));
    e.push_back(Elemento::rotulo(QRectF(135, y + 0.3, 52, 2.6), QStringLiteral("Vencimento")).comFonte(fonte(5.5)));
    e.push_back(Elemento::calculado(QRectF(135, y + 3, 52, 6.7),
                                    [](const Contexto &x) -> QVariant {
                                        // Formatted here, so the element needs no format. A title
                                        // without a due date gives an invalid date, whose text is
                                        // empty, and the box stays blank.
                                        return x[campo("CONT_DATAVENCIMENTO")].toDate().toString(
                                            QStringLiteral("dd/MM/yyyy"));
                                    },
                                    QString(), Qt::AlignHCenter | Qt::AlignVCenter)
                    .comFonte(fonte(9, true)));
    y += 12;
    caixaDeFormulario(e, QRectF(2, y, 30, 9), QStringLiteral("Controle"), campo("CONT_CODIGO"));
    caixaDeFormulario(e, QRectF(32, y, 40, 9), QStringLiteral("Cheque"), campo("CONT_NUMCHEQUE"));
    e.push_back(Elemento::caixa(QRectF(72, y, 20, 9), 0.15));
    e.push_back(Elemento::rotulo(QRectF(73, y + 0.3, 18, 2.6), QStringLiteral("Tipo")).comFonte(fonte(5.5)));
    // A fixed text, the same for every title; no column is read for it.
    e.push_back(Elemento::rotulo(QRectF(73, y + 3, 18, 5.7), QStringLiteral("NF")).comFonte(fonte(8, true)));
    caixaDeFormulario(e, QRectF(92, y, 40, 9), QStringLiteral("Conta"), campo("CONT_CONTA_CORR"));
    y += 12;
    e.push_back(Elemento::rotulo(QRectF(2, y, 40, h), QStringLiteral("Nome do Sacado:")).negrito());
    e.push_back(Elemento::campoLinha(QRectF(42, y, 140, h), campo("NOME_CLI")));
    y += h + 1;
    e.push_back(Elemento::rotulo(QRectF(2, y, 40, h), QStringLiteral("Endereço:")).negrito());
    e.push_back(Elemento::campoLinha(QRectF(42, y, 140, h), campo("RUA")));
    y += h + 1;
    e.push_back(Elemento::rotulo(QRectF(2, y, 40, h), QStringLiteral("CPF/CNPJ:")).negrito());
    e.push_back(Elemento::campoLinha(QRectF(42, y, 50, h), campo("CPF")));
    e.push_back(Elemento::rotulo(QRectF(96, y, 30, h), QStringLiteral("Identidade:")).negrito());
    e.push_back(Elemento::campoLinha(QRectF(126, y, 56, h), campo("IDENTIDADE")));
    y += h + 3;
    e.push_back(Elemento::caixa(QRectF(2, y, 186, 16), 0.15));
    e.push_back(Elemento::rotulo(QRectF(3, y + 0.3, 60, 2.6), QStringLiteral("Valor por Extenso")).comFonte(fonte(5.5)));
    e.push_back(Elemento::calculado(QRectF(3, y + 3.5, 184, 12),
                                    [](const Contexto &x) -> QVariant {
                                        // The words come from the same CONT_VALOR as the two
                                        // amount boxes above, so figures and words agree. The
                                        // element may break lines, as a long amount in words can
                                        // pass the 184 of its width.
                                        return ValorPorExtenso(Dinheiro::doBanco(x[campo("CONT_VALOR")]).reais());
                                    })
                    .multilinha()
                    .comFonte(fonte(9, true)));
    y += 20;
    e.push_back(Elemento::rotulo(QRectF(2, y, 186, 8),
                                 QStringLiteral("Reconheço(emos) a exatidão desta DUPLICATA DE VENDA MERCANTIL na "
                                                "importância acima que pagarei(emos) à empresa acima ou à sua ordem "
                                                "na praça e vencimento indicados."))
                    .multilinha()
                    .comFonte(fonte(7)));
    y += 16;
    // Two rules side by side, one over the date of acceptance and one over the client's name.
    e.push_back(Elemento::traco(y, 20, 90));
    e.push_back(Elemento::traco(y, 110, 186));
    e.push_back(Elemento::rotulo(QRectF(20, y + 0.5, 70, h), QStringLiteral("Data do Aceite"), Qt::AlignHCenter));
    e.push_back(Elemento::campoLinha(QRectF(110, y + 0.5, 76, h), campo("NOME_CLI"), QString(), Qt::AlignHCenter));
    d.detalhe.nome = QStringLiteral("Duplicata");
    d.detalhe.altura = 132;
    return d;
}

} // namespace

// `p.consulta` must have been built for the same kind as `p.tipo`: the layout relies on that
// statement's order for its groups and on its columns for its fields.
Definicao relatorioFinanceiro(QSqlDatabase db, const ParametrosRelatorioFinanceiro &p)
{
    const QString controle = QStringLiteral("Controle Cobrança");
    // All fourteen kinds are named and there is no default, so a new kind needs a case here as
    // well as in listaDe.
    switch (p.tipo) {
    case Tipo::ContasPagarReceber:
        // Groups on the type's code and shows its description. The two flags after the side
        // caption are landscape and period: this list is portrait and has no period line. The
        // empty last label leaves out the grand total.
        return listaAgrupada(lista(db, p, QStringLiteral("Relatório de Contas a Pagar e Receber"), controle, false, false,
                                   {texto(QStringLiteral("Código Conta"), "CONT_CODIGO", 20),
                                    texto(QStringLiteral("Especie de Conta"), "EC_DESCRICAO", 50),
                                    data(QStringLiteral("Data Vencimento"), "CONT_DATAVENCIMENTO"),
                                    data(QStringLiteral("Data Pagamento"), "CONT_DATAPAGA"),
                                    texto(QStringLiteral("Situação"), "CONT_SITUACAO", 20), valor(true)}),
                             grupo(campo("TC_CODIGO"), QStringLiteral("Tipo de Conta :"), doCampo("TC_DESCRICAO")),
                             QStringLiteral("Total :"), QString());
    case Tipo::EspecieConta: {
        std::vector<Coluna> c{texto(QStringLiteral("Código Conta"), "CONT_CODIGO", 20)};
        // The loop keeps the returned vector alive until it ends, so its columns can be copied
        // from it. They go after the code, which leaves the value last.
        for (Coluna &x : colunasBanco(true))
            c.push_back(x);
        return listaAgrupada(lista(db, p, QStringLiteral("Relatório de Contas a Pagar e Receber por Especie de Conta"),
                                   controle, true, false, c),
                             grupo(campo("EC_CODIGO"), QStringLiteral("Especie :"), doCampo("EC_DESCRICAO")),
                             QStringLiteral("Total :"), QString());
    }
    case Tipo::Fornecedor:
        // Grouped on the supplier's code, as the statement orders by company and then by code; two
        // suppliers of one name get separate totals.
        return listaAgrupada(
            lista(db, p, QStringLiteral("Relatório de Contas a Pagar por Fornecedor"),
                  QStringLiteral("Vendral Controle contas a pagar e receber"), false, true,
                  {texto(QStringLiteral("Controle"), "CONT_CODIGO", 14), texto(QStringLiteral("Documento"), "CONT_NUMERODOC", 18),
                   texto(QStringLiteral("Cheque"), "CONT_NUMCHEQUE", 16), data(QStringLiteral("Emissao"), "CONT_DATAEMISSAO"),
                   data(QStringLiteral("Vencimento"), "CONT_DATAVENCIMENTO"), texto(QStringLiteral("Banco"), "BANCO", 18),
                   texto(QStringLiteral("Especificacao"), "EC_DESCRICAO", 24),
                   data(QStringLiteral("Pagamento"), "CONT_DATAPAGA"), texto(QStringLiteral("Situação"), "CONT_SITUACAO", 14),
                   valor(true)}),
            grupo(campo("CONT_CODFORNECEDOR"), QStringLiteral("Fornecedor :"), doCampo("EMPRESA")),
            QStringLiteral("Total :"), QStringLiteral("Total Geral:"));
    case Tipo::Transportadora: {
        std::vector<Coluna> c{texto(QStringLiteral("Código Conta"), "CONT_CODIGO", 20)};
        for (Coluna &x : colunasBanco(true))
            c.push_back(x);
        // The carrier's name is EMPRESA_TRANSP; EMPRESA in the same row is the supplier's.
        return listaAgrupada(lista(db, p, QStringLiteral("Relatório de Contas a Pagar e Receber por Transportadora"),
                                   controle, true, false, c),
                             grupo(campo("CONT_TRANSPORTRA"), QStringLiteral("Transportadora :"),
                                   doCampo("EMPRESA_TRANSP")),
                             QStringLiteral("Total :"), QString());
    }
    case Tipo::Funcionario:
        // The description alone asks for 70 and the eight columns for 242, in landscape. NOME is
        // the staff member's name, the client's being NOME_CLI.
        return listaAgrupada(lista(db, p, QStringLiteral("Relatório de Contas a Pagar e Receber por Funcionário"),
                                   controle, true, false,
                                   {texto(QStringLiteral("Código Conta"), "CONT_CODIGO", 20),
                                    texto(QStringLiteral("Tipo de Conta"), "TC_DESCRICAO", 24),
                                    texto(QStringLiteral("Especie de Conta"), "EC_DESCRICAO", 44),
                                    texto(QStringLiteral("Detalhes"), "CONT_DESCRICAO", 70),
                                    data(QStringLiteral("Data Vencimento"), "CONT_DATAVENCIMENTO"),
                                    data(QStringLiteral("Data Pagamento"), "CONT_DATAPAGA"),
                                    texto(QStringLiteral("Situação"), "CONT_SITUACAO", 20), valor(true)}),
                             grupo(campo("CONT_CODFUNCIONARIO"), QStringLiteral("Funcionário :"), doCampo("NOME")),
                             QStringLiteral("Total :"), QString());
    case Tipo::Cliente:
        return porCliente(db, p);
    case Tipo::PagarPorVencimento:
        // The due date is both the key and the text of the group, and within a date the statement
        // orders by supplier.
        return listaAgrupada(lista(db, p, QStringLiteral("Relatório de Contas a pagar por vencimento"),
                                   QStringLiteral("Vendral - Controle contas"), false, true,
                                   {texto(QStringLiteral("Código Conta"), "CONT_CODIGO", 20),
                                    texto(QStringLiteral("Fornecedor"), "EMPRESA", 60),
                                    data(QStringLiteral("Data Vencimento"), "CONT_DATAVENCIMENTO"),
                                    data(QStringLiteral("Data Pagamento"), "CONT_DATAPAGA"),
                                    texto(QStringLiteral("Situação"), "CONT_SITUACAO", 20), valor(true)}),
                             grupo(campo("CONT_DATAVENCIMENTO"), QStringLiteral("Vencimento"),
                                   doCampo("CONT_DATAVENCIMENTO")),
                             QStringLiteral("Total :"), QStringLiteral("Total Geral:"));
    case Tipo::Cobranca:
        return listaAgrupada(lista(db, p, QStringLiteral("Relatório de Contas por Cobrança"), controle, false, false,
                                   {texto(QStringLiteral("Código Conta"), "CONT_CODIGO", 20),
                                    texto(QStringLiteral("Especie de Conta"), "EC_DESCRICAO", 50),
                                    data(QStringLiteral("Data Vencimento"), "CONT_DATAVENCIMENTO"),
                                    data(QStringLiteral("Data Pagamento"), "CONT_DATAPAGA"),
                                    texto(QStringLiteral("Situação"), "CONT_SITUACAO", 20), valor(true)}),
                             grupo(campo("CONT_CODCOBRANCA"), QStringLiteral("Cobrança :"),
                                   [](const Contexto &x) -> QVariant {
                                       // COBRANCA_DESCRICAO is added to the statement for this
                                       // kind alone, so this text cannot be reused in another list
                                       // as it is.
                                       return x[campo("CONT_CODCOBRANCA")].toString() + QStringLiteral(" - ")
                                              + x[campo("COBRANCA_DESCRICAO")].toString();
                                   }),
                             QStringLiteral("Total :"), QStringLiteral("Total Geral:"));
    case Tipo::Especificacao: {
        // The first column is the heading's code, not the title's control number as in the other
        // lists with bank columns, and the values are not coloured.
        std::vector<Coluna> c{texto(QStringLiteral("Especificacao"), "CONT_ESPECIFICACAO", 20)};
        for (Coluna &x : colunasBanco(false))
            c.push_back(x);
        return listaAgrupada(lista(db, p, QStringLiteral("Relatório de Contas por Especificação"), controle, true,
                                   false, c),
                             grupo(campo("CONT_ESPECIFICACAO"), QStringLiteral("Especificação_:"),
                                   doCampo("ESC_DESCRICAO")),
                             QStringLiteral("Total por Conta :"), QStringLiteral("Total Geral :"));
    }
    case Tipo::Vencimento:
        return porVencimento(db, p);
    case Tipo::ResumoEspecificacao:
        return resumoPorEspecificacao(db, p);
    case Tipo::DuplicataBanco:
        return boletos(db, p);
    case Tipo::DuplicataCarteira:
        return duplicatas(db, p);
    case Tipo::ChequesClientes:
        // RelatorioFinanceiro::consulta refuses this kind, so there is no statement to lay out.
        break;
    }
    // An empty layout without a row source, for the cheques kind or a value outside the
    // enumeration.
    return Definicao();
}
