/*
 * Holds the payment of one sale from the moment the cashier ends it until it can be handed on.
 * abre() values the sale's lines, or takes the printer's own subtotal, and starts a fresh m_pag.
 * The plan, discount, seller, client and amount received then fill m_pag step by step, each step
 * answering with the next field to focus or a refusal naming its field. conclui() checks
 * everything again and returns a copy. The shared estadoVenda() texts are rewritten along the way,
 * so the two have to stay in step. The SQL here only reads.
 */
#include "pos/payment/logic/PagamentoPainelPdv.h"

#include "core/Dialogs.h"
#include "core/Mapeamento.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "fiscal/logic/BematechApi.h"
#include "fiscal/logic/DarumaApi.h"
#include "fiscal/logic/ElginApi.h"
#include "fiscal/logic/Portas.h"
#include "pos/sale/logic/ImpressoraCaixa.h"
#include "pos/sale/logic/PesquisaPdv.h"
#include "pos/sale/logic/RetornoBematech.h"
#include "pos/sale/logic/TextosPdv.h"
#include "pos/sale/logic/VendaPdv.h"
#include "sales/common/logic/SenhaVenda.h"

#include <QSqlQuery>

#include <cmath>

namespace Pdv {

namespace {

// Shared by entraTroco() and conclui(), so a wrong amount is refused in the same words at both
// points.
const QString PagamentoIncorreto = QStringLiteral("O valor do pagamento está incorreto");
const QString ValorInvalido = QStringLiteral("Valor digitado inválido!");

// A salesperson or a client of the panel's lists, its columns named alike.
const Mapeamento::Coluna<PessoaPagamento> ColunasPessoaPagamento[] = {
    {"CODIGO", &PessoaPagamento::codigo},
    {"NOME", &PessoaPagamento::nome},
};

// `sql` has to yield columns called CODIGO and NOME, the names in the mapping above; clientes()
// aliases its columns for that reason.
QList<PessoaPagamento> pessoasPagamento(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q = Sql::consulta(db, sql);
    return Mapeamento::linhas<PessoaPagamento>(ColunasPessoaPagamento, q);
}

// The printer's 14 digits with two implied decimals as "1234,56".
QString subtotalDe14(const QString &digitos)
{
    const QString d = digitos.trimmed();
    bool ok = false;
    const qint64 c = d.toLongLong(&ok);
    // A blank or non-numeric reply becomes an empty text, which abre() takes as "no subtotal".
    // "00000000123456" reads as 123456 cents.
    if (!ok)
        return {};
    return Dinheiro::deCentavos(c).textoSemMilhar();
}

} // namespace

PagamentoPainelPdv::PagamentoPainelPdv(VendaPdv &venda, QSqlDatabase banco, QSqlDatabase parametros)
    : m_venda(venda), m_db(banco), m_param(parametros)
{
    // Made only where a Daruma driver is configured; leSubtotalImpressora() tests both pointers
    // before using either.
    if (m_venda.impressoras().daruma)
        m_daruma = std::make_unique<Ecf::AcessoDaruma>(*m_venda.impressoras().daruma);
}

PagamentoPainelPdv::~PagamentoPainelPdv() = default;

// Queried on every call and not cached, so a changed parameter counts from the next use. A column
// name cannot be a bound value, hence its passage through Sql::nome into the text.
QVariant PagamentoPainelPdv::parametro(const QString &coluna) const
{
    return Sql::valor(m_param, QStringLiteral("SELECT FIRST 1 %1 FROM PARAMETROS").arg(Sql::nome(coluna)));
}

// Gives refusals with a text the Info kind. The refusals after a failed password are built
// directly with an empty text, because the password prompt is given its own wording.
Recusa PagamentoPainelPdv::recusa(const QString &mensagem, const QString &campo) const
{
    return Recusa{mensagem, campo, Dialogs::Kind::Info};
}

QString PagamentoPainelPdv::textoMoeda(Dinheiro d)
{
    return QStringLiteral("R$ ") + d.texto();
}

// Besides the digits 1 to 4, the codes up to 13 pass: they include backspace (8), tab (9) and
// Enter (13). Escape (27) does not.
bool PagamentoPainelPdv::teclaDoPlano(QChar c)
{
    return (c >= QLatin1Char('1') && c <= QLatin1Char('4')) || c.unicode() <= 13;
}

Resultado<Dinheiro> PagamentoPainelPdv::somaLinhas() const
{
    // A sale not yet stored has no lines to add: the zero makes abre() refuse it.
    if (!m_venda.auxilioGravado())
        return Dinheiro();
    // Live printed lines only: a cancelled line (C) left the coupon, a
    // return line (number 0) was never on it. Each line is valued as the
    // printer valued its item (a Sweda takes the quantity to two decimals),
    // so the sum is the coupon's total.
    const int tipo = m_venda.tipoImpressora();
    QSqlQuery q = Sql::consulta(m_db,
                                QStringLiteral("SELECT QUANT, VALOR FROM AUXILIOVENDA WHERE CODIGO = ? AND "
                                               "SITUACAO_ITEM = 'N' AND NUMERO > 0"),
                                {m_venda.codigoAuxilio()});
    Dinheiro soma;
    while (q.next()) {
        const auto qtd = VendaPdv::leQuantidade(q.value(0).toString());
        const auto preco = Dinheiro::doTexto(q.value(1).toString(), true);
        const auto valor = qtd && preco ? VendaPdv::valorLinha(tipo, *qtd, *preco) : std::nullopt;
        // One unreadable line refuses the whole sum. Skipping it would give a gross lower than the
        // goods on the coupon.
        if (!valor)
            return recusa(QStringLiteral("Linha da venda sem quantidade ou valor: %1 x %2")
                              .arg(q.value(0).toString(), q.value(1).toString()),
                          QStringLiteral("Edit3"));
        soma += *valor;
    }
    return soma;
}

// Every failure (no driver, an error return, a model not handled) gives an empty text, never a
// refusal: the payment then goes on with the sum of the lines.
QString PagamentoPainelPdv::leSubtotalImpressora()
{
    const ImpressorasVenda &imp = m_venda.impressoras();
    auto pausa = [&](int ms) {
        if (imp.delay)
            imp.delay->pausa(ms);
    };
    switch (imp.tipo) {
    case ImpressoraBematech: {
        if (!imp.bematech)
            return {};
        EstadoEcf &s = estadoEcf();
        pausa(200);
        // The printer state is shared by the whole till, so texts left by an earlier command are
        // cleared before these calls.
        s.StatusECF.clear();
        s.MensagemErroECF.clear();
        s.FimPapelECF.clear();
        QByteArray cupom(7, '\0');
        s.RetornoBematech = imp.bematech->Bematech_FI_NumeroCupom(cupom.data());
        VerificaRetornoBematech(s.RetornoBematech);
        pausa(20);
        // The driver writes into the caller's buffer: 14 digits and the terminator take 15 bytes.
        QByteArray sub(15, '\0');
        s.RetornoBematech = imp.bematech->Bematech_FI_SubTotal(sub.data());
        // RetornoBematech now holds the subtotal's return, no longer the coupon number's, so this
        // call alone decides. The check must pass and the code must be exactly 1 before the buffer
        // is read.
        if (!VerificaRetornoBematech(s.RetornoBematech) || s.RetornoBematech != 1)
            return {};
        return subtotalDe14(TextoDoBuffer(sub));
    }
    case ImpressoraDaruma: {
        if (!imp.daruma || !m_daruma)
            return {};
        pausa(20);
        QByteArray sub(15, '\0');
        // DarumaAnalisaRetorno takes no argument, so the code is stored on the accessor first and
        // read back from there.
        m_daruma->RetornoDaruma = imp.daruma->Daruma_FI_SubTotal(sub.data());
        m_daruma->DarumaAnalisaRetorno();
        return m_daruma->RetornoDaruma == 1 ? subtotalDe14(TextoDoBuffer(sub)) : QString();
    }
    case ImpressoraElgin: {
        if (!imp.elgin)
            return {};
        pausa(20);
        QString sub;
        if (!imp.elgin->ElginAnalisaRetorno(imp.elgin->ElginSubTotal(sub)))
            return {};
        return subtotalDe14(sub);
    }
    // Other printers are not asked, and the sum of the lines stays the gross.
    default:
        return {};
    }
}

// Both refusals come before m_pag is touched, so a failed opening leaves the previous payment as
// it was. From there on everything is reset, and the printer is asked only once there is something
// to pay.
Resultado<> PagamentoPainelPdv::abre()
{
    const Resultado<Dinheiro> soma = somaLinhas();
    if (!soma)
        return soma.recusa();
    const Dinheiro bruto = soma.valor();
    if (m_venda.total().zero() || bruto.zero())
        return recusa(QStringLiteral("Selecione um produto para ser vendido."), QStringLiteral("Edit3"));
    EstadoVenda &e = estadoVenda();
    m_pag = PagamentoVenda();
    m_pag.bruto = bruto;
    // Keeps the sum of the lines even when the printer's subtotal replaces the gross below.
    m_calculado = bruto;
    m_pag.codVendedor = e.CodVendedorVenda;
    m_pag.codCliente = e.CodClienteVenda;
    m_percentual = 0;
    // Password releases last for one opening of the panel at most: the next sale has to earn its
    // own.
    m_descontoLiberado.reset();
    m_clienteLiberado.reset();
    m_painelDesconto = false;
    m_aceitaDesconto = parametro(QStringLiteral("ACEITADESC")).toString().trimmed() == QLatin1String("SIM");
    bool ok = false;
    m_planoProposto = e.CodPlanoTexto.trimmed().toInt(&ok);
    // A sale whose plan text is a number proposes that plan; an empty or non-numeric text falls
    // back to the TAXAINSC parameter.
    if (!ok || e.CodPlanoTexto.trimmed().isEmpty())
        m_planoProposto = parametro(QStringLiteral("TAXAINSC")).toInt();
    // Has to follow the reset of m_pag, which would wipe it. An empty or zero subtotal leaves the
    // sum of the lines as the gross.
    m_pag.subtotalImpressora = leSubtotalImpressora();
    // The printer that tells its subtotal is paid on it: the coupon's total
    // is what it charges.
    if (!m_pag.subtotalImpressora.isEmpty())
        if (const auto d = Dinheiro::doTexto(m_pag.subtotalImpressora); d && !d->zero())
            m_pag.bruto = *d;
    m_aberto = true;
    return {};
}

// m_pag keeps its values, but with m_aberto false conclui() refuses until abre() starts a new
// payment.
void PagamentoPainelPdv::volta()
{
    m_aberto = false;
    m_painelDesconto = false;
    m_venda.defineMensagem(QStringLiteral("C A I X A    A B E R T O"));
}

// Plans without a usable payment type are listed too; escolhePlano() refuses them when picked.
QList<PlanoPagamento> PagamentoPainelPdv::planos() const
{
    QList<PlanoPagamento> r;
    QSqlQuery q = Sql::consulta(
        m_db, QStringLiteral("SELECT NUMERO, DESCRICAO, COD_FINALIZADORA FROM TIPOVENDA ORDER BY DESCRICAO, NUMERO"));
    while (q.next())
        r.push_back({q.value(0).toInt(), q.value(1).toString(), finalizadoraDoCodigo(q.value(2).toInt())});
    return r;
}

QList<PessoaPagamento> PagamentoPainelPdv::vendedores() const
{
    return pessoasPagamento(m_db, QStringLiteral("SELECT CODIGO, NOME FROM FUNCIONARIOS ORDER BY NOME, CODIGO"));
}

QList<PessoaPagamento> PagamentoPainelPdv::clientes() const
{
    return pessoasPagamento(m_db, QStringLiteral("SELECT COD_CLI AS CODIGO, NOME_CLI AS NOME FROM CLIENTE "
                                                 "ORDER BY NOME_CLI, COD_CLI"));
}

// Choosing a plan starts the discount and the card data over, including a discount already
// released by password. On a refusal the plan number and Finalizadora::Nenhuma are already stored,
// so conclui() refuses as well until another plan is picked.
Resultado<PagamentoPainelPdv::Foco> PagamentoPainelPdv::escolhePlano(int numero)
{
    EstadoVenda &e = estadoVenda();
    m_percentual = 0;
    m_pag.desconto = Dinheiro();
    m_descontoLiberado.reset();
    e.ValorDescAcresc = QStringLiteral("0,00");
    // Replaces the seller and client abre() took: an imported pre-sale brings its own, a sale
    // typed at the till starts with seller 1.
    if (!e.OrigemVenda.isEmpty()) {
        m_pag.codVendedor = e.CodVendedorTexto.toInt();
        m_pag.codCliente = e.CodClienteTexto.toInt();
    } else {
        m_pag.codVendedor = 1;
        // A client chosen at the till before the coupon opened (F6) stays.
        m_pag.codCliente = e.CodClienteTexto.toInt() > 0 ? e.CodClienteTexto.toInt() : 0;
    }
    m_pag.codPlano = numero;
    const QVariant codigo =
        Sql::valor(m_db, QStringLiteral("SELECT COD_FINALIZADORA FROM TIPOVENDA WHERE NUMERO = ?"), {numero});
    // An invalid value counts as no payment type and is refused just below.
    m_pag.finalizadora = codigo.isValid() ? finalizadoraDoCodigo(codigo.toInt()) : Finalizadora::Nenhuma;
    m_pag.codOperadoraCartao = 0;
    m_pag.parcelasCartao = 0;
    if (m_pag.finalizadora == Finalizadora::Nenhuma)
        return recusa(QStringLiteral("Tipo de pagamento deve ser preenchido!"), QStringLiteral("DBComboBoxPLANOS"));
    if (m_aceitaDesconto) {
        m_painelDesconto = true;
        m_venda.defineMensagem(QStringLiteral("INFORME: o desconto em valor ou percentual."));
        return Foco::Desconto;
    }
    m_painelDesconto = false;
    perguntaBandeira();
    return Foco::Vendedor;
}

void PagamentoPainelPdv::perguntaBandeira()
{
    // A card is closed on a network: asked once the plan (and, at a till
    // that takes discounts, the discount) is left; asked again when the
    // cashier concludes without one.
    if (m_pag.finalizadora != Finalizadora::Cartao || !escolheBandeira)
        return;
    m_venda.defineMensagem(QStringLiteral("Escolha as Bandeiras de Cartão"));
    // Leaving without a choice keeps the operator at 0, the value conclui() tests to ask again.
    if (const auto b = escolheBandeira()) {
        m_pag.codOperadoraCartao = b->operadora;
        m_pag.parcelasCartao = b->parcelas;
        if (!b->aviso.isEmpty())
            m_venda.defineMensagem(b->aviso);
    }
}

QString PagamentoPainelPdv::rotuloRecebido() const
{
    return m_pag.finalizadora == Finalizadora::Dinheiro || m_pag.finalizadora == Finalizadora::Nenhuma
               ? QStringLiteral("Valor Recebido:")
               : QStringLiteral("Valor Entrada:");
}

// Names the two readings of trocoOuRestante(): change for cash or no plan yet, the part still to
// charge for the other types.
QString PagamentoPainelPdv::rotuloTroco() const
{
    return m_pag.finalizadora == Finalizadora::Dinheiro || m_pag.finalizadora == Finalizadora::Nenhuma
               ? QStringLiteral("Troco:")
               : QStringLiteral("Valor:");
}

QString PagamentoPainelPdv::avisoRecebido() const
{
    switch (m_pag.finalizadora) {
    case Finalizadora::Cartao: return QStringLiteral("INFORME A ENTRADA PARA SUBTRAIR DO CARTÃO");
    case Finalizadora::Cheque: return QStringLiteral("INFORME A ENTRADA PARA SUBTRAIR DO CHEQUE");
    case Finalizadora::Prazo: return QStringLiteral("INFORME A ENTRADA PARA SUBTRAIR DO FINANCEIRO");
    default: return QStringLiteral("INFORME O VALOR PAGO PELO CLIENTE.");
    }
}

QString PagamentoPainelPdv::textoBruto() const { return m_pag.bruto.textoSemMilhar(); }
QString PagamentoPainelPdv::textoPercentual() const
{
    // A whole percentage as typed; one worked out from a value, "0,0".
    if (m_percentual == std::floor(m_percentual))
        return QString::number(qint64(m_percentual));
    return QString::number(m_percentual, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(','));
}
QString PagamentoPainelPdv::textoDescontoValor() const { return m_pag.desconto.textoSemMilhar(); }
QString PagamentoPainelPdv::textoLiquido() const { return m_pag.liquido().textoSemMilhar(); }

bool PagamentoPainelPdv::liberaDesconto(Dinheiro desconto)
{
    // The released amount acts as a ceiling: after 10,00 was released, 8,00 passes without a
    // password and 12,00 asks again.
    if (m_descontoLiberado && desconto <= *m_descontoLiberado)
        return true;
    // The limit is a whole percentage of the gross: compared in cents so
    // that 10 % of any gross passes exactly.
    const qint64 limite = parametro(QStringLiteral("VALORDESCONTO")).toLongLong();
    // With a limit of 10 and a gross of 50,00, a discount of 5,00 gives 50000 <= 50000 and passes;
    // 5,01 gives 50100 and asks for the password. An unset limit reads as 0, so any discount above
    // zero asks.
    if (desconto.centavos() * 100 <= limite * m_pag.bruto.centavos())
        return true;
    if (!Venda::LiberaComSenha(m_db, sessao().EditCodUSU.toInt(), QStringLiteral("Senha"),
                               QStringLiteral("Digite sua senha:"), QStringLiteral("Senha Errada"),
                               QStringLiteral("Senha Correta")))
        return false;
    m_descontoLiberado = desconto;
    return true;
}

Resultado<PagamentoPainelPdv::Foco> PagamentoPainelPdv::descontoPercentual(const QString &texto)
{
    const QString t = texto.trimmed();
    const QString campo = QStringLiteral("EditDesconto");
    // An empty percentage only moves on to the value field; the discount amount is not touched.
    if (t.isEmpty()) {
        m_percentual = 0;
        return Foco::DescontoValor;
    }
    bool ok = false;
    const int pct = t.toInt(&ok);
    if (!ok || pct < 0 || pct > 100)
        return recusa(ValorInvalido, campo);
    Dinheiro desconto;
    if (pct != 0) {
        // Half a cent rounds away from zero: 5 % of 10,10 is 50,5 cents and becomes 0,51.
        desconto = Dinheiro::doCalculo(m_pag.bruto.porcento(pct, Dinheiro::Arredonda::MeioParaLonge),
                                       QStringLiteral("desconto"));
    } else {
        // A typed 0 on an imported pre-sale brings in that pre-sale's discount, which is an amount
        // in reais and not a percentage: "5,5" takes off 5,50.
        const QString preVenda = estadoVenda().DescontoPreVenda.trimmed();
        if (!preVenda.isEmpty() && preVenda != QLatin1String("0")) {
            // The pre-sale's DESCONTO as its text: "5", "5,5" or "5.5".
            bool lido = false;
            const double reais = QString(preVenda).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&lido);
            const auto d = lido ? Dinheiro::deReais(reais, Dinheiro::Arredonda::MeioParaLonge) : std::nullopt;
            if (!d || *d < Dinheiro() || *d > m_pag.bruto)
                return recusa(ValorInvalido, campo);
            desconto = *d;
        }
    }
    if (!liberaDesconto(desconto))
        return Recusa{QString(), campo};
    // Stored only after the range check and the release, so a refused percentage leaves the
    // earlier discount standing.
    m_percentual = pct;
    m_pag.desconto = desconto;
    return Foco::DescontoValor;
}

// The value field has the last word: an amount typed here replaces the one worked out from the
// percentage, and an empty field removes the discount altogether.
Resultado<PagamentoPainelPdv::Foco> PagamentoPainelPdv::descontoValor(const QString &texto)
{
    const QString t = texto.trimmed();
    const QString campo = QStringLiteral("EditDescValor");
    EstadoVenda &e = estadoVenda();
    if (t.isEmpty()) {
        m_pag.desconto = Dinheiro();
        m_percentual = 0;
        e.ValorDescAcresc = QStringLiteral("0,00");
        perguntaBandeira();
        return Foco::Vendedor;
    }
    // Tested before the parsing so that a negative amount gets its own message.
    if (t.startsWith(QLatin1Char('-')))
        return recusa(QStringLiteral("O desconto não pode ser Negativo !!! "), campo);
    const auto valor = Dinheiro::doTexto(t);
    if (!valor || *valor > m_pag.bruto)
        return recusa(ValorInvalido, campo);
    if (!liberaDesconto(*valor))
        return Recusa{QString(), campo};
    m_pag.desconto = *valor;
    // Rounded to one decimal for display, while the discount stays the exact amount: 5,00 on 40,00
    // gives 125 / 10 = 12,5. A zero gross would divide by zero.
    m_percentual = m_pag.bruto.zero() ? 0 : std::round(valor->reais() * 1000.0 / m_pag.bruto.reais()) / 10.0;
    m_painelDesconto = false;
    e.ValorDescAcresc = valor->textoSemMilhar();
    perguntaBandeira();
    return Foco::Vendedor;
}

PagamentoPainelPdv::Foco PagamentoPainelPdv::aplicaDesconto()
{
    m_painelDesconto = false;
    // Cash proposes the net total as received, so the change starts at zero; other types start
    // with no down payment and the whole net left to charge. It depends on the discount, which
    // must be settled before this runs.
    m_pag.recebido = m_pag.dinheiro() || m_pag.finalizadora == Finalizadora::Nenhuma ? m_pag.liquido() : Dinheiro();
    estadoVenda().ValorDescAcresc = m_pag.desconto.textoSemMilhar();
    m_venda.defineMensagem(QStringLiteral("Informe_: Cliente (F8)Consulta, (F6)Cadastra"));
    return Foco::Cliente;
}

// escolhePlano() sets the seller again without reading this text, so a seller is chosen after the
// plan.
void PagamentoPainelPdv::defineVendedor(int codigo)
{
    m_pag.codVendedor = codigo;
    estadoVenda().VendedorCupom = QString::number(codigo);
}

// escolhePlano() reads CodClienteTexto back, so a client set here survives a change of plan.
void PagamentoPainelPdv::defineCliente(int codigo)
{
    m_pag.codCliente = codigo;
    EstadoVenda &e = estadoVenda();
    e.CodClienteTexto = QString::number(codigo);
    e.CodClienteCupom = e.CodClienteTexto;
}

Resultado<> PagamentoPainelPdv::defineRecebido(const QString &texto)
{
    const QString t = texto.trimmed();
    // The bare currency sign is what is left of an emptied field and counts as zero. Unreadable
    // text is refused below and keeps the previous amount.
    if (t.isEmpty() || t == QLatin1String("R$")) {
        m_pag.recebido = Dinheiro();
        return {};
    }
    const auto v = Dinheiro::doTexto(t);
    if (!v)
        return recusa(ValorInvalido, QStringLiteral("NumEdit4"));
    m_pag.recebido = *v;
    return {};
}

// With a net of 45,00, cash of 50,00 gives 5,00 of change, and a down payment of 20,00 on a card
// leaves 25,00 to charge. A negative result is a wrong amount either way: too little cash, or a
// down payment above the net.
Dinheiro PagamentoPainelPdv::trocoOuRestante() const
{
    return m_pag.dinheiro() || m_pag.finalizadora == Finalizadora::Nenhuma ? m_pag.recebido - m_pag.liquido()
                                                                           : m_pag.liquido() - m_pag.recebido;
}

Resultado<PagamentoPainelPdv::Foco> PagamentoPainelPdv::entraTroco()
{
    if (trocoOuRestante() < Dinheiro())
        return recusa(PagamentoIncorreto, QStringLiteral("NumEdit4"));
    return Foco::Concluir;
}

void PagamentoPainelPdv::saiTroco()
{
    const Dinheiro troco = trocoOuRestante();
    EstadoVenda &e = estadoVenda();
    // What is stored is the change or remainder, not the amount typed, and it is stored before the
    // amount is judged.
    e.ValorRecebido = troco.textoSemMilhar();
    // A wrong amount opens nothing: the cashier goes back to the amount.
    if (!m_pag.dinheiro() || troco < Dinheiro())
        return;
    m_venda.abreGaveta();
}

std::optional<Recusa> PagamentoPainelPdv::clienteBloqueado() const
{
    if (m_pag.finalizadora != Finalizadora::Prazo)
        return std::nullopt;
    // A release holds for this client with this plan: changing either one brings the check back.
    if (m_clienteLiberado && *m_clienteLiberado == std::pair(m_pag.codCliente, m_pag.codPlano))
        return std::nullopt;
    // The till's rule for a credit sale's client; the refusal is shown as
    // the panel shows its own.
    const Resultado<> r = confereClientePlano(m_db, int(m_pag.finalizadora), m_pag.codCliente);
    if (r)
        return std::nullopt;
    return recusa(r.recusa().mensagem, r.recusa().campo);
}

Resultado<> PagamentoPainelPdv::confereCliente()
{
    const auto bloqueio = clienteBloqueado();
    if (!bloqueio)
        return {};
    // The sale waits for the supervisor: the reason first, then the
    // password.
    Dialogs::show(bloqueio->mensagem);
    if (!Venda::LiberaComSenha(m_db, sessao().EditCodUSU.toInt(), QStringLiteral("Senha Administrador Parâmetro"),
                               QStringLiteral("Digite Senha para liberar a venda:"),
                               QStringLiteral("Senha Administrador Errada"),
                               QStringLiteral("Senha Administrador Correta")))
        return Recusa{QString(), bloqueio->campo};
    // Remembered so that conclui(), which runs this check again, does not ask for the password a
    // second time.
    m_clienteLiberado = std::pair(m_pag.codCliente, m_pag.codPlano);
    return {};
}

// Repeats the earlier steps' checks, since nothing here guarantees that the cashier passed through
// them. The amount is tested before the client, so no supervisor is called for a payment that
// would be refused anyway.
Resultado<PagamentoVenda> PagamentoPainelPdv::conclui()
{
    if (!m_aberto)
        return recusa(QStringLiteral("Selecione um produto para ser vendido."), QStringLiteral("Edit3"));
    if (m_pag.finalizadora == Finalizadora::Nenhuma)
        return recusa(QStringLiteral("Tipo de pagamento deve ser preenchido!"), QStringLiteral("DBComboBoxPLANOS"));
    if (trocoOuRestante() < Dinheiro())
        return recusa(PagamentoIncorreto, QStringLiteral("NumEdit4"));
    if (auto r = confereCliente(); !r)
        return r.recusa();
    // Asked before the copy below is taken, because the answer is written to m_pag.
    if (m_pag.finalizadora == Finalizadora::Cartao && m_pag.codOperadoraCartao == 0)
        perguntaBandeira();
    PagamentoVenda p = m_pag;
    // The change or remainder is filled in on the copy only; m_pag never holds it, and
    // trocoOuRestante() works it out afresh each time.
    p.trocoOuRestante = trocoOuRestante();
    EstadoVenda &e = estadoVenda();
    e.ValorDescAcresc = p.desconto.textoSemMilhar();
    e.VendedorCupom = QString::number(p.codVendedor);
    e.CodClienteTexto = QString::number(p.codCliente);
    e.CodClienteCupom = e.CodClienteTexto;
    return p;
}

// Either figure is the total before the panel's discount: the printer's was read when the panel
// opened.
QString PagamentoPainelPdv::textoSubtotalMostrado() const
{
    if (!m_pag.subtotalImpressora.isEmpty())
        if (const auto d = Dinheiro::doTexto(m_pag.subtotalImpressora))
            return textoMoeda(*d);
    return textoMoeda(m_pag.bruto);
}

} // namespace Pdv
