#pragma once
// The product picker: every screen that asks for a product opens it
// (the product register, goods inward, the stock screen, the reports, the
// movement summary, the sale screen). It lists PRODUTOS, narrows the list as
// the user types by the chosen key, and hands back the chosen product.
#include "registers/products/logic/PesquisaProdutos.h"

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

class ListaPesquisa;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QTabWidget;
class QTableView;

struct ProdutoEscolhido {
    int codigo = 0;          // PRODUTOS.CODPRODUTO
    QString codigoBarras;    // PRODUTOS.CODBARRAS
    QString descricao;       // PRODUTOS.DESCRICAO
    double quantidade = 1;   // "Quantidade para o PDV"
};

class TFrmPesquisaProduto : public QDialog {
    Q_OBJECT
public:
    // The key indexes have fixed meanings: 0 bar code, 1 name prefix, 2 sale
    // price, 3 supplier code, 4 name fragment, 5 category; 6 manufacturer and
    // 7 original number are served only by the opener's search.
    struct Opcoes {
        QStringList chaves;  // the key texts, in index order
        int chave = 1;       // the key selected at opening
        // The opener's search button ("Pesquisar"): the statement for the
        // selected key and text, nothing to leave the list as it is, or the
        // refusal to show. The statement gives at least CODPRODUTO,
        // CODBARRAS and DESCRICAO.
        std::function<ConsultaDigitada(int chave, const QString &texto)> pesquisa;
    };

    explicit TFrmPesquisaProduto(QWidget *parent = nullptr);
    ~TFrmPesquisaProduto() override;

    // Opens the picker modally; the chosen product, or nothing when the user
    // cancels or the list is empty.
    static std::optional<ProdutoEscolhido> escolhe(QWidget *parent, const Opcoes &opcoes);

    void setOpcoes(const Opcoes &opcoes);
    // The product on the list's current row (nothing when the list is empty).
    std::optional<ProdutoEscolhido> produtoAtual() const;
    ListaPesquisa *IBQyPesquisa() const { return m_lista; }

    QTabWidget *PageControl1;
    QWidget *TabSheet1, *TabSheet2;
    QComboBox *CboChave;
    QLineEdit *EdtNome;
    QPushButton *BotPesquisa, *BotOk, *BotCancelar;
    QLineEdit *EditQtd, *EditValor;
    QLabel *LblPreco;
    QCheckBox *CheckBox1;
    QTableView *GrdPesquisa, *DBGrid2;

public slots:
    void BotPesquisaClick();
    void BotOkClick();
    void EdtNomeChange(const QString &texto);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void abre(const ConsultaProdutos &c);
    // Opens the statement given; shows the refusal instead.
    void abreSeHouver(const ConsultaDigitada &c);
    void mostraColunas();
    void atualizaAplicacoes();
    void moveLinha(int passo);

    Opcoes m_opcoes;
    ListaPesquisa *m_lista;
    QSqlQueryModel *IBQyAplicacao;
    int m_aplicacoesDe = -1; // product whose applications are shown
};
