#pragma once
// Browsing and editing one table from a screen, and the record routines that
// every register calls from its buttons (lock/unlock the fields, navigate,
// save, delete, search).
//
// `TabelaDados` plays the part of a table dataset: the table's rows
// (`ModeloTabela`, core/ModeloTabela.h: a window of them in key order, read a
// page at a time as the grid scrolls or the navigation moves, and the
// versioned writes of one row) with a QDataWidgetMapper that shows the
// current row in the screen's controls. A row being inserted or edited stays
// in the controls until it is saved: the save writes that one row in its own
// transaction, all or nothing, and reads back only that row. An edit is
// written only when the row is still as it was read (its record version): a
// row that another workstation changed or deleted meanwhile is not
// overwritten. The routines without a window (the next key, the session's
// company, the two IIf helpers) are in core/RotinasRegistro.h.
#include <QObject>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class ModeloTabela;
class QAbstractButton;
class QDataWidgetMapper;
class QWidget;

class TabelaDados : public QObject {
    Q_OBJECT
public:
    enum class Estado { Fechada, Navegando, Inserindo, Editando };
    // AlteradoPorOutro / ExcluidoPorOutro: another workstation changed or
    // deleted the row after it was read; nothing was written and the row is
    // shown as it is stored now. EmUso: another workstation holds the row (a
    // change of its own not yet saved) for longer than the lock wait; nothing
    // was written and the row stays as it was being edited, to save again.
    enum class Resultado {
        Gravado,
        SemRegistro,
        CampoInvalido,
        ChaveDuplicada,
        AlteradoPorOutro,
        ExcluidoPorOutro,
        EmUso,
        Erro
    };

    // `tabela` and `chave` are names written in the program, never typed text.
    TabelaDados(const QString &tabela, const QString &chave, QObject *parent = nullptr);

    const QString &tabela() const { return m_tabela; }
    const QString &chave() const { return m_chave; }

    // The rows go in key order; an optional fixed filter (program text, no
    // typed values).
    void setFiltro(const QString &filtro) { m_filtro = filtro; }

    // Shows column `coluna` of the current row in `controle` (line edit, memo,
    // combo box, check box, date edit). `rotulo` names the field in messages.
    void vincula(const QString &coluna, QWidget *controle, const QString &rotulo = QString());
    QWidget *controle(const QString &coluna) const;
    QString rotulo(const QString &coluna) const;
    QStringList colunasVinculadas() const;

    // Reads the rows again (the first page of them); stays on the row with
    // the current key when it still exists, else on the first row. Discards nothing being edited:
    // refuses (false) while a row is inserted or edited.
    bool abre(QString *erro = nullptr);
    bool aberta() const { return m_estado != Estado::Fechada; }

    Estado estado() const { return m_estado; }
    bool navegando() const { return m_estado == Estado::Navegando; }
    bool emEdicao() const { return m_estado == Estado::Inserindo || m_estado == Estado::Editando; }

    // Rows of the window read so far, and the current one's place in it.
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
    // Goes to the first row (in key order) whose `coluna` holds `valor`,
    // reading it from the database when it is not in the window.
    bool localiza(const QString &coluna, const QVariant &valor);
    // The same for the first row whose `coluna` starts with `inicio`,
    // ignoring case.
    bool localizaInicio(const QString &coluna, const QString &inicio);
    // Reads more rows above the window (the grid scrolled to its top).
    int leAcima();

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
    // transaction, reads that row back and goes back to browsing on it. On
    // failure nothing is written and the row stays as it was being inserted
    // or edited; `mensagem` says why. A key that another workstation saved
    // first gives ChaveDuplicada: the row gets the next free key and stays
    // inserting. A row that another workstation changed or deleted since it
    // was read gives AlteradoPorOutro / ExcluidoPorOutro: nothing written,
    // browsing on the row as stored now (or on its neighbour). A row another
    // workstation holds gives EmUso, the typed values kept.
    Resultado grava(QString *mensagem = nullptr, QWidget **controle = nullptr);
    // Deletes the current row in one transaction.
    bool exclui(QString *erro = nullptr);

    ModeloTabela *modelo() const { return m_modelo; }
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
    // The bound controls whose column the open table has, with its index.
    QVector<QPair<const Vinculo *, int>> vinculosNaTabela() const;
    void limitaTexto(const Vinculo &v);
    int coluna(const QString &nome) const;
    void setEstado(Estado e);
    void mostraLinha(int linha);
    bool vaiParaChave(const QVariant &chave);
    void desfazLinha();
    Resultado gravaNoBanco(bool inserindo, QString *mensagem);

    QString m_tabela;
    QString m_chave;
    QString m_filtro;
    QVector<Vinculo> m_vinculos;
    ModeloTabela *m_modelo = nullptr;
    QDataWidgetMapper *m_mapa = nullptr;
    Estado m_estado = Estado::Fechada;
    int m_linhaAntesDeInserir = -1;
    QVector<QVariant> m_original;  // the row being edited as it was read
    QVector<bool> m_alteradas;     // columns set while inserting
};

// Typed settings of a form's controls, read by the bindings and by
// BloqueiaCampos / LiberaCampos (each control keeps them in one place).
class QTableView;

namespace Controles {
// false: BloqueiaCampos / LiberaCampos leave the control as it is (a search
// box, a reference grid, a list that stays locked).
void setBloqueavel(QWidget *controle, bool bloqueavel);
// A control showing data: locked while browsing (edits, lists) or while
// editing (grids).
void setDeDados(QWidget *controle);
// A grid of a table's rows, showing data as above: whole rows, one at a
// time, nothing edited in it, rows one line high, the last column filling
// the width.
QTableView *gradeDeDados(const QString &nome, QWidget *parent);
// A number shown with `casas` fixed decimals; decimais() is -1 when unset.
void setDecimais(QWidget *controle, int casas);
int decimais(const QWidget *controle);
// A masked edit whose column keeps its digits only.
void setSoDigitos(QWidget *controle, bool soDigitos);
// The values a check box writes when checked and unchecked (default S/N).
void setValoresMarca(QWidget *controle, const QString &marcado, const QString &desmarcado);
// A look-up list of another table's rows: the column keeps the chosen row's
// key (the item's data) and the list shows `exibe`.
struct Consulta {
    QString tabela;
    QString chave;
    QString exibe;
};
void setConsulta(QWidget *controle, const Consulta &consulta);
bool ehConsulta(const QWidget *controle);
Consulta consulta(const QWidget *controle);
} // namespace Controles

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
// Whether a "Gravar" has a row to save: the table is open and, while
// browsing, not empty (else "Tabela Não possui Registro!" is shown over `tela`).
bool TemRegistroParaGravar(const TabelaDados &tabela, QWidget *tela);
// Deletes the current row after confirmation; true when deleted.
bool ExcluiRegistro(TabelaDados &tabela);
// Search dialog by "Código" (the key) and "Nome" (campoNome); moves the table
// to the chosen row and returns its key as text (empty when nothing chosen).
QString PesquisaRegistro(const QString &campoChave, const QString &campoNome, TabelaDados &tabela);

// Texts shared by the registers.
namespace Mensagens {
inline const QString GraveAntes =
    QStringLiteral("Grave primeiro, não pode usar esta função no modo de Edição ou Insersão!!");
inline const QString TabelaSemRegistro = QStringLiteral("Tabela Não possui Registro!");
inline const QString AlteradoPorOutro =
    QStringLiteral("Este registro foi alterado por outra estação depois que você começou a editá-lo.\n"
                   "Nada foi gravado. O registro é mostrado agora como está gravado: confira e, se preciso, "
                   "faça a sua alteração novamente.");
inline const QString EmUso =
    QStringLiteral("Este registro está em uso por outra estação, que o está alterando e ainda não gravou.\n"
                   "Nada foi gravado. Os valores digitados continuam na tela: grave novamente em instantes.");
inline const QString ExcluidoPorOutro =
    QStringLiteral("Este registro não existe mais: foi excluído por outra estação.\nNada foi gravado.");
} // namespace Mensagens
