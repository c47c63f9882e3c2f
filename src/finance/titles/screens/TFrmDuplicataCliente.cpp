#include "finance/titles/screens/TFrmDuplicataCliente.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/Transaction.h"
#include "finance/titles/logic/DuplicatasCliente.h"
#include "finance/titles/logic/DuplicatasFornecedor.h"
#include "finance/titles/screens/CamposTitulo.h"
#include "registers/clients/screens/PesquisaCliente.h"
#include "finance/titles/screens/ImpressaoDuplicataCliente.h"
#include "reports/RelatorioPreview.h"
#include "ui/FormHelpers.h"
#include "ui/CampoNumerico.h"
#include "ui/TamanhoCampos.h"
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

const QString NomeCliente = QStringLiteral("SELECT NOME_CLI FROM CLIENTE WHERE COD_CLI = ?");

QSqlDatabase banco() { return DM->IBDatabase1(); }

QString textoOuVazio(const std::optional<int> &v) { return v ? QString::number(*v) : QString(); }

} // namespace

TFrmDuplicataCliente::TFrmDuplicataCliente(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmDuplicataCliente"));
    setTag(this, TelaDuplicataCliente);
    setWindowTitle(QStringLiteral("Duplicatas Contas a Receber"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    montaTela();
    bloqueia();
}

void TFrmDuplicataCliente::montaTela()
{
    auto combo = [this](const char *nome) { return CamposTitulo::combo(nome, this); };
    auto edit = [this](const char *nome, int tamanho = 0) {
        QLineEdit *e = Form::edit(QString::fromLatin1(nome), this);
        if (tamanho > 0)
            e->setMaxLength(tamanho);
        return e;
    };
    auto leitura = [&](const char *nome) {
        QLineEdit *e = edit(nome);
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
    DBEditCliente = edit("DBEditCliente");
    CampoNumerico::instala(DBEditCliente, Numero::inteiro(QStringLiteral("Cliente"), 999999999));
    DBEditCliente->setMaximumWidth(90);
    DBLookupFornecedor = combo("DBLookupFornecedor");
    DBLookupFornecedor->setMinimumContentsLength(30);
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
    DBComboTipoDoc->addItems({QStringLiteral("CF"), QStringLiteral("NF"), QStringLiteral("PV"), QStringLiteral("NC"),
                              QStringLiteral("OE"), QStringLiteral("OR"), QStringLiteral("EF")});
    DBComboTipoDoc->setEditable(true);
    DBComboTipoDoc->lineEdit()->setMaxLength(3);
    DBComboTipoDoc->setMinimumContentsLength(4);
    EditNumeroDoc = edit("EditNumeroDoc");
    Form::limitaPelaColuna(EditNumeroDoc, QStringLiteral("CONTA"), QStringLiteral("CONT_NUMERODOC"));
    DBComboSituacao = combo("DBComboSituacao");
    DBComboSituacao->addItems({QStringLiteral("Nao Paga"), QStringLiteral("Paga"), QStringLiteral("Devolvido")});
    DBEdit3 = leitura("DBEdit3");
    DBEdit4 = leitura("DBEdit4");
    DBEdit5 = leitura("DBEdit5");
    DBLookupEspecificacao = combo("DBLookupEspecificacao");
    DBLookupEspecificacao->setMinimumContentsLength(24);
    DBLookupEspecificacao->installEventFilter(this);
    EditHistorico = edit("EditHistorico");
    Form::limitaPelaColuna(EditHistorico, QStringLiteral("CONTA"), QStringLiteral("CONT_DESCRICAO"));
    Form::maiusculas(EditHistorico);
    EditHistorico->installEventFilter(this);
    EditQtdParcela = edit("EditQtdParcela");
    EditQtdParcela->setReadOnly(true);
    EditQtdParcela->hide();

    BtnGerarParcela = Form::botao(QStringLiteral("BtnGerarParcela"), QStringLiteral("Gerar Parcelas"), Novo, this);
    BtnGerarParcela->hide();
    BtnNovo = Form::botao(QStringLiteral("BtnNovo"), QStringLiteral("&Novo"), Novo, this);
    BtnGravar = Form::botao(QStringLiteral("BtnGravar"), QStringLiteral("&Gravar"), Gravar, this);
    BtnEditar = Form::botao(QStringLiteral("BtnEditar"), QStringLiteral("E&ditar"), Editar, this);
    BtnExcluir = Form::botao(QStringLiteral("BtnExcluir"), QStringLiteral("&Excluir"), Excluir, this);
    BtnBaixar = Form::botao(QStringLiteral("BtnBaixar"), QStringLiteral("&Baixar"), Baixar, this);
    BtnBoleto = Form::botao(QStringLiteral("BtnBoleto"), QStringLiteral("Bo&leto"), Boleto, this);
    BitBtnCarnet = Form::botao(QStringLiteral("BitBtnCarnet"), QStringLiteral("&CARNET"), Carne, this);
    BitBtn1 = Form::botao(QStringLiteral("BitBtn1"), QStringLiteral("&Duplicata Carteira"), Carteira, this);
    BitBtn2 = Form::botao(QStringLiteral("BitBtn2"), QStringLiteral("&Recibo"), Recibo, this);
    BitBtn7 = Form::botao(QStringLiteral("BitBtn7"), QStringLiteral("&Fechar"), 0, this);
    connect(BtnGerarParcela, &QPushButton::clicked, this, [this] { BtnGerarParcelaClick(); });
    connect(BtnNovo, &QPushButton::clicked, this, [this] { BtnNovoClick(); });
    connect(BtnGravar, &QPushButton::clicked, this, [this] { BtnGravarClick(); });
    connect(BtnEditar, &QPushButton::clicked, this, [this] { BtnEditarClick(); });
    connect(BtnExcluir, &QPushButton::clicked, this, [this] { BtnExcluirClick(); });
    connect(BtnBaixar, &QPushButton::clicked, this, [this] { BtnBaixarClick(); });
    connect(BtnBoleto, &QPushButton::clicked, this, [this] { BtnBoletoClick(); });
    connect(BitBtnCarnet, &QPushButton::clicked, this, [this] { BitBtnCarnetClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { BitBtn2Click(); });
    connect(BitBtn7, &QPushButton::clicked, this, [this] { close(); });

    connect(DBLookupFornecedor, &QComboBox::activated, this, [this] {
        const QVariant c = CamposTitulo::codigo(DBLookupFornecedor);
        DBEditCliente->setText(c.isNull() ? QString() : c.toString());
    });
    connect(DBEditCliente, &QLineEdit::editingFinished, this, [this] {
        CamposTitulo::escolhe(DBLookupFornecedor, DBEditCliente->text().trimmed().toInt(), NomeCliente);
    });

    // ---- layout
    const int largData = EditVencimento->fontMetrics().horizontalAdvance(QStringLiteral("00/00/00000")) + 12;
    for (QLineEdit *e : {EditEmissao, EditVencimento, EditQuitacao})
        e->setMinimumWidth(largData);
    EditValor->setMinimumWidth(EditValor->fontMetrics().horizontalAdvance(QStringLiteral("000.000.000,00")) + 12);
    EditNumeroDoc->setMinimumWidth(EditNumeroDoc->fontMetrics().horizontalAdvance(QStringLiteral("000000000000000")) + 12);
    DBEdit2->setMinimumWidth(DBEdit2->fontMetrics().horizontalAdvance(QStringLiteral("00000.00000 00000.000000 00000.000000 0 00000000000000")) + 12);
    for (QLineEdit *e : {EditControle, DBEdit3, DBEdit4, DBEdit5})
        e->setMaximumWidth(80);

    using CamposTitulo::grade;
    auto *controle = new QGroupBox(QStringLiteral("Controle Financeiiro"), this);
    controle->setObjectName(QStringLiteral("Panel4"));
    Panel4 = controle;
    grade(controle,
          {{QStringLiteral("Código"), EditControle},
           {QStringLiteral("Espécie da Conta"), DBLookupEspecieConta},
           {QStringLiteral("Emissão"), EditEmissao},
           {QStringLiteral("Tipo de Conta"), DBLookupTipoConta},
           {QStringLiteral("Nosso Número"), DBEdit1},
           {QStringLiteral("Linha Digitável"), DBEdit2}},
          2);
    for (QWidget *w : std::initializer_list<QWidget *>{DBLookupEspecieConta, EditEmissao, DBLookupTipoConta})
        w->setEnabled(false);

    auto *cliente = new QHBoxLayout;
    cliente->addWidget(Form::rotulo(QStringLiteral("Cliente (F8) :"), this));
    cliente->addWidget(DBEditCliente);
    cliente->addWidget(DBLookupFornecedor, 1);

    auto *dados = new QGroupBox(QStringLiteral("Dados do Pagamento"), this);
    grade(dados,
          {{QStringLiteral("Nº da Conta"), EditNumBanco},
           {QStringLiteral("Núm. Cheque"), EditNumCheque},
           {QStringLiteral("Banco"), DBLookupBanco},
           {QStringLiteral("Agência"), DBEditAgencia},
           {QStringLiteral("Código de Barras"), DBEditCodBarras},
           {QStringLiteral("Cobrança"), DBLookupCobranca}},
          3);
    auto *pagamento = new QGroupBox(QStringLiteral("Pagamento"), this);
    grade(pagamento,
          {{QStringLiteral("Dt. Vencimento"), EditVencimento},
           {QStringLiteral("Dt. Pagamento"), EditQuitacao},
           {QStringLiteral("Valor"), EditValor}},
          3);
    auto *documento = new QGroupBox(QStringLiteral("Tipo de Documento"), this);
    grade(documento,
          {{QStringLiteral("Tipo Doc"), DBComboTipoDoc},
           {QStringLiteral("Numero"), EditNumeroDoc},
           {QStringLiteral("Situação"), DBComboSituacao},
           {QStringLiteral("Controle da Venda"), DBEdit3},
           {QStringLiteral("Nº Parcelas"), DBEdit4},
           {QStringLiteral("Ordem"), DBEdit5}},
          3);
    auto *especificacao = new QGroupBox(QStringLiteral("Especificação"), this);
    auto *le = new QHBoxLayout(especificacao);
    le->addWidget(DBLookupEspecificacao, 2);
    le->addWidget(EditHistorico, 3);
    le->addWidget(EditQtdParcela);
    le->addWidget(BtnGerarParcela);

    auto *parcelas = new QGroupBox(QStringLiteral("Parcelas"), this);
    DBGrid1 = new QTableWidget(0, 6, parcelas);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Código Lancamento"), QStringLiteral("Data Vencimento"),
                                        QStringLiteral("Descrição"), QStringLiteral("Valor"), QStringLiteral("Situação"),
                                        QStringLiteral("Cod. Barras Boleto")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    for (int c : {0, 1, 3, 4, 5})
        DBGrid1->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int linha, int, int, int) {
        if (!m_editando && linha >= 0 && linha != m_atual)
            mostra(linha);
    });
    auto *nav = new QWidget(parcelas);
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
    ln->addStretch(1);
    connect(BtnPrimeiro, &QPushButton::clicked, this, [this] { mostra(0); });
    connect(BtnAnterior, &QPushButton::clicked, this, [this] { mostra(m_atual - 1); });
    connect(BtnProximo, &QPushButton::clicked, this, [this] { mostra(m_atual + 1); });
    connect(BtnUltimo, &QPushButton::clicked, this, [this] { mostra(int(m_titulos.size()) - 1); });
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

void TFrmDuplicataCliente::carregaListas()
{
    Tela::executa(this, [&] {
        using ListaConsulta::liga;
        const ListaConsulta::Opcoes o{.vazio = true};
        ListaConsulta::atualiza({
            liga(DBLookupTipoConta, Listas::tiposConta(), o),
            liga(DBLookupEspecieConta, Listas::especiesConta(), o),
            liga(DBLookupBanco, Listas::bancos(Listas::Zero::Lista), o),
            liga(DBLookupCobranca, Listas::tiposVenda(Listas::Ordem::Codigo), o),
            liga(DBLookupEspecificacao, Listas::especificacoes(), o),
        });
    });
}

void TFrmDuplicataCliente::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_venda = property("CodVendaDuplicata").toString().trimmed().toInt();
    carregaListas();
    carregaTitulos();
    bloqueia();
    if (m_geradaAoAbrir)
        return;
    m_geradaAoAbrir = true;
    Tela::executa(this, [&] {
        const std::optional<DuplicatasCliente::Venda> v = DuplicatasCliente::leVenda(banco(), m_venda);
        if (v && v->geraAoAbrir()) // after the window is up, so the messages show over it
            QMetaObject::invokeMethod(this, [this] { BtnNovoClick(); }, Qt::QueuedConnection);
    });
}

void TFrmDuplicataCliente::carregaTitulos(int manter)
{
    try {
        m_titulos = DuplicatasCliente::titulosDaVenda(banco(), m_venda);
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        m_titulos.clear();
    }
    m_atual = -1;
    const QSignalBlocker bloqueio(DBGrid1);
    DBGrid1->setRowCount(int(m_titulos.size()));
    int indice = m_titulos.isEmpty() ? -1 : 0;
    for (int i = 0; i < m_titulos.size(); ++i) {
        const Titulos::Titulo &t = m_titulos.at(i);
        const QStringList textos{QString::number(t.codigo), t.vencimento.toString(QStringLiteral("dd/MM/yyyy")),
                                 t.descricao.trimmed(), t.valor ? t.valor->texto() : QString(), t.situacao.trimmed(),
                                 t.codigoBarrasBoleto};
        for (int c = 0; c < textos.size(); ++c) {
            auto *item = new QTableWidgetItem(textos.at(c));
            if (c == 3)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid1->setItem(i, c, item);
        }
        if (t.codigo == manter)
            indice = i;
    }
    mostra(indice);
}

void TFrmDuplicataCliente::mostra(int indice)
{
    if (m_editando)
        return;
    if (indice < 0 || indice >= m_titulos.size()) {
        if (!m_titulos.isEmpty())
            return; // already at an end
        m_atual = -1;
        m_titulo = Titulos::Titulo();
    } else {
        m_atual = indice;
        m_titulo = m_titulos.at(indice);
        const QSignalBlocker bloqueio(DBGrid1);
        DBGrid1->selectRow(indice);
    }
    mostraTitulo();
}

void TFrmDuplicataCliente::mostraTitulo()
{
    const Titulos::Titulo &t = m_titulo;
    const bool vazio = m_atual < 0;
    auto codigo = [](const std::optional<int> &v) { return v ? QVariant(*v) : QVariant(); };
    EditControle->setText(vazio ? QString() : QString::number(t.codigo));
    CamposTitulo::mostraData(EditEmissao, t.emissao);
    CamposTitulo::escolhe(DBLookupEspecieConta, codigo(t.especie));
    CamposTitulo::escolhe(DBLookupTipoConta, codigo(t.tipoConta));
    DBEdit1->setText(t.nossoNumero.trimmed());
    DBEdit2->setText(t.linhaDigitavel.trimmed());
    CamposTitulo::escolhe(DBLookupFornecedor, codigo(t.cliente), NomeCliente);
    const QVariant cli = CamposTitulo::codigo(DBLookupFornecedor);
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
    bool ok = true;
    const QVariant vencimento = CamposTitulo::leData(EditVencimento, &ok);
    if (!ok || vencimento.isNull()) {
        Dialogs::warning(QStringLiteral("Data de vencimento inválida."), QString(), this);
        EditVencimento->setFocus();
        return false;
    }
    const std::optional<Dinheiro> valor = Dinheiro::doTexto(EditValor->text());
    if (!valor) {
        Dialogs::warning(QStringLiteral("Valor: \"%1\" não é um valor válido.").arg(EditValor->text().trimmed()),
                         QString(), this);
        EditValor->setFocus();
        return false;
    }
    auto inteiro = [](const QVariant &v) { return v.isNull() ? std::optional<int>(0) : std::optional<int>(v.toInt()); };
    Titulos::Titulo &t = m_titulo;
    bool numero = false;
    const int cliente = DBEditCliente->text().trimmed().toInt(&numero);
    t.cliente = numero ? std::optional<int>(cliente) : std::optional<int>();
    t.contaCorrente = EditNumBanco->text().trimmed();
    t.numCheque = EditNumCheque->text().trimmed();
    t.banco = inteiro(CamposTitulo::codigo(DBLookupBanco));
    t.agencia = DBEditAgencia->text().trimmed();
    t.codBarras = DBEditCodBarras->text().trimmed();
    const QVariant cobranca = CamposTitulo::codigo(DBLookupCobranca);
    t.cobranca = cobranca.isNull() ? std::optional<int>() : std::optional<int>(cobranca.toInt());
    t.vencimento = vencimento.toDate();
    t.valor = *valor;
    t.tipoDoc = DBComboTipoDoc->currentText().trimmed().left(3);
    t.numeroDoc = EditNumeroDoc->text().trimmed();
    t.especificacao = inteiro(CamposTitulo::codigo(DBLookupEspecificacao));
    t.descricao = EditHistorico->text();
    return true;
}

void TFrmDuplicataCliente::bloqueia()
{
    m_editando = false;
    for (QWidget *w : std::initializer_list<QWidget *>{
             DBEditCliente, DBLookupFornecedor, EditNumBanco, EditNumCheque, DBLookupBanco, DBEditAgencia,
             DBEditCodBarras, DBLookupCobranca, EditVencimento, EditValor, DBComboTipoDoc, EditNumeroDoc,
             DBComboSituacao, DBLookupEspecificacao, EditHistorico})
        w->setEnabled(false);
    BtnGravar->setEnabled(false);
    for (QPushButton *b : {BtnNovo, BtnEditar, BtnExcluir, BtnBaixar, BtnBoleto, BitBtnCarnet, BitBtn1, BitBtn2})
        b->setEnabled(true);
}

void TFrmDuplicataCliente::libera()
{
    m_editando = true;
    for (QWidget *w : std::initializer_list<QWidget *>{
             DBEditCliente, DBLookupFornecedor, EditNumBanco, EditNumCheque, DBLookupBanco, DBEditAgencia,
             DBEditCodBarras, DBLookupCobranca, EditVencimento, EditValor, DBComboTipoDoc, EditNumeroDoc,
             DBLookupEspecificacao, EditHistorico})
        w->setEnabled(true);
    BtnGravar->setEnabled(true);
    for (QPushButton *b : {BtnNovo, BtnEditar, BtnExcluir, BtnBaixar, BtnBoleto, BitBtnCarnet, BitBtn1, BitBtn2})
        b->setEnabled(false);
}

void TFrmDuplicataCliente::gera(bool comPagamentoDigitado)
{
    if (m_editando || !VerificaPermissaoBotao(TelaDuplicataCliente, Novo))
        return;
    DuplicatasCliente::Pagamento p;
    if (comPagamentoDigitado) {
        const QVariant b = CamposTitulo::codigo(DBLookupBanco);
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
        Transaction tx(banco());
        const ::Resultado<DuplicatasCliente::Geracao> r = DuplicatasCliente::geraParcelas(tx, m_venda, p);
        if (r) {
            g = *r;
            tx.commit();
        } else {
            recusa = r.recusa();
        }
    } catch (const DbError &e) {
        recusa = Recusa{e.text()};
    }
    BtnGerarParcela->setEnabled(true);
    if (recusa)
        return Tela::mostra(*recusa, this);
    EditQtdParcela->setText(QString::number(g.codigos.size()));
    carregaTitulos(g.codigos.value(0, -1));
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

void TFrmDuplicataCliente::BtnGravarClick()
{
    if (!m_editando || !VerificaPermissaoBotao(TelaDuplicataCliente, Gravar) || !coleta())
        return;
    try {
        if (const std::optional<Titulos::Falha> f =
                Titulos::verificaTitulo(banco(), m_titulo, Titulos::Vinculacao::Cliente)) {
            Dialogs::warning(f->mensagem, QString(), this);
            if (QWidget *w = findChild<QWidget *>(f->controle))
                w->setFocus();
            return;
        }
        Transaction tx(banco());
        if (!Tela::confere(Titulos::gravaTitulo(tx, m_titulo, false), this))
            return;
        tx.commit();
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    Dialogs::show(QStringLiteral("Registro Atualizado com Sucesso!"), QString(), this);
    m_editando = false;
    carregaTitulos(m_titulo.codigo);
    bloqueia();
    BtnNovo->setFocus();
    Tela::executa(this, [&] {
        if (const QString aviso = DuplicatasCliente::confereSoma(banco(), m_venda); !aviso.isEmpty())
            Dialogs::warning(aviso, QString(), this);
    });
}

void TFrmDuplicataCliente::BtnExcluirClick()
{
    if (m_editando || m_atual < 0 || !VerificaPermissaoBotao(TelaDuplicataCliente, Excluir))
        return;
    if (!Dialogs::ask(QStringLiteral("Deseja Deletar?"), QStringLiteral("Deleção de Registros"), false, this))
        return;
    Resultado<> excluido;
    if (!Tela::executa(this, [&] {
        Transaction tx(banco());
        excluido = DuplicatasFornecedor::Exclui(tx, m_titulo.codigo);
        if (excluido)
            tx.commit();
    }))
        return;
    if (!Tela::confere(excluido, this))
        return;
    carregaTitulos();
}

void TFrmDuplicataCliente::BtnBaixarClick()
{
    if (m_editando || m_atual < 0 || !VerificaPermissaoBotao(TelaDuplicataCliente, Baixar))
        return;
    const int codigo = m_titulo.codigo;
    CamposTitulo::baixa(this, codigo);
    carregaTitulos(codigo); // what the settlement wrote
}

void TFrmDuplicataCliente::imprime(int botao, int tipo)
{
    if (m_editando || !VerificaPermissaoBotao(TelaDuplicataCliente, botao))
        return;
    Relatorio::Definicao d;
    try {
        if (DuplicatasCliente::titulosDaVenda(banco(), m_venda, true).isEmpty()) {
            Dialogs::show(QStringLiteral("Não há duplicatas em aberto desta venda para imprimir."), QString(), this);
            return;
        }
        d = ImpressaoDuplicataCliente::definicao(static_cast<ImpressaoDuplicataCliente::Tipo>(tipo), m_venda);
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

void TFrmDuplicataCliente::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_F9: BtnNovoClick(); return;
    case Qt::Key_F10: BtnEditarClick(); return;
    case Qt::Key_F12: BtnGravarClick(); return;
    case Qt::Key_F8:
        if (m_editando && (focusWidget() == DBEditCliente || focusWidget() == DBLookupFornecedor)) {
            if (const std::optional<int> c = Clientes::pesquisaClienteTitulo(this)) {
                DBEditCliente->setText(QString::number(*c));
                CamposTitulo::escolhe(DBLookupFornecedor, *c, NomeCliente);
            }
            return;
        }
        break;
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

bool TFrmDuplicataCliente::eventFilter(QObject *objeto, QEvent *evento)
{
    if (CamposTitulo::filtroEspecificacao(objeto, evento, EditHistorico, DBLookupEspecificacao, m_editando, this))
        return true;
    return QDialog::eventFilter(objeto, evento);
}
