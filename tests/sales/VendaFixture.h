#pragma once
// What the sale tests share: a shop database with the administrator logged
// in (company 1, user 1), its parameters (state "PR", till 3, fiscal till
// "07"), the transactions and plans of a small shop, two products with
// stock, clients in and out of the state and a seller; and the operations
// run the way a screen runs them (one transaction per user action).
#include "support/Operacao.h"
#include "support/TestDb.h"

#include "core/DataModule.h"
#include "core/Sql.h"
#include "sales/document/logic/DocumentoVenda.h"
#include "sales/document/logic/NumeracaoVenda.h"
#include "sales/presale/logic/PreVenda.h"
#include "support/ImprimeTexto.h"

#include <QSqlError>
#include <QThread>
#include <QSqlQuery>
#include <QSqlRecord>
#include <array>
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace VendaTeste {

// Transactions.
constexpr int TrVenda = 10;       // "OE", SAIDA, VENDA, AVISTA, 5102
constexpr int TrPreVenda = 11;    // "PV", ORCAMEN, VENDA, AVISTA, 5102
constexpr int TrOrcamento = 12;   // "OR", ORCAMEN, VENDA
constexpr int TrNota = 13;        // "NF", SAIDA, VENDA, PRAZO, 5102
constexpr int TrEntrada = 14;     // "EF", ENTRADA, CUSTO, 1102
constexpr int TrPreVendaSaida = 15; // "PV", SAIDA: a pre-sale that takes the stock at once
constexpr int TrVendaPrazo = 16;  // "OE", SAIDA, PRAZO
constexpr int TrServico = 17;     // "OE", SERVICO
constexpr int TrPoucosItens = 18; // "OE", SAIDA, at most 2 lines
// Plans: 1 "A VISTA" comes with the database (to the cash book, factor 1, tender 1).
constexpr int PlVista = 1;
constexpr int PlPrazo = 2;        // no cash book, factor 1.10, tender 4
constexpr int PlCartao = 3;       // to the cash book, factor 1, tender 2, cash account 7
constexpr int PlCheque = 4;       // no cash book, factor 1.10, tender 3 (same factor as PlPrazo)
// Products (code, bar code).
constexpr int Parafuso = 1;       // sale 10,00, cost 6,00, purchase 5,00, index 12,00; 100 in stock
constexpr int Furadeira = 2;      // serial-tracked: sale 250,00; 10 in stock
// Clients.
constexpr int ClientePR = 5;      // in the state
constexpr int ClienteSP = 6;      // out of the state, a company with registration
constexpr int ClienteDevedor = 7; // a defaulter

} // namespace VendaTeste

class VendaTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loginAdmin();
        using namespace VendaTeste;
        transacao(TrVenda, "VENDA BALCAO", "OE", "SAIDA", "VENDA", "AVISTA", "5102");
        transacao(TrPreVenda, "PRE-VENDA", "PV", "ORCAMEN", "VENDA", "AVISTA", "5102");
        transacao(TrOrcamento, "ORCAMENTO", "OR", "ORCAMEN", "VENDA", "AVISTA", "5102");
        transacao(TrNota, "NOTA FISCAL", "NF", "SAIDA", "VENDA", "PRAZO", "5102");
        transacao(TrEntrada, "ENTRADA", "EF", "ENTRADA", "CUSTO", "AVISTA", "1102");
        transacao(TrPreVendaSaida, "PRE-VENDA ESTOQUE", "PV", "SAIDA", "VENDA", "AVISTA", "5102");
        transacao(TrVendaPrazo, "VENDA A PRAZO", "OE", "SAIDA", "VENDA", "PRAZO", "5102");
        transacao(TrServico, "SERVICO", "OE", "SERVICO", "VENDA", "AVISTA", "5933");
        transacao(TrPoucosItens, "NOTA DE 2 ITENS", "OE", "SAIDA", "VENDA", "AVISTA", "5102", 2);
        exec("INSERT INTO TIPOVENDA (NUMERO, DESCRICAO, ENVIA_CAIXA, FATOR, COD_FINALIZADORA, COD_ESPECIFICACAO, "
             "PLANO_PARCELA, DIA_VENCIMENTO1, PLANO_DUPLICATA) VALUES (2, 'PRAZO 30', 'N', 1.1, 4, 0, 1, 30, 'S')");
        exec("INSERT INTO TIPOVENDA (NUMERO, DESCRICAO, ENVIA_CAIXA, FATOR, COD_FINALIZADORA, COD_ESPECIFICACAO, "
             "PLANO_PARCELA, DIA_VENCIMENTO1, PLANO_DUPLICATA) VALUES (3, 'CARTAO', 'S', 1, 2, 7, 1, 0, 'N')");
        exec("INSERT INTO TIPOVENDA (NUMERO, DESCRICAO, ENVIA_CAIXA, FATOR, COD_FINALIZADORA, COD_ESPECIFICACAO, "
             "PLANO_PARCELA, DIA_VENCIMENTO1, PLANO_DUPLICATA) VALUES (4, 'CHEQUE 30', 'N', 1.1, 3, 0, 1, 30, 'N')");
        exec("INSERT INTO FUNCIONARIOS (CODIGO, NOME) VALUES (1, 'VENDEDOR UM')");
        exec("INSERT INTO FUNCIONARIOS (CODIGO, NOME) VALUES (2, 'VENDEDOR DOIS')");
        exec("INSERT INTO CLIENTE (COD_CLI, NOME_CLI, UF, TIPO_CLIENTE, IDENTIDADE, CIDADE) "
             "VALUES (5, 'MARIA DA SILVA', 'PR', 'F', NULL, 'CURITIBA')");
        exec("INSERT INTO CLIENTE (COD_CLI, NOME_CLI, UF, TIPO_CLIENTE, IDENTIDADE, CIDADE) "
             "VALUES (6, 'COMERCIO PAULISTA LTDA', 'SP', 'J', '110042490114', 'SAO PAULO')");
        exec("INSERT INTO CLIENTE (COD_CLI, NOME_CLI, UF) VALUES (7, 'DEVEDOR', 'PR')");
        exec("INSERT INTO INADIPLENTES (CODIGO, CODCLIENTE, DATADAENTRADA) VALUES (1, 7, '2026-01-10')");
        produto(Parafuso, "7890000000017", "PARAFUSO", "NAO", 10.0, 6.0, 5.0, 12.0);
        produto(Furadeira, "7890000000024", "FURADEIRA", "SIM", 250.0, 150.0, 140.0, 270.0);
        exec("INSERT INTO ESTOQUE (EST_CODIGO, EST_CODIGO_PRO, EST_CODFILIAL, EST_QUANTIDADE) VALUES (1, 1, 1, 100)");
        exec("INSERT INTO ESTOQUE (EST_CODIGO, EST_CODIGO_PRO, EST_CODFILIAL, EST_QUANTIDADE) VALUES (2, 2, 1, 10)");
        parametro("CIDADE", "PR");
        parametro("INDICE", "3");
        parametro("R1_NUM_CAIXA", "07");
        parametro("CONT", "11");
        parametro("ESTOQUEN", "SIM");
    }

    void transacao(int codigo, const char *descricao, const char *sigla, const char *estoque, const char *preco,
                   const char *forma, const char *cfop, int itens = 500)
    {
        exec("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA, ESTOQUE, EMITENTE, PRECO, QTD_ITENS, "
             "FORMAPAGAMENTO, DOC_CFOP, FISCAL) VALUES (?, ?, ?, ?, 'CLIENTE', ?, ?, ?, ?, 'N')",
             {codigo, QString::fromLatin1(descricao), QString::fromLatin1(sigla), QString::fromLatin1(estoque),
              QString::fromLatin1(preco), itens, QString::fromLatin1(forma), QString::fromLatin1(cfop)});
    }
    void produto(int codigo, const char *barras, const char *descricao, const char *serie, double venda, double custo,
                 double compra, double atacado)
    {
        exec("INSERT INTO PRODUTOS (CODPRODUTO, CODBARRAS, DESCRICAO, UNIDADE, SERIE, PRECOVENDA, PRECOCUSTO, "
             "PRECOCOMPRA, PRECOATACADO, ALIQUOTA, IPI, COMIISAO) VALUES (?, ?, ?, 'UN', ?, ?, ?, ?, ?, '18', '', 5)",
             {codigo, QString::fromLatin1(barras), QString::fromLatin1(descricao), QString::fromLatin1(serie), venda,
              custo, compra, atacado});
    }
    void parametro(const char *coluna, const QVariant &valor)
    {
        QSqlQuery q(paramDb());
        ASSERT_TRUE(q.prepare(QStringLiteral("UPDATE PARAMETROS SET %1 = ?").arg(QLatin1String(coluna))));
        q.addBindValue(valor);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }

    // The program's environment for the operations (read fresh each time).
    Venda::Ambiente ambiente() { return Venda::ambienteDaSessao(); }

    // A new document of `transacao` and `plano`, keyed, with its number.
    Venda::DocumentoVenda novo(int transacao, int plano, int cliente = VendaTeste::ClientePR,
                               const QString &numero = QStringLiteral("900"))
    {
        const Venda::Ambiente a = ambiente();
        Venda::DocumentoVenda v;
        v.cabecalho = emUmaTransacao(
            [&](Transaction &tx) { return Venda::novoCabecalho(Venda::NovaChaveOrcamento(tx, a.contador), a); });
        v.cabecalho.transacao = transacao;
        v.cabecalho.plano = plano;
        v.cabecalho.cliente = cliente;
        v.cabecalho.numDoc = numero;
        return v;
    }
    // The line product `produto` gives on `v` at the plan's factor.
    Venda::Linha linha(const Venda::DocumentoVenda &v, int produto, double quantidade)
    {
        const auto t = Venda::leTransacao(db(), v.cabecalho.transacao);
        const auto p = Venda::lePlano(db(), v.cabecalho.plano);
        const auto prod = Venda::leProduto(db(), produto);
        EXPECT_TRUE(t && p && prod);
        Venda::DadosLinha d;
        d.transacao = *t;
        d.fator = p->fator;
        d.ufEmpresa = QStringLiteral("PR");
        d.cfopDocumento = v.cabecalho.cfop;
        return Venda::linhaDoProduto(*prod, quantidade, d);
    }
    // Posting lines, as a user action.
    Venda::DocumentoVenda posta(const Venda::DocumentoVenda &v)
    {
        const Venda::Ambiente a = ambiente();
        return valorDe(emUmaTransacao([&](Transaction &tx) { return Venda::GravaItens(tx, v, a); }));
    }
    // "&Gravar", as a user action.
    Venda::ResultadoGravacao grava(const Venda::DocumentoVenda &v, bool primeira)
    {
        const Venda::Ambiente a = ambiente();
        return valorDe(emUmaTransacao([&](Transaction &tx) { return Venda::GravaVenda(tx, v, primeira, a); }));
    }
    // The refusal of an operation, returned or thrown (empty when it went
    // through); nothing it wrote stays.
    template <class F>
    QString recusa(F &&operacao)
    {
        try {
            if constexpr (std::is_void_v<decltype(operacao(std::declval<Transaction &>()))>) {
                emUmaTransacao(operacao);
            } else {
                const auto r = emUmaTransacao(operacao);
                if constexpr (requires { r.recusa(); }) {
                    if (!r.ok())
                        return r.recusa().mensagem;
                }
            }
        } catch (const DbError &e) {
            return e.text();
        }
        return {};
    }

    // The first row of `sql`, column -> value (empty when there is none).
    QVariantMap registro(const QString &sql, const QVariantList &valores = {})
    {
        QSqlQuery q(db());
        EXPECT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (const QVariant &v : valores)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        QVariantMap r;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i)
                r.insert(q.record().fieldName(i), q.value(i));
        return r;
    }

    // Runs `acao(i, connection, environment)` on two workstations at once,
    // each on its own connections to the shop (the counters' too) with a copy
    // of `comum`; what each one threw (empty when it went through).
    std::array<QString, 2> duasEstacoes(const Venda::Ambiente &comum,
                                        const std::function<void(int, QSqlDatabase, const Venda::Ambiente &)> &acao)
    {
        const QString caminho = db().databaseName();
        std::array<QString, 2> erros;
        std::vector<std::unique_ptr<QThread>> estacoes;
        for (int i = 0; i < 2; ++i)
            estacoes.emplace_back(QThread::create([&, i] {
                const QString nome = QStringLiteral("estacao-%1").arg(i);
                {
                    QString e;
                    QSqlDatabase d = TDM::openConnection(nome, caminho, &e);
                    QSqlDatabase c = TDM::openConnection(nome + QStringLiteral("-c"), caminho, &e);
                    Venda::Ambiente a = comum;
                    a.contador = c;
                    a.registraParametros = false;
                    try {
                        acao(i, d, a);
                    } catch (const DbError &ex) {
                        erros[i] = ex.text();
                    }
                    d.close();
                    c.close();
                }
                QSqlDatabase::removeDatabase(nome);
                QSqlDatabase::removeDatabase(nome + QStringLiteral("-c"));
            }));
        for (auto &t : estacoes)
            t->start();
        for (auto &t : estacoes)
            t->wait();
        return erros;
    }

    double estoque(int produto, int empresa = 1)
    {
        return scalar("SELECT EST_QUANTIDADE FROM ESTOQUE WHERE EST_CODIGO_PRO = ? AND EST_CODFILIAL = ?",
                      {produto, empresa})
            .toDouble();
    }
    int linhasDeCaixa(int documento)
    {
        return scalar("SELECT COUNT(*) FROM CAIXA WHERE CODDOCUMENTO = ?", {documento}).toInt();
    }
};
