#include "finance/common/screens/TFrmCadastroConsulta.h"

#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "ui/TabelaDados.h"
#include "ui/ListaPesquisa.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Every row by code (table and key are program names).
QString todosPorCodigo(const TFrmCadastroBase::Definicao &d)
{
    return QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(d.tabela, d.chave);
}
} // namespace

TFrmCadastroConsulta::TFrmCadastroConsulta(const Definicao &definicao, const Textos &textos, QWidget *parent)
    : TFrmCadastroBase(definicao, parent),
      PageControl1(Form::paginas(QStringLiteral("PageControl1"), this)),
      TabSheet1(Form::pagina(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("C&adastro"))),
      m_textos(textos),
      m_campos(TabSheet1, definicao.paresPorLinha),
      m_lista(new ListaPesquisa(todosPorCodigo(definicao), this))
{
    PageControl1->setTabPosition(QTabWidget::South);
    usaCampos(&m_campos);

    TabSheet2 = Form::pagina(PageControl1, QStringLiteral("TabSheet2"), textos.paginaConsulta);
    Edit1 = paginaConsulta(TabSheet2, textos.rotuloPesquisa, 35, QStringLiteral("BtnVoltar"), BtnVoltar);
    connect(BtnVoltar, &QPushButton::clicked, this, &TFrmCadastroConsulta::BtnVoltarClick);
    connect(Edit1, &QLineEdit::textChanged, this, [this] {
        // The typed text is only ever a bound value; read from the box, which
        // may have turned it to upper case since the signal was sent.
        const QString texto = Edit1->text();
        m_lista->executa(QStringLiteral("SELECT * FROM %1 WHERE DESCRICAO LIKE ? ORDER BY DESCRICAO")
                             .arg(this->definicao().tabela),
                         {texto + QLatin1Char('%')});
    });
    DBGrid1->setTabKeyNavigation(false); // Tab leaves the grid, back to the record
    DBGrid1->installEventFilter(this);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFrmCadastroConsulta::BtnVoltarClick);

    // Only first and last; no cancel: "&Fechar" drops a row not saved.
    BitBtn14 = adicionaBotao(QStringLiteral("BitBtn14"), QStringLiteral("&Por Código"), 6, BtnLocalizar);
    connect(BitBtn14, &QPushButton::clicked, this, &TFrmCadastroConsulta::BitBtn14Click);
    for (QPushButton *b : {BtnAnterior, BtnProximo, BtnCancelar})
        b->hide();
    usaLista(m_lista);
}

TFrmCadastroBase::Definicao TFrmCadastroConsulta::definicaoConsulta(const QString &tabela, const QString &chave,
                                                                    const QString &titulo,
                                                                    const QString &tituloListagem)
{
    return {.tabela = tabela,
            .chave = chave,
            .tela = 6,
            .titulo = titulo,
            .tituloListagem = tituloListagem,
            .teclas = Teclas::Nenhuma,
            .painel = Painel::Direita,
            .rotuloLocalizar = QStringLiteral("Consulta &Nome "),
            .paresPorLinha = 2,
            .mensagemGravado = QStringLiteral("Registro Atualizado com Sucesso!!"),
            .perguntaExcluir = QStringLiteral("Deseja Deletar este Registro?"),
            .tituloExcluir = QStringLiteral("Deleção de Registros"),
            .novoAutomatico = true,
            .mensagemExcluido = QStringLiteral("Registro eliminado com Sucesso!")};
}

void TFrmCadastroConsulta::montaConsulta()
{
    m_campos.grade()->setRowStretch(m_campos.grade()->rowCount(), 1);
    monta(PageControl1);
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int) {
        if (PageControl1->currentWidget() == TabSheet2)
            mostraPesquisa();
    });
}

void TFrmCadastroConsulta::novoRegistro()
{
    PageControl1->setCurrentWidget(TabSheet1); // from the search page too
}

bool TFrmCadastroConsulta::localizaEmEdicao()
{
    Dialogs::show(QStringLiteral("CUIDADO ! -> Você pode sair do Cadastro atual, mas, não perde os dados !!"),
                  QString(), this);
    return true;
}

void TFrmCadastroConsulta::localiza()
{
    PageControl1->setCurrentWidget(TabSheet2);
}

void TFrmCadastroConsulta::mostraPesquisa()
{
    m_lista->executa(todosPorCodigo(definicao()));
    Edit1->blockSignals(true);
    Edit1->clear();
    Edit1->blockSignals(false);
    Edit1->setEnabled(true);
    Edit1->setFocus();
}

bool TFrmCadastroConsulta::voltaDaPesquisa(bool avisa)
{
    const QVariant chave = m_lista->valor(definicao().chave);
    PageControl1->setCurrentWidget(TabSheet1);
    m_lista->executa(todosPorCodigo(definicao()));
    const int l = chave.isNull() ? -1 : m_lista->procura(definicao().chave, chave);
    if (l < 0) {
        if (avisa)
            Dialogs::show(m_textos.voltarNaoEncontrado, QString(), this);
        sincronizaLista();
        return false;
    }
    m_lista->setLinha(l);
    // A row being inserted or edited stays as it is.
    if (!tabela().emEdicao())
        posicionaPelaLista();
    return true;
}

void TFrmCadastroConsulta::BtnVoltarClick()
{
    voltaDaPesquisa(true);
}

void TFrmCadastroConsulta::BitBtn14Click()
{
    if (!permitido(tagOf(BitBtn14)))
        return;
    if (tabela().emEdicao()) {
        Dialogs::show(Mensagens::GraveAntes, QString(), this);
        return;
    }
    QString codigo;
    if (!Dialogs::askText(m_textos.perguntaCodigo, codigo, QStringLiteral("Pesquisa"), false, this))
        return;
    BtnEditar->setFocus();
    bool ok = false;
    const int n = codigo.trimmed().toInt(&ok);
    if (!ok || !tabela().localiza(definicao().chave, n)) {
        Dialogs::show(m_textos.codigoNaoEncontrado, QString(), this);
        return;
    }
    sincronizaLista();
}

void TFrmCadastroConsulta::navega(QObject *clicado)
{
    if (tabela().emEdicao()) {
        Dialogs::show(Mensagens::GraveAntes, QString(), this);
        return;
    }
    PageControl1->setCurrentWidget(TabSheet1);
    TFrmCadastroBase::navega(clicado);
}

bool TFrmCadastroConsulta::podeFechar()
{
    return descartaAoFechar();
}

bool TFrmCadastroConsulta::eventFilter(QObject *objeto, QEvent *evento)
{
    if (PageControl1->currentWidget() == TabSheet2 && saiuDaGradePorTab(objeto, evento))
        voltaDaPesquisa(false); // leaving the grid goes back to the record
    return TFrmCadastroBase::eventFilter(objeto, evento);
}
