// Renders the finance registers to PNGs under $VENDRAL_SHOTS (skipped when unset).
#include "finance/Fixture.h"

#include "finance/common/screens/TFrmBanco.h"
#include "finance/common/screens/TFrmEspecieConta.h"
#include "finance/common/screens/TFrmEspecificacaoConta.h"
#include "finance/common/screens/TFrmOperadoraCartao.h"
#include "finance/common/screens/TFrmTipoDocumento.h"
#include "finance/common/screens/TFrmTipoVenda.h"

namespace {

using TelasFinanceiras = FinanceiroTest;

// Builds one form of type T, shows it at 1024 x 768 and saves its picture under the given path.
// The form is destroyed on return, so no window is left open behind the next one.
template <class T>
void fotografa(const QString &arquivo)
{
    auto form = std::make_unique<T>();
    form->resize(1024, 768);
    form->show();
    // Lets the queued show, layout and paint events run before the grab.
    QApplication::processEvents();
    EXPECT_TRUE(Ui::grab(form.get(), arquivo));
}

TEST_F(TelasFinanceiras, Screenshots)
{
    const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
    // GTEST_SKIP returns from the test, so no path such as "/banco.png" is built from an empty
    // folder.
    if (pasta.isEmpty())
        GTEST_SKIP() << "VENDRAL_SHOTS not set";
    fotografa<TFrmEspecificacaoConta>(pasta + "/especificacao.png");
    fotografa<TFrmEspecieConta>(pasta + "/especie.png");
    fotografa<TFrmBanco>(pasta + "/banco.png");
    fotografa<TFrmOperadoraCartao>(pasta + "/operadora.png");
    fotografa<TFrmTipoDocumento>(pasta + "/tipodocumento.png");
    fotografa<TFrmTipoVenda>(pasta + "/tipovenda.png");
}

} // namespace
