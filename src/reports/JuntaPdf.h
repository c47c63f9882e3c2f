#pragma once
// Joins PDF files written by this program's PDF writer (Qt's), each holding
// a run of a report's pages, into one file with every page in turn.
//
// Qt's PDF engine writes one file in one thread, so a long report is written
// in parts by several threads at once and the parts are joined here. Only
// what that engine writes is read: objects "N 0 obj ... endobj" found through
// a classic cross-reference table, a catalogue, one page tree, and streams
// whose dictionaries come before the word "stream". Anything else is refused
// with a message rather than joined into a damaged file.
#include <QByteArray>
#include <QString>
#include <vector>

class QIODevice;

namespace Relatorio {

class JuntaPdf {
public:
    explicit JuntaPdf(QIODevice &saida);

    // Appends the pages of the next part. A part is written out as it comes,
    // so that only the first one is held in memory (a report of one part is
    // copied as it stands). False, with the reason in `motivo`, when the part
    // cannot be read or the output cannot be written; the output is then of
    // no use.
    bool acrescenta(const QByteArray &parte, QString *motivo);
    // Writes the page tree, the catalogue and the cross-reference table.
    bool fecha(QString *motivo);

private:
    struct Lida;
    bool escreveParte(const Lida &parte, bool primeira, QString *motivo);
    bool grava(const QByteArray &bytes, QString *motivo);
    bool novoObjeto(int numero, QString *motivo);

    QIODevice &m_saida;
    QByteArray m_primeira; // held until a second part comes
    int m_partes = 0;
    qint64 m_posicao = 0;
    std::vector<qint64> m_posicoes; // by object number in the output
    std::vector<int> m_paginas;     // page objects in the output, in order
    QByteArray m_info;              // the first part's, renumbered
    QByteArray m_catalogo;
    QByteArray m_arvore;            // the first part's page tree, renumbered
    int m_fontes = 0;               // subset font tags given so far
};

} // namespace Relatorio
