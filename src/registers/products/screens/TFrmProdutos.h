#pragma once
// The product register (screen 5): one PRODUTOS row per product with its
// codes, prices, fiscal data and flags. "&Novo (F12)" stores the new product
// at once, with its stock row of the session company, and opens it for
// editing; the bar code is zero-filled and checked on leaving its edit; a
// save runs the register's fourteen checks in order; a delete is refused
// while the product is in use and takes its stock rows of every company
// with it. The grant of the price-formation screen (16) shows or hides the
// cost data. Beside the record's life cycle it finds products by bar code,
// manufacturer code and original number (F3, F5, F6) and through the product
// picker (F7), helps single fields as they are entered and left, opens price
// formation, the movement summary, the stock screen, the code registers
// that its lists show, the supplier register and the product reports,
// counts its records, and keeps four pages that hang off the product: the
// size grade, the applications, the kit's components and the stock of every
// company.
#include "registers/products/screens/PaginasProduto.h"
#include "ui/register/TFrmCadastroBase.h"

#include <memory>

class AjudasCamposProduto;
class ListasProduto;
class PaginasProduto;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;
class QTimer;

class TFrmProdutos : public TFrmCadastroBase, public ControlesPaginasProduto {
    Q_OBJECT
public:
    explicit TFrmProdutos(QWidget *parent = nullptr);
    ~TFrmProdutos() override;

    QTabWidget *PageControl1;
    QWidget *TabSheet1, *TabSheet2, *TabSheet3, *TabSheet4, *TabSheet5, *TS_SitTribut;
    QLabel *Label82;
    QTableView *DBGrid4;
    QComboBox *DBLookupComboBox1; // the supplier's name, in step with DBEdit15
    QComboBox *DBLookupComboBox8, *BoxNFE, *BoxPAF_ECF; // the tax situation, in step with DBLookupComboBox7
    QPushButton *BitBtn5;
    QLabel *DBText1, *DBText2, *DBText3, *DBText4;

    // Finds and neighbouring screens.
    QPushButton *BitBtn14, *BtnConsultafabricante, *BitBtn19, *BitBtn17;
    // The registers behind the lists (category, subcategory, brand, colour,
    // supplier) and the product reports, each under its screen's grant.
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *BitBtn6, *BitBtn4, *BitBtn7;
    // Status bar: "Produtos" ("Panel0"), the record counter ("Panel1") and
    // the focused field's hint.
    QLabel *Panel0, *Panel1;
    QTimer *Timer2; // the status bar's double click: one product forward per tick


    // Whether the cost data shows (the grant of screen 16, read on opening).
    bool custoVisivel() const { return m_custoVisivel; }

public slots:
    void BtnNovoProdutoClick();
    void BtnExcluirProdutoClick();
    void BitBtn5Click();
    // The bar-code check run when the bar-code edit is left; false keeps the
    // focus in it.
    bool DBEdit9Exit(bool gravando = false);
    // The product code left by the user: an empty code, or (while a new
    // product is inserted) a code another product was stored with meanwhile,
    // is said; the taken code is cleared, and the save draws the next free one.
    void DBEdit1Exit();

    // Finds.
    void BitBtn14Click();
    void BtnConsultafabricanteClick();
    void BitBtn19Click();
    void BtnAjudaClick();
    void BitBtn17Click();
    void Timer1Timer(); // the record counter
    void Timer2Timer();

protected:
    void editaRegistro() override;
    bool antesDeGravar() override;
    void depoisDeGravar() override;
    bool podeFechar() override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void localiza() override;

private:
    // Finds and field aids.
    void montaAjudas();
    void procuraPor(const QString &coluna, const QString &prompt, const QString &naoEncontrado);
    bool recusaSeEditando();
    // Opens the screen `classe` under its grant; the lists are read again
    // afterwards, so a row added there can be chosen at once.
    void abreCadastro(const QString &classe);
    void vaiParaProduto(int codigo);
    // The field aids work on the register's fields and row as its own code.
    friend class AjudasCamposProduto;
    std::unique_ptr<AjudasCamposProduto> m_ajudas;
    // The pages that hang off the product.
    PaginasProduto *m_paginas = nullptr;
    int produtoAtual() const;
    bool m_produtoNovo = false; // a product stored by "Novo" and not yet saved
    // The products counted for the record counter, recounted when the
    // register opens, saves or deletes (-1: to be counted).
    int m_totalProdutos = -1;

    void aplicaGrantCusto();
    void mostraEstoque();
    ListasProduto *m_listas = nullptr;
    QWidget *controle(const QString &nome) const;
    QVariantMap valoresDigitados() const;
    bool m_custoVisivel = false;
};
