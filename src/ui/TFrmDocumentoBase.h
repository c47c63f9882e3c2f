#pragma once
// The document pattern, written once: a header of fields above a grid of
// lines, the document held in memory (core/Documento.h) while the user edits
// it, and "&Gravar" saving header, lines and whatever goes with them in one
// transaction. A document screen is a subclass that declares its tables,
// its header fields and its grid columns, then calls monta():
//
//   class TFrmEntradaMercadoria : public TFrmDocumentoBase {
//   public:
//       explicit TFrmEntradaMercadoria(QWidget *parent = nullptr)
//           : TFrmDocumentoBase({.documento = definicaoEntrada(), .tela = 13,
//                                .titulo = "Entrada de Mercadorias"}, parent)
//       {
//           campo("CODENTRADA", "EditCodigo", "Código").somenteLeitura();
//           campo("NUM_DOC", "EditNumDoc", "Nº Nota");
//           campo("DATA", "EditData", "Data");
//           coluna("COD_ITEM", "Produto");
//           coluna("QUANTIDADE", "Qtde", 3);
//           coluna("PRECO_UNI", "Preço", 2);
//           coluna("VALOR_TOTAL", "Total", 2).somenteLeitura();
//           monta();
//       }
//   protected:
//       void linhaAlterada(int linha, const QString &coluna) override { ...line total... }
//   };
//
// `definicaoEntrada()` is the Documento::Definicao of the logic layer (tables,
// keys, the `gravaJunto` hook for stock, titles and cash rows), so the save
// runs the same without the screen.
//
// Controls: the header fields (QLineEdit, named as declared), GrdItens (the
// lines; typing in a cell changes the line), BtnNovo ("&Novo": an empty
// document), BtnIncluirItem ("&Incluir Item": a new line, its first editable
// cell in edit), BtnExcluirItem ("E&xcluir Item": asks, then removes the
// current line), BtnGravar ("&Gravar") and BtnFechar ("&Fechar"). A value
// that does not fit its column is refused with a message and changes
// nothing (and stops a save when it was still being typed). A save that fails shows the database's text; the document stays
// as it was on the screen, to be corrected and saved again. The screen's
// "Tag" is its screen code.
//
// Hooks: novoDocumento (header defaults of a new document), novaLinha
// (defaults of a new line), linhaAlterada (after the user changed a cell:
// totals), antesDeGravar (checks; shows its own message and returns false to
// stop the save), depoisDeGravar (after the commit).
#include "core/Documento.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QSqlDatabase>
#include <QList>
#include <QSqlRecord>
#include <QTableView>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class TFrmDocumentoBase;

// The lines of a document in a grid: one row per line, the declared columns,
// values shown and typed as the user writes them (dd/mm/yyyy dates, decimal
// comma).
class ModeloLinhas : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Coluna {
        QString coluna;
        QString titulo;
        int decimais = -1; // -1: as typed
        bool editavel = true;
    };

    ModeloLinhas(TFrmDocumentoBase *tela, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    QList<Coluna> colunas;

    // The document was replaced or changed outside the grid.
    void recarrega();
    void linhaIncluida(int linha);
    void linhaRemovida(int linha);
    void linhaMudou(int linha);

private:
    TFrmDocumentoBase *m_tela;
};

// The grid of the lines; confirma() ends an edit in progress as if the user
// had left the cell.
// A line added at the end repaints only the rows from it down, not every
// row shown (the view lays its items out again and would repaint them all).
class GradeDocumento : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
    void confirma();
    void doItemsLayout() override;

protected:
    void rowsInserted(const QModelIndex &parent, int start, int end) override;

private:
    int m_incluidaDesde = -1; // first row added since the last layout
};

class TFrmDocumentoBase : public QDialog {
    Q_OBJECT
public:
    struct Definicao {
        Documento::Definicao documento;
        int tela = 0;
        QString titulo;
    };

    // One header field: a line edit for a column of the header table.
    class Campo {
    public:
        Campo &somenteLeitura();
        Campo &decimais(int casas);
        QLineEdit *edit = nullptr;
        QString coluna;
        int casas = -1;
    };
    // One grid column.
    class ColunaGrade {
    public:
        explicit ColunaGrade(ModeloLinhas::Coluna &c) : m_c(c) {}
        ColunaGrade &somenteLeitura();

    private:
        ModeloLinhas::Coluna &m_c;
    };

    TFrmDocumentoBase(Definicao definicao, QWidget *parent = nullptr);
    ~TFrmDocumentoBase() override;

    const Documento &documento() const { return m_doc; }
    // Opens a stored document; shows the error and returns false when it
    // cannot be read.
    bool abre(const QVariant &chave);
    // An empty document (header defaults of novoDocumento).
    void novo();
    // What "&Gravar" does; true when saved. The screen then shows the
    // document read back as stored.
    bool grava();
    // The header field being typed in counts as left (a command run by its
    // shortcut leaves the focus where it is): the document takes its text.
    // False when the text was refused (its message shown).
    bool confirmaCampoComFoco();

    QWidget *Cabecalho = nullptr;
    GradeDocumento *GrdItens = nullptr;
    QPushButton *BtnNovo = nullptr;
    QPushButton *BtnIncluirItem = nullptr;
    QPushButton *BtnExcluirItem = nullptr;
    QPushButton *BtnGravar = nullptr;
    QPushButton *BtnFechar = nullptr;

protected:
    // The shop database the document is read from and written to.
    static QSqlDatabase banco();
    Campo &campo(const QString &coluna, const QString &nomeObjeto, const QString &rotulo);
    ColunaGrade coluna(const QString &coluna, const QString &titulo, int decimais = -1);
    void monta();
    // The base's buttons taken over by a screen with commands of its own:
    // none answers the base any more, the line buttons hidden, "&Novo F12"
    // (grant tag 2) and "&Gravar F2" (tag 3).
    void assumeBotoes();

    virtual QVariantMap novoDocumento() { return {}; }
    virtual QVariantMap novaLinha() { return {}; }
    virtual void linhaAlterada(int /*linha*/, const QString & /*coluna*/) {}
    virtual bool antesDeGravar(Documento & /*doc*/) { return true; }
    virtual void depoisDeGravar() {}

    // Read and change the document being edited (hooks).
    Documento &doc() { return m_doc; }
    // Puts `d` on the screen (a document read back after an operation that
    // wrote it): grid and header fields.
    void mostraDocumento(Documento d);
    // Shows the header fields again from the document (a hook changed it).
    void mostraCampos() { mostraCabecalho(); }
    // An operation wrote one line, or deleted one, and the header's columns
    // `colunas` on its own (Documento.h InsereLinhaGravada): the document,
    // the grid and the fields follow without reading it all back. As after
    // mostraDocumento, no line is current.
    void linhaGravadaIncluida(const QVariantMap &valores, const QVariantMap &colunas);
    void linhaGravadaExcluida(int linha, const QVariantMap &colunas);

private:
    friend class ModeloLinhas;
    void mostraCabecalho();
    void campoEditado(const Campo &c);
    bool celulaEditada(int linha, int coluna, const QString &texto);
    void cabecalhoGravado(const QVariantMap &colunas);
    void incluiItem();
    void excluiItem();

    Definicao m_def;
    Documento m_doc;
    QSqlRecord m_registroCabecalho;
    QSqlRecord m_registroLinhas;
    std::vector<std::unique_ptr<Campo>> m_campos;
    ModeloLinhas *m_modelo = nullptr;
    bool m_valorRecusado = false; // a typed value was refused since grava() began
};
