// The finance reports read their titles in two steps (codes sorted by the
// program, then the rows by batches of codes): over titles full of ties,
// every kind with every ordering must hand the layout exactly the rows, in
// exactly the order, that the report's plain statement gives.
#include "finance/FixtureTitulos.h"

#include "core/Sql.h"
#include "finance/reports/logic/LeituraTitulos.h"
#include "finance/reports/logic/RelatorioFinanceiro.h"
#include "finance/reports/screens/ImpressaoFinanceiro.h"

namespace {

using RelatorioFinanceiro::Ordem;
using RelatorioFinanceiro::Tipo;

class OrdemRelatorioTest : public TitulosTest {
protected:
    void SetUp() override
    {
        TitulosTest::SetUp();
        // Clients: two of the same name, a lower-case one, accents, a trailing
        // space, a tab, no name at all. 40 "ANA D'AVILA" and 41 "BRUNO" exist.
        const std::vector<std::pair<int, QVariant>> clientes = {
            {42, QStringLiteral("BRUNO")},   {43, QStringLiteral("ÁLVARO")}, {44, QStringLiteral("ANA D'AVILA ")},
            {45, QVariant(QMetaType(QMetaType::QString))}, {46, QStringLiteral("bruno")},
            {47, QStringLiteral("ANA D'AVILA\tX")},          {48, QStringLiteral("ANA")},
            {49, QStringLiteral("ZÉ")},      {50, QStringLiteral("Z")},
        };
        for (const auto &[codigo, nome] : clientes)
            Sql::consulta(db(), QStringLiteral("INSERT INTO CLIENTE (COD_CLI, NOME_CLI) VALUES (?, ?)"), {codigo, nome});
        // Suppliers: 12 has the name of 10, 13 none (as the row 0).
        exec("INSERT INTO TBFORNECEDOR (CONTROLE, CODIGO, EMPRESA) VALUES (12, '12', 'ACME COMERCIO LTDA')");
        exec("INSERT INTO TBFORNECEDOR (CONTROLE, CODIGO) VALUES (13, '13')");

        const int clientesTitulo[] = {0, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 99 /* missing */};
        const int fornecedores[] = {0, 10, 11, 12, 13, 98 /* missing */};
        const QVariant nulo(QMetaType(QMetaType::QDate));
        const QVariant datas[] = {nulo, QDate(2026, 12, 1), QDate(2026, 12, 10), QDate(2026, 12, 10),
                                  QDate(2027, 1, 5)};
        const char *situacoes[] = {"Nao Paga", "Nao Paga", "Paga", "Cancelada"};
        const int cobrancas[] = {1, 2, 1, 9 /* missing */};
        const int especies[] = {Fornecedor, Cliente, Transportadora, Funcionario, Venda};
        // A fixed pseudo-random mix, so that many titles tie on every column.
        quint32 x = 12345;
        auto proximo = [&x](int n) {
            x = x * 1103515245u + 12345u;
            return int((x >> 16) % quint32(n));
        };
        for (int codigo = 101; codigo <= 260; ++codigo) {
            const int especie = especies[proximo(5)];
            tituloDe(codigo, especie,
                     {{"CONT_CODCLIENTE", clientesTitulo[proximo(13)]},
                      {"CONT_CODFORNECEDOR", fornecedores[proximo(6)]},
                      {"CONT_TRANSPORTRA", proximo(2) ? 20 : 0},
                      {"CONT_CODFUNCIONARIO", proximo(2) ? 30 : 0},
                      {"CONT_DATAVENCIMENTO", datas[proximo(5)]},
                      {"CONT_DATAEMISSAO", datas[proximo(5)]},
                      {"CONT_DATAPAGA", datas[proximo(5)]},
                      {"CONT_SITUACAO", QString::fromLatin1(situacoes[proximo(4)])},
                      {"CONT_ESPECIFICACAO", proximo(4)},
                      {"CONT_CODCOBRANCA", cobrancas[proximo(4)]},
                      {"CONT_VALOR", 10.0 + proximo(1000) / 100.0}});
        }
        // Null in a column a join needs: shows in no list.
        exec("UPDATE CONTA SET CONT_CODBANCO = NULL WHERE CONT_CODIGO = 105");
    }

    // The rows the layout receives, as the screen and the benchmark build it.
    std::vector<QVariantList> linhasDoRelatorio(Tipo tipo, const RelatorioFinanceiro::Consulta &q)
    {
        ParametrosRelatorioFinanceiro p;
        p.tipo = tipo;
        p.consulta = q;
        p.hoje = QDate(2026, 12, 13);
        std::vector<QVariantList> r;
        auto cursor = relatorioFinanceiro(db(), p).dados.abre();
        QString erro;
        EXPECT_TRUE(cursor->abre(&erro)) << erro.toStdString();
        Relatorio::Linha l;
        while (cursor->proxima(l, &erro))
            r.push_back(l.valores());
        EXPECT_TRUE(erro.isEmpty()) << erro.toStdString();
        return r;
    }

    std::vector<QVariantList> lidasEmLotes(const RelatorioFinanceiro::Consulta &q, int primeiro, int seguintes)
    {
        RelatorioFinanceiro::LeituraTitulos l(db(), q, primeiro, seguintes);
        l.abre();
        std::vector<QVariantList> r;
        QVariantList v;
        while (l.proxima(v))
            r.push_back(v);
        return r;
    }

    std::vector<QVariantList> linhasDoComando(const RelatorioFinanceiro::Consulta &q)
    {
        std::vector<QVariantList> r;
        QSqlQuery s = Sql::consulta(db(), q.sql, q.valores);
        while (s.next()) {
            QVariantList v;
            for (int i = 0; i < s.record().count(); ++i)
                v << s.value(i);
            r.push_back(v);
        }
        return r;
    }

    static QList<int> codigos(const std::vector<QVariantList> &linhas)
    {
        QList<int> r;
        for (const QVariantList &l : linhas)
            r << l.value(0).toInt();
        return r;
    }
};

// Every kind and ordering over the open receivables and over every title:
// the same rows in the same order as the plain statement, whose ORDER BY is
// the kind's own order, the ordering chosen and the control number.
TEST_F(OrdemRelatorioTest, EveryKindAndOrderingReadsThePlainStatementsRows)
{
    struct Caso {
        Tipo tipo;
        const char *ordem; // the kind's own order
    };
    const Caso casos[] = {
        {Tipo::ContasPagarReceber, "TC.TC_CODIGO"},
        {Tipo::EspecieConta, "EC.EC_CODIGO"},
        {Tipo::Fornecedor, "F.EMPRESA, C.CONT_CODFORNECEDOR"},
        {Tipo::Transportadora, "C.CONT_TRANSPORTRA"},
        {Tipo::Funcionario, "C.CONT_CODFUNCIONARIO"},
        {Tipo::Cliente, "CLI.NOME_CLI, C.CONT_CODCLIENTE"},
        {Tipo::PagarPorVencimento, "C.CONT_DATAVENCIMENTO, F.EMPRESA"},
        {Tipo::Cobranca, "C.CONT_CODCOBRANCA"},
        {Tipo::DuplicataBanco, "C.CONT_CODIGO"},
        {Tipo::Especificacao, "C.CONT_ESPECIFICACAO"},
        {Tipo::Vencimento, "C.CONT_DATAVENCIMENTO, CLI.NOME_CLI"},
        {Tipo::DuplicataCarteira, "C.CONT_CODIGO"},
    };
    const std::pair<Ordem, const char *> ordens[] = {{Ordem::Controle, "C.CONT_CODIGO"},
                                                     {Ordem::DataCadastro, "C.CONT_DATAEMISSAO"},
                                                     {Ordem::DataPagamento, "C.CONT_DATAPAGA"},
                                                     {Ordem::DataVencimento, "C.CONT_DATAVENCIMENTO"}};
    std::vector<std::pair<const char *, FiltroTitulos>> filtros(2);
    filtros[0].first = "open receivables";
    filtros[0].second.tipoConta = 2;
    filtros[1].first = "every title";
    filtros[1].second.situacao = SituacaoFiltro::Todos;

    const int total = scalar("SELECT COUNT(*) FROM CONTA").toInt();
    QList<int> semContraparte;
    for (QSqlQuery s = Sql::consulta(db(), QStringLiteral("SELECT CONT_CODIGO FROM CONTA WHERE CONT_CODCLIENTE = 99 "
                                                          "OR CONT_CODFORNECEDOR = 98 OR CONT_CODBANCO IS NULL"));
         s.next();)
        semContraparte << s.value(0).toInt();
    ASSERT_GT(semContraparte.size(), 10);
    for (const auto &[nomeFiltro, filtro] : filtros) {
        for (const Caso &c : casos) {
            for (const auto &[ordem, colunaOrdem] : ordens) {
                SCOPED_TRACE(QStringLiteral("%1, kind %2, order %3")
                                 .arg(QLatin1String(nomeFiltro))
                                 .arg(int(c.tipo))
                                 .arg(QLatin1String(colunaOrdem))
                                 .toStdString());
                const auto q = RelatorioFinanceiro::consulta(c.tipo, condicaoTitulos(filtro).valor(), ordem).valor();
                QString esperada = QStringLiteral(" ORDER BY ") + QLatin1String(c.ordem) + QStringLiteral(", ")
                                   + QLatin1String(colunaOrdem);
                if (QLatin1String(colunaOrdem) != QLatin1String("C.CONT_CODIGO"))
                    esperada += QStringLiteral(", C.CONT_CODIGO");
                EXPECT_TRUE(q.sql.endsWith(esperada)) << q.sql.toStdString();

                const auto comando = linhasDoComando(q);
                ASSERT_GT(comando.size(), 5u);
                ASSERT_LT(int(comando.size()), total);
                // The client's list walks the names' index over many titles
                // and lets the database sort a few: both, here.
                const int limites[] = {q.limiteSonda, 0};
                for (int limite : limites) {
                    SCOPED_TRACE(limite);
                    RelatorioFinanceiro::Consulta lida = q;
                    lida.limiteSonda = limite;
                    const auto relatorio = linhasDoRelatorio(c.tipo, lida);
                    EXPECT_EQ(codigos(relatorio), codigos(comando));
                    EXPECT_TRUE(relatorio == comando) << "the rows' columns differ";
                    // Small batches, so that runs of equal due dates or names
                    // cross from one batch to the next.
                    EXPECT_EQ(codigos(lidasEmLotes(lida, 7, 13)), codigos(comando));
                    if (q.sonda.isEmpty())
                        break;
                }
                // Titles whose client, supplier or bank is missing never show.
                for (int ausente : semContraparte)
                    EXPECT_FALSE(codigos(comando).contains(ausente)) << ausente;
            }
        }
    }
}

// The summary keeps its grouped statement; the cheques kind has no report.
TEST_F(OrdemRelatorioTest, SummaryReadsItsOwnStatementAndChequesHaveNone)
{
    FiltroTitulos f;
    f.situacao = SituacaoFiltro::Todos;
    const auto q = RelatorioFinanceiro::consulta(Tipo::ResumoEspecificacao, condicaoTitulos(f).valor(), Ordem::Controle).valor();
    EXPECT_TRUE(q.chaves.isEmpty());
    const auto comando = linhasDoComando(q);
    EXPECT_FALSE(comando.empty());
    EXPECT_TRUE(linhasDoRelatorio(Tipo::ResumoEspecificacao, q) == comando);
    const auto cheques = RelatorioFinanceiro::consulta(Tipo::ChequesClientes, condicaoTitulos(f).valor(), Ordem::Controle);
    ASSERT_FALSE(cheques.ok());
    EXPECT_EQ(cheques.recusa().mensagem, QStringLiteral("O relatório de cheques de clientes não está disponível."));
}

// A title paid after the codes were read, before its row is, does not show
// in the list of open titles (the rows are read in one snapshot of their own).
TEST_F(OrdemRelatorioTest, ATitlePaidAfterTheCodesWereReadDoesNotShow)
{
    FiltroTitulos f;
    f.tipoConta = 2;
    const auto q = RelatorioFinanceiro::consulta(Tipo::Vencimento, condicaoTitulos(f).valor(), Ordem::Controle).valor();
    QList<int> esperados = codigos(linhasDoComando(q));
    ASSERT_GT(esperados.size(), 10);
    RelatorioFinanceiro::LeituraTitulos l(db(), q, 3, 3);
    l.abre();
    const int pago = esperados.takeAt(esperados.size() / 2);
    EXPECT_EQ(exec("UPDATE CONTA SET CONT_SITUACAO = 'Paga' WHERE CONT_CODIGO = ?", {pago}), 1);
    QList<int> lidos;
    QVariantList v;
    while (l.proxima(v)) {
        EXPECT_EQ(v.value(23).toString(), QStringLiteral("Nao Paga"));
        lidos << v.value(0).toInt();
    }
    EXPECT_EQ(lidos, esperados);
}

// Texts compare as the database's UTF8 collation orders them: by code
// point, trailing spaces not counting (so a tab sorts before the end).
TEST(ComparaTexto, AsTheDatabaseOrders)
{
    struct Caso {
        const char *a, *b;
        int r;
    };
    const Caso casos[] = {
        {"ANA", "ANA", 0},   {"ANA", "ANA  ", 0},   {"ANA", "ANAB", -1},    {"ANA\tB", "ANA", -1},
        {"Z", "bruno", -1},  {"ZÉ", "Z", 1},        {"ÁLVARO", "bruno", 1}, {"", " ", 0},
        {"ÁLVARO", "ZÉ", 1}, {"\xF0\x9F\x98\x80", "\xEF\xBF\xBD", 1}, // a character past U+FFFF sorts after U+FFFD
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(RelatorioFinanceiro::comparaTexto(QByteArray(c.a), QByteArray(c.b)), c.r);
        EXPECT_EQ(RelatorioFinanceiro::comparaTexto(QByteArray(c.b), QByteArray(c.a)), -c.r);
    }
}

} // namespace
