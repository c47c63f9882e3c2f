/*
 * Reads, checks, inserts, changes, cancels and deletes the financial titles kept in CONTA, and
 * steps through them by kind. One table pairs column names with members of Titulo, and row
 * reading, inserts and prepared updates all go through it. gravaTitulo checks amounts and text
 * lengths, then either inserts a row or hands the editable columns, plus remade slip columns, to
 * alteraTitulo, which runs a one-off Alteracao. Writes use the caller's transaction and are not
 * committed here. Rule refusals come back as results, while Alteracao throws on database errors.
 * Title 0 is a special row that navigation accepts under any kind and that cannot be edited or
 * cancelled.
 */
#include "finance/titles/logic/Titulos.h"

#include "core/Calculos.h"
#include "core/Chaves.h"
#include "core/DataModule.h"
#include "core/NovoRegistro.h"
#include "core/Sessao.h"
#include "core/Numero.h"
#include "core/Sql.h"
#include "core/TamanhoTexto.h"
#include "core/TextosPrincipal.h"
#include "core/ZelkBoleto.h"
#include "sale/Venda.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlRecord>

namespace Titulos {

namespace {

const QString Chave = QStringLiteral("CONT_CODIGO");

// Ties a party's short name to its column in CONTA, to the table and key where the party is
// stored, and to the message shown when it is missing.
struct Parte {
    const char *nome;
    const char *coluna;
    const char *tabela;
    const char *chave;
    const char *mensagem;
};

// The order counts: verificaTitulo reports the first missing party in this order, and Partes lists
// them the same way. The name is also the ending of the screen field named in a failure, so
// "Cliente" gives "DBEditCliente".
const Parte PartesTitulo[] = {
    {"Fornecedor", "CONT_CODFORNECEDOR", "TBFORNECEDOR", "CONTROLE", "Fornecedor não informado!!"},
    {"Transportadora", "CONT_TRANSPORTRA", "TRANSPORTADORA", "CONTROLE", "Transportadora não informada!!"},
    {"Funcionario", "CONT_CODFUNCIONARIO", "FUNCIONARIOS", "CODIGO", "Funcionário não informado!!"},
    {"Cliente", "CONT_CODCLIENTE", "CLIENTE", "COD_CLI", "Cliente não informada!!"},
    {"Venda", "CONT_CODVENDA", "ORCAMENTO", "CODORCAMENTO", "Venda não informada!!"},
};

// Text that is not a whole number counts as a code that does not exist, and no query is run for
// it. Table and key names go into the statement itself, so they must come from the code and not
// from input.
bool existeCodigo(QSqlDatabase db, const QString &tabela, const QString &chave, const QVariant &codigo)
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

QString moeda(double v)
{
    return Dinheiro::textoDe(v);
}

// Where each column of CONTA lives in a Titulo, the key first.
using C = Mapeamento::Coluna<Titulo>;
// The key must stay the first entry, because Alteracao recognises it by its position when it
// refuses to update it. A column left out of this table cannot be named in an update.
const C Colunas[] = {
    {"CONT_CODIGO", &Titulo::codigo},
    {"CONT_CODFORNECEDOR", &Titulo::fornecedor},
    {"CONT_TRANSPORTRA", &Titulo::transportadora},
    {"CONT_CODFUNCIONARIO", &Titulo::funcionario},
    {"CONT_CODCLIENTE", &Titulo::cliente},
    {"CONT_CODVENDA", &Titulo::venda},
    {"CONT_CODENTRADA", &Titulo::entrada},
    {"CONT_CODEMPRESA", &Titulo::empresa},
    {"CONT_CODBANCO", &Titulo::banco},
    {"CONT_CODCOBRANCA", &Titulo::cobranca},
    {"CONT_ESPECIFICACAO", &Titulo::especificacao},
    {"CONT_TIPOCONTA", &Titulo::tipoConta},
    {"CONT_ESPECIECONTA", &Titulo::especie},
    {"CONT_CODDISPESAS", &Titulo::despesas},
    {"CONT_DATAEMISSAO", &Titulo::emissao},
    {"CONT_DATAVENCIMENTO", &Titulo::vencimento},
    {"CONT_DATAPAGA", &Titulo::pagamento},
    {"CONT_DT_DEPOSITO1", &Titulo::deposito1},
    {"CONT_DT_DEVOLUOCAO", &Titulo::devolucao},
    {"CONT_DT_DEPOSITO2", &Titulo::deposito2},
    {"RETORNO_COBRANCA", &Titulo::retornoCobranca},
    {"CONT_VALOR", &Titulo::valor, "Valor"},
    {"CONT_JUROS", &Titulo::juros, "Juros"},
    {"CONT_VALORJUROS", &Titulo::valorPago, "Valor Pago"},
    {"CONT_DESCONTOJUROS", &Titulo::descontoJuros, "Desconto"},
    {"CONT_DESCRICAO", &Titulo::descricao},
    {"CONT_TIPODOC", &Titulo::tipoDoc},
    {"CONT_NUMERODOC", &Titulo::numeroDoc},
    {"CONT_CONTA_CORR", &Titulo::contaCorrente},
    {"CONT_NUMCHEQUE", &Titulo::numCheque},
    {"CONT_AGENCIA", &Titulo::agencia},
    {"CONT_CODBARRAS", &Titulo::codBarras},
    {"CONT_SITUACAO", &Titulo::situacao},
    {"CONT_TIPO", &Titulo::tipo},
    {"CONT_SAQUE", &Titulo::saque},
    {"COD_BARRAS", &Titulo::codigoBarrasBoleto},
    {"LINHA_DIG", &Titulo::linhaDigitavel},
    {"NOSSO_NUMERO", &Titulo::nossoNumero},
    {"SITUACAO_COBRANCA", &Titulo::situacaoCobranca},
};

// The query's current row as a title (a column it does not select is empty).
Titulo daLinha(const QSqlQuery &q)
{
    return Mapeamento::daLinha<Titulo>(Colunas, q);
}

// Steps the query itself, so it must be handed over before its first next(), or the first row
// would be skipped.
std::optional<Titulo> doResultado(QSqlQuery &q)
{
    if (!q.next())
        return std::nullopt;
    return daLinha(q);
}

} // namespace

// Returns a reference, so a caller can assign the party through its name. The name leads to a
// column and the column to a member: "Fornecedor" gives CONT_CODFORNECEDOR, which gives
// Titulo::fornecedor. A name outside PartesTitulo ends in the DbError.
std::optional<int> &Titulo::parte(const QString &nome)
{
    if (const C *c = Mapeamento::coluna<Titulo>(Colunas, colunaDaParte(nome)))
        if (const auto *m = std::get_if<std::optional<int> Titulo::*>(&c->membro))
            return this->**m;
    throw DbError(QStringLiteral("Parte de título desconhecida: %1").arg(nome));
}

// Casting const away selects the other overload; without it this function would call itself. The
// value is copied out and the title is not changed.
std::optional<int> Titulo::parte(const QString &nome) const { return const_cast<Titulo *>(this)->parte(nome); }

Titulo doRegistro(const QVariantMap &m) { return Mapeamento::doRegistro<Titulo>(Colunas, m); }

QVariantMap registro(const Titulo &t) { return Mapeamento::registro<Titulo>(Colunas, t); }

Mapeamento::Tabela<Titulo> colunasTitulo() { return Colunas; }

// Spaces around the text are ignored but case is not: " Cliente " is recognised and "cliente"
// gives Nenhuma. An unknown text is not an error.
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

// Despesa and Imobilizado share the supplier as their party. Nenhuma gives an empty text that
// matches no entry of PartesTitulo, so verificaTitulo then requires no party to be a real row.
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
    // Listed by name instead of through a default, so the compiler can warn when a new enumerator
    // is not handled.
    case Vinculacao::Nenhuma:
        break;
    }
    return QString();
}

// An unknown name gives an empty text instead of an error; Titulo::parte turns that into its
// exception.
QString colunaDaParte(const QString &parte)
{
    for (const Parte &p : PartesTitulo)
        if (parte == QLatin1String(p.nome))
            return QString::fromLatin1(p.coluna);
    return QString();
}

// Built from PartesTitulo on the first call and kept for the life of the program, so the reference
// stays valid.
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

// No value is different from 0 here: Funcionario answers 0, while Venda and Nenhuma answer
// nothing.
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
    // Covers Fornecedor, Transportadora, Despesa and Imobilizado. A new enumerator would silently
    // get 1 as well.
    default:
        return 1;
    }
}

namespace {
// Keep in step with the SELECT of leEspecie: a column listed here but not selected there would be
// left empty.
const Mapeamento::Coluna<Especie> ColunasEspecie[] = {
    {"EC_CODIGO", &Especie::codigo},
    {"EC_COD_TIPO_CONTA", &Especie::tipoConta},
    {"EC_DESCRICAO", &Especie::descricao},
    {"EC_VINCULACAO", &Especie::vinculacao},
};
} // namespace

std::optional<Especie> leEspecie(QSqlDatabase db, int codigo)
{
    QSqlQuery q = Sql::consulta(db,
                                QStringLiteral("SELECT EC_CODIGO, EC_COD_TIPO_CONTA, EC_DESCRICAO, EC_VINCULACAO "
                                               "FROM ESPECIE_CONTA WHERE EC_CODIGO = ?"),
                                {codigo});
    if (!q.next())
        return std::nullopt;
    return Mapeamento::daLinha<Especie>(ColunasEspecie, q);
}

// Starts from the defaults of a new CONTA row and puts the session's user in as the staff member,
// or 0 when that text is not a number. For Funcionario the staff member is the title's own party,
// so the default is left alone.
Titulo novoTitulo(Vinculacao v)
{
    Titulo t = doRegistro(NovoRegistro::Padroes(QStringLiteral("CONTA")));
    if (v != Vinculacao::Funcionario)
        t.funcionario = sessao().EditCodUSU.trimmed().toInt();
    return t;
}

std::optional<Titulo> leTitulo(QSqlDatabase db, int codigo)
{
    QSqlQuery q = Sql::consulta(db, QStringLiteral("SELECT * FROM CONTA WHERE CONT_CODIGO = ?"), {codigo});
    return doResultado(q);
}

std::optional<Titulo> leTitulo(Transaction &tx, int codigo)
{
    QSqlQuery q = Sql::executa(tx, QStringLiteral("SELECT * FROM CONTA WHERE CONT_CODIGO = ?"), {codigo});
    return doResultado(q);
}

// The lock lasts until the transaction ends, so what the caller checks on this row cannot be
// changed by another transaction before the caller writes.
std::optional<Titulo> leTituloTravado(Transaction &tx, int codigo)
{
    QSqlQuery q = Sql::executa(tx, QStringLiteral("SELECT * FROM CONTA WHERE CONT_CODIGO = ? WITH LOCK"), {codigo});
    // The conflict comes with the fetch: thrown, not taken for a missing row.
    if (!Sql::proxima(q))
        return std::nullopt;
    return daLinha(q);
}

// Reads from the query's current position to its end; rows already stepped over are not in the
// list.
QList<Titulo> leTitulos(QSqlQuery &q)
{
    QList<Titulo> l;
    const Mapeamento::Leitor<Titulo> le(Colunas, q);
    while (q.next())
        l << le(q);
    return l;
}

// Stops at the first problem and names the field to correct. A party column must hold a value even
// when it has nothing to do with the kind, but 0 is enough there. With Vinculacao::Cliente, a
// supplier of 0 passes, a client of 0 fails, and either one left empty fails.
std::optional<Falha> verificaTitulo(QSqlDatabase db, const Titulo &t, Vinculacao v)
{
    const QString propria = parteDaVinculacao(v);
    for (const Parte &p : PartesTitulo) {
        const std::optional<int> valor = t.parte(QString::fromLatin1(p.nome));
        bool falta = !valor;
        // The kind's own party must name a real row, never the placeholder 0.
        if (!falta && propria == QLatin1String(p.nome))
            falta = *valor == 0 || !existeCodigo(db, QString::fromLatin1(p.tabela), QString::fromLatin1(p.chave), *valor);
        if (falta)
            return Falha{QString::fromUtf8(p.mensagem), QStringLiteral("DBEdit") + QString::fromLatin1(p.nome)};
    }
    if (!t.cobranca || !existeCodigo(db, QStringLiteral("TIPOVENDA"), QStringLiteral("NUMERO"), *t.cobranca))
        return Falha{QStringLiteral("Cobrança não informada!!"), QStringLiteral("DBLookupCobranca")};
    // Here 0 is refused outright, even if a row 0 exists; for the billing plan above, existence
    // alone decides.
    if (!t.especificacao || *t.especificacao == 0 ||
        !existeCodigo(db, QStringLiteral("ESPECIFICACAO_CONTA"), QStringLiteral("ESC_CODIGO"), *t.especificacao))
        return Falha{QStringLiteral("Especificação de conta não informada!!"), QStringLiteral("DBLookupEspecificacao")};
    // Catches a missing amount only. An amount of 0 passes, and a negative one is left to the
    // check in gravaTitulo.
    if (!t.valor)
        return Falha{QStringLiteral("Valor principal do Documento não informado"), QStringLiteral("EditValor")};
    if (!t.pagamento.isValid() && t.situacao == QLatin1String("Paga"))
        return Falha{QStringLiteral("Data do Pagamento da Conta NÃO informada!!"), QStringLiteral("EditQuitacao")};
    return std::nullopt;
}

// What gravaTitulo may change on an existing title. Situation, issue date, payment date, interest
// and amount paid are not listed, so different values for them in the Titulo are not written by an
// edit.
const QStringList &ColunasEditaveis()
{
    static const QStringList c{
        "CONT_CODFORNECEDOR", "CONT_TRANSPORTRA", "CONT_CODFUNCIONARIO", "CONT_CODCLIENTE", "CONT_CODVENDA",
        "CONT_TIPODOC",       "CONT_NUMERODOC",   "CONT_DATAVENCIMENTO", "CONT_VALOR",      "CONT_CODBANCO",
        "CONT_AGENCIA",       "CONT_CONTA_CORR",  "CONT_NUMCHEQUE",      "CONT_CODBARRAS",  "CONT_CODCOBRANCA",
        "CONT_CODEMPRESA",    "CONT_ESPECIFICACAO", "CONT_DESCRICAO"};
    return c;
}

namespace {

// The bank reads the value and the due date from a slip's bar code: a title
// whose slip was made and whose value or due date changes gets its bar
// code, typeable line and "nosso número" made again (same bank, company code
// and slip number). Nothing when the slip stays as it was.
QList<std::pair<QString, QVariant>> boletoRefeito(Transaction &tx, const Titulo &t)
{
    // Reads the row as it is still stored, so this must run before the update; afterwards old and
    // new would be equal and the slip would keep its old code.
    QSqlQuery q = Sql::executa(
        tx, QStringLiteral("SELECT COD_BARRAS, CONT_VALOR, CONT_DATAVENCIMENTO FROM CONTA WHERE CONT_CODIGO = ?"),
        {t.codigo});
    if (!q.next())
        return {};
    const Titulo antes = daLinha(q);
    // The row has been copied out, so the cursor is released before the transaction is used for
    // anything else.
    q.finish();
    const QString barras = antes.codigoBarrasBoleto.trimmed();
    // No principal (NULL) as stored: none.
    const Dinheiro valorAntes = Dinheiro::nuloComoZero(antes.valor);
    const QDate vencimentoAntes = antes.vencimento;
    // No principal (NULL) is a slip of nothing, as the row was read.
    const Dinheiro valor = Dinheiro::nuloComoZero(t.valor);
    // A blank bar code means no slip was made. Both amounts had NULL turned into 0, so going from
    // no amount to 0 does not count as a change.
    if (barras.isEmpty() || (valor == valorAntes && t.vencimento == vencimentoAntes))
        return {};
    // A title without a company takes the session's company, whose company code then goes into the
    // bar code.
    const int empresa = t.empresa.value_or(sessao().EditCoEmpresa.trimmed().toInt());
    const QString novo = RefazCodigoBarrasBoleto(barras, CedenteDaEmpresa(tx.db(), empresa), valor, t.vencimento);
    // The three texts come from the same new code, so they agree with each other. The "nosso
    // número" is the 18 characters from index 26, which are the last 18 of a 44-digit code.
    return {{QStringLiteral("COD_BARRAS"), novo},
            {QStringLiteral("LINHA_DIG"), GeraLinhaDigitavel(novo)},
            {QStringLiteral("NOSSO_NUMERO"), novo.mid(26, 18)}};
}

} // namespace

namespace {
// The title screens have always shown these refusals as errors.
Recusa recusaTitulo(const QString &mensagem)
{
    return Recusa{mensagem, QString(), Dialogs::Kind::Error};
}

QString mensagemNaoExiste(int codigo) { return QStringLiteral("O título %1 não existe mais.").arg(codigo); }
} // namespace

// Returns the code the title really has. On an insert it can differ from the code passed in, so
// callers must go on with the returned one.
Resultado<int> gravaTitulo(Transaction &tx, const Titulo &tituloGravado, bool novo)
{
    // The amounts not negative and within what a column keeps (core/Numero.h).
    if (Resultado<> c = Numero::confereValores({{tituloGravado.valor, QStringLiteral("Valor")},
                                                {tituloGravado.juros, QStringLiteral("Juros")},
                                                {tituloGravado.valorPago, QStringLiteral("Valor Pago")},
                                                {tituloGravado.descontoJuros, QStringLiteral("Desconto")}});
        !c)
        return recusaTitulo(c.recusa().mensagem);
    // Built once the amounts have passed; the same map serves the length check and the insert.
    const QVariantMap titulo = registro(tituloGravado);
    // A typed text longer than its column is refused naming the field.
    if (Resultado<> c = TamanhoTexto::cabe(tx.db(), QStringLiteral("CONTA"), titulo,
                                           {{QStringLiteral("CONT_DESCRICAO"), QStringLiteral("Histórico")},
                                            {QStringLiteral("CONT_NUMERODOC"), QStringLiteral("Número Doc")},
                                            {QStringLiteral("CONT_AGENCIA"), QStringLiteral("Agência")},
                                            {QStringLiteral("CONT_CONTA_CORR"), QStringLiteral("Nº da Conta")},
                                            {QStringLiteral("CONT_NUMCHEQUE"), QStringLiteral("Nº Cheque")},
                                            {QStringLiteral("CONT_CODBARRAS"), QStringLiteral("Código de Barras")}});
        !c)
        return recusaTitulo(c.recusa().mensagem);
    int codigo = tituloGravado.codigo;
    if (!novo) {
        // Applies to changes only. A new title that arrives with code 0 is given a fresh key
        // further down.
        if (codigo == 0)
            return recusaTitulo(QStringLiteral("O título 0 não pode ser alterado."));
        // Works on a copy, because the remade slip fields have to be put into a title and the
        // parameter is const.
        Titulo t = tituloGravado;
        QStringList colunas = ColunasEditaveis();
        const QList<std::pair<QString, QVariant>> boleto = boletoRefeito(tx, tituloGravado);
        for (const auto &[coluna, valor] : boleto) {
            // The column lookup is dereferenced without a test, so the names boletoRefeito returns
            // must be listed in Colunas.
            Mapeamento::poe(t, *Mapeamento::coluna<Titulo>(Colunas, coluna), valor);
            colunas << coluna;
        }
        // Two outcomes are kept apart: a refusal means a value was not accepted, and false means
        // no row had this code.
        const Resultado<bool> r = alteraTitulo(tx, t, colunas);
        if (!r)
            return recusaTitulo(r.recusa().mensagem);
        if (!r.valor()) // another workstation removed it
            return recusaTitulo(mensagemNaoExiste(codigo));
        return codigo;
    }
    // A proposed code is kept while it is positive and free. If 57 was proposed and a title 57
    // exists by now, a new key is drawn instead of failing on the duplicate.
    if (codigo <= 0 || Sql::valor(tx, QStringLiteral("SELECT 1 FROM CONTA WHERE CONT_CODIGO = ?"), {codigo}).isValid())
        codigo = Chaves::NovoRegistroCodigo(tx, QStringLiteral("CONTA"), Chave);
    QVariantMap t = titulo;
    // Replaces the key the map already carries, so the row is stored under the code that is
    // returned.
    t.insert(Chave, codigo);
    QStringList colunas, marcas;
    QVariantList valores;
    // An insert writes the whole map, not just the editable columns. The three lists grow
    // together, which keeps names, placeholders and values aligned.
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

namespace {

// " AND CONT_SITUACAO = ? AND CONT_SITUACAO IS DISTINCT FROM ? ..." with its values.
QString condicaoSql(const Condicao &c, QVariantList &valores)
{
    // Appends to the caller's list, so the values of placeholders that come earlier in the
    // statement must already be there or be bound before these. A null somente sets no
    // restriction.
    QString sql;
    if (!c.somente.isNull()) {
        sql += QStringLiteral(" AND CONT_SITUACAO = ?");
        valores << c.somente;
    }
    for (const QString &s : c.exceto) {
        // IS DISTINCT FROM treats NULL as an ordinary value, so a title without a situation still
        // matches; with <> it would drop out.
        sql += QStringLiteral(" AND CONT_SITUACAO IS DISTINCT FROM ?");
        valores << s;
    }
    return sql;
}

} // namespace

// Holds the transaction by reference, so an Alteracao must not outlive it. The columns and the
// condition's values are kept in the order of their placeholders.
struct Alteracao::Dados {
    Transaction &tx;
    QSqlQuery q;
    std::vector<const C *> colunas;
    QVariantList condicao;
};

// Prepares the statement once, so one object can write many titles with the same columns and
// condition. CONT_VALOR with "Paga" excluded gives UPDATE CONTA SET CONT_VALOR = ? WHERE
// CONT_CODIGO = ? AND CONT_SITUACAO IS DISTINCT FROM ?. At least one column is needed, since an
// empty SET list is not valid SQL.
Alteracao::Alteracao(Transaction &tx, const QStringList &colunas, const Condicao &condicao)
    : d(new Dados{tx, QSqlQuery(tx.db()), {}, {}})
{
    QStringList sets;
    for (const QString &nome : colunas) {
        const C *c = Mapeamento::coluna<Titulo>(Colunas, nome);
        // The statement takes its column names from Colunas, so a name not found there stops here.
        // The key is refused because it picks the row to update.
        if (!c || c == &Colunas[0])
            throw DbError(QStringLiteral("Coluna desconhecida em CONTA: %1").arg(nome));
        d->colunas.push_back(c);
        sets << QLatin1String(c->nome) + QStringLiteral(" = ?");
    }
    const QString sql = QStringLiteral("UPDATE CONTA SET ") + sets.join(QStringLiteral(", ")) +
                        QStringLiteral(" WHERE CONT_CODIGO = ?") + condicaoSql(condicao, d->condicao);
    if (!d->q.prepare(sql))
        throw DbError(d->q.lastError().text());
}

// Defined here because Dados is a complete type only from this point on.
Alteracao::~Alteracao() = default;

// True means a row was changed. False means none matched, either because the title is gone or
// because its situation did not meet the condition; the caller cannot tell which from the result.
Resultado<bool> Alteracao::grava(const Titulo &t)
{
    // The values are checked before the first one is bound, so a refusal leaves no half-filled
    // bindings on a query that may be used again.
    for (const C *c : d->colunas)
        if (Resultado<> r = Mapeamento::confereValor(t, *c); !r)
            return r.recusa();
    // This query is executed directly and not through Sql::executa, so the test for an ended
    // transaction has to be made here.
    if (!d->tx.aberta())
        throw DbError(QStringLiteral("A transação já foi encerrada."));
    // Binding is by position and must follow the statement: the SET columns, then the key, then
    // the condition's values.
    for (const C *c : d->colunas)
        d->q.addBindValue(Mapeamento::valor(t, *c));
    d->q.addBindValue(t.codigo);
    for (const QVariant &v : d->condicao)
        d->q.addBindValue(v);
    if (!d->q.exec()) {
        // A conflict with another transaction gets its own exception type, so callers can tell it
        // from other database errors.
        if (Chaves::ehConflito(d->q.lastError()))
            throw ConflitoConcorrente(d->q.lastError().text());
        throw DbError(d->q.lastError().text());
    }
    return d->q.numRowsAffected() > 0;
}

// Prepares a statement per call; to write many titles alike, keep one Alteracao and call grava on
// it.
Resultado<bool> alteraTitulo(Transaction &tx, const Titulo &t, const QStringList &colunas, const Condicao &condicao)
{
    return Alteracao(tx, colunas, condicao).grava(t);
}

// The code goes into the list first because its placeholder comes before those of the condition.
// False means that no row matched.
bool excluiTitulo(Transaction &tx, int codigo, const Condicao &condicao)
{
    QVariantList valores{codigo};
    const QString sql = QStringLiteral("DELETE FROM CONTA WHERE CONT_CODIGO = ?") + condicaoSql(condicao, valores);
    return Sql::executa(tx, sql, valores).numRowsAffected() > 0;
}

// Paid titles and those of account type 2 stay. COALESCE counts a missing account type as 1, so
// such a title is deleted like a payable. Returns how many rows went.
int excluiTitulosDaEntrada(Transaction &tx, int entrada)
{
    return Sql::executa(tx,
                        QStringLiteral("DELETE FROM CONTA WHERE CONT_CODENTRADA = ? AND CONT_SITUACAO <> 'Paga' "
                                       "AND COALESCE(CONT_TIPOCONTA, 1) <> 2"),
                        {entrada})
        .numRowsAffected();
}

// Inserts a row with nothing but the key, leaving the other columns to the table's defaults. True
// means the row was created by this call.
bool garanteTituloZero(Transaction &tx)
{
    if (Sql::valor(tx, QStringLiteral("SELECT COUNT(*) FROM CONTA WHERE CONT_CODIGO = 0")).toInt() != 0)
        return false;
    Sql::executa(tx, QStringLiteral("INSERT INTO CONTA (CONT_CODIGO) VALUES (0)"));
    return true;
}

QString descricaoSaldo(int conta) { return QStringLiteral("Saldo do Controle: %1").arg(conta); }

QString mensagemCanceladaPaga()
{
    return QStringLiteral("Esta conta já está paga e não pode ser cancelada.\nEstorne a baixa antes de cancelá-la.");
}

// Cancelling a title that is already cancelled succeeds and writes the same situation again.
Resultado<> cancelaTitulo(Transaction &tx, int codigo)
{
    if (codigo == 0)
        return recusaTitulo(QStringLiteral("O título 0 não pode ser cancelado."));
    // COALESCE turns a missing situation into text, so an invalid result can only mean that the
    // row does not exist.
    const QVariant situacao =
        Sql::valor(tx, QStringLiteral("SELECT COALESCE(CONT_SITUACAO, '') FROM CONTA WHERE CONT_CODIGO = ?"), {codigo});
    if (!situacao.isValid())
        return recusaTitulo(mensagemNaoExiste(codigo));
    if (situacao.toString() == QLatin1String("Paga"))
        return recusaTitulo(mensagemCanceladaPaga());
    // Tests for "Paga" again inside the UPDATE, because the title may have been paid after the
    // SELECT above. A title with a NULL situation still passes this test.
    QSqlQuery q = Sql::executa(tx,
                               QStringLiteral("UPDATE CONTA SET CONT_SITUACAO = 'Cancelada' WHERE CONT_CODIGO = ? "
                                              "AND CONT_SITUACAO IS DISTINCT FROM 'Paga'"),
                               {codigo});
    if (q.numRowsAffected() == 0) // paid meanwhile at another workstation
        return recusaTitulo(mensagemCanceladaPaga());
    return {};
}

// Row 0 comes before the titles of whatever kind is asked for. With titles 5 and 9 of a kind plus
// row 0, Primeiro gives 0, Proximo from 0 gives 5, Ultimo gives 9, Anterior from 5 gives 0, and
// Proximo from 9 gives nothing.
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
        // MAX over no rows still returns one row holding NULL, so a kind without titles shows up
        // as a null value and falls back to row 0.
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
        // The test on codigo ends the walk at 0; without it, going back from title 0 would return
        // 0 again.
        if ((!v.isValid() || v.isNull()) && codigo > 0 && temZero)
            return 0;
        break;
    }
    // Both tests are needed: the FIRST 1 query returns no row when nothing follows, while MIN and
    // MAX return a row with NULL.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toInt();
}

// Title 0 is accepted for whatever kind is asked, which matches navega handing it out under any
// kind.
bool tituloDaEspecie(QSqlDatabase db, int especie, int codigo)
{
    return Sql::valor(db, QStringLiteral("SELECT 1 FROM CONTA WHERE CONT_CODIGO = ? AND (CONT_CODIGO = 0 OR CONT_ESPECIECONTA = ?)"),
                      {codigo, especie})
        .isValid();
}

// Gives the lines of a credit warning, or an empty list when there is nothing to warn about. It
// applies to receivable titles that have an amount, and only while the LIMITE_CREDITO parameter
// reads "SIM". It blocks nothing by itself; that is up to the caller.
QStringList avisosCredito(const Titulo &t)
{
    if (!t.receber())
        return {};
    if (DM->parametro(QStringLiteral("LIMITE_CREDITO")).toString().trimmed() != QLatin1String("SIM"))
        return {};
    if (!t.valor)
        return {};
    // A title without a client is checked against the limit of client 0.
    const int cliente = t.cliente.value_or(0);
    const double limite = Venda::ValorLimite(cliente);
    // An amount equal to the limit raises no warning: with a limit of 500.00, a title of 500.00
    // passes and one of 500.01 gives the four lines.
    if (!(t.valor->reais() > limite))
        return {};
    return {QStringLiteral("Cliente não possui \"Saldo\" para realizar a compra!!"),
            QStringLiteral("Código cliente é : ") + QString::number(cliente),
            QStringLiteral("Lançamento é     : ") + t.valor->texto(),
            QStringLiteral("Limite é         : ") + moeda(limite)};
}

} // namespace Titulos
