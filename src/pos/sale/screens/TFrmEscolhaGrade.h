#pragma once
// The size-grade choice of the sale screen: the product's unsold units
// (code, number, size) and "Confirmar". Enter on the list moves to the
// button.
#include "pos/sale/logic/VendaPdv.h"

#include <QDialog>
#include <optional>

class QPushButton;
class QTableWidget;

class TFrmEscolhaGrade : public QDialog {
    Q_OBJECT
public:
    explicit TFrmEscolhaGrade(const QList<Pdv::UnidadeGrade> &unidades, QWidget *parent = nullptr);

    // The unit chosen, when the dialog closed with "Confirmar" on one.
    std::optional<int> escolhida() const;

    // Shows the dialog for `unidades`; the unit chosen with "Confirmar".
    static std::optional<int> escolhe(const QList<Pdv::UnidadeGrade> &unidades, QWidget *parent);

protected:
    bool eventFilter(QObject *objeto, QEvent *event) override;

private:
    QTableWidget *DBGrid1 = nullptr;
    QPushButton *BitBtn1 = nullptr;
};
