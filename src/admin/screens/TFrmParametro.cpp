#include "admin/screens/TFrmParametro.h"

#include "ui/FormHelpers.h"
#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "ui/RegistroTelas.h"
#include "core/EscolhaArquivo.h"
#include "admin/logic/ParametroSistema.h"
#include "core/Permissoes.h"
#include "core/Transaction.h"
#include "ui/TabelaDados.h"
#include "core/ZelkLib.h"
#include "admin/logic/EnderecoLocal.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDataWidgetMapper>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include "core/PasswordHash.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QHostInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QSqlTableModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>


namespace {

const QString VerificaTela = QStringLiteral("TFrmVerificaTela");


// Labelled controls in a grid, `pares` label/control pairs per line.
class Grade {
public:
    Grade(QGridLayout *grade, int pares) : m_grade(grade), m_pares(pares) {}
    template <class T>
    T *add(const QString &texto, T *controle, int span = 1)
    {
        if (m_par + span > m_pares)
            novaLinha();
        auto *rotulo = new QLabel(texto);
        rotulo->setBuddy(controle);
        controle->setProperty("rotulo", texto.trimmed());
        m_grade->addWidget(rotulo, m_linha, m_par * 2);
        m_grade->addWidget(controle, m_linha, m_par * 2 + 1, 1, span * 2 - 1);
        m_par += span;
        if (m_par >= m_pares)
            novaLinha();
        return controle;
    }
    void novaLinha()
    {
        if (m_par > 0)
            ++m_linha;
        m_par = 0;
    }

private:
    QGridLayout *m_grade;
    int m_pares;
    int m_linha = 0;
    int m_par = 0;
};

// First, prior, next, last over a grid's rows.
QWidget *navegador(const QString &nome, const std::function<void(int)> &move, QWidget *parent)
{
    auto *painel = new QWidget(parent);
    painel->setObjectName(nome);
    auto *linha = new QHBoxLayout(painel);
    linha->setContentsMargins(0, 0, 0, 0);
    linha->setSpacing(2);
    const char *textos[] = {"|<", "<", ">", ">|"};
    const char *nomes[] = {"Primeiro", "Anterior", "Proximo", "Ultimo"};
    const char *dicas[] = {"Primeiro", "Anterior", "Próximo", "Último"};
    for (int i = 0; i < 4; ++i) {
        auto *b = new QToolButton(painel);
        b->setObjectName(nome + QString::fromLatin1(nomes[i]));
        b->setText(QString::fromLatin1(textos[i]));
        b->setToolTip(QString::fromUtf8(dicas[i]));
        b->setMinimumWidth(32);
        QObject::connect(b, &QToolButton::clicked, painel, [move, i] { move(i); });
        linha->addWidget(b);
    }
    linha->addStretch(1);
    return painel;
}

void moveGrade(QTableView *grade, int acao)
{
    QAbstractItemModel *m = grade->model();
    if (!m)
        return;
    if (acao == 3)
        while (m->canFetchMore({}))
            m->fetchMore({});
    const int linhas = m->rowCount();
    if (linhas == 0)
        return;
    const QModelIndex atual = grade->currentIndex();
    int linha = atual.isValid() ? atual.row() : 0;
    switch (acao) {
    case 0: linha = 0; break;
    case 1: linha = qMax(0, linha - 1); break;
    case 2: linha = qMin(linhas - 1, linha + 1); break;
    default: linha = linhas - 1; break;
    }
    grade->setCurrentIndex(m->index(linha, atual.isValid() ? atual.column() : 0));
}

QTableView *novaGrade(const QString &nome, QWidget *parent, bool editavel)
{
    auto *grade = new QTableView(parent);
    grade->setObjectName(nome);
    grade->setEditTriggers(editavel ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                                          | QAbstractItemView::AnyKeyPressed
                                    : QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(editavel ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->verticalHeader()->setDefaultSectionSize(22);
    grade->horizontalHeader()->setHighlightSections(false);
    return grade;
}

// Numbers are shown with the program's decimal comma and read with either.
QString textoNumero(double valor)
{
    QLocale local;
    local.setNumberOptions(QLocale::OmitGroupSeparator);
    return local.toString(valor, 'f', QLocale::FloatingPointShortest);
}

std::optional<double> leNumero(QString texto)
{
    texto = texto.trimmed();
    if (texto.contains(QLatin1Char(','))) {
        texto.remove(QLatin1Char('.'));
        texto.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    bool ok = false;
    const double valor = texto.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return valor;
}

} // namespace

TFrmParametro::TFrmParametro(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmParametro"));
    setWindowTitle(QStringLiteral("[VENDRAL]    <<  P a r a m e t r  o s   d o  S i  s t e m  a   >>"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setTag(this, 11);

    if (DM) {
        m_registro = DM->IBDatabaseParametro().record(QStringLiteral("PARAMETROS"));
        m_tamanhos = ParametroSistema::TamanhosColunas(DM->IBDatabaseParametro(), QStringLiteral("PARAMETROS"));
    }

    auto *raiz = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    raiz->addWidget(PageControl1, 1);

    // Outer page "Parametros" holds the inner pages, tabs at the bottom.
    PageControl2 = new QTabWidget;
    PageControl2->setObjectName(QStringLiteral("PageControl2"));
    PageControl2->setTabPosition(QTabWidget::South);
    PageControl2->addTab(montaPaginaParametros(), QStringLiteral("Parametros"));
    PageControl2->addTab(montaPaginaOutras(), QStringLiteral("Outras Informações"));
    PageControl2->addTab(montaPaginaTef(), QStringLiteral("TEF"));
    PageControl1->addTab(PageControl2, QStringLiteral("Parametros"));
    PageControl1->addTab(montaPaginaVendas(), QStringLiteral("Vendas"));
    PageControl1->addTab(montaPaginaAuxilioVendas(), QStringLiteral("Auxilio Vendas"));
    PageControl1->addTab(montaPaginaComissoes(), QStringLiteral("Comissões"));
    PageControl1->addTab(montaPaginaFiliais(), QStringLiteral("Filiais"));
    PageControl1->addTab(montaPaginaGrade(&DBGridTipoVenda, QStringLiteral("DBGridTipoVenda")),
                         QStringLiteral("Tipo de Pagamento"));
    PageControl1->addTab(montaPaginaGrade(&DBGridTipoDocumento, QStringLiteral("DBGridTipoDocumento")),
                         QStringLiteral("Tipo de Documento"));
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFrmParametro::mostraPagina);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    auto botao = [&](QPushButton *&b, const char *nome, const QString &texto) {
        b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setMinimumWidth(100);
        botoes->addWidget(b);
    };
    botao(BtnEditar, "BtnEditar", QStringLiteral("E&ditar"));
    setTag(BtnEditar, 4);
    botao(BitBtn2, "BitBtn2", QStringLiteral("&Gravar"));
    botao(BtnCancelar, "BtnCancelar", QStringLiteral("&Cancelar"));
    botao(BitBtn3, "BitBtn3", QStringLiteral("&Fechar"));
    raiz->addLayout(botoes);
    connect(BtnEditar, &QPushButton::clicked, this, &TFrmParametro::BtnEditarClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmParametro::BitBtn2Click);
    connect(BtnCancelar, &QPushButton::clicked, this, &TFrmParametro::BtnCancelarClick);
    connect(BitBtn3, &QPushButton::clicked, this, &QDialog::accept);

    // Pop-up menu of the form.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    ExcluirAuxilioVendas = PopupMenu1->addAction(QStringLiteral("Excluir todo o auxilio de vendas"));
    ExcluirAuxilioVendas->setObjectName(QStringLiteral("ExcluirAuxilioVendas"));
    ExcluirComissoes = PopupMenu1->addAction(QStringLiteral("Excluir todas as comissões"));
    ExcluirComissoes->setObjectName(QStringLiteral("ExcluirComissoes"));
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));
    connect(ExcluirAuxilioVendas, &QAction::triggered, this, [this] { ExcluirAuxilioVendasClick(); });
    connect(ExcluirComissoes, &QAction::triggered, this, [this] { ExcluirComissoesClick(); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(mapToGlobal(p)); });

    // Buttons act on Enter themselves (see keyPressEvent), never as the
    // dialog's default.
    for (QPushButton *b : findChildren<QPushButton *>())
        b->setAutoDefault(false);
    for (const char *checado : {"TAXAINSC", "NRLOJA", "IE"})
        controle(QString::fromLatin1(checado))->installEventFilter(this);

    resize(1000, 700);
}

TFrmParametro::~TFrmParametro() = default;

// ---- building ----------------------------------------------------------------------

void TFrmParametro::vincula(const QString &coluna, QWidget *controle)
{
    m_vinculos.push_back({coluna, controle});
}

QWidget *TFrmParametro::controle(const QString &coluna) const
{
    for (const Vinculo &v : m_vinculos)
        if (v.coluna == coluna)
            return v.controle;
    return nullptr;
}

QLineEdit *TFrmParametro::edit(const QString &coluna, const QString &nome)
{
    auto *e = new QLineEdit;
    e->setObjectName(nome.isEmpty() ? QStringLiteral("DBEdit") + coluna : nome);
    if (m_tamanhos.contains(coluna))
        e->setMaxLength(m_tamanhos.value(coluna));
    vincula(coluna, e);
    return e;
}

QComboBox *TFrmParametro::lista(const QString &coluna, const QStringList &itens)
{
    auto *c = new QComboBox;
    c->setObjectName(QStringLiteral("DBCombo") + coluna);
    c->addItems(itens);
    Controles::setDeDados(c); // locked with the edits
    vincula(coluna, c);
    return c;
}

QComboBox *TFrmParametro::simNao(const QString &coluna)
{
    return lista(coluna, {QStringLiteral("SIM"), QStringLiteral("NAO")});
}

QWidget *TFrmParametro::montaPaginaParametros()
{
    auto *pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("TabParametros"));
    auto *coluna = new QVBoxLayout(pagina);

    auto *identidade = new QGridLayout;
    Grade g(identidade, 2);
    g.add(QStringLiteral("Nome"), edit(QStringLiteral("NOME")));
    g.add(QStringLiteral("Razão Social"), edit(QStringLiteral("NOMEFANT")));
    g.add(QStringLiteral("Endereço"), edit(QStringLiteral("ENDERECO")));
    g.add(QStringLiteral("Cidade "), edit(QStringLiteral("TEXTOFINAL")));
    g.add(QStringLiteral("Estado"), lista(QStringLiteral("CIDADE"), SiglasUF()));
    g.add(QStringLiteral("Responsável"), edit(QStringLiteral("RESPONSAVEL")));
    QLineEdit *cgc = g.add(QStringLiteral("CNPJ"), edit(QStringLiteral("CGC")));
    cgc->setMaxLength(32767);
    cgc->setInputMask(QStringLiteral("99.999.999/9999-99;_"));
    g.add(QStringLiteral("Inscrição Estadual"), edit(QStringLiteral("IE")));
    g.add(QStringLiteral("Telefone /Fax"), edit(QStringLiteral("TELEFONE")));
    g.add(QStringLiteral("Celular"), edit(QStringLiteral("FONE")));
    g.add(QStringLiteral("E-mail"), edit(QStringLiteral("EMAIL")));
    g.add(QStringLiteral("Mensagem"), edit(QStringLiteral("MESSAGEM")))
        ->setToolTip(QStringLiteral("Messagem para Nota Fiscal Eletronica."));
    identidade->setColumnStretch(1, 1);
    identidade->setColumnStretch(3, 1);
    coluna->addLayout(identidade);

    auto *numeros = new QGridLayout;
    Grade n(numeros, 4);
    n.add(QStringLiteral("Nr. Caixa"), edit(QStringLiteral("INDICE")))
        ->setToolTip(QStringLiteral("Tem que criar uma Transação com o mesmo codigo do caixa. "
                                    "Cadastre na Opção Cadastro/Transação"));
    n.add(QStringLiteral("N° Empesa"), edit(QStringLiteral("NRLOJA")))
        ->setToolTip(QStringLiteral("Código automático para acessar a empresa na venda, "
                                    "Consulte o Cadastro de Filiais/Empresa"));
    n.add(QStringLiteral("Transação Inicial"), edit(QStringLiteral("CONT")))
        ->setToolTip(QStringLiteral("Nr. Transação Padrão para Emitir Nota Fiscal"));
    n.add(QStringLiteral("Código Plano"), edit(QStringLiteral("TAXAINSC")))
        ->setToolTip(QStringLiteral("Código do Plano Automático para informar na venda"));
    n.add(QStringLiteral("Sequencia Nota Fiscal"), edit(QStringLiteral("ULTMATRICULA")));
    n.add(QStringLiteral("Multa %"), edit(QStringLiteral("MULTA")))
        ->setToolTip(QStringLiteral("Taxa de multa aplicado no valor principal da duplicata "));
    n.add(QStringLiteral("Taxa de Juros Mensal %"), edit(QStringLiteral("JURO")))
        ->setToolTip(QStringLiteral("Informe a Taxa de Juros Mensal  a ser aplicado na baixa ."));
    n.add(QStringLiteral("Limite Desconto%"), edit(QStringLiteral("VALORDESCONTO")));
    n.add(QStringLiteral("Senha Administrador"), edit(QStringLiteral("SENHADESC")))->setEchoMode(QLineEdit::Password);
    n.add(QStringLiteral("Tamanho Cupom"), edit(QStringLiteral("WIDTHCUPOM")));
    n.add(QStringLiteral("Tipo Desconto(P/V)"),
          lista(QStringLiteral("NAOIMPRIMIR"), {QStringLiteral("V"), QStringLiteral("P"), QString()}))
        ->setToolTip(QStringLiteral("Informe o Tipo de Desconto na Venda/Orçamento em Percentual (P)  ou  Valor (V)."));
    n.add(QStringLiteral("Cor Form"), edit(QStringLiteral("CORFORM")));
    n.add(QStringLiteral("Nome Tela"), edit(QStringLiteral("NOMETELA")));
    for (int c = 1; c < 8; c += 2)
        numeros->setColumnStretch(c, 1);
    coluna->addLayout(numeros);

    auto *chaves = new QGroupBox(QStringLiteral("Opções"));
    auto *grade = new QGridLayout(chaves);
    Grade s(grade, 5);
    s.add(QStringLiteral("Funcionamento"), simNao(QStringLiteral("HORAFUNCIONAMENTO")));
    s.add(QStringLiteral("Pedido por Matricial ?"), simNao(QStringLiteral("IMPRIMATRICIAL")));
    s.add(QStringLiteral("Impressora Fiscal"), simNao(QStringLiteral("IMPRIMFISCAL")));
    s.add(QStringLiteral("Libera Vendedor Venda"), simNao(QStringLiteral("NOMEVENDEDOR")));
    s.add(QStringLiteral("Nota Conferência"), simNao(QStringLiteral("MENSAGEMFINAL")));
    s.add(QStringLiteral("Zeros a esquerda"), simNao(QStringLiteral("CODIGOBARRA")));
    s.add(QStringLiteral("Estoque Negativo"), simNao(QStringLiteral("ESTOQUEN")))
        ->setToolTip(QStringLiteral("Somente bloquea estoque negativo se a sigla da Transação for diferente "
                                    "de [OR], referente a Orçamento."));
    s.add(QStringLiteral("Aceita Desconto"), simNao(QStringLiteral("ACEITADESC")));
    s.add(QStringLiteral("Outros/ P. Delet"), simNao(QStringLiteral("OUTROS")));
    s.add(QStringLiteral("Compras"), simNao(QStringLiteral("COMPRAS")));
    s.add(QStringLiteral("Optometria"), simNao(QStringLiteral("OPTOMETRIA")));
    s.add(QStringLiteral("Novo Reg."), simNao(QStringLiteral("NOVOREGISTRO")));
    s.add(QStringLiteral("Exibi Log Mar"), simNao(QStringLiteral("EXIBE_LOGOMARCA")));
    s.add(QStringLiteral("Proposta"), simNao(QStringLiteral("PROPOSTA")));
    s.add(QStringLiteral("Comis. Cobrador"), simNao(QStringLiteral("COMISS_COBRADOR")));
    s.add(QStringLiteral("Limite Credito"), simNao(QStringLiteral("LIMITE_CREDITO")));
    s.add(QStringLiteral("Backup"), simNao(QStringLiteral("BACKUP")));
    coluna->addWidget(chaves);

    auto *memo = new QPlainTextEdit;
    memo->setObjectName(QStringLiteral("DBMemoTEXTOPROMOCIONAL"));
    memo->setMaximumHeight(70);
    vincula(QStringLiteral("TEXTOPROMOCIONAL"), memo);
    auto *rotulo = new QLabel(QStringLiteral("Texto Promocional"));
    rotulo->setBuddy(memo);
    coluna->addWidget(rotulo);
    coluna->addWidget(memo);
    coluna->addStretch(1);
    return pagina;
}

QWidget *TFrmParametro::montaPaginaOutras()
{
    auto *pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("TabOutrasInformacoes"));
    auto *coluna = new QVBoxLayout(pagina);

    auto *campos = new QGridLayout;
    Grade g(campos, 3);
    QLineEdit *indice = g.add(QStringLiteral("Nr. Caixa"), edit(QStringLiteral("INDICE"), QStringLiteral("DBEditINDICE2")));
    indice->setToolTip(QStringLiteral("Tem que criar uma Transação com o mesmo codigo do caixa. "
                                      "Cadastre na Opção Cadastro/Transação"));
    QLineEdit *cont = g.add(QStringLiteral("Transação Inicial"), edit(QStringLiteral("CONT"), QStringLiteral("DBEditCONT2")));
    cont->setToolTip(QStringLiteral("Nr. Caixa Vinculado a Transação, isto no PDV"));
    g.add(QStringLiteral("Transação p/Fecha Nota (Baixa)"), edit(QStringLiteral("NUMPROVAS")))
        ->setToolTip(QStringLiteral("Nr. da Transação padrão para Fechar Notas na Rotina Baixa"));
    QLineEdit *tipo = g.add(QStringLiteral("Tipo Estabelecimento Loja(L), Farmácia (F)"),
                            edit(QStringLiteral("TIPO_ESTABELECIMENTO")));
    connect(tipo, &QLineEdit::textEdited, tipo, [tipo](const QString &t) {
        const int pos = tipo->cursorPosition();
        tipo->setText(t.toUpper());
        tipo->setCursorPosition(pos);
    });
    g.add(QStringLiteral("Taxa de Juros :"), edit(QStringLiteral("TAXA_JUROS")));
    g.add(QStringLiteral("Qtd Linha Orcamento"), EditQuantLinhaOrcamento = new QLineEdit);
    EditQuantLinhaOrcamento->setObjectName(QStringLiteral("EditQuantLinhaOrcamento"));
    g.add(QStringLiteral("Local Backup"), edit(QStringLiteral("LOCALBEKUP")), 3);
    g.add(QStringLiteral("Local de Restauração"), edit(QStringLiteral("LOCALRESTORE")), 3);
    g.add(QStringLiteral("Desconto Prestação"), simNao(QStringLiteral("ACEITA_DESC_ANTES")));
    g.add(QStringLiteral("Total Desconto %"), edit(QStringLiteral("VALOR_DESC_ANTES")));
    g.novaLinha();
    g.add(QStringLiteral("Itens OBS Venda"), simNao(QStringLiteral("OBS_VENDA")));
    g.add(QStringLiteral("Cor Venda"), simNao(QStringLiteral("COR_VENDA")));
    g.add(QStringLiteral("Utiliza Série"), simNao(QStringLiteral("UTILIZA_SERIE")));
    g.add(QStringLiteral("Exibe Observ."), simNao(QStringLiteral("EXIBE_OBS")));
    g.add(QStringLiteral("Cod Digitado"), simNao(QStringLiteral("CODIGO_DIGITADO")));
    g.add(QStringLiteral("Carnê Pre-Impre"), simNao(QStringLiteral("UTILIZA_PRE_IMP_CARNE")));
    for (int c = 1; c < 6; c += 2)
        campos->setColumnStretch(c, 1);
    coluna->addLayout(campos);

    // The two columns shown on both pages follow each other.
    auto espelha = [](QLineEdit *a, QLineEdit *b) {
        QObject::connect(a, &QLineEdit::textEdited, b, &QLineEdit::setText);
        QObject::connect(b, &QLineEdit::textEdited, a, &QLineEdit::setText);
    };
    espelha(qobject_cast<QLineEdit *>(controle(QStringLiteral("INDICE"))), indice);
    espelha(qobject_cast<QLineEdit *>(controle(QStringLiteral("CONT"))), cont);

    auto *grupos = new QHBoxLayout;
    auto *impressora = new QGroupBox(QStringLiteral("Tipo Impressora Fiscal"));
    impressora->setObjectName(QStringLiteral("DBRadioGroupTIPOIMPRES"));
    auto *radios = new QVBoxLayout(impressora);
    m_tipoImpressora = new QButtonGroup(impressora);
    const QList<QPair<int, QString>> tipos{{1, QStringLiteral("Dataregis")},   {2, QStringLiteral("Bematech")},
                                           {3, QStringLiteral("Daruma")},      {4, QStringLiteral("Sweda ST120")},
                                           {6, QStringLiteral("Elgin FIT")}};
    for (const auto &[id, texto] : tipos) {
        auto *r = new QRadioButton(texto, impressora);
        r->setObjectName(QStringLiteral("RadioTIPOIMPRES%1").arg(id));
        m_tipoImpressora->addButton(r, id);
        radios->addWidget(r);
    }
    vincula(QStringLiteral("TIPOIMPRES"), impressora);
    grupos->addWidget(impressora);

    auto *finalizadoras = new QGroupBox(QStringLiteral("FINALIZADORAS IMPRESSORA FISCAL"));
    auto *gf = new QGridLayout(finalizadoras);
    Grade f(gf, 2);
    f.add(QStringLiteral("Dinheiro"), edit(QStringLiteral("PGT_DINHEIRO")));
    f.add(QStringLiteral("Cheque"), edit(QStringLiteral("PGT_CHEQUE")));
    f.add(QStringLiteral("Cartao"), edit(QStringLiteral("PGT_CARTAO")));
    f.add(QStringLiteral("Prazo"), edit(QStringLiteral("PGT_PRAZO")));
    grupos->addWidget(finalizadoras);
    grupos->addStretch(1);
    coluna->addLayout(grupos);

    auto *acento = new QHBoxLayout;
    BtnRetiraAcento = new QPushButton(QStringLiteral("Retira Acento dos Cadastros"));
    BtnRetiraAcento->setObjectName(QStringLiteral("BtnRetiraAcento"));
    BtnRetiraAcento->setToolTip(QStringLiteral("Retira Acento dos Cadastros: Produtos, Clientes, CFOP e Fornecedores"));
    connect(BtnRetiraAcento, &QPushButton::clicked, this, [this] { RetiraAcento(); });
    acento->addWidget(BtnRetiraAcento);
    acento->addStretch(1);
    coluna->addLayout(acento);
    coluna->addStretch(1);
    return pagina;
}

QWidget *TFrmParametro::montaPaginaTef()
{
    auto *pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("TabTEF"));
    m_tefPagina = pagina;
    auto *coluna = new QVBoxLayout(pagina);
    auto grupo = [&](const QString &titulo, QLineEdit *&req, const char *nomeReq, const QString &rotReq,
                     const QString &padraoReq, QLineEdit *&resp, const char *nomeResp, const QString &rotResp,
                     const QString &padraoResp) {
        auto *g = new QGroupBox(titulo);
        auto *grade = new QGridLayout(g);
        Grade l(grade, 1);
        req = l.add(rotReq, new QLineEdit(padraoReq));
        req->setObjectName(QString::fromLatin1(nomeReq));
        resp = l.add(rotResp, new QLineEdit(padraoResp));
        resp->setObjectName(QString::fromLatin1(nomeResp));
        grade->setColumnStretch(1, 1);
        coluna->addWidget(g);
    };
    grupo(QStringLiteral("Tef Dial / IP"), EditTef_dial_Req, "EditTef_dial_Req",
          QStringLiteral("Caminho de Requisição TEF_Dial  / IP"), QStringLiteral("C:\\TEF_DIAL\\REQ\\"),
          EditTef_dial_Resp, "EditTef_dial_Resp", QStringLiteral("Caminho de Resposta TEF_Dial /  IP"),
          QStringLiteral("C:\\TEF_DIAL\\RESP\\"));
    grupo(QStringLiteral("Credi-Shop"), EditCrediShop_Req, "EditCrediShop_Req",
          QStringLiteral("Caminho de Requisição Credi Shop"), QStringLiteral("C:\\TEF_CSHP\\REQ\\"),
          EditCrediShop_Resp, "EditCrediShop_Resp", QStringLiteral("Caminho de Resposta Credi Shop"),
          QStringLiteral("C:\\TEF_CSHP\\RESP\\"));
    grupo(QStringLiteral("Hiper Card - Hiperlink"), EditHiper_Req, "EditHiper_Req",
          QStringLiteral("Caminho de Requisição Hiper Card"), QStringLiteral("C:\\HIPERTEF\\REQ\\"), EditHiper_Resp,
          "EditHiper_Resp", QStringLiteral("Caminho de Resposta Hiper Card"), QStringLiteral("C:\\HIPERTEF\\RESP\\"));
    grupo(QStringLiteral("TECBAN"), EDITTECBAN_REQ, "EDITTECBAN_REQ", QStringLiteral("Caminho de Requisição TECBAN"),
          QStringLiteral("C:\\TEF_DISC\\REQ\\"), EDITTECBAN_RESP, "EDITTECBAN_RESP",
          QStringLiteral("Caminho de Resposta TECBAN"), QStringLiteral("C:\\TEF_DISC\\RESP\\"));
    coluna->addStretch(1);
    return pagina;
}

QWidget *TFrmParametro::montaPaginaVendas()
{
    auto *pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("TabVendas"));
    auto *coluna = new QVBoxLayout(pagina);
    DBGridVendas = novaGrade(QStringLiteral("DBGridVendas"), pagina, false);
    DBGridItens = novaGrade(QStringLiteral("DBGridItens"), pagina, false);
    coluna->addWidget(DBGridVendas, 3);
    coluna->addWidget(DBGridItens, 2);
    coluna->addWidget(navegador(QStringLiteral("DBNavigator1"), [this](int a) { moveGrade(DBGridVendas, a); }, pagina));
    m_vendas = new QSqlQueryModel(this);
    m_itens = new QSqlQueryModel(this);
    DBGridVendas->setModel(m_vendas);
    DBGridItens->setModel(m_itens);
    connect(DBGridVendas->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { atualizaItens(); });
    return pagina;
}

QWidget *TFrmParametro::montaPaginaAuxilioVendas()
{
    auto *pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("TabAuxilioVendas"));
    auto *coluna = new QVBoxLayout(pagina);
    DBGridAuxilioVenda = novaGrade(QStringLiteral("DBGridAuxilioVenda"), pagina, true);
    coluna->addWidget(DBGridAuxilioVenda, 1);
    coluna->addWidget(
        navegador(QStringLiteral("DBNavigator2"), [this](int a) { moveGrade(DBGridAuxilioVenda, a); }, pagina));
    return pagina;
}

QWidget *TFrmParametro::montaPaginaComissoes()
{
    auto *pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("TabComissoes"));
    auto *coluna = new QVBoxLayout(pagina);
    auto *titulo = new QLabel(QStringLiteral("Tabela Auxilio"), pagina);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    coluna->addWidget(titulo);
    DBGridAuxilio = novaGrade(QStringLiteral("DBGridAuxilio"), pagina, true);
    coluna->addWidget(DBGridAuxilio, 1);
    m_comissao = new QSqlQueryModel(this);
    auto *linhaComissao = new QHBoxLayout;
    linhaComissao->addWidget(new QLabel(QStringLiteral("Comissões:"), pagina));
    linhaComissao->addWidget(navegador(
        QStringLiteral("DBNavigator3"),
        [this](int a) {
            while (m_comissao->canFetchMore())
                m_comissao->fetchMore();
            const int n = m_comissao->rowCount();
            if (n == 0)
                return;
            m_linhaComissao = a == 0 ? 0 : a == 1 ? qMax(0, m_linhaComissao - 1)
                                       : a == 2 ? qMin(n - 1, m_linhaComissao + 1)
                                                : n - 1;
        },
        pagina), 1);
    coluna->addLayout(linhaComissao);
    return pagina;
}

QWidget *TFrmParametro::montaPaginaFiliais()
{
    auto *pagina = new QWidget;
    pagina->setObjectName(QStringLiteral("TabFiliais"));
    auto *linha = new QHBoxLayout(pagina);

    // The company header lines and logo.
    auto *empresa = new QGroupBox(QStringLiteral("Empresa"), pagina);
    auto *ce = new QVBoxLayout(empresa);
    auto *campos = new QGridLayout;
    Grade g(campos, 1);
    m_empresa = new QSqlTableModel(this, DM ? DM->IBDatabase1() : QSqlDatabase());
    m_mapaEmpresa = new QDataWidgetMapper(this);
    m_mapaEmpresa->setSubmitPolicy(QDataWidgetMapper::ManualSubmit);
    auto campoEmpresa = [&](const QString &coluna, const QString &rotulo) {
        auto *e = g.add(rotulo, new QLineEdit);
        e->setObjectName(QStringLiteral("DBEditEmp") + coluna);
        e->setMaxLength(70);
        e->setProperty("coluna", coluna);
        return e;
    };
    QLineEdit *codigo = campoEmpresa(QStringLiteral("CODEMPRESA"), QStringLiteral("Código"));
    codigo->setReadOnly(true); // the key other tables refer to
    codigo->setMaximumWidth(90);
    campoEmpresa(QStringLiteral("NOME1"), QStringLiteral("Descrição1"));
    campoEmpresa(QStringLiteral("NOME2"), QStringLiteral("Descrição 2"));
    campoEmpresa(QStringLiteral("NOME3"), QStringLiteral("Descrição 3"));
    campoEmpresa(QStringLiteral("NOME4"), QStringLiteral("Descrição 4"));
    campoEmpresa(QStringLiteral("NOME5"), QStringLiteral("Descrição 5"));
    campos->setColumnStretch(1, 1);
    ce->addLayout(campos);

    DBImage1 = new QLabel(empresa);
    DBImage1->setObjectName(QStringLiteral("DBImage1"));
    DBImage1->setFrameShape(QFrame::StyledPanel);
    DBImage1->setFixedSize(240, 120);
    DBImage1->setScaledContents(true);
    auto *logo = new QHBoxLayout;
    logo->addWidget(DBImage1);
    auto *botoesLogo = new QVBoxLayout;
    BtnAlterarLogotipo = new QPushButton(QStringLiteral("Alterar Logotipo >>"), empresa);
    BtnAlterarLogotipo->setObjectName(QStringLiteral("BtnAlterarLogotipo"));
    BtnCopiarParametro = new QPushButton(QStringLiteral("Copia&r Parâmetro"), empresa);
    BtnCopiarParametro->setObjectName(QStringLiteral("BtnCopiarParametro"));
    BtnGravar = new QPushButton(QStringLiteral("&Gravar"), empresa);
    BtnGravar->setObjectName(QStringLiteral("BtnGravar"));
    setTag(BtnGravar, 3);
    botoesLogo->addWidget(BtnAlterarLogotipo);
    botoesLogo->addWidget(BtnCopiarParametro);
    botoesLogo->addWidget(BtnGravar);
    botoesLogo->addStretch(1);
    logo->addLayout(botoesLogo);
    logo->addStretch(1);
    ce->addLayout(logo);

    auto *navegacao = new QHBoxLayout;
    auto nav = [&](QPushButton *&b, const char *nome, const char *texto, const char *dica) {
        b = new QPushButton(QString::fromLatin1(texto), empresa);
        b->setObjectName(QString::fromLatin1(nome));
        b->setToolTip(QString::fromUtf8(dica));
        navegacao->addWidget(b);
    };
    nav(BtnPrimeiro, "BtnPrimeiro", "|<", "Primeiro");
    nav(BtnAnterior, "BtnAnterior", "<", "Anterior");
    nav(BtnProximo, "BtnProximo", ">", "Próximo");
    nav(BtnUltimo, "BtnUltimo", ">|", "Último");
    navegacao->addStretch(1);
    ce->addLayout(navegacao);
    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(empresa);
    esquerda->addStretch(1);
    linha->addLayout(esquerda, 3);

    auto vai = [this](int acao) {
        if (!m_empresa || m_empresa->rowCount() == 0)
            return;
        m_mapaEmpresa->submit(); // keeps what was typed in this row for the next save
        const int n = m_empresa->rowCount();
        int atual = m_mapaEmpresa->currentIndex();
        atual = acao == 0 ? 0 : acao == 1 ? qMax(0, atual - 1) : acao == 2 ? qMin(n - 1, atual + 1) : n - 1;
        m_mapaEmpresa->setCurrentIndex(atual);
    };
    connect(BtnPrimeiro, &QPushButton::clicked, this, [vai] { vai(0); });
    connect(BtnAnterior, &QPushButton::clicked, this, [vai] { vai(1); });
    connect(BtnProximo, &QPushButton::clicked, this, [vai] { vai(2); });
    connect(BtnUltimo, &QPushButton::clicked, this, [vai] { vai(3); });
    connect(m_mapaEmpresa, &QDataWidgetMapper::currentIndexChanged, this, [this] { mostraLogotipo(); });
    connect(BtnGravar, &QPushButton::clicked, this, [this] { GravaEmpresa(); });
    connect(BtnCopiarParametro, &QPushButton::clicked, this, [this] { CopiaParametro(); });
    connect(BtnAlterarLogotipo, &QPushButton::clicked, this, [this] {
        const QString arquivo = EscolhaArquivo::abrir(this, QStringLiteral("Arquivos Bitmap|*.BMP;*.bmp"));
        if (!arquivo.isEmpty())
            AlteraLogotipo(arquivo);
    });

    // The server address file and this machine.
    auto *direita = new QVBoxLayout;
    auto *ip = new QGroupBox(QStringLiteral("Alterar IP do Servidor"), pagina);
    auto *gi = new QVBoxLayout(ip);
    auto *li = new QHBoxLayout;
    auto *rotuloIp = new QLabel(QStringLiteral("IP"), ip);
    li->addWidget(rotuloIp);
    Edit1 = new QLineEdit(ip);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    rotuloIp->setBuddy(Edit1);
    li->addWidget(Edit1, 1);
    Button1 = new QPushButton(QStringLiteral("Alterar"), ip);
    Button1->setObjectName(QStringLiteral("Button1"));
    li->addWidget(Button1);
    gi->addLayout(li);
    Memo1 = new QPlainTextEdit(QStringLiteral("Sem IP"), ip);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setMaximumHeight(80);
    gi->addWidget(Memo1);
    direita->addWidget(ip);
    connect(Button1, &QPushButton::clicked, this, [this] { AlteraIpServidor(); });

    auto *maquina = new QGroupBox(QStringLiteral("IP e nome desta Máquina"), pagina);
    auto *gm = new QVBoxLayout(maquina);
    Memo2 = new QPlainTextEdit(maquina);
    Memo2->setObjectName(QStringLiteral("Memo2"));
    Memo2->setReadOnly(true);
    Memo2->setMaximumHeight(60);
    gm->addWidget(Memo2);
    direita->addWidget(maquina);

    SpeedButton1 = new QPushButton(QStringLiteral("Verificação de telas"), pagina);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setEnabled(RegistroTelas::registrada(VerificaTela));
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { RegistroTelas::abre(VerificaTela, this); });
    direita->addWidget(SpeedButton1, 0, Qt::AlignLeft);
    direita->addStretch(1);
    linha->addLayout(direita, 2);
    return pagina;
}

QWidget *TFrmParametro::montaPaginaGrade(QTableView **grade, const QString &nome)
{
    auto *pagina = new QWidget;
    auto *coluna = new QVBoxLayout(pagina);
    *grade = novaGrade(nome, pagina, false);
    coluna->addWidget(*grade);
    return pagina;
}

// ---- showing -----------------------------------------------------------------------

void TFrmParametro::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        FormShow();
}

void TFrmParametro::FormShow()
{
    mostraChavesConfp(ParametroSistema::LeChavesConfp());
    BloqueiaCampos();
    abreTabelas();
    leParametros();
    mostraIpServidor();
    mostraMaquina();
}

void TFrmParametro::mostraChavesConfp(const QMap<QString, QString> &valores)
{
    m_chavesLidas = valores;
    const QList<QLineEdit *> edits{EditTef_dial_Req,  EditTef_dial_Resp, EditCrediShop_Req, EditCrediShop_Resp,
                                   EditHiper_Req,     EditHiper_Resp,    EDITTECBAN_REQ,    EDITTECBAN_RESP};
    const QStringList chaves = Config::tefKeys();
    for (int i = 0; i < edits.size(); ++i)
        edits[i]->setText(valores.value(chaves[i]));
    EditQuantLinhaOrcamento->setText(valores.value(ParametroSistema::ChaveQtdLinha));
}

QMap<QString, QString> TFrmParametro::chavesDosCampos() const
{
    const QList<QLineEdit *> edits{EditTef_dial_Req,  EditTef_dial_Resp, EditCrediShop_Req, EditCrediShop_Resp,
                                   EditHiper_Req,     EditHiper_Resp,    EDITTECBAN_REQ,    EDITTECBAN_RESP};
    const QStringList chaves = Config::tefKeys();
    QMap<QString, QString> valores;
    for (int i = 0; i < edits.size(); ++i)
        valores.insert(chaves[i], edits[i]->text());
    valores.insert(ParametroSistema::ChaveQtdLinha, EditQuantLinhaOrcamento->text());
    return valores;
}

void TFrmParametro::leParametros()
{
    if (!DM)
        return;
    QVariantMap valores = DM->parametros();
    // The field shows the last invoice number, kept equal to the counter.
    try {
        m_sequencia = ParametroSistema::SequenciaNotaFiscal();
    } catch (const DbError &) {
        m_sequencia.reset(); // the field then keeps what the parameters hold
    }
    if (m_sequencia) {
        const QString texto = QString::number(*m_sequencia);
        if (valores.value(QStringLiteral("ULTMATRICULA")).toString() != texto
            && DM->gravaParametro(QStringLiteral("ULTMATRICULA"), texto, nullptr))
            valores.insert(QStringLiteral("ULTMATRICULA"), texto);
    }
    m_valores = valores;
    mostraValores(valores);
}

void TFrmParametro::mostraValores(const QVariantMap &valores)
{
    for (const Vinculo &v : m_vinculos) {
        const QVariant valor = valores.value(v.coluna);
        if (auto *e = qobject_cast<QLineEdit *>(v.controle)) {
            QString texto;
            if (!valor.isNull()) {
                if (valor.typeId() == QMetaType::Double)
                    texto = textoNumero(valor.toDouble());
                else
                    texto = valor.toString();
            }
            if (!e->inputMask().isEmpty())
                texto = SoNumeros(texto);
            e->setText(texto);
        } else if (auto *c = qobject_cast<QComboBox *>(v.controle)) {
            const QString texto = valor.toString();
            int i = c->findText(texto);
            if (i < 0) {
                c->addItem(texto);
                i = c->count() - 1;
            }
            c->setCurrentIndex(i);
        } else if (auto *m = qobject_cast<QPlainTextEdit *>(v.controle)) {
            m->setPlainText(valor.typeId() == QMetaType::QByteArray ? QString::fromUtf8(valor.toByteArray())
                                                                    : valor.toString());
        } else if (qobject_cast<QGroupBox *>(v.controle) && m_tipoImpressora) {
            // A report-printer mode in the same column leaves every button off.
            m_tipoImpressora->setExclusive(false);
            for (QAbstractButton *b : m_tipoImpressora->buttons())
                b->setChecked(false);
            m_tipoImpressora->setExclusive(true);
            if (QAbstractButton *b = m_tipoImpressora->button(valor.toInt()); b && !valor.isNull())
                b->setChecked(true);
        }
    }
}

bool TFrmParametro::valoresDosCampos(QVariantMap *valores, QString *mensagem, QWidget **controleErro) const
{
    QSet<QString> feitos;
    for (const Vinculo &v : m_vinculos) {
        if (feitos.contains(v.coluna))
            continue;
        feitos.insert(v.coluna);
        const QVariant antigo = m_valores.value(v.coluna);
        const int tipo = m_registro.field(v.coluna).metaType().id();
        QString texto;
        if (auto *e = qobject_cast<QLineEdit *>(v.controle)) {
            texto = e->inputMask().isEmpty() ? e->text() : SoNumeros(e->text());
        } else if (auto *c = qobject_cast<QComboBox *>(v.controle)) {
            texto = c->currentText();
        } else if (auto *m = qobject_cast<QPlainTextEdit *>(v.controle)) {
            texto = m->toPlainText();
        } else if (qobject_cast<QGroupBox *>(v.controle) && m_tipoImpressora) {
            const int id = m_tipoImpressora->checkedId();
            valores->insert(v.coluna, id >= 0 ? QVariant(id) : antigo);
            continue;
        }

        if (tipo == QMetaType::Double || tipo == QMetaType::Int || tipo == QMetaType::LongLong) {
            if (texto.trimmed().isEmpty()) {
                valores->insert(v.coluna, QVariant(m_registro.field(v.coluna).metaType()));
                continue;
            }
            const std::optional<double> numero = leNumero(texto);
            const bool inteiro = tipo != QMetaType::Double;
            if (!numero || (inteiro && *numero != double(qlonglong(*numero)))) {
                if (mensagem)
                    *mensagem = QStringLiteral("Valor inválido em \"%1\": \"%2\".\nInforme %3.")
                                    .arg(v.controle->property("rotulo").toString(), texto,
                                         inteiro ? QStringLiteral("um número inteiro") : QStringLiteral("um número"));
                if (controleErro)
                    *controleErro = v.controle;
                return false;
            }
            if (inteiro)
                valores->insert(v.coluna, qlonglong(*numero));
            else
                valores->insert(v.coluna, *numero);
            continue;
        }
        // Text: an empty field that was never filled stays empty (NULL).
        if (texto.isEmpty() && antigo.isNull())
            valores->insert(v.coluna, QVariant(QMetaType::fromType<QString>()));
        else
            valores->insert(v.coluna, texto);
    }
    return true;
}

void TFrmParametro::abreTabelas()
{
    if (!DM)
        return;
    QSqlDatabase db = DM->IBDatabase1();

    m_tipoDocumento = m_tipoDocumento ? m_tipoDocumento : new QSqlQueryModel(this);
    m_tipoDocumento->setQuery(QStringLiteral("SELECT CODIGO, DESCRICAO, TIPO_NOTA, ESTOQUE, EMITENTE, PRECO, QTD_ITENS "
                                             "FROM TIPODOCUMENTO WHERE EMITENTE<>'TODOS' ORDER BY CODIGO"),
                              db);
    m_tipoDocumento->setHeaderData(0, Qt::Horizontal, QStringLiteral("Código"));
    m_tipoDocumento->setHeaderData(1, Qt::Horizontal, QStringLiteral("Descrição"));
    DBGridTipoDocumento->setModel(m_tipoDocumento);
    DBGridTipoDocumento->resizeColumnsToContents();
    moveGrade(DBGridTipoDocumento, 3);

    m_tipoVenda = m_tipoVenda ? m_tipoVenda : new QSqlQueryModel(this);
    m_tipoVenda->setQuery(QStringLiteral("SELECT NUMERO, DESCRICAO, ENVIA_CAIXA, FATOR FROM TIPOVENDA ORDER BY NUMERO"),
                          db);
    m_tipoVenda->setHeaderData(0, Qt::Horizontal, QStringLiteral("Código"));
    m_tipoVenda->setHeaderData(1, Qt::Horizontal, QStringLiteral("Descrição"));
    m_tipoVenda->setHeaderData(2, Qt::Horizontal, QStringLiteral("Envia Caixa"));
    DBGridTipoVenda->setModel(m_tipoVenda);
    DBGridTipoVenda->resizeColumnsToContents();

    m_vendas->setQuery(QStringLiteral("SELECT * FROM ORCAMENTO ORDER BY CODORCAMENTO"), db);
    DBGridVendas->resizeColumnsToContents();
    atualizaItens();

    auto editavel = [&](QSqlTableModel *&modelo, const QString &tabela, const QStringList &colunas,
                        QTableView *grade) {
        if (!modelo) {
            modelo = new QSqlTableModel(this, db);
            modelo->setTable(tabela);
            modelo->setEditStrategy(QSqlTableModel::OnManualSubmit);
            connect(modelo, &QSqlTableModel::dataChanged, this, [this, modelo] {
                // Each change is saved as soon as it is made, or undone.
                if (!modelo->submitAll()) {
                    const QString erro = modelo->lastError().text();
                    modelo->revertAll();
                    Dialogs::error(erro, QString(), this);
                }
            });
            grade->setModel(modelo);
        }
        modelo->select();
        const QSqlRecord rec = modelo->record();
        for (int i = 0; i < rec.count(); ++i)
            grade->setColumnHidden(i, !colunas.isEmpty() && !colunas.contains(rec.fieldName(i)));
        grade->resizeColumnsToContents();
    };
    editavel(m_auxilioVenda, QStringLiteral("AUXILIOVENDA"),
             {QStringLiteral("NUMERO"), QStringLiteral("PRODUTO"), QStringLiteral("QUANT"),
              QStringLiteral("CODIGOPROD"), QStringLiteral("VALOR")},
             DBGridAuxilioVenda);
    editavel(m_auxilio, QStringLiteral("AUXILIO"), {}, DBGridAuxilio);
    m_comissao->setQuery(QStringLiteral("SELECT NRCUPOM FROM COMISSAO"), db);
    m_linhaComissao = m_comissao->rowCount() > 0 ? 0 : -1;

    abreEmpresa();
}

void TFrmParametro::atualizaItens()
{
    if (!DM || !m_vendas)
        return;
    const QModelIndex atual = DBGridVendas->currentIndex();
    const int coluna = m_vendas->record().indexOf(QStringLiteral("CODORCAMENTO"));
    const QVariant codigo = atual.isValid() && coluna >= 0 ? m_vendas->index(atual.row(), coluna).data() : QVariant();
    QSqlQuery q(DM->IBDatabase1());
    q.prepare(QStringLiteral("SELECT * FROM ITENS WHERE COD_ITE_OR = ? ORDER BY COD_ID"));
    q.addBindValue(codigo.isValid() ? codigo.toLongLong() : -1);
    q.exec();
    m_itens->setQuery(std::move(q));
    DBGridItens->resizeColumnsToContents();
}

void TFrmParametro::abreEmpresa()
{
    if (!m_empresa)
        return;
    const QVariant atual = empresaAtual();
    if (m_empresa->tableName().isEmpty()) {
        m_empresa->setTable(QStringLiteral("EMPRESA"));
        m_empresa->setEditStrategy(QSqlTableModel::OnManualSubmit);
        m_empresa->setSort(0, Qt::AscendingOrder);
        m_mapaEmpresa->setModel(m_empresa);
        for (QLineEdit *e : findChildren<QLineEdit *>()) {
            const QString coluna = e->property("coluna").toString();
            if (!coluna.isEmpty())
                m_mapaEmpresa->addMapping(e, m_empresa->fieldIndex(coluna));
        }
    }
    m_empresa->select();
    // Stays on the company on view; the first time, on the installation's
    // company.
    QString alvo = atual.isValid() ? atual.toString() : QString();
    if (alvo.isEmpty() && DM)
        alvo = DM->parametro(QStringLiteral("NRLOJA")).toString();
    const int coluna = m_empresa->fieldIndex(QStringLiteral("CODEMPRESA"));
    int linha = 0;
    for (int i = 0; i < m_empresa->rowCount(); ++i)
        if (m_empresa->index(i, coluna).data().toString() == alvo.trimmed())
            linha = i;
    m_mapaEmpresa->setCurrentIndex(m_empresa->rowCount() > 0 ? linha : -1);
    mostraLogotipo();
}

QVariant TFrmParametro::empresaAtual() const
{
    if (!m_empresa || m_mapaEmpresa->currentIndex() < 0 || m_empresa->rowCount() == 0)
        return {};
    return m_empresa->index(m_mapaEmpresa->currentIndex(), m_empresa->fieldIndex(QStringLiteral("CODEMPRESA"))).data();
}

bool TFrmParametro::localizaEmpresa(const QString &codigo)
{
    bool ok = false;
    const qlonglong numero = codigo.trimmed().toLongLong(&ok);
    if (!ok || !m_empresa)
        return false;
    const int coluna = m_empresa->fieldIndex(QStringLiteral("CODEMPRESA"));
    for (int linha = 0; linha < m_empresa->rowCount(); ++linha) {
        if (m_empresa->index(linha, coluna).data().toLongLong() == numero) {
            if (m_mapaEmpresa->currentIndex() != linha) {
                m_mapaEmpresa->submit();
                m_mapaEmpresa->setCurrentIndex(linha);
            }
            return true;
        }
    }
    return false;
}

void TFrmParametro::mostraLogotipo()
{
    QPixmap figura;
    if (m_empresa && m_mapaEmpresa->currentIndex() >= 0) {
        const QByteArray dados =
            m_empresa->index(m_mapaEmpresa->currentIndex(), m_empresa->fieldIndex(QStringLiteral("LOGOMARCA")))
                .data()
                .toByteArray();
        figura.loadFromData(dados);
    }
    DBImage1->setPixmap(figura);
}

bool TFrmParametro::salvaEmpresa(QString *erro)
{
    if (!m_empresa || !DM)
        return false;
    m_mapaEmpresa->submit();
    if (!m_empresa->isDirty())
        return true;
    const int linha = m_mapaEmpresa->currentIndex();
    // Each row is one statement in the driver's own transaction: a model's
    // statements cannot outlive an explicit transaction of Qt's Firebird
    // driver (the next save would fail).
    if (!m_empresa->submitAll()) {
        if (erro)
            *erro = m_empresa->lastError().text();
        // The rows stay as typed, to be corrected and saved again.
        return false;
    }
    m_mapaEmpresa->setCurrentIndex(qMin(linha, m_empresa->rowCount() - 1));
    return true;
}

bool TFrmParametro::GravaEmpresa()
{
    QString erro;
    if (!salvaEmpresa(&erro)) {
        Dialogs::error(erro, QString(), this);
        return false;
    }
    Dialogs::show(QStringLiteral("Registro atualizado com sucesso!!"), QString(), this);
    return true;
}

bool TFrmParametro::CopiaParametro()
{
    if (!m_empresa || m_empresa->rowCount() == 0 || m_mapaEmpresa->currentIndex() < 0)
        return false;
    if (!Dialogs::ask(QStringLiteral("Transporta Parâmetro"), QStringLiteral("Deseja Prosseguir?"), true, this))
        return false;
    QVariantMap parametros;
    QString mensagem;
    QWidget *errado = nullptr;
    if (!valoresDosCampos(&parametros, &mensagem, &errado)) {
        Dialogs::warning(mensagem, QString(), this);
        focaComAtraso(errado);
        return false;
    }
    m_mapaEmpresa->submit();
    const int linha = m_mapaEmpresa->currentIndex();
    const QVariantMap linhas = ParametroSistema::LinhasCabecalho(parametros);
    for (auto it = linhas.begin(); it != linhas.end(); ++it)
        m_empresa->setData(m_empresa->index(linha, m_empresa->fieldIndex(it.key())), it.value().toString().left(70));
    m_mapaEmpresa->setCurrentIndex(linha);
    QString erro;
    if (!salvaEmpresa(&erro)) {
        Dialogs::error(erro, QString(), this);
        return false;
    }
    return true;
}

bool TFrmParametro::AlteraLogotipo(const QString &arquivo)
{
    if (!m_empresa || m_empresa->rowCount() == 0 || m_mapaEmpresa->currentIndex() < 0)
        return false;
    const QByteArray dados = Form::leImagem(arquivo, this);
    if (dados.isEmpty())
        return false;
    m_mapaEmpresa->submit();
    const int linha = m_mapaEmpresa->currentIndex();
    m_empresa->setData(m_empresa->index(linha, m_empresa->fieldIndex(QStringLiteral("LOGOMARCA"))), dados);
    QString erro;
    if (!salvaEmpresa(&erro)) {
        Dialogs::error(erro, QString(), this);
        return false;
    }
    mostraLogotipo();
    return true;
}

void TFrmParametro::mostraIpServidor()
{
    if (QFile::exists(Config::ipServidorPath()))
        Memo1->setPlainText(Config::ipServidorLines().join(QLatin1Char('\n')));
}

void TFrmParametro::AlteraIpServidor()
{
    if (Edit1->text().isEmpty())
        return;
    Memo1->setPlainText(Edit1->text());
    QString erro;
    if (!Config::setIpServidor(Memo1->toPlainText(), &erro))
        Dialogs::error(erro, QString(), this);
}

void TFrmParametro::mostraMaquina()
{
    Memo2->clear();
    const QString nome = QHostInfo::localHostName();
    const QString endereco = IPLocal();
    if (!nome.isEmpty() && !endereco.isEmpty())
        Memo2->setPlainText(nome + QLatin1Char('\n') + endereco);
}

void TFrmParametro::mostraPagina(int indice)
{
    if (PageControl1->widget(indice) && PageControl1->widget(indice)->objectName() == QLatin1String("TabFiliais")) {
        mostraMaquina();
        mostraIpServidor();
    }
}

// ---- lock and unlock ----------------------------------------------------------

void TFrmParametro::BloqueiaCampos()
{
    m_liberado = false;
    ::BloqueiaCampos(this);
}

void TFrmParametro::LiberaCampos()
{
    m_liberado = true;
    ::LiberaCampos(this);
}

// ---- buttons ---------------------------------------------------------------------------

void TFrmParametro::BtnEditarClick()
{
    LiberaCampos();
    if (QWidget *w = controle(QStringLiteral("NOME")))
        w->setFocus();
}

void TFrmParametro::BitBtn2Click()
{
    Gravar();
}

void TFrmParametro::BtnCancelarClick()
{
    Cancelar();
}

void TFrmParametro::focaComAtraso(QWidget *w)
{
    if (!w)
        return;
    w->setFocus();
    QTimer::singleShot(0, w, [w] { w->setFocus(); });
}

bool TFrmParametro::Gravar()
{
    if (!Dialogs::ask(QStringLiteral("Deseja Gravar Estes Dados?"), QStringLiteral("Gravar"), true, this))
        return false;
    QVariantMap valores;
    QString mensagem;
    QWidget *errado = nullptr;
    if (!valoresDosCampos(&valores, &mensagem, &errado)) {
        Dialogs::warning(mensagem, QString(), this);
        focaComAtraso(errado);
        return false;
    }
    // The supervisor password is kept as a salted hash; the stored hash, shown
    // back in the field, is kept as it is.
    if (const QString senha = valores.value(QStringLiteral("SENHADESC")).toString();
        !senha.isEmpty() && !PasswordHash::looksHashed(senha))
        valores.insert(QStringLiteral("SENHADESC"), PasswordHash::make(senha));
    QWidget *outros = controle(QStringLiteral("OUTROS"));
    auto *plano = qobject_cast<QLineEdit *>(controle(QStringLiteral("TAXAINSC")));
    if (!ParametroSistema::ExistePlano(plano->text())) {
        Dialogs::show(QStringLiteral("Planos_: Código do Tipo de Venda não encontrado !"), QString(), this);
        focaComAtraso(outros);
        return false;
    }
    if (!localizaEmpresa(valores.value(QStringLiteral("NRLOJA")).toString())) {
        Dialogs::show(QStringLiteral("Empresa_: Códgio de Empresa não Cadastrada ! "), QString(), this);
        focaComAtraso(outros);
        return false;
    }

    // The invoice counter moves only now, and never back without asking.
    auto *campoSequencia = qobject_cast<QLineEdit *>(controle(QStringLiteral("ULTMATRICULA")));
    const QString sequencia = campoSequencia->text().trimmed();
    std::optional<qint64> novaSequencia;
    if (m_sequencia && sequencia != QString::number(*m_sequencia)) {
        bool ok = false;
        const qint64 novo = sequencia.toLongLong(&ok);
        if (!ok || novo < 0 || SoNumeros(sequencia) != sequencia) {
            Dialogs::warning(QStringLiteral("Sequencia Nota Fiscal inválida: informe somente números."), QString(), this);
            focaComAtraso(campoSequencia);
            return false;
        }
        std::optional<qint64> atual;
        try {
            atual = ParametroSistema::SequenciaNotaFiscal();
        } catch (const DbError &e) {
            Dialogs::error(e.text(), QString(), this);
            return false;
        }
        if (novo < *atual
            && !Dialogs::ask(QStringLiteral("A Sequencia Nota Fiscal informada (%1) é menor que a atual (%2).\n"
                                            "Números de notas já emitidas poderão se repetir.\n\n"
                                            "Deseja continuar?")
                                 .arg(novo)
                                 .arg(*atual),
                             QStringLiteral("Sequencia Nota Fiscal"), false, this)) {
            focaComAtraso(campoSequencia);
            return false;
        }
        try {
            ParametroSistema::GravaSequenciaNotaFiscal(*m_sequencia, novo);
        } catch (const DbError &e) {
            Dialogs::error(e.text(), QString(), this);
            focaComAtraso(campoSequencia);
            return false;
        }
        novaSequencia = novo;
        valores.insert(QStringLiteral("ULTMATRICULA"), QString::number(novo));
    } else if (m_sequencia) {
        valores.insert(QStringLiteral("ULTMATRICULA"), QString::number(*m_sequencia));
    }

    QString erro;
    if (!DM->gravaParametros(valores, &erro)) {
        Dialogs::error(erro, QString(), this);
        return false;
    }
    if (novaSequencia)
        m_sequencia = novaSequencia;
    if (!salvaEmpresa(&erro)) {
        Dialogs::error(erro, QString(), this);
        return false;
    }

    BloqueiaCampos();
    focaComAtraso(BitBtn3);
    DM->Atualiza();
    abreTabelas();
    m_valores = DM->parametros();
    mostraValores(m_valores);
    return true;
}

void TFrmParametro::Cancelar()
{
    if (!Dialogs::ask(QStringLiteral("Deseja cancelar alteração?"), QStringLiteral("Cancelar"), true, this))
        return;
    leParametros();
    focaComAtraso(BitBtn3);
}

// ---- fields checked on leaving ------------------------------------------------

bool TFrmParametro::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && m_liberado && !m_verificando) {
        const auto razao = static_cast<QFocusEvent *>(event)->reason();
        if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason) {
            const QString nome = watched->objectName();
            m_verificando = true;
            if (nome == QLatin1String("DBEditTAXAINSC"))
                TaxaInscExit();
            else if (nome == QLatin1String("DBEditNRLOJA"))
                NrLojaExit();
            else if (nome == QLatin1String("DBEditIE"))
                IeExit();
            m_verificando = false;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmParametro::TaxaInscExit()
{
    auto *plano = qobject_cast<QLineEdit *>(controle(QStringLiteral("TAXAINSC")));
    if (!ParametroSistema::ExistePlano(plano->text())) {
        Dialogs::show(QStringLiteral("Planos_: Código do Tipo de Venda não encontrado !"), QString(), this);
        focaComAtraso(controle(QStringLiteral("OUTROS")));
    }
}

void TFrmParametro::NrLojaExit()
{
    auto *loja = qobject_cast<QLineEdit *>(controle(QStringLiteral("NRLOJA")));
    if (!localizaEmpresa(loja->text())) {
        Dialogs::show(QStringLiteral("Empresa_: Códgio de Empresa não Cadastrada ! "), QString(), this);
        focaComAtraso(controle(QStringLiteral("OUTROS")));
    }
}

void TFrmParametro::IeExit()
{
    auto *ie = qobject_cast<QLineEdit *>(controle(QStringLiteral("IE")));
    if (ie->text().isEmpty()) {
        ie->setText(QStringLiteral("ISENTO"));
        focaComAtraso(ie);
    }
    auto *estado = qobject_cast<QComboBox *>(controle(QStringLiteral("CIDADE")));
    if (!ValidaInscricaoEstadual(ie->text(), estado->currentText())) {
        Dialogs::show(QStringLiteral("Inscrição Estadual inválida tente novamente!\n"
                                     "Verifique a Unidade Federativa e/ou Mascara \n"
                                     "de Formato do Estado !"),
                      QString(), this);
        focaComAtraso(ie);
    }
}

// ---- keys and closing ---------------------------------------------------------

void TFrmParametro::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget *foco = focusWidget();
        if (auto *botao = qobject_cast<QAbstractButton *>(foco)) {
            botao->animateClick();
        } else if (foco && (qobject_cast<QLineEdit *>(foco) || qobject_cast<QComboBox *>(foco)
                            || qobject_cast<QAbstractSpinBox *>(foco))) {
            focusNextChild();
        }
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmParametro::done(int result)
{
    QString erro;
    if (!ParametroSistema::GravaChavesConfp(chavesDosCampos(), &erro))
        Dialogs::error(erro, QString(), this);
    QDialog::done(result);
}

// ---- purges and accent cleaning ------------------------------------------------

bool TFrmParametro::ExcluirAuxilioVendasClick()
{
    if (ParametroSistema::LinhasAuxilioVendas() == 0)
        return false;
    if (!Dialogs::ask(QStringLiteral("Excluir todo o auxilio de vendas?\n\n"
                                     "As vendas em andamento dos caixas (AUXILIO e AUXILIOVENDA) serão apagadas; "
                                     "use somente quando nenhum caixa estiver vendendo."),
                      QStringLiteral("Excluir todo o auxilio de vendas"), false, this))
        return false;
    try {
        Transaction tx(DM->IBDatabase1());
        ParametroSistema::ExcluiAuxilioVendas(tx);
        tx.commit();
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return false;
    }
    if (m_auxilioVenda)
        m_auxilioVenda->select();
    if (m_auxilio)
        m_auxilio->select();
    return true;
}

bool TFrmParametro::ExcluirComissoesClick()
{
    if (ParametroSistema::LinhasComissoes() == 0)
        return false;
    if (!Dialogs::ask(QStringLiteral("Excluir todas as comissões?\n\n"
                                     "Todas as linhas da tabela COMISSAO serão apagadas."),
                      QStringLiteral("Excluir todas as comissões"), false, this))
        return false;
    try {
        Transaction tx(DM->IBDatabase1());
        ParametroSistema::ExcluiComissoes(tx);
        tx.commit();
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return false;
    }
    m_comissao->setQuery(QStringLiteral("SELECT NRCUPOM FROM COMISSAO"), DM->IBDatabase1());
    m_linhaComissao = -1;
    return true;
}

bool TFrmParametro::RetiraAcento()
{
    BtnRetiraAcento->setEnabled(false);
    try {
        Transaction tx(DM->IBDatabase1());
        ParametroSistema::RetiraAcentoCadastros(
            tx, [](const QString &, int, int) { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
        tx.commit();
        ParametroSistema::RetiraAcentoMensagem();
    } catch (const DbError &e) {
        BtnRetiraAcento->setEnabled(true);
        Dialogs::error(e.text(), QString(), this);
        return false;
    }
    BtnRetiraAcento->setEnabled(true);
    // The message on the screen follows the cleaned row.
    if (auto *mensagem = qobject_cast<QLineEdit *>(controle(QStringLiteral("MESSAGEM")))) {
        mensagem->setText(ParametroSistema::RetiraAcentoCadastro(mensagem->text()));
        m_valores.insert(QStringLiteral("MESSAGEM"), DM->parametro(QStringLiteral("MESSAGEM")));
    }
    abreEmpresa();
    Dialogs::show(QStringLiteral("Função concluída"), QString(), this);
    return true;
}
