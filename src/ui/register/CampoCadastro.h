#pragma once
// A register screen's fields: each field (a control bound to a column, with
// its label, checks and look-up copies) and the set of them a register
// declares, with what the screen asks of the set as a whole (finding a
// field, the checks on save, the names the database must have, the look-up
// lists, the first field to focus).
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <deque>
#include <functional>
#include <stdexcept>

class QLabel;
class QEvent;
class QObject;
class QWidget;
class TabelaDados;

// A register declared with a name the database or the register does not
// have (a field's column, a grid column, a look-up's table or columns): the
// register refuses to be built and says which name it is.
class ErroDeclaracao : public std::logic_error {
public:
    explicit ErroDeclaracao(const QString &texto) : std::logic_error(texto.toStdString()), m_texto(texto) {}
    const QString &texto() const { return m_texto; }

private:
    QString m_texto;
};

// One field of a register: a control bound to a column, with its label.
// The setters return the field, so a declaration reads as one line.
class CampoCadastro {
public:
    CampoCadastro(QString coluna, QWidget *controle, QLabel *rotulo, QString texto);

    CampoCadastro &somenteLeitura();
    CampoCadastro &maiusculas();
    CampoCadastro &minusculas();
    CampoCadastro &amarelo();
    // A Qt input mask (see Form::Mascara); the column keeps the digits only
    // unless `soDigitos` is false.
    CampoCadastro &mascara(const QString &mascara, bool soDigitos = true);
    // Checked on save, in declaration order: when empty, shows `mensagem`
    // and takes the focus.
    CampoCadastro &obrigatorio(const QString &mensagem);
    // A check (see verifica) that the field is not left empty: shows
    // `mensagem` and keeps the focus in it.
    CampoCadastro &naoVazio(const QString &mensagem);
    CampoCadastro &dica(const QString &texto);
    CampoCadastro &decimais(int casas);
    CampoCadastro &tamanho(int caracteres); // most characters (default: the column's size)
    CampoCadastro &largura(int caracteres); // width of the control
    CampoCadastro &nome();                  // the column the search's "Nome" looks in
    CampoCadastro &foco();                  // focused by new and edit
    // Text of the form's hint panel while the field has the focus.
    CampoCadastro &mensagem(const QString &texto);
    // A check of the field, run while a row is inserted or edited when the
    // focus leaves the field for another field of the form (gravando false),
    // and on save after the required fields, in declaration order (gravando
    // true). It shows its own message and returns false to keep the focus in
    // the field (and to stop the save).
    CampoCadastro &verifica(std::function<bool(bool gravando)> verificacao);
    // For a look-up (campoConsulta): choosing a row copies these columns of
    // it (origin in the looked-up table, destination in the register).
    CampoCadastro &copia(const QList<QPair<QString, QString>> &origemDestino);
    CampoCadastro &naListagem(const QString &titulo); // the column's title in the listing (default: the grid's)

    const QString &coluna() const { return m_coluna; }
    const QString &texto() const { return m_texto; }
    QWidget *controle() const { return m_controle; }
    QLabel *rotulo() const { return m_rotulo; }
    const QString &mensagemObrigatorio() const { return m_obrigatorio; }
    bool ehNome() const { return m_nome; }
    bool ehFoco() const { return m_foco; }
    bool tamanhoDefinido() const { return m_tamanho; }
    const QString &textoMensagem() const { return m_mensagem; }
    const std::function<bool(bool)> &verificacao() const { return m_verificacao; }
    const QList<QPair<QString, QString>> &copias() const { return m_copias; }
    const QString &tituloListagem() const { return m_tituloListagem; }

private:
    QString m_coluna;
    QWidget *m_controle;
    QLabel *m_rotulo;
    QString m_texto;
    QString m_obrigatorio;
    QString m_tituloListagem;
    bool m_nome = false;
    bool m_foco = false;
    bool m_tamanho = false;
    QString m_mensagem;
    std::function<bool(bool)> m_verificacao;
    QList<QPair<QString, QString>> m_copias;
};

// The fields of one register, in declaration order.
class CamposCadastro {
public:
    using Coluna = QPair<QString, QString>; // column, title

    CampoCadastro &adiciona(const QString &coluna, QWidget *controle, QLabel *rotulo, const QString &texto);

    // The field of `coluna` (null when none).
    CampoCadastro *procura(const QString &coluna) const;
    // The field whose control is `controle` (null when none).
    const CampoCadastro *doControle(const QObject *controle) const;
    // The text the column's control shows now (typed, not yet saved).
    QString texto(const QString &coluna) const;
    // The column the search's "Nome" looks in: the one marked nome(), else
    // the first one that is not the key.
    QString colunaNome(const QString &chave) const;
    // Every field with its label, as the grid shows them by default.
    QList<Coluna> colunas() const;
    // `colunas` with the titles given by naListagem().
    QList<Coluna> titulosListagem(QList<Coluna> colunas) const;
    // The control focused by new and edit: the one marked foco(), else the
    // first one that takes typing.
    QWidget *primeiroParaFoco() const;

    // The first required field the row leaves empty (null: none).
    const CampoCadastro *obrigatorioVazio(const TabelaDados &tabela) const;
    // Runs `campo`'s check (see CampoCadastro::verifica).
    bool verifica(const CampoCadastro &campo, bool gravando);
    // Runs every field's check on save, in order; false with the control of
    // the first one that refused.
    bool verificaTodos(QWidget **invalido);
    // The hint panel "PanelMensagem" in `janela` (created on first use) and
    // its text (nothing while there is no panel).
    QLabel *painel(QWidget *janela);
    void mostraMensagem(const QString &texto);
    // Follows the focus through the fields of `janela`: a field that gets
    // it shows its hint in the panel; a field left for
    // another field of the window (Tab, Enter, a click) while `emEdicao` runs
    // its check, and the control is returned when the check keeps the focus
    // there (null otherwise). A button clicked or pressed by its key checks
    // nothing: save runs every check, and cancel or close must not be held
    // up by one.
    QWidget *aoMudarFoco(QObject *objeto, QEvent *evento, QWidget *janela, bool emEdicao);

    // What the declaration names that the database lacks (empty: all there).
    QString verificaDeclaracao(const QSqlDatabase &db, const QString &tabela, const QString &chave,
                               const QList<Coluna> &colunasGrade) const;
    // Reads the look-up lists again (see Controles::setConsulta).
    void carregaConsultas(QWidget *janela);
    // Text fields take at most the characters their column holds.
    void limitaPelasColunas(const QString &tabela);

    auto begin() const { return m_campos.begin(); }
    auto end() const { return m_campos.end(); }

private:
    std::deque<CampoCadastro> m_campos;
    bool m_verificando = false;
    QWidget *m_comFoco = nullptr;
    QLabel *m_painel = nullptr;
};
