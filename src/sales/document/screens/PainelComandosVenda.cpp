/*
 * Builds the column of command buttons beside the sale, with the navigation bar and the
 * observations group, and answers their clicks. A command passes its checks (no edit in progress,
 * the button's permission), then reads the database through the sale's EdicaoVenda and hands the
 * sale code found to the form, which opens it. A DbError caught here is shown as a message and
 * ends the command. The print and the NF-e text both end in ImprimeVenda, which reads the mode its
 * caller left in ModoImpressaoNota, so that mode must be set before the call.
 */
#include "sales/document/screens/PainelComandosVenda.h"

#include "sales/document/screens/FormularioVenda.h"
#include "sales/document/screens/TextosTelaVenda.h"

#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/TextosPrincipal.h"
#include "sales/document/logic/ConsultasVenda.h"
#include "sales/document/logic/EdicaoVenda.h"
#include "sales/document/logic/RegrasVenda.h"
#include "sales/document/logic/TabelasVenda.h"
#include "sales/document/screens/ImpressaoVenda.h"
#include "sales/nfe/logic/GeradorTextoNFe.h"
#include "ui/FormHelpers.h"
#include "ui/program/RegistroTelas.h"
#include "ui/search/TFrmPesquisa.h"
#include "ui/Tela.h"

#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Venda;
using namespace TelaVenda;

namespace {
const QString SomenteFormulario = QStringLiteral("Função somente permitida para nota fiscal por formulário contínuo !!");
const QString TextoConcluido = QStringLiteral("Texto concluído com sucesso !!!! ");
} // namespace

// The window is the Qt parent and so deletes the panel. The form and the edition are kept as
// references and must outlive it. The three buttons received belong to the form and are only laid
// out here.
PainelComandosVenda::PainelComandosVenda(FormularioVenda &tela, EdicaoVenda &edicao, QPushButton *novo,
                                         QPushButton *gravar, QPushButton *fechar)
    : QWidget(tela.janela()), m_tela(tela), m_edicao(edicao)
{
    setObjectName(QStringLiteral("PainelComandosVenda"));
    // An empty `acao` leaves the click unconnected, for buttons whose action is wired elsewhere.
    // With NoFocus, a click does not take the keyboard focus out of the field being typed in.
    auto botao = [this](const char *nome, const QString &texto, int tag, std::function<void()> acao = {}) {
        QPushButton *b = Form::botao(QString::fromLatin1(nome), texto, tag, this);
        b->setFocusPolicy(Qt::NoFocus);
        if (acao)
            connect(b, &QPushButton::clicked, this, std::move(acao));
        return b;
    };
    // Editing, deleting and the instalment panel are the form's: it connects them.
    BtnEditar = botao("BtnEditar", QStringLiteral("E&ditar"), 4);
    BtnExcluir = botao("BtnExcluir", QStringLiteral("&Excluir (F4)"), 7);
    BtnImprimir = botao("BtnImprimir", QStringLiteral("&Imprimir F5"), 8);
    BtnImprimir->setToolTip(QStringLiteral("Imprime somente transações NF por formulário contínuo"));
    BitBtn12 = botao("BitBtn12", QStringLiteral("Lista por Controle F3"), 6, [this] { BitBtn12Click(); });
    BitBtn11 = botao("BitBtn11", QStringLiteral("Lista Documento F6"), 6, [this] { BitBtn11Click(); });
    BTNPREVENDA = botao("BTNPREVENDA", QStringLiteral("Lista Pré Venda  F11"), 6, [this] { BTNPREVENDAClick(); });
    BtnGerarParc = botao("BtnGerarParc", QStringLiteral("Parcela F7"), 10);
    // Tag 0 makes abreCadastro skip this screen's button permission; the client and product
    // buttons pass 12 and 15 and are checked.
    BtnVenda = botao("BtnVenda", QStringLiteral("Funcionários"), 11,
                     [this] { abreCadastro(QStringLiteral("TFrmFuncionarios"), 0, true); });
    BtnCliente = botao("BtnCliente", QStringLiteral("Cliente"), 12,
                       [this] { abreCadastro(QStringLiteral("TFrmCadCliente"), 12, true); });
    BtnLocalizaVendasNaoPaga = botao("BtnLocalizaVendasNaoPaga", QStringLiteral("Lista Situação Não PG."), 13,
                                     [this] { PesquisaVendasNaoPagas(); });
    BtnOBS = botao("BtnOBS", QStringLiteral("Observações"), 14, [this] { BtnOBSClick(); });
    BtnProdutos = botao("BtnProdutos", QStringLiteral("Produtos"), 15,
                        [this] { abreCadastro(QStringLiteral("TFrmProdutos"), 15, false); });
    BtnProposta = botao("BtnProposta", QStringLiteral("&Proposta"), 16, [this] { BtnPropostaClick(); });
    ImageNFETXT = botao("ImageNFETXT", QStringLiteral("NF-e &TXT"), 0, [this] { ImageNFETXTClick(); });
    ImageNFETXT->setToolTip(QStringLiteral("Nota Fiscal Eletrônica modelo 55 Série 1"));
    LblEmissaoNota = new QLabel(QStringLiteral("Emissão Nota Fiscal"), this);
    LblEmissaoNota->setAlignment(Qt::AlignHCenter);
    // One handler serves the four navigation buttons; navega tells them apart by comparing the
    // pointer with the members filled in below.
    const Form::Navegacao nav = Form::navegacao(this, [this](QPushButton *b) { navega(b); });
    BarraNavegacao = nav.barra;
    BtnPrimeiro = nav.primeiro;
    BtnAnterior = nav.anterior;
    BtnProximo = nav.proximo;
    BtnUltimo = nav.ultimo;

    // Text coming from the memo goes straight to the document's Col::Obs through the form's
    // define, so it is part of the sale being edited.
    const Form::Observacoes obs = Form::observacoes(
        QStringLiteral("BitBtn14"), this, QStringLiteral("ORCAMENTO"), Col::Obs,
        [this](const QString &t) { m_tela.define(Col::Obs, t); }, gravar);
    GroupBoxObs = obs.grupo;
    DBMemo1 = obs.memo;
    BitBtn14 = obs.fechar;

    auto *botoes = Form::painelBotoes(QStringLiteral("PanelBotoes"), true,
                                      {novo, gravar, BtnEditar, BtnExcluir, BtnImprimir, BitBtn12, BitBtn11,
                                       BTNPREVENDA, BtnGerarParc, BtnLocalizaVendasNaoPaga, BtnOBS, BtnProposta,
                                       BtnCliente, BtnProdutos, BtnVenda, fechar},
                                      this);
    botoes->setMaximumWidth(150);
    GroupBoxObs->setMaximumWidth(150);
    LblEmissaoNota->setMaximumWidth(150);
    ImageNFETXT->setMaximumWidth(150);
    // Only the buttons and the observations have a stretch factor, so those two share the spare
    // height.
    auto *coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->addWidget(BarraNavegacao);
    coluna->addWidget(botoes, 1);
    coluna->addWidget(LblEmissaoNota);
    coluna->addWidget(ImageNFETXT);
    coluna->addWidget(GroupBoxObs, 1);
}

// ---- searches and navigation -------------------------------------------------

void PainelComandosVenda::pesquisaPorNumero(int campo, const QString &prompt, const QString &naoAchou)
{
    // The edit check comes first: opening another sale would replace the one being typed. All
    // three number searches are checked against permission 6, the tag of their buttons.
    if (m_tela.recusaEmEdicao(m_tela.campoInicial()))
        return;
    if (!VerificaPermissaoBotao(FormularioVenda::CodigoTela, 6))
        return;
    QString texto;
    if (!Dialogs::askText(prompt, texto, QStringLiteral("Pesquisa"), false, m_tela.janela()))
        return;
    // Stays empty when no sale matches, which gets the caller's own message; a database failure
    // takes the catch instead, so the two are never confused.
    std::optional<int> cod;
    try {
        cod = LocalizaVenda(m_edicao.db(), static_cast<CampoPesquisa>(campo), texto);
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), m_tela.janela());
        return;
    }
    if (!cod) {
        Dialogs::show(naoAchou, QString(), m_tela.janela());
        return;
    }
    m_tela.abreVenda(*cod);
}

// The three number searches differ only in the field searched and the texts. The field travels as
// an int and pesquisaPorNumero casts it back, so only CampoPesquisa values may be passed.
void PainelComandosVenda::BitBtn12Click()
{
    pesquisaPorNumero(int(CampoPesquisa::Controle), QStringLiteral("Código do Controle_: "),
                      QStringLiteral("Movimento não encontrado!!"));
}

void PainelComandosVenda::BitBtn11Click()
{
    pesquisaPorNumero(int(CampoPesquisa::Documento), QStringLiteral("Número Documento_: "),
                      QStringLiteral("Movimento não encontrado!!"));
}

void PainelComandosVenda::BTNPREVENDAClick()
{
    pesquisaPorNumero(int(CampoPesquisa::PreVenda), QStringLiteral("Número PRÉ VENDA_: "),
                      QStringLiteral("Movimento de PRÉ VENDA não encontrado!!"));
}

void PainelComandosVenda::PesquisaVendasNaoPagas()
{
    // Lets the user pick a sale from the search dialog, then looks its code up again before
    // opening it, so the form receives only a code LocalizaVenda has found.
    if (!VerificaPermissaoBotao(FormularioVenda::CodigoTela, 13))
        return;
    if (m_tela.recusaEmEdicao(m_tela.campoInicial()))
        return;
    TFrmPesquisa *dlg = FrmPesquisa();
    dlg->setChaves(ChavesPesquisaCliente(), QStringLiteral("Nome"));
    // Captures nothing and works on the dialog it is given, so it holds no reference to this
    // panel. It is set before exec, which blocks until the user chooses or gives up.
    dlg->setConsulta([](TFrmPesquisa &d) {
        const std::optional<ConsultaVenda> c = ConsultaVendasNaoPagas(d.chave(), d.texto());
        if (!c) {
            // No query comes back in two cases: without a search key the user is told so; with a
            // key chosen the search just ends, with no message.
            if (d.chave().isEmpty())
                Dialogs::show(QStringLiteral("Você não selecionou chave de pesquisa"), QString(), &d);
            return;
        }
        d.abreConsulta(c->sql, c->valores,
                       {{QStringLiteral("NUM_DOC"), QStringLiteral("Documento")},
                        {QStringLiteral("NOME_CLI"), QStringLiteral("Nome")},
                        {QStringLiteral("VALORINICIAL"), QStringLiteral("Valor")},
                        {QStringLiteral("STATUS"), QStringLiteral("Situação")},
                        {QStringLiteral("DATA"), QStringLiteral("Data")}});
    });
    if (dlg->exec() != QDialog::Accepted || dlg->resultadoVazio())
        return;
    // CODORCAMENTO is not among the columns titled above but is read from the chosen record. A
    // missing or null code leaves `achou` empty and ends in the same message as a code that is not
    // found.
    const QVariant cod = dlg->registroEscolhido().value(QStringLiteral("CODORCAMENTO"));
    std::optional<int> achou;
    try {
        if (cod.isValid() && !cod.isNull())
            achou = LocalizaVenda(m_edicao.db(), CampoPesquisa::Controle, cod.toString());
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), m_tela.janela());
        return;
    }
    if (!achou) {
        Dialogs::show(QStringLiteral("Cliente não encontrado!"), QString(), m_tela.janela());
        return;
    }
    m_tela.abreVenda(*achou);
}

void PainelComandosVenda::navega(QPushButton *botao)
{
    // Runs before both checks, so the discount is restarted even when the move is then refused.
    m_tela.recomecaDesconto();
    if (!VerificaPermissaoBotao(FormularioVenda::CodigoTela, 1))
        return;
    if (m_tela.recusaEmEdicao(m_tela.campoInicial()))
        return;
    // If the query gives no destination, the current sale stays on screen without a message.
    std::optional<int> destino;
    try {
        QSqlDatabase db = m_edicao.db();
        const int atual = m_tela.codOrcamento();
        // The next sale is the final else, so a button added to the bar would act as "next" unless
        // it gets its own branch.
        if (botao == BtnPrimeiro)
            destino = PrimeiraVenda(db);
        else if (botao == BtnUltimo)
            destino = UltimaVenda(db);
        else if (botao == BtnAnterior)
            destino = VendaAnterior(db, atual);
        else
            destino = ProximaVenda(db, atual);
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), m_tela.janela());
        return;
    }
    if (destino)
        m_tela.abreVenda(*destino);
}

// ---- the remaining commands -------------------------------------------------

void PainelComandosVenda::BtnOBSClick()
{
    // There is no edit check, because the notes may be read at any time. The memo is enabled so
    // its text can be reached, and is read-only unless the sale is being edited at the moment of
    // the click.
    if (!VerificaPermissaoBotao(FormularioVenda::CodigoTela, 14))
        return;
    GroupBoxObs->show();
    DBMemo1->setEnabled(true);
    DBMemo1->setReadOnly(!m_tela.editando());
    DBMemo1->setFocus();
}

void PainelComandosVenda::BtnPropostaClick()
{
    if (m_tela.recusaEmEdicao(m_tela.campoInicial()))
        return;
    if (!VerificaPermissaoBotao(FormularioVenda::CodigoTela, 16))
        return;
    // The code is copied into the lambda, so the proposal gets the sale shown at the click, as its
    // CodOrcamento property.
    const int cod = m_tela.codOrcamento();
    RegistroTelas::abre(QStringLiteral("TFrmQrpProposta"), m_tela.janela(), false,
                        [cod](QWidget *f) { f->setProperty("CodOrcamento", cod); });
}

void PainelComandosVenda::abreCadastro(const QString &classe, int tag, bool comPermissao)
{
    // `tag` is the permission number on this screen, with 0 for no check; `comPermissao` is a
    // separate matter, passed on to RegistroTelas.
    if (tag > 0 && !VerificaPermissaoBotao(FormularioVenda::CodigoTela, tag))
        return;
    RegistroTelas::abre(classe, m_tela.janela(), comPermissao);
    // What the register changed shows in the look-ups and names.
    m_tela.releCadastros();
}

// ---- the print: invoices only, on the continuous form (ImpressaoVenda) ------

// Whether the transaction of the document shown is an invoice's; nothing
// when it cannot be read (the reason shown).
std::optional<bool> PainelComandosVenda::eNotaFiscal()
{
    try {
        const std::optional<Transacao> t = Venda::leTransacao(m_edicao.db(), m_tela.venda().cabecalho.transacao);
        // A transaction that is not found gives false, not an empty result: callers read empty as
        // a failure already reported.
        return t && t->sigla == Sigla::NotaFiscal;
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), m_tela.janela());
        return std::nullopt;
    }
}

void PainelComandosVenda::BtnImprimirClick()
{
    if (m_tela.recusaEmEdicao(m_tela.campoInicial()))
        return;
    // With no saved sale on screen, the command ends silently.
    if (m_tela.codOrcamento() <= 0)
        return;
    // Empty means eNotaFiscal has already shown the error, so a second message would be wrong;
    // false gets the warning.
    const std::optional<bool> nota = eNotaFiscal();
    if (!nota)
        return;
    if (!*nota) {
        Dialogs::warning(SomenteFormulario, QString(), m_tela.janela());
        return;
    }
    ModoImpressaoNota = ModoImprimir;
    ImprimeVenda();
}

void PainelComandosVenda::ImprimeVenda()
{
    // When this function is set it replaces the whole print, including the permission check and
    // the NotaConferencia text below.
    if (ImprimeVendaDaTela) {
        ImprimeVendaDaTela();
        return;
    }
    if (!VerificaPermissaoBotao(FormularioVenda::CodigoTela, 8))
        return;
    textosPrincipal().NotaConferencia = QStringLiteral("NAO");
    const int codigo = m_tela.codOrcamento();
    // The transaction is read again because the NF-e command also arrives here. A failed read
    // counts as "not an invoice": its message is shown and nothing is printed.
    if (eNotaFiscal().value_or(false))
        imprimeNotaFiscal(m_tela.janela(), codigo, ModoImpressaoNota);
}

// ---- the NF-e text: the access key built for the saved invoice and the
// import text written with it (sales/nfe/logic/GeradorTextoNFe) ------------

void PainelComandosVenda::ImageNFETXTClick()
{
    if (m_tela.recusaEmEdicao(m_tela.botaoGravar()))
        return;
    // A copy of the header, so the code and transaction used below stay the same throughout the
    // command.
    const Venda::Cabecalho c = m_tela.venda().cabecalho;
    const int codigo = c.codigo;
    if (codigo <= 0)
        return;
    try {
        QSqlDatabase db = m_edicao.db();
        const std::optional<Transacao> t = Venda::leTransacao(db, c.transacao);
        if (!t || t->sigla != Sigla::NotaFiscal) {
            Dialogs::warning(Venda::SomenteNotaFiscal, QString(), m_tela.janela());
            m_tela.foca(BtnImprimir);
            return;
        }
        // The text needs the key, so escreve runs only if the key was built. `r` holds the key
        // first and then the text's result, so a refusal from either step reaches the single test
        // below.
        Resultado<QString> r = chaveAcessoDoDocumento(db, codigo, aleatorioDoSistema());
        if (r)
            r = GeradorTextoNFe().escreve(db, codigo, *r);
        if (!r)
            return Tela::mostra(r.recusa(), m_tela.janela());
    } catch (const DbError &e) {
        // A failure: its own message, nothing written.
        Dialogs::warning(e.text(), QString(), m_tela.janela());
        return;
    }
    // The key, totals and model/series written back are shown.
    m_tela.abreVenda(codigo);
    Dialogs::show(TextoConcluido, QString(), m_tela.janela());
    // The invoice form is made ready for the same document, without output.
    ModoImpressaoNota.clear();
    // The print permission (8) still applies here; without it the command stops at this point,
    // with the text already written.
    ImprimeVenda();
}
