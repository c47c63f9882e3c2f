// The walk over every screen of the back office: each numeric field refuses
// numbers no field may take ("1e308", "inf", "nan", "-5", "a2") with a
// message, keeps them refused on Enter and Tab, and nothing is written.
#include "Telas.h"
#include "apps/PrincipalTest.h"
#include "support/PasseioNumerico.h"

#include <iostream>

using CamposNumericosRetaguarda = PrincipalTest;

TEST_F(CamposNumericosRetaguarda, EveryScreenRefusesImpossibleNumbersAndWritesNothing)
{
    entra();
    registraTelasRetaguarda();
    const PasseioNumerico::Relatorio r = PasseioNumerico::percorreTelas(db(), principal.get());
    EXPECT_GE(r.telas.size(), 50) << r.telas.join(QLatin1Char(' ')).toStdString();
    EXPECT_GE(r.campos, 40);
    EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(r.semVerificacao.isEmpty()) << r.semVerificacao.join(QLatin1Char('\n')).toStdString();
    // What the walk covered, for the record.
    std::cout << "[ walk     ] " << r.telas.size() << " screens, " << r.campos << " numeric fields" << std::endl;
}
