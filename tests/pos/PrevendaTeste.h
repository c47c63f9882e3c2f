/*
 * Prepares a till on which stored pre-sales can be imported, merged or paid, and reads back what
 * that leaves in the database and the printer. SetUp lets the base till write its rows and then
 * adds its own, but opens no printer and no sale: a test calls impressora and abreVenda from the
 * base and writes its documents with preVenda. Several readers return rows as plain strings, so
 * that one comparison covers many columns. limpa lets a single test run several cases one after
 * another.
 */
#pragma once
// The till of VendaTeste with the back office's pre-sales: the till's own
// transaction (12, the coupon), the transactions a pre-sale may have, the
// stock of the three products, a client and a seller, a supervisor logged
// in, and the pre-sales themselves written as the back office leaves them.
#include "VendaTeste.h"

#include "core/Clock.h"
#include "core/Dinheiro.h"
#include "pos/payment/logic/PagamentoPdv.h"

#include <QSqlQuery>

namespace PrevendaTeste {

// A line of a pre-sale.
struct Linha {
    int produto;
    QString barras;
    // Read as Latin-1 when the line is stored. The pointer owns nothing, so the text must outlive
    // the Linha; a string literal does.
    const char *descricao;
    double quantidade;
    double preco;
};

class Base : public VendaTeste::Base {
protected:
    // The transactions (TIPODOCUMENTO.CODIGO).
    enum Transacao {
        // These codes keep clear of 12, the transaction that the base stores in INDICE.
        PreVendaOrcamento = 20, // PV, quotation: stock moves at the till
        PreVendaSaida = 21,     // PV whose save moved stock and cash already
        NotaFiscal = 22,
        Entrada = 23,
        Servico = 24,
        CupomNaoFiscal = 25,    // CF of a non-fiscal transaction
    };

    void SetUp() override
    {
        VendaTeste::Base::SetUp();
        parametros({{QStringLiteral("R1_NUMERO_FABRICACAO"), QStringLiteral("BE0123456789")},
                    {QStringLiteral("R1_NUM_CAIXA"), QStringLiteral("03")},
                    {QStringLiteral("MESSAGEM"), QStringLiteral("OBRIGADO PELA PREFERENCIA")}});
        // An update, so it relies on NEXT already holding a row in the test database.
        exec(QStringLiteral("UPDATE NEXT SET PAF_MD5 = '9e107d9d372bb6826bd81d3542a419d6'"));
        // This names user 4 in the session and no more; the TIPO 'A' that marks a supervisor is
        // written when a test calls supervisor().
        sessao().EditCodUSU = QStringLiteral("4");
        sessao().EditNomeUSU = QStringLiteral("MARIA CAIXA");
        // The code must equal the INDICE parameter set by the base. It is the one transaction here
        // with FISCAL 'S'.
        transacao(12, "CUPOM", "CF", "SAIDA", "S");
        transacao(PreVendaOrcamento, "PRE-VENDA", "PV", "ORCAMEN", "N");
        transacao(PreVendaSaida, "PRE-VENDA COM SAIDA", "PV", "SAIDA", "N");
        transacao(NotaFiscal, "NOTA", "NF", "SAIDA", "N");
        transacao(Entrada, "ENTRADA", "PV", "ENTRADA", "N");
        transacao(Servico, "SERVICO", "OR", "SERVICO", "N");
        transacao(CupomNaoFiscal, "CUPOM NAO FISCAL", "CF", "SAIDA", "N");
        // The codes 1 to 3 are those of the products the base inserts. The quantity of 100 is also
        // what limpa goes back to, so change both together.
        for (int produto = 1; produto <= 3; ++produto)
            TestDb::insereLinha(QStringLiteral("ESTOQUE"), {{QStringLiteral("EST_CODIGO_PRO"), produto},
                                                            {QStringLiteral("EST_CODIGO"), produto},
                                                            {QStringLiteral("EST_CODFILIAL"), 1},
                                                            {QStringLiteral("EST_QUANTIDADE"), 100.0}});
        // preVenda links no client unless told to: its `cliente` defaults to 0, so a test passes 5
        // to use this one.
        cliente(5, QStringLiteral("F"), QStringLiteral("52998224725"));
        TestDb::insereLinha(QStringLiteral("FUNCIONARIOS"),
                            {{QStringLiteral("CODIGO"), 1}, {QStringLiteral("NOME"), QStringLiteral("ANA VENDEDORA")}});
    }

    // `estoque` is the word stored in the ESTOQUE column, such as SAIDA or ORCAMEN, and not a
    // quantity as in the reader of the same name.
    void transacao(int codigo, const char *descricao, const char *sigla, const char *estoque, const char *fiscal)
    {
        TestDb::insereLinha(QStringLiteral("TIPODOCUMENTO"), {{QStringLiteral("CODIGO"), codigo},
                                                              {QStringLiteral("DESCRICAO"), QString::fromLatin1(descricao)},
                                                              {QStringLiteral("TIPO_NOTA"), QString::fromLatin1(sigla)},
                                                              {QStringLiteral("ESTOQUE"), QString::fromLatin1(estoque)},
                                                              {QStringLiteral("FISCAL"), QString::fromLatin1(fiscal)},
                                                              {QStringLiteral("DOC_CFOP"), QStringLiteral("5102")}});
    }

    // The session's user made a supervisor (cancels without the password).
    void supervisor()
    {
        // Inserts the user when missing and updates it otherwise, so it can be called twice, or
        // with user 4 already in the table.
        if (scalar(QStringLiteral("SELECT COUNT(*) FROM USUARIO WHERE CODUSUARIO = 4")).toInt() == 0)
            TestDb::insereLinha(QStringLiteral("USUARIO"), {{QStringLiteral("CODUSUARIO"), 4},
                                                            {QStringLiteral("NOME"), QStringLiteral("MARIA CAIXA")},
                                                            {QStringLiteral("TIPO"), QStringLiteral("A")}});
        else
            exec(QStringLiteral("UPDATE USUARIO SET TIPO = 'A' WHERE CODUSUARIO = 4"));
    }

    // A pre-sale as the back office saves it: its row and its lines.
    void preVenda(int codigo, int numero, int transacao, const QList<Linha> &linhas, double desconto = 0,
                  int cliente = 0, const QString &status = QStringLiteral("Nao Pago"),
                  const QString &quitado = QStringLiteral("O"), QDate data = QDate())
    {
        // The total comes from the lines, so a test cannot pass one that disagrees with them. Two
        // at 12.50 and one at 8.00 give VALORINICIAL 33.00; with a `desconto` of 3 VALORTOTAL is
        // 30.00. The sums are plain doubles and are not rounded.
        double total = 0;
        for (const Linha &l : linhas)
            total += l.quantidade * l.preco;
        // `numero` is stored twice, as a number in PAF_DOC_PV and as text in NUM_DOC. Without a
        // valid `data` the document is dated by Clock::today(), the program's clock, and not by
        // the system date directly.
        TestDb::insereLinha(QStringLiteral("ORCAMENTO"),
                            {{QStringLiteral("CODORCAMENTO"), codigo},
                             {QStringLiteral("PAF_DOC_PV"), numero},
                             {QStringLiteral("NUM_DOC"), QString::number(numero)},
                             {QStringLiteral("CODDOCUMENTO"), transacao},
                             {QStringLiteral("DATA"), data.isValid() ? data : Clock::today()},
                             {QStringLiteral("VALORINICIAL"), total},
                             {QStringLiteral("DESCONTO"), desconto},
                             {QStringLiteral("VALORTOTAL"), total - desconto},
                             {QStringLiteral("CODVENDEDOR"), 1},
                             {QStringLiteral("CODVENDA"), 1},
                             {QStringLiteral("CODCLIENTE"), cliente},
                             {QStringLiteral("CODEMPRESA"), 1},
                             {QStringLiteral("STATUS"), status},
                             {QStringLiteral("QUITADO"), quitado}});
        // Line ids derive from the document's code: document 3 starts at 30 and its lines get 31,
        // 32 and so on. Ten lines end at 40; an eleventh would take 41, the first id of document
        // 4, so keep to ten lines when neighbouring codes are in use.
        int id = codigo * 10;
        for (const Linha &l : linhas)
            TestDb::insereLinha(QStringLiteral("ITENS"), {{QStringLiteral("COD_ITE_OR"), codigo},
                                                          {QStringLiteral("COD_ID"), ++id},
                                                          {QStringLiteral("COD_ITEM"), l.produto},
                                                          {QStringLiteral("CODBARRAS"), l.barras},
                                                          {QStringLiteral("DESCRICAO"), QString::fromLatin1(l.descricao)},
                                                          {QStringLiteral("QUANTIDADE"), l.quantidade},
                                                          {QStringLiteral("PRECO_UNI"), l.preco},
                                                          {QStringLiteral("VALOR_TOTAL"), l.quantidade * l.preco},
                                                          {QStringLiteral("CODEMRPRESA"), 1}});
    }

    // Every table an import, a payment or a merge writes, emptied; the stock back to 100.
    void limpa()
    {
        // Each entry is pasted after DELETE FROM, which is why it may carry a WHERE. The CONTA and
        // ORCAMENTO rows with code 0 or below are kept.
        for (const char *tabela : {"CONTA WHERE CONT_CODIGO > 0", "CAIXA", "ITENS", "ORCAMENTO WHERE CODORCAMENTO > 0",
                                   "AUXILIOVENDA", "AUXILIO"})
            exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(tabela));
        exec(QStringLiteral("UPDATE ESTOQUE SET EST_QUANTIDADE = 100"));
        // The sale state lives in memory and would otherwise outlast the deleted rows. The sale
        // object itself is not dropped here; the next abreVenda replaces it.
        Pdv::estadoVenda() = Pdv::EstadoVenda();
    }

    // The lines of the sale in progress: number, description, quantity, price.
    QStringList linhasDaVenda()
    {
        QStringList r;
        QSqlQuery q(db());
        // Ordered by line number, so the list can be compared as a whole.
        q.exec(QStringLiteral("SELECT NUMERO, PRODUTO, QUANT, VALOR FROM AUXILIOVENDA ORDER BY NUMERO"));
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                                   q.value(3).toString());
        return r;
    }
    // The sale in progress's origin: ORIGEM_VENDA, NUMERO_PREVENDA, COD_ORCAMENTO_PREVENDA.
    QString origemDaVenda()
    {
        // Reads a single row. With AUXILIO empty the result is a null string, which differs from a
        // row whose columns are empty: that one still has its two spaces.
        QSqlQuery q(db());
        q.exec(QStringLiteral("SELECT ORIGEM_VENDA, NUMERO_PREVENDA, COD_ORCAMENTO_PREVENDA FROM AUXILIO"));
        if (!q.next())
            return QString();
        return QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    }
    // Every document row as stored (key, status, pre-sale number, mark).
    QString documentosGravados()
    {
        // Documents are joined by a bar in order of their code. A NULL column becomes an empty
        // text, so its separating spaces stay and the positions do not shift.
        QStringList r;
        QSqlQuery q(db());
        q.exec(QStringLiteral("SELECT CODORCAMENTO, STATUS, PAF_DOC_PV, IDENT, CODDOCUMENTO FROM ORCAMENTO "
                              "ORDER BY CODORCAMENTO"));
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                          q.value(4).toString());
        return r.join(QLatin1Char('|'));
    }
    QString statusDe(int codigo)
    {
        return scalar(QStringLiteral("SELECT STATUS FROM ORCAMENTO WHERE CODORCAMENTO = ?"), {codigo}).toString();
    }
    double estoque(int produto)
    {
        // Filters by product alone, which is enough while each product has one ESTOQUE row, as
        // SetUp leaves it.
        return scalar(QStringLiteral("SELECT EST_QUANTIDADE FROM ESTOQUE WHERE EST_CODIGO_PRO = ?"), {produto}).toDouble();
    }
    // Empty both when the till has no emulator and when the emulator holds no coupon. The coupon
    // is a copy, so call again after each action to see changes.
    std::optional<Ecf::Cupom> cupom() const
    {
        const Ecf::EmuladorEcf *e = Pdv::impressoraCaixa().emulador();
        if (!e || !e->estado().cupom)
            return std::nullopt;
        return *e->estado().cupom;
    }
    // The printer answers `chamada` with 0 once.
    void falhaNa(const QString &chamada)
    {
        // The set written holds just this one entry. The printer must be open already, since
        // falhas() goes through its emulator.
        Ecf::Falhas f;
        f.proximoResultado.insert(chamada, 0);
        falhas(f);
    }
    // A payment of plan 1 (cash) as the panel leaves it.
    static Pdv::PagamentoVenda pagamento(Pdv::Finalizadora f, qint64 bruto, qint64 recebido, qint64 desconto = 0)
    {
        // Amounts are in cents. A gross of 2500 less 500 leaves 2000 to pay: receiving 3000 gives
        // 1000 of change, while receiving 1500 gives -500, the negative sign marking what is still
        // owed.
        Pdv::PagamentoVenda p;
        p.codPlano = 1;
        p.finalizadora = f;
        p.codVendedor = 1;
        p.bruto = Dinheiro::deCentavos(bruto);
        p.desconto = Dinheiro::deCentavos(desconto);
        p.recebido = Dinheiro::deCentavos(recebido);
        p.trocoOuRestante = Dinheiro::deCentavos(recebido - (bruto - desconto));
        return p;
    }
};

} // namespace PrevendaTeste
