// The walk over every screen the till registers: each numeric field refuses
// "1e308", "inf", "nan", "-5" and "a2" with a message and nothing is written
// (support/PasseioNumerico.h).
#include "Telas.h"
#include "pdv_app/PdvTest.h"
#include "support/PasseioNumerico.h"

#include <iostream>

using CamposNumericosPdv = PdvTest;

TEST_F(CamposNumericosPdv, EveryScreenRefusesImpossibleNumbersAndWritesNothing)
{
    loginAdmin();
    registraTelasPdv();
    criaJanela();
    const PasseioNumerico::Relatorio r = PasseioNumerico::percorreTelas(db(), principal.get());
    EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(r.semVerificacao.isEmpty()) << r.semVerificacao.join(QLatin1Char('\n')).toStdString();
    std::cout << "[ walk     ] " << r.telas.size() << " screens, " << r.campos << " numeric fields" << std::endl;
}
