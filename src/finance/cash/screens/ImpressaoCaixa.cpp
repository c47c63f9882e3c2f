/*
 * Builds the definitions of two cash reports and hands them back; showing them is left to the
 * caller. Each builder takes the statement for the given filters, lets folhaDoCaixa() set the page
 * and the data, then fills in the header, the columns, the sums and the closing bands. Credits and
 * debits are added up in cents under the names C and D, and the lambdas made by somaEmReais() and
 * saldoEmReais() turn those sums into reais when they are called with a context. The page has to
 * be set before widths are read, and the columns before their rectangles are asked for.
 */
#include "finance/cash/screens/ImpressaoCaixa.h"

#include "core/DataModule.h"

using namespace Relatorio;

namespace {

// The report sums the cash rows in whole cents.
Valor somaEmReais(const QString &nome, bool geral)
{
    // Name and flag are captured by value because the lambda is kept in the definition after this
    // call has ended. With `geral` it reads the sum of the whole report, without it the narrower
    // sum that the date footers use.
    return [nome, geral](const Contexto &x) -> QVariant {
        // Rows of 10.10 and 0.20 arrive as 1010 and 20, so the sum is 1030 and the result 10.30.
        // The cast drops nothing as long as whole cents were added.
        return Dinheiro::deCentavos(qint64(geral ? x.somaGeral(nome) : x.soma(nome))).reais();
    };
}

// Credits less debits, so a report that uses it must declare sums named C and D. The result keeps
// its sign: 5000 and 7500 cents give -25.00.
Valor saldoEmReais(bool geral)
{
    return [geral](const Contexto &x) -> QVariant {
        const double c = geral ? x.somaGeral(QStringLiteral("C")) : x.soma(QStringLiteral("C"));
        const double d = geral ? x.somaGeral(QStringLiteral("D")) : x.soma(QStringLiteral("D"));
        return Dinheiro::deCentavos(qint64(c - d)).reais();
    };
}

// The measures of a cash report's page: its bold font, line height and
// width.
struct Medidas {
    QFont negrito;
    // `h` is one line of 8 point text plus 0.5 of spacing and `w` the usable width of the page,
    // both in the units of the elements' rectangles.
    double h = 0, w = 0;
};

// A cash report of statement `c` on an A4 page of `orientacao`, in 8 points.
Medidas folhaDoCaixa(Definicao &d, const Caixa::Consulta &c, QPageLayout::Orientation orientacao)
{
    // Paper and orientation come first because larguraUtil(), read in the return below, depends on
    // them.
    d.papel = QPageSize(QPageSize::A4);
    d.orientacao = orientacao;
    d.dados = Dados::consulta(DM->IBDatabase1(), c.sql, c.valores);
    return {fonte(8, true), alturaLinha(fonte(8)) + 0.5, d.larguraUtil()};
}

} // namespace

Definicao resumoDoCaixa(const QString &cabecalho, const QString &subtitulo, const Caixa::Filtros &f,
                        const QString &periodo, const QString &caixa, const QString &empresa)
{
    const Caixa::Consulta c = Caixa::consultaResumo(f);
    Definicao d;
    d.titulo = cabecalho + QLatin1Char(' ') + periodo;
    d.subtitulo = subtitulo;
    // The names bind by position to the members of Medidas, so reordering that struct would
    // silently swap height and width here.
    const auto [negrito, h, w] = folhaDoCaixa(d, c, QPageLayout::Portrait);
    d.cabecalho.elementos = {
        Elemento::rotulo(QRectF(0, 0, 60, h), QStringLiteral("Nr.Caixa : ") + caixa).comFonte(negrito),
        Elemento::rotulo(QRectF(62, 0, w - 62, h), empresa).comFonte(negrito)};
    d.cabecalho.altura = h + 1;
    const QString mascara = QStringLiteral("R$ ###,##0.00");
    // The order matters: the totals below find quantity, credits and debits as columns 2, 3 and 4.
    // ENTRADAS and SAIDAS come from the statement in cents and are turned into reais for each row.
    d.colunas = {
        Coluna(QStringLiteral("Código"), QStringLiteral("ESC_CODIGO"), 18, Qt::AlignRight),
        Coluna(QStringLiteral("Especificação"),
               [](const Contexto &x) -> QVariant {
                   // Rows without an account heading come with a NULL code; they get a fixed text
                   // instead of a blank description.
                   return x[QStringLiteral("ESC_CODIGO")].isNull() ? Caixa::SemEspecificacao
                                                                   : x[QStringLiteral("ESC_DESCRICAO")];
               },
               80),
        Coluna(QStringLiteral("Quantidade"), QStringLiteral("QUANT_VENDAS"), 20, Qt::AlignRight),
        Coluna(QStringLiteral("CREDITOS  (+)"),
               [](const Contexto &x) -> QVariant { return Dinheiro::deCentavos(x[QStringLiteral("ENTRADAS")].toLongLong()).reais(); }, 30,
               Qt::AlignRight, mascara),
        Coluna(QStringLiteral("DEBITOS  (-)"),
               [](const Contexto &x) -> QVariant { return Dinheiro::deCentavos(x[QStringLiteral("SAIDAS")].toLongLong()).reais(); }, 30,
               Qt::AlignRight, mascara),
    };
    // ENTRADAS and SAIDAS are already whole cents, so they can be summed as they come, without the
    // conversion the analytical report needs.
    d.somas = {Soma(QStringLiteral("Q"), QStringLiteral("QUANT_VENDAS")),
               Soma(QStringLiteral("C"), QStringLiteral("ENTRADAS")), Soma(QStringLiteral("D"), QStringLiteral("SAIDAS"))};
    // Taken from the columns declared above, so that each total stands right under its column even
    // when a width changes.
    const QRectF q = d.coluna(2), e = d.coluna(3), s = d.coluna(4);
    d.resumo.nome = QStringLiteral("Totais");
    // Two lines under a rule: the count, credits and debits at 1.5, then the balance at 2 + h
    // below the credits.
    d.resumo.elementos = {
        Elemento::traco(0.5, 0, w),
        Elemento::rotulo(QRectF(0, 1.5, q.left() - 2, h), QStringLiteral("Quant.Lançamentos:"), Qt::AlignRight)
            .comFonte(negrito),
        Elemento::calculado(QRectF(q.left(), 1.5, q.width(), h),
                            [](const Contexto &x) -> QVariant { return qint64(x.somaGeral(QStringLiteral("Q"))); },
                            QString(), Qt::AlignRight)
            .comFonte(negrito),
        Elemento::calculado(QRectF(e.left(), 1.5, e.width(), h), somaEmReais(QStringLiteral("C"), true), mascara,
                            Qt::AlignRight)
            .comFonte(negrito),
        Elemento::calculado(QRectF(s.left(), 1.5, s.width(), h), somaEmReais(QStringLiteral("D"), true), mascara,
                            Qt::AlignRight)
            .comFonte(negrito),
        Elemento::rotulo(QRectF(0, 2 + h, e.left() - 2, h), QStringLiteral("Saldo:"), Qt::AlignRight).comFonte(negrito),
        Elemento::calculado(QRectF(e.left(), 2 + h, e.width(), h), saldoEmReais(true), mascara, Qt::AlignRight)
            .comFonte(negrito),
    };
    return d;
}

Definicao analiticoDoCaixa(const Caixa::Filtros &f, const QString &periodo, const QString &caixa,
                           const QString &empresa)
{
    const Caixa::Consulta c = Caixa::consultaAnalitica(f);
    Definicao d;
    d.titulo = QStringLiteral("Relatório Analitico de Fluxo de Caixa  -  Periodo: ") + periodo;
    d.subtitulo = QStringLiteral("VENDRAL - Fluxo de Caixa");
    d.ajustaTextos = true;
    const auto [negrito, h, w] = folhaDoCaixa(d, c, QPageLayout::Landscape);
    d.cabecalho.elementos = {
        Elemento::rotulo(QRectF(0, 0, w, h), QStringLiteral("EMPRESA: ") + empresa).comFonte(negrito)};
    d.cabecalho.altura = h + 1;

    const QString mascara = QStringLiteral("R$ 0.00");
    // Unlike the summary, this statement gives DEBITO and CCREDITO as amounts in reais, so the
    // columns print them directly.
    d.colunas = {
        Coluna(QStringLiteral("Código"), QStringLiteral("CODCAIXA"), 16, Qt::AlignRight),
        Coluna(QStringLiteral("Descrição"), QStringLiteral("DESCRICAO"), 70),
        Coluna(QStringLiteral("Data"), QStringLiteral("DATA"), 18),
        Coluna(QStringLiteral("Débito"), QStringLiteral("DEBITO"), 24, Qt::AlignRight, mascara),
        Coluna(QStringLiteral("Crédito"), QStringLiteral("CCREDITO"), 24, Qt::AlignRight, mascara),
        Coluna(QStringLiteral("Hora"), QStringLiteral("HORA"), 14),
        Coluna(QStringLiteral("Usuário"), QStringLiteral("NOME_USUARIO"), 28),
        Coluna(QStringLiteral("Nr. Caixa"), QStringLiteral("PROCESSO"), 14, Qt::AlignRight),
        Coluna(QStringLiteral("Especificação de Conta"),
               [](const Contexto &x) -> QVariant {
                   const QVariant codigo = x[QStringLiteral("CA_CODIGOCONTA")];
                   if (codigo.isNull())
                       return Caixa::SemEspecificacao;
                   // Gives text such as "12 - " followed by the description; a code whose
                   // description is NULL still prints, with nothing after the dash.
                   return codigo.toString() + QStringLiteral(" - ") + x[QStringLiteral("ESC_DESCRICAO")].toString();
               },
               50),
    };
    // The amounts are turned into cents before they are added, since fractions such as 0.10 are
    // not exact in a double and would drift over many rows.
    d.somas = {Soma(QStringLiteral("C"), [](const Contexto &x) { return double(Dinheiro::doBanco(x[QStringLiteral("CCREDITO")]).centavos()); }),
               Soma(QStringLiteral("D"), [](const Contexto &x) { return double(Dinheiro::doBanco(x[QStringLiteral("DEBITO")]).centavos()); })};

    // One group per date: the date, the till and the row's company.
    Grupo data;
    data.campo = QStringLiteral("DATA");
    data.cabecalho.nome = QStringLiteral("Data");
    data.cabecalho.elementos = {
        Elemento::campoLinha(QRectF(0, 1, 30, h), QStringLiteral("DATA")).comFonte(negrito),
        Elemento::rotulo(QRectF(32, 1, 40, h), QStringLiteral("Caixa: ") + caixa).comFonte(negrito),
        Elemento::calculado(QRectF(74, 1, w - 74, h),
                            [](const Contexto &x) -> QVariant {
                                // The company is read from the row the context stands on, while
                                // the till beside it is the caller's text, the same for the whole
                                // report.
                                return QStringLiteral("Empresa: ") + x[QStringLiteral("CODEMPRESA")].toString()
                                       + QStringLiteral(" - ") + x[QStringLiteral("NOME1")].toString();
                            })
            .comFonte(negrito),
    };
    data.cabecalho.altura = h + 1.5;
    // "Creditos:", "Débitos:" and "Saldo:" with their sums on one line.
    auto rodape = [&](const QString &titulo, bool geral, const QString &nome) {
        // The outer captures are references, which is enough because the lambda is called before
        // this function returns; the values it stores in the band hold their own copies.
        Banda b;
        b.nome = nome;
        // A label 17 wide and an amount 28 wide, starting at x + 18, end at x + 46. The pairs
        // start 50 apart (24, 74, 124), which leaves 4 between them.
        auto par = [&](double x, const QString &rotulo, const Valor &valor) {
            b.elementos.push_back(Elemento::rotulo(QRectF(x, 1, 17, h), rotulo, Qt::AlignRight).comFonte(negrito));
            b.elementos.push_back(Elemento::calculado(QRectF(x + 18, 1, 28, h), valor, mascara, Qt::AlignRight)
                                      .comFonte(negrito));
        };
        b.elementos.push_back(Elemento::traco(0.3, 0, w));
        b.elementos.push_back(Elemento::rotulo(QRectF(0, 1, 22, h), titulo).comFonte(negrito));
        par(24, QStringLiteral("Creditos:"), somaEmReais(QStringLiteral("C"), geral));
        par(74, QStringLiteral("Débitos:"), somaEmReais(QStringLiteral("D"), geral));
        par(124, QStringLiteral("Saldo:"), saldoEmReais(geral));
        b.altura = h + 2;
        return b;
    };
    // The same footer serves twice: with false it shows the sums of one date, and below, with
    // true, those of the whole report.
    data.rodape = rodape(QStringLiteral("Subtotais:"), false, QStringLiteral("Subtotais"));
    d.grupos.push_back(data);
    d.resumo = rodape(QStringLiteral("Totais:"), true, QStringLiteral("Totais"));
    return d;
}
