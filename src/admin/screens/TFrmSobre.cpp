/*
 * Shows the about window: equipment needs, the date of the program, the last screen and button
 * used, and a status bar with a clock and scrolling text. The constructor only lays out the
 * widgets; showEvent calls FormShow, which fills the changing texts and starts Timer1, and each
 * tick updates the panels. A label styled as a link starts the system update, its clicks arriving
 * through eventFilter.
 */
#include "admin/screens/TFrmSobre.h"

#include "core/AtualizacaoSistema.h"
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Permissoes.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// The blanks at the end keep the last word apart from the first when the text wraps round in the
// panel.
const QString TextoRolante = QStringLiteral("Sistema [Vendral] - Versão RETAQUARDA VENDRAL2    ");

QLabel *rotulo(const QString &texto, QWidget *parent, bool negrito = false)
{
    auto *l = new QLabel(texto, parent);
    if (negrito) {
        // font() gives the label's current font, so a copy is changed and set back; the size and
        // family stay as they were.
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    return l;
}
} // namespace

TFrmSobre::TFrmSobre(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSobre"));
    setWindowTitle(QStringLiteral("Sobre   o   Sistema   Vendral"));
    // Asks for a tool window with just a title and a close button. Changing the flags hides a
    // visible window, so this belongs in the constructor, before the first show.
    setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Painting the palette's window colour, set to white below, as the background.
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    auto *raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    auto *corpo = new QHBoxLayout;
    corpo->setContentsMargins(16, 16, 16, 8);
    corpo->setSpacing(24);
    raiz->addLayout(corpo, 1);

    // Minimum equipment.
    auto *equipamento = new QVBoxLayout;
    equipamento->addWidget(rotulo(QStringLiteral("Equipamento mínimo para sistema:"), this, true));
    equipamento->addWidget(rotulo(QStringLiteral("HD: 40 GB"), this));
    equipamento->addWidget(rotulo(QStringLiteral("Memória de 256 Mb"), this));
    equipamento->addWidget(rotulo(QStringLiteral("Processador 600 Mhzs"), this));
    equipamento->addSpacing(10);
    equipamento->addWidget(rotulo(QStringLiteral("Equipamento mínimo para rodar em rede:"), this, true));
    equipamento->addWidget(rotulo(QStringLiteral("Placas de rede  10/100"), this));
    equipamento->addWidget(rotulo(QStringLiteral("Servidor 40.0 G processador 2.4 e 256 Mb Ram"), this));
    equipamento->addStretch(1);
    corpo->addLayout(equipamento);

    auto *direita = new QVBoxLayout;
    auto *titulo = rotulo(QStringLiteral("VENDRAL"), this, true);
    QFont ft = titulo->font();
    // Taken relative to the current size, so a 9 point font gives a 17 point title.
    ft.setPointSize(ft.pointSize() + 8);
    titulo->setFont(ft);
    direita->addWidget(titulo);
    direita->addWidget(rotulo(QStringLiteral("Sistema de automação comercial para o varejo"), this));
    direita->addWidget(rotulo(QStringLiteral("Retaguarda e frente de caixa"), this));
    direita->addSpacing(8);

    auto *grade = new QGridLayout;
    grade->addWidget(rotulo(QStringLiteral("Data da Atualização:"), this), 0, 0);
    // This label and the two below stay empty until FormShow fills them.
    LabelDataAtualizacao = rotulo(QString(), this, true);
    LabelDataAtualizacao->setObjectName(QStringLiteral("LabelDataAtualizacao"));
    grade->addWidget(LabelDataAtualizacao, 0, 1);
    grade->addWidget(rotulo(QStringLiteral("Ultima Tela Aberta :"), this), 1, 0);
    DBText1 = rotulo(QString(), this, true);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    grade->addWidget(DBText1, 1, 1);
    grade->addWidget(rotulo(QStringLiteral("Ultimo botão Clicado:"), this), 2, 0);
    DBText2 = rotulo(QString(), this, true);
    DBText2->setObjectName(QStringLiteral("DBText2"));
    grade->addWidget(DBText2, 2, 1);
    grade->setColumnStretch(1, 1);
    direita->addLayout(grade);
    direita->addSpacing(8);

    Label19 = rotulo(QStringLiteral("Atualizar o Sistema"), this);
    Label19->setObjectName(QStringLiteral("Label19"));
    Label19->setCursor(Qt::PointingHandCursor);
    Label19->setStyleSheet(QStringLiteral("color: #0000c0; text-decoration: underline;"));
    // A QLabel has no clicked signal, so the dialog watches the label's events and eventFilter
    // picks out the click.
    Label19->installEventFilter(this);
    direita->addWidget(Label19);
    Label20 = rotulo(QStringLiteral("Atualizar Acessos do Sistema"), this);
    Label20->setObjectName(QStringLiteral("Label20"));
    direita->addWidget(Label20);
    direita->addStretch(1);
    corpo->addLayout(direita, 1);

    auto *botoes = new QHBoxLayout;
    botoes->setContentsMargins(16, 0, 16, 8);
    botoes->addStretch(1);
    BtnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    BtnFechar->setObjectName(QStringLiteral("BtnFechar"));
    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::accept);
    botoes->addWidget(BtnFechar);
    raiz->addLayout(botoes);

    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setSizeGripEnabled(false);
    // Panels 0 and 1 hold the time and the date at a small fixed minimum; panel 2 holds the
    // scrolling text and alone takes the spare width. FormShow and Timer1Timer rely on these
    // indexes.
    for (int i = 0; i < 3; ++i) {
        Painel[i] = new QLabel(StatusBar1);
        Painel[i]->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        Painel[i]->setMinimumWidth(i < 2 ? 80 : 260);
        StatusBar1->addPermanentWidget(Painel[i], i == 2 ? 1 : 0);
    }
    raiz->addWidget(StatusBar1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Five ticks a second, which sets the speed of the scrolling text. The timer is not started
    // here but in FormShow.
    Timer1->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, &TFrmSobre::Timer1Timer);

    resize(620, 340);
}

// Runs on each show, so a window opened again displays fresh values and not those of its first
// opening.
void TFrmSobre::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TFrmSobre::FormShow()
{
    // Puts the text back to its beginning, since the ticks have left it rotated.
    Painel[2]->setText(TextoRolante);
    const QFileInfo programa(QCoreApplication::applicationFilePath());
    // The date is that of the last change to the executable file on disk, so replacing the program
    // changes it without any edit here.
    LabelDataAtualizacao->setText(programa.lastModified().date().toString(QStringLiteral("dd/MM/yyyy")));
    DBText1->setText(ultimaTelaVerificada());
    DBText2->setText(ultimoBotaoVerificado());
    const QDateTime agora = Clock::now();
    // Filled at once, or the panels would stay blank until the first tick 200 ms later.
    Painel[0]->setText(agora.time().toString(QStringLiteral("HH:mm:ss")));
    Painel[1]->setText(agora.date().toString(QStringLiteral("dd/MM/yyyy")));
    Timer1->start();
}

void TFrmSobre::Timer1Timer()
{
    // Time and date come from a single reading, so they cannot fall on different sides of
    // midnight.
    const QDateTime agora = Clock::now();
    Painel[0]->setText(agora.time().toString(QStringLiteral("HH:mm:ss")));
    Painel[1]->setText(agora.date().toString(QStringLiteral("dd/MM/yyyy")));
    // The panel's own text is the scroll state: each tick moves the first character to the end, so
    // "ABC" becomes "BCA", and after as many ticks as there are characters it is back at the
    // start. The size test keeps at(0) off an empty text.
    QString texto = Painel[2]->text();
    if (texto.size() > 1)
        Painel[2]->setText(texto.mid(1) + texto.at(0));
}

void TFrmSobre::Label19Click()
{
    // Without a data module a default-constructed, invalid database is passed, so DM is not
    // dereferenced when null.
    AtualizacaoSistema::Executa(DM ? DM->IBDatabase1() : QSqlDatabase());
}

// Acts on the left button's release and only inside the label, so the user can still drag off it
// to cancel. That event is consumed; everything else goes on to QDialog.
bool TFrmSobre::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Label19 && event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton && Label19->rect().contains(me->position().toPoint())) {
            Label19Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
