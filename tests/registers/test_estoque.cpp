// The stock rows: one row per (product, company), moved atomically inside
// the caller's transaction, and never losing a move when two workstations
// move the same row at once.
#include "registers/Fixture.h"

#include "registers/stock/logic/Estoque.h"

#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Sql.h"
#include "support/Operacao.h"

#include <QDate>
#include <QSqlError>
#include <atomic>
#include <limits>
#include <thread>

namespace {

// Drives stock moves and reads the ESTOQUE rows back to check them. Tests on a single connection
// move stock inside emUmaTransacao, then read the row afterwards with qtd and linhas. The
// concurrent tests first insert the row of product 7, company 1, because emParalelo moves that row
// and no other. Its count of refused moves, taken together with the final quantity, shows whether
// a move was lost or counted twice.
class EstoqueTest : public RegistrosTest {
protected:
    // A QVariant without a value converts to 0, so a result of 0 does not show that the row
    // exists. Tests that care about the row itself use linhas.
    double qtd(int produto, int empresa)
    {
        return scalar("SELECT EST_QUANTIDADE FROM ESTOQUE WHERE EST_CODIGO_PRO = ? AND EST_CODFILIAL = ?",
                      {produto, empresa})
            .toDouble();
    }
    // Counts across companies, since the query has no company filter: a product stocked in
    // companies 1 and 2 gives 2.
    int linhas(int produto)
    {
        return scalar("SELECT COUNT(*) FROM ESTOQUE WHERE EST_CODIGO_PRO = ?", {produto}).toInt();
    }
    // Runs `moves` moves of `delta` on `threads` workstations of their own at
    // once; returns how many were refused for want of stock.
    int emParalelo(int threads, int moves, double delta, bool recusaNegativo)
    {
        // The workers raise these counters from several threads at once, hence the atomics. A
        // refusal for want of stock is an expected outcome and is returned; falhas holds broken
        // connections and database errors and must end at 0.
        std::atomic<int> recusados{0};
        std::atomic<int> falhas{0};
        std::vector<std::thread> ts;
        for (int t = 0; t < threads; ++t) {
            // t is captured by value because the loop goes on changing it while the thread starts;
            // by reference, two threads could build the same connection name. The other captures
            // refer to locals of this method and stay valid because the threads are joined before
            // it returns.
            ts.emplace_back([&, t] {
                const QString nome = QStringLiteral("estacao%1").arg(t);
                {
                    // Qt allows a connection to be used only from the thread that made it, so the
                    // thread adds its own here. The enclosing block destroys c before
                    // removeDatabase runs; removing a connection while a QSqlDatabase still refers
                    // to it leaves that object unusable and draws a warning from Qt.
                    QSqlDatabase c = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), nome);
                    c.setDatabaseName(mainPath());
                    c.setUserName(Config::dbUser());
                    c.setPassword(Config::dbPassword());
                    c.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
                    if (!c.open()) {
                        ++falhas;
                    } else {
                        for (int i = 0; i < moves; ++i) {
                            try {
                                // One transaction per move, not one per thread, so the connections
                                // can interleave on the row between moves.
                                const Resultado<double> r = emTransacaoVerificada(c, [&](Transaction &tx) {
                                    Estoque::Movimento m;
                                    m.recusaNegativo = recusaNegativo;
                                    return Estoque::movimenta(tx, 7, 1, delta, m);
                                });
                                // Want of stock is the one refusal a caller may expect. Another
                                // refusal, such as a missing row, fails the test instead of being
                                // counted.
                                if (!r && Estoque::insuficiente(r.recusa()))
                                    ++recusados;
                                else if (!r)
                                    ADD_FAILURE() << r.recusa().mensagem.toStdString();
                            } catch (const DbError &e) {
                                // The exception has to be caught inside the thread: one that
                                // leaves a thread function ends the whole program through
                                // std::terminate.
                                ADD_FAILURE() << e.text().toStdString();
                                ++falhas;
                            }
                        }
                        c.close();
                    }
                }
                QSqlDatabase::removeDatabase(nome);
            });
        }
        for (auto &t : ts)
            t.join();
        // Read after the joins, so the counts are final. A connection that did not open reports
        // nothing else, and this check is what brings it to light.
        EXPECT_EQ(falhas.load(), 0);
        return recusados.load();
    }
};

TEST_F(EstoqueTest, MovesCreateStampAndRefuseAsAsked)
{
    const QDate dia(2026, 12, 1);
    emUmaTransacao([&](Transaction &tx) {
        // A missing row is created with quantity 0 and then moved.
        EXPECT_DOUBLE_EQ(valorDe(Estoque::movimenta(tx, 5, 1, 3, {Estoque::Carimbo::Entrada, dia})), 3);
        EXPECT_DOUBLE_EQ(valorDe(Estoque::movimenta(tx, 5, 1, 5, {})), 8);
        EXPECT_DOUBLE_EQ(valorDe(Estoque::movimenta(tx, 5, 1, -2, {Estoque::Carimbo::Venda, dia.addDays(1)})), 6);
        // Another company's row is independent.
        EXPECT_DOUBLE_EQ(valorDe(Estoque::movimenta(tx, 5, 2, 1, {})), 1);
    });
    EXPECT_DOUBLE_EQ(qtd(5, 1), 6);
    EXPECT_DOUBLE_EQ(qtd(5, 2), 1);
    // The entry date survives the two later moves, one without a stamp and one stamped as a sale.
    EXPECT_EQ(scalar("SELECT EST_DATA_ENTRADA FROM ESTOQUE WHERE EST_CODIGO_PRO = 5 AND EST_CODFILIAL = 1").toDate(), dia);
    EXPECT_EQ(scalar("SELECT EST_DATA_VENDA FROM ESTOQUE WHERE EST_CODIGO_PRO = 5 AND EST_CODFILIAL = 1").toDate(),
              dia.addDays(1));
    // The sale was dated one day later, yet the change date still reads dia: the sale stamp
    // touches its own date column and not this one.
    EXPECT_EQ(scalar("SELECT EST_DATA_ALTERACAO FROM ESTOQUE WHERE EST_CODIGO_PRO = 5 AND EST_CODFILIAL = 1").toDate(),
              dia);
    EXPECT_NE(scalar("SELECT EST_CODIGO FROM ESTOQUE WHERE EST_CODIGO_PRO = 5 AND EST_CODFILIAL = 2").toInt(),
              scalar("SELECT EST_CODIGO FROM ESTOQUE WHERE EST_CODIGO_PRO = 5 AND EST_CODFILIAL = 1").toInt());

    // An exit below zero is refused and moves nothing; without the refusal it goes through.
    Estoque::Movimento recusa;
    recusa.recusaNegativo = true;
    const Resultado<double> abaixo =
        emUmaTransacao([&](Transaction &tx) { return Estoque::movimenta(tx, 5, 1, -10, recusa); });
    ASSERT_FALSE(abaixo.ok());
    EXPECT_EQ(abaixo.recusa().mensagem, QStringLiteral("Estoque insuficiente."));
    EXPECT_TRUE(Estoque::insuficiente(abaixo.recusa()));
    EXPECT_DOUBLE_EQ(qtd(5, 1), 6);
    // The same exit of 10 from 6 under default options: 6 - 10 = -4 is stored as it is.
    emUmaTransacao([&](Transaction &tx) { return Estoque::movimenta(tx, 5, 1, -10, {}); });
    EXPECT_DOUBLE_EQ(qtd(5, 1), -4);

    // A move that must find its row creates nothing.
    Estoque::Movimento semCriar;
    semCriar.semLinha = Estoque::SemLinha::Recusa;
    const Resultado<double> semLinha =
        emUmaTransacao([&](Transaction &tx) { return Estoque::movimenta(tx, 6, 1, 1, semCriar); });
    ASSERT_FALSE(semLinha.ok());
    EXPECT_EQ(semLinha.recusa().mensagem, QStringLiteral("Produto sem estoque nesta empresa."));
    EXPECT_FALSE(Estoque::insuficiente(semLinha.recusa()));
    EXPECT_EQ(linhas(6), 0);

    // A failure later in the same action takes the move back with it.
    EXPECT_THROW(emUmaTransacao([&](Transaction &tx) {
                     // Inside the transaction the quantity would be 1 + 4 = 5. The failing insert
                     // throws DbError, the transaction is undone, and the row reads 1 again.
                     valorDe(Estoque::movimenta(tx, 5, 2, 4, {}));
                     Sql::executa(tx, "INSERT INTO TABELA_QUE_NAO_EXISTE VALUES (1)");
                 }),
                 DbError);
    EXPECT_DOUBLE_EQ(qtd(5, 2), 1);

    emUmaTransacao([&](Transaction &tx) { Estoque::removeLinhasDoProduto(tx, 5); });
    EXPECT_EQ(linhas(5), 0);
}

// The never-negative guard compares with the move as the column's type: a
// fraction, or a quantity beyond 32 bits, is not cut down to pass it.
TEST_F(EstoqueTest, TheNeverNegativeGuardTakesTheMoveWhole)
{
    // Each case starts from 99 units. Cut down to a whole number, 99.4 would become 99 and pass;
    // 3e9 does not fit a signed 32-bit integer. An exit of exactly 99 is allowed because it leaves
    // 0, and 98.5 leaves 0.5.
    const struct {
        double saida;
        bool recusada;
    } casos[] = {
        {99.4, true}, {3e9, true}, {1e13, true}, {99.0000001, true}, {99, false}, {98.5, false},
    };
    Estoque::Movimento guarda;
    guarda.recusaNegativo = true;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.saida);
        // Set again for each case, because an accepted exit has lowered the quantity.
        emUmaTransacao([&](Transaction &tx) { Estoque::defineQuantidade(tx, 8, 1, 99); });
        if (c.recusada) {
            const Resultado<double> r =
                emUmaTransacao([&](Transaction &tx) { return Estoque::movimenta(tx, 8, 1, -c.saida, guarda); });
            ASSERT_FALSE(r.ok());
            EXPECT_TRUE(Estoque::insuficiente(r.recusa()));
            EXPECT_DOUBLE_EQ(qtd(8, 1), 99);
        } else {
            valorDe(emUmaTransacao([&](Transaction &tx) { return Estoque::movimenta(tx, 8, 1, -c.saida, guarda); }));
            EXPECT_DOUBLE_EQ(qtd(8, 1), 99 - c.saida);
        }
    }
    // A move beyond any stock the shop can hold is not a number of units.
    emUmaTransacao([&](Transaction &tx) { Estoque::defineQuantidade(tx, 8, 1, 99); });
    // 99 - 1e15 is below zero too, but the answer is the invalid quantity and not want of stock.
    // The 1e13 in the table above is still answered as want of stock, so the limit lies between
    // the two.
    const Resultado<double> enorme =
        emUmaTransacao([&](Transaction &tx) { return Estoque::movimenta(tx, 8, 1, -1e15, guarda); });
    ASSERT_FALSE(enorme.ok());
    EXPECT_TRUE(enorme.recusa().mensagem.startsWith(QStringLiteral("Quantidade inválida para o estoque")));
    EXPECT_DOUBLE_EQ(qtd(8, 1), 99);
    // A move that is not a number, or beyond any stock, is refused whatever the guard.
    for (const double d : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(), -1e308, 1e20}) {
        SCOPED_TRACE(d);
        emUmaTransacao([&](Transaction &tx) { Estoque::defineQuantidade(tx, 8, 1, 99); });
        const Resultado<double> r = emUmaTransacao([&](Transaction &tx) { return Estoque::movimenta(tx, 8, 1, d, {}); });
        ASSERT_FALSE(r.ok());
        EXPECT_TRUE(r.recusa().mensagem.startsWith(QStringLiteral("Quantidade inválida para o estoque")));
        EXPECT_DOUBLE_EQ(qtd(8, 1), 99);
    }
}

// What a move refuses comes back as the refusal, not as a database error,
// and the row keeps its quantity.
TEST_F(EstoqueTest, RefusedMovesAreReturnedAndMoveNothing)
{
    emUmaTransacao([&](Transaction &tx) { Estoque::defineQuantidade(tx, 8, 1, 5); });
    Estoque::Movimento guarda;
    guarda.recusaNegativo = true;
    Estoque::Movimento semCriar;
    semCriar.semLinha = Estoque::SemLinha::Recusa;
    // The returned function copies its parameters, since it runs later inside confereRecusas, when
    // the call to move is over. semValor drops the quantity so that the cases share one result
    // type.
    auto move = [](int produto, double delta, Estoque::Movimento m) {
        return [=](Transaction &tx) { return semValor(Estoque::movimenta(tx, produto, 1, delta, m)); };
    };
    const std::vector<CasoRecusa> casos{
        {"an exit below zero under the guard", move(8, -6, guarda), Estoque::Insuficiente},
        {"a row that must exist and does not", move(9, 1, semCriar), QStringLiteral("Produto sem estoque nesta empresa.")},
        {"an exit below zero on a row that must exist", move(9, -1, [&] {
             // A copy of guarda with the second condition added, so the shared options stay as
             // they are. Both reasons to refuse apply to product 9, and the missing row is the one
             // reported.
             Estoque::Movimento m = guarda;
             m.semLinha = Estoque::SemLinha::Recusa;
             return m;
         }()),
         QStringLiteral("Produto sem estoque nesta empresa.")},
        {"a quantity that is not a number", move(8, std::numeric_limits<double>::quiet_NaN(), {}),
         QStringLiteral("Quantidade inválida para o estoque: nan.")},
        {"a quantity beyond any stock", move(8, 1e15, {}), QStringLiteral("Quantidade inválida para o estoque: 1e+15.")},
    };
    confereRecusas(DM->IBDatabase1(), casos, Dialogs::Kind::Warning);
    EXPECT_DOUBLE_EQ(qtd(8, 1), 5);
    EXPECT_EQ(linhas(9), 0);
}

TEST_F(EstoqueTest, TwoWorkstationsMovingOneRowLoseNothing)
{
    exec("INSERT INTO ESTOQUE (EST_CODIGO_PRO, EST_CODIGO, EST_CODFILIAL, EST_QUANTIDADE) VALUES (7, 1, 1, 10)");
    // The row exists beforehand, so the threads compete over changing it and not over creating it.
    // 10 + 2 x 500 x 1 = 1010; a lower result would mean that one connection had overwritten the
    // other's move.
    EXPECT_EQ(emParalelo(2, 500, 1, false), 0);
    EXPECT_DOUBLE_EQ(qtd(7, 1), 1010);
    EXPECT_EQ(linhas(7), 1);
}

TEST_F(EstoqueTest, TwoWorkstationsNeverTakeTheStockBelowZero)
{
    exec("INSERT INTO ESTOQUE (EST_CODIGO_PRO, EST_CODIGO, EST_CODFILIAL, EST_QUANTIDADE) VALUES (7, 1, 1, 60)");
    // 2 x 50 = 100 exits of one unit against 60 in stock: 60 go through and 40 are refused. How
    // the refusals fall between the two threads is left open.
    EXPECT_EQ(emParalelo(2, 50, -1, true), 40);
    EXPECT_DOUBLE_EQ(qtd(7, 1), 0);
}

} // namespace
