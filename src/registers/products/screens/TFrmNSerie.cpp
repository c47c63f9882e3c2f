#include "registers/products/screens/TFrmNSerie.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Transaction.h"
#include "registers/products/logic/Series.h"
#include "ui/FormHelpers.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFrmNSerie::TFrmNSerie(Venda venda, QWidget *parent) : QDialog(parent), m_venda(std::move(venda))
{
    setObjectName(QStringLiteral("TFrmNSerie"));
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
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {BitBtn1, BitBtn2, BitBtn3}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    auto *l = new QVBoxLayout(this);
    l->addWidget(caixa);
    l->addLayout(botoes);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 130);
}

void TFrmNSerie::BitBtn1Click()
{
    const QString numero = DBEdit1->text();
    int proxima = 0;
    try {
        emTransacao(DM->IBDatabase1(), [&](Transaction &tx) {
            Series::VendeSerie(tx, m_venda.produto, numero, m_venda.codIdLinha);
            proxima = 0;
            if (m_venda.unidades > 1 && m_venda.novaLinha)
                proxima = m_venda.novaLinha(tx);
        });
    } catch (const DbError &e) {
        Dialogs::warning(e.text(), QString(), this);
        DBEdit1->setFocus();
        DBEdit1->selectAll();
        return;
    }
    --m_venda.unidades;
    if (m_venda.unidades <= 0 || proxima == 0) {
        accept();
        return;
    }
    m_venda.codIdLinha = proxima;
    DBEdit1->clear();
    DBEdit1->setFocus();
}

void TFrmNSerie::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // A serial read by the scanner ends with Enter: it is confirmed.
        if (!Form::enterConfirma(this, DBEdit1, BitBtn1))
            focusNextChild();
        return;
    }
    QDialog::keyPressEvent(event);
}
