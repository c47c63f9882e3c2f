/*
 * Closes pre-sales, writes invoice data into them and prepares documents for printing, all through
 * the caller's Transaction. FechaPreVenda checks the closing transaction and the document, then
 * posts the cash row, changes the status and moves the stock, in that order. A refusal can
 * therefore come after rows were written, and the caller must roll back on it. GravaNotaDaPreVenda
 * finishes its checks before its single write, and PreparaImpressao then reads the header again to
 * see what was stored.
 */
#include "sales/presale/logic/BaixaPreVenda.h"

#include "core/Sql.h"
#include "core/Transaction.h"
#include "finance/cash/logic/LinhaCaixa.h"
#include "registers/stock/logic/Estoque.h"
#include "sales/document/logic/CaixaVenda.h"
#include "sale/Venda.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <map>

namespace Venda {

// Looks only at the two texts it is given, so it serves to enable a button; FechaPreVenda reads
// the document again and repeats both tests.
bool baixaDisponivel(const QString &estoqueDaTransacao, const QString &status)
{
    return estoqueDaTransacao == Efeito::Orcamento && status == Status::NaoPago;
}

namespace {

// A client that is not found gives an empty name, so a cash description can still be built.
QString nomeCliente(Transaction &tx, int cliente)
{
    const std::optional<Cliente> c = leCliente(tx, cliente);
    return c ? c->nome : QString();
}

// The closing transaction's refusals, in the order the user meets them.
Resultado<Transacao> transacaoDeBaixa(Transaction &tx, const Ambiente &a)
{
    // What passes is a registered transaction that is not "NF" and whose effect is neither
    // "ORCAMEN" nor "ENTRADA". It is not proved to be an exit: baixaEstoque handles an effect that
    // moves nothing.
    const std::optional<Transacao> t = leTransacao(tx, a.parametros.transacaoBaixa);
    if (!t)
        return Recusa{MensagemBaixa::TransacaoBaixaAusente};
    if (t->estoque == Efeito::Orcamento)
        return Recusa{MensagemBaixa::TransacaoBaixaSemEstoque};
    if (t->sigla == Sigla::NotaFiscal)
        return Recusa{MensagemBaixa::TransacaoBaixaNota};
    if (t->estoque == Efeito::Entrada)
        return Recusa{MensagemBaixa::TransacaoBaixaEntrada};
    return *t;
}

// The lines' stock taken out, one move per product, as the sale takes it.
Resultado<int> baixaEstoque(Transaction &tx, const DocumentoVenda &v, const Transacao &baixa, const Ambiente &a)
{
    // A sign of 0 means this action moves no stock for the effect, and the closing goes on with 0
    // products moved.
    const EfeitoEstoque ef = efeitoEstoque(AcaoEstoque::FechaPreVenda, baixa.estoque);
    if (ef.sinal == 0)
        return 0;
    // Lines of the same product are summed first: 2 and 3 of product 7 with a sign of -1 become
    // one move of -5, so the stock check sees the whole quantity. The map also walks the products
    // in ascending code order.
    std::map<int, double> porProduto;
    for (const Linha &l : v.linhas)
        porProduto[l.produto] += l.quantidade;
    const int empresa = v.cabecalho.empresa;
    int movidos = 0;
    for (const auto &[produto, quantidade] : porProduto) {
        const double delta = ef.sinal * quantidade;
        // Quantities that cancel out, such as 2 and -2, leave nothing to move and are not counted.
        if (std::abs(delta) < 1e-9)
            continue;
        Estoque::Movimento m{ef.carimbo, a.hoje, Estoque::SemLinha::Cria, false};
        if (a.parametros.confereEstoque && delta < 0) {
            // Read beforehand so that a refusal can tell the stock on hand. The two flags set
            // below make the move itself refuse a missing row or a negative result, so the check
            // does not rest on this earlier reading.
            const std::optional<double> atual = Estoque::quantidade(tx, produto, empresa);
            if (!atual)
                return Recusa{Mensagem::SemEstoque};
            m.semLinha = Estoque::SemLinha::Recusa;
            m.recusaNegativo = true;
            if (const Resultado<double> r = Estoque::movimenta(tx, produto, empresa, delta, m); !r)
                return Estoque::insuficiente(r.recusa()) ? Recusa{Mensagem::estoqueInsuficiente(*atual)}
                                                         : r.recusa();
        } else if (const Resultado<double> r = Estoque::movimenta(tx, produto, empresa, delta, m); !r) {
            return r.recusa();
        }
        ++movidos;
    }
    return movidos;
}

} // namespace

Resultado<ResultadoBaixa> FechaPreVenda(Transaction &tx, int codigo, const Ambiente &a)
{
    const Resultado<Transacao> deBaixa = transacaoDeBaixa(tx, a);
    if (!deBaixa)
        return deBaixa.recusa();
    const Transacao &baixa = *deBaixa;
    const DocumentoVenda v = AbreVenda(tx, codigo);
    const Cabecalho &c = v.cabecalho;
    const std::optional<Plano> plano = lePlano(tx, c.plano);
    // An existing cash row is refused before the document's own state is looked at, so a document
    // is not posted twice.
    if (lancamentoDaVenda(tx, codigo))
        return Recusa{MensagemBaixa::JaNoCaixa};
    const std::optional<Transacao> propria = leTransacao(tx, c.transacao);
    if (!propria || propria->estoque != Efeito::Orcamento)
        return Recusa{MensagemBaixa::SomenteOrcamento};
    if (c.status != Status::NaoPago)
        return Recusa{MensagemBaixa::SomenteNaoPago};

    ResultadoBaixa r;
    if (plano && plano->enviaCaixa) {
        LancamentoVenda l;
        l.data = a.hoje;
        l.hora = a.hora;
        l.documento = codigo;
        l.parcela = parcelaDoDocumento(c.numDoc);
        l.funcionario = c.vendedor;
        l.credito = c.valorTotal;
        l.comissao = c.comissao;
        l.descricao = descricaoFechamento(plano->descricao, nomeCliente(tx, c.cliente), c.numDoc);
        l.empresa = a.empresa;
        l.processo = a.parametros.processo;
        l.usuario = a.usuario;
        l.tipoVenda = c.plano;
        l.contaCaixa = plano->codEspecificacao;
        // The row is inserted before the status changes; if a later step refuses, only the
        // caller's rollback removes it.
        const Resultado<int> caixa = insereLancamento(tx, l);
        if (!caixa)
            return caixa.recusa();
        r.caixa = *caixa;
    }
    // Only a document still "Nao Pago" is closed: another workstation's
    // closing of the same document makes this one wait, then refuse.
    if (!fechaPreVenda(tx, codigo, baixa.codigo, Status::Pago, Status::NaoPago))
        return Recusa{MensagemBaixa::SomenteNaoPago};
    // Runs last, once the conditional status change has succeeded, so a document closed elsewhere
    // does not lose its stock a second time.
    const Resultado<int> movidos = baixaEstoque(tx, v, baixa, a);
    if (!movidos)
        return movidos.recusa();
    r.produtosMovidos = *movidos;
    return r;
}

Resultado<> ConfereEmissao(const std::optional<Transacao> &daDocumento)
{
    // A document without a known transaction passes; only a coupon is stopped.
    if (daDocumento && daDocumento->sigla == Sigla::CupomFiscal)
        return Recusa{MensagemBaixa::CupomFiscal};
    return {};
}

Resultado<> ConfereTransacaoNota(const std::optional<Transacao> &escolhida)
{
    // Here an absent transaction is refused, which lets ConfereNumeroNota dereference it
    // afterwards.
    if (!escolhida || escolhida->sigla != Sigla::NotaFiscal)
        return Recusa{MensagemBaixa::SomenteNota};
    return {};
}

bool cfopDeSaida(QSqlDatabase db, const QString &cfop)
{
    // Blank text is answered without a query, and the lookup uses the trimmed code.
    const QString c = cfop.trimmed();
    return !c.isEmpty()
           && Sql::valor(db, QStringLiteral("SELECT FIRST 1 1 FROM CFOP WHERE CFO_CODI = ? AND CFO_TIPO = 'S'"), {c})
                  .isValid();
}

Resultado<> ConfereNumeroNota(Transaction &tx, const NotaDaPreVenda &n)
{
    const std::optional<Transacao> t = leTransacao(tx, n.transacao);
    if (Resultado<> r = ConfereTransacaoNota(t); !r)
        return r;
    // The chosen transaction and number are laid over a copy of the stored header, so the number
    // is compared as if the invoice were already saved, with the document's own company. Nothing
    // is written.
    Cabecalho c = AbreVenda(tx, n.codigo).cabecalho;
    c.transacao = n.transacao;
    c.numDoc = n.numero.trimmed();
    return ConfereNumero(tx, c, *t);
}

Resultado<> GravaNotaDaPreVenda(Transaction &tx, const NotaDaPreVenda &n)
{
    const Cabecalho atual = AbreVenda(tx, n.codigo).cabecalho;
    if (Resultado<> r = ConfereEmissao(leTransacao(tx, atual.transacao)); !r)
        return r;
    if (Resultado<> r = ConfereNumeroNota(tx, n); !r)
        return r;
    const QString cfop = n.cfop.trimmed();
    if (!cfopDeSaida(tx.db(), cfop))
        return Recusa{MensagemBaixa::CfopIncompativel};
    // Reached only after the coupon, transaction, number and CFOP checks.
    Venda::gravaNotaDaPreVenda(tx, n.codigo, n.transacao, cfop, n.numero.trimmed(), n.primeiraParcela);
    return {};
}

Resultado<ResultadoImpressao> PreparaImpressao(Transaction &tx, int codigo)
{
    const Cabecalho c = AbreVenda(tx, codigo).cabecalho;
    const std::optional<Transacao> t = leTransacao(tx, c.transacao);
    const bool nota = t && t->sigla == Sigla::NotaFiscal;
    ResultadoImpressao r;
    // An invoice is marked whatever its status, any other document only when "Pago".
    if (nota || c.status == Status::Pago) {
        marcaImpressa(tx, codigo);
        r.marcado = true;
    }
    if (nota) {
        bool ok = false;
        // " 000123 " gives 123, while "12A" or "0" gives no number to record.
        const qint64 n = c.numDoc.trimmed().toLongLong(&ok);
        if (ok && n > 0)
            r.numeroNota = n;
    }
    if (const std::optional<int> caixa = lancamentoDaVenda(tx, codigo)) {
        const std::optional<Plano> plano = lePlano(tx, c.plano);
        Caixa::Linha linha;
        linha.codigo = *caixa;
        linha.tipoVenda = c.plano;
        linha.funcionario = c.vendedor;
        // Built like the closing's description, then cut to 100 characters. Only the three columns
        // named in the call are rewritten, so the amount and date posted stay.
        linha.descricao =
            descricaoFechamento(plano ? plano->descricao : QString(), nomeCliente(tx, c.cliente), c.numDoc).left(100);
        const ::Resultado<bool> escrito = Caixa::alteraLinha(
            tx, linha, {QStringLiteral("COD_TIPO_VENDA"), QStringLiteral("CODFUNCIONARIO"), QStringLiteral("DESCRICAO")});
        if (!escrito)
            return escrito.recusa();
    }
    return r;
}

std::optional<VistaBaixa> leVistaBaixa(QSqlDatabase db, int codigo)
{
    const std::optional<CabecalhoComNomes> c = leCabecalhoComNomes(db, codigo);
    if (!c)
        return std::nullopt;
    VistaBaixa v;
    v.cabecalho = c->cabecalho;
    v.cliente = c->cliente;
    v.vendedor = c->vendedor;
    v.transacao = c->transacao;
    v.estoque = c->estoque;
    v.sigla = c->sigla;
    v.plano = c->plano;
    v.cobrador = c->cobrador;
    v.cfop = c->cfop;
    return v;
}

} // namespace Venda
