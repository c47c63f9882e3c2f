#include "reports/RelatorioSaida.h"

#include "reports/MedidaTexto.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QThread>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

namespace Relatorio {

namespace {

QRectF emPontos(const QRectF &mm, double k)
{
    return QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k);
}

// Cuts a text that does not fit its field, as a fixed-width field would.
QString cabe(MedidaTexto &medida, const QString &texto, double largura)
{
    if (medida.cabe(texto, largura + 0.5))
        return texto;
    const QFontMetricsF &fm = medida.metricas();
    qsizetype lo = 0;
    qsizetype hi = texto.size();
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
    if (tamanho.isEmpty())
        return area;
    QSizeF s(tamanho);
    s.scale(area.size(), Qt::KeepAspectRatio);
    return QRectF(area.x() + (area.width() - s.width()) / 2, area.y() + (area.height() - s.height()) / 2, s.width(),
                  s.height());
}

QString arquivoInvalido(const QString &arquivo, const QString &motivo)
{
    return QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(QDir::toNativeSeparators(arquivo), motivo);
}

} // namespace

namespace {

// Each font's measures on the painter's device, kept from page to page of
// one painting.
using Medidas = std::vector<std::unique_ptr<MedidaTexto>>;

void desenha(QPainter &painter, const Documento &doc, int indice, double dpi, Medidas &metricas)
{
    if (indice < 0 || indice >= doc.numeroPaginas())
        return;
    const double k = dpi / 25.4;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    metricas.resize(doc.fontes.size());
    int fonteAtual = -1;
    double espessuraAtual = -1;
    QRgb corAtual = 0xff000000;
    for (const Item &it : doc.paginas[size_t(indice)].itens) {
        const QRectF r = emPontos(it.area, k);
        switch (it.tipo) {
        case Elemento::Tipo::Texto: {
            if (it.fonte != fonteAtual) {
                painter.setFont(doc.fontes[it.fonte]);
                fonteAtual = it.fonte;
                if (!metricas[it.fonte])
                    metricas[it.fonte] = std::make_unique<MedidaTexto>(painter.font(), painter.device());
            }
            if (it.cor != corAtual) {
                painter.setPen(QColor::fromRgba(it.cor));
                corAtual = it.cor;
                espessuraAtual = -1;
            }
            if (it.quebraLinhas) {
                painter.drawText(r, it.alinhamento | Qt::TextWordWrap, it.texto);
            } else {
                const QString t = cabe(*metricas[it.fonte], it.texto, r.width());
                painter.drawText(r, it.alinhamento | Qt::TextSingleLine | Qt::TextDontClip, t);
            }
            break;
        }
        case Elemento::Tipo::Traco:
        case Elemento::Tipo::Caixa: {
            if (it.espessura != espessuraAtual) {
                QPen pen(Qt::black);
                pen.setWidthF(std::max(0.5, it.espessura * k));
                painter.setPen(pen);
                espessuraAtual = it.espessura;
                corAtual = 0xff000000;
            }
            if (it.tipo == Elemento::Tipo::Traco)
                painter.drawLine(QPointF(r.left(), r.top()), QPointF(r.right(), r.top()));
            else
                painter.drawRect(r);
            break;
        }
        case Elemento::Tipo::Imagem: {
            const QImage &img = doc.extras[size_t(it.extra)].imagem;
            painter.drawImage(areaDaFigura(r, img.size()), img);
            break;
        }
        case Elemento::Tipo::Desenho: {
            const Extra &x = doc.extras[size_t(it.extra)];
            painter.save();
            x.desenho(painter, r, x.valor);
            painter.restore();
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
    Medidas metricas;
    desenha(painter, doc, indice, dpi, metricas);
}

QImage imagemDaPagina(const Documento &doc, int indice, double dpi)
{
    const QSizeF mm = doc.tamanho();
    const QSize px(std::max(1, int(std::lround(mm.width() * dpi / 25.4))),
                   std::max(1, int(std::lround(mm.height() * dpi / 25.4))));
    QImage img(px, QImage::Format_RGB32);
    const int dpm = int(std::lround(dpi / 0.0254));
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    img.fill(Qt::white);
    QPainter p(&img);
    desenhaPagina(p, doc, indice, dpi);
    p.end();
    return img;
}

const std::vector<Filtro> &filtros()
{
    static const std::vector<Filtro> f = {
        {Formato::Pdf, QStringLiteral("Arquivo PDF (*.pdf)"), QStringLiteral("pdf")},
        {Formato::Html, QStringLiteral("Página HTML (*.html *.htm)"), QStringLiteral("html")},
        {Formato::Texto, QStringLiteral("Texto (*.txt)"), QStringLiteral("txt")},
    };
    return f;
}

QString filtrosDialogo()
{
    QStringList r;
    for (const Filtro &f : filtros())
        r << f.descricao;
    return r.join(QStringLiteral(";;"));
}

std::optional<Formato> formatoDoArquivo(const QString &arquivo)
{
    const QString ext = QFileInfo(arquivo).suffix().toLower();
    if (ext == QLatin1String("pdf"))
        return Formato::Pdf;
    if (ext == QLatin1String("html") || ext == QLatin1String("htm"))
        return Formato::Html;
    if (ext == QLatin1String("txt"))
        return Formato::Texto;
    return std::nullopt;
}

namespace {

// One PDF being written: the file shows up only once it is complete.
class EscritorPdf {
public:
    explicit EscritorPdf(const QString &arquivo) : m_file(arquivo) {}

    bool abre(const Documento &doc, QString *motivo)
    {
        if (!m_file.open(QIODevice::WriteOnly)) {
            *motivo = m_file.errorString();
            return false;
        }
        m_pdf = std::make_unique<QPdfWriter>(&m_file);
        m_pdf->setResolution(600);
        m_pdf->setTitle(doc.titulo);
        m_pdf->setCreator(QStringLiteral("VENDRAL"));
        m_pdf->setPageLayout(QPageLayout(doc.papel, doc.orientacao, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        if (!m_painter.begin(m_pdf.get())) {
            *motivo = QStringLiteral("falha ao iniciar o PDF.");
            return false;
        }
        return true;
    }

    void pagina(const Documento &doc, int indice)
    {
        if (m_paginas++ > 0)
            m_pdf->newPage();
        desenha(m_painter, doc, indice, m_pdf->resolution(), m_metricas);
    }

    // Writes the file when `grava`, else leaves none behind.
    bool fecha(bool grava, QString *motivo)
    {
        if (m_painter.isActive())
            m_painter.end();
        m_metricas.clear();
        if (grava && !m_file.commit()) {
            *motivo = m_file.errorString();
            grava = false;
        }
        if (!grava)
            m_file.cancelWriting();
        return grava;
    }

private:
    QSaveFile m_file;
    std::unique_ptr<QPdfWriter> m_pdf;
    QPainter m_painter;
    Medidas m_metricas; // the fonts' measures, kept from page to page
    int m_paginas = 0;
};

// Laid-out pages on their way to the thread that writes the PDF, with the
// fonts and pictures that came with them. Fonts go as their description, so
// that the writer's fonts share nothing with the ones the layout measures.
struct Lote {
    std::vector<QString> fontes;
    std::vector<QImage> imagens;
    std::vector<Pagina> paginas;
};

struct Fila {
    std::mutex m;
    std::condition_variable haLote;
    std::condition_variable escreveu;
    std::deque<Lote> lotes;
    bool fim = false;      // no more pages
    bool cancela = false;  // stop and leave no file
    bool acabou = false;   // the writer is done
    bool gravou = false;
    int escritas = 0;
    QString motivo;
};

void escreveDaFila(Fila &fila, const QString &arquivo, const Documento &modelo)
{
    QString motivo;
    bool gravou = false;
    {
        EscritorPdf pdf(arquivo);
        Documento local; // only this thread's fonts
        bool ok = pdf.abre(modelo, &motivo);
        while (ok) {
            Lote lote;
            {
                std::unique_lock<std::mutex> trava(fila.m);
                fila.haLote.wait(trava, [&] { return !fila.lotes.empty() || fila.fim || fila.cancela; });
                if (fila.cancela || fila.lotes.empty())
                    break;
                lote = std::move(fila.lotes.front());
                fila.lotes.pop_front();
            }
            for (const QString &f : lote.fontes) {
                QFont fonte;
                fonte.fromString(f);
                local.fontes.push_back(fonte);
            }
            for (QImage &img : lote.imagens)
                local.extras.push_back(Extra{std::move(img), {}, {}});
            for (Pagina &p : lote.paginas) {
                local.paginas.push_back(std::move(p));
                const int i = local.numeroPaginas() - 1;
                pdf.pagina(local, i);
                local.paginas[size_t(i)] = Pagina(); // drawn: its memory goes back
                std::lock_guard<std::mutex> trava(fila.m);
                ++fila.escritas;
                fila.escreveu.notify_all();
            }
        }
        bool cancelou;
        {
            std::lock_guard<std::mutex> trava(fila.m);
            cancelou = fila.cancela;
        }
        gravou = pdf.fecha(ok && !cancelou, &motivo);
        if (!gravou && motivo.isEmpty())
            motivo = QStringLiteral("exportação cancelada.");
    }
    std::lock_guard<std::mutex> trava(fila.m);
    fila.gravou = gravou;
    fila.motivo = motivo;
    fila.acabou = true;
    fila.escreveu.notify_all();
}

} // namespace

bool exportaPdf(const Documento &doc, const QString &arquivo, QString *erro, const Progresso &progresso)
{
    QString motivo;
    bool gravou = false;
    if (doc.numeroPaginas() == 0) {
        motivo = QStringLiteral("o relatório não tem páginas.");
    } else {
        EscritorPdf pdf(arquivo);
        bool ok = pdf.abre(doc, &motivo);
        for (int i = 0; ok && i < doc.numeroPaginas(); ++i) {
            pdf.pagina(doc, i);
            if (progresso && !progresso(i + 1, doc.numeroPaginas())) {
                motivo = QStringLiteral("exportação cancelada.");
                ok = false;
            }
        }
        gravou = pdf.fecha(ok, &motivo);
    }
    if (!gravou && erro)
        *erro = arquivoInvalido(arquivo, motivo);
    return gravou;
}

bool exportaPdf(Paginador &paginador, const QString &arquivo, QString *erro, const Progresso &progresso)
{
    const auto falha = [&](const QString &texto) {
        if (erro)
            *erro = texto;
        return false;
    };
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
        return exportaPdf(*doc, arquivo, erro, progresso);
    }

    // The pages are written by another thread while the next ones are laid
    // out: each page once the one after it has begun, the last at the end.
    bool terminou = paginador.avanca(200);
    if (!doc->erro.isEmpty())
        return incompleto(*doc);
    Fila fila;
    Documento modelo;
    modelo.titulo = doc->titulo;
    modelo.papel = doc->papel;
    modelo.orientacao = doc->orientacao;
    std::unique_ptr<QThread> escritor(QThread::create([&fila, &modelo, arquivo] { escreveDaFila(fila, arquivo, modelo); }));
    escritor->start();

    size_t paginas = 0;
    size_t fontes = 0;
    size_t extras = 0;
    const auto entrega = [&](bool todas) {
        const size_t prontas = todas ? doc->paginas.size() : std::max<size_t>(doc->paginas.size(), 1) - 1;
        if (prontas <= paginas)
            return;
        Lote lote;
        for (; fontes < doc->fontes.size(); ++fontes)
            lote.fontes.push_back(doc->fontes[fontes].toString());
        for (; extras < doc->extras.size(); ++extras)
            lote.imagens.push_back(doc->extras[extras].imagem);
        lote.paginas.assign(doc->paginas.begin() + qsizetype(paginas), doc->paginas.begin() + qsizetype(prontas));
        paginas = prontas;
        std::lock_guard<std::mutex> trava(fila.m);
        fila.lotes.push_back(std::move(lote));
        fila.haLote.notify_one();
    };
    const auto escritorParou = [&] {
        std::lock_guard<std::mutex> trava(fila.m);
        return fila.acabou;
    };

    bool cancelar = false;
    QString motivo;
    for (;;) {
        entrega(terminou);
        if (terminou || escritorParou())
            break;
        if (progresso && !progresso(paginador.linhasLidas(), paginador.totalLinhas())) {
            cancelar = true;
            motivo = QStringLiteral("Exportação cancelada.");
            break;
        }
        terminou = paginador.avanca(200);
    }
    if (!cancelar && terminou && !doc->erro.isEmpty()) {
        cancelar = true;
        motivo = QStringLiteral("O relatório ficou incompleto: %1").arg(doc->erro);
    } else if (!cancelar && terminou && doc->numeroPaginas() == 0) {
        cancelar = true;
        motivo = arquivoInvalido(arquivo, QStringLiteral("o relatório não tem páginas."));
    }
    {
        std::unique_lock<std::mutex> trava(fila.m);
        if (cancelar)
            fila.cancela = true;
        else
            fila.fim = true;
        fila.haLote.notify_all();
        const int total = int(paginas);
        while (!fila.acabou) {
            fila.escreveu.wait_for(trava, std::chrono::milliseconds(100));
            if (!fila.acabou && !fila.cancela && progresso) {
                const int feitas = fila.escritas;
                trava.unlock();
                const bool segue = progresso(feitas, total);
                trava.lock();
                if (!segue) {
                    fila.cancela = true;
                    fila.haLote.notify_all();
                    motivo = QStringLiteral("Exportação cancelada.");
                }
            }
        }
    }
    escritor->wait();
    if (!motivo.isEmpty())
        return falha(motivo);
    if (!fila.gravou)
        return falha(arquivoInvalido(arquivo, fila.motivo));
    return true;
}

// ---------------------------------------------------------------- HTML

namespace {

QString mm(double v)
{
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
    h.reserve(1 << 20);
    h += QStringLiteral("<!DOCTYPE html>\n<html lang=\"pt-BR\">\n<head>\n<meta charset=\"utf-8\">\n<title>");
    h += doc.titulo.toHtmlEscaped();
    h += QStringLiteral("</title>\n<style>\n");
    h += QStringLiteral("body{background:#888;margin:0;padding:4mm 0}\n");
    h += QStringLiteral(".pg{position:relative;overflow:hidden;background:#fff;margin:0 auto 4mm auto;width:%1;height:%2;"
                        "page-break-after:always;break-after:page}\n")
             .arg(mm(tam.width()), mm(tam.height()));
    h += QStringLiteral(".t{position:absolute;white-space:pre;overflow:hidden;color:#000}\n");
    h += QStringLiteral(".w{position:absolute;white-space:pre-wrap;overflow:hidden;color:#000}\n");
    h += QStringLiteral(".l{position:absolute;border-top-style:solid;border-color:#000}\n");
    h += QStringLiteral(".b{position:absolute;border-style:solid;border-color:#000;box-sizing:border-box}\n");
    h += QStringLiteral(".i{position:absolute;background-size:contain;background-repeat:no-repeat;background-position:center}\n");
    h += QStringLiteral("@media print{body{background:#fff;padding:0}.pg{margin:0}}\n");
    h += QStringLiteral("@page{size:%1 %2;margin:0}\n").arg(mm(tam.width()), mm(tam.height()));
    for (size_t i = 0; i < doc.fontes.size(); ++i)
        h += QStringLiteral(".f%1{%2}\n").arg(i).arg(cssFonte(doc.fontes[i]));
    // Pictures used more than once (logos) are written once as classes.
    QHash<qint64, int> figuras;
    QString cssFiguras;
    for (const Extra &x : doc.extras) {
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
            const QString pos = QStringLiteral("left:%1;top:%2;width:%3;").arg(mm(r.x()), mm(r.y()), mm(r.width()));
            switch (it.tipo) {
            case Elemento::Tipo::Texto: {
                QString alin = QStringLiteral("left");
                if (it.alinhamento & Qt::AlignRight)
                    alin = QStringLiteral("right");
                else if (it.alinhamento & Qt::AlignHCenter)
                    alin = QStringLiteral("center");
                h += QStringLiteral("<div class=\"%1 f%2\" style=\"%3height:%4;line-height:%5;text-align:%6\">")
                         .arg(it.quebraLinhas ? QStringLiteral("w") : QStringLiteral("t"))
                         .arg(it.fonte)
                         .arg(pos, mm(r.height()),
                              it.quebraLinhas ? QStringLiteral("normal") : mm(r.height()), alin);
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
                um.papel = QPageSize(r.size(), QPageSize::Millimeter, QString(), QPageSize::ExactMatch);
                um.orientacao = QPageLayout::Portrait;
                um.extras.push_back(doc.extras[size_t(it.extra)]);
                Item copia = it;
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
} // namespace

QString textoSimples(const Documento &doc)
{
    // The text starts at the leftmost and topmost text of the document, so
    // that the paper's margins do not become blanks.
    double esquerda = 1e9;
    double topo = 1e9;
    for (const Pagina &p : doc.paginas) {
        for (const Item &it : p.itens) {
            if (it.tipo == Elemento::Tipo::Texto && !it.texto.isEmpty()) {
                esquerda = std::min(esquerda, it.area.left());
                topo = std::min(topo, it.area.top());
            }
        }
    }
    QString saida;
    for (int p = 0; p < doc.numeroPaginas(); ++p) {
        std::vector<const Item *> itens;
        for (const Item &it : doc.paginas[size_t(p)].itens) {
            if (it.tipo == Elemento::Tipo::Texto && !it.texto.isEmpty())
                itens.push_back(&it);
        }
        std::stable_sort(itens.begin(), itens.end(),
                         [](const Item *a, const Item *b) { return a->area.top() < b->area.top(); });
        // Texts whose tops are less than half a millimetre apart share a
        // line; other tops keep their distance, at least one line apart.
        std::map<int, QString> linhas;
        int linhaAnterior = -1;
        for (size_t i = 0; i < itens.size();) {
            size_t fim = i + 1;
            while (fim < itens.size() && itens[fim]->area.top() - itens[i]->area.top() < 0.5)
                ++fim;
            std::vector<const Item *> grupo(itens.begin() + qsizetype(i), itens.begin() + qsizetype(fim));
            std::stable_sort(grupo.begin(), grupo.end(),
                             [](const Item *a, const Item *b) { return a->area.left() < b->area.left(); });
            const int linha = std::max(int(std::lround((itens[i]->area.top() - topo) / MmPorLinha)), linhaAnterior + 1);
            linhaAnterior = linha;
            QString &texto = linhas[linha];
            for (const Item *it : grupo) {
                // Cut to its field, as on paper.
                const QString t = it->texto.left(std::max(1, int(std::lround(it->area.width() / MmPorColuna))));
                const double x0 = it->area.left() - esquerda;
                int coluna;
                if (it->alinhamento & Qt::AlignRight)
                    coluna = int(std::lround((x0 + it->area.width()) / MmPorColuna)) - int(t.size());
                else if (it->alinhamento & Qt::AlignHCenter)
                    coluna = int(std::lround((x0 + it->area.width() / 2) / MmPorColuna)) - int(t.size()) / 2;
                else
                    coluna = int(std::lround(x0 / MmPorColuna));
                // Never over a text already on the line.
                if (!texto.isEmpty() && coluna <= texto.size())
                    coluna = int(texto.size()) + 1;
                coluna = std::max(0, coluna);
                if (texto.size() < coluna)
                    texto += QString(coluna - texto.size(), QLatin1Char(' '));
                texto += t;
            }
            i = fim;
        }
        if (p > 0)
            saida += QLatin1Char('\f');
        int atual = 0;
        for (const auto &[linha, texto] : linhas) {
            while (atual < linha) {
                saida += QLatin1Char('\n');
                ++atual;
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
    QSaveFile file(arquivo);
    QString motivo;
    if (!file.open(QIODevice::WriteOnly))
        motivo = file.errorString();
    else if (file.write(conteudo.toUtf8()) < 0 || !file.commit())
        motivo = file.errorString();
    if (!motivo.isEmpty()) {
        file.cancelWriting();
        if (erro)
            *erro = arquivoInvalido(arquivo, motivo);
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
    const bool ok = gravaTexto(arquivo, html(doc), erro);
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
    }
    return false;
}

bool imprime(const Documento &doc, QPrinter &printer, QString *erro, const Progresso &progresso)
{
    if (doc.numeroPaginas() == 0) {
        if (erro)
            *erro = QStringLiteral("O relatório não tem páginas para imprimir.");
        return false;
    }
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(doc.papel, doc.orientacao, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    printer.setDocName(doc.titulo);
    int primeira = 1;
    int ultima = doc.numeroPaginas();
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
        if (progresso && !progresso(p - primeira + 1, ultima - primeira + 1)) {
            printer.abort();
            painter.end();
            if (erro)
                *erro = QStringLiteral("Impressão cancelada.");
            return false;
        }
    }
    if (!painter.end()) {
        if (erro)
            *erro = QStringLiteral("Falha ao enviar a impressão para %1.").arg(printer.printerName());
        return false;
    }
    return true;
}

} // namespace Relatorio
