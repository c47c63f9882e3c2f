// "Configura Impressora Fiscal" on the emulated printers: the MD5 list of
// the installed program files and its file, the printer's identification in
// PARAMETROS and R001, the program's and developer's in PARAMETROS and NEXT.
#include "ConfiguraTeste.h"

#include "fiscal/logic/BematechApi.h"
#include "fiscal/logic/Portas.h"
#include "pos/day/logic/LeituraXPdv.h"
#include "pos/sale/logic/EstadoPdv.h"
#include "pos/sale/logic/ImpressoraCaixa.h"
#include "pos/sale/logic/ImpressoraNoLogin.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSet>

namespace {

using Colunas = QVariantMap;

const QStringList ColunasParametros{
    QStringLiteral("R1_NUMERO_FABRICACAO"),       QStringLiteral("R1_LETRA_MF_ADICIONAL"),
    QStringLiteral("R1_TIPO_ECF"),                QStringLiteral("R1_MARCA_ECF"),
    QStringLiteral("R1_MODELO_ECF"),              QStringLiteral("R1_VERSAO_SOFT_SB"),
    QStringLiteral("R1_DATA_INST_SOFT_SB"),       QStringLiteral("R1_HORA_INST_SOFT_SB"),
    QStringLiteral("R1_NUM_CAIXA"),               QStringLiteral("INDICE"),
    QStringLiteral("R1_CNPJ_ESTABELECIMENTO"),    QStringLiteral("R1_INSC_EST_ESTABELECIMENTO"),
    QStringLiteral("ECF_NUMERO_FABRICACAO"),      QStringLiteral("R1_PAF_GT"),
    QStringLiteral("HORAFUNCIONAMENTO"),          QStringLiteral("R1_CNPJ_EMP_DESENVOLVEDORA"),
    QStringLiteral("R1_INSC_EMP_DESENVOLVEDORA"), QStringLiteral("R1_INSC_MUN_DESENVOLVEDORA"),
    QStringLiteral("R1_DENOMIN_DESENVOLVEDORA"),  QStringLiteral("R1_NOME_COM_PAF"),
    QStringLiteral("R1_VER_PAF"),                 QStringLiteral("R1_VER_ER_PAF_ECF"),
    QStringLiteral("R1_MD5"),
};
const QStringList ColunasR001{QStringLiteral("ECF_NUMERO_FABRICACAO"), QStringLiteral("R1_PAF_GT"),
                              QStringLiteral("R1_MD5")};

QStringList colunasNext()
{
    QStringList c{QStringLiteral("PAF_LAUDO"),      QStringLiteral("PAF_RAZAO"),    QStringLiteral("PAF_NOME_COMERCIAL"),
                  QStringLiteral("PAF_VERSAO"),     QStringLiteral("PAF_EXECUTAVEL"), QStringLiteral("PAF_CNPJ"),
                  QStringLiteral("PAF_ENDERECO"),   QStringLiteral("PAF_TELEFONE"), QStringLiteral("PAF_CONTATO"),
                  QStringLiteral("PAF_MD5")};
    for (const Pdv::ArquivoPaf &a : Pdv::arquivosMd5())
        c << a.coluna;
    return c;
}

// What a run leaves when the printer says nothing of them.
const Colunas Anteriores{
    {QStringLiteral("R1_MARCA_ECF"), QStringLiteral("MARCA ANTERIOR")},
    {QStringLiteral("R1_DATA_INST_SOFT_SB"), QStringLiteral("01012000")},
    {QStringLiteral("R1_HORA_INST_SOFT_SB"), QStringLiteral("123000")},
    {QStringLiteral("HORAFUNCIONAMENTO"), QStringLiteral("08H AS 18H")},
};

class ConfiguraEcf : public ConfiguraTeste::Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        anteriores();
    }

    // The columns as an earlier run and the last mirror refresh left them.
    void anteriores()
    {
        parametros(Anteriores);
        QSqlQuery q(paramDb());
        ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM R001")));
        ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO R001 (CODPARAMETRO, ECF_NUMERO_FABRICACAO, R1_PAF_GT) "
                                             "SELECT CODPARAMETRO, 'SERIE ANTERIOR', 'GT ANTERIOR' FROM PARAMETROS")));
        ASSERT_TRUE(q.exec());
    }

    // The MD5 list as it should be: each file's label and the digest of
    // what the installation holds.
    QStringList listaEsperada(const QSet<int> &faltam = {}) const
    {
        QStringList l;
        for (int i = 0; i < Pdv::QuantidadeArquivosPaf; ++i) {
            const Pdv::ArquivoPaf &a = Pdv::arquivosMd5()[size_t(i)];
            if (!faltam.contains(i))
                l << a.rotulo + md5(conteudo(a.arquivo));
        }
        return l;
    }
    QByteArray arquivoLista() const
    {
        QFile f(folder() + QStringLiteral("/MFD/md5_relacao.TXT"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    static QByteArray bytesDe(const QStringList &linhas)
    {
        QByteArray b;
        for (const QString &l : linhas)
            b += l.toLatin1() + "\r\n";
        return b;
    }
    Colunas parametrosAgora() const { return linha(paramDb(), QStringLiteral("PARAMETROS"), ColunasParametros); }
    Colunas r001Agora() const { return linha(paramDb(), QStringLiteral("R001"), ColunasR001); }
    Colunas nextAgora() const { return linha(db(), QStringLiteral("NEXT"), colunasNext()); }

    // The program's and developer's identification and this run's digests.
    Colunas identificacaoParametros(const QString &md5Lista) const
    {
        return {{QStringLiteral("R1_CNPJ_EMP_DESENVOLVEDORA"), QStringLiteral("11444777000161")},
                {QStringLiteral("R1_INSC_EMP_DESENVOLVEDORA"), QStringLiteral("ISENTO")},
                {QStringLiteral("R1_INSC_MUN_DESENVOLVEDORA"), QStringLiteral("000000")},
                {QStringLiteral("R1_DENOMIN_DESENVOLVEDORA"), QStringLiteral("VENDRAL SISTEMAS LTDA")},
                {QStringLiteral("R1_NOME_COM_PAF"), QStringLiteral("VENDRAL")},
                {QStringLiteral("R1_VER_PAF"), QStringLiteral("ZEPH7")},
                {QStringLiteral("R1_VER_ER_PAF_ECF"), QStringLiteral("0202")},
                {QStringLiteral("R1_MD5"), md5Lista}};
    }
    Colunas nextEsperado(const QString &md5Lista) const
    {
        Colunas n{{QStringLiteral("PAF_LAUDO"), QStringLiteral("VDR0122026")},
                  {QStringLiteral("PAF_RAZAO"), QStringLiteral("VENDRAL SISTEMAS LTDA")},
                  {QStringLiteral("PAF_NOME_COMERCIAL"), QStringLiteral("VENDRAL")},
                  {QStringLiteral("PAF_VERSAO"), QStringLiteral("ZEPH7")},
                  {QStringLiteral("PAF_EXECUTAVEL"), QStringLiteral("VENDRAL1.EXE")},
                  {QStringLiteral("PAF_CNPJ"), QStringLiteral("11444777000161")},
                  {QStringLiteral("PAF_ENDERECO"), QStringLiteral("RUA DAS PALMEIRAS, 100 - SAO PAULO/SP")},
                  {QStringLiteral("PAF_TELEFONE"), QStringLiteral("(11) 3000-0000")},
                  {QStringLiteral("PAF_CONTATO"), QStringLiteral("ATENDIMENTO TECNICO VENDRAL")},
                  {QStringLiteral("PAF_MD5"), md5Lista}};
        for (const Pdv::ArquivoPaf &a : Pdv::arquivosMd5())
            n.insert(a.coluna, md5(conteudo(a.arquivo)));
        return n;
    }

    static QString resumo(const QString &lista)
    {
        return QStringLiteral("RELAÇÃO DOS PRINCIPAIS ARQUIVOS MD5: \nMD5 PRINCIPAL: md5_relacao.txt   : ") + lista
               + QStringLiteral("\nMD5 EXECUTÁVEL PAF:  VENDRAL1.exe : ") + md5(conteudo(QStringLiteral("VENDRAL1.EXE")))
               + QStringLiteral("\nMD5 EXECUTÁVEL Retaquarda_:  VENDRAL2.exe : ")
               + md5(conteudo(QStringLiteral("VENDRAL2.EXE")));
    }
};

const QString CnpjUsuario = QStringLiteral("11222333000181");
const QString IeUsuario = QStringLiteral("123456789110"); // "123.456.789.110" does not fit in 14

// The three printers that record their identification: the columns equal
// the tables of the configuration, each cut to its column.
TEST_F(ConfiguraEcf, EachPrinterRecordsItsIdentificationCutToItsColumns)
{
    const QString serieMfd = QStringLiteral("BE091010100011200001");
    const QString serieAntiga = QStringLiteral("BE0910MP20FI001");
    const QString serieDaruma = QStringLiteral("DR0810BR000000012345");
    const QString gtCifrado = Ecf::EmuladorEcf::cifra(QString(21, QLatin1Char('0')));
    struct Caso {
        const char *nome;
        std::function<void()> prepara;
        Colunas parametros; // besides the identification of the program
        Colunas r001;       // besides R1_MD5
        QStringList caixas; // after the MD5 boxes
    };
    const std::vector<Caso> casos{
        {"Bematech MP-4000 TH FI",
         [this] { impressora(Pdv::ImpressoraBematech); },
         {{QStringLiteral("R1_NUMERO_FABRICACAO"), serieMfd},
          {QStringLiteral("R1_LETRA_MF_ADICIONAL"), QStringLiteral(" ")},
          {QStringLiteral("R1_TIPO_ECF"), QStringLiteral("ECF-IF")},
          {QStringLiteral("R1_MARCA_ECF"), QStringLiteral("BEMATECH")},
          {QStringLiteral("R1_MODELO_ECF"), QStringLiteral("MP-4000 TH FI")},
          {QStringLiteral("R1_VERSAO_SOFT_SB"), QStringLiteral("0100")},
          {QStringLiteral("R1_DATA_INST_SOFT_SB"), QStringLiteral("02012012")},
          {QStringLiteral("R1_HORA_INST_SOFT_SB"), QStringLiteral("080000")},
          {QStringLiteral("R1_NUM_CAIXA"), QStringLiteral("01")},
          {QStringLiteral("INDICE"), QStringLiteral("01")},
          {QStringLiteral("R1_CNPJ_ESTABELECIMENTO"), CnpjUsuario},
          {QStringLiteral("R1_INSC_EST_ESTABELECIMENTO"), IeUsuario},
          {QStringLiteral("ECF_NUMERO_FABRICACAO"), Ecf::EmuladorEcf::cifra(serieMfd.left(16))},
          {QStringLiteral("R1_PAF_GT"), gtCifrado},
          {QStringLiteral("HORAFUNCIONAMENTO"), Anteriores.value(QStringLiteral("HORAFUNCIONAMENTO"))}},
         {{QStringLiteral("ECF_NUMERO_FABRICACAO"), Ecf::EmuladorEcf::cifra(serieMfd.left(16))},
          {QStringLiteral("R1_PAF_GT"), gtCifrado}},
         {QStringLiteral("Modelo MP2000/2100/MP4000 Série_:  ") + serieMfd, QStringLiteral("Dados Gravados com sucesso !!! ")}},
        {"Bematech MP20FI",
         [&] { impressoraModelo(Pdv::ImpressoraBematech, QStringLiteral("MP20FI"), serieAntiga); },
         {{QStringLiteral("R1_NUMERO_FABRICACAO"), serieAntiga},
          {QStringLiteral("R1_LETRA_MF_ADICIONAL"), QStringLiteral("A")},
          {QStringLiteral("R1_TIPO_ECF"), QStringLiteral("Bematec")},
          {QStringLiteral("R1_MARCA_ECF"), Anteriores.value(QStringLiteral("R1_MARCA_ECF"))},
          {QStringLiteral("R1_MODELO_ECF"), QStringLiteral("MP20FI")},
          {QStringLiteral("R1_VERSAO_SOFT_SB"), QStringLiteral("0100")},
          {QStringLiteral("R1_DATA_INST_SOFT_SB"), Anteriores.value(QStringLiteral("R1_DATA_INST_SOFT_SB"))},
          {QStringLiteral("R1_HORA_INST_SOFT_SB"), Anteriores.value(QStringLiteral("R1_HORA_INST_SOFT_SB"))},
          {QStringLiteral("R1_NUM_CAIXA"), QStringLiteral("01")},
          {QStringLiteral("INDICE"), QStringLiteral("01")},
          {QStringLiteral("R1_CNPJ_ESTABELECIMENTO"), CnpjUsuario},
          {QStringLiteral("R1_INSC_EST_ESTABELECIMENTO"), IeUsuario},
          // As the library returns them: the serial's 16th character is a blank.
          {QStringLiteral("ECF_NUMERO_FABRICACAO"), Ecf::EmuladorEcf::cifra(serieAntiga + QLatin1Char(' '))},
          {QStringLiteral("R1_PAF_GT"), gtCifrado},
          {QStringLiteral("HORAFUNCIONAMENTO"), Anteriores.value(QStringLiteral("HORAFUNCIONAMENTO"))}},
         {{QStringLiteral("ECF_NUMERO_FABRICACAO"), Ecf::EmuladorEcf::cifra(serieAntiga + QLatin1Char(' '))},
          {QStringLiteral("R1_PAF_GT"), gtCifrado}},
         {QStringLiteral("Modelo MP20FI - Série_: ") + serieAntiga}},
        {"Daruma",
         [this] { impressora(Pdv::ImpressoraDaruma); },
         {{QStringLiteral("R1_NUMERO_FABRICACAO"), serieDaruma},
          {QStringLiteral("R1_LETRA_MF_ADICIONAL"), QStringLiteral("B")},
          {QStringLiteral("R1_TIPO_ECF"), QStringLiteral("DARUMA ")},
          {QStringLiteral("R1_MARCA_ECF"), QStringLiteral("DARUMA     ")},
          {QStringLiteral("R1_MODELO_ECF"), QStringLiteral("FS")},
          // The printer's own firmware.
          {QStringLiteral("R1_VERSAO_SOFT_SB"), QStringLiteral("0100")},
          {QStringLiteral("R1_DATA_INST_SOFT_SB"), QString()},
          {QStringLiteral("R1_HORA_INST_SOFT_SB"), Anteriores.value(QStringLiteral("R1_HORA_INST_SOFT_SB"))},
          {QStringLiteral("R1_NUM_CAIXA"), QStringLiteral("01")},
          {QStringLiteral("INDICE"), QStringLiteral("01")},
          {QStringLiteral("R1_CNPJ_ESTABELECIMENTO"), CnpjUsuario},
          {QStringLiteral("R1_INSC_EST_ESTABELECIMENTO"), IeUsuario},
          {QStringLiteral("ECF_NUMERO_FABRICACAO"), serieDaruma},
          {QStringLiteral("R1_PAF_GT"), QStringLiteral("000000000000000000")},
          // The serial has its own column: the opening hours stay.
          {QStringLiteral("HORAFUNCIONAMENTO"), Anteriores.value(QStringLiteral("HORAFUNCIONAMENTO"))}},
         {{QStringLiteral("ECF_NUMERO_FABRICACAO"), QStringLiteral("SERIE ANTERIOR")},
          {QStringLiteral("R1_PAF_GT"), QStringLiteral("GT ANTERIOR")}},
         {QStringLiteral("Nr. Ordem ECF: 0001 Numero do Caixa no Sistema: 01"), QStringLiteral("Dados Gravados com sucesso !!! ")}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        c.prepara();
        anteriores();
        dialogs->clear();

        configura();

        const QString lista = md5(bytesDe(listaEsperada()));
        Colunas p = c.parametros;
        p.insert(identificacaoParametros(lista));
        EXPECT_EQ(parametrosAgora(), p);
        Colunas r = c.r001;
        r.insert(QStringLiteral("R1_MD5"), lista);
        EXPECT_EQ(r001Agora(), r);
        EXPECT_EQ(nextAgora(), nextEsperado(lista));
        EXPECT_EQ(dialogs->texts(), QStringList({QStringLiteral("GERA MD5-> Chave correta!"), resumo(lista)}) + c.caixas);
        EXPECT_EQ(dialogs->shown().front().title, QStringLiteral("VENDRAL - MD5 CHAVE OK"));
    }
}

// The list: one line per installed file, saved under its own name (not the
// identification file's), and its digest is this run's main digest.
TEST_F(ConfiguraEcf, TheMd5ListIsSavedUnderItsOwnNameAndItsDigestIsThisRunsMainDigest)
{
    impressora(Pdv::ImpressoraBematech);
    configura();
    EXPECT_EQ(arquivoLista(), bytesDe(listaEsperada()));
    EXPECT_EQ(memo(), listaEsperada());
    EXPECT_EQ(QDir(folder() + QStringLiteral("/MFD")).entryList(QDir::Files), QStringList{QStringLiteral("md5_relacao.TXT")});

    // A new till program: its digest, the list's and R1_MD5 follow in the same run.
    instala(QStringLiteral("VENDRAL1.EXE"), 2);
    configura();
    QStringList esperada = listaEsperada();
    esperada[1] = QStringLiteral("VENDRAL1 ") + md5(conteudo(QStringLiteral("VENDRAL1.EXE"), 2));
    EXPECT_EQ(arquivoLista(), bytesDe(esperada));
    const QString lista = md5(bytesDe(esperada));
    EXPECT_EQ(nextAgora().value(QStringLiteral("MD5_CVPDV1")).toString(), md5(conteudo(QStringLiteral("VENDRAL1.EXE"), 2)));
    EXPECT_EQ(nextAgora().value(QStringLiteral("PAF_MD5")).toString(), lista);
    EXPECT_EQ(parametrosAgora().value(QStringLiteral("R1_MD5")).toString(), lista);
    EXPECT_EQ(r001Agora().value(QStringLiteral("R1_MD5")).toString(), lista);
}

// A file that is not installed, or cannot be read, is reported by name; its
// digest is written empty and the list has no line for it (the signing
// library keeps its label).
TEST_F(ConfiguraEcf, AFileWhoseDigestCannotBeComputedIsReportedAndWrittenEmpty)
{
    impressora(Pdv::ImpressoraBematech);
    exec(QStringLiteral("UPDATE NEXT SET MD5_VRETAQUARDA = 'ANTERIOR', MD5_CBEMAFI32_DLL = 'ANTERIOR', "
                        "MD5_CSIGN_BEMA_DLL = 'ANTERIOR'"));
    ASSERT_TRUE(QFile::remove(pastaPrograma() + QStringLiteral("/VENDRAL2")));
    ASSERT_TRUE(QFile::remove(pastaPrograma() + QStringLiteral("/BEMAFI32.DLL")));
    // Something that is there by the name but cannot be read as a file.
    ASSERT_TRUE(QFile::remove(pastaPrograma() + QStringLiteral("/sign_bema.dll")));
    ASSERT_TRUE(QDir(pastaPrograma()).mkdir(QStringLiteral("sign_bema.dll")));

    configura();

    struct Erro {
        int indice;
        QString arquivo;
    };
    const std::vector<Erro> erros{{0, QStringLiteral("VENDRAL2.EXE")},
                                  {3, QStringLiteral("BEMAFI32.DLL")},
                                  {16, QStringLiteral("sign_bema.dll")}};
    const Colunas next = nextAgora();
    // One box lists every file, in order, instead of one box per file.
    ASSERT_FALSE(dialogs->shown().empty());
    const ScriptedDialogs::Shown caixa = dialogs->shown().front();
    EXPECT_EQ(dialogs->texts().filter(QStringLiteral("GERA MD5 -> Erro na chave !")).size(), 1);
    EXPECT_EQ(caixa.title, QStringLiteral("VENDRAL - MD5 ERRO"));
    EXPECT_TRUE(caixa.text.startsWith(QStringLiteral("GERA MD5 -> Erro na chave !\n"))) << caixa.text.toStdString();
    const QStringList linhas = caixa.text.split(QLatin1Char('\n'));
    ASSERT_EQ(linhas.size(), 4) << caixa.text.toStdString();
    for (size_t i = 0; i < erros.size(); ++i) {
        const Erro &e = erros[i];
        SCOPED_TRACE(e.arquivo.toStdString());
        EXPECT_EQ(next.value(Pdv::arquivosMd5()[size_t(e.indice)].coluna).toString(), QString());
        EXPECT_TRUE(linhas.at(int(i) + 1).contains(e.arquivo)) << caixa.text.toStdString();
    }
    QStringList esperada = listaEsperada({0, 3, 16});
    esperada.insert(14, QStringLiteral("sign_bema.dll "));
    EXPECT_EQ(memo(), esperada);
    EXPECT_EQ(arquivoLista(), bytesDe(esperada));
    EXPECT_EQ(next.value(QStringLiteral("PAF_MD5")).toString(), md5(bytesDe(esperada)));
    // The others were read.
    EXPECT_EQ(next.value(QStringLiteral("MD5_CVPDV1")).toString(), md5(conteudo(QStringLiteral("VENDRAL1.EXE"))));
}

// With Dataregis, Sweda or Elgin only the list is made: no column is written.
TEST_F(ConfiguraEcf, WithOtherPrintersOnlyTheListIsMade)
{
    for (int tipo : {Pdv::ImpressoraDataregis, Pdv::ImpressoraSweda, Pdv::ImpressoraElgin}) {
        SCOPED_TRACE(tipo);
        impressora(tipo);
        QFile::remove(folder() + QStringLiteral("/MFD/md5_relacao.TXT"));
        const Colunas p = parametrosAgora(), r = r001Agora(), n = nextAgora();
        dialogs->clear();
        configura();
        EXPECT_EQ(parametrosAgora(), p);
        EXPECT_EQ(r001Agora(), r);
        EXPECT_EQ(nextAgora(), n);
        EXPECT_EQ(arquivoLista(), bytesDe(listaEsperada()));
        EXPECT_EQ(dialogs->texts(), QStringList({QStringLiteral("GERA MD5-> Chave correta!"),
                                                 resumo(md5(bytesDe(listaEsperada())))}));
    }
}

// Without the MFD folder of the installation the list cannot be saved:
// nothing is recorded, and the user is told.
TEST_F(ConfiguraEcf, WithoutTheMfdFolderNothingIsRecorded)
{
    impressora(Pdv::ImpressoraBematech);
    ASSERT_TRUE(QDir(folder() + QStringLiteral("/MFD")).removeRecursively());
    const Colunas p = parametrosAgora(), r = r001Agora(), n = nextAgora();
    configura();
    EXPECT_EQ(parametrosAgora(), p);
    EXPECT_EQ(r001Agora(), r);
    EXPECT_EQ(nextAgora(), n);
    ASSERT_FALSE(dialogs->shown().empty());
    EXPECT_EQ(dialogs->shown().back().kind, Dialogs::Kind::Error);
    EXPECT_TRUE(dialogs->last().contains(QStringLiteral("a configuração não foi gravada"))) << dialogs->last().toStdString();
}

// A printer that does not answer: the list is made, nothing else is
// recorded, and the user is told so instead of "Dados Gravados".
TEST_F(ConfiguraEcf, APrinterThatDoesNotAnswerRecordsNothing)
{
    Ecf::Falhas desligada;
    desligada.desligada = true;
    for (int tipo : {Pdv::ImpressoraBematech, Pdv::ImpressoraDaruma}) {
        SCOPED_TRACE(tipo);
        impressora(tipo, desligada);
        const Colunas p = parametrosAgora(), r = r001Agora(), n = nextAgora();
        dialogs->clear();
        configura();
        EXPECT_EQ(parametrosAgora(), p);
        EXPECT_EQ(r001Agora(), r);
        EXPECT_EQ(nextAgora(), n);
        EXPECT_EQ(arquivoLista(), bytesDe(listaEsperada()));
        EXPECT_EQ(dialogs->last(), QStringLiteral("A impressora fiscal não respondeu: a configuração não foi gravada."));
        EXPECT_FALSE(dialogs->texts().contains(QStringLiteral("Dados Gravados com sucesso !!! ")));
    }
}

// A mirror that has no row yet gets one, keyed as the parameters' row.
TEST_F(ConfiguraEcf, AnEmptyMirrorGetsItsRow)
{
    impressora(Pdv::ImpressoraBematech);
    QSqlQuery q(paramDb());
    ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM R001")));
    configura();
    EXPECT_EQ(r001Agora().value(QStringLiteral("ECF_NUMERO_FABRICACAO")).toString(),
              parametrosAgora().value(QStringLiteral("ECF_NUMERO_FABRICACAO")).toString());
    EXPECT_EQ(paramScalar(QStringLiteral("SELECT COUNT(*) FROM R001 R JOIN PARAMETROS P ON P.CODPARAMETRO = R.CODPARAMETRO")).toInt(),
              1);
}

// A configured Bematech is the one registered for the till: the fiscal gate,
// which blocked before, lets the fiscal actions go on.
TEST_F(ConfiguraEcf, AConfiguredBematechPassesTheFiscalGate)
{
    impressora(Pdv::ImpressoraBematech);
    Pdv::VerificaGtSerie(Pdv::OrigemPortao::MenuFiscal);
    EXPECT_TRUE(Pdv::estadoPdv().bloqueado());

    Pdv::estadoPdv() = Pdv::EstadoPdv();
    configura();
    dialogs->clear();
    Pdv::VerificaGtSerie(Pdv::OrigemPortao::MenuFiscal);
    EXPECT_FALSE(Pdv::estadoPdv().bloqueado());
    EXPECT_EQ(dialogs->texts(), QStringList());
}

// The program files are found beside the running program, in any case, the
// programs also without ".EXE".
TEST_F(ConfiguraEcf, InstalledFilesAreFoundByNameInAnyCase)
{
    const QString pasta = folder() + QStringLiteral("/nomes");
    ASSERT_TRUE(QDir().mkpath(pasta));
    for (const char *n : {"vendral1", "BemaFi32.dll", "VENDRAL2.exe"}) {
        QFile f(pasta + QLatin1Char('/') + QLatin1String(n));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    struct Caso {
        const char *listado;
        const char *instalado; // empty: none
    };
    for (const Caso &c : {Caso{"VENDRAL1.EXE", "vendral1"}, Caso{"BEMAFI32.DLL", "BemaFi32.dll"},
                          Caso{"VENDRAL2.EXE", "VENDRAL2.exe"}, Caso{"SWMFD.DLL", ""}}) {
        SCOPED_TRACE(c.listado);
        const QString achado = Pdv::arquivoInstalado(pasta, QLatin1String(c.listado));
        EXPECT_EQ(achado, *c.instalado ? pasta + QLatin1Char('/') + QLatin1String(c.instalado) : QString());
    }
    Pdv::usaPastaInstalacao(QString());
    EXPECT_EQ(Pdv::pastaInstalacao(), QCoreApplication::applicationDirPath());
}

} // namespace

// "Grava Série da Impressora Bematech": the serial the printer gives is
// shown, with the notice, and registered for the till, whole (the 20
// characters the till's own checks compare), so that the next login and the
// day's last-Z check find it equal and block nothing; a printer that gives
// none records nothing and says so; another vendor's printer is not asked.
TEST_F(ConfiguraEcf, TheBematechSerialIsShownAndRegistered)
{
    const QString serie = QStringLiteral("BE091010100011200001");
    const QString aviso = QStringLiteral("O Sistema [Vendral] Informa_: ! \r"
                                         "Será Gravado o Modelo e série da impressora Bematech  no Cadastro do "
                                         "Programa,\r") +
                          Pdv::contatoSuporte().replace(QLatin1Char('\n'), QLatin1Char('\r'));
    struct Caso {
        const char *nome;
        int tipo;
        bool desligada;
        QString gravada;
        QStringList caixas;
    };
    const std::vector<Caso> casos{
        {"Bematech", Pdv::ImpressoraBematech, false, serie, {QStringLiteral("Série da Impressora_: \r") + serie, aviso}},
        {"Bematech off", Pdv::ImpressoraBematech, true, QStringLiteral("ANTERIOR"), {Pdv::SerieNaoGravada}},
        {"Daruma", Pdv::ImpressoraDaruma, false, QStringLiteral("ANTERIOR"), {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Ecf::Falhas falhas;
        falhas.desligada = c.desligada;
        impressora(c.tipo, falhas);
        parametros({{QStringLiteral("R1_NUMERO_FABRICACAO"), QStringLiteral("ANTERIOR")}});
        dialogs->clear();
        EXPECT_EQ(Pdv::GravaSerieBematech(nullptr), c.gravada != QLatin1String("ANTERIOR"));
        EXPECT_EQ(DM->parametro(QStringLiteral("R1_NUMERO_FABRICACAO")).toString().trimmed(), c.gravada);
        EXPECT_EQ(dialogs->texts().filter(QRegularExpression(QStringLiteral("Série|Informa_|número de série"))), c.caixas)
            << dialogs->texts().join(QStringLiteral(" | ")).toStdString();
        if (c.gravada == serie) {
            Ecf::DelayZero semPausa;
            dialogs->clear();
            Pdv::estadoPdv() = Pdv::EstadoPdv();
            Pdv::confereBematechNoLogin(DM->parametro(QStringLiteral("R1_NUMERO_FABRICACAO")).toString().trimmed(),
                                        semPausa);
            Pdv::VerificaUltimaReducaoZ(semPausa);
            EXPECT_FALSE(Pdv::estadoPdv().bloqueado());
            EXPECT_TRUE(dialogs->texts().filter(QStringLiteral("série da impressora Bematech está diferente")).isEmpty())
                << dialogs->texts().join(QStringLiteral(" | ")).toStdString();
        }
    }
}
