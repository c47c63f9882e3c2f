#pragma once
// A main window for screens tested without the real one: counts what the
// screens ask of it. Installed while it lives.
#include "ui/program/JanelaPrincipal.h"

class JanelaDeTeste : public JanelaPrincipal {
public:
    JanelaDeTeste() : m_anterior(janelaPrincipal()) { setJanelaPrincipal(this); }
    ~JanelaDeTeste() override { setJanelaPrincipal(m_anterior); }
    QString tituloJanela() const override { return QStringLiteral("VENDRAL"); }
    void MontaMenuEspecieConta() override { ++menusMontados; }
    void entrou(const QString &codUsuario, const QString &, const QString &, const QString &) override
    {
        usuario = codUsuario;
    }
    void encerra() override { ++encerramentos; }

    int menusMontados = 0;
    int encerramentos = 0;
    QString usuario;

private:
    JanelaPrincipal *m_anterior;
};
