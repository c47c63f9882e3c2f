/*
 * Shows and edits the receivable installments of one sale, whose number is m_documento.
 * leTitulos() reads them, linhaDaGrade() turns each into a grid row, and mostraTitulo() puts the
 * current one, m_titulo at row m_atual, into the fields; coleta() takes the fields back into it
 * before a save. m_editando divides the work: saving and the client search need it on, while
 * generating, deleting, settling and printing are refused until it is off. Generating and saving
 * commit their own transaction first and then reload the list through carregaTitulos().
 */
#include "finance/titles/screens/TFrmDuplicataCliente.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/Transaction.h"
#include "finance/titles/logic/DuplicatasCliente.h"
#include "finance/titles/logic/DuplicatasFornecedor.h"
#include "finance/titles/screens/CamposTitulo.h"
#include "finance/titles/screens/ImpressaoDuplicataCliente.h"
#include "registers/clients/screens/PesquisaCliente.h"
#include "reports/RelatorioPreview.h"
#include "ui/CampoNumerico.h"
#include "ui/FormHelpers.h"
#include "ui/register/TamanhoCampos.h"
#include "ui/Tela.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Takes the client code as its one positional parameter; the person lookup uses it wherever a code
// has to be turned into a name.
const QString NomeCliente = QStringLiteral("SELECT NOME_CLI FROM CLIENTE WHERE COD_CLI = ?");

QSqlDatabase banco() { return DM->IBDatabase1(); }

// Keeps a missing value apart from zero: nullopt gives an empty text, 0 gives "0".
QString textoOuVazio(const std::optional<int> &v) { return v ? QString::number(*v) : QString(); }

} // namespace

// The tag is the same screen number that the permission checks below pass on. montaTela() must run
// before bloqueia(), since the widgets do not exist until then.
TFrmDuplicataCliente::TFrmDuplicataCliente(QWidget *parent)
    : TelaTituloDe(QStringLiteral("FrmDuplicataCliente"), QStringLiteral("Duplicatas Contas a Receber"),
                   "CodVendaDuplicata", false, parent)
{
    setTag(this, TelaDuplicataCliente);
    montaTela();
    bloqueia();
}

// Creates the widgets first and arranges them afterwards, because the layout half uses the member
// pointers filled in by the first half. A new field has to be created above the layout mark.
void TFrmDuplicataCliente::montaTela()
{
    // Such a field cannot be typed in or reached with Tab, but setText() still works on it, which
    // is how mostraTitulo() fills it.
    auto leitura = [this](const char *nome) {
        QLineEdit *e = campo(nome);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        return e;
    };

    EditControle = leitura("EditControle");
    EditEmissao = CamposTitulo::data(QStringLiteral("EditEmissao"), this);
    DBLookupEspecieConta = combo("DBLookupEspecieConta");
    DBLookupTipoConta = combo("DBLookupTipoConta");
    DBEdit1 = leitura("DBEdit1");
    DBEdit2 = leitura("DBEdit2");
    DBEditCliente = criaPessoa("DBEditCliente", QStringLiteral("Cliente"), 90);
    DBLookupFornecedor = combo("DBLookupFornecedor");
    DBLookupFornecedor->setMinimumContentsLength(30);
    criaPagamento({QStringLiteral("CF"), QStringLiteral("NF"), QStringLiteral("PV"), QStringLiteral("NC"),
                   QStringLiteral("OE"), QStringLiteral("OR"), QStringLiteral("EF")});
    DBEdit3 = leitura("DBEdit3");
    DBEdit4 = leitura("DBEdit4");
    DBEdit5 = leitura("DBEdit5");
    criaEspecificacao();
    // Holds the number of installments made by the last generation; gera() writes it.
    EditQtdParcela = campo("EditQtdParcela");
    EditQtdParcela->setReadOnly(true);
    EditQtdParcela->hide();

    criaBotoes(Novo, Baixar);
    BtnGerarParcela->hide();
    BtnBoleto = Form::botao(QStringLiteral("BtnBoleto"), QStringLiteral("Bo&leto"), Boleto, this);
    BitBtnCarnet = Form::botao(QStringLiteral("BitBtnCarnet"), QStringLiteral("&CARNET"), Carne, this);
    BitBtn1 = Form::botao(QStringLiteral("BitBtn1"), QStringLiteral("&Duplicata Carteira"), Carteira, this);
    BitBtn2 = Form::botao(QStringLiteral("BitBtn2"), QStringLiteral("&Recibo"), Recibo, this);
    criaFechar();
    m_botoesExtras = {BtnBoleto, BitBtnCarnet, BitBtn1, BitBtn2};
    connect(BtnBoleto, &QPushButton::clicked, this, [this] { BtnBoletoClick(); });
    connect(BitBtnCarnet, &QPushButton::clicked, this, [this] { BitBtnCarnetClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });

    ligaPessoa(NomeCliente);

    // ---- layout
    ajustaLarguras();
    // The sample has the 47 digits of a boleto's typeable line with its dots and spaces, so the
    // width follows the font in use; the 12 extra pixels leave room for the frame.
    DBEdit2->setMinimumWidth(DBEdit2->fontMetrics().horizontalAdvance(QStringLiteral("00000.00000 00000.000000 00000.000000 0 00000000000000")) + 12);
    for (QLineEdit *e : {EditControle, DBEdit3, DBEdit4, DBEdit5})
        e->setMaximumWidth(80);

    auto *controle = new QGroupBox(QStringLiteral("Controle Financeiiro"), this);
    controle->setObjectName(QStringLiteral("Panel4"));
    Panel4 = controle;
    CamposTitulo::grade(controle,
                        {{QStringLiteral("Código"), EditControle},
                         {QStringLiteral("Espécie da Conta"), DBLookupEspecieConta},
                         {QStringLiteral("Emissão"), EditEmissao},
                         {QStringLiteral("Tipo de Conta"), DBLookupTipoConta},
                         {QStringLiteral("Nosso Número"), DBEdit1},
                         {QStringLiteral("Linha Digitável"), DBEdit2}},
                        2);
    // coleta() does not read these three back, so a saved title keeps the kind, issue date and
    // account type it was loaded with.
    for (QWidget *w : std::initializer_list<QWidget *>{DBLookupEspecieConta, EditEmissao, DBLookupTipoConta})
        w->setEnabled(false);

    auto *cliente = linhaPessoa(QStringLiteral("Cliente (F8) :"), DBLookupFornecedor);

    auto *dados = grupoDados(3);
    auto *pagamento = grupoPagamento(QStringLiteral("Valor"));
    // The captions differ from the title's field names: mostraTitulo() fills these from entrada,
    // despesas and tipo, in that order.
    auto *documento = grupoDocumento({{QStringLiteral("Controle da Venda"), DBEdit3},
                                      {QStringLiteral("Nº Parcelas"), DBEdit4},
                                      {QStringLiteral("Ordem"), DBEdit5}});
    auto *especificacao = new QGroupBox(QStringLiteral("Especificação"), this);
    auto *le = new QHBoxLayout(especificacao);
    le->addWidget(DBLookupEspecificacao, 2);
    le->addWidget(EditHistorico, 3);
    le->addWidget(EditQtdParcela);
    le->addWidget(BtnGerarParcela);

    auto *parcelas = new QGroupBox(QStringLiteral("Parcelas"), this);
    criaGrade(parcelas, {QStringLiteral("Código Lancamento"), QStringLiteral("Data Vencimento"),
                         QStringLiteral("Descrição"), QStringLiteral("Valor"), QStringLiteral("Situação"),
                         QStringLiteral("Cod. Barras Boleto")});
    // While editing, a row change is ignored so that m_titulo and the typed values are not
    // replaced halfway. Qt reports row -1 when the grid loses its current cell, and the row
    // already on show is not loaded again.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int linha, int, int, int) {
        if (!m_editando && linha >= 0 && linha != m_atual)
            mostra(linha);
    });
    QWidget *nav = criaNavegador(parcelas);
    // The cast is unchecked, so criaNavegador() has to return a widget laid out with a
    // QHBoxLayout. The stretch keeps its buttons to the left.
    static_cast<QHBoxLayout *>(nav->layout())->addStretch(1);
    auto *lp = new QVBoxLayout(parcelas);
    lp->addWidget(DBGrid1);
    lp->addWidget(nav);

    auto *botoes = Form::painelBotoes(QStringLiteral("PanelBotoes"), false,
                                      {BtnNovo, BtnGravar, BtnEditar, BtnExcluir, BtnBaixar, BtnBoleto, BitBtnCarnet,
                                       BitBtn1, BitBtn2, BitBtn7},
                                      this);

    auto *principal = new QVBoxLayout(this);
    principal->addWidget(controle);
    principal->addLayout(cliente);
    principal->addWidget(dados);
    auto *meio = new QHBoxLayout;
    meio->addWidget(pagamento, 1);
    meio->addWidget(especificacao, 1);
    principal->addLayout(meio);
    principal->addWidget(documento);
    principal->addWidget(parcelas, 1);
    principal->addWidget(botoes);
    resize(1000, 720);
}

// Qt sends a show event each time the window is shown again, so m_geradaAoAbrir limits the
// automatic generation to the first one. The flag is set before the sale is read, so a failed read
// is not tried again on a later show.
void TFrmDuplicataCliente::showEvent(QShowEvent *event)
{
    TelaTitulo::showEvent(event);
    if (m_geradaAoAbrir)
        return;
    m_geradaAoAbrir = true;
    Tela::executa(this, [&] {
        const std::optional<DuplicatasCliente::Venda> v = DuplicatasCliente::leVenda(banco(), m_documento);
        // With this as the context object, the queued call is dropped if the dialog is destroyed
        // before the event loop reaches it. BtnNovoClick() still applies the permission check.
        if (v && v->geraAoAbrir()) // after the window is up, so the messages show over it
            QMetaObject::invokeMethod(this, [this] { BtnNovoClick(); }, Qt::QueuedConnection);
    });
}

QList<Titulos::Titulo> TFrmDuplicataCliente::leTitulos()
{
    return DuplicatasCliente::titulosDaVenda(banco(), m_documento);
}

// The order of the texts must match the headings given to criaGrade() in montaTela(). A title
// without a value, or with an invalid due date, gets an empty cell.
QStringList TFrmDuplicataCliente::linhaDaGrade(const Titulos::Titulo &t) const
{
    return {QString::number(t.codigo), t.vencimento.toString(QStringLiteral("dd/MM/yyyy")), t.descricao.trimmed(),
            t.valor ? t.valor->texto() : QString(), t.situacao.trimmed(), t.codigoBarrasBoleto};
}

void TFrmDuplicataCliente::mostraTitulo()
{
    const Titulos::Titulo &t = m_titulo;
    // The code is a plain int with no empty state, so without this test a sale that has no titles
    // would still show a number there.
    const bool vazio = m_atual < 0;
    // A missing code becomes a null QVariant, while a stored 0 stays 0 and is looked up as a code.
    auto codigo = [](const std::optional<int> &v) { return v ? QVariant(*v) : QVariant(); };
    EditControle->setText(vazio ? QString() : QString::number(t.codigo));
    CamposTitulo::mostraData(EditEmissao, t.emissao);
    CamposTitulo::escolhe(DBLookupEspecieConta, codigo(t.especie));
    CamposTitulo::escolhe(DBLookupTipoConta, codigo(t.tipoConta));
    DBEdit1->setText(t.nossoNumero.trimmed());
    DBEdit2->setText(t.linhaDigitavel.trimmed());
    CamposTitulo::escolhe(DBLookupFornecedor, codigo(t.cliente), NomeCliente);
    const QVariant cli = CamposTitulo::codigo(DBLookupFornecedor);
    // When the lookup ends up without a choice, the code stored in the title is shown instead.
    // coleta() takes the client from this box, so leaving it blank would drop the client on the
    // next save.
    DBEditCliente->setText(cli.isNull() ? textoOuVazio(t.cliente) : cli.toString());
    EditNumBanco->setText(t.contaCorrente.trimmed());
    EditNumCheque->setText(t.numCheque.trimmed());
    CamposTitulo::escolhe(DBLookupBanco, codigo(t.banco));
    DBEditAgencia->setText(t.agencia.trimmed());
    DBEditCodBarras->setText(t.codBarras.trimmed());
    CamposTitulo::escolhe(DBLookupCobranca, codigo(t.cobranca));
    CamposTitulo::mostraData(EditVencimento, t.vencimento);
    CamposTitulo::mostraData(EditQuitacao, t.pagamento);
    EditValor->setText(t.valor ? t.valor->texto() : QString());
    // Set as free text, so a type outside the list still shows. The situation below is picked by
    // findText(), which gives -1 for an unknown text and leaves that combo with nothing selected.
    DBComboTipoDoc->setEditText(t.tipoDoc.trimmed());
    EditNumeroDoc->setText(t.numeroDoc.trimmed());
    DBComboSituacao->setCurrentIndex(DBComboSituacao->findText(t.situacao.trimmed()));
    DBEdit3->setText(textoOuVazio(t.entrada));
    DBEdit4->setText(textoOuVazio(t.despesas));
    DBEdit5->setText(t.tipo.trimmed());
    CamposTitulo::escolhe(DBLookupEspecificacao, codigo(t.especificacao));
    EditHistorico->setText(t.descricao.trimmed());
}

// What the fields hold, into the title; false (with the message shown) when
// a date or the value cannot be read.
bool TFrmDuplicataCliente::coleta()
{
    // The two inputs that can be refused, due date and value, are both read before m_titulo is
    // touched, so a refusal leaves the title as it was.
    const std::optional<QDate> vencimento = leVencimento();
    if (!vencimento)
        return false;
    const std::optional<Dinheiro> valor = Dinheiro::doTexto(EditValor->text());
    if (!valor) {
        Dialogs::warning(QStringLiteral("Valor: \"%1\" não é um valor válido.").arg(EditValor->text().trimmed()),
                         QString(), this);
        EditValor->setFocus();
        return false;
    }
    // For the bank and the specification no choice is stored as 0, not as null. The collection
    // code below differs: no choice there stays nullopt.
    auto inteiro = [](const QVariant &v) { return v.isNull() ? std::optional<int>(0) : std::optional<int>(v.toInt()); };
    Titulos::Titulo &t = m_titulo;
    bool numero = false;
    // toInt() clears numero when the text is not a whole number, so an empty box or "12a" means no
    // client, while "0" is kept as client 0.
    const int cliente = DBEditCliente->text().trimmed().toInt(&numero);
    t.cliente = numero ? std::optional<int>(cliente) : std::optional<int>();
    t.contaCorrente = EditNumBanco->text().trimmed();
    t.numCheque = EditNumCheque->text().trimmed();
    t.banco = inteiro(CamposTitulo::codigo(DBLookupBanco));
    t.agencia = DBEditAgencia->text().trimmed();
    t.codBarras = DBEditCodBarras->text().trimmed();
    const QVariant cobranca = CamposTitulo::codigo(DBLookupCobranca);
    t.cobranca = cobranca.isNull() ? std::optional<int>() : std::optional<int>(cobranca.toInt());
    t.vencimento = *vencimento;
    t.valor = *valor;
    // At most three characters are kept, so a typed "ABCD" is stored as "ABC".
    t.tipoDoc = DBComboTipoDoc->currentText().trimmed().left(3);
    t.numeroDoc = EditNumeroDoc->text().trimmed();
    t.especificacao = inteiro(CamposTitulo::codigo(DBLookupEspecificacao));
    t.descricao = EditHistorico->text();
    return true;
}

// Creates the installments of the sale for both generating buttons. With false the payment data
// goes in as constructed; with true it is filled from the bank fields on screen. A refusal and a
// database error both end up in recusa, so one exit below handles them.
void TFrmDuplicataCliente::gera(bool comPagamentoDigitado)
{
    if (m_editando || !VerificaPermissaoBotao(TelaDuplicataCliente, Novo))
        return;
    DuplicatasCliente::Pagamento p;
    if (comPagamentoDigitado) {
        const QVariant b = CamposTitulo::codigo(DBLookupBanco);
        // With no bank chosen, p.banco keeps its initial value instead of becoming 0.
        if (!b.isNull())
            p.banco = b.toInt();
        p.agencia = DBEditAgencia->text();
        p.contaCorrente = EditNumBanco->text();
        p.cheque = EditNumCheque->text();
        p.codBarras = DBEditCodBarras->text();
    }
    DuplicatasCliente::Geracao g;
    BtnGerarParcela->setEnabled(false);
    std::optional<Recusa> recusa;
    try {
        // The transaction lives only inside the try block, so it has ended before any message box
        // opens. Commit is reached only when the generation returned a result.
        Transaction tx(banco());
        const ::Resultado<DuplicatasCliente::Geracao> r = DuplicatasCliente::geraParcelas(tx, m_documento, p);
        if (r) {
            g = *r;
            tx.commit();
        } else {
            recusa = r.recusa();
        }
    } catch (const DbError &e) {
        recusa = Recusa{e.text()};
    }
    // Reached after success, refusal and DbError alike, so the button does not stay disabled after
    // any of them.
    BtnGerarParcela->setEnabled(true);
    if (recusa)
        return Tela::mostra(*recusa, this);
    EditQtdParcela->setText(QString::number(g.codigos.size()));
    // Asks for the first new title as the current one; -1 is passed when no code came back.
    carregaTitulos(g.codigos.value(0, -1));
    // The installments are already committed here, so this only informs the user and the success
    // message still follows.
    if (g.semBoleto)
        Dialogs::warning(DuplicatasCliente::mensagemSemBoleto(g.banco), QString(), this);
    Dialogs::show(DuplicatasCliente::mensagemSucesso(), QString(), this);
}

void TFrmDuplicataCliente::BtnNovoClick() { gera(false); }

void TFrmDuplicataCliente::BtnGerarParcelaClick() { gera(true); }

void TFrmDuplicataCliente::BtnEditarClick()
{
    if (m_editando || m_atual < 0 || !VerificaPermissaoBotao(TelaDuplicataCliente, Editar))
        return;
    libera();
    DBEditCliente->setFocus();
}

// The guard's order matters: coleta() comes last, so m_titulo is overwritten only when editing is
// on and the permission was granted. Each early return below leaves m_editando on, so the user can
// correct the fields and save again.
void TFrmDuplicataCliente::BtnGravarClick()
{
    if (!m_editando || !VerificaPermissaoBotao(TelaDuplicataCliente, Gravar) || !coleta())
        return;
    try {
        if (const std::optional<Titulos::Falha> f =
                Titulos::verificaTitulo(banco(), m_titulo, Titulos::Vinculacao::Cliente)) {
            Dialogs::warning(f->mensagem, QString(), this);
            // The failure names its control by object name, so the names given in montaTela() must
            // match those verificaTitulo() returns. If none matches, the focus simply stays where
            // it is.
            if (QWidget *w = findChild<QWidget *>(f->controle))
                w->setFocus();
            return;
        }
        Transaction tx(banco());
        // A refused save returns before the commit, so none of it is confirmed.
        if (!Tela::confere(Titulos::gravaTitulo(tx, m_titulo, false), this))
            return;
        tx.commit();
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    Dialogs::show(QStringLiteral("Registro Atualizado com Sucesso!"), QString(), this);
    // Has to be off before the reload, because the grid's row handler ignores row changes while it
    // is on.
    m_editando = false;
    carregaTitulos(m_titulo.codigo);
    bloqueia();
    BtnNovo->setFocus();
    // Runs after the commit and can only warn: the title stays saved even when the installments no
    // longer agree with the sale. An empty text means there is nothing to report.
    Tela::executa(this, [&] {
        if (const QString aviso = DuplicatasCliente::confereSoma(banco(), m_documento); !aviso.isEmpty())
            Dialogs::warning(aviso, QString(), this);
    });
}

// Works on m_titulo, the title of row m_atual, so a negative m_atual means there is nothing to
// delete. Refusing during an edit keeps half-typed values from being lost with the row.
void TFrmDuplicataCliente::BtnExcluirClick()
{
    if (m_editando || m_atual < 0 || !VerificaPermissaoBotao(TelaDuplicataCliente, Excluir))
        return;
    exclui(m_titulo.codigo);
}

void TFrmDuplicataCliente::BtnBaixarClick()
{
    if (m_editando || m_atual < 0 || !VerificaPermissaoBotao(TelaDuplicataCliente, Baixar))
        return;
    baixa(m_titulo.codigo);
}

// Common path of the four print buttons: botao is the number checked for permission, tipo the
// report to build. They are separate numberings, so the callers below must pair them correctly.
void TFrmDuplicataCliente::imprime(int botao, int tipo)
{
    if (m_editando || !VerificaPermissaoBotao(TelaDuplicataCliente, botao))
        return;
    Relatorio::Definicao d;
    try {
        // The true argument narrows the query to open titles, so a sale with none gets a message
        // instead of an empty preview.
        if (DuplicatasCliente::titulosDaVenda(banco(), m_documento, true).isEmpty()) {
            Dialogs::show(QStringLiteral("Não há duplicatas em aberto desta venda para imprimir."), QString(), this);
            return;
        }
        // The cast reverses the int(Tipo) made by the callers, so tipo must come from that enum.
        // Building the definition stays inside the try, and the preview opens only once it has
        // succeeded.
        d = ImpressaoDuplicataCliente::definicao(static_cast<ImpressaoDuplicataCliente::Tipo>(tipo), m_documento);
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    RelatorioPreview::mostra(d, Relatorio::OpcoesPreview::percentual(80), this);
}

void TFrmDuplicataCliente::BtnBoletoClick() { imprime(Boleto, int(ImpressaoDuplicataCliente::Tipo::Boleto)); }
void TFrmDuplicataCliente::BitBtnCarnetClick() { imprime(Carne, int(ImpressaoDuplicataCliente::Tipo::Carne)); }
void TFrmDuplicataCliente::BitBtn1Click() { imprime(Carteira, int(ImpressaoDuplicataCliente::Tipo::Carteira)); }
void TFrmDuplicataCliente::BitBtn2Click() { imprime(Recibo, int(ImpressaoDuplicataCliente::Tipo::Recibo)); }

// F8 opens the client search only while editing and with the focus on one of the two client
// fields; other keys, and F8 elsewhere, go on to the base class.
void TFrmDuplicataCliente::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F8 && m_editando
        && (focusWidget() == DBEditCliente || focusWidget() == DBLookupFornecedor)) {
        if (const std::optional<int> c = Clientes::pesquisaClienteTitulo(this)) {
            // Both fields are set together: coleta() reads the code from DBEditCliente, while the
            // lookup shows the name.
            DBEditCliente->setText(QString::number(*c));
            CamposTitulo::escolhe(DBLookupFornecedor, *c, NomeCliente);
        }
        // The key counts as handled even when the search was cancelled, in which case both fields
        // keep their contents.
        return;
    }
    TelaTitulo::keyPressEvent(event);
}
