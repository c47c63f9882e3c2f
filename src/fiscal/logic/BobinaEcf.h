#pragma once
// The emulated printer's paper roll: "bobina.txt" in its folder, UTF-8, one
// line per printed line, each led by the number of the command that printed
// it and a tab. A command's lines are printed after its memory is written
// (MemoriaEcf.h), so the roll never holds a line the memory does not: a
// program killed between the two leaves the roll one command short, and
// the next start prints that command's lines again from the memory (acerta).
// Only the till's user may read or write it.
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

private:
    QString m_caminho;
};

} // namespace Ecf
