/*
 * Draws laid-out pages with a QPainter and turns them into screen images, printed sheets, PDF,
 * HTML and plain text; the three data formats are handed on from `exporta` to functions of their
 * own. One routine, `desenha`, paints a page for the image, the printer and the PDF, scaling
 * millimetres by the device's resolution. A PDF is cut into runs of pages that writers in
 * `Oficina` render separately, and `ArquivoPdf` joins them in page order. One PDF overload takes a
 * finished document, the other writes while the layout still runs. Plain text works in passes:
 * group texts into lines, work out column shifts, then write.
 */
#include "reports/RelatorioSaida.h"

#include "reports/ArquivoDestino.h"
#include "reports/CodigoBarras.h"
#include "reports/JuntaPdf.h"
#include "reports/MedidaTexto.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace Relatorio {

namespace {

// `k` is device dots per millimetre, so the result is in the painter's own units: at 600 dpi, k is
// 23.62 and a 10 mm width becomes 236.2.
QRectF emPontos(const QRectF &mm, double k)
{
    return QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k);
}

// Cuts a text that does not fit its field, as a fixed-width field would.
QString cabe(MedidaTexto &medida, const QString &texto, double largura)
{
    // The half dot of slack keeps rounding in the measures from cutting a text that was meant to
    // fill its field exactly. The search below uses the same slack.
    if (medida.cabe(texto, largura + 0.5))
        return texto;
    const QFontMetricsF &fm = medida.metricas();
    qsizetype lo = 0;
    qsizetype hi = texto.size();
    // Binary search for the longest prefix that fits. `meio` rounds up so that `lo = meio` always
    // makes progress. With 5 characters of which 3 fit: 3 is tried and fits, 4 does not, and both
    // ends meet at 3. It ends at 0, an empty text, when not even one character fits.
    while (lo < hi) {
        const qsizetype meio = (lo + hi + 1) / 2;
        if (fm.horizontalAdvance(texto.left(meio)) <= largura + 0.5)
            lo = meio;
        else
            hi = meio - 1;
    }
    return texto.left(lo);
}

QRectF areaDaFigura(const QRectF &area, const QSize &tamanho)
{
    // A picture without a size has no proportions to keep, so it is given the whole area.
    if (tamanho.isEmpty())
        return area;
    // Largest size with the picture's proportions inside the area, then centred. A 200 x 100
    // picture in a 40 x 40 area becomes 40 x 20, with 10 free above and below.
    QSizeF s(tamanho);
    s.scale(area.size(), Qt::KeepAspectRatio);
    return QRectF(area.x() + (area.width() - s.width()) / 2, area.y() + (area.height() - s.height()) / 2, s.width(),
                  s.height());
}

QString arquivoInvalido(const QString &arquivo, const QString &motivo)
{
    // Both values go in through one `arg` call, so a per cent sign in the path is not taken for a
    // placeholder.
    return QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(QDir::toNativeSeparators(arquivo), motivo);
}

} // namespace

namespace {

// Each font's measures on the painter's device, kept from page to page of
// one painting.
using Medidas = std::vector<std::unique_ptr<MedidaTexto>>;

// Paints one page's items in their order, so later ones cover earlier ones. The font, pen width
// and colour last set are remembered and the painter is touched only when an item differs;
// whatever changes the painter must keep these three in step. `metricas` belongs to one device and
// one font list and must not be passed along with another.
void desenha(QPainter &painter, const Pagina &pagina, const std::vector<QFont> &fontes, const std::vector<Extra> &extras,
             double dpi, Medidas &metricas)
{
    const double k = dpi / 25.4;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    // Slots go by font index. Measures made for earlier pages stay, and only new slots start
    // empty.
    metricas.resize(fontes.size());
    // No item matches -1, so the first text sets its font and the first line or box its pen.
    int fonteAtual = -1;
    double espessuraAtual = -1;
    // Opaque black, the pen set just above, so black text needs no further call.
    QRgb corAtual = 0xff000000;
    for (const Item &it : pagina.itens) {
        const QRectF r = emPontos(it.area, k);
        switch (it.tipo) {
        case Elemento::Tipo::Texto: {
            if (it.fonte != fonteAtual) {
                painter.setFont(fontes[it.fonte]);
                fonteAtual = it.fonte;
                // Made after `setFont`, from the painter's own font and device, so that widths are
                // measured in the units the text is drawn in.
                if (!metricas[it.fonte])
                    metricas[it.fonte] = std::make_unique<MedidaTexto>(painter.font(), painter.device());
            }
            if (it.cor != corAtual) {
                // Setting a colour replaces the whole pen, width included. Forgetting the width
                // makes the next line or box set its pen again.
                painter.setPen(QColor::fromRgba(it.cor));
                corAtual = it.cor;
                espessuraAtual = -1;
            }
            if (it.quebraLinhas) {
                painter.drawText(r, it.alinhamento | Qt::TextWordWrap, it.texto);
            } else {
                // Single-line text is shortened by whole characters before drawing. That is why
                // the drawing can go with TextDontClip: what is left is within half a dot of the
                // field.
                const QString t = cabe(*metricas[it.fonte], it.texto, r.width());
                painter.drawText(r, it.alinhamento | Qt::TextSingleLine | Qt::TextDontClip, t);
            }
            break;
        }
        case Elemento::Tipo::Traco:
        case Elemento::Tipo::Caixa: {
            if (it.espessura != espessuraAtual) {
                QPen pen(Qt::black);
                // At least half a dot wide, so that a very thin line still shows at low
                // resolution. A 0.1 mm line at 96 dpi would be 0.38 dots and is raised to 0.5.
                pen.setWidthF(std::max(0.5, it.espessura * k));
                painter.setPen(pen);
                espessuraAtual = it.espessura;
                // The new pen is black, so a coloured text that follows has to set its colour
                // again.
                corAtual = 0xff000000;
            }
            // A line uses only the top edge of its area; the area's height plays no part.
            if (it.tipo == Elemento::Tipo::Traco)
                painter.drawLine(QPointF(r.left(), r.top()), QPointF(r.right(), r.top()));
            else
                painter.drawRect(r);
            break;
        }
        case Elemento::Tipo::Imagem: {
            const QImage &img = extras[size_t(it.extra)].imagem;
            painter.drawImage(areaDaFigura(r, img.size()), img);
            break;
        }
        case Elemento::Tipo::Desenho: {
            const Extra &x = extras[size_t(it.extra)];
            // The drawing may change the painter as it likes; the save and restore keep that from
            // the items after it.
            painter.save();
            // A bar code is drawn from its value alone and wins over a drawing function when both
            // are set.
            if (x.code39)
                DesenhaCode39(x.valor.toString(), painter, r);
            else if (x.desenho)
                x.desenho(painter, r, x.valor);
            painter.restore();
            // The pen goes back to plain black below, without the width set before, so the
            // remembered values are reset to match it.
            fonteAtual = -1;
            espessuraAtual = -1;
            corAtual = 0xff000000;
            painter.setPen(Qt::black);
            painter.setBrush(Qt::NoBrush);
            break;
        }
        }
    }
    painter.restore();
}

} // namespace

void desenhaPagina(QPainter &painter, const Documento &doc, int indice, double dpi)
{
    // `indice` counts from 0. Outside the document nothing is painted, so the caller keeps the
    // background it had.
    if (indice < 0 || indice >= doc.numeroPaginas())
        return;
    // The measures last for this one page. Writing a PDF part keeps them over many pages and so
    // calls `desenha` directly.
    Medidas metricas;
    desenha(painter, doc.paginas[size_t(indice)], doc.fontes, doc.extras, dpi, metricas);
}

QImage imagemDaPagina(const Documento &doc, int indice, double dpi)
{
    const QSizeF mm = doc.tamanho();
    // At 300 dpi a page of 210 x 297 mm gives 2480 x 3508 pixels. At least 1 is kept on both
    // sides, because an image without pixels cannot be painted on.
    const QSize px(std::max(1, int(std::lround(mm.width() * dpi / 25.4))),
                   std::max(1, int(std::lround(mm.height() * dpi / 25.4))));
    QImage img(px, QImage::Format_RGB32);
    // Fonts sized in points follow the image's own density, so it has to be set before the painter
    // opens or texts would not match the scaled positions. 300 dpi is 11811 dots per metre.
    const int dpm = int(std::lround(dpi / 0.0254));
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    // A new QImage holds undefined pixels. The fill also means that an index outside the document
    // gives a blank white page.
    img.fill(Qt::white);
    QPainter p(&img);
    desenhaPagina(p, doc, indice, dpi);
    p.end();
    return img;
}

const std::vector<Filtro> &filtros()
{
    // Built on the first call and kept, so references to it stay valid. Its order is the order in
    // which the dialog strings list the formats.
    static const std::vector<Filtro> f = {
        {Formato::Pdf, QStringLiteral("Arquivo PDF"), QStringLiteral("*.pdf"), QStringLiteral("pdf")},
        {Formato::Html, QStringLiteral("Página HTML"), QStringLiteral("*.html;*.htm"), QStringLiteral("html")},
        {Formato::Texto, QStringLiteral("Texto"), QStringLiteral("*.txt"), QStringLiteral("txt")},
        {Formato::Planilha, QStringLiteral("Planilha do Excel"), QStringLiteral("*.xlsx"), QStringLiteral("xlsx")},
        {Formato::Rtf, QStringLiteral("Texto formatado RTF"), QStringLiteral("*.rtf"), QStringLiteral("rtf")},
        {Formato::Xml, QStringLiteral("Arquivo XML"), QStringLiteral("*.xml"), QStringLiteral("xml")},
    };
    return f;
}

bool formatoDeDados(Formato formato)
{
    // These formats are built from the report's captured data rather than from its drawn pages,
    // which is why a document without that data does not offer them.
    return formato == Formato::Planilha || formato == Formato::Rtf || formato == Formato::Xml;
}

std::vector<Filtro> filtros(const Documento &doc)
{
    std::vector<Filtro> r;
    for (const Filtro &f : filtros()) {
        // With captured data the whole list passes; without it only PDF, HTML and text remain.
        if (doc.dados.capturados || !formatoDeDados(f.formato))
            r.push_back(f);
    }
    return r;
}

namespace {
QString junta(const std::vector<Filtro> &fs)
{
    // Descriptions and patterns alternate, split by a bar: "Arquivo PDF|*.pdf|Página
    // HTML|*.html;*.htm" and so on.
    QStringList r;
    for (const Filtro &f : fs)
        r << f.descricao << f.padroes;
    return r.join(QLatin1Char('|'));
}
} // namespace

QString filtrosDialogo()
{
    return junta(filtros());
}

QString filtrosDialogo(const Documento &doc)
{
    return junta(filtros(doc));
}

std::optional<Formato> formatoDoArquivo(const QString &arquivo)
{
    // Only what follows the last dot counts, in either case: "vendas.2.PDF" gives "pdf". A name
    // without an extension ends at the empty result below.
    const QString ext = QFileInfo(arquivo).suffix().toLower();
    if (ext == QLatin1String("pdf"))
        return Formato::Pdf;
    if (ext == QLatin1String("html") || ext == QLatin1String("htm"))
        return Formato::Html;
    if (ext == QLatin1String("txt"))
        return Formato::Texto;
    if (ext == QLatin1String("xlsx"))
        return Formato::Planilha;
    if (ext == QLatin1String("rtf"))
        return Formato::Rtf;
    if (ext == QLatin1String("xml"))
        return Formato::Xml;
    return std::nullopt;
}

namespace {

// What every part of one report's PDF shares.
struct Modelo {
    QString titulo;
    QPageSize papel;
    QPageLayout::Orientation orientacao = QPageLayout::Portrait;
};

Modelo modeloDe(const Documento &doc)
{
    return Modelo{doc.titulo, doc.papel, doc.orientacao};
}

// A run of consecutive pages, written as a PDF of its own. Fonts go as their
// description, so that the thread that writes shares no font object with
// the one that lays out or with another writer.
struct Tarefa {
    int numero = 0; // the part's place in the file
    // Shared by the parts and not changed once handed over, so the writers read them without a
    // lock.
    std::shared_ptr<const std::vector<QString>> fontes;
    std::shared_ptr<const std::vector<Extra>> extras;
    std::vector<Pagina> copias;      // pages copied while the layout goes on
    // When set, the pages are read where they stand in the document, which must then outlive the
    // writer and stay unchanged. When null, `copias` is used.
    const Pagina *paginas = nullptr; // else the report's own
    // Zero marks a task that was never filled in; `espera` relies on that to tell that the queue
    // gave it nothing.
    int quantas = 0;
};

// Writes a part in memory; `segue` is asked after each page (false stops).
bool escreveParte(const Modelo &modelo, const Tarefa &t, QByteArray &pdf, const std::function<bool()> &segue,
                  QString *motivo)
{
    QBuffer buffer(&pdf);
    buffer.open(QIODevice::WriteOnly);
    // The fonts are built anew here, in the thread that draws with them, and keep the indexes the
    // items refer to.
    std::vector<QFont> fontes(t.fontes->size());
    for (size_t i = 0; i < fontes.size(); ++i)
        fontes[i].fromString((*t.fontes)[i]);
    QPdfWriter writer(&buffer);
    writer.setResolution(600);
    writer.setTitle(modelo.titulo);
    writer.setCreator(QStringLiteral("VENDRAL"));
    // Set before the painter begins, so that it holds from the first page. Without margins the
    // items' millimetres count from the paper's edge.
    writer.setPageLayout(QPageLayout(modelo.papel, modelo.orientacao, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&writer)) {
        *motivo = QStringLiteral("falha ao iniciar o PDF.");
        return false;
    }
    Medidas metricas; // the fonts' measures, kept from page to page
    const Pagina *paginas = t.paginas ? t.paginas : t.copias.data();
    for (int i = 0; i < t.quantas; ++i) {
        // The writer starts with its first page open, so a new one is asked for only between
        // pages; otherwise the part would begin with a blank page.
        if (i > 0)
            writer.newPage();
        desenha(painter, paginas[i], fontes, *t.extras, writer.resolution(), metricas);
        if (!segue()) {
            painter.end();
            // `motivo` stays empty here. `executa` tells a stop from a failure by that.
            return false;
        }
    }
    if (!painter.end()) {
        *motivo = QStringLiteral("falha ao terminar o PDF.");
        return false;
    }
    return true;
}

// The threads that write the parts, and the parts they have written. With
// no threads, the caller writes each part when it waits (a report whose
// drawings run code of its own that may not be safe in another thread).
class Oficina {
public:
    Oficina(const Modelo &modelo, int threads) : m_modelo(modelo) { reforca(threads); }
    // Brings the writers up to `threads` (the caller's thread only).
    void reforca(int threads)
    {
        // Only adds threads: called with fewer than there are, it does nothing. `m_threads` is
        // read and changed without the lock, which is why one thread alone may call this.
        while (int(m_threads.size()) < threads) {
            m_threads.emplace_back(QThread::create([this] { trabalha(); }));
            m_threads.back()->start();
        }
    }
    ~Oficina()
    {
        {
            // The flags change under the lock so that a writer between its test and its sleep
            // cannot miss them. The waits below then let the writers finish the page in hand; they
            // use the members, and pages of the document, until they return.
            std::lock_guard<std::mutex> trava(m_m);
            m_fim = true;
            m_cancela = true;
        }
        m_haTarefa.notify_all();
        for (auto &t : m_threads)
            t->wait();
    }

    void entrega(Tarefa t)
    {
        {
            // Parts must come numbered 0, 1, 2 and on without gaps: `espera` hands over by number
            // and `terminou` compares the next number with this count.
            std::lock_guard<std::mutex> trava(m_m);
            m_fila.push_back(std::move(t));
            ++m_entregues;
        }
        m_haTarefa.notify_one();
    }
    void semMais()
    {
        {
            // Writers that are idle wake and end; busy ones go on until the queue is empty.
            // Without this call `terminou` does not come true.
            std::lock_guard<std::mutex> trava(m_m);
            m_fim = true;
        }
        m_haTarefa.notify_all();
    }
    void cancela()
    {
        {
            std::lock_guard<std::mutex> trava(m_m);
            // Unlike `semMais`, this leaves the queued parts unwritten, and a part in progress
            // stops after its current page. It gives no reason, so `motivo` may stay empty.
            m_cancela = true;
        }
        m_haTarefa.notify_all();
    }

    // Waits up to `ms` for a part (or, with no threads, writes the next one
    // here, asking `segue` after each page). Then hands over, in order, the
    // parts written since. False once a part has failed or was cancelled.
    bool espera(int ms, const std::function<bool(int paginas)> &segue, std::vector<QByteArray> &prontas)
    {
        // Without threads one part is written per call, in the caller's thread, and `ms` is not
        // used.
        if (m_threads.empty()) {
            Tarefa t;
            {
                std::lock_guard<std::mutex> trava(m_m);
                if (!m_fila.empty() && !m_cancela) {
                    t = std::move(m_fila.front());
                    m_fila.pop_front();
                }
            }
            // Runs after the lock is released, since `executa` takes the same mutex and would
            // otherwise block itself. `m_escritas` can be read freely because there is no other
            // writer.
            if (t.quantas > 0)
                executa(t, [&] { return segue(m_escritas); });
        } else {
            std::unique_lock<std::mutex> trava(m_m);
            // Wakes early for the next part in order or for a failure. A later part does not end
            // the wait, as it could not be handed over yet. With 0 ms it only looks.
            m_mudou.wait_for(trava, std::chrono::milliseconds(ms),
                             [&] { return m_prontas.count(m_proxima) > 0 || !m_motivo.isEmpty(); });
        }
        std::lock_guard<std::mutex> trava(m_m);
        // Stops at the first gap: with parts 0 and 2 written, 0 is handed over and 2 waits until 1
        // is there. The iterator is looked up again after the erase, not advanced.
        for (auto it = m_prontas.find(m_proxima); it != m_prontas.end(); it = m_prontas.find(++m_proxima)) {
            prontas.push_back(std::move(it->second));
            m_prontas.erase(it);
        }
        return m_motivo.isEmpty() && !m_cancela;
    }
    bool terminou()
    {
        // True once no more parts will come and the last one was handed over. A failed part leaves
        // a gap that is never passed, so callers must also leave their loop when `espera` returns
        // false.
        std::lock_guard<std::mutex> trava(m_m);
        return m_fim && m_proxima == m_entregues;
    }
    int escritas()
    {
        // Counts pages, including those of parts still being written, so progress moves between
        // parts.
        std::lock_guard<std::mutex> trava(m_m);
        return m_escritas;
    }
    QString motivo()
    {
        std::lock_guard<std::mutex> trava(m_m);
        return m_motivo;
    }

private:
    void trabalha()
    {
        for (;;) {
            Tarefa t;
            {
                std::unique_lock<std::mutex> trava(m_m);
                m_haTarefa.wait(trava, [&] { return !m_fila.empty() || m_fim || m_cancela; });
                // After `semMais` the queue is emptied first, since only an empty queue ends the
                // thread; a cancel ends it at once.
                if (m_cancela || m_fila.empty())
                    return;
                t = std::move(m_fila.front());
                m_fila.pop_front();
            }
            // Outside the lock, so that the writers really work side by side.
            executa(t, [] { return true; });
        }
    }

    void executa(Tarefa &t, const std::function<bool()> &segue)
    {
        // Kept apart because the task is cleared before its result is stored.
        const int numero = t.numero;
        QByteArray pdf;
        QString motivo;
        const bool ok = escreveParte(m_modelo, t, pdf,
                                     [&] {
                                         {
                                             // Held only for the count and the flag. `segue` may
                                             // run the caller's progress function and must not run
                                             // under the lock.
                                             std::lock_guard<std::mutex> trava(m_m);
                                             ++m_escritas;
                                             if (m_cancela)
                                                 return false;
                                         }
                                         return segue();
                                     },
                                     &motivo);
        t = Tarefa(); // the pages' memory goes back at once
        {
            std::lock_guard<std::mutex> trava(m_m);
            // The first reason is kept, and a part stopped by a cancel already asked for records
            // none. A stop with no reason that comes from `segue` is recorded as a cancelled
            // export.
            if (ok)
                m_prontas.emplace(numero, std::move(pdf));
            else if (!m_cancela && m_motivo.isEmpty())
                m_motivo = motivo.isEmpty() ? QStringLiteral("exportação cancelada.") : motivo;
            // A stop asked for by `segue` becomes a cancel of the whole job, so no further part is
            // begun.
            if (!ok && motivo.isEmpty())
                m_cancela = true;
        }
        m_mudou.notify_all();
    }

    const Modelo m_modelo;
    std::vector<std::unique_ptr<QThread>> m_threads;
    // Guards the queue, the written parts, the counters, the flags and the reason. `m_modelo`
    // needs no guard because it is constant, and `m_threads` because only the caller's thread uses
    // it.
    std::mutex m_m;
    std::condition_variable m_haTarefa;
    std::condition_variable m_mudou;
    std::deque<Tarefa> m_fila;
    std::map<int, QByteArray> m_prontas; // written, not yet handed over
    // Parts given to `entrega` so far.
    int m_entregues = 0;
    int m_proxima = 0; // the next part to hand over
    // Pages written so far, over all the parts.
    int m_escritas = 0;
    bool m_fim = false;     // no more parts
    bool m_cancela = false; // stop and keep nothing
    QString m_motivo;       // why a part failed
};

// The file being written: parts joined as they come; it shows up only once
// it is complete (left unfinished, it is thrown away).
class ArquivoPdf {
public:
    explicit ArquivoPdf(const QString &arquivo) : m_file(arquivo), m_junta(m_file) {}

    bool abre(QString *motivo)
    {
        if (!m_file.prepara()) {
            *motivo = m_file.motivo();
            return false;
        }
        return true;
    }
    bool junta(std::vector<QByteArray> &partes, QString *motivo)
    {
        for (QByteArray &p : partes) {
            // Moved into a local so that a part's memory is freed as soon as it is joined, not
            // when the whole batch is done.
            const QByteArray parte = std::move(p);
            if (!m_junta.acrescenta(parte, motivo))
                return false;
        }
        // Emptied so that the caller can use the same vector for the next batch without joining a
        // part twice.
        partes.clear();
        return true;
    }
    bool fecha(QString *motivo)
    {
        // The PDF must be ended before the file is confirmed, and a failure while ending it skips
        // the confirmation.
        if (m_junta.fecha(motivo) && m_file.confirma())
            return true;
        // With no reason from the joining, it was the file that failed, so its own reason is
        // given. `motivo` should therefore come in empty.
        if (motivo->isEmpty())
            *motivo = m_file.motivo();
        return false;
    }

private:
    // Declared before `m_junta`, which is constructed from it; members are built in the order of
    // declaration.
    ArquivoDestino m_file;
    JuntaPdf m_junta;
};

std::shared_ptr<const std::vector<QString>> descricoes(const std::vector<QFont> &fontes)
{
    auto d = std::make_shared<std::vector<QString>>();
    d->reserve(fontes.size());
    for (const QFont &f : fontes)
        d->push_back(f.toString());
    return d;
}

// Threads that write a laid-out report's parts: one per core.
int threadsParaEscrever()
{
    // One core gives 1 thread, four give 4, sixteen give 8.
    return std::clamp(QThread::idealThreadCount(), 1, 8);
}

// Threads that write while the caller lays the report out. The layout makes
// pages about twice as fast as one thread writes them: past a few writers,
// more only take cores from the layout, which the export waits for.
int threadsAoLado()
{
    // One core is left to the layout where there is more than one: two cores give 1 writer, three
    // give 2, four or more give 3.
    return std::clamp(QThread::idealThreadCount() - 1, 1, 3);
}

} // namespace

bool exportaPdf(const Documento &doc, const QString &arquivo, QString *erro, const Progresso &progresso,
                int paginasPorParte)
{
    const auto falha = [&](const QString &motivo) {
        if (erro)
            *erro = arquivoInvalido(arquivo, motivo);
        return false;
    };
    if (doc.numeroPaginas() == 0)
        return falha(QStringLiteral("o relatório não tem páginas."));
    // A value of zero or less would keep the loop over the pages from advancing.
    paginasPorParte = std::max(1, paginasPorParte);
    QString motivo;
    ArquivoPdf saida(arquivo);
    if (!saida.abre(&motivo))
        return falha(motivo);

    // Drawings run the report's own code: they are drawn here, in turn.
    const bool desenhos =
        std::any_of(doc.extras.begin(), doc.extras.end(), [](const Extra &x) { return x.desenho && !x.code39; });
    // Declared after `saida` and in the same scope as the tasks, so its writers have ended before
    // this function returns and `doc` may go.
    Oficina oficina(modeloDe(doc), desenhos ? 0 : threadsParaEscrever());
    const auto fontes = descricoes(doc.fontes);
    // Shares ownership of nothing: the pointer only borrows the list from `doc`, which outlives
    // the writers because they end with this function.
    const std::shared_ptr<const std::vector<Extra>> extras(std::shared_ptr<void>(), &doc.extras);
    // With 25 pages in parts of 10, the parts start at pages 0, 10 and 20 and hold 10, 10 and 5
    // pages.
    for (int de = 0, n = 0; de < doc.numeroPaginas(); de += paginasPorParte, ++n) {
        Tarefa t;
        t.numero = n;
        t.fontes = fontes;
        t.extras = extras;
        // Read in place without copying, which works because the document is complete and not
        // changed here.
        t.paginas = doc.paginas.data() + de;
        t.quantas = std::min(paginasPorParte, doc.numeroPaginas() - de);
        oficina.entrega(std::move(t));
    }
    oficina.semMais();
    bool cancelou = false;
    // Once the caller has said stop, `progresso` is not asked again. It is called only in the
    // caller's thread, even when other threads do the writing.
    const auto segue = [&](int paginas) {
        if (progresso && !cancelou && !progresso(paginas, doc.numeroPaginas()))
            cancelou = true;
        return !cancelou;
    };
    std::vector<QByteArray> prontas;
    while (!oficina.terminou()) {
        // The 100 ms limit the wait, so that progress is reported and a cancel is noticed while a
        // long part is being written.
        const bool ok = oficina.espera(100, segue, prontas);
        // Parts go into the file in the same round that hands them over, so nothing is left in
        // `prontas` when `terminou` comes true.
        if (ok && !saida.junta(prontas, &motivo))
            oficina.cancela();
        else if (ok && !segue(oficina.escritas()))
            oficina.cancela();
        if (!ok || !motivo.isEmpty() || cancelou)
            break;
    }
    // Looked at first, so that the user's cancel is reported as such whatever reason the writers
    // recorded.
    if (cancelou)
        return falha(QStringLiteral("exportação cancelada."));
    if (motivo.isEmpty())
        motivo = oficina.motivo();
    // The file is completed only when nothing failed on the way.
    if (!motivo.isEmpty() || !saida.fecha(&motivo))
        return falha(motivo);
    return true;
}

bool exportaPdf(Paginador &paginador, const QString &arquivo, QString *erro, const Progresso &progresso,
                int paginasPorParte)
{
    // Takes the final text, so messages about the file are wrapped by the caller. The other
    // overload wraps them itself, which is why its `erro` is passed on unchanged below.
    const auto falha = [&](const QString &texto) {
        if (erro)
            *erro = texto;
        return false;
    };
    // A reason from the layout comes before the cancel: when the document has an error, that is
    // what is reported.
    const auto incompleto = [&](const Documento &doc) {
        return falha(doc.erro.isEmpty() ? QStringLiteral("Exportação cancelada.")
                                        : QStringLiteral("O relatório ficou incompleto: %1").arg(doc.erro));
    };
    const std::shared_ptr<Documento> doc = paginador.documento();
    if (paginador.temDesenhos()) {
        // Their drawings run the report's own code: laid out, then written,
        // both here.
        while (!paginador.avanca(1000)) {
            if (progresso && !progresso(paginador.linhasLidas(), paginador.totalLinhas()))
                return incompleto(*doc);
        }
        if (!doc->erro.isEmpty())
            return incompleto(*doc);
        return exportaPdf(*doc, arquivo, erro, progresso, paginasPorParte);
    }

    // Each run of pages is written by another thread while the next ones
    // are laid out; a page is done once the one after it has begun.
    paginasPorParte = std::max(1, paginasPorParte);
    // A first slice is laid out before the file is prepared, so a report that fails at once does
    // not get as far as the destination.
    bool terminou = paginador.avanca(200);
    if (!doc->erro.isEmpty())
        return incompleto(*doc);
    QString motivo;
    ArquivoPdf saida(arquivo);
    if (!saida.abre(&motivo))
        return falha(arquivoInvalido(arquivo, motivo));
    Oficina oficina(modeloDe(*doc), threadsAoLado());

    // Pages already given to the writers; also where the next part starts.
    int entregues = 0;
    int partes = 0;
    std::shared_ptr<const std::vector<QString>> fontes;
    std::shared_ptr<const std::vector<Extra>> extras;
    const auto entrega = [&](bool todas) {
        // The last page may still be filling, so it is held back until the layout ends: with 7
        // pages, 6 are ready. The `max` keeps an empty document at 0 instead of -1.
        const int prontas = todas ? doc->numeroPaginas() : std::max(doc->numeroPaginas(), 1) - 1;
        // Only full parts go out while the layout runs. With parts of 10 and 23 pages so far, 22
        // are ready and two parts leave; at the end the remaining pages go as a shorter one.
        while (prontas - entregues >= paginasPorParte || (todas && prontas > entregues)) {
            // Made again only when the document's list has changed in size, which holds while
            // entries are only added. Parts already handed over keep the older list alive, and
            // their indexes still fit it.
            if (!fontes || fontes->size() != doc->fontes.size())
                fontes = descricoes(doc->fontes);
            if (!extras || extras->size() != doc->extras.size()) {
                auto e = std::make_shared<std::vector<Extra>>();
                // Copied for the writers without the drawing function, as reports with drawings
                // took the other path above. The value is kept only for bar codes, which are drawn
                // from it.
                for (const Extra &x : doc->extras)
                    e->push_back(Extra{x.imagem, {}, x.code39 ? x.valor : QVariant(), x.code39});
                extras = e;
            }
            Tarefa t;
            t.numero = partes++;
            t.fontes = fontes;
            t.extras = extras;
            t.quantas = std::min(paginasPorParte, prontas - entregues);
            // Copied because the layout goes on adding to the document's page list, which may move
            // the pages in memory while a writer reads.
            t.copias.assign(doc->paginas.begin() + entregues, doc->paginas.begin() + entregues + t.quantas);
            entregues += t.quantas;
            oficina.entrega(std::move(t));
        }
    };

    std::vector<QByteArray> prontas;
    bool cancelar = false;
    // Collects the finished parts and joins them to the file. On failure it leaves the complete
    // message in `motivo` and sets `cancelar`.
    const auto junta = [&](int ms, const std::function<bool(int)> &segue) {
        const bool ok = oficina.espera(ms, segue, prontas);
        if (ok && saida.junta(prontas, &motivo))
            return true;
        if (motivo.isEmpty())
            motivo = oficina.motivo();
        motivo = arquivoInvalido(arquivo, motivo);
        cancelar = true;
        return false;
    };
    const auto sempre = [](int) { return true; };
    for (;;) {
        // Comes before the test for the end, so that the last pages are handed over in the round
        // in which the layout finishes.
        entrega(terminou);
        // With 0 ms it takes what is ready without holding up the layout.
        if (terminou || !junta(0, sempre))
            break;
        if (progresso && !progresso(paginador.linhasLidas(), paginador.totalLinhas())) {
            cancelar = true;
            motivo = QStringLiteral("Exportação cancelada.");
            break;
        }
        terminou = paginador.avanca(200);
    }
    // The layout can stop with an error after parts were already written, so the error is checked
    // again before the file may be completed.
    if (!cancelar && terminou && !doc->erro.isEmpty()) {
        cancelar = true;
        motivo = QStringLiteral("O relatório ficou incompleto: %1").arg(doc->erro);
    } else if (!cancelar && terminou && doc->numeroPaginas() == 0) {
        cancelar = true;
        motivo = arquivoInvalido(arquivo, QStringLiteral("o relatório não tem páginas."));
    }
    if (cancelar) {
        // The writers stop after their current page, and the Oficina's destructor waits for them
        // on return.
        oficina.cancela();
        return falha(motivo);
    }
    // The layout is done: what is left is writing, by as many threads as
    // when the report was laid out beforehand.
    oficina.semMais();
    // Threads started after `semMais` still find work, because they look at the queue before they
    // end. On eight cores the writers go from 3 to 8.
    oficina.reforca(threadsParaEscrever());
    // From here progress counts pages; `entregues` is now the document's full number of pages.
    const auto segue = [&](int paginas) { return !progresso || progresso(paginas, entregues); };
    while (!oficina.terminou()) {
        if (!junta(100, segue))
            return falha(motivo);
        if (!segue(oficina.escritas())) {
            oficina.cancela();
            return falha(QStringLiteral("Exportação cancelada."));
        }
    }
    if (!saida.fecha(&motivo))
        return falha(arquivoInvalido(arquivo, motivo));
    return true;
}

// ---------------------------------------------------------------- HTML

namespace {

QString mm(double v)
{
    // `QString::number` writes a decimal point whatever the system's language, as CSS requires:
    // 12.5 gives "12.50mm".
    return QString::number(v, 'f', 2) + QStringLiteral("mm");
}

QString pngBase64(const QImage &img)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

QString cssFonte(const QFont &f)
{
    // The family is followed by a generic one, so that a machine without the font still keeps
    // fixed-width columns or a plain face. The size is taken in points, so the fonts are expected
    // to be set in points.
    return QStringLiteral("font-family:'%1',%2;font-size:%3pt;font-weight:%4;font-style:%5")
        .arg(f.family(), f.fixedPitch() || f.styleHint() == QFont::TypeWriter ? QStringLiteral("monospace")
                                                                             : QStringLiteral("sans-serif"))
        .arg(f.pointSizeF(), 0, 'f', 1)
        .arg(f.bold() ? QStringLiteral("bold") : QStringLiteral("normal"))
        .arg(f.italic() ? QStringLiteral("italic") : QStringLiteral("normal"));
}

} // namespace

QString html(const Documento &doc)
{
    const QSizeF tam = doc.tamanho();
    QString h;
    // Room for about a million characters up front, which spares repeated growing while the pages
    // are added.
    h.reserve(1 << 20);
    h += QStringLiteral("<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\">\n<title>");
    h += doc.titulo.toHtmlEscaped();
    h += QStringLiteral("</title>\n<style>\n");
    h += QStringLiteral("body{background:#888;margin:0;padding:4mm 0}\n");
    // The page is the origin for its items: they are placed absolutely inside it with the layout's
    // own millimetres. The break after it puts one page on each printed sheet.
    h += QStringLiteral(".pg{position:relative;overflow:hidden;background:#fff;margin:0 auto 4mm auto;width:%1;height:%2;"
                        "page-break-after:always;break-after:page}\n")
             .arg(mm(tam.width()), mm(tam.height()));
    h += QStringLiteral(".t{position:absolute;white-space:pre;overflow:hidden;color:#000}\n");
    h += QStringLiteral(".w{position:absolute;white-space:pre-wrap;overflow:hidden;color:#000}\n");
    h += QStringLiteral(".l{position:absolute;border-top-style:solid;border-color:#000}\n");
    // `border-box` keeps the border inside the given size, so a box does not grow by its line
    // width.
    h += QStringLiteral(".b{position:absolute;border-style:solid;border-color:#000;box-sizing:border-box}\n");
    h += QStringLiteral(".i{position:absolute;background-size:contain;background-repeat:no-repeat;background-position:center}\n");
    h += QStringLiteral("@media print{body{background:#fff;padding:0}.pg{margin:0}}\n");
    h += QStringLiteral("@page{size:%1 %2;margin:0}\n").arg(mm(tam.width()), mm(tam.height()));
    // The class number is the font's index, which the text items write as `f` plus `fonte`.
    for (size_t i = 0; i < doc.fontes.size(); ++i)
        h += QStringLiteral(".f%1{%2}\n").arg(i).arg(cssFonte(doc.fontes[i]));
    // Pictures used more than once (logos) are written once as classes.
    QHash<qint64, int> figuras;
    QString cssFiguras;
    for (const Extra &x : doc.extras) {
        // Copies of one QImage share their cache key, so a logo repeated among the extras is
        // encoded once. Null images get no class.
        if (!x.imagem.isNull() && !figuras.contains(x.imagem.cacheKey())) {
            const int n = int(figuras.size());
            figuras.insert(x.imagem.cacheKey(), n);
            cssFiguras += QStringLiteral(".g%1{background-image:url(data:image/png;base64,%2)}\n").arg(n).arg(pngBase64(x.imagem));
        }
    }
    h += cssFiguras;
    h += QStringLiteral("</style>\n</head>\n<body>\n");
    for (const Pagina &p : doc.paginas) {
        h += QStringLiteral("<div class=\"pg\">\n");
        for (const Item &it : p.itens) {
            const QRectF &r = it.area;
            // The part common to the item types below; those with a height add it themselves.
            const QString pos = QStringLiteral("left:%1;top:%2;width:%3;").arg(mm(r.x()), mm(r.y()), mm(r.width()));
            switch (it.tipo) {
            case Elemento::Tipo::Texto: {
                QString alin = QStringLiteral("left");
                if (it.alinhamento & Qt::AlignRight)
                    alin = QStringLiteral("right");
                else if (it.alinhamento & Qt::AlignHCenter)
                    alin = QStringLiteral("center");
                // A single line gets a line height equal to its field, which centres it
                // vertically. Wrapped text keeps normal spacing, or two lines would stand a whole
                // field apart.
                h += QStringLiteral("<div class=\"%1 f%2\" style=\"%3height:%4;line-height:%5;text-align:%6\">")
                         .arg(it.quebraLinhas ? QStringLiteral("w") : QStringLiteral("t"))
                         .arg(it.fonte)
                         .arg(pos, mm(r.height()),
                              it.quebraLinhas ? QStringLiteral("normal") : mm(r.height()), alin);
                // Added apart from the pattern, so that a "%1" in the text is not replaced.
                h += it.texto.toHtmlEscaped();
                h += QStringLiteral("</div>\n");
                break;
            }
            case Elemento::Tipo::Traco:
                h += QStringLiteral("<div class=\"l\" style=\"%1border-top-width:%2\"></div>\n")
                         .arg(pos, mm(std::max(0.1, it.espessura)));
                break;
            case Elemento::Tipo::Caixa:
                h += QStringLiteral("<div class=\"b\" style=\"%1height:%2;border-width:%3\"></div>\n")
                         .arg(pos, mm(r.height()), mm(std::max(0.1, it.espessura)));
                break;
            case Elemento::Tipo::Imagem:
                h += QStringLiteral("<div class=\"i g%1\" style=\"%2height:%3\"></div>\n")
                         .arg(figuras.value(doc.extras[size_t(it.extra)].imagem.cacheKey()))
                         .arg(pos, mm(r.height()));
                break;
            case Elemento::Tipo::Desenho: {
                // Drawings (bar codes) go in as pictures at 300 dpi.
                Documento um;
                // An exact match keeps the size from being taken for a similar standard paper,
                // which would change the picture's proportions.
                um.papel = QPageSize(r.size(), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
                um.orientacao = QPageLayout::Portrait;
                um.extras.push_back(doc.extras[size_t(it.extra)]);
                Item copia = it;
                // The item moves to the corner of its one-item page, and its extra becomes number
                // 0, the only one there. A drawing uses no entry of the font list, so none is
                // copied.
                copia.area = QRectF(QPointF(0, 0), r.size());
                copia.extra = 0;
                um.paginas.push_back(Pagina{{copia}});
                const QImage img = imagemDaPagina(um, 0, 300);
                h += QStringLiteral("<img alt=\"%1\" style=\"position:absolute;%2height:%3\" src=\"data:image/png;base64,%4\">\n")
                         .arg(it.texto.toHtmlEscaped(), pos, mm(r.height()), pngBase64(img));
                break;
            }
            }
        }
        h += QStringLiteral("</div>\n");
    }
    h += QStringLiteral("</body>\n</html>\n");
    return h;
}

// ---------------------------------------------------------------- plain text

namespace {
constexpr double MmPorColuna = 1.8;
constexpr double MmPorLinha = 4.0;

// A text on a line of the plain text: the point it hangs from on the page
// (its left edge, right edge or centre, in tenths of a millimetre from the
// leftmost text), and its characters.
struct TrechoSimples {
    // A whole number, so that anchors can be compared exactly and serve as map keys across lines
    // and pages.
    int ancora = 0;
    int alinhamento = 0;
    QString texto;

    // The character column of its anchor at the page's scale.
    int colunaBase() const { return int(std::lround(ancora / 10.0 / MmPorColuna)); }
    // How many of its characters stand left of its anchor.
    int recuo() const
    {
        // Right-aligned text ends at its anchor, so all of it stands to the left; centred text has
        // half there, 3 of 7 characters.
        if (alinhamento & Qt::AlignRight)
            return int(texto.size());
        if (alinhamento & Qt::AlignHCenter)
            return int(texto.size()) / 2;
        return 0;
    }
};

struct LinhaSimples {
    int linha = 0; // from the page's top
    std::vector<TrechoSimples> trechos; // read from the left
};

// The page's texts in lines: texts whose tops are less than half a
// millimetre apart share a line; other tops keep their distance, at least
// one line apart.
std::vector<LinhaSimples> linhasDaPagina(const Pagina &pagina, double esquerda, double topo)
{
    std::vector<const Item *> itens;
    for (const Item &it : pagina.itens) {
        if (it.tipo == Elemento::Tipo::Texto && !it.texto.isEmpty())
            itens.push_back(&it);
    }
    // Stable, so that texts with the same top keep the order they have on the page.
    std::stable_sort(itens.begin(), itens.end(), [](const Item *a, const Item *b) { return a->area.top() < b->area.top(); });
    std::vector<LinhaSimples> linhas;
    int linhaAnterior = -1;
    for (size_t i = 0; i < itens.size();) {
        size_t fim = i + 1;
        // Measured from the group's first text, not from the one before, so a group cannot creep
        // downwards: tops 10.0, 10.4 and 10.8 give one line with two texts and another with the
        // third.
        while (fim < itens.size() && itens[fim]->area.top() - itens[i]->area.top() < 0.5)
            ++fim;
        std::vector<const Item *> grupo(itens.begin() + qsizetype(i), itens.begin() + qsizetype(fim));
        std::stable_sort(grupo.begin(), grupo.end(), [](const Item *a, const Item *b) { return a->area.left() < b->area.left(); });
        LinhaSimples l;
        l.linha = std::max(int(std::lround((itens[i]->area.top() - topo) / MmPorLinha)), linhaAnterior + 1);
        linhaAnterior = l.linha;
        for (const Item *it : grupo) {
            TrechoSimples t;
            t.alinhamento = it->alinhamento;
            double x = it->area.left();
            if (it->alinhamento & Qt::AlignRight)
                x = it->area.right();
            else if (it->alinhamento & Qt::AlignHCenter)
                x = it->area.center().x();
            // A left edge of 32.34 mm with `esquerda` at 20 gives 123.
            t.ancora = int(std::lround((x - esquerda) * 10));
            // Every character of the text, on one line.
            t.texto = it->texto;
            // A line break here would shift the lines counted below it.
            t.texto.replace(QLatin1Char('\n'), QLatin1Char(' '));
            l.trechos.push_back(std::move(t));
        }
        linhas.push_back(std::move(l));
        i = fim;
    }
    return linhas;
}

// How far right of its place each anchor goes so that no text is cut or
// runs into the next one on its line: a text wider than its room pushes
// what stands right of it on the page, on every line alike, so columns stay
// columns. Anchors by position; the push never shrinks from left to right.
std::map<int, int> deslocamentos(const std::vector<std::vector<LinhaSimples>> &paginas)
{
    // The push each anchor needs past an anchor left of it.
    std::map<std::pair<int, int>, int> precisa; // (anchor before, anchor after) -> characters
    std::map<int, int> desloca;
    for (const auto &linhas : paginas) {
        for (const LinhaSimples &l : linhas) {
            for (size_t i = 0; i < l.trechos.size(); ++i) {
                const TrechoSimples &b = l.trechos[i];
                // Every anchor gets an entry, even without a push, so the `at` calls here and in
                // `textoSimples` always find it.
                desloca.emplace(b.ancora, 0);
                if (i == 0)
                    continue;
                const TrechoSimples &a = l.trechos[i - 1];
                // Texts are sorted by their left edge, so with mixed alignments the anchors may
                // not rise. Skipping these pairs also ensures that a push depends only on an
                // anchor further left.
                if (b.ancora <= a.ancora)
                    continue; // set after it on the line as it comes
                // Where `a` ends, plus one blank, less where `b` starts. A left-aligned text of 12
                // characters at column 0 before one at column 10 lacks 0 + 12 + 1 - 10 = 3
                // characters.
                const int falta = a.colunaBase() - a.recuo() + int(a.texto.size()) + 1 - (b.colunaBase() - b.recuo());
                if (falta > 0) {
                    int &p = precisa[{a.ancora, b.ancora}];
                    // The widest need over the whole document wins, so a column stands in the same
                    // place on every page.
                    p = std::max(p, falta);
                }
            }
        }
    }
    // The anchors from the left, each pushed at least as far as the one
    // before it and as far as each text left of it on a line needs.
    int anterior = 0;
    // Sorted by the anchor to be pushed, in step with the map below, so that one walk over both is
    // enough.
    std::vector<std::pair<std::pair<int, int>, int>> porDepois(precisa.begin(), precisa.end());
    std::sort(porDepois.begin(), porDepois.end(), [](const auto &x, const auto &y) { return x.first.second < y.first.second; });
    auto r = porDepois.cbegin();
    for (auto &[ancora, d] : desloca) {
        d = anterior;
        // Anchors on the left are final by now, so their push can be added. If the first moves by
        // 2 and the next lacks 3, the next moves by 5, and those after it by 5 or more.
        for (; r != porDepois.cend() && r->first.second == ancora; ++r)
            d = std::max(d, desloca.at(r->first.first) + r->second);
        anterior = d;
    }
    return desloca;
}

} // namespace

QString textoSimples(const Documento &doc)
{
    // The text starts at the leftmost and topmost text of the document, so
    // that the paper's margins do not become blanks.
    double esquerda = 1e9;
    // Larger than a position on paper. If the document has no text both stay so, but then there
    // are no lines to use them on.
    double topo = 1e9;
    for (const Pagina &p : doc.paginas) {
        for (const Item &it : p.itens) {
            if (it.tipo == Elemento::Tipo::Texto && !it.texto.isEmpty()) {
                esquerda = std::min(esquerda, it.area.left());
                topo = std::min(topo, it.area.top());
            }
        }
    }
    std::vector<std::vector<LinhaSimples>> paginas;
    paginas.reserve(doc.paginas.size());
    for (const Pagina &p : doc.paginas)
        paginas.push_back(linhasDaPagina(p, esquerda, topo));
    // Needs the lines of the whole document, which is why they are collected before the first
    // character is written.
    const std::map<int, int> desloca = deslocamentos(paginas);
    QString saida;
    for (size_t p = 0; p < paginas.size(); ++p) {
        // A form feed stands between pages, not after the last.
        if (p > 0)
            saida += QLatin1Char('\f');
        int atual = 0;
        for (const LinhaSimples &l : paginas[p]) {
            while (atual < l.linha) {
                saida += QLatin1Char('\n');
                ++atual;
            }
            QString texto;
            for (const TrechoSimples &t : l.trechos) {
                // A right-aligned text of 8 characters with its anchor at column 50 and a push of
                // 3 starts at column 45.
                int coluna = t.colunaBase() + desloca.at(t.ancora) - t.recuo();
                // Never over a text already on the line.
                if (!texto.isEmpty() && coluna <= texto.size())
                    coluna = int(texto.size()) + 1;
                // A wide right-aligned or centred text near the left edge would start before
                // column 0: 8 characters ending at column 5 give -3. It starts at 0 and keeps its
                // characters.
                coluna = std::max(0, coluna);
                if (texto.size() < coluna)
                    texto += QString(coluna - texto.size(), QLatin1Char(' '));
                texto += t.texto;
            }
            saida += texto;
        }
        saida += QLatin1Char('\n');
    }
    return saida;
}

namespace {
bool gravaTexto(const QString &arquivo, const QString &conteudo, QString *erro)
{
    ArquivoDestino file(arquivo);
    const QByteArray bytes = conteudo.toUtf8();
    // The order matters: prepare, write, confirm. A write that takes fewer bytes than given counts
    // as a failure, and the file is then not confirmed.
    if (!file.prepara() || file.write(bytes) != bytes.size() || !file.confirma()) {
        if (erro)
            *erro = arquivoInvalido(arquivo, file.motivo());
        return false;
    }
    return true;
}
} // namespace

bool exportaHtml(const Documento &doc, const QString &arquivo, QString *erro, const Progresso &progresso)
{
    if (doc.numeroPaginas() == 0) {
        if (erro)
            *erro = arquivoInvalido(arquivo, QStringLiteral("o relatório não tem páginas."));
        return false;
    }
    // The page is built whole in memory and then written in one go.
    const bool ok = gravaTexto(arquivo, html(doc), erro);
    // Reported once, when the file is already in place, so the answer cannot cancel and is not
    // used.
    if (ok && progresso)
        progresso(doc.numeroPaginas(), doc.numeroPaginas());
    return ok;
}

bool exportaTexto(const Documento &doc, const QString &arquivo, QString *erro, const Progresso &progresso)
{
    if (doc.numeroPaginas() == 0) {
        if (erro)
            *erro = arquivoInvalido(arquivo, QStringLiteral("o relatório não tem páginas."));
        return false;
    }
    QString t = textoSimples(doc);
#ifdef Q_OS_WIN
    // Line ends of Windows; the form feeds between pages stay as they are.
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
#endif
    const bool ok = gravaTexto(arquivo, t, erro);
    if (ok && progresso)
        progresso(doc.numeroPaginas(), doc.numeroPaginas());
    return ok;
}

bool exporta(const Documento &doc, const QString &arquivo, Formato formato, QString *erro, const Progresso &progresso)
{
    switch (formato) {
    case Formato::Pdf:
        return exportaPdf(doc, arquivo, erro, progresso);
    case Formato::Html:
        return exportaHtml(doc, arquivo, erro, progresso);
    case Formato::Texto:
        return exportaTexto(doc, arquivo, erro, progresso);
    case Formato::Planilha:
        return exportaPlanilha(doc, arquivo, erro, progresso);
    case Formato::Rtf:
        return exportaRtf(doc, arquivo, erro, progresso);
    case Formato::Xml:
        return exportaXml(doc, arquivo, erro, progresso);
    }
    // Reached only by a value without a case above; `erro` is left untouched.
    return false;
}

bool imprime(const Documento &doc, QPrinter &printer, QString *erro, const Progresso &progresso)
{
    if (doc.numeroPaginas() == 0) {
        if (erro)
            *erro = QStringLiteral("O relatório não tem páginas para imprimir.");
        return false;
    }
    // Puts the origin at the paper's corner instead of the printable area, so that the millimetres
    // match the page. This and the layout are set before the painter starts the job.
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(doc.papel, doc.orientacao, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    printer.setDocName(doc.titulo);
    int primeira = 1;
    int ultima = doc.numeroPaginas();
    // Printer pages count from 1, and 0 means not set. Asking for 3 to 50 of 10 pages prints 3 to
    // 10; a start without an end goes to the last page.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        primeira = std::max(1, printer.fromPage());
        ultima = std::min(ultima, printer.toPage() > 0 ? printer.toPage() : ultima);
    }
    QPainter painter;
    if (!painter.begin(&printer)) {
        if (erro)
            *erro = QStringLiteral("Não foi possível iniciar a impressão em %1.").arg(printer.printerName());
        return false;
    }
    const double dpi = printer.resolution();
    for (int p = primeira; p <= ultima; ++p) {
        if (p > primeira)
            printer.newPage();
        desenhaPagina(painter, doc, p - 1, dpi);
        // Progress counts within the chosen range: for pages 3 to 10, the first report is 1 of 8.
        if (progresso && !progresso(p - primeira + 1, ultima - primeira + 1)) {
            // Aborted before the painter ends, since ending it normally would send the job off.
            printer.abort();
            painter.end();
            if (erro)
                *erro = QStringLiteral("Impressão cancelada.");
            return false;
        }
    }
    // Some failures only show when the job is closed, so the result of `end` decides whether the
    // printing succeeded.
    if (!painter.end()) {
        if (erro)
            *erro = QStringLiteral("Falha ao enviar a impressão para %1.").arg(printer.printerName());
        return false;
    }
    return true;
}

} // namespace Relatorio
