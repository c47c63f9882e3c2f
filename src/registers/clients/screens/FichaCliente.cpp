/*
 * Lays out a card for each client row as one detail band, with positions in millimetres.
 * fichaCliente() reads one client or all of them and hands the rows to fichasClientes(), which
 * builds the layout and also accepts rows selected elsewhere. The two meet in the column names:
 * what colunasFichaCliente() lists is what the card's elements look up by name. A field added to
 * the card must therefore be added to that list as well.
 */
#include "registers/clients/screens/FichaCliente.h"

#include "core/ZelkLib.h"

using namespace Relatorio;

// Holds the nineteen fields of the pairs below plus FOTO. The string is built on the first call
// and the reference stays valid afterwards.
const QString &colunasFichaCliente()
{
    static const QString c = QStringLiteral(
        "COD_CLI, NOME_CLI, CPF, IDENTIDADE, RUA, BAIRRO, CIDADE, UF, TELEFONE, CEP, CONTATO1, TELEFONE1, "
        "CONTATO2, TELEFONE2, CONTATO3, TELEFONE3, EMAIL, DATA_NASC, DATA_CAD, FOTO");
    return c;
}

// Without a code the WHERE clause is left out and the rows come in code order. A code that is not
// registered simply selects no row.
Relatorio::Definicao fichaCliente(QSqlDatabase db, std::optional<int> codigo)
{
    const QString colunas = colunasFichaCliente();
    return fichasClientes(codigo ? Dados::consulta(db, QStringLiteral("SELECT ") + colunas
                                                         + QStringLiteral(" FROM CLIENTE WHERE COD_CLI = ?"),
                                                 {*codigo})
                                 : Dados::consulta(db, QStringLiteral("SELECT ") + colunas
                                                         + QStringLiteral(" FROM CLIENTE ORDER BY COD_CLI")));
}

// Takes over the rows it is given. The positions are worked out here from the A4 width, so a
// caller that changes `papel` on the result keeps the same card geometry.
Relatorio::Definicao fichasClientes(Relatorio::Dados dados)
{
    Definicao def;
    def.titulo = QStringLiteral("CADASTRO DE CLIENTES");
    def.papel = QPageSize(QPageSize::A4);
    def.orientacao = QPageLayout::Portrait;
    def.timbre = false; // the card carries its own title
    def.fonteDetalhe = fonte(9);
    def.dados = std::move(dados);

    const double largura = def.larguraUtil(); // 190 mm on A4
    const double linha = 6;
    const double foto = 40; // the photo's column on the right
    // On the 190 mm width this leaves 190 - 40 - 4 = 146 mm for the fields, which puts the second
    // column (c2) at 146 / 2 + 2 = 75 mm.
    const double texto = largura - foto - 4;
    std::vector<Elemento> e;
    e.push_back(Elemento::caixa(QRectF(0, 0, largura, 128), 0.3));
    e.push_back(Elemento::rotulo(QRectF(0, 2, largura, 7), def.titulo, Qt::AlignHCenter).negrito().tamanho(12));
    e.push_back(Elemento::traco(10, 0, largura, 0.3));
    // Label and field pairs: [label, field, x, y, width of the field]
    struct Par {
        const char *rotulo;
        const char *campo;
        double x, y, largura;
    };
    const double c2 = texto / 2 + 2;
    // Rows are 6 mm apart from y = 13, the last one at 73. The widths are derived from `texto` and
    // c2, so a change to the photo's width moves the second column too.
    const Par pares[] = {
        {"Código:", "COD_CLI", 2, 13, 30},
        {"Nome:", "NOME_CLI", 2, 13 + linha, texto - 22},
        {"CPF/ CNPJ :", "CPF", 2, 13 + 2 * linha, c2 - 26},
        {"RG/ IE :", "IDENTIDADE", c2, 13 + 2 * linha, texto - c2 - 18},
        {"Endereço:", "RUA", 2, 13 + 3 * linha, texto - 22},
        {"Bairro:", "BAIRRO", 2, 13 + 4 * linha, c2 - 26},
        {"CEP:", "CEP", c2, 13 + 4 * linha, texto - c2 - 18},
        {"Cidade:", "CIDADE", 2, 13 + 5 * linha, c2 - 26},
        {"UF:", "UF", c2, 13 + 5 * linha, 12},
        {"Telefone:", "TELEFONE", 2, 13 + 6 * linha, c2 - 26},
        {"E-mail:", "EMAIL", c2, 13 + 6 * linha, texto - c2 - 18},
        {"Contato 1:", "CONTATO1", 2, 13 + 7 * linha, c2 - 26},
        {"Telefone 1:", "TELEFONE1", c2, 13 + 7 * linha, texto - c2 - 18},
        {"Contato 2:", "CONTATO2", 2, 13 + 8 * linha, c2 - 26},
        {"Telefone 2:", "TELEFONE2", c2, 13 + 8 * linha, texto - c2 - 18},
        {"Contato 3:", "CONTATO3", 2, 13 + 9 * linha, c2 - 26},
        {"Telefone 3:", "TELEFONE3", c2, 13 + 9 * linha, texto - c2 - 18},
        {"Nascimento:", "DATA_NASC", 2, 13 + 10 * linha, 30},
        {"Cadastro:", "DATA_CAD", c2, 13 + 10 * linha, 30},
    };
    // The label takes 24 mm and the value starts 25 mm after x, 4 mm narrower than the table says.
    // "Bairro:" gets 49 - 4 = 45 mm, from 27 to 72, and so ends before the second column at 75.
    for (const Par &p : pares) {
        e.push_back(Elemento::rotulo(QRectF(p.x, p.y, 24, 5), QString::fromUtf8(p.rotulo)).negrito());
        // The phone lambda captures this name by copy, because it is called with a row's context
        // after the loop variable is gone. The prefix test below covers TELEFONE and TELEFONE1 to
        // TELEFONE3.
        const QString campo = QString::fromLatin1(p.campo);
        const QRectF area(p.x + 25, p.y, p.largura - 4, 5);
        // Phones and the CEP are stored as digits and printed in their format.
        if (campo.startsWith(QLatin1String("TELEFONE")))
            e.push_back(Elemento::calculado(area, [campo](const Contexto &x) {
                return FormataTelefone(x[campo].toString());
            }));
        else if (campo == QLatin1String("CEP"))
            e.push_back(Elemento::calculado(area, [](const Contexto &x) {
                return FormataCEP(x[QStringLiteral("CEP")].toString());
            }));
        else
            e.push_back(Elemento::campoLinha(area, campo));
    }
    // The photo, right of the fields.
    const double xf = largura - foto - 2;
    e.push_back(Elemento::rotulo(QRectF(xf, 12, foto, 5), QStringLiteral("FOTO DO CLIENTE"), Qt::AlignHCenter)
                    .negrito()
                    .tamanho(7));
    e.push_back(Elemento::caixa(QRectF(xf, 18, foto, 50)));
    // Inset by 1 mm on each side, so that the picture does not cover its frame.
    e.push_back(Elemento::figuraCampo(QRectF(xf + 1, 19, foto - 2, 48), QStringLiteral("FOTO")));
    // Notes by hand.
    const double yObs = 13 + 11 * linha + 2;
    e.push_back(Elemento::rotulo(QRectF(2, yObs, 20, 5), QStringLiteral("OBS:")).negrito());
    // With yObs at 81 the six lines fall at 88 to 123 mm, inside the 128 mm frame. Another line
    // would land at 130, outside it.
    for (int i = 1; i <= 6; ++i)
        e.push_back(Elemento::traco(yObs + i * 7, 2, largura - 2));
    // The band is 6 mm taller than the frame, which leaves a gap between one card and the next.
    def.detalhe = Banda(std::move(e), 134);
    def.detalhe.nome = QStringLiteral("Detalhe");
    return def;
}
