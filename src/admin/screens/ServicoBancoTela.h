#pragma once
// What the backup and restore screens share around the database server's
// services: the running lines shown in a memo, and the question before an
// existing backup file is replaced.
#include "admin/logic/ServicoFirebird.h"

#include <QList>
#include <QString>

class QPlainTextEdit;
class QWidget;

// The memo "MemoServico" where a service's lines are shown: read-only, the
// last 5000 lines, never in the tab order.
QPlainTextEdit *memoServico(QWidget *parent);

// Shows a service's lines in `memo` as they come and keeps the window
// painted (at most every few tens of milliseconds) while the service runs.
ServicoFirebird::Progresso progressoNoMemo(QPlainTextEdit *memo);

// Asks before an existing backup file is replaced: false when the user said
// no; `substitui` tells whether the file may be replaced.
bool perguntaSubstituirBackup(const QString &arquivo, QWidget *parent, bool *substitui);

// While a service runs (from construction to destruction): `rodando` set,
// the screen's buttons disabled, the memo cleared for the service's lines,
// the wait cursor shown.
class ServicoRodando {
public:
    ServicoRodando(bool &rodando, QPlainTextEdit *memo, const QList<QWidget *> &botoes);
    ~ServicoRodando();
    ServicoRodando(const ServicoRodando &) = delete;
    ServicoRodando &operator=(const ServicoRodando &) = delete;

private:
    bool &m_rodando;
    QPlainTextEdit *m_memo;
    QList<QWidget *> m_botoes;
};

// The backup of `banco` to `arquivo` as a screen runs it: both names are
// required, an existing file is replaced only when the user says so, the
// service runs as above and its outcome is told. False when it did not run.
bool executaBackup(QWidget *tela, const QString &banco, const QString &arquivo, ServicoFirebird::OpcoesBackup opcoes,
                   QPlainTextEdit *memo, bool &rodando, const QList<QWidget *> &botoes);
