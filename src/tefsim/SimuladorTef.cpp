/*
 * Plays a card-payment manager through files: processa takes a waiting request from a manager's
 * request folder, deletes and records it, then writes the acknowledgement and, if the scenario and
 * type call for one, the full answer. Requests and answers are lines such as "000-000 = CRT",
 * whose value starts at character 10; reading and writing both depend on that width. Received
 * requests and the answer counter stay in the Simulador between calls. Each call is a single pass,
 * so it has to be repeated to keep serving.
 */
#include "tefsim/SimuladorTef.h"

#include "core/Config.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace TefSim {

namespace {

const QString Pedido = QStringLiteral("INTPOS.001");
const QString Status = QStringLiteral("INTPOS.STS");

bool grava(const QString &caminho, const QByteArray &dados)
{
    // A failed or short write never reaches commit, and the temporary file is then discarded,
    // leaving any earlier file under this name as it was.
    QSaveFile f(caminho);
    return f.open(QIODevice::WriteOnly) && f.write(dados) == dados.size() && f.commit();
}

QByteArray texto(const QStringList &linhas)
{
    QByteArray r;
    for (const QString &l : linhas)
        r += l.toLatin1() + "\r\n";
    return r;
}

QString campo(int f, int s, const QString &valor)
{
    // Pads both numbers to three digits: campo(29, 2, "X") gives "029-002 = X". The value goes in
    // last, so a "%1" inside it is not taken for a placeholder.
    return QStringLiteral("%1-%2 = %3").arg(f, 3, 10, QLatin1Char('0')).arg(s, 3, 10, QLatin1Char('0')).arg(valor);
}

QString pasta(const QString &t)
{
    QString p = Config::localPath(t.isEmpty() ? Config::DefaultTefFolder : t);
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Callers append the file name directly, so the closing slash must be there.
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

} // namespace

bool cenarioDoNome(const QString &nome, Cenario *c)
{
    static const std::pair<const char *, Cenario> Nomes[] = {{"aprova", Cenario::Aprova},
                                                            {"recusa", Cenario::Recusa},
                                                            {"silencio", Cenario::Silencio},
                                                            {"so-status", Cenario::SoStatus},
                                                            {"sem-mensagem", Cenario::SemMensagem}};
    // The match is exact, including case; an unknown name leaves *c untouched.
    for (const auto &[n, v] : Nomes)
        if (nome == QLatin1String(n)) {
            *c = v;
            return true;
        }
    return false;
}

QList<Gerenciador> gerenciadoresDe(const QStringList &pastasTef)
{
    static const char *const Nomes[] = {"TEF_DIAL", "CREDI_SHOP", "HIPER", "TECBAN"};
    static const char *const Redes[] = {"REDECARD", "CSHOP", "HCard", "TECBAN"};
    QList<Gerenciador> r;
    // Texts go in pairs, request then response: manager 2 (HIPER) reads items 4 and 5. An item
    // beyond the end of the list reads as empty and gets the default folder.
    for (int i = 0; i < 4; ++i)
        r << Gerenciador{QLatin1String(Nomes[i]), pasta(pastasTef.value(2 * i)), pasta(pastasTef.value(2 * i + 1)),
                         QLatin1String(Redes[i])};
    return r;
}

QString recusaPastasIguais(const Gerenciador &g)
{
    if (!Config::mesmaPasta(g.req, g.resp))
        return QString();
    return QStringLiteral("%1: as chaves %1_REQ e %1_RESP da seção [TEF] indicam a mesma pasta (%2); "
                          "o gerenciador não é atendido.")
        .arg(g.nome, QDir::toNativeSeparators(g.req));
}

Simulador::Simulador(QList<Gerenciador> gerenciadores, QString arquivoLog)
    : m_gerenciadores(std::move(gerenciadores)), m_log(std::move(arquivoLog))
{
}

QList<Recebido> Simulador::recebidos(const QString &tipo) const
{
    QList<Recebido> r;
    for (const Recebido &x : m_recebidos)
        if (x.tipo == tipo)
            r << x;
    return r;
}

int Simulador::processa()
{
    int tomados = 0;
    // Two managers may share a folder: each request is taken once.
    QStringList vistas;
    for (const Gerenciador &g : m_gerenciadores) {
        // Never its own answer taken for a request.
        if (!recusaPastasIguais(g).isEmpty())
            continue;
        const QString caminho = g.req + Pedido;
        // With a shared folder, the first manager in the list takes the request and answers it
        // under its own network name.
        if (vistas.contains(g.req) || !QFileInfo::exists(caminho))
            continue;
        vistas << g.req;
        QFile f(caminho);
        // A request that cannot be opened stays in place for the next call.
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = f.readAll();
        f.close();
        // Removal comes before the answer, so that a new request written by the till in reply is
        // not deleted by mistake. The file is closed first because Windows does not remove an open
        // one.
        QFile::remove(caminho);
        ++tomados;
        QStringList linhas;
        for (QByteArray l : bytes.split('\n')) {
            if (l.endsWith('\r'))
                l.chop(1);
            if (!l.isEmpty())
                linhas << QString::fromLatin1(l);
        }
        // The type is the value of the first line, whatever its field number; an empty file gives
        // an empty type.
        const QString tipo = linhas.value(0).mid(10).trimmed();
        registra(g, tipo, bytes);
        responde(g, tipo, linhas);
    }
    return tomados;
}

void Simulador::registra(const Gerenciador &g, const QString &tipo, const QByteArray &bytes)
{
    // Kept in memory even when there is no log file or it cannot be opened.
    m_recebidos << Recebido{g.nome, tipo, bytes};
    if (m_log.isEmpty())
        return;
    QFile f(m_log);
    if (!f.open(QIODevice::Append))
        return;
    QByteArray linha = QDateTime::currentDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss ")).toLatin1() +
                       g.nome.toLatin1() + ' ' + tipo.toLatin1() + ':';
    // Puts the whole request on one log line, as in "HIPER ATV: | 000-000 = ATV | 001-000 = 7"
    // after the time.
    for (QByteArray l : bytes.split('\n')) {
        if (l.endsWith('\r'))
            l.chop(1);
        if (!l.isEmpty())
            linha += " | " + l;
    }
    f.write(linha + '\n');
}

void Simulador::responde(const Gerenciador &g, const QString &tipo, const QStringList &linhas)
{
    if (cenario == Cenario::Silencio || tipo == QLatin1String("CNF") || tipo == QLatin1String("NCN"))
        return;
    // Finds a field by its first three digits; the first such line wins and a missing field gives
    // an empty text.
    auto valorDe = [&](const QString &f) {
        for (const QString &l : linhas)
            if (l.startsWith(f))
                return l.mid(10);
        return QString();
    };
    const QString id = valorDe(QStringLiteral("001"));
    // The folder must exist before grava, since QSaveFile does not create it.
    QDir().mkpath(g.resp);
    grava(g.resp + Status, texto({campo(0, 0, tipo), campo(1, 0, id), campo(999, 999, QStringLiteral("0"))}));
    if (tipo == QLatin1String("ATV") || cenario == Cenario::SoStatus)
        return;
    // Advances for refused answers too, but not for requests that end at the acknowledgement; the
    // first answer carries 000001.
    ++m_nsu;
    const QString nsu = QStringLiteral("%1").arg(m_nsu, 6, 10, QLatin1Char('0'));
    const QString valor = valorDe(QStringLiteral("003"));
    auto receita = [&](const QStringList &modelo) {
        QStringList r;
        for (QString l : modelo) {
            // The value counts cents: "1250" prints as "12,50" and "5" as "0,05". A missing or
            // non-numeric value prints as "0,00".
            const qint64 c = valor.toLongLong();
            l.replace(QStringLiteral("%VALOR%"), QStringLiteral("%1,%2").arg(c / 100).arg(c % 100, 2, 10, QLatin1Char('0')));
            l.replace(QStringLiteral("%NSU%"), nsu);
            r << l;
        }
        return r;
    };
    QStringList a{campo(0, 0, tipo), campo(1, 0, id)};
    // Only a card sale carries the payment fields; other types go straight to the report lines and
    // message.
    if (tipo == QLatin1String("CRT")) {
        a << campo(2, 0, valorDe(QStringLiteral("002"))) << campo(3, 0, valor);
        a << campo(9, 0, cenario == Cenario::Recusa ? QStringLiteral("FF") : QStringLiteral("0"));
        a << campo(10, 0, g.rede) << campo(12, 0, nsu);
        if (cenario != Cenario::Recusa)
            a << campo(18, 0, parcelas);
        a << campo(27, 0, QStringLiteral("CTRL") + nsu);
    }
    if (cenario != Cenario::Recusa) {
        const QStringList recibo = receita(tipo == QLatin1String("CRT") ? comprovante : relatorio);
        // Field 028 announces how many 029 lines follow; they are numbered from 1 and must agree
        // with it.
        a << campo(28, 0, QString::number(recibo.size()));
        for (int i = 0; i < recibo.size(); ++i)
            a << campo(29, i + 1, QLatin1Char('"') + recibo.at(i) + QLatin1Char('"'));
    }
    if (cenario != Cenario::SemMensagem)
        a << campo(30, 0, cenario == Cenario::Recusa ? mensagemRecusada : mensagemAprovada);
    a << campo(999, 999, QStringLiteral("0"));
    grava(g.resp + Pedido, texto(a));
}

} // namespace TefSim
