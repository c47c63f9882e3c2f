/*
 * Settles titles and undoes settlements inside the caller's transaction, with the charge, discount
 * and password rules that go with them. A settlement locks and reads the title, works out what is
 * due, marks it paid, writes a cash row and, for a partial payment, creates a title for the
 * remainder. Undoing walks back from the title to those two records. It finds them by description
 * text, so the functions that build the descriptions and the searches must change together. A
 * refusal can come after something was written, and the caller must then roll back.
 */
#include "finance/settlement/logic/BaixaTitulos.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/NovoRegistro.h"
#include "core/PasswordHash.h"
#include "core/Sql.h"
#include "finance/cash/logic/Caixa.h"
#include "finance/cash/logic/LinhaCaixa.h"
#include "finance/titles/logic/Titulos.h"

#include <QSqlQuery>
#include <cstdlib>

namespace BaixaTitulos {
namespace {

// The cheque number is free text: it goes into CAIXA.CODPARCELA (an integer)
// only when it is a whole number that fits.
std::optional<int> parcelaDoCheque(const QString &cheque)
{
    const QString t = cheque.trimmed();
    bool ok = false;
    const int n = t.toInt(&ok);
    // toInt refuses text such as "12A" and numbers too large for an int, so "3000000000" gives no
    // parcel.
    if (!ok || t.isEmpty())
        return std::nullopt;
    // toInt also accepts a sign, so "-5" and "+5" get this far; the digit test turns them away.
    // "007" passes and becomes 7.
    for (QChar c : t)
        if (!c.isDigit())
            return std::nullopt;
    return n;
}

// The remainder title: the settled one's issue date, kind, parties, bank,
// cheque, bar code, plan and document, on the defaults of a new title.
Titulos::Titulo tituloDoSaldo(const Titulos::Titulo &t)
{
    // Starting from a new title's defaults keeps the settled one's payment date, charges and
    // amount paid out of the remainder. Due date, value, situation, description and account
    // heading are filled in by baixa().
    Titulos::Titulo s = Titulos::doRegistro(NovoRegistro::Padroes(QStringLiteral("CONTA")));
    s.emissao = t.emissao;
    s.tipoConta = t.tipoConta;
    s.especie = t.especie;
    s.empresa = t.empresa;
    s.fornecedor = t.fornecedor;
    s.transportadora = t.transportadora;
    s.funcionario = t.funcionario;
    s.cliente = t.cliente;
    s.venda = t.venda;
    s.banco = t.banco;
    s.agencia = t.agencia;
    s.contaCorrente = t.contaCorrente;
    s.numCheque = t.numCheque;
    s.codBarras = t.codBarras;
    s.cobranca = t.cobranca;
    s.tipoDoc = t.tipoDoc;
    s.numeroDoc = t.numeroDoc;
    return s;
}

// The title, locked (see Titulos::leTituloTravado): a second workstation
// settling it waits here; once the first one commits, the action runs again
// and reads the title as it was left ("Paga").
const QString NaoEncontrada = QStringLiteral("Conta NÃO Encontrada!!");

::Resultado<Titulos::Titulo> leParaBaixa(Transaction &tx, int conta)
{
    // Code 0 is refused even when a row is found, because the rows 0 are placeholders and not real
    // titles.
    std::optional<Titulos::Titulo> t = Titulos::leTituloTravado(tx, conta);
    if (!t || conta == 0)
        return Recusa{NaoEncontrada};
    return *t;
}

} // namespace

// Simple interest by the day plus a fine charged once. The result stays at zero when either date
// is invalid or the payment is on or before the due date.
Encargos encargos(Dinheiro principal, const QDate &vencimento, const QDate &pagamento, double juroMensal, double multa)
{
    Encargos e;
    if (!vencimento.isValid() || !pagamento.isValid() || vencimento >= pagamento)
        return e;
    e.dias = int(vencimento.daysTo(pagamento));
    // In cents, half away from zero, a half that the double just misses
    // included: 20,50 at 3 % for 30 days is 61.4999… cents in a double and
    // the customer owes 0,62.
    constexpr auto Regra = Dinheiro::Arredonda::MeioParaLonge;
    const double centavos = double(principal.centavos());
    // Dividing by 3000 combines the percent (100) with a month of 30 days. For 100,00 at 3 % paid
    // 10 days late: 10000 * 3 / 3000 * 10 = 100 cents, so 1,00. The fine does not depend on the
    // days: 2 % of 100,00 is 2,00.
    const std::optional<Dinheiro> juros = Dinheiro::deCentavos(centavos * juroMensal / 3000.0 * e.dias, Regra);
    const std::optional<Dinheiro> valorMulta = Dinheiro::deCentavos(centavos * multa / 100.0, Regra);
    // Each part may fit and the sum still exceed the largest amount, so the sum is tested too. On
    // refusal the interest and fine stay at zero and the caller has to look at `recusa` first.
    if (!juros || !valorMulta || std::llabs((*juros + *valorMulta).centavos()) > Dinheiro::MaximoCentavos) {
        e.recusa = Recusa{QStringLiteral("Os encargos de %1 dias sobre %2 não são um valor em dinheiro: confira os "
                                         "juros (%3 % ao mês) e a multa (%4 %) dos parâmetros.")
                              .arg(e.dias)
                              .arg(principal.texto(), QString::number(juroMensal), QString::number(multa))};
        return e;
    }
    e.juros = *juros;
    e.multa = *valorMulta;
    return e;
}

// Returns an empty text when the discount is accepted. For account type 1 the limit is the
// principal: on 100,00 a discount of 99,99 passes and 100,00 does not. For other types the limit
// is the charges: with 3,00 of charges, 3,00 passes and 3,01 does not.
QString recusaDesconto(int tipoConta, Dinheiro principal, Dinheiro encargos, Dinheiro desconto)
{
    if (desconto.negativo())
        return QStringLiteral("O valor do desconto não pode ser negativo.");
    if (tipoConta == 1) {
        // A zero discount is let through even on a title of zero value, where it would otherwise
        // count as equal to the principal.
        if (desconto >= principal && !desconto.zero())
            return QStringLiteral("O valor do desconto não pode ser maior ou igual ao valor do débito!!!");
        return {};
    }
    if (desconto > encargos)
        return QStringLiteral("O valor do desconto não pode ser maior que o valor dos encargos !!!");
    return {};
}

// A shortfall of exactly the tolerance does not count as partial; it has to be larger.
bool ehParcial(Dinheiro previsto, Dinheiro tomado) { return previsto > tomado + Tolerancia; }

// The later of the two dates, so the remainder is not born overdue on the day of the payment. Due
// on the 5th and paid on the 10th gives the 10th; paid on the 1st it keeps the 5th. With one date
// invalid the other is used.
QDate vencimentoDoSaldo(const QDate &pagamento, const QDate &vencimento)
{
    if (!vencimento.isValid())
        return pagamento;
    if (!pagamento.isValid())
        return vencimento;
    return qMax(pagamento, vencimento);
}

// ---------------------------------------------------------------- password

Senha confereSenha(const QString &digitada, const QString &armazenada, QString *novoHash)
{
    // An empty stored password is an answer of its own, so callers can tell "not defined" from
    // "wrong"; no typed text matches it.
    if (armazenada.isEmpty())
        return Senha::NaoDefinida;
    if (PasswordHash::looksHashed(armazenada))
        return PasswordHash::verify(digitada, armazenada) ? Senha::Certa : Senha::Errada;
    if (!PasswordHash::verifyClear(digitada, armazenada))
        return Senha::Errada;
    // Filled only when a clear stored text matched. A password already hashed leaves `novoHash`
    // untouched, which is how the caller knows there is nothing to replace.
    if (novoHash)
        *novoHash = PasswordHash::make(armazenada);
    return Senha::Certa;
}

Senha confereSenhaSupervisor(const QString &digitada)
{
    const QString armazenada = DM->parametro(QStringLiteral("SENHADESC")).toString();
    QString novo;
    const Senha s = confereSenha(digitada, armazenada, &novo);
    // The clear text matched: its hash takes its place. A parameters file
    // that cannot take the hash yet keeps the clear text; the password typed
    // was right all the same.
    if (!novo.isEmpty())
        DM->gravaParametro(QStringLiteral("SENHADESC"), novo, nullptr);
    return s;
}

// Empty stays empty, which confereSenha reads as not defined. A text that already looks hashed
// passes unchanged, so saving a loaded value again does not hash the hash.
QString senhaParaGravar(const QString &digitada)
{
    if (digitada.isEmpty() || PasswordHash::looksHashed(digitada))
        return digitada;
    return PasswordHash::make(digitada);
}

QString mensagemSenhaNaoDefinida()
{
    return QStringLiteral("A senha do administrador não está definida nos parâmetros: desconto não permitido.");
}

// ---------------------------------------------------------------- settling

QString mensagemJaPaga() { return QStringLiteral("a Duplicata informada encontra-se já liquidada !!!"); }
QString mensagemCancelada()
{
    return QStringLiteral("a Duplicata informada encontra-se Cancelada, Impossível realizar a Baixa !!!");
}

// desfaz() searches for the start of this text up to the dash, title code included. Changing the
// wording or spacing here without changing that search would leave the cash row of a payment
// unfound.
QString descricaoPagamento(int conta, const QString &fornecedor, bool parcial)
{
    return (parcial ? QStringLiteral("Pg Parcial [ ") : QStringLiteral("Pagamento [ ")) + QString::number(conta) +
           QStringLiteral(" - ") + fornecedor + QStringLiteral(" ]");
}

// desfaz() recognises this row by its start, "Baixa [" or "Baixa Parcial [". The number inside is
// the client's code, not the title's, so the search also needs the row's document column. The name
// is cut to 10 characters, or 8 in the longer partial text.
QString descricaoRecebimento(int cliente, const QString &nome, Dinheiro recebido, Dinheiro troco, bool parcial)
{
    return (parcial ? QStringLiteral("Baixa Parcial [  - ") : QStringLiteral("Baixa [  - ")) + QString::number(cliente) +
           QStringLiteral(" ") + nome.left(parcial ? 8 : 10) + QStringLiteral(" Rec.: ") + recebido.textoSemMilhar() +
           QStringLiteral(" Troco: ") + troco.textoSemMilhar() + QStringLiteral(" ]");
}

::Resultado<Resultado> baixa(Transaction &tx, const Baixa &b)
{
    // The title is read under lock before anything is tested, so the situation checked below is
    // the one that will be updated.
    const ::Resultado<Titulos::Titulo> lido = leParaBaixa(tx, b.conta);
    if (!lido)
        return lido.recusa();
    const Titulos::Titulo &t = *lido;
    if (!b.pagamento.isValid())
        return Recusa{QStringLiteral("Verifique se a Data do Pagamento estar informado")};
    if (t.situacao == Paga)
        return Recusa{mensagemJaPaga()};
    if (t.situacao == Cancelada)
        return Recusa{mensagemCancelada()};

    // A title without a type counts as 0 and so falls under the discount rule limited by the
    // charges.
    const int tipo = t.tipoConta.value_or(0);
    const bool receber = t.receber();
    // A title stored without its principal (NULL) owes none.
    const Dinheiro principal = Dinheiro::nuloComoZero(t.valor);

    // The settlement's outcome type of this namespace; the global template of the same name,
    // written with ::, wraps it together with a possible refusal. Its charges stay at zero for a
    // title that is not receivable.
    Resultado r;
    if (receber) {
        const Encargos e = encargos(principal, t.vencimento, b.pagamento, b.juroMensal, b.multa);
        if (e.recusa)
            return *e.recusa;
        r.encargos = e.total();
    }
    // Has to follow the charges, since they are the limit of the discount for types other than 1.
    const QString recusa = recusaDesconto(tipo, principal, r.encargos, b.desconto);
    if (!recusa.isEmpty())
        return Recusa{recusa};
    // For 100,00 with 3,00 of charges and 1,00 of discount the expected amount is 102,00.
    r.previsto = principal + r.encargos - b.desconto;

    // The amount taken counts only for receivables; missing or negative, it gives way to the
    // expected amount. A payable is settled at the expected amount whatever `tomado` holds.
    const Dinheiro tomado = receber && b.tomado && !b.tomado->negativo() ? *b.tomado : r.previsto;
    if (receber && tomado <= Dinheiro())
        return Recusa{QStringLiteral("o Valor do débito não pode ser igual ou menor que zero(0)")};
    // A partial settlement needs both a real shortfall and the user's confirmation. Expected
    // 102,00 and taken 60,00, confirmed: 60,00 is paid and 42,00 becomes the remainder. Taking
    // 110,00 records 110,00 as paid with no remainder.
    const bool parcial = receber && b.parcialConfirmada && ehParcial(r.previsto, tomado);
    r.saldo = parcial ? r.previsto - tomado : Dinheiro();
    r.pago = (tomado > r.previsto || parcial) ? tomado : r.previsto;
    // Short of the expected amount within the tolerance: the title is settled
    // in full, the cash book gets what was received and the difference is
    // the title's discount.
    Dinheiro desconto = b.desconto;
    if (receber && !parcial && tomado < r.previsto && !ehParcial(r.previsto, tomado)) {
        desconto += r.previsto - tomado;
        r.pago = tomado;
    }
    // What the customer handed over, used only for the cash row's text. 120,00 handed over with
    // 102,00 taken shows 18,00 of change; without a value the change is zero.
    const Dinheiro recebido = b.recebido && !b.recebido->negativo() ? *b.recebido : tomado;

    QString descricao = t.descricao;
    if (parcial)
        descricao = QStringLiteral("Baixa Parcial");
    // Works on a copy: `t` stays as read, and the remainder title later takes its employee from
    // there rather than the user who settled.
    Titulos::Titulo paga = t;
    paga.situacao = Paga;
    paga.funcionario = b.usuario;
    paga.pagamento = b.pagamento;
    paga.juros = r.encargos;
    paga.descontoJuros = desconto;
    paga.valorPago = r.pago;
    paga.descricao = descricao;
    // The column list decides what is written, so a field newly set on `paga` also needs its
    // column here.
    const ::Resultado<bool> gravada = Titulos::alteraTitulo(
        tx, paga,
        {QStringLiteral("CONT_SITUACAO"), QStringLiteral("CONT_CODFUNCIONARIO"), QStringLiteral("CONT_DATAPAGA"),
         QStringLiteral("CONT_JUROS"), QStringLiteral("CONT_DESCONTOJUROS"), QStringLiteral("CONT_VALORJUROS"),
         QStringLiteral("CONT_DESCRICAO")},
        {QString(), {Paga, Cancelada}});
    if (!gravada)
        return gravada.recusa();
    // No row updated means the title changed meanwhile. That is thrown as a conflict, not returned
    // as a refusal, so it can be told apart from a rule the user broke.
    if (!gravada.valor())
        throw ConflitoConcorrente(QStringLiteral("O título %1 foi alterado em outra estação.").arg(b.conta));

    // The cash row of the settlement.
    QString texto;
    if (receber) {
        const int cliente = t.cliente.value_or(0);
        const QString nome = Sql::valor(tx, QStringLiteral("SELECT NOME_CLI FROM CLIENTE WHERE COD_CLI = ?"), {cliente})
                                 .toString();
        texto = descricaoRecebimento(cliente, nome, recebido, recebido - tomado, parcial);
    } else {
        const QString fornecedor =
            Sql::valor(tx, QStringLiteral("SELECT EMPRESA FROM TBFORNECEDOR WHERE CONTROLE = ?"),
                       {t.fornecedor.value_or(0)})
                .toString();
        texto = descricaoPagamento(b.conta, fornecedor, parcial);
    }
    Caixa::Linha linha;
    // The cash row belongs to today's till even when the payment date given is another day;
    // desfaz() later uses this date to find the till.
    linha.data = Clock::today();
    linha.hora = NovoRegistro::horaTexto();
    linha.empresa = b.empresa;
    linha.usuario = b.usuario;
    // Money received goes in as credit, money paid as debit, and the other side keeps its default.
    // The reversal in desfaz() swaps the two.
    if (receber)
        linha.credito = r.pago;
    else
        linha.debito = r.pago;
    linha.marca = receber ? QString() : QStringLiteral("S");
    linha.descricao = texto.left(100);
    // The title's code in the document column is the link by which desfaz() finds this row again.
    linha.documento = b.conta;
    linha.contaCaixa = t.especificacao;
    linha.tipoVenda = t.cobranca;
    linha.parcela = parcelaDoCheque(t.numCheque);
    linha.processo = b.processo;
    const ::Resultado<int> escrito = Caixa::insereLinha(tx, linha);
    if (!escrito)
        return escrito.recusa(); // the caller rolls the title's write back
    r.caixa = escrito.valor();

    // Reached with a positive remainder only after a confirmed partial settlement.
    if (r.saldo > Dinheiro()) {
        Titulos::Titulo s = tituloDoSaldo(t);
        s.vencimento = vencimentoDoSaldo(b.pagamento, t.vencimento);
        s.valor = r.saldo;
        s.situacao = NaoPaga;
        // This description is the one link from the remainder to the settled title: desfaz() looks
        // the remainder up by exactly this text.
        s.descricao = descricaoSaldo(b.conta);
        s.especificacao = t.especificacao;
        // Code 0 marks the title as not yet stored; its new code comes back from gravaTitulo and
        // is reported in the result.
        s.codigo = 0;
        const ::Resultado<int> saldo = Titulos::gravaTitulo(tx, s, true);
        if (!saldo)
            return saldo.recusa(); // the caller rolls the settlement back
        r.tituloSaldo = saldo.valor();
    }
    return r;
}

QString descricaoSaldo(int conta) { return Titulos::descricaoSaldo(conta); }

::Resultado<Desfeita> desfaz(Transaction &tx, int conta, const CaixaDeHoje &hoje)
{
    const ::Resultado<Titulos::Titulo> lido = leParaBaixa(tx, conta);
    if (!lido)
        return lido.recusa();
    if (lido->situacao != Paga)
        return Recusa{QStringLiteral("Somente uma conta \"Paga\" pode ter a baixa desfeita.")};
    // The remainder title of a partial settlement goes with it, unless it was
    // paid meanwhile: that settlement is undone first.
    QSqlQuery saldos = Sql::executa(
        tx, QStringLiteral("SELECT CONT_CODIGO, CONT_SITUACAO FROM CONTA WHERE CONT_DESCRICAO = ? WITH LOCK"),
        {descricaoSaldo(conta)});
    // The codes are only collected here. Deleting waits until the remainders and the till have
    // been checked, and one paid remainder refuses the whole undoing.
    QList<int> apagar;
    const Mapeamento::Leitor<Titulos::Titulo> le(Titulos::colunasTitulo(), saldos);
    while (saldos.next()) {
        const Titulos::Titulo saldo = le(saldos);
        if (saldo.situacao == Paga)
            return Recusa{mensagemSaldoPago(saldo.codigo)};
        apagar << saldo.codigo;
    }

    // The settlement's cash row: the latest row of this title written by a
    // settlement (a sale's rows share the document column with other codes).
    QSqlQuery q = Sql::executa(
        tx,
        QStringLiteral("SELECT * FROM CAIXA WHERE CODCAIXA = (SELECT MAX(CODCAIXA) "
                       "FROM CAIXA WHERE CODDOCUMENTO = ? AND (DESCRICAO STARTING WITH 'Baixa [' "
                       "OR DESCRICAO STARTING WITH 'Baixa Parcial [' OR DESCRICAO STARTING WITH ? "
                       "OR DESCRICAO STARTING WITH ?))"),
        {conta, QStringLiteral("Pagamento [ %1 - ").arg(conta), QStringLiteral("Pg Parcial [ %1 - ").arg(conta)});
    std::optional<Caixa::Linha> linha;
    // Finding no cash row is not an error: the till steps are skipped and the title is still
    // reopened.
    if (Sql::proxima(q))
        linha = Mapeamento::daLinha<Caixa::Linha>(Caixa::colunasLinha(), q);
    // Releases the cursor before the same table is written to below.
    q.finish();
    Desfeita d;
    if (linha) {
        d.diaDaBaixa = linha->data;
        const Caixa::Dia dia = Caixa::diaDoCaixa(tx, d.diaDaBaixa, linha->empresa.value_or(0), linha->processo.value_or(0));
        // With that day's till still open the row is simply removed, as if the settlement had not
        // been entered.
        if (!dia.fechado) {
            Caixa::excluiLinha(tx, linha->codigo);
        } else {
            // That day's till is closed: its rows and totals stay as they were
            // closed, and today's open till takes the reversal.
            const QString recusa = Caixa::recusa(Caixa::Operacao::Sangria,
                                                 Caixa::diaDoCaixa(tx, Clock::today(), hoje.empresa, hoje.processo));
            // Today's till must pass the check made for a Sangria before it takes the reversal;
            // otherwise the undoing stops here, with no row written yet.
            if (!recusa.isEmpty())
                return Recusa{recusa};
            Caixa::Linha estorno;
            estorno.data = Clock::today();
            estorno.hora = NovoRegistro::horaTexto();
            estorno.empresa = hoje.empresa;
            estorno.usuario = hoje.usuario;
            // Debit and credit change places: a receipt of 102,00 in credit is reversed by 102,00
            // in debit, so the two rows cancel out across the days.
            estorno.debito = linha->credito;
            estorno.credito = linha->debito;
            estorno.marca = linha->marca;
            // The new prefix also keeps the reversal out of the search above, which looks for
            // texts starting with the settlement wordings. If the title is settled and undone
            // again, the latest matching row is that newer settlement.
            estorno.descricao = (QStringLiteral("Estorno ") + linha->descricao).left(100);
            estorno.documento = conta;
            estorno.contaCaixa = linha->contaCaixa;
            estorno.tipoVenda = linha->tipoVenda;
            estorno.parcela = linha->parcela;
            estorno.processo = hoje.processo;
            const ::Resultado<int> escrito = Caixa::insereLinha(tx, estorno);
            if (!escrito)
                return escrito.recusa(); // the caller rolls the deletions back
            d.estornada = true;
            d.estorno = escrito.valor();
        }
    }
    for (int saldo : apagar)
        Titulos::excluiTitulo(tx, saldo);
    // A nearly blank title is enough because just the listed columns are written. The payment date
    // is left unset on purpose of the update, which clears it, and the three amounts go back to
    // zero.
    Titulos::Titulo aberta;
    aberta.codigo = conta;
    aberta.situacao = NaoPaga;
    aberta.juros = aberta.descontoJuros = aberta.valorPago = Dinheiro();
    const ::Resultado<bool> reaberta =
        Titulos::alteraTitulo(tx, aberta,
                              {QStringLiteral("CONT_DATAPAGA"), QStringLiteral("CONT_SITUACAO"), QStringLiteral("CONT_JUROS"),
                               QStringLiteral("CONT_DESCONTOJUROS"), QStringLiteral("CONT_VALORJUROS")});
    if (!reaberta)
        return reaberta.recusa(); // the caller rolls the deletions back
    return d;
}

// For the case where the cash row could be removed; after a reversal in today's till the message
// below applies, with the day of the closed one.
QString mensagemDesfeita()
{
    return QStringLiteral("Conta Desfeita com sucesso: o lançamento no caixa e o título do saldo foram excluídos!!");
}

QString mensagemEstornada(const QDate &diaDaBaixa)
{
    return QStringLiteral("Conta Desfeita com sucesso: o caixa de %1 já estava fechado, o estorno foi lançado no "
                          "caixa de hoje!!")
        .arg(diaDaBaixa.toString(QStringLiteral("dd/MM/yyyy")));
}

QString mensagemSaldoPago(int saldo)
{
    return QStringLiteral("O saldo desta baixa (conta %1) já foi pago: desfaça primeiro a baixa do saldo.").arg(saldo);
}

::Resultado<> gravaAlteracoes(Transaction &tx, int conta, const QVariant &pagamento, Dinheiro desconto)
{
    Titulos::Titulo t;
    t.codigo = conta;
    // An invalid or null value becomes an empty date, so saving with the field blank clears the
    // stored payment date.
    t.pagamento = pagamento.isValid() && !pagamento.isNull() ? pagamento.toDate() : QDate();
    t.descontoJuros = desconto;
    // Code 0 is answered as not found without touching the database, which protects the
    // placeholder row. For other codes just the payment date and the discount are written, and a
    // code that matches no title ends in the same message.
    const ::Resultado<bool> r =
        conta == 0 ? ::Resultado<bool>(false)
                   : Titulos::alteraTitulo(tx, t, {QStringLiteral("CONT_DATAPAGA"), QStringLiteral("CONT_DESCONTOJUROS")});
    if (!r)
        return r.recusa();
    if (!r.valor())
        return Recusa{NaoEncontrada};
    return {};
}

} // namespace BaixaTitulos
