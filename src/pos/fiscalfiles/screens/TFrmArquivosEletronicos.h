#pragma once
// The till's electronic-files screen ("Arquivos Eletronicos"): the PAF
// mirror tables, one page each, and their rebuild buttons, which other
// screens also click as procedures. A rebuild that fails says why and
// leaves the mirror as it was (pos/fiscalfiles/logic/EspelhosPaf.h).
#include <QDialog>

class QLabel;
class QPushButton;
class QSqlQueryModel;
class QTabWidget;
class QTableView;

class TFrmArquivosEletronicos : public QDialog {
    Q_OBJECT
public:
    explicit TFrmArquivosEletronicos(QWidget *parent = nullptr);

    QTabWidget *PageControl1 = nullptr;
    QTableView *DBGridR001 = nullptr, *DBGridProdutos = nullptr, *DBGridReducoes = nullptr, *DBGridR004 = nullptr,
               *DBGridItensR004 = nullptr, *DBGridEstoque = nullptr;
    QPushButton *BtnAtualizaR1 = nullptr, *BtnAtualizaProduto = nullptr, *BtnAtualizaOperacoes = nullptr,
                *BtnOrcamento = nullptr, *BtnItens = nullptr, *BtnEstoque = nullptr, *BtnProdutos = nullptr,
                *BtnFechar = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void criaControles();
    // Rebuilds a mirror; false (the reason shown) when it failed.
    bool reconstroi(int espelho);
    void abreR001();
    void abreProdutos();
    void abreReducoes();
    void abreR004();
    void abreItensR004();
    void abrePagina(int pagina);
    void fechaGrades();

    QSqlQueryModel *m_r001 = nullptr, *m_produtos = nullptr, *m_reducoes = nullptr, *m_r004 = nullptr,
                   *m_itens = nullptr;
};
