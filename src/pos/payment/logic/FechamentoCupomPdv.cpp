/*
 * Closes the sale on the till: checks the payment, stores it, closes the coupon on the fiscal
 * printer and records the sale. fechaVendaPdv drives these steps, and Fechador translates the
 * payment into the commands of each printer make, resuming a close that stopped halfway. Card
 * payments on three of the makes leave early through the function held by fechaCartao. The payment
 * is stored before the printer is asked, which lets retomaVendaFechada find, at a later start,
 * sales whose coupon was closed but which were not recorded. Tax totals, printer status and coupon
 * data are shared through estadoVenda and estadoEcf.
 */
#include "pos/payment/logic/FechamentoCupomPdv.h"

#include "core/Dialogs.h"
#include "core/Mapeamento.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/ZelkLib.h"
#include "fiscal/logic/BematechApi.h"
#include "fiscal/logic/DarumaApi.h"
#include "fiscal/logic/Dllg2Api.h"
#include "fiscal/logic/ElginApi.h"
#include "fiscal/logic/Portas.h"
#include "fiscal/logic/SwedaSerialApi.h"
#include "pos/payment/logic/GravacaoVendaPdv.h"
#include "pos/payment/logic/ReciboPdv.h"
#include "pos/sale/logic/ImpressoraCaixa.h"
#include "pos/sale/logic/RetornoBematech.h"
#include "pos/sale/logic/VendaPdv.h"
#include "pos/tef/logic/FechamentoCartaoPdv.h"

namespace Pdv {

namespace {

// The client of the coupon's footer (CLIENTE).
const Mapeamento::Coluna<ClienteRodape> ColunasCliente[] = {
    {"COD_CLI", &ClienteRodape::codigo},   {"NOME_CLI", &ClienteRodape::nome}, {"CPF", &ClienteRodape::cpf},
    {"IDENTIDADE", &ClienteRodape::identidade}, {"RUA", &ClienteRodape::rua},  {"BAIRRO", &ClienteRodape::bairro},
    {"CIDADE", &ClienteRodape::cidade},    {"CEP", &ClienteRodape::cep},       {"UF", &ClienteRodape::uf},
    {"TELEFONE", &ClienteRodape::telefone},
};

// The printer's payment-form names of PARAMETROS.
const Mapeamento::Coluna<FormasImpressora> ColunasFormas[] = {
    {"PGT_DINHEIRO", &FormasImpressora::dinheiro},
    {"PGT_CARTAO", &FormasImpressora::cartao},
    {"PGT_CHEQUE", &FormasImpressora::cheque},
    {"PGT_PRAZO", &FormasImpressora::prazo},
};

// What a sale left unrecorded keeps on its AUXILIO row besides the payment
// (the coupon's counters among it);
// MOVIMENTA_ESTOQUE ("N": no) is read by name beside these.
const Mapeamento::Coluna<VendaFechada> ColunasVendaFechada[] = {
    {"CODIGO", &VendaFechada::auxilio},
    {"ORIGEM_VENDA", &VendaFechada::origemVenda},
    {"NUMERO_PREVENDA", &VendaFechada::numeroPreVenda},
    {"COD_ORCAMENTO_PREVENDA", &VendaFechada::codOrcamentoPreVenda},
    {"PAF_CCF", &VendaFechada::contadorCcf},
    {"PAF_NUM_CAIXA", &VendaFechada::numeroCaixaEcf},
};

// Turns a mapping table into a SELECT list, so that the columns read and the fields filled come
// from the same table. With the prefix "A." the list starts "A.CODIGO, A.ORIGEM_VENDA"; without
// one the names stay bare.
template <class T>
QString colunas(Mapeamento::Tabela<T> tabela, const QString &prefixo = QString())
{
    QStringList l = Mapeamento::nomes(tabela);
    for (QString &c : l)
        c.prepend(prefixo);
    return l.join(QStringLiteral(", "));
}

QString campo(const QString &t, int largura)
{
    return CompletaTexto(t, largura, QStringLiteral(" "));
}

// These are the types Fechador::fecha has a branch for. The two lists must stay in step: a type
// named only here would count as closed without a command having been sent, because fecha returns
// success for types it does not know.
bool fiscal(int tipo)
{
    return tipo == ImpressoraDataregis || tipo == ImpressoraBematech || tipo == ImpressoraDaruma ||
           tipo == ImpressoraSweda || tipo == ImpressoraElgin;
}

// "PV" and the pre-sale number in ten digits.
QString descricaoPreVenda(const QString &numero)
{
    // "123" becomes "PV0000000123". Text that is not a number converts to 0 and gives ten zeros,
    // and a number longer than ten digits is kept whole.
    return QStringLiteral("PV") + QString::number(numero.trimmed().toLongLong()).rightJustified(10, QLatin1Char('0'));
}

// One payment as a vendor sends it.
struct Pagto {
    QString forma;     // the form's name (Bematech, Daruma) or code (Elgin, Dataregis)
    QString nome;      // Dataregis: the form's name; Daruma: SemDescricao for the call without one
    QString valor;
    QString descricao;
};

// A Daruma payment made by the call that takes no description.
const QString SemDescricao = QStringLiteral("-");

// Sends one coupon's close to the printer in up to three steps: discount or start, payments,
// footer. The stage and payment count read from the open coupon decide where to resume, so a close
// tried again does not repeat what the printer already took. It keeps references to its arguments
// and must not outlive them; fechaCupom uses it as a temporary.
class Fechador {
public:
    Fechador(const ImpressorasVenda &imp, const PagamentoVenda &p, const DadosRodape &rodape,
             const FormasImpressora &formas)
        : m_imp(imp), m_p(p), m_rodape(rodape), m_formas(formas)
    {
        // Without the callback, or with no open coupon reported, both counters stay 0 and the
        // whole sequence is sent.
        if (const auto c = imp.cupomAberto ? imp.cupomAberto() : std::nullopt) {
            m_estagio = c->estagio;
            m_feitos = c->pagamentos;
        }
    }

    Resultado<> fecha()
    {
        switch (m_imp.tipo) {
        case ImpressoraBematech: return bematech();
        case ImpressoraDaruma: return daruma();
        case ImpressoraSweda: return sweda();
        case ImpressoraElgin: return elgin();
        case ImpressoraDataregis: return dataregis();
        // A till without a fiscal printer has nothing to close, which counts as success.
        default: return {};
        }
    }

private:
    void pausa(int ms)
    {
        if (m_imp.delay)
            m_imp.delay->pausa(ms);
    }
    // For tenders other than cash, recebido is the down payment and trocoOuRestante what is left
    // for the tender itself; with cash the second one is the change.
    QString palavra() const { return palavraFinalizadora(m_p.finalizadora); }
    QString entrada() const { return valorImpressora(m_p.recebido); }
    QString restante() const { return valorImpressora(m_p.trocoOuRestante); }
    bool temPreVenda() const { return !m_rodape.numeroPreVenda.trimmed().isEmpty(); }
    static Recusa recusada(const QString &texto)
    {
        // An empty text gives the general refusal, which tells the cashier that the coupon is
        // still open.
        return Recusa{texto.isEmpty() ? QStringLiteral("A impressora fiscal recusou o fechamento do cupom: o cupom "
                                                       "continua aberto.")
                                      : texto,
                      QStringLiteral("Edit3")};
    }
    // The payments still to send: those the printer holds are skipped.
    QList<Pagto> pendentes(const QList<Pagto> &todos) const { return todos.mid(std::min<qsizetype>(m_feitos, todos.size())); }
    // The coupon's tax total (the footer's "Lei 12.741/12" line) starts
    // again only once the printer took the footer that carries it: a close
    // the printer refused, tried again, prints the same line.
    static void zeraImpostos()
    {
        // The numbers and the text are reset together, because dadosRodape copies the text, not
        // the numbers, into the next footer.
        EstadoVenda &e = estadoVenda();
        e.ImpostoItem = e.TotalItem = e.TotalImpostos = 0;
        e.TotalImpostosTexto = QStringLiteral("R$ ");
    }

    // Each command is framed by two checks: pronta asks before it whether the printer can work,
    // and confere judges afterwards whether the command was carried out. A refusal from either one
    // leaves the method at once.
    Resultado<> bematech()
    {
        Ecf::BematechApi *api = m_imp.bematech;
        if (!api)
            return recusada(QString());
        EstadoEcf &s = estadoEcf();
        const QString rodape = rodapeCupom(leiauteRodape(ImpressoraBematech, !m_rodape.cliente), m_rodape);
        auto pronta = [&]() -> Resultado<> {
            // The texts are cleared first because the tests further down read them: a message left
            // from an earlier command would refuse this one.
            s.limpaTextos();
            pausa(200);
            QByteArray cupom(7, '\0');
            // The coupon number itself is not used; the call gives the printer something to
            // answer, so that its return code and status can be examined.
            s.RetornoBematech = api->Bematech_FI_NumeroCupom(cupom.data());
            // Out of paper the close stops here, the coupon open (the
            // library's own check would wait for the paper instead).
            int ack = 0, st1 = 0, st2 = 0;
            api->Bematech_FI_RetornoImpressora(ack, st1, st2);
            // Bit 7 of ST1 means out of paper: a status of 130 is 128 + 2, so the test holds,
            // while 2 alone passes on to the full check.
            if (st1 & 128)
                s.FimPapelECF = QStringLiteral("Fim Papel");
            else {
                VerificaRetornoBematech(s.RetornoBematech);
                VerificaStatusBematechMFD();
            }
            if (!s.FimPapelECF.isEmpty())
                return recusada(QStringLiteral("Impressora fiscal sem papel: o cupom continua aberto."));
            if (!s.MensagemErroECF.isEmpty())
                return recusada(s.MensagemErroECF);
            pausa(100);
            return {};
        };
        auto confere = [&]() -> Resultado<> {
            // The code is copied before the checks run, since they work on the same shared state
            // and the decision below must rest on the command's own result.
            const int retorno = s.RetornoBematech;
            VerificaRetornoBematech(retorno);
            MostraErroImpressoraFiscal();
            VerificaStatusBematechMFD();
            // The printer answers but may not have done it: "command not
            // executed" in its status.
            if (retorno != 1 || s.registro.st2[0])
                return recusada(s.MensagemErroECF);
            return {};
        };
        // Stage 0 means the close has not begun. The discount is sent even when it is zero,
        // because this call is also the one that starts the close.
        if (m_estagio < 1) {
            if (auto r = pronta(); !r)
                return r;
            const QByteArray desconto = valorImpressora(m_p.desconto).toLatin1();
            s.RetornoBematech = api->Bematech_FI_IniciaFechamentoCupom("D", "$", desconto.constData());
            if (auto r = confere(); !r)
                return r;
        }
        // The order of this list must be the same on every attempt, because pendentes skips by
        // count alone. With a card payment plus a cash entry and one payment already taken, the
        // card is skipped and only the cash entry is sent.
        QList<Pagto> todos;
        if (m_p.dinheiro()) {
            // Cash goes out as the amount handed over, not the sale's total: for a sale of 43.50
            // paid with 50.00, the printer gets 50.00.
            todos << Pagto{QStringLiteral("Dinheiro"), {}, valorImpressora(m_p.recebido), {}};
        } else {
            todos << Pagto{palavra(), {}, restante(), {}};
            if (m_p.temEntrada())
                todos << Pagto{QStringLiteral("Dinheiro"), {}, entrada(), {}};
        }
        const QString pv = temPreVenda() ? descricaoPreVenda(m_rodape.numeroPreVenda) : QString();
        // From stage 3 on the payments are complete, and only the footer remains to be sent.
        if (m_estagio < 3)
            for (const Pagto &pg : pendentes(todos)) {
                if (auto r = pronta(); !r)
                    return r;
                // The byte arrays are named so that they live through the call; constData on a
                // temporary would point to freed memory once the statement that made it had ended.
                const QByteArray forma = pg.forma.toLatin1(), valor = pg.valor.toLatin1(), desc = pv.toLatin1();
                s.RetornoBematech = pv.isEmpty()
                                        ? api->Bematech_FI_EfetuaFormaPagamento(forma.constData(), valor.constData())
                                        : api->Bematech_FI_EfetuaFormaPagamentoDescricaoForma(
                                              forma.constData(), valor.constData(), desc.constData());
                if (auto r = confere(); !r)
                    return r;
            }
        // The footer step does not depend on the stage: a coupon that is still open needs it
        // wherever the earlier attempt stopped.
        if (auto r = pronta(); !r)
            return r;
        const QByteArray texto = rodape.toLatin1();
        s.RetornoBematech = api->Bematech_FI_TerminaFechamentoCupom(texto.constData());
        if (auto r = confere(); !r)
            return r;
        zeraImpostos();
        return {};
    }

    // Runs the same three steps as bematech, but without a check before each command: a short
    // pause comes first and the return code is judged afterwards.
    Resultado<> daruma()
    {
        if (!m_imp.daruma)
            return recusada(QString());
        Ecf::AcessoDaruma d(*m_imp.daruma);
        const QString rodape = rodapeCupom(leiauteRodape(ImpressoraDaruma, !m_rodape.cliente), m_rodape);
        auto confere = [&]() -> Resultado<> {
            // Each command's result is put in d.RetornoDaruma before this runs; a value below 1
            // refuses the close.
            d.DarumaAnalisaRetorno();
            if (d.RetornoDaruma < 1)
                return recusada(QString());
            return {};
        };
        if (m_estagio < 1) {
            pausa(100);
            const QByteArray desconto = valorImpressora(m_p.desconto).toLatin1();
            d.RetornoDaruma = m_imp.daruma->Daruma_FI_IniciaFechamentoCupom("D", "$", desconto.constData());
            if (auto r = confere(); !r)
                return r;
        }
        // With a pre-sale its number travels as the payment's description; otherwise this stays
        // empty, and the branches below choose what to send instead.
        const QString pv = temPreVenda() ? descricaoPreVenda(m_rodape.numeroPreVenda) : QString();
        QList<Pagto> todos;
        if (m_p.dinheiro()) {
            todos << Pagto{QStringLiteral("Dinheiro"), {}, valorImpressora(m_p.recebido), pv};
        } else if (m_p.finalizadora == Finalizadora::Cartao) {
            // The card close: the cash entry without a description, the
            // card with the pre-sale's or none.
            if (m_p.temEntrada())
                todos << Pagto{QStringLiteral("Dinheiro"), SemDescricao, entrada(), {}};
            todos << Pagto{palavra(), {}, restante(), pv};
        } else {
            // Cheque and credit go through the call that takes a description, so a single blank
            // stands in when there is no pre-sale.
            const QString desc = pv.isEmpty() ? QStringLiteral(" ") : pv;
            if (m_p.temEntrada())
                todos << Pagto{QStringLiteral("Dinheiro"), {}, entrada(), desc};
            todos << Pagto{palavra(), {}, restante(), desc};
        }
        if (m_estagio < 3)
            for (const Pagto &pg : pendentes(todos)) {
                pausa(100);
                const QByteArray forma = pg.forma.toLatin1(), valor = pg.valor.toLatin1(), desc = pg.descricao.toLatin1();
                // nome serves as a marker here. Only the cash entry of a card sale carries
                // SemDescricao and takes the shorter call; the other payments pass their
                // description, even an empty one.
                d.RetornoDaruma = pg.nome == SemDescricao
                                      ? m_imp.daruma->Daruma_FI_EfetuaFormaPagamento(forma.constData(), valor.constData())
                                      : m_imp.daruma->Daruma_FI_EfetuaFormaPagamentoDescricaoForma(
                                            forma.constData(), valor.constData(), desc.constData());
                if (auto r = confere(); !r)
                    return r;
            }
        pausa(100);
        const QByteArray texto = rodape.toLatin1();
        d.RetornoDaruma = m_imp.daruma->Daruma_FI_TerminaFechamentoCupom(texto.constData());
        if (auto r = confere(); !r)
            return r;
        zeraImpostos();
        return {};
    }

    // The commands for this printer are text: a code between an asterisk and a bar, then the
    // fields. A zero discount sends no command, while the *34 command goes out on every close that
    // starts from stage 0.
    Resultado<> sweda()
    {
        Ecf::AcessoSweda *sw = m_imp.sweda;
        if (!sw)
            return recusada(QString());
        const QString rodape = rodapeCupom(leiauteRodape(ImpressoraSweda, !m_rodape.cliente), m_rodape);
        // Copying and sending are separate calls, so the command must be in place before
        // SwedaEnviaComando; a result other than 0 refuses the close.
        auto envia = [&](const QByteArray &comando) -> Resultado<> {
            pausa(100);
            sw->copiaComando(comando);
            sw->SwedaEnviaComando();
            if (sw->RetornoSweda != 0)
                return recusada(QString());
            return {};
        };
        auto texto = [](const QString &t) { return t.toLatin1(); };
        // The discount on the subtotal first, as the other printers take
        // it, so that the coupon's total is the amount paid.
        if (m_estagio < 1 && !m_p.desconto.zero())
            if (auto r = envia(texto(QStringLiteral("*03|D|") + valorImpressora(m_p.desconto))); !r)
                return r;
        if (m_estagio < 1)
            if (auto r = envia(texto(QStringLiteral("*34|L1"))); !r)
                return r;
        QList<Pagto> todos;
        // The payment forms are fixed codes here: 01 for cash and down payments, 02 for card, 03
        // for cheque, 04 for credit. The names from PARAMETROS are not used for this printer.
        switch (m_p.finalizadora) {
        case Finalizadora::Dinheiro:
            todos << Pagto{QStringLiteral("01"), {}, valorImpressora(m_p.recebido), {}};
            break;
        case Finalizadora::Cartao:
            // The card's amount goes to the printer like any tender, so the
            // coupon is paid and closed before the sale is recorded.
            todos << Pagto{QStringLiteral("02"), {}, valorImpressora(m_p.liquido()), {}};
            break;
        case Finalizadora::Cheque:
        case Finalizadora::Prazo:
            if (m_p.temEntrada())
                todos << Pagto{QStringLiteral("01"), {}, entrada(), {}};
            todos << Pagto{m_p.finalizadora == Finalizadora::Cheque ? QStringLiteral("03") : QStringLiteral("04"), {},
                           restante(), {}};
            break;
        case Finalizadora::Nenhuma:
            break;
        }
        if (m_estagio < 3)
            for (const Pagto &pg : pendentes(todos))
                if (auto r = envia(texto(QStringLiteral("*06|") + pg.forma + QLatin1Char('|') + pg.valor)); !r)
                    return r;
        // The closing command is one byte string: its code, four raw bytes, the footer, two raw
        // bytes and the farewell lines. fromHex turns each pair of digits into one byte, and
        // toLatin1 gives the footer one byte per character.
        QByteArray fecha = "*07|";
        fecha += QByteArray::fromHex("16AB16A7");
        fecha += rodape.toLatin1();
        fecha += QByteArray::fromHex("16A6");
        fecha += "\r\nVolte sempre!\r\nSISTEMA VENDRAL";
        return envia(fecha);
    }

    // Each call's result passes through ElginAnalisaRetorno, and false refuses the close. The
    // discount is a command of its own, so a zero discount is simply left out.
    Resultado<> elgin()
    {
        Ecf::AcessoElgin *el = m_imp.elgin;
        if (!el)
            return recusada(QString());
        if (m_estagio < 1 && !m_p.desconto.zero()) {
            pausa(100);
            if (!el->ElginAnalisaRetorno(el->ElginAcrescimoDescontoSubtotal(QStringLiteral("D"), QStringLiteral("$"),
                                                                             valorImpressora(m_p.desconto))))
                return recusada(QString());
        }
        // A card sale without a customer uses layout F instead of D. They differ in the MD5 field:
        // F fits the label and the sum together into 48 characters, whereas D gives the sum 48
        // after the label.
        const bool cartaoConsumidor = m_p.finalizadora == Finalizadora::Cartao && !m_rodape.cliente;
        const QString rodape =
            rodapeCupom(cartaoConsumidor ? LeiauteRodape::F : leiauteRodape(ImpressoraElgin, !m_rodape.cliente), m_rodape);
        QList<Pagto> todos;
        // The form names come from formasImpressora, because this printer is sent the names
        // configured in PARAMETROS rather than fixed words.
        switch (m_p.finalizadora) {
        case Finalizadora::Dinheiro:
            todos << Pagto{m_formas.dinheiro, {}, valorImpressora(m_p.recebido), {}};
            break;
        case Finalizadora::Cartao:
            // The card close (FechamentoCartaoPdv.h) after the approval.
            if (m_p.temEntrada())
                todos << Pagto{m_formas.dinheiro, {}, entrada(), {}};
            todos << Pagto{m_formas.cartao, {}, restante(), {}};
            break;
        case Finalizadora::Cheque:
        case Finalizadora::Prazo:
            if (m_p.temEntrada())
                todos << Pagto{m_formas.dinheiro, {}, entrada(), {}};
            todos << Pagto{m_p.finalizadora == Finalizadora::Cheque ? m_formas.cheque : m_formas.prazo, {}, restante(),
                           {}};
            break;
        default:
            break;
        }
        // As with the other makes, payments already on the coupon are skipped by count, so the
        // down payment must stay ahead of the main tender on each attempt.
        if (m_estagio < 3)
            for (const Pagto &pg : pendentes(todos)) {
                pausa(100);
                if (!el->ElginAnalisaRetorno(el->ElginEfetuaFormaPagamento(pg.forma, pg.valor)))
                    return recusada(QString());
            }
        pausa(100);
        if (!el->ElginAnalisaRetorno(el->ElginTerminaFechamentoCupom(rodape)))
            return recusada(QString());
        return {};
    }

    Resultado<> dataregis()
    {
        Ecf::clDataregis *d = m_imp.dataregis;
        if (!d)
            return recusada(QString());
        EstadoVenda &e = estadoVenda();
        // Here 0 is success, unlike the Bematech and Daruma checks. For another code, ObtemErro
        // fills the error name and circumstance in the shared state, and both go into the message
        // the cashier sees.
        auto confere = [&](int retorno) -> Resultado<> {
            e.RetornoDataregisPDV = retorno;
            if (retorno == 0)
                return {};
            d->ObtemErro(e.NomeErroDataregis, e.CircunstanciaErroDataregis);
            return recusada(QStringLiteral("NomeErro: ") + e.NomeErroDataregis + QLatin1Char('\n') +
                            QStringLiteral("Circunstancia: ") + e.CircunstanciaErroDataregis);
        };
        // The discount is sent as a negative addition to the subtotal: the amount's text with a
        // minus sign in front. Zero is skipped.
        if (m_estagio < 1 && !m_p.desconto.zero()) {
            pausa(100);
            if (auto r = confere(d->AcresceSubtotal(QStringLiteral("-") + valorImpressora(m_p.desconto), QString(),
                                                     QStringLiteral("False")));
                !r)
                return r;
        }
        const QString rodape = rodapeCupom(leiauteRodape(ImpressoraDataregis, !m_rodape.cliente), m_rodape);
        QList<Pagto> todos;
        switch (m_p.finalizadora) {
        case Finalizadora::Dinheiro:
            todos << Pagto{m_formas.dinheiro, QStringLiteral("Dinheiro"), valorImpressora(m_p.recebido), {}};
            break;
        // The card takes the whole net amount in one payment, whereas cheque and credit are split
        // into a down payment and the rest.
        case Finalizadora::Cartao:
            todos << Pagto{m_formas.cartao, QStringLiteral("Cartao"), valorImpressora(m_p.liquido()), {}};
            break;
        case Finalizadora::Cheque:
        case Finalizadora::Prazo:
            if (m_p.temEntrada())
                todos << Pagto{m_formas.dinheiro, QStringLiteral("ENTRADA"), entrada(), {}};
            if (m_p.finalizadora == Finalizadora::Cheque)
                todos << Pagto{m_formas.cheque, QStringLiteral("Cheque"), restante(), {}};
            else
                todos << Pagto{m_formas.prazo, QStringLiteral("Prazo ou Boleto"), restante(), {}};
            break;
        case Finalizadora::Nenhuma:
            break;
        }
        if (m_estagio < 3)
            for (const Pagto &pg : pendentes(todos)) {
                pausa(100);
                if (auto r = confere(d->PagaCupom(pg.forma, pg.nome, QString(), pg.valor)); !r)
                    return r;
            }
        // The last command carries the footer, and its result is the result of the whole close.
        pausa(100);
        return confere(d->EncerraDocumento(QString(), rodape));
    }

    const ImpressorasVenda &m_imp;
    const PagamentoVenda &m_p;
    const DadosRodape &m_rodape;
    const FormasImpressora &m_formas;
    int m_estagio = 0;
    int m_feitos = 0;
};

// The drawer for a tender other than cash (cash opened it when the amount
// was typed); nothing here stops the close.
void abreGavetaNaoDinheiro(const ImpressorasVenda &imp, const PagamentoVenda &p)
{
    // Cash returns before a printer is touched, so the drawer is not opened a second time.
    if (p.dinheiro())
        return;
    auto pausa = [&](int ms) {
        if (imp.delay)
            imp.delay->pausa(ms);
    };
    // Only three makes have a drawer command here; for the other types the default branch does
    // nothing. The results are analysed or shown but not returned, as the coupon is already closed
    // by now.
    switch (imp.tipo) {
    case ImpressoraBematech:
        if (imp.bematech) {
            EstadoEcf &s = estadoEcf();
            s.limpaTextos();
            pausa(200);
            QByteArray cupom(7, '\0');
            s.RetornoBematech = imp.bematech->Bematech_FI_NumeroCupom(cupom.data());
            VerificaRetornoBematech(s.RetornoBematech);
            // The texts from the coupon-number query are cleared again, so that the message shown
            // after the drawer command belongs to that command.
            s.limpaTextos();
            pausa(100);
            s.RetornoBematech = imp.bematech->Bematech_FI_AcionaGaveta();
            MostraErroImpressoraFiscal();
        }
        break;
    case ImpressoraDaruma:
        if (imp.daruma) {
            Ecf::AcessoDaruma d(*imp.daruma);
            pausa(100);
            d.RetornoDaruma = imp.daruma->Daruma_FI_AcionaGaveta();
            d.DarumaAnalisaRetorno();
        }
        break;
    case ImpressoraElgin:
        if (imp.elgin) {
            pausa(100);
            if (imp.elgin->ElginAnalisaRetorno(imp.elgin->ElginAcionaGaveta()))
                pausa(50);
        }
        break;
    default:
        break;
    }
}

// Checks what the payment says before anything is sent or written.
Resultado<> confereValores(const PagamentoVenda &p)
{
    // Every refusal names Edit3, as the refusals in Fechador do.
    auto recusa = [](const QString &t) { return Recusa{t, QStringLiteral("Edit3")}; };
    if (p.finalizadora == Finalizadora::Nenhuma)
        return recusa(QStringLiteral("Escolha o plano de pagamento da venda."));
    // The net amount is tested as well as its parts: a gross of 10.00 with a discount of 12.00
    // passes the first four tests but leaves a negative total.
    if (p.bruto.negativo() || p.desconto.negativo() || p.recebido.negativo() || p.trocoOuRestante.negativo() ||
        p.liquido().negativo())
        return recusa(QStringLiteral("Os valores do pagamento não podem ser negativos."));
    if (p.dinheiro()) {
        // The change must match to the cent. For a total of 43.50, receiving 50.00 needs a change
        // of 6.50; receiving 40.00, or stating a change of 6.00, is refused with the same message.
        if (p.recebido < p.liquido() || p.recebido - p.liquido() != p.trocoOuRestante)
            return recusa(QStringLiteral("O valor recebido (R$ %1) não paga o total da venda (R$ %2).")
                              .arg(p.recebido.texto(), p.liquido().texto()));
    } else if (p.recebido + p.trocoOuRestante != p.liquido()) {
        // For the other tenders the two parts must make up the total exactly: 20.00 down and 80.00
        // remaining pay 100.00, and nothing else does with that down payment.
        return recusa(QStringLiteral("A entrada (R$ %1) e o restante (R$ %2) não somam o total da venda (R$ %3).")
                          .arg(p.recebido.texto(), p.trocoOuRestante.texto(), p.liquido().texto()));
    }
    return {};
}

// Records the sale whose coupon the printer closed (`cupomFechado`; a till
// without a fiscal printer printed nothing), then clears it. A paid coupon
// whose recording fails is offered for recording again at once; left
// unrecorded, it waits for the till's next start and the screen goes on to
// the next sale: the customer paid, nothing leads to cancelling it. Without
// a coupon the refusal comes back with the sale as it was.
Resultado<> grava(VendaPdv &venda, const VendaFechada &v, const QStringList &preview, bool cupomFechado)
{
    // Kept so that a failed recording can put the previous message back on the screen.
    const QString antes = venda.painel();
    venda.defineMensagem(AguardeBancoEmRede);
    const auto g = gravaVendaPaga(venda.banco(), venda.bancoParametros(), v);
    std::optional<VendaGravada> gravada;
    if (g) {
        gravada = *g;
    } else {
        venda.defineMensagem(antes);
        if (!cupomFechado)
            return g.recusa();
        Dialogs::error(g.recusa().mensagem);
        // This may come back empty when the cashier declines. The code below then skips the
        // notices and the receipt but still moves on to a new sale.
        gravada = ofereceGravacao(venda.banco(), venda.bancoParametros(), v);
    }
    if (gravada) {
        for (const QString &aviso : gravada->avisos)
            Dialogs::show(aviso);
        // The receipt must be printed before novaVenda, since it still takes its data from the
        // sale being closed.
        imprimeRecibo(venda, v, gravada->codigo, preview);
    }
    venda.novaVenda();
    venda.guardaGrandeTotal();
    return {};
}

} // namespace

// Chooses the footer by printer and by whether a customer is on the sale; the default branch
// serves Sweda and Dataregis. Layout F is not returned from here: the Elgin card close picks it
// itself.
LeiauteRodape leiauteRodape(int tipoImpressora, bool consumidor)
{
    switch (tipoImpressora) {
    case ImpressoraBematech:
    case ImpressoraDaruma: return consumidor ? LeiauteRodape::A : LeiauteRodape::B;
    case ImpressoraElgin: return consumidor ? LeiauteRodape::D : LeiauteRodape::E;
    default: return consumidor ? LeiauteRodape::C : LeiauteRodape::E;
    }
}

// Joins the pieces without line breaks, relying on widths that fill 48-character lines:
// "Vendedor:[" 10 + 8, "] Usuario:[" 11 + 18 and "]" 1 make 48. Changing a label therefore means
// adjusting its field's width, or the text after it moves out of its column.
QString rodapeCupom(LeiauteRodape leiaute, const DadosRodape &d)
{
    // Without a customer the fields are those of an empty ClienteRodape, so the pieces can be
    // built in any case, even for layouts that do not use them.
    const ClienteRodape c = d.cliente.value_or(ClienteRodape{});
    const QString usuario = QStringLiteral("Vendedor:[") + campo(d.vendedor, 8) + QStringLiteral("] Usuario:[") +
                            campo(d.usuario, 18) + QStringLiteral("]");
    const QString impostos =
        QStringLiteral("Lei 12.741/12 - Total Impostos:[") + campo(d.totalImpostos, 14) + QStringLiteral("]");
    const QString c10 = campo(d.mensagem, 48) + usuario + QStringLiteral(" Nr. Doc.Pre-Venda_:  ") + d.numeroPreVenda +
                        QStringLiteral(" Doc.CF.: ") + d.numeroDocumento;
    const QString clienteInicio = QStringLiteral("MD5: ") + campo(d.md5, 43) + QStringLiteral("CLIENTE: [") +
                                  campo(c.codigo, 10) + QStringLiteral("] ") + campo(c.nome, 25) + QStringLiteral("]") +
                                  QStringLiteral("CNPJ/CPF:[") + campo(c.cpf, 15) + QStringLiteral("] RG/IE:[") +
                                  campo(c.identidade, 12) + QStringLiteral(" ]");
    switch (leiaute) {
    case LeiauteRodape::A:
        return QStringLiteral("MD5: ") + campo(d.md5, 43) + campo(d.mensagem, 48) + usuario + impostos;
    case LeiauteRodape::B:
        return clienteInicio + campo(c.uf, 2) + QStringLiteral("]  FONE:[") + campo(c.telefone, 12) +
               QStringLiteral("]") + usuario + impostos;
    case LeiauteRodape::C:
        return c10;
    case LeiauteRodape::D:
        // Label and field take 5 + 48 = 53 characters here, against 5 + 43 = 48 in layout A.
        return QStringLiteral("MD5: ") + campo(d.md5, 48) + c10;
    case LeiauteRodape::F:
        return campo(QStringLiteral("MD5:") + d.md5, 48) + c10;
    case LeiauteRodape::E:
        return clienteInicio + QStringLiteral("ENDERECO:[") + campo(c.rua, 37) + QStringLiteral("]") +
               QStringLiteral("BAIRRO  :[") + campo(c.bairro, 37) + QStringLiteral("]") + QStringLiteral("CIDADE  :[") +
               campo(c.cidade, 37) + QStringLiteral("]") + QStringLiteral("CEP/UF  :[") + campo(c.cep, 11) +
               QStringLiteral("] [") + campo(c.uf, 2) + QStringLiteral("]  FONE:[") + campo(c.telefone, 12) +
               QStringLiteral("]") + usuario;
    }
    return {};
}

// Gathers what the footer prints from two databases and the shared sale state. The MD5 and the
// customer come from the main database, the shop's message from the parameters database.
DadosRodape dadosRodape(QSqlDatabase db, QSqlDatabase parametros, const PagamentoVenda &p)
{
    const EstadoVenda &e = estadoVenda();
    DadosRodape d;
    d.md5 = Sql::valor(db, QStringLiteral("SELECT FIRST 1 PAF_MD5 FROM NEXT")).toString();
    d.mensagem = Sql::valor(parametros, QStringLiteral("SELECT FIRST 1 MESSAGEM FROM PARAMETROS")).toString();
    // The vendor shown on the coupon wins; the payment's vendor code is used only when that text
    // is empty.
    d.vendedor = !e.VendedorCupom.isEmpty() ? e.VendedorCupom : QString::number(p.codVendedor);
    d.usuario = sessao().EditNomeUSU;
    d.totalImpostos = e.TotalImpostosTexto;
    d.numeroPreVenda = e.NumeroPreVenda;
    d.numeroDocumento = e.NumeroDocumento;
    // Code 0 means no customer. A code whose row is not found also leaves cliente unset, and the
    // consumer footer is then printed.
    if (p.codCliente != 0) {
        QSqlQuery q = Sql::consulta(db,
                                    QStringLiteral("SELECT %1 FROM CLIENTE WHERE COD_CLI = ?")
                                        .arg(colunas<ClienteRodape>(ColunasCliente)),
                                    {p.codCliente});
        if (q.next())
            d.cliente = Mapeamento::daLinha<ClienteRodape>(ColunasCliente, q);
    }
    return d;
}

// Without a row in PARAMETROS the names stay as FormasImpressora initialises them.
FormasImpressora formasImpressora(QSqlDatabase parametros)
{
    FormasImpressora f;
    QSqlQuery q = Sql::consulta(parametros, QStringLiteral("SELECT FIRST 1 %1 FROM PARAMETROS")
                                                .arg(colunas<FormasImpressora>(ColunasFormas)));
    if (q.next())
        f = Mapeamento::daLinha<FormasImpressora>(ColunasFormas, q);
    // Blanks around a stored name would otherwise be sent to the printer as part of it.
    for (QString *t : {&f.dinheiro, &f.cartao, &f.cheque, &f.prazo})
        *t = t->trimmed();
    return f;
}

// The single place where an amount becomes printer text. It carries no thousands separator, so one
// thousand goes out as four unbroken digits before the cents.
QString valorImpressora(Dinheiro v)
{
    return v.textoSemMilhar();
}

// Builds a new Fechador on each call, which reads the coupon's stage again; calling this once more
// after a refusal thus resumes instead of starting over.
Resultado<> fechaCupom(const ImpressorasVenda &imp, const PagamentoVenda &p, const DadosRodape &rodape,
                       const FormasImpressora &formas)
{
    return Fechador(imp, p, rodape, formas).fecha();
}

// Returns a reference to the stored function, so that assigning to it replaces the card close;
// until then it is fechaCartaoTef.
FechaVenda &fechaCartao()
{
    static FechaVenda cartao = &fechaCartaoTef;
    return cartao;
}

// Empty until a function is assigned, which is why fechaVendaPdv tests it before the call.
std::function<void()> &aoFecharCupom()
{
    static std::function<void()> f;
    return f;
}

// Starts out empty as well; whoever calls it must test it first, because calling an empty
// std::function throws.
std::function<void(int, const QStringList &, int)> &mostraRecibo()
{
    static std::function<void(int, const QStringList &, int)> f;
    return f;
}

// The order matters: validate, store the payment, close the coupon, open the drawer, record the
// sale. A refusal up to the coupon's close returns with the sale still on the screen; after the
// close, grava decides what happens.
Resultado<> fechaVendaPdv(VendaPdv &venda, const PagamentoVenda &p)
{
    if (auto r = confereValores(p); !r)
        return r;
    // A close needs both an AUXILIO row and at least one line in the sale.
    if (venda.codigoAuxilio() == 0 || !venda.temLinhas())
        return Recusa{QStringLiteral("Não há venda em andamento para fechar."), QStringLiteral("Edit3")};
    const ImpressorasVenda &imp = venda.impressoras();
    const bool cartaoComGerenciador = p.finalizadora == Finalizadora::Cartao &&
                                      (imp.tipo == ImpressoraBematech || imp.tipo == ImpressoraDaruma ||
                                       imp.tipo == ImpressoraElgin);
    // The card close takes over the whole sale from here, so none of the steps below run for it.
    if (cartaoComGerenciador)
        return fechaCartao()(venda, p);

    // The payment is stored with the sale before the printer is asked: a
    // till stopped after the printer's close finds it at its next start.
    try {
        // A failure here stops before the printer is reached, so no coupon is closed without a
        // stored payment.
        registraPagamento(venda.banco(), venda.codigoAuxilio(), p, estadoVenda().ContadorCCF,
                          estadoVenda().NumeroCaixaEcf);
    } catch (const std::exception &) {
        return Recusa{QStringLiteral("Ocorreu um erro na tabela Auxilio Vendas (Não foi possivel gravar!)"),
                      QStringLiteral("Edit3"), Dialogs::Kind::Error};
    }
    // A coupon the printer closed already (the recording failed after it)
    // is only recorded.
    const bool jaFechado = fiscal(imp.tipo) && !(imp.cupomAberto && imp.cupomAberto()) && imp.cupomFechado &&
                           imp.cupomFechado(venda.numeroCupom());
    // When the coupon is already closed, the printer and the drawer are both skipped and only the
    // recording is tried again.
    if (fiscal(imp.tipo) && !jaFechado) {
        venda.defineMensagem(QStringLiteral("FECHANDO CUPOM FISCAL !!! "));
        const DadosRodape rodape = dadosRodape(venda.banco(), venda.bancoParametros(), p);
        const auto fechado = fechaCupom(imp, p, rodape, formasImpressora(venda.bancoParametros()));
        // The payment stays stored and the coupon open. The next attempt stores its payment again
        // and continues from the stage the printer reports.
        if (!fechado) {
            venda.defineMensagem(QStringLiteral("C A I X A    A B E R T O"));
            return fechado;
        }
        abreGavetaNaoDinheiro(imp, p);
    }
    if (aoFecharCupom())
        aoFecharCupom()();
    // The preview is copied before grava, which starts a new sale once the recording is done.
    const QStringList preview = venda.preview();
    // The last argument is true also for a coupon closed on an earlier attempt: for a fiscal
    // printer, this point is reached only with the coupon closed.
    return grava(venda, vendaFechadaDoEstado(venda.codigoAuxilio(), p), preview, fiscal(imp.tipo));
}

// Repeats until the sale is recorded or the cashier declines. Each failure shows its reason and
// asks again; declining returns nullopt and leaves the sale unrecorded.
std::optional<VendaGravada> ofereceGravacao(QSqlDatabase db, QSqlDatabase parametros, const VendaFechada &v)
{
    const QString cupom = v.numeroDocumento.trimmed();
    for (;;) {
        if (!Dialogs::ask(QStringLiteral("O cupom %1 foi fechado na impressora fiscal, mas a venda não foi gravada.\r"
                                         "Gravar a venda agora?")
                              .arg(cupom),
                          QStringLiteral("Venda não gravada"))) {
            Dialogs::show(QStringLiteral("A venda do cupom %1 continua sem gravar e será oferecida novamente no "
                                         "próximo início do caixa.")
                              .arg(cupom));
            return std::nullopt;
        }
        auto g = gravaVendaPaga(db, parametros, v);
        if (g)
            return std::move(*g);
        Dialogs::error(g.recusa().mensagem);
    }
}

// Offers each closed but unrecorded sale of this till for recording. The result says whether one
// of them belongs to the coupon in coo, not whether it was recorded.
bool retomaVendaFechada(VendaPdv &venda, const QString &coo, const QString &caixa)
{
    const ImpressorasVenda &imp = venda.impressoras();
    // Without this callback there is no telling whether a coupon was closed, so no sale is
    // offered.
    if (!imp.cupomFechado)
        return false;
    // Every sale of this till whose close began (its payment stored), found
    // by its row: the coupon each was opened on, whatever the printer's
    // current coupon is now.
    QList<VendaFechada> vendas;
    {
        // The two extra columns stand first because they are read by position 0 and 1 below; a
        // column placed ahead of them would shift both reads.
        QSqlQuery q = Sql::consulta(venda.banco(),
                                    QStringLiteral("SELECT A.MOVIMENTA_ESTOQUE, A.NUMERO_CUPOM, %1 FROM AUXILIO A "
                                                   "WHERE A.FINALIZADO = ? AND A.NUMERO_CUPOM IS NOT NULL AND "
                                                   "A.PAG_FINALIZADORA IS NOT NULL AND EXISTS (SELECT 1 FROM "
                                                   "AUXILIOVENDA V WHERE V.CODIGO = A.CODIGO) ORDER BY A.CODIGO")
                                        .arg(colunas<VendaFechada>(ColunasVendaFechada, QStringLiteral("A."))),
                                    {caixa});
        // The rows are collected before a sale is offered, so the query has gone out of scope when
        // the recording writes to the same database.
        while (q.next()) {
            VendaFechada v = Mapeamento::daLinha<VendaFechada>(ColunasVendaFechada, q);
            // Only "N" turns the stock movement off; a null or blank value leaves it on.
            v.movimentaEstoque = q.value(0).toString().trimmed() != QLatin1String("N");
            v.numeroDocumento = q.value(1).toString().trimmed();
            vendas << v;
        }
    }
    bool atual = false;
    // Taken by copy because the payment and the trimmed texts are filled in below.
    for (VendaFechada v : vendas) {
        const QString cupom = v.numeroDocumento;
        // A sale whose coupon the printer does not report as closed is left alone; its stored
        // payment alone does not prove that the customer's coupon was finished.
        if (cupom.isEmpty() || !imp.cupomFechado(cupom))
            continue;
        const auto pagamento = pagamentoRegistrado(venda.banco(), v.auxilio);
        if (!pagamento)
            continue;
        // Compared as numbers, so that "000123" matches "123". It is set before the offer, so the
        // answer stays true even if the cashier declines.
        if (cupom.toInt() == coo.trimmed().toInt())
            atual = true;
        v.pagamento = *pagamento;
        // The same rule as cartaoComGerenciador in fechaVendaPdv; if the printers there change,
        // this must change with them, or a resumed card sale is marked differently.
        v.cartaoTef = v.pagamento.finalizadora == Finalizadora::Cartao &&
                      (imp.tipo == ImpressoraBematech || imp.tipo == ImpressoraDaruma || imp.tipo == ImpressoraElgin);
        v.documentoCaixa = cupom;
        for (QString *t : {&v.origemVenda, &v.numeroPreVenda, &v.codOrcamentoPreVenda, &v.contadorCcf, &v.numeroCaixaEcf})
            *t = t->trimmed();
        // A resumed sale shows its notices but prints no receipt here, unlike the recording in
        // grava.
        if (const auto g = ofereceGravacao(venda.banco(), venda.bancoParametros(), v))
            for (const QString &aviso : g->avisos)
                Dialogs::show(aviso);
    }
    return atual;
}

} // namespace Pdv
