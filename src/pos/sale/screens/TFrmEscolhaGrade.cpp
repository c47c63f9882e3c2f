/*
 * Lets the cashier pick one unit from a list and hands back its code. The static call builds the
 * dialog, runs it modally and reads the choice after it closes, so the answer depends on both the
 * dialog's result and the table's current row. Confirming by keyboard takes two presses of Enter:
 * the first only moves the focus to the button.
 */
#include "pos/sale/screens/TFrmEscolhaGrade.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TFrmEscolhaGrade::TFrmEscolhaGrade(const QList<Pdv::UnidadeGrade> &unidades, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmEscolhaGrade"));
    setWindowTitle(QStringLiteral("Escolha o Numero / Tamanho"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    DBGrid1 = new QTableWidget(int(unidades.size()), 3, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Número"), QStringLiteral("Tamanho")});
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setTabKeyNavigation(false);
    for (int i = 0; i < unidades.size(); ++i) {
        const auto &u = unidades.at(i);
        DBGrid1->setItem(i, 0, new QTableWidgetItem(QString::number(u.codigo)));
        DBGrid1->setItem(i, 1, new QTableWidgetItem(u.numero));
        DBGrid1->setItem(i, 2, new QTableWidgetItem(u.tamanho));
    }
    // Selecting the row also makes it current, so confirming at once returns the first unit. With
    // an empty list the current row stays -1 and there is no choice.
    if (!unidades.isEmpty())
        DBGrid1->selectRow(0);
    DBGrid1->installEventFilter(this);

    BitBtn1 = new QPushButton(QStringLiteral("Confirmar"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(DBGrid1, 1);
    raiz->addWidget(BitBtn1, 0, Qt::AlignRight);
    resize(380, 300);
    DBGrid1->setFocus();
}

bool TFrmEscolhaGrade::eventFilter(QObject *objeto, QEvent *event)
{
    // The key is consumed here; otherwise it could travel on from the table to the dialog and
    // press the default button at once.
    if (objeto == DBGrid1 && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            BitBtn1->setFocus();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, event);
}

std::optional<int> TFrmEscolhaGrade::escolhida() const
{
    const int linha = DBGrid1->currentRow();
    // The result has to be tested too, because a row stays current even when the dialog is
    // dismissed with Escape.
    if (result() != QDialog::Accepted || linha < 0 || !DBGrid1->item(linha, 0))
        return std::nullopt;
    return DBGrid1->item(linha, 0)->text().toInt();
}

std::optional<int> TFrmEscolhaGrade::escolhe(const QList<Pdv::UnidadeGrade> &unidades, QWidget *parent)
{
    TFrmEscolhaGrade dialogo(unidades, parent);
    dialogo.exec();
    return dialogo.escolhida();
}
