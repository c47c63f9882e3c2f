/*
 * Builds the printable papers for the titles of a sale: bank slip, booklet, wallet duplicate and
 * receipt. definicao() reads the company, has one of four layout functions place the elements,
 * then attaches the rows from linhas(), one map per title. Layouts and rows meet through field
 * names alone: a layout names a key such as "CONT_VALOR" and linhas() fills it, so a key has to be
 * changed on both sides. The company's name, letterhead and logo go into the layout as fixed
 * content, while what varies by title comes from the rows. The same rows carry the keys of all
 * four papers.
 */
#include "finance/titles/screens/ImpressaoDuplicataCliente.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Mapeamento.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/ZelkBoleto.h"
#include "finance/common/screens/CaixaDeFormulario.h"
#include "finance/titles/logic/DuplicatasCliente.h"
#include "reports/CodigoBarras.h"
#include "sale/Venda.h"

#include <QLocale>
#include <QPainter>
#include <QSqlQuery>

#include <cmath>

using namespace Relatorio;

namespace ImpressaoDuplicataCliente {

namespace {

// Applies to CONT_VALOR, which enters the rows as a number; the amounts made with textoSemMilhar()
// are already text and are placed without a format.
const QString MoedaDuplicata = QStringLiteral("###,##0.00");
// For the rows' real date values; the receipt's day, month and year are split into text by
// linhas() instead.
const QString Data = QStringLiteral("dd/mm/yyyy");

// A bank with a mark of its own. `codigo` is compared as text, so leading zeros count: "001"
// matches, "1" does not. `cor` is 0xAARRGGBB, here fully opaque.
struct Banco {
    const char *codigo;
    const char *nome;
    QRgb cor;
};
// A bank absent from this table still gets a slip: nomeDoBanco() returns an empty name and
// logoDoBanco() falls back to a grey mark. Adding a bank takes one row here, since both functions
// walk the table.
const Banco Bancos[] = {
    {"001", "Banco do Brasil", 0xff1d3c8c}, {"004", "Banco do Nordeste", 0xffa01c2c},
    {"104", "CAIXA", 0xff005ca9},           {"237", "Bradesco", 0xffcc092f},
    {"341", "Itaú", 0xffec7000},            {"399", "HSBC", 0xffdb0011},
};

// The sale's company: the slip's cedent data, letterhead and logo.
struct Empresa {
    // Trimmed texts keyed by column name; when the company was not found the map is empty and the
    // layouts read empty strings from it.
    QVariantMap campos;
    // NOME1 to NOME5 without the blank ones, so five lines at most; the layouts set the first in
    // bold.
    QStringList timbre;
    // Null when the stored bytes are empty or not a readable image; carteira() and recibo() test
    // for that before placing it.
    QImage logo;
};

// Finds the company through the sale's header or, failing that, through the session. When the
// company has no row the result is an empty Empresa and the layouts are still built, with blank
// names and no logo.
Empresa leEmpresa(int codVenda)
{
    const std::optional<Venda::Cabecalho> venda = Venda::leCabecalho(DM->IBDatabase1(), codVenda);
    // A sale that is not found counts as company 0, which the test below treats like a sale
    // without a company: the session's company takes over.
    QVariant empresa = venda ? venda->empresa : 0;
    if (empresa.toInt() <= 0)
        empresa = sessao().EditCoEmpresa.trimmed().toInt();
    QSqlQuery q = Sql::consulta(
        DM->IBDatabase1(),
        QStringLiteral("SELECT RAZAO, CE_RAZAO, CNPJ, CE_NUM_BANCO, CE_NOME_BANCO, CE_AGENCIA_SEM_DGTO, CE_DGTO_AGENCIA, "
                       "CE_COD_EMP_BANCO, NOME1, NOME2, NOME3, NOME4, NOME5, LOGOMARCA FROM EMPRESA WHERE CODEMPRESA = ?"),
        {empresa});
    Empresa e;
    if (!q.next())
        return e;
    // Paired by position with the first eight columns of the SELECT: value(0) is kept under
    // "RAZAO", value(7) under "CE_COD_EMP_BANCO". Columns 8 to 12 are the letterhead and 13 is the
    // logo, so a change in the SELECT's order has to be followed in these indexes.
    const char *nomes[] = {"RAZAO", "CE_RAZAO", "CNPJ", "CE_NUM_BANCO", "CE_NOME_BANCO", "CE_AGENCIA_SEM_DGTO",
                           "CE_DGTO_AGENCIA", "CE_COD_EMP_BANCO"};
    for (int i = 0; i < 8; ++i)
        e.campos.insert(QString::fromLatin1(nomes[i]), q.value(i).toString().trimmed());
    // Blank lines are dropped so that the letterhead closes up: with NOME2 empty, NOME3 becomes
    // the second line.
    for (int i = 8; i < 13; ++i)
        if (!q.value(i).toString().trimmed().isEmpty())
            e.timbre << q.value(i).toString().trimmed();
    e.logo = QImage::fromData(q.value(13).toByteArray());
    return e;
}

// The client as the papers print it: texts trimmed and `documento` already formatted for the
// client's kind.
struct Cliente {
    QString nome, rua, bairro, cidade, uf, documento, identidade;
};

// The client's row as stored (the document and its kind apart).
struct ClienteLido {
    QString nome, rua, bairro, cidade, uf, cpf, tipo, identidade;
};

// Ties each column to the member of ClienteLido it fills; the SELECT in leCliente() has to go on
// fetching the columns listed here.
const Mapeamento::Coluna<ClienteLido> ColunasCliente[] = {
    {"NOME_CLI", &ClienteLido::nome},     {"RUA", &ClienteLido::rua},
    {"BAIRRO", &ClienteLido::bairro},     {"CIDADE", &ClienteLido::cidade},
    {"UF", &ClienteLido::uf},             {"CPF", &ClienteLido::cpf},
    {"TIPO_CLIENTE", &ClienteLido::tipo}, {"IDENTIDADE", &ClienteLido::identidade},
};

// Loads the stored row into ClienteLido, then trims and formats it into Cliente. A code without a
// row gives a Cliente of empty texts instead of failing; linhas() relies on this when it passes 0
// for a title that has no client.
Cliente leCliente(int codigo)
{
    QSqlQuery q = Sql::consulta(DM->IBDatabase1(),
                                QStringLiteral("SELECT NOME_CLI, RUA, BAIRRO, CIDADE, UF, CPF, TIPO_CLIENTE, IDENTIDADE "
                                               "FROM CLIENTE WHERE COD_CLI = ?"),
                                {codigo});
    Cliente c;
    if (!q.next())
        return c;
    const ClienteLido l = Mapeamento::daLinha<ClienteLido>(ColunasCliente, q);
    c.nome = l.nome.trimmed();
    c.rua = l.rua.trimmed();
    c.bairro = l.bairro.trimmed();
    c.cidade = l.cidade.trimmed();
    c.uf = l.uf.trimmed();
    // Kind "F" asks for the personal form of the document. Any other kind, a blank one included,
    // takes the form that boleto() asks for with the company's CNPJ.
    c.documento = DuplicatasCliente::documentoFormatado(l.cpf, l.tipo.trimmed() == QLatin1String("F"));
    c.identidade = l.identidade.trimmed();
    return c;
}

// A parameter that is empty or not a number counts as 0, since the conversion's success is not
// checked.
double parametro(const char *nome) { return DM->parametro(QString::fromLatin1(nome)).toDouble(); }
QString textoParametro(const char *nome) { return DM->parametro(QString::fromLatin1(nome)).toString().trimmed(); }

// ---------------------------------------------------------------- pieces

Elemento textoDuplicata(const QRectF &r, const QString &t, double pontos = 8, bool negrito = false,
               Qt::Alignment a = Qt::AlignLeft)
{
    return Elemento::rotulo(r, t, a).comFonte(fonte(pontos, negrito));
}

// A fixed text in one line of its area: set smaller, when it must, until it
// fits.
Elemento textoQueCabe(const QRectF &r, const QString &t, double pontos, bool negrito)
{
    QFont f = fonte(pontos, negrito);
    const double largura = larguraTexto(f, t);
    // Shrinks in proportion to the overflow, keeps 2% to spare and rounds down to a quarter point,
    // because rounding up could make the text overflow again. A text 120 wide at 8 points in an
    // area of 92.4 gives 8 × 92.4 / 120 × 0.98 = 6.04, hence 6 points. A text that fits keeps its
    // size.
    if (largura > r.width())
        f.setPointSizeF(std::floor(pontos * r.width() / largura * 0.98 * 4) / 4);
    return Elemento::rotulo(r, t, Qt::AlignLeft).comFonte(f);
}

Elemento campoTexto(const QRectF &r, const char *c, double pontos = 8, bool negrito = false,
                    Qt::Alignment a = Qt::AlignLeft)
{
    // `c` is a key of the row maps, not a value. No format is given, so amounts placed this way
    // have to come from linhas() as finished text.
    return Elemento::campoLinha(r, QString::fromLatin1(c), QString(), a).comFonte(fonte(pontos, negrito));
}

void caixa(std::vector<Elemento> &e, const QRectF &r, const QString &rotulo, const char *c = nullptr,
           const QString &formato = QString(), Qt::Alignment a = Qt::AlignLeft)
{
    // Without `c` the field name is empty and the box carries its label alone, as "(=) Valor
    // Cobrado" does; fixo() in boleto() uses the same form and then lays a fixed text over it.
    caixaDeFormulario(e, r, rotulo, c ? QString::fromLatin1(c) : QString(), formato, a);
}

void corte(std::vector<Elemento> &e, double y, double largura)
{
    // Dashes 1.5 long start every 3, leaving gaps of the same length: 0 to 1.5, 3 to 4.5 and so
    // on.
    for (double x = 0; x < largura; x += 3)
        e.push_back(Elemento::traco(y, x, x + 1.5, 0.1));
}

// The slip's head: the bank's logo and number, and a text on the right.
void cabecalhoBanco(std::vector<Elemento> &e, double y, const QImage &logo, const QString &numero,
                    const Elemento &direita)
{
    // The figure's 36 by 8 has the proportions of the 360 by 80 image that logoDoBanco() draws;
    // change the two together. `direita` is handed in because the receipt puts a fixed title there
    // and the compensation part a field of the row.
    e.push_back(Elemento::figura(QRectF(0, y, 36, 8), logo));
    e.push_back(Elemento::caixa(QRectF(38, y, 18, 8), 0.4));
    e.push_back(textoDuplicata(QRectF(38, y, 18, 8), numero, 12, true, Qt::AlignCenter));
    e.push_back(direita);
}

// The slip's bar code, drawn at the FEBRABAN size in the area.
void desenhaBarras(QPainter &p, const QRectF &area, const QVariant &valor)
{
    const QString digitos = valor.toString();
    // Measured in narrow bars, a wide one counting 3: a digit takes 2 × 3 + 3 × 1 = 9, and start
    // and stop together another 9. A code of 44 digits is therefore 9 + 9 × 44 = 405 units wide.
    // An empty code still leaves 9, so the division below never has a zero divisor.
    const double unidades = 9 + 9 * double(digitos.size()); // start, 2 wide + 3 narrow per digit, stop
    // The clip, origin and scale set here last until restore(); without the pair they would carry
    // over to whatever the painter draws next.
    p.save();
    p.setClipRect(area);
    p.translate(area.topLeft());
    // The axes are scaled separately, the width from the units counted above and the height from a
    // drawing taken as 80 units high, so the code fills the area whatever its number of digits. It
    // follows translate() so that the area's offset is not scaled as well.
    p.scale(area.width() / unidades, area.height() / 80.0);
    DesenhaCodigoBarras(digitos, p);
    p.restore();
}

// Common start of the four layouts. The report's own letterhead is turned off because each layout
// places the company's data itself, where its form needs it.
Definicao base(const QString &titulo, QPageSize::PageSizeId papel)
{
    Definicao d;
    d.titulo = titulo;
    d.timbre = false;
    d.papel = QPageSize(papel);
    return d;
}

// ---------------------------------------------------------------- bank slip

Definicao boleto(const Empresa &emp)
{
    // Two parts stacked in one band: the client's receipt from 0 down to the dashed cut at 58, and
    // the compensation part from 62 on. One running y serves both, so a row added anywhere pushes
    // down all that follows, including the band height taken from y at the end.
    Definicao d = base(QStringLiteral("Boleto"), QPageSize::A4);
    std::vector<Elemento> &e = d.detalhe.elementos;
    const QString banco = emp.campos.value(QStringLiteral("CE_NUM_BANCO")).toString();
    const QImage logo = logoDoBanco(banco);
    // Without a bank number the box in the head stays empty, instead of showing a lone dash and a
    // digit worked out from nothing.
    const QString numero = banco.isEmpty() ? QString() : banco + QStringLiteral("-") + CalculaModulo11(banco, 9, false);
    // L is the full width, R the start of the right column and a the height of a row. Boxes to the
    // left have to add up to R to meet that column, as 28 + 42 + 22 + 16 + 32 = 140 does in the
    // document's row.
    const double L = 190, R = 140, a = 8;
    const QString local =
        QStringLiteral("Pagável em qualquer banco ou lotéricas até o vencimento, Após somente no Banco");
    const QString cedente = emp.campos.value(QStringLiteral("CE_RAZAO")).toString() + QStringLiteral("  CNPJ: ") +
                            DuplicatasCliente::documentoFormatado(emp.campos.value(QStringLiteral("CNPJ")).toString(), false);
    auto fixo = [&](double x, double y, double w, const QString &rotulo, const QString &valor) {
        // The label takes the top of the box, so the fixed text starts 3 below it and is inset by
        // 0.8 on both sides.
        caixa(e, QRectF(x, y, w, a), rotulo);
        e.push_back(textoDuplicata(QRectF(x + 0.8, y + 3, w - 1.6, a - 3.3), valor, 8, true));
    };

    // The lines both parts begin with: where to pay, the cedent, the document.
    auto tresLinhas = [&](double &y) {
        // Moves the caller's y down two rows, not three: y is left on the third row, filled here
        // from 0 to 92, so that each part can complete that row from x = 92 with its own box,
        // "Parcela" or "Aceite".
        fixo(0, y, R, QStringLiteral("Local de Pagamento"), local);
        caixa(e, QRectF(R, y, L - R, a), QStringLiteral("Vencimento"), "CONT_DATAVENCIMENTO", Data, Qt::AlignRight);
        y += a;
        fixo(0, y, R, QStringLiteral("Cedente"), cedente);
        caixa(e, QRectF(R, y, L - R, a), QStringLiteral("Agência /   DV     Código Cedente  /  DV"), "AGENCIA_CEDENTE",
              QString(), Qt::AlignRight);
        y += a;
        caixa(e, QRectF(0, y, 28, a), QStringLiteral("Data do Documento"), "CONT_DATAEMISSAO", Data);
        caixa(e, QRectF(28, y, 42, a), QStringLiteral("Número do Documento"), "CONT_NUMERODOC");
        fixo(70, y, 22, QStringLiteral("Espécie Doc."), QStringLiteral("DM"));
    };

    // The client's receipt.
    double y = 0;
    cabecalhoBanco(e, y, logo, numero, textoDuplicata(QRectF(100, y, 90, 8), QStringLiteral("Recibo do Sacado"), 10, true,
                                             Qt::AlignRight | Qt::AlignVCenter));
    y += 9;
    tresLinhas(y);
    caixa(e, QRectF(92, y, 16, a), QStringLiteral("Parcela"), "ORDEM");
    caixa(e, QRectF(108, y, 32, a), QStringLiteral("Data do Processamento"), "DATA_PROCESSAMENTO", Data);
    caixa(e, QRectF(R, y, L - R, a), QStringLiteral("Nosso Número"), "NOSSO_NUMERO_DV", QString(), Qt::AlignRight);
    y += a;
    caixa(e, QRectF(0, y, R, a), QStringLiteral("Sacado"), "NOME_CLI");
    caixa(e, QRectF(R, y, L - R, a), QStringLiteral("(=) Valor do Documento"), "CONT_VALOR", MoedaDuplicata, Qt::AlignRight);
    y += a;
    caixa(e, QRectF(0, y, R, a), QStringLiteral("Código Controle para Baixa"), "CONT_CODIGO");
    caixa(e, QRectF(R, y, L - R, a), QStringLiteral("(=) Valor Cobrado"));
    y += a + 1;
    e.push_back(textoDuplicata(QRectF(100, y, 90, 4), QStringLiteral("Autenticação Mecânica"), 6, false, Qt::AlignRight));
    y += 8;
    corte(e, y, L);
    y += 4;

    // The compensation part.
    cabecalhoBanco(e, y, logo, numero,
                   Elemento::campoLinha(QRectF(58, y, 132, 8), QStringLiteral("LINHA_DIG"), QString(),
                                        Qt::AlignRight | Qt::AlignVCenter)
                       .comFonte(fonte(10.5, true)));
    y += 9;
    tresLinhas(y);
    fixo(92, y, 16, QStringLiteral("Aceite"), QStringLiteral("N"));
    caixa(e, QRectF(108, y, 32, a), QStringLiteral("Data do Processamento"), "DATA_PROCESSAMENTO", Data);
    caixa(e, QRectF(R, y, L - R, a), QStringLiteral("Nosso Número"), "NOSSO_NUMERO_DV", QString(), Qt::AlignRight);
    y += a;
    caixa(e, QRectF(0, y, 28, a), QStringLiteral("Uso do Banco"));
    caixa(e, QRectF(28, y, 22, a), QStringLiteral("Carteira"));
    fixo(50, y, 20, QStringLiteral("Espécie"), QStringLiteral("R$"));
    caixa(e, QRectF(70, y, 38, a), QStringLiteral("Quantidade"));
    caixa(e, QRectF(108, y, 32, a), QStringLiteral("Valor"));
    caixa(e, QRectF(R, y, L - R, a), QStringLiteral("(=) Valor do Documento"), "CONT_VALOR", MoedaDuplicata, Qt::AlignRight);
    y += a;
    // Five rows high to match the five boxes stacked on its right, from y to y + 4 * a; y moves on
    // only once both sides are placed.
    e.push_back(Elemento::caixa(QRectF(0, y, R, 5 * a), 0.15));
    e.push_back(textoDuplicata(QRectF(0.8, y + 0.3, R - 1.6, 2.6),
                      QStringLiteral("Instruções (Todas as informações deste bloqueto são de exclusiva "
                                     "responsabilidade do cedente.)"),
                      5.5));
    const double h = 3.6;
    // Runs inside the frame apart from y. Eight lines of 3.6 starting at 3.5 end at 32.3 of the
    // frame's 40, which leaves room for two more.
    double yi = y + 3.5;
    // The same names serve as parameter names in linhas(). The positions are fixed, so an empty
    // legend leaves its line blank and nothing below moves up.
    for (const char *c : {"LEGENDA_BOLETO1", "LEGENDA_BOLETO2", "LEGENDA_BOLETO3", "LEGENDA_BOLETO4", "MESSAGEM"}) {
        e.push_back(campoTexto(QRectF(1, yi, R - 2, h), c, 7.5));
        yi += h;
    }
    // The fine and the daily interest are printed as amounts in reais, worked out by linhas() for
    // this title, not as percentages.
    e.push_back(textoDuplicata(QRectF(1, yi, 62, h), QStringLiteral("Após o vencimento cobrar multa de"), 7.5, true));
    e.push_back(campoTexto(QRectF(64, yi, 40, h), "MULTA_TEXTO", 7.5, true));
    yi += h;
    e.push_back(textoDuplicata(QRectF(1, yi, 62, h), QStringLiteral("e juros de mora de"), 7.5, true));
    e.push_back(campoTexto(QRectF(64, yi, 60, h), "JUROS_TEXTO", 7.5, true));
    yi += h;
    e.push_back(textoDuplicata(QRectF(1, yi, R - 2, h),
                      QStringLiteral("Recebimento através do cheque nº                "
                                     "Quitação somente após liquidação do cheque."),
                      7));
    caixa(e, QRectF(R, y, L - R, a), QStringLiteral("(-) Desconto/Abatimento"));
    caixa(e, QRectF(R, y + a, L - R, a), QStringLiteral("(-) Outras Deduções"));
    caixa(e, QRectF(R, y + 2 * a, L - R, a), QStringLiteral("(+) Mora/Multa"));
    caixa(e, QRectF(R, y + 3 * a, L - R, a), QStringLiteral("(+) Outros Acréscimos"));
    caixa(e, QRectF(R, y + 4 * a, L - R, a), QStringLiteral("(=) Valor Cobrado"));
    y += 5 * a;
    e.push_back(Elemento::caixa(QRectF(0, y, L, 16), 0.15));
    e.push_back(textoDuplicata(QRectF(0.8, y + 0.3, 30, 2.6), QStringLiteral("Sacado"), 5.5));
    e.push_back(campoTexto(QRectF(12, y + 1, 120, 3.8), "NOME_CLI", 8, true));
    e.push_back(campoTexto(QRectF(134, y + 1, 55, 3.8), "CPF_TEXTO", 8, true));
    e.push_back(campoTexto(QRectF(12, y + 5, 176, 3.8), "ENDERECO_CLI", 8));
    e.push_back(campoTexto(QRectF(12, y + 9, 176, 3.8), "CIDADE_CLI", 8));
    e.push_back(textoDuplicata(QRectF(0.8, y + 12.6, 40, 3), QStringLiteral("Código Controle para Baixa"), 5.5));
    e.push_back(campoTexto(QRectF(42, y + 12.2, 40, 3.6), "CONT_CODIGO", 7.5, true));
    y += 17;
    // desenhaBarras is handed over, not called here: it receives the COD_BARRAS of the row being
    // printed.
    e.push_back(Elemento::desenhoCampo(QRectF(0, y, 103, 13), QStringLiteral("COD_BARRAS"), desenhaBarras));
    e.push_back(textoDuplicata(QRectF(110, y, 80, 4), QStringLiteral("Ficha de Compensação Autenticação no verso"), 7, true,
                      Qt::AlignRight));
    d.detalhe.nome = QStringLiteral("Boleto");
    // y is 160 at this point, so the band is 175 high and clears the bar code, which ends at 173.
    d.detalhe.altura = y + 15;
    Grupo g; // one slip a page
    // The group follows the title's code, so passing from one title to the next starts a new page.
    g.campo = QStringLiteral("CONT_CODIGO");
    g.novaPagina = true;
    d.grupos.push_back(std::move(g));
    return d;
}

// ---------------------------------------------------------------- booklet

Definicao carne(const Empresa &emp)
{
    // One coupon per title, the shop's stub and the client's part side by side, both 64 high
    // (eight rows of 8). No group is set here, so coupons follow one another down the page, unlike
    // the slips.
    Definicao d = base(QStringLiteral("Carnê"), QPageSize::A4);
    std::vector<Elemento> &e = d.detalhe.elementos;
    const QString razao = emp.campos.value(QStringLiteral("RAZAO")).toString();
    // The stub takes 0 to 52 and the coupon 56 to 190; the vertical cut runs in the middle of the
    // gap, at 54.
    const double a = 8, E = 52, X = 56, L = 190; // the stub to the left of E, the coupon from X
    // The shop's stub.
    caixa(e, QRectF(0, 0, E, a), QStringLiteral("PARCELA"), "ORDEM");
    caixa(e, QRectF(0, a, E, a), QStringLiteral("VENCIMENTO"), "CONT_DATAVENCIMENTO", Data);
    caixa(e, QRectF(0, 2 * a, E, a), QStringLiteral("(=) VALOR DO DOCUMENTO"), "CONT_VALOR", MoedaDuplicata, Qt::AlignRight);
    caixa(e, QRectF(0, 3 * a, E, a), QStringLiteral("NUMERO DO DOCUMENTO"), "CONT_NUMERODOC");
    caixa(e, QRectF(0, 4 * a, E, a), QStringLiteral("CONTROLE DA VENDA"), "CONT_CODIGO");
    caixa(e, QRectF(0, 5 * a, E, a), QStringLiteral("(+) MORA / MULTA (JUROS)"));
    // The client's name in two lines of the stub's narrow box.
    caixa(e, QRectF(0, 6 * a, E, 2 * a), QStringLiteral("CLIENTE / AVALISTA"));
    // Placed apart from its box because the field has to be made multi-line, which caixa() offers
    // no way to ask for.
    e.push_back(campoTexto(QRectF(0.8, 6 * a + 3, E - 1.6, 2 * a - 3.3), "NOME_CLI", 8, true).multilinha());
    // traco() takes one y and two x, so it draws horizontal lines; the vertical dashes are made of
    // boxes 0.01 wide.
    for (double y = 0; y < 8 * a; y += 3)
        e.push_back(Elemento::caixa(QRectF((E + X) / 2, y, 0.01, 1.5), 0.1)); // cut here
    // The client's coupon.
    const double W = L - X, r = X + W - 40;
    e.push_back(Elemento::caixa(QRectF(X, 0, r - X, a), 0.15));
    e.push_back(textoDuplicata(QRectF(X + 0.8, 0.3, 60, 2.6), QStringLiteral("LOCAL DE PAGAMENTO"), 5.5));
    e.push_back(textoDuplicata(QRectF(X + 0.8, 3, 48, 4.7), QStringLiteral("PAGAVEL SOMENTE NO CAIXA_:"), 7.5, true));
    // The company's name may be of any length, so it is sized to its area: 43 wide here and 92.4
    // in the box below. The same name can thus print in two sizes on one coupon.
    e.push_back(textoQueCabe(QRectF(X + 50, 3, r - X - 51, 4.7), razao, 7.5, true));
    caixa(e, QRectF(r, 0, 40, a), QStringLiteral("VENCIMENTO"), "CONT_DATAVENCIMENTO", Data, Qt::AlignRight);
    e.push_back(Elemento::caixa(QRectF(X, a, r - X, a), 0.15));
    e.push_back(textoDuplicata(QRectF(X + 0.8, a + 0.3, 60, 2.6), QStringLiteral("CODIGO DO CEDENTE"), 5.5));
    e.push_back(textoQueCabe(QRectF(X + 0.8, a + 3, r - X - 1.6, 4.7), razao, 8, true));
    caixa(e, QRectF(r, a, 40, a), QStringLiteral("PARCELA"), "ORDEM", QString(), Qt::AlignRight);
    caixa(e, QRectF(X, 2 * a, 36, a), QStringLiteral("NUMERO DO DOCUMENTO"), "CONT_NUMERODOC");
    caixa(e, QRectF(X + 36, 2 * a, 28, a), QStringLiteral("CONTROLE DA VENDA"), "CONT_CODIGO");
    caixa(e, QRectF(X + 64, 2 * a, r - X - 64, a), QStringLiteral("DATA DE PROCESSAMENTO"), "DATA_PROCESSAMENTO", Data);
    caixa(e, QRectF(r, 2 * a, 40, a), QStringLiteral("(=) VALOR DO DOCUMENTO"), "CONT_VALOR", MoedaDuplicata, Qt::AlignRight);
    e.push_back(Elemento::caixa(QRectF(X, 3 * a, r - X, 3 * a), 0.15));
    e.push_back(textoDuplicata(QRectF(X + 0.8, 3 * a + 0.3, 40, 2.6), QStringLiteral("INSTRUCOES"), 5.5));
    e.push_back(textoDuplicata(QRectF(X + 1, 3 * a + 4, 60, 4), QStringLiteral("MULTA POR ATRASO DE R$:"), 7.5, true));
    e.push_back(campoTexto(QRectF(X + 62, 3 * a + 4, 28, 4), "MULTA_VALOR", 7.5, true));
    e.push_back(textoDuplicata(QRectF(X + 1, 3 * a + 8, 60, 4), QStringLiteral("JUROS POR DIA DE ATRASO DE R$:"), 7.5, true));
    e.push_back(campoTexto(QRectF(X + 62, 3 * a + 8, 28, 4), "JUROS_VALOR", 7.5, true));
    e.push_back(campoTexto(QRectF(X + 1, 3 * a + 13, r - X - 2, 4), "MESSAGEM", 7.5));
    caixa(e, QRectF(r, 3 * a, 40, a), QStringLiteral("(-) DESCONTO"));
    caixa(e, QRectF(r, 4 * a, 40, a), QStringLiteral("(+) MORA / MULTA (JUROS)"));
    caixa(e, QRectF(r, 5 * a, 40, a), QStringLiteral("(=) VALOR COBRADO"));
    e.push_back(Elemento::caixa(QRectF(X, 6 * a, W, 2 * a), 0.15));
    e.push_back(textoDuplicata(QRectF(X + 0.8, 6 * a + 0.3, 60, 2.6), QStringLiteral("CLIENTE / AVALISTA"), 5.5));
    e.push_back(campoTexto(QRectF(X + 1, 6 * a + 3, W - 28, 4), "NOME_CLI", 8, true));
    e.push_back(campoTexto(QRectF(X + W - 26, 6 * a + 3, 25, 4), "CODIGO_CLIENTE", 8, false, Qt::AlignRight));
    e.push_back(campoTexto(QRectF(X + 1, 6 * a + 7.5, W - 2, 4), "ENDERECO_CLI", 8));
    e.push_back(campoTexto(QRectF(X, 8 * a + 1, 40, 4), "CODIGO_ASTERISCOS", 9, true));
    e.push_back(textoDuplicata(QRectF(X + 40, 8 * a + 1, W - 40, 4),
                      QStringLiteral("Este Documento somente é quintado com recibo ou autenticação."), 7, false,
                      Qt::AlignRight | Qt::AlignVCenter));
    // The cut at 71 passes below the coupon and its foot line, and the band ends 3 further down,
    // so the next coupon starts clear of the dashes.
    corte(e, 8 * a + 7, L);
    d.detalhe.nome = QStringLiteral("Carne");
    d.detalhe.altura = 8 * a + 10;
    return d;
}

// ---------------------------------------------------------------- wallet duplicate

Definicao carteira(const Empresa &emp)
{
    Definicao d = base(QStringLiteral("Duplicata Carteira"), QPageSize::A4);
    std::vector<Elemento> &e = d.detalhe.elementos;
    const double h = 4.2;
    // The frame's 126 is a fixed figure, not taken from y. The running y ends at 113 with the
    // signature lines, whose captions reach 117.7, so about 8 are left before an added row
    // requires a larger frame and a band height above 132.
    e.push_back(Elemento::caixa(QRectF(0, 0, 190, 126), 0.3));
    // Without a logo its space stays empty; the letterhead keeps its place at x = 42.
    if (!emp.logo.isNull())
        e.push_back(Elemento::figura(QRectF(2, 2, 36, 22), emp.logo));
    // Five lines of 4.2 starting at 2 end at 23, above the first boxes at 26; a sixth would run
    // into them.
    for (int i = 0; i < emp.timbre.size() && i < 5; ++i)
        e.push_back(textoDuplicata(QRectF(42, 2 + i * h, 106, h), emp.timbre.at(i), 8, i == 0));
    e.push_back(textoDuplicata(QRectF(150, 2, 38, 8), QStringLiteral("DUPLICATA"), 12, true, Qt::AlignHCenter));
    e.push_back(textoDuplicata(QRectF(150, 11, 18, h), QStringLiteral("Emissão:")));
    e.push_back(Elemento::campoLinha(QRectF(168, 11, 20, h), QStringLiteral("CONT_DATAEMISSAO"), Data));
    double y = 26;
    // Takes no format because totalCarteira() supplies text. It is the same on all duplicates of
    // the sale, while CONT_VALOR beside it is this title's own amount.
    caixa(e, QRectF(2, y, 36, 10), QStringLiteral("Fatura Valor R$"), "TOTAL_CARTEIRA", QString(), Qt::AlignRight);
    caixa(e, QRectF(38, y, 30, 10), QStringLiteral("Fatura Nº"), "CONT_NUMERODOC");
    caixa(e, QRectF(68, y, 36, 10), QStringLiteral("Duplicata Valor R$"), "CONT_VALOR", MoedaDuplicata, Qt::AlignRight);
    caixa(e, QRectF(104, y, 30, 10), QStringLiteral("Nº de Ordem"), "ORDEM");
    caixa(e, QRectF(134, y, 54, 10), QStringLiteral("Vencimento"), "CONT_DATAVENCIMENTO", Data, Qt::AlignHCenter);
    y += 12;
    caixa(e, QRectF(2, y, 30, 9), QStringLiteral("Controle"), "CONT_CODIGO");
    e.push_back(Elemento::caixa(QRectF(32, y, 20, 9), 0.15));
    e.push_back(textoDuplicata(QRectF(33, y + 0.3, 18, 2.6), QStringLiteral("Tipo"), 5.5));
    e.push_back(textoDuplicata(QRectF(33, y + 3, 18, 5.7), QStringLiteral("NF"), 8, true));
    y += 12;
    const QList<std::pair<QString, const char *>> linhas = {
        {QStringLiteral("Nome do Sacado:"), "NOME_CLI"},   {QStringLiteral("Endereço:"), "ENDERECO_CLI"},
        {QStringLiteral("Cidade:"), "CIDADE_CLI"},         {QStringLiteral("CPF/CNPJ:"), "CPF_TEXTO"},
        {QStringLiteral("Identidade:"), "IDENTIDADE"},
    };
    // Each pair is a label and the row key printed beside it; a pair added to the list moves
    // everything below down by 5.2.
    for (const auto &[rotulo, c] : linhas) {
        e.push_back(textoDuplicata(QRectF(2, y, 38, h), rotulo, 8, true));
        e.push_back(campoTexto(QRectF(40, y, 146, h), c));
        y += h + 1;
    }
    y += 2;
    e.push_back(Elemento::caixa(QRectF(2, y, 186, 16), 0.15));
    e.push_back(textoDuplicata(QRectF(3, y + 0.3, 60, 2.6), QStringLiteral("Valor por Extenso"), 5.5));
    // Multi-line in a height of 12, since an amount in words can outgrow a single line.
    e.push_back(Elemento::campoLinha(QRectF(3, y + 3.5, 184, 12), QStringLiteral("EXTENSO"))
                    .multilinha()
                    .comFonte(fonte(9, true)));
    y += 19;
    e.push_back(textoDuplicata(QRectF(2, y, 186, 8),
                      QStringLiteral("Reconheço(emos) a exatidão desta DUPLICATA DE VENDA MERCANTIL na importância "
                                     "acima que pagarei(emos) à empresa acima ou à sua ordem na praça e vencimento "
                                     "indicados."),
                      7)
                    .multilinha());
    y += 16;
    e.push_back(Elemento::traco(y, 20, 90));
    e.push_back(Elemento::traco(y, 110, 186));
    e.push_back(textoDuplicata(QRectF(20, y + 0.5, 70, h), QStringLiteral("Data do Aceite"), 8, false, Qt::AlignHCenter));
    e.push_back(campoTexto(QRectF(110, y + 0.5, 76, h), "NOME_CLI", 8, false, Qt::AlignHCenter));
    d.detalhe.nome = QStringLiteral("Duplicata");
    d.detalhe.altura = 132;
    return d;
}

// ---------------------------------------------------------------- receipt

Definicao recibo(const Empresa &emp)
{
    // Set on Letter with a width of 195.9, unlike the three A4 layouts, so positions cannot be
    // carried over from them unchanged.
    Definicao d = base(QStringLiteral("Recibo"), QPageSize::Letter);
    std::vector<Elemento> &e = d.detalhe.elementos;
    const double L = 195.9, h = 5;
    e.push_back(Elemento::caixa(QRectF(0, 0, L, 118), 0.3));
    if (!emp.logo.isNull())
        e.push_back(Elemento::figura(QRectF(2, 2, 36, 22), emp.logo));
    for (int i = 0; i < emp.timbre.size() && i < 5; ++i)
        e.push_back(textoDuplicata(QRectF(42, 2 + i * 4.2, 100, 4.2), emp.timbre.at(i), 8, i == 0));
    e.push_back(textoDuplicata(QRectF(146, 2, 48, 8), QStringLiteral("Recibo"), 16, true, Qt::AlignRight));
    e.push_back(Elemento::pagina(QRectF(146, 10, 48, 4)).comFonte(fonte(7)));
    e.push_back(textoDuplicata(QRectF(146, 16, 16, 6), QStringLiteral("Valor:"), 10, true));
    // The row's text already includes "R$ ", so the label before it leaves the currency out.
    e.push_back(campoTexto(QRectF(162, 16, 32, 6), "VALOR_RECIBO", 11, true, Qt::AlignRight));
    double y = 30;
    // Whole sentences composed by linhas(). Each gets two lines of 5 and then 3 of space, which
    // takes y from 30 to 69 in three steps.
    for (const char *c : {"RECEBEMOS", "IMPORTANCIA", "REFERENTE"}) {
        e.push_back(Elemento::campoLinha(QRectF(4, y, L - 8, 2 * h), QString::fromLatin1(c))
                        .multilinha()
                        .comFonte(fonte(10)));
        y += 2 * h + 3;
    }
    e.push_back(campoTexto(QRectF(4, y, L - 8, h), "TEXTOFINAL", 9));
    y += h + 6;
    // Day, month and year come from the title's issue date, not from the day of printing.
    e.push_back(campoTexto(QRectF(96, y, 8, h), "DIA", 10, false, Qt::AlignRight));
    e.push_back(textoDuplicata(QRectF(105, y, 6, h), QStringLiteral("de"), 10, false, Qt::AlignHCenter));
    e.push_back(campoTexto(QRectF(112, y, 34, h), "MES", 10, false, Qt::AlignHCenter));
    e.push_back(textoDuplicata(QRectF(147, y, 6, h), QStringLiteral("de"), 10, false, Qt::AlignHCenter));
    e.push_back(campoTexto(QRectF(154, y, 14, h), "ANO", 10));
    y += h + 14;
    e.push_back(Elemento::traco(y, 90, L - 6));
    e.push_back(textoDuplicata(QRectF(90, y + 0.5, L - 96, h), QStringLiteral("Assinatura"), 9, false, Qt::AlignHCenter));
    d.detalhe.nome = QStringLiteral("Recibo");
    d.detalhe.altura = 124;
    return d;
}

} // namespace

// Trims the code and looks for an exact match; an unlisted bank gives an empty string, which
// logoDoBanco() tests for. The names are decoded as UTF-8 because one has an accent, while the
// codes are plain digits, for which Latin-1 is enough.
QString nomeDoBanco(const QString &codigo)
{
    for (const Banco &b : Bancos)
        if (codigo.trimmed() == QLatin1String(b.codigo))
            return QString::fromUtf8(b.nome);
    return QString();
}

// Paints a rounded square holding the first letter of the name in white, with the whole name in
// the same colour as the square beside it. Text is drawn with QFont and QPainter, so a Qt GUI
// application has to be running.
QImage logoDoBanco(const QString &codigo)
{
    // A plain mark of our own: the bank's name in its colour (or "BANCO" on
    // grey for a bank without one).
    QRgb cor = 0xff606060;
    for (const Banco &b : Bancos)
        if (codigo.trimmed() == QLatin1String(b.codigo))
            cor = b.cor;
    const QString nome = nomeDoBanco(codigo).isEmpty() ? QStringLiteral("BANCO") : nomeDoBanco(codigo);
    QImage img(360, 80, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor::fromRgb(cor));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(2, 6, 68, 68), 10, 10);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Arial"));
    f.setPixelSize(34);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRectF(2, 6, 68, 68), Qt::AlignCenter, nome.left(1));
    p.setPen(QColor::fromRgb(cor));
    // Names above 12 characters are set smaller to stay within the 278 pixels beside the square:
    // one of 15 characters gets 26 pixels, one of 5 gets 34.
    f.setPixelSize(nome.size() > 12 ? 26 : 34);
    p.setFont(f);
    p.drawText(QRectF(80, 0, 278, 80), Qt::AlignVCenter | Qt::AlignLeft, nome);
    return img;
}

// Returns one map per title, with the keys of all four layouts, so the choice of paper makes no
// difference here. What is common to the sale is read once, before the loop; a sale without titles
// gives an empty list.
QList<QVariantMap> linhas(int codVenda)
{
    const Empresa emp = leEmpresa(codVenda);
    const double multa = parametro("MULTA"), juro = parametro("JURO");
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    // Agency 1234 with digit 5 and company code 67890 give "1234-5 / 67890". The loop then appends
    // "-" and a digit derived from the title's bar code, when it has one, which is why this text
    // is not among `fixos`.
    const QString agenciaCedente = emp.campos.value(QStringLiteral("CE_AGENCIA_SEM_DGTO")).toString() +
                                   QLatin1Char('-') + emp.campos.value(QStringLiteral("CE_DGTO_AGENCIA")).toString() +
                                   QStringLiteral(" / ") + emp.campos.value(QStringLiteral("CE_COD_EMP_BANCO")).toString();
    // Values equal for all titles of the sale; each row starts as a copy of this map.
    QVariantMap fixos;
    for (const char *c : {"LEGENDA_BOLETO1", "LEGENDA_BOLETO2", "LEGENDA_BOLETO3", "LEGENDA_BOLETO4", "MESSAGEM",
                          "TEXTOFINAL"})
        fixos.insert(QString::fromLatin1(c), textoParametro(c));
    // The day of printing, unlike CONT_DATAEMISSAO, which is the title's own date.
    fixos.insert(QStringLiteral("DATA_PROCESSAMENTO"), Clock::today());
    const std::optional<DuplicatasCliente::Venda> venda = DuplicatasCliente::leVenda(DM->IBDatabase1(), codVenda);
    // When the sale cannot be read the total stays blank and the titles are still listed.
    fixos.insert(QStringLiteral("TOTAL_CARTEIRA"), venda ? DuplicatasCliente::totalCarteira(*venda) : QString());

    // Clients already read, by code, so that several titles of one client cost a single query; the
    // blank client of code 0 is kept in the same way.
    QHash<int, Cliente> clientes;
    QList<QVariantMap> r;
    for (const Titulos::Titulo &t : DuplicatasCliente::titulosDaVenda(DM->IBDatabase1(), codVenda, true)) {
        const int codCliente = t.cliente.value_or(0);
        if (!clientes.contains(codCliente))
            clientes.insert(codCliente, leCliente(codCliente));
        // Taken after the insertion above, because adding to a QHash can move its values and leave
        // an earlier reference dangling.
        const Cliente &c = clientes[codCliente];
        const Dinheiro valor = Dinheiro::nuloComoZero(t.valor); // no principal stored: none
        // A copy, so the inserts below leave `fixos` unchanged for the next title.
        QVariantMap m = fixos;
        m.insert(QStringLiteral("CONT_CODIGO"), t.codigo);
        m.insert(QStringLiteral("CONT_NUMERODOC"), t.numeroDoc.trimmed());
        m.insert(QStringLiteral("CONT_DATAEMISSAO"), t.emissao);
        m.insert(QStringLiteral("CONT_DATAVENCIMENTO"), t.vencimento);
        // Kept as a number, for the layouts format it with MoedaDuplicata.
        m.insert(QStringLiteral("CONT_VALOR"), valor.reais());
        m.insert(QStringLiteral("ORDEM"), DuplicatasCliente::ordem(t));
        // Both start from the title's own value and the rates read before the loop. Each amount
        // goes out twice: bare for the booklet, whose labels already say "R$", and with the
        // currency for the slip.
        const Dinheiro vMulta = DuplicatasCliente::multa(valor, multa), vJuros = DuplicatasCliente::jurosAoDia(valor, juro);
        m.insert(QStringLiteral("MULTA_VALOR"), vMulta.textoSemMilhar());
        m.insert(QStringLiteral("JUROS_VALOR"), vJuros.textoSemMilhar());
        m.insert(QStringLiteral("MULTA_TEXTO"), QStringLiteral("R$ ") + vMulta.textoSemMilhar());
        m.insert(QStringLiteral("JUROS_TEXTO"), QStringLiteral("R$ ") + vJuros.textoSemMilhar() + QStringLiteral(" ao Dia."));
        // The check digit is joined only to an existing number; a title without one prints a blank
        // box, not a stray digit.
        m.insert(QStringLiteral("NOSSO_NUMERO_DV"),
                 t.nossoNumero.isEmpty() ? QString()
                                         : DuplicatasCliente::nossoNumeroImpresso(t.nossoNumero) +
                                               DuplicatasCliente::digitoNossoNumero(t.nossoNumero));
        m.insert(QStringLiteral("AGENCIA_CEDENTE"),
                 agenciaCedente + (t.codigoBarrasBoleto.isEmpty()
                                       ? QString()
                                       : QLatin1Char('-') + DuplicatasCliente::digitoCedente(t.codigoBarrasBoleto)));
        m.insert(QStringLiteral("COD_BARRAS"), t.codigoBarrasBoleto);
        m.insert(QStringLiteral("LINHA_DIG"), t.linhaDigitavel);
        m.insert(QStringLiteral("NOME_CLI"), c.nome);
        m.insert(QStringLiteral("CODIGO_CLIENTE"), QStringLiteral("Código: ") + QString::number(codCliente));
        // The separator depends on the second part: "Rua A" and "Centro" give "Rua A - Centro",
        // while a blank district leaves just "Rua A". City and state follow the same rule.
        m.insert(QStringLiteral("ENDERECO_CLI"), c.rua + (c.bairro.isEmpty() ? QString() : QStringLiteral(" - ") + c.bairro));
        m.insert(QStringLiteral("CIDADE_CLI"), c.cidade + (c.uf.isEmpty() ? QString() : QStringLiteral(" - ") + c.uf));
        m.insert(QStringLiteral("CPF_TEXTO"), c.documento);
        m.insert(QStringLiteral("IDENTIDADE"), c.identidade);
        // Title code 1523 becomes "*1523*".
        m.insert(QStringLiteral("CODIGO_ASTERISCOS"), QStringLiteral("*%1*").arg(t.codigo));
        m.insert(QStringLiteral("EXTENSO"), DuplicatasCliente::extenso(valor));
        m.insert(QStringLiteral("VALOR_RECIBO"), QStringLiteral("R$ ") + valor.textoSemMilhar());
        m.insert(QStringLiteral("RECEBEMOS"), DuplicatasCliente::recebemosDe(c.nome, codCliente));
        m.insert(QStringLiteral("IMPORTANCIA"), DuplicatasCliente::importancia(valor));
        m.insert(QStringLiteral("REFERENTE"), DuplicatasCliente::referente(t));
        m.insert(QStringLiteral("DIA"), t.emissao.toString(QStringLiteral("dd")));
        // The month's name comes from a fixed Brazilian locale, so the receipt stays in Portuguese
        // whatever the system's language. An invalid issue date leaves day, month and year blank.
        m.insert(QStringLiteral("MES"), br.monthName(t.emissao.month(), QLocale::LongFormat));
        m.insert(QStringLiteral("ANO"), t.emissao.toString(QStringLiteral("yyyy")));
        r << m;
    }
    return r;
}

Definicao definicao(Tipo tipo, int codVenda)
{
    // Used for the layout's fixed content; linhas() reads the company again by itself for the
    // agency and cedent text.
    const Empresa emp = leEmpresa(codVenda);
    Definicao d;
    switch (tipo) {
    case Tipo::Boleto: d = boleto(emp); break;
    case Tipo::Carne: d = carne(emp); break;
    case Tipo::Carteira: d = carteira(emp); break;
    case Tipo::Recibo: d = recibo(emp); break;
    }
    // Has to follow the switch: each case replaces the whole of `d`, which would discard rows
    // attached earlier.
    d.dados = Dados::mapas(linhas(codVenda));
    return d;
}

} // namespace ImpressaoDuplicataCliente
