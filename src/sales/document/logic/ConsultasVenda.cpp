#include "sales/document/logic/ConsultasVenda.h"

#include "core/Sql.h"
#include "finance/titles/logic/FiltroTitulos.h"

#include <QSqlQuery>

namespace Venda {

namespace {

std::optional<int> inteiro(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toInt();
}

} // namespace

std::optional<int> LocalizaVenda(QSqlDatabase db, CampoPesquisa campo, const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    switch (campo) {
    case CampoPesquisa::Controle: {
        const int n = t.toInt(&ok);
        if (!ok)
            return std::nullopt;
        return inteiro(Sql::valor(db, QStringLiteral("SELECT CODORCAMENTO FROM ORCAMENTO WHERE CODORCAMENTO = ?"), {n}));
    }
    case CampoPesquisa::Documento:
        return inteiro(Sql::valor(
            db, QStringLiteral("SELECT FIRST 1 CODORCAMENTO FROM ORCAMENTO WHERE NUM_DOC = ? ORDER BY CODORCAMENTO"),
            {t}));
    case CampoPesquisa::PreVenda: {
        const int n = t.toInt(&ok);
        if (!ok)
            return std::nullopt;
        return inteiro(Sql::valor(
            db, QStringLiteral("SELECT FIRST 1 CODORCAMENTO FROM ORCAMENTO WHERE PAF_DOC_PV = ? ORDER BY CODORCAMENTO"),
            {n}));
    }
    }
    return std::nullopt;
}

std::optional<int> PrimeiraVenda(QSqlDatabase db)
{
    return inteiro(Sql::valor(db, QStringLiteral("SELECT MIN(CODORCAMENTO) FROM ORCAMENTO WHERE CODORCAMENTO > 0")));
}

std::optional<int> UltimaVenda(QSqlDatabase db)
{
    return inteiro(Sql::valor(db, QStringLiteral("SELECT MAX(CODORCAMENTO) FROM ORCAMENTO")));
}

std::optional<int> VendaAnterior(QSqlDatabase db, int codigo)
{
    return inteiro(Sql::valor(
        db, QStringLiteral("SELECT FIRST 1 CODORCAMENTO FROM ORCAMENTO WHERE CODORCAMENTO < ? AND CODORCAMENTO > 0 "
                       "ORDER BY CODORCAMENTO DESC"),
        {codigo}));
}

std::optional<int> ProximaVenda(QSqlDatabase db, int codigo)
{
    return inteiro(Sql::valor(
        db, QStringLiteral("SELECT FIRST 1 CODORCAMENTO FROM ORCAMENTO WHERE CODORCAMENTO > ? ORDER BY CODORCAMENTO"),
        {codigo}));
}

QStringList ChavesPesquisaCliente()
{
    return {QStringLiteral("Código"), QStringLiteral("Nome"),     QStringLiteral("TELEFONE"),
            QStringLiteral("CIDADE"), QStringLiteral("UF"),       QStringLiteral("CPF/CNPJ"),
            QStringLiteral("Consulta por Trecho")};
}

namespace {

// The client condition of the key and text (the text always bound); nothing
// for an unknown key or a code that is not a number.
std::optional<ConsultaVenda> condicaoCliente(const QString &chave, const QString &texto)
{
    const QStringList chaves = ChavesPesquisaCliente();
    const QString t = texto.trimmed();
    switch (chaves.indexOf(chave)) {
    case 0: {
        bool ok = false;
        const int n = t.toInt(&ok);
        if (!ok)
            return std::nullopt;
        return ConsultaVenda{QStringLiteral("CL.COD_CLI = ?"), {n}};
    }
    case 1: return ConsultaVenda{QStringLiteral("CL.NOME_CLI STARTING WITH ?"), {t}};
    case 2: return ConsultaVenda{QStringLiteral("CL.TELEFONE = ?"), {t}};
    case 3: return ConsultaVenda{QStringLiteral("CL.CIDADE = ?"), {t}};
    case 4: return ConsultaVenda{QStringLiteral("CL.UF = ?"), {t}};
    case 5: return ConsultaVenda{QStringLiteral("CL.CPF = ?"), {t}};
    case 6: return ConsultaVenda{QStringLiteral("CL.NOME_CLI LIKE ? ESCAPE '\\'"), {padraoContem(t)}};
    default: return std::nullopt;
    }
}

std::optional<ConsultaVenda> consultaComCliente(const QString &base, const QString &chave, const QString &texto)
{
    std::optional<ConsultaVenda> c = condicaoCliente(chave, texto);
    if (c)
        c->sql = base + c->sql + QStringLiteral(" ORDER BY O.CODORCAMENTO");
    return c;
}

} // namespace

std::optional<ConsultaVenda> ConsultaVendasNaoPagas(const QString &chave, const QString &texto)
{
    return consultaComCliente(
        QStringLiteral("SELECT O.NUM_DOC, CL.NOME_CLI, O.VALORINICIAL, O.STATUS, O.DATA, O.CODORCAMENTO, CL.COD_CLI "
                       "FROM CLIENTE CL JOIN ORCAMENTO O ON CL.COD_CLI = O.CODCLIENTE WHERE O.STATUS = 'Nao Pago' AND "),
        chave, texto);
}

std::optional<ConsultaVenda> ConsultaVendasNaoQuitadas(const QString &chave, const QString &texto)
{
    return consultaComCliente(
        QStringLiteral("SELECT CL.COD_CLI, CL.NOME_CLI, O.DATA, O.CODDOCUMENTO, O.VALORINICIAL, O.NUM_DOC, O.STATUS, "
                       "O.CODORCAMENTO FROM CLIENTE CL JOIN ORCAMENTO O ON CL.COD_CLI = O.CODCLIENTE "
                       "WHERE COALESCE(O.QUITADO, '') <> 'S' AND "),
        chave, texto);
}

QStringList AvisosDebito(QSqlDatabase db, int cliente)
{
    QStringList avisos;
    QSqlQuery dados =
        Sql::consulta(db, QStringLiteral("SELECT NOMCONJUGE, AVALISTA FROM CLIENTE WHERE COD_CLI = ?"), {cliente});
    QString conjuge, avalista;
    if (dados.next()) {
        conjuge = dados.value(0).toString().trimmed();
        avalista = dados.value(1).toString().trimmed();
    }
    // Open instalments of sale documents (with their plan), by the client's
    // code or by a client name; the count and the last document.
    const QString base = QStringLiteral(
        "SELECT COUNT(*), MAX(O.CODORCAMENTO) FROM CARNE C JOIN ORCAMENTO O ON O.CODORCAMENTO = C.COD_CARNE "
        "JOIN CLIENTE CL ON CL.COD_CLI = O.CODCLIENTE JOIN TIPOVENDA TV ON TV.NUMERO = O.CODVENDA "
        "WHERE C.SITUACAO = 'Nao Paga' AND ");
    auto aviso = [&](const QString &condicao, const QVariant &valor, const QString &inicio) {
        QSqlQuery q = Sql::consulta(db, base + condicao, {valor});
        if (q.next() && q.value(0).toInt() > 0)
            avisos << inicio + q.value(0).toString() + QStringLiteral(" parcelas carnê nº ") + q.value(1).toString();
    };
    aviso(QStringLiteral("O.CODCLIENTE = ?"), cliente, QStringLiteral("Este cliente está com débito de "));
    if (!conjuge.isEmpty())
        aviso(QStringLiteral("CL.NOME_CLI = ?"), conjuge, QStringLiteral("O conjuge deste cliente está com débito de "));
    if (!avalista.isEmpty())
        aviso(QStringLiteral("CL.NOME_CLI = ?"), avalista,
              QStringLiteral("O avalista deste cliente está com débito de "));
    return avisos;
}

} // namespace Venda
