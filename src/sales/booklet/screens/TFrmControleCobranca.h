#pragma once
// "Controle de Cobrança": lists booklet instalments by any combination of
// twelve filters in one of four orders, stamps today as the collection date
// of the listed instalments, records a collector's return for one of them,
// and prints the collectors' sheets and the clients' collection letters.
#include "sales/booklet/logic/Cobranca.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QVariantList>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

namespace Relatorio {
struct Definicao;
}

class TFrmControleCobranca : public QDialog {
    Q_OBJECT
public:
    static constexpr int Tela = 28;
    explicit TFrmControleCobranca(QWidget *parent = nullptr);

    QCheckBox *ChFilial, *ChCliente, *ChDataVenda, *ChDataVencimento, *ChDataCobranca, *ChDtRetornoCobranca,
        *ChVendedor, *CHCobrador, *ChVenda, *ChParcela, *ChSituacao, *ChSituacaoCobranca;
    QComboBox *DBLookupFilial;
    QLineEdit *DBLookupCliente; // the client's code (F8 searches)
    QLabel *LblNomeCliente;
    QLineEdit *Data1, *Data2, *Data3, *Data4, *Data5, *Data6, *Data7, *Data8;
    QComboBox *DBLookupVendedor, *DBLookupCobrador;
    QLineEdit *EditCodigoVenda, *EditCodigoParcela;
    QComboBox *ComboBoxSituacao, *ComboBoxSituacaoCobranca;
    QRadioButton *RB1, *RB2, *RB3, *RB4, *RB5, *RB6, *RB7, *RB8;
    QPushButton *BitBtn2, *BitBtn1, *BitBtn3, *BitBtn7, *BitBtn4, *BtnVoltar;
    QLabel *PanelRegistros;
    QTableWidget *DBGrid1;
    // The one-instalment editor of "&Situação".
    QGroupBox *Panel3;
    QLabel *LblVenda, *LblParcela, *LblVencimento, *LblValorParcela, *LblValorDebito;
    QLineEdit *DBEditDataCobranca, *DBEditRetorno;
    QComboBox *DBComboSituacao;
    QPushButton *BitBtn5;

    // The listing as last run.
    const QStringList &campos() const { return m_listagem.campos; }
    const QList<QVariantList> &linhas() const { return m_listagem.linhas; }
    // The report the checked choice prints, over the listing.
    Relatorio::Definicao relatorio() const;

    void BitBtn2Click();
    void BitBtn1Click();
    void BitBtn3Click();
    void BitBtn7Click();
    void BitBtn5Click();
    void BitBtn4Click();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    bool filtro(Cobranca::Filtro &f);
    void pesquisaCliente();

    Cobranca::Listagem m_listagem;
    int m_linhaEditada = -1;
};
