#pragma once
// What the two instalment screens of one document share ("Duplicatas Contas
// a Receber" of a sale, "Duplicatas a Pagar" of a goods-inward note): the
// title's payment, document and heading fields, the buttons every one of
// them has, the grid of the document's titles with its navigator, the
// locking of the fields outside editing, the keys (F9 new, F10 edit, F12
// save, Enter to the next field, Esc kept while editing), deletion and the
// settlement. Each screen builds its own layout from these pieces, in its
// own tab order, and keeps the title it shows and how it is read and saved.
#include "core/Dialogs.h"
#include "core/Transaction.h"

#include <QDate>
#include <QDialog>
#include <QList>
#include <QStringList>
#include <optional>

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

class TelaTitulo : public QDialog {
    Q_OBJECT
public:
    QWidget *Panel4 = nullptr;
    QLineEdit *EditControle = nullptr, *EditEmissao = nullptr, *EditNumBanco = nullptr, *EditNumCheque = nullptr,
              *DBEditAgencia = nullptr, *DBEditCodBarras = nullptr, *EditVencimento = nullptr,
              *EditQuitacao = nullptr, *EditValor = nullptr, *EditNumeroDoc = nullptr, *EditHistorico = nullptr,
              *EditQtdParcela = nullptr;
    QComboBox *DBLookupEspecieConta = nullptr, *DBLookupTipoConta = nullptr, *DBLookupFornecedor = nullptr,
              *DBLookupBanco = nullptr, *DBLookupCobranca = nullptr, *DBComboTipoDoc = nullptr,
              *DBComboSituacao = nullptr, *DBLookupEspecificacao = nullptr;
    QPushButton *BtnGerarParcela = nullptr, *BtnNovo = nullptr, *BtnGravar = nullptr, *BtnEditar = nullptr,
                *BtnExcluir = nullptr, *BtnBaixar = nullptr, *BitBtn7 = nullptr;
    QPushButton *BtnPrimeiro = nullptr, *BtnAnterior = nullptr, *BtnProximo = nullptr, *BtnUltimo = nullptr;
    QTableWidget *DBGrid1 = nullptr;

    virtual void BtnNovoClick() = 0;
    virtual void BtnGerarParcelaClick() = 0;
    virtual void BtnGravarClick() = 0;
    virtual void BtnEditarClick() = 0;
    virtual void BtnExcluirClick() = 0;
    virtual void BtnBaixarClick() = 0;

    bool editando() const { return m_editando; }

protected:
    // `propriedade`: the property in which the opener hands in the key of
    // the document whose titles are shown; `fornecedores`: the person is a
    // supplier, chosen from their list.
    TelaTitulo(const QString &nome, const QString &titulo, const char *propriedade, bool fornecedores,
               QWidget *parent);

    // The screen's pieces; each creates its fields in the order they are
    // tabbed through.
    QLineEdit *campo(const char *nome);
    // The party's code field (`rotulo` in its messages): a whole number,
    // `largura` pixels at most; it becomes the screen's party field.
    QLineEdit *criaPessoa(const char *nome, const QString &rotulo, int largura);
    QComboBox *combo(const char *nome);
    // From "Nº da Conta" to "Situação" (the document kinds offered in
    // "Tipo Doc" given).
    void criaPagamento(const QStringList &tiposDoc);
    // The account heading and the history.
    void criaEspecificacao();
    // "Gerar Parcelas", "&Novo", "&Gravar", "E&ditar", "&Excluir" and
    // "&Baixar" with their grant tags, each calling its Click; "&Fechar".
    void criaBotoes(int tagGerar, int tagBaixar);
    void criaFechar();
    // The person's code and look-up kept together: choosing in the list
    // puts the code, a typed code chooses in the list (a client not listed
    // found by `sqlNome`; a supplier is always listed).
    void ligaPessoa(const QString &sqlNome);
    // The widths of the dates, the value and the document number.
    void ajustaLarguras();
    // The due date typed; nothing (its message shown, the field focused)
    // when it is empty or cannot be read.
    std::optional<QDate> leVencimento();
    // The party's line: `rotulo`, its code (the party field) and its list.
    QHBoxLayout *linhaPessoa(const QString &rotulo, QComboBox *lista);
    QGroupBox *grupoDados(int porLinha);
    QGroupBox *grupoPagamento(const QString &rotuloValor);
    QGroupBox *grupoDocumento(const QList<std::pair<QString, QWidget *>> &outros);
    // The grid of the document's titles (the description stretched) and
    // the navigator over it.
    void criaGrade(QWidget *pai, const QStringList &cabecalhos);
    QWidget *criaNavegador(QWidget *pai);
    // On showing: the document's key read, the look-ups and the titles
    // loaded, the fields locked.
    void showEvent(QShowEvent *event) override;

    // The titles read again into the grid, the one at `indice` shown.
    void mostraGrade(const QList<QStringList> &linhas, int indice);
    // The title at `indice` shown; outside the list nothing changes unless
    // the list is empty, which shows an empty title.
    void mostra(int indice);
    virtual int quantidade() const = 0;
    // The title at `indice` (-1: none) becomes the one on the screen.
    virtual void escolhe(int indice) = 0;
    virtual void mostraTitulo() = 0;
    virtual void carregaTitulos(int manter = -1) = 0;

    // Outside editing the fields are locked and the buttons free; editing,
    // the other way round. "Situação" is never typed.
    void bloqueia() { habilita(false); }
    void libera() { habilita(true); }

    // "&Excluir" after the question; the titles read again.
    void exclui(int codigo);
    // "&Baixar": the settlement of `codigo`, then what it wrote.
    void baixa(int codigo);

    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

    int m_documento = 0;
    QLineEdit *m_pessoa = nullptr;      // the client's or the supplier's code
    QList<QPushButton *> m_botoesExtras; // locked while editing, as "&Novo" is
    int m_atual = -1;
    bool m_editando = false;

private:
    void carregaListas();
    void habilita(bool editar);

    const char *m_propriedade;
    bool m_fornecedores;
};

// The screen over titles of type T: the document's titles and the one shown.
template <class T>
class TelaTituloDe : public TelaTitulo {
protected:
    using TelaTitulo::TelaTitulo;

    // The document's titles; a DbError when they cannot be read.
    virtual QList<T> leTitulos() = 0;
    // A title's cells in the grid (code, due date, description, value,
    // situation and what else the screen's grid shows) and its code.
    virtual QStringList linhaDaGrade(const T &t) const = 0;
    virtual int codigoDe(const T &t) const = 0;

    int quantidade() const override { return int(m_titulos.size()); }
    void escolhe(int indice) override { m_titulo = indice < 0 ? T() : m_titulos.at(indice); }
    // The titles read again, the one whose code is `manter` shown (else
    // the first); none shown when they cannot be read.
    void carregaTitulos(int manter = -1) override
    {
        try {
            m_titulos = leTitulos();
        } catch (const DbError &e) {
            Dialogs::error(e.text(), QString(), this);
            m_titulos.clear();
        }
        QList<QStringList> linhas;
        int indice = m_titulos.isEmpty() ? -1 : 0;
        for (int i = 0; i < m_titulos.size(); ++i) {
            linhas << linhaDaGrade(m_titulos.at(i));
            if (codigoDe(m_titulos.at(i)) == manter)
                indice = i;
        }
        mostraGrade(linhas, indice);
    }

    QList<T> m_titulos;
    T m_titulo; // the title on the screen
};
