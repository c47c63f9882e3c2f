#pragma once
// Screen and button grants of the session user. A form's screen code is its
// "Tag" property; a guarded button's code is its own "Tag".
#include <QString>

class QObject;
class QWidget;

int tagOf(const QObject *object);
void setTag(QObject *object, int tag);

enum class Permissao { Permitido, Negado, SemRegistro, Duplicado, Erro };

// The grant rule alone (no message): exactly one row whose DISPONIVEL is not
// exactly "NAO" allows. Erro: the grants could not be read (`erro` says why).
Permissao permissaoTela(int codTela, const QString &codUsuario, QString *erro = nullptr);
Permissao permissaoBotao(int codTela, int tagBotao, const QString &codUsuario, QString *erro = nullptr);

// Texts of the refusals.
QString mensagemSemPermissaoTela(const QString &nomeUsuario);  // one row with "NAO"
QString mensagemSemPermissao(const QString &nomeUsuario);      // button with "NAO"
QString mensagemSemRegistro(const QString &nomeUsuario);       // no row

// The check and its message (ui/program/AbreTelaComPermissao.h shows the screen too).
bool VerificaPermissaoTela(int codTela);
bool VerificaPermissaoBotao(int codTela, int tagBotao);

// The last screen and button checked (the description of the grant row
// found, empty when none was), for the About screen.
QString ultimaTelaVerificada();
QString ultimoBotaoVerificado();
