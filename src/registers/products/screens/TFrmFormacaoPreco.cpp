#include "registers/products/screens/TFrmFormacaoPreco.h"

#include "registers/products/logic/Produtos.h"
#include "registers/stock/logic/ControleEstoque.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "ui/CampoNumerico.h"
#include "ui/FormHelpers.h"
#include "ui/Tela.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The columns the dialog edits, in focus order, with their captions.
struct Coluna {
    const char *coluna;
    const char *controle;
    const char *rotulo;
    bool dinheiro;
};
const Coluna Colunas[] = {
    {"PRECOCOMPRA", "DBEdit11", "Preço Fábrica/Compra_:", true},
    {"DEBITO_ICMS", "DBEdit1", "Débito de ICMS Venda_:", false},
    {"CREDITO_ICMS", "DBEdit2", "Crédito de ICMS Compra_:", false},
    {"FRETE_EMBALAGENS", "DBEdit4", "Fretes Compra_:", false},
    {"IPI_S_PRECOCOMPRA", "DBEdit6", "IPI de Compra_:", false},
    {"DESCONTO_S_PRECOCOMPRA", "DBEdit13", "DIF.ICMS/Marg.Substituição_:", false},
    {"PRECOCUSTO", "DBEdit7", "Custo Contabil_:", true},
    {"LUCRO_LIQUIDO", "DBEdit10", "Lucro Líquido_:", false},
    {"PRECO_ANTERIOR", "DBEdit8", "Preço &Bruto_:", true},
    {"PIS_CONF_IR_C_SOCIAL", "DBEdit3", "IMPOSTOS FEDERAIS_:", false},
    {"DESPESAS_INDIRETAS", "DBEdit5", "Derspesas Fixas_:", false},
    {"CUSTO_FINANCEIRO", "DBEdit9", "Custo Financeiro_:", false},
    {"PRECOVENDA", "DBEdit12", "&VENDA_:", true},
};
// Written with the sale price, not shown in an edit of their own.
const char *const Calculadas[] = {"PRECOATACADO", "VALOR_PRAZO", "MARLUCRO"};
// The index price as the stock screen's price panel names it.
const char *const RotuloIndexado = "Preço Indexado";

// A field's name in the messages: its caption without the accelerator and
// the trailing "_:".
QString nomeDoCampo(const char *rotulo)
{
    return QString::fromUtf8(rotulo).remove(QLatin1Char('&')).remove(QStringLiteral("_:")).trimmed();
}

// The rule of every field: the price panel's (empty, or up to
// Numero::MaximoValor); a percentage may be below zero (a loss).
Numero::Regra regraDe(const char *rotulo, bool dinheiro)
{
    Numero::Regra r = ControleEstoque::regraPreco(nomeDoCampo(rotulo));
    r.negativo = !dinheiro;
    return r;
}

double numeroPreco(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QString) {
        bool ok = false;
        const QString t = v.toString().trimmed();
        double d = QLocale().toDouble(t, &ok);
        if (!ok)
            d = QLocale::c().toDouble(t, &ok);
        return ok ? d : 0;
    }
    return v.toDouble();
}

// A value the product holds, or an empty one when the column is empty: a
// price nobody formed stays empty unless a step computes it.
QVariant valorOuVazio(const QVariant &v)
{
    if (v.isNull() || (v.metaType().id() == QMetaType::QString && v.toString().trimmed().isEmpty()))
        return {};
    return numeroPreco(v);
}
} // namespace

TFrmFormacaoPreco::TFrmFormacaoPreco(const QVariantMap &produto, QWidget *parent)
    : QDialog(parent), m_produto(produto)
{
    setObjectName(QStringLiteral("FrmFormacaoPreco"));
    setWindowTitle(QStringLiteral("VENDRAL  -   Formação Preço de Custo e Venda "));
    setTag(this, 16);

    for (const Coluna &c : Colunas)
        m_valores.insert(QString::fromLatin1(c.coluna), valorOuVazio(produto.value(QString::fromLatin1(c.coluna))));
    for (const char *c : Calculadas)
        m_valores.insert(QString::fromLatin1(c), valorOuVazio(produto.value(QString::fromLatin1(c))));
    // The ICMS debit on sale is the product's rate (shown, not stored until
    // the values are confirmed or handed back).
    m_valores.insert(QStringLiteral("DEBITO_ICMS"), numeroPreco(produto.value(QStringLiteral("ALIQUOTA"))));
    m_abertura = m_valores;

    // ---- "Dados do Produto"
    auto *dados = new QGroupBox(QStringLiteral("Dados do Produto"), this);
    auto *gd = new QGridLayout(dados);
    const QLocale l;
    gd->addWidget(Form::rotulo(QStringLiteral("Código: %1").arg(produto.value(QStringLiteral("CODPRODUTO")).toString()), dados), 0, 0);
    gd->addWidget(Form::rotulo(QStringLiteral("Cód. Barras: %1").arg(produto.value(QStringLiteral("CODBARRAS")).toString()), dados), 0, 1);
    gd->addWidget(Form::rotulo(produto.value(QStringLiteral("DESCRICAO")).toString(), dados, QStringLiteral("LabelDescricao")), 1, 0, 1, 2);
    LabelPrecoAtual = Form::rotulo(QStringLiteral("Preço Atual_ : %1").arg(l.toString(numeroPreco(produto.value(QStringLiteral("PRECOVENDA"))), 'f', 2)),
                                   dados, QStringLiteral("LabelPrecoAtual"));
    gd->addWidget(LabelPrecoAtual, 2, 0);
    gd->addWidget(Form::rotulo(QStringLiteral("Regime: %1      TIPO EMPRESA: [S]Simples, [N]Normal")
                                   .arg(produto.value(QStringLiteral("CLAS_FISCAL")).toString()),
                               dados, QStringLiteral("LabelRegime")),
                  2, 1);
    // The stock row's last dates (session company).
    QString datas;
    if (DM) {
        Tela::executa(this, [&] {
            QSqlQuery q = Sql::consulta(DM->IBDatabase1(),
                                        QStringLiteral("SELECT EST_DATA_ALTERACAO, EST_DATA_VENDA, EST_DATA_ENTRADA FROM ESTOQUE "
                                                       "WHERE EST_CODIGO_PRO = ? AND EST_CODFILIAL = ?"),
                                        {produto.value(QStringLiteral("CODPRODUTO")).toInt(), sessao().EditCoEmpresa.toInt()});
            if (q.next())
                datas = QStringLiteral("Última Alteração : %1    Última Venda : %2    Última Compra : %3")
                            .arg(q.value(0).toDate().toString(QStringLiteral("dd/MM/yyyy")),
                                 q.value(1).toDate().toString(QStringLiteral("dd/MM/yyyy")),
                                 q.value(2).toDate().toString(QStringLiteral("dd/MM/yyyy")));
        });
    }
    gd->addWidget(Form::rotulo(datas, dados, QStringLiteral("LabelDatas")), 3, 0, 1, 2);

    // ---- the percentages and prices, two columns
    auto *campos = new QWidget(this);
    auto *g = new QGridLayout(campos);
    QLineEdit **destinos[] = {&DBEdit11, &DBEdit1, &DBEdit2, &DBEdit4, &DBEdit6, &DBEdit13, &DBEdit7,
                              &DBEdit10, &DBEdit8,  &DBEdit3, &DBEdit5, &DBEdit9,  &DBEdit12};
    int i = 0;
    for (const Coluna &c : Colunas) {
        const QString coluna = QString::fromLatin1(c.coluna);
        QLineEdit *e = Form::edit(QString::fromLatin1(c.controle), campos);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("0000000000,00")) + 16);
        auto *r = Form::rotulo(QString::fromUtf8(c.rotulo), campos);
        r->setBuddy(e);
        const int linha = i < 7 ? i : i - 7;
        const int col = i < 7 ? 0 : 2;
        g->addWidget(r, linha, col, Qt::AlignRight);
        g->addWidget(e, linha, col + 1);
        if (c.dinheiro)
            Form::amarelo(e);
        e->installEventFilter(this);
        CampoNumerico::instala(e, regraDe(c.rotulo, c.dinheiro));
        connect(e, &QLineEdit::textEdited, this, [this, coluna, e] {
            // An empty field counts as 0 and is stored empty; a refused text
            // is no value (the steps and the buttons refuse it).
            const Numero::Leitura l = CampoNumerico::le(e);
            if (l.ok()) {
                m_invalidas.remove(coluna);
                m_valores.insert(coluna, l.valor ? QVariant(*l.valor) : QVariant());
            } else {
                m_invalidas.insert(coluna);
            }
        });
        m_edits.insert(coluna, e);
        *destinos[i] = e;
        ++i;
    }
    // The two cost rules; their keys go to the cost edit.
    auto *normal = Form::rotulo(QStringLiteral("Custo Empresa &Normal_:  - C_ICMS + FRETE + IPI + DIF.ICMS/MARG."), campos);
    auto *simples = Form::rotulo(QStringLiteral("Custo &Simples Nacional_:  + FRETE + IPI + DIF.ICMS/MARG."), campos);
    normal->setBuddy(DBEdit7);
    simples->setBuddy(DBEdit7);
    g->addWidget(normal, 8, 0, 1, 4);
    g->addWidget(simples, 9, 0, 1, 4);
    g->addWidget(Form::rotulo(QStringLiteral("Preço Venda: Preço Bruto x Outros Indices"), campos), 7, 2, 1, 2);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    BitBtn1 = Form::botao(QStringLiteral("BitBtn1"), QStringLiteral("&Confirmar"), 0, this);
    BitBtn2 = Form::botao(QStringLiteral("BitBtn2"), QStringLiteral("Canc&elar"), 0, this);
    BitBtn3 = Form::botao(QStringLiteral("BitBtn3"), QStringLiteral("&Fechar"), 0, this);
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3})
        b->setAutoDefault(false);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmFormacaoPreco::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmFormacaoPreco::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrmFormacaoPreco::BitBtn3Click);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(BitBtn1);
    botoes->addWidget(BitBtn2);
    botoes->addWidget(BitBtn3);

    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(dados);
    raiz->addWidget(campos);
    raiz->addLayout(botoes);

    // Focus order: the table of edits, then the three buttons.
    QWidget *anterior = nullptr;
    for (QLineEdit **d : destinos) {
        if (anterior)
            setTabOrder(anterior, *d);
        anterior = *d;
    }
    setTabOrder(anterior, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    setTabOrder(BitBtn2, BitBtn3);

    mostraTudo();
    resize(760, 470);
}

void TFrmFormacaoPreco::mostra(const QString &coluna)
{
    QLineEdit *e = m_edits.value(coluna);
    if (!e)
        return;
    m_invalidas.remove(coluna);
    if (m_valores.value(coluna).isNull()) {
        e->clear();
        return;
    }
    // Shown rounded; the value itself keeps every decimal.
    const double d = v(coluna);
    QString t = QLocale().toString(d, 'f', 6);
    while (t.contains(QLocale().decimalPoint()) && (t.endsWith(QLatin1Char('0'))))
        t.chop(1);
    if (t.endsWith(QLocale().decimalPoint()))
        t.chop(1);
    const bool dinheiro = coluna == QLatin1String("PRECOCOMPRA") || coluna == QLatin1String("PRECOCUSTO")
                          || coluna == QLatin1String("PRECO_ANTERIOR") || coluna == QLatin1String("PRECOVENDA");
    e->setText(dinheiro ? QLocale().toString(d, 'f', 2) : t);
    m_invalidas.remove(coluna);
}

void TFrmFormacaoPreco::mostraTudo()
{
    for (auto it = m_edits.cbegin(); it != m_edits.cend(); ++it)
        mostra(it.key());
}

FormacaoPreco::Entrada TFrmFormacaoPreco::entrada() const
{
    QVariantMap p = m_produto;
    for (auto it = m_valores.cbegin(); it != m_valores.cend(); ++it)
        p.insert(it.key(), it.value());
    return Produtos::entradaDe(p);
}

QLineEdit *TFrmFormacaoPreco::recusadoAntes(QLineEdit *campo) const
{
    for (const Coluna &c : Colunas) {
        QLineEdit *e = m_edits.value(QString::fromLatin1(c.coluna));
        if (e == campo)
            break;
        if (!CampoNumerico::le(e).ok())
            return e;
    }
    return nullptr;
}

bool TFrmFormacaoPreco::podeCalcular(QLineEdit *campo)
{
    // A field left with a text that is no value (by the mouse: Tab and Enter
    // refuse it already) stops the step: it would compute from the value
    // the field held before. The refusal comes once the focus has settled.
    QLineEdit *recusado = recusadoAntes(campo);
    if (!recusado)
        return true;
    QTimer::singleShot(0, recusado, [recusado] { CampoNumerico::confere(recusado); });
    return false;
}

// Each step writes its price only when it computes one: a price it leaves
// alone keeps what it holds, empty included.
void TFrmFormacaoPreco::DBEdit7Enter()
{
    if (!podeCalcular(DBEdit7))
        return;
    if (entrada().regime == FormacaoPreco::Regime::Outro)
        return;
    m_valores.insert(QStringLiteral("PRECOCUSTO"), FormacaoPreco::custo(entrada(), v(QStringLiteral("PRECOCUSTO"))));
    mostra(QStringLiteral("PRECOCUSTO"));
}

void TFrmFormacaoPreco::DBEdit8Enter()
{
    if (!podeCalcular(DBEdit8))
        return;
    if (entrada().lucro == 0)
        return;
    m_valores.insert(QStringLiteral("PRECO_ANTERIOR"),
                     FormacaoPreco::bruto(entrada(), v(QStringLiteral("PRECOCUSTO")), v(QStringLiteral("PRECO_ANTERIOR"))));
    mostra(QStringLiteral("PRECO_ANTERIOR"));
}

void TFrmFormacaoPreco::DBEdit12Enter()
{
    FormacaoPreco::Precos p;
    p.venda = v(QStringLiteral("PRECOVENDA"));
    p.indexado = v(QStringLiteral("PRECOATACADO"));
    p.prazo = v(QStringLiteral("VALOR_PRAZO"));
    if (!podeCalcular(DBEdit12) || entrada().lucro == 0)
        return;
    FormacaoPreco::venda(entrada(), v(QStringLiteral("PRECO_ANTERIOR")), p);
    m_valores.insert(QStringLiteral("PRECOVENDA"), p.venda);
    m_valores.insert(QStringLiteral("PRECOATACADO"), p.indexado);
    m_valores.insert(QStringLiteral("VALOR_PRAZO"), p.prazo);
    mostra(QStringLiteral("PRECOVENDA"));
}

void TFrmFormacaoPreco::DBEdit12Exit()
{
    if (recusadoAntes(nullptr))
        return; // no margin from a value refused
    FormacaoPreco::Precos p;
    p.custo = v(QStringLiteral("PRECOCUSTO"));
    p.venda = v(QStringLiteral("PRECOVENDA"));
    FormacaoPreco::margem(p);
    m_valores.insert(QStringLiteral("MARLUCRO"), p.margem);
    if (p.prejuizo)
        Dialogs::warning(FormacaoPreco::MensagemPrejuizo, QString(), this);
}

bool TFrmFormacaoPreco::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() == QEvent::FocusIn) {
        if (objeto == DBEdit7)
            DBEdit7Enter();
        else if (objeto == DBEdit8)
            DBEdit8Enter();
        else if (objeto == DBEdit12)
            DBEdit12Enter();
    } else if (evento->type() == QEvent::FocusOut && objeto == DBEdit12) {
        const auto reason = static_cast<QFocusEvent *>(evento)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            DBEdit12Exit();
    }
    return QDialog::eventFilter(objeto, evento);
}

void TFrmFormacaoPreco::keyPressEvent(QKeyEvent *event)
{
    const int k = event->key();
    if ((k == Qt::Key_Return || k == Qt::Key_Enter) && event->modifiers() == Qt::NoModifier) {
        Form::clicaOuAvanca(this); // Enter moves on, the key is swallowed
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFrmFormacaoPreco::valoresValidos()
{
    // Each field by its rule, in focus order (the refusal names the field and
    // puts the focus back in it).
    for (const Coluna &c : Colunas)
        if (!CampoNumerico::confere(m_edits.value(QString::fromLatin1(c.coluna))))
            return false;
    // The index price goes with the sale price: refused as a price is.
    for (const char *coluna : {"PRECOATACADO", "VALOR_PRAZO"}) {
        const QVariant valor = m_valores.value(QString::fromLatin1(coluna));
        if (valor.isNull() || valor == m_abertura.value(QString::fromLatin1(coluna)))
            continue; // not computed here: kept as the product holds it
        const QString recusa = Numero::recusa(valor.toDouble(), regraDe(RotuloIndexado, true));
        if (!recusa.isEmpty()) {
            Dialogs::warning(recusa, QString(), this);
            DBEdit12->setFocus();
            DBEdit12->selectAll();
            return false;
        }
    }
    return true;
}

bool TFrmFormacaoPreco::alterado() const
{
    auto difere = [this](const QString &coluna) {
        const QVariant a = m_valores.value(coluna), b = m_abertura.value(coluna);
        return a.isNull() != b.isNull() || (!a.isNull() && a.toDouble() != b.toDouble());
    };
    for (const Coluna &c : Colunas)
        if (m_invalidas.contains(QString::fromLatin1(c.coluna)) || difere(QString::fromLatin1(c.coluna)))
            return true;
    return difere(QStringLiteral("PRECOATACADO")) || difere(QStringLiteral("VALOR_PRAZO"));
}

QVariantMap TFrmFormacaoPreco::valores() const
{
    QVariantMap r = m_valores;
    // The margin follows the prices as they stand (none while both are empty).
    if (!r.value(QStringLiteral("PRECOVENDA")).isNull() || !r.value(QStringLiteral("PRECOCUSTO")).isNull())
        r.insert(QStringLiteral("MARLUCRO"), v(QStringLiteral("PRECOVENDA")) - v(QStringLiteral("PRECOCUSTO")));
    // Empty values are stored as empty numbers.
    for (auto it = r.begin(); it != r.end(); ++it)
        if (it.value().isNull())
            it.value() = QVariant(QMetaType::fromType<double>());
    return r;
}

void TFrmFormacaoPreco::BitBtn1Click()
{
    if (!valoresValidos())
        return;
    const QVariantMap vs = valores();
    bool gravado = false;
    if (m_confirma) {
        gravado = m_confirma(vs);
    } else {
        Tela::executa(this, [&] {
            Transaction tx(DM->IBDatabase1());
            Produtos::gravaFormacaoPreco(tx, m_produto.value(QStringLiteral("CODPRODUTO")).toInt(), vs);
            tx.commit();
            gravado = true;
        });
    }
    if (!gravado)
        return;
    m_resultado = Resultado::Confirmado;
    accept();
}

void TFrmFormacaoPreco::BitBtn2Click()
{
    m_valores = m_abertura;
    mostraTudo();
}

void TFrmFormacaoPreco::BitBtn3Click()
{
    if (!valoresValidos())
        return;
    m_resultado = Resultado::Fechado;
    accept();
}
