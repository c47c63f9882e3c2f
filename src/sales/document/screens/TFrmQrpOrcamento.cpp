/*
 * Builds the page layouts of a sale document, with or without its instalments, and previews them.
 * A preview reads the shop's switches, then the document, and passes both to venda() or
 * comParcelas(). Both start from base(), which fills the header, columns and item rows, and then
 * add their own summary and footer. Positions are in millimetres: each helper draws at a running y
 * and hands back or moves on the place where the next piece starts. The company block made by
 * empresa() is also used by the sale proposal.
 */
#include "sales/document/screens/TFrmQrpOrcamento.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Transaction.h"
#include "reports/PecasRelatorio.h"
#include "reports/RelatorioPreview.h"
#include "ui/Tela.h"

namespace {

using Relatorio::Elemento;
using Relatorio::rotuloValor;

const QString Mascara = QStringLiteral("###,##0.00");
// Step from one text row to the next, in mm, for the header rows and the instalment list.
constexpr double Linha = 4.5;

// An invalid date gives empty text, so a sale without a first due date prints the caption with
// nothing after it.
QString data(const QDate &d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Spaces around the stored value are ignored but case is not: "SIM " switches the option on, "sim"
// or an empty value leaves it off.
bool sim(const char *coluna)
{
    return DM->parametro(QString::fromLatin1(coluna)).toString().trimmed() == QLatin1String("SIM");
}

// Which print: the sale print or the one with instalments. They differ in a
// few captions.
enum class Tipo { Venda, Parcelas };

// The header of every page: logo and company lines, then the document.
Relatorio::Banda cabecalho(const ImpressosVenda::Documento &d, const TFrmQrpOrcamento::Opcoes &o, const QImage &logo,
                           double largura, Tipo tipo)
{
    Relatorio::Banda b;
    auto &c = b.elementos;
    // The rows start where the company block ends, at 22. Six rows of 4.5 bring y to 49 and the
    // closing rule to 50; the instalment print has one row more at the top, so its rule falls at
    // 54.5.
    double y = TFrmQrpOrcamento::empresa(c, d, o.logomarca, logo, largura);
    if (tipo == Tipo::Parcelas) {
        c.push_back(Elemento::rotulo(QRectF(0, y, largura, 0),
                                     QStringLiteral("============================================"),
                                     Qt::AlignHCenter));
        y += Linha;
    }
    // Captures y by reference: each call draws on the current row, and only the y += Linha between
    // calls starts a new one. The x and width of pieces sharing a row must therefore not overlap.
    auto par = [&](double x, double w, const QString &rotulo, const QString &valor) {
        rotuloValor(c, x, y, w, rotulo, valor);
    };
    par(0, 45, tipo == Tipo::Venda ? QStringLiteral("Controle:") : QStringLiteral("SEQUENCIA:"),
        QString::number(d.codigo));
    par(48, 40, QStringLiteral("DATA:"), data(d.data));
    par(92, 50, QStringLiteral("DOCUMENTO:"), d.numDoc);
    c.push_back(Elemento::rotulo(QRectF(145, y, largura - 145, 0), d.transacaoDescricao).negrito());
    y += Linha;
    par(0, 140, QStringLiteral("CLIENTE:"), d.cliente);
    par(145, largura - 145, QStringLiteral("FONE:"), d.telefone);
    y += Linha;
    par(0, 120, QStringLiteral("ENDEREÇO:"), d.rua);
    par(125, largura - 125, QStringLiteral("BAIRRO:"), d.bairro);
    y += Linha;
    par(0, 45, QStringLiteral("CEP:"), d.cep);
    par(48, 90, QStringLiteral("CIDADE:"), d.cidade);
    par(145, largura - 145, QStringLiteral("ESTADO:"), d.uf);
    y += Linha;
    par(0, 60, QStringLiteral("CPF/ CNPJ:"), d.cpf);
    par(62, 60, tipo == Tipo::Venda ? QStringLiteral("RG/ I.E.") : QStringLiteral("RG/ INSC. EST."), d.identidade);
    par(125, largura - 125, QStringLiteral("Entrada :"), Relatorio::formata(d.entrada.reais(), Mascara));
    y += Linha;
    // A seller code of 0 means no code to show, so the name stands alone; code 7 with the name ANA
    // prints "7 - ANA".
    par(0, 120, QStringLiteral("Vendedor_:"),
        d.codVendedor ? QString::number(d.codVendedor) + QStringLiteral(" - ") + d.vendedor : d.vendedor);
    if (tipo == Tipo::Venda)
        par(125, largura - 125, QStringLiteral("DATA VENCIMENTO :"), data(d.dtPriParcela));
    else
        par(125, largura - 125, QStringLiteral("Plano :"), d.planoDescricao);
    y += Linha;
    c.push_back(Elemento::traco(y + 1, 0, largura));
    return b;
}

// The second value of each column is the field it takes from itens(), so a name changed here must
// be changed there too. The serial column is paid for by the description: 363 units (90.75 mm)
// shrink to 266 (66.5 mm), and the 24.25 mm freed, less 1, give the serial 23.25 mm. The colour
// column takes nothing from the others and adds its 14 mm to the row.
std::vector<Relatorio::Coluna> colunasOrcamento(const TFrmQrpOrcamento::Opcoes &o, Tipo tipo)
{
    using Relatorio::Coluna;
    const double u = TFrmQrpOrcamento::Unidade;
    std::vector<Coluna> c{
        {QStringLiteral("Código"), QStringLiteral("CODBARRAS"), 24},
        {QStringLiteral("Descrição"), QStringLiteral("DESCRICAO"),
         (o.serie ? TFrmQrpOrcamento::DescricaoComSerie : TFrmQrpOrcamento::DescricaoSemSerie) * u},
        {QStringLiteral("UN"), QStringLiteral("UNIDADE"), 8},
        {QStringLiteral("Qtd."), QStringLiteral("QUANTIDADE"), 14, Qt::AlignRight, QStringLiteral("###,##0.###")},
        {QStringLiteral("Valor"), QStringLiteral("PRECO_UNI"), 19, Qt::AlignRight, Mascara},
        {QStringLiteral("Total"), QStringLiteral("VALOR_TOTAL"), 19, Qt::AlignRight, Mascara},
    };
    if (o.serie)
        c.push_back({tipo == Tipo::Venda ? QStringLiteral("Serie") : QStringLiteral("Nº Série"),
                     QStringLiteral("N_SERIE"),
                     (TFrmQrpOrcamento::DescricaoSemSerie - TFrmQrpOrcamento::DescricaoComSerie) * u - 1});
    if (o.cor)
        c.push_back({QStringLiteral("Cor"), QStringLiteral("COR_VENDA"), 14});
    return c;
}

// The values of a row are matched to the field names by position, so both lists must keep the same
// order. Serial and colour are put in every row, whether or not colunasOrcamento() adds their
// columns. Quantity, price and total go in as numbers, leaving the format to each column's mask.
Relatorio::Dados itens(const ImpressosVenda::Documento &d)
{
    QList<QVariantList> linhas;
    linhas.reserve(qsizetype(d.itens.size()));
    for (const ImpressosVenda::Item &i : d.itens)
        linhas << QVariantList{i.codBarras, i.descricao, i.unidade, i.quantidade, i.precoUni, i.total().reais(),
                               i.nSerie, i.cor};
    return Relatorio::Dados::linhas({QStringLiteral("CODBARRAS"), QStringLiteral("DESCRICAO"),
                                     QStringLiteral("UNIDADE"), QStringLiteral("QUANTIDADE"),
                                     QStringLiteral("PRECO_UNI"), QStringLiteral("VALOR_TOTAL"),
                                     QStringLiteral("N_SERIE"), QStringLiteral("COR_VENDA")},
                                    linhas);
}

Relatorio::Definicao base(const ImpressosVenda::Documento &d, const TFrmQrpOrcamento::Opcoes &o, const QImage &logo,
                          Tipo tipo)
{
    Relatorio::Definicao def;
    // A transaction without a description still gets a title: document 15 becomes "Documento 15".
    def.titulo = d.transacaoDescricao.isEmpty() ? QStringLiteral("Documento %1").arg(d.codigo) : d.transacaoDescricao;
    def.timbre = false;
    // The margins are set before larguraUtil() is asked for the width the header is laid out in.
    def.margens = QMarginsF(8, 8, 8, 8);
    def.espacoColunas = 1.5;
    def.fonteDetalhe = Relatorio::fonte(8);
    def.cabecalho = cabecalho(d, o, logo, def.larguraUtil(), tipo);
    def.colunas = colunasOrcamento(o, tipo);
    def.dados = itens(d);
    return def;
}

// The rule and the three totals on the right of the summary; where the
// next line starts.
double totaisOrcamento(std::vector<Elemento> &r, const ImpressosVenda::Documento &d, double direita)
{
    r.push_back(Elemento::traco(1, 0, direita));
    double y = 2.5;
    // The total printed is the stored one, not the subtotal less the discount worked out here.
    // totalADireita() moves y down at each pass, which is what gives the caller its next free
    // line.
    for (const auto &[rotulo, valor] : {std::pair{QStringLiteral("Sub Total"), d.valorInicial},
                                        std::pair{QStringLiteral("Desconto"), d.desconto},
                                        std::pair{QStringLiteral("Total"), d.valorTotalGravado}})
        Relatorio::totalADireita(r, direita, y, rotulo, Relatorio::formata(valor.reais(), Mascara));
    return y;
}

} // namespace

double TFrmQrpOrcamento::empresa(std::vector<Relatorio::Elemento> &c, const ImpressosVenda::Documento &d,
                                 bool logomarca, const QImage &logo, double largura)
{
    // Without the logo the company lines start at its left edge.
    const double x = logomarca ? XEmpresaComLogo : 0;
    // With the logo switched on but no image to draw, only the picture is left out; the company
    // lines keep their place at 44 mm.
    if (logomarca && !logo.isNull())
        c.push_back(Elemento::figura(QRectF(0, 0, 40, 20), logo));
    for (int i = 0; i < d.empresa.size(); ++i) {
        // The 30 mm kept free on the right hold the page number, 28 mm wide, and a gap of 2.
        Elemento e = Elemento::rotulo(QRectF(x, i * 4.0, largura - x - 30, 0), d.empresa.at(i));
        // The name line is styled before push_back, since the vector stores a copy and later
        // changes to e would not reach it.
        if (i == 0)
            e.negrito().tamanho(11);
        c.push_back(e);
    }
    c.push_back(Elemento::pagina(QRectF(largura - 28, 0, 28, 0), QStringLiteral("Pág. ")));
    // A fixed height, whatever the number of company lines: the logo is 20 mm high, five lines of
    // 4 mm end at the same 20, and 2 mm are left before the header.
    return 22;
}

TFrmQrpOrcamento::Opcoes TFrmQrpOrcamento::Opcoes::doSistema()
{
    // exijaNota is not among the parameters read and keeps its default of true; previa() then sets
    // it from its own argument.
    Opcoes o;
    o.logomarca = sim("EXIBE_LOGOMARCA");
    o.cor = sim("COR_VENDA");
    o.serie = sim("UTILIZA_SERIE");
    o.rodape = sim("EXIBE_OBS");
    return o;
}

Relatorio::Definicao TFrmQrpOrcamento::venda(const ImpressosVenda::Documento &d, const Opcoes &o, const QImage &logo)
{
    Relatorio::Definicao def = base(d, o, logo, Tipo::Venda);
    const double direita = def.larguraUtil();
    auto &r = def.resumo.elementos;
    double y = totaisOrcamento(r, d, direita);
    double yEsq = 2.5;
    // Drawn on the left at the height of the first total, so it uses no line of its own. Trimming
    // removes the joining space when either part of the plan is empty.
    rotuloValor(r, 0, yEsq, 110, QStringLiteral("Cond.Pagamento :"),
                (d.planoDescricao + QLatin1Char(' ') + d.planoPagamento).trimmed());
    // The bold caption is measured so that the remarks start 1.5 mm after it, whatever width the
    // font gives it.
    const double lo = Relatorio::larguraTexto(Relatorio::fonte(8, true), QStringLiteral("OBS:")) + 1.5;
    r.push_back(Elemento::rotulo(QRectF(0, y + 1, lo, 0), QStringLiteral("OBS:")).negrito());
    r.push_back(Elemento::rotulo(QRectF(lo, y + 1, direita - lo, 0), d.obs).multilinha());
    // Placed a fixed 12 mm below the totals, which leaves 11 mm for the remarks that start at y +
    // 1.
    if (o.exijaNota)
        r.push_back(Elemento::rotulo(QRectF(0, y + 12, direita, 0), ImpressosVenda::ExijaNota, Qt::AlignHCenter)
                        .negrito());
    if (o.rodape) {
        auto &p = def.rodapePagina.elementos;
        p.push_back(Elemento::traco(1, 0, direita));
        p.push_back(Elemento::rotulo(QRectF(0, 2, direita, 0), d.planoPagamento));
    }
    return def;
}

Relatorio::Definicao TFrmQrpOrcamento::comParcelas(const ImpressosVenda::Documento &d,
                                                   const std::vector<ImpressosVenda::Parcela> &parcelas,
                                                   const Opcoes &o, const QImage &logo)
{
    Relatorio::Definicao def = base(d, o, logo, Tipo::Parcelas);
    const double direita = def.larguraUtil();
    auto &r = def.resumo.elementos;
    double y = totaisOrcamento(r, d, direita);
    // Without instalments the headings are left out too. With totals ending at y = 20, the title
    // goes at 22, the column headings at 26.5 and the first instalment at 31. The amounts are
    // right-aligned between 32 and 60 mm, under their heading.
    if (!parcelas.empty()) {
        y += 2;
        r.push_back(Elemento::rotulo(QRectF(0, y, 80, 0), QStringLiteral("Cheques / Duplicatas")).negrito());
        y += Linha;
        r.push_back(Elemento::rotulo(QRectF(0, y, 30, 0), QStringLiteral("Data Vencimento")).negrito());
        r.push_back(Elemento::rotulo(QRectF(32, y, 28, 0), QStringLiteral("Valor"), Qt::AlignRight).negrito());
        y += Linha;
        for (const ImpressosVenda::Parcela &p : parcelas) {
            r.push_back(Elemento::rotulo(QRectF(0, y, 30, 0), data(p.vencimento)));
            r.push_back(Elemento::rotulo(QRectF(32, y, 28, 0), Relatorio::formata(p.valor.reais(), Mascara),
                                         Qt::AlignRight));
            y += Linha;
        }
    }
    // The switch that shows the plan in the sale print's footer shows the signature here. The line
    // is drawn 8 mm down to leave room to sign, with the caption centred under its 80 mm.
    if (o.rodape) {
        auto &p = def.rodapePagina.elementos;
        p.push_back(Elemento::traco(8, 0, 80));
        p.push_back(Elemento::rotulo(QRectF(0, 9, 80, 0), QStringLiteral("Assinatura do Cliente"), Qt::AlignHCenter));
        p.push_back(Elemento::rotulo(QRectF(90, 9, 20, 0), QStringLiteral("OBS:")).negrito());
    }
    return def;
}

bool TFrmQrpOrcamento::previa(QWidget *parent, QSqlDatabase db, int codigo, bool exijaNota)
{
    Opcoes o = Opcoes::doSistema();
    o.exijaNota = exijaNota;
    Relatorio::Definicao def;
    // Reading and layout both run inside executa(), so a failure in either ends here and no
    // half-filled report reaches the preview. The logo is loaded only when the shop shows it.
    if (!Tela::executa(parent, [&] {
        def = venda(ImpressosVenda::leDocumento(db, codigo), o, o.logomarca ? Relatorio::logomarcaDaEmpresa() : QImage());
    }))
        return false;
    return RelatorioPreview::mostra(def, Relatorio::OpcoesPreview::paginaInteira(true), parent);
}

bool TFrmQrpOrcamento::previaComParcelas(QWidget *parent, QSqlDatabase db, int codigo)
{
    // exijaNota plays no part here, as comParcelas() does not print that line.
    const Opcoes o = Opcoes::doSistema();
    Relatorio::Definicao def;
    if (!Tela::executa(parent, [&] {
        def = comParcelas(ImpressosVenda::leDocumento(db, codigo), ImpressosVenda::leParcelas(db, codigo), o,
                          o.logomarca ? Relatorio::logomarcaDaEmpresa() : QImage());
    }))
        return false;
    return RelatorioPreview::mostra(def, Relatorio::OpcoesPreview::paginaInteira(true), parent);
}
