/*
 * Fits the back office's product register to the till. The constructor rewires New and Save, puts
 * drop-downs in place of two edits, hides fields and installs the event filters. Values still live
 * in tabela(), the hidden edits staying between it and the drop-downs. A save starts at
 * BtnGravarPdvClick with the price test and goes on in the base class, with antesDeGravar and
 * depoisDeGravar as the till's own steps. The rules for leaving a field are reached through
 * eventFilter.
 */
#include "pos/products/screens/ProdutosPdv.h"

#include "registers/products/logic/AjudasProduto.h"
#include "registers/products/screens/TFrmPesquisaProduto.h"
#include "registers/stock/logic/Estoque.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Sessao.h"
#include "core/Transaction.h"
#include "ui/CampoNumerico.h"
#include "ui/FormHelpers.h"
#include "ui/program/RegistroTelas.h"
#include "ui/Tela.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

namespace {
// Read from the session at each call, not kept; a text that is not a number gives 0.
int empresaDoCaixa()
{
    return sessao().EditCoEmpresa.toInt();
}

// Tells leaving a field from losing the focus to another window or a popup. Without this, opening
// DBEdit17's own list would count as leaving it and switching windows could bring up a message.
bool saindo(QEvent *evento)
{
    if (evento->type() != QEvent::FocusOut)
        return false;
    const auto razao = static_cast<QFocusEvent *>(evento)->reason();
    return razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason;
}
} // namespace

TFrmProdutosPdv::TFrmProdutosPdv(QWidget *parent) : TFrmProdutos(parent)
{
    // A new product stays on the form until "&Gravar (F2)"; the save checks
    // the sale price before anything else.
    disconnect(BtnNovo, &QPushButton::clicked, nullptr, nullptr);
    // The disconnect above takes off every receiver of the click, so only the till's slot runs;
    // the same goes for Save below.
    connect(BtnNovo, &QPushButton::clicked, this, &TFrmProdutosPdv::BtnNovoPdvClick);
    disconnect(BtnGravar, &QPushButton::clicked, nullptr, nullptr);
    connect(BtnGravar, &QPushButton::clicked, this, &TFrmProdutosPdv::BtnGravarPdvClick);

    DBEdit18 = indicador(QStringLiteral("LARGURA"), QStringLiteral("DBEdit18"), {QStringLiteral("A"), QStringLiteral("T")},
                         QStringLiteral("(IAT) "),
                         QStringLiteral("(IAT) - Indicador de Arredondamento e Trucamento"));
    DBEdit17 = indicador(QStringLiteral("TAMANHO"), QStringLiteral("DBEdit17"), {QStringLiteral("T"), QStringLiteral("P")},
                         QStringLiteral("(IPPT)"),
                         QStringLiteral("(IPPT) Indicador de Produção Própria ou de Terceiro."));
    // The edit it replaces is hidden and gets no focus, so the drop-down itself has to be watched.
    DBEdit17->installEventFilter(this);

    CampoCadastro *ncm = campoDe(QStringLiteral("FABRICANTE"));
    ncm->rotulo()->setText(QStringLiteral("Fabricante/NCM (Mercosul)"));
    ncm->controle()->setToolTip(
        QStringLiteral("Código do Fabricante ou Nomeclatura Comun do Mercosul (NCM) Campo Obrigatório !"));
    // No indexed price with its index, weight or main application here.
    for (const char *coluna : {"PRECOATACADO", "VALOR_PARCELA", "QUANT", "CODBARRAREF"}) {
        // Hidden, not removed: the columns keep their controls, and novoRegistro still sets
        // PRECOATACADO.
        CampoCadastro *c = campoDe(QString::fromLatin1(coluna));
        c->controle()->hide();
        if (c->rotulo())
            c->rotulo()->hide();
    }
    if (QLabel *r = campoDe(QStringLiteral("CODBARRA"))->rotulo())
        r->setText(QStringLiteral("Cód.Sit.tributária PAF/ECF"));
    for (QLabel *r : findChildren<QLabel *>())
        if (r->buddy() == DBLookupComboBox8)
            r->setText(QStringLiteral("Cód.Sit.tributária N.Fiscal."));
    BtnConsultafabricante->hide();
    BitBtn19->hide();
    BtnLocalizar->setText(QStringLiteral("&Consulta (F5)"));
    if (BtnImprimir)
        BtnImprimir->setText(QStringLiteral("Rela&tório"));
    BitBtn7->hide(); // the till's "Rela&tório" is the listing button above

    edit(QStringLiteral("PRECOVENDA"))->installEventFilter(this);
    edit(QStringLiteral("VALIDADE"))->installEventFilter(this);
}

QLineEdit *TFrmProdutosPdv::edit(const QString &coluna) const
{
    // Gives null if the column's control is not a line edit, and callers do not test for it, so
    // ask only for columns that have one. For LARGURA and TAMANHO it is the hidden edit, not the
    // drop-down.
    return qobject_cast<QLineEdit *>(campoDe(coluna)->controle());
}

// A drop-down that stands where the column's edit stood and keeps it in
// step: the edit stays the column's bound control, hidden.
QComboBox *TFrmProdutosPdv::indicador(const QString &coluna, const QString &nome, const QStringList &valores,
                                      const QString &rotulo, const QString &dica)
{
    CampoCadastro *c = campoDe(coluna);
    auto *e = qobject_cast<QLineEdit *>(c->controle());
    // The edit gives up its name, as the drop-down takes it on below and two controls must not
    // answer to it.
    e->setObjectName(nome + QStringLiteral("Texto"));
    auto *combo = new QComboBox(e->parentWidget());
    combo->setObjectName(nome);
    combo->addItems(valores);
    combo->setCurrentIndex(-1);
    combo->setToolTip(dica);
    Form::amarelo(combo);
    {
        // A list that cannot be typed in is drawn on the button colour.
        QPalette p = combo->palette();
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            p.setColor(group, QPalette::Button, QColor(Qt::yellow));
        p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(Qt::black));
        combo->setPalette(p);
    }
    Controles::setDeDados(combo);
    // replaceWidget hands back the layout item of the old widget, which the caller owns; if the
    // edit was not in the layout it is null, and deleting that does nothing.
    if (QLayout *l = e->parentWidget()->layout())
        delete l->replaceWidget(e, combo);
    e->hide();
    if (c->rotulo()) {
        c->rotulo()->setText(rotulo);
        c->rotulo()->setBuddy(combo);
    }
    // Drop-down to edit: a choice is written to the column's edit, whose own change then comes
    // back through the connection below and ends there.
    connect(combo, &QComboBox::currentTextChanged, e, [e](const QString &t) {
        if (e->text() != t)
            e->setText(t);
    });
    connect(e, &QLineEdit::textChanged, combo, [combo](const QString &t) {
        // Without the block, a value not in the list would be lost: "X" finds no entry, the index
        // becomes -1, and the empty text would be copied over the "X" in the edit. A stored " p "
        // shows as "P" while the edit keeps it as it is.
        const QSignalBlocker silencio(combo);
        combo->setCurrentIndex(combo->findText(t.trimmed().toUpper()));
    });
    combo->setEnabled(e->isEnabled() && !e->isReadOnly());
    return combo;
}

void TFrmProdutosPdv::BtnNovoPdvClick()
{
    // A record still in editing would be left behind by a new one, so it has to be saved first.
    if (tabela().emEdicao()) {
        Dialogs::show(Mensagens::GraveAntes, QString(), this);
        BtnGravar->setFocus();
        return;
    }
    // Named on TFrmCadastroBase, so anything TFrmProdutos itself does on this click is passed
    // over. The base may open no record, hence the second test.
    TFrmCadastroBase::BtnNovoClick();
    if (!tabela().emEdicao())
        return;
    PageControl1->setCurrentWidget(TabSheet1);
    focaControle(edit(QStringLiteral("CODBARRAS")));
}

void TFrmProdutosPdv::novoRegistro()
{
    // The sale price starts at 0, which BtnGravarPdvClick refuses, so a new product cannot be
    // saved from there until a price is entered.
    for (const char *coluna : {"PRECOCOMPRA", "PRECOCUSTO", "PRECOVENDA", "PRECOATACADO"})
        tabela().setValor(QString::fromLatin1(coluna), 0.0);
    tabela().setValor(QStringLiteral("CODBARRAS"), QString());
}

void TFrmProdutosPdv::BtnGravarPdvClick()
{
    // Before the grant: a product without a sale price is never stored.
    const std::optional<double> preco = CampoNumerico::valor(edit(QStringLiteral("PRECOVENDA")));
    // A field without a value is refused like zero or a negative one; 0.01 passes.
    if (!preco || *preco <= 0) {
        Dialogs::show(ProdutosPdv::ValorNaoAceito, QString(), this);
        focaControle(edit(QStringLiteral("PRECOCOMPRA")));
        return;
    }
    TFrmCadastroBase::BtnGravarClick();
}

bool TFrmProdutosPdv::recusaProducaoPropria()
{
    if (DBEdit17->currentText() != QLatin1String("P"))
        return false;
    Dialogs::show(ProdutosPdv::ProducaoPropria, QString(), this);
    // Choosing "T" also rewrites the hidden TAMANHO edit through the drop-down's connection, so
    // after one refusal a second save is no longer stopped by this test.
    DBEdit17->setCurrentIndex(DBEdit17->findText(QStringLiteral("T")));
    focaControle(DBEdit17);
    return true;
}

bool TFrmProdutosPdv::antesDeGravar()
{
    // Tested here as well as on leaving the field, because a save can start while the focus is
    // still in it.
    if (recusaProducaoPropria())
        return false;
    // The description goes as typed: the back office's register takes its accents off.
    const QVariant descricao = tabela().valor(QStringLiteral("DESCRICAO"));
    if (!TFrmProdutos::antesDeGravar())
        return false;
    // Put back only after the base has accepted the record, from the value read before it ran;
    // read any later, it would be the changed one.
    tabela().setValor(QStringLiteral("DESCRICAO"), descricao);
    return true;
}

void TFrmProdutosPdv::depoisDeGravar()
{
    // The product's stock row of the session company, made with its first
    // save (and with any later one that finds it missing).
    const int codigo = tabela().valor(QStringLiteral("CODPRODUTO")).toInt();
    // A transaction of its own, after the product's save. The result is not tested, so the base's
    // steps below run even if the row could not be made.
    Tela::executa(this, [&] {
        emTransacao(DM->IBDatabase1(), [&](Transaction &tx) {
            Estoque::garanteLinha(tx, codigo, empresaDoCaixa(), Clock::today());
        });
    });
    TFrmProdutos::depoisDeGravar();
}

void TFrmProdutosPdv::DBEdit4Exit()
{
    if (!tabela().emEdicao())
        return;
    const std::optional<double> preco = CampoNumerico::valor(edit(QStringLiteral("PRECOVENDA")));
    if (preco && *preco > 0)
        return; // the margin is worked out by the register's own field aid
    Dialogs::show(ProdutosPdv::ValorNaoAceito, QString(), this);
    // Put off until the focus change in progress is over; set at once, the focus would go on to
    // the control the user was moving to.
    QTimer::singleShot(0, this, [this] { focaControle(edit(QStringLiteral("PRECOCOMPRA"))); });
}

void TFrmProdutosPdv::DBEdit17Exit()
{
    if (tabela().emEdicao())
        recusaProducaoPropria();
}

void TFrmProdutosPdv::DBEdit20Exit()
{
    // Leaving VALIDADE while editing leads straight to Save, again after the focus change has
    // ended. The button is the timer's context, so nothing runs if it is gone by then.
    if (tabela().emEdicao())
        QTimer::singleShot(0, BtnGravar, [this] { BtnGravar->setFocus(); });
}

bool TFrmProdutosPdv::eventFilter(QObject *objeto, QEvent *evento)
{
    // The base sees each event first and its answer is returned, so the till's exits add to its
    // handling without replacing it.
    const bool resultado = TFrmProdutos::eventFilter(objeto, evento);
    if (saindo(evento)) {
        if (objeto == edit(QStringLiteral("PRECOVENDA")))
            DBEdit4Exit();
        else if (objeto == DBEdit17)
            DBEdit17Exit();
        else if (objeto == edit(QStringLiteral("VALIDADE")))
            DBEdit20Exit();
    }
    return resultado;
}

void TFrmProdutosPdv::keyPressEvent(QKeyEvent *event)
{
    // Only bare keys are taken over; with Shift, Ctrl or Alt they go to the base. F5 works through
    // the button, so it does nothing while that is disabled. F6 and F7 stop here and never reach
    // the base.
    if (event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_F5:
            BtnLocalizar->click();
            return;
        case Qt::Key_F6:
        case Qt::Key_F7:
            return; // no such finds at the till
        default:
            break;
        }
    }
    TFrmProdutos::keyPressEvent(event);
}

// "&Consulta (F5)": the product picker with the till's keys.
void TFrmProdutosPdv::localiza()
{
    TFrmPesquisaProduto::Opcoes o;
    o.chaves = {QStringLiteral("Código Barras"),
                QStringLiteral("Nome"),
                QStringLiteral("Preço Venda"),
                QStringLiteral("Consulta Por Código do Fornecedor"),
                QStringLiteral("Consulta por Trecho"),
                QStringLiteral("Consulta por Categoria")};
    o.chave = PesquisaProdutos::Nome;
    const int empresa = empresaDoCaixa();
    // The company is captured by value, so the search does not depend on this function's locals. A
    // key above Categoria is answered with a refusal instead of a query.
    o.pesquisa = [empresa](int chave, const QString &texto) {
        // "Consulta por Trecho" finds the names that begin with the text, as "Nome".
        if (chave == PesquisaProdutos::Trecho)
            chave = PesquisaProdutos::Nome;
        if (chave > PesquisaProdutos::Categoria)
            return ConsultaDigitada(PesquisaProdutos::recusa(AjudasProduto::SemChave));
        return AjudasProduto::consulta(chave, texto, empresa);
    };
    // Empty when nothing was picked; the register then stays where it was.
    const std::optional<ProdutoEscolhido> p = TFrmPesquisaProduto::escolhe(this, o);
    if (!p)
        return;
    // The picker searches on its own, so the register's table has to be open before it can move to
    // the chosen code. The code may still not be found in it, which gets a message.
    if (!abreTabela())
        return;
    if (!tabela().localiza(QStringLiteral("CODPRODUTO"), p->codigo))
        Dialogs::show(AjudasProduto::ConsultaNaoEncontrado, QString(), this);
}

void TFrmProdutosPdv::imprime()
{
    // The reports open on top of this form, so a record in editing must be saved first.
    if (tabela().emEdicao()) {
        Dialogs::show(Mensagens::GraveAntes, QString(), this);
        BtnGravar->setFocus();
        return;
    }
    RegistroTelas::abre(QStringLiteral("TFrmRelProdutos"), this, true);
}
