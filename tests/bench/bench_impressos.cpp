// Benchmark of the sale printouts (not a test): a sale of N lines read and
// laid out as the page print and as the invoice form and written to PDF,
// and its text note for the matrix printer; the median and the largest of
// several runs.
//
//   bench_impressos [lines]   (default 200; drawn offscreen, no display needed)
#include "core/DataModule.h"
#include "core/Sql.h"
#include "reports/RelatorioSaida.h"
#include "sales/document/logic/ImpressosVenda.h"
#include "sales/document/screens/NotaTexto.h"
#include "sales/document/screens/TFrmQrpOrcamento.h"
#include "sales/document/screens/TFrmRelNotaFiscal.h"
#include "Bancada.h"
#include "GeradorDados.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

// Inserts one sale of n lines, commits it, and then in each of 11 rounds produces the page print,
// the invoice form and the text note from that same sale. Each round adds one time to each of four
// lists, the fourth being the text note without its reading. The sale is read from the database
// again for every output, so the first three times cover the whole way from the stored rows to the
// finished bytes.
int main(int argc, char **argv)
{
    const auto app = Bancada::aplicacao(argc, argv, true);
    // Text that is not a number converts to 0 and is raised to 1, as are negative numbers: "abc"
    // and "-5" both give a sale of one line, and no argument gives 200.
    const int n = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 200;
    Bancada::cabecalho(QStringLiteral("bench_impressos"), QStringLiteral("venda de %1 itens").arg(n));
    QTemporaryDir pasta;
    auto dialogos = Bancada::abreLoja(pasta.path());
    if (!dialogos)
        return 0;

    QSqlDatabase db = DM->IBDatabase1();
    const int cod = 900000;
    {
        // The document type and the customer go in before the sale that refers to them by 900 and
        // 900000. The commit comes after the last line, so the runs below read a complete sale.
        Transaction tx(db);
        Sql::executa(tx, QStringLiteral("UPDATE EMPRESA SET NOME1 = 'LOJA MODELO', NOME2 = 'RUA A, 1' WHERE CODEMPRESA = 1"));
        Sql::executa(tx, QStringLiteral("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA, ESTOQUE, "
                                        "FORMAPAGAMENTO) VALUES (900, 'NOTA', 'NF', 'SAIDA', 'PRAZO')"));
        Sql::executa(tx, QStringLiteral("INSERT INTO CLIENTE (COD_CLI, NOME_CLI, UF, CIDADE, RUA, BAIRRO) "
                                        "VALUES (900000, 'CLIENTE DE TESTE', 'PR', 'CURITIBA', 'RUA B, 2', 'CENTRO')"));
        Sql::executa(tx, QStringLiteral("INSERT INTO ORCAMENTO (CODORCAMENTO, DATA, CODDOCUMENTO, CODCLIENTE, "
                                        "CODVENDA, NUM_DOC, CFOP, VALORINICIAL, DESCONTO, VALORTOTAL, CODEMPRESA, "
                                        "OBS) VALUES (?, '2026-12-13', 900, 900000, 1, '900000', '5102', ?, 7.77, ?, "
                                        "1, 'ENTREGA NA LOJA')"),
                     {cod, n * 12.34, n * 12.34 - 7.77});
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO ITENS (COD_ITE_OR, COD_ITEM, COD_ID, CODBARRAS, DESCRICAO, UNIDADE, "
                                 "QUANTIDADE, PRECO_UNI, VALOR_TOTAL, ICMS, N_SERIE) "
                                 "VALUES (?, ?, ?, '7890000000017', 'PRODUTO DE TESTE COM UMA DESCRICAO LONGA', 'UN', "
                                 "2, 12.34, 24.68, '18', 'SN')"));
        for (int i = 1; i <= n; ++i) {
            // Values are bound by position, so their order must follow the question marks: sale,
            // item code, line number. After exec the next addBindValue starts again at the first
            // one. With n = 3 the item codes are 900001 to 900003 and the line numbers 1 to 3.
            q.addBindValue(cod);
            q.addBindValue(900000 + i);
            q.addBindValue(i);
            if (!q.exec()) {
                std::printf("insert failed\n");
                return 1;
            }
        }
        tx.commit();
    }

    TFrmQrpOrcamento::Opcoes opcoes;
    opcoes.serie = true;
    opcoes.rodape = true;
    const QString pdf = pasta.filePath(QStringLiteral("venda.pdf"));
    std::vector<double> pagina, nota, texto, leiaute;
    int paginas = 0, paginasNota = 0, linhasTexto = 0;
    for (int r = 0; r < 11; ++r) {
        QElapsedTimer t;
        t.start();
        // The time covers reading the sale, laying it out and writing the PDF. The page count is
        // taken after the clock is read.
        const auto doc = Relatorio::gera(TFrmQrpOrcamento::venda(ImpressosVenda::leDocumento(db, cod), opcoes));
        QString erro;
        if (!Relatorio::exportaPdf(*doc, pdf, &erro)) {
            std::printf("pdf: %s\n", qPrintable(erro));
            return 1;
        }
        pagina.push_back(Bancada::ms(t));
        paginas = doc->numeroPaginas();

        // The form's construction and its own loading of the sale count in its time. Its PDF goes
        // to the same path as the page print's, so the folder never holds more than one.
        t.restart();
        TFrmRelNotaFiscal nf;
        nf.prepara(db, cod);
        const auto formulario = nf.relatorio();
        if (!Relatorio::exportaPdf(*formulario, pdf, &erro)) {
            std::printf("pdf: %s\n", qPrintable(erro));
            return 1;
        }
        nota.push_back(Bancada::ms(t));
        paginasNota = formulario->numeroPaginas();

        t.restart();
        // The date is fixed, so the text does not depend on the day the benchmark runs.
        const QByteArray bytes =
            NotaTexto::nota(ImpressosVenda::leDocumento(db, cod), false, 66, QDate(2026, 12, 13)).bytes();
        texto.push_back(Bancada::ms(t));
        // Counts line feeds, which gives the number of lines printed in the summary.
        linhasTexto = int(bytes.count('\n'));

        // This reading happens before the restart, so leiaute holds only layout and bytes. If
        // texto shows 9 ms and leiaute 2 ms, about 7 ms went to reading.
        const ImpressosVenda::Documento lido = ImpressosVenda::leDocumento(db, cod);
        t.restart();
        const QByteArray soTexto = NotaTexto::nota(lido, false, 66, QDate(2026, 12, 13)).bytes();
        leiaute.push_back(Bancada::ms(t));
        // An empty note would make the times meaningless, so the run stops with exit code 1.
        if (soTexto.isEmpty())
            return 1;
    }
    std::printf("impressão da venda em PDF (%d páginas), 11 vezes: mediana %.1f ms, maior %.1f ms (meta 1000 ms)\n",
                paginas, Bancada::mediana(pagina), Bancada::maximo(pagina));
    std::printf("nota fiscal em formulário em PDF (%d páginas), 11 vezes: mediana %.1f ms, maior %.1f ms\n",
                paginasNota, Bancada::mediana(nota), Bancada::maximo(nota));
    std::printf("nota em texto (%d linhas, páginas de 66), 11 vezes: mediana %.2f ms, maior %.2f ms (meta 50 ms)\n",
                linhasTexto, Bancada::mediana(texto), Bancada::maximo(texto));
    std::printf("  dos quais o leiaute e os bytes, sem a leitura: mediana %.2f ms, maior %.2f ms\n",
                Bancada::mediana(leiaute), Bancada::maximo(leiaute));
    // DM goes while app and pasta still exist. The temporary folder is removed afterwards, when
    // main's locals are destroyed.
    delete DM;
    return 0;
}
