#pragma once
// "Controle de Comissão para Cobrador": the cash rows of the sales of a
// collector, by sale or payment period, and the collector's commission
// report with the count of rows and the total commission.
#include "sales/booklet/logic/Cobranca.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QVariantList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace Relatorio {
struct Definicao;
}

class TFrmControleComisCobrador : public QDialog {
    Q_OBJECT
public:
    static constexpr int Tela = 29;
    explicit TFrmControleComisCobrador(QWidget *parent = nullptr);

    QCheckBox *ChCobrador, *ChDataVenda, *ChDataPagamento;
    QComboBox *DBLookupCobrador;
    QLineEdit *Data1, *Data2, *Data3, *Data4;
    QRadioButton *RB1, *RB2;
    QPushButton *BitBtn1, *BitBtn2;
    QTableWidget *DBGrid1;

    const QList<QVariantList> &linhas() const { return m_listagem.linhas; }
    Relatorio::Definicao relatorio() const;

    // Lists and, with rows, previews the report.
    void BitBtn1Click();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    bool lista();

    Cobranca::Listagem m_listagem;
    bool m_mostrado = false;
};
