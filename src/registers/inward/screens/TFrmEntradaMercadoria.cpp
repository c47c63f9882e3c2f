/*
 * Runs the goods-inward screen: header fields write into the document held by the base, items are
 * typed in their own fields and listed read-only, and a closing panel follows a successful save.
 * showEvent fills the lookups and opens a note locked; Novo and Editar unlock it, and Gravar
 * stores and closes it in one transaction, then locks it again. m_editando tells whether the note
 * is open for editing and m_fechando marks a save that also closes the note. Novo stores its empty
 * note at once, so closing the screen deletes a note that still has no items.
 */
#include "registers/inward/screens/TFrmEntradaMercadoria.h"
#include "registers/inward/screens/TelaEntrada.h"

#include "core/Calculos.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/TextosPrincipal.h"
#include "core/Transaction.h"
#include "registers/products/logic/Series.h"
#include "registers/inward/screens/ImpressaoEntrada.h"
#include "reports/RelatorioPreview.h"
#include "registers/products/screens/TFrmItensSerie.h"
#include "registers/inward/screens/TFrmPesquisaNotaEntrada.h"
#include "registers/products/screens/TFrmPesquisaProduto.h"
#include "registers/products/screens/TFrmSerie.h"
#include "ui/CampoNumerico.h"
#include "ui/FormHelpers.h"
#include "ui/ListaConsulta.h"
#include "ui/RegistroTelas.h"
#include "ui/TFrmPesquisa.h"
#include "ui/Tela.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QScopeGuard>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>
#include <iterator>

using namespace TelaEntrada;

// definicaoComFechamento is called before the base is built, so it may do no more with the pointer
// than capture it; the hook follows it later, during a save.
TFrmEntradaMercadoria::TFrmEntradaMercadoria(QWidget *parent)
    : TFrmDocumentoBase({definicaoComFechamento(this), CodigoTela,
                         QStringLiteral("VENDRAL  -   Lançamento de Entrada de Mercadorias")},
                        parent)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    montaTela();
    // Comes after montaTela because it disables widgets that montaTela creates.
    bloqueia();
}

// "&Gravar F2" stores the header and closes the note (items' discount
// shares, repricing, totals) in the same transaction: a refusal of the
// closing stores nothing.
Documento::Definicao TFrmEntradaMercadoria::definicaoComFechamento(TFrmEntradaMercadoria *tela)
{
    Documento::Definicao d = EntradaMercadoria::definicao();
    // The document's save takes no refusal from its hook: the closing's
    // refusal stops the save (everything rolls back) with its message.
    d.gravaJunto = [tela](Transaction &tx, const Documento &doc) {
        // m_fechando is set by BtnGravarClick alone. Another save, such as the one offered by
        // closeEvent, stores the document and leaves the note unclosed.
        if (!tela->m_fechando)
            return;
        const auto r = FechamentoEntrada::Grava(tx, doc.chave().toInt(), sessao().EditCoEmpresa.trimmed().toInt());
        if (!r)
            throw DbError(r.recusa().mensagem);
    };
    return d;
}

void TFrmEntradaMercadoria::montaTela()
{
    // Header fields through the document base (typed values checked against
    // their columns).
    DBEdit2 = campo(QStringLiteral("CODENTRADA"), QStringLiteral("DBEdit2"), QStringLiteral("Controle")).somenteLeitura().edit;
    DBEdit2->setToolTip(QStringLiteral("Controle Automático"));
    DBEdit3 = campo(QStringLiteral("DATA"), QStringLiteral("DBEdit3"), QStringLiteral("Data Emissão")).edit;
    DBEditCodVendedor =
        campo(QStringLiteral("ENTRADA_SAIDA"), QStringLiteral("DBEditCodVendedor"), QStringLiteral("Data Entrada")).edit;
    DBEditFornecedor =
        campo(QStringLiteral("CODFORNCEC"), QStringLiteral("DBEditFornecedor"), QStringLiteral("Código Fornc.")).edit;
    DBEdit6 = campo(QStringLiteral("CODVENDA"), QStringLiteral("DBEdit6"), QStringLiteral("Cod. de Pagto")).edit;
    DBEdit11 = campo(QStringLiteral("NUM_DOC"), QStringLiteral("DBEdit11"), QStringLiteral("Documento")).edit;
    DBEdit11->setToolTip(QStringLiteral("Informe Número da Nota Fiscal de Entrada, padrão numérico"));
    DBEditCFOP = campo(QStringLiteral("CFOP"), QStringLiteral("DBEditCFOP"), QStringLiteral("CFOP (Natureza Operação)")).edit;
    DBEditValorFrete =
        campo(QStringLiteral("VALORFRETE"), QStringLiteral("DBEditValorFrete"), QStringLiteral("Valor Frete")).decimais(2).edit;
    DBEdit9 = campo(QStringLiteral("PORCEN_FRETE"), QStringLiteral("DBEdit9"), QStringLiteral("Indice Frete Compra %")).edit;
    DBEdit12 = campo(QStringLiteral("DTPRIPARCELA"), QStringLiteral("DBEdit12"), QStringLiteral("Data 1° Vencimento")).edit;
    DBE_Chave_Acesso = campo(QStringLiteral("EM_CHAVEACESSO_NF"), QStringLiteral("DBE_Chave_Acesso"),
                             QStringLiteral("Chave de Acesso NFe"))
                           .edit;
    DBE_Chave_Acesso->setMaxLength(45);
    DBE_Serie_NF = campo(QStringLiteral("EM_SERIE_NF"), QStringLiteral("DBE_Serie_NF"), QStringLiteral("Série NF (2 Cha)")).edit;
    DB_Modelo_NF = campo(QStringLiteral("EM_MODELO_NF"), QStringLiteral("DB_Modelo_NF"), QStringLiteral("Modelo NF (3 Cha)")).edit;
    Form::maiusculas(DBE_Serie_NF);
    Form::maiusculas(DB_Modelo_NF);
    // This box and the next three are bound to their columns but read-only, so the user sees the
    // amounts and cannot type over them.
    DBEditTotalProdutos = campo(QStringLiteral("VALORINICIAL"), QStringLiteral("DBEditTotalProdutos"),
                                QStringLiteral("Total dos Produtos"))
                              .somenteLeitura()
                              .decimais(2)
                              .edit;
    DBEditDespesas =
        campo(QStringLiteral("DESPESAS"), QStringLiteral("DBEditDespesas"), QStringLiteral("Despesas Acessórios"))
            .somenteLeitura()
            .decimais(2)
            .edit;
    DBEditTotalIPI = campo(QStringLiteral("TOTAL_IPI"), QStringLiteral("DBEditTotalIPI"), QStringLiteral("Total do IPI"))
                         .somenteLeitura()
                         .decimais(2)
                         .edit;
    DBEditDesconto = campo(QStringLiteral("DESCONTO"), QStringLiteral("DBEditDesconto"), QStringLiteral("Desconto"))
                         .somenteLeitura()
                         .decimais(2)
                         .edit;
    // No column stands behind this box. mostraTotais computes its text from the note, so it has to
    // be called whenever an amount may have changed.
    DBEditValorTotal = Form::edit(QStringLiteral("DBEditValorTotal"), this);
    DBEditValorTotal->setReadOnly(true);

    // The combos are not bound to the document by the base: the handlers below write each choice
    // into it, and mostraNota copies the values back. The size policy takes the width from the
    // twelve-character minimum, so a long supplier name in the list does not widen the header.
    auto combo = [this](const char *nome) {
        auto *c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(nome));
        c->setMinimumContentsLength(12);
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->installEventFilter(this);
        return c;
    };
    DBLookupFilial = combo("DBLookupFilial");
    DBLookupFornecedor = combo("DBLookupFornecedor");
    DBLookupTransPortadora = combo("DBLookupTransPortadora");
    DBLookupComboBox3 = combo("DBLookupComboBox3");
    DBLookupComboBox4 = combo("DBLookupComboBox4");
    DBComboBox1 = combo("DBComboBox1");
    DBComboBox1->addItems(EntradaMercadoria::Tipos());
    DBComboBox1->setToolTip(QStringLiteral("ENTRADA PROVINIENTE DE LANÇAMENTO DE NF. OU INVENTÁRIO "));
    DBLookupComboBox1 = combo("DBLookupComboBox1");

    // QComboBox sends activated for a choice made by the user and not for an index set by code.
    // mostraNota can therefore select the note's values without writing them back as if they had
    // been chosen.
    connect(DBLookupFilial, &QComboBox::activated, this,
            [this] { define(QStringLiteral("CODEMPRESA"), DBLookupFilial->currentData().toInt()); });
    // The code box beside the combo shows the same CODFORNCEC column, so its text is brought into
    // line by hand after the document is written.
    connect(DBLookupFornecedor, &QComboBox::activated, this, [this] {
        define(QStringLiteral("CODFORNCEC"), DBLookupFornecedor->currentData().toInt());
        DBEditFornecedor->setText(DBLookupFornecedor->currentData().toString());
    });
    connect(DBLookupTransPortadora, &QComboBox::activated, this, [this] {
        define(QStringLiteral("CODTRANSPORT"), DBLookupTransPortadora->currentData().toInt());
        mostraTotais();
    });
    // The cached settings belong to the chosen transaction and are read again at once; otherwise
    // they would still describe the previous one.
    connect(DBLookupComboBox3, &QComboBox::activated, this, [this] {
        define(QStringLiteral("CODDOCUMENTO"), DBLookupComboBox3->currentData().toInt());
        copiaTransacao();
    });
    connect(DBLookupComboBox4, &QComboBox::activated, this, [this] {
        define(QStringLiteral("CODVENDA"), DBLookupComboBox4->currentData().toInt());
        DBEdit6->setText(DBLookupComboBox4->currentData().toString());
    });
    connect(DBComboBox1, &QComboBox::activated, this,
            [this] { define(QStringLiteral("STATUS"), DBComboBox1->currentText()); });
    // The CFOP is written as text, unlike the lookups above, which write their codes as integers.
    connect(DBLookupComboBox1, &QComboBox::activated, this, [this] {
        define(QStringLiteral("CFOP"), DBLookupComboBox1->currentData().toString());
        DBEditCFOP->setText(DBLookupComboBox1->currentData().toString());
    });

    // Events for these boxes reach this screen's eventFilter before the boxes themselves. The
    // freight box is left out: bloqueia disables it and libera does not open it again.
    for (QLineEdit *e : {DBEdit3, DBEditCodVendedor, DBEditFornecedor, DBEdit6, DBEdit11, DBEditCFOP, DBEdit9,
                         DBEdit12, DBE_Chave_Acesso, DBE_Serie_NF, DB_Modelo_NF})
        e->installEventFilter(this);

    // Item fields.
    DBEdit18 = Form::edit(QStringLiteral("DBEdit18"), this);
    DBEdit18->setToolTip(QStringLiteral("Digite - F2"));
    DBEdit19 = Form::edit(QStringLiteral("DBEdit19"), this);
    DBEdit19->setMaxLength(13);
    DBEdit20 = Form::edit(QStringLiteral("DBEdit20"), this);
    DBEdit20->setReadOnly(true);
    DBEdit21 = Form::edit(QStringLiteral("DBEdit21"), this);
    DBEdit22 = Form::edit(QStringLiteral("DBEdit22"), this);
    DBEditIPI = Form::edit(QStringLiteral("DBEditIPI"), this);
    DBEditICMS = Form::edit(QStringLiteral("DBEditICMS"), this);
    // Four characters leave room for a rate such as 12,5 but not for 12,75.
    DBEditIPI->setMaxLength(4);
    DBEditICMS->setMaxLength(4);
    for (QLineEdit *e : {DBEdit18, DBEdit19, DBEdit20, DBEdit21, DBEdit22, DBEditIPI, DBEditICMS})
        e->installEventFilter(this);
    // The item's numbers under the checked number (ui/CampoNumerico.h), with
    // the limits and words of the item's own checks: what is not a number,
    // not finite, negative or too large is refused where it was typed. A
    // quantity of zero passes to the screen's own check, which sends the
    // user back to the bar code; the unit's fraction rule is the screen's.
    {
        Numero::Regra quantidade;
        quantidade.rotulo = QStringLiteral("Quant.");
        quantidade.maximo = EntradaMercadoria::MaximoValor();
        // The quantity has its own wording for a negative number; the price, total and rate rules
        // below set a label and a maximum and keep the default words.
        quantidade.seNegativo = QStringLiteral("Você deve informar a quantidade");
        CampoNumerico::instala(DBEdit18, quantidade);
        // A fresh rule is built on each pass, so nothing carries over from one box to the next.
        // fromUtf8 is needed because of the ç in the first label.
        for (auto [edit, rotulo] : {std::pair{DBEdit21, "Preço Compra"}, std::pair{DBEdit22, "Valor Total"}}) {
            Numero::Regra r;
            r.rotulo = QString::fromUtf8(rotulo);
            r.maximo = EntradaMercadoria::MaximoValor();
            CampoNumerico::instala(edit, r);
        }
        for (auto [edit, rotulo] : {std::pair{DBEditIPI, "I.P.I."}, std::pair{DBEditICMS, "ICMS"}}) {
            Numero::Regra r;
            r.rotulo = QString::fromUtf8(rotulo);
            r.maximo = EntradaMercadoria::MaximoTaxa;
            CampoNumerico::instala(edit, r);
        }
    }
    BtnLancarItens = Form::botao(QStringLiteral("BtnLancarItens"), QStringLiteral("OK"), 17, this);
    BtnLancaItem = Form::botao(QStringLiteral("BtnLancaItem"), QStringLiteral("&Lançar Insert"), 17, this);
    BtnDevolucao = Form::botao(QStringLiteral("BtnDevolucao"), QStringLiteral("E&xclui Itens"), 18, this);
    // OK at the end of the item fields and the Insert button carry the same tag, 17, and run the
    // same command, so a change to the launch reaches both.
    connect(BtnLancarItens, &QPushButton::clicked, this, [this] { LancaItemClick(); });
    connect(BtnLancaItem, &QPushButton::clicked, this, [this] { LancaItemClick(); });
    connect(BtnDevolucao, &QPushButton::clicked, this, [this] { BtnDevolucaoClick(); });

    // The lines: read-only, painted in alternate colours; popup and double click.
    GrdItens->setObjectName(QStringLiteral("DBGrid2"));
    // The order of these calls fixes the column numbers: CODBARRAS is 0, DESCRICAO is 2 and
    // UNIDADE is 3. The sizing below addresses those columns by number, so a column inserted here
    // shifts it.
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
    // The text colour is set together with both backgrounds. If it came from the desktop theme, a
    // dark theme could put light text on white or cyan rows.
    QPalette pal = GrdItens->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::AlternateBase, Qt::cyan);
    pal.setColor(QPalette::Text, Qt::black);
    GrdItens->setPalette(pal);
    // The model has to take in the columns declared above before the header is touched, because a
    // section must exist before its resize mode can be set. The cast is unchecked: the grid's
    // model must be a ModeloLinhas.
    static_cast<ModeloLinhas *>(GrdItens->model())->recarrega();
    GrdItens->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    // Wide enough for thirteen digits plus a margin, matching the thirteen characters DBEdit19
    // accepts.
    GrdItens->setColumnWidth(0, GrdItens->fontMetrics().horizontalAdvance(QStringLiteral("0000000000000")) + 12);
    GrdItens->setColumnWidth(3, 70);
    // With this policy Qt builds the popup from the grid's own actions, in the order they are
    // added. FecharMenu needs no handler, since choosing an entry already closes the popup.
    GrdItens->setContextMenuPolicy(Qt::ActionsContextMenu);
    ExcluirItem = new QAction(QStringLiteral("Excluir Item"), GrdItens);
    ExcluirItem->setObjectName(QStringLiteral("ExcluirItem"));
    NumeroSequencia = new QAction(QStringLiteral("Número de sequência do Item"), GrdItens);
    NumeroSequencia->setObjectName(QStringLiteral("NumeroSequencia"));
    FecharMenu = new QAction(QStringLiteral("Fechar"), GrdItens);
    FecharMenu->setObjectName(QStringLiteral("FecharMenu"));
    GrdItens->addActions({ExcluirItem, NumeroSequencia, FecharMenu});
    connect(ExcluirItem, &QAction::triggered, this, [this] { ExcluirItemClick(); });
    connect(NumeroSequencia, &QAction::triggered, this, [this] { NumeroSequenciaClick(); });
    connect(GrdItens, &QAbstractItemView::doubleClicked, this, [this] { ListaSeries(); });

    // The base's buttons under this screen's captions and keys.
    for (QPushButton *b : {BtnNovo, BtnGravar, BtnFechar, BtnIncluirItem, BtnExcluirItem})
        b->disconnect(this);
    // Items are launched and removed through this screen's own buttons, so the base's pair is
    // disconnected and hidden.
    BtnIncluirItem->hide();
    BtnExcluirItem->hide();
    BtnNovo->setText(QStringLiteral("&Novo F12"));
    setTag(BtnNovo, 2);
    BtnGravar->setText(QStringLiteral("&Gravar F2"));
    setTag(BtnGravar, 3);
    // BitBtn3 and BtnFechar are one and the same button under two pointers. After the rename, a
    // lookup by object name finds it as BitBtn3.
    BitBtn3 = BtnFechar;
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setText(QStringLiteral("&Fechar [F9]  "));
    // The base's connections to these buttons were cut above; without that, one click would run
    // the base's action as well as this screen's.
    connect(BtnNovo, &QPushButton::clicked, this, [this] { BtnNovoClick(); });
    connect(BtnGravar, &QPushButton::clicked, this, [this] { BtnGravarClick(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });

    // Builds a command button from a member function. Without a focus policy the button does not
    // take the focus when clicked, so the field being typed in keeps it.
    auto botao = [this](const char *nome, const QString &texto, int tag, void (TFrmEntradaMercadoria::*acao)()) {
        QPushButton *b = Form::botao(QString::fromLatin1(nome), texto, tag, this);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, acao] { (this->*acao)(); });
        return b;
    };
    // The tag given here is repeated as a literal in the handler's permission check, for example 4
    // in BtnEditarClick and 10 in BtnGerarParcClick. Change both together.
    BtnEditar = botao("BtnEditar", QStringLiteral("E&ditar"), 4, &TFrmEntradaMercadoria::BtnEditarClick);
    BtnLocalizar = botao("BtnLocalizar", QStringLiteral("L&ocalizar F3"), 6, &TFrmEntradaMercadoria::BtnLocalizarClick);
    BtnExcluir = botao("BtnExcluir", QStringLiteral("&Excluir"), 7, &TFrmEntradaMercadoria::BtnExcluirClick);
    BtnImprimir = botao("BtnImprimir", QStringLiteral("&Imprimir"), 8, &TFrmEntradaMercadoria::BtnImprimirClick);
    BtnGerarParc = botao("BtnGerarParc", QStringLiteral("Cont.  Pagar F7"), 10, &TFrmEntradaMercadoria::BtnGerarParcClick);
    BtnTransportadora = Form::botao(QStringLiteral("BtnTransportadora"), QStringLiteral("Transportadora"), 11, this);
    BtnLancar = botao("BtnLancar", QStringLiteral("Lançar"), 12, &TFrmEntradaMercadoria::BtnLancarClick);
    BtnLocalizarCompras = botao("BtnLocalizarCompras", QStringLiteral("Localizar Compras"), 13,
                                &TFrmEntradaMercadoria::BtnLocalizarComprasClick);
    BtnObs = botao("BtnObs", QStringLiteral("Observações"), 14, &TFrmEntradaMercadoria::BtnObsClick);
    BtnProdutos = Form::botao(QStringLiteral("BtnProdutos"), QStringLiteral("Produtos"), 15, this);
    BtnFornecedor = Form::botao(QStringLiteral("BtnFornecedor"), QStringLiteral("Fornecedor"), 16, this);
    for (QPushButton *b : {BtnTransportadora, BtnProdutos, BtnFornecedor})
        b->setFocusPolicy(Qt::NoFocus);
    // These three buttons differ in nothing but the screen they open, so one handler serves them
    // and takes the permission number from the button's tag. The loop variables are captured by
    // value because the handler outlives the loop.
    for (auto [b, classe] : {std::pair{BtnTransportadora, QStringLiteral("TFrmTransportadora")},
                             std::pair{BtnProdutos, QStringLiteral("TFrmProdutos")},
                             std::pair{BtnFornecedor, QStringLiteral("TFrmFornecedores")}})
        connect(b, &QPushButton::clicked, this, [this, b, classe] {
            if (VerificaPermissaoBotao(CodigoTela, tagOf(b)))
                abreCadastro(classe);
        });
    // All four navigation buttons share one callback. navega tells them apart by comparing the
    // button it receives with the pointers stored below.
    const Form::Navegacao nav = Form::navegacao(this, [this](QPushButton *b) { navega(b); });
    BarraNavegacao = nav.barra;
    BtnPrimeiro = nav.primeiro;
    BtnAnterior = nav.anterior;
    BtnProximo = nav.proximo;
    BtnUltimo = nav.ultimo;

    Panel3 = Form::painelMensagem(QStringLiteral("Panel3"), this);

    // Remarks reach the document through define, which drops a text equal to the one already
    // there.
    const Form::Observacoes obs = Form::observacoes(
        QStringLiteral("BtnFecharObs"), this, QStringLiteral("ENTRADAMERCADORIA"), QStringLiteral("OBS"),
        [this](const QString &t) { define(QStringLiteral("OBS"), t); }, BtnGravar);
    GroupBoxObs = obs.grupo;
    DBMemo1 = obs.memo;

    // ---- layout
    auto *entrada = new QGroupBox(QStringLiteral("Entrada"), this);
    entrada->setObjectName(QStringLiteral("GroupBoxEntrada"));
    Cabecalho->setParent(entrada);
    auto *g = new QGridLayout(Cabecalho);
    g->setContentsMargins(0, 0, 0, 0);
    int linha = 0, col = 0;
    // Places a caption and its widget on a grid of three pairs a row, six grid columns in all.
    // Controle, Empresa/Filial and Data Emissão fill row 0, so Data Entrada wraps to row 1. A span
    // of 2 starting at pair 0 puts the caption in column 0 and stretches the widget over columns 1
    // to 3, and the next caption lands in column 4.
    auto poe = [&](const QString &rotulo, QWidget *w, int span = 1) {
        if (col + span > 3) {
            ++linha;
            col = 0;
        }
        g->addWidget(Form::rotulo(rotulo, Cabecalho), linha, col * 2);
        g->addWidget(w, linha, col * 2 + 1, 1, span * 2 - 1);
        col += span;
    };
    // Puts a short code box and its lookup in one cell. The lookup has the stretch, so it takes
    // the width that the code box's maximum leaves over.
    auto dupla = [&](QWidget *a, QWidget *b) {
        auto *w = new QWidget(Cabecalho);
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(a);
        h->addWidget(b, 1);
        return w;
    };
    DBEdit2->setMaximumWidth(90);
    DBEditFornecedor->setMaximumWidth(60);
    DBEdit6->setMaximumWidth(40);
    DBEditCFOP->setMaximumWidth(50);
    // The sample is one digit longer than a full date, so the box stays a little wider than what
    // it has to show.
    for (QLineEdit *e : {DBEdit3, DBEditCodVendedor, DBEdit12})
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")));
    poe(QStringLiteral("Controle"), DBEdit2);
    poe(QStringLiteral("Empresa/Filial"), DBLookupFilial);
    poe(QStringLiteral("Data Emissão"), DBEdit3);
    poe(QStringLiteral("Data Entrada"), DBEditCodVendedor);
    poe(QStringLiteral("Data 1° Vencimento"), DBEdit12);
    poe(QStringLiteral("Tipo"), DBComboBox1);
    poe(QStringLiteral("Código Fornc. / Nome"), dupla(DBEditFornecedor, DBLookupFornecedor), 2);
    poe(QStringLiteral("Documento"), DBEdit11);
    poe(QStringLiteral("Nome Transportadora"), DBLookupTransPortadora, 2);
    poe(QStringLiteral("Valor Frete"), DBEditValorFrete);
    poe(QStringLiteral("Tipo de venda/ Transação"), DBLookupComboBox3, 2);
    poe(QStringLiteral("Indice Frete Compra %"), DBEdit9);
    poe(QStringLiteral("Cod. de Pagto / Tipo"), dupla(DBEdit6, DBLookupComboBox4), 2);
    poe(QStringLiteral("Série NF (2 Cha)"), DBE_Serie_NF);
    poe(QStringLiteral("CFOP (Natureza Operação)"), dupla(DBEditCFOP, DBLookupComboBox1), 2);
    poe(QStringLiteral("Modelo NF (3 Cha)"), DB_Modelo_NF);
    poe(QStringLiteral("Chave de Acesso NFe"), DBE_Chave_Acesso, 3);
    // The odd columns hold the widgets; stretching them alone keeps the captions at their natural
    // width.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setColumnStretch(5, 1);
    auto *le = new QVBoxLayout(entrada);
    le->addWidget(Cabecalho);

    auto *totais = new QGroupBox(QStringLiteral("Total dos Produtos"), this);
    totais->setObjectName(QStringLiteral("GroupBoxTotais"));
    auto *lt = new QHBoxLayout(totais);
    auto total = [&](const QString &r, QLineEdit *e) {
        lt->addWidget(Form::rotulo(r, totais));
        lt->addWidget(e);
    };
    total(QStringLiteral("Total dos Produtos"), DBEditTotalProdutos);
    total(QStringLiteral("Despesas Acessórios"), DBEditDespesas);
    total(QStringLiteral("Total do IPI"), DBEditTotalIPI);
    total(QStringLiteral("Desconto"), DBEditDesconto);
    total(QStringLiteral("Total"), DBEditValorTotal);

    auto *itens = new QGroupBox(QStringLiteral("Itens"), this);
    itens->setObjectName(QStringLiteral("GroupBoxItens"));
    auto *li = new QGridLayout(itens);
    const QList<std::pair<QString, QWidget *>> camposItem{
        {QStringLiteral("Quant."), DBEdit18},       {QStringLiteral("Cod.Barras/Interno"), DBEdit19},
        {QStringLiteral("Histórico"), DBEdit20},    {QStringLiteral("Preço Compra"), DBEdit21},
        {QStringLiteral("Valor Total"), DBEdit22},  {QStringLiteral("I.P.I."), DBEditIPI},
        {QStringLiteral("ICMS"), DBEditICMS}};
    // Captions go in row 0 with the fields under them in row 1, one column per item field.
    for (int i = 0; i < camposItem.size(); ++i) {
        li->addWidget(Form::rotulo(camposItem[i].first, itens), 0, i);
        li->addWidget(camposItem[i].second, 1, i);
    }
    li->setColumnStretch(2, 3);
    // There are seven item fields in columns 0 to 6, so OK lands in column 7 beside the last one,
    // and the launch and delete buttons are stacked in column 8. Taking the numbers from the list
    // keeps them right when a field is added.
    li->addWidget(BtnLancarItens, 1, int(camposItem.size()));
    li->addWidget(BtnLancaItem, 0, int(camposItem.size()) + 1);
    li->addWidget(BtnDevolucao, 1, int(camposItem.size()) + 1);
    DBEdit18->setMaximumWidth(70);
    DBEdit19->setMinimumWidth(120);
    DBEditIPI->setMaximumWidth(50);
    DBEditICMS->setMaximumWidth(50);
    DBEdit21->setMaximumWidth(90);
    DBEdit22->setMaximumWidth(90);
    for (QLineEdit *e : {DBEditTotalProdutos, DBEditDespesas, DBEditTotalIPI, DBEditDesconto, DBEditValorTotal})
        e->setMaximumWidth(90);

    auto *botoes = Form::painelBotoes(QStringLiteral("PanelBotoes"), true,
                                      {BtnNovo, BtnGravar, BtnEditar, BtnLocalizar, BtnExcluir, BtnImprimir,
                                       BtnGerarParc, BtnLancar, BtnLocalizarCompras, BtnObs, BtnProdutos, BtnFornecedor,
                                       BtnTransportadora, BitBtn3},
                                      this);
    botoes->setMaximumWidth(140);
    GroupBoxObs->setMaximumWidth(140);
    auto *direita = new QVBoxLayout;
    direita->addWidget(BarraNavegacao);
    direita->addWidget(botoes, 1);
    direita->addWidget(GroupBoxObs, 1);

    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(entrada);
    esquerda->addWidget(totais);
    esquerda->addWidget(itens);
    esquerda->addWidget(GrdItens, 1);
    // Has to run before the next line, which places Panel1 in the layout under the grid.
    montaPainel();
    esquerda->addWidget(Panel1, 1);
    auto *meio = new QHBoxLayout;
    meio->addLayout(esquerda, 1);
    meio->addLayout(direita);
    auto *principal = new QVBoxLayout(this);
    principal->setContentsMargins(6, 6, 6, 6);
    principal->addLayout(meio, 1);
    principal->addWidget(Panel3);

    // Tab order: header, then the item fields.
    QWidget *ordem[] = {DBLookupFilial, DBEdit3, DBEditCodVendedor, DBEditFornecedor, DBLookupFornecedor,
                        DBLookupTransPortadora, DBLookupComboBox3, DBEdit6, DBLookupComboBox4, DBComboBox1,
                        DBEdit11, DBEditCFOP, DBLookupComboBox1, DBEdit9, DBEdit12, DBE_Serie_NF,
                        DBE_Chave_Acesso, DB_Modelo_NF, DBEdit18, DBEdit19, DBEdit21, DBEdit22, DBEditIPI,
                        DBEditICMS, BtnLancarItens};
    // setTabOrder links one pair at a time, so the chain is built from front to back.
    // keyPressEvent steps along this same chain with focusNextChild, so a change of order here
    // also changes where Enter goes.
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    // These boxes take no typing, so Tab, Enter and the mouse all pass them by.
    for (QWidget *w : {static_cast<QWidget *>(DBEdit2), static_cast<QWidget *>(DBEditValorFrete),
                       static_cast<QWidget *>(DBEdit20), static_cast<QWidget *>(DBEditTotalProdutos),
                       static_cast<QWidget *>(DBEditDespesas), static_cast<QWidget *>(DBEditTotalIPI),
                       static_cast<QWidget *>(DBEditDesconto), static_cast<QWidget *>(DBEditValorTotal)})
        w->setFocusPolicy(Qt::NoFocus);
    resize(1000, 700);
}

// Fills the six lookups that come from tables; DBComboBox1 is not among them, as its fixed list is
// set once in montaTela. Selecting the note's own values is left to mostraNota, so a reload with a
// note on screen must be followed by it, as abreCadastro does.
void TFrmEntradaMercadoria::carregaListas()
{
    // The keys kept as text, so that a code of any numeric type finds them.
    using ListaConsulta::liga;
    const ListaConsulta::Opcoes o{.chave = ListaConsulta::Chave::Texto};
    ListaConsulta::atualiza({liga(DBLookupFilial, Listas::empresas(), o),
                             liga(DBLookupFornecedor, Listas::fornecedores(Listas::NomeFornecedor::RazaoSocial), o),
                             liga(DBLookupTransPortadora, Listas::transportadoras(), o),
                             liga(DBLookupComboBox3, Listas::transacoesDeEntrada(), o),
                             liga(DBLookupComboBox4, Listas::tiposVenda(Listas::Ordem::Codigo), o),
                             liga(DBLookupComboBox1, Listas::cfops(QStringLiteral("E")), o)},
                            nullptr);
}

void TFrmEntradaMercadoria::showEvent(QShowEvent *event)
{
    TFrmDocumentoBase::showEvent(event);
    // Qt sends a show event on every show, including a return from minimised. The flag keeps the
    // opening steps to one run until closeEvent resets it; otherwise restoring the window would
    // reopen a note over the user's work.
    if (m_mostrada)
        return;
    m_mostrada = true;
    Panel3->clear();
    carregaListas();
    TransacaoEmitente.clear();
    TransacaoEstoque.clear();
    TransacaoPreco.clear();
    // Whoever opens the screen can ask for a note by setting this property before showing it. When
    // it is not set, the variant is invalid and the last note is opened; with no note at all, none
    // is opened.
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
    // Left to the event loop, so that the window finishes showing before a new note is created. A
    // caller that asked for a given note does not get a new one instead.
    if (!inicial.isValid() && textosPrincipal().NovoRegistroAutomatico)
        QTimer::singleShot(0, this, [this] { BtnNovoClick(); });
}

// Returns 0 when the document has no key. BtnEditarClick, BtnExcluirClick and closeEvent take 0 as
// having no note to work on.
int TFrmEntradaMercadoria::codEntrada() const
{
    const QVariant c = documento().chave();
    return c.isNull() || !c.isValid() ? 0 : c.toInt();
}

// Shows another note. The closing panel and a half-typed item belong to the note being left, so
// both go before the new one is shown, but not when the opening fails. Locking is not touched
// here: the caller follows with bloqueia or libera.
bool TFrmEntradaMercadoria::abreNota(int cod)
{
    if (!abre(cod))
        return false;
    escondePainel();
    cancelaItem();
    mostraNota();
    return true;
}

// Reads the note again without losing unsaved header changes. If NUM_DOC is stored as 100 and the
// user has typed 123, the fresh document reads 100 and receives 123 again. VALORINICIAL is left
// out so that the stored total replaces the old one. A failed read returns with the screen as it
// was.
void TFrmEntradaMercadoria::recarrega()
{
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
    // mostraNota reads documento(), so the merged document has to be in place first.
    mostraDocumento(novo);
    mostraNota();
}

// Returning false stops the save. The values are checked first, since that needs nothing but the
// document; the header is then checked against the database. Both look at the document passed in,
// which holds what is about to be stored.
bool TFrmEntradaMercadoria::antesDeGravar(Documento &d)
{
    if (const Resultado<> r = EntradaMercadoria::ConfereValores(d); !r) {
        Tela::mostra(r.recusa(), this);
        return false;
    }
    Resultado<> cabecalho;
    // A database failure refuses the save too. In that case cabecalho has not been filled in and
    // must not be consulted.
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

// The lookups, the remarks and the grand total are filled by this screen and not by the base, so
// they are shown again once the save is done.
void TFrmEntradaMercadoria::depoisDeGravar()
{
    mostraNota();
}

void TFrmEntradaMercadoria::mostraNota()
{
    const EntradaMercadoria::Nota n = EntradaMercadoria::notaDe(documento());
    const Documento &d = documento();
    selecionaDado(DBLookupFilial, d.valor(QStringLiteral("CODEMPRESA")));
    selecionaDado(DBLookupFornecedor, d.valor(QStringLiteral("CODFORNCEC")));
    selecionaDado(DBLookupTransPortadora, d.valor(QStringLiteral("CODTRANSPORT")));
    selecionaDado(DBLookupComboBox3, d.valor(QStringLiteral("CODDOCUMENTO")));
    selecionaDado(DBLookupComboBox4, d.valor(QStringLiteral("CODVENDA")));
    selecionaDado(DBLookupComboBox1, n.cfop);
    // A status that is not in the list gives index -1, which leaves the combo empty instead of
    // showing the previous note's type.
    DBComboBox1->setCurrentIndex(DBComboBox1->findText(n.status));
    DBMemo1->setPlainText(n.obs);
    mostraTotais();
}

void TFrmEntradaMercadoria::mostraTotais()
{
    DBEditValorTotal->setText(dinheiro(EntradaMercadoria::notaDe(documento()).total()));
}

void TFrmEntradaMercadoria::define(const QString &coluna, const QVariant &valor)
{
    const QVariant atual = documento().valor(coluna);
    // Skips a value that is already there, so choosing the same entry again does not mark the note
    // as altered and bring up the warnings in navega and closeEvent. Nullness is compared as well
    // as text because a null and an empty string both read as empty text, yet count as different
    // values.
    if (atual.isNull() == valor.isNull() && atual.toString() == valor.toString())
        return;
    doc().define(coluna, valor);
}

// The header and item fields that only an edit opens.
void TFrmEntradaMercadoria::habilitaEdicao(bool sim)
{
    // The flag and the widgets change together, which keeps m_editando in step with what the user
    // can type in. BtnGravar is not in the list: it stays clickable, and BtnGravarClick explains
    // the refusal when no edit is open.
    m_editando = sim;
    for (QWidget *w : std::initializer_list<QWidget *>{
             DBLookupFilial, DBEdit3, DBEditCodVendedor, DBEditFornecedor, DBLookupFornecedor, DBLookupTransPortadora,
             DBLookupComboBox3, DBEdit6, DBLookupComboBox4, DBComboBox1, DBEdit11, DBEditCFOP, DBLookupComboBox1,
             DBEdit9, DBEdit12, DBE_Chave_Acesso, DBE_Serie_NF, DB_Modelo_NF, DBMemo1, DBEdit18, DBEdit19, DBEdit21,
             DBEdit22, DBEditIPI, DBEditICMS, BtnLancarItens, BtnLancaItem, BtnDevolucao})
        w->setEnabled(sim);
}

void TFrmEntradaMercadoria::bloqueia()
{
    habilitaEdicao(false);
    // The control number and the freight are not in habilitaEdicao's list, so they stay disabled
    // through a later libera.
    DBEdit2->setEnabled(false);
    DBEditValorFrete->setEnabled(false);
}

void TFrmEntradaMercadoria::libera()
{
    habilitaEdicao(true);
    GrdItens->setEnabled(true);
}

// Copies the chosen transaction's three settings. They are cleared first, so an empty combo, an
// unknown transaction or a failed read leaves them blank and not with the values of the
// transaction before.
void TFrmEntradaMercadoria::copiaTransacao()
{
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

// Returns true when the command must stop, with the warning already shown. It refuses any open
// edit, even one with no changes, which is stricter than the test in navega.
bool TFrmEntradaMercadoria::recusaEmEdicao()
{
    if (!m_editando)
        return false;
    Dialogs::warning(GraveAntes, QString(), this);
    foca(DBEdit3);
    return true;
}

// The widget is also the timer's context, so the call is dropped if the widget is destroyed before
// the timer fires.
void TFrmEntradaMercadoria::foca(QWidget *w)
{
    // After the focus change in progress.
    QTimer::singleShot(0, w, [w] { w->setFocus(Qt::OtherFocusReason); });
}

// ---- note commands

void TFrmEntradaMercadoria::BtnNovoClick()
{
    if (m_editando) {
        Dialogs::warning(GraveAntes, QString(), this);
        foca(DBEdit3);
        return;
    }
    if (!VerificaPermissaoBotao(CodigoTela, 2))
        return;
    escondePainel();
    int cod = 0;
    // The note is committed before it is opened because abreNota reads it from the database. From
    // here on an abandoned note exists as a row, and closeEvent removes it if it has no items.
    if (!Tela::executa(this, [&] {
        Transaction tx(DM->IBDatabase1());
        cod = EntradaMercadoria::NovaNota(tx, Clock::today(), sessao().EditCoEmpresa.toInt());
        tx.commit();
    }))
        return;
    if (!abreNota(cod))
        return;
    libera();
    NotaEmLancamento = QStringLiteral("N");
    // Reads the transaction from the combo, so it has to come after abreNota has selected the new
    // note's values.
    copiaTransacao();
    foca(DBLookupFilial);
}

void TFrmEntradaMercadoria::BtnEditarClick()
{
    if (!VerificaPermissaoBotao(CodigoTela, 4))
        return;
    Panel3->clear();
    if (codEntrada() == 0)
        return;
    escondePainel();
    // Editing does not reopen the note, so the settings are read for the transaction now shown in
    // the combo.
    copiaTransacao();
    libera();
    foca(DBEdit3);
}

void TFrmEntradaMercadoria::BtnGravarClick()
{
    if (!VerificaPermissaoBotao(CodigoTela, 3))
        return;
    // Shows the message and sends the user to the field to correct. It returns nothing, so each
    // check below can warn and leave in one statement.
    auto falha = [this](const QString &m, QWidget *foco) {
        Dialogs::warning(m, QString(), this);
        foca(foco);
    };
    if (vazio(DBLookupFornecedor))
        return falha(QStringLiteral("Fornecedor deve ser informado!!"), DBEditFornecedor);
    if (vazio(DBLookupTransPortadora))
        return falha(QStringLiteral("Transportadora deve ser informada!!"), DBLookupTransPortadora);
    if (DBEdit6->text().trimmed().isEmpty())
        return falha(QStringLiteral("Tipo de pagamento deve ser informado!!"), DBEdit6);
    Panel3->clear();
    if (!m_editando)
        return falha(QStringLiteral("Para Gravar, o usuário deve estar no modo de edição ou Insersão !"), BitBtn3);
    // A single blank is what closeEvent leaves behind; BtnNovoClick replaces it with N.
    if (NotaEmLancamento == QLatin1String(" "))
        return falha(QStringLiteral("Movimento Ainda não Gravado e  nem lançamento,\n"
                                    "Impossível gravar, se deseja lançar Click <F2>\n"
                                    "ou utilize  a  Opçâo (botão) <Fechar F9>, para\n"
                                    "abandonar este Lançamento de Entrada !!!"),
                     BitBtn3);
    NotaEmLancamento = QStringLiteral("S");
    // A note without items is refused here, before the save and its closing are started.
    if (documento().linhas() == 0)
        return falha(QStringLiteral("Movimento sem lançamento, Impossível Gravar, \n"
                                    "utilize a Opçâo(botão) <Fechar F9>, para  \n"
                                    "abandonar este Lançamento de Entrada !!!"),
                     BitBtn3);
    // Raised around this one save so that the hook from definicaoComFechamento closes the note in
    // the same transaction. It is lowered before the result is looked at, so a refused save does
    // not make a later plain save close the note.
    m_fechando = true;
    const bool gravou = grava();
    m_fechando = false;
    // A failed save returns with the edit still open and the item fields untouched, so the user
    // can correct and try again.
    if (!gravou)
        return;
    cancelaItem();
    bloqueia();
    // The panel is read in a transaction of its own after the save. If this read fails, the note
    // is already stored and locked, and just the panel is missing.
    if (!Tela::executa(this, [&] {
        Transaction tx(DM->IBDatabase1());
        mostraPainel(FechamentoEntrada::LePainel(tx, codEntrada()));
    }))
        return;
    DBEdit24->setFocus();
}

void TFrmEntradaMercadoria::BtnExcluirClick()
{
    if (!VerificaPermissaoBotao(CodigoTela, 7))
        return;
    Panel3->clear();
    const int cod = codEntrada();
    if (cod == 0)
        return;
    if (!Dialogs::ask(QStringLiteral("Deseja Excluir Este Registro?"), QStringLiteral("Exclusão de Registros..."), false,
                      this))
        return;
    Resultado<> excluida;
    // There are two ways to fail: a database error makes executa return false, while a rule such
    // as a paid payable comes back as a refusal in excluida and is shown below.
    if (!Tela::executa(this, [&] {
        excluida = emTransacaoVerificada(DM->IBDatabase1(),
                                         [&](Transaction &tx) { return EntradaMercadoria::ExcluiNota(tx, cod); });
    }))
        return;
    if (!excluida) {
        Recusa r = excluida.recusa();
        r.tipo = Dialogs::Kind::Error; // as the screen has always shown it
        Tela::mostra(r, this);
        return;
    }
    Dialogs::show(QStringLiteral("Entrada de mercadoria excluida com sucesso !!!"), QString(), this);
    bloqueia();
    cancelaItem();
    std::optional<int> outra;
    Tela::executa(this, [&] {
        // The deleted number still serves as a position. With notes 3, 5 and 8, deleting 5 opens
        // 3, and deleting 3, which has none before it, opens 5.
        outra = EntradaMercadoria::NotaAnterior(DM->IBDatabase1(), cod);
        if (!outra)
            outra = EntradaMercadoria::ProximaNota(DM->IBDatabase1(), cod);
    });
    if (outra)
        abreNota(*outra);
    else {
        // With no neighbour found, the screen falls back to an empty document, and the lookups and
        // totals are refreshed to match it.
        novo();
        mostraNota();
    }
}

void TFrmEntradaMercadoria::navega(QPushButton *botao)
{
    if (!VerificaPermissaoBotao(CodigoTela, 1))
        return;
    // An edit in which nothing was changed may be left without a warning; one with changes must be
    // saved first.
    if (m_editando && documento().alterado()) {
        Dialogs::warning(GraveAntes, QString(), this);
        foca(DBEdit3);
        return;
    }
    std::optional<int> destino;
    if (!Tela::executa(this, [&] {
        QSqlDatabase db = DM->IBDatabase1();
        const int atual = codEntrada();
        if (botao == BtnPrimeiro)
            destino = EntradaMercadoria::PrimeiraNota(db);
        else if (botao == BtnUltimo)
            destino = EntradaMercadoria::UltimaNota(db);
        else if (botao == BtnAnterior)
            destino = EntradaMercadoria::NotaAnterior(db, atual);
        else
            destino = EntradaMercadoria::ProximaNota(db, atual);
    }))
        return;
    // At either end there is no destination and the screen stays as it is. After a move the new
    // note is locked, which also ends an edit left open without changes.
    if (destino && abreNota(*destino))
        bloqueia();
}

void TFrmEntradaMercadoria::BtnObsClick()
{
    if (!VerificaPermissaoBotao(CodigoTela, 14))
        return;
    GroupBoxObs->show();
    GroupBoxObs->raise();
    // bloqueia disables the memo along with the header. It is enabled here even on a locked note,
    // but read-only, so the remarks can be read and scrolled without being changed.
    DBMemo1->setEnabled(true);
    DBMemo1->setReadOnly(!m_editando);
    DBMemo1->setFocus();
}

void TFrmEntradaMercadoria::BtnGerarParcClick()
{
    // The payables screen receives just the note's number, so changes not yet saved here would not
    // reach it.
    if (recusaEmEdicao())
        return;
    if (!VerificaPermissaoBotao(CodigoTela, 10))
        return;
    if (!RegistroTelas::registrada(QStringLiteral("TFrmDuplicataFornecedor"))) {
        Dialogs::warning(QStringLiteral("As contas a pagar da nota não estão disponíveis."), QString(), this);
        return;
    }
    const int cod = codEntrada();
    // The number is copied into the callback and handed over as text in a property of the new
    // window.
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
    // A note without items has nothing to print; the user is sent to the close button and any open
    // panel is hidden.
    if (documento().linhas() == 0) {
        Dialogs::warning(QStringLiteral("Movimento sem lançamento, Impossível Imprimir, \n"
                                        "utilize a Opçâo(botão) <Fechar F9>, para  \n"
                                        "abandonar este Lançamento de Entrada !!!"),
                         QString(), this);
        foca(BitBtn3);
        escondePainel();
        return;
    }
    // Starts as an empty refusal because a result must hold either a panel or a refusal; the call
    // below replaces it.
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
    // The preparation works on the stored note, so the note is opened again to show its current
    // state. The panel must come after that, because abreNota hides it.
    if (!Tela::executa(this, [&] {
        abreNota(codEntrada());
        mostraPainel(*p);
    }))
        return;
    DBEdit24->setFocus();
}

// Opens one of the registers by class name, then reloads the lookups so that entries added or
// changed there can be chosen. mostraNota selects from the document and not from the database, so
// header choices not yet saved survive the reload.
void TFrmEntradaMercadoria::abreCadastro(const QString &classe)
{
    if (!RegistroTelas::registrada(classe)) {
        Dialogs::warning(QStringLiteral("Este cadastro não está disponível."), QString(), this);
        return;
    }
    RegistroTelas::abre(classe, this, true);
    carregaListas();
    mostraNota();
}

void TFrmEntradaMercadoria::BitBtn3Click()
{
    Panel3->clear();
    NotaEmLancamento = QStringLiteral("S");
    // close() leads to closeEvent, which may still keep the screen open if a save it offers fails.
    close();
}

void TFrmEntradaMercadoria::keyPressEvent(QKeyEvent *event)
{
    // The function keys call the same handlers as the buttons, so permissions and checks apply to
    // both alike.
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
        if (focusWidget() == DBEdit19) {
            // In the tab order the quantity comes before the bar code, so going back to it needs
            // an explicit jump. The Tab reason makes the move look like an ordinary Tab to code
            // that watches focus changes.
            DBEdit18->setFocus(Qt::TabFocusReason);
            return;
        }
        // After the quantity the tab order leads to the bar code again, and Enter would go back
        // and forth between the two. While an item is being inserted it therefore goes straight to
        // the price.
        if (focusWidget() == DBEdit18 && m_inserindo) {
            DBEdit21->setFocus(Qt::TabFocusReason);
            return;
        }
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
        // Escape also goes through close(), so the handling of empty and altered notes in
        // closeEvent is not bypassed.
        close();
        return;
    default: break;
    }
    TFrmDocumentoBase::keyPressEvent(event);
}

void TFrmEntradaMercadoria::closeEvent(QCloseEvent *event)
{
    NotaEmLancamento = QStringLiteral(" ");
    const int cod = codEntrada();
    if (cod != 0) {
        // This code does not run under Tela::executa, so database errors are caught here. After
        // the message the screen still closes.
        try {
            int itens = 0;
            {
                // The inner block ends this transaction before the save offered below starts its
                // own work.
                Transaction tx(DM->IBDatabase1());
                itens = EntradaMercadoria::QuantidadeItens(tx, cod);
                // The items are counted in the database and not in the grid. A document that was
                // never stored has no row to delete.
                if (itens == 0 && !documento().novo()) {
                    // A note left without items goes (a note without items
                    // has no paid payable to refuse it; if it had, it stays).
                    if (const Resultado<> r = EntradaMercadoria::ExcluiNota(tx, cod); r) {
                        // The commit belongs to the accepted deletion alone; after a refusal the
                        // reason is shown and the screen closes with the note kept.
                        tx.commit();
                    } else {
                        Recusa erro = r.recusa();
                        erro.tipo = Dialogs::Kind::Error;
                        Tela::mostra(erro, this);
                    }
                }
            }
            if (itens > 0 && m_editando && documento().alterado()) {
                // Answering no closes the screen and drops the header changes. A yes followed by a
                // failed save is the one case that keeps the screen open. m_fechando is false
                // here, so this save does not close the note.
                if (Dialogs::ask(QStringLiteral("Gravar alterações da nota?"), QStringLiteral("Dados Alterados"), true,
                                 this)
                    && !grava()) {
                    event->ignore();
                    return;
                }
            }
        } catch (const DbError &e) {
            Dialogs::error(e.text(), QString(), this);
        }
    }
    cancelaItem();
    bloqueia();
    // Lets the next showEvent run the opening steps again, with fresh lookups and a newly chosen
    // note.
    m_mostrada = false;
    TFrmDocumentoBase::closeEvent(event);
}
