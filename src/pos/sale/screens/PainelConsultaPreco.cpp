/*
 * Shows a price look-up panel over the sale screen: a typed code is searched through the sale
 * controller, and the product's bar code, description and price are drawn without selling
 * anything. Keys reach it through an event filter on the code field, where Enter runs the search
 * and Esc leaves. A product found stays on display with the field emptied for the next code, while
 * a refusal blanks everything. Leaving blanks and hides the panel, then emits voltou for its
 * listener.
 */
#include "pos/sale/screens/PainelConsultaPreco.h"

#include "core/Dialogs.h"
#include "pos/sale/logic/PesquisaPdv.h"
#include "pos/sale/logic/VendaPdv.h"
#include "ui/FormHelpers.h"
#include "ui/Tela.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

PainelConsultaPreco::PainelConsultaPreco(Pdv::VendaPdv &venda, QWidget *parent) : QFrame(parent), m_venda(venda)
{
    setObjectName(QStringLiteral("PNLPROCURACODIGO"));
    setFrameShape(QFrame::Box);
    setLineWidth(2);
    setAutoFillBackground(true);
    // The selector names this object because QLabel is itself a QFrame: a bare QFrame rule would
    // paint the labels too. It must match the object name set above.
    setStyleSheet(QStringLiteral("QFrame#PNLPROCURACODIGO { background: #a6caf0; }"));

    Edit12 = new QLineEdit(this);
    Edit12->setObjectName(QStringLiteral("Edit12"));
    Edit12->setMaxLength(13);
    Form::maiusculas(Edit12);
    Form::amarelo(Edit12);
    Edit12->setToolTip(QStringLiteral("Informe o Código de Barras ou Referência"));
    QFont grande = Edit12->font();
    grande.setPointSizeF(grande.pointSizeF() * 1.6);
    grande.setBold(true);
    Edit12->setFont(grande);

    Label26 = Form::rotuloGrande(QStringLiteral("Label26"), QString(), 1.3, this);
    Label24 = Form::rotuloGrandeAjustavel(QStringLiteral("Label24"), QString(), 1.3, this);
    Label24->setWordWrap(true);
    Label23 = Form::rotuloGrande(QStringLiteral("Label23"), Pdv::PrecoConsultaVazio, 1.8, this);
    Label25 = Form::rotuloGrande(QStringLiteral("Label25"), Pdv::PrecoConsultaVazio, 1.8, this);
    Button5 = new QPushButton(QStringLiteral("<ESC> Volta"), this);
    Button5->setObjectName(QStringLiteral("Button5"));
    Button5->setToolTip(QStringLiteral("<ESC> Volta para o PDV"));
    // Without focus the button can be clicked while the cursor stays in Edit12, the one widget
    // whose keys are filtered.
    Button5->setFocusPolicy(Qt::NoFocus);
    connect(Button5, &QPushButton::clicked, this, [this] { volta(false); });

    auto *g = new QGridLayout(this);
    g->setContentsMargins(16, 12, 16, 12);
    g->setVerticalSpacing(8);
    const auto titulo = [this](const char *nome, const QString &texto) {
        return Form::rotuloGrande(QString::fromLatin1(nome), texto, 1.1, this);
    };
    g->addWidget(titulo("Label20", QStringLiteral("CONSULTA POR CÓDIGO: INFORME O CÓDIGO")), 0, 0, 1, 2);
    g->addWidget(Edit12, 1, 0, 1, 2);
    g->addWidget(titulo("Label21", QStringLiteral("CODIGO E DESCRIÇÃO DO PRODUTO")), 2, 0, 1, 2);
    g->addWidget(Label26, 3, 0, 1, 2);
    g->addWidget(Label24, 4, 0, 1, 2);
    g->addWidget(titulo("Label22", QStringLiteral("PREÇOS_: VENDA E INDEX")), 5, 0, 1, 2);
    g->addWidget(Label23, 6, 0);
    g->addWidget(Label25, 6, 1);
    g->addWidget(Button5, 7, 1, Qt::AlignRight);

    Edit12->installEventFilter(this);
    hide();
}

// Clears just the code, as volta has already blanked the results of the previous visit.
void PainelConsultaPreco::abre()
{
    if (auto *p = parentWidget()) {
        // At most 640 wide, with 20 pixels free on each side of a narrow parent: a width of 1000
        // gives 640 at x 180, one of 600 gives 560 at x 20.
        const QSize s(qMin(640, p->width() - 40), 360);
        setGeometry((p->width() - s.width()) / 2, (p->height() - s.height()) / 2, s.width(), s.height());
    }
    Edit12->clear();
    show();
    raise();
    Edit12->setFocus();
}

void PainelConsultaPreco::limpa()
{
    Label26->clear();
    Label24->clear();
    Label23->setText(Pdv::PrecoConsultaVazio);
    Label25->setText(Pdv::PrecoConsultaVazio);
    Edit12->clear();
}

void PainelConsultaPreco::consulta()
{
    const QString codigo = Edit12->text();
    std::optional<Resultado<Pdv::PrecoConsultado>> r;
    // When this returns false, r may still be empty, so it must not be read; the panel keeps what
    // it showed.
    if (!Tela::executa(this, [&] { r = Pdv::consultaPreco(m_venda, codigo); }))
        return;
    if (r->ok()) {
        Label26->setText((*r)->codBarras);
        Label24->setText((*r)->descricao);
        Label23->setText((*r)->preco);
        Label25->setText((*r)->preco);
        Edit12->clear();
        return;
    }
    limpa();
    m_venda.defineMensagem(QStringLiteral("PRODUTO NÃO ENCONTRADO !"));
    Dialogs::show(r->recusa().mensagem, QString(), this);
    m_venda.defineMensagem(QStringLiteral("C A I X A    A B E R T O"));
    Edit12->setFocus();
}

void PainelConsultaPreco::volta(bool comEsc)
{
    // Esc also puts the open-till text back on the sale's panel; the button leaves that text as it
    // is.
    if (comEsc)
        m_venda.defineMensagem(QStringLiteral("C A I X A    A B E R T O"));
    limpa();
    hide();
    emit voltou();
}

bool PainelConsultaPreco::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == Edit12 && evento->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(evento)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            consulta();
            // Returning true consumes the key, so neither the field nor the sale screen behind
            // acts on it.
            return true;
        }
        if (k == Qt::Key_Escape) {
            volta(true);
            return true;
        }
    }
    return QFrame::eventFilter(objeto, evento);
}
