#pragma once
// Pieces that both programs' main windows are made of: the status bars with
// numbered panels and the shop's logo, which fills the window's middle.
#include <QLabel>
#include <QList>
#include <QPixmap>
#include <QStatusBar>

// A status bar with numbered panels (counted from 0); a width of 0 makes a
// panel take the rest of the bar.
class TStatusBarPaineis : public QStatusBar {
    Q_OBJECT
public:
    TStatusBarPaineis(const QString &name, const QList<int> &larguras, QWidget *parent = nullptr);
    QLabel *painel(int indice) const;
    QString texto(int indice) const;
    void setTexto(int indice, const QString &texto);

private:
    QList<QLabel *> m_paineis;
};

// The shop's logo: centred, scaled to the space it has.
class TImagemLogo : public QLabel {
    Q_OBJECT
public:
    explicit TImagemLogo(QWidget *parent = nullptr);
    void carrega(const QPixmap &pixmap);
    // Loads "LogoMarca.jpg" of the program's folder, when present.
    void carregaLogoMarca();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void ajusta();
    QPixmap m_original;
};
