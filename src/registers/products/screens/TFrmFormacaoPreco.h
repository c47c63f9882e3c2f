#pragma once
// Price formation (screen 16): a product's purchase price and percentages
// give its cost, gross, sale and index prices. Entering the cost, the gross
// price and the sale price computes each from the fields before it; leaving
// the sale price computes the margin and warns of a loss. Nothing is stored
// on opening: "&Confirmar" stores the values (by default into the stored
// product, committed), "Canc&elar" puts back the values it opened with,
// "&Fechar" hands the values back to the product being edited (valores();
// the opener takes them only when alterado()). Every field is a checked
// number (ui/CampoNumerico) under the stock price panel's rule.
#include "registers/products/logic/FormacaoPreco.h"

#include <QDialog>
#include <QMap>
#include <QSet>
#include <QVariantMap>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

class TFrmFormacaoPreco : public QDialog {
    Q_OBJECT
public:
    enum class Resultado { Nenhum, Confirmado, Fechado };

    // `produto`: the product's columns as its register holds them now.
    explicit TFrmFormacaoPreco(const QVariantMap &produto, QWidget *parent = nullptr);

    // What "&Confirmar" does with the values; true when they were stored
    // (the dialog then closes). Default: written into the stored product
    // and committed.
    void setConfirma(std::function<bool(const QVariantMap &)> confirma) { m_confirma = std::move(confirma); }
    // The columns the dialog computes or edits, as they stand now.
    QVariantMap valores() const;
    // Whether a value was typed or computed other than the one it opened
    // with (the ICMS debit copied from the rate on opening does not count).
    bool alterado() const;
    Resultado resultado() const { return m_resultado; }

    QLineEdit *DBEdit11, *DBEdit1, *DBEdit2, *DBEdit4, *DBEdit6, *DBEdit13, *DBEdit7, *DBEdit10, *DBEdit8, *DBEdit3,
        *DBEdit5, *DBEdit9, *DBEdit12;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3;
    QLabel *LabelPrecoAtual;

public slots:
    void DBEdit7Enter();
    void DBEdit8Enter();
    void DBEdit12Enter();
    void DBEdit12Exit();
    void BitBtn1Click();
    void BitBtn2Click();
    void BitBtn3Click();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void mostra(const QString &coluna);
    void mostraTudo();
    double v(const QString &coluna) const { return m_valores.value(coluna).toDouble(); }
    FormacaoPreco::Entrada entrada() const;
    // Every edit holds a number by its rule (the stock screen's price
    // panel's: up to Numero::MaximoValor, a price not below zero), and so
    // does an index price computed here; else the message is shown, the
    // edit focused, and false.
    bool valoresValidos();
    // The first edit before `campo` in focus order whose text its rule
    // refuses (nullptr: every edit).
    QLineEdit *recusadoAntes(QLineEdit *campo) const;
    // Whether the step of `campo` may compute; else the refused field
    // before it says why.
    bool podeCalcular(QLineEdit *campo);

    QVariantMap m_produto;
    QVariantMap m_valores;   // column -> double, as computed or typed
    QVariantMap m_abertura;  // the values it opened with ("Canc&elar")
    QMap<QString, QLineEdit *> m_edits;
    QSet<QString> m_invalidas; // columns whose edit holds no number
    std::function<bool(const QVariantMap &)> m_confirma;
    Resultado m_resultado = Resultado::Nenhum;
};
