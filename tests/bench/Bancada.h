#pragma once
// What every benchmark program shares: its timings and the shop it runs on.
#include "support/ScriptedDialogs.h"

#include <QElapsedTimer>
#include <QString>
#include <memory>
#include <vector>

namespace Bancada {

// Milliseconds since `t` started.
double ms(const QElapsedTimer &t);
// The middle value (0 for none) and the largest (0 for none).
double mediana(std::vector<double> v);
double maximo(const std::vector<double> &v);

// A fresh shop database in `pasta` (from the test templates), message boxes
// answered by a script, the clock fixed at 13/12/2026 10:00 (the generated
// data's today), the data module connected and the administrator logged into
// company 1. Prints why and returns null when there is no database.
// `preenchida`: `pasta` is a program folder already filled by gera_dados.
std::shared_ptr<ScriptedDialogs> abreLoja(const QString &pasta, bool preenchida = false);

} // namespace Bancada
