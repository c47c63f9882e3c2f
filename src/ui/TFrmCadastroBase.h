#pragma once
// The register pattern, written once. A register is a subclass that declares
// its table, key, screen code, captions, key map, listing title and fields;
// it gets the whole button set with its permission checks, navigation, new
// (key = MAX + 1), edit, save, cancel, delete, search and print.
//
//   class TFrmMarcas : public TFrmCadastroBase {
//   public:
//       explicit TFrmMarcas(QWidget *parent = nullptr)
//           : TFrmCadastroBase({.tabela = "MARCA", .chave = "MAR_CODIGO", .tela = 24, .titulo = "Marcas",
//                               .tituloListagem = "Relatório do Cadastro de MARCAS"}, parent)
//       {
//           campo("MAR_CODIGO", "DBEdit1", "Código").somenteLeitura().amarelo().largura(8);
//           campo("MAR_DESCRICAO", "DBEdit2", "Descrição").maiusculas().amarelo().nome();
//           monta();
//       }
//   };
//
// Buttons and their Tags (button codes of the permission check): navigation
// BtnPrimeiro, BtnAnterior, BtnProximo, BtnUltimo (1), BtnNovo (2), BtnGravar
// (3), BtnEditar (4), BtnCancelar (5), BtnLocalizar (6), BtnExcluir (7),
// BtnImprimir (8); BtnFechar closes. Hooks: novoRegistro (defaults of a new
// row), editaRegistro, antesDeGravar / depoisDeGravar, antesDeExcluir,
// podeExcluir, localiza, localizaEmEdicao, navega, imprime, podeFechar.
//
// A register may also have a hint panel (painelMensagem, with each field's
// mensagem), checks run when a field is left and again on save (verifica),
// look-ups that copy columns of the chosen row (copia), buttons of its own
// on the panel (adicionaBotao) and a search list that its grid shows and its
// navigation follows (usaLista).
// "&Imprimir" shows the register listing (letterhead, title, the grid's
// columns, one line per row, "Final do Relatorio") when the definition gives
// its title.
#include "ui/FormHelpers.h"
#include "ui/TabelaDados.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <deque>
#include <functional>
#include <stdexcept>

class ListaPesquisa;
class QLabel;
class QPushButton;
class QStatusBar;
class QTableView;
class TFrmCadastroBase;
namespace Relatorio {
struct Definicao;
}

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

class TFrmCadastroBase : public QDialog {
    Q_OBJECT
public:
    // Key maps of the registers.
    enum class Teclas {
        Simples, // F9 new, F10 edit, F11 cancel, F12 save, F3 search
        F2F3F6,  // F2 save, F3 search, F6 new
        F12F2F9, // F12 new, F2 save, F9 close
        Nenhuma
    };
    // Where the buttons are: a row under the grid with icon navigation
    // (PnlNavegacao), or a right-hand column with captioned navigation.
    enum class Painel { Inferior, Direita };

    struct Definicao {
        QString tabela{};         // table name
        QString chave{};          // integer key column
        int tela = 0;             // screen code = the form's Tag
        QString titulo{};         // caption
        QString tituloListagem{}; // title of the listing
        Teclas teclas = Teclas::Simples;
        Painel painel = Painel::Inferior;
        bool enterComoTab = true;                       // Enter moves to the next control
        QString rotuloLocalizar = QStringLiteral("&Localizar");
        bool imprimir = true;                           // has BtnImprimir
        bool verificaImprimir = false;                  // BtnImprimir asks its grant (8)
        bool ajuda = false;                             // has BtnAjuda "Aju&da" (no action)
        int paresPorLinha = 1;                          // label/control pairs per line
        QString mensagemGravado = QStringLiteral("Registro atualizado com sucesso!!");
        // The "Deleção" message set: "Deseja Deletar este Registro?" titled
        // "Deleção de Registros", then "Registro eliminado com Sucesso!"
        // (in place of the three texts below).
        bool mensagensDelecao = false;
        QString perguntaExcluir = QStringLiteral("Deseja Excluir Este Registro?");
        QString tituloExcluir = QStringLiteral("Exclusão de Registros...");
        QString filtro{};           // fixed filter of the rows (program text, e.g. "CODIGO <> 0")
        bool novoAutomatico = false; // shown with PARAMETROS.NOVOREGISTRO "SIM": starts a new row
        QString mensagemExcluido{}; // shown after a delete (none when empty)
    };
    using ColunaGrade = QPair<QString, QString>; // column, title

    explicit TFrmCadastroBase(const Definicao &definicao, QWidget *parent = nullptr);

    const Definicao &definicao() const { return m_def; }
    TabelaDados &tabela() { return *m_tabela; }
    // Opens (or reads again) the table as showing the form does; false with
    // the message shown when it cannot.
    bool abreTabela();

    // The grid's columns, and the listing's (the grid's, with the titles
    // given by naListagem()).
    QList<ColunaGrade> colunasGrade() const;
    QList<ColunaGrade> colunasListagem() const;
    // The register listing of the rows as the table holds them now
    // (definicao().tituloListagem, colunasListagem(), in the table's order).
    Relatorio::Definicao definicaoListagem() const;
    // The listing behind BtnImprimir, for when no subclass overrides imprime().
    void setListagem(std::function<void(TFrmCadastroBase &)> listagem) { m_listagem = std::move(listagem); }
    // The search list the grid shows and navigation follows (null: the table).
    ListaPesquisa *lista() const { return m_lista; }

    // Controls of the pattern, named as every register names them.
    QPushButton *BtnPrimeiro, *BtnAnterior, *BtnProximo, *BtnUltimo;
    QPushButton *BtnNovo, *BtnGravar, *BtnEditar, *BtnCancelar, *BtnLocalizar, *BtnExcluir;
    QPushButton *BtnImprimir = nullptr; // absent when the register has no listing
    QPushButton *BtnAjuda = nullptr;
    QPushButton *BtnFechar;
    QTableView *DBGrid1;
    QStatusBar *StatusBar1;

public slots:
    void NavegaClick();
    void BtnNovoClick();
    void BtnGravarClick();
    void BtnEditarClick();
    void BtnCancelarClick();
    void BtnLocalizarClick();
    void BtnExcluirClick();
    void BtnImprimirClick();
    void BtnFecharClick();

protected:
    // ---- declaration -------------------------------------------------
    // A line edit (the column's type decides how the text is read).
    // `pares`: how many label/control pairs of the line the field takes.
    CampoCadastro &campo(const QString &coluna, const QString &nomeControle, const QString &rotulo, int pares = 1);
    CampoCadastro &campoMemo(const QString &coluna, const QString &nomeControle, const QString &rotulo,
                             int pares = 1);
    // A drop-down list of fixed texts; the column keeps the text.
    CampoCadastro &campoLista(const QString &coluna, const QString &nomeControle, const QString &rotulo,
                              const QStringList &itens, int pares = 1);
    // A check box; the column keeps `marcado` or `desmarcado`.
    CampoCadastro &campoMarca(const QString &coluna, const QString &nomeControle, const QString &texto,
                              const QString &marcado = QStringLiteral("S"),
                              const QString &desmarcado = QStringLiteral("N"));
    // A drop-down list of another table's rows showing `exibe`; the column
    // keeps the chosen row's `chave`. Read again whenever the form is shown.
    CampoCadastro &campoConsulta(const QString &coluna, const QString &nomeControle, const QString &rotulo,
                                 const QString &tabela, const QString &chave, const QString &exibe, int pares = 1);
    // Binds a control built by the register itself.
    CampoCadastro &vincula(const QString &coluna, QWidget *controle, const QString &rotulo = QString());

    // Fields go into this grid from now on (default: the record area above
    // the grid); lets a register put fields on pages.
    void usaCampos(Form::Campos *campos) { m_camposAtuais = campos; }
    QWidget *areaRegistro() const { return m_areaRegistro; }
    // The grid's columns (default: every field, with its label).
    void grade(const QList<ColunaGrade> &colunas) { m_colunasGrade = colunas; }
    // Lays the form out: `conteudo` (default: the record area) above the
    // grid, `abaixoDaGrade` (if any) under it, the buttons, the status bar.
    // Call once, after the declarations.
    void monta(QWidget *conteudo = nullptr, QWidget *abaixoDaGrade = nullptr);

    // ---- a search page (a register whose grid stands on a page of its own)
    // Lays `pagina` out: `rotulo` and the search box "Edit1" (upper case, at
    // most `tamanho` characters, never locked as a field) with the button
    // "Voltar" named `nomeVoltar` on top, the grid below. Returns the box.
    QLineEdit *paginaConsulta(QWidget *pagina, const QString &rotulo, int tamanho, const QString &nomeVoltar,
                              QPushButton *&voltar);
    // Whether `evento` is the grid left by Tab or Shift+Tab.
    bool saiuDaGradePorTab(QObject *objeto, QEvent *evento) const;
    // For a register let go when it closes: what was not saved is dropped
    // (always true).
    bool descartaAoFechar();

    // The field of `coluna`; throws ErroDeclaracao when the register has none.
    CampoCadastro *campoDe(const QString &coluna) const;
    // The text the column's control shows now (typed, not yet saved).
    QString textoCampo(const QString &coluna) const;

    // A button of the register's own on the button panel, after `depoisDe`
    // (default: before "&Fechar"); `tag` is its grant code (0: none).
    QPushButton *adicionaBotao(const QString &nome, const QString &texto, int tag = 0,
                               QPushButton *depoisDe = nullptr);
    // The hint panel "PanelMensagem" (created on first use; the register
    // places it) and its text.
    QLabel *painelMensagem();
    void mostraMensagem(const QString &texto);
    // The grid shows `lista` and the navigation buttons move through it,
    // bringing the table to the row with the same key. Call before monta().
    void usaLista(ListaPesquisa *lista);
    // Brings the table to the list's current row (false when the row is not
    // in the table or a row is being edited).
    bool posicionaPelaLista();
    // Puts the list's current row on the table's current key (when listed).
    void sincronizaLista();
    // The navigation buttons' enabled states as the table or list stands.
    void estadosNavegacao(bool primeiro, bool anterior, bool proximo, bool ultimo);

    // ---- hooks -------------------------------------------------------
    // Defaults of a new row, after its key was set (tabela().setValor()).
    virtual void novoRegistro() {}
    // After "E&ditar" put the row in edit and focused its first field (e.g.
    // a date that an old row lacks, another field to start in).
    virtual void editaRegistro() {}
    // Checks before saving, after the required fields; false stops the save.
    virtual bool antesDeGravar() { return true; }
    virtual void depoisDeGravar() {}
    // Checks before deleting, before the permission check; false stops it.
    virtual bool antesDeExcluir() { return true; }
    // Checks of the row about to be deleted, once the grant allowed it and
    // before the confirmation (a row still in use); false stops it.
    virtual bool podeExcluir() { return true; }
    // For podeExcluir: false, with `mensagem` shown, while `emUso` says that
    // other rows name the current one; false with the error when that cannot
    // be asked.
    bool livreParaExcluir(const std::function<bool()> &emUso, const QString &mensagem);
    // The search (default: "Código"/"Nome" over the key and the name field).
    virtual void localiza();
    // The search button pressed while a row is inserted or edited: true goes
    // on with the search (default: "Grave primeiro..." and false).
    virtual bool localizaEmEdicao();
    // The four navigation buttons (after the grant check): through the table
    // (NavegaRegistros) or the search list.
    virtual void navega(QObject *clicado);
    // Asked by "&Fechar", Esc and closing: false keeps the form open.
    virtual bool podeFechar() { return true; }
    // The listing (default: the one set with setListagem, else the register
    // listing in the preview when the definition has its title).
    virtual void imprime();

    bool permitido(int tagBotao) const;
    void focaPrimeiroCampo();
    // Focuses `controle`, bringing the pages that hold it to the front.
    void focaControle(QWidget *controle);

    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

public:
    void reject() override;

protected:
    // The field of `coluna`, or null while it is not declared yet (a filter
    // that sees events during the declaration).
    CampoCadastro *procuraCampo(const QString &coluna) const;

private:
    CampoCadastro &adiciona(const QString &coluna, QWidget *controle, const QString &rotulo, bool comRotulo,
                            int pares);
    void configuraGrade();
    void carregaConsultas();
    void ajustaTamanhos();
    void sincronizaGrade(int linha);
    // Selects the row in the grid (none for -1) and scrolls to it.
    void mostraNaGrade(int linha);
    bool recusaEmEdicao();
    bool verificaCampos(QWidget **invalido);
    void aoEscolher(const QString &coluna, int indice);
    void depoisDeMudarLinhas(bool soALinha);
    // What the declaration names that the database lacks (empty: all there).
    QString verificaDeclaracao() const;

    Definicao m_def;
    TabelaDados *m_tabela;
    std::deque<CampoCadastro> m_campos;
    QWidget *m_areaRegistro;
    Form::Campos m_camposPadrao;
    Form::Campos *m_camposAtuais;
    QList<ColunaGrade> m_colunasGrade;
    std::function<void(TFrmCadastroBase &)> m_listagem;
    bool m_gradePronta = false;
    bool m_declaracaoVerificada = false;
    bool m_sincronizando = false;
    bool m_verificando = false;
    QWidget *m_campoComFoco = nullptr;
    QLabel *m_painelMensagem = nullptr;
    ListaPesquisa *m_lista = nullptr;
    struct BotaoExtra {
        QPushButton *botao;
        QPushButton *depoisDe;
    };
    QList<BotaoExtra> m_extras;
};
