#pragma once
// Register listings print every heading and value whole.
#include "reports/RelatorioPagina.h"
#include "reports/RelatorioSaida.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

// No heading and no value of a listing is cut: each text fits its area in
// the font it is drawn with, on one line or wrapped inside it, and stays
// on the page; the listing renders to PDF.
inline void verificaTextosInteiros(const Relatorio::Documento &doc)
{
    const double direita = doc.tamanho().width();
    for (const auto &t : doc.textos()) {
        if (t.banda != QLatin1String("Titulos") && t.banda != QLatin1String("Detalhe"))
            continue;
        SCOPED_TRACE(t.texto.toStdString());
        if (t.quebraLinhas)
            EXPECT_LE(Relatorio::alturaTexto(t.fonte, t.texto, t.area.width()), t.area.height() + 0.01);
        else
            EXPECT_LE(Relatorio::larguraTexto(t.fonte, t.texto), t.area.width() + 0.01);
        EXPECT_LE(t.area.right(), direita);
    }
    const QString pdf = QDir::temp().filePath(QStringLiteral("vendral-listagem-%1.pdf").arg(QCoreApplication::applicationPid()));
    QString erro;
    EXPECT_TRUE(Relatorio::exportaPdf(doc, pdf, &erro)) << erro.toStdString();
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    QFile::remove(pdf);
}

