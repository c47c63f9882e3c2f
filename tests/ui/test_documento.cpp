// The document pattern, driven through the window as a user would: a small
// goods-inward screen declared the way every document screen is, typed in,
// saved, reopened, changed, and a save the database refuses.
#include "support/TestDb.h"
#include "support/Ui.h"

#include "core/Calculos.h"
#include "core/Chaves.h"
#include "core/DataModule.h"
#include "core/Transaction.h"
#include "ui/TFrmDocumentoBase.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest/QTest>

namespace {

// Drives a small goods-inward window with simulated clicks and keys and checks both the screen and
// the database. The definition here says which tables and columns are stored, the form below turns
// them into fields and grid columns, and the fixture supplies helpers that type lines and read
// back what was saved. Line totals are worked out on screen while typing, but the header's
// subtotal is written by gravaJunto during the save and then shown. Column positions in the
// helpers follow the order in which the form declares its columns.
Documento::Definicao notaDeEntrada()
{
    Documento::Definicao d;
    d.tabela = QStringLiteral("ENTRADAMERCADORIA");
    d.chave = QStringLiteral("CODENTRADA");
    d.colunas = {QStringLiteral("CODENTRADA"), QStringLiteral("NUM_DOC"), QStringLiteral("DATA"),
                 QStringLiteral("VALORINICIAL")};
    d.tabelaLinhas = QStringLiteral("ITENS_ENTRADA");
    d.ligacao = QStringLiteral("COD_ITE_EN");
    d.chavesLinha = {QStringLiteral("COD_ITEM"), QStringLiteral("COD_ID")};
    d.idLinha = QStringLiteral("COD_ID");
    d.colunasLinhas = {QStringLiteral("COD_ITEM"), QStringLiteral("DESCRICAO"), QStringLiteral("QUANTIDADE"),
                       QStringLiteral("PRECO_UNI"), QStringLiteral("VALOR_TOTAL")};
    d.ordem = QStringLiteral("COD_ID");
    // The subtotal is updated through the save's own transaction, for the key held by doc. That
    // key must be set by then: toInt() turns an empty one into 0 without any error.
    d.gravaJunto = [](Transaction &tx, const Documento &doc) -> Resultado<> {
        Calculos::AtualizaValorInicialEntrada(tx, doc.chave().toInt());
        return {};
    };
    return d;
}

// Declares the fields and columns in its constructor and supplies the defaults and the total
// calculation through the overrides. The second argument of campo() is the name by which the tests
// find each box.
class TFrmNotaTeste : public TFrmDocumentoBase {
public:
    TFrmNotaTeste() : TFrmDocumentoBase({.documento = notaDeEntrada(), .tela = 13, .titulo = "Nota de Teste"})
    {
        // Read-only because the user does not give the key: it stays blank until a save succeeds.
        campo("CODENTRADA", "EditCodigo", "Código").somenteLeitura();
        campo("NUM_DOC", "EditNumDoc", "Nº Nota");
        campo("DATA", "EditData", "Data");
        campo("VALORINICIAL", "EditSubtotal", "Subtotal").somenteLeitura().decimais(2);
        // The order of these calls fixes the grid positions that Col repeats. The title also opens
        // the message for a bad value, as in "Qtde: ...".
        coluna("COD_ITEM", "Produto");
        coluna("DESCRICAO", "Descrição");
        // The third argument is the number of decimals shown, so a typed 10 reads "10,000".
        coluna("QUANTIDADE", "Qtde", 3);
        coluna("PRECO_UNI", "Preço", 2);
        coluna("VALOR_TOTAL", "Total", 2).somenteLeitura();
        monta();
    }

protected:
    QVariantMap novoDocumento() override { return {{QStringLiteral("DATA"), QDate(2026, 12, 13)}}; }
    // Only the quantity is filled in, so the product cell of a new line starts empty.
    QVariantMap novaLinha() override { return {{QStringLiteral("QUANTIDADE"), 1.0}}; }
    // Runs after a cell took its new value. With quantity 2 and no price yet, the missing price
    // reads as 0; once 1,50 is typed the total becomes 3,00.
    void linhaAlterada(int linha, const QString &coluna) override
    {
        // VALOR_TOTAL is not among the columns tested, so writing it below cannot set off another
        // calculation.
        if (coluna == QLatin1String("QUANTIDADE") || coluna == QLatin1String("PRECO_UNI"))
            doc().define(linha, QStringLiteral("VALOR_TOTAL"),
                         Calculos::ValorTotalItem(doc().valor(linha, QStringLiteral("QUANTIDADE")).toDouble(),
                                                  doc().valor(linha, QStringLiteral("PRECO_UNI")).toDouble()));
    }
};

// Must stay in the order of the coluna() calls. incluiItem() also counts on Produto being 0.
enum Col { Produto, Descricao, Qtde, Preco, Total };

class DocumentoTela : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loginAdmin();
        // Emptied so that the row counts and linhasGravadas() see only what the test itself saved.
        exec(QStringLiteral("DELETE FROM ITENS_ENTRADA"));
        exec(QStringLiteral("DELETE FROM ENTRADAMERCADORIA"));
        form = std::make_unique<TFrmNotaTeste>();
        form->resize(1024, 768);
        form->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The window goes before the base fixture is torn down; left to the member's destructor,
        // it would outlive that.
        form.reset();
        DbTest::TearDown();
    }

    // Types into a cell of the grid: F2 on the cell, the text, Enter.
    void digita(int linha, int coluna, const QString &texto)
    {
        GradeDocumento *grade = form->GrdItens;
        const QModelIndex i = grade->model()->index(linha, coluna);
        grade->setFocus();
        grade->setCurrentIndex(i);
        Ui::key(grade, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(grade->indexWidget(i));
        // A fatal assertion leaves only this helper, not the test that called it, so later checks
        // may fail as a consequence.
        ASSERT_NE(editor, nullptr) << "no editor on " << linha << "," << coluna;
        // The old text is cleared by a key of its own, so an empty texto still empties the editor.
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        QTest::keyClicks(editor, texto);
        enter(editor);
    }
    // Enter ends the edit; the grid takes the value when the event loop runs.
    static void enter(QWidget *editor)
    {
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    }
    // A line typed the way the user does: "&Incluir Item", then its cells
    // (the first one is in edit already).
    void incluiItem(const QString &produto, const QString &descricao, const QString &qtd, const QString &preco)
    {
        Ui::click(form.get(), QStringLiteral("BtnIncluirItem"));
        // The new line is added at the end: the first one on an empty grid is row 0.
        const int linha = form->GrdItens->model()->rowCount() - 1;
        auto *editor = qobject_cast<QLineEdit *>(form->GrdItens->indexWidget(form->GrdItens->model()->index(linha, 0)));
        ASSERT_NE(editor, nullptr) << "the new line's first cell is not in edit";
        // Nothing needs clearing in the new cell. An empty produto sends no keys and leaves the
        // line without a product, which the refused save relies on.
        QTest::keyClicks(editor, produto);
        enter(editor);
        digita(linha, Descricao, descricao);
        digita(linha, Qtde, qtd);
        digita(linha, Preco, preco);
    }
    // Gives the text as displayed, with decimal comma and fixed decimals, not the stored number.
    QString celula(int linha, int coluna)
    {
        return form->GrdItens->model()->index(linha, coluna).data().toString();
    }
    // "produto:descricao:quantidade:total" of the stored lines, in line order.
    QString linhasGravadas()
    {
        QSqlQuery q(db());
        // If the query fails, next() returns false and the result is an empty string, which then
        // fails the comparison in the test.
        q.exec(QStringLiteral("SELECT COD_ITEM, DESCRICAO, QUANTIDADE, VALOR_TOTAL FROM ITENS_ENTRADA ORDER BY COD_ID"));
        QStringList linhas;
        // QString::number() drops trailing zeros, so a quantity of 2,000 and a total of 3,00 give
        // "2" and "3".
        while (q.next())
            linhas << QStringLiteral("%1:%2:%3:%4")
                          .arg(q.value(0).toString(), q.value(1).toString(), QString::number(q.value(2).toDouble()),
                               QString::number(q.value(3).toDouble()));
        return linhas.join(QLatin1Char(' '));
    }

    std::unique_ptr<TFrmNotaTeste> form;
};

} // namespace

TEST_F(DocumentoTela, TypedSavedReopenedChangedAndSavedAgain)
{
    EXPECT_EQ(Ui::text(form.get(), QStringLiteral("EditData")), QStringLiteral("13/12/2026"));
    Ui::type(form.get(), QStringLiteral("EditNumDoc"), QStringLiteral("NF-100"));
    incluiItem(QStringLiteral("10"), QStringLiteral("CANETA"), QStringLiteral("2"), QStringLiteral("1,50"));
    incluiItem(QStringLiteral("11"), QStringLiteral("LAPIS"), QStringLiteral("10"), QStringLiteral("0,5"));
    incluiItem(QStringLiteral("12"), QStringLiteral("BORRACHA"), QStringLiteral("1"), QStringLiteral("2"));
    EXPECT_EQ(celula(0, Total), QStringLiteral("3,00"));
    EXPECT_EQ(celula(1, Preco), QStringLiteral("0,50"));
    EXPECT_EQ(celula(1, Qtde), QStringLiteral("10,000"));

    // A quantity that is not a number is refused and changes nothing.
    digita(2, Qtde, QStringLiteral("abc"));
    EXPECT_EQ(dialogs->last(), QStringLiteral("Qtde: \"abc\" não é um número válido."));
    // The 1 typed by incluiItem() is still there.
    EXPECT_EQ(celula(2, Qtde), QStringLiteral("1,000"));

    // Typing lines writes nothing; the rows appear only with "BtnGravar".
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ENTRADAMERCADORIA")).toInt(), 0);
    Ui::click(form.get(), QStringLiteral("BtnGravar"));
    EXPECT_EQ(linhasGravadas().toStdString(), "10:CANETA:2:3 11:LAPIS:10:5 12:BORRACHA:1:2");
    EXPECT_EQ(scalar(QStringLiteral("SELECT NUM_DOC FROM ENTRADAMERCADORIA")).toString(), QStringLiteral("NF-100"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT DATA FROM ENTRADAMERCADORIA")).toDate(), QDate(2026, 12, 13));
    // 2 x 1,50 + 10 x 0,50 + 1 x 2,00 = 3 + 5 + 2 = 10.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT VALORINICIAL FROM ENTRADAMERCADORIA")).toDouble(), 10);
    // The screen shows what was stored: the key and the subtotal written by
    // what goes with the save.
    EXPECT_EQ(Ui::text(form.get(), QStringLiteral("EditCodigo")), QStringLiteral("1"));
    EXPECT_EQ(Ui::text(form.get(), QStringLiteral("EditSubtotal")), QStringLiteral("10,00"));

    const QString png = folder() + QStringLiteral("/documento.png");
    ASSERT_TRUE(Ui::grab(form.get(), png));
    // VENDRAL_DOCUMENTO_PNG=file keeps the picture to look at.
    if (const char *copia = std::getenv("VENDRAL_DOCUMENTO_PNG")) {
        // QFile::copy() does not overwrite, so a picture from an earlier run has to go first.
        QFile::remove(QString::fromLocal8Bit(copia));
        QFile::copy(png, QString::fromLocal8Bit(copia));
    }

    // Reopened: a line changed, one removed (asked first), saved again.
    Ui::click(form.get(), QStringLiteral("BtnNovo"));
    // The grid is empty before abre(), so the three lines seen afterwards were read from the
    // database.
    EXPECT_EQ(form->GrdItens->model()->rowCount(), 0);
    ASSERT_TRUE(form->abre(1));
    ASSERT_EQ(form->GrdItens->model()->rowCount(), 3);
    EXPECT_EQ(Ui::text(form.get(), QStringLiteral("EditNumDoc")), QStringLiteral("NF-100"));
    digita(1, Qtde, QStringLiteral("4"));
    EXPECT_EQ(celula(1, Total), QStringLiteral("2,00"));
    // The current cell decides which line is removed. The question counts from 1, so row 0 is
    // "item 1".
    form->GrdItens->setCurrentIndex(form->GrdItens->model()->index(0, Produto));
    // The answer is set up before the click, since the question is asked while the click is
    // handled.
    dialogs->answerNo();
    Ui::click(form.get(), QStringLiteral("BtnExcluirItem"));
    EXPECT_EQ(dialogs->last(), QStringLiteral("Excluir o item 1?"));
    EXPECT_EQ(form->GrdItens->model()->rowCount(), 3);
    dialogs->answerYes();
    Ui::click(form.get(), QStringLiteral("BtnExcluirItem"));
    EXPECT_EQ(form->GrdItens->model()->rowCount(), 2);
    Ui::click(form.get(), QStringLiteral("BtnGravar"));
    EXPECT_EQ(linhasGravadas().toStdString(), "11:LAPIS:4:2 12:BORRACHA:1:2");
    // The remaining lines are 4 x 0,50 and 1 x 2,00, so the subtotal falls from 10 to 4.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT VALORINICIAL FROM ENTRADAMERCADORIA")).toDouble(), 4);
    // Both prepared answers were used up, so the question came each time.
    EXPECT_FALSE(dialogs->pendingAnswers());
}

TEST_F(DocumentoTela, ASaveRefusedShowsTheReasonAndTheUserCorrectsAndSavesAgain)
{
    Ui::type(form.get(), QStringLiteral("EditNumDoc"), QStringLiteral("NF-200"));
    incluiItem(QStringLiteral("10"), QStringLiteral("CANETA"), QStringLiteral("2"), QStringLiteral("1,50"));
    // The second line has no product: the database refuses it.
    incluiItem(QString(), QStringLiteral("SEM CODIGO"), QStringLiteral("3"), QStringLiteral("1"));
    incluiItem(QStringLiteral("12"), QStringLiteral("BORRACHA"), QStringLiteral("1"), QStringLiteral("2"));
    // Forgets earlier dialogs so that the count below covers this save alone.
    dialogs->clear();
    Ui::click(form.get(), QStringLiteral("BtnGravar"));
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->shown().front().kind, Dialogs::Kind::Error);
    EXPECT_TRUE(dialogs->last().contains(QStringLiteral("COD_ITEM"))) << dialogs->last().toStdString();
    // Neither the header nor the valid first line stays behind: the note is stored whole or not at
    // all.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ENTRADAMERCADORIA")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ITENS_ENTRADA")).toInt(), 0);

    // The screen still holds the whole note.
    EXPECT_EQ(Ui::text(form.get(), QStringLiteral("EditCodigo")), QString());
    EXPECT_EQ(Ui::text(form.get(), QStringLiteral("EditNumDoc")), QStringLiteral("NF-200"));
    ASSERT_EQ(form->GrdItens->model()->rowCount(), 3);
    EXPECT_EQ(celula(1, Descricao), QStringLiteral("SEM CODIGO"));
    EXPECT_EQ(celula(2, Total), QStringLiteral("2,00"));

    // A quantity still being typed when "&Gravar" is pressed is refused, and
    // so is the save.
    {
        const QModelIndex qtde = form->GrdItens->model()->index(2, Qtde);
        form->GrdItens->setFocus();
        form->GrdItens->setCurrentIndex(qtde);
        Ui::key(form->GrdItens, Qt::Key_F2);
        auto *editor = qobject_cast<QLineEdit *>(form->GrdItens->indexWidget(qtde));
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        // No Enter follows: the editor is still open when the button is clicked. The first key
        // replaces the selected text.
        QTest::keyClicks(editor, QStringLiteral("1x"));
    }
    dialogs->clear();
    Ui::click(form.get(), QStringLiteral("BtnGravar"));
    // Row 1 still has no product, so a save that went on would have brought a second error. One
    // dialog shows that it stopped at the quantity.
    ASSERT_EQ(dialogs->shown().size(), 1u) << dialogs->texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(dialogs->last(), QStringLiteral("Qtde: \"1x\" não é um número válido."));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ENTRADAMERCADORIA")).toInt(), 0);
    EXPECT_EQ(celula(2, Qtde), QStringLiteral("1,000"));

    dialogs->clear();
    digita(1, Produto, QStringLiteral("11"));
    Ui::click(form.get(), QStringLiteral("BtnGravar"));
    // The corrected line keeps its place between the other two, and its total is 3 x 1 = 3.
    EXPECT_EQ(linhasGravadas().toStdString(), "10:CANETA:2:3 11:SEM CODIGO:3:3 12:BORRACHA:1:2");
    EXPECT_EQ(Ui::text(form.get(), QStringLiteral("EditCodigo")), QStringLiteral("1"));
    EXPECT_TRUE(dialogs->shown().empty());
}
