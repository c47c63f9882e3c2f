#pragma once
// The emulated printer's paper roll: "bobina.txt" in its folder, UTF-8, one
// line per printed line, each led by the number of the command that printed
// it and a tab. A command's lines are printed after its memory is written
// (MemoriaEcf.h), so the roll never holds a line the memory does not: a
// program killed between the two leaves the roll one command short, and
// the next start prints that command's lines again from the memory (acerta).
// Only the till's user may read or write it.
//
// The memory also knows what the roll must hold: its length and a running
// digest (each command's bytes chained to the digest before them) as the
// commands before the last left it. On start the roll is checked against
// them before it is put right: a roll cut, emptied, deleted, with anything
// added or changed is a printer in error, the reason naming the file.
#include <QByteArray>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

namespace Ecf {

class Bobina {
public:
    explicit Bobina(const QString &pasta);

    QString caminho() const { return m_caminho; }
    // Appends the lines of command `comando`.
    bool imprime(quint64 comando, const QStringList &linhas);
    // On start, from the memory's last command and its lines: drops from
    // the end of the roll every line of that command or a later one and a
    // last line cut short, then prints the command's lines again.
    bool acerta(quint64 comando, const QStringList &linhas, QString *erro = nullptr);
    // The printed lines, without their command numbers.
    QStringList linhas() const;
    // The printed lines with the number of the command of each.
    QVector<QPair<quint64, QString>> linhasNumeradas() const;
    // Moves the roll aside (to "bobina-<moment>.txt") for a new printer.
    bool afasta(QString *erro = nullptr);

    // What command `comando` adds to the roll.
    static QByteArray bytes(quint64 comando, const QStringList &linhas);
    // The length and digest after `comando` printed `linhas` onto a roll of
    // `tamanho` bytes and digest `resumo`.
    static void avanca(quint64 &tamanho, QByteArray &resumo, quint64 comando, const QStringList &linhas);
    // Whether the roll is what the memory says: its first `tamanho` bytes
    // give `resumo`, and what follows is the last command's lines (whole, or
    // cut short by a stop). False, with the reason naming the file, when not.
    bool confere(quint64 tamanho, const QByteArray &resumo, quint64 comando, const QStringList &linhas,
                 QString *erro = nullptr) const;
    // The length and digest of the roll as it is, but for the lines of the
    // last command `comando` (for a memory that did not follow it yet).
    bool resumoAtual(quint64 comando, quint64 &tamanho, QByteArray &resumo, QString *erro = nullptr) const;

private:
    QString m_caminho;
};

} // namespace Ecf
