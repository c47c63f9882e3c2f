// Benchmark of the client register (not a test): a shop-sized database
// (50,000 clients at the "loja" scale of the data generator), then what the
// user waits for: opening the register until the last client shows, each of
// the seven searches of "&Consultar" until its first rows are in the grid
// (a value that is there and one that is not, which reads the whole table
// for the fragment searches), the F8 name search, and "&Novo" with an
// automatic code.
//
//   bench_clientes [loja|pequena]   (default loja)
#include "Bancada.h"
#include "core/Clock.h"
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Sessao.h"
#include "GeradorDados.h"
#include "registers/clients/logic/Clientes.h"
#include "registers/clients/screens/TF_PesquisaCli.h"
#include "registers/clients/screens/TFrmCadCliente.h"
#include "registers/common/logic/PadroesCadastros.h"
#include "support/ScriptedDialogs.h"
#include "support/TestDb.h"
#include "support/Ui.h"
#include "ui/search/TFrmPesquisa.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

using Bancada::ms;
using Bancada::mediana;

// First column of the first row as text. A statement that fails and one that finds no row both
// give an empty string, so callers cannot tell these cases apart.
QString valor(const QString &sql)
{
    QSqlQuery q(DM->IBDatabase1());
    return q.exec(sql) && q.next() ? q.value(0).toString() : QString();
}

// One search of "&Consultar" as the dialog runs it: the statement of the
// key with the typed text, its first rows read into the grid's model.
void pesquisa(TFrmPesquisa *dlg, const QString &chave, const QString &texto)
{
    // Key and text are set once and stay in the dialog, so the seven passes repeat the same
    // search. The callback main has installed reads both when it builds the statement.
    dlg->setChaves(Clientes::ChavesPesquisa(), chave);
    dlg->findChild<QLineEdit *>(QStringLiteral("EdtNome"))->setText(texto);
    std::vector<double> tempos;
    int linhas = 0;
    for (int i = 0; i < 7; ++i) {
        QElapsedTimer t;
        t.start();
        dlg->BotPesquisaClick();
        QApplication::processEvents();
        tempos.push_back(ms(t));
        // Counts the rows the model has loaded so far, not all matches, as QSqlQueryModel may
        // fetch a large result in portions. The last pass leaves its count for the printed line.
        linhas = dlg->IBQyPesquisa()->rowCount();
    }
    std::printf("  %-18s %-22s %8.1f ms (median of 7; %d rows in the first page)\n", qPrintable(chave),
                qPrintable(QStringLiteral("\"%1\"").arg(texto)), mediana(tempos), linhas);
}

} // namespace

// The sections build on each other: the register opened last in the first section is used again
// for the new clients at the end, and the search texts come from a client of the generated table.
// The searches only read, so their order does not change what they find.
int main(int argc, char **argv)
{
    const auto app = Bancada::aplicacao(argc, argv, true);
    const auto args = Bancada::argumentos(argc, argv, QStringLiteral("bench_clientes"), GeradorDados::Escala::Loja,
                                          QStringLiteral("usage: bench_clientes [loja|pequena]"), false);
    if (!args)
        return 1;

    declaraPadroesCadastros();
    // Keeps the dialogs that collect messages during the run; they are printed after the last
    // measurement.
    const Bancada::Loja loja = Bancada::abreLojaGerada(*args);
    if (!loja.dialogos)
        return loja.saida;

    std::printf("  (shop data generated in %.0f s)\n", loja.segundos);
    std::printf("  clients: %s\n", qPrintable(valor(QStringLiteral("SELECT COUNT(*) FROM CLIENTE"))));

    std::printf("\n[opening the register]\n");
    std::vector<double> aberturas;
    std::unique_ptr<TFrmCadCliente> f;
    for (int i = 0; i < 5; ++i) {
        // Destroying the previous screen comes before the clock starts, so only the opening itself
        // is measured.
        f.reset();
        QElapsedTimer t;
        t.start();
        f = std::make_unique<TFrmCadCliente>();
        f->show();
        QApplication::processEvents();
        // Reading the code inside the timed part ties the figure to a client that is really in the
        // field. The name is read after the clock has stopped.
        const QString codigo = Ui::text(f.get(), QStringLiteral("DBEdit1"));
        aberturas.push_back(ms(t));
        if (i == 0)
            std::printf("  last client shown: %s %s\n", qPrintable(codigo),
                        qPrintable(Ui::text(f.get(), QStringLiteral("DBEditNome"))));
    }
    std::printf("  open, last client shown            %8.1f ms (median of 5, slowest %.1f ms)\n", mediana(aberturas),
                *std::max_element(aberturas.begin(), aberturas.end()));

    // Values of a client in the middle of the table.
    const QString meio = QStringLiteral(" FROM CLIENTE WHERE COD_CLI = 25000");
    // Values of an existing row make sure that the searches for something present have at least
    // this client to find.
    const QString nome = valor(QStringLiteral("SELECT NOME_CLI") + meio);
    const QString apelido = valor(QStringLiteral("SELECT APELIDO") + meio);
    const QString telefone = valor(QStringLiteral("SELECT TELEFONE") + meio);
    const QString cidade = valor(QStringLiteral("SELECT CIDADE") + meio);
    const QString cpf = valor(QStringLiteral("SELECT CPF") + meio);

    std::printf("\n[\"&Consultar\": each key, a value that is there and one that is not]\n");
    // The dialog is handed out by a function and not owned here, so main never deletes it.
    TFrmPesquisa *dlg = FrmPesquisa();
    // Without this callback the dialog would not know which statement belongs to a key. It takes
    // key and text from the dialog at the time of the call, so pesquisa can switch searches
    // without installing it again.
    dlg->setConsulta([](TFrmPesquisa &d) {
        const Clientes::Consulta c = Clientes::ConsultaPesquisa(d.chave(), d.texto());
        QList<TFrmPesquisa::Coluna> colunas;
        // The column list comes as pairs and is turned into the dialog's own column type.
        for (const auto &col : Clientes::ColunasPesquisa())
            colunas << TFrmPesquisa::Coluna{col.first, col.second};
        d.abreConsulta(c.sql, c.valores, colunas);
    });
    const QString nada = QStringLiteral("XQZW");
    pesquisa(dlg, QStringLiteral("Código"), QStringLiteral("25000"));
    // For the code, telephone and CPF keys the value that is not there is made of digits, so that
    // it has the form these fields expect.
    pesquisa(dlg, QStringLiteral("Código"), QStringLiteral("99999999"));
    // Cuts the name two letters into its second word: in MARIA SOUZA the space is at 5, so 8
    // characters remain, MARIA SO. A name without a space gives -1 + 3 = 2, which is raised to 3
    // letters.
    pesquisa(dlg, QStringLiteral("NOME/RAZAO SOCIAL"), nome.left(std::max(3, int(nome.indexOf(' ')) + 3)));
    pesquisa(dlg, QStringLiteral("NOME/RAZAO SOCIAL"), nada);
    pesquisa(dlg, Clientes::ChavePadrao, apelido.left(4));
    pesquisa(dlg, Clientes::ChavePadrao, nada);
    // The last six characters, so this text is the end of the stored number and not its beginning.
    pesquisa(dlg, QStringLiteral("TELEFONE"), telefone.right(6));
    pesquisa(dlg, QStringLiteral("TELEFONE"), QStringLiteral("0000000"));
    // Starts at the third letter, so the text lies inside the name: CURITIBA gives RITIB.
    pesquisa(dlg, QStringLiteral("CIDADE"), cidade.mid(2, 5));
    pesquisa(dlg, QStringLiteral("CIDADE"), nada);
    pesquisa(dlg, QStringLiteral("CPF/CNPJ"), cpf);
    pesquisa(dlg, QStringLiteral("CPF/CNPJ"), QStringLiteral("99999999999"));
    // Leaves out the first letter to get a piece from within the nickname: JOSE gives OSE.
    pesquisa(dlg, QStringLiteral("Consulta Trecho"), apelido.mid(1, 3));
    pesquisa(dlg, QStringLiteral("Consulta Trecho"), nada);

    std::printf("\n[F8, the name search]\n");
    TF_PesquisaCli *f8 = F_PesquisaCli();
    // The same two cases as for the name key above, a shortened real name and a text meant to find
    // nothing, so both name searches can be compared.
    for (const QString &texto : {nome.left(std::max(3, int(nome.indexOf(' ')) + 3)), nada}) {
        f8->EdtNome->setText(texto);
        std::vector<double> tempos;
        for (int i = 0; i < 7; ++i) {
            QElapsedTimer t;
            t.start();
            // Called directly instead of through a button, so the figure holds the search and the
            // events that follow it.
            f8->BotPesquisaClick();
            QApplication::processEvents();
            tempos.push_back(ms(t));
        }
        std::printf("  %-41s %8.1f ms (median of 7; %d rows)\n", qPrintable(QStringLiteral("\"%1\"").arg(texto)),
                    mediana(tempos), f8->GrdPesquisa->model()->rowCount());
    }

    std::printf("\n[\"&Novo\" with an automatic code, then \"&Fechar\" removing it]\n");
    std::vector<double> novos;
    for (int i = 0; i < 5; ++i) {
        // Only the click and its events are timed. Closing and showing the screen again come after
        // the reading and put it back to its starting state, so that the next pass does not begin
        // with a new client still pending.
        QElapsedTimer t;
        t.start();
        f->BtnNovo->click();
        QApplication::processEvents();
        novos.push_back(ms(t));
        if (i == 0)
            std::printf("  new code: %s\n", qPrintable(Ui::text(f.get(), QStringLiteral("DBEdit1"))));
        f->close();
        QApplication::processEvents();
        f->show();
        QApplication::processEvents();
    }
    std::printf("  \"&Novo\" until the new client shows  %8.1f ms (median of 5; the row is committed, so the "
                "disk's flush counts)\n",
                mediana(novos));
    Bancada::mostraMensagens(*loja.dialogos);

    // The register is destroyed while the database is still open, and only then is the shop
    // closed.
    f.reset();
    Bancada::fechaLoja();
    return 0;
}
