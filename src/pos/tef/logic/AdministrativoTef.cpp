/*
 * Runs a manager's administrative operation from the till, from the request to the printed and
 * confirmed report. administrativoTef checks that the manager is running, settles what an earlier
 * request left, sends the request and remembers its id; respostaAdmPresente picks up a late answer
 * without sending a request. Both check the answer with estranha and hand it to trataResposta,
 * which ends in a message, an error or a report. The ids sit in a function-local static, one per
 * manager, so both entry points share them while the program runs. Confirmation depends on
 * imprimeRelatorio accepting the whole report.
 */
#include "pos/tef/logic/AdministrativoTef.h"

#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/TextosPrincipal.h"
#include "core/ZelkLib.h"
#include "fiscal/logic/BematechApi.h"
#include "fiscal/logic/DarumaApi.h"
#include "fiscal/logic/ElginApi.h"
#include "pos/sale/logic/ImpressoraCaixa.h"
#include "pos/sale/logic/VendaPdv.h"
#include "pos/tef/logic/FechamentoCartaoPdv.h"
#include "pos/tef/logic/TransacaoPendenteTef.h"

#include <iterator>

namespace Pdv {

// Checks in a fixed order: the call's own code, then the NAK, then the status bytes. The later
// values mean something only when the earlier check passed, so each failing stage returns before
// the next one is looked at.
bool AnalisaRetornoBematech(int codigo, int ack, int st1, int st2)
{
    static const std::pair<int, const char *> Codigos[] = {
        {0, "Erro de Comunicação !"},
        {-1, "Erro de execução na Função !"},
        {-2, "Parâmetro inválido na Função !"},
        {-3, "Alíquota não Programada !"},
        {-4, "Arquivo BEMAFI32.INI não Encontrado !"},
        {-5, "Erro ao abrir a Porta de Comunicação !"},
        {-6, "Impressora Desligada ou Cabo de Comunicação Desconectado!"},
        {-7, "Código do Banco não encontrado no arquivo BEMAFI32.INI !"},
        {-8, "Erro ao criar arquivo STATUS.TXT ou RETORNO.TXT!"},
        {-27, "Status diferente de 6, 0, 0 !"},
        {-30, "Função incompatível com a impressora fiscal YANCO !"}};
    auto caixa = [](const QString &t) { Dialogs::error(t, QStringLiteral("Atenção")); };
    if (codigo != 1) {
        // A code that is not in the table still returns false, but without a box.
        for (const auto &[c, texto] : Codigos)
            if (c == codigo)
                caixa(QString::fromUtf8(texto));
        return false;
    }
    if (ack == 21) {
        caixa(QStringLiteral("A Impressora retornou NAK !\rErro de Protocolo de Comunicação !"));
        return false;
    }
    if (st1 == 0 && st2 == 0)
        return true;
    static const char *const St1[] = {"Fim de Papel",        "Pouco Papel",        "Erro no Relógio",
                                      "Impressora em Erro",  "Primeiro Dado do Comando não foi ESC",
                                      "Comando Inexistente", "Cupom Fiscal Aberto", "Número de Parâmetros Inválidos"};
    static const char *const St2[] = {"Tipo de Parâmetro de Comando Inválido",
                                      "Memória Fiscal Lotada",
                                      "Erro na CMOS",
                                      "Alíquota não Programada",
                                      "Capacidade de Alíquota Programáveis Lotada",
                                      "Cancelamento não permitido",
                                      "CGC/IE do Proprietário não Programados",
                                      "Comando não executado"};
    QString m;
    // The mask starts at 128 and moves right, so the index in the table is 7 minus the bit number.
    // With st1 = 66 (64 + 2), i = 1 adds "Pouco Papel" and i = 6 adds "Cupom Fiscal Aberto".
    // Reordering the table would attach the texts to the wrong bits.
    for (int i = 0; i < 8; ++i)
        if (st1 & (128 >> i))
            m += QString::fromUtf8(St1[i]) + QLatin1Char('\r');
    for (int i = 0; i < 8; ++i)
        if (st2 & (128 >> i))
            m += QString::fromUtf8(St2[i]) + QLatin1Char('\r');
    caixa(m);
    return false;
}

bool AnalisaRetornoBematech(int codigo, Ecf::BematechApi *api)
{
    int ack = 0, st1 = 0, st2 = 0;
    // The status is fetched only after a successful call. For another code the zeros stay, which
    // does no harm: the overload returns on the code before it reads them.
    if (codigo == 1 && api)
        api->Bematech_FI_RetornoImpressora(ack, st1, st2);
    return AnalisaRetornoBematech(codigo, ack, st1, st2);
}

namespace {

// Prints the report once; false when the printer did not take it whole.
bool imprimeRelatorio(const ImpressorasVenda &imp, const QStringList &linhas)
{
    auto aviso = [](const QString &t) {
        if (telasCartao().aviso)
            telasCartao().aviso(t, 800);
    };
    // Gives the printer two seconds before the first report call; the wait goes through
    // Tef::pausaTef, a function that can be replaced.
    Tef::pausaTef()(2000);
    aviso(QStringLiteral("Abrindo Relatório !"));
    bool ok = true;
    switch (imp.tipo) {
    case ImpressoraBematech:
        if (!imp.bematech)
            return false;
        for (const QString &l : linhas) {
            const QByteArray b = CompletaTexto(l, 48, QStringLiteral(" ")).toLatin1();
            // The call stands to the left of "&& ok" on purpose: the other way round, one failed
            // line would stop the following ones from being sent. An early failure still stays in
            // ok.
            ok = AnalisaRetornoBematech(imp.bematech->Bematech_FI_RelatorioGerencial(b.constData()), imp.bematech) && ok;
        }
        aviso(QStringLiteral("Finalizando Relatório !"));
        // The close is attempted even after a failed line, so that the report is not left open on
        // the printer; the result is true only if the lines and the close all passed.
        return AnalisaRetornoBematech(imp.bematech->Bematech_FI_FechaRelatorioGerencial(), imp.bematech) && ok;
    case ImpressoraDaruma: {
        if (!imp.daruma)
            return false;
        Ecf::AcessoDaruma d(*imp.daruma);
        for (const QString &l : linhas) {
            const QByteArray b = CompletaTexto(l, 48, QStringLiteral(" ")).toLatin1();
            // DarumaAnalisaRetorno takes no argument: the code has to be in the object before the
            // check, and it is read from there again afterwards.
            d.RetornoDaruma = imp.daruma->Daruma_FI_RelatorioGerencial(b.constData());
            d.DarumaAnalisaRetorno();
            ok = d.RetornoDaruma == 1 && ok;
        }
        d.RetornoDaruma = imp.daruma->Daruma_FI_FechaRelatorioGerencial();
        d.DarumaAnalisaRetorno();
        return d.RetornoDaruma == 1 && ok;
    }
    case ImpressoraElgin:
        // This vendor has an explicit opening call. If it fails, no line is sent and there is
        // nothing to close.
        if (!imp.elgin || !imp.elgin->ElginAnalisaRetorno(imp.elgin->ElginAbreRelatorioGerencial(QStringLiteral("01"))))
            return false;
        for (const QString &l : linhas)
            ok = imp.elgin->ElginAnalisaRetorno(imp.elgin->ElginRelatorioGerencial(CompletaTexto(l, 48, QStringLiteral(" ")))) &&
                 ok;
        return imp.elgin->ElginAnalisaRetorno(imp.elgin->ElginFechaRelatorioGerencial()) && ok;
    // Without a known printer the report counts as not printed, which makes trataResposta refuse
    // the operation at the manager.
    default:
        return false;
    }
}

// What an answer read from `troca` comes to: printed and confirmed, or its
// message shown and the answer removed.
ResultadoAdm trataResposta(Tef::Troca &troca, const Tef::RespostaAdm &a, const ImpressorasVenda &imp,
                           const std::function<void(const QString &)> &mostra)
{
    using Tipo = ResultadoAdm::Tipo;
    ResultadoAdm r;
    r.mensagem = a.mensagem;
    // An empty status is treated like "0" and goes on to the message or report handling.
    if (!a.situacao.isEmpty() && a.situacao != QLatin1String("0")) {
        // The manager did not carry the operation out: its answer is not
        // printed nor confirmed, whatever lines it brings.
        troca.apagaResposta();
        // An empty text clears the panel before the box opens, so the waiting message does not
        // stay behind it.
        mostra(QString());
        r.mensagem = QStringLiteral("O Gerenciador Padrão não concluiu a operação administrativa (situação \"%1\"): "
                                    "nada foi impresso nem confirmado.")
                         .arg(a.situacao);
        if (!a.mensagem.trimmed().isEmpty())
            r.mensagem += QStringLiteral("\r\r") + a.mensagem.trimmed();
        Dialogs::error(r.mensagem, QStringLiteral("Atenção"));
        r.tipo = Tipo::Erro;
        return r;
    }
    if (a.relatorio.isEmpty()) {
        // A message only: shown, the answer removed, nothing confirmed.
        troca.apagaResposta();
        mostra(QString());
        if (telasCartao().mensagemGerenciador)
            telasCartao().mensagemGerenciador(a.mensagem);
        r.tipo = Tipo::Mensagem;
        return r;
    }
    mostra(a.mensagem);
    r.relatorio = a.relatorio;
    // The type stays Relatorio even when printing or confirming fails below: a caller has to read
    // confirmada to know whether the operation stands.
    r.tipo = Tipo::Relatorio;
    QString erro;
    if (imprimeRelatorio(imp, a.relatorio)) {
        // Confirmed only after the paper is out; the opposite order would leave an operation
        // standing at the manager with no report for the cashier.
        r.confirmada = troca.confirma(&erro);
        if (!r.confirmada)
            Dialogs::error(erro, QStringLiteral("Atenção"));
    } else {
        // Not printed: the manager is told not to keep it.
        troca.naoConfirma();
        Dialogs::error(QStringLiteral("O relatório do Gerenciador Padrão não foi impresso: a operação não foi "
                                      "confirmada."),
                       QStringLiteral("Atenção"));
    }
    mostra(QString());
    return r;
}

// The id (field 001) of the last administrative request sent to each
// manager in this run: only its answer is printed and confirmed.
QString &ultimoPedidoAdm(Tef::Rede rede)
{
    // Indexed by the numeric value of the network, so the values of Tef::Rede must stay within 0
    // and the size of Tef::Redes minus 1. The entries start empty.
    static QString ids[std::size(Tef::Redes)];
    return ids[int(rede)];
}

// Why the answer read is not the administrative request `id`'s own (empty
// when it is): a file that is no answer, another request's answer.
QString estranha(const Tef::RespostaAdm &a, const QString &id)
{
    const QString fim = QStringLiteral("\r\rNada foi impresso nem confirmado; o arquivo ficou na pasta do Gerenciador Padrão.");
    // A malformed file is reported first, since its request type and id cannot be relied on for
    // the two checks below.
    if (!a.defeito.isEmpty())
        return a.defeito + fim;
    if (a.pedido.compare(QLatin1String("ADM"), Qt::CaseInsensitive) != 0)
        return QStringLiteral("A resposta do Gerenciador Padrão não é a do pedido administrativo (pedido \"%1\").").arg(a.pedido)
               + fim;
    // An empty id means that this run has sent no administrative request to the manager, so even a
    // well-formed ADM answer is refused.
    if (id.isEmpty() || a.identificacao != id)
        return QStringLiteral("A resposta do Gerenciador Padrão é de outro pedido (identificação \"%1\").").arg(a.identificacao)
               + fim;
    return {};
}

// The refusal of an answer that cannot be taken, shown: the file stays.
ResultadoAdm recusaEstranha(const QString &motivo, const std::function<void(const QString &)> &mostra)
{
    mostra(QString());
    Dialogs::error(motivo, QStringLiteral("Atenção"));
    ResultadoAdm r;
    r.tipo = ResultadoAdm::Tipo::Erro;
    r.mensagem = motivo;
    return r;
}

Tef::Troca trocaDe(Tef::Rede rede)
{
    TextosPrincipal &textos = textosPrincipal();
    // The folder list is read on first need: fewer than 8 entries means that it has not been
    // loaded yet. Callers that read PastasTEF directly must therefore come after this function.
    if (textos.PastasTEF.size() < 8)
        textos.leConfp();
    return Tef::Troca(Tef::parDe(textos.PastasTEF, rede), pastaTrabalhoTef());
}

} // namespace

ResultadoAdm administrativoTef(Tef::Rede rede, const ImpressorasVenda &imp,
                               const std::function<void(const QString &)> &painel,
                               const std::function<bool()> &desiste)
{
    using Tipo = ResultadoAdm::Tipo;
    // The panel callback may be an empty std::function, and calling one throws; the wrapper lets
    // the steps below report without testing it.
    auto mostra = [&](const QString &t) {
        if (painel)
            painel(t);
    };
    auto saiu = [&] { return desiste && desiste(); };
    Tef::Troca troca = trocaDe(rede);
    // Checked before the first file is touched: with a refusal here no request is written and no
    // answer removed.
    if (const QString mesma = Tef::recusaPastasIguais(textosPrincipal().PastasTEF, rede); !mesma.isEmpty())
        return recusaEstranha(mesma, mostra);
    // Hands the cashier's cancel to the exchange as well, so that it also works during the wait
    // for the answer and not just between the steps here.
    troca.desiste = desiste;
    ResultadoAdm r;
    mostra(QStringLiteral("Aguarde comunicando com o gerenciador"));
    Tef::pausaTef()(3000);
    if (saiu()) {
        mostra(QString());
        r.tipo = Tipo::SemResposta;
        return r;
    }
    // A card sale's answer left there is settled once the manager answers.
    if (!troca.respostaDeCartao())
        troca.apagaResposta();
    mostra(QStringLiteral("Aguarde verificando gerenciador padrão"));
    QString erro;
    // False has two meanings, told apart by the error text: with a text the check itself failed
    // and r keeps its default Erro; without one the manager did not answer, which gives Inativo.
    if (!troca.verificaGerenciador(2500, &erro)) {
        if (!erro.isEmpty()) {
            Dialogs::error(erro, QStringLiteral("Atenção"));
            return r;
        }
        mostra(QStringLiteral("O Gerenciador Padrão não se encontra ATIVO!"));
        r.tipo = Tipo::Inativo;
        return r;
    }
    mostra(QStringLiteral("O Gerenciador se encontra ATIVO !"));
    // An answer left by an earlier transaction has to be settled first; if that does not succeed,
    // the new request is not sent.
    if (!liberaParaPedido(troca)) {
        mostra(QString());
        r.tipo = Tipo::Erro;
        return r;
    }
    // The last point at which giving up leaves no request behind; after the send, an answer may
    // still arrive later.
    if (saiu()) {
        mostra(QString());
        r.tipo = Tipo::SemResposta;
        return r;
    }
    mostra(QStringLiteral("Aguardando Resposta..."));
    // One clock reading serves both the remembered id and the request. Reading the clock twice
    // could cross a second, and the manager's own answer would then look foreign. At 14:05:09 the
    // id is "140509".
    const QTime agora = Clock::time();
    ultimoPedidoAdm(rede) = agora.toString(QStringLiteral("HHmmss"));
    const Tef::RespostaAdm a = troca.enviaAdministrativo(agora, &erro);
    if (!erro.isEmpty()) {
        Dialogs::error(erro, QStringLiteral("Atenção"));
        return r;
    }
    // The remembered id is kept here, so an answer that arrives later can still be matched by
    // respostaAdmPresente.
    if (!a.respondeu) {
        mostra(QString());
        r.tipo = Tipo::SemResposta;
        return r;
    }
    if (const QString motivo = estranha(a, ultimoPedidoAdm(rede)); !motivo.isEmpty())
        return recusaEstranha(motivo, mostra);
    return trataResposta(troca, a, imp, mostra);
}

ResultadoAdm respostaAdmPresente(Tef::Rede rede, const ImpressorasVenda &imp,
                                 const std::function<void(const QString &)> &painel)
{
    auto mostra = [&](const QString &t) {
        if (painel)
            painel(t);
    };
    Tef::Troca troca = trocaDe(rede);
    ResultadoAdm r;
    QString erro;
    // Reads what is already in the folder: no check of the manager, no request and no waiting,
    // which is why this function takes no cancel callback.
    const Tef::RespostaAdm a = troca.leRespostaAdm(&erro);
    if (!erro.isEmpty()) {
        Dialogs::error(erro, QStringLiteral("Atenção"));
        return r;
    }
    // Only an administrative answer: a card sale's answer left there is the
    // pending transaction's to cancel, never a report to confirm.
    if (!a.respondeu || (a.defeito.isEmpty() && a.pedido.compare(QLatin1String("ADM"), Qt::CaseInsensitive) != 0)) {
        mostra(QString());
        r.tipo = ResultadoAdm::Tipo::SemResposta;
        return r;
    }
    // A defective file does get this far, because the test above lets it through: the cashier is
    // told about it instead of seeing "no answer".
    if (const QString motivo = estranha(a, ultimoPedidoAdm(rede)); !motivo.isEmpty())
        return recusaEstranha(motivo, mostra);
    return trataResposta(troca, a, imp, mostra);
}

} // namespace Pdv
