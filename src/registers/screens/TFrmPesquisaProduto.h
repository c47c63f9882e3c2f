#pragma once
// The product picker: every screen that asks for a product opens it
// (the product register, goods inward, the stock screen, the reports, the
// movement summary, the sale screen). It lists PRODUTOS, narrows the list as
// the user types by the chosen key, and hands back the chosen product.
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

struct ProdutoEscolhido {
    int codigo = 0;          // PRODUTOS.CODPRODUTO
    QString codigoBarras;    // PRODUTOS.CODBARRAS
    QString descricao;       // PRODUTOS.DESCRICAO
    double quantidade = 1;   // "Quantidade para o PDV"
};

// A statement over PRODUTOS with its bound values.
struct ConsultaProdutos {
    QString sql;
    QVariantList valores;
};

class TFrmPesquisaProduto : public QDialog {
    Q_OBJECT
public:
    // The key indexes have fixed meanings: 0 bar code, 1 name prefix, 2 sale
    // price, 3 supplier code, 4 name fragment, 5 category; 6 manufacturer and
    // 7 original number are served only by the opener's search.
    struct Opcoes {
        QStringList chaves;  // the key texts, in index order
        int chave = 1;       // the key selected at opening
        // The opener's search button ("Pesquisar"): the statement for the
        // selected key and text, or nothing to leave the list as it is. It may
        // throw DbError with a message to show.
        std::function<std::optional<ConsultaProdutos>(int chave, const QString &texto)> pesquisa;
    };

    explicit TFrmPesquisaProduto(QWidget *parent = nullptr);
    ~TFrmPesquisaProduto() override;

    // Opens the picker modally; the chosen product, or nothing when the user
    // cancels or the list is empty.
    static std::optional<ProdutoEscolhido> escolhe(QWidget *parent, const Opcoes &opcoes);
};
