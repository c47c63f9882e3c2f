/*
 * Holds the database side of the defaulters register: the checks before a save, the search
 * statements and the listing query. VerificaGravacao and NomeCliente use the database themselves,
 * while ConsultaInadiplentes and SqlListagem build statements for the caller to run. Search keys
 * are matched by their exact label, so the list in ChavesInadiplentes and the branches of
 * ConsultaInadiplentes must change together. A refused search returns an empty statement with the
 * message in its third field.
 */
#include "sales/defaulters/logic/Inadiplentes.h"

#include "core/Sql.h"
#include "core/ZelkLib.h"
#include "finance/titles/logic/FiltroTitulos.h"

#include <QDate>
#include <QRegularExpression>
#include <limits>

namespace Inadiplentes {

Resultado<> VerificaGravacao(QSqlDatabase db, const QVariant &codCliente, const QVariant &dataEntrada)
{
    const auto recusa = [](const QString &mensagem) { return Recusa{mensagem, QString(), Dialogs::Kind::Info}; };
    if (codCliente.isNull() || !codCliente.isValid() || codCliente.toString().trimmed().isEmpty())
        return recusa(MsgClienteVazio);
    // A value that is present but cannot be read as a date gets the same message as an empty one.
    if (dataEntrada.isNull() || !dataEntrada.isValid() || !dataEntrada.toDate().isValid())
        return recusa(MsgDataVazia);
    bool ok = false;
    const int codigo = codCliente.toInt(&ok);
    // The conversion is tested first, so the 0 left by a failed toInt is never looked up as a
    // client code.
    if (!ok || !Clientes::CodigoExiste(db, codigo))
        return recusa(MsgClienteNaoEncontrado);
    return {};
}

namespace {
// Reaches the SQL as a single backslash named as escape character; it belongs with a pattern from
// padraoContem, so that a typed % or _ matches itself.
const QString LikeLiteral = QStringLiteral(" LIKE ? ESCAPE '\\'");

// A code typed: digits that fit a client code, or the message.
bool codigo(const QString &t, QVariant *v, QString *erro)
{
    bool ok = false;
    const qlonglong n = t.toLongLong(&ok);
    // The text is read as 64 bits and then held to the int range: 3000000000 parses but is refused
    // here, where the cast below would change its value. An empty text already fails the parse.
    if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
        *erro = Clientes::MsgCodigoNumerico;
        return false;
    }
    *v = int(n);
    return true;
}

// Phones and CPF/CNPJ are kept as digits: the punctuation typed is left out.
QString digitos(const QString &t)
{
    // A text without a digit is kept as typed, because "abc" would otherwise shrink to an empty
    // text and no longer be what the user searched for.
    return t.contains(QRegularExpression(QStringLiteral("\\d"))) ? SoNumeros(t) : t;
}
} // namespace

const QStringList &ChavesInadiplentes()
{
    static const QStringList chaves{QStringLiteral("Código"),   QStringLiteral("Nome/Razão Social"),
                                    QStringLiteral("Codinome/Fantasia"), QStringLiteral("TELEFONE"),
                                    QStringLiteral("CIDADE"),   QStringLiteral("UF"),
                                    QStringLiteral("CPF/CNPJ"), QStringLiteral("Data Lançamento")};
    return chaves;
}

const QList<QPair<QString, QString>> &ColunasInadiplentes()
{
    // Pairs of result field and heading. The search statement also returns NOME_CLI, which has no
    // column here.
    static const QList<QPair<QString, QString>> colunas{
        {QStringLiteral("COD_CLI"), QStringLiteral("Cód. Cliente")},
        {QStringLiteral("APELIDO"), QStringLiteral("Codinome/Fantasia")},
        {QStringLiteral("CODIGO"), QStringLiteral("Código")},
        {QStringLiteral("DATADAENTRADA"), QStringLiteral("Data Entrada")},
        {QStringLiteral("CPF"), QStringLiteral("CPF/CNPJ")},
        {QStringLiteral("CIDADE"), QStringLiteral("Cidade")},
        {QStringLiteral("MOTIVO"), QStringLiteral("Motivo")},
    };
    return colunas;
}

Consulta ConsultaInadiplentes(const QString &chave, const QString &texto)
{
    const QString t = texto.trimmed();
    // The inner join gives one row per listing, so a client listed twice appears twice, and a
    // listing without its CLIENTE row is not found. The text ends in WHERE, so each search must
    // add a condition.
    const QString base = QStringLiteral("SELECT C.COD_CLI, C.APELIDO, I.CODIGO, I.DATADAENTRADA, C.CPF, C.CIDADE, "
                                        "I.MOTIVO, C.NOME_CLI FROM CLIENTE C JOIN INADIPLENTES I "
                                        "ON C.COD_CLI = I.CODCLIENTE WHERE ");
    const QString ordem = QStringLiteral(" ORDER BY I.CODIGO");
    // Binds a single value, so a condition passed in must hold exactly one placeholder.
    auto sql = [&](const QString &condicao, const QVariant &valor) {
        return Consulta{base + condicao + ordem, {valor}, {}};
    };
    if (chave == QStringLiteral("Código")) {
        QVariant v;
        QString erro;
        if (!codigo(t, &v, &erro))
            return {{}, {}, erro};
        return sql(QStringLiteral("C.COD_CLI = ?"), v);
    }
    if (chave == QStringLiteral("Nome/Razão Social"))
        return sql(QStringLiteral("C.NOME_CLI = ?"), t);
    if (chave == QLatin1String("Codinome/Fantasia"))
        return sql(QStringLiteral("C.APELIDO") + LikeLiteral, padraoContem(t));
    if (chave == QLatin1String("TELEFONE"))
        return sql(QStringLiteral("C.TELEFONE") + LikeLiteral, padraoContem(digitos(t)));
    if (chave == QLatin1String("CIDADE"))
        return sql(QStringLiteral("C.CIDADE") + LikeLiteral, padraoContem(t));
    if (chave == QLatin1String("UF"))
        return sql(QStringLiteral("C.UF = ?"), t);
    if (chave == QLatin1String("CPF/CNPJ"))
        return sql(QStringLiteral("C.CPF = ?"), digitos(t));
    if (chave == QStringLiteral("Data Lançamento")) {
        // The two-digit form is tried first, then one that takes a day or month without its
        // leading zero, such as 5/3/2024. A date like 31/02/2024 fails both and is refused with
        // the typed text in the message.
        QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
        if (!d.isValid())
            d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
        if (!d.isValid())
            return {{}, {}, t + QStringLiteral(" NÃO é data válida.")};
        return sql(QStringLiteral("I.DATADAENTRADA = ?"), d);
    }
    // Reached when the key matches none of the labels above, an empty key included.
    return {{}, {}, MsgSemChave};
}

QString NomeCliente(QSqlDatabase db, const QVariant &codCliente)
{
    bool ok = false;
    const int codigo = codCliente.toString().trimmed().toInt(&ok);
    // Text that is not a whole number, such as "12a", gives an empty name without a query.
    if (!ok)
        return QString();
    return Sql::valor(db, QStringLiteral("SELECT NOME_CLI FROM CLIENTE WHERE COD_CLI = ?"), {codigo}).toString();
}

QString SqlListagem()
{
    // The left join keeps a listing whose client row is missing, with a NULL name; an inner join
    // would drop it and lower the printed total.
    return QStringLiteral("SELECT I.CODCLIENTE, C.NOME_CLI, I.DATADAENTRADA FROM INADIPLENTES I "
                          "LEFT JOIN CLIENTE C ON C.COD_CLI = I.CODCLIENTE ORDER BY I.CODIGO");
}

} // namespace Inadiplentes
