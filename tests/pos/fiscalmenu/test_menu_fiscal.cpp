// The till's fiscal menu driven as the cashier does: the gate before every
// action, the configuration-parameters report on the printer, the
// technical-index notice, and listings saved signed into the MFD folder.
#include "VendaTeste.h"

#include "core/Config.h"
#include "core/IniFile.h"
#include "fiscal/logic/AssinaturaEad.h"
#include "fiscal/logic/BematechApi.h"
#include "pos/fiscalmenu/logic/MenuFiscal.h"
#include "pos/fiscalmenu/logic/PortaoFiscal.h"
#include "pos/fiscalmenu/screens/TFrmVendralPed.h"
#include "support/ScriptedDialogs.h"
#include "support/Ui.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Enciphers a value as the printer emulator does, for the parameters that SetUp stores in cipher.
// A plain number written there would not stand for the same value.
QString cifraMenu(const QString &t)
{
    return Ecf::EmuladorEcf::cifra(t);
}

// Reads the expected lines of a report from a UTF-8 file in the test data folder. A file that does
// not open records a failure and gives an empty list, so the caller's comparison fails too.
QStringList golden(const QString &nome)
{
    QFile f(QDir(QStringLiteral(VENDRAL_DADOS_POS)).filePath(nome));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // The newline that ends the file leaves one empty piece after the split: "A\nB\n" gives A, B
    // and "". Only that last piece is dropped; empty lines inside the report stay.
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

// Each test starts with the menu shown, a Bematech printer chosen and stored parameters that agree
// with it, so the gate lets actions through until a test spoils one of those values.
class MenuFiscal : public VendaTeste::Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        impressora(Pdv::ImpressoraBematech);
        // The zeroed buffer keeps the text terminated: 20 characters and the closing zero. The
        // serial number is read from the printer so that the parameters below match it.
        char serie[21] = {};
        Pdv::bematech()->Bematech_FI_NumeroSerieMFD(serie);
        // The serial number is stored twice, once in cipher and once plain, both trimmed. The
        // grand total is an enciphered 0; BlockedActionsDoNothingButMoveTheFocus stores 999
        // instead to make the gate refuse.
        parametros({{QStringLiteral("R1_PAF_GT"), cifraMenu(QStringLiteral("0"))},
                    {QStringLiteral("ECF_NUMERO_FABRICACAO"), cifraMenu(QString::fromLatin1(serie).trimmed())},
                    {QStringLiteral("R1_NUMERO_FABRICACAO"), QString::fromLatin1(serie).trimmed()},
                    {QStringLiteral("R1_MARCA_ECF"), QStringLiteral("BEMATECH")},
                    {QStringLiteral("R1_CNPJ_ESTABELECIMENTO"), QStringLiteral("11222333000181")}});
        // Puts the real check of grand total and serial number behind the menu's actions. The step
        // lives in shared state, so TearDown has to put the default back.
        Pdv::passosFiscais().verificaGtSerie = [](Pdv::OrigemPortao o) { Pdv::VerificaGtSerie(o); };
        menu = std::make_unique<TFrmVendralPed>();
        menu->resize(1024, 768);
        menu->show();
        // Qt gives keyboard focus only inside the active window, and several tests set or read the
        // focus.
        QApplication::setActiveWindow(menu.get());
        QApplication::processEvents();
        // Dialogs raised while the window was being set up are dropped, so each test sees only
        // those of its own actions.
        dialogs->clear();
    }
    void TearDown() override
    {
        // The window goes first, while the state and the fixture it was built on still exist. The
        // steps and the name in ArquivoEAD outlive the fixture and would otherwise reach the next
        // test.
        menu.reset();
        Pdv::passosFiscais() = Pdv::PassosFiscais();
        Pdv::ArquivoEAD().clear();
        Base::TearDown();
    }

    // The installation's MFD folder and signing key (the public half in NEXT).
    void instalaAssinatura()
    {
        // mkpath also succeeds when the folder is already there, so this helper can be called
        // again in one test, and it brings back a folder that a case has removed.
        ASSERT_TRUE(QDir(folder()).mkpath(QStringLiteral("MFD")));
        const QString chave = folder() + QStringLiteral("/paf.pem");
        QProcess p;
        // A 1024-bit key makes a signature of 128 bytes, which is 256 hexadecimal digits; the file
        // size expected in the signing test depends on it.
        p.start(QStringLiteral("openssl"), {QStringLiteral("genrsa"), QStringLiteral("-out"), chave, QStringLiteral("1024")});
        ASSERT_TRUE(p.waitForFinished(60000));
        // Only the owner may read the key: a save is refused when others can, as one of the
        // failing cases shows.
        ASSERT_TRUE(QFile::setPermissions(chave, QFile::ReadOwner | QFile::WriteOwner));
        IniFile ini(Config::settingsPath());
        ini.setValue(QStringLiteral("PAF"), QStringLiteral("CHAVE"), QStringLiteral("paf.pem"));
        ASSERT_TRUE(ini.save());
        Ecf::ChaveEad k;
        QString erro;
        ASSERT_TRUE(k.le(chave, &erro)) << erro.toStdString();
        // The same public key goes to NEXT, for the program's own check, and to publica, with
        // which the tests validate the saved files.
        publica = k.chavePublica();
        exec(QStringLiteral("UPDATE NEXT SET CHAVE_PUBLICA = ?"), {publica});
    }

    QStringList memo() const
    {
        // Splitting an empty text would give a list with one empty string, so an empty listing is
        // turned into an empty list by hand.
        const QString t = menu->Memo1->toPlainText();
        return t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'));
    }

    // The window at 1024 x 768, the smallest screen it must serve.
    bool reduz()
    {
        // The result is true in every case, so that the call can close an && condition and the
        // window is resized only when a picture is wanted.
        menu->setWindowState(Qt::WindowNoState);
        menu->resize(1024, 768);
        QApplication::processEvents();
        return true;
    }

    std::unique_ptr<TFrmVendralPed> menu;
    QString publica;
};

TEST_F(MenuFiscal, ShowingTheMenuFillsThePrinterBoxAndThePeriod)
{
    EXPECT_EQ(menu->windowTitle(), QStringLiteral("Vendral Versão ZEPH7 / Menu Fiscal   -   PAF -  ECF"));
    EXPECT_EQ(Ui::text(menu.get(), QStringLiteral("LBL_Marca")), QStringLiteral("Marca  ECF..: BEMATECH"));
    EXPECT_EQ(Ui::text(menu.get(), QStringLiteral("LBL_CNPJ_USUARIO_ECF")), QStringLiteral("CNPJ Usuário: 11222333000181"));
    EXPECT_EQ(menu->V_DataInicial->text(), QStringLiteral("13/12/2026"));
    EXPECT_EQ(menu->V_DataFinal->text(), QStringLiteral("13/12/2026"));
    // Before any save the label shows just the folder, with its closing slash; gravaListagem later
    // puts the full file name there.
    EXPECT_EQ(menu->Label_Local_Grava->text(), QStringLiteral("LOCAL: ") + folder() + QStringLiteral("/MFD/"));
    // Actions still to come are there, disabled; the frame's own are not.
    for (const char *nome : {"BitBtn2"})
        EXPECT_FALSE(Ui::find<QPushButton>(menu.get(), QString::fromLatin1(nome))->isEnabled()) << nome;
    for (const char *nome : {"Button1", "Button2", "Button3", "Button4", "Button5", "BitBtn3", "Btn_IndiceTec",
                             "Button13", "Button14", "Button15", "Button16", "Button17", "Button19", "BitBtn1"})
        EXPECT_TRUE(Ui::find<QPushButton>(menu.get(), QString::fromLatin1(nome))->isEnabled()) << nome;
    // The picture is taken only when VENDRAL_GRAB_DIR names a folder; an ordinary run skips it.
    if (const QString pasta = qEnvironmentVariable("VENDRAL_GRAB_DIR"); !pasta.isEmpty() && reduz())
        Ui::grab(menu.get(), pasta + QStringLiteral("/menu-fiscal.png"));
}

TEST_F(MenuFiscal, ChoosingTheMfdIntervalKindEmptiesItsFields)
{
    // RadioButton5 comes twice to show that going back to the same kind empties the fields again.
    for (const char *radio : {"RadioButton6", "RadioButton5", "RadioButton5"}) {
        SCOPED_TRACE(radio);
        menu->Edit3->setText(QStringLiteral("010126"));
        menu->Edit4->setText(QStringLiteral("310126"));
        // The focus has to leave the radio button first. In the third pass it would already be on
        // RadioButton5, and setFocus would then bring no new focus event.
        menu->Edit1->setFocus();
        Ui::find<QRadioButton>(menu.get(), QString::fromLatin1(radio))->setFocus();
        EXPECT_EQ(menu->Edit3->text(), QString());
        EXPECT_EQ(menu->Edit4->text(), QString());
    }
}

TEST_F(MenuFiscal, TheParametersReportPrintsEachLineCutTo48Characters)
{
    const int antes = bobina().size();
    Ui::click(menu.get(), QStringLiteral("BitBtn3"));

    EXPECT_EQ(memo(), Pdv::linhasParametrosConfiguracao());
    EXPECT_EQ(memo().size(), 101);
    EXPECT_EQ(memo().at(6), QString(74, QLatin1Char('-')));
    EXPECT_EQ(menu->Label5->text(), QStringLiteral("Aguarde Gerando o Arquivo...'"));
    EXPECT_TRUE(dialogs->shown().empty()) << dialogs->last().toStdString();

    // On paper: the report's lines, then the printer's closing line.
    const QStringList papel = bobina();
    // The 101 lines of the report and one closing line make 102. More are allowed, since only the
    // end of the paper is compared.
    ASSERT_GE(papel.size(), antes + 102);
    EXPECT_EQ(papel.mid(papel.size() - 102, 101), golden(QStringLiteral("relatorio_parametros.txt")));
    if (const QString pasta = qEnvironmentVariable("VENDRAL_GRAB_DIR"); !pasta.isEmpty() && reduz())
        Ui::grab(menu.get(), pasta + QStringLiteral("/menu-fiscal-parametros.png"));
}

TEST_F(MenuFiscal, WithAnotherPrinterTheParametersButtonOnlyClearsTheListing)
{
    for (int tipo : {Pdv::ImpressoraDataregis, Pdv::ImpressoraDaruma, Pdv::ImpressoraSweda, Pdv::ImpressoraElgin}) {
        SCOPED_TRACE(tipo);
        impressora(tipo);
        // Taken after the printer is changed, so that only what the click prints could make a
        // difference.
        const QStringList papel = bobina();
        menu->Memo1->setPlainText(QStringLiteral("listagem anterior"));
        Ui::click(menu.get(), QStringLiteral("BitBtn3"));
        EXPECT_EQ(memo(), QStringList());
        EXPECT_EQ(menu->Label5->text(), QStringLiteral("Aguarde Gerando o Arquivo...'"));
        EXPECT_EQ(bobina(), papel);
    }
}

TEST_F(MenuFiscal, BlockedActionsDoNothingButMoveTheFocus)
{
    struct Caso {
        const char *nome;
        std::function<void()> bloqueia;
        QString mensagem; // the gate's, when it is the gate that blocks
    };
    // The first case expects no dialog, because the block was there before the click. The grand
    // total case stays last: nothing in the loop writes the 0 back.
    const std::vector<Caso> casos{
        {"block already set", [] { Pdv::estadoPdv().BloqueioFiscal = QStringLiteral("SIM"); }, QString()},
        {"another grand total",
         [this] { parametros({{QStringLiteral("R1_PAF_GT"), cifraMenu(QStringLiteral("999"))}}); },
         Pdv::mensagemGtDiferente()},
    };
    for (const Caso &c : casos) {
        for (const char *botao : {"BitBtn3", "Btn_IndiceTec"}) {
            SCOPED_TRACE(std::string(c.nome) + " / " + botao);
            // A block left by the pass before would stop the action without the gate's message, so
            // the state starts afresh before each case sets its own.
            Pdv::estadoPdv() = Pdv::EstadoPdv();
            c.bloqueia();
            menu->Memo1->setPlainText(QStringLiteral("listagem anterior"));
            menu->Label5->setText(QStringLiteral("resultado anterior"));
            // The focus starts on a button that is neither the one clicked nor Edit3, so finding
            // it on Edit3 shows that the refusal moved it.
            menu->Button13->setFocus();
            dialogs->clear();
            const QStringList papel = bobina();

            Ui::click(menu.get(), QString::fromLatin1(botao));

            EXPECT_EQ(memo(), QStringList{QStringLiteral("listagem anterior")});
            EXPECT_EQ(menu->Label5->text(), QStringLiteral("resultado anterior"));
            EXPECT_EQ(menu->focusWidget(), menu->Edit3);
            EXPECT_EQ(bobina(), papel);
            EXPECT_EQ(dialogs->texts(), c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem});
        }
    }
}

TEST_F(MenuFiscal, TheTechnicalIndexNoticeIsShown)
{
    menu->Memo1->setPlainText(QStringLiteral("listagem anterior"));
    Ui::click(menu.get(), QStringLiteral("Btn_IndiceTec"));
    EXPECT_EQ(dialogs->texts(), QStringList{Pdv::avisoIndiceTecnico()});
    const QStringList linhas = Pdv::avisoIndiceTecnico().split(QLatin1Char('\n'));
    // An ASSERT, because at(4) below needs the fifth line to exist.
    ASSERT_EQ(linhas.size(), 5);
    EXPECT_EQ(linhas.at(0),
              QStringLiteral("SISTEMA [VENDRAL]  ->  A V I S O:  SOBRE TABELA DE INDICE TÉCNICO DE PRODUÇÃO !!! "));
    EXPECT_TRUE(linhas.at(4).startsWith(QStringLiteral("Atenciosamente, ")));
    EXPECT_EQ(memo(), QStringList());
    EXPECT_EQ(menu->Label5->text(), QStringLiteral("Listagem em Tela e Gravado em TXT"));
    EXPECT_EQ(menu->focusWidget(), menu->Btn_IndiceTec);
}

TEST_F(MenuFiscal, AListingIsSavedInWindows1252AndSignedWithItsEadLine)
{
    instalaAssinatura();
    menu->Memo1->setPlainText(QStringLiteral("RELATÓRIO AÇÃO\nSEGUNDA LINHA"));
    ASSERT_TRUE(menu->gravaListagem(QStringLiteral("LISTAGEM.TXT")));

    const QString caminho = folder() + QStringLiteral("/MFD/LISTAGEM.TXT");
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Ó, Ç and Ã are one byte each in Windows-1252 (D3, C7, C3), where UTF-8 would take two. Each
    // line break of the listing becomes CR LF, and the signature line follows the last line
    // directly.
    EXPECT_TRUE(bytes.startsWith("RELAT\xD3RIO A\xC7\xC3O\r\nSEGUNDA LINHA\r\nEAD"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // The dots stand for the accented letters, one byte each. The text is 16 + 15 = 31 bytes, and
    // with EAD, 256 digits and CR LF the file has 292.
    EXPECT_EQ(bytes.size(), qsizetype(strlen("RELAT.RIO A..O\r\nSEGUNDA LINHA\r\n")) + 3 + 256 + 2);
    QString erro;
    EXPECT_TRUE(Ecf::validateFile(caminho, publica, &erro)) << erro.toStdString();
    EXPECT_EQ(menu->Label_Local_Grava->text(), QStringLiteral("LOCAL: ") + folder() + QStringLiteral("/MFD/LISTAGEM.TXT"));
    EXPECT_TRUE(dialogs->shown().empty()) << dialogs->last().toStdString();
    // The listing is the only file in the folder, so the save left no temporary file behind.
    EXPECT_EQ(QDir(folder() + QStringLiteral("/MFD")).entryList(QDir::Files), QStringList{QStringLiteral("LISTAGEM.TXT")});

    // The EAD procedure signs a file an action wrote itself.
    QFile outro(folder() + QStringLiteral("/MFD/TABELA.TXT"));
    ASSERT_TRUE(outro.open(QIODevice::WriteOnly));
    outro.write("P2LINHA\r\n");
    // Closing writes the buffered line to disk before GERA_EAD reads the file.
    outro.close();
    // GERA_EAD takes the file from this shared name, given without its folder, so it must be set
    // before the click.
    Pdv::ArquivoEAD() = QStringLiteral("TABELA.TXT");
    menu->GERA_EAD->click();
    EXPECT_TRUE(Ecf::validateFile(outro.fileName(), publica, &erro)) << erro.toStdString();
}

TEST_F(MenuFiscal, ASaveOfAListingLeavesAnotherSaveOfTheSameNameAlone)
{
    instalaAssinatura();
    // Another save of LISTAGEM.TXT under way, with its temporary file.
    const QString alheio = folder() + QStringLiteral("/MFD/LISTAGEM.TXT.tmp");
    QFile outro(alheio);
    ASSERT_TRUE(outro.open(QIODevice::WriteOnly));
    outro.write("OUTRA GRAVACAO\r\n");
    outro.close();
    menu->Memo1->setPlainText(QStringLiteral("LINHA"));
    ASSERT_TRUE(menu->gravaListagem(QStringLiteral("LISTAGEM.TXT")));

    QString erro;
    EXPECT_TRUE(Ecf::validateFile(folder() + QStringLiteral("/MFD/LISTAGEM.TXT"), publica, &erro)) << erro.toStdString();
    ASSERT_TRUE(outro.open(QIODevice::ReadOnly));
    // A save that used this fixed temporary name would have overwritten or removed the other one's
    // content.
    EXPECT_EQ(outro.readAll(), QByteArray("OUTRA GRAVACAO\r\n"));
    EXPECT_EQ(QDir(folder() + QStringLiteral("/MFD")).entryList(QDir::Files),
              (QStringList{QStringLiteral("LISTAGEM.TXT"), QStringLiteral("LISTAGEM.TXT.tmp")}));
}

TEST_F(MenuFiscal, AListingThatCannotBeSignedLeavesNoFile)
{
    struct Caso {
        const char *nome;
        std::function<void()> prepara;
        QString caixa;
    };
    // Each case spoils one thing after a sound installation, and caixa is a piece of the message
    // expected for it.
    const std::vector<Caso> casos{
        {"no MFD folder", [this] { QDir(folder() + QStringLiteral("/MFD")).removeRecursively(); },
         QStringLiteral("não existe")},
        {"a key file others can read",
         [this] {
             QFile::setPermissions(folder() + QStringLiteral("/paf.pem"),
                                   QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
         },
         QStringLiteral("pode ser lida por outros usuários")},
        {"no key named",
         [] {
             IniFile ini(Config::settingsPath());
             ini.setValue(QStringLiteral("PAF"), QStringLiteral("CHAVE"), QString());
             ini.save();
         },
         QStringLiteral("GERA EAD -> Erro de execução!")},
        {"another public key",
         [this] { exec(QStringLiteral("UPDATE NEXT SET CHAVE_PUBLICA = ?"), {QString(publica).replace(0, 1, QStringLiteral("0"))}); },
         QStringLiteral("VALIDA EAD -> Erro na chave !")},
        {"a file name with a folder", [] {}, QStringLiteral("Nome de arquivo inválido")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Installing again in each pass undoes the damage of the case before: folder, key file,
        // setting and public key.
        instalaAssinatura();
        c.prepara();
        dialogs->clear();
        menu->Memo1->setPlainText(QStringLiteral("LINHA"));
        // The case is recognised by the start of its label, so rewording that label would change
        // the name tried. "../FORA.TXT" would land beside the MFD folder, where the check below
        // looks for it.
        const QString nome = QString::fromLatin1(c.nome).startsWith(QLatin1String("a file name"))
                                 ? QStringLiteral("../FORA.TXT")
                                 : QStringLiteral("LISTAGEM.TXT");
        EXPECT_FALSE(menu->gravaListagem(nome));
        // The dialogs are joined, so the expected piece may be in whichever of them was shown.
        EXPECT_TRUE(dialogs->texts().join(QLatin1Char('|')).contains(c.caixa)) << dialogs->texts().join(QLatin1Char('|')).toStdString();
        EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/MFD/LISTAGEM.TXT")));
        EXPECT_FALSE(QFile::exists(folder() + QStringLiteral("/FORA.TXT")));
        // This also catches a leftover temporary file. For a missing folder the list is simply
        // empty.
        const QStringList restos = QDir(folder() + QStringLiteral("/MFD")).entryList(QDir::Files);
        EXPECT_TRUE(restos.isEmpty()) << restos.join(QLatin1Char(' ')).toStdString();
        QFile::remove(folder() + QStringLiteral("/paf.pem"));
    }
}

} // namespace
