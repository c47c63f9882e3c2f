#include "registers/inward/screens/TFrmEntradaMercadoria.h"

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
#include "ui/FormHelpers.h"
#include "ui/ListaConsulta.h"
#include "ui/RegistroTelas.h"
#include "ui/TFrmPesquisa.h"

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

namespace {

const QString GraveAntes = QStringLiteral("Grave primeiro, não pode usar esta função no modo de Edição ou Insersão!!");
const QString DicaFornecedor = QStringLiteral("Para localizar fornecedor pressione F8");
const QString DicaProduto = QStringLiteral("Para localizar produto pressione F8");
const QString DicaSerie = QStringLiteral("Número de série da N.F., padrão 2 caracteres.");
const QString DicaModelo = QStringLiteral("Número de Modelo da N.F., padrão 3 caracteres.");

QLocale br()
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil);
}

QString dinheiro(double v)
{
    return br().toString(v, 'f', 2);
}

bool vazio(QComboBox *c)
{
    return c->currentIndex() < 0 || !c->currentData().isValid() || c->currentData().isNull();
}

void selecionaDado(QComboBox *c, const QVariant &v)
{
    c->setCurrentIndex(v.isNull() || !v.isValid() ? -1 : c->findData(v.toString()));
}

} // namespace

TFrmEntradaMercadoria::TFrmEntradaMercadoria(QWidget *parent)
    : TFrmDocumentoBase({definicaoComFechamento(this), CodigoTela,
                         QStringLiteral("VENDRAL  -   Lançamento de Entrada de Mercadorias")},
                        parent)
{
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    montaTela();
    bloqueia();
}

// "&Gravar F2" stores the header and closes the note (items' discount
// shares, repricing, totals) in the same transaction: a refusal of the
// closing stores nothing.
Documento::Definicao TFrmEntradaMercadoria::definicaoComFechamento(TFrmEntradaMercadoria *tela)
{
    Documento::Definicao d = EntradaMercadoria::definicao();
    d.gravaJunto = [tela](Transaction &tx, const Documento &doc) {
        if (tela->m_fechando)
            FechamentoEntrada::Grava(tx, doc.chave().toInt(), sessao().EditCoEmpresa.trimmed().toInt());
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
    DBEditValorTotal = Form::edit(QStringLiteral("DBEditValorTotal"), this);
    DBEditValorTotal->setReadOnly(true);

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

    connect(DBLookupFilial, &QComboBox::activated, this,
            [this] { define(QStringLiteral("CODEMPRESA"), DBLookupFilial->currentData().toInt()); });
    connect(DBLookupFornecedor, &QComboBox::activated, this, [this] {
        define(QStringLiteral("CODFORNCEC"), DBLookupFornecedor->currentData().toInt());
        DBEditFornecedor->setText(DBLookupFornecedor->currentData().toString());
    });
    connect(DBLookupTransPortadora, &QComboBox::activated, this, [this] {
        define(QStringLiteral("CODTRANSPORT"), DBLookupTransPortadora->currentData().toInt());
        mostraTotais();
    });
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
    connect(DBLookupComboBox1, &QComboBox::activated, this, [this] {
        define(QStringLiteral("CFOP"), DBLookupComboBox1->currentData().toString());
        DBEditCFOP->setText(DBLookupComboBox1->currentData().toString());
    });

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
    DBEditIPI->setMaxLength(4);
    DBEditICMS->setMaxLength(4);
    for (QLineEdit *e : {DBEdit18, DBEdit19, DBEdit20, DBEdit21, DBEdit22, DBEditIPI, DBEditICMS})
        e->installEventFilter(this);
    BtnLancarItens = Form::botao(QStringLiteral("BtnLancarItens"), QStringLiteral("OK"), 17, this);
    BtnLancaItem = Form::botao(QStringLiteral("BtnLancaItem"), QStringLiteral("&Lançar Insert"), 17, this);
    BtnDevolucao = Form::botao(QStringLiteral("BtnDevolucao"), QStringLiteral("E&xclui Itens"), 18, this);
    connect(BtnLancarItens, &QPushButton::clicked, this, [this] { LancaItemClick(); });
    connect(BtnLancaItem, &QPushButton::clicked, this, [this] { LancaItemClick(); });
    connect(BtnDevolucao, &QPushButton::clicked, this, [this] { BtnDevolucaoClick(); });

    // The lines: read-only, painted in alternate colours; popup and double click.
    GrdItens->setObjectName(QStringLiteral("DBGrid2"));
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
    static_cast<ModeloLinhas *>(GrdItens->model())->recarrega();
    GrdItens->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    GrdItens->setColumnWidth(0, GrdItens->fontMetrics().horizontalAdvance(QStringLiteral("0000000000000")) + 12);
    GrdItens->setColumnWidth(3, 70);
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
    BtnIncluirItem->hide();
    BtnExcluirItem->hide();
    BtnNovo->setText(QStringLiteral("&Novo F12"));
    setTag(BtnNovo, 2);
    BtnGravar->setText(QStringLiteral("&Gravar F2"));
    setTag(BtnGravar, 3);
    BitBtn3 = BtnFechar;
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setText(QStringLiteral("&Fechar [F9]  "));
    connect(BtnNovo, &QPushButton::clicked, this, [this] { BtnNovoClick(); });
    connect(BtnGravar, &QPushButton::clicked, this, [this] { BtnGravarClick(); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { BitBtn3Click(); });

    auto botao = [this](const char *nome, const QString &texto, int tag, void (TFrmEntradaMercadoria::*acao)()) {
        QPushButton *b = Form::botao(QString::fromLatin1(nome), texto, tag, this);
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, acao] { (this->*acao)(); });
        return b;
    };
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
    for (auto [b, classe] : {std::pair{BtnTransportadora, QStringLiteral("TFrmTransportadora")},
                             std::pair{BtnProdutos, QStringLiteral("TFrmProdutos")},
                             std::pair{BtnFornecedor, QStringLiteral("TFrmFornecedores")}})
        connect(b, &QPushButton::clicked, this, [this, b, classe] {
            if (VerificaPermissaoBotao(CodigoTela, tagOf(b)))
                abreCadastro(classe);
        });
    BtnPrimeiro = Form::botao(QStringLiteral("BtnPrimeiro"), QStringLiteral("<<"), 1, this);
    BtnAnterior = Form::botao(QStringLiteral("BtnAnterior"), QStringLiteral("<"), 1, this);
    BtnProximo = Form::botao(QStringLiteral("BtnProximo"), QStringLiteral(">"), 1, this);
    BtnUltimo = Form::botao(QStringLiteral("BtnUltimo"), QStringLiteral(">>"), 1, this);
    BtnPrimeiro->setToolTip(QStringLiteral("Primeiro"));
    BtnAnterior->setToolTip(QStringLiteral("Anterior"));
    BtnProximo->setToolTip(QStringLiteral("Próximo"));
    BtnUltimo->setToolTip(QStringLiteral("Ultimo"));
    for (QPushButton *b : {BtnPrimeiro, BtnAnterior, BtnProximo, BtnUltimo}) {
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, b] { navega(b); });
    }

    Panel3 = new QLabel(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setFrameShape(QFrame::StyledPanel);
    Panel3->setMinimumHeight(Panel3->fontMetrics().height() + 8);

    GroupBoxObs = new QGroupBox(QStringLiteral("Observações"), this);
    GroupBoxObs->setObjectName(QStringLiteral("GroupBoxObs"));
    DBMemo1 = new QPlainTextEdit(GroupBoxObs);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    auto *fecharObs = Form::botao(QStringLiteral("BtnFecharObs"), QStringLiteral("Fechar"), 0, GroupBoxObs);
    auto *lo = new QVBoxLayout(GroupBoxObs);
    lo->addWidget(DBMemo1);
    lo->addWidget(fecharObs);
    GroupBoxObs->hide();
    connect(DBMemo1, &QPlainTextEdit::textChanged, this, [this] {
        if (!DBMemo1->isEnabled() || !DBMemo1->hasFocus())
            return;
        QString t = DBMemo1->toPlainText();
        if (t.size() > 200) {
            t.truncate(200);
            DBMemo1->setPlainText(t);
        }
        define(QStringLiteral("OBS"), t);
    });
    connect(fecharObs, &QPushButton::clicked, this, [this] {
        GroupBoxObs->hide();
        BtnGravar->setFocus();
    });

    // ---- layout
    auto *entrada = new QGroupBox(QStringLiteral("Entrada"), this);
    entrada->setObjectName(QStringLiteral("GroupBoxEntrada"));
    Cabecalho->setParent(entrada);
    auto *g = new QGridLayout(Cabecalho);
    g->setContentsMargins(0, 0, 0, 0);
    int linha = 0, col = 0;
    auto poe = [&](const QString &rotulo, QWidget *w, int span = 1) {
        if (col + span > 3) {
            ++linha;
            col = 0;
        }
        g->addWidget(Form::rotulo(rotulo, Cabecalho), linha, col * 2);
        g->addWidget(w, linha, col * 2 + 1, 1, span * 2 - 1);
        col += span;
    };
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
    for (int i = 0; i < camposItem.size(); ++i) {
        li->addWidget(Form::rotulo(camposItem[i].first, itens), 0, i);
        li->addWidget(camposItem[i].second, 1, i);
    }
    li->setColumnStretch(2, 3);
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

    auto *nav = new QWidget(this);
    auto *ln = new QHBoxLayout(nav);
    ln->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *b : {BtnPrimeiro, BtnAnterior, BtnProximo, BtnUltimo}) {
        b->setMaximumWidth(34);
        ln->addWidget(b);
    }
    auto *botoes = Form::painelBotoes(QStringLiteral("PanelBotoes"), true,
                                      {BtnNovo, BtnGravar, BtnEditar, BtnLocalizar, BtnExcluir, BtnImprimir,
                                       BtnGerarParc, BtnLancar, BtnLocalizarCompras, BtnObs, BtnProdutos, BtnFornecedor,
                                       BtnTransportadora, BitBtn3},
                                      this);
    botoes->setMaximumWidth(140);
    GroupBoxObs->setMaximumWidth(140);
    auto *direita = new QVBoxLayout;
    direita->addWidget(nav);
    direita->addWidget(botoes, 1);
    direita->addWidget(GroupBoxObs, 1);

    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(entrada);
    esquerda->addWidget(totais);
    esquerda->addWidget(itens);
    esquerda->addWidget(GrdItens, 1);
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
    for (size_t i = 1; i < std::size(ordem); ++i)
        setTabOrder(ordem[i - 1], ordem[i]);
    for (QWidget *w : {static_cast<QWidget *>(DBEdit2), static_cast<QWidget *>(DBEditValorFrete),
                       static_cast<QWidget *>(DBEdit20), static_cast<QWidget *>(DBEditTotalProdutos),
                       static_cast<QWidget *>(DBEditDespesas), static_cast<QWidget *>(DBEditTotalIPI),
                       static_cast<QWidget *>(DBEditDesconto), static_cast<QWidget *>(DBEditValorTotal)})
        w->setFocusPolicy(Qt::NoFocus);
    resize(1000, 700);
}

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
    if (m_mostrada)
        return;
    m_mostrada = true;
    Panel3->clear();
    carregaListas();
    TransacaoEmitente.clear();
    TransacaoEstoque.clear();
    TransacaoPreco.clear();
    const QVariant inicial = property("CodEntradaInicial");
    std::optional<int> nota;
    if (inicial.isValid())
        nota = inicial.toInt();
    else
        try {
            nota = EntradaMercadoria::UltimaNota(DM->IBDatabase1());
        } catch (const DbError &e) {
            Dialogs::error(e.text(), QString(), this);
        }
    if (nota)
        abreNota(*nota);
    bloqueia();
    if (!inicial.isValid() && textosPrincipal().NovoRegistroAutomatico)
        QTimer::singleShot(0, this, [this] { BtnNovoClick(); });
}

int TFrmEntradaMercadoria::codEntrada() const
{
    const QVariant c = documento().chave();
    return c.isNull() || !c.isValid() ? 0 : c.toInt();
}

bool TFrmEntradaMercadoria::abreNota(int cod)
{
    if (!abre(cod))
        return false;
    escondePainel();
    cancelaItem();
    mostraNota();
    return true;
}

void TFrmEntradaMercadoria::recarrega()
{
    const Documento antigo = documento();
    Documento novo;
    try {
        novo = AbreDocumento(DM->IBDatabase1(), antigo.definicao(), codEntrada());
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    // What was typed in the header and not yet stored stays on the screen.
    for (const QString &c : antigo.definicao().colunas)
        if (c != QLatin1String("VALORINICIAL") && antigo.valor(c) != novo.valor(c))
            novo.define(c, antigo.valor(c));
    mostraDocumento(novo);
    mostraNota();
}

bool TFrmEntradaMercadoria::antesDeGravar(Documento &d)
{
    try {
        EntradaMercadoria::ConfereValores(d);
        Transaction tx(DM->IBDatabase1());
        EntradaMercadoria::ConfereCabecalho(tx, codEntrada(), d.valor(QStringLiteral("CODDOCUMENTO")).toInt(),
                                            d.valor(QStringLiteral("CODEMPRESA")).toInt());
    } catch (const DbError &e) {
        Dialogs::warning(e.text(), QString(), this);
        return false;
    }
    return true;
}

void TFrmEntradaMercadoria::depoisDeGravar()
{
    mostraNota();
}

void TFrmEntradaMercadoria::mostraNota()
{
    const Documento &d = documento();
    selecionaDado(DBLookupFilial, d.valor(QStringLiteral("CODEMPRESA")));
    selecionaDado(DBLookupFornecedor, d.valor(QStringLiteral("CODFORNCEC")));
    selecionaDado(DBLookupTransPortadora, d.valor(QStringLiteral("CODTRANSPORT")));
    selecionaDado(DBLookupComboBox3, d.valor(QStringLiteral("CODDOCUMENTO")));
    selecionaDado(DBLookupComboBox4, d.valor(QStringLiteral("CODVENDA")));
    selecionaDado(DBLookupComboBox1, d.valor(QStringLiteral("CFOP")).toString().trimmed());
    DBComboBox1->setCurrentIndex(DBComboBox1->findText(d.valor(QStringLiteral("STATUS")).toString().trimmed()));
    DBMemo1->setPlainText(d.valor(QStringLiteral("OBS")).toString());
    mostraTotais();
}

void TFrmEntradaMercadoria::mostraTotais()
{
    const Documento &d = documento();
    Calculos::TotaisEntrada t;
    t.valorInicial = d.valor(QStringLiteral("VALORINICIAL")).toDouble();
    t.seguro = d.valor(QStringLiteral("SEGURO")).toDouble();
    t.totalIpi = d.valor(QStringLiteral("TOTAL_IPI")).toDouble();
    t.valTroco = d.valor(QStringLiteral("VAL_TROCO")).toDouble();
    t.desconto = d.valor(QStringLiteral("DESCONTO")).toDouble();
    t.despesas = d.valor(QStringLiteral("DESPESAS")).toDouble();
    t.valorFrete = d.valor(QStringLiteral("VALORFRETE")).toDouble();
    t.transportadora = d.valor(QStringLiteral("CODTRANSPORT")).toInt();
    DBEditValorTotal->setText(dinheiro(Calculos::ValorTotalEntrada(t)));
}

void TFrmEntradaMercadoria::define(const QString &coluna, const QVariant &valor)
{
    const QVariant atual = documento().valor(coluna);
    if (atual.isNull() == valor.isNull() && atual.toString() == valor.toString())
        return;
    doc().define(coluna, valor);
}

void TFrmEntradaMercadoria::bloqueia()
{
    m_editando = false;
    for (QWidget *w : std::initializer_list<QWidget *>{
             DBLookupFilial, DBEdit3, DBEditCodVendedor, DBEditFornecedor, DBLookupFornecedor, DBLookupTransPortadora,
             DBLookupComboBox3, DBEdit6, DBLookupComboBox4, DBComboBox1, DBEdit11, DBEditCFOP, DBLookupComboBox1,
             DBEdit9, DBEdit12, DBE_Chave_Acesso, DBE_Serie_NF, DB_Modelo_NF, DBMemo1, DBEdit18, DBEdit19, DBEdit21,
             DBEdit22, DBEditIPI, DBEditICMS, BtnLancarItens, BtnLancaItem, BtnDevolucao})
        w->setEnabled(false);
    DBEdit2->setEnabled(false);
    DBEditValorFrete->setEnabled(false);
}

void TFrmEntradaMercadoria::libera()
{
    m_editando = true;
    for (QWidget *w : std::initializer_list<QWidget *>{
             DBLookupFilial, DBEdit3, DBEditCodVendedor, DBEditFornecedor, DBLookupFornecedor, DBLookupTransPortadora,
             DBLookupComboBox3, DBEdit6, DBLookupComboBox4, DBComboBox1, DBEdit11, DBEditCFOP, DBLookupComboBox1,
             DBEdit9, DBEdit12, DBE_Chave_Acesso, DBE_Serie_NF, DB_Modelo_NF, DBMemo1, DBEdit18, DBEdit19, DBEdit21,
             DBEdit22, DBEditIPI, DBEditICMS, BtnLancarItens, BtnLancaItem, BtnDevolucao})
        w->setEnabled(true);
    GrdItens->setEnabled(true);
}

void TFrmEntradaMercadoria::copiaTransacao()
{
    TransacaoEmitente.clear();
    TransacaoEstoque.clear();
    TransacaoPreco.clear();
    if (vazio(DBLookupComboBox3))
        return;
    try {
        if (const auto t = EntradaMercadoria::LeTransacao(DM->IBDatabase1(), DBLookupComboBox3->currentData().toInt())) {
            TransacaoEmitente = t->emitente;
            TransacaoEstoque = t->estoque;
            TransacaoPreco = t->preco;
        }
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
    }
}

bool TFrmEntradaMercadoria::recusaEmEdicao()
{
    if (!m_editando)
        return false;
    Dialogs::warning(GraveAntes, QString(), this);
    foca(DBEdit3);
    return true;
}

void TFrmEntradaMercadoria::foca(QWidget *w)
{
    // After the focus change in progress.
    QTimer::singleShot(0, w, [w] { w->setFocus(Qt::OtherFocusReason); });
}

// ---- field entry and exit ----------------------------------------------------

bool TFrmEntradaMercadoria::eventFilter(QObject *watched, QEvent *event)
{
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w)
        return TFrmDocumentoBase::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        entra(w);
    } else if (event->type() == QEvent::FocusOut) {
        const auto razao = static_cast<QFocusEvent *>(event)->reason();
        if (m_editando && !m_verificando && razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason) {
            m_verificando = true;
            const bool ok = sai(w);
            m_verificando = false;
            if (!ok)
                foca(w);
        }
    } else if (event->type() == QEvent::MouseButtonPress && w == DBEditFornecedor) {
        NotaEmLancamento = QStringLiteral("N");
    } else if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const bool item = w == DBEdit19 || w == DBEdit18 || w == DBEdit20 || w == DBEdit21 || w == DBEdit22
                          || w == DBEditIPI || w == DBEditICMS;
        if (k->key() == Qt::Key_F8 && (w == DBEditFornecedor || w == DBLookupFornecedor)) {
            pesquisaFornecedor();
            return true;
        }
        if (k->key() == Qt::Key_F8 && w == DBLookupTransPortadora) {
            pesquisaTransportadora();
            return true;
        }
        if (k->key() == Qt::Key_F8 && w == DBEdit19) {
            pesquisaProduto();
            return true;
        }
        if (k->key() == Qt::Key_F10 && w == DBEdit19) {
            escolheNoEstoque();
            return true;
        }
        if (k->key() == Qt::Key_Escape && item) {
            cancelaItem();
            BtnLancarItens->setEnabled(true);
            LancaItemClick();
            return true;
        }
    }
    return TFrmDocumentoBase::eventFilter(watched, event);
}

void TFrmEntradaMercadoria::entra(QWidget *w)
{
    if (w == DBEditFornecedor) {
        NotaEmLancamento = QStringLiteral("N");
        Panel3->setText(DicaFornecedor);
    } else if (w == DBLookupFornecedor) {
        Panel3->setText(DicaFornecedor);
    } else if (w == DBLookupTransPortadora) {
        Panel3->setText(QStringLiteral("Para localizar transportadora pressione F8"));
    } else if (w == DBLookupComboBox3) {
        copiaTransacao();
    } else if (w == DBEdit11) {
        Panel3->setText(QStringLiteral("Informe o Número Nota Fiscal de Entrada, padrão numérico"));
    } else if (w == DBEditCFOP && m_editando) {
        QString cfop = DBEditCFOP->text().trimmed();
        if (cfop.isEmpty())
            cfop = QStringLiteral("1102");
        // Another state's supplier: the interstate purchase, while the CFOP
        // is still the default one.
        if (cfop == QLatin1String("1102") && !vazio(DBLookupFornecedor)) {
            try {
                const auto f = EntradaMercadoria::LeFornecedor(DM->IBDatabase1(), DBLookupFornecedor->currentData().toInt());
                const QString uf = DM->parametro(QStringLiteral("CIDADE")).toString().trimmed();
                if (f && !f->estado.isEmpty() && !uf.isEmpty() && f->estado.compare(uf, Qt::CaseInsensitive) != 0)
                    cfop = QStringLiteral("2102");
            } catch (const DbError &e) {
                Dialogs::error(e.text(), QString(), this);
            }
        }
        if (cfop != DBEditCFOP->text()) {
            DBEditCFOP->setText(cfop);
            define(QStringLiteral("CFOP"), cfop);
            selecionaDado(DBLookupComboBox1, cfop);
        }
    } else if (w == DBE_Serie_NF) {
        Panel3->setText(QStringLiteral("Informe a série da N.F, está apresentado no corpo da nota.(Padrão 2 cha)"));
    } else if (w == DB_Modelo_NF) {
        Panel3->setText(QStringLiteral("Informe o modelo da N.F, está apresentado no corpo da nota.(Padrão 3 cha)"));
    } else if (w == DBE_Chave_Acesso) {
        Panel3->setText(QStringLiteral("Informe a chave de acesso da NFe, campo obrigatório para DANFE"));
    } else if (w == DBEdit19 && m_editando && !m_verificando) {
        Panel3->setText(QStringLiteral(
            "Informe o Código Barras ou as tecla F8 e F10 para Consulta. O [ESC] Sai do Lançamento"));
        m_verificando = true;
        const bool ok = verificaCabecalhoItem(true);
        m_verificando = false;
        if (!ok)
            return;
        Panel3->setText(DicaProduto);
        if (!m_inserindo)
            novoItem();
    } else if (w == DBEdit18) {
        DBEdit18->setReadOnly(!m_inserindo);
        Panel3->clear();
    } else if ((w == DBEdit21 || w == DBEditIPI) && DBEditIPI->text().isEmpty()) {
        DBEditIPI->setText(QStringLiteral("0"));
    } else if (w == DBEditICMS && DBEditICMS->text().isEmpty()) {
        DBEditICMS->setText(QStringLiteral("0"));
    }
}

bool TFrmEntradaMercadoria::sai(QWidget *w)
{
    auto avisa = [this](const QString &m) { Dialogs::warning(m, QString(), this); };
    if (w == DBEditFornecedor) {
        const QString t = DBEditFornecedor->text().trimmed();
        if (t.isEmpty())
            return true;
        bool ok = false;
        const int cod = t.toInt(&ok);
        std::optional<EntradaMercadoria::Fornecedor> f;
        try {
            if (ok && cod != 0)
                f = EntradaMercadoria::LeFornecedor(DM->IBDatabase1(), cod);
        } catch (const DbError &e) {
            Dialogs::error(e.text(), QString(), this);
        }
        if (!f) {
            avisa(QStringLiteral("Fornecedor não encontrado!!"));
            // The code typed does not stay in the note.
            const QVariant atual = documento().valor(QStringLiteral("CODFORNCEC"));
            DBEditFornecedor->setText(atual.isNull() ? QString() : atual.toString());
            return true;
        }
        define(QStringLiteral("CODFORNCEC"), f->controle);
        selecionaDado(DBLookupFornecedor, f->controle);
        return true;
    }
    if (w == DBLookupFornecedor && vazio(DBLookupFornecedor)) {
        avisa(QStringLiteral("Fornecedor deve ser informado!!"));
        foca(DBEditFornecedor);
        Panel3->setText(DicaFornecedor);
        return true;
    }
    if (w == DBLookupTransPortadora && vazio(DBLookupTransPortadora)) {
        avisa(QStringLiteral("Transportadora deve ser informada!!"));
        return false;
    }
    if (w == DBLookupComboBox3) {
        if (vazio(DBLookupComboBox3)) {
            avisa(QStringLiteral("Transação não Informada !!"));
            return false;
        }
        copiaTransacao();
        return true;
    }
    if (w == DBEdit6 || w == DBLookupComboBox4) {
        if (w == DBEdit6 && !DBEdit6->text().trimmed().isEmpty())
            selecionaDado(DBLookupComboBox4, DBEdit6->text().trimmed());
        if (DBEdit6->text().trimmed().isEmpty() || vazio(DBLookupComboBox4)) {
            avisa(QStringLiteral("Tipo de pagamento deve ser informado!!"));
            foca(DBEdit6);
        }
        return true;
    }
    if (w == DBEdit11 && DBEdit11->text().trimmed().isEmpty()) {
        avisa(QStringLiteral("Documento deve ser informado!!"));
        Panel3->setText(QStringLiteral("Número Nota Fiscal de Entrada, padrão numérico"));
        return false;
    }
    if (w == DBEditCFOP) {
        const QString t = DBEditCFOP->text().trimmed();
        if (DBLookupComboBox1->findData(t) < 0) {
            avisa(QStringLiteral("CFOP Não Compatível com a Transação!!"));
            return false;
        }
        selecionaDado(DBLookupComboBox1, t);
        return true;
    }
    if (w == DBE_Serie_NF && DBE_Serie_NF->text().trimmed().isEmpty()) {
        avisa(QStringLiteral("A série do Documento deve ser informado!!"));
        Panel3->setText(DicaSerie);
        return false;
    }
    if (w == DB_Modelo_NF && DB_Modelo_NF->text().trimmed().isEmpty()) {
        avisa(QStringLiteral("O Modelo do Documento deve ser informado!!"));
        Panel3->setText(DicaModelo);
        return false;
    }
    if (w == DBE_Chave_Acesso) {
        Panel3->clear();
        return true;
    }
    if (w == DBEdit19 && m_inserindo)
        return saiCodigoBarras();
    if (w == DBEdit18 && m_inserindo) {
        try {
            EntradaMercadoria::LeQuantidade(DBEdit18->text(), m_item.unidade, m_item.serie == QLatin1String("SIM"));
        } catch (const DbError &e) {
            avisa(e.text());
            foca(DBEdit19);
        }
        return true;
    }
    if (w == DBEdit21 || w == DBEdit22) {
        auto *campo = static_cast<QLineEdit *>(w);
        if (campo->text().trimmed().isEmpty())
            return true;
        double v = 0;
        try {
            v = EntradaMercadoria::LeValor(campo->text(),
                                           w == DBEdit21 ? QStringLiteral("Preço Compra") : QStringLiteral("Valor Total"));
        } catch (const DbError &e) {
            avisa(e.text());
            return false;
        }
        bool okq = false;
        const double q = br().toDouble(DBEdit18->text().trimmed(), &okq);
        if (okq && std::isfinite(q)) {
            if (w == DBEdit21)
                DBEdit22->setText(dinheiro(q * v));
            else if (q > 0)
                DBEdit21->setText(br().toString(v / q, 'g', QLocale::FloatingPointShortest));
        }
        return true;
    }
    return true;
}

bool TFrmEntradaMercadoria::verificaCabecalhoItem(bool completo)
{
    auto falha = [this](const QString &m, QWidget *foco) {
        Dialogs::warning(m, QString(), this);
        foca(foco);
        return false;
    };
    if (DBEdit11->text().trimmed().isEmpty())
        return falha(QStringLiteral("Documento deve ser informado!!"), DBEdit11);
    if (vazio(DBLookupComboBox3))
        return falha(QStringLiteral("Transação não Informada !!"), DBLookupComboBox3);
    if (vazio(DBLookupFornecedor))
        return falha(QStringLiteral("Fornecedor deve ser informado!!"), DBEditFornecedor);
    if (DBEditCFOP->text().trimmed().isEmpty())
        return falha(QStringLiteral("CFOP deve ser informada!!"), DBEditFornecedor);
    if (vazio(DBLookupTransPortadora))
        return falha(QStringLiteral("Transportadora deve ser informada!!"), DBLookupTransPortadora);
    if (!completo)
        return true;
    if (DBE_Serie_NF->text().trimmed().isEmpty()) {
        Panel3->setText(DicaSerie);
        return falha(QStringLiteral("A série do Documento deve ser informado!!"), DBE_Serie_NF);
    }
    if (DB_Modelo_NF->text().trimmed().isEmpty()) {
        Panel3->setText(DicaModelo);
        return falha(QStringLiteral("O Modelo do Documento deve ser informado!!"), DB_Modelo_NF);
    }
    return true;
}

// ---- items -------------------------------------------------------------------

void TFrmEntradaMercadoria::novoItem()
{
    m_inserindo = true;
    m_item = EntradaMercadoria::Item();
    mostraItem();
    DBEdit19->setReadOnly(false);
    for (QWidget *w : {static_cast<QWidget *>(BtnLancaItem), static_cast<QWidget *>(BtnLancarItens),
                       static_cast<QWidget *>(BtnDevolucao), static_cast<QWidget *>(GrdItens)})
        w->setEnabled(true);
}

void TFrmEntradaMercadoria::cancelaItem()
{
    m_inserindo = false;
    m_item = EntradaMercadoria::Item();
    mostraItem();
    DBEdit18->clear();
}

void TFrmEntradaMercadoria::mostraItem()
{
    DBEdit18->setText(m_inserindo ? br().toString(m_item.quantidade, 'g', QLocale::FloatingPointShortest) : QString());
    DBEdit19->setText(m_item.codBarras);
    DBEdit20->setText(m_item.descricao);
    const bool preco = m_inserindo && m_item.produto > 0;
    DBEdit21->setText(preco ? br().toString(m_item.precoUnitario, 'g', QLocale::FloatingPointShortest) : QString());
    DBEdit22->setText(preco ? dinheiro(m_item.quantidade * m_item.precoUnitario) : QString());
    DBEditIPI->setText(m_item.ipi);
    DBEditICMS->setText(m_item.icms);
}

bool TFrmEntradaMercadoria::saiCodigoBarras()
{
    QString codigo = DBEdit19->text().trimmed();
    if (codigo.isEmpty()) {
        Dialogs::warning(QStringLiteral("É preciso digitar o código"), QString(), this);
        DBEdit19->setText(QStringLiteral("0"));
        Panel3->setText(DicaProduto);
        return false;
    }
    if (DM->parametro(QStringLiteral("CODIGOBARRA")).toString().trimmed() == QLatin1String("SIM")
        && codigo.size() < 13) {
        try {
            codigo = EntradaMercadoria::CompletaCodigoBarras(codigo);
        } catch (const DbError &e) {
            Dialogs::warning(e.text(), QString(), this);
            return false;
        }
        DBEdit19->setText(codigo);
    }
    std::optional<EntradaMercadoria::Item> item;
    try {
        item = EntradaMercadoria::ItemDoProduto(DM->IBDatabase1(), codigo, TransacaoPreco, m_item.precoUnitario);
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return false;
    }
    if (!item) {
        if (Dialogs::ask(QStringLiteral("Produto não encontrado!!, Deseja Cadastrar?"), QStringLiteral("Aviso"), true, this))
            abreCadastro(QStringLiteral("TFrmProdutos"));
        return false;
    }
    Panel3->clear();
    // Keeps the quantity typed.
    bool ok = false;
    const double q = br().toDouble(DBEdit18->text().trimmed(), &ok);
    item->quantidade = ok && q > 0 ? q : 1;
    m_item = *item;
    mostraItem();
    return true;
}

void TFrmEntradaMercadoria::LancaItemClick()
{
    if (!VerificaPermissaoBotao(CodigoTela, 17))
        return;
    if (!verificaCabecalhoItem(false))
        return;
    if (m_inserindo) {
        if (m_item.produto == 0 || m_item.codBarras != DBEdit19->text().trimmed()) {
            m_verificando = true;
            const bool ok = saiCodigoBarras();
            m_verificando = false;
            if (!ok) {
                foca(DBEdit19);
                return;
            }
        }
        EntradaMercadoria::Item item = m_item;
        try {
            item.quantidade =
                EntradaMercadoria::LeQuantidade(DBEdit18->text(), item.unidade, item.serie == QLatin1String("SIM"));
        } catch (const DbError &e) {
            // The quantity is corrected where it was typed (leaving the field
            // would only show the same message again).
            Dialogs::warning(e.text(), QString(), this);
            foca(DBEdit18);
            return;
        }
        // Each value typed, then the item as a whole (its total) and the
        // header's amounts that go with it: refused here, nothing is written.
        QWidget *campo = DBEdit21;
        try {
            item.precoUnitario = EntradaMercadoria::LeValor(DBEdit21->text(), QStringLiteral("Preço Compra"));
            item.ipi = DBEditIPI->text().trimmed();
            campo = DBEditIPI;
            EntradaMercadoria::LeTaxa(item.ipi, QStringLiteral("I.P.I."));
            item.icms = DBEditICMS->text().trimmed();
            campo = DBEditICMS;
            EntradaMercadoria::LeTaxa(item.icms, QStringLiteral("ICMS"));
            campo = DBEdit21;
            EntradaMercadoria::ConfereItem(item);
            campo = DBEdit9;
            EntradaMercadoria::ConfereValores(documento());
        } catch (const DbError &e) {
            Dialogs::warning(e.text(), QString(), this);
            foca(campo);
            return;
        }
        int codId = 0;
        QString estoque;
        Documento gravado;
        try {
            emTransacao(DM->IBDatabase1(), [&](Transaction &tx) {
                EntradaMercadoria::ConfereCabecalho(tx, codEntrada(),
                                                    documento().valor(QStringLiteral("CODDOCUMENTO")).toInt(),
                                                    documento().valor(QStringLiteral("CODEMPRESA")).toInt());
                gravado = GravaDocumento(tx, documento());
                codId = EntradaMercadoria::LancaItem(tx, codEntrada(), item, sessao().EditCoEmpresa.toInt());
                const auto t = EntradaMercadoria::LeTransacao(tx, gravado.valor(QStringLiteral("CODDOCUMENTO")).toInt());
                estoque = t ? t->estoque : QString();
            });
        } catch (const DbError &e) {
            Dialogs::error(QStringLiteral("Ocorreu um erro na digitação do código. Tente novamente!!\n") + e.text(),
                           QString(), this);
            return;
        }
        mostraDocumento(gravado);
        cancelaItem();
        recarrega();
        if (item.serie == QLatin1String("SIM") && estoque == QLatin1String("ENTRADA")) {
            TFrmSerie serie(codId, item.quantidade, this);
            serie.exec();
        }
    }
    if (DBEdit19->isEnabled()) {
        if (Dialogs::ask(QStringLiteral("Deseja lançar outro item?"), QStringLiteral("Lançamento de item..."), true, this)) {
            novoItem();
            foca(DBEdit19);
        } else {
            foca(BtnGravar);
        }
    }
}

int TFrmEntradaMercadoria::itemAtual() const
{
    const int linha = GrdItens->currentIndex().row();
    if (linha < 0 || linha >= documento().linhas())
        return -1;
    return documento().valor(linha, QStringLiteral("COD_ID")).toInt();
}

void TFrmEntradaMercadoria::BtnDevolucaoClick()
{
    if (!VerificaPermissaoBotao(CodigoTela, 18))
        return;
    const int codId = itemAtual();
    if (codId < 0) {
        Dialogs::warning(QStringLiteral("Não existe nenhum produto lançado!! "), QString(), this);
        foca(DBEdit3);
        return;
    }
    if (!Dialogs::ask(QStringLiteral("Deseja Excluir Este Item?"), QStringLiteral("Exclusão de Registros..."), false, this))
        return;
    try {
        emTransacao(DM->IBDatabase1(),
                    [&](Transaction &tx) { EntradaMercadoria::ExcluiItem(tx, codEntrada(), codId, true); });
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    recarrega();
}

void TFrmEntradaMercadoria::ExcluirItemClick()
{
    const int codId = itemAtual();
    if (codId < 0)
        return;
    try {
        if (Series::QuantidadeSeries(DM->IBDatabase1(), codId) > 0) {
            Dialogs::warning(QStringLiteral("Exite série(s) registrada(s) para este PRODUTO \n"
                                            "é nescessário (Excluir primeiro série(s))!!"),
                             QString(), this);
            return;
        }
        if (!Dialogs::ask(QStringLiteral("Deseja Excluir Este Item sem Devolver para o estoque?"),
                          QStringLiteral("Exclusão de Registros..."), false, this))
            return;
        Transaction tx(DM->IBDatabase1());
        EntradaMercadoria::ExcluiItem(tx, codEntrada(), codId, false);
        tx.commit();
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    recarrega();
}

void TFrmEntradaMercadoria::NumeroSequenciaClick()
{
    const int codId = itemAtual();
    if (codId >= 0)
        Dialogs::show(QStringLiteral("Número de sequência é %1").arg(codId), QString(), this);
}

void TFrmEntradaMercadoria::ListaSeries()
{
    const int codId = itemAtual();
    if (codId < 0)
        return;
    TFrmItensSerie lista(codId, this);
    lista.exec();
}

void TFrmEntradaMercadoria::pesquisaProduto()
{
    TFrmPesquisaProduto::Opcoes o;
    o.chaves = {QStringLiteral("Código"),
                QStringLiteral("Nome"),
                QStringLiteral("Preço Venda"),
                QStringLiteral("Consulta Por Código do Fornecedor"),
                QStringLiteral("Consulta por Trecho"),
                QStringLiteral("Consulta por Categoria")};
    o.chave = 1;
    o.pesquisa = [](int chave, const QString &texto) -> std::optional<ConsultaProdutos> {
        const QString base = QStringLiteral("SELECT CODPRODUTO, CODBARRAS, DESCRICAO, UNIDADE, PRECOVENDA FROM PRODUTOS WHERE ");
        QString esc = texto;
        esc.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('%'), QStringLiteral("\\%"))
            .replace(QLatin1Char('_'), QStringLiteral("\\_"));
        switch (chave) {
        case 0: return ConsultaProdutos{base + QStringLiteral("CODBARRAS = ?"), {texto}};
        case 1: return ConsultaProdutos{base + QStringLiteral("DESCRICAO LIKE ? ESCAPE '\\'"), {esc + QLatin1Char('%')}};
        case 2: {
            bool ok = false;
            const double v = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(texto.trimmed(), &ok);
            if (!ok)
                throw DbError(QStringLiteral("\"%1\" não é um preço válido.").arg(texto));
            return ConsultaProdutos{base + QStringLiteral("PRECOVENDA = ?"), {v}};
        }
        case 3: {
            bool ok = false;
            const int n = texto.trimmed().toInt(&ok);
            if (!ok)
                throw DbError(QStringLiteral("\"%1\" não é um código de fornecedor.").arg(texto));
            return ConsultaProdutos{base + QStringLiteral("CODFORNECEDOR = ?"), {n}};
        }
        case 4:
            return ConsultaProdutos{base + QStringLiteral("DESCRICAO LIKE ? ESCAPE '\\'"),
                                    {QLatin1Char('%') + esc + QLatin1Char('%')}};
        default: throw DbError(QStringLiteral("Você não selecionou chave de pesquisa"));
        }
    };
    const auto p = TFrmPesquisaProduto::escolhe(this, o);
    if (!p)
        return;
    DBEdit19->setText(p->codigoBarras);
    if (m_inserindo && !saiCodigoBarras())
        foca(DBEdit19);
}

void TFrmEntradaMercadoria::escolheNoEstoque()
{
    if (!m_inserindo) {
        Dialogs::warning(QStringLiteral("É preciso lancar o item antes de localizar!! \n"
                                        "Para sair da escolha do produto tecle [esc]. "),
                         QString(), this);
        return;
    }
    const QString estoque = QStringLiteral("TFrmEstoque");
    if (!RegistroTelas::registrada(estoque)) {
        Dialogs::warning(QStringLiteral("A consulta de estoque não está disponível."), QString(), this);
        return;
    }
    // The stock screen as picker leaves the chosen product's bar code in its
    // property "CodBarrasEscolhido" (none when it was closed without a choice).
    QVariant escolhido;
    RegistroTelas::abre(estoque, this, true, {},
                        [&escolhido](QWidget *w) { escolhido = w->property("CodBarrasEscolhido"); });
    if (!escolhido.isValid())
        return;
    DBEdit19->setText(escolhido.toString());
    if (!saiCodigoBarras())
        foca(DBEdit19);
}

// ---- note commands -----------------------------------------------------------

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
    try {
        Transaction tx(DM->IBDatabase1());
        cod = EntradaMercadoria::NovaNota(tx, Clock::today(), sessao().EditCoEmpresa.toInt());
        tx.commit();
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    if (!abreNota(cod))
        return;
    libera();
    NotaEmLancamento = QStringLiteral("N");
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
    copiaTransacao();
    libera();
    foca(DBEdit3);
}

void TFrmEntradaMercadoria::BtnGravarClick()
{
    if (!VerificaPermissaoBotao(CodigoTela, 3))
        return;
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
    if (NotaEmLancamento == QLatin1String(" "))
        return falha(QStringLiteral("Movimento Ainda não Gravado e  nem lançamento,\n"
                                    "Impossível gravar, se deseja lançar Click <F2>\n"
                                    "ou utilize  a  Opçâo (botão) <Fechar F9>, para\n"
                                    "abandonar este Lançamento de Entrada !!!"),
                     BitBtn3);
    NotaEmLancamento = QStringLiteral("S");
    if (documento().linhas() == 0)
        return falha(QStringLiteral("Movimento sem lançamento, Impossível Gravar, \n"
                                    "utilize a Opçâo(botão) <Fechar F9>, para  \n"
                                    "abandonar este Lançamento de Entrada !!!"),
                     BitBtn3);
    m_fechando = true;
    const bool gravou = grava();
    m_fechando = false;
    if (!gravou)
        return;
    cancelaItem();
    bloqueia();
    try {
        Transaction tx(DM->IBDatabase1());
        mostraPainel(FechamentoEntrada::LePainel(tx, codEntrada()));
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return;
    }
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
    try {
        emTransacao(DM->IBDatabase1(), [&](Transaction &tx) { EntradaMercadoria::ExcluiNota(tx, cod); });
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    Dialogs::show(QStringLiteral("Entrada de mercadoria excluida com sucesso !!!"), QString(), this);
    bloqueia();
    cancelaItem();
    std::optional<int> outra;
    try {
        outra = EntradaMercadoria::NotaAnterior(DM->IBDatabase1(), cod);
        if (!outra)
            outra = EntradaMercadoria::ProximaNota(DM->IBDatabase1(), cod);
    } catch (const DbError &) {
    }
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
    if (m_editando && documento().alterado()) {
        Dialogs::warning(GraveAntes, QString(), this);
        foca(DBEdit3);
        return;
    }
    std::optional<int> destino;
    try {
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
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    if (destino && abreNota(*destino))
        bloqueia();
}

void TFrmEntradaMercadoria::BtnLocalizarClick()
{
    if (!VerificaPermissaoBotao(CodigoTela, 6))
        return;
    Panel3->clear();
    if (recusaEmEdicao())
        return;
    TFrmPesquisaNotaEntrada pesquisa(this);
    pesquisa.exec();
    if (pesquisa.notaEncontrada && abreNota(*pesquisa.notaEncontrada))
        bloqueia();
}

void TFrmEntradaMercadoria::pesquisaFornecedor()
{
    TFrmPesquisa *p = FrmPesquisa();
    p->setChaves({QStringLiteral("Código"), QStringLiteral("Razão Social"), QStringLiteral("TELEFONE"),
                  QStringLiteral("CIDADE"), QStringLiteral("UF"), QStringLiteral("CPF/CNPJ"),
                  QStringLiteral("Razão Social por Trecho"), QStringLiteral("Fantasia por Trecho")},
                 QStringLiteral("Razão Social"));
    p->setConsulta([this](TFrmPesquisa &d) {
        const auto c = EntradaMercadoria::ConsultaFornecedor(d.chave(), d.texto());
        if (!c) {
            Dialogs::warning(QStringLiteral("Você não selecionou chave de pesquisa"), QString(), this);
            return;
        }
        d.abreConsulta(c->sql, c->valores,
                       {{QStringLiteral("CONTROLE"), QStringLiteral("CONTROLE")},
                        {QStringLiteral("EMPRESA"), QStringLiteral("EMPRESA")},
                        {QStringLiteral("TELEFONE"), QStringLiteral("TELEFONE")},
                        {QStringLiteral("CIDADE"), QStringLiteral("CIDADE")},
                        {QStringLiteral("ESTADO"), QStringLiteral("ESTADO")},
                        {QStringLiteral("CGC"), QStringLiteral("CGC")}});
    });
    if (p->exec() != QDialog::Accepted || p->resultadoVazio())
        return;
    const int controle = p->registroEscolhido().value(QStringLiteral("CONTROLE")).toInt();
    if (DBLookupFornecedor->findData(QString::number(controle)) < 0)
        carregaListas();
    if (DBLookupFornecedor->findData(QString::number(controle)) < 0) {
        Dialogs::warning(QStringLiteral("Fornecedor não encontrado!"), QString(), this);
        return;
    }
    define(QStringLiteral("CODFORNCEC"), controle);
    DBEditFornecedor->setText(QString::number(controle));
    selecionaDado(DBLookupFornecedor, controle);
}

void TFrmEntradaMercadoria::pesquisaTransportadora()
{
    TFrmPesquisa *p = FrmPesquisa();
    p->setChaves({QStringLiteral("Código"), QStringLiteral("Nome")}, QStringLiteral("Nome"));
    p->setConsulta(ConsultaPorCodigoNome(QStringLiteral("TRANSPORTADORA"), QStringLiteral("CONTROLE"),
                                         QStringLiteral("EMPRESA")));
    if (p->exec() != QDialog::Accepted || p->resultadoVazio())
        return;
    const int controle = p->registroEscolhido().value(QStringLiteral("CONTROLE")).toInt();
    define(QStringLiteral("CODTRANSPORT"), controle);
    selecionaDado(DBLookupTransPortadora, controle);
    mostraTotais();
}

void TFrmEntradaMercadoria::BtnLancarClick()
{
    if (recusaEmEdicao())
        return;
    if (!VerificaPermissaoBotao(CodigoTela, 12))
        return;
    if (codEntrada() == 0)
        return;
    TFrmPesquisa *p = FrmPesquisa();
    p->setChaves({QStringLiteral("Código"), QStringLiteral("Nome")}, QStringLiteral("Nome"));
    p->setConsulta([this](TFrmPesquisa &d) {
        const auto c = EntradaMercadoria::ConsultaFornecedor(d.chave(), d.texto());
        if (!c) {
            Dialogs::warning(QStringLiteral("Você não selecionou chave de pesquisa"), QString(), this);
            return;
        }
        d.abreConsulta(c->sql, c->valores,
                       {{QStringLiteral("CONTROLE"), QStringLiteral("CONTROLE")},
                        {QStringLiteral("EMPRESA"), QStringLiteral("EMPRESA")}});
    });
    if (p->exec() != QDialog::Accepted || p->resultadoVazio())
        return;
    const int controle = p->registroEscolhido().value(QStringLiteral("CONTROLE")).toInt();
    copiaTransacao();
    libera();
    define(QStringLiteral("CODFORNCEC"), controle);
    DBEditFornecedor->setText(QString::number(controle));
    selecionaDado(DBLookupFornecedor, controle);
    foca(DBEditFornecedor);
}

void TFrmEntradaMercadoria::BtnLocalizarComprasClick()
{
    if (recusaEmEdicao())
        return;
    if (!VerificaPermissaoBotao(CodigoTela, 13))
        return;
    TFrmPesquisa *p = FrmPesquisa();
    p->setChaves({QStringLiteral("Por Código Fornecedor"), QStringLiteral("Por Nome   Fornecedor"),
                  QStringLiteral("Número NF")},
                 QStringLiteral("Por Código Fornecedor"));
    p->setConsulta([this](TFrmPesquisa &d) {
        const auto c = EntradaMercadoria::ConsultaCompras(d.chave(), d.texto());
        if (!c) {
            Dialogs::warning(QStringLiteral("Você não selecionou chave de pesquisa"), QString(), this);
            return;
        }
        d.abreConsulta(c->sql, c->valores,
                       {{QStringLiteral("NUM_DOC"), QStringLiteral("NUM_DOC")},
                        {QStringLiteral("EMPRESA"), QStringLiteral("EMPRESA")},
                        {QStringLiteral("FANTASIA"), QStringLiteral("FANTASIA")},
                        {QStringLiteral("DATA"), QStringLiteral("DATA")},
                        {QStringLiteral("VALORINICIAL"), QStringLiteral("VALORINICIAL")}});
    });
    if (p->exec() != QDialog::Accepted || p->resultadoVazio())
        return;
    const QVariant cod = p->registroEscolhido().value(QStringLiteral("CODENTRADA"));
    if (!cod.isValid() || !abreNota(cod.toInt())) {
        Dialogs::warning(QStringLiteral("Mercadoria não encontrada!"), QString(), this);
        return;
    }
    bloqueia();
}

void TFrmEntradaMercadoria::BtnObsClick()
{
    if (!VerificaPermissaoBotao(CodigoTela, 14))
        return;
    GroupBoxObs->show();
    GroupBoxObs->raise();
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
    if (!RegistroTelas::registrada(QStringLiteral("TFrmDuplicataFornecedor"))) {
        Dialogs::warning(QStringLiteral("As contas a pagar da nota não estão disponíveis."), QString(), this);
        return;
    }
    const int cod = codEntrada();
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
    try {
        FechamentoEntrada::Painel p;
        emTransacao(DM->IBDatabase1(),
                    [&](Transaction &tx) { p = FechamentoEntrada::PreparaImpressao(tx, codEntrada()); });
        abreNota(codEntrada());
        mostraPainel(p);
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    DBEdit24->setFocus();
}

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
        if (m_editando)
            LancaItemClick();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (qobject_cast<QLineEdit *>(focusWidget()) || qobject_cast<QComboBox *>(focusWidget())) {
            focusNextChild();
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
    NotaEmLancamento = QStringLiteral(" ");
    const int cod = codEntrada();
    if (cod != 0) {
        try {
            int itens = 0;
            {
                Transaction tx(DM->IBDatabase1());
                itens = EntradaMercadoria::QuantidadeItens(tx, cod);
                if (itens == 0 && !documento().novo()) {
                    // A note left without items goes.
                    EntradaMercadoria::ExcluiNota(tx, cod);
                    tx.commit();
                }
            }
            if (itens > 0 && m_editando && documento().alterado()) {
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
    m_mostrada = false;
    TFrmDocumentoBase::closeEvent(event);
}

// ---------------------------------------------------------------- closing panel

void TFrmEntradaMercadoria::montaPainel()
{
    Panel1 = new QGroupBox(QStringLiteral("DADOS DO FECHAMENTO"), this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *lp = new QVBoxLayout(Panel1);
    auto *titulo = Form::rotulo(QStringLiteral("Calculos dos Impostos"), Panel1);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    lp->addWidget(titulo);
    auto *g = new QGridLayout;
    lp->addLayout(g);
    struct Campo {
        QLineEdit **edit;
        const char *nome;
        const char *rotulo;
        const char *dica;
        bool corrige;
    };
    const Campo campos[] = {
        {&DBEdit1, "DBEdit1", "Total dos Produtos",
         "Soma do total dos produtos Lançados, (Liberado para Correção)", true},
        {&DBEdit5, "DBEdit5", "Total do IPI",
         "Valor Total do IPI (imposto sobre Produtos Industrializado), (Liberado para Correção)", true},
        {&DBEdit14, "DBEdit14", "Produtos + IPI", "", false},
        {&DBEdit13, "DBEdit13", "Base de Cálculo ICMS", "Soma dos prudutos tributáveis, (Liberado para Correção) ", true},
        {&DBEdit4, "DBEdit4", "Valor do ICMS", "Valor do ICMS a Recolher, (Liberado para Correção)", true},
        {&DBEdit8, "DBEdit8", "Valor do Frete", "Valor do Frete FOB, (Liberado para Correção) ", true},
        {&DBEdit7, "DBEdit7", "% Frete",
         "Percentual do Frete no total da Nota Fiscal (Liberado para Correção)", true},
        {&DBEdit15, "DBEdit15", "Outras Despesas",
         "Outras Despesas fixada na Nota Fiscal, soma no total da nota, mas não gera ICMS, (não liberado para "
         "correção)",
         false},
        {&DBEdit30, "DBEdit30", "Seguro",
         "(Seguro fixado na Nota Fiscal, soma no total da nota, mas não gera ICMS, (não liberado para correção)",
         false},
        {&DBEdit24, "DBEdit24", "Desconto", "", true},
        {&DBEdit28, "DBEdit28", "Base ICMS Subst.", "Base de Calculo Icms Substituição Tributária", true},
        {&DBEdit29, "DBEdit29", "Valor ICMS Subst.", "Valor do ICMS  Substituição Tributária", true},
        {&DBEdit16, "DBEdit16", "Total da Nota", "", false},
    };
    int i = 0;
    for (const Campo &c : campos) {
        QLineEdit *e = Form::edit(QString::fromLatin1(c.nome), Panel1);
        *c.edit = e;
        e->setProperty("Rotulo", QString::fromUtf8(c.rotulo)); // what a refusal names
        if (*c.dica)
            e->setToolTip(QString::fromUtf8(c.dica));
        e->setReadOnly(!c.corrige);
        if (!c.corrige) {
            e->setFocusPolicy(Qt::NoFocus);
            e->setStyleSheet(QStringLiteral("QLineEdit { background: palette(window); }"));
        }
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(110);
        const int linha = i / 3, col = (i % 3) * 2;
        g->addWidget(Form::rotulo(QString::fromUtf8(c.rotulo), Panel1), linha, col);
        g->addWidget(e, linha, col + 1);
        if (c.corrige && e != DBEdit24)
            connect(e, &QLineEdit::editingFinished, this, [this] { totaisPainel(); });
        ++i;
    }
    connect(DBEdit24, &QLineEdit::editingFinished, this, [this] { descontoSaiu(); });
    BitBtn4 = Form::botao(QStringLiteral("BitBtn4"), QStringLiteral("Con&firmar Dados "), 0, Panel1);
    BitBtn9 = Form::botao(QStringLiteral("BitBtn9"), QStringLiteral("&Retorna para Editar Nota"), 0, Panel1);
    connect(BitBtn4, &QPushButton::clicked, this, [this] { BitBtn4Click(); });
    connect(BitBtn9, &QPushButton::clicked, this, [this] { BitBtn9Click(); });
    auto *lb = new QHBoxLayout;
    lb->addStretch(1);
    lb->addWidget(BitBtn4);
    lb->addWidget(BitBtn9);
    lp->addLayout(lb);
    lp->addStretch(1);
    Panel1->hide();
}

void TFrmEntradaMercadoria::mostraPainel(const FechamentoEntrada::Painel &p)
{
    m_painel = p;
    const std::pair<QLineEdit *, double> valores[] = {
        {DBEdit1, p.valorInicial}, {DBEdit5, p.totalIpi},        {DBEdit14, p.valorEntrada},
        {DBEdit13, p.baseIcms},    {DBEdit4, p.totalIcms},       {DBEdit8, p.valorFrete},
        {DBEdit7, p.porcenFrete},  {DBEdit15, p.despesas},       {DBEdit30, p.seguro},
        {DBEdit24, p.desconto},    {DBEdit28, p.baseSubstituicao}, {DBEdit29, p.icmsSubstituicao}};
    for (const auto &[e, v] : valores)
        e->setText(dinheiro(v));
    Calculos::TotaisEntrada t;
    t.valorInicial = p.valorInicial;
    t.seguro = p.seguro;
    t.totalIpi = p.totalIpi;
    t.valTroco = p.icmsSubstituicao;
    t.desconto = p.desconto;
    t.despesas = p.despesas;
    t.valorFrete = p.valorFrete;
    t.transportadora = p.transportadora;
    DBEdit16->setText(dinheiro(Calculos::ValorTotalEntrada(t)));
    GrdItens->hide();
    Panel1->show();
}

void TFrmEntradaMercadoria::escondePainel()
{
    Panel1->hide();
    GrdItens->show();
}

// The panel as typed; nothing (with the message shown) when a value is not a
// number, is negative or passes its column's limit.
std::optional<FechamentoEntrada::Painel> TFrmEntradaMercadoria::lePainel()
{
    FechamentoEntrada::Painel p = m_painel;
    const std::pair<QLineEdit *, double *> campos[] = {
        {DBEdit1, &p.valorInicial}, {DBEdit5, &p.totalIpi},   {DBEdit13, &p.baseIcms},
        {DBEdit4, &p.totalIcms},    {DBEdit8, &p.valorFrete}, {DBEdit7, &p.porcenFrete},
        {DBEdit24, &p.desconto},    {DBEdit28, &p.baseSubstituicao}, {DBEdit29, &p.icmsSubstituicao}};
    for (const auto &[e, v] : campos) {
        if (e->text() == dinheiro(*v))
            continue; // as shown: the value unrounded
        try {
            *v = EntradaMercadoria::LeValor(e->text(), e->property("Rotulo").toString());
        } catch (const DbError &erro) {
            Dialogs::warning(erro.text(), QString(), this);
            e->setFocus();
            return std::nullopt;
        }
    }
    p.valorEntrada = p.valorInicial + p.totalIpi;
    try {
        FechamentoEntrada::ConferePainel(p);
    } catch (const DbError &erro) {
        Dialogs::warning(erro.text(), QString(), this);
        return std::nullopt;
    }
    return p;
}

// Products + IPI and the note's total follow what was corrected.
void TFrmEntradaMercadoria::totaisPainel()
{
    if (const auto p = lePainel())
        mostraPainel(*p);
}

void TFrmEntradaMercadoria::descontoSaiu()
{
    if (!Panel1->isVisible() || m_saindoDesconto)
        return;
    m_saindoDesconto = true;
    const auto fim = qScopeGuard([this] { m_saindoDesconto = false; });
    std::optional<FechamentoEntrada::Painel> p = lePainel();
    if (!p)
        return;
    if (!(p->desconto > 0)) {
        mostraPainel(*p);
        return;
    }
    FechamentoEntrada::AplicaDesconto(*p);
    try {
        Transaction tx(DM->IBDatabase1());
        FechamentoEntrada::GravaPainel(tx, codEntrada(), *p);
        tx.commit();
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    abreNota(codEntrada()); // the screen's note as stored
    mostraPainel(*p);
}

void TFrmEntradaMercadoria::BitBtn4Click()
{
    const int cod = codEntrada();
    if (cod == 0)
        return;
    const std::optional<FechamentoEntrada::Painel> p = lePainel();
    if (!p)
        return;
    try {
        Transaction tx(DM->IBDatabase1());
        FechamentoEntrada::GravaPainel(tx, cod, *p);
        tx.commit();
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    abreNota(cod); // hides the panel, shows what is stored
    bloqueia();
    if (Dialogs::ask(QStringLiteral("Deseja Visualizar Documento?"), QStringLiteral("Impressão..."), true, this)) {
        try {
            RelatorioPreview::mostra(ImpressaoEntrada::definicao(DM->IBDatabase1(), cod), {}, this);
        } catch (const DbError &e) {
            Dialogs::error(e.text(), QString(), this);
        }
    }
    BtnGerarParcClick();
}

void TFrmEntradaMercadoria::BitBtn9Click()
{
    escondePainel();
    BtnEditarClick();
}
