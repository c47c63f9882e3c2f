// Goods inward: new notes, the header checks, items launched with their
// stock move in one transaction, the three deletions and the note deletion
// with full reversal, serial capture and the sale-side serial check, the
// note search and the serial lookup; driven through the windows offscreen,
// and the operations directly where the database has to refuse.
#include "registers/Fixture.h"

#include "inward/logic/EntradaMercadoria.h"
#include "inward/screens/TFrmEntradaMercadoria.h"
#include "inward/screens/TFrmPesquisaNotaEntrada.h"
#include "registers/products/logic/Series.h"
#include "registers/products/screens/TFrmConsultaSerie.h"
#include "registers/products/screens/TFrmItensSerie.h"
#include "registers/products/screens/TFrmNSerie.h"
#include "registers/products/screens/TFrmPesquisaProduto.h"
#include "registers/products/screens/TFrmSerie.h"
#include "registers/stock/screens/TFrmEstoque.h"
#include "ui/search/ListaPesquisa.h"

#include "registers/EscolhaProduto.h"

#include "core/Clock.h"
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Sql.h"
#include "core/TextosPrincipal.h"
#include "support/InsereLinha.h"
#include "support/Modal.h"
#include "support/Operacao.h"
#include "ui/program/RegistroTelas.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QtTest/QTest>
#include <limits>
#include <stdexcept>
#include <thread>

namespace {

// The three codes are stored by SetUp as products 1, 2 and 3: a piece without serials, a piece
// with serials and a product sold by the KG. A test hands over the product number and the bar code
// separately, so the pair must match: CodigoSerial goes with 2 and CodigoKg with 3. lanca() falls
// back to CodigoProduto, which fits product 1 only.
const QString CodigoProduto = QStringLiteral("7890000000017");
const QString CodigoSerial = QStringLiteral("7890000000024");
const QString CodigoKg = QStringLiteral("7890000000031");
// Notes are created with this day and the stock stamps are compared with it, although nothing in
// the class sets the clock: it has to be the day the tests run under. Some expectations spell
// dates out from it ("13/12/2026", and "12/01/2027" thirty days later), so a change here has to
// reach those texts too.
const QDate Hoje(2026, 12, 13);

// Tests build their data in two ways. nota(), lanca() and itemComSeries() go straight to the
// operations and leave stored rows; telaComNota(), digitaItem() and lancaComSeries() go through
// the window, with its focus checks and questions. Both lean on the fixed numbers of SetUp, so
// changing a supplier, transaction or product there changes what the cases expect.
class Entrada : public RegistrosTest {
protected:
    // Runs before each test and leaves no note, no stock row and no serial, so a test that finds a
    // stock row knows that a launch or its own insert made it.
    void SetUp() override
    {
        // The base fixture comes first: the inserts below need the database it gets ready.
        RegistrosTest::SetUp();
        // Supplier 1 is in PR, the same state that CIDADE gets below, and supplier 2 is in SP. The
        // pair gives the CFOP test one purchase inside the state and one from outside it.
        exec("INSERT INTO TBFORNECEDOR (CONTROLE, CODIGO, EMPRESA, FANTASIA, ESTADO) VALUES (1, '1', 'FORNECEDOR SUL', "
             "'SUL', 'PR')");
        exec("INSERT INTO TBFORNECEDOR (CONTROLE, CODIGO, EMPRESA, FANTASIA, ESTADO) VALUES (2, '2', 'FORNECEDOR SP', "
             "'PAULISTA', 'SP')");
        exec("INSERT INTO TRANSPORTADORA (CONTROLE, EMPRESA) VALUES (1, 'RAPIDO SUL')");
        // The ESTOQUE text decides the stock move: launching 3 units gives +3 under 10, -3 under
        // 11 and no stock row at all under 12. PRECO decides the price offered for the item: under
        // 12 it is the product's 12.5 cost price and not its 10.0 purchase price.
        transacao(10, "COMPRA", "ENTRADA", "COMPRA");
        transacao(11, "DEVOLUCAO", "SAIDA", "COMPRA");
        transacao(12, "ORCAMENTO", "ORCAMEN", "CUSTO");
        // 1102 and 2102 are of type E and pass as inward codes, while 5102 is of type S and is
        // refused on a note. 9999 is left out of the table on purpose of the header test, which
        // needs a code that does not exist.
        exec("INSERT INTO CFOP (CFO_CODI, CFO_TIPO, CFO_DESR) VALUES ('1102', 'E', 'COMPRA NO ESTADO')");
        exec("INSERT INTO CFOP (CFO_CODI, CFO_TIPO, CFO_DESR) VALUES ('2102', 'E', 'COMPRA FORA DO ESTADO')");
        exec("INSERT INTO CFOP (CFO_CODI, CFO_TIPO, CFO_DESR) VALUES ('5102', 'S', 'VENDA')");
        // The last argument is the serial flag. Product 2 alone has it on, so launching that one
        // is what brings up the serial dialog; products 1 and 3 differ in their unit, which
        // decides whether a fraction is accepted.
        produto(1, CodigoProduto, "PARAFUSO", "UN", "NAO");
        produto(2, CodigoSerial, "FURADEIRA", "UN", "SIM");
        produto(3, CodigoKg, "AREIA", "KG", "NAO");
        // Despite the column's name, the value compared is a state. One test empties it to make
        // the screen fall back to the company's own state.
        parametro("CIDADE", "PR");
        // Off for all tests but the one that types a short code and expects it filled with zeros
        // on the left.
        parametro("CODIGOBARRA", "NAO");
    }
    // The screen registry and the main window's texts belong to the whole process and not to a
    // test, so what a test changed in them is undone here, before the base fixture takes its own
    // part down.
    void TearDown() override
    {
        RegistroTelas::remove(QStringLiteral("TFrmEntradaMercadoria"));
        // No test here registers the product register. The unknown product test depends on its
        // absence, because it expects the message that this register is not available.
        RegistroTelas::remove(QStringLiteral("TFrmProdutos"));
        RegistroTelas::remove(QStringLiteral("TFrmEstoque"));
        // The serial lookup test turns this flag on. Left on after a failure halfway, it would
        // reach the next test.
        textosPrincipal().NovoRegistroAutomatico = false;
        RegistrosTest::TearDown();
    }
    // Adds a document type that differs from the others only in its stock effect and its price
    // basis; the note type and the issuer are the same for all of them. The number is chosen by
    // the caller and must be new: SetUp takes 10 to 12, and a later test adds 13.
    void transacao(int codigo, const QString &descricao, const QString &estoque, const QString &preco)
    {
        exec("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA, ESTOQUE, EMITENTE, PRECO) "
             "VALUES (?, ?, 'NF', ?, 'FORNECEDOR', ?)",
             {codigo, descricao, estoque, preco});
    }
    void produto(int codigo, const QString &barras, const QString &descricao, const QString &unidade,
                 const QString &serie)
    {
        // The figures differ so that a result tells where it came from: 10.0 is the purchase price
        // and 12.5 the cost price. With 12 typed as ICMS a launch stores 18 - 12 = 6 in
        // DESCONTO_S_PRECOCOMPRA. It starts at 0.0, so a refused launch is recognised by the 0.0
        // still standing there.
        TestDb::insereLinha(QStringLiteral("PRODUTOS"),
                            {{"CODPRODUTO", codigo},
                             {"CODBARRAS", barras},
                             {"DESCRICAO", descricao},
                             {"UNIDADE", unidade},
                             {"SERIE", serie},
                             {"PRECOCOMPRA", 10.0},
                             {"PRECOCUSTO", 12.5},
                             {"CREDITO_ICMS", 12.0},
                             {"IPI_S_PRECOCOMPRA", 5.0},
                             {"DEBITO_ICMS", 18.0},
                             {"DESCONTO_S_PRECOCOMPRA", 0.0}});
    }
    // Changes a setting through the parameter connection, not through the one that exec() uses.
    void parametro(const char *coluna, const QString &valor)
    {
        QSqlQuery q(paramDb());
        // A column name cannot be a bound parameter, so it is put into the statement's text. There
        // is no WHERE, so the value goes to each row of the table. The ASSERT leaves this helper
        // only: the calling test carries on after a failure here.
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE PARAMETROS SET %1 = '%2'").arg(QLatin1String(coluna), valor)))
            << q.lastError().text().toStdString();
    }
    // A stored note of `transacao`, by the operations.
    int nota(int transacao, const QString &numero = QStringLiteral("123"), int fornecedor = 1)
    {
        // The operation picks the note's number and writes its defaults. The number it returns is
        // the key for all that follows.
        const int cod = emUmaTransacao([](Transaction &tx) { return EntradaMercadoria::NovaNota(tx, Hoje, 1); });
        // The header is written straight into the row, past the screen's field checks. "123" is
        // the number that the refused saves later expect to find unchanged, so a test that types
        // another number can tell whether its header was stored.
        exec("UPDATE ENTRADAMERCADORIA SET CODDOCUMENTO = ?, NUM_DOC = ?, CODFORNCEC = ?, CODTRANSPORT = 1 "
             "WHERE CODENTRADA = ?",
             {transacao, numero, fornecedor, cod});
        return cod;
    }
    // Launches one item at a price of 10 with 12 as ICMS and returns its COD_ID, the key that
    // serials and item deletions use. Unit, serial flag and IPI stay as Item sets them. Three
    // units therefore make a note total of 30.
    int lanca(int nota, int produto, double quantidade, const QString &barras = CodigoProduto)
    {
        EntradaMercadoria::Item item;
        item.produto = produto;
        item.codBarras = barras;
        item.quantidade = quantidade;
        item.precoUnitario = 10;
        item.icms = QStringLiteral("12");
        const Resultado<int> r =
            emUmaTransacao([&](Transaction &tx) { return EntradaMercadoria::LancaItem(tx, nota, item, 1); });
        // The function returns a value, and the ASSERT macros only work in functions that return
        // nothing. The exception ends the test at once with the refusal's text, so no test carries
        // on without the item it asked for.
        if (!r)
            throw std::runtime_error(r.recusa().mensagem.toStdString());
        return *r;
    }
    QVariant estoque(int produto, int empresa = 1)
    {
        return scalar("SELECT EST_QUANTIDADE FROM ESTOQUE WHERE EST_CODIGO_PRO = ? AND EST_CODFILIAL = ?",
                      {produto, empresa});
    }
    // An inward item of the serial product with serials S-1 and S-2 received.
    int itemComSeries(double quantidade)
    {
        // The two serials are registered whatever the quantity. With 2 the item is complete; with
        // 3 one serial is still open, which the dialog tests then type as S-3.
        const int codId = lanca(nota(10), 2, quantidade, CodigoSerial);
        emUmaTransacao([&](Transaction &tx) {
            valorDe(Series::RegistraSerie(tx, codId, QStringLiteral("S-1")));
            valorDe(Series::RegistraSerie(tx, codId, QStringLiteral("S-2")));
        });
        return codId;
    }
    // COD_ITE_EN holds the note's number, not the item's. The item itself is identified by COD_ID.
    int itens(int nota) { return scalar("SELECT COUNT(*) FROM ITENS_ENTRADA WHERE COD_ITE_EN = ?", {nota}).toInt(); }
    // Counts the whole table, serials of other notes included. A test that runs several cases has
    // to empty SERIE between them or allow for the earlier rows.
    int series() { return scalar("SELECT COUNT(*) FROM SERIE").toInt(); }

    // The screen on a new note whose header is filled as a user fills it.
    std::unique_ptr<TFrmEntradaMercadoria> telaComNota(int transacao = 10, int fornecedor = 1)
    {
        // "BtnNovo" stores the note's row at once, so codEntrada() can be used in queries from
        // here on, before the header is ever saved. The header filled in here stays on the screen
        // until an item is launched or the note is saved.
        auto f = abre<TFrmEntradaMercadoria>();
        clica(f.get(), "BtnNovo");
        escolhe(f->DBLookupComboBox3, transacao);
        escolhe(f->DBLookupFornecedor, fornecedor);
        escolhe(f->DBLookupTransPortadora, 1);
        // Moving the focus and running the pending events lets the checks on the lists finish
        // before the number is typed. The caller gets the screen with the focus in DBEdit11, and
        // the test of the empty lists relies on that.
        f->DBEdit11->setFocus();
        QApplication::processEvents();
        Ui::type(f.get(), "DBEdit11", "4455");
        return f;
    }
    // Entering the supplier code marks the note as being entered.
    static void NotaEmLancamentoN(TFrmEntradaMercadoria *f)
    {
        // Nothing is typed: the entry into the field is what counts. Tests that change a note's
        // header call this before saving.
        f->DBEditFornecedor->setFocus();
        QApplication::processEvents();
    }
    // Chooses an entry as a user would. Setting the index from code does not emit activated(),
    // which a QComboBox keeps for choices made by the user, so it is emitted by hand. The entries'
    // data is compared as text here. A code that is not in the list gives -1 and leaves the list
    // without a choice.
    static void escolhe(QComboBox *c, int codigo)
    {
        c->setCurrentIndex(c->findData(QString::number(codigo)));
        emit c->activated(c->currentIndex());
    }
    // Types a bar code and a quantity into the item fields.
    void digitaItem(TFrmEntradaMercadoria *f, const QString &barras, const QString &quantidade)
    {
        // The order matters. Going on to the quantity leaves the bar code, and that loads the
        // product's description, price and taxes into the line. The quantity itself has not been
        // left yet when this returns, so its check is still to come.
        Ui::type(f, "DBEdit19", barras);
        Ui::type(f, "DBEdit18", quantidade);
        QApplication::processEvents();
    }
    // Launches `quantidade` units of the serial product on the screen's note
    // with the serials `numeros`, answering No to another item.
    void lancaComSeries(TFrmEntradaMercadoria *f, const QStringList &numeros)
    {
        // The quantity is the number of serials given. The serial dialog closes by itself once it
        // has as many as there are units, so the two must agree or the dialog would still be
        // waiting.
        digitaItem(f, CodigoSerial, QString::number(numeros.size()));
        // Prepared before the click, because the dialog is modal: the click below does not return
        // until the dialog has closed. The same holds for the answer queued after it.
        Ui::quandoModal(
            [numeros](QWidget *w) {
                // A null here would mean that another window came up; the ASSERT then leaves the
                // lambda, not the test.
                auto *s = qobject_cast<TFrmSerie *>(w);
                ASSERT_TRUE(s);
                for (const QString &n : numeros) {
                    s->DBEdit1->setText(n);
                    s->BitBtn1Click();
                }
            },
            "TFrmSerie");
        dialogs->answerNo(); // "Deseja lançar outro item?"
        clica(f, "BtnLancarItens");
    }
    // Double-clicks the item's line and runs `acao` on its serial list,
    // which `acao` closes; returns the serials the list showed on opening.
    QStringList listaSeries(TFrmEntradaMercadoria *f, int linha, std::function<void(TFrmItensSerie *)> acao = {})
    {
        QStringList listadas;
        // Capturing by reference is fine because the lambda runs inside the double click below,
        // while these locals still exist.
        Ui::quandoModal(
            [&](QWidget *w) {
                auto *l = qobject_cast<TFrmItensSerie *>(w);
                ASSERT_TRUE(l);
                // The serials are read before `acao` runs, so the result is the list as it opened.
                // A deletion made in `acao` shows up only in the next call. Column 3 of the grid
                // holds the serial.
                for (int i = 0; i < l->DBGrid1->model()->rowCount(); ++i)
                    listadas << l->DBGrid1->model()->index(i, 3).data().toString();
                if (acao)
                    acao(l);
                // Closing the list ends its modal loop, and only then does the double click below
                // return.
                l->BtnFechar->click();
            },
            "TFrmItensSerie");
        QTableView *g = f->GrdItens;
        // The line is made current first so that the click point can be taken from its cell. The
        // mouse events then go to the viewport, which is the widget that receives them in an item
        // view.
        g->setCurrentIndex(g->model()->index(linha, 0));
        const QPoint ponto = g->visualRect(g->currentIndex()).center();
        // The single click comes first because a Qt view accepts a double click only on the cell
        // that was pressed before it.
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, ponto);
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, ponto);
        // The screen is active again once the list closes (the offscreen
        // platform does not do it by itself).
        QApplication::setActiveWindow(f);
        QApplication::processEvents();
        return listadas;
    }
};

// ---- new note and header -----------------------------------------------------

TEST_F(Entrada, NewNoteTakesTheCounterPlusOneWithItsDefaults)
{
    // With the counter at 41 and a note 43 in the table, the counter plus one gives 42, while the
    // highest number plus one would give 44. The expected 42 tells the two rules apart.
    exec("UPDATE NEXT SET CODENTRADA = 41");
    exec("INSERT INTO ENTRADAMERCADORIA (CODENTRADA) VALUES (43)"); // keyed by hand: skipped
    auto f = abre<TFrmEntradaMercadoria>();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("VENDRAL  -   Lançamento de Entrada de Mercadorias"));
    EXPECT_EQ(texto(f.get(), "DBEdit2"), QStringLiteral("43")); // the last note
    clica(f.get(), "BtnNovo");
    EXPECT_EQ(texto(f.get(), "DBEdit2"), QStringLiteral("42"));
    EXPECT_EQ(scalar("SELECT CODENTRADA FROM NEXT").toInt(), 42);
    EXPECT_EQ(texto(f.get(), "DBEditCFOP"), QStringLiteral("1102"));
    // The blank after the 1 is part of the value, on the screen as well as in the row: the joined
    // text below expects "1 " between its bars.
    EXPECT_EQ(texto(f.get(), "DBE_Serie_NF"), QStringLiteral("1 "));
    EXPECT_EQ(texto(f.get(), "DB_Modelo_NF"), QStringLiteral("55"));
    EXPECT_EQ(texto(f.get(), "DBEdit3"), QStringLiteral("13/12/2026"));
    // Thirty days on from 13 December: 18 of them reach the 31st and the other 12 end on 12
    // January.
    EXPECT_EQ(texto(f.get(), "DBEdit12"), QStringLiteral("12/01/2027"));
    EXPECT_EQ(f->DBComboBox1->currentText(), QStringLiteral("ENTRADA"));
    // Read while the screen is still editing, so these values were stored by "BtnNovo" and not by
    // a save. They are joined into one text, and in SQL a null in any of them would make the whole
    // text null, so the comparison also proves that each column was filled. The 0 is the
    // transaction, which nobody has chosen yet.
    EXPECT_EQ(scalar("SELECT EM_MODELO_NF || '|' || EM_SERIE_NF || '|' || STATUS || '|' || CFOP || '|' || "
                     "CAST(CODVENDA AS VARCHAR(5)) || '|' || CAST(CODDOCUMENTO AS VARCHAR(5)) || '|' || "
                     "CAST(CODEMPRESA AS VARCHAR(5)) FROM ENTRADAMERCADORIA WHERE CODENTRADA = 42")
                  .toString(),
              QStringLiteral("55|1 |ENTRADA|1102|1|0|1"));
    EXPECT_EQ(scalar("SELECT DTPRIPARCELA FROM ENTRADAMERCADORIA WHERE CODENTRADA = 42").toDate(), Hoje.addDays(30));
    EXPECT_TRUE(f->editando());

    // While editing, F12 refuses.
    dialogs->clear();
    Ui::key(f.get(), Qt::Key_F12);
    EXPECT_EQ(dialogs->last(), QStringLiteral("Grave primeiro, não pode usar esta função no modo de Edição ou Insersão!!"));
    clica(f.get(), "BitBtn3"); // no items: the note goes
    // The row that "BtnNovo" had stored is deleted again when the screen closes without an item,
    // so an abandoned new note leaves nothing behind.
    EXPECT_FALSE(scalar("SELECT 1 FROM ENTRADAMERCADORIA WHERE CODENTRADA = 42").isValid());
}

// The screen turns 1102 into 2102 for a supplier from another state, but it must leave alone a
// code that the user chose.
TEST_F(Entrada, InterstateCfopOnlyWhileTheDefaultStands)
{
    struct Caso {
        int fornecedor;
        QString digitado;
        QString esperado;
    };
    // The shop's state is PARAMETROS.CIDADE, or, when that is empty, the
    // session company's.
    exec("UPDATE EMPRESA SET SIGLA_UF = 'PR' WHERE CODEMPRESA = 1");
    // Both rounds end in the same state, PR: the first takes it from the parameter and the second
    // from the company's row. The same four cases must therefore give the same results.
    for (const char *cidade : {"PR", ""}) {
        parametro("CIDADE", cidade);
        // Supplier 1 is in PR and keeps 1102. Supplier 2 is in SP, so 1102 becomes 2102 and so
        // does an empty field. A typed 5102 stays, although it is no inward code: the refusal
        // comes when the field is left, and here it is only entered.
        for (const Caso &c : {Caso{1, "1102", "1102"}, Caso{2, "1102", "2102"}, Caso{2, "", "2102"},
                              Caso{2, "5102", "5102"}}) {
            auto f = abre<TFrmEntradaMercadoria>();
            clica(f.get(), "BtnNovo");
            escolhe(f->DBLookupFornecedor, c.fornecedor);
            // The text is put in before the focus arrives, because the code is adjusted on
            // entering the field.
            f->DBEditCFOP->setText(c.digitado);
            f->DBEditCFOP->setFocus();
            QApplication::processEvents();
            EXPECT_EQ(f->DBEditCFOP->text(), c.esperado)
                << "CIDADE '" << cidade << "' " << c.fornecedor << " " << c.digitado.toStdString();
        }
    }
}

// Each header field is checked as the user leaves it with Tab. The cases share one screen, so each
// has to leave it valid for the next.
TEST_F(Entrada, HeaderChecksOnLeavingAField)
{
    struct Caso {
        const char *campo;
        QString digitado;
        QString mensagem;
        // True when the refusal holds the focus in the field. The unknown supplier is the one case
        // where only the message is compared.
        bool ficaNoCampo;
    };
    // The two CFOP cases reach the same message by different routes: 9999 is not in the table, and
    // 5102 is there but is of type S.
    const Caso casos[] = {
        {"DBEdit11", "", "Documento deve ser informado!!", true},
        {"DBE_Serie_NF", "", "A série do Documento deve ser informado!!", true},
        {"DB_Modelo_NF", "", "O Modelo do Documento deve ser informado!!", true},
        {"DBEditCFOP", "9999", "CFOP Não Compatível com a Transação!!", true},
        {"DBEditCFOP", "5102", "CFOP Não Compatível com a Transação!!", true},
        {"DBEditFornecedor", "77", "Fornecedor não encontrado!!", false},
        {"DBEdit6", "", "Tipo de pagamento deve ser informado!!", true},
    };
    auto f = abre<TFrmEntradaMercadoria>();
    clica(f.get(), "BtnNovo");
    escolhe(f->DBLookupFornecedor, 1);
    for (const Caso &c : casos) {
        Ui::type(f.get(), c.campo, c.digitado);
        // Typing moves the focus into the field and may raise messages of its own. They are
        // dropped here, so what is compared comes from leaving the field.
        dialogs->clear();
        tab();
        EXPECT_EQ(dialogs->last(), c.mensagem) << c.campo;
        if (c.ficaNoCampo) {
            EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(f.get(), c.campo)) << c.campo;
        }
        // Put back a valid value before the next case.
        Ui::find<QLineEdit>(f.get(), c.campo)->setText(c.campo == QByteArray("DBEditCFOP")   ? "1102"
                                                       : c.campo == QByteArray("DBEdit6")    ? "1"
                                                       : c.campo == QByteArray("DBEditFornecedor") ? "1"
                                                                                              : "X");
        QApplication::processEvents();
    }
    // The supplier typed shows in the combo.
    Ui::type(f.get(), "DBEditFornecedor", "2");
    tab();
    EXPECT_EQ(f->DBLookupFornecedor->currentText(), QStringLiteral("FORNECEDOR SP"));

    // Entering the bar code checks the header first.
    f->DBLookupComboBox3->setCurrentIndex(-1);
    // The transaction was cleared without a user's choice, so no check has run yet. Entering the
    // bar code must find the gap, say so once and not start an item.
    dialogs->clear();
    f->DBEdit19->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Transação não Informada !!")});
    EXPECT_FALSE(f->inserindoItem());
}

// The first click into an empty list opens the list: its check waits until
// the user leaves the list for another field of the note.
TEST_F(Entrada, AnEmptyListOpensOnTheFirstClickAndIsCheckedOnLeavingIt)
{
    // Two lists that have to be filled in, each with the message that is expected when it is left
    // empty.
    struct Caso {
        const char *lista;
        QString mensagem;
    };
    const Caso casos[] = {
        {"DBLookupTransPortadora", QStringLiteral("Transportadora deve ser informada!!")},
        {"DBLookupComboBox3", QStringLiteral("Transação não Informada !!")},
    };
    for (const Caso &c : casos) {
        // Each case gets a screen of its own, since the list emptied in the first would be
        // reported again in the second.
        auto f = telaComNota();
        auto *lista = Ui::find<QComboBox>(f.get(), QString::fromLatin1(c.lista));
        ASSERT_TRUE(lista);
        lista->setCurrentIndex(-1);
        // The starting point matters: with the focus in another field, the mouse click is what
        // brings it to the list.
        ASSERT_EQ(QApplication::focusWidget(), f->DBEdit11) << c.lista;
        dialogs->clear();

        // The check must not react to the focus that this click gives the list. A message at this
        // moment would close the list before the user could choose.
        QTest::mouseClick(lista, Qt::LeftButton, {}, lista->rect().center());
        QApplication::processEvents();
        EXPECT_TRUE(lista->view()->isVisible()) << c.lista << ": the list opens";
        EXPECT_TRUE(dialogs->texts().isEmpty()) << c.lista << ": " << dialogs->texts().join('|').toStdString();

        // Closed without a choice, the focus is back on the list: still nothing.
        Ui::key(lista->view(), Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_FALSE(lista->view()->isVisible()) << c.lista;
        // Closing the popup returns the focus to the list itself, which is neither leaving it nor
        // a reason for a message.
        EXPECT_EQ(QApplication::focusWidget(), lista) << c.lista;
        EXPECT_TRUE(dialogs->texts().isEmpty()) << c.lista << ": " << dialogs->texts().join('|').toStdString();

        // Leaving it empty for another field says so and keeps the user there.
        tab();
        // Now the focus really goes to another field of the note, so the check runs: one message,
        // and the focus comes back.
        QApplication::processEvents();
        EXPECT_EQ(dialogs->texts(), QStringList{c.mensagem}) << c.lista;
        EXPECT_EQ(QApplication::focusWidget(), lista) << c.lista;
        // The screen is destroyed here, and the events it left behind are run before the next case
        // opens its own.
        f.reset();
        QApplication::processEvents();
    }
}

// ---- items and stock ---------------------------------------------------------

TEST_F(Entrada, LaunchingAnItemMovesTheStockByTheTransaction)
{
    struct Caso {
        int transacao;
        QVariant esperado; // stock after launching 3 units (invalid: no row)
        const char *carimbo;
    };
    // Launching 3 units from an empty stock: transaction 10 enters them and stamps the entry date,
    // 11 takes them out, so the balance goes to -3, and stamps the sale date, and 12 creates no
    // row. `carimbo` is the column that must carry the date.
    for (const Caso &c : {Caso{10, 3.0, "EST_DATA_ENTRADA"}, Caso{11, -3.0, "EST_DATA_VENDA"}, Caso{12, QVariant(), ""}}) {
        // Removes the row of the case before, so each launch starts without a balance and the
        // expected value is the move alone.
        exec("DELETE FROM ESTOQUE");
        const int n = nota(c.transacao);
        lanca(n, 1, 3);
        const QVariant q = estoque(1);
        // Compares the existence of the row before its value; for transaction 12 the absence is
        // the result.
        EXPECT_EQ(q.isValid(), c.esperado.isValid()) << c.transacao;
        if (c.esperado.isValid()) {
            EXPECT_DOUBLE_EQ(q.toDouble(), c.esperado.toDouble()) << c.transacao;
            EXPECT_EQ(scalar(QStringLiteral("SELECT %1 FROM ESTOQUE WHERE EST_CODIGO_PRO = 1").arg(c.carimbo)).toDate(),
                      Hoje);
            EXPECT_EQ(scalar("SELECT EST_DATA_ALTERACAO FROM ESTOQUE WHERE EST_CODIGO_PRO = 1").toDate(), Hoje);
        }
        // 3 units at 10 make 30 under each of the three transactions: the note's total does not
        // depend on the stock effect.
        EXPECT_DOUBLE_EQ(scalar("SELECT VALORINICIAL FROM ENTRADAMERCADORIA WHERE CODENTRADA = ?", {n}).toDouble(), 30.0);
        // Reversing the item puts the stock back exactly.
        const int codId = scalar("SELECT COD_ID FROM ITENS_ENTRADA WHERE COD_ITE_EN = ?", {n}).toInt();
        // The last argument asks for the stock to be put back. It undoes the direction of the
        // transaction: 3 - 3 = 0 for the entry and -3 + 3 = 0 for the exit. The row stays with a
        // balance of 0 and gets the return date.
        emUmaTransacao([&](Transaction &tx) { EntradaMercadoria::ExcluiItem(tx, n, codId, true); });
        if (c.esperado.isValid()) {
            EXPECT_DOUBLE_EQ(estoque(1).toDouble(), 0.0);
            EXPECT_EQ(scalar("SELECT EST_DATA_DEVOLUCAO FROM ESTOQUE WHERE EST_CODIGO_PRO = 1").toDate(), Hoje);
        }
        EXPECT_EQ(itens(n), 0);
        EXPECT_DOUBLE_EQ(scalar("SELECT VALORINICIAL FROM ENTRADAMERCADORIA WHERE CODENTRADA = ?", {n}).toDouble(), 0.0);
    }
    // The product's ICMS difference: debit 18 - the 12 typed.
    EXPECT_DOUBLE_EQ(scalar("SELECT DESCONTO_S_PRECOCOMPRA FROM PRODUTOS WHERE CODPRODUTO = 1").toDouble(), 6.0);
}

// Takes one item the whole way: product loaded by its code, price offered, price overtyped, total
// worked out, row stored.
TEST_F(Entrada, ItemThroughTheWindowWithPriceByTheTransaction)
{
    auto f = telaComNota(12); // "CUSTO" price basis, no stock move
    digitaItem(f.get(), CodigoProduto, "4");
    EXPECT_EQ(texto(f.get(), "DBEdit20"), QStringLiteral("PARAFUSO"));
    // 12,5 is the product's cost price. The purchase price of 10 would show here if the
    // transaction's price basis were ignored.
    EXPECT_EQ(texto(f.get(), "DBEdit21"), QStringLiteral("12,5"));
    EXPECT_EQ(texto(f.get(), "DBEditICMS"), QStringLiteral("12"));
    EXPECT_EQ(texto(f.get(), "DBEditIPI"), QStringLiteral("5"));
    Ui::type(f.get(), "DBEdit21", "2,5");
    tab();
    // The total follows the overtyped price, 4 x 2,5 = 10,00, and not the 12,5 that was offered.
    EXPECT_EQ(texto(f.get(), "DBEdit22"), QStringLiteral("10,00"));
    dialogs->clear();
    // The question appears inside the click on "OK", so its answer has to be waiting beforehand.
    // No ends the entry of items.
    dialogs->answerNo(); // "Deseja lançar outro item?"
    clica(f.get(), "BtnLancarItens");
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Deseja lançar outro item?")});
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT QUANTIDADE, PRECO_UNI, VALOR_TOTAL, DESCRICAO, UNIDADE, ICMS, IPI "
                                      "FROM ITENS_ENTRADA WHERE COD_ITE_EN = %1").arg(f->codEntrada())));
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 4.0);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 10.0);
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("PARAFUSO"));
    EXPECT_EQ(q.value(4).toString(), QStringLiteral("UN"));
    EXPECT_EQ(q.value(5).toString(), QStringLiteral("12"));
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("5"));
    // The transaction moves no stock, so the item is stored while the product still has no stock
    // row.
    EXPECT_FALSE(estoque(1).isValid());
    EXPECT_EQ(f->GrdItens->model()->rowCount(), 1);
    // The header typed went with the item.
    EXPECT_EQ(scalar("SELECT NUM_DOC FROM ENTRADAMERCADORIA WHERE CODENTRADA = ?", {f->codEntrada()}).toString(),
              QStringLiteral("4455"));
}

// Goes through the ways a code or a quantity can be wrong and where the focus ends up each time,
// on a single screen whose state is carried from one step to the next.
TEST_F(Entrada, TypedBarCodesQuantitiesAndUnknownProducts)
{
    // The stored code is 789 with zeros in front up to 13 characters. With the parameter on, the
    // typed "789" is filled up the same way and then found.
    produto(4, QStringLiteral("0000000000789"), "PREGO", "UN", "NAO");
    parametro("CODIGOBARRA", "SIM");
    auto f = telaComNota(10);
    Ui::type(f.get(), "DBEdit19", "789");
    tab();
    EXPECT_EQ(texto(f.get(), "DBEdit19"), QStringLiteral("0000000000789"));
    EXPECT_EQ(texto(f.get(), "DBEdit20"), QStringLiteral("PREGO"));

    // Quantities compared as numbers.
    struct Caso {
        QString quantidade;
        QString unidade;
        bool serial;
        bool aceita;
    };
    // "00" is zero as a number, so it is refused like "0". A fraction needs a unit that allows it:
    // 0,5 passes for KG and not for UN. The serial flag overrides the unit, so 1,5 KG is refused
    // with serials, because each serial stands for one whole unit.
    for (const Caso &c : {Caso{"00", "UN", false, false}, Caso{"0", "UN", false, false}, Caso{"", "UN", false, false},
                          Caso{"-1", "UN", false, false}, Caso{"abc", "UN", false, false},
                          Caso{"0,5", "UN", false, false}, Caso{"0,5", "KG", false, true},
                          Caso{"1,5", "KG", true, false}, Caso{"2", "UN", true, true}, Caso{"10", "UN", false, true}}) {
        const bool aceitou = EntradaMercadoria::LeQuantidade(c.quantidade, c.unidade, c.serial).ok();
        EXPECT_EQ(aceitou, c.aceita) << c.quantidade.toStdString() << " " << c.unidade.toStdString();
    }
    Ui::type(f.get(), "DBEdit18", "00");
    dialogs->clear();
    tab();
    EXPECT_EQ(dialogs->last(), QStringLiteral("Você deve informar a quantidade"));
    QApplication::processEvents();
    // After a zero quantity the focus goes back to the bar code. A fraction or a negative number,
    // tested further down, keeps it in the quantity instead.
    EXPECT_EQ(QApplication::focusWidget(), f->DBEdit19);

    // An unknown product asks to register it; the product register is not
    // there: said so, focus stays.
    Ui::type(f.get(), "DBEdit19", "999");
    dialogs->clear();
    // Yes asks for the product register, which no test here registers, so a second message follows
    // the question and the focus stays on the code.
    dialogs->answerYes();
    tab();
    EXPECT_EQ(dialogs->texts(), (QStringList{QStringLiteral("Produto não encontrado!!, Deseja Cadastrar?"),
                                             QStringLiteral("Este cadastro não está disponível.")}));
    EXPECT_EQ(dialogs->shown().front().title, QStringLiteral("Aviso"));
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), f->DBEdit19);

    // A bar code left empty.
    Ui::type(f.get(), "DBEdit19", "");
    dialogs->clear();
    tab();
    EXPECT_EQ(dialogs->last(), QStringLiteral("É preciso digitar o código"));
    // An empty code is replaced by "0", and that text is left selected.
    EXPECT_EQ(texto(f.get(), "DBEdit19"), QStringLiteral("0"));
    // The refused text is selected: the code typed (or scanned) next takes
    // its place whole.
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), f->DBEdit19);
    EXPECT_EQ(f->DBEdit19->selectedText(), QStringLiteral("0"));
    QTest::keyClicks(f->DBEdit19, CodigoProduto);
    EXPECT_EQ(texto(f.get(), "DBEdit19"), CodigoProduto);
    dialogs->clear();
    tab();
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join("|").toStdString();
    EXPECT_EQ(texto(f.get(), "DBEdit20"), QStringLiteral("PARAFUSO"));
}

// A fraction of a piece is refused in the sale screen's words and the
// quantity keeps the focus to be corrected, whether it was typed with a
// point or a comma; a weighed unit takes it. A bar code then not found
// leaves nothing of the previous product on the line.
TEST_F(Entrada, AFractionOfAPieceKeepsTheFocusAndAnUnknownCodeClearsTheLine)
{
    struct Caso {
        QString barras, quantidade, mensagem;
    };
    // An empty message means that the quantity is accepted. The refusals repeat the text just as
    // typed, with its point or its comma.
    const Caso casos[] = {
        {CodigoProduto, "2.5", "Quant.: \"2.5\" deve ser um número inteiro."},
        {CodigoProduto, "2,5", "Quant.: \"2,5\" deve ser um número inteiro."},
        {CodigoSerial, "1,5", "Quant.: \"1,5\" deve ser um número inteiro."},
        {CodigoKg, "2.5", ""},
    };
    auto f = telaComNota(10);
    // The order of the cases counts: the weighed product comes last because the steps after the
    // loop need AREIA still on the line.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.barras.toStdString() + " " + c.quantidade.toStdString());
        f->DBEdit19->setFocus();
        QApplication::processEvents();
        Ui::type(f.get(), "DBEdit19", c.barras);
        Ui::key(f->DBEdit19, Qt::Key_Return);
        QApplication::processEvents();
        // Enter on a known code goes to the quantity. Without this the next key would be tested in
        // the wrong field.
        ASSERT_EQ(QApplication::focusWidget(), f->DBEdit18);
        Ui::type(f.get(), "DBEdit18", c.quantidade);
        dialogs->clear();
        Ui::key(f->DBEdit18, Qt::Key_Return);
        QApplication::processEvents();
        if (c.mensagem.isEmpty()) {
            EXPECT_EQ(dialogs->texts(), QStringList());
            EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(f.get(), QStringLiteral("DBEdit21")));
        } else {
            // The refused text stays in the field with the focus on it. The case then ends by
            // typing a valid 1, since the next round starts by moving to the bar code and could
            // not leave the quantity otherwise.
            EXPECT_EQ(dialogs->texts(), QStringList{c.mensagem});
            EXPECT_EQ(QApplication::focusWidget(), f->DBEdit18);
            EXPECT_EQ(texto(f.get(), "DBEdit18"), c.quantidade);
            // Corrected where it was typed.
            Ui::type(f.get(), "DBEdit18", "1");
        }
        EXPECT_EQ(itens(f->codEntrada()), 0);
        EXPECT_FALSE(estoque(1).isValid());
    }

    // The weighed item is on the line; a code not found then clears its
    // description, price and total.
    ASSERT_EQ(texto(f.get(), "DBEdit20"), QStringLiteral("AREIA"));
    ASSERT_FALSE(texto(f.get(), "DBEdit21").isEmpty());
    f->DBEdit19->setFocus();
    QApplication::processEvents();
    Ui::type(f.get(), "DBEdit19", "999");
    dialogs->clear();
    // No to registering the product: the unknown code stays as typed and keeps the focus, and only
    // what the earlier product had filled in is cleared.
    dialogs->answerNo();
    Ui::key(f->DBEdit19, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Produto não encontrado!!, Deseja Cadastrar?")});
    EXPECT_EQ(QApplication::focusWidget(), f->DBEdit19);
    EXPECT_EQ(texto(f.get(), "DBEdit19"), QStringLiteral("999"));
    for (const char *campo : {"DBEdit20", "DBEdit21", "DBEdit22"})
        EXPECT_EQ(texto(f.get(), campo), QString()) << campo;
    // Launching it is refused the same way (leaving the code asks again) and
    // stores nothing.
    dialogs->clear();
    // Two answers are queued because the question can come twice: once on leaving the code for the
    // button and once from the launch.
    dialogs->answerNo();
    dialogs->answerNo();
    clica(f.get(), "BtnLancarItens");
    ASSERT_FALSE(dialogs->texts().isEmpty());
    // How often the question came is left open; what matters is that nothing else was said and
    // nothing was stored.
    for (const QString &t : dialogs->texts())
        EXPECT_EQ(t, QStringLiteral("Produto não encontrado!!, Deseja Cadastrar?"));
    EXPECT_EQ(itens(f->codEntrada()), 0);
    EXPECT_EQ(texto(f.get(), "DBEdit20"), QString());
}

// F8 picks the item's product in the product search, F10 in the stock screen.
TEST_F(Entrada, F8AndF10PickTheItemsProduct)
{
    // Gives product 3 a stock row before the stock screen is asked to pick it.
    exec("INSERT INTO ESTOQUE (EST_CODIGO_PRO, EST_CODIGO, EST_CODFILIAL, EST_QUANTIDADE) VALUES (3, 1, 1, 5)");
    auto f = telaComNota(12);
    f->DBEdit19->setFocus();
    QApplication::processEvents();
    // The choice is prepared before the key is pressed, because the key opens the search and
    // returns only with the product chosen.
    EscolhaProduto::pesquisa(QStringLiteral("PARAF"));
    Ui::key(f->DBEdit19, Qt::Key_F8);
    EXPECT_EQ(texto(f.get(), "DBEdit19"), CodigoProduto);
    EXPECT_EQ(texto(f.get(), "DBEdit20"), QStringLiteral("PARAFUSO"));

    // This screen is opened through the registry, so it must be registered before F10. TearDown
    // takes it out again.
    RegistroTelas::registra<TFrmEstoque>();
    EscolhaProduto::noEstoque(3);
    Ui::key(f->DBEdit19, Qt::Key_F10);
    EXPECT_EQ(texto(f.get(), "DBEdit19"), CodigoKg);
    EXPECT_EQ(texto(f.get(), "DBEdit20"), QStringLiteral("AREIA"));
}

// Escape in the quantity gives the item up. It was only on the screen, so there is no row to
// delete and no move to reverse.
TEST_F(Entrada, AnItemAbandonedLeavesNoRowAndNoStockMove)
{
    auto f = telaComNota(10);
    digitaItem(f.get(), CodigoProduto, "5");
    dialogs->clear();
    // No also ends the entry, which is why inserindoItem() is false afterwards. Yes would ask for
    // a further item.
    dialogs->answerNo();
    Ui::key(f->DBEdit18, Qt::Key_Escape);
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Deseja lançar outro item?")});
    EXPECT_EQ(itens(f->codEntrada()), 0);
    EXPECT_FALSE(estoque(1).isValid());
    EXPECT_FALSE(f->inserindoItem());
}

// The item, the stock row and the stock move must share one transaction. The refusal is made to
// come from the last of these steps, after the others have been written.
TEST_F(Entrada, TheDatabaseRefusingTheStockMoveStoresNeitherItemNorMove)
{
    exec("CREATE EXCEPTION E_SEM_ESTOQUE 'estoque bloqueado'");
    // Only updates are blocked, so the stock row for product 1 can still be inserted and the move
    // on it then fails. That leaves something to roll back: the row just created has to vanish
    // together with the item.
    exec("CREATE TRIGGER T_ESTOQUE_BLOQUEADO FOR ESTOQUE BEFORE UPDATE AS BEGIN EXCEPTION E_SEM_ESTOQUE; END");
    auto f = telaComNota(10);
    digitaItem(f.get(), CodigoProduto, "2");
    dialogs->clear();
    clica(f.get(), "BtnLancarItens");
    ASSERT_FALSE(dialogs->texts().isEmpty());
    // Only the beginning is compared; the rest of the message is left open.
    EXPECT_TRUE(dialogs->last().startsWith(QStringLiteral("Ocorreu um erro na digitação do código. Tente novamente!!")));
    EXPECT_EQ(itens(f->codEntrada()), 0);
    EXPECT_FALSE(estoque(1).isValid()); // the row created for the move went too
    EXPECT_TRUE(f->inserindoItem());    // the item stays to be tried again
}

// ---- impossible values --------------------------------------------------------

const QString Limite = QStringLiteral("90.000.000.000.000");

// Each value typed last into its field, then Insert launches the item: the
// message names the field and neither the item nor its stock move is
// stored; then values that must still pass.
TEST_F(Entrada, ImpossibleItemValuesTypedAreRefusedAndStoreNothing)
{
    struct Caso {
        const char *campo;
        QString digitado;
        QString mensagem;
        // Most cases use the plain piece. The serial product is named only where the same fraction
        // has to be refused for it as well.
        QString barras = CodigoProduto;
    };
    // Values that no stored item may have, with the message for each. A text that is no number, a
    // negative one, a fraction and one beyond the limit are told apart. The quantity -10 gets the
    // same words as a missing quantity.
    const Caso casos[] = {
        {"DBEdit18", "1e308", "Quant.: \"1e308\" passa do limite de " + Limite + "."},
        {"DBEdit18", "nan", "Quant.: \"nan\" não é um número válido."},
        {"DBEdit18", "inf", "Quant.: \"inf\" não é um número válido."},
        {"DBEdit18", "-10", "Você deve informar a quantidade"},
        {"DBEdit18", "1,5", "Quant.: \"1,5\" deve ser um número inteiro."},
        {"DBEdit18", "1,5", "Quant.: \"1,5\" deve ser um número inteiro.", CodigoSerial},
        // A decimal point reads as the field reads it: a fraction all the same.
        {"DBEdit18", "2.5", "Quant.: \"2.5\" deve ser um número inteiro."},
        {"DBEdit21", "nan", "Preço Compra: \"nan\" não é um número válido."},
        {"DBEdit21", "inf", "Preço Compra: \"inf\" não é um número válido."},
        {"DBEdit21", "-10", "Preço Compra: \"-10\" não pode ser negativo."},
        {"DBEdit21", "1e308", "Preço Compra: \"1e308\" passa do limite de " + Limite + "."},
        {"DBEdit21", "100000000000000", "Preço Compra: \"100000000000000\" passa do limite de " + Limite + "."},
        // 2 x 50 trillion: the item's total passes the limit.
        {"DBEdit21", "50000000000000", "Valor Total: \"100.000.000.000.000\" passa do limite de " + Limite + "."},
        {"DBEditIPI", "nan", "I.P.I.: \"nan\" não é um número válido."},
        {"DBEditIPI", "inf", "I.P.I.: \"inf\" não é um número válido."},
        {"DBEditICMS", "-10", "ICMS: \"-10\" não pode ser negativo."},
        {"DBEditICMS", "1e30", "ICMS: \"1e30\" passa do limite de 9.999."},
    };
    auto f = telaComNota(10);
    const QStringList ordem{"DBEdit18", "DBEdit21", "DBEditIPI", "DBEditICMS"};
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.digitado.toStdString() + " " + c.barras.toStdString());
        // Typing the code and leaving it loads the product's price and taxes again, so nothing of
        // the case before stays on the line.
        Ui::type(f.get(), "DBEdit19", c.barras);
        tab();
        // A valid line: 2 units at 10 with 5 and 12 as rates. One field of it is replaced by the
        // value under test, so the message can only be about that one.
        QMap<QString, QString> valores{{"DBEdit18", "2"}, {"DBEdit21", "10"}, {"DBEditIPI", "5"}, {"DBEditICMS", "12"}};
        for (const QString &campo : ordem)
            if (campo != QLatin1String(c.campo))
                Ui::type(f.get(), campo, valores.value(campo));
        // Typed last and not left: the Insert key is pressed inside the field, so the launch
        // itself has to check the value, and exactly one message may come.
        Ui::type(f.get(), QString::fromLatin1(c.campo), c.digitado);
        dialogs->clear();
        Ui::key(Ui::findWidget(f.get(), QString::fromLatin1(c.campo)), Qt::Key_Insert);
        EXPECT_EQ(dialogs->texts(), QStringList{c.mensagem});
        EXPECT_EQ(itens(f->codEntrada()), 0);
        EXPECT_FALSE(estoque(1).isValid());
        EXPECT_FALSE(estoque(2).isValid());
        EXPECT_TRUE(f->inserindoItem()); // the item stays to be corrected
    }
    // A launch would have stored 18 - 12 = 6 here. The 0.0 shows that the product's row was not
    // touched either.
    EXPECT_DOUBLE_EQ(scalar("SELECT DESCONTO_S_PRECOCOMPRA FROM PRODUTOS WHERE CODPRODUTO = 1").toDouble(), 0.0);

    // Leaving the item's total: refused, the price stays as it was.
    for (const QString &total : {QStringLiteral("nan"), QStringLiteral("-10"), QStringLiteral("1e308")}) {
        Ui::type(f.get(), "DBEdit21", "10");
        Ui::type(f.get(), "DBEdit22", total);
        dialogs->clear();
        tab();
        ASSERT_FALSE(dialogs->texts().isEmpty()) << total.toStdString();
        EXPECT_TRUE(dialogs->last().startsWith(QStringLiteral("Valor Total: \"") + total + QLatin1Char('"')))
            << dialogs->last().toStdString();
        EXPECT_EQ(texto(f.get(), "DBEdit21"), QStringLiteral("10"));
    }

    // Good values still pass: a fraction of a unit sold by weight, a price
    // below a cent, a rate with decimals, zeros.
    struct Bom {
        // The texts are what is typed; `q` and `p` are the numbers that must end up in the row.
        QString barras, quantidade, preco, ipi, icms;
        double q, p;
    };
    // Values near the edges that must pass. 1,000,000 x 89,999,999 = 89,999,999,000,000 is just
    // below the limit of 90,000,000,000,000. The rate 9999 is exactly at its limit. A price of 0
    // and an empty ICMS are accepted, and "2.5" with a point is read as 2,5.
    for (const Bom &b : {Bom{CodigoKg, "1,5", "0,125", "4,5", "0", 1.5, 0.125}, Bom{CodigoKg, "2.5", "2", "0", "0", 2.5, 2},
                         Bom{CodigoProduto, "3", "0", "0", "", 3, 0},
                         Bom{CodigoProduto, "1000000", "89999999", "9999", "18", 1000000, 89999999}}) {
        SCOPED_TRACE(b.quantidade.toStdString());
        // The first round takes over the item left open by the refusals above. Later rounds follow
        // a No to another item, which closed the entry, so entering the bar code starts a new one.
        if (!f->inserindoItem()) {
            f->DBEdit19->setFocus();
            QApplication::processEvents();
        }
        Ui::type(f.get(), "DBEdit19", b.barras);
        tab();
        Ui::type(f.get(), "DBEdit18", b.quantidade);
        Ui::type(f.get(), "DBEdit21", b.preco);
        Ui::type(f.get(), "DBEditIPI", b.ipi);
        Ui::type(f.get(), "DBEditICMS", b.icms);
        const int antes = itens(f->codEntrada());
        dialogs->clear();
        dialogs->answerNo(); // "Deseja lançar outro item?"
        Ui::key(f->DBEditICMS, Qt::Key_Insert);
        EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Deseja lançar outro item?")});
        ASSERT_EQ(itens(f->codEntrada()), antes + 1);
        QSqlQuery q(db());
        // The newest item comes first, so the single next() reads the row just launched.
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT QUANTIDADE, PRECO_UNI, VALOR_TOTAL FROM ITENS_ENTRADA "
                                          "WHERE COD_ITE_EN = %1 ORDER BY COD_ID DESC").arg(f->codEntrada())));
        ASSERT_TRUE(q.next());
        EXPECT_DOUBLE_EQ(q.value(0).toDouble(), b.q);
        EXPECT_DOUBLE_EQ(q.value(1).toDouble(), b.p);
        EXPECT_DOUBLE_EQ(q.value(2).toDouble(), b.q * b.p);
    }
    // The two weighed launches together: 1.5 + 2.5 = 4.0.
    EXPECT_DOUBLE_EQ(estoque(3).toDouble(), 4.0);
}

// Enter and Tab in the item's number fields while an item is typed: each
// impossible number is refused where it was typed, with one message, the
// text kept and the focus left in the field; nothing is written.
TEST_F(Entrada, ItemNumberFieldsRefuseImpossibleNumbersOnEnterAndTab)
{
    // One item is kept open through all the cases: the code is typed and left, and no round ever
    // launches it.
    auto f = telaComNota(10);
    Ui::type(f.get(), "DBEdit19", CodigoProduto);
    tab();
    ASSERT_TRUE(f->inserindoItem());
    struct Caso {
        const char *campo;
        QString digitado, mensagem;
    };
    const Caso casos[] = {
        {"DBEdit18", "1e308", "Quant.: \"1e308\" passa do limite de " + Limite + "."},
        {"DBEdit18", "inf", "Quant.: \"inf\" não é um número válido."},
        {"DBEdit18", "nan", "Quant.: \"nan\" não é um número válido."},
        {"DBEdit18", "-5", "Você deve informar a quantidade"},
        {"DBEdit18", "a2", "Quant.: \"a2\" não é um número válido."},
        {"DBEdit21", "1e308", "Preço Compra: \"1e308\" passa do limite de " + Limite + "."},
        {"DBEdit21", "inf", "Preço Compra: \"inf\" não é um número válido."},
        {"DBEdit21", "-5", "Preço Compra: \"-5\" não pode ser negativo."},
        {"DBEdit21", "a2", "Preço Compra: \"a2\" não é um número válido."},
        {"DBEdit22", "nan", "Valor Total: \"nan\" não é um número válido."},
        {"DBEdit22", "-5", "Valor Total: \"-5\" não pode ser negativo."},
        {"DBEditIPI", "1e30", "I.P.I.: \"1e30\" passa do limite de 9.999."},
        {"DBEditIPI", "nan", "I.P.I.: \"nan\" não é um número válido."},
        {"DBEditICMS", "-5", "ICMS: \"-5\" não pode ser negativo."},
        {"DBEditICMS", "a2", "ICMS: \"a2\" não é um número válido."},
    };
    for (const Caso &c : casos) {
        // Enter and Tab both leave a field, and each must give the same single refusal.
        for (const Qt::Key tecla : {Qt::Key_Return, Qt::Key_Tab}) {
            SCOPED_TRACE(std::string(c.campo) + " " + c.digitado.toStdString() + (tecla == Qt::Key_Tab ? " Tab" : " Enter"));
            auto *campo = qobject_cast<QLineEdit *>(Ui::findWidget(f.get(), QString::fromLatin1(c.campo)));
            ASSERT_NE(campo, nullptr);
            Ui::type(f.get(), QString::fromLatin1(c.campo), c.digitado);
            dialogs->clear();
            Ui::key(campo, tecla);
            QApplication::processEvents();
            // Exactly one message: the focus that returns to the field must not set off the check
            // a second time.
            EXPECT_EQ(dialogs->texts(), QStringList{c.mensagem});
            EXPECT_EQ(QApplication::focusWidget(), campo);
            EXPECT_EQ(campo->text(), c.digitado);
            EXPECT_EQ(itens(f->codEntrada()), 0);
            EXPECT_TRUE(f->inserindoItem());
        }
        // A valid 1 replaces the refused text; otherwise the next case could not leave this field.
        Ui::type(f.get(), QString::fromLatin1(c.campo), QStringLiteral("1"));
    }
    EXPECT_FALSE(estoque(1).isValid());
}

// The freight percentage typed in the header: "&Gravar F2" refuses it with
// its field named and stores nothing of the header.
TEST_F(Entrada, ImpossibleHeaderValuesStopTheSave)
{
    // The note and its item are stored by the operations, so the row holds "123" and has neither a
    // freight percentage nor totals before the screen opens.
    const int n = nota(10);
    lanca(n, 1, 2);
    auto f = abre<TFrmEntradaMercadoria>();
    clica(f.get(), "BtnEditar");
    NotaEmLancamentoN(f.get());
    // A good value typed next to the bad one. The row must still say "123" after each refusal,
    // which proves that no part of the header was saved.
    Ui::type(f.get(), "DBEdit11", "777");
    tab();
    struct Caso {
        QString digitado, mensagem;
    };
    // The last message shows the value as 1E+308 although "1e308" was typed; the item's fields, by
    // contrast, quote the text as typed.
    for (const Caso &c : {Caso{"nan", "Indice Frete Compra %: \"nan\" não é um número válido."},
                          Caso{"inf", "Indice Frete Compra %: \"inf\" não é um número válido."},
                          Caso{"-10", "Indice Frete Compra %: \"-10\" não pode ser negativo."},
                          Caso{"1e308", "Indice Frete Compra %: \"1E+308\" passa do limite de " + Limite + "."}}) {
        SCOPED_TRACE(c.digitado.toStdString());
        Ui::type(f.get(), "DBEdit9", c.digitado);
        dialogs->clear();
        // F2 is pressed inside the field, which has not been left before, so the save itself must
        // refuse the value.
        Ui::key(f->DBEdit9, Qt::Key_F2);
        EXPECT_EQ(dialogs->texts(), QStringList{c.mensagem});
        EXPECT_FALSE(f->Panel1->isVisible());
        EXPECT_EQ(scalar("SELECT NUM_DOC FROM ENTRADAMERCADORIA WHERE CODENTRADA = ?", {n}).toString(),
                  QStringLiteral("123"));
        EXPECT_TRUE(scalar("SELECT PORCEN_FRETE FROM ENTRADAMERCADORIA WHERE CODENTRADA = ?", {n}).isNull());
        // The totals worked out on saving are not written either, and the closing panel above
        // stays hidden.
        EXPECT_TRUE(scalar("SELECT TOTAL_ICMS FROM ENTRADAMERCADORIA WHERE CODENTRADA = ?", {n}).isNull());
    }
    // A good percentage: saved, the closing panel shows.
    Ui::type(f.get(), "DBEdit9", "2,5");
    dialogs->clear();
    Ui::key(f->DBEdit9, Qt::Key_F2);
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->last().toStdString();
    EXPECT_TRUE(f->Panel1->isVisible());
    EXPECT_EQ(scalar("SELECT NUM_DOC FROM ENTRADAMERCADORIA WHERE CODENTRADA = ?", {n}).toString(), QStringLiteral("777"));
}

// The same values handed to the operations: refused with the same messages
// before anything is written.
TEST_F(Entrada, TheOperationsRefuseImpossibleValues)
{
    // These two cannot come from a calculation on good input, but a caller can pass them. No
    // comparison with NaN is true except !=, so a plain check against a range would let it
    // through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const int n = nota(10);
    struct Caso {
        const char *nome;
        double quantidade, preco;
        QString unidade, serie, ipi, icms;
        QString mensagem;
    };
    // The texts differ from the window's where the value arrives as a number: 1e14 is shown as
    // 100.000.000.000.000. The rates are still texts of at most 4 characters, so "10000" is
    // refused for its length before its size matters. 3 x 4e13 = 1.2e14 is good in each factor and
    // too big as a total.
    const Caso casos[] = {
        {"quantity 1e308", 1e308, 10, "UN", "NAO", "", "", "Quant.: \"1E+308\" passa do limite de " + Limite + "."},
        {"quantity nan", nan, 10, "UN", "NAO", "", "", "Quant.: \"nan\" não é um número válido."},
        {"quantity inf", inf, 10, "KG", "NAO", "", "", "Quant.: \"inf\" não é um número válido."},
        {"quantity -10", -10, 10, "UN", "NAO", "", "", "Você deve informar a quantidade"},
        {"quantity 1,5 UN", 1.5, 10, "UN", "NAO", "", "", "Quant.: \"1,5\" deve ser um número inteiro."},
        {"quantity 1,5 serial", 1.5, 10, "KG", "SIM", "", "", "Quant.: \"1,5\" deve ser um número inteiro."},
        {"price nan", 1, nan, "UN", "NAO", "", "", "Preço Compra: \"nan\" não é um número válido."},
        {"price -10", 1, -10, "UN", "NAO", "", "", "Preço Compra: \"-10\" não pode ser negativo."},
        {"price beyond", 1, 1e14, "UN", "NAO", "", "", "Preço Compra: \"100.000.000.000.000\" passa do limite de " + Limite + "."},
        {"total beyond", 3, 4e13, "UN", "NAO", "", "", "Valor Total: \"120.000.000.000.000\" passa do limite de " + Limite + "."},
        {"IPI nan", 1, 10, "UN", "NAO", "nan", "", "I.P.I.: \"nan\" não é um número válido."},
        {"IPI 5 characters", 1, 10, "UN", "NAO", "10000", "", "I.P.I.: no máximo 4 caracteres."},
        {"ICMS inf", 1, 10, "UN", "NAO", "", "inf", "ICMS: \"inf\" não é um número válido."},
        {"ICMS -10", 1, 10, "UN", "NAO", "", "-10", "ICMS: \"-10\" não pode ser negativo."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        EntradaMercadoria::Item item;
        item.produto = 1;
        item.codBarras = CodigoProduto;
        item.unidade = c.unidade;
        item.serie = c.serie;
        item.quantidade = c.quantidade;
        item.precoUnitario = c.preco;
        item.ipi = c.ipi;
        item.icms = c.icms;
        // A result that tests true means that the item was launched, which is the failure here.
        // Otherwise the refusal carries the message.
        if (const auto r = emUmaTransacao([&](Transaction &tx) { return EntradaMercadoria::LancaItem(tx, n, item, 1); }); r)
            ADD_FAILURE() << "launched";
        else
            EXPECT_EQ(r.recusa().mensagem, c.mensagem);
        EXPECT_EQ(itens(n), 0);
        EXPECT_FALSE(estoque(1).isValid());
    }
    // None of the refused launches reached the product: its difference would be 6 with 12 as ICMS.
    EXPECT_DOUBLE_EQ(scalar("SELECT DESCONTO_S_PRECOCOMPRA FROM PRODUTOS WHERE CODPRODUTO = 1").toDouble(), 0.0);

    // The header saved as a document.
    struct Cabecalho {
        const char *coluna;
        double valor;
        QString mensagem;
    };
    // The same rule on four header columns. NaN and infinity are no numbers, -10 is negative and
    // 1e308 is beyond the limit.
    for (const Cabecalho &c : {Cabecalho{"PORCEN_FRETE", nan, "Indice Frete Compra %: \"nan\" não é um número válido."},
                               Cabecalho{"DESCONTO", -10, "Desconto: \"-10\" não pode ser negativo."},
                               Cabecalho{"VALORFRETE", 1e308, "Valor Frete: \"1E+308\" passa do limite de " + Limite + "."},
                               Cabecalho{"SEGURO", inf, "Seguro: \"inf\" não é um número válido."}}) {
        SCOPED_TRACE(c.coluna);
        // Read again for each case, so a bad value set in the round before is not carried along.
        Documento d = AbreDocumento(db(), EntradaMercadoria::definicao(), n);
        // A good change in the same document. It must be refused together with the bad one, which
        // the unchanged "123" shows afterwards.
        d.define(QStringLiteral("NUM_DOC"), QStringLiteral("888"));
        d.define(QString::fromLatin1(c.coluna), c.valor);
        const Resultado<Documento> r = emUmaTransacao([&](Transaction &tx) { return GravaDocumento(tx, d); });
        ASSERT_FALSE(r.ok()) << "saved";
        EXPECT_EQ(r.recusa().mensagem, c.mensagem);
        EXPECT_EQ(scalar("SELECT NUM_DOC FROM ENTRADAMERCADORIA WHERE CODENTRADA = ?", {n}).toString(), QStringLiteral("123"));
        EXPECT_TRUE(scalar(QStringLiteral("SELECT %1 FROM ENTRADAMERCADORIA WHERE CODENTRADA = ?").arg(QLatin1String(c.coluna)),
                           {n})
                        .isNull());
    }

    // Good values pass.
    EntradaMercadoria::Item item;
    item.produto = 3;
    item.codBarras = CodigoKg;
    item.unidade = QStringLiteral("KG");
    item.quantidade = 0.25;
    item.precoUnitario = 0.125;
    item.ipi = QStringLiteral("0");
    // 9999 is the highest rate accepted and also fills the 4 characters.
    item.icms = QStringLiteral("9999");
    emUmaTransacao([&](Transaction &tx) { return EntradaMercadoria::LancaItem(tx, n, item, 1); });
    EXPECT_EQ(itens(n), 1);
    EXPECT_DOUBLE_EQ(estoque(3).toDouble(), 0.25);
    // Opened after the launch, because launching an item changes the note's own row, such as its
    // total in VALORINICIAL. The document then starts from the row as it is now.
    Documento d = AbreDocumento(db(), EntradaMercadoria::definicao(), n);
    d.define(QStringLiteral("PORCEN_FRETE"), 2.5);
    d.define(QStringLiteral("DESCONTO"), 0.0);
    valorDe(emUmaTransacao([&](Transaction &tx) { return GravaDocumento(tx, d); }));
    EXPECT_DOUBLE_EQ(scalar("SELECT PORCEN_FRETE FROM ENTRADAMERCADORIA WHERE CODENTRADA = ?", {n}).toDouble(), 2.5);
}

// ---- serials -----------------------------------------------------------------

TEST_F(Entrada, ThreeUnitsAskThreeSerialsOnce)
{
    auto f = telaComNota(10);
    digitaItem(f.get(), CodigoSerial, "3");
    QStringList status;
    bool fechou = false;
    // The lambda runs while the click on "OK" waits, so it fills `status` and `fechou` before the
    // checks below read them.
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *s = qobject_cast<TFrmSerie *>(w);
            ASSERT_TRUE(s);
            // Four entries for three units. The serials are stored in capitals, so "ABC2" is the
            // same as "abc2": it is refused, the status stays at " 2 de 3", and "abc3" completes
            // the item.
            for (const char *numero : {"abc1", "abc2", "ABC2", "abc3"}) {
                s->DBEdit1->setText(QString::fromLatin1(numero));
                s->BitBtn1Click();
                status << s->StatusBar1->text();
            }
            // Taken inside the lambda, right after the last serial, so it shows that the dialog
            // closed by itself.
            fechou = !s->isVisible();
        },
        "TFrmSerie");
    dialogs->answerNo(); // "Deseja lançar outro item?"
    clica(f.get(), "BtnLancarItens");
    EXPECT_TRUE(fechou);
    EXPECT_EQ(status, (QStringList{" 1 de 3", " 2 de 3", " 2 de 3", " 3 de 3"}));
    EXPECT_TRUE(dialogs->texts().contains(QStringLiteral("Número de série ABC2 já registrado para este produto!!")));
    EXPECT_TRUE(dialogs->texts().contains(QStringLiteral("Lançamento concluído")));
    // The inner query sorts by the serial's key, so the list comes out in the order of entry.
    EXPECT_EQ(scalar("SELECT LIST(SE_NUMERO_SERIE, ',') FROM (SELECT SE_NUMERO_SERIE FROM SERIE ORDER BY SE_CODSERIE)")
                  .toString(),
              QStringLiteral("ABC1,ABC2,ABC3"));
    // Each serial carries the note's number, supplier, key and bar code. The 4455 was only typed
    // in the header so far, which shows that the header was stored with the item before the
    // serials were taken.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SERIE WHERE SE_NUMERO_DOC = '4455' AND SE_CODFORNECEDOR = 1 AND "
                     "SE_CODENTRADA = ? AND SE_CODBARRAS = ?",
                     {f->codEntrada(), CodigoSerial})
                  .toInt(),
              3);
    EXPECT_DOUBLE_EQ(estoque(2).toDouble(), 3.0);

    // The item with serials cannot go without its stock reversal.
    f->GrdItens->setCurrentIndex(f->GrdItens->model()->index(0, 0));
    dialogs->clear();
    // Deleting without reversal works on the grid's current line, set just above. With serials
    // registered it is refused before any question is asked, so no answer is queued.
    f->ExcluirItem->trigger();
    EXPECT_EQ(dialogs->last(), QStringLiteral("Exite série(s) registrada(s) para este PRODUTO \n"
                                              "é nescessário (Excluir primeiro série(s))!!"));
    EXPECT_EQ(itens(f->codEntrada()), 1);

    // The serial list deletes one serial, kept for the note's save.
    listaSeries(f.get(), 0, [&](TFrmItensSerie *l) {
        EXPECT_EQ(l->DBGrid1->model()->rowCount(), 3);
        l->DBGrid1->selectRow(1);
        dialogs->answerYes();
        l->BtnExcluir->click();
        EXPECT_EQ(l->DBGrid1->model()->rowCount(), 2);
    });
    // The list has dropped a serial, yet the table still has all three: the deletion waits for the
    // note to be saved.
    EXPECT_EQ(series(), 3);

    // With reversal the serials go with the item and the stock is back.
    dialogs->clear();
    dialogs->answerYes();
    // Deleting with reversal takes the item's serials along, the one marked for deletion included,
    // and takes the 3 units out again: 3 - 3 = 0.
    clica(f.get(), "BtnDevolucao");
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Deseja Excluir Este Item?")});
    EXPECT_EQ(series(), 0);
    EXPECT_DOUBLE_EQ(estoque(2).toDouble(), 0.0);
}

// A scanner user keys a whole item with Enter: the bar code, then its
// quantity, price, total, taxes and "OK"; in the serial dialog Enter moves
// from the serial to "&Confirmar" (nothing stored yet), where Enter
// confirms it.
TEST_F(Entrada, EnterWalksTheItemAndConfirmsEachSerialRead)
{
    auto f = telaComNota(10);
    f->DBEdit19->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(f->DBEdit19, CodigoSerial);
    QStringList caminho;
    // Presses Enter wherever the focus is and notes where it goes, so `caminho` records the route
    // itself. A field that kept the focus would appear twice.
    auto enter = [&caminho] {
        Ui::key(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        caminho << QApplication::focusWidget()->objectName();
    };
    enter();
    QTest::keyClicks(f->DBEdit18, "2"); // Enter selected what the box held
    // Five more after the one on the bar code. The sixth stop is the button, and Enter is not
    // pressed on it yet.
    for (int i = 0; i < 5; ++i)
        enter();
    EXPECT_EQ(caminho, (QStringList{"DBEdit18", "DBEdit21", "DBEdit22", "DBEditIPI", "DBEditICMS", "BtnLancarItens"}));
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join(" | ").toStdString();

    QStringList status;
    bool fechou = false;
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *s = qobject_cast<TFrmSerie *>(w);
            ASSERT_TRUE(s);
            for (const char *numero : {"sn-1", "sn-2"}) {
                // Holds at the start of each round, so it also proves that the focus came back to
                // the box after the first serial was confirmed.
                EXPECT_EQ(QApplication::focusWidget(), s->DBEdit1);
                QTest::keyClicks(QApplication::focusWidget(), numero);
                // The count before Enter is compared with the count after it: the first Enter only
                // moves to the button, and the second one stores. A scanner that ends each code
                // with Enter thus cannot store a serial by itself.
                const int antes = series();
                Ui::key(QApplication::focusWidget(), Qt::Key_Return);
                EXPECT_EQ(QApplication::focusWidget(), s->BitBtn1);
                EXPECT_TRUE(s->isVisible());
                EXPECT_EQ(series(), antes);
                Ui::key(QApplication::focusWidget(), Qt::Key_Return);
                status << s->StatusBar1->text();
            }
            fechou = !s->isVisible();
        },
        "TFrmSerie");
    dialogs->answerNo(); // "Deseja lançar outro item?"
    Ui::key(f->BtnLancarItens, Qt::Key_Return);
    EXPECT_TRUE(fechou);
    EXPECT_EQ(status, (QStringList{" 1 de 2", " 2 de 2"}));
    EXPECT_EQ(scalar("SELECT QUANTIDADE FROM ITENS_ENTRADA WHERE COD_ITE_EN = ?", {f->codEntrada()}).toDouble(), 2.0);
    EXPECT_EQ(scalar("SELECT LIST(SE_NUMERO_SERIE, ',') FROM (SELECT SE_NUMERO_SERIE FROM SERIE ORDER BY SE_CODSERIE)")
                  .toString(),
              QStringLiteral("SN-1,SN-2"));
    EXPECT_DOUBLE_EQ(estoque(2).toDouble(), 2.0);

    // Enter on an empty serial box moves on; on "&Confirmar" it confirms
    // nothing and says so; on "&Fechar" it closes.
    const int codId = scalar("SELECT COD_ID FROM ITENS_ENTRADA WHERE COD_ITE_EN = ?", {f->codEntrada()}).toInt();
    // Opened directly for 3 units, while the item already has its 2 serials, so the dialog still
    // has one to ask for and stays open.
    TFrmSerie serie(codId, 3);
    serie.show();
    // QApplication::focusWidget() follows the active window, so the dialog has to be made active
    // before the focus can be checked.
    QApplication::setActiveWindow(&serie);
    serie.DBEdit1->setFocus();
    dialogs->clear();
    Ui::key(serie.DBEdit1, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), serie.BitBtn1);
    EXPECT_TRUE(dialogs->texts().isEmpty());
    Ui::key(serie.BitBtn1, Qt::Key_Return);
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Número de série NÃO Informado!!")});
    EXPECT_EQ(series(), 2);
    serie.BitBtn3->setFocus();
    Ui::key(serie.BitBtn3, Qt::Key_Return);
    EXPECT_FALSE(serie.isVisible());
}

// Both serial dialogs: Enter in the serial moves to "&Confirmar" and the
// dialog stays, nothing stored; Enter there confirms the serial.
TEST_F(Entrada, EnterInTheSerialDialogsMovesToConfirmar)
{
    const int codId = itemComSeries(3); // S-1 and S-2 received of 3
    TestDb::insereLinha(QStringLiteral("ITENS"),
                        {{"COD_ITE_OR", 77}, {"COD_ITEM", 2}, {"COD_ID", 501}, {"QUANTIDADE", 1.0}});
    struct Caso {
        const char *nome;
        // The dialog is built by a function so that it exists only during its own case. Both kinds
        // are used through their common base, which has the serial box and the button.
        std::function<std::unique_ptr<DialogoSerie>()> cria;
        const char *digitado;
        const char *guardado; // counts the serial stored in the row `linha`
        int linha;
    };
    // Capture writes a row in SERIE, and the sale check writes the serial into the sale line. Each
    // case therefore brings its own counting query and the key to bind in it. The serials are
    // typed in small letters and looked for in capitals.
    const Caso casos[] = {
        {"capture", [&] { return std::make_unique<TFrmSerie>(codId, 3); }, "s-3",
         "SELECT COUNT(*) FROM SERIE WHERE SE_CODITEM_ID = ? AND SE_NUMERO_SERIE = 'S-3'", codId},
        {"check", [] { return std::make_unique<TFrmNSerie>(TFrmNSerie::Venda{.produto = 2, .codIdLinha = 501, .unidades = 1, .novaLinha = {}}); },
         "s-1", "SELECT COUNT(*) FROM ITENS WHERE COD_ID = ? AND N_SERIE = 'S-1'", 501},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        auto d = c.cria();
        d->show();
        QApplication::setActiveWindow(d.get());
        d->DBEdit1->setFocus();
        QTest::keyClicks(d->DBEdit1, c.digitado);
        dialogs->clear();
        Ui::key(d->DBEdit1, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), d->BitBtn1);
        EXPECT_TRUE(d->isVisible());
        EXPECT_TRUE(dialogs->texts().isEmpty());
        // 0 after the first Enter and 1 after the second: moving to the button stores nothing.
        EXPECT_EQ(scalar(QString::fromLatin1(c.guardado), {c.linha}).toInt(), 0);
        Ui::key(d->BitBtn1, Qt::Key_Return);
        EXPECT_EQ(scalar(QString::fromLatin1(c.guardado), {c.linha}).toInt(), 1);
    }
}

// Both serial dialogs: "&Confirmar" on an empty serial says so and hands
// the keyboard back to the serial box, so the serial typed next lands there
// and Enter, Enter confirms it.
TEST_F(Entrada, AnEmptySerialRefusedSendsTheKeysBackToTheSerialBox)
{
    const int codId = itemComSeries(3); // S-1 and S-2 received of 3
    TestDb::insereLinha(QStringLiteral("ITENS"),
                        {{"COD_ITE_OR", 77}, {"COD_ITEM", 2}, {"COD_ID", 501}, {"QUANTIDADE", 1.0}});
    struct Caso {
        const char *nome;
        std::function<std::unique_ptr<DialogoSerie>()> cria;
        const char *mensagem;
        const char *digitado;
        const char *guardado; // counts the serial stored in the row `linha`
        int linha;
    };
    // The two dialogs word the empty serial differently, down to the capitals and the blank before
    // the exclamation marks, so each case has its own message.
    const Caso casos[] = {
        {"capture", [&] { return std::make_unique<TFrmSerie>(codId, 3); }, "Número de série NÃO Informado!!", "s-3",
         "SELECT COUNT(*) FROM SERIE WHERE SE_CODITEM_ID = ? AND SE_NUMERO_SERIE = 'S-3'", codId},
        {"check", [] { return std::make_unique<TFrmNSerie>(TFrmNSerie::Venda{.produto = 2, .codIdLinha = 501, .unidades = 1, .novaLinha = {}}); },
         "Número de série NÃO informado !!", "s-1", "SELECT COUNT(*) FROM ITENS WHERE COD_ID = ? AND N_SERIE = 'S-1'", 501},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        auto d = c.cria();
        d->show();
        QApplication::setActiveWindow(d.get());
        d->DBEdit1->setFocus();
        // Enter on the empty box moves on without a message; the refusal comes from the button.
        Ui::key(d->DBEdit1, Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), d->BitBtn1);
        dialogs->clear();
        Ui::key(d->BitBtn1, Qt::Key_Return);
        EXPECT_EQ(dialogs->texts(), QStringList{QString::fromUtf8(c.mensagem)});
        EXPECT_TRUE(d->isVisible());
        // An ASSERT, because the serial is typed into whatever has the focus: on the button the
        // keys would be lost and the checks below would mean nothing.
        ASSERT_EQ(QApplication::focusWidget(), d->DBEdit1);
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.digitado));
        // The box turns the letters into capitals while they are typed, before anything is
        // confirmed.
        EXPECT_EQ(d->DBEdit1->text(), QString::fromLatin1(c.digitado).toUpper());
        Ui::key(QApplication::focusWidget(), Qt::Key_Return);
        Ui::key(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(scalar(QString::fromLatin1(c.guardado), {c.linha}).toInt(), 1);
    }
}

// A serial deleted from an item's list is not deleted by itself: the list
// no longer shows it, the database still has it, and launching another
// item does not store its deletion; the note's save takes it (with
// "&Gravar F2" or Yes on closing), leaving the note without saving brings
// it back.
TEST_F(Entrada, SerialDeletedFromTheListGoesWithTheNotesSaveOnly)
{
    struct Caso {
        const char *nome;
        // How the user ends the note. It queues the answers it needs itself, since saving with F2
        // raises no question and closing does.
        std::function<void(TFrmEntradaMercadoria *)> termina;
        QStringList ficam;
    };
    // Three ends for the same deletion of A-2. Saving and closing with Yes leave A-1 and A-3;
    // closing with No leaves all three.
    const Caso casos[] = {
        {"Gravar F2", [](TFrmEntradaMercadoria *f) { clica(f, "BtnGravar"); }, {"A-1", "A-3"}},
        {"closed, saved",
         [this](TFrmEntradaMercadoria *f) {
             dialogs->answerYes(); // "Gravar alterações da nota?"
             clica(f, "BitBtn3");
         },
         {"A-1", "A-3"}},
        {"closed, not saved",
         [this](TFrmEntradaMercadoria *f) {
             dialogs->answerNo(); // "Gravar alterações da nota?"
             clica(f, "BitBtn3");
             EXPECT_TRUE(dialogs->texts().contains(QStringLiteral("Gravar alterações da nota?")));
         },
         {"A-1", "A-2", "A-3"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The serials of the case before would be refused as already registered, and series()
        // counts the whole table.
        exec("DELETE FROM SERIE");
        auto f = telaComNota(10);
        lancaComSeries(f.get(), {"a-1", "a-2", "a-3"});
        listaSeries(f.get(), 0, [this](TFrmItensSerie *l) {
            // Row 1 is the second line, A-2, counting from 0.
            l->DBGrid1->selectRow(1);
            dialogs->clear();
            dialogs->answerYes(); // "Deseja Excluir Este Registro?"
            ASSERT_TRUE(l->BtnExcluir->isEnabled());
            l->BtnExcluir->click();
            ASSERT_EQ(dialogs->shown().size(), 1u);
            EXPECT_EQ(dialogs->shown().front().title, QStringLiteral("Exclusão de Registros..."));
        });
        EXPECT_EQ(series(), 3);
        // Opening the list again must still hide A-2, although the row exists: the screen
        // remembers the deletion as long as the note is open.
        EXPECT_EQ(listaSeries(f.get(), 0), (QStringList{"A-1", "A-3"}));
        // Another item stores the header with it, not the serial's deletion.
        digitaItem(f.get(), CodigoProduto, "1");
        dialogs->answerNo(); // "Deseja lançar outro item?"
        clica(f.get(), "BtnLancarItens");
        EXPECT_EQ(itens(f->codEntrada()), 2);
        // Launching the second item saved the header but must not have carried out the deletion,
        // so three rows remain.
        EXPECT_EQ(series(), 3);

        dialogs->clear();
        c.termina(f.get());
        // Compared as the exact serials in their order of entry, so a wrong one deleted would show
        // as well as a wrong count.
        EXPECT_EQ(scalar("SELECT LIST(SE_NUMERO_SERIE, ',') FROM (SELECT SE_NUMERO_SERIE FROM SERIE ORDER BY "
                         "SE_CODSERIE)")
                      .toString()
                      .split(QLatin1Char(',')),
                  c.ficam);
        EXPECT_EQ(itens(f->codEntrada()), 2);
    }
}

// Closing the screen with an item half typed asks to store it: Yes
// launches it as "OK" would, No drops it (and the note left without items
// goes); an item refused on Yes says why and keeps the screen open on it.
TEST_F(Entrada, ClosingWithAnItemHalfTypedAsksToStoreIt)
{
    struct Caso {
        const char *quantidade;
        bool sim;
        int itens;
        // Whether the screen is still open after the attempt to close it.
        bool aberta;
    };
    // 4 units stored with Yes, 4 units dropped with No, and 1,5 pieces refused on Yes, which stops
    // the closing.
    for (const Caso &c : {Caso{"4", true, 1, false}, Caso{"4", false, 0, false}, Caso{"1,5", true, 0, true}}) {
        SCOPED_TRACE(testing::Message() << c.quantidade << (c.sim ? " Yes" : " No"));
        // The case before leaves 4 units in stock. Setting the balance to 0 lets each case expect
        // its own move only; in the first round there is no row yet to change.
        exec("UPDATE ESTOQUE SET EST_QUANTIDADE = 0");
        auto f = telaComNota(10);
        const int n = f->codEntrada();
        digitaItem(f.get(), CodigoProduto, QString::fromLatin1(c.quantidade));
        dialogs->clear();
        c.sim ? dialogs->answerYes() : dialogs->answerNo(); // "Gravar alterações dos itens?"
        clica(f.get(), "BitBtn3");
        ASSERT_FALSE(dialogs->shown().empty());
        EXPECT_EQ(dialogs->shown().front().text, QStringLiteral("Gravar alterações dos itens?"));
        EXPECT_EQ(dialogs->shown().front().title, QStringLiteral("Dados Alterados"));
        // One question when the closing goes through; the refused item adds the message that says
        // why.
        EXPECT_EQ(dialogs->shown().size(), c.aberta ? 2u : 1u) << dialogs->texts().join("|").toStdString();
        EXPECT_EQ(f->isVisible(), c.aberta);
        EXPECT_EQ(itens(n), c.itens);
        // The one item launched has 4 units, so the balance is 4 or 0. A missing row also reads as
        // 0 here.
        EXPECT_DOUBLE_EQ(estoque(1).toDouble(), c.itens * 4.0);
        // The note stays while the screen is open on it or when it got its item. In the No case it
        // is left empty and is deleted with the closing.
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM ENTRADAMERCADORIA WHERE CODENTRADA = ?", {n}).toInt(),
                  c.aberta ? 1 : c.itens);
    }
}

// Goes through the check that gives a received serial to a sale line, first through the dialog and
// then with two connections that want the same serial.
TEST_F(Entrada, SaleSideSerialCheck)
{
    // Two received serials: S-1 is sold through the dialog, and S-2 is kept for the two competing
    // sales.
    itemComSeries(2);
    // Two sale lines of the serial product and one of another.
    for (int id : {501, 502, 503})
        TestDb::insereLinha(QStringLiteral("ITENS"),
                            {{"COD_ITE_OR", 77}, {"COD_ITEM", id == 503 ? 1 : 2}, {"COD_ID", id}, {"QUANTIDADE", 1.0}});

    TFrmNSerie dlg({.produto = 2, .codIdLinha = 501, .unidades = 1, .novaLinha = {}});
    struct Caso {
        QString numero;
        QString mensagem;
    };
    for (const Caso &c : {Caso{"", "Número de série NÃO informado !!"},
                          Caso{"X-9", "Número de série NÃO Cadastrado/Encontrado !!"}}) {
        dialogs->clear();
        dlg.DBEdit1->setText(c.numero);
        dlg.BitBtn1Click();
        EXPECT_EQ(dialogs->last(), c.mensagem);
    }
    // A serial of another product.
    emUmaTransacao([&](Transaction &tx) {
        // A serial that exists but belongs to product 1. It separates the answer "not this
        // product's" from "not found" given for X-9.
        Sql::executa(tx, QStringLiteral("INSERT INTO SERIE (SE_CODSERIE, SE_CODPRODUTO, SE_NUMERO_SERIE) VALUES (90, 1, 'P-1')"));
    });
    dialogs->clear();
    dlg.DBEdit1->setText(QStringLiteral("P-1"));
    dlg.BitBtn1Click();
    EXPECT_EQ(dialogs->last(), QStringLiteral("Número de série NÃO pertence a este produto !!"));

    dialogs->clear();
    dlg.DBEdit1->setText(QStringLiteral("s-1"));
    dlg.BitBtn1Click();
    EXPECT_TRUE(dialogs->texts().isEmpty());
    // One unit with its serial given leaves none to ask for. The typed "s-1" was matched and
    // stored as S-1.
    EXPECT_EQ(dlg.QtdSeriesVenda(), 0);
    EXPECT_EQ(scalar("SELECT N_SERIE FROM ITENS WHERE COD_ID = 501").toString(), QStringLiteral("S-1"));

    // A serial already sold is refused for another line.
    const Resultado<> vendida =
        emUmaTransacao([&](Transaction &tx) { return Series::VendeSerie(tx, 2, QStringLiteral("S-1"), 502); });
    ASSERT_FALSE(vendida.ok());
    EXPECT_EQ(vendida.recusa().mensagem, QStringLiteral("Número de série já vendido !!"));
    // Two sales taking the same serial at the same moment: whichever way the
    // two meet, the second one ends refused as sold.
    Transaction primeira(DM->IBDatabase1());
    valorDe(Series::VendeSerie(primeira, 2, QStringLiteral("S-2"), 502));
    QString resultado;
    // The thread opens its own connection, since a QSqlDatabase may only be used in the thread
    // that created it. It reports through `resultado`, which is not read until join() has
    // returned.
    std::thread outra([&] {
        const QString nome = QStringLiteral("outra_estacao");
        {
            // The block around this handle ends before removeDatabase(), which needs all handles
            // and queries of the connection to be gone.
            QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
            c.setDatabaseName(mainPath());
            c.setUserName(Config::dbUser());
            c.setPassword(Config::dbPassword());
            c.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
            if (!c.open()) {
                resultado = c.lastError().text();
            } else {
                try {
                    const Resultado<> r = emTransacaoVerificada(
                        c, [](Transaction &tx) { return Series::VendeSerie(tx, 2, QStringLiteral("S-2"), 501); });
                    resultado = r ? QStringLiteral("vendido duas vezes") : r.recusa().mensagem;
                } catch (const DbError &e) {
                    resultado = e.text();
                }
                c.close();
            }
        }
        QSqlDatabase::removeDatabase(nome);
    });
    // The commit may come before the other sale looks at the serial or while it is waiting for it.
    // Both orders must end in the same refusal, so no pause is needed between the two threads.
    primeira.commit();
    outra.join();
    EXPECT_EQ(resultado, QStringLiteral("Número de série já vendido !!"));
    // One sale line has S-2, whichever way the two met.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ITENS WHERE N_SERIE = 'S-2'").toInt(), 1);
}

// Every serial refusal comes back as the refusal to show (naming the serial's
// box), and nothing of it is written.
TEST_F(Entrada, SerialRefusalsAreReturnedAndWriteNothing)
{
    const int codId = itemComSeries(3);
    for (int id : {501, 502})
        TestDb::insereLinha(QStringLiteral("ITENS"), {{"COD_ITE_OR", 77}, {"COD_ITEM", 2}, {"COD_ID", id}, {"QUANTIDADE", 1.0}});
    exec("INSERT INTO SERIE (SE_CODSERIE, SE_CODPRODUTO, SE_NUMERO_SERIE) VALUES (90, 1, 'P-1')");
    valorDe(emUmaTransacao([](Transaction &tx) { return Series::VendeSerie(tx, 2, QStringLiteral("S-1"), 501); }));

    // Builds the operation to be run later. The inner lambda copies its arguments, because it is
    // called after this outer one has returned. The registered serial's key is dropped so that
    // both operations have the same result type.
    auto registra = [&](int item, const QString &numero) {
        return [=](Transaction &tx) { return semValor(Series::RegistraSerie(tx, item, numero)); };
    };
    auto vende = [](const QString &numero, int linha) {
        return [=](Transaction &tx) { return Series::VendeSerie(tx, 2, numero, linha); };
    };
    // Each case breaks one condition only. 46 letters pass the column's 45 by one, two blanks
    // count as empty, and "s-2" meets the stored S-2 because small letters make no difference.
    const std::vector<CasoRecusa> casos{
        {"an empty serial received", registra(codId, QStringLiteral("  ")),
         QStringLiteral("Número de série NÃO Informado!!")},
        {"a serial longer than its column", registra(codId, QString(46, QLatin1Char('A'))),
         QStringLiteral("Número de série: no máximo 45 caracteres.")},
        {"an inward item gone", registra(9999, QStringLiteral("S-9")),
         QStringLiteral("Item 9999 da entrada não encontrado.")},
        {"a serial received twice", registra(codId, QStringLiteral("s-2")),
         QStringLiteral("Número de série S-2 já registrado para este produto!!")},
        {"an empty serial sold", vende(QString(), 502), QStringLiteral("Número de série NÃO informado !!")},
        {"a serial never received", vende(QStringLiteral("X-9"), 502),
         QStringLiteral("Número de série NÃO Cadastrado/Encontrado !!")},
        {"another product's serial", vende(QStringLiteral("P-1"), 502),
         QStringLiteral("Número de série NÃO pertence a este produto !!")},
        {"a serial already sold", vende(QStringLiteral("S-1"), 502), QStringLiteral("Número de série já vendido !!")},
        {"a sale line gone", vende(QStringLiteral("S-2"), 999), QStringLiteral("Item da venda não encontrado.")},
    };
    confereRecusas(DM->IBDatabase1(), casos, Dialogs::Kind::Warning);
    // The three from the set-up, S-1, S-2 and P-1: none of the refused registrations added a row.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM SERIE").toInt(), 3);
    EXPECT_TRUE(scalar("SELECT N_SERIE FROM ITENS WHERE COD_ID = 502").isNull());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ITENS WHERE N_SERIE = 'S-2'").toInt(), 0);
    // The refusal names the serial's box.
    Transaction tx(DM->IBDatabase1());
    EXPECT_EQ(Series::VendeSerie(tx, 2, QStringLiteral("X-9"), 502).recusa().campo, QStringLiteral("DBEdit1"));
}

// A note another workstation deleted: what the inward operations would do
// with it is refused, and its stock is not moved.
TEST_F(Entrada, OperationsOnANoteGoneAreRefused)
{
    // A balance of 7 that must not change. The note 9999 does not exist, yet item 900 points to it
    // with 2 units, so a reversal that skipped the note would show as a different balance.
    exec("INSERT INTO ESTOQUE (EST_CODIGO_PRO, EST_CODIGO, EST_CODFILIAL, EST_QUANTIDADE) VALUES (1, 1, 1, 7)");
    // An item left without its note.
    TestDb::insereLinha(QStringLiteral("ITENS_ENTRADA"),
                        {{"COD_ITE_EN", 9999}, {"COD_ITEM", 1}, {"COD_ID", 900}, {"QUANTIDADE", 2.0}});
    EntradaMercadoria::Item item;
    item.produto = 1;
    item.codBarras = CodigoProduto;
    item.quantidade = 2;
    item.precoUnitario = 10;
    const QString semNota = QStringLiteral("Entrada de mercadoria 9999 não encontrada.");
    // The three operations look for the note first and give the same message, with its number,
    // when it is gone.
    const std::vector<CasoRecusa> casos{
        {"an item added", [&](Transaction &tx) { return semValor(EntradaMercadoria::LancaItem(tx, 9999, item, 1)); },
         semNota},
        {"an item taken out with its stock",
         [](Transaction &tx) { return EntradaMercadoria::ExcluiItem(tx, 9999, 900, true); }, semNota},
        {"the note deleted", [](Transaction &tx) { return EntradaMercadoria::ExcluiNota(tx, 9999); }, semNota},
    };
    confereRecusas(DM->IBDatabase1(), casos, Dialogs::Kind::Warning);
    EXPECT_DOUBLE_EQ(estoque(1).toDouble(), 7.0);
    EXPECT_EQ(itens(9999), 1);
}

// ---- deletions ---------------------------------------------------------------

TEST_F(Entrada, NoteDeletionReversesEverythingAndRefusesPaidPayables)
{
    // Starts from 7 so that the reversal can be told from a reset: 7 + 2 + 3 = 12 after the
    // launches, and 12 - 5 = 7 after the deletion.
    exec("INSERT INTO ESTOQUE (EST_CODIGO_PRO, EST_CODIGO, EST_CODFILIAL, EST_QUANTIDADE) VALUES (1, 1, 1, 7)");
    const int n = nota(10);
    lanca(n, 1, 2);
    lanca(n, 1, 3);
    const int codId = lanca(n, 2, 1, CodigoSerial);
    emUmaTransacao([&](Transaction &tx) { return Series::RegistraSerie(tx, codId, QStringLiteral("Z1")); });
    EXPECT_DOUBLE_EQ(estoque(1).toDouble(), 12.0);
    // One payable paid and one not. A single paid one is enough to refuse the whole deletion.
    exec("INSERT INTO CONTA (CONT_CODIGO, CONT_CODENTRADA, CONT_SITUACAO) VALUES (1, ?, 'Paga')", {n});
    exec("INSERT INTO CONTA (CONT_CODIGO, CONT_CODENTRADA, CONT_SITUACAO) VALUES (2, ?, 'Nao Paga')", {n});

    auto f = abre<TFrmEntradaMercadoria>();
    // The screen opens on the last note. Without this the deletion could hit another one.
    ASSERT_EQ(f->codEntrada(), n);
    EXPECT_EQ(f->GrdItens->model()->rowCount(), 3);
    dialogs->answerYes();
    clica(f.get(), "BtnExcluir");
    EXPECT_EQ(dialogs->last(), QStringLiteral("Esta entrada tem conta a pagar já paga: não pode ser excluída."));
    // The refusal comes after the user said Yes, so the items and the balance must still be
    // complete.
    EXPECT_EQ(itens(n), 3);
    EXPECT_DOUBLE_EQ(estoque(1).toDouble(), 12.0);

    exec("UPDATE CONTA SET CONT_SITUACAO = 'Nao Paga' WHERE CONT_CODIGO = 1");
    dialogs->clear();
    dialogs->answerYes();
    clica(f.get(), "BtnExcluir");
    EXPECT_EQ(dialogs->texts(), (QStringList{QStringLiteral("Deseja Excluir Este Registro?"),
                                             QStringLiteral("Entrada de mercadoria excluida com sucesso !!!")}));
    EXPECT_DOUBLE_EQ(estoque(1).toDouble(), 7.0);
    // Product 2 went in with 1 unit and its serial: the balance returns to 0 and the serial is
    // deleted as well.
    EXPECT_DOUBLE_EQ(estoque(2).toDouble(), 0.0);
    EXPECT_EQ(itens(n), 0);
    EXPECT_EQ(series(), 0);
    // The unpaid payables go together with the note.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CONTA WHERE CONT_CODENTRADA = ?", {n}).toInt(), 0);
    EXPECT_FALSE(scalar("SELECT 1 FROM ENTRADAMERCADORIA WHERE CODENTRADA = ?", {n}).isValid());
}

// A receivable names its sale in the column that names a payable's note, so
// a sale and a note may share the number: deleting the note leaves the
// sale's titles alone, paid or not.
TEST_F(Entrada, NoteDeletionLeavesTheReceivablesOfASaleWithTheSameNumber)
{
    const int n = nota(10);
    lanca(n, 1, 2);
    // Type 1 is the payable of this note, and type 2 marks the titles of a sale that has the same
    // number. The paid title 2 must not block the deletion, and titles 2 and 3 must survive it;
    // only title 1 goes.
    exec("INSERT INTO CONTA (CONT_CODIGO, CONT_CODENTRADA, CONT_TIPOCONTA, CONT_SITUACAO) VALUES (1, ?, 1, 'Nao Paga')", {n});
    exec("INSERT INTO CONTA (CONT_CODIGO, CONT_CODENTRADA, CONT_TIPOCONTA, CONT_SITUACAO) VALUES (2, ?, 2, 'Paga')", {n});
    exec("INSERT INTO CONTA (CONT_CODIGO, CONT_CODENTRADA, CONT_TIPOCONTA, CONT_SITUACAO) VALUES (3, ?, 2, 'Nao Paga')", {n});

    auto f = abre<TFrmEntradaMercadoria>();
    ASSERT_EQ(f->codEntrada(), n);
    dialogs->answerYes();
    clica(f.get(), "BtnExcluir");
    EXPECT_EQ(dialogs->last(), QStringLiteral("Entrada de mercadoria excluida com sucesso !!!"));
    EXPECT_FALSE(scalar("SELECT 1 FROM ENTRADAMERCADORIA WHERE CODENTRADA = ?", {n}).isValid());
    EXPECT_FALSE(scalar("SELECT 1 FROM CONTA WHERE CONT_CODIGO = 1").isValid());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CONTA WHERE CONT_CODIGO IN (2, 3)").toInt(), 2);
}

// The grid's own deletion removes the item and leaves its units in stock, unlike "BtnDevolucao",
// which takes them out again. The question says so to the user.
TEST_F(Entrada, ItemDeletionWithoutReversalKeepsTheStock)
{
    const int n = nota(10);
    lanca(n, 1, 4);
    auto f = abre<TFrmEntradaMercadoria>();
    // The deletion works on the current line, which has to be set because nobody clicked the grid.
    f->GrdItens->setCurrentIndex(f->GrdItens->model()->index(0, 0));
    dialogs->answerYes();
    f->ExcluirItem->trigger();
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Deseja Excluir Este Item sem Devolver para o estoque?")});
    EXPECT_EQ(itens(n), 0);
    EXPECT_DOUBLE_EQ(estoque(1).toDouble(), 4.0);

    // Nothing left to delete with reversal.
    dialogs->clear();
    // Editing is switched on first; with no item left the button then answers with a message and
    // asks nothing.
    clica(f.get(), "BtnEditar");
    clica(f.get(), "BtnDevolucao");
    EXPECT_EQ(dialogs->last(), QStringLiteral("Não existe nenhum produto lançado!! "));
}

// A note without items goes when the screen closes; one with items must stay, whatever the user
// answers about the header.
TEST_F(Entrada, ClosingNeverDeletesASavedNoteWithItems)
{
    const int n = nota(10);
    lanca(n, 1, 1);
    auto f = abre<TFrmEntradaMercadoria>();
    clica(f.get(), "BtnEditar");
    Ui::type(f.get(), "DBEdit11", "999");
    tab();
    dialogs->clear();
    // No drops the typed number only: the row keeps "123" and the item stays.
    dialogs->answerNo(); // "Gravar alterações da nota?"
    clica(f.get(), "BitBtn3");
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Gravar alterações da nota?")});
    EXPECT_EQ(dialogs->shown().front().title, QStringLiteral("Dados Alterados"));
    EXPECT_EQ(scalar("SELECT NUM_DOC FROM ENTRADAMERCADORIA WHERE CODENTRADA = ?", {n}).toString(), QStringLiteral("123"));
    EXPECT_EQ(itens(n), 1);

    // Yes stores the header as typed.
    f = abre<TFrmEntradaMercadoria>();
    clica(f.get(), "BtnEditar");
    Ui::type(f.get(), "DBEdit11", "999");
    tab();
    dialogs->answerYes();
    clica(f.get(), "BitBtn3");
    EXPECT_EQ(scalar("SELECT NUM_DOC FROM ENTRADAMERCADORIA WHERE CODENTRADA = ?", {n}).toString(), QStringLiteral("999"));
}

// A reversal follows the note's current transaction. If the effect could change under launched
// items, they would be reversed in another way than they were entered.
TEST_F(Entrada, TheStockEffectOfANoteWithItemsCannotChange)
{
    const int n = nota(10);
    lanca(n, 1, 2);
    auto f = abre<TFrmEntradaMercadoria>();
    clica(f.get(), "BtnEditar");
    escolhe(f->DBLookupComboBox3, 12); // no stock move: the 2 units would never be reversed
    NotaEmLancamentoN(f.get());
    dialogs->clear();
    clica(f.get(), "BtnGravar");
    EXPECT_TRUE(dialogs->last().startsWith(QStringLiteral("Esta nota já tem itens lançados")));
    // The refused save leaves transaction 10 in the row, so the 2 units can still be reversed.
    EXPECT_EQ(scalar("SELECT CODDOCUMENTO FROM ENTRADAMERCADORIA WHERE CODENTRADA = ?", {n}).toInt(), 10);

    // Another transaction that also enters stock is fine.
    transacao(13, "COMPRA 2", "ENTRADA", "CUSTO");
    f = abre<TFrmEntradaMercadoria>();
    clica(f.get(), "BtnEditar");
    escolhe(f->DBLookupComboBox3, 13);
    NotaEmLancamentoN(f.get());
    dialogs->clear();
    clica(f.get(), "BtnGravar");
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->last().toStdString();
    EXPECT_EQ(scalar("SELECT CODDOCUMENTO FROM ENTRADAMERCADORIA WHERE CODENTRADA = ?", {n}).toInt(), 13);
    EXPECT_FALSE(f->editando());
}

// ---- searches ----------------------------------------------------------------

TEST_F(Entrada, NoteSearchByControlNumberAndByNumberSupplierAndType)
{
    // The same number from two suppliers, so the number alone cannot settle which note is meant.
    // The type of note `a` is changed below to tell the two apart by that as well.
    const int a = nota(10, QStringLiteral("100"), 1);
    const int b = nota(10, QStringLiteral("100"), 2);
    exec("UPDATE ENTRADAMERCADORIA SET STATUS = 'ORCAMEN' WHERE CODENTRADA = ?", {a});
    TFrmPesquisaNotaEntrada p;
    EXPECT_EQ(p.ComboBox1->count(), 3);
    struct Caso {
        QString numero;
        int fornecedor;
        QString tipo;
        std::optional<int> nota;
    };
    // Number, supplier and type must all fit. Supplier 1 has its 100 only as ORCAMEN, "0100" is
    // compared as text and finds nothing, and 0 stands for no supplier chosen, which finds nothing
    // either.
    for (const Caso &c : {Caso{"100", 2, "ENTRADA", b}, Caso{"100", 1, "ORCAMEN", a}, Caso{"100", 1, "ENTRADA", {}},
                          Caso{"0100", 2, "ENTRADA", {}}, Caso{"100", 0, "ENTRADA", {}}}) {
        // Cleared in each round, so a note found earlier cannot pass for the result of this one.
        p.notaEncontrada.reset();
        p.EditNumero->setText(c.numero);
        p.DBLookupComboBox1->setCurrentIndex(c.fornecedor ? p.DBLookupComboBox1->findData(c.fornecedor) : -1);
        p.ComboBox1->setCurrentText(c.tipo);
        dialogs->clear();
        p.BtnConfirmarClick();
        EXPECT_EQ(p.notaEncontrada, c.nota) << c.numero.toStdString() << " " << c.fornecedor;
        EXPECT_EQ(dialogs->last(), c.nota ? QStringLiteral("NOTA Encontrada")
                                          : QStringLiteral("Não existe nenhuma NOTA cadastrada com esse número para "
                                                           "este fornecedor!!!"));
    }
    p.notaEncontrada.reset();
    p.Edit1->setText(QString::number(a));
    p.BitBtn3Click();
    EXPECT_EQ(p.notaEncontrada, a);
    p.Edit1->setText(QStringLiteral("999"));
    dialogs->clear();
    p.BitBtn3Click();
    EXPECT_EQ(dialogs->last(), QStringLiteral("Numero não encontrado!!"));

    // F3 on the screen moves to the note found.
    auto f = abre<TFrmEntradaMercadoria>();
    // The screen opens on the last note, b. Ending on a after F3 therefore proves that it moved.
    EXPECT_EQ(f->codEntrada(), b);
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *d = qobject_cast<TFrmPesquisaNotaEntrada *>(w);
            ASSERT_TRUE(d);
            d->Edit1->setText(QString::number(a));
            d->BitBtn3Click();
            d->accept();
        },
        "TFrmPesquisaNotaEntrada");
    Ui::key(f.get(), Qt::Key_F3);
    EXPECT_EQ(f->codEntrada(), a);
}

// The builders return the statement and its values apart. The typed text is data, even when it
// contains an apostrophe or a percent sign.
TEST_F(Entrada, SupplierAndPurchaseSearchesBindWhatIsTyped)
{
    nota(10, QStringLiteral("100"), 1);
    nota(10, QStringLiteral("200"), 2);
    // A name with a percent sign and one with an apostrophe, the two characters that mean
    // something in a LIKE pattern and in an SQL text.
    exec("INSERT INTO TBFORNECEDOR (CONTROLE, CODIGO, EMPRESA, FANTASIA, ESTADO) VALUES (3, '3', '100% SUL', "
         "'O''BRIEN', 'PR')");
    // One reader for both kinds of search: it takes CONTROLE where the result has it and NUM_DOC
    // where it does not. The query must exist, since the optional is opened without asking; the
    // loop asserts that before calling.
    auto linhas = [](const std::optional<EntradaMercadoria::Consulta> &c) {
        QStringList r;
        QSqlQuery q = Sql::consulta(DM->IBDatabase1(), c->sql, c->valores);
        while (q.next())
            r << q.value(q.record().indexOf(QStringLiteral("CONTROLE")) >= 0 ? q.record().indexOf(QStringLiteral("CONTROLE"))
                                                                              : q.record().indexOf(QStringLiteral("NUM_DOC")))
                     .toString();
        return r;
    };
    struct Caso {
        bool compras;
        QString chave, texto;
        QStringList esperado;
    };
    // A code that is no number gives an empty result and not an error. "FORNECEDOR S" matches both
    // SUL and SP from the start of the name, and "PAULI" finds note 200 through the trade name of
    // supplier 2.
    for (const Caso &c : {Caso{false, "Código", "2", {"2"}}, Caso{false, "Código", "x", {}},
                          Caso{false, "Razão Social", "FORNECEDOR S", {"1", "2"}},
                          Caso{false, "Razão Social por Trecho", "0%", {"3"}},
                          Caso{false, "Fantasia por Trecho", "'BRI", {"3"}}, Caso{false, "UF", "SP", {"2"}},
                          Caso{true, "Número NF", "200", {"200"}}, Caso{true, "Por Código Fornecedor", "1", {"100"}},
                          Caso{true, "Por Nome   Fornecedor", "PAULI", {"200"}}}) {
        const auto consulta = c.compras ? EntradaMercadoria::ConsultaCompras(c.chave, c.texto)
                                        : EntradaMercadoria::ConsultaFornecedor(c.chave, c.texto);
        ASSERT_TRUE(consulta) << c.chave.toStdString();
        QStringList r = linhas(consulta);
        // Sorted so that the comparison does not depend on the order the search gives.
        r.sort();
        EXPECT_EQ(r, c.esperado) << c.chave.toStdString() << " " << c.texto.toStdString();
    }
    // Without a search key there is no statement to run, so nothing is returned.
    EXPECT_FALSE(EntradaMercadoria::ConsultaFornecedor(QString(), QStringLiteral("X")));
}

TEST_F(Entrada, SerialLookupOpensTheNoteThatReceivedIt)
{
    // The lookup opens the inward screen through the registry; it must be there before the serial
    // is confirmed.
    RegistroTelas::registra<TFrmEntradaMercadoria>();
    const int n = nota(10);
    const int codId = lanca(n, 2, 1, CodigoSerial);
    // The screen would open on this later note by itself, so arriving at n shows that the lookup
    // led it there.
    nota(10, QStringLiteral("555")); // a later note
    emUmaTransacao([&](Transaction &tx) { return Series::RegistraSerie(tx, codId, QStringLiteral("K-77")); });
    textosPrincipal().NovoRegistroAutomatico = true;
    auto f = abre<TFrmConsultaSerie>();
    Ui::type(f.get(), "Edit1", "NAO-EXISTE");
    dialogs->clear();
    Ui::key(f->Edit1, Qt::Key_Return);
    EXPECT_EQ(dialogs->last(), QStringLiteral("Numéro de Série NÃO Encontrado!!"));
    // The flag was set just before the lookup opened, and by now it is off, although this first
    // search found nothing.
    EXPECT_FALSE(textosPrincipal().NovoRegistroAutomatico);

    int aberta = 0;
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *e = qobject_cast<TFrmEntradaMercadoria *>(w);
            ASSERT_TRUE(e);
            // The number is taken inside the lambda, while the screen is open. Closing it there
            // lets the click on the button return.
            aberta = e->codEntrada();
            e->close();
        },
        "TFrmEntradaMercadoria");
    Ui::type(f.get(), "Edit1", "K-77");
    clica(f.get(), "BtnConfirmar");
    EXPECT_EQ(aberta, n);
    EXPECT_EQ(f->DBGrid1->model()->rowCount(), 1);
}

// What the screen works out and nobody types looks it, a note looked at or
// being typed: the totals and the item's description wear the window's face.
TEST_F(Entrada, WorkedOutFieldsLookReadOnly)
{
    const int n = nota(10);
    lanca(n, 1, 2);
    // Two screens at once: the first shows a stored note, and the second is typing a new one. The
    // fields must look the same in both.
    auto consulta = abre<TFrmEntradaMercadoria>();
    auto nova = telaComNota();
    for (TFrmEntradaMercadoria *f : {consulta.get(), nova.get()}) {
        SCOPED_TRACE(f == nova.get() ? "editing" : "browsing");
        for (const char *nome : {"DBEditTotalProdutos", "DBEditDespesas", "DBEditTotalIPI", "DBEditDesconto",
                                 "DBEditValorTotal", "DBEdit20"}) {
            auto *e = Ui::find<QLineEdit>(f, QString::fromLatin1(nome));
            ASSERT_TRUE(e) << nome;
            EXPECT_TRUE(e->isReadOnly()) << nome;
            // Read-only alone does not change the background, so the colours are compared: the
            // field's own background must be that of the window around it.
            EXPECT_EQ(e->palette().color(QPalette::Base), e->palette().color(QPalette::Window)) << nome;
        }
    }
}

// Writes pictures for a person to look at. It runs only when the variable names a folder and is
// reported as skipped otherwise; it checks that the files could be written, not what they show.
TEST_F(Entrada, Screenshots)
{
    const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
    if (pasta.isEmpty())
        GTEST_SKIP() << "VENDRAL_SHOTS not set";
    const int n = nota(10);
    lanca(n, 1, 2);
    lanca(n, 3, 1, CodigoKg);
    auto f = abre<TFrmEntradaMercadoria>();
    f->resize(1024, 768);
    QApplication::processEvents();
    EXPECT_TRUE(Ui::grab(f.get(), QDir(pasta).filePath(QStringLiteral("entrada_mercadoria.png"))));
    TFrmPesquisaNotaEntrada p;
    p.show();
    EXPECT_TRUE(Ui::grab(&p, QDir(pasta).filePath(QStringLiteral("pesquisa_nota_entrada.png"))));
    const int codId = lanca(n, 2, 2, CodigoSerial);
    emUmaTransacao([&](Transaction &tx) { return Series::RegistraSerie(tx, codId, QStringLiteral("A-1")); });
    // One of the two serials is already registered, so the dialog is shown halfway through its
    // count.
    TFrmSerie s(codId, 2);
    s.show();
    EXPECT_TRUE(Ui::grab(&s, QDir(pasta).filePath(QStringLiteral("serie.png"))));
    TFrmItensSerie l(codId);
    l.show();
    EXPECT_TRUE(Ui::grab(&l, QDir(pasta).filePath(QStringLiteral("itens_serie.png"))));
    TFrmConsultaSerie c;
    c.show();
    EXPECT_TRUE(Ui::grab(&c, QDir(pasta).filePath(QStringLiteral("consulta_serie.png"))));
    TFrmNSerie ns({.produto = 2, .codIdLinha = 1, .unidades = 1, .novaLinha = {}});
    ns.show();
    EXPECT_TRUE(Ui::grab(&ns, QDir(pasta).filePath(QStringLiteral("nserie.png"))));
}

} // namespace

// ---- the operations the screen runs, without a window ------------------------

TEST_F(Entrada, AnItemLaunchedWithTheHeaderAsTypedStoresBothOrNeither)
{
    // The note is stored as "123". The document then changes the number in memory only, and the
    // launch has to carry that into the row.
    const int n = nota(10);
    Documento d = AbreDocumento(db(), EntradaMercadoria::definicao(), n);
    d.define(QStringLiteral("NUM_DOC"), QStringLiteral("777"));
    EntradaMercadoria::Item item;
    item.produto = 1;
    item.codBarras = CodigoProduto;
    item.quantidade = 4;
    item.precoUnitario = 10;
    // Takes the connection and not a transaction, because it runs its own around the header and
    // the item. The result gives the header as stored, the item's key and the stock effect used.
    const Resultado<EntradaMercadoria::Lancamento> r = EntradaMercadoria::LancaItemNaNota(db(), d, item, 1);
    ASSERT_TRUE(r) << r.recusa().mensagem.toStdString();
    EXPECT_EQ(r->estoque, QStringLiteral("ENTRADA"));
    EXPECT_EQ(r->gravado.valor(QStringLiteral("NUM_DOC")).toString(), QStringLiteral("777"));
    EXPECT_EQ(scalar("SELECT NUM_DOC FROM ENTRADAMERCADORIA WHERE CODENTRADA = ?", {n}).toString(), QStringLiteral("777"));
    // The key returned is compared with the stored row, since serials are registered under it.
    EXPECT_EQ(scalar("SELECT COD_ID FROM ITENS_ENTRADA WHERE COD_ITE_EN = ?", {n}).toInt(), r->codId);
    EXPECT_DOUBLE_EQ(estoque(1).toDouble(), 4.0);

    // Another stock effect under a note with items: refused, nothing stored.
    d.define(QStringLiteral("CODDOCUMENTO"), 11);
    d.define(QStringLiteral("NUM_DOC"), QStringLiteral("888"));
    const Resultado<EntradaMercadoria::Lancamento> recusado = EntradaMercadoria::LancaItemNaNota(db(), d, item, 1);
    EXPECT_FALSE(recusado);
    EXPECT_EQ(scalar("SELECT NUM_DOC FROM ENTRADAMERCADORIA WHERE CODENTRADA = ?", {n}).toString(), QStringLiteral("777"));
    EXPECT_EQ(itens(n), 1);
    EXPECT_DOUBLE_EQ(estoque(1).toDouble(), 4.0);
}

// What the screen calls on closing. The caller says whether an empty note may go; the operation
// itself looks for items and for paid payables.
TEST_F(Entrada, ANoteLeftWithoutItemsIsDiscardedOnlyWhenAskedAndNotWithAPaidPayable)
{
    struct Caso {
        const char *nome;
        bool comItem, descarta, paga;
        // The number of items the operation reports, compared only when it did not refuse.
        int itens;
        bool ok, fica;
    };
    // Only the first case deletes the note: empty, and asked to. An item or a missing request
    // keeps it with a good result, while a paid payable on an empty note is a refusal.
    const Caso casos[] = {
        {"empty, discarded", false, true, false, 0, true, false},
        {"empty, kept (a new note)", false, false, false, 0, true, true},
        {"with an item", true, true, false, 1, true, true},
        {"empty with a paid payable", false, true, true, 0, false, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        const int n = nota(10);
        if (c.comItem)
            lanca(n, 1, 1);
        // The note's number also serves as the payable's own key, which keeps it unique across the
        // cases.
        if (c.paga)
            exec("INSERT INTO CONTA (CONT_CODIGO, CONT_CODENTRADA, CONT_SITUACAO) VALUES (?, ?, 'Paga')", {n, n});
        const Resultado<int> r = EntradaMercadoria::DescartaNotaVazia(db(), n, c.descarta);
        ASSERT_EQ(bool(r), c.ok);
        if (r) {
            EXPECT_EQ(*r, c.itens);
        }
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM ENTRADAMERCADORIA WHERE CODENTRADA = ?", {n}).toInt(), c.fica ? 1 : 0);
    }
}

// A plain TEST without the fixture: the function only builds a statement and its value, so no
// database is needed.
TEST(EntradaConsultaProduto, EachKeyBindsWhatIsTypedAndRefusesWhatIsNotANumber)
{
    struct Caso {
        int chave;
        const char *texto;
        const char *condicao;
        QVariant valor;
    };
    // Key 1 searches from the start: the typed _ and % are escaped, and the closing % is the
    // function's own, so PARA_F% becomes PARA\_F\%%. Key 4 puts a % on both sides. Key 2 reads the
    // decimal comma as 12.5, and key 3 drops the blanks around the 7.
    const Caso casos[] = {
        {0, "7890000000017", "CODBARRAS = ?", QStringLiteral("7890000000017")},
        {1, "PARA_F%", "DESCRICAO LIKE ? ESCAPE '\\'", QStringLiteral("PARA\\_F\\%%")},
        {2, "12,50", "PRECOVENDA = ?", 12.5},
        {3, " 7 ", "CODFORNECEDOR = ?", 7},
        {4, "FUSO", "DESCRICAO LIKE ? ESCAPE '\\'", QStringLiteral("%FUSO%")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.chave);
        const ConsultaDigitada r = EntradaMercadoria::ConsultaProduto(c.chave, QString::fromUtf8(c.texto));
        ASSERT_TRUE(r.ok());
        const std::optional<ConsultaProdutos> &q = *r;
        ASSERT_TRUE(q);
        // Only the end is compared, so the columns selected can change without breaking the test
        // while the condition cannot.
        EXPECT_TRUE(q->sql.endsWith(QString::fromUtf8(c.condicao))) << q->sql.toStdString();
        ASSERT_EQ(q->valores.size(), 1);
        EXPECT_EQ(q->valores.first(), c.valor);
    }
    for (const auto &[chave, texto, mensagem] :
         {std::tuple{2, "doze", "\"doze\" não é um preço válido."},
          std::tuple{3, "sete", "\"sete\" não é um código de fornecedor."},
          std::tuple{5, "X", "Você não selecionou chave de pesquisa"}}) {
        // A text that is no number is refused under the price and supplier keys and is not
        // searched as zero. Key 5 does not exist, and its message asks for a key whatever the
        // text.
        const ConsultaDigitada r = EntradaMercadoria::ConsultaProduto(chave, QString::fromUtf8(texto));
        ASSERT_FALSE(r.ok()) << texto;
        EXPECT_EQ(r.recusa().mensagem, QString::fromUtf8(mensagem));
    }
}
