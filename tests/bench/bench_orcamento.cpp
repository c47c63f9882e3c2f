// Benchmark of the sale screen (not a test): on a generated shop, times what
// the user waits for on TFrmOrcamento: opening the screen until the last
// document shows, "&Novo F12", each search (by control, document number,
// pre-sale number, the unpaid sales of a client name) and moving to the
// next document.
//
//   bench_orcamento [pequena|loja]   (default pequena)
#include "Bancada.h"
#include "GeradorDados.h"
#include "core/DataModule.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "sales/document/logic/ConsultasVenda.h"
#include "sales/document/screens/TFrmOrcamento.h"
#include "support/Ui.h"

#include <QApplication>
#include <QLocale>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <cstdio>

namespace {

using Bancada::maximo;
using Bancada::mediana;
using Bancada::ms;

// The label is padded to 52 characters so that the figures of successive results line up in
// columns.
void imprime(const char *oque, const std::vector<double> &v)
{
    std::printf("%-52s median %8.2f ms, max %8.2f ms (%zu runs)\n", oque, mediana(v), maximo(v), v.size());
}

} // namespace

int main(int argc, char **argv)
{
    // Line buffering shows each result as soon as it is measured, also when the output goes to a
    // pipe or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const auto app = Bancada::aplicacao(argc, argv, true);
    const auto args = Bancada::argumentos(argc, argv, QStringLiteral("bench_orcamento"), GeradorDados::Escala::Pequena,
                                          QStringLiteral("escala: loja ou pequena"), false,
                                          QStringLiteral("the sale screen"));
    if (!args)
        return 1;
    const Bancada::Loja loja = Bancada::abreLojaGerada(*args);
    // A null dialogos means there is no shop to measure; saida is then the exit code to hand back.
    if (!loja.dialogos)
        return loja.saida;
    try {
        QSqlDatabase db = DM->IBDatabase1();
        std::printf("data generated in %.1f s\n", loja.segundos);
        std::printf("%d documents, %d lines\n", Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO")).toInt(),
                    Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM ITENS")).toInt());

        // A document in the middle, with a number and a pre-sale number.
        QSqlQuery q = Sql::consulta(
            db, QStringLiteral("SELECT FIRST 1 O.CODORCAMENTO, O.NUM_DOC, C.NOME_CLI FROM ORCAMENTO O "
                               "JOIN CLIENTE C ON C.COD_CLI = O.CODCLIENTE WHERE O.CODORCAMENTO >= "
                               "(SELECT MAX(CODORCAMENTO) / 2 FROM ORCAMENTO) AND O.NUM_DOC IS NOT NULL "
                               "ORDER BY O.CODORCAMENTO"));
        // The row is the first document, from half the highest key up, that has a number and an
        // existing client: with a highest key of 1000, key 500 or the next that qualifies.
        // Starting from the middle leaves room for the searches, which step back up to 20 keys,
        // and for the 100 moves forward at the end.
        q.next();
        const int meio = q.value(0).toInt();
        const QString numero = q.value(1).toString().trimmed();
        // Four letters make a prefix that several clients can share: "MARIA SILVA" becomes "MARI".
        const QString nome = q.value(2).toString().trimmed().left(4);
        {
            // The F11 search below asks for 987654, so the number has to be stored and committed
            // before the screen looks for it.
            Transaction tx(db);
            Sql::executa(tx, QStringLiteral("UPDATE ORCAMENTO SET PAF_DOC_PV = 987654 WHERE CODORCAMENTO = ?"), {meio});
            tx.commit();
        }

        std::vector<double> abertura;
        std::unique_ptr<TFrmOrcamento> f;
        for (int i = 0; i < 5; ++i) {
            // The previous window is destroyed before the clock starts, so its teardown is not
            // counted. The window of the fifth round stays alive and serves all the measurements
            // that follow.
            f.reset();
            QElapsedTimer t;
            t.start();
            f = std::make_unique<TFrmOrcamento>();
            f->resize(1024, 768);
            f->show();
            // Handling the pending events inside the timed span counts the work that show() leaves
            // in the event queue, not just the call itself.
            QApplication::processEvents();
            abertura.push_back(ms(t));
        }
        std::printf("last document shown: %d\n", f->codOrcamento());
        imprime("open the screen, last document shown", abertura);

        std::vector<double> novo;
        for (int i = 0; i < 20; ++i) {
            QElapsedTimer t;
            t.start();
            Ui::key(f.get(), Qt::Key_F12);
            QApplication::processEvents();
            novo.push_back(ms(t));
            // The time is already taken here, so leaving the new document is not counted. The No
            // is set before BtnFecharClick because a question asked inside that call needs its
            // answer ready; show() then brings the window back for the next F12.
            loja.dialogos->answerNo();
            f->BtnFecharClick();
            f->show();
            QApplication::processEvents();
        }
        imprime("F12: a new document with its key and defaults", novo);

        auto pesquisa = [&](const char *oque, int tecla, const QString &texto) {
            std::vector<double> v;
            for (int i = 0; i < 20; ++i) {
                // Each run starts from another document, keys meio - 1 down to meio - 20, so the
                // search has to load its target instead of finding it already on the screen. This
                // step is not timed.
                f->abreVenda(meio - 1 - i);
                // The text is set before the key is pressed, because the search asks for it while
                // the key is being handled.
                loja.dialogos->answerText(texto);
                QElapsedTimer t;
                t.start();
                Ui::key(f.get(), tecla);
                QApplication::processEvents();
                v.push_back(ms(t));
            }
            // The check looks at where the last of the 20 searches ended. A miss is reported with
            // the last dialog's text, and the times are still printed.
            if (f->codOrcamento() != meio)
                std::printf("  (%s did not find %d: %s)\n", oque, meio, qPrintable(loja.dialogos->last()));
            imprime(oque, v);
        };
        pesquisa("F3: search by control number", Qt::Key_F3, QString::number(meio));
        pesquisa("F6: search by document number", Qt::Key_F6, numero);
        pesquisa("F11: search by pre-sale number", Qt::Key_F11, QStringLiteral("987654"));

        std::vector<double> naoPagas;
        int achadas = 0;
        for (int i = 0; i < 20; ++i) {
            // The statement is built before the clock starts; the time covers running it and
            // fetching its rows.
            const auto c = Venda::ConsultaVendasNaoPagas(QStringLiteral("Nome"), nome);
            QElapsedTimer t;
            t.start();
            QSqlQuery r = Sql::consulta(db, c->sql, c->valores);
            achadas = 0;
            // The count is tested before next(), so a 41st row is not fetched.
            while (achadas < 40 && r.next()) // the grid's first page
                ++achadas;
            naoPagas.push_back(ms(t));
        }
        std::printf("unpaid sales of clients named \"%s...\": %d on the first page\n", qPrintable(nome), achadas);
        imprime("unpaid sales by name, first page", naoPagas);

        // Goes back to the middle document, so that the 100 clicks walk forward from a known
        // place, each from where the last one stopped.
        f->abreVenda(meio);
        std::vector<double> proximo;
        for (int i = 0; i < 100; ++i) {
            QElapsedTimer t;
            t.start();
            f->BtnProximo->click();
            QApplication::processEvents();
            proximo.push_back(ms(t));
        }
        imprime("next document (header and lines shown)", proximo);
    } catch (const DbError &e) {
        std::printf("error: %s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
