/*
 * Looks up the account kind linked to clients and passes it on in two forms: the main window's
 * shared texts and a filter for the title search. preparaLancamentoDireto comes first, since the
 * other two functions work on its result. aplicaTextosConta overwrites shared state, so the last
 * call decides what later readers find.
 */
#include "sales/common/logic/ServicosFinanceiro.h"

#include "core/Mapeamento.h"
#include "core/Sql.h"
#include "core/TextosPrincipal.h"
#include "core/Transaction.h"

#include <QSqlQuery>

namespace Venda {
namespace {

// The kind of account linked to clients.
const Mapeamento::Coluna<LancamentoDireto> ColunasEspecie[] = {
    {"EC_CODIGO", &LancamentoDireto::especie},
    {"EC_COD_TIPO_CONTA", &LancamentoDireto::tipoConta},
    {"EC_VINCULACAO", &LancamentoDireto::vinculacao},
};

} // namespace

Resultado<LancamentoDireto> preparaLancamentoDireto(QSqlDatabase db)
{
    QSqlQuery q = Sql::consulta(db, QStringLiteral("SELECT FIRST 1 EC_CODIGO, EC_COD_TIPO_CONTA, EC_VINCULACAO "
                                                   "FROM ESPECIE_CONTA WHERE EC_VINCULACAO = ? ORDER BY EC_CODIGO"),
                                {QStringLiteral("Cliente")});
    if (!q.next())
        return Recusa{ContaNaoCadastrada};
    // The map covers three columns; the situation is not among them and is set by hand, while
    // tipoEspecificacao keeps its default of 2.
    LancamentoDireto l = Mapeamento::daLinhaAparada<LancamentoDireto>(ColunasEspecie, q);
    l.situacao = QStringLiteral("Nao Paga");
    return l;
}

void aplicaTextosConta(const LancamentoDireto &l)
{
    // Bound by reference: with a copy the assignments below would never reach the shared texts.
    TextosPrincipal &t = textosPrincipal();
    t.CodEspecieConta = QString::number(l.especie);
    t.CodTipoConta = QString::number(l.tipoConta);
    t.SituacaoConta = l.situacao;
    t.VinculacaoConta = l.vinculacao;
}

FiltroTitulos titulosEmAberto(const LancamentoDireto &l, int cliente)
{
    FiltroTitulos f;
    f.especieConta = l.especie;
    // Zero stands for no type, so the filter field stays unset instead of searching for type 0;
    // the client below follows the same rule.
    if (l.tipoConta)
        f.tipoConta = l.tipoConta;
    if (cliente)
        f.cliente = cliente;
    f.situacao = SituacaoFiltro::NaoPaga;
    return f;
}

} // namespace Venda
