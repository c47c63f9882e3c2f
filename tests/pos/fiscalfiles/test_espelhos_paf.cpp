// The PAF mirror tables brought up to date at the till's exit: what either
// program wrote since the last time (sales, cancelled lines, deletions,
// edits, reduction rows) is copied again, and every mirror ends equal to
// what a rebuild of the whole table gives, without the rest of the history
// being copied again.
#include "VendaTeste.h"

#include "core/Sql.h"
#include "core/Transaction.h"
#include "pos/fiscalfiles/logic/EspelhosPaf.h"
#include "pos/payment/logic/FechamentoCupomPdv.h"
#include "pos/payment/logic/GravacaoVendaPdv.h"
#include "registers/stock/logic/Estoque.h"
#include "sale/Venda.h"
#include "support/OutraEstacao.h"
#include "support/OutraFerramenta.h"
#include "support/ScriptedDialogs.h"

#include <QSqlQuery>

using VendaTeste::Arroz;
using VendaTeste::Feijao;
using VendaTeste::Oleo;

namespace {

const Pdv::Espelho Todos[] = {Pdv::Espelho::R001, Pdv::Espelho::P002,       Pdv::Espelho::R002,
                              Pdv::Espelho::R004, Pdv::Espelho::ITENS_R004, Pdv::Espelho::E001,
                              Pdv::Espelho::P001};

class EspelhosPaf : public VendaTeste::Base {
protected:
    void SetUp() override
    {
        Base::SetUp();
        sessao().EditCodUSU = QStringLiteral("1");
        parametros({{QStringLiteral("R1_NUMERO_FABRICACAO"), QStringLiteral("BE0123456789")},
                    {QStringLiteral("R1_NUM_CAIXA"), QStringLiteral("03")}});
        for (int produto = 1; produto <= 3; ++produto)
            TestDb::insereLinha(QStringLiteral("ESTOQUE"), {{QStringLiteral("EST_CODIGO_PRO"), produto},
                                                            {QStringLiteral("EST_CODIGO"), produto},
                                                            {QStringLiteral("EST_CODFILIAL"), 1},
                                                            {QStringLiteral("EST_QUANTIDADE"), 100.0}});
        impressora(Pdv::ImpressoraBematech);
    }

    QSqlDatabase banco(Pdv::Espelho e) { return e == Pdv::Espelho::R001 ? paramDb() : db(); }

    // Every row of `colunas` of `tabela`, sorted, as text.
    static QStringList linhas(QSqlDatabase b, const QString &tabela, const QStringList &colunas)
    {
        QStringList r;
        QSqlQuery q(b);
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT %1 FROM %2").arg(colunas.join(QLatin1String(", ")), tabela)));
        while (q.next()) {
            QStringList c;
            for (int i = 0; i < colunas.size(); ++i)
                c << (q.value(i).isNull() ? QStringLiteral("<nulo>") : q.value(i).toString());
            r << c.join(QLatin1Char('|'));
        }
        r.sort();
        return r;
    }
    QStringList espelho(Pdv::Espelho e)
    {
        return linhas(banco(e), Pdv::tabelaEspelho(e), Pdv::colunasEspelho(banco(e), e));
    }
    // What a rebuild puts in the mirror: the source's rows, as copied.
    QStringList reconstruido(Pdv::Espelho e)
    {
        return linhas(banco(e), Pdv::origemEspelho(e), Pdv::colunasOrigem(banco(e), e));
    }
    void confereIguais()
    {
        for (Pdv::Espelho e : Todos) {
            SCOPED_TRACE(Pdv::tabelaEspelho(e).toStdString());
            EXPECT_EQ(espelho(e), reconstruido(e));
        }
    }
    void atualiza()
    {
        const QStringList falhas = Pdv::atualizaEspelhos(db(), paramDb());
        EXPECT_TRUE(falhas.isEmpty()) << falhas.join(QLatin1Char('\n')).toStdString();
    }
    int notas() { return scalar(QStringLiteral("SELECT COUNT(*) FROM ESPELHO_MUDANCA")).toInt(); }

    // A cash sale at the till: 2 x ARROZ, FEIJAO (its line cancelled), OLEO.
    int vendaNoCaixa()
    {
        exec(QStringLiteral("DELETE FROM AUXILIOVENDA"));
        exec(QStringLiteral("DELETE FROM AUXILIO"));
        Pdv::VendaPdv &v = abreVenda();
        for (const QString &barras : {Arroz, Feijao, Oleo}) {
            v.defineQuantidade(barras == Arroz ? QStringLiteral("2") : QStringLiteral("01"));
            const auto r = v.vende(barras);
            EXPECT_TRUE(r.ok()) << r.recusa().mensagem.toStdString();
        }
        EXPECT_TRUE(v.cancelaItem(2).ok());
        Pdv::PagamentoVenda p;
        p.codPlano = 1;
        p.finalizadora = Pdv::Finalizadora::Dinheiro;
        p.bruto = Dinheiro::deCentavos(3140);
        p.recebido = Dinheiro::deCentavos(5000);
        p.trocoOuRestante = Dinheiro::deCentavos(1860);
        const auto r = Pdv::fechaVendaPdv(v, p);
        EXPECT_TRUE(r.ok()) << r.recusa().mensagem.toStdString();
        venda.reset();
        return scalar(QStringLiteral("SELECT MAX(CODORCAMENTO) FROM ORCAMENTO WHERE STATUS = 'Pago'")).toInt();
    }
    // A document of the back office with one line of each product.
    void documento(int codigo)
    {
        TestDb::insereLinha(QStringLiteral("ORCAMENTO"), {{QStringLiteral("CODORCAMENTO"), codigo},
                                                          {QStringLiteral("DATA"), QDate(2026, 12, 10)},
                                                          {QStringLiteral("STATUS"), QStringLiteral("Nao Pago")},
                                                          {QStringLiteral("VALORTOTAL"), 26.9},
                                                          {QStringLiteral("CODEMPRESA"), 1}});
        int id = codigo * 10;
        for (int produto = 1; produto <= 3; ++produto)
            TestDb::insereLinha(QStringLiteral("ITENS"), {{QStringLiteral("COD_ID"), ++id},
                                                          {QStringLiteral("COD_ITE_OR"), codigo},
                                                          {QStringLiteral("COD_ITEM"), produto},
                                                          {QStringLiteral("QUANTIDADE"), 1.0},
                                                          {QStringLiteral("SITUACAO_ITEM"), QStringLiteral("N")}});
    }
    // A reduction's 60M row as the Sintegra import writes it.
    void reducao(int controle, const QString &data, double bruta)
    {
        TestDb::insereLinha(QStringLiteral("TCONTASP"), {{QStringLiteral("CONTROLE"), controle},
                                                         {QStringLiteral("S60_REGISTRO"), QStringLiteral("60M")},
                                                         {QStringLiteral("S60_DATA"), data},
                                                         {QStringLiteral("S60_VENDABRUTA"), bruta}});
    }
};

} // namespace

TEST_F(EspelhosPaf, TheExitsRefreshLeavesEveryMirrorAsARebuildWouldAfterWhatEitherProgramWrote)
{
    // A new database asks every mirror whole once.
    ASSERT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ESPELHO_MUDANCA WHERE CHAVE IS NULL AND BARRAS IS NULL")).toInt(),
              6);
    documento(500);
    reducao(1, QStringLiteral("091226"), 100.0);
    atualiza();
    confereIguais();
    EXPECT_EQ(notas(), 0);
    EXPECT_EQ(espelho(Pdv::Espelho::R004).size(), 2); // the placeholder row 0 and the document

    // The till: two sales, each with a cancelled line, and their stock.
    const int primeira = vendaNoCaixa();
    const int segunda = vendaNoCaixa();
    ASSERT_GT(segunda, primeira);
    ASSERT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ITENS WHERE SITUACAO_ITEM = 'C'")).toInt(), 2);
    // The back office: a document written, one edited, one deleted with its
    // lines; a line moved to another document; products repriced, one
    // renumbered with a new bar code, one deleted; stock counted; the
    // reductions' rows imported again, one replaced.
    documento(501);
    documento(502);
    exec(QStringLiteral("UPDATE ORCAMENTO SET STATUS = 'Cancelada', VALORTOTAL = 0 WHERE CODORCAMENTO = 501"));
    exec(QStringLiteral("UPDATE ITENS SET COD_ITE_OR = 501 WHERE COD_ID = 5021"));
    {
        Transaction tx(db());
        Venda::excluiComLinhas(tx, 500);
        Estoque::Movimento mov;
        mov.data = QDate(2026, 12, 11);
        ASSERT_TRUE(Estoque::movimenta(tx, 3, 1, 7.5, mov).ok());
        tx.commit();
    }
    exec(QStringLiteral("UPDATE PRODUTOS SET PRECOVENDA = 13.9 WHERE CODPRODUTO = 1"));
    exec(QStringLiteral("UPDATE PRODUTOS SET CODPRODUTO = 20, CODBARRAS = '7891000000202' WHERE CODPRODUTO = 2"));
    exec(QStringLiteral("DELETE FROM ESTOQUE WHERE EST_CODIGO_PRO = 2"));
    exec(QStringLiteral("DELETE FROM PRODUTOS WHERE CODPRODUTO = 3"));
    produto(4, QStringLiteral("7891000000042"), QStringLiteral("ACUCAR 1KG"), 4.2, QStringLiteral("01"));
    exec(QStringLiteral("DELETE FROM TCONTASP WHERE CONTROLE = 1"));
    reducao(2, QStringLiteral("091226"), 120.0);
    reducao(3, QStringLiteral("101226"), 80.0);
    exec(QStringLiteral("UPDATE TCONTASP SET S60_VENDABRUTA = 81 WHERE CONTROLE = 3"));
    parametros({{QStringLiteral("R1_NUM_CAIXA"), QStringLiteral("04")}});
    ASSERT_GT(notas(), 0);

    // A mirror row no note names is not copied again: the refresh reads
    // the parts that changed, not the whole history.
    exec(QStringLiteral("INSERT INTO P001 (CODPRODUTO, DESCRICAO) VALUES (99, 'SEM NOTA')"));
    atualiza();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM P001 WHERE CODPRODUTO = 99")).toInt(), 1);
    exec(QStringLiteral("DELETE FROM P001 WHERE CODPRODUTO = 99"));
    confereIguais();
    EXPECT_EQ(notas(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ITENS_R004 WHERE COD_ITE_OR = 500")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ITENS_R004 WHERE COD_ITE_OR = ? AND SITUACAO_ITEM = 'C'"),
                     {segunda})
                  .toInt(),
              1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM P002 WHERE P_CODIGO = ?"), {Feijao}).toInt(), 0);

    // Nothing written since: the next refresh changes nothing.
    atualiza();
    confereIguais();
}

// A note another workstation writes while the refresh runs (its sale not
// yet committed) is not lost: the next refresh copies it.
TEST_F(EspelhosPaf, WhatAnotherWorkstationCommitsDuringTheRefreshIsCopiedTheNextTime)
{
    atualiza();
    OutraEstacao outra(mainPath());
    ASSERT_EQ(outra.executa([](Transaction &tx) {
        Sql::executa(tx, QStringLiteral("UPDATE PRODUTOS SET PRECOVENDA = 99 WHERE CODPRODUTO = 1"));
        Sql::executa(tx, QStringLiteral("INSERT INTO ORCAMENTO (CODORCAMENTO, STATUS) VALUES (700, 'Pago')"));
    }),
              QString());
    atualiza();
    ASSERT_EQ(outra.confirma(), QString());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM R004 WHERE CODORCAMENTO = 700")).toInt(), 0);
    EXPECT_GT(notas(), 0);
    atualiza();
    confereIguais();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM R004 WHERE CODORCAMENTO = 700")).toInt(), 1);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT PRECOVENDA FROM P001 WHERE CODPRODUTO = 1")).toDouble(), 99.0);
    EXPECT_EQ(notas(), 0);
}

// The screen's rebuild takes the mirror's notes as done, and a refresh
// afterwards leaves it as the rebuild left it.
TEST_F(EspelhosPaf, ARebuildTakesItsMirrorsNotesAsDone)
{
    atualiza();
    exec(QStringLiteral("UPDATE PRODUTOS SET DESCRICAO = 'ARROZ AGULHINHA' WHERE CODPRODUTO = 1"));
    ASSERT_NO_THROW(Pdv::reconstroiEspelho(db(), Pdv::Espelho::P001));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ESPELHO_MUDANCA WHERE ESPELHO = 'P001'")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ESPELHO_MUDANCA WHERE ESPELHO = 'P002'")).toInt(), 1);
    atualiza();
    confereIguais();
}

// What another tool changes (plain SQL, not the programs) is never copied by
// the refresh, whether it copies parts or a whole mirror: the part keeps
// the rows the programs left, so the PAF files show it changed; the
// programs' own writes beside it are copied; the screen's rebuild takes it.
TEST_F(EspelhosPaf, WhatAnotherToolChangedIsNeverCopiedByTheRefreshOnlyByARebuild)
{
    const struct {
        const char *fora;
        Pdv::Espelho espelho;
        const char *parte; // the rows of the part, in the mirror and in its source
    } casos[] = {
        {"UPDATE ITENS SET QUANTIDADE = QUANTIDADE + 1 WHERE COD_ID = 5001", Pdv::Espelho::ITENS_R004, "COD_ITE_OR = 500"},
        {"UPDATE ORCAMENTO SET VALORTOTAL = VALORTOTAL + 1 WHERE CODORCAMENTO = 500", Pdv::Espelho::R004, "CODORCAMENTO = 500"},
        {"UPDATE PRODUTOS SET PRECOVENDA = PRECOVENDA + 1 WHERE CODPRODUTO = 2", Pdv::Espelho::P001, "CODPRODUTO = 2"},
        {"UPDATE ESTOQUE SET EST_QUANTIDADE = EST_QUANTIDADE + 1 WHERE EST_CODIGO_PRO = 3", Pdv::Espelho::E001, "EST_CODIGO_PRO = 3"},
        {"UPDATE TCONTASP SET S60_VENDABRUTA = S60_VENDABRUTA + 1 WHERE CONTROLE = 7", Pdv::Espelho::R002, "CONTROLE = 7"},
    };
    for (const bool inteiro : {false, true}) {
        SCOPED_TRACE(inteiro ? "whole mirrors" : "parts");
        exec(QStringLiteral("DELETE FROM ITENS"));
        exec(QStringLiteral("DELETE FROM ORCAMENTO WHERE CODORCAMENTO > 0"));
        exec(QStringLiteral("DELETE FROM TCONTASP"));
        documento(500);
        reducao(7, QStringLiteral("091226"), 100.0);
        atualiza();
        ASSERT_NO_THROW(Pdv::reconstroiEspelhos(db(), paramDb()));
        const auto parte = [&](const QString &tabela, Pdv::Espelho e, const char *onde, bool origem) {
            return linhas(db(), tabela + QStringLiteral(" WHERE ") + QString::fromLatin1(onde),
                          origem ? Pdv::colunasOrigem(db(), e) : Pdv::colunasEspelho(db(), e));
        };
        QList<QStringList> antes;
        for (const auto &c : casos)
            antes << parte(Pdv::tabelaEspelho(c.espelho), c.espelho, c.parte, false);

        for (const auto &c : casos)
            ASSERT_NO_FATAL_FAILURE(TestDb::foraDoSistema(QString::fromLatin1(c.fora)));
        // The programs write beside them: another document, and the same
        // rows again.
        documento(501);
        exec(QStringLiteral("UPDATE ORCAMENTO SET STATUS = 'Pago' WHERE CODORCAMENTO IN (500, 501)"));
        exec(QStringLiteral("UPDATE PRODUTOS SET DESCRICAO = 'FEIJAO CARIOCA' WHERE CODPRODUTO = 2"));
        if (inteiro)
            for (Pdv::Espelho e : Todos)
                if (e != Pdv::Espelho::R001)
                    exec(QStringLiteral("INSERT INTO ESPELHO_MUDANCA (ESPELHO) VALUES ('%1')").arg(Pdv::tabelaEspelho(e)));
        for (int vez = 0; vez < 2; ++vez) {
            atualiza();
            for (qsizetype i = 0; i < qsizetype(std::size(casos)); ++i) {
                const auto &c = casos[i];
                SCOPED_TRACE(c.fora);
                EXPECT_EQ(parte(Pdv::tabelaEspelho(c.espelho), c.espelho, c.parte, false), antes.at(i));
                EXPECT_NE(parte(Pdv::origemEspelho(c.espelho), c.espelho, c.parte, true), antes.at(i));
            }
            EXPECT_EQ(parte(QStringLiteral("ITENS_R004"), Pdv::Espelho::ITENS_R004, "COD_ITE_OR = 501", false),
                      parte(QStringLiteral("ITENS"), Pdv::Espelho::ITENS_R004, "COD_ITE_OR = 501", true));
            EXPECT_EQ(parte(QStringLiteral("R004"), Pdv::Espelho::R004, "CODORCAMENTO = 501", false),
                      parte(QStringLiteral("ORCAMENTO"), Pdv::Espelho::R004, "CODORCAMENTO = 501", true));
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ESPELHO_MUDANCA WHERE FORA IS NULL")).toInt(), 0);
            EXPECT_GT(scalar(QStringLiteral("SELECT COUNT(*) FROM ESPELHO_MUDANCA WHERE FORA = 'S'")).toInt(), 0);
        }
        EXPECT_TRUE(Pdv::reconstroiEspelhos(db(), paramDb()).isEmpty());
        confereIguais();
        EXPECT_EQ(notas(), 0);
    }
}
