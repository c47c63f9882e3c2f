/*
 * Keeps a booklet's instalments in step with the payments posted for them in the cash rows. What a
 * payment is checked against is not the stored balance: estado replays the payments from the
 * instalment's own value, asking encargos for the charges at each one, and gravaEstado copies the
 * outcome to CARNE. Registering and undoing a payment share one path: hold the instalment, change
 * the cash row, replay, write, then adjust the sale's status. This happens in the caller's
 * Transaction, which is neither committed nor rolled back here. The rest searches for booklets,
 * corrects stored values by hand and lays out the receipt text.
 */
#include "sales/booklet/logic/Carne.h"

#include "core/DataModule.h"
#include "core/Mapeamento.h"
#include "core/Numero.h"
#include "core/Sql.h"
#include "core/VerificaCaixa.h"
#include "finance/cash/logic/Caixa.h"
#include "finance/cash/logic/LinhaCaixa.h"
#include "finance/settlement/logic/BaixaTitulos.h"
#include "sales/receipts/logic/ReciboEntrada.h"
#include "sales/receipts/logic/Recibos.h"
#include "sales/document/logic/RegrasVenda.h"
#include "sale/Venda.h"

#include <QSqlQuery>
#include <algorithm>
#include <limits>

namespace Carne {
namespace {

// Shared by the early discount and the collector's commission, so that both round the same way.
constexpr auto Regra = Dinheiro::Arredonda::MeioParaLonge;

// An invalid day is bound as a NULL that still carries the date type, instead of as an invalid
// date value.
QVariant dataCarneOuNulo(const QDate &d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

QVariant duploNulo()
{
    return QVariant(QMetaType(QMetaType::Double));
}

// The payment rows of an instalment: the rows of its sale and number that
// are neither the sale's own row (it carries the plan) nor a till mark.
const QString FiltroPagamentos = QStringLiteral(
    "CODDOCUMENTO = ? AND CODPARCELA = ? AND COD_TIPO_VENDA IS NULL AND COALESCE(ABERTURA_FECH, '') = ''");

// CODPARCELA is selected even where the instalment is already known, because pagamentosDoCarne
// groups its rows by it.
const QString ColunasPagamento = QStringLiteral(
    "CODCAIXA, DATA_PAGAMENTO, DATA, HORA, VALOR, DESCONTO, CCREDITO, PORCENT_COBRADOR, COMISSAO_COBRADOR, CODPARCELA");
// Same order as the sort in estado: the day the client paid, or the cash-row day when that is
// missing, then the cash code.
const QString OrdemPagamentos = QStringLiteral("COALESCE(DATA_PAGAMENTO, DATA), CODCAIXA");

// Two amounts must be kept apart in a payment: valor is what comes off the debt, credito is what
// entered the till. They differ by the discount, so a row with no value, a credit of 95.00 and a
// discount of 5.00 counts as 100.00 paid.
Pagamento pagamentoDe(const Caixa::Linha &l)
{
    Pagamento p;
    p.codCaixa = l.codigo;
    // The day the client paid: a row written before the two days were kept
    // apart has only its cash-row day.
    p.data = l.dataPagamento.isValid() ? l.dataPagamento : l.data;
    p.dataCaixa = l.data;
    p.hora = l.hora;
    p.desconto = Caixa::nadaSeNulo(l.desconto);
    p.credito = Caixa::nadaSeNulo(l.credito);
    // A row without its value (written elsewhere) took credit plus discount off.
    p.valor = l.valor ? *l.valor : p.credito + p.desconto;
    p.porcentCobrador = l.porcentCobrador.value_or(0.0);
    p.comissaoCobrador = Caixa::nadaSeNulo(l.comissaoCobrador);
    return p;
}

// Every column LeitorParcela looks for has to be in this list, both those mapped in
// CamposParcelaCarne and the DIAS and VALOR_PAGO it finds by itself.
const QString ColunasParcela = QStringLiteral(
    "COD_CARNE, NUM_PRES, DATA_VENC, VALOR_PRES, SITUACAO, ULT_PAGAME, VALOR_DEVI, JUROS, MULTA, DIAS, VALOR_PAGO");

const Mapeamento::Coluna<Parcela> CamposParcelaCarne[] = {
    {"COD_CARNE", &Parcela::carne},
    {"NUM_PRES", &Parcela::numero},
    {"DATA_VENC", &Parcela::vencimento},
    {"VALOR_PRES", &Parcela::valor},
    {"SITUACAO", &Parcela::situacao},
    {"ULT_PAGAME", &Parcela::ultimoPagamento},
    {"VALOR_DEVI", &Parcela::devido},
    {"JUROS", &Parcela::juros},
    {"MULTA", &Parcela::multa},
};

// The instalments of a statement that selects ColunasParcela, the columns
// found once for all its rows.
class LeitorParcela {
public:
    // The query must already have been executed, since the column positions are taken from its
    // record. The reader then serves only statements with that same column layout.
    explicit LeitorParcela(const QSqlQuery &q) : m_le(CamposParcelaCarne, q)
    {
        const QSqlRecord r = q.record();
        m_dias = r.indexOf(QLatin1String("DIAS"));
        m_valorPago = r.indexOf(QLatin1String("VALOR_PAGO"));
    }
    Parcela operator()(const QSqlQuery &q) const
    {
        Parcela p = m_le(q);
        // These two are kept as stored (NULL included).
        p.dias = q.value(m_dias);
        p.valorPago = q.value(m_valorPago);
        return p;
    }

private:
    Mapeamento::Leitor<Parcela> m_le;
    int m_dias = -1;
    int m_valorPago = -1;
};

const Mapeamento::Coluna<PagamentoCobrado> CamposPagamentoCobrado[] = {
    {"CODDOCUMENTO", &PagamentoCobrado::documento},
    {"CODPARCELA", &PagamentoCobrado::parcela},
    {"VALOR", &PagamentoCobrado::valor},
    {"DATA", &PagamentoCobrado::data},
    {"CCREDITO", &PagamentoCobrado::credito},
    {"PORCENT_COBRADOR", &PagamentoCobrado::percentual},
    {"COMISSAO_COBRADOR", &PagamentoCobrado::comissao},
};

// The collector of the sale.
const Mapeamento::Coluna<PagamentoCobrado> CamposCobrador[] = {
    {"NOME", &PagamentoCobrado::nome},
    {"ENDERECO", &PagamentoCobrado::endereco},
    {"BAIRRO", &PagamentoCobrado::bairro},
    {"CIDADE", &PagamentoCobrado::cidade},
    {"UF", &PagamentoCobrado::uf},
};

QList<Pagamento> lePagamentos(QSqlQuery q)
{
    QList<Pagamento> r;
    const Mapeamento::Leitor<Caixa::Linha> le(Caixa::colunasLinha(), q);
    while (Sql::proxima(q))
        r << pagamentoDe(le(q));
    return r;
}

// The booklet's screens have always shown their refusals as information.
::Recusa recusa(const QString &mensagem)
{
    return ::Recusa{mensagem, QString(), Dialogs::Kind::Info};
}

::Recusa parcelaNaoEncontrada(int carne, int numero)
{
    return recusa(QStringLiteral("Parcela %1 do carnê %2 não encontrada.").arg(numero).arg(carne));
}

// Holds the instalment against other workstations until the transaction
// ends and reads it as it stands.
::Resultado<Parcela> travaParcela(Transaction &tx, int carne, int numero)
{
    // Setting SITUACAO to itself changes nothing but makes the row count as updated, which is what
    // holds it. The affected-row count also tells whether the instalment exists. The SELECT has to
    // come after, so that the values used are those of a row already held.
    if (Sql::executa(tx, QStringLiteral("UPDATE CARNE SET SITUACAO = SITUACAO WHERE COD_CARNE = ? AND NUM_PRES = ?"),
                     {carne, numero})
            .numRowsAffected()
        == 0)
        return parcelaNaoEncontrada(carne, numero);
    QSqlQuery q = Sql::executa(
        tx, QStringLiteral("SELECT %1 FROM CARNE WHERE COD_CARNE = ? AND NUM_PRES = ?").arg(ColunasParcela),
        {carne, numero});
    Sql::proxima(q);
    return LeitorParcela(q)(q);
}

// Reads through the caller's transaction, so it sees cash rows that same transaction has written
// or deleted. desfazPagamento depends on this to leave out the row it has just removed.
QList<Pagamento> pagamentos(Transaction &tx, int carne, int numero)
{
    return lePagamentos(Sql::executa(
        tx, QStringLiteral("SELECT %1 FROM CAIXA WHERE %2 ORDER BY %3").arg(ColunasPagamento, FiltroPagamentos, OrdemPagamentos),
        {carne, numero}));
}

// Writes what the payments leave on the instalment, every column the
// payments decide.
void gravaEstado(Transaction &tx, const Parcela &p, const Estado &e)
{
    // With no payment left the instalment goes back to unpaid, owing its full value, and the other
    // payment columns become NULL instead of zero. This is the case after its only payment is
    // undone.
    if (e.pagamentos == 0) {
        Sql::executa(tx,
                     QStringLiteral("UPDATE CARNE SET SITUACAO = ?, ULT_PAGAME = NULL, DATA_PAG = NULL, VALOR_PAGO = NULL, "
                                    "DISCONTO = NULL, SALDO = NULL, VALOR_DEVI = ?, JUROS = NULL, MULTA = NULL, "
                                    "DIAS = NULL WHERE COD_CARNE = ? AND NUM_PRES = ?"),
                     {NaoPaga, p.valor.paraBanco(), p.carne, p.numero});
        return;
    }
    // A balance below zero also counts as paid and is stored as zero, so SALDO and VALOR_DEVI do
    // not go negative. The charges are written as zero because estado has already added them to
    // the balance; left in place they would be counted twice.
    const bool paga = e.saldo <= Dinheiro();
    const Dinheiro devido = paga ? Dinheiro() : e.saldo;
    Sql::executa(tx,
                 QStringLiteral("UPDATE CARNE SET SITUACAO = ?, ULT_PAGAME = ?, DATA_PAG = ?, VALOR_PAGO = ?, "
                                "DISCONTO = ?, SALDO = ?, VALOR_DEVI = ?, JUROS = 0, MULTA = 0, DIAS = 0 "
                                "WHERE COD_CARNE = ? AND NUM_PRES = ?"),
                 {paga ? Paga : NaoPaga, e.ultimoPagamento, dataCarneOuNulo(e.ultimaDataCaixa), e.ultimoCredito.paraBanco(),
                  e.ultimoDesconto.paraBanco(), devido.paraBanco(), devido.paraBanco(), p.carne, p.numero});
}

// Looks at the stored SITUACAO and not at the payments, so it gives the right answer only after
// gravaEstado has written the instalment being changed.
bool temParcelaAberta(Transaction &tx, int carne)
{
    return Sql::valor(tx, QStringLiteral("SELECT FIRST 1 1 FROM CARNE WHERE COD_CARNE = ? AND SITUACAO = ?"),
                      {carne, NaoPaga})
        .isValid();
}

} // namespace

// ---------------------------------------------------------------- charges

Encargos encargos(const Parcela &p, const Estado &e, const QDate &data, const Regras &r)
{
    Encargos c;
    // Set before the early return, so that an invalid date or an instalment already settled by its
    // payments yields the plain balance with no charges and no discount.
    c.devido = e.saldo;
    if (!data.isValid() || (e.pagamentos > 0 && e.saldo <= Dinheiro()))
        return c;
    // The fine once, the first time it is paid late, on the balance then
    // overdue: what was paid on or before the due date is not in arrears.
    // Interest on what is still owed, from the due date or from the last
    // payment when that came later.
    if (!e.multaCobrada)
        c.multa = BaixaTitulos::encargos(e.saldo, p.vencimento, data, 0, r.multa).multa;
    // For an instalment due on the 10th, a last payment on the 5th starts the interest on the
    // 10th, and one on the 20th starts it on the 20th. The interest up to that payment is already
    // inside e.saldo, so starting earlier would charge those days again.
    const QDate desde = e.ultimoPagamento.isValid() ? std::max(e.ultimoPagamento, p.vencimento) : p.vencimento;
    // A second call with a zero fine, because the fine is measured from the due date while the
    // interest may start later. c.dias therefore counts the days of interest, not necessarily the
    // days since the due date.
    const BaixaTitulos::Encargos j = BaixaTitulos::encargos(e.saldo, desde, data, r.juroMensal, 0);
    c.dias = j.dias;
    c.juros = j.juros;
    c.devido = e.saldo + c.multa + c.juros;
    // The discount is a percentage per day of advance, and paying on the due date itself earns
    // none. With 100.00 due, descAntes of 0.5 and 10 days to go: 10000 cents * 0.5 / 100 * 10 =
    // 500 cents, or 5.00. It is only reported in descontoAntecipado; c.devido is not reduced by
    // it.
    if (r.aceitaDescAntes && p.vencimento.isValid() && data < p.vencimento) {
        const double dias = double(data.daysTo(p.vencimento));
        // Not capped: a discount above the amount due is offered as it comes
        // out, and the payment refuses it.
        c.descontoAntecipado =
            Dinheiro::doCalculo(Dinheiro::deCentavos(double(c.devido.centavos()) * r.descAntes / 100.0 * dias, Regra),
                                QStringLiteral("O desconto antecipado"));
    }
    return c;
}

// Rebuilds the instalment's position by replaying its payments from the oldest. The list is taken
// by value, so sorting it leaves the caller's copy alone, and the result does not depend on the
// order the rows arrive in. Payments of the same day go by cash code. With no payments the state
// is simply the full value owed.
Estado estado(const Parcela &p, QList<Pagamento> pagamentos, const Regras &r)
{
    std::stable_sort(pagamentos.begin(), pagamentos.end(), [](const Pagamento &a, const Pagamento &b) {
        return a.data != b.data ? a.data < b.data : a.codCaixa < b.codCaixa;
    });
    Estado e;
    e.saldo = p.valor;
    for (const Pagamento &pg : pagamentos) {
        // e still describes the position before this payment, so the charges are those the client
        // faced on that day. Updating any field of e before this call would change them.
        const Encargos c = encargos(p, e, pg.data, r);
        // Charges join the balance before the payment comes off, so whatever part of them is left
        // unpaid is carried forward. From a balance of 60.00 with a fine of 1.20 and interest of
        // 0.60, a payment of 30.00 leaves 31.80.
        e.saldo = e.saldo + c.multa + c.juros - pg.valor;
        // Any payment after the due date uses up the fine, even a partial one, and later payments
        // are then charged interest only. A payment on the due date itself does not.
        e.multaCobrada = e.multaCobrada || (p.vencimento.isValid() && pg.data > p.vencimento);
        e.ultimoPagamento = pg.data;
        e.ultimaDataCaixa = pg.dataCaixa.isValid() ? pg.dataCaixa : pg.data;
        e.ultimoCredito = pg.credito;
        e.ultimoDesconto = pg.desconto;
        // The highest code, not the code of the last payment by date: a row entered later may
        // carry an earlier day. registraPagamento compares it with what the screen saw.
        e.ultimoCaixa = std::max(e.ultimoCaixa, pg.codCaixa);
        ++e.pagamentos;
    }
    return e;
}

// A parameter that is missing or not numeric reads as 0, which switches that charge off. The early
// discount is on only for the word SIM, whatever its case or surrounding spaces.
Regras regrasDosParametros()
{
    Regras r;
    r.multa = DM->parametro(QStringLiteral("MULTA")).toDouble();
    r.juroMensal = DM->parametro(QStringLiteral("JURO")).toDouble();
    r.aceitaDescAntes =
        DM->parametro(QStringLiteral("ACEITA_DESC_ANTES")).toString().trimmed().toUpper() == QLatin1String("SIM");
    r.descAntes = DM->parametro(QStringLiteral("VALOR_DESC_ANTES")).toDouble();
    return r;
}

// ---------------------------------------------------------------- reading

QList<int> carnesDoCliente(QSqlDatabase db, int cliente)
{
    return Venda::vendasComCarne(db, cliente, NaoPaga);
}

std::optional<int> clienteDoCarne(QSqlDatabase db, int carne)
{
    return Venda::clienteComCarne(db, carne);
}

QList<Parcela> parcelas(QSqlDatabase db, int carne)
{
    QSqlQuery q = Sql::consulta(
        db, QStringLiteral("SELECT %1 FROM CARNE WHERE COD_CARNE = ? ORDER BY NUM_PRES").arg(ColunasParcela), {carne});
    QList<Parcela> r;
    const LeitorParcela le(q);
    while (Sql::proxima(q))
        r << le(q);
    return r;
}

// Same statement as the overload on a Transaction, for screens that read without holding the
// instalment.
QList<Pagamento> pagamentos(QSqlDatabase db, int carne, int numero)
{
    return lePagamentos(Sql::consulta(
        db, QStringLiteral("SELECT %1 FROM CAIXA WHERE %2 ORDER BY %3").arg(ColunasPagamento, FiltroPagamentos, OrdemPagamentos),
        {carne, numero}));
}

// Reads the whole booklet in one query instead of one per instalment. The row conditions repeat
// those of FiltroPagamentos and must change together with them, or the totals here would differ
// from those used when a payment is registered.
QHash<int, QList<Pagamento>> pagamentosDoCarne(QSqlDatabase db, int carne)
{
    QSqlQuery q = Sql::consulta(db,
                                QStringLiteral("SELECT %1 FROM CAIXA WHERE CODDOCUMENTO = ? "
                                               "AND COD_TIPO_VENDA IS NULL AND COALESCE(ABERTURA_FECH, '') = '' "
                                               "ORDER BY CODPARCELA, %2")
                                    .arg(ColunasPagamento, OrdemPagamentos),
                                {carne});
    QHash<int, QList<Pagamento>> r;
    const Mapeamento::Leitor<Caixa::Linha> le(Caixa::colunasLinha(), q);
    while (Sql::proxima(q)) {
        const Caixa::Linha l = le(q);
        // A payment row with no instalment number is filed under 0. Within each key the payments
        // keep the order of the query.
        r[l.parcela.value_or(0)] << pagamentoDe(l);
    }
    return r;
}

// These labels are also the keys: ConsultaPesquisa and achadoDaPesquisa compare them letter by
// letter, so changing one here means changing it there too. The two booklet keys are handled in
// this file and the others go to Recibos::ConsultaPesquisa.
const QStringList &ChavesPesquisa()
{
    static const QStringList chaves{QStringLiteral("Código"), QStringLiteral("Nome"),         QStringLiteral("Identidade"),
                                    QStringLiteral("CPF"),    QStringLiteral("Código Carnê"), QStringLiteral("Nosso Número")};
    return chaves;
}

namespace {

constexpr int TamanhoCodigoBarr = 24; // CARNE.CODIGO_BARR

// The clients of the booklets that `condicao` (on CARNE C) picks.
Clientes::Consulta clientesDoCarne(const QString &condicao, const QVariant &valor)
{
    // condicao is joined to the SQL as it is, so it has to be a fixed text with one placeholder.
    // What the user typed travels only in valor.
    return {Venda::selecaoClientesComCarne() + condicao,
            {valor},
            {}};
}

// Parsed as 64 bits and then checked against the range of int, so that 3000000000 is turned away
// instead of wrapping into some other booklet's number.
std::optional<int> inteiro(const QString &texto)
{
    bool ok = false;
    const qlonglong n = texto.trimmed().toLongLong(&ok);
    if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(n);
}

} // namespace

// The result carries either a statement with its values or, in the third field, the message
// explaining why the text cannot be searched.
Clientes::Consulta ConsultaPesquisa(const QString &chave, const QString &texto)
{
    if (chave == QStringLiteral("Código Carnê")) {
        const std::optional<int> n = inteiro(texto);
        if (!n)
            return {{}, {}, QStringLiteral("Para pesquisar por Código Carnê informe somente números!")};
        return clientesDoCarne(QStringLiteral("C.COD_CARNE = ?"), *n);
    }
    if (chave == QStringLiteral("Nosso Número")) {
        if (texto.trimmed().size() > TamanhoCodigoBarr)
            return {{}, {}, QStringLiteral("O Nosso Número tem no máximo %1 caracteres.").arg(TamanhoCodigoBarr)};
        return clientesDoCarne(QStringLiteral("C.CODIGO_BARR = ?"), texto.trimmed());
    }
    return Recibos::ConsultaPesquisa(chave, texto);
}

// Points the screen at the booklet the search text names. A search by booklet code returns 0 as
// the instalment, as no particular one was asked for; the Nosso Número also identifies the
// instalment. Other keys name a client and not a booklet, so they give nothing, as does text that
// ConsultaPesquisa would refuse.
std::optional<Achado> achadoDaPesquisa(QSqlDatabase db, const QString &chave, const QString &texto)
{
    QSqlQuery q;
    if (chave == QStringLiteral("Código Carnê")) {
        const std::optional<int> n = inteiro(texto);
        if (!n)
            return std::nullopt;
        q = Sql::consulta(db, QStringLiteral("SELECT FIRST 1 COD_CARNE, 0 FROM CARNE WHERE COD_CARNE = ?"), {*n});
    } else if (chave == QStringLiteral("Nosso Número")) {
        if (texto.trimmed().size() > TamanhoCodigoBarr)
            return std::nullopt;
        q = Sql::consulta(db,
                          QStringLiteral("SELECT FIRST 1 COD_CARNE, NUM_PRES FROM CARNE WHERE CODIGO_BARR = ? "
                                         "ORDER BY COD_CARNE, NUM_PRES"),
                          {texto.trimmed()});
    } else {
        return std::nullopt;
    }
    if (!Sql::proxima(q))
        return std::nullopt;
    return Achado{q.value(0).toInt(), q.value(1).toInt()};
}

::Resultado<> gravaEncargos(Transaction &tx, int carne, int numero, const Encargos &e)
{
    // The test on SITUACAO in the WHERE keeps charges from being written over an instalment that
    // another station has paid meanwhile. No row affected means that, or that the instalment does
    // not exist, and both get the same refusal.
    const int n = Sql::executa(tx,
                               QStringLiteral("UPDATE CARNE SET JUROS = ?, MULTA = ?, DIAS = ?, VALOR_DEVI = ? "
                                              "WHERE COD_CARNE = ? AND NUM_PRES = ? AND SITUACAO = ?"),
                               {e.juros.paraBanco(), e.multa.paraBanco(), e.dias, e.devido.paraBanco(), carne, numero,
                                NaoPaga})
                      .numRowsAffected();
    if (n == 0)
        return recusa(QStringLiteral("Não há mais débido nesta parcela!"));
    return {};
}

// ---------------------------------------------------------------- payment

QString recusaValor(Dinheiro valor, Dinheiro devido)
{
    // This check and the two after it return an empty text when there is nothing to refuse. Here
    // devido includes fine and interest, since registraPagamento passes the amount worked out by
    // encargos.
    if (valor <= Dinheiro())
        return QStringLiteral("Informe o valor do pagamento.");
    if (valor > devido)
        return QStringLiteral("O valor não pode ser maior que o devido!");
    return {};
}

QString recusaDesconto(Dinheiro valor, Dinheiro desconto)
{
    if (desconto.negativo())
        return QStringLiteral("O valor do desconto não pode ser negativo.");
    // A discount equal to the value is accepted: 50.00 paid with 50.00 off settles 50.00 of debt
    // and puts nothing in the till.
    if (desconto > valor)
        return QStringLiteral("O desconto não pode ser maior que o devido!");
    return {};
}

QString recusaData(const QDate &data, const Estado &e, const QDate &hoje)
{
    if (!data.isValid())
        return QStringLiteral("Data de pagamento inválida.");
    if (data > hoje)
        return QStringLiteral("A data do pagamento não pode ser posterior a hoje.");
    // The same day as the last payment is allowed. An earlier one would be sorted before it by
    // estado and so change the charges already settled in the later payments.
    if (e.ultimoPagamento.isValid() && data < e.ultimoPagamento)
        return QStringLiteral("A data do pagamento não pode ser anterior ao último pagamento (%1).")
            .arg(e.ultimoPagamento.toString(QStringLiteral("dd/MM/yyyy")));
    return {};
}

QString mensagemDataAnterior()
{
    return QStringLiteral("Pagamento com data anterior a hoje: só com a senha do supervisor.");
}

Dinheiro comissaoCobrador(Dinheiro credito, double percentual)
{
    return Dinheiro::doCalculo(credito.porcento(percentual, Regra), QStringLiteral("A comissão do cobrador"));
}

// Gives nothing only when the cash row does not exist. If the row has no document, or its sale,
// collector or employee record is not found, the payment still comes back, without the collector's
// name and address.
std::optional<PagamentoCobrado> lePagamentoCobrado(QSqlDatabase db, int codCaixa)
{
    QSqlQuery q = Sql::consulta(db,
                                QStringLiteral("SELECT CODDOCUMENTO, CODPARCELA, VALOR, DATA, CCREDITO, PORCENT_COBRADOR, "
                                               "COMISSAO_COBRADOR FROM CAIXA WHERE CODCAIXA = ?"),
                                {codCaixa});
    if (!Sql::proxima(q))
        return std::nullopt;
    PagamentoCobrado p = Mapeamento::daLinha<PagamentoCobrado>(CamposPagamentoCobrado, q);
    const QVariant documento = q.value(QStringLiteral("CODDOCUMENTO"));
    if (documento.isNull())
        return p;
    const std::optional<Venda::Cabecalho> venda = Venda::leCabecalho(db, documento.toInt());
    if (!venda || !venda->cobrador)
        return p;
    QSqlQuery f = Sql::consulta(db,
                                QStringLiteral("SELECT NOME, ENDERECO, BAIRRO, CIDADE, UF FROM FUNCIONARIOS "
                                               "WHERE CODIGO = ?"),
                                {*venda->cobrador});
    // The payment read above is handed in as the starting object, so the collector's fields are
    // added to it instead of replacing it.
    if (Sql::proxima(f))
        p = Mapeamento::daLinha<PagamentoCobrado>(CamposCobrador, f, std::move(p));
    return p;
}

::Resultado<PagamentoRegistrado> registraPagamento(Transaction &tx, const Pedido &p)
{
    // Today's till of the company and till must be open, as for every cash posting.
    const Caixa::Dia dia = Caixa::diaDoCaixa(tx, p.hoje, p.empresa, p.processo);
    // The reason shown depends on the state: a till that was opened and then closed is reported as
    // Encerrado, one never opened as NaoAberto.
    if (!dia.aberto || dia.fechado)
        return recusa(mensagemCaixa(ChecagemCaixa::Quitacao,
                                    dia.aberto ? SituacaoCaixa::Encerrado : SituacaoCaixa::NaoAberto));

    const ::Resultado<Parcela> travada = travaParcela(tx, p.carne, p.numero);
    if (!travada)
        return travada.recusa();
    const Parcela &parcela = *travada;
    // Read only after travaParcela holds the instalment, so that two stations registering at once
    // do not both work from the same earlier payments.
    QList<Pagamento> anteriores = pagamentos(tx, p.carne, p.numero);
    const Estado antes = estado(parcela, anteriores, p.regras);
    // The count alone would miss a payment undone and replaced by another, hence the highest cash
    // code as well. Either difference means the amount on the screen was worked out from an
    // outdated position.
    if (antes.pagamentos != p.pagamentosVistos || antes.ultimoCaixa != p.ultimoCaixaVisto)
        return recusa(QStringLiteral("Outra estação alterou os pagamentos desta parcela. "
                                     "Confira o débito e informe o pagamento novamente."));
    // Both are tested because alteraParcela can set SITUACAO by hand without touching the
    // payments, so the stored status and the replayed one may disagree.
    if (parcela.paga() || antes.quitada())
        return recusa(QStringLiteral("Não há mais débido nesta parcela!"));
    if (const QString m = recusaData(p.data, antes, p.hoje); !m.isEmpty())
        return recusa(m);
    if (p.data < p.hoje && !p.dataAnteriorLiberada)
        return recusa(mensagemDataAnterior());
    PagamentoRegistrado r;
    // Charges are recalculated here for the chosen day instead of being taken from the request,
    // and the value is limited by this result.
    r.encargos = encargos(parcela, antes, p.data, p.regras);
    if (const QString m = recusaValor(p.valor, r.encargos.devido); !m.isEmpty())
        return recusa(m);
    if (const QString m = recusaDesconto(p.valor, p.desconto); !m.isEmpty())
        return recusa(m);
    // The client's debt drops by the value, but the till receives only this: 100.00 with a 5.00
    // discount enters as 95.00.
    r.credito = p.valor - p.desconto;

    const std::optional<Venda::VendaDoCarne> venda = Venda::leVendaDoCarne(tx, p.carne);
    if (!venda)
        return recusa(QStringLiteral("Duplicata não contrada!!"));
    r.cliente = venda->cliente;
    const std::optional<int> vendedor = venda->vendedor;
    r.cobrador = venda->cobrador;
    r.nomeCliente = venda->nomeCliente;
    const double porcentual = venda->comissaoCobrador;
    const Dinheiro comissao = comissaoCobrador(r.credito, porcentual);
    // The client's name is filled in last, so a percent marker inside it is not taken for a
    // placeholder. The cut at 102 characters shortens the end of the text, keeping the instalment
    // and client numbers.
    const QString descricao = QStringLiteral("Parcela Nº %1  cliente Nº %2 %3")
                                  .arg(p.numero)
                                  .arg(r.cliente)
                                  .arg(r.nomeCliente)
                                  .left(102);

    Caixa::Linha linha;
    linha.documento = p.carne;
    linha.parcela = p.numero;
    if (vendedor)
        linha.funcionario = *vendedor;
    linha.valor = p.valor;
    // The row belongs to today's till even when the client paid earlier; the earlier day goes in
    // dataPagamento, and that is the one the charges follow. Neither tipoVenda nor marca is set,
    // because desfazPagamento refuses rows that have them.
    linha.data = p.hoje;
    linha.dataPagamento = p.data;
    linha.hora = p.hora;
    linha.processo = p.processo;
    linha.debito = Dinheiro();
    linha.credito = r.credito;
    linha.descricao = descricao;
    linha.comissao = Dinheiro();
    linha.desconto = p.desconto;
    linha.cliente = r.cliente;
    linha.empresa = p.empresa;
    linha.comissaoCobrador = comissao;
    linha.usuario = p.usuario;
    linha.porcentCobrador = porcentual;
    const ::Resultado<int> escrito = Caixa::insereLinha(tx, linha);
    if (!escrito)
        return recusa(escrito.recusa().mensagem);
    r.codCaixa = escrito.valor();

    Pagamento novo;
    novo.codCaixa = r.codCaixa;
    novo.data = p.data;
    novo.dataCaixa = p.hoje;
    novo.valor = p.valor;
    novo.desconto = p.desconto;
    novo.credito = r.credito;
    // Added to the list already read, with its new cash code, so the replay covers every payment
    // including this one without another query.
    anteriores << novo;
    r.depois = estado(parcela, anteriores, p.regras);
    gravaEstado(tx, parcela, r.depois);
    r.paga = r.depois.saldo <= Dinheiro();

    // Has to follow gravaEstado, which may just have closed the last open instalment. The sale
    // becomes paid only when none is left open.
    if (!temParcelaAberta(tx, p.carne)) {
        Venda::mudaStatus(tx, p.carne, Venda::Status::Pago);
        r.vendaPaga = true;
    }
    return r;
}

::Resultado<> desfazPagamento(Transaction &tx, int codCaixa, const Regras &r)
{
    const std::optional<Caixa::Linha> linha = Caixa::leLinha(tx, codCaixa);
    if (!linha)
        return recusa(QStringLiteral("Pagamento não encontrado: outra estação já o desfez."));
    // Protects the sale's own row and the till marks, which live in the same table, from being
    // deleted as if they were payments.
    if (linha->tipoVenda || !linha->marca.isEmpty())
        return recusa(QStringLiteral("Este lançamento não é um pagamento de parcela."));
    // A missing number becomes 0, and travaParcela then refuses unless such an instalment exists.
    // This comes before the deletion, so a refusal leaves the cash row in place.
    const int carne = linha->documento.value_or(0);
    const int numero = linha->parcela.value_or(0);
    const ::Resultado<Parcela> travada = travaParcela(tx, carne, numero);
    if (!travada)
        return travada.recusa();
    const Parcela &parcela = *travada;
    Caixa::excluiLinha(tx, codCaixa);
    // Any payment can be undone, not just the latest, since the remaining ones are replayed. On an
    // instalment of 100.00 paid on time with 40.00 and 60.00, removing the 40.00 leaves 40.00
    // owed. Charges of later payments are recalculated as well.
    const Estado e = estado(parcela, pagamentos(tx, carne, numero), r);
    gravaEstado(tx, parcela, e);
    if (temParcelaAberta(tx, carne))
        Venda::mudaStatus(tx, carne, Venda::Status::NaoPago, Venda::Status::Pago);
    return {};
}

::Resultado<> alteraParcela(Transaction &tx, int carne, int numero, const Alteracao &a)
{
    ::Resultado<> c = Numero::confereValores({{a.devido, QStringLiteral("Valor Devido")},
                                              {a.valorPago, QStringLiteral("Valor Pago")},
                                              {a.juros, QStringLiteral("Juros")},
                                              {a.multa, QStringLiteral("Multa")}});
    // Checked only if the amounts passed, so that the first refusal is the one reported.
    if (c && a.dias)
        c = Numero::confere(*a.dias, Numero::inteiro(QStringLiteral("Dias")));
    if (!c)
        return recusa(c.recusa().mensagem);
    auto dinheiro = [](const std::optional<Dinheiro> &v) { return v ? v->paraBanco() : duploNulo(); };
    // Writes the typed values as they are, with no replay and no change to the cash rows or the
    // sale's status. They last until the next payment or undo on this instalment, when gravaEstado
    // overwrites all of these columns. Fields left empty are stored as NULL.
    const int n = Sql::executa(tx,
                               QStringLiteral("UPDATE CARNE SET SITUACAO = ?, VALOR_DEVI = ?, ULT_PAGAME = ?, "
                                              "VALOR_PAGO = ?, JUROS = ?, DIAS = ?, MULTA = ? "
                                              "WHERE COD_CARNE = ? AND NUM_PRES = ?"),
                               {a.situacao, dinheiro(a.devido), dataCarneOuNulo(a.ultimoPagamento), dinheiro(a.valorPago),
                                dinheiro(a.juros), a.dias ? QVariant(*a.dias) : QVariant(QMetaType(QMetaType::Int)), dinheiro(a.multa), carne, numero})
                      .numRowsAffected();
    if (n == 0)
        return parcelaNaoEncontrada(carne, numero);
    return {};
}

::Resultado<Dinheiro> alteraComissao(Transaction &tx, int codCaixa, double percentual)
{
    if (const ::Resultado<> c = Numero::confere(percentual, Numero::percentual(QStringLiteral("Comissão Cobrador"))); !c)
        return recusa(c.recusa().mensagem);
    std::optional<Caixa::Linha> linha = Caixa::leLinha(tx, codCaixa);
    if (!linha)
        return recusa(QStringLiteral("Pagamento não encontrado: outra estação o desfez."));
    // The commission is recalculated from the credit already stored in the row, and percentage and
    // amount are saved together so that one always explains the other. Only those two columns are
    // named for the update.
    const Dinheiro c = comissaoCobrador(Caixa::nadaSeNulo(linha->credito), percentual);
    linha->porcentCobrador = percentual;
    linha->comissaoCobrador = c;
    const ::Resultado<bool> escrito =
        Caixa::alteraLinha(tx, *linha, {QStringLiteral("PORCENT_COBRADOR"), QStringLiteral("COMISSAO_COBRADOR")});
    if (!escrito)
        return recusa(escrito.recusa().mensagem);
    return c;
}

// ---------------------------------------------------------------- receipt

QStringList recibo(const DadosRecibo &d)
{
    const QString branco44(44, QLatin1Char(' '));
    // The heading comes from Venda, shared in form with its receipts; the lines added here are
    // fixed-width text. The three labels are padded to 29 characters so that their amounts start
    // in the same column, and changing a label means adjusting its spaces. Valor Pago prints the
    // credit, which is the value after the discount.
    return Venda::cabecalhoRecibo(d.nome, d.endereco, d.cnpj, d.ie, d.telefone,
                                  QStringLiteral("     RECIBO DE PRESTACAO    lj : ") + d.loja
                                      + QStringLiteral(" Documento : ") + QString::number(d.carne),
                                  d.cliente, d.nomeCliente)
        + QStringList{
            QStringLiteral("  ") + QString::number(d.numero) + QStringLiteral("       ")
                + d.vencimento.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("         ")
                + d.valorParcela.texto(),
            QStringLiteral("               Juros         ") + d.encargos.texto(),
            QStringLiteral("               Desconto      ") + d.desconto.texto(),
            QStringLiteral("               Valor Pago    ") + d.credito.texto(),
            branco44,
            branco44,
            QStringLiteral("-.                      ") + d.emitido.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))};
}

} // namespace Carne
