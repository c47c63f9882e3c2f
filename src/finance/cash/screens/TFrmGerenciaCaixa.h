#pragma once
// The cash book (screen 13): the cash rows of one period, company and till
// with their total credits, total debits and final balance; the till day
// (opening, closing with the day's balance proposed, withdrawal, supply)
// for the session company and this workstation's till; the period search,
// the summary by account heading, the printed listing, a row altered by a
// user with CONTACESSO "SIM", a row's receipt and the delete button's
// explanation (cash rows are reversed, never deleted here), and the
// current year's credits or debits by month as a bar chart over the screen.
#include "finance/cash/logic/Caixa.h"
#include "finance/common/logic/GraficosFinanceiros.h"
#include "reports/RelatorioPagina.h"

#include <QDialog>

class ListaPesquisa;
class PainelGrafico;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class TFrmLancaCaixa;

class TFrmGerenciaCaixa : public QDialog {
    Q_OBJECT
public:
    explicit TFrmGerenciaCaixa(QWidget *parent = nullptr);

    // What the screen shows now.
    const Caixa::Periodo &periodo() const { return m_periodo; }
    const Caixa::Totais &totais() const { return m_totais; }
    int linhasListadas() const;
    // The printed listing of what is shown, and the summary of a period.
    Relatorio::Definicao listagem() const;
    Relatorio::Definicao relatorioResumo(const Caixa::Periodo &p) const;
    // Shows `p` in the list, the totals and LblDatas (the period search).
    void mostraPeriodo(const Caixa::Periodo &p);

    QTableView *DBGrid1;
    QMenu *PopupMenu1;
    QAction *Alteraremitindorecibo1;
    QAction *Fechar1;
    QLabel *LblDatas;
    QLineEdit *DBEdit2;
    QLineEdit *DBEdit3;
    QLineEdit *DBEdit4;
    QPushButton *BtnLocalizar;
    QPushButton *BtnVisualizarResumo;
    QPushButton *BtnAbreCaixa;
    QPushButton *BtnFechaCaixa;
    QPushButton *BtnSangria;
    QPushButton *BitBtn1;
    QPushButton *BtnExcluir;
    QPushButton *BtnImprimir;
    QPushButton *BitBtn3;
    QPushButton *BitBtn2;
    QPushButton *BitBtn4;
    QPushButton *BtnVoltar;
    PainelGrafico *PainelDBChart1;

public slots:
    void BtnLocalizarClick();
    void BtnVisualizarResumoClick();
    virtual void BtnAbreCaixaClick();
    virtual void BtnFechaCaixaClick();
    void BtnSangriaClick();
    void BtnSuprimentoClick();
    void DBGrid1DblClick();
    void Alteraremitindorecibo1Click();
    virtual void BtnExcluirClick();
    void BtnImprimirClick();
    void BitBtn3Click();
    virtual void BitBtn2Click();
    void BitBtn4Click();
    void BtnVoltarClick();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

    bool permitido(int tag);
    // This workstation's till and the session company; false (with the
    // message shown) when the parameters hold no valid till number.
    bool caixaDaEstacao(int *empresa, int *processo);
    void operacao(Caixa::Operacao op);
    int codigoSelecionado() const;
    void mostraHoje();
    // The entry form of a day operation (the till's confirms through its
    // fiscal printer).
    virtual TFrmLancaCaixa *novoLancamento();

private:
    bool pedePeriodo(Caixa::Periodo *p);
    void atualizaTotais();
    void mostraGrafico(GraficosFinanceiros::Grafico g);
    void graficoFechado();

    ListaPesquisa *m_lista;
    Caixa::Periodo m_periodo;
    Caixa::Totais m_totais;
};
