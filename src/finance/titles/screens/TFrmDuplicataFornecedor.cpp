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
#include "ui/TamanhoCampos.h"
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

QSqlDatabase bancoFornecedor()
{
    return DM->IBDatabase1();
}

} // namespace

TFrmDuplicataFornecedor::TFrmDuplicataFornecedor(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmDuplicataFornecedor"));
    setWindowTitle(QStringLiteral("Duplicatas a Pagar"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    montaTela();
    bloqueia();
}

void TFrmDuplicataFornecedor::montaTela()
{
    auto combo = [this](const char *nome) { return CamposTitulo::combo(nome, this); };
    auto edit = [this](const char *nome) { return Form::edit(QString::fromLatin1(nome), this); };

    EditControle = edit("EditControle");
    EditControle->setReadOnly(true);
    EditEmissao = CamposTitulo::data(QStringLiteral("EditEmissao"), this);
    DBLookupTipoConta = combo("DBLookupTipoConta");
    DBLookupEspecieConta = combo("DBLookupEspecieConta");
    DBEditFornecedor = edit("DBEditFornecedor");
    CampoNumerico::instala(DBEditFornecedor, Numero::inteiro(QStringLiteral("Fornecedor"), 999999999));
    DBEditFornecedor->setMaximumWidth(80);
    DBLookupFornecedor = combo("DBLookupFornecedor");
    EditNumBanco = edit("EditNumBanco");
    Form::limitaPelaColuna(EditNumBanco, QStringLiteral("CONTA"), QStringLiteral("CONT_CONTA_CORR"));
    EditNumCheque = edit("EditNumCheque");
    Form::limitaPelaColuna(EditNumCheque, QStringLiteral("CONTA"), QStringLiteral("CONT_NUMCHEQUE"));
    DBLookupBanco = combo("DBLookupBanco");
    DBEditAgencia = edit("DBEditAgencia");
    Form::limitaPelaColuna(DBEditAgencia, QStringLiteral("CONTA"), QStringLiteral("CONT_AGENCIA"));
    DBEditCodBarras = edit("DBEditCodBarras");
    Form::limitaPelaColuna(DBEditCodBarras, QStringLiteral("CONTA"), QStringLiteral("CONT_CODBARRAS"));
    DBLookupCobranca = combo("DBLookupCobranca");
    EditVencimento = CamposTitulo::data(QStringLiteral("EditVencimento"), this);
    EditQuitacao = CamposTitulo::data(QStringLiteral("EditQuitacao"), this);
    EditQuitacao->setReadOnly(true);
    EditValor = edit("EditValor");
    DBComboTipoDoc = combo("DBComboTipoDoc");
    DBComboTipoDoc->addItems({QStringLiteral("NC"), QStringLiteral("OE"), QStringLiteral("EF"), QStringLiteral("NF")});
    DBComboTipoDoc->setEditable(true);
    DBComboTipoDoc->lineEdit()->setMaxLength(3);
    EditNumeroDoc = edit("EditNumeroDoc");
    Form::limitaPelaColuna(EditNumeroDoc, QStringLiteral("CONTA"), QStringLiteral("CONT_NUMERODOC"));
    DBComboSituacao = combo("DBComboSituacao");
    DBComboSituacao->addItems({QStringLiteral("Nao Paga"), QStringLiteral("Paga"), QStringLiteral("Devolvido")});
    DBLookupEspecificacao = combo("DBLookupEspecificacao");
    DBLookupEspecificacao->installEventFilter(this);
    EditHistorico = edit("EditHistorico");
    Form::limitaPelaColuna(EditHistorico, QStringLiteral("CONTA"), QStringLiteral("CONT_DESCRICAO"));
    Form::maiusculas(EditHistorico);
    EditHistorico->installEventFilter(this);
    EditQtdParcela = edit("EditQtdParcela");
    CampoNumerico::instala(EditQtdParcela, Numero::inteiro(QStringLiteral("Qtd. Parcelas"), 999));
    EditQtdParcela->setMaximumWidth(60);
    EditQtdParcela->installEventFilter(this);

    BtnGerarParcela = Form::botao(QStringLiteral("BtnGerarParcela"), QStringLiteral("Gerar Parcelas"), 0, this);
    BtnNovo = Form::botao(QStringLiteral("BtnNovo"), QStringLiteral("&Novo"), 2, this);
    BtnGravar = Form::botao(QStringLiteral("BtnGravar"), QStringLiteral("&Gravar"), 3, this);
    BtnEditar = Form::botao(QStringLiteral("BtnEditar"), QStringLiteral("E&ditar"), 4, this);
    BtnExcluir = Form::botao(QStringLiteral("BtnExcluir"), QStringLiteral("&Excluir"), 7, this);
    BtnBaixar = Form::botao(QStringLiteral("BtnBaixar"), QStringLiteral("&Baixar"), 0, this);
    BitBtn7 = Form::botao(QStringLiteral("BitBtn7"), QStringLiteral("&Fechar"), 0, this);
    connect(BtnGerarParcela, &QPushButton::clicked, this, [this] { BtnGerarParcelaClick(); });
    connect(BtnNovo, &QPushButton::clicked, this, [this] { BtnNovoClick(); });
    connect(BtnGravar, &QPushButton::clicked, this, [this] { BtnGravarClick(); });
    connect(BtnEditar, &QPushButton::clicked, this, [this] { BtnEditarClick(); });
    connect(BtnExcluir, &QPushButton::clicked, this, [this] { BtnExcluirClick(); });
    connect(BtnBaixar, &QPushButton::clicked, this, [this] { BtnBaixarClick(); });
    connect(BitBtn7, &QPushButton::clicked, this, [this] { close(); });

    connect(DBLookupFornecedor, &QComboBox::activated, this, [this] {
        const QVariant c = CamposTitulo::codigo(DBLookupFornecedor);
        DBEditFornecedor->setText(c.isNull() ? QString() : c.toString());
    });
    connect(DBEditFornecedor, &QLineEdit::editingFinished, this, [this] {
        CamposTitulo::escolhe(DBLookupFornecedor, DBEditFornecedor->text().trimmed());
    });

    // ---- layout
    const int largData = EditVencimento->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 12;
    for (QLineEdit *e : {EditEmissao, EditVencimento, EditQuitacao})
        e->setMinimumWidth(largData);
    EditValor->setMinimumWidth(EditValor->fontMetrics().horizontalAdvance(QStringLiteral("000.000.000,00")) + 12);
    EditNumeroDoc->setMinimumWidth(EditNumeroDoc->fontMetrics().horizontalAdvance(QStringLiteral("000000000000000")) + 12);
    DBLookupEspecificacao->setMinimumContentsLength(24);
    DBComboTipoDoc->setMinimumContentsLength(4);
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
    Panel4->setEnabled(false);

    auto *fornecedor = new QHBoxLayout;
    fornecedor->addWidget(Form::rotulo(QStringLiteral("Fornecedor :"), this));
    fornecedor->addWidget(DBEditFornecedor);
    fornecedor->addWidget(DBLookupFornecedor, 1);

    using CamposTitulo::grade;
    auto *dados = new QGroupBox(QStringLiteral("Dados do Pagamento"), this);
    dados->setObjectName(QStringLiteral("GroupBoxPagamento"));
    grade(dados,
          {{QStringLiteral("Nº da Conta"), EditNumBanco},
           {QStringLiteral("Núm. Cheque"), EditNumCheque},
           {QStringLiteral("Banco"), DBLookupBanco},
           {QStringLiteral("Agência"), DBEditAgencia},
           {QStringLiteral("Código de Barras"), DBEditCodBarras},
           {QStringLiteral("Cobrança"), DBLookupCobranca}},
          2);
    auto *pagamento = new QGroupBox(QStringLiteral("Pagamento"), this);
    grade(pagamento,
          {{QStringLiteral("Dt. Vencimento"), EditVencimento},
           {QStringLiteral("Dt. Pagamento"), EditQuitacao},
           {QStringLiteral("Valor Parcela"), EditValor}},
          3);
    auto *documento = new QGroupBox(QStringLiteral("Tipo de Documento"), this);
    grade(documento,
          {{QStringLiteral("Tipo Doc"), DBComboTipoDoc},
           {QStringLiteral("Numero"), EditNumeroDoc},
           {QStringLiteral("Situação"), DBComboSituacao}},
          3);

    auto *especificacao = new QGroupBox(QStringLiteral("Especificação"), this);
    auto *le = new QGridLayout(especificacao);
    le->addWidget(DBLookupEspecificacao, 0, 0, 1, 2);
    le->addWidget(EditHistorico, 0, 2, 1, 3);
    le->addWidget(Form::rotulo(QStringLiteral("Qtd Parcelas :"), especificacao), 1, 0);
    le->addWidget(EditQtdParcela, 1, 1);
    le->addWidget(BtnGerarParcela, 1, 2);
    auto *nav = new QWidget(especificacao);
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
    connect(BtnPrimeiro, &QPushButton::clicked, this, [this] { mostra(0); });
    connect(BtnAnterior, &QPushButton::clicked, this, [this] { mostra(m_atual - 1); });
    connect(BtnProximo, &QPushButton::clicked, this, [this] { mostra(m_atual + 1); });
    connect(BtnUltimo, &QPushButton::clicked, this, [this] { mostra(int(m_titulos.size()) - 1); });
    le->addWidget(nav, 1, 4, Qt::AlignRight);
    le->setColumnStretch(3, 1);

    auto *parcelas = new QGroupBox(QStringLiteral("Parcelas"), this);
    DBGrid1 = new QTableWidget(0, 5, parcelas);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Código Lancamento"), QStringLiteral("Data Vencimento"),
                                        QStringLiteral("Descrição"), QStringLiteral("Valor"), QStringLiteral("Situação")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    for (int c : {0, 1, 3, 4})
        DBGrid1->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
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

void TFrmDuplicataFornecedor::carregaListas()
{
    Tela::executa(this, [&] {
        using ListaConsulta::liga;
        const ListaConsulta::Opcoes o{.vazio = true};
        ListaConsulta::atualiza({
            liga(DBLookupTipoConta, Listas::tiposConta(), o),
            liga(DBLookupEspecieConta, Listas::especiesConta(), o),
            liga(DBLookupFornecedor, Listas::fornecedores(Listas::NomeFornecedor::RazaoSocial), o),
            liga(DBLookupBanco, Listas::bancos(Listas::Zero::Lista), o),
            liga(DBLookupCobranca, Listas::tiposVenda(Listas::Ordem::Codigo), o),
            liga(DBLookupEspecificacao, Listas::especificacoes(), o),
        });
    });
}

void TFrmDuplicataFornecedor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_nota = property("CodEntradaAtual").toString().trimmed().toInt();
    carregaListas();
    carregaTitulos();
    bloqueia();
}

void TFrmDuplicataFornecedor::carregaTitulos(int manter)
{
    try {
        m_titulos = DuplicatasFornecedor::TitulosDaNota(bancoFornecedor(), m_nota);
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        m_titulos.clear();
    }
    DBGrid1->setRowCount(int(m_titulos.size()));
    int indice = m_titulos.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_titulos.size(); ++i) {
        const QVariantMap &t = m_titulos.at(i);
        const QStringList textos{t.value(QStringLiteral("CONT_CODIGO")).toString(),
                                 t.value(QStringLiteral("CONT_DATAVENCIMENTO")).toDate().toString(QStringLiteral("dd/MM/yyyy")),
                                 t.value(QStringLiteral("CONT_DESCRICAO")).toString(),
                                 CamposTitulo::moeda(t.value(QStringLiteral("CONT_VALOR"))),
                                 t.value(QStringLiteral("CONT_SITUACAO")).toString()};
        for (int c = 0; c < textos.size(); ++c) {
            auto *item = new QTableWidgetItem(textos.at(c));
            if (c == 3)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid1->setItem(i, c, item);
        }
        if (t.value(QStringLiteral("CONT_CODIGO")).toInt() == manter)
            indice = i;
    }
    m_novo = false;
    mostra(indice);
}

void TFrmDuplicataFornecedor::mostra(int indice)
{
    if (m_editando)
        return;
    if (indice < 0 || indice >= m_titulos.size()) {
        if (!m_titulos.isEmpty())
            return; // already at an end
        m_atual = -1;
        m_titulo.clear();
    } else {
        m_atual = indice;
        m_titulo = m_titulos.at(indice);
        DBGrid1->selectRow(indice);
    }
    mostraTitulo();
}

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
    DBComboSituacao->setCurrentIndex(DBComboSituacao->findText(texto("CONT_SITUACAO")));
    CamposTitulo::escolhe(DBLookupEspecificacao, v("CONT_ESPECIFICACAO"));
    EditHistorico->setText(texto("CONT_DESCRICAO"));
}

// What the fields hold, into the title; false (with the message shown) when
// a date cannot be read or the value is not an amount in cents, not
// negative, within its column.
bool TFrmDuplicataFornecedor::coleta()
{
    bool ok = true;
    const QVariant vencimento = CamposTitulo::leData(EditVencimento, &ok);
    if (!ok || vencimento.isNull()) {
        Dialogs::warning(QStringLiteral("Data de vencimento inválida."), QString(), this);
        EditVencimento->setFocus();
        return false;
    }
    const Resultado<Dinheiro> lido = DuplicatasFornecedor::LeValor(EditValor->text());
    if (!lido) {
        Recusa r = lido.recusa();
        r.campo = EditValor->objectName();
        Tela::mostra(r, this);
        return false;
    }
    const Dinheiro valor = *lido;
    const QVariant fornecedor = CamposTitulo::codigo(DBLookupFornecedor);
    if (fornecedor.isNull() || fornecedor.toInt() == 0) {
        Dialogs::warning(QStringLiteral("Fornecedor não informado!!"), QString(), this);
        DBEditFornecedor->setFocus();
        return false;
    }
    auto ouZero = [](const QVariant &v) { return v.isNull() ? QVariant(0) : v; };
    QVariantMap &t = m_titulo;
    t.insert(QStringLiteral("CONT_CODFORNECEDOR"), fornecedor);
    t.insert(QStringLiteral("CONT_CONTA_CORR"), EditNumBanco->text().trimmed());
    t.insert(QStringLiteral("CONT_NUMCHEQUE"), EditNumCheque->text().trimmed());
    t.insert(QStringLiteral("CONT_CODBANCO"), ouZero(CamposTitulo::codigo(DBLookupBanco)));
    t.insert(QStringLiteral("CONT_AGENCIA"), DBEditAgencia->text().trimmed());
    t.insert(QStringLiteral("CONT_CODBARRAS"), DBEditCodBarras->text().trimmed());
    t.insert(QStringLiteral("CONT_CODCOBRANCA"), CamposTitulo::codigo(DBLookupCobranca));
    t.insert(QStringLiteral("CONT_DATAVENCIMENTO"), vencimento);
    t.insert(QStringLiteral("CONT_VALOR"), valor.paraBanco());
    t.insert(QStringLiteral("CONT_TIPODOC"), DBComboTipoDoc->currentText().trimmed().left(3));
    t.insert(QStringLiteral("CONT_NUMERODOC"), EditNumeroDoc->text().trimmed());
    t.insert(QStringLiteral("CONT_ESPECIFICACAO"), ouZero(CamposTitulo::codigo(DBLookupEspecificacao)));
    t.insert(QStringLiteral("CONT_DESCRICAO"), EditHistorico->text());
    return true;
}

void TFrmDuplicataFornecedor::bloqueia()
{
    m_editando = false;
    for (QWidget *w : std::initializer_list<QWidget *>{
             DBEditFornecedor, DBLookupFornecedor, EditNumBanco, EditNumCheque, DBLookupBanco, DBEditAgencia,
             DBEditCodBarras, DBLookupCobranca, EditVencimento, EditValor, DBComboTipoDoc, EditNumeroDoc,
             DBComboSituacao, DBLookupEspecificacao, EditHistorico})
        w->setEnabled(false);
    BtnGravar->setEnabled(false);
    for (QPushButton *b : {BtnNovo, BtnEditar, BtnExcluir, BtnBaixar})
        b->setEnabled(true);
}

void TFrmDuplicataFornecedor::libera()
{
    m_editando = true;
    for (QWidget *w : std::initializer_list<QWidget *>{
             DBEditFornecedor, DBLookupFornecedor, EditNumBanco, EditNumCheque, DBLookupBanco, DBEditAgencia,
             DBEditCodBarras, DBLookupCobranca, EditVencimento, EditValor, DBComboTipoDoc, EditNumeroDoc,
             DBLookupEspecificacao, EditHistorico})
        w->setEnabled(true);
    BtnGravar->setEnabled(true);
    for (QPushButton *b : {BtnNovo, BtnEditar, BtnExcluir, BtnBaixar})
        b->setEnabled(false);
}

void TFrmDuplicataFornecedor::BtnNovoClick()
{
    if (m_editando || !VerificaPermissaoBotao(TelaEntrada, 2))
        return;
    if (!Tela::executa(this, [&] {
        m_titulo = DuplicatasFornecedor::NovoTitulo(bancoFornecedor(), m_nota);
    }))
        return;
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
    m_novo = false;
    libera();
    DBEditFornecedor->setFocus();
}

void TFrmDuplicataFornecedor::BtnGravarClick()
{
    if (!m_editando || !coleta())
        return;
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
    if (!Dialogs::ask(QStringLiteral("Deseja Deletar?"), QStringLiteral("Deleção de Registros"), false, this))
        return;
    Resultado<> excluido;
    if (!Tela::executa(this, [&] {
        Transaction tx(bancoFornecedor());
        excluido = DuplicatasFornecedor::Exclui(tx, m_titulo.value(QStringLiteral("CONT_CODIGO")).toInt());
        if (excluido)
            tx.commit();
    }))
        return;
    if (!Tela::confere(excluido, this))
        return;
    carregaTitulos();
}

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
    BtnGerarParcela->setEnabled(false);
    std::optional<Resultado<int>> gerado;
    try {
        Transaction tx(bancoFornecedor());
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
    m_editando = false;
    carregaTitulos(codigo);
    bloqueia();
}

void TFrmDuplicataFornecedor::BtnBaixarClick()
{
    if (m_editando || m_titulo.isEmpty())
        return;
    const int codigo = m_titulo.value(QStringLiteral("CONT_CODIGO")).toInt();
    CamposTitulo::baixa(this, codigo);
    carregaTitulos(codigo); // what the settlement wrote
}

void TFrmDuplicataFornecedor::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F9: BtnNovoClick(); return;
    case Qt::Key_F12: BtnGravarClick(); return;
    case Qt::Key_F10: BtnEditarClick(); return;
    case Qt::Key_F3: return; // the hidden search does nothing
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (qobject_cast<QLineEdit *>(focusWidget()) || qobject_cast<QComboBox *>(focusWidget())) {
            focusNextChild();
            return;
        }
        break;
    case Qt::Key_Escape:
        if (m_editando)
            return;
        break;
    default: break;
    }
    QDialog::keyPressEvent(event);
}

void TFrmDuplicataFornecedor::mousePressEvent(QMouseEvent *event)
{
    EditQtdParcela->clear();
    QDialog::mousePressEvent(event);
}

bool TFrmDuplicataFornecedor::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == EditQtdParcela && evento->type() == QEvent::FocusOut)
        quantidadeSaiu();
    if (CamposTitulo::filtroEspecificacao(objeto, evento, EditHistorico, DBLookupEspecificacao, m_editando, this))
        return true;
    return QDialog::eventFilter(objeto, evento);
}
