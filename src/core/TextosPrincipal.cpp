/*
 * Keeps one shared object that starts with the default line count and takes the configuration
 * file's values when leConfp runs.
 */
#include "core/TextosPrincipal.h"

#include "core/Config.h"
#include "core/IniFile.h"

TextosPrincipal &textosPrincipal()
{
    static TextosPrincipal textos = [] {
        TextosPrincipal t;
        t.QtdLinhaOrcamento = Config::DefaultQtdLinhaOrcamento;
        return t;
    }();
    return textos;
}

void TextosPrincipal::leConfp()
{
    IniFile ini(Config::confpPath());
    // Emptied first so that reading again does not add the folders twice; their order follows
    // tefKeys().
    PastasTEF.clear();
    for (const QString &chave : Config::tefKeys())
        PastasTEF << ini.value(QStringLiteral("TEF"), chave, Config::DefaultTefFolder);
    QtdLinhaOrcamento =
        ini.value(QStringLiteral("CONFIG"), QStringLiteral("QTD_LINHA_ORCAMENTO"), Config::DefaultQtdLinhaOrcamento);
}
