/*
 * Fits the shared sale logic to the till: the header of a new document, its save and the
 * cancellation of its fiscal coupon. GravaVendaPdv and cancelaCupomDocumento leave the main writes
 * to GravaVenda and ExcluiVenda and add only what differs here. The save works inside the caller's
 * transaction and leaves the commit to it, while the cancellation opens its own and ends it
 * according to the printer's answer. The card operator code is kept here between calls; the
 * printer's return code and status bytes are in the state shared through estadoEcf().
 */
#include "pos/presale/logic/LancamentoPdv.h"

#include "core/Sql.h"
#include "core/TextosPrincipal.h"
#include "core/Transaction.h"
#include "fiscal/logic/BematechApi.h"
#include "fiscal/logic/DarumaApi.h"
#include "fiscal/logic/Portas.h"
#include "pos/sale/logic/ImpressoraCaixa.h"
#include "pos/sale/logic/RetornoBematech.h"
#include "pos/sale/logic/TextosPdv.h"
#include "registers/clients/logic/HistoricoCliente.h"
#include "sale/Venda.h"

#include <QByteArray>

namespace Pdv {

using namespace Venda;

namespace {
int g_operadoraCartao = 0;
}

int operadoraCartaoDaSessao()
{
    return g_operadoraCartao;
}

void registraOperadoraCartao(int codigo)
{
    g_operadoraCartao = codigo;
}

Cabecalho cabecalhoNovoPdv(int codigo, const Ambiente &a)
{
    // The two assignments must follow novoCabecalho, since they replace values in the header it
    // has just filled.
    Cabecalho c = novoCabecalho(codigo, a);
    c.transacao = a.parametros.transacaoBaixa;
    c.operadora = g_operadoraCartao;
    return c;
}

void preparaContaClientePdv(QSqlDatabase db)
{
    // The fixed texts are written first, so the early return below still leaves a complete set
    // behind. When a kind is found, three of them are replaced and SituacaoConta keeps "Nao Paga".
    TextosPrincipal &t = textosPrincipal();
    t.CodEspecieConta = QStringLiteral("4");
    t.CodTipoConta = QStringLiteral("2");
    t.SituacaoConta = QStringLiteral("Nao Paga");
    t.VinculacaoConta = QStringLiteral("Cliente");
    const std::optional<HistoricoCliente::EspecieConta> especie =
        HistoricoCliente::EspecieContaCliente(db);
    if (!especie)
        return;
    t.CodEspecieConta = QString::number(especie->codigo);
    t.CodTipoConta = QString::number(especie->tipoConta);
    t.VinculacaoConta = especie->vinculacao;
}

void RegistraNumeroPreVenda(QSqlDatabase contador, int numero)
{
    // A null counter counts as 0. With the counter at 120, number 125 raises it to 125 and number
    // 118 changes nothing. This commits by itself on `contador`, so a later rollback of the sale
    // does not take the number back.
    emTransacao(contador, [&](Transaction &tx) {
        Sql::executa(tx, QStringLiteral("UPDATE NEXT SET PEDIDO_CLIENTE = ? WHERE COALESCE(PEDIDO_CLIENTE, 0) < ?"),
                     {numero, numero});
    });
}

Resultado<ResultadoGravacao> GravaVendaPdv(Transaction &tx, const DocumentoVenda &v, bool primeiraGravacao,
                                           const Ambiente &a)
{
    // The two flags are set on a copy, so the caller's Ambiente keeps its own values for other
    // saves.
    Ambiente pdv = a;
    pdv.comissaoDasLinhas = true;
    pdv.entradaNaContaDoPlano = true;
    Resultado<ResultadoGravacao> gravado = GravaVenda(tx, v, primeiraGravacao, pdv);
    if (!gravado)
        return gravado;
    ResultadoGravacao r = *gravado;
    if (r.excluidoSemItens)
        return r;
    // A reference into `r`, not a copy: the status changed below has to reach the caller in the
    // returned document.
    Cabecalho &c = r.documento.cabecalho;
    const std::optional<Transacao> t = leTransacao(tx, c.transacao);
    if (!t)
        return r;
    // The till keeps an invoice's payment state: paid while its cash row is there.
    if (t->sigla == Sigla::NotaFiscal && c.status.trimmed() == Status::NotaFiscal) {
        const QString status = r.caixa ? Status::Pago : Status::NaoPago;
        mudaStatus(tx, c.codigo, status, Status::NotaFiscal);
        c.status = status;
    }
    // Only a document's first save numbers the counter: a saved pre-sale
    // edited and saved again has long been counted.
    if (primeiraGravacao && (t->sigla == Sigla::PreVenda || t->sigla == Sigla::Orcamento) && c.pafDocPv.value_or(0) > 0)
        RegistraNumeroPreVenda(a.contador, *c.pafDocPv);
    return r;
}

namespace {

void pausa(const ImpressorasVenda &imp, int ms)
{
    if (imp.delay)
        imp.delay->pausa(ms);
}

// Two coupon numbers are the same coupon when they name the same number
// ("000123" and "123"); texts that are not numbers must match as they stand.
bool mesmoCupom(const QString &impressora, const QString &documento)
{
    // Numbers are compared only when both texts parse in full. "123A" against "123" falls through
    // to the text comparison and differs.
    bool ok1 = false, ok2 = false;
    const qint64 a = impressora.trimmed().toLongLong(&ok1);
    const qint64 b = documento.trimmed().toLongLong(&ok2);
    if (ok1 && ok2)
        return a == b;
    return impressora.trimmed() == documento.trimmed();
}

// What the printer's checks write into the message panel while `passo`
// runs (the sale screen's panel at the till), returned as one text.
template <class F>
QString comPainel(F &&passo)
{
    // Each message replaces the one before, so the last text wins. The handler holds a reference
    // to this local, so the previous handler must be put back on both ways out, the exception
    // included.
    QString texto;
    auto antes = usaPainelMensagem([&texto](const QString &t) { texto = t; });
    try {
        passo();
    } catch (...) {
        usaPainelMensagem(std::move(antes));
        throw;
    }
    usaPainelMensagem(std::move(antes));
    return texto;
}

// The printer's side: the coupon number checked, then the cancel.
ResultadoCancelamentoCupom cancelaNaImpressora(const ImpressorasVenda &imp, const QString &numDoc)
{
    ResultadoCancelamentoCupom r;
    EstadoEcf &s = estadoEcf();
    switch (imp.tipo) {
    case ImpressoraBematech: {
        if (!imp.bematech) {
            r.situacao = CancelamentoCupom::SemCancelamento;
            return r;
        }
        QByteArray cupom(7, '\0');
        r.painel = comPainel([&] {
            s.RetornoBematech = imp.bematech->Bematech_FI_NumeroCupom(cupom.data());
            VerificaRetornoBematech(s.RetornoBematech);
            VerificaStatusBematechMFD();
        });
        // A failed reading also ends as Divergente: the number is compared only after a return of
        // 1, because otherwise the buffer proves nothing about the last coupon.
        if (s.RetornoBematech != 1 || !mesmoCupom(TextoDoBuffer(cupom), numDoc)) {
            r.situacao = CancelamentoCupom::Divergente;
            return r;
        }
        pausa(imp, 300);
        // This replaces the panel text of the number check, so only the cancel's messages reach
        // the caller. A return of 1 is not enough below: with st2[0] set the outcome is still
        // Recusado.
        r.painel = comPainel([&] {
            s.RetornoBematech = imp.bematech->Bematech_FI_CancelaCupom();
            VerificaRetornoBematech(s.RetornoBematech);
        });
        // "Comando não executado" is the second status byte's first bit.
        r.situacao = s.RetornoBematech == 1 && !s.registro.st2[0] ? CancelamentoCupom::Cancelado
                                                                   : CancelamentoCupom::Recusado;
        return r;
    }
    case ImpressoraDaruma: {
        if (!imp.daruma) {
            r.situacao = CancelamentoCupom::SemCancelamento;
            return r;
        }
        // The driver fills in a first and a last number, and only the last one is compared with
        // the document. This branch has no panel checks, so `painel` stays empty.
        QByteArray inicial(7, '\0'), final(7, '\0');
        const int coo = imp.daruma->Daruma_FI_COO(inicial.data(), final.data());
        if (coo < 1 || !mesmoCupom(TextoDoBuffer(final), numDoc)) {
            r.situacao = CancelamentoCupom::Divergente;
            return r;
        }
        pausa(imp, 200);
        r.situacao = imp.daruma->Daruma_FI_CancelaCupom() >= 1 ? CancelamentoCupom::Cancelado
                                                                : CancelamentoCupom::Recusado;
        return r;
    }
    default:
        r.situacao = CancelamentoCupom::SemCancelamento;
        return r;
    }
}

} // namespace

Resultado<ResultadoCancelamentoCupom> cancelaCupomDocumento(QSqlDatabase db, int codigo,
                                                            const ImpressorasVenda &imp, const Ambiente &a)
{
    // One transaction and no retry: the printer is asked once, between the
    // writes and their commit.
    Transaction tx(db);
    travaCabecalho(tx, codigo);
    const std::optional<Cabecalho> c = leCabecalho(tx, codigo);
    if (!c)
        return Recusa{QStringLiteral("Documento %1 não encontrado em ORCAMENTO.").arg(codigo)};
    // The database side goes first because it can still be rolled back, whereas a coupon cancelled
    // on the printer cannot be restored from here.
    const Resultado<ResultadoExclusao> excluido = ExcluiVenda(tx, codigo, a);
    if (!excluido) {
        tx.rollback();
        return excluido.recusa();
    }
    // This comes back as a normal result with SemCancelamento, not as a Recusa, so callers must
    // look at `situacao` even when the Resultado holds a value.
    if (imp.tipo != ImpressoraBematech && imp.tipo != ImpressoraDaruma) {
        tx.rollback();
        ResultadoCancelamentoCupom r;
        r.situacao = CancelamentoCupom::SemCancelamento;
        return r;
    }
    ResultadoCancelamentoCupom r = cancelaNaImpressora(imp, c->numDoc);
    if (r.situacao != CancelamentoCupom::Cancelado) {
        tx.rollback();
        return r;
    }
    tx.commit();
    // Filled in only after the commit; every other outcome leaves it false, since the cash row is
    // then still there.
    r.caixaExcluido = excluido->caixaExcluido;
    return r;
}

} // namespace Pdv
