// Number fields outside the registered screens' walk (dialogs, the fields
// the register binding gives whole numbers, the parameters), each through
// its own screen: "1e308", "-1" and "abc" are refused with the field's
// message on Tab and again on the save, the focus kept in the field and
// nothing written; a valid value is stored.
#include "apps/PrincipalTest.h"
#include "support/PasseioNumerico.h"

#include "admin/screens/TFrmFilial.h"
#include "admin/screens/TFrmParametro.h"
#include "core/DataModule.h"
#include "registers/clients/screens/TFrmOutrosDados.h"
#include "sales/booklet/logic/Carne.h"
#include "sales/booklet/screens/TFrmFechaParcela.h"

#include <QLineEdit>
#include <QTabWidget>

namespace {

// Fixture for number entry. It adds to the main window's fixture one picture of all stored data,
// which the test takes before typing and compares after a refused save.
class NumerosDigitados : public PrincipalTest {
protected:
    // Both shop and parameters databases, as they stand.
    QString fotografia()
    {
        // Joined, the two texts differ if either database changed, so a refused shop field that
        // wrote to the parameters, or the reverse, is caught as well.
        return PasseioNumerico::fotografia(db()) + PasseioNumerico::fotografia(DM->IBDatabaseParametro());
    }
};

// One row per field. The two functions hide how each screen is opened and saved, so a single loop
// can treat dialogs, registers and parameters alike.
struct CampoDigitado {
    const char *nome;
    // Called four times per row, once for each refused value and once for the valid one. The
    // pointer returned is only borrowed; the screen belongs to the test.
    std::function<QWidget *()> abre; // the screen shown, ready for typing
    const char *campo;               // the field's objectName
    const char *rotulo;              // the field's name in the messages
    const char *limite;              // its largest value as the message writes it
    std::function<void(QWidget *)> grava;
    const char *consulta; // the stored value
    bool parametros;      // in the parameters database
    const char *valido;
    // What the typed text must become in the column: "1.500,75" uses the point for thousands and
    // the comma for decimals, so 1500.75 is expected.
    double guardado;
};

} // namespace

TEST_F(NumerosDigitados, EachFieldRefusesWhatItCannotTakeAndStoresAValidValue)
{
    entra();
    exec("INSERT INTO CLIENTE (COD_CLI, NOME_CLI) VALUES (1, 'ANA')");
    exec("INSERT INTO CARNE (COD_CARNE, NUM_PRES, SITUACAO, VALOR_PRES, VALOR_DEVI) VALUES (10, 1, 'Nao Paga', 50, 50)");
    // Owns the one screen open at a time. The opening functions capture it by reference, so it has
    // to be declared before them and outlive the table.
    std::unique_ptr<QWidget> tela;
    // Returns an opener bound to one page. The page number is captured by value because the
    // parameter is gone when the opener runs.
    auto outrosDados = [&](int pagina) {
        return [&tela, pagina]() -> QWidget * {
            auto *d = new TFrmOutrosDados(1);
            d->PageControl1->setCurrentIndex(pagina);
            tela.reset(d);
            return d;
        };
    };
    auto salvaOutrosDados = [](QWidget *w) {
        // Saved from the first page, whichever page holds the field.
        static_cast<TFrmOutrosDados *>(w)->PageControl1->setCurrentIndex(0);
        Ui::click(w, QStringLiteral("BtnSalvar"));
    };
    // Reads the instalment of carnet 10 again at each opening, so every try starts from the stored
    // row and not from an edited copy.
    auto parcela = [&tela]() -> QWidget * {
        tela = std::make_unique<TFrmFechaParcela>(Carne::parcelas(DM->IBDatabase1(), 10).value(0));
        return tela.get();
    };
    auto clicaAtualizar = [](QWidget *w) { Ui::click(w, QStringLiteral("BitBtn1")); };
    const QList<CampoDigitado> campos = {
        {"credit limit", outrosDados(0), "DBCREDITO", "Limite de Crédito", "90.000.000.000.000", salvaOutrosDados,
         "SELECT CREDITO FROM CLIENTE WHERE COD_CLI = 1", false, "1.500,75", 1500.75},
        {"guarantor's income, on its own page", outrosDados(2), "DBRENDAVALISTA", "Renda", "90.000.000.000.000",
         salvaOutrosDados, "SELECT RENDAVALISTA FROM CLIENTE WHERE COD_CLI = 1", false, "2000", 2000},
        {"company's last remittance",
         [&tela]() -> QWidget * {
             auto *f = new TFrmFilial;
             tela.reset(f);
             f->show();
             Ui::click(f, QStringLiteral("BtnPrimeiro"));
             Ui::click(f, QStringLiteral("BtnEditar"));
             f->PageControl1->setCurrentIndex(3);
             return f;
         },
         "DBEditCE_NUM_REMESSA", "Ultima Remessa", "2.147.483.647",
         [](QWidget *w) { Ui::click(w, QStringLiteral("BtnGravar")); },
         "SELECT CE_NUM_REMESSA FROM EMPRESA WHERE CODEMPRESA = 1", false, "12", 12},
        {"parameters' discount limit",
         [&tela]() -> QWidget * {
             auto *f = new TFrmParametro;
             tela.reset(f);
             f->show();
             Ui::click(f, QStringLiteral("BtnEditar"));
             return f;
         },
         "DBEditVALORDESCONTO", "Limite Desconto%", "2.147.483.647",
         [this](QWidget *w) {
             // The answer is queued before the click, since a question raised by the save is
             // answered while the click is still running.
             dialogs->answerYes();
             Ui::click(w, QStringLiteral("BitBtn2"));
         },
         "SELECT VALORDESCONTO FROM PARAMETROS", true, "7", 7},
        {"instalment's interest", parcela, "DBEdit4", "Juros", "90.000.000.000.000", clicaAtualizar,
         "SELECT JUROS FROM CARNE WHERE COD_CARNE = 10", false, "2,50", 2.5},
        {"instalment's days", parcela, "DBEdit5", "Dias", "2.147.483.647", clicaAtualizar,
         "SELECT DIAS FROM CARNE WHERE COD_CARNE = 10", false, "3", 3},
    };
    // Reads from the database the row names. A failed query or an empty result gives an invalid
    // QVariant, which converts to 0 and so matches none of the expected values, all of them above
    // zero.
    auto armazenado = [&](const CampoDigitado &c) {
        QSqlQuery q(c.parametros ? DM->IBDatabaseParametro() : db());
        return q.exec(QString::fromLatin1(c.consulta)) && q.next() ? q.value(0) : QVariant();
    };
    // Filled with field, typed text and reason. For the days field and "-1" it gives: Dias: "-1"
    // não pode ser negativo.
    const QString rotulo = QStringLiteral("%1: \"%2\" %3");
    for (const CampoDigitado &c : campos) {
        SCOPED_TRACE(c.nome);
        const QString nome = QString::fromUtf8(c.rotulo);
        // Only the first reason depends on the field, through its limit; the other two read the
        // same for all six.
        const std::pair<QString, QString> impossiveis[] = {
            {QStringLiteral("1e308"), QStringLiteral("passa do limite de %1.").arg(QString::fromUtf8(c.limite))},
            {QStringLiteral("-1"), QStringLiteral("não pode ser negativo.")},
            {QStringLiteral("abc"), QStringLiteral("não é um número válido.")},
        };
        for (const auto &[valor, motivo] : impossiveis) {
            SCOPED_TRACE(valor.toStdString());
            // A new screen for each value, so text refused in one round cannot affect the next.
            QWidget *w = c.abre();
            w->show();
            // Qt gives keyboard focus only inside the active window; without this and the event
            // round after it, the focus checks below would fail.
            QApplication::setActiveWindow(w);
            QApplication::processEvents();
            auto *e = Ui::find<QLineEdit>(w, QString::fromLatin1(c.campo));
            ASSERT_TRUE(e);
            // Taken after the screen has opened, so the comparison covers only what typing, Tab
            // and the save do.
            const QString antes = fotografia();
            const QString mensagem = rotulo.arg(nome, valor, motivo);
            e->setFocus();
            // Selecting all makes the first key replace the loaded value instead of adding to it.
            e->selectAll();
            QTest::keyClicks(e, valor);
            dialogs->clear();
            QTest::keyClick(e, Qt::Key_Tab);
            QApplication::processEvents();
            // The whole list is compared, so a second message from the same Tab fails the test
            // too.
            EXPECT_EQ(dialogs->texts(), QStringList{mensagem});
            EXPECT_TRUE(e->hasFocus());
            EXPECT_EQ(e->text(), valor);
            // The save refuses it too, with the field brought into view.
            dialogs->clear();
            // For the guarantor's income the save starts from page 0 while the field is on page 2,
            // so the visibility check below proves that the page was switched back.
            c.grava(w);
            QApplication::processEvents();
            // (a register's save names text that is no number its own way)
            const QString ultima = dialogs->last();
            EXPECT_TRUE(ultima == mensagem || ultima == valor + QStringLiteral(" NÃO é um número válido."))
                << ultima.toStdString();
            EXPECT_TRUE(e->isVisible());
            EXPECT_TRUE(e->hasFocus());
            EXPECT_EQ(fotografia(), antes);
            tela.reset();
        }
        QWidget *w = c.abre();
        w->show();
        QApplication::setActiveWindow(w);
        auto *e = Ui::find<QLineEdit>(w, QString::fromLatin1(c.campo));
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, QString::fromUtf8(c.valido));
        dialogs->clear();
        c.grava(w);
        QApplication::processEvents();
        // The messages are added to the failure output, so a valid value wrongly refused shows the
        // reason given on screen.
        EXPECT_DOUBLE_EQ(armazenado(c).toDouble(), c.guardado) << dialogs->texts().join('|').toStdString();
        tela.reset();
    }
}
