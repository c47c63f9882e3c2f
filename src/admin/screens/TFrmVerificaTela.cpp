/*
 * Runs Acessos::VerificaTelas for one user inside a transaction and shows its progress in two bars
 * and a log. BitBtn1Click passes callbacks to the check; the one for Escape also processes pending
 * events, so clicks, keys and close requests arrive in the middle of the work. m_verificando marks
 * that time and holds off a second start or a close. m_escape carries a stop request from
 * eventFilter, closeEvent or reject to that callback.
 */
#include "admin/screens/TFrmVerificaTela.h"

#include "admin/logic/Acessos.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/Sessao.h"
#include "core/Transaction.h"
#include "ui/Tela.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSqlQuery>
#include <QStyle>
#include <QVBoxLayout>

TFrmVerificaTela::TFrmVerificaTela(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmVerificaTela"));
    setTag(this, 46);
    setWindowTitle(QStringLiteral("Vendral - Atualização de Telas de  Usuário"));
    // Only the system menu (close), no minimise or maximise.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    // The session user is the default until setUsuario names another. Text that is not a number
    // gives 0.
    m_usuario = sessao().EditCodUSU.trimmed().toInt();

    DBText3 = new QLabel(this);
    DBText3->setObjectName(QStringLiteral("DBText3"));
    QFont negrito = DBText3->font();
    negrito.setBold(true);
    DBText3->setFont(negrito);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar2 = new QProgressBar(this);
    ProgressBar2->setObjectName(QStringLiteral("ProgressBar2"));
    // Range 0 to 1 at value 0 shows an empty bar; a range of 0 to 0 would make QProgressBar show
    // its moving busy display.
    for (QProgressBar *p : {ProgressBar1, ProgressBar2}) {
        p->setRange(0, 1);
        p->setValue(0);
    }

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setStyleSheet(QStringLiteral("QPlainTextEdit { background: black; color: white; }"));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);

    GroupBox1 = new QGroupBox(QStringLiteral("Atualização"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    CheckBox1 = new QCheckBox(QStringLiteral("Atualizar Cadastro"), GroupBox1);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    auto *grupo = new QHBoxLayout(GroupBox1);
    grupo->addWidget(CheckBox1);

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogApplyButton), QStringLiteral("&Confirmar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("&Fechar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // Keeps Return from starting the check or closing the form by way of an auto-default button.
    for (QPushButton *b : {BitBtn1, BitBtn2})
        b->setAutoDefault(false);

    auto *topo = new QGridLayout;
    topo->addWidget(new QLabel(QStringLiteral("Usuário"), this), 0, 0);
    topo->addWidget(DBText3, 0, 1);
    topo->addWidget(new QLabel(QStringLiteral("Verificando Telas"), this), 1, 0);
    topo->addWidget(ProgressBar1, 1, 1);
    topo->addWidget(new QLabel(QStringLiteral("Verificando Botões"), this), 2, 0);
    topo->addWidget(ProgressBar2, 2, 1);
    topo->setColumnStretch(1, 1);

    auto *rodape = new QHBoxLayout;
    rodape->addWidget(GroupBox1);
    rodape->addStretch(1);
    rodape->addWidget(BitBtn1);
    rodape->addWidget(BitBtn2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addWidget(Memo1, 1);
    layout->addLayout(rodape);
    resize(640, 480);

    connect(BitBtn1, &QPushButton::clicked, this, &TFrmVerificaTela::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmVerificaTela::BitBtn2Click);
}

void TFrmVerificaTela::setUsuario(int codUsuario)
{
    m_usuario = codUsuario;
    mostraUsuario();
}

// Reads the name afresh from USUARIO. A failed query or an unknown code empties the label, so no
// earlier name is left standing.
void TFrmVerificaTela::mostraUsuario()
{
    QSqlQuery q(DM->IBDatabase1());
    q.prepare(QStringLiteral("SELECT NOME FROM USUARIO WHERE CODUSUARIO = ?"));
    q.addBindValue(m_usuario);
    DBText3->setText(q.exec() && q.next() ? q.value(0).toString() : QString());
}

void TFrmVerificaTela::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Set at each showing, so a box cleared the last time does not stay cleared.
    CheckBox1->setChecked(true);
    mostraUsuario();
}

void TFrmVerificaTela::BitBtn1Click()
{
    // Events are processed during the check, so this slot could be entered again before the first
    // run has ended.
    if (m_verificando)
        return;
    m_verificando = true;
    // A stop request left from an earlier run would otherwise end this one at its first Escape
    // test.
    m_escape = false;
    Memo1->clear();
    ProgressBar1->setValue(0);
    ProgressBar2->setValue(0);
    BitBtn1->setEnabled(false);
    BitBtn2->setEnabled(false);
    CheckBox1->setEnabled(false);
    // Installed on the application because the focus may be in another widget or window; it stays
    // only for the length of the check.
    qApp->installEventFilter(this);

    Acessos::Acompanhamento acompanha;
    acompanha.registra = [this](const QString &linha) { Memo1->appendPlainText(linha); };
    acompanha.telas = [this](int feitas, int total) {
        // A total of 0 becomes 1, which avoids the busy display. The range goes first because
        // setValue ignores values outside it: 3 of 12 gives range 0 to 12 and a bar at 25%.
        ProgressBar1->setRange(0, qMax(total, 1));
        ProgressBar1->setValue(feitas);
    };
    acompanha.botoes = [this](int feitos, int total) {
        ProgressBar2->setRange(0, qMax(total, 1));
        ProgressBar2->setValue(feitos);
    };
    // Escape leaves the current screen's buttons and then ends the check.
    acompanha.escape = [this] {
        // The check occupies the thread, so without this call no key press would be delivered,
        // m_escape could not change and the window would not repaint.
        QApplication::processEvents();
        return m_escape;
    };
    // The lambdas capture by reference, so the work has to finish within this call. The check box
    // is read when the body runs, and being disabled it cannot be changed by a click.
    Tela::executaVerificada(this, [&] {
        return emTransacaoVerificada(
            DM->IBDatabase1(),
            [&](Transaction &tx) { return Acessos::VerificaTelas(tx, m_usuario, CheckBox1->isChecked(), acompanha); },
            1);
    });

    // Undoes the setup above; m_verificando falls last, so closing is held off until the controls
    // are back.
    qApp->removeEventFilter(this);
    BitBtn1->setEnabled(true);
    BitBtn2->setEnabled(true);
    CheckBox1->setEnabled(true);
    m_verificando = false;
}

void TFrmVerificaTela::BitBtn2Click()
{
    // Goes through closeEvent, so the guard there applies to this button too.
    close();
}

bool TFrmVerificaTela::eventFilter(QObject *watched, QEvent *event)
{
    // While the check runs, Escape (anywhere in the program) stops it.
    if (m_verificando && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Only records the request; the check sees it at its next call of the escape callback.
        // Returning true consumes the key, so the same press does not also close a dialog.
        m_escape = true;
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmVerificaTela::closeEvent(QCloseEvent *event)
{
    // The check holds its transaction open: it ends before the form closes.
    if (m_verificando) {
        // The close request becomes a stop request. The form does not close by itself afterwards:
        // the user has to close it again once the check has ended.
        m_escape = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// QDialog calls this for Escape, so it needs the same guard as closeEvent.
void TFrmVerificaTela::reject()
{
    if (m_verificando) {
        m_escape = true;
        return;
    }
    QDialog::reject();
}
