// What the sale screens hand to the finance screens: the direct entry on the
// client kind, the settlement of a title, the cash entry on a sale's cash row
// and the title search preset on a client's open titles, each opened through
// the screen registry on the real finance screens.
#include "sales/VendaFixture.h"

#include "core/TextosPrincipal.h"
#include "finance/cash/screens/TFrmLancaCaixa.h"
#include "finance/settlement/screens/TFrmBaixaConta.h"
#include "finance/titles/screens/TFrmContaGenerica.h"
#include "finance/titles/screens/TFrmDuplicataCliente.h"
#include "finance/titles/screens/TFrmFiltroConta.h"
#include "sales/common/screens/AberturasFinanceiro.h"
#include "support/Modal.h"
#include "ui/program/RegistroTelas.h"
#include "ui/search/ListaPesquisa.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

using namespace VendaTeste;

// Checks that a sale's data reaches the real finance dialogs and that the user's choice comes
// back. A test that opens a screen first registers its class, then queues a callback with
// Ui::quandoModal, and only then calls the Venda function, which stays in the modal dialog until
// the callback closes it. The callback inspects the live form and leaves its findings in captured
// locals, which are checked after the call returns. The screen registry and textosPrincipal()
// outlive a single test, so TearDown resets both.
class AberturasFinanceiro : public VendaTest {
protected:
    void TearDown() override
    {
        // The names go whether or not the test registered them. A registration left behind would
        // break the tests that expect a refusal before they call registra.
        for (const char *c : {"TFrmContaGenerica", "TFrmBaixaConta", "TFrmLancaCaixa", "TFrmFiltroConta", "TFrmDuplicataCliente"})
            RegistroTelas::remove(QString::fromLatin1(c));
        // The direct entry leaves its kind texts in this shared object, so defaults are put back
        // for the next test.
        textosPrincipal() = TextosPrincipal{};
        VendaTest::TearDown();
    }
    // A receivable of kind 4.
    void titulo(int codigo, int cliente, const char *situacao, const QDate &vencimento)
    {
        // Only code, client, status and due date vary. Kind 4 and type 2 are fixed because they
        // equal what preparaLancamentoDireto yields, and the title search is preset with those two
        // values.
        exec("INSERT INTO CONTA (CONT_CODIGO, CONT_CODFORNECEDOR, CONT_TRANSPORTRA, CONT_CODFUNCIONARIO, "
             "CONT_CODCLIENTE, CONT_CODVENDA, CONT_CODBANCO, CONT_ESPECIFICACAO, CONT_ESPECIECONTA, CONT_TIPOCONTA, "
             "CONT_SITUACAO, CONT_CODEMPRESA, CONT_VALOR, CONT_DATAEMISSAO, CONT_DATAVENCIMENTO) "
             "VALUES (?, 0, 0, 0, ?, 0, 0, 0, 4, 2, ?, 1, 50, '2026-12-01', ?)",
             {codigo, cliente, QString::fromLatin1(situacao), vencimento});
    }
};

TEST_F(AberturasFinanceiro, TheDirectEntryIsPreparedForTheKindLinkedToClients)
{
    const Venda::LancamentoDireto l = Venda::preparaLancamentoDireto(db()).valor();
    EXPECT_EQ(l.especie, 4);
    EXPECT_EQ(l.tipoConta, 2);
    EXPECT_EQ(l.situacao, QStringLiteral("Nao Paga"));
    EXPECT_EQ(l.vinculacao, QStringLiteral("Cliente"));
    EXPECT_EQ(l.tipoEspecificacao, 2);

    // The lowest kind linked to clients, whichever code it has.
    exec("INSERT INTO ESPECIE_CONTA (EC_CODIGO, EC_COD_TIPO_CONTA, EC_DESCRICAO, EC_VINCULACAO) "
         "VALUES (3, 2, 'CREDIARIO', 'Cliente')");
    // Kinds 3 and 4 are both linked now. Getting 3, the one inserted last, shows that the code
    // decides and not the order of insertion.
    EXPECT_EQ(Venda::preparaLancamentoDireto(db()).valor().especie, 3);
    // None: the message, and nothing to open.
    exec("UPDATE ESPECIE_CONTA SET EC_VINCULACAO = 'Fornecedor' WHERE EC_VINCULACAO = 'Cliente'");
    // The update moved both kinds 3 and 4 to suppliers, so no candidate remains.
    const Resultado<Venda::LancamentoDireto> nenhuma = Venda::preparaLancamentoDireto(db());
    ASSERT_FALSE(nenhuma.ok()) << "no kind, no entry";
    EXPECT_EQ(nenhuma.recusa().mensagem, QStringLiteral("Conta NÃO Cadastrada!!"));
}

TEST_F(AberturasFinanceiro, TheDirectEntryOpensWithTheKindTexts)
{
    const Venda::LancamentoDireto l = Venda::preparaLancamentoDireto(db()).valor();
    // Has to come before registra: with the class unknown, the opening reports false.
    EXPECT_FALSE(Venda::abreLancamentoDireto(nullptr, l)); // not registered
    RegistroTelas::registra<TFrmContaGenerica>();
    bool vista = false;
    Ui::quandoModal(
        [&](QWidget *w) {
            vista = true;
            // The integers 4 and 2 travel as text. They are read while the form is open, so they
            // must have been set before it was shown.
            EXPECT_EQ(textosPrincipal().CodEspecieConta, QStringLiteral("4"));
            EXPECT_EQ(textosPrincipal().CodTipoConta, QStringLiteral("2"));
            EXPECT_EQ(textosPrincipal().SituacaoConta, QStringLiteral("Nao Paga"));
            EXPECT_EQ(textosPrincipal().VinculacaoConta, QStringLiteral("Cliente"));
            qobject_cast<QDialog *>(w)->reject();
        },
        "TFrmContaGenerica");
    EXPECT_TRUE(Venda::abreLancamentoDireto(nullptr, l));
    // Without this flag, a callback that never ran would skip its checks unnoticed.
    EXPECT_TRUE(vista);
}

TEST_F(AberturasFinanceiro, TheSettlementOpensOnTheTitle)
{
    titulo(10, ClientePR, "Nao Paga", QDate(2026, 12, 20));
    RegistroTelas::registra<TFrmBaixaConta>();
    bool vista = false;
    Ui::quandoModal(
        [&](QWidget *w) {
            vista = true;
            auto *f = qobject_cast<TFrmBaixaConta *>(w);
            // Inside a lambda ASSERT_TRUE leaves only the lambda. It prevents use of a null
            // pointer but does not end the test.
            ASSERT_TRUE(f);
            EXPECT_EQ(f->EditConta->text(), QStringLiteral("10"));
            // isHidden is true only for a widget hidden itself, while isVisible would also depend
            // on its parents.
            EXPECT_TRUE(f->Panel1->isHidden());
            f->reject();
        },
        "TFrmBaixaConta");
    EXPECT_TRUE(Venda::abreBaixa(nullptr, 10));
    EXPECT_TRUE(vista);
}

TEST_F(AberturasFinanceiro, TheClientReceivablesOpenOnTheSale)
{
    EXPECT_FALSE(Venda::abreDuplicatasCliente(nullptr, 999)); // not registered
    RegistroTelas::registra<TFrmDuplicataCliente>();
    bool vista = false;
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *f = qobject_cast<TFrmDuplicataCliente *>(w);
            ASSERT_TRUE(f);
            vista = true;
            EXPECT_EQ(f->codVenda(), 999);
            // The test stores no titles, so the grid is empty while the sale code still arrives.
            EXPECT_EQ(f->DBGrid1->rowCount(), 0);
            f->reject();
        },
        "TFrmDuplicataCliente");
    EXPECT_TRUE(Venda::abreDuplicatasCliente(nullptr, 999));
    EXPECT_TRUE(vista);
}

TEST_F(AberturasFinanceiro, TheCashEntryShowsTheSaleCashRowWithItsReceipt)
{
    Venda::DocumentoVenda v = novo(TrVenda, PlVista, ClientePR, QStringLiteral("81"));
    v.linhas << linha(v, Parafuso, 3);
    const Venda::ResultadoGravacao r = grava(posta(v), true);
    // The cash code is optional and is dereferenced below, so the test stops here if no cash row
    // was written.
    ASSERT_TRUE(r.caixa.has_value());
    RegistroTelas::registra<TFrmLancaCaixa>();
    bool vista = false;
    Ui::quandoModal(
        [&](QWidget *w) {
            vista = true;
            auto *f = qobject_cast<TFrmLancaCaixa *>(w);
            ASSERT_TRUE(f);
            EXPECT_TRUE(f->BtnRecibo->isVisible());
            EXPECT_FALSE(f->BitBtn1->isEnabled());
            EXPECT_EQ(f->DBEditDescricao->text(), QStringLiteral(" A VISTA - MARIA DA SILVA - Doc.: 81"));
            // The 3 screws come to 30,00, shown with a decimal comma.
            EXPECT_EQ(f->DBEditCredito->text(), QStringLiteral("30,00"));
            // The document field carries the sale's internal code; the number 81 appears only in
            // the description.
            EXPECT_EQ(f->DBEditDocumento->text(), QString::number(v.cabecalho.codigo));
            EXPECT_TRUE(f->DBEditCredito->isReadOnly());
            f->reject();
        },
        "TFrmLancaCaixa");
    EXPECT_TRUE(Venda::abreLancamentoCaixa(nullptr, *r.caixa));
    EXPECT_TRUE(vista);

    // A row another workstation removed: the message, and the form closes by itself.
    exec("DELETE FROM CAIXA");
    // True means that the screen was opened, not that the row was found. No callback is queued
    // here, so a form that stayed open would block the test.
    EXPECT_TRUE(Venda::abreLancamentoCaixa(nullptr, *r.caixa));
    EXPECT_EQ(dialogs->texts(), QStringList{"Lançamento não encontrado: outra estação pode tê-lo excluído."});
}

TEST_F(AberturasFinanceiro, TheTitleSearchOpensOnTheClientsOpenTitlesAndHandsTheChosenOneBack)
{
    // Title 21 is stored before 22 but falls due later, so insertion order cannot pass for
    // due-date order. Title 23 is left out for being paid and 24 for belonging to another client.
    titulo(21, ClientePR, "Nao Paga", QDate(2027, 1, 20));
    titulo(22, ClientePR, "Nao Paga", QDate(2026, 12, 20));
    titulo(23, ClientePR, "Paga", QDate(2026, 11, 20));
    titulo(24, ClienteSP, "Nao Paga", QDate(2026, 12, 1));
    const Venda::LancamentoDireto l = Venda::preparaLancamentoDireto(db()).valor();
    const FiltroTitulos preset = Venda::titulosEmAberto(l, ClientePR);
    EXPECT_EQ(preset.especieConta, 4);
    EXPECT_EQ(preset.tipoConta, 2);
    EXPECT_EQ(preset.cliente, ClientePR);
    EXPECT_EQ(preset.situacao, QStringLiteral("Nao Paga"));

    EXPECT_FALSE(Venda::escolheTitulo(nullptr, preset).has_value()); // not registered
    RegistroTelas::registra<TFrmFiltroConta>();
    QList<int> listados;
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *f = qobject_cast<TFrmFiltroConta *>(w);
            ASSERT_TRUE(f);
            for (int i = 0; i < f->lista()->linhas(); ++i)
                listados << f->lista()->valor(QStringLiteral("CONT_CODIGO"), i).toInt();
            auto *grade = f->findChild<QTableView *>(QStringLiteral("DBGrid1"));
            ASSERT_TRUE(grade);
            // Row 1 is the second row, title 21. Picking it rather than the first shows that the
            // selected row is returned, not just the top one.
            grade->setCurrentIndex(grade->model()->index(1, 0));
            f->BitBtn2Click();
        },
        "TFrmFiltroConta");
    // The result is an optional, so an empty one also fails this comparison.
    EXPECT_EQ(Venda::escolheTitulo(nullptr, preset), 21);
    EXPECT_EQ(listados, (QList<int>{22, 21})); // the client's open titles, earliest due first

    // Closed without a choice: nothing.
    Ui::quandoModal([](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); }, "TFrmFiltroConta");
    EXPECT_FALSE(Venda::escolheTitulo(nullptr, preset).has_value());
}
