// The record routines that need no window: the session's company and IIf.
#include "core/RotinasRegistro.h"
#include "core/Sessao.h"
#include "support/TestDb.h"

namespace {

class Registros : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loginAdmin();
    }
};

TEST_F(Registros, SessionCompany)
{
    EXPECT_EQ(LocalizaEmpresaAtual().value("NOME1").toString(), QStringLiteral("EMPRESA"));
    // Each text replaces the session's company code: an unknown number, an empty text, a condition
    // in SQL. The last must find no row either, so the code may not act as part of the statement.
    for (const char *codigo : {"99", "", "1 OR 1=1"}) {
        sessao().EditCoEmpresa = codigo;
        EXPECT_TRUE(LocalizaEmpresaAtual().isEmpty()) << codigo;
    }
}

TEST(IIf, ChoosesByTheCondition)
{
    EXPECT_EQ(IIfTexto(true, "SIM", "NAO"), QStringLiteral("SIM"));
    EXPECT_EQ(IIfTexto(false, "SIM", "NAO"), QStringLiteral("NAO"));
    // The chosen value comes back as text, so the two choices may differ in type.
    EXPECT_EQ(IIfVariant(true, 12, "x"), QStringLiteral("12"));
    EXPECT_EQ(IIfVariant(false, 12, 2.5), QStringLiteral("2.5"));
}

} // namespace
