#pragma once
// Faults set on the emulated printer from outside it (tests, and training
// through ecfctl while a till drives the printer): the file
// "ecf_falhas.json" in the printer's folder, read before every command and
// reread only when it changed.
#include <QDateTime>
#include <QMap>
#include <QString>

namespace Ecf {

struct Falhas {
    bool desligada = false;
    bool nak = false;
    bool semPapel = false;
    bool poucoPapel = false;
    bool erro = false;
    bool zPendente = false;
    int ocupada = 0;                  // the next n commands answer busy
    // Once, at the printer's next command: its clock is set to the
    // computer's plus this many seconds (0: nothing to do). The printer
    // keeps its own clock afterwards; setting the computer's clock never
    // moves it.
    qint64 deslocamentoSegundos = 0;
    // Once, at the printer's next command: its clock is set to this moment
    // (invalid: nothing to do).
    QDateTime acertoRelogio;
    // One-shot results by call name ("Bematech_FI_VendeItemDepartamento",
    // "ECFWriteSerial", "DLLG2_ExecutaComando" ...): the vendor layer answers
    // the next call of that name with this value and does nothing else.
    QMap<QString, int> proximoResultado;

    bool operator==(const Falhas &) const = default;
};

class ArquivoFalhas {
public:
    explicit ArquivoFalhas(const QString &pasta);

    // The faults as the file says now (none without a file).
    const Falhas &le();
    const Falhas &atuais() const { return m_falhas; }
    // Writes the file (atomically) into the printer's folder, which must
    // exist: a mistyped folder is never made here.
    bool grava(const Falhas &f, QString *erro = nullptr);
    // The next le() reads the file whatever its date.
    void esquece() { m_tamanho = -1; }

private:
    QString m_caminho;
    Falhas m_falhas;
    QDateTime m_lido;
    qint64 m_tamanho = -1;
};

} // namespace Ecf
