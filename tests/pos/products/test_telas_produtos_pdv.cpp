// The till's product screens at the smallest screen the shop uses: each
// one's layout fits 1024x768, and with VENDRAL_SHOTS set each screen and a
// page of each kind of printout is saved there as a PNG to be looked at.
#include "registers/RelProdutosFixture.h"

#include "pos/products/screens/MovimentoProdutoPdvTela.h"
#include "pos/products/screens/ProdutosPdv.h"
#include "pos/products/screens/ProdutosPdvEstoque.h"
#include "pos/products/screens/RelatoriosProdutoPdv.h"
#include "reports/RelatorioSaida.h"

#include <QDir>
#include <QLayout>

namespace {

// Opens the till's product screens in turn, checks the least size each layout accepts, then has
// the report form build every listing and label kind. verificaTela() measures and resizes a
// screen, and salvaPagina() renders a document's first page; both write an image only when pasta()
// is not empty. Without that folder the size checks and the check that each document is complete
// still run.
class TelasProdutosPdvTest : public RelProdutosTest {
protected:
    static QString pasta() { return qEnvironmentVariable("VENDRAL_SHOTS"); }

    static void verificaTela(QWidget *w, const QString &nome)
    {
        SCOPED_TRACE(nome.toStdString());
        // A widget without a layout has no total minimum, so its own size hint stands in.
        const QSize minimo = w->layout() ? w->layout()->totalMinimumSize() : w->minimumSizeHint();
        EXPECT_LE(minimo.width(), 1024);
        EXPECT_LE(minimo.height(), 768);
        // Grows the screen to its minimum but never past 1024x768: a width of 800 with a minimum
        // of 900 becomes 900, and 1300 becomes 1024.
        w->resize(std::min(1024, std::max(w->width(), minimo.width())), std::min(768, std::max(w->height(), minimo.height())));
        // Lets the pending resize and layout events run, so the image shows the new size.
        QApplication::processEvents();
        if (!pasta().isEmpty()) {
            EXPECT_TRUE(Ui::grab(w, QDir(pasta()).filePath(nome + QStringLiteral(".png"))));
        }
    }

    static void salvaPagina(const Relatorio::Documento &doc, const QString &nome)
    {
        if (pasta().isEmpty())
            return;
        EXPECT_TRUE(Relatorio::imagemDaPagina(doc, 0, 100).save(QDir(pasta()).filePath(nome + QStringLiteral(".png"))));
    }
};

TEST_F(TelasProdutosPdvTest, ScreensFitAndPrintoutsRender)
{
    {
        // Each screen lives in its own block and is destroyed before the next one opens.
        auto f = abre<TFrmProdutosPdv>();
        verificaTela(f.get(), QStringLiteral("pdv_produtos"));
        clica(f.get(), "BtnNovo");
        verificaTela(f.get(), QStringLiteral("pdv_produtos_novo"));
        // The answer is queued before the click, because the question is asked while the click is
        // being handled.
        dialogs->answerYes();
        clica(f.get(), "BtnExcluir");
    }
    {
        auto f = abre<TFrmEstoquePdv>();
        verificaTela(f.get(), QStringLiteral("pdv_estoque"));
    }
    {
        auto f = abre<TFrmResumoProdutoPdv>();
        f->mostraProduto(1);
        verificaTela(f.get(), QStringLiteral("pdv_movimento"));
    }
    // One form serves all the kinds here, so each radio click also has to switch cleanly from the
    // kind before.
    auto f = abre<TFrmRelProdutosPdv>();
    verificaTela(f.get(), QStringLiteral("pdv_relatorios"));
    for (const char *radio : {"RB1", "RB2", "RBForneced", "RB3", "RBInventario", "RB5", "RB6", "RBGeral1", "RB4", "RB7",
                              "RB8", "RB9", "RB_1"}) {
        SCOPED_TRACE(radio);
        Ui::click(f.get(), QString::fromLatin1(radio));
        const auto doc = visualiza(f.get());
        ASSERT_TRUE(doc);
        ASSERT_TRUE(doc->completo) << doc->erro.toStdString();
        salvaPagina(*doc, QStringLiteral("pdv_rel_%1").arg(QString::fromLatin1(radio)));
    }
}

} // namespace
