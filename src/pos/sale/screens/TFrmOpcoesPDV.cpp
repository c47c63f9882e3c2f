/*
 * Offers the till's side tasks as a column of buttons. Some run callbacks from one set shared by
 * the whole program, others open a register screen through the permission call, and the last one
 * rejects the dialog. The keyboard handler clicks the same buttons, so keys and mouse obey the
 * same enabled state.
 */
#include "pos/sale/screens/TFrmOpcoesPDV.h"

#include "pos/sale/screens/BotaoOpcaoPdv.h"

#include "pos/products/screens/ProdutosPdv.h"
#include "pos/sale/screens/TFrmCadClientePdv.h"
#include "ui/program/AbreTelaComPermissao.h"

#include <QKeyEvent>
#include <QList>
#include <QPushButton>
#include <QVBoxLayout>

// The set is created on the first call and returned by reference, so a task assigned to it serves
// each menu opened afterwards.
TFrmOpcoesPDV::Acoes &TFrmOpcoesPDV::acoes()
{
    static Acoes a;
    return a;
}

TFrmOpcoesPDV::TFrmOpcoesPDV(bool cupomEmCurso, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmOpcoesPDV"));
    setWindowTitle(QStringLiteral("VENDRAL - Opções PDV"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto botao = [this](const char *nome, const QString &texto, const QString &dica) {
        return botaoOpcaoPdv(this, nome, texto, dica, 36);
    };
    BitBtn2 = botao("BitBtn2", QStringLiteral("&1 - ADM TEF"), QStringLiteral("Administrativo TEF, opções de Cartão de Crédito"));
    BtnLeituraX = botao("BtnLeituraX", QStringLiteral("&2 - Manutenção Fiscal"), QStringLiteral("Manutenção Fiscal"));
    BitBtn5 = botao("BitBtn5", QStringLiteral("&3 - Produtos"),
                    QStringLiteral("Cadatro de Produtos, Categorias, Sub-Categorias."));
    BitBtn7 = botao("BitBtn7", QStringLiteral("&4 - Menu Fiscal"), QStringLiteral("Acesso ao Gerenciamento de Caixa "));
    BitBtn1 = botao("BitBtn1", QStringLiteral("&5 - Cadastro Cliente"),
                    QStringLiteral("Cancelamento de Vendas e Cupom Fiscal Simultaneamente Integrando ao estoque"));
    BitBtn4 = botao("BitBtn4", QStringLiteral("&6 - FECHAR"), QStringLiteral("Abandona esta Opção"));

    auto *raiz = new QVBoxLayout(this);
    for (QPushButton *b : {BitBtn2, BtnLeituraX, BitBtn5, BitBtn7, BitBtn1, BitBtn4})
        raiz->addWidget(b);
    setMinimumWidth(340);

    // f refers to a member of the static set, which outlives the dialog, so it can be captured by
    // reference. The test for an empty task happens at the click, not here; a temporary passed in
    // would be left dangling.
    auto acao = [this](const std::function<void(QWidget *)> &f) {
        return [this, &f] {
            if (f)
                f(this);
        };
    };
    connect(BitBtn2, &QPushButton::clicked, this, acao(acoes().admTef));
    connect(BtnLeituraX, &QPushButton::clicked, this, acao(acoes().manutencaoFiscal));
    connect(BitBtn7, &QPushButton::clicked, this, acao(acoes().menuFiscal));
    connect(BitBtn5, &QPushButton::clicked, this, &TFrmOpcoesPDV::BitBtn5Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmOpcoesPDV::BitBtn1Click);
    connect(BitBtn4, &QPushButton::clicked, this, &QDialog::reject);

    // A coupon in progress: nothing that could touch the printer or the sale.
    for (QPushButton *b : {BtnLeituraX, BitBtn2, BitBtn7, BitBtn1})
        b->setEnabled(!cupomEmCurso);
    // This button is not among those disabled above, so the first focus lands on a usable one.
    BitBtn5->setFocus();
}

void TFrmOpcoesPDV::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        BitBtn4->click();
        return;
    }
    // The digit of a caption ("&1 - ...") opens its option, with or
    // without Alt; a disabled option stays closed.
    const QList<QPushButton *> opcoes{BitBtn2, BtnLeituraX, BitBtn5, BitBtn7, BitBtn1, BitBtn4};
    // The list must keep the order of the captions. Key 3 gives 2 and opens BitBtn5, while 0 gives
    // -1 and 7 gives 6, and both fall through to QDialog.
    const int digito = event->key() - Qt::Key_1;
    if (!(event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) && digito >= 0 && digito < opcoes.size()) {
        if (opcoes.at(digito)->isEnabled())
            opcoes.at(digito)->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmOpcoesPDV::BitBtn5Click()
{
    // The screen lives on this stack frame and is destroyed as soon as the method returns.
    TFrmProdutosPdv tela(this);
    AbreTelaComPermissao(&tela);
}

void TFrmOpcoesPDV::BitBtn1Click()
{
    // The till's register (no financial button, the till's accent rule).
    TFrmCadClientePdv tela(this);
    AbreTelaComPermissao(&tela);
}
