#pragma once
// A read-only grid over rows held in memory (Cobranca::Listagem): columns
// named by field and title, dates dd/mm/yyyy, amounts with the decimal comma.
#include "sales/booklet/logic/Cobranca.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

class QTableWidget;
class QWidget;

namespace GradeListagem {

using Colunas = QList<QPair<QString, QString>>; // field, title

QTableWidget *cria(const QString &nome, const Colunas &colunas, QWidget *pai);
// Fills the grid; the fields of `semMoeda` show their numbers as they are.
void mostra(QTableWidget *grade, const Colunas &colunas, const Cobranca::Listagem &l, const QSet<QString> &semMoeda = {});

} // namespace GradeListagem
