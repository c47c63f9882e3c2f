#include "pos/payment/screens/ReciboPdvTela.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/EscolhaImpressora.h"
#include "core/Transaction.h"
#include "reports/RelatorioPagina.h"
#include "reports/RelatorioPreview.h"
#include "reports/RelatorioSaida.h"
#include "sales/document/logic/ImpressosVenda.h"
#include "sales/document/screens/TFrmQrpOrcamento.h"
#include "ui/TFrmListBox.h"

#include <QApplication>
#include <QPrinter>

namespace Pdv {

namespace {

// Mode 0: the preview's lines on a page printer.
void imprimeCupomRelatorio(QWidget *parent, const QStringList &linhas)
{
    if (!Dialogs::ask(PerguntaImprimeCupom, TituloImprimeCupom, true, parent))
        return;
    TFrmListBox lista;
    lista.setWindowTitle(TituloImprimeCupom);
    lista.setLinhas(linhas);
    const auto doc = Relatorio::gera(lista.previa());
    if (!doc->erro.isEmpty()) {
        Dialogs::error(doc->erro, QString(), parent);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Cupom"));
    if (!EscolhaImpressora::escolhe(parent, printer, doc->numeroPaginas()))
        return;
    QString erro;
    if (!Relatorio::imprime(*doc, printer, &erro) && !erro.isEmpty())
        Dialogs::error(erro, QString(), parent);
}

// Mode 10: the sale document printout of the paid sale.
void imprimeDocumentoVenda(QWidget *parent, int documento)
{
    ImpressosVenda::Documento d;
    try {
        d = ImpressosVenda::leDocumento(DM->IBDatabase1(), documento);
    } catch (const DbError &) {
        // Another document must not be printed in its place.
        Dialogs::show(VendaNaoEncontrada, QString(), parent);
        return;
    }
    if (!Dialogs::ask(PerguntaImprimeDocumento, TituloImprimeDocumento, true, parent))
        return;
    // The till stores no total of its own: the printout shows what is owed
    // once the down payment and the discount are taken off.
    d.valorTotalGravado = d.valorInicial - d.entrada - d.desconto;
    const TFrmQrpOrcamento::Opcoes o = TFrmQrpOrcamento::Opcoes::doSistema();
    RelatorioPreview::mostra(TFrmQrpOrcamento::venda(d, o, o.logomarca ? Relatorio::logomarcaDaEmpresa() : QImage()),
                             Relatorio::OpcoesPreview::paginaInteira(true), parent);
}

// Mode 12: the text preview.
void visualizaCupom(const QStringList &linhas)
{
    TFrmListBox *lista = FrmListBox();
    lista->setLinhas(linhas);
    lista->exec();
}

} // namespace

void mostraReciboPdv(int modo, const QStringList &linhas, int documento)
{
    QWidget *parent = QApplication::activeWindow();
    switch (modo) {
    case 0:
        imprimeCupomRelatorio(parent, linhas);
        return;
    case 10:
        imprimeDocumentoVenda(parent, documento);
        return;
    case 12:
        visualizaCupom(linhas);
        return;
    default:
        return;
    }
}

} // namespace Pdv
