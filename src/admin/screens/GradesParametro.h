#pragma once
// The parameters screen's grid pages: the sales with their lines and the
// tills' sale in progress (editable, each change saved at once), the
// commissions, the sale plans and the transactions.
#include <QObject>

class QSqlQueryModel;
class QSqlTableModel;
class QTableView;
class QWidget;

class GradesParametro : public QObject {
public:
    // The pages' messages are shown over `janela`.
    explicit GradesParametro(QWidget *janela);

    QWidget *paginaVendas();        // "Vendas"
    QWidget *paginaAuxilioVendas(); // "Auxilio Vendas"
    QWidget *paginaComissoes();     // "Comissões"
    QWidget *paginaGrade(QTableView **grade, const QString &nome);

    QTableView *DBGridVendas = nullptr, *DBGridItens = nullptr, *DBGridAuxilioVenda = nullptr,
               *DBGridAuxilio = nullptr;
    QTableView *DBGridTipoVenda = nullptr, *DBGridTipoDocumento = nullptr;

    // Reads every grid again.
    void abre();
    // The lines of the sale chosen in "Vendas".
    void atualizaItens();
    // After the purges of the pop-up menu.
    void releAuxilio();
    void releComissoes();

private:
    QWidget *m_janela;
    QSqlQueryModel *m_vendas = nullptr;
    QSqlQueryModel *m_itens = nullptr;
    QSqlTableModel *m_auxilioVenda = nullptr;
    QSqlTableModel *m_auxilio = nullptr;
    QSqlQueryModel *m_comissao = nullptr;
    QSqlQueryModel *m_tipoVenda = nullptr;
    QSqlQueryModel *m_tipoDocumento = nullptr;
    int m_linhaComissao = -1;
};
