/*
 * Runs the till's cash day against the fiscal printer: opening, withdrawal, supply, closing with
 * its Z reduction, and the recovery of a day that a stop cut short. An entry goes through
 * confirma, which checks it and hands it to abertura, movimento or fechamento; these print the
 * amounts first, and grava then stores the cash row. A Z is noted as pending before the printer is
 * asked for it and taken off when aposReducao has finished, so reducaoZPendente can pick up what
 * is owed. BloqueioFiscal and the last Bematech answer are state shared with the rest of the till.
 */
#include "pos/day/logic/DiaFiscalPdv.h"

#include "core/Chaves.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Documento.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "finance/cash/logic/LinhaCaixa.h"
#include "fiscal/logic/BematechApi.h"
#include "fiscal/logic/DarumaApi.h"
#include "fiscal/logic/Dllg2Api.h"
#include "fiscal/logic/ElginApi.h"
#include "fiscal/logic/EmuladorEcf.h"
#include "fiscal/logic/Portas.h"
#include "fiscal/logic/SwedaSerialApi.h"
#include "pos/day/logic/AposReducaoZ.h"
#include "pos/day/logic/LeituraXPdv.h"
#include "pos/fiscalmenu/logic/MenuFiscal.h"
#include "pos/fiscalmenu/logic/PortaoFiscal.h"
#include "pos/sale/logic/EstadoPdv.h"
#include "pos/sale/logic/ImpressoraCaixa.h"
#include "pos/sale/logic/RetornoBematech.h"
#include "pos/sale/logic/TextosPdv.h"
#include "pos/sale/logic/VendaPdv.h"
#include "sale/Venda.h"

#include <QByteArray>
#include <algorithm>
#include <QSqlQuery>
#include <exception>

namespace Pdv {

namespace {

// Holds the step run after a Z, installed through definePosReducaoZ. While it is empty aposReducao
// has nothing to run and treats the reduction as finished.
PosReducaoZ &posReducaoZ()
{
    static PosReducaoZ passo;
    return passo;
}

// The value reducaoZBematech leaves in BloqueioFiscal when the Z could not be confirmed.
const QString SimDia = QStringLiteral("SIM");

// Returned where printing fails before grava has been called, which is what makes its second half
// true.
const QString NaoImpresso = QStringLiteral("A impressora fiscal não imprimiu o documento: nada foi gravado.");

// The parameter as trimmed text. Callers that want a number apply toInt, so an empty or
// non-numeric value becomes 0.
QString parametroDia(const char *coluna)
{
    return DM->parametro(QString::fromLatin1(coluna)).toString().trimmed();
}

// The till's number in the day's cash rows and fiscal files: the one the
// day's coupons take. PARAMETROS.R1_NUM_CAIXA, or, where the printer
// configuration of the fiscal menu never stored it, the printer's own
// number, stored there for the fiscal files; empty when neither is had.
QString numeroCaixaDoDia()
{
    const QString guardado = parametroDia("R1_NUM_CAIXA");
    if (!guardado.isEmpty() || !impressoraCaixa().fiscal())
        return guardado;
    // An Elgin answers with its port open, as the day's readings open it.
    if (Ecf::AcessoElgin *elgin = impressoraCaixa().tipo() == ImpressoraElgin ? impressoraCaixa().acessoElgin() : nullptr) {
        // Closed first so that the port is opened anew even if it was left open. The answers are
        // not examined here; a printer that does not reply shows up as an empty number below.
        elgin->ElginFechaPortaSerial();
        elgin->ElginAbrePortaSerial();
    }
    const QString lido = numeroCaixaImpressora(impressorasDoCaixa());
    QString erro;
    // An empty reading is not stored, so a later call asks the printer again. When storing fails
    // the error is shown and the number read is still returned for use now.
    if (!lido.isEmpty() && !DM->gravaParametro(QStringLiteral("R1_NUM_CAIXA"), lido, &erro))
        Dialogs::error(erro);
    return lido;
}

// An amount as the libraries take it: "0.00" with a comma.
QString valorImpressora(Dinheiro v)
{
    // Works on whole cents to avoid floating point: 1205 cents gives "12", a comma and "05", that
    // is "12,05". The amount must be zero or more, because the remainder would carry a minus sign
    // too.
    return QString::number(v.centavos() / 100) + QLatin1Char(',')
           + QStringLiteral("%1").arg(v.centavos() % 100, 2, 10, QLatin1Char('0'));
}

// The text cut or padded with blanks to `largura`.
QString campoDia(const QString &texto, int largura) { return texto.left(largura).leftJustified(largura, QLatin1Char(' ')); }

// Stores the printer's enciphered grand total in PARAMETROS and in its
// PAF mirror, when the library gives it.
void gravaGtDia(Ecf::BematechApi &api)
{
    try {
        // Called after something has already been printed, so a failure is shown and swallowed
        // instead of making the caller treat the printing as failed.
        gravaGrandeTotalBematech(api, DM->IBDatabaseParametro());
    } catch (const std::exception &) {
        Dialogs::error(QStringLiteral("Não foi possível gravar o Grande Total da impressora fiscal."));
    }
}

// Keeps the last reading made, "X" at an opening and "Z" after a reduction, which informacaoZ
// shows between brackets. A failed write is shown and does not stop the day.
void gravaMarcaDia(const QString &marca)
{
    QString erro;
    if (!DM->gravaParametro(QStringLiteral("R1_DATA_FIM_ARQ"), marca, &erro))
        Dialogs::error(erro);
}

void mostraRecusa(const Recusa &r)
{
    // Refusals with an empty message are used where the user answered no or the reason is already
    // on screen, so they must stay silent.
    if (r.mensagem.isEmpty())
        return;
    if (r.tipo == Dialogs::Kind::Error)
        Dialogs::error(r.mensagem, r.titulo);
    else
        Dialogs::show(r.mensagem, r.titulo);
}

// The open documents a till's Z closes (non-fiscal transaction, STATUS
// "Nao Pago", QUITADO "O": a paid one never) dated before `antesDe`, of
// every company and every till, by pre-sale number: pre-sales ("PV"), and
// on a Bematech, which prints each of them as a coupon it cancels, the
// quotations ("OR") too.
QList<int> preVendasRemanescentes(Transaction &tx, const QDate &antesDe)
{
    // The date test in the query is strict: with today as `antesDe`, yesterday's pre-sales are
    // taken and today's are left open.
    const bool comOrcamentos = parametroDia("TIPOIMPRES").toInt() == ImpressoraBematech;
    QSqlQuery q = Sql::executa(
        tx,
        QStringLiteral("SELECT O.CODORCAMENTO FROM ORCAMENTO O JOIN TIPODOCUMENTO T ON T.CODIGO = O.CODDOCUMENTO "
                       "WHERE T.FISCAL = 'N' AND T.TIPO_NOTA IN (%1) AND O.STATUS = 'Nao Pago' AND O.QUITADO = 'O' "
                       "AND O.DATA < ? ORDER BY O.PAF_DOC_PV, O.CODORCAMENTO")
            .arg(comOrcamentos ? QStringLiteral("'PV', 'OR'") : QStringLiteral("'PV'")),
        {antesDe});
    QList<int> r;
    while (q.next())
        r << q.value(0).toInt();
    return r;
}

// What a Bematech printed for a left-over pre-sale at the closing: the
// coupon's COO and CCF, its subtotal and discount, the till's number.
struct CupomDaPreVenda {
    // All three texts come from the printer or its configuration; bruto and desconto are worked
    // out from the subtotals read before and after the discount.
    QString coo, ccf, caixa;
    Dinheiro bruto, desconto;
};

// The coupon printed and cancelled for left-over pre-sale `d`, written as
// the till writes a coupon the printer cancelled: a document of the till's
// transaction dated today with the pre-sale's lines (its number in
// PAF_DOC_PV), the coupon's COO, CCF and till number, "Cancelada" (QUITADO
// "C", no seller), no stock move, cash row or title. The pre-sale itself,
// with its own date and number, is written cancelled with the day's
// closing, as the other left-over ones. Throws DbError.
void gravaCupomDaPreVenda(Transaction &tx, const Venda::DocumentoVenda &d, const CupomDaPreVenda &impresso)
{
    const QString serie = parametroDia("R1_NUMERO_FABRICACAO");
    const int transacao = parametroDia("INDICE").toInt();
    const QDateTime agora = Clock::now();
    // The coupon gets a document code of its own, so the pre-sale keeps its row and can be
    // cancelled separately.
    const int codigo = int(Chaves::ProximoCodigoNext(tx, QStringLiteral("CODORCARMENTO"), QStringLiteral("CODORCAMENTO"),
                                                     QStringLiteral("ORCAMENTO")));
    // Starts from the pre-sale's header and overwrites what belongs to the coupon. A field not set
    // below, such as the customer, is carried over from the pre-sale.
    Venda::Cabecalho c = d.cabecalho;
    c.codigo = codigo;
    c.data = agora.date();
    c.horaVenda = agora.time().toString(QStringLiteral("hh:mm:ss"));
    c.transacao = transacao;
    c.cfop = Sql::valor(tx, QStringLiteral("SELECT DOC_CFOP FROM TIPODOCUMENTO WHERE CODIGO = ?"), {transacao})
                 .toString()
                 .trimmed();
    c.empresa = sessao().EditCoEmpresa.toInt();
    c.usuario = sessao().EditCodUSU.toInt();
    c.numDoc = impresso.coo;
    c.nrCupom = QLatin1String("");
    c.valorInicial = impresso.bruto;
    c.desconto = impresso.desconto;
    // The total follows the printer's figures and not the pre-sale's: 100,00 less a discount of
    // 10,00 is stored as 90,00.
    c.valorTotal = impresso.bruto - impresso.desconto;
    c.juros = Dinheiro();
    c.entrada = Dinheiro();
    c.impressao = QStringLiteral("NF");
    c.pafCcf = impresso.ccf;
    c.pafNumCaixa = impresso.caixa;
    c.pafNumFabri = serie;
    c.pafCodFinalizadora = std::nullopt; // paid by no means
    c.ident = QLatin1String("");
    c.status = QStringLiteral("Cancelada");
    c.quitado = QStringLiteral("C");
    c.qtdeItens = int(d.linhas.size());
    c.valPago.reset();
    c.valTroco.reset();
    {
        Venda::DocumentoVenda dv;
        dv.cabecalho = c;
        Documento doc(Venda::definicao());
        Venda::aplicaEm(doc, dv);
        // A refusal is turned into a DbError so that it leaves the caller's transaction block as a
        // database failure would, instead of going on to add lines to a header that was not
        // stored.
        if (const auto gravado = Venda::gravaDocumento(tx, doc); !gravado)
            throw DbError(gravado.recusa().mensagem);
    }
    // Taken by value because each line is changed before it is stored, while the pre-sale's own
    // lines stay as they were read.
    for (Venda::Linha l : d.linhas) {
        l.empresa = c.empresa;
        l.pafNumFabricacao = serie;
        l.pafCoo = impresso.coo;
        l.pafCcf = impresso.ccf;
        l.situacao = QStringLiteral("N");
        // The line total is worked out again with the Bematech rule instead of being copied; the
        // unit price is first brought to cents, with halves rounded away from zero.
        l.totalItem = VendaPdv::valorLinha(ImpressoraBematech, l.quantidade,
                                           Dinheiro::nuloComoZero(Dinheiro::deReais(l.precoUnitario,
                                                                                     Dinheiro::Arredonda::MeioParaLonge)));
        if (const Resultado<> escrita = Venda::insereLinha(tx, codigo, l); !escrita)
            throw DbError(escrita.recusa().mensagem);
    }
    Venda::marcaCancelada(tx, codigo, c.status, c.quitado);
}

// The movement date of the printer's last Z reduction (null: none).
QDate movimentoUltimaZ()
{
    // Without an emulator object the date is null. recuperaFechamento then finds no Z for today,
    // and fechamento falls back to the current day.
    Ecf::EmuladorEcf *e = impressoraCaixa().emulador();
    return e ? e->estado().movimentoUltimaZ : QDate();
}

// The reduction the printer is about to make, noted before it is asked for
// it so that its post-Z steps are found again after a stop. False, with the
// reason shown, when the note cannot be written (the Z is not asked for).
bool anotaProximaReducao()
{
    const Ecf::EmuladorEcf *e = impressoraCaixa().emulador();
    // With no fiscal printer, or no open emulator to give the serial and counter, there is nothing
    // to note and the caller may go on.
    if (!impressoraCaixa().fiscal() || !e || !e->aberto())
        return true;
    QString erro;
    // The counter still shows the previous Z, hence the plus one: with the printer at 41, the
    // reduction about to be made is noted as 42.
    if (anotaReducaoPendente(e->estado().id.serie, e->estado().crz + 1, &erro))
        return true;
    Dialogs::error(erro + QStringLiteral("\nA Redução Z não foi emitida."));
    return false;
}

// The note of a reduction the printer did not make.
void retiraProximaReducao()
{
    const Ecf::EmuladorEcf *e = impressoraCaixa().emulador();
    // Right only while the counter has not moved. With 42 noted and the printer still at 41, 42 is
    // taken off; if the printer did reach 42 after all, this looks for 43, finds nothing, and the
    // note for 42 stays for the next start.
    if (e && e->aberto())
        retiraReducaoPendente(e->estado().id.serie, e->estado().crz + 1);
}

} // namespace

void definePosReducaoZ(PosReducaoZ passo) { posReducaoZ() = std::move(passo); }

// What confirma or recuperaFechamento reads once and passes down, so that one entry is handled
// with a single printer type, company, till process and date from beginning to end.
struct DiaFiscalPdv::Contexto {
    int tipo = 0;
    int empresa = 0;
    int processo = 0;
    QString numCaixa; // R1_NUM_CAIXA
    QDate hoje;
};

namespace {
Ecf::Delay &pausasDoDia(Ecf::Delay *espera)
{
    // Callers may pass their own delay, which must outlive the object that uses it; otherwise one
    // static instance serves each object created without one.
    static Ecf::DelayRelogio relogio;
    return espera ? *espera : relogio;
}
} // namespace

DiaFiscalPdv::DiaFiscalPdv(Ecf::Delay *espera) : m_espera(pausasDoDia(espera)) {}

QString DiaFiscalPdv::informacaoZ()
{
    // With till number "001" and the marker "Z" this gives "ECF_: 001  [Z]".
    return QStringLiteral("ECF_: ") + parametroDia("R1_NUM_CAIXA") + QStringLiteral("  [") + parametroDia("R1_DATA_FIM_ARQ")
           + QStringLiteral("]");
}

void DiaFiscalPdv::mostraStatus(const QString &label8, const QString &label10)
{
    // Remembered so that aposReducao can change the first status line later and pass the second
    // one back unchanged.
    m_label10 = label10;
    if (status)
        status(label8, label10);
}

// ---------------------------------------------------------------- confirming an entry

Resultado<int> DiaFiscalPdv::confirma(Caixa::Operacao op, const Caixa::Lancamento &l)
{
    using Caixa::Operacao;
    EstadoPdv &pdv = estadoPdv();
    // A block left by an earlier attempt must not decide this one; the check below sets it again
    // if it still applies.
    pdv.BloqueioFiscal.clear();
    Contexto c;
    c.tipo = parametroDia("TIPOIMPRES").toInt();
    c.empresa = l.empresa.toInt();
    c.processo = l.processo.toInt();
    c.numCaixa = numeroCaixaDoDia();
    c.hoje = Clock::today();

    // A Bematech whose day is closed, or that is not the till's, takes nothing.
    if (c.tipo == ImpressoraBematech) {
        // Done before the cash book is read, so that a printer that cannot take the entry stops it
        // first. The block it may set is what the next test reads.
        VerificaUltimaReducaoZ(m_espera, [this](const QString &label10) { mostraStatus(QString(), label10); });
        if (pdv.bloqueado())
            return Recusa{QString()};
    }

    Dinheiro saldo;
    try {
        // The day's state and balance are read here, ahead of the amounts, and a database failure
        // in either becomes an error refusal instead of leaving confirma as an exception.
        const Caixa::Dia dia = Caixa::diaDoCaixa(DM->IBDatabase1(), c.hoje, c.empresa, c.processo);
        QString motivo = Caixa::recusa(op, dia);
        // Only when the general rule found no objection is the closing's extra condition looked
        // at, so the first reason found is the one shown.
        if (motivo.isEmpty() && op == Operacao::Fechamento && !dia.aberto)
            motivo = QStringLiteral("Caixa não foi aberto ainda...");
        if (!motivo.isEmpty())
            return Recusa{motivo};
        saldo = Caixa::totais(DM->IBDatabase1(), Caixa::Periodo{c.hoje, c.hoje, c.empresa, c.processo}).saldo();
        // Holds for each kind of entry: with a balance of 150,00 a debit of 150,00 passes and
        // 150,01 is refused. The second text names the field concerned.
        if (l.debito > saldo)
            return Recusa{QStringLiteral("Saldo Insufiente !!!"), QStringLiteral("DBEdit2")};
    } catch (const DbError &e) {
        return Recusa{e.text(), QString(), Dialogs::Kind::Error};
    }

    // The amounts, once the printer's day is known to be open: each kind
    // of row needs its own, the closing its withdrawal of the cash there is
    // (a till whose cash was all withdrawn closes with none).
    switch (op) {
    case Operacao::Abertura:
        if (l.credito.zero())
            return Recusa{QStringLiteral("Não foi informado crédito para abertura de Caixa - Campo Obrigatório"),
                          QStringLiteral("DBEditCredito")};
        break;
    case Operacao::Sangria:
        if (l.debito.zero())
            return Recusa{QStringLiteral("Não foi informado VALOR DO DÉBITO para  Sagria no Caixa - Campo Obrigatório"),
                          QStringLiteral("DBEditDebito")};
        break;
    case Operacao::Suprimento:
        if (l.credito.zero())
            return Recusa{QStringLiteral("Não foi informado VALOR DO DÉBITO para Suprimento no Caixa - Campo Obrigatório"),
                          QStringLiteral("DBEditCredito")};
        break;
    case Operacao::Fechamento:
        // A zero debit is refused only while there is cash: with 80,00 in the till the withdrawal
        // must be given, with 0,00 the closing goes on without one.
        if (l.debito.zero() && saldo > Dinheiro())
            return Recusa{QStringLiteral("Não foi informado VALOR DO DÉBITO para fechamento de Caixa - Campo Obrigatório"),
                          QStringLiteral("DBEditDebito")};
        break;
    }

    // Printing and storing start here; the refusals above came before a single amount was sent to
    // the printer.
    switch (op) {
    case Operacao::Abertura:
        return abertura(c, l);
    case Operacao::Fechamento:
        return fechamento(c, l);
    case Operacao::Sangria:
    case Operacao::Suprimento:
        return movimento(c, op, l);
    }
    // Reached only by a value outside the four operations, and needed because the function must
    // return something; the empty text makes it silent.
    return Recusa{QString()};
}

Resultado<int> DiaFiscalPdv::grava(const Contexto &c, Caixa::Operacao op, const Caixa::Lancamento &l,
                                   bool cancelaPreVendas, const QDate &reducao)
{
    // Works on a copy so that document and instalment can be blanked without touching the caller's
    // entry, which fechamento may still use.
    Caixa::Lancamento x = l;
    x.documento = QVariant();
    x.parcela = QVariant();
    try {
        // The cash row, its fiscal fields and the cancelled pre-sales share one transaction, so a
        // DbError in the last of them does not leave a closing stored alone.
        return emTransacaoVerificada(DM->IBDatabase1(), [&](Transaction &tx) -> Resultado<int> {
            const Resultado<int> registrada = Caixa::registraOperacao(tx, op, x);
            if (!registrada)
                return registrada;
            const int codigo = registrada.valor();
            Caixa::Linha paf;
            paf.codigo = codigo;
            paf.pafNumCaixa = c.numCaixa;
            // Credit gives "C" and debit "D". The debit is tested last, so it wins when both
            // amounts are present; with neither, as in a closing without cash, the type keeps its
            // default.
            if (!x.credito.zero())
                paf.pafTipo = QStringLiteral("C");
            if (!x.debito.zero())
                paf.pafTipo = QStringLiteral("D");
            const Resultado<bool> r = Caixa::alteraLinha(
                tx, paf, {QStringLiteral("CX_PAF_GNF"), QStringLiteral("CX_PAF_COO"), QStringLiteral("CX_PAF_TIPO"),
                          QStringLiteral("CX_PAF_NUM_CAIXA")});
            if (!r)
                return r.recusa();
            // Asked for only by a closing that follows a Z. The pre-sales dated before `reducao`
            // are cancelled together with the row that closes the day.
            if (cancelaPreVendas)
                cancelaPreVendasRemanescentes(tx, reducao);
            return codigo;
        });
    } catch (const DbError &e) {
        // The cancelling loop may have been interrupted with its message still showing, so the
        // message is taken down before the refusal is returned.
        mostraMensagem(QString());
        return Recusa{e.text(), QString(), Dialogs::Kind::Error};
    }
}

void DiaFiscalPdv::cancelaPreVendasRemanescentes(Transaction &tx, const QDate &antesDe)
{
    // The list is complete before the first document is changed, so the cancellations do not
    // disturb the query that finds them.
    const QList<int> lista = preVendasRemanescentes(tx, antesDe);
    for (const int codigo : lista) {
        mostraMensagem(VerificandoPreVendas);
        Venda::cancelaPreVendaRemanescente(tx, codigo);
    }
    if (!lista.isEmpty())
        mostraMensagem(QString());
}

void DiaFiscalPdv::mostraMensagem(const QString &texto)
{
    if (mensagem)
        mensagem(texto);
}

// ---------------------------------------------------------------- opening

Resultado<int> DiaFiscalPdv::abertura(const Contexto &c, const Caixa::Lancamento &l)
{
    EstadoPdv &pdv = estadoPdv();
    const QString aguarde = QStringLiteral("Abertura - Aguarde Leitura X");
    // Said at the opening, not found after the Z: the day's fiscal files
    // need the till's number.
    if (c.numCaixa.isEmpty() && impressoraCaixa().fiscal())
        Dialogs::warning(SemNumeroCaixa);
    if (c.tipo == ImpressoraBematech) {
        // Answering no ends the opening before anything is printed or stored.
        if (!Dialogs::ask(PerguntaAbertura, TituloAbertura))
            return Recusa{QString()};
        pdv.BloqueioFiscal.clear();
        // The X reading; its failure does not stop the opening.
        Ecf::BematechApi *api = bematech();
        estadoEcf().limpaTextos();
        mostraStatus(QString(), aguarde);
        // Only an answer of 1 counts as a reading made and sets the marker "X". Without the
        // library this block is skipped, but imprimeSangriaSuprimento then returns false and the
        // opening is refused there.
        if (api && (estadoEcf().RetornoBematech = api->Bematech_FI_LeituraX()) == 1) {
            pdv.BloqueioFiscal.clear();
            m_espera.pausa(400);
            Dialogs::show(QStringLiteral("LEITURA X  Emitida com sucesso, será impresso o suprimento de abertura !!!"));
            m_espera.pausa(400);
            gravaMarcaDia(QStringLiteral("X"));
            m_espera.pausa(500);
        }
    } else if (c.tipo == ImpressoraDaruma) {
        mostraStatus(QString(), aguarde);
        if (Ecf::DarumaApi *api = impressoraCaixa().daruma()) {
            Ecf::AcessoDaruma daruma(*api);
            daruma.RetornoDaruma = api->Daruma_FI_LeituraX();
            // The analysed answer is not used to decide anything: as with the Bematech, a reading
            // that fails does not hold back the opening.
            daruma.DarumaAnalisaRetorno();
        }
    }
    // The opening cash printed as a supply.
    if (!imprimeSangriaSuprimento(l))
        return Recusa{NaoImpresso};
    // Stored only after the supply is on paper. No pre-sales are cancelled at an opening, so the
    // date passed is null and goes unused.
    Resultado<int> r = grava(c, Caixa::Operacao::Abertura, l, false, QDate());
    if (!r)
        return r;

    // The X reading of the other printers, once the row is stored.
    mostraStatus(QString(), aguarde);
    // The row is already stored, so nothing in this block may turn the result into a failure; that
    // is why exceptions end in a message and `r` is returned as it was.
    try {
        switch (c.tipo) {
        case ImpressoraDataregis:
            if (Ecf::clDataregis *driver = impressoraCaixa().DriverDataregis();
                driver && Dialogs::ask(PerguntaLeituraX, TituloLeituraX) && driver->EmiteLeituraX(QString(), QString()) != 0) {
                // For this driver 0 means success. The condition above gets to a non-zero answer
                // only after the user said yes, and the driver is then asked for the name and
                // circumstance of the error.
                QString nome, circunstancia;
                driver->ObtemErro(nome, circunstancia);
                Dialogs::warning(QStringLiteral("NomeErro: ") + nome + QLatin1Char('\n') + QStringLiteral("Circunstancia: ")
                                 + circunstancia);
            }
            break;
        case ImpressoraSweda:
            if (Ecf::AcessoSweda *sweda = impressoraCaixa().acessoSweda();
                sweda && Dialogs::ask(QStringLiteral("Tem certeza de que deseja realizar a Leitura X SWEDA ?"),
                                      QStringLiteral("Leitura X"))) {
                sweda->copiaComando(QStringLiteral("*15"));
                sweda->SwedaEnviaComando();
            }
            break;
        case ImpressoraElgin:
            // The order of the conditions is the order of the work: close the port, open it, ask
            // the user, then print. A step that fails ends the chain, so the question is not put
            // when the port did not open.
            if (Ecf::AcessoElgin *elgin = impressoraCaixa().acessoElgin();
                elgin && elgin->ElginAnalisaRetorno(elgin->ElginFechaPortaSerial())
                && elgin->ElginAnalisaRetorno(elgin->ElginAbrePortaSerial())
                && Dialogs::ask(PerguntaLeituraX, QStringLiteral("Leitura X")))
                elgin->ElginAnalisaRetorno(elgin->ElginLeituraX());
            break;
        default:
            break;
        }
    } catch (const std::exception &e) {
        // The opening is stored; the reading can be printed from the menu.
        Dialogs::error(QStringLiteral("Erro na Leitura X: %1").arg(QString::fromLocal8Bit(e.what())));
    }
    mostraStatus(QString(), QString());
    return r;
}

// ---------------------------------------------------------------- withdrawal and supply

bool DiaFiscalPdv::imprimeSangriaSuprimento(const Caixa::Lancamento &l)
{
    // Prints the debit as a withdrawal and the credit as a supply, each only when it is not zero.
    // True means the caller may store the entry, which includes the case where there was nothing
    // to print; false means it must not.
    const int tipo = parametroDia("TIPOIMPRES").toInt();
    const bool sangria = !l.debito.zero();
    const bool suprimento = !l.credito.zero();
    if (tipo == ImpressoraDaruma) {
        Ecf::DarumaApi *api = impressoraCaixa().daruma();
        if (!api)
            return false;
        if (sangria) {
            mostraStatus(QStringLiteral("Lançando Sangria"), QString());
            // The Daruma library reports failure with a value below 1, unlike the Bematech calls
            // further down, where only 1 is accepted.
            if (api->Daruma_FI_Sangria(valorImpressora(l.debito).toLatin1().constData()) < 1)
                return false;
        }
        if (suprimento) {
            mostraStatus(QString(), QStringLiteral("Lançando Suprimento"));
            // The supply is printed net of the discount: a credit of 200,00 with a discount of
            // 5,00 goes out as "195,00".
            if (api->Daruma_FI_Suprimento(valorImpressora(l.credito - l.desconto).toLatin1().constData(), "Dinheiro") < 1)
                return false;
        }
        return true;
    }
    // Printer types other than Daruma and Bematech print nothing here, and the entry is simply
    // stored by the caller.
    if (tipo != ImpressoraBematech)
        return true;
    Ecf::BematechApi *api = bematech();
    if (!api)
        return false;
    EstadoEcf &s = estadoEcf();
    auto contadores = [&] {
        QByteArray gnf(7, '\0'), cupom(7, '\0');
        int ack = 0, st1 = 0, st2 = 0;
        if (api->Bematech_FI_NumeroOperacoesNaoFiscais(gnf.data()) == 1)
            api->Bematech_FI_RetornoImpressora(ack, st1, st2);
        if (api->Bematech_FI_NumeroCupom(cupom.data()) == 1)
            api->Bematech_FI_RetornoImpressora(ack, st1, st2);
        // Done after each printed entry, so the stored grand total keeps step with the printer
        // even if the next entry fails.
        gravaGtDia(*api);
    };
    if (sangria) {
        mostraStatus(QStringLiteral("Lançando Sangria"), QString());
        s.limpaTextos();
        s.RetornoBematech = api->Bematech_FI_Sangria(valorImpressora(l.debito).toLatin1().constData());
        // Two tests are needed: the call itself must answer 1, and the status check that follows
        // must accept the command as well.
        if (s.RetornoBematech != 1 || !VerificaRetornoBematech(s.RetornoBematech))
            return false;
        contadores();
    }
    if (suprimento) {
        mostraStatus(QString(), QStringLiteral("Lançando Suprimento"));
        s.limpaTextos();
        s.RetornoBematech =
            api->Bematech_FI_Suprimento(valorImpressora(l.credito - l.desconto).toLatin1().constData(), "Dinheiro");
        if (s.RetornoBematech != 1 || !VerificaRetornoBematech(s.RetornoBematech))
            return false;
        contadores();
    }
    return true;
}

Resultado<int> DiaFiscalPdv::movimento(const Contexto &c, Caixa::Operacao op, const Caixa::Lancamento &l)
{
    // Paper comes first: if the printer fails, no cash row exists for a withdrawal or supply that
    // was not printed.
    if (!imprimeSangriaSuprimento(l))
        return Recusa{NaoImpresso};
    Resultado<int> r = grava(c, op, l, false, QDate());
    mostraStatus(QString(), QString());
    return r;
}

// ---------------------------------------------------------------- closing

bool DiaFiscalPdv::reducaoZBematech()
{
    Ecf::BematechApi *api = bematech();
    EstadoEcf &s = estadoEcf();
    s.limpaTextos();
    // A command the printer refuses answers 1 too: the reduction counter
    // says whether it was made.
    auto contadorReducoes = [api]() -> int {
        // The counter is read from characters 6 to 9 of the answer, counted from 0, so "0042"
        // there gives 42. A missing library or a failed read gives -1, which stands apart from any
        // real count.
        QByteArray dados(632, '\0');
        return api && api->Bematech_FI_DadosUltimaReducao(dados.data()) == 1 ? TextoDoBuffer(dados).mid(6, 4).toInt() : -1;
    };
    // Must be read before the command is sent; without this earlier figure a refused Z could not
    // be told from one that was made.
    const int antes = contadorReducoes();
    s.RetornoBematech = api ? api->Bematech_FI_ReducaoZ("", "") : 0;
    // All three conditions point to no Z: the call failed, the first count was unreadable, or the
    // count did not grow. From 41 to 42 is accepted; 41 again, or -1 because the second read
    // failed, is not.
    if (s.RetornoBematech != 1 || antes < 0 || contadorReducoes() <= antes) {
        Dialogs::show(QStringLiteral("Sem Comunicação"));
        // Left set so that code looking at BloqueioFiscal knows the printer is not ready; the
        // successful path clears it.
        estadoPdv().BloqueioFiscal = SimDia;
        return false;
    }
    api->Bematech_FI_RetornoImpressora(s.BematechACK, s.BematechST1, s.BematechST2);
    estadoPdv().BloqueioFiscal.clear();
    m_espera.pausa(400);
    Dialogs::show(QStringLiteral("REDUÇÃO Z Emitida com sucesso !!!"));
    m_espera.pausa(400);
    api->Bematech_FI_AtivaDesativaTratamentoONOFFLineMFD(0);
    return true;
}

void DiaFiscalPdv::aposReducao(const QDate &movimento)
{
    const Ecf::EmuladorEcf *e = impressoraCaixa().emulador();
    // For a Z just made, the printer's current counter is that Z's own number. Without an emulator
    // 0 is passed, which tells the other overload that there is no note to take off.
    aposReducao(movimento, e ? e->estado().crz : 0);
}

void DiaFiscalPdv::aposReducao(const QDate &movimento, int crz)
{
    // Called only where the steps are really over. Each path that does not call it leaves the
    // reduction noted, and concluiReducoesPendentes will take it up again.
    auto conclui = [&] {
        if (const Ecf::EmuladorEcf *e = impressoraCaixa().emulador(); e && crz > 0)
            retiraReducaoPendente(e->estado().id.serie, crz);
    };
    const bool bematech = parametroDia("TIPOIMPRES").toInt() == ImpressoraBematech;
    if (bematech) {
        // Set before the steps run, because the marker speaks of the Z on paper and not of the
        // files that follow it.
        gravaMarcaDia(QStringLiteral("Z"));
        if (mensagem)
            mensagem(GravandoSintegra60);
        Dialogs::show(QStringLiteral("Após a  Redução Z, é necessário gerar os arquivos  sobre: \nPAF e Sintegra que "
                                     "gera os Registro 60 Mestre e Analitico. \nClique em [OK] para prosseguir !\n")
                      + FirmaSuporte);
    }
    // The message group is cleared however the steps end.
    const auto limpaMensagem = [&]() {
        if (bematech && mensagem)
            mensagem(QString());
    };
    // With no step installed there is nothing that could be repeated later, so the note is taken
    // off straight away.
    if (!posReducaoZ()) {
        conclui();
        limpaMensagem();
        return;
    }
    // The chain's progress on the first status line, while it runs.
    passosAposZ().status = [this](const QString &t) { mostraStatus(t, m_label10); };
    struct Solta {
        // The hook above captures `this` and lives in a program-wide object, so it has to be
        // emptied on each exit, an exception included, or it would be called after this object is
        // gone.
        ~Solta() { passosAposZ().status = {}; }
    } solta;
    const Resultado<> r = posReducaoZ()(movimento);
    if (!r) {
        // Kept noted: the next start runs the steps again.
        mostraRecusa(r.recusa());
        limpaMensagem();
        return;
    }
    // Comes after the steps and not before: a stop while they run must still find the reduction
    // noted.
    conclui();
    if (bematech)
        Dialogs::show(QStringLiteral("Registro Sintegra Gerado com Sucesso !!!"));
    limpaMensagem();
}

void DiaFiscalPdv::concluiReducoesPendentes()
{
    // Placed ahead of the printer test, so this tidying happens even at a till that has no fiscal
    // printer.
    removeTemporariosAssinados();
    const Ecf::EmuladorEcf *e = impressoraCaixa().emulador();
    if (!impressoraCaixa().fiscal() || !e || !e->aberto())
        return;
    const QString serie = e->estado().id.serie;
    const bool bematech = parametroDia("TIPOIMPRES").toInt() == ImpressoraBematech;
    // The loop walks a list built once at the start, so taking notes off the file inside it does
    // not affect which reductions are visited.
    for (const int crz : reducoesPendentes(serie)) {
        const QVector<Ecf::Reducao> &memoria = e->estado().memoriaFiscal;
        // The note holds only serial and CRZ; the movement day has to come from the reduction of
        // the same number in the printer's fiscal memory.
        const auto r = std::find_if(memoria.cbegin(), memoria.cend(), [&](const Ecf::Reducao &z) { return z.crz == crz; });
        if (r == memoria.cend()) {
            // Noted, and the printer never made it.
            if (crz > e->estado().crz)
                retiraReducaoPendente(serie, crz);
            // With the counter at 41, a note for 42 has just been removed as a Z that was not
            // made. A note at or below the counter that the memory does not list is kept and
            // passed over.
            continue;
        }
        const QDate movimento = r->movimento;
        const QString dia = movimento.toString(QStringLiteral("dd/MM/yyyy"));
        // With the counter at 43, a note for 43 goes on to run its steps, while one for 42 only
        // gets this message. Other printer types run the steps for an older reduction too.
        if (bematech && crz != e->estado().crz) {
            // The Bematech library reads the type-60 data of its last
            // reduction only: this one's can no longer be taken from it.
            Dialogs::show(QStringLiteral("A Redução Z nº %1 (movimento de %2) ficou sem os registros que a seguem, e a "
                                         "impressora já emitiu outra redução depois dela.\nFaltam os registros 60M e "
                                         "60A do Sintegra desse dia, as linhas do SPED e o arquivo do Movimento por ECF."
                                         "\nGere no Menu Fiscal, com o período %2 a %2, o \"Registro do TIPO [R]\" e o "
                                         "\"Gera_Sped_Diario\"; os registros 60 desse dia devem ser lançados a partir "
                                         "da Leitura da Memória Fiscal.")
                              .arg(crz)
                              .arg(dia));
            // Taken off although its steps did not run, since they cannot succeed later either;
            // the message has told the user what to produce by hand, and keeping the note would
            // repeat it at each start.
            retiraReducaoPendente(serie, crz);
            continue;
        }
        Dialogs::show(QStringLiteral("A Redução Z nº %1 (movimento de %2) ficou sem os registros que a seguem "
                                     "(Sintegra 60, SPED e Movimento por ECF): eles serão gerados agora.")
                          .arg(crz)
                          .arg(dia));
        // The CRZ is passed explicitly because it may be older than the printer's current one. If
        // the steps are refused the note stays and the next start tries again.
        aposReducao(movimento, crz);
    }
}

Resultado<int> DiaFiscalPdv::fechamento(const Contexto &c, const Caixa::Lancamento &l)
{
    const QString aguarde = QStringLiteral("Fechamento - Aguarde Redução Z");
    // These two flags tell the code after the switch what is on paper: the withdrawal, the Z, both
    // or neither. They are set only once the printer has accepted each one.
    bool sangriaImpressa = false;
    bool reduziu = false;
    // A coupon the printer cancelled before a stop let the till record it
    // is in the Z's cancellations: it goes to the books first.
    gravaCuponsCancelados(impressorasDoCaixa(), DM->IBDatabase1(), DM->IBDatabaseParametro(), parametroDia("INDICE"));
    // Noted before the user is asked, so leaving through a "no" below keeps the note. Its CRZ is
    // above the printer's counter, and concluiReducoesPendentes removes it at the next start for
    // that reason.
    if (!anotaProximaReducao())
        return Recusa{QString()};
    try {
        switch (c.tipo) {
        case ImpressoraDataregis: {
            Ecf::clDataregis *driver = impressoraCaixa().DriverDataregis();
            if (!Dialogs::ask(PerguntaReducaoZDataregis))
                return Recusa{QString()};
            mostraStatus(QString(), aguarde);
            if (!driver)
                return Recusa{NaoImpresso};
            // This driver answers 0 for success. Any other value shows its error and leaves
            // reduziu false, so the day is treated as still open.
            if (driver->EmiteReducaoZ(QString(), QString()) != 0) {
                QString nome, circunstancia;
                driver->ObtemErro(nome, circunstancia);
                Dialogs::warning(QStringLiteral("NomeErro: ") + nome + QLatin1Char('\n')
                                 + QStringLiteral("Circunstancia: ") + circunstancia);
            } else {
                reduziu = true;
            }
            break;
        }
        case ImpressoraBematech:
            if (!Dialogs::ask(PerguntaReducaoZ))
                return Recusa{QString()};
            mostraStatus(QString(), aguarde);
            // The closing withdrawal has to be printed before the Z so that it belongs to the
            // movement the Z closes. A failure here ends the closing with the day still open.
            if (!imprimeSangriaSuprimento(l))
                return Recusa{NaoImpresso};
            sangriaImpressa = !l.debito.zero();
            estadoPdv().BloqueioFiscal.clear();
            // The left-over pre-sales are printed and cancelled as coupons before the Z for the
            // same reason. The block is cleared on both sides so that a problem with one of them
            // does not carry over to the reduction.
            imprimePreVendasBematech();
            estadoPdv().BloqueioFiscal.clear();
            reduziu = reducaoZBematech();
            break;
        case ImpressoraDaruma: {
            if (!Dialogs::ask(PerguntaReducaoZ, QStringLiteral("Daruma Framework"), false))
                return Recusa{QString()};
            mostraStatus(QString(), aguarde);
            if (!imprimeSangriaSuprimento(l))
                return Recusa{NaoImpresso};
            sangriaImpressa = !l.debito.zero();
            Ecf::DarumaApi *api = impressoraCaixa().daruma();
            // A missing library and an answer below 1 are handled alike: the Z is taken as not
            // made.
            reduziu = api && api->Daruma_FI_ReducaoZ("", "") >= 1;
            if (!reduziu)
                Dialogs::show(QStringLiteral("Sem Comunicação"));
            break;
        }
        case ImpressoraSweda: {
            if (!Dialogs::ask(PerguntaReducaoZ))
                return Recusa{QString()};
            mostraStatus(QString(), aguarde);
            Ecf::AcessoSweda *sweda = impressoraCaixa().acessoSweda();
            if (!sweda)
                return Recusa{NaoImpresso};
            // "*08" cancels the open coupon, or else the last one: only a
            // coupon still open is cancelled, never the day's last sale.
            if (Ecf::EmuladorEcf *e = impressoraCaixa().emulador();
                e && e->estado().aberto == Ecf::Estado::Documento::Cupom) {
                // Reached only with a coupon open, and the cancellation has to be recorded before
                // the Z is asked for, as its total will include it.
                m_espera.pausa(200);
                sweda->copiaComando(QStringLiteral("*08"));
                sweda->SwedaEnviaComando();
                // Its sale, left by a stop, goes to the books before the Z.
                gravaCuponsCancelados(impressorasDoCaixa(), DM->IBDatabase1(), DM->IBDatabaseParametro(),
                                      parametroDia("INDICE"));
            }
            m_espera.pausa(600);
            const QDateTime agora = Clock::now();
            // The command carries the current date and time, fields separated by '|', from a
            // single reading of the clock so that both belong to the same moment.
            sweda->copiaComando(QStringLiteral("*16|") + agora.toString(QStringLiteral("dd/MM/yyyy")) + QLatin1Char('|')
                                + agora.toString(QStringLiteral("hhmmss")));
            sweda->SwedaEnviaComando();
            // For this printer 0 in RetornoSweda, filled by the command just sent, means that the
            // Z was made.
            reduziu = sweda->RetornoSweda == 0;
            break;
        }
        case ImpressoraElgin: {
            Ecf::AcessoElgin *elgin = impressoraCaixa().acessoElgin();
            // The port is closed and reopened before the user is asked, so a printer that does not
            // answer stops the closing without a question that could not be honoured.
            if (!elgin || !elgin->ElginAnalisaRetorno(elgin->ElginFechaPortaSerial())
                || !elgin->ElginAnalisaRetorno(elgin->ElginAbrePortaSerial()))
                return Recusa{QString()};
            if (!Dialogs::ask(PerguntaReducaoZElgin))
                return Recusa{QString()};
            mostraStatus(QString(), aguarde);
            reduziu = elgin->ElginAnalisaRetorno(elgin->ElginReducaoZ(QString(), QString()));
            // The port is closed only after a Z that worked. Since reduziu is already true,
            // trouble in closing it does not turn the reduction into a failed one.
            if (reduziu)
                elgin->ElginAnalisaRetorno(elgin->ElginFechaPortaSerial());
            break;
        }
        default:
            // No fiscal printer: the day closes in the cash book alone.
            return grava(c, Caixa::Operacao::Fechamento, l, false, QDate());
        }
    } catch (const std::exception &e) {
        // Execution goes on below with the flags as they stood: an exception before the Z was
        // confirmed leaves reduziu false, and a withdrawal printed earlier is still recorded.
        Dialogs::error(QStringLiteral("Erro na Redução Z: %1").arg(QString::fromLocal8Bit(e.what())));
    }
    mostraStatus(QString(), QString());
    if (!reduziu) {
        retiraProximaReducao();
        // The day stays open. A withdrawal already on paper is recorded as
        // one, so that the cash book holds what the printer holds.
        if (sangriaImpressa) {
            // The row is stored as a withdrawal and not as the closing. If it emptied the till,
            // the next attempt finds a balance of zero, which confirma lets close without a debit.
            Caixa::Lancamento s = Caixa::novoLancamento(Caixa::Operacao::Sangria, c.empresa, c.processo);
            s.descricao = QStringLiteral("SANGRIA DE FECHAMENTO");
            s.debito = l.debito;
            s.especificacao = l.especificacao;
            s.usuario = l.usuario;
            grava(c, Caixa::Operacao::Sangria, s, false, QDate());
        }
        return Recusa{QStringLiteral("A Redução Z não foi emitida: o caixa continua aberto.")};
    }
    if (reducaoImpressa)
        reducaoImpressa();
    // The printer's own movement day is preferred, because a Z may close a movement that began
    // before today; today serves only when the printer gives no date.
    const QDate dataMovimento = movimentoUltimaZ().isValid() ? movimentoUltimaZ() : c.hoje;
    // The cash row and the pre-sale limit use today, not the movement day: pre-sales dated before
    // today are cancelled and today's stay open.
    Resultado<int> r = grava(c, Caixa::Operacao::Fechamento, l, true, c.hoje);
    // Skipped when the closing could not be stored. The reduction then stays noted, and the next
    // start looks both for the missing closing and for these steps.
    if (r)
        aposReducao(dataMovimento);
    return r;
}

// ---------------------------------------------------------------- left-over pre-sales on the printer

void DiaFiscalPdv::imprimePreVendasBematech()
{
    Ecf::BematechApi *api = bematech();
    if (!api || parametroDia("TIPOIMPRES").toInt() != ImpressoraBematech)
        return;
    QList<Venda::DocumentoVenda> documentos;
    QString md5;
    try {
        // The documents are read in full in a short transaction and printed afterwards, so none is
        // held open during the pauses and printer calls. Clearing the list first keeps it free of
        // doubles should the block run again.
        emTransacao(DM->IBDatabase1(), [&](Transaction &tx) {
            documentos.clear();
            for (const int codigo : preVendasRemanescentes(tx, Clock::today()))
                documentos << Venda::AbreVenda(tx, codigo);
            md5 = Sql::valor(tx, QStringLiteral("SELECT PAF_MD5 FROM NEXT")).toString().trimmed();
        });
    } catch (const DbError &e) {
        Dialogs::error(e.text());
        return;
    }
    if (documentos.isEmpty())
        return;
    EstadoEcf &s = estadoEcf();
    QSqlDatabase db = DM->IBDatabase1();
    // Cut or padded to a fixed width, so the footer's fields keep their positions whatever the
    // length of the name or message.
    const QString usuario = campoDia(sessao().EditNomeUSU, 18);
    const QString mensagem = campoDia(parametroDia("MESSAGEM"), 48);
    for (const Venda::DocumentoVenda &d : documentos) {
        const Venda::Cabecalho &c = d.cabecalho;
        // Pre-sale 57 becomes "0000000057". A document without a number, which can be a quotation,
        // gives an empty text, and the payment below is then made without a "PV" description.
        const QString numero = c.pafDocPv ? QStringLiteral("%1").arg(*c.pafDocPv, 10, 10, QLatin1Char('0')) : QString();
        const QString aguarde = QStringLiteral("Aguarde-Cancelando Pré-Vendas em Aberto: PV") + numero
                                + QStringLiteral(" Data: ") + c.data.toString(QStringLiteral("dd/MM/yyyy"));
        mostraMensagem(CancelandoPreVendasEmAberto);
        m_espera.pausa(500);
        mostraMensagem(aguarde);
        m_espera.pausa(400);
        QString forma = QStringLiteral("Dinheiro");
        // A plan that is not found reads as 0 and, like each value other than 2, 3 and 4, keeps
        // "Dinheiro".
        switch (Sql::valor(db, QStringLiteral("SELECT COD_FINALIZADORA FROM TIPOVENDA WHERE NUMERO = ?"), {c.plano}).toInt()) {
        case 2:
            forma = QStringLiteral("Cartao");
            break;
        case 3:
            forma = QStringLiteral("Cheque");
            break;
        case 4:
            forma = QStringLiteral("Prazo");
            break;
        default:
            break;
        }
        const QString vendedor =
            Sql::valor(db, QStringLiteral("SELECT NOME FROM FUNCIONARIOS WHERE CODIGO = ?"), {c.vendedor}).toString().trimmed();
        QSqlQuery cli = Sql::consulta(db,
                                      QStringLiteral("SELECT COD_CLI, TIPO_CLIENTE, CPF, NOME_CLI, IDENTIDADE, RUA, BAIRRO, "
                                                     "CIDADE, CEP, UF, TELEFONE FROM CLIENTE WHERE COD_CLI = ?"),
                                      {c.cliente});
        // A customer counts only when the row exists and its code is 1 or more. Otherwise col
        // returns empty texts, the coupon opens without a document and the footer leaves out the
        // customer block.
        const bool temCliente = cli.next() && cli.value(0).toInt() >= 1;
        auto col = [&](int i) { return temCliente ? cli.value(i).toString().trimmed() : QString(); };
        QString documento;
        if (temCliente) {
            // Expects bare digits in the column: for type "J" "11222333000144" becomes
            // "11.222.333/0001-44", and for the others "11122233344" becomes "111.222.333-44". A
            // shorter value still gets its separators, with empty pieces between them.
            const QString cpf = col(2);
            documento = col(1) == QLatin1String("J")
                            ? cpf.mid(0, 2) + QLatin1Char('.') + cpf.mid(2, 3) + QLatin1Char('.') + cpf.mid(5, 3)
                                  + QLatin1Char('/') + cpf.mid(8, 4) + QLatin1Char('-') + cpf.mid(12, 2)
                            : cpf.mid(0, 3) + QLatin1Char('.') + cpf.mid(3, 3) + QLatin1Char('.') + cpf.mid(6, 3)
                                  + QLatin1Char('-') + cpf.mid(9, 2);
        }
        s.RetornoBematech = api->Bematech_FI_AbreCupom(documento.toLatin1().constData());
        VerificaRetornoBematech(s.RetornoBematech);
        for (const Venda::Linha &item : d.linhas) {
            mostraMensagem(aguarde);
            // The coupon names the product as the register has it.
            QString aliquota = QStringLiteral("01"), unidade = QStringLiteral("UN");
            // The pre-sale's own code and description, and the defaults "01" and "UN", are used
            // only when the product is no longer registered.
            QString barras = item.codBarras, descricao = item.descricao;
            QSqlQuery p = Sql::consulta(
                db, QStringLiteral("SELECT SIT_TRIBUTARIA, UNIDADE, CODBARRAS, DESCRICAO FROM PRODUTOS WHERE CODPRODUTO = ?"),
                {item.produto});
            if (p.next()) {
                aliquota = p.value(0).toString().trimmed();
                unidade = p.value(1).toString().trimmed();
                barras = p.value(2).toString().trimmed();
                descricao = p.value(3).toString();
            }
            // Quantity and price go out with three decimals and a comma, so 1.5 is sent as
            // "1,500".
            const QString quantidade = QString::number(item.quantidade, 'f', 3).replace(QLatin1Char('.'), QLatin1Char(','));
            const QString preco = QString::number(item.precoUnitario, 'f', 3).replace(QLatin1Char('.'), QLatin1Char(','));
            m_espera.pausa(500);
            s.RetornoBematech = api->Bematech_FI_VendeItemDepartamento(
                barras.toLatin1().constData(), campoDia(descricao, 40).toLatin1().constData(),
                aliquota.toLatin1().constData(), preco.toLatin1().constData(), quantidade.toLatin1().constData(), "0",
                "0", "03", unidade.toLatin1().constData());
            // The answer is examined but does not end the loop. Whether the coupon as a whole is
            // recorded depends on its ending and its cancellation, tested further down.
            VerificaRetornoBematech(s.RetornoBematech);
        }
        const QString desconto = c.desconto.zero() ? QStringLiteral("0,00") : valorImpressora(c.desconto);
        const QString assinatura = QStringLiteral("Vendedor:[") + vendedor.left(8) + QStringLiteral("] Usuario:[") + usuario
                                   + QStringLiteral("]") + mensagem;
        const QString rodape =
            !temCliente ? QStringLiteral("MD5: ") + campoDia(md5, 48) + assinatura
                        : QStringLiteral("MD5: ") + campoDia(md5, 48) + QStringLiteral("CLIENTE: [") + campoDia(col(0), 10)
                              + QStringLiteral("] ") + campoDia(col(3), 25) + QStringLiteral("]CNPJ/CPF:[")
                              + campoDia(col(2), 15) + QStringLiteral("] RG/IE:[") + campoDia(col(4), 12)
                              + QStringLiteral(" ]ENDERECO:[") + campoDia(col(5), 37) + QStringLiteral("]BAIRRO  :[")
                              + campoDia(col(6), 37) + QStringLiteral("]CIDADE  :[") + campoDia(col(7), 37)
                              + QStringLiteral("]CEP/UF  :[") + campoDia(col(8), 11) + QStringLiteral("] [")
                              + campoDia(col(9), 2) + QStringLiteral("]  FONE:[") + campoDia(col(10), 12)
                              + QStringLiteral("]") + assinatura;
        auto subtotal = [&] {
            QByteArray sub(15, '\0');
            VerificaRetornoBematech(s.RetornoBematech = api->Bematech_FI_SubTotal(sub.data()));
            const QString t = TextoDoBuffer(sub);
            // The printer gives 14 digits without a separator; the last two are cents, so
            // "00000000012345" becomes "000000000123,45".
            return (t.left(12) + QLatin1Char(',') + t.mid(12, 2)).trimmed();
        };
        auto cupom = [&] {
            QByteArray n(7, '\0');
            s.RetornoBematech = api->Bematech_FI_NumeroCupom(n.data());
            // An empty text means the number could not be read, and a coupon with an empty COO is
            // later left out of the books.
            return s.RetornoBematech == 1 ? TextoDoBuffer(n).trimmed() : QString();
        };
        m_espera.pausa(200);
        cupom();
        m_espera.pausa(20);
        // Read before the closing of the coupon starts, so it is the gross amount. The second
        // subtotal comes after the discount is applied and is the amount to be paid.
        const QString bruto = subtotal();
        m_espera.pausa(300);
        VerificaRetornoBematech(s.RetornoBematech = api->Bematech_FI_IniciaFechamentoCupom(
                                    "D", "$", desconto.toLatin1().constData()));
        m_espera.pausa(20);
        const QString valor = subtotal();
        m_espera.pausa(200);
        cupom();
        m_espera.pausa(forma == QLatin1String("Cheque") ? 200 : 100);
        s.RetornoBematech =
            numero.isEmpty()
                ? api->Bematech_FI_EfetuaFormaPagamento(forma.toLatin1().constData(), valor.toLatin1().constData())
                : api->Bematech_FI_EfetuaFormaPagamentoDescricaoForma(
                      forma.toLatin1().constData(), valor.toLatin1().constData(),
                      (QStringLiteral("PV") + numero).toLatin1().constData());
        VerificaRetornoBematech(s.RetornoBematech);
        m_espera.pausa(200);
        CupomDaPreVenda impresso;
        // The number is taken while the coupon is still the current one, before it is ended and
        // cancelled.
        impresso.coo = cupom();
        m_espera.pausa(100);
        VerificaRetornoBematech(s.RetornoBematech =
                                    api->Bematech_FI_TerminaFechamentoCupom(rodape.toLatin1().constData()));
        // Kept apart because the cancellation below overwrites RetornoBematech, and both answers
        // are needed to decide whether the coupon is recorded.
        const bool fechou = s.RetornoBematech == 1;
        impresso.ccf = contadoresImpressora(impressorasDoCaixa()).ccf;
        m_espera.pausa(200);
        VerificaRetornoBematech(s.RetornoBematech = api->Bematech_FI_CancelaCupom());
        // The coupon the printer issued and cancelled goes to the books, so
        // that the day's files list it as the Z counts it.
        if (fechou && s.RetornoBematech == 1 && !impresso.coo.isEmpty()) {
            impresso.bruto = Dinheiro::nuloComoZero(Dinheiro::doTexto(bruto));
            // The discount is what the printer really took off: subtotals of 100,00 and then 90,00
            // give 10,00. Text that cannot be read as an amount counts as zero.
            impresso.desconto = impresso.bruto - Dinheiro::nuloComoZero(Dinheiro::doTexto(valor));
            impresso.caixa = numeroCaixaDoDia();
            try {
                // Each coupon has its own transaction, so one that cannot be stored shows its
                // error and does not undo or prevent the others.
                emTransacao(db, [&](Transaction &tx) { gravaCupomDaPreVenda(tx, d, impresso); });
            } catch (const DbError &e) {
                Dialogs::error(e.text());
            }
        }
    }
    gravaGtDia(*api);
    mostraMensagem(QString());
}

// ---------------------------------------------------------------- pending Z and recovery

bool DiaFiscalPdv::recuperaFechamento()
{
    // Closes the cash book when the printer already made today's Z but the closing row was not
    // stored. True only when that row was written now; nothing is printed as a withdrawal.
    if (!impressoraCaixa().fiscal())
        return false;
    const QDate hoje = Clock::today();
    // Compares with today only, so a Z of an earlier movement is not taken up here. A null date,
    // from a till without an emulator, fails the test as well.
    if (movimentoUltimaZ() != hoje)
        return false;
    Contexto c;
    c.tipo = parametroDia("TIPOIMPRES").toInt();
    c.empresa = sessao().EditCoEmpresa.trimmed().toInt();
    c.processo = parametroDia("INDICE").toInt();
    c.numCaixa = numeroCaixaDoDia();
    c.hoje = hoje;
    Caixa::Lancamento l = Caixa::novoLancamento(Caixa::Operacao::Fechamento, c.empresa, c.processo);
    try {
        const Caixa::Dia dia = Caixa::diaDoCaixa(DM->IBDatabase1(), hoje, c.empresa, c.processo);
        // A day that was not opened has nothing to close, and one already closed must not get a
        // second closing row.
        if (!dia.aberto || dia.fechado)
            return false;
        // The closing takes out the whole balance of the day, never less than zero: 150,00 gives a
        // debit of 150,00, and a balance of -20,00 gives 0.
        l.debito = std::max(Dinheiro(),
                            Caixa::totais(DM->IBDatabase1(), Caixa::Periodo{hoje, hoje, c.empresa, c.processo}).saldo());
        l.usuario = sessao().EditCodUSU.trimmed().toInt();
        const QVariant especificacao = Sql::valor(
            DM->IBDatabase1(),
            QStringLiteral("SELECT MAX(ESC_CODIGO) FROM ESPECIFICACAO_CONTA WHERE ESC_COD_TIPO_CONTA = '1'"));
        // With no matching account the entry keeps the value novoLancamento gave it.
        if (!especificacao.isNull())
            l.especificacao = especificacao;
    } catch (const DbError &e) {
        Dialogs::error(e.text());
        return false;
    }
    // The same call as in fechamento, so the left-over pre-sales are cancelled along with the
    // recovered closing.
    const Resultado<int> r = grava(c, Caixa::Operacao::Fechamento, l, true, hoje);
    if (!r) {
        mostraRecusa(r.recusa());
        return false;
    }
    Dialogs::show(QStringLiteral("A Redução Z de hoje foi emitida sem o fechamento do caixa: o fechamento foi gravado."));
    // The post-Z steps, unless a start already completed them.
    if (const Ecf::EmuladorEcf *e = impressoraCaixa().emulador();
        e && reducoesPendentes(e->estado().id.serie).contains(e->estado().crz))
        aposReducao(hoje);
    return true;
}

void DiaFiscalPdv::reducaoZPendente()
{
    // Goes first because it finishes today's Z, steps included; once its note is taken off, the
    // next call does not run them a second time. Both apply to all printer types, and the rest
    // only to a Bematech.
    recuperaFechamento();
    concluiReducoesPendentes();
    if (parametroDia("TIPOIMPRES").toInt() != ImpressoraBematech)
        return;
    Ecf::BematechApi *api = bematech();
    if (!api)
        return;
    EstadoEcf &s = estadoEcf();
    EstadoPdv &pdv = estadoPdv();
    s.limpaTextos();
    pdv.BloqueioFiscal.clear();
    // The status text is emptied before the query, so the comparisons below cannot match an answer
    // from an earlier one.
    auto leStatus = [&] {
        s.StatusECF.clear();
        m_espera.pausa(200);
        s.RetornoBematech = api->Bematech_FI_VerificaImpressoraLigada();
        VerificaStatusBematech();
    };
    leStatus();
    if (s.StatusECF == QLatin1String("Retorno Impressora Fim de Papel")) {
        s.StatusECF = QStringLiteral("Retorno PAF - Fim de Papel");
        Dialogs::show(QStringLiteral("Retorno Impressora: Impressora Fiscal sem Papel, troque a bobina ! "));
        // Without paper a Z could not be printed, so the pending one waits until this method is
        // called again.
        return;
    }
    // Only a pending Z goes on. A coupon open then is cancelled, and the
    // sale in progress on it goes to the books as that cancelled coupon of
    // the Z's movement day, once the Z has given that day (a stop before
    // leaves it to the sale screen's start); one open on today's movement
    // is the sale screen's to take back, and stays.
    if (s.StatusECF != QLatin1String("Reducao Z Pendente"))
        return;
    bool cancelouCupom = false;
    if (Ecf::EmuladorEcf *e = impressoraCaixa().emulador(); e && e->estado().aberto == Ecf::Estado::Documento::Cupom) {
        s.RetornoBematech = api->Bematech_FI_CancelaCupom();
        // If the open coupon cannot be cancelled the Z is not tried, and since it has not been
        // noted yet there is nothing to take back.
        if (!VerificaRetornoBematech(s.RetornoBematech))
            return;
        cancelouCupom = true;
    }
    if (tituloMensagem)
        tituloMensagem(QStringLiteral("Aguarde Redução Z Pendente"));
    mostraMensagem(QStringLiteral("Imprimindo Movimento Pendente"));
    mostraStatus(QStringLiteral("AGUARDE. Emitindo Redução Z Pendente !!!"), QStringLiteral("Imprimindo Movimento Pendente"));
    m_espera.pausa(500);
    // The note comes right before the command; when it cannot be written the reason has been shown
    // already and only the message needs clearing.
    if (!anotaProximaReducao()) {
        mostraMensagem(QString());
        return;
    }
    if (!reducaoZBematech()) {
        // Takes back the note just made. BloqueioFiscal stays as reducaoZBematech set it, so the
        // till remains blocked.
        retiraProximaReducao();
        mostraMensagem(QString());
        return;
    }
    if (cancelouCupom)
        gravaCuponsCancelados(impressorasDoCaixa(), DM->IBDatabase1(), DM->IBDatabaseParametro(), parametroDia("INDICE"),
                              movimentoUltimaZ());
    // Run before the X reading and the pre-sale coupons, while the Z just made is still the last
    // one the library can report on.
    aposReducao(movimentoUltimaZ());
    m_espera.pausa(500);
    s.RetornoBematech = api->Bematech_FI_LeituraX();
    pdv.BloqueioFiscal.clear();
    s.limpaTextos();
    m_espera.pausa(500);
    mostraStatus(QStringLiteral("AGUARDE. Imprimindo PV pendentes !!!"), QString());
    // Unlike in fechamento, these coupons come after the Z and so belong to the new movement;
    // gravaCupomDaPreVenda dates them today accordingly.
    imprimePreVendasBematech();
    m_espera.pausa(500);
    try {
        // The pre-sales are cancelled in the books whether or not their coupons came out, in a
        // transaction of their own because no closing row is stored here.
        emTransacao(DM->IBDatabase1(), [&](Transaction &tx) { cancelaPreVendasRemanescentes(tx, Clock::today()); });
    } catch (const DbError &e) {
        mostraMensagem(QString());
        Dialogs::error(e.text());
    }
    mostraMensagem(QString());
    // The Z only ended the old movement; the cash book for today has not been opened by this
    // method, hence the reminder.
    Dialogs::show(AvisoAbrirCaixa);
    mostraStatus(QString(), QString());
}

} // namespace Pdv
