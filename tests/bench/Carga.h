#pragma once
// Bulk insert of one table: rows are gathered into EXECUTE BLOCK statements
// of many INSERTs with bound parameters (each declared with the type of its
// column, so a value too long for its column fails the load), executed in
// large transactions.
//
// Qt's Firebird driver keeps the transaction a statement was prepared in, so
// after each commit the statement is prepared again.
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <initializer_list>

namespace GeradorDados {

class Carga {
public:
    // Starts a transaction on `db`, which must have none open.
    Carga(QSqlDatabase db, const QString &tabela, const QStringList &colunas);
    ~Carga(); // rolls back what termina() did not commit
    Carga(const Carga &) = delete;
    Carga &operator=(const Carga &) = delete;

    // One row: exactly one value per column, in the order of the columns.
    // A braced list is evaluated from left to right, so values drawn from
    // a random source inside it come out in the same order everywhere
    // (the arguments of a plain call would not).
    void linha(std::initializer_list<QVariant> valores);

    // Writes what is pending and commits. Throws DbError on any failure
    // (also from linha()).
    void termina();

    qint64 linhas() const { return m_linhas; }
    int linhasPorBloco() const { return m_porBloco; }

    // Rows per transaction (a commit after each such many).
    static constexpr qint64 LinhasPorTransacao = 250000;

private:
    void verificaColunas(int quantas) const;
    void fimDaLinha();
    void executa(QSqlQuery &consulta, int linhas);
    QString bloco(int linhas) const;
    void prepara();

    QSqlDatabase m_db;
    QString m_tabela;
    QStringList m_colunas;
    QHash<QString, QString> m_tipos; // column: its SQL type
    int m_porBloco = 1;
    QSqlQuery m_consulta;
    QVariantList m_valores;
    qint64 m_linhas = 0;
    qint64 m_naTransacao = 0;
    bool m_aberta = false;
};

} // namespace GeradorDados
