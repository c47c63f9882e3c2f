#pragma once
// The labelled box of the printed finance forms (bank slips, duplicatas),
// shared by the titles' forms and the finance reports.
#include "reports/RelatorioPagina.h"

#include <QRectF>
#include <QString>
#include <vector>

// A labelled box of the printed forms: its caption small at the top, the
// field `campo` (formatted by `formato`) below it.
void caixaDeFormulario(std::vector<Relatorio::Elemento> &e, const QRectF &r, const QString &rotulo,
                       const QString &campo = QString(), const QString &formato = QString(),
                       Qt::Alignment a = Qt::AlignLeft);
