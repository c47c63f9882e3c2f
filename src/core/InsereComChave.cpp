#include "core/InsereComChave.h"

#include "core/Chaves.h"
#include "core/Transaction.h"

namespace {

// A key violation that names the column (Firebird: "Problematic key value is
// ("CAMPO" = 7)") is about the key; one that names another column or an
// expression (another unique index of the table) is not, and trying the next
// key would not help. A text without the detail counts as the key's.
bool chaveTomada(const QString &erro, const QString &campo)
{
    if (!Chaves::ehViolacaoDeChave(erro))
        return false;
    const int detalhe = erro.indexOf(QLatin1String("Problematic key value"), 0, Qt::CaseInsensitive);
    if (detalhe < 0)
        return true;
    return erro.indexOf(QStringLiteral("(\"%1\" =").arg(campo), detalhe, Qt::CaseInsensitive) >= 0;
}

} // namespace

int InsereComChave(Transaction &tx, const QString &tabela, const QString &campo, const std::function<void(int chave)> &insere,
                   PrimeiraChave primeira, int tentativas)
{
    int chave = primeira == PrimeiraChave::Um ? Chaves::NovoRegistroCodigo(tx, tabela, campo)
                                              : Chaves::ProximaChaveOuZero(tx, tabela, campo);
    for (int i = 1;; ++i, ++chave) {
        try {
            insere(chave);
            return chave;
        } catch (const ConflitoConcorrente &) {
            throw;
        } catch (const DbError &e) {
            if (i >= tentativas || !chaveTomada(e.text(), campo))
                throw;
        }
    }
}
