// The till's fiscal day on each vendor's printer: what reaches the paper and
// the cash book at the opening, the supply, the withdrawal and the closing;
// every No that changes nothing; the pre-sales left open from earlier days;
// the pending Z of a printer still on yesterday's movement; a program killed
// between the Z and its closing row.
#include "FilhoPdv.h"
#include "VendaTeste.h"

#include "core/Clock.h"
#include "core/Config.h"
#include "core/Transaction.h"
#include "fiscal/logic/BematechApi.h"
#include "fiscal/logic/Portas.h"
#include "pos/day/logic/AposReducaoZ.h"
#include "pos/day/logic/DiaFiscalPdv.h"
#include "pos/day/logic/LeituraXPdv.h"
#include "support/ImprimeTexto.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QThread>
#include <iostream>

using Caixa::Operacao;

namespace {

// The till number written to R1_NUM_CAIXA by prepara. It comes back as the last column of the cash
// rows, so the "01" in the expected strings of linhasCaixa has to change with it.
const QString NumCaixa = QStringLiteral("01");

// Common ground of the fiscal day tests. prepara sets up a printer and a clean day, passo makes
// one entry as the operator would, and documentos, linhasCaixa, situacoes and marcaDia read back
// the paper, the cash book, the open documents and the day's mark as short strings that can be
// compared whole.
class DiaFiscal : public VendaTeste::Base {
protected:
    // Signs the operator in and puts a recorder in place of the post-Z chain. The recorder reports
    // success, so a closing goes on to its end, and reducoes shows how often the chain was asked
    // for and for which movement date.
    void SetUp() override
    {
        VendaTeste::Base::SetUp();
        sessao().EditCodUSU = QStringLiteral("1");
        sessao().EditNomeUSU = QStringLiteral("ADMIN");
        Pdv::definePosReducaoZ([this](QDate d) -> Resultado<> {
            reducoes << d;
            return {};
        });
    }
    void TearDown() override
    {
        // The hook is global and its lambda holds this fixture's pointer, so it must be emptied
        // before the fixture goes, or a later Z would write into a destroyed object.
        Pdv::definePosReducaoZ({});
        VendaTeste::Base::TearDown();
    }

    // The till's printer of `tipo`, its serial registered, the computer's
    // day the printer's.
    void prepara(int tipo)
    {
        // The printer is chosen first because the serial number and the day read below come from
        // it.
        impressora(tipo);
        // The day's mark is emptied as well. Tests that loop over the vendors share one database,
        // and the "Z" left by one vendor's closing would otherwise be the next vendor's starting
        // state.
        parametros({{QStringLiteral("R1_NUM_CAIXA"), NumCaixa}, {QStringLiteral("R1_DATA_FIM_ARQ"), QString()}});
        if (tipo == Pdv::ImpressoraBematech) {
            // Twenty characters and a terminator. The zeroed buffer keeps the text terminated when
            // the serial is shorter, and trimmed() then drops any padding before it is registered.
            char serie[21] = {};
            Pdv::bematech()->Bematech_FI_NumeroSerieMFD(serie);
            parametros({{QStringLiteral("R1_NUMERO_FABRICACAO"), QString::fromLatin1(serie).trimmed()}});
        }
        // The day is taken from the printer and the program's clock is set to it, so the two agree
        // when a test starts. A test that moves to another day has to move hoje, the printer's
        // clock and Clock together.
        hoje = Pdv::impressoraCaixa().emulador()->hoje();
        Clock::setFixed(QDateTime(hoje, QTime(10, 0)));
        // Both states are global and survive from one vendor's round to the next, so each round
        // starts from default ones.
        Pdv::estadoPdv() = Pdv::EstadoPdv();
        Pdv::estadoEcf() = Pdv::EstadoEcf();
        dialogs->clear();
        reducoes.clear();
        // Taken last, so that whatever the preparation put on the tape stays out of documentos().
        inicioBobina = bobina().size();
    }

    // Builds the entry as the form would hand it over. Amounts are in centavos: a credit of 10000
    // is 100,00 in the cash book. Only the withdrawal and the supply get a description here; the
    // opening and the closing keep what novoLancamento gave them.
    static Caixa::Lancamento lancamento(Operacao op, qint64 credito, qint64 debito)
    {
        Caixa::Lancamento l = Caixa::novoLancamento(op, 1, 12);
        if (op == Operacao::Sangria)
            l.descricao = QStringLiteral("SANGRIA");
        if (op == Operacao::Suprimento)
            l.descricao = QStringLiteral("SUPRIMENTO");
        l.credito = Dinheiro::deCentavos(credito);
        l.debito = Dinheiro::deCentavos(debito);
        l.especificacao = 1;
        l.usuario = 1;
        return l;
    }

    // Each step uses a new DiaFiscalPdv, so nothing passes from one step to the next except
    // through the database, the printer and the global states, as between two openings of the
    // form. The texts gather in mensagens until a test clears them.
    Resultado<int> passo(Operacao op, qint64 credito, qint64 debito)
    {
        Pdv::DiaFiscalPdv dia(&semPausa);
        // Connected before confirma, since the messages are sent while it runs.
        dia.mensagem = [this](const QString &t) { mensagens << t; };
        return dia.confirma(op, lancamento(op, credito, debito));
    }

    // The documents on the paper since `desde` (a journal line index).
    QStringList documentos(int desde = -1) const
    {
        QStringList r;
        // The default of -1 means since prepara. A test that wants only the closing's documents
        // passes the tape size it noted just before it; 0 would read the whole tape.
        const QStringList linhas = bobina().mid(desde < 0 ? inicioBobina : desde);
        for (const QString &linha : linhas) {
            // The titles are centred or indented on the tape, so lines are compared without their
            // outer blanks. Lines that match none of the titles below are ignored.
            const QString t = linha.trimmed();
            if (t == QLatin1String("LEITURA X"))
                r << QStringLiteral("X");
            else if (t == QStringLiteral("REDUÇÃO Z"))
                r << QStringLiteral("Z");
            else if (t == QLatin1String("CUPOM FISCAL"))
                r << QStringLiteral("cupom");
            else if (t == QLatin1String("CANCELAMENTO"))
                r << QStringLiteral("cancelamento");
            else if (t.startsWith(QLatin1String("SANGRIA ")))
                r << QStringLiteral("sangria ") + t.section(QLatin1Char(' '), -1);
            else if (t.startsWith(QLatin1String("SUPRIMENTO ")))
                r << QStringLiteral("suprimento ") + t.section(QLatin1Char(' '), -1);
        }
        return r;
    }

    // The cash rows: mark, credit, debit, PAF kind and till.
    QStringList linhasCaixa()
    {
        QStringList r;
        // Ordering by CODCAIXA gives the rows in the order of their keys, so the expected lists
        // can be written in the order of the steps. An opening of 10000 centavos on this till
        // reads "A 100,00 0,00 C 01".
        QSqlQuery q(db());
        q.exec(QStringLiteral("SELECT ABERTURA_FECH, CCREDITO, DEBITO, CX_PAF_TIPO, CX_PAF_NUM_CAIXA FROM CAIXA "
                              "ORDER BY CODCAIXA"));
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(q.value(0).toString(), Dinheiro::doBanco(q.value(1)).texto(),
                          Dinheiro::doBanco(q.value(2)).texto(), q.value(3).toString(), q.value(4).toString());
        return r;
    }

    // Counts the questions among the dialogs shown since the last clear; notices and warnings are
    // left out, so the result is how often the operator had to decide.
    int perguntas() const
    {
        int n = 0;
        for (const auto &s : dialogs->shown())
            n += s.kind == Dialogs::Kind::Question;
        return n;
    }

    // The mark the day leaves in the parameters: empty after prepara, and on a Bematech "X" once
    // the day is opened and "Z" once it is closed.
    QString marcaDia() { return DM->parametro(QStringLiteral("R1_DATA_FIM_ARQ")).toString().trimmed(); }

    // Non-fiscal transactions and the documents of the left-over fixture.
    void preVendas()
    {
        // UPDATE OR INSERT lets the fixture be laid again for each vendor without colliding with
        // the types already there. FISCAL is 'N' for the pre-sale and the quotation and 'S' for
        // the invoice type.
        exec(QStringLiteral("UPDATE OR INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA, FISCAL) "
                            "VALUES (50, 'PRE-VENDA', 'PV', 'N')"));
        exec(QStringLiteral("UPDATE OR INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA, FISCAL) "
                            "VALUES (51, 'ORCAMENTO', 'OR', 'N')"));
        exec(QStringLiteral("UPDATE OR INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA, FISCAL) "
                            "VALUES (52, 'NOTA FISCAL', 'NF', 'S')"));
        // The dates hang on hoje, so prepara has to run first. Codes start above 100 because the
        // clean-up statements and situacoes() select the fixture's documents by that limit.
        const QDate ontem = hoje.addDays(-1);
        documento(101, ontem, 50, QStringLiteral("Nao Pago"), QStringLiteral("O"), 7001); // cancelled
        documento(102, hoje, 50, QStringLiteral("Nao Pago"), QStringLiteral("O"), 7002);  // today's
        documento(103, ontem, 51, QStringLiteral("Nao Pago"), QStringLiteral("O"), 0);    // a quotation
        documento(104, ontem, 50, QStringLiteral("Pago"), QStringLiteral("S"), 7003);     // closed
        documento(105, hoje.addDays(-30), 52, QStringLiteral("Pago"), QStringLiteral("S"), 0); // an old paid sale
    }

    // Writes a document with a single item of 2 x 12,50 = 25,00, the amount later looked for in
    // the printer's totals. A pv of 0 stores a null pre-sale number. The defaults put the document
    // in company 1 with no till and the usual product name.
    void documento(int codigo, const QDate &data, int transacao, const QString &status, const QString &quitado, int pv,
                   int empresa = 1, const QString &caixa = QString(),
                   const QString &descricao = QStringLiteral("ARROZ TIPO 1 5KG"))
    {
        TestDb::insereLinha(QStringLiteral("ORCAMENTO"),
                            {{QStringLiteral("CODORCAMENTO"), codigo},
                             {QStringLiteral("DATA"), data},
                             {QStringLiteral("CODDOCUMENTO"), transacao},
                             {QStringLiteral("STATUS"), status},
                             {QStringLiteral("QUITADO"), quitado},
                             {QStringLiteral("PAF_NUM_CAIXA"), caixa},
                             {QStringLiteral("CODEMPRESA"), empresa},
                             {QStringLiteral("CODCLIENTE"), 0},
                             {QStringLiteral("CODVENDA"), 1},
                             {QStringLiteral("CODVENDEDOR"), 1},
                             {QStringLiteral("DESCONTO"), 0.0},
                             {QStringLiteral("VALORINICIAL"), 25.0},
                             {QStringLiteral("PAF_DOC_PV"), pv ? QVariant(pv) : QVariant(QMetaType(QMetaType::Int))}});
        // The item points to its document through COD_ITE_OR. Its own key is the document's code
        // times ten, so document 101 has item 1010 and no two documents of a test clash.
        TestDb::insereLinha(QStringLiteral("ITENS"), {{QStringLiteral("COD_ITE_OR"), codigo},
                                                      {QStringLiteral("COD_ITEM"), 1},
                                                      {QStringLiteral("COD_ID"), codigo * 10},
                                                      {QStringLiteral("QUANTIDADE"), 2.0},
                                                      {QStringLiteral("PRECO_UNI"), 12.5},
                                                      {QStringLiteral("VALOR_TOTAL"), 25.0},
                                                      {QStringLiteral("DESCRICAO"), descricao},
                                                      {QStringLiteral("CODBARRAS"), VendaTeste::Arroz},
                                                      {QStringLiteral("CODEMRPRESA"), 1}});
    }

    // One line for each fixture document, in code order, such as "101 Nao Pago O 09/05". The date
    // is part of it so that a test also notices a document whose date was changed.
    QStringList situacoes()
    {
        QStringList r;
        QSqlQuery q(db());
        q.exec(QStringLiteral("SELECT CODORCAMENTO, STATUS, QUITADO, DATA FROM ORCAMENTO WHERE CODORCAMENTO > 100 "
                              "ORDER BY CODORCAMENTO"));
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4")
                     .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                          q.value(3).toDate().toString(QStringLiteral("dd/MM")));
        return r;
    }

    // What situacoes() gives while no document has been touched. It must follow preVendas line by
    // line, because tests replace the expected entries by position: index 0 is document 101 and
    // index 2 is document 103. It also uses hoje, so it fits only while hoje is the day on which
    // the fixture was laid.
    QStringList situacoesIniciais()
    {
        const auto d = [](const QDate &x) { return x.toString(QStringLiteral("dd/MM")); };
        const QDate ontem = hoje.addDays(-1);
        return {QStringLiteral("101 Nao Pago O ") + d(ontem), QStringLiteral("102 Nao Pago O ") + d(hoje),
                QStringLiteral("103 Nao Pago O ") + d(ontem), QStringLiteral("104 Pago S ") + d(ontem),
                QStringLiteral("105 Pago S ") + d(hoje.addDays(-30))};
    }

    // Handed by address to each DiaFiscalPdv so that the printer routines do not wait. Being a
    // member, it outlives the objects that hold the pointer.
    Ecf::DelayZero semPausa;
    QStringList mensagens; // what the entry form's message box showed
    QDate hoje;
    // Movement dates received by the post-Z recorder, in order. An empty list means that the chain
    // was never asked for.
    QList<QDate> reducoes;
    int inicioBobina = 0;
};

// One round of the vendor loops; the name is used for the trace, so a failure tells which printer
// it happened on.
struct Fabricante {
    const char *nome;
    int tipo;
};
const std::vector<Fabricante> Fabricantes{{"Dataregis", Pdv::ImpressoraDataregis},
                                          {"Bematech", Pdv::ImpressoraBematech},
                                          {"Daruma", Pdv::ImpressoraDaruma},
                                          {"Sweda", Pdv::ImpressoraSweda},
                                          {"Elgin", Pdv::ImpressoraElgin}};

// True for the two printers on which the cash movements are expected on the tape. With the others
// the tape holds just the X and the Z, while the cash book gets the same rows.
bool imprimeNaoFiscais(int tipo) { return tipo == Pdv::ImpressoraBematech || tipo == Pdv::ImpressoraDaruma; }

// Runs a full day on each vendor. The amounts are chosen to balance: 100,00 at the opening, plus
// 50,00 supplied, minus 30,00 withdrawn leaves the 120,00 taken out at the closing.
TEST_F(DiaFiscal, EachVendorsDayReachesThePaperAndTheCashBook)
{
    for (const Fabricante &f : Fabricantes) {
        SCOPED_TRACE(f.nome);
        // The vendors share one database, so the previous round's rows would otherwise appear in
        // linhasCaixa().
        exec(QStringLiteral("DELETE FROM CAIXA"));
        prepara(f.tipo);
        // More answers than the day can use, since the number of questions differs by vendor. How
        // many were really asked is checked by perguntas() below.
        for (int i = 0; i < 8; ++i)
            dialogs->answerYes();

        const Resultado<int> abertura = passo(Operacao::Abertura, 10000, 0);
        ASSERT_TRUE(abertura.ok()) << abertura.recusa().mensagem.toStdString();
        if (f.tipo == Pdv::ImpressoraBematech) {
            EXPECT_EQ(marcaDia(), QStringLiteral("X"));
        }
        ASSERT_TRUE(passo(Operacao::Suprimento, 5000, 0).ok());
        ASSERT_TRUE(passo(Operacao::Sangria, 0, 3000).ok());
        const Resultado<int> fechamento = passo(Operacao::Fechamento, 0, 12000);
        ASSERT_TRUE(fechamento.ok()) << fechamento.recusa().mensagem.toStdString()
                                     << dialogs->texts().join(QStringLiteral(" | ")).toStdString();

        // Where cash movements are printed, the opening's credit comes out as a supply and the
        // closing's debit as a withdrawal, which is why there are two of each on the tape. The
        // closing's withdrawal stands before the Z because it belongs to the day being closed.
        const QStringList esperados = imprimeNaoFiscais(f.tipo)
                                          ? QStringList{"X", "suprimento 100,00", "suprimento 50,00", "sangria 30,00",
                                                        "sangria 120,00", "Z"}
                                          : QStringList{"X", "Z"};
        EXPECT_EQ(documentos(), esperados);
        EXPECT_EQ(linhasCaixa(), (QStringList{"A 100,00 0,00 C 01", "S 50,00 0,00 C 01", "S 0,00 30,00 D 01",
                                              "F 0,00 120,00 D 01"}));
        // One question at the opening (none with Daruma), one at the closing.
        EXPECT_EQ(perguntas(), f.tipo == Pdv::ImpressoraDaruma ? 1 : 2);
        // One entry proves that the chain was asked for once, and its date that it was for the
        // movement just closed.
        EXPECT_EQ(reducoes, QList<QDate>{hoje});
        if (f.tipo == Pdv::ImpressoraBematech) {
            EXPECT_EQ(marcaDia(), QStringLiteral("Z"));
        }
        EXPECT_EQ(Pdv::impressoraCaixa().emulador()->estado().movimentoUltimaZ, hoje);
        // Each ask uses up one scripted answer. Without this the unused ones could answer a
        // question in the next vendor's round.
        while (dialogs->pendingAnswers())
            dialogs->ask(QString(), QString(), true, nullptr);
    }
}

// A refused question has to stop the step before its first effect. The test therefore compares
// each place a step can write to: the tape, the cash book, the documents, the day's mark, the
// printer's last Z and the post-Z chain.
TEST_F(DiaFiscal, ANoAtAnyQuestionChangesNothing)
{
    for (const Fabricante &f : Fabricantes) {
        SCOPED_TRACE(f.nome);
        exec(QStringLiteral("DELETE FROM CAIXA"));
        // The previous vendor's fixture is removed first, because preVendas inserts the same codes
        // again.
        exec(QStringLiteral("DELETE FROM ITENS"));
        exec(QStringLiteral("DELETE FROM ORCAMENTO WHERE CODORCAMENTO > 100"));
        prepara(f.tipo);
        preVendas();

        if (f.tipo == Pdv::ImpressoraBematech) {
            // The opening refused: no reading, no supply, no row.
            dialogs->answerNo();
            EXPECT_FALSE(passo(Operacao::Abertura, 10000, 0).ok());
            EXPECT_TRUE(documentos().isEmpty());
            EXPECT_TRUE(linhasCaixa().isEmpty());
            EXPECT_EQ(marcaDia(), QString());
        }
        dialogs->answerYes(); // the opening (or its X reading)
        // This printer's opening asks nothing. Its scripted yes is dropped, or it would stay in
        // line and be taken by the closing's question, which must get the No.
        if (f.tipo == Pdv::ImpressoraDaruma)
            dialogs->clear();
        ASSERT_TRUE(passo(Operacao::Abertura, 10000, 0).ok()) << dialogs->texts().join(" | ").toStdString();
        while (dialogs->pendingAnswers())
            dialogs->ask(QString(), QString(), true, nullptr);
        // Position on the tape and state of the cash book just before the closing, so that the
        // opening's own reading and row do not count as changes.
        const int papel = bobina().size();
        const QStringList caixa = linhasCaixa();

        dialogs->answerNo(); // the Z
        const Resultado<int> r = passo(Operacao::Fechamento, 0, 10000);
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(documentos(papel).isEmpty()) << documentos(papel).join(" ").toStdString();
        EXPECT_EQ(linhasCaixa(), caixa);
        EXPECT_EQ(situacoes(), situacoesIniciais());
        EXPECT_TRUE(reducoes.isEmpty());
        // Compared as "not Z" because the mark at this point depends on the vendor: a Bematech has
        // "X" from its opening.
        EXPECT_NE(marcaDia(), QStringLiteral("Z"));
        // An invalid date means that the printer has closed no movement at all since it was set
        // up.
        EXPECT_FALSE(Pdv::impressoraCaixa().emulador()->estado().movimentoUltimaZ.isValid());
    }
}

// Follows the left-over documents through a normal closing. It checks three things for each
// vendor: which documents become cancelled, what is printed for them before the Z, and which texts
// the entry form shows meanwhile.
TEST_F(DiaFiscal, OnlyYesterdaysOpenPreSaleIsCancelledAtTheZ)
{
    for (const Fabricante &f : Fabricantes) {
        SCOPED_TRACE(f.nome);
        exec(QStringLiteral("DELETE FROM CAIXA"));
        exec(QStringLiteral("DELETE FROM ITENS"));
        exec(QStringLiteral("DELETE FROM ORCAMENTO WHERE CODORCAMENTO > 100"));
        prepara(f.tipo);
        preVendas();
        // Another company's pre-sale, typed at another till, under another name.
        documento(106, hoje.addDays(-2), 50, QStringLiteral("Nao Pago"), QStringLiteral("O"), 7004, 2,
                  QStringLiteral("07"), QStringLiteral("ARROZ DO PEDIDO"));
        for (int i = 0; i < 4; ++i)
            dialogs->answerYes();
        ASSERT_TRUE(passo(Operacao::Abertura, 10000, 0).ok());
        const int papel = bobina().size();
        // Drops the opening's texts, so the comparison at the end covers the closing alone.
        mensagens.clear();

        ASSERT_TRUE(passo(Operacao::Fechamento, 0, 10000).ok()) << dialogs->texts().join(" | ").toStdString();

        const bool bematech = f.tipo == Pdv::ImpressoraBematech;
        // Starts from the untouched state and changes only the entries expected to move, so a
        // document wrongly cancelled or left alone shows up as a difference in the list.
        QStringList esperadas = situacoesIniciais();
        esperadas[0].replace(QStringLiteral("Nao Pago O"), QStringLiteral("Cancelada C"));
        // Yesterday's quotation, without a pre-sale number, goes on a Bematech.
        if (bematech)
            esperadas[2].replace(QStringLiteral("Nao Pago O"), QStringLiteral("Cancelada C"));
        // Cancelled with each vendor, although it belongs to company 2 and till 07: neither the
        // company nor the till keeps an old pre-sale open.
        esperadas << QStringLiteral("106 Cancelada C ") + hoje.addDays(-2).toString(QStringLiteral("dd/MM"));
        EXPECT_EQ(situacoes(), esperadas);
        // Bematech prints the left-over documents and cancels them, before
        // the Z, each line named as the product register names it.
        EXPECT_EQ(documentos(papel), bematech ? QStringList({"sangria 100,00", "cupom", "cancelamento", "cupom",
                                                             "cancelamento", "cupom", "cancelamento", "Z"})
                                     : f.tipo == Pdv::ImpressoraDaruma ? QStringList({"sangria 100,00", "Z"})
                                                                       : QStringList({"Z"}));
        // The item was stored under a name of its own, so finding that name on the tape would mean
        // the line was printed from the document and not from the product register.
        EXPECT_TRUE(bobina().mid(papel).filter(QStringLiteral("ARROZ DO PEDIDO")).isEmpty());
        // What the entry form's message box said, in order.
        QStringList ditas;
        // The quotation has no pre-sale number (an empty one sorts first).
        if (bematech)
            for (const auto &[pv, dia] : {std::pair{0, hoje.addDays(-1)}, std::pair{7001, hoje.addDays(-1)},
                                          std::pair{7004, hoje.addDays(-2)}}) {
                // The number is padded to ten digits, so 7001 reads "PV0000007001"; a document
                // without one shows just "PV". Each document gives three texts: the general
                // notice, then this line twice.
                const QString aguarde = QStringLiteral("Aguarde-Cancelando Pré-Vendas em Aberto: PV%1 Data: %2")
                                            .arg(pv ? QStringLiteral("%1").arg(pv, 10, 10, QLatin1Char('0')) : QString())
                                            .arg(dia.toString(QStringLiteral("dd/MM/yyyy")));
                ditas << Pdv::CancelandoPreVendasEmAberto << aguarde << aguarde;
            }
        // A Bematech blanks the box and announces the check once more before the part shared with
        // the other vendors, so its list has the checking text three times and theirs twice.
        if (bematech)
            ditas << QString() << Pdv::VerificandoPreVendas;
        ditas << Pdv::VerificandoPreVendas << Pdv::VerificandoPreVendas << QString();
        // Its closing also writes the type-60 records, announced after the pre-sales are done, and
        // the final empty text clears the box.
        if (f.tipo == Pdv::ImpressoraBematech)
            ditas << Pdv::GravandoSintegra60 << QString();
        EXPECT_EQ(mensagens, ditas);
        while (dialogs->pendingAnswers())
            dialogs->ask(QString(), QString(), true, nullptr);
    }
}

// The Bematech closing prints each document left open from an earlier day
// as a coupon and cancels it, quotations as well as pre-sales, and writes
// them cancelled; the other printers close only the pre-sales. A document
// of today, and a paid one, stay as they are.
TEST_F(DiaFiscal, TheBematechZClosesYesterdaysQuotationsTooButNoPaidDocument)
{
    for (const Fabricante &f : Fabricantes) {
        SCOPED_TRACE(f.nome);
        exec(QStringLiteral("DELETE FROM CAIXA"));
        exec(QStringLiteral("DELETE FROM ITENS"));
        exec(QStringLiteral("DELETE FROM ORCAMENTO WHERE CODORCAMENTO > 100"));
        prepara(f.tipo);
        preVendas();
        // preVendas was called only for its transaction types 50 to 52. Its documents go again, so
        // the four below are the only ones above code 100.
        exec(QStringLiteral("DELETE FROM ITENS"));
        exec(QStringLiteral("DELETE FROM ORCAMENTO WHERE CODORCAMENTO > 100"));
        const QDate ontem = hoje.addDays(-1);
        documento(201, ontem, 50, QStringLiteral("Nao Pago"), QStringLiteral("O"), 8001); // yesterday's pre-sale
        // Unlike quotation 103 of the common fixture this one has a pre-sale number, which shows
        // that on the other printers it is the document's type that keeps it open and not a
        // missing number.
        documento(202, ontem, 51, QStringLiteral("Nao Pago"), QStringLiteral("O"), 8002); // yesterday's quotation
        documento(203, hoje, 51, QStringLiteral("Nao Pago"), QStringLiteral("O"), 8003);  // today's quotation
        documento(204, ontem, 51, QStringLiteral("Pago"), QStringLiteral("S"), 8004);     // a paid quotation
        for (int i = 0; i < 4; ++i)
            dialogs->answerYes();
        ASSERT_TRUE(passo(Operacao::Abertura, 10000, 0).ok());
        const int papel = bobina().size();

        ASSERT_TRUE(passo(Operacao::Fechamento, 0, 10000).ok()) << dialogs->texts().join(" | ").toStdString();

        const bool bematech = f.tipo == Pdv::ImpressoraBematech;
        const QString o = ontem.toString(QStringLiteral("dd/MM")), h = hoje.toString(QStringLiteral("dd/MM"));
        EXPECT_EQ(situacoes(), (QStringList{QStringLiteral("201 Cancelada C ") + o,
                                            (bematech ? QStringLiteral("202 Cancelada C ") : QStringLiteral("202 Nao Pago O "))
                                                + o,
                                            QStringLiteral("203 Nao Pago O ") + h, QStringLiteral("204 Pago S ") + o}));
        if (bematech) {
            EXPECT_EQ(documentos(papel), QStringList({"sangria 100,00", "cupom", "cancelamento", "cupom",
                                                      "cancelamento", "Z"}));
            // The printer's day: two coupons of 25,00 sold and cancelled.
            const Ecf::Reducao &z = Pdv::impressoraCaixa().emulador()->estado().memoriaFiscal.last();
            EXPECT_EQ(z.totais.value(QStringLiteral("CANC")), Dinheiro::deCentavos(5000));
            EXPECT_EQ(z.vendaBruta, Dinheiro::deCentavos(5000));
            // The coupon carries the number of the document it closes, so the quotation can be
            // traced from the tape.
            EXPECT_FALSE(bobina().mid(papel).filter(QStringLiteral("PV0000008002")).isEmpty())
                << bobina().mid(papel).join('\n').toStdString();
        }
        // Checked on each vendor: today's quotation and the paid one must leave no trace on the
        // tape, even where coupons are printed for the others.
        EXPECT_TRUE(bobina().mid(papel).filter(QStringLiteral("PV0000008003")).isEmpty());
        EXPECT_TRUE(bobina().mid(papel).filter(QStringLiteral("PV0000008004")).isEmpty());
        while (dialogs->pendingAnswers())
            dialogs->ask(QString(), QString(), true, nullptr);
    }
}

// A Z the printer does not make leaves the day open and says so; the
// closing cash already printed is recorded as the withdrawal it is.
TEST_F(DiaFiscal, AFailedZLeavesTheDayOpen)
{
    // Each printer is paired with the library call that makes its Z. Both print the closing's
    // withdrawal before the Z, so a failure here falls between a paper already printed and a day
    // not yet closed.
    const std::vector<std::pair<int, const char *>> casos{{Pdv::ImpressoraBematech, "Bematech_FI_ReducaoZ"},
                                                          {Pdv::ImpressoraDaruma, "Daruma_FI_ReducaoZ"}};
    for (const auto &[tipo, chamada] : casos) {
        SCOPED_TRACE(chamada);
        exec(QStringLiteral("DELETE FROM CAIXA"));
        exec(QStringLiteral("DELETE FROM ITENS"));
        exec(QStringLiteral("DELETE FROM ORCAMENTO WHERE CODORCAMENTO > 100"));
        prepara(tipo);
        preVendas();
        dialogs->answerYes();
        // The unused yes of an opening that asks nothing is dropped, as the closing gets its own
        // below.
        if (tipo == Pdv::ImpressoraDaruma)
            dialogs->clear();
        ASSERT_TRUE(passo(Operacao::Abertura, 10000, 0).ok());
        Ecf::Falhas f;
        // Makes the next call of that name return 0. It is set after the opening, so the first
        // call it can touch is the one of the closing.
        f.proximoResultado.insert(QString::fromLatin1(chamada), 0);
        falhas(f);
        // The operator agrees to the Z, so the refusal that follows can only come from the
        // printer.
        dialogs->answerYes();

        const Resultado<int> r = passo(Operacao::Fechamento, 0, 10000);

        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.recusa().mensagem, QStringLiteral("A Redução Z não foi emitida: o caixa continua aberto."));
        // The second row is marked "S" and not "F": the 100,00 has left the till and is on paper,
        // but the day has no closing row and can still be closed later.
        EXPECT_EQ(linhasCaixa(), (QStringList{"A 100,00 0,00 C 01", "S 0,00 100,00 D 01"}));
        EXPECT_FALSE(Pdv::impressoraCaixa().emulador()->estado().movimentoUltimaZ.isValid());
        EXPECT_TRUE(reducoes.isEmpty());
        EXPECT_NE(marcaDia(), QStringLiteral("Z"));
        // The pre-sales wait for the Z that will close them.
        EXPECT_EQ(scalar(QStringLiteral("SELECT STATUS FROM ORCAMENTO WHERE CODORCAMENTO = 101")).toString(),
                  QStringLiteral("Nao Pago"));
        while (dialogs->pendingAnswers())
            dialogs->ask(QString(), QString(), true, nullptr);
    }
}

// Once the printer's last Z is of today, the movements, a second closing and the sale screen all
// have to be turned away, with nothing added to the tape or the cash book.
TEST_F(DiaFiscal, AfterTodaysZEveryEntryAndEveryItemIsRefused)
{
    prepara(Pdv::ImpressoraBematech);
    // One yes for the opening and one for the Z.
    dialogs->answerYes();
    dialogs->answerYes();
    ASSERT_TRUE(passo(Operacao::Abertura, 10000, 0).ok());
    ASSERT_TRUE(passo(Operacao::Fechamento, 0, 10000).ok());
    const QStringList caixa = linhasCaixa();
    const int papel = bobina().size();
    // Emptied here so that the count of warnings below covers only the refused entries.
    dialogs->clear();

    for (Operacao op : {Operacao::Suprimento, Operacao::Sangria}) {
        // The amount goes on the side the operation uses, credit for a supply and debit for a
        // withdrawal, so the refusal cannot be due to a missing amount.
        const Resultado<int> r = passo(op, op == Operacao::Suprimento ? 1000 : 0, op == Operacao::Sangria ? 1000 : 0);
        EXPECT_FALSE(r.ok());
    }
    // The entry form's status line says which day the last Z was of.
    {
        // Built by hand because passo connects only the message box, and this check needs the
        // status texts.
        Pdv::DiaFiscalPdv dia(&semPausa);
        QString label10;
        dia.status = [&](const QString &, const QString &l10) { label10 = l10; };
        EXPECT_FALSE(dia.confirma(Operacao::Suprimento, lancamento(Operacao::Suprimento, 1000, 0)).ok());
        const QString d = hoje.toString(QStringLiteral("dd/MM/yyyy"));
        // Both dates are today's: the movement of the last Z and the system's day. Their being
        // equal is what closes the till for the day.
        EXPECT_EQ(label10, QStringLiteral("Movimento Última Redução Z: ") + d + QStringLiteral(" Sistema_: ") + d);
    }
    EXPECT_FALSE(passo(Operacao::Fechamento, 0, 10000).ok());
    // Four refused entries, one warning each: the two of the loop, the supply with the status line
    // and the second closing.
    EXPECT_EQ(dialogs->texts().filter(QStringLiteral("Redução Z Já emitida, CAIXA ENCERRADO !!!")).size(), 4);
    EXPECT_EQ(bobina().size(), papel);

    // The sale screen: the printer refuses the coupon, nothing is recorded.
    dialogs->clear();
    Pdv::VendaPdv &v = abreVenda();
    // The sale is stopped by the printer before a line is stored, which is why linhas() stays at
    // zero and the tape does not grow.
    EXPECT_FALSE(v.vende(VendaTeste::Arroz).ok());
    EXPECT_EQ(linhas(), 0);
    EXPECT_EQ(bobina().size(), papel);
    venda.reset();
    EXPECT_EQ(linhasCaixa(), caixa);
}

// A closing row needs the withdrawal of the cash the till still holds; and
// after today's Z the printer's check comes first, whatever the amounts
// typed: no row asks for its amount on a day already closed.
TEST_F(DiaFiscal, AClosingNeedsADebitAndTheLastZCheckComesBeforeTheAmounts)
{
    prepara(Pdv::ImpressoraBematech);
    dialogs->answerYes();
    ASSERT_TRUE(passo(Operacao::Abertura, 10000, 0).ok());
    ASSERT_TRUE(passo(Operacao::Sangria, 0, 5000).ok());
    QStringList caixa = linhasCaixa();
    const QString semDebito =
        QStringLiteral("Não foi informado VALOR DO DÉBITO para fechamento de Caixa - Campo Obrigatório");
    // A closing with a zero debit is refused with the text and the name of the field to fill in.
    // Nothing may have happened by then: the cash book is the same and the chain was not asked
    // for.
    const Resultado<int> vazio = passo(Operacao::Fechamento, 0, 0);
    ASSERT_FALSE(vazio.ok());
    EXPECT_EQ(vazio.recusa().mensagem, semDebito);
    EXPECT_EQ(vazio.recusa().campo, QStringLiteral("DBEditDebito"));
    EXPECT_EQ(linhasCaixa(), caixa);
    EXPECT_TRUE(reducoes.isEmpty());
    // A supply without its amount, the same way.
    const Resultado<int> semCredito = passo(Operacao::Suprimento, 0, 0);
    ASSERT_FALSE(semCredito.ok());
    EXPECT_EQ(semCredito.recusa().mensagem,
              QStringLiteral("Não foi informado VALOR DO DÉBITO para Suprimento no Caixa - Campo Obrigatório"));
    EXPECT_EQ(semCredito.recusa().campo, QStringLiteral("DBEditCredito"));
    EXPECT_EQ(linhasCaixa(), caixa);

    // With amounts filled in, the same two operations go through, so the refusals above came from
    // the zeros alone.
    ASSERT_TRUE(passo(Operacao::Suprimento, 2000, 0).ok());
    dialogs->answerYes();
    ASSERT_TRUE(passo(Operacao::Fechamento, 0, 2000).ok());
    caixa = linhasCaixa();
    const int papel = bobina().size();
    for (Operacao op : {Operacao::Abertura, Operacao::Suprimento, Operacao::Sangria, Operacao::Fechamento}) {
        SCOPED_TRACE(int(op));
        dialogs->clear();
        // Zero amounts on purpose. Had the amounts been looked at first, the supply and the
        // closing would come back with the texts checked above.
        const Resultado<int> r = passo(op, 0, 0);
        ASSERT_FALSE(r.ok());
        // The warning has already been shown as a dialog, so the returned refusal has no text of
        // its own and the form does not say it twice.
        EXPECT_EQ(r.recusa().mensagem, QString());
        EXPECT_EQ(dialogs->texts().filter(QStringLiteral("Redução Z Já emitida, CAIXA ENCERRADO !!!")).size(), 1)
            << dialogs->texts().join(QStringLiteral(" | ")).toStdString();
    }
    EXPECT_EQ(linhasCaixa(), caixa);
    EXPECT_EQ(bobina().size(), papel);
}

// A day opened but never closed, found the next morning. reducaoZPendente has to close the old
// movement, deal with the documents left open and leave the new day ready to be opened, and it
// must do so only once.
TEST_F(DiaFiscal, APrinterOnYesterdaysMovementIsReducedWhenTheCashManagerOpens)
{
    prepara(Pdv::ImpressoraBematech);
    preVendas();
    // Document 102 is dated hoje, which is yesterday once the clock moves on. Left in, it would be
    // one more pre-sale to cancel.
    exec(QStringLiteral("DELETE FROM ORCAMENTO WHERE CODORCAMENTO = 102"));
    dialogs->answerYes();
    ASSERT_TRUE(passo(Operacao::Abertura, 10000, 0).ok());
    // The next morning: the printer still holds yesterday's movement.
    const QDate ontem = hoje;
    hoje = hoje.addDays(1);
    // The printer's clock moves first and the program's follows. If only one moved, the two would
    // disagree on the day and the pending movement would not be the thing tested.
    ASSERT_TRUE(Pdv::impressoraCaixa().emulador()->acertaRelogio(QDateTime(hoje, QTime(8, 0))));
    Clock::setFixed(QDateTime(hoje, QTime(8, 5)));
    documento(106, ontem, 50, QStringLiteral("Nao Pago"), QStringLiteral("O"), 7006);
    Pdv::estadoEcf().RetornoEstendidoMFD = true; // as the login leaves it
    // From here the order on the tape differs from a normal closing: the Z and the X come first
    // and the left-over coupons after them, so those coupons belong to the new movement and not to
    // the one just closed.
    const int papel = bobina().size();
    dialogs->clear();

    Pdv::DiaFiscalPdv dia(&semPausa);
    dia.reducaoZPendente();

    // Yesterday's PV and quotation of the fixture (dated the day before
    // yesterday now) and yesterday's new PV: printed, cancelled on paper and
    // in the table; the paid documents stay.
    EXPECT_EQ(documentos(papel),
              (QStringList{"Z", "X", "cupom", "cancelamento", "cupom", "cancelamento", "cupom", "cancelamento"}));
    // The chain receives the date of the movement that was closed, not the morning on which the Z
    // was printed.
    EXPECT_EQ(reducoes, QList<QDate>{ontem});
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO WHERE CODORCAMENTO IN (101, 103, 106) AND "
                                    "STATUS = 'Cancelada'"))
                  .toInt(),
              3);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO WHERE CODORCAMENTO IN (104, 105) AND "
                                    "STATUS = 'Cancelada'"))
                  .toInt(),
              0);
    EXPECT_EQ(dialogs->last(), Pdv::AvisoAbrirCaixa);
    // Nothing pending any more: a second run prints nothing.
    const int depois = bobina().size();
    dialogs->clear();
    dia.reducaoZPendente();
    EXPECT_EQ(bobina().size(), depois);
    // The Z of this morning closed yesterday's movement, not today's: the
    // day opens as the notice asks.
    dialogs->clear();
    // The check for a Z already made compares movement dates. The last Z is of yesterday, so
    // today's opening is accepted although that Z was printed this morning.
    dialogs->answerYes();
    EXPECT_TRUE(passo(Operacao::Abertura, 10000, 0).ok()) << dialogs->texts().join(" | ").toStdString();
}

// A coupon left open on yesterday's movement: the pending Z cancels it and
// its sale goes to the books as that cancelled coupon of yesterday, so the
// Z's cancellations and the day's movement file agree with the books.
TEST_F(DiaFiscal, APendingZRecordsTheOpenCouponItCancelsInItsDay)
{
    prepara(Pdv::ImpressoraBematech);
    dialogs->answerYes();
    ASSERT_TRUE(passo(Operacao::Abertura, 10000, 0).ok());
    ASSERT_TRUE(abreVenda().vende(VendaTeste::Arroz).ok()) << dialogs->texts().join(" | ").toStdString();
    // Only the sale screen goes. The coupon stays open on the printer and its line stays in the
    // sale table, as after a program that stopped in the middle of a sale.
    venda.reset();
    ASSERT_EQ(linhas(), 1);
    // Read while the coupon is still open, because the pending Z ends it and the number is needed
    // below to recognise the sale in the books.
    const int coo = Pdv::impressoraCaixa().emulador()->estado().cupom->coo;
    const QDate ontem = hoje;
    hoje = hoje.addDays(1);
    ASSERT_TRUE(Pdv::impressoraCaixa().emulador()->acertaRelogio(QDateTime(hoje, QTime(8, 0))));
    Clock::setFixed(QDateTime(hoje, QTime(8, 5)));
    Pdv::estadoEcf().RetornoEstendidoMFD = true;
    dialogs->clear();

    Pdv::DiaFiscalPdv dia(&semPausa);
    dia.reducaoZPendente();

    const Ecf::Estado &ecf = Pdv::impressoraCaixa().emulador()->estado();
    // No document is left open on the printer, and the table of the current sale is empty, so a
    // restarted sale screen has nothing to resume.
    EXPECT_EQ(ecf.aberto, Ecf::Estado::Documento::Nenhum);
    EXPECT_EQ(linhas(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIO")).toInt(), 0);
    EXPECT_EQ(reducoes, QList<QDate>{ontem});
    EXPECT_EQ(dialogs->last(), Pdv::AvisoAbrirCaixa);
    QSqlQuery q(db());
    // Takes the value net of discount, since it is compared with the printer's cancellations
    // below.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT NUM_DOC, DATA, PAF_CCF, VALORINICIAL - COALESCE(DESCONTO, 0) FROM ORCAMENTO "
                                      "WHERE STATUS = 'Cancelada' AND QUITADO = 'C'")));
    ASSERT_TRUE(q.next()) << "the cancelled coupon is not in the books";
    EXPECT_EQ(q.value(0).toString().trimmed().toInt(), coo);
    // Dated yesterday, the day of the movement the coupon was cancelled in, even though the record
    // is written this morning.
    EXPECT_EQ(q.value(1).toDate(), ontem);
    EXPECT_GT(q.value(2).toString().trimmed().toInt(), 0);
    ASSERT_FALSE(ecf.memoriaFiscal.isEmpty());
    // The only cancellation of that movement is this coupon, so its value in the books must equal
    // the cancellations total of the Z just made.
    EXPECT_EQ(Dinheiro::doBanco(q.value(3)), ecf.memoriaFiscal.last().totais.value(QStringLiteral("CANC")));
    // No second row: the coupon was recorded once.
    EXPECT_FALSE(q.next());
}

// The restart test's child: a Bematech till that closes the day and is
// killed between the printer's Z and the closing row. Run only by that test.
TEST(DiaFiscalFilho, ClosesTheDayAndWaitsToBeKilled)
{
    // Without the variable set by the parent the test is skipped, so an ordinary run of the whole
    // suite does not hang in the endless wait below.
    const QString pasta = qEnvironmentVariable("VENDRAL_DIA_FILHO");
    if (pasta.isEmpty())
        GTEST_SKIP() << "started by the restart test only";
    auto dialogos = ScriptedDialogs::install();
    dialogos->answerYes();
    // The date is the parent's, so the closing falls on the day the parent opened. The hour is
    // later than the 10:00 of prepara.
    Clock::setFixed(QDateTime(QDate::fromString(qEnvironmentVariable("VENDRAL_DIA_DATA"), Qt::ISODate), QTime(18, 0)));
    Clock::setPauseFactor(0);
    Ecf::Relogio::usaCorrido([] { return qint64(0); });
    // The parent's own folder, so that the configuration and the printer's files are the ones the
    // parent left. The database and the printer can be opened only after this.
    Config::setProgramFolder(pasta);
    sessao().EditCoEmpresa = QStringLiteral("1");
    DM = new TDM;
    QString erro;
    ASSERT_TRUE(DM->conectaParametro(&erro)) << erro.toStdString();
    ASSERT_TRUE(DM->conectaPrincipal(Config::databaseName(), &erro)) << erro.toStdString();
    ASSERT_TRUE(Pdv::impressoraCaixa().abre(Pdv::ImpressoraBematech, pasta + QStringLiteral("/ECF"), &erro))
        << erro.toStdString();
    Ecf::DelayZero semPausa;
    Pdv::DiaFiscalPdv dia(&semPausa);
    // Runs once the Z is out and before the closing row is written. The word tells the parent that
    // the moment has come, and std::endl flushes it, since text left in a buffer would never
    // arrive. The loop then holds the program at that point until it is killed.
    dia.reducaoImpressa = [] {
        std::cout << "pronto" << std::endl;
        for (;;)
            QThread::sleep(1);
    };
    // This is a plain TEST without the fixture, so the entry is filled in here. Its debit of
    // 100,00 equals the parent's opening.
    Caixa::Lancamento l = Caixa::novoLancamento(Operacao::Fechamento, 1, 12);
    l.debito = Dinheiro::deCentavos(10000);
    l.especificacao = 1;
    dia.confirma(Operacao::Fechamento, l);
    // Reached only if confirma came back, for example because the closing was refused, which means
    // the wait above never began.
    FAIL() << "the closing ended without reaching the Z";
}

// The dangerous gap of a closing: the printer has closed the day for good, but the program died
// before writing it down. The restarted program has to add what is missing without printing a
// second Z.
TEST_F(DiaFiscal, AClosingKilledAfterTheZIsRecordedOnceAtRestart)
{
    prepara(Pdv::ImpressoraBematech);
    preVendas();
    dialogs->answerYes();
    ASSERT_TRUE(passo(Operacao::Abertura, 10000, 0).ok());

    // Runs the child test as a process of its own and ends it at its signal. If that fails the
    // test stops here, because the checks below would say nothing about the recovery.
    ASSERT_NO_FATAL_FAILURE(FilhoPdv::mataQuandoPronto(
        QStringLiteral("DiaFiscalFilho.ClosesTheDayAndWaitsToBeKilled"),
        {{QStringLiteral("VENDRAL_DIA_FILHO"), folder()}, {QStringLiteral("VENDRAL_DIA_DATA"), hoje.toString(Qt::ISODate)}},
        FilhoPdv::impressora(Pdv::ImpressoraBematech, pastaEcf())));

    // The printer reduced the day; the cash book has not heard of it.
    EXPECT_EQ(Pdv::impressoraCaixa().emulador()->estado().movimentoUltimaZ, hoje);
    EXPECT_EQ(linhasCaixa(), QStringList{"A 100,00 0,00 C 01"});
    dialogs->clear();

    // The main window's cash button, twice.
    Pdv::DiaFiscalPdv dia(&semPausa);
    // The first call writes the missing closing; the second must find nothing to do, or the row,
    // the Z or the chain would show up twice below.
    dia.reducaoZPendente();
    dia.reducaoZPendente();

    // The recovered row carries the 100,00 of the child's closing, as an uninterrupted one would.
    EXPECT_EQ(linhasCaixa(), (QStringList{"A 100,00 0,00 C 01", "F 0,00 100,00 D 01"}));
    EXPECT_EQ(documentos().filter(QStringLiteral("Z")).size(), 1);
    // The recorder lives in this process, so the single entry comes from the recovery and not from
    // the child.
    EXPECT_EQ(reducoes, QList<QDate>{hoje});
    EXPECT_EQ(marcaDia(), QStringLiteral("Z"));
    // Yesterday's pre-sale and, on this Bematech, yesterday's quotation.
    QStringList esperadas = situacoesIniciais();
    esperadas[0].replace(QStringLiteral("Nao Pago O"), QStringLiteral("Cancelada C"));
    esperadas[2].replace(QStringLiteral("Nao Pago O"), QStringLiteral("Cancelada C"));
    EXPECT_EQ(situacoes(), esperadas);
}

} // namespace

namespace {

// The movement file of the day in the test's stand-in of the fiscal menu:
// written under a temporary name, then renamed (`antesDeRenomear` runs in
// between: the kill test stops there).
void gravaMovimento(const QDate &dia, const std::function<void()> &antesDeRenomear = {})
{
    // For example MFD/MOV05032024.txt for 5 March 2024. The MFD folder has to exist already,
    // because opening a file does not create it.
    const QString final_ = Config::programFile(QStringLiteral("MFD/MOV%1.txt").arg(dia.toString(QStringLiteral("ddMMyyyy"))));
    const QString temporario = final_ + QStringLiteral(".tmp");
    {
        // The inner block closes the file before anything else happens, so its content is written
        // out before the hook runs and before the rename.
        QFile f(temporario);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The last line serves as an end mark: the kill test takes a file that ends with it as
        // whole.
        f.write("MOVIMENTO " + dia.toString(QStringLiteral("dd/MM/yyyy")).toLatin1() + "\r\nFIM\r\n");
    }
    if (antesDeRenomear)
        antesDeRenomear();
    // QFile::rename does not replace an existing file, so an earlier version of the day's file has
    // to go first.
    QFile::remove(final_);
    ASSERT_TRUE(QFile::rename(temporario, final_));
}

// Where the post-Z kill test stops its child.
const char *const EtapasAposZ[] = {"z", "sintegra", "durante-movimento", "movimento", "sped"};

} // namespace

// The post-Z kill test's child: a Bematech till that closes the day with
// the whole post-Z chain and stops at the step named in VENDRAL_DIA_ETAPA.
TEST(DiaFiscalFilho, ClosesTheDayAndStopsAtAPostZStep)
{
    const QString pasta = qEnvironmentVariable("VENDRAL_DIA_POSZ");
    if (pasta.isEmpty())
        GTEST_SKIP() << "started by the post-Z kill test only";
    // One of the names in EtapasAposZ. The parent passes it, and the hooks set below compare
    // against it to decide where to wait.
    const QByteArray etapa = qgetenv("VENDRAL_DIA_ETAPA");
    auto dialogos = ScriptedDialogs::install();
    for (int i = 0; i < 4; ++i)
        dialogos->answerYes();
    Clock::setFixed(QDateTime(QDate::fromString(qEnvironmentVariable("VENDRAL_DIA_DATA"), Qt::ISODate), QTime(18, 0)));
    Clock::setPauseFactor(0);
    Ecf::Relogio::usaCorrido([] { return qint64(0); });
    Config::setProgramFolder(pasta);
    sessao().EditCoEmpresa = QStringLiteral("1");
    DM = new TDM;
    QString erro;
    ASSERT_TRUE(DM->conectaParametro(&erro)) << erro.toStdString();
    ASSERT_TRUE(DM->conectaPrincipal(Config::databaseName(), &erro)) << erro.toStdString();
    ASSERT_TRUE(Pdv::impressoraCaixa().abre(Pdv::ImpressoraBematech, pasta + QStringLiteral("/ECF"), &erro))
        << erro.toStdString();
    // Static, so the lambda given to definePosReducaoZ can use it without a capture and it stays
    // alive as long as the global hook.
    static Ecf::DelayZero semPausa;
    // Reports the point reached and never returns, so no later step can run before the kill.
    const auto para = [] {
        std::cout << "pronto" << std::endl;
        for (;;)
            QThread::sleep(1);
    };
    // The real chain and not a recorder, since its steps are what gets interrupted.
    Pdv::definePosReducaoZ([](QDate d) {
        return Pdv::aposReducaoZ(DM->IBDatabase1(), Pdv::impressoraCaixa().bematech(), Pdv::ImpressoraBematech, d,
                                 &semPausa);
    });
    Pdv::passosAposZ().movimentoPorEcf = [&](QDate de, QDate) {
        // For "durante-movimento" the wait sits between the temporary file and its rename; for the
        // other steps an empty function lets the file be finished.
        gravaMovimento(de, etapa == "durante-movimento" ? std::function<void()>(para) : std::function<void()>());
    };
    // Called after a step is complete, so the wait falls between that step and the next. The names
    // "z" and "durante-movimento" match nothing here, as they have hooks of their own.
    Pdv::passosAposZ().aoConcluirEtapa = [&](Pdv::EtapaAposZ e) {
        if ((e == Pdv::EtapaAposZ::Sintegra60 && etapa == "sintegra") || (e == Pdv::EtapaAposZ::Movimento && etapa == "movimento")
            || (e == Pdv::EtapaAposZ::Sped && etapa == "sped"))
            para();
    };
    Pdv::DiaFiscalPdv dia(&semPausa);
    // The earliest stop: the Z is printed, but the closing row is not yet written.
    if (etapa == "z")
        dia.reducaoImpressa = para;
    Caixa::Lancamento l = Caixa::novoLancamento(Operacao::Fechamento, 1, 12);
    l.debito = Dinheiro::deCentavos(10000);
    l.especificacao = 1;
    dia.confirma(Operacao::Fechamento, l);
    FAIL() << "the closing ended without reaching the step " << etapa.constData();
}

// A till killed at each step after the Z (before the closing row, after
// the type-60 rows, in the middle of the movement file, after it, after the
// SPED rows): the next start completes the reduction's steps once, with no
// row twice and the movement file whole, leaves no temporary file behind,
// and the pending-Z check after it finds nothing more to do.
TEST_F(DiaFiscal, EveryPostZStepCutByAKillIsCompletedOnceAtTheNextStart)
{
    prepara(Pdv::ImpressoraBematech);
    exec(QStringLiteral("UPDATE EMPRESA SET RAZAO = 'MERCADINHO BOA VISTA LTDA', CODIGO_MUNICIPIO = '3550308' "
                        "WHERE CODEMPRESA = 1"));
    // The movement step writes into this folder, both in the child and here.
    ASSERT_TRUE(QDir(folder()).mkpath(QStringLiteral("MFD")));
    int cadeias = 0;
    // Replaces the recorder of SetUp with the real chain and counts its runs; reducoes therefore
    // stays empty in this test.
    Pdv::definePosReducaoZ([&](QDate d) {
        ++cadeias;
        return Pdv::aposReducaoZ(DM->IBDatabase1(), Pdv::impressoraCaixa().bematech(), Pdv::ImpressoraBematech, d,
                                 &semPausa);
    });
    Pdv::passosAposZ().movimentoPorEcf = [](QDate de, QDate) { gravaMovimento(de); };
    // Resets the global steps on leaving the test, also when an ASSERT returns early. TearDown
    // clears only the post-Z hook, not these.
    struct Limpa {
        ~Limpa() { Pdv::passosAposZ() = Pdv::PassosAposZ(); }
    } limpa;
    const QString serie = Pdv::impressoraCaixa().emulador()->estado().id.serie;
    const QDate primeiro = hoje;
    int volta = 0;
    for (const char *etapa : EtapasAposZ) {
        SCOPED_TRACE(etapa);
        // Each step gets a day of its own, because a day with its Z made cannot be opened again:
        // the first step runs on hoje, the second on the day after, and the fifth four days later.
        const QDate diaDaVolta = primeiro.addDays(volta++);
        // In the first round the printer is already on the right day. Later rounds move the
        // printer, hoje and the clock, but do not call prepara, so the rows and files of earlier
        // days stay and can be counted.
        if (diaDaVolta != hoje) {
            ASSERT_TRUE(Pdv::impressoraCaixa().emulador()->acertaRelogio(QDateTime(diaDaVolta, QTime(8, 0))));
            hoje = diaDaVolta;
            Clock::setFixed(QDateTime(hoje, QTime(10, 0)));
        }
        dialogs->answerYes();
        ASSERT_TRUE(passo(Operacao::Abertura, 10000, 0).ok()) << dialogs->texts().join(" | ").toStdString();
        while (dialogs->pendingAnswers())
            dialogs->ask(QString(), QString(), true, nullptr);

        ASSERT_NO_FATAL_FAILURE(FilhoPdv::mataQuandoPronto(
            QStringLiteral("DiaFiscalFilho.ClosesTheDayAndStopsAtAPostZStep"),
            {{QStringLiteral("VENDRAL_DIA_POSZ"), folder()},
             {QStringLiteral("VENDRAL_DIA_DATA"), hoje.toString(Qt::ISODate)},
             {QStringLiteral("VENDRAL_DIA_ETAPA"), QString::fromLatin1(etapa)}},
            FilhoPdv::impressora(Pdv::ImpressoraBematech, pastaEcf())));
        ASSERT_EQ(Pdv::impressoraCaixa().emulador()->estado().movimentoUltimaZ, hoje);
        // Proves that the kill fell where intended: the temporary file is there, still under its
        // temporary name.
        if (QByteArrayView(etapa) == "durante-movimento") {
            ASSERT_FALSE(QDir(folder() + QStringLiteral("/MFD")).entryList({QStringLiteral("*.tmp")}).isEmpty());
        }
        dialogs->clear();

        // The start, then the cash button's pending-Z check, twice.
        cadeias = 0;
        Pdv::DiaFiscalPdv dia(&semPausa);
        // Same order as in a real start: first the unfinished reductions, then the check behind
        // the cash button. The check is made twice to see that it adds nothing.
        dia.concluiReducoesPendentes();
        dia.reducaoZPendente();
        dia.reducaoZPendente();

        // One run over the three calls, wherever the child was stopped. The chain may repeat steps
        // the child had already finished, so these must not add their rows again, as the counts
        // below verify.
        EXPECT_EQ(cadeias, 1) << dialogs->texts().join(" | ").toStdString();
        EXPECT_TRUE(Pdv::reducoesPendentes(serie).isEmpty());
        // volta has already been raised for this round, so it is the number of days closed so far:
        // 3 in the third round, with three type-60 rows, movement files and closing rows expected.
        const int dias = volta;
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM TCONTASP WHERE S60_REGISTRO = '60M'")).toInt(), dias);
        // The number of SPED rows is not fixed by the test. It has to be above zero, and it is
        // kept to be compared after the extra start below.
        const int linhasSped =
            scalar(QStringLiteral("SELECT COUNT(*) FROM SPED WHERE DATA_FINAL = ? AND NR_CAIXA_ECF = 12"), {hoje}).toInt();
        EXPECT_GT(linhasSped, 0);
        const QDir mfd(folder() + QStringLiteral("/MFD"));
        EXPECT_EQ(mfd.entryList({QStringLiteral("*.tmp")}), QStringList());
        EXPECT_EQ(mfd.entryList({QStringLiteral("MOV*.txt")}).size(), dias);
        QFile movimento(mfd.filePath(QStringLiteral("MOV%1.txt").arg(hoje.toString(QStringLiteral("ddMMyyyy")))));
        ASSERT_TRUE(movimento.open(QIODevice::ReadOnly));
        // With the end mark in place, the file was written to its end and not left cut by the
        // kill.
        EXPECT_TRUE(movimento.readAll().endsWith("FIM\r\n"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CAIXA WHERE ABERTURA_FECH = 'F'")).toInt(), dias);

        // Another start finds nothing left to do.
        cadeias = 0;
        dia.concluiReducoesPendentes();
        EXPECT_EQ(cadeias, 0);
        // The same count as before: the additional start neither repeated nor removed this day's
        // rows.
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM SPED WHERE DATA_FINAL = ? AND NR_CAIXA_ECF = 12"), {hoje}).toInt(),
                  linhasSped);
    }
}
