/*
 * Captures the serials of one item, one press of the button at a time. BitBtn1Click refuses an
 * empty box, then registers the serial through gravaSerie and refreshes the status line. After
 * that it either closes the dialog or calls proximaSerie for the next one.
 */
#include "registers/products/screens/TFrmSerie.h"

#include "core/Dialogs.h"
#include "core/Transaction.h"
#include "registers/products/logic/Series.h"
#include "ui/Tela.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

TFrmSerie::TFrmSerie(int codItemId, double quantidade, QWidget *parent)
    : DialogoSerie(QStringLiteral("TFrmSerie"), parent), m_item(codItemId), m_quantidade(quantidade)
{
    StatusBar1 = new QLabel(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setFrameShape(QFrame::StyledPanel);
    adicionaRodape(StatusBar1);
    connect(BitBtn2, &QPushButton::clicked, this, [this] { proximaSerie(); });
    resize(420, 160);
}

void TFrmSerie::BitBtn1Click()
{
    if (DBEdit1->text().trimmed().isEmpty()) {
        // Back to the box, so that the serial typed next lands in it.
        Tela::mostra(Recusa{QStringLiteral("Número de série NÃO Informado!!"), QStringLiteral("DBEdit1")}, this);
        return;
    }
    // The count is read after RegistraSerie in the same transaction, so it includes the serial
    // just entered. A refusal returns early and leaves the status as it was.
    int quantos = 0;
    if (!gravaSerie([&](Transaction &tx) -> Resultado<> {
            if (const Resultado<int> r = Series::RegistraSerie(tx, m_item, DBEdit1->text()); !r)
                return r.recusa();
            quantos = Series::QuantidadeSeries(tx, m_item);
            return {};
        }))
        return;
    StatusBar1->setText(QStringLiteral(" %1 de %2").arg(quantos).arg(QLocale::c().toString(m_quantidade, 'g', 15)));
    // A whole count is compared with a fractional quantity: for 2.5 the dialog closes on the third
    // serial.
    if (quantos >= m_quantidade) {
        Dialogs::show(QStringLiteral("Lançamento concluído"), QString(), this);
        accept();
        return;
    }
    proximaSerie();
}
