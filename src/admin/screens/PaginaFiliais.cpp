/*
 * Edits the EMPRESA table one row at a time through a table model and a widget mapper, and beside
 * it shows the server address and this machine's name. Typed text passes through two stages:
 * submit() moves it from the edits into the model, and salva then writes the model's pending rows
 * to the database. The constructor only builds and connects; abre attaches the table, reads it and
 * puts a row on view. The methods that change row or alter data submit first, because showing a
 * row refills the edits. The logo follows the mapper's current row, while the address and machine
 * boxes use no database.
 */
#include "admin/screens/PaginaFiliais.h"

#include "admin/logic/EnderecoLocal.h"
#include "admin/logic/ParametroSistema.h"
#include "admin/screens/TelaParametro.h"
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/EscolhaArquivo.h"
#include "core/Permissoes.h"
#include "ui/FormHelpers.h"
#include "ui/program/RegistroTelas.h"

#include <QDataWidgetMapper>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHostInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlTableModel>
#include <QVBoxLayout>

using namespace TelaParametro;

namespace {

// One key serves both the check that enables the button and the call that opens the screen, so the
// two cannot drift apart.
const QString VerificaTela = QStringLiteral("TFrmVerificaTela");

} // namespace

PaginaFiliais::PaginaFiliais(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabFiliais"));
    auto *pagina = this;
    auto *linha = new QHBoxLayout(pagina);

    // The company header lines and logo.
    auto *empresa = new QGroupBox(QStringLiteral("Empresa"), pagina);
    auto *ce = new QVBoxLayout(empresa);
    auto *campos = new QGridLayout;
    Grade g(campos, 1);
    // The model has no table yet, which is how abre recognises its first call. With no DM the
    // database passed is invalid, and Qt then uses its default connection.
    m_empresa = new QSqlTableModel(this, DM ? DM->IBDatabase1() : QSqlDatabase());
    m_mapaEmpresa = new QDataWidgetMapper(this);
    // With manual submit the typed text stays in the edits until submit() is called; moving to
    // another row without it would lose what was typed.
    m_mapaEmpresa->setSubmitPolicy(QDataWidgetMapper::ManualSubmit);
    // The "coluna" property is what abre later reads to map the edit to its column, so a new field
    // needs only one more call here. NOME1, for example, gives the object name DBEditEmpNOME1.
    auto campoEmpresa = [&](const QString &coluna, const QString &rotulo) {
        auto *e = g.add(rotulo, new QLineEdit);
        e->setObjectName(QStringLiteral("DBEditEmp") + coluna);
        // The same 70 characters to which copiaParametro cuts the lines it copies.
        e->setMaxLength(70);
        e->setProperty("coluna", coluna);
        return e;
    };
    QLineEdit *codigo = campoEmpresa(QStringLiteral("CODEMPRESA"), QStringLiteral("Código"));
    codigo->setReadOnly(true); // the key other tables refer to
    codigo->setMaximumWidth(90);
    campoEmpresa(QStringLiteral("NOME1"), QStringLiteral("Descrição1"));
    campoEmpresa(QStringLiteral("NOME2"), QStringLiteral("Descrição 2"));
    campoEmpresa(QStringLiteral("NOME3"), QStringLiteral("Descrição 3"));
    campoEmpresa(QStringLiteral("NOME4"), QStringLiteral("Descrição 4"));
    campoEmpresa(QStringLiteral("NOME5"), QStringLiteral("Descrição 5"));
    campos->setColumnStretch(1, 1);
    ce->addLayout(campos);

    DBImage1 = new QLabel(empresa);
    DBImage1->setObjectName(QStringLiteral("DBImage1"));
    DBImage1->setFrameShape(QFrame::StyledPanel);
    DBImage1->setFixedSize(240, 120);
    // The picture is stretched to the label's fixed size whatever its proportions, so a square
    // logo appears twice as wide as high.
    DBImage1->setScaledContents(true);
    auto *logo = new QHBoxLayout;
    logo->addWidget(DBImage1);
    auto *botoesLogo = new QVBoxLayout;
    BtnAlterarLogotipo = new QPushButton(QStringLiteral("Alterar Logotipo >>"), empresa);
    BtnAlterarLogotipo->setObjectName(QStringLiteral("BtnAlterarLogotipo"));
    // No click is connected here: copiaParametro needs the parameter values, which this page does
    // not hold, so the button's owner has to supply them.
    BtnCopiarParametro = new QPushButton(QStringLiteral("Copia&r Parâmetro"), empresa);
    BtnCopiarParametro->setObjectName(QStringLiteral("BtnCopiarParametro"));
    BtnGravar = new QPushButton(QStringLiteral("&Gravar"), empresa);
    BtnGravar->setObjectName(QStringLiteral("BtnGravar"));
    setTag(BtnGravar, 3);
    botoesLogo->addWidget(BtnAlterarLogotipo);
    botoesLogo->addWidget(BtnCopiarParametro);
    botoesLogo->addWidget(BtnGravar);
    botoesLogo->addStretch(1);
    logo->addLayout(botoesLogo);
    logo->addStretch(1);
    ce->addLayout(logo);

    auto *navegacao = new QHBoxLayout;
    // Sets the member through the reference `b`. The hints go through fromUtf8 because they hold
    // accents, as in "Próximo"; the button texts are plain ASCII.
    auto nav = [&](QPushButton *&b, const char *nome, const char *texto, const char *dica) {
        b = new QPushButton(QString::fromLatin1(texto), empresa);
        b->setObjectName(QString::fromLatin1(nome));
        b->setToolTip(QString::fromUtf8(dica));
        navegacao->addWidget(b);
    };
    nav(BtnPrimeiro, "BtnPrimeiro", "|<", "Primeiro");
    nav(BtnAnterior, "BtnAnterior", "<", "Anterior");
    nav(BtnProximo, "BtnProximo", ">", "Próximo");
    nav(BtnUltimo, "BtnUltimo", ">|", "Último");
    navegacao->addStretch(1);
    ce->addLayout(navegacao);
    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(empresa);
    esquerda->addStretch(1);
    linha->addLayout(esquerda, 3);

    // Actions are 0 first, 1 previous, 2 next and 3 last. With three rows and row 2 on view, next
    // gives min(2, 3) = 2 and stays there. An empty table returns early, as the last row would
    // come out as -1.
    auto vai = [this](int acao) {
        if (!m_empresa || m_empresa->rowCount() == 0)
            return;
        m_mapaEmpresa->submit(); // keeps what was typed in this row for the next save
        const int n = m_empresa->rowCount();
        int atual = m_mapaEmpresa->currentIndex();
        atual = acao == 0 ? 0 : acao == 1 ? qMax(0, atual - 1) : acao == 2 ? qMin(n - 1, atual + 1) : n - 1;
        m_mapaEmpresa->setCurrentIndex(atual);
    };
    // The handlers hold copies of `vai`, since the local one is gone once the constructor returns.
    connect(BtnPrimeiro, &QPushButton::clicked, this, [vai] { vai(0); });
    connect(BtnAnterior, &QPushButton::clicked, this, [vai] { vai(1); });
    connect(BtnProximo, &QPushButton::clicked, this, [vai] { vai(2); });
    connect(BtnUltimo, &QPushButton::clicked, this, [vai] { vai(3); });
    // One connection covers the buttons, localizaEmpresa and the reposition after a save, since
    // they all go through setCurrentIndex.
    connect(m_mapaEmpresa, &QDataWidgetMapper::currentIndexChanged, this, [this] { mostraLogotipo(); });
    connect(BtnGravar, &QPushButton::clicked, this, [this] { GravaEmpresa(); });
    connect(BtnAlterarLogotipo, &QPushButton::clicked, this, [this] {
        // window() is asked at the click, when the page already sits in its final window; during
        // construction it may have none.
        const QString arquivo = EscolhaArquivo::abrir(window(), QStringLiteral("Arquivos Bitmap|*.BMP;*.bmp"));
        if (!arquivo.isEmpty())
            AlteraLogotipo(arquivo);
    });

    // The server address file and this machine.
    auto *direita = new QVBoxLayout;
    auto *ip = new QGroupBox(QStringLiteral("Alterar IP do Servidor"), pagina);
    auto *gi = new QVBoxLayout(ip);
    auto *li = new QHBoxLayout;
    auto *rotuloIp = new QLabel(QStringLiteral("IP"), ip);
    li->addWidget(rotuloIp);
    Edit1 = new QLineEdit(ip);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    rotuloIp->setBuddy(Edit1);
    li->addWidget(Edit1, 1);
    Button1 = new QPushButton(QStringLiteral("Alterar"), ip);
    Button1->setObjectName(QStringLiteral("Button1"));
    li->addWidget(Button1);
    gi->addLayout(li);
    Memo1 = new QPlainTextEdit(QStringLiteral("Sem IP"), ip);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMaximumHeight(80);
    gi->addWidget(Memo1);
    direita->addWidget(ip);
    connect(Button1, &QPushButton::clicked, this, [this] { AlteraIpServidor(); });

    auto *maquina = new QGroupBox(QStringLiteral("IP e nome desta Máquina"), pagina);
    auto *gm = new QVBoxLayout(maquina);
    Memo2 = new QPlainTextEdit(maquina);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setReadOnly(true);
    Memo2->setMaximumHeight(60);
    gm->addWidget(Memo2);
    direita->addWidget(maquina);

    SpeedButton1 = new QPushButton(QStringLiteral("Verificação de telas"), pagina);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    // Checked once, so the screen has to be registered before this page is built.
    SpeedButton1->setEnabled(RegistroTelas::registrada(VerificaTela));
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { RegistroTelas::abre(VerificaTela, window()); });
    direita->addWidget(SpeedButton1, 0, Qt::AlignLeft);
    direita->addStretch(1);
    linha->addLayout(direita, 2);
}

void PaginaFiliais::abre()
{
    if (!m_empresa)
        return;
    // Read before select(), which resets the model and leaves the mapper without a current row.
    const QVariant atual = empresaAtual();
    if (m_empresa->tableName().isEmpty()) {
        m_empresa->setTable(QStringLiteral("EMPRESA"));
        m_empresa->setEditStrategy(QSqlTableModel::OnManualSubmit);
        m_empresa->setSort(0, Qt::AscendingOrder);
        // The model goes in before the mappings, because setting a mapper's model clears them.
        m_mapaEmpresa->setModel(m_empresa);
        for (QLineEdit *e : findChildren<QLineEdit *>()) {
            const QString coluna = e->property("coluna").toString();
            // Edit1 is also found by findChildren; having no "coluna" property, it is left out of
            // the mapping.
            if (!coluna.isEmpty())
                m_mapaEmpresa->addMapping(e, m_empresa->fieldIndex(coluna));
        }
    }
    // select() drops changes not yet saved, so anything worth keeping has to go through salva
    // before abre is called.
    m_empresa->select();
    // Stays on the company on view; the first time, on the installation's
    // company.
    QString alvo = atual.isValid() ? atual.toString() : QString();
    if (alvo.isEmpty() && DM)
        alvo = DM->parametro(QStringLiteral("NRLOJA")).toString();
    const int coluna = m_empresa->fieldIndex(QStringLiteral("CODEMPRESA"));
    int linha = 0;
    // Codes are compared as text and row 0 stands when none matches. With codes 1, 2 and 5, a
    // target of "5" gives row 2 and a target of "9" gives row 0.
    for (int i = 0; i < m_empresa->rowCount(); ++i)
        if (m_empresa->index(i, coluna).data().toString() == alvo.trimmed())
            linha = i;
    m_mapaEmpresa->setCurrentIndex(m_empresa->rowCount() > 0 ? linha : -1);
    // setCurrentIndex ignores -1 and emits no signal, so with an empty table this call is what
    // clears the logo.
    mostraLogotipo();
}

QVariant PaginaFiliais::empresaAtual() const
{
    if (!m_empresa || m_mapaEmpresa->currentIndex() < 0 || m_empresa->rowCount() == 0)
        return {};
    return m_empresa->index(m_mapaEmpresa->currentIndex(), m_empresa->fieldIndex(QStringLiteral("CODEMPRESA"))).data();
}

bool PaginaFiliais::localizaEmpresa(const QString &codigo)
{
    bool ok = false;
    // Compared as a number, so " 007 " finds company 7. Text that is not a whole number returns
    // false and leaves the row on view alone.
    const qlonglong numero = codigo.trimmed().toLongLong(&ok);
    if (!ok || !m_empresa)
        return false;
    const int coluna = m_empresa->fieldIndex(QStringLiteral("CODEMPRESA"));
    for (int linha = 0; linha < m_empresa->rowCount(); ++linha) {
        if (m_empresa->index(linha, coluna).data().toLongLong() == numero) {
            // When the company is already on view nothing is submitted or refilled, and text being
            // typed stays in the edits.
            if (m_mapaEmpresa->currentIndex() != linha) {
                m_mapaEmpresa->submit();
                m_mapaEmpresa->setCurrentIndex(linha);
            }
            return true;
        }
    }
    return false;
}

void PaginaFiliais::mostraLogotipo()
{
    // Stays null when there is no row, no picture or data that Qt cannot read, and a null pixmap
    // empties the label.
    QPixmap figura;
    if (m_empresa && m_mapaEmpresa->currentIndex() >= 0) {
        const QByteArray dados =
            m_empresa->index(m_mapaEmpresa->currentIndex(), m_empresa->fieldIndex(QStringLiteral("LOGOMARCA")))
                .data()
                .toByteArray();
        figura.loadFromData(dados);
    }
    DBImage1->setPixmap(figura);
}

// Returns true as well when there was nothing to save. `erro` may be null and is filled only when
// the database refuses a row.
bool PaginaFiliais::salva(QString *erro)
{
    if (!m_empresa || !DM)
        return false;
    m_mapaEmpresa->submit();
    // Asked after submit(), so text still in the edits counts as a change. Rows edited earlier and
    // left by the navigation buttons are still pending in the model and are saved too.
    if (!m_empresa->isDirty())
        return true;
    // Remembered because a successful submitAll() reads the table again and the mapper loses its
    // row.
    const int linha = m_mapaEmpresa->currentIndex();
    // Each row is one statement in the driver's own transaction: a model's
    // statements cannot outlive an explicit transaction of Qt's Firebird
    // driver (the next save would fail).
    if (!m_empresa->submitAll()) {
        if (erro)
            *erro = m_empresa->lastError().text();
        // The rows stay as typed, to be corrected and saved again.
        return false;
    }
    // The reread table may be shorter: with row 2 remembered and one row left, min(2, 0) shows row
    // 0.
    m_mapaEmpresa->setCurrentIndex(qMin(linha, m_empresa->rowCount() - 1));
    return true;
}

bool PaginaFiliais::GravaEmpresa()
{
    QString erro;
    if (!salva(&erro)) {
        Dialogs::error(erro, QString(), window());
        return false;
    }
    Dialogs::show(QStringLiteral("Registro atualizado com sucesso!!"), QString(), window());
    return true;
}

bool PaginaFiliais::temEmpresa() const
{
    // Has to be true before copiaParametro is called, which writes to the current row without
    // checking that there is one.
    return m_empresa && m_empresa->rowCount() > 0 && m_mapaEmpresa->currentIndex() >= 0;
}

bool PaginaFiliais::copiaParametro(const QVariantMap &parametros)
{
    // Typed text goes into the model first, so the copied lines then overwrite it and not the
    // reverse.
    m_mapaEmpresa->submit();
    const int linha = m_mapaEmpresa->currentIndex();
    const QVariantMap linhas = ParametroSistema::LinhasCabecalho(parametros);
    // The map's keys are EMPRESA column names, so fieldIndex places each value; columns absent
    // from the map keep theirs.
    for (auto it = linhas.begin(); it != linhas.end(); ++it)
        m_empresa->setData(m_empresa->index(linha, m_empresa->fieldIndex(it.key())), it.value().toString().left(70));
    // Refills the edits from the model, because salva starts by submitting the edits and they must
    // carry the copied lines.
    m_mapaEmpresa->setCurrentIndex(linha);
    QString erro;
    if (!salva(&erro)) {
        Dialogs::error(erro, QString(), window());
        return false;
    }
    return true;
}

bool PaginaFiliais::AlteraLogotipo(const QString &arquivo)
{
    if (!m_empresa || m_empresa->rowCount() == 0 || m_mapaEmpresa->currentIndex() < 0)
        return false;
    const QByteArray dados = Form::leImagem(arquivo, window());
    // No image data means nothing is changed or saved.
    if (dados.isEmpty())
        return false;
    m_mapaEmpresa->submit();
    const int linha = m_mapaEmpresa->currentIndex();
    // No edit is mapped to LOGOMARCA, so the submit inside salva leaves the picture as set here.
    // If the save fails, it stays pending in the model.
    m_empresa->setData(m_empresa->index(linha, m_empresa->fieldIndex(QStringLiteral("LOGOMARCA"))), dados);
    QString erro;
    if (!salva(&erro)) {
        Dialogs::error(erro, QString(), window());
        return false;
    }
    mostraLogotipo();
    return true;
}

void PaginaFiliais::mostraIpServidor()
{
    // Without the file the memo keeps what it shows, at first "Sem IP".
    if (QFile::exists(Config::ipServidorPath()))
        Memo1->setPlainText(Config::ipServidorLines().join(QLatin1Char('\n')));
}

void PaginaFiliais::AlteraIpServidor()
{
    if (Edit1->text().isEmpty())
        return;
    // The memo is overwritten before it is saved, so only the text of Edit1 counts, not what was
    // typed in the memo. If saving fails, the memo already shows the new text.
    Memo1->setPlainText(Edit1->text());
    QString erro;
    if (!Config::setIpServidor(Memo1->toPlainText(), &erro))
        Dialogs::error(erro, QString(), window());
}

void PaginaFiliais::mostraMaquina()
{
    Memo2->clear();
    const QString nome = QHostInfo::localHostName();
    const QString endereco = IPLocal();
    // Name and address are shown only together; when either is empty the memo stays blank.
    if (!nome.isEmpty() && !endereco.isEmpty())
        Memo2->setPlainText(nome + QLatin1Char('\n') + endereco);
}
