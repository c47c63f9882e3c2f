#pragma once
// The client register's pages of history: the purchases ("Compras"), the
// deleted documents ("Pedidos Deletados") and the "Outros" list (kept on the
// screen only). Each page adds itself to the register's tabs and reads the
// client shown through `cliente` (null when none).
#include <QModelIndex>
#include <QVariant>
#include <QWidget>
#include <functional>

class ModeloCompras;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;

class PaginaCompras : public QWidget {
    Q_OBJECT
public:
    PaginaCompras(std::function<QVariant()> cliente, QTabWidget *abas);

    QTableView *DBGridCompras;
    QPushButton *BtnCores;

    // The client's purchases read again.
    void abre();
    // The double-click hint, as the pre-sale closing is there or not.
    void atualizaDica();
    void BtnCoresClick();
    // Double click: the pre-sale closing on that document.
    void AbreFechamento(const QModelIndex &indice);

private:
    std::function<QVariant()> m_cliente;
    QTabWidget *m_abas;
    ModeloCompras *m_compras;
};

class PaginaPedidosDeletados : public QWidget {
    Q_OBJECT
public:
    // `permitido` answers whether the user may use the button of that tag.
    PaginaPedidosDeletados(std::function<QVariant()> cliente, std::function<bool(int)> permitido, QTabWidget *abas);

    QTableView *DBGrid2;
    QPushButton *BtnExcluirSelecionado, *BtnImpressaoRegistros;
    QPushButton *BtnPrimeiroDeletado, *BtnAnteriorDeletado, *BtnProximoDeletado, *BtnUltimoDeletado;

    void abre();
    void atualizaBotoes(bool cliente);
    void BtnExcluirSelecionadoClick();
    void BtnImpressaoRegistrosClick();

private:
    void move(int para); // 0 first, 1 previous, 2 next, 3 last

    std::function<QVariant()> m_cliente;
    std::function<bool(int)> m_permitido;
    ModeloCompras *m_deletados;
};

class PaginaOutros : public QWidget {
    Q_OBJECT
public:
    explicit PaginaOutros(QTabWidget *abas);

    QTableView *GridOutros;
    QLineEdit *EditOutrosDescricao, *EditOutrosQuantidade, *EditOutrosValor, *EditOutrosEntrada, *EditOutrosDevolucao;
    QPushButton *BtnOutrosGravar, *BtnOutrosExcluir, *BtnOutrosVoltar, *BtnOutrosNovo;

signals:
    // "&Voltar": back to the client's data.
    void voltar();
};
