// The product register's finds (F3, F5, F6, F7), its field aids, the
// buttons to the movement summary and the stock screen, and the record
// counter.
#include "registers/products/screens/TFrmProdutos.h"

#include "registers/products/logic/AjudasProduto.h"
#include "registers/products/screens/TFrmPesquisaProduto.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "ui/RegistroTelas.h"
#include "ui/TFrmPesquisa.h"
#include "ui/Tela.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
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

// Focus moved by the user (Tab, Enter, a click, a label's shortcut), not by
// the program putting the focus on a field (a save check, a search).
bool peloUsuario(const QEvent *evento)
{
    const auto r = static_cast<const QFocusEvent *>(evento)->reason();
    return r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason
           || r == Qt::ShortcutFocusReason;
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

    // Status bar: the record counter, then the focused field's hint.
    Panel1 = new QLabel(StatusBar1);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("000000/000000")) + 12);
    StatusBar1->addWidget(Panel1);
    StatusBar1->addWidget(painelMensagem(), 1);
    StatusBar1->installEventFilter(this);
    connect(&tabela(), &TabelaDados::linhaMudou, this, [this] { Timer1Timer(); });
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(2000);
    connect(Timer2, &QTimer::timeout, this, &TFrmProdutos::Timer2Timer);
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
        const int numero = Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM PRODUTOS WHERE CODPRODUTO <= ?"),
                                      {produtoAtual()})
                               .toInt();
        // The table's count is kept between moves: counting it again on
        // every move doubled the time a move takes on a large table.
        if (m_totalProdutos < 0 || numero > m_totalProdutos)
            m_totalProdutos = Sql::valor(db, QStringLiteral("SELECT COUNT(*) FROM PRODUTOS")).toInt();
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

// ---------------------------------------------------------------- field aids

void TFrmProdutos::pesquisaDescricao()
{
    if (!tabela().emEdicao())
        return;
    const QVariant escolhida = EscolhePorCodigoNome(QStringLiteral("PRODUTOS"), QStringLiteral("CODBARRAS"),
                                                    QStringLiteral("DESCRICAO"), QStringLiteral("DESCRICAO"));
    if (!escolhida.isValid())
        return;
    const QString descricao = escolhida.toString();
    auto *e = qobject_cast<QLineEdit *>(controle(QStringLiteral("DBEdit2")));
    e->setText(descricao);
    focaControle(e);
}

void TFrmProdutos::pesquisaFornecedor()
{
    if (!tabela().emEdicao())
        return;
    const QVariant codigo =
        EscolhePorCodigoNome(QStringLiteral("TBFORNECEDOR"), QStringLiteral("CONTROLE"), QStringLiteral("FANTASIA"));
    if (!codigo.isNull())
        qobject_cast<QLineEdit *>(controle(QStringLiteral("DBEdit15")))->setText(codigo.toString());
}

void TFrmProdutos::pesquisaCfop()
{
    if (!tabela().emEdicao())
        return;
    const QString codigo =
        EscolhePorCodigoNome(QStringLiteral("CFOP"), QStringLiteral("CFO_CODI"), QStringLiteral("CFO_DESC"))
            .toString()
            .trimmed();
    if (!codigo.isEmpty())
        qobject_cast<QLineEdit *>(controle(QStringLiteral("DBEditCFOP")))->setText(codigo);
}

double TFrmProdutos::numeroDe(const QString &coluna) const
{
    return const_cast<TFrmProdutos *>(this)->tabela().valor(coluna).toDouble();
}

void TFrmProdutos::defineNumero(const QString &coluna, double valor)
{
    tabela().setValor(coluna, valor);
}

// The tax situation chosen for the fiscal printer brings its code, rate,
// debit and CFOP into the product being edited; they are stored with it.
void TFrmProdutos::aplicaTributo()
{
    auto *combo = qobject_cast<QComboBox *>(controle(QStringLiteral("DBLookupComboBox7")));
    if (combo->currentIndex() < 0)
        return;
    std::optional<AjudasProduto::Tributo> t;
    if (!Tela::executa(this, [&] {
        t = AjudasProduto::tributo(DM->IBDatabase1(), combo->currentData().toString(),
                                   textoCampo(QStringLiteral("CLAS_FISCAL")));
    }))
        return;
    if (!t)
        return;
    tabela().setValor(QStringLiteral("SIT_TRIBUTARIA"), t->sitTributaria);
    tabela().setValor(QStringLiteral("DEBITO_ICMS"), t->debitoIcms);
    qobject_cast<QLineEdit *>(controle(QStringLiteral("DBEdit11")))->setText(t->aliquota);
    qobject_cast<QLineEdit *>(controle(QStringLiteral("DBEditCFOP")))->setText(t->cfop);
}

void TFrmProdutos::aoEntrar(QWidget *c)
{
    const QString nome = c->objectName();
    if (nome == QLatin1String("DBLookupComboBox1")) {
        mostraMensagem(AjudasProduto::DicaFornecedor);
        return;
    }
    if (nome == QLatin1String("DBComboBox1")) {
        auto *unidade = qobject_cast<QComboBox *>(c);
        if (unidade->currentText().isEmpty()) {
            unidade->setCurrentIndex(unidade->findText(QStringLiteral("UN")));
            Dialogs::show(AjudasProduto::UnidadePadrao, QString(), this);
        }
    } else if (nome == QLatin1String("DBEdit10")) {
        // Always the regime of the session's company.
        Tela::executa(this, [&] {
            const auto r = AjudasProduto::regimeDaEmpresa(DM->IBDatabase1(), empresaDasAjudas());
            qobject_cast<QLineEdit *>(c)->setText(r.valor);
            if (r.vazio)
                Dialogs::show(AjudasProduto::RegimeVazio, QString(), this);
        });
    } else if (nome == QLatin1String("DBLookupComboBox7")) {
        if (qobject_cast<QComboBox *>(c)->currentIndex() < 0) {
            tabela().setValor(QStringLiteral("SIT_TRIBUTARIA"), QStringLiteral("01"));
            Dialogs::show(AjudasProduto::TributoPadrao, QString(), this);
        }
    } else if (nome == QLatin1String("DBLookupComboBox8")) {
        if (DBLookupComboBox8->currentIndex() < 0) {
            auto *tributo = qobject_cast<QComboBox *>(controle(QStringLiteral("DBLookupComboBox7")));
            tributo->setCurrentIndex(tributo->findData(QStringLiteral("001")));
            Dialogs::show(AjudasProduto::TributoNotaPadrao, QString(), this);
        }
    } else if (nome == QLatin1String("DBEdit3")) {
        if (qobject_cast<QLineEdit *>(c)->text().trimmed().isEmpty() && tabela().aplicaControles())
            defineNumero(QStringLiteral("PRECOCUSTO"), numeroDe(QStringLiteral("PRECOCOMPRA")));
    }
}

void TFrmProdutos::aoSair(QWidget *c)
{
    const QString nome = c->objectName();
    if (nome == QLatin1String("DBLookupComboBox1")) {
        mostraMensagem(QString());
    } else if (nome == QLatin1String("DBEdit2")) {
        // A repeated name only warns.
        const QString d = qobject_cast<QLineEdit *>(c)->text();
        Tela::executa(this, [&] {
            if (m_produtoNovo && AjudasProduto::nomeDeOutroProduto(DM->IBDatabase1(), d, produtoAtual()))
                Dialogs::show(AjudasProduto::NomeRepetido, QString(), this);
        });
    } else if (nome == QLatin1String("DBEdit10")) {
        auto *e = qobject_cast<QLineEdit *>(c);
        if (!AjudasProduto::regimeValido(e->text())) {
            e->setText(QStringLiteral("S"));
            Dialogs::show(AjudasProduto::RegimeInvalido, QString(), this);
            focaControle(e);
        }
    } else if (nome == QLatin1String("DBLookupComboBox7")) {
        aplicaTributo();
    } else if (nome == QLatin1String("DBEditCFOP")) {
        Tela::executa(this, [&] {
            if (!AjudasProduto::cfopCadastrado(DM->IBDatabase1(), qobject_cast<QLineEdit *>(c)->text()))
                Dialogs::warning(AjudasProduto::CfopNaoCadastrado, QString(), this);
        });
    } else if (nome == QLatin1String("DBEdit16")) {
        if (qobject_cast<QLineEdit *>(c)->text().trimmed().isEmpty())
            defineNumero(QStringLiteral("PRECOCOMPRA"), 0.0);
    } else if (nome == QLatin1String("DBEdit4")) {
        if (tabela().aplicaControles())
            defineNumero(QStringLiteral("MARLUCRO"),
                         numeroDe(QStringLiteral("PRECOVENDA")) - numeroDe(QStringLiteral("PRECOCUSTO")));
    } else if (nome == QLatin1String("DBEdit23")) {
        if (tabela().aplicaControles()) {
            const double indexado = AjudasProduto::precoIndexado(numeroDe(QStringLiteral("PRECOVENDA")),
                                                                 numeroDe(QStringLiteral("VALOR_PARCELA")));
            defineNumero(QStringLiteral("PRECOATACADO"), indexado);
            defineNumero(QStringLiteral("VALOR_PRAZO"), indexado);
        }
    }
}

bool TFrmProdutos::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == StatusBar1 && evento->type() == QEvent::MouseButtonDblClick) {
        Timer2->start();
        return true;
    }
    const bool resultado = TFrmCadastroBase::eventFilter(objeto, evento);
    const QEvent::Type tipo = evento->type();
    auto *w = qobject_cast<QWidget *>(objeto);
    if (w && (tipo == QEvent::FocusIn || tipo == QEvent::FocusOut) && tabela().emEdicao() && peloUsuario(evento)
        && isVisible()) {
        // Leaving a field to press a button (save, close) is not leaving it
        // for another field: the save runs its own checks.
        if (tipo == QEvent::FocusIn)
            aoEntrar(w);
        else if (!qobject_cast<QAbstractButton *>(QApplication::focusWidget()))
            aoSair(w);
    }
    return resultado;
}
