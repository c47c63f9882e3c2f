#pragma once
// The generic search dialog. It carries no query of its own: the opener
// fills the key list and hands over the query builder that "search" runs;
// after an OK result the opener reads the chosen row. It opens with the
// focus in the text box: Enter there searches, Enter on a row picks it.
#include <QDialog>
#include <QSqlRecord>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <utility>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;

class TFrmPesquisa : public QDialog {
    Q_OBJECT
public:
    // The opener's search: reads chave() and texto() and calls abreConsulta().
    using Consulta = std::function<void(TFrmPesquisa &)>;
    // A grid column: field of the result and its title.
    using Coluna = std::pair<QString, QString>;

    explicit TFrmPesquisa(QWidget *parent = nullptr);

    void setChaves(const QStringList &chaves, const QString &selecionada);
    void setConsulta(Consulta consulta) { m_consulta = std::move(consulta); }
    // Shows the quantity box (EditQtd and its label) for this showing.
    void mostraQuantidade();

    QString chave() const; // the selected key, empty when none
    QString texto() const; // what was typed, upper case

    // Runs `sql` with `valores` as bound parameters into the result, shows
    // `colunas` (at most nine) and focuses the grid. A database error is
    // shown and leaves the dialog open (returns false).
    bool abreConsulta(const QString &sql, const QVariantList &valores, const QList<Coluna> &colunas);

    bool resultadoVazio() const;
    QSqlRecord registroEscolhido() const;
    QString quantidade() const;

    QSqlQueryModel *IBQyPesquisa() const { return m_resultado; }

public slots:
    void BotPesquisaClick();
    void BotCancelarClick();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QComboBox *CboChave;
    QLineEdit *EdtNome;
    QPushButton *BotPesquisa;
    QTableView *GrdPesquisa;
    QPushButton *BotOk;
    QPushButton *BotCancelar;
    QLineEdit *EditQtd;
    QLabel *Label2;
    QSqlQueryModel *m_resultado;
    Consulta m_consulta;
};

// "Você não selecionou chave de pesquisa", over `tela`.
void avisaSemChavePesquisa(QWidget *tela);

// The one search dialog of the program, created on first use and kept.
TFrmPesquisa *FrmPesquisa();

// The standard search over one table: key "Código" looks for the key
// column equal to the typed text (digits only when the column is numeric),
// key "Nome" for `campoNome` containing it. Table and columns are program
// names; the typed text is only ever a bound parameter.
TFrmPesquisa::Consulta ConsultaPorCodigoNome(const QString &tabela, const QString &campoChave,
                                             const QString &campoNome);
// Runs that search in the shared dialog (keys "Código" and "Nome", "Nome"
// chosen): the chosen row's `coluna` (default `campoChave`); nothing (null)
// when the user cancelled or nothing was found.
QVariant EscolhePorCodigoNome(const QString &tabela, const QString &campoChave, const QString &campoNome,
                              const QString &coluna = QString());

// The search of a logic routine that turns the chosen key and the typed text
// into a statement and its bound values (`gera(chave, texto)` gives an
// optional with `sql` and `valores`; nothing when no key was chosen, and the
// user reads so over `tela`).
template <class Gera>
TFrmPesquisa::Consulta ConsultaGerada(QWidget *tela, Gera gera, QList<TFrmPesquisa::Coluna> colunas)
{
    return [tela, gera = std::move(gera), colunas = std::move(colunas)](TFrmPesquisa &d) {
        if (const auto c = gera(d.chave(), d.texto()))
            d.abreConsulta(c->sql, c->valores, colunas);
        else
            avisaSemChavePesquisa(tela);
    };
}

