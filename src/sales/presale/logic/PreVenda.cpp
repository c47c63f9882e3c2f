/*
 * Builds the header a pre-sale leaves when first saved, and the line a product gives on a sale
 * document. Both start from defaults, lay the given values over them and finish with shared rules
 * for totals, status and tax. Neither touches the database: the caller supplies the records looked
 * up.
 */
#include "sales/presale/logic/PreVenda.h"

namespace Venda {

// Both fields must carry the same number, one as text and one as a number: 1234 gives "1234" and
// 1234.
void numeraPreVenda(Cabecalho &c, int numero)
{
    c.numDoc = QString::number(numero);
    c.pafDocPv = numero;
}

Cabecalho linhaPreVenda(const EscolhasPreVenda &e, const Transacao &t, const Plano &p, const Parametros &par)
{
    Ambiente a;
    a.parametros = par;
    a.hoje = e.data;
    a.hora = e.hora;
    a.empresa = e.empresa;
    a.usuario = e.usuario;

    DocumentoVenda v;
    Cabecalho &c = v.cabecalho;
    // The defaults come first, so a rate or first due date that was not typed keeps the new
    // document's value.
    c = novoCabecalho(e.codigo, a);
    c.transacao = e.transacao.value_or(par.transacaoPadrao);
    c.plano = e.plano.value_or(par.planoPadrao);
    c.cliente = e.cliente;
    c.vendedor = e.vendedor;
    c.cfop = cfopDocumento(t.docCfop, par.ufEmpresa, e.ufCliente, t.estoque);
    numeraPreVenda(c, e.numero);
    c.desconto = e.desconto;
    c.juros = e.juros;
    c.entrada = e.entrada;
    if (e.taxaJuros)
        c.taxaJuros = *e.taxaJuros;
    if (e.dtPriParcela)
        c.dtPriParcela = *e.dtPriParcela;
    c.obs = e.obs;
    v.linhas = e.linhas;
    // Needs the lines and the discount, interest and down payment already set. The commission is
    // cleared after it, so that no computed value survives.
    totaliza(v);
    // The lines' commission values are not computed by the back office.
    c.comissao = Dinheiro();
    aplicaSituacao(c, situacaoAoGravar(t.sigla, t.estoque, p.enviaCaixa, true, false));
    aplicaPrimeiraGravacao(c, p, par);
    return c;
}

Linha linhaDoProduto(const Produto &p, double quantidade, const DadosLinha &d)
{
    const QString efeito = d.transacao.estoque;
    Linha l;
    l.produto = p.codigo;
    l.codBarras = p.codBarras;
    l.quantidade = quantidade;
    // For other effects the line keeps its default price, cost and texts, and the ICMS rule gets
    // an empty rate.
    const bool copia = efeito == Efeito::Saida || efeito == Efeito::Orcamento || efeito == Efeito::Entrada;
    if (copia) {
        const std::optional<double> base =
            precoBase(Precos{p.precoCompra, p.precoCusto, p.precoVenda, p.precoAtacado}, basePreco(d.transacao.preco),
                      efeito);
        if (base)
            l.precoUnitario = precoLinha(*base, d.fator);
        l.custoUnitario = p.precoCusto;
        l.descricao = p.descricao;
        l.unidade = p.unidade;
        l.ipi = p.ipi.trimmed().isEmpty() ? QStringLiteral("0") : p.ipi;
        if (efeito != Efeito::Orcamento)
            l.serie = p.serie;
        // Transaction code 1 also takes the commission when its effect is a quotation or an entry.
        if (efeito == Efeito::Saida || d.transacao.codigo == 1)
            l.comissao = p.comissao;
    }
    // An absent tax type is passed as no value, distinct from one whose codes are empty.
    const CodigosLinha codigos =
        codigosLinha(d.cfopDocumento, d.tipoTributo ? std::optional<QString>(d.tipoTributo->cfopNf) : std::nullopt,
                     d.tipoTributo ? std::optional<QString>(d.tipoTributo->codNf) : std::nullopt);
    l.cfop = codigos.cfop;
    l.codTrib = codigos.codTrib;
    DadosIcms icms;
    icms.estoque = efeito;
    icms.ufEmpresa = d.ufEmpresa;
    icms.ufCliente = d.ufCliente;
    icms.tipoCliente = d.tipoCliente;
    icms.identidade = d.identidade;
    icms.aliquota = copia ? p.aliquota : QString();
    icms.clasFiscal = p.clasFiscal;
    icms.sitTributaria = p.sitTributaria;
    icms.cfopDocumento = d.cfopDocumento;
    l.icms = icmsLinha(icms);
    // Must follow the price; without a base price it multiplies the line's default.
    l.valorTotal = totalLinha(l.quantidade, l.precoUnitario);
    return l;
}

} // namespace Venda
