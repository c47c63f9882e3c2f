// Benchmark of the PAF mirror tables (not a test): on a generated shop,
// times the refresh that the till runs when the user leaves the program.
// The first refresh copies every mirror whole (a database the update has
// just given the change notes, as a rebuild of the seven does); then, three
// times over, a day of work of both programs is written (sales with their
// lines and stock, documents cancelled and deleted, products repriced, a
// reduction's rows) and the exit's refresh is timed, each mirror checked
// against its source afterwards.
//
//   bench_espelhos [loja|pequena] [semente] [PASTA]   (default loja)
//
// PASTA: a program folder already filled by gera_dados (its database is
// brought to this version's schema first, as the login does); else the data
// are generated into a temporary folder.
#include "Bancada.h"
#include "core/AtualizacaoEsquema.h"
#include "core/DataModule.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "GeradorDados.h"
#include "pos/fiscalfiles/logic/EspelhosPaf.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace {

const Pdv::Espelho Ordem[] = {Pdv::Espelho::R001, Pdv::Espelho::P002,       Pdv::Espelho::R002,
                              Pdv::Espelho::R004, Pdv::Espelho::ITENS_R004, Pdv::Espelho::E001,
                              Pdv::Espelho::P001};

QSqlDatabase bancoDe(Pdv::Espelho e)
{
    return e == Pdv::Espelho::R001 ? DM->IBDatabaseParametro() : DM->IBDatabase1();
}

int maior(const char *sql)
{
    return Sql::valor(DM->IBDatabase1(), QString::fromLatin1(sql)).toInt();
}

// One day of the shop: `vendas` sale documents of 3 lines with their stock,
// 20 documents cancelled and 20 deleted with their lines, 100 products
// repriced and one reduction's 60M and 10 60A rows. Returns the rows written.
int umDia(QRandomGenerator &a, int vendas)
{
    const int produtos = maior("SELECT MAX(CODPRODUTO) FROM PRODUTOS");
    int documento = maior("SELECT MAX(CODORCAMENTO) FROM ORCAMENTO");
    int linha = maior("SELECT MAX(COD_ID) FROM ITENS");
    int controle = maior("SELECT MAX(CONTROLE) FROM TCONTASP");
    int escritas = 0;
    Transaction tx(DM->IBDatabase1());
    for (int v = 0; v < vendas; ++v) {
        ++documento;
        Sql::executa(tx,
                     QStringLiteral("INSERT INTO ORCAMENTO (CODORCAMENTO, DATA, STATUS, QUITADO, IMPRESSAO, CODEMPRESA, "
                                    "VALORINICIAL, VALORTOTAL, NUM_DOC) VALUES (?, ?, 'Pago', 'S', 'NF', 1, 30, 30, ?)"),
                     {documento, GeradorDados::Hoje, QString::number(documento)});
        ++escritas;
        for (int l = 0; l < 3; ++l) {
            const int produto = 1 + int(a.bounded(produtos));
            Sql::executa(tx,
                         QStringLiteral("INSERT INTO ITENS (COD_ID, COD_ITE_OR, COD_ITEM, QUANTIDADE, PRECO_UNI, "
                                        "TOTAL_ITEM, SITUACAO_ITEM) VALUES (?, ?, ?, 1, 10, 10, 'N')"),
                         {++linha, documento, produto});
            escritas += 1 + Sql::executa(tx,
                                         QStringLiteral("UPDATE ESTOQUE SET EST_QUANTIDADE = EST_QUANTIDADE - 1 "
                                                        "WHERE EST_CODIGO_PRO = ? AND EST_CODFILIAL = 1"),
                                         {produto})
                                .numRowsAffected();
        }
    }
    for (int i = 0; i < 20; ++i) {
        const int antigo = 1 + int(a.bounded(documento));
        escritas += Sql::executa(tx, QStringLiteral("UPDATE ORCAMENTO SET STATUS = 'Cancelada' WHERE CODORCAMENTO = ?"),
                                 {antigo})
                        .numRowsAffected();
    }
    for (int i = 0; i < 20; ++i) {
        const int antigo = 1 + int(a.bounded(documento));
        escritas += Sql::executa(tx, QStringLiteral("DELETE FROM ITENS WHERE COD_ITE_OR = ?"), {antigo}).numRowsAffected();
        escritas += Sql::executa(tx, QStringLiteral("DELETE FROM ORCAMENTO WHERE CODORCAMENTO = ?"), {antigo})
                        .numRowsAffected();
    }
    for (int i = 0; i < 100; ++i)
        escritas += Sql::executa(tx, QStringLiteral("UPDATE PRODUTOS SET PRECOVENDA = PRECOVENDA * 1.05 WHERE CODPRODUTO = ?"),
                                 {1 + int(a.bounded(produtos))})
                        .numRowsAffected();
    for (int i = 0; i < 11; ++i) {
        Sql::executa(tx,
                     QStringLiteral("INSERT INTO TCONTASP (CONTROLE, EMISSAO, S60_REGISTRO, S60_DATA, S60_VENDABRUTA) "
                                    "VALUES (?, ?, ?, '131226', 1000)"),
                     {++controle, GeradorDados::Hoje, i == 0 ? QStringLiteral("60M") : QStringLiteral("60A")});
        ++escritas;
    }
    tx.commit();
    return escritas;
}

// Whether every mirror holds what a rebuild would copy (row counts and the
// sum of one amount or key per mirror).
bool conferem()
{
    bool ok = true;
    for (Pdv::Espelho e : Ordem) {
        const QSqlDatabase db = bancoDe(e);
        const QString conta = QStringLiteral("SELECT COUNT(*) FROM ");
        const int espelho = Sql::valor(db, conta + Pdv::tabelaEspelho(e)).toInt();
        const int origem = Sql::valor(db, conta + Pdv::origemEspelho(e)).toInt();
        if (espelho != origem) {
            std::printf("  %s: %d rows, its source %d\n", qPrintable(Pdv::tabelaEspelho(e)), espelho, origem);
            ok = false;
        }
    }
    const double p001 = Sql::valor(DM->IBDatabase1(), QStringLiteral("SELECT SUM(PRECOVENDA) FROM P001")).toDouble();
    const double produtos = Sql::valor(DM->IBDatabase1(), QStringLiteral("SELECT SUM(PRECOVENDA) FROM PRODUTOS")).toDouble();
    const double e001 = Sql::valor(DM->IBDatabase1(), QStringLiteral("SELECT SUM(EST_QUANTIDADE) FROM E001")).toDouble();
    const double estoque = Sql::valor(DM->IBDatabase1(), QStringLiteral("SELECT SUM(EST_QUANTIDADE) FROM ESTOQUE")).toDouble();
    auto difere = [](double a, double b) { return std::abs(a - b) > 1e-9 * std::max(1.0, std::abs(b)); };
    if (difere(p001, produtos) || difere(e001, estoque)) {
        std::printf("  sums differ: P001 %.2f / %.2f, E001 %.2f / %.2f\n", p001, produtos, e001, estoque);
        ok = false;
    }
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const auto app = Bancada::aplicacao(argc, argv, false);
    const Bancada::LojaDePasta loja = Bancada::abreLojaDePasta(argc, argv, QStringLiteral("bench_espelhos"));
    if (!loja.dialogos)
        return loja.saida;
    try {
        const AtualizacaoEsquema::Resultado r = AtualizacaoEsquema::executa(DM->IBDatabase1());
        if (!r.ok()) {
            std::printf("error: %s\n", qPrintable(r.erro));
            return 1;
        }
        std::printf("  %lld change notes waiting\n",
                    Sql::valor(DM->IBDatabase1(), QStringLiteral("SELECT COUNT(*) FROM ESPELHO_MUDANCA")).toLongLong());

        auto refresh = [](std::map<int, std::vector<double>> &tempos) {
            QElapsedTimer todas;
            todas.start();
            for (Pdv::Espelho e : Ordem) {
                QElapsedTimer t;
                t.start();
                Pdv::atualizaEspelho(bancoDe(e), e);
                tempos[int(e)].push_back(Bancada::ms(t));
            }
            return Bancada::ms(todas);
        };
        std::map<int, std::vector<double>> inteiros;
        const double primeira = refresh(inteiros);
        std::printf("  first refresh, every mirror whole (as a rebuild of the seven): %.1f ms\n", primeira);
        for (Pdv::Espelho e : Ordem)
            std::printf("    %-10s %8d rows: %8.1f ms\n", qPrintable(Pdv::tabelaEspelho(e)),
                        Sql::valor(bancoDe(e), QStringLiteral("SELECT COUNT(*) FROM ") + Pdv::tabelaEspelho(e)).toInt(),
                        inteiros[int(e)].front());
        if (!conferem())
            return 1;

        QRandomGenerator a(1);
        std::map<int, std::vector<double>> tempos;
        std::vector<double> total;
        for (int dia = 0; dia < 3; ++dia) {
            QElapsedTimer t;
            t.start();
            const int escritas = umDia(a, 400);
            const double escrita = Bancada::ms(t);
            const int notas =
                Sql::valor(DM->IBDatabase1(), QStringLiteral("SELECT COUNT(*) FROM ESPELHO_MUDANCA")).toInt();
            total.push_back(refresh(tempos));
            std::printf("  day %d: %d rows written in %.1f ms, %d change notes; the exit's refresh %.1f ms\n", dia + 1,
                        escritas, escrita, notas, total.back());
            if (!conferem())
                return 1;
        }
        for (Pdv::Espelho e : Ordem)
            std::printf("  %-10s refresh after a day: median %8.1f ms, max %8.1f ms\n", qPrintable(Pdv::tabelaEspelho(e)),
                        Bancada::mediana(tempos[int(e)]), Bancada::maximo(tempos[int(e)]));
        std::printf("  the seven at the program's exit after a day: median %.1f ms, max %.1f ms\n",
                    Bancada::mediana(total), Bancada::maximo(total));
    } catch (const DbError &e) {
        std::printf("error: %s\n", qPrintable(e.text()));
        return 1;
    }
    Bancada::fechaLoja();
    return 0;
}
