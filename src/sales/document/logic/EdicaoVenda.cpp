/*
 * Keeps the state of a sale being typed and runs its database work, mostly one short transaction
 * per call. Two kinds of state live side by side: cached reads (settings, transactions, client,
 * tax types, password exemption), dropped by esqueceLeituras, and the line being entered, dropped
 * by cancelaLinha. A product fill sets up the line, its base price and a stock answer; quantidade
 * and preco then adjust it, and lanca posts it through LancaLinha and clears it. The document
 * itself is passed in by the caller. Saving rereads the settings first and forgets the cached
 * reads once it succeeds.
 */
#include "sales/document/logic/EdicaoVenda.h"

#include "core/Clock.h"
#include "core/NovoRegistro.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "sales/document/logic/ConsultasVenda.h"
#include "sales/document/logic/NumeracaoVenda.h"
#include "sales/document/logic/RegrasVenda.h"
#include "sales/common/logic/SenhaVenda.h"

#include <QSqlQuery>

namespace Venda {

// Only stores the connection and the source function; the source is first called when something
// asks for ambiente().
EdicaoVenda::EdicaoVenda(QSqlDatabase db, FonteAmbiente ambiente) : m_db(std::move(db)), m_fonte(std::move(ambiente))
{
}

// ---------------------------------------------------------------- what the sale reads once

const Ambiente &EdicaoVenda::ambiente()
{
    // The adjustment runs after every fresh read, so it survives a reset of the cache. The
    // reference returned points into m_ambiente: do not hold it across esqueceLeituras or grava,
    // which reset it.
    if (!m_ambiente) {
        m_ambiente = m_fonte();
        if (m_ajuste)
            m_ajuste(*m_ambiente);
    }
    return *m_ambiente;
}

std::optional<Transacao> EdicaoVenda::transacao(int codigo)
{
    const auto it = m_transacoes.constFind(codigo);
    if (it != m_transacoes.constEnd())
        return it.value();
    // A code that is not found is cached as an empty optional too, so it is not queried again
    // until esqueceLeituras.
    const std::optional<Transacao> t = leTransacao(m_db, codigo);
    m_transacoes.insert(codigo, t);
    return t;
}

void EdicaoVenda::esqueceLeituras()
{
    // Only what was read from outside goes; the line being entered, with its product and prices,
    // stays as it is.
    m_ambiente.reset();
    m_transacoes.clear();
    m_cliente.reset();
    m_tributos.clear();
    m_dispensado.reset();
}

int EdicaoVenda::novaChave()
{
    const Ambiente &a = ambiente();
    int chave = 0;
    emTransacao(m_db, [&](Transaction &tx) { chave = NovaChaveOrcamento(tx, a.contador); });
    return chave;
}

bool EdicaoVenda::descontoPorPercentual()
{
    return ambiente().parametros.modoDesconto == QLatin1String("P");
}

const TipoTributo *EdicaoVenda::tipoTributo(const QString &codigo)
{
    // The pointer returned leads into m_tributos, so use or copy the value at once, as dados does;
    // clearing the cache would leave it dangling. A null return means the code has no tax type.
    auto it = m_tributos.find(codigo);
    if (it == m_tributos.end())
        it = m_tributos.insert(codigo, leTipoTributo(m_db, codigo));
    return it.value() ? &*it.value() : nullptr;
}

// dadosLinha (ItensVenda.h), with the client and the tax type read once.
DadosLinha EdicaoVenda::dados(Transaction &, const Cabecalho &c, const Transacao &t, double fator, const Produto &p)
{
    DadosLinha d;
    d.transacao = t;
    d.fator = fator;
    d.ufEmpresa = ambiente().parametros.ufEmpresa;
    // One client is cached, keyed by its code: another client in the header replaces it, while a
    // change to the same client's row goes unseen until esqueceLeituras. A client that is not
    // found is cached as well, and leaves the state, type and identity at their defaults.
    if (!m_cliente || m_cliente->first != c.cliente)
        m_cliente = std::pair{c.cliente, leCliente(m_db, c.cliente)};
    if (const std::optional<Cliente> &cli = m_cliente->second) {
        d.ufCliente = cli->uf.trimmed();
        d.tipoCliente = cli->tipo;
        d.identidade = cli->identidade;
    }
    d.cfopDocumento = c.cfop;
    if (const TipoTributo *tt = tipoTributo(p.tipoTributo))
        d.tipoTributo = *tt;
    return d;
}

// ---------------------------------------------------------------- the line being entered

void EdicaoVenda::novaLinha()
{
    // Must come before the flag is raised, because cancelaLinha lowers it.
    cancelaLinha();
    m_emInsercao = true;
}

void EdicaoVenda::cancelaLinha()
{
    // The quantity results go with the line: a later line of the same product and quantity would
    // otherwise match m_prevista and reuse a stock answer from before other lines moved the stock.
    m_emInsercao = false;
    m_linha = Linha();
    m_produto.reset();
    m_precoBase = 0;
    m_precoAceito.reset();
    m_precoLiberado = false;
    m_quantidadeConferida.reset();
    m_prevista.reset();
}

Resultado<> EdicaoVenda::codigoBarras(const QString &digitado, const Cabecalho &c, double fator, double quantidade,
                                      const QString &cor, QString *codigo)
{
    const Resultado<QString> lido = Venda::codigoBarras(digitado, ambiente().parametros.codigoBarraCompleto);
    if (!lido)
        return Recusa{lido.recusa().mensagem, Campos::CodigoBarras};
    // Handed out before the product is looked up, so the caller has the code as read even when no
    // product answers to it.
    const QString cod = *lido;
    if (codigo)
        *codigo = cod;
    Resultado<> r;
    // The product and the fill's reads (and the stock row it may create) in
    // one transaction. A failure of the product's read is the database's;
    // the fill's have always been shown as warnings.
    bool preenchendo = false;
    try {
        // The refusal leaves through r, which emTransacao does not look at. Unlike
        // emTransacaoVerificada, it therefore does not undo the transaction for a refusal, only
        // for an exception.
        emTransacao(m_db, [&](Transaction &tx) {
            preenchendo = false;
            const std::optional<Produto> p = leProdutoPorCodBarras(tx.db(), cod);
            if (!p) {
                r = Recusa{Mensagem::ProdutoNaoEncontrado, Campos::CodigoBarras};
                return;
            }
            m_produto = p;
            preenchendo = true;
            r = preencheEm(tx, c, fator, quantidade, cor);
        });
    } catch (const DbError &e) {
        if (!preenchendo)
            throw;
        return Recusa{e.text(), Campos::CodigoBarras};
    }
    return r;
}

Resultado<> EdicaoVenda::preencheProduto(const Produto &p, const Cabecalho &c, double fator, double quantidade,
                                         const QString &cor)
{
    // For a product the caller has already read: the barcode parsing and lookup are skipped, the
    // fill is the same.
    m_produto = p;
    return preenche(c, fator, quantidade, cor);
}

Resultado<> EdicaoVenda::preenche(const Cabecalho &c, double fator, double quantidade, const QString &cor)
{
    if (!m_produto)
        return Recusa{Mensagem::ProdutoNaoEncontrado, Campos::CodigoBarras};
    Resultado<> r;
    try {
        emTransacao(m_db, [&](Transaction &tx) { r = preencheEm(tx, c, fator, quantidade, cor); });
    } catch (const DbError &e) {
        // The fill's failures have always been shown as warnings.
        return Recusa{e.text(), Campos::CodigoBarras};
    }
    return r;
}

Resultado<> EdicaoVenda::preencheEm(Transaction &tx, const Cabecalho &c, double fator, double quantidade,
                                    const QString &cor)
{
    // Both refusals below come before m_linha is touched, so a refused fill leaves the line, its
    // base price and an accepted price as they were. m_produto is already the new product by then,
    // since the callers set it first.
    const Ambiente &a = ambiente();
    const std::optional<Transacao> t = transacao(c.transacao);
    if (!t)
        return Recusa{Mensagem::SemEfeito, Campos::CodigoBarras};
    const QString recusa = confereEstoqueDoProduto(tx, m_produto->codigo, c, t->codigo, a.parametros.confereEstoque,
                                                   a.empresa, quantidade, a.hoje);
    if (!recusa.isEmpty())
        return Recusa{recusa, Campos::CodigoBarras};
    m_linha = linhaDoProduto(*m_produto, quantidade, dados(tx, c, *t, fator, *m_produto));
    m_linha.cor = cor;
    // The price the fill arrived at becomes the base that preco measures a typed price against; it
    // stays put while the unit price changes. A new fill also voids a price accepted earlier,
    // which is why quantidade saves that price and restores it.
    m_precoBase = m_linha.precoUnitario;
    m_precoAceito.reset();
    m_precoLiberado = false;
    // The quantity's own check, while the transaction is open: the quantity
    // field left with this quantity asks nothing more of the database.
    m_prevista = QuantidadePrevista{m_produto->codigo, quantidade,
                                    recusaQuantidade(tx, *t, a.parametros.confereEstoque, m_produto->codigo,
                                                     a.empresa, quantidade)};
    return {};
}

Resultado<> EdicaoVenda::quantidade(std::optional<double> q, const Cabecalho &c, double fator)
{
    // Written as a negated comparison so that NaN is refused along with zero and negative numbers.
    if (!q || !(*q > 0))
        return Recusa{Mensagem::SemQuantidade, Campos::Quantidade};
    if (!m_produto)
        return {};
    // The total with the price the line will have: nothing changes when no
    // money column keeps it.
    if (const Resultado<Dinheiro> t = totalDigitado(*q, m_precoAceito.value_or(m_linha.precoUnitario)); !t)
        return Recusa{t.recusa().mensagem, Campos::Quantidade};
    // Example: a line filled for 2 has an accepted price of 9.50 and the user types 5. The fill
    // runs again for 5 and puts back the base price, then 9.50 is restored and the total becomes
    // 47.50. Typing 2 again would skip the fill.
    if (*q != m_linha.quantidade) {
        // The fill again for the new quantity (its stock checks); a price
        // already typed and passed stays, released or not.
        const std::optional<double> aceito = m_precoAceito;
        // Saved because the fill clears it; losing it would make a price a supervisor has released
        // reach lanca as not released.
        const bool liberado = m_precoLiberado;
        if (auto r = preenche(c, fator, *q, m_linha.cor); !r)
            return r.recusa();
        if (aceito) {
            m_linha.precoUnitario = *aceito;
            m_precoAceito = aceito;
            m_precoLiberado = liberado;
        }
    }
    m_linha.quantidade = *q;
    // Recomputed even when the quantity did not change, so the total agrees with a price restored
    // above.
    m_linha.valorTotal = totalLinha(m_linha.quantidade, m_linha.precoUnitario);
    std::optional<QString> recusa;
    // The usual path: the last fill already asked about this product and quantity, so its answer
    // is reused. Otherwise the stock is asked again in a transaction that is rolled back, as
    // nothing of it is to be kept.
    if (m_prevista && m_prevista->produto == m_linha.produto && m_prevista->quantidade == *q) {
        recusa = m_prevista->recusa;
    } else {
        const Ambiente &a = ambiente();
        const std::optional<Transacao> t = transacao(c.transacao);
        if (t) {
            Transaction tx(m_db);
            recusa = recusaQuantidade(tx, *t, a.parametros.confereEstoque, m_linha.produto, a.empresa, *q);
            tx.rollback();
        }
    }
    if (recusa) {
        Recusa r{*recusa};
        // Only a missing stock row keeps the refusal's default kind; other quantity refusals are
        // shown as information.
        if (*recusa != Mensagem::SemEstoque)
            r.tipo = Dialogs::Kind::Info;
        return r;
    }
    // Reached only by a quantity that passed. A refusal returns earlier, when the line already
    // holds the new quantity and total.
    m_quantidadeConferida = std::pair{m_linha.produto, *q};
    return {};
}

EdicaoVenda::Preco EdicaoVenda::preco(double preco, const std::function<bool()> &supervisor)
{
    // Filled only for TotalRecusado, so a message from an earlier price must not linger.
    m_recusaPreco.clear();
    // Zero and negative prices skip the total check and go on to conferePreco, so they are
    // answered as price refusals and not as a total out of range.
    if (preco > 0) {
        if (const Resultado<Dinheiro> t = totalDigitado(m_linha.quantidade, preco); !t) {
            m_recusaPreco = t.recusa().mensagem;
            return Preco::TotalRecusado;
        }
    }
    const Parametros &par = ambiente().parametros;
    // Checked first as if the user had no exemption. Only when that does not accept a positive
    // price is the exemption read, once, and the check repeated with it, so ordinary prices cost
    // no query.
    ConferenciaPreco c = conferePreco(preco, m_precoBase, par.modoDesconto, par.limiteDesconto, false);
    // Whether the user is exempt matters only for a price the limit holds.
    if (c.resultado != ConferenciaPreco::Resultado::Aceito && preco > 0) {
        if (!m_dispensado)
            m_dispensado = usuarioDispensaSenha(m_db, ambiente().usuario);
        if (*m_dispensado)
            c = conferePreco(preco, m_precoBase, par.modoDesconto, par.limiteDesconto, true);
    }
    using R = ConferenciaPreco::Resultado;
    const double antes = m_linha.precoUnitario;
    // Sets price and total together; every outcome below that changes the price goes through it,
    // so the two cannot drift apart.
    auto fica = [this](double valor) {
        m_linha.precoUnitario = valor;
        m_linha.valorTotal = totalLinha(m_linha.quantidade, valor);
    };
    switch (c.resultado) {
    case R::PrecoZero:
        fica(antes);
        return Preco::Zero;
    case R::VoltaABase:
        fica(m_precoBase);
        return Preco::VoltaABase;
    case R::PedeSenha:
        // Without a supervisor callback the answer is the same as a wrong password: the price held
        // before the call stays.
        if (!supervisor || !supervisor()) {
            fica(antes);
            return Preco::SenhaErrada;
        }
        m_precoLiberado = true;
        break;
    case R::Aceito:
        m_precoLiberado = false;
        break;
    }
    fica(preco);
    // Remembered so that quantidade can put the price back after a new fill.
    m_precoAceito = preco;
    return m_precoLiberado ? Preco::Liberado : Preco::Aceito;
}

std::optional<double> EdicaoVenda::precoDoIndex(double fator)
{
    if (!m_emInsercao || !m_produto)
        return std::nullopt;
    // Rereads the product for its current cost and price; if the barcode no longer finds one, the
    // product already held is used.
    if (const auto p = leProdutoPorCodBarras(m_db, m_linha.codBarras))
        m_produto = p;
    // Only the cost is written to the line. The price, worked out from precoAtacado and the plan's
    // factor, is just returned, and the unit price is left alone.
    m_linha.custoUnitario = m_produto->precoCusto;
    return precoLinha(m_produto->precoAtacado, fator);
}

Resultado<> EdicaoVenda::cfopLinha(const QString &cfop)
{
    const QString c = cfop.trimmed();
    // The row's existence is all that matters, hence SELECT 1: an invalid value means no such
    // CFOP, and the line keeps the one it had.
    if (!Sql::valor(m_db, QStringLiteral("SELECT 1 FROM CFOP WHERE CFO_CODI = ?"), {c}).isValid())
        return Recusa{QStringLiteral("AVISO: CFOP Não Cadastrado !!"), Campos::CfopLinha};
    m_linha.cfop = c;
    return {};
}

QStringList EdicaoVenda::cores()
{
    QStringList l;
    QSqlQuery q = Sql::consulta(m_db, QStringLiteral("SELECT COR_DESCRICAO FROM CORES ORDER BY COR_DESCRICAO"));
    while (q.next())
        l << q.value(0).toString().trimmed();
    return l;
}

Resultado<EdicaoVenda::Lancamento> EdicaoVenda::lanca(const DocumentoVenda &v)
{
    Lancamento l;
    // Works on a copy, so a refusal leaves the line being entered intact for correction.
    l.linha = m_linha;
    l.liberada = m_precoLiberado;
    // A serial product is posted one unit a line; the serial dialog takes
    // the serial of each unit and posts the others.
    if (l.linha.serie.trimmed() == QLatin1String("SIM")) {
        // Example: 3 units at 10.00 give unidades 3, while the line posted here has quantity 1 and
        // total 10.00; the other two are left to the serial dialog.
        l.unidades = int(l.linha.quantidade);
        l.linha.quantidade = 1;
        l.linha.valorTotal = totalLinha(1, l.linha.precoUnitario);
    }
    // A copy, because the date and time are taken at each posting while the cached settings keep
    // those of their first read; a sale left open past midnight posts under the new day.
    Ambiente a = ambiente();
    a.hoje = Clock::today();
    a.hora = NovoRegistro::horaTexto();
    const std::optional<Transacao> t = transacao(v.cabecalho.transacao);
    LeiturasLinha leituras;
    // Points into the local t, which must outlive the transaction below. Null tells LancaLinha
    // that no transaction is supplied.
    leituras.transacao = t ? &*t : nullptr;
    leituras.usuarioDispensado = m_dispensado;
    const Resultado<ResultadoLinha> r = emTransacaoVerificada(
        m_db, [&](Transaction &tx) { return LancaLinha(tx, v, l.linha, l.liberada, a, &leituras); });
    // Taken back before the refusal is looked at, so an exemption read during a refused posting is
    // not read again.
    if (leituras.usuarioDispensado)
        m_dispensado = leituras.usuarioDispensado;
    if (!r)
        return r.recusa();
    l.resultado = *r;
    cancelaLinha();
    return l;
}

Resultado<ResultadoLinha> EdicaoVenda::exclui(const DocumentoVenda &v, int codId)
{
    const Ambiente &a = ambiente();
    Resultado<ResultadoLinha> r =
        emTransacaoVerificada(m_db, [&](Transaction &tx) { return ExcluiLinha(tx, v, codId, a); });
    // A successful deletion also discards the line being entered; a refused one leaves it.
    if (r)
        cancelaLinha();
    return r;
}

std::function<Resultado<int>(Transaction &)> EdicaoVenda::lancadorDeSerie(int codigo, const Linha &linha,
                                                                          bool liberada)
{
    // Captured by value, like the line and the code, so the function returned does not depend on
    // this object and can outlive it. The settings, date and time included, are frozen at this
    // moment.
    const Ambiente a = ambiente();
    return [codigo, linha, liberada, a](Transaction &tx) -> Resultado<int> {
        // The document is read again on every call, since each unit posted adds a line that the
        // next posting has to take into account.
        const Resultado<ResultadoLinha> r = LancaLinha(tx, AbreVenda(tx, codigo), linha, liberada, a);
        if (!r) {
            // Over the serial dialog the line's refusal shows as an error,
            // with no field of the sale screen to focus.
            return Recusa{r.recusa().mensagem, QString(), Dialogs::Kind::Error};
        }
        return r->codId;
    };
}

Resultado<> EdicaoVenda::confereLinhasLivres(int codigo)
{
    // The check needs a transaction to read in; nothing here commits it.
    Transaction tx(m_db);
    return Venda::confereLinhasLivres(tx, codigo);
}

Documento EdicaoVenda::abre(int codigo)
{
    return AbreDocumento(m_db, definicao(), codigo);
}

// ---------------------------------------------------------------- the instalment panel

EdicaoVenda::SituacaoCliente EdicaoVenda::situacaoCliente(int cliente)
{
    SituacaoCliente s;
    emTransacao(m_db, [&](Transaction &tx) {
        s.inadimplente = clienteInadimplente(tx, cliente);
        const std::optional<Cliente> c = leCliente(tx, cliente);
        s.nome = c ? c->nome : QString();
    });
    return s;
}

double EdicaoVenda::fatorDoPlano(int numero)
{
    const std::optional<Plano> p = lePlano(m_db, numero);
    return p ? p->fator : 1;
}

// ---------------------------------------------------------------- deleting the document

EdicaoVenda::ExclusaoPrevista EdicaoVenda::preveExclusao(int codigo)
{
    ExclusaoPrevista p;
    emTransacao(m_db, [&](Transaction &tx) {
        // Starts from an empty preview each time the lambda runs. If the document does not exist,
        // documento stays empty, which is how the caller tells that apart from a document that can
        // be deleted.
        p = ExclusaoPrevista();
        if (!existeVenda(tx, codigo))
            return;
        p.documento = AbreVenda(tx, codigo);
        p.recusa = recusaExclusao(tx, codigo);
        p.transacao = leTransacao(tx, p.documento->cabecalho.transacao);
    });
    return p;
}

Resultado<ResultadoExclusao> EdicaoVenda::excluiVenda(int codigo)
{
    // The preview from preveExclusao is not relied on here: ExcluiVenda makes its own checks
    // inside the transaction, and a refusal rolls everything back.
    const Ambiente &a = ambiente();
    return emTransacaoVerificada(m_db, [&](Transaction &tx) { return ExcluiVenda(tx, codigo, a); });
}

void EdicaoVenda::excluiSeSemLinhas(int codigo)
{
    const Ambiente &a = ambiente();
    // Existence and the lack of lines are tested in the same transaction as the deletion, not
    // taken from the screen's copy, so a document with stored lines is left alone.
    emTransacao(m_db, [&](Transaction &tx) {
        // A document without lines is deleted whatever it holds: nothing refuses it.
        if (existeVenda(tx, codigo) && !temLinhas(tx, codigo))
            static_cast<void>(ExcluiVenda(tx, codigo, a));
    });
}

std::optional<int> EdicaoVenda::ultimaVenda()
{
    return UltimaVenda(m_db);
}

// ---------------------------------------------------------------- the header's amounts and the save

Resultado<> EdicaoVenda::confereEntrada(const DocumentoVenda &v)
{
    // Totals a copy, so the comparison uses the lines as they are now and not a total left from
    // before, and the caller's document is untouched. On a total of 100.00, a down payment of
    // 100.00 passes and 100.01 is refused.
    DocumentoVenda t = v;
    totaliza(t);
    if (t.cabecalho.entrada > t.cabecalho.valorTotal)
        return Recusa{Mensagem::EntradaAcimaDoTotal, Campos::Entrada};
    return {};
}

bool EdicaoVenda::fazDuplicatas(const Cabecalho &c)
{
    // Reads both rows directly instead of through the transaction cache. A transaction or plan
    // that is not found means no duplicatas.
    const std::optional<Transacao> t = leTransacao(m_db, c.transacao);
    const std::optional<Plano> p = lePlano(m_db, c.plano);
    return t && p && t->formaPagamento.trimmed() == QLatin1String("PRAZO") && t->estoque != Efeito::Orcamento && p->planoDuplicata;
}

QString EdicaoVenda::campoDaRecusa(const QString &mensagem)
{
    // Matches whole message texts, so a message built with values in it, or a new one not listed
    // here, gives an empty field name and nothing to focus.
    if (mensagem == Mensagem::SemTransacao || mensagem == Mensagem::TransacaoComItens)
        return Campos::Transacao;
    if (mensagem == Mensagem::SemPlano)
        return Campos::Plano;
    if (mensagem == Mensagem::SemVendedor)
        return Campos::Vendedor;
    if (mensagem == Mensagem::SemCliente || mensagem == Mensagem::PrazoSemCliente
        || mensagem == Mensagem::ClienteComRestricao)
        return Campos::Cliente;
    if (mensagem == Mensagem::EntradaAcimaDoTotal)
        return Campos::Entrada;
    if (mensagem == Mensagem::NotaRepetida || mensagem == Mensagem::PreVendaRepetida
        || mensagem == Mensagem::NotaNaoNumerica)
        return Campos::Numero;
    return QString();
}

Resultado<ResultadoGravacao> EdicaoVenda::grava(const DocumentoVenda &v, bool primeiraGravacao)
{
    ResultadoGravacao r;
    try {
        // The save reads the parameters afresh: another workstation may have
        // changed them while the sale was typed.
        m_ambiente.reset();
        const Ambiente &a = ambiente();
        // A saver set in m_gravador takes the place of GravaVenda but runs under the same
        // transaction, so its refusals roll back alike.
        const Resultado<ResultadoGravacao> g = emTransacaoVerificada(m_db, [&](Transaction &tx) {
            return m_gravador ? m_gravador(tx, v, primeiraGravacao, a) : GravaVenda(tx, v, primeiraGravacao, a);
        });
        // Only the message is carried over: the field to focus is worked out from the text,
        // whatever field the refusal named.
        if (!g)
            return Recusa{g.recusa().mensagem, campoDaRecusa(g.recusa().mensagem)};
        r = *g;
    } catch (const DbError &e) {
        return Recusa{e.text(), campoDaRecusa(e.text())};
    }
    // Comes after the last use of a, which refers into m_ambiente. After a refusal or a database
    // error the transactions, client and tax types stay cached for the next attempt.
    esqueceLeituras();
    return r;
}

} // namespace Venda
