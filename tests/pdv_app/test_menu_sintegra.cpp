// The till's screen list: the fiscal menu's "Vendas no Período Sintegra"
// opens the till's own Sintegra screen.
#include "pdv_app/PdvTest.h"
#include "pos/fiscalmenu/screens/TFrmVendralPed.h"
#include "support/Modal.h"
#include "Telas.h"

using MenuSintegraPdv = PdvTest;

TEST_F(MenuSintegraPdv, VendasNoPeriodoSintegraAbreATelaDoCaixa)
{
    loginAdmin();
    registraTelasPdv();
    TFrmVendralPed menu;
    menu.show();
    ASSERT_TRUE(menu.Button18->isEnabled());
    QString aberta, titulo;
    Ui::quandoModal(
        [&](QWidget *tela) {
            aberta = QString::fromLatin1(tela->metaObject()->className());
            titulo = tela->windowTitle();
            tela->close();
        },
        "TFrmGerarSintegraPdv");
    menu.Button18->click();
    EXPECT_EQ(aberta, QStringLiteral("TFrmGerarSintegraPdv"));
    EXPECT_EQ(titulo, QStringLiteral("Gerar Arquivo pro Sintegra"));
}
