/*
 * Turns the back office's sale screen into the till's by overriding steps of it. The constructor
 * reconfigures inherited widgets and rewires two buttons; New and Edit run the base step and then
 * lock the transaction again. Price checking hangs on focus: eventFilter sends the unit price's
 * focus-out to precoSaiu, which compares the line with the table price and remembers what it
 * decided in m_precoConferido. F4 splits on the transaction's acronym, a fiscal coupon going to
 * cancelaCupom and the rest to the base. The NF-e text ends by calling the print callback
 * installed here.
 */
#include "pos/presale/screens/TFrmOrcamentoPdv.h"

#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/TextosPrincipal.h"
#include "pos/payment/screens/ImpressaoVendaPdv.h"
#include "pos/presale/logic/LancamentoPdv.h"
#include "sales/common/logic/SenhaVenda.h"
#include "sales/document/logic/EdicaoVenda.h"
#include "sales/document/logic/ItensVenda.h"
#include "sales/document/screens/PainelComandosVenda.h"
#include "sales/document/screens/PainelTotaisVenda.h"
#include "sales/document/screens/TextosTelaVenda.h"
#include "sales/nfe/logic/GeradorTextoNFe.h"
#include "ui/Tela.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>

using namespace Venda;
using namespace TelaVenda;

// m_impressoras keeps the function, not its result, so the printers are obtained at the moment of
// a cancellation and usaImpressoras can still swap the source before that.
TFrmOrcamentoPdv::TFrmOrcamentoPdv(QWidget *parent) : TFrmOrcamento(parent), m_impressoras(&Pdv::impressorasDoCaixa)
{
    edicao().usaGravador(&Pdv::GravaVendaPdv);
    // A down payment goes to the plan's cash account.
    edicao().ajustaAmbiente([](Ambiente &a) { a.entradaNaContaDoPlano = true; });
    BtnExcluir->setText(QStringLiteral("&Cancelamento (F4)"));
    BtnExcluir->setToolTip(QStringLiteral(
        "Exclui Lançamento e Devolve para o Estoque, mas em caso de NF somente, cancela. (F4)"));
    // The till sells at the table's price, in its own default transaction.
    DBEdit5->setReadOnly(true);
    DBEdit21->setReadOnly(true);
    // The situations a till's document can be in.
    if (DBComboBox1) {
        // clear and addItems move the current index; with signals blocked until the end of this
        // block, nothing connected to the combo takes that for a user's choice.
        const QSignalBlocker b(DBComboBox1);
        DBComboBox1->clear();
        DBComboBox1->addItems({Status::Pago, Status::NaoPago, Status::Cancelada});
    }
    travaTransacao();
    // The document's fiscal number where the back office shows the pre-sale's.
    CabecalhoVenda->mostraNoCampoPreVenda(Col::NumDoc, QStringLiteral("Documento Fiscal"));
    DBEdit39->setToolTip(QStringLiteral("CCF"));
    Comandos->ImprimeVendaDaTela = [this] { ImprimeVenda(); };
    // Only the connections received by Totais are dropped here, while the next disconnect drops
    // every connection of ImageNFETXT. Left in place, the old handlers would run beside the till's
    // on the same click.
    disconnect(Totais->BitBtn5, &QPushButton::clicked, Totais, nullptr);
    connect(Totais->BitBtn5, &QPushButton::clicked, this, [this] { BitBtn5Click(); });
    ImageNFETXT->disconnect();
    connect(ImageNFETXT, &QPushButton::clicked, this, [this] { ImageNFETXTClick(); });
}

Cabecalho TFrmOrcamentoPdv::cabecalhoNovo(int codigo, const Ambiente &a)
{
    return Pdv::cabecalhoNovoPdv(codigo, a);
}

// The till records coupons too: every transaction is its own.
bool TFrmOrcamentoPdv::aceitaTransacao(const Transacao &)
{
    return true;
}

// Closes both ways to another transaction, the typed code and the lookup. It touches only the
// widgets, so it can be repeated, and it must come after the base's New and Edit so that the lock
// stands whatever those do to the fields.
void TFrmOrcamentoPdv::travaTransacao()
{
    DBEdit5->setReadOnly(true);
    DBLookupComboBox3->setEnabled(false);
}

void TFrmOrcamentoPdv::BtnNovoClick()
{
    TFrmOrcamento::BtnNovoClick();
    travaTransacao();
}

void TFrmOrcamentoPdv::BtnEditarClick()
{
    TFrmOrcamento::BtnEditarClick();
    travaTransacao();
}

bool TFrmOrcamentoPdv::eventFilter(QObject *watched, QEvent *event)
{
    // The base runs first and its answer is returned unchanged, so the till's steps take place
    // even for an event the base has consumed.
    const bool r = TFrmOrcamento::eventFilter(watched, event);
    // The unit price stays the table's: the field is shown, never typed.
    if (watched == DBEdit19 && event->type() == QEvent::FocusIn) {
        m_precoConferido.reset(); // another line: its price is checked anew
    } else if (watched == DBEdit21 && event->type() == QEvent::FocusIn) {
        // Set at every entry and not just in the constructor, so the field is locked even if
        // another step made it writable in between.
        DBEdit21->setReadOnly(true);
        PanelMensagem->setText(DicaPrecoPdv);
    } else if (watched == DBEdit21 && event->type() == QEvent::FocusOut) {
        PanelMensagem->clear();
        precoSaiu();
    }
    return r;
}

// The price a line was filled with (the plan's factor on the table price)
// against the table price: a user without the exemption may not sell at
// zero, in the mode "V" gets the table price back, and above the discount
// limit needs the supervisor's password, a wrong one putting the table
// price back.
void TFrmOrcamentoPdv::precoSaiu()
{
    if (!editando() || !edicao().emInsercao() || !edicao().temProduto())
        return;
    // A reference, not a copy: putting the table price back below changes the line being entered.
    Linha &l = edicao().linha();
    if (m_precoConferido == std::pair{l.produto, l.precoUnitario})
        return;
    // Runs when the function returns and reads the price at that moment. A line at 8.00 put back
    // to 10.00 is remembered as 10.00, so the next exit with that price stops at the test above.
    const auto decidido = qScopeGuard([&] { m_precoConferido = std::pair{l.produto, l.precoUnitario}; });
    Parametros par;
    bool dispensado = false;
    std::optional<double> tabela;
    // All the database reads sit in this one guarded step. The table price stays empty when the
    // transaction or the product is missing, and the factor 1.0 leaves the plan's factor out of
    // it.
    if (!Tela::executa(this, [&] {
            const Ambiente &a = edicao().ambiente();
            par = a.parametros;
            dispensado = usuarioDispensaSenha(edicao().db(), a.usuario);
            const std::optional<Transacao> t = edicao().transacao(venda().cabecalho.transacao);
            if (t && edicao().produto())
                tabela = precoDaLinha(*edicao().produto(), *t, 1.0);
        }))
        return;
    // Comes before the zero test, so an exempt user may keep any price, zero included.
    if (dispensado)
        return;
    const double preco = l.precoUnitario;
    // Needs a table price, so it may be called only below the test that there is one. Line and
    // fields change together because the total hangs on the price: quantity 3 at 10.00 gives a
    // total of 30.00. The Brazilian locale shows 1234.5 as "1.234,50".
    auto voltaATabela = [&] {
        l.precoUnitario = *tabela;
        l.valorTotal = totalLinha(l.quantidade, *tabela);
        const QLocale br(QLocale::Portuguese, QLocale::Brazil);
        DBEdit21->setText(br.toString(*tabela, 'f', 2));
        DBEdit22->setText(l.valorTotal.texto());
    };
    // Written as a negation so that a price that is not a number is refused along with zero and
    // negative ones.
    if (!(preco > 0)) {
        Dialogs::warning(Mensagem::PrecoZero, QString(), this);
        foca(DBEdit19);
        return;
    }
    // Without a table price above zero there is nothing to compare with or to go back to, and an
    // equal price breaks no rule.
    if (!tabela || !(*tabela > 0) || preco == *tabela)
        return;
    using R = ConferenciaPreco::Resultado;
    switch (conferePreco(preco, *tabela, par.modoDesconto, par.limiteDesconto, false).resultado) {
    case R::Aceito:
    case R::PrecoZero:
        return;
    case R::VoltaABase:
        Dialogs::warning(QStringLiteral("Se no parâmentro o tipo de desconto estiver configurado em \n"
                                        "[V] por Valor. Não será permititido o desconto no preço Unitário, \n"
                                        " Caso deseje entre em contato com o administrador do sistema. \n"
                                        "Obrigado!"),
                         QString(), this);
        voltaATabela();
        foca(DBEdit21);
        return;
    case R::PedeSenha:
        // A right password leaves the line as it is. The pair remembered on return keeps the
        // password from being asked again for the same product and price until DBEdit19 gets the
        // focus.
        if (senhaSupervisorCerta(PedeSenha(QStringLiteral("Senha Parâmetro, Desconto não Permitido"),
                                           QStringLiteral("Digite Senha para alterar Preço:")))) {
            Dialogs::show(QStringLiteral("Senha Administrador Correta - Desconto Liberado !"), QString(), this);
            return;
        }
        Dialogs::warning(QStringLiteral("Senha Administrador Errada"), QString(), this);
        voltaATabela();
        foca(DBEdit21);
        return;
    }
}

// ---- "&Cancelamento (F4)" ---------------------------------------------------

void TFrmOrcamentoPdv::BtnExcluirClick()
{
    const int cod = codOrcamento();
    std::optional<Transacao> t;
    // With no document shown, or one being edited, t stays empty and the click goes to the base,
    // which also gets a document whose header or transaction is not found.
    if (cod > 0 && !editando()) {
        if (!Tela::executa(this, [&] {
                const std::optional<Venda::Cabecalho> c = leCabecalho(edicao().db(), cod);
                if (c)
                    t = leTransacao(edicao().db(), c->transacao);
            }))
            return;
    }
    // Everything but a fiscal coupon goes as in the back office: an invoice
    // is cancelled, any other document deleted with its stock given back.
    if (!t || t->sigla != Sigla::CupomFiscal) {
        TFrmOrcamento::BtnExcluirClick();
        return;
    }
    cancelaCupom(cod);
}

// Every test and the question come before cancelaCupomDocumento, the call that is given the
// printers, so a missing grant, a refusal or a "no" ends without reaching it.
void TFrmOrcamentoPdv::cancelaCupom(int cod)
{
    // Cleared before the grant is tested, so a click that is then refused has cleared them too.
    EstoqueTransacaoAnterior.clear();
    CodTransacaoAnterior.clear();
    static_cast<FormularioVenda &>(*this).recomecaDesconto();
    if (!VerificaPermissaoBotao(CodigoTela, 7))
        return;
    EdicaoVenda::ExclusaoPrevista prevista;
    if (!Tela::executa(this, [&] { prevista = edicao().preveExclusao(cod); }))
        return;
    // With no document or no lines there is no coupon to work on here; the base answers the click.
    if (!prevista.documento || prevista.documento->linhas.isEmpty()) {
        TFrmOrcamento::BtnExcluirClick();
        return;
    }
    // Shown before the question, so the user is not asked to confirm something already refused.
    if (!prevista.recusa.isEmpty()) {
        Dialogs::warning(prevista.recusa, QString(), this);
        return;
    }
    if (!Dialogs::ask(Texto::PerguntaExclusao, Texto::TituloExclusao, false, this))
        return;
    // Trimmed, so that blanks around the stored status do not hide a cancelled document.
    if (prevista.documento->cabecalho.status.trimmed() == Status::Cancelada) {
        Dialogs::warning(Mensagem::JaCancelada, QString(), this);
        foca(BitBtn12);
        return;
    }
    Pdv::ResultadoCancelamentoCupom r;
    try {
        const Ambiente a = ambienteDaSessao();
        const Resultado<Pdv::ResultadoCancelamentoCupom> feito =
            Pdv::cancelaCupomDocumento(edicao().db(), cod, m_impressoras(), a);
        // A refusal comes back in the result and a database failure as DbError. Both end here with
        // their message, and the document is not reloaded.
        if (!feito) {
            Dialogs::warning(feito.recusa().mensagem, QString(), this);
            return;
        }
        r = *feito;
    } catch (const DbError &e) {
        Dialogs::warning(e.text(), QString(), this);
        return;
    }
    // Only a finished cancellation reloads the document, before its message, so the screen behind
    // the message is current. The other three outcomes just report, and all four end with the
    // focus on BTNPREVENDA.
    switch (r.situacao) {
    case Pdv::CancelamentoCupom::Divergente:
        Dialogs::warning(Pdv::CooDivergente + QLatin1Char('\n') + r.painel, QString(), this);
        break;
    case Pdv::CancelamentoCupom::Recusado:
        Dialogs::warning(Pdv::CupomNaoExcluido + QLatin1Char('\n') + r.painel, QString(), this);
        break;
    case Pdv::CancelamentoCupom::SemCancelamento:
        Dialogs::warning(Pdv::CupomSemCancelamento, QString(), this);
        break;
    case Pdv::CancelamentoCupom::Cancelado:
        abreVenda(cod);
        // As in the back office: the stock comes back by a return transaction.
        Dialogs::show(Texto::CupomCancelado, QString(), this);
        if (r.caixaExcluido)
            Dialogs::show(Texto::CaixaExcluido, QString(), this);
        break;
    }
    foca(BTNPREVENDA);
}

// ---- printing and "Financ&eiro" ---------------------------------------------

void TFrmOrcamentoPdv::ImprimeVenda()
{
    if (!VerificaPermissaoBotao(CodigoTela, 8))
        return;
    // Shared text outside this screen, set before the document is tested, so it is "NAO" even when
    // nothing is printed.
    textosPrincipal().NotaConferencia = QStringLiteral("NAO");
    const int cod = codOrcamento();
    if (cod > 0)
        Pdv::imprimeVendaPdv(this, cod, Comandos->ModoImpressaoNota);
}

// The empty body replaces the base's step, and the constructor has taken the panel's own
// connection off the button, so neither way opens anything.
void TFrmOrcamentoPdv::BitBtn5Click()
{
}

// ---- the NF-e text ----------------------------------------------------------

void TFrmOrcamentoPdv::ImageNFETXTClick()
{
    if (recusaEmEdicao(BtnGravar))
        return;
    const int cod = codOrcamento();
    if (cod <= 0)
        return;
    try {
        const QSqlDatabase db = edicao().db();
        const std::optional<Venda::Cabecalho> c = leCabecalho(db, cod);
        // A missing header and a missing transaction both leave t empty and get the same warning
        // as a document of another acronym.
        const std::optional<Transacao> t = c ? leTransacao(db, c->transacao) : std::nullopt;
        if (!t || t->sigla != Sigla::NotaFiscal) {
            Dialogs::warning(QStringLiteral("Função somente para Nota Fiscal Eletronica, Sigla: NF"), QString(), this);
            foca(BtnImprimir);
            return;
        }
        if (const auto r = GeradorTextoNFe(OpcoesTextoNFe::caixa()).escreve(db, cod, QString()); !r)
            return Tela::mostra(r.recusa(), this);
    } catch (const DbError &e) {
        // A refusal or a failure: its own message, nothing written.
        Dialogs::warning(e.text(), QString(), this);
        return;
    }
    abreVenda(cod);
    // Cleared before the call because ImprimeVenda passes this mode on to the printout; a mode
    // left by the print button would otherwise be used. The callback is the one set in the
    // constructor, so the print grant is tested here too.
    Comandos->ModoImpressaoNota.clear();
    Comandos->ImprimeVenda();
}
