// The supplier payables of a goods-inward note: the new title pre-filled
// from the note, the split into monthly instalments with numbered cheques
// and bar codes, the refusals that leave the title untouched, deletion,
// the goods-inward button grants, and "&Baixar" behind today's till.
#include "finance/Fixture.h"

#include "finance/settlement/logic/BaixaTitulos.h"
#include "finance/settlement/screens/TFrmBaixaConta.h"
#include "finance/titles/logic/DuplicatasFornecedor.h"
#include "finance/titles/screens/TFrmDuplicataFornecedor.h"

#include "core/DataModule.h"
#include "core/Dinheiro.h"
#include "core/Sql.h"
#include "support/InsereLinha.h"
#include "support/Modal.h"
#include "support/Operacao.h"
#include "ui/program/RegistroTelas.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTableWidget>
#include <cmath>
#include <limits>

namespace {

// Forty-four digits are far beyond a 64-bit integer, which holds 19 at most, so the successors are
// spelled out as text rather than computed. Added to the base code, 1 and 2 turn the ending 000
// into 001 and 002.
const QString Barras44 = QStringLiteral("34191790010104351004791020150008291070026000");
const QString Barras44Mais1 = QStringLiteral("34191790010104351004791020150008291070026001");
const QString Barras44Mais2 = QStringLiteral("34191790010104351004791020150008291070026002");

// The tests work on goods-inward note 5. tela() and comTitulo() act through the screen as a user
// would, while titulos() reads CONTA directly, so a check on it covers what was stored and not
// what the screen happens to show. The fixture's rows have to agree with one another: the note
// names supplier 1 and sale type 1, and the history test picks account heading 3.
class Duplicatas : public FinanceiroTest {
protected:
    // Several note values sit on an edge. The document number has 19 characters, so the title must
    // cut it to 15. The first due date is the 31st, so a monthly split has to cope with February.
    // The freight of 20 would show up as 320 if it were counted in the total.
    void SetUp() override
    {
        FinanceiroTest::SetUp();
        exec("INSERT INTO TBFORNECEDOR (CONTROLE, CODIGO, EMPRESA, ESTADO) VALUES (1, '1', 'FORNECEDOR SUL', 'PR')");
        exec("INSERT INTO TIPOVENDA (NUMERO, DESCRICAO) VALUES (1, 'A PRAZO')");
        // Without a MATCHING clause the statement goes by the primary key, so a heading 3 that is
        // already in the table is overwritten instead of failing as a duplicate.
        exec("UPDATE OR INSERT INTO ESPECIFICACAO_CONTA (ESC_CODIGO, ESC_DESCRICAO, ESC_COD_TIPO_CONTA) VALUES (3, 'Compra de mercadorias', 1)");
        // Note 5: products 300 (freight on carrier 2 does not count), first due date 31/01.
        TestDb::insereLinha(QStringLiteral("ENTRADAMERCADORIA"),
                            {{"CODENTRADA", 5},
                             {"NUM_DOC", "NF-0000123456789XYZ"},
                             {"CODFORNCEC", 1},
                             {"ENTRADA_SAIDA", QDate(2026, 12, 10)},
                             {"DTPRIPARCELA", QDate(2027, 1, 31)},
                             {"VALORINICIAL", 300.0},
                             {"VALORFRETE", 20.0},
                             {"CODTRANSPORT", 2},
                             {"STATUS", "ENTRADA"},
                             {"CODVENDA", 1},
                             {"CODEMPRESA", 1}});
        // "&Baixar" opens this screen, and the settlement test waits for it by its class name.
        RegistroTelas::registra<TFrmBaixaConta>();
    }
    void TearDown() override
    {
        // The registry is reached through static calls and is not owned by the fixture, so the
        // entry is taken out here instead of staying behind for later tests.
        RegistroTelas::remove(QStringLiteral("TFrmBaixaConta"));
        FinanceiroTest::TearDown();
    }
    std::unique_ptr<TFrmDuplicataFornecedor> tela(int nota = 5)
    {
        // The note's code is set as a property before show(), so the screen already knows its note
        // when it appears. Qt gives keyboard focus only inside the active window, hence
        // setActiveWindow(); processEvents() then delivers the pending show and focus events
        // before a test touches a field. The caller owns the screen.
        auto f = std::make_unique<TFrmDuplicataFornecedor>();
        f->setProperty("CodEntradaAtual", QString::number(nota));
        f->show();
        QApplication::setActiveWindow(f.get());
        QApplication::processEvents();
        return f;
    }
    // The note's titles: code order, one text per title.
    QStringList titulos(const char *coluna)
    {
        QStringList l;
        // A column name cannot be a bound value, so it is put into the SQL text; callers pass
        // literals. Ordering by code keeps the position of a title the same across calls, which
        // lets tests compare due dates, cheques and bar codes index by index.
        QSqlQuery q = Sql::consulta(db(),
                                    QStringLiteral("SELECT %1 FROM CONTA WHERE CONT_CODENTRADA = 5 ORDER BY CONT_CODIGO")
                                        .arg(QLatin1String(coluna)));
        // Dates get one fixed format and other values are trimmed text, so a whole value such as
        // 300.0 reads "300". A NULL column still adds an entry, an empty one, so the size of the
        // list is the number of titles.
        while (q.next())
            l << (q.value(0).typeId() == QMetaType::QDate ? q.value(0).toDate().toString(QStringLiteral("dd/MM/yyyy"))
                                                           : q.value(0).toString().trimmed());
        return l;
    }
    // A stored title of the note, as "&Novo" and "&Gravar" leave it.
    std::unique_ptr<TFrmDuplicataFornecedor> comTitulo(const QString &cheque = {}, const QString &barras = {})
    {
        // The cheque and bar code are typed only when given; otherwise the title keeps what
        // "&Novo" filled in. Saving shows a message, so a test that checks dialogs afterwards has
        // to clear them first.
        auto f = tela();
        clica(f.get(), "BtnNovo");
        if (!cheque.isEmpty())
            Ui::type(f.get(), "EditNumCheque", cheque);
        if (!barras.isEmpty())
            Ui::type(f.get(), "DBEditCodBarras", barras);
        clica(f.get(), "BtnGravar");
        return f;
    }
};

TEST_F(Duplicatas, NewTitleIsFilledFromTheNote)
{
    auto f = tela();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Duplicatas a Pagar"));
    // The fields stay closed until "&Novo" or "&Editar" starts an edit.
    EXPECT_FALSE(f->EditValor->isEnabled());
    clica(f.get(), "BtnNovo");
    EXPECT_TRUE(f->editando());
    EXPECT_EQ(texto(f.get(), "DBEditFornecedor"), QStringLiteral("1"));
    EXPECT_EQ(f->DBLookupFornecedor->currentText(), QStringLiteral("FORNECEDOR SUL"));
    EXPECT_EQ(texto(f.get(), "EditValor"), QStringLiteral("300,00"));
    EXPECT_EQ(texto(f.get(), "EditEmissao"), QStringLiteral("10/12/2026"));
    EXPECT_EQ(texto(f.get(), "EditVencimento"), QStringLiteral("31/01/2027"));
    EXPECT_EQ(texto(f.get(), "EditNumeroDoc"), QStringLiteral("NF-000012345678")); // the first 15 characters
    EXPECT_EQ(f->DBComboTipoDoc->currentText(), QStringLiteral("ENT"));
    EXPECT_EQ(f->DBLookupCobranca->currentText(), QStringLiteral("A PRAZO"));
    EXPECT_EQ(f->DBComboSituacao->currentText(), QStringLiteral("Nao Paga"));
    EXPECT_EQ(texto(f.get(), "EditQtdParcela"), QStringLiteral("1"));

    // Entering the history takes the account heading's description.
    f->DBLookupEspecificacao->setCurrentIndex(f->DBLookupEspecificacao->findText(QStringLiteral("Compra de mercadorias")));
    // Moving the focus into the history field is what triggers the copy, in capitals, so the
    // heading must be chosen first. processEvents() lets the focus change take effect before the
    // text is read.
    f->EditHistorico->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(texto(f.get(), "EditHistorico"), QStringLiteral("COMPRA DE MERCADORIAS"));

    dialogs->clear();
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Registro Atualizado com Sucesso!")});
    EXPECT_FALSE(f->editando());
    // The columns are joined into one text so that a single comparison covers them. In SQL,
    // joining with a NULL gives NULL, so a column left unset spoils the whole result instead of
    // going unnoticed.
    EXPECT_EQ(scalar("SELECT CONT_TIPOCONTA || '|' || CONT_ESPECIECONTA || '|' || CONT_SITUACAO || '|' || "
                     "CONT_CODEMPRESA || '|' || CONT_CODFORNECEDOR || '|' || CONT_ESPECIFICACAO || '|' || "
                     "CONT_DESCRICAO || '|' || CONT_TIPODOC || '|' || CONT_CODCOBRANCA FROM CONTA "
                     "WHERE CONT_CODENTRADA = 5")
                  .toString(),
              QStringLiteral("1|1|Nao Paga|1|1|3|COMPRA DE MERCADORIAS|ENT|1"));
    EXPECT_EQ(titulos("CONT_VALOR"), QStringList{QStringLiteral("300")});
    EXPECT_EQ(f->DBGrid1->rowCount(), 1);
}

// The stored title becomes the first instalment and two more are added: 300 / 3 = 100 each. The
// first keeps its own issue date, 10/12, while the added ones take 13/12. Due dates count from the
// first one and not from the one before: 31/01 plus one month is cut to 28/02, yet plus two months
// is 31/03 again. Stepping on from 28/02 would have given 28/03.
TEST_F(Duplicatas, SplitIntoMonthlyInstalmentsWithNumberedChequesAndBarCodes)
{
    auto f = comTitulo(QStringLiteral("1000"), Barras44);
    Ui::type(f.get(), "EditQtdParcela", "3");
    dialogs->clear();
    clica(f.get(), "BtnGerarParcela");
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Lançamento Efetuado com Sucesso!!")});
    EXPECT_EQ(titulos("CONT_VALOR"), (QStringList{"100", "100", "100"}));
    EXPECT_EQ(titulos("CONT_DATAVENCIMENTO"), (QStringList{"31/01/2027", "28/02/2027", "31/03/2027"}));
    EXPECT_EQ(titulos("CONT_NUMCHEQUE"), (QStringList{"1000", "1001", "1002"}));
    EXPECT_EQ(titulos("CONT_CODBARRAS"), (QStringList{Barras44, Barras44Mais1, Barras44Mais2}));
    EXPECT_EQ(titulos("CONT_DATAEMISSAO"), (QStringList{"10/12/2026", "13/12/2026", "13/12/2026"}));
    EXPECT_EQ(titulos("CONT_CODFORNECEDOR"), (QStringList{"1", "1", "1"}));
    EXPECT_EQ(titulos("CONT_SITUACAO"), (QStringList{"Nao Paga", "Nao Paga", "Nao Paga"}));
    EXPECT_EQ(f->DBGrid1->rowCount(), 3);
    // Rows and columns count from 0, so this is the second instalment: column 1 holds the due date
    // and column 3 the value as money text.
    EXPECT_EQ(f->DBGrid1->item(1, 1)->text(), QStringLiteral("28/02/2027"));
    EXPECT_EQ(f->DBGrid1->item(1, 3)->text(), QStringLiteral("100,00"));

    // A second split is refused and changes nothing.
    Ui::type(f.get(), "EditQtdParcela", "2");
    // The count of 2 is valid in itself, so the refusal can only come from the note having been
    // split already.
    dialogs->clear();
    clica(f.get(), "BtnGerarParcela");
    EXPECT_EQ(dialogs->texts(), QStringList{DuplicatasFornecedor::mensagemJaParcelado()});
    EXPECT_EQ(titulos("CONT_VALOR"), (QStringList{"100", "100", "100"}));
}

// Each row of the table has one wrong input and is otherwise valid, so the message shows which
// check answered. The first two also show that "&Gravar" accepts a cheque or bar code with other
// characters in it; digits are demanded only when a split has to number them.
TEST_F(Duplicatas, SplitRefusalsLeaveTheTitleUntouched)
{
    struct Caso {
        const char *nome;
        QString cheque, barras, quantidade;
        QString mensagem;
    };
    const Caso casos[] = {
        {"cheque not numeric", "10A", "", "3", DuplicatasFornecedor::mensagemCheque()},
        {"bar code not numeric", "1000", "3419.1790", "3", DuplicatasFornecedor::mensagemCodBarras()},
        {"no count", "1000", "", "", DuplicatasFornecedor::mensagemQuantidadeVazia()},
        {"count 0", "1000", "", "0", DuplicatasFornecedor::mensagemQuantidadeZero()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // The title of the previous case is removed, so the note is not taken as already split and
        // the size check below can expect exactly one title.
        exec("DELETE FROM CONTA WHERE CONT_CODENTRADA = 5");
        auto f = comTitulo(c.cheque, c.barras);
        // The cheque is read back after saving instead of being taken from the case, so the later
        // comparison is with what the table really held before the split.
        const QStringList antes = titulos("CONT_NUMCHEQUE");
        ASSERT_EQ(antes.size(), 1);
        f->EditQtdParcela->setText(c.quantidade);
        dialogs->clear();
        clica(f.get(), "BtnGerarParcela");
        EXPECT_EQ(dialogs->texts(), QStringList{c.mensagem});
        EXPECT_EQ(titulos("CONT_VALOR"), QStringList{QStringLiteral("300")});
        EXPECT_EQ(titulos("CONT_NUMCHEQUE"), antes);
        // After a count of 0 the screen puts the field back to 1, besides showing the message.
        if (c.quantidade == QLatin1String("0")) {
            EXPECT_EQ(texto(f.get(), "EditQtdParcela"), QStringLiteral("1"));
        }
    }

    // The same refusal for a title never saved: nothing is written at all.
    exec("DELETE FROM CONTA WHERE CONT_CODENTRADA = 5");
    // With no stored title a refused split has nothing to restore, but it must not leave the new
    // title behind either: the check on the cheque has to come before the first insert.
    auto f = tela();
    clica(f.get(), "BtnNovo");
    Ui::type(f.get(), "EditNumCheque", "12-3");
    Ui::type(f.get(), "EditQtdParcela", "2");
    dialogs->clear();
    clica(f.get(), "BtnGerarParcela");
    EXPECT_EQ(dialogs->texts(), QStringList{DuplicatasFornecedor::mensagemCheque()});
    EXPECT_TRUE(titulos("CONT_CODIGO").isEmpty());
}

// Instalments in whole cents, the cents left over on the last: the titles
// add up to the note's total, and settling all of them posts exactly that
// total to the cash book.
TEST_F(Duplicatas, InstalmentsAreWholeCentsThatAddUpAndSettleToTheTotal)
{
    struct Caso {
        double total;
        int n;
        QStringList grade;
        std::vector<qint64> centavos;
    };
    // Worked in cents, 346324 / 3 gives 115441 with 1 left over, so the last title is 115442.
    // 10000 / 3 gives 3333 and again 1 over. With 5 cents in 7 parts the share is 0 and the whole
    // 5 falls on the last; the zero titles are still created, so the count asked for is kept.
    const Caso casos[] = {
        {3463.24, 3, {"1.154,41", "1.154,41", "1.154,42"}, {115441, 115441, 115442}},
        {100.0, 3, {"33,33", "33,33", "33,34"}, {3333, 3333, 3334}},
        {0.05, 7, {"0,00", "0,00", "0,00", "0,00", "0,00", "0,00", "0,05"}, {0, 0, 0, 0, 0, 0, 5}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.total);
        // The cash book is emptied for each case because its rows are counted and summed without a
        // filter at the end.
        exec("DELETE FROM CAIXA");
        exec("DELETE FROM CONTA WHERE CONT_CODENTRADA = 5");
        // The total has to change before the title is made, since "&Novo" copies it from the note
        // at that moment.
        exec("UPDATE ENTRADAMERCADORIA SET VALORINICIAL = ? WHERE CODENTRADA = 5", {c.total});
        auto f = comTitulo();
        Ui::type(f.get(), "EditQtdParcela", QString::number(c.n));
        dialogs->clear();
        clica(f.get(), "BtnGerarParcela");
        EXPECT_EQ(dialogs->texts(), QStringList{DuplicatasFornecedor::mensagemSucesso()});
        // This stops the test when rows are missing, because item() returns a null pointer for a
        // cell that is not there.
        ASSERT_EQ(f->DBGrid1->rowCount(), c.n);
        QStringList grade;
        for (int i = 0; i < c.n; ++i)
            grade << f->DBGrid1->item(i, 3)->text();
        EXPECT_EQ(grade, c.grade);

        // Stored as whole cents (the double nearest to them), adding up.
        QList<int> codigos;
        qint64 soma = 0;
        std::vector<qint64> centavos;
        QSqlQuery q = Sql::consulta(db(), QStringLiteral("SELECT CONT_CODIGO, CONT_VALOR FROM CONTA "
                                                         "WHERE CONT_CODENTRADA = 5 ORDER BY CONT_CODIGO"));
        while (q.next()) {
            codigos << q.value(0).toInt();
            const Dinheiro d = Dinheiro::doBanco(q.value(1));
            // The raw column is compared as well, because reading it as Dinheiro could hide a
            // fraction of a cent: 1154.41333 would still look like 115441 cents if it were
            // rounded, but it is not equal to 1154.41.
            EXPECT_EQ(q.value(1).toDouble(), double(d.centavos()) / 100.0);
            centavos.push_back(d.centavos());
            soma += d.centavos();
        }
        EXPECT_EQ(centavos, c.centavos);
        // Multiplying by 100 can land just beside the whole number in floating point, so the
        // expected cents are rounded and not cut off.
        EXPECT_EQ(soma, std::llround(c.total * 100));

        // Settling every instalment posts the total, to the cent.
        for (int codigo : codigos) {
            // Each instalment is settled in a transaction of its own, as separate payments would
            // be. The third case includes six titles of zero value: they too must settle and post
            // a line, which is why the number of lines below equals the number of instalments.
            BaixaTitulos::Baixa b;
            b.conta = codigo;
            b.pagamento = QDate(2026, 12, 13);
            b.processo = 1;
            b.usuario = 1;
            b.empresa = 1;
            Transaction tx(db());
            ASSERT_TRUE(BaixaTitulos::baixa(tx, b));
            tx.commit();
        }
        qint64 caixa = 0;
        QSqlQuery d = Sql::consulta(db(), QStringLiteral("SELECT DEBITO FROM CAIXA"));
        int linhas = 0;
        while (d.next()) {
            caixa += Dinheiro::doBanco(d.value(0)).centavos();
            ++linhas;
        }
        EXPECT_EQ(linhas, c.n);
        EXPECT_EQ(caixa, std::llround(c.total * 100));
    }
}

// The instalment value typed: refused with the field named, nothing stored
// or split; then values that must still pass.
TEST_F(Duplicatas, ImpossibleValuesTypedAreRefused)
{
    const QString limite = QStringLiteral("90.000.000.000.000,00");
    struct Caso {
        QString digitado, mensagem;
    };
    // The texts fail for different reasons. "1e308" is a finite number and so reaches the limit
    // check, while "nan" and "inf" are turned down as values. In "1,555" the comma is the decimal
    // mark, which makes three decimals; in the long amount the points separate thousands. The
    // message quotes the text as typed.
    const Caso casos[] = {
        {"1e308", "Valor Parcela: \"1e308\" passa do limite de " + limite + "."},
        {"nan", "Valor Parcela: \"nan\" não é um valor válido."},
        {"inf", "Valor Parcela: \"inf\" não é um valor válido."},
        {"-10", "Valor Parcela: \"-10\" não pode ser negativo."},
        {"1,555", "Valor Parcela: \"1,555\" tem mais de duas casas decimais."},
        {"100.000.000.000.000,00", "Valor Parcela: \"100.000.000.000.000,00\" passa do limite de " + limite + "."},
        {"abc", "Valor Parcela: \"abc\" não é um valor válido."},
        {"", DuplicatasFornecedor::mensagemValorVazio()},
    };
    auto f = comTitulo();
    // One edit serves the whole table: a refusal leaves the screen in edit mode with the stored
    // 300 untouched, so the next text can be typed straight away.
    clica(f.get(), "BtnEditar");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.digitado.toStdString());
        Ui::type(f.get(), "EditValor", c.digitado);
        dialogs->clear();
        clica(f.get(), "BtnGravar");
        EXPECT_EQ(dialogs->texts(), QStringList{c.mensagem});
        EXPECT_TRUE(f->editando());
        // "Gerar Parcelas" reads the same field.
        Ui::type(f.get(), "EditQtdParcela", "2");
        // The count is set to 2 beforehand so that it cannot be the cause of the refusal.
        dialogs->clear();
        clica(f.get(), "BtnGerarParcela");
        EXPECT_EQ(dialogs->texts(), QStringList{c.mensagem});
        EXPECT_EQ(titulos("CONT_VALOR"), QStringList{QStringLiteral("300")});
    }
    struct Bom {
        QString digitado;
        QString armazenado;
    };
    // A point followed by a comma marks thousands, while the lone point in "1234.5" is the decimal
    // mark. Zero is allowed, and the last amount lies one cent under the limit.
    for (const Bom &b : {Bom{"1.234,56", "1234.56"}, Bom{"1234.5", "1234.5"}, Bom{"0", "0"},
                         Bom{"89.999.999.999.999,99", "89999999999999.99"}}) {
        SCOPED_TRACE(b.digitado.toStdString());
        // A successful save ends the edit, so it has to be opened again, except on the first pass,
        // where the refusals above left it open.
        if (!f->editando())
            clica(f.get(), "BtnEditar");
        Ui::type(f.get(), "EditValor", b.digitado);
        dialogs->clear();
        clica(f.get(), "BtnGravar");
        EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Registro Atualizado com Sucesso!")});
        // Both sides go through the same conversion to double and back to text. Near 9e13
        // neighbouring doubles are 1/64 apart, so 89999999999999.99 is held as .984375 and prints
        // as .98; comparing with the written text would fail.
        EXPECT_EQ(QString::number(scalar("SELECT CONT_VALOR FROM CONTA WHERE CONT_CODENTRADA = 5").toDouble(), 'f', 2),
                  QString::number(b.armazenado.toDouble(), 'f', 2));
    }
}

// The same values handed to the operations: refused before anything is
// written.
TEST_F(Duplicatas, TheOperationsRefuseImpossibleValues)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Caso {
        QVariant valor;
        QString mensagem;
    };
    // Here the message quotes the number as formatted, "1E+308" and "1.154,4133", since there is
    // no typed text to repeat. 1154.4133 is about what a plain division of 3463.24 by 3 gives. The
    // last row is a double that is NULL, which counts as an empty value and not as zero.
    const Caso casos[] = {
        {nan, "Valor Parcela: \"nan\" não é um valor válido."},
        {inf, "Valor Parcela: \"inf\" não é um valor válido."},
        {-10.0, "Valor Parcela: \"-10\" não pode ser negativo."},
        {1e308, "Valor Parcela: \"1E+308\" passa do limite de 90.000.000.000.000,00."},
        {1154.4133, "Valor Parcela: \"1.154,4133\" tem mais de duas casas decimais."},
        {QVariant(QMetaType(QMetaType::Double)), DuplicatasFornecedor::mensagemValorVazio()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        QVariantMap t = DuplicatasFornecedor::NovoTitulo(db(), 5).valor();
        t.insert(QStringLiteral("CONT_VALOR"), c.valor);
        // 0 stands for a plain save and 3 for a split, so both ways of writing go through the same
        // values.
        for (int parcelas : {0, 3}) {
            Transaction tx(db());
            const Resultado<int> r = parcelas == 0 ? DuplicatasFornecedor::Grava(tx, t, true)
                                                   : DuplicatasFornecedor::GeraParcelas(tx, t, true, parcelas);
            // The transaction is committed in spite of the refusal, so anything written before the
            // check would stay in the table and be found below.
            tx.commit();
            ASSERT_FALSE(r.ok()) << "stored";
            EXPECT_EQ(r.recusa().mensagem, c.mensagem);
            EXPECT_TRUE(titulos("CONT_CODIGO").isEmpty());
        }
    }
    // A stored title whose value is changed to one of them: the split is
    // refused and the title stays as it was.
    QVariantMap t = DuplicatasFornecedor::NovoTitulo(db(), 5).valor();
    {
        Transaction tx(db());
        // Saving returns the new code. It is put into the map so that the later split, called with
        // false for "new", works on this stored title.
        t.insert(QStringLiteral("CONT_CODIGO"), DuplicatasFornecedor::Grava(tx, t, true).valor());
        tx.commit();
    }
    t.insert(QStringLiteral("CONT_VALOR"), -300.0);
    {
        Transaction tx(db());
        EXPECT_FALSE(DuplicatasFornecedor::GeraParcelas(tx, t, false, 3).ok());
        tx.commit();
    }
    EXPECT_EQ(titulos("CONT_VALOR"), QStringList{QStringLiteral("300")});
    // The note's total is taken to the cent.
    exec("UPDATE ENTRADAMERCADORIA SET VALORINICIAL = 3463.2449 WHERE CODENTRADA = 5");
    // 3463.2449 drops to 3463.24. The exact comparison of doubles is meant: the value must be the
    // nearest double to whole cents.
    EXPECT_EQ(DuplicatasFornecedor::NovoTitulo(db(), 5)->value(QStringLiteral("CONT_VALOR")).toDouble(), 3463.24);
}

TEST_F(Duplicatas, NumberingAddsToTheDigitsAsText)
{
    struct Caso {
        QString digitos;
        int i;
        QString numerado;
    };
    // A carry may lengthen the number, as 9999 + 1 = 10000 does. Digits that are all zero, or no
    // digits, give an empty text instead of "1" or "3". The long case carries through a row of
    // nines that no integer type could hold.
    for (const Caso &c : {Caso{"1000", 1, "1001"}, Caso{"0999", 2, "1001"}, Caso{"9999", 1, "10000"},
                          Caso{"0", 1, ""}, Caso{"000", 3, ""}, Caso{"", 1, ""},
                          Caso{"199999999999999999999999999999999999999999999", 12,
                               "200000000000000000000000000000000000000000011"}})
        EXPECT_EQ(DuplicatasFornecedor::numera(c.digitos, c.i), c.numerado) << c.digitos.toStdString();
}

// The first instalment keeps the "0" that was typed. The second is numbered from it, and
// numera("0", 1) gives an empty text, so no cheque 1 is made up.
TEST_F(Duplicatas, ChequeZeroLeavesTheOthersEmpty)
{
    auto f = comTitulo(QStringLiteral("0"));
    Ui::type(f.get(), "EditQtdParcela", "2");
    clica(f.get(), "BtnGerarParcela");
    EXPECT_EQ(titulos("CONT_NUMCHEQUE"), (QStringList{"0", ""}));
}

// A note another workstation deleted, a note whose total no title can keep
// and a title deleted while it was on the screen: each operation returns its
// refusal, shown as the error it always was, and writes nothing.
TEST_F(Duplicatas, ANoteOrTitleGoneIsRefusedAndNothingWritten)
{
    TestDb::insereLinha(QStringLiteral("ENTRADAMERCADORIA"),
                        {{"CODENTRADA", 6}, {"CODFORNCEC", 1}, {"VALORINICIAL", -5.0}, {"CODEMPRESA", 1}});
    const int titulosAntes = scalar("SELECT COUNT(*) FROM CONTA").toInt(); // the placeholder title 0
    // The map comes from a note that exists and is complete, so the missing title 777 is the one
    // thing wrong with it.
    QVariantMap gone = DuplicatasFornecedor::NovoTitulo(db(), 5).valor();
    gone.insert(QStringLiteral("CONT_CODIGO"), 777);
    const QString semNota = QStringLiteral("Entrada de mercadoria 9999 não encontrada.");
    // The operations return results of different types; semValor brings them to the one type the
    // list takes. The three reads go through db() and ignore the transaction, while the save and
    // the split work inside it.
    const std::vector<CasoRecusa> casos{
        {"the new title of a note gone",
         [this](Transaction &) { return semValor(DuplicatasFornecedor::NovoTitulo(db(), 9999)); }, semNota},
        {"the total of a note gone",
         [this](Transaction &) { return semValor(DuplicatasFornecedor::TotalDaNota(db(), 9999)); }, semNota},
        {"a note's negative total",
         [this](Transaction &) { return semValor(DuplicatasFornecedor::NovoTitulo(db(), 6)); },
         QStringLiteral("O total da entrada de mercadoria 6 não é um valor válido para a conta: -5.")},
        {"a title saved after it was deleted",
         [&](Transaction &tx) { return semValor(DuplicatasFornecedor::Grava(tx, gone, false)); },
         QStringLiteral("O título 777 não existe mais.")},
        {"a title split after it was deleted",
         [&](Transaction &tx) { return semValor(DuplicatasFornecedor::GeraParcelas(tx, gone, false, 3)); },
         QStringLiteral("O título 777 não existe mais.")},
    };
    confereRecusas(db(), casos, Dialogs::Kind::Error);
    // The whole table is counted, not just note 5, since a stray title could as well belong to
    // note 6 or 9999.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CONTA").toInt(), titulosAntes);

    // "&Novo" on the screen of a note gone: the message, and nothing to edit.
    auto f = tela(9999);
    dialogs->clear();
    clica(f.get(), "BtnNovo");
    EXPECT_EQ(dialogs->texts(), QStringList{semNota});
    EXPECT_FALSE(f->editando());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CONTA").toInt(), titulosAntes);
}

TEST_F(Duplicatas, DeleteAsksAndKeepsAPaidTitle)
{
    auto f = comTitulo();
    // Answering no must leave the title where it is, so the first step tests the question alone.
    dialogs->answerNo();
    clica(f.get(), "BtnExcluir");
    EXPECT_EQ(dialogs->shown().back().title, QStringLiteral("Deleção de Registros"));
    EXPECT_EQ(titulos("CONT_CODIGO").size(), 1);

    exec("UPDATE CONTA SET CONT_SITUACAO = 'Paga' WHERE CONT_CODENTRADA = 5");
    // The situation was changed directly in the database, so a new screen is opened to read it;
    // the old one is destroyed by the assignment.
    f = tela();
    dialogs->clear();
    dialogs->answerYes();
    clica(f.get(), "BtnExcluir");
    // The question comes first and the refusal of a paid title after it, so the user's yes does
    // not override the rule.
    EXPECT_EQ(dialogs->texts(), (QStringList{"Deseja Deletar?", DuplicatasFornecedor::mensagemExcluiPaga()}));
    EXPECT_EQ(titulos("CONT_CODIGO").size(), 1);

    exec("UPDATE CONTA SET CONT_SITUACAO = 'Nao Paga' WHERE CONT_CODENTRADA = 5");
    f = tela();
    dialogs->answerYes();
    clica(f.get(), "BtnExcluir");
    EXPECT_TRUE(titulos("CONT_CODIGO").isEmpty());
    EXPECT_EQ(f->DBGrid1->rowCount(), 0);
}

TEST_F(Duplicatas, NewEditDeleteAndSplitAskTheGoodsInwardGrants)
{
    // The title is stored before the grants are cut, as "&Novo" would be refused afterwards. The
    // screen it returns is dropped at once.
    comTitulo();
    // "NAO" and an empty grant give different messages: the empty one, on button 7, is answered as
    // a missing record when deleting.
    usuarioComBotoes(TFrmDuplicataFornecedor::TelaEntrada, {{2, "NAO"}, {4, "NAO"}, {7, ""}, {10, "NAO"}});
    auto f = tela();
    // A valid count leaves the grant as the only obstacle to the split.
    f->EditQtdParcela->setText(QStringLiteral("2"));
    verificaRecusas(f.get(), {{"BtnNovo", negado()},
                              {"BtnEditar", negado()},
                              {"BtnExcluir", semRegistro()},
                              {"BtnGerarParcela", negado()}});
    EXPECT_EQ(titulos("CONT_VALOR"), QStringList{QStringLiteral("300")});
}

TEST_F(Duplicatas, SettleOpensTheSettlementOnlyWhileTodaysTillIsOpen)
{
    QString erro;
    ASSERT_TRUE(DM->gravaParametros({{"INDICE", "1"}}, &erro)) << erro.toStdString();
    auto f = comTitulo();
    const int codigo = titulos("CONT_CODIGO").value(0).toInt();
    // Adds an opening ("A") or closing ("F") row to the cash book for 13/12/2026, the day these
    // tests run on.
    auto caixa = [this](int cod, int empresa, const char *marca) {
        exec("INSERT INTO CAIXA (CODCAIXA, DATA, CODEMPRESA, PROCESSO, ABERTURA_FECH, COD_USUARIO, CODDOCUMENTO, HORA) "
             "VALUES (?, '2026-12-13', ?, 1, ?, 1, 0, '08:00:00')",
             {cod, empresa, QString::fromLatin1(marca)});
    };
    // Another company's opening does not open this session's till.
    exec("INSERT INTO EMPRESA (CODEMPRESA, NOME1) VALUES (2, 'FILIAL')");
    caixa(1, 2, "A");
    dialogs->clear();
    clica(f.get(), "BtnBaixar");
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Caixa não foi aberto ainda...")});

    caixa(2, 1, "A");
    QString conta;
    bool painelOculto = false;
    // The handler is set up before the click, because the click does not return until the modal
    // window closes. It copies what it needs into locals, visibility included, and then closes the
    // window; after close() the panel would count as hidden in any case.
    Ui::quandoModal(
        [&](QWidget *w) {
            conta = Ui::text(w, QStringLiteral("EditConta"));
            painelOculto = !w->findChild<QWidget *>(QStringLiteral("Panel1"))->isVisible();
            w->close();
        },
        "TFrmBaixaConta");
    dialogs->clear();
    clica(f.get(), "BtnBaixar");
    EXPECT_EQ(conta, QString::number(codigo));
    EXPECT_TRUE(painelOculto);

    // The opening row is still there, so the closing row added after it must take precedence.
    caixa(3, 1, "F");
    dialogs->clear();
    clica(f.get(), "BtnBaixar");
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Caixa já foi fechado...")});
}

TEST_F(Duplicatas, Screenshot)
{
    const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
    // The picture is made only on request: without a target folder the test is reported as
    // skipped, not passed.
    if (pasta.isEmpty())
        GTEST_SKIP() << "VENDRAL_SHOTS not set";
    auto f = comTitulo(QStringLiteral("1000"), Barras44);
    Ui::type(f.get(), "EditQtdParcela", "3");
    clica(f.get(), "BtnGerarParcela");
    f->resize(1024, 768);
    // The resize and repaint have to be processed first, or the picture could show the old layout.
    QApplication::processEvents();
    EXPECT_TRUE(Ui::grab(f.get(), pasta + QStringLiteral("/duplicatas.png")));
}

} // namespace
