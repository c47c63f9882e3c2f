// The till killed (kill -9) at the exact steps of its opening, close,
// recording, pre-sale import and card flows on every vendor where the flow
// exists, and started again: the printer's memory and the database agree
// (MortePdv.h), the till sells again, and what a stop left half-done is
// finished or undone and said.
#include "FilhoPdv.h"
#include "MortePdv.h"
#include "fiscal/logic/Portas.h"
#include "pos/day/logic/DiaFiscalPdv.h"
#include "pos/day/logic/LeituraXPdv.h"
#include "pos/fiscalfiles/logic/MovimentoEcfPaf.h"
#include "support/ScriptedDialogs.h"
#include "VendaTeste.h"

#include <QRegularExpression>


namespace {

using MortePdv::Etapa;
using MortePdv::Fluxo;

const int Vendors[] = {Pdv::ImpressoraDataregis, Pdv::ImpressoraBematech, Pdv::ImpressoraDaruma, Pdv::ImpressoraSweda,
                       Pdv::ImpressoraElgin};

class Mortes : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        Ecf::Relogio::usaCorrido([] { return qint64(0); });
        sessao().EditCoEmpresa = QStringLiteral("1");
        sessao().EditCodUSU = QStringLiteral("1");
        m_textos = textosPrincipal().PastasTEF;
        m_trabalho = Pdv::pastaTrabalhoTef();
        m_pausa = Tef::pausaTef();
        m_telas = Pdv::telasCartao();
    }
    void TearDown() override
    {
        Pdv::impressoraCaixa().fecha();
        Pdv::estadoVenda() = Pdv::EstadoVenda();
        Pdv::estadoEcf() = Pdv::EstadoEcf();
        Pdv::aoFecharCupom() = nullptr;
        Tef::pausaTef() = m_pausa;
        Pdv::telasCartao() = m_telas;
        Pdv::pastaTrabalhoTef() = m_trabalho;
        textosPrincipal().PastasTEF = m_textos;
        Ecf::Relogio::usaCorrido({});
        DbTest::TearDown();
    }

    // A fresh start for a case: the till's rows, a new printer of `tipo`,
    // the stock back, the card folders empty.
    void novoCaixa(int tipo)
    {
        Pdv::impressoraCaixa().fecha();
        if (!m_preparado) {
            QString erro;
            ASSERT_TRUE(MortePdv::prepara(folder(), tipo, &erro)) << erro.toStdString();
            m_preparado = true;
        }
        for (const char *t : {"CAIXA", "ITENS", "ORCAMENTO WHERE CODORCAMENTO > 0", "AUXILIOVENDA", "AUXILIO"})
            exec(QStringLiteral("DELETE FROM ") + QLatin1String(t));
        exec(QStringLiteral("UPDATE ESTOQUE SET EST_QUANTIDADE = ?"), {MortePdv::EstoqueInicial});
        QString erro;
        ASSERT_TRUE(DM->gravaParametros({{QStringLiteral("TIPOIMPRES"), tipo}}, &erro)) << erro.toStdString();
        QDir(folder() + QStringLiteral("/ECF")).removeRecursively();
        QDir(folder() + QStringLiteral("/tef")).removeRecursively();
        QFile::remove(MortePdv::logTef(folder()));
        for (const QString &p : MortePdv::pastasTef(folder()))
            QDir().mkpath(p);
        Ecf::EmuladorEcf ecf(folder() + QStringLiteral("/ECF"));
        ASSERT_TRUE(ecf.cria(static_cast<Ecf::Fabricante>(tipo), QString(), &erro)) << erro.toStdString();
    }

    // The child started on this folder, killed when it says "pronto"; the
    // databases and the printer taken again.
    void mata(int tipo, Fluxo fluxo, Etapa etapa)
    {
        ASSERT_NO_FATAL_FAILURE(FilhoPdv::mataQuandoPronto(
            QStringLiteral("MortesFilho.RunsAFlowAndWaitsToBeKilled"),
            {{QStringLiteral("VENDRAL_MORTE_PASTA"), folder()},
             {QStringLiteral("VENDRAL_MORTE_TIPO"), QString::number(tipo)},
             {QStringLiteral("VENDRAL_MORTE_FLUXO"), QString::number(int(fluxo))},
             {QStringLiteral("VENDRAL_MORTE_ETAPA"), QString::number(int(etapa))}},
            [this, tipo](QString *erro) { return MortePdv::abreImpressora(folder(), tipo, erro); },
            FilhoPdv::Fim::PelaMorte));
        dialogs->clear();
    }

    // The restart's whole check, every question answered Yes.
    QStringList confere(int tipo, Fluxo fluxo)
    {
        auto respostas = std::make_shared<MortePdv::Respostas>();
        Dialogs::setProvider(respostas);
        const QStringList v = MortePdv::reinicia(folder(), tipo, fluxo, *respostas);
        Dialogs::setProvider(dialogs);
        return v;
    }

    const Ecf::Estado &ecf() const { return Pdv::impressoraCaixa().emulador()->estado(); }

    std::unique_ptr<Pdv::VendaPdv> abreVenda()
    {
        auto v = std::make_unique<Pdv::VendaPdv>(MortePdv::impressoras(), db(), paramDb());
        v->inicia();
        return v;
    }

private:
    bool m_preparado = false;
    QStringList m_textos;
    QString m_trabalho;
    std::function<void(int)> m_pausa;
    Pdv::TelasCartao m_telas;
};

} // namespace

// The restart tests' child: runs the flow of VENDRAL_MORTE_FLUXO on the
// folder's till and waits to be killed at the step of VENDRAL_MORTE_ETAPA.
TEST(MortesFilho, RunsAFlowAndWaitsToBeKilled)
{
    const QString pasta = qEnvironmentVariable("VENDRAL_MORTE_PASTA");
    if (pasta.isEmpty())
        GTEST_SKIP() << "started by the restart tests only";
    const int r = MortePdv::filho(pasta, qEnvironmentVariableIntValue("VENDRAL_MORTE_TIPO"),
                                  static_cast<Fluxo>(qEnvironmentVariableIntValue("VENDRAL_MORTE_FLUXO")),
                                  static_cast<Etapa>(qEnvironmentVariableIntValue("VENDRAL_MORTE_ETAPA")));
    FAIL() << "the flow ended without reaching the step: " << r;
}

// Killed after the printer opened the coupon and before the coupon's number
// reached the sale's row (or before the printer was asked), in the sale and
// the pre-sale import: the start takes the coupon back on the row stored
// before the opening ("Existe Cupom Aberto"), the till sells on it and closes
// it, and the printer and the database agree; a row whose opening never
// happened goes.
TEST_F(Mortes, AKillAroundTheCouponsOpeningLeavesATillThatSells)
{
    struct Caso {
        int tipo;
        Fluxo fluxo;
        Etapa etapa;
    };
    std::vector<Caso> casos;
    for (int tipo : Vendors)
        casos.push_back({tipo, Fluxo::Abertura, Etapa::CupomAberto});
    casos.push_back({Pdv::ImpressoraBematech, Fluxo::Abertura, Etapa::Intencao});
    casos.push_back({Pdv::ImpressoraElgin, Fluxo::Importacao, Etapa::CupomAberto});
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << MortePdv::nomeVendor(c.tipo) << " " << MortePdv::nomeFluxo(c.fluxo) << " "
                                        << int(c.etapa));
        ASSERT_NO_FATAL_FAILURE(novoCaixa(c.tipo));
        ASSERT_NO_FATAL_FAILURE(mata(c.tipo, c.fluxo, c.etapa));
        const bool aberto = c.etapa == Etapa::CupomAberto;
        EXPECT_EQ(ecf().aberto == Ecf::Estado::Documento::Cupom, aberto);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIO WHERE NUMERO_CUPOM IS NULL")).toInt(), 1);
        {
            auto v = abreVenda();
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIO WHERE NUMERO_CUPOM IS NULL")).toInt(), 0);
            if (c.fluxo == Fluxo::Importacao) {
                // The pre-sale's empty coupon is cancelled: the pre-sale is
                // imported again on a new one.
                EXPECT_FALSE(v->cupomAberto());
                EXPECT_EQ(ecf().cupom->estagio, Ecf::Cupom::Estagio::Cancelado);
                ASSERT_EQ(dialogs->texts().size(), 1);
                EXPECT_TRUE(dialogs->texts().at(0).contains(QStringLiteral("foi cancelado na impressora")));
                ASSERT_TRUE(Pdv::importaPreVenda(*v, QStringLiteral("1")).ok()) << dialogs->texts().join(" | ").toStdString();
            } else {
                EXPECT_EQ(v->cupomAberto(), aberto);
                EXPECT_EQ(dialogs->texts(), aberto ? QStringList{QStringLiteral("Existe Cupom Aberto")} : QStringList());
                if (aberto) {
                    EXPECT_EQ(v->numeroCupom().toInt(), ecf().cupom->coo);
                }
            }
        }
        const QStringList violacoes = confere(c.tipo, c.fluxo);
        EXPECT_TRUE(violacoes.isEmpty()) << violacoes.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(ecf().aberto, Ecf::Estado::Documento::Nenhum);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO WHERE CODORCAMENTO > 0 AND NUM_DOC IS NULL")).toInt(), 0);
    }
}

// Killed after the printer closed the coupon and before the sale was
// recorded, on every vendor: the start offers it; "No" keeps it, and after
// another sale on the next coupon the next start offers it again (found by
// its row, not by the printer's current coupon); "Yes" records it once,
// with the coupon's number.
TEST_F(Mortes, AClosedSaleLeftUnrecordedIsOfferedAtEveryStartUntilRecorded)
{
    for (int tipo : Vendors) {
        SCOPED_TRACE(MortePdv::nomeVendor(tipo));
        ASSERT_NO_FATAL_FAILURE(novoCaixa(tipo));
        ASSERT_NO_FATAL_FAILURE(mata(tipo, Fluxo::Fechamento, Etapa::CupomFechado));
        const int cupom = ecf().cupom->coo;
        ASSERT_EQ(ecf().cupom->estagio, Ecf::Cupom::Estagio::Fechado);
        const QString pergunta = QStringLiteral("O cupom %1 foi fechado na impressora fiscal, mas a venda não foi "
                                                "gravada.\rGravar a venda agora?")
                                     .arg(QString::number(cupom).rightJustified(6, QLatin1Char('0')));
        auto numeroDaPergunta = [&] {
            for (const QString &t : dialogs->texts())
                if (t.startsWith(QStringLiteral("O cupom ")))
                    return t.mid(8, t.indexOf(QLatin1Char(' '), 8) - 8).toInt();
            return 0;
        };
        {
            dialogs->answerNo();
            auto v = abreVenda();
            EXPECT_FALSE(dialogs->pendingAnswers());
            EXPECT_EQ(numeroDaPergunta(), cupom);
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO WHERE CODORCAMENTO > 0")).toInt(), 0);
            // Another sale on the next coupon.
            ASSERT_TRUE(v->vende(MortePdv::Feijao).ok()) << dialogs->texts().join(" | ").toStdString();
            ASSERT_TRUE(Pdv::fechaVendaPdv(*v, MortePdv::pagamento(Pdv::Finalizadora::Dinheiro, Dinheiro::deCentavos(800))).ok());
            EXPECT_GT(ecf().cupom->coo, cupom);
        }
        dialogs->clear();
        dialogs->answerYes();
        {
            auto v = abreVenda();
            EXPECT_FALSE(dialogs->pendingAnswers());
            EXPECT_EQ(numeroDaPergunta(), cupom);
        }
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO WHERE CODORCAMENTO > 0")).toInt(), 2);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO WHERE CODORCAMENTO > 0 AND NUM_DOC IS NULL")).toInt(), 0);
        EXPECT_EQ(scalar(QStringLiteral("SELECT VALORINICIAL FROM ORCAMENTO WHERE NUM_DOC = ?"),
                         {QString::number(cupom).rightJustified(6, QLatin1Char('0'))})
                      .toDouble(),
                  12.5 + 8.0);
        Q_UNUSED(pergunta);
        const QStringList violacoes = confere(tipo, Fluxo::Fechamento);
        EXPECT_TRUE(violacoes.isEmpty()) << violacoes.join(QLatin1Char('\n')).toStdString();
    }
}

// Killed after the printer closed the coupon and before the sale was
// recorded, on every vendor, with no till number kept by the fiscal menu:
// the sale recorded at the start carries the CCF of that coupon and the
// printer's number, as one recorded at once, in the document, its items and
// the PAF movement file's coupon and item records.
TEST_F(Mortes, AClosedSaleRecordedAtTheRestartKeepsTheCouponsCounters)
{
    auto seis = [](int n) { return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')); };
    for (int tipo : Vendors) {
        SCOPED_TRACE(MortePdv::nomeVendor(tipo));
        ASSERT_NO_FATAL_FAILURE(novoCaixa(tipo));
        QString erro;
        ASSERT_TRUE(DM->gravaParametros({{QStringLiteral("R1_NUM_CAIXA"), QString()}}, &erro)) << erro.toStdString();
        {
            // A reading before the sale, so that the coupon's COO and CCF differ.
            Ecf::EmuladorEcf e(folder() + QStringLiteral("/ECF"));
            ASSERT_TRUE(e.abre(&erro)) << erro.toStdString();
            ASSERT_EQ(e.leituraX(), Ecf::Falha::Nenhuma);
        }
        ASSERT_NO_FATAL_FAILURE(mata(tipo, Fluxo::Fechamento, Etapa::CupomFechado));
        ASSERT_EQ(ecf().cupom->estagio, Ecf::Cupom::Estagio::Fechado);
        const QString coo = seis(ecf().cupom->coo), ccf = seis(ecf().cupom->ccf);
        ASSERT_NE(coo, ccf);
        const QString numero = ecf().id.numeroCaixa.right(2);
        ASSERT_EQ(numero.size(), 2);
        dialogs->answerYes();
        {
            auto v = abreVenda();
            EXPECT_FALSE(dialogs->pendingAnswers());
        }
        QSqlQuery q(db());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT CODORCAMENTO, PAF_CCF, PAF_NUM_CAIXA, DATA FROM ORCAMENTO WHERE "
                                          "CODORCAMENTO > 0 AND NUM_DOC = '%1'")
                               .arg(coo)));
        ASSERT_TRUE(q.next()) << "the sale was not recorded";
        const int doc = q.value(0).toInt();
        EXPECT_EQ(q.value(1).toString().trimmed(), ccf);
        EXPECT_EQ(q.value(2).toString().trimmed(), numero);
        const QDate dia = q.value(3).toDate();
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT PAF_CCF FROM ITENS WHERE COD_ITE_OR = %1").arg(doc)));
        int itens = 0;
        while (q.next()) {
            ++itens;
            EXPECT_EQ(q.value(0).toString().trimmed(), ccf);
        }
        EXPECT_EQ(itens, 2);

        // The movement file of the printer's till (the number the fiscal
        // menu keeps once it is read) lists the coupon with its CCF.
        ASSERT_TRUE(DM->gravaParametros({{QStringLiteral("R1_NUM_CAIXA"), numero}}, &erro)) << erro.toStdString();
        exec(QStringLiteral("UPDATE TIPODOCUMENTO SET FISCAL = 'S' WHERE TIPO_NOTA = 'CF'"));
        const auto r = Pdv::registrosMovimentoEcf(db(), paramDb(), dia, dia);
        exec(QStringLiteral("UPDATE TIPODOCUMENTO SET FISCAL = 'N' WHERE TIPO_NOTA = 'CF'"));
        ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString();
        QStringList r04, r05;
        for (const QString &l : *r) {
            if (l.startsWith(QStringLiteral("R04")))
                r04 << l;
            if (l.startsWith(QStringLiteral("R05")))
                r05 << l;
        }
        ASSERT_EQ(r04.size(), 1) << r->join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(r04.at(0).contains(ccf + coo)) << r04.at(0).toStdString();
        ASSERT_EQ(r05.size(), 2);
        for (const QString &l : r05)
            EXPECT_TRUE(l.contains(coo + ccf)) << l.toStdString();
    }
}

// Killed after the printer cancelled the coupon with F4 and before the
// cancelled coupon was recorded, on every vendor that cancels one: the sale
// stored before the printer was asked is found at the start and recorded
// as the cancelled coupon, once (a second start writes nothing more), and
// the printer's cancellations equal the books'.
TEST_F(Mortes, ACouponCancelledBeforeItsRecordingIsRecordedOnceAtTheStart)
{
    for (int tipo : {Pdv::ImpressoraBematech, Pdv::ImpressoraDaruma, Pdv::ImpressoraSweda, Pdv::ImpressoraElgin}) {
        SCOPED_TRACE(MortePdv::nomeVendor(tipo));
        ASSERT_NO_FATAL_FAILURE(novoCaixa(tipo));
        ASSERT_NO_FATAL_FAILURE(mata(tipo, Fluxo::Cancelamento, Etapa::CupomCancelado));
        ASSERT_EQ(ecf().cupom->estagio, Ecf::Cupom::Estagio::Cancelado);
        const QString coo = QString::number(ecf().cupom->coo).rightJustified(6, QLatin1Char('0'));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIO WHERE NUMERO_CUPOM = ?"), {coo}).toInt(), 1);
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO WHERE CODORCAMENTO > 0")).toInt(), 0);
        for (int inicio = 0; inicio < 2; ++inicio) {
            SCOPED_TRACE(inicio);
            auto v = abreVenda();
            EXPECT_FALSE(v->cupomAberto());
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIO")).toInt(), 0);
            QSqlQuery q(db());
            ASSERT_TRUE(q.exec(QStringLiteral("SELECT CODORCAMENTO, NUM_DOC, VALORINICIAL, QUITADO FROM ORCAMENTO WHERE "
                                              "CODORCAMENTO > 0 AND STATUS = 'Cancelada'")));
            ASSERT_TRUE(q.next()) << "the cancelled coupon was not recorded";
            EXPECT_EQ(q.value(1).toString().trimmed(), coo);
            EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 12.5 + 8.0);
            EXPECT_EQ(q.value(3).toString().trimmed(), QStringLiteral("C"));
            EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ITENS WHERE COD_ITE_OR = ?"), {q.value(0)}).toInt(), 2);
            EXPECT_FALSE(q.next()) << "recorded twice";
        }
        const QStringList violacoes = confere(tipo, Fluxo::Cancelamento);
        EXPECT_TRUE(violacoes.isEmpty()) << violacoes.join(QLatin1Char('\n')).toStdString();
    }
}

// Killed after the printer cancelled the coupon with F4 and before the
// cancelled coupon was recorded; at the restart the cashier first makes
// another of the printer's documents (a withdrawal, a supply, an X reading)
// and then opens the sale screen, or closes the day straight away: the
// coupon is recorded as cancelled once, with its own COO and CCF, whatever
// came first and at the latest before the Z, whose cancellations equal the
// books', and the day's movement file lists it with "S". Likewise a Sweda
// whose till stopped with the coupon open, which its closing cancels, and
// an imported pre-sale whose coupon F12 cancelled: the pre-sale's document
// is the cancelled coupon, with its COO, CCF, serial and till number.
TEST_F(Mortes, ACouponCancelledBeforeItsRecordingIsRecordedWhateverTheCashierDoesFirst)
{
    enum class Primeiro { Sangria, Suprimento, LeituraX, Fechamento };
    struct Caso {
        int tipo;
        Primeiro primeiro;
        bool abertoNaParada = false; // the till stopped with the coupon open
        Fluxo fluxo = Fluxo::Cancelamento;
    };
    const Caso casos[] = {{Pdv::ImpressoraBematech, Primeiro::Sangria},
                          {Pdv::ImpressoraBematech, Primeiro::Fechamento},
                          {Pdv::ImpressoraDaruma, Primeiro::Suprimento},
                          {Pdv::ImpressoraDaruma, Primeiro::LeituraX},
                          {Pdv::ImpressoraDaruma, Primeiro::Fechamento},
                          {Pdv::ImpressoraSweda, Primeiro::Fechamento, true},
                          {Pdv::ImpressoraBematech, Primeiro::Fechamento, false, Fluxo::CancelamentoPreVenda},
                          {Pdv::ImpressoraDaruma, Primeiro::Fechamento, false, Fluxo::CancelamentoPreVenda}};
    Ecf::DelayZero semPausa;
    // A cash entry of the cash manager for the day operation `op`.
    auto diaFiscal = [&](Caixa::Operacao op, qint64 credito, qint64 debito) {
        Caixa::Lancamento l = Caixa::novoLancamento(op, 1, MortePdv::Caixa);
        if (op == Caixa::Operacao::Sangria)
            l.descricao = QStringLiteral("SANGRIA");
        if (op == Caixa::Operacao::Suprimento)
            l.descricao = QStringLiteral("SUPRIMENTO");
        l.credito = Dinheiro::deCentavos(credito);
        l.debito = Dinheiro::deCentavos(debito);
        l.especificacao = 1;
        l.usuario = 1;
        Pdv::DiaFiscalPdv dia(&semPausa);
        return dia.confirma(op, l);
    };
    auto seis = [](int n) { return QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0')); };
    const QString cancelados = QStringLiteral(" FROM ORCAMENTO WHERE CODORCAMENTO > 0 AND STATUS = 'Cancelada'");
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << MortePdv::nomeVendor(c.tipo) << " " << int(c.primeiro) << " "
                                        << MortePdv::nomeFluxo(c.fluxo));
        const bool preVenda = c.fluxo == Fluxo::CancelamentoPreVenda;
        ASSERT_NO_FATAL_FAILURE(novoCaixa(c.tipo));
        auto respostas = std::make_shared<MortePdv::Respostas>();
        Dialogs::setProvider(respostas);
        // The day opened on the printer's day, before the sale.
        QString erro;
        ASSERT_TRUE(MortePdv::abreImpressora(folder(), c.tipo, &erro)) << erro.toStdString();
        ASSERT_TRUE(DM->gravaParametros({{QStringLiteral("R1_NUMERO_FABRICACAO"), ecf().id.serie}}, &erro))
            << erro.toStdString();
        const QDate hoje = Pdv::impressoraCaixa().emulador()->hoje();
        Clock::setFixed(QDateTime(hoje, QTime(10, 0)));
        const Resultado<int> abertura = diaFiscal(Caixa::Operacao::Abertura, 10000, 0);
        ASSERT_TRUE(abertura.ok()) << abertura.recusa().mensagem.toStdString();

        if (c.abertoNaParada) {
            // Two items sold and the till gone: its sale stays as stored.
            auto v = abreVenda();
            ASSERT_TRUE(v->vende(MortePdv::Arroz).ok()) << respostas->textos.join(" | ").toStdString();
            ASSERT_TRUE(v->vende(MortePdv::Feijao).ok()) << respostas->textos.join(" | ").toStdString();
            ASSERT_EQ(ecf().cupom->estagio, Ecf::Cupom::Estagio::Vendendo);
        } else {
            ASSERT_NO_FATAL_FAILURE(mata(c.tipo, c.fluxo, Etapa::CupomCancelado));
            ASSERT_EQ(ecf().cupom->estagio, Ecf::Cupom::Estagio::Cancelado);
        }
        const QString coo = seis(ecf().cupom->coo), ccf = seis(ecf().cupom->ccf);
        const int documentos = ecf().coo;
        ASSERT_EQ(scalar(QStringLiteral("SELECT COUNT(*)") + cancelados).toInt(), 0);
        Dialogs::setProvider(respostas);

        switch (c.primeiro) {
        case Primeiro::Sangria:
        case Primeiro::Suprimento: {
            const bool sangria = c.primeiro == Primeiro::Sangria;
            const Resultado<int> r = diaFiscal(sangria ? Caixa::Operacao::Sangria : Caixa::Operacao::Suprimento,
                                               sangria ? 0 : 500, sangria ? 500 : 0);
            ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString();
            break;
        }
        case Primeiro::LeituraX:
            Pdv::LeituraXPrincipal(&semPausa);
            break;
        case Primeiro::Fechamento: {
            const Resultado<int> r = diaFiscal(Caixa::Operacao::Fechamento, 0, 10000);
            ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString() << " | "
                                << respostas->textos.join(" | ").toStdString();
            break;
        }
        }
        // Another document of the printer came after the cancelled coupon.
        EXPECT_GT(ecf().coo, documentos);
        // The sale screen opens (twice): nothing is recorded again.
        for (int inicio = 0; inicio < 2; ++inicio)
            abreVenda();
        Dialogs::setProvider(dialogs);

        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIO")).toInt(), 0);
        QSqlQuery q(db());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT CODORCAMENTO, NUM_DOC, PAF_CCF, VALORINICIAL, DATA, PAF_NUM_FABRI, "
                                          "PAF_NUM_CAIXA")
                           + cancelados));
        ASSERT_TRUE(q.next()) << "the cancelled coupon was not recorded";
        EXPECT_EQ(q.value(1).toString().trimmed(), coo);
        EXPECT_EQ(q.value(2).toString().trimmed(), ccf);
        EXPECT_DOUBLE_EQ(q.value(3).toDouble(), preVenda ? 25.0 : 12.5 + 8.0);
        EXPECT_EQ(q.value(4).toDate(), hoje);
        EXPECT_EQ(q.value(5).toString().trimmed(), ecf().id.serie);
        EXPECT_EQ(q.value(6).toString().trimmed(), QStringLiteral("12"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ITENS WHERE COD_ITE_OR = ? AND PAF_COO = ? AND PAF_CCF = ?"),
                         {q.value(0), coo, ccf})
                      .toInt(),
                  preVenda ? 1 : 2);
        EXPECT_FALSE(q.next()) << "recorded twice";

        if (c.primeiro != Primeiro::Fechamento) {
            const QStringList violacoes = confere(c.tipo, c.fluxo);
            EXPECT_TRUE(violacoes.isEmpty()) << violacoes.join(QLatin1Char('\n')).toStdString();
            continue;
        }
        // The Z: its cancellations are the books', and the day's movement
        // file has the coupon, cancelled.
        ASSERT_EQ(ecf().memoriaFiscal.size(), 1);
        EXPECT_EQ(Dinheiro::doBanco(scalar(QStringLiteral("SELECT SUM(VALORINICIAL - DESCONTO)") + cancelados)),
                  ecf().memoriaFiscal.last().totais.value(QStringLiteral("CANC")));
        exec(QStringLiteral("UPDATE TIPODOCUMENTO SET FISCAL = 'S' WHERE TIPO_NOTA = 'CF'"));
        const auto r = Pdv::registrosMovimentoEcf(db(), paramDb(), hoje, hoje);
        exec(QStringLiteral("UPDATE TIPODOCUMENTO SET FISCAL = 'N' WHERE TIPO_NOTA = 'CF'"));
        ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString();
        const QStringList r04 = r->filter(QRegularExpression(QStringLiteral("^R04")));
        ASSERT_EQ(r04.size(), 1) << r->join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(r04.at(0).mid(46, 12), ccf + coo) << r04.at(0).toStdString();
        EXPECT_EQ(r04.at(0).mid(122, 1), QStringLiteral("S")) << r04.at(0).toStdString();
    }
}

// A card sale approved, its coupon closed and the sale recorded, then a kill
// before the confirmation: at the restart the transaction left pending is
// confirmed (CNF), never cancelled, on every vendor that takes cards; killed
// before the recording, the sale is recorded at the start and its card
// confirmed too.
TEST_F(Mortes, APendingCardOfARecordedSaleIsConfirmedAtTheRestart)
{
    struct Caso {
        int tipo;
        Etapa etapa;
    };
    const Caso casos[] = {{Pdv::ImpressoraBematech, Etapa::VendaGravada},
                          {Pdv::ImpressoraDaruma, Etapa::VendaGravada},
                          {Pdv::ImpressoraDaruma, Etapa::CupomFechado}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << MortePdv::nomeVendor(c.tipo) << " " << int(c.etapa));
        ASSERT_NO_FATAL_FAILURE(novoCaixa(c.tipo));
        ASSERT_NO_FATAL_FAILURE(mata(c.tipo, Fluxo::Cartao, c.etapa));
        ASSERT_TRUE(Tef::redePendente(MortePdv::pastasTef(folder())).has_value());
        auto sim = MortePdv::abreTef(folder());
        if (c.etapa == Etapa::CupomFechado) {
            dialogs->answerYes();
            abreVenda();
        }
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO WHERE TIPOVENDA = ?"),
                         {Pdv::textoFinalizadora(Pdv::Finalizadora::Cartao)})
                      .toInt(),
                  1);
        dialogs->clear();
        EXPECT_EQ(Pdv::cancelaTransacaoPendente(), Pdv::ResultadoPendente::Confirmada);
        sim->processa();
        ASSERT_EQ(sim->recebidos(QStringLiteral("CNF")).size(), 1);
        EXPECT_TRUE(sim->recebidos(QStringLiteral("NCN")).isEmpty());
        EXPECT_TRUE(dialogs->last().startsWith(QStringLiteral("Dados da Transação Confirmada")))
            << dialogs->last().toStdString();
        EXPECT_EQ(Pdv::cancelaTransacaoPendente(), Pdv::ResultadoPendente::Nenhuma);
        const QStringList violacoes = confere(c.tipo, Fluxo::Cartao);
        EXPECT_TRUE(violacoes.isEmpty()) << violacoes.join(QLatin1Char('\n')).toStdString();
    }
}

// A coupon open on the printer that no sale of this till holds (left by a
// till stopped between the opening and its row, before rows came first): the
// start takes it back with the printer's items as its lines, or, with no
// item, as an empty sale that F4 cancels; a coupon whose closing began
// without a stored payment is cancelled on the printer with a notice. Either
// way the till sells again.
TEST_F(Mortes, APrinterCouponWithoutItsSaleIsTakenBackOrCancelled)
{
    enum class Como { ComItens, SemItens, Fechando };
    for (int tipo : {Pdv::ImpressoraBematech, Pdv::ImpressoraDaruma, Pdv::ImpressoraSweda, Pdv::ImpressoraElgin})
        for (Como como : {Como::ComItens, Como::SemItens, Como::Fechando}) {
            SCOPED_TRACE(testing::Message() << MortePdv::nomeVendor(tipo) << " " << int(como));
            ASSERT_NO_FATAL_FAILURE(novoCaixa(tipo));
            QString erro;
            ASSERT_TRUE(MortePdv::abreImpressora(folder(), tipo, &erro)) << erro.toStdString();
            Ecf::EmuladorEcf &e = *Pdv::impressoraCaixa().emulador();
            ASSERT_EQ(e.abreCupom(QString()), Ecf::Falha::Nenhuma);
            const int coo = e.estado().cupom->coo;
            if (como != Como::SemItens) {
                ASSERT_EQ(e.vendeItem(MortePdv::Arroz, QStringLiteral("ARROZ"), QStringLiteral("T17%"),
                                      QStringLiteral("2"), QStringLiteral("12,50"), QStringLiteral("UN")),
                          Ecf::Falha::Nenhuma);
                ASSERT_EQ(e.vendeItem(MortePdv::Feijao, QStringLiteral("FEIJAO"), QStringLiteral("T17%"),
                                      QStringLiteral("1"), QStringLiteral("8,00"), QStringLiteral("UN")),
                          Ecf::Falha::Nenhuma);
                ASSERT_EQ(e.cancelaItem(2), Ecf::Falha::Nenhuma);
            }
            if (como == Como::Fechando) {
                ASSERT_EQ(e.totaliza(true, Dinheiro()), Ecf::Falha::Nenhuma);
            }
            dialogs->clear();
            auto v = abreVenda();
            switch (como) {
            case Como::ComItens: {
                EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Existe Cupom Aberto")});
                EXPECT_TRUE(v->cupomAberto());
                EXPECT_EQ(v->numeroCupom().toInt(), coo);
                EXPECT_EQ(v->total(), Dinheiro::deCentavos(2500));
                EXPECT_EQ(v->contadorItens(), 2);
                QSqlQuery q(db());
                q.exec(QStringLiteral("SELECT NUMERO, CODIGOPROD, QUANT, VALOR, SITUACAO_ITEM FROM AUXILIOVENDA ORDER BY NUMERO"));
                QStringList linhas;
                while (q.next())
                    linhas << QStringLiteral("%1 %2 %3 %4 %5")
                                  .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                       q.value(3).toString(), q.value(4).toString());
                EXPECT_EQ(linhas, (QStringList{QStringLiteral("1 1 2 12,50 N"), QStringLiteral("2 2 1 8,00 C")}));
                ASSERT_TRUE(v->vende(MortePdv::Feijao).ok()) << dialogs->texts().join(" | ").toStdString();
                EXPECT_EQ(e.estado().cupom->itens.last().numero, 3);
                ASSERT_TRUE(Pdv::fechaVendaPdv(*v, MortePdv::pagamento(Pdv::Finalizadora::Dinheiro, v->total())).ok());
                EXPECT_DOUBLE_EQ(scalar(QStringLiteral("SELECT VALORINICIAL FROM ORCAMENTO WHERE CODORCAMENTO > 0")).toDouble(),
                                 33.0);
                break;
            }
            case Como::SemItens:
                EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Existe Cupom Aberto")});
                EXPECT_TRUE(v->cupomAberto());
                // F4 (the session's user is a supervisor) cancels it.
                ASSERT_TRUE(v->teclaF4().ok()) << dialogs->texts().join(" | ").toStdString();
                EXPECT_EQ(e.estado().cupom->estagio, Ecf::Cupom::Estagio::Cancelado);
                EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIO")).toInt(), 0);
                break;
            case Como::Fechando:
                ASSERT_EQ(dialogs->texts().size(), 1) << dialogs->texts().join(" | ").toStdString();
                EXPECT_TRUE(dialogs->texts().at(0).startsWith(
                    QStringLiteral("O cupom %1 estava aberto na impressora fiscal sem a sua venda neste caixa e foi "
                                   "cancelado na impressora.")
                        .arg(v->numeroCupom().isEmpty() ? QString::number(coo).rightJustified(6, QLatin1Char('0'))
                                                        : v->numeroCupom())))
                    << dialogs->texts().at(0).toStdString();
                EXPECT_FALSE(v->cupomAberto());
                EXPECT_EQ(e.estado().cupom->estagio, Ecf::Cupom::Estagio::Cancelado);
                break;
            }
            v.reset();
            const QStringList violacoes = confere(tipo, Fluxo::Item);
            EXPECT_TRUE(violacoes.isEmpty()) << violacoes.join(QLatin1Char('\n')).toStdString();
        }
}
