/*
 * Runs one fiscal-memory reading per click on an Elgin printer and lists the returned text when
 * the reading goes to the serial destination. The constructor builds the widgets, and their state
 * alone decides which of four library calls Button1Click makes: dates or reductions, printer or
 * serial. Every library call goes through a short-lived AcessoElgin over m_api, and its return
 * code is judged by ElginAnalisaRetorno before anything else happens. The port is expected to be
 * open already, and Button2Click closes it before the dialog is accepted.
 */
#include "pos/fiscalmenu/screens/TfrmElginMemoriaFiscal.h"

#include "core/Config.h"
#include "core/Dialogs.h"
#include "fiscal/logic/ElginApi.h"
#include "pos/fiscalmenu/logic/LeiturasMfd.h"
#include "ui/FormHelpers.h"

#include <QCheckBox>
#include <QFile>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The mask serves both kinds of interval, dates and reduction numbers. It accepts digits only and
// leaves the slashes in the text, so a typed 0012 reads back as "00/12/". Six digits are the most
// a field can hold.
QLineEdit *campoData(const QString &nome, QWidget *pai)
{
    QLineEdit *e = Form::edit(nome, pai);
    e->setInputMask(QStringLiteral("99/99/99;_"));
    e->setMaxLength(8);
    Form::amarelo(e);
    e->setToolTip(QStringLiteral("Formato: dd/mm/aa"));
    return e;
}

// The parent matters beyond ownership: Qt makes radio buttons exclusive among siblings. Each pair
// is therefore created inside its own group box; with one shared parent, choosing a destination
// would clear the choice of type.
QRadioButton *opcao(const QString &nome, const QString &texto, QWidget *pai)
{
    auto *r = new QRadioButton(texto, pai);
    r->setObjectName(nome);
    return r;
}

} // namespace

// A null `api` falls back to Pdv::elginLeituras(), which may itself give null. The dialog still
// opens then, and both button handlers test m_api before using it.
TfrmElginMemoriaFiscal::TfrmElginMemoriaFiscal(QWidget *parent, Ecf::ElginApi *api)
    : QDialog(parent), m_api(api ? api : Pdv::elginLeituras())
{
    setObjectName(QStringLiteral("frmElginMemoriaFiscal"));
    setWindowTitle(Titulo);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *raiz = new QVBoxLayout(this);

    auto *datas = new QGridLayout;
    Edtinicial = campoData(QStringLiteral("Edtinicial"), this);
    EdtFinal = campoData(QStringLiteral("EdtFinal"), this);
    datas->addWidget(Form::rotulo(QStringLiteral("Inicial:"), this, QStringLiteral("Label1")), 0, 0);
    datas->addWidget(Edtinicial, 0, 1);
    datas->addWidget(Form::rotulo(QStringLiteral("Final:"), this, QStringLiteral("Label2")), 0, 2);
    datas->addWidget(EdtFinal, 0, 3);
    raiz->addLayout(datas);

    auto *rgTipo = new QGroupBox(this);
    rgTipo->setObjectName(QStringLiteral("rgTipo"));
    auto *lt = new QHBoxLayout(rgTipo);
    rgTipoData = opcao(QStringLiteral("rgTipoData"), QStringLiteral("Data "), rgTipo);
    rgTipoReducao = opcao(QStringLiteral("rgTipoReducao"), QStringLiteral("Redução"), rgTipo);
    // One button of each pair starts checked, so Button1Click can test a single button and treat
    // the other as its opposite.
    rgTipoData->setChecked(true);
    lt->addWidget(rgTipoData);
    lt->addWidget(rgTipoReducao);
    raiz->addWidget(rgTipo);

    auto *rgDestino = new QGroupBox(QStringLiteral("Destino"), this);
    rgDestino->setObjectName(QStringLiteral("rgDestino"));
    auto *ld = new QHBoxLayout(rgDestino);
    rgDestinoImpressora = opcao(QStringLiteral("rgDestinoImpressora"), QStringLiteral("Impressora (I)"), rgDestino);
    rgDestinoSerial = opcao(QStringLiteral("rgDestinoSerial"), QStringLiteral("Porta Serial (S)"), rgDestino);
    rgDestinoImpressora->setChecked(true);
    ld->addWidget(rgDestinoImpressora);
    ld->addWidget(rgDestinoSerial);
    raiz->addWidget(rgDestino);

    cbSimples = new QCheckBox(QStringLiteral("Simplificada"), this);
    cbSimples->setObjectName(QStringLiteral("cbSimples"));
    cbSimples->setChecked(true);
    raiz->addWidget(cbSimples);

    auto *botoes = new QHBoxLayout;
    Button1 = Form::botao(QStringLiteral("Button1"), QStringLiteral("&Imprimir"), 0, this);
    Button2 = Form::botao(QStringLiteral("Button2"), QStringLiteral("&Sair"), 0, this);
    botoes->addWidget(Button1);
    botoes->addWidget(Button2);
    raiz->addLayout(botoes);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    // A fixed-width font keeps columns that the report aligns with spaces in line.
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setMinimumHeight(300);
    raiz->addWidget(Memo1, 1);

    // The handlers are connected by member pointer, which works although the class declares
    // neither Q_OBJECT nor slots.
    connect(Button1, &QPushButton::clicked, this, &TfrmElginMemoriaFiscal::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmElginMemoriaFiscal::Button2Click);
    resize(520, 560);
}

// Runs the reading that the widgets describe. Only a serial reading that succeeded goes on to load
// impr.txt; a printed one ends once its return code is judged.
void TfrmElginMemoriaFiscal::Button1Click()
{
    if (!m_api) {
        Dialogs::show(QStringLiteral("A impressora fiscal deste caixa não é Elgin."));
        return;
    }
    Ecf::AcessoElgin elgin(*m_api);
    const QString tipo = cbSimples->isChecked() ? QStringLiteral("s") : QStringLiteral("c");
    QString inicial = Edtinicial->text();
    QString final = EdtFinal->text();
    const bool serial = rgDestinoSerial->isChecked();
    // A file left by an earlier reading is not this one's.
    if (serial)
        QFile::remove(Config::programFile(QStringLiteral("impr.txt")));
    int r;
    if (rgTipoData->isChecked()) {
        // Dates are passed as typed, slashes included, for example "01/02/24".
        r = serial ? elgin.ElginLeituraMemoriaFiscalSerialData(inicial, final, tipo)
                   : elgin.ElginLeituraMemoriaFiscalData(inicial, final, tipo);
    } else {
        // A reduction number is typed into the date mask: its digits only.
        inicial = Pdv::letrasEDigitos(inicial);
        // Both ends are reduced the same way, so "00/12/" and "00/15/" ask for reductions 0012 to
        // 0015.
        final = Pdv::letrasEDigitos(final);
        r = serial ? elgin.ElginLeituraMemoriaFiscalSerialReducao(inicial, final, tipo)
                   : elgin.ElginLeituraMemoriaFiscalReducao(inicial, final, tipo);
    }
    if (!elgin.ElginAnalisaRetorno(r) || !serial)
        return;
    QFile f(Config::programFile(QStringLiteral("impr.txt")));
    // The old file was removed before the call, so a failure here can also mean that the library
    // reported success but left no file.
    if (!f.open(QIODevice::ReadOnly)) {
        Dialogs::show(TextoSemRetorno);
        return;
    }
    const QByteArray bytes = f.readAll();
    f.close();
    // Lines are appended without clearing Memo1, so a second serial reading appears below the
    // first.
    for (const QString &linha : Pdv::linhasImpressoraElgin(bytes))
        Memo1->appendPlainText(linha);
}

// Closes the dialog. Without a library there is no port to close, so it rejects at once. Otherwise
// it accepts only when closing the port is judged successful; on a failure the dialog stays open
// and the button can be pressed again.
void TfrmElginMemoriaFiscal::Button2Click()
{
    if (!m_api) {
        reject();
        return;
    }
    Ecf::AcessoElgin elgin(*m_api);
    if (elgin.ElginAnalisaRetorno(elgin.ElginFechaPortaSerial()))
        accept();
}
