/*
 * Settles a card approval that was left without its confirmation. cancelaTransacaoPendente looks
 * for a folder with a pending answer and waits until that manager is active, while
 * liberaParaPedido starts from an exchange the caller already holds; both then hand over to
 * resolveRespostaPendente. That one reads the answer, lets pagouCupomFechado compare it with the
 * database and the printer, and sends either the confirmation or the cancellation. Adiada means
 * that nothing was settled, so callers must not go on as if the folder were free.
 */
#include "pos/tef/logic/TransacaoPendenteTef.h"

#include "core/Clock.h"
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Sql.h"
#include "core/TextosPrincipal.h"
#include "pos/payment/logic/PagamentoPdv.h"
#include "pos/sale/logic/VendaPdv.h"
#include "pos/tef/logic/FechamentoCartaoPdv.h"
#include "pos/tef/logic/TefArquivos.h"

#include <QFile>

namespace Pdv {

namespace {

// The notice of an inactive manager: six lines of 46 characters.
QString avisoInativo()
{
    const QStringList linhas{QStringLiteral("         [VENDRAL AVISO]:  A T E N Ç Ã O      "),
                             QString(46, QLatin1Char(' ')),
                             QStringLiteral("GERENCIADOR PADRÃO TEF, encontra-se  inativo. "),
                             QStringLiteral("Para ativá-lo no Sistema Operaciona click em: "),
                             QStringLiteral("INICIA, PROGRAMAS em INICIALIZA ou INICIAR  e "),
                             QStringLiteral("tecle ou clik no ícone TEF_DIAL.              ")};
    // The separator is the same \r that the question appended in cancelaTransacaoPendente starts
    // with, so its two breaks leave one blank line under the notice.
    return linhas.join(QLatin1Char('\r'));
}

void aviso(const QString &texto)
{
    // The hook may be unset; the text is then dropped and the settlement goes on without it.
    if (telasCartao().aviso)
        telasCartao().aviso(texto, 400);
}

// The first value of `campo` in the answer.
QString campoResposta(const QByteArray &resposta, const QString &campo)
{
    for (const QString &l : Tef::linhasResposta(resposta))
        if (Tef::campoLinha(l) == campo)
            return Tef::valorLinha(l).trimmed();
    // A missing field and an empty one give the same empty text, so callers cannot tell them
    // apart.
    return {};
}

// Whether the approved answer paid a coupon of this till that the printer
// closed: the sale recorded paid by card on that coupon, or its sale still
// unrecorded with the card payment stored and the coupon closed.
bool pagouCupomFechado(const QByteArray &resposta)
{
    // Without a database there is nothing to compare with, and an answer whose 009 is absent or
    // not exactly "0" does not count as approved.
    if (!DM || campoResposta(resposta, QStringLiteral("009")) != QLatin1String("0"))
        return false;
    const QString cupom = campoResposta(resposta, QStringLiteral("002"));
    bool ok = false;
    // The conversion drops leading zeros, so "000123" and "123" both become 123 and are then
    // searched in both spellings, "000123" and "123". An empty or non-numeric field leaves ok
    // false.
    const int numero = cupom.toInt(&ok);
    if (!ok || numero <= 0)
        return false;
    // The coupon number as the vendors' readings give it, padded or not.
    const QVariantList formas{QString::number(numero).rightJustified(6, QLatin1Char('0')), QString::number(numero)};
    try {
        const QString caixa = DM->parametro(QStringLiteral("INDICE")).toString().trimmed();
        if (caixa.isEmpty())
            return false;
        // First case: the sale is already recorded. Till, coupon, card payment and the status
        // 'Pago' must all match, so a sale in another state does not prove the payment.
        if (Sql::valor(DM->IBDatabase1(),
                       QStringLiteral("SELECT FIRST 1 1 FROM ORCAMENTO WHERE CODDOCUMENTO = ? AND NUM_DOC IN (?, ?) AND "
                                      "TIPOVENDA = ? AND STATUS = 'Pago'"),
                       {caixa.toInt(), formas.at(0), formas.at(1), textoFinalizadora(Finalizadora::Cartao)})
                .isValid())
            return true;
        // Second case: the sale is still in AUXILIO. The query returns the coupon number as stored
        // there, and that spelling, not the one from the answer, is what the printer is asked
        // about.
        const QVariant pendente = Sql::valor(
            DM->IBDatabase1(),
            QStringLiteral("SELECT FIRST 1 NUMERO_CUPOM FROM AUXILIO WHERE FINALIZADO = ? AND NUMERO_CUPOM IN (?, ?) AND "
                           "PAG_FINALIZADORA = ?"),
            {caixa, formas.at(0), formas.at(1), int(Finalizadora::Cartao)});
        if (!pendente.isValid())
            return false;
        const ImpressorasVenda imp = impressorasDoCaixa();
        // The stored card payment alone is not enough: the printer must report the coupon closed,
        // and a till without that function counts as not closed.
        return imp.cupomFechado && imp.cupomFechado(pendente.toString());
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

ResultadoPendente cancelaTransacaoPendente()
{
    TextosPrincipal &textos = textosPrincipal();
    // The folder list is loaded on demand; it must have its eight entries before the folders are
    // searched.
    if (textos.PastasTEF.size() < 8)
        textos.leConfp();
    const auto rede = Tef::redePendente(textos.PastasTEF);
    if (!rede)
        return ResultadoPendente::Nenhuma;
    Tef::Troca troca(Tef::parDe(textos.PastasTEF, *rede), pastaTrabalhoTef());
    for (;;) {
        aviso(QStringLiteral("Verificando Grenciador Padrão"));
        // Removed on every round, so a file left by the previous check is gone before the manager
        // is asked again.
        const QString fixo = Config::localPath(QStringLiteral("C:\\INTPOS.001"));
        if (QFile::exists(fixo))
            QFile::remove(fixo);
        QString erro;
        if (troca.verificaGerenciador(2500, &erro))
            break;
        // A failed check has two meanings: with a text in erro the check itself went wrong and the
        // cashier is not asked to retry; with erro empty the manager simply did not respond, and
        // the loop may go round again.
        if (!erro.isEmpty()) {
            Dialogs::error(erro, QStringLiteral("Atenção"));
            return ResultadoPendente::Adiada;
        }
        Dialogs::show(QStringLiteral("O Gerenciador Padrão não se encontra ATIVO!"));
        // The cashier may start the manager and try again, or leave the
        // transaction for the next activation.
        if (!Dialogs::ask(avisoInativo() + QStringLiteral("\r\rVerificar o Gerenciador Padrão novamente?"),
                          QStringLiteral("Atenção")))
            return ResultadoPendente::Adiada;
    }
    return resolveRespostaPendente(troca);
}

// Does not check that the manager is active: both callers must have found it so. Each failure is
// shown to the cashier and returns Adiada before any notice of success.
ResultadoPendente resolveRespostaPendente(Tef::Troca &troca)
{
    aviso(QStringLiteral("Cancelando Transação TEF"));
    QFile f(troca.arquivoResp(QStringLiteral("INTPOS.001")));
    if (!f.open(QIODevice::ReadOnly)) {
        Dialogs::error(QStringLiteral("Não foi possível ler a transação pendente do Gerenciador Padrão: %1").arg(f.errorString()),
                       QStringLiteral("Atenção"));
        return ResultadoPendente::Adiada;
    }
    const QByteArray resposta = f.readAll();
    f.close();
    // Taken from the bytes in memory before either request is sent, so the final notice does not
    // depend on the answer file still being there.
    const Tef::TransacaoCancelada dados = Tef::dadosCancelada(resposta);
    QString erro;
    // The card paid a coupon the printer closed: the payment stands.
    if (pagouCupomFechado(resposta)) {
        aviso(QStringLiteral("Confirmando Transação TEF"));
        if (!troca.confirma(&erro)) {
            Dialogs::error(erro, QStringLiteral("Atenção"));
            return ResultadoPendente::Adiada;
        }
        Dialogs::show(QStringLiteral("Dados da Transação Confirmada\r\rRede: %1\rDoc Nº: %2\rValor: %3")
                          .arg(dados.rede, dados.documento, dados.valor),
                      QStringLiteral("Atenção"));
        return ResultadoPendente::Confirmada;
    }
    // Reached whenever the closed coupon was not proven, which includes an answer without a usable
    // coupon number.
    if (!troca.naoConfirma(&erro)) {
        Dialogs::error(erro, QStringLiteral("Atenção"));
        return ResultadoPendente::Adiada;
    }
    Dialogs::show(Tef::textoCancelada(dados), QStringLiteral("Atenção"));
    return ResultadoPendente::Cancelada;
}

// Cancelada and Confirmada both free the folder for the new request; only Adiada holds it back. An
// answer that is not from a card request is deleted without asking the manager, since it has no
// payment to settle.
bool liberaParaPedido(Tef::Troca &troca)
{
    if (!troca.temResposta())
        return true;
    if (!troca.respostaDeCartao()) {
        troca.apagaResposta();
        return true;
    }
    return resolveRespostaPendente(troca) != ResultadoPendente::Adiada;
}

} // namespace Pdv
