// The sale screen's opener: the fiscal gate first, then today's cash day of
// the session's company and of this till (PARAMETROS.INDICE) must hold an
// opening row and no closing row.
#include "PdvTest.h"

#include "core/Clock.h"
#include "support/ScriptedDialogs.h"

#include <QToolButton>

namespace {
// One CAIXA row of a case. dias is added to Clock::today(), so -1 is yesterday, and marca goes
// into ABERTURA_FECH, where "A" marks an opening, "F" a closing and "S" neither.
struct Linha {
    int dias;     // from today
    int empresa;  // CODEMPRESA
    int processo; // till
    const char *marca;
};
} // namespace

TEST_F(PdvTest, SaleScreenOpensOnlyWithTodaysOpeningAndNoClosingOfTheSessionsCompanyAndTill)
{
    parametros({{QStringLiteral("INDICE"), QStringLiteral("3")}});
    registraTela(QStringLiteral("TFormPDV"));
    entra();
    const int empresa = sessao().EditCoEmpresa.toInt();
    // toInt() gives 0 for text that is not a number, so this stops the test before rows are
    // written for a company that is not the session's.
    ASSERT_GT(empresa, 0);
    const QString naoAberto = QStringLiteral("Realize a abertura do Caixa !");
    const QString encerrado = QStringLiteral("Caixa Encerrado !");
    struct Caso {
        const char *nome;
        QList<Linha> linhas;
        QString mensagem; // empty: the screen opens
    };
    // The session is till 3 of empresa, so 4 and empresa + 1 stand for somebody else. A foreign or
    // old "A" must not open the day, and a foreign or old "F" must not close it.
    const QList<Caso> casos{
        {"no row", {}, naoAberto},
        {"opening of another till", {{0, empresa, 4, "A"}}, naoAberto},
        {"opening of another company", {{0, empresa + 1, 3, "A"}}, naoAberto},
        {"yesterday's opening", {{-1, empresa, 3, "A"}}, naoAberto},
        {"a plain row of today", {{0, empresa, 3, "S"}}, naoAberto},
        {"opened and closed", {{0, empresa, 3, "A"}, {0, empresa, 3, "F"}}, encerrado},
        {"opened, another till closed", {{0, empresa, 3, "A"}, {0, empresa, 4, "F"}}, QString()},
        {"opened, closed yesterday", {{0, empresa, 3, "A"}, {-1, empresa, 3, "F"}}, QString()},
        {"opened", {{0, empresa, 3, "A"}}, QString()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Rows of the previous case would otherwise count in this one; emptying the table also
        // lets chave start again from 1.
        exec(QStringLiteral("DELETE FROM CAIXA"));
        int chave = 0;
        for (const Linha &l : c.linhas)
            exec(QStringLiteral("INSERT INTO CAIXA (CODCAIXA, DATA, CODEMPRESA, PROCESSO, ABERTURA_FECH) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {++chave, Clock::today().addDays(l.dias), l.empresa, l.processo, QString::fromLatin1(l.marca)});
        dialogs->clear();
        // Both values outlive a case. A 3 left by one successful opening would let the next pass
        // its check without the opener having set it.
        Pdv::estadoPdv().NumeroCaixa = 0;
        TelaDeTeste::abertas() = 0;
        // F2, as the cashier opens it.
        QApplication::setActiveWindow(principal.get());
        Ui::key(principal.get(), Qt::Key_F2);
        QApplication::processEvents();
        if (c.mensagem.isEmpty()) {
            EXPECT_TRUE(dialogs->shown().empty()) << dialogs->texts().join('|').toStdString();
            EXPECT_EQ(TelaDeTeste::abertas(), 1);
            EXPECT_EQ(Pdv::estadoPdv().NumeroCaixa, 3);
        } else {
            // The whole list is compared, so a second box after the expected one fails too.
            EXPECT_EQ(dialogs->texts(), QStringList{c.mensagem});
            EXPECT_EQ(TelaDeTeste::abertas(), 0);
            EXPECT_EQ(Pdv::estadoPdv().NumeroCaixa, 0);
        }
    }
}

// The fiscal gate runs first: when it blocks, nothing more is said or
// opened (the gate said why); the screen is freed after each opening.
TEST_F(PdvTest, FiscalGateStopsTheOpenerSilentlyAndTheScreenIsFreedAfterUse)
{
    parametros({{QStringLiteral("INDICE"), QStringLiteral("1")}});
    int criadas = 0;
    // This factory counts creations apart from openings, so a screen kept and shown again would be
    // noticed.
    RegistroTelas::registra(QStringLiteral("TFormPDV"), [&criadas](QWidget *parent) -> QWidget * {
        ++criadas;
        return new TelaDeTeste(parent, QStringLiteral("TFormPDV"));
    });
    registradas << QStringLiteral("TFormPDV");
    entra();
    // Till 1 has its opening for today, so the cash day raises no objection and only the gate can
    // stop the first click.
    exec(QStringLiteral("INSERT INTO CAIXA (CODCAIXA, DATA, CODEMPRESA, PROCESSO, ABERTURA_FECH) VALUES (1, ?, ?, 1, 'A')"),
         {Clock::today(), sessao().EditCoEmpresa.toInt()});
    int portoes = 0;
    Pdv::passosFiscais().verificaGtSerie = [&portoes](Pdv::OrigemPortao) {
        ++portoes;
        Pdv::estadoPdv().BloqueioFiscal = QStringLiteral("SIM");
    };
    dialogs->clear();
    Ui::click(principal.get(), QStringLiteral("BtnRelAberatas"));
    EXPECT_EQ(portoes, 1);
    EXPECT_TRUE(dialogs->shown().empty());
    EXPECT_EQ(TelaDeTeste::abertas(), 0);

    Pdv::passosFiscais().verificaGtSerie = [&portoes](Pdv::OrigemPortao) { ++portoes; };
    // The new step only counts, so the "SIM" set during the first click is cleared here.
    Pdv::estadoPdv().BloqueioFiscal.clear();
    for (int i = 0; i < 2; ++i)
        Ui::click(principal.get(), QStringLiteral("BtnRelAberatas"));
    QApplication::processEvents();
    // One blocked click plus two that pass makes three gate runs, but only two openings.
    EXPECT_EQ(portoes, 3);
    EXPECT_EQ(TelaDeTeste::abertas(), 2);
    EXPECT_EQ(criadas, 2) << "the sale screen must be made anew at each opening";
}
