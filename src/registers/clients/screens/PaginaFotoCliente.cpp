/*
 * Shows the picture held in the FOTO column of the current client row and lets three buttons
 * replace, clear or paste it. Each click handler asks pode first and then obtains the new content.
 * Adding and removing go through grava, which leaves the value in a row already being edited or
 * else runs a whole edit and save of its own; pasting writes to the row under edit and leaves the
 * saving to the register. mostra redraws from the table's value, so the label follows the row.
 */
#include "registers/clients/screens/PaginaFotoCliente.h"

#include "core/Dialogs.h"
#include "core/EscolhaArquivo.h"
#include "core/Permissoes.h"
#include "ui/FormHelpers.h"
#include "ui/register/TabelaDados.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString ColunaFotoCliente = QStringLiteral("FOTO");
}

PaginaFotoCliente::PaginaFotoCliente(TabelaDados &tabela, std::function<bool(int)> permitido, QWidget *parent)
    : QWidget(parent), m_tabela(tabela), m_permitido(std::move(permitido))
{
    setObjectName(QStringLiteral("TabSheet6"));
    DBImage1 = new QLabel(this);
    DBImage1->setObjectName(QStringLiteral("DBImage1"));
    DBImage1->setFrameShape(QFrame::StyledPanel);
    DBImage1->setAlignment(Qt::AlignCenter);
    DBImage1->setMinimumSize(160, 120);
    // The numbers 10, 11 and 12 are the tags that pode reads back with tagOf and passes to
    // m_permitido, so changing one changes which permission the button asks for.
    BtnAdicionarFoto = Form::botao(QStringLiteral("BtnAdicionarFoto"), QStringLiteral("&Adicionar"), 10, this);
    BtnRemoverFoto = Form::botao(QStringLiteral("BtnRemoverFoto"), QStringLiteral("&Remover"), 11, this);
    BtnColarFoto = Form::botao(QStringLiteral("BtnColarFoto"), QStringLiteral("&Colar"), 12, this);
    auto *linhaFoto = new QHBoxLayout(this);
    linhaFoto->addWidget(DBImage1, 1);
    auto *botoesFoto = new QVBoxLayout;
    for (QPushButton *b : {BtnAdicionarFoto, BtnRemoverFoto, BtnColarFoto}) {
        b->setAutoDefault(false);
        botoesFoto->addWidget(b);
    }
    botoesFoto->addStretch(1);
    linhaFoto->addLayout(botoesFoto);

    connect(BtnAdicionarFoto, &QPushButton::clicked, this, &PaginaFotoCliente::BtnAdicionarFotoClick);
    connect(BtnRemoverFoto, &QPushButton::clicked, this, &PaginaFotoCliente::BtnRemoverFotoClick);
    connect(BtnColarFoto, &QPushButton::clicked, this, &PaginaFotoCliente::BtnColarFotoClick);
}

bool PaginaFotoCliente::pode(QPushButton *botao)
{
    return m_permitido(tagOf(botao)) && m_tabela.aberta() && !m_tabela.vazia();
}

void PaginaFotoCliente::mostra()
{
    QPixmap imagem;
    const QVariant dados = m_tabela.valor(ColunaFotoCliente);
    // A null column skips the decoding, and bytes that cannot be decoded leave the pixmap null as
    // well; in both cases the label is cleared.
    if (!dados.isNull())
        imagem.loadFromData(dados.toByteArray());
    // The picture is fitted into the label less 4 pixels each way, keeping its proportions: a
    // label of 160 x 120 gives a box of 156 x 116, so a 400 x 400 photo is drawn at 116 x 116.
    DBImage1->setPixmap(imagem.isNull() ? imagem
                                        : imagem.scaled(DBImage1->size() - QSize(4, 4), Qt::KeepAspectRatio,
                                                        Qt::SmoothTransformation));
}

bool PaginaFotoCliente::grava(const QVariant &dados)
{
    if (!m_tabela.aberta() || m_tabela.vazia())
        return false;
    if (m_tabela.emEdicao()) {
        m_tabela.setValor(ColunaFotoCliente, dados); // saved with the row
        mostra();
        return true;
    }
    m_tabela.edita();
    m_tabela.setValor(ColunaFotoCliente, dados);
    QString mensagem;
    const auto r = m_tabela.grava(&mensagem);
    if (r != TabelaDados::Resultado::Gravado) {
        // The edit was opened here and not by the user, so it is cancelled on failure and the
        // redraw below shows what the row then holds.
        m_tabela.cancela();
        Dialogs::error(mensagem, QString(), this);
        mostra();
        return false;
    }
    mostra();
    return true;
}

void PaginaFotoCliente::BtnAdicionarFotoClick()
{
    if (!pode(BtnAdicionarFoto))
        return;
    const QString arquivo = EscolhaArquivo::abrir(
        this, QStringLiteral("Imagens|*.bmp;*.BMP;*.jpg;*.JPG;*.jpeg;*.JPEG;*.png;*.PNG|Todos os arquivos|*"));
    if (arquivo.isEmpty())
        return;
    const QByteArray dados = Form::leImagem(arquivo, this); // a file that is no picture says so
    if (!dados.isEmpty())
        grava(dados);
}

void PaginaFotoCliente::BtnRemoverFotoClick()
{
    if (!pode(BtnRemoverFoto))
        return;
    grava(QVariant(QMetaType(QMetaType::QByteArray)));
}

void PaginaFotoCliente::BtnColarFotoClick()
{
    if (!pode(BtnColarFoto))
        return;
    const QImage imagem = QApplication::clipboard()->image();
    if (imagem.isNull()) {
        Dialogs::show(QStringLiteral("A área de transferência não tem uma imagem para colar!"), QString(), this);
        return;
    }
    QByteArray dados;
    // The buffer writes straight into dados, so the pasted image is encoded as PNG whatever format
    // the clipboard held.
    QBuffer buffer(&dados);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "PNG");
    // The pasted photo stays in the row being edited until it is saved.
    if (!m_tabela.emEdicao()) {
        m_tabela.edita();
        LiberaCampos(window());
    }
    m_tabela.setValor(ColunaFotoCliente, dados);
    mostra();
}

