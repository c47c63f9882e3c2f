#include "sales/document/screens/PainelItensVenda.h"

#include "sales/document/screens/FormularioVenda.h"
#include "sales/document/screens/PainelCabecalhoVenda.h"

#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/Sessao.h"
#include "inward/logic/EntradaMercadoria.h"
#include "registers/products/logic/PesquisaProdutos.h"
#include "registers/products/screens/TFrmNSerie.h"
#include "registers/products/screens/TFrmPesquisaProduto.h"
#include "sales/common/logic/SenhaVenda.h"
#include "sales/document/logic/EdicaoVenda.h"
#include "sales/document/logic/ItensVenda.h"
#include "ui/CampoNumerico.h"
#include "ui/FormHelpers.h"
#include "ui/program/RegistroTelas.h"
#include "ui/Tela.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QVBoxLayout>

// The lines of the sale screen: the line being entered (bar code, product
// search and stock picker, quantity, price with its discount check), its
// posting with the stock move, serial products, and deleting a line with
// its stock given back. The screen shows what the sale being edited
// (sales/document/logic/EdicaoVenda.h) holds and the refusals it returns; the rules
// are sales/document/logic/ItensVenda.h.

using namespace Venda;

namespace {

const QString DicaCodigo =
    QStringLiteral("Informe o Código Barras ou as tecla F8 e F10 para Consulta. O [ESC] Sai do Lançamento");
const QString DicaPreco = QStringLiteral("[F8] Muda Preço para o INDEX, desconto no preço somente com preço. ");
// The message line on leaving the ICMS field.
const QString DicaIndex = QStringLiteral("[F8] Muda Preço para o INDEX ");
const QString ErroLancamento = QStringLiteral("Ocorreu um erro na digitação do código. Tente novamente!!");
const QString LanceAntes = QStringLiteral("É preciso lancar o item antes de localizar!! \n"
                                          "Para sair da escolha do produto tecle [esc]. ");

QLocale br()
{
    return QLocale(QLocale::Portuguese, QLocale::Brazil);
}

// A number typed on a line field (decimal comma; a point is taken too).
std::optional<double> numero(const QString &texto)
{
    const QString t = texto.trimmed();
    bool ok = false;
    double v = br().toDouble(t, &ok);
    if (!ok)
        v = t.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

// The quantity field's rule: whole for a serial product or a unit counted whole.
Numero::Regra regraQuantidade(bool inteira)
{
    Numero::Regra r = Numero::quantidade(QStringLiteral("Qtde"), inteira);
    r.semValor = Mensagem::SemQuantidade;
    return r;
}

} // namespace

PainelItensVenda::PainelItensVenda(FormularioVenda &tela, EdicaoVenda &edicao, const PainelCabecalhoVenda &cabecalho)
    : QWidget(tela.janela()), m_tela(tela), m_edicao(edicao), m_cabecalho(cabecalho)
{
    setObjectName(QStringLiteral("PainelItensVenda"));
    monta();
}

void PainelItensVenda::monta()
{
    GroupBox2 = new QGroupBox(QStringLiteral("Itens"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    BtnLancaItem = Form::botao(QStringLiteral("BtnLancaItem"), QStringLiteral("&Lançar Itens"), 0, GroupBox2);
    BtnDevolveItem = Form::botao(QStringLiteral("BtnDevolveItem"), QStringLiteral("E&xclui Itens"), 19, GroupBox2);
    BtnLancaItens = Form::botao(QStringLiteral("BtnLancaItens"), QStringLiteral("OK"), 20, GroupBox2);
    // The commands as the form runs them (the point of sale may differ).
    connect(BtnLancaItem, &QPushButton::clicked, this, [this] { m_tela.BtnLancaItemClick(); });
    connect(BtnLancaItens, &QPushButton::clicked, this, [this] { m_tela.BtnLancaItemClick(); });
    connect(BtnDevolveItem, &QPushButton::clicked, this, [this] { m_tela.BtnDevolveItemClick(); });

    auto edit = [this](const char *nome, int largura) {
        QLineEdit *e = Form::edit(QString::fromLatin1(nome), GroupBox2);
        if (largura > 0) // as wide as what it holds, never squeezed
            e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString(largura, QLatin1Char('0'))) + 14);
        e->installEventFilter(m_tela.janela());
        return e;
    };
    DBEdit19 = edit("DBEdit19", 14);
    Form::maiusculas(DBEdit19);
    DBEdit19->setToolTip(QStringLiteral("Código Barras -> As tecla F8 e F10 para Consulta. O [ESC] Sai do Lançamento."));
    DBEdit18 = edit("DBEdit18", 7);
    DBEdit20 = edit("DBEdit20", 0);
    DBEdit20->setReadOnly(true);
    DBEdit21 = edit("DBEdit21", 10);
    DBEdit22 = edit("DBEdit22", 11);
    DBEdit22->setReadOnly(true);
    DBEdit1 = edit("DBEdit1", 4);
    DBEdit30 = edit("DBEdit30", 4);
    DBEditCFOPITEM = edit("DBEditCFOPITEM", 7);
    DBEditCFOPITEM->setMaxLength(4);
    DBEdit31 = edit("DBEdit31", 4);
    DBEdit32 = edit("DBEdit32", 4);
    for (QLineEdit *e : {DBEdit31, DBEdit32}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
    }
    DBComboBoxCor = new QComboBox(GroupBox2);
    DBComboBoxCor->setObjectName(QStringLiteral("DBComboBoxCor"));
    DBComboBoxCor->setEditable(true);
    DBComboBoxCor->installEventFilter(m_tela.janela());
    DBLookupComboBox9 = new QComboBox(GroupBox2);
    DBLookupComboBox9->setObjectName(QStringLiteral("DBLookupComboBox9"));
    DBLookupComboBox9->setFocusPolicy(Qt::NoFocus);
    DBLookupComboBox9->setMinimumContentsLength(3);
    DBLookupComboBox9->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto *lblCor = Form::rotulo(QStringLiteral("Cor"), GroupBox2, QStringLiteral("LblCor"));
    bool cor = false;
    Tela::executa(m_tela.janela(), [&] { cor = m_edicao.ambiente().parametros.corVenda; });
    lblCor->setVisible(cor);
    DBComboBoxCor->setVisible(cor);

    // Two rows: the product and quantity; the invoice's taxes, the price, the
    // total, the count of lines against the limit and the buttons.
    auto *lay = new QVBoxLayout(GroupBox2);
    lay->setContentsMargins(6, 4, 6, 4);
    auto *linha1 = new QHBoxLayout;
    auto *linha2 = new QHBoxLayout;
    lay->addLayout(linha1);
    lay->addLayout(linha2);
    auto par = [this](QHBoxLayout *l, const QString &rotulo, QWidget *w, const QString &nomeRotulo = QString(),
                      int estica = 0) {
        l->addWidget(Form::rotulo(rotulo, GroupBox2, nomeRotulo));
        l->addWidget(w, estica);
    };
    par(linha1, QStringLiteral("Cód. Barras"), DBEdit19);
    par(linha1, QStringLiteral("Qtde"), DBEdit18);
    linha1->addWidget(DBLookupComboBox9);
    par(linha1, QStringLiteral("Descrição"), DBEdit20, QString(), 1);
    linha1->addWidget(lblCor);
    linha1->addWidget(DBComboBoxCor);
    par(linha1, QStringLiteral("Preço Unit."), DBEdit21);
    par(linha1, QStringLiteral("Total"), DBEdit22);
    // The invoice's fields and their labels show for invoices only.
    par(linha2, QStringLiteral("ICMS"), DBEdit1, QStringLiteral("LblICMS"));
    par(linha2, QStringLiteral("IPI"), DBEdit30, QStringLiteral("LblIPI"));
    par(linha2, QStringLiteral("CFOP"), DBEditCFOPITEM, QStringLiteral("LblCFOPITEM"));
    par(linha2, QStringLiteral("Qtde Itens_:"), DBEdit31);
    par(linha2, QStringLiteral("/"), DBEdit32);
    linha2->addStretch(1);
    linha2->addWidget(BtnLancaItem);
    linha2->addWidget(BtnLancaItens);
    linha2->addWidget(BtnDevolveItem);

    connect(DBEdit19, &QLineEdit::editingFinished, this, [this] {
        if (!m_noLinha && m_edicao.emInsercao())
            codigoBarrasSaiu();
    });
    connect(DBEdit18, &QLineEdit::editingFinished, this, [this] {
        if (!m_noLinha && m_edicao.emInsercao())
            quantidadeSaiu();
    });
    connect(DBEdit21, &QLineEdit::editingFinished, this, [this] {
        if (!m_noLinha && m_edicao.emInsercao() && m_edicao.temProduto())
            precoSaiu();
    });
    connect(DBEditCFOPITEM, &QLineEdit::editingFinished, this, [this] {
        if (!m_noLinha && m_edicao.emInsercao())
            cfopLinhaSaiu();
    });
    // The rates typed go into the line as they are typed: whatever shows the
    // line again, or fills it again from its product, keeps them.
    connect(DBEdit1, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (!m_edicao.emInsercao())
            return;
        m_icmsDigitado = t.trimmed();
        m_edicao.linha().icms = *m_icmsDigitado;
    });
    connect(DBEdit30, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (!m_edicao.emInsercao())
            return;
        m_ipiDigitado = t.trimmed();
        m_edicao.linha().ipi = *m_ipiDigitado;
    });
    // The line's total follows the quantity and price as typed: blank while
    // either is refused.
    for (QLineEdit *e : {DBEdit18, DBEdit21})
        connect(e, &QLineEdit::textChanged, this, [this] { mostraTotal(); });
    connect(DBEdit20, &QLineEdit::editingFinished, this, [this] {
        if (m_edicao.emInsercao() && !DBEdit20->isReadOnly()) {
            m_edicao.linha().descricao = DBEdit20->text();
            m_tela.foca(DBEdit21);
        }
    });

    ExcluirItem = new QAction(QStringLiteral("Excluir Item"), m_tela.grade());
    ExcluirItem->setObjectName(QStringLiteral("ExcluirItem"));
    m_tela.grade()->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_tela.grade()->addAction(ExcluirItem);
    connect(ExcluirItem, &QAction::triggered, this, [this] { m_tela.BtnDevolveItemClick(); });
    connect(m_tela.grade(), &QAbstractItemView::clicked, this, [this] {
        if (m_tela.editando())
            for (QPushButton *b : {BtnLancaItem, BtnDevolveItem, BtnLancaItens})
                b->setEnabled(true);
    });
    // The line's numbers are checked as typed (ui/CampoNumerico.h).
    CampoNumerico::instala(DBEdit18, regraQuantidade(false));
    // A price of 0 is left to the price check, which refuses it and puts the
    // line's price back (what the line holds is what the field shows).
    Numero::Regra preco = Numero::preco(QStringLiteral("Preço Unit."));
    preco.zero = true;
    CampoNumerico::instala(DBEdit21, preco);
    CampoNumerico::instala(DBEdit1, Numero::percentual(QStringLiteral("ICMS")));
    CampoNumerico::instala(DBEdit30, Numero::percentual(QStringLiteral("IPI")));
    QWidget::setTabOrder(DBEdit19, DBEdit18);
    QWidget::setTabOrder(DBEdit18, DBEdit20);
    QWidget::setTabOrder(DBEdit20, DBEdit1);
    QWidget::setTabOrder(DBEdit1, DBEdit30);
    QWidget::setTabOrder(DBEdit30, DBEditCFOPITEM);
    QWidget::setTabOrder(DBEditCFOPITEM, DBEdit21);
    QWidget::setTabOrder(DBEdit21, BtnLancaItens);

    // The grid of the stored lines, under the line being entered.
    GradeDocumento *grade = m_tela.grade();
    grade->setObjectName(QStringLiteral("DBGrid2"));
    m_tela.colunaGrade(QStringLiteral("CODBARRAS"), QStringLiteral("Cod. Barras")).somenteLeitura();
    m_tela.colunaGrade(QStringLiteral("QUANTIDADE"), QStringLiteral("Quantidade"), 3).somenteLeitura();
    m_tela.colunaGrade(QStringLiteral("DESCRICAO"), QStringLiteral("Descrição")).somenteLeitura();
    m_tela.colunaGrade(QStringLiteral("I_CFOP"), QStringLiteral("CFOP")).somenteLeitura();
    m_tela.colunaGrade(QStringLiteral("IPI"), QStringLiteral("IPI")).somenteLeitura();
    m_tela.colunaGrade(QStringLiteral("ICMS"), QStringLiteral("ICMS")).somenteLeitura();
    m_tela.colunaGrade(QStringLiteral("PRECO_UNI"), QStringLiteral("Preço Unit."), 2).somenteLeitura();
    m_tela.colunaGrade(QStringLiteral("VALOR_TOTAL"), QStringLiteral("Valor Total"), 2).somenteLeitura();
    m_tela.colunaGrade(QStringLiteral("N_SERIE"), QStringLiteral("Série")).somenteLeitura();
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    static_cast<ModeloLinhas *>(grade->model())->recarrega();
    grade->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    auto *itens = new QVBoxLayout(this);
    itens->setContentsMargins(0, 0, 0, 0);
    itens->addWidget(GroupBox2);
    itens->addWidget(grade, 1);
}

void PainelItensVenda::habilitaLinhas(bool habilita)
{
    if (!habilita)
        cancelaLinha();
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit19, DBEdit18, DBEdit20, DBEdit21, DBEdit22, DBEdit1,
                                                        DBEdit30, DBEditCFOPITEM, DBComboBoxCor})
        w->setEnabled(habilita);
    ExcluirItem->setEnabled(habilita);
    mostraContagem();
}

// The count of lines against the transaction's limit, and the invoice's
// line fields shown for invoices only.
void PainelItensVenda::mostraContagem()
{
    DBEdit31->setText(QString::number(m_tela.documento().linhas()));
    DBEdit32->setText(QString::number(m_tela.QtdItensTransacao));
    const bool nota = m_tela.SiglaTransacao == Sigla::NotaFiscal;
    for (QWidget *w : std::initializer_list<QWidget *>{DBEdit1, DBEdit30, DBEditCFOPITEM})
        w->setVisible(nota);
    for (const char *n : {"LblICMS", "LblIPI", "LblCFOPITEM"})
        if (auto *l = GroupBox2->findChild<QLabel *>(QString::fromLatin1(n)))
            l->setVisible(nota);
}

// ---- the line being entered ----------------------------------------------------

bool PainelItensVenda::descontoPorPercentual()
{
    bool percentual = false;
    Tela::executa(m_tela.janela(), [&] { percentual = m_edicao.descontoPorPercentual(); });
    return percentual;
}

void PainelItensVenda::esqueceTaxasDigitadas()
{
    m_icmsDigitado.reset();
    m_ipiDigitado.reset();
}

void PainelItensVenda::novaLinhaVenda()
{
    esqueceTaxasDigitadas();
    m_edicao.novaLinha();
    DBEdit19->setReadOnly(false);
    // The price is typed only when the discount is typed as a percentage.
    DBEdit21->setReadOnly(!descontoPorPercentual());
    mostraLinha();
}

void PainelItensVenda::cancelaLinha()
{
    esqueceTaxasDigitadas();
    m_edicao.cancelaLinha();
    mostraLinha();
    DBEdit18->clear();
}

void PainelItensVenda::mostraLinha()
{
    const Linha &l = m_edicao.linha();
    DBEdit19->setText(l.codBarras);
    DBEdit18->setText(br().toString(l.quantidade, 'g', QLocale::FloatingPointShortest));
    DBEdit20->setText(l.descricao);
    const bool preco = m_edicao.emInsercao() && m_edicao.temProduto();
    DBEdit21->setText(preco ? br().toString(l.precoUnitario, 'f', 2) : QString());
    mostraTotal();
    DBEdit1->setText(l.icms);
    DBEdit30->setText(l.ipi);
    DBEditCFOPITEM->setText(l.cfop);
    DBComboBoxCor->setCurrentText(l.cor);
    DBLookupComboBox9->clear();
    if (m_edicao.emInsercao() && m_edicao.temProduto())
        DBLookupComboBox9->addItem(m_edicao.produto()->unidade.trimmed());
}

// The line's total as the quantity and price fields hold them: empty while
// the line has no product, or either number is refused or makes a total no
// money column keeps.
void PainelItensVenda::mostraTotal()
{
    std::optional<Dinheiro> total;
    if (m_edicao.emInsercao() && m_edicao.temProduto()) {
        const std::optional<double> q = CampoNumerico::valor(DBEdit18);
        const std::optional<double> p = numero(DBEdit21->text());
        if (q && p && *p > 0)
            if (const Resultado<Dinheiro> t = totalDigitado(*q, *p))
                total = *t;
    }
    DBEdit22->setText(total ? total->texto() : QString());
}

bool PainelItensVenda::filtraLinha(QWidget *w, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (w == DBEdit19)
            codigoBarrasEntrou();
        else if (w == DBEdit21) {
            m_tela.mensagem(DicaPreco);
            DBEdit21->setReadOnly(!m_edicao.emInsercao() || !descontoPorPercentual());
        } else if (w == DBEdit1) {
            if (m_edicao.emInsercao() && cfopSemIcms(m_tela.documento().valor(QStringLiteral("CFOP")).toString())) {
                m_edicao.linha().icms = QStringLiteral("0");
                m_icmsDigitado.reset();
                DBEdit1->setText(m_edicao.linha().icms);
            }
        } else if (w == DBComboBoxCor) {
            corEntrou();
        } else if (w == DBEditCFOPITEM && m_edicao.emInsercao() && m_edicao.temProduto()) {
            // The line's codes again (the document's CFOP may have changed).
            if (m_edicao.linha().cfop.trimmed().isEmpty())
                preencheLinha(m_edicao.linha().quantidade);
        }
        return false;
    }
    if (event->type() == QEvent::FocusOut && w == DBEdit1) {
        m_tela.mensagem(DicaIndex);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const int tecla = static_cast<QKeyEvent *>(event)->key();
    if (w == DBEdit19 || w == DBEdit18) {
        if (tecla == Qt::Key_Escape) {
            cancelaLinha();
            m_tela.BtnLancaItemClick();
            return true;
        }
        if (w == DBEdit19 && (tecla == Qt::Key_F8 || tecla == Qt::Key_F10)) {
            if (!m_edicao.emInsercao()) {
                Dialogs::warning(LanceAntes, QString(), m_tela.janela());
                return true;
            }
            if (tecla == Qt::Key_F8)
                PesquisaProdutoVenda();
            else
                escolheNoEstoque();
            return true;
        }
    }
    if (w == DBEdit21 && tecla == Qt::Key_F8) {
        precoDoIndex();
        return true;
    }
    return false;
}

// The document has its number and, an invoice, its CFOP; otherwise says so
// (and, with `comFoco`, sends the focus back to the field to fill in, so
// that what is typed next goes there).
bool PainelItensVenda::documentoAceitaLinhas(bool comFoco)
{
    if (m_tela.documento().valor(QStringLiteral("NUM_DOC")).toString().trimmed().isEmpty()) {
        Dialogs::warning(Mensagem::SemDocumento, QString(), m_tela.janela());
        if (comFoco)
            m_tela.foca(m_cabecalho.DBEdit11);
        return false;
    }
    if (m_tela.SiglaTransacao == Sigla::NotaFiscal && m_cabecalho.DBLookupComboBox1->currentIndex() < 0) {
        Dialogs::warning(Mensagem::SemCfop, QString(), m_tela.janela());
        if (comFoco)
            m_tela.foca(m_cabecalho.DBEditCli);
        return false;
    }
    return true;
}

void PainelItensVenda::codigoBarrasEntrou()
{
    if (!m_tela.editando() || m_noLinha)
        return;
    if (!documentoAceitaLinhas(true))
        return;
    BtnLancaItem->setEnabled(false);
    BtnDevolveItem->setEnabled(false);
    m_tela.grade()->setEnabled(true);
    mostraContagem();
    m_tela.mensagem(DicaCodigo);
    if (!m_edicao.emInsercao() && DBEdit20->text().isEmpty() && DBEdit19->text().isEmpty())
        novaLinhaVenda();
    DBEdit19->setReadOnly(!m_edicao.emInsercao());
}

bool PainelItensVenda::codigoBarrasSaiu()
{
    m_noLinha = true;
    const auto fim = qScopeGuard([this] { m_noLinha = false; });
    m_tela.mensagem(QString());
    if (m_tela.QtdItensTransacao == 0) {
        Dialogs::warning(Mensagem::TransacaoSemItens, QString(), m_tela.janela());
        m_tela.foca(m_cabecalho.DBEdit5);
        return false;
    }
    if (!m_edicao.emInsercao())
        return true;
    if (m_tela.documento().linhas() >= m_tela.QtdItensTransacao) {
        Dialogs::warning(Mensagem::ItensAcimaDoFormulario + QStringLiteral("\nTECLE [ESC] PARA SAIR DO LANÇAMENTO"),
                         QString(), m_tela.janela());
        DBEdit19->setText(QStringLiteral("0"));
        m_tela.foca(DBEdit19);
        return false;
    }
    if (m_tela.EstoqueTransacao.isEmpty()) {
        Dialogs::warning(Mensagem::SemEfeito, QString(), m_tela.janela());
        m_tela.foca(m_cabecalho.DBEdit5);
        return false;
    }
    // The product and the line's fill, as the sale being edited finds them.
    const std::optional<double> q = numero(DBEdit18->text());
    const QString digitado = DBEdit19->text();
    QString codigo;
    Resultado<> r;
    const bool rodou = Tela::executa(m_tela.janela(), [&] {
        r = m_edicao.codigoBarras(digitado, cabecalhoDe(m_tela.documento().cabecalho()), m_tela.FatorPlano, q && *q > 0 ? *q : 1,
                                   DBComboBoxCor->currentText(), &codigo);
    });
    if (!codigo.isEmpty())
        DBEdit19->setText(codigo);
    else if (digitado.trimmed().isEmpty())
        DBEdit19->setText(QStringLiteral("0"));
    if (!rodou)
        return false;
    if (!r) {
        m_tela.mostraRecusa(r.recusa());
        return false;
    }
    linhaPreenchida();
    return true;
}

// The line filled from its product: the quantity field's rule (whole for a
// serial product or a unit counted whole) and the line shown.
void PainelItensVenda::linhaPreenchida()
{
    Linha &l = m_edicao.linha();
    if (m_icmsDigitado)
        l.icms = *m_icmsDigitado;
    if (m_ipiDigitado)
        l.ipi = *m_ipiDigitado;
    CampoNumerico::instala(DBEdit18, regraQuantidade(l.serie.trimmed() == QLatin1String("SIM")
                                                     || !EntradaMercadoria::UnidadeFracionada(l.unidade)));
    mostraLinha();
}

// The fill of the line from its product again, for `quantidade`.
bool PainelItensVenda::preencheLinha(double quantidade)
{
    if (!m_edicao.temProduto())
        return false;
    if (!executaNaLinha([&] {
            return m_edicao.preenche(cabecalhoDe(m_tela.documento().cabecalho()), m_tela.FatorPlano, quantidade,
                                     DBComboBoxCor->currentText());
        }))
        return false;
    linhaPreenchida();
    return true;
}

// One step on the line being entered: a failure or a refusal is shown, and
// the step counts as not done.
bool PainelItensVenda::executaNaLinha(const std::function<Resultado<>()> &passo)
{
    Resultado<> r;
    if (!Tela::executa(m_tela.janela(), [&] { r = passo(); }))
        return false;
    if (!r) {
        m_tela.mostraRecusa(r.recusa());
        return false;
    }
    return true;
}

bool PainelItensVenda::quantidadeSaiu()
{
    m_noLinha = true;
    auto fim = qScopeGuard([this] { m_noLinha = false; });
    const std::optional<double> q = numero(DBEdit18->text());
    // Another quantity fills the line again (its stock checks).
    const bool repreenche = m_edicao.temProduto() && q && *q > 0 && *q != m_edicao.linha().quantidade;
    Resultado<> r;
    if (!Tela::executa(m_tela.janela(), [&] { r = m_edicao.quantidade(q, cabecalhoDe(m_tela.documento().cabecalho()), m_tela.FatorPlano); }))
        return false;
    if (!r && !r.recusa().campo.isEmpty()) {
        m_tela.mostraRecusa(r.recusa());
        return false;
    }
    if (!m_edicao.temProduto())
        return true;
    if (repreenche)
        linhaPreenchida();
    mostraTotal();
    if (!r) {
        // Not in stock: the line goes and a new one starts.
        Tela::mostra(r.recusa(), m_tela.janela());
        cancelaLinha();
        DBEdit18->setText(QStringLiteral("01"));
        fim.dismiss();
        m_noLinha = false;
        m_tela.BtnLancaItemClick();
        return false;
    }
    if (m_tela.EstoqueTransacao == Efeito::Orcamento) {
        DBEdit20->setReadOnly(false);
        m_tela.foca(DBEdit20);
    }
    return true;
}

bool PainelItensVenda::precoSaiu()
{
    m_noLinha = true;
    const auto fim = qScopeGuard([this] { m_noLinha = false; });
    const double preco = numero(DBEdit21->text()).value_or(0);
    // Above the limit the supervisor releases the price with the password.
    auto supervisor = [this] {
        const QString senha = PedeSenha(QStringLiteral("Senha Parâmetro, Desconto não Permitido"),
                                        QStringLiteral("Digite Senha para alterar Preço:"));
        if (!senhaSupervisorCerta(senha)) {
            Dialogs::warning(QStringLiteral("Senha Administrador Errada"), QString(), m_tela.janela());
            return false;
        }
        Dialogs::show(QStringLiteral("Senha Administrador Correta - Desconto Liberado !"), QString(), m_tela.janela());
        return true;
    };
    EdicaoVenda::Preco r = EdicaoVenda::Preco::Aceito;
    if (!Tela::executa(m_tela.janela(), [&] { r = m_edicao.preco(preco, supervisor); }))
        return false;
    using P = EdicaoVenda::Preco;
    switch (r) {
    case P::Zero:
        Dialogs::warning(Mensagem::PrecoZero, QString(), m_tela.janela());
        mostraLinha();
        m_tela.foca(DBEdit21);
        m_tela.foca(DBEdit19);
        return false;
    case P::VoltaABase:
        Dialogs::warning(QStringLiteral("Se no parâmentro o tipo de desconto estiver configurado em \n"
                                        "[V] por Valor. Não será permititido o desconto no preço Unitário, \n"
                                        " Caso deseje entre em contato com o administrador do sistema. \n"
                                        "Obrigado!"),
                         QString(), m_tela.janela());
        mostraLinha();
        m_tela.foca(DBEdit21);
        return false;
    case P::SenhaErrada:
        mostraLinha();
        m_tela.foca(DBEdit21);
        return false;
    case P::TotalRecusado:
        // What was typed stays, selected, to be corrected by typing; the
        // line keeps its price.
        Dialogs::warning(m_edicao.recusaDoPreco(), QString(), m_tela.janela());
        m_tela.foca(DBEdit21);
        return false;
    case P::Aceito:
    case P::Liberado:
        break;
    }
    mostraLinha();
    return true;
}

// F8 in the price: the product's index price (PRECOATACADO) at the plan's
// factor, checked as a typed price when the field is left.
void PainelItensVenda::precoDoIndex()
{
    if (!m_edicao.emInsercao() || !m_edicao.temProduto())
        return;
    if (!Dialogs::ask(QStringLiteral("Deseja mudar o preço ?"), QStringLiteral("Confirmação!"), true, m_tela.janela()))
        return;
    std::optional<double> preco;
    if (!Tela::executa(m_tela.janela(), [&] { preco = m_edicao.precoDoIndex(m_tela.FatorPlano); }) || !preco)
        return;
    DBEdit21->setText(br().toString(*preco, 'f', 2));
    precoSaiu();
    DBEdit22->setFocus();
}

void PainelItensVenda::corEntrou()
{
    const QString atual = DBComboBoxCor->currentText();
    DBComboBoxCor->clear();
    Tela::executa(m_tela.janela(), [&] { DBComboBoxCor->addItems(m_edicao.cores()); });
    DBComboBoxCor->setCurrentText(atual);
}

bool PainelItensVenda::cfopLinhaSaiu()
{
    return executaNaLinha([&] { return m_edicao.cfopLinha(DBEditCFOPITEM->text()); });
}

// ---- searches ---------------------------------------------------------------------

void PainelItensVenda::PesquisaProdutoVenda()
{
    TFrmPesquisaProduto::Opcoes o;
    o.chaves = {QStringLiteral("Código Barras"),
                QStringLiteral("Nome"),
                QStringLiteral("PrecoVenda"),
                QStringLiteral("Consulta Por Código do Fornecedor"),
                QStringLiteral("Consulta por Trecho"),
                QStringLiteral("Consulta por Categoria")};
    o.chave = PesquisaProdutos::Nome;
    const int empresa = sessao().EditCoEmpresa.trimmed().toInt();
    o.pesquisa = [empresa](int chave, const QString &texto) -> ConsultaDigitada {
        if (chave < PesquisaProdutos::CodigoBarras || chave > PesquisaProdutos::Categoria)
            return PesquisaProdutos::recusa(QStringLiteral("Você não selecionou chave de pesquisa"));
        return PesquisaProdutos::porChave(chave, texto, empresa);
    };
    std::optional<ProdutoEscolhido> p;
    {
        // The bar code losing the focus to the search is no leaving of it.
        const QScopedValueRollback pesquisando(m_noLinha, true);
        p = TFrmPesquisaProduto::escolhe(m_tela.janela(), o);
    }
    if (!p)
        return;
    DBEdit19->setText(p->codigoBarras);
    if (m_edicao.emInsercao() && !codigoBarrasSaiu())
        m_tela.foca(DBEdit19);
}

void PainelItensVenda::escolheNoEstoque()
{
    // The stock screen as picker leaves the chosen product's bar code in
    // its property "CodBarrasEscolhido" (none when closed without a choice).
    QVariant escolhido;
    bool aberta = false;
    {
        // The bar code losing the focus to the picker is no leaving of it.
        const QScopedValueRollback escolhendo(m_noLinha, true);
        aberta = RegistroTelas::abre(QStringLiteral("TFrmEstoque"), m_tela.janela(), true, {},
                                     [&escolhido](QWidget *w) { escolhido = w->property("CodBarrasEscolhido"); });
    }
    if (!aberta || !escolhido.isValid())
        return;
    DBEdit19->setText(escolhido.toString());
    if (!codigoBarrasSaiu())
        m_tela.foca(DBEdit19);
}

// ---- posting and deleting -------------------------------------------------------------

void PainelItensVenda::recarregaVenda()
{
    const int cod = m_tela.codOrcamento();
    Tela::executa(m_tela.janela(), [&] { m_tela.mostraLido(m_edicao.abre(cod)); });
    mostraContagem();
}

// What posting (`excluida` -1) or deleting the line at row `excluida` wrote:
// the one row added to or taken from the grid and the header's totals, or,
// when the whole document was written, the document read back.
void PainelItensVenda::mostraResultado(const ResultadoLinha &r, int excluida)
{
    if (r.documento) {
        recarregaVenda();
        return;
    }
    const QVariantMap cab = colunasCabecalho(r.cabecalho);
    QVariantMap colunas;
    for (const char *c : {"VALORINICIAL", "DESCONTO", "VALORTOTAL", "QTDE_ITENS", "CODEMPRESA"}) {
        const QString coluna = QString::fromLatin1(c);
        colunas.insert(coluna, cab.value(coluna));
    }
    if (excluida >= 0) {
        m_tela.linhaExcluida(excluida, colunas);
    } else {
        QVariantMap valores = colunasLinha(r.linha);
        valores.insert(QStringLiteral("COD_ITE_OR"), r.cabecalho.codigo);
        m_tela.linhaIncluida(valores, colunas);
    }
    mostraContagem();
}

// "&Lançar Itens" and "OK": the line being entered is posted with its stock
// move; then "Deseja lançar outro item?".
void PainelItensVenda::lanca()
{
    if (m_noLinha)
        return;
    if (!VerificaPermissaoBotao(FormularioVenda::CodigoTela, 20))
        return;
    // Run by its shortcut from a header field, the command takes what was
    // typed there as the field's value.
    if (!m_tela.confirmaCampoDigitado() || !documentoAceitaLinhas(true))
        return;
    bool lancou = false;
    if (m_edicao.emInsercao()) {
        if (!postaLinha())
            return;
        lancou = true;
    }
    if (DBEdit19->isEnabled())
        perguntaOutroItem(lancou);
}

// Closing the screen while a line is typed and not posted: "Gravar
// alterações dos itens?" - Yes posts it as "&Lançar Itens" does (a refusal
// keeps the screen open with the line to be mended), No drops it.
bool PainelItensVenda::fechaLinha()
{
    if (m_noLinha || !m_edicao.emInsercao() || DBEdit19->text().trimmed().isEmpty())
        return true;
    if (!Dialogs::ask(QStringLiteral("Gravar alterações dos itens?"), QStringLiteral("Dados Alterados"), true,
                      m_tela.janela())) {
        cancelaLinha();
        return true;
    }
    if (!VerificaPermissaoBotao(FormularioVenda::CodigoTela, 20) || !documentoAceitaLinhas(true))
        return false;
    return postaLinha();
}

// The line being entered, each field checked as if the user had left it,
// posted with its stock move; false when it was refused (it stays).
bool PainelItensVenda::postaLinha()
{
    // A number refused stays refused: nothing is posted while one shows.
    if (!CampoNumerico::confereTodos(GroupBox2))
        return false;
    // Each field as if the user had left it: the product, the quantity
    // against the stock, the price against the discount limit.
    if (!m_edicao.temProduto() || DBEdit19->text().trimmed() != m_edicao.linha().codBarras) {
        if (!codigoBarrasSaiu())
            return false;
    }
    // The quantity against the stock again only when it (or the product)
    // changed since it was checked; the posting holds the stock anyway.
    const std::optional<double> quantidade = numero(DBEdit18->text());
    if (!quantidade || !m_edicao.quantidadeConferida(*quantidade)) {
        if (!quantidadeSaiu())
            return false;
    }
    const std::optional<double> preco = numero(DBEdit21->text());
    if (!m_edicao.precoAceito() || !preco || *preco != *m_edicao.precoAceito()) {
        if (!precoSaiu())
            return false;
    }
    Linha &linha = m_edicao.linha();
    if (m_tela.SiglaTransacao == Sigla::NotaFiscal) {
        linha.icms = DBEdit1->text().trimmed();
        linha.ipi = DBEdit30->text().trimmed();
        if (!cfopLinhaSaiu())
            return false;
    }
    if (DBComboBoxCor->isVisible())
        linha.cor = DBComboBoxCor->currentText().trimmed();
    if (!DBEdit20->isReadOnly())
        linha.descricao = DBEdit20->text();

    std::optional<EdicaoVenda::Lancamento> lancada;
    QString erro;
    try {
        Resultado<EdicaoVenda::Lancamento> r = m_edicao.lanca(m_tela.venda());
        if (r)
            lancada = *r;
        else
            erro = r.recusa().mensagem;
    } catch (const DbError &e) {
        erro = e.text();
    }
    // A refusal and a database failure alike: the line stays to be mended.
    if (!lancada) {
        Dialogs::error(ErroLancamento + QLatin1Char('\n') + erro, QString(), m_tela.janela());
        return false;
    }
    const EdicaoVenda::Lancamento &l = *lancada;
    cancelaLinha();
    mostraResultado(l.resultado, -1);
    if (l.unidades >= 1)
        lancaSeries(l.linha, l.resultado.codId, l.unidades, l.liberada);
    return true;
}

void PainelItensVenda::lancaSeries(const Linha &linha, int codId, int unidades, bool liberada)
{
    TFrmNSerie::Venda s;
    s.produto = linha.produto;
    s.codIdLinha = codId;
    s.unidades = unidades;
    if (!Tela::executa(m_tela.janela(), [&] { s.novaLinha = m_edicao.lancadorDeSerie(m_tela.codOrcamento(), linha, liberada); }))
        return;
    TFrmNSerie dlg(s, m_tela.janela());
    dlg.exec();
    recarregaVenda();
}

void PainelItensVenda::perguntaOutroItem(bool livresConferidas)
{
    const bool outro =
        Dialogs::ask(QStringLiteral("Deseja lançar outro item?"), QStringLiteral("Lançamento de item..."), true, m_tela.janela());
    // A line just posted found the document without instalments or titles.
    if (outro && !livresConferidas) {
        if (const Resultado<> r = m_edicao.confereLinhasLivres(m_tela.codOrcamento()); !r) {
            Tela::mostra(r.recusa(), m_tela.janela());
            return;
        }
    }
    for (QPushButton *b : {BtnLancaItem, BtnDevolveItem, BtnLancaItens})
        b->setEnabled(true);
    if (outro) {
        novaLinhaVenda();
        m_tela.foca(DBEdit19);
    } else {
        m_tela.foca(m_tela.botaoGravar());
    }
}

// "&Exclui Itens" (and the grid's "Excluir Item"): the current line goes,
// its stock given back, the document re-summed without its discount.
void PainelItensVenda::devolve()
{
    if (!m_tela.editando())
        return;
    if (!documentoAceitaLinhas(false))
        return;
    const int linha = m_tela.grade()->currentIndex().row();
    if (linha < 0 || linha >= m_tela.documento().linhas()
        || m_tela.documento().valor(linha, QStringLiteral("DESCRICAO")).toString().trimmed().isEmpty()) {
        Dialogs::warning(QStringLiteral("Não existe nenhum produto lançado!! "), QString(), m_tela.janela());
        m_tela.foca(m_tela.campoInicial());
        return;
    }
    if (!VerificaPermissaoBotao(FormularioVenda::CodigoTela, 19))
        return;
    if (!Dialogs::ask(QStringLiteral("Deseja cancelar este item?"), QStringLiteral("Exclusão de Registros..."), false,
                      m_tela.janela()))
        return;
    const int codId = m_tela.documento().valor(linha, QStringLiteral("COD_ID")).toInt();
    std::optional<ResultadoLinha> r;
    try {
        Resultado<ResultadoLinha> excluida = m_edicao.exclui(m_tela.venda(), codId);
        if (!excluida) {
            Dialogs::warning(excluida.recusa().mensagem, QString(), m_tela.janela());
            return;
        }
        r = *excluida;
    } catch (const DbError &e) {
        Dialogs::warning(e.text(), QString(), m_tela.janela());
        return;
    }
    cancelaLinha();
    mostraResultado(*r, linha);
}
