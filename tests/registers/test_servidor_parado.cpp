// A register on a database server that stops answering, through a relay of
// the test's own: "Gravar" waits no longer than the setting (and as much
// again for the check of the server), says so in Portuguese, writes nothing
// and keeps the typed values, which "Gravar" saves once the server answers.
#include "registers/Fixture.h"

#include "registers/common/screens/TFrmTransportadora.h"

#include "support/LojaNoServidor.h"

#include <QElapsedTimer>

namespace {

class ServidorParado : public RegistrosTest {
protected:
    void SetUp() override
    {
        RegistrosTest::SetUp();
        exec("INSERT INTO TRANSPORTADORA (CONTROLE, EMPRESA, CONTATO, ESTADO, CGC, INSCRICAO) "
             "VALUES (1, 'RAPIDO SUL', 'ANA', 'PR', '11222333000181', 'ISENTO')");
        m_loja = std::make_unique<LojaNoServidor>(mainPath(), 1);
        if (!m_loja->pronta())
            GTEST_SKIP() << "no local Firebird server";
        QString erro;
        ASSERT_TRUE(m_loja->conecta(&erro)) << erro.toStdString();
    }
    void TearDown() override
    {
        m_loja.reset();
        RegistrosTest::TearDown();
    }
    QString contatoNoServidor()
    {
        return m_loja->valorDireto(QStringLiteral("SELECT CONTATO FROM TRANSPORTADORA WHERE CONTROLE = 1")).toString();
    }
    std::unique_ptr<LojaNoServidor> m_loja;
};

TEST_F(ServidorParado, SavingOnAFrozenServerEndsWithTheMessageAndKeepsTheTypedValues)
{
    auto a = abre<TFrmTransportadora>();
    ASSERT_EQ(texto(a.get(), "EditControle"), QStringLiteral("1"));
    clica(a.get(), "BtnEditar");
    Ui::type(a.get(), "EditContato", "CARLOS");

    m_loja->rele().congela(true);
    QElapsedTimer relogio;
    relogio.start();
    clica(a.get(), "BtnGravar");
    EXPECT_LE(relogio.elapsed(), 6000);
    const QString ditos = dialogs->texts().join(QStringLiteral(" | "));
    EXPECT_TRUE(ditos.contains(QStringLiteral("não respondeu em 1 segundos"))) << ditos.toStdString();
    EXPECT_TRUE(ditos.contains(QStringLiteral("Nada dela foi gravado."))) << ditos.toStdString();
    EXPECT_FALSE(ditos.contains(QStringLiteral("Error"))) << ditos.toStdString();
    EXPECT_EQ(texto(a.get(), "EditContato"), QStringLiteral("CARLOS"));

    m_loja->rele().congela(false);
    EXPECT_EQ(contatoNoServidor(), QStringLiteral("ANA"));

    // The server answers again: "Gravar" once more connects anew and saves
    // what is on screen.
    dialogs->clear();
    clica(a.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Registro atualizado com sucesso!!")});
    EXPECT_EQ(contatoNoServidor(), QStringLiteral("CARLOS"));
}

} // namespace
