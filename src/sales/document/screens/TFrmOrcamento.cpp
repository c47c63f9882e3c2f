#include "sales/document/screens/TFrmOrcamento.h"

#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/TextosPrincipal.h"
#include "sales/document/logic/ConsultasVenda.h"
#include "sales/document/logic/EdicaoVenda.h"
#include "sales/document/screens/TextosTelaVenda.h"
#include "ui/FormHelpers.h"
#include "ui/program/RegistroTelas.h"
#include "ui/Tela.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Venda;
using namespace TelaVenda;

TFrmOrcamento::TFrmOrcamento(QWidget *parent)
    : TFrmDocumentoBase({Venda::definicao(), CodigoTela, QStringLiteral("VENDRAL  -  Lançamento de Vendas")}, parent),
      m_edicao(std::make_unique<Venda::EdicaoVenda>(banco(), &Venda::ambienteDaSessao))
{
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
                   & ~(Qt::WindowContextHelpButtonHint | Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint));
    montaTela();
    bloqueia();
}

void TFrmOrcamento::montaTela()
{
    // The header: its fields, their look-ups and their checks; the lines:
    // the line being entered and the grid of the stored lines.
    CabecalhoVenda = new PainelCabecalhoVenda(*this, *m_edicao);
    ControlesCabecalhoVenda::operator=(*CabecalhoVenda);
    Itens = new PainelItensVenda(*this, *m_edicao, *CabecalhoVenda);
    ControlesItensVenda::operator=(*Itens);
    connect(CabecalhoVenda, &PainelCabecalhoVenda::transacaoLida, Itens, &PainelItensVenda::mostraContagem);

    // The base's buttons under this screen's captions and keys, in the
    // command column with the others.
    assumeBotoes();
    BtnFechar->setText(QStringLiteral("&Fechar F9"));
    connect(BtnNovo, &QPushButton::clicked, this, [this] { BtnNovoClick(); });
    connect(BtnGravar, &QPushButton::clicked, this, [this] { BtnGravarClick(); });
    connect(BtnFechar, &QPushButton::clicked, this, [this] { BtnFecharClick(); });
    Comandos = new PainelComandosVenda(*this, *m_edicao, BtnNovo, BtnGravar, BtnFechar);
    ControlesComandosVenda::operator=(*Comandos);
    connect(BtnEditar, &QPushButton::clicked, this, [this] { BtnEditarClick(); });
    connect(BtnExcluir, &QPushButton::clicked, this, [this] { BtnExcluirClick(); });
    connect(BtnImprimir, &QPushButton::clicked, this, [this] { BtnImprimirClick(); });
    connect(BtnGerarParc, &QPushButton::clicked, this, [this] { BtnGerarParcClick(); });

    PanelMensagem = Form::painelMensagem(QStringLiteral("PanelMensagem"), this);
    // The totals under the lines, with the instalment panel.
    Totais = new PainelTotaisVenda(*this, *m_edicao);
    ControlesTotaisVenda::operator=(*Totais);

    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(CabecalhoVenda);
    esquerda->addWidget(Itens, 1);
    esquerda->addWidget(Totais);
    auto *meio = new QHBoxLayout;
    meio->addLayout(esquerda, 1);
    meio->addWidget(Comandos);
    // Everything but the instalment panel, which covers it (and locks it)
    // while it is open.
    Conteudo = new QWidget(this);
    Conteudo->setObjectName(QStringLiteral("Conteudo"));
    auto *principal = new QVBoxLayout(Conteudo);
    principal->setContentsMargins(6, 6, 6, 6);
    principal->addLayout(meio, 1);
    ProgressBar1 = new QProgressBar(Conteudo);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 17);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setMaximumWidth(150);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(PanelMensagem, 1);
    rodape->addWidget(ProgressBar1);
    principal->addLayout(rodape);
    auto *tela = new QVBoxLayout(this);
    tela->setContentsMargins(0, 0, 0, 0);
    tela->addWidget(Conteudo);

    // The header in the order the fields lead to each other: the date, the
    // company, the transaction, its number, the client (or supplier), the
    // seller, the CFOP and last the plan, whose lookup sends the focus to the
    // bar code; then the line, the discount and the down payment.
    QWidget *ordem[] = {DBEdit3,           DBLookupFilial,    DBEdit5,          DBLookupComboBox3,
                        DBEdit11,          DBEditCli,         DBLookupComboBox5, DBEditCodVendedor,
                        DBEditEntradaSaida, DBLookupVendedor, DBLookupTransPortadora, DBEditCFOP,
                        DBLookupComboBox1, DBEdit6,           DBLookupComboBox4, DBEdit19,
                        DBEdit18,          DBEdit20,          DBEdit1,          DBEdit30,
                        DBEditCFOPITEM,    DBEdit21,          BtnLancaItens,    DBEdit25,
                        DBEdit35};
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit2, DBEdit33, DBEdit34, DBEdit39, DBEHora, DBEdit10,
                                                        DBEdit26, DBLookupCliente})
        w->setFocusPolicy(Qt::NoFocus);
    // Read-only fields look it: their face is the window's, not the white of
    // a field to type in (kept as their state changes).
    for (QLineEdit *e : findChildren<QLineEdit *>()) {
        e->installEventFilter(this);
        Form::aparenciaLeitura(e);
    }
    CabecalhoVenda->layoutEmitente();
    resize(1010, 700);
}

void TFrmOrcamento::showEvent(QShowEvent *event)
{
    TFrmDocumentoBase::showEvent(event);
    if (m_mostrada)
        return;
    m_mostrada = true;
    recomecaDesconto();
    EstadoTelaVenda::operator=(EstadoTelaVenda{});
    bool percentual = false;
    Tela::executa(this, [&] { percentual = m_edicao->descontoPorPercentual(); });
    DBEdit25->setToolTip(percentual
                             ? QStringLiteral("Desconto em %(Percentual): informe a %, e o mesmo transforma em R$")
                             : QStringLiteral("Desconto em R$(Valor): informe o R$, tomando como base a % do Parametro."));
    CabecalhoVenda->carregaListas();
    bloqueia();
    const QVariant inicial = property("CodOrcamentoInicial");
    std::optional<int> cod;
    try {
        cod = inicial.isValid() ? std::optional<int>(inicial.toInt()) : UltimaVenda(m_edicao->db());
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
    }
    if (cod)
        abreVenda(*cod);
    if (!inicial.isValid() && textosPrincipal().NovoRegistroAutomatico)
        QTimer::singleShot(0, this, [this] { BtnNovoClick(); });
}

int TFrmOrcamento::codOrcamento() const
{
    const QVariant c = documento().chave();
    return c.isNull() || !c.isValid() ? 0 : c.toInt();
}

TFrmOrcamento::~TFrmOrcamento()
{
    // The fields' handlers live in the view's parts: none of them runs on
    // the focus changes of the screen going away (its document is gone).
    const QList<QObject *> filhos = findChildren<QObject *>();
    for (QObject *parte : std::initializer_list<QObject *>{CabecalhoVenda, Itens, Totais, Comandos})
        for (QObject *o : filhos)
            QObject::disconnect(o, nullptr, parte, nullptr);
}

void TFrmOrcamento::BtnLancaItemClick()
{
    Itens->lanca();
}

void TFrmOrcamento::BtnDevolveItemClick()
{
    Itens->devolve();
}

// A refusal of the sale being edited: its message, then the focus on the
// field it names once the focus change in progress is over.
void TFrmOrcamento::mostraRecusa(const Recusa &r)
{
    Recusa mensagem = r;
    mensagem.campo.clear();
    Tela::mostra(mensagem, this);
    if (!r.campo.isEmpty())
        if (QWidget *w = findChild<QWidget *>(r.campo))
            foca(w);
}

bool TFrmOrcamento::linhaEmInsercao() const
{
    return m_edicao->emInsercao();
}

bool TFrmOrcamento::abreVenda(int codigo)
{
    m_edicao->esqueceLeituras();
    if (!abre(codigo))
        return false;
    m_inserindo = false;
    bloqueia();
    mostraVenda();
    return true;
}

void TFrmOrcamento::mostraVenda()
{
    GrdItens->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    GrdItens->setColumnWidth(0, GrdItens->fontMetrics().horizontalAdvance(QStringLiteral("0000000000000")) + 16);
    for (auto [coluna, largura] : {std::pair{1, 80}, std::pair{3, 50}, std::pair{4, 45}, std::pair{5, 45},
                                   std::pair{6, 85}, std::pair{7, 90}, std::pair{8, 60}})
        GrdItens->setColumnWidth(coluna, largura);
    mostraObservacoes();
    CabecalhoVenda->mostraCabecalho();
}

void TFrmOrcamento::define(const QString &coluna, const QVariant &valor)
{
    const QVariant atual = documento().valor(coluna);
    if (atual.isNull() == valor.isNull() && atual.toString() == valor.toString())
        return;
    doc().define(coluna, valor);
    mostraCampos();
}

// The header's fields and the line buttons: open only while editing.
void TFrmOrcamento::habilitaEdicao(bool sim)
{
    for (QWidget *w : std::initializer_list<QWidget *>{
             DBEdit3, DBEditCli, DBEditCodVendedor, DBEdit5, DBEdit6, DBEdit11, DBEditCFOP, DBEditEntradaSaida,
             DBEdit25, DBLookupVendedor, DBLookupComboBox3, DBLookupComboBox4, DBLookupComboBox1, DBLookupFilial,
             DBLookupComboBox5, DBLookupTransPortadora, DBMemo1, BtnLancaItem, BtnDevolveItem, BtnLancaItens,
             DBEdit35})
        w->setEnabled(sim);
    Itens->habilitaLinhas(sim);
}

void TFrmOrcamento::bloqueia()
{
    m_editando = false;
    habilitaEdicao(false);
}

void TFrmOrcamento::libera()
{
    GrdItens->setEnabled(true);
    habilitaEdicao(true);
}

void TFrmOrcamento::foca(QWidget *w)
{
    // After the focus change in progress. A field the focus comes back to
    // has its text selected, so what is typed (or scanned) next replaces it.
    QTimer::singleShot(0, w, [w] {
        w->setFocus(Qt::OtherFocusReason);
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->selectAll();
    });
}

bool TFrmOrcamento::recusaEmEdicao(QWidget *foco)
{
    if (!editando())
        return false;
    Dialogs::warning(GraveAntes, QString(), this);
    foca(foco);
    return true;
}

// ---- new document and editing ------------------------------------------------

Cabecalho TFrmOrcamento::cabecalhoNovo(int codigo, const Ambiente &a)
{
    return novoCabecalho(codigo, a);
}

bool TFrmOrcamento::aceitaTransacao(const Transacao &t)
{
    if (t.sigla != Sigla::CupomFiscal)
        return true;
    Dialogs::warning(QStringLiteral("As Transações com Sigla [CF] CUPOM FISCAL, \nnão pode ser Incluída, utilize "
                                    "módulo PDV. \nMude a Transação para outro documento !"),
                     QString(), this);
    return false;
}

void TFrmOrcamento::BtnNovoClick()
{
    NumeroPreVendaProposto.clear();
    NumeroNotaProposto.clear();
    EstoqueTransacaoAnterior.clear();
    CodTransacaoAnterior.clear();
    recomecaDesconto();
    if (recusaEmEdicao(DBEdit3))
        return;
    if (!VerificaPermissaoBotao(CodigoTela, 2))
        return;
    m_edicao->esqueceLeituras();
    if (!Tela::executa(this, [&] {
            const int chave = m_edicao->novaChave();
            m_novo = colunasCabecalho(cabecalhoNovo(chave, m_edicao->ambiente()));
        }))
        return;
    novo();
    m_novo.clear();
    m_inserindo = true;
    FatorCabecalho = 1;
    FatorEscolhido = 1;
    libera();
    mostraVenda();
    foca(DBEdit3);
}

void TFrmOrcamento::BtnEditarClick()
{
    if (!VerificaPermissaoBotao(CodigoTela, 4))
        return;
    recomecaDesconto();
    FatorCabecalho = FatorEscolhido = 1;
    EstoqueTransacaoAnterior.clear();
    CodTransacaoAnterior.clear();
    NumeroPreVendaProposto.clear();
    NumeroNotaProposto.clear();
    if (m_inserindo && SiglaTransacao == Sigla::NotaFiscal) {
        Dialogs::warning(QStringLiteral("As Transações com Sigla [NF] Nota Fiscal, \nnão podem ser Editadas, quando "
                                        "Inseridas."),
                         QString(), this);
        foca(BitBtn12);
        return;
    }
    if (SiglaTransacao == Sigla::NotaFiscal || SiglaTransacao == Sigla::CupomFiscal) {
        Dialogs::warning(
            QStringLiteral("As Transações com Sigla [NF] NOTA FISCAL, [CF] CUPOM FISCAL, \n"
                           "não podem ser editadas, em caso de NF Exclua ou realize      \n"
                           "procedimento de devolução de cliente. Para transação [CF],   \n"
                           "somente proceda com a transação devolução de cliente."),
            QString(), this);
        foca(BitBtn12);
        return;
    }
    if (codOrcamento() <= 0)
        return;
    try {
        const std::optional<Plano> p = lePlano(m_edicao->db(), documento().valor(Col::Plano).toInt());
        FatorPlano = p ? p->fator : 1;
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    FatorCabecalho = FatorEscolhido = FatorPlano;
    define(QStringLiteral("QTDE_ITENS"), documento().linhas());
    libera();
    m_editando = true;
    foca(DBLookupFilial);
}

// ---- header fields ----------------------------------------------------------

bool TFrmOrcamento::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w)
        return TFrmDocumentoBase::eventFilter(watched, event);
    if (Itens && Itens->filtraLinha(w, event))
        return true;
    if (event->type() == QEvent::ReadOnlyChange) {
        if (auto *e = qobject_cast<QLineEdit *>(w))
            Form::aparenciaLeitura(e);
    }
    if (auto *lista = qobject_cast<QComboBox *>(w)) {
        // A look-up with the focus shows it: its face turns light yellow.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            Form::marcaFoco(lista, event->type() == QEvent::FocusIn);
        // Leaving the plan's lookup for the next field goes on to the bar code.
        if (event->type() == QEvent::FocusOut && w == DBLookupComboBox4
            && static_cast<QFocusEvent *>(event)->reason() == Qt::TabFocusReason && editando()
            && DBEdit19->isEnabled())
            foca(DBEdit19);
    }
    if (event->type() == QEvent::FocusIn) {
        CabecalhoVenda->entra(w);
    } else if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        if (k->key() == Qt::Key_F8 && (w == DBEditCli || w == DBLookupCliente)) {
            CabecalhoVenda->PesquisaCliente();
            return true;
        }
        if (k->key() == Qt::Key_F1 && w == DBEditVenc) {
            define(Col::Vencimento, Clock::today().addDays(30));
            return true;
        }
        // Enter moves on, in a field as in a closed look-up (never pressing a
        // button the focus is not on).
        if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
            && (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w))) {
            focusNextChild();
            return true;
        }
    }
    return TFrmDocumentoBase::eventFilter(watched, event);
}

// The defaulters register, read-only, on the client's row.
void TFrmOrcamento::abreInadimplentes(int cliente)
{
    // The register shows only navigation, print and close, on the client's
    // first row.
    RegistroTelas::abre(QStringLiteral("TFrmInadiplentes"), this, false, [cliente](QWidget *f) {
        QMetaObject::invokeMethod(f, "mostraSomenteConsulta", Q_ARG(int, cliente));
    });
}

// ---- numbering --------------------------------------------------------------

Venda::DocumentoVenda TFrmOrcamento::venda() const
{
    Venda::DocumentoVenda v = deDocumento(documento());
    v.numeroProposto =
        m_inserindo && !NumeroNotaProposto.isEmpty() && v.cabecalho.numDoc.trimmed() == NumeroNotaProposto;
    return v;
}

// ---- what the parts need of the form ----------------------------------------

TFrmDocumentoBase::Campo &TFrmOrcamento::campoDocumento(const QString &coluna, const QString &nomeObjeto,
                                                        const QString &rotulo)
{
    return campo(coluna, nomeObjeto, rotulo);
}

TFrmDocumentoBase::ColunaGrade TFrmOrcamento::colunaGrade(const QString &coluna, const QString &titulo, int decimais)
{
    return TFrmDocumentoBase::coluna(coluna, titulo, decimais);
}

void TFrmOrcamento::linhaIncluida(const QVariantMap &valores, const QVariantMap &colunas)
{
    linhaGravadaIncluida(valores, colunas);
}

void TFrmOrcamento::linhaExcluida(int linha, const QVariantMap &colunas)
{
    linhaGravadaExcluida(linha, colunas);
}

QWidget *TFrmOrcamento::campoInicial()
{
    return DBEdit3;
}

void TFrmOrcamento::mensagem(const QString &texto)
{
    PanelMensagem->setText(texto);
}

void TFrmOrcamento::mostraObservacoes()
{
    const QSignalBlocker b(DBMemo1);
    DBMemo1->setPlainText(documento().valor(Col::Obs).toString());
}

// "Lista por Controle F3", "Lista Documento F6" and the pre-sale number.
void TFrmOrcamento::pesquisasVisiveis(bool visiveis)
{
    for (QWidget *w : std::initializer_list<QWidget *>{BitBtn12, BitBtn11, DBEdit34})
        w->setVisible(visiveis);
}

void TFrmOrcamento::navegacaoVisivel(bool visivel)
{
    for (QWidget *w : {BtnPrimeiro, BtnAnterior, BtnProximo, BtnUltimo})
        w->setVisible(visivel);
}

void TFrmOrcamento::releCadastros()
{
    CabecalhoVenda->carregaListas();
    mostraVenda();
}

void TFrmOrcamento::recomecaDesconto()
{
    LabelDESC->setText(QStringLiteral("%"));
}

// ---- keys and closing ---------------------------------------------------------

void TFrmOrcamento::keyPressEvent(QKeyEvent *event)
{
    // Enter that reaches the screen (from a field that let it through, or
    // after the message it confirmed) moves to the next field: it never
    // presses a button the focus is not on.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    // The instalment panel covers the screen: the commands under it wait.
    if (Panel3 && Panel3->isVisible()) {
        if (event->key() == Qt::Key_Escape)
            return;
        QDialog::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Insert:
        BtnEditarClick();
        if (BtnLancaItens->isEnabled())
            BtnLancaItemClick();
        return;
    case Qt::Key_F2: BtnGravarClick(); return;
    case Qt::Key_F3: Comandos->BitBtn12Click(); return;
    case Qt::Key_F4: BtnExcluirClick(); return;
    case Qt::Key_F5: BtnImprimirClick(); return;
    case Qt::Key_F6: Comandos->BitBtn11Click(); return;
    case Qt::Key_F7: BtnGerarParcClick(); return;
    case Qt::Key_F9: BtnFecharClick(); return;
    case Qt::Key_F11: Comandos->BTNPREVENDAClick(); return;
    case Qt::Key_F12: BtnNovoClick(); return;
    case Qt::Key_Escape: return; // the screen closes by "&Fechar F9" only
    default: break;
    }
    TFrmDocumentoBase::keyPressEvent(event);
}

bool TFrmOrcamento::temAlteracoes() const
{
    // The lines of a new document are stored as they are posted (their stock
    // moved): the document itself is still to be saved.
    return editando() && documento().linhas() > 0 && (documento().alterado() || m_inserindo);
}

// A document without lines goes without a question (a new one has nothing
// stored but its key; a stored one is deleted). A line typed and not posted:
// "Gravar alterações dos itens?" (PainelItensVenda::fechaLinha). Unsaved changes: "Gravar
// alterações da nota?" - Yes saves (and stays when the save is refused), No
// leaves them unsaved; a new document whose lines were posted is then left
// stored as it is, never saved, and the user is told to delete it.
bool TFrmOrcamento::fecha()
{
    EstoqueTransacaoAnterior.clear();
    CodTransacaoAnterior.clear();
    recomecaDesconto();
    GrdItens->confirma();
    const int cod = codOrcamento();
    if (cod > 0 && documento().linhas() == 0) {
        try {
            m_edicao->excluiSeSemLinhas(cod);
        } catch (const DbError &e) {
            Dialogs::warning(e.text(), QString(), this);
        }
        return true;
    }
    if (!Itens->fechaLinha())
        return false;
    if (temAlteracoes()) {
        if (Dialogs::ask(QStringLiteral("Gravar alterações da nota?"), QStringLiteral("Dados Alterados"), false, this)) {
            BtnGravarClick();
            return !editando();
        }
        if (m_inserindo && documento().linhas() > 0)
            Dialogs::warning(
                QStringLiteral("O usuário optou por abandonar este movimento,  \n"
                               "o mesmo deve exluir este lançamento.           \n"
                               "Se caso não possuir senha com permissão para exclui/Cancelar,\n"
                               "exclua os itens do movimento e depois click em Fechar(F9).\n"
                               "Em caso de (NFe), (NF)->nota fiscal e (CF)->cupom fiscal, \n"
                               "Deve-se realizar o cancelamento e depois realizar a devolução."),
                QString(), this);
    }
    return true;
}

void TFrmOrcamento::BtnFecharClick()
{
    if (!fecha())
        return;
    m_fechando = true;
    close();
}

void TFrmOrcamento::closeEvent(QCloseEvent *event)
{
    if (!m_fechando && !fecha()) {
        event->ignore();
        return;
    }
    m_fechando = false;
    m_inserindo = false;
    m_editando = false;
    m_mostrada = false;
    // A line being entered goes with the screen: its fields losing the focus
    // as the window hides check nothing.
    Itens->cancelaLinha();
    TFrmDocumentoBase::closeEvent(event);
}
