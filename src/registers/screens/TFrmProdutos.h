#pragma once
// The product register (screen 5): one PRODUTOS row per product with its
// codes, prices, fiscal data and flags. "&Novo (F12)" stores the new product
// at once, with its stock row of the session company, and opens it for
// editing; the bar code is zero-filled and checked on leaving its edit; a
// save runs the register's fourteen checks in order; a delete is refused
// while the product is in use and takes its stock rows of every company
// with it. The grant of the price-formation screen (16) shows or hides the
// cost data.
#include "ui/TFrmCadastroBase.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;

class TFrmProdutos : public TFrmCadastroBase {
    Q_OBJECT
public:
    explicit TFrmProdutos(QWidget *parent = nullptr);

    QTabWidget *PageControl1;
    QWidget *TabSheet1, *TabSheet2, *TabSheet3, *TabSheet4, *TabSheet5, *TS_SitTribut;
    QLabel *Label82;
    QTableView *DBGrid4;
    QComboBox *DBLookupComboBox1; // the supplier's name, in step with DBEdit15
    QComboBox *DBLookupComboBox8, *BoxNFE, *BoxPAF_ECF; // the tax situation, in step with DBLookupComboBox7
    QPushButton *BitBtn5;
    QLabel *DBText1, *DBText2, *DBText3, *DBText4;

    // Whether the cost data shows (the grant of screen 16, read on opening).
    bool custoVisivel() const { return m_custoVisivel; }

public slots:
    void BtnNovoProdutoClick();
    void BtnExcluirProdutoClick();
    void BitBtn5Click();
    // The bar-code check run when the bar-code edit is left; false keeps the
    // focus in it.
    bool DBEdit9Exit(bool gravando = false);

protected:
    void editaRegistro() override;
    bool antesDeGravar() override;
    void depoisDeGravar() override;
    bool podeFechar() override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void aplicaGrantCusto();
    void mostraEstoque();
    void sincronizaFornecedor();
    void sincronizaTributo();
    void carregaListas();
    QWidget *controle(const QString &nome) const;
    QVariantMap valoresDigitados() const;
    bool m_custoVisivel = false;
};
