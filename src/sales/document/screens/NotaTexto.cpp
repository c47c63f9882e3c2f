/*
 * Lays out the pre-sale note as lines of text at fixed columns and shows it in a preview. Printing
 * builds the report once with prices and, if a parameter and the user ask for it, a second time as
 * the conference copy. Both come from the same builder, which gives the report a function that
 * writes the header of a page, one line per item and a five-line footer. Header titles, item lines
 * and footer amounts share column positions, so they have to be changed together.
 */
#include "sales/document/screens/NotaTexto.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/TextosPrincipal.h"
#include "reports/RelatorioPagina.h"
#include "reports/RelatorioPreview.h"

namespace NotaTexto {

namespace {

using Relatorio::LinhaTexto;

QString valor(const Dinheiro &d)
{
    return d.textoSemMilhar();
}

// An invalid date gives an empty text, so a sale without a first due date prints its "Vencimento:
// " caption alone.
QString dataNota(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

QStringList cabecalhoTexto(const ImpressosVenda::Documento &d, bool conferencia, const QDate &impressao, int pagina)
{
    std::vector<LinhaTexto> l(LinhasCabecalho);
    // Past the end of the list value(i) gives an empty text, so a company with fewer than five
    // lines leaves blanks here instead of failing.
    for (int i = 0; i < 5; ++i)
        l[size_t(i)].coloca(2, d.empresa.value(i), 51);
    // The box with the print date and the page, top right.
    const QString borda = QStringLiteral("+") + QString(20, QLatin1Char('-')) + QStringLiteral("+");
    // Each line of the box is 22 characters, columns 83 to 104, ending where the rule below ends
    // (2 + 103 - 1 = 104). The page line adds up as 9 for its caption, 12 for the number and 1 for
    // the bar.
    l[0].coloca(83, borda);
    l[1].coloca(83, QStringLiteral("| Data Impressao     |"));
    l[2].coloca(83, QStringLiteral("| ") + Relatorio::ajusta(dataNota(impressao), 19) + QStringLiteral("|"));
    l[3].coloca(83, QStringLiteral("| Pagina ") + Relatorio::ajusta(QString::number(pagina), 12) + QStringLiteral("|"));
    l[4].coloca(83, borda);
    l[5].coloca(2, QString(103, QLatin1Char('-')));
    // The widths leave one blank between neighbours: 21 characters from column 2 end at 22, and
    // the date starts at 24.
    l[6].coloca(2, QStringLiteral("Controle: ") + QString::number(d.codigo), 21);
    l[6].coloca(24, QStringLiteral("Data : ") + dataNota(d.data), 19);
    l[6].coloca(44, QStringLiteral("Documento : ") + d.numDoc, 31);
    l[6].coloca(76, QStringLiteral("Vencimento: ") + dataNota(d.dtPriParcela), 29);
    l[7].coloca(2, QStringLiteral("Cliente : ") + d.cliente, 61);
    l[7].coloca(64, QStringLiteral("Bairro : ") + d.bairro, 33);
    l[7].coloca(98, QStringLiteral("UF: ") + d.uf, 7);
    // The city takes the room the street rarely needs.
    l[8].coloca(2, QStringLiteral("Endereco : ") + d.rua, 52);
    l[8].coloca(55, QStringLiteral("CEP : ") + d.cep, 15);
    l[8].coloca(71, QStringLiteral("Cidade : ") + d.cidade, 34);
    l[9].coloca(2, QStringLiteral("Telefone : ") + d.telefone, 27);
    l[9].coloca(30, QStringLiteral("CPF/ CNPJ : ") + d.cpf, 27);
    l[9].coloca(58, QStringLiteral("RG/ Insc. Est : ") + d.identidade, 25);
    l[9].coloca(84, QStringLiteral("Entrada :"));
    // Right-aligned in columns 93 to 104, the same place as the footer's amounts.
    l[9].coloca(93, valor(d.entrada), 12, Qt::AlignRight);
    l[10].coloca(2, d.transacaoDescricao, 30);
    if (conferencia) {
        l[10].coloca(40, NotaConferencia, 37);
    } else {
        // The plan as the page print names it: its description and PLANO_PAGAMENTO.
        l[10].coloca(33, QStringLiteral("Plano de Pagamento :"));
        l[10].coloca(54, (d.planoDescricao + QLatin1Char(' ') + d.planoPagamento).trimmed(), 23);
    }
    l[10].coloca(78, QStringLiteral("Vendedor : ") + d.vendedor, 27);
    l[12].coloca(2, QStringLiteral("Cod. Produto"));
    l[12].coloca(16, QStringLiteral("Descricao"));
    l[12].coloca(68, QStringLiteral("UN"));
    l[12].coloca(72, QStringLiteral("Quant"));
    if (conferencia) {
        l[12].coloca(78, QStringLiteral("Localizacao"));
    } else {
        l[12].coloca(78, QStringLiteral("Valor Unit"), 12, Qt::AlignRight);
        l[12].coloca(91, QStringLiteral("Total"), 12, Qt::AlignRight);
    }
    QStringList r;
    for (const LinhaTexto &x : l)
        r << x.texto();
    return r;
}

} // namespace

Relatorio::RelatorioTexto nota(const ImpressosVenda::Documento &d, bool conferencia, int linhasPorPagina,
                               const QDate &impressao)
{
    Relatorio::RelatorioTexto r;
    r.largura = Largura;
    r.linhasPorPagina = linhasPorPagina;
    r.condensado = true;
    // The lambda keeps its own copy of the document, because the report asks for headers after
    // this function has returned.
    r.cabecalho = [d, conferencia, impressao](int pagina) { return cabecalhoTexto(d, conferencia, impressao, pagina); };
    for (const ImpressosVenda::Item &i : d.itens) {
        LinhaTexto l;
        l.coloca(2, i.codBarras, 13);
        l.coloca(16, i.descricao, 51);
        l.coloca(68, i.unidade, 3);
        l.coloca(72, Relatorio::formata(i.quantidade), 5);
        if (conferencia) {
            l.coloca(78, i.localizacao, 24);
        } else {
            l.coloca(78, Relatorio::formata(i.precoUni, QStringLiteral("0.00")), 12);
            l.coloca(91, valor(i.total()), 12, Qt::AlignRight);
        }
        r.adiciona(l.texto());
    }
    // The observations must stay on their two lines: carriage returns go and line feeds become
    // blanks, so "a\r\nb" prints as "a b". The first 72 characters follow the 5 of "OBS: " (77 in
    // all), the next 72 start at column 7 under them, and anything past 144 is cut.
    const QString obs = QString(d.obs).replace(QLatin1Char('\r'), QString()).replace(QLatin1Char('\n'), QLatin1Char(' '));
    std::vector<LinhaTexto> f(5);
    f[0].coloca(2, QStringLiteral("OBS: ") + obs.left(72), 77);
    f[1].coloca(7, obs.mid(72, 72), 72);
    // Without the totals the footer still has five lines, so both copies break their pages alike.
    if (!conferencia) {
        f[0].coloca(80, QStringLiteral("Sub Total :"));
        f[0].coloca(93, valor(d.valorInicial), 12, Qt::AlignRight);
        f[1].coloca(80, QStringLiteral("Desconto :"));
        f[1].coloca(93, valor(d.desconto), 12, Qt::AlignRight);
        f[2].coloca(80, QStringLiteral("Total :"));
        f[2].coloca(93, valor(d.valorTotal()), 12, Qt::AlignRight);
    }
    f[3].coloca(2, QStringLiteral("Exija a Nota Fiscal (Este Documento nao tem validade Fiscal)"));
    for (const LinhaTexto &x : f)
        r.rodape << x.texto();
    return r;
}

void imprime(QWidget *parent, const ImpressosVenda::Documento &d)
{
    // This shared text tells which copy is being shown, so it is set before each preview. It stays
    // "SIM" after a conference copy until the next note sets it back.
    textosPrincipal().NotaConferencia = QStringLiteral("NAO");
    const int linhas = ImpressosVenda::linhasPorPaginaNota(textosPrincipal().QtdLinhaOrcamento);
    RelatorioTextoPreview::mostra(nota(d, false, linhas, Clock::today()), Titulo, parent);
    // Anything but "SIM" in the parameter, empty included, ends here without the question.
    if (DM->parametro(QStringLiteral("MENSAGEMFINAL")).toString().trimmed() != QLatin1String("SIM"))
        return;
    if (!Dialogs::ask(PerguntaConferencia, TituloConferencia, true, parent))
        return;
    textosPrincipal().NotaConferencia = QStringLiteral("SIM");
    RelatorioTextoPreview::mostra(nota(d, true, linhas, Clock::today()), Titulo, parent);
}

} // namespace NotaTexto
