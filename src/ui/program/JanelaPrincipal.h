#pragma once
// What the login and the shared screens need of a program's main window
// (the back office's and the point of sale's each implement it), so that
// they do not depend on either program.
#include <QString>

class JanelaPrincipal {
public:
    virtual ~JanelaPrincipal() = default;
    // The window's title, which the login takes as its own.
    virtual QString tituloJanela() const = 0;
    // Rebuilds the menus that depend on the shop database (the account kinds).
    virtual void MontaMenuEspecieConta() = 0;
    // After a successful login: the session, the company shown in the
    // status bar with its tax numbers, the window enabled.
    virtual void entrou(const QString &codUsuario, const QString &nomeUsuario, const QString &codEmpresa,
                        const QString &textoEmpresa) = 0;
    // Ends the program without questions.
    virtual void encerra() = 0;
};

// The program's main window (null before it exists and in tests that have
// none); screens that end the program or rebuild its menus reach it here.
JanelaPrincipal *janelaPrincipal();
void setJanelaPrincipal(JanelaPrincipal *janela);
