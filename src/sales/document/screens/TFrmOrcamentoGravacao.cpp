// The sale screen's saving and what goes with it: "&Gravar F2" (the save,
// its cash rows and the receivables that follow) and "&Excluir (F4)" (cancel
// an invoice or coupon, delete anything else with its stock given back); the
// totals, the discount, the down payment and the instalment panel ("Parcela
// F7") are PainelTotaisVenda's.
#include "sales/document/screens/TFrmOrcamento.h"
#include "sales/document/screens/TextosTelaVenda.h"

#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "sales/document/logic/ConsultasVenda.h"
#include "sales/document/logic/EdicaoVenda.h"
#include "ui/CampoNumerico.h"
#include "ui/FormHelpers.h"
#include "ui/Tela.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>

using namespace Venda;
using namespace TelaVenda;

// ---- the controls -----------------------------------------------------------

void TFrmOrcamento::resizeEvent(QResizeEvent *event)
{
    TFrmDocumentoBase::resizeEvent(event);
    if (Panel3)
        Panel3->setGeometry(rect());
}

// ---- "&Gravar F2" -----------------------------------------------------------

// The whole save (header, lines, repricing, cash rows, counters) is one
// transaction: when any step fails nothing is stored and the reason is
// shown, the document staying on the screen to be corrected.
void TFrmOrcamento::BtnGravarClick()
{
    PanelMensagem->clear();
    EstoqueTransacaoAnterior.clear();
    CodTransacaoAnterior.clear();
    if (!editando()) {
        Dialogs::warning(Texto::ForaDeEdicao, QString(), this);
        foca(BtnFechar);
        return;
    }
    if (!VerificaPermissaoBotao(CodigoTela, 3))
        return;
    // A number refused (the discount, the down payment) stops the save: what
    // the screen shows is what is stored.
    if (!CampoNumerico::confereTodos(this))
        return;
    // The progress: the save's checks and writes, then the sale read back;
    // back to 0 when it is done or refused.
    ProgressBar1->setMaximum(17);
    ProgressBar1->setValue(1);
    auto fimProgresso = qScopeGuard([this] { ProgressBar1->setValue(0); });
    GrdItens->confirma();
    const DocumentoVenda v = venda();
    ProgressBar1->setValue(2);
    const Resultado<ResultadoGravacao> gravacao = m_edicao->grava(v, m_inserindo);
    if (!gravacao) {
        ProgressBar1->setValue(0);
        // The seller's field is locked with the header: it opens to be filled.
        if (gravacao.recusa().campo == Campos::Vendedor)
            libera();
        mostraRecusa(gravacao.recusa());
        return;
    }
    const ResultadoGravacao &r = *gravacao;
    ProgressBar1->setValue(4);
    m_inserindo = false;
    m_editando = false;
    if (r.excluidoSemItens) {
        Dialogs::warning(Mensagem::SemItens, QString(), this);
        m_fechando = true;
        close();
        return;
    }
    FatorCabecalho = 1;
    FatorEscolhido = 1;
    const Venda::Cabecalho &c = r.documento.cabecalho;
    abreVenda(c.codigo);
    ProgressBar1->setValue(17);
    recomecaDesconto();
    GroupBoxObs->hide();
    // A proposed invoice number another workstation saved meanwhile moved on.
    if (c.numDoc.trimmed() != v.cabecalho.numDoc.trimmed())
        Dialogs::show(Mensagem::NotaRenumerada.arg(v.cabecalho.numDoc.trimmed(), c.numDoc.trimmed()), QString(), this);

    // A term sale whose plan makes its receivables goes on to them.
    ProgressBar1->setValue(0);
    bool duplicatas = false;
    Tela::executa(this, [&] { duplicatas = m_edicao->fazDuplicatas(c); });
    if (duplicatas)
        BitBtn5Click();
    if (r.entrada.entrada == Entrada::JaNoCaixa)
        Dialogs::warning(Mensagem::JaNoCaixa, QString(), this);
    foca(BtnNovo);
}

// ---- the down payment and the header discount ---------------------------------

// ---- "&Excluir (F4)" --------------------------------------------------------

void TFrmOrcamento::BtnExcluirClick()
{
    EstoqueTransacaoAnterior.clear();
    CodTransacaoAnterior.clear();
    recomecaDesconto();
    if (!VerificaPermissaoBotao(CodigoTela, 7))
        return;
    const int cod = codOrcamento();
    if (cod <= 0) {
        Dialogs::warning(Texto::SemVenda, QString(), this);
        return;
    }
    EdicaoVenda::ExclusaoPrevista prevista;
    if (!Tela::executa(this, [&] { prevista = m_edicao->preveExclusao(cod); }))
        return;
    const std::optional<DocumentoVenda> &gravado = prevista.documento;
    const QString &recusa = prevista.recusa;
    const std::optional<Transacao> &t = prevista.transacao;

    // Nothing stored, or no lines: the document goes and so does the screen.
    if (!gravado || gravado->linhas.isEmpty()) {
        Dialogs::warning(Texto::SemItensExcluido, QString(), this);
        if (gravado && !Tela::executaVerificada(this, [&] { return m_edicao->excluiVenda(cod); }))
            return;
        m_inserindo = false;
        m_editando = false;
        m_fechando = true;
        close();
        return;
    }
    const QString sigla = t ? t->sigla : QString();
    if (sigla == Sigla::CupomFiscal)
        Dialogs::show(Texto::AvisoCupom, QString(), this);
    else if (sigla == Sigla::NotaFiscal)
        Dialogs::show(Texto::AvisoNota, QString(), this);
    if (!recusa.isEmpty()) {
        Dialogs::warning(recusa, QString(), this);
        return;
    }
    if (!Dialogs::ask(Texto::PerguntaExclusao, Texto::TituloExclusao, false, this))
        return;

    std::optional<Resultado<ResultadoExclusao>> excluida;
    try {
        excluida = m_edicao->excluiVenda(cod);
    } catch (const DbError &e) {
        Dialogs::warning(e.text(), QString(), this);
        return;
    }
    if (!*excluida) {
        Dialogs::warning(excluida->recusa().mensagem, QString(), this);
        if (excluida->recusa().mensagem == Mensagem::JaCancelada)
            foca(BitBtn12);
        return;
    }
    const ResultadoExclusao &r = **excluida;
    m_inserindo = false;
    m_editando = false;
    if (r.caixaExcluido)
        Dialogs::show(Texto::CaixaExcluido, QString(), this);
    if (r.exclusao == Exclusao::Cancelada) {
        abreVenda(cod);
        Dialogs::show(sigla == Sigla::CupomFiscal ? Texto::CupomCancelado : Texto::NotaCancelada, QString(), this);
        foca(BtnExcluir);
        return;
    }
    Dialogs::show(Texto::Excluida, QString(), this);
    std::optional<int> ultima;
    Tela::executa(this, [&] { ultima = m_edicao->ultimaVenda(); });
    if (!ultima || !abreVenda(*ultima)) {
        novo();
        bloqueia();
        mostraVenda();
    }
}

// ---- the instalment panel ---------------------------------------------------

void TFrmOrcamento::BtnGerarParcClick()
{
    Totais->abreParcelas();
}

// ---- the totals' commands (PainelTotaisVenda.h) ------------------------------

void TFrmOrcamento::BitBtn2Click()
{
    Totais->BitBtn2Click();
}

void TFrmOrcamento::BitBtn5Click()
{
    Totais->BitBtn5Click();
}

void TFrmOrcamento::BtnImprimirClick()
{
    Comandos->BtnImprimirClick();
}
