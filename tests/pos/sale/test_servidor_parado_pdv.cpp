// The till on a database server that stops answering, through a relay of the
// test's own: a scanned code waits no longer than the setting (and as much
// again for the check of the server), is refused with the message in
// Portuguese and leaves no line; once the server answers, the next scan
// connects anew and sells.
#include "VendaTeste.h"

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

} // namespace
