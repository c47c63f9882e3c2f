/*
 * Turns form texts, codes and search keys into refusals, bound SQL statements and rows of the
 * table CLIENTE. The search builders run nothing: they return a Consulta with `sql` and `valores`,
 * or with only `erro` when the key or the number typed cannot be used. Functions given a
 * Transaction write inside it and leave the commit to the caller, while CriaClienteAutomatico
 * opens and commits its own. The duplicate checks query the database and are not part of
 * VerificaGravacao, so a caller that wants them asks for them separately.
 */
#include "registers/clients/logic/Clientes.h"

#include "core/Chaves.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "core/ZelkLib.h"
#include "sale/Venda.h"

#include <QRegularExpression>
#include <QSqlQuery>

#include <limits>

namespace Clientes {

namespace {
// The two values of TIPO_CLIENTE used here: "F" is what a new client starts with, "J" switches on
// the state registration check.
const QString Fisica = QStringLiteral("F");
const QString Juridica = QStringLiteral("J");
} // namespace

// Works in two passes, presence first and content second, and returns at the first failure. The
// content checks can therefore count on IDENTIDADE, UF and CPF being filled.
Resultado<> VerificaGravacao(const QHash<QString, QString> &textos)
{
    const auto recusa = [](const QString &coluna, const QString &mensagem) {
        return Recusa{mensagem, coluna, Dialogs::Kind::Info};
    };
    // A column missing from `textos` reads as an empty text, so a control the caller forgot to
    // pass is refused like one left blank.
    auto texto = [&](const char *coluna) { return textos.value(QString::fromLatin1(coluna)).trimmed(); };
    struct Obrigatorio {
        const char *coluna;
        const char *mensagem;
    };
    // The row order decides which message appears when several fields are blank: with TIPO_CLIENTE
    // and CEP both empty, only TIPO_CLIENTE is reported.
    static const Obrigatorio obrigatorios[] = {
        {"TIPO_CLIENTE", "É preciso informar se o cliente é Físico ou Jurídico!!"},
        {"COD_FILIAL", "É preciso informar a empresa/filial que o cliente é vinculado !!!"},
        {"CPF", "É preciso informar o CPF/CNPJ do cliente. !!!"},
        {"IDENTIDADE", "É preciso informar se o R.G./I.Estadual do cliente. !!!"},
        {"NOME_CLI", "É preciso informar o nome/Razão Social do cliente"},
        {"APELIDO", "É preciso informar Codinome/Fantasia do cliente !!!"},
        {"TELEFONE", "É preciso informar o telefone do cliente !!!"},
        {"RUA", "É preciso informar o endereço do cliente !!!"},
        {"BAIRRO", "É preciso informar o bairro do cliente !!!"},
        {"UF", "É preciso informar se o Estado do cliente !!!"},
        {"CIDADE", "É necessário informar a Cidade, digite as iniciais que o Sistema Localiza!!"},
        {"CEP", "É necessário informar o CEP do Cliente !!!"},
    };
    for (const Obrigatorio &o : obrigatorios) {
        // Masked boxes show their punctuation when empty: the digits count.
        const QString t = texto(o.coluna);
        // IDENTIDADE stays out of this group: "Isento" has no digit and still has to count as
        // filled.
        const bool mascarado = QLatin1String(o.coluna) == QLatin1String("CPF")
                               || QLatin1String(o.coluna) == QLatin1String("TELEFONE")
                               || QLatin1String(o.coluna) == QLatin1String("CEP");
        // The messages carry accents and are read as UTF-8; the column names are plain ASCII, for
        // which Latin-1 is enough.
        if (mascarado ? SoNumeros(t).isEmpty() : t.isEmpty())
            return recusa(QString::fromLatin1(o.coluna), QString::fromUtf8(o.mensagem));
    }
    // Only a company goes through this check; for a person any non-blank IDENTIDADE is accepted.
    // The state is passed along because the validation depends on it.
    if (texto("TIPO_CLIENTE") == Juridica && !ValidaInscricaoEstadual(texto("IDENTIDADE"), texto("UF")))
        return recusa(QStringLiteral("IDENTIDADE"), MsgInscricaoInvalida);
    // The punctuation goes first, because the placeholder test compares exact texts.
    // "000.000.000-00" becomes eleven zeros and passes without the check digits being looked at.
    const QString cpf = SoNumeros(texto("CPF"));
    if (!ehCPFProvisorio(cpf) && !ValidaCPFCNPJ(cpf))
        return recusa(QStringLiteral("CPF"), MsgCPFInvalido);
    return {};
}

// An exact comparison with 11 or 14 zeros: the caller strips the punctuation beforehand, and ten
// zeros are not a placeholder.
bool ehCPFProvisorio(const QString &digitos)
{
    return digitos == QLatin1String("00000000000") || digitos == QLatin1String("00000000000000");
}

// `digitos` is compared with the column as it stands, so it has to arrive without punctuation.
bool CPFDuplicado(QSqlDatabase db, const QString &digitos, const QVariant &codigoProprio)
{
    if (digitos.isEmpty() || ehCPFProvisorio(digitos))
        return false;
    // A client not yet stored has no code. Binding null would make `COD_CLI <> ?` unknown for
    // every row and hide all duplicates, so -1 is bound instead.
    const QVariant proprio = codigoProprio.isNull() || !codigoProprio.isValid() ? QVariant(-1) : codigoProprio;
    // One row is enough to answer, hence FIRST 1; the code found is not used, only whether a value
    // came back.
    return Sql::valor(db, QStringLiteral("SELECT FIRST 1 COD_CLI FROM CLIENTE WHERE CPF = ? AND COD_CLI <> ?"),
                      {digitos, proprio})
        .isValid();
}

// Tests that a value came back and not what it is, so code 0 counts as existing too.
bool CodigoExiste(QSqlDatabase db, int codigo)
{
    return Sql::valor(db, QStringLiteral("SELECT COD_CLI FROM CLIENTE WHERE COD_CLI = ?"), {codigo}).isValid();
}

// Trimming serves only the blank test: the name is bound as received, outer spaces included.
bool NomeExiste(QSqlDatabase db, const QString &nome, const QVariant &codigoProprio)
{
    if (nome.trimmed().isEmpty())
        return false;
    // The same -1 for a missing code as in CPFDuplicado, for the same reason.
    const QVariant proprio = codigoProprio.isNull() || !codigoProprio.isValid() ? QVariant(-1) : codigoProprio;
    return Sql::valor(db, QStringLiteral("SELECT FIRST 1 COD_CLI FROM CLIENTE WHERE NOME_CLI = ? AND COD_CLI <> ?"),
                      {nome, proprio})
        .isValid();
}

// The keys are column names of CLIENTE, so the map can go straight to NovoClienteAutomatico.
QVariantMap PadroesNovoCliente(const QDate &hoje, const QVariant &empresa, const QString &cidade, const QString &uf)
{
    QVariantMap p;
    p.insert(QStringLiteral("DATA_CAD"), hoje);
    p.insert(QStringLiteral("TIPO_CLIENTE"), Fisica);
    p.insert(QStringLiteral("COD_FILIAL"), empresa);
    // Trimming comes before the cut below, so outer blanks do not use up the 45 or 2 characters: "
    // sp " gives "SP". A blank text becomes a null value, which NovoClienteAutomatico leaves out
    // of the insert.
    const QString c = cidade.trimmed().toUpper();
    const QString u = uf.trimmed().toUpper();
    p.insert(QStringLiteral("CIDADE"), c.isEmpty() ? QVariant() : QVariant(c.left(45)));
    p.insert(QStringLiteral("UF"), u.isEmpty() ? QVariant() : QVariant(u.left(2)));
    return p;
}

// Three lists grow in step: column names, question marks and values. `padroes` must not hold
// COD_CLI, which is already the first entry and would be named twice in the insert.
int NovoClienteAutomatico(Transaction &tx, const QVariantMap &padroes)
{
    const int codigo = Chaves::NovoRegistroCodigo(tx, QStringLiteral("CLIENTE"), QStringLiteral("COD_CLI"));
    QStringList colunas{QStringLiteral("COD_CLI")};
    QStringList marcas{QStringLiteral("?")};
    QVariantList valores{codigo};
    for (auto it = padroes.cbegin(); it != padroes.cend(); ++it) {
        // A null default is skipped, not written, so the column takes whatever the table gives it
        // by default.
        if (it.value().isNull() || !it.value().isValid())
            continue;
        // A column name cannot be a bound parameter and goes into the statement text, so it passes
        // through Sql::nome; the value is bound.
        colunas << Sql::nome(it.key());
        marcas << QStringLiteral("?");
        valores << it.value();
    }
    Sql::executa(tx,
                 QStringLiteral("INSERT INTO CLIENTE (%1) VALUES (%2)")
                     .arg(colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
                 valores);
    return codigo;
}

// A taken code shows up in two ways: as a ConflitoConcorrente, recognised by its type, or as a key
// violation, recognised by the error's text.
bool ehCodigoTomado(const DbError &erro)
{
    return dynamic_cast<const ConflitoConcorrente *>(&erro) || Chaves::ehViolacaoDeChave(erro.text());
}

// The loop has no condition of its own: it ends by returning the code or by rethrowing.
int CriaClienteAutomatico(QSqlDatabase db, const QVariantMap &padroes)
{
    for (int tentativa = 1;; ++tentativa) {
        try {
            // Declared inside the try, the transaction is destroyed before the handler runs, so
            // each new try starts with a fresh one and asks for the next code again.
            Transaction tx(db);
            const int codigo = NovoClienteAutomatico(tx, padroes);
            tx.commit();
            return codigo;
        } catch (const DbError &e) {
            // Another kind of error is rethrown at once, since repeating would not cure it. The
            // 20th taken code is rethrown as well; the bare `throw` keeps the exception's real
            // type.
            if (!ehCodigoTomado(e) || tentativa >= 20)
                throw;
        }
    }
}

// With the codes 0, 3 and 7 stored, code 3 gives numero 2 and total 3. The code need not exist: 5
// also gives 2.
Posicao PosicaoNoCadastro(QSqlDatabase db, const QVariant &codigo)
{
    Posicao p;
    p.total = Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM CLIENTE")).toInt();
    if (!codigo.isNull())
        p.numero = Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM CLIENTE WHERE COD_CLI <= ?"), {codigo}).toInt();
    return p;
}

// Any row at all prevents the insert, not just row 0: a table holding only client 5 stays without
// the final consumer.
bool GaranteConsumidorFinal(Transaction &tx)
{
    if (Sql::valor(tx, QStringLiteral("SELECT FIRST 1 COD_CLI FROM CLIENTE")).isValid())
        return false;
    Sql::executa(tx, QStringLiteral("INSERT INTO CLIENTE (COD_CLI, NOME_CLI) VALUES (0, ?)"), {ConsumidorFinal});
    return true;
}

bool TemDocumentos(QSqlDatabase db, int codigo)
{
    return Venda::emUso(db, Venda::Uso::Cliente, codigo);
}

// Code 0 is refused before any query. An empty text means no objection; the deletion itself is
// left to the caller.
QString MotivoNaoExcluir(QSqlDatabase db, int codigo)
{
    if (codigo == 0)
        return MsgExcluiConsumidor;
    if (TemDocumentos(db, codigo))
        return MsgComLancamentos;
    return QString();
}

// The name is tested inside the DELETE itself, so there is no gap between looking and deleting in
// which a name could be stored and lost. Code 0 is left alone even without a name.
bool ExcluiNovoSemNome(Transaction &tx, int codigo)
{
    if (codigo == 0)
        return false;
    // The null test is needed beside TRIM, because TRIM of null is null and never equals ''.
    QSqlQuery q = Sql::executa(
        tx, QStringLiteral("DELETE FROM CLIENTE WHERE COD_CLI = ? AND (NOME_CLI IS NULL OR TRIM(NOME_CLI) = '')"),
        {codigo});
    // Qt reports -1 when the count is unknown; that counts as nothing deleted.
    return q.numRowsAffected() > 0;
}

// ConsultaPesquisa compares these labels letter by letter, accents and case included. A label
// changed only here would end in MsgSemChave.
const QStringList &ChavesPesquisa()
{
    static const QStringList chaves{QStringLiteral("Código"),  QStringLiteral("NOME/RAZAO SOCIAL"),
                                    ChavePadrao,               QStringLiteral("TELEFONE"),
                                    QStringLiteral("CIDADE"),  QStringLiteral("CPF/CNPJ"),
                                    QStringLiteral("Consulta Trecho")};
    return chaves;
}

// The order matters: selecao() and selecaoTrecho() build their SELECT from it, so result column i
// goes with title i.
const QList<QPair<QString, QString>> &ColunasPesquisa()
{
    static const QList<QPair<QString, QString>> colunas{
        {QStringLiteral("COD_CLI"), QStringLiteral("Código")},
        {QStringLiteral("NOME_CLI"), QStringLiteral("Nome/Razão Social")},
        {QStringLiteral("APELIDO"), QStringLiteral("Codinome/Fantasia")},
        {QStringLiteral("TELEFONE"), QStringLiteral("Telefone")},
        {QStringLiteral("CIDADE"), QStringLiteral("Cidade")},
        {QStringLiteral("UF"), QStringLiteral("UF")},
        {QStringLiteral("RUA"), QStringLiteral("Endereço")},
        {QStringLiteral("BAIRRO"), QStringLiteral("Bairro")},
        {QStringLiteral("CPF"), QStringLiteral("CPF/CNPJ")},
    };
    return colunas;
}

namespace {
// The text ends in " WHERE ", so the caller must append a condition.
QString selecao()
{
    QStringList c;
    for (const auto &col : ColunasPesquisa())
        c << col.first;
    return QStringLiteral("SELECT ") + c.join(QStringLiteral(", ")) + QStringLiteral(" FROM CLIENTE WHERE ");
}
// A fragment can be anywhere, so no index serves it and every row is read:
// the narrow copy CLIENTE_BUSCA (kept by a trigger) is read instead of the
// client's rows, which are then fetched by key for the matches only.
QString selecaoTrecho(const QString &coluna)
{
    // The prefix C. is required because COD_CLI and the searched column exist in both tables of
    // the join.
    QStringList c;
    for (const auto &col : ColunasPesquisa())
        c << QStringLiteral("C.") + col.first;
    // `coluna` goes into the text unbound, so it has to be a fixed name from the code. The PLAN
    // makes Firebird scan B and reach C by its key; it names the index PK_CLIENTE, so renaming
    // that index breaks the statement.
    return QStringLiteral("SELECT ") + c.join(QStringLiteral(", "))
           + QStringLiteral(" FROM CLIENTE_BUSCA B JOIN CLIENTE C ON C.COD_CLI = B.COD_CLI WHERE B.") + coluna
           + QStringLiteral(" LIKE ? ESCAPE '\\' PLAN JOIN (B NATURAL, C INDEX (PK_CLIENTE))");
}
// The fragment searches: '%' and '_' typed are letters like any other.
QString padraoContem(const QString &texto)
{
    // Each wildcard typed, and the backslash itself, gets a backslash in front: "50%_a" becomes
    // "%50\%\_a%". An empty text gives "%%", which matches every value that is not null.
    QString r = QStringLiteral("%");
    for (const QChar c : texto) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            r += QLatin1Char('\\');
        r += c;
    }
    return r + QLatin1Char('%');
}

// The doubled backslash is one character in the SQL, the same escape that padraoContem writes; the
// two must change together.
const QString LikeEscapado = QStringLiteral(" LIKE ? ESCAPE '\\'");

// Phones and CPF/CNPJ are kept as digits: the punctuation typed is left out.
QString soDigitosDigitados(const QString &t)
{
    // "(11) 98" becomes "1198". A text without digits is kept whole: reduced to nothing, it would
    // turn into the pattern "%%" and match every filled phone.
    return t.contains(QRegularExpression(QStringLiteral("\\d"))) ? SoNumeros(t) : t;
}
} // namespace

// Each branch pairs one label with one statement holding a single bound value; a label that
// matches none falls through to MsgSemChave.
Consulta ConsultaPesquisa(const QString &chave, const QString &texto)
{
    const QString t = texto.trimmed();
    if (chave == QStringLiteral("Código")) {
        bool ok = false;
        // Parsed wide and then checked against the range of int: "3000000000" is a number but
        // exceeds 2147483647, and is refused instead of wrapping in the cast. An empty text fails
        // the parse and is refused too.
        const qlonglong n = t.toLongLong(&ok);
        if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return {{}, {}, MsgCodigoNumerico};
        return {selecao() + QStringLiteral("COD_CLI = ?"), {int(n)}, {}};
    }
    // STARTING WITH has no wildcards, so the text needs no escaping here.
    if (chave == QLatin1String("NOME/RAZAO SOCIAL"))
        return {selecao() + QStringLiteral("NOME_CLI STARTING WITH ?"), {t}, {}};
    if (chave == ChavePadrao)
        return {selecao() + QStringLiteral("APELIDO STARTING WITH ?"), {t}, {}};
    if (chave == QLatin1String("TELEFONE")) {
        // Phones are kept as digits: the mask's punctuation typed is left out.
        const QString digitos = t.contains(QRegularExpression(QStringLiteral("\\d"))) ? SoNumeros(t) : t;
        return {selecaoTrecho(QStringLiteral("TELEFONE")), {padraoContem(digitos)}, {}};
    }
    if (chave == QLatin1String("CIDADE"))
        return {selecaoTrecho(QStringLiteral("CIDADE")), {padraoContem(t)}, {}};
    if (chave == QLatin1String("CPF/CNPJ")) {
        // Kept as digits: "123.456.789-09" finds "12345678909".
        const QString digitos = SoNumeros(t).isEmpty() ? t : SoNumeros(t);
        return {selecao() + QStringLiteral("CPF = ?"), {digitos}, {}};
    }
    // The fragment is looked for in the nickname (APELIDO), not in the name.
    if (chave == QLatin1String("Consulta Trecho"))
        return {selecaoTrecho(QStringLiteral("APELIDO")), {padraoContem(t)}, {}};
    return {{}, {}, MsgSemChave};
}

// The text is bound without trimming, and just the code and the name are selected.
Consulta ConsultaPorNome(const QString &inicio)
{
    return {QStringLiteral("SELECT COD_CLI, NOME_CLI FROM CLIENTE WHERE NOME_CLI STARTING WITH ?"), {inicio}, {}};
}

Resultado<QUrl> EnderecoEmail(const QString &email)
{
    QString t = email.trimmed();
    // The trim above has already dropped a line break at either end; one left inside the text is
    // refused here, as are invisible format characters.
    for (const QChar c : t)
        if (c.category() == QChar::Other_Control || c.category() == QChar::Other_Format
            || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return Recusa{MsgEmailInvalido, QString(), Dialogs::Kind::Info};
    // "mailto:" typed with the address is the same scheme; any other is refused.
    static const QRegularExpression esquema(QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]*):"));
    // Only a leading letter run followed by a colon counts as a scheme: "http:x" is refused,
    // "MAILTO: x" goes on as "x", and an address without a colon does not match.
    const auto m = esquema.match(t);
    if (m.hasMatch()) {
        if (m.captured(1).compare(QLatin1String("mailto"), Qt::CaseInsensitive) != 0)
            return Recusa{MsgEmailInvalido, QString(), Dialogs::Kind::Info};
        t = t.mid(m.capturedLength()).trimmed();
    }
    // '@' is the one reserved character left readable. "x?cc=y" becomes "x%3Fcc%3Dy", so the
    // question mark cannot open a header list.
    const QByteArray endereco = QUrl::toPercentEncoding(t, "@");
    // The bytes are already encoded, so they are parsed as such; strict mode makes Qt reject a
    // malformed address where the tolerant mode would repair it.
    QUrl url = QUrl::fromEncoded(QByteArray("mailto:") + endereco, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("mailto"))
        return Recusa{MsgEmailInvalido, QString(), Dialogs::Kind::Info};
    return url;
}

// Not interchangeable with ChavesPesquisa(): the spelling differs ("Nome/Razão Social" against
// "NOME/RAZAO SOCIAL"), and each list works only with its own query function.
const QStringList &ChavesPesquisaVenda()
{
    static const QStringList chaves{QStringLiteral("Código"),   QStringLiteral("Nome/Razão Social"),
                                    QStringLiteral("Codinome/Fantasia"), QStringLiteral("TELEFONE"),
                                    QStringLiteral("CIDADE"),   QStringLiteral("UF"),
                                    QStringLiteral("CPF/CNPJ"), QStringLiteral("Consulta por Trecho")};
    return chaves;
}

// Fragment searches read CLIENTE directly here, without CLIENTE_BUSCA. Only the name and nickname
// searches ask for an order.
Consulta ConsultaPesquisaVenda(const QString &chave, const QString &texto)
{
    const QString t = texto.trimmed();
    const QString base = selecao();
    // `condicao` must hold exactly one question mark, since a single value is bound; an empty
    // `ordem` leaves ORDER BY out.
    auto sql = [&](const QString &condicao, const QVariant &valor, const QString &ordem = QString()) {
        return Consulta{base + condicao + (ordem.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + ordem),
                        {valor},
                        {}};
    };
    if (chave == QStringLiteral("Código")) {
        bool ok = false;
        const qlonglong n = t.toLongLong(&ok);
        if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return {{}, {}, MsgCodigoNumerico};
        return sql(QStringLiteral("COD_CLI = ?"), int(n));
    }
    if (chave == QStringLiteral("Nome/Razão Social"))
        return sql(QStringLiteral("NOME_CLI STARTING WITH ?"), t, QStringLiteral("NOME_CLI"));
    if (chave == QLatin1String("Codinome/Fantasia"))
        return sql(QStringLiteral("APELIDO STARTING WITH ?"), t, QStringLiteral("APELIDO"));
    if (chave == QLatin1String("TELEFONE"))
        return sql(QStringLiteral("TELEFONE") + LikeEscapado, padraoContem(soDigitosDigitados(t)));
    if (chave == QLatin1String("CIDADE"))
        return sql(QStringLiteral("CIDADE") + LikeEscapado, padraoContem(t));
    if (chave == QLatin1String("UF"))
        return sql(QStringLiteral("UF = ?"), t);
    if (chave == QLatin1String("CPF/CNPJ"))
        return sql(QStringLiteral("CPF = ?"), soDigitosDigitados(t));
    if (chave == QLatin1String("Consulta por Trecho"))
        return sql(QStringLiteral("APELIDO") + LikeEscapado, padraoContem(t), QStringLiteral("APELIDO"));
    return {{}, {}, MsgSemChave};
}

const QStringList &ChavesPesquisaTitulo()
{
    static const QStringList chaves{QStringLiteral("Código"), ChavePadraoTitulo,         QStringLiteral("TELEFONE"),
                                    QStringLiteral("CIDADE"), QStringLiteral("UF"),      QStringLiteral("CPF/CNPJ"),
                                    QStringLiteral("Consulta por Trecho")};
    return chaves;
}

const QList<QPair<QString, QString>> &ColunasPesquisaTitulo()
{
    static const QList<QPair<QString, QString>> colunas{
        {QStringLiteral("COD_CLI"), QStringLiteral("Código")},   {QStringLiteral("NOME_CLI"), QStringLiteral("Nome")},
        {QStringLiteral("TELEFONE"), QStringLiteral("Telefone")}, {QStringLiteral("CIDADE"), QStringLiteral("Cidade")},
        {QStringLiteral("UF"), QStringLiteral("UF")},             {QStringLiteral("RUA"), QStringLiteral("Rua")},
        {QStringLiteral("BAIRRO"), QStringLiteral("Bairro")},     {QStringLiteral("CPF"), QStringLiteral("CPF/CNPJ")},
        {QStringLiteral("IDENTIDADE"), QStringLiteral("Identidade")},
    };
    return colunas;
}

// Apart from the code, the text is bound untouched: outer spaces and punctuation take part in the
// comparison.
Consulta ConsultaPesquisaTitulo(const QString &chave, const QString &texto)
{
    QStringList c;
    for (const auto &col : ColunasPesquisaTitulo())
        c << col.first;
    // Ends in AND, so every branch has to add a condition and inherits the exclusion of client 0.
    const QString base = QStringLiteral("SELECT ") + c.join(QStringLiteral(", "))
                         + QStringLiteral(" FROM CLIENTE WHERE COD_CLI <> 0 AND ");
    auto igual = [&](const char *coluna) {
        return Consulta{base + QLatin1String(coluna) + QStringLiteral(" = ?"), {texto}, {}};
    };
    if (chave == QStringLiteral("Código")) {
        const QString t = texto.trimmed();
        // Nine digits reach at most 999999999, which fits an int, so toInt() below cannot
        // overflow. A sign or a tenth digit is refused.
        static const QRegularExpression digitos(QStringLiteral("^[0-9]{1,9}$"));
        if (!digitos.match(t).hasMatch())
            return {{}, {}, MsgCodigoNumerico};
        return {base + QStringLiteral("COD_CLI = ?"), {t.toInt()}, {}};
    }
    if (chave == ChavePadraoTitulo)
        return {base + QStringLiteral("NOME_CLI STARTING WITH ? ORDER BY NOME_CLI"), {texto}, {}};
    if (chave == QLatin1String("TELEFONE"))
        return igual("TELEFONE");
    if (chave == QLatin1String("CIDADE"))
        return igual("CIDADE");
    if (chave == QLatin1String("UF"))
        return igual("UF");
    if (chave == QLatin1String("CPF/CNPJ"))
        return igual("CPF");
    // Searches the name, where the label spelled the same in ConsultaPesquisaVenda searches the
    // nickname.
    if (chave == QLatin1String("Consulta por Trecho"))
        return {base + QStringLiteral("NOME_CLI") + LikeEscapado + QStringLiteral(" ORDER BY NOME_CLI"),
                {padraoContem(texto)},
                {}};
    return {{}, {}, MsgSemChave};
}

} // namespace Clientes
