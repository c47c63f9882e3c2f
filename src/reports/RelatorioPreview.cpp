/*
 * Shows a paged report in a dialog while its layout is still running, and prints or exports it
 * from there. The constructors build the widgets first, then lay out rows until a second page
 * exists, so that page one is complete when the window opens; zero-delay timers do the rest in
 * short slices. Each slice ends in a refresh of the controls, which also redraws the shown page if
 * it was still growing. Printing and exporting need the whole layout and finish it first, except
 * PDF, which is written as the layout advances. A second, simpler dialog shows a text report and
 * remembers whether it was printed.
 */
#include "reports/RelatorioPreview.h"

#include "core/Dialogs.h"
#include "core/EscolhaArquivo.h"
#include "core/EscolhaImpressora.h"
#include "reports/RelatorioSaida.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

using namespace Relatorio;

// The zoom is stored as given; montaTela clamps it to 10..400, so 500 opens at 400%.
OpcoesPreview OpcoesPreview::percentual(int zoom, bool maximizado)
{
    OpcoesPreview o;
    o.ajuste = Ajuste::Percentual;
    o.zoom = zoom;
    o.maximizado = maximizado;
    return o;
}

OpcoesPreview OpcoesPreview::paginaInteira(bool maximizado)
{
    OpcoesPreview o;
    o.ajuste = Ajuste::Pagina;
    o.maximizado = maximizado;
    return o;
}

OpcoesPreview OpcoesPreview::larguraDaPagina(bool maximizado)
{
    OpcoesPreview o;
    o.ajuste = Ajuste::Largura;
    o.maximizado = maximizado;
    return o;
}

namespace {
// These are kept as item data in the zoom box beside the real percentages. Both must stay
// negative: dpiAtual takes a value above zero as a percentage, and resizeEvent redraws only for
// values below zero.
constexpr int ZoomPagina = -1;
constexpr int ZoomLargura = -2;

// Runs a long step under a progress box that appears after half a second.
class Progressao {
public:
    Progressao(QWidget *parent, const QString &texto)
        : m_box(texto, QStringLiteral("&Cancelar"), 0, 0, parent)
    {
        m_box.setWindowTitle(QApplication::applicationName());
        m_box.setWindowModality(Qt::WindowModal);
        m_box.setMinimumDuration(500);
        // Without these two settings the box would reset and hide itself as soon as the value
        // reached the maximum, even if the step still had work to do.
        m_box.setAutoClose(false);
        m_box.setAutoReset(false);
    }
    // The returned function holds a pointer to this object, so it must not be called after the box
    // is gone. Callers keep the box on the stack for the whole step.
    Progresso funcao()
    {
        return [this](int feito, int total) {
            if (total > 0) {
                m_box.setMaximum(total);
                m_box.setValue(std::min(feito, total));
            } else {
                // With minimum and maximum both 0 the bar shows a busy animation, for a total of
                // -1 (unknown) or 0.
                m_box.setMaximum(0);
                m_box.setValue(0);
            }
            // Lets a click on Cancelar arrive before it is tested. Other waiting events run too,
            // including the timer slices of continuaPaginacao.
            QApplication::processEvents();
            return !m_box.wasCanceled();
        };
    }
    bool cancelado() const { return m_box.wasCanceled(); }

private:
    QProgressDialog m_box;
};
} // namespace

RelatorioPreview::RelatorioPreview(const Definicao &definicao, const OpcoesPreview &opcoes, QWidget *parent)
    : QDialog(parent), m_opcoes(opcoes)
{
    m_paginador = std::make_unique<Paginador>(definicao);
    // The document is shared with the paginator, which goes on adding pages to it; that is why the
    // page count is read afresh wherever it is needed.
    m_doc = m_paginador->documento();
    if (m_opcoes.titulo.isEmpty())
        m_opcoes.titulo = definicao.titulo;
    montaTela();
    iniciaPaginacao();
}

// Labels carry no title of their own, so an empty option leaves montaTela to use its general
// window title.
RelatorioPreview::RelatorioPreview(const Etiquetas &etiquetas, const OpcoesPreview &opcoes, QWidget *parent)
    : QDialog(parent), m_opcoes(opcoes)
{
    m_paginador = std::make_unique<Paginador>(etiquetas);
    m_doc = m_paginador->documento();
    montaTela();
    iniciaPaginacao();
}

// Shows a document that is already laid out. m_paginador stays null, which the other methods take
// as a finished layout. The pointer must not be null, as its title is read here.
RelatorioPreview::RelatorioPreview(std::shared_ptr<Documento> pronto, const OpcoesPreview &opcoes, QWidget *parent)
    : QDialog(parent), m_opcoes(opcoes), m_doc(std::move(pronto))
{
    if (m_opcoes.titulo.isEmpty())
        m_opcoes.titulo = m_doc->titulo;
    montaTela();
    iniciaPaginacao();
}

RelatorioPreview::~RelatorioPreview() = default;

bool RelatorioPreview::mostra(const Definicao &definicao, const OpcoesPreview &opcoes, QWidget *parent)
{
    RelatorioPreview preview(definicao, opcoes, parent);
    // The constructor has already laid out the first pages, so an empty document is known before
    // any window opens. A failure after at least one page still opens the preview, with the pages
    // that were made. True means that the preview was shown, not that anything was printed.
    if (preview.m_doc->numeroPaginas() == 0) {
        Dialogs::error(preview.m_doc->erro, QString(), parent);
        return false;
    }
    preview.exec();
    return true;
}

bool RelatorioPreview::mostra(const Etiquetas &etiquetas, const OpcoesPreview &opcoes, QWidget *parent)
{
    RelatorioPreview preview(etiquetas, opcoes, parent);
    if (preview.m_doc->numeroPaginas() == 0) {
        Dialogs::error(preview.m_doc->erro, QString(), parent);
        return false;
    }
    preview.exec();
    return true;
}

void RelatorioPreview::montaTela()
{
    setObjectName(QStringLiteral("RelatorioPreview"));
    setWindowTitle(m_opcoes.titulo.isEmpty() ? QStringLiteral("Visualização de Impressão") : m_opcoes.titulo);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);

    auto botao = [this](const QString &nome, const QString &texto, QStyle::StandardPixmap icone, const QString &dica) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(nome);
        // SP_CustomBase serves here as the mark for a button without an icon.
        if (icone != QStyle::SP_CustomBase)
            b->setIcon(style()->standardIcon(icone));
        b->setToolTip(dica);
        // Push buttons in a dialog are auto-default, so Enter could otherwise press one of them.
        b->setAutoDefault(false);
        return b;
    };
    m_primeira = botao(QStringLiteral("BtnPrimeira"), QString(), QStyle::SP_MediaSkipBackward, QStringLiteral("Primeira página"));
    m_anterior = botao(QStringLiteral("BtnAnterior"), QString(), QStyle::SP_MediaSeekBackward, QStringLiteral("Página anterior"));
    m_proxima = botao(QStringLiteral("BtnProxima"), QString(), QStyle::SP_MediaSeekForward, QStringLiteral("Próxima página"));
    m_ultima = botao(QStringLiteral("BtnUltima"), QString(), QStyle::SP_MediaSkipForward, QStringLiteral("Última página"));
    auto *imprimir = botao(QStringLiteral("BtnImprimir"), QStringLiteral("&Imprimir"), QStyle::SP_CustomBase,
                           QStringLiteral("Imprimir em uma impressora instalada"));
    auto *exportar = botao(QStringLiteral("BtnExportar"), QStringLiteral("E&xportar"), QStyle::SP_DialogSaveButton,
                           QStringLiteral("Gravar em PDF, HTML ou texto"));
    auto *fechar = botao(QStringLiteral("BtnFechar"), QStringLiteral("&Fechar"), QStyle::SP_DialogCloseButton,
                         QStringLiteral("Fechar a visualização"));

    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("CboZoom"));
    m_zoom->addItem(QStringLiteral("Página inteira"), ZoomPagina);
    m_zoom->addItem(QStringLiteral("Largura da página"), ZoomLargura);
    for (int z : {50, 75, 80, 100, 125, 150, 200})
        m_zoom->addItem(QStringLiteral("%1%").arg(z), z);
    int indice = 0;
    if (m_opcoes.ajuste == OpcoesPreview::Ajuste::Largura) {
        indice = 1;
    } else if (m_opcoes.ajuste == OpcoesPreview::Ajuste::Percentual) {
        // A percentage missing from the list gets an entry of its own at the end. For example 110
        // is not found, so "110%" is added after the nine fixed entries and selected at index 9.
        const int z = std::clamp(m_opcoes.zoom, 10, 400);
        indice = m_zoom->findData(z);
        if (indice < 0) {
            m_zoom->addItem(QStringLiteral("%1%").arg(z), z);
            indice = m_zoom->count() - 1;
        }
    }
    m_zoom->setCurrentIndex(indice);
    // Connected after the first selection is made: zoomEscolhido draws the page, which needs
    // m_folha and m_area, and these are created further down.
    connect(m_zoom, &QComboBox::currentIndexChanged, this, &RelatorioPreview::zoomEscolhido);

    m_lblPagina = new QLabel(this);
    m_lblPagina->setObjectName(QStringLiteral("LblPagina"));
    // Room for five-digit page numbers, so that the buttons beside the label do not move as the
    // count grows.
    m_lblPagina->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Página 00000 de 00000...")));

    auto *barra = new QHBoxLayout;
    barra->addWidget(m_primeira);
    barra->addWidget(m_anterior);
    barra->addWidget(m_lblPagina);
    barra->addWidget(m_proxima);
    barra->addWidget(m_ultima);
    barra->addSpacing(12);
    barra->addWidget(new QLabel(QStringLiteral("Zoom:"), this));
    barra->addWidget(m_zoom);
    barra->addStretch(1);
    barra->addWidget(imprimir);
    barra->addWidget(exportar);
    barra->addWidget(fechar);

    m_folha = new QLabel;
    m_folha->setObjectName(QStringLiteral("Folha"));
    m_folha->setAlignment(Qt::AlignCenter);
    m_area = new QScrollArea(this);
    m_area->setObjectName(QStringLiteral("AreaFolha"));
    // The scroll area takes ownership of the label, which is why it was created without a parent.
    m_area->setWidget(m_folha);
    m_area->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_area->setBackgroundRole(QPalette::Dark);
    // The label keeps the size of its picture, set by desenhaPaginaAtual; scroll bars appear when
    // that is larger than the view.
    m_area->setWidgetResizable(false);

    m_lblProgresso = new QLabel(this);
    m_lblProgresso->setObjectName(QStringLiteral("LblProgresso"));
    // A long path or message is cut at the window's edge, never widens it.
    m_lblProgresso->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_progresso = new QProgressBar(this);
    m_progresso->setObjectName(QStringLiteral("ProgressoPaginacao"));
    m_progresso->setMaximumWidth(300);
    m_progresso->setTextVisible(false);
    auto *status = new QHBoxLayout;
    status->addWidget(m_lblProgresso, 1);
    status->addWidget(m_progresso);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(barra);
    layout->addWidget(m_area, 1);
    layout->addLayout(status);

    connect(m_primeira, &QPushButton::clicked, this, [this] { mostraPagina(1); });
    connect(m_anterior, &QPushButton::clicked, this, [this] { mostraPagina(m_pagina - 1); });
    connect(m_proxima, &QPushButton::clicked, this, [this] { mostraPagina(m_pagina + 1); });
    // If the user cancels or the layout fails, this still goes to the last page laid out so far.
    connect(m_ultima, &QPushButton::clicked, this, [this] {
        // The last page is only known once everything is laid out.
        if (terminaPaginacao() || m_doc->numeroPaginas() > 0)
            mostraPagina(m_doc->numeroPaginas());
    });
    connect(imprimir, &QPushButton::clicked, this, &RelatorioPreview::BtnImprimirClick);
    connect(exportar, &QPushButton::clicked, this, &RelatorioPreview::BtnExportarClick);
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);

    resize(1000, 720);
    if (m_opcoes.maximizado)
        setWindowState(windowState() | Qt::WindowMaximized);
}

void RelatorioPreview::iniciaPaginacao()
{
    // Enough for the first page to be complete: it is finished once the
    // second one has begun.
    if (m_paginador) {
        // A report that ends or fails before a second page leaves the loop through terminado().
        while (!m_paginador->terminado() && m_doc->numeroPaginas() < 2)
            m_paginador->avanca(100);
        // The timer fires once the event loop runs, so the window can appear before more rows are
        // read. Destroying the dialog drops the pending call.
        if (!m_paginador->terminado())
            QTimer::singleShot(0, this, &RelatorioPreview::continuaPaginacao);
    }
    // Set even when there are no pages; the drawing and the page label handle that case
    // themselves.
    m_pagina = 1;
    desenhaPaginaAtual();
    atualizaEstado();
}

void RelatorioPreview::continuaPaginacao()
{
    // Between the queuing of this call and its turn, terminaPaginacao or a PDF export may have
    // finished the layout.
    if (!m_paginador || m_paginador->terminado())
        return;
    QElapsedTimer relogio;
    relogio.start();
    // The clock is read between blocks of 200 rows, so a slice lasts about 40 ms plus whatever its
    // last block overruns. Larger blocks would make the window less responsive.
    while (relogio.elapsed() < 40) {
        if (m_paginador->avanca(200))
            break;
    }
    atualizaEstado();
    if (!m_paginador->terminado())
        QTimer::singleShot(0, this, &RelatorioPreview::continuaPaginacao);
}

bool RelatorioPreview::paginacaoTerminada() const
{
    return !m_paginador || m_paginador->terminado();
}

// Finishes the layout under a progress box. False means either a cancel (erro is empty) or a
// failed layout (erro is set), and callers tell the two apart by that. A cancel ends only this
// loop: the queued timer carries on with the layout in the background.
bool RelatorioPreview::terminaPaginacao()
{
    if (m_paginador && !m_paginador->terminado()) {
        Progressao box(this, QStringLiteral("Montando o relatório..."));
        const Progresso p = box.funcao();
        while (!m_paginador->avanca(1000)) {
            if (!p(m_paginador->linhasLidas(), m_paginador->totalLinhas())) {
                atualizaEstado();
                return false;
            }
        }
        atualizaEstado();
    }
    // Reached without a loop too, so a layout that had already failed, or a ready document holding
    // an error, also gives false.
    return m_doc->erro.isEmpty();
}

std::shared_ptr<const Documento> RelatorioPreview::documento() const
{
    return m_doc;
}

void RelatorioPreview::atualizaEstado()
{
    const bool terminado = paginacaoTerminada();
    const int n = m_doc->numeroPaginas();
    // Reads "Página 3 de 12..." while more pages may come, without the dots once finished, and
    // "Página 0 de 0" for an empty document.
    m_lblPagina->setText(QStringLiteral("Página %1 de %2%3").arg(n ? m_pagina : 0).arg(n).arg(terminado ? QString() : QStringLiteral("...")));
    m_primeira->setEnabled(m_pagina > 1);
    m_anterior->setEnabled(m_pagina > 1);
    m_proxima->setEnabled(m_pagina < n);
    // Stays enabled on the last known page while the layout runs, since its click is what finishes
    // the layout.
    m_ultima->setEnabled(m_pagina < n || !terminado);
    // The last export's outcome stays until something newer happens: a
    // layout that stops on an error, or the next export.
    if (terminado) {
        m_progresso->hide();
        // m_erroNoEstado lets the layout error clear an older export result just once. Without it,
        // each later refresh would also wipe the result of an export made after the error.
        if (!m_doc->erro.isEmpty() && !m_erroNoEstado) {
            m_erroNoEstado = true;
            m_resultado.clear();
        }
        if (!m_resultado.isEmpty())
            m_lblProgresso->setText(m_resultado);
        else if (!m_doc->erro.isEmpty())
            m_lblProgresso->setText(QStringLiteral("Relatório incompleto: %1").arg(m_doc->erro));
        else
            m_lblProgresso->setText(QStringLiteral("%L1 linhas, %L2 páginas").arg(m_doc->linhas).arg(n));
    } else {
        m_progresso->show();
        const int total = m_paginador->totalLinhas();
        if (total > 0) {
            m_progresso->setRange(0, total);
            m_progresso->setValue(m_paginador->linhasLidas());
        } else {
            m_progresso->setRange(0, 0);
        }
        if (m_resultado.isEmpty())
            m_lblProgresso->setText(QStringLiteral("Montando o relatório: %L1 linhas...").arg(m_paginador->linhasLidas()));
    }
    // The page on show was still growing when it was drawn.
    if (m_pagina >= m_paginasDesenhadas && (n != m_paginasDesenhadas || terminado))
        desenhaPaginaAtual();
    // With no pages at all, mostra reports the error itself, so no second box is raised here.
    if (terminado && !m_doc->erro.isEmpty() && n > 0)
        avisaErro();
}

// atualizaEstado calls this on each refresh after a failure, so the flag keeps the message to one
// showing. The box is opened from the event loop because that refresh may come from the
// constructor, before the dialog is visible.
void RelatorioPreview::avisaErro()
{
    if (m_erroAvisado)
        return;
    m_erroAvisado = true;
    QTimer::singleShot(0, this, [this] {
        Dialogs::error(QStringLiteral("O relatório ficou incompleto: %1").arg(m_doc->erro), QString(), this);
    });
}

void RelatorioPreview::mostraPagina(int pagina)
{
    const int n = m_doc->numeroPaginas();
    // Also guards the clamp below, whose upper limit must not be less than 1.
    if (n == 0)
        return;
    // Callers may ask for a page out of range: "next" on page 12 of 12 asks for 13 and stays on
    // 12, and "previous" on page 1 asks for 0 and stays on 1.
    m_pagina = std::clamp(pagina, 1, n);
    desenhaPaginaAtual();
    atualizaEstado();
}

// Resolution for drawing the page, in logical dots per inch. A percentage scales the screen's own
// value: 150% of 96 gives 144. The fitting modes divide the free pixels by the paper size in
// inches: a Letter page (8.5 x 11 in) in 850 x 770 free pixels gives 100 across and 70 down, and
// the whole page takes the smaller, 70. The floor of 10 keeps the result positive when the view is
// tiny.
double RelatorioPreview::dpiAtual() const
{
    const double base = std::max(72, logicalDpiX());
    const int z = m_zoom->currentData().toInt();
    if (z > 0)
        return base * z / 100.0;
    const QSizeF mm = m_doc->tamanho();
    const QSize vista = m_area->viewport()->size() - QSize(16, 16);
    const double porLargura = vista.width() / (mm.width() / 25.4);
    if (z == ZoomLargura)
        return std::max(10.0, porLargura - m_area->verticalScrollBar()->sizeHint().width());
    const double porAltura = vista.height() / (mm.height() / 25.4);
    return std::max(10.0, std::min(porLargura, porAltura));
}

// The percentage that matches dpiAtual, in the fitting modes too: 70 dots per inch on a base of 96
// gives 73.
int RelatorioPreview::zoomAtual() const
{
    return int(std::lround(dpiAtual() * 100.0 / std::max(72, logicalDpiX())));
}

void RelatorioPreview::desenhaPaginaAtual()
{
    // Remembers how many pages existed at this drawing, so that atualizaEstado can tell whether
    // the shown page was then the last and perhaps unfinished. If page 2 was drawn when there were
    // 2 pages and there are now 5, it is drawn again; the record becomes 5 and page 2 is left
    // alone afterwards.
    m_paginasDesenhadas = m_doc->numeroPaginas();
    if (m_paginasDesenhadas == 0) {
        m_folha->clear();
        m_imagem = QImage();
        return;
    }
    const double dpr = devicePixelRatioF();
    // Drawn in physical pixels and then marked with the ratio, so it is sharp without growing on
    // screen. At 144 dots per inch and a ratio of 2, a Letter page is 2448 pixels wide and takes
    // 1224 logical ones. The page index passed is zero-based, while m_pagina counts from 1.
    m_imagem = imagemDaPagina(*m_doc, m_pagina - 1, dpiAtual() * dpr);
    m_imagem.setDevicePixelRatio(dpr);
    m_folha->setPixmap(QPixmap::fromImage(m_imagem));
    // The scroll area does not resize the label, so it must take the new picture's size here.
    m_folha->adjustSize();
}

void RelatorioPreview::zoomEscolhido(int)
{
    desenhaPaginaAtual();
}

void RelatorioPreview::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // A fixed percentage does not depend on the window's size, so only the fitting modes are drawn
    // again.
    if (m_zoom && m_zoom->currentData().toInt() < 0)
        desenhaPaginaAtual();
}

void RelatorioPreview::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The constructor drew the page before the viewport had its final size, so a fitted zoom has
    // to be worked out again.
    desenhaPaginaAtual();
}

// Receives the keys that the focused child left unhandled. Home and End act only with Ctrl;
// otherwise they go on to the dialog.
void RelatorioPreview::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_PageDown:
        mostraPagina(m_pagina + 1);
        return;
    case Qt::Key_PageUp:
        mostraPagina(m_pagina - 1);
        return;
    case Qt::Key_Home:
        if (event->modifiers() & Qt::ControlModifier) {
            mostraPagina(1);
            return;
        }
        break;
    case Qt::Key_End:
        if (event->modifiers() & Qt::ControlModifier) {
            // Going through the button reuses its handler, which finishes the layout first, and
            // does nothing while the button is disabled.
            m_ultima->click();
            return;
        }
        break;
    default:
        break;
    }
    QDialog::keyPressEvent(event);
}

// Writes the report in the format told by the file's name. On false, `erro` holds the reason and
// `cancelou` tells a cancel by the user from a failure. Both pointers may be null.
bool RelatorioPreview::exporta(const QString &arquivo, QString *erro, bool *cancelou)
{
    if (cancelou)
        *cancelou = false;
    const auto formato = formatoDoArquivo(arquivo);
    // The data formats write the captured values instead of the drawing, so they are refused for a
    // document without them, and the message then names only the drawn formats.
    if (!formato || (formatoDeDados(*formato) && !m_doc->dados.capturados)) {
        if (erro)
            *erro = m_doc->dados.capturados
                        ? QStringLiteral("Formato de arquivo não suportado: %1. Use PDF, HTML, texto, planilha (xlsx), RTF ou XML.")
                              .arg(QFileInfo(arquivo).fileName())
                        : QStringLiteral("Formato de arquivo não suportado: %1. Este relatório exporta para PDF, HTML ou texto.")
                              .arg(QFileInfo(arquivo).fileName());
        return false;
    }
    if (*formato == Formato::Pdf && !paginacaoTerminada()) {
        // The rest is laid out while the pages are written.
        Progressao box(this, QStringLiteral("Exportando o relatório..."));
        // An unfinished layout implies a paginator, so the pointer is valid here.
        const bool ok = Relatorio::exportaPdf(*m_paginador, arquivo, erro, box.funcao());
        // The export moved the layout forward, so the page count and buttons are brought up to
        // date even if it failed.
        atualizaEstado();
        if (!ok && cancelou)
            *cancelou = box.cancelado();
        return ok;
    }
    if (!terminaPaginacao()) {
        // An empty error after a false return means that the user stopped the layout.
        if (cancelou)
            *cancelou = m_doc->erro.isEmpty();
        if (erro)
            *erro = m_doc->erro.isEmpty() ? QStringLiteral("Exportação cancelada.")
                                          : QStringLiteral("O relatório ficou incompleto: %1").arg(m_doc->erro);
        return false;
    }
    Progressao box(this, QStringLiteral("Exportando o relatório..."));
    const bool ok = Relatorio::exporta(*m_doc, arquivo, *formato, erro, box.funcao());
    if (!ok && cancelou)
        *cancelou = box.cancelado();
    return ok;
}

// Prints only a complete report: a cancelled or failed layout returns before anything is sent to
// the printer. A cancel has no flag of its own here and comes back as text in `erro`.
bool RelatorioPreview::imprime(QPrinter &printer, QString *erro)
{
    if (!terminaPaginacao()) {
        if (erro)
            *erro = m_doc->erro.isEmpty() ? QStringLiteral("Impressão cancelada.")
                                          : QStringLiteral("O relatório ficou incompleto: %1").arg(m_doc->erro);
        return false;
    }
    Progressao box(this, QStringLiteral("Imprimindo o relatório..."));
    return Relatorio::imprime(*m_doc, printer, erro, box.funcao());
}

void RelatorioPreview::BtnImprimirClick()
{
    QPrinter printer(QPrinter::HighResolution);
    // Zero margins, because the items' positions are measured from the corner of the page and
    // already include the report's margins.
    printer.setPageLayout(QPageLayout(m_doc->papel, m_doc->orientacao, QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
    printer.setDocName(m_doc->titulo);
    // A range of 0 to 0 means all pages.
    printer.setFromTo(0, 0);
    if (!EscolhaImpressora::escolhe(this, printer, m_doc->numeroPaginas()))
        return;
    // The layout is completed inside imprime, so leaving the printer choice costs no waiting.
    QString erro;
    if (!imprime(printer, &erro))
        Dialogs::error(erro, QString(), this);
}

void RelatorioPreview::BtnExportarClick()
{
    const QString arquivo =
        EscolhaArquivo::salvarNoFormato(this, filtrosDialogo(*m_doc), QStringLiteral("Exportar relatório"));
    if (arquivo.isEmpty())
        return;
    QString erro;
    bool cancelou = false;
    if (!exporta(arquivo, &erro, &cancelou)) {
        // The user's own cancel is no error; nothing was written. The
        // status line says so in place of the last file written.
        if (cancelou)
            erro = QStringLiteral("Exportação cancelada.");
        mostraResultado(erro);
        // A cancel is told in a plain message, a failure in an error box; the status line gets the
        // same text in both cases.
        if (cancelou)
            Dialogs::show(erro, QString(), this);
        else
            Dialogs::error(erro, QString(), this);
        return;
    }
    mostraResultado(QStringLiteral("Gravado em %1").arg(QDir::toNativeSeparators(arquivo)));
}

// The text is also kept in m_resultado, since atualizaEstado would otherwise replace it with the
// row count at its next refresh.
void RelatorioPreview::mostraResultado(const QString &texto)
{
    m_resultado = texto;
    m_lblProgresso->setText(texto);
}

// ---------------------------------------------------------------- text preview

RelatorioTextoPreview::RelatorioTextoPreview(const RelatorioTexto &relatorio, const QString &titulo, QWidget *parent)
    : QDialog(parent), m_relatorio(relatorio)
{
    setObjectName(QStringLiteral("RelatorioTextoPreview"));
    setWindowTitle(titulo);
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);

    m_texto = new QPlainTextEdit(this);
    m_texto->setObjectName(QStringLiteral("TextoPreview"));
    m_texto->setReadOnly(true);
    // Wrapping would break the alignment of the columns in the fixed-width text.
    m_texto->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_texto->setFont(fonteFixa(9));
    QStringList linhas;
    const auto paginas = m_relatorio.paginas();
    // At least 20 characters, so that a very small or zero width still gives a visible separator
    // and a usable window.
    const int largura = std::max(20, m_relatorio.largura);
    for (size_t p = 0; p < paginas.size(); ++p) {
        // A rule of dashes goes between pages only: three pages get two rules.
        if (p > 0)
            linhas << QString(largura, QLatin1Char('-'));
        linhas << paginas[p];
    }
    m_texto->setPlainText(linhas.join(QLatin1Char('\n')));

    auto *imprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    imprimir->setObjectName(QStringLiteral("BtnImprimir"));
    auto *fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    fechar->setObjectName(QStringLiteral("BtnFechar"));
    fechar->setAutoDefault(false);
    connect(imprimir, &QPushButton::clicked, this, &RelatorioTextoPreview::BtnImprimirClick);
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(imprimir);
    botoes->addWidget(fechar);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_texto, 1);
    layout->addLayout(botoes);

    const QFontMetrics fm(m_texto->font());
    const int barra = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Wide enough for a full line plus two characters, the scroll bar and the frame, up to 1000
    // pixels. In a fixed-width font one "M" measures for all letters: width 80 at 7 pixels each
    // gives 82 x 7 = 574, and a 17-pixel bar, a 1-pixel frame on each side and the 40 spare make
    // 633.
    resize(std::min(1000, fm.horizontalAdvance(QString(largura + 2, QLatin1Char('M'))) + barra + 2 * m_texto->frameWidth() + 40),
           700);
}

// Blocks until the dialog closes, then tells whether the text was printed from it.
bool RelatorioTextoPreview::mostra(const RelatorioTexto &relatorio, const QString &titulo, QWidget *parent)
{
    RelatorioTextoPreview preview(relatorio, titulo, parent);
    preview.exec();
    return preview.impresso();
}

void RelatorioTextoPreview::BtnImprimirClick()
{
    QString erro;
    // A failed print leaves the dialog open, so the user can try again; success sets the flag
    // before closing, as mostra reads it afterwards.
    if (!m_relatorio.imprime(&erro)) {
        Dialogs::error(erro, QString(), this);
        return;
    }
    m_impresso = true;
    accept();
}
