// The till's windows on a screen with no window manager (the 1024x768
// offscreen screen activates no window by itself either, as a bare X
// server does not): the main window takes the whole screen as start-up
// shows it and keeps it after the wait banner; each window that closes
// hands the keyboard back to the window beneath it, so that Alt+V and F2
// typed where the focus is reach the menu and the sale screen; the program
// line of StatusBar2 turns by one character on each activation; a long word
// does not widen the sale window, and F7 2 opens the day's documents within
// the screen.
#include "PdvTest.h"
#include "Telas.h"

#include "core/Clock.h"
#include "support/InsereLinha.h"
#include "support/Modal.h"
#include "ui/RotuloAjustavel.h"

#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// Fifty letters without a space: the longest description a product takes.
const QString PalavraLonga = QStringLiteral("DETERGENTELIQUIDOCONCENTRADOLIMAOPERFUMADOUSOGERAL");
const QString CodigoPalavraLonga = QStringLiteral("7891000000059");

class TecladoETela : public PdvTest {
protected:
    void SetUp() override
    {
        PdvTest::SetUp();
        parametros({{QStringLiteral("INDICE"), QStringLiteral("3")}});
        TestDb::insereLinha(QStringLiteral("PRODUTOS"), {{QStringLiteral("CODPRODUTO"), 1},
                                                         {QStringLiteral("CODBARRAS"), QStringLiteral("7891000000011")},
                                                         {QStringLiteral("DESCRICAO"), QStringLiteral("ARROZ TIPO 1 5KG")},
                                                         {QStringLiteral("PRECOVENDA"), 12.5},
                                                         {QStringLiteral("UNIDADE"), QStringLiteral("UN")},
                                                         {QStringLiteral("SIT_TRIBUTARIA"), QStringLiteral("01")}});
        TestDb::insereLinha(QStringLiteral("PRODUTOS"), {{QStringLiteral("CODPRODUTO"), 2},
                                                         {QStringLiteral("CODBARRAS"), CodigoPalavraLonga},
                                                         {QStringLiteral("DESCRICAO"), PalavraLonga},
                                                         {QStringLiteral("PRECOVENDA"), 7.9},
                                                         {QStringLiteral("UNIDADE"), QStringLiteral("UN")},
                                                         {QStringLiteral("SIT_TRIBUTARIA"), QStringLiteral("01")}});
        for (const auto &[codigo, nome, tipo] : std::initializer_list<std::tuple<int, const char *, int>>{
                 {11, "SUPRIMENTO DE TROCO", 2}, {12, "ABERTURA DE CAIXA", 2}, {13, "ZZ DESPESAS", 1}})
            TestDb::insereLinha(QStringLiteral("ESPECIFICACAO_CONTA"),
                                {{QStringLiteral("ESC_CODIGO"), codigo},
                                 {QStringLiteral("ESC_DESCRICAO"), QString::fromLatin1(nome)},
                                 {QStringLiteral("ESC_COD_TIPO_CONTA"), tipo}});
        impressora(Pdv::ImpressoraBematech);
        registraTelasPdv();
    }
    void TearDown() override
    {
        // A menu or window a failed step left open goes with the test.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
        PdvTest::TearDown();
    }

    // The main window as start-up shows it: maximised, which a screen
    // without a window manager does not honour.
    void mostraComoNoInicio()
    {
        principal = std::make_unique<Pdv::TFrmPrincipal>();
        principal->showMaximized();
        QApplication::processEvents();
    }
    // The login typed into its form; nothing activates a window but the
    // program itself.
    void entraDigitando()
    {
        QPointer<TFrmLoginPdv> login = abreLogin();
        tenta(login, TestDb::AdminName, TestDb::AdminPassword);
        ASSERT_TRUE(login.isNull() || !login->isVisible());
        QApplication::processEvents();
    }
    static QWidget *foco() { return QApplication::focusWidget(); }
    // A key typed where the keyboard is: to the focus, else to the active
    // window; with neither, the key goes nowhere, as on the real screen.
    static void tecla(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        if (QWidget *alvo = foco() ? foco() : QApplication::activeWindow())
            QTest::keyClick(alvo, Qt::Key(k), m);
    }
    // The keyboard is `janela`'s: it is the active window and one of its
    // controls has the focus.
    static void confereTeclado(QWidget *janela, const char *depois)
    {
        QApplication::processEvents();
        EXPECT_EQ(QApplication::activeWindow(), janela) << depois;
        ASSERT_NE(foco(), nullptr) << depois;
        EXPECT_EQ(foco()->window(), janela) << depois;
    }
    // Alt+V opens the sales menu and F2 asks for the sale screen, both typed
    // at the focus (with the till closed, F2 answers that it must be opened).
    void confereAltVeF2(const char *depois)
    {
        tecla(Qt::Key_V, Qt::AltModifier);
        QApplication::processEvents();
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        EXPECT_EQ(menu ? menu->title() : QString(), QStringLiteral("&Vendas: (PAF/ECF/TEF)")) << depois;
        if (menu) {
            QTest::keyClick(menu, Qt::Key_Escape);
            tecla(Qt::Key_Escape); // and out of the menu bar
        }
        QApplication::processEvents();
        exec(QStringLiteral("DELETE FROM CAIXA"));
        dialogs->clear();
        tecla(Qt::Key_F2);
        QApplication::processEvents();
        EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Realize a abertura do Caixa !")}) << depois;
    }
};

} // namespace

// Shown maximised on a screen without a window manager, the main window
// takes the whole screen on its own: its own (normal) geometry is the
// screen's available area, so every toolbar button is in view (none behind
// "»"); the wait banner takes its room from the logo and gives it back.
TEST_F(TecladoETela, TheMainWindowTakesTheWholeScreenAndKeepsItAfterTheWaitBanner)
{
    mostraComoNoInicio();
    const QRect area = principal->screen()->availableGeometry();
    ASSERT_EQ(area.size(), QSize(1024, 768));
    // What a bare screen shows is the window's normal geometry.
    EXPECT_EQ(principal->normalGeometry(), principal->geometry());
    EXPECT_EQ(principal->frameGeometry(), area);
    entraDigitando();

    int botoes = 0;
    for (QToolButton *b : principal->ToolBar1->findChildren<QToolButton *>()) {
        if (b->objectName().isEmpty() || b->objectName().startsWith(QLatin1String("qt_")))
            continue; // the toolbar's own extension button
        ++botoes;
        SCOPED_TRACE(b->text().toStdString());
        EXPECT_TRUE(b->isVisible());
        EXPECT_TRUE(principal->rect().contains(QRect(b->mapTo(principal.get(), QPoint()), b->size())));
    }
    EXPECT_EQ(botoes, 8);

    const QRect antes = principal->geometry();
    const int logo = principal->Image1->height();
    principal->mostraAguarde(QStringLiteral("AGUARDE. Verificando Pendências !!!"));
    QApplication::processEvents();
    EXPECT_EQ(principal->geometry(), antes);
    EXPECT_LT(principal->Image1->height(), logo);
    principal->mostraAguarde(QString());
    QApplication::processEvents();
    EXPECT_EQ(principal->geometry(), antes);
    EXPECT_EQ(principal->Image1->height(), logo);
    salvaImagem(principal.get(), QStringLiteral("principal_1024x768.png"));
}

// After the login, the sale window (F9), the cash manager (F9) and a cash
// entry (Esc) close, the keyboard is the window's beneath: a cash entry's
// goes back to the cash manager, the others' to the main window, where Alt+V
// and F2 typed at the focus work at once.
TEST_F(TecladoETela, EachWindowThatClosesHandsTheKeyboardToTheOneBeneath)
{
    mostraComoNoInicio();
    entraDigitando();
    confereTeclado(principal.get(), "the login");
    confereAltVeF2("the login");

    // The sale window, left by F9 on an empty sale.
    abreCaixaDeHoje();
    dialogs->clear();
    QString venda;
    Ui::quandoModal(
        [&](QWidget *tela) {
            venda = tela->objectName();
            dialogs->answerYes();
            tecla(Qt::Key_F9);
        },
        "TFormPDV");
    tecla(Qt::Key_F2);
    EXPECT_EQ(venda, QStringLiteral("FormPDV"));
    confereTeclado(principal.get(), "the sale window");
    confereAltVeF2("the sale window");

    // The cash manager, and a supply entered from it: the entry's keyboard
    // goes back to the manager, the manager's to the main window.
    abreCaixaDeHoje();
    QString gerente, lancamento;
    QWidget *tecladoAposLancamento = nullptr;
    QWidget *ativaAposLancamento = nullptr;
    Ui::quandoModal(
        [&](QWidget *m) {
            gerente = m->objectName();
            Ui::quandoModal(
                [&](QWidget *l) {
                    lancamento = QString::fromLatin1(l->metaObject()->className());
                    tecla(Qt::Key_Escape);
                },
                "TFrmLancaCaixa");
            Ui::click(m, QStringLiteral("BitBtn1")); // "Suprimento"
            QApplication::processEvents();
            ativaAposLancamento = QApplication::activeWindow();
            tecladoAposLancamento = foco() ? foco()->window() : nullptr;
            tecla(Qt::Key_F9);
        },
        "TFrmGerenciaCaixa");
    tecla(Qt::Key_G, Qt::ControlModifier);
    EXPECT_EQ(gerente, QStringLiteral("FrmGerenciaCaixa"));
    EXPECT_EQ(lancamento, QStringLiteral("TFrmLancaCaixaPdv")) << dialogs->texts().join('|').toStdString();
    EXPECT_NE(ativaAposLancamento, nullptr);
    EXPECT_EQ(ativaAposLancamento ? ativaAposLancamento->objectName() : QString(), QStringLiteral("FrmGerenciaCaixa"));
    EXPECT_EQ(tecladoAposLancamento, ativaAposLancamento);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    confereTeclado(principal.get(), "the cash manager");
    confereAltVeF2("the cash manager");
}

// Each activation of the main window turns the program line of StatusBar2
// by one character: its first character goes to its end.
TEST_F(TecladoETela, EachActivationTurnsTheProgramLineByOneCharacter)
{
    mostraComoNoInicio();
    entraDigitando();
    const QString credito = Pdv::TFrmPrincipal::TextoCreditos;
    // The login's activation has turned it once already.
    const auto girada = [&](int vezes) { return credito.mid(vezes % credito.size()) + credito.left(vezes % credito.size()); };
    EXPECT_EQ(principal->StatusBar2->texto(1), girada(1));
    QWidget outra;
    outra.show();
    for (const int vezes : {2, 3, 4}) {
        SCOPED_TRACE(vezes);
        QApplication::setActiveWindow(&outra);
        EXPECT_EQ(principal->StatusBar2->texto(1), girada(vezes - 1)) << "turned on leaving";
        QApplication::setActiveWindow(principal.get());
        EXPECT_EQ(principal->StatusBar2->texto(1), girada(vezes));
    }
    // A whole turn brings the line back.
    for (int i = 4; i < credito.size(); ++i) {
        QApplication::setActiveWindow(&outra);
        QApplication::setActiveWindow(principal.get());
    }
    EXPECT_EQ(principal->StatusBar2->texto(1), credito);
    EXPECT_EQ(principal->StatusBar2->texto(0), QStringLiteral("SISTEMA_:"));
}

// A description of fifty letters without a space, sold and then followed
// by a short one: the sale window stays the screen's, the description is
// broken inside the word (every letter shown), and the short one shows on
// one line; F7 2 opens the day's documents within the screen, their button
// column in view.
TEST_F(TecladoETela, ALongWordKeepsTheSaleWindowOnTheScreenAndTheDocumentsFitIt)
{
    mostraComoNoInicio();
    entraDigitando();
    abreCaixaDeHoje();
    dialogs->clear();
    const QRect area = principal->screen()->availableGeometry();

    QRect comPalavra, depois, documentos;
    int minimo = 0, larguraNotas = 0;
    QStringList linhasPalavra, linhasCurta;
    QList<QRect> botoes;
    Ui::quandoModal(
        [&](QWidget *tela) {
            auto *descricao = qobject_cast<TRotuloAjustavel *>(Ui::findWidget(tela, QStringLiteral("Label15")));
            ASSERT_NE(descricao, nullptr);
            // F7, then 2: the day's documents.
            Ui::quandoModal(
                [&](QWidget *opcoes) {
                    Ui::quandoModal(
                        [&](QWidget *notas) {
                            documentos = notas->frameGeometry();
                            larguraNotas = notas->width();
                            for (auto *b : notas->findChildren<QPushButton *>())
                                if (b->isVisible())
                                    botoes << QRect(b->mapTo(notas, QPoint()), b->size());
                            salvaImagem(notas, QStringLiteral("lancamento_vendas_1024.png"));
                            notas->close();
                        },
                        "TFrmOrcamento");
                    QTest::keyClick(foco() ? foco() : opcoes, Qt::Key_2);
                    QTest::keyClick(foco() ? foco() : opcoes, Qt::Key_Escape);
                },
                "TFrmOpcoesPDV");
            tecla(Qt::Key_F7);
            QApplication::processEvents();
            ASSERT_NE(foco(), nullptr) << "the keyboard did not come back to the sale window";
            EXPECT_EQ(foco()->window(), tela);

            QTest::keyClicks(foco(), CodigoPalavraLonga);
            tecla(Qt::Key_Return);
            QApplication::processEvents();
            comPalavra = tela->frameGeometry();
            minimo = tela->minimumSizeHint().width();
            linhasPalavra = descricao->linhasMostradas();
            salvaImagem(tela, QStringLiteral("tela_pdv_palavra_longa.png"));
            QTest::keyClicks(foco(), QStringLiteral("7891000000011"));
            tecla(Qt::Key_Return);
            QApplication::processEvents();
            depois = tela->frameGeometry();
            linhasCurta = descricao->linhasMostradas();

            // The sale is dropped here, as a cancelled coupon would leave
            // it; F9 then leaves.
            exec(QStringLiteral("DELETE FROM AUXILIOVENDA"));
            dialogs->answerYes();
            tecla(Qt::Key_F9);
        },
        "TFormPDV");
    tecla(Qt::Key_F2);
    QApplication::processEvents();

    EXPECT_EQ(comPalavra, area);
    EXPECT_EQ(depois, area);
    EXPECT_LE(minimo, area.width());
    EXPECT_GE(linhasPalavra.size(), 2);
    EXPECT_EQ(linhasPalavra.join(QString()), PalavraLonga);
    EXPECT_EQ(linhasCurta, QStringList{QStringLiteral("ARROZ TIPO 1 5KG")});
    EXPECT_FALSE(documentos.isEmpty()) << dialogs->texts().join('|').toStdString();
    EXPECT_TRUE(area.contains(documentos)) << documentos.width() << "x" << documentos.height();
    ASSERT_FALSE(botoes.isEmpty());
    for (const QRect &b : std::as_const(botoes))
        EXPECT_LT(b.right(), larguraNotas) << b.x() << "+" << b.width();
}
