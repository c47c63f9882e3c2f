#pragma once
// The record routines that need no window: the next key of a register's new
// row, the session's company row and the two IIf helpers. The ones that work
// on a screen's controls are in ui/register/TabelaDados.h.
#include <QSqlRecord>
#include <QString>
#include <QVariant>

// MAX + 1 of the key column (1 for an empty table), read now. Table and key
// are program names; anything else is refused (returns an invalid value).
QVariant ProximoCodigoMax(const QString &tabela, const QString &chave, QString *erro = nullptr);

// The EMPRESA row of the session's company (empty record when none).
QSqlRecord LocalizaEmpresaAtual();

QString IIfTexto(bool condicao, const QString &verdadeiro, const QString &falso);
QString IIfVariant(bool condicao, const QVariant &verdadeiro, const QVariant &falso);
