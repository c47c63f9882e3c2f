/*
 * Finds a card answer left unconfirmed, makes sure its manager is running, cancels the transaction
 * and tells the cashier which one it was. The order is fixed: network, manager, answer file,
 * cancellation, notice. A failure at one of these steps returns Adiada, and the notice comes only
 * after naoConfirma succeeded, so the cashier is not told of a cancellation that failed.
 */
#include "pos/logic/TransacaoPendenteTef.h"

#include "core/Clock.h"
#include "core/Config.h"
#include "core/Dialogs.h"
#include "core/TextosPrincipal.h"
#include "pos/logic/FechamentoCartaoPdv.h"
#include "pos/logic/TefArquivos.h"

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
    return linhas.join(QLatin1Char('\r'));
}

void aviso(const QString &texto)
{
    // The notice screen is optional: without a function set, the text is dropped and the work goes
    // on.
    if (telasCartao().aviso)
        telasCartao().aviso(texto, 400);
}

} // namespace

ResultadoPendente cancelaTransacaoPendente()
{
    TextosPrincipal &textos = textosPrincipal();
    // The folder list is read on first need; fewer than eight entries counts as not loaded.
    if (textos.PastasTEF.size() < 8)
        textos.leConfp();
    const auto rede = Tef::redePendente(textos.PastasTEF);
    if (!rede)
        return ResultadoPendente::Nenhuma;
    Tef::Troca troca(Tef::parDe(textos.PastasTEF, *rede), pastaTrabalhoTef());
    for (;;) {
        aviso(QStringLiteral("Verificando Grenciador Padrão"));
        // Removed again on every round, so that each check of the manager starts without this
        // file.
        const QString fixo = Config::localPath(QStringLiteral("C:\\INTPOS.001"));
        if (QFile::exists(fixo))
            QFile::remove(fixo);
        QString erro;
        if (troca.verificaGerenciador(2500, &erro))
            break;
        // The error text separates two failures: with a text the attempt ends here, while an empty
        // one means no answer and leads to the question about trying again.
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
    aviso(QStringLiteral("Cancelando Transação TEF"));
    QFile f(troca.arquivoResp(QStringLiteral("INTPOS.001")));
    if (!f.open(QIODevice::ReadOnly)) {
        Dialogs::error(QStringLiteral("Não foi possível ler a transação pendente do Gerenciador Padrão: %1").arg(f.errorString()),
                       QStringLiteral("Atenção"));
        return ResultadoPendente::Adiada;
    }
    // The data is taken out and the file closed before the cancellation is sent, because the final
    // notice is built from it.
    const Tef::TransacaoCancelada dados = Tef::dadosCancelada(f.readAll());
    f.close();
    QString erro;
    if (!troca.naoConfirma(&erro)) {
        Dialogs::error(erro, QStringLiteral("Atenção"));
        return ResultadoPendente::Adiada;
    }
    Dialogs::show(Tef::textoCancelada(dados), QStringLiteral("Atenção"));
    return ResultadoPendente::Cancelada;
}

} // namespace Pdv
