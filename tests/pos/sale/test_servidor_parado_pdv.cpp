// The till on a database server that stops answering, through a relay of the
// test's own: a scanned code waits no longer than the setting (and as much
// again for the check of the server), is refused with the message in
// Portuguese and leaves no line; once the server answers, the next scan
// connects anew and sells. A sale whose coupon the printer closed while the
// server froze is told so and recorded, once, when the server answers.
#include "VendaTeste.h"

#include "pos/payment/logic/FechamentoCupomPdv.h"
#include "support/LojaNoServidor.h"
#include "support/ScriptedDialogs.h"
#include "ui/Tela.h"

#include <QElapsedTimer>

namespace {

class PdvServidorParado : public VendaTeste::Base {
protected:
    void SetUp() override
    {
        VendaTeste::Base::SetUp();
        m_loja = std::make_unique<LojaNoServidor>(mainPath(), 1);
        if (!m_loja->pronta())
            GTEST_SKIP() << "no local Firebird server";
        QString erro;
        ASSERT_TRUE(m_loja->conecta(&erro)) << erro.toStdString();
    }
    void TearDown() override
    {
        venda.reset();
        m_loja.reset();
        VendaTeste::Base::TearDown();
    }
    std::unique_ptr<LojaNoServidor> m_loja;
};

TEST_F(PdvServidorParado, AScanOnAFrozenServerEndsWithTheMessageAndTheNextOneSells)
{
    impressora(9);
    Pdv::VendaPdv &v = abreVenda();
    ASSERT_TRUE(v.vende(VendaTeste::Arroz).ok());
    ASSERT_EQ(linhas(), 1);

    m_loja->rele().congela(true);
    QElapsedTimer relogio;
    relogio.start();
    // As the sale screen runs a scan: a database failure is shown.
    Resultado<> r;
    const bool rodou = Tela::executa(nullptr, [&] { r = v.vende(VendaTeste::Feijao); });
    EXPECT_LE(relogio.elapsed(), 6000);
    EXPECT_FALSE(rodou && r.ok());
    const QString ditos = dialogs->texts().join(QStringLiteral(" | ")) + QStringLiteral(" | ")
                          + (!rodou || r.ok() ? QString() : r.recusa().mensagem);
    EXPECT_TRUE(ditos.contains(QStringLiteral("não respondeu em 1 segundos"))) << ditos.toStdString();
    EXPECT_FALSE(ditos.contains(QStringLiteral("Error"))) << ditos.toStdString();

    m_loja->rele().congela(false);
    dialogs->clear();
    EXPECT_TRUE(v.vende(VendaTeste::Oleo).ok()) << dialogs->texts().join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(linhas(), 2); // the frozen scan left no line
}

TEST_F(PdvServidorParado, ACouponClosedWhileTheServerFreezesIsRecordedOnceWhenItAnswers)
{
    TestDb::insereLinha(QStringLiteral("TIPODOCUMENTO"), {{QStringLiteral("CODIGO"), 12},
                                                          {QStringLiteral("DESCRICAO"), QStringLiteral("CUPOM")},
                                                          {QStringLiteral("TIPO_NOTA"), QStringLiteral("CF")},
                                                          {QStringLiteral("DOC_CFOP"), QStringLiteral("5102")}});
    TestDb::insereLinha(QStringLiteral("ESTOQUE"), {{QStringLiteral("EST_CODIGO_PRO"), 1},
                                                    {QStringLiteral("EST_CODIGO"), 1},
                                                    {QStringLiteral("EST_CODFILIAL"), 1},
                                                    {QStringLiteral("EST_QUANTIDADE"), 100.0}});
    impressora(Pdv::ImpressoraBematech);
    Pdv::VendaPdv &v = abreVenda();
    ASSERT_TRUE(v.vende(VendaTeste::Arroz).ok());
    const QString coo = v.numeroCupom();

    // The server answers again while the cashier reads "Gravar a venda agora?".
    dialogs->clear();
    dialogs->beforeNextQuestion([&] { m_loja->rele().congela(false); });
    dialogs->answerYes();
    ScriptedDialogs *caixas = dialogs.get();
    struct Volta {
        ~Volta() { Pdv::aoFecharCupom() = {}; }
    } volta;
    QElapsedTimer relogio;
    Pdv::aoFecharCupom() = [&] {
        m_loja->rele().congela(true);
        relogio.start();
    };

    Pdv::PagamentoVenda p;
    p.codPlano = 1;
    p.finalizadora = Pdv::Finalizadora::Dinheiro;
    p.codVendedor = 1;
    p.bruto = Dinheiro::deCentavos(1250);
    p.recebido = Dinheiro::deCentavos(2000);
    p.trocoOuRestante = Dinheiro::deCentavos(750);
    Resultado<> r;
    ASSERT_TRUE(Tela::executa(nullptr, [&] { r = Pdv::fechaVendaPdv(v, p); }));
    ASSERT_TRUE(r.ok()) << r.recusa().mensagem.toStdString();
    const QStringList textos = caixas->texts();
    ASSERT_EQ(textos.size(), 2) << textos.join(QStringLiteral(" || ")).toStdString();
    EXPECT_TRUE(textos.at(0).contains(QStringLiteral("não respondeu em 1 segundos"))) << textos.at(0).toStdString();
    EXPECT_FALSE(textos.at(0).contains(QStringLiteral("Error"))) << textos.at(0).toStdString();
    EXPECT_TRUE(textos.at(1).contains(QStringLiteral("Gravar a venda agora?"))) << textos.at(1).toStdString();
    EXPECT_FALSE(caixas->pendingAnswers());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM ORCAMENTO WHERE CODORCAMENTO > 0")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT STATUS FROM ORCAMENTO WHERE CODORCAMENTO > 0")).toString().trimmed(),
              QStringLiteral("Pago"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT NUM_DOC FROM ORCAMENTO WHERE CODORCAMENTO > 0")).toString().trimmed(), coo);
    EXPECT_EQ(scalar(QStringLiteral("SELECT EST_QUANTIDADE FROM ESTOQUE WHERE EST_CODIGO_PRO = 1")).toDouble(), 99.0);
    EXPECT_FALSE(v.temLinhas());
    EXPECT_LE(relogio.elapsed(), 8000);
}

} // namespace
