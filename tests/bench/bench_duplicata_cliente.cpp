// Benchmark of a sale's client receivables (not a test): a shop database from
// the data generator, then what the user waits for after saving a sale on a
// plan of 12 instalments: the 12 titles written with their bank slips (one
// NEXT.NOSSO_NUMERO each), and the booklet of the 12 laid out and written to
// PDF. With a folder as third argument the four prints of the last sale are
// left there as PDF.
//
//   bench_duplicata_cliente [loja|pequena] [seed] [folder]
#include "core/DataModule.h"
#include "core/Sql.h"
#include "finance/titles/logic/DuplicatasCliente.h"
#include "finance/titles/screens/ImpressaoDuplicataCliente.h"
#include "reports/RelatorioSaida.h"
#include "Bancada.h"
#include "GeradorDados.h"
#include "support/ScriptedDialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

namespace {

using Bancada::maximo;
using Bancada::mediana;
using Bancada::ms;

// Number of sales the run times. The geracao and carne vectors each get one timing per sale, and
// the sales take the numbers base to base + 8.
constexpr int Vezes = 9;

} // namespace

int main(int argc, char **argv)
{
    // Kept in a named variable although nothing reads it, so that what it holds lasts until main
    // returns; Qt needs its application object while text is laid out and painted to PDF.
    const auto app = Bancada::aplicacao(argc, argv, true);
    // Stays empty without a third argument, which is what later skips the four extra prints.
    const QString saida = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    const auto args =
        Bancada::argumentos(argc, argv, QStringLiteral("bench_duplicata_cliente"), GeradorDados::Escala::Loja,
                            QStringLiteral("escala desconhecida: %1"), true, QStringLiteral("12 parcelas"));
    if (!args)
        return 1;

    const Bancada::Loja loja = Bancada::abreLojaGerada(*args);
    if (!loja.dialogos)
        return loja.saida;
    try {
        QSqlDatabase db = DM->IBDatabase1();
        std::printf("  data generated in %.1f s: %d titles, %d sales\n", loja.segundos,
                    Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM CONTA")).toInt(),
                    Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO")).toInt());

        // A plan of 12 monthly instalments, the company's bank with a slip layout.
        {
            // The block ends this transaction before the first sale opens its own, so every timed
            // sale finds the bank data and the plan already committed.
            Transaction tx(db);
            Sql::executa(tx, QStringLiteral("UPDATE EMPRESA SET CE_NUM_BANCO = '104', CE_COD_EMP_BANCO = '123456', "
                                            "CE_RAZAO = 'LOJA', RAZAO = 'LOJA' WHERE CODEMPRESA = 1"));
            // Each sale below names this plan through CODVENDA = 9901, and its 12 instalments are
            // the count that the check on g.codigos expects.
            Sql::executa(tx, QStringLiteral("INSERT INTO TIPOVENDA (NUMERO, DESCRICAO, PLANO_PARCELA, DIA_VENCIMENTO1, "
                                            "PLANO_DUPLICATA) VALUES (9901, 'CREDIARIO 12X', 12, 30, 'S')"));
            tx.commit();
        }
        const int cliente = Sql::valor(db, QStringLiteral("SELECT MAX(COD_CLI) FROM CLIENTE")).toInt();
        // One above the highest generated number, so the new sales cannot collide with existing
        // ones: with 500 as the highest, they are 501 to 509.
        const int base = Sql::valor(db, QStringLiteral("SELECT MAX(CODORCAMENTO) FROM ORCAMENTO")).toInt() + 1;
        std::vector<double> geracao, carne;
        int ultima = 0;
        for (int i = 0; i < Vezes; ++i) {
            const int venda = base + i;
            {
                // The sale is inserted and committed before the timer starts, so its cost stays
                // out of both measurements.
                Transaction tx(db);
                Sql::executa(tx,
                             QStringLiteral("INSERT INTO ORCAMENTO (CODORCAMENTO, DATA, VALORINICIAL, ENTRADA, DESCONTO, "
                                            "CODVENDA, CODCLIENTE, CODEMPRESA, NUM_DOC) "
                                            "VALUES (?, '2026-12-13', 1234.56, 100, 0, 9901, ?, 1, ?)"),
                             {venda, cliente, QString::number(venda)});
                tx.commit();
            }
            QElapsedTimer t;
            t.start();
            // Opened after the timer starts and committed before it is read, so the figure covers
            // the whole transaction, commit included.
            Transaction tx(db);
            const DuplicatasCliente::Geracao g = DuplicatasCliente::geraParcelas(tx, venda).valor();
            tx.commit();
            geracao.push_back(ms(t));
            // Checked outside the timed span. A sale with another number of titles, or without
            // slips, would measure different work, so the run ends with code 1 before any median
            // is printed.
            if (g.codigos.size() != 12 || g.semBoleto) {
                std::printf("failed: %lld titles, slips %s\n", static_cast<long long>(g.codigos.size()),
                            g.semBoleto ? "no" : "yes");
                return 1;
            }

            // Restarts the same timer for the booklet. The titles are committed by now, and the
            // report is given only the sale's number to find them by.
            t.start();
            const auto doc =
                Relatorio::gera(ImpressaoDuplicataCliente::definicao(ImpressaoDuplicataCliente::Tipo::Carne, venda));
            QString erro;
            const QString pdf = loja.pasta->filePath(QStringLiteral("carne.pdf"));
            // An incomplete document is never exported, because the test stops at its first half.
            // The message joins both error texts, as the failure may come from the layout or from
            // the export.
            if (!doc->completo || !Relatorio::exportaPdf(*doc, pdf, &erro)) {
                std::printf("failed: %s\n", qPrintable(doc->erro + erro));
                return 1;
            }
            carne.push_back(ms(t));
            // After the loop this holds the last sale, base + 8, the one printed into the
            // requested folder.
            ultima = venda;
        }
        std::printf("  12 titles with their slips written      %8.1f ms median, %.1f ms slowest, of %d sales\n",
                    mediana(geracao), maximo(geracao), Vezes);
        std::printf("  booklet of 12 laid out and written to PDF %6.1f ms median, %.1f ms slowest, of %d\n",
                    mediana(carne), maximo(carne), Vezes);

        if (!saida.isEmpty()) {
            // Creates missing parent folders too and accepts a folder that already exists; a
            // relative path counts from the working directory.
            QDir().mkpath(saida);
            using T = ImpressaoDuplicataCliente::Tipo;
            // Pairs each print with its file name without extension, so a further kind needs only
            // another entry here.
            const std::pair<T, const char *> impressos[] = {
                {T::Boleto, "boleto"}, {T::Carne, "carne"}, {T::Carteira, "carteira"}, {T::Recibo, "recibo"}};
            for (const auto &[tipo, nome] : impressos) {
                const auto doc = Relatorio::gera(ImpressaoDuplicataCliente::definicao(tipo, ultima));
                Relatorio::exportaPdf(*doc, QDir(saida).filePath(QString::fromLatin1(nome) + QStringLiteral(".pdf")));
            }
            std::printf("  the four prints of sale %d are in %s\n", ultima, qPrintable(saida));
        }
        Bancada::mostraMensagens(*loja.dialogos);
    } catch (const DbError &e) {
        // A database error thrown at any step since the shop was opened ends up here, and the run
        // returns 1 without the remaining figures.
        std::printf("failed: %s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
