#pragma once
// The text preview: the opener fills ListBox1 with lines; "&Visualizar"
// shows them in a page report as the receipt would look (a text field
// PARAMETROS.WIDTHCUPOM characters wide) and "&Imprimir" sends them raw to
// the matrix printer.
#include <QByteArray>
#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;
namespace Relatorio {
struct Definicao;
}

class TFrmListBox : public QDialog {
    Q_OBJECT
public:
    explicit TFrmListBox(QWidget *parent = nullptr);

    void setLinhas(const QStringList &linhas);
    QStringList linhas() const;

    // Width of the preview in characters: PARAMETROS.WIDTHCUPOM (40 when unset).
    static int larguraCupom();
    // The lines as the preview lays them out, none wider than `largura`.
    static QStringList quebraLinhas(const QStringList &linhas, int largura);
    // What goes to the printer port: condensed print on (15), the text,
    // condensed print off (18) and a line end, then 15 empty lines; text in
    // the printer's code page (Windows-1252).
    static QByteArray bytesImpressao(const QString &texto);

    QListWidget *ListBox1;
    QPushButton *BitBtn1;
    QPushButton *BitBtn2;
    QPushButton *BitBtn3;

public slots:
    void BitBtn1Click();
    // True when the printer took the text; otherwise shows why.
    bool BitBtn2Click();

public:
    // The page report that "&Visualizar" previews: the lines in one text
    // field as wide as larguraCupom() characters.
    Relatorio::Definicao previa() const;
};

// The one text preview of the program, created on first use and kept.
TFrmListBox *FrmListBox();
