/*
 * Holds the checks that finance registers need before a row is deleted or saved. The in-use
 * functions each ask whether some row refers to a code, mostly through existe() on the shared DM
 * connection. The two Verifica functions take a record as typed and return either an empty result
 * or the first refusal, with its message and the name of the control concerned. They change
 * neither the record nor the database, so saving is left to the caller.
 */
#include "finance/common/logic/CadastrosFinanceiros.h"

#include "core/DataModule.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "sale/Venda.h"

#include <QLocale>
#include <QSqlQuery>

namespace Financeiro {

namespace {

// True when `sql` (program text, its values bound) finds a row.
bool existe(const QString &sql, const QVariantList &valores)
{
    // Fetching one row settles the answer. The queries pass SELECT FIRST 1 1, which in Firebird
    // returns a constant for the first match, so no count over the whole table is needed.
    QSqlQuery q = Sql::consulta(DM->IBDatabase1(), sql, valores);
    return Sql::proxima(q);
}

bool existe(const QString &sql, int codigo)
{
    return existe(sql, QVariantList{codigo});
}

// Null text and text of spaces only both count as empty.
bool vazio(const QString &s)
{
    return s.trimmed().isEmpty();
}

// The control is given as one of the objectName constants in the header, so renaming a widget on a
// form means changing its constant too.
Recusa recusa(const QString &mensagem, const char *controle)
{
    return Recusa{mensagem, QString::fromLatin1(controle), Dialogs::Kind::Info};
}

// A number as typed (pt_BR or plain); `ok` false when it is not one.
double numeroCadastro(const QVariant &v, bool *ok)
{
    *ok = false;
    // A missing value is reported as not a number, never as a valid 0.
    if (v.isNull() || !v.isValid())
        return 0;
    // Values that are not text convert directly, without passing through a locale.
    if (v.typeId() != QMetaType::QString)
        return v.toDouble(ok);
    const QString t = v.toString().trimmed();
    // The default locale goes first because the same text can be read in two ways: under pt_BR
    // "1.500" is 1500, while the C locale would read 1.5. "1.5" is not valid pt_BR grouping, so it
    // falls through to the C locale and gives 1.5.
    double d = QLocale().toDouble(t, ok);
    if (!*ok)
        d = QLocale::c().toDouble(t, ok);
    return d;
}

} // namespace

const QStringList &SubGruposEspecificacao()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // The two entries over the 30 character limit have 31, as in "1.1.02 DESPESAS
    // ADMINISTRATIVAS", so the cut costs them their last letter.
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

// Decided by the code alone, without a query, so it answers the same whether or not the kind is
// registered.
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

// Two places can hold the code. The purchase entries are queried only when Venda::emUso finds
// nothing, and either one is enough to answer true.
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

// The sale plan's code is looked for in CONT_CODCOBRANCA, whose name does not mention the plan.
bool TipoVendaEmTitulo(int codigo)
{
    return existe(QStringLiteral("SELECT FIRST 1 1 FROM CONTA WHERE CONT_CODCOBRANCA = ?"), codigo);
}

bool OperadoraEmVenda(int codigo)
{
    return Venda::emUso(DM->IBDatabase1(), Venda::Uso::Operadora, codigo);
}

// Everything except exactly "ENTRADA" counts as exit, including "ORCAMEN", "SERVICO" and empty
// text. The comparison is case sensitive.
QString TipoCfop(const QString &estoque)
{
    return estoque.trimmed() == QLatin1String("ENTRADA") ? QStringLiteral("E") : QStringLiteral("S");
}

// Code and type must match in the same row: a CFOP stored with type E passes for "ENTRADA" and
// fails for "SAIDA". An empty code is refused without a query.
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
    // Going through text accepts both a typed string and a numeric variant. Null becomes empty
    // text, which toInt refuses.
    const int c = codigo.toString().trimmed().toInt(&ok);
    if (!ok || c == 0)
        return false;
    return existe(QStringLiteral("SELECT FIRST 1 1 FROM ESPECIFICACAO_CONTA WHERE ESC_CODIGO = ?"), c);
}

// Refuses one combination only, FORNECEDOR with VENDA or INDEX. An empty or unknown price passes
// here, since checking it against the list is left to VerificaTipoDocumento.
Resultado<> ConferePrecoFornecedor(const QString &emitente, const QString &preco)
{
    if (emitente.trimmed() != QLatin1String("FORNECEDOR"))
        return {};
    const QString p = preco.trimmed();
    if (p != QLatin1String("VENDA") && p != QLatin1String("INDEX"))
        return {};
    // No control is named, because this rule can be asked without a form field in mind;
    // VerificaTipoDocumento adds its own.
    return Recusa{QStringLiteral("PREÇO %1:  Somente para Movimento com cliente, \r"
                                   "O usuário deve escolher a  opção  preço de COMPRA \r"
                                   "ou CUSTO para opção EMITENTE = FORNECEDOR ! ")
                        .arg(p),
                    QString(), Dialogs::Kind::Info};
}

// Each list field is tested for empty first and for membership after, so a blank gets its own
// message. Comparisons use trimmed copies and t stays as typed, so accepted text may still carry
// spaces around it.
Resultado<> VerificaTipoDocumento(const TipoDocumento &t)
{
    namespace D = ControlesTipoDocumento;
    if (vazio(t.descricao))
        return recusa(QStringLiteral("O CAMPO [DESCRICAO] NÃO PODE SER VAZIO ! "), D::Descricao);
    if (vazio(t.tipoNota))
        return recusa(QStringLiteral("O CAMPO [TIPO NOTA] NÃO PODE SER VAZIO ! "), D::TipoNota);
    // Only the first two letters are compared, so text after the code is tolerated. Case counts:
    // "NF" passes and "nf" does not.
    if (!SiglasTransacao.contains(t.tipoNota.trimmed().left(2)))
        return recusa(QStringLiteral("Campo [SIGLA], Escolha Inválida, selecione a opção correta ! "), D::TipoNota);
    if (vazio(t.estoque))
        return recusa(QStringLiteral("O CAMPO [ESTOQUE] NÃO PODE SER VAZIO ! "), D::Estoque);
    if (!EfeitosEstoque.contains(t.estoque.trimmed()))
        return recusa(QStringLiteral("O CAMPO [ESTOQUE], Escolha Inválida, selecione a opção correta ! "),
                      D::Estoque);
    if (vazio(t.emitente))
        return recusa(QStringLiteral("O CAMPO [EMITENTE] NÃO PODE SER VAZIO ! "), D::Emitente);
    if (!Emitentes.contains(t.emitente.trimmed()))
        return recusa(QStringLiteral("O CAMPO [EMITENTE], Escolha Inválida, selecione a opção correta ! "),
                      D::Emitente);
    if (vazio(t.preco))
        return recusa(QStringLiteral("O CAMPO [PREÇO] NÃO PODE SER VAZIO ! "), D::Preco);
    if (!Precos.contains(t.preco.trimmed()))
        return recusa(QStringLiteral("O CAMPO [PREÇO], Escolha Inválida, selecione a opção correta ! "), D::Preco);
    // Comes after both lists have been checked, so it sees only known values. The refusal is
    // rebuilt to carry the price control.
    if (const Resultado<> r = ConferePrecoFornecedor(t.emitente, t.preco); !r)
        return recusa(r.recusa().mensagem, D::Preco);
    bool ok = false;
    const double itens = numeroCadastro(t.qtdItens, &ok);
    if (!ok || itens <= 0)
        return recusa(QStringLiteral("O CAMPO [NOTAS] TEM QUE SER SUPERIOR A 1(UM) ! "), D::QtdItens);
    if (vazio(t.formaPagamento))
        return recusa(QStringLiteral("O CAMPO DA FORMA DE PAGAMENTO NÃO PODE SER VAZIO ! "), D::FormaPagamento);
    if (!FormasPagamento.contains(t.formaPagamento.trimmed()))
        return recusa(QStringLiteral("Escolha Inválida, selecione a opção correta ! "), D::FormaPagamento);
    // Here the whole trimmed value must be a capital S or N; VerificaTipoVenda is looser and takes
    // the first letter in either case.
    const QStringList sn{QStringLiteral("S"), QStringLiteral("N")};
    if (vazio(t.servico))
        return recusa(QStringLiteral("O CAMPO PARA ESCOLHA DE SERVIÇO NÃO PODE SER VAZIO ! "), D::Servico);
    if (!sn.contains(t.servico.trimmed()))
        return recusa(QStringLiteral("Escolha Inválida, selecione a opção correta (S ou N) ! "), D::Servico);
    if (vazio(t.fiscal))
        return recusa(QStringLiteral("O CAMPO PARA ESCOLHA DO CAMPO CONTABILIDADE FISCAL NÃO PODE SER VAZIO ! "),
                      D::Fiscal);
    if (!sn.contains(t.fiscal.trimmed()))
        return recusa(QStringLiteral("Escolha Inválida, selecione a opção correta (S ou N) ! "), D::Fiscal);
    // The only rule here that queries the database, so it runs once all the typed fields have
    // passed. It also relies on the stock effect checked above, because TipoCfop would treat an
    // unknown one as exit.
    if (!CfopDaLista(t.cfop, t.estoque))
        return recusa(QStringLiteral("CFOP NÃO INFORMADO,  NÃO PODE SER VAZIO ! "), D::Cfop);
    return {};
}

// Null, empty and non-numeric values fail in toInt and give false, just like a number outside 1 to
// 4.
bool FinalizadoraValida(const QVariant &codigo)
{
    bool ok = false;
    const int c = codigo.toString().trimmed().toInt(&ok);
    return ok && c >= 1 && c <= 4;
}

// Stops at the first broken rule, like VerificaTipoDocumento, and likewise leaves t unchanged.
Resultado<> VerificaTipoVenda(const TipoVenda &t)
{
    namespace V = ControlesTipoVenda;
    const QString vazioMsg = QStringLiteral("O CAMPO NÃO PODE SER VAZIO ! ");
    if (vazio(t.descricao))
        return recusa(vazioMsg, V::Descricao);
    if (vazio(t.enviaCaixa))
        return recusa(vazioMsg, V::EnviaCaixa);
    // Only the first letter counts, in either case, so "sim" is accepted as S. The normalised
    // letter stays local; the caller still holds "sim".
    const QString envia = t.enviaCaixa.trimmed().left(1).toUpper();
    if (envia != QLatin1String("S") && envia != QLatin1String("N"))
        return recusa(QStringLiteral("Informe: (S/N), Opção incorreta ! "), V::EnviaCaixa);
    bool ok = false;
    const double fator = numeroCadastro(t.fator, &ok);
    if (!ok || fator <= 0)
        return recusa(QStringLiteral("O CAMPO [FATOR] TEM QUE SER MAIOR QUE 1(UM) ! "), V::Fator);
    // Missing is separated from invalid, so the user is told either to fill the field or which
    // codes exist.
    if (t.finalizadora.isNull() || vazio(t.finalizadora.toString()))
        return recusa(QStringLiteral("O CAMPO DO CODIGO FINALIZADORA PARA PAF-ECF NÃO PODE SER VAZIO ! "),
                      V::Finalizadora);
    if (!FinalizadoraValida(t.finalizadora))
        return recusa(FinalizadoraInvalida, V::Finalizadora);
    if (t.especificacao.isNull() || vazio(t.especificacao.toString()))
        return recusa(QStringLiteral("O CAMPO DO CODIGO ESPECIFICAÇÃO NÃO PODE SER VAZIO ! "),
                      V::Especificacao);
    // Queries the account headings only for a code that was filled in. A 0 gets this refusal too,
    // since EspecificacaoExiste does not count it.
    if (!EspecificacaoExiste(t.especificacao))
        return recusa(EspecificacaoInexistente, V::Especificacao);
    // Blank text leaves dup empty, which matches neither letter, so no separate test for empty is
    // needed.
    const QString dup = t.planoDuplicata.trimmed().left(1).toUpper();
    if (dup != QLatin1String("S") && dup != QLatin1String("N"))
        return recusa(QStringLiteral("Informe: (S/N), Opção incorreta para informar duplicatas! "),
                      V::PlanoDuplicata);
    return {};
}

} // namespace Financeiro
