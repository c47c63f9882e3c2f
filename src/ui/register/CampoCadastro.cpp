/*
 * Holds the fields of a register screen and the work done on them as a set. A register declares
 * each field with adiciona and chained setters, which either change the control at once or store a
 * setting that CamposCadastro reads later. On save, obrigatorioVazio looks at the row's values and
 * verificaTodos runs the stored checks; while typing, aoMudarFoco runs a single check as the focus
 * moves on. verificaDeclaracao compares the declared names with the database, and carregaConsultas
 * fills the look-up lists.
 */
#include "ui/register/CampoCadastro.h"

#include "core/Dialogs.h"
#include "core/Sql.h"
#include "ui/FormHelpers.h"
#include "ui/register/TabelaDados.h"
#include "ui/register/TamanhoCampos.h"
#include "ui/search/ListaConsulta.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlRecord>

// ---- CampoCadastro -----------------------------------------------------------

CampoCadastro::CampoCadastro(QString coluna, QWidget *controle, QLabel *rotulo, QString texto)
    : m_coluna(std::move(coluna)), m_controle(controle), m_rotulo(rotulo), m_texto(std::move(texto))
{
}

// Only line edits and plain text edits have a read-only mode, so combo boxes are disabled instead.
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
    // Tab passes the field by, but a click still focuses it, so its text can be selected and
    // copied.
    m_controle->setFocusPolicy(Qt::ClickFocus);
    return *this;
}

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

// Has an effect on line edits only. The size counts as declared afterwards, because a mask itself
// fixes how many characters fit.
CampoCadastro &CampoCadastro::mascara(const QString &mascara, bool soDigitos)
{
    if (auto *e = qobject_cast<QLineEdit *>(m_controle)) {
        Form::mascara(e, mascara);
        Controles::setSoDigitos(e, soDigitos);
        m_tamanho = true;
    }
    return *this;
}

// Stores the message only; a non-empty message is what marks the field as required, so an empty
// one leaves it optional.
CampoCadastro &CampoCadastro::obrigatorio(const QString &mensagem)
{
    m_obrigatorio = mensagem;
    return *this;
}

// Takes the field's single check slot through verifica, so it replaces an earlier check and a
// later verifica() replaces it. The rule is the same on leaving the field and on save, which is
// why the argument is ignored. Meant for line edits, plain text edits and combo boxes: with
// another control the text stays empty and the check refuses.
CampoCadastro &CampoCadastro::naoVazio(const QString &mensagem)
{
    // The lambda captures the control and not the field, so it does not depend on where the field
    // object lives.
    QWidget *controle = m_controle;
    return verifica([controle, mensagem](bool) {
        QString texto;
        if (auto *e = qobject_cast<QLineEdit *>(controle))
            texto = e->text();
        else if (auto *p = qobject_cast<QPlainTextEdit *>(controle))
            texto = p->toPlainText();
        else if (auto *c = qobject_cast<QComboBox *>(controle))
            texto = c->currentText();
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

// Fixes the width by making minimum and maximum equal: the advance of that many zeros plus 16
// pixels, so 10 characters at 8 pixels each give 96. It is measured with the font the control has
// now; a later font change does not resize it.
CampoCadastro &CampoCadastro::largura(int caracteres)
{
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

// A field has one check; a second call replaces the first instead of adding to it.
CampoCadastro &CampoCadastro::verifica(std::function<bool(bool)> verificacao)
{
    m_verificacao = std::move(verificacao);
    return *this;
}

// Replaces the whole list, so all the pairs must come in one call.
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

// ---- CamposCadastro ----------------------------------------------------------

CampoCadastro &CamposCadastro::adiciona(const QString &coluna, QWidget *controle, QLabel *rotulo,
                                        const QString &texto)
{
    // A deque does not move its elements when it grows at the end, so the reference returned here,
    // and pointers from procura, stay valid while more fields are added.
    m_campos.emplace_back(coluna, controle, rotulo, texto);
    return m_campos.back();
}

// Returns the first field with that exact name, case included; the result can be modified even
// when the set is const.
CampoCadastro *CamposCadastro::procura(const QString &coluna) const
{
    for (const CampoCadastro &c : m_campos)
        if (c.coluna() == coluna)
            return const_cast<CampoCadastro *>(&c);
    return nullptr;
}

// The scan does not stop at a match, so if one control serves several fields the last declared
// wins.
const CampoCadastro *CamposCadastro::doControle(const QObject *controle) const
{
    const CampoCadastro *campo = nullptr;
    for (const CampoCadastro &c : m_campos)
        if (c.controle() == controle)
            campo = &c;
    return campo;
}

// For a combo box this is the text shown, not the key behind it. An unknown column leaves the
// control null, the casts all fail and the result is empty.
QString CamposCadastro::texto(const QString &coluna) const
{
    const CampoCadastro *c = procura(coluna);
    QWidget *w = c ? c->controle() : nullptr;
    if (auto *e = qobject_cast<QLineEdit *>(w))
        return e->text();
    if (auto *p = qobject_cast<QPlainTextEdit *>(w))
        return p->toPlainText();
    if (auto *cb = qobject_cast<QComboBox *>(w))
        return cb->currentText();
    return QString();
}

// If several fields are marked nome(), the last one wins. With no mark and the columns CODIGO and
// DESCRICAO, the key CODIGO is passed over and DESCRICAO returned. The result is empty when the
// key is the only column.
QString CamposCadastro::colunaNome(const QString &chave) const
{
    QString campoNome;
    for (const CampoCadastro &c : m_campos)
        if (c.ehNome())
            campoNome = c.coluna();
    if (campoNome.isEmpty())
        for (const CampoCadastro &c : m_campos)
            if (c.coluna() != chave) {
                campoNome = c.coluna();
                break;
            }
    return campoNome;
}

QList<CamposCadastro::Coluna> CamposCadastro::colunas() const
{
    QList<Coluna> l;
    for (const CampoCadastro &c : m_campos)
        l << Coluna{c.coluna(), c.texto()};
    return l;
}

// Works on its own copy of the list; a column without a field, or without a listing title, keeps
// the title it came with.
QList<CamposCadastro::Coluna> CamposCadastro::titulosListagem(QList<Coluna> colunas) const
{
    for (Coluna &c : colunas)
        if (const CampoCadastro *campo = procura(c.first); campo && !campo->tituloListagem().isEmpty())
            c.second = campo->tituloListagem();
    return colunas;
}

// A field marked foco() is returned at once, even if an editable one was found before it and even
// if it is itself disabled or read-only. The first editable control is only the fallback, so it is
// returned after the whole scan.
QWidget *CamposCadastro::primeiroParaFoco() const
{
    QWidget *primeiro = nullptr;
    for (const CampoCadastro &c : m_campos) {
        QWidget *w = c.controle();
        const auto *e = qobject_cast<const QLineEdit *>(w);
        const bool editavel = w->isEnabled() && w->focusPolicy() != Qt::NoFocus && !(e && e->isReadOnly());
        if (c.ehFoco())
            return w;
        if (!primeiro && editavel)
            primeiro = w;
    }
    return primeiro;
}

// Looks at the row in the table and not at the controls, so what was typed must have reached the
// row before this is called. Null and blank text count as empty; a zero counts as filled.
const CampoCadastro *CamposCadastro::obrigatorioVazio(const TabelaDados &tabela) const
{
    for (const CampoCadastro &c : m_campos) {
        if (c.mensagemObrigatorio().isEmpty())
            continue;
        const QVariant v = tabela.valor(c.coluna());
        if (v.isNull() || v.toString().trimmed().isEmpty())
            return &c;
    }
    return nullptr;
}

// The field must have a check, as calling an empty std::function throws; both callers test for it
// first.
bool CamposCadastro::verifica(const CampoCadastro &campo, bool gravando)
{
    // A check may show a message box, which moves the focus. The flag stops aoMudarFoco from
    // starting another check while this one is still running.
    m_verificando = true;
    const bool ok = campo.verificacao()(gravando);
    m_verificando = false;
    return ok;
}

// Stops at the first refusal, so the user sees one message at a time. invalido must not be null,
// and it is written only when the result is false.
bool CamposCadastro::verificaTodos(QWidget **invalido)
{
    for (const CampoCadastro &c : m_campos) {
        if (!c.verificacao())
            continue;
        if (!verifica(c, true)) {
            *invalido = c.controle();
            return false;
        }
    }
    return true;
}

// The panel is created once; later calls return the same one whatever window they pass.
QLabel *CamposCadastro::painel(QWidget *janela)
{
    if (!m_painel) {
        m_painel = new QLabel(janela);
        m_painel->setObjectName(QStringLiteral("PanelMensagem"));
        m_painel->setFrameShape(QFrame::StyledPanel);
        m_painel->setFrameShadow(QFrame::Sunken);
        // Keeps room for a line of text, so the panel does not shrink while it has no hint to
        // show.
        m_painel->setMinimumHeight(m_painel->fontMetrics().height() + 10);
        QPalette p = m_painel->palette();
        p.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
        m_painel->setPalette(p);
    }
    return m_painel;
}

void CamposCadastro::mostraMensagem(const QString &texto)
{
    if (m_painel)
        m_painel->setText(texto);
}

// Never moves the focus itself: the returned control tells the caller where to send it back.
// Events other than focus changes, and objects that are no field's control, are ignored.
QWidget *CamposCadastro::aoMudarFoco(QObject *objeto, QEvent *evento, QWidget *janela, bool emEdicao)
{
    const QEvent::Type tipo = evento->type();
    if (tipo != QEvent::FocusIn && tipo != QEvent::FocusOut)
        return nullptr;
    const CampoCadastro *campo = doControle(objeto);
    if (!campo)
        return nullptr;
    if (tipo == QEvent::FocusIn) {
        m_comFoco = campo->controle();
        if (!campo->textoMensagem().isEmpty())
            mostraMensagem(campo->textoMensagem());
        return nullptr;
    }
    // Only the field that had the focus is left (a field that a check sends
    // the focus back from never had it).
    if (m_comFoco != campo->controle())
        return nullptr;
    // Cleared before the check runs, so a further FocusOut from this control does not count as
    // leaving it again.
    m_comFoco = nullptr;
    mostraMensagem(QString());
    const auto reason = static_cast<QFocusEvent *>(evento)->reason();
    // By the time FocusOut is delivered Qt already reports the new focus widget, so this is where
    // the focus is going.
    QWidget *destino = QApplication::focusWidget();
    // The reason matters: a button reached with Tab still triggers the check, one clicked or
    // pressed by its mnemonic does not.
    const bool botaoAcionado = qobject_cast<QAbstractButton *>(destino)
                               && (reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason);
    // Switching to another window, opening a popup or losing the focus to nothing is not leaving
    // the field. The check comes last in the condition because it can show a message, so it runs
    // only when everything else holds.
    if (campo->verificacao() && !m_verificando && emEdicao && janela->isVisible()
        && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && destino
        && destino != campo->controle() && destino->window() == janela && !botaoAcionado
        && !verifica(*campo, false))
        return campo->controle();
    return nullptr;
}

// Gathers every missing name before answering, so one message lists them all, for example
// "PEDIDO.VALOR, CLIENTE". A missing register table ends the work at once, as every column would
// be reported with it.
QString CamposCadastro::verificaDeclaracao(const QSqlDatabase &db, const QString &nomeTabela, const QString &chave,
                                           const QList<Coluna> &colunasGrade) const
{
    const QSqlRecord tabela = db.record(nomeTabela);
    if (tabela.isEmpty())
        return QStringLiteral("Cadastro %1: a tabela %1 não existe no banco de dados.").arg(nomeTabela);
    QStringList faltam;
    auto confere = [&](const QSqlRecord &rec, const QString &nome, const QString &coluna) {
        if (rec.indexOf(coluna) < 0)
            faltam << nome + QLatin1Char('.') + coluna;
    };
    confere(tabela, nomeTabela, chave);
    for (const CampoCadastro &c : m_campos) {
        confere(tabela, nomeTabela, c.coluna());
        if (!Controles::ehConsulta(c.controle()))
            continue;
        const auto [outra, chaveOutra, exibe] = Controles::consulta(c.controle());
        const QSqlRecord consultada = db.record(outra);
        if (consultada.isEmpty()) {
            // Only the table's name is reported; its columns are skipped because each would be
            // missing too.
            faltam << outra;
            continue;
        }
        confere(consultada, outra, chaveOutra);
        confere(consultada, outra, exibe);
        // The origin of a copy belongs to the looked-up table and its destination to the
        // register's own table.
        for (const auto &copia : c.copias()) {
            confere(consultada, outra, copia.first);
            confere(tabela, nomeTabela, copia.second);
        }
    }
    for (const Coluna &col : colunasGrade)
        confere(tabela, nomeTabela, col.first);
    if (faltam.isEmpty())
        return QString();
    return QStringLiteral("Cadastro %1: nome desconhecido no banco de dados: %2.")
        .arg(nomeTabela, faltam.join(QStringLiteral(", ")));
}

// Binds each look-up combo box to its list first, then refreshes all the bound ones in a single
// call. Fields with other controls are passed over.
void CamposCadastro::carregaConsultas(QWidget *janela)
{
    QList<QComboBox *> combos;
    for (const CampoCadastro &c : m_campos) {
        auto *combo = qobject_cast<QComboBox *>(c.controle());
        if (!combo || !Controles::ehConsulta(combo))
            continue;
        const auto [tabela, chave, exibe] = Controles::consulta(combo);
        QStringList outras;
        for (const auto &copia : c.copias())
            outras << copia.first;
        // One invalid name, copied columns included, leaves the whole combo box unbound.
        bool nomesValidos = Sql::nomeValido(tabela) && Sql::nomeValido(chave) && Sql::nomeValido(exibe);
        for (const QString &col : outras)
            nomesValidos = nomesValidos && Sql::nomeValido(col);
        if (!nomesValidos)
            continue; // refused by verificaDeclaracao() already
        // The copied columns go with each item, from Qt::UserRole + 1 on.
        ListaConsulta::Opcoes opcoes;
        // Copied columns start at position 2, after chave and exibe. With two copies, position 2
        // goes to Qt::UserRole + 1 and position 3 to Qt::UserRole + 2, in the order of copias().
        for (int i = 0; i < outras.size(); ++i)
            opcoes.papeis.append({i + 2, Qt::UserRole + 1 + i});
        ListaConsulta::liga(combo, Listas::daTabela(tabela, chave, exibe, outras), opcoes);
        combos << combo;
    }
    ListaConsulta::atualiza(combos, janela);
}

// Look-ups are left out because they show text from another table, to which the size of this
// column does not apply.
void CamposCadastro::limitaPelasColunas(const QString &tabela)
{
    // A size the register declared stays when it is smaller; memos included.
    for (const CampoCadastro &c : m_campos)
        if (!Controles::ehConsulta(c.controle()))
            Form::limitaPelaColuna(c.controle(), tabela, c.coluna());
}
