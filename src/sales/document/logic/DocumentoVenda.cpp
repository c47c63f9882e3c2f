#include "sales/document/logic/DocumentoVenda.h"

#include "core/Calculos.h"
#include "core/Chaves.h"
#include "core/Clock.h"
#include "core/Mapeamento.h"
#include "core/DataModule.h"
#include "core/NovoRegistro.h"
#include "core/Numero.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "finance/titles/logic/DuplicatasCliente.h"
#include "registers/stock/logic/Estoque.h"
#include "sales/document/logic/CaixaVenda.h"
#include "sales/document/logic/DescontoVenda.h"
#include "sales/document/logic/ItensVenda.h"
#include "sales/document/logic/NumeracaoVenda.h"
#include "sales/document/logic/RegrasVenda.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <cmath>
#include <map>

namespace Venda {

// ---------------------------------------------------------------- values

namespace {

const QString RotuloTotalLinha = QStringLiteral("Total do item");

const QString TotalAcimaDoLimite = QStringLiteral("Total dos Produtos passa do limite de 90.000.000.000.000.");

// The line's total to the cent, or why it cannot be one.
Resultado<Dinheiro> totalDaLinha(const Linha &l)
{
    const std::optional<Dinheiro> t = Calculos::TotalLinha(l.quantidade, l.precoUnitario);
    if (!t) {
        Numero::Regra r;
        r.rotulo = RotuloTotalLinha;
        r.negativo = true;
        return Recusa{Numero::recusa(l.quantidade * l.precoUnitario, r)};
    }
    return *t;
}

// The lines' totals and their sum, or why one of them cannot be kept.
Resultado<Dinheiro> somaDasLinhas(DocumentoVenda &v)
{
    Dinheiro soma;
    for (Linha &l : v.linhas) {
        const Resultado<Dinheiro> t = totalDaLinha(l);
        if (!t)
            return t.recusa();
        l.valorTotal = *t;
        soma += l.valorTotal;
        if (soma.centavos() > Dinheiro::MaximoCentavos)
            return Recusa{TotalAcimaDoLimite};
    }
    return soma;
}

} // namespace

Resultado<Dinheiro> totalDigitado(double quantidade, double precoUnitario)
{
    Linha l;
    l.quantidade = quantidade;
    l.precoUnitario = precoUnitario;
    return totalDaLinha(l);
}

Resultado<> confereLinha(const Linha &l)
{
    if (!(l.quantidade > 0) && !std::isnan(l.quantidade))
        return Recusa{Mensagem::SemQuantidade};
    // A serial product's units are each one line's; a unit counted whole is
    // held to it where it is typed (the sale screen), while a pre-sale from
    // the till keeps the fraction its scale gave.
    const bool inteira = l.serie.trimmed() == QLatin1String("SIM");
    if (Resultado<> r = Numero::confere(l.quantidade, Numero::quantidade(QStringLiteral("Qtde"), inteira)); !r)
        return r;
    if (!(l.precoUnitario > 0) && !std::isnan(l.precoUnitario))
        return Recusa{Mensagem::PrecoZero};
    if (Resultado<> r = Numero::confere(l.precoUnitario, Numero::preco(QStringLiteral("Preço Unit."))); !r)
        return r;
    if (const Resultado<Dinheiro> t = totalDaLinha(l); !t)
        return t.recusa();
    return {};
}

Resultado<> confereValores(const DocumentoVenda &v)
{
    const Cabecalho &c = v.cabecalho;
    for (const auto &[valor, regra] :
         {std::pair{c.desconto.reais(), Numero::valor(QStringLiteral("Desconto"))},
          std::pair{c.entrada.reais(), Numero::valor(QStringLiteral("Entrada"))},
          std::pair{c.juros.reais(), Numero::valor(QStringLiteral("Juros"))},
          // TAXAJUROS is DECIMAL(4,2).
          std::pair{c.taxaJuros, Numero::percentual(QStringLiteral("Taxa de Juros"), 99.99)}})
        if (Resultado<> r = Numero::confere(valor, regra); !r)
            return r;
    for (const Linha &l : v.linhas)
        if (Resultado<> r = confereLinha(l); !r)
            return r;
    DocumentoVenda somado = v;
    if (const Resultado<Dinheiro> soma = somaDasLinhas(somado); !soma)
        return soma.recusa();
    return {};
}

namespace {

Resultado<> totalizaConferido(DocumentoVenda &v)
{
    const Resultado<Dinheiro> soma = somaDasLinhas(v);
    if (!soma)
        return soma.recusa();
    Cabecalho &c = v.cabecalho;
    c.valorInicial = *soma;
    c.valorTotal = c.valorInicial - c.desconto + c.juros;
    c.qtdeItens = int(v.linhas.size());
    return {};
}

} // namespace

void totaliza(DocumentoVenda &v)
{
    // The writes refuse such a document first (confereValores); a screen
    // that totals what was typed without checking it meets it here.
    if (Resultado<> r = totalizaConferido(v); !r)
        throw DbError(r.recusa().mensagem);
}

Ambiente ambienteDaSessao()
{
    Ambiente a;
    if (DM && DM->parametroConectado())
        a.parametros = leParametros(DM->parametros());
    a.hoje = Clock::today();
    a.hora = NovoRegistro::horaTexto();
    a.empresa = sessao().EditCoEmpresa.trimmed().toInt();
    a.usuario = sessao().EditCodUSU.trimmed().toInt();
    if (DM) {
        QString erro;
        a.contador = DM->conexaoContador(&erro);
        if (!a.contador.isOpen())
            throw DbError(erro);
    }
    return a;
}

Cabecalho novoCabecalho(int codigo, const Ambiente &a)
{
    Cabecalho c;
    c.codigo = codigo;
    c.data = a.hoje;
    c.entradaSaida = a.hoje;
    c.horaVenda = a.hora;
    c.status = Status::NaoPago;
    c.plano = a.parametros.planoPadrao;
    c.cliente = 0;
    c.transacao = a.parametros.transacaoPadrao;
    c.operadora = 0;
    c.empresa = a.empresa;
    c.usuario = a.usuario;
    c.vendedor = 1;
    c.fornecedor = 1;
    c.transportadora = 1;
    c.cfop = QStringLiteral("5102");
    c.qtdeItens = 0;
    if (a.parametros.tipoEstabelecimento == QLatin1String("F"))
        c.dtPriParcela = a.hoje.addDays(30);
    c.taxaJuros = a.parametros.taxaJuros;
    return c;
}

void aplicaSituacao(Cabecalho &c, const Situacao &s)
{
    c.status = s.status;
    c.impressao = s.impressao;
    c.quitado = s.quitado;
}

void aplicaPrimeiraGravacao(Cabecalho &c, const Plano &p, const Parametros &par)
{
    c.pafNumCaixa = par.numCaixa;
    c.pafCodFinalizadora = p.codFinalizadora;
    if (const std::optional<QString> t = textoFinalizadora(p.codFinalizadora))
        c.tipoVenda = *t;
    c.pafCcf = QStringLiteral("000000");
}

// ---------------------------------------------------------------- writing

namespace {

bool existe(Transaction &tx, int codigo)
{
    return existeVenda(tx, codigo);
}

// A document about to be written, with what the database holds of it.
struct Escrita {
    DocumentoVenda doc;
    std::optional<Documento> gravado;  // as stored (AbreDocumento), when it is
    DocumentoVenda antes;              // its typed values (empty when new)
    std::optional<Transacao> transacao;
    std::optional<Transacao> transacaoAntes;
    std::optional<Plano> plano;
    bool reprecificado = false;
};

QString efeitoDe(const std::optional<Transacao> &t)
{
    return t ? t->estoque : QString();
}

// Reprices every line from its product's basis at the plan's factor.
bool reprecifica(Transaction &tx, DocumentoVenda &v, const Transacao &t, double fator)
{
    const BasePreco base = basePreco(t.preco);
    QList<int> codigos;
    for (const Linha &l : v.linhas)
        codigos << l.produto;
    const QHash<int, Produto> produtos = leProdutos(tx, codigos);
    bool mudou = false;
    for (Linha &l : v.linhas) {
        const auto it = produtos.constFind(l.produto);
        if (it == produtos.constEnd())
            continue;
        const Produto *p = &it.value();
        const std::optional<double> b =
            precoBase(Precos{p->precoCompra, p->precoCusto, p->precoVenda, p->precoAtacado}, base, t.estoque);
        if (!b)
            continue;
        l.precoUnitario = precoLinha(*b, fator);
        mudou = true;
    }
    return mudou;
}

} // namespace

Resultado<> ConfereNumero(Transaction &tx, const Cabecalho &c, const Transacao &t)
{
    if (t.sigla == Sigla::PreVenda && c.pafDocPv) {
        if (preVendaUsada(tx, *c.pafDocPv, c.transacao, c.empresa, c.codigo))
            return Recusa{Mensagem::PreVendaRepetida};
    }
    if (t.sigla == Sigla::NotaFiscal) {
        bool ok = false;
        const qint64 n = c.numDoc.trimmed().toLongLong(&ok);
        if (!ok || n < 1 || n > 999999999)
            return Recusa{Mensagem::NotaNaoNumerica};
        if (numeroUsado(tx, c.numDoc.trimmed(), c.transacao, c.empresa, c.codigo))
            return Recusa{Mensagem::NotaRepetida};
    }
    return {};
}

namespace {

// The document's invoice number, or the first one after it that no other
// document of its transaction and company holds.
qint64 numeroLivre(Transaction &tx, const Cabecalho &c)
{
    bool ok = false;
    qint64 n = c.numDoc.trimmed().toLongLong(&ok);
    if (!ok || n < 1)
        return n;
    while (n < 999999999 && numeroUsado(tx, QString::number(n), c.transacao, c.empresa, c.codigo))
        ++n;
    return n;
}

// Reads what is stored, keys the document, checks its new lines, reprices
// at a new factor and totals it.
Resultado<Escrita> prepara(Transaction &tx, const DocumentoVenda &v, const Ambiente &a)
{
    if (Resultado<> r = confereValores(v); !r)
        return r.recusa();
    Escrita e;
    e.doc = v;
    Cabecalho &c = e.doc.cabecalho;
    if (c.codigo <= 0)
        c.codigo = NovaChaveOrcamento(tx, a.contador);
    if (c.empresa <= 0)
        c.empresa = a.empresa;
    if (c.transacao > 0)
        e.transacao = leTransacao(tx, c.transacao);
    if (c.plano > 0)
        e.plano = lePlano(tx, c.plano);
    if (existe(tx, c.codigo)) {
        e.gravado = AbreDocumento(tx.db(), definicao(), c.codigo);
        e.antes = deDocumento(*e.gravado);
        if (e.antes.cabecalho.transacao > 0)
            e.transacaoAntes = e.antes.cabecalho.transacao == c.transacao
                                   ? e.transacao
                                   : leTransacao(tx, e.antes.cabecalho.transacao);
    }

    // The stock of the stored lines was moved by the stored transaction's
    // effect: another effect is refused while they stay (removing them all
    // gives their stock back by the effect they were posted with).
    if (!e.antes.linhas.isEmpty() && !e.doc.linhas.isEmpty() && efeitoDe(e.transacaoAntes) != efeitoDe(e.transacao))
        return Recusa{Mensagem::TransacaoComItens};

    // A change of the plan's factor reprices every line from its basis.
    if (e.gravado && e.transacao && e.plano && !e.doc.linhas.isEmpty()) {
        const std::optional<Plano> antes = e.antes.cabecalho.plano == c.plano
                                               ? e.plano
                                               : lePlano(tx, e.antes.cabecalho.plano);
        const double fatorAntes = antes ? antes->fator : 1.0;
        if (fatorAntes != e.plano->fator)
            e.reprecificado = reprecifica(tx, e.doc, *e.transacao, e.plano->fator);
    }

    // New lines.
    QList<Linha *> novas;
    for (Linha &l : e.doc.linhas)
        if (l.id <= 0)
            novas << &l;
    if (!novas.isEmpty()) {
        if (Resultado<> r = confereDocumentoParaLinhas(c, e.transacao); !r)
            return r.recusa();
        if (e.gravado && temParcelas(tx, c.codigo))
            return Recusa{Mensagem::ComCarne};
        for (const Linha *l : novas)
            if (Resultado<> r = confereLinhaNova(*l); !r)
                return r.recusa();
    }
    if (e.transacao && e.doc.linhas.size() > e.transacao->qtdItens && e.doc.linhas.size() > e.antes.linhas.size())
        return Recusa{Mensagem::ItensAcimaDoFormulario};
    if (e.transacao && !e.doc.linhas.isEmpty()) {
        // Invoices and pre-sales of one transaction are numbered one save at
        // a time: the transaction's row is held until this one ends, so a
        // second workstation saving the same number waits, meets the change
        // as a conflict and runs again (emTransacao), when the check below
        // sees this document. (NEXT cannot serve: the lines' counters move
        // it on the counter connection while the save runs.)
        if (e.transacao->sigla == Sigla::NotaFiscal || e.transacao->sigla == Sigla::PreVenda)
            Sql::executa(tx, QStringLiteral("UPDATE TIPODOCUMENTO SET CODIGO = CODIGO WHERE CODIGO = ?"),
                         {e.transacao->codigo});
        if (e.transacao->sigla == Sigla::NotaFiscal && v.numeroProposto)
            c.numDoc = QString::number(numeroLivre(tx, c));
        if (Resultado<> r = ConfereNumero(tx, c, *e.transacao); !r)
            return r.recusa();
    }

    for (Linha &l : e.doc.linhas)
        if (l.empresa <= 0)
            l.empresa = a.empresa > 0 ? a.empresa : c.empresa;
    if (Resultado<> r = totalizaConferido(e.doc); !r)
        return r.recusa();
    // The total never goes below zero by the discount (its own refusal, not
    // the down payment's).
    if (!e.doc.linhas.isEmpty() && c.desconto > c.valorInicial)
        return Recusa{MensagemDesconto::AcimaDaVenda};
    return e;
}

// The stock moves between what is stored and what is written: one net
// quantity per stock row (product, company), so a line whose quantity went
// from 5 to 6 takes 1 more, not 6 against a stock that has 5 already out.
// The date stamped is that of the moves in the net direction.
struct Movimento {
    double delta = 0;
    Estoque::Carimbo carimboSaida = Estoque::Carimbo::Nenhum;   // of the quantities taken out
    Estoque::Carimbo carimboEntrada = Estoque::Carimbo::Nenhum; // of the quantities put back in
    Estoque::Carimbo carimbo() const { return delta < 0 ? carimboSaida : carimboEntrada; }
};

std::map<std::pair<int, int>, Movimento> movimentos(const Escrita &e)
{
    std::map<std::pair<int, int>, Movimento> m;
    auto soma = [&](AcaoEstoque acao, const QString &efeito, const Linha &l, int empresa) {
        const EfeitoEstoque ef = efeitoEstoque(acao, efeito);
        if (ef.sinal == 0 || l.quantidade == 0)
            return;
        Movimento &mv = m[{l.produto, empresa}];
        const double q = ef.sinal * l.quantidade;
        mv.delta += q;
        (q < 0 ? mv.carimboSaida : mv.carimboEntrada) = ef.carimbo;
    };
    const QString efeitoAntes = efeitoDe(e.transacaoAntes);
    const QString efeitoAgora = efeitoDe(e.transacao);
    const int empresaAntes = e.antes.cabecalho.empresa;
    const int empresaAgora = e.doc.cabecalho.empresa;
    QHash<int, const Linha *> agora;
    for (const Linha &l : e.doc.linhas)
        if (l.id > 0)
            agora.insert(l.id, &l);
    QSet<int> guardadas;
    for (const Linha &antes : e.antes.linhas) {
        guardadas.insert(antes.id);
        const Linha *l = agora.value(antes.id);
        const bool igual = l && l->produto == antes.produto && l->quantidade == antes.quantidade
                           && empresaAntes == empresaAgora && efeitoAntes == efeitoAgora;
        if (igual)
            continue;
        soma(AcaoEstoque::ExcluiLinha, efeitoAntes, antes, empresaAntes);
        if (l)
            soma(acaoAoLancar(*l), efeitoAgora, *l, empresaAgora);
    }
    for (const Linha &l : e.doc.linhas)
        if (l.id <= 0 || !guardadas.contains(l.id))
            soma(acaoAoLancar(l), efeitoAgora, l, empresaAgora);
    return m;
}

// Writes header, lines and their stock moves; returns the document as stored.
Resultado<DocumentoVenda> conclui(Transaction &tx, Escrita &e, const Ambiente &a)
{
    const std::map<std::pair<int, int>, Movimento> moves = movimentos(e);
    for (Linha &l : e.doc.linhas)
        if (l.id <= 0)
            l.id = int(Chaves::TomaContador(QStringLiteral("ITEM"), a.contador).anterior);

    Documento d = e.gravado ? *e.gravado : Documento(definicao());
    aplicaEm(d, e.doc);
    const Resultado<Documento> escrito = gravaDocumento(tx, d);
    if (!escrito)
        return escrito.recusa();
    const DocumentoVenda gravado = deDocumento(*escrito);

    const bool confere = confereSaidas(e.transacao, a);
    for (const auto &[k, mv] : moves) {
        const auto &[produto, empresa] = k;
        if (std::abs(mv.delta) < 1e-9) // what was given back is taken again (fractions of a unit included)
            continue;
        if (Resultado<> r = movimentaEstoque(tx, produto, empresa, mv.delta, mv.carimbo(), confere, a); !r)
            return r.recusa();
    }
    return gravado;
}

} // namespace

Resultado<> confereDocumentoParaLinhas(const Cabecalho &c, const std::optional<Transacao> &t)
{
    if (c.numDoc.trimmed().isEmpty())
        return Recusa{Mensagem::SemDocumento};
    if (t && t->sigla == Sigla::NotaFiscal && c.cfop.trimmed().isEmpty())
        return Recusa{Mensagem::SemCfop};
    if (!t || t->qtdItens <= 0)
        return Recusa{Mensagem::TransacaoSemItens};
    if (t->estoque.isEmpty())
        return Recusa{Mensagem::SemEfeito};
    return {};
}

Resultado<> confereLinhaNova(const Linha &l)
{
    if (!(l.quantidade > 0))
        return Recusa{Mensagem::SemQuantidade};
    if (!(l.precoUnitario > 0))
        return Recusa{Mensagem::PrecoZero};
    return {};
}

AcaoEstoque acaoAoLancar(const Linha &l)
{
    return l.serie.trimmed() == QLatin1String("SIM") ? AcaoEstoque::LinhaSerie : AcaoEstoque::LancaLinha;
}

bool confereSaidas(const std::optional<Transacao> &t, const Ambiente &a)
{
    return a.parametros.confereEstoque && t && t->estoque != Efeito::Entrada && t->sigla != Sigla::Orcamento;
}

Resultado<> movimentaEstoque(Transaction &tx, int produto, int empresa, double delta, Estoque::Carimbo carimbo,
                             bool confere, const Ambiente &a)
{
    Estoque::Movimento m;
    m.carimbo = carimbo;
    m.data = a.hoje;
    if (confere && delta < 0) {
        // The check and the move are one guarded statement (Estoque::movimenta
        // with recusaNegativo): two workstations never take it below zero.
        m.semLinha = Estoque::SemLinha::Recusa;
        m.recusaNegativo = true;
        const std::optional<double> atual = Estoque::quantidade(tx, produto, empresa);
        if (!atual)
            return Recusa{Mensagem::SemEstoque};
        if (const Resultado<double> r = Estoque::movimenta(tx, produto, empresa, delta, m); !r)
            return Estoque::insuficiente(r.recusa()) ? Recusa{Mensagem::estoqueInsuficiente(*atual)} : r.recusa();
        return {};
    }
    if (const Resultado<double> r = Estoque::movimenta(tx, produto, empresa, delta, m); !r)
        return r.recusa();
    return {};
}

namespace {

// The down payment of header `c` (as stored) in its one cash row.
Resultado<ResultadoEntrada> lancaEntradaDe(Transaction &tx, const Cabecalho &c, const Ambiente &a)
{
    ResultadoEntrada r;
    const std::optional<LancamentoEntrada> atual = lancamentoDeEntrada(tx, c.codigo);
    if (!(c.entrada > Dinheiro())) {
        if (atual) {
            excluiLancamento(tx, atual->codigo);
            r.entrada = Entrada::Retirada;
        }
        return r;
    }
    if (atual && atual->credito == c.entrada) {
        r.entrada = Entrada::JaNoCaixa;
        r.caixa = atual->codigo;
        return r;
    }
    const std::optional<Cliente> cliente = leCliente(tx, c.cliente);
    LancamentoVenda l;
    l.codigo = atual ? atual->codigo : -1;
    l.data = a.hoje;
    l.hora = a.hora;
    l.documento = c.codigo;
    l.credito = c.entrada;
    l.funcionario = c.vendedor;
    l.comissao = c.comissao;
    l.processo = a.parametros.processo;
    l.empresa = a.empresa;
    l.usuario = a.usuario;
    l.descricao = descricaoEntrada(c.cliente, cliente ? cliente->nome : QString(), c.numDoc);
    l.parcela = parcelaDoDocumento(c.numDoc);
    l.contaCaixa = 1;
    if (a.entradaNaContaDoPlano) {
        const std::optional<Plano> plano = lePlano(tx, c.plano);
        l.contaCaixa = plano ? std::optional<int>(plano->codEspecificacao) : std::nullopt;
    }
    l.marca = QStringLiteral("S");
    if (atual) {
        if (const Resultado<> feito = atualizaLancamento(tx, l); !feito)
            return feito.recusa();
        r.caixa = atual->codigo;
        r.entrada = Entrada::Atualizada;
    } else {
        const Resultado<int> novo = insereLancamento(tx, l);
        if (!novo)
            return novo.recusa();
        r.caixa = *novo;
        r.entrada = Entrada::Lancada;
    }
    return r;
}

} // namespace

Resultado<DocumentoVenda> GravaItens(Transaction &tx, const DocumentoVenda &v, const Ambiente &a)
{
    Resultado<Escrita> e = prepara(tx, v, a);
    if (!e)
        return e.recusa();
    return conclui(tx, e.valor(), a);
}

Resultado<ResultadoGravacao> GravaVenda(Transaction &tx, const DocumentoVenda &v, bool primeiraGravacao,
                                        const Ambiente &a)
{
    if (Resultado<> c = confereValores(v); !c)
        return c.recusa();
    ResultadoGravacao r;
    const Cabecalho &dig = v.cabecalho;
    std::optional<Transacao> transacao = dig.transacao > 0 ? leTransacao(tx, dig.transacao) : std::nullopt;
    std::optional<Plano> plano = dig.plano > 0 ? lePlano(tx, dig.plano) : std::nullopt;

    DadosGravacao dados;
    dados.temTransacao = transacao.has_value();
    dados.temPlano = plano.has_value();
    dados.vendedorExiste = vendedorExiste(tx, dig.vendedor);
    dados.clienteExiste = leCliente(tx, dig.cliente).has_value();
    dados.formaPagamento = transacao ? transacao->formaPagamento : QString();
    dados.cliente = dig.cliente;
    dados.clienteInadimplente = dig.cliente > 0 && clienteInadimplente(tx, dig.cliente);
    // The down payment is judged below, against the total as it will be
    // stored (the lines repriced at a new plan).
    if (const QString recusa = recusaGravacao(dados); !recusa.isEmpty())
        return Recusa{recusa};
    if (Resultado<> p = conferePrecosLinhas(tx, v, a); !p)
        return p.recusa();

    if (v.linhas.isEmpty()) {
        if (dig.codigo > 0 && existe(tx, dig.codigo)) {
            // Lines removed since they were stored give their stock back first.
            Resultado<Escrita> e = prepara(tx, v, a);
            if (!e)
                return e.recusa();
            if (Resultado<DocumentoVenda> d = conclui(tx, e.valor(), a); !d)
                return d.recusa();
            excluiCabecalho(tx, dig.codigo);
        }
        r.excluidoSemItens = true;
        r.documento = v;
        return r;
    }

    Resultado<Escrita> preparada = prepara(tx, v, a);
    if (!preparada)
        return preparada.recusa();
    Escrita &e = preparada.valor();
    r.reprecificado = e.reprecificado;
    Cabecalho &c = e.doc.cabecalho;
    // The number as prepared: a proposed one may have moved on.
    std::optional<qint64> numeroNota;
    if (transacao->sigla == Sigla::NotaFiscal)
        numeroNota = c.numDoc.trimmed().toLongLong();
    dados.entradaCentavos = c.entrada.centavos();
    dados.totalCentavos = c.valorTotal.centavos();
    if (const QString recusa = recusaGravacao(dados); !recusa.isEmpty())
        return Recusa{recusa};

    // The commission is the sum of the lines' commission values, which the
    // back office does not compute: it stays 0 there.
    c.comissao = Dinheiro();
    if (a.comissaoDasLinhas)
        for (const Linha &l : e.doc.linhas)
            c.comissao += Dinheiro::doCalculo(Dinheiro::deReais(l.quantidade * l.comissao, Dinheiro::Arredonda::MeioParaLonge),
                                              QStringLiteral("A comissão da linha"));

    // A stored document whose lines were posted but which was never saved
    // (its QUITADO is set by every save) gets what a first save gives it.
    const bool primeira =
        primeiraGravacao || (e.gravado.has_value() && e.antes.cabecalho.quitado.trimmed().isEmpty());
    const std::optional<int> caixa = lancamentoDaVenda(tx, c.codigo);
    const Situacao s =
        situacaoAoGravar(transacao->sigla, transacao->estoque, plano->enviaCaixa, primeira, caixa.has_value());
    aplicaSituacao(c, s);
    if (primeira)
        aplicaPrimeiraGravacao(c, *plano, a.parametros);

    Resultado<DocumentoVenda> gravado = conclui(tx, e, a);
    if (!gravado)
        return gravado.recusa();
    r.documento = std::move(gravado.valor());

    if (caixa || s.lancaNoCaixa) {
        const std::optional<Cliente> cliente = leCliente(tx, c.cliente);
        LancamentoVenda l;
        l.codigo = caixa.value_or(-1);
        l.data = a.hoje;
        l.hora = a.hora;
        l.documento = c.codigo;
        l.parcela = parcelaDoDocumento(c.numDoc);
        l.funcionario = c.vendedor;
        l.credito = c.valorTotal;
        l.comissao = c.comissao;
        l.descricao = descricaoVenda(plano->descricao, cliente ? cliente->nome : QString(), c.numDoc);
        l.empresa = c.empresa;
        l.processo = a.parametros.processo;
        l.usuario = a.usuario;
        l.tipoVenda = c.plano;
        l.contaCaixa = plano->codEspecificacao;
        if (caixa) {
            if (const Resultado<> feito = atualizaLancamento(tx, l); !feito)
                return feito.recusa();
            r.caixa = caixa;
        } else {
            const Resultado<int> novo = insereLancamento(tx, l);
            if (!novo)
                return novo.recusa();
            r.caixa = *novo;
            r.lancadoNoCaixa = true;
        }
    }
    Resultado<ResultadoEntrada> entrada = lancaEntradaDe(tx, r.documento.cabecalho, a);
    if (!entrada)
        return entrada.recusa();
    r.entrada = *entrada;
    // Last, once everything else went through: the number is recorded on the
    // counter connection.
    if (numeroNota)
        RegistraNumeroNota(a.contador, *numeroNota, a.registraParametros);
    return r;
}

QString recusaExclusao(Transaction &tx, int codigo)
{
    if (temParcelas(tx, codigo) || DuplicatasCliente::temTitulos(tx, codigo))
        return Mensagem::ComParcelas;
    return {};
}

Resultado<ResultadoExclusao> ExcluiVenda(Transaction &tx, int codigo, const Ambiente &a)
{
    const DocumentoVenda v = AbreVenda(tx, codigo);
    const Cabecalho &c = v.cabecalho;
    ResultadoExclusao r;
    if (v.linhas.isEmpty()) {
        r.caixaExcluido = excluiLancamentosDaVenda(tx, codigo) > 0;
        excluiCabecalho(tx, codigo);
        r.exclusao = Exclusao::SemItens;
        return r;
    }
    if (const QString recusa = recusaExclusao(tx, codigo); !recusa.isEmpty())
        return Recusa{recusa};
    if (c.status.trimmed() == Status::Cancelada)
        return Recusa{Mensagem::JaCancelada};
    const std::optional<Transacao> t = leTransacao(tx, c.transacao);
    r.caixaExcluido = excluiLancamentosDaVenda(tx, codigo) > 0;
    const QString efeito = t ? t->estoque : QString();
    auto devolveEstoque = [&]() -> Resultado<> {
        std::map<std::pair<int, int>, double> moves;
        const EfeitoEstoque ef = efeitoEstoque(AcaoEstoque::ExcluiDocumento, efeito);
        for (const Linha &l : v.linhas)
            if (ef.sinal != 0)
                moves[{l.produto, c.empresa}] += ef.sinal * l.quantidade;
        for (const auto &[k, delta] : moves)
            if (delta != 0)
                if (const Resultado<double> m =
                        Estoque::movimenta(tx, k.first, k.second, delta,
                                           Estoque::Movimento{ef.carimbo, a.hoje, Estoque::SemLinha::Cria, false});
                    !m)
                    return m.recusa();
        return {};
    };
    // An invoice or coupon is cancelled with its lines and their stock as
    // they are: the goods come back through the client's return
    // transaction, which the cashier is told to make.
    if (t && cancelaAoExcluir(t->sigla)) {
        marcaCancelada(tx, codigo, Status::Cancelada, QuitadoCancelado);
        r.exclusao = Exclusao::Cancelada;
        return r;
    }
    if (Resultado<> d = devolveEstoque(); !d)
        return d.recusa();
    excluiComLinhas(tx, codigo);
    r.exclusao = Exclusao::Excluida;
    return r;
}

Resultado<ResultadoEntrada> LancaEntrada(Transaction &tx, int codigo, const Ambiente &a)
{
    const std::optional<Cabecalho> c = leCabecalho(tx, codigo);
    if (!c)
        return Recusa{QStringLiteral("Documento %1 não encontrado em ORCAMENTO.").arg(codigo)};
    return lancaEntradaDe(tx, *c, a);
}

} // namespace Venda
