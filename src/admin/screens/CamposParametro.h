#pragma once
// The parameters screen's fields: each control bound to a PARAMETROS column
// ("DBEdit" + column for edits, "DBCombo" + column for lists), the row shown
// in them, and the row read back from them converted to the columns' types.
#include <QList>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QWidget;

class CamposParametro {
public:
    // The columns and their sizes as `banco` (the parameters database)
    // holds them; none when it is not open.
    explicit CamposParametro(const QSqlDatabase &banco);

    // Controls bound to `coluna` (a column may show on two pages).
    QLineEdit *edit(const QString &coluna, const QString &nome = QString());
    QComboBox *lista(const QString &coluna, const QStringList &itens);
    QComboBox *simNao(const QString &coluna);
    void vincula(const QString &coluna, QWidget *controle);
    // The fiscal printer's buttons, bound as a group box (their ids are the
    // column's values).
    void setTipoImpressora(QButtonGroup *grupo) { m_tipoImpressora = grupo; }

    // Every edit bound to a numeric column takes that column's rule
    // (ui/CampoNumerico.h) under its label; run once the pages are laid out.
    void gerenciaNumeros();

    // The first control bound to `coluna` (null when none).
    QWidget *controle(const QString &coluna) const;
    void mostra(const QVariantMap &valores);
    // The row as the controls show it, converted to the columns' types
    // (`lidos`: the row as last read, for what the controls do not change).
    // On a value that does not convert, false with the message and the
    // control.
    bool valoresDosCampos(const QVariantMap &lidos, QVariantMap *valores, QString *mensagem = nullptr,
                          QWidget **controle = nullptr) const;

private:
    struct Vinculo {
        QString coluna;
        QWidget *controle;
    };
    QSqlDatabase m_banco;
    QSqlRecord m_registro;         // PARAMETROS: the columns and their types
    QMap<QString, int> m_tamanhos; // their sizes in characters
    QList<Vinculo> m_vinculos;
    QButtonGroup *m_tipoImpressora = nullptr;
};
