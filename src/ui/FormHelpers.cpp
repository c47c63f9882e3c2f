/*
 * Builds the widgets, layouts and small behaviours that forms are put together from, and leaves
 * lifetime to Qt's parent tree: what a builder returns is owned by its parent, or by the layout or
 * panel it is later placed in. Behaviours are hung on a finished control through signal
 * connections or an event filter that is a child of the control, so they die with it. The mask
 * code keeps its state in dynamic properties of the line edit itself, while Filtros and Campos
 * keep a running line and column that decide where the next control goes.
 */
#include "ui/FormHelpers.h"
#include <QHBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include "core/Dialogs.h"
#include <QImage>
#include <QFile>

#include "core/Permissoes.h"
#include "ui/register/TamanhoCampos.h"
#include "ui/RotuloAjustavel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QBoxLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QTableView>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTabWidget>

#include <algorithm>
#include <vector>

namespace Form {

QLabel *rotulo(const QString &texto, QWidget *parent, const QString &nome)
{
    auto *l = new QLabel(texto, parent);
    if (!nome.isEmpty())
        l->setObjectName(nome);
    return l;
}

namespace {
// Shared by the plain and the adjustable label. The scale multiplies the size the label has at
// this moment, so 10 points with an `escala` of 1.5 gives 15, and a second call on the same label
// would scale again.
QLabel *ajustaRotuloGrande(QLabel *l, const QString &nome, double escala)
{
    l->setObjectName(nome);
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * escala);
    l->setFont(f);
    return l;
}
} // namespace

QLabel *rotuloGrande(const QString &nome, const QString &texto, double escala, QWidget *parent)
{
    return ajustaRotuloGrande(new QLabel(texto, parent), nome, escala);
}

QLabel *rotuloGrandeAjustavel(const QString &nome, const QString &texto, double escala, QWidget *parent)
{
    return ajustaRotuloGrande(new TRotuloAjustavel(texto, parent), nome, escala);
}

QComboBox *lista(const QString &nome, int largura, QWidget *parent)
{
    auto *c = new QComboBox(parent);
    c->setObjectName(nome);
    c->setMinimumContentsLength(largura);
    // With this policy the width hint comes from `largura` and not from the items, so a long entry
    // loaded later does not widen the form.
    c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return c;
}

QTableView *gradeDeLeitura(const QString &nome, QWidget *parent)
{
    auto *g = new QTableView(parent);
    g->setObjectName(nome);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    return g;
}

// `parent` must not be null, since its style supplies the search icon. The widgets belong to
// `parent` at once, but the grid has no owner until it is added to a layout, as montaPesquisa
// does.
TopoPesquisa topoPesquisa(QWidget *parent, int tamanhoTexto)
{
    TopoPesquisa t;
    t.chave = new QComboBox(parent);
    t.chave->setObjectName(QStringLiteral("CboChave"));
    t.texto = edit(QStringLiteral("EdtNome"), parent);
    t.texto->setMaxLength(tamanhoTexto);
    maiusculas(t.texto);
    t.pesquisa = botaoPesquisa(parent);
    t.pesquisa->setIcon(parent->style()->standardIcon(QStyle::SP_FileDialogContentsView));
    t.rotuloChave = rotulo(QStringLiteral("Chave de Pesquisa"), parent, QStringLiteral("LblChave"));
    t.rotuloChave->setBuddy(t.chave);
    t.rotuloTexto = rotulo(QStringLiteral("Nome"), parent, QStringLiteral("Label1"));
    t.rotuloTexto->setBuddy(t.texto);

    t.grade = new QGridLayout;
    t.grade->addWidget(t.rotuloChave, 0, 0);
    t.grade->addWidget(t.rotuloTexto, 0, 1);
    t.grade->addWidget(t.chave, 1, 0);
    t.grade->addWidget(t.texto, 1, 1);
    t.grade->addWidget(t.pesquisa, 1, 2);
    t.grade->setColumnStretch(1, 1);
    return t;
}

// `pagina` must not have a layout yet, because a widget accepts just one. Adding `topo.grade` and
// `rodape` hands both layouts over to the page's own.
void montaPesquisa(QWidget *pagina, const TopoPesquisa &topo, QWidget *grade, QLayout *rodape)
{
    auto *box = new QVBoxLayout(pagina);
    box->addLayout(topo.grade);
    box->addWidget(grade, 1);
    box->addLayout(rodape);
}

// Each call puts its second widget right after its first, so the chain has to be built from front
// to back. With `seguintes` {grid, ok} the calls link key to text, text to search, search to grid
// and grid to ok.
void ordemPesquisa(const TopoPesquisa &topo, std::initializer_list<QWidget *> seguintes)
{
    QWidget::setTabOrder(topo.chave, topo.texto);
    QWidget::setTabOrder(topo.texto, topo.pesquisa);
    QWidget *anterior = topo.pesquisa;
    for (QWidget *w : seguintes) {
        QWidget::setTabOrder(anterior, w);
        anterior = w;
    }
}

QPushButton *botaoPesquisa(QWidget *parent)
{
    QPushButton *b = botao(QStringLiteral("BotPesquisa"), QStringLiteral("&Pesquisar"), 0, parent);
    // A push button inside a QDialog is auto-default unless told otherwise, and Enter in the text
    // box could then click it.
    b->setAutoDefault(false);
    return b;
}

std::pair<QPushButton *, QPushButton *> okCancelar(QWidget *parent)
{
    QPushButton *ok = botao(QStringLiteral("BotOk"), QStringLiteral("&Ok"), 0, parent);
    QPushButton *cancelar = botao(QStringLiteral("BotCancelar"), QStringLiteral("&Cancelar"), 0, parent);
    for (QPushButton *b : {ok, cancelar})
        b->setAutoDefault(false);
    return {ok, cancelar};
}

// The stretch between the two groups takes the spare width, which pushes Ok and Cancelar to the
// right edge. The returned layout is unowned until the caller adds it to another.
QHBoxLayout *rodapePesquisa(std::initializer_list<QWidget *> esquerda, QPushButton *ok, QPushButton *cancelar)
{
    auto *rodape = new QHBoxLayout;
    for (QWidget *w : esquerda)
        rodape->addWidget(w);
    rodape->addStretch(1);
    rodape->addWidget(ok);
    rodape->addWidget(cancelar);
    return rodape;
}

// Adding the boxes to the layout makes them children of the new widget, whatever parent they had.
// The widget itself has no parent until the caller places it; its zero margins let it line up with
// single controls in a grid.
QWidget *periodo(QLineEdit *de, QLineEdit *ate)
{
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(de);
    h->addWidget(new QLabel(QStringLiteral("a")));
    h->addWidget(ate);
    h->addStretch();
    return w;
}

QLineEdit *edit(const QString &nome, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(nome);
    return e;
}

QPushButton *botao(const QString &nome, const QString &texto, int tag, QWidget *parent)
{
    auto *b = new QPushButton(texto, parent);
    b->setObjectName(nome);
    // A tag of 0 means an unguarded button: setTag is not called for it at all.
    if (tag)
        setTag(b, tag);
    return b;
}

namespace {

// Which display positions of a mask take a character (the others are its
// literal characters), and its blank character.
struct PosicoesMascara {
    std::vector<bool> editaveis;
    // A space is also what Qt uses when a mask names no blank character after ";".
    QChar branco = QLatin1Char(' ');
};

// Gives one entry per character shown, so an index here is also an index into displayText().
// "99/99/9999;_" yields the blank "_" and ten entries, false at 2 and 5 where the slashes stand.
PosicoesMascara posicoes(const QString &mascara)
{
    PosicoesMascara p;
    const int fim = mascara.indexOf(QLatin1Char(';'));
    if (fim >= 0 && fim + 1 < mascara.size())
        p.branco = mascara.at(fim + 1);
    const QString m = fim >= 0 ? mascara.left(fim) : mascara;
    static const QString especiais = QStringLiteral("AaNnXx90DdHhBb#");
    for (int i = 0; i < m.size(); ++i) {
        const QChar c = m.at(i);
        // Case switches and reserved brackets take no place on screen; an entry for them would
        // shift each later position.
        if (c == QLatin1Char('>') || c == QLatin1Char('<') || c == QLatin1Char('!') || c == QLatin1Char('[')
            || c == QLatin1Char(']') || c == QLatin1Char('{') || c == QLatin1Char('}'))
            continue;
        // A backslash makes the next character a literal: the pair shows as one character, so it
        // adds one entry and skips two mask characters.
        if (c == QLatin1Char('\\')) {
            ++i;
            p.editaveis.push_back(false);
            continue;
        }
        p.editaveis.push_back(especiais.contains(c));
    }
    return p;
}

// Puts the cursor at the first empty position when a click left it after it.
class CursorNaMascara final : public QObject {
public:
    explicit CursorNaMascara(QLineEdit *edit) : QObject(edit), m_edit(edit) { edit->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The press has already placed the cursor by the time the button is released. A selection
        // made by dragging or double-clicking is left alone, because setCursorPosition would clear
        // it.
        if (watched == m_edit && event->type() == QEvent::MouseButtonRelease && !m_edit->inputMask().isEmpty()
            && !m_edit->hasSelectedText()) {
            const int vazia = primeiraPosicaoVazia(m_edit);
            // Only a cursor beyond the first blank is pulled back, so a click among digits already
            // typed stays where it fell and they can be corrected.
            if (m_edit->cursorPosition() > vazia)
                m_edit->setCursorPosition(vazia);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QLineEdit *m_edit;
};

// Counts the digits before position `ate`, or in the whole text when it is negative; an `ate` past
// the end is cut to the length. "(85)9876-5" holds 7.
int contaDigitos(const QString &texto, int ate = -1)
{
    int n = 0;
    const int fim = ate < 0 ? int(texto.size()) : std::min(ate, int(texto.size()));
    for (int i = 0; i < fim; ++i)
        if (texto.at(i).isDigit())
            ++n;
    return n;
}

// Switches a phone box between the 10- and the 11-digit mask by the digits
// it holds, keeping the digits and the cursor after the same digit.
void ajustaTelefone(QLineEdit *edit)
{
    // The setText below emits textChanged, which leads back here; this mark ends that inner call.
    if (edit->property("vendralAjustandoTelefone").toBool())
        return;
    QString digitos = edit->text();
    digitos.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    // Anything but exactly 11 digits, an empty box included, gets the 10-digit mask, whose
    // optional last place lets the 11th digit be typed and so trigger the switch.
    const QString desejada = digitos.size() == 11 ? Mascara::Celular : Mascara::Telefone;
    if (edit->property("vendralMascaraTelefone").toString() == desejada)
        return;
    // Has to be read before the mask changes, as the cursor is carried over by digit count and not
    // by position: in "(85)9876-54321" a cursor at 10 follows 7 digits, and in "(85)98765-4321"
    // the 7th digit ends at 9.
    const int antes = contaDigitos(edit->displayText(), edit->cursorPosition());
    edit->setProperty("vendralAjustandoTelefone", true);
    edit->setProperty("vendralMascaraTelefone", desejada);
    // Fitting the old text into the new mask may give a passing wrong text, so listeners are kept
    // from hearing it. Signals are back on for setText, which announces the final one.
    const bool bloqueado = edit->blockSignals(true);
    edit->setInputMask(desejada);
    edit->blockSignals(bloqueado);
    edit->setText(digitos);
    const QString mostrado = edit->displayText();
    int pos = 0;
    for (int n = 0; pos < mostrado.size() && n < antes; ++pos)
        if (mostrado.at(pos).isDigit())
            ++n;
    edit->setCursorPosition(std::min(pos, primeiraPosicaoVazia(edit)));
    edit->setProperty("vendralAjustandoTelefone", false);
}

} // namespace

// Compares the text as shown with the mask's places, skipping literals even where they equal the
// blank. "12/__/____" gives 3, just after the slash; a 10-digit phone gives 13, its empty optional
// place.
int primeiraPosicaoVazia(const QLineEdit *edit)
{
    const QString mostrado = edit->displayText();
    if (edit->inputMask().isEmpty())
        return int(edit->text().size());
    const PosicoesMascara p = posicoes(edit->inputMask());
    for (int i = 0; i < int(mostrado.size()) && i < int(p.editaveis.size()); ++i)
        if (p.editaveis[size_t(i)] && mostrado.at(i) == p.branco)
            return i;
    return int(mostrado.size());
}

void mascara(QLineEdit *edit, const QString &mascara)
{
    edit->setInputMask(mascara);
    // The property records that the cursor filter is installed, so giving the edit another mask
    // does not add a second one.
    if (!edit->property("vendralCursorMascara").toBool()) {
        edit->setProperty("vendralCursorMascara", true);
        new CursorNaMascara(edit);
    }
    if (mascara == Mascara::Telefone) {
        // Records the mask in force, so ajustaTelefone leaves the box alone until the digits call
        // for the other one.
        edit->setProperty("vendralMascaraTelefone", mascara);
        QObject::connect(edit, &QLineEdit::textChanged, edit, [edit] { ajustaTelefone(edit); });
    }
}

// `porLinha` must be at least 1: add() wraps when the column count becomes equal to it.
Filtros::Filtros(QWidget *painel, int porLinha)
    : m_painel(painel), m_grade(new QGridLayout(painel)), m_porLinha(porLinha)
{
}

// Returning by value is enough because the object holds just pointers and counters. Copies share
// the grid but count lines and columns separately, so add through a single one.
Filtros Filtros::grupo(QWidget *parent, int porLinha)
{
    auto *painel = new QGroupBox(QStringLiteral("Filtros"), parent);
    painel->setObjectName(QStringLiteral("PanelFiltro"));
    Filtros f(painel, porLinha);
    f.m_grade->setVerticalSpacing(2);
    f.m_grade->setHorizontalSpacing(6);
    return f;
}

QCheckBox *Filtros::caixa(const char *nome, const QString &texto, QWidget *valor)
{
    auto *ch = new QCheckBox(texto, m_painel);
    ch->setObjectName(QString::fromLatin1(nome));
    add(ch, valor);
    return ch;
}

void Filtros::add(QCheckBox *marca, QWidget *valor)
{
    m_grade->addWidget(marca, m_linha, m_coluna * 2);
    m_grade->addWidget(valor, m_linha, m_coluna * 2 + 1);
    if (++m_coluna == m_porLinha) {
        m_coluna = 0;
        ++m_linha;
    }
}

bool clicaBotaoComFoco(QWidget *janela)
{
    auto *b = qobject_cast<QPushButton *>(janela->focusWidget());
    if (b)
        b->click();
    // The click may run code that closes the window, so after it the pointer is just tested for
    // null and not followed.
    return b;
}

namespace {
// Reaches the protected step of the focus chain of any window.
struct AvancoDeFoco : QWidget {
    // focusNextChild is protected in QWidget. Naming it through this derived type is allowed and
    // yields a plain QWidget member pointer, which works on any widget; no AvancoDeFoco is ever
    // created.
    static void avanca(QWidget *janela) { (janela->*(&AvancoDeFoco::focusNextChild))(); }
};
} // namespace

void clicaOuAvanca(QWidget *janela)
{
    if (!clicaBotaoComFoco(janela))
        AvancoDeFoco::avanca(janela);
}

// textEdited comes from the user's edits and not from setText, so the handler does not call itself
// and text set by the program keeps its case.
void maiusculas(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &texto) {
        const QString upper = texto.toUpper();
        // Leaving early matters beyond speed: setText clears the undo history and moves the cursor
        // to the end, which is why the position is saved and restored below.
        if (upper == texto)
            return;
        const int pos = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(pos);
    });
}

void minusculas(QLineEdit *edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString &texto) {
        const QString lower = texto.toLower();
        if (lower == texto)
            return;
        const int pos = edit->cursorPosition();
        edit->setText(lower);
        edit->setCursorPosition(pos);
    });
}

void amarelo(QWidget *control)
{
    QPalette p = control->palette();
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        p.setColor(group, QPalette::Base, QColor(Qt::yellow));
    // The greyed text of a locked control would be hard to read on yellow.
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(Qt::black));
    control->setPalette(p);
    control->setAutoFillBackground(true);
}

Campos::Campos(QWidget *area, int pares) : m_area(area), m_pares(pares < 1 ? 1 : pares)
{
    m_grade = new QGridLayout(area);
    // Odd columns hold the controls and share the spare width; labels, in the even ones, keep
    // their own.
    for (int i = 0; i < m_pares; ++i)
        m_grade->setColumnStretch(i * 2 + 1, 1);
}

void Campos::adiciona(const QString &texto, QWidget *controle, int span)
{
    if (span > m_pares)
        span = m_pares;
    if (m_par + span > m_pares)
        novaLinha();
    if (controle->parent() != m_area)
        controle->setParent(m_area);
    const int coluna = m_par * 2;
    // Cleared first, so that after a control without a label ultimoRotulo() gives null and not the
    // label of an earlier field.
    m_ultimoRotulo = nullptr;
    if (!texto.isEmpty()) {
        m_ultimoRotulo = new QLabel(texto, m_area);
        m_ultimoRotulo->setBuddy(controle);
        m_grade->addWidget(m_ultimoRotulo, m_linha, coluna);
        m_grade->addWidget(controle, m_linha, coluna + 1, 1, span * 2 - 1);
    } else {
        m_grade->addWidget(controle, m_linha, coluna, 1, span * 2);
    }
    m_par += span;
    if (m_par >= m_pares)
        novaLinha();
}

void Campos::novaLinha()
{
    // A line still empty is kept, so calling novaLinha() right after a full line, which has
    // already wrapped, leaves no gap.
    if (m_par == 0)
        return;
    ++m_linha;
    m_par = 0;
}

QWidget *painelBotoes(const QString &nome, bool vertical, std::initializer_list<QAbstractButton *> botoes,
                      QWidget *parent)
{
    auto *painel = new QWidget(parent);
    painel->setObjectName(nome);
    // The casts give both branches the common base type that the conditional operator needs.
    QBoxLayout *box = vertical ? static_cast<QBoxLayout *>(new QVBoxLayout(painel))
                               : static_cast<QBoxLayout *>(new QHBoxLayout(painel));
    box->setContentsMargins(0, 0, 0, 0);
    // Null entries are skipped, so a caller can leave a button out in place.
    for (QAbstractButton *b : botoes)
        if (b)
            box->addWidget(b);
    box->addStretch(1);
    return painel;
}

Navegacao navegacao(QWidget *parent, std::function<void(QPushButton *)> navega)
{
    Navegacao n;
    n.barra = new QWidget(parent);
    auto *linha = new QHBoxLayout(n.barra);
    linha->setContentsMargins(0, 0, 0, 0);
    // Pairs each button's texts with the address of the field of `n` that receives it, so one loop
    // builds the whole bar in display order.
    const struct {
        QPushButton **botao;
        const char *nome, *texto, *dica;
    } botoes[] = {{&n.primeiro, "BtnPrimeiro", "<<", "Primeiro"},
                  {&n.anterior, "BtnAnterior", "<", "Anterior"},
                  {&n.proximo, "BtnProximo", ">", "Próximo"},
                  {&n.ultimo, "BtnUltimo", ">>", "Último"}};
    for (const auto &b : botoes) {
        QPushButton *p = botao(QString::fromLatin1(b.nome), QString::fromLatin1(b.texto), 1, parent);
        p->setToolTip(QString::fromUtf8(b.dica));
        // A click therefore leaves the focus in the field being edited, which does not emit
        // editingFinished on account of it.
        p->setFocusPolicy(Qt::NoFocus);
        p->setMaximumWidth(34);
        // `navega` is copied into each connection and must hold a function, since calling an empty
        // one throws.
        QObject::connect(p, &QPushButton::clicked, p, [navega, p] { navega(p); });
        linha->addWidget(p);
        *b.botao = p;
    }
    return n;
}

QLabel *painelMensagem(const QString &nome, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(nome);
    l->setFrameShape(QFrame::StyledPanel);
    // Keeps the strip's height while it has no text, so the screen does not shift when a message
    // appears.
    l->setMinimumHeight(l->fontMetrics().height() + 8);
    return l;
}

Observacoes observacoes(const QString &nomeFechar, QWidget *parent, const QString &tabela, const QString &coluna,
                        std::function<void(const QString &)> mudou, QWidget *aoFechar)
{
    Observacoes o;
    o.grupo = new QGroupBox(QStringLiteral("Observações"), parent);
    o.grupo->setObjectName(QStringLiteral("GroupBoxObs"));
    o.memo = new QPlainTextEdit(o.grupo);
    o.memo->setObjectName(QStringLiteral("DBMemo1"));
    o.fechar = botao(nomeFechar, QStringLiteral("Fechar"), 0, o.grupo);
    auto *caixa = new QVBoxLayout(o.grupo);
    caixa->addWidget(o.memo);
    caixa->addWidget(o.fechar);
    // Hidden explicitly, so showing the parent window does not bring it up.
    o.grupo->hide();
    QPlainTextEdit *memo = o.memo;
    // Cut to the column's size first, so that only what fits is handed on.
    limitaPelaColuna(memo, tabela, coluna);
    // Only what the user types counts: the screen filling the memo is not a change.
    QObject::connect(memo, &QPlainTextEdit::textChanged, memo, [memo, mudou] {
        // The focus is what tells typing from loading, so a screen should fill the memo while it
        // is disabled or without the focus.
        if (!memo->isEnabled() || !memo->hasFocus())
            return;
        mudou(memo->toPlainText());
    });
    QGroupBox *grupo = o.grupo;
    QObject::connect(o.fechar, &QPushButton::clicked, grupo, [grupo, aoFechar] {
        // Hiding a box that holds the focus makes Qt pass it to the next control, so the box is
        // hidden first and `aoFechar` gets the last word. It may be null; otherwise it must live
        // as long as the box.
        grupo->hide();
        if (aoFechar)
            aoFechar->setFocus();
    });
    return o;
}

QTabWidget *paginas(const QString &nome, QWidget *parent)
{
    auto *t = new QTabWidget(parent);
    t->setObjectName(nome);
    return t;
}

QWidget *pagina(QTabWidget *paginas, const QString &nome, const QString &titulo)
{
    auto *p = new QWidget(paginas);
    p->setObjectName(nome);
    paginas->addTab(p, titulo);
    return p;
}

// The image is decoded only as a check, and the file's own bytes are returned, so format and
// quality stay as they were. A file that cannot be opened, an empty one and an undecodable one end
// in the same message and an empty result.
QByteArray leImagem(const QString &arquivo, QWidget *parent)
{
    QFile f(arquivo);
    QByteArray dados;
    if (f.open(QIODevice::ReadOnly))
        dados = f.readAll();
    QImage imagem;
    if (dados.isEmpty() || !imagem.loadFromData(dados)) {
        Dialogs::warning(QStringLiteral("O arquivo %1 não é uma imagem que o sistema consiga ler.").arg(arquivo),
                         QString(), parent);
        return {};
    }
    return dados;
}

bool saidaParaOutroCampo(QWidget *campo, QFocusEvent *evento)
{
    if (!campo || !evento || evento->type() != QEvent::FocusOut)
        return false;
    const Qt::FocusReason r = evento->reason();
    if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason)
        return false;
    // The widget taking the focus already holds it while the old one hears
    // that it lost it.
    QWidget *destino = QApplication::focusWidget();
    // The ancestor test keeps a move into a part of the field itself, such as the inner edit of an
    // editable list, from counting as leaving.
    return destino && destino != campo && !campo->isAncestorOf(destino) && destino->window() == campo->window();
}

void aparenciaLeitura(QLineEdit *e)
{
    if (!e->isReadOnly()) {
        // An empty palette drops the widget's own colours and returns it to the inherited ones,
        // which also undoes colours set by other means, such as amarelo().
        e->setPalette(QPalette());
        return;
    }
    QPalette p = e->palette();
    // Window is read and only Base is written, so repeated calls give the same result.
    for (auto grupo : {QPalette::Active, QPalette::Inactive})
        p.setColor(grupo, QPalette::Base, p.color(grupo, QPalette::Window));
    e->setPalette(p);
}

void marcaFoco(QComboBox *lista, bool comFoco)
{
    if (!comFoco) {
        lista->setPalette(QPalette());
        return;
    }
    QPalette p = lista->palette();
    for (auto grupo : {QPalette::Active, QPalette::Inactive})
        for (auto papel : {QPalette::Button, QPalette::Base})
            p.setColor(grupo, papel, QColor(255, 255, 190));
    lista->setPalette(p);
}

} // namespace Form
