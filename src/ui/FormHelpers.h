#pragma once
// Small builders so that a form's code reads like its description: labelled
// fields in a grid, a panel of buttons, pages. Every control gets its
// objectName (the name tests and readers look for) and, for guarded buttons,
// its Tag.
#include <QString>
#include <functional>
#include <initializer_list>
#include <utility>

class QAbstractButton;
class QFocusEvent;
class QBoxLayout;
class QCheckBox;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLayout;
class QPlainTextEdit;
class QLabel;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QWidget;

namespace Form {

// Input masks of the Brazilian document fields (the field keeps the digits only).
namespace Mascara {
inline const QString CPF = QStringLiteral("999.999.999-99;_");
inline const QString CNPJ = QStringLiteral("99.999.999/9999-99;_");
// Area code and 8 digits, or 9 (mobiles): the last digit is optional, so
// every digit typed is kept either way. A box given it through
// Form::mascara shows a mobile's 11 digits as (85)98765-4321.
inline const QString Telefone = QStringLiteral("(99)9999-99990; ");
inline const QString Celular = QStringLiteral("(99)99999-9999; ");
inline const QString CEP = QStringLiteral("99999-999;_");
inline const QString Data = QStringLiteral("99/99/9999;_");
} // namespace Mascara

QLabel *rotulo(const QString &texto, QWidget *parent = nullptr, const QString &nome = QString());
// A bold label named `nome`, its font `escala` times the default (the
// till's large totals and captions).
QLabel *rotuloGrande(const QString &nome, const QString &texto, double escala, QWidget *parent);
// The same, for a text of any length (a product's description, a message):
// cut or broken to the room it has, never widening the window
// (ui/RotuloAjustavel.h).
QLabel *rotuloGrandeAjustavel(const QString &nome, const QString &texto, double escala, QWidget *parent);
QLineEdit *edit(const QString &nome, QWidget *parent = nullptr);
QPushButton *botao(const QString &nome, const QString &texto, int tag = 0, QWidget *parent = nullptr);
// A look-up list at least `largura` characters wide.
QComboBox *lista(const QString &nome, int largura, QWidget *parent = nullptr);
// "de a ate": a period of two date boxes on one line.
QWidget *periodo(QLineEdit *de, QLineEdit *ate);
// A grid for reading rows (a search's results, a list): whole rows, one at a
// time, nothing edited, no row numbers.
QTableView *gradeDeLeitura(const QString &nome, QWidget *parent);
// The top of a search dialog, built on `parent`: the key list "CboChave"
// under "Chave de Pesquisa" (LblChave), the text box "EdtNome" (upper case,
// at most `tamanhoTexto` characters) under "Nome" (Label1), and "&Pesquisar"
// (BotPesquisa, with the search icon) beside the text, which takes the width.
struct TopoPesquisa {
    QComboBox *chave;
    QLineEdit *texto;
    QPushButton *pesquisa;
    QLabel *rotuloChave;
    QLabel *rotuloTexto;
    QGridLayout *grade; // not yet placed: the dialog puts it above its grid
};
TopoPesquisa topoPesquisa(QWidget *parent, int tamanhoTexto);
// Lays `pagina` out as a search: the top row, `grade` taking the height,
// `rodape` at the foot.
void montaPesquisa(QWidget *pagina, const TopoPesquisa &topo, QWidget *grade, QLayout *rodape);
// The search's tab order: the key, the text, "&Pesquisar", then `seguintes`.
void ordemPesquisa(const TopoPesquisa &topo, std::initializer_list<QWidget *> seguintes);
// The buttons of a search dialog, none of which Enter takes as the default:
// "&Pesquisar" (BotPesquisa) beside the text, "&Ok" (BotOk) and "&Cancelar"
// (BotCancelar) at its foot.
QPushButton *botaoPesquisa(QWidget *parent);
std::pair<QPushButton *, QPushButton *> okCancelar(QWidget *parent);
// The foot of a search dialog: `esquerda` at the left, Ok and Cancelar at
// the right.
QHBoxLayout *rodapePesquisa(std::initializer_list<QWidget *> esquerda, QPushButton *ok, QPushButton *cancelar);

// Gives the edit an input mask. A click into the box that falls after its
// first empty position puts the cursor there, so the digits typed fill the
// box from its start; a phone box (Mascara::Telefone) shows 10 digits as
// (85)3876-5432 and 11 as (85)98765-4321, switching as they are typed.
void mascara(QLineEdit *edit, const QString &mascara);
// The first position of a masked edit that holds no character yet (the
// text's length when it is full or has no mask).
int primeiraPosicaoVazia(const QLineEdit *edit);

// Enter on a push button of the window clicks it (true); elsewhere nothing
// (false), and the window decides.
bool clicaBotaoComFoco(QWidget *janela);
// Enter in a form that walks its fields: on a push button it clicks it,
// elsewhere the focus moves to the next control, as Tab would.
void clicaOuAvanca(QWidget *janela);

// Everything typed into the edit becomes upper case, keeping the cursor.
void maiusculas(QLineEdit *edit);
// The same in lower case (e-mail and site addresses).
void minusculas(QLineEdit *edit);
// Yellow background, also while the control is locked.
void amarelo(QWidget *control);

// Labelled fields laid out in a grid: `pares` label/control pairs per line,
// filled left to right; add() wraps to the next line when a line is full.
// The filters of a report or search: a check box and its value side by
// side, `porLinha` pairs a line, filled in the order they are added.
class Filtros {
public:
    // In `painel`, spaced as given.
    Filtros(QWidget *painel, int porLinha);
    // The group box "Filtros" (object name "PanelFiltro") of a report's
    // filter screen, tightly spaced.
    static Filtros grupo(QWidget *parent, int porLinha);

    // A check box `texto` named `nome` with its value beside it.
    QCheckBox *caixa(const char *nome, const QString &texto, QWidget *valor);
    void add(QCheckBox *marca, QWidget *valor);
    QWidget *painel() const { return m_painel; }
    QGridLayout *grade() const { return m_grade; }

private:
    QWidget *m_painel;
    QGridLayout *m_grade;
    int m_porLinha;
    int m_linha = 0;
    int m_coluna = 0;
};

class Campos {
public:
    explicit Campos(QWidget *area, int pares = 1);
    // Adds "label  control" taking `span` pairs of the line; returns the control.
    template <class T>
    T *add(const QString &texto, T *controle, int span = 1)
    {
        adiciona(texto, controle, span);
        return controle;
    }
    // A control without a label (a check box, a note) spanning `span` pairs.
    template <class T>
    T *sozinho(T *controle, int span = 1)
    {
        adiciona(QString(), controle, span);
        return controle;
    }
    void novaLinha();
    QWidget *area() const { return m_area; }
    QGridLayout *grade() const { return m_grade; }
    QLabel *ultimoRotulo() const { return m_ultimoRotulo; }

private:
    void adiciona(const QString &texto, QWidget *controle, int span);
    QWidget *m_area;
    QGridLayout *m_grade;
    int m_pares;
    int m_linha = 0;
    int m_par = 0;
    QLabel *m_ultimoRotulo = nullptr;
};

// A panel (named QWidget) holding the buttons in a row or a column; a column
// panel keeps its buttons at the top.
QWidget *painelBotoes(const QString &nome, bool vertical, std::initializer_list<QAbstractButton *> botoes,
                      QWidget *parent = nullptr);

// The "<< < > >>" bar of a document screen. The buttons take no focus (the
// keys serve) and each hands itself to `navega` when clicked.
struct Navegacao {
    QWidget *barra;
    QPushButton *primeiro, *anterior, *proximo, *ultimo;
};
Navegacao navegacao(QWidget *parent, std::function<void(QPushButton *)> navega);

// The framed one-line message strip at the foot of a screen.
QLabel *painelMensagem(const QString &nome, QWidget *parent);

// A document's observations box, hidden until shown: its memo keeps at most
// the characters of `tabela`.`coluna` (ui/register/TamanhoCampos.h) and hands each
// text the user typed to `mudou`; its "Fechar" button (named `nomeFechar`)
// hides the box and puts the focus on `aoFechar`.
struct Observacoes {
    QGroupBox *grupo;
    QPlainTextEdit *memo;
    QPushButton *fechar;
};
Observacoes observacoes(const QString &nomeFechar, QWidget *parent, const QString &tabela, const QString &coluna,
                        std::function<void(const QString &)> mudou, QWidget *aoFechar);

// Pages: a QTabWidget and its named pages.
QTabWidget *paginas(const QString &nome, QWidget *parent = nullptr);

// The bytes of a picture file (logo, photo) ready for a blob column; a file
// that cannot be read as a picture shows its message and gives nothing.
QByteArray leImagem(const QString &arquivo, QWidget *parent = nullptr);
QWidget *pagina(QTabWidget *paginas, const QString &nome, const QString &titulo);

// True when the focus event `evento` of `campo` leaves it for another
// control of the same window: not for the field's own list or another
// popup, not for another window, not when the window loses the focus.
bool saidaParaOutroCampo(QWidget *campo, QFocusEvent *evento);

// A read-only field looks it: its face is the window's, not the white of a
// field to type in (call again as its state changes).
void aparenciaLeitura(QLineEdit *e);
// A look-up with the focus shows it: its face turns light yellow.
void marcaFoco(QComboBox *lista, bool comFoco);

} // namespace Form
