/*
 * Reads, checks, writes and cancels the rows of CONTA, each held as a map from column to value. A
 * screen's usual path is leEspecie for the kind, vinculacaoDoTexto for its linkage, novoTitulo or
 * leTitulo for the map, verificaTitulo until it reports no failure, then gravaTitulo. The writing
 * functions do not run those checks themselves, so the caller has to. Reads take a database
 * handle, while gravaTitulo and cancelaTitulo work in the caller's transaction and throw DbError
 * to refuse. The table of parties drives the checks, the column lookup and the names of the
 * controls to focus.
 */
#include "finance/logic/Titulos.h"

#include "core/Calculos.h"
#include "core/Chaves.h"
#include "core/DataModule.h"
#include "core/NovoRegistro.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/TextosPrincipal.h"

#include <QLocale>
#include <QSqlRecord>

namespace Titulos {

namespace {

const QString Chave = QStringLiteral("CONT_CODIGO");

// A 0 is not empty here: a counterpart column holding 0 passes, and text made only of spaces does
// not.
bool vazio(const QVariant &v)
{
    return !v.isValid() || v.isNull() || v.toString().trimmed().isEmpty();
}

// One party pair: nome is matched against parteDaVinculacao and also ends the control name built
// in verificaTitulo, coluna is the title's column, and tabela with chave say where its code is
// looked up.
struct Parte {
    const char *nome;
    const char *coluna;
    const char *tabela;
    const char *chave;
    const char *mensagem;
};

// The order of the rows is the order of the checks and of Partes(), so moving one changes which
// message comes first. Only mensagem is read as UTF-8; the other texts are read as Latin-1 and
// must stay plain ASCII.
const Parte PartesTitulo[] = {
    {"Fornecedor", "CONT_CODFORNECEDOR", "TBFORNECEDOR", "CONTROLE", "Fornecedor não informado!!"},
    {"Transportadora", "CONT_TRANSPORTRA", "TRANSPORTADORA", "CONTROLE", "Transportadora não informada!!"},
    {"Funcionario", "CONT_CODFUNCIONARIO", "FUNCIONARIOS", "CODIGO", "Funcionário não informado!!"},
    {"Cliente", "CONT_CODCLIENTE", "CLIENTE", "COD_CLI", "Cliente não informada!!"},
    {"Venda", "CONT_CODVENDA", "ORCAMENTO", "CODORCAMENTO", "Venda não informada!!"},
};

// Text that is not a whole number counts as a missing row and never reaches the database: " 12 "
// looks up 12, "12A" gives false at once. The code is bound as a parameter; the table and key
// names, which cannot be, go through Sql::nome.
bool existe(QSqlDatabase db, const QString &tabela, const QString &chave, const QVariant &codigo)
{
    bool ok = false;
    const int n = codigo.toString().trimmed().toInt(&ok);
    if (!ok)
        return false;
    return Sql::valor(db, QStringLiteral("SELECT 1 FROM ") + Sql::nome(tabela) + QStringLiteral(" WHERE ") +
                              Sql::nome(chave) + QStringLiteral(" = ?"),
                      {n})
        .isValid();
}

// The locale is fixed, so the text does not follow the machine's settings: 1234.5 gives
// "1.234,50".
QString moeda(double v)
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(v, 'f', 2);
}

} // namespace

// The match ignores outer spaces but not case, so "cliente" gives Nenhuma. That result matters
// later: with Nenhuma, verificaTitulo asks no party for a real row.
Vinculacao vinculacaoDoTexto(const QString &texto)
{
    static const std::pair<const char *, Vinculacao> nomes[] = {
        {"Fornecedor", Vinculacao::Fornecedor}, {"Transportadora", Vinculacao::Transportadora},
        {"Funcionario", Vinculacao::Funcionario}, {"Cliente", Vinculacao::Cliente},
        {"Despesa", Vinculacao::Despesa},       {"Imobilizado", Vinculacao::Imobilizado},
        {"Venda", Vinculacao::Venda}};
    for (const auto &[nome, v] : nomes)
        if (texto.trimmed() == QLatin1String(nome))
            return v;
    return Vinculacao::Nenhuma;
}

// Despesa and Imobilizado share the supplier pair, so seven linkages come down to five pairs. The
// names returned must equal those in PartesTitulo, which verificaTitulo and colunaDaParte compare
// exactly.
QString parteDaVinculacao(Vinculacao v)
{
    switch (v) {
    case Vinculacao::Fornecedor:
    case Vinculacao::Despesa:
    case Vinculacao::Imobilizado:
        return QStringLiteral("Fornecedor");
    case Vinculacao::Transportadora:
        return QStringLiteral("Transportadora");
    case Vinculacao::Funcionario:
        return QStringLiteral("Funcionario");
    case Vinculacao::Cliente:
        return QStringLiteral("Cliente");
    case Vinculacao::Venda:
        return QStringLiteral("Venda");
    case Vinculacao::Nenhuma:
        break;
    }
    return QString();
}

// An unknown or empty part gives an empty column name, which the caller must test before using it
// as a key.
QString colunaDaParte(const QString &parte)
{
    for (const Parte &p : PartesTitulo)
        if (parte == QLatin1String(p.nome))
            return QString::fromLatin1(p.coluna);
    return QString();
}

// Built once, on the first call, from PartesTitulo, so the two cannot drift apart.
const QStringList &Partes()
{
    static const QStringList l = [] {
        QStringList r;
        for (const Parte &p : PartesTitulo)
            r << QString::fromLatin1(p.nome);
        return r;
    }();
    return l;
}

std::optional<int> tipoDasEspecificacoes(Vinculacao v)
{
    switch (v) {
    case Vinculacao::Cliente:
        return 2;
    case Vinculacao::Funcionario:
        return 0;
    case Vinculacao::Venda:
    case Vinculacao::Nenhuma:
        return std::nullopt;
    // Fornecedor, Transportadora, Despesa and Imobilizado land here. A linkage added to the enum
    // would too, without a warning, so give it its own case if its titles are not payable.
    default:
        return 1;
    }
}

// A NULL number in the row comes back as 0 and a NULL text as empty; only a missing row gives
// nullopt.
std::optional<Especie> leEspecie(QSqlDatabase db, int codigo)
{
    QSqlQuery q = Sql::consulta(db,
                                QStringLiteral("SELECT EC_CODIGO, EC_COD_TIPO_CONTA, EC_DESCRICAO, EC_VINCULACAO "
                                               "FROM ESPECIE_CONTA WHERE EC_CODIGO = ?"),
                                {codigo});
    if (!q.next())
        return std::nullopt;
    return Especie{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString()};
}

QVariantMap novoTitulo(Vinculacao v)
{
    QVariantMap t = NovoRegistro::Padroes(QStringLiteral("CONTA"));
    // A user code that is not a number becomes 0. For a staff-bound kind the column keeps what
    // Padroes put there, so the user is not taken for the staff member the title belongs to.
    if (v != Vinculacao::Funcionario)
        t.insert(QStringLiteral("CONT_CODFUNCIONARIO"), sessao().EditCodUSU.trimmed().toInt());
    return t;
}

// The keys are the column names as the driver reports them, and the other functions look them up
// in capitals. An empty map is the sign of a missing title.
QVariantMap leTitulo(QSqlDatabase db, int codigo)
{
    QSqlQuery q = Sql::consulta(db, QStringLiteral("SELECT * FROM CONTA WHERE CONT_CODIGO = ?"), {codigo});
    QVariantMap t;
    if (!q.next())
        return t;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        t.insert(r.fieldName(i), q.value(i));
    return t;
}

// Stops at the first failure, so the order of the steps is the order in which the user meets the
// messages. For Despesa the own party is "Fornecedor": a 0 in CONT_CODFORNECEDOR fails, while a 0
// in CONT_CODCLIENTE passes because only the own party is looked up.
std::optional<Falha> verificaTitulo(QSqlDatabase db, const QVariantMap &t, Vinculacao v)
{
    const QString propria = parteDaVinculacao(v);
    for (const Parte &p : PartesTitulo) {
        const QVariant valor = t.value(QString::fromLatin1(p.coluna));
        bool falta = vazio(valor);
        // The kind's own party must name a real row, never the placeholder 0.
        if (!falta && propria == QLatin1String(p.nome))
            falta = valor.toString().trimmed() == QLatin1String("0") ||
                    !existe(db, QString::fromLatin1(p.tabela), QString::fromLatin1(p.chave), valor);
        if (falta)
            return Falha{QString::fromUtf8(p.mensagem), QStringLiteral("DBEdit") + QString::fromLatin1(p.nome)};
    }
    const QVariant plano = t.value(QStringLiteral("CONT_CODCOBRANCA"));
    if (vazio(plano) || !existe(db, QStringLiteral("TIPOVENDA"), QStringLiteral("NUMERO"), plano))
        return Falha{QStringLiteral("Cobrança não informada!!"), QStringLiteral("DBLookupCobranca")};
    // Code 0 is refused before the lookup, so a row 0 in ESPECIFICACAO_CONTA would not make it
    // acceptable.
    const QVariant esp = t.value(QStringLiteral("CONT_ESPECIFICACAO"));
    if (vazio(esp) || esp.toInt() == 0 ||
        !existe(db, QStringLiteral("ESPECIFICACAO_CONTA"), QStringLiteral("ESC_CODIGO"), esp))
        return Falha{QStringLiteral("Especificação de conta não informada!!"), QStringLiteral("DBLookupEspecificacao")};
    // Only presence is tested: a principal of 0 passes.
    if (vazio(t.value(QStringLiteral("CONT_VALOR"))))
        return Falha{QStringLiteral("Valor principal do Documento não informado"), QStringLiteral("EditValor")};
    // The situation must be exactly "Paga" for the date to be required; other titles may leave it
    // empty.
    if (vazio(t.value(QStringLiteral("CONT_DATAPAGA"))) &&
        t.value(QStringLiteral("CONT_SITUACAO")).toString() == QLatin1String("Paga"))
        return Falha{QStringLiteral("Data do Pagamento da Conta NÃO informada!!"), QStringLiteral("EditQuitacao")};
    return std::nullopt;
}

// These names go into the UPDATE as they stand, so they must remain fixed column names.
// CONT_SITUACAO and CONT_DATAPAGA are absent, so changing them in the map has no effect on a
// stored title.
const QStringList &ColunasEditaveis()
{
    static const QStringList c{
        "CONT_CODFORNECEDOR", "CONT_TRANSPORTRA", "CONT_CODFUNCIONARIO", "CONT_CODCLIENTE", "CONT_CODVENDA",
        "CONT_TIPODOC",       "CONT_NUMERODOC",   "CONT_DATAVENCIMENTO", "CONT_VALOR",      "CONT_CODBANCO",
        "CONT_AGENCIA",       "CONT_CONTA_CORR",  "CONT_NUMCHEQUE",      "CONT_CODBARRAS",  "CONT_CODCOBRANCA",
        "CONT_CODEMPRESA",    "CONT_ESPECIFICACAO", "CONT_DESCRICAO"};
    return c;
}

// With novo false the code must name an existing row; with novo true the code in the map is only a
// suggestion. The caller must keep the returned code, since it can differ from the one sent.
int gravaTitulo(Transaction &tx, const QVariantMap &titulo, bool novo)
{
    int codigo = titulo.value(Chave).toInt();
    if (!novo) {
        if (codigo == 0)
            throw DbError(QStringLiteral("O título 0 não pode ser alterado."));
        QStringList sets;
        QVariantList valores;
        // Each column is written even when the map lacks it, and then gets an empty value, so pass
        // the whole title and not just the changes. The values follow the order of the markers,
        // with the code last for the WHERE.
        for (const QString &c : ColunasEditaveis()) {
            sets << c + QStringLiteral(" = ?");
            valores << titulo.value(c);
        }
        valores << codigo;
        QSqlQuery q = Sql::executa(tx, QStringLiteral("UPDATE CONTA SET ") + sets.join(QStringLiteral(", ")) +
                                           QStringLiteral(" WHERE CONT_CODIGO = ?"),
                                   valores);
        // No row touched means the title was removed after the screen read it; without this test
        // the edit would be lost in silence.
        if (q.numRowsAffected() == 0)
            throw DbError(QStringLiteral("O título %1 não existe mais.").arg(codigo));
        return codigo;
    }
    // If the map says 57 and another title 57 was saved meanwhile, a new code is drawn; if 57 is
    // still free it is kept. Zero and negative codes are always replaced.
    if (codigo <= 0 || Sql::valor(tx, QStringLiteral("SELECT 1 FROM CONTA WHERE CONT_CODIGO = ?"), {codigo}).isValid())
        codigo = Chaves::NovoRegistroCodigo(tx, QStringLiteral("CONTA"), Chave);
    QVariantMap t = titulo;
    t.insert(Chave, codigo);
    QStringList colunas, marcas;
    QVariantList valores;
    // Columns, markers and values are filled in the same pass, which keeps each value under its
    // own column.
    for (auto it = t.cbegin(); it != t.cend(); ++it) {
        colunas << Sql::nome(it.key());
        marcas << QStringLiteral("?");
        valores << it.value();
    }
    Sql::executa(tx,
                 QStringLiteral("INSERT INTO CONTA (") + colunas.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                     marcas.join(QStringLiteral(", ")) + QStringLiteral(")"),
                 valores);
    return codigo;
}

QString mensagemCanceladaPaga()
{
    return QStringLiteral("Esta conta já está paga e não pode ser cancelada.\nEstorne a baixa antes de cancelá-la.");
}

// The situation is read first so that a missing title and a paid one get different messages.
void cancelaTitulo(Transaction &tx, int codigo)
{
    if (codigo == 0)
        throw DbError(QStringLiteral("O título 0 não pode ser cancelado."));
    // COALESCE turns a NULL situation into an empty text, so an invalid result can only mean that
    // there is no row.
    const QVariant situacao =
        Sql::valor(tx, QStringLiteral("SELECT COALESCE(CONT_SITUACAO, '') FROM CONTA WHERE CONT_CODIGO = ?"), {codigo});
    if (!situacao.isValid())
        throw DbError(QStringLiteral("O título %1 não existe mais.").arg(codigo));
    if (situacao.toString() == QLatin1String("Paga"))
        throw DbError(mensagemCanceladaPaga());
    // The condition is repeated in the UPDATE in case the title is paid after the read above. IS
    // DISTINCT FROM also accepts a NULL situation, which a plain <> would leave out.
    QSqlQuery q = Sql::executa(tx,
                               QStringLiteral("UPDATE CONTA SET CONT_SITUACAO = 'Cancelada' WHERE CONT_CODIGO = ? "
                                              "AND CONT_SITUACAO IS DISTINCT FROM 'Paga'"),
                               {codigo});
    if (q.numRowsAffected() == 0)
        throw DbError(mensagemCanceladaPaga());
}

// Title 0 is shown under every kind, so it is looked up apart from the kind's own titles. With
// titles 0, 5 and 9, Proximo from 0 gives 5, Anterior from 5 gives 0, and Anterior from 0 gives
// nullopt.
std::optional<int> navega(QSqlDatabase db, int especie, int codigo, Movimento movimento)
{
    const bool temZero = Sql::valor(db, QStringLiteral("SELECT 1 FROM CONTA WHERE CONT_CODIGO = 0")).isValid();
    QVariant v;
    switch (movimento) {
    case Movimento::Primeiro:
        if (temZero)
            return 0;
        v = Sql::valor(db, QStringLiteral("SELECT MIN(CONT_CODIGO) FROM CONTA WHERE CONT_ESPECIECONTA = ?"), {especie});
        break;
    case Movimento::Ultimo:
        v = Sql::valor(db, QStringLiteral("SELECT MAX(CONT_CODIGO) FROM CONTA WHERE CONT_ESPECIECONTA = ?"), {especie});
        // MAX over no rows yields NULL, so a kind without titles still ends on title 0 when that
        // exists.
        if (v.isNull() && temZero)
            return 0;
        break;
    case Movimento::Proximo:
        v = Sql::valor(db,
                       QStringLiteral("SELECT FIRST 1 CONT_CODIGO FROM CONTA WHERE CONT_ESPECIECONTA = ? "
                                      "AND CONT_CODIGO > ? ORDER BY CONT_CODIGO"),
                       {especie, codigo});
        break;
    case Movimento::Anterior:
        v = Sql::valor(db,
                       QStringLiteral("SELECT MAX(CONT_CODIGO) FROM CONTA WHERE CONT_ESPECIECONTA = ? "
                                      "AND CONT_CODIGO < ?"),
                       {especie, codigo});
        // Only a positive code may step back to 0; otherwise moving back from title 0 would return
        // title 0 again.
        if ((!v.isValid() || v.isNull()) && codigo > 0 && temZero)
            return 0;
        break;
    }
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toInt();
}

bool tituloDaEspecie(QSqlDatabase db, int especie, int codigo)
{
    return Sql::valor(db, QStringLiteral("SELECT 1 FROM CONTA WHERE CONT_CODIGO = ? AND (CONT_CODIGO = 0 OR CONT_ESPECIECONTA = ?)"),
                      {codigo, especie})
        .isValid();
}

// The cheap tests come first, so the credit limit is computed only for a receivable with a value
// while the parameter is on.
QStringList avisosCredito(const QVariantMap &t)
{
    if (t.value(QStringLiteral("CONT_TIPOCONTA")).toInt() != 2)
        return {};
    if (DM->parametro(QStringLiteral("LIMITE_CREDITO")).toString().trimmed() != QLatin1String("SIM"))
        return {};
    const QVariant valor = t.value(QStringLiteral("CONT_VALOR"));
    if (vazio(valor))
        return {};
    const int cliente = t.value(QStringLiteral("CONT_CODCLIENTE")).toInt();
    const double limite = Calculos::ValorLimite(cliente);
    // A value equal to the limit gives no warning: with a limit of 500.00, 500.00 passes and
    // 500.01 returns the four texts.
    if (!(valor.toDouble() > limite))
        return {};
    return {QStringLiteral("Cliente não possui \"Saldo\" para realizar a compra!!"),
            QStringLiteral("Código cliente é : ") + QString::number(cliente),
            QStringLiteral("Lançamento é     : ") + moeda(valor.toDouble()),
            QStringLiteral("Limite é         : ") + moeda(limite)};
}

} // namespace Titulos
