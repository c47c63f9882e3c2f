/*
 * Turns a client search or a route listing option into SQL text plus the values to bind. Selecao()
 * puts a fixed head, one WHERE clause and one ORDER BY together; ListagemRota() does the same over
 * its own narrower head. Neither touches the database: the caller runs the resulting Consulta.
 * ValoresBusca() is the exception, since it queries the table to fill the list of choices. Column
 * names enter the SQL from fixed literals, while the caller's text, month and category go into
 * `valores`, whose order must follow the "?" marks.
 */
#include "registers/clients/logic/RelatorioClientes.h"

#include "core/Sql.h"

#include <QSet>
#include <QSqlQuery>

namespace RelatorioClientes {

// The entries stand in the order of the Busca enumerators (entry 6 is the birthdays in both), so a
// position and an enumerator agree as long as both lists change together.
const QStringList &TextosBusca()
{
    static const QStringList t = {QStringLiteral("Cidade"), QStringLiteral("Endereço"),        QStringLiteral("Bairro"),
                                  QStringLiteral("U. F."),  QStringLiteral("CEP"),             QStringLiteral("Rota"),
                                  QStringLiteral("Aniversariantes"), QStringLiteral("Nome"), QStringLiteral("Classificação")};
    return t;
}

const QStringList &Meses()
{
    static const QStringList m = {QString(),           QStringLiteral("Janeiro"),  QStringLiteral("Fevereiro"),
                                  QStringLiteral("Março"), QStringLiteral("Abril"), QStringLiteral("Maio"),
                                  QStringLiteral("Junho"), QStringLiteral("Julho"), QStringLiteral("Agosto"),
                                  QStringLiteral("Setembro"), QStringLiteral("Outubro"), QStringLiteral("Novembro"),
                                  QStringLiteral("Dezembro")};
    return m;
}

namespace {
// Gives an empty name for the birthdays, the name and the category. Callers must deal with those
// three first, or the SQL would be left without a column.
QString colunaDe(Busca b)
{
    switch (b) {
    case Busca::Cidade: return QStringLiteral("CIDADE");
    case Busca::Endereco: return QStringLiteral("RUA");
    case Busca::Bairro: return QStringLiteral("BAIRRO");
    case Busca::UF: return QStringLiteral("UF");
    case Busca::CEP: return QStringLiteral("CEP");
    case Busca::Rota: return QStringLiteral("ROTA");
    default: return QString();
    }
}

// The left join keeps clients that have no registered category, with a null description. The
// clauses added later rely on the aliases CL and CC.
const QString Cabeca = QStringLiteral("SELECT CL.*, CC.CTG_CLI_DESCRICAO FROM CLIENTE CL "
                                      "LEFT JOIN CATEGORIA_CLIENTE CC ON CC.CTG_CLI_CODIGO = CL.CODCATEG_CLIENTE");
} // namespace

QStringList ValoresBusca(QSqlDatabase db, Busca busca)
{
    if (busca == Busca::Aniversariantes)
        return Meses();
    if (busca == Busca::Nome)
        return {};
    const QString sql = busca == Busca::Classificacao
                            ? QStringLiteral("SELECT CTG_CLI_DESCRICAO FROM CATEGORIA_CLIENTE ORDER BY CTG_CLI_CODIGO")
                            : QStringLiteral("SELECT %1 FROM CLIENTE ORDER BY COD_CLI").arg(colunaDe(busca));
    // Duplicates are dropped here and not with DISTINCT, so that the order of the rows read is
    // kept: the set answers whether a value was met, the list holds the order.
    QSqlQuery q = Sql::consulta(db, sql);
    QStringList r;
    QSet<QString> vistos;
    while (q.next()) {
        const QString v = q.value(0).toString();
        // Trimming serves the blank test alone. The value is offered exactly as stored, and two
        // spellings that differ in a space or in case remain two entries.
        if (v.trimmed().isEmpty() || vistos.contains(v))
            continue;
        vistos.insert(v);
        r << v;
    }
    return r;
}

// `posicaoMes` counts for the birthdays alone, and `chave` for the other searches. At most one
// value is bound.
Consulta Selecao(Busca busca, const QString &chave, int posicaoMes, Ordem ordem)
{
    Consulta c;
    switch (busca) {
    case Busca::Cidade:
    case Busca::Endereco:
    case Busca::Bairro:
    case Busca::Nome: {
        const QString coluna = busca == Busca::Nome ? QStringLiteral("NOME_CLI") : colunaDe(busca);
        // An empty key lists every client that has the value at all.
        if (chave.isEmpty()) {
            c.sql = Cabeca + QStringLiteral(" WHERE CL.%1 IS NOT NULL").arg(coluna);
        } else {
            // STARTING WITH takes "%" and "_" as plain characters, which LIKE would not. The key
            // "San" finds "Santos" but not "Dos Santos".
            c.sql = Cabeca + QStringLiteral(" WHERE CL.%1 STARTING WITH ?").arg(coluna);
            c.valores << chave;
        }
        break;
    }
    case Busca::UF:
    case Busca::CEP:
    case Busca::Rota:
        // Whole-value match, with no special case for an empty key: unlike the city or name
        // search, it does not widen to every client, and a null column never matches.
        c.sql = Cabeca + QStringLiteral(" WHERE CL.%1 = ?").arg(colunaDe(busca));
        c.valores << chave;
        break;
    case Busca::Aniversariantes:
        // The empty entry (0) and no choice (-1) select nobody.
        c.sql = Cabeca + QStringLiteral(" WHERE EXTRACT(MONTH FROM CL.DATA_NASC) = ?");
        // Position 3 ("Março") finds the births of March in whatever year. A null DATA_NASC gives
        // a null month and drops out.
        c.valores << posicaoMes;
        break;
    case Busca::Classificacao:
        // Either test on the description discards the null rows of the left join, so clients
        // without a category are missing here even when the key is empty.
        if (chave.isEmpty()) {
            c.sql = Cabeca + QStringLiteral(" WHERE CC.CTG_CLI_DESCRICAO IS NOT NULL");
        } else {
            c.sql = Cabeca + QStringLiteral(" WHERE CC.CTG_CLI_DESCRICAO STARTING WITH ?");
            c.valores << chave;
        }
        break;
    }
    switch (ordem) {
    case Ordem::Codigo: c.sql += QStringLiteral(" ORDER BY CL.COD_CLI"); break;
    // By the name alone, so that the name index serves the order and the
    // first rows come at once.
    case Ordem::Nome: c.sql += QStringLiteral(" ORDER BY CL.NOME_CLI"); break;
    case Ordem::DataCadastro: c.sql += QStringLiteral(" ORDER BY CL.DATA_CAD, CL.COD_CLI"); break;
    }
    return c;
}

Resultado<Consulta> ListagemRota(OpcaoRota opcao, const QString &rota, std::optional<int> categoria)
{
    // This check has to come before the switch, because the three options named here dereference
    // `categoria` there.
    const bool precisaCategoria = opcao == OpcaoRota::OrdemAlfabetica || opcao == OpcaoRota::OrdemCodigo
                                  || opcao == OpcaoRota::PorClassificacao;
    if (precisaCategoria && !categoria)
        return Recusa{MsgEscolhaClassificacao, QStringLiteral("DBLookupComboBox2"), Dialogs::Kind::Info};
    // Clients whose category is not registered never appear.
    Consulta c;
    c.sql = QStringLiteral("SELECT CL.COD_CLI, CL.NOME_CLI, CL.RUA, CL.BAIRRO, CL.CIDADE, CL.UF, CL.ROTA, "
                           "CC.CTG_CLI_DESCRICAO FROM CLIENTE CL "
                           "JOIN CATEGORIA_CLIENTE CC ON CC.CTG_CLI_CODIGO = CL.CODCATEG_CLIENTE");
    switch (opcao) {
    case OpcaoRota::OrdemAlfabetica:
    case OpcaoRota::OrdemCodigo:
        c.sql += QStringLiteral(" WHERE CL.ROTA = ? AND CL.CODCATEG_CLIENTE = ?");
        c.sql += opcao == OpcaoRota::OrdemAlfabetica ? QStringLiteral(" ORDER BY CL.NOME_CLI, CL.COD_CLI")
                                                     : QStringLiteral(" ORDER BY CL.COD_CLI");
        // The route is bound before the category, as the two marks stand in the WHERE clause.
        c.valores << rota << *categoria;
        break;
    case OpcaoRota::Todos:
        c.sql += QStringLiteral(" ORDER BY CL.COD_CLI");
        break;
    case OpcaoRota::PorRota:
        c.sql += QStringLiteral(" WHERE CL.ROTA = ? ORDER BY CL.COD_CLI");
        c.valores << rota;
        break;
    case OpcaoRota::PorClassificacao:
        c.sql += QStringLiteral(" WHERE CL.CODCATEG_CLIENTE = ? ORDER BY CL.COD_CLI");
        c.valores << *categoria;
        break;
    }
    return c;
}

} // namespace RelatorioClientes
