// The register screens' fields, grid and listing as the register declares them.
#include "ui/register/TFrmCadastroBase.h"

#include "core/Permissoes.h"
#include "reports/RelatorioPreview.h"
#include "ui/register/GradeCadastro.h"
#include "ui/Tela.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

// Shared last step of the campo functions: it places the control, filters its events, binds it to
// the column in the table and records it in m_campos. The returned reference is what lets a
// declaration chain settings such as somenteLeitura() or largura().
CampoCadastro &TFrmCadastroBase::adiciona(const QString &coluna, QWidget *controle, const QString &rotulo,
                                          bool comRotulo, int pares)
{
    QLabel *label = nullptr;
    // With usaCampos(nullptr) nothing is laid out here, but the control is still filtered, bound
    // and recorded; whoever passed null has to place it.
    if (m_camposAtuais) {
        if (comRotulo) {
            m_camposAtuais->add(rotulo, controle, pares);
            // The label is taken from the grid right after add() made it; another add() in between
            // would hand over the wrong one. A control placed alone is recorded with a null label.
            label = m_camposAtuais->ultimoRotulo();
        } else {
            m_camposAtuais->sozinho(controle, pares);
        }
    }
    controle->installEventFilter(this);
    m_tabela->vincula(coluna, controle, rotulo);
    return m_campos.adiciona(coluna, controle, label, rotulo);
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
    // Tab moves on to the next field instead of being typed into the memo.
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
    // The two values are kept in the check box itself, where the conversions of TabelaDados read
    // them. They must be there before a row is shown, since a box is checked by comparing the
    // column's text with `marcado`.
    Controles::setValoresMarca(marca, marcado, desmarcado);
    // A check box carries its own caption, so it gets no label; the caption is still passed on as
    // the name of the field.
    return adiciona(coluna, marca, texto, false, 1);
}

CampoCadastro &TFrmCadastroBase::campoConsulta(const QString &coluna, const QString &nomeControle,
                                               const QString &rotulo, const QString &tabela, const QString &chave,
                                               const QString &exibe, int pares)
{
    auto *combo = new QComboBox(m_areaRegistro);
    combo->setObjectName(nomeControle);
    // Marked as a look-up before it is bound: when the table is already open, binding limits the
    // text to the column's size unless the control is a look-up, whose shown text is not what the
    // column stores.
    Controles::setConsulta(combo, {tabela, chave, exibe});
    // activated comes from a choice of the user, not from setCurrentIndex, so showing another row
    // does not run the copies again.
    connect(combo, &QComboBox::activated, this, [this, coluna](int indice) { aoEscolher(coluna, indice); });
    return adiciona(coluna, combo, rotulo, true, pares);
}

// Copies columns of the chosen row into the register's row. Copy number i is read from role
// Qt::UserRole + 1 + i, because Qt::UserRole itself holds the key: the first copy is at UserRole +
// 1, the second at UserRole + 2. Whoever fills the combo must keep the order of copias().
void TFrmCadastroBase::aoEscolher(const QString &coluna, int indice)
{
    const CampoCadastro *c = procuraCampo(coluna);
    auto *combo = c ? qobject_cast<QComboBox *>(c->controle()) : nullptr;
    // Outside an edit the row must stay as stored, and a cleared choice (index below 0) has
    // nothing to copy.
    if (!combo || indice < 0 || !m_tabela->emEdicao())
        return;
    // The copies land in the row; the controls bound to them follow.
    for (int i = 0; i < c->copias().size(); ++i)
        m_tabela->setValor(c->copias().at(i).second, combo->itemData(indice, Qt::UserRole + 1 + i));
}

// Does the work of adiciona() without the layout: the caller has already placed the control, so
// the field has no label widget, and `rotulo` serves as its name in messages.
CampoCadastro &TFrmCadastroBase::vincula(const QString &coluna, QWidget *controle, const QString &rotulo)
{
    m_tabela->vincula(coluna, controle, rotulo);
    controle->installEventFilter(this);
    return m_campos.adiciona(coluna, controle, nullptr, rotulo);
}

CampoCadastro *TFrmCadastroBase::procuraCampo(const QString &coluna) const
{
    return m_campos.procura(coluna);
}

CampoCadastro *TFrmCadastroBase::campoDe(const QString &coluna) const
{
    if (CampoCadastro *c = procuraCampo(coluna))
        return c;
    // A column without a field is a mistake in the register's declaration, so it stops with an
    // exception instead of returning null; use procuraCampo() where absence is expected.
    throw ErroDeclaracao(QStringLiteral("Cadastro %1: não há campo da coluna %2.").arg(m_def.tabela, coluna));
}

QString TFrmCadastroBase::textoCampo(const QString &coluna) const
{
    return m_campos.texto(coluna);
}

// ---- the grid ------------------------------------------------------------------

void TFrmCadastroBase::configuraGrade()
{
    m_grade->configura(m_lista, colunasGrade(), m_campos);
    m_campos.limitaPelasColunas(m_def.tabela);
}

void TFrmCadastroBase::sincronizaGrade(int linha)
{
    // With a search list the grid holds the list's rows, and a row number of the table would point
    // at another record there. In that case the grid follows linhaMudou of the list, connected in
    // usaLista().
    if (!m_grade->pronta() || m_lista)
        return;
    m_grade->mostra(linha);
}

QList<TFrmCadastroBase::ColunaGrade> TFrmCadastroBase::colunasGrade() const
{
    // An explicit grade() replaces the default columns as a whole; it does not add to them.
    return m_colunasGrade.isEmpty() ? m_campos.colunas() : m_colunasGrade;
}

// ---- the listing ---------------------------------------------------------------

QList<TFrmCadastroBase::ColunaGrade> TFrmCadastroBase::colunasListagem() const
{
    return m_campos.titulosListagem(colunasGrade());
}

Relatorio::Definicao TFrmCadastroBase::definicaoListagem() const
{
    return ListagemCadastro::definicao(m_def.tituloListagem, colunasListagem(), m_campos, *m_tabela);
}

void TFrmCadastroBase::BtnImprimirClick()
{
    // The tests run in this order: no button, no grant (asked just when the definition wants it),
    // then a row being edited. The refusal for an open edit is thus not reached by a user who may
    // not print.
    if (!BtnImprimir || (m_def.verificaImprimir && !permitido(tagOf(BtnImprimir))) || recusaEmEdicao())
        return;
    imprime();
}

void TFrmCadastroBase::imprime()
{
    // A listing set from outside wins over the register's own one, and it runs without the table
    // being read again here.
    if (m_listagem) {
        m_listagem(*this);
        return;
    }
    // The title is tested first, so a register without a listing does not read its table for
    // nothing. A failed read has already shown its message in abreTabela().
    if (m_def.tituloListagem.isEmpty() || !abreTabela()) // reads the rows again
        return;
    RelatorioPreview::mostra(definicaoListagem(), Relatorio::OpcoesPreview::percentual(80), this);
}
