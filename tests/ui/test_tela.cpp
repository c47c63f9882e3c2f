// A refusal comes back as a value and changes nothing; the screen shows it
// and puts the cursor on the refused field. A database failure inside a
// user action is shown as an error and the action counts as not done.
#include "support/TestDb.h"

#include "core/DataModule.h"
#include "core/Recusa.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "ui/Tela.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlQuery>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// Follows an action's three outcomes, from the transaction to the dialog. A refusal returned
// inside emTransacaoVerificada undoes the insert, a plain value commits it, and an exception
// inside Tela::executa becomes an error dialog and a false result. gravaOuRecusa() produces the
// first two on demand and janelas() counts what stayed in the table. The screen tests build their
// refusals directly and read the recorded dialogs.
class TelaRecusa : public DbTest {
protected:
    int janelas() { return scalar(QStringLiteral("SELECT COUNT(*) FROM JANELAS WHERE COD_ID = 7")).toInt(); }
    // Writes a row, then refuses or not: what was written is kept only
    // when the action did not refuse.
    Resultado<int> gravaOuRecusa(bool recusa)
    {
        // The return type is spelled out because the lambda returns either a Recusa or an int,
        // which cannot be deduced as one type.
        return emTransacaoVerificada(db(), [&](Transaction &tx) -> Resultado<int> {
            QSqlQuery q(tx.db());
            // A failed insert is thrown, not returned, which keeps database errors apart from
            // refusals.
            if (!q.exec(QStringLiteral("INSERT INTO JANELAS (COD_ID, JANELA) VALUES (7, 'SETE')")))
                throw DbError(q.lastError().text());
            // Refusing after the insert is the point: a count of 0 then proves that the written
            // row was undone.
            if (recusa)
                return Recusa{QStringLiteral("Quantidade inválida"), QStringLiteral("EditQtd")};
            return 7;
        });
    }
};

TEST_F(TelaRecusa, ARefusedActionWritesNothingAndAnAcceptedOneCommits)
{
    const Resultado<int> recusado = gravaOuRecusa(true);
    ASSERT_FALSE(recusado.ok());
    EXPECT_EQ(recusado.recusa().mensagem, QStringLiteral("Quantidade inválida"));
    EXPECT_EQ(janelas(), 0);

    const Resultado<int> aceito = gravaOuRecusa(false);
    // Must hold before *aceito is read, as a refused result has no value.
    ASSERT_TRUE(aceito.ok());
    EXPECT_EQ(*aceito, 7);
    EXPECT_EQ(janelas(), 1);
}

TEST_F(TelaRecusa, TheScreenShowsTheRefusalWithItsKindAndFocusesTheField)
{
    QWidget tela;
    auto *lay = new QVBoxLayout(&tela);
    auto *outro = new QLineEdit(&tela);
    auto *qtd = new QLineEdit(&tela);
    // The refusal names its field by this object name, so the two texts must match.
    qtd->setObjectName(QStringLiteral("EditQtd"));
    qtd->setText(QStringLiteral("1e308"));
    lay->addWidget(outro);
    lay->addWidget(qtd);
    tela.show();
    // A widget has focus only in the active window. Focus starts on the other edit, so finding it
    // on qtd is the work of confere().
    QApplication::setActiveWindow(&tela);
    outro->setFocus();

    const Resultado<> r = Recusa{QStringLiteral("Você deve informar a quantidade"), QStringLiteral("EditQtd")};
    EXPECT_FALSE(Tela::confere(r, &tela));
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->shown()[0].kind, Dialogs::Kind::Warning);
    EXPECT_EQ(dialogs->last(), QStringLiteral("Você deve informar a quantidade"));
    EXPECT_TRUE(qtd->hasFocus());
    // The refused text is selected whole, so typing replaces it.
    EXPECT_EQ(qtd->selectedText(), QStringLiteral("1e308"));

    // With an empty field name there is nothing to focus; kind and title are given here, while the
    // refusal above fell back to Warning.
    Tela::mostra(Recusa{QStringLiteral("Cliente não cadastrado"), QString(), Dialogs::Kind::Info,
                        QStringLiteral("Atenção")},
                 &tela);
    EXPECT_EQ(dialogs->shown().back().kind, Dialogs::Kind::Info);
    EXPECT_EQ(dialogs->shown().back().title, QStringLiteral("Atenção"));
    // A result without refusal passes and shows nothing, so the count stays at 2.
    EXPECT_TRUE(Tela::confere(Resultado<>(), &tela));
    EXPECT_EQ(dialogs->shown().size(), 2u);
}

TEST_F(TelaRecusa, ADatabaseFailureIsShownAsAnErrorAndTheActionIsNotDone)
{
    QWidget tela;
    bool depois = false;
    EXPECT_FALSE(Tela::executa(&tela, [&] {
        Transaction tx(db());
        QSqlQuery q(tx.db());
        if (!q.exec(QStringLiteral("INSERT INTO TABELA_QUE_NAO_EXISTE VALUES (1)")))
            throw DbError(QStringLiteral("Tabela inexistente"));
        // Reached only if the insert works; the throw skips both this and the commit.
        depois = true;
        tx.commit();
    }));
    EXPECT_FALSE(depois);
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->shown()[0].kind, Dialogs::Kind::Error);
    EXPECT_EQ(dialogs->last(), QStringLiteral("Tabela inexistente"));
    // An action that ends without throwing counts as done, even an empty one.
    EXPECT_TRUE(Tela::executa(&tela, [] {}));
}

} // namespace
