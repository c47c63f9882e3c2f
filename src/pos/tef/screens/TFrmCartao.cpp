/*
 * Runs administrative requests to the card managers and shows the receipt that comes back. A
 * network button goes through rede, which sends the request and waits; if the wait ends without
 * the answer, Timer2Timer looks for it each second and BtnImprimeGerencialClick takes it. Both
 * paths set m_ocupada on entry and finish in termina, which frees the screen. The last network and
 * the awaited flag are kept outside the screen object, so a screen opened later can still collect
 * the answer.
 */
#include "pos/tef/screens/TFrmCartao.h"

#include "pos/sale/screens/BotaoOpcaoPdv.h"

#include "core/Permissoes.h"
#include "core/TextosPrincipal.h"
#include "fiscal/logic/ElginApi.h"
#include "pos/sale/logic/ImpressoraCaixa.h"
#include "pos/sale/logic/VendaPdv.h"
#include "pos/tef/logic/AdministrativoTef.h"
#include "ui/program/AbreTelaComPermissao.h"

#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The manager of the last request: "Confirmar" takes its answer, also in a
// later screen (an answer that came after the cashier stopped waiting).
Tef::Rede &redeEmUso()
{
    // Before the first request this is TefDial, so "Confirmar" then looks for an answer from that
    // manager.
    static Tef::Rede r = Tef::Rede::TefDial;
    return r;
}

// An administrative request was sent and its answer not yet taken: the
// poll of this screen, or of the next one, takes it when it arrives.
bool &aguardandoRespostaAdm()
{
    // Lasts only as long as the program: after a restart the poll stays idle until a new request,
    // though "Confirmar" can still look for an answer.
    static bool aguardando = false;
    return aguardando;
}

// Whether the manager of the last request has an answer in its folder.
bool respostaNaPasta()
{
    TextosPrincipal &textos = textosPrincipal();
    if (textos.PastasTEF.size() < 8)
        textos.leConfp();
    // One folder for both sides holds the request, never an answer.
    if (!Tef::recusaPastasIguais(textos.PastasTEF, redeEmUso()).isEmpty())
        return false;
    // Only tests that the file exists, without reading it. The name is appended directly, so the
    // folder path must already end in a separator.
    return QFile::exists(Tef::parDe(textos.PastasTEF, redeEmUso()).resp + QStringLiteral("INTPOS.001"));
}

} // namespace

TFrmCartao::TFrmCartao(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmCartao"));
    setTag(this, CodigoTela);
    setWindowTitle(QStringLiteral("VENDRAL - Escolha as Bandeiras de Cartão"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    // The captions number the buttons 1 to 4, but the member names do not follow them: caption 2
    // is BitBtn4, 3 is BitBtn2 and 4 is BitBtn3. The layout, the connections and keyPressEvent all
    // keep to the caption order.
    auto botao = [this](const char *nome, const QString &texto, const QString &dica) {
        return botaoOpcaoPdv(this, nome, texto, dica, 44, 2, true);
    };
    BitBtn1 = botao("BitBtn1", QStringLiteral("&1 - Rede Card - Cielo - Amex"),
                    QStringLiteral("Botão dos Cartões Redecard, Visa, Amex. O Gerenciador Padrão tem que está Ativo, "
                                   "(Somente um Click)."));
    BitBtn4 = botao("BitBtn4", QStringLiteral("&2 - Cred Shop"),
                    QStringLiteral("Botão do Cartão CRED SHOP.  O Gerenciador Padrão tem que está Ativo, (Somente um "
                                   "Click)."));
    BitBtn2 = botao("BitBtn2", QStringLiteral("&3 - Hiper Card"),
                    QStringLiteral("Botão do Cartão HIPERCARD.  O Gerenciador Padrão tem que está Ativo, (Somente um "
                                   "Click)."));
    BitBtn3 = botao("BitBtn3", QStringLiteral("&4 - TECBAN"),
                    QStringLiteral("Botão dos Cartões referente ao TECBAN.  O Gerenciador Padrão tem que está Ativo, "
                                   "(Somente um Click)."));
    BitBtn5 = botao("BitBtn5", QStringLiteral("&Voltar"), QStringLiteral("Sai da Tela do  ADM de Cartões"));
    BtnImprimeGerencial = botao("BtnImprimeGerencial", QStringLiteral("Confirmar"), QString());

    PnlMensagem = new QLabel(this);
    PnlMensagem->setObjectName(QStringLiteral("PnlMensagem"));
    PnlMensagem->setFrameShape(QFrame::Panel);
    PnlMensagem->setFrameShadow(QFrame::Sunken);
    PnlMensagem->setAlignment(Qt::AlignCenter);
    PnlMensagem->setMinimumHeight(40);
    QFont fp = PnlMensagem->font();
    fp.setPointSize(fp.pointSize() + 3);
    fp.setBold(true);
    PnlMensagem->setFont(fp);
    Label1 = new QLabel(QStringLiteral("0"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->hide();
    Label2 = new QLabel(QStringLiteral("0"), this);
    Label2->setObjectName(QStringLiteral("Label2"));

    MemoComprovante = new QPlainTextEdit(this);
    MemoComprovante->setObjectName(QStringLiteral("MemoComprovante"));
    MemoComprovante->setReadOnly(true);
    // Keeps the keyboard with the buttons, so the digit keys go on reaching keyPressEvent.
    MemoComprovante->setFocusPolicy(Qt::NoFocus);
    MemoComprovante->setStyleSheet(QStringLiteral("QPlainTextEdit { background: black; color: white; }"));
    QFont fm(QStringLiteral("Monospace"));
    fm.setStyleHint(QFont::TypeWriter);
    MemoComprovante->setFont(fm);
    // Wide enough for 50 characters of the fixed-width font, so receipt lines up to about that
    // length are not wrapped.
    MemoComprovante->setMinimumWidth(QFontMetrics(fm).horizontalAdvance(QString(50, QLatin1Char('X'))));

    auto *raiz = new QVBoxLayout(this);
    auto *meio = new QHBoxLayout;
    auto *botoes = new QVBoxLayout;
    for (QPushButton *b : {BitBtn1, BitBtn4, BitBtn2, BitBtn3})
        botoes->addWidget(b);
    botoes->addStretch();
    auto *baixo = new QHBoxLayout;
    baixo->addWidget(BtnImprimeGerencial);
    baixo->addWidget(BitBtn5);
    botoes->addLayout(baixo);
    meio->addLayout(botoes, 1);
    meio->addWidget(MemoComprovante, 1);
    raiz->addLayout(meio, 1);
    auto *rodape = new QHBoxLayout;
    rodape->addWidget(PnlMensagem, 1);
    rodape->addWidget(Label1);
    rodape->addWidget(Label2);
    raiz->addLayout(rodape);
    resize(820, 460);

    // The last text stays four seconds after a request ended, then goes.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(4000);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] {
        if (!m_ocupada)
            PnlMensagem->clear();
    });

    // Every second, while an administrative answer is awaited, the answer
    // is taken as soon as it is in the manager's folder.
    Timer2 = new QTimer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, &TFrmCartao::Timer2Timer);
    // Runs for the whole life of the screen; the slot itself returns at once when no answer is
    // awaited.
    Timer2->start();

    connect(BitBtn1, &QPushButton::clicked, this, [this] { rede(Tef::Rede::TefDial); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { rede(Tef::Rede::CrediShop); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { rede(Tef::Rede::Hiper); });
    connect(BitBtn3, &QPushButton::clicked, this, [this] { rede(Tef::Rede::Tecban); });
    connect(BitBtn5, &QPushButton::clicked, this, &TFrmCartao::reject);
    connect(BtnImprimeGerencial, &QPushButton::clicked, this, &TFrmCartao::BtnImprimeGerencialClick);
    BitBtn1->setFocus();
}

void TFrmCartao::abre(QWidget *parent)
{
    TFrmCartao tela(parent);
    AbreTelaComPermissao(&tela);
}

// "Voltar" is left out on purpose, as it is the way to stop a running wait. Label2 shows "1" while
// busy and "0" when free.
void TFrmCartao::habilita(bool sim)
{
    for (QPushButton *b : {BitBtn1, BitBtn4, BitBtn2, BitBtn3, BtnImprimeGerencial})
        b->setEnabled(sim);
    Label2->setText(sim ? QStringLiteral("0") : QStringLiteral("1"));
}

// Label1 is a hidden counter that goes up by one with each text, and also with each poll.
void TFrmCartao::painel(const QString &texto)
{
    PnlMensagem->setText(texto);
    Label1->setText(QString::number(Label1->text().toInt() + 1));
}

// Sends one request and stays here until it ends. The cashier can still press "Voltar" during the
// wait, so m_ocupada blocks a second request and m_desiste carries the wish to stop into the
// callback.
void TFrmCartao::rede(Tef::Rede r)
{
    if (m_ocupada)
        return;
    m_ocupada = true;
    m_desiste = false;
    Timer1->stop();
    // Set before sending, so that a late answer is looked for in this manager's folder.
    redeEmUso() = r;
    habilita(false);
    bool enviado = false;
    const Pdv::ResultadoAdm res = Pdv::administrativoTef(
        r, Pdv::impressorasDoCaixa(),
        [this, &enviado](const QString &t) {
            // This text is how the screen learns that the request went out, so it must stay
            // identical to the one administrativoTef reports. Once true it remains true, whatever
            // texts follow.
            enviado = enviado || t == QLatin1String("Aguardando Resposta...");
            painel(t);
        },
        [this] { return m_desiste; });
    // A request sent and left without its answer: the poll takes it later.
    aguardandoRespostaAdm() = enviado && res.tipo == Pdv::ResultadoAdm::Tipo::SemResposta;
    termina(res.tipo == Pdv::ResultadoAdm::Tipo::Relatorio ? res.relatorio : QStringList());
}

void TFrmCartao::Timer2Timer()
{
    if (m_ocupada || !aguardandoRespostaAdm())
        return;
    Label2->setText(QStringLiteral("1"));
    Label1->setText(QString::number(Label1->text().toInt() + 1));
    // The file is checked first because taking an answer disables and enables the buttons, which
    // would otherwise happen every second.
    if (respostaNaPasta())
        BtnImprimeGerencialClick();
}

// Takes an answer already in the folder of the last manager used, from the button or from the
// poll. No stop callback is passed here, so a "Voltar" pressed meanwhile takes effect only in
// termina.
void TFrmCartao::BtnImprimeGerencialClick()
{
    if (m_ocupada)
        return;
    m_ocupada = true;
    m_desiste = false;
    Timer1->stop();
    habilita(false);
    const Pdv::ResultadoAdm res =
        Pdv::respostaAdmPresente(redeEmUso(), Pdv::impressorasDoCaixa(), [this](const QString &t) { painel(t); });
    // With no answer found the flag keeps its value, so a wait in progress goes on; any other
    // outcome ends it.
    if (res.tipo != Pdv::ResultadoAdm::Tipo::SemResposta)
        aguardandoRespostaAdm() = false;
    termina(res.tipo == Pdv::ResultadoAdm::Tipo::Relatorio ? res.relatorio : QStringList());
}

// The common end of rede and BtnImprimeGerencialClick. An empty report leaves the previous receipt
// in the memo. m_ocupada is cleared before the stop wish is looked at, so the screen is already
// free when it closes.
void TFrmCartao::termina(const QStringList &relatorio)
{
    if (!relatorio.isEmpty())
        MemoComprovante->setPlainText(relatorio.join(QLatin1Char('\n')));
    m_ocupada = false;
    habilita(true);
    if (m_desiste) {
        QDialog::reject();
        return;
    }
    Timer1->start();
}

// The Elgin printer's port is closed and opened again when the screen
// opens and when it closes, so that the report finds it free.
void TFrmCartao::reabrePortaElgin()
{
    const Pdv::ImpressorasVenda imp = Pdv::impressorasDoCaixa();
    if (imp.tipo != Pdv::ImpressoraElgin || !imp.elgin)
        return;
    // The port is opened again only if ElginAnalisaRetorno accepts the result of closing it.
    if (imp.elgin->ElginAnalisaRetorno(imp.elgin->ElginFechaPortaSerial()))
        imp.elgin->ElginAnalisaRetorno(imp.elgin->ElginAbrePortaSerial());
}

void TFrmCartao::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, such as a restored window, and is not an
    // opening of the screen.
    if (!event->spontaneous())
        reabrePortaElgin();
}

// Accepting and rejecting both end here, so the port is renewed once whichever way the screen
// closes.
void TFrmCartao::done(int r)
{
    QDialog::done(r);
    reabrePortaElgin();
}

void TFrmCartao::reject()
{
    // In the middle of a request the wait is stopped; the screen closes as
    // soon as the request has let go.
    if (m_ocupada) {
        m_desiste = true;
        return;
    }
    QDialog::reject();
}

// The event has to be ignored during a request, or the window would go while rede is still using
// it; termina closes it afterwards. When idle, the base class turns the close into a reject().
void TFrmCartao::closeEvent(QCloseEvent *event)
{
    if (m_ocupada) {
        m_desiste = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TFrmCartao::keyPressEvent(QKeyEvent *event)
{
    // The number alone presses its network's button, as the caption's
    // underline says.
    QPushButton *b = nullptr;
    switch (event->key()) {
    case Qt::Key_1: b = BitBtn1; break;
    case Qt::Key_2: b = BitBtn4; break;
    case Qt::Key_3: b = BitBtn2; break;
    case Qt::Key_4: b = BitBtn3; break;
    default: break;
    }
    // A digit whose button is disabled is swallowed here, so pressing it during a request does
    // nothing.
    if (b && event->modifiers() == Qt::NoModifier) {
        if (b->isEnabled())
            b->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
