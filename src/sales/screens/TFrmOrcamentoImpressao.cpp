// The sale screen's print: "&Imprimir F5" prints invoices only, on the
// continuous form (sales/screens/ImpressaoVenda).
#include "sales/screens/TFrmOrcamento.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/TextosPrincipal.h"
#include "core/Transaction.h"
#include "sales/logic/RegrasVenda.h"
#include "sales/logic/TabelasVenda.h"
#include "sales/screens/ImpressaoVenda.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Venda;

namespace {
const QString SomenteFormulario = QStringLiteral("Função somente permitida para nota fiscal por formulário contínuo !!");
} // namespace

void TFrmOrcamento::BtnImprimirClick()
{
    if (recusaEmEdicao(DBEdit3))
        return;
    // A code of zero or less means there is no stored document to print, so the click ends without
    // a message.
    const int codigo = codOrcamento();
    if (codigo <= 0)
        return;
    std::optional<Transacao> t;
    try {
        t = Venda::leTransacao(DM->IBDatabase1(), venda().cabecalho.transacao);
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    // A transaction that was not found gets the same warning as one of another kind.
    if (!t || t->sigla != Sigla::NotaFiscal) {
        Dialogs::warning(SomenteFormulario, QString(), this);
        return;
    }
    // The mode has to be set before the call, because ImprimeVenda takes no arguments and hands
    // this member on to the print.
    ModoImpressaoNota = ModoImprimir;
    ImprimeVenda();
}

void TFrmOrcamento::ImprimeVenda()
{
    // The permission for button 8 is checked here and not in the click, so a refusal comes after
    // the invoice check.
    if (!VerificaPermissaoBotao(CodigoTela, 8))
        return;
    textosPrincipal().NotaConferencia = QStringLiteral("NAO");
    const int codigo = codOrcamento();
    std::optional<Transacao> t;
    try {
        t = Venda::leTransacao(DM->IBDatabase1(), venda().cabecalho.transacao);
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    // The transaction was read again above and is tested again here; for another kind this method
    // ends silently, as the warning belongs to the click.
    if (t && t->sigla == Sigla::NotaFiscal)
        imprimeNotaFiscal(this, codigo, ModoImpressaoNota);
}
