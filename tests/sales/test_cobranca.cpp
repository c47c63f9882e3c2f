// The collection control: the instalment listing by its filters and orders,
// the collection date stamped, the collector's return, the four printouts,
// and the collectors' commission listing with its report.
#include "RegistrosVendaFixture.h"

#include "reports/RelatorioSaida.h"
#include "sales/booklet/screens/TFrmControleCobranca.h"
#include "sales/booklet/screens/TFrmControleComisCobrador.h"
#include "support/Modal.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QProcess>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

namespace {

// The tests' idea of today. Data1 opens on 13/12/2026, and the stamping button and F1 write this
// same date, so it must agree with the date the screens take as the current one.
const QDate HojeCobranca(2026, 12, 13);
using Chave = QPair<int, int>;

} // namespace

// Fixture for both collection screens. It holds two clients, three sales and five instalments,
// chosen so that the filters and orders give listings that can be told apart. Nearly every
// expected list, count and total below is worked out from SetUp, so a change to one row there
// moves results in several tests.
class Cobrancas : public RegistrosVendaTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up first, because the inserts below already use the database
        // through its helpers.
        RegistrosVendaTest::SetUp();
        cliente({5, "ANA SOUZA", "", "52998224725", "1234567", "RUA DAS FLORES 10", "CENTRO", "80000000", "CURITIBA",
                 "PR", "4133335555"});
        cliente({6, "BETO LIMA", "", "", "", "RUA B 2", "BOQUEIRAO", "81000000", "CURITIBA", "PR", ""});
        // A billing block partly filled: the street and an empty city replace
        // their own lines, the district stays the registered one.
        exec("UPDATE CLIENTE SET CB_ENDERECO = 'RUA DA COBRANCA 9', CB_CIDADE = '', CB_TURNO = 'MANHA' WHERE COD_CLI = 5");
        // Employee 7 collects for sale 100 only. Employee 8 sells sales 100 and 300 but collects
        // for none, and the commission test relies on that for its empty search.
        exec("INSERT INTO FUNCIONARIOS (CODIGO, NOME) VALUES (7, 'JOAO COBRADOR')");
        exec("INSERT INTO FUNCIONARIOS (CODIGO, NOME) VALUES (8, 'PEDRO VENDEDOR')");
        venda(100, 5, 1, 8, 7, QDate(2026, 11, 1));
        // Sale 200 has neither seller nor collector and belongs to company 2, so it is the row
        // that separates the company filter and the "sem vendedor" and "sem cobrador" cases from
        // the rest.
        venda(200, 6, 2, {}, {}, QDate(2026, 11, 15));
        venda(300, 5, 1, 8, {}, QDate(2026, 12, 5));
        parcela(100, 1, QDate(2026, 12, 1), "Nao Paga", 100);
        parcela(100, 2, QDate(2027, 1, 1), "Nao Paga", 100);
        parcela(100, 3, QDate(2027, 2, 1), "Paga", 0);
        // Due 70 on an instalment of 100, so the letter's total of 70,00 can only come from the
        // amount due, not from the instalment's value.
        parcela(200, 1, QDate(2026, 12, 15), "Nao Paga", 70);
        parcela(300, 1, QDate(2027, 1, 5), "Paga", 0);
        // Sale 200 alone gets a collection date, a return date and a status. The four instalments
        // of the other sales keep these columns null, which is what "nunca cobrada" and the null
        // counts depend on.
        exec("UPDATE CARNE SET DATA_COBRANCA = ?, RETORNO_COBRANCA = ?, SITUACAO_COBRANCA = 'Ausente' "
             "WHERE COD_CARNE = 200",
             {QDate(2026, 12, 10), QDate(2026, 12, 12)});
    }
    // Inserts one sale. Passing {} for the seller or the collector stores a null. The amounts and
    // the text GELADEIRA are the same for every sale, and the collector's sheet is later searched
    // for that text.
    void venda(int codigo, int cliente, int empresa, const QVariant &vendedor, const QVariant &cobrador, const QDate &data)
    {
        // An invalid QVariant carries no type, so it is swapped for a null of integer type before
        // binding to these integer columns.
        exec("INSERT INTO ORCAMENTO (CODORCAMENTO, CODCLIENTE, CODEMPRESA, CODVENDEDOR, COD_COBRADOR, DATA, "
             "VALORINICIAL, ENTRADA, DESCONTO, JUROS, OBS) VALUES (?, ?, ?, ?, ?, ?, 300, 50, 10, 5, 'GELADEIRA')",
             {codigo, cliente, empresa, vendedor.isValid() ? vendedor : QVariant(QMetaType(QMetaType::Int)),
              cobrador.isValid() ? cobrador : QVariant(QMetaType(QMetaType::Int)), data});
    }
    // Inserts one instalment with a fixed value of 100; only the amount still due varies. The
    // collection columns are left out and so start null.
    void parcela(int carne, int numero, const QDate &vencimento, const char *situacao, double devido)
    {
        exec("INSERT INTO CARNE (COD_CARNE, NUM_PRES, DATA_VENC, VALOR_PRES, SITUACAO, VALOR_DEVI) "
             "VALUES (?, ?, ?, 100, ?, ?)",
             {carne, numero, vencimento, QString::fromLatin1(situacao), devido});
    }
    // Reduces the screen's rows to pairs of sale and instalment number, in listing order, so that
    // a comparison checks the order as well as the content.
    static QList<Chave> listadas(TFrmControleCobranca *f)
    {
        QList<Chave> r;
        // Columns are found by field name, not by position. If a name were missing, the index
        // would be -1, QList::value would give an empty variant and the pair would hold 0, so the
        // comparison fails instead of reading out of bounds.
        const int c = int(f->campos().indexOf(QStringLiteral("COD_CARNE")));
        const int n = int(f->campos().indexOf(QStringLiteral("NUM_PRES")));
        for (const QVariantList &l : f->linhas())
            r << Chave(l.value(c).toInt(), l.value(n).toInt());
        return r;
    }
    // Selects the entry whose data is the given key. An invalid key takes index 0, the entry that
    // stands for no seller or no collector. A key that is not in the list gives -1 and leaves
    // nothing selected.
    static void escolhe(QComboBox *c, const QVariant &chave)
    {
        c->setCurrentIndex(chave.isValid() ? c->findData(chave) : 0);
    }
    // Types both ends of a period into the fields with the given names. The dates are bare digits,
    // day, month, year, so "01112026" is 1 November 2026.
    static void periodo(QWidget *f, const char *de, const char *ate, const char *inicio, const char *fim)
    {
        Ui::type(f, QString::fromLatin1(de), QString::fromLatin1(inicio));
        Ui::type(f, QString::fromLatin1(ate), QString::fromLatin1(fim));
    }
};

TEST_F(Cobrancas, EachFilterSelectsItsInstalments)
{
    // One filter case: a name for the trace, the action that checks and fills the filter on a
    // fresh screen, and the instalments expected, in order.
    struct Caso {
        const char *nome;
        std::function<void(TFrmControleCobranca *)> marca;
        QList<Chave> esperadas;
    };
    // The listing in the order the screen starts with: by sale, then by instalment number.
    const QList<Chave> todas{{100, 1}, {100, 2}, {100, 3}, {200, 1}, {300, 1}};
    // Some periods sit on their limits to show that both ends count: collection from 10/12 to
    // 10/12 still finds the instalment of sale 200, and due dates from 01/12 find 100/1, due that
    // very day.
    const std::vector<Caso> casos{
        {"nenhum filtro", [](TFrmControleCobranca *) {}, todas},
        {"filial", [](TFrmControleCobranca *f) { f->ChFilial->setChecked(true); escolhe(f->DBLookupFilial, 1); },
         {{100, 1}, {100, 2}, {100, 3}, {300, 1}}},
        {"cliente", [](TFrmControleCobranca *f) { f->ChCliente->setChecked(true); Ui::type(f, "DBLookupCliente", "6"); },
         {{200, 1}}},
        {"data da venda",
         [](TFrmControleCobranca *f) { f->ChDataVenda->setChecked(true); periodo(f, "Data1", "Data2", "01112026", "30112026"); },
         {{100, 1}, {100, 2}, {100, 3}, {200, 1}}},
        {"vencimento",
         [](TFrmControleCobranca *f) { f->ChDataVencimento->setChecked(true); periodo(f, "Data3", "Data4", "01122026", "31122026"); },
         {{100, 1}, {200, 1}}},
        {"data da cobrança",
         [](TFrmControleCobranca *f) { f->ChDataCobranca->setChecked(true); periodo(f, "Data5", "Data6", "10122026", "10122026"); },
         {{200, 1}}},
        {"retorno",
         [](TFrmControleCobranca *f) { f->ChDtRetornoCobranca->setChecked(true); periodo(f, "Data7", "Data8", "12122026", "13122026"); },
         {{200, 1}}},
        {"vendedor", [](TFrmControleCobranca *f) { f->ChVendedor->setChecked(true); escolhe(f->DBLookupVendedor, 8); },
         {{100, 1}, {100, 2}, {100, 3}, {300, 1}}},
        {"sem vendedor", [](TFrmControleCobranca *f) { f->ChVendedor->setChecked(true); escolhe(f->DBLookupVendedor, {}); },
         {{200, 1}}},
        {"cobrador", [](TFrmControleCobranca *f) { f->CHCobrador->setChecked(true); escolhe(f->DBLookupCobrador, 7); },
         {{100, 1}, {100, 2}, {100, 3}}},
        {"sem cobrador", [](TFrmControleCobranca *f) { f->CHCobrador->setChecked(true); escolhe(f->DBLookupCobrador, {}); },
         {{200, 1}, {300, 1}}},
        {"venda", [](TFrmControleCobranca *f) { f->ChVenda->setChecked(true); Ui::type(f, "EditCodigoVenda", "300"); },
         {{300, 1}}},
        {"parcela", [](TFrmControleCobranca *f) { f->ChParcela->setChecked(true); Ui::type(f, "EditCodigoParcela", "2"); },
         {{100, 2}}},
        {"situação paga",
         [](TFrmControleCobranca *f) { f->ChSituacao->setChecked(true); f->ComboBoxSituacao->setCurrentText("Paga"); },
         {{100, 3}, {300, 1}}},
        {"nunca cobrada",
         [](TFrmControleCobranca *f) { f->ChSituacaoCobranca->setChecked(true); f->ComboBoxSituacaoCobranca->setCurrentIndex(0); },
         {{100, 1}, {100, 2}, {100, 3}, {300, 1}}},
        {"cliente ausente",
         [](TFrmControleCobranca *f) {
             f->ChSituacaoCobranca->setChecked(true);
             f->ComboBoxSituacaoCobranca->setCurrentText("Ausente");
         },
         {{200, 1}}},
        {"vencimento e cobrador",
         [](TFrmControleCobranca *f) {
             // Two filters together must both hold. December due dates alone give 100/1 and 200/1,
             // collector 7 alone gives the three instalments of sale 100, and only 100/1 is in
             // both.
             f->ChDataVencimento->setChecked(true);
             periodo(f, "Data3", "Data4", "01122026", "31122026");
             f->CHCobrador->setChecked(true);
             escolhe(f->DBLookupCobrador, 7);
         },
         {{100, 1}}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case opens its own screen, so a box checked by one case cannot narrow the next.
        auto f = abre<TFrmControleCobranca>();
        c.marca(f.get());
        // Checking a filter does not list anything by itself; this button runs the query, and the
        // rows, the grid and the counter are read after it.
        clica(f.get(), "BitBtn2");
        EXPECT_EQ(listadas(f.get()), c.esperadas);
        EXPECT_EQ(f->DBGrid1->rowCount(), c.esperadas.size());
        EXPECT_EQ(texto(f.get(), "PanelRegistros"),
                  QStringLiteral("Total de Registros Listados : %1").arg(c.esperadas.size()));
    }

    // Nothing found, and a filter checked with nothing usable in it.
    auto f = abre<TFrmControleCobranca>();
    f->ChVenda->setChecked(true);
    Ui::type(f.get(), "EditCodigoVenda", "999");
    clica(f.get(), "BitBtn2");
    EXPECT_EQ(dialogs->last(), QStringLiteral("Consulta Vasia..."));
    // Text that is not a number gets a message naming the field, in place of a listing.
    Ui::type(f.get(), "EditCodigoVenda", "1 OR 1=1");
    clica(f.get(), "BitBtn2");
    EXPECT_EQ(dialogs->last(), QStringLiteral("Informe um número em \"Código Venda\"."));
}

TEST_F(Cobrancas, OrdersAndTheLettersAlwaysByClient)
{
    auto f = abre<TFrmControleCobranca>();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("VENDRAL - C o n t r o l e   d e   C o b r a n ç a  "));
    EXPECT_EQ(texto(f.get(), "Data1"), QStringLiteral("13/12/2026"));
    // By due date: 01/12, 15/12, 01/01, 05/01 and 01/02, which mixes the sales.
    f->RB7->setChecked(true);
    clica(f.get(), "BitBtn2");
    EXPECT_EQ(listadas(f.get()), (QList<Chave>{{100, 1}, {200, 1}, {100, 2}, {300, 1}, {100, 3}}));
    // By client, then by instalment number: client 5 has number 1 of sales 100 and 300 before
    // numbers 2 and 3 of sale 100, although 300/1 falls due after 100/2. Client 6 comes last.
    f->RB8->setChecked(true);
    clica(f.get(), "BitBtn2");
    EXPECT_EQ(listadas(f.get()), (QList<Chave>{{100, 1}, {300, 1}, {100, 2}, {100, 3}, {200, 1}}));
    f->RB2->setChecked(true); // the letter groups by client code whatever order is checked
    clica(f.get(), "BitBtn2");
    EXPECT_EQ(listadas(f.get()), (QList<Chave>{{100, 1}, {300, 1}, {100, 2}, {100, 3}, {200, 1}}));
    // A different order is checked while the letter stays selected, and the rows do not move.
    f->RB6->setChecked(true);
    clica(f.get(), "BitBtn2");
    EXPECT_EQ(listadas(f.get()), (QList<Chave>{{100, 1}, {300, 1}, {100, 2}, {100, 3}, {200, 1}}));
}

TEST_F(Cobrancas, AddingStampsTodayAndTheReturnIsRecordedForOneInstalment)
{
    auto f = abre<TFrmControleCobranca>();
    f->ChDataVencimento->setChecked(true);
    periodo(f.get(), "Data3", "Data4", "01122026", "31122026");
    clica(f.get(), "BitBtn2");
    // Stamps every listed instalment, not just a selected one. The December listing holds 100/1
    // and 200/1, hence the count of two.
    clica(f.get(), "BitBtn3");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CARNE WHERE DATA_COBRANCA = ?", {HojeCobranca}).toInt(), 2);
    EXPECT_EQ(scalar("SELECT DATA_COBRANCA FROM CARNE WHERE COD_CARNE = 100 AND NUM_PRES = 1").toDate(), HojeCobranca);
    // This instalment already had 10/12 as its collection date, so stamping replaces an earlier
    // date too.
    EXPECT_EQ(scalar("SELECT DATA_COBRANCA FROM CARNE WHERE COD_CARNE = 200").toDate(), HojeCobranca);
    // Five instalments less the two stamped: those outside the listing stay untouched.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CARNE WHERE DATA_COBRANCA IS NULL").toInt(), 3);

    // The return of the first listed instalment.
    f->DBGrid1->selectRow(0);
    // The return panel works on the grid's selected row, so the row has to be selected before this
    // click.
    clica(f.get(), "BitBtn7");
    ASSERT_TRUE(f->Panel3->isVisible());
    EXPECT_EQ(f->LblVenda->text(), QStringLiteral("100"));
    EXPECT_EQ(f->LblParcela->text(), QStringLiteral("1"));
    EXPECT_EQ(texto(f.get(), "DBEditDataCobranca"), QStringLiteral("13/12/2026"));
    // F1 puts today's date in the field that receives the key, so the focus is moved there first.
    f->DBEditRetorno->setFocus();
    Ui::key(f->DBEditRetorno, Qt::Key_F1);
    EXPECT_EQ(texto(f.get(), "DBEditRetorno"), QStringLiteral("13/12/2026"));
    f->DBComboSituacao->setCurrentText(QStringLiteral("Recusado"));
    // Saves the return date and the status to the selected instalment and closes the panel.
    clica(f.get(), "BitBtn5");
    EXPECT_FALSE(f->Panel3->isVisible());
    EXPECT_EQ(scalar("SELECT RETORNO_COBRANCA FROM CARNE WHERE COD_CARNE = 100 AND NUM_PRES = 1").toDate(), HojeCobranca);
    EXPECT_EQ(scalar("SELECT SITUACAO_COBRANCA FROM CARNE WHERE COD_CARNE = 100 AND NUM_PRES = 1").toString(),
              QStringLiteral("Recusado"));

    // Without the grants nothing is written.
    usuarioComBotoes(TFrmControleCobranca::Tela, {{3, "NAO"}, {4, "NAO"}});
    // All dates are cleared first, so a single stamp written in spite of the refusal would bring
    // the count below five. The screen was opened before the grants changed, so the refusal also
    // shows that the new grants apply to a screen already open.
    exec("UPDATE CARNE SET DATA_COBRANCA = NULL");
    clica(f.get(), "BitBtn3");
    EXPECT_EQ(dialogs->last(), negado());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CARNE WHERE DATA_COBRANCA IS NULL").toInt(), 5);
    clica(f.get(), "BitBtn7");
    EXPECT_EQ(dialogs->last(), negado());
}

// "&Situação" puts the focus in "Data Cobrança" ready for typing: the
// digits typed at once make the date, over an empty date or a stored one.
TEST_F(Cobrancas, TheReturnPanelTakesTheCollectionDateTyped)
{
    // A grid row, the sale expected on it and the date text shown before typing; "//" is how the
    // empty date appears.
    struct Caso {
        int linha, carne;
        const char *antes;
    };
    // With no filter, row 0 is 100/1, never collected, and row 3 is 200/1, collected on 10/12. The
    // listing is made once, so row 3 must still be sale 200 after the first save.
    const Caso casos[] = {{0, 100, "//"}, {3, 200, "10/12/2026"}};
    auto f = abre<TFrmControleCobranca>();
    clica(f.get(), "BitBtn2");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.carne);
        f->DBGrid1->selectRow(c.linha);
        clica(f.get(), "BitBtn7");
        ASSERT_TRUE(f->Panel3->isVisible());
        EXPECT_EQ(f->LblVenda->text(), QString::number(c.carne));
        EXPECT_EQ(f->DBEditDataCobranca->text(), QString::fromLatin1(c.antes));
        // The digits go to whichever widget has the focus, so the test stops here if that is not
        // the date field.
        ASSERT_EQ(QApplication::focusWidget(), f->DBEditDataCobranca);
        // No clearing or cursor movement comes first: typing over 10/12/2026 must give 16/12/2026
        // directly.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("16122026"));
        EXPECT_EQ(f->DBEditDataCobranca->text(), QStringLiteral("16/12/2026"));
        clica(f.get(), "BitBtn5");
        EXPECT_EQ(scalar("SELECT DATA_COBRANCA FROM CARNE WHERE COD_CARNE = ? AND NUM_PRES = 1", {c.carne}).toDate(),
                  QDate(2026, 12, 16));
    }
}

TEST_F(Cobrancas, TheFourPrintoutsShowTheListing)
{
    auto f = abre<TFrmControleCobranca>();
    f->ChSituacao->setChecked(true);
    f->ComboBoxSituacao->setCurrentText(QStringLiteral("Nao Paga"));

    // The collector's sheet: the billing address where it is filled.
    clica(f.get(), "BitBtn2");
    int paginas = 0;
    QString t = textoPdf(f->relatorio(), &paginas);
    EXPECT_TRUE(t.contains(QStringLiteral("Controle Cobrança"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Endereço : RUA DA COBRANCA 9"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Bairro : CENTRO"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Cidade : UF: PR"))) << t.toStdString();         // the empty billing city
    EXPECT_TRUE(t.contains(QStringLiteral("Cidade : CURITIBA UF: PR"))) << t.toStdString(); // no billing block
    EXPECT_TRUE(t.contains(QStringLiteral("Turno Cobrança: MANHA"))) << t.toStdString();
    // One signature for each unpaid instalment: 100/1, 100/2 and 200/1.
    EXPECT_EQ(t.count(QStringLiteral("Assinatura do Cobrador")), 3);
    EXPECT_EQ(t.count(QStringLiteral("Produto(s)")), 3);
    EXPECT_TRUE(t.contains(QStringLiteral("GELADEIRA")));

    // The listing is not run again: the same rows go to another layout, which keeps the signatures
    // and leaves the products out.
    f->RB3->setChecked(true);
    t = textoPdf(f->relatorio());
    EXPECT_EQ(t.count(QStringLiteral("Assinatura do Cobrador")), 3);
    EXPECT_FALSE(t.contains(QStringLiteral("Produto(s)")));

    // The letters: the registered address, the client's total due.
    f->RB2->setChecked(true);
    // Listed again after choosing the letter, because the letter needs its rows grouped by client.
    clica(f.get(), "BitBtn2");
    t = textoPdf(f->relatorio(), &paginas);
    // One letter for each client, two in all, both on a single page.
    EXPECT_EQ(paginas, 1);
    EXPECT_EQ(t.count(QStringLiteral("Prezado(a) Senhor(a) :")), 2);
    EXPECT_TRUE(t.contains(QStringLiteral("RUA DAS FLORES 10")));
    EXPECT_FALSE(t.contains(QStringLiteral("RUA DA COBRANCA 9")));
    // Client 5 owes 100 on each of two unpaid instalments, so the letter adds them up to 200,00.
    EXPECT_TRUE(t.contains(QStringLiteral("Total : R$ 200,00"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Total : R$ 70,00"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Departamento de Cobrança")));

    // The notice also comes once for each client, but each takes a page of its own.
    f->RB4->setChecked(true);
    t = textoPdf(f->relatorio(), &paginas);
    EXPECT_EQ(paginas, 2);
    EXPECT_EQ(t.count(QStringLiteral("Aviso de Cobrança")), 2);

    // "&Impressão" opens the preview on the checked report.
    EXPECT_TRUE(abrePrevia(f.get(), "BitBtn1"));
}

TEST_F(Cobrancas, CommissionReportTotalsTheCollectorsCommissions)
{
    // Inserts one cash entry. The instalment, the percentage and the commission are variants so
    // that they can be left null.
    auto caixa = [&](int codigo, int venda, QVariant parcela, double credito, QVariant porcento, QVariant comissao,
                     const QDate &data) {
        exec("INSERT INTO CAIXA (CODCAIXA, CODDOCUMENTO, CODPARCELA, DATA, HORA, CCREDITO, DESCRICAO, "
             "PORCENT_COBRADOR, COMISSAO_COBRADOR, CODEMPRESA, PROCESSO) VALUES (?, ?, ?, ?, '10:00:00', ?, ?, ?, ?, 1, 1)",
             {codigo, venda, parcela, data, credito, QStringLiteral("LANCAMENTO %1").arg(codigo), porcento, comissao});
    };
    // Sale 100 belongs to collector 7, so its three entries are his. Their commissions are 5% of
    // 80 = 4,00 and 2.5% of 100 = 2,50, 6,50 together.
    caixa(10, 100, 1, 80.0, 5.0, 4.0, HojeCobranca);
    caixa(11, 100, 2, 100.0, 2.5, 2.5, HojeCobranca.addDays(-20));
    // With no commission, this entry still counts among the three but adds nothing to the total.
    caixa(12, 100, QVariant(), 250.0, QVariant(), QVariant(), QDate(2026, 11, 1)); // the sale's own row
    // Sale 200 has no collector, so this 3,50 must stay out; included, it would make the total
    // 10,00.
    caixa(13, 200, 1, 70.0, 5.0, 3.5, HojeCobranca);

    auto f = abre<TFrmControleComisCobrador>();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Controle de Comissão para Cobrador"));
    f->ChCobrador->setChecked(true);
    f->DBLookupCobrador->setCurrentIndex(f->DBLookupCobrador->findData(7));
    bool mostrou = false;
    // The handler is set before the click, because a modal preview holds the click until it is
    // closed. The flag proves that the preview did open.
    Ui::quandoModal(
        [&](QWidget *w) {
            mostrou = true;
            w->close();
        },
        "RelatorioPreview");
    clica(f.get(), "BitBtn1");
    EXPECT_TRUE(mostrou);
    ASSERT_EQ(f->linhas().size(), 3);
    QString t = textoPdf(f->relatorio());
    EXPECT_TRUE(t.contains(QStringLiteral("RELATÓRIO DE COMISSÕES PARA COBRADOR")));
    EXPECT_TRUE(t.contains(QStringLiteral("Nome: JOAO COBRADOR"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Total de Lançamentos : 3"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Comissão Total : 6,50"))) << t.toStdString();
    // The headings whole, on one line each.
    for (const char *titulo : {"Código Venda:", "Data Venda", "Data Pagamento", "Valor Venda", "Valor Comissão"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(titulo))) << titulo << "\n" << t.toStdString();
    // When the variable names a folder, the report is also written there as a PDF to look at. The
    // test's result does not depend on it.
    if (const QString dir = qEnvironmentVariable("VENDRAL_PNG_DIR"); !dir.isEmpty())
        Relatorio::exportaPdf(*Relatorio::gera(f->relatorio()), dir + QStringLiteral("/comissao-cobrador.pdf"), nullptr);

    // By payment date: only today's row of the collector.
    f->ChDataPagamento->setChecked(true);
    // No period is typed: the dates the screen starts with keep the entry of 13/12 and drop those
    // of 23/11 and 01/11, leaving a commission of 4,00.
    f->RB2->setChecked(true);
    Ui::quandoModal([](QWidget *w) { w->close(); }, "RelatorioPreview");
    clica(f.get(), "BitBtn1");
    ASSERT_EQ(f->linhas().size(), 1);
    t = textoPdf(f->relatorio());
    EXPECT_TRUE(t.contains(QStringLiteral("Comissão Total : 4,00"))) << t.toStdString();

    // A collector without rows.
    f->DBLookupCobrador->setCurrentIndex(f->DBLookupCobrador->findData(8));
    // Employee 8 sold sale 100 but did not collect it, so being the seller brings no rows. A
    // message comes instead of the preview, so no handler is set. Its text has a small "v", unlike
    // the other screen's.
    clica(f.get(), "BitBtn1");
    EXPECT_EQ(dialogs->last(), QStringLiteral("Consulta vasia..."));
}

// The letter's and the collector's sheet's headings and values print whole
// in their places.
TEST_F(Cobrancas, TheLettersAndSheetsPrintTheirHeadingsWhole)
{
    auto f = abre<TFrmControleCobranca>();
    // The collector's sheet, then the letter, each listed again with no filter, so all five
    // instalments go through the layout.
    for (QRadioButton *r : {f->RB1, f->RB2}) {
        SCOPED_TRACE(r->text().toStdString());
        r->setChecked(true);
        clica(f.get(), "BitBtn2");
        const auto doc = Relatorio::gera(f->relatorio());
        ASSERT_TRUE(doc->completo);
        // Counts one known heading, so that a document printed without its headings cannot pass
        // just because nothing overflowed.
        int titulos = 0;
        for (const auto &t : doc->textos()) {
            if (t.texto.isEmpty())
                continue;
            SCOPED_TRACE(t.texto.toStdString());
            titulos += t.texto == QLatin1String("Data Vencimento");
            // Wrapped text is measured by the height it needs at its area's width, single-line
            // text by its width alone. The 0.01 absorbs rounding in the measurements.
            if (t.quebraLinhas)
                EXPECT_LE(Relatorio::alturaTexto(t.fonte, t.texto, t.area.width()), t.area.height() + 0.01);
            else
                EXPECT_LE(Relatorio::larguraTexto(t.fonte, t.texto), t.area.width() + 0.01);
        }
        EXPECT_GT(titulos, 0);
    }
}

// Pictures of the collection screen at 1024x768, for review (VENDRAL_SHOTS).
TEST_F(Cobrancas, Screenshots)
{
    // Without the folder the test is skipped, not passed, so ordinary runs write no pictures.
    const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
    if (pasta.isEmpty())
        GTEST_SKIP() << "VENDRAL_SHOTS not set";
    auto f = abre<TFrmControleCobranca>();
    f->resize(1024, 768);
    // Lets the resize and its layout take effect before the picture is taken.
    QApplication::processEvents();
    EXPECT_TRUE(Ui::grab(f.get(), QDir(pasta).filePath(QStringLiteral("cobranca.png"))));
    // The collection letter, the top of its page 1024 pixels wide.
    f->RB2->setChecked(true);
    clica(f.get(), "BitBtn2");
    const auto doc = Relatorio::gera(f->relatorio());
    ASSERT_TRUE(doc->completo);
    // The resolution that makes the page 1024 pixels wide, from its width in millimetres: a 210 mm
    // page is about 8.27 inches, which gives about 124 dpi.
    const double dpi = 1024.0 / (doc->tamanho().width() / 25.4);
    // Draws the first page whole, then keeps its top 768 pixel rows.
    EXPECT_TRUE(Relatorio::imagemDaPagina(*doc, 0, dpi).copy(0, 0, 1024, 768).save(
        QDir(pasta).filePath(QStringLiteral("carta_cobranca.png"))));
}
