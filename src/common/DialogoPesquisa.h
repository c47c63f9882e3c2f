#pragma once
// The search dialog of the e-mail screens ("Vendral - PESQUISA"): a key list,
// the text to search (upper case), a grid and OK/Cancel. It carries no query
// of its own: the opener hands it the builder that prepares the statement
// for the chosen key and the typed text, with the text as a bound value.
#include <QDialog>
#include <QSqlRecord>
#include <functional>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSqlQuery;
class QSqlQueryModel;
class QTableView;

class DialogoPesquisa : public QDialog {
    Q_OBJECT
public:
    // Prepares `consulta` (SELECT of the columns to show, values bound) for
    // the key and text; false leaves the grid empty.
    using Construtor = std::function<bool(const QString &chave, const QString &texto, QSqlQuery &consulta)>;

    explicit DialogoPesquisa(QWidget *parent = nullptr);

    void setChaves(const QStringList &chaves, const QString &selecionada);
    void setConstrutor(Construtor construtor) { m_construtor = std::move(construtor); }

    void BotPesquisaClick();
    // The row chosen when the dialog closed with OK (empty when the result
    // was empty).
    QSqlRecord escolhido() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QComboBox *CboChave;
    QLineEdit *EdtNome;
    QPushButton *BotPesquisa;
    QTableView *GrdPesquisa;
    QPushButton *BotOk;
    QPushButton *BotCancelar;
    QSqlQueryModel *m_modelo;
    Construtor m_construtor;
};
