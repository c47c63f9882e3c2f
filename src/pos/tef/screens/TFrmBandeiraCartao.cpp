/*
 * Lets the cashier pick a card network and the number of instalments, and returns both to the
 * sale. The constructor builds the buttons from a small table; a click checks the instalments,
 * stores the network's code and panel text in the dialog and accepts it. escolhe runs the dialog
 * and reads those members only after an accepted close, so they must be set before accept().
 */
#include "pos/tef/screens/TFrmBandeiraCartao.h"

#include "pos/sale/screens/BotaoOpcaoPdv.h"

#include "ui/CampoNumerico.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QVBoxLayout>

TFrmBandeiraCartao::TFrmBandeiraCartao(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmBandeiraCartao"));
    setWindowTitle(QStringLiteral("Vendral - Escolha os Tipos de Cartão."));
    auto *raiz = new QVBoxLayout(this);
    auto *titulo = new QLabel(QStringLiteral("Escolha as Bandeiras de Cartão"), this);
    QFont ft = titulo->font();
    ft.setPointSize(ft.pointSize() + 3);
    ft.setBold(true);
    titulo->setFont(ft);
    titulo->setAlignment(Qt::AlignCenter);
    raiz->addWidget(titulo);
    struct Botao {
        const char *nome;
        const char *texto;
        int operadora;
        Qt::Key tecla;
        const char *aviso; // the sale panel's text once chosen
    };
    // The key follows the position on the screen and the operator code does not: key 2 gives code
    // 5, key 3 gives 4 and key 4 gives 6. Reordering the buttons must keep each code with its
    // caption.
    for (const Botao &b : {Botao{"BtnConfirmar", "&1 - Rede Card, CIELO e AMEX", 1, Qt::Key_1, "Escolhendo REDECARD,VISANET,AMEX"},
                           Botao{"BitBtn3", "&2 - Cred Shop", 5, Qt::Key_2, "Escolhendo CRED SHOP"},
                           Botao{"BitBtn4", "&3 - Hiper Card", 4, Qt::Key_3, "Escolhendo HIPERCARD"},
                           Botao{"BitBtn5", "&4 - TECBAN", 6, Qt::Key_4, "Escolhendo TECBAN"}}) {
        QPushButton *botao = botaoOpcaoPdv(this, b.nome, QString::fromUtf8(b.texto), QString(), 40, 2);
        // Copied into locals for the lambda to capture by value, because b refers to a table entry
        // that is gone once the loop ends.
        const int operadora = b.operadora;
        const QString aviso = QString::fromUtf8(b.aviso);
        // EditParcelas is created further down, which works because the member is read at the
        // click and not when the connection is made.
        connect(botao, &QPushButton::clicked, this, [this, operadora, aviso] {
            // A number of instalments the field refuses chooses nothing.
            if (!CampoNumerico::confere(EditParcelas))
                return;
            CodOperadoraCartao = operadora;
            m_aviso = aviso;
            accept();
        });
        // The number alone chooses, as the caption's underline says.
        auto *atalho = new QShortcut(QKeySequence(b.tecla), this);
        // Goes through the button's click, so the key is held to the same instalments check. While
        // EditParcelas has the focus it takes plain digits itself, so typing 12 there does not
        // choose a network.
        connect(atalho, &QShortcut::activated, botao, &QPushButton::click);
        raiz->addWidget(botao);
    }
    auto *linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Parcelas:"), this));
    EditParcelas = new QLineEdit(QStringLiteral("1"), this);
    EditParcelas->setObjectName(QStringLiteral("EditParcelas"));
    Numero::Regra parcelas = Numero::inteiro(QStringLiteral("Parcelas"), 99);
    // With the upper limit of 99 this leaves 1 to 99 as the accepted range.
    parcelas.zero = false;
    CampoNumerico::instala(EditParcelas, parcelas);
    EditParcelas->setMaximumWidth(60);
    linha->addWidget(EditParcelas);
    linha->addStretch();
    // Takes the focus on opening and does nothing: an early Enter chooses
    // no network. Nothing of it shows.
    Button1 = new QPushButton(this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    Button1->setFlat(true);
    // Shrunk to nothing instead of hidden, since a hidden widget cannot hold the focus.
    Button1->setFixedSize(0, 0);
    linha->addWidget(Button1);
    raiz->addLayout(linha);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    StatusBar1->showMessage(QStringLiteral("Tecle 1, 2, 3 ou 4; Esc volta sem escolher."));
    raiz->addWidget(StatusBar1);
    setMinimumWidth(420);
}

// Sets the starting state at each show and not just in the constructor, so the instalments return
// to 1 and no network button begins with the focus.
void TFrmBandeiraCartao::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    EditParcelas->setText(QStringLiteral("1"));
    Button1->setFocus(Qt::OtherFocusReason);
}

std::optional<Pdv::BandeiraCartao> TFrmBandeiraCartao::escolhe(QWidget *parent)
{
    TFrmBandeiraCartao dialogo(parent);
    if (dialogo.exec() != QDialog::Accepted)
        return std::nullopt;
    // An empty field has no value and becomes 1, while "3" gives 3. The test below also turns a
    // zero or negative number into 1, so the caller receives at least one instalment.
    const int parcelas = int(CampoNumerico::valor(dialogo.EditParcelas).value_or(1));
    return Pdv::BandeiraCartao{dialogo.CodOperadoraCartao, parcelas > 0 ? parcelas : 1, dialogo.m_aviso};
}
