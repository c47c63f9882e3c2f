#pragma once
// "Resumo do Movimento por produto" (screen 42): for one product and a
// period of the session company, the entries (goods-inward notes) and exits
// (sale documents printed "NF") with quantities, values, the current stock
// and the stock before the period; and the product reports of the period
// (exits of the product by sale, its entries by note, all products by
// note, products never sold, the most sold in four orders, sales by
// category).
//
// The product register and the stock screen open it on a product through
// the screen registry:
//
//     RegistroTelas::abre("TFrmResumoProduto", this, true, [codigo](QWidget *w) {
//         QMetaObject::invokeMethod(w, "mostraProduto", Q_ARG(int, codigo));
//     });
#include "registers/stock/logic/ResumoProduto.h"
#include "reports/RelatorioPagina.h"

#include <QDialog>
#include <QSqlDatabase>
#include <QStringList>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableWidget;

class TFrmResumoProduto : public QDialog {
    Q_OBJECT
public:
    explicit TFrmResumoProduto(QWidget *parent = nullptr);

    QLineEdit *MskDatIni, *MskDatFim;
    QComboBox *DBLookupComboBox1;
    QLabel *LblCodigoProduto;
    QPushButton *BitBtn1, *BtnVisualizar, *BitBtn2;
    QGroupBox *GrpOpcoes, *GrpOrdenacao;
    QRadioButton *RB1, *RB2, *RB3, *RB_04, *RBENTRADA, *RBCategoria;
    QRadioButton *RB10, *RB11, *RB12, *RB13;
    QTableWidget *DBGrid4, *DBGrid1;
    QLabel *LblQtdEntrada, *LblQtdSaida, *LblEstoqueAtual, *LblEstoqueAnterior;
    QLineEdit *EditTotalEntradas, *EditTotalSaidas;

    // The chosen product (PRODUTOS.CODPRODUTO), if any.
    std::optional<int> produto() const { return m_produto; }
    // The figures of the last movement run.
    const ResumoProduto::Movimento &movimento() const { return m_movimento; }

    // The report of the checked option over the period, or nothing when it
    // cannot be made (the reason was shown). Throws nothing.
    std::optional<Relatorio::Definicao> relatorio();

public slots:
    // Chooses the product and runs the movement at once.
    void mostraProduto(int codigo);
    // "2 - Movimento de ENTRADA e SAIDA".
    void BitBtn1Click();
    // "1 - Vi&sualizar Impressão".
    void BtnVisualizarClick();
    // F8: the product search.
    void pesquisaProduto();
    // F10: the stock screen as product picker.
    void escolheNoEstoque();

protected:
    // What a build of this screen for another program may read otherwise:
    // the figures and the lines of one product, the cost columns of the
    // most-sold report and the product search's keys.
    virtual ResumoProduto::Movimento calculaMovimento(QSqlDatabase db, int produto, int empresa, const QDate &inicio,
                                                      const QDate &fim);
    virtual ResumoProduto::Consulta consultaSaidas(int produto, int empresa, const QDate &inicio, const QDate &fim);
    virtual ResumoProduto::Consulta consultaEntradas(int produto, int empresa, const QDate &inicio, const QDate &fim);
    virtual bool abcComCusto() const { return true; }
    // The company whose sales the most-sold report ranks.
    virtual int empresaAbc(int empresa) const { return empresa; }
    virtual QStringList chavesPesquisa() const;

    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    bool escolheProduto(int codigo, bool avisa);
    void produtosPorNome(const QString &texto);
    void zeraFiguras();
    bool periodo(QDate &inicio, QDate &fim);
    bool exigeProduto();
    int empresa() const;
    void preencheGrade(QTableWidget *grade, const ResumoProduto::Consulta &consulta, const QStringList &campos);

    std::optional<int> m_produto;
    ResumoProduto::Movimento m_movimento;
    bool m_mostrado = false;
};
