#include "Bancada.h"

#include "GeradorDados.h"
#include "core/Clock.h"
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Sessao.h"
#include "support/TestDb.h"

#include <algorithm>
#include <cstdio>

namespace Bancada {

double ms(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

double mediana(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

double maximo(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

std::shared_ptr<ScriptedDialogs> abreLoja(const QString &pasta, bool preenchida)
{
    try {
        if (!preenchida)
            TestDb::installTemplates(pasta);
    } catch (const std::exception &e) {
        std::printf("no database: %s\n", e.what());
        return nullptr;
    }
    auto dialogos = ScriptedDialogs::install();
    Clock::setFixed(QDateTime(GeradorDados::Hoje, QTime(10, 0)));
    Clock::setPauseFactor(0);
    Config::setProgramFolder(pasta);
    DM = new TDM;
    QString erro;
    if (!DM->conectaParametro(&erro) || !DM->conectaPrincipal(Config::databaseName(), &erro)) {
        std::printf("no database: %s\n", qPrintable(erro));
        return nullptr;
    }
    sessao().EditCodUSU = QStringLiteral("1");
    sessao().EditNomeUSU = TestDb::AdminName;
    sessao().EditCoEmpresa = QStringLiteral("1");
    return dialogos;
}

} // namespace Bancada
