// The fiscal menu's PAF files driven as the cashier does: the movement file
// of a period, the stock and product tables (total, partial with the
// product pick), and the payment-means report; checked by the listing, the
// file in MFD with its EAD, and what the printer printed.
#include "VendaTeste.h"

#include "core/Config.h"
#include "core/IniFile.h"
#include "fiscal/logic/AssinaturaEad.h"
#include "pos/fiscalfiles/logic/EspelhosPaf.h"
#include "pos/fiscalfiles/logic/EstoquePaf.h"
#include "pos/fiscalfiles/logic/MovimentoEcfPaf.h"
#include "pos/fiscalfiles/screens/TFrmSelecionaProdutoEstoque.h"
#include "pos/fiscalmenu/logic/MenuFiscal.h"
#include "pos/fiscalmenu/logic/PortaoFiscal.h"
#include "pos/fiscalmenu/screens/TFrmVendralPed.h"
#include "support/DiscoCheio.h"
#include "support/Modal.h"
#include "support/OutraFerramenta.h"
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
#include <QRegularExpression>
#include <QTableView>

namespace {

// Drives the fiscal menu window over a test database and an emulated printer, and compares the
// listing on screen, the dialogs, the signed file and the paper roll with what is expected.
// Helpers seed sales or stock and then rebuild the mirror tables, so that a later change to a row
// or to its mirror shows up as a "?" in the record. A file can be read back only after the signing
// key is installed, because reading it also verifies its signature. The serial read from the
// printer at set-up runs through the seeded rows, the file names and the golden texts. Picks,
// fiscal hooks and the last file name live outside the fixture, so tear-down resets them.
QStringList goldenPaf(const QString &nome)
{
    // Golden files are kept in UTF-8 with plain line feeds, while the generated files are read as
    // Latin-1 with CRLF; both end up as the same list of QStrings. A golden file that does not
    // open only records a failure here and gives an empty list.
    QFile f(QDir(QStringLiteral(VENDRAL_DADOS_POS)).filePath(nome));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    // A file ending in a line feed splits into one empty string too many. Only that last one goes,
    // so an empty line inside the file still counts in the comparison.
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}


// Holds an open fiscal menu on a Bematech till whose stored parameters describe the same printer.
// The tests choose their own data, calling movimento() for sales or estoque() for products, and
// instalaAssinatura() when they expect a file.
class ArquivosPaf : public VendaTeste::Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        impressora(Pdv::ImpressoraBematech);
        // Zero-filled with one byte more than the 20 characters a serial takes in the records, so
        // the text stays terminated when it is converted below.
        char serie[21] = {};
        Pdv::bematech()->Bematech_FI_NumeroSerieMFD(serie);
        // The grand total and ECF_NUMERO_FABRICACAO are stored enciphered, whereas
        // R1_NUMERO_FABRICACAO holds the same serial in the clear. Both come from the printer just
        // read, so the parameters and the emulated printer agree. The other R1_ values feed the
        // R01 record and are matched by the golden file.
        parametros({{QStringLiteral("R1_PAF_GT"), Ecf::EmuladorEcf::cifra(QStringLiteral("0"))},
                    {QStringLiteral("ECF_NUMERO_FABRICACAO"), Ecf::EmuladorEcf::cifra(QString::fromLatin1(serie).trimmed())},
                    {QStringLiteral("R1_NUMERO_FABRICACAO"), QString::fromLatin1(serie).trimmed()},
                    {QStringLiteral("R1_LETRA_MF_ADICIONAL"), QStringLiteral(" ")},
                    {QStringLiteral("R1_TIPO_ECF"), QStringLiteral("ECF-IF")},
                    {QStringLiteral("R1_MARCA_ECF"), QStringLiteral("BEMATECH")},
                    {QStringLiteral("R1_MODELO_ECF"), QStringLiteral("MP-4000 TH FI")},
                    {QStringLiteral("R1_VERSAO_SOFT_SB"), QStringLiteral("01.00.01")},
                    {QStringLiteral("R1_DATA_INST_SOFT_SB"), QStringLiteral("15012010")},
                    {QStringLiteral("R1_HORA_INST_SOFT_SB"), QStringLiteral("101010")},
                    {QStringLiteral("R1_NUM_CAIXA"), QStringLiteral("01")},
                    {QStringLiteral("R1_CNPJ_ESTABELECIMENTO"), QStringLiteral("11222333000181")},
                    {QStringLiteral("R1_INSC_EST_ESTABELECIMENTO"), QStringLiteral("061234567")},
                    {QStringLiteral("R1_CNPJ_EMP_DESENVOLVEDORA"), QStringLiteral("99.888.777/000")},
                    {QStringLiteral("R1_INSC_EMP_DESENVOLVEDORA"), QStringLiteral("069876543")},
                    {QStringLiteral("R1_INSC_MUN_DESENVOLVEDORA"), QStringLiteral("12345")},
                    {QStringLiteral("R1_DENOMIN_DESENVOLVEDORA"), QStringLiteral("SOFTWARE DO CEARA LTDA")},
                    {QStringLiteral("R1_NOME_COM_PAF"), QStringLiteral("VENDRAL")},
                    {QStringLiteral("R1_VER_PAF"), QStringLiteral("ZEPH7")},
                    {QStringLiteral("R1_MD5"), QStringLiteral("0123456789abcdef0123456789abcdef")},
                    {QStringLiteral("R1_VER_ER_PAF_ECF"), QStringLiteral("0108")}});
        serieEcf = QString::fromLatin1(serie).trimmed();
        // Connects the step to the real check of grand total and serial; TearDown puts back a
        // default set of steps so that the hook does not reach other tests.
        Pdv::passosFiscais().verificaGtSerie = [](Pdv::OrigemPortao o) { Pdv::VerificaGtSerie(o); };
        menu = std::make_unique<TFrmVendralPed>();
        menu->resize(1024, 768);
        menu->show();
        // The tests about refused periods read QApplication::focusWidget(), which needs an active
        // window to have a value.
        QApplication::setActiveWindow(menu.get());
        QApplication::processEvents();
        // Whatever was said while the window opened is dropped, because the tests compare the
        // complete list of dialog texts after a click.
        dialogs->clear();
    }
    void TearDown() override
    {
        // The window goes first, while the database and session of the base fixture still exist.
        // Left to the unique_ptr's own destructor it would outlive Base::TearDown().
        menu.reset();
        Pdv::passosFiscais() = Pdv::PassosFiscais();
        // The last file name and the picks are kept per process, not per window, so they would
        // show up in the next test. Only till "12" is cleared here; a test that uses other tills
        // clears them itself.
        Pdv::ArquivoEAD().clear();
        Pdv::produtosSelecionados(QStringLiteral("12")).clear();
        Base::TearDown();
    }

    // Makes a fresh key pair for the test: the private key goes to a file named in the settings
    // and the public key to the NEXT table, and a copy stays in publica for arquivo(). An ASSERT
    // that fails in here leaves only this helper, not the test that called it.
    void instalaAssinatura()
    {
        ASSERT_TRUE(QDir(folder()).mkpath(QStringLiteral("MFD")));
        const QString chave = folder() + QStringLiteral("/paf.pem");
        QProcess p;
        p.start(QStringLiteral("openssl"), {QStringLiteral("genrsa"), QStringLiteral("-out"), chave, QStringLiteral("1024")});
        // This only tells that openssl ended within a minute, not that it succeeded. A missing or
        // broken key is caught when k.le() reads the file below.
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_TRUE(QFile::setPermissions(chave, QFile::ReadOwner | QFile::WriteOwner));
        IniFile ini(Config::settingsPath());
        // The setting holds the bare file name although the key was written under folder().
        ini.setValue(QStringLiteral("PAF"), QStringLiteral("CHAVE"), QStringLiteral("paf.pem"));
        ASSERT_TRUE(ini.save());
        Ecf::ChaveEad k;
        QString erro;
        ASSERT_TRUE(k.le(chave, &erro)) << erro.toStdString();
        publica = k.chavePublica();
        // The menu compares its signature with this stored key. It must belong to the private key
        // above, and one test changes its first character to make the signing fail.
        exec(QStringLiteral("UPDATE NEXT SET CHAVE_PUBLICA = ?"), {publica});
    }

    QStringList memo() const
    {
        // Splitting an empty text would give a list with one empty string, so an empty memo is
        // returned as an empty list. That lets the tests write "no listing" as QStringList().
        const QString t = menu->Memo1->toPlainText();
        return t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'));
    }

    // The file's lines without its EAD line; checks the signature.
    QStringList arquivo(const QString &nome)
    {
        // Reads the file back as Latin-1, so accented letters compare correctly with the golden
        // text. It needs publica, so instalaAssinatura() must have run before.
        const QString caminho = folder() + QStringLiteral("/MFD/") + nome;
        QFile f(caminho);
        if (!f.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "no file " << nome.toStdString();
            return {};
        }
        // The last line also ends in CRLF, so the split leaves an empty string at the end and the
        // EAD line is last but one. A file with only R01 gives three parts (R01, EAD, empty), and
        // dropping two leaves the single R01 line.
        QStringList linhas = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
        QString erro;
        // Checked on the file as it lies on disk, not on the decoded lines, since the signature
        // covers the bytes. A failure is recorded but the lines are still returned, so the test
        // also shows how the content differs.
        EXPECT_TRUE(Ecf::validateFile(caminho, publica, &erro)) << erro.toStdString();
        EXPECT_TRUE(linhas.size() >= 2 && linhas.at(linhas.size() - 2).startsWith(QLatin1String("EAD")));
        return linhas.mid(0, linhas.size() - 2);
    }

    QStringList pastaMfd() const
    {
        // Lists everything in the folder, sorted by name, so a scratch file left behind would make
        // the comparison fail. The order also puts the "E" table before the "P" one.
        return QDir(folder() + QStringLiteral("/MFD")).entryList(QDir::Files, QDir::Name);
    }

    // Two reductions of this till (60M) with their 60A rows, one 60M of
    // another till and a 60A of another printer on the same day; three
    // coupons of this till (the second cancelled, the third to a client
    // without CPF) and one of another till; the mirrors rebuilt.
    void movimento()
    {
        // Document type 50 is the fiscal coupon type that each coupon below refers to through
        // CODDOCUMENTO.
        TestDb::insereLinha(QStringLiteral("TIPODOCUMENTO"), {{QStringLiteral("CODIGO"), 50},
                                                              {QStringLiteral("DESCRICAO"), QStringLiteral("CUPOM FISCAL")},
                                                              {QStringLiteral("TIPO_NOTA"), QStringLiteral("CF")},
                                                              {QStringLiteral("FISCAL"), QStringLiteral("S")}});
        cliente(7, QStringLiteral("F"), QStringLiteral("123.456.789-09"));
        cliente(8, QStringLiteral("F"), QString());
        // Writes one daily reduction. The day is stored as text in three columns, as ddMMyy: 1
        // December 2026 becomes "011226". The test with the reduction date "3112" breaks exactly
        // this form.
        auto m60 = [&](int controle, QDate dia, const QString &serie, const QString &caixa, const QString &crz,
                       const QString &coo, double bruta) {
            const QString ddmmyy = dia.toString(QStringLiteral("ddMMyy"));
            TestDb::insereLinha(QStringLiteral("TCONTASP"),
                                {{QStringLiteral("CONTROLE"), controle},
                                 {QStringLiteral("EMISSAO"), dia},
                                 {QStringLiteral("S60_REGISTRO"), QStringLiteral("60M")},
                                 {QStringLiteral("S60_DATA"), ddmmyy},
                                 {QStringLiteral("S60_SERIE"), serie},
                                 {QStringLiteral("S60_NRCAIXA"), caixa},
                                 {QStringLiteral("S60_VENDABRUTA"), bruta},
                                 {QStringLiteral("S60_R2_CCRZ"), crz},
                                 {QStringLiteral("S60_R2_CCOORZ"), coo},
                                 {QStringLiteral("S60_R2_CCRO"), QStringLiteral("001")},
                                 {QStringLiteral("S60_R2_CDATAMOVIMENTO"), ddmmyy},
                                 {QStringLiteral("S60_R2_CDATAREDUCAO"), ddmmyy},
                                 {QStringLiteral("S60_R2_CHORAREDUCAO"), QStringLiteral("230501")}});
        };
        // Writes one total of a reduction as a row of its own, with the column name choosing which
        // total it is. A day therefore has one 60M row and several 60A rows, tied to it by date
        // and serial.
        auto a60 = [&](int controle, QDate dia, const QString &serie, const char *coluna, double valor) {
            TestDb::insereLinha(QStringLiteral("TCONTASP"), {{QStringLiteral("CONTROLE"), controle},
                                                             {QStringLiteral("EMISSAO"), dia},
                                                             {QStringLiteral("S60_REGISTRO"), QStringLiteral("60A")},
                                                             {QStringLiteral("S60_SERIE"), serie},
                                                             {QString::fromLatin1(coluna), valor}});
        };
        const QDate d1(2026, 12, 1), d2(2026, 12, 2);
        // The first day's totals add up to its gross sales: 25.00 + 6.40 + 8.00 cancelled = 39.40.
        m60(1, d1, serieEcf, QStringLiteral("001"), QStringLiteral("0011"), QStringLiteral("000104"), 39.40);
        a60(2, d1, serieEcf, "S60_01", 25.00);
        a60(3, d1, serieEcf, "S60_02", 6.40);
        a60(4, d1, serieEcf, "S60_CANCEL", 8.00);
        // The second day has three 60A rows for this printer, one of them with the value 0.00, yet
        // the tests expect two R03 records for it. That makes the day's records R03:4 and R03:5,
        // after the three of the first day.
        m60(5, d2, serieEcf, QStringLiteral("001"), QStringLiteral("0012"), QStringLiteral("000106"), 150.00);
        a60(6, d2, serieEcf, "S60_01", 150.00);
        a60(7, d2, serieEcf, "S60_03", 0.00);
        a60(8, d2, serieEcf, "S60_DESCON", 10.00);
        // Same day, other serial. This row and the 60M below must not appear in the file of this
        // till, so a lost filter by serial would add records to the golden comparison.
        a60(9, d2, QStringLiteral("OUTRAIMPRESSORA"), "S60_04", 99.00);
        m60(10, d2, QStringLiteral("OUTRAIMPRESSORA"), QStringLiteral("002"), QStringLiteral("0050"),
            QStringLiteral("000900"), 99.00);

        // Writes a coupon header, with the total worked out as subtotal less discount: 31.40 -
        // 0.40 = 31.00 for coupon 501. The serial column gets this printer's serial in all cases,
        // even for the coupon of till "02", so only the till number and the coupon's own values
        // set that one apart.
        auto cupom = [&](int codigo, QDate dia, const QString &coo, const QString &ccf, double subtotal, double desconto,
                         int cliente, const QString &status, const QString &caixa, const QString &tipoVenda) {
            TestDb::insereLinha(QStringLiteral("ORCAMENTO"),
                                {{QStringLiteral("CODORCAMENTO"), codigo},
                                 {QStringLiteral("DATA"), dia},
                                 {QStringLiteral("VALORINICIAL"), subtotal},
                                 {QStringLiteral("DESCONTO"), desconto},
                                 {QStringLiteral("VALORTOTAL"), subtotal - desconto},
                                 {QStringLiteral("CODDOCUMENTO"), 50},
                                 {QStringLiteral("CODCLIENTE"), cliente},
                                 {QStringLiteral("STATUS"), status},
                                 {QStringLiteral("CODEMPRESA"), 1},
                                 {QStringLiteral("NUM_DOC"), coo},
                                 {QStringLiteral("QUITADO"), QStringLiteral("S")},
                                 {QStringLiteral("IMPRESSAO"), QStringLiteral("NF")},
                                 {QStringLiteral("TIPOVENDA"), tipoVenda},
                                 {QStringLiteral("PAF_CCF"), ccf},
                                 {QStringLiteral("PAF_NUM_CAIXA"), caixa},
                                 {QStringLiteral("PAF_NUM_FABRI"), serieEcf},
                                 {QStringLiteral("PAF_GNF"), QStringLiteral("000000")}});
        };
        auto item = [&](int cupom, int produto, int id, const QString &barras, const QString &descricao, double q,
                        double preco, const QString &situacao, const QString &coo, const QString &ccf) {
            TestDb::insereLinha(QStringLiteral("ITENS"), {{QStringLiteral("COD_ITE_OR"), cupom},
                                                          {QStringLiteral("COD_ITEM"), produto},
                                                          {QStringLiteral("COD_ID"), id},
                                                          {QStringLiteral("CODBARRAS"), barras},
                                                          {QStringLiteral("DESCRICAO"), descricao},
                                                          {QStringLiteral("QUANTIDADE"), q},
                                                          {QStringLiteral("QUANT"), q},
                                                          {QStringLiteral("PRECO_UNI"), preco},
                                                          {QStringLiteral("TOTAL_ITEM"), q * preco},
                                                          {QStringLiteral("SITUACAO_ITEM"), situacao},
                                                          {QStringLiteral("PAF_NUM_FABRICACAO"), serieEcf},
                                                          {QStringLiteral("PAF_COO"), coo},
                                                          {QStringLiteral("PAF_CCF"), ccf}});
        };
        // The lines make 25.00 + 8.00 + 6.40 = 39.40; without the cancelled 8.00 that is the
        // subtotal of 31.40 stored here.
        cupom(501, d1, QStringLiteral("000101"), QStringLiteral("000051"), 31.40, 0.40, 7, QStringLiteral("Fechada"),
              QStringLiteral("01"), QStringLiteral("1-Dinheiro"));
        item(501, 1, 1, VendaTeste::Arroz, QStringLiteral("ARROZ TIPO 1 5KG"), 2, 12.50, QStringLiteral("N"),
             QStringLiteral("000101"), QStringLiteral("000051"));
        item(501, 2, 2, VendaTeste::Feijao, QStringLiteral("FEIJAO PRETO 1KG"), 1, 8.00, QStringLiteral("C"),
             QStringLiteral("000101"), QStringLiteral("000051"));
        item(501, 3, 3, VendaTeste::Oleo, QStringLiteral("OLEO DE SOJA 900ML"), 1, 6.40, QStringLiteral("N"),
             QStringLiteral("000101"), QStringLiteral("000051"));
        // The whole coupon is cancelled while its line keeps the situation "N". It still produces
        // its records: the tests count it as R04:2 and its line as R05:4.
        cupom(502, d1, QStringLiteral("000102"), QStringLiteral("000052"), 8.00, 0, 7, QStringLiteral("Cancelada"),
              QStringLiteral("01"), QStringLiteral("1-Dinheiro"));
        item(502, 2, 4, VendaTeste::Feijao, QStringLiteral("FEIJAO PRETO 1KG"), 1, 8.00, QStringLiteral("N"),
             QStringLiteral("000102"), QStringLiteral("000052"));
        // 12 units at 12.50 make the 150.00 subtotal, which is also the gross sales of the second
        // day's reduction.
        cupom(503, d2, QStringLiteral("000105"), QStringLiteral("000053"), 150.00, 10.00, 8, QStringLiteral("Fechada"),
              QStringLiteral("01"), QStringLiteral("2-Cartao"));
        item(503, 1, 5, VendaTeste::Arroz, QStringLiteral("ARROZ TIPO 1 5KG"), 12, 12.50, QStringLiteral("N"),
             QStringLiteral("000105"), QStringLiteral("000053"));
        cupom(504, d2, QStringLiteral("000900"), QStringLiteral("000400"), 99.00, 0, 8, QStringLiteral("Fechada"),
              QStringLiteral("02"), QStringLiteral("1-Dinheiro"));
        item(504, 1, 6, VendaTeste::Arroz, QStringLiteral("ARROZ TIPO 1 5KG"), 1, 99.00, QStringLiteral("N"),
             QStringLiteral("000900"), QStringLiteral("000400"));
        // Comes last because the mirrors are compared with the rows. Anything inserted after this
        // would be marked as different.
        espelhos();
    }

    void espelhos()
    {
        // An empty result means the rebuild went through. Tests call this again to take the
        // current rows as the new reference, after which earlier changes are no longer marked.
        ASSERT_TRUE(Pdv::reconstroiEspelhos(db(), paramDb()).isEmpty());
    }

    void periodo(const QString &de, const QString &ate)
    {
        // Sets the text directly, slashes included, without going through the keyboard. The test
        // of empty and invalid periods types its dates instead.
        menu->V_DataInicial->setText(de);
        menu->V_DataFinal->setText(ate);
    }

    QString nomeMovimento() const
    {
        // The name takes 14 characters of the serial from position 6 and a fixed date that does
        // not follow the period: the runs for 1-2 December and for 5-6 December both expect this
        // name. A second run therefore meets the file of the first.
        return QStringLiteral("030904") + serieEcf.mid(6, 14) + QStringLiteral("13122026.txt");
    }

    // "R05:3" for the third R05 record, for each record with "?" as model.
    QStringList interrogados(const QStringList &registros) const
    {
        QStringList r;
        QHash<QString, int> n;
        for (const QString &l : registros) {
            // Counts each record type on its own, starting at 1. The same numbering tells which
            // seeded row a mark belongs to.
            const QString tipo = l.left(3);
            const int i = ++n[tipo];
            // The model field is 20 wide and starts at 51 in R01 and at 24 in the other records. A
            // marked record has "?" and 19 spaces there, and comparing the full width keeps a
            // model that merely contains a "?" from counting.
            const int pos = tipo == QLatin1String("R01") ? 51 : 24;
            if (l.mid(pos, 20) == QStringLiteral("?").leftJustified(20))
                r << QStringLiteral("%1:%2").arg(tipo).arg(i);
        }
        return r;
    }

    // Company 1 with four products in stock (one with an apostrophe), a
    // product stocked only in company 2, the mirrors rebuilt.
    void estoque()
    {
        // The CNPJ and state registration are repeated in the stock and product records, so the
        // golden files and the literal E2 and E9 lines in the partial test depend on these values.
        exec(QStringLiteral("UPDATE EMPRESA SET CNPJ = '11222333000181', ISC_ESTADUAL = '061234567', "
                            "ISC_MUNICIPAL = '12345', RAZAO = 'MERCADINHO BOA VISTA LTDA' WHERE CODEMPRESA = 1"));
        TestDb::insereLinha(QStringLiteral("EMPRESA"), {{QStringLiteral("CODEMPRESA"), 2}, {QStringLiteral("RAZAO"), QStringLiteral("FILIAL")}});
        produto(4, QStringLiteral("7891000000042"), QStringLiteral("COPO D'AGUA 300ML"), 1.99, QStringLiteral("01"));
        // Its bar code shares the prefix of the others and its only stock row is in company 2. It
        // must stay out of company 1's files and out of the code search on the selection screen.
        produto(5, QStringLiteral("7891000000059"), QStringLiteral("SO NA FILIAL"), 3.00, QStringLiteral("01"));
        // The four products differ in the ways the files have to cope with: a rate of four digits,
        // an empty one and a NULL one, fractional and negative quantities, and a unit of their
        // own. Product 3 has -1 here and 0 in ESTOQUE, so the two tables do not agree on it.
        exec(QStringLiteral("UPDATE PRODUTOS SET ALIQUOTA = '1700', LARGURA = 'A', TAMANHO = 'T', QUANTIDADE = 12.5 "
                            "WHERE CODPRODUTO = 1"));
        exec(QStringLiteral("UPDATE PRODUTOS SET SIT_TRIBUTARIA = 'FF', ALIQUOTA = '', QUANTIDADE = -3 WHERE CODPRODUTO = 2"));
        exec(QStringLiteral("UPDATE PRODUTOS SET SIT_TRIBUTARIA = 'II', ALIQUOTA = NULL, QUANTIDADE = -1 WHERE CODPRODUTO = 3"));
        exec(QStringLiteral("UPDATE PRODUTOS SET ALIQUOTA = '0700', UNIDADE = 'PC' WHERE CODPRODUTO = 4"));
        // The entry date is a QVariant so that a row can have none.
        auto est = [&](int produto, int filial, double q, QVariant entrada) {
            TestDb::insereLinha(QStringLiteral("ESTOQUE"), {{QStringLiteral("EST_CODIGO_PRO"), produto},
                                                            {QStringLiteral("EST_CODIGO"), produto},
                                                            {QStringLiteral("EST_CODFILIAL"), filial},
                                                            {QStringLiteral("EST_QUANTIDADE"), q},
                                                            {QStringLiteral("EST_DATA_ALTERACAO"), QDate(2026, 12, 10)},
                                                            {QStringLiteral("EST_DATA_ENTRADA"), entrada}});
        };
        est(1, 1, 12.5, QDate(2026, 12, 1));
        est(2, 1, -3, QDate(2026, 11, 5));
        // A null that still carries the date type, so the column gets NULL and not an invented
        // day.
        est(3, 1, 0, QVariant(QMetaType(QMetaType::QDate)));
        est(4, 1, 7, QDate(2026, 10, 20));
        est(5, 2, 1, QDate(2026, 10, 20));
        // Must follow the inserts and updates above, so that the products start out equal to their
        // mirrors and only what a test changes later is marked.
        espelhos();
    }

    void intervalo(const QString &de, const QString &ate)
    {
        // Cleared first so that the new digits do not add to those of an earlier case. The dates
        // go in by keyboard as ddmmyy, so the fields' own key handling takes part.
        menu->Edit3->clear();
        menu->Edit4->clear();
        Ui::type(menu.get(), QStringLiteral("Edit3"), de);
        Ui::type(menu.get(), QStringLiteral("Edit4"), ate);
    }

    QString nomeTabela(const QString &letra, const QString &fim = QStringLiteral(".txt")) const
    {
        // Valid only after intervalo("011226", "131226"), because the dates are written out here
        // in full: the two-digit year 26 becomes 2026 in the name. At most 15 characters of the
        // serial are used.
        return QStringLiteral("ECF_Tab_Prod_") + letra + QLatin1Char('_') + serieEcf.left(15)
               + QStringLiteral("_01122026_13122026") + fim;
    }

    // The window at 1024 x 768, the smallest screen it must serve.
    bool reduz()
    {
        // The window state is reset before the size, because a maximised or full-screen window
        // does not keep a size set on it. The constant true lets the call stand in an if
        // condition, so the window is only resized when a picture was asked for.
        menu->setWindowState(Qt::WindowNoState);
        menu->resize(1024, 768);
        QApplication::processEvents();
        return true;
    }

    QStringList comSerie(QStringList linhas) const
    {
        // The golden files hold a marker where the serial stands. It is replaced by the serial
        // padded to 20 characters, so the fixed-width lines keep their expected lengths whatever
        // serial the emulator reports.
        for (QString &l : linhas)
            l.replace(QStringLiteral("<SERIE>"), serieEcf.leftJustified(20));
        return linhas;
    }

    // Created in SetUp and released in TearDown, so it is valid for the whole body of a test.
    std::unique_ptr<TFrmVendralPed> menu;
    // publica stays empty until instalaAssinatura() fills it; serieEcf is the trimmed serial and
    // is padded or cut where a record or name needs it.
    QString publica, serieEcf;
};

TEST_F(ArquivosPaf, TheMovementFileOfAPeriodMatchesItsGoldenFileAndIsSigned)
{
    instalaAssinatura();
    movimento();
    // One coupon line changed behind its mirror, with another tool.
    ASSERT_NO_FATAL_FAILURE(
        TestDb::foraDoSistema(QStringLiteral("UPDATE ITENS SET QUANTIDADE = 13 WHERE COD_ITE_OR = 503 AND COD_ID = 5")));
    // Covers both seeded days, so the golden file contains the two reductions and the three
    // coupons of this till.
    periodo(QStringLiteral("01/12/2026"), QStringLiteral("02/12/2026"));

    Ui::click(menu.get(), QStringLiteral("BitBtn1"));

    const QString nome = nomeMovimento();
    // The path of the file is the only thing said. The changed line is marked in the file, but no
    // dialog mentions it.
    ASSERT_EQ(dialogs->texts(), QStringList{folder() + QStringLiteral("/MFD/") + nome});
    const QStringList esperado = comSerie(goldenPaf(QStringLiteral("movimento_paf.txt")));
    EXPECT_EQ(memo(), esperado);
    EXPECT_EQ(arquivo(nome), esperado);
    EXPECT_EQ(pastaMfd(), QStringList{nome});
    EXPECT_EQ(Pdv::ArquivoEAD(), nome);
    // The label shows the folder with the name added, which happens only once the file is written;
    // the signing test below checks the opposite case.
    EXPECT_EQ(menu->Label_Local_Grava->text(), Pdv::localGravacao() + nome);
    EXPECT_EQ(menu->Label5->text(), TFrmVendralPed::TextoRepouso);

    // The expected width of each record type. at() throws for a type that is not in the table, so
    // a record of an unexpected kind cannot pass unnoticed.
    const std::map<QString, int> larguras{{"R01", 310}, {"R02", 101}, {"R03", 72}, {"R04", 191}, {"R05", 268}, {"R07", 106}};
    for (const QString &l : esperado)
        EXPECT_EQ(l.size(), larguras.at(l.left(3))) << l.toStdString();
    // The changed line is the only one of the third coupon. Three lines of the first and one of
    // the second come before it, which makes it the fifth R05.
    EXPECT_EQ(interrogados(esperado), QStringList{QStringLiteral("R05:5")});
    if (const QString pasta = qEnvironmentVariable("VENDRAL_GRAB_DIR"); !pasta.isEmpty() && reduz())
        Ui::grab(menu.get(), pasta + QStringLiteral("/menu-fiscal-movimento.png"));
}

TEST_F(ArquivosPaf, EachRecordIsMarkedOnlyWhenItsOwnRowDiffersFromTheMirror)
{
    // An empty sql means nothing is changed. The flag parametros picks the database the statement
    // runs on, since PARAMETROS lives in the parameter database and the other tables in the main
    // one.
    struct Caso {
        const char *nome;
        QString sql;
        bool parametros;
        QStringList marcados;
    };
    // Both sides are covered: some cases change the live row (TCONTASP, ORCAMENTO, ITENS), others
    // change or delete its copy (R002, R004, ITENS_R004). A mark can reach further than one
    // record: a wrong CRZ in the copy also marks the two R03 of that day, and a missing coupon
    // copy marks its R04 and R07 but none of its lines.
    const std::vector<Caso> casos{
        {"nothing changed", QString(), false, {}},
        {"program digest", QStringLiteral("UPDATE PARAMETROS SET R1_MD5 = 'ffff'"), true, {"R01:1"}},
        {"gross sales of the first day", QStringLiteral("UPDATE TCONTASP SET S60_VENDABRUTA = 1 WHERE CONTROLE = 1"),
         false, {"R02:1"}},
        {"CRZ of the second day", QStringLiteral("UPDATE R002 SET S60_R2_CCRZ = '9999' WHERE CONTROLE = 5"), false,
         {"R02:2", "R03:4", "R03:5"}},
        {"status of the first coupon", QStringLiteral("UPDATE ORCAMENTO SET STATUS = 'Cancelada' WHERE CODORCAMENTO = 501"),
         false, {"R04:1"}},
        {"COO of the second coupon", QStringLiteral("UPDATE R004 SET NUM_DOC = '999999' WHERE CODORCAMENTO = 502"),
         false, {"R04:2", "R07:2"}},
        {"a coupon with no copy", QStringLiteral("DELETE FROM R004 WHERE CODORCAMENTO = 503"), false, {"R04:3", "R07:3"}},
        {"a line with no copy", QStringLiteral("DELETE FROM ITENS_R004 WHERE COD_ID = 2"), false, {"R05:2"}},
        {"a line cancelled behind the mirror", QStringLiteral("UPDATE ITENS SET SITUACAO_ITEM = 'C' WHERE COD_ID = 3"),
         false, {"R05:3"}},
    };
    movimento();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Earlier changes are not undone. Rebuilding the mirrors here copies the changed rows and
        // restores deleted copies, so only the change made in this case can be marked.
        espelhos();
        if (!c.sql.isEmpty()) {
            ASSERT_NO_FATAL_FAILURE(TestDb::foraDoSistema(c.sql, c.parametros ? paramDb() : DM->IBDatabase1()));
        }
        // Asks for the records directly, without window, file or signature, so no key has to be
        // installed for this test.
        const Resultado<QStringList> r =
            Pdv::registrosMovimentoEcf(db(), paramDb(), QDate(2026, 12, 1), QDate(2026, 12, 2));
        ASSERT_TRUE(r) << r.recusa().mensagem.toStdString();
        EXPECT_EQ(interrogados(*r), c.marcados);
    }
}

TEST_F(ArquivosPaf, AValueThatDoesNotFitStopsTheRunAndLeavesThePreviousFile)
{
    instalaAssinatura();
    movimento();
    periodo(QStringLiteral("01/12/2026"), QStringLiteral("02/12/2026"));
    // A good file must exist first, as the cases then compare the folder with it. The runs below
    // ask for the same name, so one that wrote too early would replace it.
    Ui::click(menu.get(), QStringLiteral("BitBtn1"));
    const QStringList antes = arquivo(nomeMovimento());
    ASSERT_FALSE(antes.isEmpty());

    // desfaz puts the value back after the case. Without it the next run would stop at the earlier
    // bad value and name the wrong field.
    struct Caso {
        const char *nome;
        QString sql, desfaz;
        QString campo;
    };
    // The limits are passed in different ways. "3112" has four digits where six are stored; the
    // client document has 15 digits. 1e13 already takes 14 digits before its cents, 16 with them,
    // which is too long for the subtotal. The message has to name the coupon, and for a product
    // the item too, so that the row can be found.
    const std::vector<Caso> casos{
        {"CRZ that is not a number", QStringLiteral("UPDATE TCONTASP SET S60_R2_CCRZ = '12A4' WHERE CONTROLE = 1"),
         QStringLiteral("UPDATE TCONTASP SET S60_R2_CCRZ = '0011' WHERE CONTROLE = 1"), QStringLiteral("campo CRZ")},
        {"a reduction date that is not one",
         QStringLiteral("UPDATE TCONTASP SET S60_R2_CDATAREDUCAO = '3112' WHERE CONTROLE = 5"),
         QStringLiteral("UPDATE TCONTASP SET S60_R2_CDATAREDUCAO = '021226' WHERE CONTROLE = 5"),
         QStringLiteral("campo data da redução")},
        {"a subtotal beyond 14 digits", QStringLiteral("UPDATE ORCAMENTO SET VALORINICIAL = 1e13 WHERE CODORCAMENTO = 503"),
         QStringLiteral("UPDATE ORCAMENTO SET VALORINICIAL = 150 WHERE CODORCAMENTO = 503"),
         QStringLiteral("cupom COO 000105), campo subtotal")},
        {"a client document of 15 digits", QStringLiteral("UPDATE CLIENTE SET CPF = '123456789012345' WHERE COD_CLI = 7"),
         QStringLiteral("UPDATE CLIENTE SET CPF = '123.456.789-09' WHERE COD_CLI = 7"),
         QStringLiteral("cupom COO 000101), campo CPF/CNPJ do cliente")},
        {"a product whose tax situation no totalizer takes",
         QStringLiteral("UPDATE PRODUTOS SET SIT_TRIBUTARIA = 'T18' WHERE CODPRODUTO = 3"),
         QStringLiteral("UPDATE PRODUTOS SET SIT_TRIBUTARIA = '02' WHERE CODPRODUTO = 3"),
         QStringLiteral("cupom COO 000101, item 3), campo totalizador: o produto 3 (%1) tem a situação tributária "
                        "\"T18\"")
             .arg(VendaTeste::Oleo)},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec(c.sql);
        dialogs->clear();
        // Emptied before the click, so that an empty memo afterwards shows that the refused run
        // listed nothing, not even the records built before the bad one.
        menu->Memo1->clear();
        Ui::click(menu.get(), QStringLiteral("BitBtn1"));
        // Stops the test when there is no dialog, because front() on an empty list below would be
        // undefined behaviour.
        ASSERT_EQ(dialogs->shown().size(), 1u);
        EXPECT_EQ(dialogs->shown().front().kind, Dialogs::Kind::Error);
        EXPECT_TRUE(dialogs->last().contains(c.campo)) << dialogs->last().toStdString();
        EXPECT_TRUE(dialogs->last().contains(QStringLiteral("O arquivo não foi gerado"))) << dialogs->last().toStdString();
        EXPECT_EQ(memo(), QStringList());
        // Compares the earlier file line by line and, through arquivo(), checks its signature
        // again. The next check makes sure nothing was left beside it.
        EXPECT_EQ(arquivo(nomeMovimento()), antes);
        EXPECT_EQ(pastaMfd(), QStringList{nomeMovimento()});
        exec(c.desfaz);
    }
}

// A file the menu could not sign is not written, and the screen says so: the
// location label keeps the folder alone (a name appears only once its file
// is written), the status label says the file was not written, and the
// reasons name the file asked for, with '/' as on the
// rest of the screen, never the scratch copy it was being made in.
TEST_F(ArquivosPaf, AFileThatCannotBeSignedIsNeitherNamedAsWrittenNorByItsScratchCopy)
{
    // prepara and falha are kept apart because the order matters: the data and the file name come
    // first, and only then is the signing broken.
    struct Caso {
        const char *nome;
        const char *botao;
        std::function<QString()> prepara; // the name of the file asked for
        std::function<void()> falha;      // what makes the signing fail
        QString motivo;
    };
    // The two cases fail at different points. In the first the file is signed, but the stored
    // public key does not match the signature; in the second there is no key, so the file has no
    // EAD line to check.
    const std::vector<Caso> casos{
        {"movement file, another public key", "BitBtn1",
         [this] {
             movimento();
             periodo(QStringLiteral("01/12/2026"), QStringLiteral("02/12/2026"));
             return nomeMovimento();
         },
         [this] { exec(QStringLiteral("UPDATE NEXT SET CHAVE_PUBLICA = ?"), {QString(publica).replace(0, 1, QStringLiteral("0"))}); },
         QStringLiteral("não confere com a chave pública")},
        {"product table, no key named", "Button16",
         [this] {
             estoque();
             intervalo(QStringLiteral("011226"), QStringLiteral("131226"));
             return nomeTabela(QStringLiteral("P"));
         },
         [] {
             // An empty CHAVE entry means that no key is named, although the key file itself is
             // still in the folder.
             IniFile ini(Config::settingsPath());
             ini.setValue(QStringLiteral("PAF"), QStringLiteral("CHAVE"), QString());
             ASSERT_TRUE(ini.save());
         },
         QStringLiteral("não termina com o registro EAD")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Run for each case, since the end of the loop removes the MFD folder and the key file,
        // and the case before has damaged the stored public key or the settings.
        instalaAssinatura();
        const QString nome = c.prepara();
        c.falha();
        // Forgets what the preparation may have said, so that the dialogs checked below come from
        // the click.
        dialogs->clear();

        Ui::click(menu.get(), QString::fromLatin1(c.botao));

        const QString pedido = folder() + QStringLiteral("/MFD/") + nome;
        EXPECT_EQ(menu->Label_Local_Grava->text(), QStringLiteral("LOCAL: ") + folder() + QStringLiteral("/MFD/"));
        EXPECT_EQ(menu->Label5->text(), TFrmVendralPed::TextoNaoGravado);
        const QString ditos = dialogs->texts().join(QStringLiteral(" | "));
        // The reason must follow the quoted full path of the requested file. This is what shows
        // that the message was not built with the name of the temporary copy.
        EXPECT_TRUE(ditos.contains(QStringLiteral("\"%1\" %2").arg(pedido, c.motivo))) << ditos.toStdString();
        EXPECT_FALSE(ditos.contains(QStringLiteral(".tmp"))) << ditos.toStdString();
        EXPECT_FALSE(ditos.contains(QLatin1Char('\\'))) << ditos.toStdString();
        EXPECT_EQ(pastaMfd(), QStringList());
        // Leaves the next case an empty start; instalaAssinatura() creates the folder and a new
        // key again.
        QDir(folder() + QStringLiteral("/MFD")).removeRecursively();
        QFile::remove(folder() + QStringLiteral("/paf.pem"));
    }
}

// Onto a full disk: the cause named in the user's words, never a file named
// as written, nothing left behind.
TEST_F(ArquivosPaf, OntoAFullDiskTheCauseIsNamedAndNoFileIsNamedAsWritten)
{
    instalaAssinatura();
    estoque();
    intervalo(QStringLiteral("011226"), QStringLiteral("131226"));
    const QString mfd = folder() + QStringLiteral("/MFD");
    // Mounted on the MFD folder, which instalaAssinatura() has to have created by then. The key
    // file lies outside it and stays readable.
    DiscoCheio disco(mfd);
    // Mounting may not be allowed where the tests run, and without the full disk the checks below
    // would say nothing, so the test is skipped and not failed.
    if (!disco.montado())
        GTEST_SKIP() << "a tmpfs could not be mounted here";
    const struct {
        const char *botao;
        QString nome;
    } casos[] = {{"Button15", nomeTabela(QStringLiteral("E"))}, {"Button16", nomeTabela(QStringLiteral("P"))}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.botao);
        dialogs->clear();
        Ui::click(menu.get(), QString::fromLatin1(c.botao));
        const QString ditos = dialogs->texts().join(QStringLiteral(" | "));
        EXPECT_TRUE(ditos.contains(QStringLiteral("Não foi possível gravar \"%1/%2\": não há espaço livre no disco.")
                                       .arg(mfd, c.nome)))
            << ditos.toStdString();
        EXPECT_FALSE(ditos.contains(QStringLiteral("desconhecido"))) << ditos.toStdString();
        // contains() on the list compares whole entries. The error text, which has the path inside
        // it, does not match; only a dialog consisting of just the path would, and that is how a
        // written file is announced.
        EXPECT_FALSE(dialogs->texts().contains(mfd + QLatin1Char('/') + c.nome)) << ditos.toStdString();
        EXPECT_EQ(menu->Label_Local_Grava->text(), QStringLiteral("LOCAL: ") + mfd + QLatin1Char('/'));
        EXPECT_EQ(disco.outros(), QStringList());
    }
}

TEST_F(ArquivosPaf, AnItemsTotalizerIsWrittenAsTheReductionWritesIt)
{
    movimento();
    // The third line of the first coupon (not cancelled), by its product's
    // situation: the shop's own codes as the printer takes them, and the
    // rates' positions.
    const struct {
        const char *situacao, *codigo;
    } casos[] = {
        {"01", "01T1700"}, {"02", "02T1200"}, {"03", "03T2500"}, {"04", "04T3000"}, {"T17", "01T1700"},
        {"T12", "02T1200"}, {"T25", "03T2500"}, {"T30", "04T3000"}, {"FF", "F1"},       {"II", "I1"},
        {"NN", "N1"},       {"N", "N1"},       {"F1", "F1"},
    };
    // Several situations lead to the same totalizer: "01" and "T17" both give "01T1700", and "NN"
    // and "N" both give "N1". Each case overwrites the situation of product 3, so nothing has to
    // be undone between them.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.situacao);
        exec(QStringLiteral("UPDATE PRODUTOS SET SIT_TRIBUTARIA = ? WHERE CODPRODUTO = 3"), {QString::fromLatin1(c.situacao)});
        const Resultado<QStringList> r =
            Pdv::registrosMovimentoEcf(db(), paramDb(), QDate(2026, 12, 1), QDate(2026, 12, 2));
        ASSERT_TRUE(r) << r.recusa().mensagem.toStdString();
        const QStringList r05 = r->filter(QRegularExpression(QStringLiteral("^R05")));
        // Asserted before index 2 is used. Five is the three lines of the first coupon plus one
        // each of the second and third.
        ASSERT_EQ(r05.size(), 5);
        // The totalizer takes 7 characters from position 223, followed by one character for the
        // line's situation. "F1" is thus expected as "F1", five spaces and "N".
        EXPECT_EQ(r05.at(2).mid(223, 8), QString::fromLatin1(c.codigo).leftJustified(7) + QStringLiteral("N"));
    }
}

TEST_F(ArquivosPaf, TheBasicSoftwaresInstallationDateIsWrittenYearFirst)
{
    movimento();
    const struct {
        const char *guardada, *escrita;
    } casos[] = {
        {"02012012", "20120102"},
        {"15012010", "20100115"},
        // Nothing stored (a printer that does not report it): blank.
        {"", "        "},
    };
    // Only this one parameter is replaced for each case. The value is stored day first and written
    // year first: "15012010" becomes "20100115", at position 81 of R01.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.guardada);
        parametros({{QStringLiteral("R1_DATA_INST_SOFT_SB"), QString::fromLatin1(c.guardada)}});
        const Resultado<QStringList> r =
            Pdv::registrosMovimentoEcf(db(), paramDb(), QDate(2026, 12, 1), QDate(2026, 12, 2));
        ASSERT_TRUE(r) << r.recusa().mensagem.toStdString();
        EXPECT_EQ(r->first().mid(81, 8), QString::fromLatin1(c.escrita));
    }
    // A stored value that is not a date stops the run naming the field.
    for (const char *guardada : {"31022012", "20120102", "2/1/2012", "0201201A"}) {
        // The four values fail in different ways: 31 February, a date already written year first,
        // one with slashes, and one with a letter. The second has eight digits and would read as
        // day 20, month 12, year 0102, and is refused all the same.
        SCOPED_TRACE(guardada);
        parametros({{QStringLiteral("R1_DATA_INST_SOFT_SB"), QString::fromLatin1(guardada)}});
        const Resultado<QStringList> r =
            Pdv::registrosMovimentoEcf(db(), paramDb(), QDate(2026, 12, 1), QDate(2026, 12, 2));
        // Must stop here on success, since recusa() below is only meaningful for a refused result.
        ASSERT_FALSE(r);
        EXPECT_EQ(r.recusa().mensagem,
                  QStringLiteral("Registro R01, campo data de instalação do software básico (R1_DATA_INST_SOFT_SB): "
                                 "\"%1\" não é uma data ddmmaaaa.\nO arquivo não foi gerado.")
                      .arg(QString::fromLatin1(guardada)));
    }
}

TEST_F(ArquivosPaf, APeriodWithoutReductionsOrCouponsGivesOnlyR01)
{
    instalaAssinatura();
    movimento();
    // No seeded row falls in these days. That is not an error: the file is still written and
    // signed, with its header record alone.
    periodo(QStringLiteral("05/12/2026"), QStringLiteral("06/12/2026"));
    Ui::click(menu.get(), QStringLiteral("BitBtn1"));
    const QStringList linhas = arquivo(nomeMovimento());
    ASSERT_EQ(linhas.size(), 1);
    // The period stands at position 290 of R01 as two dates of eight digits, year first.
    EXPECT_EQ(linhas.at(0).mid(290, 16), QStringLiteral("2026120520261206"));
}

TEST_F(ArquivosPaf, ThePostZChainWritesTheReductionsDayOnly)
{
    instalaAssinatura();
    movimento();
    // Called with dates, without the period fields or the button. The second day alone gives one
    // reduction with two totals, and one coupon with its single line and payment, grouped by
    // record type and not by coupon.
    menu->movimentoPorEcf(QDate(2026, 12, 2), QDate(2026, 12, 2));
    QStringList tipos;
    for (const QString &l : arquivo(nomeMovimento()))
        tipos << l.left(3);
    EXPECT_EQ(tipos, (QStringList{"R01", "R02", "R03", "R03", "R04", "R05", "R07"}));
}

TEST_F(ArquivosPaf, EmptyOrInvalidPeriodsWriteNothing)
{
    instalaAssinatura();
    struct Caso {
        QString de, ate, mensagem;
        const char *foco;
    };
    // The focus tells which field to correct: an empty or impossible start date leaves it on the
    // start, and a start later than the end puts it on the end date.
    const std::vector<Caso> casos{
        {QString(), QStringLiteral("02/12/2026"), QStringLiteral("Campo de intervalos Não Pode Ser Vazio"), "V_DataInicial"},
        {QStringLiteral("31/02/2026"), QStringLiteral("02/12/2026"),
         QStringLiteral("Informe o período do movimento (data inicial e data final, dd/mm/aaaa)."), "V_DataInicial"},
        {QStringLiteral("03/12/2026"), QStringLiteral("02/12/2026"),
         QStringLiteral("Informe o período do movimento (data inicial e data final, dd/mm/aaaa)."), "V_DataFinal"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.de.toStdString() + " " + c.ate.toStdString());
        dialogs->clear();
        menu->V_DataInicial->clear();
        menu->V_DataFinal->clear();
        // Only the digits are typed, without the slashes. The text is copied first because
        // remove() changes the string it is called on, and the case is const.
        Ui::type(menu.get(), QStringLiteral("V_DataInicial"), QString(c.de).remove(QLatin1Char('/')));
        Ui::type(menu.get(), QStringLiteral("V_DataFinal"), QString(c.ate).remove(QLatin1Char('/')));
        Ui::click(menu.get(), QStringLiteral("BitBtn1"));
        EXPECT_EQ(dialogs->texts(), QStringList{c.mensagem});
        // Depends on the menu having been made the active window in SetUp; without one there may
        // be no focus widget to ask.
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.foco));
        // The folder already exists, made by instalaAssinatura(), so an empty list really means
        // that no file was put there.
        EXPECT_EQ(pastaMfd(), QStringList());
    }
}

TEST_F(ArquivosPaf, TheTotalStockAndProductFilesMatchTheirGoldenFiles)
{
    instalaAssinatura();
    estoque();
    // Behind the mirrors: one product's stock, another's price.
    exec(QStringLiteral("UPDATE ESTOQUE SET EST_QUANTIDADE = -4 WHERE EST_CODIGO_PRO = 2"));
    // The two changes belong to different files. The stock file counts one product, the one whose
    // stock went from -3 to -4, and does not report the price change of product 3.
    exec(QStringLiteral("UPDATE PRODUTOS SET PRECOVENDA = 7.10 WHERE CODPRODUTO = 3"));
    intervalo(QStringLiteral("011226"), QStringLiteral("131226"));

    Ui::click(menu.get(), QStringLiteral("Button15"));
    const QString nomeE = nomeTabela(QStringLiteral("E"));
    // The notice of differences comes before the path, and the file is written and signed in spite
    // of it.
    EXPECT_EQ(dialogs->texts(), (QStringList{QStringLiteral("1 produto difere da sua cópia nas tabelas do PAF-ECF e foi "
                                                            "marcado com \"?\" no arquivo:\nQuantidade diferente: 1"),
                                             folder() + QStringLiteral("/MFD/") + nomeE}));
    const QStringList esperadoE = goldenPaf(QStringLiteral("estoque_total_paf.txt"));
    EXPECT_EQ(memo(), esperadoE);
    EXPECT_EQ(arquivo(nomeE), esperadoE);
    EXPECT_EQ(Pdv::ArquivoEAD(), nomeE);

    dialogs->clear();
    Ui::click(menu.get(), QStringLiteral("Button16"));
    const QString nomeP = nomeTabela(QStringLiteral("P"));
    // The product file names no difference.
    EXPECT_EQ(dialogs->texts(), QStringList{folder() + QStringLiteral("/MFD/") + nomeP});
    const QStringList esperadoP = goldenPaf(QStringLiteral("produtos_paf.txt"));
    EXPECT_EQ(arquivo(nomeP), esperadoP);
    // Writing the second table leaves the first one in place; the letter E or P keeps their names
    // apart.
    EXPECT_EQ(pastaMfd(), (QStringList{nomeE, nomeP}));

    // The width depends on the record type: 94 for E1 and P1, 36 for E9 and P9, 104 for E2 and 105
    // for P2. The record P2 is the one that falls through to the last value.
    for (const QString &l : esperadoE + esperadoP) {
        const QString t = l.left(2);
        const int largura = t.endsWith(QLatin1Char('1')) ? 94 : t.endsWith(QLatin1Char('9')) ? 36 : t == QLatin1String("E2") ? 104 : 105;
        EXPECT_EQ(l.size(), largura) << l.toStdString();
    }
    if (const QString pasta = qEnvironmentVariable("VENDRAL_GRAB_DIR"); !pasta.isEmpty() && reduz())
        Ui::grab(menu.get(), pasta + QStringLiteral("/menu-fiscal-estoque.png"));
}

// A till whose mirror tables were never built: every product is marked "?"
// and the cashier is told once, with the count, not once per product.
TEST_F(ArquivosPaf, WithoutMirrorsTheStockFileSaysItOnceAndMarksEveryProduct)
{
    instalaAssinatura();
    estoque();
    // Only the copies are removed; the products and their stock remain, so the file still has all
    // its lines.
    exec(QStringLiteral("DELETE FROM E001"));
    exec(QStringLiteral("DELETE FROM P001"));
    intervalo(QStringLiteral("011226"), QStringLiteral("131226"));
    Ui::click(menu.get(), QStringLiteral("Button15"));
    const QString nomeE = nomeTabela(QStringLiteral("E"));
    // Four, not five: the product stocked only in company 2 is not part of this company's file.
    EXPECT_EQ(dialogs->texts(), (QStringList{QStringLiteral("4 produtos diferem da sua cópia nas tabelas do PAF-ECF e "
                                                            "foram marcados com \"?\" no arquivo:\nCodigo diferente: 4"),
                                             folder() + QStringLiteral("/MFD/") + nomeE}));
    QStringList unidades;
    // In E2 the mark stands in the unit field, six wide from position 80, and not in the printer
    // model field as in the movement file.
    for (const QString &l : arquivo(nomeE))
        if (l.startsWith(QLatin1String("E2")))
            unidades << l.mid(80, 6);
    EXPECT_EQ(unidades, QStringList(4, QStringLiteral("?     ")));
}

TEST_F(ArquivosPaf, WithoutProductRowsNothingIsWritten)
{
    instalaAssinatura();
    estoque();
    intervalo(QStringLiteral("011226"), QStringLiteral("131226"));
    struct Caso {
        const char *nome;
        QString empresa, botao;
    };
    const std::vector<Caso> casos{
        {"a company without stock rows, total stock", QStringLiteral("3"), QStringLiteral("Button15")},
        {"a company without stock rows, products", QStringLiteral("3"), QStringLiteral("Button16")},
        {"partial stock with nothing picked", QStringLiteral("1"), QStringLiteral("Button19")},
    };
    // Each case sets its own company, so the one left by the case before does not matter. Company
    // 3 has no rows in estoque().
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        sessao().EditCoEmpresa = c.empresa;
        dialogs->clear();
        // The reaction has to be registered before the click, because the click does not return
        // until the selection window has closed.
        if (c.botao == QLatin1String("Button19"))
            Ui::quandoModal([](QWidget *m) { Ui::click(m, QStringLiteral("BtnFechar")); }, "TFrmSelecionaProdutoEstoque");
        Ui::click(menu.get(), c.botao);
        EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Tabela de Produtos vazia...")});
        EXPECT_EQ(memo(), QStringList());
        EXPECT_EQ(pastaMfd(), QStringList());
    }
}

TEST_F(ArquivosPaf, TheIntervalNamesTheFilesWithItsTypedDigitsOnly)
{
    struct Caso {
        Pdv::TabelaPaf tabela;
        QString de, ate, nome;
    };
    const std::vector<Caso> casos{
        {Pdv::TabelaPaf::EstoqueTotal, QStringLiteral("011226"), QStringLiteral("311226"),
         QStringLiteral("ECF_Tab_Prod_E_ABC123_01122026_31122026.txt")},
        {Pdv::TabelaPaf::EstoqueParcial, QStringLiteral("01/12/26"), QStringLiteral("311226"),
         QStringLiteral("ECF_Tab_Prod_E_ABC123_01122026_31122026_Parcial.txt")},
        {Pdv::TabelaPaf::Produtos, QStringLiteral("010126"), QStringLiteral("020126"),
         QStringLiteral("ECF_Tab_Prod_P_ABC123_01012026_02012026.txt")},
    };
    // The serial "ABC/../123" comes out as "ABC123", so no separator or dot of it reaches the file
    // name. In the same way "01/12/26" and "011226" stand for the same date, and the year gets its
    // century.
    for (const Caso &c : casos) {
        const Resultado<QString> r = Pdv::nomeArquivoTabelaPaf(c.tabela, QStringLiteral("ABC/../123"), c.de, c.ate);
        ASSERT_TRUE(r) << r.recusa().mensagem.toStdString();
        EXPECT_EQ(*r, c.nome);
    }
    // An empty end of the interval is refused with its own text, while an impossible day such as
    // 31 February, below, is refused as well.
    EXPECT_EQ(Pdv::nomeArquivoTabelaPaf(Pdv::TabelaPaf::Produtos, QStringLiteral("X"), QString(), QStringLiteral("010126"))
                  .recusa()
                  .mensagem,
              QStringLiteral("Campo de intervalos Não Pode Ser Vazio"));
    EXPECT_FALSE(Pdv::nomeArquivoTabelaPaf(Pdv::TabelaPaf::Produtos, QStringLiteral("X"), QStringLiteral("310226"),
                                           QStringLiteral("010326")));
}

TEST_F(ArquivosPaf, ThePartialStockFileHasTheProductsPickedOnTheSelectionScreen)
{
    instalaAssinatura();
    estoque();
    intervalo(QStringLiteral("011226"), QStringLiteral("131226"));
    // A pick of an earlier file does not carry over.
    Pdv::produtosSelecionados(QStringLiteral("12")) = {2, 3};
    QStringList resultados, escolhidos;
    // Joins the description (column 2) with the pick mark (column 8), so a row reads "ARROZ TIPO 1
    // 5KG|X" when picked and ends in a bare "|" when not.
    auto linhas = [](QTableView *g) {
        QStringList r;
        for (int i = 0; i < g->model()->rowCount(); ++i)
            r << g->model()->index(i, 2).data().toString() + QLatin1Char('|') + g->model()->index(i, 8).data().toString();
        return r;
    };
    // Registered before the button is clicked further down; it runs while that click is still
    // waiting for the window, so results are collected in variables outside.
    Ui::quandoModal(
        [&](QWidget *m) {
            // The cast relies on the class name given at the end of this call, which limits the
            // reaction to this window.
            auto *tela = static_cast<TFrmSelecionaProdutoEstoque *>(m);
            EXPECT_EQ(linhas(tela->DBGrid2), QStringList());
            // A description search with an apostrophe, picked by Enter.
            Ui::type(m, QStringLiteral("Edit7"), QStringLiteral("d'a"));
            // The typed text turns to upper case, and the apostrophe must reach the search as
            // plain text for the product to be found.
            EXPECT_EQ(tela->Edit7->text(), QStringLiteral("D'A"));
            resultados << linhas(tela->DBGrid1);
            tela->DBGrid1->setFocus();
            Ui::key(tela->DBGrid1, Qt::Key_Return);
            // A code search on the mirror, the first result picked, then
            // unpicked from the picked list.
            Ui::type(m, QStringLiteral("Edit4"), QStringLiteral("78910000000"));
            // The typed prefix fits the codes of all five products, yet four come back: the one
            // stocked only in company 2 is left out. The product picked before already shows its
            // mark here.
            resultados << linhas(tela->DBGrid1);
            tela->DBGrid1->setFocus();
            Ui::key(tela->DBGrid1, Qt::Key_Return);
            escolhidos = linhas(tela->DBGrid2);
            if (const QString pasta = qEnvironmentVariable("VENDRAL_GRAB_DIR"); !pasta.isEmpty()) {
                m->resize(1024, 768);
                Ui::grab(m, pasta + QStringLiteral("/seleciona-produto-estoque.png"));
            }
            // The same key that picks in the result list unpicks in the picked list. Row 0 is
            // ARROZ, so only COPO remains, which is why escolhidos ends with COPO a second time.
            tela->DBGrid2->setFocus();
            tela->DBGrid2->selectRow(0);
            Ui::key(tela->DBGrid2, Qt::Key_Return);
            escolhidos << linhas(tela->DBGrid2);
            Ui::click(m, QStringLiteral("BtnFechar"));
        },
        "TFrmSelecionaProdutoEstoque");
    Ui::click(menu.get(), QStringLiteral("Button19"));

    EXPECT_EQ(resultados, (QStringList{QStringLiteral("COPO D'AGUA 300ML|"), QStringLiteral("ARROZ TIPO 1 5KG|"),
                                       QStringLiteral("FEIJAO PRETO 1KG|"), QStringLiteral("OLEO DE SOJA 900ML|"),
                                       QStringLiteral("COPO D'AGUA 300ML|X")}));
    EXPECT_EQ(escolhidos, (QStringList{QStringLiteral("ARROZ TIPO 1 5KG|X"), QStringLiteral("COPO D'AGUA 300ML|X"),
                                       QStringLiteral("COPO D'AGUA 300ML|X")}));
    const QString nome = nomeTabela(QStringLiteral("E"), QStringLiteral("_Parcial.txt"));
    EXPECT_EQ(dialogs->texts(), QStringList{folder() + QStringLiteral("/MFD/") + nome});
    const QStringList linhasArquivo = arquivo(nome);
    // One opening record, one product and one closing record. The closing record ends in "000001",
    // the number of product lines.
    ASSERT_EQ(linhasArquivo.size(), 3);
    EXPECT_TRUE(linhasArquivo.at(1).startsWith(QStringLiteral("E2112223330001817891000000042 COPO D'AGUA 300ML")))
        << linhasArquivo.at(1).toStdString();
    EXPECT_EQ(linhasArquivo.at(2), QStringLiteral("E911222333000181061234567     000001"));
}

TEST_F(ArquivosPaf, TwoTillsPicksDoNotTouchEachOther)
{
    estoque();
    // A mark already in the shared table, to show that the screens neither read it as a pick nor
    // clear it.
    exec(QStringLiteral("UPDATE PRODUTOS SET PRO_SELE = 'X' WHERE CODPRODUTO = 3"));
    // Enter acts on the current row of the results, so the search text has to lead to the wanted
    // product first.
    auto escolhe = [](TFrmSelecionaProdutoEstoque &tela, const QString &texto) {
        tela.Edit7->clear();
        Ui::type(&tela, QStringLiteral("Edit7"), texto);
        tela.DBGrid1->setFocus();
        Ui::key(tela.DBGrid1, Qt::Key_Return);
    };
    // Two windows alive at once in one process, told apart only by the till they were given.
    TFrmSelecionaProdutoEstoque caixa1(QStringLiteral("1")), caixa2(QStringLiteral("2"));
    caixa1.show();
    escolhe(caixa1, QStringLiteral("ARROZ"));
    caixa2.show();
    escolhe(caixa2, QStringLiteral("FEIJAO"));
    EXPECT_EQ(Pdv::produtosSelecionados(QStringLiteral("1")), QSet<int>{1});
    EXPECT_EQ(Pdv::produtosSelecionados(QStringLiteral("2")), QSet<int>{2});
    // A new showing on one till starts its pick again, and only its own.
    caixa1.hide();
    caixa1.show();
    EXPECT_EQ(Pdv::produtosSelecionados(QStringLiteral("1")), QSet<int>());
    EXPECT_EQ(Pdv::produtosSelecionados(QStringLiteral("2")), QSet<int>{2});
    // The shared register is not written.
    EXPECT_EQ(scalar(QStringLiteral("SELECT LIST(CODPRODUTO || ':' || COALESCE(PRO_SELE, '-')) FROM (SELECT CODPRODUTO, "
                                    "PRO_SELE FROM PRODUTOS ORDER BY CODPRODUTO)"))
                  .toString(),
              QStringLiteral("1:-,2:-,3:X,4:-,5:-"));
    // TearDown clears only till "12", so the picks of these two have to be removed here.
    Pdv::produtosSelecionados(QStringLiteral("1")).clear();
    Pdv::produtosSelecionados(QStringLiteral("2")).clear();
}

// Adds payment data for one day to the menu fixture: two coupons that count, one of another till
// and one of another company. It uses the same document type code as movimento(), which these
// tests do not call.
class MeiosPagamentoPaf : public ArquivosPaf {
protected:
    void SetUp() override
    {
        ArquivosPaf::SetUp();
        TestDb::insereLinha(QStringLiteral("TIPODOCUMENTO"), {{QStringLiteral("CODIGO"), 50},
                                                              {QStringLiteral("TIPO_NOTA"), QStringLiteral("CF")},
                                                              {QStringLiteral("FISCAL"), QStringLiteral("S")}});
        // Two plans take card payments.
        for (int plano : {2, 3})
            TestDb::insereLinha(QStringLiteral("TIPOVENDA"), {{QStringLiteral("NUMERO"), plano},
                                                              {QStringLiteral("DESCRICAO"), QStringLiteral("CARTAO %1").arg(plano)},
                                                              {QStringLiteral("COD_FINALIZADORA"), 2}});
        // The subtotal, discount and change are stored apart, since the report uses them apart:
        // the tender gets subtotal less discount, and the change has a line of its own.
        auto doc = [&](int codigo, int finalizadora, double subtotal, double desconto, double troco, const QString &caixa,
                       int empresa) {
            TestDb::insereLinha(QStringLiteral("ORCAMENTO"), {{QStringLiteral("CODORCAMENTO"), codigo},
                                                              {QStringLiteral("DATA"), QDate(2026, 12, 1)},
                                                              {QStringLiteral("VALORINICIAL"), subtotal},
                                                              {QStringLiteral("DESCONTO"), desconto},
                                                              {QStringLiteral("VAL_TROCO"), troco},
                                                              {QStringLiteral("CODDOCUMENTO"), 50},
                                                              {QStringLiteral("IMPRESSAO"), QStringLiteral("NF")},
                                                              {QStringLiteral("PAF_COD_FINALIZADORA"), finalizadora},
                                                              {QStringLiteral("PAF_NUM_CAIXA"), caixa},
                                                              {QStringLiteral("CODEMPRESA"), empresa}});
        };
        // 150.00 - 10.00 gives the 140,00 of the card line. Plans 2 and 3 both point to this
        // tender, so a sum that joined the plans would count the coupon twice and give 280,00.
        doc(601, 2, 150.00, 10.00, 0, QStringLiteral("01"), 1);
        // The change of 5.00 is not taken off: the cash line stays at 20,00 and the total is 20,00
        // + 140,00 = 160,00.
        doc(602, 1, 20.00, 0, 5.00, QStringLiteral("01"), 1);
        doc(603, 1, 99.00, 0, 1.00, QStringLiteral("02"), 1); // another till
        doc(604, 2, 77.00, 0, 1.00, QStringLiteral("01"), 2); // another company
        // A cash supply to the till. It is listed as "Suprimento" and does not enter the total.
        TestDb::insereLinha(QStringLiteral("CAIXA"), {{QStringLiteral("CODCAIXA"), 900},
                                                      {QStringLiteral("DATA"), QDate(2026, 12, 1)},
                                                      {QStringLiteral("CCREDITO"), 50.00},
                                                      {QStringLiteral("CX_PAF_TIPO"), QStringLiteral("C")},
                                                      {QStringLiteral("CX_PAF_NUM_CAIXA"), QStringLiteral("01")},
                                                      {QStringLiteral("CODEMPRESA"), 1}});
        exec(QStringLiteral("UPDATE NEXT SET PAF_EAD = 'MD5: 0123456789ABCDEF0123456789ABCDEF VENDRAL ZEPH7 LAUDO 0001'"));
    }
};

TEST_F(MeiosPagamentoPaf, TheReportSumsThisTillAndCompanyPerTender)
{
    struct Caso {
        int impressora;
        QString de, ate;
        QStringList listagem;
        bool imprime;
    };
    const QString ead = QStringLiteral("MD5: 0123456789ABCDEF0123456789ABCDEF VENDRAL ZEPH7 LAUDO 0001");
    // Bematech lists the period and the supply and prints the report; with Dataregis these two
    // lines are missing and nothing goes to paper. The last case lies a day after the coupons and
    // still gives the change, total and closing lines, with zeros.
    const std::vector<Caso> casos{
        {Pdv::ImpressoraBematech, QStringLiteral("011226"), QStringLiteral("021226"),
         {QStringLiteral("Periodo_: 01/12/2026 a 02/12/2026"), QStringLiteral("Suprimento    50,00"),
          QStringLiteral("001 Dinheiro 20,00"), QStringLiteral("002 Cartao 140,00"), QStringLiteral("TROCO    5,00"),
          QStringLiteral("TOTAL_GERAL: 160,00"), ead},
         true},
        {Pdv::ImpressoraDataregis, QStringLiteral("011226"), QStringLiteral("021226"),
         {QStringLiteral("001 Dinheiro 20,00"), QStringLiteral("002 Cartao 140,00"), QStringLiteral("TROCO    5,00"),
          QStringLiteral("TOTAL_GERAL: 160,00"), ead},
         false},
        {Pdv::ImpressoraDataregis, QStringLiteral("021226"), QStringLiteral("031226"),
         {QStringLiteral("TROCO    0,00"), QStringLiteral("TOTAL_GERAL: 0,00"), ead}, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.impressora);
        impressora(c.impressora);
        intervalo(c.de, c.ate);
        dialogs->clear();
        // The roll keeps what was printed before, so its length is remembered to look only at the
        // new part.
        const QStringList antes = bobina();
        Ui::click(menu.get(), QStringLiteral("Button17"));
        EXPECT_EQ(dialogs->texts(), QStringList());
        EXPECT_EQ(memo(), c.listagem);
        const QStringList papel = bobina();
        if (c.imprime) {
            QStringList impressas;
            // Each line is padded or cut to the 48 columns of the paper. The closing line is
            // longer and is expected cut, ending in "VENDRAL ZE".
            for (const QString &l : c.listagem)
                impressas << l.leftJustified(48, QLatin1Char(' '), true);
            // Under the printer's own heading of the management report.
            const qsizetype inicio = papel.indexOf(impressas.first(), antes.size());
            // indexOf() gives -1 when the first line was not printed, which fails here before the
            // position is used.
            ASSERT_GE(inicio, antes.size());
            EXPECT_EQ(papel.mid(inicio, impressas.size()), impressas);
        } else {
            EXPECT_EQ(papel, antes);
        }
    }
    if (const QString pasta = qEnvironmentVariable("VENDRAL_GRAB_DIR"); !pasta.isEmpty() && reduz())
        Ui::grab(menu.get(), pasta + QStringLiteral("/menu-fiscal-meios-pagamento.png"));
}

TEST_F(MeiosPagamentoPaf, AnEmptyOrInvalidIntervalPrintsNothing)
{
    struct Caso {
        QString de, ate, mensagem, foco;
    };
    // An empty start and an impossible end day (32) are refused with different texts, and the
    // focus goes to the field at fault. The second message quotes the digits as typed.
    const std::vector<Caso> casos{
        {QString(), QStringLiteral("021226"), QStringLiteral("Campo de intervalos Não Pode Ser Vazio"), QStringLiteral("Edit3")},
        {QStringLiteral("011226"), QStringLiteral("321226"),
         QStringLiteral("Informe as datas do intervalo como ddmmaa (\"321226\" não é uma data)."), QStringLiteral("Edit4")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        intervalo(c.de, c.ate);
        dialogs->clear();
        // Taken before the click, because the roll must stay exactly as it was: not even a report
        // heading may be printed for a refused interval.
        const QStringList antes = bobina();
        Ui::click(menu.get(), QStringLiteral("Button17"));
        EXPECT_EQ(dialogs->texts(), QStringList{c.mensagem});
        EXPECT_EQ(QApplication::focusWidget()->objectName(), c.foco);
        EXPECT_EQ(memo(), QStringList());
        EXPECT_EQ(bobina(), antes);
    }
}

} // namespace
