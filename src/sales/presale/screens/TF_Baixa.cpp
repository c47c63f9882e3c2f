/*
 * Shows one stored sale document at a time and lets the user close it, issue an invoice from it,
 * print it or write its NF-e text. Navigation, searches and the opener's code lead to mostra,
 * which fills the widgets and keeps the code and the data read in m_codigo and m_vista for the
 * button handlers. liberaNota switches the issuing state m_emitindo, which unlocks the invoice
 * fields, blocks changing document and turns on the focus checks. Typed invoice data stay in the
 * widgets until BitBtn1Click stores them in one database transaction. After a change the document
 * is read again, so the screen shows what was stored.
 */
#include "sales/presale/screens/TF_Baixa.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "core/ZelkLib.h"
#include "registers/clients/screens/PesquisaCliente.h"
#include "sales/common/logic/ServicosFinanceiro.h"
#include "sales/common/screens/AberturasFinanceiro.h"
#include "sales/document/logic/ConsultasVenda.h"
#include "sales/document/logic/NumeracaoVenda.h"
#include "sales/document/screens/ImpressaoVenda.h"
#include "sales/nfe/logic/GeradorTextoNFe.h"
#include "ui/FormHelpers.h"
#include "ui/search/ListaConsulta.h"
#include "ui/search/TFrmPesquisa.h"
#include "ui/Tela.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDebug>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Venda;

namespace {

const QString NaoEncontrado = QStringLiteral("Movimento não encontrado!!");
const QString ClienteNaoEncontrado = QStringLiteral("Cliente não encontrado!");
const QString FormatoData = QStringLiteral("dd/MM/yyyy");

QSqlDatabase banco() { return DM->IBDatabase1(); }

// Code 0 stands for none and shows as an empty field; 12 shows as "12".
QString codigoOuVazio(int v) { return v ? QString::number(v) : QString(); }

// An invalid date shows as empty. The format is the one notaDigitada parses, so a date shown in
// DBEdit10 reads back as the same day.
QString dataTexto(const QDate &d) { return d.isValid() ? d.toString(FormatoData) : QString(); }

} // namespace

// The widgets must exist before liberaNota runs, since it enables and disables them. The tag is
// the screen code that the permission check in BtnEditarClick also uses.
TF_Baixa::TF_Baixa(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Baixa"));
    setTag(this, CodigoTela);
    setWindowTitle(QStringLiteral("VENDRAL - Fecha Notas"));
    montaTela();
    liberaNota(false);
}

// Creates the widgets first, then lays them out, and connects signals and the event filter last,
// so that filling the lists here starts no handler.
void TF_Baixa::montaTela()
{
    auto leitura = [this](const char *nome) {
        QLineEdit *e = Form::edit(QString::fromLatin1(nome), this);
        e->setReadOnly(true);
        return e;
    };
    auto codigo = [&](const char *nome) {
        QLineEdit *e = leitura(nome);
        e->setMaximumWidth(80);
        return e;
    };
    // A code and its name on one line.
    auto par = [](QLineEdit *cod, QWidget *nome) {
        auto *w = new QWidget;
        auto *h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        h->addWidget(cod);
        h->addWidget(nome, 1);
        return w;
    };

    GroupDados = new QGroupBox(QStringLiteral("Dados da Pré Venda ou Nota Fiscal"), this);
    GroupDados->setObjectName(QStringLiteral("GroupDados"));
    // The whole group is display only. Disabling it also covers the status list and the date,
    // which are not read-only fields.
    GroupDados->setEnabled(false);
    DBEdit2 = codigo("DBEdit2");
    DBEdit3 = leitura("DBEdit3");
    DBEdit1 = codigo("DBEdit1");
    DBLookupComboBox1 = leitura("DBLookupComboBox1");
    DBEdit4 = codigo("DBEdit4");
    DBLookupComboBox2 = leitura("DBLookupComboBox2");
    DBEdit5 = codigo("DBEdit5");
    DBLookupComboBox3 = leitura("DBLookupComboBox3");
    DBEdit6 = codigo("DBEdit6");
    DBLookupComboBox4 = leitura("DBLookupComboBox4");
    DateTimePicker1 = new QDateEdit(this);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setDisplayFormat(FormatoData);
    DBEdit8 = leitura("DBEdit8");
    DBEdit9 = leitura("DBEdit9");
    DBComboBox1 = Form::lista(QStringLiteral("DBComboBox1"), 12, this);
    // mostra finds the status by its exact text, so a status outside this list leaves the box
    // without a selection.
    DBComboBox1->addItems({QStringLiteral("Pago"), QStringLiteral("Nao Pago"), QStringLiteral("Ag.Material"),
                           QStringLiteral("Cancelada"), QStringLiteral("Romaneio"), QStringLiteral("Orcamento"),
                           QStringLiteral("NotaFiscal"), QStringLiteral("Pendente"), QStringLiteral("Pre Venda"),
                           QStringLiteral("Reservado"), QStringLiteral("Servico"), QStringLiteral("Validada"),
                           QStringLiteral("Contingenc"), QStringLiteral("Denegado")});
    DBEdit14 = leitura("DBEdit14");
    DBEdit15 = leitura("DBEdit15");
    DBEdit16 = leitura("DBEdit16");
    DBEdit29 = codigo("DBEdit29");
    DBLookupComboBox5 = leitura("DBLookupComboBox5");
    DBEditCFOP1 = codigo("DBEditCFOP1");
    DBLookupComboBox6 = leitura("DBLookupComboBox6");
    DBEdit12 = leitura("DBEdit12");

    Form::Campos dados(GroupDados, 4);
    dados.add(QStringLiteral("Controle"), DBEdit2);
    dados.add(QStringLiteral("Data"), DBEdit3);
    dados.add(QStringLiteral("Hoje"), DateTimePicker1);
    dados.add(QStringLiteral("Situação"), DBComboBox1);
    dados.add(QStringLiteral("Cliente"), par(DBEdit1, DBLookupComboBox1), 2);
    dados.add(QStringLiteral("Vendedor"), par(DBEdit4, DBLookupComboBox2), 2);
    dados.add(QStringLiteral("Transação"), par(DBEdit5, DBLookupComboBox3), 2);
    dados.add(QStringLiteral("Plano"), par(DBEdit6, DBLookupComboBox4), 2);
    dados.add(QStringLiteral("Cobrador"), par(DBEdit29, DBLookupComboBox5), 2);
    dados.add(QStringLiteral("CFOP"), par(DBEditCFOP1, DBLookupComboBox6), 2);
    dados.add(QStringLiteral("Valor Inicial"), DBEdit14);
    dados.add(QStringLiteral("Desconto"), DBEdit15);
    dados.add(QStringLiteral("Valor Total"), DBEdit16);
    dados.add(QStringLiteral("Comissão"), DBEdit8);
    dados.add(QStringLiteral("Nº Documento"), DBEdit12);
    dados.add(QStringLiteral("1ª Parcela"), DBEdit9);

    GroupNota = new QGroupBox(QStringLiteral("TRANSAÇÃO PARA EMITIR NOTA FISCAL PROVINIENTE DE PRÉ VENDA"), this);
    GroupNota->setObjectName(QStringLiteral("GroupNota"));
    DBEdit18 = Form::edit(QStringLiteral("DBEdit18"), this);
    DBEdit18->setMaximumWidth(80);
    DBLookupComboBox8 = Form::lista(QStringLiteral("DBLookupComboBox8"), 25, this);
    // The entries are keyed by text because the handlers look them up with the text of DBEdit18; a
    // numeric key would need those lookups changed too.
    ListaConsulta::liga(DBLookupComboBox8, Listas::transacoesDeVenda(),
                        {.vazio = true, .atual = ListaConsulta::Atual::Nenhum, .chave = ListaConsulta::Chave::Texto});
    DBEditCFOP = Form::edit(QStringLiteral("DBEditCFOP"), this);
    DBEditCFOP->setMaxLength(4);
    DBEditCFOP->setMaximumWidth(80);
    DBLookupComboBox7 = Form::lista(QStringLiteral("DBLookupComboBox7"), 30, this);
    // Keyed by trimmed text, so the lookups elsewhere trim the CFOP before searching. Only exit
    // codes, type "S", are listed.
    ListaConsulta::liga(DBLookupComboBox7, Listas::cfops(QStringLiteral("S")),
                        {.vazio = true, .atual = ListaConsulta::Atual::Nenhum, .chave = ListaConsulta::Chave::TextoAparado});
    DBEdit13 = Form::edit(QStringLiteral("DBEdit13"), this);
    DBEdit13->setMaxLength(10);
    // The number is not typed: it comes from the document or from DBEdit13Enter. A read-only field
    // still takes the focus, which is what starts the proposal and the check.
    DBEdit13->setReadOnly(true);
    DBEdit10 = Form::edit(QStringLiteral("DBEdit10"), this);
    // The mask leaves its separators in the text even when no date was typed, so emptiness has to
    // be tested on the digits, as BitBtn1Click does.
    DBEdit10->setInputMask(Form::Mascara::Data);
    DBEdit10->setToolTip(QStringLiteral("F1: a data da venda mais 30 dias"));
    DBEdit17 = Form::edit(QStringLiteral("DBEdit17"), this);
    DBEdit17->setEnabled(false);
    LTRANSACAOPADRAO = Form::rotulo(QString(), this, QStringLiteral("LTRANSACAOPADRAO"));
    ImageNFETXT = Form::botao(QStringLiteral("ImageNFETXT"), QStringLiteral("NF-e TXT"), 0, this);
    ImageNFETXT->setToolTip(QStringLiteral("Gera o texto de importação da NF-e"));

    Form::Campos nota(GroupNota, 3);
    nota.add(QStringLiteral("Transação"), par(DBEdit18, DBLookupComboBox8), 2);
    nota.add(QStringLiteral("Nº Nota"), DBEdit13);
    nota.add(QStringLiteral("CFOP"), par(DBEditCFOP, DBLookupComboBox7), 2);
    nota.add(QStringLiteral("1ª Parcela"), DBEdit10);
    nota.add(QStringLiteral("Pré Venda"), DBEdit17);
    nota.add(QStringLiteral("TRANSAÇÃO PADRÃO PARA BAIXA"), LTRANSACAOPADRAO);
    nota.sozinho(ImageNFETXT);

    BtnBaixa = Form::botao(QStringLiteral("BtnBaixa"), QStringLiteral("&Baixa F2"), 0, this);
    BitBtn1 = Form::botao(QStringLiteral("BitBtn1"), QStringLiteral("&Imprimir"), 0, this);
    BitBtn9 = Form::botao(QStringLiteral("BitBtn9"), QStringLiteral("&Localizar Mov. por Cliente"), 0, this);
    BitBtn4 = Form::botao(QStringLiteral("BitBtn4"), QStringLiteral("Consulta &por Controle F11"), 0, this);
    // The 4 is the button number that BtnEditarClick gives to VerificaPermissaoBotao; the two must
    // stay equal.
    BtnEditar = Form::botao(QStringLiteral("BtnEditar"), QStringLiteral("E&mite Nota"), 4, this);
    BitBtn5 = Form::botao(QStringLiteral("BitBtn5"), QStringLiteral("Financ&eiro"), 0, this);
    BitBtn3 = Form::botao(QStringLiteral("BitBtn3"), QStringLiteral("&Fechar F9"), 0, this);
    BtnPrimeiro = Form::botao(QStringLiteral("BtnPrimeiro"), QStringLiteral("<<"), 0, this);
    BtnAnterior = Form::botao(QStringLiteral("BtnAnterior"), QStringLiteral("<"), 0, this);
    BtnProximo = Form::botao(QStringLiteral("BtnProximo"), QStringLiteral(">"), 0, this);
    BtnUltimo = Form::botao(QStringLiteral("BtnUltimo"), QStringLiteral(">>"), 0, this);
    BtnPrimeiro->setToolTip(QStringLiteral("Primeiro"));
    BtnAnterior->setToolTip(QStringLiteral("Anterior"));
    BtnProximo->setToolTip(QStringLiteral("Próximo"));
    BtnUltimo->setToolTip(QStringLiteral("Último"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(GroupDados);
    layout->addWidget(GroupNota);
    layout->addWidget(Form::painelBotoes(QStringLiteral("PanelNavegador"), false,
                                         {BtnPrimeiro, BtnAnterior, BtnProximo, BtnUltimo}, this));
    layout->addStretch(1);
    layout->addWidget(Form::painelBotoes(QStringLiteral("PanelBotoes"), false,
                                         {BtnBaixa, BitBtn1, BitBtn9, BitBtn4, BtnEditar, BitBtn5, BitBtn3}, this));
    resize(1000, 600);

    connect(BtnBaixa, &QPushButton::clicked, this, &TF_Baixa::BtnBaixaClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TF_Baixa::BitBtn1Click);
    connect(BitBtn9, &QPushButton::clicked, this, &TF_Baixa::BitBtn9Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TF_Baixa::BitBtn4Click);
    connect(BtnEditar, &QPushButton::clicked, this, &TF_Baixa::BtnEditarClick);
    connect(ImageNFETXT, &QPushButton::clicked, this, &TF_Baixa::ImageNFETXTClick);
    connect(BitBtn5, &QPushButton::clicked, this, &TF_Baixa::BitBtn5Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TF_Baixa::BitBtn3Click);
    // Takes a plain function pointer, so the first and last lookups are wrapped in lambdas that
    // drop the current code. When the lookup finds no document the screen stays as it is. The
    // issuing state is tested here as well as by disabling the buttons.
    auto navega = [this](std::optional<int> (*para)(QSqlDatabase, int)) {
        if (m_emitindo)
            return;
        try {
            if (const std::optional<int> c = para(banco(), m_codigo))
                mostra(*c);
        } catch (const DbError &e) {
            Dialogs::warning(e.text(), QString(), this);
        }
    };
    connect(BtnPrimeiro, &QPushButton::clicked, this,
            [navega] { navega([](QSqlDatabase db, int) { return PrimeiraVenda(db); }); });
    connect(BtnAnterior, &QPushButton::clicked, this, [navega] { navega(&VendaAnterior); });
    connect(BtnProximo, &QPushButton::clicked, this, [navega] { navega(&ProximaVenda); });
    connect(BtnUltimo, &QPushButton::clicked, this,
            [navega] { navega([](QSqlDatabase db, int) { return UltimaVenda(db); }); });

    // The activated signal comes only from a choice by the user, so the index changes made in
    // mostra do not set off this check or its messages.
    connect(DBLookupComboBox8, qOverload<int>(&QComboBox::activated), this, [this] {
        DBEdit18->setText(DBLookupComboBox8->currentData().toString());
        DBLookupComboBox8Exit();
    });
    // A CFOP picked from the list leads straight to the print button, which checks it again before
    // storing.
    connect(DBLookupComboBox7, qOverload<int>(&QComboBox::activated), this, [this] {
        DBEditCFOP->setText(DBLookupComboBox7->currentData().toString());
        foca(BitBtn1);
    });
    // DBEdit10 is watched only for F1; the other three also have work to do when the focus enters
    // or leaves them.
    for (QWidget *w : {static_cast<QWidget *>(DBEdit18), static_cast<QWidget *>(DBEditCFOP),
                       static_cast<QWidget *>(DBEdit13), static_cast<QWidget *>(DBEdit10)})
        w->installEventFilter(this);
}

// ---------------------------------------------------------------- showing

void TF_Baixa::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    DateTimePicker1->setDate(Clock::today());
    // The lists are refreshed before any document is shown, because mostra selects the entries by
    // searching them.
    ListaConsulta::atualiza({DBLookupComboBox8, DBLookupComboBox7}, this);
    mostraTransacaoPadrao();
    bool mostrado = false;
    // A document handed over by the opener is the one shown.
    if (m_inicial.isValid() && !m_inicial.isNull())
        mostrado = mostra(m_inicial.toInt());
    // Used once: a later showing of the same window starts from the last sale instead of returning
    // to the document handed over.
    m_inicial = QVariant();
    // Also the way out when the document handed over could not be read. If there is no sale at
    // all, the fields stay as they were.
    if (!mostrado) {
        try {
            if (const std::optional<int> c = UltimaVenda(banco()))
                mostra(*c);
        } catch (const DbError &e) {
            Dialogs::warning(e.text(), QString(), this);
        }
    }
    foca(BitBtn4);
}

// Coming back to the screen (from the parameters screen, another window) shows
// the document and the closing transaction as they are now.
bool TF_Baixa::event(QEvent *event)
{
    // While an invoice is being issued the reload is skipped, since mostra would write the stored
    // values over what the user has typed. Without a document there is nothing to reload.
    if (event->type() == QEvent::WindowActivate && isVisible() && !m_emitindo && m_codigo > 0) {
        mostraTransacaoPadrao();
        mostra(m_codigo);
    }
    return QDialog::event(event);
}

void TF_Baixa::mostraTransacaoPadrao()
{
    // The parameters are asked for at each call, so a closing transaction changed meanwhile
    // appears here.
    const Parametros p = ambienteDaSessao().parametros;
    std::optional<Transacao> t;
    try {
        t = leTransacao(banco(), p.transacaoBaixa);
    } catch (const DbError &e) {
        // Shown each time the window comes to the front: a message box here
        // would bring it back again, so the failure goes to the log.
        qWarning().noquote() << QStringLiteral("Transação padrão da baixa:") << e.text();
    }
    // A transaction that is missing or could not be read leaves the caption without code and name;
    // the closing itself then gives the reason.
    LTRANSACAOPADRAO->setText(t ? QStringLiteral("Transação Padrão_:  ") + QString::number(t->codigo) + QStringLiteral(" ")
                                      + t->descricao.left(12)
                                : QStringLiteral("Transação Padrão_:  "));
}

// Returns false when the document is missing or the reading fails, and in both cases the previous
// document stays on screen with its code. Callers use the result to try another document or to
// tell the user.
bool TF_Baixa::mostra(int codigo)
{
    std::optional<VistaBaixa> v;
    try {
        v = leVistaBaixa(banco(), codigo);
    } catch (const DbError &e) {
        Dialogs::warning(e.text(), QString(), this);
        return false;
    }
    if (!v)
        return false;
    // Set together, and only after a successful reading, so a handler that finds m_codigo above 0
    // can rely on m_vista describing the same document.
    m_codigo = codigo;
    m_vista = v;
    const Cabecalho &c = v->cabecalho;
    DBEdit2->setText(QString::number(c.codigo));
    DBEdit3->setText(dataTexto(c.data));
    DBEdit1->setText(QString::number(c.cliente));
    DBLookupComboBox1->setText(v->cliente);
    DBEdit4->setText(QString::number(c.vendedor));
    DBLookupComboBox2->setText(v->vendedor);
    DBEdit5->setText(codigoOuVazio(c.transacao));
    DBLookupComboBox3->setText(v->transacao);
    DBEdit6->setText(codigoOuVazio(c.plano));
    DBLookupComboBox4->setText(v->plano);
    DBEdit8->setText(c.comissao.texto());
    DBEdit9->setText(dataTexto(c.dtPriParcela));
    DBComboBox1->setCurrentIndex(DBComboBox1->findText(c.status));
    DBEdit14->setText(c.valorInicial.texto());
    DBEdit15->setText(c.desconto.texto());
    DBEdit16->setText(c.valorTotal.texto());
    DBEdit29->setText(c.cobrador ? QString::number(*c.cobrador) : QString());
    DBLookupComboBox5->setText(v->cobrador);
    DBEditCFOP1->setText(c.cfop);
    DBLookupComboBox6->setText(v->cfop);
    DBEdit12->setText(c.numDoc);
    // The invoice fields start from the document's own transaction, CFOP, number and due date. A
    // code absent from a list gives index -1, which clears the selection while the code stays in
    // the field beside it.
    DBEdit18->setText(codigoOuVazio(c.transacao));
    DBLookupComboBox8->setCurrentIndex(DBLookupComboBox8->findData(DBEdit18->text()));
    DBEditCFOP->setText(c.cfop);
    DBLookupComboBox7->setCurrentIndex(DBLookupComboBox7->findData(c.cfop.trimmed()));
    DBEdit13->setText(c.numDoc);
    DBEdit10->setText(dataTexto(c.dtPriParcela));
    DBEdit17->setText(c.pafDocPv ? QString::number(*c.pafDocPv) : QString());
    // Must come after m_vista is replaced, because the closing button depends on the effect and
    // status just read.
    atualizaEstado();
    documentoMostrado(*v);
    return true;
}

// "&Baixa F2" only for a pre-sale or quotation still to be closed.
void TF_Baixa::atualizaEstado()
{
    // m_vista is tested before it is read, as this also runs from the constructor, before any
    // document is loaded.
    BtnBaixa->setEnabled(!m_emitindo && m_vista && baixaDisponivel(m_vista->estoque, m_vista->cabecalho.status));
    // Moving to another document while issuing would attach the typed invoice data to the wrong
    // one.
    for (QPushButton *b : {BtnPrimeiro, BtnAnterior, BtnProximo, BtnUltimo, BitBtn9, BitBtn4})
        b->setEnabled(!m_emitindo);
}

// Changes only the state of the screen: it writes nothing and leaves the typed texts alone. The
// flag is set before atualizaEstado, which reads it. Each way out of issuing has to pass here with
// false, or navigation stays blocked and the focus checks keep running.
void TF_Baixa::liberaNota(bool liberar)
{
    m_emitindo = liberar;
    for (QWidget *w : {static_cast<QWidget *>(DBEdit18), static_cast<QWidget *>(DBLookupComboBox8),
                       static_cast<QWidget *>(DBEditCFOP), static_cast<QWidget *>(DBLookupComboBox7),
                       static_cast<QWidget *>(DBEdit13), static_cast<QWidget *>(DBEdit10)})
        w->setEnabled(liberar);
    atualizaEstado();
}

void TF_Baixa::foca(QWidget *w)
{
    w->setFocus(Qt::OtherFocusReason);
}

// A refusal: its message after the short pause, the focus on the search.
void TF_Baixa::recusa(const QString &mensagem)
{
    // Callers that changed or reread the document do so before this, as the message box holds the
    // flow until it is closed.
    Clock::pause(100);
    Dialogs::warning(mensagem, QString(), this);
    foca(BitBtn4);
}

// ---------------------------------------------------------------- keys

void TF_Baixa::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // On a button, Enter goes on to the dialog's own handling; elsewhere it moves to the next
        // field, as Tab does.
        if (qobject_cast<QPushButton *>(focusWidget()))
            break;
        focusNextChild();
        return;
    case Qt::Key_F2: BtnBaixaClick(); return;
    case Qt::Key_F11: BitBtn4Click(); return;
    case Qt::Key_F9: BitBtn3Click(); return;
    // Swallowed, because QDialog would otherwise reject the window without passing through
    // BitBtn3Click, which ends the issuing state first.
    case Qt::Key_Escape: return; // closed by "&Fechar F9"
    default: break;
    }
    QDialog::keyPressEvent(event);
}

bool TF_Baixa::eventFilter(QObject *watched, QEvent *event)
{
    // Handled before the issuing test and consumed, so the field does not see the key. The sale
    // date plus 30 days is counted in days, not months: a sale of 10/01/2024 gives 09/02/2024.
    if (event->type() == QEvent::KeyPress && watched == DBEdit10
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
        if (m_vista && m_vista->cabecalho.data.isValid())
            DBEdit10->setText(dataTexto(m_vista->cabecalho.data.addDays(30)));
        return true;
    }
    // m_validando is on while a failed check shows its message and gives the focus back. The focus
    // events caused by that must not start the checks again, or messages would chain.
    if (!m_emitindo || m_validando)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn) {
        if (watched == DBEditCFOP)
            DBEditCFOPEnter();
        else if (watched == DBEdit13)
            DBEdit13Enter();
    } else if (event->type() == QEvent::FocusOut) {
        // Leaving the transaction code only brings its list into line. Whether it is an "NF"
        // transaction is tested when it is picked from the list and again before the invoice is
        // stored.
        if (watched == DBEdit18)
            DBEdit18Exit();
        else if (watched == DBEditCFOP)
            DBEditCFOPExit();
        else if (watched == DBEdit13)
            DBEdit13Exit();
    }
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------- closing

// F2 runs it also while the button is disabled (a closed or paid document):
// the closing itself refuses such a document with its reason.
void TF_Baixa::BtnBaixaClick()
{
    // F2 arrives here without passing through the button, so the issuing state has to be tested
    // again.
    if (m_emitindo || m_codigo <= 0)
        return;
    if (!Dialogs::ask(MensagemBaixa::Confirma, MensagemBaixa::TituloConfirma, true, this))
        return;
    QString motivo;
    try {
        const Ambiente a = ambienteDaSessao();
        // A refusal by FechaPreVenda comes back as a result and a database failure as an
        // exception. Both end as one text in motivo, where empty means the document was closed and
        // committed.
        const Resultado<ResultadoBaixa> r =
            emTransacaoVerificada(banco(), [&](Transaction &tx) { return FechaPreVenda(tx, m_codigo, a); });
        if (!r)
            motivo = r.recusa().mensagem;
    } catch (const DbError &e) {
        motivo = e.text();
    }
    if (!motivo.isEmpty()) {
        // Shown again before the message, since the refusal may come from another workstation
        // having changed the document; the user then sees the current status behind the reason.
        mostra(m_codigo);
        recusa(motivo);
        return;
    }
    mostra(m_codigo);
    foca(BitBtn1);
}

// ---------------------------------------------------------------- invoice

std::optional<Transacao> TF_Baixa::transacaoEscolhida() const
{
    // Gives no value for text that is not a number, for an unknown code and for a database failure
    // alike. The focus handlers then do nothing, and the decision is left to the checks made when
    // the invoice is stored.
    bool ok = false;
    const int t = DBEdit18->text().trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    try {
        return leTransacao(banco(), t);
    } catch (const DbError &) {
        return std::nullopt;
    }
}

// Collects the fields as they stand, without checking them. Text that is not a number gives
// transaction 0, and an empty or impossible date gives an invalid QDate, which means no first due
// date.
NotaDaPreVenda TF_Baixa::notaDigitada() const
{
    NotaDaPreVenda n;
    n.codigo = m_codigo;
    n.transacao = DBEdit18->text().trimmed().toInt();
    n.cfop = DBEditCFOP->text().trimmed();
    n.numero = DBEdit13->text().trimmed();
    n.primeiraParcela = QDate::fromString(DBEdit10->text(), FormatoData);
    return n;
}

void TF_Baixa::BtnEditarClick()
{
    // Permission is asked for before anything is unlocked. The coupon check that follows uses the
    // stored transaction, not the one in the field, and is repeated when the invoice is stored.
    if (m_codigo <= 0 || !VerificaPermissaoBotao(CodigoTela, 4))
        return;
    QString motivo;
    try {
        if (const Resultado<> r = ConfereEmissao(leTransacao(banco(), m_vista->cabecalho.transacao)); !r)
            motivo = r.recusa().mensagem;
    } catch (const DbError &e) {
        motivo = e.text();
    }
    if (!motivo.isEmpty()) {
        Dialogs::warning(motivo, QString(), this);
        foca(DBEdit18);
        return;
    }
    // Comes before the focus call below, because a disabled field cannot take the focus.
    liberaNota(true);
    // A pre-sale's number is not an invoice's: the number comes from the
    // invoice counter when its field is entered.
    if (m_vista->sigla != Sigla::NotaFiscal)
        DBEdit13->clear();
    foca(DBEdit18);
}

void TF_Baixa::DBEdit18Exit()
{
    // An unknown code gives -1 and clears the list's selection.
    DBLookupComboBox8->setCurrentIndex(DBLookupComboBox8->findData(DBEdit18->text().trimmed()));
}

void TF_Baixa::DBLookupComboBox8Exit()
{
    const std::optional<Transacao> t = transacaoEscolhida();
    // No message for a code that could not be looked up; only a transaction that exists and is not
    // "NF" is reported here.
    if (!t)
        return;
    if (const Resultado<> r = ConfereTransacaoNota(t); !r) {
        Dialogs::warning(r.recusa().mensagem, QString(), this);
        foca(DBEdit18);
    }
}

void TF_Baixa::DBEditCFOPEnter()
{
    if (!m_vista)
        return;
    QString ufCliente;
    try {
        if (const std::optional<Cliente> c = leCliente(banco(), m_vista->cabecalho.cliente))
            ufCliente = c->uf;
    } catch (const DbError &e) {
        // Only proposes a CFOP as the field is entered; without the client's
        // state it proposes the company's own, and the exit check still runs.
        qWarning().noquote() << QStringLiteral("UF do cliente para o CFOP:") << e.text();
    }
    // The rule receives the text already in the field together with both states, so it runs again
    // on whatever the field holds each time it is entered. The list is then moved to the result.
    DBEditCFOP->setText(
        cfopNotaDaPreVenda(DBEditCFOP->text(), ambienteDaSessao().parametros.ufEmpresa, ufCliente));
    DBLookupComboBox7->setCurrentIndex(DBLookupComboBox7->findData(DBEditCFOP->text().trimmed()));
}

// Runs when the field loses the focus and again from BitBtn1Click, which stops on false. On
// failure it has already shown the message and arranged for the focus to return, so the caller
// only has to leave.
bool TF_Baixa::DBEditCFOPExit()
{
    bool valido = false;
    try {
        valido = cfopDeSaida(banco(), DBEditCFOP->text());
    } catch (const DbError &e) {
        // The CFOP could not be checked: the database's text says why, and
        // the field keeps the focus as for a CFOP refused.
        m_validando = true;
        Dialogs::error(e.text(), QString(), this);
        // The focus is still moving to another widget while this runs, so the return is queued
        // until that change is finished. m_validando is released only after the focus is back,
        // which keeps the new FocusIn from replacing the CFOP the user typed.
        QTimer::singleShot(0, this, [this] {
            foca(DBEditCFOP);
            m_validando = false;
        });
        return false;
    }
    DBLookupComboBox7->setCurrentIndex(DBLookupComboBox7->findData(DBEditCFOP->text().trimmed()));
    if (!valido) {
        m_validando = true;
        Dialogs::warning(MensagemBaixa::CfopIncompativel, QString(), this);
        // Same delayed return as for a database failure; the rejected text stays in the field for
        // correction.
        QTimer::singleShot(0, this, [this] {
            foca(DBEditCFOP);
            m_validando = false;
        });
    }
    return valido;
}

void TF_Baixa::DBEdit13Enter()
{
    const std::optional<Transacao> t = transacaoEscolhida();
    // Only an "NF" transaction draws on the invoice counter; with any other the field keeps its
    // content.
    if (!t || t->sigla != Sigla::NotaFiscal)
        return;
    try {
        // Replaces the field's content at each entry, so coming back to it takes a fresh proposal.
        // Here it is only shown: BitBtn1Click records it once the invoice is committed.
        DBEdit13->setText(QString::number(NumeroNotaProposto(ambienteDaSessao().contador)));
    } catch (const DbError &e) {
        Dialogs::warning(e.text(), QString(), this);
    }
}

// A number another invoice of the same transaction and company holds ends
// the issue: the screen closes without writing anything.
void TF_Baixa::DBEdit13Exit()
{
    const std::optional<Transacao> t = transacaoEscolhida();
    if (!t || t->sigla != Sigla::NotaFiscal)
        return;
    QString motivo;
    try {
        // The check takes a Transaction, so one is opened for it alone; no commit follows. The
        // same check runs again inside the transaction that stores the invoice, because another
        // workstation may take the number in between.
        Transaction tx(banco());
        if (const Resultado<> r = ConfereNumeroNota(tx, notaDigitada()); !r)
            motivo = r.recusa().mensagem;
    } catch (const DbError &e) {
        motivo = e.text();
    }
    if (!motivo.isEmpty()) {
        m_validando = true;
        Dialogs::warning(motivo, QString(), this);
        // The repeated number is recognised by its message text, so the comparison must keep using
        // the constant that the check returns.
        if (motivo == Mensagem::NotaRepetida) {
            Dialogs::warning(MensagemBaixa::NotaEmitida, QString(), this);
            // Issuing ends before the window closes, so the focus events of the closing start no
            // further checks. The close itself is queued, as this code is still inside a focus
            // event of the field.
            liberaNota(false);
            m_validando = false;
            QTimer::singleShot(0, this, [this] { reject(); });
            return;
        }
        // Any other failure sends the user back to the transaction, since the number field itself
        // is read-only.
        QTimer::singleShot(0, this, [this] {
            foca(DBEdit18);
            m_validando = false;
        });
    }
}

// ---------------------------------------------------------------- printing

void TF_Baixa::BitBtn1Click()
{
    if (m_codigo <= 0)
        return;
    // Clicking while issuing both stores the invoice and prints it; otherwise the document is
    // printed with its stored data.
    if (m_emitindo) {
        if (!DBEditCFOPExit())
            return;
        // A date left blank holds only separators, gives no digits and is accepted as none; a
        // partly typed or impossible one sends the focus back.
        if (!SoNumeros(DBEdit10->text()).isEmpty() && !DataValida(DBEdit10->text())) {
            foca(DBEdit10);
            return;
        }
    }
    std::optional<qint64> numero;
    Ambiente a;
    QString motivo;
    try {
        a = ambienteDaSessao();
        // Storing the invoice and marking the print share one transaction, so a refusal of either
        // keeps neither. The order matters: PreparaImpressao reads the header just written, finds
        // the "NF" transaction and returns the number to record.
        const Resultado<ResultadoImpressao> r = emTransacaoVerificada(banco(), [&](Transaction &tx) {
            if (m_emitindo)
                if (const Resultado<> nota = GravaNotaDaPreVenda(tx, notaDigitada()); !nota)
                    return Resultado<ResultadoImpressao>(nota.recusa());
            return PreparaImpressao(tx, m_codigo);
        });
        if (r)
            numero = r->numeroNota;
        else
            motivo = r.recusa().mensagem;
    } catch (const DbError &e) {
        motivo = e.text();
    }
    // The issuing state stays on after a failure, so the typed fields remain open for correction
    // and another try.
    if (!motivo.isEmpty()) {
        Dialogs::warning(motivo, QString(), this);
        return;
    }
    liberaNota(false);
    mostra(m_codigo);
    // The invoice number printed becomes the last one given, never backwards.
    if (numero) {
        // The invoice is already committed at this point. A failure to move the counter is
        // therefore only reported, and the printing goes on.
        try {
            RegistraNumeroNota(a.contador, *numero);
        } catch (const DbError &e) {
            Dialogs::warning(e.text(), QString(), this);
        }
    }
    imprimeDocumentoVenda(this, m_codigo);
}

void TF_Baixa::ImageNFETXTClick()
{
    if (m_codigo <= 0)
        return;
    try {
        QSqlDatabase db = banco();
        // Judged by the stored document: a transaction typed but not yet saved does not count, so
        // the invoice has to be issued before its text can be made.
        if (!m_vista || m_vista->sigla != Sigla::NotaFiscal) {
            Dialogs::warning(Venda::SomenteNotaFiscal, QString(), this);
            foca(BitBtn1);
            return;
        }
        // One result carries both steps: first the access key, then the file written. The second
        // step runs only if there is a key, and a refusal from either ends in the same message
        // below.
        Resultado<QString> r = chaveAcessoDoDocumento(db, m_codigo, aleatorioDoSistema());
        if (r)
            r = GeradorTextoNFe().escreve(db, m_codigo, *r);
        if (!r)
            Tela::mostra(r.recusa(), this);
    } catch (const DbError &e) {
        Dialogs::warning(e.text(), QString(), this);
    }
    // Read again even after a refusal, because making the text can store values back into the
    // document.
    mostra(m_codigo);
}

// ---------------------------------------------------------------- searches

void TF_Baixa::BitBtn4Click()
{
    if (m_emitindo)
        return;
    QString texto;
    if (!Dialogs::askText(QStringLiteral("Código da Pré Venda_: "), texto, QStringLiteral("Vendral - Pesquisa"), false, this))
        return;
    std::optional<int> c;
    try {
        // Searches by the pre-sale number, not by the document code shown as "Controle"; what
        // comes back is the document code that mostra expects.
        c = LocalizaVenda(banco(), CampoPesquisa::PreVenda, texto);
    } catch (const DbError &e) {
        Dialogs::warning(e.text(), QString(), this);
        return;
    }
    // A document found but no longer readable is reported in the same way as one not found.
    if (!c || !mostra(*c))
        Dialogs::show(NaoEncontrado, QString(), this);
}

void TF_Baixa::BitBtn9Click()
{
    if (m_emitindo)
        return;
    // The search window calls the function below with the chosen key and text to get its SQL and
    // values. The row picked returns its CODORCAMENTO, so the answer is a document code although
    // the search is by client.
    const std::optional<int> c = Clientes::pesquisa(
        ChavesPesquisaCliente(), QStringLiteral("Nome"),
        [](const QString &chave, const QString &texto) {
            Clientes::Consulta r;
            if (const std::optional<ConsultaVenda> c = ConsultaVendasNaoQuitadas(chave, texto)) {
                r.sql = c->sql;
                r.valores = c->valores;
            } else {
                // No query was built: an empty key means the user chose none, anything else is
                // reported as not found.
                r.erro = chave.isEmpty() ? QStringLiteral("Você não selecionou chave de pesquisa") : NaoEncontrado;
            }
            return r;
        },
        {{QStringLiteral("COD_CLI"), QStringLiteral("Código")},
         {QStringLiteral("NOME_CLI"), QStringLiteral("Nome")},
         {QStringLiteral("DATA"), QStringLiteral("Data")},
         {QStringLiteral("CODDOCUMENTO"), QStringLiteral("Transação")},
         {QStringLiteral("VALORINICIAL"), QStringLiteral("Valor")},
         {QStringLiteral("NUM_DOC"), QStringLiteral("Nº Doc.")},
         {QStringLiteral("STATUS"), QStringLiteral("Situação")}},
        QStringLiteral("CODORCAMENTO"));
    // Leaving the search without a choice keeps the current document and shows no message.
    if (!c)
        return;
    if (!mostra(*c))
        Dialogs::show(ClienteNaoEncontrado, QString(), this);
}

// ---------------------------------------------------------------- finance

void TF_Baixa::BitBtn5Click()
{
    if (m_codigo <= 0)
        return;
    // Starts as a refusal because a result must hold something before the lambda assigns it. The
    // receivables screen opens only if the preparation ran and its result was accepted, and the
    // account texts are applied before it opens.
    Resultado<LancamentoDireto> l = Recusa{};
    if (!Tela::executa(this, [&] { l = preparaLancamentoDireto(banco()); }) || !Tela::confere(l, this))
        return;
    aplicaTextosConta(*l);
    abreDuplicatasCliente(this, m_codigo);
}

void TF_Baixa::BitBtn3Click()
{
    // Issuing is ended first, so the focus leaving a field as the window closes starts no check
    // and the next showing begins locked. What was typed for an invoice is not stored.
    liberaNota(false);
    close();
}
