/*
 * Shows a list of text lines and sends them either to a page preview or raw to the printer. The
 * opener fills the list with setLinhas; both outputs read it back through linhas(), so the list
 * widget is the one copy of the text. The preview cuts long lines to the receipt width, while the
 * raw print sends them uncut with control bytes around them.
 */
#include "ui/TFrmListBox.h"
#include "ui/program/FormularioUnico.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/RawPrinter.h"
#include "ui/FormHelpers.h"

#include "reports/RelatorioPagina.h"
#include "reports/RelatorioPreview.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QStringEncoder>
#include <QVBoxLayout>

TFrmListBox::TFrmListBox(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmListBox"));
    setWindowTitle(QStringLiteral("Visualização de Impressão ..."));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // A fixed-width font keeps columns that were aligned with spaces aligned on the screen.
    ListBox1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    BitBtn1 = Form::botao(QStringLiteral("BitBtn1"), QStringLiteral("&Visualizar"), 0, this);
    BitBtn2 = Form::botao(QStringLiteral("BitBtn2"), QStringLiteral("&Imprimir"), 0, this);
    BitBtn3 = Form::botao(QStringLiteral("BitBtn3"), QStringLiteral("&Fechar"), 0, this);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3})
        botoes->addWidget(b);
    auto *box = new QVBoxLayout(this);
    box->addWidget(ListBox1, 1);
    box->addLayout(botoes);
    resize(560, 480);

    connect(BitBtn1, &QPushButton::clicked, this, &TFrmListBox::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmListBox::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::close);
}

void TFrmListBox::setLinhas(const QStringList &linhas)
{
    ListBox1->clear();
    ListBox1->addItems(linhas);
}

QStringList TFrmListBox::linhas() const
{
    QStringList l;
    for (int i = 0; i < ListBox1->count(); ++i)
        l << ListBox1->item(i)->text();
    return l;
}

int TFrmListBox::larguraCupom()
{
    // A missing DM, an empty or non-numeric parameter and a negative one all end in the default of
    // 40, so callers get a width above zero.
    const int w = DM ? DM->parametro(QStringLiteral("WIDTHCUPOM")).toInt() : 0;
    return w > 0 ? w : 40;
}

QStringList TFrmListBox::quebraLinhas(const QStringList &linhas, int largura)
{
    QStringList saida;
    // The loop below advances by this width, so zero or less would keep it from ending.
    if (largura <= 0)
        largura = 40;
    for (const QString &l : linhas) {
        if (l.size() <= largura) {
            saida << l;
            continue;
        }
        // A hard cut that takes no notice of words: with a width of 40, a line of 95 characters
        // becomes pieces of 40, 40 and 15. An empty line passes the test above and is kept as a
        // blank line.
        for (int i = 0; i < l.size(); i += largura)
            saida << l.mid(i, largura);
    }
    return saida;
}

QByteArray TFrmListBox::bytesImpressao(const QString &texto)
{
    QStringEncoder cp1252("windows-1252", QStringEncoder::Flag::Stateless);
    // The Qt build may lack a Windows-1252 codec. Latin-1 then stands in; the two agree on the
    // accented letters of Portuguese.
    QByteArray corpo = cp1252.isValid() ? QByteArray(cp1252.encode(texto)) : texto.toLatin1();
    QByteArray bytes;
    bytes += char(15);
    bytes += corpo;
    bytes += char(18);
    bytes += "\r\n";
    for (int i = 0; i < 15; ++i)
        bytes += "\r\n";
    return bytes;
}

Relatorio::Definicao TFrmListBox::previa() const
{
    // One text field WIDTHCUPOM characters of the fixed font wide, as the
    // receipt prints them.
    const QFont fonte = Relatorio::fonteFixa(9);
    const int largura = larguraCupom();
    // In a fixed font one letter is as wide as another, so a row of M's as long as the receipt
    // width measures the field.
    const double mm = Relatorio::larguraTexto(fonte, QString(largura, QLatin1Char('M')));
    return Relatorio::textoCorrido(windowTitle(), quebraLinhas(linhas(), largura), mm, fonte);
}

void TFrmListBox::BitBtn1Click()
{
    RelatorioPreview::mostra(previa(), Relatorio::OpcoesPreview::percentual(100, false), this);
}

bool TFrmListBox::BitBtn2Click()
{
    // The lines joined by line ends: the printer's own line end follows the
    // last one, so no blank line is added.
    const QString texto = linhas().join(QStringLiteral("\r\n"));
    QString erro;
    // On failure the list is left as it is, so the same text can be sent again.
    if (!RawPrinter::write(bytesImpressao(texto), &erro)) {
        Dialogs::error(erro, QString(), this);
        return false;
    }
    return true;
}

TFrmListBox *FrmListBox()
{
    return formularioUnico<TFrmListBox>();
}
