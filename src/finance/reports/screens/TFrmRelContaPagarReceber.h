#pragma once
// The finance reports (screen 52, "Relatório Financeiro"): the titles
// narrowed by optional filters and the situation, previewed as one of the
// report kinds (grouped lists, the lists with the charges of receivable
// titles, the summary by account heading, the bank-slip and duplicata
// forms) in the kind's order and then the chosen one. Entering a kind
// presets the ordering and the account type; F8 on the supplier or client
// filter searches one. The six chart buttons sit in `caixaBotoesGrafico`.
#include "finance/common/screens/TelaFiltroRelatorio.h"
#include "finance/reports/logic/RelatorioFinanceiro.h"
#include "finance/titles/logic/FiltroTitulos.h"
#include "ui/ReacoesFoco.h"

#include <map>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

class TFrmRelContaPagarReceber : public TelaFiltroRelatorio {
    Q_OBJECT
public:
    explicit TFrmRelContaPagarReceber(QWidget *parent = nullptr);

    // The filters as ticked; refused, naming the field, when a ticked
    // look-up has nothing chosen or a ticked code is empty.
    Resultado<FiltroTitulos> filtro() const;
    RelatorioFinanceiro::Tipo tipoEscolhido() const;
    RelatorioFinanceiro::Ordem ordemEscolhida() const;

    QCheckBox *ChTipoConta, *ChEspecieConta, *ChCodigoConta, *ChFornecedor, *ChTransportadora, *ChFuncionario,
        *ChCliente, *ChBanco, *ChAgencia, *ChNConta, *ChNCheque, *ChCodigoBarras, *ChTipoDoc, *ChNumeroDoc,
        *CHNNUMERO, *ChVenda, *ChDataVencimento, *ChDataPagamento, *ChDataEmissao, *ChEspecificacao, *ChCobranca,
        *ChDataDeposito, *ChEmpresa, *ChSituacao;
    QComboBox *DBLookupTipoConta, *DBLookupEspecieConta, *DBLookupFornecedor, *DBLookupTransportadora,
        *DBLookupFuncionario, *DBLookupCliente, *DBLookupBanco, *ComboTipoDoc, *DBLookupEspecificacao,
        *DBLookupCobranca, *DBLookupComboFilial, *ComboSituacao;
    QLineEdit *EditCodigoConta, *EditAgencia, *EditNConta, *EditNCheque, *EditCodigoBarras, *EditNumeroDoc,
        *EditNossoNumero, *EditVenda, *Data1, *Data2, *Data3, *Data4, *Data5, *Data6, *Data7, *Data8;
    QRadioButton *RB1, *RB2, *RB3, *RB4, *RB5, *RB6, *RB7, *RB8, *RB9, *RB10, *RB11, *RBVencimento, *RBDupCarteira,
        *RBResumoEspecificacao;
    QRadioButton *RB30, *RB31, *RB32, *RB33;
    QPushButton *BtnVisualizar, *BitBtn2;
    QWidget *caixaBotoesGrafico;
    // The chart buttons, in the order of mostraGrafico's `qual`.
    QPushButton *BitBtn5, *BitBtn1, *BitBtn3, *BitBtn4, *BitBtn6, *BitBtn7;

public slots:
    void BtnVisualizarClick();
    // Draws chart `qual` (0 all receivables, 1 all payables, 2 open
    // receivables, 3 open payables, 4 paid receivables, 5 paid payables).
    void mostraGrafico(int qual);

protected:
    void FormShow() override;

private:
    void carregaListas();
    void aplicaPreset(RelatorioFinanceiro::Tipo tipo);
    void pesquisaParte(bool cliente);

    std::map<QRadioButton *, RelatorioFinanceiro::Tipo> m_tipos;
    ReacoesFoco m_reacoes;
};
