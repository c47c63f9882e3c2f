#pragma once
// A fresh till folder with an emulated printer of one vendor, the computer's
// clock fixed, the printer's running time standing still until a test moves
// it, and the "C:\" folder mapped inside the till folder.
#include "core/Clock.h"
#include "core/Config.h"
#include "fiscal/logic/BematechApi.h"
#include "fiscal/logic/EmuladorEcf.h"
#include "fiscal/logic/RelogioEcf.h"
#include "support/ScriptedDialogs.h"

#include <QTemporaryDir>
#include <array>
#include <deque>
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
        Ecf::Relogio::usaCorrido([this] { return corrido; });
        dialogos = ScriptedDialogs::install();
    }
    void TearDown() override
    {
        ecf.reset();
        Ecf::Relogio::usaCorrido({});
        Clock::setFixed(QDateTime());
        Config::setProgramFolder(m_programaAntes);
    }

    QString pastaCaixa() const { return pasta.filePath(QStringLiteral("caixa")); }

    // The printer of the till folder, opened; a folder without one gets a
    // new printer of `f` (as ecfctl makes it).
    Ecf::EmuladorEcf &abre(Ecf::Fabricante f)
    {
        ecf.reset();
        ecf = std::make_unique<Ecf::EmuladorEcf>(pastaCaixa());
        QString erro;
        if (Ecf::EmuladorEcf::temImpressora(pastaCaixa()))
            EXPECT_TRUE(ecf->abre(&erro)) << erro.toStdString();
        else
            EXPECT_TRUE(ecf->cria(f, QString(), &erro)) << erro.toStdString();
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
    qint64 corrido = 0; // the printer's running time, in milliseconds
    std::shared_ptr<ScriptedDialogs> dialogos;

private:
    QString m_programaAntes;
};

// The emulated library with the status bytes and the coupon-number results
// given by script, in order (the last one repeats).
class RoteiroBematech : public Ecf::BematechEmulada {
public:
    using Ecf::BematechEmulada::BematechEmulada;
    std::deque<std::array<int, 4>> bytes{{6, 0, 0, 0}};
    std::deque<int> numeroCupom{1};
    int leituras = 0;
    int habilitacoes = 0;

    int Bematech_FI_RetornoImpressora(int &ack, int &st1, int &st2) override
    {
        int st3 = 0;
        return le(ack, st1, st2, st3);
    }
    int Bematech_FI_RetornoImpressoraMFD(int &ack, int &st1, int &st2, int &st3) override
    {
        return le(ack, st1, st2, st3);
    }
    int Bematech_FI_HabilitaDesabilitaRetornoEstendidoMFD(const char *flag) override
    {
        ++habilitacoes;
        return Ecf::BematechEmulada::Bematech_FI_HabilitaDesabilitaRetornoEstendidoMFD(flag);
    }
    int Bematech_FI_NumeroCupom(char *cupom) override
    {
        const int r = numeroCupom.front();
        if (numeroCupom.size() > 1)
            numeroCupom.pop_front();
        if (r == 1)
            return Ecf::BematechEmulada::Bematech_FI_NumeroCupom(cupom);
        return r;
    }

private:
    int le(int &ack, int &st1, int &st2, int &st3)
    {
        ++leituras;
        const auto b = bytes.front();
        if (bytes.size() > 1)
            bytes.pop_front();
        ack = b[0];
        st1 = b[1];
        st2 = b[2];
        st3 = b[3];
        return 1;
    }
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
