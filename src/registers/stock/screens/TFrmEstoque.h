#pragma once
// The stock screen (screen 12): the session company's stock rows with their
// live searches, loose entries and exits, the deletion of a stock row, the
// product search, the price panel, the three listings with their totals,
// the movement summary and the ranking of the best or worst sellers of a
// period as a pie chart.
//
// It is also a product picker: the product register and the movement summary
// open it with escolhe(), which returns the product of the row the user
// closed it on with "&Fechar (F9)" (nothing when closed any other way);
// goods inward (F10) opens it through the screen registry and reads that
// product's bar code in the property "CodBarrasEscolhido" and its code in
// "CodigoEscolhido".
#include "registers/stock/logic/ControleEstoque.h"
#include "registers/stock/logic/RankingVendas.h"
#include "registers/stock/screens/PainelRankingEstoque.h"
#include "registers/products/screens/TFrmPesquisaProduto.h"
#include "reports/RelatorioPagina.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <utility>
#include <optional>

class ListaPesquisa;
class QChart;
class QChartView;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableView;
class QTimer;

class TFrmEstoque : public QDialog {
    Q_OBJECT
    Q_PROPERTY(QVariant CodBarrasEscolhido READ CodBarrasEscolhido)
    Q_PROPERTY(QVariant CodigoEscolhido READ CodigoEscolhido)
public:
    explicit TFrmEstoque(QWidget *parent = nullptr);
    ~TFrmEstoque() override;

    // Opens the screen modally under the user's grant as a product picker.
    static std::optional<ProdutoEscolhido> escolhe(QWidget *parent);

    // The product chosen by "&Fechar (F9)" (nothing until then, or when the
    // list was empty).
    std::optional<ProdutoEscolhido> escolhido() const { return m_escolhido; }
    // Its bar code as text; invalid while nothing was chosen.
    QVariant CodBarrasEscolhido() const { return m_escolhido ? QVariant(m_escolhido->codigoBarras) : QVariant(); }
    QVariant CodigoEscolhido() const { return m_escolhido ? QVariant(m_escolhido->codigo) : QVariant(); }
    // The product code the screen is working on (the current row's, or the
    // one the product search found), as handed to the product register and
    // the movement summary in their "CodProdutoEscolhido" property.
    QString CodProdutoEscolhido() const { return m_codProdutoEscolhido; }

    ListaPesquisa *IBQyEstoque() const { return m_lista; }
    // The listing of the last "Estoque =" or "Listagem de produtos" run.
    const Relatorio::Definicao &ultimaListagem() const { return m_listagem; }
    // The totals of the last listing's rows, added up afresh (the listing
    // adds them up itself as it lays its rows out).
    ControleEstoque::Totais ultimosTotais() const;
    // The slices of the last ranking.
    const QVector<RankingVendas::Linha> &ranking() const { return PanelRanking->ranking(); }
    QChart *grafico() const { return PanelRanking->grafico(); }

    QLabel *LblFilial;
    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8;
    QTableView *DBGrid1;
    QPushButton *b_new, *ExcluirItem, *Devolucao, *Saida, *Pesquisa, *EstoqueBaixo, *ProdutosOrdemCodigo, *BtnPreco,
        *BtnMovimento, *BitBtn2, *BtnFechar;
    QLabel *PanelAguarde;
    QGroupBox *PNLMUDAPRECO;
    QLabel *Label24, *Label11;
    QLineEdit *DBEdit16, *DBEdit1, *DBEdit2, *DBEdit3;
    QPushButton *Button1, *Button5;
    PainelRankingEstoque *PanelRanking; // the ranking page
    QLineEdit *MskDatIni, *MskDatFim;
    QRadioButton *RB1, *RB2;
    QPushButton *BtnRanking, *BitBtn1;
    QChartView *DBChart1;

public slots:
    void b_newClick();
    void ExcluirItemClick();
    void DevolucaoClick();
    void SaidaClick();
    void PesquisaClick();
    void EstoqueBaixoClick();
    void ProdutosOrdemCodigoClick();
    void BtnPrecoClick();
    void BtnMovimentoClick();
    void BitBtn2Click();
    void BtnRankingClick();
    void BitBtn1Click();
    void BtnFecharClick();
    void DBGrid1DblClick();
    void Button1Click();
    void Button5Click();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

    // For a screen built on this one: the grid's columns (field, title), in
    // their order, and the search a box runs as its text changes.
    using ColunaGrade = std::pair<QString, QString>;
    void defineColunas(const QList<ColunaGrade> &colunas) { m_colunas = colunas; }
    void defineBusca(QLineEdit *campo, ControleEstoque::Busca b);

private:
    struct CampoBusca;
    // The statement of a search; a refusal is shown (none).
    std::optional<ControleEstoque::Consulta> consulta(ControleEstoque::Busca b, const QString &texto);
    void busca(ControleEstoque::Busca b, const QString &texto);
    void limpaBuscas(QLineEdit *entrando);
    void saiDaBusca(QLineEdit *campo);
    void SincronizaProduto();
    bool verificaAcesso();
    void movimentoAvulso(bool entrada);
    void listagem(int tag, ControleEstoque::Busca b, const QString &texto);
    void mostraAguarde(bool mostra);
    void fechaPainelPreco(bool atualiza);
    void atualizaLista();
    int empresa() const;

    ListaPesquisa *m_lista;
    QStackedWidget *m_area;
    QTimer *Timer1;
    std::vector<CampoBusca> m_campos;
    QList<ColunaGrade> m_colunas;
    QString m_codProdutoEscolhido;
    std::optional<ProdutoEscolhido> m_escolhido;
    Relatorio::Definicao m_listagem;
    ControleEstoque::Consulta m_consultaListagem;
    int m_precoProduto = 0;
    QString m_precoBarras;
};
