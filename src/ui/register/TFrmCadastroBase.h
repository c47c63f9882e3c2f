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
#include "ui/register/CampoCadastro.h"
#include "ui/register/DefinicaoCadastro.h"
#include "ui/register/TabelaDados.h"

#include <QDialog>
#include <QList>
#include <QPair>
#include <functional>
#include <memory>

class BotoesCadastro;
class GradeCadastro;
class ListaPesquisa;
class QLabel;
class QPushButton;
class QStatusBar;
class QTableView;
class TFrmCadastroBase;
namespace Relatorio {
struct Definicao;
}

class TFrmCadastroBase : public QDialog {
    Q_OBJECT
public:
    using Teclas = Cadastro::Teclas;
    using Painel = Cadastro::Painel;
    using Definicao = Cadastro::Definicao;
    using ColunaGrade = QPair<QString, QString>; // column, title

    explicit TFrmCadastroBase(const Definicao &definicao, QWidget *parent = nullptr);
    ~TFrmCadastroBase() override;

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
    void sincronizaGrade(int linha);
    bool recusaEmEdicao();
    void aoEscolher(const QString &coluna, int indice);
    void depoisDeMudarLinhas(bool soALinha);
    // The navigation through the search list, as NavegaRegistros does
    // through the table.
    void navegaPelaLista(QObject *clicado);

    Definicao m_def;
    TabelaDados *m_tabela;
    CamposCadastro m_campos;
    std::unique_ptr<BotoesCadastro> m_botoes;
    GradeCadastro *m_grade;
    QWidget *m_areaRegistro;
    Form::Campos m_camposPadrao;
    Form::Campos *m_camposAtuais;
    QList<ColunaGrade> m_colunasGrade;
    std::function<void(TFrmCadastroBase &)> m_listagem;
    bool m_declaracaoVerificada = false;
    ListaPesquisa *m_lista = nullptr;
};
