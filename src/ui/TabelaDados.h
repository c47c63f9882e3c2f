#pragma once
// Browsing and editing one table from a screen, and the record routines that
// every register calls from its buttons (lock/unlock the fields, navigate,
// save, delete, search, the session's company, the two IIf helpers).
//
// `TabelaDados` plays the part of a table dataset: a QSqlTableModel
// (OnManualSubmit) on the shop database with a QDataWidgetMapper that shows
// the current row in the screen's controls. A row being inserted or edited
// stays in the controls until it is saved: the save writes it in its own
// transaction, all or nothing.
#include <QObject>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVector>

class QAbstractButton;
class QDataWidgetMapper;
class QSqlTableModel;
class QWidget;

class TabelaDados : public QObject {
    Q_OBJECT
public:
    enum class Estado { Fechada, Navegando, Inserindo, Editando };
    enum class Resultado { Gravado, SemRegistro, CampoInvalido, ChaveDuplicada, Erro };

    // `tabela` and `chave` are names written in the program, never typed text.
    TabelaDados(const QString &tabela, const QString &chave, QObject *parent = nullptr);

    const QString &tabela() const { return m_tabela; }
    const QString &chave() const { return m_chave; }

    // Order of the rows (column names of the program; default: the key) and
    // an optional fixed filter (program text, no typed values).
    void setOrdem(const QStringList &colunas) { m_ordem = colunas; }
    void setFiltro(const QString &filtro) { m_filtro = filtro; }

    // Shows column `coluna` of the current row in `controle` (line edit, memo,
    // combo box, check box, date edit). `rotulo` names the field in messages.
    void vincula(const QString &coluna, QWidget *controle, const QString &rotulo = QString());
    QWidget *controle(const QString &coluna) const;
    QString rotulo(const QString &coluna) const;
    QStringList colunasVinculadas() const;

    // Reads the rows again; stays on the row with the current key when it
    // still exists, else on the first row. Discards nothing being edited:
    // refuses (false) while a row is inserted or edited.
    bool abre(QString *erro = nullptr);
    bool aberta() const { return m_estado != Estado::Fechada; }

    Estado estado() const { return m_estado; }
    bool navegando() const { return m_estado == Estado::Navegando; }
    bool emEdicao() const { return m_estado == Estado::Inserindo || m_estado == Estado::Editando; }

    int linhas() const;
    bool vazia() const { return linhas() == 0; }
    int linha() const;
    bool noInicio() const; // on the first row, or no row at all
    bool noFim() const;    // on the last row, or no row at all

    // Moves (only while browsing).
    bool primeiro();
    bool anterior();
    bool proximo();
    bool ultimo();
    bool vaiPara(int linha);
    bool localiza(const QString &coluna, const QVariant &valor);

    // Column of the current row as held by the model (what the controls
    // show once applied).
    QVariant valor(const QString &coluna) const;
    void setValor(const QString &coluna, const QVariant &valor);
    QSqlRecord registro() const;

    // Appends a row with key `chave` and starts inserting it.
    bool insere(const QVariant &chave);
    // Starts editing the current row; false on an empty table.
    bool edita();
    // Drops the row being inserted or the changes being made.
    void cancela();

    // True when the row being inserted, or the controls of the row being
    // edited differ from what it holds (false while browsing).
    bool alterado() const;

    // Writes what the controls show into the current row. On a value that
    // does not fit its column, returns false with the message and control.
    bool aplicaControles(QString *mensagem = nullptr, QWidget **controle = nullptr);

    // Saves the current row (an edit with no change when browsing) in one
    // transaction and goes back to browsing on it. On failure nothing is
    // written and the row stays as it was being inserted or edited;
    // `mensagem` says why. A key that another workstation saved first gives
    // ChaveDuplicada: the row gets the next free key and stays inserting.
    Resultado grava(QString *mensagem = nullptr, QWidget **controle = nullptr);
    // Deletes the current row in one transaction.
    bool exclui(QString *erro = nullptr);

    QSqlTableModel *modelo() const { return m_modelo; }
    QDataWidgetMapper *mapeador() const { return m_mapa; }

signals:
    void estadoMudou();
    void linhaMudou(int linha);

private:
    struct Vinculo {
        QString coluna;
        QWidget *controle;
        QString rotulo;
    };
    bool preparaModelo(QString *erro);
    bool buscaTudo();
    int coluna(const QString &nome) const;
    void setEstado(Estado e);
    void mostraLinha(int linha);
    bool chaveExiste(const QVariant &chave) const;

    QString m_tabela;
    QString m_chave;
    QStringList m_ordem;
    QString m_filtro;
    QVector<Vinculo> m_vinculos;
    QSqlTableModel *m_modelo = nullptr;
    QDataWidgetMapper *m_mapa = nullptr;
    Estado m_estado = Estado::Fechada;
    int m_linhaAntesDeInserir = -1;
};

// MAX + 1 of the key column (1 for an empty table), read now. Table and key
// are program names; anything else is refused (returns an invalid value).
QVariant ProximoCodigoMax(const QString &tabela, const QString &chave, QString *erro = nullptr);

// Browse mode: disables every edit of the form (line edits, memos, date and
// number boxes) and every data combo box, enables every data grid. Plain
// combo boxes, buttons and check boxes are left alone. LiberaCampos: the
// opposite (edit mode).
void BloqueiaCampos(QWidget *form);
void LiberaCampos(QWidget *form);

// The handler behind the four navigation buttons: moves by the clicked
// button's name and sets the four buttons' states; refuses while a row is
// inserted or edited.
void NavegaRegistros(TabelaDados &tabela, QAbstractButton *primeiro, QAbstractButton *anterior,
                     QAbstractButton *proximo, QAbstractButton *ultimo, QObject *clicado);
QString mensagemNavegacaoEmEdicao();

// Saves the current row with the generic messages; true when saved.
bool GravaRegistro(TabelaDados &tabela);
// Deletes the current row after confirmation; true when deleted.
bool ExcluiRegistro(TabelaDados &tabela);
// Search dialog by "Código" (the key) and "Nome" (campoNome); moves the table
// to the chosen row and returns its key as text (empty when nothing chosen).
QString PesquisaRegistro(const QString &campoChave, const QString &campoNome, TabelaDados &tabela);

// The EMPRESA row of the session's company (empty record when none).
QSqlRecord LocalizaEmpresaAtual();

QString IIfTexto(bool condicao, const QString &verdadeiro, const QString &falso);
QString IIfVariant(bool condicao, const QVariant &verdadeiro, const QVariant &falso);

// Texts shared by the registers.
namespace Mensagens {
inline const QString GraveAntes =
    QStringLiteral("Grave primeiro, não pode usar esta função no modo de Edição ou Insersão!!");
inline const QString TabelaSemRegistro = QStringLiteral("Tabela Não possui Registro!");
} // namespace Mensagens
