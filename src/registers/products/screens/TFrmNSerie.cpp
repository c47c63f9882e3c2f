/*
 * Takes one serial for each unit sold: confirming stores the serial on the current sale line and,
 * while more units remain, creates the next line in the same transaction, then asks again for that
 * line.
 */
#include "registers/products/screens/TFrmNSerie.h"

#include "core/Transaction.h"
#include "registers/products/logic/Series.h"

#include <QLineEdit>
#include <QPushButton>

TFrmNSerie::TFrmNSerie(Venda venda, QWidget *parent)
    : DialogoSerie(QStringLiteral("TFrmNSerie"), parent), m_venda(std::move(venda))
{
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 130);
}

void TFrmNSerie::BitBtn1Click()
{
    const QString numero = DBEdit1->text();
    int proxima = 0;
    if (!gravaSerie([&](Transaction &tx) -> Resultado<> {
            if (Resultado<> r = Series::VendeSerie(tx, m_venda.produto, numero, m_venda.codIdLinha); !r)
                return r;
            // Stays 0 when no further line is created, which closes the dialog below.
            proxima = 0;
            if (m_venda.unidades > 1 && m_venda.novaLinha) {
                const Resultado<int> linha = m_venda.novaLinha(tx);
                if (!linha)
                    return linha.recusa();
                proxima = *linha;
            }
            return {};
        }))
        return;
    // With two units, the first confirmation creates a line and leaves 1, so the dialog goes on;
    // the second creates none and leaves 0, so it closes.
    --m_venda.unidades;
    if (m_venda.unidades <= 0 || proxima == 0) {
        accept();
        return;
    }
    m_venda.codIdLinha = proxima;
    proximaSerie();
}
