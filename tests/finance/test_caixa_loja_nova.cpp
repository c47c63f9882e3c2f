// A new shop opens its cash day on its first day: every cash-book entry
// requires an account heading, and one comes with the database.
#include "finance/Fixture.h"

#include "finance/cash/screens/TFrmGerenciaCaixa.h"
#include "finance/cash/screens/TFrmLancaCaixa.h"
#include "support/Modal.h"

#include <QComboBox>

namespace {
class LojaNova : public FinanceiroTest {};
} // namespace

TEST_F(LojaNova, OpensItsCashDayWithTheAccountHeadingThatComesWithTheDatabase)
{
    auto f = abre<TFrmGerenciaCaixa>();
    QStringList oferecidas;
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *lookup = Ui::find<QComboBox>(w, QStringLiteral("DBLookupEspecificacao"));
            ASSERT_NE(lookup, nullptr);
            for (int i = 0; i < lookup->count(); ++i)
                if (!lookup->itemText(i).isEmpty())
                    oferecidas << lookup->itemText(i);
            Ui::type(w, QStringLiteral("DBEditCredito"), QStringLiteral("100,00"));
            // The code typed as the user reads it off the list.
            Ui::type(w, QStringLiteral("DBEdit2"), QStringLiteral("1"));
            Ui::click(w, QStringLiteral("BitBtn1"));
            if (w->isVisible())
                Ui::click(w, QStringLiteral("BtnCancelar"));
        },
        "TFrmLancaCaixa");
    dialogs->clear();
    Ui::click(f.get(), QStringLiteral("BtnAbreCaixa"));
    EXPECT_EQ(oferecidas, QStringList{QStringLiteral("CAIXA")});
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join('|').toStdString();
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CAIXA WHERE ABERTURA_FECH = 'A' AND CA_CODIGOCONTA = 1").toInt(), 1);
}
