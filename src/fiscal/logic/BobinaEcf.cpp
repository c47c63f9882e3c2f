#include "fiscal/logic/BobinaEcf.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPair>
#include <QVector>

namespace Ecf {

namespace {

constexpr QFileDevice::Permissions SoDoUsuario = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// The command number of a roll line; 0 for a line without one.
quint64 numeroDe(const QByteArray &linha)
{
    const qsizetype tab = linha.indexOf('\t');
    if (tab <= 0)
        return 0;
    bool ok = false;
    const quint64 n = linha.left(tab).toULongLong(&ok);
    return ok ? n : 0;
}

QByteArray bytesDe(quint64 comando, const QStringList &linhas)
{
    QByteArray b;
    const QByteArray numero = QByteArray::number(comando) + '\t';
    for (const QString &l : linhas)
        b += numero + l.toUtf8() + '\n';
    return b;
}

QByteArray encadeia(const QByteArray &resumo, const QByteArray &bloco)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(resumo);
    h.addData(bloco);
    return h.result();
}

// The digest of `dados` (whole lines), one link per run of lines of the same
// command, as the commands printed them.
QByteArray resumoDe(const QByteArray &dados)
{
    QByteArray resumo;
    qsizetype inicio = 0;
    qsizetype bloco = 0;
    quint64 numeroBloco = 0;
    while (inicio < dados.size()) {
        qsizetype fim = dados.indexOf('\n', inicio);
        fim = fim < 0 ? dados.size() : fim + 1;
        // A line without a number is part of a printed text that held a
        // line feed: it goes with the command before it.
        quint64 n = numeroDe(dados.mid(inicio, fim - inicio));
        if (n == 0)
            n = numeroBloco;
        if (inicio > bloco && n != numeroBloco) {
            resumo = encadeia(resumo, dados.mid(bloco, inicio - bloco));
            bloco = inicio;
        }
        numeroBloco = n;
        inicio = fim;
    }
    if (dados.size() > bloco)
        resumo = encadeia(resumo, dados.mid(bloco));
    return resumo;
}

QString naoConfere(const QString &caminho, const QString &motivo)
{
    return QStringLiteral("A bobina da impressora fiscal não confere com a sua memória (%1): %2")
        .arg(motivo, QDir::toNativeSeparators(caminho));
}

} // namespace

QByteArray Bobina::bytes(quint64 comando, const QStringList &linhas)
{
    return bytesDe(comando, linhas);
}

void Bobina::avanca(quint64 &tamanho, QByteArray &resumo, quint64 comando, const QStringList &linhas)
{
    if (linhas.isEmpty())
        return;
    const QByteArray b = bytesDe(comando, linhas);
    resumo = encadeia(resumo, b);
    tamanho += quint64(b.size());
}

bool Bobina::confere(quint64 tamanho, const QByteArray &resumo, quint64 comando, const QStringList &linhas,
                     QString *erro) const
{
    auto falha = [&](const QString &motivo) {
        if (erro)
            *erro = naoConfere(m_caminho, motivo);
        return false;
    };
    QFile f(m_caminho);
    if (!f.exists()) {
        // A new printer that printed nothing yet has no roll.
        if (tamanho == 0)
            return true;
        return falha(QStringLiteral("o arquivo foi apagado"));
    }
    if (!f.open(QIODevice::ReadOnly))
        return falha(f.errorString());
    const QByteArray tudo = f.readAll();
    if (quint64(tudo.size()) < tamanho)
        return falha(QStringLiteral("faltam %1 bytes do que foi impresso").arg(tamanho - quint64(tudo.size())));
    if (resumoDe(tudo.left(qsizetype(tamanho))) != resumo)
        return falha(QStringLiteral("o que foi impresso está alterado"));
    const QByteArray resto = tudo.mid(qsizetype(tamanho));
    if (!bytesDe(comando, linhas).startsWith(resto))
        return falha(QStringLiteral("há texto que a impressora não imprimiu"));
    return true;
}

bool Bobina::resumoAtual(quint64 comando, quint64 &tamanho, QByteArray &resumo, QString *erro) const
{
    QFile f(m_caminho);
    QByteArray tudo;
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly)) {
            if (erro)
                *erro = naoConfere(m_caminho, f.errorString());
            return false;
        }
        tudo = f.readAll();
    }
    // The last command's lines are the memory's own: they are left out.
    qsizetype corte = tudo.size();
    qsizetype fim = tudo.size();
    while (fim > 0) {
        const qsizetype comeco = fim >= 2 ? tudo.lastIndexOf('\n', fim - 2) + 1 : 0;
        const quint64 n = numeroDe(tudo.mid(comeco, fim - comeco));
        if (n != 0 && n < comando)
            break;
        if (n >= comando)
            corte = comeco;
        fim = comeco;
    }
    tamanho = quint64(corte);
    resumo = resumoDe(tudo.left(corte));
    return true;
}

Bobina::Bobina(const QString &pasta) : m_caminho(QDir(pasta).filePath(QStringLiteral("bobina.txt"))) {}

bool Bobina::imprime(quint64 comando, const QStringList &linhas)
{
    if (linhas.isEmpty())
        return true;
    QFile f(m_caminho);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append, SoDoUsuario))
        return false;
    const QByteArray b = bytesDe(comando, linhas);
    return f.write(b) == b.size() && f.flush();
}

bool Bobina::acerta(quint64 comando, const QStringList &linhas, QString *erro)
{
    QFile f(m_caminho);
    if (!f.exists() && linhas.isEmpty())
        return true;
    if (!f.open(QIODevice::ReadWrite, SoDoUsuario)) {
        if (erro)
            *erro = QStringLiteral("A bobina %1 não pôde ser aberta: %2").arg(m_caminho, f.errorString());
        return false;
    }
    // An older roll may have been made readable by others.
    f.setPermissions(SoDoUsuario);
    // From the end, block by block, back to the last whole line of an
    // earlier command: the roll is cut right after it.
    const qint64 tamanho = f.size();
    qint64 corte = tamanho;
    // In the last `cauda` bytes of the file (starting at `base`): true, with
    // the cut, when a line of an earlier command is there, or the file's
    // start is reached.
    auto procura = [&](const QByteArray &cauda, qint64 base) {
        // What follows the last line feed is a line cut short: it goes.
        qsizetype fim = cauda.lastIndexOf('\n') + 1;
        corte = base + fim;
        while (fim > 0) {
            const qsizetype comeco = fim >= 2 ? cauda.lastIndexOf('\n', fim - 2) + 1 : 0;
            if (comeco == 0 && base > 0)
                return false; // the line may start before the tail
            if (numeroDe(cauda.mid(comeco, fim - comeco)) < comando)
                return true;
            corte = base + comeco;
            fim = comeco;
        }
        return base == 0;
    };
    constexpr qint64 Bloco = 64 * 1024;
    QByteArray cauda;
    qint64 base = tamanho;
    while (base > 0) {
        const qint64 de = std::max<qint64>(0, base - Bloco);
        f.seek(de);
        cauda.prepend(f.read(base - de));
        base = de;
        if (procura(cauda, base))
            break;
    }
    if (corte != tamanho && !f.resize(corte)) {
        if (erro)
            *erro = QStringLiteral("A bobina %1 não pôde ser acertada: %2").arg(m_caminho, f.errorString());
        return false;
    }
    f.seek(corte);
    const QByteArray b = bytesDe(comando, linhas);
    if (f.write(b) != b.size() || !f.flush()) {
        if (erro)
            *erro = QStringLiteral("A bobina %1 não pôde ser acertada: %2").arg(m_caminho, f.errorString());
        return false;
    }
    return true;
}

QVector<QPair<quint64, QString>> Bobina::linhasNumeradas() const
{
    QVector<QPair<quint64, QString>> r;
    QFile f(m_caminho);
    if (!f.open(QIODevice::ReadOnly))
        return r;
    const QByteArray tudo = f.readAll();
    for (const QByteArray &l : tudo.split('\n')) {
        const qsizetype tab = l.indexOf('\t');
        const quint64 n = numeroDe(l);
        r.append({n, QString::fromUtf8(n ? l.mid(tab + 1) : l)});
    }
    if (!r.isEmpty() && r.last().second.isEmpty() && r.last().first == 0)
        r.removeLast();
    return r;
}

QStringList Bobina::linhas() const
{
    QStringList l;
    for (const auto &p : linhasNumeradas())
        l << p.second;
    return l;
}

bool Bobina::afasta(QString *erro)
{
    if (!QFileInfo::exists(m_caminho))
        return true;
    const QString destino = QFileInfo(m_caminho).absolutePath() + QStringLiteral("/bobina-") +
                            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")) +
                            QStringLiteral(".txt");
    if (QFile::rename(m_caminho, destino))
        return true;
    if (erro)
        *erro = QStringLiteral("%1 não pôde ser renomeada para %2").arg(m_caminho, destino);
    return false;
}

} // namespace Ecf
