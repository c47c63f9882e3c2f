// Benchmark of settling a title by hand and undoing it (not a test): fills a
// shop database with the data generator and times, per title, a partial
// settlement (the title, its cash row and the remainder title) and its undo
// while the settlement's till day is open (the cash row goes) and once that
// day is closed (the reversal goes on the next day's till).
//
//   bench_desfaz_baixa [loja|pequena] [titles]   (default loja, 20)
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "finance/settlement/logic/BaixaTitulos.h"
#include "Bancada.h"
#include "GeradorDados.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {

using Bancada::maximo;
using Bancada::mediana;
using Bancada::ms;

// The cash rows that make a till day open or closed.
void diaDoCaixa(const QDate &dia, const char *letra)
{
    Transaction tx(DM->IBDatabase1());
    const int codigo = Sql::valor(tx, QStringLiteral("SELECT MAX(CODCAIXA) FROM CAIXA")).toInt() + 1;
    Sql::executa(tx,
                 QStringLiteral("INSERT INTO CAIXA (CODCAIXA, DATA, CODEMPRESA, PROCESSO, ABERTURA_FECH, DESCRICAO, "
                                "CCREDITO, DEBITO) VALUES (?, ?, 1, 1, ?, 'DIA', 0, 0)"),
                 {codigo, dia, QString::fromLatin1(letra)});
    tx.commit();
}

BaixaTitulos::Resultado settle(int conta, const QDate &dia)
{
    BaixaTitulos::Baixa b;
    b.conta = conta;
    b.pagamento = dia;
    b.tomado = Dinheiro::deCentavos(100);
    b.parcialConfirmada = true;
    b.processo = 1;
    b.usuario = 1;
    b.empresa = 1;
    Transaction tx(DM->IBDatabase1());
    const BaixaTitulos::Resultado r = BaixaTitulos::baixa(tx, b).valor();
    tx.commit();
    return r;
}

BaixaTitulos::Desfeita undo(int conta)
{
    Transaction tx(DM->IBDatabase1());
    const BaixaTitulos::Desfeita d = BaixaTitulos::desfaz(tx, conta, {1, 1, 1}).valor();
    tx.commit();
    return d;
}

void linha(const char *nome, const std::vector<double> &t)
{
    std::printf("  %-48s %8.1f ms median, %8.1f ms slowest, of %zu\n", nome, mediana(t), maximo(t), t.size());
}

} // namespace

int main(int argc, char **argv)
{
    const auto app = Bancada::aplicacao(argc, argv, true);
    const int n = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 20;
    const auto args = Bancada::argumentos(argc, argv, QStringLiteral("bench_desfaz_baixa"), GeradorDados::Escala::Loja,
                                          QStringLiteral("escala desconhecida: %1"), false,
                                          QStringLiteral("%1 titles").arg(n));
    if (!args)
        return 1;

    const Bancada::Loja loja = Bancada::abreLojaGerada(*args);
    if (!loja.dialogos)
        return loja.saida;
    try {
        std::printf("  data generated in %.1f s: %d titles, %d cash rows\n", loja.segundos,
                    Sql::valor(DM->IBDatabase1(), QStringLiteral("SELECT COUNT(*) FROM CONTA")).toInt(),
                    Sql::valor(DM->IBDatabase1(), QStringLiteral("SELECT COUNT(*) FROM CAIXA")).toInt());

        // Open receivables of more than 1,00 + the tolerance.
        std::vector<int> titulos;
        QSqlQuery q = Sql::consulta(DM->IBDatabase1(),
                                    QStringLiteral("SELECT FIRST %1 CONT_CODIGO FROM CONTA WHERE CONT_TIPOCONTA = 2 "
                                                   "AND CONT_SITUACAO = 'Nao Paga' AND CONT_VALOR > 10 "
                                                   "ORDER BY CONT_CODIGO DESC")
                                        .arg(2 * n));
        while (q.next())
            titulos.push_back(q.value(0).toInt());
        if (int(titulos.size()) < 2 * n) {
            std::printf("  only %zu open receivables\n", titulos.size());
            return 0;
        }

        // A day of its own, after the generated ones: the till opened.
        const QDate dia = Clock::today().addDays(30);
        Clock::setFixed(QDateTime(dia, QTime(10, 0)));
        diaDoCaixa(dia, "A");
        std::vector<double> baixas, desfeitas, estornadas;
        for (int i = 0; i < 2 * n; ++i) {
            QElapsedTimer t;
            t.start();
            settle(titulos[i], dia);
            baixas.push_back(ms(t));
        }
        // The first half undone while the day is open: their cash rows go.
        for (int i = 0; i < n; ++i) {
            QElapsedTimer t;
            t.start();
            const BaixaTitulos::Desfeita d = undo(titulos[i]);
            desfeitas.push_back(ms(t));
            if (d.estornada)
                std::printf("  unexpected reversal for title %d\n", titulos[i]);
        }
        // The day closed; the next day's till open: the rest are reversed.
        diaDoCaixa(dia, "F");
        Clock::setFixed(QDateTime(dia.addDays(1), QTime(10, 0)));
        diaDoCaixa(dia.addDays(1), "A");
        for (int i = n; i < 2 * n; ++i) {
            QElapsedTimer t;
            t.start();
            const BaixaTitulos::Desfeita d = undo(titulos[i]);
            estornadas.push_back(ms(t));
            if (!d.estornada)
                std::printf("  no reversal for title %d\n", titulos[i]);
        }
        linha("partial settlement (title, cash row, remainder)", baixas);
        linha("undo, the day open (cash row and remainder go)", desfeitas);
        linha("undo, the day closed (reversal on today's till)", estornadas);
        Bancada::mostraMensagens(*loja.dialogos);
    } catch (const DbError &e) {
        std::printf("failed: %s\n", qPrintable(e.text()));
    }
    Bancada::fechaLoja();
    return 0;
}
