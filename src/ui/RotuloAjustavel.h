#pragma once
// A label whose text never widens its window. On one line a text longer
// than the room is cut with "…"; with word wrap it is broken between words
// and, where one word alone is longer than the line (a product description
// typed without spaces), inside that word. It asks for its whole text's
// width when there is room, but needs only a few characters.
//
// Rich text and pictures are drawn as by QLabel.
#include <QLabel>

class TRotuloAjustavel : public QLabel {
    Q_OBJECT
public:
    explicit TRotuloAjustavel(const QString &texto = QString(), QWidget *parent = nullptr);
    explicit TRotuloAjustavel(QWidget *parent) : TRotuloAjustavel(QString(), parent) {}

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int largura) const override;

    // The lines the text is drawn in at the label's present width.
    QStringList linhasMostradas() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool textoSimples() const;
    // The room the text has inside `area` (margin, frame and indent taken off).
    QRect areaDoTexto(const QRect &area) const;
    // The lines of the text in `largura` pixels, and the height they take.
    QStringList quebra(int largura, int *altura = nullptr) const;
};
