/*
 * Runs the goods inward screen: it opens a note, lets its header and items be edited, stores it
 * with its closing and then shows the closing panel. The header, the item entry, the command
 * column and the panel are widgets that report by signals, while this class keeps the document and
 * decides when editing is open. A save goes from salva through gravaNota to the base's grava,
 * which calls antesDeGravar and the gravaJunto hook; the panel's confirmation ends in
 * painelConfirmado. m_editando, NotaEmLancamento and FecharAposConfirmar carry the state between
 * commands. abreNota leaves the lock alone, so its callers follow it with bloqueia or libera, or
 * lock beforehand.
 */
#include "inward/screens/TFrmEntradaMercadoria.h"
#include "inward/screens/TelaEntrada.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/Sessao.h"
#include "core/TextosPrincipal.h"
#include "core/Transaction.h"
#include "inward/screens/ImpressaoEntrada.h"
#include "inward/screens/TFrmPesquisaNotaEntrada.h"
#include "registers/products/screens/TFrmSerie.h"
#include "reports/RelatorioPreview.h"
#include "ui/FormHelpers.h"
#include "ui/program/RegistroTelas.h"
#include "ui/Tela.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace TelaEntrada;

// The definition is built while the base is still being constructed, before this class's members
// exist. That works because definicaoComFechamento only stores the pointer; the members are read
// later, when a save runs the hook.
TFrmEntradaMercadoria::TFrmEntradaMercadoria(QWidget *parent)
    : TFrmDocumentoBase({definicaoComFechamento(this), CodigoTela,
                         QStringLiteral("VENDRAL  -   Lançamento de Entrada de Mercadorias")},
                        parent)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    montaTela();
    // The screen starts locked; BtnNovoClick, BtnEditarClick and BtnLancarClick are the commands
    // that open the fields.
    bloqueia();
}

// Saving the note stores the header, deletes the serials taken off an
// item's list during the edit and closes the note (items' discount shares,
// repricing, totals), all in the same transaction: a refusal of the closing
// stores nothing. An item's launch stores the header alone.
Documento::Definicao TFrmEntradaMercadoria::definicaoComFechamento(TFrmEntradaMercadoria *tela)
{
    // A copy of the common definition, so the hook added below belongs to this screen's documents
    // and not to the definition others obtain.
    Documento::Definicao d = EntradaMercadoria::definicao();
    // The closing's refusal is the save's: everything rolls back and its
    // message is shown as the save's refusals are, as an error.
    d.gravaJunto = [tela](Transaction &tx, const Documento &doc) -> Resultado<> {
        if (!tela->m_gravandoNota) // an item's launch stores the header too, nothing more
            return {};
        // Uses the save's own transaction, so when the closing below refuses, the serials return
        // together with the header.
        tela->GroupBoxItens->gravaSeriesExcluidas(tx);
        // The company is kept as text in the session: it is trimmed before conversion, and a blank
        // or non-numeric text gives 0.
        const auto r = FechamentoEntrada::Grava(tx, doc.chave().toInt(), sessao().EditCoEmpresa.trimmed().toInt());
        if (!r)
            return Recusa{r.recusa().mensagem, QString(), Dialogs::Kind::Error};
        return {};
    };
    return d;
}

void TFrmEntradaMercadoria::montaTela()
{
    // Created first because the header and the item entry both receive this label to write their
    // hints in.
    Panel3 = Form::painelMensagem(QStringLiteral("Panel3"), this);
    // The header's and the totals' fields through the document base (typed
    // values checked against their columns).
    const auto campoDoDocumento = [this](const QString &coluna, const QString &nome, const QString &rotulo) -> Campo & {
        // Passes on to the base's campo, so a widget outside the class hierarchy can still create
        // fields bound to this document's columns.
        return campo(coluna, nome, rotulo);
    };
    GroupBoxEntrada = new CabecalhoEntrada(
        Cabecalho, campoDoDocumento, Panel3, [this](const QString &coluna) { return documento().valor(coluna); },
        this);
    auto *totais = new TotaisEntrada(campoDoDocumento, this);
    // From here on the members are second names for controls owned by the parts; they must be set
    // before anything below uses them, as the item entry, the event filter and the commands do.
    DBEditValorTotal = totais->DBEditValorTotal;
    DBEditFornecedor = GroupBoxEntrada->DBEditFornecedor;
    DBEdit11 = GroupBoxEntrada->DBEdit11;
    DBEditCFOP = GroupBoxEntrada->DBEditCFOP;
    DBEdit9 = GroupBoxEntrada->DBEdit9;
    DBLookupFornecedor = GroupBoxEntrada->DBLookupFornecedor;
    DBLookupTransPortadora = GroupBoxEntrada->DBLookupTransPortadora;
    DBLookupComboBox3 = GroupBoxEntrada->DBLookupComboBox3;
    DBComboBox1 = GroupBoxEntrada->DBComboBox1;
    connect(GroupBoxEntrada, &CabecalhoEntrada::definido, this, &TFrmEntradaMercadoria::define);
    // Leaves the blank state that closeEvent sets, which is the one state salva refuses.
    connect(GroupBoxEntrada, &CabecalhoEntrada::fornecedorEntrado, this,
            [this] { NotaEmLancamento = QStringLiteral("N"); });
    connect(GroupBoxEntrada, &CabecalhoEntrada::transacaoMudou, this, &TFrmEntradaMercadoria::copiaTransacao);
    connect(GroupBoxEntrada, &CabecalhoEntrada::transportadoraMudou, this, &TFrmEntradaMercadoria::mostraTotais);

    GroupBoxItens = new ItemEntrada(Panel3,
                                    {.codigo = [this] { return codEntrada(); },
                                     .linha =
                                         [this] {
                                             // Gives the item entry the key of the selected line,
                                             // or -1 when there is none. The upper bound matters
                                             // too: with 2 lines, rows 0 and 1 give their COD_ID,
                                             // while row 2 or no current row (-1) gives -1.
                                             const int linha = GrdItens->currentIndex().row();
                                             return linha < 0 || linha >= documento().linhas()
                                                        ? -1
                                                        : documento().valor(linha, QStringLiteral("COD_ID")).toInt();
                                         },
                                     .transacaoPreco = [this] { return TransacaoPreco; },
                                     .semItens = GroupBoxEntrada->DBEdit3},
                                    this);
    DBEdit18 = GroupBoxItens->DBEdit18;
    DBEdit19 = GroupBoxItens->DBEdit19;
    DBEditICMS = GroupBoxItens->DBEditICMS;
    BtnLancarItens = GroupBoxItens->BtnLancarItens;
    // Entering and leaving a field of the header or of the item.
    for (QWidget *w : GroupBoxEntrada->ordem())
        w->installEventFilter(this);
    // The item's line edits are found by type, so one added to ItemEntrada is watched without
    // being listed here.
    for (QLineEdit *e : GroupBoxItens->findChildren<QLineEdit *>())
        e->installEventFilter(this);
    connect(BtnLancarItens, &QPushButton::clicked, this, [this] { LancaItemClick(); });
    connect(GroupBoxItens->BtnLancaItem, &QPushButton::clicked, this, [this] { LancaItemClick(); });
    connect(GroupBoxItens, &ItemEntrada::itensMudaram, this, &TFrmEntradaMercadoria::recarrega);
    connect(GroupBoxItens, &ItemEntrada::cadastroPedido, this, &TFrmEntradaMercadoria::abreCadastro);

    Panel1 = new PainelFechamentoEntrada([this] { return codEntrada(); }, this);
    Panel1->hide();
    DBEdit1 = Panel1->DBEdit1;
    DBEdit24 = Panel1->DBEdit24;
    connect(Panel1, &PainelFechamentoEntrada::descontoGravado, this, [this](const FechamentoEntrada::Painel &p) {
        // The screen's note as stored; the panel, and the focus in it, stay.
        if (abre(codEntrada()))
            mostraNota();
        Panel1->mostra(p);
    });
    connect(Panel1, &PainelFechamentoEntrada::confirmado, this, &TFrmEntradaMercadoria::painelConfirmado);
    connect(Panel1, &PainelFechamentoEntrada::retornar, this, [this] {
        FecharAposConfirmar = false; // back to the note: the screen stays
        escondePainel();
        BtnEditarClick();
    });

    // Needs GroupBoxItens, which supplies the grid's menu. montaBotoes must also come before the
    // layout, since it creates PanelComandos.
    montaGrade();
    montaBotoes();
    // ---- layout
    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(GroupBoxEntrada);
    esquerda->addWidget(totais);
    esquerda->addWidget(GroupBoxItens);
    // The grid and the closing panel take the same stretch of the column; mostraPainel and
    // escondePainel keep one of them visible at a time.
    esquerda->addWidget(GrdItens, 1);
    esquerda->addWidget(Panel1, 1);
    auto *meio = new QHBoxLayout;
    meio->addLayout(esquerda, 1);
    meio->addWidget(PanelComandos);
    auto *principal = new QVBoxLayout(this);
    principal->setContentsMargins(6, 6, 6, 6);
    principal->addLayout(meio, 1);
    principal->addWidget(Panel3);

    // Tab order: header, then the item fields.
    const QList<QWidget *> ordem = GroupBoxEntrada->ordem() + GroupBoxItens->ordem();
    // Qt links tab stops in pairs, so each widget is chained to the one before it; starting at 1
    // makes an empty or single-widget list harmless.
    for (qsizetype i = 1; i < ordem.size(); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    resize(1000, 700);
}


void TFrmEntradaMercadoria::montaGrade()
{
    // The lines: read-only, painted in alternate colours; popup and double click.
    GrdItens->setObjectName(QStringLiteral("DBGrid2"));
    // The order of these calls fixes the column numbers used further down: 0 is CODBARRAS, 2 is
    // DESCRICAO and 3 is UNIDADE. Inserting a column in between means changing those numbers.
    coluna(QStringLiteral("CODBARRAS"), QStringLiteral("Cod Barras")).somenteLeitura();
    coluna(QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade")).somenteLeitura();
    coluna(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")).somenteLeitura();
    coluna(QStringLiteral("UNIDADE"), QStringLiteral("UNIDADE")).somenteLeitura();
    coluna(QStringLiteral("PRECO_UNI"), QStringLiteral("PRECO_UNI"), 2).somenteLeitura();
    coluna(QStringLiteral("IPI"), QStringLiteral("IPI")).somenteLeitura();
    coluna(QStringLiteral("ICMS"), QStringLiteral("ICMS")).somenteLeitura();
    coluna(QStringLiteral("VALOR_TOTAL"), QStringLiteral("VALOR_TOTAL"), 2).somenteLeitura();
    GrdItens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdItens->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdItens->setAlternatingRowColors(true);
    QPalette pal = GrdItens->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::AlternateBase, Qt::cyan);
    pal.setColor(QPalette::Text, Qt::black);
    GrdItens->setPalette(pal);
    // The model takes up the columns just declared before the header is asked to size sections by
    // number.
    static_cast<ModeloLinhas *>(GrdItens->model())->recarrega();
    GrdItens->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    // Wide enough for a run of digits in the grid's own font, plus 12 pixels of margin, so it
    // follows a font change.
    GrdItens->setColumnWidth(0, GrdItens->fontMetrics().horizontalAdvance(QStringLiteral("0000000000000")) + 12);
    GrdItens->setColumnWidth(3, 70);
    // The item entry builds the popup menu and hands back its three actions, unpacked here in the
    // order it returns them.
    std::tie(ExcluirItem, NumeroSequencia, FecharMenu) = GroupBoxItens->menuDaGrade(GrdItens);
}

void TFrmEntradaMercadoria::montaBotoes()
{
    // The base's buttons under this screen's captions and keys.
    assumeBotoes();
    // The same button under two names: what is set on BitBtn3 is set on the base's BtnFechar.
    BitBtn3 = BtnFechar;
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setText(QStringLiteral("&Fechar [F9]  "));
    connect(BtnNovo, &QPushButton::clicked, this, [this] { BtnNovoClick(); });
    connect(BtnGravar, &QPushButton::clicked, this, [this] { BtnGravarClick(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });

    PanelComandos = new ComandosEntrada(BtnNovo, BtnGravar, BitBtn3, this);
    // Pairs each button with its handler; a new command of the column needs one more row here and
    // nothing in the loop.
    const std::pair<QPushButton *, void (TFrmEntradaMercadoria::*)()> comandos[] = {
        {PanelComandos->BtnEditar, &TFrmEntradaMercadoria::BtnEditarClick},
        {PanelComandos->BtnLocalizar, &TFrmEntradaMercadoria::BtnLocalizarClick},
        {PanelComandos->BtnExcluir, &TFrmEntradaMercadoria::BtnExcluirClick},
        {PanelComandos->BtnImprimir, &TFrmEntradaMercadoria::BtnImprimirClick},
        {PanelComandos->BtnGerarParc, &TFrmEntradaMercadoria::BtnGerarParcClick},
        {PanelComandos->BtnLancar, &TFrmEntradaMercadoria::BtnLancarClick},
        {PanelComandos->BtnLocalizarCompras, &TFrmEntradaMercadoria::BtnLocalizarComprasClick},
        {PanelComandos->BtnObs, &TFrmEntradaMercadoria::BtnObsClick}};
    for (const auto &[b, acao] : comandos)
        connect(b, &QPushButton::clicked, this, [this, acao] { (this->*acao)(); });
    connect(PanelComandos, &ComandosEntrada::navega, this, &TFrmEntradaMercadoria::navega);
    connect(PanelComandos, &ComandosEntrada::cadastroPedido, this, &TFrmEntradaMercadoria::abreCadastro);
    // Typed observations go through define like the header's fields, so they wait in the document
    // until the note is saved.
    connect(PanelComandos, &ComandosEntrada::observacaoEditada, this,
            [this](const QString &t) { define(QStringLiteral("OBS"), t); });
    GroupBoxObs = PanelComandos->GroupBoxObs;
    DBMemo1 = PanelComandos->DBMemo1;
}

void TFrmEntradaMercadoria::showEvent(QShowEvent *event)
{
    TFrmDocumentoBase::showEvent(event);
    // A window can be shown again without having been closed, for instance after being minimised.
    // Loading then would replace the note being edited, so it happens once per opening; closeEvent
    // clears the flag.
    if (m_mostrada)
        return;
    m_mostrada = true;
    Panel3->clear();
    GroupBoxEntrada->carregaListas();
    TransacaoEmitente.clear();
    TransacaoEstoque.clear();
    TransacaoPreco.clear();
    // Whoever opens the screen can name the note to show through this dynamic property; without it
    // the last note is opened.
    const QVariant inicial = property("CodEntradaInicial");
    std::optional<int> nota;
    if (inicial.isValid())
        nota = inicial.toInt();
    else
        Tela::executa(this, [&] {
            nota = EntradaMercadoria::UltimaNota(DM->IBDatabase1());
        });
    if (nota)
        abreNota(*nota);
    bloqueia();
    // Left to the event loop so that the window finishes showing before a new note is stored and
    // the focus moves. A note asked for through the property rules out the automatic new one.
    if (!inicial.isValid() && textosPrincipal().NovoRegistroAutomatico)
        QTimer::singleShot(0, this, [this] { BtnNovoClick(); });
}

int TFrmEntradaMercadoria::codEntrada() const
{
    // 0 stands for "no note on the screen"; the commands and closeEvent test for it before they
    // touch the database.
    const QVariant c = documento().chave();
    return c.isNull() || !c.isValid() ? 0 : c.toInt();
}

bool TFrmEntradaMercadoria::abreNota(int cod)
{
    // When the note can't be read, the panel and the item being typed stay as they were.
    if (!abre(cod))
        return false;
    escondePainel();
    cancelaItem();
    mostraNota();
    return true;
}

void TFrmEntradaMercadoria::recarrega()
{
    // The copy keeps the typed header at hand while the note is read again under the same
    // definition; if the reading fails, the screen is left untouched.
    const Documento antigo = documento();
    Documento novo;
    if (!Tela::executa(this, [&] {
        novo = AbreDocumento(DM->IBDatabase1(), antigo.definicao(), codEntrada());
    }))
        return;
    // What was typed in the header and not yet stored stays on the screen.
    for (const QString &c : antigo.definicao().colunas)
        if (c != QLatin1String("VALORINICIAL") && antigo.valor(c) != novo.valor(c))
            novo.define(c, antigo.valor(c));
    // By now each header column that differed carries the screen's value: with "A" typed in OBS
    // and "B" stored, "A" stays. VALORINICIAL is the exception and keeps what was just read from
    // the database.
    mostraDocumento(novo);
    mostraNota();
}

bool TFrmEntradaMercadoria::antesDeGravar(Documento &d)
{
    // The values are checked on the document alone first, so a wrong one is refused without
    // opening a transaction.
    if (const Resultado<> r = EntradaMercadoria::ConfereValores(d); !r) {
        Tela::mostra(r.recusa(), this);
        return false;
    }
    // Two outcomes are kept apart: executa tells whether the database work ran, while this holds
    // the refusal the check itself may have given. Both must pass for the save to go on.
    Resultado<> cabecalho;
    if (!Tela::executa(this, [&] {
        Transaction tx(DM->IBDatabase1());
        const EntradaMercadoria::Nota n = EntradaMercadoria::notaDe(d);
        cabecalho = EntradaMercadoria::ConfereCabecalho(tx, codEntrada(), n.transacao, n.empresa);
    }))
        return false;
    if (!cabecalho) {
        Tela::mostra(cabecalho.recusa(), this);
        return false;
    }
    return true;
}

void TFrmEntradaMercadoria::depoisDeGravar()
{
    // Besides freeing the list, this matters to notaAlterada: pending serials count as a change,
    // so leaving them would make a stored note look unsaved.
    GroupBoxItens->descartaSeriesExcluidas(); // gone with the save
    mostraNota();
}

bool TFrmEntradaMercadoria::gravaNota()
{
    // The flag tells gravaJunto that this is the note's save and not an item's launch, since both
    // store the header through the same definition. It is raised only around grava, so that no
    // launch closes the note.
    m_gravandoNota = true;
    const bool gravou = grava();
    m_gravandoNota = false;
    return gravou;
}

void TFrmEntradaMercadoria::mostraNota()
{
    GroupBoxEntrada->mostra(documento());
    DBMemo1->setPlainText(EntradaMercadoria::notaDe(documento()).obs);
    mostraTotais();
}

void TFrmEntradaMercadoria::mostraTotais()
{
    // The total is worked out from the document as it stands on the screen, typed values included,
    // so it must be refreshed when a value that enters it changes.
    DBEditValorTotal->setText(dinheiro(EntradaMercadoria::notaDe(documento()).total()));
}

void TFrmEntradaMercadoria::define(const QString &coluna, const QVariant &valor)
{
    // Nullness is compared before the text because a null and an empty string both read as "". So
    // null against "" is a change and gets written, while the number 5 against the text "5" is not
    // and leaves the document untouched.
    const QVariant atual = documento().valor(coluna);
    if (atual.isNull() == valor.isNull() && atual.toString() == valor.toString())
        return;
    doc().define(coluna, valor);
}

// The header and item fields that only an edit opens.
void TFrmEntradaMercadoria::habilitaEdicao(bool sim)
{
    // The one place where m_editando changes, so the flag and the fields' enabled state can't
    // drift apart.
    m_editando = sim;
    GroupBoxEntrada->habilita(sim);
    DBMemo1->setEnabled(sim);
    GroupBoxItens->habilita(sim);
}

void TFrmEntradaMercadoria::bloqueia()
{
    habilitaEdicao(false);
    // These two are switched off here explicitly, in addition to what habilitaEdicao does with the
    // header; libera has no matching lines for them.
    GroupBoxEntrada->DBEdit2->setEnabled(false);
    GroupBoxEntrada->DBEditValorFrete->setEnabled(false);
}

void TFrmEntradaMercadoria::libera()
{
    habilitaEdicao(true);
    GrdItens->setEnabled(true);
}

void TFrmEntradaMercadoria::copiaTransacao()
{
    // Cleared before reading, so a blank transaction, one not found or a failed read leaves
    // nothing of the previous one. The item entry asks for TransacaoPreco through its callback and
    // would otherwise get the old value.
    TransacaoEmitente.clear();
    TransacaoEstoque.clear();
    TransacaoPreco.clear();
    if (vazio(DBLookupComboBox3))
        return;
    Tela::executa(this, [&] {
        if (const auto t = EntradaMercadoria::LeTransacao(DM->IBDatabase1(), DBLookupComboBox3->currentData().toInt())) {
            TransacaoEmitente = t->emitente;
            TransacaoEstoque = t->estoque;
            TransacaoPreco = t->preco;
        }
    });
}

bool TFrmEntradaMercadoria::recusaEmEdicao()
{
    // True means the command must stop: the warning has been shown and the focus sent back to the
    // header.
    if (!m_editando)
        return false;
    Dialogs::warning(GraveAntes, QString(), this);
    foca(GroupBoxEntrada->DBEdit3);
    return true;
}

// ---- note commands

void TFrmEntradaMercadoria::BtnNovoClick()
{
    if (m_editando) {
        Dialogs::warning(GraveAntes, QString(), this);
        foca(GroupBoxEntrada->DBEdit3);
        return;
    }
    if (!VerificaPermissaoBotao(CodigoTela, 2))
        return;
    escondePainel();
    // The new note is stored and committed first and then opened by its key like any other, so
    // items can hang under it. If it is abandoned without items, closeEvent has it discarded.
    int cod = 0;
    if (!Tela::executa(this, [&] {
        Transaction tx(DM->IBDatabase1());
        cod = EntradaMercadoria::NovaNota(tx, Clock::today(), sessao().EditCoEmpresa.toInt());
        tx.commit();
    }))
        return;
    if (!abreNota(cod))
        return;
    // Only after abreNota has filled the fields: copiaTransacao reads the transaction from the
    // combo box, which must already show this note's.
    libera();
    NotaEmLancamento = QStringLiteral("N");
    copiaTransacao();
    foca(GroupBoxEntrada->DBLookupFilial);
}

void TFrmEntradaMercadoria::BtnEditarClick()
{
    if (!VerificaPermissaoBotao(CodigoTela, 4))
        return;
    Panel3->clear();
    if (codEntrada() == 0)
        return;
    // This command also runs when the closing panel sends the user back to the note, so the grid
    // has to take its place again before editing opens.
    escondePainel();
    copiaTransacao();
    libera();
    foca(GroupBoxEntrada->DBEdit3);
}

void TFrmEntradaMercadoria::BtnGravarClick()
{
    // The result is of no use here; closeEvent is the caller that needs it, to know whether a
    // closing panel is pending.
    salva();
}

bool TFrmEntradaMercadoria::salva()
{
    if (!VerificaPermissaoBotao(CodigoTela, 3))
        return false;
    // Shows the warning, moves the focus and returns false, so a refused check can end the save in
    // a single return.
    auto falha = [this](const QString &m, QWidget *foco) {
        Dialogs::warning(m, QString(), this);
        foca(foco);
        return false;
    };
    if (!GroupBoxEntrada->verificaParaGravar())
        return false;
    Panel3->clear();
    if (!m_editando)
        return falha(QStringLiteral("Para Gravar, o usuário deve estar no modo de edição ou Insersão !"), BitBtn3);
    // A single blank is what closeEvent leaves behind. After closing and reopening, Edit followed
    // by F2 stops here, unless a new note was started or the supplier field entered meanwhile,
    // which sets "N".
    if (NotaEmLancamento == QLatin1String(" "))
        return falha(QStringLiteral("Movimento Ainda não Gravado e  nem lançamento,\n"
                                    "Impossível gravar, se deseja lançar Click <F2>\n"
                                    "ou utilize  a  Opçâo (botão) <Fechar F9>, para\n"
                                    "abandonar este Lançamento de Entrada !!!"),
                     BitBtn3);
    // Set before the items are counted, so it stays "S" even when the next check refuses the save.
    NotaEmLancamento = QStringLiteral("S");
    if (documento().linhas() == 0)
        return falha(QStringLiteral("Movimento sem lançamento, Impossível Gravar, \n"
                                    "utilize a Opçâo(botão) <Fechar F9>, para  \n"
                                    "abandonar este Lançamento de Entrada !!!"),
                     BitBtn3);
    if (!gravaNota())
        return false;
    // The note is stored and closed from here on: the half-typed item is dropped and the fields
    // are locked before the panel appears.
    cancelaItem();
    bloqueia();
    // Only the panel is read here. A failure returns false although the note is already stored, so
    // closeEvent will not wait for a confirmation that can't come.
    if (!Tela::executaVerificada(this, [&] {
            Transaction tx(DM->IBDatabase1());
            const Resultado<FechamentoEntrada::Painel> p = FechamentoEntrada::LePainel(tx, codEntrada());
            if (p)
                mostraPainel(*p);
            return p;
        }))
        return false;
    DBEdit24->setFocus();
    return true;
}

void TFrmEntradaMercadoria::BtnExcluirClick()
{
    if (!VerificaPermissaoBotao(CodigoTela, 7))
        return;
    Panel3->clear();
    // Kept in a variable because it is still needed after the deletion, to look for the
    // neighbouring note.
    const int cod = codEntrada();
    if (cod == 0)
        return;
    if (!Dialogs::ask(QStringLiteral("Deseja Excluir Este Registro?"), QStringLiteral("Exclusão de Registros..."), false,
                      this))
        return;
    Resultado<> excluida;
    if (!Tela::executa(this, [&] {
        excluida = emTransacaoVerificada(DM->IBDatabase1(),
                                         [&](Transaction &tx) { return EntradaMercadoria::ExcluiNota(tx, cod); });
    }))
        return;
    // Reached when the database work ran but the deletion was refused; the note stays on the
    // screen as it was.
    if (!excluida)
        return mostraComoErro(excluida.recusa(), this);
    Dialogs::show(QStringLiteral("Entrada de mercadoria excluida com sucesso !!!"), QString(), this);
    GroupBoxItens->descartaSeriesExcluidas(); // they went with the note
    bloqueia();
    cancelaItem();
    std::optional<int> outra;
    Tela::executa(this, [&] {
        // The previous note is preferred, then the next. With notes 5, 7 and 9, deleting 7 shows 5
        // and deleting 5 shows 7; with none left, the screen gets a blank document.
        outra = EntradaMercadoria::NotaAnterior(DM->IBDatabase1(), cod);
        if (!outra)
            outra = EntradaMercadoria::ProximaNota(DM->IBDatabase1(), cod);
    });
    if (outra)
        abreNota(*outra);
    else {
        novo();
        mostraNota();
    }
}

void TFrmEntradaMercadoria::navega(QPushButton *botao)
{
    if (!VerificaPermissaoBotao(CodigoTela, 1))
        return;
    // Being in edit mode is not enough to block the move: an unchanged note may be left, and the
    // one opened next is shown locked.
    if (m_editando && notaAlterada()) {
        Dialogs::warning(GraveAntes, QString(), this);
        foca(GroupBoxEntrada->DBEdit3);
        return;
    }
    std::optional<int> destino;
    if (!Tela::executa(this, [&] {
        QSqlDatabase db = DM->IBDatabase1();
        const int atual = codEntrada();
        if (botao == PanelComandos->BtnPrimeiro)
            destino = EntradaMercadoria::PrimeiraNota(db);
        else if (botao == PanelComandos->BtnUltimo)
            destino = EntradaMercadoria::UltimaNota(db);
        else if (botao == PanelComandos->BtnAnterior)
            destino = EntradaMercadoria::NotaAnterior(db, atual);
        else
            destino = EntradaMercadoria::ProximaNota(db, atual);
    }))
        return;
    // An empty destination, or a note that can't be read, keeps the current note and its edit
    // state.
    if (destino && abreNota(*destino))
        bloqueia();
}

void TFrmEntradaMercadoria::BtnObsClick()
{
    if (!VerificaPermissaoBotao(CodigoTela, 14))
        return;
    GroupBoxObs->show();
    GroupBoxObs->raise();
    // bloqueia disables the memo, so it is enabled again here and made read-only outside an edit:
    // the text can then be read and scrolled but not changed. Read-only is set at each opening
    // because habilitaEdicao doesn't touch it.
    DBMemo1->setEnabled(true);
    DBMemo1->setReadOnly(!m_editando);
    DBMemo1->setFocus();
}

void TFrmEntradaMercadoria::BtnGerarParcClick()
{
    if (recusaEmEdicao())
        return;
    if (!VerificaPermissaoBotao(CodigoTela, 10))
        return;
    // The payables screen is known only by its registered name, so this file doesn't depend on its
    // class, and its absence is a warning instead of an error.
    if (!RegistroTelas::registrada(QStringLiteral("TFrmDuplicataFornecedor"))) {
        Dialogs::warning(QStringLiteral("As contas a pagar da nota não estão disponíveis."), QString(), this);
        return;
    }
    const int cod = codEntrada();
    // The note's key travels as a text property, since the callback sees the screen as a plain
    // QWidget.
    RegistroTelas::abre(QStringLiteral("TFrmDuplicataFornecedor"), this, false,
                        [cod](QWidget *w) { w->setProperty("CodEntradaAtual", QString::number(cod)); });
}

void TFrmEntradaMercadoria::BtnImprimirClick()
{
    Panel3->clear();
    if (recusaEmEdicao())
        return;
    if (!VerificaPermissaoBotao(CodigoTela, 8))
        return;
    if (documento().linhas() == 0) {
        Dialogs::warning(QStringLiteral("Movimento sem lançamento, Impossível Imprimir, \n"
                                        "utilize a Opçâo(botão) <Fechar F9>, para  \n"
                                        "abandonar este Lançamento de Entrada !!!"),
                         QString(), this);
        foca(BitBtn3);
        escondePainel();
        return;
    }
    // Starts as a refusal, so it holds no panel until PreparaImpressao has delivered one.
    Resultado<FechamentoEntrada::Painel> p = Recusa{};
    if (!Tela::executa(this, [&] {
        p = emTransacaoVerificada(DM->IBDatabase1(),
                                  [&](Transaction &tx) { return FechamentoEntrada::PreparaImpressao(tx, codEntrada()); });
    }))
        return;
    if (!p) {
        Tela::mostra(p.recusa(), this);
        return;
    }
    if (!Tela::executa(this, [&] {
        // The note is read again because the preparation ran in a transaction of its own. This
        // must come before mostraPainel, since abreNota hides the panel. The document itself is
        // offered later, once the panel is confirmed.
        abreNota(codEntrada());
        mostraPainel(*p);
    }))
        return;
    DBEdit24->setFocus();
}

void TFrmEntradaMercadoria::abreCadastro(const QString &classe)
{
    if (!RegistroTelas::registrada(classe)) {
        Dialogs::warning(QStringLiteral("Este cadastro não está disponível."), QString(), this);
        return;
    }
    RegistroTelas::abre(classe, this, true);
    // The other screen may have added or changed records, so the lists are reloaded; mostraNota
    // then puts the note's own values back in the refilled controls.
    GroupBoxEntrada->carregaListas();
    mostraNota();
}

void TFrmEntradaMercadoria::BitBtn3Click()
{
    Panel3->clear();
    // Lasts only when closing is held back: a closing that goes through ends with the blank set in
    // closeEvent.
    NotaEmLancamento = QStringLiteral("S");
    close();
}

void TFrmEntradaMercadoria::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F12: BtnNovoClick(); return;
    case Qt::Key_F2: BtnGravarClick(); return;
    case Qt::Key_F3: BtnLocalizarClick(); return;
    case Qt::Key_F7: BtnGerarParcClick(); return;
    case Qt::Key_F9: BitBtn3Click(); return;
    case Qt::Key_Insert:
        // Outside an edit the key is swallowed and does nothing.
        if (m_editando)
            LancaItemClick();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter walks an item as a scanner user fills it: the bar code
        // (which starts the item), its quantity, then on as Tab does.
        if (GroupBoxItens->avancaComEnter(focusWidget()))
            return;
        // Only line edits and combo boxes pass the focus on; on other controls Enter goes to the
        // base, except on the launch button handled below.
        if (qobject_cast<QLineEdit *>(focusWidget()) || qobject_cast<QComboBox *>(focusWidget())) {
            focusNextChild();
            return;
        }
        if (focusWidget() == BtnLancarItens) { // the last Enter of an item launches it
            BtnLancarItens->click();
            return;
        }
        break;
    case Qt::Key_Escape:
        close();
        return;
    default: break;
    }
    TFrmDocumentoBase::keyPressEvent(event);
}

void TFrmEntradaMercadoria::closeEvent(QCloseEvent *event)
{
    // An item half typed is launched on Yes, as "OK" launches it; when that
    // is refused (the reason shown) the screen stays open on it.
    if (codEntrada() != 0 && GroupBoxItens->digitado()
        && Dialogs::ask(QStringLiteral("Gravar alterações dos itens?"), QStringLiteral("Dados Alterados"), true, this)
        && !lancaItem()) {
        event->ignore();
        return;
    }
    // Read again after the item's launch above. Without a note there is nothing to discard or
    // save, and closing goes straight to the clean-up.
    const int cod = codEntrada();
    if (cod != 0) {
        try {
            // A note left without items goes.
            const Resultado<int> itens =
                EntradaMercadoria::DescartaNotaVazia(DM->IBDatabase1(), cod, !documento().novo());
            // A refusal here, like a DbError below, is shown but doesn't keep the screen open.
            if (!itens)
                mostraComoErro(itens.recusa(), this);
            else if (*itens > 0 && m_editando && notaAlterada()
                     && Dialogs::ask(QStringLiteral("Gravar alterações da nota?"), QStringLiteral("Dados Alterados"),
                                     true, this)) {
                // Yes runs the save as "&Gravar F2" runs it; the screen
                // closes when its closing panel is confirmed. No leaves the
                // changes unsaved.
                event->ignore();
                NotaEmLancamento = QStringLiteral("S");
                // When the save succeeds the flag waits for painelConfirmado, whose close() comes
                // back through here. That second pass doesn't ask again, because salva has locked
                // the note and m_editando is false. When the save is refused the flag is false and
                // the screen simply stays open.
                FecharAposConfirmar = salva();
                return;
            }
        } catch (const DbError &e) {
            Dialogs::error(e.text(), QString(), this);
        }
    }
    NotaEmLancamento = QStringLiteral(" ");
    FecharAposConfirmar = false;
    // What was not saved is abandoned: serials taken off a list stay.
    GroupBoxItens->descartaSeriesExcluidas();
    cancelaItem();
    bloqueia();
    // Lets the next showEvent load the lists and a note again, as on a first opening.
    m_mostrada = false;
    TFrmDocumentoBase::closeEvent(event);
}

// ---- field entry and exit: each part checks and fills its own fields

bool TFrmEntradaMercadoria::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w)
        return TFrmDocumentoBase::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        entra(w);
    } else if (event->type() == QEvent::FocusOut) {
        // Checked when the user leaves for another field of this window: not
        // when the field's own list opens, nor for another window.
        if (m_editando && !verificando() && Form::saidaParaOutroCampo(w, static_cast<QFocusEvent *>(event))) {
            // A check may show a message, which takes the focus away and would start the same
            // check again; the flag stops that second round.
            m_verificando = true;
            const bool ok = sai(w);
            m_verificando = false;
            // A refused field gets the focus back, so the user can't move on before correcting it.
            if (!ok)
                foca(w);
        }
    } else if (event->type() == QEvent::MouseButtonPress && w == DBEditFornecedor) {
        NotaEmLancamento = QStringLiteral("N");
    } else if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        // A search that handled the key consumes it; otherwise the event goes on to the next test
        // and at last to the base.
        if (k->key() == Qt::Key_F8 && GroupBoxEntrada->pesquisa(w))
            return true;
        if (GroupBoxItens->pesquisa(w, k->key()))
            return true;
        // Consumed here so that Esc in an item field gives up the item and doesn't reach
        // keyPressEvent, where it closes the screen.
        if (k->key() == Qt::Key_Escape && GroupBoxItens->contem(w)) {
            cancelaItem();
            BtnLancarItens->setEnabled(true);
            // With no item being entered, lancaItem stores nothing after its checks, and this
            // leads straight to the question about another item.
            LancaItemClick();
            return true;
        }
    }
    return TFrmDocumentoBase::eventFilter(watched, event);
}

void TFrmEntradaMercadoria::entra(QWidget *w)
{
    if (GroupBoxEntrada->contem(w)) {
        GroupBoxEntrada->entra(w);
    } else if (w == DBEdit19 && m_editando && !verificando()) {
        Panel3->setText(QStringLiteral(
            "Informe o Código Barras ou as tecla F8 e F10 para Consulta. O [ESC] Sai do Lançamento"));
        // Guards the header check below as in eventFilter: its message moves the focus, and
        // neither entra nor sai may start another check meanwhile.
        m_verificando = true;
        const bool ok = GroupBoxEntrada->verificaParaItem(true);
        m_verificando = false;
        if (!ok)
            return;
        Panel3->setText(DicaProduto);
        // Coming back to the code field in the middle of an item keeps what was typed; a new item
        // begins only when none is under way.
        if (!GroupBoxItens->inserindo())
            novoItem();
    } else if (GroupBoxItens->contem(w)) {
        GroupBoxItens->entra(w);
    }
}

bool TFrmEntradaMercadoria::sai(QWidget *w)
{
    // True lets the focus go; a widget that belongs to neither part has nothing to check.
    if (GroupBoxEntrada->contem(w))
        return GroupBoxEntrada->sai(w);
    if (GroupBoxItens->contem(w))
        return GroupBoxItens->sai(w);
    return true;
}

// ---- the note's items: posting, returning and deleting lines, serial numbers

bool TFrmEntradaMercadoria::inserindoItem() const
{
    return GroupBoxItens->inserindo();
}

void TFrmEntradaMercadoria::novoItem()
{
    GroupBoxItens->novo();
    GrdItens->setEnabled(true);
}

void TFrmEntradaMercadoria::cancelaItem()
{
    GroupBoxItens->cancela();
}

bool TFrmEntradaMercadoria::lancaItem()
{
    if (!VerificaPermissaoBotao(CodigoTela, 17))
        return false;
    if (!GroupBoxEntrada->verificaParaItem(false))
        return false;
    // With no item under way the method still returns true, so a caller can't take true as proof
    // that a line was stored.
    if (GroupBoxItens->inserindo()) {
        const auto lancado = GroupBoxItens->lanca(documento(), DBEdit9);
        if (!lancado)
            return false;
        const auto &[item, l] = *lancado;
        // The stored document replaces the one on the screen before recarrega, which compares
        // against it; in the opposite order the header from before the launch would be laid over
        // what was just stored.
        mostraDocumento(l.gravado);
        cancelaItem();
        recarrega();
        // Serials are asked only for an item marked "SIM" whose movement is "ENTRADA", and only
        // now, because the dialog needs the key of the stored line. For a quantity of 3 it is
        // given that key and the 3.
        if (item.serie == QLatin1String("SIM") && l.estoque == QLatin1String("ENTRADA")) {
            TFrmSerie serie(l.codId, item.quantidade, this);
            serie.exec();
        }
    }
    return true;
}

void TFrmEntradaMercadoria::LancaItemClick()
{
    if (!lancaItem())
        return;
    // An enabled code field stands for "items can still be entered"; otherwise the question is
    // skipped.
    if (DBEdit19->isEnabled()) {
        if (Dialogs::ask(QStringLiteral("Deseja lançar outro item?"), QStringLiteral("Lançamento de item..."), true, this)) {
            novoItem();
            foca(DBEdit19);
        } else {
            foca(BtnGravar);
        }
    }
}

// ---- the closing panel: the note's totals as typed, checked and corrected
// before "&Gravar F2" closes the note

void TFrmEntradaMercadoria::mostraPainel(const FechamentoEntrada::Painel &p)
{
    // Filled before it is shown, so the values of the previous note never appear.
    Panel1->mostra(p);
    GrdItens->hide();
    Panel1->show();
}

void TFrmEntradaMercadoria::escondePainel()
{
    Panel1->hide();
    GrdItens->show();
}

// The panel confirmed and stored.
void TFrmEntradaMercadoria::painelConfirmado(int cod)
{
    abreNota(cod); // hides the panel, shows what is stored
    bloqueia();
    if (Dialogs::ask(QStringLiteral("Deseja Visualizar Documento?"), QStringLiteral("Impressão..."), true, this)) {
        Tela::executaVerificada(this, [&] {
            const Resultado<Relatorio::Definicao> d = ImpressaoEntrada::definicao(DM->IBDatabase1(), cod);
            // The refusal is returned instead of shown here; executaVerificada receives it as the
            // outcome of the whole step.
            if (!d)
                return Resultado<>(d.recusa());
            RelatorioPreview::mostra(d.valor(), {}, this);
            return Resultado<>();
        });
    }
    if (FecharAposConfirmar)
        close();
    BtnGerarParcClick();
}

// ---- the searches: notes, a supplier's purchases

void TFrmEntradaMercadoria::BtnLocalizarClick()
{
    if (!VerificaPermissaoBotao(CodigoTela, 6))
        return;
    Panel3->clear();
    if (recusaEmEdicao())
        return;
    TFrmPesquisaNotaEntrada pesquisa(this);
    pesquisa.exec();
    // Empty when the search was left without choosing a note; the current one then stays.
    if (pesquisa.notaEncontrada && abreNota(*pesquisa.notaEncontrada))
        bloqueia();
}

void TFrmEntradaMercadoria::BtnLancarClick()
{
    if (recusaEmEdicao())
        return;
    if (!VerificaPermissaoBotao(CodigoTela, 12))
        return;
    if (codEntrada() == 0)
        return;
    // The supplier is chosen before editing opens, so giving up the search leaves the note locked
    // and unchanged.
    const std::optional<int> controle = GroupBoxEntrada->procuraFornecedor();
    if (!controle)
        return;
    copiaTransacao();
    // The fields are opened before the supplier is put in, so the choice is made as part of an
    // edit.
    libera();
    GroupBoxEntrada->escolheFornecedor(*controle);
    foca(DBEditFornecedor);
}

void TFrmEntradaMercadoria::BtnLocalizarComprasClick()
{
    if (recusaEmEdicao())
        return;
    if (!VerificaPermissaoBotao(CodigoTela, 13))
        return;
    const std::optional<QVariant> cod = TFrmPesquisaNotaEntrada::escolheCompra(this);
    if (!cod)
        return;
    // Two kinds of "nothing" differ here: an empty optional means the search was given up and ends
    // silently above, while an invalid value inside it, or a note that can't be opened, gets the
    // warning.
    if (!cod->isValid() || !abreNota(cod->toInt())) {
        Dialogs::warning(QStringLiteral("Mercadoria não encontrada!"), QString(), this);
        return;
    }
    bloqueia();
}
