#pragma once
// A till with an emulated Bematech printer installed as the program's
// printer, the printer state fresh, the sale screen's message panel and the
// program's end observed instead of acted on.
#include "fiscal/EcfTeste.h"
#include "pos/sale/logic/RetornoBematech.h"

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

using Roteiro = EcfTeste::RoteiroBematech;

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

    // A fresh state with `status` as the last status word, the printer
    // answering `bytes` in turn, no box shown yet.
    void preparaLeitura(std::deque<std::array<int, 4>> bytes, const QString &status = QString())
    {
        estado() = Pdv::EstadoEcf();
        estado().StatusECF = status;
        roteiro->bytes = std::move(bytes);
        roteiro->leituras = 0;
        roteiro->habilitacoes = 0;
        caixas->clear();
        painel.clear();
    }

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
