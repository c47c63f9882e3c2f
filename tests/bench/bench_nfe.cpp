// Benchmark of the NF-e import text (not a test): an invoice of N lines is
// read, computed, written back and saved as its file, as the sale screen's
// NF-e button does it; the median and the largest of several runs, for the
// first text of invoices just sold, for the same invoice again, and for the
// same invoice after its discount changed (every line rewritten), with the
// database pages each writes.
//
//   bench_nfe [lines]   (default 100)
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Sql.h"
#include "sales/nfe/logic/GeradorTextoNFe.h"
#include "Bancada.h"
#include "GeradorDados.h"
#include "support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 100;
    Bancada::cabecalho(QStringLiteral("bench_nfe"), QStringLiteral("nota de %1 itens").arg(n));
    QTemporaryDir pasta;
    auto dialogos = Bancada::abreLoja(pasta.path());
    if (!dialogos)
        return 0;

    QSqlDatabase db = DM->IBDatabase1();
    {
        Transaction tx(db);
        Sql::executa(tx, QStringLiteral("UPDATE EMPRESA SET RAZAO = 'LOJA', CNPJ = '11222333000181', SIGLA_UF = 'PR', "
                                        "NFECOD_ESTADO = '41', NFEA1 = 'A|2.00|NFe', "
                                        "NFEB1 = '4106902|1|1|0|2|1|3|2.0.0', CHAVE_ACESSO = '0155' WHERE CODEMPRESA = 1"));
        Sql::executa(tx, QStringLiteral("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA, ESTOQUE, "
                                        "FORMAPAGAMENTO) VALUES (900, 'NOTA', 'NF', 'SAIDA', 'PRAZO')"));
        Sql::executa(tx, QStringLiteral("INSERT INTO CLIENTE (COD_CLI, NOME_CLI, UF, TIPO_CLIENTE, CIDADE, CPF) "
                                        "VALUES (900000, 'CLIENTE', 'PR', 'F', 'CURITIBA', '52998224725')"));
        Sql::executa(tx, QStringLiteral("INSERT INTO TIPO_TRIBUTO (TT_CODIGO, TT_CODIGO_AUTO, TT_COD_NF, "
                                        "TT_COD_NSITTRIB, TT_PERC_DESC_PF) VALUES ('900', '900', '20', '20', 10)"));
        tx.commit();
    }
    // An invoice of n lines as a sale leaves it (no text written yet).
    auto criaNota = [&db, n](int codigo) {
        Transaction tx(db);
        Sql::executa(tx, QStringLiteral("INSERT INTO ORCAMENTO (CODORCAMENTO, DATA, CODDOCUMENTO, CODCLIENTE, "
                                        "CODVENDA, NUM_DOC, CFOP, VALORINICIAL, DESCONTO, CODEMPRESA) "
                                        "VALUES (?, '2026-12-13', 900, 900000, 1, ?, '5102', ?, 7.77, 1)"),
                     {codigo, QString::number(codigo), n * 12.34});
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO ITENS (COD_ITE_OR, COD_ITEM, COD_ID, CODBARRAS, DESCRICAO, UNIDADE, "
                                 "QUANTIDADE, PRECO_UNI, VALOR_TOTAL, ICMS, I_CFOP) "
                                 "VALUES (?, ?, ?, '789', 'PRODUTO DE TESTE', 'UN', 1, 12.34, 12.34, '18', '5102')"));
        for (int i = 1; i <= n; ++i) {
            q.addBindValue(codigo);
            q.addBindValue(900000 + i);
            q.addBindValue(i);
            if (!q.exec())
                throw DbError(q.lastError().text());
        }
        tx.commit();
    };
    // The pages the database wrote (this connection's own counter: the
    // monitoring tables are read in a transaction of their own).
    auto escritas = [&db] {
        return Sql::valor(db, QStringLiteral("SELECT IO.MON$PAGE_WRITES FROM MON$ATTACHMENTS A "
                                             "JOIN MON$IO_STATS IO ON IO.MON$STAT_ID = A.MON$STAT_ID "
                                             "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION"))
            .toLongLong();
    };
    criaNota(900000);

    // The first text of each of 11 invoices just sold.
    std::vector<double> primeiros;
    qint64 paginasPrimeiro = 0;
    for (int r = 1; r <= 11; ++r) {
        criaNota(900000 + r);
        const QString k = Venda::chaveAcessoDoDocumento(db, 900000 + r, [](quint32) { return 42u; }).valor();
        const qint64 antes = escritas();
        QElapsedTimer t;
        t.start();
        Venda::GeradorTextoNFe g;
        g.escreve(db, 900000 + r, k).valor();
        primeiros.push_back(Bancada::ms(t));
        paginasPrimeiro = std::max(paginasPrimeiro, escritas() - antes);
    }

    const QString chave = Venda::chaveAcessoDoDocumento(db, 900000, [](quint32) { return 42u; }).valor();
    std::vector<double> tempos;
    qint64 bytes = 0;
    for (int r = 0; r < 11; ++r) {
        QElapsedTimer t;
        t.start();
        Venda::GeradorTextoNFe g;
        const QString arquivo = g.escreve(db, 900000, chave).valor();
        tempos.push_back(Bancada::ms(t));
        bytes = QFileInfo(arquivo).size();
    }
    // The pages written by one more text of the same invoice.
    const qint64 antes = escritas();
    {
        Venda::GeradorTextoNFe g;
        g.escreve(db, 900000, chave).valor();
    }
    const qint64 paginas = escritas() - antes;
    // The same invoice with its discount changed before each text: every
    // line's share changes and is written again.
    std::vector<double> mudados;
    qint64 paginasMudado = 0;
    for (int r = 0; r < 11; ++r) {
        {
            Transaction tx(db);
            Sql::executa(tx, QStringLiteral("UPDATE ORCAMENTO SET DESCONTO = ? WHERE CODORCAMENTO = 900000"),
                         {8.0 + r});
            tx.commit();
        }
        const qint64 a = escritas();
        QElapsedTimer t;
        t.start();
        Venda::GeradorTextoNFe g;
        g.escreve(db, 900000, chave).valor();
        mudados.push_back(Bancada::ms(t));
        paginasMudado = std::max(paginasMudado, escritas() - a);
    }
    // The parts: reading, computing, the rows written back (rolled back).
    std::vector<double> leitura, calculo;
    for (int r = 0; r < 11; ++r) {
        Transaction tx(db);
        QElapsedTimer t;
        t.start();
        const Venda::DadosTextoNFe d = Venda::leDadosTextoNFe(tx, 900000).valor();
        leitura.push_back(Bancada::ms(t));
        t.restart();
        const auto c = Venda::calculaTextoNFe(d, chave, Venda::OpcoesTextoNFe::retaguarda()).valor();
        calculo.push_back(Bancada::ms(t));
    }
    // What one commit of one changed row costs on this disk (the floor of
    // any user action that writes).
    std::vector<double> commit;
    for (int r = 0; r < 11; ++r) {
        QElapsedTimer t;
        t.start();
        Transaction tx(db);
        Sql::executa(tx, QStringLiteral("UPDATE ORCAMENTO SET TOTAL_ICMS = ? WHERE CODORCAMENTO = 900000"), {r});
        tx.commit();
        commit.push_back(Bancada::ms(t));
    }
    std::printf("uma linha gravada e confirmada: mediana %.1f ms\n", Bancada::mediana(commit));
    std::printf("primeiro texto de 11 notas de %d itens: mediana %.1f ms, maior %.1f ms; até %lld páginas gravadas\n", n,
                Bancada::mediana(primeiros), Bancada::maximo(primeiros), paginasPrimeiro);
    std::printf("páginas gravadas por um texto da mesma nota outra vez: %lld\n", paginas);
    std::printf("a mesma nota com outro desconto, 11 vezes: mediana %.1f ms, maior %.1f ms; até %lld páginas gravadas\n",
                Bancada::mediana(mudados), Bancada::maximo(mudados), paginasMudado);
    std::printf("leitura: mediana %.1f ms; cálculo: mediana %.1f ms\n", Bancada::mediana(leitura),
                Bancada::mediana(calculo));
    std::printf("arquivo de %d itens (%lld bytes), a mesma nota 11 vezes: mediana %.1f ms, maior %.1f ms (meta 50 ms)\n", n,
                qlonglong(bytes), Bancada::mediana(tempos), Bancada::maximo(tempos));
    delete DM;
    return 0;
}
