// The till's product register from the till's screen list: its buttons open
// the category, subcategory, brand, colour and supplier registers that the
// till's program has, and its one "Rela&tório" the till's product reports.
#include "pdv_app/PdvTest.h"
#include "support/Modal.h"
#include "ui/program/RegistroTelas.h"
#include "Telas.h"

#include <QAbstractButton>

using ProdutosCaixa = PdvTest;

TEST_F(ProdutosCaixa, TheRegistersButtonsOpenTheTillsOwnScreens)
{
    loginAdmin();
    registraTelasPdv();
    std::unique_ptr<QWidget> produtos(RegistroTelas::cria(QStringLiteral("TFrmProdutos"), nullptr));
    ASSERT_TRUE(produtos);
    produtos->show();
    const struct {
        const char *botao, *classe;
    } casos[] = {{"BitBtn1", "TFrmCategoriaProduto"},
                 {"BitBtn2", "TFrmSubCategoriaProduto"},
                 {"BitBtn3", "TFrmMarcas"},
                 {"BitBtn6", "TFrmCores"},
                 {"BitBtn4", "TFrmFornecedores"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.botao);
        auto *b = produtos->findChild<QAbstractButton *>(QString::fromLatin1(c.botao));
        ASSERT_TRUE(b);
        ASSERT_TRUE(b->isVisible());
        ASSERT_TRUE(b->isEnabled());
        QString aberta;
        Ui::quandoModal(
            [&](QWidget *tela) {
                aberta = QString::fromLatin1(tela->metaObject()->className());
                tela->close();
            },
            c.classe);
        b->click();
        EXPECT_EQ(aberta, QString::fromLatin1(c.classe));
    }
    // One report button: the shared one is the till's "Rela&tório".
    auto *relatorio = produtos->findChild<QAbstractButton *>(QStringLiteral("BtnImprimir"));
    ASSERT_TRUE(relatorio);
    EXPECT_EQ(relatorio->text(), QStringLiteral("Rela&tório"));
    EXPECT_FALSE(produtos->findChild<QAbstractButton *>(QStringLiteral("BitBtn7"))->isVisible());
}
