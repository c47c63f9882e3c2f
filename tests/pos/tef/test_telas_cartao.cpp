// The card payment's two small windows, used by keyboard: the network
// dialog (the number keys choose, an early Enter chooses nothing, Esc
// none) and the manager's message window (it stays until OK).
#include "pos/tef/screens/TFrmBandeiraCartao.h"
#include "pos/tef/screens/TFrmMenssagem.h"
#include "support/Ui.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

TEST(TelasCartao, TheNetworkDialogIsChosenByItsNumberKeys)
{
    struct Caso {
        std::vector<int> teclas;
        bool aceito;
        int codigo; // the dialog's code: 5 is Cred Shop, 4 Hiper Card
    };
    const Caso casos[] = {
        {{Qt::Key_1}, true, 1},
        {{Qt::Key_2}, true, 5},
        {{Qt::Key_3}, true, 4},
        {{Qt::Key_4}, true, 6},
        {{Qt::Key_Return}, false, 0}, // Button1 has the focus: nothing chosen
        {{Qt::Key_Return, Qt::Key_4}, true, 6},
        {{Qt::Key_Escape}, false, 0},
    };
    for (const Caso &c : casos) {
        TFrmBandeiraCartao d;
        d.show();
        QApplication::setActiveWindow(&d);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("Button1"));
        for (int t : c.teclas)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(t));
        EXPECT_EQ(d.result() == QDialog::Accepted, c.aceito) << c.teclas.size();
        EXPECT_EQ(d.isVisible(), c.teclas.back() == Qt::Key_Return);
        EXPECT_EQ(d.CodOperadoraCartao, c.codigo);
        if (const QString pasta = qEnvironmentVariable("VENDRAL_GRAB_DIR"); !pasta.isEmpty() && c.codigo == 0 && d.isVisible())
            Ui::grab(&d, pasta + QStringLiteral("/bandeira-cartao.png"));
    }
}

TEST(TelasCartao, TheManagersMessageStaysUntilOk)
{
    TFrmMenssagem m;
    m.Label1->setText(QStringLiteral("TRANSACAO NAO AUTORIZADA - CARTAO VENCIDO"));
    m.show();
    QApplication::setActiveWindow(&m);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m));
    EXPECT_EQ(m.windowTitle(), QStringLiteral("VENDRAL - Mensagem de retorno do TEF"));
    EXPECT_EQ(m.Label2->text(), QStringLiteral("Clique no Botão OK"));
    EXPECT_FALSE(m.windowFlags() & Qt::WindowCloseButtonHint);
    if (const QString pasta = qEnvironmentVariable("VENDRAL_GRAB_DIR"); !pasta.isEmpty())
        Ui::grab(&m, pasta + QStringLiteral("/mensagem-tef.png"));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &m, Qt::Key_Return);
    EXPECT_FALSE(m.isVisible());
    EXPECT_EQ(m.result(), QDialog::Accepted);
}
