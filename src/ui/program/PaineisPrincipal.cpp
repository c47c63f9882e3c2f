/*
 * Builds status bars from a list of widths and keeps a logo scaled to the label that shows it.
 * Panels are reached by position, and a number outside the bar is ignored when writing and gives
 * an empty text when reading. The logo's full-size pixmap is kept apart from the scaled one, and a
 * file that is missing or cannot be read leaves the present image alone.
 */
#include "ui/program/PaineisPrincipal.h"

#include "core/Config.h"
#include "ui/RotuloAjustavel.h"

#include <QFileInfo>
#include <QResizeEvent>

TStatusBarPaineis::TStatusBarPaineis(const QString &name, const QList<int> &larguras, QWidget *parent)
    : QStatusBar(parent)
{
    setObjectName(name);
    setSizeGripEnabled(false);
    for (int i = 0; i < larguras.size(); ++i) {
        // A long text (the company's identification, the credits) is cut
        // with "…" rather than widening the window.
        auto *painel = new TRotuloAjustavel(this);
        painel->setObjectName(name + QStringLiteral("Painel") + QString::number(i));
        painel->setFrameShape(QFrame::Panel);
        painel->setFrameShadow(QFrame::Sunken);
        painel->setContentsMargins(4, 0, 4, 0);
        if (larguras[i] > 0) {
            painel->setMinimumWidth(larguras[i]);
            addWidget(painel);
        } else {
            addWidget(painel, 1);
        }
        m_paineis << painel;
    }
}

QLabel *TStatusBarPaineis::painel(int indice) const
{
    // value() gives null for a number out of range, which texto and setTexto rely on.
    return m_paineis.value(indice);
}

QString TStatusBarPaineis::texto(int indice) const
{
    QLabel *p = painel(indice);
    return p ? p->text() : QString();
}

void TStatusBarPaineis::setTexto(int indice, const QString &texto)
{
    if (QLabel *p = painel(indice))
        p->setText(texto);
}

TImagemLogo::TImagemLogo(QWidget *parent) : QLabel(parent)
{
    setAlignment(Qt::AlignCenter);
    // Otherwise the pixmap's own size would count as the label's wish and keep the window from
    // shrinking below the logo last drawn.
    setMinimumSize(1, 1);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
}

void TImagemLogo::carrega(const QPixmap &pixmap)
{
    m_original = pixmap;
    ajusta();
}

void TImagemLogo::carregaLogoMarca()
{
    const QString arquivo = Config::programFile(QStringLiteral("LogoMarca.jpg"));
    if (!QFileInfo::exists(arquivo))
        return;
    QPixmap logo;
    if (logo.load(arquivo))
        carrega(logo);
}

void TImagemLogo::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    ajusta();
}

void TImagemLogo::ajusta()
{
    // Scaled from the original each time, so repeated resizing does not blur it: 800 x 600 in a
    // 400 x 400 label becomes 400 x 300.
    if (!m_original.isNull())
        setPixmap(m_original.scaled(size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
