// The till's SPED Fiscal file: the skeleton of an empty period, the records
// of a month with one invoice, one goods-inward note and two days of the
// printer's imported lines, the layout's field counts and block 9's counts
// taken from the file, and the screen that builds, saves and signs it.
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/EscolhaArquivo.h"
#include "core/IniFile.h"
#include "core/Sessao.h"
#include "fiscal/logic/AssinaturaEad.h"
#include "pos/fiscalfiles/logic/SpedFiscalPdv.h"
#include "pos/fiscalfiles/screens/TFrmSped.h"
#include "pos/fiscalmenu/logic/MenuFiscal.h"
#include "support/InsereLinha.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"
#include "support/Ui.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>

#include <map>

namespace {

// The period asked for by the tests that call the generator directly. mes() dates its in-period
// documents from 3 to 11 November and puts one invoice on 1 December, the day after FimSped, so
// moving either bound changes which rows are expected. FimSped also shows up as 30112026 in the
// expected H005 and E116.
const QDate InicioSped(2026, 11, 1), FimSped(2026, 11, 30);

// Reads an expected file as lines. A final newline would leave one empty element after the split,
// so it is dropped to match the generator's list, which has no such element. The open check is an
// EXPECT because an ASSERT cannot be used in a function that returns a value; if the file cannot
// be read the list comes back empty and the comparison fails too.
QStringList goldenSped(const QString &nome)
{
    QFile f(QDir(QStringLiteral(VENDRAL_DADOS_POS)).filePath(nome));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    QStringList linhas = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

QString codigoSped(const QString &linha)
{
    // A record starts with a pipe, so section 0 is the empty text before it and section 1 is the
    // code: "|C100|1|0|" gives "C100".
    return linha.section(QLatin1Char('|'), 1, 1);
}

// The layout's field counts (the record's code included).
const std::map<QString, int> LeiauteSped = {
    {"0000", 15}, {"0001", 2},  {"0005", 10}, {"0100", 14}, {"0150", 13}, {"0190", 3},  {"0200", 12},
    {"0990", 2},  {"C001", 2},  {"C100", 29}, {"C170", 37}, {"C176", 9},  {"C190", 12}, {"C400", 5},
    {"C405", 7},  {"C410", 3},  {"C420", 5},  {"C425", 7},  {"C490", 8},  {"C990", 2},  {"D001", 2},
    {"D990", 2},  {"E001", 2},  {"E100", 3},  {"E110", 15}, {"E116", 10}, {"E990", 2},  {"G001", 2},
    {"G990", 2},  {"H001", 2},  {"H005", 4},  {"H010", 10}, {"H990", 2},  {"1001", 2},  {"1010", 10},
    {"1990", 2},  {"9001", 2},  {"9900", 3},  {"9990", 2},  {"9999", 2}};

// Gives a test a company and the helpers that fill its month. Nothing is sold or bought until a
// test calls mes() or one of the smaller helpers, which is how the empty period is tested. Rows
// are changed after mes() and before gera() or linhas(), since each of those runs the generator
// anew on what the database holds then.
class SpedFiscal : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        sessao().EditCoEmpresa = QStringLiteral("1");
        // The expected records depend on these values. NFECODCID = 'N' keeps the CST stored on the
        // plain invoice lines, where the Simples Nacional test sets 'S' and gets 102 instead. The
        // state CE is also that of the clients used here.
        exec(QStringLiteral("UPDATE EMPRESA SET RAZAO = 'MERCADINHO BOA VISTA LTDA', CNPJ = '11222333000181', "
                            "SIGLA_UF = 'CE', ISC_ESTADUAL = '061234567', CODIGO_MUNICIPIO = '2304400', "
                            "NOME_FANTASIA = 'BOA VISTA', CODIGO_CEP = '60010000', ENDERECO = 'RUA DAS FLORES', "
                            "NUMERO = '10', BAIRRO = 'CENTRO', TELEFONE = '8532221111', NFECODCID = 'N' "
                            "WHERE CODEMPRESA = 1"));
    }

    static Pdv::IdentificacaoSped identificacao()
    {
        Pdv::IdentificacaoSped id;
        // The record's values in layout order, without its code and without the two dates, which
        // the generator puts in after the second value. That is 12 values, and with the code and
        // the dates the 15 fields LeiauteSped asks for. Dropping an empty string here would shift
        // the fields after it.
        id.registro0000 = {"008", "0", "MERCADINHO BOA VISTA LTDA", "11222333000181", "", "CE", "061234567",
                           "2304400", "", "", "B", "1"};
        id.registro0005 = {"BOA VISTA", "60010000", "RUA DAS FLORES", "10", "", "CENTRO", "8532221111", "", ""};
        // Thirteen values, which with the record's code make the 14 fields of 0100; the nine of
        // 0005 above make its 10 in the same way.
        id.registro0100 = {"JOSE CONTADOR", "12345678909", "CE012345", "", "60010000", "RUA B", "20", "", "CENTRO",
                           "8533334444", "", "contador@exemplo.com.br", "2304400"};
        return id;
    }

    // Hands back the result as it is, so that tests of a refused run can read its message.
    // Warnings are not asked for here; tests that check them call the generator themselves with a
    // list to fill.
    Resultado<QStringList> gera() { return Pdv::geraSpedFiscal(DM->IBDatabase1(), InicioSped, FimSped, 1, identificacao()); }

    // For tests that expect the run to succeed: a refusal is reported with its message and turned
    // into an empty list, since the result holds no lines to read then. Tests that go on to index
    // into the list need their own guard.
    QStringList linhas()
    {
        const Resultado<QStringList> r = gera();
        EXPECT_TRUE(r.ok()) << (r.ok() ? std::string() : r.recusa().mensagem.toStdString());
        return r.ok() ? *r : QStringList();
    }

    void produto(int codigo, const QString &barras, const QString &descricao, double custo, double pis = 0,
                 double cofins = 0)
    {
        // FABRICANTE is the column that feeds the eighth field of record 0200, and PROD_PIS and
        // PROD_COFINS are the rates printed in C170. Products created without them get rates of
        // zero.
        TestDb::insereLinha(QStringLiteral("PRODUTOS"),
                            {{"CODPRODUTO", codigo}, {"CODBARRAS", barras}, {"DESCRICAO", descricao},
                             {"FABRICANTE", "10063021"}, {"DEBITO_ICMS", 17.0}, {"PRECOCUSTO", custo},
                             {"PROD_PIS", pis}, {"PROD_COFINS", cofins}});
    }
    void estoque(int produto, int linha, double quantidade)
    {
        // The second argument numbers the stock row, so one product can have several. The
        // inventory adds them up: product 1 has rows of 10 and 5 and is expected in H010 with
        // 15,00.
        TestDb::insereLinha(QStringLiteral("ESTOQUE"), {{"EST_CODIGO_PRO", produto},
                                                        {"EST_CODIGO", linha},
                                                        {"EST_CODFILIAL", 1},
                                                        {"EST_QUANTIDADE", quantidade}});
    }
    // One line as the fiscal menu's daily import stores it.
    void linhaImpressora(QDate dia, const QString &linha, double valor = 0)
    {
        // The code and its first two letters are cut from the line itself: "|C405|..." is stored
        // with BLOCO "C405" and SERIE_IMPRESSORA "C4". Both dates are the same day and the till is
        // fixed at 12, the number expected in the refusal message. An amount of zero is stored as
        // a typed NULL, not as 0.
        exec(QStringLiteral("INSERT INTO SPED (BLOCO, SERIE_IMPRESSORA, DATA_INICIAL, DATA_FINAL, NR_CAIXA_ECF, "
                            "DESCRICAO, SPED_VALOR) VALUES (?, ?, ?, ?, 12, ?, ?)"),
             {linha.mid(1, 4), linha.mid(1, 2), dia, dia, linha,
              valor > 0 ? QVariant(valor) : QVariant(QMetaType::fromType<double>())});
    }
    // Stores the eight lines of one printer day. The caller must keep tributado and icms
    // consistent, as nothing here computes one from the other: sales are fixed at 200,00, so T1500
    // goes with 30 (15 %) and T1800 with 36 (18 %).
    void diaImpressora(QDate dia, const QString &tributado, const QString &barras, double icms)
    {
        const QString d = dia.toString(QStringLiteral("ddMMyyyy"));
        linhaImpressora(dia, QStringLiteral("|0000|008|0|%1|%1|MERCADINHO BOA VISTA LTDA|11222333000181|||061234567|2304400|||B|1|").arg(d));
        linhaImpressora(dia, QStringLiteral("|C400|2D|MP-4000 TH FI|BE091234567890123456|001|"));
        // The day of the month serves as the reduction's number, so the two days of mes() give
        // C405 lines that differ in more than their date: 10 and 11.
        linhaImpressora(dia, QStringLiteral("|C405|%1|1|%2|120|1500,00|200,00|").arg(d).arg(dia.day()));
        linhaImpressora(dia, QStringLiteral("|C420|01%1|200,00|01||").arg(tributado));
        linhaImpressora(dia, QStringLiteral("|C425|%1|1,00|UN|200,00|0,00|0,00|").arg(barras));
        // The rate is the two digits after the T, so "T1500" gives "15,00". QString::number writes
        // a point, which is changed to the comma the file uses: 30 becomes "30,00".
        linhaImpressora(dia, QStringLiteral("|C490|000|5102|%1,00|200,00|200,00|%2||")
                                 .arg(tributado.mid(1, 2))
                                 .arg(QString::number(icms, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','))));
        linhaImpressora(dia, QStringLiteral("|E100|%1|%1|").arg(d));
        // Of the day's lines this is the one with an amount in SPED_VALOR. The line itself is not
        // expected in the file, which has a single E110 holding the totals of the whole period.
        linhaImpressora(dia, QStringLiteral("|E110|%1|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|%1|0,00|%1|0,00|0,00|")
                                 .arg(QString::number(icms, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','))),
                        icms);
    }

    // The month of the fixture: one invoice (ICMS 34,00), one inward note
    // (credit 150,00) and two printer days (debits 30,00 and 36,00), so the
    // debits are 100,00 and the credits 150,00.
    void mes()
    {
        // Each product covers a case. Product 1 is sold by invoice and by printer, 2 and 3 by
        // invoice, 4 comes in with the inward note, 5 passes through the printer alone, and 6
        // moves only in documents that must stay out. Product 4's cost of 3.333 has a third
        // decimal on purpose, to show where the inventory rounds.
        produto(1, QStringLiteral("7891000000011"), QStringLiteral("ARROZ TIPO 1 5KG"), 20.0, 0.65, 3.0);
        produto(2, QStringLiteral("7891000000028"), QStringLiteral("FEIJAO PRETO 1KG"), 6.0);
        produto(3, QStringLiteral("7891000000035"), QStringLiteral("OLEO DE SOJA 900ML"), 5.0);
        produto(4, QStringLiteral("7891000000042"), QStringLiteral("ACUCAR CRISTAL 1KG"), 3.333, 1.65, 7.6);
        produto(5, QStringLiteral("7891000000059"), QStringLiteral("CAFE TORRADO 250G"), 7.0);
        produto(6, QStringLiteral("7891000000066"), QStringLiteral("SAL REFINADO 1KG"), 1.0);
        // Stock is chosen so that few products reach H010: 1 has two rows, 2 is negative, 3 is
        // zero, 5 has no row, and 6 has plenty but did not move in the period. That leaves 1 and
        // 4.
        estoque(1, 1, 10);
        estoque(1, 2, 5);
        estoque(2, 1, -3);
        estoque(3, 1, 0);
        estoque(4, 1, 10);
        estoque(6, 1, 50);

        // FISCAL decides whether a sale goes in: types 50 and 51 do, type 52 does not.
        // FORMAPAGAMENTO reaches C100 as the payment digit, 1 for this PRAZO type and 0 for the
        // AVISTA type of the inward note.
        TestDb::insereLinha(QStringLiteral("TIPODOCUMENTO"), {{"CODIGO", 50}, {"DESCRICAO", "NOTA FISCAL"}, {"FISCAL", "S"},
                                                              {"TIPO_NOTA", "NF"}, {"FORMAPAGAMENTO", "PRAZO"},
                                                              {"ESTOQUE", "SAIDA"}});
        TestDb::insereLinha(QStringLiteral("TIPODOCUMENTO"), {{"CODIGO", 51}, {"DESCRICAO", "ENTRADA"}, {"FISCAL", "S"},
                                                              {"TIPO_NOTA", "EF"}, {"FORMAPAGAMENTO", "AVISTA"}});
        TestDb::insereLinha(QStringLiteral("TIPODOCUMENTO"), {{"CODIGO", 52}, {"DESCRICAO", "VENDA"}, {"FISCAL", "N"},
                                                              {"TIPO_NOTA", "NF"}, {"FORMAPAGAMENTO", "AVISTA"}});
        // The CPF is typed with its punctuation and the supplier's CNPJ below is formatted too, so
        // the month also checks that 0150 prints digits alone.
        TestDb::insereLinha(QStringLiteral("CLIENTE"), {{"COD_CLI", 7}, {"NOME_CLI", "MARIA DA SILVA"},
                                                        {"CPF", "123.456.789-09"}, {"RUA", "RUA X"},
                                                        {"BAIRRO", "BAIRRO Y"}, {"CODCIDADE", "2304400"},
                                                        {"CIDADE", "FORTALEZA"}, {"UF", "CE"}});
        TestDb::insereLinha(QStringLiteral("TBFORNECEDOR"), {{"CONTROLE", 9}, {"FANTASIA", "DISTRIBUIDORA NORTE"},
                                                             {"CGC", "11.222.333/0001-81"}, {"CPF1", "J"},
                                                             {"ENDERECO", "AV Z"}, {"BAIRRO", "BAIRRO W"},
                                                             {"F_CODCIDADE", "2304400"}});

        // The lines of invoice 100 add up to the totals venda() stores: 150 + 50 is the base of
        // 200, and 17 % of each, 25,50 and 8,50, is the ICMS of 34,00. The third line has CST 060
        // and no rate, so it adds 100 to the goods and nothing to the base. A change to one of
        // these lines makes the generator report a difference.
        venda(100, 50, QDate(2026, 11, 5), QStringLiteral("1234"));
        itemVenda(100, 1, 1, QStringLiteral("7891000000011"), 2, 150, QStringLiteral("17"), QStringLiteral("000"), 0.98, 4.5);
        itemVenda(100, 2, 2, QStringLiteral("7891000000028"), 1, 50, QStringLiteral("17"), QStringLiteral("000"), 0, 0);
        itemVenda(100, 3, 3, QStringLiteral("7891000000035"), 1, 100, QString(), QStringLiteral("060"), 0, 0);
        // Neither the invoice of another month nor a sale of a non-fiscal
        // document goes in.
        venda(101, 50, QDate(2026, 12, 1), QStringLiteral("1300"));
        itemVenda(101, 1, 6, QStringLiteral("7891000000066"), 1, 10, QStringLiteral("17"), QStringLiteral("000"), 0, 0);
        venda(102, 52, QDate(2026, 11, 6), QStringLiteral("1301"));
        itemVenda(102, 1, 6, QStringLiteral("7891000000066"), 1, 10, QStringLiteral("17"), QStringLiteral("000"), 0, 0);

        // The issue and entry dates differ by a day so that a swap of the two in C100 would show.
        // VAL_PAGO and TOTAL_ICMS agree with the one line that follows, 15 % of 1000,00, so an
        // untouched month raises no warning.
        TestDb::insereLinha(QStringLiteral("ENTRADAMERCADORIA"),
                            {{"CODENTRADA", 200}, {"CODFORNCEC", 9}, {"CODDOCUMENTO", 51}, {"CODTRANSPORT", 0},
                             {"CFOP", "1102"}, {"DATA", QDate(2026, 11, 3)}, {"ENTRADA_SAIDA", QDate(2026, 11, 4)},
                             {"NUM_DOC", "555"}, {"EM_MODELO_NF", "55"}, {"EM_SERIE_NF", "1"},
                             {"EM_CHAVEACESSO_NF", "23261111222333000181550010000005551000005551"},
                             {"VALORINICIAL", 1000.0}, {"DESCONTO", 0.0}, {"VALORFRETE", 0.0}, {"DESPESAS", 0.0},
                             {"VAL_PAGO", 1000.0}, {"TOTAL_ICMS", 150.0}, {"TOTAL_IPI", 0.0}, {"STATUS", "ENTRADA"}});
        // No PIS or COFINS amount is stored here. The expected 16,50 and 76,00 come from the rates
        // of product 4, 1,65 % and 7,60 % of 1000,00.
        TestDb::insereLinha(QStringLiteral("ITENS_ENTRADA"),
                            {{"COD_ITE_EN", 200}, {"COD_ITEM", 4}, {"COD_ID", 1}, {"CODBARRAS", "7891000000042"},
                             {"QUANTIDADE", 10.0}, {"VALOR_TOTAL", 1000.0}, {"COMISSAO", 0.0}, {"ICMS", "15"},
                             {"IPI", ""}});

        // The second day is stored first: the file still takes the days in order.
        diaImpressora(QDate(2026, 11, 11), QStringLiteral("T1800"), QStringLiteral("7891000000011"), 36);
        diaImpressora(QDate(2026, 11, 10), QStringLiteral("T1500"), QStringLiteral("7891000000059"), 30);
    }

    void venda(int codigo, int documento, QDate dia, const QString &numero)
    {
        // The totals are fixed and fit the lines of invoice 100; a test that adds another invoice
        // and compares warnings has to overwrite them. NFE_PIS and NFE_COFINS go to C100 as
        // stored, 1,95 and 9,00, and are not the sum of the lines, which hold 0,98 and 4,50. The
        // access key is the same for every invoice made here.
        TestDb::insereLinha(QStringLiteral("ORCAMENTO"),
                            {{"CODORCAMENTO", codigo}, {"CODCLIENTE", 7}, {"CODDOCUMENTO", documento}, {"CFOP", "5102"},
                             {"DATA", dia}, {"NUM_DOC", numero}, {"SM_MODELO_NF", "55"}, {"SM_SERIE_NF", "1"},
                             {"SM_CHAVEACESSO_NF", "23261111222333000181550010000012341000012345"},
                             {"VALORINICIAL", 300.0}, {"DESCONTO", 0.0}, {"TOTAL_IPI", 0.0}, {"TOTAL_ICMS", 34.0},
                             {"VAL_PAGO", 200.0}, {"NFE_FRETE", 0.0}, {"NFE_ACESSORIOS", 0.0}, {"NFE_PIS", 1.95},
                             {"NFE_COFINS", 9.0}, {"DIAVENCIMENTO", "30"}, {"STATUS", "NotaFiscal"}});
    }
    // An invoice line as the back office stores it: price, quantity and
    // value, the rate as text; its ICMS base and value are the NF-e text's.
    void itemVenda(int venda, int linha, int produto, const QString &barras, double quantidade, double total,
                   const QString &icms, const QString &cst, double pis, double cofins)
    {
        // The unit price is derived by division, so the quantity must not be zero. The rate is
        // kept as text, which lets later tests store values such as "1X" in it.
        TestDb::insereLinha(QStringLiteral("ITENS"),
                            {{"COD_ITE_OR", venda}, {"COD_ITEM", produto}, {"COD_ID", linha}, {"CODBARRAS", barras},
                             {"QUANTIDADE", quantidade}, {"PRECO_UNI", total / quantidade}, {"VALOR_TOTAL", total},
                             {"ITENS_VALOR_IPI", 0.0}, {"ITENS_PIS", pis}, {"ITENS_COFINS", cofins},
                             {"I_COD_TRIB", cst}, {"ICMS", icms}, {"IPI", ""}});
    }
};

QStringList doRegistroSped(const QStringList &l, const QString &c)
{
    // Keeps the order of the file, so tests can compare consecutive records as a list. A record
    // that is missing gives an empty list, so first() is for callers sure to have one and value(0)
    // for the others.
    QStringList r;
    for (const QString &x : l)
        if (codigoSped(x) == c)
            r << x;
    return r;
}

TEST_F(SpedFiscal, AnEmptyPeriodGivesTheSkeletonOfSixtySixLines)
{
    // No mes() here: with the company alone, the file must match the stored lines one by one, in
    // order and in number.
    EXPECT_EQ(linhas(), goldenSped(QStringLiteral("sped_vazio.txt")));
}

TEST_F(SpedFiscal, TheMonthsInvoiceAndInwardNoteGiveTheirDocumentRecords)
{
    mes();
    const QStringList l = linhas();
    const QString cliente = QStringLiteral("C00000000000000000007");
    // The same C176 is expected after each C170 of the invoice and after none of the inward
    // note's, so it is written once.
    const QString c176 = QStringLiteral("|C176|55|05112026|1|05112026|C00000000000000000007|0,00|0,00|0,00|");
    // The whole run of document records, invoices before inward notes. The two lines at 17 % share
    // CST, CFOP and rate, so they merge into one C190 with 25,50 + 8,50 = 34,00, while the 060
    // line has its own. A product without PIS and COFINS rates leaves those CST fields blank.
    const QStringList esperado = {
        QStringLiteral("|C100|1|0|%1|55|00|1|1234|23261111222333000181550010000012341000012345|05112026|05112026|"
                       "300,00|1|0,00|100,00|300,00|2|0,00|0,00|0,00|200,00|34,00|0,00|0,00|0,00|1,95|9,00|0,00|0,00|")
            .arg(cliente),
        QStringLiteral("|C170|001|7891000000011||2,00|UN|150,00|0,00|0|000|5102||150,00|17,00|25,50|0,00|0,00|0,00|"
                       "|||0,00||0,00|01|150,00|0,65|||0,98|01|150,00|3,00|||4,50||"),
        c176,
        QStringLiteral("|C170|002|7891000000028||1,00|UN|50,00|0,00|0|000|5102||50,00|17,00|8,50|0,00|0,00|0,00|"
                       "|||0,00||0,00||0,00|0,00|||0,00||0,00|0,00|||0,00||"),
        c176,
        QStringLiteral("|C170|003|7891000000035||1,00|UN|100,00|0,00|0|060|5102||0,00||0,00|0,00|0,00|0,00|"
                       "|||0,00||0,00||0,00|0,00|||0,00||0,00|0,00|||0,00||"),
        c176,
        // One C190 per CST, CFOP and rate, summed over the lines.
        QStringLiteral("|C190|000|5102|17,00|200,00|200,00|34,00|0,00|0,00|0,00|0,00||"),
        QStringLiteral("|C190|060|5102|0,00|100,00|0,00|0,00|0,00|0,00|0,00|0,00||"),
        QStringLiteral("|C100|0|1|F00000000000000000009|55|00|1|555|23261111222333000181550010000005551000005551|"
                       "03112026|04112026|1000,00|0|0,00|0,00|1000,00|1|0,00|0,00|0,00|1000,00|150,00|0,00|0,00|0,00|"
                       "0,00|0,00|0,00|0,00|"),
        QStringLiteral("|C170|001|7891000000042||10,00|UN|1000,00|0,00|0|000|1102||1000,00|15,00|150,00|0,00|0,00|"
                       "0,00||||0,00||0,00|50|1000,00|1,65|||16,50|50|1000,00|7,60|||76,00||"),
        QStringLiteral("|C190|000|1102|15,00|1000,00|1000,00|150,00|0|0|0,00|0,00||"),
    };
    // The search result is checked first because a missing C001 would give -1, and the comparison
    // would then start at the top of the file. Taking the lines right after C001 also proves that
    // nothing comes between it and the first document.
    const qsizetype c001 = l.indexOf(QStringLiteral("|C001|0|"));
    ASSERT_GE(c001, 0);
    EXPECT_EQ(l.mid(c001 + 1, esperado.size()), esperado);
}

TEST_F(SpedFiscal, AnInvoicesLinesCarryTheDiscountSharesBasesAndIcmsItsNfeTextPrints)
{
    mes();
    // A person of the company's state: the second product's tax situation
    // reduces its base by 20 %; a discount of 10,00 over 30,00.
    TestDb::insereLinha(QStringLiteral("TIPO_TRIBUTO"), {{"TT_CODIGO", "T7R"}, {"TT_CODIGO_AUTO", "9"},
                                                         {"TT_COD_NF", "20"}, {"TT_COD_NSITTRIB", "20"},
                                                         {"TT_PERC_DESC_PF", 20.0}, {"TT_PERC_DESC_PJ", 0.0}});
    // This is CODBARRA, not CODBARRAS. It holds the '9' of TT_CODIGO_AUTO in the row above and so
    // ties the product to the 20 % reduction, while the barcode printed in the file stays as it
    // was.
    exec(QStringLiteral("UPDATE PRODUTOS SET CODBARRA = '9' WHERE CODPRODUTO = 2"));
    TestDb::insereLinha(QStringLiteral("CLIENTE"), {{"COD_CLI", 8}, {"NOME_CLI", "JOAO"}, {"TIPO_CLIENTE", "F"},
                                                    {"CPF", "52998224725"}, {"CIDADE", "FORTALEZA"}, {"UF", "CE"},
                                                    {"CODCIDADE", "2304400"}});
    venda(103, 50, QDate(2026, 11, 7), QStringLiteral("1302"));
    // Replaces the fixed totals of venda() with those the lines lead to: 6,67 + 10,66 = 17,33 for
    // the base and 1,13 + 1,81 = 2,94 for the ICMS. Left as they were, 200 and 34 would raise a
    // warning and the last check would fail.
    exec(QStringLiteral("UPDATE ORCAMENTO SET CODCLIENTE = 8, VALORINICIAL = 30, DESCONTO = 10, VAL_PAGO = 17.33, "
                        "TOTAL_ICMS = 2.94, NFE_PIS = 0, NFE_COFINS = 0 WHERE CODORCAMENTO = 103"));
    // PIS and COFINS are stored as zero although product 1 has rates. The expected C170 therefore
    // prints 0,65 and 3,00 beside a base and a value of 0,00, with the CST left blank.
    itemVenda(103, 1, 1, QStringLiteral("7891000000011"), 1, 10, QStringLiteral("17"), QStringLiteral("000"), 0, 0);
    // The line is stored with CST 020 but expected with 000 in its C170. Both lines thus have the
    // same CST, CFOP and rate, and a single C190 covers them.
    itemVenda(103, 2, 2, QStringLiteral("7891000000028"), 2, 20, QStringLiteral("17"), QStringLiteral("020"), 0, 0);
    QStringList avisos;
    const Resultado<QStringList> r = Pdv::geraSpedFiscal(DM->IBDatabase1(), InicioSped, FimSped, 1, identificacao(), &avisos);
    ASSERT_TRUE(r) << r.recusa().mensagem.toStdString();
    const QStringList l = *r;
    // A regular expression given to indexOf on a string list has to match the whole element, hence
    // the closing ".*". The "0+8" accepts the zero padding of the client's code without counting
    // it.
    const qsizetype c100 = l.indexOf(QRegularExpression(QStringLiteral("\\|C100\\|1\\|0\\|C0+8\\|.*")));
    ASSERT_GE(c100, 0);
    // Shares 3,33 and 6,67; bases 6,67 and 13,33 less 20 %, 10,66; ICMS at
    // 17 % of each, 1,13 and 1,81: the C190 their sums, the C100 the C190's.
    const QStringList esperado = {
        QStringLiteral("|C100|1|0|C00000000000000000008|55|00|1|1302|23261111222333000181550010000012341000012345|"
                       "07112026|07112026|20,00|1|10,00|0,00|30,00|2|0,00|0,00|0,00|17,33|2,94|0,00|0,00|0,00|0,00|0,00|"
                       "0,00|0,00|"),
        QStringLiteral("|C170|001|7891000000011||1,00|UN|10,00|3,33|0|000|5102||6,67|17,00|1,13|0,00|0,00|0,00|"
                       "|||0,00||0,00||0,00|0,65|||0,00||0,00|3,00|||0,00||"),
        QStringLiteral("|C170|002|7891000000028||2,00|UN|20,00|6,67|0|000|5102||10,66|17,00|1,81|0,00|0,00|0,00|"
                       "|||0,00||0,00||0,00|0,00|||0,00||0,00|0,00|||0,00||"),
        QStringLiteral("|C190|000|5102|17,00|20,00|17,33|2,94|0,00|0,00|0,00|0,00||"),
    };
    QStringList documento;
    // Collects this invoice up to the next C100 or the end of the list. The test for i == c100
    // keeps the loop from stopping at the very record it starts on. The C176 lines are left out
    // because they are covered by the test of the month's records.
    for (qsizetype i = c100; i < l.size() && (i == c100 || !l[i].startsWith(QLatin1String("|C100|"))); ++i)
        if (!l[i].startsWith(QLatin1String("|C176|")))
            documento << l[i];
    EXPECT_EQ(documento.mid(0, 4), esperado);
    // The stored totals are the lines': nothing to look at.
    EXPECT_EQ(avisos, QStringList());
}

TEST_F(SpedFiscal, StoredTotalsThatDifferFromTheLinesAreNamedAndTheFileFollowsTheLines)
{
    mes();
    // Each case spoils the stored totals of one document and leaves its lines alone. The third
    // text is the base and ICMS pair that C100 must still show, so the warning and the file are
    // checked together.
    const struct {
        const char *sql;
        const char *aviso;
        const char *c100; // the document's amounts in the file, whatever is stored
    } casos[] = {
        {"UPDATE ORCAMENTO SET VAL_PAGO = 280 WHERE CODORCAMENTO = 100",
         "Nota fiscal 1234 (05/11/2026): o arquivo segue os itens, base do ICMS 200,00 e ICMS 34,00 (gravados na nota: "
         "280,00 e 34,00).",
         "|200,00|34,00|"},
        {"UPDATE ORCAMENTO SET TOTAL_ICMS = 0, VAL_PAGO = 0 WHERE CODORCAMENTO = 100",
         "Nota fiscal 1234 (05/11/2026): o arquivo segue os itens, base do ICMS 200,00 e ICMS 34,00 (gravados na nota: "
         "0,00 e 0,00).",
         "|200,00|34,00|"},
        {"UPDATE ENTRADAMERCADORIA SET VAL_PAGO = 17305.72, TOTAL_ICMS = 149.96 WHERE CODENTRADA = 200",
         "Nota de entrada 555 (03/11/2026): o arquivo segue os itens, base do ICMS 1000,00 e ICMS 150,00 (gravados na "
         "nota: 17305,72 e 149,96).",
         "|1000,00|150,00|"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.sql);
        // Position 7 is the letter after "UPDATE ": 'O' for ORCAMENTO, anything else is taken as
        // ENTRADAMERCADORIA. A case on a third table would need its own way back. The totals are
        // restored after each case because the warnings are compared as a list of exactly one.
        const QString antes = c.sql[7] == 'O' ? QStringLiteral("UPDATE ORCAMENTO SET VAL_PAGO = 200, TOTAL_ICMS = 34 "
                                                               "WHERE CODORCAMENTO = 100")
                                              : QStringLiteral("UPDATE ENTRADAMERCADORIA SET VAL_PAGO = 1000, "
                                                               "TOTAL_ICMS = 150 WHERE CODENTRADA = 200");
        exec(QString::fromUtf8(c.sql));
        QStringList avisos;
        const Resultado<QStringList> r = Pdv::geraSpedFiscal(DM->IBDatabase1(), InicioSped, FimSped, 1, identificacao(), &avisos);
        ASSERT_TRUE(r) << r.recusa().mensagem.toStdString();
        EXPECT_EQ(avisos, QStringList(QString::fromUtf8(c.aviso)));
        // Counting the matches and not just looking for one makes sure that a single C100 has
        // these amounts: the other document's pair is different in each case.
        EXPECT_EQ(doRegistroSped(*r, QStringLiteral("C100")).filter(QString::fromUtf8(c.c100)).size(), 1);
        exec(antes);
    }
}

TEST_F(SpedFiscal, AnInvoiceWithoutAnNfeKeyIsLeftOutAndNamedAndAKeyThatIsNotOneStopsTheRun)
{
    mes();
    // The back office's NF-e text refused it: the client has no city.
    exec(QStringLiteral("UPDATE ORCAMENTO SET SM_CHAVEACESSO_NF = NULL WHERE CODORCAMENTO = 100"));
    // The missing key is what keeps the invoice out; the missing city supplies the reason quoted
    // in brackets in the warning.
    exec(QStringLiteral("UPDATE CLIENTE SET CIDADE = NULL WHERE COD_CLI = 7"));
    QStringList avisos;
    const Resultado<QStringList> r = Pdv::geraSpedFiscal(DM->IBDatabase1(), InicioSped, FimSped, 1, identificacao(), &avisos);
    ASSERT_TRUE(r) << r.recusa().mensagem.toStdString();
    EXPECT_EQ(avisos, QStringList(QStringLiteral("Nota fiscal 1234 (05/11/2026) deixada fora do arquivo: não tem a chave "
                                                 "de acesso da NF-e (Nome da cidade no IBGE não esta cadastrada!!).")));
    // Only the inward note is left in block C; its client and the products
    // only it moved are gone from block 0.
    const QStringList c100 = doRegistroSped(*r, QStringLiteral("C100"));
    ASSERT_EQ(c100.size(), 1);
    EXPECT_TRUE(c100.first().startsWith(QLatin1String("|C100|0|1|F")));
    EXPECT_TRUE(doRegistroSped(*r, QStringLiteral("C176")).isEmpty());
    EXPECT_EQ(doRegistroSped(*r, QStringLiteral("0150")).filter(QStringLiteral("|C0")).size(), 0);
    // Product 2 was moved by the invoice alone, so it goes with it. Product 1 would not do for
    // this check, as the printer sold it too.
    EXPECT_TRUE(doRegistroSped(*r, QStringLiteral("0200")).filter(QStringLiteral("7891000000028")).isEmpty());
    // With the invoice's 34,00 gone, the debits are the two printer days: 30,00 + 36,00 = 66,00.
    EXPECT_TRUE(doRegistroSped(*r, QStringLiteral("E110")).first().startsWith(QLatin1String("|E110|66,00|")));

    // The first key is too short; the second has the right 44 characters but ends in a letter, so
    // checking the length alone would let it through. Unlike a missing key, which drops one
    // invoice, a malformed one refuses the whole file.
    for (const char *chave : {"123", "2326111122233300018155001000001234100001234X"}) {
        SCOPED_TRACE(chave);
        exec(QStringLiteral("UPDATE ORCAMENTO SET SM_CHAVEACESSO_NF = ? WHERE CODORCAMENTO = 100"), {QString::fromLatin1(chave)});
        const Resultado<QStringList> e = gera();
        ASSERT_FALSE(e.ok());
        EXPECT_EQ(e.recusa().mensagem,
                  QStringLiteral("Arquivo SPED não gerado: Nota fiscal 1234, chave de acesso da NF-e \"%1\" não tem 44 "
                                 "dígitos.")
                      .arg(QString::fromLatin1(chave)));
    }
}

TEST_F(SpedFiscal, ACompanyOfTheSimplesNacionalWritesCst102OnItsInvoiceLines)
{
    mes();
    exec(QStringLiteral("UPDATE EMPRESA SET NFECODCID = 'S' WHERE CODEMPRESA = 1"));
    const QStringList l = linhas();
    QStringList cst;
    // Sections 10 and 11 of a C170 are its CST and CFOP, counting the empty text before the first
    // pipe as section 0.
    for (const QString &x : doRegistroSped(l, QStringLiteral("C170")))
        cst << x.section(QLatin1Char('|'), 10, 11);
    // The inward note's line keeps its own "000".
    EXPECT_EQ(cst, QStringList({QStringLiteral("102|5102"), QStringLiteral("102|5102"), QStringLiteral("102|5102"),
                                QStringLiteral("000|1102")}));
    // The 060 line becomes 102 as well, but its rate of 0,00 still keeps it apart from the two
    // lines at 17,00, so there are two C190 with the same CST.
    EXPECT_EQ(doRegistroSped(l, QStringLiteral("C190")).mid(0, 2),
              QStringList({QStringLiteral("|C190|102|5102|17,00|200,00|200,00|34,00|0,00|0,00|0,00|0,00||"),
                           QStringLiteral("|C190|102|5102|0,00|100,00|0,00|0,00|0,00|0,00|0,00|0,00||")}));
}

TEST_F(SpedFiscal, ParticipantsProductsAndInventoryComeOncePerParticipantAndProduct)
{
    mes();
    const QStringList l = linhas();
    // The client's CPF typed with points and hyphen is a CPF; the
    // supplier's formatted CNPJ a CNPJ.
    EXPECT_EQ(doRegistroSped(l, QStringLiteral("0150")),
              QStringList({QStringLiteral("|0150|C00000000000000000007|MARIA DA SILVA|1058||12345678909||2304400||RUA X|||BAIRRO Y|"),
                           QStringLiteral("|0150|F00000000000000000009|DISTRIBUIDORA NORTE|1058|11222333000181|||2304400||AV Z|||BAIRRO W|")}));
    // The products the period moved (the printer's C425 included), by
    // description, each once whatever its stock rows.
    QStringList produtos;
    for (const QString &x : doRegistroSped(l, QStringLiteral("0200")))
        produtos << x.section(QLatin1Char('|'), 2, 3);
    EXPECT_EQ(produtos, QStringList({QStringLiteral("7891000000042|ACUCAR CRISTAL 1KG"),
                                     QStringLiteral("7891000000011|ARROZ TIPO 1 5KG"),
                                     QStringLiteral("7891000000059|CAFE TORRADO 250G"),
                                     QStringLiteral("7891000000028|FEIJAO PRETO 1KG"),
                                     QStringLiteral("7891000000035|OLEO DE SOJA 900ML")}));
    // One record in full, to see where the columns land: FABRICANTE in the eighth field and
    // DEBITO_ICMS as the closing 17,00.
    EXPECT_EQ(doRegistroSped(l, QStringLiteral("0200")).first(),
              QStringLiteral("|0200|7891000000042|ACUCAR CRISTAL 1KG|00000000000000||UN|00|10063021||||17,00|"));
    // Stock above zero of the moved products: the arroz's two rows summed.
    EXPECT_EQ(doRegistroSped(l, QStringLiteral("H005")), QStringList(QStringLiteral("|H005|30112026|333,33|01|")));
    // The amount is computed from the full cost and rounded afterwards: 10 x 3.333 gives 33,33,
    // though the price is printed as 3,33, which would give 33,30. With 15 x 20,00 = 300,00 it
    // makes the 333,33 of H005.
    EXPECT_EQ(doRegistroSped(l, QStringLiteral("H010")),
              QStringList({QStringLiteral("|H010|7891000000042|UN|10,00|3,33|33,33|0|||01|"),
                           QStringLiteral("|H010|7891000000011|UN|15,00|20,00|300,00|0|||01|")}));
}

TEST_F(SpedFiscal, DebitsOfOneHundredAndCreditsOfOneHundredFiftyCarryFifty)
{
    mes();
    const QStringList l = linhas();
    // Debits are 34,00 from the invoice plus 30,00 and 36,00 from the printer, and the credit is
    // the note's 150,00. 100 - 150 is negative, so nothing is due and the 50,00 left over goes to
    // the balance carried forward, never to a negative amount due.
    EXPECT_EQ(doRegistroSped(l, QStringLiteral("E110")),
              QStringList(QStringLiteral("|E110|100,00|0|0|0|150,00|0|0|0|0|0,00|0|0,00|50,00|0|")));
    // With more credit than debit E116 is still written, with 0,00 to pay, the period's last day
    // as due date and its month at the end.
    EXPECT_EQ(doRegistroSped(l, QStringLiteral("E116")),
              QStringList(QStringLiteral("|E116|000|0,00|30112026|1010|||||112026|")));
}

TEST_F(SpedFiscal, TwoImportedDaysGiveOneC400AndTheLinesOfBothDaysInOrder)
{
    mes();
    const QStringList l = linhas();
    QStringList c4;
    for (const QString &x : l)
        if (x.startsWith(QLatin1String("|C4")))
            c4 << x;
    // Both days carry the same C400, which must come out once, ahead of the first day. Each day
    // then keeps its own C405, C420, C425 and C490 together, so sorting by record code would be
    // wrong.
    EXPECT_EQ(c4, QStringList({QStringLiteral("|C400|2D|MP-4000 TH FI|BE091234567890123456|001|"),
                               QStringLiteral("|C405|10112026|1|10|120|1500,00|200,00|"),
                               QStringLiteral("|C420|01T1500|200,00|01||"),
                               QStringLiteral("|C425|7891000000059|1,00|UN|200,00|0,00|0,00|"),
                               QStringLiteral("|C490|000|5102|15,00|200,00|200,00|30,00||"),
                               QStringLiteral("|C405|11112026|1|11|120|1500,00|200,00|"),
                               QStringLiteral("|C420|01T1800|200,00|01||"),
                               QStringLiteral("|C425|7891000000011|1,00|UN|200,00|0,00|0,00|"),
                               QStringLiteral("|C490|000|5102|18,00|200,00|200,00|36,00||")}));
    // The printer's lines close block C right before C990.
    EXPECT_EQ(l.indexOf(QStringLiteral("|C990|23|")), l.indexOf(c4.last()) + 1);
}

TEST_F(SpedFiscal, EveryRecordHasTheLayoutsFieldsAndBlockNineCountsTheFile)
{
    mes();
    const QStringList l = linhas();
    ASSERT_FALSE(l.isEmpty());
    std::map<QString, int> contados;
    std::map<QChar, int> porBloco;
    for (const QString &x : l) {
        // Both end pipes are required before fields are counted, since the count below is the
        // number of pipes less one: "|9999|66|" has three pipes and two fields.
        ASSERT_TRUE(x.startsWith(QLatin1Char('|')) && x.endsWith(QLatin1Char('|'))) << x.toStdString();
        const QString c = codigoSped(x);
        // Stops at a code missing from LeiauteSped, because at() would throw on it in the next
        // line. A new record in the file needs its entry in that table first.
        ASSERT_TRUE(LeiauteSped.count(c)) << x.toStdString();
        EXPECT_EQ(x.count(QLatin1Char('|')) - 1, LeiauteSped.at(c)) << x.toStdString();
        ++contados[c];
        ++porBloco[c.at(0)];
    }
    std::map<QString, int> declarados;
    for (const QString &x : doRegistroSped(l, QStringLiteral("9900")))
        declarados[x.section(QLatin1Char('|'), 2, 2)] = x.section(QLatin1Char('|'), 3, 3).toInt();
    // Compared in both directions, so that neither a record without its 9900 nor a 9900 with a
    // wrong count gets by. Reading a missing key from a map gives 0, so a 9900 that declares zero
    // for a record the file lacks is accepted.
    for (const auto &[c, n] : contados)
        EXPECT_EQ(declarados[c], n) << c.toStdString();
    for (const auto &[c, n] : declarados)
        EXPECT_EQ(contados[c], n) << c.toStdString();
    for (const QChar b : {QLatin1Char('0'), QLatin1Char('C'), QLatin1Char('D'), QLatin1Char('E'), QLatin1Char('G'),
                          QLatin1Char('H'), QLatin1Char('1'), QLatin1Char('9')}) {
        // A block's closing record counts itself, as does the tally by first character. In block 9
        // that takes in the 9999 that follows 9990.
        const QString fecha = QString(b) + QStringLiteral("990");
        ASSERT_EQ(doRegistroSped(l, fecha).size(), 1) << fecha.toStdString();
        EXPECT_EQ(doRegistroSped(l, fecha).first().section(QLatin1Char('|'), 2, 2).toInt(), porBloco[b]) << fecha.toStdString();
    }
    // The closing total covers the whole file, its own line included.
    EXPECT_EQ(l.last(), QStringLiteral("|9999|%1|").arg(l.size()));
}

TEST_F(SpedFiscal, OtherPrinterRecordsAreCountedAndABrokenOneStopsTheRun)
{
    // One printer day without mes(), so the counts below come from the skeleton, this day and the
    // extra C460.
    diaImpressora(QDate(2026, 11, 10), QStringLiteral("T1700"), QStringLiteral("7891000000011"), 34);
    linhaImpressora(QDate(2026, 11, 10),
                    QStringLiteral("|C460|2D|00|000120|10112026|200,00|0,00|0,00|12345678909|MARIA|"));
    QStringList l = linhas();
    const QStringList resumo = doRegistroSped(l, QStringLiteral("9900"));
    const qsizetype c490 = resumo.indexOf(QStringLiteral("|9900|C490|1|"));
    ASSERT_GE(c490, 0);
    // C460 is not in LeiauteSped. It is still copied and gets its own 9900, listed right after
    // that of C490.
    EXPECT_EQ(resumo.value(c490 + 1), QStringLiteral("|9900|C460|1|"));
    // The 40 codes of LeiauteSped and C460 make 41 lines of 9900, zero counts included. Block 9
    // adds 9001, 9990 and 9999 to reach 44, and block C has C001, the five C4 lines of the day,
    // C460 and C990, which is 8.
    EXPECT_EQ(resumo.last(), QStringLiteral("|9900|9900|41|"));
    EXPECT_TRUE(l.contains(QStringLiteral("|9990|44|")));
    EXPECT_TRUE(l.contains(QStringLiteral("|C990|8|")));

    // A reduction line that lost a field: no file, the till and day named.
    exec(QStringLiteral("UPDATE SPED SET DESCRICAO = '|C405|10112026|1|10|120|1500,00|' WHERE BLOCO = 'C405'"));
    // The replaced line has six fields where the layout has seven. The message takes till 12 and
    // the date from the row, so the shop knows which day to import again.
    const Resultado<QStringList> r = gera();
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.recusa().mensagem, QStringLiteral("Arquivo SPED não gerado: Impressora do caixa 12, dia 10/11/2026: registro C405 com 6 "
                                             "campos (o leiaute tem 7)."));
}

TEST_F(SpedFiscal, ARunLeavesTheProductsWorkMarkAsItWas)
{
    mes();
    // One mark on a product that moved and one on a product that did not, so that both clearing
    // the marks and setting them on moved products would be noticed.
    exec(QStringLiteral("UPDATE PRODUTOS SET DIGITO = 'X' WHERE CODPRODUTO = 1"));
    exec(QStringLiteral("UPDATE PRODUTOS SET DIGITO = '1' WHERE CODPRODUTO = 6"));
    // The inner ORDER BY fixes the order of the list. COALESCE is needed because joining text to a
    // NULL gives NULL, and LIST skips those, so unmarked products would vanish from the
    // comparison.
    const QString marcas = QStringLiteral("SELECT LIST(CODPRODUTO || ':' || COALESCE(DIGITO, '-'), ',') FROM "
                                          "(SELECT CODPRODUTO, DIGITO FROM PRODUTOS ORDER BY CODPRODUTO)");
    const QString antes = scalar(marcas).toString();
    // Checks the starting point, without which an unchanged but wrong list would pass the
    // comparison after the run.
    ASSERT_EQ(antes, QStringLiteral("1:X,2:-,3:-,4:-,5:-,6:1"));
    ASSERT_FALSE(linhas().isEmpty());
    EXPECT_EQ(scalar(marcas).toString(), antes);
    // The mark of another run is no mark of this one: the salt is still out.
    EXPECT_TRUE(doRegistroSped(linhas(), QStringLiteral("0200")).filter(QStringLiteral("7891000000066")).isEmpty());
}

TEST_F(SpedFiscal, AParticipantsDocumentIsACpfOrACnpjByItsDigits)
{
    mes();
    // The number of digits decides, with or without punctuation: 11 make a CPF and 14 a CNPJ. An
    // empty document is allowed and leaves both fields blank, while the next test shows that other
    // lengths are refused.
    const struct {
        const char *documento;
        const char *cnpj, *cpf;
    } casos[] = {
        {"123.456.789-09", "", "12345678909"},
        {"12345678909", "", "12345678909"},
        {"11.222.333/0001-81", "11222333000181", ""},
        {"11222333000181", "11222333000181", ""},
        {"", "", ""},
    };
    for (const auto &c : casos) {
        exec(QStringLiteral("UPDATE CLIENTE SET CPF = ? WHERE COD_CLI = 7"), {QString::fromUtf8(c.documento)});
        // The client's record comes before the supplier's, so it is the first 0150. If the run is
        // refused, value(0) gives an empty string and the case fails without stopping the others.
        const QString linha = doRegistroSped(linhas(), QStringLiteral("0150")).value(0);
        EXPECT_EQ(linha.section(QLatin1Char('|'), 5, 6),
                  QStringLiteral("%1|%2").arg(QString::fromUtf8(c.cnpj), QString::fromUtf8(c.cpf)))
            << c.documento;
    }
}

TEST_F(SpedFiscal, AValueThatWouldBreakTheFileStopsTheRunNamingDocumentAndField)
{
    mes();
    // Each case has the statement that undoes it and a part of the message, enough to show that
    // document and value are named. A pipe in the street would split one field in two, 14 in place
    // of 13. "nan" has its own case because Qt's text conversion accepts it as a number, so a
    // successful conversion is not enough.
    const struct {
        const char *sql, *desfaz;
        const char *mensagem;
    } casos[] = {
        {"UPDATE CLIENTE SET CPF = '123.456' WHERE COD_CLI = 7",
         "UPDATE CLIENTE SET CPF = '123.456.789-09' WHERE COD_CLI = 7",
         "Cliente 7, CPF/CNPJ \"123.456\" não é um CPF nem um CNPJ"},
        {"UPDATE CLIENTE SET RUA = 'RUA A|B' WHERE COD_CLI = 7", "UPDATE CLIENTE SET RUA = 'RUA X' WHERE COD_CLI = 7",
         "Cliente 7, registro 0150: o texto \"RUA A|B\""},
        {"UPDATE ITENS SET ICMS = '1X' WHERE COD_ITE_OR = 100 AND COD_ID = 2",
         "UPDATE ITENS SET ICMS = '17' WHERE COD_ITE_OR = 100 AND COD_ID = 2",
         "Nota fiscal 1234, alíquota de ICMS \"1X\" não é uma alíquota"},
        {"UPDATE ITENS SET ICMS = 'nan' WHERE COD_ITE_OR = 100 AND COD_ID = 2",
         "UPDATE ITENS SET ICMS = '17' WHERE COD_ITE_OR = 100 AND COD_ID = 2",
         "Nota fiscal 1234, alíquota de ICMS \"nan\" não é uma alíquota"},
        {"UPDATE ITENS_ENTRADA SET IPI = 'A' WHERE COD_ITE_EN = 200",
         "UPDATE ITENS_ENTRADA SET IPI = '' WHERE COD_ITE_EN = 200", "Nota de entrada 555, alíquota de IPI \"A\""},
        {"UPDATE ENTRADAMERCADORIA SET CODFORNCEC = 8 WHERE CODENTRADA = 200",
         "UPDATE ENTRADAMERCADORIA SET CODFORNCEC = 9 WHERE CODENTRADA = 200",
         "Nota de entrada 555: o fornecedor 8 não está cadastrado"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.sql);
        exec(QString::fromUtf8(c.sql));
        const Resultado<QStringList> r = gera();
        ASSERT_FALSE(r.ok());
        EXPECT_TRUE(r.recusa().mensagem.contains(QString::fromUtf8(c.mensagem))) << r.recusa().mensagem.toStdString();
        exec(QString::fromUtf8(c.desfaz));
        // A successful run after the undo proves that the next refusal is due to its own change
        // and not to something left by this one.
        ASSERT_TRUE(gera().ok());
    }
}

TEST(NomeArquivoSped, SerialCutToFifteenThenMonthAndYear)
{
    // The name is "000003", at most 15 characters of the serial, the month and two-digit year, and
    // the ending: BE0912345678901, then 0312. The day does not count, so files made in the same
    // month share a name. The second case shows that a short serial is not padded.
    EXPECT_EQ(Pdv::nomeArquivoSped(QStringLiteral("BE091234567890123456"), QDate(2012, 3, 15)),
              QStringLiteral("000003BE09123456789010312SPED.TXT"));
    EXPECT_EQ(Pdv::nomeArquivoSped(QStringLiteral("EMUL0001"), QDate(2026, 12, 13)),
              QStringLiteral("000003EMUL00011226SPED.TXT"));
}

// The screen, as the cashier uses it from the fiscal menu.
class TelaSped : public SpedFiscal {
protected:
    // Prepares what the screen needs before it is created: the printer's serial for the file name,
    // the MFD folder, a key pair and the file chooser. The screen comes last because showing it
    // already fills in its fields.
    void SetUp() override
    {
        SpedFiscal::SetUp();
        QString erro;
        ASSERT_TRUE(DM->gravaParametros({{QStringLiteral("R1_NUMERO_FABRICACAO"), QStringLiteral("BE091234567890123456")}},
                                        &erro))
            << erro.toStdString();
        ASSERT_TRUE(QDir(folder()).mkpath(QStringLiteral("MFD")));
        const QString chave = folder() + QStringLiteral("/paf.pem");
        QProcess p;
        // Makes a new 1024-bit RSA key for the test in its own folder, so the openssl program must
        // be on the path. If it cannot be started, the wait below returns false and the set-up
        // stops there.
        p.start(QStringLiteral("openssl"), {QStringLiteral("genrsa"), QStringLiteral("-out"), chave, QStringLiteral("1024")});
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_TRUE(QFile::setPermissions(chave, QFile::ReadOwner | QFile::WriteOwner));
        IniFile ini(Config::settingsPath());
        ini.setValue(QStringLiteral("PAF"), QStringLiteral("CHAVE"), QStringLiteral("paf.pem"));
        ASSERT_TRUE(ini.save());
        Ecf::ChaveEad k;
        // The public half is read back from the same file the settings name. It goes to the NEXT
        // table and is kept in publica, so tests can validate the signature the screen writes.
        ASSERT_TRUE(k.le(chave, &erro)) << erro.toStdString();
        publica = k.chavePublica();
        exec(QStringLiteral("UPDATE NEXT SET CHAVE_PUBLICA = ?"), {publica});
        // Stands in for the save dialog: it records the proposed name and answers with escolha as
        // it is at that moment, so a test may change the answer just before a click. It holds a
        // pointer to this fixture and must be removed before the fixture goes away.
        EscolhaArquivo::setEscolhedor([this](QWidget *, const QString &, const QString &proposta) {
            propostas << proposta;
            return escolha;
        });
        tela = std::make_unique<TFrmSped>();
        tela->resize(1024, 768);
        tela->show();
        QApplication::setActiveWindow(tela.get());
        QApplication::processEvents();
        // Drops what was shown during set-up, so tests can compare the list of dialogs exactly.
        dialogs->clear();
    }
    void TearDown() override
    {
        // The screen goes first, while the chooser and the database it may use are still there.
        // The chooser is then reset because it points into this object, and ArquivoEAD is cleared
        // because it is shared state that would carry the last signed name into the next test.
        tela.reset();
        EscolhaArquivo::setEscolhedor({});
        Pdv::ArquivoEAD().clear();
        SpedFiscal::TearDown();
    }

    // The month in the name is that of the tests' current date, 13/12/2026, and not of the
    // November period being exported. Hence 1226 after the serial.
    QString arquivo() const { return folder() + QStringLiteral("/MFD/000003BE09123456789011226SPED.TXT"); }

    QStringList gravadas() const
    {
        // Reads the saved file as it lies on disk, Latin-1 with CR LF line ends, unlike the plain
        // newlines of the memo. A missing file gives an empty list, so tests check the size before
        // taking a line.
        QFile f(arquivo());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList l = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"));
        if (!l.isEmpty() && l.last().isEmpty())
            l.removeLast();
        return l;
    }

    std::unique_ptr<TFrmSped> tela;
    QString publica;
    // The path does not exist on purpose. What matters to the screen is whether the answer is
    // empty, which means cancelled.
    QString escolha = QStringLiteral("/algum/lugar/escolhido.txt");
    QStringList propostas;
};

TEST_F(TelaSped, ShowingProposesTodayAndTheCompanysData)
{
    EXPECT_EQ(Ui::text(tela.get(), QStringLiteral("DataInicial")), QStringLiteral("13/12/2026"));
    EXPECT_EQ(Ui::text(tela.get(), QStringLiteral("DataFinal")), QStringLiteral("13/12/2026"));
    EXPECT_EQ(tela->EditRazaoSocial->text(), QStringLiteral("MERCADINHO BOA VISTA LTDA"));
    EXPECT_EQ(tela->EditCodMunicipio->text(), QStringLiteral("2304400"));
    // The company has a single telephone number, and the fax field is expected to show that one.
    EXPECT_EQ(tela->EditFax->text(), QStringLiteral("8532221111"));
    EXPECT_EQ(tela->EditVersaoLeiaute->text(), QStringLiteral("008"));
    EXPECT_EQ(tela->PageControl1->currentIndex(), 0);
    EXPECT_FALSE(tela->GerarEAD->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), tela->DataInicial);
}

TEST_F(TelaSped, TheKeyboardGoesFromThePeriodToConfirmAndSpaceBuildsTheFile)
{
    Ui::type(tela.get(), QStringLiteral("DataInicial"), QStringLiteral("01112026"));
    Ui::key(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), tela->DataFinal);
    for (QChar c : QStringLiteral("30112026"))
        Ui::key(tela->DataFinal, c.unicode());
    Ui::key(tela->DataFinal, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), tela->BitBtn1);
    // An empty answer cancels the saving, so this test stays with the keyboard and the memo and
    // writes no file.
    escolha.clear();
    Ui::key(tela->BitBtn1, Qt::Key_Space);
    // Sections 4 and 5 of the 0000 record are the period's dates. They show that what was typed by
    // keyboard reached the generator.
    EXPECT_EQ(tela->Memo1->toPlainText().section(QLatin1Char('\n'), 0, 0).section(QLatin1Char('|'), 4, 5),
              QStringLiteral("01112026|30112026"));
    Ui::key(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), tela->BitBtn3);
}

TEST_F(TelaSped, ConfirmingBuildsTheFileSavesItUnderItsNameInMfdAndSignsIt)
{
    mes();
    Ui::type(tela.get(), QStringLiteral("DataInicial"), QStringLiteral("01112026"));
    Ui::type(tela.get(), QStringLiteral("DataFinal"), QStringLiteral("30112026"));
    Ui::click(tela.get(), QStringLiteral("BitBtn1"));

    const QStringList memo = tela->Memo1->toPlainText().split(QLatin1Char('\n'));
    // The first 31 characters run up to the first letter of the company's name, enough to check
    // layout, dates and where the name begins.
    EXPECT_EQ(memo.first().left(31), QStringLiteral("|0000|008|0|01112026|30112026|M"));
    EXPECT_EQ(memo.last(), QStringLiteral("|9999|%1|").arg(memo.size()));
    // Two messages in this order: the file was built, then the full path it was saved to.
    EXPECT_EQ(dialogs->texts(),
              QStringList({TFrmSped::TextoGerado, QDir::toNativeSeparators(arquivo())}));
    // Whatever the dialog chose, the file is MFD's, whole and signed.
    EXPECT_FALSE(QFile::exists(escolha));
    const QStringList l = gravadas();
    // The file on disk has one line more than the memo, the EAD signature after 9999. Since 9999
    // counts the memo's lines, the signature is outside the SPED total.
    ASSERT_EQ(l.size(), memo.size() + 1);
    EXPECT_EQ(l.mid(0, memo.size()), memo);
    EXPECT_TRUE(l.last().startsWith(QLatin1String("EAD")));
    EXPECT_TRUE(Ecf::validateFile(arquivo(), publica));
    EXPECT_EQ(Pdv::ArquivoEAD(), QFileInfo(arquivo()).fileName());
    // No temporary file may be left next to the finished one.
    EXPECT_TRUE(QDir(folder() + QStringLiteral("/MFD")).entryList(QDir::Files).filter(QStringLiteral(".tmp")).isEmpty());
}

TEST_F(TelaSped, TheEndMessageNamesTheDocumentsTheShopShouldLookAt)
{
    mes();
    exec(QStringLiteral("UPDATE ORCAMENTO SET VAL_PAGO = 280 WHERE CODORCAMENTO = 100"));
    Ui::type(tela.get(), QStringLiteral("DataInicial"), QStringLiteral("01112026"));
    Ui::type(tela.get(), QStringLiteral("DataFinal"), QStringLiteral("30112026"));
    Ui::click(tela.get(), QStringLiteral("BitBtn1"));
    ASSERT_EQ(dialogs->shown().size(), 2u);
    // With documents to look at, the usual end message becomes a warning and the list is appended
    // after a blank line, in the same dialog. The file is still saved and signed.
    EXPECT_EQ(dialogs->shown().front().kind, Dialogs::Kind::Warning);
    EXPECT_EQ(dialogs->texts().value(0),
              TFrmSped::TextoGerado
                  + QStringLiteral("\n\nNota fiscal 1234 (05/11/2026): o arquivo segue os itens, base do ICMS 200,00 e "
                                   "ICMS 34,00 (gravados na nota: 280,00 e 34,00)."));
    EXPECT_TRUE(Ecf::validateFile(arquivo(), publica));
}

TEST(MensagemFinalSped, NamesTheFirstDocumentsAndCountsTheRest)
{
    QStringList avisos;
    for (int i = 1; i <= 23; ++i)
        avisos << QStringLiteral("Nota de entrada %1.").arg(i);
    const QStringList l = Pdv::mensagemFinalSped(QStringLiteral("Gerado."), avisos).split(QLatin1Char('\n'));
    // 23 lines by coincidence with the 23 warnings: the text, a blank line, the first 20 warnings
    // and the line that counts the other 3. Without warnings the text comes back unchanged, with
    // no blank line added.
    ASSERT_EQ(l.size(), 23);
    EXPECT_EQ(l.mid(0, 3), QStringList({QStringLiteral("Gerado."), QString(), QStringLiteral("Nota de entrada 1.")}));
    EXPECT_EQ(l.value(21), QStringLiteral("Nota de entrada 20."));
    EXPECT_EQ(l.last(), QStringLiteral("... e mais 3 documentos."));
    EXPECT_EQ(Pdv::mensagemFinalSped(QStringLiteral("Gerado."), {}), QStringLiteral("Gerado."));
}

TEST_F(TelaSped, ACancelledDialogSavesNothingAndKeepsTheFileOnScreen)
{
    escolha.clear();
    Ui::type(tela.get(), QStringLiteral("DataInicial"), QStringLiteral("01112026"));
    Ui::type(tela.get(), QStringLiteral("DataFinal"), QStringLiteral("30112026"));
    Ui::click(tela.get(), QStringLiteral("BitBtn1"));
    // The period is empty here, so the memo has the 66 lines of the skeleton. It keeps them after
    // the cancel, which lets the next step save without building again.
    EXPECT_EQ(tela->Memo1->toPlainText().split(QLatin1Char('\n')).size(), 66);
    EXPECT_EQ(dialogs->texts(), QStringList(TFrmSped::TextoGerado));
    EXPECT_FALSE(QFile::exists(arquivo()));
    // A later saving in the same month replaces the file.
    escolha = QStringLiteral("x.txt");
    // Saves what is on screen. The second build below changes the end date but not the month of
    // the current date, so it gets the same name and must replace this file, signature included.
    ASSERT_TRUE(tela->BitBtn3Click());
    const QStringList primeira = gravadas();
    Ui::type(tela.get(), QStringLiteral("DataFinal"), QStringLiteral("15112026"));
    Ui::click(tela.get(), QStringLiteral("BitBtn1"));
    const QStringList segunda = gravadas();
    EXPECT_EQ(segunda.value(0).section(QLatin1Char('|'), 5, 5), QStringLiteral("15112026"));
    EXPECT_NE(primeira.value(0), segunda.value(0));
    EXPECT_TRUE(Ecf::validateFile(arquivo(), publica));
}

TEST_F(TelaSped, SavingBeforeAnyBuildSavesAnEmptyFileSigned)
{
    Ui::click(tela.get(), QStringLiteral("BitBtn3"));
    const QStringList l = gravadas();
    // With nothing in the memo, the signature is the only line, and it must still validate. The
    // message about a built file is not shown, just the path.
    ASSERT_EQ(l.size(), 1);
    EXPECT_TRUE(l.first().startsWith(QLatin1String("EAD")));
    EXPECT_TRUE(Ecf::validateFile(arquivo(), publica));
    EXPECT_EQ(dialogs->texts(), QStringList(QDir::toNativeSeparators(arquivo())));
}

TEST_F(TelaSped, AnInvalidDateIsRefusedAndNothingIsBuilt)
{
    Ui::type(tela.get(), QStringLiteral("DataInicial"), QStringLiteral("31022026"));
    Ui::click(tela.get(), QStringLiteral("BitBtn1"));
    EXPECT_TRUE(tela->Memo1->toPlainText().isEmpty());
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->shown().front().kind, Dialogs::Kind::Error);
    EXPECT_EQ(dialogs->last(), QStringLiteral("'31/02/2026' não é uma data válida."));
    // The refusal comes before the file chooser is reached, and the focus returns to the date to
    // be corrected.
    EXPECT_TRUE(propostas.isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), tela->DataInicial);
}

TEST_F(TelaSped, RendersTidyAt1024x768)
{
    mes();
    Ui::type(tela.get(), QStringLiteral("DataInicial"), QStringLiteral("01112026"));
    Ui::type(tela.get(), QStringLiteral("DataFinal"), QStringLiteral("30112026"));
    Ui::click(tela.get(), QStringLiteral("BitBtn1"));
    // The pictures go to the folder named in VENDRAL_TELAS when it is set, for someone to look at,
    // and otherwise to the test's own folder.
    const QString pasta = qEnvironmentVariable("VENDRAL_TELAS", folder());
    EXPECT_TRUE(Ui::grab(tela.get(), pasta + QStringLiteral("/TFrmSped_arquivo.png")));
    tela->PageControl1->setCurrentIndex(1);
    // Lets the newly chosen page be laid out before it is captured and measured.
    QApplication::processEvents();
    EXPECT_TRUE(Ui::grab(tela.get(), pasta + QStringLiteral("/TFrmSped_dados.png")));
    // Every edit of the identification shows whole inside the window.
    for (QLineEdit *e : tela->findChildren<QLineEdit *>()) {
        // Edits on the page not showing are skipped, as their position says nothing about what the
        // user sees.
        if (!e->isVisible())
            continue;
        // The position is converted to the window's coordinates first, because an edit's own
        // geometry is relative to its parent. The whole rectangle must fit, not just its corner.
        EXPECT_TRUE(tela->rect().contains(QRect(e->mapTo(tela.get(), QPoint(0, 0)), e->size())))
            << e->objectName().toStdString();
    }
}

} // namespace
