// The Elgin, Sweda and Dataregis access routines: their edge cases against
// recording stand-ins of the libraries, and the scripted coupon and faults
// over the emulated printer.
#include "EcfTeste.h"

#include "fiscal/logic/Dllg2Api.h"
#include "fiscal/logic/ElginApi.h"
#include "fiscal/logic/Retornos.h"
#include "fiscal/logic/SwedaSerialApi.h"

#include <QDir>
#include <QFile>
#include <deque>

using namespace Ecf;
using EcfTeste::Contadores;

namespace {

// Three empty fixtures so that googletest groups the tests of each library under its own suite
// name; what the tests share (the folder, the opened printer, the recorded dialogs, the helpers)
// comes from Base.
class Elgin : public EcfTeste::Base {};
class Sweda : public EcfTeste::Base {};
class Dataregis : public EcfTeste::Base {};

// ---------------------------------------------------------------- stand-ins

// A driver that records what it is asked and answers from a script.
class DriverGravador : public Dllg2Api {
public:
    // Handed out by DLLG2_IniciaDriver. The tests count 0 as a good handle and -1 as the failed
    // opening, so the default stands for success.
    int handleInicial = 0;
    std::deque<int> execucoes;  // results of DLLG2_ExecutaComando (1 when empty)
    std::deque<int> codigos;    // results of DLLG2_ObtemCodErro (0 when empty)
    // Padded with blanks on both sides, so a reader that forgets to trim is caught; the leading
    // zeros are part of the value and must survive.
    QString valorRetorno = QStringLiteral("   000123   ");
    // Keeps the order of starting, ending, commands, error queries and value reads. Timeouts and
    // parameters are left out of it and have their own lists below, so a check on this list is not
    // disturbed by them.
    QStringList chamadas;
    QStringList params;          // "name=value:type" since the last LimpaParams
    // The value last set, kept only so that DLLG2_ExecutaComando can note which timeout was in
    // force when the command ran.
    int timeout = 0;
    QVector<int> timeouts;       // every DLLG2_DefineTimeout
    // One entry for each command run. Together with the list of settings it tells a timeout set
    // before the command from one set after it, which the settings alone could not show.
    QVector<int> timeoutNaExecucao;

    int DLLG2_IniciaDriver(const char *) override { chamadas << "IniciaDriver"; return handleInicial; }
    int DLLG2_EncerraDriver(int) override { chamadas << "EncerraDriver"; return 0; }
    int DLLG2_DefineTimeout(int, int s) override { timeout = s; timeouts << s; return 0; }
    int DLLG2_LimpaParams(int) override { params.clear(); return 0; }
    // Writes each parameter as one text, for example "CodAliquota=01:4", so a single list
    // comparison checks names, values, types and order at once.
    int DLLG2_AdicionaParam(int, const char *n, const char *v, int t) override
    {
        params << QStringLiteral("%1=%2:%3").arg(QString::fromLatin1(n), QString::fromLatin1(v)).arg(t);
        return 0;
    }
    // Notes the command and its timeout before looking at the script, so a command scripted to
    // fail is recorded just like one that ran.
    int DLLG2_ExecutaComando(int, const char *c) override
    {
        chamadas << QStringLiteral("Executa %1").arg(QString::fromLatin1(c));
        timeoutNaExecucao << timeout;
        // An empty script means the command ran, so a test has to script only the results it wants
        // to differ. Scripted results are used up one per command, and later commands fall back to
        // 1.
        if (execucoes.empty())
            return 1;
        const int r = execucoes.front();
        execucoes.pop_front();
        return r;
    }
    // The query is recorded even when no code is scripted, because some tests check that it was
    // not made at all and another counts how often it was made.
    int DLLG2_ObtemCodErro(int) override
    {
        chamadas << "ObtemCodErro";
        if (codigos.empty())
            return 0;
        const int r = codigos.front();
        codigos.pop_front();
        return r;
    }
    // Records the buffer size along with the name, so that a test can check the room the caller
    // offers. The handle, the index and the other number are ignored.
    int DLLG2_Retorno(int, int, const char *nome, int, char *buffer, int tamanho) override
    {
        chamadas << QStringLiteral("Retorno %1 %2").arg(QString::fromLatin1(nome)).arg(tamanho);
        copiaBuffer(buffer, valorRetorno, tamanho);
        return 0;
    }
    // Both texts come back as the return value and the caller's buffer is left untouched, so a
    // caller that reads only its buffer would not see them.
    const char *DLLG2_ObtemNomeErro(int, char *, int) override { return "ErroX"; }
    const char *DLLG2_ObtemCircunstancia(int, char *, int) override { return "Circunstancia X"; }
};

// A serial library that answers from a script and keeps the lines sent.
class SerialGravador : public SwedaSerialApi {
public:
    // Used up one per line sent; once it is empty the library answers 0, so a test lists only the
    // answers up to the one it cares about.
    std::deque<int> respostas;
    QList<QByteArray> enviados;
    int ECFOpenSerial(int, int, int, int, int, const char *) override { return 0; }
    int ECFCloseSerial() override { return 0; }
    int ECFWriteSerial(const char *c, int n, const char *) override
    {
        // Copies exactly the number of bytes the caller announces, zero bytes included. A line
        // that arrives cut at a zero byte was therefore cut by the sender and not by this
        // recorder.
        enviados << QByteArray(c, n);
        if (respostas.empty())
            return 0;
        const int r = respostas.front();
        respostas.pop_front();
        return r;
    }
};

// The emulated Elgin library, counting the error queries.
class ElginContada : public ElginEmulada {
public:
    using ElginEmulada::ElginEmulada;
    // Counts queries and then lets the emulated library answer, so the dialog text stays real
    // while the test can tell whether the printer was asked.
    int consultasErro = 0;
    int Elgin_RetornoImpressora(int &erro, char *texto) override
    {
        ++consultasErro;
        return ElginEmulada::Elgin_RetornoImpressora(erro, texto);
    }
};

} // namespace

// ---------------------------------------------------------------- Dataregis

TEST_F(Dataregis, OpeningTheChannelOnHandleZeroSucceedsAndMinusOneFails)
{
    // The opening has to compare the handle with -1 and not treat 0 as failure. Only after a good
    // opening is the default timeout of 10 seconds set; after a failed one there is no channel to
    // set it on, so the list must stay empty.
    DriverGravador driver;
    clDataregis zero(driver);
    EXPECT_EQ(zero.IniciaDriver("COM1"), 0);
    EXPECT_EQ(zero.Handle, 0);
    EXPECT_EQ(driver.timeouts, QVector<int>{10});

    driver.handleInicial = -1;
    // Cleared because the same driver already recorded the 10 of the first object, which would
    // hide whether the failed opening sets a timeout.
    driver.timeouts.clear();
    clDataregis falha(driver);
    EXPECT_EQ(falha.IniciaDriver("COM1"), 1);
    EXPECT_EQ(falha.Handle, -1);
    EXPECT_TRUE(driver.timeouts.isEmpty());
}

TEST_F(Dataregis, ACommandThatCouldNotRunGivesOneWithoutAskingTheErrorCode)
{
    // Both 0 and -1 count as "did not run": the method answers 1 for either, while UltimoRetorno
    // keeps the raw result so that the two can still be told apart.
    for (int execucao : {0, -1}) {
        DriverGravador driver;
        clDataregis d(driver);
        // A marker from an earlier error. As the error code is not asked for, the old 7 has to
        // remain; a 0 here would mean the code was fetched or reset.
        d.UltimoErro = 7;
        driver.execucoes = {execucao};
        EXPECT_EQ(d.AbreCupomFiscal("", "", ""), 1);
        EXPECT_FALSE(driver.chamadas.contains("ObtemCodErro"));
        EXPECT_EQ(d.UltimoErro, 7);
        EXPECT_EQ(d.UltimoRetorno, execucao);
    }
}

TEST_F(Dataregis, ParametersAreSentInOrderAndEmptyOnesAreLeftOut)
{
    // One driver serves the whole table on purpose: a command that did not clear the parameters
    // first would carry over those of the case before it. The last case, which expects none, would
    // then still show the Hora of the one before.
    DriverGravador driver;
    clDataregis d(driver);
    struct Caso {
        const char *comando;
        std::function<int()> chama;
        QStringList params;
    };
    // The order expected is that of the sending and not that of the arguments: AcresceSubtotal
    // receives the value first but sends Cancelar first. Only empty arguments are dropped. In the
    // VendaDeItem case the last argument "0" is not empty, so it goes out as Unidade=0, while the
    // four empty ones leave no trace.
    const std::vector<Caso> casos = {
        {"PagaCupom without additional text", [&] { return d.PagaCupom("01", "Dinheiro", "", "12,50"); },
         {"CodMeioPagamento=01:4", "NomeMeioPagamento=Dinheiro:7", "Valor=12,50:6"}},
        {"PagaCupom with it", [&] { return d.PagaCupom("03", "Cheque", "Banco 1", "5,00"); },
         {"CodMeioPagamento=03:4", "NomeMeioPagamento=Cheque:7", "TextoAdicional=Banco 1:7", "Valor=5,00:6"}},
        {"AcresceSubtotal: the cancel flag first", [&] { return d.AcresceSubtotal("-2,00", "", "False"); },
         {"Cancelar=False:0", "ValorAcrescimo=-2,00:6"}},
        {"VendaDeItem as the till sends it",
         [&] { return d.VendaDeItem("", "01", "", "789", "", "ARROZ", "F", "10,00", "1,000", "0"); },
         {"CodAliquota=01:4", "CodProduto=789:7", "NomeProduto=ARROZ:7", "PercentualAliquota=F:6",
          "PrecoUnitario=10,00:6", "Quantidade=1,000:6", "Unidade=0:7"}},
        {"EmiteLeituraMF", [&] { return d.EmiteLeituraMF("01/03/2026", "10/03/2026", "", "", "I", "False", ""); },
         {"DataInicial=01/03/2026:2", "DataFinal=10/03/2026:2", "Destino=I:7", "LeituraSimplificada=False:0"}},
        {"EmiteReducaoZ", [&] { return d.EmiteReducaoZ("", "181818"); }, {"Hora=181818:3"}},
        {"AbreCupomFiscal with nothing", [&] { return d.AbreCupomFiscal("", "", ""); }, {}},
    };
    for (const Caso &c : casos) {
        EXPECT_EQ(c.chama(), 0) << c.comando;
        EXPECT_EQ(driver.params, c.params) << c.comando;
    }
}

TEST_F(Dataregis, LongCommandsSetTheirTimeoutAndAlwaysRestoreTheDefault)
{
    DriverGravador driver;
    clDataregis d(driver);
    // The timeout is in seconds and is the one expected while the command runs, not the one left
    // behind after it.
    struct Caso {
        const char *comando;
        std::function<int()> chama;
        int timeout;
    };
    const std::vector<Caso> casos = {
        {"X", [&] { return d.EmiteLeituraX("", ""); }, 30},
        {"Z", [&] { return d.EmiteReducaoZ("", ""); }, 80},
        {"MF", [&] { return d.EmiteLeituraMF("", "", "1", "2", "I", "False", ""); }, 180},
    };
    for (const Caso &c : casos) {
        // A result of 1 makes the method answer 0 and a result of 0 makes it answer 1. The failing
        // pass matters most: a method that returned early on failure would leave its long timeout
        // in place for the next command.
        for (int execucao : {1, 0}) { // ran, and timed out
            driver.timeouts.clear();
            driver.timeoutNaExecucao.clear();
            driver.execucoes = {execucao};
            EXPECT_EQ(c.chama(), execucao > 0 ? 0 : 1) << c.comando;
            EXPECT_EQ(driver.timeoutNaExecucao, QVector<int>{c.timeout}) << c.comando;
            // Exactly two settings, in this order: for the Z, 80 before the command and 10 after
            // it, whether or not it ran.
            EXPECT_EQ(driver.timeouts, (QVector<int>{c.timeout, 10})) << c.comando;
        }
    }
    // After a Z that timed out the next item runs with 10 seconds, and the
    // item asks for the error code twice, keeping the second.
    driver.execucoes = {0};
    EXPECT_EQ(d.EmiteReducaoZ("", ""), 1);
    // The three lists are emptied after the failed Z, so that what they hold afterwards belongs to
    // the item alone.
    driver.timeoutNaExecucao.clear();
    driver.timeouts.clear();
    driver.chamadas.clear();
    // Two different codes, so the result shows which answer was kept: 3 would mean that the first
    // query decided, 9 that the second one did.
    driver.codigos = {3, 9};
    EXPECT_EQ(d.VendaDeItem("", "01", "", "1", "", "X", "", "1,00", "1", ""), 9);
    EXPECT_EQ(d.UltimoErro, 9);
    EXPECT_EQ(driver.timeoutNaExecucao, QVector<int>{10});
    // The item sets no timeout of its own and relies on the 10 seconds that the Z put back.
    EXPECT_TRUE(driver.timeouts.isEmpty());
    EXPECT_EQ(driver.chamadas.count("ObtemCodErro"), 2);
}

TEST_F(Dataregis, LeInteiroTrimsTheValueAndLeavesItAloneOnError)
{
    DriverGravador driver;
    clDataregis d(driver);
    // A marker that is neither empty nor a number. The successful read has to replace it, and the
    // failed read further down has to leave it.
    QString valor = QStringLiteral("antes");
    EXPECT_EQ(d.LeInteiro("COO", valor), 0);
    EXPECT_EQ(valor, QStringLiteral("000123"));
    // The value is read into a buffer of 50 characters, under the name ValorInteiro and not under
    // the name of the register asked for.
    EXPECT_TRUE(driver.chamadas.contains("Retorno ValorInteiro 50"));

    // The command itself runs, as no result is scripted, but the printer reports error 5. The
    // method then returns that code and must not go on to fetch a value.
    driver.codigos = {5};
    driver.chamadas.clear();
    valor = QStringLiteral("antes");
    EXPECT_EQ(d.LeInteiro("COO", valor), 5);
    EXPECT_EQ(valor, QStringLiteral("antes"));
    // The list is joined into one text because an entry also holds a name and a size; looking for
    // the bare word in the list would match only a whole entry and so pass without proving
    // anything.
    EXPECT_FALSE(driver.chamadas.join(' ').contains("Retorno"));

    QString nome = "a", circunstancia = "b";
    d.ObtemErro(nome, circunstancia);
    EXPECT_EQ(nome, QStringLiteral("ErroX"));
    EXPECT_EQ(circunstancia, QStringLiteral("Circunstancia X"));
}

TEST_F(Dataregis, TheScriptedCouponOverTheEmulatedDriver)
{
    // The same access class now talks to the emulated printer, so this test checks effects on
    // counters, paper and flags and no longer the single calls.
    EmuladorEcf &e = abre(Fabricante::Dataregis);
    Dllg2Emulado driver(e);
    clDataregis d(driver);
    ASSERT_EQ(d.IniciaDriver("COM1"), 0);
    const Contadores antes = Contadores::de(e);
    QString indicadores;
    ASSERT_EQ(d.LeInteiro("Indicadores", indicadores), 0);
    EXPECT_EQ(indicadores, QStringLiteral("0"));
    ASSERT_EQ(d.AbreCupomFiscal("", "529.982.247-25", ""), 0);
    // A second opening is refused by the printer and the sale goes on.
    EXPECT_EQ(d.AbreCupomFiscal("", "", ""), numeroFalha(Falha::DocumentoAberto));
    // The three items come to 10,00 + 15,00 + 14,97 = 39,97. Cancelling the second leaves 24,97,
    // the discount of 2,00 leaves 22,97, and the payments of 10,00 and 20,00 give 7,03 in change.
    ASSERT_EQ(d.VendaDeItem("", "01", "", "7891000100103", "", "ARROZ TIPO 1 5KG", "F", "10,00", "1,000", "0"), 0);
    ASSERT_EQ(d.VendaDeItem("", "02", "", "7891000200200", "", "FEIJAO PRETO 1KG", "F", "7,50", "2,000", "0"), 0);
    ASSERT_EQ(d.VendaDeItem("", "", "", "7891000300300", "", "SABAO EM PO", "FF", "4,99", "3,000", "0"), 0);
    QString coo;
    ASSERT_EQ(d.LeInteiro("COO", coo), 0);
    EXPECT_EQ(coo.toInt(), antes.coo + 1);
    // The driver object has no item cancellation: the cancelled item of the
    // script goes through the printer directly.
    ASSERT_EQ(e.cancelaItem(2), Falha::Nenhuma);
    // A discount is sent through the same method as an increase, told apart by the minus sign of
    // the value.
    ASSERT_EQ(d.AcresceSubtotal("-2,00", "", "False"), 0);
    ASSERT_EQ(d.PagaCupom("01", "Dinheiro", "", "10,00"), 0);
    ASSERT_EQ(d.PagaCupom("03", "Cheque", "", "20,00"), 0);
    ASSERT_EQ(d.EncerraDocumento("", "Vendedor:[1] Usuario:[CAIXA]"), 0);

    const Contadores depois = Contadores::de(e);
    EXPECT_EQ(depois.coo, antes.coo + 1);
    EXPECT_EQ(depois.ccf, antes.ccf + 1);
    // In centavos, and the gross 39,97: neither the cancelled item nor the discount is taken off
    // the grand total. The cancellation of the whole coupon below does not lower it either.
    EXPECT_EQ(depois.gt - antes.gt, 3997);
    const QString papel = bobina();
    for (const char *esperado : {"DATAREGIS EP375", "CPF/CNPJ consumidor: 529.982.247-25", "001 ARROZ TIPO 1 5KG",
                                 "  7891000100103 1,000 x 10,000", "CANCELAMENTO ITEM 002", "DESCONTO R$", "TROCO R$",
                                 "7,03", "Vendedor:[1] Usuario:[CAIXA]"})
        EXPECT_TRUE(papel.contains(QString::fromUtf8(esperado))) << esperado;
    // The driver object has no cancellation command either.
    ASSERT_EQ(e.cancelaCupom(), Falha::Nenhuma);
    EXPECT_EQ(e.cancelaCupom(), Falha::CancelamentoNaoPermitido);
    EXPECT_EQ(Contadores::de(e).gt - antes.gt, 3997);

    // The Z closes the day, so the X after it is refused, and ObtemErro then describes that
    // refusal. Flags can still be read on a closed day, which is how a till can find out about it.
    ASSERT_EQ(d.EmiteReducaoZ("", ""), 0);
    EXPECT_EQ(d.EmiteLeituraX("", ""), numeroFalha(Falha::DiaEncerrado));
    QString nome, circunstancia;
    d.ObtemErro(nome, circunstancia);
    EXPECT_EQ(nome, QStringLiteral("ErroMovimentoEncerrado"));
    EXPECT_EQ(circunstancia, QStringLiteral("movimento do dia encerrado"));
    ASSERT_EQ(d.LeInteiro("Indicadores", indicadores), 0);
    EXPECT_EQ(indicadores.toInt() & Indicador::DiaEncerrado, Indicador::DiaEncerrado);
    // The fiscal-memory reading of a new object goes on handle 0 unopened.
    clDataregis leitura(driver);
    EXPECT_EQ(leitura.EmiteLeituraMF("10/03/2026", "10/03/2026", "", "", "I", "False", ""), 0);
    EXPECT_TRUE(bobina().contains(QStringLiteral("LEITURA DA MEMÓRIA FISCAL")));
}

TEST_F(Dataregis, EachFaultGivesItsResultErrorAndFlags)
{
    struct Caso {
        const char *falha;
        std::function<void(Falhas &)> liga;
        int resultado;
        int indicadores; // -1: not readable
    };
    // Faults that keep the command from running give the plain 1, while refusals by the printer
    // give the number of the failure. Busy is set for one command only: the opening uses it up,
    // the flags can be read again, and their 0 shows that no coupon was opened. Low paper is a
    // warning, so the coupon opens and both flags are set.
    const std::vector<Caso> casos = {
        {"off", [](Falhas &f) { f.desligada = true; }, 1, -1},
        {"busy", [](Falhas &f) { f.ocupada = 1; }, 1, 0},
        {"NAK", [](Falhas &f) { f.nak = true; }, 1, -1},
        {"paper out", [](Falhas &f) { f.semPapel = true; }, numeroFalha(Falha::SemPapel), Indicador::SemPapel},
        {"paper low", [](Falhas &f) { f.poucoPapel = true; }, 0, Indicador::PoucoPapel | Indicador::DocumentoAberto},
        {"printer error", [](Falhas &f) { f.erro = true; }, numeroFalha(Falha::ErroImpressora), Indicador::Erro},
        {"Z pending", [](Falhas &f) { f.zPendente = true; }, numeroFalha(Falha::ZPendente), Indicador::ZPendente},
        {"next result", [](Falhas &f) { f.proximoResultado.insert("DLLG2_ExecutaComando", 0); }, 1, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.falha);
        // The emulator is released before its folder is deleted, and a new printer is then made.
        // Otherwise the faults or the open coupon of one case would carry over into the next.
        ecf.reset();
        QDir(pasta.filePath("caixa")).removeRecursively();
        EmuladorEcf &e = abre(Fabricante::Dataregis);
        Dllg2Emulado driver(e);
        clDataregis d(driver);
        // The channel is opened before the fault is set, so the result checked below is that of
        // the coupon command and not of the opening.
        ASSERT_EQ(d.IniciaDriver("COM1"), 0);
        falhas(c.liga);
        EXPECT_EQ(d.AbreCupomFiscal("", "", ""), c.resultado);
        // LeInteiro leaves the text alone when it fails, so a -1 that is still here means the
        // flags could not be read.
        QString v = QStringLiteral("-1");
        d.LeInteiro("Indicadores", v);
        EXPECT_EQ(v.toInt(), c.indicadores);
    }
}

// ---------------------------------------------------------------- Sweda

TEST_F(Sweda, BusyIsSentAgainAfterEachWaitBox)
{
    SerialGravador serial;
    AcessoSweda s(serial);
    s.copiaComando(QStringLiteral("*15"));
    // Two busy answers of -3 and then success: the same line goes out three times, with one wait
    // box between one sending and the next. RetornoSweda holds the last answer.
    serial.respostas = {-3, -3, 0};
    s.SwedaEnviaComando();
    EXPECT_EQ(serial.enviados.size(), 3);
    EXPECT_EQ(dialogos->texts(), (QStringList{"Aguarde ...", "Aguarde ..."}));
    EXPECT_EQ(s.RetornoSweda, 0);

    dialogos->clear();
    serial.enviados.clear();
    // A result other than busy is not tried again: one sending, one error box. Repeating it would
    // be wrong for a line the printer has refused.
    serial.respostas = {-1};
    s.SwedaEnviaComando();
    EXPECT_EQ(serial.enviados.size(), 1);
    EXPECT_EQ(dialogos->texts(), QStringList{"Erro no envio do comando"});

    serial.enviados.clear();
    // The length is given because the text holds a zero byte in its middle; without it QByteArray
    // would stop there by itself. The sender has to send only "*08", as a C string would end, and
    // not the rest of an older, longer command.
    s.copiaComando(QByteArray("*08\0*15", 7));
    s.SwedaEnviaComando();
    EXPECT_EQ(serial.enviados, QList<QByteArray>{"*08"});
}

TEST_F(Sweda, TheScriptedCouponByCommandLines)
{
    EmuladorEcf &e = abre(Fabricante::Sweda);
    SwedaEmulada serial(e);
    AcessoSweda s(serial);
    ASSERT_EQ(serial.ECFCloseSerial(), 0);
    ASSERT_EQ(serial.ECFOpenSerial(1, 9600, 10, 1, 1, "serial"), 0);
    const Contadores antes = Contadores::de(e);
    // Loads the line, sends it and gives back the last answer. It takes bytes and not text because
    // the closing line below carries bytes above 0x7F, which a conversion of characters could
    // change.
    auto envia = [&](const QByteArray &linha) {
        s.copiaComando(linha);
        s.SwedaEnviaComando();
        return s.RetornoSweda;
    };
    ASSERT_EQ(envia("*01"), 0);
    ASSERT_EQ(envia("*02|1,000|7891000100103|10,00|UN|T17%|ARROZ TIPO 1 5KG"), 0);
    ASSERT_EQ(envia("*02|2,000|7891000200200|7,50|UN|T25%|FEIJAO PRETO 1KG"), 0);
    ASSERT_EQ(envia("*02|3,000|7891000300300|4,99|UN|FF|SABAO EM PO"), 0);
    ASSERT_EQ(envia("*05|2"), 0);
    ASSERT_EQ(envia("*03|D|2,00"), 0);
    ASSERT_EQ(envia("*34|L1"), 0);
    ASSERT_EQ(envia("*06|01|10,00"), 0);
    ASSERT_EQ(envia("*06|03|20,00"), 0);
    ASSERT_EQ(envia(QByteArray("*07|\x16\xAB\x16\xA7") + "Vendedor:[1]" + "\x16\xA6\r\nVolte sempre!\r\nSISTEMA VENDRAL"), 0);
    // No box at all: neither a wait nor an error came up, which the zero results alone would not
    // prove, since a busy answer that is tried again also ends in 0.
    EXPECT_TRUE(dialogos->shown().empty());

    const Contadores depois = Contadores::de(e);
    EXPECT_EQ(depois.coo, antes.coo + 1);
    EXPECT_EQ(depois.ccf, antes.ccf + 1);
    // The same sale as in the Dataregis script, so the same gross 3997 centavos: 1000 + 1500 +
    // 1497, with item 2 and the discount still counted.
    EXPECT_EQ(depois.gt - antes.gt, 3997);
    const QString papel = bobina();
    for (const char *esperado : {"SWEDA IF ST200", "ITEM 001 7891000100103 ARROZ TIPO 1 5KG", "ITEM 002 CANCELADO",
                                 "DESCONTO R$", "Cheque", "TROCO R$", "7,03", "Vendedor:[1]", "Volte sempre!",
                                 "SISTEMA VENDRAL"})
        EXPECT_TRUE(papel.contains(QString::fromUtf8(esperado))) << esperado;

    // The coupon can be cancelled once. The second try answers -2 and brings the only error box of
    // the whole script.
    ASSERT_EQ(envia("*08"), 0);
    EXPECT_EQ(envia("*08"), -2);
    EXPECT_EQ(dialogos->texts(), QStringList{"Erro no envio do comando"});
    EXPECT_EQ(Contadores::de(e).gt - antes.gt, 3997);
    dialogos->clear();
    EXPECT_EQ(envia("*16|10/03/2026|181818"), 0);
    EXPECT_EQ(envia("*99"), -2);
}

// A Sweda keeps two decimals of a quantity (0,333 kg is sold as 0,33 and
// 1,005 as 1,01), takes an item only under a rate it has, a discount or an
// increase on the subtotal before the payments, and tells its CCF and its
// number like its COO.
TEST_F(Sweda, WeighedItemsRatesDiscountIncreaseAndCounters)
{
    EmuladorEcf &e = abre(Fabricante::Sweda);
    SwedaEmulada serial(e);
    AcessoSweda s(serial);
    ASSERT_EQ(serial.ECFOpenSerial(1, 9600, 10, 1, 1, "serial"), 0);
    auto envia = [&](const QByteArray &linha) {
        s.copiaComando(linha);
        s.SwedaEnviaComando();
        return s.RetornoSweda;
    };
    ASSERT_EQ(envia("*01"), 0);
    struct Item {
        const char *linha;
        int resultado;
        qint64 centavos; // the item's value; 0: refused
        const char *totalizador;
    };
    // The quantity is rounded before it is multiplied: 0,333 becomes 0,33 and 0,33 x 8,00 = 2,64,
    // where the full quantity would give 2,66. Likewise 1,01 x 31,47 = 31,78 and 2,68 x 12,50 =
    // 33,50. A quantity of 0,004 rounds to nothing and is refused, as are an empty rate and a rate
    // the printer does not have.
    for (const Item &i : {Item{"*02|0,333|1|8,00|KG|T17%|QUEIJO", 0, 264, "T1700"},
                          Item{"*02|1,005|2|31,47|KG|T12%|PRESUNTO", 0, 3178, "T1200"},
                          Item{"*02|2,675|3|12,50|KG|II|ARROZ", 0, 3350, "I"},
                          Item{"*02|1,000|4|5,00|UN|NN|JORNAL", 0, 500, "N"},
                          Item{"*02|1,000|5|5,00|UN||SEM ALIQUOTA", -2, 0, ""},
                          Item{"*02|1,000|6|5,00|UN|T19%|ALIQUOTA AUSENTE", -2, 0, ""},
                          Item{"*02|0,004|7|5,00|UN|T17%|QUASE NADA", -2, 0, ""}}) {
        SCOPED_TRACE(i.linha);
        // Counted before the line is sent, so that a refused item can be shown to have left the
        // coupon as it was, and an accepted one to have added exactly one entry.
        const qsizetype antes = e.estado().cupom->itens.size();
        EXPECT_EQ(envia(i.linha), i.resultado);
        if (i.centavos == 0) {
            EXPECT_EQ(e.estado().cupom->itens.size(), antes);
            continue;
        }
        // Stops the test here if no item was added, since the checks below would otherwise look at
        // the previous item.
        ASSERT_EQ(e.estado().cupom->itens.size(), antes + 1);
        EXPECT_EQ(e.estado().cupom->itens.last().total, Dinheiro::deCentavos(i.centavos));
        EXPECT_EQ(e.estado().cupom->itens.last().totalizador, QString::fromLatin1(i.totalizador));
    }
    dialogos->clear();
    // Not a discount nor an increase, or no amount: refused.
    EXPECT_EQ(envia("*03|X|1,00"), -2);
    EXPECT_EQ(envia("*03|A|"), -2);
    // The two refused lines before this one must have changed nothing: the items make 72,92 and
    // only this 0,08 is added, giving the round 73,00 that is then paid without change.
    ASSERT_EQ(envia("*03|A|0,08"), 0);
    ASSERT_EQ(envia("*34|L1"), 0);
    const Cupom &c = *e.estado().cupom;
    EXPECT_EQ(c.subtotal(), Dinheiro::deCentavos(264 + 3178 + 3350 + 500));
    EXPECT_EQ(c.acrescimo, Dinheiro::deCentavos(8));
    EXPECT_EQ(c.total(), Dinheiro::deCentavos(7300));
    ASSERT_EQ(envia("*06|01|73,00"), 0);
    ASSERT_EQ(envia("*07|Volte sempre!"), 0);
    EXPECT_EQ(e.estado().cupom->estagio, Cupom::Estagio::Fechado);

    // Counters come back as six digits filled with zeros, so a count of 1 reads 000001; the number
    // of the printer has four.
    EXPECT_EQ(s.SwedaLeContador(QStringLiteral("CCF")), QStringLiteral("%1").arg(e.estado().ccf, 6, 10, QLatin1Char('0')));
    EXPECT_EQ(s.SwedaLeContador(QStringLiteral("ECF")), QStringLiteral("0001"));
    EXPECT_EQ(s.SwedaNumeroCupom(), QStringLiteral("%1").arg(e.estado().coo, 6, 10, QLatin1Char('0')));
    EXPECT_EQ(s.SwedaLeContador(QStringLiteral("XYZ")), QString());
}

TEST_F(Sweda, EachFaultGivesItsResult)
{
    struct Caso {
        const char *falha;
        std::function<void(Falhas &)> liga;
        int resultado;
    };
    // This table calls the library directly, so the results are the raw ones and no box comes up.
    // No communication is -1, a NAK -4, and the refusals for paper, printer error and pending Z
    // share -2. Low paper still gives 0, and a forced result passes through unchanged.
    const std::vector<Caso> casos = {
        {"off", [](Falhas &f) { f.desligada = true; }, -1},
        {"NAK", [](Falhas &f) { f.nak = true; }, -4},
        {"paper out", [](Falhas &f) { f.semPapel = true; }, -2},
        {"paper low", [](Falhas &f) { f.poucoPapel = true; }, 0},
        {"printer error", [](Falhas &f) { f.erro = true; }, -2},
        {"Z pending", [](Falhas &f) { f.zPendente = true; }, -2},
        {"next result", [](Falhas &f) { f.proximoResultado.insert("ECFWriteSerial", -9); }, -9},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.falha);
        ecf.reset();
        QDir(pasta.filePath("caixa")).removeRecursively();
        EmuladorEcf &e = abre(Fabricante::Sweda);
        SwedaEmulada serial(e);
        ASSERT_EQ(serial.ECFOpenSerial(1, 9600, 10, 1, 1, "serial"), 0);
        falhas(c.liga);
        // The 3 is the length of "*01" in bytes, which the library is told instead of finding it
        // out.
        EXPECT_EQ(serial.ECFWriteSerial("*01", 3, "serial"), c.resultado);
    }
    // Busy twice, then taken: the sender waits twice.
    ecf.reset();
    QDir(pasta.filePath("caixa")).removeRecursively();
    EmuladorEcf &e = abre(Fabricante::Sweda);
    SwedaEmulada serial(e);
    AcessoSweda s(serial);
    ASSERT_EQ(serial.ECFOpenSerial(1, 9600, 10, 1, 1, "serial"), 0);
    // Each sending uses up one of the two busy answers, so the third is taken. The open coupon at
    // the end shows that the line really reached the printer and that the sender did not merely
    // give up.
    falhas([](Falhas &f) { f.ocupada = 2; });
    dialogos->clear();
    s.copiaComando(QStringLiteral("*01"));
    s.SwedaEnviaComando();
    EXPECT_EQ(s.RetornoSweda, 0);
    EXPECT_EQ(dialogos->texts(), (QStringList{"Aguarde ...", "Aguarde ..."}));
    EXPECT_EQ(e.estado().aberto, Estado::Documento::Cupom);
}

// ---------------------------------------------------------------- Elgin

TEST_F(Elgin, TheCheckAsksThePrinterOnlyOnFailure)
{
    EmuladorEcf &e = abre(Fabricante::Elgin);
    ElginContada api(e);
    AcessoElgin elgin(api);
    // A result of 1 is success and needs no question to the printer; asking after each good
    // command would cost one more exchange each time.
    EXPECT_TRUE(elgin.ElginAnalisaRetorno(1));
    EXPECT_EQ(api.consultasErro, 0);
    EXPECT_TRUE(dialogos->shown().empty());

    // Port closed: no communication.
    const int r = elgin.ElginLeituraX();
    // The port was never opened, so the X gives 0. The check then asks once for the error, shows
    // it and returns false.
    EXPECT_EQ(r, 0);
    EXPECT_FALSE(elgin.ElginAnalisaRetorno(r));
    EXPECT_EQ(api.consultasErro, 1);
    // An assertion and not an expectation, because the lines below read the first box and would go
    // out of range if there were none.
    ASSERT_EQ(dialogos->shown().size(), 1u);
    EXPECT_EQ(dialogos->shown()[0].kind, Dialogs::Kind::Error);
    EXPECT_EQ(dialogos->shown()[0].title, QStringLiteral("Erro"));
    EXPECT_EQ(dialogos->shown()[0].text,
              QStringLiteral("Erro Nº 1\r\n") + QStringLiteral("Impressora desligada ou sem comunicação").leftJustified(100));
}

TEST_F(Elgin, TheScriptedCouponThroughTheWrappers)
{
    EmuladorEcf &e = abre(Fabricante::Elgin);
    ElginEmulada api(e);
    AcessoElgin elgin(api);
    // Closing a port that is not open also counts as success, so a till may close first and then
    // open without special care.
    ASSERT_TRUE(elgin.ElginAnalisaRetorno(elgin.ElginFechaPortaSerial()));
    ASSERT_TRUE(elgin.ElginAnalisaRetorno(elgin.ElginAbrePortaSerial()));
    const Contadores antes = Contadores::de(e);
    // Starts at -1 because the expected answer is 0: a call that did not fill the variable would
    // otherwise go unnoticed.
    int indicadores = -1;
    ASSERT_EQ(elgin.ElginLeIndicadores(indicadores), 1);
    EXPECT_EQ(indicadores, 0);
    QString data, hora;
    ASSERT_EQ(elgin.ElginDataHoraImpressora(data, hora), 1);
    // Day, month and two-digit year, here 10/03/26, followed by the blanks left over in the
    // buffer. The wrapper does not trim them, so whoever compares or parses the date must expect
    // them.
    EXPECT_EQ(data, QStringLiteral("100326    "));
    ASSERT_EQ(elgin.ElginAbreCupom("529.982.247-25", "", ""), 1);
    ASSERT_EQ(elgin.ElginVendeItem("7891000100103", "ARROZ TIPO 1 5KG", "01", "F", "1,000", 2, "10,00", "$", "0"), 1);
    ASSERT_EQ(elgin.ElginVendeItem("7891000200200", "FEIJAO PRETO 1KG", "02", "F", "2,000", 2, "7,50", "$", "0"), 1);
    ASSERT_EQ(elgin.ElginVendeItem("7891000300300", "SABAO EM PO", "FF", "F", "3,000", 2, "4,99", "$", "0"), 1);
    QString cupom, ultimo, subtotal;
    ASSERT_EQ(elgin.ElginNumeroCupom(cupom), 1);
    EXPECT_EQ(cupom.toInt(), antes.coo + 1);
    ASSERT_EQ(elgin.ElginDataHoraUltimoDocumento(ultimo), 1);
    // Date and time in one run of digits: 100326 is 10/03/26 and 100000 is 10:00:00.
    EXPECT_EQ(ultimo, QStringLiteral("100326100000"));
    ASSERT_EQ(elgin.ElginCancelaItemGenerico("2"), 1);
    ASSERT_EQ(elgin.ElginSubTotal(subtotal), 1);
    // Fourteen digits in centavos without a comma. With item 2 cancelled, 10,00 + 14,97 = 24,97
    // remains; the discount comes only afterwards.
    EXPECT_EQ(subtotal, QStringLiteral("00000000002497"));
    ASSERT_EQ(elgin.ElginAcrescimoDescontoSubtotal("D", "$", "2,00"), 1);
    ASSERT_EQ(elgin.ElginEfetuaFormaPagamento("01", "10,00"), 1);
    // The displayed text of the amount field is taken as it stands.
    ASSERT_EQ(elgin.ElginEfetuaFormaPagamento("03", "R$ 20,00"), 1);
    ASSERT_EQ(elgin.ElginTerminaFechamentoCupom("MD5: abc"), 1);
    ASSERT_EQ(elgin.ElginAcionaGaveta(), 1);
    EXPECT_EQ(e.estado().gavetaAcionamentos, 1);

    const Contadores depois = Contadores::de(e);
    EXPECT_EQ(depois.coo, antes.coo + 1);
    EXPECT_EQ(depois.ccf, antes.ccf + 1);
    EXPECT_EQ(depois.gt - antes.gt, 3997);
    const QString papel = bobina();
    for (const char *esperado : {"ELGIN FIT", "CPF/CNPJ consumidor: 529.982.247-25", "001 7891000100103 ARROZ TIPO 1 5KG",
                                 "    1,000 X 10,00 = ", "10,00 T17,00%", "CANCELAMENTO ITEM 002", "DESCONTO R$",
                                 "TROCO R$", "7,03", "MD5: abc"})
        EXPECT_TRUE(papel.contains(QString::fromUtf8(esperado))) << esperado;

    // The card voucher of the coupon, a management report, then the
    // cancellation of the last coupon is refused: a voucher came after it.
    ASSERT_EQ(elgin.ElginAbreComprovanteVinculado("Cheque", "12,97", cupom), 1);
    // The voucher opened above is for 12,97, the cheque of 20,00 less the change of 7,03. Its text
    // goes straight to the library, and the call that closes it is the same one that closes a
    // management report.
    ASSERT_EQ(api.Elgin_UsaComprovanteNaoFiscalVinculado("Via do cliente"), 1);
    EXPECT_EQ(elgin.ElginAbreRelatorioGerencial("01"), -1) << "the voucher is still open";
    ASSERT_EQ(api.Elgin_FechaRelatorioGerencial(), 1);
    EXPECT_EQ(elgin.ElginCancelaCupom(), -1);
    // Read after the voucher is closed and the cancellation refused, so the increase by one
    // checked below belongs to the report alone.
    const int gnf = e.estado().gnf;
    ASSERT_EQ(elgin.ElginAbreRelatorioGerencial("01"), 1);
    ASSERT_EQ(api.Elgin_RelatorioGerencial("Linha 1"), 1);
    ASSERT_EQ(api.Elgin_FechaRelatorioGerencial(), 1);
    EXPECT_EQ(e.estado().gnf, gnf + 1);
    EXPECT_TRUE(bobina().contains(QStringLiteral("RELATÓRIO GERENCIAL")));
    EXPECT_TRUE(bobina().contains(QStringLiteral("Via do cliente")));
}

TEST_F(Elgin, CancelsTheLastCouponOnceAndReadsTheFiscalMemoryToAFile)
{
    EmuladorEcf &e = abre(Fabricante::Elgin);
    ElginEmulada api(e);
    AcessoElgin elgin(api);
    ASSERT_EQ(elgin.ElginAbrePortaSerial(), 1);
    ASSERT_EQ(elgin.ElginAbreCupom("", "", ""), 1);
    ASSERT_EQ(elgin.ElginVendeItem("1", "A", "01", "F", "1", 2, "5,00", "$", "0"), 1);
    ASSERT_EQ(elgin.ElginEfetuaFormaPagamento("01", "5,00"), 1);
    ASSERT_EQ(elgin.ElginTerminaFechamentoCupom(""), 1);
    // Read after the sale and before the cancellation, to show that cancelling a coupon does not
    // lower the grand total.
    const qint64 gt = e.estado().grandeTotal.centavos();
    EXPECT_EQ(elgin.ElginCancelaCupom(), 1);
    EXPECT_EQ(elgin.ElginCancelaCupom(), -1);
    int erro = 0;
    char texto[101];
    // Asked of the library directly, as the wrapper returned only -1 and the test needs the reason
    // for it.
    api.Elgin_RetornoImpressora(erro, texto);
    EXPECT_EQ(erro, numeroFalha(Falha::CancelamentoNaoPermitido));
    EXPECT_EQ(e.estado().grandeTotal.centavos(), gt);

    ASSERT_EQ(elgin.ElginReducaoZ("", ""), 1);
    // The range ends on the day of the Z made just before, so that reduction has to appear in the
    // reading, which is written to impr.txt in the test's folder.
    ASSERT_EQ(elgin.ElginLeituraMemoriaFiscalSerialData("01/03/26", "10/03/26", "c"), 1);
    QFile f(pasta.filePath("impr.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The literal is split in two because E is a hexadecimal digit: written together, the compiler
    // would read it as part of the escape.
    EXPECT_TRUE(bytes.startsWith("\x1b" "E"));
    // COO 3 follows from the coupon, its cancellation and the Z each taking a number; the refused
    // second cancellation takes none.
    EXPECT_TRUE(bytes.contains("CRZ 0001  10/03/2026  COO 000003"));
    int indicadores = 0;
    ASSERT_EQ(elgin.ElginLeIndicadores(indicadores), 1);
    EXPECT_EQ(indicadores & Indicador::DiaEncerrado, Indicador::DiaEncerrado);
}

TEST_F(Elgin, EachFaultGivesItsResultErrorAndFlags)
{
    struct Caso {
        const char *falha;
        std::function<void(Falhas &)> liga;
        int resultado;
        Falha erro;
        int indicadores; // after the call; -1: not readable
    };
    // The result alone does not name the fault: 0 stands for both off and busy, and -1 for a NAK
    // as well as for the refusals, so the error number has to be checked beside it. The forced 5
    // comes back as it is, with no error recorded and, as the flags of 0 show, no coupon opened.
    const std::vector<Caso> casos = {
        {"off", [](Falhas &f) { f.desligada = true; }, 0, Falha::SemComunicacao, -1},
        {"busy", [](Falhas &f) { f.ocupada = 1; }, 0, Falha::Ocupada, 0},
        {"NAK", [](Falhas &f) { f.nak = true; }, -1, Falha::Nak, -1},
        {"paper out", [](Falhas &f) { f.semPapel = true; }, -1, Falha::SemPapel, Indicador::SemPapel},
        {"paper low", [](Falhas &f) { f.poucoPapel = true; }, 1, Falha::Nenhuma,
         Indicador::PoucoPapel | Indicador::DocumentoAberto},
        {"printer error", [](Falhas &f) { f.erro = true; }, -1, Falha::ErroImpressora, Indicador::Erro},
        {"Z pending", [](Falhas &f) { f.zPendente = true; }, -1, Falha::ZPendente, Indicador::ZPendente},
        {"next result", [](Falhas &f) { f.proximoResultado.insert("Elgin_AbreCupomMFD", 5); }, 5, Falha::Nenhuma, 0},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.falha);
        ecf.reset();
        QDir(pasta.filePath("caixa")).removeRecursively();
        EmuladorEcf &e = abre(Fabricante::Elgin);
        ElginEmulada api(e);
        // With the port closed the library reports no communication whatever else is wrong, so it
        // is opened before the fault is set.
        ASSERT_EQ(api.Elgin_AbrePortaSerial(), 1);
        falhas(c.liga);
        EXPECT_EQ(api.Elgin_AbreCupomMFD(nullptr, nullptr, nullptr), c.resultado);
        // The error is asked for before the flags are read, so that it is the one left by the
        // opening of the coupon.
        int erro = -1;
        char texto[101];
        api.Elgin_RetornoImpressora(erro, texto);
        EXPECT_EQ(erro, numeroFalha(c.erro));
        // Keeps -1 when the printer cannot answer, which is what the off and NAK cases expect.
        int v = -1;
        api.Elgin_LeIndicadores(v);
        EXPECT_EQ(v, c.indicadores);
    }
}
