#pragma once
// A register's search list: the rows of a statement of the program with the
// typed values bound (the register's search boxes narrow it), kept with the
// statement it last ran so that it can be read again, and a current row. A
// register that declares one (TFrmCadastroBase::usaLista) shows it in its
// grid and navigates through it instead of through the table's key order.
#include <QObject>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

class QSqlQueryModel;
class QSqlRecord;

// What the user types into a search is matched as typed: '%' and '_' are
// letters like any other. Prefix searches use "STARTING WITH ?"; searches
// for a fragment use LikeLiteral with the value from Contem().
class QWidget;

namespace Pesquisa {
// " LIKE ? ESCAPE '\'": the pattern's '\' makes the next character literal.
inline const QString LikeLiteral = QStringLiteral(" LIKE ? ESCAPE '\\'");
// `texto` with '\', '%' and '_' escaped for LikeLiteral.
QString SemCuringas(const QString &texto);
// The pattern of LikeLiteral for rows that contain `texto` anywhere.
QString Contem(const QString &texto);
// A scrollable query of `sql` run with `valores` bound; on a database error
// the error is shown (over `pai`) and there is none.
std::optional<QSqlQuery> consulta(const QString &sql, const QVariantList &valores, QWidget *pai = nullptr);
} // namespace Pesquisa

class ListaPesquisa : public QObject {
    Q_OBJECT
public:
    // `sql` is the statement of the program the list starts with.
    explicit ListaPesquisa(const QString &sql, QObject *parent = nullptr);

    QSqlQueryModel *modelo() const { return m_modelo; }

    // Runs `sql` (program text) with `valores` bound and remembers both; on a
    // database error the error is shown and the list keeps its rows (false).
    bool executa(const QString &sql, const QVariantList &valores = {});
    // Runs the statement it last ran again; the current row stays on the row
    // with the same `coluna` value when given and still present.
    bool reexecuta(const QString &coluna = QString());
    bool executada() const { return m_executada; }

    // Rows read so far; whether more are left to read; reads the next
    // rows / all of them.
    int linhas() const;
    bool temMais() const;
    bool leMais();
    void leTudo();
    int linha() const { return m_linha; } // -1: none
    void setLinha(int linha);
    // Value of `coluna` in `linha` (the current row by default).
    QVariant valor(const QString &coluna, int linha = -1) const;
    // The first row whose `coluna` holds `valor`, reading on until it is
    // found (-1 when none).
    int procura(const QString &coluna, const QVariant &valor);
    // A row saved by the register: the list shows `registro`'s columns in
    // the row whose `coluna` holds `valor` (when it has been read), without
    // running its statement again.
    void atualizaLinha(const QString &coluna, const QVariant &valor, const QSqlRecord &registro);

signals:
    void linhaMudou(int linha);

private:
    QSqlQueryModel *m_modelo;
    QString m_sql;
    QVariantList m_valores;
    int m_linha = -1;
    bool m_executada = false;
};
