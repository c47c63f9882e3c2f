// Benchmark of the register base (not a test): fills the suppliers' and the
// carriers' tables with many rows, then times what the user waits for on
// their screens: opening the screen until the first row shows, saving one
// edited row, going to the last row and back, and a search by initials.
//
//   bench_cadastro [rows]   (default 100000 rows in each table)
#include "core/Clock.h"
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Sessao.h"
#include "Bancada.h"
#include "GeradorDados.h"
#include "registers/common/screens/TFrmFornecedores.h"
#include "registers/common/screens/TFrmTransportadora.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"
#include "support/Ui.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Bancada::ms;
using Bancada::mediana;

// Set by main before any row is inserted or screen opened, and released by main at the end. The
// accessor below dereferences it, so it may only be called between those two points.
std::shared_ptr<ScriptedDialogs> g_dialogos;
ScriptedDialogs &dialogos()
{
    return *g_dialogos;
}

// Runs one insert n times, with linha giving the values for row numbers 1 to n in the order of the
// question marks in sql. Either all n rows are committed or, after the first failure, none stay
// and the result is false.
bool preenche(const QString &sql, int n, const std::function<QVariantList(int)> &linha)
{
    QSqlDatabase db = DM->IBDatabase1();
    QElapsedTimer t;
    t.start();
    // A single transaction around all rows avoids a commit, with its disk flush, for each of them.
    db.transaction();
    QSqlQuery q(db);
    // Prepared once outside the loop; the passes only bind new values by position and execute
    // again.
    q.prepare(sql);
    for (int i = 1; i <= n; ++i) {
        const QVariantList l = linha(i);
        for (int c = 0; c < l.size(); ++c)
            q.bindValue(c, l.at(c));
        if (!q.exec()) {
            std::printf("insert failed: %s\n", qPrintable(q.lastError().text()));
            db.rollback();
            return false;
        }
    }
    db.commit();
    std::printf("  (%d rows inserted in %.1f s)\n", n, t.nsecsElapsed() / 1e9);
    return true;
}

// Works for any screen that has tabela() and the navigation and edit buttons used here. The fields
// are found by object name, so campoNome and campoEditado must be names of widgets on F. Opening,
// saving and moving are timed in that order on the table preenche has filled.
template <class F>
void mede(const char *nome, const char *campoNome, const char *campoEditado, int n)
{
    std::printf("\n[%s, %d rows]\n", nome, n);
    std::vector<double> aberturas;
    std::unique_ptr<F> f;
    for (int i = 0; i < 3; ++i) {
        // The previous screen is destroyed before the clock starts, so its teardown is not counted
        // as opening time. The third screen stays alive and serves the measurements that follow.
        f.reset();
        QElapsedTimer t;
        t.start();
        f = std::make_unique<F>();
        f->show();
        // Pending events are handled inside the timed part, so work the screen has queued for
        // itself counts, as does reading the first name.
        QApplication::processEvents();
        const QString primeiro = Ui::text(f.get(), QString::fromLatin1(campoNome));
        aberturas.push_back(ms(t));
        if (i == 0) {
            std::printf("  first row shown: %s (row %d of the %d read)\n", qPrintable(primeiro), f->tabela().linha(),
                        f->tabela().linhas());
            if (!dialogos().texts().isEmpty())
                std::printf("  messages: %s\n", qPrintable(dialogos().texts().join(QStringLiteral(" | "))));
        }
    }
    std::printf("  open the screen, first row shown  %8.1f ms (median of 3)\n", mediana(aberturas));

    f->BtnProximo->click(); // past the placeholder row, where there is one
    QApplication::processEvents();
    std::vector<double> gravacoes;
    for (int i = 0; i < 11; ++i) {
        Ui::click(f.get(), QStringLiteral("BtnEditar"));
        // The text differs in each pass, from CONTATO 0 to CONTATO 10, so a save never writes back
        // the value of the pass before. Entering edit mode and typing happen before the clock
        // starts.
        Ui::type(f.get(), QString::fromLatin1(campoEditado), QStringLiteral("CONTATO %1").arg(i));
        QElapsedTimer t;
        t.start();
        f->BtnGravar->click();
        QApplication::processEvents();
        gravacoes.push_back(ms(t));
        if (i == 0)
            std::printf("  saved: %s\n", qPrintable(dialogos().last()));
    }
    std::printf("  save one edited row               %8.1f ms (median of 11, fastest %.1f ms; each save is "
                "committed, so the disk's flush counts)\n",
                mediana(gravacoes), *std::min_element(gravacoes.begin(), gravacoes.end()));

    QElapsedTimer t;
    t.start();
    f->BtnUltimo->click();
    QApplication::processEvents();
    // Taken before the name is read, so that Ui::text counts in neither this figure nor the next
    // one, which begins at the restart.
    const double ultimo = ms(t);
    const QString textoUltimo = Ui::text(f.get(), QString::fromLatin1(campoNome));
    t.restart();
    f->BtnPrimeiro->click();
    QApplication::processEvents();
    std::printf("  last row                          %8.1f ms (%s)\n", ultimo, qPrintable(textoUltimo));
    std::printf("  first row again                   %8.1f ms\n", ms(t));
}

} // namespace

int main(int argc, char **argv)
{
    const auto app = Bancada::aplicacao(argc, argv, true);
    // A missing argument means 100000 rows; zero, a negative number or text that is not a number
    // ends up as 1.
    const int n = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 100000;
    Bancada::cabecalho(QStringLiteral("bench_cadastro"), QStringLiteral("%1 linhas por tabela").arg(n));

    // Holds the database for the run and is removed when main returns, after fechaLoja has been
    // called.
    QTemporaryDir pasta;
    g_dialogos = Bancada::abreLoja(pasta.path());
    if (!g_dialogos)
        return 0;

    // The && makes the carriers' insert run only after the suppliers' one has succeeded, and the
    // measurements need both.
    const bool ok =
        preenche(QStringLiteral("INSERT INTO TBFORNECEDOR (CONTROLE, CODIGO, EMPRESA, FANTASIA, CGC, INSCRICAO, "
                                "TELEFONE, CIDADE, ESTADO, CONTATO, ENDERECO, BAIRRO) VALUES "
                                "(?, ?, ?, ?, '11222333000181', 'ISENTO', '1133334444', 'SAO PAULO', 'SP', 'JOSE', "
                                "'RUA DAS FLORES, 100', 'CENTRO')"),
                 n,
                 [](int i) {
                     // The number is padded to six digits so that sorting by company name follows
                     // the row number: row 42 becomes FORNECEDOR 000042 IND E COMERCIO LTDA, with
                     // code 42 and trade name FORNECEDOR 42.
                     return QVariantList{i, QString::number(i),
                                         QStringLiteral("FORNECEDOR %1 IND E COMERCIO LTDA").arg(i, 6, 10, QLatin1Char('0')),
                                         QStringLiteral("FORNECEDOR %1").arg(i)};
                 })
        && preenche(QStringLiteral("INSERT INTO TRANSPORTADORA (CONTROLE, EMPRESA, CONTATO, TELEFONE, ENDERECO, BAIRRO, "
                                   "CIDADE, ESTADO, CGC, INSCRICAO) VALUES (?, ?, 'ANA', '4133334444', "
                                   "'AV BRASIL, 2000', 'CENTRO', 'CURITIBA', 'PR', '11222333000181', 'ISENTO')"),
                    n, [](int i) {
                        // Two values for the two question marks; the other columns are constants
                        // in the statement.
                        return QVariantList{i, QStringLiteral("TRANSPORTADORA %1 LTDA").arg(i, 6, 10, QLatin1Char('0'))};
                    });
    if (ok) {
        mede<TFrmFornecedores>("suppliers (TFrmFornecedores, list by company name)", "EditEmpresa", "EditContato", n);
        mede<TFrmTransportadora>("carriers (TFrmTransportadora, table by key)", "EditEmpresa", "EditContato", n);
    }
    Bancada::fechaLoja();
    // A global would otherwise live until after main, when the application object is already gone.
    g_dialogos.reset();
    return 0;
}
