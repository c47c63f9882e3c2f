/*
 * Shows and edits card operators, keeping the picture beside the fields in step with the current
 * row. The picture is redrawn from OC_GRAVURA whenever the table reports a row or state change.
 * The button picks a file and hands it to carregaGravura, which either leaves the bytes in the
 * edit already open or opens and saves an edit of its own. Deletion is refused while a sale uses
 * the operator.
 */
#include "finance/common/screens/TFrmOperadoraCartao.h"

#include "core/Dialogs.h"
#include "core/EscolhaArquivo.h"
#include "finance/common/logic/CadastrosFinanceiros.h"
#include "ui/program/FormularioUnico.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

TFrmOperadoraCartao::TFrmOperadoraCartao(QWidget *parent)
    : TFrmCadastroBase({.tabela = "OPERADORA_CARTAO",
                        .chave = "OC_CODIGO",
                        .tela = 55,
                        .titulo = "Operadora de Cartoes",
                        .imprimir = false},
                       parent)
{
    setObjectName(QStringLiteral("FrmOperadoraCartao"));
    auto *registro = new QWidget(this);
    Form::Campos g(registro);
    usaCampos(&g);
    campo("OC_CODIGO", "DBEdit1", "Código").somenteLeitura().amarelo().largura(8);
    campo("OC_DESCRICAO", "DBEdit2", "Descrição").maiusculas().nome();

    DBImage1 = new QLabel(this);
    DBImage1->setObjectName(QStringLiteral("DBImage1"));
    DBImage1->setFixedSize(160, 100);
    DBImage1->setFrameShape(QFrame::StyledPanel);
    DBImage1->setAlignment(Qt::AlignCenter);
    DBImage1->setScaledContents(false);
    BitBtn1 = Form::botao(QStringLiteral("BitBtn1"), QStringLiteral("Gravura"), 0, this);
    BitBtn1->setAutoDefault(false);
    BitBtn1->setToolTip(QStringLiteral("Escolhe o arquivo da gravura da operadora"));
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmOperadoraCartao::BitBtn1Click);

    auto *conteudo = new QWidget(this);
    auto *linha = new QHBoxLayout(conteudo);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->addWidget(registro, 1);
    auto *gravura = new QVBoxLayout;
    gravura->addWidget(DBImage1);
    gravura->addWidget(BitBtn1);
    gravura->addStretch(1);
    linha->addLayout(gravura);

    grade({{"OC_CODIGO", "Código"}, {"OC_DESCRICAO", "Descrição"}});
    monta(conteudo);
    connect(&tabela(), &TabelaDados::linhaMudou, this, &TFrmOperadoraCartao::mostraGravura);
    connect(&tabela(), &TabelaDados::estadoMudou, this, &TFrmOperadoraCartao::mostraGravura);
}

void TFrmOperadoraCartao::mostraGravura()
{
    // A null column, or bytes that do not decode, leave this pixmap null. Setting a null pixmap
    // blanks the label, so the previous operator's picture does not linger.
    QPixmap imagem;
    const QVariant gravura = tabela().valor(QStringLiteral("OC_GRAVURA"));
    if (!gravura.isNull())
        imagem.loadFromData(gravura.toByteArray());
    // The target is the 160x100 label less 4 pixels each way, 156x96, and the proportions are
    // kept: an 800x400 picture becomes 156x78. A null pixmap skips the scaling, which Qt would
    // warn about.
    DBImage1->setPixmap(imagem.isNull() ? imagem
                                        : imagem.scaled(DBImage1->size() - QSize(4, 4), Qt::KeepAspectRatio,
                                                        Qt::SmoothTransformation));
}

bool TFrmOperadoraCartao::podeExcluir()
{
    const int codigo = tabela().valor(definicao().chave).toInt();
    return livreParaExcluir([codigo] { return Financeiro::OperadoraEmVenda(codigo); },
                            QStringLiteral("Operadora de cartão usada em vendas, não pode ser excluída ! "));
}

void TFrmOperadoraCartao::BitBtn1Click()
{
    if (!tabela().aberta() || tabela().vazia())
        return;
    const QString arquivo =
        EscolhaArquivo::abrir(this, QStringLiteral("Imagens|*.bmp;*.BMP;*.jpg;*.JPG;*.jpeg;*.png;*.PNG"));
    if (!arquivo.isEmpty())
        carregaGravura(arquivo);
}

bool TFrmOperadoraCartao::carregaGravura(const QString &arquivo)
{
    if (!tabela().aberta() || tabela().vazia())
        return false;
    // Empty data ends the call before the row is touched, so the stored picture stays as it was.
    const QByteArray dados = Form::leImagem(arquivo, this);
    if (dados.isEmpty())
        return false;
    // An edit already open belongs to the user: the value is only set, and their own save or
    // cancel decides about it.
    if (tabela().emEdicao()) {
        tabela().setValor(QStringLiteral("OC_GRAVURA"), dados); // saved with the row
        mostraGravura();
        return true;
    }
    tabela().edita();
    tabela().setValor(QStringLiteral("OC_GRAVURA"), dados);
    QString mensagem;
    if (tabela().grava(&mensagem) != TabelaDados::Resultado::Gravado) {
        // Cancelling first takes the row out of the edit opened above, so mostraGravura then draws
        // the stored picture again.
        tabela().cancela();
        Dialogs::error(mensagem, QString(), this);
        mostraGravura();
        return false;
    }
    mostraGravura();
    return true;
}

TFrmOperadoraCartao *FrmOperadoraCartao()
{
    return formularioUnico<TFrmOperadoraCartao>();
}
