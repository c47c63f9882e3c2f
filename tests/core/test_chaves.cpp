/*
 * Checks how new keys are given out and how totals are calculated, with most tests running on a
 * test database through the DbTest fixture. Keys come either from the largest key in a table plus
 * one, which reserves nothing, or from counter columns in NEXT, which are moved and committed when
 * a value is taken. The tests follow both ways on empty tables, after gaps, at the integer limit,
 * and with a second connection or thread playing another workstation. Blocks that open a
 * Transaction without committing it rely on its rollback at the closing brace. The remaining tests
 * check tax and total arithmetic, the re-summed inward subtotal and the indexes behind the
 * largest-key lookups.
 */
#include "core/Calculos.h"
#include "core/Chaves.h"
#include "core/Config.h"
#include "admin/logic/ParametroSistema.h"
#include "core/DataModule.h"
#include "core/EsperaBloqueio.h"
#include "core/IniFile.h"
#include "core/ZelkBoleto.h"
#include "core/NovoRegistro.h"
#include "core/TextosPrincipal.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "finance/settlement/logic/BaixaTitulos.h"
#include "finance/cash/logic/Caixa.h"
#include "registers/clients/logic/Clientes.h"
#include "inward/logic/EntradaMercadoria.h"
#include "support/InsereLinha.h"
#include "support/Operacao.h"
#include "support/OutraEstacao.h"
#include "support/TestDb.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <cmath>
#include <functional>

using Chaves_ = DbTest;

TEST_F(Chaves_, KeysOfEmptyAndFilledTablesUnderEachRule)
{
    loginAdmin();
    // MAX+1 gives 1 on an empty table, the largest + 1 after gaps.
    EXPECT_EQ(Chaves::NovoRegistroCodigo(QStringLiteral("JANELAS"), QStringLiteral("COD_ID")), 1);
    // Keys 2 and 7 tell the rules apart: the largest plus one is 8, while filling the first gap
    // would give 1 and counting rows would give 3.
    exec(QStringLiteral("INSERT INTO JANELAS (COD_ID, CODIGO) VALUES (2, 1)"));
    exec(QStringLiteral("INSERT INTO JANELAS (COD_ID, CODIGO) VALUES (7, 1)"));
    EXPECT_EQ(NovoRegistro::Padroes(QStringLiteral("JANELAS")).value(QStringLiteral("COD_ID")).toInt(), 8);

    // The dedicated queries of the cash rows and inward lines give 0 when empty.
    exec(QStringLiteral("DELETE FROM CAIXA"));
    exec(QStringLiteral("DELETE FROM ITENS_ENTRADA"));
    const QVariantMap caixa = NovoRegistro::Padroes(QStringLiteral("CAIXA"));
    EXPECT_EQ(caixa.value(QStringLiteral("CODCAIXA")).toInt(), 0);
    // The date and the hour are literals, so they match only while the clock the defaults read is
    // held at this instant. The due date of the new title below depends on the same day.
    EXPECT_EQ(caixa.value(QStringLiteral("DATA")).toDate(), QDate(2026, 12, 13));
    EXPECT_EQ(caixa.value(QStringLiteral("HORA")).toString(), QStringLiteral("10:00:00"));
    EXPECT_EQ(caixa.value(QStringLiteral("CODEMPRESA")).toInt(), 1);
    EXPECT_EQ(caixa.value(QStringLiteral("COD_USUARIO")).toInt(), 1);
    EXPECT_EQ(NovoRegistro::Padroes(QStringLiteral("ITENS_ENTRADA")).value(QStringLiteral("COD_ID")).toInt(), 0);

    // Products: the first of an empty table keeps an empty bar code.
    exec(QStringLiteral("DELETE FROM PRODUTOS"));
    QVariantMap produto = NovoRegistro::Padroes(QStringLiteral("PRODUTOS"));
    EXPECT_EQ(produto.value(QStringLiteral("CODPRODUTO")).toInt(), 1);
    // Tests that the entry is absent, not just blank: value() on a missing key converts to an
    // empty string too, so comparing text could not tell the two apart.
    EXPECT_FALSE(produto.contains(QStringLiteral("CODBARRAS")));
    exec(QStringLiteral("INSERT INTO PRODUTOS (CODPRODUTO, CODBARRAS, DESCRICAO) VALUES (1, '7891234567895', 'CANETA')"));
    produto = NovoRegistro::Padroes(QStringLiteral("PRODUTOS"));
    EXPECT_EQ(produto.value(QStringLiteral("CODPRODUTO")).toInt(), 2);
    // Once a product exists the bar code default is ten zeros; the code of the existing row is not
    // carried over or increased.
    EXPECT_EQ(produto.value(QStringLiteral("CODBARRAS")).toString(), QStringLiteral("0000000000"));
    EXPECT_EQ(produto.value(QStringLiteral("CODCATEGORIA")).toInt(), 0);

    // A new title takes the account-kind texts of its opener.
    textosPrincipal().CodEspecieConta = QStringLiteral("4");
    // These texts are shared state that Padroes reads for CONTA, so they must be set before the
    // call. They are kept as strings and come back usable as integers, "4" as 4 and "2" as 2.
    textosPrincipal().CodTipoConta = QStringLiteral("2");
    textosPrincipal().SituacaoConta = QStringLiteral("Nao Paga");
    const QVariantMap conta = NovoRegistro::Padroes(QStringLiteral("CONTA"));
    EXPECT_EQ(conta.value(QStringLiteral("CONT_ESPECIECONTA")).toInt(), 4);
    EXPECT_EQ(conta.value(QStringLiteral("CONT_TIPOCONTA")).toInt(), 2);
    EXPECT_EQ(conta.value(QStringLiteral("CONT_SITUACAO")).toString(), QStringLiteral("Nao Paga"));
    EXPECT_EQ(conta.value(QStringLiteral("CONT_CODCLIENTE")).toInt(), 0);
    EXPECT_EQ(conta.value(QStringLiteral("CONT_DATAVENCIMENTO")).toDate(), QDate(2026, 12, 13));

    // SQL cannot bind a table name as a parameter, so the name becomes part of the statement text.
    // One that is not a plain identifier has to end in DbError.
    EXPECT_THROW(Chaves::NovoRegistroCodigo(QStringLiteral("JANELAS; DROP TABLE X"), QStringLiteral("COD_ID")), DbError);
}

// Two conventions live side by side in NEXT: ITEM stores the value to give next, while USUARIO and
// GRADE store the last one given. Mixing them up would repeat a key or skip one.
TEST_F(Chaves_, CountersLeaveGapsSkipHandKeyedValuesAndKeepTheirConvention)
{
    loginAdmin();
    // Read instead of assumed, so the checks are relative to the start. If ITEM is 5, the two
    // calls give 5 and 6 and the counter ends at 7, although neither line is saved.
    const int item = scalar(QStringLiteral("SELECT ITEM FROM NEXT")).toInt();
    // ITEM holds the next id to give; a line that is never saved leaves a gap.
    const QVariantMap linha = NovoRegistro::Padroes(QStringLiteral("ITENS"));
    EXPECT_EQ(linha.value(QStringLiteral("COD_ID")).toInt(), item);
    EXPECT_EQ(linha.value(QStringLiteral("QUANTIDADE")).toInt(), 1);
    // The map key is spelled exactly this way. A lookup under another spelling would find nothing
    // and convert to 0.
    EXPECT_EQ(linha.value(QStringLiteral("CODEMRPRESA")).toInt(), 1);
    EXPECT_EQ(NovoRegistro::Padroes(QStringLiteral("ITENS")).value(QStringLiteral("COD_ID")).toInt(), item + 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT ITEM FROM NEXT")).toInt(), item + 2);

    // GRADE-style counters hold the last value given, and skip keys typed by hand.
    exec(QStringLiteral("UPDATE NEXT SET USUARIO = 0"));
    // With the counter set back to 0, counting alone would soon run into 2 and 3. The value given
    // must be 4, past both rows typed by hand.
    exec(QStringLiteral("INSERT INTO USUARIO (CODUSUARIO, NOME) VALUES (2, 'MARIA')"));
    exec(QStringLiteral("INSERT INTO USUARIO (CODUSUARIO, NOME) VALUES (3, 'JOSE')"));
    {
        Transaction tx(db());
        EXPECT_EQ(Chaves::ProximoCodigoNext(tx, QStringLiteral("USUARIO"), QStringLiteral("CODUSUARIO"), QStringLiteral("USUARIO")), 4);
    }
    // The block above ended without a commit, yet the counter reads 4, so its move does not depend
    // on tx. It holds 4 and not 5 because this counter keeps the last value given.
    EXPECT_EQ(scalar(QStringLiteral("SELECT USUARIO FROM NEXT")).toInt(), 4);

    // A counter taken while the screen's own transaction is open is committed
    // at once, whatever happens to that transaction.
    {
        Transaction tela(db());
        QSqlQuery q(db());
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO JANELAS (COD_ID, CODIGO) VALUES (50, 1)")));
        // The first value is 1 because the counter starts at 0 and holds the last one given. After
        // the rollback the counter must still read 1 while row 50 is gone.
        EXPECT_EQ(Chaves::TomaContador(QStringLiteral("GRADE")).novo, 1);
        q.finish();
    } // rolled back
    EXPECT_EQ(scalar(QStringLiteral("SELECT GRADE FROM NEXT")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM JANELAS WHERE COD_ID = 50")).toInt(), 0);

    EXPECT_THROW(Chaves::TomaContador(QStringLiteral("NAO_EXISTE")), DbError);
}

namespace {
// Plays one workstation: a thread with its own connection that takes 200 values in a row. The
// results are plain members without a lock, so the owner may read them only after wait() has
// returned.
class Tomador : public QThread {
public:
    Tomador(QString path, QString name) : m_path(std::move(path)), m_name(std::move(name)) {}
    void run() override
    {
        {
            QString error;
            // Opened inside run() because a Qt database connection may be used only from the
            // thread that created it. The name must differ between threads, since Qt registers
            // connections by name.
            QSqlDatabase db = TDM::openConnection(m_name, m_path, &error);
            if (!db.isOpen()) {
                erro = error;
                return;
            }
            // An exception leaving run() would end the whole program, so a DbError is kept as text
            // for the main thread to assert on. Values taken before the failure stay in the list.
            try {
                for (int i = 0; i < 200; ++i)
                    valores << Chaves::TomaContador(QStringLiteral("CODORCARMENTO"), db).novo;
            } catch (const DbError &e) {
                erro = e.text();
            }
            db.close();
        }
        // Stands outside the inner block so that the db handle is already destroyed; Qt expects no
        // handle to a connection to remain when it is removed.
        QSqlDatabase::removeDatabase(m_name);
    }
    QList<qint64> valores;
    QString erro;

private:
    QString m_path, m_name;
};
} // namespace

// Both threads compete for the same counter. Uniqueness is checked through a set, and the final
// counter value shows that no step was lost or taken twice.
TEST_F(Chaves_, TwoWorkstationsTakingOneCounterNeverGetTheSameValue)
{
    const qint64 inicio = scalar(QStringLiteral("SELECT CODORCARMENTO FROM NEXT")).toLongLong();
    Tomador a(DM->caminhoPrincipal(), QStringLiteral("estacao-a")), b(DM->caminhoPrincipal(), QStringLiteral("estacao-b"));
    a.start();
    b.start();
    // Both waits come before any result is read, and before an ASSERT can leave the test:
    // destroying a QThread that is still running aborts the program.
    a.wait();
    b.wait();
    ASSERT_TRUE(a.erro.isEmpty()) << a.erro.toStdString();
    ASSERT_TRUE(b.erro.isEmpty()) << b.erro.toStdString();
    QSet<qint64> todos;
    for (qint64 v : a.valores + b.valores)
        todos.insert(v);
    // A set keeps one copy of a repeated value, so a single collision among the 200 + 200 values
    // would leave 399.
    EXPECT_EQ(todos.size(), 400);
    EXPECT_EQ(scalar(QStringLiteral("SELECT CODORCARMENTO FROM NEXT")).toLongLong(), inicio + 400);
}

// Shows the limit of the largest-plus-one rule: reading a key does not reserve it. Both
// connections work out the same key before either writes, so the second insert has to be stopped
// by the primary key.
TEST_F(Chaves_, AMaxPlusOneKeyTakenFirstElsewhereIsAKeyViolationAndNothingIsWritten)
{
    QString error;
    QSqlDatabase outra = TDM::openConnection(QStringLiteral("outra"), DM->caminhoPrincipal(), &error);
    ASSERT_TRUE(outra.isOpen()) << error.toStdString();
    const int aqui = Chaves::NovoRegistroCodigo(QStringLiteral("JANELAS"), QStringLiteral("COD_ID"));
    int la = 0;
    {
        // The block ends this read before the insert below, which runs outside any Transaction and
        // is therefore committed by itself. The competing row must be in place before the insert
        // from this side.
        Transaction leitura(outra);
        la = Chaves::NovoRegistroCodigo(leitura, QStringLiteral("JANELAS"), QStringLiteral("COD_ID"));
    }
    ASSERT_EQ(aqui, la);
    {
        QSqlQuery q(outra);
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO JANELAS (COD_ID, JANELA) VALUES (%1, 'LA')").arg(la)));
    }
    outra.close();
    QSqlDatabase::removeDatabase(QStringLiteral("outra"));

    Transaction tx(db());
    QSqlQuery q(db());
    q.prepare(QStringLiteral("INSERT INTO JANELAS (COD_ID, JANELA) VALUES (?, 'AQUI')"));
    q.addBindValue(aqui);
    ASSERT_FALSE(q.exec());
    // The violation is recognised from the driver's error text, so lastError() is read before
    // finish() and the rollback touch the query.
    EXPECT_TRUE(Chaves::ehViolacaoDeChave(q.lastError().text())) << q.lastError().text().toStdString();
    EXPECT_EQ(Chaves::mensagemChaveDuplicada(), QStringLiteral("Chave Primária Inválida !"));
    q.finish();
    tx.rollback();
    // LIST joins the JANELA values of all rows, so the result "LA" proves both that the other row
    // stayed and that 'AQUI' was not written.
    EXPECT_EQ(scalar(QStringLiteral("SELECT LIST(JANELA) FROM JANELAS")).toString(), QStringLiteral("LA"));
}

// Every taker of a new key goes through the two rules: the cash rows and the
// goods-inward lines start at 0 on an empty table, the other tables at 1,
// and the largest key plus one after it. The cash book and the settlement
// used to disagree on the first cash row (0 and 1); now both write 0.
TEST_F(Chaves_, EveryKeyTakerFollowsItsRuleOnEmptyAndFilledTables)
{
    loginAdmin();
    // Title 8 is the one the settlement case pays. It is inserted outside the per-case
    // transactions, so it survives their rollbacks.
    TestDb::insereLinha(QStringLiteral("CONTA"), {{"CONT_CODIGO", 8}, {"CONT_TIPOCONTA", 1}, {"CONT_ESPECIECONTA", 1},
                                                  {"CONT_VALOR", 100.0}, {"CONT_SITUACAO", "Nao Paga"},
                                                  {"CONT_DATAVENCIMENTO", QDate(2026, 12, 3)}});
    int nota = 0;
    {
        Transaction tx(db());
        nota = EntradaMercadoria::NovaNota(tx, QDate(2026, 12, 13), 1);
        // Committed because the item case runs in later transactions that are rolled back; the
        // note its lines belong to must outlast them.
        tx.commit();
    }
    // One way of taking a key. vazia does double duty: it is the key expected on an empty table
    // and also selects the rule to compare with. toma writes a real row and returns its key, and
    // linha takes the key as its single parameter.
    struct Caso {
        const char *quem;
        QString tabela, chave;
        int vazia;
        std::function<int(Transaction &)> toma;
        QString linha; // a row of the table with key ? (for the filled table)
    };
    const Caso casos[] = {
        {"abertura do caixa", "CAIXA", "CODCAIXA", 0,
         [](Transaction &tx) {
             return Caixa::registraOperacao(tx, Caixa::Operacao::Abertura, Caixa::novoLancamento(Caixa::Operacao::Abertura, 1, 1))
                 .valor();
         },
         "INSERT INTO CAIXA (CODCAIXA, DATA, CODEMPRESA, PROCESSO) VALUES (?, '2026-12-01', 1, 1)"},
        {"baixa de um título", "CAIXA", "CODCAIXA", 0,
         [](Transaction &tx) {
             BaixaTitulos::Baixa b;
             b.conta = 8;
             b.pagamento = QDate(2026, 12, 13);
             b.processo = b.usuario = b.empresa = 1;
             return BaixaTitulos::baixa(tx, b).valor().caixa;
         },
         "INSERT INTO CAIXA (CODCAIXA, DATA, CODEMPRESA, PROCESSO) VALUES (?, '2026-12-01', 1, 1)"},
        {"cliente automático", "CLIENTE", "COD_CLI", 1,
         [](Transaction &tx) {
             return Clientes::NovoClienteAutomatico(tx, Clientes::PadroesNovoCliente(QDate(2026, 12, 13), 1, {}, {}));
         },
         "INSERT INTO CLIENTE (COD_CLI, NOME_CLI) VALUES (?, 'ANA')"},
        {"item da entrada", "ITENS_ENTRADA", "COD_ID", 0,
         [nota](Transaction &tx) {
             EntradaMercadoria::Item item;
             item.produto = 1;
             item.quantidade = 2;
             return EntradaMercadoria::LancaItem(tx, nota, item, 1).valor();
         },
         "INSERT INTO ITENS_ENTRADA (COD_ITE_EN, COD_ITEM, COD_ID) VALUES (1, 1, ?)"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.quem);
        // Calls the rule directly, as the reference for toma: 0 selects ProximaChaveOuZero, 1
        // selects NovoRegistroCodigo.
        auto regra = [&c](Transaction &tx) {
            return c.vazia == 0 ? Chaves::ProximaChaveOuZero(tx, c.tabela, c.chave)
                                : Chaves::NovoRegistroCodigo(tx, c.tabela, c.chave);
        };
        {
            Transaction tx(db());
            Sql::executa(tx, QStringLiteral("DELETE FROM ") + c.tabela);
            // The rule is asked first, since it writes nothing and leaves the answer unchanged for
            // toma. Swapped, it would already count the row toma writes.
            EXPECT_EQ(regra(tx), c.vazia);
            EXPECT_EQ(c.toma(tx), c.vazia);
        } // rolled back
        {
            // A fresh transaction after the rollback, so the taker starts from the original rows
            // again; what the settlement did to title 8 is undone too.
            Transaction tx(db());
            Sql::executa(tx, QStringLiteral("DELETE FROM ") + c.tabela);
            // The larger key goes in first, so neither the last row inserted (3 + 1 = 4) nor the
            // row count (2 + 1 = 3) gives 42; only the maximum does.
            for (int chave : {41, 3})
                Sql::executa(tx, c.linha, {chave});
            EXPECT_EQ(regra(tx), 42);
            EXPECT_EQ(c.toma(tx), 42);
            EXPECT_EQ(regra(tx), 43); // the row just written counts
        }
    }
}

// The tables whose rows grow with the shop's work answer their largest key
// (the next key, the register's last page) from a descending index on it.
TEST_F(Chaves_, GrowingTablesHaveADescendingIndexOnTheirKey)
{
    const std::pair<const char *, const char *> chaves[] = {
        {"PRODUTOS", "CODPRODUTO"}, {"CLIENTE", "COD_CLI"},       {"TBFORNECEDOR", "CONTROLE"},
        {"TRANSPORTADORA", "CONTROLE"}, {"FUNCIONARIOS", "CODIGO"}, {"CIDADES", "SEGUENCIA"},
        {"ESTOQUE", "EST_CODIGO"},  {"ITENS_ENTRADA", "COD_ID"}, {"CAIXA", "CODCAIXA"},
        {"CONTA", "CONT_CODIGO"},   {"SERIE", "SE_CODSERIE"},
    };
    for (const auto &[tabela, chave] : chaves) {
        SCOPED_TRACE(tabela);
        // In Firebird's system tables index type 1 means descending, and a null inactive flag
        // counts as active, hence the COALESCE. TRIM drops the padding of system names. One
        // segment means the index is on the key alone, and the count must be exactly 1, so a
        // second such index fails as well. The direction matters because Firebird reads a maximum
        // from a descending index, not an ascending one.
        EXPECT_EQ(scalar(QStringLiteral(
                             "SELECT COUNT(*) FROM RDB$INDICES I "
                             "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
                             "WHERE I.RDB$RELATION_NAME = ? AND I.RDB$INDEX_TYPE = 1 AND I.RDB$SEGMENT_COUNT = 1 "
                             "AND COALESCE(I.RDB$INDEX_INACTIVE, 0) = 0 AND TRIM(S.RDB$FIELD_NAME) = ?"),
                         {QString::fromLatin1(tabela), QString::fromLatin1(chave)})
                      .toInt(),
                  1);
    }
}

// A key past the largest integer is refused with a message, never wrapped.
TEST_F(Chaves_, NoKeyPastTheLargestInteger)
{
    // This is the largest 32-bit signed integer; adding one in that type would wrap to
    // -2147483648.
    exec(QStringLiteral("INSERT INTO JANELAS (COD_ID, CODIGO) VALUES (2147483647, 1)"));
    // Written as try and catch because the message text is checked too; returning normally is
    // reported as a failure.
    try {
        Chaves::NovoRegistroCodigo(QStringLiteral("JANELAS"), QStringLiteral("COD_ID"));
        ADD_FAILURE() << "a key past the largest integer was given";
    } catch (const DbError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("Não há mais códigos livres na tabela JANELAS."));
    }
}

// Needs no database, so it is a plain TEST without the fixture.
TEST(Calculos, LineTotalsAndTaxesFromCommaPercentages)
{
    // The percentage arrives as typed text with a decimal comma: 3 x 10 at "7,5" gives 30 x 7.5 /
    // 100 = 2.25. Blank text means no tax value at all, which differs from "0,00" giving 0.0, and
    // text that is not a number is an error with no value either.
    struct Caso {
        double qtd, preco;
        const char *percentual;
        std::optional<double> esperado;
        bool erro;
    } casos[] = {
        {2, 50, "12,00", 12.0, false}, {3, 10, "7,5", 2.25, false}, {1, 99.9, "", std::nullopt, false},
        {1, 10, "  ", std::nullopt, false}, {5, 10, "0,00", 0.0, false}, {1, 10, "doze", std::nullopt, true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.percentual);
        const auto r = Calculos::ValorImposto(c.qtd, c.preco, QString::fromUtf8(c.percentual));
        EXPECT_EQ(!r.ok(), c.erro);
        // ASSERT and not EXPECT, because the value is dereferenced below whenever one is expected.
        ASSERT_EQ(r.valor.has_value(), c.esperado.has_value());
        if (c.esperado) {
            EXPECT_NEAR(*r.valor, *c.esperado, 1e-9);
        }
    }
    EXPECT_DOUBLE_EQ(Calculos::ValorTotalItem(3, 1.1), 3 * 1.1);
    EXPECT_DOUBLE_EQ(Calculos::ValorTotalOrcamento(100, 10, 2.5), 92.5);
    EXPECT_DOUBLE_EQ(Calculos::ValorTotalFechDup(100, 20, 10, 5), 75);

    Calculos::TotaisEntrada nota;
    nota.valorInicial = 1000, nota.seguro = 10, nota.totalIpi = 50, nota.valTroco = 1, nota.desconto = 20;
    nota.despesas = 5, nota.valorFrete = 30;
    nota.transportadora = 2;
    // 1000 + 10 + 50 + 1 - 20 + 5 = 1046. The freight of 30 is left out while transportadora is 2
    // and added when it is 1, giving 1076.
    EXPECT_DOUBLE_EQ(Calculos::ValorTotalEntrada(nota), 1046);
    nota.transportadora = 1;
    EXPECT_DOUBLE_EQ(Calculos::ValorTotalEntrada(nota), 1076);
}

TEST_F(Chaves_, InwardSubtotalIsSummedAgainAfterEachLineChange)
{
    // Each re-sum is a user action of its own: one transaction, committed.
    auto atualizaEntrada = [](int codigo) {
        Transaction tx(DM->IBDatabase1());
        const double total = Calculos::AtualizaValorInicialEntrada(tx, codigo);
        tx.commit();
        return total;
    };
    exec(QStringLiteral("INSERT INTO ENTRADAMERCADORIA (CODENTRADA) VALUES (5)"));
    exec(QStringLiteral("INSERT INTO ITENS_ENTRADA (COD_ITE_EN, COD_ITEM, COD_ID, QUANTIDADE, PRECO_UNI, VALOR_TOTAL) VALUES (5, 1, 1, 2, 3, 6)"));
    exec(QStringLiteral("INSERT INTO ITENS_ENTRADA (COD_ITE_EN, COD_ITEM, COD_ID, QUANTIDADE, PRECO_UNI, VALOR_TOTAL) VALUES (5, 2, 2, 1, 4, 4)"));
    // The two line totals, 6 + 4. The sum is taken afresh from the lines, so nothing has to be
    // subtracted when one is removed.
    EXPECT_DOUBLE_EQ(atualizaEntrada(5), 10);
    exec(QStringLiteral("DELETE FROM ITENS_ENTRADA"));
    // SQL's SUM over no rows is null, so an inward without lines has to be turned into 0
    // explicitly.
    EXPECT_DOUBLE_EQ(atualizaEntrada(5), 0);
}

// A counter row that another workstation holds (a take of its own not yet
// committed, a change left pending) is waited for as any row: the window
// that asked hears "another workstation" after about the lock wait, nothing
// of the counter moves, and once the row is free the counter is taken.
TEST_F(Chaves_, ACounterHeldByAnotherWorkstationGivesTheBoundedWaitAndItsMessage)
{
    loginAdmin();
    // Puts the default wait limit back when the test ends. A destructor does it because a failing
    // ASSERT returns early, and the one-second limit would otherwise reach later tests.
    struct VoltaLimite {
        ~VoltaLimite() { EsperaBloqueio::define(EsperaBloqueio::PadraoSegundos); }
    } voltaLimite;
    {
        // The short limit is saved before reconnecting, so that the new connection is made with
        // the setting already in the file.
        IniFile ini(Config::settingsPath());
        ini.setValue(QStringLiteral("BANCO"), QStringLiteral("TEMPO_BLOQUEIO"), QStringLiteral("1"));
        ASSERT_TRUE(ini.save());
        QString erro;
        ASSERT_TRUE(DM->conectaPrincipal(Config::databaseName(), &erro)) << erro.toStdString();
    }
    // Known starting points: the number text must become ...042 with its leading zeros kept, and 7
    // is the current value the CODIGODATA case passes along with the new value 8.
    exec(QStringLiteral("UPDATE NEXT SET NOSSO_NUMERO = '0000000000041', CODIGODATA = 7"));
    // Each toma runs twice, once while the row is held and once when it is free. The loop
    // recognises a refusal by an exception, so every action has to let one out.
    const struct {
        const char *contador;
        std::function<void()> toma;
    } casos[] = {
        {"CODORCARMENTO", [] { Chaves::TomaContador(QStringLiteral("CODORCARMENTO")); }},
        {"ITEM", [] { Chaves::TomaContador(QStringLiteral("ITEM")); }},
        {"NOSSO_NUMERO", [] { ProximosNossoNumeros(1); }},
        {"CODIGODATA", [] { valorDe(ParametroSistema::GravaSequenciaNotaFiscal(7, 8)); }},
    };
    const QString linha = QStringLiteral("SELECT CODORCARMENTO, ITEM, NOSSO_NUMERO, CODIGODATA FROM NEXT");
    // Reads the four counters together as text, so one comparison shows whether any of them moved,
    // not just the one being taken.
    auto valores = [&] {
        QSqlQuery q(db());
        q.exec(linha);
        q.next();
        return QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                           q.value(3).toString()};
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.contador);
        const QStringList antes = valores();
        {
            // The other workstation leaves its hold after 20 s at the latest.
            OutraEstacao outra(mainPath(), QStringLiteral("outra-estacao"), 20);
            // Setting a column to itself changes no value but still locks the row. The counters
            // are columns of the same row, so this one update blocks all four cases. The hold of
            // up to 20 s far outlasts the one-second limit, so the wait must expire first.
            ASSERT_EQ(outra.executa([](Transaction &tx) {
                Sql::executa(tx, QStringLiteral("UPDATE NEXT SET CODIGODATA = CODIGODATA"));
            }),
                      QString());
            // Only RegistroOcupado with the busy message is the right outcome; another DbError
            // fails the case and shows its own text.
            try {
                c.toma();
                ADD_FAILURE() << "taken while another workstation held the counter";
            } catch (const RegistroOcupado &e) {
                EXPECT_EQ(e.text(), EsperaBloqueio::mensagemOcupado());
            } catch (const DbError &e) {
                ADD_FAILURE() << e.text().toStdString();
            }
            // Releases the row explicitly, so the second take below finds it free and does not
            // depend on the 20 s running out.
            outra.desfaz();
        }
        EXPECT_EQ(valores(), antes);
        EXPECT_NO_THROW(c.toma());
        EXPECT_NE(valores(), antes);
    }
    // Two attempts were made but the number moved one step, from 41 to 42: the refused attempt
    // used up nothing.
    EXPECT_EQ(valores().at(2), QStringLiteral("0000000000042"));
    EXPECT_EQ(valores().at(3), QStringLiteral("8"));
}
