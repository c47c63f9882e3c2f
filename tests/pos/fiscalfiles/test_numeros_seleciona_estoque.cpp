// Impossible numbers typed into the partial stock file's product pick: the
// code search and the description search find nothing for them, with no
// error, no pick made and nothing in the database changed.
#include "VendaTeste.h"

#include "pos/fiscalfiles/logic/EstoquePaf.h"
#include "pos/fiscalfiles/screens/TFrmSelecionaProdutoEstoque.h"
#include "support/PasseioNumerico.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

namespace numeros_seleciona_estoque {

class SelecionaEstoque : public VendaTeste::Base {};

} // namespace numeros_seleciona_estoque

using numeros_seleciona_estoque::SelecionaEstoque;

TEST_F(SelecionaEstoque, ImpossibleNumbersFindNothingAndPickNothing)
{
    // Gives product 1 a stock of 10, so the empty grids below are not down to a stock table
    // without rows.
    TestDb::insereLinha(QStringLiteral("ESTOQUE"), {{QStringLiteral("EST_CODIGO_PRO"), 1},
                                                    {QStringLiteral("EST_CODIGO"), 1},
                                                    {QStringLiteral("EST_CODFILIAL"), 1},
                                                    {QStringLiteral("EST_QUANTIDADE"), 10.0}});
    // The same "03" is used below to read the picks back, so both sides must keep the same value.
    TFrmSelecionaProdutoEstoque tela(QStringLiteral("03"));
    tela.resize(1024, 768);
    tela.show();
    QApplication::setActiveWindow(&tela);
    QApplication::processEvents();
    // Fourteen nines exceed a 32-bit integer (at most 2147483647), the 200 nines exceed a 64-bit
    // one too, and 1e308 still fits a double.
    const QStringList valores{QStringLiteral("1e308"), QStringLiteral("1E308"), QStringLiteral("inf"),
                              QStringLiteral("nan"),   QStringLiteral("-5"),    QStringLiteral("1,2,3"),
                              QStringLiteral("99999999999999"), QString(200, QLatin1Char('9')), QStringLiteral("   ")};
    const QString banco = PasseioNumerico::fotografia(db());
    for (QLineEdit *campo : {tela.Edit4, tela.Edit7}) {
        for (const QString &v : valores) {
            SCOPED_TRACE((campo->objectName() + QStringLiteral(": \"") + v + QLatin1Char('"')).toStdString());
            campo->setFocus();
            campo->clear();
            // Cleared after the field is emptied, so any message counted comes from the keys typed
            // next.
            dialogs->clear();
            // No Enter and no button follow: the checks look at the state the typing alone leaves.
            QTest::keyClicks(campo, v);
            EXPECT_TRUE(dialogs->shown().empty()) << dialogs->texts().join(" | ").toStdString();
            EXPECT_EQ(tela.DBGrid1->model()->rowCount(), 0);
            EXPECT_EQ(tela.DBGrid2->model()->rowCount(), 0);
            // Asks the logic layer rather than the grids, so a pick the screen did not display
            // would still be caught.
            EXPECT_TRUE(Pdv::produtosSelecionados(QStringLiteral("03")).isEmpty());
            EXPECT_TRUE(tela.isVisible());
        }
        // Leaves this field blank before the other one is tried, so its last value cannot affect
        // those searches.
        campo->clear();
    }
    // One comparison covers all 18 entries (2 fields by 9 values).
    EXPECT_EQ(PasseioNumerico::fotografia(db()), banco);
}
