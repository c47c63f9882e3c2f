#pragma once
// The pages of the product register that hang off the current product: the
// size grade ("Grade Tamanho"), the applications ("Tipo Aplicação"), the
// kit's components ("Kit Acessórios ") and the stock rows of every company.
// Each page shows the stored product the register is on when it comes into
// view or the register moves; every change is one transaction committed at
// once.
#include <QObject>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;
class TFrmProdutos;

// The pages' controls, which the register shows as its own too.
struct ControlesPaginasProduto {
    // "Grade Tamanho"
    QLabel *LblNomeGrade, *LblReferenciaGrade;
    QLineEdit *DBEdit24, *DBEdit25;
    QComboBox *DBComboBoxTamanho;
    QTableView *DBGridGrade; // the grade's grid ("DBGrid1" is the register's own)
    QPushButton *BtnNovo2, *BtnGrava2, *BitBtn11;
    QLabel *LblP, *LblM, *LblG, *LblGG;
    QComboBox *ComboBox1;
    QLineEdit *EditQtd, *EditNumero;
    QPushButton *BitBtn8;
    // "Kit Acessórios "
    QTableView *DBGrid3;
    QPushButton *BitBtn13, *BitBtn15, *BitBtn16;
    QLabel *Label72, *LblProdutoKit;
    // "Tipo Aplicação"
    QTableView *DBGrid2;
    QLineEdit *DBEdit27;
    QPushButton *BitBtn9, *BitBtn10, *BitBtn12;
    QLabel *LblProdutoAplicacao;
    // "Estoque Total por Empresa"
    QTableView *DBGrid5;
    QLabel *LblProdutoEstoque;
};

class PaginasProduto : public QObject, public ControlesPaginasProduto {
    Q_OBJECT
public:
    // Fills the register's pages TabSheet2 to TabSheet5.
    explicit PaginasProduto(TFrmProdutos *tela);

    // The stored product on view (0: none).
    int produtoAtual() const;

signals:
    // The size grade counted the product's stock again.
    void estoqueRecontado();

public slots:
    // "Grade Tamanho"
    void BtnNovo2Click();
    void BtnGrava2Click();
    void BitBtn11Click();
    void BitBtn8Click();
    // "Kit Acessórios "
    void BitBtn13Click();
    void BitBtn15Click();
    void BitBtn16Click();
    // "Tipo Aplicação"
    void BitBtn9Click();
    void BitBtn10Click();
    void BitBtn12Click();

private:
    void mostraPagina();
    QString valor(const char *coluna) const;
    bool permitido(int tagBotao) const;
    void mostraGrade();
    void mostraContagem(int p, int m, int g, int gg);
    void mostraKit();
    void mostraAplicacoes();
    void mostraEstoques();
    bool gradeDoProduto();
    int linhaEscolhida(QTableView *grade) const;

    TFrmProdutos *m_tela;
    QStandardItemModel *m_grade = nullptr, *m_kit = nullptr, *m_aplicacoes = nullptr, *m_estoques = nullptr;
    bool m_unidadeNova = false;
    bool m_aplicacaoNova = false;
};
