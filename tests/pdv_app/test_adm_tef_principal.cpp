// The card managers' administration from the till's main window (F7) and
// from the sale screen's options ("&1 - ADM TEF"): opened modally for a
// user granted it, refused with the usual message otherwise.
#include "PdvTest.h"
#include "Telas.h"

#include "pos/sale/screens/TFrmOpcoesPDV.h"

#include <QAction>
#include <QTest>
#include <QTimer>

namespace {

class AdmTefPrincipal : public PdvTest {
protected:
    // The screen each route opened (its object name; empty: none), Esc
    // closing it.
    QStringList abertasPorRota()
    {
        QStringList abertas;
        auto rota = [&](const std::function<void()> &aciona) {
            QString aberta;
            QTimer::singleShot(0, [&] {
                if (QWidget *tela = QApplication::activeModalWidget(); tela && tela->objectName() == "FrmCartao") {
                    aberta = tela->objectName();
                    QTest::keyClick(tela, Qt::Key_Escape);
                }
            });
            aciona();
            QApplication::processEvents();
            abertas << aberta;
        };
        QAction *f7 = principal->acao(QStringLiteral("Vendas: (PAF/ECF/TEF) > PDV > Administrativo TEF"));
        EXPECT_NE(f7, nullptr);
        if (!f7)
            return abertas;
        EXPECT_EQ(f7->shortcut(), QKeySequence(Qt::Key_F7));
        EXPECT_TRUE(f7->isEnabled());
        rota([&] { f7->trigger(); });
        rota([&] {
            TFrmOpcoesPDV opcoes(false, principal.get());
            opcoes.show();
            Ui::click(&opcoes, QStringLiteral("BitBtn2"));
        });
        return abertas;
    }
};

} // namespace

TEST_F(AdmTefPrincipal, TheAdministratorOpensItFromF7AndFromTheOptions)
{
    registraTelasPdv();
    entra();
    dialogs->clear();
    EXPECT_EQ(abertasPorRota(), (QStringList{QStringLiteral("FrmCartao"), QStringLiteral("FrmCartao")}));
    EXPECT_TRUE(dialogs->shown().empty()) << dialogs->texts().join(QLatin1Char('|')).toStdString();
}

TEST_F(AdmTefPrincipal, ACashierWithoutTheGrantIsRefusedOnBothRoutes)
{
    registraTelasPdv();
    criaUsuario(7, QStringLiteral("CAIXA SEM DIREITOS"), QStringLiteral("4321"));
    entra(QStringLiteral("CAIXA SEM DIREITOS"), QStringLiteral("4321"));
    dialogs->clear();
    EXPECT_EQ(abertasPorRota(), (QStringList{QString(), QString()}));
    EXPECT_EQ(dialogs->texts(), (QStringList{mensagemSemRegistro(QStringLiteral("CAIXA SEM DIREITOS")),
                                             mensagemSemRegistro(QStringLiteral("CAIXA SEM DIREITOS"))}));
}
