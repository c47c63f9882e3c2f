/*
 * Builds the descriptions of a document's CAIXA rows, then finds, appends, rewrites and deletes
 * those rows. The descriptions also serve as markers: the WHERE fragments tell a row's kind by its
 * prefix, so wording and fragments must change together. A save looks for its row first, then
 * passes the key found in codigo to rewrite it, or inserts when there is none. It all runs on the
 * caller's Transaction.
 */
#include "sales/document/logic/CaixaVenda.h"

#include "core/Sql.h"
#include "core/Transaction.h"
#include "finance/cash/logic/LinhaCaixa.h"

#include <QSqlQuery>

namespace Venda {
namespace {

// The sale's row as the cash book's row.
Caixa::Linha linhaDe(const LancamentoVenda &l)
{
    Caixa::Linha r;
    r.codigo = l.codigo;
    r.data = l.data;
    r.hora = l.hora;
    r.documento = l.documento;
    r.parcela = l.parcela;
    r.funcionario = l.funcionario;
    r.credito = l.credito;
    r.comissao = l.comissao;
    // The cut takes the end of the text, so the prefix that the WHERE fragments match survives a
    // long client name.
    r.descricao = l.descricao.left(100);
    r.empresa = l.empresa;
    r.processo = l.processo;
    r.usuario = l.usuario;
    r.tipoVenda = l.tipoVenda;
    r.contaCaixa = l.contaCaixa;
    r.marca = l.marca;
    return r;
}

// The two kinds of a document's rows (see the header); each binds the key.
const QString DaVenda = QStringLiteral("CODDOCUMENTO = ? AND COD_TIPO_VENDA IS NOT NULL "
                                       "AND COALESCE(ABERTURA_FECH, '') = '' AND DESCRICAO STARTING WITH ' '");
// The till's down payment carries a plan, so the NULL test on COD_TIPO_VENDA keeps it out of this
// kind.
const QString DaEntrada = QStringLiteral("CODDOCUMENTO = ? AND ABERTURA_FECH = 'S' AND COD_TIPO_VENDA IS NULL "
                                         "AND DESCRICAO STARTING WITH 'ENTRADA DO CLIENTE '");
// The till's rows of a paid coupon; binds the key and the two descriptions.
const QString DoCaixaPdv = QStringLiteral("CODDOCUMENTO = ? AND COD_TIPO_VENDA IS NOT NULL AND "
                                          "(DESCRICAO STARTING WITH ? OR DESCRICAO STARTING WITH ?)");

} // namespace

// The leading blank is what DaVenda looks for. Plan "CARNE", client "MARIA" and number "123" give
// " CARNE - MARIA - Doc.: 123".
QString descricaoVenda(const QString &plano, const QString &cliente, const QString &numDoc)
{
    return QStringLiteral(" ") + plano + QStringLiteral(" - ") + cliente.left(20) + QStringLiteral(" - Doc.: ") + numDoc;
}

// The code appears twice: client 57 gives "ENTRADA DO CLIENTE 57 57 " and then the name. The cut
// at 16 never shortens an int, which has at most 11 characters.
QString descricaoEntrada(int cliente, const QString &nomeCliente, const QString &numDoc)
{
    const QString codigo = QString::number(cliente);
    return QStringLiteral("ENTRADA DO CLIENTE ") + codigo.left(16) + QStringLiteral(" ") + codigo + QStringLiteral(" ")
           + nomeCliente + QStringLiteral(" - Doc.: ") + numDoc;
}

QString descricaoFechamento(const QString &plano, const QString &cliente, const QString &numDoc)
{
    return QStringLiteral(" ") + plano + QStringLiteral(" - ") + cliente.left(14) + QStringLiteral(" Fecha NF - Doc.: ")
           + numDoc;
}

// " 00123 " gives 123; an empty text, "12-A" or a number too large for int gives nothing.
std::optional<int> parcelaDoDocumento(const QString &numDoc)
{
    bool ok = false;
    const int n = numDoc.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

std::optional<int> lancamentoDaVenda(Transaction &tx, int codOrcamento)
{
    // Validity, not the number, decides whether a row was found, because 0 is a real key (the
    // first row's). The order makes the lowest key win should several rows match.
    const QVariant v = Sql::valor(
        tx, QStringLiteral("SELECT FIRST 1 CODCAIXA FROM CAIXA WHERE ") + DaVenda + QStringLiteral(" ORDER BY CODCAIXA"),
        {codOrcamento});
    return v.isValid() ? std::optional<int>(v.toInt()) : std::nullopt;
}

std::optional<LancamentoEntrada> lancamentoDeEntrada(Transaction &tx, int codOrcamento)
{
    QSqlQuery q = Sql::executa(
        tx,
        QStringLiteral("SELECT FIRST 1 CODCAIXA, CCREDITO FROM CAIXA WHERE ") + DaEntrada + QStringLiteral(" ORDER BY CODCAIXA"),
        {codOrcamento});
    if (!q.next())
        return std::nullopt;
    const Caixa::Linha l = Mapeamento::daLinha<Caixa::Linha>(Caixa::colunasLinha(), q);
    return LancamentoEntrada{l.codigo, Caixa::nadaSeNulo(l.credito)};
}

::Resultado<int> insereLancamento(Transaction &tx, const LancamentoVenda &l)
{
    return Caixa::insereLinha(tx, linhaDe(l));
}

::Resultado<> atualizaLancamento(Transaction &tx, const LancamentoVenda &l)
{
    // ABERTURA_FECH is not in the list, so a rewrite keeps the row's kind. COD_TIPO_VENDA is, so a
    // down payment must come with tipoVenda empty or DaEntrada would no longer find it.
    const ::Resultado<bool> r =
        Caixa::alteraLinha(tx, linhaDe(l),
                           {QStringLiteral("CODDOCUMENTO"), QStringLiteral("CCREDITO"), QStringLiteral("COD_TIPO_VENDA"),
                            QStringLiteral("CODFUNCIONARIO"), QStringLiteral("COMISSAO"), QStringLiteral("DESCRICAO"),
                            QStringLiteral("CODEMPRESA"), QStringLiteral("PROCESSO"), QStringLiteral("CODPARCELA"),
                            QStringLiteral("CA_CODIGOCONTA")});
    if (!r)
        return r.recusa();
    // The row the sale read a moment ago is gone: the database changed under
    // this transaction, which is a failure and not a rule.
    if (!r.valor())
        throw DbError(QStringLiteral("Lançamento do caixa não encontrado: outra estação pode tê-lo excluído."));
    return {};
}

int excluiLancamentosDaVenda(Transaction &tx, int codOrcamento)
{
    // Each fragment has its own placeholder for the key, hence the key three times before the two
    // till descriptions. The values must follow the order of the fragments.
    QSqlQuery q = Sql::executa(tx,
                               QStringLiteral("SELECT CODCAIXA FROM CAIXA WHERE (") + DaVenda + QStringLiteral(") OR (")
                                   + DaEntrada + QStringLiteral(") OR (") + DoCaixaPdv + QStringLiteral(")"),
                               {codOrcamento, codOrcamento, codOrcamento, DescricaoVendaPdv, DescricaoEntradaPdv});
    // The keys are gathered before the first delete, so the query is not still being read while
    // its rows disappear.
    QList<int> codigos;
    while (Sql::proxima(q))
        codigos << q.value(QStringLiteral("CODCAIXA")).toInt();
    int n = 0;
    for (int codigo : codigos)
        n += Caixa::excluiLinha(tx, codigo) ? 1 : 0;
    return n;
}

// A row already gone passes silently here, whereas atualizaLancamento throws for it.
void excluiLancamento(Transaction &tx, int codCaixa)
{
    Caixa::excluiLinha(tx, codCaixa);
}

} // namespace Venda
