#include "registers/products/screens/TFrmSerie.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Transaction.h"
#include "registers/products/logic/Series.h"
#include "ui/FormHelpers.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

TFrmSerie::TFrmSerie(int codItemId, double quantidade, QWidget *parent)
    : QDialog(parent), m_item(codItemId), m_quantidade(quantidade)
{
    setObjectName(QStringLiteral("TFrmSerie"));
    setWindowTitle(QStringLiteral("Número de Série"));
    auto *caixa = new QGroupBox(QStringLiteral("Número de Série"), this);
    DBEdit1 = Form::edit(QStringLiteral("DBEdit1"), caixa);
    DBEdit1->setMaxLength(45);
    Form::maiusculas(DBEdit1);
    auto *lc = new QVBoxLayout(caixa);
    lc->addWidget(DBEdit1);
    BitBtn1 = Form::botao(QStringLiteral("BitBtn1"), QStringLiteral("&Confirmar"), 0, this);
    BitBtn2 = Form::botao(QStringLiteral("BitBtn2"), QStringLiteral("Cancelar"), 0, this);
    BitBtn3 = Form::botao(QStringLiteral("BitBtn3"), QStringLiteral("&Fechar"), 0, this);
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3})
        b->setAutoDefault(false);
    StatusBar1 = new QLabel(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFrameShape(QFrame::StyledPanel);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(BitBtn1);
    botoes->addWidget(BitBtn2);
    botoes->addWidget(BitBtn3);
    auto *l = new QVBoxLayout(this);
    l->addWidget(caixa);
    l->addLayout(botoes);
    l->addWidget(StatusBar1);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] {
        DBEdit1->clear();
        DBEdit1->setFocus();
    });
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 160);
}

void TFrmSerie::BitBtn1Click()
{
    if (DBEdit1->text().trimmed().isEmpty()) {
        Dialogs::warning(QStringLiteral("Número de série NÃO Informado!!"), QString(), this);
        return;
    }
    int quantos = 0;
    try {
        emTransacao(DM->IBDatabase1(), [&](Transaction &tx) {
            Series::RegistraSerie(tx, m_item, DBEdit1->text());
            quantos = Series::QuantidadeSeries(tx, m_item);
        });
    } catch (const DbError &e) {
        Dialogs::warning(e.text(), QString(), this);
        DBEdit1->setFocus();
        DBEdit1->selectAll();
        return;
    }
    StatusBar1->setText(QStringLiteral(" %1 de %2").arg(quantos).arg(QLocale::c().toString(m_quantidade, 'g', 15)));
    if (quantos >= m_quantidade) {
        Dialogs::show(QStringLiteral("Lançamento concluído"), QString(), this);
        accept();
        return;
    }
    DBEdit1->clear();
    DBEdit1->setFocus();
}

void TFrmSerie::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A serial read by the scanner ends with Enter: it is confirmed.
        if (!Form::enterConfirma(this, DBEdit1, BitBtn1))
            focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}
