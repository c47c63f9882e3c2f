/*
 * Attaches to a local Firebird file once in a background thread and detaches again. inicia starts
 * the thread in g_linha and espera joins it, after which inicia could start another.
 */
#include "core/AquecimentoBanco.h"

#include "core/Config.h"

#include <QFile>
#include <QFileInfo>
#include <ibase.h>
#include <string>
#include <thread>

namespace AquecimentoBanco {
namespace {

// Joined at the latest when the program ends (a thread still running then
// would end the process).
struct Linha {
    std::thread t;
    ~Linha()
    {
        if (t.joinable())
            t.join();
    }
};
Linha g_linha;

void anexa(const std::string &arquivo, const std::string &usuario, const std::string &senha)
{
    // The parameter block is a version byte followed by items of tag, length byte and value. One
    // byte holds at most 255, so longer values are left out.
    std::string dpb(1, char(isc_dpb_version1));
    auto poe = [&dpb](char item, const std::string &valor) {
        if (valor.empty() || valor.size() > 255)
            return;
        dpb += item;
        dpb += char(valor.size());
        dpb += valor;
    };
    poe(char(isc_dpb_lc_ctype), "UTF8");
    poe(char(isc_dpb_user_name), usuario);
    poe(char(isc_dpb_password), senha);
    ISC_STATUS_ARRAY status{};
    isc_db_handle banco = 0;
    if (isc_attach_database(status, short(arquivo.size()), arquivo.c_str(), &banco, short(dpb.size()), dpb.data()) == 0)
        isc_detach_database(status, &banco);
}

} // namespace

void inicia(const QString &arquivo)
{
    // Assigning to a thread that is still joinable would terminate the program, so a second call
    // does nothing.
    if (g_linha.t.joinable() || Config::isRemoteDatabase(arquivo) || !QFileInfo(arquivo).isFile())
        return;
    g_linha.t = std::thread(anexa, QFile::encodeName(arquivo).toStdString(), Config::dbUser().toStdString(),
                          Config::dbPassword().toStdString());
}

void espera()
{
    if (g_linha.t.joinable())
        g_linha.t.join();
}

} // namespace AquecimentoBanco
