// The sale screen's NF-e text: the access key built for the saved invoice and
// the import text written with it (sales/nfe/logic/GeradorTextoNFe).
#include "sales/document/screens/TFrmOrcamento.h"

#include "sales/document/logic/EdicaoVenda.h"

#include "core/Dialogs.h"
#include "sales/document/logic/DocumentoVenda.h"
#include "sales/nfe/logic/GeradorTextoNFe.h"
#include "sales/document/logic/RegrasVenda.h"

#include <QLineEdit>
#include <QPushButton>

using namespace Venda;

namespace {
const QString SomenteNFeOrcamento = QStringLiteral("Função somente para Nota Fiscal Eletronica, Sigla: NF");
const QString TextoConcluido = QStringLiteral("Texto concluído com sucesso !!!! ");
} // namespace

void TFrmOrcamento::ImageNFETXTClick()
{
    if (recusaEmEdicao(BtnGravar))
        return;
    const Venda::Cabecalho c = venda().cabecalho;
    const int codigo = c.codigo;
    if (codigo <= 0)
        return;
    try {
        QSqlDatabase db = m_edicao->db();
        const std::optional<Transacao> t = Venda::leTransacao(db, c.transacao);
        if (!t || t->sigla != Sigla::NotaFiscal) {
            Dialogs::warning(SomenteNFeOrcamento, QString(), this);
            foca(BtnImprimir);
            return;
        }
        const QString chave = chaveAcessoDoDocumento(db, codigo, aleatorioDoSistema());
        GeradorTextoNFe gerador;
        gerador.escreve(db, codigo, chave);
    } catch (const DbError &e) {
        // A refusal or a failure: its own message, nothing written.
        Dialogs::warning(e.text(), QString(), this);
        return;
    }
    // The key, totals and model/series written back are shown.
    abreVenda(codigo);
    Dialogs::show(TextoConcluido, QString(), this);
    // The invoice form is made ready for the same document, without output.
    ModoImpressaoNota.clear();
    ImprimeVenda();
}
