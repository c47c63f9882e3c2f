/*
 * Posts and deletes single lines of a sale document inside the caller's transaction, and holds the
 * bar code, stock and price checks that surround this. LancaLinha and ExcluiLinha both ask
 * cabecalhoGuardado which route to take: a stored header that still agrees lets them write just
 * the row, its stock move and the header, and anything else goes through GravaItens. On the short
 * route the row must be written before the header, whose totals are summed from the stored rows.
 * Some refusals come after a write, so the caller has to roll back on a refusal.
 */
#include "sales/document/logic/ItensVenda.h"

#include "core/Chaves.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "inward/logic/EntradaMercadoria.h"
#include "registers/stock/logic/Estoque.h"
#include "sales/document/logic/RegrasVenda.h"

#include <QHash>
#include <functional>
#include <QSet>
#include <QSqlQuery>

namespace Venda {

QString Mensagem::codigoBarrasInvalido(const QString &digitado)
{
    return QStringLiteral("Código de barras inválido: \"%1\". Digite somente números.").arg(digitado.trimmed());
}

// ---------------------------------------------------------------- the bar code

Resultado<QString> codigoBarras(const QString &digitado, bool completa)
{
    const QString t = digitado.trimmed();
    if (t.isEmpty())
        return Recusa{Mensagem::SemCodigo};
    // Without padding, or from 13 characters up, the text goes back as typed, letters included;
    // the digit test below concerns just the codes about to be padded.
    if (!completa || t.size() >= 13)
        return t;
    // Compares with ASCII 0 to 9, so digits of other scripts, which QChar::isDigit accepts, are
    // refused as well; so is an inner space, as in "12 4".
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return Recusa{Mensagem::codigoBarrasInvalido(t)};
    const Resultado<QString> completo = EntradaMercadoria::CompletaCodigoBarras(t);
    if (!completo)
        return Recusa{completo.recusa().mensagem};
    return completo;
}

// ---------------------------------------------------------------- the fill

DadosLinha dadosLinha(QSqlDatabase db, const Cabecalho &c, const Transacao &t, double fator, const QString &ufEmpresa,
                      const Produto &p)
{
    DadosLinha d;
    d.transacao = t;
    d.fator = fator;
    d.ufEmpresa = ufEmpresa;
    // A client that cannot be read does not stop the fill: its state, type and registration keep
    // the defaults of DadosLinha.
    if (const std::optional<Cliente> cli = leCliente(db, c.cliente)) {
        d.ufCliente = cli->uf.trimmed();
        d.tipoCliente = cli->tipo;
        d.identidade = cli->identidade;
    }
    d.cfopDocumento = c.cfop;
    d.tipoTributo = leTipoTributo(db, p.tipoTributo);
    return d;
}

QString confereEstoqueDoProduto(Transaction &tx, int produto, const Cabecalho &c, int transacao, bool confere,
                                int empresaSessao, double quantidade, const QDate &hoje)
{
    if (!confere) {
        // The row ensured here belongs to the session's company, while the check below reads the
        // document's company.
        if (empresaSessao > 0)
            Estoque::garanteLinha(tx, produto, empresaSessao, hoje);
        return {};
    }
    // An empty optional is a missing stock row, which is not the same as a row holding 0: the
    // first is refused on every transaction, the second just on transaction 1 when quantidade is
    // above 0.
    const std::optional<double> atual = Estoque::quantidade(tx, produto, c.empresa);
    if (!atual)
        return Mensagem::SemLinhaEstoque;
    if (transacao == 1 && *atual < quantidade)
        return Mensagem::SemQuantidadeEstoque;
    return {};
}

std::optional<QString> recusaQuantidade(Transaction &tx, const Transacao &t, bool confere, int produto,
                                        int empresa, double quantidade)
{
    if (!confere || t.estoque == Efeito::Entrada || t.sigla == Sigla::Orcamento)
        return std::nullopt;
    const std::optional<double> atual = Estoque::quantidade(tx, produto, empresa);
    if (!atual)
        return Mensagem::SemEstoque;
    // Strictly greater, so the whole stock may leave: with 5 on hand, 5 passes and 5.5 is refused.
    if (quantidade > *atual)
        return Mensagem::estoqueInsuficiente(*atual);
    return std::nullopt;
}

// ---------------------------------------------------------------- the price

ConferenciaPreco conferePreco(double preco, double base, const QString &modo, int limite, bool dispensado)
{
    using R = ConferenciaPreco::Resultado;
    ConferenciaPreco c;
    // Written as a negation so that NaN is refused too. It stands before the exemption, so an
    // exempt user cannot pass a price of 0 either.
    if (!(preco > 0)) {
        c.resultado = R::PrecoZero;
        return c;
    }
    // Exempt users leave before the basis is looked at, so a basis of 0 does not hold them, and
    // the result reports a discount of 0 whatever the price.
    if (dispensado)
        return c;
    if (!(base > 0)) {
        c.resultado = R::PrecoZero;
        return c;
    }
    // A price of 90 on a basis of 100 gives 10 percent. A price above the basis gives a negative
    // figure (110 gives -10), which a limit of 0 or more lets through.
    c.desconto = preco == base ? 0.0 : 100.0 - preco / base * 100.0;
    // Prices are typed to the cent: a hair of binary rounding is no discount.
    constexpr double Folga = 1e-9;
    // Mode "V" is tested first, so a price below the basis there gives VoltaABase even when it is
    // within the limit. In other modes, with a limit of 10 and a basis of 100, a price of 90
    // stands and 89 (11 percent) gives PedeSenha.
    if (modo.trimmed() == QLatin1String("V") && preco < base - Folga)
        c.resultado = R::VoltaABase;
    else if (c.desconto > limite + Folga)
        c.resultado = R::PedeSenha;
    return c;
}

// Chooses among the product's four prices by the transaction's price setting and stock effect,
// then applies the plan's factor. The empty result is passed on, and confereLinhas skips such a
// line.
std::optional<double> precoDaLinha(const Produto &p, const Transacao &t, double fator)
{
    const std::optional<double> b =
        precoBase(Precos{p.precoCompra, p.precoCusto, p.precoVenda, p.precoAtacado}, basePreco(t.preco), t.estoque);
    if (!b)
        return std::nullopt;
    return precoLinha(*b, fator);
}

namespace {

bool usuarioDispensado(Transaction &tx, int usuario)
{
    // Any TIPO that is not blank exempts, whatever it says; a missing user, a NULL or spaces all
    // end as an empty text, and the limit applies.
    return !Sql::valor(tx, QStringLiteral("SELECT TIPO FROM USUARIO WHERE CODUSUARIO = ?"), {usuario})
                .toString()
                .trimmed()
                .isEmpty();
}

double fatorDoPlano(Transaction &tx, const Cabecalho &c)
{
    const std::optional<Plano> p = c.plano > 0 ? lePlano(tx, c.plano) : std::nullopt;
    // No plan, or a plan that cannot be read, counts as factor 1.0 instead of a refusal.
    return p ? p->fator : 1.0;
}

// The lines of `linhas` whose discount the limit refuses, on transaction `t`
// at the plan's factor (`fator`, read only when a line is to be checked).
// `dispensado` keeps whether the user is exempt, when the caller keeps it.
Resultado<> confereLinhas(Transaction &tx, const std::optional<Transacao> &t, const std::function<double()> &fatorDe,
                          const QList<const Linha *> &linhas, const Ambiente &a,
                          std::optional<bool> *dispensado = nullptr)
{
    if (linhas.isEmpty() || !t)
        return {};
    std::optional<bool> lido;
    // d refers to the caller's store when there is one and to the local lido otherwise, so the
    // answer read below outlives the call: a caller posting 50 lines with the same LeiturasLinha
    // queries the user at most once.
    std::optional<bool> &d = dispensado ? *dispensado : lido;
    if (!d)
        d = usuarioDispensado(tx, a.usuario);
    if (*d)
        return {};
    const double fator = fatorDe();
    // The codes are gathered first so that all products come from one leProdutos call instead of
    // one call for each line.
    QList<int> codigos;
    for (const Linha *l : linhas)
        codigos << l->produto;
    const QHash<int, Produto> produtos = leProdutos(tx, codigos);
    for (const Linha *l : linhas) {
        const auto it = produtos.constFind(l->produto);
        // With no product, or no basis further down, there is nothing to measure a discount
        // against, so the line is passed over and the others are still checked.
        if (it == produtos.constEnd())
            continue;
        const std::optional<double> base = precoDaLinha(it.value(), *t, fator);
        if (!base)
            continue;
        // The exemption is passed as false because exempt users have already returned above. A
        // PrecoZero result is not turned into a refusal by this loop.
        const ConferenciaPreco r =
            conferePreco(l->precoUnitario, *base, a.parametros.modoDesconto, a.parametros.limiteDesconto, false);
        if (r.resultado == ConferenciaPreco::Resultado::PedeSenha
            || r.resultado == ConferenciaPreco::Resultado::VoltaABase)
            return Recusa{Mensagem::DescontoAcimaDoLimite.arg(l->descricao.trimmed()).arg(a.parametros.limiteDesconto)};
    }
    return {};
}

Resultado<> confereLinhas(Transaction &tx, const Cabecalho &c, const QList<const Linha *> &linhas, const Ambiente &a)
{
    if (linhas.isEmpty())
        return {};
    const std::optional<Transacao> t = c.transacao > 0 ? leTransacao(tx, c.transacao) : std::nullopt;
    // The plan is read inside the lambda, so an exempt user or a missing transaction costs no plan
    // query.
    return confereLinhas(tx, t, [&] { return fatorDoPlano(tx, c); }, linhas, a);
}

} // namespace

Resultado<> conferePrecosLinhas(Transaction &tx, const DocumentoVenda &v, const Ambiente &a)
{
    QHash<int, double> guardados; // COD_ID -> the price stored
    if (v.cabecalho.codigo > 0)
        guardados = precosGuardados(tx, v.cabecalho.codigo);
    // Pointers into v.linhas, valid because v is const here and outlives the call.
    QList<const Linha *> novas;
    for (const Linha &l : v.linhas) {
        const auto it = l.id > 0 ? guardados.constFind(l.id) : guardados.constEnd();
        // The doubles are compared exactly, so any change sends the line to the check. A line
        // stored at 10.00 and still at 10.00 is skipped even if its discount is over the limit; at
        // 9.50 it is checked again. An id not found among the stored ones counts as new.
        if (it == guardados.constEnd() || it.value() != l.precoUnitario)
            novas << &l;
    }
    return confereLinhas(tx, v.cabecalho, novas, a);
}

// ---------------------------------------------------------------- posting and deleting

Resultado<> confereLinhasLivres(Transaction &tx, int codigo)
{
    // A document without a key has not been stored, so nothing can have been split from its total.
    if (codigo <= 0)
        return {};
    if (temParcelas(tx, codigo))
        return Recusa{Mensagem::ComCarne};
    // The client receivables split from the sale (their CONT_CODENTRADA is
    // the sale's key).
    if (Sql::valor(tx,
                   QStringLiteral("SELECT FIRST 1 1 FROM CONTA WHERE CONT_CODENTRADA = ? AND CONT_TIPOCONTA = 2 "
                                  "AND CONT_ESPECIECONTA = 4"),
                   {codigo})
            .isValid())
        return Recusa{Mensagem::ComDuplicatas};
    return {};
}

namespace {

// The header of `v` as it will be written line by line: nothing when the
// document must be written whole instead (see ResultadoLinha), that is when
// it is not stored yet or the stored header differs in transaction, plan,
// company, number or pre-sale number. An unchanged number was checked when
// it was stored, and the stored lines are priced at this plan and moved on
// this company's stock.
std::optional<Cabecalho> cabecalhoGuardado(Transaction &tx, const DocumentoVenda &v, const Ambiente &a)
{
    Cabecalho c = v.cabecalho;
    if (c.codigo <= 0)
        return std::nullopt;
    // Filled in before the comparison, otherwise a header that arrives without a company would
    // differ from its own stored row and force the whole document to be written.
    if (c.empresa <= 0)
        c.empresa = a.empresa;
    const std::optional<Cabecalho> guardado = leNumeracao(tx, c.codigo);
    if (!guardado)
        return std::nullopt;
    const Cabecalho &g = *guardado;
    if (g.transacao != c.transacao || g.plano != c.plano || g.empresa != c.empresa || g.numDoc != c.numDoc
        || g.pafDocPv != c.pafDocPv)
        return std::nullopt;
    // The copy from the screen is returned, not the stored header: fields outside the comparison,
    // such as discount and interest, may have changed and are written by gravaCabecalho.
    return c;
}

// The header written as it stands with the totals of its stored lines
// (one aggregate over the lines' key).
Resultado<> gravaCabecalho(Transaction &tx, Cabecalho &c)
{
    // Has to run after the row is inserted or removed, or the totals would miss that change.
    // Stored lines summing 200 with a discount of 10 and interest of 5 give a valorTotal of 195.
    // The totals are set in the caller's c, which then becomes the header of the result.
    const TotaisGuardados t = totaisGuardados(tx, c.codigo);
    c.qtdeItens = t.linhas;
    c.valorInicial = t.soma;
    c.valorTotal = c.valorInicial - c.desconto + c.juros;
    return atualizaCabecalho(tx, c);
}

int linhasGravadas(Transaction &tx, int codigo)
{
    return linhasGuardadas(tx, codigo);
}

// The whole document written (GravaItens) with `linhas`; `id` is the line
// posted or deleted.
Resultado<ResultadoLinha> gravaInteiro(Transaction &tx, const DocumentoVenda &v, const Ambiente &a)
{
    Resultado<DocumentoVenda> gravado = GravaItens(tx, v, a);
    if (!gravado)
        return gravado.recusa();
    // The line and its codId keep their defaults here; each caller fills them in, since only it
    // knows which line was meant.
    ResultadoLinha r;
    r.documento = std::move(gravado.valor());
    r.cabecalho = r.documento->cabecalho;
    return r;
}

} // namespace

Resultado<ResultadoLinha> LancaLinha(Transaction &tx, const DocumentoVenda &v, const Linha &linha, bool liberada,
                                     const Ambiente &a)
{
    return LancaLinha(tx, v, linha, liberada, a, nullptr);
}

Resultado<ResultadoLinha> LancaLinha(Transaction &tx, const DocumentoVenda &v, const Linha &linha, bool liberada,
                                     const Ambiente &a, LeiturasLinha *leituras)
{
    if (Resultado<> r = confereLinha(linha); !r)
        return r.recusa();
    if (Resultado<> r = confereValores(v); !r)
        return r.recusa();
    if (Resultado<> r = confereLinhasLivres(tx, v.cabecalho.codigo); !r)
        return r.recusa();
    std::optional<Cabecalho> guardado = cabecalhoGuardado(tx, v, a);
    if (!guardado) {
        if (!liberada)
            if (Resultado<> r = confereLinhas(tx, v.cabecalho, {&linha}, a); !r)
                return r.recusa();
        DocumentoVenda novo = v;
        Linha l = linha;
        // Cleared so that the line counts as new whatever id the caller's copy carries;
        // conferePrecosLinhas, for one, looks up only ids above 0.
        l.id = 0;
        novo.linhas << l;
        // GravaItens does not say which line is the posted one, so it is found by difference: with
        // ids 4 and 7 before and 4, 7 and 9 after, it is 9. The loop below does not stop at a
        // match, so if several ids are new the last one in the document is reported.
        QSet<int> antes;
        for (const Linha &x : v.linhas)
            antes.insert(x.id);
        Resultado<ResultadoLinha> inteiro = gravaInteiro(tx, novo, a);
        if (!inteiro)
            return inteiro;
        ResultadoLinha &r = inteiro.valor();
        for (const Linha &x : r.documento->linhas)
            if (!antes.contains(x.id)) {
                r.linha = x;
                r.codId = x.id;
            }
        return inteiro;
    }

    // Only the line and the header's totals: the checks GravaItens runs on a
    // new line, the line's row and its stock move.
    Cabecalho &c = *guardado;
    // The caller's transaction is matched by code, so one kept from another document type falls
    // back to a read.
    const std::optional<Transacao> t = leituras && leituras->transacao && leituras->transacao->codigo == c.transacao
                                           ? std::optional<Transacao>(*leituras->transacao)
                                           : leTransacao(tx, c.transacao);
    if (!liberada)
        if (Resultado<> r = confereLinhas(tx, t, [&] { return fatorDoPlano(tx, c); }, {&linha}, a,
                                          leituras ? &leituras->usuarioDispensado : nullptr);
            !r)
            return r.recusa();
    // The uses of t-> further down have no test of their own: they rely on this call refusing an
    // empty t.
    if (Resultado<> r = confereDocumentoParaLinhas(c, t); !r)
        return r.recusa();
    if (Resultado<> r = confereLinhaNova(linha); !r)
        return r.recusa();
    // Counts the stored rows, not those on the screen, plus the one being posted: with qtdItens at
    // 20, a document with 19 rows takes one more and one with 20 is refused.
    if (linhasGravadas(tx, c.codigo) + 1 > t->qtdItens)
        return Recusa{Mensagem::ItensAcimaDoFormulario};

    ResultadoLinha r;
    Linha &l = r.linha;
    l = linha;
    if (l.empresa <= 0)
        l.empresa = a.empresa > 0 ? a.empresa : c.empresa;
    // Worked out again from quantity and price, so a total carried by the caller's line is not
    // used.
    l.valorTotal = totalLinha(l.quantidade, l.precoUnitario);
    // The id is the counter's anterior, unlike the document keys in NumeracaoVenda.cpp, which take
    // novo.
    l.id = int(Chaves::TomaContador(QStringLiteral("ITEM"), a.contador).anterior);
    r.codId = l.id;
    if (Resultado<> escrita = insereLinha(tx, c.codigo, l); !escrita)
        return escrita.recusa();
    const EfeitoEstoque ef = efeitoEstoque(acaoAoLancar(l), t->estoque);
    // The sign turns the quantity into a move: sinal -1 with 3 units moves -3. The stock is that
    // of the header's company, even when the line carries another one.
    if (ef.sinal != 0 && l.quantidade != 0)
        if (Resultado<> m = movimentaEstoque(tx, l.produto, c.empresa, ef.sinal * l.quantidade, ef.carimbo,
                                             confereSaidas(t, a), a);
            !m)
            return m.recusa();
    if (Resultado<> escrito = gravaCabecalho(tx, c); !escrito)
        return escrito.recusa();
    r.cabecalho = c;
    return r;
}

Resultado<ResultadoLinha> ExcluiLinha(Transaction &tx, const DocumentoVenda &v, int codId, const Ambiente &a)
{
    if (Resultado<> r = confereLinhasLivres(tx, v.cabecalho.codigo); !r)
        return r.recusa();
    std::optional<Cabecalho> guardado = cabecalhoGuardado(tx, v, a);
    std::optional<Linha> gravada;
    if (guardado) {
        gravada = linhaGuardada(tx, guardado->codigo, codId);
    }
    // Reached when the header has changed and also when codId is not among the stored lines of the
    // document.
    if (!gravada) {
        DocumentoVenda novo = v;
        ResultadoLinha r;
        for (qsizetype i = 0; i < novo.linhas.size(); ++i)
            if (novo.linhas[i].id == codId) {
                r.linha = novo.linhas.takeAt(i);
                break;
            }
        // Cleared before the write so that GravaItens receives the document without the discount.
        novo.cabecalho.desconto = Dinheiro();
        // gravaInteiro builds a result of its own, so the removed line is kept here and put into
        // that result afterwards.
        const Linha excluida = r.linha;
        Resultado<ResultadoLinha> inteiro = gravaInteiro(tx, novo, a);
        if (!inteiro)
            return inteiro;
        inteiro.valor().linha = excluida;
        inteiro.valor().codId = codId;
        return inteiro;
    }

    // Only the line and the header's totals: the row deleted, its stock
    // given back by the effect it was posted with (the stored transaction,
    // the same as the screen's), the discount cleared.
    Cabecalho &c = *guardado;
    const std::optional<Transacao> t = leTransacao(tx, c.transacao);
    ResultadoLinha r;
    // The stored row is used, not the screen's copy, so the stock given back matches the quantity
    // that was written even if the screen shows another.
    r.linha = *gravada;
    r.codId = codId;
    removeLinha(tx, c.codigo, r.linha);
    const EfeitoEstoque ef = efeitoEstoque(AcaoEstoque::ExcluiLinha, t ? t->estoque : QString());
    if (ef.sinal != 0 && r.linha.quantidade != 0)
        if (Resultado<> m = movimentaEstoque(tx, r.linha.produto, c.empresa, ef.sinal * r.linha.quantidade,
                                             ef.carimbo, confereSaidas(t, a), a);
            !m)
            return m.recusa();
    // Has to come before gravaCabecalho, which subtracts it: remaining lines of 80 with no
    // interest then store a total of 80.
    c.desconto = Dinheiro();
    if (Resultado<> escrito = gravaCabecalho(tx, c); !escrito)
        return escrito.recusa();
    r.cabecalho = c;
    return r;
}

} // namespace Venda
