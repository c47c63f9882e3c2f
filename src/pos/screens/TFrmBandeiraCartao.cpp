/*
 * Asks the cashier for a card network and a number of instalments in one modal dialog: a network
 * button stores its code and accepts, and escolhe reads both values back while the dialog still
 * exists.
 */
#include "pos/screens/TFrmBandeiraCartao.h"

#include <QLineEdit>
#include <QPushButton>
#include <QLabel>
#include <QVBoxLayout>
#include <QHBoxLayout>
#include <QIntValidator>

TFrmBandeiraCartao::TFrmBandeiraCartao(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmBandeiraCartao"));
    setWindowTitle(QStringLiteral("Vendral - Escolha os Tipos de Cartão."));
    auto *raiz = new QVBoxLayout(this);
    struct Botao {
        const char *nome;
        const char *texto;
        int operadora;
    };
    // The code stored is not the button's shortcut digit: "&3" stores 4 and "&2" stores 5.
    for (const Botao &b : {Botao{"BtnRedeCard", "&1 - Rede Card, CIELO e AMEX", 1}, Botao{"BtnCredShop", "&2 - Cred Shop", 5},
                           Botao{"BtnHiperCard", "&3 - Hiper Card", 4}, Botao{"BtnTecban", "&4 - TECBAN", 6}}) {
        auto *botao = new QPushButton(QString::fromUtf8(b.texto), this);
        botao->setObjectName(QString::fromLatin1(b.nome));
        // Otherwise Enter in the instalments field could press a network button and close the
        // dialog.
        botao->setAutoDefault(false);
        const int operadora = b.operadora;
        connect(botao, &QPushButton::clicked, this, [this, operadora] {
            CodOperadoraCartao = operadora;
            accept();
        });
        raiz->addWidget(botao);
    }
    auto *linha = new QHBoxLayout;
    linha->addWidget(new QLabel(QStringLiteral("Parcelas:"), this));
    EditParcelas = new QLineEdit(QStringLiteral("1"), this);
    EditParcelas->setObjectName(QStringLiteral("EditParcelas"));
    EditParcelas->setValidator(new QIntValidator(1, 99, EditParcelas));
    linha->addWidget(EditParcelas);
    raiz->addLayout(linha);
}

std::optional<Pdv::BandeiraCartao> TFrmBandeiraCartao::escolhe(QWidget *parent)
{
    TFrmBandeiraCartao dialogo(parent);
    if (dialogo.exec() != QDialog::Accepted)
        return std::nullopt;
    // The validator limits typing but does not stop a button click, so the field may be empty or
    // "0" here; both give 1.
    const int parcelas = dialogo.EditParcelas->text().toInt();
    return Pdv::BandeiraCartao{dialogo.CodOperadoraCartao, parcelas > 0 ? parcelas : 1};
}
