/*
 * Draws the sale screen and passes the cashier's entries to the VendaPdv object, which holds the
 * sale; the labels and the coupon list are only copies, refreshed from it by a full redraw. The
 * first showing starts the sale. From then on, Enter on the quantity moves to the code, and Enter
 * on the code hands over the quantity, sells and redraws. An event filter on both fields catches
 * Enter, F9 and Escape before the fields do, and leaving by F9 requires a sale without lines.
 */
#include "pos/screens/TFormPDV.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "pos/logic/VendaPdv.h"
#include "ui/CampoNumerico.h"
#include "ui/FormHelpers.h"
#include "ui/Tela.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The size is a multiple of the label's inherited font: 10 points at a scale of 2.2 gives 22. The
// object name matters for PnlMensagem, whose style sheet selects it by that name.
QLabel *rotuloGrande(const QString &nome, const QString &texto, double escala, QWidget *pai)
{
    auto *l = new QLabel(texto, pai);
    l->setObjectName(nome);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * escala);
    l->setFont(f);
    return l;
}

} // namespace

TFormPDV::TFormPDV(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormPDV"));
    setTag(this, 35);
    setWindowTitle(QStringLiteral("VENDRAL - Vendas"));
    setWindowFlag(Qt::FramelessWindowHint);

    Label14 = rotuloGrande(QStringLiteral("Label14"),
                           QStringLiteral("Informe Código  ou   Qtde x Codigo              F1 (HELP)"), 1.1, this);
    Edit3 = new QLineEdit(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setMaxLength(14);
    Form::maiusculas(Edit3);
    Form::amarelo(Edit3);
    Edit3->setToolTip(QStringLiteral("Digite F8 ou F10 para localizar o produto. Para Vender acima de 1(uma) qtde "
                                     "utilize o  *(mutiplicador)."));
    QFont grande = Edit3->font();
    grande.setPointSizeF(grande.pointSizeF() * 2);
    grande.setBold(true);
    Edit3->setFont(grande);
    Edit1 = new QLineEdit(QStringLiteral("01"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Wide enough for any quantity the multiplier brings from the code field
    // (never cut: a cut text would be another quantity).
    Edit1->setMaxLength(14);
    Edit1->setFont(grande);
    Edit1->setFixedWidth(110);
    CampoNumerico::instala(Edit1, Numero::quantidade(QStringLiteral("Qtde"), false));

    Label15 = rotuloGrande(QStringLiteral("Label15"), QString(), 1.6, this);
    Label16 = rotuloGrande(QStringLiteral("Label16"), QStringLiteral("R$ 0,00"), 2.2, this);
    LblQuantidade = rotuloGrande(QStringLiteral("LblQuantidade"), QStringLiteral("0,000"), 1.6, this);
    LblUnidade = rotuloGrande(QStringLiteral("LblUnidade"), QStringLiteral("UN"), 1.6, this);
    LblValorTotal = rotuloGrande(QStringLiteral("LblValorTotal"), QStringLiteral("Valor Total:"), 1.6, this);
    Label17 = rotuloGrande(QStringLiteral("Label17"), QStringLiteral("R$         0,00"), 3.0, this);
    Label17->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label16->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    DBListBox1 = new QListWidget(this);
    DBListBox1->setObjectName(QStringLiteral("DBListBox1"));
    DBListBox1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Neither this list nor the close button takes the focus, so a mouse click on them leaves the
    // keyboard in the entry fields.
    DBListBox1->setFocusPolicy(Qt::NoFocus);
    DBListBox1->setMinimumWidth(440);

    PnlMensagem = rotuloGrande(QStringLiteral("PnlMensagem"), QString(), 1.4, this);
    PnlMensagem->setAlignment(Qt::AlignCenter);
    PnlMensagem->setAutoFillBackground(true);
    PnlMensagem->setStyleSheet(QStringLiteral("QLabel#PnlMensagem { background: #008000; color: white; }"));
    PnlMensagem->setMinimumHeight(48);
    PnlMensagem->setWordWrap(true);

    BotFechar = new QPushButton(QStringLiteral("Fechar (F9)"), this);
    BotFechar->setObjectName(QStringLiteral("BotFechar"));
    BotFechar->setFocusPolicy(Qt::NoFocus);
    connect(BotFechar, &QPushButton::clicked, this, &TFormPDV::BotFecharClick);

    auto *entrada = new QGridLayout;
    entrada->addWidget(Label14, 0, 0, 1, 2);
    entrada->addWidget(Edit1, 1, 0);
    entrada->addWidget(Edit3, 1, 1);

    auto *produto = new QGridLayout;
    produto->addWidget(Label15, 0, 0, 1, 3);
    produto->addWidget(LblQuantidade, 1, 0);
    produto->addWidget(LblUnidade, 1, 1);
    produto->addWidget(Label16, 1, 2);
    produto->setColumnStretch(2, 1);

    auto *total = new QHBoxLayout;
    total->addWidget(LblValorTotal);
    total->addWidget(Label17, 1);

    auto *esquerda = new QVBoxLayout;
    esquerda->addLayout(entrada);
    esquerda->addSpacing(24);
    esquerda->addLayout(produto);
    esquerda->addStretch(1);
    esquerda->addLayout(total);
    auto *fechar = new QHBoxLayout;
    fechar->addStretch(1);
    fechar->addWidget(BotFechar);
    esquerda->addLayout(fechar);

    auto *meio = new QHBoxLayout;
    meio->addLayout(esquerda, 1);
    meio->addWidget(DBListBox1, 1);

    auto *raiz = new QVBoxLayout(this);
    raiz->addLayout(meio, 1);
    raiz->addWidget(PnlMensagem);

    setTabOrder(Edit1, Edit3);
    // Without the filter, Enter in a field would go on to the dialog, which could answer it by
    // pressing its push button, here the one that closes the screen.
    Edit3->installEventFilter(this);
    Edit1->installEventFilter(this);

    // DM must already exist when the form is built, since both connections are taken from it here.
    m_venda = std::make_unique<Pdv::VendaPdv>(Pdv::impressorasDoCaixa(), DM->IBDatabase1(), DM->IBDatabaseParametro());
    // A change reported by the sale updates only the message panel; the other fields wait for
    // desenha.
    m_venda->aoMudar = [this] { PnlMensagem->setText(m_venda->painel()); };
}

// The unique_ptr can delete VendaPdv only where its full type is known, as it is here through the
// include.
TFormPDV::~TFormPDV() = default;

void TFormPDV::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog gets a show event each time it is shown again, and the sale must start once. The
    // flag is set before FormShow, so a show event raised during the start does not start it a
    // second time.
    if (!m_iniciada) {
        m_iniciada = true;
        FormShow();
    }
}

void TFormPDV::FormShow()
{
    Tela::executa(this, [&] { m_venda->inicia(); });
    desenha();
    Edit3->clear();
    Edit3->setFocus();
}

void TFormPDV::desenha()
{
    // The list is rebuilt from the sale on each redraw, and making the last row current scrolls
    // the newest line into view.
    DBListBox1->clear();
    DBListBox1->addItems(m_venda->preview());
    if (DBListBox1->count() > 0)
        DBListBox1->setCurrentRow(DBListBox1->count() - 1);
    Label15->setText(m_venda->descricaoMostrada());
    // An empty text from the sale is replaced by a placeholder, so with no product the price reads
    // "R$ 0,00" and not blank.
    Label16->setText(m_venda->precoMostrado().isEmpty() ? QStringLiteral("R$ 0,00") : m_venda->precoMostrado());
    LblQuantidade->setText(m_venda->quantidadeMostrada().isEmpty() ? QStringLiteral("0,000")
                                                                    : m_venda->quantidadeMostrada());
    LblUnidade->setText(m_venda->unidadeMostrada().isEmpty() ? QStringLiteral("UN") : m_venda->unidadeMostrada());
    Label17->setText(m_venda->textoTotal());
    PnlMensagem->setText(m_venda->painel());
    // This overwrites what was typed: after a redraw the field holds the sale's own quantity.
    Edit1->setText(m_venda->quantidade());
}

// Reads the code and the quantity from their fields, sells through m_venda and leaves the focus on
// an empty code field. A blank code, or a quantity that fails its check, returns before anything
// is changed in the sale.
void TFormPDV::Edit1KeyPress()
{
    const QString codigo = Edit3->text();
    if (codigo.trimmed().isEmpty())
        return;
    // A quantity that is no number is refused in its field (zero gets the
    // sale's own message).
    const QString qtd = Edit1->text().trimmed();
    // Only the exact texts "0" and "00" skip the check; "000" still goes through it.
    if (qtd != QLatin1String("0") && qtd != QLatin1String("00") && !CampoNumerico::confere(Edit1))
        return;
    // The code was copied above, so the field can be emptied before the sale runs. A second Enter
    // arriving meanwhile would find no code and return.
    Edit3->clear();
    // This must come before vende, which receives only the code.
    m_venda->defineQuantidade(Edit1->text());
    Resultado<> r = Recusa{};
    if (!Tela::executa(this, [&] { r = m_venda->vende(codigo); }))
        r = {};
    desenha();
    // The redraw has already run, so the screen behind the message shows the sale's current state.
    // A refusal with an empty message is passed over silently.
    if (!r.ok() && !r.recusa().mensagem.isEmpty())
        Tela::mostra(r.recusa(), this);
    Edit3->clear();
    Edit3->setFocus();
}

void TFormPDV::BotFecharClick()
{
    if (m_venda->temLinhas()) {
        Dialogs::show(QStringLiteral("Existem itens lançados é nescessário cancelar para sair!!"), QString(), this);
        Edit3->setFocus();
        return;
    }
    if (!Dialogs::ask(QStringLiteral("Você deseja sair da tela de vendas?"), QStringLiteral("Confirmação"), true, this))
        return;
    Pdv::estadoVenda().PrecoIndex = QStringLiteral("N");
    // Set before accept, so that a close event following from it does not make closeEvent call
    // encerra again.
    m_saindo = true;
    m_venda->encerra();
    accept();
}

void TFormPDV::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F9:
        BotFecharClick();
        return;
    // Escape is not passed to QDialog, which would reject the dialog and so skip the check for
    // open lines. Only the widgets are reset here; the sale is not told, and the next desenha
    // writes its values back.
    case Qt::Key_Escape:
        // The entry reset; the screen is left only with F9.
        Edit3->clear();
        Edit1->setText(QStringLiteral("01"));
        Label15->clear();
        Label16->setText(QStringLiteral("R$0,00"));
        LblUnidade->clear();
        LblQuantidade->setText(QStringLiteral("0,000"));
        Edit3->setFocus();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool TFormPDV::eventFilter(QObject *objeto, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(event);
        const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
        // Calling the handler directly and consuming the key keeps the field from acting on it and
        // stops it reaching the form a second time.
        if (k->key() == Qt::Key_F9 || k->key() == Qt::Key_Escape) {
            keyPressEvent(k);
            return true;
        }
        if (enter && objeto == Edit3) {
            Edit1KeyPress();
            return true;
        }
        if (enter && objeto == Edit1) {
            // A quantity that fails the check keeps the focus in its field; the key is consumed
            // either way.
            if (CampoNumerico::confere(Edit1))
                Edit3->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, event);
}

// Unlike BotFecharClick, this asks nothing and does not look for open lines.
void TFormPDV::closeEvent(QCloseEvent *event)
{
    // The cashier leaves with "Fechar" (F9); a close from elsewhere (the
    // program ending) lets the printer's port go and keeps the sale in
    // progress for the next start.
    if (!m_saindo)
        m_venda->encerra();
    QDialog::closeEvent(event);
}
