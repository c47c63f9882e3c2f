/*
 * Shows the payable titles of one goods-inward entry in a grid and lets the user edit, split,
 * delete or settle the one on display. That title lives in m_titulo: mostraTitulo copies it to the
 * fields, coleta copies the fields back, and the save and split handlers pass it to
 * DuplicatasFornecedor inside a transaction. m_editando tells whether the fields are open and
 * m_novo whether the title is still unsaved, so both must be right before Grava or GeraParcelas
 * runs. After a successful write the list is read again with the returned key and the fields are
 * locked.
 */
#include "finance/titles/screens/TFrmDuplicataFornecedor.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "finance/titles/logic/DuplicatasFornecedor.h"
#include "finance/titles/screens/CamposTitulo.h"
#include "ui/CampoNumerico.h"
#include "ui/FormHelpers.h"
#include "ui/register/TamanhoCampos.h"
#include "ui/Tela.h"

#include <optional>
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

// Reads and transactions of this screen all take their connection from here, so they work on the
// same database.
QSqlDatabase bancoFornecedor()
{
    return DM->IBDatabase1();
}

} // namespace

// montaTela has to come before bloqueia, which can only lock fields that already exist.
TFrmDuplicataFornecedor::TFrmDuplicataFornecedor(QWidget *parent)
    : TelaTituloDe(QStringLiteral("FrmDuplicataFornecedor"), QStringLiteral("Duplicatas a Pagar"), "CodEntradaAtual",
                   true, parent)
{
    montaTela();
    bloqueia();
}

// The entry fields and buttons are made first and arranged afterwards, because the layout part
// uses them through their member pointers. A new field has to be created above the layout section
// before it is placed.
void TFrmDuplicataFornecedor::montaTela()
{
    EditControle = campo("EditControle");
    EditControle->setReadOnly(true);
    EditEmissao = CamposTitulo::data(QStringLiteral("EditEmissao"), this);
    DBLookupTipoConta = combo("DBLookupTipoConta");
    DBLookupEspecieConta = combo("DBLookupEspecieConta");
    DBEditFornecedor = criaPessoa("DBEditFornecedor", QStringLiteral("Fornecedor"), 80);
    DBLookupFornecedor = combo("DBLookupFornecedor");
    criaPagamento({QStringLiteral("NC"), QStringLiteral("OE"), QStringLiteral("EF"), QStringLiteral("NF")});
    criaEspecificacao();
    EditQtdParcela = campo("EditQtdParcela");
    CampoNumerico::instala(EditQtdParcela, Numero::inteiro(QStringLiteral("Qtd. Parcelas"), 999));
    EditQtdParcela->setMaximumWidth(60);
    // Lets eventFilter see the focus leave this field, which is when a quantity of zero is caught.
    EditQtdParcela->installEventFilter(this);

    criaBotoes(0, 0);
    criaFechar();

    ligaPessoa(QString());

    // ---- layout
    ajustaLarguras();
    Panel4 = new QWidget(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto *g4 = new QHBoxLayout(Panel4);
    g4->setContentsMargins(0, 0, 0, 0);
    EditControle->setMaximumWidth(80);
    EditEmissao->setMaximumWidth(100);
    g4->addWidget(Form::rotulo(QStringLiteral("Código"), Panel4));
    g4->addWidget(EditControle);
    g4->addWidget(Form::rotulo(QStringLiteral("Emissão"), Panel4));
    g4->addWidget(EditEmissao);
    g4->addWidget(Form::rotulo(QStringLiteral("Tipo de Conta"), Panel4));
    g4->addWidget(DBLookupTipoConta, 1);
    g4->addWidget(Form::rotulo(QStringLiteral("Especie da Conta :"), Panel4));
    g4->addWidget(DBLookupEspecieConta, 1);
    // Disabling the panel disables the four fields in it. They only show the title's code, issue
    // date, type and kind, and coleta does not read them back.
    Panel4->setEnabled(false);

    auto *fornecedor = linhaPessoa(QStringLiteral("Fornecedor :"), DBLookupFornecedor);

    auto *dados = grupoDados(2);
    dados->setObjectName(QStringLiteral("GroupBoxPagamento"));
    auto *pagamento = grupoPagamento(QStringLiteral("Valor Parcela"));
    auto *documento = grupoDocumento({});

    auto *especificacao = new QGroupBox(QStringLiteral("Especificação"), this);
    auto *le = new QGridLayout(especificacao);
    le->addWidget(DBLookupEspecificacao, 0, 0, 1, 2);
    le->addWidget(EditHistorico, 0, 2, 1, 3);
    le->addWidget(Form::rotulo(QStringLiteral("Qtd Parcelas :"), especificacao), 1, 0);
    le->addWidget(EditQtdParcela, 1, 1);
    le->addWidget(BtnGerarParcela, 1, 2);
    le->addWidget(criaNavegador(especificacao), 1, 4, Qt::AlignRight);
    le->setColumnStretch(3, 1);

    auto *parcelas = new QGroupBox(QStringLiteral("Parcelas"), this);
    // These five headings pair by position with the five texts of linhaDaGrade, so a column must
    // be added or moved in both places.
    criaGrade(parcelas, {QStringLiteral("Código Lancamento"), QStringLiteral("Data Vencimento"),
                         QStringLiteral("Descrição"), QStringLiteral("Valor"), QStringLiteral("Situação")});
    // A click on another row is ignored while a title is being edited, since showing that row
    // would replace what the user has typed.
    connect(DBGrid1, &QTableWidget::cellClicked, this, [this](int linha, int) {
        if (!m_editando)
            mostra(linha);
    });
    auto *lp = new QVBoxLayout(parcelas);
    lp->addWidget(DBGrid1);

    auto *botoes = Form::painelBotoes(QStringLiteral("PanelBotoes"), false,
                                      {BtnNovo, BtnGravar, BtnEditar, BtnExcluir, BtnBaixar, BitBtn7}, this);

    auto *principal = new QVBoxLayout(this);
    principal->addWidget(Panel4);
    principal->addLayout(fornecedor);
    principal->addWidget(dados);
    principal->addWidget(pagamento);
    principal->addWidget(documento);
    principal->addWidget(especificacao);
    principal->addWidget(parcelas, 1);
    principal->addWidget(botoes);
    resize(900, 640);
}

QList<QVariantMap> TFrmDuplicataFornecedor::leTitulos()
{
    // Titles read from the database are already stored, so a reload ends the unsaved state that
    // BtnNovoClick may have left. Without this a later save could be passed to Grava as a new
    // title.
    m_novo = false;
    return DuplicatasFornecedor::TitulosDaNota(bancoFornecedor(), m_documento);
}

// Gives one grid row in the order of the headings set in montaTela. A null due date turns into an
// invalid QDate, whose text is empty, so the cell stays blank.
QStringList TFrmDuplicataFornecedor::linhaDaGrade(const QVariantMap &t) const
{
    return {t.value(QStringLiteral("CONT_CODIGO")).toString(),
            t.value(QStringLiteral("CONT_DATAVENCIMENTO")).toDate().toString(QStringLiteral("dd/MM/yyyy")),
            t.value(QStringLiteral("CONT_DESCRICAO")).toString(), CamposTitulo::moeda(t.value(QStringLiteral("CONT_VALOR"))),
            t.value(QStringLiteral("CONT_SITUACAO")).toString()};
}

int TFrmDuplicataFornecedor::codigoDe(const QVariantMap &t) const
{
    return t.value(QStringLiteral("CONT_CODIGO")).toInt();
}

// Fills every field from m_titulo. An empty map yields a null value for each key, so the same code
// also clears the form when there is no title to show.
void TFrmDuplicataFornecedor::mostraTitulo()
{
    const QVariantMap &t = m_titulo;
    auto v = [&t](const char *c) { return t.value(QString::fromLatin1(c)); };
    auto texto = [&](const char *c) { return v(c).isNull() ? QString() : v(c).toString().trimmed(); };
    EditControle->setText(t.isEmpty() ? QString() : texto("CONT_CODIGO"));
    CamposTitulo::mostraData(EditEmissao, v("CONT_DATAEMISSAO"));
    CamposTitulo::escolhe(DBLookupTipoConta, v("CONT_TIPOCONTA"));
    CamposTitulo::escolhe(DBLookupEspecieConta, v("CONT_ESPECIECONTA"));
    CamposTitulo::escolhe(DBLookupFornecedor, v("CONT_CODFORNECEDOR"));
    // The code shown beside the supplier is read back from the list, not from the title, so the
    // two controls agree even if the list did not take the title's supplier.
    const QVariant forn = CamposTitulo::codigo(DBLookupFornecedor);
    DBEditFornecedor->setText(forn.isNull() ? QString() : forn.toString());
    EditNumBanco->setText(texto("CONT_CONTA_CORR"));
    EditNumCheque->setText(texto("CONT_NUMCHEQUE"));
    CamposTitulo::escolhe(DBLookupBanco, v("CONT_CODBANCO"));
    DBEditAgencia->setText(texto("CONT_AGENCIA"));
    DBEditCodBarras->setText(texto("CONT_CODBARRAS"));
    CamposTitulo::escolhe(DBLookupCobranca, v("CONT_CODCOBRANCA"));
    CamposTitulo::mostraData(EditVencimento, v("CONT_DATAVENCIMENTO"));
    CamposTitulo::mostraData(EditQuitacao, v("CONT_DATAPAGA"));
    EditValor->setText(t.isEmpty() ? QString() : CamposTitulo::moeda(v("CONT_VALOR")));
    DBComboTipoDoc->setEditText(texto("CONT_TIPODOC"));
    EditNumeroDoc->setText(texto("CONT_NUMERODOC"));
    // findText gives -1 for a text the list does not hold, and index -1 leaves the combo with
    // nothing selected instead of keeping the previous title's situation.
    DBComboSituacao->setCurrentIndex(DBComboSituacao->findText(texto("CONT_SITUACAO")));
    CamposTitulo::escolhe(DBLookupEspecificacao, v("CONT_ESPECIFICACAO"));
    EditHistorico->setText(texto("CONT_DESCRICAO"));
}

// What the fields hold, into the title; false (with the message shown) when
// a date cannot be read or the value is not an amount in cents, not
// negative, within its column.
bool TFrmDuplicataFornecedor::coleta()
{
    // The due date, the amount and the supplier are checked in this order before anything is
    // written. A refusal therefore leaves m_titulo as it was, and the user can correct the field
    // and try again.
    const std::optional<QDate> vencimento = leVencimento();
    if (!vencimento)
        return false;
    const Resultado<Dinheiro> lido = DuplicatasFornecedor::LeValor(EditValor->text());
    if (!lido) {
        Recusa r = lido.recusa();
        // The refusal is given the name of the amount field before it is shown, as LeValor
        // receives only a text and cannot know which field it came from.
        r.campo = EditValor->objectName();
        Tela::mostra(r, this);
        return false;
    }
    const Dinheiro valor = *lido;
    const QVariant fornecedor = CamposTitulo::codigo(DBLookupFornecedor);
    // No choice in the list and the code 0 both count as a missing supplier.
    if (fornecedor.isNull() || fornecedor.toInt() == 0) {
        Dialogs::warning(QStringLiteral("Fornecedor não informado!!"), QString(), this);
        DBEditFornecedor->setFocus();
        return false;
    }
    // Bank and specification are stored as 0 when nothing is chosen. The collection type below
    // does not go through this and keeps whatever the list returns.
    auto ouZero = [](const QVariant &v) { return v.isNull() ? QVariant(0) : v; };
    QVariantMap &t = m_titulo;
    t.insert(QStringLiteral("CONT_CODFORNECEDOR"), fornecedor);
    t.insert(QStringLiteral("CONT_CONTA_CORR"), EditNumBanco->text().trimmed());
    t.insert(QStringLiteral("CONT_NUMCHEQUE"), EditNumCheque->text().trimmed());
    t.insert(QStringLiteral("CONT_CODBANCO"), ouZero(CamposTitulo::codigo(DBLookupBanco)));
    t.insert(QStringLiteral("CONT_AGENCIA"), DBEditAgencia->text().trimmed());
    t.insert(QStringLiteral("CONT_CODBARRAS"), DBEditCodBarras->text().trimmed());
    t.insert(QStringLiteral("CONT_CODCOBRANCA"), CamposTitulo::codigo(DBLookupCobranca));
    t.insert(QStringLiteral("CONT_DATAVENCIMENTO"), *vencimento);
    t.insert(QStringLiteral("CONT_VALOR"), valor.paraBanco());
    // At most three characters of the document type are kept, so a typed "ABCD" is stored as
    // "ABC".
    t.insert(QStringLiteral("CONT_TIPODOC"), DBComboTipoDoc->currentText().trimmed().left(3));
    t.insert(QStringLiteral("CONT_NUMERODOC"), EditNumeroDoc->text().trimmed());
    t.insert(QStringLiteral("CONT_ESPECIFICACAO"), ouZero(CamposTitulo::codigo(DBLookupEspecificacao)));
    t.insert(QStringLiteral("CONT_DESCRICAO"), EditHistorico->text());
    return true;
}

void TFrmDuplicataFornecedor::BtnNovoClick()
{
    if (m_editando || !VerificaPermissaoBotao(TelaEntrada, 2))
        return;
    // m_titulo is replaced only when NovoTitulo succeeds. On a refusal or a database error the
    // handler stops here, with the earlier title still on display and the fields still locked.
    if (!Tela::executaVerificada(this, [&] {
        Resultado<QVariantMap> novo = DuplicatasFornecedor::NovoTitulo(bancoFornecedor(), m_documento);
        if (novo)
            m_titulo = novo.valor();
        return novo;
    }))
        return;
    // Set only once the new title is in m_titulo, because BtnGravarClick and BtnGerarParcelaClick
    // use this flag to tell an unsaved title from a stored one.
    m_novo = true;
    mostraTitulo();
    libera();
    EditQtdParcela->setText(QStringLiteral("1"));
    DBEditFornecedor->setFocus();
}

void TFrmDuplicataFornecedor::BtnEditarClick()
{
    if (m_editando || m_titulo.isEmpty() || !VerificaPermissaoBotao(TelaEntrada, 4))
        return;
    // The title on display came from the list, so Grava must be told that it is not new.
    m_novo = false;
    libera();
    DBEditFornecedor->setFocus();
}

void TFrmDuplicataFornecedor::BtnGravarClick()
{
    // coleta runs before the transaction is opened, so its messages never wait on the screen while
    // a transaction is pending.
    if (!m_editando || !coleta())
        return;
    // Filled inside the lambda and read only after executa reports success, so the optional holds
    // a value by then. A refusal from Grava skips the commit and is reported by confere after the
    // transaction object is gone.
    std::optional<Resultado<int>> gravado;
    if (!Tela::executa(this, [&] {
        Transaction tx(bancoFornecedor());
        gravado = DuplicatasFornecedor::Grava(tx, m_titulo, m_novo);
        if (gravado->ok())
            tx.commit();
    }))
        return;
    if (!Tela::confere(*gravado, this))
        return;
    const int codigo = gravado->valor();
    Dialogs::show(QStringLiteral("Registro Atualizado com Sucesso!"), QString(), this);
    m_editando = false;
    carregaTitulos(codigo);
    bloqueia();
    BtnNovo->setFocus();
}

void TFrmDuplicataFornecedor::BtnExcluirClick()
{
    if (m_editando || m_titulo.isEmpty() || !VerificaPermissaoBotao(TelaEntrada, 7))
        return;
    exclui(codigoDe(m_titulo));
}

// Returns false only for a quantity that reads as zero: "0" brings the warning and the field goes
// back to "1", while "3" passes. An empty field also passes, because BtnGerarParcelaClick has a
// message of its own for that case.
bool TFrmDuplicataFornecedor::quantidadeSaiu()
{
    const QString t = EditQtdParcela->text().trimmed();
    if (!t.isEmpty() && t.toInt() == 0) {
        Dialogs::warning(DuplicatasFornecedor::mensagemQuantidadeZero(), QString(), this);
        EditQtdParcela->setText(QStringLiteral("1"));
        EditQtdParcela->setFocus();
        return false;
    }
    return true;
}

// Splits the title on display, whether it is being edited or only shown. While editing, the fields
// are collected first, so the instalments start from what the user sees and not from the title as
// it was read.
void TFrmDuplicataFornecedor::BtnGerarParcelaClick()
{
    if (m_titulo.isEmpty() || !VerificaPermissaoBotao(TelaEntrada, 10))
        return;
    const QString qtd = EditQtdParcela->text().trimmed();
    if (qtd.isEmpty()) {
        Dialogs::warning(DuplicatasFornecedor::mensagemQuantidadeVazia(), QString(), this);
        return;
    }
    if (!quantidadeSaiu())
        return;
    if (m_editando && !coleta())
        return;
    // Disabled while the split runs so that a second click cannot start another one. It is enabled
    // again both after a database error and after a normal return.
    BtnGerarParcela->setEnabled(false);
    std::optional<Resultado<int>> gerado;
    try {
        Transaction tx(bancoFornecedor());
        // The title counts as new only while it is still being edited, hence both flags. With "3"
        // in the field, the count passed is 3.
        gerado = DuplicatasFornecedor::GeraParcelas(tx, m_titulo, m_editando && m_novo, qtd.toInt());
        if (gerado->ok())
            tx.commit();
    } catch (const DbError &e) {
        BtnGerarParcela->setEnabled(true);
        Dialogs::warning(e.text(), QString(), this);
        return;
    }
    BtnGerarParcela->setEnabled(true);
    if (!Tela::confere(*gerado, this))
        return;
    const int codigo = gerado->valor();
    Dialogs::show(DuplicatasFornecedor::mensagemSucesso(), QString(), this);
    // The split ends the editing state as a save does, then the grid is read again to bring in the
    // instalments.
    m_editando = false;
    carregaTitulos(codigo);
    bloqueia();
}

void TFrmDuplicataFornecedor::BtnBaixarClick()
{
    if (m_editando || m_titulo.isEmpty())
        return;
    baixa(codigoDe(m_titulo));
}

void TFrmDuplicataFornecedor::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F3)
        return; // the hidden search does nothing
    TelaTitulo::keyPressEvent(event);
}

// A press that reaches the form itself empties the quantity. The empty field passes quantidadeSaiu
// without a message, but a split is refused until a number is typed.
void TFrmDuplicataFornecedor::mousePressEvent(QMouseEvent *event)
{
    EditQtdParcela->clear();
    TelaTitulo::mousePressEvent(event);
}

// The result of the check is not used here: the event goes on to the base class in either case, so
// the field still handles its own loss of focus.
bool TFrmDuplicataFornecedor::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == EditQtdParcela && evento->type() == QEvent::FocusOut)
        quantidadeSaiu();
    return TelaTitulo::eventFilter(objeto, evento);
}
