/*
 * Lays out three printed reports as data: a function receives field names and rows, places
 * elements in bands by millimetre and returns the finished definition, without reading the
 * database or printing. The sheet puts a whole block in the detail band, the letter wraps one-line
 * details in a client group with header and footer, and the commission report uses plain columns
 * with a summary. They share the line height H, and the two collection printouts share par() and
 * linhaParcela(). Amounts to be totalled are summed in cents and divided by 100 when printed.
 */
#include "sales/booklet/screens/ImpressaoCobranca.h"

#include "core/Dinheiro.h"

namespace ImpressaoCobranca {

using namespace Relatorio;

namespace {

const QString Moeda = QStringLiteral("###,##0.00");
constexpr double H = 4.2; // one line, mm

// "Rótulo" followed by the row's field, on one line from x.
void par(Banda &b, double x, double y, double larguraRotulo, const QString &rotulo, const QString &campo,
         double larguraCampo, const QString &formato = QString())
{
    b.elementos.push_back(Elemento::rotulo(QRectF(x, y, larguraRotulo, H), rotulo).negrito());
    // The value starts 1 mm after the caption, so a field meant to reach the right margin gets the
    // width w - (x + larguraRotulo + 1). At x = 130 with a 14 mm caption that is w - 145.
    b.elementos.push_back(Elemento::campoLinha(QRectF(x + larguraRotulo + 1, y, larguraCampo, H), campo, formato));
}

// Amount of the current row in cents, as a double for the report's sums. Adding whole cents avoids
// the drift of adding fractions such as 0.10 in binary; the elements that print the total divide
// by 100.
double centavos(const Contexto &x, const QString &campo)
{
    return double(Dinheiro::doBanco(x[campo]).centavos());
}

// The instalment line's headings and values, at y and y + H.
void linhaParcela(Banda &b, double y, bool comCarne)
{
    // x and largura serve both the heading and its value, so the two stay aligned even when they
    // are put in different bands, as the letter does.
    struct C { QString titulo, campo, formato; double x, largura; Qt::Alignment a; };
    QList<C> cs{{QStringLiteral("Parcela"), QStringLiteral("NUM_PRES"), QString(), 0, 16, Qt::AlignRight},
                {QStringLiteral("Valor Parcela"), QStringLiteral("VALOR_PRES"), Moeda, 18, 26, Qt::AlignRight},
                {QStringLiteral("Data Vencimento"), QStringLiteral("DATA_VENC"), QString(), 46, 32, Qt::AlignLeft},
                {QStringLiteral("Valor Débito"), QStringLiteral("VALOR_DEVI"), Moeda, 80, 26, Qt::AlignRight},
                {QStringLiteral("Dt. Ult. Pagamento"), QStringLiteral("ULT_PAGAME"), QString(), 110, 34, Qt::AlignLeft},
                {QStringLiteral("Situação"), QStringLiteral("SITUACAO"), QString(), 146, 22, Qt::AlignLeft}};
    // The booklet code goes after the last fixed column, which ends at 168 mm, so adding it moves
    // nothing else.
    if (comCarne)
        cs << C{QStringLiteral("Carnet"), QStringLiteral("COD_CARNE"), QString(), 170, 20, Qt::AlignRight};
    for (const C &c : cs) {
        // A negative y means values only: the headings are left out and the values sit at the top
        // of the band. With y = 38.4 the headings are at 38.4 and the values at 42.6; with y = -1
        // there are only values, at 0.
        if (y >= 0)
            b.elementos.push_back(Elemento::rotulo(QRectF(c.x, y, c.largura, H), c.titulo, c.a).negrito());
        b.elementos.push_back(Elemento::campoLinha(QRectF(c.x, y < 0 ? 0 : y + H, c.largura, H), c.campo, c.formato, c.a));
    }
}

} // namespace

// Lays out the sheet from top to bottom with a running y, all of it in the detail band, so the
// sale and client fields are printed again for each instalment row. Rows are H + 1 = 5.2 mm apart,
// and the seventh one starts at 32.2. A line added in the middle must advance y itself, because
// everything below is placed from it.
Definicao fichaCobrador(const QStringList &campos, const QList<QVariantList> &linhas, bool comProdutos)
{
    Definicao d;
    d.titulo = QStringLiteral("Controle Cobrança");
    d.dados = Dados::linhas(campos, linhas);
    const double w = d.larguraUtil();
    Banda &b = d.detalhe;
    b.nome = QStringLiteral("Ficha");
    double y = 1;
    par(b, 0, y, 26, QStringLiteral("Código Venda :"), QStringLiteral("CODORCAMENTO"), 20);
    par(b, 50, y, 28, QStringLiteral("Código Cliente :"), QStringLiteral("COD_CLI"), 20);
    par(b, 102, y, 24, QStringLiteral("Data Venda:"), QStringLiteral("DATA"), 22);
    y += H + 1;
    par(b, 0, y, 26, QStringLiteral("Nome Cliente :"), QStringLiteral("NOME_CLI"), w - 27);
    y += H + 1;
    par(b, 0, y, 26, QStringLiteral("Endereço :"), QStringLiteral("ENDERECO_LKP"), 100);
    par(b, 130, y, 14, QStringLiteral("Bairro :"), QStringLiteral("BAIRRO_LKP"), w - 145);
    y += H + 1;
    par(b, 0, y, 26, QStringLiteral("Cidade :"), QStringLiteral("CIDADE_LKP"), 70);
    par(b, 100, y, 10, QStringLiteral("UF:"), QStringLiteral("UF_LKP"), 10);
    par(b, 124, y, 36, QStringLiteral("Ponto de Referência :"), QStringLiteral("COMPLEMENTO_LKP"), w - 161);
    y += H + 1;
    par(b, 0, y, 26, QStringLiteral("Telefone :"), QStringLiteral("TELEFONE"), 40);
    par(b, 70, y, 12, QStringLiteral("CPF :"), QStringLiteral("CPF"), 40);
    par(b, 126, y, 10, QStringLiteral("RG :"), QStringLiteral("IDENTIDADE"), 40);
    y += H + 1;
    par(b, 0, y, 26, QStringLiteral("Valor Venda :"), QStringLiteral("VALORINICIAL"), 24, Moeda);
    par(b, 56, y, 26, QStringLiteral("Valor Entrada :"), QStringLiteral("ENTRADA"), 24, Moeda);
    par(b, 112, y, 28, QStringLiteral("Valor Desconto :"), QStringLiteral("DESCONTO"), 24, Moeda);
    y += H + 1;
    par(b, 0, y, 28, QStringLiteral("Turno Cobrança:"), QStringLiteral("CB_TURNO"), 30);
    par(b, 64, y, 26, QStringLiteral("Hora Cobrança:"), QStringLiteral("CB_HORA"), 16);
    par(b, 112, y, 12, QStringLiteral("Local:"), QStringLiteral("CB_LOCALCOBRANCA"), w - 125);
    // A wider gap sets the instalment apart: y goes from 32.2 to 38.4.
    y += H + 2;
    linhaParcela(b, y, false);
    // linhaParcela() has used two line heights, headings and values, and does not move y itself.
    y += 2 * H + 2;
    // The block takes 18.3 mm, and y grows only inside this branch, so the signatures move up when
    // it is left out.
    if (comProdutos) {
        b.elementos.push_back(Elemento::rotulo(QRectF(0, y, 90, H), QStringLiteral("Produto(s)")).negrito());
        b.elementos.push_back(Elemento::rotulo(QRectF(100, y, 20, H), QStringLiteral("Qtd."), Qt::AlignRight).negrito());
        b.elementos.push_back(
            Elemento::rotulo(QRectF(124, y, 30, H), QStringLiteral("Preço Unit."), Qt::AlignRight).negrito());
        b.elementos.push_back(Elemento::rotulo(QRectF(158, y, 30, H), QStringLiteral("Total"), Qt::AlignRight).negrito());
        y += H + 0.5;
        // The products come as one text field, OBS, spread over the full width and three line
        // heights; the headings above it are only captions, not columns bound to fields.
        b.elementos.push_back(Elemento::campoLinha(QRectF(0, y, w, 3 * H), QStringLiteral("OBS")).multilinha());
        y += 3 * H + 1;
    }
    // Room to sign above the two lines.
    y += 6;
    b.elementos.push_back(Elemento::traco(y, 0, 80));
    b.elementos.push_back(Elemento::traco(y, w - 80, w));
    b.elementos.push_back(Elemento::rotulo(QRectF(0, y + 0.5, 80, H), QStringLiteral("Assinatura do Cliente"), Qt::AlignHCenter));
    b.elementos.push_back(
        Elemento::rotulo(QRectF(w - 80, y + 0.5, 80, H), QStringLiteral("Assinatura do Cobrador"), Qt::AlignHCenter));
    y += H + 2;
    b.elementos.push_back(Elemento::traco(y, 0, w, 0.4));
    // The height follows from where y ended: 81.3 mm with the products block and 63 mm without it.
    // The closing line lies 2 mm above the end and separates one sheet from the next.
    b.altura = y + 2;
    return d;
}

// Splits the letter over three bands: the group header holds the address, the text and the column
// headings, the detail holds one instalment per line, and the group footer holds the total and the
// signature. A change of CODCLIENTE starts a new letter, so the rows of one client must come
// together, or that client gets several letters with partial totals.
Definicao cartaCobranca(const QStringList &campos, const QList<QVariantList> &linhas, bool paginaPorCliente)
{
    Definicao d;
    d.titulo = QStringLiteral("Aviso de Cobrança");
    d.dados = Dados::linhas(campos, linhas);
    const double w = d.larguraUtil();
    // Registered by name: the footer asks for the same DEVIDO, so the two strings must change
    // together.
    d.somas = {Soma(QStringLiteral("DEVIDO"), [](const Contexto &x) { return centavos(x, QStringLiteral("VALOR_DEVI")); })};

    Grupo g;
    g.campo = QStringLiteral("CODCLIENTE");
    g.novaPagina = paginaPorCliente;
    // A reference into g, like r further down: the bands are filled in place before g is handed to
    // the definition.
    Banda &c = g.cabecalho;
    c.nome = QStringLiteral("Cliente");
    double y = 1;
    c.elementos.push_back(Elemento::rotulo(QRectF(0, y, w, H + 1), QStringLiteral("Cobrança"), Qt::AlignHCenter).negrito().tamanho(11));
    y += H + 3;
    c.elementos.push_back(Elemento::campoLinha(QRectF(0, y, w, H), QStringLiteral("NOME_CLI")).negrito());
    y += H;
    c.elementos.push_back(Elemento::campoLinha(QRectF(0, y, w, H), QStringLiteral("RUA")));
    y += H;
    par(c, 0, y, 14, QStringLiteral("Bairro :"), QStringLiteral("BAIRRO"), 70);
    y += H;
    c.elementos.push_back(Elemento::campoLinha(QRectF(0, y, 70, H), QStringLiteral("CIDADE")));
    par(c, 74, y, 8, QStringLiteral("UF:"), QStringLiteral("UF"), 10);
    c.elementos.push_back(Elemento::campoLinha(QRectF(100, y, 30, H), QStringLiteral("CEP")));
    y += H;
    par(c, 0, y, 36, QStringLiteral("Ponto de Referência :"), QStringLiteral("COMPLEMENTO"), w - 37);
    y += H;
    c.elementos.push_back(Elemento::campoLinha(QRectF(0, y, 40, H), QStringLiteral("TELEFONE")));
    c.elementos.push_back(Elemento::campoLinha(QRectF(44, y, 40, H), QStringLiteral("TELEFONE1")));
    c.elementos.push_back(Elemento::campoLinha(QRectF(88, y, 40, H), QStringLiteral("TELEFONE2")));
    y += H + 4;
    c.elementos.push_back(Elemento::rotulo(QRectF(0, y, 42, H), QStringLiteral("Prezado(a) Senhor(a) :")));
    c.elementos.push_back(Elemento::campoLinha(QRectF(43, y, w - 43, H), QStringLiteral("NOME_CLI")));
    y += H + 2;
    // The leading blanks indent the first line of the paragraph.
    c.elementos.push_back(
        Elemento::rotulo(QRectF(0, y, w, 2 * H),
                         QString(14, QLatin1Char(' '))
                             + QStringLiteral("Informamos a V. Sa. que até o presente momento não consta o pagamento de "
                                              "sua(s) prestação(ões) relacionada(s) abaixo. Caso tenha efetuado o "
                                              "pagamento favor desconsiderar este aviso."))
            .multilinha());
    y += 2 * H + 2;
    // The headings over the detail lines.
    Banda titulos;
    // linhaParcela() makes headings and values together, so it draws into a scratch band from
    // which only the headings are taken. The values belong to the detail band, which repeats per
    // row.
    linhaParcela(titulos, y, true);
    // A heading carries its caption in texto; the elements bound to fields have none and are
    // dropped.
    for (Elemento &e : titulos.elementos)
        if (!e.texto.isEmpty())
            c.elementos.push_back(e);
    // y is still the top of the headings here, at 54 mm, so the height adds their line and 1 mm:
    // 59.2 mm.
    c.altura = y + H + 1;

    // The same column positions as in the header, with values only, so the lines fall under their
    // headings.
    linhaParcela(d.detalhe, -1, true);
    d.detalhe.nome = QStringLiteral("Parcela");
    d.detalhe.altura = H + 0.5;

    Banda &r = g.rodape;
    r.nome = QStringLiteral("Total");
    r.elementos.push_back(Elemento::traco(0.5, 0, w));
    r.elementos.push_back(Elemento::rotulo(QRectF(50, 1.5, 28, H), QStringLiteral("Total :"), Qt::AlignRight).negrito());
    // Placed at 80 mm and 26 mm wide, the same as the Valor Débito column, so the total stands
    // right below the amounts it adds. A sum of 123456 cents prints as 1234.56 in the given
    // format.
    r.elementos.push_back(Elemento::calculado(QRectF(80, 1.5, 26, H),
                                              [](const Contexto &x) -> QVariant { return x.soma(QStringLiteral("DEVIDO")) / 100.0; },
                                              QStringLiteral("R$ ###,##0.00"), Qt::AlignRight)
                              .negrito());
    double ry = 1.5 + H + 6;
    r.elementos.push_back(Elemento::rotulo(QRectF(0, ry, 60, H), QStringLiteral("Atecniosamente,")));
    ry += H + 7;
    r.elementos.push_back(Elemento::traco(ry, 0, 80));
    r.elementos.push_back(
        Elemento::rotulo(QRectF(0, ry + 0.5, 80, H), QStringLiteral("Departamento de Cobrança"), Qt::AlignHCenter));
    r.altura = ry + H + 3;
    // The group is copied in here, so this has to come after its header and footer are complete;
    // later changes to g, c or r would not reach the report.
    d.grupos.push_back(g);
    return d;
}

// One line per commission row, with the collector's name in the header and the totals in the
// summary. The name is a parameter, not a field of the rows, so it prints the same whatever the
// rows hold.
Definicao comissoes(const QStringList &campos, const QList<QVariantList> &linhas, const QString &cobrador)
{
    Definicao d;
    d.titulo = QStringLiteral("RELATÓRIO DE COMISSÕES PARA COBRADOR");
    d.dados = Dados::linhas(campos, linhas);
    d.ajustaTextos = true;
    const double w = d.larguraUtil();
    d.cabecalho.nome = QStringLiteral("Cobrador");
    d.cabecalho.elementos = {Elemento::rotulo(QRectF(0, 1, 12, H), QStringLiteral("Nome:")).negrito(),
                             Elemento::rotulo(QRectF(13, 1, w - 13, H), cobrador)};
    d.cabecalho.altura = H + 2;
    d.colunas = {
        // The headings are bold and wider than the dates and amounts under
        // them: their columns take them whole, the description gives way.
        Coluna(QStringLiteral("Código Venda:"), QStringLiteral("CODORCAMENTO"), 25, Qt::AlignRight),
        Coluna(QStringLiteral("Descrição pagamento :"), QStringLiteral("DESCRICAO"), 56),
        Coluna(QStringLiteral("Data Venda"), QStringLiteral("DATA"), 20),
        Coluna(QStringLiteral("Data Pagamento"), QStringLiteral("DATA1"), 28),
        Coluna(QStringLiteral("Valor Venda"), QStringLiteral("VALORTOTAL"), 24, Qt::AlignRight, Moeda),
        Coluna(QStringLiteral("Valor Comissão"), QStringLiteral("COMISSAO_COBRADOR"), 28, Qt::AlignRight, Moeda),
    };
    // Summed in cents as in the letter, but read with somaGeral(), since this report has no groups
    // and wants the total of the whole run.
    d.somas = {Soma(QStringLiteral("COMISSAO"),
                    [](const Contexto &x) { return centavos(x, QStringLiteral("COMISSAO_COBRADOR")); })};
    d.resumo.nome = QStringLiteral("Totais");
    // The count stands at the left, while the commission is placed from the right margin: its
    // caption ends at w - 44 and the amount runs from w - 42 to w.
    d.resumo.elementos = {
        Elemento::traco(0.5, 0, w),
        Elemento::rotulo(QRectF(0, 1.5, 40, H), QStringLiteral("Total de Lançamentos :")).negrito(),
        Elemento::contagem(QRectF(41, 1.5, 20, H), Qt::AlignLeft).negrito(),
        Elemento::rotulo(QRectF(w - 80, 1.5, 36, H), QStringLiteral("Comissão Total :"), Qt::AlignRight).negrito(),
        Elemento::calculado(QRectF(w - 42, 1.5, 42, H),
                            [](const Contexto &x) -> QVariant { return x.somaGeral(QStringLiteral("COMISSAO")) / 100.0; },
                            Moeda, Qt::AlignRight)
            .negrito(),
    };
    d.resumo.altura = H + 3;
    return d;
}

} // namespace ImpressaoCobranca
