#pragma once
// The session written by the login: user code, user name and company code,
// read as text by every screen (the main window shows them in hidden edits
// of the same names).
#include <QString>

struct Sessao {
    QString EditCodUSU;    // USUARIO.CODUSUARIO
    QString EditNomeUSU;   // USUARIO.NOME
    QString EditCoEmpresa; // EMPRESA.CODEMPRESA
};

Sessao &sessao();
