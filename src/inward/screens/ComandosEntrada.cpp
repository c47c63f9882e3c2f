/*
 * Builds the command column of the goods-inward screen and wires it so that what the user does
 * leaves as signals. The constructor does all the work: it makes this screen's own buttons, takes
 * the three it is handed, adds the navigation bar and the observations group, and stacks them in
 * one column. Opening a register is checked against the user's grant first; a navigation click or
 * an edited observation is passed on as it comes.
 */
#include "inward/screens/ComandosEntrada.h"
#include "inward/screens/TelaEntrada.h"

#include "core/Permissoes.h"
#include "ui/FormHelpers.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

ComandosEntrada::ComandosEntrada(QPushButton *novo, QPushButton *gravar, QPushButton *fechar, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("PanelComandos"));
    auto botao = [this](const char *nome, const QString &texto, int tag) {
        QPushButton *b = Form::botao(QString::fromLatin1(nome), texto, tag, this);
        // Without focus, a click on a command does not pull the focus out of the field being
        // edited.
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    // The number is the button's tag, and the tag is what the permission check below is asked
    // about: changing one changes which grant applies.
    BtnEditar = botao("BtnEditar", QStringLiteral("E&ditar"), 4);
    BtnLocalizar = botao("BtnLocalizar", QStringLiteral("L&ocalizar F3"), 6);
    BtnExcluir = botao("BtnExcluir", QStringLiteral("&Excluir"), 7);
    BtnImprimir = botao("BtnImprimir", QStringLiteral("&Imprimir"), 8);
    BtnGerarParc = botao("BtnGerarParc", QStringLiteral("Cont.  Pagar F7"), 10);
    BtnTransportadora = botao("BtnTransportadora", QStringLiteral("Transportadora"), 11);
    BtnLancar = botao("BtnLancar", QStringLiteral("Lançar"), 12);
    BtnLocalizarCompras = botao("BtnLocalizarCompras", QStringLiteral("Localizar Compras"), 13);
    BtnObs = botao("BtnObs", QStringLiteral("Observações"), 14);
    BtnProdutos = botao("BtnProdutos", QStringLiteral("Produtos"), 15);
    BtnFornecedor = botao("BtnFornecedor", QStringLiteral("Fornecedor"), 16);
    // Each button is paired with the screen class it asks for. The lambda copies both, since the
    // loop variables are gone by the time of a click.
    for (auto [b, classe] : {std::pair{BtnTransportadora, QStringLiteral("TFrmTransportadora")},
                             std::pair{BtnProdutos, QStringLiteral("TFrmProdutos")},
                             std::pair{BtnFornecedor, QStringLiteral("TFrmFornecedores")}})
        connect(b, &QPushButton::clicked, this, [this, b, classe] {
            // Without the grant, nothing is emitted; for BtnProdutos the check is on tag 15.
            if (VerificaPermissaoBotao(TelaEntrada::Codigo, tagOf(b)))
                emit cadastroPedido(classe);
        });
    const Form::Navegacao nav = Form::navegacao(this, [this](QPushButton *b) { emit navega(b); });
    BarraNavegacao = nav.barra;
    BtnPrimeiro = nav.primeiro;
    BtnAnterior = nav.anterior;
    BtnProximo = nav.proximo;
    BtnUltimo = nav.ultimo;
    const Form::Observacoes obs = Form::observacoes(
        QStringLiteral("BtnFecharObs"), this, QStringLiteral("ENTRADAMERCADORIA"), QStringLiteral("OBS"),
        [this](const QString &t) { emit observacaoEditada(t); }, gravar);
    GroupBoxObs = obs.grupo;
    DBMemo1 = obs.memo;

    auto *botoes = Form::painelBotoes(QStringLiteral("PanelBotoes"), true,
                                      {novo, gravar, BtnEditar, BtnLocalizar, BtnExcluir, BtnImprimir, BtnGerarParc,
                                       BtnLancar, BtnLocalizarCompras, BtnObs, BtnProdutos, BtnFornecedor,
                                       BtnTransportadora, fechar},
                                      this);
    // The same limit as the observations group, so the two stay aligned in the column.
    botoes->setMaximumWidth(140);
    GroupBoxObs->setMaximumWidth(140);
    auto *coluna = new QVBoxLayout(this);
    coluna->setContentsMargins(0, 0, 0, 0);
    coluna->addWidget(BarraNavegacao);
    coluna->addWidget(botoes, 1);
    coluna->addWidget(GroupBoxObs, 1);
}
