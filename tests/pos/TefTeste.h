#pragma once
// The card exchange of a test: the managers' eight folders and the working
// folder under the test's folder, the stand-in manager that answers in them,
// and the till's settings that point at them. The till's folders, its pause
// and its card windows are put back as they were when the exchange ends.
#include "core/TextosPrincipal.h"
#include "pos/tef/logic/FechamentoCartaoPdv.h"
#include "pos/tef/logic/TefArquivos.h"
#include "tefsim/SimuladorTef.h"

#include <QDir>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace TefTeste {

class Troca {
public:
    explicit Troca(const QString &pasta)
    {
        for (const char *nome : {"dial", "cshop", "hiper", "tecban"})
            for (const char *lado : {"req", "resp"}) {
                const QString p = pasta + QStringLiteral("/tef/%1_%2/").arg(QLatin1String(nome), QLatin1String(lado));
                QDir().mkpath(p);
                pastas << p;
            }
        textosPrincipal().PastasTEF = pastas;
        Pdv::pastaTrabalhoTef() = pasta + QStringLiteral("/trabalho");
        QDir().mkpath(Pdv::pastaTrabalhoTef());
        sim = std::make_unique<TefSim::Simulador>(TefSim::gerenciadoresDe(pastas));
    }
    ~Troca()
    {
        ::Tef::pausaTef() = m_pausa;
        Pdv::telasCartao() = m_telas;
        Pdv::pastaTrabalhoTef() = m_trabalho;
        textosPrincipal().PastasTEF = m_textos;
    }
    Troca(const Troca &) = delete;
    Troca &operator=(const Troca &) = delete;

    QStringList pastas;
    std::unique_ptr<TefSim::Simulador> sim;

private:
    // Taken before the constructor's body changes them.
    QStringList m_textos = textosPrincipal().PastasTEF;
    QString m_trabalho = Pdv::pastaTrabalhoTef();
    std::function<void(int)> m_pausa = ::Tef::pausaTef();
    Pdv::TelasCartao m_telas = Pdv::telasCartao();
};

} // namespace TefTeste
