/*
 * Asks for a period, a till and a company, and hands the answers back through accessors that read
 * the controls directly. Showing the dialog runs propoeValores first, so what was typed last time
 * gives way to today's date and the workstation's parameters. The buttons do no more than end the
 * dialog with accept or reject; the caller checks that result and then reads the accessors, before
 * the dialog is shown again.
 */
#include "ui/TFrmInterValDatas.h"

#include "ui/program/FormularioUnico.h"
#include "ui/register/TabelaDados.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Transaction.h"
#include "ui/FormHelpers.h"
#include "ui/search/ListaConsulta.h"
#include "ui/Tela.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

TFrmInterValDatas::TFrmInterValDatas(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmInterValDatas"));
    setWindowTitle(QStringLiteral("Visualiza Caixa..."));

    // Builds both date boxes alike. The dialog is their parent and deletes them, so the pointers
    // kept in the members need no delete.
    auto data = [this](const char *nome, const QString &dica) {
        auto *d = new QDateEdit(this);
        d->setObjectName(QString::fromLatin1(nome));
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
        d->setToolTip(dica);
        return d;
    };
    DateTimePicker1 = data("DateTimePicker1", QStringLiteral("Informe a data Inicial formato dd/mm/aaaa"));
    DateTimePicker2 = data("DateTimePicker2", QStringLiteral("Informe a data final formato dd/mm/aaaa"));
    EditCaixa = Form::edit(QStringLiteral("EditCaixa"), this);
    EditCaixa->setToolTip(QStringLiteral("Informe o n° CAIXA "));
    DBLookupComboEmpresa = new QComboBox(this);
    DBLookupComboEmpresa->setObjectName(QStringLiteral("DBLookupComboEmpresa"));
    // The mark makes BloqueiaCampos and LiberaCampos count this combo as a field; one without it,
    // and without a query model, is passed over.
    Controles::setDeDados(DBLookupComboEmpresa);
    DBLookupComboEmpresa->setToolTip(
        QStringLiteral("Selecione a empresa ou Filial desejada - absorve o codigo do parametro"));
    DBLookupComboEmpresa->setMinimumContentsLength(30);

    BitBtn1 = Form::botao(QStringLiteral("BitBtn1"), QStringLiteral("Visualizar"), 0, this);
    // Enter presses this button once keyPressEvent lets the key through to QDialog, that is, when
    // the focus is outside the four fields.
    BitBtn1->setDefault(true);
    BtnCancelar = Form::botao(QStringLiteral("BtnCancelar"), QStringLiteral("&Fechar"), 0, this);
    // Push buttons in a QDialog are auto-default and take over the default role while focused.
    // Turned off here, so BitBtn1 stays the button that Enter presses.
    BtnCancelar->setAutoDefault(false);

    auto *area = new QWidget(this);
    Form::Campos campos(area, 2);
    campos.add(QStringLiteral("Data incial"), DateTimePicker1);
    campos.add(QStringLiteral("Data final"), DateTimePicker2);
    campos.add(QStringLiteral("Codigo Caixa"), EditCaixa);
    campos.novaLinha();
    campos.add(QStringLiteral("Empresa/Filial"), DBLookupComboEmpresa, 2);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(BitBtn1);
    botoes->addWidget(BtnCancelar);
    auto *box = new QVBoxLayout(this);
    box->addWidget(area);
    box->addStretch(1);
    box->addLayout(botoes);

    // Enter follows this chain too, since keyPressEvent moves on with focusNextChild.
    setTabOrder(DateTimePicker1, DateTimePicker2);
    setTabOrder(DateTimePicker2, EditCaixa);
    setTabOrder(EditCaixa, DBLookupComboEmpresa);
    setTabOrder(DBLookupComboEmpresa, BitBtn1);
    setTabOrder(BitBtn1, BtnCancelar);

    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

QDate TFrmInterValDatas::dataInicial() const { return DateTimePicker1->date(); }
QDate TFrmInterValDatas::dataFinal() const { return DateTimePicker2->date(); }
QString TFrmInterValDatas::caixa() const { return EditCaixa->text(); }

QVariant TFrmInterValDatas::empresa() const
{
    // With no company selected the result is an invalid QVariant, which a caller can tell apart
    // from a company code.
    return DBLookupComboEmpresa->currentIndex() >= 0 ? DBLookupComboEmpresa->currentData() : QVariant();
}

void TFrmInterValDatas::propoeValores()
{
    const QDate hoje = Clock::today();
    DateTimePicker1->setDate(hoje);
    DateTimePicker2->setDate(hoje);
    const QVariantMap p = DM->parametros();
    EditCaixa->setText(p.value(QStringLiteral("INDICE")).toString());

    ListaConsulta::liga(DBLookupComboEmpresa, Listas::empresas(), {.atual = ListaConsulta::Atual::Livre});
    Tela::executa(this, [&] {
        ListaConsulta::atualiza({DBLookupComboEmpresa});
    });
    // Codes are compared as text, so the type of the item data does not matter: "3 " is trimmed to
    // "3" and matches an item holding the number 3. The combo must be filled before this search.
    const QString loja = p.value(QStringLiteral("NRLOJA")).toString().trimmed();
    int escolhida = -1;
    for (int i = 0; i < DBLookupComboEmpresa->count(); ++i)
        if (DBLookupComboEmpresa->itemData(i).toString() == loja)
            escolhida = i;
    // When no company matches, -1 clears the selection instead of leaving the list on its first
    // entry.
    DBLookupComboEmpresa->setCurrentIndex(escolhida);
}

void TFrmInterValDatas::showEvent(QShowEvent *event)
{
    propoeValores();
    QDialog::showEvent(event);
    // Typing starts at the first date, wherever the focus was when the dialog was last closed.
    DateTimePicker1->setFocus();
}

void TFrmInterValDatas::keyPressEvent(QKeyEvent *event)
{
    const int k = event->key();
    if (k == Qt::Key_Escape) {
        // Esc goes through the button, so both ways of leaving share one path.
        BtnCancelar->click();
        return;
    }
    // Enter inside a field moves to the next one instead of confirming. The isAncestorOf test is
    // needed because the focus can sit in the line edit inside a date box rather than on the box
    // itself.
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        QWidget *f = focusWidget();
        for (QWidget *w : {static_cast<QWidget *>(DateTimePicker1), static_cast<QWidget *>(DateTimePicker2),
                           static_cast<QWidget *>(EditCaixa), static_cast<QWidget *>(DBLookupComboEmpresa)})
            if (f && (f == w || w->isAncestorOf(f))) {
                focusNextChild();
                return;
            }
    }
    QDialog::keyPressEvent(event);
}

TFrmInterValDatas *FrmInterValDatas()
{
    return formularioUnico<TFrmInterValDatas>();
}
