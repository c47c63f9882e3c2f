// The till's checks of what the Bematech printer answers: the return code of
// a call, the status bytes, the message of each error code, and the status
// register the main window's panel shows.
#include "PdvTeste.h"

using namespace PdvTeste;
using Bytes = std::array<int, 4>;

namespace {

// Written as caixasMostradas() lists a box: the kind and title in brackets, then the text. A box
// without a title, such as SemPapel, reads the same there and in caixas->texts().
const QString Pergunta = QStringLiteral("[pergunta [VENDRAL] Erro de Comunicação Impressora Fiscal !!! ] "
                                   "[Vendral - Erro de Comunicação!!!] Deseja proseguir (S/N) ?");
// Also the key of a hook in aoMostrar further down, so it has to match the shown text to the
// letter.
const QString SemPapel = QStringLiteral("Verifica Retorno Funcao Impressora: Sem Papel na Impressora Bematech !");
const QString Nak = QStringLiteral("A Impressora retornou NAK. O programa será abortado!");

class RetornoBematech : public Base {};

} // namespace

// Code 1 sends the check on to the status bytes, a code above 1 answers false without a box, and
// the rows with 0 and -5 ask the cashier whether to retry.
TEST_F(RetornoBematech, TheReturnCodeAndTheStatusBytesDecideWhetherTheCallerGoesOn)
{
    struct Caso {
        const char *nome;
        int codigo;
        // One {ACK, ST1, ST2, ST3} per status read, taken in order. ACK is 6 and NAK is 21, as in
        // ASCII; ST1 and ST2 are bit masks, so {6, 2, 1, 0} is an acknowledged answer with bit 1
        // of ST1 (open coupon) and bit 0 of ST2 (command not executed).
        std::deque<Bytes> bytes;
        // What the coupon number call returns when the cashier answers Yes and the check retries:
        // 1 lets the retry through, 0 brings the question back.
        std::deque<int> numeroCupom;
        // The cashier's answers to the question, in order: true is Yes, false is No.
        std::vector<bool> respostas;
        bool resultado;
        // The status word after the call. The marker "antes" means it was left untouched, an empty
        // string that it was cleared.
        QString status;
        QStringList painel;
        QStringList caixas;
        // Empty in the paper-out rows too: by the time the call returns the paper is back and the
        // word is cleared.
        QString fimPapel;
        QString cupomAberto;
    };
    // A value the checks do not write themselves, planted in the status word before the call to
    // tell "not touched" from "cleared".
    const QString antes = QStringLiteral("antes");
    // Bit 128 of ST1 makes the check show its box and read again. With {128}, {128}, {0} there are
    // two boxes and two panel texts, and the third read ends the wait. Paper out alone still
    // answers false afterwards, while 128 | 64 answers true. With every bit set, the open coupon
    // reaches the panel, but the clean second read leaves the status and coupon words empty.
    const std::vector<Caso> casos = {
        {"clean status keeps the status word", 1, {{6, 0, 0, 0}}, {1}, {}, true, antes, {}, {}, {}, {}},
        {"a code above 1 is refused silently", 2, {{6, 0, 0, 0}}, {1}, {}, false, antes, {}, {}, {}, {}},
        {"NAK", 1, {{21, 0, 0, 0}}, {1}, {}, false, antes, {},
         {QStringLiteral("[erro Atenção] A Impressora retornou NAK !\rErro de Protocolo de Comunicação !")}, {}, {}},
        {"low paper alone goes on", 1, {{6, 64, 0, 0}}, {1}, {}, true, QString(), {"Pouco Papel"}, {}, {}, {}},
        {"open coupon and command not executed", 1, {{6, 2, 1, 0}}, {1}, {}, false, "Cupom Aberto",
         {"Cupom Fiscal Aberto", "Comando não executado"}, {}, {}, "Cupom Aberto"},
        {"clock error", 1, {{6, 32, 0, 0}}, {1}, {}, false, QString(), {"Erro no Relógio"}, {}, {}, {}},
        {"ESC bit and rate bits write no panel text", 1, {{6, 8, 16 | 2, 0}}, {1}, {}, false, QString(), {}, {}, {}, {}},
        {"printer error, unknown command, parameter count", 1, {{6, 16 | 4 | 1, 0, 0}}, {1}, {}, false, QString(),
         {"Impressora em Erro", "Comando Inexistente", "Número de Parâmetros Inválidos"}, {}, {}, {}},
        {"communication failure, No: the caller stops", 0, {{6, 0, 0, 0}}, {1}, {false}, false, "ERRO", {},
         {Pergunta}, {}, {}},
        {"communication failure, Yes: the printer answers again", -5, {{6, 0, 0, 0}}, {1}, {true}, true, "ERRO", {},
         {Pergunta}, {}, {}},
        {"communication failure, Yes, still failing, then No", 0, {{6, 0, 0, 0}}, {0}, {true, false}, false, "ERRO",
         {}, {Pergunta, Pergunta}, {}, {}},
        {"paper out until the paper is back", 1, {{6, 128, 0, 0}, {6, 128, 0, 0}, {6, 0, 0, 0}}, {1}, {}, false,
         QString(), {"Fim de Papel", "Fim de Papel"}, {SemPapel, SemPapel}, {}, {}},
        {"paper out with low paper: true once the paper is back", 1, {{6, 128 | 64, 0, 0}, {6, 0, 0, 0}}, {1}, {}, true,
         QString(), {"Fim de Papel", "Pouco Papel"}, {SemPapel}, {}, {}},
        {"every bit set", 1, {{6, 255, 255, 0}, {6, 0, 0, 0}}, {1}, {}, true, QString(),
         {"Fim de Papel", "Pouco Papel", "Erro no Relógio", "Impressora em Erro", "Comando Inexistente",
          "Cupom Fiscal Aberto", "Número de Parâmetros Inválidos", "Comando não executado"},
         {SemPapel}, {}, {}},
    };
    // Puts scripted answers in place of the printer's. It has to come before the loop, which
    // writes through roteiro.
    usaRoteiro();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        preparaLeitura(c.bytes, antes);
        roteiro->numeroCupom = c.numeroCupom;
        // Queued before the call, because the boxes open and are answered while the call is still
        // running.
        for (bool r : c.respostas)
            r ? caixas->answerYes() : caixas->answerNo();

        EXPECT_EQ(Pdv::VerificaRetornoBematech(c.codigo), c.resultado);
        EXPECT_EQ(estado().StatusECF, c.status);
        EXPECT_EQ(painel, c.painel);
        EXPECT_EQ(caixasMostradas(), c.caixas);
        EXPECT_EQ(estado().FimPapelECF, c.fimPapel);
        EXPECT_EQ(estado().CupomAbertoECF, c.cupomAberto);
        // No answer may be left over: a row with {true, false} must have asked twice, and a row
        // that asks less than it queued fails here.
        EXPECT_FALSE(caixas->pendingAnswers());
        // The checks of a call's return leave the status register alone.
        EXPECT_EQ(estado().registro, Pdv::RegistroStatus());
    }
}

TEST_F(RetornoBematech, TheStatusBytesReadAreKeptForTheCallers)
{
    usaRoteiro();
    // 64 | 2 is 66, the value expected in BematechST1 below: the raw byte is kept, not the
    // separate bits.
    roteiro->bytes = {{6, 64 | 2, 16, 0}};
    EXPECT_FALSE(Pdv::VerificaRetornoBematech(1));
    EXPECT_EQ(estado().BematechACK, 6);
    EXPECT_EQ(estado().BematechST1, 66);
    EXPECT_EQ(estado().BematechST2, 16);

    // A retry after a communication failure reads the coupon number into
    // the shared buffer.
    caixas->answerYes();
    // Read after the retry that code 0 and the queued Yes bring about; a clean status then lets
    // the call answer true.
    roteiro->bytes = {{6, 0, 0, 0}};
    EXPECT_TRUE(Pdv::VerificaRetornoBematech(0));
    EXPECT_EQ(estado().NumeroCupomECF, QStringLiteral("000000"));
}

// Runs against the test printer with its fault switches, not against scripted bytes, so the return
// code and the status come from the same device state.
TEST_F(RetornoBematech, PaperOutOnThePrinterWaitsUntilTheCashierPutsPaperIn)
{
    // The caller's order: the coupon number, then its return checked.
    falhas([](Ecf::Falhas &f) { f.semPapel = true; });
    // Paper goes back in while the box is on screen. Without this hook the check would go on
    // finding the paper out and show the box again and again.
    caixas->aoMostrar[SemPapel] = [this] { falhas([](Ecf::Falhas &f) { f.semPapel = false; }); };
    // Six digits and the terminating zero.
    char numero[7] = {};
    estado().RetornoBematech = api->Bematech_FI_NumeroCupom(numero);
    // The call itself succeeds with the paper out; it is ST1, read afterwards, that tells of it. A
    // caller looking at the code alone would miss it.
    ASSERT_EQ(estado().RetornoBematech, 1);

    // False even though the paper is back by the time it returns: the caller has to issue its
    // command again, as done below.
    EXPECT_FALSE(Pdv::VerificaRetornoBematech(estado().RetornoBematech));
    EXPECT_EQ(caixas->texts(), QStringList{SemPapel});
    EXPECT_EQ(painel, QStringList{"Fim de Papel"});
    EXPECT_TRUE(estado().FimPapelECF.isEmpty());
    EXPECT_TRUE(estado().StatusECF.isEmpty());
    EXPECT_EQ(estado().NumeroCupomECF, QStringLiteral("000000"));

    // With paper the same call goes on.
    caixas->clear();
    EXPECT_TRUE(Pdv::VerificaRetornoBematech(api->Bematech_FI_NumeroCupom(numero)));
    EXPECT_TRUE(caixas->shown().empty());
}

TEST_F(RetornoBematech, AFailedCallOnThePrinterAsksAndRetries)
{
    // The printer is off: the cashier retries once, turns it on, and the
    // retry answers.
    falhas([](Ecf::Falhas &f) { f.desligada = true; });
    char numero[7] = {};
    // The code is taken while the printer is off and checked after it is on again. The check
    // therefore starts from a failure, asks once, and its own retry succeeds.
    const int codigo = api->Bematech_FI_NumeroCupom(numero);
    EXPECT_EQ(codigo, -6);
    falhas([](Ecf::Falhas &f) { f.desligada = false; });
    caixas->answerYes();
    EXPECT_TRUE(Pdv::VerificaRetornoBematech(codigo));
    EXPECT_EQ(caixasMostradas(), QStringList{Pergunta});
    // A successful retry does not clear the word: it still says there was a failure, although the
    // call answered true.
    EXPECT_EQ(estado().StatusECF, QStringLiteral("ERRO"));
}

// MostraErroImpressoraFiscal takes no argument: it reads the code from estado().RetornoBematech.
// For the failure codes here it shows the code's own message, if it has one, and then the general
// one, which it also keeps in MensagemErroECF. Codes 1 and 2 show nothing.
TEST_F(RetornoBematech, TheMessageOfEachCode)
{
    const QString generica = QStringLiteral("Impressora Fiscal em Erro, Verifique se a mesma está conectada !!!");
    struct Caso {
        int codigo;
        QStringList caixas;
        // Whether the general message is left in MensagemErroECF. Codes -9 and -27 have no message
        // of their own, so for them it is also the one box shown.
        bool generica;
    };
    const std::vector<Caso> casos = {
        {0, {"[erro Erro] Erro de Comunicação !", generica}, true},
        {-1, {"[erro Erro] Erro de Execução na Função. Verifique!", generica}, true},
        {-3, {"[Atenção] Alíquota não programada !", generica}, true},
        {-5, {"[erro Erro] Erro ao Abrir a Porta de Comunicação", generica}, true},
        {-6, {"[Atenção] Impressora Desligada ou Desconectada", generica}, true},
        {-8, {"[erro Erro] Erro ao Criar ou Gravar no Arquivo Retorno.txt ou Status.txt", generica}, true},
        {-9, {generica}, true},
        {-18, {"[Atenção] Não foi possível abrir arquivo INTPOS.001 !", generica}, true},
        {-24, {"[Atenção] Forma de pagamento não programada.", generica}, true},
        {-27, {generica}, true},
        {-28, {"[Atenção] Não há Informações para serem Impressas !", generica}, true},
        {1, {}, false},
        {2, {}, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codigo);
        caixas->clear();
        // Cleared for each row, or the text left by the failures would still be there for codes 1
        // and 2, which expect it empty.
        estado().MensagemErroECF.clear();
        estado().RetornoBematech = c.codigo;
        Pdv::MostraErroImpressoraFiscal();
        EXPECT_EQ(caixasMostradas(), c.caixas);
        EXPECT_EQ(estado().MensagemErroECF, c.generica ? generica : QString());
    }

    // Without a Bematech printer the messages still show.
    Pdv::usaBematech(nullptr);
    caixas->clear();
    estado().RetornoBematech = -2;
    Pdv::MostraErroImpressoraFiscal();
    EXPECT_EQ(caixasMostradas(), (QStringList{"[erro Erro] Parâmetro Inválido !", generica}));
}

TEST_F(RetornoBematech, TheExtendedStatusFillsTheRegister)
{
    // Turns bit numbers into the register's form, where the index is the bit number: ST1 = 64 is
    // bits({6}). The numbers must be 0 to 7, since the array access is not checked.
    auto bits = [](std::initializer_list<int> ligados) {
        std::array<bool, 8> a{};
        for (int b : ligados)
            a[b] = true;
        return a;
    };
    struct Caso {
        const char *nome;
        std::deque<Bytes> bytes;
        bool ack;
        // The labels after the last read. In the printer error row the first read has ST1 = 255,
        // but the third is clean, so they are all off at the end.
        std::array<bool, 8> st1, st2;
        QString status;
        QStringList caixas;
    };
    const QString antes = QStringLiteral("antes");
    // ST1 and ST2 are reported from the highest bit down, then ST3. Bit 6 of ST1 and bit 0 of ST2
    // open no box, so ST2 = 255 gives seven boxes and ST3 = 66 the eighth. ST1 = 255 gives seven
    // and then the waiting box; the second read, 16, adds one more of each. The status keeps the
    // last word written: the clean third read does not erase "Impressora em ERRO".
    const std::vector<Caso> casos = {
        {"clean", {{6, 0, 0, 0}}, true, {}, {}, antes, {}},
        {"ST3 65 is no pending Z", {{6, 0, 0, 65}}, true, {}, {}, antes, {}},
        {"ST3 66 is a pending Z", {{6, 0, 0, 66}}, true, {}, {}, "Reducao Z Pendente", {"Reducao Z Pendente"}},
        {"ST3 70 is a pending Z", {{6, 0, 0, 70}}, true, {}, {}, "Reducao Z Pendente", {"Reducao Z Pendente"}},
        {"low paper and command not executed show no box", {{6, 64, 1, 0}}, true, bits({6}), bits({0}),
         "Comando não Executado", {}},
        {"open coupon", {{6, 2, 0, 0}}, true, bits({1}), {}, "Retorno Impressora_PAF Cupom Aberto",
         {"Retorno Impressora_PAF Cupom Aberto"}},
        {"paper out", {{6, 128, 0, 0}}, true, bits({7}), {}, "Retorno PAF - Fim de Papel",
         {"Retorno PAF - Fim de Papel"}},
        {"ST2 from the highest bit down, then ST3", {{6, 0, 255, 66}}, true, {}, bits({7, 6, 5, 4, 3, 2, 1, 0}),
         "Reducao Z Pendente",
         {"Tipo de Parametro Invalido", "Memoria Fiscal Lotada", "CMOS nao Volátil", "Aliquota nao programada",
          "Aliquotas lotadas", "Cancelamento nao permitido", "CNPJ/IE nao programado", "Reducao Z Pendente"}},
        {"printer error: the cashier waits until it is gone", {{6, 255, 0, 0}, {6, 16, 0, 0}, {6, 0, 0, 0}}, true, {},
         {}, "Impressora em ERRO",
         {"Retorno PAF - Fim de Papel", "Erro no Relogio", "Impressora em ERRO", "CMD nao iniciado com ESC",
          "Comando Inexistente", "Retorno Impressora_PAF Cupom Aberto", "Nr. Parametro Invalido",
          "Erro na Impressora Bematech ! ", "Impressora em ERRO", "Erro na Impressora Bematech ! "}},
        {"no answer leaves every label off", {{0, 255, 255, 66}}, false, {}, {}, antes, {}},
    };
    usaRoteiro();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        preparaLeitura(c.bytes, antes);

        Pdv::VerificaStatusBematechMFD();
        const Pdv::RegistroStatus &r = estado().registro;
        EXPECT_EQ(r.ack, c.ack);
        EXPECT_FALSE(r.nak);
        EXPECT_EQ(r.st1, c.st1);
        EXPECT_EQ(r.st2, c.st2);
        EXPECT_EQ(estado().StatusECF, c.status);
        EXPECT_EQ(caixasMostradas(), c.caixas);
        EXPECT_TRUE(estado().RetornoEstendidoMFD);
        EXPECT_EQ(estado().RetornoBematech, 1);
        // The extended return is switched on once per read, so also before each read repeated
        // while a printer error lasts.
        EXPECT_EQ(roteiro->habilitacoes, int(c.bytes.size()));
        // fins counts the times the program was told to end. An answer that is neither ACK nor
        // NAK, as in the last row, does not end it.
        EXPECT_EQ(fins, 0);
    }
}

TEST_F(RetornoBematech, NakAtTheStatusReadEndsTheProgram)
{
    // The printer answers NAK to the coupon number; the return check says
    // so and the status check ends the program.
    falhas([](Ecf::Falhas &f) { f.nak = true; });
    char numero[7] = {};
    estado().RetornoBematech = api->Bematech_FI_NumeroCupom(numero);
    EXPECT_FALSE(Pdv::VerificaRetornoBematech(estado().RetornoBematech));
    Pdv::VerificaStatusBematechMFD();

    // Ending the program is just counted here, so the test goes on after it. The return check
    // answered false without ending anything; the one end comes from the status check.
    EXPECT_EQ(fins, 1);
    EXPECT_EQ(estado().StatusECF, Nak);
    // Set by the status check, as the return check does not write the register.
    EXPECT_TRUE(estado().registro.nak);
    EXPECT_FALSE(estado().registro.ack);
    // The first box is from the return check; the other two, the bare text and then the error box,
    // are from the status check.
    EXPECT_EQ(caixasMostradas(),
              (QStringList{"[erro Atenção] A Impressora retornou NAK !\rErro de Protocolo de Comunicação !", Nak,
                           "[erro Erro] " + Nak}));

    // The standard status read ends it the same way.
    caixas->clear();
    // VerificaStatusBematechMFD left this flag on, and with it on VerificaStatusBematech reads the
    // extended status. It is switched off to reach the standard read.
    estado().RetornoEstendidoMFD = false;
    Pdv::VerificaStatusBematech();
    EXPECT_EQ(fins, 2);
    EXPECT_EQ(caixasMostradas(), (QStringList{Nak, "[erro Erro] " + Nak}));
}

TEST_F(RetornoBematech, APendingZOnThePrinterIsReported)
{
    // Yesterday's day without its Z: a coupon is refused and the extended
    // status says why.
    falhas([](Ecf::Falhas &f) { f.zPendente = true; });
    // The returned code is ignored on purpose: the refusal shows in the status as bit 0 of ST2,
    // command not executed, and its reason as 66 in ST3.
    api->Bematech_FI_AbreCupom("");
    Pdv::VerificaStatusBematechMFD();
    EXPECT_EQ(estado().registro.st3, 66);
    EXPECT_TRUE(estado().registro.st2[0]);
    EXPECT_EQ(estado().StatusECF, QStringLiteral("Reducao Z Pendente"));
    // One box alone, because the command not executed bit changes the status word without opening
    // a box, and the pending Z then overwrites that word.
    EXPECT_EQ(caixas->texts(), QStringList{"Reducao Z Pendente"});

    // Once switched on, the standard status read also reads the extended
    // byte.
    caixas->clear();
    api->Bematech_FI_AbreCupom("");
    // The flag is still on from the extended read above. With it off, a 66 in ST3 goes unreported,
    // as the "ST3 is not read" row of the standard status test shows.
    Pdv::VerificaStatusBematech();
    EXPECT_EQ(estado().StatusECF, QStringLiteral("Reducao Z Pendente"));
    EXPECT_EQ(caixas->texts(), QStringList{"Reducao Z Pendente"});
}

TEST_F(RetornoBematech, APrinterErrorHoldsTheCashierUntilItIsCleared)
{
    falhas([](Ecf::Falhas &f) { f.erro = true; });
    // Clears the fault while the waiting box is open, so the next read is clean and the loop ends
    // after one round.
    caixas->aoMostrar[QStringLiteral("Erro na Impressora Bematech ! ")] = [this] {
        falhas([](Ecf::Falhas &f) { f.erro = false; });
    };
    Pdv::VerificaStatusBematechMFD();
    EXPECT_EQ(caixas->texts(), (QStringList{"Impressora em ERRO", "Erro na Impressora Bematech ! "}));
    // Bit 4 of ST1, value 16, is the printer error. The register describes the clean read that
    // ended the wait, not the one that opened the boxes.
    EXPECT_FALSE(estado().registro.st1[4]);
    EXPECT_TRUE(estado().registro.ack);
    EXPECT_EQ(estado().RetornoBematech, 1);
}

TEST_F(RetornoBematech, TheStandardStatusWaitsForPaperAndReportsAnOpenCoupon)
{
    struct Caso {
        const char *nome;
        std::deque<Bytes> bytes;
        QString status;
        QStringList caixas;
    };
    const QString papel = QStringLiteral("Retorno Impressora: Verifique o Papel da Impressora");
    const QString aberto = QStringLiteral("Retorno Impressora: Existe Cupom Aberto");
    // While the paper is out each read shows the paper notice and the request to check it, then
    // reads again. With {128 | 2}, {2} both reads show "Cupom Aberto", but the longer notice waits
    // for the second, when the paper is back. After paper out alone, the status word outlives the
    // clean read.
    const std::vector<Caso> casos = {
        {"clean", {{6, 0, 0, 0}}, QString(), {}},
        {"paper out, then paper", {{6, 128, 0, 0}, {6, 128, 0, 0}, {6, 0, 0, 0}}, "Retorno Impressora Fim de Papel",
         {"Retorno Impressora Fim de Papel", papel, "Retorno Impressora Fim de Papel", papel}},
        {"open coupon", {{6, 2, 0, 0}}, "Cupom Aberto !!!", {"Cupom Aberto", aberto}},
        {"paper out over an open coupon: one notice of the coupon", {{6, 128 | 2, 0, 0}, {6, 2, 0, 0}},
         "Cupom Aberto !!!", {"Retorno Impressora Fim de Papel", "Cupom Aberto", papel, "Cupom Aberto", aberto}},
        {"ST3 is not read", {{6, 0, 0, 66}}, QString(), {}},
    };
    usaRoteiro();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // No marker this time: the status word starts empty, so the clean row expects it empty.
        preparaLeitura(c.bytes);

        Pdv::VerificaStatusBematech();
        EXPECT_EQ(estado().StatusECF, c.status);
        EXPECT_EQ(caixasMostradas(), c.caixas);
        EXPECT_FALSE(estado().registro.st1[7]);
        // As many reads as scripted answers: the wait stops at the first read with paper and does
        // not read once more.
        EXPECT_EQ(roteiro->leituras, int(c.bytes.size()));
        EXPECT_FALSE(estado().RetornoEstendidoMFD);
        EXPECT_EQ(roteiro->habilitacoes, 0);
    }
}

TEST_F(RetornoBematech, FormatNumberFieldsAndBlanks)
{
    struct Numero {
        const char *texto;
        int largura, decimais;
        const char *resultado;
    };
    // The width counts the decimals and there is no separator in the result: "12,5" with 2
    // decimals becomes 1250, filled with zeros on the left to 15 digits. Comma and point both
    // separate, and the first one found counts: "1.234,56" is read as 1 and 234, cut to 23, hence
    // 123 in 8 digits. Too few decimals are filled with zeros on the right, so "7" in 5 with 2
    // gives 00700.
    for (const Numero &c : std::vector<Numero>{
             {"12,5", 15, 2, "000000000001250"},
             {"12.5", 6, 2, "001250"},
             {"7", 3, 0, "007"},
             {"7", 5, 2, "00700"},
             {"3.14159", 6, 2, "000314"},   // decimals cut, not rounded
             {"1.234,56", 8, 2, "00000123"}, // the first "." is the separator
             {"12345", 3, 0, "12345"},      // a longer integer part stays whole
             {",5", 4, 2, "0050"},
             {"", 4, 2, "0000"},
         }) {
        EXPECT_EQ(Pdv::FormataNumeroZeros(QString::fromUtf8(c.texto), c.largura, c.decimais),
                  QString::fromUtf8(c.resultado))
            << c.texto << " " << c.largura << " " << c.decimais;
    }
    struct Espacos {
        const char *texto;
        int largura;
        const char *resultado;
    };
    // Blanks go on the right up to the width. A longer text is not cut, so the result can exceed
    // the width, and an empty text stays empty instead of becoming five blanks.
    for (const Espacos &c : std::vector<Espacos>{
             {"AB", 5, "AB   "}, {"", 5, ""}, {"ABCDEF", 3, "ABCDEF"}, {"ABC", 3, "ABC"}, {" ", 2, "  "}}) {
        EXPECT_EQ(Pdv::CompletaEspacos(QString::fromUtf8(c.texto), c.largura), QString::fromUtf8(c.resultado))
            << c.texto;
    }
}
