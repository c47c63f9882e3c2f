#pragma once
// What the backup and restore screens share around the database server's
// services: the running lines shown in a memo, and the question before an
// existing backup file is replaced.
#include "admin/logic/ServicoFirebird.h"

#include <QString>

class QPlainTextEdit;
class QWidget;

// Shows a service's lines in `memo` as they come and keeps the window
// painted (at most every few tens of milliseconds) while the service runs.
ServicoFirebird::Progresso progressoNoMemo(QPlainTextEdit *memo);

// Asks before an existing backup file is replaced: false when the user said
// no; `substitui` tells whether the file may be replaced.
bool perguntaSubstituirBackup(const QString &arquivo, QWidget *parent, bool *substitui);
