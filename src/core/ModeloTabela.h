#pragma once
// The rows of one table as a register browses and edits them, without any
// window: a window of the rows in key order, read a page at a time (so the
// size of the table never shows), and the writes of one row, each a
// statement of its own. An edit is written only where the stored row still
// has the record version that was read, so a row that another workstation
// changed or deleted meanwhile is not overwritten.
//
// Screens show it through ui/register/TabelaDados.h, which binds a row to a form's
// controls.
#include <QAbstractTableModel>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVector>

// The rows of a table in key order, a window of them at a time: the window
// grows at either end as the grid scrolls, or is read again around a key.
// Table, key and filter are names and text of the program; values are
// always bound.
class ModeloTabela : public QAbstractTableModel {
    Q_OBJECT
public:
    ModeloTabela(const QSqlDatabase &db, const QString &tabela, const QString &chave, const QString &filtro,
                 QObject *parent = nullptr);

    // The table's columns (no values); empty when the table does not exist.
    QSqlRecord record() const { return m_campos; }
    QSqlRecord record(int linha) const;
    QString erro() const { return m_erro; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool canFetchMore(const QModelIndex &parent = QModelIndex()) const override;
    void fetchMore(const QModelIndex &parent = QModelIndex()) override;

    // The window: the first rows, the last rows, or the rows around `chave`
    // (false on a database error, see erro()).
    bool leInicio();
    bool leFim();
    bool leEm(const QVariant &chave);
    // More rows above / below the window; the number of rows read.
    int leAcima();
    int leAbaixo();
    bool temAcima() const { return !m_noInicio; }
    bool temAbaixo() const { return !m_noFim; }

    // The row of the window holding `chave` (-1 when none).
    int linhaDaChave(const QVariant &chave) const;
    // The first key (in key order) whose `coluna` holds `valor`, or starts
    // with `inicio` ignoring case; invalid when none.
    QVariant chaveOnde(const QString &coluna, const QVariant &valor) const;
    QVariant chaveQueComeca(const QString &coluna, const QString &inicio) const;

    // The stored record version of a row of the window.
    QVariant versao(int linha) const { return m_versoes.value(linha); }
    // Reads row `chave` from the database into window row `linha`; false
    // when the row is no longer stored.
    bool releLinha(int linha, const QVariant &chave);
    void trocaLinha(int linha, const QVector<QVariant> &valores);
    QVector<QVariant> valores(int linha) const { return m_linhas.value(linha); }
    int acrescentaLinha(const QVector<QVariant> &valores);
    void removeLinha(int linha);

    // The statement of the whole table in key order (for listings).
    QString consultaCompleta() const;

    // ---- writes: one statement each, which the driver runs in a
    // transaction of its own, committed when it succeeds and rolled back
    // when it fails.
    enum class Escrita {
        Gravada,
        ChaveDuplicada,   // an insert whose key is already stored (-803)
        AlteradoPorOutro, // the row is stored with another record version, or another save of it was running
        ExcluidoPorOutro, // the row is no longer stored
        EmUso,            // another workstation holds the row (its change not committed) past the lock wait
        Erro
    };
    // The names of the fields in messages (a text longer than its column is
    // refused naming the field); a column without one is named as it is.
    void setRotulos(const QHash<QString, QString> &rotulos) { m_rotulos = rotulos; }
    // Inserts window row `linha` with the columns marked in `colunas` (the
    // others keep the table's defaults). `erro` gets the database's text, or
    // the message of a text longer than its column (nothing written).
    Escrita insereNoBanco(int linha, const QVector<bool> &colunas, QString *erro = nullptr);
    // Writes the columns of window row `linha` that differ from `original`
    // (the row as it was read) where the stored row still has the record
    // version read; with no column changed, only checks that it has.
    Escrita atualizaNoBanco(int linha, const QVector<QVariant> &original, QString *erro = nullptr);
    // Deletes the stored row `chave` (the window is left as it is).
    bool excluiDoBanco(const QVariant &chave, QString *erro = nullptr);
    bool chaveExiste(const QVariant &chave) const;

private:
    bool textosCabem(const QStringList &colunas, const QVariantList &valores, QString *erro) const;
    QString colunasSelect() const;
    QString where(const QString &condicao) const;
    bool le(const QString &sql, const QVariantList &valores, QVector<QVector<QVariant>> *linhas,
            QVector<QVariant> *versoes, int limite);
    void defineJanela(QVector<QVector<QVariant>> linhas, QVector<QVariant> versoes, bool noInicio, bool noFim);

    QSqlDatabase m_db;
    QString m_tabela;
    QString m_chave;
    QString m_filtro;
    int m_colunaChave = -1;
    QSqlRecord m_campos;
    QHash<QString, QString> m_rotulos;
    QVector<QVector<QVariant>> m_linhas;
    QVector<QVariant> m_versoes;
    QHash<int, QVariant> m_titulos;
    bool m_noInicio = true;
    bool m_noFim = true;
    QString m_erro;
};
