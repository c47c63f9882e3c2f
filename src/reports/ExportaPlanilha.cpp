// The report's values as a spreadsheet (.xlsx, through libxlsxwriter): one
// sheet, the letterhead and the title on top, the column captions as a bold
// frozen row, then the rows in the report's order with typed cells.
#include "reports/ArquivoDestino.h"
#include "reports/ExportaDados.h"
#include "reports/RelatorioSaida.h"

#include <QDir>
#include <QFileInfo>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>

namespace Relatorio {

namespace {

// Limits of the .xlsx format: linha() refuses rows past the first, texto() cuts text to the
// second.
constexpr int MaximoLinhasPlanilha = 1048576;
constexpr int MaximoTextoCelula = 32767;

// Sheet names: up to 31 characters, none of []:*?/\ and not quoted.
QString nomeDaPlanilha(const QString &titulo)
{
    QString n;
    // A forbidden character becomes a space rather than vanishing, so words stay apart: "Vendas:
    // 01/2024" ends as "Vendas 01 2024" once simplified() has merged the double space.
    for (QChar c : titulo.simplified()) {
        if (QStringLiteral("[]:*?/\\").contains(c))
            n += QLatin1Char(' ');
        else
            n += c;
    }
    n = n.simplified();
    while (n.startsWith(QLatin1Char('\'')))
        n.remove(0, 1);
    // The cut comes before the closing quotes are stripped, because it can itself leave a quote at
    // the end.
    n = n.left(31).trimmed();
    while (n.endsWith(QLatin1Char('\'')))
        n.chop(1);
    return n.isEmpty() ? QStringLiteral("Relatorio") : n;
}

// Quotes fixed text for a number format, so that letters such as "d" or "m" are not read as format
// codes. Inner quotes are dropped since they would end the literal early; empty text adds nothing
// to the format.
QString literalExcel(const QString &t)
{
    if (t.isEmpty())
        return {};
    QString s = t;
    s.remove(QLatin1Char('"'));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// The spreadsheet's number format for a cell, as the report's mask prints
// it ("###,##0.00" gives "#,##0.00"). Empty: Excel's general format.
QString formatoNumero(const CelulaDado &c)
{
    // With the prefix "Total: " and no mask the result is "Total: "General, with the quotes kept
    // as part of the format.
    if (!c.comMascara)
        return c.prefixo.isEmpty() ? QString() : literalExcel(c.prefixo) + QStringLiteral("General");
    QString f = c.milhares ? QStringLiteral("#,##0") : QStringLiteral("0");
    // Fixed decimals use 0 and optional ones #, so two places give 0.00 or 0.##.
    if (c.casas > 0)
        f += QLatin1Char('.') + QString(c.casas, c.casasFixas ? QLatin1Char('0') : QLatin1Char('#'));
    return literalExcel(c.prefixo + c.antes) + f + literalExcel(c.depois);
}

// Owns the workbook during one export. The calls go in order: construct, check valida(),
// escreve(), then fecha(). The document and the destination are held by reference and must outlive
// it.
class Planilha {
public:
    Planilha(const Documento &doc, ArquivoDestino &arquivo) : m_dados(doc.dados), m_grade(doc.dados), m_destino(arquivo)
    {
        // The library's own scratch files go into the export's scratch
        // folder, on the target's disk.
        m_pasta = QFile::encodeName(arquivo.pastaProvisoria());
        lxw_workbook_options opcoes{};
        opcoes.constant_memory = LXW_TRUE; // rows go to disk as they are written
        // The options carry only a pointer, so the path's bytes live in a member that stays
        // unchanged while the workbook exists.
        opcoes.tmpdir = m_pasta.data();
        m_wb = workbook_new_opt(QFile::encodeName(arquivo.caminhoProvisorio()).constData(), &opcoes);
        if (m_wb) {
            const QByteArray nome = nomeDaPlanilha(m_dados.titulo).toUtf8();
            m_ws = workbook_add_worksheet(m_wb, nome.constData());
        }
        if (m_ws)
            paginaImpressa(doc);
    }
    ~Planilha()
    {
        // Reached with a workbook only when fecha() did not run, as after a cancel or a failed
        // write; closing frees it otherwise.
        if (m_wb)
            lxw_workbook_free(m_wb);
    }

    // Must be true before escreve(), which uses the sheet without testing it.
    bool valida() const { return m_wb && m_ws; }

    bool escreve(const Progresso &progresso, QString *motivo)
    {
        topo();
        const auto &linhas = m_dados.linhas;
        const int total = int(linhas.size());
        std::vector<LinhaSaida> saida;
        bool cabecalhoFeito = false;
        for (int i = 0; i < total; ++i) {
            const LinhaDado &l = linhas[size_t(i)];
            // Cabecalho rows go above the captions, so these wait for the first captured row of
            // another type, even one that prints nothing.
            if (l.tipo != LinhaDado::Tipo::Cabecalho && !cabecalhoFeito) {
                titulosDasColunas();
                cabecalhoFeito = true;
            }
            saida.clear();
            m_grade.converte(l, saida);
            for (const LinhaSaida &s : saida) {
                if (!linha(s)) {
                    *motivo = QStringLiteral("o relatório passa do número de linhas de uma planilha.");
                    return false;
                }
            }
            // Checked after rows 2000, 4000 and so on, so a full disk stops a long export early.
            // It comes before the progress call, so a disk failure is reported ahead of a cancel.
            if ((i % 2000) == 1999 && !rascunhoBom(motivo))
                return false;
            if (progresso && (i % 2000) == 1999 && !progresso(i + 1, total)) {
                *motivo = QStringLiteral("exportação cancelada.");
                return false;
            }
        }
        // A report with no rows, or with Cabecalho rows alone, still gets its captions.
        if (!cabecalhoFeito)
            titulosDasColunas();
        // Covers the rows since the last periodic check: with 4500 rows, those after 4000.
        if (!rascunhoBom(motivo))
            return false;
        // Widths are known only once all rows have been measured. Two characters are added and the
        // result is kept between 8 and 60: 5 gives 8, 20 gives 22, 100 gives 60.
        for (size_t c = 0; c < m_larguras.size(); ++c) {
            const double w = std::clamp(m_larguras[c] + 2.0, 8.0, 60.0);
            worksheet_set_column(m_ws, lxw_col_t(c), lxw_col_t(c), w, nullptr);
        }
        return true;
    }

    // Writes the file; the workbook is gone afterwards either way.
    bool fecha(ArquivoDestino &arquivo)
    {
        // A successful call does not reset errno, so it is cleared first and copied right after
        // the close, before another call can change it.
        errno = 0;
        const lxw_error e = workbook_close(m_wb);
        const int erro = errno;
        // workbook_close frees the workbook even when it fails; clearing the pointer keeps the
        // destructor from freeing it twice. The sheet went with it, so m_ws must not be used from
        // here on.
        m_wb = nullptr;
        if (e != LXW_NO_ERROR) {
            arquivo.falhaExterna(erro, QStringLiteral("a biblioteca de planilhas não conseguiu gravar o arquivo (%1).")
                                           .arg(QString::fromUtf8(lxw_strerror(e))));
            return false;
        }
        return true;
    }

private:
    // The library does not look at its writes into the rows' scratch file:
    // a full disk there would only show as rows missing from the sheet.
    bool rascunhoBom(QString *motivo)
    {
        FILE *rascunho = m_ws->optimize_tmpfile;
        // The stream's error flag stays set once a write has failed, and the flush pushes out
        // buffered rows so that a full disk shows now. With no scratch stream there is nothing to
        // check.
        if (!rascunho || (!std::ferror(rascunho) && std::fflush(rascunho) == 0))
            return true;
        // The write that failed is long past: writing again tells why.
        std::clearerr(rascunho);
        // Cleared so that a second flush that succeeds hands falhaExterna a 0, not a stale cause.
        errno = 0;
        std::fflush(rascunho);
        m_destino.falhaExterna(errno, QStringLiteral("falha ao gravar os dados da planilha."));
        *motivo = m_destino.motivo();
        // Fails even if the second flush went through, because the rows lost earlier are not
        // written again.
        return false;
    }

    // Printed as the report is: its paper and orientation, the columns
    // fitted to the page's width, as many pages down as the rows take.
    void paginaImpressa(const Documento &doc)
    {
        if (doc.orientacao == QPageLayout::Landscape)
            worksheet_set_landscape(m_ws);
        else
            worksheet_set_portrait(m_ws);
        // The numbers are the spreadsheet's own paper codes; another size leaves the sheet's
        // default paper.
        switch (doc.papel.id()) {
        case QPageSize::Letter:
            worksheet_set_paper(m_ws, 1);
            break;
        case QPageSize::Legal:
            worksheet_set_paper(m_ws, 5);
            break;
        case QPageSize::A4:
            worksheet_set_paper(m_ws, 9);
            break;
        default:
            break;
        }
        worksheet_fit_to_pages(m_ws, 1, 0);
    }

    // Gives one shared format per combination of properties instead of one per cell. Bold "0.00"
    // has the key "0.00|1|0|00". A new property must also join the key, or cells that differ only
    // in it would share a format.
    lxw_format *formato(const QString &numero, bool negrito, double pontos = 0, bool borda = false,
                        bool direita = false)
    {
        const QString chave = numero + QLatin1Char('|') + QString::number(negrito) + QLatin1Char('|')
                              + QString::number(pontos) + QLatin1Char('|') + QString::number(borda)
                              + QString::number(direita);
        auto it = m_formatos.find(chave);
        if (it != m_formatos.end())
            return it->second;
        lxw_format *f = nullptr;
        // A plain cell gets a null format, the sheet's default, and that null is cached as well.
        if (!numero.isEmpty() || negrito || pontos > 0 || borda || direita) {
            f = workbook_add_format(m_wb);
            if (!numero.isEmpty())
                format_set_num_format(f, numero.toUtf8().constData());
            if (negrito)
                format_set_bold(f);
            if (pontos > 0)
                format_set_font_size(f, pontos);
            if (borda)
                format_set_bottom(f, LXW_BORDER_THIN);
            if (direita)
                format_set_align(f, LXW_ALIGN_RIGHT);
        }
        m_formatos.emplace(chave, f);
        return f;
    }

    void texto(int coluna, const QString &t, lxw_format *f)
    {
        // The cut is made on the QString, before the conversion, so it counts UTF-16 units and not
        // UTF-8 bytes.
        worksheet_write_string(m_ws, lxw_row_t(m_linha), lxw_col_t(coluna), t.left(MaximoTextoCelula).toUtf8().constData(), f);
    }

    void mede(int coluna, int largura)
    {
        // Columns skipped over start at 0 and so end at the minimum width.
        if (coluna >= int(m_larguras.size()))
            m_larguras.resize(size_t(coluna) + 1, 0);
        m_larguras[size_t(coluna)] = std::max(m_larguras[size_t(coluna)], largura);
    }

    // The letterhead, the title, the subtitle and the date of issue.
    void topo()
    {
        if (!m_dados.comTimbre)
            return;
        // Only the first line that is not blank is bold; blank ones take no row.
        bool primeira = true;
        for (const QString &l : m_dados.timbre) {
            if (l.trimmed().isEmpty())
                continue;
            texto(0, l.trimmed(), formato(QString(), primeira));
            primeira = false;
            ++m_linha;
        }
        if (!m_dados.titulo.isEmpty()) {
            texto(0, m_dados.titulo, formato(QString(), true, 12));
            ++m_linha;
        }
        if (!m_dados.subtitulo.isEmpty()) {
            texto(0, m_dados.subtitulo, nullptr);
            ++m_linha;
        }
        if (m_dados.emissao.isValid()) {
            texto(0, QStringLiteral("Emitido em: ") + m_dados.emissao.toString(QStringLiteral("dd/MM/yyyy")), nullptr);
            ++m_linha;
        }
    }

    void titulosDasColunas()
    {
        if (m_dados.colunas.empty())
            return;
        // With four heading rows (0 to 3) m_linha is 4, so row 4 stays blank, the captions go to
        // row 5 and the panes freeze at row 6. With nothing above, the captions take row 0.
        if (m_linha > 0)
            ++m_linha; // a blank row between the heading and the table
        for (size_t c = 0; c < m_dados.colunas.size(); ++c) {
            const ColunaDado &col = m_dados.colunas[c];
            texto(int(c), col.titulo, formato(QString(), true, 0, true, (col.alinhamento & Qt::AlignRight) != 0));
            mede(int(c), int(col.titulo.size()));
        }
        ++m_linha;
        // Everything above this row stays in view, the heading as well as the captions.
        worksheet_freeze_panes(m_ws, lxw_row_t(m_linha), 0);
    }

    bool linha(const LinhaSaida &s)
    {
        if (s.tipo == LinhaDado::Tipo::Quebra)
            return true;
        bool algo = false;
        for (const CelulaDado &c : s.celulas)
            algo = algo || !c.vazia();
        // Tested before the row limit, so an empty row neither uses up a line nor fails on a full
        // sheet.
        if (!algo)
            return true; // a group mark with nothing printed
        // m_linha counts from 0, so the last row accepted is 1048575.
        if (m_linha >= MaximoLinhasPlanilha)
            return false;
        const bool negrito = s.tipo == LinhaDado::Tipo::CabecalhoGrupo || s.tipo == LinhaDado::Tipo::RodapeGrupo
                             || s.tipo == LinhaDado::Tipo::Resumo;
        // True for rows that belong to the column table; only these keep right-aligned text, and
        // in a report with columns only these set the widths.
        const bool tabela = !m_dados.colunas.empty() && s.tipo != LinhaDado::Tipo::Cabecalho;
        for (size_t i = 0; i < s.celulas.size(); ++i) {
            const CelulaDado &c = s.celulas[i];
            const int col = int(i);
            const bool b = negrito || (s.pares && c.rotulo);
            switch (c.tipo) {
            case CelulaDado::Tipo::Vazia:
                // Goes on to the next cell without measuring this one; the column comes from the
                // index, so later cells keep their place.
                continue;
            case CelulaDado::Tipo::Texto:
                texto(col, c.texto, formato(QString(), b, 0, false, c.direita && tabela));
                break;
            case CelulaDado::Tipo::Numero:
                // The cell holds the bare number, and its prefix and mask texts live in the format
                // alone, so formulas can still use it.
                worksheet_write_number(m_ws, lxw_row_t(m_linha), lxw_col_t(col), c.valor.toDouble(),
                                       formato(formatoNumero(c), b));
                break;
            case CelulaDado::Tipo::Data:
            case CelulaDado::Tipo::DataHora: {
                lxw_datetime dt{};
                const bool horas = c.tipo == CelulaDado::Tipo::DataHora;
                // A plain date gets midnight, which lets both types fill the same structure.
                const QDateTime t = horas ? c.valor.toDateTime() : QDateTime(c.valor.toDate(), QTime(0, 0));
                dt.year = t.date().year();
                dt.month = t.date().month();
                dt.day = t.date().day();
                dt.hour = t.time().hour();
                dt.min = t.time().minute();
                dt.sec = t.time().second();
                QString f = horas ? QStringLiteral("dd/mm/yyyy hh:mm:ss") : QStringLiteral("dd/mm/yyyy");
                if (!c.prefixo.isEmpty())
                    f = literalExcel(c.prefixo) + f;
                if (dt.year < 1900) {
                    // Before the spreadsheet's calendar: written as printed.
                    texto(col, c.texto, formato(QString(), b));
                    // Leaves only the switch, so the text is still measured below.
                    break;
                }
                worksheet_write_datetime(m_ws, lxw_row_t(m_linha), lxw_col_t(col), &dt, formato(f, b));
                break;
            }
            }
            // The letterhead-like lines above the table do not size its columns.
            if (tabela || m_dados.colunas.empty())
                mede(col, int(c.texto.size()));
        }
        ++m_linha;
        return true;
    }

    const DadosRelatorio &m_dados;
    GradeDados m_grade;
    ArquivoDestino &m_destino;
    QByteArray m_pasta;
    lxw_workbook *m_wb = nullptr;
    lxw_worksheet *m_ws = nullptr;
    // The formats belong to the workbook; the map holds bare pointers that end with it.
    std::map<QString, lxw_format *> m_formatos;
    std::vector<int> m_larguras;
    // The next row to write, from 0. It must only grow: in constant-memory mode a row is flushed
    // once a later one starts and cannot be reopened.
    int m_linha = 0;
};

} // namespace

// Runs the export in steps that each stop it on failure: checks, scratch folder, rows, closing the
// workbook, then the rename. The target stays untouched until confirma(), so an early return
// leaves an existing file as it was.
bool exportaPlanilha(const Documento &doc, const QString &arquivo, QString *erro, const Progresso &progresso)
{
    // Every failure leaves through here, which puts the file's path before the cause; the caller
    // may pass a null erro.
    const auto falha = [&](const QString &motivo) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(QDir::toNativeSeparators(arquivo), motivo);
        return false;
    };
    if (!doc.dados.capturados)
        return falha(QStringLiteral("este relatório não tem dados para uma planilha."));
    if (doc.numeroPaginas() == 0)
        return falha(QStringLiteral("o relatório não tem páginas."));
    ArquivoDestino destino(arquivo);
    // False because the library opens and writes the scratch file by its path, not through this
    // device.
    if (!destino.prepara(false))
        return falha(destino.motivo());
    {
        // The workbook is gone at the end of this block, however it ends;
        // the destination then takes back whatever the library left open.
        Planilha p(doc, destino);
        if (!p.valida())
            return falha(QStringLiteral("não foi possível criar a planilha."));
        QString motivo;
        if (!p.escreve(progresso, &motivo))
            return falha(motivo);
        if (!p.fecha(destino))
            return falha(destino.motivo());
    }
    // Comes after the block because the file is complete only once the workbook has been closed.
    if (!destino.confirma())
        return falha(destino.motivo());
    // Reports completion; the answer is ignored, since the file is already in place and a cancel
    // comes too late.
    if (progresso)
        progresso(int(doc.dados.linhas.size()), int(doc.dados.linhas.size()));
    return true;
}

} // namespace Relatorio
