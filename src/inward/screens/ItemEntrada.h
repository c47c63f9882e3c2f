#pragma once
// The goods-inward note's item entry ("Itens"): quantity, bar code, the
// product's description, purchase price, line total, IPI and ICMS, with the
// buttons that launch and return items. The bar code finds the product
// (F8 searches the products, F10 picks in the stock); leaving a field checks
// and completes what it holds.
#include "inward/logic/EntradaMercadoria.h"
#include "registers/products/logic/Series.h"

#include <QGroupBox>
#include <functional>
#include <optional>
#include <tuple>

class QAbstractItemView;
class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

class ItemEntrada : public QGroupBox {
    Q_OBJECT
public:
    // What the item entry reads of the screen's note.
    struct Nota {
        std::function<int()> codigo;             // the note's CODENTRADA (0: none)
        std::function<int()> linha;              // COD_ID of the grid's current line, -1 when none
        std::function<QString()> transacaoPreco; // the price rule of the note's transaction
        QWidget *semItens;                       // focused when there is no item to delete
    };
    // `mensagem` shows the hints.
    ItemEntrada(QLabel *mensagem, Nota nota, QWidget *parent);

    QLineEdit *DBEdit18, *DBEdit19, *DBEdit20, *DBEdit21, *DBEdit22, *DBEditIPI, *DBEditICMS;
    QPushButton *BtnLancarItens, *BtnLancaItem, *BtnDevolucao;

    bool inserindo() const { return m_inserindo; }
    // An item being inserted with something typed in it (its bar code).
    bool digitado() const;
    const EntradaMercadoria::Item &item() const { return m_item; }
    // A new item, its fields open.
    void novo();
    void cancela();
    void habilita(bool sim);
    bool contem(const QObject *w) const;
    // The fields and the launch button in the order Tab walks them.
    QList<QWidget *> ordem() const;

    // The bar code typed: the product found (its item shown) or, with the
    // reason shown, false.
    bool saiCodigoBarras();
    void entra(QWidget *w);
    // Leaving `w`: false keeps the user in it (the reason was shown).
    bool sai(QWidget *w);
    // F8 and F10 on the bar code; false when `tecla` on `w` is none of them.
    bool pesquisa(QWidget *w, int tecla);
    // The item as typed launched in the stored note `nota` together with its
    // header as typed (LancaItemNaNota): the bar code found again if it
    // changed, each value checked, then the header's amounts (a refusal
    // focuses `campoDosValores`). Nothing (the reason shown) when refused or
    // failed.
    std::optional<std::pair<EntradaMercadoria::Item, EntradaMercadoria::Lancamento>> lanca(const Documento &nota,
                                                                                            QWidget *campoDosValores);
    // The bar code is being checked again by `lanca` (its messages move the focus).
    bool verificando() const { return m_verificando; }
    // Enter on `foco` as a scanner user fills the item: from the bar code to
    // the quantity, from the quantity to the price; false elsewhere.
    bool avancaComEnter(QWidget *foco);
    // The item as typed, each value checked: nothing (the reason shown, the
    // field focused) when one is refused.
    std::optional<EntradaMercadoria::Item> le();

    // The lines of the grid: delete with or without returning the stock,
    // the line's sequence number, its serial numbers.
    void BtnDevolucaoClick();
    void ExcluirItemClick();
    void NumeroSequenciaClick();
    void ListaSeries();

    // Serials deleted from an item's list while the note is edited: they go
    // in the note's save (its transaction deletes them) and come back when
    // the edit is abandoned. A deletion of their item takes them with it.
    const QList<Series::Serie> &seriesExcluidas() const { return m_seriesExcluidas; }
    void gravaSeriesExcluidas(Transaction &tx) const;
    void descartaSeriesExcluidas() { m_seriesExcluidas.clear(); }
    // The grid's popup ("Excluir Item", "Número de sequência do Item",
    // "Fechar") and its double click (the item's serials).
    std::tuple<QAction *, QAction *, QAction *> menuDaGrade(QAbstractItemView *grade);

signals:
    // A register the user asked for from here ("TFrmProdutos").
    void cadastroPedido(const QString &classe);
    // Lines were deleted: the note is read again.
    void itensMudaram();

private:
    void mostra();
    void pesquisaProduto();
    void escolheNoEstoque();

    QLabel *m_mensagem;
    Nota m_nota;
    bool m_inserindo = false;
    bool m_editando = false;
    QList<Series::Serie> m_seriesExcluidas;
    bool m_verificando = false;
    EntradaMercadoria::Item m_item;
};
