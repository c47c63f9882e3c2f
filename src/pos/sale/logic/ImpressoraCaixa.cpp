/*
 * Opens one emulated fiscal printer, puts the vendors' libraries on top of it and hands out the
 * ones that match the till's printer type. abre builds the emulator first, then the libraries that
 * refer to it, and lends the Bematech one to the return checks; fecha takes all this down in
 * reverse. The pointers handed out stay owned here and end with the next abre or fecha, so callers
 * must not keep them.
 */
#include "pos/sale/logic/ImpressoraCaixa.h"

#include "core/Config.h"
#include "core/IniFile.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "fiscal/logic/BematechApi.h"
#include "fiscal/logic/DarumaApi.h"
#include "fiscal/logic/Dllg2Api.h"
#include "fiscal/logic/ElginApi.h"
#include "fiscal/logic/EmuladorEcf.h"
#include "fiscal/logic/SwedaSerialApi.h"
#include "pos/sale/logic/RetornoBematech.h"
#include "pos/sale/logic/TextosPdv.h"

#include <QDir>

namespace Pdv {

bool gravaGrandeTotalBematech(Ecf::BematechApi &api, QSqlDatabase parametros)
{
    QByteArray gt(22, '\0');
    if (api.Bematech_FI_GrandeTotalCriptografado(gt.data()) != 1)
        return false;
    const QString valor = TextoDoBuffer(gt).trimmed();
    // One transaction covers both updates, so PARAMETROS and its mirror get the same total
    // together. Neither has a WHERE: every row takes the value.
    emTransacao(parametros, [&](Transaction &tx) {
        Sql::executa(tx, QStringLiteral("UPDATE PARAMETROS SET R1_PAF_GT = ?"), {valor});
        Sql::executa(tx, QStringLiteral("UPDATE R001 SET R1_PAF_GT = ?"), {valor});
    });
    return true;
}

QString pastaImpressoraFiscal()
{
    const QString pasta = IniFile(Config::settingsPath()).value(QStringLiteral("ECF"), QStringLiteral("PASTA")).trimmed();
    if (pasta.isEmpty())
        return Config::programFile(QStringLiteral("ECF"));
    // A relative setting counts from the program's folder, not from the current directory: "ECF2"
    // becomes the folder ECF2 beside the program, while an absolute path is used as it stands.
    return QDir::isRelativePath(pasta) ? Config::programFile(pasta) : pasta;
}

struct ImpressoraCaixa::Bibliotecas {
    explicit Bibliotecas(Ecf::EmuladorEcf &ecf)
        : bematech(ecf), daruma(ecf), elgin(ecf), sweda(ecf), dllg2(ecf), dataregis(dllg2), acessoSweda(sweda),
          acessoElgin(elgin)
    {
    }
    // Members are built in this order, whatever the initialiser list says: dllg2, sweda and elgin
    // must stay above dataregis, acessoSweda and acessoElgin, which are constructed from them.
    Ecf::BematechEmulada bematech;
    Ecf::DarumaEmulada daruma;
    Ecf::ElginEmulada elgin;
    Ecf::SwedaEmulada sweda;
    Ecf::Dllg2Emulado dllg2;
    Ecf::clDataregis dataregis;
    Ecf::AcessoSweda acessoSweda;
    Ecf::AcessoElgin acessoElgin;
};

ImpressoraCaixa::ImpressoraCaixa() = default;

ImpressoraCaixa::~ImpressoraCaixa()
{
    fecha();
}

bool ImpressoraCaixa::abre(int tipoImpres, const QString &pasta, QString *erro)
{
    fecha();
    m_tipo = tipoImpres;
    m_ecf = std::make_unique<Ecf::EmuladorEcf>(pasta);
    m_libs = std::make_unique<Bibliotecas>(*m_ecf);
    // Without a fiscal type the emulator and libraries exist but the folder's printer is never
    // opened, and that counts as success.
    if (!fiscal())
        return true;
    // The folder's printer, whatever its vendor; a folder without one (or
    // with a damaged memory) holds a printer in error until ecfctl makes one.
    const bool ok = m_ecf->abre(erro);
    if (m_tipo == ImpressoraBematech)
        usaBematech(&m_libs->bematech);
    return ok;
}

void ImpressoraCaixa::fecha()
{
    // The return checks hold a bare pointer, so it is withdrawn before the library is destroyed,
    // and only when it is this object's own. The libraries then go before the emulator they refer
    // to.
    if (m_libs && Pdv::bematech() == &m_libs->bematech)
        usaBematech(nullptr);
    m_libs.reset();
    m_ecf.reset();
    m_tipo = 0;
}

bool ImpressoraCaixa::fiscal() const
{
    switch (m_tipo) {
    case ImpressoraDataregis:
    case ImpressoraBematech:
    case ImpressoraDaruma:
    case ImpressoraSweda:
    case ImpressoraElgin:
        return true;
    default:
        return false;
    }
}

Ecf::BematechApi *ImpressoraCaixa::bematech() const
{
    return m_libs && m_tipo == ImpressoraBematech ? &m_libs->bematech : nullptr;
}

Ecf::DarumaApi *ImpressoraCaixa::daruma() const
{
    return m_libs && m_tipo == ImpressoraDaruma ? &m_libs->daruma : nullptr;
}

Ecf::ElginApi *ImpressoraCaixa::elgin() const
{
    return m_libs && m_tipo == ImpressoraElgin ? &m_libs->elgin : nullptr;
}

Ecf::SwedaSerialApi *ImpressoraCaixa::sweda() const
{
    return m_libs && m_tipo == ImpressoraSweda ? &m_libs->sweda : nullptr;
}

Ecf::AcessoSweda *ImpressoraCaixa::acessoSweda() const
{
    return m_libs && m_tipo == ImpressoraSweda ? &m_libs->acessoSweda : nullptr;
}

Ecf::AcessoElgin *ImpressoraCaixa::acessoElgin() const
{
    return m_libs && m_tipo == ImpressoraElgin ? &m_libs->acessoElgin : nullptr;
}

Ecf::clDataregis *ImpressoraCaixa::DriverDataregis() const
{
    // Unlike the others, this one does not look at the type.
    return m_libs ? &m_libs->dataregis : nullptr;
}

ImpressoraCaixa &impressoraCaixa()
{
    static ImpressoraCaixa impressora;
    return impressora;
}

} // namespace Pdv
