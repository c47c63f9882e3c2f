// The client receivables of a sale: the split into the plan's monthly
// instalments with their bank slips, the refusals that take nothing, a
// goods-inward note with the sale's number left out, the button grants,
// "&Baixar" behind today's till and the four prints.
#include "finance/Fixture.h"

#include "core/DataModule.h"
#include "core/Sql.h"
#include "core/ZelkBoleto.h"
#include "finance/settlement/screens/TFrmBaixaConta.h"
#include "finance/titles/logic/DuplicatasCliente.h"
#include "finance/titles/screens/ImpressaoDuplicataCliente.h"
#include "finance/titles/screens/TFrmDuplicataCliente.h"
#include "reports/RelatorioSaida.h"
#include "support/ConfereBoleto.h"
#include "support/Modal.h"
#include "ui/program/RegistroTelas.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <stdexcept>

namespace {

using DuplicatasCliente::Parcela;

// The day/month/year form in which the tests write their expected dates, so that date columns and
// calculated dates compare as plain strings.
QString dma(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// SetUp leaves one client, one plan and one sale but no titles. A test makes the titles either by
// opening the screen with tela() or by calling the logic through gera() or recusa(), then reads
// the CONTA rows back with titulos(). Both routes depend on the ORCAMENTO row that venda() writes
// and the TIPOVENDA row that plano() writes.
class DuplicatasClienteTest : public FinanceiroTest {
protected:
    // Default sale of the helpers below. The goods-inward test also uses it as the key of a
    // supplier's note, so that two kinds of title share one CONT_CODENTRADA.
    static constexpr int VendaPrazo = 40;

    void SetUp() override
    {
        // The base runs first here and last in TearDown, so the rows below are added on top of
        // what it prepares.
        FinanceiroTest::SetUp();
        // The prints show this CPF punctuated as 123.456.789-09, and the titles' description is
        // expected to hold only the first 15 characters of the name.
        exec("INSERT INTO CLIENTE (COD_CLI, NOME_CLI, TIPO_CLIENTE, CPF, IDENTIDADE, RUA, BAIRRO, CIDADE, UF) "
             "VALUES (7, 'MARIA DA CONCEICAO SOUZA', 'F', '12345678909', '1234567', 'RUA DAS FLORES 10', 'CENTRO', "
             "'CURITIBA', 'PR')");
        // UPDATE OR INSERT works whether or not heading 5 already exists. plano() points its plans
        // at this heading, and its text begins the description of each title.
        exec("UPDATE OR INSERT INTO ESPECIFICACAO_CONTA (ESC_CODIGO, ESC_DESCRICAO, ESC_COD_TIPO_CONTA) VALUES (5, 'VENDAS A PRAZO', 2)");
        // venda() gives its sales document type 1, so the titles are expected to carry PV in
        // CONT_TIPODOC.
        exec("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA) VALUES (1, 'PEDIDO', 'PV')");
        // Three instalments, the first 30 days after the sale: 01/12/2026 gives 31/12/2026, a
        // month end that makes the later due dates need clipping.
        plano(2, 3, 30, "S");
        // Bank 104 gets slips here, with a company code of exactly six digits. Other tests change
        // one of these two values to get titles without slips or a refusal.
        exec("UPDATE EMPRESA SET CE_NUM_BANCO = '104', CE_COD_EMP_BANCO = '123456', CE_RAZAO = 'LOJA MODELO LTDA', "
             "RAZAO = 'LOJA MODELO LTDA', CNPJ = '11222333000181', CE_AGENCIA_SEM_DGTO = '1234', CE_DGTO_AGENCIA = '5' "
             "WHERE CODEMPRESA = 1");
        venda(VendaPrazo, QDate(2026, 12, 1), 100.0, 0, 0, 2, "000123");
        // "&Baixar" opens the settlement screen through this registry, which is reached by static
        // calls and not held by the fixture; TearDown therefore takes the entry out again.
        RegistroTelas::registra<TFrmBaixaConta>();
    }
    void TearDown() override
    {
        RegistroTelas::remove(QStringLiteral("TFrmBaixaConta"));
        FinanceiroTest::TearDown();
    }
    // Writes plan numero, replacing it if it is there, so a test can change the plan under a sale
    // that already refers to it. parcelas is a QVariant so that NULL can be stored as well as 0;
    // dia is the number of days from the sale to the first due date.
    void plano(int numero, QVariant parcelas, int dia, const char *duplicata)
    {
        // Without the delete, redefining plan 2 after SetUp would leave two rows with the same
        // number. It does nothing for a new number.
        exec("DELETE FROM TIPOVENDA WHERE NUMERO = ?", {numero});
        exec("INSERT INTO TIPOVENDA (NUMERO, DESCRICAO, PLANO_PARCELA, DIA_VENCIMENTO1, PLANO_DUPLICATA, "
             "COD_ESPECIFICACAO) VALUES (?, 'CREDIARIO', ?, ?, ?, 5)",
             {numero, parcelas, dia, QString::fromLatin1(duplicata)});
    }
    // Writes only the sale, never its titles. The amount later split is total less entrada less
    // desconto. The plan is looked up when the titles are made, so plano() may be called after
    // this, as the tests of sales 41, 42 and 44 do.
    void venda(int codigo, const QDate &data, double total, double entrada, double desconto, int plano,
               const char *numDoc)
    {
        // Client 7 and document type 1 are the rows from SetUp. Seller 3 and company 1 come back
        // in the titles as CONT_CODFUNCIONARIO and CONT_CODEMPRESA.
        TestDb::insereLinha(QStringLiteral("ORCAMENTO"), {{"CODORCAMENTO", codigo},
                                                          {"DATA", data},
                                                          {"VALORINICIAL", total},
                                                          {"ENTRADA", entrada},
                                                          {"DESCONTO", desconto},
                                                          {"CODVENDA", plano},
                                                          {"CODDOCUMENTO", 1},
                                                          {"CODCLIENTE", 7},
                                                          {"CODVENDEDOR", 3},
                                                          {"CODEMPRESA", 1},
                                                          {"NUM_DOC", numDoc}});
    }
    // The sale's titles (receivables and anything else keyed by it), in
    // code order.
    QStringList titulos(const char *coluna, int venda = VendaPrazo)
    {
        QStringList l;
        // The column goes into the SQL text because a name cannot be bound as a parameter; this
        // also lets callers pass an expression such as several columns joined with ||.
        // CONT_TIPOCONTA = 2 keeps out a supplier payable with the same key.
        QSqlQuery q = Sql::consulta(db(),
                                    QStringLiteral("SELECT %1 FROM CONTA WHERE CONT_CODENTRADA = ? AND CONT_TIPOCONTA = 2 "
                                                   "ORDER BY CONT_CODIGO")
                                        .arg(QLatin1String(coluna)),
                                    {venda});
        // Dates become dd/MM/yyyy and the rest trimmed text, so amounts read with a point and no
        // padding: 33.33, but 150 for 150,00 and 35 for 35,00.
        while (q.next())
            l << (q.value(0).typeId() == QMetaType::QDate ? dma(q.value(0).toDate()) : q.value(0).toString().trimmed());
        return l;
    }
    // The slip number counter, which stands at the last number taken: 0000000000003 after three
    // slips. Comparing it before and after a call shows whether the call used up a number.
    QString nossoNumero() { return scalar("SELECT NOSSO_NUMERO FROM NEXT").toString(); }
    ::Resultado<DuplicatasCliente::Geracao> tentaGerar(int venda = VendaPrazo, const DuplicatasCliente::Pagamento &p = {})
    {
        // The titles and the counter change inside one transaction that the caller owns;
        // geraParcelas does not get to commit by itself from the test's point of view.
        Transaction tx(db());
        const ::Resultado<DuplicatasCliente::Geracao> g = DuplicatasCliente::geraParcelas(tx, venda, p);
        // Only a successful result is committed. After a refusal or an exception the function
        // leaves without a commit.
        if (g)
            tx.commit();
        return g;
    }
    // For tests that need the titles to exist. A refusal becomes an exception carrying its
    // message, which GoogleTest reports as a failure of the test, so callers need no check of
    // their own.
    DuplicatasCliente::Geracao gera(int venda = VendaPrazo, const DuplicatasCliente::Pagamento &p = {})
    {
        const auto g = tentaGerar(venda, p);
        if (!g)
            throw std::runtime_error(g.recusa().mensagem.toStdString());
        return *g;
    }
    // For tests that expect a refusal. Its text comes back whether the logic returned it or the
    // database layer threw it. If nothing was refused, the titles have been made and committed,
    // and the fixed text "no refusal" is returned so that the comparison fails visibly.
    QString recusa(int venda = VendaPrazo, const DuplicatasCliente::Pagamento &p = {})
    {
        try {
            if (const auto g = tentaGerar(venda, p); !g)
                return g.recusa().mensagem;
        } catch (const DbError &e) {
            return e.text();
        }
        return QStringLiteral("no refusal");
    }
    // Opens the screen as a user would for one sale. Opening already makes the titles when the
    // sale has none, so the messages of that step are in dialogs when this returns; tests that
    // look at a later click clear them first.
    std::unique_ptr<TFrmDuplicataCliente> tela(int venda = VendaPrazo)
    {
        auto f = std::make_unique<TFrmDuplicataCliente>();
        // The sale is handed over as a dynamic property and must be set before show(), since the
        // work done on opening needs it.
        f->setProperty("CodVendaDuplicata", QString::number(venda));
        f->show();
        QApplication::setActiveWindow(f.get());
        QApplication::processEvents();
        // A second round handles events that were posted while the first was running.
        QApplication::processEvents();
        return f;
    }
    // The print's texts, read back from its PDF.
    QString textoDoPdf(ImpressaoDuplicataCliente::Tipo tipo, int venda = VendaPrazo)
    {
        // Goes the whole way from the report definition through layout and PDF export to extracted
        // text, so a text that is computed but not drawn is noticed.
        const auto doc = Relatorio::gera(ImpressaoDuplicataCliente::definicao(tipo, venda));
        EXPECT_TRUE(doc->completo) << doc->erro.toStdString();
        // The directory and the PDF are deleted when this goes out of scope, so the text has to be
        // read before returning.
        QTemporaryDir pasta;
        const QString pdf = pasta.filePath(QStringLiteral("impresso.pdf"));
        QString erro;
        EXPECT_TRUE(Relatorio::exportaPdf(*doc, pdf, &erro)) << erro.toStdString();
        QProcess p;
        // -layout keeps texts that stand side by side on one line, padded with spaces, and the
        // last "-" sends the result to standard output. Callers therefore compare with
        // simplified() on both sides.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // Without the program the test fails with a hint at the package, instead of only showing
        // texts that were not found.
        if (!p.waitForStarted()) {
            ADD_FAILURE() << "pdftotext is missing (Debian package poppler-utils)";
            return {};
        }
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
};

} // namespace

TEST(DuplicatasClienteSplit, ValuesDueDatesOrdersAndNumbers)
{
    // The lists hold one entry per instalment, in order; with n = 0 they are all empty.
    struct Caso {
        const char *nome;
        qint64 centavos;
        int n;
        QDate primeiro;
        const char *numDoc, *cheque, *barras;
        QStringList valores, vencimentos, documentos, cheques, codigos;
    };
    // 10000 cents in 3 give 3333, 3333 and the remaining 3334; 10001 leave 3335. Each due date is
    // counted from the first one, not from the one before: 31/01, 29/02, then 31/03 again and not
    // 29/03. Numbers counted up keep their leading zeros (0099, 0100). A document number has at
    // most 15 characters, so a long sale number loses its end to make room for the order: 13
    // digits before "/1", 12 before "/10".
    const Caso casos[] = {
        {"100,00 in 3: the cent left over on the last", 10000, 3, QDate(2026, 12, 31), "000123", "", "",
         {"33,33", "33,33", "33,34"}, {"31/12/2026", "31/01/2027", "28/02/2027"},
         {"000123/1", "000123/2", "000123/3"}, {"", "", ""}, {"", "", ""}},
        {"a leap year: 31/01 -> 29/02 -> 31/03", 30000, 3, QDate(2024, 1, 31), "77", "1001", "0099",
         {"100,00", "100,00", "100,00"}, {"31/01/2024", "29/02/2024", "31/03/2024"},
         {"77/1", "77/2", "77/3"}, {"1001", "1002", "1003"}, {"0099", "0100", "0101"}},
        {"not a leap year: 31/01 -> 28/02 -> 31/03", 10001, 3, QDate(2025, 1, 31), "9", "", "",
         {"33,33", "33,33", "33,35"}, {"31/01/2025", "28/02/2025", "31/03/2025"}, {"9/1", "9/2", "9/3"},
         {"", "", ""}, {"", "", ""}},
        {"one instalment", 14999, 1, QDate(2026, 1, 30), "5", "42", "", {"149,99"}, {"30/01/2026"}, {"5/1"},
         {"42"}, {""}},
        {"a long sale number gives way to the order", 2400, 12, QDate(2026, 3, 31), "12345678901234567890", "", "",
         QStringList(12, QStringLiteral("2,00")),
         {"31/03/2026", "30/04/2026", "31/05/2026", "30/06/2026", "31/07/2026", "31/08/2026", "30/09/2026",
          "31/10/2026", "30/11/2026", "31/12/2026", "31/01/2027", "28/02/2027"},
         {"1234567890123/1", "1234567890123/2", "1234567890123/3", "1234567890123/4", "1234567890123/5",
          "1234567890123/6", "1234567890123/7", "1234567890123/8", "1234567890123/9", "123456789012/10",
          "123456789012/11", "123456789012/12"},
         QStringList(12, QString()), QStringList(12, QString())},
        {"no instalments", 10000, 0, QDate(2026, 1, 1), "1", "", "", {}, {}, {}, {}, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const QVector<Parcela> p =
            DuplicatasCliente::divide(Dinheiro::deCentavos(c.centavos), c.n, c.primeiro, QString::fromLatin1(c.numDoc),
                                      QString::fromLatin1(c.cheque), QString::fromLatin1(c.barras));
        QStringList valores, vencimentos, documentos, cheques, codigos;
        // Summed in whole cents, so the comparison with the amount is exact.
        qint64 soma = 0;
        for (int i = 0; i < p.size(); ++i) {
            // The order starts at 1 while the vector index starts at 0.
            EXPECT_EQ(p[i].ordem, i + 1);
            valores << p[i].valor.texto();
            vencimentos << dma(p[i].vencimento);
            documentos << p[i].numeroDoc;
            cheques << p[i].cheque;
            codigos << p[i].codBarras;
            soma += p[i].valor.centavos();
        }
        EXPECT_EQ(valores, c.valores);
        EXPECT_EQ(vencimentos, c.vencimentos);
        EXPECT_EQ(documentos, c.documentos);
        EXPECT_EQ(cheques, c.cheques);
        EXPECT_EQ(codigos, c.codigos);
        // With no instalments the sum is 0 and not the amount, so the check applies only when
        // something was split.
        if (c.n > 0) {
            EXPECT_EQ(soma, c.centavos);
        }
    }
}

TEST(DuplicatasClienteImpressos, ChargesOrdersAndTexts)
{
    const Dinheiro v = Dinheiro::deCentavos(20000);
    // 2 % of 200,00 is 4,00.
    EXPECT_EQ(DuplicatasCliente::multa(v, 2).texto(), QStringLiteral("4,00"));
    // The rate is per month and a month counts 30 days: 3 % of 200,00 is 6,00, and 6,00 / 30 is
    // 0,20.
    EXPECT_EQ(DuplicatasCliente::jurosAoDia(v, 3).texto(), QStringLiteral("0,20"));
    // 3 % of 33,33 is 0,9999, which over 30 days is 0,0333 and comes out as 0,03.
    EXPECT_EQ(DuplicatasCliente::jurosAoDia(Dinheiro::deCentavos(3333), 3).texto(), QStringLiteral("0,03"));
    // The flag chooses between the CPF form (true) and the CNPJ form (false).
    EXPECT_EQ(DuplicatasCliente::documentoFormatado("12345678909", true), QStringLiteral("123.456.789-09"));
    EXPECT_EQ(DuplicatasCliente::documentoFormatado("11222333000181", false), QStringLiteral("11.222.333/0001-81"));
    // A number that is already punctuated comes out unchanged, and so does one of the wrong
    // length, as in the next check.
    EXPECT_EQ(DuplicatasCliente::documentoFormatado("123.456.789-09", true), QStringLiteral("123.456.789-09"));
    EXPECT_EQ(DuplicatasCliente::documentoFormatado("123", true), QStringLiteral("123"));
    const QString nosso = QStringLiteral("240000000000000007");
    // The printed form has 17 digits against the 18 stored.
    EXPECT_EQ(DuplicatasCliente::nossoNumeroImpresso(nosso), QStringLiteral("24000000000000007"));
    // The check digit is worked out over the full 18-digit number, not over the shortened printed
    // one.
    EXPECT_EQ(DuplicatasCliente::digitoNossoNumero(nosso), QStringLiteral("-") + CalculaModulo11(nosso, 9, false));
    EXPECT_EQ(DuplicatasCliente::extenso(v), QStringLiteral("Duzentos Reais."));
    Titulos::Titulo t;
    t.codigo = 15;
    // For these titles tipo holds the place of the instalment and despesas the number of
    // instalments; together they give the printed "2/3".
    t.tipo = QStringLiteral("2");
    t.despesas = 3;
    t.valor = v;
    t.numeroDoc = QStringLiteral("000123/2");
    t.emissao = QDate(2026, 3, 5);
    t.vencimento = QDate(2026, 4, 5);
    EXPECT_EQ(DuplicatasCliente::ordem(t), QStringLiteral("2/3"));
    DuplicatasCliente::Venda venda;
    venda.valorInicial = Dinheiro::deCentavos(65000);
    venda.entrada = Dinheiro::deCentavos(5000);
    // The wallet total is the sale less the down payment, 650,00 - 50,00, and does not depend on
    // any single title.
    EXPECT_EQ(DuplicatasCliente::totalCarteira(venda), QStringLiteral("R$ 600,00"));
    EXPECT_EQ(DuplicatasCliente::recebemosDe(QStringLiteral("MARIA"), 7), QStringLiteral("Recebemos de : MARIA  Codigo:7"));
    EXPECT_EQ(DuplicatasCliente::importancia(v), QStringLiteral("A importância de: R$ 200,00  Duzentos Reais."));
    EXPECT_EQ(DuplicatasCliente::referente(t),
              QStringLiteral("Referente a Controle Nr.15  Duplicata nr.000123/2  Emitido: 05/03/2026 Vencimento:05/04/2026"));
}

TEST_F(DuplicatasClienteTest, OpeningTheScreenMakesThePlansInstalmentsWithTheirSlips)
{
    auto f = tela();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Duplicatas Contas a Receber"));
    // The whole list is compared, so an additional message would fail the test as well as a
    // different one.
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Lançamento Efetuado com Sucesso!!")});
    EXPECT_EQ(titulos("CONT_VALOR"), (QStringList{"33.33", "33.33", "33.34"}));
    EXPECT_EQ(titulos("CONT_DATAVENCIMENTO"), (QStringList{"31/12/2026", "31/01/2027", "28/02/2027"}));
    EXPECT_EQ(titulos("CONT_TIPO"), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(titulos("CONT_NUMERODOC"), (QStringList{"000123/1", "000123/2", "000123/3"}));
    // The first title is issued on the date of the sale, the later ones on 13/12/2026, the same
    // date that the settlement test gives to today's till.
    EXPECT_EQ(titulos("CONT_DATAEMISSAO"), (QStringList{"01/12/2026", "13/12/2026", "13/12/2026"}));
    // Many columns are joined so that one comparison per title covers them. Among them are client
    // 7, document type PV, heading 5, seller 3, the instalment count 3 in CONT_CODDISPESAS and
    // company 1; the description is the heading's text followed by the client's code and shortened
    // name.
    EXPECT_EQ(titulos("CONT_CODCLIENTE || '|' || CONT_TIPODOC || '|' || CONT_CODCOBRANCA || '|' || CONT_ESPECIFICACAO "
                      "|| '|' || CONT_CODFUNCIONARIO || '|' || CONT_CODDISPESAS || '|' || CONT_SITUACAO || '|' || "
                      "CONT_ESPECIECONTA || '|' || CONT_CODEMPRESA || '|' || CONT_DESCRICAO"),
              QStringList(3, QStringLiteral("7|PV|2|5|3|3|Nao Paga|4|1|VENDAS A PRAZO Cliente_: 7 MARIA DA CONCEI")));
    // One slip number each; every bar code and typeable line reads back.
    EXPECT_EQ(nossoNumero(), QStringLiteral("0000000000003"));
    const QStringList codigos = titulos("COD_BARRAS"), linhas = titulos("LINHA_DIG"), nossos = titulos("NOSSO_NUMERO");
    // The amounts as the bar code holds them: ten digits, in cents, padded with zeros.
    const QStringList valores = {"0000003333", "0000003333", "0000003334"};
    const QList<QDate> vencimentos = {QDate(2026, 12, 31), QDate(2027, 1, 31), QDate(2027, 2, 28)};
    ASSERT_EQ(codigos.size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Of the 44 digits, counted from 0, 0-2 are the bank, 4 is the general check digit, 5-8
        // the due date factor, 9-18 the amount in cents and 19-43 the bank's own field.
        EXPECT_EQ(codigos[i].size(), 44);
        EXPECT_TRUE(digitoGeralConfere(codigos[i]));
        EXPECT_TRUE(digitosDaLinhaConferem(linhas[i])) << linhas[i].toStdString();
        // The typeable line holds the same digits in another order with check digits added, so
        // turning it back must give the bar code exactly.
        EXPECT_EQ(codigoDaLinha(linhas[i]), codigos[i]);
        EXPECT_EQ(codigos[i].mid(9, 10), valores[i]);
        EXPECT_EQ(codigos[i].mid(5, 4), FatorVencimento(vencimentos[i]));
        // The fixed prefix 24000 and the counter in 13 digits make 18 digits: the first title has
        // 240000000000000001.
        EXPECT_EQ(nossos[i], QStringLiteral("24000%1").arg(i + 1, 13, 10, QLatin1Char('0')));
        // The last 18 digits of the bar code (26 to 43) are the slip number, so the stored number
        // and the bar code cannot differ.
        EXPECT_EQ(nossos[i], codigos[i].mid(26, 18));
    }
    // The grid shows the three, the first on the screen.
    EXPECT_EQ(f->DBGrid1->rowCount(), 3);
    // Row 2 is the third title and column 3 the value, here the one with the left-over cent.
    EXPECT_EQ(f->DBGrid1->item(2, 3)->text(), QStringLiteral("33,34"));
    // These fields follow the current row, the first title: order 1 of 3, sale 40 and its slip
    // number.
    EXPECT_EQ(texto(f.get(), "DBEdit5"), QStringLiteral("1"));
    EXPECT_EQ(texto(f.get(), "DBEdit4"), QStringLiteral("3"));
    EXPECT_EQ(texto(f.get(), "DBEdit3"), QStringLiteral("40"));
    EXPECT_EQ(texto(f.get(), "DBEdit1"), nossos[0]);
    EXPECT_EQ(f->DBLookupFornecedor->currentText(), QStringLiteral("MARIA DA CONCEICAO SOUZA"));

    // Opened again: refused before anything is taken; the titles stay.
    dialogs->clear();
    auto g = tela();
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Já foram lançadas as parcelas referente a esta venda !!")});
    EXPECT_EQ(titulos("CONT_TIPO"), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(nossoNumero(), QStringLiteral("0000000000003"));
    dialogs->clear();
    // The button takes the same path as opening and is refused in the same way.
    clica(g.get(), "BtnNovo");
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Já foram lançadas as parcelas referente a esta venda !!")});
    EXPECT_EQ(linhas.size(), 3);
}

TEST_F(DuplicatasClienteTest, DownPaymentDiscountAndSlipsAcrossTheFactorRestart)
{
    // 350,00 - 50,00 down - 0,01 discount in 2, first due 30 days after 20/01/2025.
    venda(41, QDate(2025, 1, 20), 350.0, 50.0, 0.01, 2, "88");
    // Sale 41 refers to plan 2, which is replaced here before the titles are made.
    plano(2, 2, 30, "N");
    const DuplicatasCliente::Geracao g = gera(41);
    EXPECT_FALSE(g.semBoleto);
    // 350,00 - 50,00 - 0,01 leaves 299,99: 29999 cents in 2 give 14999, and the last takes the
    // remaining 15000.
    EXPECT_EQ(titulos("CONT_VALOR", 41), (QStringList{"149.99", "150"}));
    EXPECT_EQ(titulos("CONT_DATAVENCIMENTO", 41), (QStringList{"19/02/2025", "19/03/2025"}));
    // The due date factor counts days in four digits. It reaches 9999 on 21/02/2025 and goes on
    // from 1000 the next day, so 19/02/2025 has 9997 and 19/03/2025, 25 days after the restart,
    // has 1025.
    const QStringList codigos = titulos("COD_BARRAS", 41), linhas = titulos("LINHA_DIG", 41);
    EXPECT_EQ(codigos[0].mid(5, 4), QStringLiteral("9997")); // before 22/02/2025
    EXPECT_EQ(codigos[1].mid(5, 4), QStringLiteral("1025")); // after the restart
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(codigos[i].size(), 44);
        EXPECT_TRUE(digitoGeralConfere(codigos[i]));
        EXPECT_TRUE(digitosDaLinhaConferem(linhas[i]));
        EXPECT_EQ(codigoDaLinha(linhas[i]), codigos[i]);
    }
    // A typed cheque and bar-code number are counted up on the others.
    venda(42, QDate(2026, 1, 31), 300.0, 0, 0, 2, "89");
    // With 0 days the first title is due on the date of the sale, 31/01/2026, which again tests
    // the clipping to 28/02.
    plano(2, 3, 0, "N");
    DuplicatasCliente::Pagamento p;
    p.cheque = QStringLiteral("1001");
    p.codBarras = QStringLiteral("555");
    p.agencia = QStringLiteral("0001");
    gera(42, p);
    EXPECT_EQ(titulos("CONT_NUMCHEQUE", 42), (QStringList{"1001", "1002", "1003"}));
    // CONT_CODBARRAS holds the number typed by the user. It is a different column from COD_BARRAS,
    // which holds the bar code of the slip.
    EXPECT_EQ(titulos("CONT_CODBARRAS", 42), (QStringList{"555", "556", "557"}));
    // The branch is copied as it is, unlike the cheque and bar code numbers.
    EXPECT_EQ(titulos("CONT_AGENCIA", 42), (QStringList{"0001", "0001", "0001"}));
    EXPECT_EQ(titulos("CONT_DATAVENCIMENTO", 42), (QStringList{"31/01/2026", "28/02/2026", "31/03/2026"}));
}

TEST_F(DuplicatasClienteTest, RefusalsTakeNoSlipNumberAndWriteNothing)
{
    // Taken before the first attempt, so that the check at the end covers all the refusals
    // together.
    const QString antes = nossoNumero();
    plano(2, 0, 30, "S");
    EXPECT_EQ(recusa(), DuplicatasCliente::mensagemSemParcelas(2));
    // A typed null stores NULL as the number of instalments; it is refused with the same message
    // as 0.
    plano(2, QVariant(QMetaType(QMetaType::Int)), 30, "S");
    EXPECT_EQ(recusa(), DuplicatasCliente::mensagemSemParcelas(2));
    plano(2, 3, 30, "S");
    DuplicatasCliente::Pagamento p;
    p.cheque = QStringLiteral("10A1");
    EXPECT_EQ(recusa(VendaPrazo, p), QStringLiteral("Cheque dever conter apenas números."));
    // The cheque is cleared so that the next refusal can come only from the bar code number.
    p.cheque.clear();
    p.codBarras = QStringLiteral("12-3");
    EXPECT_EQ(recusa(VendaPrazo, p), QStringLiteral("Código de barras dever conter apenas números."));
    // The down payment equals the total, so nothing is left to split and the message quotes zero.
    venda(43, QDate(2026, 12, 1), 100.0, 100.0, 0, 2, "7");
    EXPECT_EQ(recusa(43), DuplicatasCliente::mensagemSemValor(Dinheiro()));
    EXPECT_EQ(recusa(99), QStringLiteral("Venda 99 não encontrada."));
    // A company code at the bank with letters: refused before a number is taken.
    exec("UPDATE EMPRESA SET CE_COD_EMP_BANCO = '12A456'");
    // Only the fact of a refusal is checked here, not its wording. The code has six characters, so
    // it is the letter that makes it unusable.
    EXPECT_NE(recusa(), QStringLiteral("no refusal"));
    // No titles may be left for the sales refused above, because a title with no slip could look
    // like a finished one.
    EXPECT_EQ(linhas("CONTA WHERE CONT_CODENTRADA IN (40, 43)"), 0);
    EXPECT_EQ(nossoNumero(), antes);

    // Through the screen: the message, and nothing created.
    exec("UPDATE EMPRESA SET CE_COD_EMP_BANCO = '123456'");
    // The company code is put back first, so the plan without instalments is the only reason left
    // for a refusal.
    plano(2, 0, 30, "S");
    dialogs->clear();
    auto f = tela();
    EXPECT_EQ(dialogs->texts(), QStringList{DuplicatasCliente::mensagemSemParcelas(2)});
    EXPECT_EQ(f->DBGrid1->rowCount(), 0);
    EXPECT_EQ(nossoNumero(), antes);
}

TEST_F(DuplicatasClienteTest, ABankWithoutALayoutGetsTitlesWithoutSlipsAndOneMessage)
{
    // This bank has no slip layout. That is not a refusal: the titles are made, their slip columns
    // stay empty, and the message comes once and not for each title.
    exec("UPDATE EMPRESA SET CE_NUM_BANCO = '237'");
    auto f = tela();
    EXPECT_EQ(dialogs->texts(),
              (QStringList{DuplicatasCliente::mensagemSemBoleto(QStringLiteral("237")),
                           QStringLiteral("Lançamento Efetuado com Sucesso!!")}));
    EXPECT_EQ(titulos("CONT_VALOR"), (QStringList{"33.33", "33.33", "33.34"}));
    // In SQL, joining with NULL gives NULL; COALESCE turns each column into an empty text, so NULL
    // and empty both count as no slip.
    EXPECT_EQ(titulos("COALESCE(COD_BARRAS, '') || COALESCE(LINHA_DIG, '') || COALESCE(NOSSO_NUMERO, '')"),
              (QStringList{"", "", ""}));
    // No slip was made, so no number may be used up.
    EXPECT_EQ(nossoNumero(), QStringLiteral("0000000000000"));
}

TEST_F(DuplicatasClienteTest, AGoodsInwardNoteWithTheSalesNumberIsLeftOut)
{
    // A supplier payable of note 40 (the sale's key).
    titulo(900, {{"CONT_CODENTRADA", VendaPrazo}, {"CONT_TIPOCONTA", 1}, {"CONT_ESPECIECONTA", 1},
                 {"CONT_SITUACAO", "Nao Paga"}, {"CONT_VALOR", 77.0}, {"CONT_CODFORNECEDOR", 1}});
    auto f = tela(); // not blocked by it
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Lançamento Efetuado com Sucesso!!")});
    EXPECT_EQ(f->DBGrid1->rowCount(), 3);
    // Column 0 shows the title's code; 900 is the payable inserted above.
    for (int i = 0; i < 3; ++i)
        EXPECT_NE(f->DBGrid1->item(i, 0)->text(), QStringLiteral("900"));
    // The prints have their own list of rows, so it is checked apart from the grid.
    const QList<QVariantMap> l = ImpressaoDuplicataCliente::linhas(VendaPrazo);
    ASSERT_EQ(l.size(), 3);
    for (const QVariantMap &m : l)
        EXPECT_NE(m.value(QStringLiteral("CONT_CODIGO")).toInt(), 900);
    EXPECT_EQ(scalar("SELECT CONT_VALOR FROM CONTA WHERE CONT_CODIGO = 900").toDouble(), 77.0);
}

TEST_F(DuplicatasClienteTest, EveryButtonAsksItsGrant)
{
    // Only button 3 is granted. Button 12 has an empty grant, which gives a different message from
    // an outright NAO.
    usuarioComBotoes(TFrmDuplicataCliente::TelaDuplicataCliente,
                     {{2, "NAO"}, {3, "SIM"}, {4, "NAO"}, {7, "NAO"}, {8, "NAO"}, {9, "NAO"}, {10, "NAO"}, {11, "NAO"},
                      {12, ""}});
    auto f = tela(); // the plan makes titles on opening: refused too
    EXPECT_EQ(dialogs->texts(), QStringList{negado()});
    EXPECT_EQ(titulos("CONT_CODIGO").size(), 0);
    // User 1 makes the titles so that the buttons have something to act on; then the restricted
    // user comes back and opens the screen again.
    sessao().EditCodUSU = "1";
    gera();
    sessao().EditCodUSU = "2";
    f = tela();
    verificaRecusas(f.get(), {{"BtnNovo", negado()},
                              {"BtnEditar", negado()},
                              {"BtnExcluir", negado()},
                              {"BtnBaixar", negado()},
                              {"BtnBoleto", negado()},
                              {"BitBtnCarnet", negado()},
                              {"BitBtn1", negado()},
                              {"BitBtn2", semRegistro()}});
    // Still three after all the clicks: the refused delete removed nothing and the refused "new"
    // added nothing.
    EXPECT_EQ(titulos("CONT_CODIGO").size(), 3);
    // The inner query sorts the tags because LIST does not promise an order. The result must be
    // exactly the nine buttons named above.
    EXPECT_EQ(scalar("SELECT LIST(TAG_BOTAO) FROM (SELECT TAG_BOTAO FROM TELA_BOTOES WHERE CODTELA = 63 ORDER BY TAG_BOTAO)")
                  .toString(),
              QStringLiteral("2,3,4,7,8,9,10,11,12"));
}

TEST_F(DuplicatasClienteTest, EditDeleteAndSettleBehindTodaysTill)
{
    auto f = tela();
    dialogs->clear();
    clica(f.get(), "BtnEditar");
    // ASSERT and not EXPECT, since typing into fields that are not being edited would make the
    // later failures misleading.
    ASSERT_TRUE(f->editando());
    Ui::type(f.get(), "EditValor", "35,00");
    Ui::type(f.get(), "EditVencimento", "05/01/2027");
    clica(f.get(), "BtnGravar");
    // 35,00 + 33,33 + 33,34 is 101,67 against the 100,00 to receive. The difference only brings a
    // warning after the save; the edit is kept.
    EXPECT_EQ(dialogs->texts(),
              (QStringList{QStringLiteral("Registro Atualizado com Sucesso!"),
                           QStringLiteral("As parcelas desta venda somam R$ 101,67, mas a venda tem R$ 100,00 a "
                                          "receber. Confira os valores das parcelas.")}));
    EXPECT_EQ(titulos("CONT_VALOR"), (QStringList{"35", "33.33", "33.34"}));
    EXPECT_EQ(titulos("CONT_DATAVENCIMENTO").first(), QStringLiteral("05/01/2027"));

    // "&Baixar": today's till first.
    QString erro;
    ASSERT_TRUE(DM->gravaParametros({{"INDICE", "1"}}, &erro)) << erro.toStdString();
    dialogs->clear();
    // CAIXA has no opening for today yet, so the settlement screen must not open.
    clica(f.get(), "BtnBaixar");
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Caixa não foi aberto ainda...")});
    // An opening entry ('A') dated today is what lets the next click through.
    exec("INSERT INTO CAIXA (CODCAIXA, DATA, CODEMPRESA, PROCESSO, ABERTURA_FECH, COD_USUARIO, CODDOCUMENTO, HORA) "
         "VALUES (1, '2026-12-13', 1, 1, 'A', 1, 0, '08:00:00')");
    // The checks inside the callback run only if the window appears. This flag makes the test fail
    // when it does not.
    bool aberta = false;
    const QString primeiro = titulos("CONT_CODIGO").first();
    // Must be set up before the click, because the click does not return until the modal window is
    // closed.
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *b = qobject_cast<TFrmBaixaConta *>(w);
            ASSERT_TRUE(b);
            aberta = true;
            // The settlement screen has to receive the code of the title selected in the grid, not
            // the sale's.
            EXPECT_EQ(b->EditConta->text(), primeiro);
            // Closes the window without settling, so the title stays unpaid for the delete below.
            b->reject();
        },
        "TFrmBaixaConta");
    clica(f.get(), "BtnBaixar");
    EXPECT_TRUE(aberta);

    // "&Excluir" asks first.
    dialogs->clear();
    // The answer is queued before the click, since the question is asked while the click is being
    // handled.
    dialogs->answerYes();
    clica(f.get(), "BtnExcluir");
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Deseja Deletar?")});
    // The edited first title is gone and the others keep their values; the split is not worked out
    // again.
    EXPECT_EQ(titulos("CONT_VALOR"), (QStringList{"33.33", "33.34"}));
    EXPECT_EQ(f->DBGrid1->rowCount(), 2);
}

TEST_F(DuplicatasClienteTest, TheFourPrintsReadAsTheirTexts)
{
    // One title of 200,00 issued on 05/03/2026; MULTA 2 %, JURO 3 % a month.
    venda(44, QDate(2026, 3, 5), 200.0, 0, 0, 3, "555");
    // Sale 44 uses plan 3, which exists only from here on. One instalment makes the title's value
    // the whole 200,00.
    plano(3, 1, 30, "N");
    // PARAMETROS is reached through its own connection. isActive() is true only if the statement
    // ran, so a failed update stops the test here and not at the texts.
    ASSERT_TRUE(paramDb().exec(QStringLiteral("UPDATE PARAMETROS SET MULTA = 2, JURO = 3, MESSAGEM = 'NAO RECEBER APOS 30 DIAS', "
                                              "TEXTOFINAL = 'OBRIGADO PELA PREFERENCIA'")).isActive());
    gera(44);
    // The code, the typeable line and the slip number are known only once the title exists, so
    // they are read back to be looked for in the prints.
    const QString codigo = titulos("CONT_CODIGO", 44).first();
    const QString linha = titulos("LINHA_DIG", 44).first();
    const QString nosso = titulos("NOSSO_NUMERO", 44).first();
    using T = ImpressaoDuplicataCliente::Tipo;

    const QString boleto = textoDoPdf(T::Boleto, 44);
    // The fine is 2 % of 200,00 and the daily interest is 3 % of it over 30 days. simplified()
    // removes the spaces that pdftotext adds to keep the columns apart.
    for (const QString &t : {QStringLiteral("Recibo do Sacado"), QStringLiteral("R$ 4,00"), QStringLiteral("R$ 0,20 ao Dia."),
                             linha, DuplicatasCliente::nossoNumeroImpresso(nosso) + DuplicatasCliente::digitoNossoNumero(nosso),
                             QStringLiteral("123.456.789-09"), QStringLiteral("11.222.333/0001-81"),
                             QStringLiteral("Ficha de Compensação Autenticação no verso"), QStringLiteral("200,00"),
                             QStringLiteral("555/1"), QStringLiteral("NAO RECEBER APOS 30 DIAS"), QStringLiteral("104-0")})
        EXPECT_TRUE(boleto.simplified().contains(t.simplified())) << t.toStdString() << "\n" << boleto.toStdString();

    const QString carne = textoDoPdf(T::Carne, 44);
    for (const QString &t : {QStringLiteral("MULTA POR ATRASO DE R$:"), QStringLiteral("4,00"),
                             QStringLiteral("JUROS POR DIA DE ATRASO DE R$:"), QStringLiteral("0,20"),
                             QStringLiteral("PAGAVEL SOMENTE NO CAIXA_:"), QStringLiteral("LOJA MODELO LTDA"),
                             QStringLiteral("1/1"), QStringLiteral("*") + codigo + QStringLiteral("*"),
                             QStringLiteral("Este Documento somente é quintado com recibo ou autenticação.")})
        EXPECT_TRUE(carne.simplified().contains(t.simplified())) << t.toStdString() << "\n" << carne.toStdString();

    const QString carteira = textoDoPdf(T::Carteira, 44);
    for (const QString &t : {QStringLiteral("DUPLICATA"), QStringLiteral("Duzentos Reais."), QStringLiteral("R$ 200,00"),
                             QStringLiteral("1/1"), QStringLiteral("MARIA DA CONCEICAO SOUZA"), QStringLiteral("1234567"),
                             QStringLiteral("123.456.789-09")})
        EXPECT_TRUE(carteira.simplified().contains(t.simplified())) << t.toStdString() << "\n" << carteira.toStdString();

    const QString recibo = textoDoPdf(T::Recibo, 44);
    // The day, the month's name and the year are looked for one by one, as they may stand apart in
    // the print.
    for (const QString &t : {QStringLiteral("Recebemos de : MARIA DA CONCEICAO SOUZA  Codigo:7"),
                             QStringLiteral("A importância de: R$ 200,00  Duzentos Reais."),
                             QStringLiteral("Referente a Controle Nr.") + codigo, QStringLiteral("05"),
                             QStringLiteral("março"), QStringLiteral("2026"), QStringLiteral("OBRIGADO PELA PREFERENCIA"),
                             QStringLiteral("Assinatura")})
        EXPECT_TRUE(recibo.simplified().contains(t.simplified())) << t.toStdString() << "\n" << recibo.toStdString();

    // A paid title leaves the prints.
    exec("UPDATE CONTA SET CONT_SITUACAO = 'Paga' WHERE CONT_CODIGO = ?", {codigo.toInt()});
    // The prints take their rows from this list, so a settled title cannot be printed again for
    // collection.
    EXPECT_TRUE(ImpressaoDuplicataCliente::linhas(44).isEmpty());
}

// A title's value or due date edited after its slip was made: the bar code,
// typeable line and "nosso número" follow, so the bank collects what the
// title says; the same slip number; a warning when the titles no longer add
// up to the sale, none when they do again.
TEST_F(DuplicatasClienteTest, EditingAValueOrDueDateMakesTheSlipAgain)
{
    auto f = tela();
    const QString codigoAntes = titulos("COD_BARRAS").first();
    const QString nossoAntes = titulos("NOSSO_NUMERO").first();
    ASSERT_EQ(codigoAntes.size(), 44);
    // The counter after the titles were made; the edits below must leave it there, since they keep
    // the number of the slip.
    const QString contadorAntes = nossoNumero();

    dialogs->clear();
    clica(f.get(), "BtnEditar");
    Ui::type(f.get(), "EditValor", "35,00");
    Ui::type(f.get(), "EditVencimento", "05/01/2027");
    clica(f.get(), "BtnGravar");
    // The save message comes first and the warning about the sum last, hence back().
    EXPECT_EQ(dialogs->shown().back().kind, Dialogs::Kind::Warning);
    const QString codigo = titulos("COD_BARRAS").first();
    const QString linha = titulos("LINHA_DIG").first();
    ASSERT_EQ(codigo.size(), 44);
    // 35,00 is 3500 cents, in ten digits.
    EXPECT_EQ(codigo.mid(9, 10), QStringLiteral("0000003500"));
    EXPECT_EQ(codigo.mid(5, 4), FatorVencimento(QDate(2027, 1, 5)).rightJustified(4, QLatin1Char('0')));
    // Digits 4 to 18 are left out: the check digit, the due date factor and the amount have to
    // change with the edit. The rest must be the same as before.
    EXPECT_EQ(codigo.left(4) + codigo.mid(19), codigoAntes.left(4) + codigoAntes.mid(19)); // bank, cedent, number
    EXPECT_TRUE(digitoGeralConfere(codigo));
    EXPECT_TRUE(digitosDaLinhaConferem(linha));
    EXPECT_EQ(codigoDaLinha(linha), codigo);
    EXPECT_EQ(titulos("NOSSO_NUMERO").first(), nossoAntes);
    EXPECT_EQ(nossoNumero(), contadorAntes); // no new number taken
    // The screen shows the new line at once, without being opened again.
    EXPECT_EQ(f->DBEdit2->text(), linha);

    // Back to a split that adds up: no warning; a text edit keeps the slip.
    dialogs->clear();
    clica(f.get(), "BtnEditar");
    // Back to 33,33 the three add up to 100,00 again. The due date stays at 05/01/2027, because
    // the sum alone decides on the warning.
    Ui::type(f.get(), "EditValor", "33,33");
    Ui::type(f.get(), "EditHistorico", "OUTRA DESCRICAO");
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Registro Atualizado com Sucesso!")});
    const QString codigo2 = titulos("COD_BARRAS").first();
    EXPECT_EQ(codigo2.mid(9, 10), QStringLiteral("0000003333"));
    dialogs->clear();
    clica(f.get(), "BtnEditar");
    // Only the description changes here, so the bar code must stay exactly the same.
    Ui::type(f.get(), "EditHistorico", "MAIS UMA");
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(titulos("COD_BARRAS").first(), codigo2);

    // A value the slip cannot hold is refused and nothing changes.
    dialogs->clear();
    clica(f.get(), "BtnEditar");
    // That is 10000000000 cents, eleven digits, while the bar code has ten for the amount:
    // 99.999.999,99 is the most it can hold.
    Ui::type(f.get(), "EditValor", "100.000.000,00");
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->shown().back().kind, Dialogs::Kind::Error);
    EXPECT_EQ(titulos("COD_BARRAS").first(), codigo2);
    // The title and its slip are saved together or not at all: the value is refused as well, not
    // just the new bar code.
    EXPECT_EQ(titulos("CONT_VALOR").first(), QStringLiteral("33.33"));
}

// The wallet duplicate's "Fatura Valor" is the sale's amount, the same on
// every title, whatever cents the split left on the last.
TEST_F(DuplicatasClienteTest, TheWalletDuplicatePrintsTheSalesTotal)
{
    venda(45, QDate(2026, 12, 1), 131.47, 0, 0, 2, "777");
    gera(45);
    // 13147 cents in 3 give 4382 twice, and the last takes the remaining 4383.
    EXPECT_EQ(titulos("CONT_VALOR", 45), (QStringList{"43.82", "43.82", "43.83"}));
    const QList<QVariantMap> l = ImpressaoDuplicataCliente::linhas(45);
    ASSERT_EQ(l.size(), 3);
    for (const QVariantMap &m : l)
        EXPECT_EQ(m.value(QStringLiteral("TOTAL_CARTEIRA")).toString(), QStringLiteral("R$ 131,47"));
    const QString carteira = textoDoPdf(ImpressaoDuplicataCliente::Tipo::Carteira, 45);
    // One duplicate is printed for each of the three titles, each with the sale's total.
    EXPECT_EQ(carteira.count(QStringLiteral("131,47")), 3) << carteira.toStdString();
    // 131,46 is 3 x 43,82 and 131,49 is 3 x 43,83: what multiplying one instalment by their number
    // would print.
    EXPECT_FALSE(carteira.contains(QStringLiteral("131,46")));
    EXPECT_FALSE(carteira.contains(QStringLiteral("131,49")));
}

// A company code at the bank of other than six digits would give a bar code
// of other than 44 digits: no slip is made, nothing written, no number taken.
TEST_F(DuplicatasClienteTest, ACompanyCodeThatIsNotSixDigitsMakesNoSlips)
{
    const QString antes = nossoNumero();
    // Too short, too long, empty, and six characters with a space among them, which shows that the
    // length alone is not enough.
    for (const char *codigo : {"1234", "1234567", "", "12 456"}) {
        SCOPED_TRACE(codigo);
        exec("UPDATE EMPRESA SET CE_COD_EMP_BANCO = ?", {QString::fromLatin1(codigo)});
        EXPECT_EQ(recusa(), MensagemCodigoCedente(QString::fromLatin1(codigo)));
        EXPECT_EQ(titulos("CONT_CODIGO").size(), 0);
        EXPECT_EQ(nossoNumero(), antes);
    }
    dialogs->clear();
    auto f = tela();
    // The loop leaves "12 456" in the company's row, so the screen must quote that code.
    EXPECT_EQ(dialogs->texts(), QStringList{MensagemCodigoCedente(QStringLiteral("12 456"))});
    EXPECT_EQ(f->DBGrid1->rowCount(), 0);
}

// The booklet's coupon and stub print every text whole, the client's and
// the company's long names too.
TEST_F(DuplicatasClienteTest, TheBookletPrintsTheNamesWhole)
{
    // The long names are stored before the titles are made and printed, and are chosen to strain
    // the narrow areas of the stub and the coupon.
    exec("UPDATE CLIENTE SET NOME_CLI = 'MARIA DA CONCEICAO SOUZA DE ALBUQUERQUE MENDES NET' WHERE COD_CLI = 7");
    exec("UPDATE EMPRESA SET RAZAO = 'COMERCIO DE VARIEDADES E UTILIDADES MODELO DO PARANA LTDA ME' WHERE CODEMPRESA = 1");
    gera();
    const auto doc = Relatorio::gera(ImpressaoDuplicataCliente::definicao(ImpressaoDuplicataCliente::Tipo::Carne, VendaPrazo));
    ASSERT_TRUE(doc->completo);
    int nomes = 0, razoes = 0;
    for (const auto &t : doc->textos(1)) {
        // A comparison adds 1 when the text is equal. A shortened name would not match and would
        // lower the count.
        nomes += t.texto == QLatin1String("MARIA DA CONCEICAO SOUZA DE ALBUQUERQUE MENDES NET");
        razoes += t.texto == QLatin1String("COMERCIO DE VARIEDADES E UTILIDADES MODELO DO PARANA LTDA ME");
        SCOPED_TRACE(t.texto.toStdString());
        // A text that wraps must fit its area in height, one that does not must fit in width. The
        // 0.01 allows for rounding in the measurements.
        if (t.quebraLinhas)
            EXPECT_LE(Relatorio::alturaTexto(t.fonte, t.texto, t.area.width()), t.area.height() + 0.01);
        else
            EXPECT_LE(Relatorio::larguraTexto(t.fonte, t.texto), t.area.width() + 0.01);
    }
    EXPECT_EQ(nomes, 6);  // stub and coupon of three titles
    EXPECT_EQ(razoes, 6); // "PAGAVEL SOMENTE NO CAIXA_:" and "CODIGO DO CEDENTE"
}

// Pictures of the booklet and the wallet duplicate, the top of their first
// page 1024 pixels wide, for review (VENDRAL_SHOTS).
TEST_F(DuplicatasClienteTest, PrintoutPictures)
{
    const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
    // Without the variable there is nowhere to write the pictures, so the test is skipped and does
    // not count as a failure.
    if (pasta.isEmpty())
        GTEST_SKIP() << "VENDRAL_SHOTS not set";
    exec("UPDATE CLIENTE SET NOME_CLI = 'MARIA DA CONCEICAO SOUZA DE ALBUQUERQUE MENDES NET' WHERE COD_CLI = 7");
    exec("UPDATE EMPRESA SET RAZAO = 'COMERCIO DE VARIEDADES E UTILIDADES MODELO DO PARANA LTDA ME' WHERE CODEMPRESA = 1");
    venda(45, QDate(2026, 12, 1), 131.47, 0, 0, 2, "777");
    gera(45);
    using T = ImpressaoDuplicataCliente::Tipo;
    for (const auto &[tipo, nome] : {std::pair{T::Carne, "carne_impresso.png"}, std::pair{T::Carteira, "carteira.png"},
                                     std::pair{T::Boleto, "boleto.png"}}) {
        const auto doc = Relatorio::gera(ImpressaoDuplicataCliente::definicao(tipo, 45));
        ASSERT_TRUE(doc->completo);
        // The page width is in millimetres. A page 210 mm wide is 8,27 inches, so about 124 dpi
        // gives 1024 pixels.
        const double dpi = 1024.0 / (doc->tamanho().width() / 25.4);
        EXPECT_TRUE(Relatorio::imagemDaPagina(*doc, 0, dpi).copy(0, 0, 1024, 768).save(QDir(pasta).filePath(QString::fromLatin1(nome))));
    }
}

TEST_F(DuplicatasClienteTest, TheScreenIsTidyAt1024x768AndPrintsFromItsButtons)
{
    auto f = tela();
    f->resize(1024, 768);
    QApplication::processEvents();
    EXPECT_GE(f->minimumSizeHint().width(), 0);
    // The layout's minimum size must fit the 1024x768 window; a larger minimum would keep the
    // screen from being shrunk to it.
    EXPECT_LE(f->minimumSizeHint().width(), 1024);
    EXPECT_LE(f->minimumSizeHint().height(), 768);
    // The picture is optional; the size checks run whether or not the variable is set.
    if (!qEnvironmentVariableIsEmpty("VENDRAL_SHOTS")) {
        EXPECT_TRUE(Ui::grab(f.get(), qEnvironmentVariable("VENDRAL_SHOTS") + QStringLiteral("/duplicatas_cliente.png")));
    }
    bool aberto = false;
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *preview = qobject_cast<RelatorioPreview *>(w);
            ASSERT_TRUE(preview);
            // The number of pages is final only when the pagination has ended, so this must come
            // before the count.
            EXPECT_TRUE(preview->terminaPaginacao());
            EXPECT_EQ(preview->documento()->numeroPaginas(), 1); // three coupons a page
            aberto = true;
            preview->close();
        },
        "RelatorioPreview");
    // The preview is modal: the callback above checks and closes it while this click is still
    // running, and aberto shows that it did appear.
    clica(f.get(), "BitBtnCarnet");
    EXPECT_TRUE(aberto);
}
