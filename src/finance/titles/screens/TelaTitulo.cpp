/*
 * Builds and drives the common part of a dialog that pages through the titles of one document. A
 * derived screen creates the widgets first and then lays out, links and sizes them, since those
 * steps use the pointers already set. Showing the dialog reads the document key, binds the
 * look-ups, loads the titles and locks the fields. From then on mostra keeps m_atual, the selected
 * row and the derived screen's title in step. m_editando is the shared switch that stops the
 * paging and decides which widgets are enabled.
 */
#include "finance/titles/screens/TelaTitulo.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Transaction.h"
#include "finance/titles/logic/DuplicatasFornecedor.h"
#include "finance/titles/screens/CamposTitulo.h"
#include "ui/CampoNumerico.h"
#include "ui/FormHelpers.h"
#include "ui/register/TamanhoCampos.h"
#include "ui/Tela.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableWidget>

// m_propriedade keeps the pointer, not a copy of the text, and showEvent reads it later, so
// `propriedade` must outlive the dialog, as a string literal does.
TelaTitulo::TelaTitulo(const QString &nome, const QString &titulo, const char *propriedade, bool fornecedores,
                       QWidget *parent)
    : QDialog(parent), m_propriedade(propriedade), m_fornecedores(fornecedores)
{
    setObjectName(nome);
    setWindowTitle(titulo);
    // With CustomizeWindowHint the title bar gets just the hints listed, so no close button is
    // asked for; criaFechar supplies one inside the dialog.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

QLineEdit *TelaTitulo::campo(const char *nome) { return Form::edit(QString::fromLatin1(nome), this); }

QComboBox *TelaTitulo::combo(const char *nome) { return CamposTitulo::combo(nome, this); }

void TelaTitulo::criaPagamento(const QStringList &tiposDoc)
{
    auto limitado = [this](const char *nome, const char *coluna) {
        QLineEdit *e = campo(nome);
        Form::limitaPelaColuna(e, QStringLiteral("CONTA"), QString::fromLatin1(coluna));
        return e;
    };
    EditNumBanco = limitado("EditNumBanco", "CONT_CONTA_CORR");
    EditNumCheque = limitado("EditNumCheque", "CONT_NUMCHEQUE");
    DBLookupBanco = combo("DBLookupBanco");
    DBEditAgencia = limitado("DBEditAgencia", "CONT_AGENCIA");
    DBEditCodBarras = limitado("DBEditCodBarras", "CONT_CODBARRAS");
    DBLookupCobranca = combo("DBLookupCobranca");
    EditVencimento = CamposTitulo::data(QStringLiteral("EditVencimento"), this);
    EditQuitacao = CamposTitulo::data(QStringLiteral("EditQuitacao"), this);
    // habilita does not touch this field, so being read-only is what keeps the payment date from
    // being typed during editing.
    EditQuitacao->setReadOnly(true);
    EditValor = campo("EditValor");
    DBComboTipoDoc = combo("DBComboTipoDoc");
    DBComboTipoDoc->addItems(tiposDoc);
    // lineEdit() is null until the combo is editable, so this must come before the length limit.
    // It also lets in a document kind that is not in `tiposDoc`.
    DBComboTipoDoc->setEditable(true);
    DBComboTipoDoc->lineEdit()->setMaxLength(3);
    DBComboTipoDoc->setMinimumContentsLength(4);
    EditNumeroDoc = limitado("EditNumeroDoc", "CONT_NUMERODOC");
    DBComboSituacao = combo("DBComboSituacao");
    DBComboSituacao->addItems({QStringLiteral("Nao Paga"), QStringLiteral("Paga"), QStringLiteral("Devolvido")});
}

void TelaTitulo::criaEspecificacao()
{
    DBLookupEspecificacao = combo("DBLookupEspecificacao");
    DBLookupEspecificacao->setMinimumContentsLength(24);
    DBLookupEspecificacao->installEventFilter(this);
    EditHistorico = campo("EditHistorico");
    Form::limitaPelaColuna(EditHistorico, QStringLiteral("CONTA"), QStringLiteral("CONT_DESCRICAO"));
    Form::maiusculas(EditHistorico);
    EditHistorico->installEventFilter(this);
}

void TelaTitulo::criaBotoes(int tagGerar, int tagBaixar)
{
    // `clique` names a pure virtual, and calling it through `this` reaches the derived screen's
    // override. It is captured by value because the connection outlives this helper's parameters.
    auto botao = [this](QPushButton *&b, const char *nome, const char *texto, int tag, void (TelaTitulo::*clique)()) {
        b = Form::botao(QString::fromLatin1(nome), QString::fromUtf8(texto), tag, this);
        connect(b, &QPushButton::clicked, this, [this, clique] { (this->*clique)(); });
    };
    botao(BtnGerarParcela, "BtnGerarParcela", "Gerar Parcelas", tagGerar, &TelaTitulo::BtnGerarParcelaClick);
    botao(BtnNovo, "BtnNovo", "&Novo", 2, &TelaTitulo::BtnNovoClick);
    botao(BtnGravar, "BtnGravar", "&Gravar", 3, &TelaTitulo::BtnGravarClick);
    botao(BtnEditar, "BtnEditar", "E&ditar", 4, &TelaTitulo::BtnEditarClick);
    botao(BtnExcluir, "BtnExcluir", "&Excluir", 7, &TelaTitulo::BtnExcluirClick);
    botao(BtnBaixar, "BtnBaixar", "&Baixar", tagBaixar, &TelaTitulo::BtnBaixarClick);
}

void TelaTitulo::criaFechar()
{
    BitBtn7 = Form::botao(QStringLiteral("BitBtn7"), QStringLiteral("&Fechar"), 0, this);
    connect(BitBtn7, &QPushButton::clicked, this, [this] { close(); });
}

void TelaTitulo::ligaPessoa(const QString &sqlNome)
{
    // activated comes from a choice by the user, not from a change made in code, so the selection
    // set by the handler below does not come back here.
    connect(DBLookupFornecedor, &QComboBox::activated, this, [this] {
        const QVariant c = CamposTitulo::codigo(DBLookupFornecedor);
        m_pessoa->setText(c.isNull() ? QString() : c.toString());
    });
    // Runs on Enter or when the field loses focus, not at each digit. With an empty `sqlNome` the
    // code is looked for as text; otherwise it goes as a number along with the query, and an empty
    // field then counts as 0.
    connect(m_pessoa, &QLineEdit::editingFinished, this, [this, sqlNome] {
        const QString codigo = m_pessoa->text().trimmed();
        if (sqlNome.isEmpty())
            CamposTitulo::escolhe(DBLookupFornecedor, codigo);
        else
            CamposTitulo::escolhe(DBLookupFornecedor, codigo.toInt(), sqlNome);
    });
}

void TelaTitulo::ajustaLarguras()
{
    // The sample has one digit more than a real date, so a full date fits in whatever font is in
    // use. EditEmissao is not created by criaPagamento; the screen must have made it before this
    // call.
    const int largData = EditVencimento->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 12;
    for (QLineEdit *e : {EditEmissao, EditVencimento, EditQuitacao})
        e->setMinimumWidth(largData);
    EditValor->setMinimumWidth(EditValor->fontMetrics().horizontalAdvance(QStringLiteral("000.000.000,00")) + 12);
    EditNumeroDoc->setMinimumWidth(EditNumeroDoc->fontMetrics().horizontalAdvance(QStringLiteral("000000000000000")) + 12);
}

// ligaPessoa, linhaPessoa and habilita use m_pessoa without a null check, so this must run before
// them. The nine-digit limit keeps the code inside an int for the toInt in ligaPessoa.
QLineEdit *TelaTitulo::criaPessoa(const char *nome, const QString &rotulo, int largura)
{
    m_pessoa = campo(nome);
    CampoNumerico::instala(m_pessoa, Numero::inteiro(rotulo, 999999999));
    m_pessoa->setMaximumWidth(largura);
    return m_pessoa;
}

std::optional<QDate> TelaTitulo::leVencimento()
{
    bool ok = true;
    const QVariant vencimento = CamposTitulo::leData(EditVencimento, &ok);
    // Two failures share the message: text that cannot be read clears `ok`, while an empty field
    // gives a null value.
    if (!ok || vencimento.isNull()) {
        Dialogs::warning(QStringLiteral("Data de vencimento inválida."), QString(), this);
        EditVencimento->setFocus();
        return std::nullopt;
    }
    return vencimento.toDate();
}

QHBoxLayout *TelaTitulo::linhaPessoa(const QString &rotulo, QComboBox *lista)
{
    // The layout has no parent yet, so the caller must add it to another one. The stretch gives
    // the list the width that the label and the code leave.
    auto *linha = new QHBoxLayout;
    linha->addWidget(Form::rotulo(rotulo, this));
    linha->addWidget(m_pessoa);
    linha->addWidget(lista, 1);
    return linha;
}

QGroupBox *TelaTitulo::grupoDados(int porLinha)
{
    auto *dados = new QGroupBox(QStringLiteral("Dados do Pagamento"), this);
    CamposTitulo::grade(dados,
                        {{QStringLiteral("Nº da Conta"), EditNumBanco},
                         {QStringLiteral("Núm. Cheque"), EditNumCheque},
                         {QStringLiteral("Banco"), DBLookupBanco},
                         {QStringLiteral("Agência"), DBEditAgencia},
                         {QStringLiteral("Código de Barras"), DBEditCodBarras},
                         {QStringLiteral("Cobrança"), DBLookupCobranca}},
                        porLinha);
    return dados;
}

QGroupBox *TelaTitulo::grupoPagamento(const QString &rotuloValor)
{
    auto *pagamento = new QGroupBox(QStringLiteral("Pagamento"), this);
    CamposTitulo::grade(pagamento,
                        {{QStringLiteral("Dt. Vencimento"), EditVencimento},
                         {QStringLiteral("Dt. Pagamento"), EditQuitacao},
                         {rotuloValor, EditValor}},
                        3);
    return pagamento;
}

QGroupBox *TelaTitulo::grupoDocumento(const QList<std::pair<QString, QWidget *>> &outros)
{
    auto *documento = new QGroupBox(QStringLiteral("Tipo de Documento"), this);
    QList<std::pair<QString, QWidget *>> campos{{QStringLiteral("Tipo Doc"), DBComboTipoDoc},
                                                {QStringLiteral("Numero"), EditNumeroDoc},
                                                {QStringLiteral("Situação"), DBComboSituacao}};
    CamposTitulo::grade(documento, campos + outros, 3);
    return documento;
}

// The column order is a contract with linhaDaGrade: column 2 is stretched here as the description,
// and mostraGrade right-aligns column 3 as the value.
void TelaTitulo::criaGrade(QWidget *pai, const QStringList &cabecalhos)
{
    DBGrid1 = new QTableWidget(0, int(cabecalhos.size()), pai);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels(cabecalhos);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    for (int c = 0; c < cabecalhos.size(); ++c)
        DBGrid1->horizontalHeader()->setSectionResizeMode(c, c == 2 ? QHeaderView::Stretch
                                                                    : QHeaderView::ResizeToContents);
}

QWidget *TelaTitulo::criaNavegador(QWidget *pai)
{
    auto *nav = new QWidget(pai);
    nav->setObjectName(QStringLiteral("DBNavigator1"));
    auto *ln = new QHBoxLayout(nav);
    ln->setContentsMargins(0, 0, 0, 0);
    BtnPrimeiro = Form::botao(QStringLiteral("BtnPrimeiro"), QStringLiteral("|<"), 0, nav);
    BtnAnterior = Form::botao(QStringLiteral("BtnAnterior"), QStringLiteral("<"), 0, nav);
    BtnProximo = Form::botao(QStringLiteral("BtnProximo"), QStringLiteral(">"), 0, nav);
    BtnUltimo = Form::botao(QStringLiteral("BtnUltimo"), QStringLiteral(">|"), 0, nav);
    for (QPushButton *b : {BtnPrimeiro, BtnAnterior, BtnProximo, BtnUltimo}) {
        b->setMaximumWidth(36);
        b->setFocusPolicy(Qt::NoFocus);
        ln->addWidget(b);
    }
    // The range is left to mostra. With 3 titles and the last one shown, ">" asks for index 3 and
    // nothing changes; with no titles, ">|" asks for -1 and the empty title is shown.
    connect(BtnPrimeiro, &QPushButton::clicked, this, [this] { mostra(0); });
    connect(BtnAnterior, &QPushButton::clicked, this, [this] { mostra(m_atual - 1); });
    connect(BtnProximo, &QPushButton::clicked, this, [this] { mostra(m_atual + 1); });
    connect(BtnUltimo, &QPushButton::clicked, this, [this] { mostra(quantidade() - 1); });
    return nav;
}

void TelaTitulo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A property the opener did not set gives the key 0. The key and the look-ups come before
    // carregaTitulos, which ends by showing a title of that document.
    m_documento = property(m_propriedade).toString().trimmed().toInt();
    carregaListas();
    carregaTitulos();
    bloqueia();
}

void TelaTitulo::carregaListas()
{
    Tela::executa(this, [&] {
        using ListaConsulta::liga;
        const ListaConsulta::Opcoes o{.vazio = true};
        QList<QComboBox *> listas{liga(DBLookupTipoConta, Listas::tiposConta(), o),
                                  liga(DBLookupEspecieConta, Listas::especiesConta(), o)};
        if (m_fornecedores)
            listas << liga(DBLookupFornecedor, Listas::fornecedores(Listas::NomeFornecedor::RazaoSocial), o);
        listas << liga(DBLookupBanco, Listas::bancos(Listas::Zero::Lista), o)
               << liga(DBLookupCobranca, Listas::tiposVenda(Listas::Ordem::Codigo), o)
               << liga(DBLookupEspecificacao, Listas::especificacoes(), o);
        ListaConsulta::atualiza(listas);
    });
}

void TelaTitulo::mostraGrade(const QList<QStringList> &linhas, int indice)
{
    // The old index means nothing for the new rows. mostra sets it again but returns at once while
    // m_editando is true, so a screen that reloads after saving must call bloqueia first, or the
    // rows appear with no title chosen.
    m_atual = -1;
    {
        // Holds back the grid's signals while cells are replaced, so a slot connected to them does
        // not act on half-filled rows.
        const QSignalBlocker bloqueio(DBGrid1);
        DBGrid1->setRowCount(int(linhas.size()));
        for (int i = 0; i < linhas.size(); ++i) {
            const QStringList &textos = linhas.at(i);
            for (int c = 0; c < textos.size(); ++c) {
                auto *item = new QTableWidgetItem(textos.at(c));
                if (c == 3)
                    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
                DBGrid1->setItem(i, c, item);
            }
        }
    }
    mostra(indice);
}

void TelaTitulo::mostra(int indice)
{
    if (m_editando)
        return;
    // An index outside the list is ignored while there are titles. In an empty list it falls
    // through with -1, so the derived screen gets a blank title and the old values do not linger.
    if (indice < 0 || indice >= quantidade()) {
        if (quantidade() > 0)
            return; // already at an end
        m_atual = -1;
    } else {
        m_atual = indice;
        const QSignalBlocker bloqueio(DBGrid1);
        DBGrid1->selectRow(indice);
    }
    escolhe(m_atual);
    mostraTitulo();
}

void TelaTitulo::habilita(bool editar)
{
    m_editando = editar;
    // These widgets are used without a null check, so a screen must have created them all before
    // its first bloqueia or libera.
    for (QWidget *w : std::initializer_list<QWidget *>{
             m_pessoa, DBLookupFornecedor, EditNumBanco, EditNumCheque, DBLookupBanco, DBEditAgencia, DBEditCodBarras,
             DBLookupCobranca, EditVencimento, EditValor, DBComboTipoDoc, EditNumeroDoc, DBLookupEspecificacao,
             EditHistorico})
        w->setEnabled(editar);
    DBComboSituacao->setEnabled(false);
    BtnGravar->setEnabled(editar);
    for (QPushButton *b : QList<QPushButton *>{BtnNovo, BtnEditar, BtnExcluir, BtnBaixar} + m_botoesExtras)
        b->setEnabled(!editar);
}

void TelaTitulo::exclui(int codigo)
{
    if (!Dialogs::ask(QStringLiteral("Deseja Deletar?"), QStringLiteral("Deleção de Registros"), false, this))
        return;
    // Kept outside the lambda because there are two ways to fail: executa returns false, or Exclui
    // refuses and the transaction ends without a commit. confere reports the refusal once `tx` is
    // gone, so no transaction stays open behind the message.
    Resultado<> excluido;
    if (!Tela::executa(this, [&] {
        Transaction tx(DM->IBDatabase1());
        excluido = DuplicatasFornecedor::Exclui(tx, codigo);
        if (excluido)
            tx.commit();
    }))
        return;
    if (!Tela::confere(excluido, this))
        return;
    // No code is passed, so the first title left is shown, or the empty one when none remain.
    carregaTitulos();
}

void TelaTitulo::baixa(int codigo)
{
    // The reload follows whatever the settlement's outcome. Passing the code keeps the same title
    // on the screen, or the first one if it is no longer listed.
    CamposTitulo::baixa(this, codigo);
    carregaTitulos(codigo); // what the settlement wrote
}

void TelaTitulo::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    // The keys call the Click methods directly, not through the buttons, so a button's enabled
    // state plays no part.
    case Qt::Key_F9: BtnNovoClick(); return;
    case Qt::Key_F10: BtnEditarClick(); return;
    case Qt::Key_F12: BtnGravarClick(); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Elsewhere, as on a button, Enter goes on to QDialog. With no focused widget both casts
        // give null.
        if (qobject_cast<QLineEdit *>(focusWidget()) || qobject_cast<QComboBox *>(focusWidget())) {
            focusNextChild();
            return;
        }
        break;
    case Qt::Key_Escape:
        // Returning without calling QDialog keeps Esc from closing the dialog and losing what was
        // typed.
        if (m_editando)
            return;
        break;
    default: break;
    }
    QDialog::keyPressEvent(event);
}

bool TelaTitulo::eventFilter(QObject *objeto, QEvent *evento)
{
    // True means the event was consumed, so the look-up or the history does not receive it.
    if (CamposTitulo::filtroEspecificacao(objeto, evento, EditHistorico, DBLookupEspecificacao, m_editando, this))
        return true;
    return QDialog::eventFilter(objeto, evento);
}
