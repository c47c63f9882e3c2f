/*
 * Prints a client's visual evaluation and the order ticket from one map of field name to value.
 * linhaDoCliente() builds the map from the client and its prescription; avaliacaoVisual() and
 * talao() turn a map into a report definition with a single row of data. Both share
 * baseOptometria() for the page and elementosTalao() for the ticket, which is a summary band in
 * the first and the detail band in the second. Elements look values up by key, so the names
 * written in the layout must match the map's keys.
 */
#include "registers/clients/screens/ImpressaoOptometria.h"

#include "registers/clients/logic/HistoricoCliente.h"

#include "core/Sql.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace Relatorio;

namespace ImpressaoOptometria {

// Fills the map in layers, where a later one replaces equal keys: null for each prescription
// column, then the client's name and address, then the stored prescription. A client without a
// prescription thus still has every one of those keys. If the client is not found, its name and
// address keys are not added.
QVariantMap linhaDoCliente(QSqlDatabase db, int cliente)
{
    QVariantMap r;
    for (const QString &c : HistoricoCliente::ColunasOptometria())
        r.insert(c, QVariant());
    QSqlQuery q = Sql::consulta(db, QStringLiteral("SELECT NOME_CLI, RUA, BAIRRO, CIDADE, UF FROM CLIENTE WHERE COD_CLI = ?"),
                                {cliente});
    // The 5 matches the columns of the SELECT. Names are put in upper case because the layout
    // looks them up that way and map keys are case-sensitive.
    if (q.next())
        for (int i = 0; i < 5; ++i)
            r.insert(q.record().fieldName(i).toUpper(), q.value(i));
    const QVariantMap o = HistoricoCliente::LeOptometria(db, cliente);
    for (auto it = o.cbegin(); it != o.cend(); ++it)
        r.insert(it.key(), it.value());
    return r;
}

namespace {
const QString MascaraValor = QStringLiteral("###,##0.00");

// Adds a bold label and, right where it ends, its field. The pair takes larguraRotulo +
// larguraCampo in width and 5 mm in height, which is what callers count on when placing the next
// pair.
void par(std::vector<Elemento> &e, double x, double y, double larguraRotulo, double larguraCampo,
         const QString &rotulo, const QString &campo, const QString &formato = QString())
{
    e.push_back(Elemento::rotulo(QRectF(x, y, larguraRotulo, 5), rotulo).negrito());
    e.push_back(Elemento::campoLinha(QRectF(x + larguraRotulo, y, larguraCampo, 5), campo, formato));
}

// One block of the evaluation: eye and distance with its six measures.
void bloco(std::vector<Elemento> &e, double x, double y, const QString &olho, const QString &distancia,
           const QString &prefixo, const char *dp)
{
    // The six measures start 7 mm down and step by 6, so the last one ends at 7 + 5 * 6 + 5 = 42
    // mm, inside the 46 mm frame.
    e.push_back(Elemento::caixa(QRectF(x, y, 93, 46)));
    e.push_back(Elemento::rotulo(QRectF(x + 2, y + 1, 89, 5), olho + QStringLiteral(" - ") + distancia).negrito());
    const struct {
        const char *rotulo;
        const char *sufixo;
    } medidas[] = {{"Dioptria Esférica:", "DIOP_ESF"}, {"Dioptria Cilindrica:", "DIOP_CIL"}, {"Eixo:", "EIXO"},
                   {"Prisma:", "PRISMA"},              {"Base:", "BASE"},                   {"DNP", "DNP"}};
    double yy = y + 7;
    for (const auto &m : medidas) {
        // The field name is the prefix joined to the suffix: "OD_LON_" and "EIXO" give
        // OD_LON_EIXO. The value ends at x + 2 + 34 + 24 = x + 60, where the unit of the DNP row
        // begins.
        par(e, x + 2, yy, 34, 24, QString::fromUtf8(m.rotulo), prefixo + QString::fromLatin1(m.sufixo));
        if (QLatin1String(m.sufixo) == QLatin1String("DNP"))
            e.push_back(Elemento::rotulo(QRectF(x + 60, yy, 10, 5), QStringLiteral("m/m")));
        yy += 6;
    }
    // A null `dp` leaves the pair out. When present it shares the first measure's row, from x + 62
    // to x + 90, within the 93 mm frame.
    if (dp)
        par(e, x + 62, y + 7, 10, 18, QStringLiteral("DP="), QString::fromLatin1(dp));
}

// The order ticket: the shop's copy, a cut line, the client's stub.
std::vector<Elemento> elementosTalao(double largura)
{
    std::vector<Elemento> e;
    QStringList timbre = timbreDaEmpresa();
    // Empty lines go first, so that the shop's name is the first line with text and the joined
    // address has no stray dashes. If nothing is left, value(0) gives an empty string where an
    // index would fail.
    timbre.removeAll(QString());
    const QString loja = timbre.value(0);
    // Draws one part of the ticket from `y` down; `canhoto` marks the client's stub. Everything is
    // placed relative to `y`, which lets the same code serve both parts.
    auto parte = [&](double y, bool canhoto) {
        // The frame holds the measurement boxes, 62 mm down from its top.
        e.push_back(Elemento::caixa(QRectF(0, y, largura, canhoto ? 70 : 64)));
        e.push_back(Elemento::rotulo(QRectF(2, y + 1, largura - 60, 6), loja).negrito().tamanho(11));
        // The address lines wrap on two lines rather than being cut.
        if (timbre.size() > 1)
            e.push_back(Elemento::rotulo(QRectF(2, y + 7, largura - 60, 7), timbre.mid(1).join(QStringLiteral(" - ")))
                            .tamanho(7)
                            .multilinha());
        par(e, largura - 50, y + 2, 8, 40, QStringLiteral("Nº"), QStringLiteral("DOCUMENTO"));
        double l = y + 14;
        par(e, 2, l, 16, 110, QStringLiteral("Nome:"), QStringLiteral("NOME_CLI"));
        l += 6;
        par(e, 2, l, 16, 80, QStringLiteral("End:"), QStringLiteral("RUA"));
        e.push_back(Elemento::campoLinha(QRectF(100, l, 50, 5), QStringLiteral("BAIRRO")));
        l += 6;
        par(e, 2, l, 16, 80, QStringLiteral("Cidade:"), QStringLiteral("CIDADE"));
        par(e, 100, l, 10, 12, QStringLiteral("UF:"), QStringLiteral("UF"));
        l += 6;
        // The same label stands for two things: the stub shows the date in DATA_CAD, the shop's
        // copy the amount in ENTRADA. Hence the different format on each side.
        if (canhoto)
            par(e, 2, l, 18, 26, QStringLiteral("Entrada:"), QStringLiteral("DATA_CAD"), QStringLiteral("dd/mm/yyyy"));
        else
            par(e, 2, l, 18, 26, QStringLiteral("Entrada:"), QStringLiteral("ENTRADA"), MascaraValor);
        par(e, 48, l, 32, 24, QStringLiteral("Entrada Prevista:"), QStringLiteral("ENTRADAPREVISTA"), MascaraValor);
        par(e, 104, l, 32, 22, QStringLiteral("Entrega prevista"), QStringLiteral("DATA_ENTREGA"),
            QStringLiteral("dd/mm/yyyy"));
        par(e, 160, l, 10, 20, QStringLiteral("Hora"), QStringLiteral("HORA_ENTREGA"));
        l += 6;
        par(e, 2, l, 20, 40, QStringLiteral("Lente tipo"), QStringLiteral("LENTE"));
        par(e, 66, l, 10, 36, QStringLiteral("Cor"), QStringLiteral("COR"));
        par(e, 114, l, 14, 26, QStringLiteral("Valor:"), QStringLiteral("VALOR"), MascaraValor);
        l += 6;
        par(e, 2, l, 28, 50, QStringLiteral("Plano de Pagtº"), QStringLiteral("PLANOPAGT"));
        l += 7;
        // The distance refraction.
        const struct {
            const char *rotulo;
            const char *campo;
        } refracao[] = {{"O.D. Esf.", "OD_LON_DIOP_ESF"}, {"Cil.", "OD_LON_DIOP_CIL"}, {"Eixo", "OD_LON_EIXO"},
                        {"O.E. Esf.", "OE_LON_DIOP_ESF"}, {"Cil.", "OE_LON_DIOP_CIL"}, {"Eixo", "OE_LON_EIXO"},
                        {"ALT", "ALT_PELIC"},              {"O.D. DNP", "OD_LON_DNP"},  {"O.E. DNP", "OE_LON_DNP"},
                        {"DP.", "DP1"}};
        double x = 2;
        // Ten equal steps for the ten entries above: on 190 mm each is 18.6 mm, of which 1 mm is
        // the gap between boxes. Adding an entry means changing the divisor, or the row runs past
        // the frame.
        const double passo = (largura - 4) / 10;
        for (const auto &r : refracao) {
            e.push_back(Elemento::rotulo(QRectF(x, l, passo - 1, 5), QString::fromUtf8(r.rotulo), Qt::AlignHCenter)
                            .negrito()
                            .tamanho(7));
            e.push_back(Elemento::caixa(QRectF(x, l + 5, passo - 1, 6)));
            e.push_back(Elemento::campoLinha(QRectF(x, l + 5.5, passo - 1, 5), QString::fromLatin1(r.campo), QString(),
                                             Qt::AlignHCenter));
            x += passo;
        }
        // The sentence sits 64 mm below the top of the part, under the measurement boxes, which is
        // why the stub's frame is 70 mm high and the other 64.
        if (canhoto)
            e.push_back(Elemento::rotulo(QRectF(2, l + 13, largura - 4, 5),
                                         QStringLiteral("O(s) Objeto(s) será(ão) entregue(s) com apresentação deste talão"),
                                         Qt::AlignHCenter)
                            .negrito());
    };
    const QString corte = QString(QStringLiteral("- ")).repeated(70).trimmed();
    e.push_back(Elemento::rotulo(QRectF(0, 0, largura, 4), corte, Qt::AlignHCenter).tamanho(7));
    // The shop's copy takes 5 to 69 mm and the stub 75 to 145, with a cut line before, between and
    // after them. The last line ends at 150, so a band holding these elements needs the 151 mm
    // both callers give it.
    parte(5, false);
    e.push_back(Elemento::rotulo(QRectF(0, 70, largura, 4), corte, Qt::AlignHCenter).tamanho(7));
    parte(75, true);
    e.push_back(Elemento::rotulo(QRectF(0, 146, largura, 4), corte, Qt::AlignHCenter).tamanho(7));
    return e;
}

Definicao baseOptometria(const QString &titulo, const QVariantMap &linha)
{
    Definicao def;
    def.titulo = titulo;
    def.papel = QPageSize(QPageSize::A4);
    def.orientacao = QPageLayout::Portrait;
    def.fonteDetalhe = fonte(9);
    // A list of one map makes a single row, so the detail band is printed for this client alone.
    def.dados = Dados::mapas({linha});
    return def;
}
} // namespace

// With `comTalao` the map must also carry the ticket's own fields, such as DOCUMENTO and VALOR,
// besides those of the evaluation.
Definicao avaliacaoVisual(const QVariantMap &linha, bool comTalao)
{
    Definicao def = baseOptometria(QStringLiteral("AVALIAÇÃO VISUAL"), linha);
    const double largura = def.larguraUtil();
    std::vector<Elemento> e;
    par(e, 0, 2, 18, largura - 20, QStringLiteral("Cliente:"), QStringLiteral("NOME_CLI"));
    // Each block is 93 by 46 mm. Starting at 0 and 97 across and at 10 and 60 down, the four leave
    // gaps of 4 mm and fill the 190 mm width. The DP pair goes to the right eye's blocks, one for
    // each distance.
    bloco(e, 0, 10, QStringLiteral("Olho Direito"), QStringLiteral("Para Longe"), QStringLiteral("OD_LON_"), "DP1");
    bloco(e, 97, 10, QStringLiteral("Olho Direito"), QStringLiteral("Para Perto"), QStringLiteral("OD_PER_"), "DP2");
    bloco(e, 0, 60, QStringLiteral("Olho Esquerdo"), QStringLiteral("Para Longe"), QStringLiteral("OE_LON_"), nullptr);
    bloco(e, 97, 60, QStringLiteral("Olho Esquerdo"), QStringLiteral("Para Perto"), QStringLiteral("OE_PER_"), nullptr);
    par(e, 0, 110, 36, 20, QStringLiteral("Altura da Película"), QStringLiteral("ALT_PELIC"));
    e.push_back(Elemento::rotulo(QRectF(57, 110, 10, 5), QStringLiteral("m/m")));
    par(e, 0, 117, 12, largura - 14, QStringLiteral("OBS:"), QStringLiteral("OBS"));
    par(e, 0, 124, 12, 26, QStringLiteral("Data:"), QStringLiteral("DATA"), QStringLiteral("dd/mm/yyyy"));
    // The technician signs over the line: the name typed on the page, the
    // council number left blank to be written by hand.
    e.push_back(Elemento::traco(140, 90, largura));
    e.push_back(Elemento::campoLinha(QRectF(90, 141, largura - 90, 5), QStringLiteral("NOMETECNICO"), QString(),
                                     Qt::AlignHCenter));
    e.push_back(Elemento::rotulo(QRectF(90, 147, largura - 90, 5), QStringLiteral("Técnico / Conselho"),
                                 Qt::AlignHCenter)
                    .tamanho(7));
    def.detalhe = Banda(std::move(e), 155);
    def.detalhe.nome = QStringLiteral("Detalhe");
    if (comTalao) {
        // The evaluation's 155 mm and the ticket's 151 add up to 306, more than the 297 mm height
        // of A4, so the two cannot share a page.
        def.resumo = Banda(elementosTalao(largura), 151);
        def.resumo.nome = QStringLiteral("Talao");
    }
    return def;
}

// Here the ticket is the detail band, printed for the one row of `linha`, with no summary after
// it.
Definicao talao(const QVariantMap &linha)
{
    Definicao def = baseOptometria(QStringLiteral("TALÃO DE PEDIDO"), linha);
    // Must stay off while elementosTalao() prints the name and address itself, or the heading
    // would appear twice.
    def.timbre = false; // each part carries the shop's name
    def.detalhe = Banda(elementosTalao(def.larguraUtil()), 151);
    def.detalhe.nome = QStringLiteral("Talao");
    return def;
}

} // namespace ImpressaoOptometria
