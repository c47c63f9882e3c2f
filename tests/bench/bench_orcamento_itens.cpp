// Benchmark of the sale screen's lines (not a test): on a generated shop,
// times what the cashier waits for on TFrmOrcamento: a bar code scanned
// (typed, the field left, "OK") until the line is stored with its stock move
// and the next line is ready, over 200 lines of one document, and deleting a
// line ("&Exclui Itens", its stock given back). Then, to show where that
// time goes, the same posting and deleting through the sale's operations
// alone (no screen), taking a line key from NEXT.ITEM on the counter
// connection alone, and committing an empty transaction: what the disk
// asks of every action, whatever it writes.
//
//   bench_orcamento_itens [pequena|loja]   (default pequena)
#include "Bancada.h"
#include "GeradorDados.h"
#include "core/DataModule.h"
#include "core/Sql.h"
#include "core/Chaves.h"
#include "core/Transaction.h"
#include "sales/document/logic/ItensVenda.h"
#include "sales/document/screens/TFrmOrcamento.h"
#include "support/Ui.h"

#include <QApplication>
#include <QLineEdit>
#include <QLocale>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

namespace {

using Bancada::maximo;
using Bancada::mediana;
using Bancada::ms;

constexpr int Linhas = 200;
constexpr int Exclusoes = 50;

void imprime(const char *oque, const std::vector<double> &v)
{
    std::printf("%-60s median %8.2f ms, max %8.2f ms (%zu runs)\n", oque, mediana(v), maximo(v), v.size());
}

void sai(TFrmOrcamento *f, const char *campo, const QString &texto)
{
    Ui::type(f, QString::fromLatin1(campo), texto);
    Ui::key(Ui::find<QWidget>(f, QString::fromLatin1(campo)), Qt::Key_Tab);
    QApplication::processEvents();
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const auto app = Bancada::aplicacao(argc, argv, true);
    const auto args = Bancada::argumentos(argc, argv, QStringLiteral("bench_orcamento_itens"), GeradorDados::Escala::Pequena,
                                          QStringLiteral("escala: loja ou pequena"), false,
                                          QStringLiteral("%1 lines scanned into one sale, %2 deleted").arg(Linhas).arg(Exclusoes));
    if (!args)
        return 1;
    const Bancada::Loja loja = Bancada::abreLojaGerada(*args);
    if (!loja.dialogos)
        return loja.saida;
    try {
        QSqlDatabase db = DM->IBDatabase1();
        std::printf("data generated in %.1f s\n", loja.segundos);
        std::printf("%d products, %d documents, %d lines\n",
                    Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM PRODUTOS")).toInt(),
                    Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO")).toInt(),
                    Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM ITENS")).toInt());
        {
            Transaction tx(db);
            Sql::executa(tx, QStringLiteral("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA, ESTOQUE, EMITENTE, "
                                            "PRECO, QTD_ITENS, FORMAPAGAMENTO, DOC_CFOP) VALUES (990, 'VENDA BENCH', "
                                            "'OE', 'SAIDA', 'CLIENTE', 'VENDA', 500, 'AVISTA', '5102')"));
            tx.commit();
        }
        // Bar codes of products with a price, not serial-tracked, spread over the catalogue.
        QStringList codigos;
        {
            QSqlQuery q = Sql::consulta(
                db, QStringLiteral("SELECT CODBARRAS FROM PRODUTOS WHERE COALESCE(PRECOVENDA, 0) > 0 AND "
                                   "CODBARRAS IS NOT NULL AND COALESCE(SERIE, 'NAO') <> 'SIM' ORDER BY CODPRODUTO"));
            QStringList todos;
            while (q.next())
                todos << q.value(0).toString().trimmed();
            const qsizetype passo = std::max<qsizetype>(1, todos.size() / Linhas);
            for (qsizetype i = 0; i < todos.size() && codigos.size() < Linhas; i += passo)
                codigos << todos[i];
        }
        if (codigos.size() < Linhas) {
            std::printf("not enough products with a bar code (%lld)\n", qint64(codigos.size()));
            return 1;
        }

        auto f = std::make_unique<TFrmOrcamento>();
        f->resize(1024, 768);
        f->show();
        QApplication::setActiveWindow(f.get());
        QApplication::processEvents();
        Ui::key(f.get(), Qt::Key_F12);
        QApplication::processEvents();
        sai(f.get(), "DBEdit5", QStringLiteral("990"));
        sai(f.get(), "DBEdit11", QStringLiteral("123456"));
        f->DBEdit19->setFocus();
        QApplication::processEvents();

        // Transactions are numbered across every connection: the numbers
        // taken while scanning are the transactions a scan runs (the counter
        // connection's too), whatever the machine's load.
        auto proximaTransacao = [&db] {
            return Sql::valor(db, QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE")).toLongLong();
        };
        const qint64 transacaoAntes = proximaTransacao();
        std::vector<double> lancamento;
        for (int i = 0; i < Linhas; ++i) {
            loja.dialogos->answerYes(); // "Deseja lançar outro item?"
            QElapsedTimer t;
            t.start();
            sai(f.get(), "DBEdit19", codigos[i]);
            Ui::click(f.get(), "BtnLancaItens");
            QApplication::processEvents();
            lancamento.push_back(ms(t));
        }
        const qint64 transacoes = proximaTransacao() - transacaoAntes - 1;
        const int cod = f->codOrcamento();
        const int gravadas = Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM ITENS WHERE COD_ITE_OR = ?"), {cod}).toInt();
        std::printf("lines stored: %d (last message: %s)\n", gravadas, qPrintable(loja.dialogos->last()));
        imprime("bar code scanned to the line stored with its stock move", lancamento);
        std::printf("%-60s %8.2f per scan\n", "transactions a scan runs (all connections)", double(transacoes) / Linhas);

        // The line being entered is left (Esc, "Deseja lançar outro item?" No).
        loja.dialogos->answerNo();
        Ui::key(f->DBEdit19, Qt::Key_Escape);
        std::vector<double> exclusao;
        for (int i = 0; i < Exclusoes; ++i) {
            // A click on the line (the line buttons come back on).
            const QModelIndex linha = f->GrdItens->model()->index(0, 0);
            f->GrdItens->setCurrentIndex(linha);
            QTest::mouseClick(f->GrdItens->viewport(), Qt::LeftButton, {}, f->GrdItens->visualRect(linha).center());
            loja.dialogos->answerYes(); // "Deseja cancelar este item?"
            QElapsedTimer t;
            t.start();
            Ui::click(f.get(), "BtnDevolveItem");
            QApplication::processEvents();
            exclusao.push_back(ms(t));
        }
        std::printf("lines left: %d\n",
                    Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM ITENS WHERE COD_ITE_OR = ?"), {cod}).toInt());
        imprime("a line deleted, its stock given back", exclusao);

        // The operations alone, on a document of their own.
        const Venda::Ambiente a = Venda::ambienteDaSessao();
        Venda::DocumentoVenda v = Venda::AbreVenda(db, cod);
        v.cabecalho.codigo = 0;
        v.linhas.clear();
        Venda::DadosLinha dados;
        dados.transacao = *Venda::leTransacao(db, v.cabecalho.transacao);
        std::vector<double> operacao;
        for (int i = 0; i < Linhas; ++i) {
            const std::optional<Venda::Produto> produto = Venda::leProdutoPorCodBarras(db, codigos[i]);
            if (!produto)
                return 1;
            const Venda::Linha linha = Venda::linhaDoProduto(*produto, 1, dados);
            QElapsedTimer t;
            t.start();
            Venda::ResultadoLinha r;
            emTransacao(db, [&](Transaction &tx) { r = Venda::LancaLinha(tx, v, linha, true, a).valor(); });
            operacao.push_back(ms(t));
            if (r.documento)
                v = *r.documento;
        }
        imprime("LancaLinha alone (line, stock move, header; committed)", operacao);
        v = Venda::AbreVenda(db, v.cabecalho.codigo);
        std::vector<double> exclusaoOperacao;
        for (int i = 0; i < Exclusoes; ++i) {
            QElapsedTimer t;
            t.start();
            emTransacao(db, [&](Transaction &tx) { Venda::ExcluiLinha(tx, v, v.linhas[i].id, a).valor(); });
            exclusaoOperacao.push_back(ms(t));
        }
        imprime("ExcluiLinha alone (line, stock back, header; committed)", exclusaoOperacao);
        std::vector<double> contador, vazia;
        for (int i = 0; i < Exclusoes; ++i) {
            QElapsedTimer t;
            t.start();
            Chaves::TomaContador(QStringLiteral("ITEM"), a.contador);
            contador.push_back(ms(t));
            t.restart();
            Transaction tx(db);
            tx.commit();
            vazia.push_back(ms(t));
        }
        imprime("NEXT.ITEM taken on the counter connection (committed)", contador);
        imprime("an empty transaction committed", vazia);
    } catch (const DbError &e) {
        std::printf("error: %s\n", qPrintable(e.text()));
        return 1;
    }
    return 0;
}
