// Renders the registers to PNGs under $VENDRAL_SHOTS (skipped when unset).
#include "registers/Fixture.h"

#include "registers/common/screens/TFrmCadCidade.h"
#include "registers/common/screens/TFrmFornecedores.h"
#include "registers/common/screens/TFrmFuncionarios.h"
#include "registers/common/screens/TFrmTransportadora.h"

#include <QTabWidget>

namespace {

using Telas = RegistrosTest;

// Puts a few rows in each register, then opens four register windows in turn and saves pictures of
// each one as it opens or browses and again in its search page or in edit mode. The rows must go
// in before the windows open. The pictures are not compared with anything: a step fails only when
// the grab reports failure, and the remaining pictures are still tried.
TEST_F(Telas, Screenshots)
{
    const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
    // An empty variable counts as unset, and the skip comes before the first insert.
    if (pasta.isEmpty())
        GTEST_SKIP() << "VENDRAL_SHOTS not set";
    cidade(1, "3550308", "SAO PAULO", "SP", "01000-000");
    cidade(2, "3304557", "RIO DE JANEIRO", "RJ");
    // The doubled quotes store D'AVILA, because the name stands in the SQL text itself and is not
    // a bound value.
    exec("INSERT INTO TBFORNECEDOR (CONTROLE, CODIGO, EMPRESA, FANTASIA, CIDADE, ESTADO, F_CODCIDADE, CGC, "
         "INSCRICAO, TELEFONE, CONTATO, DATA_CADASTRO) VALUES (1, '10', 'D''AVILA COMERCIO LTDA', 'D''AVILA', "
         "'SAO PAULO', 'SP', '3550308', '11222333000181', 'ISENTO', '1133334444', 'JOSE', '2026-01-02')");
    exec("INSERT INTO TRANSPORTADORA (CONTROLE, EMPRESA, CONTATO, CIDADE, ESTADO) VALUES (1, 'RAPIDO SUL', 'ANA', "
         "'CURITIBA', 'PR')");
    exec("INSERT INTO CARGOS (C_CODIGO, C_DESCRICAO) VALUES (1, 'VENDEDOR')");
    exec("INSERT INTO FUNCIONARIOS (CODIGO, NOME, COD_CARGO, COMISSAO, TELEFONE) VALUES (1, 'MARIA DA SILVA', 1, 2.5, "
         "'1133334444')");

    auto forn = abre<TFrmFornecedores>();
    clica(forn.get(), "BtnProximo");
    EXPECT_TRUE(Ui::grab(forn.get(), pasta + "/fornecedores.png"));
    clica(forn.get(), "BtnLocalizar");
    EXPECT_TRUE(Ui::grab(forn.get(), pasta + "/fornecedores-consulta.png"));
    forn.reset();

    auto transp = abre<TFrmTransportadora>();
    EXPECT_TRUE(Ui::grab(transp.get(), pasta + "/transportadora.png"));
    clica(transp.get(), "BtnLocalizar");
    EXPECT_TRUE(Ui::grab(transp.get(), pasta + "/transportadora-consulta.png"));
    transp.reset();

    auto func = abre<TFrmFuncionarios>();
    EXPECT_TRUE(Ui::grab(func.get(), pasta + "/funcionarios.png"));
    clica(func.get(), "BtnEditar");
    EXPECT_TRUE(Ui::grab(func.get(), pasta + "/funcionarios-edicao.png"));
    // Leaves edit mode first, so the window is not destroyed with an edit pending.
    clica(func.get(), "BtnCancelar");
    func.reset();

    auto cid = abre<TFrmCadCidade>();
    EXPECT_TRUE(Ui::grab(cid.get(), pasta + "/cidades.png"));
    clica(cid.get(), "BtnLocalizar");
    EXPECT_TRUE(Ui::grab(cid.get(), pasta + "/cidades-consulta.png"));
}

} // namespace
