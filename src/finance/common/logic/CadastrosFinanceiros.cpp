#include "finance/common/logic/CadastrosFinanceiros.h"

#include "core/DataModule.h"
#include "core/Transaction.h"
#include "sale/Venda.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>

namespace Financeiro {

namespace {

// True when `sql` (program text, one bound value) finds a row.
bool existe(const QString &sql, const QVariantList &valores)
{
    QSqlQuery q(DM->IBDatabase1());
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw DbError(q.lastError().text());
    for (const QVariant &v : valores)
        q.addBindValue(v);
    if (!q.exec())
        throw DbError(q.lastError().text());
    return q.next();
}

bool existe(const QString &sql, int codigo)
{
    return existe(sql, QVariantList{codigo});
}

bool vazio(const QString &s)
{
    return s.trimmed().isEmpty();
}

Recusa recusa(int regra, const QString &mensagem, const char *coluna)
{
    return Recusa{regra, mensagem, QString::fromLatin1(coluna)};
}

// A number as typed (pt_BR or plain); `ok` false when it is not one.
double numeroCadastro(const QVariant &v, bool *ok)
{
    *ok = false;
    if (v.isNull() || !v.isValid())
        return 0;
    if (v.typeId() != QMetaType::QString)
        return v.toDouble(ok);
    const QString t = v.toString().trimmed();
    double d = QLocale().toDouble(t, ok);
    if (!*ok)
        d = QLocale::c().toDouble(t, ok);
    return d;
}

} // namespace

const QStringList &SubGruposEspecificacao()
{
    static const QStringList l{
        QStringLiteral("0 EM DINHEIRO"),
        QStringLiteral("1.1 OPERACIONAIS"),
        QStringLiteral("1.1.02 DESPESAS ADMINISTRATIVAS"),
        QStringLiteral("1.1.03 DESPESAS FINANCEIRAS"),
        QStringLiteral("1.1.04 DESPESAS TRIBUTARIAS"),
        QStringLiteral("1.1.05 MERCADORIAS"),
        QStringLiteral("1.1.06 BAIXA D CREDITO D CLI"),
        QStringLiteral("1.1.07 DESCONTOS CONCEDIDOS"),
        QStringLiteral("1.1.08 ACRESCIMOS"),
        QStringLiteral("1.1.09 TRANSF DO CAIXA P/ BANCO"),
        QStringLiteral("1.2 IMOBILIZADO"),
        QStringLiteral("1.2.01 CONSTRUCOES"),
        QStringLiteral("1.2.02 MOVEIS E UTESILIOS"),
        QStringLiteral("1.2.03 MAQUINAS E EQUIPAMENTOS"),
        QStringLiteral("1.3 INVESTIMETOS"),
        QStringLiteral("1.4 NAO-OPERACIONAIS"),
        QStringLiteral("2.1 OPERACIONAIS"),
        QStringLiteral("2.2 NAO OPERACIONAIS"),
        QStringLiteral("2.3 OUTRAS ENTRADAS"),
    };
    return l;
}

const QStringList &VinculacoesEspecie()
{
    static const QStringList l{QStringLiteral("Fornecedor"), QStringLiteral("Transportadora"),
                               QStringLiteral("Funcionario"), QStringLiteral("Cliente"), QStringLiteral("Venda")};
    return l;
}

bool EspecieDoSistema(int codigo)
{
    return codigo == 1 || codigo == 4;
}

bool EspecificacaoEmPlano(int codigo)
{
    return existe(QStringLiteral("SELECT FIRST 1 1 FROM TIPOVENDA WHERE COD_ESPECIFICACAO = ?"), codigo);
}

bool EspecificacaoEmTitulo(int codigo)
{
    return existe(QStringLiteral("SELECT FIRST 1 1 FROM CONTA WHERE CONT_ESPECIFICACAO = ?"), codigo);
}

bool EspecieEmTitulo(int codigo)
{
    return existe(QStringLiteral("SELECT FIRST 1 1 FROM CONTA WHERE CONT_ESPECIECONTA = ?"), codigo);
}

bool BancoEmTitulo(int codigo)
{
    return existe(QStringLiteral("SELECT FIRST 1 1 FROM CONTA WHERE CONT_CODBANCO = ?"), codigo);
}

bool TipoDocumentoEmDocumento(int codigo)
{
    return Venda::emUso(DM->IBDatabase1(), Venda::Uso::Transacao, codigo)
           || existe(QStringLiteral("SELECT FIRST 1 1 FROM ENTRADAMERCADORIA WHERE CODDOCUMENTO = ?"), codigo);
}

bool TipoVendaEmDocumento(int codigo)
{
    return Venda::emUso(DM->IBDatabase1(), Venda::Uso::Plano, codigo)
           || existe(QStringLiteral("SELECT FIRST 1 1 FROM ENTRADAMERCADORIA WHERE CODVENDA = ?"), codigo);
}

bool TipoVendaEmTitulo(int codigo)
{
    return existe(QStringLiteral("SELECT FIRST 1 1 FROM CONTA WHERE CONT_CODCOBRANCA = ?"), codigo);
}

bool OperadoraEmVenda(int codigo)
{
    return Venda::emUso(DM->IBDatabase1(), Venda::Uso::Operadora, codigo);
}

QString TipoCfop(const QString &estoque)
{
    return estoque.trimmed() == QLatin1String("ENTRADA") ? QStringLiteral("E") : QStringLiteral("S");
}

bool CfopDaLista(const QString &cfop, const QString &estoque)
{
    if (vazio(cfop))
        return false;
    return existe(QStringLiteral("SELECT FIRST 1 1 FROM CFOP WHERE CFO_CODI = ? AND CFO_TIPO = ?"),
                  {cfop.trimmed(), TipoCfop(estoque)});
}

bool EspecificacaoExiste(const QVariant &codigo)
{
    bool ok = false;
    const int c = codigo.toString().trimmed().toInt(&ok);
    if (!ok || c == 0)
        return false;
    return existe(QStringLiteral("SELECT FIRST 1 1 FROM ESPECIFICACAO_CONTA WHERE ESC_CODIGO = ?"), c);
}

Resultado<> ConferePrecoFornecedor(const QString &emitente, const QString &preco)
{
    if (emitente.trimmed() != QLatin1String("FORNECEDOR"))
        return {};
    const QString p = preco.trimmed();
    if (p != QLatin1String("VENDA") && p != QLatin1String("INDEX"))
        return {};
    // The core refusal type: this namespace's Recusa is the numbered rule's.
    return ::Recusa{QStringLiteral("PREÇO %1:  Somente para Movimento com cliente, \r"
                                   "O usuário deve escolher a  opção  preço de COMPRA \r"
                                   "ou CUSTO para opção EMITENTE = FORNECEDOR ! ")
                        .arg(p),
                    QString(), Dialogs::Kind::Info};
}

Recusa VerificaTipoDocumento(const TipoDocumento &t)
{
    if (vazio(t.descricao))
        return recusa(1, QStringLiteral("O CAMPO [DESCRICAO] NÃO PODE SER VAZIO ! "), "DESCRICAO");
    if (vazio(t.tipoNota))
        return recusa(2, QStringLiteral("O CAMPO [TIPO NOTA] NÃO PODE SER VAZIO ! "), "TIPO_NOTA");
    if (!SiglasTransacao.contains(t.tipoNota.trimmed().left(2)))
        return recusa(3, QStringLiteral("Campo [SIGLA], Escolha Inválida, selecione a opção correta ! "), "TIPO_NOTA");
    if (vazio(t.estoque))
        return recusa(4, QStringLiteral("O CAMPO [ESTOQUE] NÃO PODE SER VAZIO ! "), "ESTOQUE");
    if (!EfeitosEstoque.contains(t.estoque.trimmed()))
        return recusa(4, QStringLiteral("O CAMPO [ESTOQUE], Escolha Inválida, selecione a opção correta ! "),
                      "ESTOQUE");
    if (vazio(t.emitente))
        return recusa(5, QStringLiteral("O CAMPO [EMITENTE] NÃO PODE SER VAZIO ! "), "EMITENTE");
    if (!Emitentes.contains(t.emitente.trimmed()))
        return recusa(5, QStringLiteral("O CAMPO [EMITENTE], Escolha Inválida, selecione a opção correta ! "),
                      "EMITENTE");
    if (vazio(t.preco))
        return recusa(6, QStringLiteral("O CAMPO [PREÇO] NÃO PODE SER VAZIO ! "), "PRECO");
    if (!Precos.contains(t.preco.trimmed()))
        return recusa(6, QStringLiteral("O CAMPO [PREÇO], Escolha Inválida, selecione a opção correta ! "), "PRECO");
    if (const Resultado<> r = ConferePrecoFornecedor(t.emitente, t.preco); !r)
        return recusa(t.preco.trimmed() == QLatin1String("VENDA") ? 7 : 8, r.recusa().mensagem, "PRECO");
    bool ok = false;
    const double itens = numeroCadastro(t.qtdItens, &ok);
    if (!ok || itens <= 0)
        return recusa(9, QStringLiteral("O CAMPO [NOTAS] TEM QUE SER SUPERIOR A 1(UM) ! "), "QTD_ITENS");
    if (vazio(t.formaPagamento))
        return recusa(10, QStringLiteral("O CAMPO DA FORMA DE PAGAMENTO NÃO PODE SER VAZIO ! "), "FORMAPAGAMENTO");
    if (!FormasPagamento.contains(t.formaPagamento.trimmed()))
        return recusa(10, QStringLiteral("Escolha Inválida, selecione a opção correta ! "), "FORMAPAGAMENTO");
    const QStringList sn{QStringLiteral("S"), QStringLiteral("N")};
    if (vazio(t.servico))
        return recusa(11, QStringLiteral("O CAMPO PARA ESCOLHA DE SERVIÇO NÃO PODE SER VAZIO ! "), "SERVICO");
    if (!sn.contains(t.servico.trimmed()))
        return recusa(11, QStringLiteral("Escolha Inválida, selecione a opção correta (S ou N) ! "), "SERVICO");
    if (vazio(t.fiscal))
        return recusa(12, QStringLiteral("O CAMPO PARA ESCOLHA DO CAMPO CONTABILIDADE FISCAL NÃO PODE SER VAZIO ! "),
                      "FISCAL");
    if (!sn.contains(t.fiscal.trimmed()))
        return recusa(12, QStringLiteral("Escolha Inválida, selecione a opção correta (S ou N) ! "), "FISCAL");
    if (!CfopDaLista(t.cfop, t.estoque))
        return recusa(13, QStringLiteral("CFOP NÃO INFORMADO,  NÃO PODE SER VAZIO ! "), "DOC_CFOP");
    return {};
}

bool FinalizadoraValida(const QVariant &codigo)
{
    bool ok = false;
    const int c = codigo.toString().trimmed().toInt(&ok);
    return ok && c >= 1 && c <= 4;
}

Recusa VerificaTipoVenda(const TipoVenda &t)
{
    const QString vazioMsg = QStringLiteral("O CAMPO NÃO PODE SER VAZIO ! ");
    if (vazio(t.descricao))
        return recusa(1, vazioMsg, "DESCRICAO");
    if (vazio(t.enviaCaixa))
        return recusa(2, vazioMsg, "ENVIA_CAIXA");
    const QString envia = t.enviaCaixa.trimmed().left(1).toUpper();
    if (envia != QLatin1String("S") && envia != QLatin1String("N"))
        return recusa(2, QStringLiteral("Informe: (S/N), Opção incorreta ! "), "ENVIA_CAIXA");
    bool ok = false;
    const double fator = numeroCadastro(t.fator, &ok);
    if (!ok || fator <= 0)
        return recusa(3, QStringLiteral("O CAMPO [FATOR] TEM QUE SER MAIOR QUE 1(UM) ! "), "FATOR");
    if (t.finalizadora.isNull() || vazio(t.finalizadora.toString()))
        return recusa(4, QStringLiteral("O CAMPO DO CODIGO FINALIZADORA PARA PAF-ECF NÃO PODE SER VAZIO ! "),
                      "COD_FINALIZADORA");
    if (!FinalizadoraValida(t.finalizadora))
        return recusa(4, FinalizadoraInvalida, "COD_FINALIZADORA");
    if (t.especificacao.isNull() || vazio(t.especificacao.toString()))
        return recusa(5, QStringLiteral("O CAMPO DO CODIGO ESPECIFICAÇÃO NÃO PODE SER VAZIO ! "),
                      "COD_ESPECIFICACAO");
    if (!EspecificacaoExiste(t.especificacao))
        return recusa(5, EspecificacaoInexistente, "COD_ESPECIFICACAO");
    const QString dup = t.planoDuplicata.trimmed().left(1).toUpper();
    if (dup != QLatin1String("S") && dup != QLatin1String("N"))
        return recusa(6, QStringLiteral("Informe: (S/N), Opção incorreta para informar duplicatas! "),
                      "PLANO_DUPLICATA");
    return {};
}

} // namespace Financeiro
