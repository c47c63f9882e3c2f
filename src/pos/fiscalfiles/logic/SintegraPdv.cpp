/*
 * Refuses the save when a Sintegra record is not 126 characters wide, naming the first such
 * record, and otherwise hands the whole list to gravaListagemAssinada under the name built from
 * the printer's serial number and the month.
 */
#include "pos/fiscalfiles/logic/SintegraPdv.h"

#include "core/Dialogs.h"
#include "pos/fiscalmenu/logic/MenuFiscal.h"

namespace Pdv {

// The blanks go before the cut to 15 characters: serial " ABC123 " in March 2024 gives
// 000003ABC1230324.TXT.
QString nomeArquivoSintegra(const QString &serie, const QDate &hoje)
{
    return QStringLiteral("000003") + serie.trimmed().left(15) + hoje.toString(QStringLiteral("MMyy"))
           + QStringLiteral(".TXT");
}

bool salvaArquivoSintegra(const QStringList &registros, const QString &serie, const QDate &hoje,
                          QString *caminhoGravado)
{
    for (qsizetype i = 0; i < registros.size(); ++i) {
        if (registros[i].size() != 126) {
            Dialogs::error(QStringLiteral("O registro %1 (tipo %2) tem %3 caracteres em vez de 126; nada foi gravado.")
                               .arg(i + 1)
                               .arg(registros[i].left(2))
                               .arg(registros[i].size()));
            return false;
        }
    }
    return gravaListagemAssinada(nomeArquivoSintegra(serie, hoje), registros, caminhoGravado);
}

} // namespace Pdv
