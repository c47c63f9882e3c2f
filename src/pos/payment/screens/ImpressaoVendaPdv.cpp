/*
 * Prints a stored sale document for the till with one of the back office's printouts.
 * imprimeVendaPdv reads the document and the two switches, lets impressaoDaVenda decide from the
 * acronym and the matrix switch, runs the chosen printout and returns the choice. That value tells
 * what was chosen, not that paper came out: a note the printer refused still returns NotaTexto.
 */
#include "pos/payment/screens/ImpressaoVendaPdv.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/TextosPrincipal.h"
#include "sales/document/logic/ImpressosVenda.h"
#include "sales/document/logic/RegrasVenda.h"
#include "sales/document/screens/ImpressaoVenda.h"
#include "sales/document/screens/NotaTexto.h"
#include "sales/document/screens/TFrmQrpOrcamento.h"
#include "ui/Tela.h"

namespace Pdv {

using namespace Venda;

namespace {

QString parametroTexto(const char *nome)
{
    return DM->parametro(QString::fromLatin1(nome)).toString().trimmed();
}

// The matrix note sent straight to the printer; false (the reason shown)
// when the printer cannot take it.
bool imprimeNota(QWidget *parent, const ImpressosVenda::Documento &d, bool conferencia)
{
    const int linhas = ImpressosVenda::linhasPorPaginaNota(textosPrincipal().QtdLinhaOrcamento);
    QString erro;
    if (NotaTexto::nota(d, conferencia, linhas, Clock::today()).imprime(&erro))
        return true;
    Dialogs::error(erro, QString(), parent);
    return false;
}

} // namespace

ImpressaoVenda impressaoDaVenda(const QString &sigla, const QString &matricial)
{
    if (sigla == Sigla::NotaFiscal)
        return ImpressaoVenda::NotaFiscal;
    if (sigla != Sigla::PreVenda && sigla != Sigla::Orcamento)
        return ImpressaoVenda::Nenhuma;
    // The comparison is exact after trimming, so any text other than "NAO" picks the note and a
    // blank one picks the page.
    const QString m = matricial.trimmed();
    return !m.isEmpty() && m != QLatin1String("NAO") ? ImpressaoVenda::NotaTexto : ImpressaoVenda::Pagina;
}

ImpressaoVenda imprimeVendaPdv(QWidget *parent, int codigo, const QString &modo)
{
    ImpressosVenda::Documento d;
    QString matricial, mensagemFinal;
    // All the reads share one guarded step, so a failure in any of them ends the call before
    // anything is printed.
    if (!Tela::executa(parent, [&] {
            d = ImpressosVenda::leDocumento(DM->IBDatabase1(), codigo);
            matricial = parametroTexto("IMPRIMATRICIAL");
            mensagemFinal = parametroTexto("MENSAGEMFINAL");
        }))
        return ImpressaoVenda::Nenhuma;
    const ImpressaoVenda escolha = impressaoDaVenda(d.sigla, matricial);
    switch (escolha) {
    case ImpressaoVenda::Nenhuma:
        break;
    case ImpressaoVenda::NotaFiscal:
        imprimeNotaFiscal(parent, codigo, modo);
        break;
    case ImpressaoVenda::Pagina:
        TFrmQrpOrcamento::previa(parent, DM->IBDatabase1(), codigo, d.estoque != Efeito::Orcamento);
        break;
    case ImpressaoVenda::NotaTexto:
        // A note that failed ends the case, so the user is not asked for a conference copy of
        // something that was not printed.
        if (!imprimeNota(parent, d, false))
            break;
        if (mensagemFinal != QLatin1String("SIM")
            || !Dialogs::ask(NotaTexto::PerguntaConferencia, NotaTexto::TituloConferencia, true, parent))
            break;
        // Raised before the copy is printed and not lowered again here.
        textosPrincipal().NotaConferencia = QStringLiteral("SIM");
        imprimeNota(parent, d, true);
        break;
    }
    return escolha;
}

} // namespace Pdv
