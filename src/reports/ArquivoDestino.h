#pragma once
// The file an export writes. It is written whole into a scratch folder made
// beside the target (on the target's disk) and renamed over the target only
// once complete; a failure or a cancel removes the folder and everything in
// it, files a library still holds open included, so that no disk space stays
// taken after the export ends. The finished file gets the mode a new file
// gets (0666 less the umask), or keeps the mode of the file it replaces.
// Failures come with their cause in the user's words.
#include <QIODevice>
#include <QString>

namespace Relatorio {

class ArquivoDestino final : public QIODevice {
public:
    explicit ArquivoDestino(const QString &destino);
    ~ArquivoDestino() override;
    ArquivoDestino(const ArquivoDestino &) = delete;
    ArquivoDestino &operator=(const ArquivoDestino &) = delete;

    // Makes the scratch folder and, with `comDispositivo`, opens the scratch
    // file for this device's writes (without it, a library writes
    // caminhoProvisorio() by itself).
    bool prepara(bool comDispositivo = true);
    QString caminhoProvisorio() const { return m_provisorio; }
    // Where a library keeps its own scratch files.
    QString pastaProvisoria() const { return m_pasta; }

    // Everything written to disk, the mode set and the file renamed over the
    // target; false (and nothing changed at the target) when any step fails.
    bool confirma();
    // A write or a step failed (the cause in motivo()).
    bool falhou() const { return !m_motivo.isEmpty(); }
    QString motivo() const { return m_motivo; }
    // For a library's failure: the cause by the errno it left, or by the
    // state of the target's disk when that says nothing.
    void falhaExterna(int erro, const QString &seNadaSeSabe);

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *dados, qint64 tamanho) override;

private:
    bool descarrega();
    bool grava(const char *dados, qint64 tamanho);
    bool registra(int erro);
    void descarta();

    QString m_destino;
    QString m_pasta;
    QString m_provisorio;
    QString m_motivo;
    QByteArray m_buffer;
    int m_fd = -1;
    bool m_confirmado = false;
};

// The cause of a failed file operation, from its errno, in the user's words
// ("não há espaço livre no disco.").
QString causaDoErro(int erro);

} // namespace Relatorio
