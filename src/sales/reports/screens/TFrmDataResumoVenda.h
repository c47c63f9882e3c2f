#pragma once
// "Relatório de Vendas, Compras e Duplicatas de Carnet" (screen 41): the
// filters, the twelve report kinds and their orders, the yearly sales and
// goods-inward charts, and the deleted-orders printout the client register
// asks for (imprimePedidosExcluidos, without showing the screen).
#include "core/Recusa.h"
#include "finance/common/screens/TelaFiltroRelatorio.h"
#include "sales/reports/logic/RelatorioVendas.h"
#include "ui/ReacoesFoco.h"

#include <map>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFrmDataResumoVenda : public TelaFiltroRelatorio {
    Q_OBJECT
public:
    explicit TFrmDataResumoVenda(QWidget *parent = nullptr);

    // The filters as ticked and typed now, or the refusal of the first
    // ticked field that is wrong: a look-up with nothing chosen, a date that
    // is not one, a sale code that is not a whole number.
    Resultado<RelatorioVendas::Filtro> filtro() const;
    RelatorioVendas::Tipo tipoEscolhido() const;
    RelatorioVendas::Ordem ordemEscolhida() const;

    QCheckBox *ChFilial, *ChCliente, *ChDataVenda, *ChVendedor, *CHCobrador, *ChVenda, *ChDocumento,
        *ChTipoTransacao, *ChTipoPagamento, *ChOperadoraCartao, *ChUsuario, *ChStatus, *ChDataVencimento,
        *ChTipoNota, *ChFornecedor, *ChTransportadora;
    QComboBox *DBLookupFilial, *DBLookupCliente, *DBLookupVendedor, *DBLookupCobrador, *DBLookupTipoTransacao,
        *DBLookupTipoPagamento, *DBLookupOperadoraCartao, *DBLookupUsuario, *CBOStatus, *ComboBoxTipoNota,
        *DBLookupFornecedor, *DBLookupTransPortadora;
    QLineEdit *Data1, *Data2, *Data3, *Data4, *EditCodigoVenda, *EditDocumento, *data_Grafico;
    QRadioButton *RB2, *RB3, *RB4, *RB7, *RB8, *RB9, *RB_Transacao, *RB_RESUMO_TRANSACAO, *RB_RESUMO_PLANO,
        *RB_Resumo_Vendedor, *RB_VENDEDOR_ANALITICO, *RB_Mov_Produto;
    QRadioButton *RB10, *RB11, *RB12;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn4, *BitBtn5, *BitBtn6;
    QLabel *LabelGrafico;

public slots:
    void BitBtn1Click(); // "&Visualizar"
    void BitBtn3Click(); // "V&endas"
    void BitBtn4Click(); // "Entradas de &Mercadorias"
    void BitBtn5Click(); // sales chart
    void BitBtn6Click(); // goods-inward chart
    // The deleted orders of `cliente`, previewed over the caller.
    void imprimePedidosExcluidos(int cliente);

protected:
    void FormShow() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void aplicaPreset(QRadioButton *rb);
    void mostraGrafico(bool vendas);

    std::map<QRadioButton *, RelatorioVendas::Tipo> m_tipos;
    QFrame *m_caixaGrafico = nullptr;
    ReacoesFoco m_reacoes;
};
