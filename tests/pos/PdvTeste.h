#pragma once
// A till with an emulated Bematech printer installed as the program's
// printer, the printer state fresh, the sale screen's message panel and the
// program's end observed instead of acted on.
#include "fiscal/EcfTeste.h"
#include "fiscal/logic/BematechApi.h"
#include "pos/logic/RetornoBematech.h"

#include <array>
#include <deque>
#include <functional>
#include <map>

namespace PdvTeste {

// Boxes answered by script that may also act when a given text is shown
// (the cashier puts paper in before closing the notice).
class Dialogos : public ScriptedDialogs {
public:
    std::map<QString, std::function<void()>> aoMostrar;

    void show(Dialogs::Kind kind, const QString &title, const QString &text, QWidget *parent) override
    {
        ScriptedDialogs::show(kind, title, text, parent);
        if (auto it = aoMostrar.find(text); it != aoMostrar.end())
            it->second();
    }
};

// The emulated library with the status bytes and the coupon-number results
// given by script, in order (the last one repeats).
class Roteiro : public Ecf::BematechEmulada {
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

class Base : public EcfTeste::Base {
protected:
    void SetUp() override
    {
        EcfTeste::Base::SetUp();
        caixas = std::make_shared<Dialogos>();
        Dialogs::setProvider(caixas);
        dialogos = caixas;
        abre(Ecf::Fabricante::Bematech);
        api = std::make_unique<Ecf::BematechEmulada>(*ecf);
        roteiro = std::make_unique<Roteiro>(*ecf);
        Pdv::estadoEcf() = Pdv::EstadoEcf();
        m_apiAntes = Pdv::usaBematech(api.get());
        m_painelAntes = Pdv::usaPainelMensagem([this](const QString &t) { painel << t; });
        m_fimAntes = Pdv::usaFimPrograma([this] { ++fins; });
    }
    void TearDown() override
    {
        Pdv::usaBematech(m_apiAntes);
        Pdv::usaPainelMensagem(std::move(m_painelAntes));
        Pdv::usaFimPrograma(std::move(m_fimAntes));
        Pdv::estadoEcf() = Pdv::EstadoEcf();
        roteiro.reset();
        api.reset();
        EcfTeste::Base::TearDown();
    }

    void usaRoteiro() { Pdv::usaBematech(roteiro.get()); }

    // The texts of the boxes shown so far, each with its kind and title
    // when it is not a plain box.
    QStringList caixasMostradas() const
    {
        QStringList r;
        for (const auto &s : caixas->shown()) {
            QString t = s.text;
            if (s.kind == Dialogs::Kind::Error)
                t = QStringLiteral("[erro %1] ").arg(s.title) + t;
            else if (s.kind == Dialogs::Kind::Question)
                t = QStringLiteral("[pergunta %1] ").arg(s.title) + t;
            else if (!s.title.isEmpty() && s.title != Dialogs::defaultTitle())
                t = QStringLiteral("[%1] ").arg(s.title) + t;
            r << t;
        }
        return r;
    }

    Pdv::EstadoEcf &estado() { return Pdv::estadoEcf(); }

    std::shared_ptr<Dialogos> caixas;
    std::unique_ptr<Ecf::BematechEmulada> api;
    std::unique_ptr<Roteiro> roteiro;
    QStringList painel;
    int fins = 0;

private:
    Ecf::BematechApi *m_apiAntes = nullptr;
    std::function<void(const QString &)> m_painelAntes;
    std::function<void()> m_fimAntes;
};

} // namespace PdvTeste
