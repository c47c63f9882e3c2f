/*
 * Runs a ready selection and wraps its rows in a report definition: record cards, one of two
 * column lists, or the route listing. Which clients appear and in what order is settled by the
 * Consulta received; here the paper, columns and totals are chosen. Columns find their data by
 * field name, so each layout needs a selection that returns its fields. The lists end in a summary
 * band with the count, built by one shared helper.
 */
#include "registers/clients/screens/ImpressaoClientes.h"

#include "registers/clients/screens/FichaCliente.h"

#include "core/ZelkLib.h"

using namespace Relatorio;

namespace ImpressaoClientes {

namespace {
// "Total de Clientes Listados :" with the count of lines.
Banda resumoContagem(const QString &texto, double largura)
{
    std::vector<Elemento> e;
    e.push_back(Elemento::traco(1, 0, largura, 0.3));
    e.push_back(Elemento::rotulo(QRectF(0, 3, 80, 5), texto).negrito());
    e.push_back(Elemento::contagem(QRectF(80, 3, 25, 5), Qt::AlignLeft).negrito());
    Banda b(std::move(e), 10);
    b.nome = QStringLiteral("Resumo");
    return b;
}
} // namespace

// Expects the rows of RelatorioClientes::Selecao(), which carry every CLIENTE column. Those of
// ListagemRota() lack TELEFONE, CEP and DATA_NASC, which these layouts read.
Definicao relatorio(QSqlDatabase db, Tipo tipo, const RelatorioClientes::Consulta &selecao)
{
    Dados dados = Dados::consulta(db, selecao.sql, selecao.valores);
    // The cards leave early, with no summary band and no column list. The rows are moved into
    // them, so `dados` must not be used after this call in the branch.
    if (tipo == Tipo::Analitico) {
        Definicao def = fichasClientes(std::move(dados));
        // Replaces the A4 set by fichasClientes(). The elements were already placed, so the paper
        // changes and the card does not.
        def.papel = QPageSize(QPageSize::Letter);
        return def;
    }
    Definicao def;
    def.papel = QPageSize(QPageSize::Letter);
    def.ajustaTextos = true;
    if (tipo == Tipo::Sintetico) {
        def.titulo = QStringLiteral("RELATÓRIO DE CLIENTES");
        def.orientacao = QPageLayout::Landscape;
        // The widths add up to 240 mm, which calls for the landscape sheet. The phone and the CEP
        // use functions in place of field names because they are formatted from the stored text.
        def.colunas = {{QStringLiteral("Código:"), QStringLiteral("COD_CLI"), 14, Qt::AlignRight},
                       {QStringLiteral("Nome:"), QStringLiteral("NOME_CLI"), 60},
                       {QStringLiteral("Endereço:"), QStringLiteral("RUA"), 55},
                       {QStringLiteral("Bairro:"), QStringLiteral("BAIRRO"), 30},
                       {QStringLiteral("Cidade:"), QStringLiteral("CIDADE"), 34},
                       {QStringLiteral("UF:"), QStringLiteral("UF"), 7},
                       {QStringLiteral("Fone:"),
                        [](const Contexto &x) { return FormataTelefone(x[QStringLiteral("TELEFONE")].toString()); },
                        24},
                       {QStringLiteral("CEP:"),
                        [](const Contexto &x) { return FormataCEP(x[QStringLiteral("CEP")].toString()); }, 16}};
    } else {
        // Lists whatever rows it is given: the month is filtered by the selection and not here.
        // The columns add up to 150 mm, within a portrait sheet.
        def.titulo = QStringLiteral("RELATÓRIO DE CLIENTES ANIVERSARIANTES");
        def.orientacao = QPageLayout::Portrait;
        def.colunas = {{QStringLiteral("Código:"), QStringLiteral("COD_CLI"), 16, Qt::AlignRight},
                       {QStringLiteral("Nome:"), QStringLiteral("NOME_CLI"), 110},
                       {QStringLiteral("Data"), QStringLiteral("DATA_NASC"), 24, Qt::AlignLeft,
                        QStringLiteral("dd/mm/yyyy")}};
    }
    def.dados = std::move(dados);
    // The width is asked for last, once the branch above has set the orientation, so that the
    // summary's rule spans the sheet in use.
    def.resumo = resumoContagem(QStringLiteral("Total de Clientes Listados :"), def.larguraUtil());
    return def;
}

// Needs the rows of RelatorioClientes::ListagemRota(), which include the category's description
// and the route. The eight columns add up to 251 mm, more than the 210 mm of a portrait A4.
Definicao listagemRota(QSqlDatabase db, const RelatorioClientes::Consulta &selecao)
{
    Definicao def;
    def.titulo = QStringLiteral("Listagem de Clientes");
    def.papel = QPageSize(QPageSize::A4);
    def.orientacao = QPageLayout::Landscape;
    def.ajustaTextos = true;
    {
        Banda cab({Elemento::rotulo(QRectF(0, 0, 60, 5), QStringLiteral("Clientes")).negrito()}, 6);
        cab.nome = QStringLiteral("Cabeçalho");
        def.cabecalho = cab;
    }
    def.colunas = {{QStringLiteral("Código"), QStringLiteral("COD_CLI"), 14, Qt::AlignRight},
                   {QStringLiteral("Nome"), QStringLiteral("NOME_CLI"), 58},
                   {QStringLiteral("Endereço"), QStringLiteral("RUA"), 52},
                   {QStringLiteral("Bairro"), QStringLiteral("BAIRRO"), 30},
                   {QStringLiteral("Cidade"), QStringLiteral("CIDADE"), 32},
                   {QStringLiteral("UF"), QStringLiteral("UF"), 7},
                   {QStringLiteral("Classificação:"), QStringLiteral("CTG_CLI_DESCRICAO"), 32},
                   {QStringLiteral("Rota:"), QStringLiteral("ROTA"), 26}};
    def.dados = Dados::consulta(db, selecao.sql, selecao.valores);
    def.resumo = resumoContagem(QStringLiteral("TOTAL DE REGISTROS LISTADOS"), def.larguraUtil());
    return def;
}

} // namespace ImpressaoClientes
