/*
 * Keeps the printer's faults in a JSON file and a copy of them in memory. Reading parses the file
 * again only when its size or modification time differs from those remembered; writing replaces
 * the whole file and then remembers the new state, so the next read need not parse it. A caller
 * changing one fault must therefore pass the others along too.
 */
#include "fiscal/logic/FalhasEcf.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace Ecf {

ArquivoFalhas::ArquivoFalhas(const QString &pasta)
    : m_caminho(QDir(pasta).filePath(QStringLiteral("ecf_falhas.json")))
{
}

// The reference is to the member itself, so its contents change with a later le() or grava().
const Falhas &ArquivoFalhas::le()
{
    const QFileInfo info(m_caminho);
    // No file means no faults. A size of -1 matches no real file, so one that appears later is
    // always parsed.
    if (!info.exists()) {
        m_falhas = Falhas();
        m_tamanho = -1;
        return m_falhas;
    }
    if (info.size() == m_tamanho && info.lastModified() == m_lido)
        return m_falhas;
    // When the file cannot be opened the previous faults stay, and the remembered size and time
    // are left alone so that the next call tries again.
    QFile f(m_caminho);
    if (!f.open(QIODevice::ReadOnly))
        return m_falhas;
    // A missing key reads as false, zero or empty, so the file may name only the faults it sets.
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    Falhas n;
    n.desligada = o.value(QStringLiteral("desligada")).toBool();
    n.nak = o.value(QStringLiteral("nak")).toBool();
    n.semPapel = o.value(QStringLiteral("sem_papel")).toBool();
    n.poucoPapel = o.value(QStringLiteral("pouco_papel")).toBool();
    n.erro = o.value(QStringLiteral("erro")).toBool();
    n.zPendente = o.value(QStringLiteral("z_pendente")).toBool();
    n.ocupada = o.value(QStringLiteral("ocupada")).toInt();
    n.deslocamentoSegundos = qint64(o.value(QStringLiteral("deslocamento_segundos")).toDouble());
    const QString acerto = o.value(QStringLiteral("acerto_relogio")).toString();
    if (!acerto.isEmpty())
        n.acertoRelogio = QDateTime::fromString(acerto, Qt::ISODate);
    const QJsonObject prox = o.value(QStringLiteral("proximo_resultado")).toObject();
    for (auto it = prox.begin(); it != prox.end(); ++it)
        n.proximoResultado.insert(it.key(), it.value().toInt());
    m_falhas = n;
    m_tamanho = info.size();
    m_lido = info.lastModified();
    return m_falhas;
}

bool ArquivoFalhas::grava(const Falhas &n, QString *erro)
{
    if (!QFileInfo(QFileInfo(m_caminho).absolutePath()).isDir()) {
        if (erro)
            *erro = QStringLiteral("A pasta %1 não existe").arg(QFileInfo(m_caminho).absolutePath());
        return false;
    }
    QJsonObject o;
    o.insert(QStringLiteral("desligada"), n.desligada);
    o.insert(QStringLiteral("nak"), n.nak);
    o.insert(QStringLiteral("sem_papel"), n.semPapel);
    o.insert(QStringLiteral("pouco_papel"), n.poucoPapel);
    o.insert(QStringLiteral("erro"), n.erro);
    o.insert(QStringLiteral("z_pendente"), n.zPendente);
    o.insert(QStringLiteral("ocupada"), n.ocupada);
    o.insert(QStringLiteral("deslocamento_segundos"), double(n.deslocamentoSegundos));
    // An invalid moment is left out, which le() takes as no setting; the ISO text drops
    // milliseconds.
    if (n.acertoRelogio.isValid())
        o.insert(QStringLiteral("acerto_relogio"), n.acertoRelogio.toString(Qt::ISODate));
    QJsonObject prox;
    for (auto it = n.proximoResultado.begin(); it != n.proximoResultado.end(); ++it)
        prox.insert(it.key(), it.value());
    o.insert(QStringLiteral("proximo_resultado"), prox);
    // QSaveFile puts the new file in place only on commit, so a failed write leaves both the old
    // file and the faults in memory as they were.
    QSaveFile f(m_caminho);
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(o).toJson()) < 0 || !f.commit()) {
        if (erro)
            *erro = f.errorString();
        return false;
    }
    m_falhas = n;
    const QFileInfo info(m_caminho);
    m_tamanho = info.size();
    m_lido = info.lastModified();
    return true;
}

} // namespace Ecf
