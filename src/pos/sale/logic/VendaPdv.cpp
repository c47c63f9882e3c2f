/*
 * Sells items at the till while keeping the fiscal printer's coupon, the AUXILIO and AUXILIOVENDA
 * rows and the sale in memory in step. inicia() looks for a sale to resume; vende() and
 * vendeImportada() check an item and hand it to vendeItem(), which opens the coupon if needed,
 * stores the line, sends it to the printer and takes the line back on a refusal. Rows are written
 * before the printer is asked, so a later start can compare the two in concilia(). Values shared
 * with other screens live in estadoVenda() and estadoEcf(), and m_imp.tipo chooses the vendor's
 * branch.
 */
#include "pos/sale/logic/VendaPdv.h"

#include "core/Chaves.h"
#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/Mapeamento.h"
#include "core/Numero.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "fiscal/logic/BematechApi.h"
#include "fiscal/logic/DarumaApi.h"
#include "fiscal/logic/Dllg2Api.h"
#include "fiscal/logic/ElginApi.h"
#include "fiscal/logic/EmuladorEcf.h"
#include "fiscal/logic/MfdEcf.h"
#include "fiscal/logic/Portas.h"
#include "fiscal/logic/SwedaSerialApi.h"
#include "fiscal/logic/ValorItemEcf.h"
#include "pos/payment/logic/FechamentoCupomPdv.h"
#include "pos/presale/logic/ImportaPreVendaPdv.h"
#include "pos/sale/logic/EstadoPdv.h"
#include "pos/sale/logic/ImpressoraCaixa.h"
#include "pos/sale/logic/RetornoBematech.h"
#include "pos/sale/logic/TextosPdv.h"

#include <QDebug>
#include <QRegularExpression>
#include <cmath>
#include <optional>
#include <utility>

namespace Pdv {

namespace {

const QString CaixaAberto = QStringLiteral("C A I X A    A B E R T O");
const QString SemComunicacao = QStringLiteral("SEM COMUNICAÇÃO !");
const QString MensagemSemComunicacao = QStringLiteral(
    "Impossível realializar Vendas: \rVerifique se a impressora Fiscal esta conectada, \re se os botões line, "
    "papel estão ligados.  \rCaso não resolva, feche o sistema Vendral e reinice\ro computador.");
const QString Suporte = QStringLiteral("Em caso de dúvida, procure o suporte técnico do Sistema Vendral.");
const QString Pendencias = QStringLiteral(
    "Existe alguma função pendente na impressora fiscal, entre elas:  \r- Redução Z pode está pendente; \r"
    "- Memória fiscal Lotada, Cumpom Aberto;   \r- Cupom aberto sem finalização; \r- Sem Papel na impressora, "
    "ETC... \rCaso pesista cancele o cupom, \rSe não resolver entre em contato com o suporte \r");
const QString ErroAuxilio = QStringLiteral("Ocorreu um erro na tabela Auxilio Vendas (Não foi possivel gravar!)");
// A counter of the sale (its key, its lines' keys) held by another
// workstation for longer than the lock wait.
const QString ContadorOcupado =
    QStringLiteral("Outra estação está usando o contador das vendas; tente novamente em instantes.");
// How many line keys an item takes from the ITEM counter at once.
constexpr int ChavesPorBloco = 10;
const QString QuantidadeZero = QStringLiteral("A quantidade do produto a ser vendido não pode ser zero.");
// More than a message: vendeNaImpressora() compares m_painel with this text to learn that the
// status analysis reported a command not executed. Changing a letter here without changing the
// text written to the panel would make that comparison fail silently.
const QString ComandoNaoExecutado = QStringLiteral("Comando não executado");
// SITUACAO_ITEM of a line stored before the printer took its item.
const QString LinhaPendente = QStringLiteral("P");

// "0.00" / "0.000" with the decimal comma, no thousands separator.
QString fixo(double v, int casas)
{
    // The decimals are fixed and zeros are kept, so 1234.5 with two places gives "1234,50" and
    // with three "1234,500". Stored prices, printer arguments and panel texts all rely on the
    // comma and on the absence of a thousands point.
    return QString::number(v, 'f', casas).replace(QLatin1Char('.'), QLatin1Char(','));
}

// "ddmmyy" as dd/mm/20yy.
QString dataEcf(const QString &ddmmyy)
{
    // "050324" becomes "05/03/2024"; the century is fixed at 20. A short or empty text does not
    // fail but gives an incomplete date ("//20" for an empty one), which then differs from
    // hojeTexto() wherever the two are compared.
    return ddmmyy.mid(0, 2) + QLatin1Char('/') + ddmmyy.mid(2, 2) + QStringLiteral("/20") + ddmmyy.mid(4, 2);
}

// Has the same shape as the result of dataEcf(), because the printer's day and the computer's day
// are compared as texts and not as dates.
QString hojeTexto()
{
    return Clock::today().toString(QStringLiteral("dd/MM/yyyy"));
}

// A counter as stored: none when the printer gave none.
QVariant contadorOuNulo(const QString &t)
{
    return t.trimmed().isEmpty() ? QVariant() : QVariant(t.trimmed());
}

QString soDigitos(const QString &t)
{
    QString r;
    for (QChar c : t)
        if (c.isDigit())
            r += c;
    return r;
}

// The next sale's key from its counter, taken in a transaction of its own.
// Throws DbError.
int proximaVendaAuxiliar(QSqlDatabase db)
{
    // The commit comes before the key is used, so the counter is not held locked while the printer
    // works or a dialog waits. The price is a gap in the numbering when the sale that took the key
    // is not stored.
    Transaction tx(db);
    const int codigo = int(Chaves::ProximoCodigoNext(tx, QStringLiteral("AUXILIO"), QStringLiteral("CODIGO"),
                                                     QStringLiteral("AUXILIO")));
    tx.commit();
    return codigo;
}

// The product sold and its stock in the session's company; GRADE, SERIE and
// the stock row's presence are read beside them as flags.
const Mapeamento::Coluna<ProdutoVenda> ColunasProdutoVenda[] = {
    {"CODPRODUTO", &ProdutoVenda::codigo},
    {"CODBARRAS", &ProdutoVenda::codBarras},
    {"DESCRICAO", &ProdutoVenda::descricao},
    {"PRECOVENDA", &ProdutoVenda::precoVenda},
    {"VALOR_PRAZO", &ProdutoVenda::valorPrazo},
    {"PRECOATACADO", &ProdutoVenda::precoAtacado},
    {"UNIDADE", &ProdutoVenda::unidade},
    {"SIT_TRIBUTARIA", &ProdutoVenda::aliquota},
    {"PIS_CONF_IR_C_SOCIAL", &ProdutoVenda::cargaTributaria},
    {"EST_QUANTIDADE", &ProdutoVenda::estoque},
};

} // namespace

// Clears what belongs to one sale but leaves NumeroPreVenda, CodOrcamentoPreVenda and
// CodVendedorVenda as they are; novaVenda() clears those itself. The texts at the end go back to
// their working defaults rather than to empty, since vende() and gravaAuxilio() compare them with
// "S" and "N".
void EstadoVenda::reinicia()
{
    NumeroDocumento.clear();
    DocumentoCaixa.clear();
    ContadorCCF.clear();
    NumeroCaixaEcf.clear();
    CodPlanoTexto.clear();
    // The sale's client ends with it, however it ends.
    CodClienteVenda = 0;
    CodClienteTexto.clear();
    CodClienteCupom.clear();
    OrigemVenda.clear();
    DescontoPreVenda.clear();
    ObsVenda.clear();
    CodOrcamentoNovo.clear();
    ChaveItensVenda.clear();
    MovimentaEstoqueCaixa = QStringLiteral("S");
    VendaPorValor = QStringLiteral("N");
    ValorVendaPorValor = QStringLiteral("0");
    PrecoDivisor = QStringLiteral("0");
}

// The object is created by the first call and lives until the process ends. Everyone who calls
// this shares it, so a value left here by one step is seen by the next one, even from another
// VendaPdv.
EstadoVenda &estadoVenda()
{
    static EstadoVenda estado;
    return estado;
}

// Collects the till's drivers and the questions that can be put to its emulator. The pointers are
// those in force at this call, while the functions ask impressoraCaixa() again whenever they run,
// so they follow an emulator that is replaced later. Without an emulator they answer "cannot say"
// or false.
ImpressorasVenda impressorasDoCaixa()
{
    // Static because r.delay keeps its address after this function has returned.
    static Ecf::DelayRelogio relogio;
    ImpressoraCaixa &c = impressoraCaixa();
    ImpressorasVenda r;
    r.tipo = c.tipo();
    r.bematech = c.bematech();
    r.daruma = c.daruma();
    r.elgin = c.acessoElgin();
    r.sweda = c.acessoSweda();
    r.dataregis = c.tipo() == ImpressoraDataregis ? c.DriverDataregis() : nullptr;
    r.delay = &relogio;
    r.cupomAberto = []() -> std::optional<CupomImpressora> {
        // No value means that nothing is known about an open coupon, either because there is no
        // emulator or because it holds no coupon. The recovery code reads that as a reason to
        // leave stored lines alone, not as proof that the coupon is empty.
        const Ecf::EmuladorEcf *ecf = impressoraCaixa().emulador();
        if (!ecf || !ecf->estado().cupom)
            return std::nullopt;
        const Ecf::Cupom &cupom = *ecf->estado().cupom;
        if (cupom.estagio == Ecf::Cupom::Estagio::Fechado || cupom.estagio == Ecf::Cupom::Estagio::Cancelado)
            return std::nullopt;
        CupomImpressora c;
        // 1, 2 and 3 stand for totalled, paying and paid; an earlier stage keeps the initial value
        // of the field. retomaCupomSemVenda() takes a stage of 1 or more as a closing already
        // begun, so the order of these numbers matters.
        switch (cupom.estagio) {
        case Ecf::Cupom::Estagio::Totalizado: c.estagio = 1; break;
        case Ecf::Cupom::Estagio::Pagando: c.estagio = 2; break;
        case Ecf::Cupom::Estagio::Pago: c.estagio = 3; break;
        default: break;
        }
        c.pagamentos = int(cupom.pagamentos.size());
        c.coo = QString::number(cupom.coo).rightJustified(6, QLatin1Char('0'));
        for (const Ecf::Item &i : cupom.itens) {
            // Cancelled items count too: a cancelled item keeps its number on the coupon. With
            // items 1, 2 and a cancelled 3 the result is 3, and the next item sold must be number
            // 4.
            c.ultimoItem = std::max(c.ultimoItem, i.numero);
            if (i.cancelado)
                c.cancelados << i.numero;
            c.itens << ItemImpressora{i.numero, i.codigo, i.descricao, i.aliquota, i.quantidadeMilesimos,
                                      i.precoMilesimos, i.total, i.cancelado};
        }
        return c;
    };
    // Whether the emulator's last coupon is `coo` and at `estagio`.
    auto cupomNoEstagio = [](const QString &coo, Ecf::Cupom::Estagio estagio) {
        const Ecf::EmuladorEcf *ecf = impressoraCaixa().emulador();
        if (!ecf || !ecf->estado().cupom)
            return false;
        const Ecf::Cupom &cupom = *ecf->estado().cupom;
        return cupom.estagio == estagio && cupom.coo == coo.trimmed().toInt();
    };
    // How coupon `coo` ended: its last coupon by its stage, an earlier one by
    // its document in the detail memory (cancelled then, or by a
    // cancellation afterwards); none when the printer cannot say.
    auto cupomCancelado = [cupomNoEstagio](const QString &coo) -> std::optional<bool> {
        const Ecf::EmuladorEcf *ecf = impressoraCaixa().emulador();
        const int numero = coo.trimmed().toInt();
        // A text that is not a number also ends here, because toInt() gives 0 for it.
        if (!ecf || !ecf->estado().cupom || numero <= 0)
            return std::nullopt;
        if (ecf->estado().cupom->coo == numero) {
            if (cupomNoEstagio(coo, Ecf::Cupom::Estagio::Cancelado))
                return true;
            if (cupomNoEstagio(coo, Ecf::Cupom::Estagio::Fechado))
                return false;
            return std::nullopt;
        }
        // A number above the printer's current counter has not been issued by it yet, so nothing
        // can be said about that coupon.
        if (numero > ecf->estado().coo)
            return std::nullopt;
        // The number is padded as the cancellation document prints it: for coupon 42 the line
        // looked for contains "COO do cupom cancelado: 000042".
        const QString cancelado = QStringLiteral("COO do cupom cancelado: ") +
                                  QString::number(numero).rightJustified(6, QLatin1Char('0'));
        // Set once the coupon's own document has been met. Cancellation documents count only after
        // that point, so the loop depends on the memory's documents coming in the order they were
        // printed.
        bool emitido = false;
        for (const Ecf::DocumentoMfd &d : Ecf::documentosMfd(ecf->bobina())) {
            if (d.coo == numero) {
                // The number belongs to another kind of document, so the question about a coupon
                // has no answer; returning false here would report it as a closed sale.
                if (d.titulo != QLatin1String("CUPOM FISCAL"))
                    return std::nullopt;
                for (const QString &l : d.linhas)
                    if (l.contains(QLatin1String("CUPOM FISCAL CANCELADO")))
                        return true;
                emitido = true;
            } else if (emitido && d.titulo == QLatin1String("CANCELAMENTO")) {
                for (const QString &l : d.linhas)
                    if (l.contains(cancelado))
                        return true;
            }
        }
        // Found and without a cancellation means closed; not found in the memory means unknown.
        // The two must stay apart, because cupomFechado() would otherwise vouch for a coupon
        // nobody has seen.
        return emitido ? std::optional<bool>(false) : std::nullopt;
    };
    // An unknown outcome gives false here and also in cupomCancelado below. A false from one of
    // them is therefore no proof of the other; a caller that needs certainty must look for a true.
    r.cupomFechado = [cupomCancelado](const QString &coo) {
        const std::optional<bool> c = cupomCancelado(coo);
        return c && !*c;
    };
    r.vinculadoAberto = [] {
        const Ecf::EmuladorEcf *ecf = impressoraCaixa().emulador();
        return ecf && ecf->estado().aberto == Ecf::Estado::Documento::Vinculado;
    };
    r.cupomCancelado = [cupomCancelado](const QString &coo) {
        const std::optional<bool> c = cupomCancelado(coo);
        return c && *c;
    };
    return r;
}

// The panel function installed here captures this, so the object must stay at its address and the
// destructor must take the function out again. With two of these objects alive, they have to be
// destroyed in the reverse order of their creation, or the panel of the wrong one is put back.
VendaPdv::VendaPdv(ImpressorasVenda impressoras, QSqlDatabase banco, QSqlDatabase parametros)
    : m_imp(impressoras), m_db(banco), m_param(parametros), m_leitura(std::make_unique<LeituraContinua>(m_db))
{
    // m_daruma wraps the driver and keeps its last return code. It is created when the driver is
    // given, so testing m_imp.daruma before using m_daruma covers both.
    if (m_imp.daruma)
        m_daruma = std::make_unique<Ecf::AcessoDaruma>(*m_imp.daruma);
    m_painelAntes = usaPainelMensagem([this](const QString &t) { mostraPainel(t); });
}

VendaPdv::~VendaPdv()
{
    // Puts back the panel that was installed before this object; otherwise
    // VerificaRetornoBematech() would later call into an object that is gone.
    usaPainelMensagem(std::move(m_painelAntes));
}

QVariant VendaPdv::parametro(const QString &coluna) const
{
    // The column is joined into the statement and cannot be bound as a value, which is why it goes
    // through Sql::nome. When there is no value the callers turn the result into an empty text.
    return Sql::valor(m_param, QStringLiteral("SELECT FIRST 1 %1 FROM PARAMETROS").arg(Sql::nome(coluna)));
}

void VendaPdv::mostraPainel(const QString &texto)
{
    // Stored before aoMudar runs, so a screen that reads the panel inside the callback sees the
    // new text. The text is kept even when no screen listens, because the Bematech branches read
    // m_painel back.
    m_painel = texto;
    if (aoMudar)
        aoMudar();
}

void VendaPdv::pausa(int ms)
{
    if (m_imp.delay)
        m_imp.delay->pausa(ms);
}

// Builds the refusal that the caller returns. A null panel text, QString(), leaves the panel
// untouched, whereas an empty but non-null one would blank it. With reset the shown product is
// cleared and the quantity goes back to "01"; callers pass false when the cashier's quantity
// should survive or has already been handled.
Recusa VendaPdv::recusa(const QString &painel, const QString &mensagem, bool reset)
{
    if (!painel.isNull())
        mostraPainel(painel);
    if (reset)
        resetEntrada();
    return Recusa{mensagem, QStringLiteral("Edit3"), Dialogs::Kind::Info};
}

void VendaPdv::resetEntrada()
{
    limpaProdutoMostrado();
    m_quantidade = QStringLiteral("01");
}

void VendaPdv::limpaProdutoMostrado()
{
    m_descricao.clear();
    m_precoMostrado.clear();
    m_unidade.clear();
    m_qtdMostrada.clear();
}

void VendaPdv::mostraProduto(const ProdutoVenda &p, double quantidade, Dinheiro preco)
{
    m_descricao = p.descricao;
    m_unidade = p.unidade;
    m_qtdMostrada = fixo(quantidade, 3);
    m_precoMostrado = QStringLiteral("R$ ") + preco.texto();
}

// Price and product travel as a pair: an empty price also drops the product code. vende() takes
// both out with the next code typed and uses the price when that code turns out to be the same
// product.
void VendaPdv::definePrecoEscolhido(int produto, const QString &preco)
{
    EstadoVenda &e = estadoVenda();
    e.PrecoItem = preco;
    e.ProdutoPrecoItem = preco.isEmpty() ? 0 : produto;
}

void VendaPdv::esquecePrecoEscolhido()
{
    definePrecoEscolhido(0, QString());
}

QString VendaPdv::textoTotal() const
{
    return QStringLiteral("R$ ") + m_total.texto();
}

// Asks the database and not m_linhasGravadas. A sale whose row exists but has no line, such as one
// whose first item was refused after the coupon opened, answers false. The test on
// m_auxilioGravado saves the query when no row was written.
bool VendaPdv::temLinhas() const
{
    if (!m_auxilioGravado)
        return false;
    return Sql::valor(m_db, QStringLiteral("SELECT FIRST 1 1 FROM AUXILIOVENDA WHERE CODIGO = ?"), {m_auxilio})
        .isValid();
}

// Forgets the sale in memory and touches no row, so a sale still open in the database can be found
// again by recupera(). m_idLivre and m_idFim are left alone on purpose: line keys already reserved
// serve the next sale.
void VendaPdv::esvazia()
{
    estadoVenda().reinicia();
    m_preview.clear();
    m_total = Dinheiro();
    m_contadorItens = 0;
    m_auxilio = 0;
    m_auxilioGravado = false;
    m_cupomAberto = false;
    m_linhasGravadas = false;
    m_cooPendente = false;
    m_numeroCupom.clear();
}

// The order matters. m_caixa must be known before recupera(), whose queries filter by it. An open
// card receipt is ended before the coupon number is read, since it holds the printer. The entry
// fields are reset last, after a resumed sale has filled the preview below the heading.
void VendaPdv::inicia()
{
    esvazia();
    m_recuperou = false;
    m_caixa = parametro(QStringLiteral("INDICE")).toString().trimmed();
    // The stored word works in reverse: "NAO" in ESTOQUEN switches the stock check of
    // verificaEstoque() on, and another value or none switches it off.
    m_controlaEstoque = parametro(QStringLiteral("ESTOQUEN")).toString().trimmed() == QLatin1String("NAO");

    if (m_imp.tipo == ImpressoraDataregis && m_imp.dataregis) {
        // The driver is closed before it is started, so that a channel left over from an earlier
        // start does not stand in the way. Here 0 means success; a failure is shown and the start
        // goes on.
        m_imp.dataregis->EncerraDriver();
        if (m_imp.dataregis->IniciaDriver(QStringLiteral("COM1")) != 0)
            Dialogs::show(QStringLiteral("Dataregis Erro na inicialização do canal"));
    }
    if (m_imp.tipo == ImpressoraElgin && m_imp.elgin) {
        // The port is opened again once the closing was accepted. If the closing fails the port is
        // left as it is and the start continues.
        if (m_imp.elgin->ElginAnalisaRetorno(m_imp.elgin->ElginFechaPortaSerial()))
            m_imp.elgin->ElginAnalisaRetorno(m_imp.elgin->ElginAbrePortaSerial());
    }
    mostraPainel(CaixaAberto);
    cabecalho();
    encerraVinculado();
    const QString coo = leCoo();
    m_recuperou = recupera(coo);
    resetEntrada();
}

// Goes further than esvazia(): the pre-sale references, the seller, the discount or surcharge and
// the amount received are cleared as well, since reinicia() keeps them. Taking the key now is a
// convenience; with m_auxilio at 0, vendeItem() takes one itself.
void VendaPdv::novaVenda()
{
    esvazia();
    EstadoVenda &e = estadoVenda();
    e.NumeroPreVenda.clear();
    e.CodOrcamentoPreVenda.clear();
    e.CodVendedorVenda = 0;
    e.ValorDescAcresc.clear();
    e.ValorRecebido.clear();
    // The next sale's key from its counter; its row is written with its
    // first item, as any sale's.
    try {
        m_auxilio = proximaVendaAuxiliar(m_db);
    } catch (const std::exception &) {
        m_auxilio = 0; // taken with the first item instead
    }
    mostraPainel(CaixaAberto);
    cabecalho();
    resetEntrada();
}

void VendaPdv::guardaGrandeTotal()
{
    if (m_imp.tipo == ImpressoraBematech && m_imp.bematech)
        gravaGrandeTotal();
}

void VendaPdv::encerra()
{
    if (m_imp.tipo == ImpressoraElgin && m_imp.elgin)
        m_imp.elgin->ElginAnalisaRetorno(m_imp.elgin->ElginFechaPortaSerial());
}

void VendaPdv::cabecalho()
{
    const QVariantList p = [&] {
        // Without a row the list is still filled with seven invalid values, so the lookups by
        // index below stay within range and the heading prints blanks.
        QSqlQuery q = Sql::consulta(
            m_param, QStringLiteral("SELECT FIRST 1 NOME, ENDERECO, CGC, IE, TELEFONE, INDICE, NRLOJA FROM PARAMETROS"));
        QVariantList r;
        if (q.next())
            for (int i = 0; i < 7; ++i)
                r << q.value(i);
        else
            for (int i = 0; i < 7; ++i)
                r << QVariant();
        return r;
    }();
    auto t = [&](int i) { return p.at(i).toString(); };
    m_preview << t(0).rightJustified(28, QLatin1Char(' '));
    m_preview << t(1) + QLatin1Char(' ');
    m_preview << QStringLiteral("CNPJ:") + t(2) + QStringLiteral("  ") + QStringLiteral("IE:") + t(3);
    m_preview << t(4) + QStringLiteral("   CAIXA: ") + t(5) + QStringLiteral("  Filial: ") + t(6);
    // Types 1 to 6 head the preview as a fiscal coupon, others as a pre-sale. vendeItem() uses the
    // same range when it decides whether a coupon is open, so the two must change together.
    m_preview << (m_imp.tipo > 6 || m_imp.tipo < 1 ? QStringLiteral("        ###   PRE-VENDA   ###         ")
                                                  : QStringLiteral("  ###  C U P O M    F I S C A L  ###  "));
    m_preview << QString(38, QLatin1Char('='));
    m_preview << QStringLiteral("CODIGO     DESCRICAO");
    m_preview << QStringLiteral("QTDE   X   PREÇO UNIT.     TOTAL");
    m_preview << QString(44, QLatin1Char('='));
}

void VendaPdv::encerraVinculado()
{
    // A card's receipt left open by a stop in its printing holds the
    // printer: it is ended, as the card close ends it.
    if (!m_imp.vinculadoAberto || !m_imp.vinculadoAberto())
        return;
    // Each vendor reports success in its own way: a return of exactly 1 for Bematech and Daruma,
    // and the verdict of ElginAnalisaRetorno for Elgin. The flag brings them together for the test
    // after the switch.
    bool encerrado = false;
    switch (m_imp.tipo) {
    case ImpressoraBematech:
        if (m_imp.bematech) {
            estadoEcf().RetornoBematech = m_imp.bematech->Bematech_FI_FechaComprovanteNaoFiscalVinculado();
            encerrado = estadoEcf().RetornoBematech == 1;
        }
        break;
    case ImpressoraDaruma:
        if (m_imp.daruma) {
            m_daruma->RetornoDaruma = m_imp.daruma->Daruma_FI_FechaComprovanteNaoFiscalVinculado();
            encerrado = m_daruma->RetornoDaruma == 1;
        }
        break;
    case ImpressoraElgin:
        if (m_imp.elgin)
            encerrado = m_imp.elgin->ElginAnalisaRetorno(
                m_imp.elgin->ElginTerminaFechamentoCupom(QStringLiteral("Sistema Vendral ")));
        break;
    default:
        break;
    }
    // The printer is asked again, and the message appears when it confirms that the receipt is no
    // longer open. A command that was accepted without ending the receipt is not announced as
    // done.
    if (encerrado && !m_imp.vinculadoAberto())
        Dialogs::show(QStringLiteral("O comprovante do cartão ficou aberto na impressora fiscal e foi encerrado."));
}

// Reads the number of the printer's current coupon. An empty result means no driver, no answer or
// a type without a branch here, and recupera() then gives up at once. The pause before a question
// leaves the printer time between commands.
QString VendaPdv::leCoo()
{
    QString coo;
    switch (m_imp.tipo) {
    case ImpressoraDataregis:
        if (m_imp.dataregis) {
            pausa(200);
            QString v;
            // The driver may give a longer number; the last six characters are kept, so
            // "0000012345" gives "012345". abreNaImpressora() cuts the number in the same way,
            // which lets the stored NUMERO_CUPOM be found by equality.
            if (m_imp.dataregis->LeInteiro(QStringLiteral("COO"), v) == 0)
                coo = v.right(6);
        }
        break;
    case ImpressoraBematech:
        if (m_imp.bematech) {
            pausa(200);
            EstadoEcf &s = estadoEcf();
            s.RetornoBematech = m_imp.bematech->Bematech_FI_VerificaImpressoraLigada();
            VerificaRetornoBematech(s.RetornoBematech);
            pausa(200);
            // Six digits and the closing NUL that the library writes; a shorter buffer would be
            // overrun. TextoDoBuffer() then cuts at the NUL.
            QByteArray b(7, '\0');
            s.RetornoBematech = m_imp.bematech->Bematech_FI_NumeroCupom(b.data());
            // The status analysis may say no although the number itself was read, for instance
            // when it objects to the printer's state. A return code of 1 is enough to use the
            // number; VerificaRetornoBematech() does not change that code.
            if (VerificaRetornoBematech(s.RetornoBematech) || s.RetornoBematech == 1)
                coo = TextoDoBuffer(b);
            s.NumeroCupomECF = coo;
        }
        break;
    case ImpressoraDaruma:
        if (m_imp.daruma) {
            pausa(200);
            QByteArray b(7, '\0');
            m_daruma->RetornoDaruma = m_imp.daruma->Daruma_FI_NumeroCupom(b.data());
            m_daruma->DarumaAnalisaRetorno();
            if (m_daruma->RetornoDaruma == 1)
                coo = TextoDoBuffer(b);
        }
        break;
    case ImpressoraElgin:
        if (m_imp.elgin) {
            pausa(200);
            QString c;
            if (m_imp.elgin->ElginAnalisaRetorno(m_imp.elgin->ElginNumeroCupom(c)))
                coo = c.trimmed();
        }
        break;
    case ImpressoraSweda:
        if (m_imp.sweda) {
            pausa(200);
            coo = m_imp.sweda->SwedaNumeroCupom();
        }
        break;
    default:
        break;
    }
    return coo;
}

// Tries the cases from the most to the least settled: a sale closed on the printer, a cancelled
// one, this till's open sale with lines, its row without lines, and last a coupon without a row. A
// false does not mean that nothing is open: a row without lines goes on with its coupon and still
// returns false. An empty number ends the search.
bool VendaPdv::recupera(const QString &coo)
{
    if (coo.isEmpty())
        return false;
    // Every sale of this till whose coupon the printer closed before the
    // till could record it is offered for recording (at every start until
    // it is), never taken back as an open sale.
    if (retomaVendaFechada(*this, coo, m_caixa)) {
        descartaIntencoes();
        return false;
    }
    // Every sale of this till whose coupon the printer cancelled before it
    // was recorded, the current coupon or an earlier one (another document
    // may have followed it before this start).
    if (descartaCancelada(coo)) {
        descartaIntencoes();
        return false;
    }
    // FINALIZADO holds the till's own index (m_caixa) in these rows and is not a yes/no flag; it
    // keeps the sales of two tills apart when their printers reach the same coupon number. The
    // newest row wins when several match.
    const QVariant ultima = Sql::valor(
        m_db,
        QStringLiteral("SELECT FIRST 1 CODIGO FROM AUXILIO WHERE NUMERO_CUPOM = ? AND FINALIZADO = ? ORDER BY CODIGO DESC"),
        {coo, m_caixa});
    // Runs before the sale is read, because it may delete lines and change VALOR_VENDA. If it
    // drops the last line, the EXISTS test below no longer matches and the sale is handled as a
    // row without lines.
    if (ultima.isValid())
        concilia(ultima.toInt());
    // This till's open sale on the printer's current coupon: another till's
    // sale with the same coupon number is never taken.
    QSqlQuery q = Sql::consulta(
        m_db,
        QStringLiteral("SELECT A.CODIGO, A.VALOR_VENDA FROM AUXILIO A WHERE A.NUMERO_CUPOM = ? AND A.FINALIZADO = ? "
                       "AND EXISTS (SELECT 1 FROM AUXILIOVENDA V WHERE V.CODIGO = A.CODIGO) ORDER BY A.CODIGO DESC"),
        {coo, m_caixa});
    if (!q.next()) {
        // A coupon opened on the printer whose first item it refused: the
        // sale's row, without lines, goes on with that coupon (opening it
        // again would be refused).
        const QVariant vazia = Sql::valor(
            m_db,
            QStringLiteral("SELECT FIRST 1 CODIGO FROM AUXILIO WHERE NUMERO_CUPOM = ? AND FINALIZADO = ? "
                           "ORDER BY CODIGO DESC"),
            {coo, m_caixa});
        const std::optional<CupomImpressora> cupom = m_imp.cupomAberto ? m_imp.cupomAberto() : std::nullopt;
        // Compared as numbers, so "000123" and "123" are the same coupon despite the vendors'
        // different padding.
        const bool abertoNaImpressora = cupom && cupom->coo.toInt() == coo.toInt();
        // The row is resumed when the printer cannot say what it holds, or holds this same coupon
        // without items. If the coupon does have items, resuming an empty row would lose them, so
        // the case falls through to retomaCupomSemVenda(), which rebuilds the lines from the
        // printer.
        if (vazia.isValid() && (!cupom || abertoNaImpressora) && !(cupom && !cupom->itens.isEmpty())) {
            m_auxilio = vazia.toInt();
            m_auxilioGravado = true;
            m_cupomAberto = true;
            m_numeroCupom = coo;
            estadoVenda().NumeroDocumento = coo;
            estadoVenda().DocumentoCaixa = coo;
            // The CCF and the box number lived in memory and went with the earlier run, so they
            // are asked from the printer again before the sale is closed with them.
            leContadoresImpressora();
            descartaIntencoes();
            return false;
        }
        // The printer's open coupon without its sale at this till (the till
        // stopped between the opening and the row's coupon number).
        if (abertoNaImpressora) {
            CupomImpressora c = *cupom;
            c.coo = coo; // as this vendor's reading gives it
            return retomaCupomSemVenda(c);
        }
        descartaIntencoes();
        return false;
    }
    m_auxilio = q.value(0).toInt();
    // The stored total is used and the lines are not added up again; concilia() above has already
    // corrected it.
    m_total = Dinheiro::doBanco(q.value(1));
    m_auxilioGravado = true;
    m_linhasGravadas = true;
    m_cupomAberto = true;
    m_numeroCupom = coo;
    Dialogs::show(QStringLiteral("Existe Cupom Aberto"));
    QSqlQuery l = Sql::consulta(m_db,
                                QStringLiteral("SELECT NUMERO, CODIGOPROD, PRODUTO, QUANT, VALOR FROM AUXILIOVENDA "
                                               "WHERE CODIGO = ? ORDER BY NUMERO, COD_ID"),
                                {m_auxilio});
    m_contadorItens = 0;
    while (l.next()) {
        // The highest number counts, not how many lines there are. Return lines are stored with
        // number 0, so lines numbered 1, 2 and 0 give 2, and the next item becomes 3, as on the
        // printer.
        m_contadorItens = std::max(m_contadorItens, l.value(0).toInt());
        m_preview << l.value(1).toString() + QStringLiteral("     ") + l.value(2).toString();
        m_preview << l.value(3).toString() + QStringLiteral("   X   ") + QStringLiteral(" R$ ") + l.value(4).toString();
    }
    EstadoVenda &e = estadoVenda();
    e.NumeroDocumento = coo;
    e.DocumentoCaixa = coo;
    leContadoresImpressora();
    // An imported pre-sale goes on as one: the closing deletes its row and
    // moves the stock only when the import did not.
    QSqlQuery o = Sql::consulta(m_db,
                                QStringLiteral("SELECT ORIGEM_VENDA, NUMERO_PREVENDA, COD_ORCAMENTO_PREVENDA, "
                                               "MOVIMENTA_ESTOQUE, COD_CLIENTE FROM AUXILIO WHERE CODIGO = ?"),
                                {m_auxilio});
    const bool temLinha = o.next();
    // The client chosen for the sale (F6) goes on with it.
    if (temLinha && o.value(4).toInt() > 0) {
        e.CodClienteVenda = o.value(4).toInt();
        e.CodClienteTexto = QString::number(e.CodClienteVenda);
        e.CodClienteCupom = e.CodClienteTexto;
    }
    if (temLinha && !o.value(0).toString().trimmed().isEmpty()) {
        e.OrigemVenda = o.value(0).toString().trimmed();
        e.NumeroPreVenda = o.value(1).toString().trimmed();
        e.CodOrcamentoPreVenda = o.value(2).toString().trimmed();
        // Nothing but "N" means that the import already moved the stock. An empty or missing value
        // becomes "S", so the stock is still moved at the closing.
        e.MovimentaEstoqueCaixa = o.value(3).toString().trimmed() == QLatin1String("N") ? QStringLiteral("N")
                                                                                         : QStringLiteral("S");
        retomaPreVenda(m_db, m_auxilio);
    }
    descartaIntencoes();
    return true;
}

void VendaPdv::descartaIntencoes()
{
    // Rows stored for an opening the printer never made (or whose coupon is
    // gone): no coupon number, no line.
    try {
        // Three conditions protect other rows: FINALIZADO leaves out those of other tills, the
        // code leaves out the sale now held in m_auxilio, and the missing lines leave out a sale
        // with content. Widening one of them could delete a live sale.
        emTransacao(m_db, [&](Transaction &tx) {
            Sql::executa(tx,
                         QStringLiteral("DELETE FROM AUXILIO A WHERE A.FINALIZADO = ? AND A.NUMERO_CUPOM IS NULL AND "
                                        "A.CODIGO <> ? AND NOT EXISTS (SELECT 1 FROM AUXILIOVENDA V WHERE "
                                        "V.CODIGO = A.CODIGO)"),
                         {m_caixa, m_auxilio});
        });
    } catch (const std::exception &) {
        // Tried again at the next start.
    }
}

// Handles a coupon open on the printer for which this till has no sale with lines. It first
// matches the printer's items to products, then looks for the bare row stored before the opening,
// and then either cancels the coupon or rebuilds the sale from the printer's own figures. It
// returns true when the sale was rebuilt and false when the coupon was cancelled or something
// failed.
bool VendaPdv::retomaCupomSemVenda(const CupomImpressora &cupom)
{
    const QString coo = cupom.coo;
    // The products of the printer's items, by the bar code each was sold with.
    struct Linha {
        ItemImpressora item;
        int produto = 0;
        QString descricao, aliquota;
    };
    QList<Linha> linhas;
    // One unknown product is enough to end the matching: the coupon as a whole can then not be
    // recorded faithfully, which counts as a reason to cancel it below.
    bool todos = true;
    for (const ItemImpressora &i : cupom.itens) {
        QSqlQuery q = Sql::consulta(
            m_db, QStringLiteral("SELECT FIRST 1 CODPRODUTO, DESCRICAO, SIT_TRIBUTARIA FROM PRODUTOS WHERE CODBARRAS = ?"),
            {i.codigo.trimmed()});
        if (!q.next()) {
            todos = false;
            break;
        }
        linhas << Linha{i, q.value(0).toInt(), q.value(1).toString(), q.value(2).toString().trimmed()};
    }
    QVariant intencao;
    bool importada = false;
    {
        // Looks for the row that abreCupom() left: no coupon number yet, or already this one, and
        // no lines. The newest is taken. A filled ORIGEM_VENDA marks it as the opening of an
        // imported pre-sale.
        QSqlQuery q = Sql::consulta(
            m_db,
            QStringLiteral("SELECT FIRST 1 A.CODIGO, A.ORIGEM_VENDA FROM AUXILIO A WHERE A.FINALIZADO = ? AND "
                           "(A.NUMERO_CUPOM IS NULL OR A.NUMERO_CUPOM = ?) AND NOT EXISTS (SELECT 1 FROM AUXILIOVENDA V "
                           "WHERE V.CODIGO = A.CODIGO) ORDER BY A.CODIGO DESC"),
            {m_caixa, coo});
        if (q.next()) {
            intencao = q.value(0);
            importada = !q.value(1).toString().trimmed().isEmpty();
        }
    }
    // A coupon whose closing began holds payments the till never stored, and
    // an item of a product this shop does not know cannot be recorded; a
    // pre-sale's coupon stopped before its first line is imported again on
    // a new one: the printer cancels it (the Dataregis driver cannot, so it
    // is taken back).
    const bool cancela = (cupom.estagio >= 1 || !todos || (importada && linhas.isEmpty())) &&
                         m_imp.tipo != ImpressoraDataregis;
    if (cancela) {
        // cancelaCupom() takes no arguments, so the row and the coupon are first put in the
        // members as if they were the current sale. A key of 0 with m_auxilioGravado false says
        // that there is no row behind the coupon.
        m_auxilio = intencao.isValid() ? intencao.toInt() : 0;
        m_auxilioGravado = intencao.isValid();
        m_cupomAberto = true;
        m_numeroCupom = coo;
        if (auto r = cancelaCupom(); !r) {
            Dialogs::error(QStringLiteral("O cupom %1 está aberto na impressora fiscal sem a sua venda neste caixa, e "
                                          "a impressora não o cancelou: %2\rCancele o cupom (F4) antes de vender.")
                               .arg(coo, r.recusa().mensagem));
            // The sale screen keeps the coupon open, so F4 can cancel it.
            m_cupomAberto = true;
            m_numeroCupom = coo;
            return false;
        }
        Dialogs::show(QStringLiteral("O cupom %1 estava aberto na impressora fiscal sem a sua venda neste caixa e foi "
                                     "cancelado na impressora.\rO caixa está pronto para a próxima venda.")
                          .arg(coo));
        return false;
    }
    // Taken back: the row (the one stored before the opening, or a new one)
    // with the coupon's number and the printer's items as its lines.
    int auxilio = intencao.isValid() ? intencao.toInt() : 0;
    // Adds the totals the printer itself computed, leaving cancelled items out: 10,00 and 2,50
    // beside a cancelled 5,00 give 12,50. Working them out again from quantity and price could
    // differ by a cent from the coupon.
    Dinheiro total;
    for (const Linha &l : linhas)
        if (!l.item.cancelado)
            total += l.item.total;
    try {
        // Taken outside the transaction below, because proximaVendaAuxiliar() opens and commits
        // one of its own. It is skipped when the bare row already has a key.
        if (auxilio == 0)
            auxilio = proximaVendaAuxiliar(m_db);
        emTransacao(m_db, [&](Transaction &tx) {
            // For an existing row the COALESCE and NULLIF pair keeps a document number already
            // there, such as that of a pre-sale, and writes the coupon's number when the column is
            // 0 or NULL.
            if (intencao.isValid())
                Sql::executa(tx,
                             QStringLiteral("UPDATE AUXILIO SET NUMERO_CUPOM = ?, COD_DOCUMENTO = COALESCE(NULLIF("
                                            "COD_DOCUMENTO, 0), ?), VALOR_VENDA = ? WHERE CODIGO = ?"),
                             {coo, coo.toInt(), total.reais(), auxilio});
            else
                Sql::executa(tx,
                             QStringLiteral("INSERT INTO AUXILIO (CODIGO, COD_DOCUMENTO, COD_CLIENTE, COD_VENDEDOR, "
                                            "NUMERO_CUPOM, VALOR_VENDA, FINALIZADO, MOVIMENTA_ESTOQUE) VALUES (?, ?, 0, 0, "
                                            "?, ?, ?, 'S')"),
                             {auxilio, coo.toInt(), coo, total.reais(), m_caixa});
            if (linhas.isEmpty())
                return;
            // Reserves as many keys as there are lines in one update. With ITEM at 500 and three
            // lines, the old value 500 is the first key, the lines take 500, 501 and 502, and the
            // counter is left at 503.
            QSqlQuery contador = Sql::executa(
                tx, QStringLiteral("UPDATE NEXT SET ITEM = COALESCE(ITEM, 0) + ? RETURNING OLD.ITEM, NEW.ITEM"),
                {int(linhas.size())});
            // An UPDATE ... RETURNING that matches no row can still give back a row of NULLs, so
            // the new value is tested as well. Without this, lines would be stored under keys
            // counted from 0.
            if (!Sql::proxima(contador) || contador.value(1).isNull())
                throw DbError(QStringLiteral("A tabela NEXT não tem a sua linha."));
            qint64 codId = contador.value(0).toLongLong();
            contador.finish();
            for (const Linha &l : linhas) {
                const double qtd = double(l.item.quantidadeMilesimos) / 1000.0;
                QString quant = fixo(qtd, 3);
                // Trailing zeros go, and then the comma: "1,500" becomes "1,5" and "2,000" becomes
                // "2". Testing for the comma on each pass stops the loop in time, so "10,000" ends
                // as "10" and not as "1".
                while (quant.contains(QLatin1Char(',')) && (quant.endsWith(QLatin1Char('0')) || quant.endsWith(QLatin1Char(','))))
                    quant.chop(1);
                // The printer's price is in thousandths: 2990 becomes "2,99".
                const QString preco = fixo(double(l.item.precoMilesimos) / 1000.0, 2);
                // Cancelled items are stored too, marked "C", so that the numbers of the lines
                // keep matching those on the coupon. An empty tax situation becomes "01", the same
                // default localizaProduto() uses.
                Sql::executa(tx,
                             QStringLiteral("INSERT INTO AUXILIOVENDA (CODIGO, COD_ID, NUMERO, PRODUTO, QUANT, "
                                            "CODIGOPROD, VALOR, ALIQUOTA, SITUACAO_ITEM) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                             {auxilio, codId++, l.item.numero, l.descricao, quant, QString::number(l.produto), preco,
                              l.aliquota.isEmpty() ? QStringLiteral("01") : l.aliquota,
                              l.item.cancelado ? QStringLiteral("C") : QStringLiteral("N")});
            }
        });
    } catch (const std::exception &) {
        Dialogs::error(ErroAuxilio);
        return false;
    }
    // The members change after the commit, so a failed write leaves the sale in memory empty and
    // not half filled.
    m_auxilio = auxilio;
    m_total = total;
    m_auxilioGravado = true;
    m_linhasGravadas = !linhas.isEmpty();
    m_cupomAberto = true;
    m_numeroCupom = coo;
    // Continues from the printer's last number, cancelled items included; the number of lines
    // could lag behind it.
    m_contadorItens = cupom.ultimoItem;
    EstadoVenda &e = estadoVenda();
    e.NumeroDocumento = coo;
    e.DocumentoCaixa = coo;
    leContadoresImpressora();
    Dialogs::show(QStringLiteral("Existe Cupom Aberto"));
    for (const Linha &l : linhas) {
        m_preview << QString::number(l.produto) + QStringLiteral("     ") + l.descricao;
        m_preview << formataMilesimos(double(l.item.quantidadeMilesimos) / 1000.0, false) + QStringLiteral("   X   ") +
                         QStringLiteral(" R$ ") + fixo(double(l.item.precoMilesimos) / 1000.0, 2);
    }
    descartaIntencoes();
    return true;
}

bool VendaPdv::concilia(int auxilio)
{
    // A till stopped around a printer call left the database one step behind
    // or ahead of the printer: a line the printer's open coupon does not hold
    // (its number beyond the printer's last item) is dropped; a live line
    // whose item the printer cancelled is marked cancelled. A line still
    // pending ("P", written by an earlier version) is kept when the printer
    // has its item, else dropped. The sale's total follows. When the printer
    // cannot say what its coupon holds, the lines stay as they are.
    const std::optional<CupomImpressora> cupom = m_imp.cupomAberto ? m_imp.cupomAberto() : std::nullopt;
    struct Linha {
        QVariant codId;
        int numero;
        QString quant, valor, situacao, grade, produto;
    };
    // Lines with number 0 are left out unless they are pending: a return line is not sent to the
    // printer, and comparing it with the coupon would wrongly remove it.
    std::vector<Linha> linhas;
    {
        QSqlQuery q = Sql::consulta(m_db,
                                    QStringLiteral("SELECT COD_ID, NUMERO, QUANT, VALOR, SITUACAO_ITEM, N_GRADE, "
                                                   "CODIGOPROD FROM AUXILIOVENDA "
                                                   "WHERE CODIGO = ? AND (SITUACAO_ITEM = ? OR (SITUACAO_ITEM = 'N' AND "
                                                   "NUMERO > 0))"),
                                    {auxilio, LinhaPendente});
        while (q.next())
            linhas.push_back({q.value(0), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(),
                              q.value(4).toString(), q.value(5).toString(), q.value(6).toString()});
    }
    // Works the line's value out of its stored texts with the same rounding as the sale, so that
    // what is added to or taken from the total is what the line put there. No value comes back
    // when the price or the quantity cannot be read.
    auto valorDe = [this](const Linha &l) -> std::optional<Dinheiro> {
        const auto preco = Dinheiro::doTexto(l.valor, true);
        const auto qtd = leQuantidade(l.quant);
        return preco && qtd ? valorLinha(*qtd, *preco) : std::nullopt;
    };
    try {
        emTransacao(m_db, [&](Transaction &tx) {
            // Declared inside the function given to emTransacao(), so an attempt that is run again
            // after a conflict starts from zero and does not count the differences twice.
            Dinheiro diferenca;
            for (const Linha &l : linhas) {
                const auto valor = valorDe(l);
                const bool impresso = cupom && l.numero >= 1 && l.numero <= cupom->ultimoItem;
                const bool cancelado = cupom && cupom->cancelados.contains(l.numero);
                QString nova;
                if (l.situacao == LinhaPendente) {
                    // The value of a pending line is treated as not yet part of the sale's total:
                    // it is added when the line becomes "N", and nothing is taken off when it is
                    // dropped or marked "C". The null text in nova is what leads to the DELETE
                    // below.
                    nova = impresso && valor ? (cancelado ? QStringLiteral("C") : QStringLiteral("N")) : QString();
                    if (nova == QLatin1String("N"))
                        diferenca += *valor;
                } else if (cupom && !impresso && valor) {
                    // A live line has already been counted, so its value comes off. With a total
                    // of 30,00 and an unprinted line of 10,00, the difference is -10,00 and the
                    // row ends at 20,00.
                    nova.clear();
                    diferenca -= *valor;
                } else if (cancelado && valor) {
                    nova = QStringLiteral("C");
                    diferenca -= *valor;
                } else {
                    // Reached by lines that agree with the printer, by all live lines when the
                    // printer cannot say, and by live lines whose value cannot be read; they stay
                    // as they are.
                    continue;
                }
                // A line that is dropped or cancelled gives its size-grade unit back. This shares
                // the transaction with the line's change, so the unit cannot become free while the
                // line stays.
                if (nova.isEmpty() || nova == QLatin1String("C"))
                    liberaUnidadeGrade(tx, l.grade, l.produto);
                if (nova.isEmpty())
                    Sql::executa(tx,
                                 QStringLiteral("DELETE FROM AUXILIOVENDA WHERE CODIGO = ? AND COD_ID = ? AND NUMERO = ?"),
                                 {auxilio, l.codId, l.numero});
                else
                    Sql::executa(tx,
                                 QStringLiteral("UPDATE AUXILIOVENDA SET SITUACAO_ITEM = ? WHERE CODIGO = ? AND "
                                                "COD_ID = ? AND NUMERO = ?"),
                                 {nova, auxilio, l.codId, l.numero});
            }
            // The change is applied to the stored figure, and m_total is not touched here:
            // recupera() reads it from the row afterwards, and vendeItem() has already put it back
            // when it asks for this check.
            if (diferenca != Dinheiro())
                Sql::executa(tx,
                             QStringLiteral("UPDATE AUXILIO SET VALOR_VENDA = COALESCE(VALOR_VENDA, 0) + ? WHERE CODIGO = ?"),
                             {diferenca.reais(), auxilio});
        });
    } catch (const std::exception &) {
        Dialogs::error(ErroAuxilio);
        return false;
    }
    return true;
}

void VendaPdv::confereLinhas()
{
    // m_conciliar is set when a line refused by the printer could not be deleted. It stays set if
    // the check fails, so the next item sold tries again.
    if (m_conciliar && m_auxilioGravado && concilia(m_auxilio))
        m_conciliar = false;
}

// Writes the sale's row from m_total and estadoVenda(), so the caller must set m_total first. It
// runs inside the caller's transaction, which lets the line and the total be stored or undone
// together.
void VendaPdv::gravaAuxilio(Transaction &tx)
{
    const EstadoVenda &e = estadoVenda();
    // Dataregis and Elgin tell the coupon's number again after each item.
    const bool cupomNoItem = m_imp.tipo == ImpressoraDataregis || m_imp.tipo == ImpressoraElgin || m_cooPendente;
    // The values are bound by position. Each optional part must be appended under the same
    // condition and in the same order as its fragment of the statement, with the row's code last.
    QVariantList valores{m_total.reais(), e.OrigemVenda, e.NumeroPreVenda, e.CodOrcamentoPreVenda,
                         e.MovimentaEstoqueCaixa == QLatin1String("N") ? QStringLiteral("N") : QStringLiteral("S")};
    if (cupomNoItem)
        valores << m_numeroCupom;
    if (m_cooPendente)
        valores << contadorOuNulo(e.ContadorCCF) << contadorOuNulo(e.NumeroCaixaEcf);
    valores << m_auxilio;
    Sql::executa(tx,
                 QStringLiteral("UPDATE AUXILIO SET VALOR_VENDA = ?, ORIGEM_VENDA = ?, NUMERO_PREVENDA = ?, "
                                "COD_ORCAMENTO_PREVENDA = ?, MOVIMENTA_ESTOQUE = ?%1%2 WHERE CODIGO = ?")
                     .arg(cupomNoItem ? QStringLiteral(", NUMERO_CUPOM = ?") : QString(),
                          m_cooPendente ? QStringLiteral(", PAF_CCF = ?, PAF_NUM_CAIXA = ?") : QString()),
                 valores);
}

// Arms the sale by value for the next item; vende() does the division and disarms it. An amount of
// 50 is stored as "50,00", the form Dinheiro::doTexto reads back there. An empty or zero amount is
// refused and also disarms an earlier one.
Resultado<> VendaPdv::defineVendaPorValor(const QString &valor)
{
    EstadoVenda &e = estadoVenda();
    e.PrecoDivisor = QStringLiteral("0");
    // The amount is checked as every amount typed: a refused one arms
    // nothing, and the next item is sold as usual.
    Numero::Regra regra = Numero::valor(QStringLiteral("Valor da venda"));
    regra.zero = false;
    regra.vazio = false;
    const Numero::Leitura l = Numero::le(valor, regra);
    if (!l.ok() || !l.valor) {
        e.VendaPorValor = QStringLiteral("N");
        e.ValorVendaPorValor = QStringLiteral("0");
        return Recusa{l.recusa, QStringLiteral("Edit3"), Dialogs::Kind::Info};
    }
    e.VendaPorValor = QStringLiteral("S");
    e.ValorVendaPorValor = fixo(*l.valor, 2);
    return {};
}

// Accepts one to nine digits with at most three decimals after a comma or a point. The point is a
// decimal mark here: "1.234" is one unit and 234 thousandths. Text that starts with the mark, such
// as ",5", is refused. Zero passes the pattern and is refused on its own, so the cashier gets the
// fitting message.
Resultado<double> VendaPdv::leQuantidade(const QString &texto)
{
    static const QRegularExpression numero(QStringLiteral("^[0-9]{1,9}([.,][0-9]{0,3})?$"));
    const QString t = texto.trimmed();
    if (!numero.match(t).hasMatch())
        return Recusa{QStringLiteral("Quantidade inválida: \"%1\". Informe a quantidade com até 3 casas decimais.")
                          .arg(texto),
                      QStringLiteral("Edit1")};
    QString n = t;
    n.replace(QLatin1Char(','), QLatin1Char('.'));
    const double v = n.toDouble();
    if (!(v > 0))
        return Recusa{QuantidadeZero, QStringLiteral("Edit3"), Dialogs::Kind::Info};
    return v;
}

// The printers differ in the zero before the comma: 0.5 gives ",500" without it and "0,500" with
// it, while 1.5 gives "1,500" either way. The Sweda branches ask for the zero, the others do not.
QString VendaPdv::formataMilesimos(double v, bool zeroAntes)
{
    QString t = fixo(v, 3);
    if (!zeroAntes && t.startsWith(QStringLiteral("0,")))
        t.remove(0, 1);
    return t;
}

// Computes a line's value in whole thousandths and leaves the rounding to the rule of the
// printer's maker, so the till's total follows the coupon. For 1.5 units at 2,99 it passes 1500
// and 2990. The bound on the quantity keeps the multiplication by 1000 well inside 64 bits.
std::optional<Dinheiro> VendaPdv::valorLinha(int tipoImpressora, double quantidade, Dinheiro preco)
{
    // A typed quantity has at most three decimals: to thousandths exactly.
    if (!std::isfinite(quantidade) || std::fabs(quantidade) > 1e12)
        return std::nullopt;
    // Rounded and not cut: 1.005 * 1000 is slightly below 1005 in binary, and a cut would lose a
    // thousandth.
    const qint64 milesimos = std::llround(quantidade * 1000.0);
    return Ecf::valorItem(Ecf::fabricanteDoTipo(tipoImpressora), milesimos, preco.centavos() * 10);
}

// When the printer keeps the quantity unchanged, the very same double is returned and not one
// computed again from thousandths. vende() compares the two with != and would otherwise see a
// difference in the last binary digit. A value outside the range is passed back as it came.
double VendaPdv::quantidadeImpressora(double quantidade) const
{
    if (!std::isfinite(quantidade) || std::fabs(quantidade) > 1e12)
        return quantidade;
    const qint64 milesimos = std::llround(quantidade * 1000.0);
    const qint64 impressora = Ecf::quantidadeImpressora(Ecf::fabricanteDoTipo(m_imp.tipo), milesimos);
    return impressora == milesimos ? quantidade : double(impressora) / 1000.0;
}

std::optional<QString> VendaPdv::taxaSweda(const QString &situacao)
{
    const QString s = situacao.trimmed().toUpper();
    if (s.isEmpty())
        return std::nullopt;
    // The till's rate indexes.
    static const QList<std::pair<QString, QString>> indices = {{QStringLiteral("01"), QStringLiteral("T17%")},
                                                               {QStringLiteral("02"), QStringLiteral("T25%")},
                                                               {QStringLiteral("03"), QStringLiteral("T27%")},
                                                               {QStringLiteral("04"), QStringLiteral("T07%")}};
    for (const auto &[indice, taxa] : indices)
        if (s == indice)
            return taxa;
    if (s.startsWith(QLatin1Char('S')))
        return QStringLiteral("S05,00");
    // Substitution, exempt and not taxed: "F", "FF", "F1" and the like.
    static const QRegularExpression semIcms(QStringLiteral("^([FIN])(\\1|[0-9])?$"));
    if (const auto m = semIcms.match(s); m.hasMatch())
        return m.captured(1).repeated(2);
    // An ICMS rate: "T17", "T7", "T1700", "T17,00", "T17%".
    static const QRegularExpression icms(QStringLiteral("^T([0-9]{1,2})(?:([.,])?([0-9]{2}))?%?$"));
    // Without a separator, decimals count only after two whole digits. "T1850" gives "T18,50%" and
    // "T7" gives "T07%", but "T175" matches as 1 and 75 and is refused, since it could be read in
    // more than one way.
    const auto m = icms.match(s);
    if (!m.hasMatch())
        return std::nullopt;
    const int inteiro = m.captured(1).toInt();
    const int centesimos = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
    // "T1700" is seventeen per cent, as the other printers read it.
    if (m.captured(2).isEmpty() && !m.captured(3).isEmpty() && m.captured(1).size() != 2)
        return std::nullopt;
    // A rate of zero is not passed on as an ICMS rate; a product without tax has to come with one
    // of the letters handled above.
    if (inteiro == 0 && centesimos == 0)
        return std::nullopt;
    if (centesimos == 0)
        return QStringLiteral("T%1%").arg(inteiro, 2, 10, QLatin1Char('0'));
    return QStringLiteral("T%1,%2%").arg(inteiro, 2, 10, QLatin1Char('0')).arg(centesimos, 2, 10, QLatin1Char('0'));
}

// Looks a product up by the bar code typed and reads its stock in the session's company in the
// same statement. The outer join still finds a product without a stock row; temEstoque then tells
// a missing row from a stock of zero, which verificaEstoque() answers with different messages.
Resultado<ProdutoVenda> VendaPdv::localizaProduto(const QString &codigo)
{
    QSqlQuery q = Sql::consulta(
        m_leitura->banco(),
        QStringLiteral("SELECT P.CODPRODUTO, P.CODBARRAS, P.DESCRICAO, P.PRECOVENDA, P.VALOR_PRAZO, P.PRECOATACADO, "
                       "P.UNIDADE, P.SIT_TRIBUTARIA, P.PIS_CONF_IR_C_SOCIAL, P.GRADE, P.SERIE, E.EST_CODIGO_PRO, E.EST_QUANTIDADE "
                       "FROM PRODUTOS P LEFT JOIN ESTOQUE E ON E.EST_CODIGO_PRO = P.CODPRODUTO AND E.EST_CODFILIAL = ? "
                       "WHERE P.CODBARRAS = ?"),
        {sessao().EditCoEmpresa.toInt(), codigo});
    if (!q.next())
        return Recusa{QStringLiteral("Produto não Encontrado!!!"), QStringLiteral("Edit3"), Dialogs::Kind::Info};
    // The statement never changes, so its columns are found once (this runs
    // for every item sold).
    static const Mapeamento::Leitor<ProdutoVenda> le(ColunasProdutoVenda, q);
    static const int grade = q.record().indexOf(QStringLiteral("GRADE"));
    static const int serie = q.record().indexOf(QStringLiteral("SERIE"));
    static const int estoque = q.record().indexOf(QStringLiteral("EST_CODIGO_PRO"));
    ProdutoVenda p = le(q);
    if (p.aliquota.isEmpty())
        p.aliquota = QStringLiteral("01");
    p.grade = q.value(grade).toString().trimmed() == QLatin1String("SIM");
    p.serie = q.value(serie).toString().trimmed() == QLatin1String("SIM");
    p.temEstoque = !q.value(estoque).isNull();
    return p;
}

// Checks one typed code from the cheapest question to the most costly: product, price, quantity,
// stock, and then the printer. Nothing of the line is stored before vendeItem(). An empty code is
// accepted and does nothing. A refusal after the price is set clears e.PrecoItem, so that price
// cannot reach a later item.
Resultado<> VendaPdv::vende(const QString &codigoDigitado)
{
    EstadoVenda &e = estadoVenda();
    const QString codigo = codigoDigitado.trimmed();
    if (codigo.isEmpty())
        return {};
    // The price the product search picked belongs to the product picked:
    // it goes with this code, sold or refused, and prices only that
    // product (another code, or a refused one, never takes it).
    const QString precoEscolhido = std::exchange(e.PrecoItem, QString());
    const int produtoEscolhido = std::exchange(e.ProdutoPrecoItem, 0);
    // The screen shows the item sold, and nothing of a product refused.
    limpaProdutoMostrado();
    e.PrecoDivisor = QStringLiteral("0");
    // Must come before the new item. A refused line that could not be deleted carries the number
    // the next item will get; once the printer has taken that item, concilia() would find the
    // number on the coupon and keep the stale line.
    confereLinhas();

    // The grand-total and serial gate (a Bematech printer's).
    if (m_imp.tipo == ImpressoraBematech)
        liberadoPeloFiscal(OrigemPortao::Venda);
    // The result of the gate above is read from the till's shared state, not from its return
    // value. This refusal brings no text of its own and leaves the panel and the quantity as they
    // were.
    if (estadoPdv().bloqueado())
        return recusa(QString(), QString(), false);

    auto achado = localizaProduto(codigo);
    if (!achado) {
        // The panel changes twice, and aoMudar runs for both: the screen can show the warning, and
        // the till is left reading as open.
        mostraPainel(QStringLiteral("PRODUTO NÃO ENCONTRADO !"));
        Recusa r = achado.recusa();
        mostraPainel(CaixaAberto);
        return r;
    }
    const ProdutoVenda p = *achado;
    if (!(p.precoVenda > 0) && !m_devolucao)
        return recusa(QString(), QStringLiteral("Preço de Venda NÃO informado!!"), false);

    // Sell by value: the amount divided by the unit price. A product
    // without that price (an index price sale divides by PRECOATACADO) is
    // refused: one whole unit at full price is not what was asked.
    const QString qtdAntes = m_quantidade;
    if (e.VendaPorValor == QLatin1String("S")) {
        const bool index = e.PrecoIndex == QLatin1String("S");
        const double base = index ? p.precoAtacado : p.precoVenda;
        // The price is rounded to cents before the division. 50,00 at 3,99 gives 12.5313..., which
        // is kept as "12,531".
        const double divisor = std::round(base * 100.0) / 100.0;
        const auto valor = Dinheiro::doTexto(e.ValorVendaPorValor);
        // Disarmed before the divisor is tested, so a refused product does not leave the amount
        // waiting for the next one.
        e.VendaPorValor = QStringLiteral("N");
        e.ValorVendaPorValor = QStringLiteral("0");
        if (!(divisor > 0))
            return recusa(QString(),
                          QStringLiteral("Não é possível vender por valor: o produto %1 - %2 está sem %3 para dividir "
                                         "o valor informado. Nada foi vendido.")
                              .arg(p.codBarras.trimmed(), p.descricao.trimmed(),
                                   index ? QStringLiteral("Preço de Atacado (Preço Index)")
                                         : QStringLiteral("Preço de Venda")),
                          false);
        if (valor) {
            const QString q = fixo(valor->reais() / divisor, 3);
            m_quantidade = q == QLatin1String("0,000") ? qtdAntes : q;
        }
    }
    QString qtdTexto = m_quantidade.trimmed();
    if (qtdTexto == QLatin1String("0") || qtdTexto == QLatin1String("00")) {
        m_quantidade = QStringLiteral("01");
        return recusa(QString(), QuantidadeZero, false);
    }
    auto qtd = leQuantidade(qtdTexto);
    if (!qtd) {
        m_quantidade = QStringLiteral("01");
        return qtd.recusa();
    }
    // The quantity the printer sells (a Sweda keeps two decimals) is the
    // one the sale keeps: its line, its stock and its value.
    if (const auto q = quantidadeImpressora(*qtd); q != *qtd) {
        if (!(q > 0)) {
            m_quantidade = QStringLiteral("01");
            return recusa(QString(), QuantidadeZero, false);
        }
        qtd = q;
        qtdTexto = fixo(q, 3);
    }
    if (m_devolucao)
        return vendeDevolucao(p, *qtd);

    // The price picked in the search is used when it belongs to this same product; otherwise the
    // product's own price is written with two decimals. The text is then read back, so the price
    // stored, printed and multiplied is one and the same value in cents.
    e.PrecoItem = !precoEscolhido.isEmpty() && produtoEscolhido == p.codigo
                      ? precoEscolhido
                      : fixo(e.PrecoIndex == QLatin1String("S") ? p.valorPrazo : p.precoVenda, 2);
    const auto preco = Dinheiro::doTexto(e.PrecoItem);
    if (!preco || *preco <= Dinheiro()) {
        e.PrecoItem.clear();
        return recusa(QString(), QStringLiteral("Preço de Venda NÃO informado!!"), false);
    }
    const auto totalItem = valorLinha(*qtd, *preco);
    // Catches a quantity so small that the line is worth nothing: 0,001 unit at 0,50 is a
    // twentieth of a cent. Such an item is refused before the printer sees it.
    if (!totalItem || totalItem->zero()) {
        e.PrecoItem.clear();
        m_quantidade = QStringLiteral("01");
        return recusa(QString(), QStringLiteral("Quantidade inválida: \"%1\".").arg(qtdTexto), false);
    }

    // Stock is checked before the printer is asked, which saves the printer's pauses for an item
    // that cannot be sold.
    if (auto r = verificaEstoque(p, *qtd); !r) {
        e.PrecoItem.clear();
        return r;
    }
    if (auto r = verificaImpressora(); !r) {
        e.PrecoItem.clear();
        return r;
    }

    return vendeItem(p, qtdTexto, *qtd, *preco, *totalItem);
}

// Sells one line of an imported document, with the quantity and the price the document gives. It
// works on a copy of the product, because the grade and serial flags are switched off to keep
// vendeItem() from asking the cashier. Stock is not checked on this path.
Resultado<> VendaPdv::vendeImportada(const ProdutoVenda &produto, double qtd, Dinheiro preco)
{
    EstadoVenda &e = estadoVenda();
    confereLinhas();
    ProdutoVenda p = produto;
    // The document chose its unit, if any; nothing is asked at the till.
    p.grade = false;
    p.serie = false;
    if (p.aliquota.trimmed().isEmpty())
        p.aliquota = QStringLiteral("01");
    // The quantity the printer sells is the one the sale keeps.
    qtd = quantidadeImpressora(qtd);
    const auto totalItem = valorLinha(qtd, preco);
    if (!(qtd > 0) || preco <= Dinheiro() || !totalItem || totalItem->zero())
        return recusa(QString(), QStringLiteral("Linha da pré-venda com quantidade ou preço inválido: ") + p.descricao,
                      false);
    const QString qtdTexto = fixo(qtd, 3);
    e.PrecoItem = fixo(preco.reais(), 2);
    // The printer's state is asked before its coupon opens, as for a typed
    // item; the lines that follow go on the open coupon.
    if (!m_cupomAberto && !m_linhasGravadas) {
        if (auto r = verificaImpressora(); !r) {
            e.PrecoItem.clear();
            return r;
        }
    }
    return vendeItem(p, qtdTexto, qtd, preco, *totalItem);
}

// Carries the item through its fixed order: key, coupon, stored line, printer, confirmation.
// Everything before the printer's answer can be undone, and nothing after it may undo the item.
// m_contadorItens and m_linhasGravadas change once the printer has accepted. Callers must already
// have checked the price, the quantity and the printer.
Resultado<> VendaPdv::vendeItem(const ProdutoVenda &p, const QString &qtdTexto, double qtd, Dinheiro preco,
                                Dinheiro totalItem)
{
    EstadoVenda &e = estadoVenda();
    // A product the Sweda printer has no rate for is refused before anything
    // is written or the coupon opened.
    if (m_imp.tipo == ImpressoraSweda && !taxaSweda(p.aliquota)) {
        e.PrecoItem.clear();
        return recusa(ComandoNaoExecutado,
                      QStringLiteral("O produto %1 - %2 tem a situação tributária \"%3\", que a impressora fiscal "
                                     "Sweda não conhece. O item não foi vendido.")
                          .arg(p.codBarras.trimmed(), p.descricao.trimmed(), p.aliquota.trimmed()));
    }
    // The sale's key from its counter (the line's is taken with the line).
    try {
        if (!m_auxilioGravado && m_auxilio == 0)
            m_auxilio = proximaVendaAuxiliar(m_db);
    } catch (const RegistroOcupado &) {
        e.PrecoItem.clear();
        return recusa(QString(), ContadorOcupado);
    } catch (const std::exception &) {
        e.PrecoItem.clear();
        return recusa(QString(), ErroAuxilio);
    }

    // The coupon opens with the first item.
    if (!m_cupomAberto && !m_linhasGravadas) {
        // Numbering starts again with a new coupon, and it must do so before the item's number is
        // computed below. A refused opening ends the sale of this item before a line exists.
        m_contadorItens = 0;
        if (auto r = abreCupom(); !r) {
            e.PrecoItem.clear();
            return r;
        }
    }

    // The serial number and the size-grade unit of the line.
    const QString serie = p.serie ? leNumeroSerie() : QString();
    const std::optional<int> unidade = p.grade ? escolheUnidadeGrade(p) : std::nullopt;
    const QString grade = unidade ? QString::number(*unidade) : QString();

    const Dinheiro totalAntes = m_total;
    // The number is provisional until the printer accepts. A refusal leaves m_contadorItens alone,
    // so the next item uses the same number, just as the printer does.
    const int numero = m_contadorItens + 1;
    // The line is stored with the sale's new total before the printer is
    // asked, in one transaction; a refusal takes both back. A till stopped
    // in between finds the line at the next start and keeps it or drops it
    // by the printer's last item number. Its key is taken from the ITEM
    // counter in the same transaction.
    const QString cupomGravado = m_numeroCupom;
    qint64 codId = 0;
    qint64 idFim = 0;
    try {
        emTransacao(m_db, [&](Transaction &tx) {
            // A transaction run again after a conflict starts from the keys
            // held before it: a block its rolled-back attempt took is not held.
            codId = m_idLivre;
            idFim = m_idFim;
            if (codId >= idFim) {
                // A block of keys, so the counter's row is not rewritten
                // with every item; keys left unused at the end are skipped.
                QSqlQuery contador = Sql::executa(
                    tx, QStringLiteral("UPDATE NEXT SET ITEM = COALESCE(ITEM, 0) + ? RETURNING OLD.ITEM, NEW.ITEM"),
                    {ChavesPorBloco});
                // An UPDATE that matched no row still returns one row, of NULLs.
                if (!Sql::proxima(contador) || contador.value(1).isNull())
                    throw DbError(QStringLiteral("A tabela NEXT não tem a sua linha."));
                // With ITEM at 500, this line takes 500 and the block ends before 510; the next
                // nine lines take 501 to 509 without touching the counter.
                codId = contador.value(0).toLongLong();
                idFim = contador.value(1).toLongLong();
                contador.finish();
            }
            // Applies where abreCupom() stores no row, that is, for a printer type outside its
            // list. The total before the item is written here, and gravaAuxilio() raises it a few
            // statements later.
            if (!m_auxilioGravado)
                Sql::executa(tx,
                             QStringLiteral("INSERT INTO AUXILIO (CODIGO, COD_DOCUMENTO, COD_CLIENTE, COD_VENDEDOR, "
                                            "NUMERO_CUPOM, VALOR_VENDA, FINALIZADO) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                             {m_auxilio,
                              e.NumeroPreVenda.isEmpty() ? m_numeroCupom.toInt() : e.NumeroPreVenda.toInt(),
                              e.CodClienteVenda, e.CodVendedorVenda, m_numeroCupom, totalAntes.reais(), m_caixa});
            Sql::executa(tx,
                         QStringLiteral("INSERT INTO AUXILIOVENDA (CODIGO, COD_ID, NUMERO, PRODUTO, QUANT, CODIGOPROD, "
                                        "VALOR, ALIQUOTA, N_SERIE, N_GRADE, SITUACAO_ITEM) VALUES (?, ?, ?, ?, ?, ?, ?, "
                                        "?, ?, ?, ?)"),
                         {m_auxilio, codId, numero, p.descricao, qtdTexto, QString::number(p.codigo), e.PrecoItem,
                          p.aliquota, serie.isEmpty() ? QVariant() : QVariant(serie),
                          grade.isEmpty() ? QVariant() : QVariant(grade), QStringLiteral("N")});
            // Marked as sold in the line's own transaction, so a rollback also gives the unit
            // back.
            if (unidade)
                Sql::executa(tx, QStringLiteral("UPDATE GRADE_TAMANHO SET GT_VENDIDO = 'SIM' WHERE GT_CODIGO = ?"),
                             {*unidade});
            // Assigned from totalAntes and not added to m_total, so a transaction that runs twice
            // counts the item once. It has to precede gravaAuxilio(), which stores m_total; the
            // handlers below put the old total back.
            m_total = totalAntes + totalItem;
            gravaAuxilio(tx);
        });
    } catch (const RegistroOcupado &) {
        m_total = totalAntes;
        e.PrecoItem.clear();
        return recusa(QString(), ContadorOcupado);
    } catch (const std::exception &) {
        m_total = totalAntes;
        e.PrecoItem.clear();
        return recusa(QString(), ErroAuxilio);
    }
    // The members move on after the commit, so keys from a rolled-back attempt are not taken as
    // held. After key 500, m_idLivre is 501.
    m_idLivre = codId + 1;
    m_idFim = idFim;
    m_auxilioGravado = true;
    // gravaAuxilio() has just written the coupon's number and counters with this line, so nothing
    // is pending any more.
    m_cooPendente = false;
    if (naEtapa)
        naEtapa(EtapaItem::LinhaPendente);

    mostraPainel(QStringLiteral("LANÇANDO O PRODUTO"));
    if (auto r = vendeNaImpressora(p, qtdTexto, qtd); !r) {
        // The printer did not take the item: its line and its value go.
        m_total = totalAntes;
        try {
            // Takes back the line, its size-grade unit and the total in one transaction. m_total
            // already has its old value here, and gravaAuxilio() writes exactly that. The row of
            // the sale stays, because the coupon is still open on the printer.
            emTransacao(m_db, [&](Transaction &tx) {
                Sql::executa(tx, QStringLiteral("DELETE FROM AUXILIOVENDA WHERE CODIGO = ? AND COD_ID = ? AND NUMERO = ?"),
                             {m_auxilio, codId, numero});
                liberaUnidadeGrade(tx, grade, QString::number(p.codigo));
                gravaAuxilio(tx);
            });
        } catch (const std::exception &falhou) {
            // The cashier hears the printer's refusal below; the line the
            // printer does not hold is dropped before the sale's next step
            // (or at the next start).
            m_conciliar = true;
            qWarning().noquote() << QStringLiteral("Linha recusada não apagada: ") + QString::fromUtf8(falhou.what());
        }
        e.PrecoItem.clear();
        return r;
    }
    if (naEtapa)
        naEtapa(EtapaItem::ItemImpresso);

    // The printer holds the item: the line stored above is final as it is.
    m_contadorItens = numero;
    m_linhasGravadas = true;
    QString falha;
    // Dataregis and Elgin tell the coupon's number with the first item.
    if (m_numeroCupom != cupomGravado) {
        try {
            emTransacao(m_db, [&](Transaction &tx) { gravaAuxilio(tx); });
        } catch (const std::exception &) {
            falha = QStringLiteral("Näo encontrou o Banco de dados ou Ocorreu erro (impossível gravar!)");
        }
    }
    m_cupomAberto = m_imp.tipo >= 1 && m_imp.tipo <= 6;
    if (m_imp.tipo == ImpressoraBematech)
        gravaGrandeTotal();

    // The product's tax burden is a percentage: 18 on an item of 50,00 gives 9,00. These figures
    // are added up for display and take no part in the sale's total.
    e.ImpostoItem = p.cargaTributaria * totalItem.reais() / 100.0;
    e.TotalItem = totalItem.reais();
    e.TotalImpostos += e.ImpostoItem;
    e.TotalImpostosTexto = QStringLiteral("R$ ") + fixo(e.TotalImpostos, 2);
    const QString qtdImpressora = m_imp.tipo == ImpressoraSweda ? formataMilesimos(qtd, true)
                                                                 : formataMilesimos(qtd, false);
    m_preview << p.codBarras + QString(10, QLatin1Char(' ')) + p.descricao;
    // The padding makes the quantity take up six places: "1,5" gets three blanks and "12,531"
    // none. The max() keeps a longer text from asking for a negative length.
    m_preview << qtdImpressora + QStringLiteral("     X   ") + QStringLiteral(" R$ ") + e.PrecoItem +
                     QString(std::max<qsizetype>(0, 6 - qtdTexto.size()), QLatin1Char(' ')) + QStringLiteral("R$ ") +
                     totalItem.texto();
    e.PrecoItem.clear();
    mostraProduto(p, qtd, preco);
    m_quantidade = QStringLiteral("01");
    mostraPainel(CaixaAberto);
    // The item remains sold at this point, on the coupon and in the total. The refusal just tells
    // the cashier that the row's coupon number was not stored.
    if (!falha.isEmpty())
        return recusa(QString(), falha, false);
    return {};
}

// Stores a returned product as a line that lowers the sale's total, without a word to the printer.
// The price is rounded to cents before it is multiplied, so two units at 4,99 take off 9,98.
Resultado<> VendaPdv::vendeDevolucao(const ProdutoVenda &p, double qtd)
{
    // A return line: never sent to the printer, its value taken off the total.
    m_devolucao = false;
    const auto preco = Dinheiro::deReais(p.precoVenda, Dinheiro::Arredonda::MeioParaLonge);
    const auto valor = preco ? preco->vezes(qtd, Dinheiro::Arredonda::MeioParaLonge) : std::nullopt;
    if (!valor)
        return recusa(QString(), QStringLiteral("Preço de Venda NÃO informado!!"));
    const QString qtdTexto = m_quantidade.trimmed();
    try {
        if (!m_auxilioGravado && m_auxilio == 0)
            m_auxilio = proximaVendaAuxiliar(m_db);
        const qint64 codId = Chaves::TomaContador(QStringLiteral("ITEM")).anterior;
        const Dinheiro total = m_total - *valor;
        emTransacao(m_db, [&](Transaction &tx) {
            if (!m_auxilioGravado)
                Sql::executa(tx,
                             QStringLiteral("INSERT INTO AUXILIO (CODIGO, COD_DOCUMENTO, COD_CLIENTE, COD_VENDEDOR, "
                                            "NUMERO_CUPOM, VALOR_VENDA, FINALIZADO) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                             {m_auxilio, 0, estadoVenda().CodClienteVenda, estadoVenda().CodVendedorVenda,
                              m_numeroCupom, total.reais(), m_caixa});
            // Number 0 and the negative price mark a return line. The number keeps it out of the
            // printer's numbering and out of the comparison in concilia(), and m_contadorItens is
            // not advanced for it.
            Sql::executa(tx,
                         QStringLiteral("INSERT INTO AUXILIOVENDA (CODIGO, COD_ID, NUMERO, PRODUTO, QUANT, CODIGOPROD, "
                                        "VALOR, ALIQUOTA, SITUACAO_ITEM) VALUES (?, ?, 0, ?, ?, ?, ?, ?, 'N')"),
                         {m_auxilio, codId, p.descricao, qtdTexto, QString::number(p.codigo),
                          fixo(-p.precoVenda, 2), p.aliquota});
            Sql::executa(tx, QStringLiteral("UPDATE AUXILIO SET VALOR_VENDA = ? WHERE CODIGO = ?"),
                         {total.reais(), m_auxilio});
        });
        // Set after the commit, so a failed write leaves the total shown as it was.
        m_total = total;
        m_auxilioGravado = true;
        m_linhasGravadas = true;
    } catch (const RegistroOcupado &) {
        return recusa(QString(), ContadorOcupado);
    } catch (const std::exception &) {
        return recusa(QString(), QStringLiteral("Näo encontrou o Banco de dados ou Ocorreu erro (impossível gravar!)"));
    }
    m_preview << p.codBarras + QStringLiteral("     ") + p.descricao;
    m_preview << qtdTexto + QStringLiteral("   X   ") + QStringLiteral(" R$ ") + fixo(p.precoVenda, 2) +
                     QString(std::max<qsizetype>(0, 6 - qtdTexto.size()), QLatin1Char(' ')) + QStringLiteral(" - ") +
                     QStringLiteral("R$ ") + valor->texto();
    mostraProduto(p, qtd, *preco);
    m_quantidade = QStringLiteral("01");
    return {};
}

// Applies when ESTOQUEN switched the check on in inicia(). A product without a stock row is
// refused like one without stock. Each refusal sets the quantity back to "01" itself and passes
// false, so the rest of the entry is not reset.
Resultado<> VendaPdv::verificaEstoque(const ProdutoVenda &p, double quantidade)
{
    if (!m_controlaEstoque)
        return {};
    // The stock row was read with the product, in the same statement.
    if (!p.temEstoque) {
        m_quantidade = QStringLiteral("01");
        return recusa(QString(), QStringLiteral("Estoque insuficiente para este produto!!"), false);
    }
    const double tem = p.estoque;
    // The small tolerance lets the last units be sold when the stock and the quantity differ only
    // in their last binary digits.
    if (quantidade > tem + 1e-9) {
        m_quantidade = QStringLiteral("01");
        // The stock is cut to whole units for the message: 2.75 is shown as 2, although the
        // comparison above uses the full figure.
        return recusa(QString(),
                      QStringLiteral("Quantidade de estoque existente_: \r\r") + QString::number(qint64(std::trunc(tem))) +
                          QStringLiteral("   Unidade(s)."),
                      false);
    }
    return {};
}

namespace {

struct TextosIndicadores {
    int bit;
    const char *painel;
    const char *mensagem;
};
// The order is the priority, because the first bit found set decides the message. A value of 0x180
// has both 0x80 and 0x100 set and reports the pending Z reduction, not the paper.
const TextosIndicadores Indicadores[] = {
    {0x80, "Redução Z Pendente !", "Reduçao Z Pendente, Impossível abrir este cupom !!!"},
    {0x100, " Sem Papel !", "Sem papel, Impossível abrir este cupom !!!"},
    {0x20, " O movimento está encerrado Redução Z já emitida !", "Movimento encerrado, Impossível abrir este cupom !!!"},
};

} // namespace

// Asks the printer whether an item may be sold now, with the questions its vendor offers:
// indicator bits, the clock or the status bytes. A refusal leaves its reason on the panel. Types
// without a branch pass, since there is no fiscal printer to ask.
Resultado<> VendaPdv::verificaImpressora()
{
    EstadoVenda &e = estadoVenda();
    auto indicadores = [&](int valor) -> Resultado<> {
        for (const TextosIndicadores &t : Indicadores)
            if (valor & t.bit)
                return recusa(QString::fromUtf8(t.painel), QString::fromUtf8(t.mensagem));
        return {};
    };
    // The printer's day must be the computer's day. An unreadable date also ends as a refusal,
    // because the incomplete text dataEcf() makes of it cannot equal today's.
    auto data = [&](const QString &ddmmyy, const QString &fabricante) -> Resultado<> {
        const QString impressora = dataEcf(ddmmyy);
        if (impressora == hojeTexto())
            return {};
        return recusa(QStringLiteral("Data Impressora_: ") + impressora + QStringLiteral("  ") +
                          QStringLiteral("Data Computador_: ") + hojeTexto(),
                      QStringLiteral("[VENDRAL] -> ATENÇÃO_:  SOBRE A DATA DO SISTEMA ! \rData do Sistema Operacional "
                                     "diferente da Data da  \rImpressora Fiscal ") +
                          fabricante +
                          QStringLiteral(",  Verifique informação \rsobre data/hora no painel de controle. "));
    };

    switch (m_imp.tipo) {
    case ImpressoraDataregis: {
        if (!m_imp.dataregis)
            return recusa(SemComunicacao, MensagemSemComunicacao);
        QString v;
        e.RetornoDataregisPDV = m_imp.dataregis->LeInteiro(QStringLiteral("Indicadores"), v);
        // Indicators are judged when they were actually read. If the read fails, the item goes on,
        // and the printer's answer to the opening or to the item itself decides.
        if (e.RetornoDataregisPDV == 0) {
            e.ValorLidoDataregis = v;
            e.IndicadoresDataregis = v.toInt();
            e.TextoIndicadores = v + QStringLiteral("\r\n\r\n");
            if (auto r = indicadores(e.IndicadoresDataregis); !r)
                return r;
        }
        return {};
    }
    case ImpressoraDaruma: {
        if (!m_imp.daruma)
            return recusa(SemComunicacao, MensagemSemComunicacao);
        pausa(200);
        QByteArray cupom(7, '\0');
        if (m_imp.daruma->Daruma_FI_NumeroCupom(cupom.data()) < 1)
            return recusa(SemComunicacao, MensagemSemComunicacao);
        pausa(200);
        QByteArray d(7, '\0'), h(7, '\0');
        if (m_imp.daruma->Daruma_FI_DataHoraImpressora(d.data(), h.data()) < 1)
            return recusa(SemComunicacao, MensagemSemComunicacao);
        return data(TextoDoBuffer(d), QStringLiteral("DARUMA"));
    }
    case ImpressoraBematech: {
        Ecf::BematechApi *api = m_imp.bematech;
        if (!api)
            return recusa(SemComunicacao, MensagemSemComunicacao);
        EstadoEcf &s = estadoEcf();
        // Cleared so that FimPapelECF, tested after the next call, speaks of this call and not of
        // an earlier item.
        s.limpaTextos();
        pausa(200);
        s.RetornoBematech = api->Bematech_FI_VerificaImpressoraLigada();
        if (!VerificaRetornoBematech(s.RetornoBematech))
            return recusa(SemComunicacao, s.FimPapelECF.isEmpty() ? MensagemSemComunicacao
                                                                   : QStringLiteral("Sem papel, Impossível abrir este cupom !!!"));
        s.limpaTextos();
        pausa(200);
        QByteArray dados(632, '\0');
        if (api->Bematech_FI_DadosUltimaReducao(dados.data()) != 1)
            return recusa(QString(), QStringLiteral("Sem Comunicação"));
        api->Bematech_FI_RetornoImpressora(s.BematechACK, s.BematechST1, s.BematechST2);
        // The last Z reduction's day is taken as six characters from position 595 of the reply,
        // which is why the buffer above must hold the whole of it. A Z of today is just shown on
        // the panel here and does not refuse the item by itself.
        const QString ultimaZ = dataEcf(QString::fromLatin1(dados.constData() + 595, 6));
        if (ultimaZ == hojeTexto())
            mostraPainel(QStringLiteral("Movimento Última Redução Z: ") + ultimaZ + QStringLiteral(" ") +
                         QStringLiteral("Sistema_: ") + hojeTexto());
        pausa(200);
        QByteArray cupom(7, '\0');
        s.RetornoBematech = api->Bematech_FI_NumeroCupom(cupom.data());
        MostraErroImpressoraFiscal();
        if (s.RetornoBematech < 1)
            return recusa(SemComunicacao, MensagemSemComunicacao);
        pausa(200);
        // Six zeros and a NUL, seven bytes for each value. If the library writes nothing, the date
        // reads "00/00/2000", which is not today, and the item is refused.
        QByteArray d("000000", 7), h("000000", 7);
        s.RetornoBematech = api->Bematech_FI_DataHoraImpressora(d.data(), h.data());
        const bool dataOk = VerificaRetornoBematech(s.RetornoBematech);
        MostraErroImpressoraFiscal();
        if (!dataOk && s.RetornoBematech != 1)
            return recusa(SemComunicacao, MensagemSemComunicacao);
        if (auto r = data(TextoDoBuffer(d), QStringLiteral("Bematech")); !r)
            return r;
        pausa(200);
        s.RetornoBematech = api->Bematech_FI_NumeroCupom(cupom.data());
        MostraErroImpressoraFiscal();
        m_painel.clear();
        VerificaStatusBematechMFD();
        // A reference to the program-wide register, filled by the status reading just above. The
        // bits tested next are "command not executed" (ST2 bit 0) and "out of paper" (ST1 bit 7);
        // an ST3 of 66 or more means a pending Z reduction.
        const RegistroStatus &reg = s.registro;
        if (m_painel == ComandoNaoExecutado || reg.st2[0] || reg.st3 >= 66 || reg.st1[7])
            return recusa(ComandoNaoExecutado, QStringLiteral(" Abertura de CUPOM FISCAL \r") + Pendencias + Suporte);
        mostraPainel(CaixaAberto);
        return {};
    }
    case ImpressoraSweda:
        if (!m_imp.sweda)
            return recusa(QStringLiteral("SEM COMUNICAÇÃO COM A SWEDA !"), MensagemSemComunicacao);
        pausa(200);
        // A line the printer refused (an item under a rate it lacks) is no
        // loss of communication: the printer is asked once more before the
        // till is held.
        if (m_imp.sweda->RetornoSweda != 0)
            m_imp.sweda->SwedaNumeroCupom();
        if (m_imp.sweda->RetornoSweda != 0)
            return recusa(QStringLiteral("SEM COMUNICAÇÃO COM A SWEDA !"), MensagemSemComunicacao);
        return {};
    case ImpressoraElgin: {
        Ecf::AcessoElgin *el = m_imp.elgin;
        if (!el)
            return recusa(SemComunicacao, MensagemSemComunicacao);
        int ind = 0;
        // Here 1 means that the indicators were read. A failed reading skips this test, but the
        // clock reading after it must succeed, so a silent printer is still refused.
        if (el->ElginLeIndicadores(ind) == 1)
            if (auto r = indicadores(ind); !r)
                return r;
        QString d, h;
        if (!el->ElginAnalisaRetorno(el->ElginDataHoraImpressora(d, h)))
            return recusa(SemComunicacao, MensagemSemComunicacao);
        if (auto r = data(d.trimmed().left(6), QStringLiteral("ELGIN")); !r)
            return r;
        QString ultimo;
        // The last document must be of today as well. At the start of a day the printer has
        // therefore to print something, such as the reading X the message names, before the first
        // item can be sold.
        if (el->ElginAnalisaRetorno(el->ElginDataHoraUltimoDocumento(ultimo))) {
            const QString dia = dataEcf(ultimo.left(6));
            if (dia != hojeTexto())
                return recusa(QStringLiteral("Data Impressora_: ") + dia + QStringLiteral("  ") +
                                  QStringLiteral("Data Computador_: ") + hojeTexto(),
                              QStringLiteral("[VENDRAL] -> ATENÇÃO_:  SOBRE A DATA DO SISTEMA ! \rData do último do "
                                             "documento [COO], diferente do \rdo sistema operacional. \rVerifique se a "
                                             "leitura X foi emitida, ou a impressora \rfiscal esja desligada ou em "
                                             "off-line. "));
        }
        return {};
    }
    default:
        return {};
    }
}

// Returns the client's document with its punctuation for the coupon's opening, or an empty text
// when no client is chosen or found. Fourteen digits "01234567890123" of a company become
// "01.234.567/8901-23"; other clients get the 3-3-3-2 form. cnpj is set in both cases.
QString VendaPdv::documentoCliente(bool &cnpj)
{
    cnpj = false;
    const int cliente = estadoVenda().CodClienteTexto.trimmed().toInt();
    if (cliente < 1)
        return QString();
    QSqlQuery q = Sql::consulta(m_db, QStringLiteral("SELECT TIPO_CLIENTE, CPF FROM CLIENTE WHERE COD_CLI = ?"),
                                {cliente});
    if (!q.next())
        return QString();
    const QString d = soDigitos(q.value(1).toString());
    if (q.value(0).toString().trimmed() == QLatin1String("J")) {
        cnpj = true;
        return d.mid(0, 2) + QLatin1Char('.') + d.mid(2, 3) + QLatin1Char('.') + d.mid(5, 3) + QLatin1Char('/') +
               d.mid(8, 4) + QLatin1Char('-') + d.mid(12, 2);
    }
    return d.mid(0, 3) + QLatin1Char('.') + d.mid(3, 3) + QLatin1Char('.') + d.mid(6, 3) + QLatin1Char('-') +
           d.mid(9, 2);
}

// Opens the coupon in three steps: a row without a coupon number, the opening on the printer, then
// the number and counters in the row. Wherever the till stops, the row shows how far it came.
// After a refusal the key stays in m_auxilio, and vendeItem() uses it again for the next item.
Resultado<> VendaPdv::abreCupom()
{
    if (m_imp.tipo != ImpressoraBematech && m_imp.tipo != ImpressoraDaruma && m_imp.tipo != ImpressoraDataregis &&
        m_imp.tipo != ImpressoraElgin && m_imp.tipo != ImpressoraSweda)
        return {};
    EstadoVenda &e = estadoVenda();
    // A typed sale carries no pre-sale number; an imported one keeps its own.
    const bool importada = !e.OrigemVenda.trimmed().isEmpty();
    const QString movimenta =
        e.MovimentaEstoqueCaixa == QLatin1String("N") ? QStringLiteral("N") : QStringLiteral("S");
    // The sale's row is stored before the printer is asked to open the
    // coupon, still without the coupon's number: a till stopped after the
    // opening finds it at its next start and takes the coupon back with it.
    try {
        emTransacao(m_db, [&](Transaction &tx) {
            Sql::executa(tx,
                         QStringLiteral("INSERT INTO AUXILIO (CODIGO, COD_DOCUMENTO, COD_CLIENTE, COD_VENDEDOR, "
                                        "NUMERO_CUPOM, VALOR_VENDA, FINALIZADO, ORIGEM_VENDA, NUMERO_PREVENDA, "
                                        "COD_ORCAMENTO_PREVENDA, MOVIMENTA_ESTOQUE) VALUES (?, ?, ?, ?, NULL, 0, ?, ?, ?, "
                                        "?, ?)"),
                         {m_auxilio, importada ? e.NumeroPreVenda.toInt() : 0, e.CodClienteVenda, e.CodVendedorVenda,
                          m_caixa, e.OrigemVenda, importada ? e.NumeroPreVenda : QString(), e.CodOrcamentoPreVenda,
                          movimenta});
        });
    } catch (const std::exception &) {
        return recusa(QString(), ErroAuxilio);
    }
    if (naAbertura)
        naAbertura(EtapaAbertura::Intencao);
    auto aberto = abreNaImpressora();
    if (!aberto) {
        // The printer did not open it: the row goes.
        try {
            emTransacao(m_db, [&](Transaction &tx) {
                // The condition on the missing number restricts the deletion to a row that has not
                // been joined to a coupon.
                Sql::executa(tx, QStringLiteral("DELETE FROM AUXILIO WHERE CODIGO = ? AND NUMERO_CUPOM IS NULL"),
                             {m_auxilio});
            });
        } catch (const std::exception &) {
            // Left for the next start, which drops a row without a coupon
            // number; the cashier sees the printer's refusal below.
        }
        return aberto;
    }
    if (naAbertura)
        naAbertura(EtapaAbertura::CupomAberto);
    if (!importada)
        e.NumeroPreVenda.clear();
    // Set after the printer's answer: from here on a failed write no longer means a failed
    // opening, and vendeItem() must not open the coupon a second time.
    m_auxilioGravado = true;
    m_cupomAberto = true;
    // The printer's answer completes the row: the coupon's number, by which
    // this till finds it again after a restart, and its counters, which the
    // sale is recorded with whenever that happens.
    try {
        emTransacao(m_db, [&](Transaction &tx) {
            Sql::executa(tx,
                         QStringLiteral("UPDATE AUXILIO SET NUMERO_CUPOM = ?, COD_DOCUMENTO = ?, PAF_CCF = ?, "
                                        "PAF_NUM_CAIXA = ? WHERE CODIGO = ?"),
                         {m_numeroCupom, importada ? e.NumeroPreVenda.toInt() : m_numeroCupom.toInt(),
                          contadorOuNulo(e.ContadorCCF), contadorOuNulo(e.NumeroCaixaEcf), m_auxilio});
        });
    } catch (const std::exception &) {
        // Written with the first line instead; a till stopped before then
        // takes the coupon back by the row without a number.
        m_cooPendente = true;
    }
    return {};
}

// Sends the opening in the vendor's own form and reads the number the printer gave the coupon. A
// refusal is returned when the opening itself fails; a later reading that fails does not undo a
// coupon that is already open. Success is below 1 as failure for Bematech and Daruma, but 0 as
// success for Dataregis and Sweda.
Resultado<> VendaPdv::abreNaImpressora()
{
    EstadoVenda &e = estadoVenda();
    const QString falhou = QStringLiteral("Impossível abrir este cupom !!!");
    bool cnpj = false;
    switch (m_imp.tipo) {
    case ImpressoraBematech: {
        Ecf::BematechApi *api = m_imp.bematech;
        EstadoEcf &s = estadoEcf();
        pausa(200);
        mostraPainel(QStringLiteral("ABRINDO CUPOM FISCAL"));
        const QByteArray doc = documentoCliente(cnpj).toLatin1();
        s.RetornoBematech = api->Bematech_FI_AbreCupom(doc.constData());
        MostraErroImpressoraFiscal();
        if (s.RetornoBematech < 1)
            return recusa(SemComunicacao, falhou);
        int ack = 0, st1 = 0, st2 = 0;
        api->Bematech_FI_RetornoImpressora(ack, st1, st2);
        // Bit 0 of ST2 reports a command that was not executed. The library can answer the call
        // with a good return code although the printer rejected the command, so both are checked.
        if (st2 & 1)
            return recusa(SemComunicacao, falhou);
        QByteArray d(7, '\0'), h(7, '\0');
        s.RetornoBematech = api->Bematech_FI_DataHoraImpressora(d.data(), h.data());
        VerificaRetornoBematech(s.RetornoBematech);
        e.DataECF = TextoDoBuffer(d);
        e.HoraECF = TextoDoBuffer(h);
        QByteArray ccf(7, '\0');
        s.RetornoBematech = api->Bematech_FI_ContadorCupomFiscalMFD(ccf.data());
        VerificaRetornoBematech(s.RetornoBematech);
        e.ContadorCCF = TextoDoBuffer(ccf);
        pausa(200);
        QByteArray coo(7, '\0');
        s.RetornoBematech = api->Bematech_FI_NumeroCupom(coo.data());
        VerificaRetornoBematech(s.RetornoBematech);
        m_numeroCupom = TextoDoBuffer(coo);
        s.NumeroCupomECF = m_numeroCupom;
        e.NumeroDocumento = m_numeroCupom;
        e.DocumentoCaixa = m_numeroCupom;
        break;
    }
    case ImpressoraDaruma: {
        mostraPainel(QStringLiteral("ABRINDO CUPOM FISCAL"));
        const QByteArray doc = documentoCliente(cnpj).toLatin1();
        if (doc.isEmpty())
            pausa(200);
        m_daruma->RetornoDaruma = m_imp.daruma->Daruma_FI_AbreCupom(doc.constData());
        m_daruma->DarumaAnalisaRetorno();
        if (m_daruma->RetornoDaruma < 1)
            return recusa(SemComunicacao, falhou);
        pausa(200);
        QByteArray coo(7, '\0');
        m_daruma->RetornoDaruma = m_imp.daruma->Daruma_FI_NumeroCupom(coo.data());
        m_daruma->DarumaAnalisaRetorno();
        m_numeroCupom = TextoDoBuffer(coo);
        e.NumeroDocumento = m_numeroCupom;
        break;
    }
    case ImpressoraDataregis: {
        // The consumer's document goes with the opening, as for the other
        // vendors whose opening takes one.
        mostraPainel(QStringLiteral("ABRINDO CUPOM FISCAL"));
        e.RetornoDataregisPDV = m_imp.dataregis->AbreCupomFiscal(QString(), documentoCliente(cnpj), QString());
        if (e.RetornoDataregisPDV != 0)
            return recusa(SemComunicacao, falhou);
        pausa(200);
        QString coo;
        if (m_imp.dataregis->LeInteiro(QStringLiteral("COO"), coo) == 0)
            m_numeroCupom = coo.right(6);
        e.NumeroDocumento = m_numeroCupom;
        break;
    }
    case ImpressoraElgin: {
        mostraPainel(QStringLiteral("ABRINDO CUPOM FISCAL"));
        if (!m_imp.elgin->ElginAnalisaRetorno(m_imp.elgin->ElginAbreCupom(documentoCliente(cnpj), QString(), QString())))
            return recusa(SemComunicacao, falhou);
        pausa(200);
        QString coo;
        if (m_imp.elgin->ElginAnalisaRetorno(m_imp.elgin->ElginNumeroCupom(coo)))
            m_numeroCupom = coo.trimmed();
        e.NumeroDocumento = m_numeroCupom;
        break;
    }
    case ImpressoraSweda: {
        mostraPainel(QStringLiteral("ABRINDO CUPOM FISCAL"));
        // The command is first copied and then sent, and its result is left in RetornoSweda, where
        // 0 is success. The three calls belong together in this order.
        m_imp.sweda->copiaComando(QStringLiteral("*01"));
        m_imp.sweda->SwedaEnviaComando();
        if (m_imp.sweda->RetornoSweda != 0)
            return recusa(SemComunicacao, falhou);
        pausa(200);
        // The printer's own coupon number, as the other vendors read it.
        m_numeroCupom = m_imp.sweda->SwedaNumeroCupom();
        e.NumeroDocumento = m_numeroCupom;
        e.DocumentoCaixa = m_numeroCupom;
        break;
    }
    default:
        return {};
    }
    // The cash rows name the coupon, on every printer (an imported
    // pre-sale's transaction code is not the coupon's number).
    e.DocumentoCaixa = m_numeroCupom;
    // Comes after the number is known and before abreCupom() completes the row, which stores these
    // counters.
    leContadoresImpressora();
    return {};
}

// Also serves code without a VendaPdv, which is why the Daruma branch builds an access object of
// its own. An empty result means that the number could not be read, and the row then gets NULL.
QString numeroCaixaImpressora(const ImpressorasVenda &imp)
{
    // Four digits of the printer's number kept as two, as the fiscal menu
    // keeps it in PARAMETROS.R1_NUM_CAIXA.
    auto numero = [](const QString &lido) {
        const QString t = lido.trimmed();
        bool ok = false;
        const int n = t.toInt(&ok);
        // The remainder by 100 keeps the last two digits, padded: "0012" gives "12" and "0105"
        // gives "05". A text that is not a number gives an empty result and not "00".
        return ok && !t.isEmpty() ? QStringLiteral("%1").arg(n % 100, 2, 10, QLatin1Char('0')) : QString();
    };
    QString caixa;
    switch (imp.tipo) {
    case ImpressoraBematech:
        if (imp.bematech) {
            EstadoEcf &s = estadoEcf();
            QByteArray n(5, '\0');
            s.RetornoBematech = imp.bematech->Bematech_FI_NumeroCaixa(n.data());
            if (s.RetornoBematech == 1)
                caixa = TextoDoBuffer(n);
        }
        break;
    case ImpressoraDaruma:
        if (imp.daruma) {
            Ecf::AcessoDaruma daruma(*imp.daruma);
            QByteArray n(5, '\0');
            daruma.RetornoDaruma = imp.daruma->Daruma_FI_NumeroCaixa(n.data());
            daruma.DarumaAnalisaRetorno();
            if (daruma.RetornoDaruma == 1)
                caixa = TextoDoBuffer(n);
        }
        break;
    case ImpressoraDataregis:
        if (imp.dataregis) {
            QString n;
            if (imp.dataregis->LeInteiro(QStringLiteral("NumeroECF"), n) == 0)
                caixa = n;
        }
        break;
    case ImpressoraElgin:
        if (imp.elgin) {
            QString n;
            if (imp.elgin->ElginAnalisaRetorno(imp.elgin->ElginNumeroCaixa(n)))
                caixa = n;
        }
        break;
    case ImpressoraSweda:
        if (imp.sweda)
            caixa = imp.sweda->SwedaLeContador(QStringLiteral("ECF"));
        break;
    default:
        break;
    }
    return numero(caixa);
}

// Reads the coupon counter and the box number in one go. A missing driver or an unknown type
// leaves the result empty, and a counter the printer refuses to tell stays empty while the box
// number is still asked.
ContadoresCupom contadoresImpressora(const ImpressorasVenda &imp)
{
    ContadoresCupom r;
    QString ccf;
    switch (imp.tipo) {
    case ImpressoraBematech: {
        if (!imp.bematech)
            return r;
        EstadoEcf &s = estadoEcf();
        QByteArray c(7, '\0');
        s.RetornoBematech = imp.bematech->Bematech_FI_ContadorCupomFiscalMFD(c.data());
        if (s.RetornoBematech == 1)
            ccf = TextoDoBuffer(c);
        break;
    }
    case ImpressoraDaruma: {
        if (!imp.daruma)
            return r;
        Ecf::AcessoDaruma daruma(*imp.daruma);
        QByteArray c(7, '\0');
        daruma.RetornoDaruma = imp.daruma->Daruma_FI_ContadorCupomFiscal(c.data());
        daruma.DarumaAnalisaRetorno();
        if (daruma.RetornoDaruma == 1)
            ccf = TextoDoBuffer(c);
        break;
    }
    case ImpressoraDataregis: {
        QString c;
        if (imp.dataregis && imp.dataregis->LeInteiro(QStringLiteral("CCF"), c) == 0)
            ccf = c;
        break;
    }
    case ImpressoraElgin: {
        QString c;
        if (imp.elgin && imp.elgin->ElginAnalisaRetorno(imp.elgin->ElginContadorCupomFiscal(c)))
            ccf = c;
        break;
    }
    case ImpressoraSweda:
        if (imp.sweda)
            ccf = imp.sweda->SwedaLeContador(QStringLiteral("CCF"));
        break;
    default:
        return r;
    }
    ccf = ccf.trimmed();
    // Brought to six places whatever the vendor sends: "42" becomes "000042", and a longer text
    // keeps its last six. An empty text is not padded, so an unread counter cannot pass for number
    // zero.
    if (!ccf.isEmpty())
        r.ccf = ccf.right(6).rightJustified(6, QLatin1Char('0'));
    r.numeroCaixa = numeroCaixaImpressora(imp);
    return r;
}

void VendaPdv::leContadoresImpressora()
{
    if (m_imp.tipo != ImpressoraBematech && m_imp.tipo != ImpressoraDaruma && m_imp.tipo != ImpressoraDataregis &&
        m_imp.tipo != ImpressoraElgin && m_imp.tipo != ImpressoraSweda)
        return;
    EstadoVenda &e = estadoVenda();
    const ContadoresCupom c = contadoresImpressora(m_imp);
    // An unread counter does not erase the one already held, which the Bematech opening has read
    // by itself. The box number below is replaced in any case, even by an empty one.
    if (!c.ccf.isEmpty())
        e.ContadorCCF = c.ccf;
    e.NumeroCaixaEcf = c.numeroCaixa;
}

// Sends one item in the vendor's format. An empty result must mean that the printer holds the
// item, because vendeItem() keeps the stored line on that word and deletes it on a refusal. The
// price comes from e.PrecoItem, the same text that was stored with the line.
Resultado<> VendaPdv::vendeNaImpressora(const ProdutoVenda &p, const QString &qtdTexto, double qtd)
{
    EstadoVenda &e = estadoVenda();
    const QString descricao = p.descricao.left(29);
    switch (m_imp.tipo) {
    case ImpressoraDataregis: {
        Ecf::clDataregis *d = m_imp.dataregis;
        pausa(200);
        e.RetornoDataregisPDV = d->VendaDeItem(QString(), p.aliquota, QString(), p.codBarras, QString(), descricao,
                                               QStringLiteral("F"), e.PrecoItem, formataMilesimos(qtd, false),
                                               QStringLiteral("0"));
        if (e.RetornoDataregisPDV != 0) {
            d->ObtemErro(e.NomeErroDataregis, e.CircunstanciaErroDataregis);
            Dialogs::warning(QStringLiteral("NomeErro: ") + e.NomeErroDataregis + QLatin1Char('\n') +
                             QStringLiteral("Circunstancia: ") + e.CircunstanciaErroDataregis);
            return recusa(QStringLiteral(" Impressora sem Comunicação !"),
                          QStringLiteral("Verifique se a Impressora está ligada, Impossível abrir este cupom !!!"));
        }
        pausa(200);
        QString coo;
        // The number may differ from the one read at the opening; vendeItem() compares it with the
        // number it stored and writes the row again if so.
        if (d->LeInteiro(QStringLiteral("COO"), coo) == 0)
            m_numeroCupom = coo.right(6);
        return {};
    }
    case ImpressoraBematech: {
        Ecf::BematechApi *api = m_imp.bematech;
        EstadoEcf &s = estadoEcf();
        pausa(200);
        const QByteArray codigo = p.codBarras.toLatin1();
        // Exactly 30 characters: a shorter description is filled with blanks and a longer one is
        // cut.
        const QByteArray desc = p.descricao.leftJustified(30, QLatin1Char(' '), true).toLatin1();
        const QByteArray aliq = p.aliquota.toLatin1();
        // The price shown is the one sent: never a zero in its place.
        const auto valor = Dinheiro::doTexto(e.PrecoItem);
        if (!valor)
            return recusa(QString(), QStringLiteral("Preço de Venda NÃO informado!!"), false);
        // This call gets the price with three decimals, so 2,99 is sent as "2,990".
        const QByteArray preco = fixo(valor->reais(), 3).toLatin1();
        const QByteArray quant = formataMilesimos(qtd, false).toLatin1();
        const QByteArray unidade = p.unidade.toLatin1();
        s.RetornoBematech = api->Bematech_FI_VendeItemDepartamento(codigo.constData(), desc.constData(),
                                                                    aliq.constData(), preco.constData(),
                                                                    quant.constData(), "0", "0", "03",
                                                                    unidade.constData());
        // Kept in a local because VerificaStatusBematechMFD() below overwrites RetornoBematech
        // with the result of its own reading, and the final test needs the answer to the sale.
        const int retorno = s.RetornoBematech;
        // Emptied so that a text found there afterwards comes from this item's check. The
        // comparison must be made before the next reading or message changes the panel.
        m_painel.clear();
        VerificaRetornoBematech(retorno);
        MostraErroImpressoraFiscal();
        const bool naoExecutado = m_painel == ComandoNaoExecutado;
        VerificaStatusBematechMFD();
        // Any one of three signs refuses the item: a return code other than 1, the analysis
        // reporting a command not executed, or ST2 bit 0 in the fresh status. Relying on the
        // return code alone would keep lines the printer had rejected.
        if (retorno != 1 || naoExecutado || s.registro.st2[0])
            return recusa(ComandoNaoExecutado, QStringLiteral(" LANÇAMENTO DE ITEM \r") + Pendencias + Suporte);
        return {};
    }
    case ImpressoraDaruma: {
        mostraPainel(QStringLiteral("LANÇANDO O PRODUTO"));
        pausa(200);
        QString aliquota = p.aliquota.trimmed();
        if (aliquota.startsWith(QLatin1Char('S')))
            aliquota = QStringLiteral("S05,00");
        const QByteArray codigo = p.codBarras.trimmed().toLatin1();
        const QByteArray desc = descricao.trimmed().toLatin1();
        const QByteArray aliq = aliquota.toLatin1();
        const QByteArray quant = formataMilesimos(qtd, false).toLatin1();
        const QByteArray preco = e.PrecoItem.trimmed().toLatin1();
        m_daruma->RetornoDaruma = m_imp.daruma->Daruma_FI_VendeItem(codigo.constData(), desc.constData(),
                                                                    aliq.constData(), "F", quant.constData(), 2,
                                                                    preco.constData(), "%", "0");
        m_daruma->DarumaAnalisaRetorno();
        if (m_daruma->RetornoDaruma < 1)
            return recusa(ComandoNaoExecutado, QString());
        return {};
    }
    case ImpressoraSweda: {
        // Each product under its own totalizer: one whose situation has no
        // Sweda rate is not sold at all (never under another's).
        const auto taxa = taxaSweda(p.aliquota);
        if (!taxa)
            return recusa(ComandoNaoExecutado,
                          QStringLiteral("O produto %1 - %2 tem a situação tributária \"%3\", que a impressora "
                                         "fiscal Sweda não conhece. O item não foi vendido.")
                              .arg(p.codBarras.trimmed(), p.descricao.trimmed(), p.aliquota.trimmed()));
        pausa(200);
        // The fields are separated by bars: quantity, code, price, unit, rate and description. An
        // item could read "*02|1,500|123|2,99|UN|T17%|CAFE". The unit is cut to two characters.
        m_imp.sweda->copiaComando(QStringLiteral("*02|") + formataMilesimos(qtd, true) + QLatin1Char('|') +
                                  p.codBarras + QLatin1Char('|') + e.PrecoItem + QLatin1Char('|') +
                                  p.unidade.left(2) + QLatin1Char('|') + *taxa + QLatin1Char('|') + descricao);
        m_imp.sweda->SwedaEnviaComando();
        if (m_imp.sweda->RetornoSweda != 0)
            return recusa(ComandoNaoExecutado,
                          QStringLiteral("A impressora fiscal recusou o produto %1 - %2 (alíquota %3). O item não "
                                         "foi vendido.")
                              .arg(p.codBarras.trimmed(), p.descricao.trimmed(), *taxa));
        return {};
    }
    case ImpressoraElgin: {
        Ecf::AcessoElgin *el = m_imp.elgin;
        pausa(200);
        if (!el->ElginAnalisaRetorno(el->ElginVendeItem(p.codBarras, descricao, p.aliquota, QStringLiteral("F"),
                                                         formataMilesimos(qtd, false), 2, e.PrecoItem,
                                                         QStringLiteral("$"), QStringLiteral("0"))))
            return recusa(ComandoNaoExecutado, QString());
        pausa(200);
        QString coo;
        // If the number cannot be read, the earlier one stays; the item itself has already been
        // accepted and is not refused for it.
        if (el->ElginAnalisaRetorno(el->ElginNumeroCupom(coo)))
            m_numeroCupom = coo.trimmed();
        return {};
    }
    // A type without a printer branch accepts the item without printing, so the line lives in the
    // database alone.
    default:
        Q_UNUSED(qtdTexto);
        return {};
    }
}

// Uses m_imp.bematech without a test, so callers must first know that a Bematech printer is in
// use. A failure is shown and goes no further: the item already on the coupon stays sold.
void VendaPdv::gravaGrandeTotal()
{
    try {
        gravaGrandeTotalBematech(*m_imp.bematech, m_param);
    } catch (const std::exception &) {
        Dialogs::error(QStringLiteral("Não foi possível gravar o Grande Total da impressora fiscal."));
    }
}

// Opens the drawer on Bematech, Daruma and Elgin; other types do nothing here and report nothing.
// No result is returned, so a caller cannot tell whether the drawer moved. On Bematech the coupon
// number is asked first, which brings the printer's state up to date before the command.
void VendaPdv::abreGaveta()
{
    switch (m_imp.tipo) {
    case ImpressoraBematech:
        if (m_imp.bematech) {
            EstadoEcf &s = estadoEcf();
            pausa(200);
            QByteArray cupom(7, '\0');
            s.RetornoBematech = m_imp.bematech->Bematech_FI_NumeroCupom(cupom.data());
            VerificaRetornoBematech(s.RetornoBematech);
            pausa(200);
            s.RetornoBematech = m_imp.bematech->Bematech_FI_AcionaGaveta();
            MostraErroImpressoraFiscal();
        }
        break;
    case ImpressoraDaruma:
        if (m_imp.daruma) {
            pausa(200);
            m_daruma->RetornoDaruma = m_imp.daruma->Daruma_FI_AcionaGaveta();
            m_daruma->DarumaAnalisaRetorno();
        }
        break;
    case ImpressoraElgin:
        if (m_imp.elgin) {
            pausa(100);
            if (m_imp.elgin->ElginAnalisaRetorno(m_imp.elgin->ElginAcionaGaveta()))
                pausa(50);
        }
        break;
    default:
        break;
    }
}

} // namespace Pdv
