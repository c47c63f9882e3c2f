/*
 * Runs the product register: the field page, the pages for grade, applications, kit and stock, the
 * tax page, and the product's own rules for creating, saving and deleting. The constructor
 * declares the fields against columns of PRODUTOS, and the base class moves values between table
 * and controls and calls antesDeGravar, depoisDeGravar and podeFechar at its own points. Products
 * supplies the checks and the SQL; ListasProduto, PaginasProduto and AjudasCamposProduto look
 * after the linked lists, the other pages and the field searches. The table's edit state steers
 * most handlers, so each path that ends an edit must also lock the fields again.
 */
#include "registers/products/screens/TFrmProdutos.h"

#include "registers/products/logic/Produtos.h"
#include "registers/products/screens/AjudasCamposProduto.h"
#include "registers/products/screens/ListasProduto.h"
#include "registers/products/screens/PaginasProduto.h"
#include "registers/products/screens/TFrmFormacaoPreco.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Numero.h"
#include "core/Permissoes.h"
#include "core/RotinasRegistro.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "core/ZelkLib.h"
#include "ui/CampoNumerico.h"
#include "ui/program/AbreTelaComPermissao.h"
#include "ui/program/RegistroTelas.h"
#include "ui/search/ListaConsulta.h"
#include "ui/Tela.h"

#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
const QStringList Unidades{"CX", "FC", "FD", "GR", "KG", "KIT", "LT", "M2", "M3", "MIL", "ML", "MT",
                           "PAR", "PED", "TOL", "TON", "UN"};
const QStringList SimNao{"SIM", "NAO"};
const QString MensagemSairEmEdicao =
    QStringLiteral("Para sair do modo de edição, é necessário que grave ou exclua o registro  !!!");

int empresaDoCadastro()
{
    return sessao().EditCoEmpresa.toInt();
}
} // namespace

// The order matters: fields are declared before monta builds the screen, and whatever looks up a
// field or a control by name comes after its creation.
TFrmProdutos::TFrmProdutos(QWidget *parent)
    : TFrmCadastroBase({.tabela = "PRODUTOS",
                        .chave = "CODPRODUTO",
                        .tela = 5,
                        .titulo = "VENDRAL  -  C a d a s t r o    d e    p r o d u t o s ",
                        .tituloListagem = "Relatório do Cadastro de Produtos",
                        .teclas = Teclas::F12F2F9,
                        .painel = Painel::Direita,
                        .rotuloLocalizar = "&Consulta (F7)",
                        .ajuda = true,
                        .paresPorLinha = 3,
                        .novoAutomatico = true},
                       parent)
{
    setObjectName(QStringLiteral("FrmProdutos"));
    m_ajudas = std::make_unique<AjudasCamposProduto>(this);
    BtnNovo->setText(QStringLiteral("&Novo (F12)"));
    BtnGravar->setText(QStringLiteral("&Gravar (F2)"));
    BtnFechar->setText(QStringLiteral("&Fechar (F9)"));
    // A new product is stored at once and its stock row goes with a delete:
    // both buttons run the register's own actions.
    disconnect(BtnNovo, &QPushButton::clicked, nullptr, nullptr);
    // The disconnect before each of these connects drops every receiver of the click; otherwise an
    // action attached by the base class would run as well.
    connect(BtnNovo, &QPushButton::clicked, this, &TFrmProdutos::BtnNovoProdutoClick);
    disconnect(BtnExcluir, &QPushButton::clicked, nullptr, nullptr);
    connect(BtnExcluir, &QPushButton::clicked, this, &TFrmProdutos::BtnExcluirProdutoClick);

    PageControl1 = Form::paginas(QStringLiteral("PageControl1"), this);
    PageControl1->setTabPosition(QTabWidget::South);

    // ---- "Cadastro"
    TabSheet1 = Form::pagina(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("Cadastro"));
    auto *pagina1 = new QVBoxLayout(TabSheet1);
    auto *areaCampos = new QWidget(TabSheet1);
    pagina1->addWidget(areaCampos);
    // g is a local of this constructor, so the fields laid out through it have to be declared
    // here.
    Form::Campos g(areaCampos, 3);
    usaCampos(&g);
    campo("CODPRODUTO", "DBEdit1", "Código").somenteLeitura().amarelo().naListagem("Código");
    campo("CODBARRAS", "DBEdit9", "Código Barras / Referência")
        .maiusculas()
        .amarelo()
        .foco()
        .naListagem("Cód. Barras/Ref.")
        .verifica([this](bool gravando) { return DBEdit9Exit(gravando); });
    campo("DESCRICAO", "DBEdit2", "Descrição", 3).maiusculas().amarelo().nome().naListagem("Descrição");
    campo("CODFORNECEDOR", "DBEdit15", "Fornecedor").largura(8);
    // Not bound to a column: CODFORNECEDOR is bound to DBEdit15, and ListasProduto keeps this box
    // in step with it.
    DBLookupComboBox1 = new QComboBox(areaCampos);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    Controles::setDeDados(DBLookupComboBox1);
    g.sozinho(DBLookupComboBox1, 2);
    campo("PRECOCOMPRA", "DBEdit16", "Preço Fábrica").decimais(2);
    campo("PRECOCUSTO", "DBEdit3", "Preço Custo").decimais(2);
    campo("MARLUCRO", "DBEdit12", "Marg.Bruta").somenteLeitura().decimais(2);
    campo("PRECOVENDA", "DBEdit4", "Preço").decimais(2).amarelo().naListagem("Preço Venda");
    campo("VALOR_PARCELA", "DBEdit23", "Indice Preço%").decimais(2);
    campo("PRECOATACADO", "DBEdit14", "Preço Indexado").decimais(2);
    campo("ESTOQUEMIN", "DBEdit5", "Estoque Min");
    campoLista("UNIDADE", "DBComboBox1", "Unidade", Unidades).naListagem("Un.");
    campo("COMIISAO", "DBEdit8", "Comissão").decimais(2);
    campo("CLAS_FISCAL", "DBEdit10", "Clas.Fisc (S/N)").maiusculas().largura(4);
    campo("ALIQUOTA", "DBEdit11", "Aliq. ICMS %").largura(6);
    campo("IPI_S_PRECOCOMPRA", "DBEdit13", "IPI%").decimais(2);
    campoLista("SERIE", "DBComboBox12", "Possui nº Série", SimNao);
    campoLista("GRADE", "DBComboBox2", "Possui Grade", SimNao);
    campoLista("PRODUTO_KIT", "DBComboBox3", "Possui Kit", SimNao);
    campoConsulta("CODCATEGORIA", "DBLookupComboBox2", "Categoria", "CATEG_PRODUTO", "CTG_PRO_CODIGO",
                  "CTG_PRO_DESCRICAO");
    campoConsulta("COD_SUBCATEGORIA", "DBLookupComboBox3", "Sub-Categoria", "SUB_CATEG_PRODUTO",
                  "SUB_CTG_PRO_CODIGO", "SUB_CTG_PRO_DESCRICAO");
    campoConsulta("CODMARCA", "DBLookupComboBox4", "Marca", "MARCA", "MAR_CODIGO", "MAR_DESCRICAO");
    campoConsulta("CODCOR", "DBLookupComboBox5", "Cor", "CORES", "COR_CODIGO", "COR_DESCRICAO");
    campoConsulta("COD_TIPO", "DBLookupComboBox6", "Tipo do Produto", "TIPO_PRODUTO", "TP_CODIGO", "TP_DESCRICAO");
    // From here on several columns hold something other than their names say: FABRICANTE has the
    // NCM, PARCELA the original number, LARGURA the manufacturer, QUANT the weight, CODUNIDADE the
    // CFOP and CODBARRAREF the main application. SQL over these columns has to follow the
    // captions.
    campo("FABRICANTE", "DBEdit19", "NCM (Mercosul)");
    campo("TAMANHO", "DBEdit17", "Dimensão");
    campo("VALIDADE", "DBEdit20", "Validade").largura(10);
    campo("VOLUME", "DBEdit21", "Volume");
    campo("PARCELA", "DBEdit22", "N.ORIGINAL");
    campo("LARGURA", "DBEditFabricante", "FABRICANTE");
    campo("LOCALIZACAO", "DBEdit26", "Localização").maiusculas();
    campo("QUANT", "DBEdit6", "Peso");
    campo("CODUNIDADE", "DBEditCFOP", "CFOP").largura(6);
    campo("CODBARRAREF", "DBEditAplicacao", "Aplicação Principal do Produto", 3).maiusculas();
    // The tax situation: the fiscal printer's list keeps the key in CODBARRA
    // and copies the situation's code into SIT_TRIBUTARIA; the invoice's
    // list and the two code boxes show the same situation.
    // Both situation lists take two columns: their descriptions are long.
    campoConsulta("CODBARRA", "DBLookupComboBox7", "Sit. Tributária PAF/ECF", "TIPO_TRIBUTO", "TT_CODIGO_AUTO",
                  "TT_DESCRICAO", 2)
        .copia({{"TT_CODIGO", "SIT_TRIBUTARIA"}});
    // Not bound to a column either; it only offers another view of the situation chosen in
    // DBLookupComboBox7.
    DBLookupComboBox8 = new QComboBox(areaCampos);
    DBLookupComboBox8->setObjectName(QStringLiteral("DBLookupComboBox8"));
    Controles::setDeDados(DBLookupComboBox8);
    g.novaLinha();
    g.add(QStringLiteral("Sit. Tributária Nota Fiscal"), DBLookupComboBox8, 2);
    BoxNFE = new QComboBox(areaCampos);
    BoxNFE->setObjectName(QStringLiteral("BoxNFE"));
    BoxPAF_ECF = new QComboBox(areaCampos);
    BoxPAF_ECF->setObjectName(QStringLiteral("BoxPAF_ECF"));
    // For display only: they are disabled and taken out of the locking, so that starting an edit
    // does not enable them.
    for (QComboBox *c : {BoxNFE, BoxPAF_ECF}) {
        Controles::setBloqueavel(c, false);
        c->setEnabled(false);
    }
    g.add(QStringLiteral("Sit. NFE"), BoxNFE);
    // Looks up the percentage for the code in SIT_TRIBUTARIA. It is read-only because that column
    // is filled by the copy from DBLookupComboBox7.
    campoConsulta("SIT_TRIBUTARIA", "BoxAgreg", "Sit. PAF/ECF - % Agreg.", "TIPO_TRIBUTO", "TT_CODIGO",
                  "TT_PERC_AGREGAD")
        .somenteLeitura();
    g.add(QStringLiteral("Sit. PAF/ECF"), BoxPAF_ECF);

    // The stock row of the session company.
    auto *datas = new QHBoxLayout;
    // Addresses of the label members, so one loop can create each label and store it. The order
    // must match the titles below and the dates set in mostraEstoque.
    QLabel **textos[] = {&DBText1, &DBText2, &DBText3, &DBText4};
    const char *titulos[] = {"Última Alteração :", "Última Venda :", "Última Compra :", "Última Devolução :"};
    for (int i = 0; i < 4; ++i) {
        datas->addWidget(Form::rotulo(QString::fromUtf8(titulos[i]), TabSheet1));
        *textos[i] = Form::rotulo(QString(), TabSheet1, QStringLiteral("DBText%1").arg(i + 1));
        (*textos[i])->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")));
        datas->addWidget(*textos[i]);
    }
    datas->addStretch(1);
    pagina1->addLayout(datas);
    pagina1->addWidget(DBGrid1, 1);

    // ---- the pages of the size grade, applications, kit and stock per
    // company (their contents come with those functions)
    TabSheet2 = Form::pagina(PageControl1, QStringLiteral("TabSheet2"), QStringLiteral("Grade Tamanho"));
    TabSheet3 = Form::pagina(PageControl1, QStringLiteral("TabSheet3"), QStringLiteral("Tipo Aplicação"));
    TabSheet4 = Form::pagina(PageControl1, QStringLiteral("TabSheet4"), QStringLiteral("Kit Acessórios "));
    TabSheet5 = Form::pagina(PageControl1, QStringLiteral("TabSheet5"), QStringLiteral("Estoque Total por Empresa"));

    // ---- "Cadastro Sit. Tributária"
    TS_SitTribut = Form::pagina(PageControl1, QStringLiteral("TS_SitTribut"), QStringLiteral("Cadastro Sit. Tributária"));
    auto *trib = new QVBoxLayout(TS_SitTribut);
    // Empty until showEvent writes the company's tax regime into it.
    Label82 = Form::rotulo(QString(), TS_SitTribut, QStringLiteral("Label82"));
    QFont negrito = Label82->font();
    negrito.setBold(true);
    Label82->setFont(negrito);
    trib->addWidget(Label82);
    DBGrid4 = new QTableView(TS_SitTribut);
    DBGrid4->setObjectName(QStringLiteral("DBGrid4"));
    // An empty model owned by the grid.
    DBGrid4->setModel(new QSqlQueryModel(DBGrid4));
    DBGrid4->setEnabled(false);
    DBGrid4->horizontalHeader()->setStretchLastSection(true);
    trib->addWidget(DBGrid4, 1);

    BitBtn5 = adicionaBotao(QStringLiteral("BitBtn5"), QStringLiteral("Formação de &Preços"));
    connect(BitBtn5, &QPushButton::clicked, this, &TFrmProdutos::BitBtn5Click);
    BitBtn14 = adicionaBotao(QStringLiteral("BitBtn14"), QStringLiteral("Código (F3)"), 6);
    BtnConsultafabricante = adicionaBotao(QStringLiteral("BtnConsultafabricante"), QStringLiteral("Fabricante(F5)"), 6);
    BitBtn19 = adicionaBotao(QStringLiteral("BitBtn19"), QStringLiteral("N.Original(F6)"), 6);
    BitBtn17 = adicionaBotao(QStringLiteral("BitBtn17"), QStringLiteral("Estoque (F10)"));
    m_paginas = new PaginasProduto(this);
    // Copies the pointers to the pages' controls into this form, so both objects refer to the same
    // widgets. The copy is made once: a control that PaginasProduto replaced later would not be
    // seen here.
    static_cast<ControlesPaginasProduto &>(*this) = *m_paginas;
    connect(m_paginas, &PaginasProduto::estoqueRecontado, this, [this] { mostraEstoque(); });

    grade({{"CODPRODUTO", "Código"},
           {"CODBARRAS", "Cód. Barras"},
           {"DESCRICAO", "Descrição"},
           {"UNIDADE", "Un."},
           {"PRECOVENDA", "Preço"}});
    monta(PageControl1);
    // The register has no "&Cancelar": only "&Gravar" (or "&Excluir") ends an edit.
    BtnCancelar->hide();
    DBGrid1->setMaximumHeight(fontMetrics().height() * 9);

    // The supplier's code and name, and the three views of the tax situation, move together.
    m_listas = new ListasProduto(this, qobject_cast<QLineEdit *>(controle(QStringLiteral("DBEdit15"))),
                                 qobject_cast<QComboBox *>(controle(QStringLiteral("DBLookupComboBox7"))));
    // The dates under the fields belong to the current product, so each move through the table
    // reads them again.
    connect(&tabela(), &TabelaDados::linhaMudou, this, [this] { mostraEstoque(); });
    montaAjudas();
    // A price below zero is refused as the field is left in the register's
    // own words, the same the save gives.
    for (const QString &coluna : Produtos::colunasNaoNegativas()) {
        // A column without a line edit, or a form built without the data module, gets no rule
        // here; antesDeGravar still refuses its negative values at the save.
        CampoCadastro *c = campoDe(coluna);
        auto *e = c ? qobject_cast<QLineEdit *>(c->controle()) : nullptr;
        if (!e || !DM)
            continue;
        if (std::optional<Numero::Regra> r = Numero::daColuna(DM->IBDatabase1(), QStringLiteral("PRODUTOS"), coluna, c->texto())) {
            // An empty field may be left, just as antesDeGravar lets a null value pass.
            r->vazio = true;
            r->seNegativo = Produtos::MensagemNegativo.arg(c->texto());
            CampoNumerico::instala(e, *r);
        }
    }
    resize(1010, 700);
}

// m_ajudas is a unique_ptr, and destroying it needs the complete AjudasCamposProduto type, which
// this file includes.
TFrmProdutos::~TFrmProdutos() = default;

int TFrmProdutos::produtoAtual() const
{
    return m_paginas->produtoAtual();
}

// Searches the whole tree of children by object name and gives null when there is none. The names
// set in the constructor therefore act as keys: renaming DBEdit9, for one, would break its check
// without a compile error.
QWidget *TFrmProdutos::controle(const QString &nome) const
{
    return findChild<QWidget *>(nome);
}

void TFrmProdutos::mostraEstoque()
{
    // Starts with null dates, so an empty table or a failed read blanks the four labels instead of
    // leaving those of the previous product.
    Produtos::DatasEstoque d;
    if (DM && !tabela().vazia()) {
        try {
            d = Produtos::datasEstoque(DM->IBDatabase1(), tabela().valor(QStringLiteral("CODPRODUTO")).toInt(),
                                       empresaDoCadastro());
        } catch (const DbError &e) {
            // the dates are only shown, at each move through the register: a message
            // box at every record would stop the browsing
            qWarning().noquote() << QStringLiteral("Datas do estoque:") << e.text();
        }
    }
    const QString formato = QStringLiteral("dd/MM/yyyy");
    DBText1->setText(d.alteracao.toString(formato));
    DBText2->setText(d.venda.toString(formato));
    DBText3->setText(d.compra.toString(formato));
    DBText4->setText(d.devolucao.toString(formato));
}

void TFrmProdutos::aplicaGrantCusto()
{
    // Stays false when the permission cannot be read, so a failure hides the costs rather than
    // showing them.
    bool mostra = false;
    Tela::executa(this, [&] {
        mostra = Produtos::mostraCusto(DM->IBDatabase1(), sessao().EditCodUSU);
    });
    m_custoVisivel = mostra;
    for (const char *nome : {"PRECOCOMPRA", "PRECOCUSTO", "MARLUCRO"}) {
        // Used without a null check: the constructor declares these three columns, so taking one
        // out there means taking it out here too.
        CampoCadastro *c = campoDe(QString::fromLatin1(nome));
        c->controle()->setVisible(mostra);
        if (c->rotulo())
            c->rotulo()->setVisible(mostra);
    }
    // Without the permission the sale prices stay visible but cannot be typed over.
    for (const char *nome : {"PRECOVENDA", "VALOR_PARCELA", "PRECOATACADO"})
        if (auto *e = qobject_cast<QLineEdit *>(campoDe(QString::fromLatin1(nome))->controle()))
            e->setReadOnly(!mostra);
}

void TFrmProdutos::showEvent(QShowEvent *event)
{
    m_totalProdutos = -1;
    // The regime, the cost permission and the lists are prepared before the base call opens the
    // table, so they are in place when the first record shows.
    if (DM) {
        Tela::executa(this, [&] {
            Label82->setText(Produtos::rotuloRegime(DM->IBDatabase1(), empresaDoCadastro()));
        });
        aplicaGrantCusto();
        m_listas->carrega();
    }
    // A register this program does not have keeps its button disabled.
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3, BitBtn6, BitBtn4, BitBtn7})
        b->setEnabled(RegistroTelas::registrada(b->property("classe").toString()));
    TFrmCadastroBase::showEvent(event); // opens the table; a new product when NOVOREGISTRO is "SIM"
    // Opened from the stock screen's "Cadastro": on the product chosen there
    // (one deleted meanwhile leaves the register where it opened).
    bool ehCodigo = false;
    // A property that was never set gives empty text, the conversion fails and the register stays
    // where it opened. During an edit, such as a new product begun by the base call, the row is
    // not changed either.
    const int escolhido = property("CodProdutoEscolhido").toString().trimmed().toInt(&ehCodigo);
    if (ehCodigo && tabela().aberta() && !tabela().emEdicao())
        tabela().localiza(QStringLiteral("CODPRODUTO"), escolhido);
    mostraEstoque();
    // An edit begun while opening keeps its own focus.
    if (!tabela().emEdicao())
        BtnNovo->setFocus();
}

void TFrmProdutos::keyPressEvent(QKeyEvent *event)
{
    // Only keys without a modifier are taken here; the others, and those that leave the switch by
    // a break, go on to the base class.
    if (event->modifiers() == Qt::NoModifier) {
        QWidget *foco = focusWidget();
        const QString nome = foco ? foco->objectName() : QString();
        // The keys mostly press buttons, and click does nothing on a disabled button, so those
        // keys obey the same state as the mouse.
        switch (event->key()) {
        case Qt::Key_F7:
            BtnLocalizar->click();
            return;
        case Qt::Key_F3:
            BitBtn14->click();
            return;
        case Qt::Key_F5:
            BtnConsultafabricante->click();
            return;
        case Qt::Key_F6:
            BitBtn19->click();
            return;
        case Qt::Key_F10:
            // The key opens the stock screen even while editing; the button does not.
            BitBtn17Click();
            return;
        case Qt::Key_F1:
            // F1 opens the description search only from the description field; F8 below likewise
            // depends on the field that has the focus.
            if (nome == QLatin1String("DBEdit2")) {
                m_ajudas->pesquisaDescricao();
                return;
            }
            break;
        case Qt::Key_F8:
            if (nome == QLatin1String("DBEdit15") || nome == QLatin1String("DBLookupComboBox1")) {
                m_ajudas->pesquisaFornecedor();
                return;
            }
            if (nome == QLatin1String("DBEditCFOP")) {
                m_ajudas->pesquisaCfop();
                return;
            }
            break;
        default:
            break;
        }
    }
    TFrmCadastroBase::keyPressEvent(event);
}

// Refuses while an edit is open, then checks the permission, opens the table if needed, stores the
// product and puts it in edit.
void TFrmProdutos::BtnNovoProdutoClick()
{
    if (tabela().emEdicao()) {
        Dialogs::show(Mensagens::GraveAntes, QString(), this);
        BtnGravar->setFocus();
        return;
    }
    if (!permitido(tagOf(BtnNovo)))
        return;
    if (!tabela().aberta() && !abreTabela())
        return;
    // The product and its stock row of the session company are stored now,
    // together; then the product is edited.
    int codigo = 0;
    // The code is set inside the transaction. When it fails, the handler stops here and the table
    // is neither reopened nor put in edit.
    if (!Tela::executa(this, [&] {
        emTransacao(DM->IBDatabase1(), [&](Transaction &tx) {
            codigo = Produtos::novoProduto(tx, empresaDoCadastro(), Clock::today());
        });
    }))
        return;
    QString erro;
    // The insert went straight to the database, past the table object, so the table is opened
    // again to see the row before it is found and edited. Each step needs the one before it, and
    // the chain stops at the first failure.
    if (!tabela().abre(&erro) || !tabela().localiza(QStringLiteral("CODPRODUTO"), codigo) || !tabela().edita()) {
        if (!erro.isEmpty())
            Dialogs::error(erro, QString(), this);
        return;
    }
    // Stays true until the product is saved or deleted.
    m_produtoNovo = true;
    PageControl1->setCurrentWidget(TabSheet1);
    LiberaCampos(this);
    // Blanks the placeholder code the row was stored with, so that the user types a real one.
    tabela().setValor(QStringLiteral("CODBARRAS"), QString());
    mostraEstoque();
    focaControle(controle(QStringLiteral("DBEdit9")));
}

// Checks the bar code when the field is left and again at the save, which passes gravando as true.
// False refuses the code; true accepts it, perhaps after rewriting the text.
bool TFrmProdutos::DBEdit9Exit(bool gravando)
{
    auto *e = qobject_cast<QLineEdit *>(controle(QStringLiteral("DBEdit9")));
    const QString digitado = e->text().trimmed();
    if (digitado.isEmpty()) {
        if (gravando)
            return true; // the save's own check names the missing code
        Dialogs::show(Produtos::MensagemCodigoVazio, QString(), this);
        return false;
    }
    // Ten zeros are a new product's placeholder, never a code.
    if (digitado == Produtos::DezZeros) {
        Dialogs::show(Produtos::MensagemCodigoInvalido, QString(), this);
        tabela().setValor(QStringLiteral("CODBARRAS"), QString());
        e->clear();
        return false;
    }
    // A system parameter decides whether the code is filled out. This comes before the search for
    // duplicates, so the code compared is the one that will be kept.
    const bool preencher = DM->parametro(QStringLiteral("CODIGOBARRA")).toString().trimmed() == QLatin1String("SIM");
    const QString codigo = Produtos::preencheCodigo(digitado, preencher);
    // Compared with the raw text, not the trimmed one, so spaces around the code are also removed
    // from the box.
    if (codigo != e->text())
        e->setText(codigo);
    bool duplicado = false;
    // The product's own code is passed so that it does not count as its own duplicate. If the
    // search fails the code is refused, since nothing is known about it.
    if (!Tela::executa(this, [&] {
        duplicado = Produtos::codigoDeOutroProduto(DM->IBDatabase1(), codigo,
                                                   tabela().valor(QStringLiteral("CODPRODUTO")).toInt());
    }))
        return false;
    if (duplicado) {
        Dialogs::show(Produtos::MensagemCodigoDuplicado, QString(), this);
        // Column and box are cleared together, so neither keeps the refused code.
        tabela().setValor(QStringLiteral("CODBARRAS"), QString());
        e->clear();
        return false;
    }
    return true;
}

// Collects the table's current record by column name. It reads the record, not the controls, so
// text still in a field shows up only once it has been applied, as BitBtn5Click does first. The
// const_cast is needed to reach tabela() from a const method; the record is only read.
QVariantMap TFrmProdutos::valoresDigitados() const
{
    QVariantMap v;
    const QSqlRecord r = const_cast<TFrmProdutos *>(this)->tabela().registro();
    for (int i = 0; i < r.count(); ++i)
        v.insert(r.fieldName(i), r.value(i));
    return v;
}

// The last checks before the save; false stops it. They go from missing values to negative ones,
// then the description and, if needed, a new code are written. v is a copy taken at the start and
// does not show those later changes.
bool TFrmProdutos::antesDeGravar()
{
    const QVariantMap v = valoresDigitados();
    try {
        // Only the first missing value is reported, and the focus goes to the control named with
        // it.
        if (const auto falta = Produtos::primeiraFalta(DM->IBDatabase1(), v)) {
            Dialogs::show(falta->mensagem, QString(), this);
            if (QWidget *w = controle(falta->controle))
                focaControle(w);
            return false;
        }
    } catch (const DbError &e) {
        // A database error refuses the save too, because the check could not be finished.
        Dialogs::error(e.text(), QString(), this);
        return false;
    }
    for (const QString &coluna : Produtos::colunasNaoNegativas()) {
        // Null and zero pass; -0.01 is refused.
        if (v.value(coluna).isNull() || v.value(coluna).toDouble() >= 0)
            continue;
        CampoCadastro *c = campoDe(coluna);
        Dialogs::show(Produtos::MensagemNegativo.arg(c->texto()), QString(), this);
        focaControle(c->controle());
        return false;
    }
    // Done after the checks above, so a save they refuse leaves the description as typed.
    tabela().setValor(QStringLiteral("DESCRICAO"), RetiraAcento(v.value(QStringLiteral("DESCRICAO")).toString()));
    // A new product whose code was cleared (another workstation stored that
    // code meanwhile) takes the next free code, as "Novo" draws it.
    if (tabela().estado() == TabelaDados::Estado::Inserindo && textoCampo(QStringLiteral("CODPRODUTO")).trimmed().isEmpty()) {
        QString erro;
        const QVariant codigo = ProximoCodigoMax(QStringLiteral("PRODUTOS"), QStringLiteral("CODPRODUTO"), &erro);
        // Without a code there is no key to store the product under, so the save stops.
        if (!codigo.isValid()) {
            Dialogs::error(erro, QString(), this);
            return false;
        }
        // Written to the table and to the box, so both show the same code.
        tabela().setValor(QStringLiteral("CODPRODUTO"), codigo);
        if (auto *e = qobject_cast<QLineEdit *>(controle(QStringLiteral("DBEdit1"))))
            e->setText(codigo.toString());
    }
    return true;
}

void TFrmProdutos::depoisDeGravar()
{
    m_produtoNovo = false;
    m_totalProdutos = -1;
    Timer1Timer();
    // The session company's stock row shows when the product was last altered.
    Tela::executa(this, [&] {
        // A transaction of its own: the product is already stored, and a failure here loses only
        // the date stamp, not the save.
        Transaction tx(DM->IBDatabase1());
        Produtos::carimbaEstoque(tx, tabela().valor(QStringLiteral("CODPRODUTO")).toInt(), empresaDoCadastro(),
                                 Clock::today());
        tx.commit();
    });
    // Read after the stamp, so the last-change label shows today's date.
    mostraEstoque();
}

void TFrmProdutos::editaRegistro()
{
    // An edit starts at the sale price.
    focaControle(campoDe(QStringLiteral("PRECOVENDA"))->controle());
}

// False keeps the form open, with the focus on the save button.
bool TFrmProdutos::podeFechar()
{
    if (!tabela().emEdicao())
        return true;
    Dialogs::show(MensagemSairEmEdicao, QString(), this);
    BtnGravar->setFocus();
    return false;
}

void TFrmProdutos::BtnExcluirProdutoClick()
{
    if (!permitido(tagOf(BtnExcluir)))
        return;
    if (!tabela().aberta() || tabela().vazia())
        return;
    // A product being edited (a new one above all) may be deleted too: that
    // is how one leaves a new product that is not wanted.
    const int codigo = tabela().valor(QStringLiteral("CODPRODUTO")).toInt();
    // Looks for a reason against the delete before asking, so the user is not asked to confirm one
    // that would be refused.
    try {
        if (const auto motivo = Produtos::motivoParaNaoExcluir(DM->IBDatabase1(), codigo)) {
            Dialogs::show(*motivo, QString(), this);
            return;
        }
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    if (!Dialogs::ask(definicao().perguntaExcluir, definicao().tituloExcluir, true, this))
        return;
    // A refusal or an error returns before the edit is cancelled, so a product being edited keeps
    // what was typed.
    if (!Tela::executaVerificada(this, [&] {
            return emTransacaoVerificada(DM->IBDatabase1(),
                                         [&](Transaction &tx) { return Produtos::exclui(tx, codigo); });
        }))
        return;
    // The row is gone by now, so the open edit is dropped before the table is read again.
    if (tabela().emEdicao())
        tabela().cancela();
    m_produtoNovo = false;
    QString erro;
    if (!tabela().abre(&erro))
        Dialogs::error(erro, QString(), this);
    // The edit is over, so the fields are locked as after any other end of an edit.
    BloqueiaCampos(this);
    mostraEstoque();
    m_totalProdutos = -1;
    Timer1Timer();
}

// Opens the price calculation on the product's current values and brings the result back into the
// record. It needs a purchase price and an edit in progress, and begins the edit itself when there
// is none.
void TFrmProdutos::BitBtn5Click()
{
    auto *compra = qobject_cast<QLineEdit *>(campoDe(QStringLiteral("PRECOCOMPRA"))->controle());
    if (compra->text().trimmed().isEmpty()) {
        Dialogs::show(QStringLiteral("É preciso colocar o preço de compra/Fábrica !!!"), QString(), this);
        if (!tabela().emEdicao())
            BtnEditar->click();
        focaControle(compra);
        return;
    }
    // The values go back to the product being edited, so it is put in edit;
    // an edit begun here ends with the dialog unless prices came back.
    const bool jaEditava = tabela().emEdicao();
    if (!jaEditava) {
        BtnEditar->click();
        // click reports nothing back, so the table's state tells whether the edit really began.
        if (!tabela().emEdicao())
            return;
    }
    // Undoes only an edit begun by this handler; one the user already had open is left with its
    // changes. jaEditava is captured by value, as it was before the dialog opened.
    auto volta = [this, jaEditava] {
        if (jaEditava || !tabela().emEdicao())
            return;
        tabela().cancela();
        BloqueiaCampos(this);
        BitBtn5->setFocus();
    };
    QString mensagem;
    QWidget *invalido = nullptr;
    // Moves the typed text into the record first, because valoresDigitados reads from there. An
    // invalid field stops here with the edit still open, so the user can correct it.
    if (!tabela().aplicaControles(&mensagem, &invalido)) {
        Dialogs::show(mensagem, QString(), this);
        if (invalido)
            focaControle(invalido);
        return;
    }
    TFrmFormacaoPreco dialogo(valoresDigitados(), this);
    auto devolve = [this](const QVariantMap &valores) {
        // The keys of the map are column names of PRODUTOS.
        for (auto it = valores.cbegin(); it != valores.cend(); ++it)
            tabela().setValor(it.key(), it.value());
    };
    // "&Confirmar" stores the product as edited, with the new prices.
    dialogo.setConfirma([this, devolve](const QVariantMap &valores) {
        devolve(valores);
        BtnGravar->click();
        // A save that goes through ends the edit, so still being in edit means it was refused, for
        // instance by antesDeGravar, and the dialog is told false.
        return !tabela().emEdicao();
    });
    if (!AbreTelaComPermissao(&dialogo)) {
        // The dialog did not open, so an edit begun for it is taken back.
        volta();
        return;
    }
    switch (dialogo.resultado()) {
    case TFrmFormacaoPreco::Resultado::Confirmado:
        // The callback has already saved the product, so there is nothing to undo.
        return;
    case TFrmFormacaoPreco::Resultado::Fechado:
        if (dialogo.alterado()) {
            // Closed with changes but without confirming: the new prices go into the record, and
            // the edit stays open until the user saves or deletes.
            devolve(dialogo.valores());
            return;
        }
        break;
    case TFrmFormacaoPreco::Resultado::Nenhum:
        break;
    }
    // Only looked at (closed without a change, or with Esc): the register
    // is left as it was.
    volta();
}
