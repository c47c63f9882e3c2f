// The client register at the till: no "Fi&nanceiro" button, and the save
// cleans the texts with the till's accent remover, which keeps punctuation.
#include "registers/ClientesFixture.h"

#include "pos/sale/screens/TFrmCadClientePdv.h"

#include <QPushButton>

namespace {

class CadClientePdv : public ClientesTest {};

TEST_F(CadClientePdv, TheSaveKeepsTheStreetsPunctuationAndThereIsNoFinancialButton)
{
    auto f = abre<TFrmCadClientePdv>();
    auto *financeiro = Ui::find<QPushButton>(f.get(), "BitBtnextrato");
    ASSERT_TRUE(financeiro);
    EXPECT_FALSE(financeiro->isVisible());
    clica(f.get(), "BtnNovo");
    const int codigo = texto(f.get(), "DBEdit1").toInt();
    preenche(f.get(), QStringLiteral("F"), cpfValido(7), QStringLiteral("JOÃO D'ÁVILA"));
    Ui::type(f.get(), "DBEdit15", QStringLiteral("RUA SÃO JOSÉ - D'OURO, 5"));
    Ui::type(f.get(), "DBEdit16", QStringLiteral("JARDIM-ÉDEN"));
    dialogs->clear();
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{ClienteGravado});
    EXPECT_EQ(coluna(codigo, "NOME_CLI").toString(), QStringLiteral("JOAO D\"AVILA"));
    EXPECT_EQ(coluna(codigo, "RUA").toString(), QStringLiteral("RUA SAO JOSE - D\"OURO, 5"));
    EXPECT_EQ(coluna(codigo, "BAIRRO").toString(), QStringLiteral("JARDIM-EDEN"));
}

} // namespace
