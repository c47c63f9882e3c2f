#pragma once
// A document: a header row and its lines (goods-inward note, sale, pre-sale
// closing, coupon, title with instalments), held in memory as values
// (column -> value) while the screen edits it, and saved by one business
// operation, Documento::Grava, inside the caller's transaction together with
// whatever goes with it (stock moves, counters, titles, cash rows: the
// definition's `gravaJunto` hook).
//
// A definition names the two tables and how they hang together:
//
//     Documento::Definicao d;
//     d.tabela = "ENTRADAMERCADORIA";          // header
//     d.chave = "CODENTRADA";
//     d.colunas = {"CODENTRADA", "DATA", "NUM_DOC", "VALORINICIAL"};
//     d.tabelaLinhas = "ITENS_ENTRADA";        // lines
//     d.ligacao = "COD_ITE_EN";                // the line's column holding the header's key
//     d.chavesLinha = {"COD_ITEM", "COD_ID"};  // with `ligacao`, what finds a stored line
//     d.idLinha = "COD_ID";                    // numbered when a new line has none
//     d.colunasLinhas = {"COD_ITEM", "COD_ID", "QUANTIDADE", "PRECO_UNI"};
//     d.ordem = "COD_ID";
//     d.gravaJunto = [](Transaction &tx, const Documento &doc) -> Resultado<> { ...stock, titles... };
//
// Saving (Grava) works on a copy: when it is refused (a required field left
// empty, a text too long for its column, a refusal of `gravaJunto`) or
// anything throws, the caller's transaction rolls back and the document it
// holds is unchanged, so the user corrects it and saves again. After the commit the caller keeps the copy
// Grava returned (keys filled, every line marked as stored).
#include "core/Recusa.h"

#include <QList>
#include <QSqlDatabase>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>

class Transaction;

class Documento {
public:
    struct Definicao {
        QString tabela;            // header table
        QString chave;             // header key column
        QStringList colunas;       // header columns read and written (the key included)
        QString tabelaLinhas;      // lines table
        QString ligacao;           // column of a line that holds the header's key
        QStringList chavesLinha;   // besides `ligacao`, the columns that find a stored line
        QString idLinha;           // column numbered for a new line left empty (optional)
        QStringList colunasLinhas; // line columns read and written (`ligacao` is added)
        QString ordem;             // order of the lines when read (optional)
        // Key of a new header whose key is empty; MAX+1 of the header table
        // when not given.
        std::function<QVariant(Transaction &)> novaChave;
        // Number of a new line whose `idLinha` is empty; MAX+1 of the lines
        // table when not given.
        std::function<QVariant(Transaction &)> novoIdLinha;
        // Runs inside the same transaction, after the header and the lines
        // were written, with the document as stored (keys filled); its
        // refusal is the save's refusal (the caller rolls back).
        std::function<Resultado<>(Transaction &, const Documento &)> gravaJunto;
        // The names of the fields in messages (a text longer than its column
        // is refused naming the field); a column without one is named as it is.
        QHash<QString, QString> rotulos;
    };

    struct Linha {
        QVariantMap valores;  // what the line holds now
        QVariantMap gravados; // what is stored (empty for a line never saved)
        bool nova() const { return gravados.isEmpty(); }
        bool alterada() const { return nova() || valores != gravados; }
    };

    Documento() = default;
    explicit Documento(Definicao definicao);

    const Definicao &definicao() const { return m_def; }

    // ---- header
    QVariant valor(const QString &coluna) const { return m_cabecalho.value(coluna); }
    void define(const QString &coluna, const QVariant &valor) { m_cabecalho.insert(coluna, valor); }
    const QVariantMap &cabecalho() const { return m_cabecalho; }
    QVariant chave() const { return m_cabecalho.value(m_def.chave); }
    // True until the header was stored.
    bool novo() const { return m_cabecalhoGravado.isEmpty(); }
    // True when something differs from what is stored.
    bool alterado() const;

    // ---- lines
    int linhas() const { return int(m_linhas.size()); }
    const Linha &linha(int i) const { return m_linhas.at(i); }
    QVariant valor(int linha, const QString &coluna) const { return m_linhas.at(linha).valores.value(coluna); }
    void define(int linha, const QString &coluna, const QVariant &valor);
    // Appends a line (its values, or empty) and returns its index.
    int adicionaLinha(const QVariantMap &valores = {});
    // Removes a line; a stored one is deleted on the next save.
    void removeLinha(int linha);
    // Stored lines removed since the last save.
    const QList<Linha> &removidas() const { return m_removidas; }

    // ---- what an operation wrote on its own (one line at a time, see
    // InsereLinhaGravada below), followed without reading the document back
    // Appends a line the database already holds; returns its index.
    int acrescentaGravada(const QVariantMap &valores);
    // Takes out a stored line the database no longer holds (nothing is left
    // for the next save to delete).
    void retiraGravada(int linha);
    // The header as it stands is what the database holds.
    void marcaCabecalhoGravado() { m_cabecalhoGravado = m_cabecalho; }

private:
    friend Documento AbreDocumento(QSqlDatabase, const Documento::Definicao &, const QVariant &);
    friend Resultado<Documento> GravaDocumento(Transaction &, const Documento &);

    Definicao m_def;
    QVariantMap m_cabecalho;
    QVariantMap m_cabecalhoGravado;
    QList<Linha> m_linhas;
    QList<Linha> m_removidas;
};

// Reads a stored document, header and lines, on `db` (inside whatever is
// open on that connection). Throws DbError, also when there is no header
// with that key.
Documento AbreDocumento(QSqlDatabase db, const Documento::Definicao &definicao, const QVariant &chave);

// One line or the header of a stored document written on its own, inside
// `tx`: a screen that posts lines one at a time writes the one line and the
// header's totals instead of the whole document. The required columns and
// the texts' sizes are checked as GravaDocumento checks them: a refusal is
// returned (shown as an error) and nothing is written.
//
// Inserts line `valores` of the document keyed `chave` (its `ligacao` is
// filled in; `idLinha` must be).
Resultado<> InsereLinhaGravada(Transaction &tx, const Documento::Definicao &definicao, const QVariant &chave,
                               const QVariantMap &valores);
// Deletes the line of the document keyed `chave` found by the values of
// `chavesLinha` in `valores`; false when there was none.
bool RemoveLinhaGravada(Transaction &tx, const Documento::Definicao &definicao, const QVariant &chave,
                        const QVariantMap &valores);
// Updates the stored header with `valores` (its key among them).
Resultado<> AtualizaCabecalhoGravado(Transaction &tx, const Documento::Definicao &definicao, const QVariantMap &valores);

// The business operation: writes the header (insert or update), deletes the
// removed lines, updates the changed ones, inserts the new ones, then runs
// `gravaJunto`, all inside `tx`. Returns the document as stored, or the
// refusal (a required field left empty, a text longer than its column, the
// refusal of `gravaJunto`: shown as errors), after which the caller rolls
// `tx` back; `doc` is not touched. Throws DbError with the database's text.
Resultado<Documento> GravaDocumento(Transaction &tx, const Documento &doc);
