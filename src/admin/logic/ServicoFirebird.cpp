#include "admin/logic/ServicoFirebird.h"

#include "core/Config.h"

#include <QByteArray>
#include <QDir>
#include <cstring>
#include "core/FirebirdStatus.h"

#include <ibase.h>

namespace ServicoFirebird {
namespace {

bool hasCode(const ISC_STATUS *status, ISC_STATUS code)
{
    // The vector is a list of (kind, value[, value]) entries ending in isc_arg_end.
    for (const ISC_STATUS *p = status; *p != isc_arg_end;) {
        const ISC_STATUS kind = p[0];
        if (kind == isc_arg_gds && p[1] == code)
            return true;
        p += (kind == isc_arg_cstring) ? 3 : 2;
    }
    return false;
}

// Parameter buffer of the attach: 1-byte lengths.
void addAttach(QByteArray &spb, char tag, const QByteArray &value)
{
    const int n = qMin<int>(value.size(), 255);
    spb.append(tag);
    spb.append(char(n));
    spb.append(value.constData(), n);
}

// Parameter buffer of the action: 2-byte lengths, 4-byte integers.
void addString(QByteArray &spb, char tag, const QByteArray &value)
{
    const int n = qMin<int>(value.size(), 65535);
    spb.append(tag);
    spb.append(char(n & 0xff));
    spb.append(char((n >> 8) & 0xff));
    spb.append(value.constData(), n);
}

void addInt(QByteArray &spb, char tag, quint32 value)
{
    spb.append(tag);
    for (int i = 0; i < 4; ++i)
        spb.append(char((value >> (8 * i)) & 0xff));
}

class Servico {
public:
    ~Servico() { detach(); }

    bool attach(const QString &gerenciador, Resultado &r)
    {
        QByteArray spb;
        spb.append(char(isc_spb_version));
        spb.append(char(isc_spb_current_version));
        addAttach(spb, char(isc_spb_user_name), Config::dbUser().toUtf8());
        addAttach(spb, char(isc_spb_password), Config::dbPassword().toUtf8());
        // File names in the action are UTF-8 (accents in folder names).
        spb.append(char(isc_spb_utf8_filename));
        spb.append(char(0));
        const QByteArray name = gerenciador.toUtf8();
        ISC_STATUS_ARRAY status{};
        if (isc_service_attach(status, 0, name.constData(), &m_handle, static_cast<unsigned short>(spb.size()),
                               spb.constData())) {
            m_handle = 0;
            r.erro = FirebirdStatusText(status);
            return false;
        }
        return true;
    }

    // Starts the action and reads its output until the service ends.
    bool run(const QByteArray &action, Resultado &r, const Progresso &progresso)
    {
        ISC_STATUS_ARRAY status{};
        if (isc_service_start(status, &m_handle, nullptr, static_cast<unsigned short>(action.size()),
                              action.constData())) {
            r.erro = FirebirdStatusText(status);
            return false;
        }
        // Each query waits at most a second for a line, so the caller gets
        // a chance to repaint while a long step runs in the engine.
        char send[5];
        send[0] = char(isc_info_svc_timeout);
        const quint32 timeout = 1;
        std::memcpy(send + 1, &timeout, 4);
        const char items[] = {char(isc_info_svc_line)};
        char buffer[4096];
        for (;;) {
            std::memset(buffer, 0, sizeof buffer);
            if (isc_service_query(status, &m_handle, nullptr, sizeof send, send, sizeof items, items,
                                  sizeof buffer, buffer)) {
                // The engine reports the service's failure here once it ended.
                r.erro = FirebirdStatusText(status);
                r.bancoExiste = hasCode(status, isc_gbak_db_exists);
                return false;
            }
            const char *p = buffer;
            const char *end = buffer + sizeof buffer;
            bool maisDados = false;
            QByteArray linha;
            bool temLinha = false;
            while (p < end && *p != char(isc_info_end)) {
                const char item = *p++;
                if (item == char(isc_info_svc_line)) {
                    if (end - p < 2)
                        break;
                    const int len = isc_vax_integer(p, 2);
                    p += 2;
                    if (len < 0 || end - p < len)
                        break;
                    linha = QByteArray(p, len);
                    temLinha = true;
                    p += len;
                } else if (item == char(isc_info_svc_timeout) || item == char(isc_info_data_not_ready)
                           || item == char(isc_info_truncated)) {
                    maisDados = true;
                } else {
                    break;
                }
            }
            if (temLinha && !linha.isEmpty()) {
                const QString texto = QString::fromUtf8(linha).trimmed();
                r.linhas << texto;
                if (progresso)
                    progresso(texto);
                continue;
            }
            if (maisDados) {
                if (progresso)
                    progresso(QString());
                continue;
            }
            if (temLinha)
                return true; // an empty line: the service ended
            r.erro = QStringLiteral("Resposta inesperada do serviço do banco de dados.");
            return false;
        }
    }

    void detach()
    {
        if (m_handle) {
            ISC_STATUS_ARRAY status{};
            isc_service_detach(status, &m_handle);
            m_handle = 0;
        }
    }

private:
    isc_svc_handle m_handle = 0;
};

Resultado executa(const QString &gerenciador, const QByteArray &action, const Progresso &progresso)
{
    Resultado r;
    Servico servico;
    if (!servico.attach(gerenciador, r))
        return r;
    r.ok = servico.run(action, r, progresso);
    servico.detach();
    if (!r.ok && r.erro.isEmpty())
        r.erro = QStringLiteral("O serviço do banco de dados terminou com erro.");
    return r;
}

} // namespace

Destino destino(const QString &nomeBanco)
{
    const QString nome = nomeBanco.trimmed();
    Destino d;
    if (Config::isRemoteDatabase(nome)) {
        const int colon = nome.indexOf(QLatin1Char(':'));
        d.remoto = true;
        d.gerenciador = nome.left(colon) + QStringLiteral(":service_mgr");
        d.caminho = nome.mid(colon + 1);
    } else {
        d.gerenciador = QStringLiteral("service_mgr");
        d.caminho = nome.isEmpty() ? QString() : Config::resolveDatabasePath(nome);
    }
    return d;
}

QString caminhoArquivo(const QString &nome, bool remoto)
{
    const QString t = nome.trimmed();
    if (remoto || t.isEmpty())
        return t;
    const QString local = Config::localPath(t);
    return QDir(Config::programFolder()).absoluteFilePath(local);
}

Resultado backup(const QString &banco, const QString &arquivo, const OpcoesBackup &opcoes,
                 const Progresso &progresso)
{
    const Destino d = destino(banco);
    QByteArray action;
    action.append(char(isc_action_svc_backup));
    addString(action, char(isc_spb_dbname), d.caminho.toUtf8());
    addString(action, char(isc_spb_bkp_file), caminhoArquivo(arquivo, d.remoto).toUtf8());
    quint32 options = 0;
    if (opcoes.ignoraLimbo)
        options |= isc_spb_bkp_ignore_limbo;
    if (opcoes.naoTransportavel)
        options |= isc_spb_bkp_non_transportable;
    if (options)
        addInt(action, char(isc_spb_options), options);
    action.append(char(isc_spb_verbose));
    return executa(d.gerenciador, action, progresso);
}

Resultado restore(const QString &arquivo, const QString &banco, bool substitui, const Progresso &progresso)
{
    const Destino d = destino(banco);
    QByteArray action;
    action.append(char(isc_action_svc_restore));
    addString(action, char(isc_spb_bkp_file), caminhoArquivo(arquivo, d.remoto).toUtf8());
    addString(action, char(isc_spb_dbname), d.caminho.toUtf8());
    addInt(action, char(isc_spb_options), substitui ? isc_spb_res_replace : isc_spb_res_create);
    action.append(char(isc_spb_verbose));
    return executa(d.gerenciador, action, progresso);
}

} // namespace ServicoFirebird
