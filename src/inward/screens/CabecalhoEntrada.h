#pragma once
// The goods-inward note's header ("Entrada"): the fields the document base
// binds to their columns, the lists beside them (branch, supplier, carrier,
// transaction, payment type, kind, CFOP), their layout, and what each field
// checks and fills when the user enters or leaves it. What is chosen in a
// list goes to the note through `definido`.
#include "ui/TFrmDocumentoBase.h"

#include <QGroupBox>
#include <QVariant>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;

class CabecalhoEntrada : public QGroupBox {
    Q_OBJECT
public:
    // A header field of the document base, bound to its column, in its area.
    using FabricaCampo =
        std::function<TFrmDocumentoBase::Campo &(const QString &coluna, const QString &nome, const QString &rotulo)>;
    // The fields are made by `campo` in `area`; `mensagem` shows the hints;
    // `valor` reads a column of the note.
    CabecalhoEntrada(QWidget *area, const FabricaCampo &campo, QLabel *mensagem,
                     std::function<QVariant(const QString &)> valor, QWidget *parent);

    QLineEdit *DBEdit2, *DBEdit3, *DBEditCodVendedor, *DBEditFornecedor, *DBEdit6, *DBEdit11, *DBEditCFOP,
        *DBEditValorFrete, *DBEdit9, *DBEdit12, *DBE_Chave_Acesso, *DBE_Serie_NF, *DB_Modelo_NF;

    QComboBox *DBLookupFilial, *DBLookupFornecedor, *DBLookupTransPortadora, *DBLookupComboBox3, *DBLookupComboBox4,
        *DBComboBox1, *DBLookupComboBox1;

    void carregaListas();
    // The lists on the note's values.
    void mostra(const Documento &d);
    // The fields and lists an edit opens.
    void habilita(bool sim);
    bool contem(const QObject *w) const;
    // The fields and lists in the order Tab walks them.
    QList<QWidget *> ordem() const;

    // Entering `w` (a field of the header): its hint, its default.
    void entra(QWidget *w);
    // Leaving `w`: false keeps the user in it (the reason was shown).
    bool sai(QWidget *w);
    // F8 on `w`: the supplier's or the carrier's search; false when `w` has none.
    bool pesquisa(QWidget *w);
    // What an item needs of the header; `completo` asks the series and model
    // too. False (the reason shown, the field focused) when it lacks.
    bool verificaParaItem(bool completo);
    // What "&Gravar F2" needs of the header (supplier, carrier, payment
    // type): false (the reason shown, the field focused) when it lacks.
    bool verificaParaGravar();
    // The supplier search by code and name: the supplier chosen.
    std::optional<int> procuraFornecedor();
    // The supplier `controle` in the note.
    void escolheFornecedor(int controle);

signals:
    void definido(const QString &coluna, const QVariant &valor);
    void fornecedorEntrado();   // the supplier code was entered or clicked
    void transacaoMudou();      // the transaction was chosen or entered
    void transportadoraMudou(); // the carrier was chosen

private:
    void monta(QWidget *area);
    void pesquisaFornecedor();
    void pesquisaTransportadora();
    void avisa(const QString &m);

    QLabel *m_mensagem;
    std::function<QVariant(const QString &)> m_valor;
    bool m_editando = false;
};

// The note's totals ("Total dos Produtos"): read-only fields of the header
// table and the note's total.
class TotaisEntrada : public QGroupBox {
    Q_OBJECT
public:
    TotaisEntrada(const CabecalhoEntrada::FabricaCampo &campo, QWidget *parent);

    QLineEdit *DBEditTotalProdutos, *DBEditDespesas, *DBEditValorTotal, *DBEditTotalIPI, *DBEditDesconto;
};
