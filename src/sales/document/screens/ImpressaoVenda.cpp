/*
 * Prints a stored sale document in the form its transaction's acronym selects. Both entry points
 * read the document into one ImpressosVenda::Documento and return false when that read fails. An
 * invoice goes through a shared routine that prepares the form, asks the user, takes the printer
 * chosen and prints under a progress dialog; a pre-sale goes to the text note or to the page
 * preview.
 */
#include "sales/document/screens/ImpressaoVenda.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/EscolhaImpressora.h"
#include "core/Transaction.h"
#include "reports/RelatorioSaida.h"
#include "sales/document/logic/RegrasVenda.h"
#include "sales/document/screens/NotaTexto.h"
#include "sales/document/screens/TFrmQrpOrcamento.h"
#include "sales/document/screens/TFrmRelNotaFiscal.h"
#include "ui/Tela.h"

#include <QApplication>
#include <QPrinter>
#include <QProgressDialog>

namespace Venda {

namespace {

bool imprimeNota(QWidget *parent, const ImpressosVenda::Documento &d, const QString &modo)
{
    TFrmRelNotaFiscal nota;
    nota.prepara(d);
    // The warning names what the prepared form lists in semIcms. It comes before the mode is
    // looked at, so it is also shown when the form is only prepared, and it does not stop the
    // printing.
    if (!nota.nota().semIcms.isEmpty())
        Dialogs::warning(ImpressosVenda::IcmsNaoCadastrado + QStringLiteral("\n") +
                             nota.nota().semIcms.join(QStringLiteral(", ")),
                         QString(), parent);
    if (modo != ModoImprimir)
        return false;
    if (!Dialogs::ask(PerguntaImprimeNota, TituloImprimeNota, true, parent))
        return false;
    const auto doc = nota.relatorio();
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(doc->titulo);
    if (!EscolhaImpressora::escolhe(parent, printer, doc->numeroPaginas()))
        return false;
    QProgressDialog progresso(QStringLiteral("Imprimindo..."), QStringLiteral("Cancelar"), 0, doc->numeroPaginas(),
                              parent);
    progresso.setWindowModality(Qt::WindowModal);
    progresso.setMinimumDuration(500);
    QString erro;
    // Returning false from the callback is how the Cancel button reaches the printing; the total
    // is set again at each step because it comes from the printing itself.
    const bool ok = Relatorio::imprime(*doc, printer, &erro, [&](int feito, int total) {
        progresso.setMaximum(total);
        progresso.setValue(feito);
        return !progresso.wasCanceled();
    });
    // A failure that brings no text ends without a message; the caller only sees false.
    if (!ok && !erro.isEmpty())
        Dialogs::error(erro, QString(), parent);
    return ok;
}

} // namespace

bool imprimeNotaFiscal(QWidget *parent, int codOrcamento, const QString &modo)
{
    try {
        return imprimeNota(parent, ImpressosVenda::leDocumento(DM->IBDatabase1(), codOrcamento), modo);
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), parent);
        return false;
    }
}

bool imprimeDocumentoVenda(QWidget *parent, int codOrcamento)
{
    QSqlDatabase db = DM->IBDatabase1();
    ImpressosVenda::Documento d;
    if (!Tela::executa(parent, [&] {
        d = ImpressosVenda::leDocumento(db, codOrcamento);
    }))
        return false;
    if (d.sigla == Sigla::NotaFiscal)
        return imprimeNota(parent, d, ModoImprimir);
    if (d.sigla != Sigla::PreVenda)
        return false;
    const QString matricial = DM->parametro(QStringLiteral("IMPRIMATRICIAL")).toString().trimmed();
    // Empty or "NAO" selects the page print, and any other text the matrix note: "SIM" goes to
    // NotaTexto, " NAO " is trimmed and does not.
    if (!matricial.isEmpty() && matricial != QLatin1String("NAO")) {
        NotaTexto::imprime(parent, d);
        return true;
    }
    // "Exija a Nota Fiscal..." once the closing gave the pre-sale a
    // transaction that moves the stock.
    return TFrmQrpOrcamento::previa(parent, db, codOrcamento, d.estoque != Efeito::Orcamento);
}

} // namespace Venda
