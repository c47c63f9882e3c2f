/*
 * Lays out a sale document as positioned texts and hands the same layout out in two shapes.
 * prepara must come first: it fills m_doc and works out m_nota from it, and the other methods only
 * read the two. campos places the texts page by page; grade and relatorio each call it anew, one
 * to set the texts into rows of characters, the other to draw them in millimetres. A position
 * changed in campos therefore moves in both outputs.
 */
#include "sales/document/screens/TFrmRelNotaFiscal.h"

#include "reports/RelatorioPagina.h"
#include "reports/RelatorioTexto.h"
#include "sales/document/logic/RegrasVenda.h"

#include <algorithm>

using ImpressosVenda::Mascara;

namespace {

const QString Dinheiro_ = QStringLiteral("###,##0.00");

QString quantidade(double q)
{
    return Relatorio::formata(q, QStringLiteral("###,##0.###"));
}

// The words and their fill across the three lines of the box.
QStringList linhasExtenso(const QString &extenso, int largura)
{
    // Three slices come back whatever the length, since mid past the end gives an empty string.
    // With the 94 characters campos passes, they start at 0, 94 and 188; words may be split
    // between rows, and what lies past character 282 is dropped.
    QStringList r;
    for (int i = 0; i < 3; ++i)
        r << extenso.mid(i * largura, largura);
    return r;
}

} // namespace

void TFrmRelNotaFiscal::prepara(QSqlDatabase db, int codigo)
{
    prepara(ImpressosVenda::leDocumento(db, codigo));
}

void TFrmRelNotaFiscal::prepara(ImpressosVenda::Documento documento)
{
    m_doc = std::move(documento);
    // Must follow the move and run again whenever m_doc changes: campos looks up icmsInvalido by
    // item number and relies on the two matching.
    m_nota = ImpressosVenda::calculaNota(m_doc);
}

int TFrmRelNotaFiscal::paginas() const
{
    const int n = int(m_doc.itens.size());
    // Rounds up: 20 items give 39 / 20 = 1 page and 21 give 40 / 20 = 2. No items would give 0, so
    // max keeps one page for the header and the totals.
    return std::max(1, (n + ItensPorPagina - 1) / ItensPorPagina);
}

std::vector<std::vector<TFrmRelNotaFiscal::Campo>> TFrmRelNotaFiscal::campos() const
{
    using namespace Venda;
    const ImpressosVenda::Documento &d = m_doc;
    const ImpressosVenda::Nota &n = m_nota;
    const int total = paginas();
    std::vector<std::vector<Campo>> r;
    for (int p = 0; p < total; ++p) {
        std::vector<Campo> c;
        // An empty text leaves no Campo at all. A negative largura keeps the text at its own
        // length; otherwise ajusta fits it to the column.
        auto poe = [&](int linha, int coluna, const QString &texto, int largura = -1,
                       Qt::Alignment al = Qt::AlignLeft) {
            if (texto.isEmpty())
                return;
            c.push_back({linha, coluna, largura < 0 ? texto : Relatorio::ajusta(texto, largura, al)});
        };
        // Header, on every page: the exit or entry mark, the number, the
        // operation, the client and the amount in words.
        if (d.estoque != Efeito::Entrada)
            poe(2, 62, QStringLiteral("X"));
        // Both tests are negative, so an effect that is neither Entrada nor Saida marks both
        // boxes.
        if (d.estoque != Efeito::Saida)
            poe(2, 70, QStringLiteral("X"));
        poe(2, 84, d.numDoc, 12);
        poe(6, 2, d.cfopDescricao, 40);
        poe(6, 44, d.cfop, 6);
        poe(9, 2, d.cliente, 56);
        poe(9, 60, d.cpf, 20);
        poe(9, 84, d.data.toString(QStringLiteral("dd/MM/yyyy")));
        poe(11, 2, d.rua, 44);
        poe(11, 48, d.bairro, 24);
        poe(11, 74, d.cep, 10);
        poe(13, 2, d.cidade, 30);
        poe(13, 34, d.telefone, 16);
        poe(13, 52, d.uf, 2);
        poe(13, 56, d.identidade, 20);
        poe(13, 84, d.horaVenda, 10);
        const QStringList extenso = linhasExtenso(n.extenso, Colunas - 4);
        for (int i = 0; i < extenso.size(); ++i)
            poe(16 + i, 2, extenso.at(i));
        // Items.
        const int primeiro = p * ItensPorPagina;
        // With 45 items the third page runs from 40 to min(45, 60) = 45, and its rows start again
        // at PrimeiraLinhaItens.
        const int ultimo = std::min(int(d.itens.size()), primeiro + ItensPorPagina);
        for (int k = primeiro; k < ultimo; ++k) {
            const ImpressosVenda::Item &it = d.itens[size_t(k)];
            const int l = PrimeiraLinhaItens + (k - primeiro);
            poe(l, 1, it.codBarras, 13);
            poe(l, 15, it.descricao, 40);
            poe(l, 56, QStringLiteral("00"));
            poe(l, 59, it.unidade, 3);
            poe(l, 63, quantidade(it.quantidade), 8, Qt::AlignRight);
            poe(l, 72, Relatorio::formata(it.precoUni, Dinheiro_), 10, Qt::AlignRight);
            poe(l, 83, it.total().texto(), 10, Qt::AlignRight);
            // An ICMS that is not a number counts as 0 and says so.
            poe(l, 94, n.icmsInvalido[size_t(k)] ? QStringLiteral("0*") : it.icms, 4);
        }
        // Footer: the totals on the last page only.
        const bool ultima = p == total - 1;
        auto valor = [&](const QString &v) { return ultima ? v : Mascara; };
        // 21 + 20 + 3 = 44, set by the page's capacity and not by the items on it, so the footer
        // stays put on a short page. Its lowest row, rodape + 14 = 58, is still within the page's
        // 65.
        const int rodape = PrimeiraLinhaItens + ItensPorPagina + 3;
        poe(rodape, 2, QStringLiteral("Desconto R$ :"));
        poe(rodape, 16, valor(d.desconto.texto()), 12, Qt::AlignRight);
        poe(rodape, 32, valor(n.baseIcms.texto()), 14, Qt::AlignRight);
        poe(rodape, 50, valor(n.valorIcms.texto()), 14, Qt::AlignRight);
        poe(rodape, 80, valor(d.valorInicial.texto()), 14, Qt::AlignRight);
        poe(rodape + 3, 80, valor(n.valorTotal.texto()), 14, Qt::AlignRight);
        // Dropping the CR before the LF becomes a space turns a CRLF into one space, not two.
        // Three rows of 70 follow, so notes past 210 characters are not printed.
        const QString obs = QString(d.obs).replace(QLatin1Char('\r'), QString()).replace(QLatin1Char('\n'), QLatin1Char(' '));
        for (int i = 0; i < 3; ++i)
            poe(rodape + 6 + i, 2, obs.mid(i * 70, 70).trimmed());
        if (!n.semIcms.isEmpty())
            poe(rodape + 9, 2, QStringLiteral("* ") + ImpressosVenda::IcmsNaoCadastrado + QStringLiteral(" (") +
                                   n.semIcms.join(QStringLiteral(", ")) + QLatin1Char(')'), 70);
        poe(rodape + 14, 72, valor(d.data.toString(QStringLiteral("dd/MM/yyyy"))), 10);
        poe(rodape + 14, 84, valor(d.numDoc), 12);
        r.push_back(std::move(c));
    }
    return r;
}

std::vector<QStringList> TFrmRelNotaFiscal::grade() const
{
    std::vector<QStringList> r;
    for (const auto &pagina : campos()) {
        // Sized up front so that blank rows are kept and each page has LinhasPagina rows. A Campo
        // outside that range is skipped, as it would index past the vector.
        std::vector<Relatorio::LinhaTexto> linhas(LinhasPagina);
        for (const Campo &c : pagina)
            if (c.linha >= 0 && c.linha < LinhasPagina)
                linhas[size_t(c.linha)].coloca(c.coluna, c.texto);
        QStringList t;
        for (const auto &l : linhas)
            t << l.texto().left(Colunas);
        r.push_back(t);
    }
    return r;
}

std::shared_ptr<Relatorio::Documento> TFrmRelNotaFiscal::relatorio() const
{
    auto doc = std::make_shared<Relatorio::Documento>();
    doc->titulo = QStringLiteral("Nota Fiscal ") + m_doc.numDoc;
    doc->papel = QPageSize(QPageSize::Letter);
    const quint16 fonte = doc->indiceFonte(Relatorio::fonteFixa(10));
    const quint16 banda = doc->indiceBanda(QStringLiteral("Formulario"));
    const double margem = 5; // mm, the form's left edge in the tractor
    for (const auto &pagina : campos()) {
        Relatorio::Pagina pg;
        for (const Campo &c : pagina) {
            Relatorio::Item it;
            it.tipo = Relatorio::Elemento::Tipo::Texto;
            it.fonte = fonte;
            it.banda = banda;
            it.alinhamento = int(Qt::AlignLeft | Qt::AlignVCenter);
            // Column 12 starts at 5 + 25.4 = 30.4 mm and row 6 at 25.4 mm. Texts are not cut at
            // Colunas here, unlike in grade.
            it.area = QRectF(margem + c.coluna * LarguraCaractere, c.linha * AlturaLinha,
                             c.texto.size() * LarguraCaractere + 1, AlturaLinha);
            it.texto = c.texto;
            pg.itens.push_back(std::move(it));
        }
        doc->paginas.push_back(std::move(pg));
    }
    // Counts the document's items, not the printed rows.
    doc->linhas = int(m_doc.itens.size());
    doc->completo = true;
    return doc;
}
