// The sale screen's print: "&Imprimir F5" prints invoices only, on the
// continuous form (sales/document/screens/ImpressaoVenda).
#include "sales/document/screens/TFrmOrcamento.h"

#include "sales/document/logic/EdicaoVenda.h"

#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/TextosPrincipal.h"
#include "sales/document/logic/RegrasVenda.h"
#include "sales/document/logic/TabelasVenda.h"
#include "sales/document/screens/ImpressaoVenda.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Venda;

namespace {
const QString SomenteFormulario = QStringLiteral("Função somente permitida para nota fiscal por formulário contínuo !!");

// Whether transaction `codigo` is an invoice's; nothing when it cannot be
// read (the reason shown).
std::optional<bool> eNotaFiscal(QWidget *parent, QSqlDatabase db, int codigo)
{
    // A transaction that is not found counts as "not an invoice" (false), and only a database
    // error gives nullopt. The caller tells the two apart: false still needs a message, while
    // nullopt has already shown one.
    try {
        const std::optional<Transacao> t = Venda::leTransacao(db, codigo);
        return t && t->sigla == Sigla::NotaFiscal;
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), parent);
        return std::nullopt;
    }
}
} // namespace

void TFrmOrcamento::BtnImprimirClick()
{
    if (recusaEmEdicao(DBEdit3))
        return;
    const int codigo = codOrcamento();
    if (codigo <= 0)
        return;
    const std::optional<bool> nota = eNotaFiscal(this, m_edicao->db(), venda().cabecalho.transacao);
    if (!nota)
        return;
    if (!*nota) {
        Dialogs::warning(SomenteFormulario, QString(), this);
        return;
    }
    // Set before the call because ImprimeVenda() hands this mode on to the print.
    // ImageNFETXTClick() clears it and calls ImprimeVenda() itself, so the mode must not be set
    // inside that method.
    ModoImpressaoNota = ModoImprimir;
    ImprimeVenda();
}

void TFrmOrcamento::ImprimeVenda()
{
    // Checked here and not in the button's handler, so the call from ImageNFETXTClick() passes the
    // same permission.
    if (!VerificaPermissaoBotao(CodigoTela, 8))
        return;
    textosPrincipal().NotaConferencia = QStringLiteral("NAO");
    const int codigo = codOrcamento();
    // The invoice test is repeated for callers that did not make it. A failed read has shown its
    // reason, and value_or(false) then prints nothing.
    if (eNotaFiscal(this, m_edicao->db(), venda().cabecalho.transacao).value_or(false))
        imprimeNotaFiscal(this, codigo, ModoImpressaoNota);
}
