// Two workstations at once: each a thread with connections of its own to the
// shop database. Document keys, pre-sale numbers and MAX + 1 keys (letters,
// receipts, defaulters, cash rows) never fail and are never shared.
#include "sales/VendaFixture.h"

#include "core/Config.h"
#include "core/Chaves.h"
#include "core/InsereComChave.h"
#include "sales/document/logic/CaixaVenda.h"

#include <QSet>
#include <QThread>
#include <functional>

namespace {

// A workstation: its own connection for its actions and one for the NEXT
// counters, as the program has.
class Estacao : public QThread {
public:
    // The name becomes the Qt connection name, which is shared by the whole process, so two
    // stations running together need different ones.
    Estacao(QString caminho, QString nome, std::function<void(QSqlDatabase, QSqlDatabase)> trabalho)
        : m_caminho(std::move(caminho)), m_nome(std::move(nome)), m_trabalho(std::move(trabalho))
    {
    }
    // Both connections are opened in here, not in the constructor, because Qt allows a connection
    // to be used just by the thread that created it. A DbError is turned into text, as an
    // exception leaving run() would end the program.
    void run() override
    {
        const QString contador = m_nome + QStringLiteral("-contador");
        {
            // The inner block makes the two handles go out of scope before removeDatabase() below.
            // Qt warns that a connection is still in use when a handle outlives its removal.
            QString e1, e2;
            QSqlDatabase db = TDM::openConnection(m_nome, m_caminho, &e1);
            QSqlDatabase c = TDM::openConnection(contador, m_caminho, &e2);
            // If either connection fails to open the work is skipped, and the test sees the reason
            // in erro.
            if (!db.isOpen() || !c.isOpen()) {
                erro = e1 + e2;
            } else {
                try {
                    m_trabalho(db, c);
                } catch (const DbError &e) {
                    erro = e.text();
                }
            }
            db.close();
            c.close();
        }
        // Frees the names, so that a later test can open its own "estacao-a" and
        // "estacao-a-contador".
        QSqlDatabase::removeDatabase(m_nome);
        QSqlDatabase::removeDatabase(contador);
    }
    // Written by the thread and without a lock, so read it after wait() has returned.
    QString erro;

private:
    QString m_caminho, m_nome;
    // The callable is copied in, but what it captures by reference, such as the result lists, must
    // outlive the thread.
    std::function<void(QSqlDatabase, QSqlDatabase)> m_trabalho;
};

// Both threads start before either is waited for. Waiting for a before starting b would run the
// works one after the other, and they would not compete for keys.
void rodaJuntas(Estacao &a, Estacao &b)
{
    a.start();
    b.start();
    a.wait();
    b.wait();
}

} // namespace

class DuasEstacoes : public VendaTest {};

TEST_F(DuasEstacoes, DocumentKeysAndPreSaleNumbersAreNeverShared)
{
    // Known starting points: the first document key handed out is 101 and the first pre-sale
    // number 501.
    exec("UPDATE NEXT SET CODORCARMENTO = 100, PEDIDO_CLIENTE = 500");
    constexpr int Vezes = 60;
    QList<int> chavesA, chavesB, numerosA, numerosB;
    // Builds the work of one station around lists of its own, so the threads share no container
    // and need no lock.
    auto trabalho = [](QList<int> &chaves, QList<int> &numeros) {
        return [&chaves, &numeros](QSqlDatabase db, QSqlDatabase contador) {
            for (int i = 0; i < Vezes; ++i) {
                Transaction tx(db);
                // The key is asked for with both connections: the document's transaction and the
                // counter's connection. The pre-sale number needs the counter's alone.
                const int chave = Venda::NovaChaveOrcamento(tx, contador);
                const int numero = Venda::TomaNumeroPreVenda(contador);
                // The document is written with them, as a first line post does.
                Sql::executa(tx, QStringLiteral("INSERT INTO ORCAMENTO (CODORCAMENTO, NUM_DOC, PAF_DOC_PV) VALUES (?, ?, ?)"),
                             {chave, QString::number(numero), numero});
                tx.commit();
                // Noted after the commit, so the lists hold the keys of stored documents.
                chaves << chave;
                numeros << numero;
            }
        };
    };
    Estacao a(mainPath(), QStringLiteral("estacao-a"), trabalho(chavesA, numerosA));
    Estacao b(mainPath(), QStringLiteral("estacao-b"), trabalho(chavesB, numerosB));
    rodaJuntas(a, b);
    ASSERT_TRUE(a.erro.isEmpty()) << a.erro.toStdString();
    ASSERT_TRUE(b.erro.isEmpty()) << b.erro.toStdString();
    // The union drops repeats, whether inside one station or between the two. 60 + 60 values give
    // 120 elements only if no value came twice.
    const QSet<int> chaves(QSet<int>(chavesA.cbegin(), chavesA.cend()) + QSet<int>(chavesB.cbegin(), chavesB.cend()));
    const QSet<int> numeros(QSet<int>(numerosA.cbegin(), numerosA.cend()) +
                            QSet<int>(numerosB.cbegin(), numerosB.cend()));
    EXPECT_EQ(chaves.size(), 2 * Vezes);
    EXPECT_EQ(numeros.size(), 2 * Vezes);
    // Equality also rules out gaps: 120 documents move the counters from 100 to 220 and from 500
    // to 620.
    EXPECT_EQ(scalar("SELECT CODORCARMENTO FROM NEXT").toInt(), 100 + 2 * Vezes);
    EXPECT_EQ(scalar("SELECT PEDIDO_CLIENTE FROM NEXT").toInt(), 500 + 2 * Vezes);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ORCAMENTO WHERE CODORCAMENTO > 100").toInt(), 2 * Vezes);
}

TEST_F(DuasEstacoes, AMaxPlusOneKeyWrittenByTheOtherWorkstationAfterThisOneBeganIsSkipped)
{
    exec("INSERT INTO RECIBO (R_CODIGO, R_VALOR) VALUES (1, 10)");
    // This transaction has to begin and read before the other station commits. Otherwise its
    // snapshot would already hold keys 2 and 3 and there would be no collision to skip.
    Transaction tx(DM->IBDatabase1());
    // This transaction's snapshot reads MAX + 1 = 2, but the other workstation
    // writes 2 and 3 and commits first.
    EXPECT_EQ(Sql::valor(tx, QStringLiteral("SELECT MAX(R_CODIGO) + 1 FROM RECIBO")).toInt(), 2);
    Estacao outra(mainPath(), QStringLiteral("outra"), [](QSqlDatabase db, QSqlDatabase) {
        Transaction t(db);
        for (int k : {2, 3})
            Sql::executa(t, QStringLiteral("INSERT INTO RECIBO (R_CODIGO, R_VALOR) VALUES (?, 20)"), {k});
        t.commit();
    });
    // Started and waited for in turn, unlike rodaJuntas(): the rows 2 and 3 must be committed
    // before the insert below tries its first key.
    outra.start();
    outra.wait();
    ASSERT_TRUE(outra.erro.isEmpty()) << outra.erro.toStdString();
    int tentativas = 0;
    // The callback runs once for each key tried. Keys 2 and 3 collide with rows this snapshot does
    // not show, and 4 is free, hence three attempts. The refused inserts leave tx usable, as the
    // commit shows.
    const int chave = InsereComChave(tx, QStringLiteral("RECIBO"), QStringLiteral("R_CODIGO"), [&](int k) {
        ++tentativas;
        Sql::executa(tx, QStringLiteral("INSERT INTO RECIBO (R_CODIGO, R_VALOR) VALUES (?, 30)"), {k});
    });
    tx.commit();
    EXPECT_EQ(chave, 4);
    EXPECT_EQ(tentativas, 3);
    EXPECT_EQ(scalar("SELECT R_VALOR FROM RECIBO WHERE R_CODIGO = 4").toDouble(), 30.0);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM RECIBO").toInt(), 4);
}

TEST_F(DuasEstacoes, AViolationOfAnotherUniqueIndexIsNotRetried)
{
    // The cash book's unique day index: a second opening of the day is refused
    // at once, not tried again under other keys.
    exec("INSERT INTO CAIXA (CODCAIXA, DATA, CODEMPRESA, PROCESSO, ABERTURA_FECH) VALUES (0, '2026-12-13', 1, 3, 'A')");
    int tentativas = 0;
    // The stored row has key 0, so the key tried here is itself free. What collides is the day,
    // company and process of the row.
    const QString e = recusa([&](Transaction &tx) {
        InsereComChave(
            tx, QStringLiteral("CAIXA"), QStringLiteral("CODCAIXA"),
            [&](int k) {
                ++tentativas;
                Sql::executa(tx,
                             QStringLiteral("INSERT INTO CAIXA (CODCAIXA, DATA, CODEMPRESA, PROCESSO, ABERTURA_FECH) "
                                            "VALUES (?, '2026-12-13', 1, 3, 'A')"),
                             {k});
            },
            PrimeiraChave::Zero);
    });
    // The text counts as a key violation here too, so that check alone cannot decide on a retry.
    // The single attempt shows that the index concerned is told apart.
    EXPECT_TRUE(Chaves::ehViolacaoDeChave(e)) << e.toStdString();
    EXPECT_EQ(tentativas, 1);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CAIXA").toInt(), 1);
}

TEST_F(DuasEstacoes, LettersReceiptsDefaultersAndCashRowsTakenAtOnceNeverFailOrShareAKey)
{
    constexpr int Vezes = 40;
    auto trabalho = [](int estacao) {
        // The counter connection is left unused, since these keys come from the tables themselves
        // and not from NEXT.
        return [estacao](QSqlDatabase db, QSqlDatabase) {
            for (int i = 0; i < Vezes; ++i) {
                // Four inserts share one transaction, so a failure in one of them keeps the whole
                // round from being committed.
                Transaction tx(db);
                InsereComChave(tx, QStringLiteral("PROPOSTA"), QStringLiteral("PR_CODIGO"), [&](int k) {
                    Sql::executa(tx, QStringLiteral("INSERT INTO PROPOSTA (PR_CODIGO, PR_CODORCAMENTO) VALUES (?, ?)"),
                                 {k, estacao});
                });
                InsereComChave(tx, QStringLiteral("RECIBO"), QStringLiteral("R_CODIGO"), [&](int k) {
                    Sql::executa(tx, QStringLiteral("INSERT INTO RECIBO (R_CODIGO, R_CLIENTE) VALUES (?, ?)"),
                                 {k, QString::number(estacao)});
                });
                InsereComChave(tx, QStringLiteral("INADIPLENTES"), QStringLiteral("CODIGO"), [&](int k) {
                    Sql::executa(tx, QStringLiteral("INSERT INTO INADIPLENTES (CODIGO, CODCLIENTE) VALUES (?, ?)"),
                                 {k, estacao});
                });
                Venda::LancamentoVenda l;
                l.data = QDate(2026, 12, 13);
                l.documento = 1000 + estacao;
                l.credito = Dinheiro::deCentavos(100 + i);
                l.empresa = 1;
                l.processo = estacao;
                l.tipoVenda = 1;
                // A refusal comes back as a value and not as an exception. It is thrown as DbError
                // so that run() catches it and the test reports it.
                if (const Resultado<int> r = Venda::insereLancamento(tx, l); !r)
                    throw DbError(r.recusa().mensagem);
                tx.commit();
            }
        };
    };
    Estacao a(mainPath(), QStringLiteral("estacao-a"), trabalho(1));
    Estacao b(mainPath(), QStringLiteral("estacao-b"), trabalho(2));
    rodaJuntas(a, b);
    ASSERT_TRUE(a.erro.isEmpty()) << a.erro.toStdString();
    ASSERT_TRUE(b.erro.isEmpty()) << b.erro.toStdString();
    // Every row written, under as many different keys (the fixture's one
    // defaulter included).
    for (const auto &[tabela, chave, linhas] :
         {std::tuple{"PROPOSTA", "PR_CODIGO", 2 * Vezes}, std::tuple{"RECIBO", "R_CODIGO", 2 * Vezes},
          std::tuple{"INADIPLENTES", "CODIGO", 2 * Vezes + 1}, std::tuple{"CAIXA", "CODCAIXA", 2 * Vezes}}) {
        // Table and column names cannot be bound as parameters, so they are put into the text from
        // the fixed list above.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabela))).toInt(), linhas)
            << tabela;
        // The distinct count equals the row count only when no key repeats: 80 for three of the
        // tables and 81 for INADIPLENTES.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT %2) FROM %1").arg(QLatin1String(tabela), QLatin1String(chave)))
                      .toInt(),
                  linhas)
            << tabela;
    }
    // Cash rows start at 0.
    EXPECT_EQ(scalar("SELECT MIN(CODCAIXA) FROM CAIXA").toInt(), 0);
}
