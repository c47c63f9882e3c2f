/*
 * Extends the base cash entry form for the till: it adds the printer line and the message box to
 * the base's layout and sends day operations to DiaFiscalPdv. m_modo chooses the path, since only
 * Modo::Operacao goes through DiaFiscalPdv::confirma and other modes keep the base's grava. While
 * a step runs, it reports back through callbacks that end in mostraStatus and mostraMensagem,
 * which paint at once. A refusal either returns the cashier to the field it names or leaves the
 * form.
 */
#include "pos/day/screens/TFrmLancaCaixaPdv.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "pos/day/logic/DiaFiscalPdv.h"
#include "ui/Tela.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

TFrmLancaCaixaPdv::TFrmLancaCaixaPdv(QWidget *parent) : TFrmLancaCaixa(parent)
{
    InformacaoZ = new QLabel(this);
    InformacaoZ->setObjectName(QStringLiteral("InformacaoZ"));
    QFont f = InformacaoZ->font();
    f.setBold(true);
    InformacaoZ->setFont(f);
    BTN_REDUCAO_Z_PENDENTE = new QPushButton(this);
    BTN_REDUCAO_Z_PENDENTE->setObjectName(QStringLiteral("BTN_REDUCAO_Z_PENDENTE"));
    // The button is in no layout and stays hidden. A click() from code still reaches its slot,
    // because that needs an enabled button, not a visible one.
    BTN_REDUCAO_Z_PENDENTE->hide();
    GroupBox2Mensagem = new QGroupBox(QStringLiteral("Mensagens"), this);
    GroupBox2Mensagem->setObjectName(QStringLiteral("GroupBox2Mensagem"));
    LabelMesagem_Z = new QLabel(GroupBox2Mensagem);
    LabelMesagem_Z->setObjectName(QStringLiteral("LabelMesagem_Z"));
    QFont fm = LabelMesagem_Z->font();
    fm.setBold(true);
    LabelMesagem_Z->setFont(fm);
    (new QVBoxLayout(GroupBox2Mensagem))->addWidget(LabelMesagem_Z);
    GroupBox2Mensagem->hide();
    // Inserting at 0 and 1 pushes the base's content down. Under a layout that is not a QBoxLayout
    // the cast gives null and neither widget is placed.
    if (auto *box = qobject_cast<QBoxLayout *>(layout())) {
        box->insertWidget(0, InformacaoZ);
        box->insertWidget(1, GroupBox2Mensagem);
    }
    connect(BTN_REDUCAO_Z_PENDENTE, &QPushButton::clicked, this, &TFrmLancaCaixaPdv::BTN_REDUCAO_Z_PENDENTEClick);
    // Focus events go to the field itself, so the form sees them only through this filter.
    DBEditDebito->installEventFilter(this);
}

bool TFrmLancaCaixaPdv::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == DBEditDebito && evento->type() == QEvent::FocusOut && m_modo == Modo::Operacao
        && DBEditDebito->isEnabled()) {
        // Text that gives no amount skips the balance query and the warning.
        const std::optional<Dinheiro> debito = Dinheiro::doTexto(DBEditDebito->text());
        Dinheiro saldo;
        const QDate hoje = Clock::today();
        // The order of the conditions matters: saldo holds the balance only once executa has
        // succeeded, so the comparison comes last. It is strict: with a balance of 100.00, a debit
        // of 100.00 passes and 100.01 warns.
        if (debito && Tela::executa(this, [&] {
                saldo = Caixa::totais(DM->IBDatabase1(), Caixa::Periodo{hoje, hoje, m_original.empresa, m_original.processo})
                            .saldo();
            })
            && *debito > saldo) {
            Dialogs::show(QStringLiteral("Saldo Insufiente !!!"), QString(), this);
            DBEdit2->setFocus();
        }
    }
    return TFrmLancaCaixa::eventFilter(objeto, evento);
}

void TFrmLancaCaixaPdv::showEvent(QShowEvent *event)
{
    InformacaoZ->setText(Pdv::DiaFiscalPdv::informacaoZ());
    TFrmLancaCaixa::showEvent(event);
    // The day's opening and closing come with the last heading of their
    // filtered list chosen: the cashier confirms without the mouse.
    const bool dia = m_operacao == Caixa::Operacao::Abertura || m_operacao == Caixa::Operacao::Fechamento;
    // A heading already chosen is kept. With three headings and none chosen, index 2 is taken; an
    // empty list is left alone.
    if (m_modo == Modo::Operacao && dia && DBLookupEspecificacao->currentIndex() < 0
        && DBLookupEspecificacao->count() > 0) {
        DBLookupEspecificacao->setCurrentIndex(DBLookupEspecificacao->count() - 1);
        DBEdit2->setText(DBLookupEspecificacao->currentData().toString());
    }
}

void TFrmLancaCaixaPdv::BitBtn1Click()
{
    // The printer's till and day are shown again before the checks.
    if (m_modo == Modo::Operacao)
        InformacaoZ->setText(Pdv::DiaFiscalPdv::informacaoZ());
    TFrmLancaCaixa::BitBtn1Click();
}

std::optional<int> TFrmLancaCaixaPdv::grava(const Caixa::Lancamento &l)
{
    if (m_modo != Modo::Operacao)
        return TFrmLancaCaixa::grava(l);
    Pdv::DiaFiscalPdv dia;
    // The callbacks capture this form, and dia ends with the call, so they cannot outlive it.
    dia.status = [this](const QString &l8, const QString &l10) { mostraStatus(l8, l10); };
    dia.mensagem = [this](const QString &t) { mostraMensagem(t); };
    const Resultado<int> r = dia.confirma(m_operacao, l);
    // Read again whether the step was confirmed or refused, before any message is shown.
    InformacaoZ->setText(Pdv::DiaFiscalPdv::informacaoZ());
    if (r)
        return r.valor();
    const Recusa &recusa = r.recusa();
    if (!recusa.mensagem.isEmpty()) {
        if (recusa.tipo == Dialogs::Kind::Error)
            Dialogs::error(recusa.mensagem, recusa.titulo, this);
        else
            Dialogs::show(recusa.mensagem, recusa.titulo, this);
    }
    // A refused amount or day keeps the row to be corrected; anything the
    // printer or the operator stopped leaves the form.
    if (QWidget *w = recusa.campo.isEmpty() ? nullptr : findChild<QWidget *>(recusa.campo)) {
        // The refusal names its field by objectName. A name no child carries counts as no field,
        // and the form is left through BtnCancelarClick.
        w->setFocus();
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->selectAll();
        return std::nullopt;
    }
    BtnCancelarClick();
    return std::nullopt;
}

void TFrmLancaCaixaPdv::BTN_REDUCAO_Z_PENDENTEClick()
{
    Pdv::DiaFiscalPdv dia;
    dia.status = [this](const QString &l8, const QString &l10) { mostraStatus(l8, l10); };
    dia.mensagem = [this](const QString &t) { mostraMensagem(t); };
    dia.tituloMensagem = [this](const QString &t) {
        // An empty title from the step brings back the default one.
        GroupBox2Mensagem->setTitle(t.isEmpty() ? QStringLiteral("Mensagens") : t);
    };
    dia.reducaoZPendente();
    GroupBox2Mensagem->setTitle(QStringLiteral("Mensagens"));
}

void TFrmLancaCaixaPdv::mostraStatus(const QString &label8, const QString &label10)
{
    Label8->setText(label8);
    Label10->setText(label10);
    // The step that set them runs on without the event loop: the labels
    // take the size of their new texts and are painted now, or the screen
    // would show them only once the step is over.
    if (isVisible()) {
        layout()->activate();
        Label8->repaint();
        Label10->repaint();
    }
}

void TFrmLancaCaixaPdv::mostraMensagem(const QString &texto)
{
    LabelMesagem_Z->setText(texto);
    GroupBox2Mensagem->setVisible(!texto.isEmpty());
    // On a form not yet shown the texts are only stored. The box's visibility is set before the
    // layout is activated, so that the new sizes take it into account.
    if (isVisible()) {
        layout()->activate();
        GroupBox2Mensagem->repaint();
    }
}
