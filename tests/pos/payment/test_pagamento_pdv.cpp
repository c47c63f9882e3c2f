// The payment of a sale at the till, without the screen: the tender of
// each plan, the discount limit and the supervisor password, the change and
// the remainder, the drawer, the subtotals per printer, and the credit sale
// that needs a client who is not a defaulter.
#include "PagamentoTeste.h"

using namespace PagamentoTeste;
using Pdv::Finalizadora;
using Foco = Pdv::PagamentoPainelPdv::Foco;

namespace {

// Adds nothing to Base; it gives the tests their suite name. Each test opens a sale, opens a
// payment panel on it, then calls the panel's methods in the order a cashier would reach them:
// plan, discount, client, amount, change, close.
class Pagamento : public PagamentoTeste::Base {};

// Turns an amount written the Brazilian way, such as "37,50", into Dinheiro for the expected
// values. The result is dereferenced without a test, so t must be text that Dinheiro::doTexto
// accepts; keep it to well-formed literals.
Dinheiro reais(const char *t)
{
    return *Dinheiro::doTexto(QString::fromUtf8(t), true);
}

} // namespace

// The sale is opened but nothing is sold in it. The panel is built here directly, because the
// refusal returned by abre() is itself what is examined.
TEST_F(Pagamento, NothingToPayIsRefused)
{
    impressora(Pdv::ImpressoraBematech);
    Pdv::VendaPdv &v = abreVenda();
    Pdv::PagamentoPainelPdv p(v, db(), paramDb());

    const Resultado<> r = p.abre();

    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.recusa().mensagem, QStringLiteral("Selecione um produto para ser vendido."));
    EXPECT_EQ(r.recusa().campo, QStringLiteral("Edit3"));
    EXPECT_FALSE(p.aberto());
    // A panel that did not open must also refuse to close, so a caller that ignores the result of
    // abre() still gets no payment.
    EXPECT_FALSE(p.conclui().ok());
}

// A live line whose stored quantity or price the till cannot read keeps the
// panel shut: the refusal names the line, and nothing of the payment is
// stored.
TEST_F(Pagamento, ALineWithoutQuantityOrPriceKeepsThePanelShut)
{
    struct Caso {
        const char *nome;
        const char *coluna;
        const char *texto;
    };
    // Each case spoils one column and leaves the other as the sale stored it, so a refusal can be
    // traced to that column alone.
    for (const Caso &c : {Caso{"quantity", "QUANT", "x"}, Caso{"price", "VALOR", "doze"}, Caso{"empty price", "VALOR", ""}}) {
        SCOPED_TRACE(c.nome);
        // The sale is made with good values first and spoiled afterwards in the table, since the
        // unreadable text has to be in the stored row when abre() looks at it.
        Pdv::VendaPdv &v = vendeArroz(Pdv::ImpressoraBematech, QStringLiteral("2"));
        // The column name is put in with arg() because an SQL placeholder can stand for a value
        // but not for an identifier; the text itself is bound. There is no WHERE, so the change
        // reaches all rows of AUXILIOVENDA.
        exec(QStringLiteral("UPDATE AUXILIOVENDA SET %1 = ?").arg(QString::fromLatin1(c.coluna)),
             {QString::fromLatin1(c.texto)});
        Pdv::PagamentoPainelPdv p(v, db(), paramDb());

        const Resultado<> r = p.abre();

        ASSERT_FALSE(r.ok());
        // The rest of the message names the line and varies with it, so the fixed beginning is
        // compared and the whole text is printed on failure.
        EXPECT_TRUE(r.recusa().mensagem.startsWith(QStringLiteral("Linha da venda sem quantidade ou valor: ")))
            << r.recusa().mensagem.toStdString();
        EXPECT_EQ(r.recusa().campo, QStringLiteral("Edit3"));
        EXPECT_FALSE(p.aberto());
        EXPECT_FALSE(p.conclui().ok());
        // A tender column that is still null shows that neither the failed opening nor the refused
        // close wrote the payment to AUXILIO.
        EXPECT_TRUE(scalar(QStringLiteral("SELECT PAG_FINALIZADORA FROM AUXILIO")).isNull());
    }
}

// Only the digits 1 to 4 and the control characters up to Enter reach the
// plan list.
TEST_F(Pagamento, PlanKeysAreOneToFourOnly)
{
    // Backspace (8), Tab (9) and Enter (13) are control characters within the accepted range. The
    // code is printed as a number because these would be unreadable in a failure message.
    for (char c : {'1', '2', '3', '4', '\r', '\b', '\t'})
        EXPECT_TRUE(Pdv::PagamentoPainelPdv::teclaDoPlano(QLatin1Char(c))) << int(c);
    // Escape is a control character too, but its code, 27, lies above Enter's 13, so it is
    // refused. '0' and '5' are the digits just outside the accepted range.
    for (char c : {'0', '5', '9', 'a', 'D', ' ', '-', '\x1b'})
        EXPECT_FALSE(Pdv::PagamentoPainelPdv::teclaDoPlano(QLatin1Char(c))) << int(c);
}

// Each plan's tender: the amount labels, the prompt of the amount field,
// where the focus goes, and the card-network dialog (a card at a till
// without discounts only).
TEST_F(Pagamento, ThePlanSetsTenderLabelsAndPrompt)
{
    struct Caso {
        int plano;
        bool aceitaDesconto;
        Finalizadora finalizadora;
        const char *recebido, *troco, *aviso;
        Foco foco;
        // How many times the card-network dialog is expected to be asked for during escolhePlano,
        // not a yes or no: a second call for the same choice would fail the test.
        int dialogosCartao;
    };
    // The first four rows run the plans with discounts off, where the focus goes to the seller.
    // The last two repeat cash and card with discounts on: labels and prompt stay the same, but
    // the focus goes to the discount and the card no longer asks for its network at this point.
    const std::vector<Caso> casos = {
        {PlanoDinheiro, false, Finalizadora::Dinheiro, "Valor Recebido:", "Troco:", "INFORME O VALOR PAGO PELO CLIENTE.",
         Foco::Vendedor, 0},
        {PlanoCartao, false, Finalizadora::Cartao, "Valor Entrada:", "Valor:",
         "INFORME A ENTRADA PARA SUBTRAIR DO CARTÃO", Foco::Vendedor, 1},
        {PlanoCheque, false, Finalizadora::Cheque, "Valor Entrada:", "Valor:",
         "INFORME A ENTRADA PARA SUBTRAIR DO CHEQUE", Foco::Vendedor, 0},
        {PlanoPrazo, false, Finalizadora::Prazo, "Valor Entrada:", "Valor:",
         "INFORME A ENTRADA PARA SUBTRAIR DO FINANCEIRO", Foco::Vendedor, 0},
        {PlanoDinheiro, true, Finalizadora::Dinheiro, "Valor Recebido:", "Troco:", "INFORME O VALOR PAGO PELO CLIENTE.",
         Foco::Desconto, 0},
        {PlanoCartao, true, Finalizadora::Cartao, "Valor Entrada:", "Valor:",
         "INFORME A ENTRADA PARA SUBTRAIR DO CARTÃO", Foco::Desconto, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << "plan " << c.plano << (c.aceitaDesconto ? " with" : " without")
                                        << " discounts");
        // Set before the panel is opened, so that the panel of this pass works under the discount
        // setting of its own case.
        parametros({{QStringLiteral("ACEITADESC"), c.aceitaDesconto ? QStringLiteral("SIM") : QStringLiteral("NAO")}});
        Pdv::PagamentoPainelPdv &p = abrePagamento(vendeArroz(Pdv::ImpressoraBematech, QStringLiteral("3")));
        int dialogos = 0;
        // Stands in for the card-network dialog. It counts its calls and answers with operator 5
        // and 3 instalments, two different numbers, so that a swap of the two fields would show in
        // the checks below.
        p.escolheBandeira = [&]() -> std::optional<Pdv::BandeiraCartao> {
            ++dialogos;
            return Pdv::BandeiraCartao{5, 3, {}};
        };

        const auto r = p.escolhePlano(c.plano);

        // Must stop the test here on failure, because the next line dereferences the result to
        // read the focus.
        ASSERT_TRUE(r.ok()) << texto(r);
        EXPECT_EQ(*r, c.foco);
        EXPECT_EQ(p.finalizadora(), c.finalizadora);
        EXPECT_EQ(p.rotuloRecebido(), QString::fromUtf8(c.recebido));
        EXPECT_EQ(p.rotuloTroco(), QString::fromUtf8(c.troco));
        EXPECT_EQ(p.avisoRecebido(), QString::fromUtf8(c.aviso));
        EXPECT_EQ(p.painelDescontoVisivel(), c.aceitaDesconto);
        EXPECT_EQ(dialogos, c.dialogosCartao);
        // When the dialog was not asked for, operator and instalments must both stay 0, even on
        // the card plan with discounts on.
        EXPECT_EQ(p.pagamento().codOperadoraCartao, c.dialogosCartao ? 5 : 0);
        EXPECT_EQ(p.pagamento().parcelasCartao, c.dialogosCartao ? 3 : 0);
        EXPECT_EQ(p.pagamento().codPlano, c.plano);
    }
}

// The refused choice leaves the panel without a tender, so conclui() turns the payment down with
// the same message as escolhePlano() did. The refusal points at the plan list, where the cashier
// has to choose again.
TEST_F(Pagamento, APlanWithoutTenderIsRefusedAndCannotConclude)
{
    Pdv::PagamentoPainelPdv &p = abrePagamento(vendeArroz(Pdv::ImpressoraBematech, QStringLiteral("1")));

    const auto r = p.escolhePlano(PlanoSemFinalizadora);

    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.recusa().mensagem, QStringLiteral("Tipo de pagamento deve ser preenchido!"));
    EXPECT_EQ(r.recusa().campo, QStringLiteral("DBComboBoxPLANOS"));
    const auto fim = p.conclui();
    ASSERT_FALSE(fim.ok());
    EXPECT_EQ(fim.recusa().mensagem, QStringLiteral("Tipo de pagamento deve ser preenchido!"));
}

// VALORDESCONTO 10 on a gross of 100,00 for a cashier who is no supervisor:
// up to 10 % (or 10,00) passes, more asks the supervisor password; a wrong
// one leaves the discount as it was; a supervisor is never asked.
TEST_F(Pagamento, DiscountAboveTheLimitNeedsTheSupervisorPassword)
{
    // Tells which of the two entry points the case goes through, descontoPercentual or
    // descontoValor; both must keep the same limit.
    enum Campo { Percentual, Valor };
    struct Caso {
        const char *nome;
        Campo campo;
        const char *digitado;
        const char *senha; // nullptr: no prompt expected
        bool supervisor;
        bool aceito;
        const char *desconto, *liquido;
        QStringList caixas;
    };
    const QString prompt = QStringLiteral("Digite sua senha:");
    // On a gross of 100,00 a percentage and its amount have the same figure, so 11 % gives 11,00
    // off and 89,00 net. The limit itself is still allowed: 10,00 passes, while 10,01, one cent
    // more, already asks. In the accepted password cases the net drops; in the refused ones it
    // stays at 100,00.
    const std::vector<Caso> casos = {
        {"10 % passes", Percentual, "10", nullptr, false, true, "10,00", "90,00", {}},
        {"11 % asks, right password", Percentual, "11", "segredo", false, true, "11,00", "89,00",
         {prompt, QStringLiteral("Senha Correta")}},
        {"11 % asks, wrong password", Percentual, "11", "errada", false, false, "0,00", "100,00",
         {prompt, QStringLiteral("Senha Errada")}},
        {"11 % asks, prompt closed", Percentual, "11", "", false, false, "0,00", "100,00",
         {prompt, QStringLiteral("Senha Errada")}},
        {"a supervisor gives 50 %", Percentual, "50", nullptr, true, true, "50,00", "50,00", {}},
        {"10,00 passes", Valor, "10,00", nullptr, false, true, "10,00", "90,00", {}},
        {"11,00 asks, right password", Valor, "11,00", "segredo", false, true, "11,00", "89,00",
         {prompt, QStringLiteral("Senha Correta")}},
        {"11,00 asks, wrong password", Valor, "11,00", "errada", false, false, "0,00", "100,00",
         {prompt, QStringLiteral("Senha Errada")}},
        {"10,01 asks", Valor, "10,01", "segredo", false, true, "10,01", "89,99",
         {prompt, QStringLiteral("Senha Correta")}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Written on each pass, since the user row outlives the case: without the reset to null,
        // the cases after the supervisor's would run with his rights and no prompt would appear.
        exec(QStringLiteral("UPDATE USUARIO SET TIPO = ? WHERE CODUSUARIO = 1"),
             {c.supervisor ? QVariant(QStringLiteral("A")) : QVariant()});
        parametros({{QStringLiteral("ACEITADESC"), QStringLiteral("SIM")}});
        Pdv::PagamentoPainelPdv &p = abrePagamento(vendeArroz(Pdv::ImpressoraBematech, QStringLiteral("8")));
        // Checks the base of the whole table: 8 units at 12,50 make 100,00. If the product's price
        // changed, the expected discounts would no longer follow from the percentages.
        ASSERT_EQ(p.subtotalCalculado(), reais("100,00"));
        ASSERT_TRUE(p.escolhePlano(PlanoDinheiro).ok());
        // Drops what was recorded so far, so that the list compared below holds the boxes of the
        // discount call alone.
        dialogs->clear();
        // The answer has to be queued before the call, because the prompt is answered while the
        // discount method is still running.
        if (c.senha)
            dialogs->answerText(QString::fromUtf8(c.senha));

        const auto r = c.campo == Percentual ? p.descontoPercentual(QString::fromUtf8(c.digitado))
                                             : p.descontoValor(QString::fromUtf8(c.digitado));

        EXPECT_EQ(r.ok(), c.aceito) << texto(r);
        EXPECT_EQ(dialogs->texts(), c.caixas);
        // No answer may be left over: a queued password that was not used would mean that the
        // prompt did not appear.
        EXPECT_FALSE(dialogs->pendingAnswers());
        EXPECT_EQ(p.pagamento().desconto, reais(c.desconto));
        EXPECT_EQ(p.textoLiquido(), QString::fromUtf8(c.liquido));
        if (!r.ok()) {
            // The refusal names the field the cashier typed in, so the focus can return to the
            // percentage or to the value as the case requires.
            EXPECT_EQ(r.recusa().campo, c.campo == Percentual ? QStringLiteral("EditDesconto")
                                                              : QStringLiteral("EditDescValor"));
        }
    }
}

// The percentage typed becomes the value field's text, which is left next:
// the password given for 11 % is not asked again for the same discount.
TEST_F(Pagamento, ThePasswordIsAskedOnceForOneDiscount)
{
    parametros({{QStringLiteral("ACEITADESC"), QStringLiteral("SIM")}});
    Pdv::PagamentoPainelPdv &p = abrePagamento(vendeArroz(Pdv::ImpressoraBematech, QStringLiteral("8")));
    ASSERT_TRUE(p.escolhePlano(PlanoCheque).ok());
    dialogs->answerText(QStringLiteral("segredo"));

    ASSERT_TRUE(p.descontoPercentual(QStringLiteral("11")).ok());
    EXPECT_EQ(p.textoDescontoValor(), QStringLiteral("11,00"));
    // Feeds the panel's own text back in, as leaving the value field would. No second answer is
    // queued, and the count below shows that the one password covered both calls.
    ASSERT_TRUE(p.descontoValor(p.textoDescontoValor()).ok());

    EXPECT_EQ(dialogs->texts().count(QStringLiteral("Digite sua senha:")), 1);
    // The accepted discount is also kept as text in the shared sale state, outside the panel.
    EXPECT_EQ(Pdv::estadoVenda().ValorDescAcresc, QStringLiteral("11,00"));
    // Once the value is accepted the discount panel closes, although discounts are enabled at this
    // till.
    EXPECT_FALSE(p.painelDescontoVisivel());
    // A larger discount asks again.
    dialogs->answerText(QStringLiteral("errada"));
    EXPECT_FALSE(p.descontoValor(QStringLiteral("12,00")).ok());
    // The wrong password refuses the new amount without touching the old one: the 11,00 already
    // released stays and does not fall back to zero.
    EXPECT_EQ(p.pagamento().desconto, reais("11,00"));
}

// Texts that are no discount change nothing and say why.
TEST_F(Pagamento, AWrongDiscountChangesNothing)
{
    struct Caso {
        bool percentual;
        const char *digitado, *mensagem;
    };
    // The percentage takes whole numbers from 0 to 100, so 5,5 is refused as well as -5 and 101.
    // The value may have cents but may not exceed the gross: 100,01 is one cent over 100,00. A
    // negative value has a message of its own, unlike a negative percentage.
    const std::vector<Caso> casos = {
        {true, "5,5", "Valor digitado inválido!"},
        {true, "abc", "Valor digitado inválido!"},
        {true, "-5", "Valor digitado inválido!"},
        {true, "101", "Valor digitado inválido!"},
        {false, "-1,00", "O desconto não pode ser Negativo !!! "},
        {false, "1,2,3", "Valor digitado inválido!"},
        {false, "100,01", "Valor digitado inválido!"},
    };
    parametros({{QStringLiteral("ACEITADESC"), QStringLiteral("SIM")}});
    // A supervisor is not held to the discount limit, so a refusal here comes from the text and
    // not from a missing password.
    exec(QStringLiteral("UPDATE USUARIO SET TIPO = 'A' WHERE CODUSUARIO = 1"));
    Pdv::PagamentoPainelPdv &p = abrePagamento(vendeArroz(Pdv::ImpressoraBematech, QStringLiteral("8")));
    ASSERT_TRUE(p.escolhePlano(PlanoDinheiro).ok());
    // Starts from a valid 3,00 rather than from nothing; otherwise a refusal that wrongly cleared
    // the discount would go unnoticed. The net must stay at 100,00 - 3,00 = 97,00 after each bad
    // text.
    ASSERT_TRUE(p.descontoValor(QStringLiteral("3,00")).ok());
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.digitado);
        const auto r = c.percentual ? p.descontoPercentual(QString::fromUtf8(c.digitado))
                                    : p.descontoValor(QString::fromUtf8(c.digitado));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.recusa().mensagem, QString::fromUtf8(c.mensagem));
        EXPECT_EQ(p.pagamento().desconto, reais("3,00"));
        EXPECT_EQ(p.textoLiquido(), QStringLiteral("97,00"));
    }
}

// An imported pre-sale's discount fills the value when the percentage is 0.
TEST_F(Pagamento, APreSaleDiscountIsProposed)
{
    parametros({{QStringLiteral("ACEITADESC"), QStringLiteral("SIM")}});
    // The pre-sale's discount arrives as text. Without decimals, with a comma or with a point, it
    // must come out as the same 5,00.
    for (const char *desconto : {"5", "5,00", "5.0"}) {
        SCOPED_TRACE(desconto);
        Pdv::PagamentoPainelPdv &p = abrePagamento(vendeArroz(Pdv::ImpressoraBematech, QStringLiteral("8")));
        // Goes into the shared sale state, not into the panel, and has to be there before the
        // percentage is entered.
        Pdv::estadoVenda().DescontoPreVenda = QString::fromLatin1(desconto);
        ASSERT_TRUE(p.escolhePlano(PlanoDinheiro).ok());

        // Zero here does not mean "no discount": it lets the pre-sale's 5,00 take its place, which
        // brings the net from 100,00 to 95,00.
        ASSERT_TRUE(p.descontoPercentual(QStringLiteral("0")).ok());

        EXPECT_EQ(p.textoDescontoValor(), QStringLiteral("5,00"));
        EXPECT_EQ(p.textoLiquido(), QStringLiteral("95,00"));
        EXPECT_EQ(dialogs->texts(), QStringList());
    }
}

// Change (cash) and remainder (other tenders) against the net total; a
// negative one is refused on entering the change field and at the close.
TEST_F(Pagamento, ChangeAndRemainder)
{
    struct Caso {
        int plano;
        const char *desconto, *recebido, *resultado;
        bool certo;
    };
    // Cash gives received minus net: 35,00 - (37,50 - 2,50) = 0,00. The other tenders give net
    // minus down payment: for the card, (37,50 - 7,50) - 10,00 = 20,00. Zero is right in both;
    // below zero is wrong, whether the cash is short (30,00 - 37,50 = -7,50) or the down payment
    // is larger than the debt (37,50 - 40,00 = -2,50).
    const std::vector<Caso> casos = {
        {PlanoDinheiro, "0", "50,00", "12,50", true},
        {PlanoDinheiro, "0", "37,50", "0,00", true},
        {PlanoDinheiro, "0", "30,00", "-7,50", false},
        {PlanoDinheiro, "2,50", "35,00", "0,00", true},
        {PlanoCheque, "0", "0", "37,50", true},
        {PlanoCartao, "0", "10,00", "27,50", true},
        {PlanoCartao, "7,50", "10,00", "20,00", true},
        {PlanoPrazo, "0", "40,00", "-2,50", false},
    };
    // Keeps the password prompt out of this test; 7,50 on 37,50 is 20 %, which a plain cashier
    // might have to have released.
    exec(QStringLiteral("UPDATE USUARIO SET TIPO = 'A' WHERE CODUSUARIO = 1"));
    parametros({{QStringLiteral("ACEITADESC"), QStringLiteral("SIM")}});
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << "plan " << c.plano << " paid " << c.recebido);
        Pdv::PagamentoPainelPdv &p = abrePagamento(vendeArroz(Pdv::ImpressoraBematech, QStringLiteral("3")));
        ASSERT_TRUE(p.escolhePlano(c.plano).ok());
        ASSERT_TRUE(p.descontoValor(QString::fromUtf8(c.desconto)).ok());
        // Must come before defineRecebido: applying the discount proposes an amount of its own and
        // would overwrite the one typed.
        p.aplicaDesconto();
        // The credit case needs a client in good standing; otherwise the close could be refused
        // because of the client and not because of the amount.
        p.defineCliente(ClienteBom);
        ASSERT_TRUE(p.defineRecebido(QString::fromUtf8(c.recebido)).ok());

        EXPECT_EQ(p.trocoOuRestante(), reais(c.resultado));
        // The same amount is judged twice, on entering the change field and at the close, and
        // neither result may depend on the other: conclui() is called even when entraTroco()
        // refused.
        const auto entra = p.entraTroco();
        const auto fim = p.conclui();

        EXPECT_EQ(entra.ok(), c.certo);
        ASSERT_EQ(fim.ok(), c.certo) << texto(fim);
        if (c.certo) {
            EXPECT_EQ(fim->trocoOuRestante, reais(c.resultado));
            EXPECT_EQ(fim->recebido, reais(c.recebido));
            // The gross in the finished payment stays at 37,50 whatever the discount, which is
            // reported separately.
            EXPECT_EQ(fim->bruto, reais("37,50"));
            EXPECT_EQ(fim->desconto, reais(c.desconto));
        } else {
            EXPECT_EQ(fim.recusa().mensagem, QStringLiteral("O valor do pagamento está incorreto"));
            EXPECT_EQ(fim.recusa().campo, QStringLiteral("NumEdit4"));
        }
    }
}

// Applying the discount proposes the net total as the cash tendered and no
// down payment for the other tenders.
TEST_F(Pagamento, ApplyingProposesTheAmount)
{
    // With 1,50 off 37,50 the net is 36,00. Cash proposes 36,00 received and so no change; the
    // cheque proposes nothing received, and the whole 36,00 remains for the cheque.
    parametros({{QStringLiteral("ACEITADESC"), QStringLiteral("SIM")}});
    for (int plano : {PlanoDinheiro, PlanoCheque}) {
        SCOPED_TRACE(plano);
        Pdv::PagamentoPainelPdv &p = abrePagamento(vendeArroz(Pdv::ImpressoraBematech, QStringLiteral("3")));
        ASSERT_TRUE(p.escolhePlano(plano).ok());
        ASSERT_TRUE(p.descontoValor(QStringLiteral("1,50")).ok());

        EXPECT_EQ(p.aplicaDesconto(), Foco::Cliente);

        EXPECT_EQ(p.recebido(), plano == PlanoDinheiro ? reais("36,00") : Dinheiro());
        EXPECT_EQ(p.trocoOuRestante(), plano == PlanoDinheiro ? Dinheiro() : reais("36,00"));
    }
}

// The drawer opens when the change field is left, for a cash payment that
// is right, on the printers that drive one.
TEST_F(Pagamento, TheDrawerOpensForCashOnly)
{
    struct Caso {
        const char *nome;
        int tipo, plano;
        const char *recebido;
        // Drawer openings expected from leaving the change field once, for a sale of 37,50.
        int gavetas;
    };
    // The cash rows differ in the printer alone, and Sweda is the one that gets no opening. The
    // rows after them keep printers that did open for cash, so the tender, or in the last row the
    // 17,50 missing from the payment, is what holds the drawer shut.
    const std::vector<Caso> casos = {
        {"cash, Bematech", Pdv::ImpressoraBematech, PlanoDinheiro, "50,00", 1},
        {"cash, Daruma", Pdv::ImpressoraDaruma, PlanoDinheiro, "50,00", 1},
        {"cash, Elgin", Pdv::ImpressoraElgin, PlanoDinheiro, "50,00", 1},
        {"cash, Sweda", Pdv::ImpressoraSweda, PlanoDinheiro, "50,00", 0},
        {"cheque, Bematech", Pdv::ImpressoraBematech, PlanoCheque, "0", 0},
        {"card, Daruma", Pdv::ImpressoraDaruma, PlanoCartao, "5,00", 0},
        {"credit, Elgin", Pdv::ImpressoraElgin, PlanoPrazo, "5,00", 0},
        {"cash short, Bematech", Pdv::ImpressoraBematech, PlanoDinheiro, "20,00", 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Pdv::PagamentoPainelPdv &p = abrePagamento(vendeArroz(c.tipo, QStringLiteral("3")));
        ASSERT_TRUE(p.escolhePlano(c.plano).ok());
        p.aplicaDesconto();
        ASSERT_TRUE(p.defineRecebido(QString::fromUtf8(c.recebido)).ok());
        // The counter may already hold openings from earlier passes, so the difference across
        // saiTroco() is compared and not the total.
        const int antes = gaveta();

        p.saiTroco();

        EXPECT_EQ(gaveta() - antes, c.gavetas);
    }
}

// With item 2 of three cancelled, the computed subtotal counts the live
// lines only and agrees with the printer's; printers that give none show
// the computed one.
TEST_F(Pagamento, SubtotalPerPrinterWithACancelledLine)
{
    struct Caso {
        const char *nome;
        int tipo;
        const char *impressora;
    };
    exec(QStringLiteral("UPDATE USUARIO SET TIPO = 'A' WHERE CODUSUARIO = 1"));
    // The same sale is repeated for each printer; type 9 covers a till without a fiscal printer.
    // The computed subtotal has to be equal in all five passes, whatever the printer reports.
    for (const Caso &c : {Caso{"Bematech", Pdv::ImpressoraBematech, "34,60"}, Caso{"Daruma", Pdv::ImpressoraDaruma, "34,60"},
                          Caso{"Elgin", Pdv::ImpressoraElgin, "34,60"}, Caso{"Sweda", Pdv::ImpressoraSweda, ""},
                          Caso{"no fiscal printer", 9, ""}}) {
        SCOPED_TRACE(c.nome);
        // What the previous pass left in pagamento is let go before the rows are deleted and a new
        // sale is opened, so that nothing of the old payment is carried into this pass.
        pagamento.reset();
        exec(QStringLiteral("DELETE FROM AUXILIOVENDA"));
        exec(QStringLiteral("DELETE FROM AUXILIO"));
        impressora(c.tipo);
        Pdv::VendaPdv &v = abreVenda();
        v.defineQuantidade(QStringLiteral("2"));
        ASSERT_TRUE(v.vende(Arroz).ok());
        ASSERT_TRUE(v.vende(Feijao).ok());
        v.defineQuantidade(QStringLiteral("1,5"));
        ASSERT_TRUE(v.vende(Oleo).ok());
        // Items are counted from 1, so this cancels the Feijao. What remains is 2 Arroz at 12,50,
        // making 25,00, and 1,5 Oleo, making 9,60: together 34,60.
        ASSERT_TRUE(v.cancelaItem(2).ok());
        // A return line is no part of the coupon either.
        v.defineDevolucao(true);
        ASSERT_TRUE(v.vende(Feijao).ok());

        Pdv::PagamentoPainelPdv &p = abrePagamento(v);

        EXPECT_EQ(p.subtotalCalculado(), reais("34,60"));
        EXPECT_EQ(p.subtotalImpressora(), QString::fromUtf8(c.impressora));
        // The cashier sees the same text on all printers, with the currency sign that
        // subtotalImpressora() does not carry.
        EXPECT_EQ(p.textoSubtotalMostrado(), QStringLiteral("R$ 34,60"));
        EXPECT_EQ(p.pagamento().bruto, reais("34,60"));
    }
}

// A credit sale without a client, or to a defaulter, is stopped until the
// supervisor releases it; cash to the defaulter is not.
TEST_F(Pagamento, CreditNeedsAClientWhoIsNoDefaulter)
{
    struct Caso {
        const char *nome;
        int plano, cliente;
        const char *motivo; // nullptr: not stopped
        const char *campo;
    };
    // The two stops point at different fields: a missing client leads back to the plan list, a
    // defaulter to the client field. The last two rows change one thing each, the client or the
    // plan, to show that both together cause the stop.
    const std::vector<Caso> casos = {
        {"credit without client", PlanoPrazo, 0, "Transação a Prazo: O cliente deve ser informado !", "DBComboBoxPLANOS"},
        {"credit to a defaulter", PlanoPrazo, ClienteDevedor, "O cliente necessita de autorização. !!!",
         "DBLookupCliente"},
        {"credit to a good client", PlanoPrazo, ClienteBom, nullptr, ""},
        {"cash to a defaulter", PlanoDinheiro, ClienteDevedor, nullptr, ""},
    };
    const QString prompt = QStringLiteral("Digite Senha para liberar a venda:");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Pdv::PagamentoPainelPdv &p = abrePagamento(vendeArroz(Pdv::ImpressoraBematech, QStringLiteral("3")));
        ASSERT_TRUE(p.escolhePlano(c.plano).ok());
        // Proposes the net as the cash received, so the cash case can close with no change and
        // needs no defineRecebido.
        p.aplicaDesconto();
        p.defineCliente(c.cliente);
        dialogs->clear();
        if (!c.motivo) {
            EXPECT_TRUE(p.confereCliente().ok());
            const auto fim = p.conclui();
            ASSERT_TRUE(fim.ok()) << texto(fim);
            EXPECT_EQ(fim->codCliente, c.cliente);
            EXPECT_EQ(dialogs->texts(), QStringList());
            continue;
        }
        const QString motivo = QString::fromUtf8(c.motivo);
        // Left without a password, then with a wrong one: still stopped.
        dialogs->cancelText();
        // Closing the prompt counts as a refusal, and the panel reports the field to go back to.
        const auto semSenha = p.confereCliente();
        ASSERT_FALSE(semSenha.ok());
        EXPECT_EQ(semSenha.recusa().campo, QString::fromUtf8(c.campo));
        dialogs->answerText(QStringLiteral("errada"));
        // The close runs the client check by itself, so it cannot be got round by skipping
        // confereCliente() or by ignoring its result.
        const auto errada = p.conclui();
        ASSERT_FALSE(errada.ok());
        // Two attempts with three boxes each: the reason, the prompt and the verdict. A prompt
        // left without a password gets the same verdict as a wrong one.
        EXPECT_EQ(dialogs->texts(), (QStringList{motivo, prompt, QStringLiteral("Senha Administrador Errada"), motivo,
                                                 prompt, QStringLiteral("Senha Administrador Errada")}));
        // The supervisor releases it: the close goes on, and is not stopped
        // again for the same client and plan.
        dialogs->clear();
        dialogs->answerText(QStringLiteral("segredo"));
        // The earlier failures leave no lasting block: the same panel closes as soon as the right
        // password is given.
        const auto liberada = p.conclui();
        ASSERT_TRUE(liberada.ok()) << texto(liberada);
        EXPECT_EQ(liberada->codCliente, c.cliente);
        EXPECT_EQ(liberada->finalizadora, Finalizadora::Prazo);
        EXPECT_EQ(dialogs->texts(), (QStringList{motivo, prompt, QStringLiteral("Senha Administrador Correta")}));
        // No new password is queued for this second close, so it passes on the release already
        // given.
        EXPECT_TRUE(p.conclui().ok());
        EXPECT_FALSE(dialogs->pendingAnswers());
    }
}
