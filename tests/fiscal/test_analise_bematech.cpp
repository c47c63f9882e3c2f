// The till's reading of the Bematech results over the emulated library.
#include "EcfTeste.h"

#include "fiscal/logic/AnaliseBematech.h"

using namespace Ecf;

namespace {

// The set-up opens a new Bematech printer, puts the library over it and the analysis over the
// library. The texts the analysis reports collect in painel, while its message boxes go to the
// scripted dialogs of the base. A test either passes on the result of a real api call or gives a
// result code by hand after a command has left its status bytes.
class AnaliseBematechTeste : public EcfTeste::Base {
protected:
    void SetUp() override
    {
        // The base comes first: abre() needs the till folder, the fixed clock and the running
        // time.
        EcfTeste::Base::SetUp();
        abre(Fabricante::Bematech);
        api = std::make_unique<BematechEmulada>(*ecf);
        analise = std::make_unique<AnaliseBematech>(*api, [this](const QString &t) { painel << t; });
    }
    // A command that answers `falha` leaves the status bytes of it.
    void estado(const std::function<void(Falhas &)> &liga)
    {
        // falhas() changes a copy of the current faults and saves it, so a fault stays on until a
        // test clears it.
        falhas(liga);
        api->Bematech_FI_AbreCupom("");
    }
    std::unique_ptr<BematechEmulada> api;
    std::unique_ptr<AnaliseBematech> analise;
    QStringList painel;
};

} // namespace

TEST_F(AnaliseBematechTeste, ReadsTheResultAndTheStatusBytes)
{
    // The marker shows that a good result with clean status bytes leaves StatusECF as it was.
    analise->StatusECF = QStringLiteral("antes");
    char coo[7];
    EXPECT_TRUE(analise->VerificaRetornoBematech(api->Bematech_FI_NumeroCupom(coo)));
    EXPECT_EQ(analise->StatusECF, QStringLiteral("antes"));

    // Low paper is only a warning. The coupon opens all the same and is still open for the second
    // opening below.
    estado([](Falhas &f) { f.poucoPapel = true; });
    EXPECT_TRUE(analise->VerificaRetornoBematech(1));
    EXPECT_EQ(painel, QStringList{"Pouco Papel"});

    // A coupon is open: a second opening is refused with the open-coupon bit.
    falhas([](Falhas &f) { f = Falhas(); });
    // Emptied so that the list below holds only the texts of the refused opening.
    painel.clear();
    // The library answers 1 even though the printer refuses; the refusal is only in the status
    // bytes.
    EXPECT_EQ(api->Bematech_FI_AbreCupom(""), 1);
    EXPECT_FALSE(analise->VerificaRetornoBematech(1));
    EXPECT_EQ(painel, (QStringList{"Cupom Fiscal Aberto", "Comando não executado"}));
    EXPECT_EQ(analise->StatusECF, QStringLiteral("Cupom Aberto"));
    EXPECT_TRUE(dialogos->shown().empty());

    // A code above 1: refused silently, no status read.
    analise->BematechST1 = -1;
    // No status byte can be -1, so the marker would be gone if the bytes had been read.
    EXPECT_FALSE(analise->VerificaRetornoBematech(3));
    EXPECT_EQ(analise->BematechST1, -1);
    EXPECT_TRUE(dialogos->shown().empty());
}

TEST_F(AnaliseBematechTeste, ACommunicationFailureAsksWhetherToTryAgainAndNoIsAFailure)
{
    // The answer must be queued before the call that shows the box.
    dialogos->answerNo();
    analise->BematechST1 = -1;
    EXPECT_FALSE(analise->VerificaRetornoBematech(0));
    EXPECT_EQ(analise->StatusECF, QStringLiteral("ERRO"));
    EXPECT_EQ(analise->BematechST1, -1);
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].title, QStringLiteral("[VENDRAL] Erro de Comunicação Impressora Fiscal !!! "));

    // Yes: the coupon number is asked again and the printer now answers.
    dialogos->clear();
    dialogos->answerYes();
    // The -1 only brings up the question. The result comes from the repeated coupon-number call,
    // which also fills NumeroCupomECF, with zeros on this new printer.
    EXPECT_TRUE(analise->VerificaRetornoBematech(-1));
    EXPECT_EQ(analise->NumeroCupomECF, QStringLiteral("000000"));
    EXPECT_EQ(dialogos->shown().size(), 1u);
}

// A second till on the same printer folder: the printer never answers it.
// Every Yes asks again, without growing the stack; No ends it as a failure.
TEST_F(AnaliseBematechTeste, YesAgainAndAgainToACommunicationFailureEndsWithNo)
{
    // The fixture's printer still has the folder open, so this one fails to open, and the calls
    // through semPorta keep failing.
    EmuladorEcf outra(pastaCaixa());
    EXPECT_FALSE(outra.abre());
    BematechEmulada semPorta(outra);
    AnaliseBematech a(semPorta, [](const QString &) {});
    // Large enough that a retry by recursion would run out of stack.
    const int sims = 200000;
    for (int i = 0; i < sims; ++i)
        dialogos->answerYes();
    dialogos->answerNo();
    EXPECT_FALSE(a.VerificaRetornoBematech(0));
    EXPECT_EQ(a.StatusECF, QStringLiteral("ERRO"));
    // One box for the first failure and one after each Yes: 200000 + 1.
    EXPECT_EQ(dialogos->shown().size(), std::size_t(sims + 1));
    EXPECT_FALSE(dialogos->pendingAnswers());
}

TEST_F(AnaliseBematechTeste, PaperOutKeepsTheCashierInNoticesUntilThePaperIsBack)
{
    // The status bytes of successive reads: paper out, then back.
    struct Caso {
        int st1Inicial;
        bool resultado;
    };
    // Both cases go through the same paper-out notices; only the first ST1 differs. With 128 the
    // command counts as failed, with 128 + 64 = 192 as done.
    for (const Caso &c : {Caso{128, false}, Caso{128 | 64, true}}) {
        EcfTeste::RoteiroBematech roteiro(*ecf);
        // Each entry is ACK, ST1, ST2, and the missing ST3 is zero. Two reads without paper match
        // the two notices expected below; the third ends the wait and would repeat.
        roteiro.bytes = {{6, c.st1Inicial, 1}, {6, 128, 1}, {6, 0, 0}};
        QStringList textos;
        AnaliseBematech a(roteiro, [&](const QString &t) { textos << t; });
        dialogos->clear();
        EXPECT_EQ(a.VerificaRetornoBematech(1), c.resultado) << c.st1Inicial;
        EXPECT_EQ(dialogos->texts(),
                  (QStringList{"Verifica Retorno Funcao Impressora: Sem Papel na Impressora Bematech !",
                               "Verifica Retorno Funcao Impressora: Sem Papel na Impressora Bematech !"}));
        EXPECT_TRUE(a.FimPapelECF.isEmpty());
        EXPECT_TRUE(a.StatusECF.isEmpty());
        EXPECT_EQ(textos.first(), QStringLiteral("Fim de Papel"));
    }
}

TEST_F(AnaliseBematechTeste, TheMessageOfEachCode)
{
    // The message is chosen from this field, so no printer call is needed.
    analise->RetornoBematech = -27;
    analise->MostraErroImpressoraFiscal();
    EXPECT_EQ(dialogos->texts(), QStringList{"Impressora Fiscal em Erro, Verifique se a mesma está conectada !!!"});
    EXPECT_EQ(analise->MensagemErroECF, QStringLiteral("Impressora Fiscal em Erro, Verifique se a mesma está conectada !!!"));

    dialogos->clear();
    // Cleared by hand, so that the check after code 1 shows that success writes no message.
    analise->MensagemErroECF.clear();
    analise->RetornoBematech = 1;
    analise->MostraErroImpressoraFiscal();
    EXPECT_TRUE(dialogos->shown().empty());
    EXPECT_TRUE(analise->MensagemErroECF.isEmpty());

    analise->RetornoBematech = -3;
    analise->MostraErroImpressoraFiscal();
    ASSERT_EQ(dialogos->shown().size(), 2u);
    EXPECT_EQ(dialogos->shown()[0].text, QStringLiteral("Alíquota não programada !"));
    EXPECT_EQ(dialogos->shown()[0].title, QStringLiteral("Atenção"));
    EXPECT_EQ(dialogos->shown()[0].kind, Dialogs::Kind::Info);
}

TEST(TextosBematech, NumberFieldsAndBlanks)
{
    // The decimal comma is dropped after rounding to two places: 12,5 becomes 1250, then zeros
    // fill it to 15 digits.
    EXPECT_EQ(AnaliseBematech::FormataNumeroZeros("12,5", 15, 2), QStringLiteral("000000000001250"));
    EXPECT_EQ(AnaliseBematech::FormataNumeroZeros("7", 3, 0), QStringLiteral("007"));
    EXPECT_EQ(AnaliseBematech::FormataNumeroZeros("3.14159", 6, 2), QStringLiteral("000314"));
    // A number longer than the width is kept whole, not cut.
    EXPECT_EQ(AnaliseBematech::FormataNumeroZeros("12345", 3, 0), QStringLiteral("12345"));
    EXPECT_EQ(AnaliseBematech::CompletaEspacos("AB", 5), QStringLiteral("AB   "));
    // An empty text stays empty and gets no blanks.
    EXPECT_EQ(AnaliseBematech::CompletaEspacos("", 5), QString());
    EXPECT_EQ(AnaliseBematech::CompletaEspacos("ABCDEF", 3), QStringLiteral("ABCDEF"));
}
