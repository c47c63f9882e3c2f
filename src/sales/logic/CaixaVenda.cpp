#include "sales/logic/CaixaVenda.h"

#include "core/InsereComChave.h"
#include "core/Sql.h"
#include "core/Transaction.h"

#include <QSqlQuery>

namespace Venda {
namespace {

QVariant opcional(const std::optional<int> &v)
{
    return v ? QVariant(*v) : QVariant();
}

QVariant textoOuNulo(const QString &t)
{
    return t.isEmpty() ? QVariant() : QVariant(t);
}

} // namespace

QString descricaoVenda(const QString &plano, const QString &cliente, const QString &numDoc)
{
    return QStringLiteral(" ") + plano + QStringLiteral(" - ") + cliente.left(20) + QStringLiteral(" - Doc.: ") + numDoc;
}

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

std::optional<int> parcelaDoDocumento(const QString &numDoc)
{
    bool ok = false;
    const int n = numDoc.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

std::optional<int> lancamentoDaVenda(Transaction &tx, int codOrcamento)
{
    const QVariant v = Sql::valor(tx,
                                  QStringLiteral("SELECT FIRST 1 CODCAIXA FROM CAIXA WHERE CODDOCUMENTO = ? "
                                                 "AND COD_TIPO_VENDA IS NOT NULL AND COALESCE(ABERTURA_FECH, '') = '' "
                                                 "ORDER BY CODCAIXA"),
                                  {codOrcamento});
    return v.isValid() ? std::optional<int>(v.toInt()) : std::nullopt;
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
    if (linhas != 1)
        throw DbError(QStringLiteral("Lançamento do caixa não encontrado: outra estação pode tê-lo excluído."));
}

bool excluiLancamentoDaVenda(Transaction &tx, int codOrcamento, int plano)
{
    return Sql::executa(tx,
                        QStringLiteral("DELETE FROM CAIXA WHERE CODDOCUMENTO = ? AND COD_TIPO_VENDA = ? "
                                       "AND COALESCE(ABERTURA_FECH, '') = ''"),
                        {codOrcamento, plano})
               .numRowsAffected()
           > 0;
}

bool temLancamentoDeValor(Transaction &tx, int codOrcamento, Dinheiro credito)
{
    return Sql::valor(tx, QStringLiteral("SELECT FIRST 1 1 FROM CAIXA WHERE CODDOCUMENTO = ? AND CCREDITO = ?"),
                      {codOrcamento, credito.paraBanco()})
        .isValid();
}

} // namespace Venda
