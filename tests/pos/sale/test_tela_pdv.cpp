// The sale screen driven by keyboard: a scanned code sells the item and the
// screen shows the preview, the total and the panel; a refusal shows its
// message and keeps the cursor in the code field; F9 leaves only an empty
// sale.
#include "pos/sale/screens/TFormPDV.h"
#include "support/Ui.h"
#include "VendaTeste.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace {

class TelaPdv : public VendaTeste::Base {
protected:
    void salvaImagem(QWidget *w, const QString &nome)
    {
        const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
        if (pasta.isEmpty())
            return;
        QApplication::processEvents();
        EXPECT_TRUE(Ui::grab(w, QDir(pasta).filePath(nome)));
    }
    void vende(QWidget *tela, const QString &codigo)
    {
        Ui::type(tela, QStringLiteral("Edit3"), codigo);
        Ui::key(Ui::find<QLineEdit>(tela, QStringLiteral("Edit3")), Qt::Key_Return);
    }
};

} // namespace

TEST_F(TelaPdv, ScannedCodesSellAndTheScreenShowsTheCoupon)
{
    impressora(Pdv::ImpressoraBematech);
    TFormPDV tela;
    tela.resize(1024, 768);
    tela.show();
    QApplication::processEvents();
    EXPECT_EQ(tela.property("Tag").toInt(), 35);
    EXPECT_EQ(Ui::text(&tela, QStringLiteral("PnlMensagem")), QStringLiteral("C A I X A    A B E R T O"));
    EXPECT_EQ(Ui::text(&tela, QStringLiteral("Edit1")), QStringLiteral("01"));
    EXPECT_EQ(QApplication::focusWidget(), Ui::find<QLineEdit>(&tela, QStringLiteral("Edit3")));

    vende(&tela, QStringLiteral("7891000000011"));
    Ui::type(&tela, QStringLiteral("Edit1"), QStringLiteral("2"));
    vende(&tela, QStringLiteral("7891000000028"));

    EXPECT_EQ(Ui::text(&tela, QStringLiteral("Label17")), QStringLiteral("R$ 28,50"));
    auto *lista = Ui::find<QListWidget>(&tela, QStringLiteral("DBListBox1"));
    ASSERT_EQ(lista->count(), 9 + 4);
    EXPECT_EQ(lista->currentRow(), lista->count() - 1);
    EXPECT_EQ(Ui::text(&tela, QStringLiteral("Edit1")), QStringLiteral("01"));
    EXPECT_EQ(Ui::text(&tela, QStringLiteral("Edit3")), QString());
    EXPECT_EQ(linhas(), 2);
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join(" | ").toStdString();
    salvaImagem(&tela, QStringLiteral("tela_pdv.png"));

    // A code not found: the message, nothing sold, the cursor back in the code.
    vende(&tela, QStringLiteral("999"));
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Produto não Encontrado!!!")});
    EXPECT_EQ(linhas(), 2);
    EXPECT_EQ(QApplication::focusWidget(), Ui::find<QLineEdit>(&tela, QStringLiteral("Edit3")));

    // F9 with lines on the sale stays.
    dialogs->clear();
    Ui::key(Ui::find<QLineEdit>(&tela, QStringLiteral("Edit3")), Qt::Key_F9);
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Existem itens lançados é nescessário cancelar para sair!!")});
    EXPECT_TRUE(tela.isVisible());
}

TEST_F(TelaPdv, F9LeavesAnEmptySaleAfterTheQuestion)
{
    impressora(9);
    TFormPDV tela;
    tela.resize(1024, 768);
    tela.show();
    QApplication::processEvents();
    dialogs->answerNo();
    Ui::key(Ui::find<QLineEdit>(&tela, QStringLiteral("Edit3")), Qt::Key_F9);
    EXPECT_TRUE(tela.isVisible());
    dialogs->answerYes();
    Ui::key(Ui::find<QLineEdit>(&tela, QStringLiteral("Edit3")), Qt::Key_F9);
    EXPECT_FALSE(tela.isVisible());
    EXPECT_EQ(tela.result(), QDialog::Accepted);
    EXPECT_EQ(Pdv::estadoVenda().PrecoIndex, QStringLiteral("N"));
}
