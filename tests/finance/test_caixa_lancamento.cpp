// The cash entry form and the cash reports: the checks in their order, the
// discount taken once, the account-heading search, the receipt with the
// row's own client, and both reports under their filters, to PDF.
#include "finance/CaixaFixture.h"

#include "finance/cash/screens/TFrmGerenciaCaixa.h"
#include "finance/cash/screens/TFrmRelatorioCaixa.h"

#include "reports/RelatorioSaida.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace {

using Caixa::Operacao;

class LancaCaixa : public CaixaTest {
protected:
    // Reads the row from the database at each call, so a second form opened after a save shows
    // what the first one stored. The row must already exist. The window is made active and pending
    // events are run because Qt gives keyboard focus only to widgets of the active window, and the
    // tests look at focus.
    std::unique_ptr<TFrmLancaCaixa> alteracao(int codigo)
    {
        auto f = std::make_unique<TFrmLancaCaixa>();
        f->preparaAlteracao(Caixa::leLancamento(db(), codigo));
        f->show();
        QApplication::setActiveWindow(f.get());
        QApplication::processEvents();
        return f;
    }
};

TEST_F(LancaCaixa, ChecksComeInOrderAndRefuseWithoutWriting)
{
    // Amounts go in as whole cents, credit before debit: the 1000 here is read back as 10.0 at the
    // end of the test.
    linha(5, Hoje, 1, 1, "S", 1000, 0, Suprimentos, "TROCO");
    auto f = alteracao(5);
    struct Passo {
        const char *campo;
        const char *valor;
        const char *mensagem;
        const char *foco;
    };
    // Each step empties one more check, in the order they are asked.
    const std::vector<Passo> passos{
        {"DBEdit2", "", "Especificação de Conta não Informada - Campo Obrigatório", "DBEdit2"},
        {"DBEdit2", "77", "Especificação de Conta não Informada - Campo Obrigatório", "DBEdit2"},
        {"DBEditData", "", "Informe a Data", "DBEditData"},
        {"DBEditDescricao", "", "Informe a descrição", "DBEditDescricao"},
    };
    // One form serves all the steps and earlier faults stay in place. With heading 77 still
    // unknown, the empty date is the one reported, and then the empty description is reported
    // ahead of both. A new check needs its step placed with this in mind.
    for (const Passo &p : passos) {
        SCOPED_TRACE(p.campo);
        Ui::type(f.get(), p.campo, QString::fromUtf8(p.valor));
        dialogs->clear();
        clica(f.get(), "BitBtn1");
        // The whole list is compared, so a second message after the first would fail as well. This
        // relies on the list being cleared just before the click.
        EXPECT_EQ(dialogs->texts(), QStringList{QString::fromUtf8(p.mensagem)});
        EXPECT_EQ(foco(), Ui::findWidget(f.get(), p.foco));
        EXPECT_TRUE(f->isVisible());
    }
    EXPECT_EQ(dialogs->shown().back().title, QStringLiteral("Aviso"));
    // The last step left the description empty on screen, so finding the old text in the table
    // shows that the refused saves did not write it.
    EXPECT_EQ(scalar("SELECT DESCRICAO FROM CAIXA WHERE CODCAIXA = 5").toString(), QStringLiteral("TROCO"));

    // Bad amounts are refused too.
    Ui::type(f.get(), "DBEditDescricao", "TROCO");
    // The date, like the description and the heading, is put right so that the amount is the only
    // thing left to refuse. Dates are typed as bare digits, day, month and year: 13122026 stands
    // for 13/12/2026.
    Ui::type(f.get(), "DBEditData", "13122026");
    Ui::type(f.get(), "DBEdit2", "2");
    Ui::type(f.get(), "DBEditCredito", "12,3x");
    dialogs->clear();
    clica(f.get(), "BitBtn1");
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Valor inválido em Crédito: 12,3x")});
    EXPECT_DOUBLE_EQ(scalar("SELECT CCREDITO FROM CAIXA WHERE CODCAIXA = 5").toDouble(), 10.0);
}

TEST_F(LancaCaixa, DiscountIsTakenOnceAtSave)
{
    linha(5, Hoje, 1, 1, "", 10000, 0, Vendas, "VENDA");
    auto f = alteracao(5);
    Ui::type(f.get(), "DBEditDesconto", "10,00");
    // Leaving the discount edit again and again changes nothing.
    for (int i = 0; i < 3; ++i) {
        // Each pass enters the discount edit and tabs out again. If leaving it did the
        // subtraction, three passes would bring the credit from 100,00 down to 70,00.
        f->DBEditDesconto->setFocus();
        tab();
    }
    EXPECT_EQ(texto(f.get(), "DBEditCredito"), QStringLiteral("100,00"));
    clica(f.get(), "BitBtn1");
    // The column holds the net credit, 100,00 - 10,00 = 90,00, with the discount kept beside it in
    // DESCONTO. The form itself goes on showing the gross value until the save.
    EXPECT_DOUBLE_EQ(scalar("SELECT CCREDITO FROM CAIXA WHERE CODCAIXA = 5").toDouble(), 90.0);
    EXPECT_DOUBLE_EQ(scalar("SELECT DESCONTO FROM CAIXA WHERE CODCAIXA = 5").toDouble(), 10.0);

    // Opened again, the credit shows what was typed, and saving keeps it.
    auto g = alteracao(5);
    // Loading has to add the stored discount back: 90,00 + 10,00 = 100,00. If the form showed the
    // net 90,00 instead, saving it untouched would take the discount again and store 80,00.
    EXPECT_EQ(texto(g.get(), "DBEditCredito"), QStringLiteral("100,00"));
    clica(g.get(), "BitBtn1");
    EXPECT_DOUBLE_EQ(scalar("SELECT CCREDITO FROM CAIXA WHERE CODCAIXA = 5").toDouble(), 90.0);

    // A discount above the credit is refused.
    auto h = alteracao(5);
    // The 200,00 is compared with a credit of 100,00, the gross value on screen.
    Ui::type(h.get(), "DBEditDesconto", "200");
    dialogs->clear();
    clica(h.get(), "BitBtn1");
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("O desconto não pode ser maior que o crédito.")});
}

TEST_F(LancaCaixa, F8SearchesTheHeadingsOfTheOperationsKind)
{
    auto f = std::make_unique<TFrmLancaCaixa>();
    f->preparaOperacao(Operacao::Abertura, Caixa::novoLancamento(Operacao::Abertura, 1, 1));
    f->show();
    QApplication::setActiveWindow(f.get());
    EXPECT_EQ(texto(f.get(), "Label10"), QStringLiteral("Abertura"));
    EXPECT_EQ(texto(f.get(), "Label8"), QString());
    EXPECT_EQ(f->DBLookupEspecificacao->count(), 2); // the credit headings

    // Closed without a choice: nothing is written into the row.
    Ui::quandoModal([](QWidget *w) { Ui::click(w, "BotCancelar"); }, "TFrmPesquisa");
    f->DBEdit2->setFocus();
    Ui::key(f->DBEdit2, Qt::Key_F8);
    // Cancelling leaves the heading edit empty, which the save just below confirms by refusing
    // with the same message as for a heading never typed.
    EXPECT_EQ(texto(f.get(), "DBEdit2"), QString());
    dialogs->clear();
    clica(f.get(), "BitBtn1");
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Especificação de Conta não Informada - Campo Obrigatório")});

    // A debit heading is not offered to an opening.
    QStringList achados;
    // The handler is registered before F8 is pressed because the search dialog is modal and holds
    // up the key call until it closes. The word CAIXA also occurs in the withdrawal heading,
    // SANGRIA DE CAIXA, so a list with a single entry shows that the search is limited by kind and
    // not just by the text.
    Ui::quandoModal(
        [&](QWidget *w) {
            // The cast has no check of its own; it relies on the class name given to quandoModal.
            // The rows found are copied out before OK ends the dialog.
            auto *dlg = static_cast<TFrmPesquisa *>(w);
            Ui::type(dlg, "EdtNome", "CAIXA");
            Ui::click(dlg, "BotPesquisa");
            for (int i = 0; i < dlg->IBQyPesquisa()->rowCount(); ++i)
                achados << dlg->IBQyPesquisa()->record(i).value("ESC_DESCRICAO").toString();
            Ui::click(dlg, "BotOk");
        },
        "TFrmPesquisa");
    // This time F8 is pressed in the lookup combo instead of the code edit. The choice must fill
    // both of them, whichever one started the search.
    f->DBLookupEspecificacao->setFocus();
    Ui::key(f->DBLookupEspecificacao, Qt::Key_F8);
    EXPECT_EQ(achados, QStringList{QStringLiteral("SUPRIMENTO DE CAIXA")});
    EXPECT_EQ(texto(f.get(), "DBEdit2"), QString::number(Suprimentos));
    EXPECT_EQ(f->DBLookupEspecificacao->currentText(), QStringLiteral("SUPRIMENTO DE CAIXA"));

    Ui::type(f.get(), "DBEditCredito", "150");
    clica(f.get(), "BitBtn1");
    EXPECT_GE(f->codigoGravado(), 0);
    EXPECT_EQ(contaMarca("A"), 1);
}

TEST_F(LancaCaixa, ReceiptShowsTheRowAndOnlyItsOwnClient)
{
    exec("INSERT INTO CLIENTE (COD_CLI, NOME_CLI, CPF, IDENTIDADE) VALUES (7, 'JOANA DARC', '123.456.789-09', 'MG123')");
    linha(5, Hoje, 1, 1, "", 5000, 0, Vendas, "PARCELA 2 VENDA 33");
    // The client, discount, instalment and document are set by an update because linha is not
    // given them. Row 6 below keeps no client, so it can show whether one leaks in from elsewhere.
    exec("UPDATE CAIXA SET CODCLIENTE = 7, DESCONTO = 2.5, CODPARCELA = 2, CODDOCUMENTO = 33 WHERE CODCAIXA = 5");
    linha(6, Hoje, 1, 1, "S", 0, 2000, Sangrias, "SANGRIA");

    // Uses a new form for each row and renders the receipt without showing anything. As the form
    // is never shown, isVisible would be false for the button; isVisibleTo asks whether it would
    // appear along with the form. The checks are EXPECT because a gtest ASSERT cannot be used in a
    // function that returns a value.
    auto textosDoRecibo = [&](int codigo) {
        TFrmLancaCaixa f;
        f.preparaRecibo(Caixa::leLancamento(db(), codigo));
        EXPECT_TRUE(f.BtnRecibo->isVisibleTo(&f));
        EXPECT_TRUE(f.DBEditDescricao->isReadOnly());
        return textosDe(*Relatorio::gera(f.recibo()));
    };
    const QStringList venda = textosDoRecibo(5);
    // QStringList::contains matches a whole entry, not a part of one. The document number 33 must
    // therefore be printed as a text of its own; the 33 inside the description does not count.
    for (const char *t : {"******* RECIBO *******", "PARCELA 2 VENDA 33", "DATA DE PROCESSAMENTO", "13/12/2026",
                          "(=) VALOR DO DOCUMENTO", "50,00", "Desconto", "2,50", "Cliente", "JOANA DARC", "CPF:",
                          "123.456.789-09", "RG:", "MG123", "33"})
        EXPECT_TRUE(venda.contains(QString::fromUtf8(t))) << t;
    const QStringList sangria = textosDoRecibo(6);
    EXPECT_FALSE(sangria.contains(QStringLiteral("Cliente")));
    EXPECT_FALSE(sangria.contains(QStringLiteral("JOANA DARC")));
    EXPECT_FALSE(sangria.contains(QStringLiteral("20,00"))); // a withdrawal has no credit to print

    // From the cash book's popup menu, through the preview.
    auto f = std::make_unique<TFrmLancaCaixa>();
    f->preparaRecibo(Caixa::leLancamento(db(), 5));
    f->show();
    bool previsto = false;
    // Registered before the click, since the preview blocks until it is closed. The ASSERT inside
    // leaves only the lambda, so the flag is what tells the test that the preview really opened
    // and was read to the end.
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *p = qobject_cast<RelatorioPreview *>(w);
            ASSERT_TRUE(p);
            EXPECT_TRUE(textosDe(*p->documento()).contains(QStringLiteral("******* RECIBO *******")));
            previsto = true;
            p->close();
        },
        "RelatorioPreview");
    clica(f.get(), "BtnRecibo");
    EXPECT_TRUE(previsto);
    // The form goes away by itself once the preview is closed; the test never closes it.
    EXPECT_FALSE(f->isVisible());
}

// ---------------------------------------------------------------- reports

class RelatorioCaixa : public CaixaTest {
protected:
    // The base SetUp comes first because linha writes to the database it prepares. Rows 1 to 5 are
    // November rows of company 1; row 6 belongs to another company and row 7 to October, so each
    // falls to a different filter. The closing amount balances the first day: 100,00 + 123,45 -
    // 30,00 = 193,45.
    void SetUp() override
    {
        CaixaTest::SetUp();
        const QDate d1(2026, 11, 2), d2(2026, 11, 3);
        linha(1, d1, 1, 1, "A", 10000, 0, Suprimentos, "ABERTURA DO CAIXA");
        linha(2, d1, 1, 1, "", 12345, 0, Vendas, "VENDA 1");
        linha(3, d1, 1, 1, "S", 0, 3000, Sangrias, "SANGRIA");
        linha(4, d1, 1, 1, "F", 0, 19345, Despesas, "FECHAMENTO DO CAIXA");
        // The null heading is deliberate: both reports must list this row under the text for a
        // missing heading and not lose it in a join.
        linha(5, d2, 1, 1, "", 700, 0, QVariant(), "SEM ESPECIFICACAO");
        linha(6, d2, 2, 1, "", 99900, 0, Vendas, "OUTRA EMPRESA");
        linha(7, QDate(2026, 10, 30), 1, 1, "", 55500, 0, Vendas, "OUTUBRO");
    }
    // Opens the report form filtered to November and to company 1, which leaves rows 1 to 5. The
    // tests below count on those five. The company is found by its text, and findText gives -1,
    // which selects nothing, when the name is not in the combo.
    std::unique_ptr<TFrmRelatorioCaixa> tela()
    {
        auto f = abre<TFrmRelatorioCaixa>();
        f->ChData->setChecked(true);
        Ui::type(f.get(), "Data1", "01112026");
        Ui::type(f.get(), "Data2", "30112026");
        f->ChFilial->setChecked(true);
        f->DBLookupComboEmpresa->setCurrentIndex(f->DBLookupComboEmpresa->findText("LOJA MATRIZ"));
        return f;
    }
    // Exports the document into the test folder and reads the file back. Only the first four bytes
    // are compared, the %PDF signature, so this checks that a PDF was written and not what its
    // pages say.
    QString pdf(const Relatorio::Documento &doc, const QString &nome)
    {
        const QString arquivo = folder() + "/" + nome;
        QString erro;
        EXPECT_TRUE(Relatorio::exportaPdf(doc, arquivo, &erro)) << erro.toStdString();
        QFile f(arquivo);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.read(4) == "%PDF");
        return arquivo;
    }
};

TEST_F(RelatorioCaixa, AnalyticalGroupsByDateWithItsSums)
{
    auto f = tela();
    Caixa::Filtros filtros;
    ASSERT_TRUE(f->filtros(&filtros));
    const auto doc = Relatorio::gera(f->analitico(filtros));
    ASSERT_TRUE(doc->completo) << doc->erro.toStdString();
    EXPECT_EQ(doc->linhas, 5);
    const QStringList t = textosDe(*doc);
    EXPECT_TRUE(t.contains("Relatório Analitico de Fluxo de Caixa  -  Periodo: 01/11/2026 a 30/11/2026"));
    EXPECT_TRUE(t.contains("EMPRESA: LOJA MATRIZ"));
    // One subtotal for each of the two dates. Unlike contains, filter also matches part of a text.
    EXPECT_EQ(doc->textosDaBanda("Subtotais").filter("Subtotais:").size(), 2);
    // 02/11: credits 223,45, debits 223,45, balance 0; 03/11: 7,00.
    const QStringList sub = doc->textosDaBanda("Subtotais");
    // The amount appears twice because both sides come to it: credits 100,00 + 123,45 and debits
    // 30,00 + 193,45. On 03/11 there is no debit, so 7,00 is both the credit and the balance.
    EXPECT_EQ(sub.count("R$ 223,45"), 2);
    EXPECT_TRUE(sub.contains("R$ 0,00"));
    EXPECT_EQ(sub.count("R$ 7,00"), 2);
    const QStringList tot = doc->textosDaBanda("Totais");
    EXPECT_TRUE(tot.contains("Totais:"));
    // Credits over both days, 223,45 + 7,00 = 230,45. The debits stay at 223,45, as the second day
    // has none.
    EXPECT_TRUE(tot.contains("R$ 230,45"));
    EXPECT_TRUE(tot.contains("R$ 223,45"));
    EXPECT_TRUE(t.contains(Caixa::SemEspecificacao)); // the row without heading is listed
    EXPECT_TRUE(t.contains("ADMIN"));
    pdf(*doc, "analitico.pdf");

    // Without the date filter the header says so.
    f->ChData->setChecked(false);
    ASSERT_TRUE(f->filtros(&filtros));
    const auto todas = Relatorio::gera(f->analitico(filtros));
    EXPECT_TRUE(textosDe(*todas).contains("Relatório Analitico de Fluxo de Caixa  -  Periodo: Todas"));
    // Dropping the dates lets the October row in, 5 + 1 = 6. The company filter still holds, so
    // the other company's row stays out.
    EXPECT_EQ(todas->linhas, 6);
}

TEST_F(RelatorioCaixa, SyntheticSumsByHeadingIgnoringUserHeadingAndKinds)
{
    auto f = tela();
    // If the summary obeyed this tick, only the withdrawal, row 3, would be left. Getting all five
    // headings and the full totals below shows that it is ignored.
    f->ChSangria->setChecked(true);
    f->ChUsuario->setChecked(true);
    Caixa::Filtros filtros;
    ASSERT_TRUE(f->filtros(&filtros));
    const auto doc = Relatorio::gera(f->sintetico(filtros));
    ASSERT_TRUE(doc->completo);
    // Each of the five rows has a different heading, so there is one summary line for each row.
    EXPECT_EQ(doc->linhas, 5);
    const QStringList t = textosDe(*doc);
    EXPECT_TRUE(t.contains("RESUMO Sintético Fluxo de Caixa  - Período : 01/11/2026 a 30/11/2026"));
    for (const char *s : {"VENDAS", "SUPRIMENTO DE CAIXA", "DESPESAS", "SANGRIA DE CAIXA", "(sem especificação)",
                          "R$ 123,45", "R$ 230,45", "R$ 223,45", "R$ 7,00", "Quant.Lançamentos:", "Saldo:"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
    pdf(*doc, "sintetico.pdf");
}

TEST_F(RelatorioCaixa, EmptyResultsAndBadDatesStopBeforeThePreview)
{
    auto f = tela();
    struct Caso {
        const char *botao;
        const char *mensagem;
    };
    // Withdrawal and opening both ticked select nothing.
    f->ChSangria->setChecked(true);
    // A row carries a single mark, S or A, so no row can satisfy both ticks.
    f->ChAbertura->setChecked(true);
    dialogs->clear();
    clica(f.get(), "BitBtn1");
    EXPECT_EQ(dialogs->texts(), QStringList{"Consulta vazia"});

    // A company without rows: the summary says it its own way.
    f->ChSangria->setChecked(false);
    f->ChAbertura->setChecked(false);
    exec("INSERT INTO EMPRESA (CODEMPRESA, NOME1) VALUES (3, 'SEM MOVIMENTO')");
    // The company was inserted while the form was already open. Hiding and showing it again is
    // meant to bring the new name into the combo before findText looks for it.
    f->hide();
    f->show();
    f->DBLookupComboEmpresa->setCurrentIndex(f->DBLookupComboEmpresa->findText("SEM MOVIMENTO"));
    dialogs->clear();
    clica(f.get(), "BitBtn3");
    EXPECT_EQ(dialogs->texts(), QStringList{"Consulta vazia..."});

    // An invalid date gives the date message and nothing else.
    Ui::type(f.get(), "Data2", "31022026");
    // 31/02/2026 does not exist. The company without rows is still selected, so a report that
    // carried on past the date message would end with its empty-result message, and the check on
    // the last text would fail.
    for (const char *b : {"BitBtn1", "BitBtn3"}) {
        dialogs->clear();
        clica(f.get(), b);
        // An ASSERT, because calling last() on an empty list is not allowed in Qt.
        ASSERT_FALSE(dialogs->texts().isEmpty());
        EXPECT_EQ(dialogs->texts().last(), QStringLiteral("Mensagem da Função !\n\nData Invalida"));
        EXPECT_FALSE(dialogs->texts().contains("Consulta vazia"));
    }
    // F1 puts today's date.
    f->Data2->setFocus();
    Ui::key(f->Data2, Qt::Key_F1);
    // The same day that a row dated Hoje prints on its receipt, so the test does not depend on the
    // real calendar.
    EXPECT_EQ(texto(f.get(), "Data2"), QStringLiteral("13/12/2026"));
}

// Pictures of the three screens under $VENDRAL_SHOTS (skipped when unset).
TEST_F(RelatorioCaixa, Screenshots)
{
    const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
    if (pasta.isEmpty())
        GTEST_SKIP() << "VENDRAL_SHOTS not set";
    auto g = abre<TFrmGerenciaCaixa>();
    // Also sets what the listing at the end of this test is made from, so it has to run before
    // listagem is called.
    g->mostraPeriodo({QDate(2026, 11, 1), QDate(2026, 11, 30), 1, 1});
    g->resize(1024, 768);
    // Lets the pending show, resize and paint events run, so that the picture is taken of the
    // finished window.
    QApplication::processEvents();
    EXPECT_TRUE(Ui::grab(g.get(), pasta + "/gerenciacaixa.png"));
    auto r = tela();
    QApplication::processEvents();
    EXPECT_TRUE(Ui::grab(r.get(), pasta + "/relatoriocaixa.png"));
    TFrmLancaCaixa l;
    l.preparaOperacao(Operacao::Suprimento, Caixa::novoLancamento(Operacao::Suprimento, 1, 1));
    l.show();
    QApplication::processEvents();
    EXPECT_TRUE(Ui::grab(&l, pasta + "/lancacaixa.png"));
    // The reports' first pages.
    Caixa::Filtros filtros;
    ASSERT_TRUE(r->filtros(&filtros));
    const auto analitico = Relatorio::gera(r->analitico(filtros));
    EXPECT_TRUE(Relatorio::imagemDaPagina(*analitico, 0, 90).save(pasta + "/caixa_analitico.png"));
    const auto sintetico = Relatorio::gera(r->sintetico(filtros));
    EXPECT_TRUE(Relatorio::imagemDaPagina(*sintetico, 0, 90).save(pasta + "/caixa_sintetico.png"));
    // Turns the same form from a new supply entry into the receipt of row 2, which is why its
    // screenshot is taken earlier.
    l.preparaRecibo(Caixa::leLancamento(db(), 2));
    const auto recibo = Relatorio::gera(l.recibo());
    EXPECT_TRUE(Relatorio::imagemDaPagina(*recibo, 0, 90).save(pasta + "/caixa_recibo.png"));
    EXPECT_TRUE(Relatorio::exportaPdf(*recibo, pasta + "/caixa_recibo.pdf"));
    const auto listagem = Relatorio::gera(g->listagem());
    EXPECT_TRUE(Relatorio::imagemDaPagina(*listagem, 0, 90).save(pasta + "/caixa_listagem.png"));
    EXPECT_TRUE(Relatorio::exportaPdf(*listagem, pasta + "/caixa_listagem.pdf"));
}

} // namespace
