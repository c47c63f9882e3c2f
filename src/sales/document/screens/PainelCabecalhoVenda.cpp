/*
 * Builds the header of the sale screen and runs the checks made as its fields are entered and
 * left. Typed text reaches the document through the form's own fields and a look-up's choice
 * through define(); the handlers then read the document back, query the database and update the
 * state kept in the form, such as the transaction's stock effect and the plan's factor. The checks
 * on leaving a field do nothing unless the document is being edited or, for the number, inserted.
 * The transaction drives the rest: its acronym, effect and issuer decide the CFOP fields, the
 * numbering and whether a client or a supplier is shown.
 */
#include "sales/document/screens/PainelCabecalhoVenda.h"

#include "sales/document/screens/FormularioVenda.h"
#include "sales/document/screens/TextosTelaVenda.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/TextosPrincipal.h"
#include "core/Transaction.h"
#include "registers/clients/screens/PesquisaCliente.h"
#include "sales/common/logic/SenhaVenda.h"
#include "sales/document/logic/ConsultasVenda.h"
#include "sales/document/logic/EdicaoVenda.h"
#include "sales/document/logic/NumeracaoVenda.h"
#include "sales/presale/logic/PreVenda.h"
#include "ui/FormHelpers.h"
#include "ui/program/RegistroTelas.h"
#include "ui/search/ListaConsulta.h"
#include "ui/search/TFrmPesquisa.h"
#include "ui/Tela.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlField>
#include <QSqlRecord>
#include <QTimer>
#include <QVBoxLayout>

using namespace Venda;
using namespace TelaVenda;

namespace {



// Selects the entry whose key is the trimmed text of the value: a stored 5 is looked up as "5",
// which is why the lists are loaded with text keys. A null, invalid or unlisted value selects
// nothing (index -1). Setting the index from code does not emit activated, so showing a document
// runs none of the look-ups' handlers.
void selecionaDado(QComboBox *c, const QVariant &v)
{
    c->setCurrentIndex(v.isNull() || !v.isValid() ? -1 : c->findData(v.toString().trimmed()));
}

QString textoDoValor(const QVariant &v)
{
    return v.isNull() || !v.isValid() ? QString() : v.toString().trimmed();
}

} // namespace

// The form and the edit session are kept by reference and have to outlive the panel. monta() calls
// the form at once for its fields and its header area, so those must already be available when the
// panel is constructed.
PainelCabecalhoVenda::PainelCabecalhoVenda(FormularioVenda &tela, EdicaoVenda &edicao)
    : QGroupBox(QStringLiteral("Venda"), tela.janela()), m_tela(tela), m_edicao(edicao)
{
    setObjectName(QStringLiteral("GroupBox1"));
    monta();
}

// Creates the widgets first, then connects them, then lays them out. Fields tied to a document
// column come from the form, which stores what is typed in them; the look-ups and the two plain
// displays are made here and are filled by this class.
void PainelCabecalhoVenda::monta()
{
    // Makes a field bound to a column. The window filters its events, which is how the form sees
    // the keys and focus of a field it does not handle itself.
    auto edit = [this](const QString &coluna, const char *nome, const QString &rotulo, bool leitura = false) {
        TFrmDocumentoBase::Campo &c = m_tela.campoDocumento(coluna, QString::fromLatin1(nome), rotulo);
        if (leitura)
            c.somenteLeitura();
        c.edit->installEventFilter(m_tela.janela());
        return c.edit;
    };
    DBEdit2 = edit(Col::Codigo, "DBEdit2", QStringLiteral("Controle"), true);
    DBEdit3 = edit(Col::Data, "DBEdit3", QStringLiteral("Data"));
    // The Campo itself is kept here, not just its edit, because layoutEmitente() later binds the
    // field to the supplier's column. The pointer needs the form to keep that Campo in place.
    m_campoCliente = &m_tela.campoDocumento(Col::Cliente, QStringLiteral("DBEditCli"), QStringLiteral("Código cliente"));
    DBEditCli = m_campoCliente->edit;
    DBEditCli->installEventFilter(m_tela.janela());
    DBEditCodVendedor = edit(Col::Vendedor, "DBEditCodVendedor", QStringLiteral("Cod. Vendedor"));
    DBEdit5 = edit(Col::Transacao, "DBEdit5", QStringLiteral("Transação"));
    DBEdit6 = edit(Col::Plano, "DBEdit6", QStringLiteral("Plano"));
    DBEdit11 = edit(Col::NumDoc, "DBEdit11", QStringLiteral("Documento"));
    DBEditCFOP = edit(Col::Cfop, "DBEditCFOP", QStringLiteral("CFOP"));
    DBEditEntradaSaida = edit(QStringLiteral("ENTRADA_SAIDA"), "DBEditEntradaSaida", QStringLiteral("Entrada/Saída"));
    DBEditVenc = edit(Col::Vencimento, "DBEditVenc", QStringLiteral("1º Vencimento"));
    // Kept for the same reason: mostraNoCampoPreVenda() changes its column and caption.
    m_campoPreVenda = &m_tela.campoDocumento(Col::PreVenda, QStringLiteral("DBEdit34"), QStringLiteral("Pré-Venda"));
    m_campoPreVenda->somenteLeitura();
    DBEdit34 = m_campoPreVenda->edit;
    DBEdit34->installEventFilter(m_tela.janela());
    DBEdit39 = edit(QStringLiteral("PAF_CCF"), "DBEdit39", QStringLiteral("CCF"), true);
    DBEHora = edit(QStringLiteral("HORAVENDA"), "DBEHora", QStringLiteral("Hora"), true);
    DBEdit12 = edit(QStringLiteral("TAXAJUROS"), "DBEdit12", QStringLiteral("Juros %"));
    DBEdit11->setMaxLength(10);
    // Ten characters hold a full date with its separators, as in the 00/00/0000 used below for the
    // width.
    DBEdit3->setMaxLength(10);
    // Both stay bound to their columns while hidden; dataSaiu() still sets the due date in the
    // document.
    DBEditVenc->hide();
    DBEdit12->hide();
    DBEdit2->setToolTip(QStringLiteral("Controle Automático"));
    // Bound to no column: the factor comes from the plan's row, written by planoSaiu() and
    // mostraCabecalho(). The client's name below is likewise filled by mostraNomes().
    DBEdit33 = Form::edit(QStringLiteral("DBEdit33"), this);
    DBEdit33->setReadOnly(true);
    DBLookupCliente = Form::edit(QStringLiteral("DBLookupCliente"), this);
    DBLookupCliente->setReadOnly(true);
    DBLookupCliente->setToolTip(DicaCliente);
    DBLookupCliente->installEventFilter(m_tela.janela());

    auto combo = [this](const char *nome) {
        auto *c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(nome));
        c->setMinimumContentsLength(3);
        // Sizing by a minimum of three characters keeps a long company or supplier name from
        // widening the whole screen.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->installEventFilter(m_tela.janela());
        return c;
    };
    DBLookupVendedor = combo("DBLookupVendedor");
    DBLookupComboBox3 = combo("DBLookupComboBox3");
    DBLookupComboBox4 = combo("DBLookupComboBox4");
    DBLookupComboBox1 = combo("DBLookupComboBox1");
    DBLookupFilial = combo("DBLookupFilial");
    DBLookupComboBox5 = combo("DBLookupComboBox5");
    DBLookupTransPortadora = combo("DBLookupTransPortadora");
    DBComboBox1 = combo("DBComboBox1");
    // The situation is for display only; mostraCabecalho() gives this list its single entry.
    DBComboBox1->setEnabled(false);

    connect(DBLookupVendedor, &QComboBox::activated, this, [this] {
        m_tela.define(Col::Vendedor, DBLookupVendedor->currentData().toInt());
    });
    // Unlike the other look-ups, this one writes nothing itself: the choice may still be refused,
    // so transacaoSaiu() checks it first and stores it only when accepted.
    connect(DBLookupComboBox3, &QComboBox::activated, this,
            [this] { transacaoSaiu(DBLookupComboBox3->currentData().toString(), true); });
    connect(DBLookupComboBox4, &QComboBox::activated, this, [this] {
        // Stored before planoSaiu() runs, since that reads the plan from the document and not from
        // the list.
        m_tela.define(Col::Plano, DBLookupComboBox4->currentData().toInt());
        planoSaiu();
    });
    connect(DBLookupComboBox1, &QComboBox::activated, this, [this] {
        m_tela.define(Col::Cfop, DBLookupComboBox1->currentData().toString());
        cfopEscolhido();
    });
    connect(DBLookupFilial, &QComboBox::activated, this, [this] {
        m_tela.define(Col::Empresa, DBLookupFilial->currentData().toInt());
        m_tela.foca(DBEdit5);
    });
    connect(DBLookupComboBox5, &QComboBox::activated, this, [this] {
        m_tela.define(Col::Fornecedor, DBLookupComboBox5->currentData().toInt());
        // Under other issuers the code field may be showing the client, so the supplier's code is
        // copied into it only for "FORNECEDOR".
        if (m_tela.EmitenteTransacao == QLatin1String("FORNECEDOR"))
            DBEditCli->setText(DBLookupComboBox5->currentData().toString());
    });
    connect(DBLookupTransPortadora, &QComboBox::activated, this,
            [this] { m_tela.define(Col::Transportadora, DBLookupTransPortadora->currentData().toInt()); });

    // Checks as each field is left (after the base stored what was typed).
    connect(DBEdit3, &QLineEdit::editingFinished, this, [this] { dataSaiu(); });
    connect(DBEdit5, &QLineEdit::editingFinished, this, [this] { transacaoSaiu(DBEdit5->text().trimmed()); });
    connect(DBEdit6, &QLineEdit::editingFinished, this, [this] { planoSaiu(); });
    connect(DBEditCli, &QLineEdit::editingFinished, this, [this] { clienteSaiu(); });
    connect(DBEditCodVendedor, &QLineEdit::editingFinished, this, [this] { vendedorSaiu(); });
    connect(DBEditCFOP, &QLineEdit::editingFinished, this, [this] { cfopSaiu(); });
    connect(DBEdit11, &QLineEdit::editingFinished, this, [this] { numeroSaiu(); });


    // ---- layout
    LblCliente = Form::rotulo(QStringLiteral("Código cliente"), m_tela.areaCabecalho(), QStringLiteral("LblCliente"));
    LblNomeCliente = Form::rotulo(QStringLiteral("Nome cliente"), m_tela.areaCabecalho(), QStringLiteral("LblNomeCliente"));
    LblCodVendedor = Form::rotulo(QStringLiteral("Cod. Vendedor"), m_tela.areaCabecalho(), QStringLiteral("LblCodVendedor"));
    LblVendedor = Form::rotulo(QStringLiteral("Vendedor"), m_tela.areaCabecalho(), QStringLiteral("LblVendedor"));
    LblCFOP = Form::rotulo(QStringLiteral("CFOP"), m_tela.areaCabecalho(), QStringLiteral("LblCFOP"));
    LblEntradaSaida = Form::rotulo(QStringLiteral("Entrada/Saída"), m_tela.areaCabecalho(), QStringLiteral("LblEntradaSaida"));
    LblTransportadora =
        Form::rotulo(QStringLiteral("Transportadora"), m_tela.areaCabecalho(), QStringLiteral("LblTransportadora"));
    auto *g = new QGridLayout(m_tela.areaCabecalho());
    g->setContentsMargins(0, 0, 0, 0);
    // Puts two widgets in one grid cell, the second taking the spare width. Where only one of the
    // two is visible, as with the client's name and the supplier list, that one gets the whole
    // cell.
    auto par = [this](QWidget *a, QWidget *b) {
        auto *w = new QWidget(m_tela.areaCabecalho());
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(3);
        h->addWidget(a);
        h->addWidget(b, 1);
        return w;
    };
    auto rot = [this](const QString &t) { return Form::rotulo(t, m_tela.areaCabecalho()); };
    // The code and number fields keep the width of what they hold: the
    // look-ups beside them give way when the screen is narrow.
    auto largura = [](QLineEdit *e, const char *modelo) {
        // A sample of seven zeros gives room for seven digits in the font in use, plus 12 pixels
        // for what the field draws around its text.
        e->setFixedWidth(e->fontMetrics().horizontalAdvance(QString::fromLatin1(modelo)) + 12);
    };
    for (QLineEdit *e : {DBEdit2, DBEditCli, DBEdit5, DBEdit34})
        largura(e, "0000000");
    for (QLineEdit *e : {DBEditCodVendedor, DBEdit6, DBEditCFOP})
        largura(e, "00000");
    largura(DBEdit39, "000000");
    largura(DBEdit11, "000000000");
    largura(DBEHora, "00:00:00");
    for (QLineEdit *e : {DBEdit3, DBEditEntradaSaida})
        largura(e, "00/00/0000");
    largura(DBEdit33, "0,00000");
    DBLookupCliente->setMinimumWidth(80);
    // Row 0: control, date, time, company, situation.
    g->addWidget(rot(QStringLiteral("Controle")), 0, 0);
    g->addWidget(DBEdit2, 0, 1);
    g->addWidget(rot(QStringLiteral("Data")), 0, 2);
    g->addWidget(par(DBEdit3, DBEHora), 0, 3);
    g->addWidget(rot(QStringLiteral("Empresa")), 0, 4);
    g->addWidget(DBLookupFilial, 0, 5);
    g->addWidget(rot(QStringLiteral("Situação")), 0, 6);
    g->addWidget(DBComboBox1, 0, 7);
    // Row 1: client (or supplier) and seller (or entry date and carrier).
    g->addWidget(LblCliente, 1, 0);
    g->addWidget(DBEditCli, 1, 1);
    g->addWidget(LblNomeCliente, 1, 2);
    g->addWidget(par(DBLookupCliente, DBLookupComboBox5), 1, 3, 1, 3);
    g->addWidget(LblCodVendedor, 1, 6);
    g->addWidget(par(DBEditCodVendedor, DBEditEntradaSaida), 1, 7);
    g->addWidget(LblVendedor, 2, 6);
    g->addWidget(par(DBLookupVendedor, DBLookupTransPortadora), 2, 7);
    // These two labels sit in the same cells as the seller's two, so only one label of each pair
    // may be visible; layoutEmitente() switches them together.
    g->addWidget(LblEntradaSaida, 1, 6);
    g->addWidget(LblTransportadora, 2, 6);
    // Row 2: transaction and plan.
    g->addWidget(rot(QStringLiteral("Transação")), 2, 0);
    g->addWidget(DBEdit5, 2, 1);
    g->addWidget(DBLookupComboBox3, 2, 2, 1, 2);
    g->addWidget(rot(QStringLiteral("Plano")), 2, 4);
    g->addWidget(par(DBEdit6, DBLookupComboBox4), 2, 5);
    // Row 3: number, pre-sale, coupon, factor, CFOP.
    g->addWidget(rot(QStringLiteral("Documento")), 3, 0);
    g->addWidget(DBEdit11, 3, 1);
    LblPreVenda = Form::rotulo(QStringLiteral("PV / CCF"), m_tela.areaCabecalho(), QStringLiteral("LblPreVenda"));
    g->addWidget(LblPreVenda, 3, 2);
    g->addWidget(par(DBEdit34, DBEdit39), 3, 3);
    g->addWidget(rot(QStringLiteral("Fator Index")), 3, 4);
    g->addWidget(DBEdit33, 3, 5, Qt::AlignLeft);
    g->addWidget(LblCFOP, 3, 6);
    g->addWidget(par(DBEditCFOP, DBLookupComboBox1), 3, 7);
    g->setHorizontalSpacing(3);
    // The columns holding look-ups share the spare width 2:1:2; the others keep the size their
    // contents ask for.
    g->setColumnStretch(3, 2);
    g->setColumnStretch(5, 1);
    g->setColumnStretch(7, 2);
    // The header area, obtained from the form, becomes a child of this box and is from then on
    // shown, hidden and deleted with it.
    m_tela.areaCabecalho()->setParent(this);
    auto *lg = new QVBoxLayout(this);
    lg->setContentsMargins(4, 4, 4, 4);
    lg->addWidget(m_tela.areaCabecalho());

}

// Fills the seven look-ups in one call, with the text keys selecionaDado() searches by. Without
// their entries no code can be selected, and vendedorSaiu() would take every seller as unknown.
// The CFOP list starts with the exit codes; transacaoSaiu() loads the entry ones when the
// transaction needs them.
void PainelCabecalhoVenda::carregaListas()
{
    using ListaConsulta::liga;
    const ListaConsulta::Opcoes o{.chave = ListaConsulta::Chave::Texto};
    ListaConsulta::atualiza({liga(DBLookupFilial, Listas::empresas(), o),
                             liga(DBLookupVendedor, Listas::funcionarios(), o),
                             liga(DBLookupComboBox3, Listas::transacoesDeVenda(), o),
                             liga(DBLookupComboBox4, Listas::tiposVenda(Listas::Ordem::Codigo), o),
                             liga(DBLookupComboBox1, Listas::cfops(QStringLiteral("S")), o),
                             liga(DBLookupComboBox5, Listas::fornecedores(Listas::NomeFornecedor::RazaoSocial), o),
                             liga(DBLookupTransPortadora, Listas::transportadoras(), o)},
                            this);
}

// Shows the name of the client in the document. A code without a client leaves the name empty
// instead of keeping the previous client's, and so does a failed read.
void PainelCabecalhoVenda::mostraNomes()
{
    const Documento &d = m_tela.documento();
    QString nome;
    try {
        if (const auto c = leCliente(m_edicao.db(), d.valor(Col::Cliente).toInt()))
            nome = c->nome;
    } catch (const DbError &e) {
        // The name beside the code is shown while the user moves through the
        // document: a message box here would interrupt every step. The save
        // reads the client again and reports a failure there.
        qWarning("sale screen: the client's name could not be read: %s", qPrintable(e.text()));
    }
    DBLookupCliente->setText(nome);
}

// The state texts of transaction `t` and the controls that depend on it.
void PainelCabecalhoVenda::leTransacao(const std::optional<Transacao> &t)
{
    // With no transaction the texts become empty and the line limit 0, so nothing of the previous
    // transaction lingers in the form's state.
    m_tela.EstoqueTransacao = t ? t->estoque : QString();
    m_tela.CodTransacao = t ? QString::number(t->codigo) : QString();
    m_tela.SiglaTransacao = t ? t->sigla : QString();
    m_tela.PrecoTransacao = t ? t->preco : QString();
    m_tela.EmitenteTransacao = t ? t->emitente : QString();
    m_tela.QtdItensTransacao = t ? t->qtdItens : 0;
    // Only an invoice has its CFOP on screen; for other acronyms the column is still set, but its
    // label, field and list are hidden.
    const bool nota = m_tela.SiglaTransacao == Sigla::NotaFiscal;
    for (QWidget *w : std::initializer_list<QWidget *>{LblCFOP, DBEditCFOP, DBLookupComboBox1})
        w->setVisible(nota);
    // The layout reads the effect and issuer set above, and the signal goes last so that its
    // receivers find both the state and the layout up to date.
    layoutEmitente();
    emit transacaoLida();
}

// The supplier layout: a transaction of another effect than exit and
// quotation issued by the supplier shows the supplier, carrier and entry
// date in place of the client and seller.
void PainelCabecalhoVenda::layoutEmitente()
{
    bool fornecedor;
    if (m_tela.EstoqueTransacao == Efeito::Saida || m_tela.EstoqueTransacao == Efeito::Orcamento || m_tela.EstoqueTransacao.isEmpty())
        fornecedor = false;
    else if (m_tela.EmitenteTransacao == QLatin1String("FORNECEDOR"))
        fornecedor = true;
    else
        return;
    DBLookupCliente->setVisible(!fornecedor);
    DBLookupVendedor->setVisible(!fornecedor);
    DBEditCodVendedor->setVisible(!fornecedor);
    LblCodVendedor->setVisible(!fornecedor);
    LblVendedor->setVisible(!fornecedor);
    DBLookupComboBox5->setVisible(fornecedor);
    DBLookupTransPortadora->setVisible(fornecedor);
    DBEditEntradaSaida->setVisible(fornecedor);
    LblEntradaSaida->setVisible(fornecedor);
    LblTransportadora->setVisible(fornecedor);
    LblCliente->setText(fornecedor ? QStringLiteral("Cód.For:") : QStringLiteral("Código cliente"));
    LblNomeCliente->setText(fornecedor ? QStringLiteral("Nome For:") : QStringLiteral("Nome cliente"));
    // The code field is bound to the supplier or to the client.
    DBEditCli->setProperty("Fornecedor", fornecedor);
    // The column changes before the text is reloaded, so the field shows the value of the column
    // it will write to. The property set above tells clienteSaiu() which of the two was typed.
    m_campoCliente->coluna = fornecedor ? Col::Fornecedor : Col::Cliente;
    DBEditCli->setText(textoDoValor(m_tela.documento().valor(m_campoCliente->coluna)));
}

// Prepares a field as the focus reaches it. For the client and the transaction this only shows a
// hint or notes the state, but entering the CFOP or the number can already change the document.
void PainelCabecalhoVenda::entra(QWidget *w)
{
    if (w == DBEditCli || w == DBLookupCliente) {
        m_tela.mensagem(DicaCliente);
    } else if (w == DBEdit5 || w == DBLookupComboBox3) {
        // The transaction in force when the field is entered.
        m_tela.EstoqueTransacaoAnterior = m_tela.EstoqueTransacao;
        m_tela.CodTransacaoAnterior = m_tela.CodTransacao;
    } else if (w == DBEditCFOP) {
        cfopEntrou();
    } else if (w == DBEdit11) {
        numeroEntrou();
    }
}

// Sets the first due date 30 days after the sale's date: 10 March gives 9 April. This happens
// whenever the date is left, replacing a due date already there; an invalid date leaves it alone.
// The plan's current factor becomes the header's factor in both cases.
void PainelCabecalhoVenda::dataSaiu()
{
    if (!m_tela.editando())
        return;
    const QDate data = m_tela.documento().valor(Col::Data).toDate();
    if (data.isValid())
        m_tela.define(Col::Vencimento, data.addDays(30));
    m_tela.FatorCabecalho = m_tela.FatorPlano;
}

// Takes a transaction typed or, with daLista, chosen in the list. The refusals all come before the
// first write of the new state: an unknown code, a change of stock effect with lines present, then
// the form's own objection. Only an accepted transaction replaces the form's state, the layout,
// the CFOP and its list.
void PainelCabecalhoVenda::transacaoSaiu(const QString &codigo, bool daLista)
{
    if (!m_tela.editando())
        return;
    std::optional<Transacao> t;
    try {
        bool ok = false;
        const int cod = codigo.toInt(&ok);
        // Text that is not a number skips the query and is treated below like a code that does not
        // exist.
        if (ok)
            t = Venda::leTransacao(m_edicao.db(), cod);
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), m_tela.janela());
        return;
    }
    // An unknown code gives no message: the list and the field go back to what the document holds.
    if (!t) {
        selecionaDado(DBLookupComboBox3, m_tela.documento().valor(Col::Transacao));
        DBEdit5->setText(textoDoValor(m_tela.documento().valor(Col::Transacao)));
        return;
    }
    // Both the state and the document have to match. A typed code is already stored by now, so the
    // column alone would make every new transaction look unchanged, while CodTransacao still holds
    // the one in force.
    if (QString::number(t->codigo) == m_tela.CodTransacao && m_tela.documento().valor(Col::Transacao).toInt() == t->codigo)
        return;
    // Lines whose stock moved by the previous effect keep their transaction.
    if (m_tela.documento().linhas() > 0 && !m_tela.CodTransacao.isEmpty() && t->estoque != m_tela.EstoqueTransacao) {
        Dialogs::warning(daLista ? Mensagem::TransacaoComItensNaLista : Mensagem::TransacaoComItens, QString(),
                         m_tela.janela());
        // The document may already hold the refused code, so the transaction in force is written
        // back to it as well as to the list and the field.
        m_tela.define(Col::Transacao, m_tela.CodTransacao.toInt());
        selecionaDado(DBLookupComboBox3, m_tela.CodTransacao);
        DBEdit5->setText(m_tela.CodTransacao);
        m_tela.foca(DBEdit5);
        return;
    }
    if (!m_tela.aceitaTransacao(*t)) {
        // As above, except that a document may have had no transaction yet; the column then
        // becomes null, not 0.
        m_tela.define(Col::Transacao, m_tela.CodTransacao.isEmpty() ? QVariant() : QVariant(m_tela.CodTransacao.toInt()));
        selecionaDado(DBLookupComboBox3, m_tela.CodTransacao);
        DBEdit5->setText(m_tela.CodTransacao);
        m_tela.foca(DBEdit5);
        return;
    }
    m_tela.define(Col::Transacao, t->codigo);
    selecionaDado(DBLookupComboBox3, t->codigo);
    leTransacao(t);
    // The transaction's default CFOP goes in first. aplicaCfopDoCliente() then works out the one
    // for the client's state, reading the transaction from the document, so that column has to be
    // set before this point.
    m_tela.define(Col::Cfop, t->docCfop);
    aplicaCfopDoCliente();
    // An entry transaction offers the entry CFOPs, any other effect the exit ones. The list is
    // replaced before the document's code is selected, since a code of the other kind would not be
    // found in it.
    ListaConsulta::atualiza({ListaConsulta::liga(DBLookupComboBox1,
                                                 Listas::cfops(t->estoque == Efeito::Entrada ? QStringLiteral("E")
                                                                                             : QStringLiteral("S")),
                                                 {.chave = ListaConsulta::Chave::Texto})},
                            this);
    selecionaDado(DBLookupComboBox1, m_tela.documento().valor(Col::Cfop));
    mostraNomes();
}

// Reads the document's plan and takes its factor into the form's state. A plan that does not exist
// warns and brings the focus back, and a failed read shows its error; the factor stays as it was
// in both cases.
void PainelCabecalhoVenda::planoSaiu()
{
    if (!m_tela.editando())
        return;
    std::optional<Plano> p;
    try {
        p = lePlano(m_edicao.db(), m_tela.documento().valor(Col::Plano).toInt());
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), m_tela.janela());
        return;
    }
    if (!p) {
        Dialogs::warning(QStringLiteral("Planos_: Código do Tipo de Venda não encontrado !"), QString(), m_tela.janela());
        m_tela.foca(DBEdit6);
        return;
    }
    // The plan's factor is also recorded as the chosen one here, which mostraCabecalho() does not
    // do when it merely shows a document.
    m_tela.FatorPlano = m_tela.FatorEscolhido = p->fator;
    // Four decimals in the user's locale: a factor of 1.5 reads "1,5000" where the comma is the
    // decimal sign.
    DBEdit33->setText(QLocale().toString(m_tela.FatorPlano, 'f', 4));
    selecionaDado(DBLookupComboBox4, p->numero);
}

// Runs the checks on the client just typed or found by the search. Debt notices only inform; the
// term-sale check comes after them and, when it refuses, the CFOP is left as it was.
void PainelCabecalhoVenda::clienteSaiu()
{
    if (!m_tela.editando())
        return;
    m_tela.mensagem(QString());
    // A supplier has no debt notices or term-sale check here; only its list follows the code.
    if (DBEditCli->property("Fornecedor").toBool()) {
        // The supplier layout: the code field holds the supplier.
        selecionaDado(DBLookupComboBox5, m_tela.documento().valor(Col::Fornecedor));
        return;
    }
    const int cliente = m_tela.documento().valor(Col::Cliente).toInt();
    try {
        // One message per notice. If reading them fails, the error is shown and the name and the
        // term-sale check still follow.
        for (const QString &aviso : AvisosDebito(m_edicao.db(), cliente))
            Dialogs::warning(aviso, QString(), m_tela.janela());
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), m_tela.janela());
    }
    mostraNomes();
    if (!clientePrazo())
        return;
    aplicaCfopDoCliente();
}

// A term sale needs a client who is not a defaulter.
bool PainelCabecalhoVenda::clientePrazo()
{
    // Returns true when the sale may go on with this client, and false after showing why not.
    // Transaction and client are read from the document, so the caller has to have stored them.
    const int cliente = m_tela.documento().valor(Col::Cliente).toInt();
    try {
        QSqlDatabase db = m_edicao.db();
        const std::optional<Transacao> t = Venda::leTransacao(db, m_tela.documento().valor(Col::Transacao).toInt());
        // A missing transaction or one with another form of payment, such as "AVISTA", passes
        // without looking at the client.
        if (!t || t->formaPagamento.trimmed() != QLatin1String("PRAZO"))
            return true;
        if (cliente <= 0) {
            Dialogs::warning(Mensagem::PrazoSemCliente, QString(), m_tela.janela());
            m_tela.foca(DBEditCli);
            return false;
        }
        Transaction tx(db);
        if (clienteInadimplente(tx, cliente)) {
            // Rolled back before the message and the register open, so the transaction is not held
            // while the user reads them.
            tx.rollback();
            Dialogs::warning(Mensagem::ClienteComRestricao, QString(), m_tela.janela());
            m_tela.abreInadimplentes(cliente);
            m_tela.foca(DBEditCli);
            return false;
        }
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), m_tela.janela());
        // A failed read counts as a refusal: the client could not be checked.
        return false;
    }
    return true;
}

// Uses the loaded list as the check: a seller whose code cannot be selected in it is taken as
// missing, without a query. An empty seller is refused in the same way.
void PainelCabecalhoVenda::vendedorSaiu()
{
    if (!m_tela.editando())
        return;
    const QVariant v = m_tela.documento().valor(Col::Vendedor);
    selecionaDado(DBLookupVendedor, v);
    if (v.isNull() || DBLookupVendedor->currentIndex() < 0) {
        Dialogs::warning(Mensagem::SemVendedor, QString(), m_tela.janela());
        m_tela.foca(DBEditCodVendedor);
    }
}

// The document's CFOP from the transaction's, for a client of another state.
void PainelCabecalhoVenda::aplicaCfopDoCliente()
{
    try {
        QSqlDatabase db = m_edicao.db();
        const std::optional<Transacao> t = Venda::leTransacao(db, m_tela.documento().valor(Col::Transacao).toInt());
        // Without a transaction there is no CFOP to start from, and the document keeps the one it
        // has.
        if (!t)
            return;
        const std::optional<Cliente> c = leCliente(db, m_tela.documento().valor(Col::Cliente).toInt());
        const QString uf = DM->parametro(QStringLiteral("CIDADE")).toString().trimmed();
        // A client not found passes an empty state to the rule. The result replaces the document's
        // CFOP, including one typed earlier. The company's state comes from the parameter CIDADE,
        // as in Parametros::ufEmpresa.
        m_tela.define(Col::Cfop, cfopDocumento(t->docCfop, uf, c ? c->uf.trimmed() : QString(), t->estoque));
        selecionaDado(DBLookupComboBox1, m_tela.documento().valor(Col::Cfop));
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), m_tela.janela());
    }
}

// The CFOP is worked out again each time the field is entered, so a different one has to be typed
// after that and is then checked by cfopSaiu().
void PainelCabecalhoVenda::cfopEntrou()
{
    if (m_tela.editando())
        aplicaCfopDoCliente();
}

void PainelCabecalhoVenda::cfopSaiu()
{
    if (!m_tela.editando())
        return;
    const QString cfop = textoDoValor(m_tela.documento().valor(Col::Cfop));
    // Only "ENTRADA" asks for an entry CFOP; an exit, a quotation or any other effect is checked
    // as "S", matching the list transacaoSaiu() loads.
    const QString tipo = m_tela.EstoqueTransacao == Efeito::Entrada ? QStringLiteral("E") : QStringLiteral("S");
    bool achou = false;
    try {
        achou = cfopDoTipo(m_edicao.db(), cfop, tipo);
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), m_tela.janela());
        return;
    }
    if (!achou) {
        Dialogs::warning(QStringLiteral("CFOP Não Compatível com a Transação!!"), QString(), m_tela.janela());
        // The refused code is not undone: it stays in the document while the focus returns for a
        // correction.
        m_tela.foca(DBEditCFOP);
        return;
    }
    selecionaDado(DBLookupComboBox1, cfop);
    cfopEscolhido();
}

// A CFOP of "other" operations (second digit 9) names itself in the
// observations.
void PainelCabecalhoVenda::cfopEscolhido()
{
    const QString cfop = textoDoValor(m_tela.documento().valor(Col::Cfop));
    if (!cfopSemIcms(cfop))
        return;
    try {
        const QString desc = descricaoCfop(m_edicao.db(), cfop);
        // define() sets the whole observations column, so a text already there is replaced; the
        // form then shows the new one.
        m_tela.define(Col::Obs, observacaoCfop(desc));
        m_tela.mostraObservacoes();
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), m_tela.janela());
    }
}

void PainelCabecalhoVenda::numeroEntrou()
{
    // An invoice already stored keeps its number, so the field is read-only for it. It is open
    // while inserting and for the other acronyms.
    DBEdit11->setReadOnly(!m_tela.inserindo() && m_tela.SiglaTransacao == Sigla::NotaFiscal);
    if (!m_tela.inserindo())
        return;
    try {
        const Ambiente a = ambienteDaSessao();
        const std::optional<Transacao> t =
            Venda::leTransacao(m_edicao.db(), m_tela.documento().valor(Col::Transacao).toInt());
        if (!t)
            return;
        // Pre-sales and quotations take their number from the same routine and counter. An acronym
        // not handled below gets no proposal, and the field keeps what it has.
        if (t->sigla == Sigla::PreVenda || t->sigla == Sigla::Orcamento) {
            const int n = TomaNumeroPreVenda(a.contador);
            m_tela.NumeroPreVendaProposto = QString::number(n);
            // A scratch header receives the numbering so that the document number is built by the
            // same rule as elsewhere; only its numDoc is copied to the document.
            Venda::Cabecalho c;
            numeraPreVenda(c, n);
            m_tela.define(Col::PreVenda, n);
            m_tela.define(Col::NumDoc, c.numDoc);
        } else if (t->sigla == Sigla::NotaFiscal) {
            // The proposal is remembered so that numeroSaiu() can compare it with the number the
            // user leaves in the field.
            m_tela.NumeroNotaProposto = QString::number(Venda::NumeroNotaProposto(a.contador));
            m_tela.define(Col::NumDoc, m_tela.NumeroNotaProposto);
        }
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), m_tela.janela());
    }
}

// Checks the number of a new document as its field is left. Quotations get a proposal in
// numeroEntrou() but are not checked here; only pre-sales and invoices are.
void PainelCabecalhoVenda::numeroSaiu()
{
    if (!m_tela.inserindo())
        return;
    const DocumentoVenda v = m_tela.venda();
    try {
        QSqlDatabase db = m_edicao.db();
        const std::optional<Transacao> t = Venda::leTransacao(db, v.cabecalho.transacao);
        if (!t || (t->sigla != Sigla::PreVenda && t->sigla != Sigla::NotaFiscal))
            return;
        Venda::Cabecalho c = v.cabecalho;
        // The company of the session stands in for an empty one, in this local copy only; the
        // document's own column is not touched.
        if (c.empresa <= 0)
            c.empresa = sessao().EditCoEmpresa.trimmed().toInt();
        Transaction tx(db);
        const Resultado<> numero = ConfereNumero(tx, c, *t);
        // The transaction serves the check alone and ends before a message can wait for the user.
        tx.rollback();
        if (!numero) {
            // A number in use: the field keeps the focus to be corrected.
            Dialogs::warning(numero.recusa().mensagem, QString(), m_tela.janela());
            m_tela.foca(DBEdit11);
            return;
        }
        // Needs a proposal from numeroEntrou(); without one the typed number stands once it has
        // passed the check above.
        if (t->sigla == Sigla::NotaFiscal && !m_tela.NumeroNotaProposto.isEmpty()) {
            const QString numero = ConfirmaNumeroNota(db, sessao().EditCodUSU.trimmed().toInt(), m_tela.NumeroNotaProposto,
                                                      c.numDoc.trimmed());
            m_tela.define(Col::NumDoc, numero);
            // When the number that came back is not the one typed, the document already has the
            // new one and the focus goes to the transaction field.
            if (numero != c.numDoc.trimmed())
                m_tela.foca(DBEdit5);
        }
    } catch (const DbError &e) {
        Dialogs::warning(e.text(), QString(), m_tela.janela());
        m_tela.foca(DBEdit11);
    }
}

// The look-ups, the situation, the transaction's state and the plan's factor
// of the document shown, and the client's name.
void PainelCabecalhoVenda::mostraCabecalho()
{
    const Documento &d = m_tela.documento();
    selecionaDado(DBLookupFilial, d.valor(Col::Empresa));
    selecionaDado(DBLookupVendedor, d.valor(Col::Vendedor));
    selecionaDado(DBLookupComboBox3, d.valor(Col::Transacao));
    selecionaDado(DBLookupComboBox4, d.valor(Col::Plano));
    selecionaDado(DBLookupComboBox1, d.valor(Col::Cfop));
    selecionaDado(DBLookupComboBox5, d.valor(Col::Fornecedor));
    selecionaDado(DBLookupTransPortadora, d.valor(Col::Transportadora));
    // Cleared each time so that the list holds just the situation of the document shown.
    DBComboBox1->clear();
    DBComboBox1->addItem(textoDoValor(d.valor(Col::Status)));
    try {
        const QSqlDatabase db = m_edicao.db();
        const std::optional<Transacao> t = Venda::leTransacao(db, d.valor(Col::Transacao).toInt());
        leTransacao(t);
        const std::optional<Plano> p = lePlano(db, d.valor(Col::Plano).toInt());
        // A document without a valid plan counts with factor 1, the neutral value. FatorEscolhido
        // is left alone, because showing a document is not a choice of plan.
        m_tela.FatorPlano = p ? p->fator : 1;
        DBEdit33->setText(QLocale().toString(m_tela.FatorPlano, 'f', 4));
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), m_tela.janela());
    }
    mostraNomes();
}

void PainelCabecalhoVenda::mostraNoCampoPreVenda(const QString &coluna, const QString &rotulo)
{
    // The field is read-only, so changing its column only changes what it shows. The text is
    // reloaded below from the new column, since the field does not follow by itself.
    m_campoPreVenda->coluna = coluna;
    DBEdit34->setProperty("Rotulo", rotulo);
    // A longer caption ("Documento Fiscal" at the till) breaks at its blank:
    // its column keeps the width the other captions give it, so the screen
    // still fits 1024 pixels with an invoice's CFOP fields.
    LblPreVenda->setWordWrap(true);
    LblPreVenda->setText(rotulo);
    const QVariant v = m_tela.documento().valor(coluna);
    DBEdit34->setText(v.isNull() ? QString() : v.toString().trimmed());
}

void PainelCabecalhoVenda::PesquisaCliente()
{
    if (!VerificaPermissaoBotao(FormularioVenda::CodigoTela, 6))
        return;
    const std::optional<int> cod = Clientes::pesquisaClienteTitulo(m_tela.janela());
    // A cancelled search changes nothing. Outside editing the search may still be opened to look a
    // client up, but the one picked is ignored.
    if (!cod || !m_tela.editando())
        return;
    m_tela.define(Col::Cliente, *cod);
    DBEditCli->setText(QString::number(*cod));
    // Text set from code does not emit editingFinished, so the checks of a typed client are called
    // here. They read the document, which is why the code is stored first.
    clienteSaiu();
}
