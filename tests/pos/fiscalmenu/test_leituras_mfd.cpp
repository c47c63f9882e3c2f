// The fiscal menu's readings driven as the cashier does, on each vendor's
// emulated library: which calls go to the printer and in what format, which
// files land in the MFD folder (signed), and what is said when the interval
// is empty or the library left no result file. Also Elgin's fiscal-memory
// dialog and its printer text turned into lines.
#include "VendaTeste.h"

#include "core/Clock.h"
#include "core/Config.h"
#include "core/IniFile.h"
#include "fiscal/logic/AssinaturaEad.h"
#include "fiscal/logic/BematechApi.h"
#include "fiscal/logic/DarumaApi.h"
#include "fiscal/logic/ElginApi.h"
#include "fiscal/logic/MfdEcf.h"
#include "pos/fiscalmenu/logic/LeiturasMfd.h"
#include "pos/fiscalmenu/logic/MenuFiscal.h"
#include "pos/fiscalmenu/logic/PortaoFiscal.h"
#include "pos/fiscalmenu/screens/TfrmElginMemoriaFiscal.h"
#include "pos/fiscalmenu/screens/TFrmVendralPed.h"
#include "pos/sale/logic/RetornoBematech.h"
#include "support/ScriptedDialogs.h"
#include "support/Ui.h"

#include <QApplication>
#include "pos/sale/logic/EstadoPdv.h"
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

namespace {

// Turns a call's argument into the text kept in the log. A null pointer is logged as an empty
// string, and a text that starts with a slash is cut to its file name. A date such as 01/01/2026
// has slashes but doesn't start with one, so it is logged whole.
QString arg(const char *t)
{
    const QString s = QString::fromLatin1(t ? t : "");
    // Paths are logged by their file name: the folder is the test's.
    return s.contains(QLatin1Char('/')) && s.startsWith(QLatin1Char('/')) ? QFileInfo(s).fileName() : s;
}

// Writes a call the way the tables below spell it, as the name and the arguments between brackets,
// joined by commas without blanks. An empty list gives "LeituraX()", and an empty first argument
// leaves a bare comma, as in "ArquivoMFD(,1,2,C,01,2,1)".
QString chamada(const char *nome, std::initializer_list<QString> args)
{
    return QString::fromLatin1(nome) + QLatin1Char('(') + QStringList(args).join(QLatin1Char(',')) + QLatin1Char(')');
}

// The emulated libraries with their reading calls logged (the PAF keys are
// left out). `semArquivo`: the call answers 1 and writes nothing.
class GravaBematech : public Ecf::BematechEmulada {
public:
    using Ecf::BematechEmulada::BematechEmulada;
    // The overrides append here before they forward the call, so the list keeps the order of the
    // calls. A call that semArquivo cuts short is logged too.
    QStringList log;
    // Only the two PAFECF serial readings, EspelhoMFD and ArquivoMFD look at this flag. DownloadMF
    // and DownloadMFD still write their binary file, which is why that file is expected to remain
    // in the missing-result test.
    bool semArquivo = false;

    int Bematech_FI_LeituraX() override
    {
        log << chamada("LeituraX", {});
        return BematechEmulada::Bematech_FI_LeituraX();
    }
    int Bematech_FI_LeituraXSerial() override
    {
        log << chamada("LeituraXSerial", {});
        return BematechEmulada::Bematech_FI_LeituraXSerial();
    }
    // The menu hands over a full path, which changes with the test's folder. The log keeps only
    // its last part, so the tables can name the file as "MF" plus the serial and the stamp.
    int Bematech_FI_DownloadMF(const char *a) override
    {
        log << chamada("DownloadMF", {arg(a)});
        return BematechEmulada::Bematech_FI_DownloadMF(a);
    }
    int Bematech_FI_LeituraMemoriaFiscalReducao(const char *i, const char *f) override
    {
        log << chamada("LeituraMemoriaFiscalReducao", {arg(i), arg(f)});
        return BematechEmulada::Bematech_FI_LeituraMemoriaFiscalReducao(i, f);
    }
    int Bematech_FI_LeituraMemoriaFiscalReducaoMFD(const char *i, const char *f, const char *k) override
    {
        log << chamada("LeituraMemoriaFiscalReducaoMFD", {arg(i), arg(f), arg(k)});
        return BematechEmulada::Bematech_FI_LeituraMemoriaFiscalReducaoMFD(i, f, k);
    }
    int Bematech_FI_LeituraMemoriaFiscalDataMFD(const char *i, const char *f, const char *k) override
    {
        log << chamada("LeituraMemoriaFiscalDataMFD", {arg(i), arg(f), arg(k)});
        return BematechEmulada::Bematech_FI_LeituraMemoriaFiscalDataMFD(i, f, k);
    }
    int Bematech_FI_LeituraMemoriaFiscalSerialDataPAFECF(const char *i, const char *f, const char *k, const char *pu,
                                                         const char *pr) override
    {
        log << chamada("LeituraMemoriaFiscalSerialDataPAFECF", {arg(i), arg(f), arg(k)});
        return semArquivo ? 1 : BematechEmulada::Bematech_FI_LeituraMemoriaFiscalSerialDataPAFECF(i, f, k, pu, pr);
    }
    int Bematech_FI_LeituraMemoriaFiscalSerialReducaoPAFECF(const char *i, const char *f, const char *k,
                                                            const char *pu, const char *pr) override
    {
        log << chamada("LeituraMemoriaFiscalSerialReducaoPAFECF", {arg(i), arg(f), arg(k)});
        return semArquivo ? 1 : BematechEmulada::Bematech_FI_LeituraMemoriaFiscalSerialReducaoPAFECF(i, f, k, pu, pr);
    }
    int Bematech_FI_EspelhoMFD(const char *a, const char *i, const char *f, const char *t, const char *u,
                               const char *pu, const char *pr) override
    {
        log << chamada("EspelhoMFD", {arg(a), arg(i), arg(f), arg(t), arg(u)});
        return semArquivo ? 1 : BematechEmulada::Bematech_FI_EspelhoMFD(a, i, f, t, u, pu, pr);
    }
    // This download runs before ArquivoMFD and is not stopped by semArquivo. With the flag set,
    // its "MFD..." file is therefore on disk although the text file that should follow never
    // appears.
    int Bematech_FI_DownloadMFD(const char *a, const char *t, const char *i, const char *f, const char *u) override
    {
        log << chamada("DownloadMFD", {arg(a), arg(t), arg(i), arg(f), arg(u)});
        return BematechEmulada::Bematech_FI_DownloadMFD(a, t, i, f, u);
    }
    // The two numbers are logged as decimal text next to the strings, and the two keys between
    // them are skipped. A reading by date thus ends in "D,01,2,1": the kind, the user, then g and
    // un.
    int Bematech_FI_ArquivoMFD(const char *o, const char *i, const char *f, const char *t, const char *u, int g,
                               const char *pu, const char *pr, int un) override
    {
        log << chamada("ArquivoMFD", {arg(o), arg(i), arg(f), arg(t), arg(u), QString::number(g), QString::number(un)});
        return semArquivo ? 1 : BematechEmulada::Bematech_FI_ArquivoMFD(o, i, f, t, u, g, pu, pr, un);
    }
};

// The same logging for Daruma, but here the names keep the library's prefix, so the expected
// strings must carry it as well. The flag stops the mirror download and both Ato Cotepe files. The
// X reading and the printed fiscal memory always go through to the emulator.
class GravaDaruma : public Ecf::DarumaEmulada {
public:
    using Ecf::DarumaEmulada::DarumaEmulada;
    QStringList log;
    bool semArquivo = false;

    int Daruma_FI_LeituraX() override
    {
        log << chamada("Daruma_FI_LeituraX", {});
        return DarumaEmulada::Daruma_FI_LeituraX();
    }
    int Daruma_FI_LeituraMemoriaFiscalData(const char *i, const char *f) override
    {
        log << chamada("Daruma_FI_LeituraMemoriaFiscalData", {arg(i), arg(f)});
        return DarumaEmulada::Daruma_FI_LeituraMemoriaFiscalData(i, f);
    }
    int Daruma_FIMFD_DownloadDaMFD(const char *i, const char *f) override
    {
        log << chamada("Daruma_FIMFD_DownloadDaMFD", {arg(i), arg(f)});
        return semArquivo ? 1 : DarumaEmulada::Daruma_FIMFD_DownloadDaMFD(i, f);
    }
    int Daruma_FIMFD_GerarAtoCotepePafData(const char *i, const char *f) override
    {
        log << chamada("Daruma_FIMFD_GerarAtoCotepePafData", {arg(i), arg(f)});
        return semArquivo ? 1 : DarumaEmulada::Daruma_FIMFD_GerarAtoCotepePafData(i, f);
    }
    int Daruma_FIMFD_GerarAtoCotepePafCOO(const char *i, const char *f) override
    {
        log << chamada("Daruma_FIMFD_GerarAtoCotepePafCOO", {arg(i), arg(f)});
        return semArquivo ? 1 : DarumaEmulada::Daruma_FIMFD_GerarAtoCotepePafCOO(i, f);
    }
};

// The same for Elgin. Opening and closing the port are logged too, since the tests check where
// they fall among the other calls. The flag acts on the serial reading by date only; the serial
// reading by reduction still writes its file, so a test of a missing file has to use dates.
class GravaElgin : public Ecf::ElginEmulada {
public:
    using Ecf::ElginEmulada::ElginEmulada;
    QStringList log;
    bool semArquivo = false;

    int Elgin_AbrePortaSerial() override
    {
        log << chamada("Elgin_AbrePortaSerial", {});
        return ElginEmulada::Elgin_AbrePortaSerial();
    }
    int Elgin_FechaPortaSerial() override
    {
        log << chamada("Elgin_FechaPortaSerial", {});
        return ElginEmulada::Elgin_FechaPortaSerial();
    }
    int Elgin_LeituraX() override
    {
        log << chamada("Elgin_LeituraX", {});
        return ElginEmulada::Elgin_LeituraX();
    }
    int Elgin_LeituraMemoriaFiscalData(const char *i, const char *f, const char *t) override
    {
        log << chamada("Elgin_LeituraMemoriaFiscalData", {arg(i), arg(f), arg(t)});
        return ElginEmulada::Elgin_LeituraMemoriaFiscalData(i, f, t);
    }
    int Elgin_LeituraMemoriaFiscalSerialData(const char *i, const char *f, const char *t) override
    {
        log << chamada("Elgin_LeituraMemoriaFiscalSerialData", {arg(i), arg(f), arg(t)});
        return semArquivo ? 1 : ElginEmulada::Elgin_LeituraMemoriaFiscalSerialData(i, f, t);
    }
    int Elgin_LeituraMemoriaFiscalReducao(const char *i, const char *f, const char *t) override
    {
        log << chamada("Elgin_LeituraMemoriaFiscalReducao", {arg(i), arg(f), arg(t)});
        return ElginEmulada::Elgin_LeituraMemoriaFiscalReducao(i, f, t);
    }
    int Elgin_LeituraMemoriaFiscalSerialReducao(const char *i, const char *f, const char *t) override
    {
        log << chamada("Elgin_LeituraMemoriaFiscalSerialReducao", {arg(i), arg(f), arg(t)});
        return ElginEmulada::Elgin_LeituraMemoriaFiscalSerialReducao(i, f, t);
    }
};

// The till, the printer's logged library and the menu shared by the tests below. A test calls
// prepara first, then escolhe, clicks a button, and compares the log, the MFD folder, the memo and
// the dialogs. At most one of the three library pointers is set at a time. The menu reaches its
// library through raw pointers registered in Pdv, so the menu has to go before the library objects
// do.
class LeiturasMfd : public VendaTeste::Base {
protected:
    // Order matters here. The menu goes first, then the raw pointers registered in Pdv are
    // cleared, and only then are the libraries they point to destroyed. The fiscal steps and the
    // path of the last signed file are global as well, and would otherwise carry over into the
    // next test.
    void TearDown() override
    {
        menu.reset();
        Pdv::usaBematech(nullptr);
        Pdv::usaDarumaLeituras(nullptr);
        Pdv::usaElginLeituras(nullptr);
        Pdv::passosFiscais() = Pdv::PassosFiscais();
        Pdv::ArquivoEAD().clear();
        bematech.reset();
        daruma.reset();
        elgin.reset();
        Base::TearDown();
    }

    // A till with a printer of `tipo` that issued two X readings (COO 1 and
    // 2) and, a Daruma, one Z reduction, the MFD folder and the signing key installed,
    // and the menu open.
    void prepara(int tipo, const QString &serie = QStringLiteral("BE/09..12 X"))
    {
        // The tables call prepara once per case inside a single test, so it first undoes what the
        // previous case left: the till's state, the registered pointers and the library objects.
        // It doesn't destroy the menu, so a loop must reset the menu itself before it comes back
        // here.
        Pdv::estadoPdv() = Pdv::EstadoPdv();
        Pdv::usaBematech(nullptr);
        Pdv::usaDarumaLeituras(nullptr);
        Pdv::usaElginLeituras(nullptr);
        bematech.reset();
        daruma.reset();
        elgin.reset();
        impressora(tipo);
        // The emulator belongs to the till's printer, so impressora(tipo) has to open it before
        // this line. The readings below and the logged library work on this same emulator, which
        // is how the library later finds the documents issued here.
        Ecf::EmuladorEcf &ecf = *Pdv::impressoraCaixa().emulador();
        ASSERT_EQ(ecf.leituraX(), Ecf::Falha::Nenhuma);
        ASSERT_EQ(ecf.leituraX(), Ecf::Falha::Nenhuma);
        // A day closed today refuses the X reading and blocks a Bematech's
        // menu: only the Daruma's memory keeps a reduction here.
        if (tipo == Pdv::ImpressoraDaruma) {
            // This reduction takes COO 3, after the two X readings. The listing test relies on
            // that number to leave it out of the interval 1 to 2 and to read it alone with 3 to 3.
            ASSERT_EQ(ecf.reducaoZ(), Ecf::Falha::Nenhuma);
        }
        // Makes a new key pair on each call and creates the MFD folder again, which the loops
        // delete at the end of a case. A file signed in one case must therefore be validated
        // before the next prepara replaces publica.
        instalaAssinatura();
        // The default serial holds a slash, dots and a blank on purpose. File names keep only its
        // letters and digits, so "BE/09..12 X" becomes "BE0912X" in them.
        parametros({{QStringLiteral("R1_NUMERO_FABRICACAO"), serie}});
        if (tipo == Pdv::ImpressoraBematech) {
            bematech = std::make_unique<GravaBematech>(ecf);
            // The grand total and serial kept as the configuration keeps
            // them: in the library's enciphered form.
            char s[17] = {};
            // The buffer is zeroed beforehand, so whatever the call writes is read back as a
            // terminated string. The call has no logging override and leaves no trace in the log.
            bematech->Bematech_FI_NumeroSerieCriptografado(s);
            parametros({{QStringLiteral("R1_PAF_GT"), Ecf::EmuladorEcf::cifra(grandeTotal())},
                        {QStringLiteral("ECF_NUMERO_FABRICACAO"), QString::fromLatin1(s).trimmed()}});
            Pdv::usaBematech(bematech.get());
            // Puts the real check of grand total and serial into the menu's steps, for a Bematech
            // only. The parameters stored just above have to match the open printer, so a test
            // that swaps the printer must store them again or clear this step.
            Pdv::passosFiscais().verificaGtSerie = [](Pdv::OrigemPortao o) { Pdv::VerificaGtSerie(o); };
        } else if (tipo == Pdv::ImpressoraDaruma) {
            daruma = std::make_unique<GravaDaruma>(ecf);
            Pdv::usaDarumaLeituras(daruma.get());
        } else if (tipo == Pdv::ImpressoraElgin) {
            elgin = std::make_unique<GravaElgin>(ecf);
            Pdv::usaElginLeituras(elgin.get());
        }
        // The menu is built last, when the library, the key and the parameters are already in
        // place for whatever it reads as it opens.
        menu = std::make_unique<TFrmVendralPed>();
        menu->resize(1024, 768);
        menu->show();
        QApplication::setActiveWindow(menu.get());
        QApplication::processEvents();
        // Drops any dialog shown while the menu opened, so a test finds only those its own click
        // caused.
        dialogs->clear();
    }

    // Asks through a temporary library object on the same emulator and not through the logged one,
    // which keeps the question out of the log. The text is trimmed before prepara enciphers and
    // stores it.
    QString grandeTotal()
    {
        Ecf::BematechEmulada b(*Pdv::impressoraCaixa().emulador());
        char gt[19] = {};
        b.Bematech_FI_GrandeTotal(gt);
        return QString::fromLatin1(gt).trimmed();
    }

    // Makes a private key with the openssl program, which must be installed on the machine, and
    // names it in the settings file. The matching public key goes both to publica, for the tests'
    // own validation, and to the NEXT table. It returns void because the ASSERT macros leave the
    // function with a plain return.
    void instalaAssinatura()
    {
        ASSERT_TRUE(QDir(folder()).mkpath(QStringLiteral("MFD")));
        const QString chave = folder() + QStringLiteral("/paf.pem");
        QProcess p;
        p.start(QStringLiteral("openssl"), {QStringLiteral("genrsa"), QStringLiteral("-out"), chave, QStringLiteral("1024")});
        // Waits up to 60 seconds and is false if the program could not be started. That the output
        // is a usable key is only shown further down, when ChaveEad reads it.
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_TRUE(QFile::setPermissions(chave, QFile::ReadOwner | QFile::WriteOwner));
        IniFile ini(Config::settingsPath());
        ini.setValue(QStringLiteral("PAF"), QStringLiteral("CHAVE"), QStringLiteral("paf.pem"));
        ASSERT_TRUE(ini.save());
        Ecf::ChaveEad k;
        QString erro;
        ASSERT_TRUE(k.le(chave, &erro)) << erro.toStdString();
        publica = k.chavePublica();
        exec(QStringLiteral("UPDATE NEXT SET CHAVE_PUBLICA = ?"), {publica});
    }

    // Returns a copy of the list of whichever library is installed, or an empty list if there is
    // none. prepara keeps at most one of them set, so the order of these checks doesn't matter.
    QStringList log() const
    {
        if (bematech)
            return bematech->log;
        if (daruma)
            return daruma->log;
        return elgin ? elgin->log : QStringList();
    }
    void limpaLog()
    {
        if (bematech)
            bematech->log.clear();
        if (daruma)
            daruma->log.clear();
        if (elgin)
            elgin->log.clear();
    }

    // Sorted by name, with subfolders left out. A folder that doesn't exist gives an empty list,
    // the same as an empty folder.
    QStringList arquivosMfd() const
    {
        return QDir(folder() + QStringLiteral("/MFD")).entryList(QDir::Files, QDir::Name);
    }

    // Splitting an empty text would give a list with one empty string. The empty memo is therefore
    // returned as an empty list, so that a test can compare it with QStringList().
    QStringList memo() const
    {
        const QString t = menu->Memo1->toPlainText();
        return t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'));
    }

    // Chooses the radios and types the interval as the cashier does.
    void escolhe(bool arquivo, bool porData, const QString &de, const QString &ate, bool mfd)
    {
        // RadioButton1 sends the reading to a file and RadioButton2 to the printer's paper. The
        // choice is made with the space bar on the focused button, so the menu's handlers run as
        // they do for the cashier.
        QRadioButton *emissao = arquivo ? menu->RadioButton1 : menu->RadioButton2;
        emissao->setFocus();
        QTest::keyClick(emissao, Qt::Key_Space);
        // The menu has two separate intervals. Button4 and Button5 read RadioButton5 and
        // RadioButton6 with Edit3 and Edit4, while the fiscal-memory buttons use RadioButton3 and
        // RadioButton4 with Edit1 and Edit2. The flag mfd has to agree with the button the test
        // then clicks, or the interval is typed where that button doesn't look.
        QRadioButton *r = mfd ? (porData ? menu->RadioButton5 : menu->RadioButton6)
                              : (porData ? menu->RadioButton3 : menu->RadioButton4);
        r->setFocus();
        QTest::keyClick(r, Qt::Key_Space);
        QLineEdit *a = mfd ? menu->Edit3 : menu->Edit1;
        QLineEdit *b = mfd ? menu->Edit4 : menu->Edit2;
        // Both fields are emptied before typing, since an earlier pass on the same menu may have
        // left text there. An empty argument then leaves its field blank, which is how the tests
        // make a missing end of the interval.
        a->clear();
        b->clear();
        if (!de.isEmpty())
            Ui::type(menu.get(), a->objectName(), de);
        if (!ate.isEmpty())
            Ui::type(menu.get(), b->objectName(), ate);
    }

    std::unique_ptr<TFrmVendralPed> menu;
    std::unique_ptr<GravaBematech> bematech;
    std::unique_ptr<GravaDaruma> daruma;
    std::unique_ptr<GravaElgin> elgin;
    QString publica;
};

// The stamp that readings put in their file names, so 14:25:00 on 31 January 2026 gives
// "20260131_142500". It is taken from the program's own Clock. A name matches only if the clock
// still gives the same second as when the menu named the file.
QString carimbo()
{
    return Clock::now().toString(QStringLiteral("yyyyMMdd_hhmmss"));
}

// One row of the big table: what the cashier chooses, then what must follow. The rows are filled
// by position, so a new field belongs at the end with a default, as yes has. The calls and file
// names may hold %1 where the time stamp goes.
struct Caso {
    const char *nome;
    int tipo;
    const char *botao;
    bool arquivo;  // "Arquivo/Serial" rather than "Impresso"
    bool porData;  // "Data"/"DATA" rather than "Redução"/"COO"
    QString de, ate;
    // The complete log of the click, in order. An empty list means the library must not be called
    // at all, as when a Daruma is asked for LMFS.
    QStringList chamadas;
    QStringList arquivos;  // in MFD, by name
    QStringList assinados; // of those, the ones signed
    QString mensagem;      // part of the last box shown; empty: none expected
    // Queues a "yes" before the click. Only the Elgin X reading needs it, and the test later
    // checks that the answer was really used up.
    bool yes = false;
};

} // namespace

TEST_F(LeiturasMfd, EachVendorButtonAndChoiceCallsItsLibraryAndWritesItsFiles)
{
    const QString s = QStringLiteral("BE0912X"); // the serial reduced to a name part
    // The marker is joined into the strings while the table is built, long before any file is
    // named. It becomes the real stamp only after the click, in expande.
    const QString t = QStringLiteral("%1"); // placeholder for the time stamp
    // The same typed interval reaches the libraries in different forms. 010126 goes as typed to
    // the Bematech fiscal memory, as 01/01/2026 to its mirror, as 01/01/26 to Daruma's mirror and
    // as 01012026 to Daruma's MFD file. The Bematech mirror's name puts "20" before the last two
    // digits even for a COO, so 000001 gives 00002001. Daruma's mirror by COO sends the first
    // number twice, so 12 and 15 become 000012,000012.
    const std::vector<Caso> casos{
        {"Bematech LX printed", Pdv::ImpressoraBematech, "Button1", false, true, {}, {}, {"LeituraX()"}, {}, {}, {}},
        {"Bematech LX to file", Pdv::ImpressoraBematech, "Button1", true, true, {}, {}, {"LeituraXSerial()"},
         {"RETORNO.TXT"}, {}, {}},
        {"Bematech LMFC file by date", Pdv::ImpressoraBematech, "Button2", true, true, "010126", "311226",
         {"DownloadMF(MF" + s + "_" + t + ".TXT)", "LeituraMemoriaFiscalSerialDataPAFECF(010126,311226,c)"},
         {"LMFC" + s + "_" + t + ".TXT", "MF" + s + "_" + t + ".TXT", "RETORNO.TXT"},
         {"LMFC" + s + "_" + t + ".TXT"}, "Local de Gravação Arquivo MFD:  "},
        {"Bematech LMFS file by reduction", Pdv::ImpressoraBematech, "Button3", true, false, "1", "1",
         {"DownloadMF(MF" + s + "_" + t + ".TXT)", "LeituraMemoriaFiscalSerialReducaoPAFECF(1,1,s)"},
         {"LMFS" + s + "_" + t + ".TXT", "MF" + s + "_" + t + ".TXT", "RETORNO.TXT"},
         {"LMFS" + s + "_" + t + ".TXT"}, "Local de Gravação Arquivo MFD:  "},
        {"Bematech LMFC printed by date", Pdv::ImpressoraBematech, "Button2", false, true, "010126", "311226",
         {"LeituraMemoriaFiscalDataMFD(010126,311226,c)"}, {}, {}, {}},
        {"Bematech LMFC printed by reduction", Pdv::ImpressoraBematech, "Button2", false, false, "1", "1",
         {"LeituraMemoriaFiscalReducao(1,1)"}, {}, {}, {}},
        {"Bematech LMFS printed by reduction", Pdv::ImpressoraBematech, "Button3", false, false, "1", "1",
         {"LeituraMemoriaFiscalReducaoMFD(1,1,s)"}, {}, {}, {}},
        {"Bematech mirror by date", Pdv::ImpressoraBematech, "Button4", false, true, "010126", "311226",
         {"EspelhoMFD(ECF_ESP_MFD_" + s + "_01012026_31122026.txt,01/01/2026,31/12/2026,D,1)"},
         {"ECF_ESP_MFD_" + s + "_01012026_31122026.txt"}, {"ECF_ESP_MFD_" + s + "_01012026_31122026.txt"}, {}},
        {"Bematech mirror by COO", Pdv::ImpressoraBematech, "Button4", false, false, "000001", "000002",
         {"EspelhoMFD(ECF_ESP_MFD_" + s + "_00002001_00002002.txt,000001,000002,C,1)"},
         {"ECF_ESP_MFD_" + s + "_00002001_00002002.txt"}, {"ECF_ESP_MFD_" + s + "_00002001_00002002.txt"}, {}},
        {"Bematech MFD file by date", Pdv::ImpressoraBematech, "Button5", false, true, "010126", "311226",
         {"DownloadMFD(MFD" + s + "_" + t + ".TXT,1,01/01/2026,31/12/2026,1)",
          "ArquivoMFD(,01/01/2026,31/12/2026,D,01,2,1)"},
         {"MFD" + s + "_" + t + ".TXT", "TDM" + s + "97771_010126_311226.txt"},
         {"TDM" + s + "97771_010126_311226.txt"}, "Local de Gravação Arquivo MFD:  "},
        {"Bematech MFD file by COO", Pdv::ImpressoraBematech, "Button5", false, false, "1", "2",
         {"DownloadMFD(MFD" + s + "_" + t + ".TXT,2,1,2,1)", "ArquivoMFD(,1,2,C,01,2,1)"},
         {"MFD" + s + "_" + t + ".TXT", "TDM" + s + "97771_1_2.txt"}, {"TDM" + s + "97771_1_2.txt"},
         "Local de Gravação Arquivo MFD:  "},
        {"Daruma LX", Pdv::ImpressoraDaruma, "Button1", true, true, {}, {}, {"Daruma_FI_LeituraX()"}, {}, {}, {}},
        {"Daruma LMFC printed by date", Pdv::ImpressoraDaruma, "Button2", false, true, "010126", "311226",
         {"Daruma_FI_LeituraMemoriaFiscalData(010126,311226)"}, {}, {}, {}},
        {"Daruma LMFC to file", Pdv::ImpressoraDaruma, "Button2", true, true, "010126", "311226", {}, {}, {},
         Pdv::TextoFuncaoDaruma},
        {"Daruma LMFS printed", Pdv::ImpressoraDaruma, "Button3", false, true, "010126", "311226", {}, {}, {},
         Pdv::TextoFuncaoDaruma},
        {"Daruma mirror by date", Pdv::ImpressoraDaruma, "Button4", false, true, "010126", "311226",
         {"Daruma_FIMFD_DownloadDaMFD(01/01/26,31/12/26)"}, {"DARUMA_ESPELHO_MFD.TXT"}, {"DARUMA_ESPELHO_MFD.TXT"},
         "MFD/DARUMA_ESPELHO_MFD.TXT"},
        {"Daruma mirror by COO asks one COO", Pdv::ImpressoraDaruma, "Button4", false, false, "12", "15",
         {"Daruma_FIMFD_DownloadDaMFD(000012,000012)"}, {"DARUMA_ESPELHO_MFD.TXT"}, {"DARUMA_ESPELHO_MFD.TXT"},
         "MFD/DARUMA_ESPELHO_MFD.TXT"},
        {"Daruma MFD file by date", Pdv::ImpressoraDaruma, "Button5", false, true, "010126", "311226",
         {"Daruma_FIMFD_GerarAtoCotepePafData(01012026,31122026)"}, {"DARUMA_ARQUIVO_MFD.TXT"},
         {"DARUMA_ARQUIVO_MFD.TXT"}, "MFD/DARUMA_ARQUIVO_MFD.TXT"},
        {"Daruma MFD file by COO", Pdv::ImpressoraDaruma, "Button5", false, false, "1", "2",
         {"Daruma_FIMFD_GerarAtoCotepePafCOO(000001,000002)"}, {"DARUMA_ARQUIVO_MFD.TXT"},
         {"DARUMA_ARQUIVO_MFD.TXT"}, "MFD/DARUMA_ARQUIVO_MFD.TXT"},
        {"Daruma MFD file by equal COOs", Pdv::ImpressoraDaruma, "Button5", false, false, "7", "7", {}, {}, {},
         "os intervalos devem ser diferentes"},
        {"Elgin LX", Pdv::ImpressoraElgin, "Button1", false, true, {}, {},
         {"Elgin_FechaPortaSerial()", "Elgin_AbrePortaSerial()", "Elgin_LeituraX()"}, {}, {}, {}, true},
        {"Elgin LMFC", Pdv::ImpressoraElgin, "Button2", false, true, "010126", "311226", {}, {}, {},
         "não está disponível"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        prepara(c.tipo);
        const bool mfd = QByteArray(c.botao) == "Button4" || QByteArray(c.botao) == "Button5";
        escolhe(c.arquivo, c.porData, c.de, c.ate, mfd);
        // The answer has to be queued before the click, because the question is asked and answered
        // while the click is still being handled.
        if (c.yes)
            dialogs->answerYes();
        // Leaves out whatever was logged while the menu opened and the interval was typed, so the
        // log holds only the calls of the button.
        limpaLog();
        Ui::click(menu.get(), QString::fromLatin1(c.botao));

        char serieEcf[21] = {};
        if (bematech)
            bematech->Bematech_FI_NumeroSerieMFD(serieEcf);
        // Puts the current stamp in place of %1. Strings without the marker are returned as they
        // are, because QString::arg warns when it finds no place for its argument.
        auto expande = [&](QString x) {
            x.replace(QStringLiteral("{ECF}"), Pdv::letrasEDigitos(QString::fromLatin1(serieEcf)));
            return x.contains(QStringLiteral("%1")) ? x.arg(carimbo()) : x;
        };
        QStringList esperadas;
        for (const QString &x : c.chamadas)
            esperadas << expande(x);
        // Compares the whole list, so an extra call, a missing one or a changed order fails the
        // case just as a wrong argument does.
        EXPECT_EQ(log(), esperadas);
        QStringList arquivos;
        for (const QString &x : c.arquivos)
            arquivos << expande(x);
        // arquivosMfd comes back sorted by name, so the expected names are sorted too and a row
        // may list them in whatever order reads best. The comparison covers the whole folder: a
        // leftover or unexpected file fails the case.
        arquivos.sort();
        EXPECT_EQ(arquivosMfd(), arquivos);
        for (const QString &x : c.assinados) {
            const QString nome = expande(x);
            QString erro;
            EXPECT_TRUE(Ecf::validateFile(folder() + QStringLiteral("/MFD/") + nome, publica, &erro))
                << nome.toStdString() << ": " << erro.toStdString();
        }
        // Without an expected message a dialog may still appear, but its text must not contain
        // "Erro" or "não". With one, it is enough that some dialog contains it, not necessarily
        // the last.
        if (c.mensagem.isEmpty()) {
            for (const auto &d : dialogs->shown())
                EXPECT_FALSE(d.text.contains(QStringLiteral("Erro")) || d.text.contains(QStringLiteral("não")))
                    << d.text.toStdString();
        } else {
            ASSERT_FALSE(dialogs->shown().empty());
            bool achou = false;
            for (const auto &d : dialogs->shown())
                achou = achou || d.text.contains(c.mensagem);
            EXPECT_TRUE(achou) << dialogs->last().toStdString();
        }
        // A queued "yes" that was never consumed would mean that the question was not asked.
        EXPECT_FALSE(dialogs->pendingAnswers());
        // The menu must be gone before the next prepara destroys the library it uses. The folder
        // is removed so that the next case starts with no files from this one.
        menu.reset();
        QDir(folder() + QStringLiteral("/MFD")).removeRecursively();
    }
}

// Uses a Daruma because prepara gives only that printer a Z reduction, so an interval can either
// leave it out or pick it alone.
TEST_F(LeiturasMfd, ListingsShowWhatThePrinterWrote)
{
    prepara(Pdv::ImpressoraDaruma);
    escolhe(false, false, QStringLiteral("1"), QStringLiteral("2"), true);
    Ui::click(menu.get(), QStringLiteral("Button5"));
    const QStringList linhas = memo();
    // At least four lines: the E01 and E02 headers and one E16 line for each of the two X
    // readings.
    ASSERT_GE(linhas.size(), 4);
    EXPECT_TRUE(linhas.at(0).startsWith(QStringLiteral("E01"))) << linhas.at(0).toStdString();
    EXPECT_TRUE(linhas.at(1).startsWith(QStringLiteral("E02")));
    // The two X readings (COO 1 and 2) as other documents; the Z (COO 3)
    // is outside the interval.
    EXPECT_EQ(linhas.filter(QRegularExpression(QStringLiteral("^E16"))).size(), 2);
    EXPECT_TRUE(linhas.filter(QStringLiteral("LEITURA X")).size() == 2);
    EXPECT_EQ(menu->Label5->text(), QStringLiteral("Arquivo MFD gerado com Sucesso."));
    // A finished reading empties its interval field, so the next one has to be typed again.
    EXPECT_EQ(menu->Edit3->text(), QString());

    // The mirror of the Z alone holds the reduction's printed lines.
    escolhe(false, false, QStringLiteral("3"), QStringLiteral("3"), true);
    // Equal ends are accepted here because Daruma's mirror asks for a single COO anyway. Button5
    // refuses them, as the row with 7 and 7 in the table above shows.
    Ui::click(menu.get(), QStringLiteral("Button4"));
    const QStringList espelho = memo();
    EXPECT_TRUE(espelho.join(QLatin1Char('\n')).contains(QStringLiteral("REDUÇÃO Z"))) << espelho.join('\n').toStdString();
    EXPECT_FALSE(espelho.join(QLatin1Char('\n')).contains(QStringLiteral("LEITURA X")));
    EXPECT_EQ(espelho.last(), QStringLiteral("DOCUMENTOS NO INTERVALO: 1"));
}

TEST_F(LeiturasMfd, AnEmptyOrMistypedIntervalAsksNothingAndWritesNothing)
{
    struct Intervalo {
        const char *botao;
        QString de, ate;
        QString mensagem;
    };
    // The first four rows leave one or both ends blank. The others fill both but hold no valid
    // date: one has slashes, one has day 32, and one is a path that must not find its way into a
    // file name.
    const std::vector<Intervalo> casos{
        {"Button2", {}, QStringLiteral("311226"), Pdv::TextoIntervaloVazio},
        {"Button3", QStringLiteral("010126"), {}, Pdv::TextoIntervaloVazio},
        {"Button4", {}, {}, Pdv::TextoIntervaloVazio},
        {"Button5", QStringLiteral("010126"), {}, Pdv::TextoIntervaloVazio},
        {"Button2", QStringLiteral("01/01/26"), QStringLiteral("311226"), Pdv::TextoIntervaloInvalido},
        {"Button4", QStringLiteral("320126"), QStringLiteral("311226"), Pdv::TextoIntervaloInvalido},
        {"Button5", QStringLiteral("../x"), QStringLiteral("311226"), Pdv::TextoIntervaloInvalido},
    };
    // One menu serves the whole table, since a refused reading must change nothing. A file written
    // by one row would also show up in the folder check of the rows after it.
    prepara(Pdv::ImpressoraBematech);
    for (const Intervalo &c : casos) {
        SCOPED_TRACE(std::string(c.botao) + " " + c.de.toStdString() + "-" + c.ate.toStdString());
        const bool mfd = QByteArray(c.botao) == "Button4" || QByteArray(c.botao) == "Button5";
        escolhe(true, true, c.de, c.ate, mfd);
        limpaLog();
        dialogs->clear();
        Ui::click(menu.get(), QString::fromLatin1(c.botao));
        EXPECT_EQ(log(), QStringList());
        EXPECT_EQ(dialogs->last(), c.mensagem);
        EXPECT_EQ(arquivosMfd(), QStringList());
        // The cursor goes back to the first field of the interval, even when the empty one is the
        // second, as in the Button3 row.
        EXPECT_TRUE((mfd ? menu->Edit3 : menu->Edit1)->hasFocus());
    }
}

TEST_F(LeiturasMfd, AMissingResultFileIsSaidAndNothingIsWritten)
{
    struct Faltando {
        int tipo;
        const char *botao;
        bool arquivo;
        QString de, ate;
        QString mensagem;
        // Prefixes of the names expected to remain, because the full names carry the time stamp.
        QStringList restam; // in MFD
    };
    // For Bematech only the first 40 characters of the message are compared, as the start of the
    // dialog's text. The mirror leaves no file behind, while the other two Bematech readings leave
    // the binary download made before the failing call.
    const std::vector<Faltando> casos{
        {Pdv::ImpressoraBematech, "Button2", true, QStringLiteral("010126"), QStringLiteral("311226"),
         Pdv::TextoRetornoAusente.left(40), {QStringLiteral("MF")}},
        {Pdv::ImpressoraBematech, "Button4", false, QStringLiteral("010126"), QStringLiteral("311226"),
         Pdv::TextoRetornoAusente.left(40), {}},
        {Pdv::ImpressoraBematech, "Button5", false, QStringLiteral("010126"), QStringLiteral("311226"),
         Pdv::TextoRetornoAusente.left(40), {QStringLiteral("MFD")}},
        {Pdv::ImpressoraDaruma, "Button4", false, QStringLiteral("010126"), QStringLiteral("311226"),
         Pdv::TextoArquivoNaoCriado, {}},
        {Pdv::ImpressoraDaruma, "Button5", false, QStringLiteral("010126"), QStringLiteral("311226"),
         Pdv::TextoArquivoNaoCriado, {}},
    };
    for (const Faltando &c : casos) {
        SCOPED_TRACE(c.botao);
        prepara(c.tipo);
        // A result file an earlier reading left is not taken for this one's.
        for (const QString &velho : {folder() + QStringLiteral("/MFD/RETORNO.TXT"),
                                     Config::localPath(QStringLiteral("C:\\ARQUIVOSRetorno.TXT")),
                                     Config::localPath(QStringLiteral("C:\\ATOCOTEPE_DARUMA.TXT"))}) {
            // The old RETORNO.TXT is planted only for Button2, the reading that uses that file.
            // Only the MF download may remain there, so the reading also has to remove the old
            // file. For the other buttons a planted file would just add to the count of what
            // remains.
            if (velho.endsWith(QLatin1String("RETORNO.TXT")) && QByteArray(c.botao) != "Button2")
                continue;
            QDir().mkpath(QFileInfo(velho).absolutePath());
            QFile f(velho);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("LEITURA ANTIGA\r\n");
        }
        // Set after prepara, which creates new library objects with the flag off.
        if (bematech)
            bematech->semArquivo = true;
        if (daruma)
            daruma->semArquivo = true;
        const bool mfd = QByteArray(c.botao) == "Button4" || QByteArray(c.botao) == "Button5";
        escolhe(c.arquivo, true, c.de, c.ate, mfd);
        Ui::click(menu.get(), QString::fromLatin1(c.botao));
        bool achou = false;
        for (const auto &d : dialogs->shown())
            achou = achou || d.text.startsWith(c.mensagem);
        EXPECT_TRUE(achou) << dialogs->last().toStdString();
        // Only the binary download the library did write stays.
        QStringList restam = arquivosMfd();
        EXPECT_EQ(restam.size(), c.restam.size()) << restam.join(' ').toStdString();
        // The sizes were compared with EXPECT, which doesn't stop the test, so the loop is bounded
        // by both lists to stay inside them.
        for (int i = 0; i < restam.size() && i < c.restam.size(); ++i)
            EXPECT_TRUE(restam.at(i).startsWith(c.restam.at(i))) << restam.at(i).toStdString();
        // The old text "LEITURA ANTIGA" must not be listed as if it were the result of this
        // reading.
        EXPECT_EQ(memo(), QStringList());
        menu.reset();
        QDir(folder() + QStringLiteral("/MFD")).removeRecursively();
    }
}

TEST_F(LeiturasMfd, NamesFromThePrinterSerialKeepLettersAndDigitsInsideMfd)
{
    // The serial tries to climb two folders and also holds a blank, a colon and a backslash. Only
    // "ECF7x" is left of it, so the file is named "LMFCECF7x_" plus the stamp and stays in the MFD
    // folder.
    prepara(Pdv::ImpressoraBematech, QStringLiteral("../../ECF 7:\\x"));
    escolhe(true, true, QStringLiteral("010126"), QStringLiteral("311226"), false);
    Ui::click(menu.get(), QStringLiteral("Button2"));
    const QString lmfc = QStringLiteral("LMFCECF7x_") + carimbo() + QStringLiteral(".TXT");
    EXPECT_TRUE(arquivosMfd().contains(lmfc)) << arquivosMfd().join(' ').toStdString();
    // Nothing left the folder.
    EXPECT_EQ(QDir(folder()).entryList({QStringLiteral("*.TXT")}, QDir::Files), QStringList());
    // Looks in the parent of the test's folder too, where a path with ".." in it could have put
    // the file.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(folder()).dir().filePath(lmfc)));
    EXPECT_EQ(menu->Label_Local_Grava->text(), Pdv::localGravacao() + lmfc);
    EXPECT_EQ(menu->Button2->text(), QStringLiteral("Memoria Fiscal Completa [LMFC]-AD"));
}

// "Arquivo MFD" on a Bematech: the file the library wrote under its own
// name (the printer's serial, the dates as handed over) is kept under the
// menu's name, "TDM" + the registered serial + "97771_" + the interval as
// typed, signed with its EAD line, and that is the file the cashier is shown.
TEST_F(LeiturasMfd, TheMfdFileTakesTheMenusNameIsSignedAndShown)
{
    const QString s = QStringLiteral("BE0912X");
    struct Nome {
        bool porData;
        QString de, ate, nome;
    };
    for (const Nome &c : {Nome{true, "010126", "311226", "TDM" + s + "97771_010126_311226.txt"},
                          Nome{false, "1", "2", "TDM" + s + "97771_1_2.txt"}}) {
        SCOPED_TRACE(c.nome.toStdString());
        prepara(Pdv::ImpressoraBematech);
        char serieEcf[21] = {};
        bematech->Bematech_FI_NumeroSerieMFD(serieEcf);
        // Rebuilds the name the library gives its file, from the printer's own serial and the ends
        // of the interval as they were handed over: 01/01/2026 for the typed 010126, or the COO
        // unchanged.
        const QString daBiblioteca = Ecf::nomeAtoCotepeBematech(
            QString::fromLatin1(serieEcf).trimmed(),
            c.porData ? Pdv::dataBarras20(c.de) : c.de, c.porData ? Pdv::dataBarras20(c.ate) : c.ate);
        // If both names were the same, the checks that one file exists and the other doesn't could
        // not both hold, so the test stops here.
        ASSERT_NE(daBiblioteca, c.nome);
        escolhe(false, c.porData, c.de, c.ate, true);
        Ui::click(menu.get(), QStringLiteral("Button5"));
        const QString caminho = Pdv::pastaMfd() + c.nome;
        EXPECT_TRUE(arquivosMfd().contains(c.nome)) << arquivosMfd().join(' ').toStdString();
        EXPECT_FALSE(arquivosMfd().contains(daBiblioteca));
        QString erro;
        EXPECT_TRUE(Ecf::validateFile(caminho, publica, &erro)) << erro.toStdString();
        QStringList linhas;
        ASSERT_TRUE(Pdv::leArquivoTexto(caminho, &linhas));
        // The first line must be the E01 record and the last one the EAD signature, so fewer than
        // two lines cannot be right. Stopping here also keeps first() and last() off an empty
        // list.
        ASSERT_GE(linhas.size(), 2);
        EXPECT_TRUE(linhas.first().startsWith(QStringLiteral("E01"))) << linhas.first().toStdString();
        EXPECT_TRUE(linhas.last().startsWith(QStringLiteral("EAD"))) << linhas.last().toStdString();
        const QString nativo = QDir::toNativeSeparators(caminho);
        EXPECT_TRUE(dialogs->texts().contains(QStringLiteral("Local de Gravação Arquivo MFD:  ") + nativo))
            << dialogs->texts().join(" | ").toStdString();
        EXPECT_EQ(menu->Label_Local_Grava->text(), QStringLiteral("LOCAL: ") + nativo);
        // value(2) gives an empty string when the memo has fewer than three lines, so a short memo
        // fails the comparison without an access past the end.
        EXPECT_EQ(memo().value(2), QStringLiteral("Local do Arquivo MFD:  ") + nativo);
        EXPECT_EQ(Pdv::ArquivoEAD(), caminho);
        menu.reset();
        QDir(folder() + QStringLiteral("/MFD")).removeRecursively();
    }
}

TEST_F(LeiturasMfd, UnsupportedBematechModelsHaveNoMirrorNorMfdFile)
{
    prepara(Pdv::ImpressoraBematech);
    // Everything that uses the old printer is taken down before its folder is deleted: the menu,
    // the registered pointer, the logged library and finally the till's connection.
    menu.reset();
    // An older printer in the same folder.
    Pdv::usaBematech(nullptr);
    bematech.reset();
    Pdv::impressoraCaixa().fecha();
    QDir(pastaEcf()).removeRecursively();
    {
        // Lives in its own block so that this emulator is destroyed before the till opens the same
        // folder.
        Ecf::EmuladorEcf ecf(pastaEcf());
        ASSERT_TRUE(ecf.cria(Ecf::Fabricante::Bematech, QString(), nullptr, QStringLiteral("MP25FI")));
    }
    ASSERT_TRUE(Pdv::impressoraCaixa().abre(Pdv::ImpressoraBematech, pastaEcf()));
    bematech = std::make_unique<GravaBematech>(*Pdv::impressoraCaixa().emulador());
    Pdv::usaBematech(bematech.get());
    // The grand total and serial that prepara stored belong to the printer just deleted. The check
    // is switched off so that the refusal seen below comes from the model alone.
    Pdv::passosFiscais().verificaGtSerie = {};
    menu = std::make_unique<TFrmVendralPed>();
    menu->show();
    for (const char *botao : {"Button4", "Button5"}) {
        SCOPED_TRACE(botao);
        escolhe(false, true, QStringLiteral("010126"), QStringLiteral("311226"), true);
        dialogs->clear();
        limpaLog();
        Ui::click(menu.get(), QString::fromLatin1(botao));
        EXPECT_EQ(dialogs->last(), Pdv::TextoModeloSemSuporte);
        // The model is refused before any logged call is made, so the printer is not asked for a
        // download first.
        EXPECT_EQ(log(), QStringList());
        EXPECT_EQ(arquivosMfd(), QStringList());
    }
}

TEST_F(LeiturasMfd, TheMenuWithItsReadingsAt1024x768)
{
    prepara(Pdv::ImpressoraDaruma);
    escolhe(false, true, QStringLiteral("010126"), QStringLiteral("311226"), true);
    Ui::click(menu.get(), QStringLiteral("Button4"));
    for (const char *nome : {"Button1", "Button2", "Button3", "Button4", "Button5"})
        EXPECT_TRUE(Ui::find<QPushButton>(menu.get(), QString::fromLatin1(nome))->isEnabled()) << nome;
    // A maximized window would not take the size given on the next line, so it goes back to its
    // normal state first. The minimum size hint then tells whether the layout really fits in 1024
    // by 768.
    menu->setWindowState(Qt::WindowNoState);
    menu->resize(1024, 768);
    QApplication::processEvents();
    EXPECT_LE(menu->minimumSizeHint().width(), 1024);
    EXPECT_LE(menu->minimumSizeHint().height(), 768);
    // The picture is saved only when the variable names a folder. An ordinary run skips it.
    if (const QString pasta = qEnvironmentVariable("VENDRAL_GRAB_DIR"); !pasta.isEmpty())
        Ui::grab(menu.get(), pasta + QStringLiteral("/menu-fiscal-leituras.png"));
}

// ------------------------------------------------------------------ Elgin

TEST(LinhasElgin, PrinterTextBecomesLines)
{
    struct Texto {
        const char *nome;
        QByteArray bytes;
        QStringList linhas;
    };
    // Lines are 48 characters wide. Of 100 characters, 96 fill two lines and the last 4 are
    // dropped, because no line feed ends them. A line feed right after a full line adds no empty
    // line. The escape is written as a separate literal because the E or F after it would
    // otherwise be read as more hexadecimal digits.
    const std::vector<Texto> casos{
        {"100 characters without a line feed", QByteArray(100, 'A'),
         {QString(48, QLatin1Char('A')), QString(48, QLatin1Char('A'))}},
        {"two line feeds leave an empty line", QByteArray("AB\n\nCD\n"), {"AB", "", "CD"}},
        {"an escape and its byte are skipped", QByteArray("\x1b" "EAB\x1b" "F\n"), {"AB"}},
        {"a full line and its line feed", QByteArray(48, 'B') + "\nC\n", {QString(48, QLatin1Char('B')), "C"}},
        {"a carriage return is kept", QByteArray("A\r\n"), {"A\r"}},
        {"Windows-1252 letters", QByteArray("REDU\xC7\xC3O\n"), {QStringLiteral("REDUÇÃO")}},
    };
    for (const Texto &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Pdv::linhasImpressoraElgin(c.bytes), c.linhas);
    }
}

// The same fixture under another name, so that the tests of the Elgin dialog form a suite of their
// own.
class ElginMemoriaFiscal : public LeiturasMfd {};

TEST_F(ElginMemoriaFiscal, EachKindAndDestinationCallsItsReadingAndListsTheFile)
{
    struct Escolha {
        bool reducao, serial, simplificada;
        QString de, ate;
        QString chamada;
        bool lista;
    };
    // The dates are typed as 010126 and sent as 01/01/26, while reduction numbers go as typed. The
    // last argument is "s" for simplified and "c" for complete. Only the serial destination leaves
    // a file to list.
    const std::vector<Escolha> casos{
        {false, false, true, QStringLiteral("010126"), QStringLiteral("311226"),
         QStringLiteral("Elgin_LeituraMemoriaFiscalData(01/01/26,31/12/26,s)"), false},
        {false, true, false, QStringLiteral("010126"), QStringLiteral("311226"),
         QStringLiteral("Elgin_LeituraMemoriaFiscalSerialData(01/01/26,31/12/26,c)"), true},
        {true, false, true, QStringLiteral("000001"), QStringLiteral("000001"),
         QStringLiteral("Elgin_LeituraMemoriaFiscalReducao(000001,000001,s)"), false},
        {true, true, true, QStringLiteral("000001"), QStringLiteral("000001"),
         QStringLiteral("Elgin_LeituraMemoriaFiscalSerialReducao(000001,000001,s)"), true},
    };
    prepara(Pdv::ImpressoraElgin);
    // These tests open the dialog directly and not through the menu, so they open the port
    // themselves.
    ASSERT_EQ(elgin->Elgin_AbrePortaSerial(), 1);
    for (const Escolha &c : casos) {
        SCOPED_TRACE(c.chamada.toStdString());
        // A new dialog for each row, so the choices start from their defaults and not from what
        // the row before left.
        TfrmElginMemoriaFiscal d(nullptr, elgin.get());
        d.show();
        EXPECT_EQ(d.windowTitle(), TfrmElginMemoriaFiscal::Titulo);
        auto espaco = [](QWidget *w) {
            w->setFocus();
            QTest::keyClick(w, Qt::Key_Space);
        };
        espaco(c.reducao ? d.rgTipoReducao : d.rgTipoData);
        espaco(c.serial ? d.rgDestinoSerial : d.rgDestinoImpressora);
        // The box starts checked, meaning simplified, and the space bar toggles it. It is
        // therefore pressed only when the complete reading is wanted.
        if (!c.simplificada)
            espaco(d.cbSimples);
        d.Edtinicial->setFocus();
        // Moves the cursor to the start without selecting anything, so the typed digits fill the
        // field from its first position.
        d.Edtinicial->home(false);
        QTest::keyClicks(d.Edtinicial, c.de);
        d.EdtFinal->setFocus();
        d.EdtFinal->home(false);
        QTest::keyClicks(d.EdtFinal, c.ate);
        // Removes the file of an earlier row. Otherwise a serial reading could list old text, and
        // the check that a printed reading leaves no file would fail for the wrong reason.
        QFile::remove(Config::programFile(QStringLiteral("impr.txt")));
        elgin->log.clear();
        dialogs->clear();
        d.Button1->setFocus();
        QTest::keyClick(d.Button1, Qt::Key_Space);
        EXPECT_EQ(elgin->log.join(' ').toStdString(), c.chamada.toStdString());
        EXPECT_TRUE(dialogs->shown().empty()) << dialogs->last().toStdString();
        const QStringList linhas = d.Memo1->toPlainText().split(QLatin1Char('\n'));
        if (c.lista) {
            EXPECT_EQ(linhas.value(0).trimmed(), QStringLiteral("LEITURA DA MEMÓRIA FISCAL"));
            EXPECT_TRUE(linhas.contains(c.simplificada ? QStringLiteral("SIMPLIFICADA") : QStringLiteral("COMPLETA")));
        } else {
            EXPECT_EQ(d.Memo1->toPlainText(), QString());
            EXPECT_FALSE(QFileInfo::exists(Config::programFile(QStringLiteral("impr.txt"))));
        }
    }
}

TEST_F(ElginMemoriaFiscal, AMissingResultFileIsSaidAndSairClosesThePort)
{
    prepara(Pdv::ImpressoraElgin);
    ASSERT_EQ(elgin->Elgin_AbrePortaSerial(), 1);
    // Takes effect because the dialog starts with the reading by date, and the serial call by date
    // is the one that obeys this flag.
    elgin->semArquivo = true;
    TfrmElginMemoriaFiscal d(nullptr, elgin.get());
    d.show();
    d.rgDestinoSerial->setFocus();
    QTest::keyClick(d.rgDestinoSerial, Qt::Key_Space);
    d.Edtinicial->setFocus();
    QTest::keyClicks(d.Edtinicial, QStringLiteral("010126"));
    d.EdtFinal->setFocus();
    QTest::keyClicks(d.EdtFinal, QStringLiteral("311226"));
    // An old result is put in place on purpose. The dialog must report that nothing came back and
    // must not list "ANTIGA".
    QFile velho(Config::programFile(QStringLiteral("impr.txt")));
    ASSERT_TRUE(velho.open(QIODevice::WriteOnly));
    velho.write("ANTIGA\n");
    velho.close();
    QTest::keyClick(d.Button1, Qt::Key_Space);
    EXPECT_EQ(dialogs->last(), TfrmElginMemoriaFiscal::TextoSemRetorno);
    EXPECT_EQ(d.Memo1->toPlainText(), QString());
    if (const QString pasta = qEnvironmentVariable("VENDRAL_GRAB_DIR"); !pasta.isEmpty())
        Ui::grab(&d, pasta + QStringLiteral("/elgin-memoria-fiscal.png"));

    // Clears the reading's own calls, so that closing the port is the only one left to compare
    // after Button2.
    elgin->log.clear();
    QTest::keyClick(d.Button2, Qt::Key_Space);
    EXPECT_EQ(elgin->log, QStringList{QStringLiteral("Elgin_FechaPortaSerial()")});
    EXPECT_EQ(d.result(), QDialog::Accepted);
}

