// Impossible periods typed into the till's SPED and Sintegra screens (start
// after the end, a day that does not exist, zeros, numbers that are no
// date): refused with a message, no file proposed or written, nothing in the
// database changed, nothing asked of the printer.
#include "VendaTeste.h"

#include "core/EscolhaArquivo.h"
#include "pos/fiscalfiles/screens/TFrmGerarSintegraPdv.h"
#include "pos/fiscalfiles/screens/TFrmSped.h"
#include "support/PasseioNumerico.h"
#include "support/ScriptedDialogs.h"
#include "support/Ui.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace numeros_arquivos_fiscais {


// Start and end as typed (digits into the masked dd/mm/aaaa fields).
const std::vector<std::pair<QString, QString>> &periodosImpossiveis()
{
    // Built once on first call and returned by reference, so both tests walk the same rows. Apart
    // from the first row, where both dates exist and only their order is wrong (31/12/2026 to
    // 01/12/2026), each row pairs one bad side with a valid date, so a refusal can only come from
    // that side.
    static const std::vector<std::pair<QString, QString>> v{
        {QStringLiteral("31122026"), QStringLiteral("01122026")}, // start after the end
        {QStringLiteral("31022026"), QStringLiteral("31122026")}, // 31/02/2026
        {QStringLiteral("01122026"), QStringLiteral("31022026")},
        {QStringLiteral("00000000"), QStringLiteral("31122026")},
        {QStringLiteral("01122026"), QStringLiteral("00000000")},
        {QStringLiteral("1e308"), QStringLiteral("31122026")},
        {QStringLiteral("01122026"), QStringLiteral("1E308")},
        {QStringLiteral("inf"), QStringLiteral("31122026")},
        {QStringLiteral("01122026"), QStringLiteral("nan")},
        {QStringLiteral("-5"), QStringLiteral("31122026")},
        {QStringLiteral("0"), QStringLiteral("31122026")},
        {QStringLiteral("01122026"), QStringLiteral("1,2,3")},
        {QStringLiteral("99999999999999"), QStringLiteral("31122026")},
        {QStringLiteral("   "), QStringLiteral("31122026")},
        {QStringLiteral("01122026"), QString()},
    };
    return v;
}

// Types through key events rather than setText, so the text passes the field's own input handling.
// An empty texto sends no keys and leaves the field blank, which is how the last row tests a
// missing end date.
void digita(QLineEdit *e, const QString &texto)
{
    e->setFocus();
    // The same window serves every period, so what the previous row left must go before new digits
    // are typed.
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    e->clear();
    QTest::keyClicks(e, texto);
}

class Periodos : public VendaTeste::Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        parametros({{QStringLiteral("R1_NUMERO_FABRICACAO"), QStringLiteral("BE091234567890123456")},
                    {QStringLiteral("TIPOIMPRES"), Pdv::ImpressoraBematech}});
        // With MFD in place, a missing folder cannot be the reason why no file appears.
        ASSERT_TRUE(QDir(folder()).mkpath(QStringLiteral("MFD")));
        // Stands in for the file dialog: it notes each proposed name and answers with a path under
        // folder(), so a screen that went on to save would show up both in propostas and in the
        // file listing.
        EscolhaArquivo::setEscolhedor([this](QWidget *, const QString &, const QString &proposta) {
            propostas << proposta;
            return folder() + QStringLiteral("/escolhido.txt");
        });
    }
    void TearDown() override
    {
        // The chooser captures this and is held outside the fixture, so it is dropped before the
        // fixture goes away.
        EscolhaArquivo::setEscolhedor({});
        Base::TearDown();
    }
    QStringList propostas;
};

} // namespace numeros_arquivos_fiscais

using numeros_arquivos_fiscais::Periodos;

TEST_F(Periodos, TheSpedScreenRefusesImpossiblePeriods)
{
    TFrmSped tela;
    tela.resize(1024, 768);
    tela.show();
    QApplication::setActiveWindow(&tela);
    QApplication::processEvents();
    // Taken once the screen is open, so only the typing and clicks can make it differ.
    const QString banco = PasseioNumerico::fotografia(db());
    for (const auto &[inicio, fim] : numeros_arquivos_fiscais::periodosImpossiveis()) {
        SCOPED_TRACE(("\"" + inicio + "\" a \"" + fim + "\"").toStdString());
        numeros_arquivos_fiscais::digita(tela.DataInicial, inicio);
        numeros_arquivos_fiscais::digita(tela.DataFinal, fim);
        // Listed again for each period, so a stray file is reported against the row that produced
        // it.
        const QStringList arquivosAntes = PasseioNumerico::arquivosSob(folder());
        // Emptied after the typing, so the single message expected below belongs to the click.
        dialogs->clear();
        propostas.clear();
        Ui::click(&tela, QStringLiteral("BitBtn1"));
        // Exactly one: zero would be a silent refusal, two a repeated message.
        EXPECT_EQ(dialogs->shown().size(), 1u) << dialogs->texts().join(" | ").toStdString();
        EXPECT_TRUE(propostas.isEmpty());
        EXPECT_TRUE(tela.Memo1->toPlainText().isEmpty());
        EXPECT_EQ(PasseioNumerico::arquivosSob(folder()), arquivosAntes);
    }
    // Compared once after the loop, so a failure here does not tell which period changed the data.
    EXPECT_EQ(PasseioNumerico::fotografia(db()), banco);
}

TEST_F(Periodos, TheTillsSintegraScreenRefusesImpossiblePeriods)
{
    TFrmGerarSintegraPdv tela;
    tela.resize(1024, 768);
    tela.show();
    QApplication::setActiveWindow(&tela);
    QApplication::processEvents();
    // The printer's baseline is taken once and checked after each click, so it must hold through
    // all 45 (3 buttons by 15 periods).
    const QStringList bobinaAntes = bobina();
    const QString banco = PasseioNumerico::fotografia(db());
    for (const char *botao : {"BitBtn1", "Btn_Daruma", "BTNMENU_FISCAL"}) {
        for (const auto &[inicio, fim] : numeros_arquivos_fiscais::periodosImpossiveis()) {
            SCOPED_TRACE((QString::fromLatin1(botao) + ": \"" + inicio + "\" a \"" + fim + "\"").toStdString());
            numeros_arquivos_fiscais::digita(tela.DataInicial, inicio);
            numeros_arquivos_fiscais::digita(tela.DataFinal, fim);
            const QStringList arquivosAntes = PasseioNumerico::arquivosSob(folder());
            dialogs->clear();
            propostas.clear();
            // The vendor's buttons are clicked even where this printer hides them.
            tela.findChild<QPushButton *>(QString::fromLatin1(botao))->click();
            // click() does nothing on a disabled button, so this count also fails if one of the
            // three is disabled.
            EXPECT_EQ(dialogs->shown().size(), 1u) << dialogs->texts().join(" | ").toStdString();
            EXPECT_TRUE(propostas.isEmpty());
            EXPECT_TRUE(tela.Memo1->toPlainText().isEmpty());
            EXPECT_EQ(PasseioNumerico::arquivosSob(folder()), arquivosAntes);
            EXPECT_EQ(bobina(), bobinaAntes);
        }
    }
    EXPECT_EQ(PasseioNumerico::fotografia(db()), banco);
    // Runs only when the variable is set; the picture shows the last row, 01122026 with an empty
    // end date.
    if (const QString pasta = qEnvironmentVariable("VENDRAL_GRAB_DIR"); !pasta.isEmpty())
        Ui::grab(&tela, pasta + QStringLiteral("/sintegra-pdv-periodo.png"));
}
