#pragma once
// A till killed (kill -9) in a child process and started anew: what the kill
// tests share. The child (`mataFilhoQuandoPronto`) runs one test of its own
// (a "...Filho" suite) that reads its folder and step from the environment.
#include "core/Config.h"
#include "core/DataModule.h"
#include "pos/sale/logic/ImpressoraCaixa.h"
#include "support/Programa.h"

#include <QCoreApplication>
#include <QProcess>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace FilhoPdv {

// Whether the child's end is checked to be the kill's (a crash exit): a
// child that ended by itself between its "pronto" and the kill would
// otherwise go unnoticed.
enum class Fim { NaoConferido, PelaMorte };

// The till's printer of `tipo` taken again on its folder `pastaEcf`, as
// most kill tests take it after the restart.
inline std::function<bool(QString *erro)> impressora(int tipo, const QString &pastaEcf)
{
    return [tipo, pastaEcf](QString *erro) { return Pdv::impressoraCaixa().abre(tipo, pastaEcf, erro); };
}

// The till's printer let go and both databases closed, for the child to
// take them; the child started on `teste` ("Suite.Test") with `variaveis`
// added to its environment (offscreen, outside the caller's shards) and
// killed once it says "pronto"; then both databases connected again, as a
// till starting anew, and the printer taken again by `reabreImpressora`
// (each test takes it its own way). A failure stops the caller: call it
// through ASSERT_NO_FATAL_FAILURE.
inline void mataQuandoPronto(const QString &teste, const std::vector<std::pair<QString, QString>> &variaveis,
                             const std::function<bool(QString *erro)> &reabreImpressora,
                             Fim fim = Fim::NaoConferido)
{
    Pdv::impressoraCaixa().fecha();
    DM->desconectaPrincipal();
    DM->IBDatabaseParametro().close();

    bool morto = false;
    ASSERT_NO_FATAL_FAILURE(mataFilhoQuandoPronto(teste, variaveis, &morto));
    if (fim == Fim::PelaMorte) {
        EXPECT_TRUE(morto);
    }

    QString erro;
    ASSERT_TRUE(DM->conectaParametro(&erro)) << erro.toStdString();
    ASSERT_TRUE(DM->conectaPrincipal(Config::databaseName(), &erro)) << erro.toStdString();
    ASSERT_TRUE(reabreImpressora(&erro)) << erro.toStdString();
}

} // namespace FilhoPdv
