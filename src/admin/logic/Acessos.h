#pragma once
// Maintenance of the users' grants (USUARIO_TELA, USUARIO_BOTOES) from the
// catalogue (TELA, TELA_BOTOES). Users, screens and buttons are matched by
// their codes. Every function works inside the caller's transaction on the
// shop database (the screen opens one per user action and commits it).
// A user or grant that is not there is a refusal returned (nothing written);
// database failures throw DbError.
#include "core/Recusa.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class Transaction;

namespace Acessos {

// Texts of the grant editor and of the catalogue check.
inline const QString MsgJaExistem = QStringLiteral("Já existe Telas cadastras!!");
inline const QString MsgAtualizados = QStringLiteral("Acessos Atualizados com sucesso!!");
inline const QString MsgConfirmaExclusao = QStringLiteral("Tem certeza que deseja excluir?");
inline const QString TituloConfirmaExclusao = QStringLiteral("Aviso");
inline const QString MsgExcluidos = QStringLiteral("Acessos Excluídos com sucesso!!");
inline const QString MsgBotaoNaoEncontrado = QStringLiteral("Botão não encontrado!!");

// "SIM" becomes "NAO"; anything else (empty included) becomes "SIM".
QString alternado(const QString &disponivel);

struct Atualizacao {
    bool jaExistiam = false; // the user already had a screen grant: nothing added
    int telas = 0;           // screen grants added
    int botoes = 0;          // button grants added
};
// "Atualizar Acessos": a user without any screen grant gets one screen grant
// per catalogue screen and one button grant per catalogue button, all "SIM".
// Refused when the user is not registered.
Resultado<Atualizacao> AtualizaAcessos(Transaction &tx, int codUsuario);

// "Excluir Acessos": removes every screen and button grant of the user.
// Returns the number of rows removed.
int ExcluiAcessos(Transaction &tx, int codUsuario);

// Toggles DISPONIVEL of the user's grant for a screen / a button and returns
// the new value; refused when the user has no such grant.
Resultado<QString> AlternaTela(Transaction &tx, int codUsuario, int codTela);
Resultado<QString> AlternaBotao(Transaction &tx, int codUsuario, int codTela, int tagBotao);

// Deletes the user together with its grants, so that a user created later
// with the same code starts without any.
void ExcluiUsuario(Transaction &tx, int codUsuario);

// The catalogue check: lists the catalogue screens and buttons that the user
// has no grant for and, when `atualizar` holds, adds them ("SIM"). Existing
// rows are neither changed nor deleted.
struct Acompanhamento {
    std::function<void(const QString &linha)> registra;          // one line of the log
    std::function<void(int feitas, int total)> telas;            // screens done
    std::function<void(int feitos, int total)> botoes;           // buttons of this screen done
    // Lets pending window messages run; true when the user pressed Escape.
    std::function<bool()> escape;
};
struct Verificacao {
    QStringList log;
    int telasIncluidas = 0;
    int botoesIncluidos = 0;
    bool interrompida = false; // Escape ended the check before its end
};
// Refused when the user is not registered.
Resultado<Verificacao> VerificaTelas(Transaction &tx, int codUsuario, bool atualizar, const Acompanhamento &acompanha = {});

// The lines of the log: three for a missing screen, one for a missing button.
QStringList linhasTelaAusente(int codTela);
QString linhaBotaoAusente(const QString &descTela, const QVariant &tagBotao);

} // namespace Acessos
