/*
 * Keeps the cash rows (CAIXA) of a sale document: it builds their descriptions, finds them, and
 * inserts, updates or deletes them inside the caller's Transaction, without committing. DaVenda
 * and DaEntrada tell the sale's row from the down payment's by which columns are filled and by how
 * DESCRICAO begins. The functions that build descriptions and these two filters therefore have to
 * change together.
 */
#include "sales/logic/CaixaVenda.h"

#include "core/InsereComChave.h"
#include "core/Sql.h"
#include "core/Transaction.h"

#include <QSqlQuery>

namespace Venda {
namespace {

// An invalid QVariant is bound as NULL, which keeps an absent code apart from code 0.
QVariant opcional(const std::optional<int> &v)
{
    return v ? QVariant(*v) : QVariant();
}

// Empty text is stored as NULL; DaVenda allows for that by reading a NULL ABERTURA_FECH as ''.
QVariant textoOuNulo(const QString &t)
{
    return t.isEmpty() ? QVariant() : QVariant(t);
}

// The two kinds of a document's rows (see the header); each binds the key.
const QString DaVenda = QStringLiteral("CODDOCUMENTO = ? AND COD_TIPO_VENDA IS NOT NULL "
                                       "AND COALESCE(ABERTURA_FECH, '') = '' AND DESCRICAO STARTING WITH ' '");
// COD_TIPO_VENDA must be NULL here and filled in DaVenda, so no row can match both.
const QString DaEntrada = QStringLiteral("CODDOCUMENTO = ? AND ABERTURA_FECH = 'S' AND COD_TIPO_VENDA IS NULL "
                                         "AND DESCRICAO STARTING WITH 'ENTRADA DO CLIENTE '");

} // namespace

// The leading space is what DaVenda looks for; without it the row would no longer be found, or
// deleted along with its sale.
QString descricaoVenda(const QString &plano, const QString &cliente, const QString &numDoc)
{
    return QStringLiteral(" ") + plano + QStringLiteral(" - ") + cliente.left(20) + QStringLiteral(" - Doc.: ") + numDoc;
}

// Must begin with the exact words DaEntrada tests, trailing space included.
QString descricaoEntrada(int cliente, const QString &nomeCliente, const QString &numDoc)
{
    const QString codigo = QString::number(cliente);
    return QStringLiteral("ENTRADA DO CLIENTE ") + codigo.left(16) + QStringLiteral(" ") + codigo + QStringLiteral(" ")
           + nomeCliente + QStringLiteral(" - Doc.: ") + numDoc;
}

// Starts with the same space as descricaoVenda, so DaVenda's test on DESCRICAO accepts it too.
QString descricaoFechamento(const QString &plano, const QString &cliente, const QString &numDoc)
{
    return QStringLiteral(" ") + plano + QStringLiteral(" - ") + cliente.left(14) + QStringLiteral(" Fecha NF - Doc.: ")
           + numDoc;
}

// The whole trimmed text has to be an int: " 15 " gives 15, while "15/2", an empty text or a
// number too large for int gives no value.
std::optional<int> parcelaDoDocumento(const QString &numDoc)
{
    bool ok = false;
    const int n = numDoc.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// Should several rows match, the lowest CODCAIXA is taken, so repeated calls settle on the same
// row.
std::optional<int> lancamentoDaVenda(Transaction &tx, int codOrcamento)
{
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
    return LancamentoEntrada{q.value(0).toInt(), Dinheiro::doBanco(q.value(1))};
}

int insereLancamento(Transaction &tx, const LancamentoVenda &l)
{
    return InsereComChave(
        tx, QStringLiteral("CAIXA"), QStringLiteral("CODCAIXA"),
        [&](int chave) {
            Sql::executa(tx,
                         QStringLiteral("INSERT INTO CAIXA (CODCAIXA, DATA, HORA, CODDOCUMENTO, CODPARCELA, "
                                        "CODFUNCIONARIO, CCREDITO, COMISSAO, DESCRICAO, CODEMPRESA, PROCESSO, "
                                        "COD_USUARIO, COD_TIPO_VENDA, CA_CODIGOCONTA, ABERTURA_FECH) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                         {chave, l.data, textoOuNulo(l.hora), l.documento, opcional(l.parcela), l.funcionario,
                          l.credito.paraBanco(), l.comissao.paraBanco(), textoOuNulo(l.descricao.left(100)), l.empresa,
                          l.processo, l.usuario, opcional(l.tipoVenda), opcional(l.contaCaixa), textoOuNulo(l.marca)});
        },
        PrimeiraChave::Zero);
}

// DATA, HORA, COD_USUARIO and ABERTURA_FECH are not in the list and keep what is stored.
void atualizaLancamento(Transaction &tx, const LancamentoVenda &l)
{
    const int linhas =
        Sql::executa(tx,
                     QStringLiteral("UPDATE CAIXA SET CODDOCUMENTO = ?, CCREDITO = ?, COD_TIPO_VENDA = ?, "
                                    "CODFUNCIONARIO = ?, COMISSAO = ?, DESCRICAO = ?, CODEMPRESA = ?, PROCESSO = ?, "
                                    "CODPARCELA = ?, CA_CODIGOCONTA = ? WHERE CODCAIXA = ?"),
                     {l.documento, l.credito.paraBanco(), opcional(l.tipoVenda), l.funcionario, l.comissao.paraBanco(),
                      textoOuNulo(l.descricao.left(100)), l.empresa, l.processo, opcional(l.parcela),
                      opcional(l.contaCaixa), l.codigo})
            .numRowsAffected();
    // An UPDATE that finds no row is not an SQL error, so the count is what reveals that the row
    // is gone.
    if (linhas != 1)
        throw DbError(QStringLiteral("Lançamento do caixa não encontrado: outra estação pode tê-lo excluído."));
}

int excluiLancamentosDaVenda(Transaction &tx, int codOrcamento)
{
    // Each filter has its own placeholder, hence the key twice. The result is the number of rows
    // deleted.
    return Sql::executa(tx,
                        QStringLiteral("DELETE FROM CAIXA WHERE (") + DaVenda + QStringLiteral(") OR (") + DaEntrada
                            + QStringLiteral(")"),
                        {codOrcamento, codOrcamento})
        .numRowsAffected();
}

// A missing row passes silently, as the count is not looked at, unlike in atualizaLancamento.
void excluiLancamento(Transaction &tx, int codCaixa)
{
    Sql::executa(tx, QStringLiteral("DELETE FROM CAIXA WHERE CODCAIXA = ?"), {codCaixa});
}

} // namespace Venda
