/*
 * Helps the user fill in the product form as the focus moves: it offers defaults, shows hints and
 * warnings, checks entries and recalculates prices. aoMudarFoco filters the events and hands a
 * field gained to aoEntrar and a field left to aoSair, which pick the action by the widget's
 * object name, so renaming a control silently drops its help. The search methods open a lookup and
 * put the choice into a field. All of it acts only while the form's table is being edited. Some
 * values go into the controls and others straight into the table, so calculations apply the
 * controls first.
 */
#include "registers/products/screens/AjudasCamposProduto.h"

#include "registers/products/logic/AjudasProduto.h"
#include "registers/products/screens/TFrmProdutos.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Sessao.h"
#include "ui/search/TFrmPesquisa.h"
#include "ui/Tela.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QTimer>

namespace {

// Text that is not a number gives company 0.
int empresaDasAjudas()
{
    return sessao().EditCoEmpresa.toInt();
}

// Focus moved by the user (Tab, Enter, a click, a label's shortcut), not by
// the program putting the focus on a field (a save check, a search).
bool peloUsuario(const QEvent *evento)
{
    // The cast is valid only for focus events, so the caller must test the event type first.
    // Window activation is not among the accepted reasons, so returning to the form after a
    // message box does not run the field's help again.
    const auto r = static_cast<const QFocusEvent *>(evento)->reason();
    return r == Qt::TabFocusReason || r == Qt::BacktabFocusReason || r == Qt::MouseFocusReason
           || r == Qt::ShortcutFocusReason;
}

} // namespace

AjudasCamposProduto::AjudasCamposProduto(TFrmProdutos *tela) : m_tela(tela)
{
}

// Returns true only to swallow one mouse press; focus events get false and go on to the widget as
// usual.
bool AjudasCamposProduto::aoMudarFoco(QObject *objeto, QEvent *evento)
{
    const QEvent::Type tipo = evento->type();
    auto *w = qobject_cast<QWidget *>(objeto);
    // Clearing the mark first means that just this press is lost. Without it, the click that
    // brought up the message would also open the list.
    if (tipo == QEvent::MouseButtonPress && w && w == m_cliqueDaMensagem) {
        m_cliqueDaMensagem = nullptr;
        return true;
    }
    // The order of the tests matters: the event type must be known before peloUsuario casts the
    // event.
    if (w && (tipo == QEvent::FocusIn || tipo == QEvent::FocusOut) && m_tela->tabela().emEdicao()
        && peloUsuario(evento) && m_tela->isVisible()) {
        // Leaving a field to press a button (save, close) is not leaving it
        // for another field: the save runs its own checks.
        if (tipo == QEvent::FocusIn) {
            // The press that gives the focus to a clicked list comes right
            // after its focus-in; once past, a later click drops it down.
            if (aoEntrar(w) && static_cast<QFocusEvent *>(evento)->reason() == Qt::MouseFocusReason
                && qobject_cast<QComboBox *>(w)) {
                // aoEntrar stands first in the condition because it does the field's work and must
                // run for every widget and reason; only a list entered by a click that brought up
                // a message gets marked.
                m_cliqueDaMensagem = w;
                QTimer::singleShot(0, w, [this] { m_cliqueDaMensagem = nullptr; });
            }
        } else if (!qobject_cast<QAbstractButton *>(QApplication::focusWidget())) {
            // While the focus-out is delivered, QApplication::focusWidget() is already the widget
            // gaining the focus, so the test above sees where the user is going. With no such
            // widget the field counts as left.
            aoSair(w);
        }
    }
    return false;
}


// Unlike the other two searches, this one uses the product's description rather than a code, so an
// existing name can serve as the start of a new one. Leaving the field afterwards runs the
// repeated-name check in aoSair.
void AjudasCamposProduto::pesquisaDescricao()
{
    if (!m_tela->tabela().emEdicao())
        return;
    const QVariant escolhida = EscolhePorCodigoNome(QStringLiteral("PRODUTOS"), QStringLiteral("CODBARRAS"),
                                                    QStringLiteral("DESCRICAO"), QStringLiteral("DESCRICAO"));
    if (!escolhida.isValid())
        return;
    const QString descricao = escolhida.toString();
    auto *e = qobject_cast<QLineEdit *>(m_tela->controle(QStringLiteral("DBEdit2")));
    e->setText(descricao);
    m_tela->focaControle(e);
}

void AjudasCamposProduto::pesquisaFornecedor()
{
    if (!m_tela->tabela().emEdicao())
        return;
    const QVariant codigo =
        EscolhePorCodigoNome(QStringLiteral("TBFORNECEDOR"), QStringLiteral("CONTROLE"), QStringLiteral("FANTASIA"));
    // Closing the lookup without a choice leaves the supplier already in the box as it was.
    if (!codigo.isNull())
        qobject_cast<QLineEdit *>(m_tela->controle(QStringLiteral("DBEdit15")))->setText(codigo.toString());
}

void AjudasCamposProduto::pesquisaCfop()
{
    if (!m_tela->tabela().emEdicao())
        return;
    // Because of the trim, a code made only of blanks counts as no choice.
    const QString codigo =
        EscolhePorCodigoNome(QStringLiteral("CFOP"), QStringLiteral("CFO_CODI"), QStringLiteral("CFO_DESC"))
            .toString()
            .trimmed();
    if (!codigo.isEmpty())
        qobject_cast<QLineEdit *>(m_tela->controle(QStringLiteral("DBEditCFOP")))->setText(codigo);
}

// Reads the table, not the control, so a figure just typed is seen only after aplicaControles. An
// empty or non-numeric value gives 0.
double AjudasCamposProduto::numeroDe(const QString &coluna) const
{
    return m_tela->tabela().valor(coluna).toDouble();
}

void AjudasCamposProduto::defineNumero(const QString &coluna, double valor)
{
    m_tela->tabela().setValor(coluna, valor);
}

// The tax situation chosen for the fiscal printer brings its code, rate,
// debit and CFOP into the product being edited; they are stored with it.
void AjudasCamposProduto::aplicaTributo()
{
    auto *combo = qobject_cast<QComboBox *>(m_tela->controle(QStringLiteral("DBLookupComboBox7")));
    if (combo->currentIndex() < 0)
        return;
    // Declared outside the lambda so that it outlives it. A lookup that fails and one that finds
    // nothing both leave the method before any field is changed, so the four values are replaced
    // together or not at all.
    std::optional<AjudasProduto::Tributo> t;
    if (!Tela::executa(m_tela, [&] {
        t = AjudasProduto::tributo(DM->IBDatabase1(), combo->currentData().toString(),
                                   m_tela->textoCampo(QStringLiteral("CLAS_FISCAL")));
    }))
        return;
    if (!t)
        return;
    m_tela->tabela().setValor(QStringLiteral("SIT_TRIBUTARIA"), t->sitTributaria);
    m_tela->tabela().setValor(QStringLiteral("DEBITO_ICMS"), t->debitoIcms);
    qobject_cast<QLineEdit *>(m_tela->controle(QStringLiteral("DBEdit11")))->setText(t->aliquota);
    qobject_cast<QLineEdit *>(m_tela->controle(QStringLiteral("DBEditCFOP")))->setText(t->cfop);
}

// Returns whether a message box was shown, which aoMudarFoco uses to decide about the click. The
// supplier hint is shown on the form itself and cleared by aoSair, so it does not count.
bool AjudasCamposProduto::aoEntrar(QWidget *c)
{
    const QString nome = c->objectName();
    bool mostrou = false;
    if (nome == QLatin1String("DBLookupComboBox1")) {
        m_tela->mostraMensagem(AjudasProduto::DicaFornecedor);
    } else if (nome == QLatin1String("DBComboBox1")) {
        auto *unidade = qobject_cast<QComboBox *>(c);
        if (unidade->currentText().isEmpty()) {
            // The unit is set before the message opens, so the user sees the default behind it. If
            // the list has no "UN", findText gives -1 and the list stays without a choice.
            unidade->setCurrentIndex(unidade->findText(QStringLiteral("UN")));
            Dialogs::show(AjudasProduto::UnidadePadrao, QString(), m_tela);
            mostrou = true;
        }
    } else if (nome == QLatin1String("DBEdit10")) {
        // Always the regime of the session's company.
        Tela::executa(m_tela, [&] {
            // Entering the field replaces whatever it held, even a value typed earlier.
            const auto r = AjudasProduto::regimeDaEmpresa(DM->IBDatabase1(), empresaDasAjudas());
            qobject_cast<QLineEdit *>(c)->setText(r.valor);
            if (r.vazio) {
                Dialogs::show(AjudasProduto::RegimeVazio, QString(), m_tela);
                mostrou = true;
            }
        });
    } else if (nome == QLatin1String("DBLookupComboBox7")) {
        if (qobject_cast<QComboBox *>(c)->currentIndex() < 0) {
            m_tela->tabela().setValor(QStringLiteral("SIT_TRIBUTARIA"), QStringLiteral("01"));
            Dialogs::show(AjudasProduto::TributoPadrao, QString(), m_tela);
            mostrou = true;
        }
    } else if (nome == QLatin1String("DBLookupComboBox8")) {
        if (m_tela->DBLookupComboBox8->currentIndex() < 0) {
            auto *tributo = qobject_cast<QComboBox *>(m_tela->controle(QStringLiteral("DBLookupComboBox7")));
            tributo->setCurrentIndex(tributo->findData(QStringLiteral("001")));
            Dialogs::show(AjudasProduto::TributoNotaPadrao, QString(), m_tela);
            mostrou = true;
        }
    } else if (nome == QLatin1String("DBEdit3")) {
        // A blank cost takes the purchase price: with PRECOCOMPRA at 12.50, PRECOCUSTO becomes
        // 12.50. The controls are applied first so that a purchase price just typed is the one
        // copied; if that fails, nothing is filled in.
        if (qobject_cast<QLineEdit *>(c)->text().trimmed().isEmpty() && m_tela->tabela().aplicaControles())
            defineNumero(QStringLiteral("PRECOCUSTO"), numeroDe(QStringLiteral("PRECOCOMPRA")));
    }
    return mostrou;
}

// The focus has already moved when this runs, so a check cannot hold the user in the field; only
// the tax regime check puts the focus back.
void AjudasCamposProduto::aoSair(QWidget *c)
{
    const QString nome = c->objectName();
    if (nome == QLatin1String("DBLookupComboBox1")) {
        m_tela->mostraMensagem(QString());
    } else if (nome == QLatin1String("DBEdit1")) {
        m_tela->DBEdit1Exit();
    } else if (nome == QLatin1String("DBEdit2")) {
        // A repeated name of a product not saved yet only warns: the back
        // office's new product is stored by "Novo" (its own row is left
        // out), the till's is stored by its first save (no row to leave out).
        const QString d = qobject_cast<QLineEdit *>(c)->text();
        const bool inserido = m_tela->tabela().estado() == TabelaDados::Estado::Inserindo;
        // A product stored earlier is not checked for a repeated name, even when its description
        // was changed.
        if (!m_tela->m_produtoNovo && !inserido)
            return;
        const int proprio = inserido ? -1 : m_tela->produtoAtual();
        Tela::executa(m_tela, [&] {
            if (AjudasProduto::nomeDeOutroProduto(DM->IBDatabase1(), d, proprio))
                Dialogs::show(AjudasProduto::NomeRepetido, QString(), m_tela);
        });
    } else if (nome == QLatin1String("DBEdit10")) {
        auto *e = qobject_cast<QLineEdit *>(c);
        // An invalid regime is overwritten with "S" before the message, so the field holds an
        // accepted entry when the user returns to it.
        if (!AjudasProduto::regimeValido(e->text())) {
            e->setText(QStringLiteral("S"));
            Dialogs::show(AjudasProduto::RegimeInvalido, QString(), m_tela);
            m_tela->focaControle(e);
        }
    } else if (nome == QLatin1String("DBLookupComboBox7")) {
        aplicaTributo();
    } else if (nome == QLatin1String("DBEditCFOP")) {
        Tela::executa(m_tela, [&] {
            // Only warns: the typed CFOP stays in the field.
            if (!AjudasProduto::cfopCadastrado(DM->IBDatabase1(), qobject_cast<QLineEdit *>(c)->text()))
                Dialogs::warning(AjudasProduto::CfopNaoCadastrado, QString(), m_tela);
        });
    } else if (nome == QLatin1String("DBEdit16")) {
        if (qobject_cast<QLineEdit *>(c)->text().trimmed().isEmpty())
            defineNumero(QStringLiteral("PRECOCOMPRA"), 0.0);
    } else if (nome == QLatin1String("DBEdit4")) {
        // The margin is kept as an amount, not a percentage: a sale price of 15.00 and a cost of
        // 10.00 give 5.00. It is negative when the cost is higher.
        if (m_tela->tabela().aplicaControles())
            defineNumero(QStringLiteral("MARLUCRO"),
                         numeroDe(QStringLiteral("PRECOVENDA")) - numeroDe(QStringLiteral("PRECOCUSTO")));
    } else if (nome == QLatin1String("DBEdit23")) {
        if (m_tela->tabela().aplicaControles()) {
            // Worked out once from the sale price and VALOR_PARCELA and stored in both columns, so
            // the wholesale price and the price on credit come out equal and earlier values in
            // them are replaced.
            const double indexado = AjudasProduto::precoIndexado(numeroDe(QStringLiteral("PRECOVENDA")),
                                                                 numeroDe(QStringLiteral("VALOR_PARCELA")));
            defineNumero(QStringLiteral("PRECOATACADO"), indexado);
            defineNumero(QStringLiteral("VALOR_PRAZO"), indexado);
        }
    }
}

