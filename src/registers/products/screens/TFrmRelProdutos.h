#pragma once
// "Vendral - Relatório de Produtos por Categoria e Fornecedor" (screen 48):
// stock and price listings of the session company's products and shelf
// labels, from one query narrowed by the ticked filters, in the chosen
// order; the bulk price increase (RB_Majora, Edit_Majora) through the
// grant of the price-formation screen (16); and the fill of missing
// categories and suppliers.
#include "registers/products/logic/RelatorioProdutos.h"

#include <QDialog>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSqlQueryModel;
class QTableView;
class QTimer;

class TFrmRelProdutos : public QDialog {
    Q_OBJECT
public:
    explicit TFrmRelProdutos(QWidget *parent = nullptr);
    ~TFrmRelProdutos() override;

    // Filter box "Opções [F8] Consulta Produtos "
    QGroupBox *GroupBox1;
    QCheckBox *CheckProduto, *CheckFornecedor, *CheckCategoria, *CheckSubCategoria, *CheckMarca, *CheckCor;
    QComboBox *ComboBoxProdutos, *DBLookupFornecedor, *DBLookupCategoria, *DBLookupSubCategoria, *DBLookupMarca,
        *DBLookupCor;
    QCheckBox *ChCodigoProduto, *ChCodigoBarras, *ChDataValidade, *ChDataAlteracao;
    QLineEdit *EditCodigoProduto, *EditCodigoBarras, *Data1, *Data2, *data3, *data4;
    QCheckBox *CheckBox1SALDOESTOQUE, *CheckBox1estoquenegativo, *CheckBox1estoquezero, *CheckBox1qunatestoque;
    QLineEdit *estoqueEdit1;
    QCheckBox *CHMINIMO;

    // "Tipo de Relatório"
    QRadioButton *RB1, *RB2, *RB3, *RB4, *RB5, *RB6, *RB7, *RB8, *RB9, *RB_1, *RBForneced, *RBInventario, *RBGeral1,
        *RBSimplesConferencia, *RB_Majora, *RB_Tabela_Preco;
    QLineEdit *EditComecoEtiqueta, *EditEtiquetaVarejoAtacado, *EditQtdA4_251, *EditQtdA4_251SP, *EditRB_1,
        *Edit_Majora;
    QCheckBox *RB9_SemBarras, *CBSemPreco;

    // "Ordenação"
    QRadioButton *RBORDEMFOR, *RB21, *RB22, *RBLocalizacao, *RB20, *RBCodigoProduto;

    QPushButton *BitBtn1, *BitBtn3, *BitBtn4;
    QTableView *DBGrid1;
    QLabel *Panel1;

    // The kind and ordering chosen on the screen.
    RelatorioProdutos::Tipo tipo() const;
    RelatorioProdutos::Ordenacao ordenacao() const;
    // The filters as ticked; nothing (after its message) when an input is
    // not valid.
    std::optional<RelatorioProdutos::Filtros> filtros();

public slots:
    void BitBtn1Click(); // "&Visualizar"
    void BitBtn4Click(); // "Preencher campos vazios para Categoria e Fornecedor"
    void FormShow();
    void PesquisaProduto();
    void PesquisaFornecedor();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

    // For a build of this screen for another program.
    void mostraAguarde(bool mostra);
    // Shows the statement's rows in the grid; false (after the message)
    // when it fails or finds nothing.
    bool abreGrade(const RelatorioProdutos::Consulta &c);
    // The box holding the first label's position for a labels kind.
    QLineEdit *caixaInicioEtiqueta(RelatorioProdutos::Tipo t) const;
    // The product picker with these search keys, starting on `chave`: the
    // product chosen goes into the product filter, which is then marked.
    void escolheProduto(const QStringList &chaves, int chave);

private:
    void montaTela();
    void ligaFiltros();
    void tipoEscolhido(QRadioButton *rb);
    void estoqueEscolhido(QCheckBox *marcado);
    void carregaProdutos();
    std::optional<int> inicioEtiqueta(QLineEdit *edit);
    void majoraPreco();
    void saiMajora(); // leaving Edit_Majora checks the percentage

    QButtonGroup *m_tipos;
    QButtonGroup *m_ordens;
    QSqlQueryModel *m_grade;
    QTimer *z;
    bool m_mudandoProduto = false;
};
