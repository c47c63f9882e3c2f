// The NF-e import text of an invoice: the records byte for byte against
// golden files, the discount shares, the ICMS figures, the values written
// back, the refusals and the point of sale's variant.
#include "VendaFixture.h"

#include "core/Config.h"
#include "sales/nfe/logic/GeradorTextoNFe.h"
#include "sales/document/screens/TFrmOrcamento.h"
#include "support/Ui.h"

#include <QApplication>

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace Venda;

namespace {

// An unreadable file comes back as an empty array, the same as an empty file, so callers have to
// test for emptiness where the difference matters.
QByteArray le(const QString &arquivo)
{
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// The records of a file: CR LF after each, nothing else.
QStringList registros(const QByteArray &bytes)
{
    // The last record needs its CR LF too. The check is an EXPECT, so the split below still runs
    // and the caller still gets records to report on.
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // Latin-1 maps each byte to one character, so decoding cannot fail or merge bytes and the
    // positions stay those of the file.
    QStringList r = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    // Splitting "A\r\nB\r\n" gives "A", "B" and an empty piece after the last CR LF; that piece is
    // not a record. Other empty pieces stay and show up as empty records.
    if (!r.isEmpty() && r.last().isEmpty())
        r.removeLast();
    // After the split a remaining CR or LF is one without its partner, which would break a record
    // in two for a reader of the file.
    for (const QString &l : r)
        EXPECT_FALSE(l.contains(QLatin1Char('\n')) || l.contains(QLatin1Char('\r'))) << l.toStdString();
    return r;
}

// The separators of each record of the layout, by its tag; the ICMS records
// by their shape (tag and CST).
int separadoresEsperados(const QString &registro)
{
    // The tag is the text before the first bar, or the whole record when it has none, as with "M"
    // or "N".
    const QString tag = registro.section(QLatin1Char('|'), 0, 0);
    // The numbers count bars, not fields: "NOTAFISCAL|1" has one bar and two fields. A record that
    // gains or loses a field has to be changed here as well.
    static const QHash<QString, int> fixos{
        {QStringLiteral("NOTAFISCAL"), 1}, {QStringLiteral("A"), 2},  {QStringLiteral("B"), 22},
        {QStringLiteral("C"), 8},          {QStringLiteral("C02"), 2}, {QStringLiteral("C05"), 12},
        {QStringLiteral("E"), 3},          {QStringLiteral("E02"), 1}, {QStringLiteral("E03"), 1},
        {QStringLiteral("E05"), 11},       {QStringLiteral("H"), 2},   {QStringLiteral("I"), 22},
        {QStringLiteral("M"), 0},          {QStringLiteral("N"), 0},   {QStringLiteral("Q"), 0},
        {QStringLiteral("S"), 0},          {QStringLiteral("W"), 0},   {QStringLiteral("W02"), 14},
        {QStringLiteral("X"), 1},          {QStringLiteral("Y"), 1},   {QStringLiteral("Y02"), 5},
        {QStringLiteral("Y07"), 3},        {QStringLiteral("Z"), 2},
    };
    if (fixos.contains(tag))
        return fixos.value(tag);
    // These two records are accepted in two shapes: with a closing bar they hold two bars, without
    // it one.
    if (tag == QLatin1String("Q04") || tag == QLatin1String("S04"))
        return registro.endsWith(QLatin1Char('|')) ? 2 : 1;
    if (tag == QLatin1String("N03"))
        return 13;
    // The CST is the third field, so this step is reached after the tags with a known count have
    // returned. A record without a third field gives an empty CST and falls through to the last
    // return.
    const QString cst = registro.section(QLatin1Char('|'), 2, 2);
    // The first digit decides for the 40 and 60 families; 20 is matched on both digits, and
    // whatever else arrives, such as 00 or 10, is expected to have 13 bars.
    if (cst.startsWith(QLatin1Char('4')) || cst.startsWith(QLatin1Char('6')))
        return 5;
    if (cst.startsWith(QLatin1String("20")))
        return 8;
    return 13;
}

// EXPECT rather than ASSERT: one run lists each record with a wrong count, with its text, instead
// of stopping at the first.
void confereSeparadores(const QStringList &linhas)
{
    for (const QString &l : linhas)
        EXPECT_EQ(l.count(QLatin1Char('|')), separadoresEsperados(l)) << l.toStdString();
}

// A key with the random part fixed.
FonteAleatoria fixo(quint32 valor)
{
    // The bound passed in is ignored and each call gives the same number. That makes the key
    // repeatable, which both the golden files and the recomputed key in the first test depend on.
    return [valor](quint32) { return valor; };
}

} // namespace

// Fixture for the tests that go through the database. SetUp fills in the company, products, taxes
// and clients; documento, item and titulo store an invoice; escreve writes its text and reads the
// file back; confereGabarito compares those bytes with a golden file. A changed value in SetUp can
// therefore change the golden files.
class TextoNFeTest : public VendaTest {
protected:
    void SetUp() override
    {
        // The base fixture has to run first: the UPDATEs below change rows it has stored, and an
        // UPDATE that matches no row changes nothing without an error.
        VendaTest::SetUp();
        exec("UPDATE EMPRESA SET RAZAO = 'LOJA EXEMPLO COMERCIO LTDA', NOME_FANTASIA = 'LOJA EXEMPLO', "
             "ISC_ESTADUAL = '9012345678', ISC_EST_SIB_TRIB = 'N', ISC_MUNICIPAL = '12345', CNAE_FISCAL = '4744099', "
             "CNPJ = '11222333000181', ENDERECO = 'RUA DAS FLORES', NUMERO = '100', COMPLEMENTO = 'SALA 2', "
             "BAIRRO = 'CENTRO', CODIGO_MUNICIPIO = '4106902', NOME_MUNICIPIO = 'CURITIBA PARANA', SIGLA_UF = 'PR', "
             "CODIGO_CEP = '80010000', CODIGO_PAIS = '1058', NOME_PAIS = 'Brasil', TELEFONE = '4133334444', "
             "NFECOD_ESTADO = '41', NFEA1 = 'A|2.00|NFe', NFEB1 = '4106902|1|1|0|2|1|3|2.0.0', CHAVE_ACESSO = '0155' "
             "WHERE CODEMPRESA = 1");
        // documento and item both write CFOP 5102, so its description has to be on file for the
        // text.
        exec("INSERT INTO CFOP (CFO_CODI, CFO_DESC) VALUES ('5102', 'VENDA DE MERCADORIA ADQUIRIDA OU RECEBIDA DE "
             "TERCEIROS EM OPERACAO DENTRO DO ESTADO')");
        tributo("1", "00", "02", 0, 0);
        tributo("2", "10", "10", 0, 0);
        // The one tax with reductions. The two percentages differ so that a result shows which was
        // taken: a base of 100,00 becomes 80,00 with the first and 70,00 with the second.
        tributo("3", "20", "20", 20, 30);
        tributo("4", "40", "40", 0, 0);
        tributo("5", "60", "60", 0, 0);
        // CODBARRA holds the code of a tax stored above, not a barcode. Products 1 to 5 point to
        // taxes 1, 3, 4, 2 and 5, so they bring CST 00, 20, 40, 10 and 60 in that order; a test
        // picks its ICMS group by picking the product.
        exec("UPDATE PRODUTOS SET FABRICANTE = '73181500', CODBARRA = '1' WHERE CODPRODUTO = 1");
        exec("UPDATE PRODUTOS SET FABRICANTE = '84672100', CODBARRA = '3' WHERE CODPRODUTO = 2");
        produto(3, "7890000000031", "ARRUELA", "NAO", 2.5, 1.0, 1.0, 2.0);
        exec("UPDATE PRODUTOS SET FABRICANTE = '73182200', CODBARRA = '4' WHERE CODPRODUTO = 3");
        produto(4, "7890000000048", "TINTA", "NAO", 20.0, 10.0, 10.0, 18.0);
        exec("UPDATE PRODUTOS SET FABRICANTE = '32091010', CODBARRA = '2' WHERE CODPRODUTO = 4");
        produto(5, "7890000000055", "LAMPADA", "NAO", 10.0, 5.0, 5.0, 9.0);
        exec("UPDATE PRODUTOS SET FABRICANTE = '85395000', CODBARRA = '5' WHERE CODPRODUTO = 5");
        exec("UPDATE CLIENTE SET CPF = '529.982.247-25', RUA = 'RUA XV DE NOVEMBRO', COMPLEMENTO = 'APTO 12', "
             "BAIRRO = 'CENTRO', CODCIDADE = '4106902', CEP = '80020310', TELEFONE = '4199998888' WHERE COD_CLI = 5");
        exec("UPDATE CLIENTE SET CPF = '12.345.678/0001-95', RUA = 'AVENIDA PAULISTA', COMPLEMENTO = NULL, "
             "BAIRRO = 'BELA VISTA', CODCIDADE = '3550308', CEP = '01311000', TELEFONE = '1130304040' WHERE COD_CLI = 6");
        // A company with an inscription in the same state as the issuer, the combination that
        // takes the company reduction. The point of sale test sells to it.
        exec("INSERT INTO CLIENTE (COD_CLI, NOME_CLI, UF, TIPO_CLIENTE, IDENTIDADE, CIDADE, CPF, RUA, BAIRRO, "
             "CODCIDADE, CEP, TELEFONE) VALUES (8, 'MERCADO CURITIBANO LTDA', 'PR', 'J', '1012345678', 'CURITIBA', "
             "'33.444.555/0001-72', 'RUA MARECHAL DEODORO', 'CENTRO', '4106902', '80010010', '4130302020')");
        // This message ends up as the last field of record Z, after the document's observations.
        parametro("MESSAGEM", "OBRIGADO PELA PREFERENCIA");
    }

    // The same code fills both code columns, and a product refers to it through CODBARRA. `pf` and
    // `pj` are percentages taken off the ICMS base, for a person and for a company.
    void tributo(const char *codigo, const char *cst, const char *grupo, double pf, double pj)
    {
        exec("INSERT INTO TIPO_TRIBUTO (TT_CODIGO, TT_CODIGO_AUTO, TT_COD_NF, TT_COD_NSITTRIB, TT_PERC_DESC_PF, "
             "TT_PERC_DESC_PJ) VALUES (?, ?, ?, ?, ?, ?)",
             {QString::fromLatin1(codigo), QString::fromLatin1(codigo), QString::fromLatin1(cst),
              QString::fromLatin1(grupo), pf, pj});
    }
    // A stored invoice document.
    void documento(int codigo, int cliente, int plano, const QVariant &numero, double valorInicial, double desconto,
                   double entrada = 0, const QString &obs = QStringLiteral("  ENTREGAR NO BALCAO  "),
                   int transacao = VendaTeste::TrNota)
    {
        // TOTAL_ICMS, VAL_PAGO and the SM_ columns are left out and so start as NULL. The refusal
        // tests rely on that: a value found there later can only come from the code under test.
        exec("INSERT INTO ORCAMENTO (CODORCAMENTO, DATA, CODDOCUMENTO, CODCLIENTE, CODVENDA, NUM_DOC, CFOP, "
             "VALORINICIAL, DESCONTO, ENTRADA, OBS, CODEMPRESA) VALUES (?, '2026-12-13', ?, ?, ?, ?, '5102', ?, ?, ?, ?, 1)",
             {codigo, transacao, cliente, plano, numero, valorInicial, desconto, entrada, obs});
    }
    // `id` numbers the line within the document and `produto` picks the product. A negative
    // `valorTotal` means quantity x price; passing another figure plants a stale value that a
    // successful back office run has to correct. COMISSAO and QUANT stay NULL until the text
    // writes them.
    void item(int documento, int id, int produto, double quantidade, double preco, const QString &icms,
              double valorTotal = -1, const QString &descricao = QString())
    {
        // Without a description the line takes the product's own, as a normal sale would; tests of
        // odd characters pass theirs.
        const QString desc = descricao.isEmpty()
                                 ? scalar("SELECT DESCRICAO FROM PRODUTOS WHERE CODPRODUTO = ?", {produto}).toString()
                                 : descricao;
        // `produto` is bound twice, once as COD_ITEM and once inside the barcode subquery, so the
        // order of the parameters below must follow the question marks exactly.
        exec("INSERT INTO ITENS (COD_ITE_OR, COD_ITEM, COD_ID, CODBARRAS, DESCRICAO, UNIDADE, QUANTIDADE, PRECO_UNI, "
             "VALOR_TOTAL, ICMS, I_CFOP) VALUES (?, ?, ?, (SELECT FIRST 1 CODBARRAS FROM PRODUTOS WHERE CODPRODUTO = ?), "
             "?, 'UN', ?, ?, ?, ?, '5102')",
             {documento, produto, id, produto, desc, quantidade, preco, valorTotal < 0 ? quantidade * preco : valorTotal,
              icms});
    }
    // CONT_CODENTRADA ties the title to its document; `numero` and `vencimento` are stored as
    // given, the date in ISO form.
    void titulo(int codigo, int documento, const char *numero, const char *vencimento, double valor)
    {
        exec("INSERT INTO CONTA (CONT_CODIGO, CONT_CODENTRADA, CONT_NUMERODOC, CONT_DATAVENCIMENTO, CONT_VALOR) "
             "VALUES (?, ?, ?, ?, ?)",
             {codigo, documento, QString::fromLatin1(numero), QString::fromLatin1(vencimento), valor});
    }

    // The Windows folder is turned into a local path by the program's own configuration, so the
    // tests look where the generator writes.
    QString pasta() const { return Config::localPath(QStringLiteral("C:\\NFE\\")); }
    // The name comes from the invoice number and not from the document code: document 100 with
    // number 123 gives NFE123.TXT.
    QString arquivo(const QString &numero) const { return QDir(pasta()).filePath(QStringLiteral("NFE") + numero + QStringLiteral(".TXT")); }

    // Writes the text of `codigo` with the back office's options and a key
    // built for it; returns the file's bytes.
    QByteArray escreve(int codigo, OpcoesTextoNFe opcoes = OpcoesTextoNFe::retaguarda())
    {
        // Stays empty for the point of sale, whose options ask for no key.
        QString chave;
        if (opcoes.comChave) {
            const Resultado<QString> k = chaveAcessoDoDocumento(db(), codigo, fixo(12345678));
            if (!k) {
                // ADD_FAILURE and an empty result, because an ASSERT cannot be used in a function
                // that returns a value. The test goes on with no bytes, and its own comparisons
                // then fail too.
                ADD_FAILURE() << k.recusa().mensagem.toStdString();
                return {};
            }
            chave = *k;
        }
        GeradorTextoNFe g(opcoes);
        const Resultado<QString> escrito = g.escreve(db(), codigo, chave);
        if (!escrito) {
            ADD_FAILURE() << escrito.recusa().mensagem.toStdString();
            return {};
        }
        const QString f = *escrito;
        // Both sides are made absolute, so that a relative or differently written path to the same
        // file still compares equal. The number is read from the database rather than taken from
        // the caller.
        EXPECT_EQ(QFileInfo(f).absoluteFilePath(), QFileInfo(arquivo(scalar("SELECT NUM_DOC FROM ORCAMENTO WHERE "
                                                                               "CODORCAMENTO = ?", {codigo})
                                                                            .toString()))
                                                       .absoluteFilePath());
        // Read from disk instead of being taken from memory, so line endings and encoding are
        // checked as they were stored.
        return le(f);
    }

    // The golden file of the tests' folder (Windows-1252, CR LF).
    static QByteArray gabarito(const char *nome)
    {
        // The macro has to expand to a string literal, since it is joined to "/" by the compiler.
        return le(QStringLiteral(VENDRAL_GABARITOS_NFE "/") + QLatin1String(nome));
    }

    // On a difference the text written can be kept for review in the folder
    // named by VENDRAL_GABARITOS_SAIDA.
    void confereGabarito(const QByteArray &bytes, const char *nome)
    {
        const QByteArray esperado = gabarito(nome);
        const QString saida = qEnvironmentVariable("VENDRAL_GABARITOS_SAIDA");
        // This comes before the ASSERT, which leaves the function: with a golden file that is
        // still missing, the text written is kept all the same. A folder that cannot be written to
        // is passed over.
        if (bytes != esperado && !saida.isEmpty()) {
            QFile f(QDir(saida).filePath(QLatin1String(nome)));
            if (f.open(QIODevice::WriteOnly))
                f.write(bytes);
        }
        // A missing golden file would read as empty, so it is reported by name here. The ASSERT
        // leaves this helper but not the test that called it, whose later checks still run.
        ASSERT_FALSE(esperado.isEmpty()) << nome;
        EXPECT_EQ(bytes, esperado) << "written: " << QString::fromLatin1(bytes).toStdString();
        // The bars are counted even when the bytes match, so a golden file with a malformed record
        // does not pass.
        confereSeparadores(registros(bytes));
    }
};

// A person in the state, no discount, cash: ICMS groups 00, 20 (person
// reduction 20 %) and 40; no instalments.
TEST_F(TextoNFeTest, PessoaSemDescontoAVista)
{
    // The document is stored with a total of 0, so the 127,50 found later must have been
    // calculated from the lines.
    documento(100, VendaTeste::ClientePR, VendaTeste::PlVista, "123", 0, 0);
    item(100, 1, 1, 2, 10.0, "18");
    item(100, 2, 2, 1, 100.0, "18", 90.0); // a stale stored value is rewritten
    item(100, 3, 3, 3, 2.5, "0");
    confereGabarito(escreve(100), "NFE_PESSOA.TXT");
    // Written back: line values price x quantity, no share, the totals and
    // the model, series and key.
    EXPECT_DOUBLE_EQ(scalar("SELECT VALOR_TOTAL FROM ITENS WHERE COD_ITE_OR = 100 AND COD_ID = 2").toDouble(), 100.0);
    // COMISSAO receives the line's share of the discount, whatever its name suggests. With no
    // discount the shares are written as zero.
    EXPECT_DOUBLE_EQ(scalar("SELECT SUM(COMISSAO) FROM ITENS WHERE COD_ITE_OR = 100").toDouble(), 0.0);
    // 2 x 10,00 + 1 x 100,00 + 3 x 2,50 = 127,50. The line stored as 90,00 counts with its
    // recalculated 100,00; with the stale value the total would be 117,50.
    EXPECT_DOUBLE_EQ(scalar("SELECT VALORINICIAL FROM ORCAMENTO WHERE CODORCAMENTO = 100").toDouble(), 127.5);
    EXPECT_DOUBLE_EQ(scalar("SELECT DESCONTO FROM ORCAMENTO WHERE CODORCAMENTO = 100").toDouble(), 0.0);
    // Bases 20,00 and 80,00 (100,00 less 20 %); ICMS 3,60 + 14,40.
    EXPECT_DOUBLE_EQ(scalar("SELECT VAL_PAGO FROM ORCAMENTO WHERE CODORCAMENTO = 100").toDouble(), 100.0);
    EXPECT_DOUBLE_EQ(scalar("SELECT TOTAL_ICMS FROM ORCAMENTO WHERE CODORCAMENTO = 100").toDouble(), 18.0);
    EXPECT_EQ(scalar("SELECT SM_SERIE_NF FROM ORCAMENTO WHERE CODORCAMENTO = 100").toString(), QStringLiteral("001"));
    EXPECT_EQ(scalar("SELECT SM_MODELO_NF FROM ORCAMENTO WHERE CODORCAMENTO = 100").toString(), QStringLiteral("55"));
    const QString chave = scalar("SELECT SM_CHAVEACESSO_NF FROM ORCAMENTO WHERE CODORCAMENTO = 100").toString();
    // The same document and the same fixed random number give the same key, although the
    // document's totals have been rewritten in between.
    EXPECT_EQ(chave, chaveAcessoDoDocumento(db(), 100, fixo(12345678)).valor());
    // Record B carries the key's number code and check digit.
    const QStringList r = registros(le(arquivo(QStringLiteral("123"))));
    // The company's NFEA1 field supplies "A|2.00|NFe" and the key follows with no bar between
    // them.
    EXPECT_EQ(r[1], QStringLiteral("A|2.00|NFe") + chave);
    // Positions count from 0: the number code takes 35 to 42 of the 44 digits and the check digit
    // is the last, at 43. If the key and record B were built from different random numbers, these
    // two lines would show it.
    EXPECT_EQ(r[2].section(QLatin1Char('|'), 2, 2), chave.mid(35, 8));
    EXPECT_EQ(r[2].section(QLatin1Char('|'), 15, 15), chave.right(1));
}

// A company of another state, a discount of 10,00 on 10,00 + 20,00, a plan
// with instalments and two titles; groups 10 (not a substitute) and 60.
TEST_F(TextoNFeTest, EmpresaComDescontoEParcelas)
{
    // The figures close: 30,00 less 10,00 of discount and 5,00 paid at once leaves 15,00, which is
    // the two titles of 7,50.
    documento(101, VendaTeste::ClienteSP, VendaTeste::PlPrazo, "124", 30, 10, 5);
    item(101, 1, 4, 1, 10.0, "12");
    item(101, 2, 5, 2, 10.0, "12");
    titulo(501, 101, "124/1", "2027-01-12", 7.5);
    titulo(502, 101, "124/2", "2027-02-11", 7.5);
    confereGabarito(escreve(101), "NFE_EMPRESA.TXT");
    // 10,00 x 10,00 / 30,00 = 3,33 and 10,00 x 20,00 / 30,00 = 6,67, which together make the whole
    // 10,00.
    EXPECT_DOUBLE_EQ(scalar("SELECT COMISSAO FROM ITENS WHERE COD_ITE_OR = 101 AND COD_ID = 1").toDouble(), 3.33);
    EXPECT_DOUBLE_EQ(scalar("SELECT COMISSAO FROM ITENS WHERE COD_ITE_OR = 101 AND COD_ID = 2").toDouble(), 6.67);
    // QUANT receives the line's value before the discount, not its quantity: the second line sells
    // 2 pieces at 10,00 and holds 20,00.
    EXPECT_DOUBLE_EQ(scalar("SELECT QUANT FROM ITENS WHERE COD_ITE_OR = 101 AND COD_ID = 1").toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(scalar("SELECT QUANT FROM ITENS WHERE COD_ITE_OR = 101 AND COD_ID = 2").toDouble(), 20.0);
    EXPECT_DOUBLE_EQ(scalar("SELECT DESCONTO FROM ORCAMENTO WHERE CODORCAMENTO = 101").toDouble(), 10.0);
    // The stored total stays gross. Were the discount taken off here, a second run would start
    // from a smaller value.
    EXPECT_DOUBLE_EQ(scalar("SELECT VALORINICIAL FROM ORCAMENTO WHERE CODORCAMENTO = 101").toDouble(), 30.0);
}

// A substitute company selling to a person: groups 00 and 10 become N03
// with the substitution value, which enters the invoice total; a plan with
// instalments but no titles writes Y and Y02 only.
TEST_F(TextoNFeTest, SubstitutoParaPessoa)
{
    // SetUp stores 'N'; this flag alone turns the company into a substitute for the test.
    exec("UPDATE EMPRESA SET ISC_EST_SIB_TRIB = 'S' WHERE CODEMPRESA = 1");
    documento(102, VendaTeste::ClientePR, VendaTeste::PlPrazo, "125", 0, 0, 0, QString());
    item(102, 1, 1, 1, 100.0, "18");
    // A fractional quantity: 1,5 x 20,00 = 30,00, so the goods come to 130,00 before the
    // substitution value is added.
    item(102, 2, 4, 1.5, 20.0, "12");
    confereGabarito(escreve(102), "NFE_SUBSTITUTO.TXT");
}

// The point of sale: model and series from the document, no key, the lines
// only read (a discount on 10 + 10 + 10 splits 3,33 / 3,33 / 3,34).
TEST_F(TextoNFeTest, CaixaSemChaveNemGravacaoDosItens)
{
    documento(103, 8, VendaTeste::PlVista, "126", 30, 10);
    // An old key and a series written '1' are planted. The key must disappear, because the text is
    // written without one, and the series must stay '1' instead of becoming the '001' the back
    // office writes.
    exec("UPDATE ORCAMENTO SET SM_MODELO_NF = '55', SM_SERIE_NF = '1', SM_CHAVEACESSO_NF = 'ANTIGA' WHERE CODORCAMENTO = 103");
    item(103, 1, 1, 1, 10.0, "18");
    item(103, 2, 2, 1, 10.0, "18");
    item(103, 3, 3, 1, 10.0, "18");
    confereGabarito(escreve(103, OpcoesTextoNFe::caixa()), "NFE_CAIXA.TXT");
    // A NULL and an empty text both read as an empty QString, so either passes as "no key".
    EXPECT_EQ(scalar("SELECT SM_CHAVEACESSO_NF FROM ORCAMENTO WHERE CODORCAMENTO = 103").toString(), QString());
    EXPECT_EQ(scalar("SELECT SM_SERIE_NF FROM ORCAMENTO WHERE CODORCAMENTO = 103").toString(), QStringLiteral("1"));
    // Both columns were NULL when the lines were stored, so a single value here would mean the
    // point of sale had written to the lines.
    EXPECT_TRUE(scalar("SELECT COUNT(*) FROM ITENS WHERE COD_ITE_OR = 103 AND (COMISSAO IS NOT NULL OR QUANT IS NOT NULL)")
                    .toInt()
                == 0);
    EXPECT_DOUBLE_EQ(scalar("SELECT DESCONTO FROM ORCAMENTO WHERE CODORCAMENTO = 103").toDouble(), 10.0);
}

// 10,00 of discount on three lines of 10,00: the shares print 3,33, 3,33 and
// 3,34, adding up to the printed total; the document keeps 10,00, so the
// second run writes the same file.
TEST_F(TextoNFeTest, ParcelasSomamODescontoEASegundaVezDaOMesmoArquivo)
{
    // The same product on three equal lines: they differ in COD_ID alone, so shares written back
    // by product instead of by line would show. The rate of 0 keeps ICMS out of the figures.
    documento(104, VendaTeste::ClienteSP, VendaTeste::PlVista, "127", 30, 10);
    item(104, 1, 1, 1, 10.0, "0");
    item(104, 2, 1, 1, 10.0, "0");
    item(104, 3, 1, 1, 10.0, "0");
    const QByteArray primeira = escreve(104);
    const QStringList r = registros(primeira);
    QStringList parcelas;
    for (const QString &l : r)
        if (l.startsWith(QLatin1String("I|")))
            parcelas << l.section(QLatin1Char('|'), 17, 17);
    EXPECT_EQ(parcelas, (QStringList{QStringLiteral("3.33"), QStringLiteral("3.33"), QStringLiteral("3.34")}));
    // The anchor keeps out records that merely contain the tag. With no W02 at all, value(0) gives
    // an empty text and the comparisons below fail without an index out of range.
    const QString w02 = r.filter(QRegularExpression(QStringLiteral("^W02\\|"))).value(0);
    // Field 8 is the total discount and field 14 the invoice total: 30,00 less 10,00 is 20,00.
    EXPECT_EQ(w02.section(QLatin1Char('|'), 8, 8), QStringLiteral("10.00"));
    EXPECT_EQ(w02.section(QLatin1Char('|'), 14, 14), QStringLiteral("20.00"));
    EXPECT_DOUBLE_EQ(scalar("SELECT DESCONTO FROM ORCAMENTO WHERE CODORCAMENTO = 104").toDouble(), 10.0);
    EXPECT_DOUBLE_EQ(scalar("SELECT SUM(COMISSAO) FROM ITENS WHERE COD_ITE_OR = 104").toDouble(), 10.0);
    EXPECT_EQ(escreve(104), primeira);
}

// Written again, the text rewrites only what differs from what is stored: a
// line or a document whose values already stand keeps its stored version
// (nothing written), a stale value is put right, and the file is the same.
TEST_F(TextoNFeTest, EscritoOutraVezSoRegravaOQueMudou)
{
    documento(105, VendaTeste::ClienteSP, VendaTeste::PlVista, "128", 30, 10);
    item(105, 1, 1, 1, 10.0, "0");
    // Stored as 7,00 instead of 10,00, so the first run has something to correct on this line; the
    // versions are noted after that run.
    item(105, 2, 2, 1, 10.0, "0", 7.0);
    item(105, 3, 3, 1, 10.0, "0");
    const QByteArray primeira = escreve(105);
    // Firebird's RDB$RECORD_VERSION gives the transaction that wrote the row's current version, so
    // it changes even when an UPDATE writes the same values. That is how a needless write is seen.
    // Positions 0 to 2 are the lines by COD_ID and position 3 is the document.
    auto versoes = [this] {
        QStringList v;
        QSqlQuery q(db());
        q.exec(QStringLiteral("SELECT RDB$RECORD_VERSION FROM ITENS WHERE COD_ITE_OR = 105 ORDER BY COD_ID"));
        while (q.next())
            v << q.value(0).toString();
        v << scalar("SELECT RDB$RECORD_VERSION FROM ORCAMENTO WHERE CODORCAMENTO = 105").toString();
        return v;
    };
    const QStringList antes = versoes();
    // Three lines and one document. A failed query would give a shorter list, and the indexes
    // below would then run past its end.
    ASSERT_EQ(antes.size(), 4);
    const double icms = scalar("SELECT TOTAL_ICMS FROM ORCAMENTO WHERE CODORCAMENTO = 105").toDouble();
    EXPECT_EQ(escreve(105), primeira);
    EXPECT_EQ(versoes(), antes);

    // A line's share and the document's ICMS changed behind the text's back.
    exec("UPDATE ITENS SET COMISSAO = 9.99 WHERE COD_ITE_OR = 105 AND COD_ID = 2");
    exec("UPDATE ORCAMENTO SET TOTAL_ICMS = TOTAL_ICMS + 123 WHERE CODORCAMENTO = 105");
    // Taken after the two UPDATEs, whose own transactions already changed the versions. Rows 1 and
    // 3 are compared with this list, so the difference comes from the generator; rows 0 and 2,
    // left alone, are compared with the first one.
    const QStringList mudadas = versoes();
    EXPECT_EQ(escreve(105), primeira);
    const QStringList depois = versoes();
    EXPECT_EQ(depois[0], antes[0]);
    EXPECT_NE(depois[1], mudadas[1]);
    EXPECT_EQ(depois[2], antes[2]);
    EXPECT_NE(depois[3], mudadas[3]);
    EXPECT_DOUBLE_EQ(scalar("SELECT COMISSAO FROM ITENS WHERE COD_ITE_OR = 105 AND COD_ID = 2").toDouble(), 3.33);
    EXPECT_DOUBLE_EQ(scalar("SELECT SUM(COMISSAO) FROM ITENS WHERE COD_ITE_OR = 105").toDouble(), 10.0);
    // The added 123 is gone: the ICMS is calculated again from the lines and not carried over from
    // the stored total.
    EXPECT_DOUBLE_EQ(scalar("SELECT TOTAL_ICMS FROM ORCAMENTO WHERE CODORCAMENTO = 105").toDouble(), icms);
}

// The text carries the client's data: only its owner reads it, on the first
// writing and when an older file of the same name is replaced (even one that
// every user could read).
TEST_F(TextoNFeTest, OnlyItsOwnerReadsTheFile)
{
    documento(105, VendaTeste::ClientePR, VendaTeste::PlVista, "128", 0, 0);
    item(105, 1, 1, 1, 10.0, "18");
    const QFileDevice::Permissions dono = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // The bits are compared by mask because QFile::permissions can also report what the current
    // user may do, which would make a plain comparison with the owner's bits fail.
    const QFileDevice::Permissions outros = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    for (const char *vez : {"first", "replacing a file everyone reads"}) {
        SCOPED_TRACE(vez);
        // Skipped on the first pass, when the file does not exist yet. On the second the file of
        // the first pass is opened to group and others, so a writer that kept the old file's
        // permissions would fail.
        if (QFileInfo::exists(arquivo(QStringLiteral("128")))) {
            ASSERT_TRUE(QFile::setPermissions(arquivo(QStringLiteral("128")), dono | QFileDevice::ReadGroup
                                                                                 | QFileDevice::ReadOther));
        }
        EXPECT_FALSE(escreve(105).isEmpty());
        const QFileDevice::Permissions p = QFile::permissions(arquivo(QStringLiteral("128")));
        EXPECT_EQ(p & outros, QFileDevice::Permissions()) << std::hex << int(p);
        EXPECT_EQ(p & dono, dono);
    }
}

// The rounding of the file: units of 0.0001 to the cent, halves to even;
// the ICMS of a line rounded in units first.
TEST(TextoNFeNumeros, MeiosParaOPar)
{
    // 33350 units are 333,5 cents, a tie that goes to the even 334; 33250 are 332,5 cents and go
    // down to 332. One unit more, 33251, is past the half and rounds up to 333. A negative value
    // mirrors the positive one.
    const struct {
        qint64 unidades;
        const char *duas;
        const char *quatro;
    } casos[] = {
        {33350, "3.34", "3.3350"}, {33250, "3.32", "3.3250"}, {33251, "3.33", "3.3251"},
        {50, "0.00", "0.0050"},    {150, "0.02", "0.0150"},   {12345000, "1234.50", "1234.5000"},
        {25000, "2.50", "2.5000"}, {0, "0.00", "0.0000"},     {-33250, "-3.32", "-3.3250"},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(duasCasasNFe(c.unidades), QLatin1String(c.duas)) << c.unidades;
        // Four places show the units as they are, so nothing is rounded here and the tie stays
        // visible beside the two-place result.
        EXPECT_EQ(quatroCasasNFe(c.unidades), QLatin1String(c.quatro)) << c.unidades;
    }
}

namespace {

// The least a calculation needs, without lines, for tests that run without a database. The client
// is a company with an inscription in another state, so no reduction applies unless a test changes
// it.
DadosTextoNFe dadosMinimos()
{
    DadosTextoNFe d;
    d.codOrcamento = 7;
    d.numDoc = QStringLiteral("1");
    d.estoque = QStringLiteral("SAIDA");
    d.cidade = QStringLiteral("CURITIBA");
    d.uf = QStringLiteral("PR");
    d.ufCliente = QStringLiteral("SP");
    d.tipoCliente = QStringLiteral("J");
    d.identidade = QStringLiteral("110042490114");
    return d;
}

// One piece, so price and line value are the same. The rate is text because it is kept as text in
// the database and may hold a comma, a point or something that is not a number. The group stays
// "00" whatever CST is passed.
ItemTextoNFe itemDe(double valor, const char *aliquota, const char *cst = "00")
{
    ItemTextoNFe i;
    i.quantidade = 1;
    i.precoUni = valor;
    i.valorTotal = valor;
    i.icms = QLatin1String(aliquota);
    i.cst = QLatin1String(cst);
    i.grupo = QStringLiteral("00");
    return i;
}

// `item` counts from 1. It relies on the order of the layout, H, I, M, N and then the ICMS record,
// which is why the answer lies four lines after H; a new record between them would need another
// offset. An item that is not there gives an empty text.
QString registroN(const TextoNFeCalculado &t, int item)
{
    int h = 0;
    // The counter moves only on an H record, because && does not evaluate its right side for the
    // others.
    for (int i = 0; i < t.linhas.size(); ++i)
        if (t.linhas[i].startsWith(QLatin1String("H|")) && ++h == item)
            return t.linhas[i + 4];
    return {};
}

} // namespace

TEST(TextoNFeCalculo, IcmsArredondaNasUnidadesEDepoisNoCentavo)
{
    // base x rate / 100 in units of 0.0001: 0,50 x 1 % = 0.0050 -> "0.00";
    // 1,50 x 1 % = 0.0150 -> "0.02"; 0,25 x 17 % = 0.0425 -> "0.04".
    const struct {
        double valor;
        const char *aliquota;
        const char *icms;
    } casos[] = {{0.5, "1", "0.00"}, {1.5, "1", "0.02"}, {0.25, "17", "0.04"}, {100, "7,5", "7.50"}, {100, "12.5", "12.50"}};
    // The last two rates, "7,5" and "12.5", show that a comma and a point are both read as the
    // decimal sign.
    for (const auto &c : casos) {
        DadosTextoNFe d = dadosMinimos();
        d.itens << itemDe(c.valor, c.aliquota);
        const TextoNFeCalculado t = calculaTextoNFe(d, QString(), OpcoesTextoNFe::caixa()).valor();
        // Field 6 of the ICMS record is the tax value, counting the tag as 0.
        EXPECT_EQ(registroN(t, 1).section(QLatin1Char('|'), 6, 6), QLatin1String(c.icms)) << c.valor << c.aliquota;
    }
}

TEST(TextoNFeCalculo, ReducaoNoEstadoPorTipoDeCliente)
{
    // Base 100,00 in the company's state: a person and a company without
    // inscription take the person reduction (20 %), a company the company
    // reduction (30 %); another state, none.
    const struct {
        // `tipo` is the client's type, `ie` the inscription and `uf` the state. "ISENTO" is
        // expected to count as having no inscription, just like an empty text.
        const char *tipo, *ie, *uf;
        const char *base, *reducao;
    } casos[] = {
        {"F", "", "PR", "80.00", "20.00"},
        {"J", "ISENTO", "PR", "80.00", "20.00"},
        {"J", "1012345678", "PR", "70.00", "30.00"},
        {"J", "1012345678", "SP", "100.00", "0.00"},
    };
    for (const auto &c : casos) {
        DadosTextoNFe d = dadosMinimos();
        d.tipoCliente = QLatin1String(c.tipo);
        d.identidade = QLatin1String(c.ie);
        d.ufCliente = QLatin1String(c.uf);
        // Both reductions are filled in each time, so the result tells which one was chosen: 80.00
        // for the person's, 70.00 for the company's and 100.00 for neither.
        ItemTextoNFe i = itemDe(100, "18", "20");
        i.reducaoPF = 20;
        i.reducaoPJ = 30;
        d.itens << i;
        const QString n = registroN(calculaTextoNFe(d, QString(), OpcoesTextoNFe::caixa()).valor(), 1);
        EXPECT_EQ(n.section(QLatin1Char('|'), 4, 4), QLatin1String(c.reducao)) << n.toStdString();
        EXPECT_EQ(n.section(QLatin1Char('|'), 5, 5), QLatin1String(c.base)) << n.toStdString();
    }
}

TEST(TextoNFeCalculo, TaxaQueNaoENumeroEDescontoSemValorSaoRecusados)
{
    DadosTextoNFe d = dadosMinimos();
    // The valid line comes first, so the 2 in the message shows that items are counted from 1 and
    // that the faulty one is named.
    d.itens << itemDe(10, "18") << itemDe(10, "X1");
    const Resultado<TextoNFeCalculado> taxa = calculaTextoNFe(d, QString(), OpcoesTextoNFe::caixa());
    ASSERT_FALSE(taxa.ok());
    EXPECT_EQ(taxa.recusa().mensagem, QStringLiteral("Alíquota de ICMS inválida no item 2: \"X1\"."));
    DadosTextoNFe z = dadosMinimos();
    // The discount is shared in proportion to the line values; with lines worth 0 in total there
    // is nothing to divide by, so the calculation has to refuse.
    z.desconto = 5;
    z.itens << itemDe(0, "18");
    const Resultado<TextoNFeCalculado> semValor = calculaTextoNFe(z, QString(), OpcoesTextoNFe::caixa());
    ASSERT_FALSE(semValor.ok());
    EXPECT_EQ(semValor.recusa().mensagem, QStringLiteral("Não há valor nos itens para ratear o desconto do documento."));
    // The back office needs the key.
    const Resultado<TextoNFeCalculado> semChave =
        calculaTextoNFe(dadosMinimos(), QStringLiteral("123"), OpcoesTextoNFe::retaguarda());
    ASSERT_FALSE(semChave.ok());
    EXPECT_EQ(semChave.recusa().mensagem, QStringLiteral("Chave de acesso da NF-e inválida (44 dígitos)."));
}

// Each refusal: its message, no file, nothing changed.
TEST_F(TextoNFeTest, RecusasNaoGravamNada)
{
    // This type is stored without the columns that give a stock movement, and client 9 below
    // without a city. Each case has a single flaw, so the message tells which check refused it.
    exec("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA, FORMAPAGAMENTO) VALUES (30, 'SEM ESTOQUE', 'NF', 'AVISTA')");
    exec("INSERT INTO CLIENTE (COD_CLI, NOME_CLI, UF, TIPO_CLIENTE) VALUES (9, 'SEM CIDADE', 'PR', 'F')");
    const struct {
        QVariant numero;
        int transacao, cliente;
        const char *mensagem;
    } casos[] = {
        {QVariant(), VendaTeste::TrNota, VendaTeste::ClientePR, "Número do Documento Fiscal em branco!!"},
        {QStringLiteral("12/3"), VendaTeste::TrNota, VendaTeste::ClientePR, "Número do Documento Fiscal inválido!!"},
        {QStringLiteral("130"), 30, VendaTeste::ClientePR, "Tipo de Documento Fiscal em branco!!"},
        {QStringLiteral("131"), VendaTeste::TrNota, 9, "Nome da cidade no IBGE não esta cadastrada!!"},
    };
    // The rows of earlier cases stay in the database, so each case takes a new document code.
    int codigo = 110;
    for (const auto &c : casos) {
        documento(codigo, c.cliente, VendaTeste::PlVista, c.numero, 10, 0, 0, QString(), c.transacao);
        // The stored 9,00 is a marker: a run that wrote back would turn it into 1 x 10,00.
        item(codigo, 1, 1, 1, 10.0, "18", 9.0);
        // Forty-four digits, so the length of the key cannot be what causes the refusal.
        const Resultado<QString> r = GeradorTextoNFe().escreve(db(), codigo, QString(44, QLatin1Char('1')));
        // An ASSERT, because there is no refusal to read from a result that succeeded.
        ASSERT_FALSE(r.ok()) << c.mensagem;
        EXPECT_EQ(r.recusa().mensagem, QString::fromUtf8(c.mensagem));
        EXPECT_DOUBLE_EQ(scalar("SELECT VALOR_TOTAL FROM ITENS WHERE COD_ITE_OR = ?", {codigo}).toDouble(), 9.0);
        EXPECT_TRUE(scalar("SELECT TOTAL_ICMS FROM ORCAMENTO WHERE CODORCAMENTO = ?", {codigo}).isNull());
        EXPECT_TRUE(scalar("SELECT SM_CHAVEACESSO_NF FROM ORCAMENTO WHERE CODORCAMENTO = ?", {codigo}).isNull());
        ++codigo;
    }
    // A document that is not there (another workstation removed it).
    const Resultado<QString> semDocumento = GeradorTextoNFe().escreve(db(), 999, QString(44, QLatin1Char('1')));
    ASSERT_FALSE(semDocumento.ok());
    EXPECT_EQ(semDocumento.recusa().mensagem, QStringLiteral("Documento 999 não encontrado."));
    const Resultado<QString> semChave = chaveAcessoDoDocumento(db(), 999, fixo(12345678));
    ASSERT_FALSE(semChave.ok());
    EXPECT_EQ(semChave.recusa().mensagem, QStringLiteral("Documento 999 não encontrado."));
    // One look at the end covers all the cases, since a file left by any of them would still be
    // there. A folder that was not created also gives an empty list.
    EXPECT_TRUE(QDir(pasta()).entryList(QDir::Files).isEmpty());
}

// The company's register fields the issuing program needs for record B's
// state and number codes and for record C05 (the till's number code is the
// city's), each empty or without its digits: the text is refused naming
// the field, nothing is written and nothing changes.
TEST_F(TextoNFeTest, EmpresaSemUmCampoDaNFeERecusadaPeloNomeDoCampo)
{
    documento(140, VendaTeste::ClientePR, VendaTeste::PlVista, "140", 10, 0);
    item(140, 1, 1, 1, 10.0, "18", 9.0);
    const QString fim = QStringLiteral(": a NF-e não pode ser gerada.");
    const QString municipio =
        QStringLiteral("Cadastro de Filiais: campo \"Codigo Cidade\" (CODIGO_MUNICIPIO) sem os 7 dígitos do município "
                       "no IBGE") + fim;
    const struct {
        const char *coluna;
        const char *valor; // nullptr: NULL
        QString mensagem;
    } casos[] = {
        {"CODIGO_MUNICIPIO", nullptr, municipio},
        {"CODIGO_MUNICIPIO", "41069", municipio},
        {"CODIGO_MUNICIPIO", "41069O2", municipio},
        {"NFECOD_ESTADO", " ", QStringLiteral("Cadastro de Filiais: campo \"Código do Estado\" (NFECOD_ESTADO) sem os 2 "
                                             "dígitos do estado no IBGE") + fim},
        {"ENDERECO", nullptr, QStringLiteral("Cadastro de Filiais: campo \"Endereço\" (ENDERECO) em branco") + fim},
        {"NUMERO", "  ", QStringLiteral("Cadastro de Filiais: campo \"Numero\" (NUMERO) em branco") + fim},
        {"BAIRRO", nullptr, QStringLiteral("Cadastro de Filiais: campo \"Bairro\" (BAIRRO) em branco") + fim},
        {"NOME_MUNICIPIO", nullptr, QStringLiteral("Cadastro de Filiais: campo \"Cidade\" (NOME_MUNICIPIO) em branco") + fim},
        {"SIGLA_UF", nullptr, QStringLiteral("Cadastro de Filiais: campo \"Sigla da UF\" (SIGLA_UF) em branco") + fim},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.coluna);
        const QString coluna = QString::fromLatin1(c.coluna);
        // The value is kept so it can be put back at the end of the round; otherwise the next case
        // would have two faulty fields and might get the message of the earlier one.
        const QVariant antes = scalar(QStringLiteral("SELECT %1 FROM EMPRESA WHERE CODEMPRESA = 1").arg(coluna));
        // A column name cannot be bound as a parameter, so it goes into the statement's text; the
        // value goes with it because it is sometimes NULL.
        exec(QStringLiteral("UPDATE EMPRESA SET %1 = %2 WHERE CODEMPRESA = 1")
                 .arg(coluna, c.valor ? QStringLiteral("'%1'").arg(QLatin1String(c.valor)) : QStringLiteral("NULL")));
        // The back office and the point of sale must give the same message, although only the
        // first is handed a key.
        for (const OpcoesTextoNFe &opcoes : {OpcoesTextoNFe::retaguarda(), OpcoesTextoNFe::caixa()}) {
            const Resultado<QString> r =
                GeradorTextoNFe(opcoes).escreve(db(), 140, opcoes.comChave ? QString(44, QLatin1Char('1')) : QString());
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.recusa().mensagem, c.mensagem);
        }
        EXPECT_TRUE(QDir(pasta()).entryList(QDir::Files).isEmpty());
        EXPECT_TRUE(scalar("SELECT TOTAL_ICMS FROM ORCAMENTO WHERE CODORCAMENTO = 140").isNull());
        EXPECT_DOUBLE_EQ(scalar("SELECT VALOR_TOTAL FROM ITENS WHERE COD_ITE_OR = 140").toDouble(), 9.0);
        exec(QStringLiteral("UPDATE EMPRESA SET %1 = ? WHERE CODEMPRESA = 1").arg(coluna), {antes});
    }
    // The company whole again: the text is written.
    EXPECT_TRUE(GeradorTextoNFe(OpcoesTextoNFe::caixa()).escreve(db(), 140, QString()).ok());
}

// A file that cannot be written (here the folder "C:\NFE" is a file)
// leaves the rows as they were.
TEST_F(TextoNFeTest, FalhaAoGravarOArquivoNaoMudaNada)
{
    documento(105, VendaTeste::ClientePR, VendaTeste::PlVista, "128", 10, 0);
    item(105, 1, 1, 1, 10.0, "18", 9.0);
    // cleanPath drops the closing slash, without which the path could not name a file.
    const QString comoArquivo = QDir::cleanPath(pasta());
    // Only the parent is created; the last part of the path has to stay free for the file that
    // blocks it.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(comoArquivo).absolutePath()));
    QFile bloqueio(comoArquivo);
    ASSERT_TRUE(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    // A failure to write the file is thrown as DbError and not returned as a refusal like the
    // others, so the fixture's helper lets it pass through to here.
    EXPECT_THROW(escreve(105), DbError);
    EXPECT_DOUBLE_EQ(scalar("SELECT VALOR_TOTAL FROM ITENS WHERE COD_ITE_OR = 105").toDouble(), 9.0);
    EXPECT_TRUE(scalar("SELECT SM_CHAVEACESSO_NF FROM ORCAMENTO WHERE CODORCAMENTO = 105").isNull());
    // With the folder back, a second run writes the text and replaces an
    // older file of the same name.
    ASSERT_TRUE(QFile::remove(comoArquivo));
    ASSERT_TRUE(QDir().mkpath(pasta()));
    QFile antigo(arquivo(QStringLiteral("128")));
    ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
    antigo.write("ANTIGO\r\n");
    antigo.close();
    EXPECT_TRUE(escreve(105).startsWith("NOTAFISCAL|1\r\n"));
    // Exactly one file: the older one was replaced, and no temporary file was left beside it.
    EXPECT_EQ(QDir(pasta()).entryList(QDir::Files), QStringList{QStringLiteral("NFE128.TXT")});
    // The same line that kept 9,00 after the failure now holds 10,00, which shows that the earlier
    // check could have seen a write.
    EXPECT_DOUBLE_EQ(scalar("SELECT VALOR_TOTAL FROM ITENS WHERE COD_ITE_OR = 105").toDouble(), 10.0);
}

// Separators and line breaks in texts of the database become blanks, so
// every record keeps its fields.
TEST_F(TextoNFeTest, SeparadorEQuebraDeLinhaNosTextos)
{
    // ASCII_CHAR puts a real CR and LF into the street; an escape inside the SQL text would be
    // stored as plain characters.
    exec("UPDATE CLIENTE SET NOME_CLI = 'MARIA | DA SILVA', RUA = 'RUA A' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'FUNDOS' "
         "WHERE COD_CLI = 5");
    documento(106, VendaTeste::ClientePR, VendaTeste::PlVista, "129", 0, 0, 0,
              QStringLiteral("LINHA 1\r\nLINHA 2|FIM"));
    item(106, 1, 1, 1, 10.0, "18", -1, QStringLiteral("PARAFUSO\nSEXTAVADO | 1/4"));
    const QStringList r = registros(escreve(106));
    confereSeparadores(r);
    // Each character is replaced by one blank, without joining neighbours: " | " becomes three
    // blanks, and the CR LF in the observations below becomes two.
    EXPECT_EQ(r[6], QStringLiteral("E|MARIA   DA SILVA|ISENTO|"));
    EXPECT_TRUE(r.contains(QStringLiteral("Z|LINHA 1  LINHA 2 FIM|OBRIGADO PELA PREFERENCIA")));
    EXPECT_EQ(r[10].section(QLatin1Char('|'), 3, 3), QStringLiteral("PARAFUSO SEXTAVADO   1/4"));
}

// The sale screen's NF-e button: only on a saved invoice; the text written
// with the document's own key and "Texto concluído com sucesso !!!! "; a
// refusal gives its message alone and writes nothing.
TEST_F(TextoNFeTest, BotaoDaTelaDeVendas)
{
    // The three documents are stored in the order needed below: the screen opens on 102, the last,
    // and each step back reaches the next case, 101 and then 100.
    exec("INSERT INTO CLIENTE (COD_CLI, NOME_CLI, UF, TIPO_CLIENTE) VALUES (9, 'SEM CIDADE', 'PR', 'F')");
    documento(100, VendaTeste::ClientePR, VendaTeste::PlVista, "123", 10, 0);
    item(100, 1, 1, 1, 10.0, "18");
    documento(101, 9, VendaTeste::PlVista, "124", 10, 0);
    item(101, 1, 1, 1, 10.0, "18", 9.0);
    // A plain sale, not an invoice, so the button has to refuse it before looking at its contents.
    documento(102, VendaTeste::ClientePR, VendaTeste::PlVista, "5", 10, 0, 0, QString(), VendaTeste::TrVenda);
    item(102, 1, 1, 1, 10.0, "18");
    auto f = std::make_unique<TFrmOrcamento>();
    f->show();
    // Lets the events queued by show() run first, so the screen has loaded its document before it
    // is questioned.
    QApplication::processEvents();
    ASSERT_EQ(f->codOrcamento(), 102);
    const QString SomenteNFe = QStringLiteral("Função somente para Nota Fiscal Eletronica, Sigla: NF");
    const QString Concluido = QStringLiteral("Texto concluído com sucesso !!!! ");

    dialogs->clear();
    Ui::click(f.get(), "ImageNFETXT");
    EXPECT_EQ(dialogs->texts(), QStringList{SomenteNFe});

    Ui::click(f.get(), "BtnAnterior");
    ASSERT_EQ(f->codOrcamento(), 101);
    // Cleared before each click, so the comparison below sees the messages of that click and
    // proves there was just one.
    dialogs->clear();
    Ui::click(f.get(), "ImageNFETXT");
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Nome da cidade no IBGE não esta cadastrada!!")});
    EXPECT_TRUE(scalar("SELECT SM_CHAVEACESSO_NF FROM ORCAMENTO WHERE CODORCAMENTO = 101").isNull());
    EXPECT_TRUE(QDir(pasta()).entryList(QDir::Files).isEmpty());

    Ui::click(f.get(), "BtnAnterior");
    ASSERT_EQ(f->codOrcamento(), 100);
    dialogs->clear();
    Ui::click(f.get(), "ImageNFETXT");
    EXPECT_EQ(dialogs->texts(), QStringList{Concluido});
    // The screen draws its own random number, so the key cannot be foretold; its length, the
    // invoice number in it and its presence in record A are checked instead.
    const QString chave = scalar("SELECT SM_CHAVEACESSO_NF FROM ORCAMENTO WHERE CODORCAMENTO = 100").toString();
    EXPECT_EQ(chave.size(), 44);
    // Positions 25 to 33 hold the invoice number filled with zeros to nine digits: 123 becomes
    // 000000123.
    EXPECT_EQ(chave.mid(25, 9), QStringLiteral("000000123"));
    const QStringList r = registros(le(arquivo(QStringLiteral("123"))));
    ASSERT_GT(r.size(), 2);
    EXPECT_EQ(r[1], QStringLiteral("A|2.00|NFe") + chave);

    // While a document is being made.
    Ui::key(f.get(), Qt::Key_F12);
    QApplication::processEvents();
    dialogs->clear();
    Ui::click(f.get(), "ImageNFETXT");
    EXPECT_EQ(dialogs->texts(),
              QStringList{QStringLiteral("Grave primeiro, não pode usar esta função no modo de Edição ou Insersão!!")});
    // The refusal also moves the focus to the save button, the step the message asks for.
    EXPECT_EQ(QApplication::focusWidget(), f->BtnGravar);
    // The answer is set before the key is pressed, because a question the key raises is answered
    // while it is being handled.
    dialogs->answerNo();
    Ui::key(f.get(), Qt::Key_F9);
}
