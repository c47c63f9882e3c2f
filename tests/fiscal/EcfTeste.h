#pragma once
// A fresh till folder with an emulated printer of one vendor, the clock fixed
// and the "C:\" folder mapped inside the till folder.
#include "core/Clock.h"
#include "core/Config.h"
#include "fiscal/logic/EmuladorEcf.h"
#include "support/ScriptedDialogs.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace EcfTeste {

inline const QDateTime Agora(QDate(2026, 3, 10), QTime(10, 0, 0));

class Base : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pasta.isValid());
        m_programaAntes = Config::programFolder();
        Config::setProgramFolder(pasta.path());
        Clock::setFixed(Agora);
        dialogos = ScriptedDialogs::install();
    }
    void TearDown() override
    {
        ecf.reset();
        Clock::setFixed(QDateTime());
        Config::setProgramFolder(m_programaAntes);
    }

    // The printer of the till folder, opened for `f`.
    Ecf::EmuladorEcf &abre(Ecf::Fabricante f)
    {
        ecf = std::make_unique<Ecf::EmuladorEcf>(pasta.filePath(QStringLiteral("caixa")));
        QString erro;
        EXPECT_TRUE(ecf->abre(f, QString(), &erro)) << erro.toStdString();
        return *ecf;
    }

    void falhas(const std::function<void(Ecf::Falhas &)> &muda)
    {
        Ecf::Falhas f = ecf->falhas();
        muda(f);
        ASSERT_TRUE(ecf->gravaFalhas(f));
    }

    QString bobina() const { return ecf->bobina().join(QLatin1Char('\n')); }

    QTemporaryDir pasta;
    std::unique_ptr<Ecf::EmuladorEcf> ecf;
    std::shared_ptr<ScriptedDialogs> dialogos;

private:
    QString m_programaAntes;
};

// Counters to compare before and after a script.
struct Contadores {
    int coo = 0, ccf = 0, gnf = 0, crz = 0;
    qint64 gt = 0;
    static Contadores de(const Ecf::EmuladorEcf &e)
    {
        const auto &s = e.estado();
        return {s.coo, s.ccf, s.gnf, s.crz, s.grandeTotal.centavos()};
    }
};

} // namespace EcfTeste
