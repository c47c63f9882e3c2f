// "N - IDENTIFICAÇÃO DO PAF-ECF" driven from the fiscal menu after the
// printer was configured: the report on each vendor's paper, the signed
// identification file with its records at their widths, and the closed day
// of a Bematech that prints and writes nothing.
#include "ConfiguraTeste.h"

#include "fiscal/logic/BematechApi.h"
#include "pos/fiscalmenu/logic/IdentificacaoPaf.h"
#include "support/Ui.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>

namespace {

QStringList goldenIdentificacao(const QString &nome)
{
    QFile f(QDir(QStringLiteral(VENDRAL_DADOS_POS)).filePath(nome));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

QString semBrancosADireita(QString t)
{
    while (!t.isEmpty() && t.back() == QLatin1Char(' '))
        t.chop(1);
    return t;
}

class IdentificacaoPaf : public ConfiguraTeste::Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        instalaAssinatura();
        menu->resize(1024, 768);
        menu->show();
        QApplication::setActiveWindow(menu.get());
        QApplication::processEvents();
    }

    // The till's printer of `tipo`, configured.
    void configurada(int tipo)
    {
        impressora(tipo);
        menu->PAF_Configura_Impressora->click();
        QFile::remove(arquivo());
        Pdv::estadoPdv() = Pdv::EstadoPdv();
        dialogs->clear();
    }

    QString arquivo() const { return folder() + QStringLiteral("/MFD/") + Pdv::NomeArquivoIdentificacao; }

    // The paper printed since `antes`, without the blanks that fill each line.
    QStringList impressoDesde(int antes) const
    {
        QStringList l;
        const QStringList papel = bobina();
        for (qsizetype i = antes; i < papel.size(); ++i)
            l << semBrancosADireita(papel.at(i));
        return l;
    }
};

// Each vendor's report, as its paper shows it (each line cut to 48
// characters); Elgin prints Daruma's lines but for the back office's name.
TEST_F(IdentificacaoPaf, TheReportOfEachVendorPrintsItsLines)
{
    QStringList elgin = goldenIdentificacao(QStringLiteral("identificacao_daruma.txt"));
    ASSERT_EQ(elgin.size(), 52);
    ASSERT_EQ(elgin.at(17), QStringLiteral("VENDRAL2.EXE"));
    elgin[17] = QStringLiteral("VENDRAL2.exe");
    elgin.last().replace(QStringLiteral("DR0810BR000000012345"), QStringLiteral("EL030900000000007788"));
    struct Caso {
        int tipo;
        QStringList linhas;
    };
    for (const Caso &c : {Caso{Pdv::ImpressoraBematech, goldenIdentificacao(QStringLiteral("identificacao_bematech.txt"))},
                          Caso{Pdv::ImpressoraDaruma, goldenIdentificacao(QStringLiteral("identificacao_daruma.txt"))},
                          Caso{Pdv::ImpressoraElgin, elgin}}) {
        SCOPED_TRACE(c.tipo);
        configurada(c.tipo);
        if (c.tipo == Pdv::ImpressoraElgin) {
            // Elgin's identification is not recorded by the configuration.
            parametros({{QStringLiteral("R1_NUMERO_FABRICACAO"), QStringLiteral("EL030900000000007788")}});
        }
        const int antes = int(bobina().size());
        Ui::click(menu.get(), QStringLiteral("Button14"));
        const QStringList papel = impressoDesde(antes);
        ASSERT_GE(papel.size(), c.linhas.size() + 1);
        // The report's lines, then the printer's closing line.
        EXPECT_EQ(papel.mid(papel.size() - c.linhas.size() - 1, c.linhas.size()), c.linhas);
        EXPECT_EQ(Pdv::linhasRelatorioIdentificacao(c.tipo, Pdv::leDadosIdentificacao()).size(),
                  c.tipo == Pdv::ImpressoraBematech ? 53 : 52);
        EXPECT_TRUE(QFile::exists(arquivo()));
    }
}

// The file: N1, N2, 18 N3 and N9 at their exact widths, CR LF, then a valid
// EAD line; the MD5 list keeps its own file.
TEST_F(IdentificacaoPaf, TheFileHasItsRecordsAtTheirWidthsAndAValidSignature)
{
    configurada(Pdv::ImpressoraBematech);
    exec(QStringLiteral("UPDATE NEXT SET PAF_LAUDO = 'LAUDO-12345678', MD5_CSWMFD_DLL = ?"),
         {QStringLiteral("0123456789ABCDEF0123456789ABCDEFX")});

    Ui::click(menu.get(), QStringLiteral("Button14"));

    QFile f(arquivo());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QString erro;
    EXPECT_TRUE(Ecf::validateFile(arquivo(), publica, &erro)) << erro.toStdString();
    QList<QByteArray> linhas = bytes.split('\n');
    ASSERT_EQ(linhas.takeLast(), QByteArray());
    for (const QByteArray &l : linhas)
        EXPECT_TRUE(l.endsWith('\r')) << l.constData();
    ASSERT_EQ(linhas.size(), 22);
    auto registro = [&](int i) { return QString::fromLatin1(linhas.at(i).chopped(1)); };

    const QString cnpj = QStringLiteral("11444777000161");
    const QString isento = QStringLiteral("ISENTO        ");
    EXPECT_EQ(registro(0), QStringLiteral("N1") + cnpj + isento + QStringLiteral("000000        ")
                               + QStringLiteral("VENDRAL SISTEMAS LTDA").leftJustified(50));
    EXPECT_EQ(registro(1), QStringLiteral("N2") + QStringLiteral("LAUDO-1234") + QStringLiteral("VENDRAL").leftJustified(50)
                               + QStringLiteral("ZEPH7     "));
    const QStringList nomes = Pdv::nomesArquivosIdentificacao();
    const QStringList esperados{QStringLiteral("VENDRAL1.exe"), QStringLiteral("VENDRAL2.exe"), QStringLiteral("AX6R32.DLL")};
    EXPECT_EQ(nomes.mid(0, 3), esperados);
    for (int i = 0; i < 18; ++i) {
        SCOPED_TRACE(i);
        const QString r = registro(2 + i);
        ASSERT_EQ(r.size(), 84);
        EXPECT_EQ(r.left(2), QStringLiteral("N3"));
        EXPECT_EQ(r.mid(2, 50), nomes.at(i).leftJustified(50));
        const QString listado = i == 0 ? QStringLiteral("VENDRAL1.EXE") : i == 1 ? QStringLiteral("VENDRAL2.EXE") : nomes.at(i);
        EXPECT_EQ(r.mid(52), i == 17 ? QStringLiteral("0123456789ABCDEF0123456789ABCDEF") : md5(conteudo(listado)));
    }
    EXPECT_EQ(registro(20), QStringLiteral("N9") + cnpj + isento + QStringLiteral("000018"));
    EXPECT_EQ(registro(0).size(), 94);
    EXPECT_EQ(registro(1).size(), 72);
    EXPECT_EQ(registro(20).size(), 36);
    EXPECT_TRUE(registro(21).startsWith(QStringLiteral("EAD")));
    EXPECT_EQ(registro(21).size(), 3 + 256);

    // What the screen shows: the records, where they went, the path told.
    EXPECT_EQ(memo(), QStringList(QStringList() << registro(0) << registro(1)) + [&] {
        QStringList l;
        for (int i = 2; i <= 20; ++i)
            l << registro(i);
        return l;
    }());
    EXPECT_EQ(menu->Label_Local_Grava->text(), QStringLiteral("LOCAL: ") + folder() + QStringLiteral("/MFD/PAF_VENDRAL_ZEPH7.TXT"));
    EXPECT_EQ(menu->Label5->text(), TFrmVendralPed::TextoRepouso);
    EXPECT_TRUE(dialogs->texts().contains(folder() + QStringLiteral("/MFD/PAF_VENDRAL_ZEPH7.TXT")));
    EXPECT_EQ(QDir(folder() + QStringLiteral("/MFD")).entryList(QDir::Files, QDir::Name),
              (QStringList{QStringLiteral("PAF_VENDRAL_ZEPH7.TXT"), QStringLiteral("md5_relacao.TXT")}));
    if (const QString pasta = qEnvironmentVariable("VENDRAL_GRAB_DIR"); !pasta.isEmpty()) {
        menu->setWindowState(Qt::WindowNoState);
        menu->resize(1024, 768);
        QApplication::processEvents();
        Ui::grab(menu.get(), pasta + QStringLiteral("/menu-fiscal-identificacao.png"));
    }
}

// A Bematech whose day is closed (today's Z reduction made): the check says
// so, and nothing is printed or written.
TEST_F(IdentificacaoPaf, AClosedDayPrintsAndWritesNothing)
{
    configurada(Pdv::ImpressoraBematech);
    ASSERT_EQ(Pdv::bematech()->Bematech_FI_ReducaoZ("", ""), 1);
    const QStringList papel = bobina();
    menu->Memo1->setPlainText(QStringLiteral("listagem anterior"));

    Ui::click(menu.get(), QStringLiteral("Button14"));

    EXPECT_EQ(bobina(), papel);
    EXPECT_FALSE(QFile::exists(arquivo()));
    EXPECT_FALSE(QFile::exists(arquivo() + QStringLiteral(".tmp")));
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("[VENDRAL] -> ATENÇÃO_:  Informações da Impressora Fiscal  ! \n"
                                                           "Redução Z Já emitida, CAIXA ENCERRADO !!! ")});
    EXPECT_EQ(memo(), QStringList());
    EXPECT_TRUE(Pdv::estadoPdv().bloqueado());
}

// A developer CNPJ that is no number of up to 14 digits: the report is
// printed, then the message names the field, and no file is written.
TEST_F(IdentificacaoPaf, ACnpjThatIsNoNumberWritesNoFile)
{
    configurada(Pdv::ImpressoraDaruma);
    for (const char *cnpj : {"11.444.777/0001-61", "", "114447770001610"}) {
        SCOPED_TRACE(cnpj);
        exec(QStringLiteral("UPDATE NEXT SET PAF_CNPJ = ?"), {QString::fromLatin1(cnpj)});
        dialogs->clear();
        Ui::click(menu.get(), QStringLiteral("Button14"));
        EXPECT_FALSE(QFile::exists(arquivo()));
        ASSERT_FALSE(dialogs->shown().empty());
        EXPECT_EQ(dialogs->shown().back().kind, Dialogs::Kind::Error);
        EXPECT_TRUE(dialogs->last().contains(QStringLiteral("NEXT.PAF_CNPJ"))) << dialogs->last().toStdString();
        EXPECT_EQ(menu->Label5->text(), TFrmVendralPed::TextoRepouso);
    }
}

// With Dataregis or Sweda nothing is printed; the file is still written.
TEST_F(IdentificacaoPaf, WithoutAReportThePrinterPrintsNothingAndTheFileIsWritten)
{
    for (int tipo : {Pdv::ImpressoraDataregis, Pdv::ImpressoraSweda}) {
        SCOPED_TRACE(tipo);
        configurada(Pdv::ImpressoraBematech);
        impressora(tipo);
        const QStringList papel = bobina();
        Ui::click(menu.get(), QStringLiteral("Button14"));
        EXPECT_EQ(bobina(), papel);
        QString erro;
        EXPECT_TRUE(Ecf::validateFile(arquivo(), publica, &erro)) << erro.toStdString();
        EXPECT_EQ(memo().size(), 21);
    }
}

} // namespace
