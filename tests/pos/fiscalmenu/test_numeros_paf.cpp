// Impossible intervals typed into the fiscal menu: the readings' dates and
// reduction or COO numbers, the MFD mirror's and file's, the payment-means
// report's and the stock tables' dates, and the movement's period. Each is
// refused with a message before the printer is asked: nothing printed,
// no file written, nothing in the database changed.
#include "VendaTeste.h"

#include "core/Clock.h"
#include "fiscal/logic/BematechApi.h"
#include "fiscal/logic/DarumaApi.h"
#include "pos/fiscalmenu/logic/LeiturasMfd.h"
#include "pos/fiscalmenu/logic/PortaoFiscal.h"
#include "pos/fiscalmenu/screens/TFrmVendralPed.h"
#include "pos/sale/logic/EstadoPdv.h"
#include "pos/sale/logic/RetornoBematech.h"
#include "support/PasseioNumerico.h"
#include "support/ScriptedDialogs.h"
#include "support/Ui.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

namespace numeros_paf {


// Drives the real menu form over an emulated printer. prepara() builds a fresh printer, till state
// and form; marca() and digita() work the widgets by keyboard; the tests then compare the paper
// roll, the files and the database before and after a click. The fixture owns the emulated printer
// libraries while Pdv is handed plain pointers to them, so wherever they are replaced or torn down
// the form goes first, then the pointers, then the objects.
class NumerosMenuFiscal : public VendaTeste::Base {
protected:
    void TearDown() override
    {
        // The form goes while the printers it works with still exist, and Pdv's pointers are
        // cleared before their targets are destroyed; the other way round Pdv would hold dangling
        // pointers.
        menu.reset();
        Pdv::usaBematech(nullptr);
        Pdv::usaDarumaLeituras(nullptr);
        // prepara() replaces a step of this shared table for the Bematech, so it is put back to
        // its defaults or the hook would reach the next test.
        Pdv::passosFiscais() = Pdv::PassosFiscais();
        bematech.reset();
        daruma.reset();
        Base::TearDown();
    }

    // The menu over a printer of `tipo` whose grand total and serial the
    // till keeps.
    void prepara(int tipo)
    {
        // The interval test calls this once per table row, so the previous row's form and printers
        // are dismantled first, in the same order as in TearDown().
        menu.reset();
        // A fresh state also empties the fiscal block flag, so a block raised in one row cannot
        // refuse the next row's action for the wrong reason.
        Pdv::estadoPdv() = Pdv::EstadoPdv();
        Pdv::usaBematech(nullptr);
        Pdv::usaDarumaLeituras(nullptr);
        bematech.reset();
        daruma.reset();
        impressora(tipo);
        Ecf::EmuladorEcf &ecf = *Pdv::impressoraCaixa().emulador();
        // mkpath also succeeds when the folder is already there, so repeated calls pass. Made
        // here, it is in place before any file snapshot.
        ASSERT_TRUE(QDir(folder()).mkpath(QStringLiteral("MFD")));
        parametros({{QStringLiteral("R1_NUMERO_FABRICACAO"), QStringLiteral("BE0123456789")},
                    {QStringLiteral("R1_NUM_CAIXA"), QStringLiteral("03")}});
        if (tipo == Pdv::ImpressoraBematech) {
            bematech = std::make_unique<Ecf::BematechEmulada>(ecf);
            // The buffers start zeroed and fromLatin1 stops at the first NUL, so only what the
            // call wrote is read; trimmed() drops any padding.
            char s[17] = {};
            bematech->Bematech_FI_NumeroSerieCriptografado(s);
            char gt[19] = {};
            bematech->Bematech_FI_GrandeTotal(gt);
            // The till records what this same printer reports, so the gate's comparison finds no
            // difference and does not hide the interval check. The total is enciphered here, while
            // the serial is stored as the call returned it.
            parametros({{QStringLiteral("R1_PAF_GT"), Ecf::EmuladorEcf::cifra(QString::fromLatin1(gt).trimmed())},
                        {QStringLiteral("ECF_NUMERO_FABRICACAO"), QString::fromLatin1(s).trimmed()}});
            Pdv::usaBematech(bematech.get());
            Pdv::passosFiscais().verificaGtSerie = [](Pdv::OrigemPortao o) { Pdv::VerificaGtSerie(o); };
        } else {
            daruma = std::make_unique<Ecf::DarumaEmulada>(ecf);
            Pdv::usaDarumaLeituras(daruma.get());
        }
        // The form is created last, once the printer, the parameters and the gate step are in
        // place for it to find.
        menu = std::make_unique<TFrmVendralPed>();
        menu->resize(1024, 768);
        menu->show();
        QApplication::setActiveWindow(menu.get());
        QApplication::processEvents();
        // Messages raised while the form opened are dropped, so they are not counted as refusals.
        dialogs->clear();
    }

    void marca(QRadioButton *r)
    {
        // Space on the focused button goes through the form's click handling as a user's key
        // would; setChecked() would not emit clicked().
        r->setFocus();
        QTest::keyClick(r, Qt::Key_Space);
    }
    void digita(QLineEdit *e, const QString &texto)
    {
        e->setFocus();
        // Select and Delete mimic the cashier, clear() removes whatever that left, and the text
        // then arrives key by key, so the field's own filtering applies. An empty text simply
        // leaves the field blank.
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Delete);
        e->clear();
        QTest::keyClicks(e, texto);
    }

    std::unique_ptr<TFrmVendralPed> menu;
    std::unique_ptr<Ecf::BematechEmulada> bematech;
    std::unique_ptr<Ecf::DarumaEmulada> daruma;
};

// An action of the menu and the interval fields it reads.
struct Acao {
    const char *nome;
    int tipo;
    const char *botao;
    bool mfd;     // Edit3/Edit4 (mirror, MFD file, tables) rather than Edit1/Edit2
    bool porData; // the interval's kind
    // Defaults to true, so only the rows whose action has no choice between date and number spell
    // out false.
    bool radios = true; // the action follows the interval radios
};

} // namespace numeros_paf

using numeros_paf::NumerosMenuFiscal;

TEST_F(NumerosMenuFiscal, ImpossibleIntervalsPrintAndWriteNothing)
{
    const numeros_paf::Acao acoes[] = {
        {"LMFC por data", Pdv::ImpressoraDaruma, "Button2", false, true},
        {"LMFC por reducao", Pdv::ImpressoraBematech, "Button2", false, false},
        {"LMFS por reducao", Pdv::ImpressoraBematech, "Button3", false, false},
        {"Espelho por data", Pdv::ImpressoraDaruma, "Button4", true, true},
        {"Espelho por COO", Pdv::ImpressoraBematech, "Button4", true, false},
        {"Arquivo MFD por data", Pdv::ImpressoraDaruma, "Button5", true, true},
        {"Arquivo MFD por COO", Pdv::ImpressoraDaruma, "Button5", true, false},
        {"Meios de pagamento", Pdv::ImpressoraDaruma, "Button17", true, true, false},
        {"Estoque total", Pdv::ImpressoraDaruma, "Button15", true, true, false},
        {"Produtos", Pdv::ImpressoraDaruma, "Button16", true, true, false},
    };
    // Several of these are spellings a floating-point parse accepts (1e308, inf, nan);
    // 99999999999999 does not fit 32 bits; the last two are blank and empty.
    const QStringList impossiveis{QStringLiteral("1e308"), QStringLiteral("1E308"), QStringLiteral("inf"),
                                  QStringLiteral("nan"),   QStringLiteral("-5"),    QStringLiteral("0"),
                                  QStringLiteral("1,2,3"), QStringLiteral("99999999999999"), QStringLiteral("   "),
                                  QString()};
    for (const numeros_paf::Acao &a : acoes) {
        SCOPED_TRACE(a.nome);
        prepara(a.tipo);
        // The sound partner for each bad value: 01/01/26 to 31/12/26 as six bare digits, or
        // numbers 1 to 2. With one end sound, the refusal is down to the other.
        const QString bom1 = a.porData ? QStringLiteral("010126") : QStringLiteral("1");
        const QString bom2 = a.porData ? QStringLiteral("311226") : QStringLiteral("2");
        std::vector<std::pair<QString, QString>> casos;
        for (const QString &v : impossiveis) {
            // Each of the ten values is tried at both ends, giving 20 cases; dates add four more
            // and numbers three.
            casos.emplace_back(v, bom2);
            casos.emplace_back(bom1, v);
        }
        if (a.porData) {
            casos.emplace_back(QStringLiteral("311226"), QStringLiteral("010126")); // reversed
            casos.emplace_back(QStringLiteral("310226"), QStringLiteral("311226")); // 31/02
            casos.emplace_back(QStringLiteral("000000"), QStringLiteral("311226"));
            // Real dates in the right order, yet refused: the slashes are typed as keys, whereas
            // the sound form is digits alone.
            casos.emplace_back(QStringLiteral("01/01/26"), QStringLiteral("31/12/26"));
        } else {
            casos.emplace_back(QStringLiteral("15"), QStringLiteral("12")); // reversed
            casos.emplace_back(QStringLiteral("000000"), QStringLiteral("2"));
            casos.emplace_back(QStringLiteral("1"), QStringLiteral("1234567")); // over six digits
        }
        // For example, "Arquivo MFD por COO" has mfd true and porData false, so it uses
        // RadioButton6 with Edit3 and Edit4.
        QRadioButton *tipo = a.mfd ? (a.porData ? menu->RadioButton5 : menu->RadioButton6)
                                   : (a.porData ? menu->RadioButton3 : menu->RadioButton4);
        QLineEdit *de = a.mfd ? menu->Edit3 : menu->Edit1;
        QLineEdit *ate = a.mfd ? menu->Edit4 : menu->Edit2;
        // Taken after prepara() has written its parameters and compared once all the cases are
        // done, so a mismatch names the action but not the interval that caused it.
        const QString banco = PasseioNumerico::fotografia(db());
        for (const auto &[inicio, fim] : casos) {
            SCOPED_TRACE(("\"" + inicio + "\" a \"" + fim + "\"").toStdString());
            marca(menu->RadioButton2); // printed
            if (a.radios)
                marca(tipo);
            digita(de, inicio);
            digita(ate, fim);
            // Roll and files are captured after the typing, right before the click, so a
            // difference can only come from the action.
            const QStringList bobinaAntes = bobina();
            const QStringList arquivosAntes = PasseioNumerico::arquivosSob(folder());
            dialogs->clear();
            Ui::click(menu.get(), QString::fromLatin1(a.botao));
            // At least one message is enough here, since an action may show more than one; the
            // movement test below demands exactly one.
            EXPECT_GE(dialogs->shown().size(), 1u);
            EXPECT_EQ(bobina(), bobinaAntes);
            EXPECT_EQ(PasseioNumerico::arquivosSob(folder()), arquivosAntes);
            EXPECT_TRUE(menu->Memo1->toPlainText().isEmpty()) << menu->Memo1->toPlainText().toStdString();
        }
        EXPECT_EQ(PasseioNumerico::fotografia(db()), banco);
    }
}

// The movement's period (masked dd/mm/aaaa): an impossible or reversed
// period is refused, nothing written.
TEST_F(NumerosMenuFiscal, AnImpossibleMovementPeriodWritesNothing)
{
    prepara(Pdv::ImpressoraDaruma);
    QLineEdit *de = menu->findChild<QLineEdit *>(QStringLiteral("V_DataInicial"));
    QLineEdit *ate = menu->findChild<QLineEdit *>(QStringLiteral("V_DataFinal"));
    // findChild gives null when no child has that name, so the test stops here rather than typing
    // into a null field.
    ASSERT_TRUE(de && ate);
    // Eight digits, ddmmaaaa. The first pair is sound dates in reverse order, 31/12 before 01/12;
    // in some later pairs both ends are bad.
    const std::pair<QString, QString> casos[] = {
        {QStringLiteral("31122026"), QStringLiteral("01122026")}, {QStringLiteral("31022026"), QStringLiteral("31122026")},
        {QStringLiteral("00000000"), QStringLiteral("31122026")}, {QStringLiteral("01012026"), QStringLiteral("1e308")},
        {QStringLiteral("-5"), QStringLiteral("31122026")},       {QStringLiteral("inf"), QStringLiteral("nan")},
        {QStringLiteral("1,2,3"), QStringLiteral("0")},           {QStringLiteral("99999999999999"), QStringLiteral("   ")},
        {QString(), QStringLiteral("31122026")},
    };
    const QString banco = PasseioNumerico::fotografia(db());
    for (const auto &[inicio, fim] : casos) {
        SCOPED_TRACE(("\"" + inicio + "\" a \"" + fim + "\"").toStdString());
        digita(de, inicio);
        digita(ate, fim);
        const QStringList arquivosAntes = PasseioNumerico::arquivosSob(folder());
        dialogs->clear();
        Ui::click(menu.get(), QStringLiteral("BitBtn1"));
        EXPECT_EQ(dialogs->shown().size(), 1u) << dialogs->texts().join(" | ").toStdString();
        EXPECT_EQ(PasseioNumerico::arquivosSob(folder()), arquivosAntes);
        EXPECT_TRUE(menu->Memo1->toPlainText().isEmpty());
    }
    EXPECT_EQ(PasseioNumerico::fotografia(db()), banco);
}

// The refusals above are the check's own: the same menu prints a sound
// interval of reductions.
TEST_F(NumerosMenuFiscal, ASoundReductionIntervalIsPrinted)
{
    prepara(Pdv::ImpressoraBematech);
    marca(menu->RadioButton2);
    marca(menu->RadioButton4);
    digita(menu->Edit1, QStringLiteral("1"));
    digita(menu->Edit2, QStringLiteral("2"));
    // The control for the table above: the same button, radios and values 1 and 2 that its
    // reduction rows use as sound ends. Only a change of the roll is required, not its content; on
    // failure the dialogs' texts tell what refused it.
    const QStringList bobinaAntes = bobina();
    Ui::click(menu.get(), QStringLiteral("Button2"));
    EXPECT_NE(bobina(), bobinaAntes) << dialogs->texts().join(" | ").toStdString();
}
