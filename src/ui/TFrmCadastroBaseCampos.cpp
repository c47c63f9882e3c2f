// The register screens' fields: how each one is declared, found and read.
#include "ui/TFrmCadastroBase.h"

#include "ui/ListaPesquisa.h"
#include "ui/ListaConsulta.h"
#include "ui/TamanhoCampos.h"
#include "core/Sql.h"
#include "core/NovoRegistro.h"
#include "core/Transaction.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/ModeloTabela.h"
#include "core/RotinasRegistro.h"
#include "core/Permissoes.h"
#include "reports/RelatorioPreview.h"
#include "ui/Tela.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSqlField>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStatusBar>
#include <QStackedWidget>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

// ---- CampoCadastro -----------------------------------------------------------

CampoCadastro::CampoCadastro(QString coluna, QWidget *controle, QLabel *rotulo, QString texto)
    : m_coluna(std::move(coluna)), m_controle(controle), m_rotulo(rotulo), m_texto(std::move(texto))
{
}

// What read-only means depends on the control: line edits and memos still show and select their
// text but refuse typing, while a drop-down is disabled outright.
CampoCadastro &CampoCadastro::somenteLeitura()
{
    if (auto *e = qobject_cast<QLineEdit *>(m_controle))
        e->setReadOnly(true);
    else if (auto *p = qobject_cast<QPlainTextEdit *>(m_controle))
        p->setReadOnly(true);
    if (qobject_cast<QComboBox *>(m_controle)) {
        // A list has no read-only mode: it stays locked in edit mode as well.
        Controles::setBloqueavel(m_controle, false);
        m_controle->setEnabled(false);
    }
    // Click focus takes the field out of the Tab order, so the keyboard passes over it, while a
    // click can still enter it to select and copy text.
    m_controle->setFocusPolicy(Qt::ClickFocus);
    return *this;
}

// Acts on line edits only; on another kind of control the call changes nothing and the chain goes
// on.
CampoCadastro &CampoCadastro::maiusculas()
{
    if (auto *e = qobject_cast<QLineEdit *>(m_controle))
        Form::maiusculas(e);
    return *this;
}

CampoCadastro &CampoCadastro::minusculas()
{
    if (auto *e = qobject_cast<QLineEdit *>(m_controle))
        Form::minusculas(e);
    return *this;
}

CampoCadastro &CampoCadastro::amarelo()
{
    Form::amarelo(m_controle);
    return *this;
}

CampoCadastro &CampoCadastro::mascara(const QString &mascara, bool soDigitos)
{
    if (auto *e = qobject_cast<QLineEdit *>(m_controle)) {
        Form::mascara(e, mascara);
        Controles::setSoDigitos(e, soDigitos);
        // A mask settles the length just as tamanho() does, so tamanhoDefinido() reports it as
        // already given by the declaration.
        m_tamanho = true;
    }
    return *this;
}

// Only the text is kept here. An empty text is the same as the default, so the field then looks as
// if it had never been declared required.
CampoCadastro &CampoCadastro::obrigatorio(const QString &mensagem)
{
    m_obrigatorio = mensagem;
    return *this;
}

// Built on verifica(), which holds a single check per field: a later verifica() or naoVazio() in
// the same declaration replaces this one.
CampoCadastro &CampoCadastro::naoVazio(const QString &mensagem)
{
    // The check captures the widget and a copy of the message, not the CampoCadastro, so it relies
    // only on the control being alive when it runs.
    QWidget *controle = m_controle;
    return verifica([controle, mensagem](bool) {
        // Stays empty for a control that is none of the three kinds below, such as a check box, so
        // the check would refuse it every time. Use it on text controls and lists.
        QString texto;
        if (auto *e = qobject_cast<QLineEdit *>(controle))
            texto = e->text();
        else if (auto *p = qobject_cast<QPlainTextEdit *>(controle))
            texto = p->toPlainText();
        else if (auto *c = qobject_cast<QComboBox *>(controle))
            texto = c->currentText();
        // Blanks alone count as empty: three spaces are refused just like no text.
        if (!texto.trimmed().isEmpty())
            return true;
        Dialogs::show(mensagem, QString(), controle->window());
        return false;
    });
}

CampoCadastro &CampoCadastro::dica(const QString &texto)
{
    m_controle->setToolTip(texto);
    return *this;
}

CampoCadastro &CampoCadastro::decimais(int casas)
{
    Controles::setDecimais(m_controle, casas);
    return *this;
}

CampoCadastro &CampoCadastro::tamanho(int caracteres)
{
    if (auto *e = qobject_cast<QLineEdit *>(m_controle))
        e->setMaxLength(caracteres);
    m_tamanho = true;
    return *this;
}

CampoCadastro &CampoCadastro::largura(int caracteres)
{
    // Room for that many zeros in the control's present font, plus 16 pixels for frame and
    // margins. If a zero is 7 pixels wide, largura(8) gives 8 * 7 + 16 = 72. It is measured once,
    // so a font set later does not change the width.
    const int w = m_controle->fontMetrics().horizontalAdvance(QString(caracteres, QLatin1Char('0'))) + 16;
    m_controle->setMaximumWidth(w);
    m_controle->setMinimumWidth(w);
    return *this;
}

CampoCadastro &CampoCadastro::nome()
{
    m_nome = true;
    return *this;
}

CampoCadastro &CampoCadastro::foco()
{
    m_foco = true;
    return *this;
}

CampoCadastro &CampoCadastro::mensagem(const QString &texto)
{
    m_mensagem = texto;
    return *this;
}

CampoCadastro &CampoCadastro::verifica(std::function<bool(bool)> verificacao)
{
    m_verificacao = std::move(verificacao);
    return *this;
}

// The order of the pairs matters: aoEscolher() finds each value by its position in this list.
CampoCadastro &CampoCadastro::copia(const QList<QPair<QString, QString>> &origemDestino)
{
    m_copias = origemDestino;
    return *this;
}

CampoCadastro &CampoCadastro::naListagem(const QString &titulo)
{
    m_tituloListagem = titulo;
    return *this;
}

CampoCadastro &TFrmCadastroBase::adiciona(const QString &coluna, QWidget *controle, const QString &rotulo,
                                          bool comRotulo, int pares)
{
    QLabel *label = nullptr;
    // With no current field grid (usaCampos(nullptr)) the control is bound but not placed, and its
    // label stays null.
    if (m_camposAtuais) {
        if (comRotulo) {
            m_camposAtuais->add(rotulo, controle, pares);
            label = m_camposAtuais->ultimoRotulo();
        } else {
            m_camposAtuais->sozinho(controle, pares);
        }
    }
    // From here on eventFilter() sees the control's events, although the field enters m_campos
    // only further down. A filter that runs in between must accept null from procuraCampo().
    controle->installEventFilter(this);
    m_tabela->vincula(coluna, controle, rotulo);
    m_campos.emplace_back(coluna, controle, label, rotulo);
    // The reference is what the declaration chains its setters on. Adding at the end of a deque
    // leaves references to its elements valid, so this one, and pointers from procuraCampo(),
    // survive later declarations; a vector could move the fields.
    return m_campos.back();
}

CampoCadastro &TFrmCadastroBase::campo(const QString &coluna, const QString &nomeControle, const QString &rotulo,
                                       int pares)
{
    return adiciona(coluna, Form::edit(nomeControle, m_areaRegistro), rotulo, true, pares);
}

CampoCadastro &TFrmCadastroBase::campoMemo(const QString &coluna, const QString &nomeControle, const QString &rotulo,
                                           int pares)
{
    auto *memo = new QPlainTextEdit(m_areaRegistro);
    memo->setObjectName(nomeControle);
    // Tab moves on to the next control instead of putting a tab character in the text.
    memo->setTabChangesFocus(true);
    return adiciona(coluna, memo, rotulo, true, pares);
}

CampoCadastro &TFrmCadastroBase::campoLista(const QString &coluna, const QString &nomeControle,
                                            const QString &rotulo, const QStringList &itens, int pares)
{
    auto *combo = new QComboBox(m_areaRegistro);
    combo->setObjectName(nomeControle);
    combo->addItems(itens);
    return adiciona(coluna, combo, rotulo, true, pares);
}

CampoCadastro &TFrmCadastroBase::campoMarca(const QString &coluna, const QString &nomeControle, const QString &texto,
                                            const QString &marcado, const QString &desmarcado)
{
    auto *marca = new QCheckBox(texto, m_areaRegistro);
    marca->setObjectName(nomeControle);
    Controles::setValoresMarca(marca, marcado, desmarcado);
    // The check box carries its own caption, so it gets no separate label and rotulo() is null for
    // it; the caption still serves as the field's text.
    return adiciona(coluna, marca, texto, false, 1);
}

CampoCadastro &TFrmCadastroBase::campoConsulta(const QString &coluna, const QString &nomeControle,
                                               const QString &rotulo, const QString &tabela, const QString &chave,
                                               const QString &exibe, int pares)
{
    auto *combo = new QComboBox(m_areaRegistro);
    combo->setObjectName(nomeControle);
    // Only records where the rows come from; the list is still empty at this point.
    // verificaDeclaracao() reads the same three names back to check them.
    Controles::setConsulta(combo, {tabela, chave, exibe});
    // activated comes from a choice by the user, not from an index set by code, so showing another
    // row does not trigger the copies. The column is captured rather than the field, which does
    // not exist yet.
    connect(combo, &QComboBox::activated, this, [this, coluna](int indice) { aoEscolher(coluna, indice); });
    return adiciona(coluna, combo, rotulo, true, pares);
}

void TFrmCadastroBase::aoEscolher(const QString &coluna, int indice)
{
    const CampoCadastro *c = procuraCampo(coluna);
    auto *combo = c ? qobject_cast<QComboBox *>(c->controle()) : nullptr;
    // Outside insert or edit there is no row to write to, and a negative index means that no item
    // was chosen.
    if (!combo || indice < 0 || !m_tabela->emEdicao())
        return;
    // The copies land in the row; the controls bound to them follow.
    for (int i = 0; i < c->copias().size(); ++i)
        m_tabela->setValor(c->copias().at(i).second, combo->itemData(indice, Qt::UserRole + 1 + i));
}

// Unlike adiciona(), it neither places the control nor makes a label: the register lays the
// control out itself.
CampoCadastro &TFrmCadastroBase::vincula(const QString &coluna, QWidget *controle, const QString &rotulo)
{
    m_tabela->vincula(coluna, controle, rotulo);
    controle->installEventFilter(this);
    m_campos.emplace_back(coluna, controle, nullptr, rotulo);
    return m_campos.back();
}

// Compares names exactly, case included, and returns the first match if a column was declared
// twice.
CampoCadastro *TFrmCadastroBase::procuraCampo(const QString &coluna) const
{
    for (const CampoCadastro &c : m_campos)
        if (c.coluna() == coluna)
            return const_cast<CampoCadastro *>(&c);
    return nullptr;
}

CampoCadastro *TFrmCadastroBase::campoDe(const QString &coluna) const
{
    if (CampoCadastro *c = procuraCampo(coluna))
        return c;
    throw ErroDeclaracao(QStringLiteral("Cadastro %1: não há campo da coluna %2.").arg(m_def.tabela, coluna));
}

// Gathers every missing name before answering, so one message can list them all. A column that is
// both a field and a grid column is listed twice when it is missing.
QString TFrmCadastroBase::verificaDeclaracao() const
{
    // Without a data module the connection is an invalid one whose record is empty, so the
    // function ends at the missing-table message below.
    QSqlDatabase db = DM ? DM->IBDatabase1() : QSqlDatabase();
    const QSqlRecord tabela = db.record(m_def.tabela);
    if (tabela.isEmpty())
        return QStringLiteral("Cadastro %1: a tabela %1 não existe no banco de dados.").arg(m_def.tabela);
    QStringList faltam;
    auto confere = [&](const QSqlRecord &rec, const QString &nomeTabela, const QString &coluna) {
        if (rec.indexOf(coluna) < 0)
            faltam << nomeTabela + QLatin1Char('.') + coluna;
    };
    confere(tabela, m_def.tabela, m_def.chave);
    for (const CampoCadastro &c : m_campos) {
        confere(tabela, m_def.tabela, c.coluna());
        if (!Controles::ehConsulta(c.controle()))
            continue;
        const auto [outra, chave, exibe] = Controles::consulta(c.controle());
        const QSqlRecord consultada = db.record(outra);
        // An unknown look-up table is reported by its name alone; checking its columns too would
        // only add one entry for each of them.
        if (consultada.isEmpty()) {
            faltam << outra;
            continue;
        }
        confere(consultada, outra, chave);
        confere(consultada, outra, exibe);
        // Each copy has two ends to check: the origin in the looked-up table and the destination
        // in the register's own.
        for (const auto &copia : c.copias()) {
            confere(consultada, outra, copia.first);
            confere(tabela, m_def.tabela, copia.second);
        }
    }
    for (const ColunaGrade &col : m_colunasGrade)
        confere(tabela, m_def.tabela, col.first);
    if (faltam.isEmpty())
        return QString();
    return QStringLiteral("Cadastro %1: nome desconhecido no banco de dados: %2.")
        .arg(m_def.tabela, faltam.join(QStringLiteral(", ")));
}

// An undeclared column gives an empty text instead of the exception of campoDe(), since the casts
// of a null control fall through to the end. A check box also gives an empty text, and a look-up
// gives the text shown, not the key that the column keeps.
QString TFrmCadastroBase::textoCampo(const QString &coluna) const
{
    const CampoCadastro *c = procuraCampo(coluna);
    QWidget *w = c ? c->controle() : nullptr;
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        return p->toPlainText();
    if (auto *cb = qobject_cast<QComboBox *>(w))
        return cb->currentText();
    return QString();
}
