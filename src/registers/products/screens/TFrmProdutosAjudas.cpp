// The product register's finds (F3, F5, F6, F7), the
// buttons to the movement summary, the stock screen, the registers behind
// its lists and the product reports, the product code's check, and the
// record counter.
#include "registers/products/screens/TFrmProdutos.h"

#include "registers/products/logic/AjudasProduto.h"
#include "registers/products/logic/Produtos.h"
#include "registers/products/screens/ListasProduto.h"
#include "registers/products/screens/TFrmPesquisaProduto.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Sessao.h"
#include "ui/program/RegistroTelas.h"
#include "ui/search/TFrmPesquisa.h"
#include "ui/Tela.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace {

int empresaDasAjudas()
{
    return sessao().EditCoEmpresa.toInt();
}

} // namespace

void TFrmProdutos::montaAjudas()
{
    connect(BitBtn14, &QPushButton::clicked, this, &TFrmProdutos::BitBtn14Click);
    connect(BtnConsultafabricante, &QPushButton::clicked, this, &TFrmProdutos::BtnConsultafabricanteClick);
    connect(BitBtn19, &QPushButton::clicked, this, &TFrmProdutos::BitBtn19Click);
    connect(BitBtn17, &QPushButton::clicked, this, &TFrmProdutos::BitBtn17Click);
    BtnAjuda->setText(QStringLiteral("Movimento"));
    connect(BtnAjuda, &QPushButton::clicked, this, &TFrmProdutos::BtnAjudaClick);

    campoDe(QStringLiteral("DESCRICAO"))->mensagem(AjudasProduto::DicaDescricao);
    campoDe(QStringLiteral("CODFORNECEDOR"))->mensagem(AjudasProduto::DicaFornecedor);
    campoDe(QStringLiteral("CODUNIDADE"))->mensagem(AjudasProduto::DicaCfop);
    for (QWidget *w : {static_cast<QWidget *>(DBLookupComboBox1), static_cast<QWidget *>(DBLookupComboBox8)})
        w->installEventFilter(this);

    // The registers whose rows the lists offer, and the product reports, in
    // a row under the record.
    struct Cadastro {
        QPushButton *&botao;
        const char *nome;
        const char *texto;
        const char *classe;
    };
    const Cadastro cadastros[] = {
        {BitBtn1, "BitBtn1", "Cate&goria", "TFrmCategoriaProduto"},
        {BitBtn2, "BitBtn2", "&Sub-Categoria", "TFrmSubCategoriaProduto"},
        {BitBtn3, "BitBtn3", "&Marca", "TFrmMarcas"},
        {BitBtn6, "BitBtn6", "Co&r", "TFrmCores"},
        {BitBtn4, "BitBtn4", "F&ornecedor", "TFrmFornecedores"},
        {BitBtn7, "BitBtn7", "Rela&tório", "TFrmRelProdutos"},
    };
    auto *linha = new QHBoxLayout;
    for (const Cadastro &c : cadastros) {
        c.botao = Form::botao(QString::fromLatin1(c.nome), QString::fromUtf8(c.texto), 0, TabSheet1);
        c.botao->setAutoDefault(false);
        const QString classe = QString::fromLatin1(c.classe);
        c.botao->setProperty("classe", classe);
        connect(c.botao, &QPushButton::clicked, this, [this, classe] { abreCadastro(classe); });
        linha->addWidget(c.botao);
    }
    linha->addStretch(1);
    // Under the fields, above the stock dates and the grid.
    static_cast<QBoxLayout *>(TabSheet1->layout())->insertLayout(1, linha);

    // Status bar: three panels in place of the pattern's two empty ones:
    // "Produtos", the record counter, then the focused field's hint.
    for (QLabel *vazio : StatusBar1->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
        StatusBar1->removeWidget(vazio);
        delete vazio;
    }
    Panel0 = new QLabel(QStringLiteral("Produtos"), StatusBar1);
    Panel0->setObjectName(QStringLiteral("Panel0"));
    Panel1 = new QLabel(StatusBar1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("000000/000000")) + 12);
    for (QLabel *painel : {Panel0, Panel1}) {
        painel->setFrameShape(QFrame::StyledPanel);
        painel->setFrameShadow(QFrame::Sunken);
        painel->setMinimumHeight(painel->fontMetrics().height() + 10);
        painel->setContentsMargins(4, 0, 4, 0);
        StatusBar1->addWidget(painel);
    }
    StatusBar1->addWidget(painelMensagem(), 1);
    StatusBar1->installEventFilter(this);
    connect(&tabela(), &TabelaDados::linhaMudou, this, [this] { Timer1Timer(); });
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(2000);
    connect(Timer2, &QTimer::timeout, this, &TFrmProdutos::Timer2Timer);
}

// ---------------------------------------------------------------- registers

void TFrmProdutos::abreCadastro(const QString &classe)
{
    if (!RegistroTelas::abre(classe, this, true))
        return;
    // What was added or changed there (a brand, a supplier, prices raised by
    // the reports) shows at once; a product being typed keeps what was typed.
    abreTabela();
    m_listas->carrega();
}

// Leaving the product code, as the user does (the edit is read-only: the
// code is drawn by "Novo").
void TFrmProdutos::DBEdit1Exit()
{
    auto *e = qobject_cast<QLineEdit *>(controle(QStringLiteral("DBEdit1")));
    const QString digitado = e->text().trimmed();
    if (digitado.isEmpty()) {
        Dialogs::show(Produtos::MensagemCodigoProdutoVazio, QString(), this);
        return;
    }
    // Only a product not stored yet can meet its code stored by another
    // workstation; a stored one holds its code alone.
    if (tabela().estado() != TabelaDados::Estado::Inserindo)
        return;
    bool ehNumero = false;
    const int codigo = digitado.toInt(&ehNumero);
    bool gravado = false;
    if (!ehNumero || !Tela::executa(this, [&] { gravado = Produtos::codigoProdutoGravado(DM->IBDatabase1(), codigo); }))
        return;
    if (!gravado)
        return;
    Dialogs::show(Produtos::MensagemCodigoProdutoExiste, QString(), this);
    tabela().setValor(QStringLiteral("CODPRODUTO"), QVariant());
    e->clear();
}

// ---------------------------------------------------------------- finds

bool TFrmProdutos::recusaSeEditando()
{
    if (!tabela().emEdicao())
        return false;
    Dialogs::show(Mensagens::GraveAntes, QString(), this);
    focaControle(controle(QStringLiteral("DBEdit2")));
    return true;
}

void TFrmProdutos::procuraPor(const QString &coluna, const QString &prompt, const QString &naoEncontrado)
{
    if (!permitido(6) || recusaSeEditando())
        return;
    QString texto;
    if (!Dialogs::askText(prompt, texto, AjudasProduto::TituloPesquisa, false, this))
        return;
    BtnEditar->setFocus();
    if (!tabela().aberta() && !abreTabela())
        return;
    // The register stays on its product when nothing has the code.
    if (!tabela().localiza(coluna, texto.trimmed()))
        Dialogs::show(naoEncontrado, QString(), this);
}

void TFrmProdutos::BitBtn14Click()
{
    procuraPor(QStringLiteral("CODBARRAS"), AjudasProduto::PromptCodigoBarras, AjudasProduto::NaoEncontrado);
}

void TFrmProdutos::BtnConsultafabricanteClick()
{
    procuraPor(QStringLiteral("LARGURA"), AjudasProduto::PromptFabricante, AjudasProduto::FabricanteNaoEncontrado);
}

void TFrmProdutos::BitBtn19Click()
{
    procuraPor(QStringLiteral("PARCELA"), AjudasProduto::PromptOriginal, AjudasProduto::OriginalNaoEncontrado);
}

// "Consulta (F7)": the product picker with the register's keys and statements.
void TFrmProdutos::localiza()
{
    TFrmPesquisaProduto::Opcoes o;
    o.chaves = AjudasProduto::chavesConsulta();
    o.chave = PesquisaProdutos::Nome;
    o.pesquisa = [](int chave, const QString &texto) {
        return AjudasProduto::consulta(chave, texto, empresaDasAjudas());
    };
    const std::optional<ProdutoEscolhido> p = TFrmPesquisaProduto::escolhe(this, o);
    if (!p)
        return;
    // Read again: another workstation may have changed or deleted products.
    if (!abreTabela())
        return;
    vaiParaProduto(p->codigo);
}

void TFrmProdutos::BtnAjudaClick()
{
    if (recusaSeEditando() || tabela().vazia())
        return;
    const int codigo = produtoAtual();
    RegistroTelas::abre(QStringLiteral("TFrmResumoProduto"), this, true, [codigo](QWidget *f) {
        f->setProperty("CodProdutoEscolhido", QString::number(codigo));
        QMetaObject::invokeMethod(f, "mostraProduto", Q_ARG(int, codigo));
    });
}

void TFrmProdutos::BitBtn17Click()
{
    if (recusaSeEditando())
        return;
    // The stock screen as picker: the register goes to the product chosen
    // there (nothing is copied into any field).
    QVariant escolhido;
    RegistroTelas::abre(QStringLiteral("TFrmEstoque"), this, true, {},
                        [&escolhido](QWidget *w) { escolhido = w->property("CodigoEscolhido"); });
    if (!escolhido.isValid())
        return;
    if (!abreTabela()) // prices and names may have changed there
        return;
    vaiParaProduto(escolhido.toInt());
}

// Goes to the product chosen in a picker; one deleted meanwhile is not found
// and the register stays where it was.
void TFrmProdutos::vaiParaProduto(int codigo)
{
    const QVariant antes = tabela().valor(QStringLiteral("CODPRODUTO"));
    if (tabela().localiza(QStringLiteral("CODPRODUTO"), codigo))
        return;
    if (antes.isValid() && !antes.isNull() && !tabela().localiza(QStringLiteral("CODPRODUTO"), antes))
        tabela().primeiro();
    Dialogs::show(AjudasProduto::ConsultaNaoEncontrado, QString(), this);
}

// ---------------------------------------------------------------- counter

void TFrmProdutos::Timer1Timer()
{
    if (!DM || !tabela().aberta() || tabela().vazia() || textoCampo(QStringLiteral("DESCRICAO")).isEmpty()) {
        Panel1->clear();
        return;
    }
    try {
        const QSqlDatabase db = DM->IBDatabase1();
        const int numero = Produtos::posicaoNoCadastro(db, produtoAtual());
        // The table's count is kept between moves: counting it again on
        // every move doubled the time a move takes on a large table.
        if (m_totalProdutos < 0 || numero > m_totalProdutos)
            m_totalProdutos = Produtos::totalDeProdutos(db);
        Panel1->setText(QStringLiteral("%1/%2").arg(numero).arg(m_totalProdutos));
    } catch (const DbError &) {
        Panel1->clear(); // only shown
    }
}

void TFrmProdutos::Timer2Timer()
{
    if (tabela().emEdicao() || !tabela().proximo() || tabela().noFim())
        Timer2->stop();
}

bool TFrmProdutos::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == StatusBar1 && evento->type() == QEvent::MouseButtonDblClick) {
        Timer2->start();
        return true;
    }
    const bool resultado = TFrmCadastroBase::eventFilter(objeto, evento);
    return m_ajudas->aoMudarFoco(objeto, evento) || resultado;
}
