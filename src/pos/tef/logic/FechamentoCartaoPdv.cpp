/*
 * Closes a sale paid by card through a payment manager. fechaCartaoTef validates the payment,
 * obtains the approval, closes the fiscal coupon, records the sale, prints the voucher through
 * Comprovante and then confirms the transaction. Up to the coupon's close, a handled failure
 * returns a refusal, the coupon stays open and an approval already given is cancelled; after the
 * close, problems are shown and the flow goes on to the next sale. The work folder and the screen
 * callbacks are shared statics that other code can replace, and MensagemTEF in the sale state
 * carries the manager's message to the panel.
 */
#include "pos/tef/logic/FechamentoCartaoPdv.h"

#include "core/Clock.h"
#include "core/Config.h"
#include "core/Dialogs.h"
#include "core/Numero.h"
#include "core/Sql.h"
#include "core/TextosPrincipal.h"
#include "core/Transaction.h"
#include "core/ZelkLib.h"
#include "fiscal/logic/BematechApi.h"
#include "fiscal/logic/DarumaApi.h"
#include "fiscal/logic/ElginApi.h"
#include "pos/payment/logic/FechamentoCupomPdv.h"
#include "pos/payment/logic/GravacaoVendaPdv.h"
#include "pos/sale/logic/ImpressoraCaixa.h"
#include "pos/sale/logic/RetornoBematech.h"
#include "pos/sale/logic/TextosPdv.h"
#include "pos/sale/logic/VendaPdv.h"
#include "pos/tef/logic/TefArquivos.h"
#include "pos/tef/logic/TransacaoPendenteTef.h"
#include "sale/Venda.h"

#include <QFile>

namespace Pdv {

namespace {

const QString Imprime = QStringLiteral("IMPRIME.TXT");
const QString TituloMensagem = QStringLiteral("VENDRAL - Mensagem de retorno do TEF");

// Keeps the ASCII digits alone, dropping separators, signs and spaces: "12,50" becomes "1250", the
// form in which the amount goes into the card request.
QString digitos(const QString &t)
{
    QString r;
    for (QChar c : t)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            r += c;
    return r;
}

QString texto(const QByteArray &buffer)
{
    return TextoDoBuffer(buffer).trimmed();
}

// Builds the refusals that leave the coupon open. Without arguments the message is empty, so the
// refusal itself carries no text for the cashier.
Recusa fica(const QString &mensagem = QString(), Dialogs::Kind tipo = Dialogs::Kind::Warning)
{
    return Recusa{mensagem, QStringLiteral("Edit3"), tipo};
}

// The linked voucher of one vendor: opened, a line, the cut, closed.
class Comprovante {
public:
    // Holds a reference, so the printers must outlive this object. The methods use the vendor's
    // pointer without testing it: the caller must have checked that the pointer matching tipo is
    // set, as fechaCartaoTef does.
    explicit Comprovante(const ImpressorasVenda &imp) : m_imp(imp) {}

    void abre(const QString &forma, const QString &valor, const QString &cupom)
    {
        // Named byte arrays keep the buffers alive for the whole printer call; constData of a
        // temporary made in an earlier statement would dangle.
        const QByteArray f = forma.toLatin1(), v = valor.toLatin1(), c = cupom.toLatin1();
        switch (m_imp.tipo) {
        case ImpressoraBematech:
            estadoEcf().RetornoBematech = m_imp.bematech->Bematech_FI_AbreComprovanteNaoFiscalVinculado(
                f.constData(), v.constData(), c.constData());
            VerificaRetornoBematech(estadoEcf().RetornoBematech);
            break;
        case ImpressoraDaruma: {
            Ecf::AcessoDaruma d(*m_imp.daruma);
            d.RetornoDaruma = m_imp.daruma->Daruma_FI_AbreComprovanteNaoFiscalVinculado(f.constData(), v.constData(),
                                                                                       c.constData());
            d.DarumaAnalisaRetorno();
            break;
        }
        case ImpressoraElgin:
            m_imp.elgin->ElginAnalisaRetorno(m_imp.elgin->ElginAbreComprovanteVinculado(forma, valor, cupom));
            break;
        default:
            break;
        }
    }

    void linha(const QString &t)
    {
        // The text is brought to 48 columns first. Bematech and Daruma then need a carriage return
        // to end the line, while the Elgin call gets the text without one.
        const QString larga = CompletaTexto(t, 48, QStringLiteral(" "));
        switch (m_imp.tipo) {
        case ImpressoraBematech: {
            const QByteArray b = (larga + QLatin1Char('\r')).toLatin1();
            estadoEcf().RetornoBematech = m_imp.bematech->Bematech_FI_UsaComprovanteNaoFiscalVinculado(b.constData());
            VerificaRetornoBematech(estadoEcf().RetornoBematech);
            break;
        }
        case ImpressoraDaruma: {
            const QByteArray b = (larga + QLatin1Char('\r')).toLatin1();
            Ecf::AcessoDaruma d(*m_imp.daruma);
            d.RetornoDaruma = m_imp.daruma->Daruma_FI_UsaComprovanteNaoFiscalVinculado(b.constData());
            d.DarumaAnalisaRetorno();
            break;
        }
        case ImpressoraElgin:
            m_imp.elgin->ElginAnalisaRetorno(m_imp.elgin->ElginUsaComprovanteVinculado(larga));
            break;
        default:
            break;
        }
    }

    void avanco()
    {
        // Five line breaks push the last printed line past the tear-off edge; they are sent
        // through the same call as a normal voucher line.
        const QString feed = QStringLiteral("\r\n\r\n\r\n\r\n\r\n");
        switch (m_imp.tipo) {
        case ImpressoraBematech: {
            const QByteArray b = feed.toLatin1();
            estadoEcf().RetornoBematech = m_imp.bematech->Bematech_FI_UsaComprovanteNaoFiscalVinculado(b.constData());
            VerificaRetornoBematech(estadoEcf().RetornoBematech);
            break;
        }
        case ImpressoraDaruma: {
            const QByteArray b = feed.toLatin1();
            Ecf::AcessoDaruma d(*m_imp.daruma);
            d.RetornoDaruma = m_imp.daruma->Daruma_FI_UsaComprovanteNaoFiscalVinculado(b.constData());
            d.DarumaAnalisaRetorno();
            break;
        }
        case ImpressoraElgin:
            m_imp.elgin->ElginAnalisaRetorno(
                m_imp.elgin->ElginUsaComprovanteVinculado(CompletaTexto(feed, 48, QStringLiteral(" "))));
            break;
        default:
            break;
        }
    }

    void corta()
    {
        // Only the Bematech branch drives a cutter; with the other printers the call does nothing
        // and the cashier tears the paper.
        if (m_imp.tipo != ImpressoraBematech)
            return;
        estadoEcf().RetornoBematech = m_imp.bematech->Bematech_FI_AcionaGuilhotinaMFD(1);
        VerificaRetornoBematech(estadoEcf().RetornoBematech);
    }

    // Bematech: the printer's non-fiscal operations counter; empty for the
    // others or when the printer does not say.
    QString gnf()
    {
        if (m_imp.tipo != ImpressoraBematech)
            return {};
        QByteArray b(7, '\0');
        // An empty result makes the caller skip saving the counter, so a failed reading does not
        // store a wrong number.
        if (m_imp.bematech->Bematech_FI_NumeroOperacoesNaoFiscais(b.data()) != 1)
            return {};
        int ack = 0, st1 = 0, st2 = 0;
        m_imp.bematech->Bematech_FI_RetornoImpressora(ack, st1, st2);
        return texto(b);
    }

    void fecha()
    {
        switch (m_imp.tipo) {
        case ImpressoraBematech:
            estadoEcf().RetornoBematech = m_imp.bematech->Bematech_FI_FechaComprovanteNaoFiscalVinculado();
            VerificaRetornoBematech(estadoEcf().RetornoBematech);
            break;
        case ImpressoraDaruma: {
            Ecf::AcessoDaruma d(*m_imp.daruma);
            d.RetornoDaruma = m_imp.daruma->Daruma_FI_FechaComprovanteNaoFiscalVinculado();
            d.DarumaAnalisaRetorno();
            break;
        }
        case ImpressoraElgin:
            m_imp.elgin->ElginAnalisaRetorno(m_imp.elgin->ElginTerminaFechamentoCupom(QStringLiteral("Sistema Vendral ")));
            break;
        default:
            break;
        }
    }

private:
    const ImpressorasVenda &m_imp;
};

// The lines of the receipt file, its empty last line included.
QStringList linhasComprovante(const QByteArray &bytes)
{
    // "A\r\nB\r\n" splits into "A", "B" and an empty piece after the final break; that piece is
    // dropped, leaving two lines. Blank lines inside the receipt are kept, and an empty file gives
    // an empty list.
    QStringList r = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    if (!r.isEmpty() && r.last().isEmpty())
        r.removeLast();
    return r;
}

// Prints the receipt twice in the linked voucher and closes it; the
// counter PAF_GNF read before the close (Bematech). Empty when the receipt
// file is missing (the cashier is told).
QString imprimeComprovante(const ImpressorasVenda &imp, const QString &forma, const QString &valor,
                           const QString &cupom, VendaPdv &venda)
{
    venda.defineMensagem(estadoVenda().MensagemTEF);
    const QString caminho = pastaTrabalhoTef() + QLatin1Char('/') + Imprime;
    QFile f(caminho);
    if (!f.exists()) {
        Dialogs::error(QStringLiteral("O comprovante do cartão (IMPRIME.TXT) não foi encontrado: a via do cartão não "
                                      "foi impressa."),
                       QStringLiteral("Atenção"));
        return {};
    }
    if (!f.open(QIODevice::ReadOnly)) {
        Dialogs::error(QStringLiteral("Não foi possível ler o comprovante do cartão (IMPRIME.TXT): %1").arg(f.errorString()),
                       QStringLiteral("Atenção"));
        return {};
    }
    // The receipt is read into memory once, so both copies print the same lines and the file can
    // be closed before the printer is used.
    const QStringList linhas = linhasComprovante(f.readAll());
    f.close();
    Comprovante c(imp);
    c.abre(forma, valor, cupom);
    for (const QString &l : linhas)
        c.linha(l);
    c.avanco();
    c.corta();
    // The pause between the copies gives the cashier time to tear off the first one before the
    // second starts.
    if (telasCartao().aviso)
        telasCartao().aviso(QStringLiteral("Por favor, destaque a 1ª Via"), 1500);
    for (const QString &l : linhas)
        c.linha(l);
    c.avanco();
    // Removed once both copies were sent, so that a later sale cannot print this customer's
    // receipt as its own.
    QFile::remove(caminho);
    const QString gnf = c.gnf();
    c.fecha();
    return gnf;
}

} // namespace

TelasCartao &telasCartao()
{
    // The defaults work without a screen: the first callback shows a message box, the second
    // ignores its text and just waits. A reference is returned so that a screen can install its
    // own; callers test for an empty function before calling.
    static TelasCartao t{[](const QString &m) { Dialogs::show(m, TituloMensagem); },
                         [](const QString &, int ms) { Tef::pausaTef()(ms); }};
    return t;
}

QString &pastaTrabalhoTef()
{
    // Starts as the program folder, worked out on the first call. Both the exchange and the
    // receipt lookup use this value, so it has to be changed before a card payment starts, not
    // during one.
    static QString p = Config::programFolder();
    return p;
}

// The order of the phases matters: what can be refused cheaply comes before the manager is
// contacted, what can still be cancelled comes before the coupon closes, and the confirmation
// waits until the voucher step is over.
Resultado<> fechaCartaoTef(VendaPdv &venda, const PagamentoVenda &p)
{
    const ImpressorasVenda &imp = venda.impressoras();
    EstadoVenda &e = estadoVenda();
    // Turns the dialog's code into a manager. A code that belongs to none gives no value, and the
    // close stops before anything is sent.
    const auto rede = Tef::redeDoDialogo(p.codOperadoraCartao);
    if (!rede)
        return fica(QStringLiteral("Escolha a bandeira do cartão (Rede Card, Cred Shop, Hiper Card ou TECBAN) antes "
                                   "de fechar a venda."));
    // The card pays what is left after the down payment: a positive amount
    // the manager and the printer can take, or nothing is sent.
    if (p.trocoOuRestante <= Dinheiro())
        return fica(QStringLiteral("O valor a pagar no cartão (%1) deve ser maior que zero: o cupom continua aberto.")
                        .arg(p.trocoOuRestante.texto()));
    if (const auto valido = Numero::confereValor(p.trocoOuRestante, QStringLiteral("Valor do cartão")); !valido)
        return fica(valido.recusa().mensagem);
    // Type and pointer are tested together. The later steps rely on it: they use the pointer of
    // the chosen vendor directly, and the default branch of the coupon number assumes Elgin.
    const bool temImpressora = (imp.tipo == ImpressoraBematech && imp.bematech) ||
                               (imp.tipo == ImpressoraDaruma && imp.daruma) || (imp.tipo == ImpressoraElgin && imp.elgin);
    if (!temImpressora)
        return fica(QStringLiteral("A impressora fiscal não está disponível: o cupom continua aberto."));
    TextosPrincipal &textos = textosPrincipal();
    if (textos.PastasTEF.size() < 8)
        textos.leConfp();
    if (const QString mesma = Tef::recusaPastasIguais(textos.PastasTEF, *rede); !mesma.isEmpty())
        return fica(mesma, Dialogs::Kind::Error);
    Tef::Troca troca(Tef::parDe(textos.PastasTEF, *rede), pastaTrabalhoTef());
    // The exchange reports its progress in the sale's message line. The lambda refers to venda,
    // which outlives the local exchange object.
    troca.painel = [&](const QString &t) { venda.defineMensagem(t); };

    // The manager first.
    venda.defineMensagem(imp.tipo == ImpressoraBematech ? QStringLiteral("AGUARDE A COMUNICAÇÃO COM O GERENCIADOR PADRÃO")
                         : imp.tipo == ImpressoraDaruma ? QStringLiteral("AGUARDE A COMUNICACAO COM O GERENCIADOR")
                                                        : QStringLiteral("ELGIN - AGUARDE A COMUNICACAO COM O GERENCIADOR"));
    Tef::pausaTef()(2000);
    venda.defineMensagem(QStringLiteral("AGUARDE VERIFICANDO GERENCIADOR PADRÃO !"));
    QString erro;
    // Nothing has been requested yet, so a manager that does not respond costs only this refusal.
    if (!troca.verificaGerenciador(3000, &erro)) {
        venda.defineMensagem(QStringLiteral("O GERENCIADOR PADRÃO NÃO ESTÁ ATIVO!"));
        return fica(erro, Dialogs::Kind::Error);
    }
    venda.defineMensagem(QStringLiteral("O GERENCIADOR PADRÃO ESTÁ ATIVO !"));
    // An earlier request's answer (approved after the till stopped waiting,
    // or never confirmed) is settled before this request replaces it.
    if (!liberaParaPedido(troca))
        return fica();

    // The printer's coupon number.
    QString cupom;
    switch (imp.tipo) {
    case ImpressoraBematech: {
        QByteArray b(7, '\0');
        estadoEcf().RetornoBematech = imp.bematech->Bematech_FI_NumeroCupom(b.data());
        // Without a coupon number the card request cannot be tied to the sale, so a failed reading
        // ends the close before the manager is asked for money.
        if (!VerificaRetornoBematech(estadoEcf().RetornoBematech))
            return fica();
        cupom = texto(b);
        break;
    }
    case ImpressoraDaruma: {
        QByteArray b(7, '\0');
        Ecf::AcessoDaruma d(*imp.daruma);
        d.RetornoDaruma = imp.daruma->Daruma_FI_NumeroCupom(b.data());
        d.DarumaAnalisaRetorno();
        if (d.RetornoDaruma != 1)
            return fica();
        cupom = texto(b);
        break;
    }
    default: {
        if (!imp.elgin->ElginAnalisaRetorno(imp.elgin->ElginNumeroCupom(cupom)))
            return fica();
        cupom = cupom.trimmed();
        break;
    }
    }
    // Makes the number exactly six characters: "123" becomes "000123", and of "1234567" the last
    // six, "234567", are kept. The same text goes to the manager and later to the voucher.
    cupom = cupom.right(6).rightJustified(6, QLatin1Char('0'));
    const Dinheiro cartao = p.trocoOuRestante;
    // The request takes the amount as bare digits, while the voucher further down is given the
    // printer's own format of the same amount; both derive from cartao so that they cannot differ.
    const QString valor = digitos(valorImpressora(cartao));

    // The card request.
    const Tef::RespostaCrt r = troca.enviaCartao(cupom, valor, Clock::time(), &erro);
    e.MensagemTEF = r.mensagem;
    // Saved in a transaction of its own, apart from the sale, with the name cut to 40 characters.
    if (!r.rede.isEmpty()) {
        try {
            Transaction tx(venda.bancoParametros());
            Sql::executa(tx, QStringLiteral("UPDATE PARAMETROS SET CORFORM = ?"), {r.rede.left(40)});
            tx.commit();
        } catch (const DbError &) {
            // The network's name is only shown elsewhere: the close goes on.
        }
    }
    if (!erro.isEmpty())
        return fica(erro, Dialogs::Kind::Error);
    // The result has three cases: below zero no usable answer came, zero is a refusal by the
    // manager, and above zero is an approval. In the negative case desistiu separates a cashier
    // who stopped waiting from a manager that did not answer.
    if (r.resultado < 0) {
        if (r.desistiu)
            return fica(QStringLiteral("A espera pela resposta do Gerenciador Padrão foi cancelada: o cupom continua "
                                       "aberto."));
        return Recusa{imp.tipo == ImpressoraBematech ? QStringLiteral("O Gerenciador padrão não está ativo !")
                                                     : QStringLiteral("O Gerenciador padrão não está  ativo !"),
                      QStringLiteral("Edit3"), Dialogs::Kind::Error, QStringLiteral("Atenção")};
    }
    // A refused card has nothing to cancel: the manager's message is shown, its answer removed,
    // and the coupon stays open for another form of payment.
    if (r.resultado == 0) {
        venda.defineMensagem(e.MensagemTEF);
        if (telasCartao().mensagemGerenciador)
            telasCartao().mensagemGerenciador(e.MensagemTEF);
        troca.apagaResposta();
        venda.defineMensagem(e.MensagemTEF);
        return fica();
    }

    // Approved: the printer closes the coupon; the sale is recorded only
    // once it has.
    PagamentoVenda pago = p;
    // The network named in the answer wins over the button pressed, since the card decides it; the
    // chosen network is just the fallback when the name is not recognised.
    pago.codOperadoraCartao = Tef::operadoraDoNome(r.rede, Tef::operadoraDaRede(*rede));
    // The manager's instalments come first, then the cashier's, then 1. An answer of "03" records
    // 3; an empty one with 2 chosen keeps 2; an empty one with 0 chosen gives 1.
    if (r.parcelas.trimmed().toInt() > 0)
        pago.parcelasCartao = r.parcelas.trimmed().toInt();
    else if (pago.parcelasCartao <= 0)
        pago.parcelasCartao = 1;
    // The way out between the approval and the coupon's close: the manager is told to drop the
    // transaction, so that the customer is not charged for an open coupon. It returns a refusal
    // either way; the result of the cancellation changes just the text.
    auto cancela = [&](const QString &motivo) -> Resultado<> {
        QString erroNcn;
        const bool cancelada = troca.naoConfirma(&erroNcn);
        venda.defineMensagem(QStringLiteral("C A I X A    A B E R T O"));
        QString m = motivo.isEmpty() ? QStringLiteral("A impressora fiscal recusou o fechamento do cupom.") : motivo;
        m += cancelada ? QStringLiteral("\r\rA transação do cartão foi cancelada no Gerenciador Padrão; o cupom continua "
                                        "aberto.")
                       : QStringLiteral("\r\rNão foi possível cancelar a transação do cartão agora (%1); ela será "
                                        "cancelada no próximo início do caixa.")
                             .arg(erroNcn);
        return fica(m, Dialogs::Kind::Error);
    };
    try {
        // Registered while the coupon is still open, so a database failure here can still be
        // answered by cancelling the card.
        registraPagamento(venda.banco(), venda.codigoAuxilio(), pago, estadoVenda().ContadorCCF,
                          estadoVenda().NumeroCaixaEcf);
    } catch (const std::exception &) {
        return cancela(QStringLiteral("Ocorreu um erro na tabela Auxilio Vendas (Não foi possivel gravar!)"));
    }
    const DadosRodape rodape = dadosRodape(venda.banco(), venda.bancoParametros(), pago);
    // The turning point: if the printer refuses, the card is cancelled; once it accepts, the
    // coupon is paid and cancela must not be used any more.
    const auto fechado = fechaCupom(imp, pago, rodape, formasImpressora(venda.bancoParametros()));
    if (!fechado)
        return cancela(fechado.recusa().mensagem);
    // The first pair of brackets fetches the stored callback, the second calls it; an empty one is
    // skipped.
    if (aoFecharCupom())
        aoFecharCupom()();

    // Collected before novaVenda moves the state on, and kept in a variable so that a failed
    // recording can be tried again below with the same data.
    VendaFechada fechada = vendaFechadaDoEstado(venda.codigoAuxilio(), pago);
    fechada.cartaoTef = true;
    // The result is not acted on yet. With the coupon closed, the voucher and the confirmation
    // have to follow even when the recording failed.
    const auto g = gravaVendaPaga(venda.banco(), venda.bancoParametros(), fechada);

    // The voucher, then the confirmation.
    const QString gnf = imprimeComprovante(imp, imp.tipo == ImpressoraElgin ? QStringLiteral("CARTAO") : QStringLiteral("Cartao"),
                                           valorImpressora(cartao), cupom, venda);
    // Runs after whichever recording succeeds, the first or the repeated one. It has its own
    // transaction, so a failure here is shown without undoing the sale already recorded.
    const auto gravaGnf = [&](int documento) {
        if (gnf.isEmpty())
            return;
        try {
            Transaction tx(venda.banco());
            Venda::gravaGnf(tx, documento, gnf);
            tx.commit();
        } catch (const DbError &erroGnf) {
            Dialogs::error(QStringLiteral("Não foi possível gravar o número do comprovante do cartão: %1").arg(erroGnf.what()));
        }
    };
    if (g)
        gravaGnf(g->codigo);
    venda.defineMensagem(QString());
    // A failed confirmation does not stop the flow: the coupon can no longer be reopened from
    // here, so the cashier is told and the sale is finished as usual.
    if (!troca.confirma(&erro))
        Dialogs::error(erro + QStringLiteral("\r\rA transação do cartão não foi confirmada: o Gerenciador Padrão a "
                                             "desfará."),
                       QStringLiteral("Atenção"));
    // The coupon was closed and paid with the card: a recording that failed
    // is offered again at once, or left for the next start, and the screen
    // goes on to the next sale either way.
    std::optional<VendaGravada> gravada;
    if (g) {
        gravada = *g;
    } else {
        Dialogs::error(g.recusa().mensagem + QStringLiteral("\r\rO cupom foi fechado e pago com o cartão."));
        // The second chance to record the sale. If it gives no value, gravada stays empty, and the
        // notices and the grand total below are skipped.
        gravada = ofereceGravacao(venda.banco(), venda.bancoParametros(), fechada);
        if (gravada)
            gravaGnf(gravada->codigo);
    }
    if (gravada)
        for (const QString &aviso : gravada->avisos)
            Dialogs::show(aviso);
    // Reached with or without a recorded sale, so that the till is ready for the next customer in
    // both cases.
    venda.novaVenda();
    // Till 0 keeps no grand total of a card sale.
    if (gravada && gravada->numeroCaixa > 0)
        venda.guardaGrandeTotal();
    // Success here means that the coupon was closed; recording or confirmation problems have
    // already been shown and are not part of the result.
    return {};
}

} // namespace Pdv
