// Documents held in memory and saved by one business operation: a goods-inward
// note (ENTRADAMERCADORIA and its ITENS_ENTRADA) declared the way a document
// screen declares it, saved, read back, changed and saved again, and saves
// that the database refuses half-way.
#include "core/Calculos.h"
#include "core/Chaves.h"
#include "core/DataModule.h"
#include "core/Documento.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "support/Operacao.h"
#include "support/TestDb.h"

#include <QSqlQuery>
#include <functional>

namespace {

// Built anew on each call, so a test can replace one hook or label in its own copy without
// touching the others.
Documento::Definicao notaDeEntrada()
{
    Documento::Definicao d;
    d.tabela = QStringLiteral("ENTRADAMERCADORIA");
    d.chave = QStringLiteral("CODENTRADA");
    d.colunas = {QStringLiteral("CODENTRADA"), QStringLiteral("NUM_DOC"), QStringLiteral("DATA"),
                 QStringLiteral("VALORINICIAL")};
    d.tabelaLinhas = QStringLiteral("ITENS_ENTRADA");
    // The column of a line that holds the key of its note. It is not among the line columns below,
    // so the save fills it and a screen does not.
    d.ligacao = QStringLiteral("COD_ITE_EN");
    // A stored line is found by this pair. The product can be edited, so the save has to look for
    // the product as it was stored, not as it is now.
    d.chavesLinha = {QStringLiteral("COD_ITEM"), QStringLiteral("COD_ID")};
    d.idLinha = QStringLiteral("COD_ID");
    d.colunasLinhas = {QStringLiteral("COD_ITEM"), QStringLiteral("DESCRICAO"), QStringLiteral("QUANTIDADE"),
                       QStringLiteral("PRECO_UNI"), QStringLiteral("VALOR_TOTAL")};
    // Lines come back in the order of their numbers, and the line indexes used in the tests rest
    // on that.
    d.ordem = QStringLiteral("COD_ID");
    // The inward lines are numbered by their own query (0 on an empty table).
    d.novoIdLinha = [](Transaction &tx) {
        // The number runs over the whole table, not per note, and is taken in the transaction of
        // the save.
        return QVariant(Chaves::ProximaChaveOuZero(tx, QStringLiteral("ITENS_ENTRADA"), QStringLiteral("COD_ID")));
    };
    // What goes with the note: its subtotal summed again from the stored lines.
    d.gravaJunto = [](Transaction &tx, const Documento &doc) -> Resultado<> {
        // The key is already set here, even for a new note, and the lines must be in the table by
        // now, or the subtotal would miss them.
        Calculos::AtualizaValorInicialEntrada(tx, doc.chave().toInt());
        // An empty result means success; returning a Recusa instead makes the whole save refused.
        return {};
    };
    return d;
}

// The product is a QVariant so that a test can pass a typed null for a missing one. The total is
// worked out only here: a test that later changes the quantity must set VALOR_TOTAL itself.
QVariantMap item(const QVariant &produto, const QString &descricao, double qtd, double preco)
{
    return {{QStringLiteral("COD_ITEM"), produto},
            {QStringLiteral("DESCRICAO"), descricao},
            {QStringLiteral("QUANTIDADE"), qtd},
            {QStringLiteral("PRECO_UNI"), preco},
            {QStringLiteral("VALOR_TOTAL"), qtd * preco}};
}

// The save as a screen runs it: committed when it went through, rolled
// back when refused.
Resultado<Documento> tentaGravar(const Documento &doc)
{
    // The guard lives as long as this function: leaving without a commit is what undoes the writes
    // of a refused save.
    Transaction tx(DM->IBDatabase1());
    Resultado<Documento> gravado = GravaDocumento(tx, doc);
    if (gravado)
        tx.commit();
    return gravado;
}

// A save that must go through.
Documento grava(const Documento &doc) { return valorDe(tentaGravar(doc)); }

class Documentos : public DbTest {
protected:
    // Both tables start empty, so the first note of a test gets key 1 and its first line number 0.
    void SetUp() override
    {
        DbTest::SetUp();
        exec(QStringLiteral("DELETE FROM ITENS_ENTRADA"));
        exec(QStringLiteral("DELETE FROM ENTRADAMERCADORIA"));
    }
    // "produto:descricao:quantidade" of the stored lines of a note, in line order.
    QString linhasGravadas(int nota)
    {
        QSqlQuery q(db());
        q.prepare(QStringLiteral("SELECT COD_ITEM, DESCRICAO, QUANTIDADE FROM ITENS_ENTRADA WHERE COD_ITE_EN = ? "
                                 "ORDER BY COD_ID"));
        q.addBindValue(nota);
        q.exec();
        QStringList linhas;
        // The quantity goes through a double so that it prints as "2", whatever decimals the
        // column carries.
        while (q.next())
            linhas << QStringLiteral("%1:%2:%3").arg(q.value(0).toString(), q.value(1).toString(),
                                                     QString::number(q.value(2).toDouble()));
        return linhas.join(QLatin1Char(' '));
    }
    int notas() { return scalar(QStringLiteral("SELECT COUNT(*) FROM ENTRADAMERCADORIA")).toInt(); }
    // Counted over the whole table, so a line left behind by a note that was never stored shows up
    // too.
    int itens() { return scalar(QStringLiteral("SELECT COUNT(*) FROM ITENS_ENTRADA")).toInt(); }
};

} // namespace

TEST_F(Documentos, SavedReopenedChangedAndSavedAgain)
{
    Documento nota(notaDeEntrada());
    nota.define(QStringLiteral("NUM_DOC"), QStringLiteral("NF-100"));
    nota.define(QStringLiteral("DATA"), QDate(2026, 12, 13));
    nota.adicionaLinha(item(10, QStringLiteral("CANETA"), 2, 1.5));
    nota.adicionaLinha(item(11, QStringLiteral("LAPIS"), 10, 0.5));
    nota.adicionaLinha(item(12, QStringLiteral("BORRACHA"), 1, 2));
    ASSERT_TRUE(nota.alterado());

    // The save does not touch the document it is given; it returns the stored state as a new one,
    // and later changes must start from that.
    const Documento gravada = grava(nota);
    const int codigo = gravada.chave().toInt();
    EXPECT_EQ(codigo, 1); // MAX+1 of an empty table
    EXPECT_FALSE(gravada.novo());
    EXPECT_FALSE(gravada.alterado());
    EXPECT_EQ(linhasGravadas(codigo).toStdString(), "10:CANETA:2 11:LAPIS:10 12:BORRACHA:1");
    // Line numbers from the lines' own query, and the subtotal written by
    // the operation that goes with the save, in the same transaction.
    EXPECT_EQ(scalar(QStringLiteral("SELECT LIST(COD_ID, ',') FROM (SELECT COD_ID FROM ITENS_ENTRADA ORDER BY COD_ID)"))
                  .toString(),
              QStringLiteral("0,1,2"));
    // 2 x 1.5 + 10 x 0.5 + 1 x 2 = 10, summed by the hook from the three stored lines.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT VALORINICIAL FROM ENTRADAMERCADORIA")).toDouble(), 10);
    EXPECT_EQ(scalar(QStringLiteral("SELECT NUM_DOC FROM ENTRADAMERCADORIA")).toString(), QStringLiteral("NF-100"));

    // Reopened: header and lines as stored.
    Documento aberta = AbreDocumento(DM->IBDatabase1(), notaDeEntrada(), codigo);
    // Stops here if lines are missing, because the code below addresses them by index.
    ASSERT_EQ(aberta.linhas(), 3);
    EXPECT_FALSE(aberta.alterado());
    EXPECT_EQ(aberta.valor(QStringLiteral("NUM_DOC")).toString(), QStringLiteral("NF-100"));
    EXPECT_EQ(aberta.valor(QStringLiteral("DATA")).toDate(), QDate(2026, 12, 13));
    EXPECT_EQ(aberta.valor(1, QStringLiteral("DESCRICAO")).toString(), QStringLiteral("LAPIS"));

    // One line changed (its product too, part of the stored key), one
    // removed, one added, the header changed.
    aberta.define(1, QStringLiteral("QUANTIDADE"), 4.0);
    // The total does not follow the quantity by itself: 4 x 0.5 = 2.
    aberta.define(1, QStringLiteral("VALOR_TOTAL"), 2.0);
    // The row is still stored under product 11. An update that searched for 21 would find no row
    // and the change would be lost.
    aberta.define(1, QStringLiteral("COD_ITEM"), 21);
    aberta.removeLinha(0);
    aberta.adicionaLinha(item(13, QStringLiteral("REGUA"), 3, 1));
    aberta.define(QStringLiteral("NUM_DOC"), QStringLiteral("NF-101"));
    EXPECT_TRUE(aberta.alterado());
    const Documento segunda = grava(aberta);
    EXPECT_FALSE(segunda.alterado());
    EXPECT_EQ(linhasGravadas(codigo).toStdString(), "21:LAPIS:4 12:BORRACHA:1 13:REGUA:3");
    // Number 0 went with the removed CANETA, the changed line keeps its 1 in spite of the new
    // product, and REGUA gets 3, one above the highest.
    EXPECT_EQ(scalar(QStringLiteral("SELECT LIST(COD_ID, ',') FROM (SELECT COD_ID FROM ITENS_ENTRADA ORDER BY COD_ID)"))
                  .toString(),
              QStringLiteral("1,2,3"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT NUM_DOC FROM ENTRADAMERCADORIA")).toString(), QStringLiteral("NF-101"));
    // LAPIS 4 x 0.5, BORRACHA 1 x 2 and REGUA 3 x 1 make 7; a subtotal of 10 would mean that the
    // hook did not run on the second save.
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT VALORINICIAL FROM ENTRADAMERCADORIA")).toDouble(), 4 * 0.5 + 2 + 3);
    EXPECT_EQ(notas(), 1);

    // Saved again without changes: nothing moves.
    const Documento terceira = grava(segunda);
    // If the returned document still held REGUA as a new line, this save would insert it a second
    // time.
    EXPECT_EQ(linhasGravadas(codigo).toStdString(), "21:LAPIS:4 12:BORRACHA:1 13:REGUA:3");
    EXPECT_EQ(AbreDocumento(DM->IBDatabase1(), notaDeEntrada(), codigo).linhas(), 3);

    // A key with no note is an error, not an empty document that could be mistaken for a new one.
    EXPECT_THROW(AbreDocumento(DM->IBDatabase1(), notaDeEntrada(), 99), DbError);
}

TEST_F(Documentos, ASaveRefusedHalfWayStoresNothingAndKeepsTheDocumentWhole)
{
    // A stored note to change, so that both a first save and a save over
    // stored lines are refused.
    Documento base(notaDeEntrada());
    base.define(QStringLiteral("NUM_DOC"), QStringLiteral("NF-1"));
    base.adicionaLinha(item(10, QStringLiteral("CANETA"), 2, 1.5));
    base.adicionaLinha(item(11, QStringLiteral("LAPIS"), 10, 0.5));
    base = grava(base);
    // The reference for every case below: "10:CANETA:2 11:LAPIS:10".
    const QString antes = linhasGravadas(1);

    // What goes with the save refuses too much stock at once.
    Documento::Definicao comEstoque = notaDeEntrada();
    // The limit is checked only after the subtotal has been written, so a refusal here comes when
    // the header, the lines and the subtotal are already in the transaction and all must be
    // undone.
    comEstoque.gravaJunto = [](Transaction &tx, const Documento &doc) -> Resultado<> {
        Calculos::AtualizaValorInicialEntrada(tx, doc.chave().toInt());
        for (int i = 0; i < doc.linhas(); ++i)
            if (doc.valor(i, QStringLiteral("QUANTIDADE")).toDouble() > 100)
                return Recusa{QStringLiteral("Quantidade acima do permitido.")};
        return {};
    };
    // A null that still has the type of the column, as distinct from product 0.
    const QVariant semProduto{QMetaType(QMetaType::Int)};
    struct Caso {
        const char *nome;
        // A function and not a ready document: each case opens the stored note when its turn
        // comes. Opened in advance, it would hold line numbers that the reset after an earlier
        // case has replaced.
        std::function<Documento()> documento;
        int linha; // -1: the header
        QString coluna;
        // The one value that makes the same document acceptable, set at the line and column above.
        QVariant corrigido;
    };
    const Caso casos[] = {
        {"new note, second of three lines without a product",
         [&] {
             Documento d(notaDeEntrada());
             d.define(QStringLiteral("NUM_DOC"), QStringLiteral("NF-2"));
             d.adicionaLinha(item(10, QStringLiteral("CANETA"), 1, 1));
             d.adicionaLinha(item(semProduto, QStringLiteral("SEM PRODUTO"), 1, 1));
             d.adicionaLinha(item(12, QStringLiteral("BORRACHA"), 1, 1));
             return d;
         },
         1, QStringLiteral("COD_ITEM"), 30},
        {"stored note: a line changed, one removed, a new one without a product",
         [&] {
             Documento d = AbreDocumento(DM->IBDatabase1(), notaDeEntrada(), 1);
             d.define(QStringLiteral("NUM_DOC"), QStringLiteral("NF-1B"));
             d.define(1, QStringLiteral("QUANTIDADE"), 99.0);
             d.removeLinha(0);
             d.adicionaLinha(item(semProduto, QStringLiteral("SEM PRODUTO"), 1, 1));
             return d;
         },
         1, QStringLiteral("COD_ITEM"), 30},
        {"stored note: the database refuses a changed line (description too long)",
         [&] {
             Documento d = AbreDocumento(DM->IBDatabase1(), notaDeEntrada(), 1);
             d.adicionaLinha(item(13, QStringLiteral("REGUA"), 1, 1));
             d.define(0, QStringLiteral("QUANTIDADE"), 7.0);
             // One character more than the 100 the column takes. The other changed line and the
             // new one are valid, so the refusal comes from this line alone.
             d.define(1, QStringLiteral("DESCRICAO"), QString(101, QLatin1Char('L')));
             return d;
         },
         1, QStringLiteral("DESCRICAO"), QStringLiteral("LAPIS DE COR")},
        {"new note whose number is too long for its column",
         [] {
             Documento d(notaDeEntrada());
             d.define(QStringLiteral("NUM_DOC"), QString(21, QLatin1Char('X')));
             d.adicionaLinha(item(10, QStringLiteral("CANETA"), 1, 1));
             return d;
         },
         -1, QStringLiteral("NUM_DOC"), QStringLiteral("NF-3")},
        {"stored note refused by what goes with its save",
         [&] {
             // The definition given on opening is the one whose hook runs at the save, so only
             // this case has the limit of 100.
             Documento d = AbreDocumento(DM->IBDatabase1(), comEstoque, 1);
             d.define(0, QStringLiteral("QUANTIDADE"), 500.0);
             d.adicionaLinha(item(14, QStringLiteral("CLIPE"), 1, 1));
             return d;
         },
         0, QStringLiteral("QUANTIDADE"), 5.0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Documento doc = c.documento();
        // Taken before the attempt, to show afterwards that the refusal left the document as it
        // was.
        const Documento copia = doc;
        const Resultado<Documento> recusado = tentaGravar(doc);
        ASSERT_FALSE(recusado.ok()) << "saved";
        EXPECT_FALSE(recusado.recusa().mensagem.isEmpty());
        if (c.coluna == QLatin1String("COD_ITEM")) {
            EXPECT_EQ(recusado.recusa().mensagem,
                      QStringLiteral("Item 2: o campo COD_ITEM de ITENS_ENTRADA é obrigatório."));
        }

        // Nothing stored: the stored note as it was, no other note.
        EXPECT_EQ(notas(), 1);
        EXPECT_EQ(linhasGravadas(1), antes);
        EXPECT_EQ(scalar(QStringLiteral("SELECT NUM_DOC FROM ENTRADAMERCADORIA")).toString(), QStringLiteral("NF-1"));
        // The check by note would not see lines stored under another key; this count does.
        EXPECT_EQ(itens(), 2);

        // The document in memory is whole: same header, lines and pending removals.
        EXPECT_EQ(doc.cabecalho(), copia.cabecalho());
        ASSERT_EQ(doc.linhas(), copia.linhas());
        for (int i = 0; i < doc.linhas(); ++i) {
            EXPECT_EQ(doc.linha(i).valores, copia.linha(i).valores);
            // A line wrongly marked as stored would be updated instead of inserted on the next
            // save, and no row would exist for it.
            EXPECT_EQ(doc.linha(i).nova(), copia.linha(i).nova());
        }
        // A removal forgotten here would leave the removed line in the table after the corrected
        // save.
        EXPECT_EQ(doc.removidas().size(), copia.removidas().size());
        EXPECT_EQ(doc.novo(), copia.novo());

        // Corrected, it saves.
        if (c.linha >= 0)
            doc.define(c.linha, c.coluna, c.corrigido);
        else
            doc.define(c.coluna, c.corrigido);
        // The same object is saved again, not a rebuilt one: the user corrects the field and does
        // not type the rest anew.
        const Documento gravado = grava(doc);
        EXPECT_FALSE(gravado.alterado());
        const Documento relido = AbreDocumento(DM->IBDatabase1(), notaDeEntrada(), gravado.chave());
        EXPECT_EQ(relido.linhas(), doc.linhas());

        // Back to the one stored note for the next case.
        if (gravado.chave().toInt() != 1) {
            // A new note got a key of its own, so deleting by that key leaves note 1 alone.
            exec(QStringLiteral("DELETE FROM ITENS_ENTRADA WHERE COD_ITE_EN = ?"), {gravado.chave()});
            exec(QStringLiteral("DELETE FROM ENTRADAMERCADORIA WHERE CODENTRADA = ?"), {gravado.chave()});
        } else {
            // Note 1 was really changed by the corrected save, so it is put back through another
            // save. Its lines get new numbers, which the comparison text does not show; their
            // order is what counts.
            grava([&] {
                Documento d = relido;
                // Index 0 is removed until none is left, since the remaining lines move up each
                // time.
                while (d.linhas())
                    d.removeLinha(0);
                d.define(QStringLiteral("NUM_DOC"), QStringLiteral("NF-1"));
                d.adicionaLinha(item(10, QStringLiteral("CANETA"), 2, 1.5));
                d.adicionaLinha(item(11, QStringLiteral("LAPIS"), 10, 0.5));
                return d;
            }());
            // Stops the whole test if the reset failed, because the next case would start from the
            // wrong note.
            ASSERT_EQ(linhasGravadas(1), antes);
        }
    }
}

TEST_F(Documentos, ARequiredFieldLeftEmptyOrATextTooLongIsReturnedAsTheRefusalAndNothingIsWritten)
{
    const QVariant vazio{QMetaType(QMetaType::Int)};
    struct Caso {
        const char *nome;
        // Receives both the definition and the draft, since some cases spoil a hook or add a label
        // and others spoil a typed value.
        std::function<void(Documento::Definicao &, Documento &)> prepara;
        QString mensagem;
    };
    const Caso casos[] = {
        {"header key left empty",
         [&](Documento::Definicao &d, Documento &) { d.novaChave = [&](Transaction &) { return vazio; }; },
         QStringLiteral("O campo CODENTRADA de ENTRADAMERCADORIA é obrigatório.")},
        {"first line without a product",
         [&](Documento::Definicao &, Documento &doc) { doc.define(0, QStringLiteral("COD_ITEM"), vazio); },
         QStringLiteral("Item 1: o campo COD_ITEM de ITENS_ENTRADA é obrigatório.")},
        {"header text one character too long, named by its label",
         [](Documento::Definicao &d, Documento &doc) {
             d.rotulos.insert(QStringLiteral("NUM_DOC"), QStringLiteral("Nº Nota"));
             // A letter that takes two bytes in UTF-8: the text has 21 characters but 42 bytes,
             // and the message must count characters.
             doc.define(QStringLiteral("NUM_DOC"), QString(21, QChar(0x00E7)));
         },
         QStringLiteral("O campo Nº Nota aceita no máximo 20 caracteres (o texto tem 21).")},
        {"second line's description too long, named by its column",
         [](Documento::Definicao &, Documento &doc) {
             doc.define(1, QStringLiteral("DESCRICAO"), QString(150, QLatin1Char('L')));
         },
         QStringLiteral("Item 2: O campo DESCRICAO aceita no máximo 100 caracteres (o texto tem 150).")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Documento::Definicao d = notaDeEntrada();
        // Set by the wrapped hook below, to tell whether the save got as far as running it.
        bool junto = false;
        // Holds only the typed values. It is made before the case changes the definition, so its
        // contents are copied into a second document once the definition is final.
        Documento rascunho(d);
        rascunho.define(QStringLiteral("NUM_DOC"), QStringLiteral("NF-9"));
        rascunho.adicionaLinha(item(10, QStringLiteral("CANETA"), 1, 1));
        rascunho.adicionaLinha(item(11, QStringLiteral("LAPIS"), 2, 1));
        c.prepara(d, rascunho);
        // The original hook is kept in a variable of its own; a wrapper that called d.gravaJunto
        // would call itself without end.
        const auto gravaJunto = d.gravaJunto;
        d.gravaJunto = [&](Transaction &tx, const Documento &doc) {
            junto = true;
            return gravaJunto(tx, doc);
        };
        // The document as typed, under the definition of the case.
        Documento doc(d);
        for (auto it = rascunho.cabecalho().constBegin(); it != rascunho.cabecalho().constEnd(); ++it)
            doc.define(it.key(), it.value());
        // Added one by one, the lines enter the second document as new lines, in the order typed.
        for (int i = 0; i < rascunho.linhas(); ++i)
            doc.adicionaLinha(rascunho.linha(i).valores);

        const Resultado<Documento> r = tentaGravar(doc);
        ASSERT_FALSE(r.ok()) << "saved";
        EXPECT_EQ(r.recusa().mensagem, c.mensagem);
        EXPECT_EQ(r.recusa().tipo, Dialogs::Kind::Error);
        // The refusal has to come before the hook, which would otherwise work on a note with a
        // missing or oversized field.
        EXPECT_FALSE(junto);
        EXPECT_EQ(notas(), 0);
        EXPECT_EQ(itens(), 0);
        // Still a new document, so a corrected save inserts it and does not look for a stored
        // note.
        EXPECT_TRUE(doc.novo());
    }
}

TEST_F(Documentos, TwoOperationsInOneTransactionTheSecondRefusedLeaveNothingOfTheFirst)
{
    // One user action that saves two notes: the second one is refused, so
    // the action rolls back and the first one is not stored either.
    Documento primeira(notaDeEntrada());
    primeira.define(QStringLiteral("NUM_DOC"), QStringLiteral("NF-7"));
    primeira.adicionaLinha(item(10, QStringLiteral("CANETA"), 2, 1.5));
    Documento segunda(notaDeEntrada());
    segunda.define(QStringLiteral("NUM_DOC"), QStringLiteral("NF-8"));
    segunda.adicionaLinha(item(QVariant(QMetaType(QMetaType::Int)), QStringLiteral("SEM PRODUTO"), 1, 1));
    {
        // One guard spans both saves. GravaDocumento does not commit by itself, so the caller
        // decides the fate of the two together.
        Transaction tx(DM->IBDatabase1());
        const Documento gravada = valorDe(GravaDocumento(tx, primeira));
        // Inside the transaction the first operation's rows are there.
        EXPECT_EQ(Sql::valor(tx, QStringLiteral("SELECT COUNT(*) FROM ITENS_ENTRADA WHERE COD_ITE_EN = ?"),
                             {gravada.chave()})
                      .toInt(),
                  1);
        // The refusal comes back as a value and leaves the transaction open; a commit after it
        // would store the first note alone.
        const Resultado<Documento> recusada = GravaDocumento(tx, segunda);
        ASSERT_FALSE(recusada.ok()) << "the second note was stored";
        EXPECT_FALSE(recusada.recusa().mensagem.isEmpty());
        // Not committed: the transaction rolls back as it goes.
    }
    // Read after the block has closed, when the guard is gone and has undone the first note with
    // its line.
    EXPECT_EQ(notas(), 0);
    EXPECT_EQ(itens(), 0);
}

TEST(Sql_, OneCheckForTheNamesPastedIntoStatements)
{
    // A name starts with a capital letter and goes on with capitals, digits, "_" or "$". The last
    // two rows mark the length limit: 26 letters and 5 digits make 31, which passes, and one digit
    // more is refused.
    const struct {
        const char *nome;
        bool valido;
    } casos[] = {
        {"ITENS_ENTRADA", true}, {"RDB$RELATIONS", true}, {"A", true},   {"COD_ID2", true},
        {"", false},             {"1TABELA", false},      {"_X", false}, {"itens", false},
        {"X; DROP TABLE Y", false}, {"X Y", false},       {"\"X\"", false}, {"X--", false},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234", true}, {"ABCDEFGHIJKLMNOPQRSTUVWXYZ012345", false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(Sql::nomeValido(QString::fromLatin1(c.nome)), c.valido);
        if (!c.valido) {
            // Table and column names cannot be bound as parameters, so nome throws where
            // nomeValido only answers false, and a bad name stops before it becomes part of a
            // statement.
            EXPECT_THROW(Sql::nome(QString::fromLatin1(c.nome)), DbError);
        }
    }
}
