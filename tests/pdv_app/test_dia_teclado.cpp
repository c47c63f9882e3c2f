// A cashier's day at the till's own window, by keyboard alone, on the
// till's 1024x768 screen: the cash manager opened and closed, F2 opening a sale window over the whole
// screen that long lines do not widen, items sold, F7 4 and F7 2 opening
// the fiscal menu and the day's documents, and the menus reached by their
// underlined letters.
#include "PdvTest.h"
#include "Telas.h"

#include "core/Clock.h"
#include "pos/day/logic/AposReducaoZ.h"
#include "support/InsereLinha.h"
#include "support/Modal.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

const QString CodigoLongo = QStringLiteral("7891000000042");

class DiaTeclado : public PdvTest {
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
        TestDb::insereLinha(QStringLiteral("PRODUTOS"),
                            {{QStringLiteral("CODPRODUTO"), 2},
                             {QStringLiteral("CODBARRAS"), CodigoLongo},
                             {QStringLiteral("DESCRICAO"),
                              QStringLiteral("SABAO EM PO CONCENTRADO PERFUME FLORES CAMPO 5KG")},
                             {QStringLiteral("PRECOVENDA"), 1234.56},
                             {QStringLiteral("UNIDADE"), QStringLiteral("UN")},
                             {QStringLiteral("SIT_TRIBUTARIA"), QStringLiteral("01")}});
    }
    static QWidget *foco() { return QApplication::focusWidget(); }
    static void tecla(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(foco(), Qt::Key(k), m); }
};

} // namespace

// On a Bematech and on a Daruma till: F2 opens the sale window over the
// whole 1024x768 screen; a description and a preview line longer than the
// window leave it as it is; F7 4 shows the fiscal menu over the screen, F7
// 2 the day's documents.
TEST_F(DiaTeclado, TheSaleWindowFillsTheScreenAndF7OpensTheFiscalScreens)
{
    registraTelasPdv();
    for (const int tipo : {int(Pdv::ImpressoraBematech), int(Pdv::ImpressoraDaruma)}) {
        SCOPED_TRACE(tipo == Pdv::ImpressoraBematech ? "Bematech" : "Daruma");
        principal.reset();
        Pdv::impressoraCaixa().fecha();
        impressora(tipo);
        entra();
        abreCaixaDeHoje();
        dialogs->clear();
        const QRect area = principal->screen()->availableGeometry();

        QRect geometria, depois;
        int minimo = 0;
        QString total, menuFiscal, documentos, tituloMenu;
        QRect geometriaMenu;
        QTimer::singleShot(0, [&] {
            QWidget *tela = QApplication::activeModalWidget();
            ASSERT_NE(tela, nullptr);
            ASSERT_EQ(tela->objectName(), QStringLiteral("FormPDV"));
            geometria = tela->geometry();
            QApplication::setActiveWindow(tela);
            auto *codigo = Ui::find<QLineEdit>(tela, QStringLiteral("Edit3"));
            codigo->setFocus();
            // F7, then 4: the fiscal menu; Esc back to the options, Esc
            // back to the sale.
            Ui::quandoModal(
                [&](QWidget *opcoes) {
                    Ui::quandoModal(
                        [&](QWidget *menu) {
                            menuFiscal = menu->objectName();
                            tituloMenu = menu->windowTitle();
                            geometriaMenu = menu->frameGeometry();
                            salvaImagem(menu, QStringLiteral("menu_fiscal.png"));
                            QTest::keyClick(menu, Qt::Key_Escape);
                        },
                        "TFrmVendralPed");
                    QTest::keyClick(foco() ? foco() : opcoes, Qt::Key_4);
                    QTest::keyClick(foco() ? foco() : opcoes, Qt::Key_Escape);
                },
                "TFrmOpcoesPDV");
            QTest::keyClick(codigo, Qt::Key_F7);
            // F7, then 2: the day's documents.
            Ui::quandoModal(
                [&](QWidget *opcoes) {
                    Ui::quandoModal(
                        [&](QWidget *notas) {
                            documentos = QString::fromLatin1(notas->metaObject()->className());
                            notas->close();
                        },
                        "TFrmOrcamento");
                    QTest::keyClick(foco() ? foco() : opcoes, Qt::Key_2);
                    QTest::keyClick(foco() ? foco() : opcoes, Qt::Key_Escape);
                },
                "TFrmOpcoesPDV");
            QTest::keyClick(codigo, Qt::Key_F7);

            QApplication::setActiveWindow(tela);
            codigo->setFocus();
            for (const QString &c : {QStringLiteral("7891000000011"), CodigoLongo, CodigoLongo}) {
                QTest::keyClicks(codigo, c);
                QTest::keyClick(codigo, Qt::Key_Return);
            }
            QApplication::processEvents();
            total = Ui::text(tela, QStringLiteral("Label17"));
            depois = tela->geometry();
            minimo = tela->minimumSizeHint().width();
            salvaImagem(tela, QStringLiteral("tela_pdv_linhas_longas.png"));
            // Delete: the line grid over the screen, its columns in view.
            QTest::keyClick(codigo, Qt::Key_Delete);
            salvaImagem(tela, QStringLiteral("tela_pdv_cancela_item_1024.png"));
            QTest::keyClick(Ui::find<QWidget>(tela, QStringLiteral("DBGridAuxilioVenda")), Qt::Key_Escape);
            // The sale is dropped here, as a cancelled coupon would leave it;
            // F9 then leaves.
            exec(QStringLiteral("DELETE FROM AUXILIOVENDA"));
            dialogs->answerYes();
            QTest::keyClick(codigo, Qt::Key_F9);
        });
        QApplication::setActiveWindow(principal.get());
        QTest::keyClick(principal.get(), Qt::Key_F2);
        QApplication::processEvents();

        EXPECT_EQ(area.size(), QSize(1024, 768));
        EXPECT_EQ(geometria, area);
        EXPECT_EQ(depois, area);
        EXPECT_LE(minimo, area.width());
        EXPECT_EQ(total, QStringLiteral("R$ 2.481,62"));
        EXPECT_EQ(menuFiscal, QStringLiteral("FrmVendralPed"));
        EXPECT_EQ(geometriaMenu, area);
        EXPECT_EQ(documentos, QStringLiteral("TFrmOrcamentoPdv"));
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        Pdv::impressoraCaixa().fecha();
    }
}

// The cash manager by keys: Ctrl+G opens it and F9 leaves it. Every menu and item has its underlined letter, and Alt+S asks to
// leave the program.
TEST_F(DiaTeclado, TheCashManagerAndTheMenusByKeys)
{
    registraTelasPdv();
    impressora(Pdv::ImpressoraBematech);
    for (const auto &[codigo, nome, tipo] : std::initializer_list<std::tuple<int, const char *, int>>{
             {11, "SUPRIMENTO DE TROCO", 2}, {12, "ABERTURA DE CAIXA", 2}, {13, "ZZ DESPESAS", 1}})
        TestDb::insereLinha(QStringLiteral("ESPECIFICACAO_CONTA"),
                            {{QStringLiteral("ESC_CODIGO"), codigo},
                             {QStringLiteral("ESC_DESCRICAO"), QString::fromLatin1(nome)},
                             {QStringLiteral("ESC_COD_TIPO_CONTA"), tipo}});
    entra();
    exec(QStringLiteral("DELETE FROM CAIXA"));
    dialogs->clear();

    QString gerente;
    bool fechou = false;
    Ui::quandoModal(
        [&](QWidget *m) {
            gerente = m->objectName();
            salvaImagem(m, QStringLiteral("gerencia_caixa.png"));
            QTest::keyClick(foco() ? foco() : m, Qt::Key_F9);
            fechou = !m->isVisible();
        },
        "TFrmGerenciaCaixa");
    QApplication::setActiveWindow(principal.get());
    QTest::keyClick(principal.get(), Qt::Key_G, Qt::ControlModifier);
    QApplication::processEvents();

    EXPECT_EQ(gerente, QStringLiteral("FrmGerenciaCaixa"));
    EXPECT_TRUE(fechou);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Every menu and item of the menu bar has an underlined letter of its
    // own within its menu.
    std::function<void(const QList<QAction *> &, const QString &)> confere = [&](const QList<QAction *> &acoes,
                                                                                 const QString &onde) {
        QSet<QChar> letras;
        for (QAction *a : acoes) {
            if (a->isSeparator())
                continue;
            const QString t = a->text();
            const qsizetype i = t.indexOf(QLatin1Char('&'));
            EXPECT_TRUE(i >= 0 && i + 1 < t.size()) << (onde + t).toStdString();
            if (i >= 0 && i + 1 < t.size()) {
                EXPECT_FALSE(letras.contains(t.at(i + 1).toUpper())) << (onde + t).toStdString();
                letras.insert(t.at(i + 1).toUpper());
            }
            if (a->menu())
                confere(a->menu()->actions(), onde + t + QStringLiteral(" > "));
        }
    };
    confere(principal->menuBar()->actions(), QString());

    // Alt+S: "Sair", the question of the exit button; No stays.
    dialogs->clear();
    dialogs->answerNo();
    QApplication::setActiveWindow(principal.get());
    QTest::keyClick(principal.get(), Qt::Key_S, Qt::AltModifier);
    QApplication::processEvents();
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Deseja sair do Sistema Vendral ?")});
    EXPECT_TRUE(principal->isVisible());
}

// The closing's wait banner while the cash manager covers the main window:
// the main window's own banner is under it, so the text also shows over the
// manager, whole on the 1024x768 screen; it goes when the text is cleared.
TEST_F(DiaTeclado, TheWaitBannerShowsOverTheCashManager)
{
    registraTelasPdv();
    impressora(Pdv::ImpressoraBematech);
    entra();
    dialogs->clear();
    const QString texto = QStringLiteral("AGUARDE: Gerando Arquivo TIPO [R] !!!");
    QString visto, depois = QStringLiteral("?");
    Ui::quandoModal(
        [&](QWidget *m) {
            Pdv::passosAposZ().aguarde(texto);
            if (QLabel *b = principal->aguardeSobreJanelas()) {
                visto = b->text();
                EXPECT_TRUE(b->isWindow());
                EXPECT_EQ(b->parentWidget(), m); // kept above the manager
                EXPECT_TRUE(QRect(0, 0, 1024, 768).contains(b->frameGeometry()));
                EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(texto));
                if (const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS"); !pasta.isEmpty()) {
                    // The screen as the cashier sees it: the main window,
                    // the manager over it, the banner over both.
                    QImage tela(1024, 768, QImage::Format_RGB32);
                    tela.fill(Qt::black);
                    QPainter p(&tela);
                    for (QWidget *w : {static_cast<QWidget *>(principal.get()), m, static_cast<QWidget *>(b)})
                        p.drawPixmap(w->geometry().topLeft(), w->grab());
                    p.end();
                    EXPECT_TRUE(tela.save(QDir(pasta).filePath(QStringLiteral("aguarde_sobre_gerente.png"))));
                }
            }
            Pdv::passosAposZ().aguarde(QString());
            depois = principal->aguardeSobreJanelas() ? principal->aguardeSobreJanelas()->text() : QString();
            QTest::keyClick(foco() ? foco() : m, Qt::Key_F9);
        },
        "TFrmGerenciaCaixa");
    QApplication::setActiveWindow(principal.get());
    QTest::keyClick(principal.get(), Qt::Key_G, Qt::ControlModifier);
    QApplication::processEvents();

    EXPECT_EQ(visto, texto);
    EXPECT_EQ(depois, QString());
    EXPECT_FALSE(principal->BtnMsn_Configuracao->isVisible());
    // With nothing over the main window its own banner is enough.
    Pdv::passosAposZ().aguarde(texto);
    EXPECT_EQ(principal->aguardeSobreJanelas(), nullptr);
    EXPECT_TRUE(principal->BtnMsn_Configuracao->isVisible());
    Pdv::passosAposZ().aguarde(QString());
}
