/*
 * Edits the companies kept in the EMPRESA table on four pages: identity and logo, mail account,
 * invoice data and bank slip data. The base class owns the table, the buttons and the edit state;
 * this code builds the bound controls, fills related fields and vets values. Its constructor must
 * create a column's control before looking it up by column name, since event filters are then
 * installed on some of them. While a record is being edited, the event filter turns focus changes
 * into field checks, guarded by a shared flag against re-entry. A last set of rules, which reads
 * the table and not the controls, is applied in antesDeGravar.
 */
#include "admin/screens/TFrmFilial.h"

#include "core/ZelkBoleto.h"

#include "admin/logic/ParametroSistema.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/EscolhaArquivo.h"
#include "core/Permissoes.h"
#include "core/Transaction.h"
#include "core/ZelkLib.h"
#include "ui/FormHelpers.h"
#include "ui/register/TabelaDados.h"
#include "ui/search/ListaConsulta.h"
#include "ui/Tela.h"

#include <QComboBox>
#include <QCompleter>
#include <QEvent>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString DicaNumeros = QStringLiteral("Digite apenas numeros (não utilize pontos)");

// A null nome marks a code that is accepted but has no name to fill in. BancoValido tells such a
// code from an unknown one; NomeBanco gives an empty string for both.
struct Banco {
    const char *codigo;
    const char *nome;
};
// The same six codes are written out by hand in the examples label of the slip page and in the
// message of NumeroBancoExit. A bank added here must be added there too, or the user is told of a
// shorter list than the one accepted.
const Banco Bancos[] = {{"001", "BANCO DO BRASIL"}, {"004", nullptr}, {"104", "CAIXA ECONOMICA FEDERAL"},
                        {"237", "BRADESCO"},        {"341", "ITAU"},  {"399", "HSBC"}};

// Extra data carried by each entry of the city box. The roles start one past Qt::UserRole, the
// role itemData() uses by default, so a call that forgets the role does not pick up the city code
// by accident.
enum PapelCidade { CodigoCidade = Qt::UserRole + 1, UfCidade };

QLabel *nota(const QString &texto, QWidget *parent, bool destaque = false)
{
    auto *l = new QLabel(texto, parent);
    l->setWordWrap(true);
    if (destaque) {
        // font() gives a copy to work on, so the bold setting takes effect only when the font is
        // set back on the label.
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setStyleSheet(QStringLiteral("color: #b00000;"));
    }
    return l;
}

} // namespace

// Looks the code up by exact text, so "1" does not find "001"; callers trim blanks first. "237"
// gives BRADESCO, while "004" and an unlisted code such as "999" both give an empty string.
QString TFrmFilial::NomeBanco(const QString &codigo)
{
    for (const Banco &b : Bancos)
        if (codigo == QLatin1String(b.codigo))
            return b.nome ? QString::fromLatin1(b.nome) : QString();
    return {};
}

// Membership test only. "004" passes here although NomeBanco has nothing to return for it, which
// is why NumeroBancoExit cannot use an empty name as its sign of a wrong code.
bool TFrmFilial::BancoValido(const QString &codigo)
{
    for (const Banco &b : Bancos)
        if (codigo == QLatin1String(b.codigo))
            return true;
    return false;
}

// The base gets the table, key, texts and button options first; the body then builds page after
// page. The order of the pages is a contract: focaPrimeiroDaPagina and antesDeGravar address them
// by index, 0 for the company, 1 for mail, 2 for invoice data and 3 for slips. Inserting or moving
// a page means changing both.
TFrmFilial::TFrmFilial(QWidget *parent)
    : TFrmCadastroBase({.tabela = QStringLiteral("EMPRESA"),
                        .chave = QStringLiteral("CODEMPRESA"),
                        .tela = 45,
                        .titulo = QStringLiteral("Cadastro de Filiais"),
                        .tituloListagem = QString(),
                        .teclas = Teclas::F2F3F6,
                        .painel = Painel::Direita,
                        .rotuloLocalizar = QStringLiteral("&Consultar"),
                        .imprimir = false,
                        .ajuda = true,
                        .mensagemGravado = QStringLiteral("Registro Atualizado com sucesso."),
                        .perguntaExcluir = QStringLiteral("Deseja Deletar?"),
                        .tituloExcluir = QStringLiteral("Deleção de Registros")},
                       parent)
{
    setObjectName(QStringLiteral("FrmFilial"));
    PageControl1 = Form::paginas(QStringLiteral("PageControl1"), this);

    // ---- "Cadastro da Empresa" -------------------------------------------
    QWidget *pagina1 = Form::pagina(PageControl1, QStringLiteral("TabSheet1"), QStringLiteral("Cadastro da Empresa"));
    auto *coluna1 = new QVBoxLayout(pagina1);
    auto *area1 = new QWidget(pagina1);
    coluna1->addWidget(area1);
    Form::Campos cadastro(area1, 1);
    // campo() takes no layout argument, so the grid named here is the one that receives the fields
    // that follow. Each page has to switch to its own grid before its first campo() call, or its
    // fields would land on the page before.
    usaCampos(&cadastro);
    campo(QStringLiteral("CODEMPRESA"), QStringLiteral("DBEditCODEMPRESA"), QStringLiteral("Código"))
        .somenteLeitura()
        .amarelo()
        .largura(8);
    campo(QStringLiteral("NOME1"), QStringLiteral("DBEditNOME1"), QStringLiteral("Descrição1")).nome().foco();
    campo(QStringLiteral("NOME2"), QStringLiteral("DBEditNOME2"), QStringLiteral("Descrição 2"));
    campo(QStringLiteral("NOME3"), QStringLiteral("DBEditNOME3"), QStringLiteral("Descrição 3"));
    campo(QStringLiteral("NOME4"), QStringLiteral("DBEditNOME4"), QStringLiteral("Descrição 4"));
    campo(QStringLiteral("NOME5"), QStringLiteral("DBEditNOME5"), QStringLiteral("Descrição 5"));
    // The label, not the column name, tells what is kept here: S for commission by product
    // category, N for the rate of the salesman's own record. antesDeGravar refuses an empty value
    // or one other than these two.
    campo(QStringLiteral("NFENUMERO"), QStringLiteral("DBEditNFENUMERO"),
          QStringLiteral("Comissão de Vendedores por Categoria de Produtos (S/N)"))
        .maiusculas()
        .largura(4);
    cadastro.sozinho(nota(QStringLiteral("(S) Comissão por Categoria ou (N) pelo Cadastro de Vendedores"), area1));
    // Another column whose content follows the label and not the name: S for a company under the
    // Simples tax regime, N for a normal one.
    campo(QStringLiteral("NFECODCID"), QStringLiteral("DBEditNFECODCID"),
          QStringLiteral("Tipo de Regime Tributário a Empresa está Equadrado"))
        .maiusculas()
        .largura(4);
    cadastro.sozinho(
        nota(QStringLiteral("[S] (Sim)  Empresa optante do Simples ou  [N] (NÃO) para Empresa Normal"), area1));
    auto *logo = new QHBoxLayout;
    auto *rotuloLogo = new QLabel(QStringLiteral("LOGOMARCA"), pagina1);
    DBImage1 = new QLabel(pagina1);
    DBImage1->setObjectName(QStringLiteral("DBImage1"));
    DBImage1->setFrameShape(QFrame::StyledPanel);
    DBImage1->setFixedSize(220, 110);
    // The picture is stretched to the fixed 220 x 110 box whatever its own proportions, so a
    // square logo looks twice as wide as it is high.
    DBImage1->setScaledContents(true);
    BtnAlterarLogotipo = new QPushButton(QStringLiteral("Alterar Logotipo >>"), pagina1);
    BtnAlterarLogotipo->setObjectName(QStringLiteral("BtnAlterarLogotipo"));
    // In a Qt dialog an auto-default button can be pressed by Enter typed in some other field;
    // without this, Enter in a text field could open the file chooser.
    BtnAlterarLogotipo->setAutoDefault(false);
    logo->addWidget(rotuloLogo, 0, Qt::AlignTop);
    logo->addWidget(DBImage1);
    logo->addWidget(BtnAlterarLogotipo, 0, Qt::AlignTop);
    logo->addStretch(1);
    coluna1->addLayout(logo);
    coluna1->addStretch(1);
    connect(BtnAlterarLogotipo, &QPushButton::clicked, this, [this] {
        const QString arquivo = EscolhaArquivo::abrir(
            this, QStringLiteral("Imagens|*.bmp;*.BMP;*.jpg;*.JPG;*.jpeg;*.png;*.PNG|Arquivos Bitmap|*.bmp;*.BMP"));
        // An empty name means that no file was chosen, and the record is left untouched, without
        // even entering edit mode.
        if (!arquivo.isEmpty())
            AlteraLogotipo(arquivo);
    });

    // ---- "Conta de Email" ------------------------------------------------------
    QWidget *pagina2 = Form::pagina(PageControl1, QStringLiteral("TabSheet2"), QStringLiteral("Conta de Email"));
    auto *coluna2 = new QVBoxLayout(pagina2);
    auto *area2 = new QWidget(pagina2);
    coluna2->addWidget(area2);
    coluna2->addStretch(1);
    Form::Campos email(area2, 1);
    usaCampos(&email);
    campo(QStringLiteral("SMTP"), QStringLiteral("DBEditSMTP"), QStringLiteral("SMTP  (Ex.: smtp.provedor.com.br)"));
    campo(QStringLiteral("EMAIL"), QStringLiteral("DBEditEMAIL"), QStringLiteral("Email"));
    campo(QStringLiteral("NOME"), QStringLiteral("DBEditNOME"), QStringLiteral("Nome "));
    campo(QStringLiteral("SENHA"), QStringLiteral("DBEditSENHA"), QStringLiteral("Senha"));
    // The characters show while the password is being typed and are masked otherwise. editDe() is
    // used without a null test because the campo() call just above created this line edit.
    editDe(QStringLiteral("SENHA"))->setEchoMode(QLineEdit::PasswordEchoOnEdit);

    // ---- "Dados Empresa para NFE" ----------------------------------------------
    QWidget *pagina3 = Form::pagina(PageControl1, QStringLiteral("TabSheet3"), QStringLiteral("Dados Empresa para NFE"));
    auto *coluna3 = new QVBoxLayout(pagina3);
    coluna3->addWidget(nota(QStringLiteral("Não Utilize Caracteres Especiais"), pagina3, true));
    auto *area3 = new QWidget(pagina3);
    coluna3->addWidget(area3);
    Form::Campos nfe(area3, 2);
    usaCampos(&nfe);
    campo(QStringLiteral("RAZAO"), QStringLiteral("DBEditRAZAO"), QStringLiteral("Razão Social"));
    campo(QStringLiteral("NOME_FANTASIA"), QStringLiteral("DBEditNOME_FANTASIA"), QStringLiteral("Fantasia"));
    campo(QStringLiteral("ENDERECO"), QStringLiteral("DBEditENDERECO"), QStringLiteral("Endereço"));
    campo(QStringLiteral("NUMERO"), QStringLiteral("DBEditNUMERO"), QStringLiteral("Numero"));
    campo(QStringLiteral("BAIRRO"), QStringLiteral("DBEditBAIRRO"), QStringLiteral("Bairro"));
    campo(QStringLiteral("COMPLEMENTO"), QStringLiteral("DBEditCOMPLEMENTO"), QStringLiteral("Complemento"));
    DBBoxCidade = new QComboBox(area3);
    DBBoxCidade->setObjectName(QStringLiteral("DBBoxCidade"));
    DBBoxCidade->setEditable(true);
    // Text typed by the user is never added as a new entry. The list keeps only the cities loaded
    // by carregaCidades, each with its code and state, on which CidadeExit relies.
    DBBoxCidade->setInsertPolicy(QComboBox::NoInsert);
    DBBoxCidade->setToolTip(QStringLiteral("Digite as as iniciais da Cidade que o Sistema Localiza e também a UF !"));
    // Initials complete in the box itself (the first city in name order), so
    // that Tab leaves it with the whole name; a pop-up list would take the
    // focus and the box would be left without its check.
    DBBoxCidade->completer()->setCompletionMode(QCompleter::InlineCompletion);
    // Lets "cam" complete to a name stored as "Campinas" or "CAMPINAS"; CidadeExit matches without
    // regard to case as well.
    DBBoxCidade->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    nfe.add(QStringLiteral("Cidade"), DBBoxCidade);
    // This box is made by hand and not by campo(), so it must be tied to its column explicitly. It
    // keeps the city name; code and state go to columns of their own, filled by CidadeExit.
    vincula(QStringLiteral("NOME_MUNICIPIO"), DBBoxCidade, QStringLiteral("Cidade"));
    campo(QStringLiteral("CODIGO_MUNICIPIO"), QStringLiteral("DBEditCODIGO_MUNICIPIO"), QStringLiteral("Codigo Cidade"));
    campo(QStringLiteral("CODIGO_CEP"), QStringLiteral("DBEditCODIGO_CEP"), QStringLiteral("CEP"))
        .mascara(Form::Mascara::CEP);
    campoLista(QStringLiteral("SIGLA_UF"), QStringLiteral("DBComboSIGLA_UF"), QStringLiteral("Sigla da UF"),
               SiglasUF());
    campo(QStringLiteral("NFECOD_ESTADO"), QStringLiteral("DBEditNFECOD_ESTADO"), QStringLiteral("Código do Estado"));
    campo(QStringLiteral("CODIGO_PAIS"), QStringLiteral("DBEditCODIGO_PAIS"), QStringLiteral("Código do País"));
    campo(QStringLiteral("NOME_PAIS"), QStringLiteral("DBEditNOME_PAIS"), QStringLiteral("Nome do Pais"));
    campo(QStringLiteral("TELEFONE"), QStringLiteral("DBEditTELEFONE"), QStringLiteral("Telefone"));
    campo(QStringLiteral("CNPJ"), QStringLiteral("DBEditCNPJ"), QStringLiteral("CNPJ (CGC)"))
        .mascara(Form::Mascara::CNPJ)
        .dica(DicaNumeros);
    campo(QStringLiteral("ISC_ESTADUAL"), QStringLiteral("DBEditISC_ESTADUAL"), QStringLiteral("INSCRIÇÃO ESTADUAL"))
        .dica(DicaNumeros);
    campo(QStringLiteral("ISC_EST_SIB_TRIB"), QStringLiteral("DBEditISC_EST_SIB_TRIB"),
          QStringLiteral("Inscrição Sub. Tributária"))
        .dica(DicaNumeros);
    campo(QStringLiteral("ISC_MUNICIPAL"), QStringLiteral("DBEditISC_MUNICIPAL"), QStringLiteral("Inscriçao Municipal"))
        .dica(DicaNumeros);
    campo(QStringLiteral("CNAE_FISCAL"), QStringLiteral("DBEditCNAE_FISCAL"),
          QStringLiteral("CNAE Fiscal (Codigo de Atividade)"))
        .dica(DicaNumeros);
    campo(QStringLiteral("CPF_EMITENTE"), QStringLiteral("DBEditCPF_EMITENTE"), QStringLiteral("CPF (EMITENTE)"))
        .dica(DicaNumeros);
    nfe.novaLinha();
    auto *area3b = new QWidget(pagina3);
    coluna3->addWidget(area3b);
    // The long text fields get a second, one-column grid below the two-column one, and usaCampos
    // must be called again to direct campo() to it.
    Form::Campos nfeTxt(area3b, 1);
    usaCampos(&nfeTxt);
    campo(QStringLiteral("NFEA1"), QStringLiteral("DBEditNFEA1"), QStringLiteral("CAMPO (NFEA1)  38 CHAR"))
        .dica(QStringLiteral("Após gerar a 1ª NFE do Emissor da Fazenda; Exporte o TXT e cole do A1 os 60 caracteres"));
    nfeTxt.sozinho(nota(QStringLiteral("Exemplo da linha A:  A|2.00|NFe35100112345678000199550010000000011000000010|"),
                        area3b));
    campo(QStringLiteral("NFEB1"), QStringLiteral("DBEditNFEB1"), QStringLiteral("CAMPO (NFEB1)  25 CHAR"))
        .dica(QStringLiteral("Após gerar a 1ª NFE do Emissor da Fazenda; Exporte o TXT e cole do B1 da coluna 54 "
                             "ref. ao campo da cidade até o final"));
    nfeTxt.sozinho(nota(QStringLiteral("Exemplo da linha B:  B|35|00000001|VENDA|0|55|1|1|2010-01-15||1|3550308|1|1|"),
                        area3b));
    campo(QStringLiteral("CHAVE_ACESSO"), QStringLiteral("DBEditCHAVE_ACESSO"),
          QStringLiteral("CAMPO (Serie + Modelo)  Exemplo: Série_: 01 Modelo 55 = Digite 0155"))
        .largura(6);
    coluna3->addStretch(1);

    // ---- "Dados Boleto" ----------------------------------------------------------
    QWidget *pagina4 = Form::pagina(PageControl1, QStringLiteral("TabSheet4"), QStringLiteral("Dados Boleto"));
    auto *linha4 = new QHBoxLayout(pagina4);
    auto *area4 = new QWidget(pagina4);
    auto *coluna4 = new QVBoxLayout;
    coluna4->addWidget(area4);
    coluna4->addStretch(1);
    linha4->addLayout(coluna4, 1);
    Form::Campos boleto(area4, 2);
    usaCampos(&boleto);
    campo(QStringLiteral("CE_COD_EMP_BANCO"), QStringLiteral("DBEditCE_COD_EMP_BANCO"),
          QStringLiteral("CÓDIGO DO CEDENTE (6) Caracteres"))
        .dica(QStringLiteral("Código da empresa no banco com 6 caracteres, completado com zeros à esquerda"));
    campo(QStringLiteral("CE_RAZAO"), QStringLiteral("DBEditCE_RAZAO"), QStringLiteral("Razao Social"));
    campo(QStringLiteral("CE_NUM_BANCO"), QStringLiteral("DBEditCE_NUM_BANCO"), QStringLiteral("Nº Banco")).largura(5);
    campo(QStringLiteral("CE_NOME_BANCO"), QStringLiteral("DBEditCE_NOME_BANCO"), QStringLiteral("Nome Banco"));
    campo(QStringLiteral("CE_NUM_REMESSA"), QStringLiteral("DBEditCE_NUM_REMESSA"), QStringLiteral("Ultima Remessa"));
    campo(QStringLiteral("CE_DATA_REMESSA"), QStringLiteral("DBEditCE_DATA_REMESSA"), QStringLiteral("Dt Ultima Remessa"))
        .mascara(Form::Mascara::Data, false);
    campo(QStringLiteral("CE_CARTEIRA"), QStringLiteral("DBEditCE_CARTEIRA"), QStringLiteral("Carteira"))
        .dica(QStringLiteral("Código da carteira com 3 caracteres, ex.: 009 sem registro"));
    boleto.novaLinha();
    campo(QStringLiteral("CE_AGENCIA_SEM_DGTO"), QStringLiteral("DBEditCE_AGENCIA_SEM_DGTO"), QStringLiteral("Agencia"))
        .dica(QStringLiteral("Agência sem o dígito, 4 caracteres completados com zeros à esquerda"));
    campo(QStringLiteral("CE_DGTO_AGENCIA"), QStringLiteral("DBEditCE_DGTO_AGENCIA"), QStringLiteral("DGT")).largura(3);
    campo(QStringLiteral("CE_CONTA_CORRENTE"), QStringLiteral("DBEditCE_CONTA_CORRENTE"), QStringLiteral("Conta Corrente"))
        .dica(QStringLiteral("Conta sem o dígito, 6 caracteres completados com zeros à esquerda"));
    campo(QStringLiteral("CE_DGTO_C_CORRENTE"), QStringLiteral("DBEditCE_DGTO_C_CORRENTE"), QStringLiteral("DGT"))
        .largura(3);
    // The folders take the whole line.
    for (const auto &[coluna, rotulo] :
         {std::pair{QStringLiteral("CE_LOCAL_ARQ_REM"), QStringLiteral("Local do Arquivo de Remessa")},
          std::pair{QStringLiteral("CE_LOCAL_ARQ_RET"), QStringLiteral("Local do Arquivo de Retorno")}}) {
        // The object name follows the pattern of the other fields: CE_LOCAL_ARQ_REM becomes
        // DBEditCE_LOCAL_ARQ_REM. add() and vincula() do here by hand what campo() does elsewhere,
        // because the field has to span both columns of the grid.
        QLineEdit *pasta = Form::edit(QStringLiteral("DBEdit") + coluna, area4);
        boleto.add(rotulo, pasta, 2);
        vincula(coluna, pasta, rotulo);
    }
    auto *exemplos = new QLabel(QStringLiteral("Exemplo de Bancos com Nº :\n\n001 - Banco do Brasil\n"
                                               "004 - Banco do Nordeste\n104 - Caixa\n237 - Bradesco\n"
                                               "341 - ITAU\n399 - HSBC"),
                                pagina4);
    exemplos->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    exemplos->setFrameShape(QFrame::StyledPanel);
    exemplos->setMargin(8);
    linha4->addWidget(exemplos, 0, Qt::AlignTop);

    grade({{QStringLiteral("CODEMPRESA"), QStringLiteral("Código")}, {QStringLiteral("NOME1"), QStringLiteral("Descrição1")}});
    monta(PageControl1);
    DBGrid1->hide(); // the register works on its pages and buttons only

    // Checks when a field is left; the last field of each page leads to
    // "&Gravar".
    for (const char *coluna : {"ISC_ESTADUAL", "CNPJ", "CE_NUM_BANCO", "CE_NOME_BANCO"})
        editDe(QString::fromLatin1(coluna))->installEventFilter(this);
    // The city box is filtered apart from the loop above because editDe() returns null for a
    // control that is not a line edit.
    DBBoxCidade->installEventFilter(this);
    // One widget per page, in page order. eventFilter only asks whether the watched widget is in
    // this list, so a field added at the end of a page must take the place of the old last one
    // here.
    m_ultimosDaPagina = {BtnAlterarLogotipo, editDe(QStringLiteral("SENHA")), editDe(QStringLiteral("CHAVE_ACESSO")),
                         editDe(QStringLiteral("CE_LOCAL_ARQ_RET"))};
    for (QWidget *w : m_ultimosDaPagina)
        w->installEventFilter(this);

    // "&Novo" and "E&ditar" put the focus on the first field of the page in view.
    connect(BtnNovo, &QPushButton::clicked, this, &TFrmFilial::focaPrimeiroDaPagina);
    connect(BtnEditar, &QPushButton::clicked, this, &TFrmFilial::focaPrimeiroDaPagina);
    // The logo label is not bound to its column as the fields are, so it has to be redrawn when
    // the row changes and also when the edit state does, for instance after an edit is given up.
    connect(&tabela(), &TabelaDados::linhaMudou, this, &TFrmFilial::mostraLogotipo);
    connect(&tabela(), &TabelaDados::estadoMudou, this, &TFrmFilial::mostraLogotipo);

    resize(980, 640);
}

// Null when the column has no control yet or when its control is of another type, as with
// SIGLA_UF, which is a combo box. The checks below use the result directly, so the columns they
// name must remain line edits.
QLineEdit *TFrmFilial::editDe(const QString &coluna) const
{
    CampoCadastro *c = campoDe(coluna);
    return c ? qobject_cast<QLineEdit *>(c->controle()) : nullptr;
}

// Counterpart of editDe for columns shown in a combo box, with the same null result for a column
// that is missing or of another type.
QComboBox *TFrmFilial::comboDe(const QString &coluna) const
{
    CampoCadastro *c = campoDe(coluna);
    return c ? qobject_cast<QComboBox *>(c->controle()) : nullptr;
}

// The cities are loaded before the base handles the event and the logo is drawn after it, so the
// picture belongs to the row that the base leaves current. This happens each time the window is
// shown, which also refreshes the city list.
void TFrmFilial::showEvent(QShowEvent *event)
{
    carregaCidades();
    TFrmCadastroBase::showEvent(event);
    mostraLogotipo();
}

void TFrmFilial::carregaCidades()
{
    if (!DM)
        return;
    // Refilling the list can change the text of the box, so the text on screen is kept here and
    // put back at the end.
    const QString atual = DBBoxCidade->currentText();
    // While the list is rebuilt the box passes through other texts and indexes. With its signals
    // blocked, no slot connected to the box takes these for a change made by the user.
    DBBoxCidade->blockSignals(true);
    // The city's code and state go with its name.
    ListaConsulta::liga(DBBoxCidade, Listas::cidades(),
                        {.atual = ListaConsulta::Atual::Livre,
                         .chave = ListaConsulta::Chave::Nenhuma,
                         .texto = 0,
                         .papeis = {{1, CodigoCidade}, {2, UfCidade}, {2, Qt::ToolTipRole}}});
    Tela::executa(this, [&] {
        ListaConsulta::atualiza({DBBoxCidade});
    });
    // The order counts: a name that is not in the list gives index -1, and selecting -1 clears the
    // edit text. Setting the text afterwards keeps a stored city on screen even when the list does
    // not have it.
    DBBoxCidade->setCurrentIndex(DBBoxCidade->findText(atual));
    DBBoxCidade->setEditText(atual);
    DBBoxCidade->blockSignals(false);
}

// Starts from an empty pixmap, so with the table closed, no current row, or a LOGOMARCA that is
// empty or not readable as a picture, the label is cleared and does not go on showing the logo of
// the previous company.
void TFrmFilial::mostraLogotipo()
{
    QPixmap figura;
    if (tabela().aberta() && tabela().linha() >= 0)
        figura.loadFromData(tabela().valor(QStringLiteral("LOGOMARCA")).toByteArray());
    DBImage1->setPixmap(figura);
}

// Puts the picture into the current record and returns true only if it got there. It does not
// save: the change stays in the record under edit. An unreadable or empty file ends it before the
// edit state is touched.
bool TFrmFilial::AlteraLogotipo(const QString &arquivo)
{
    const QByteArray dados = Form::leImagem(arquivo, this);
    if (dados.isEmpty())
        return false;
    // Changing the logo edits the company, as any other field does.
    if (!tabela().emEdicao()) {
        // Starting an edit from the logo button asks for the same grant as the edit button, since
        // it has the same effect. A record already in edit mode skips this whole block.
        if (!permitido(tagOf(BtnEditar)))
            return false;
        if (!tabela().edita()) {
            Dialogs::show(Mensagens::TabelaSemRegistro, QString(), this);
            return false;
        }
        LiberaCampos(this);
    }
    tabela().setValor(QStringLiteral("LOGOMARCA"), dados);
    // Called directly because the connected signals report a change of row or of state, and a
    // record that was already being edited has neither.
    mostraLogotipo();
    return true;
}

void TFrmFilial::focaPrimeiroDaPagina()
{
    if (!tabela().emEdicao())
        return;
    // Indexed by page, so the order must be that of the tabs, and the count must agree with the
    // limit of 4 tested below. Each column named has to be a line edit, or the focus stays where
    // it was.
    static const char *const primeiros[] = {"NOME1", "SMTP", "RAZAO", "CE_COD_EMP_BANCO"};
    const int pagina = PageControl1->currentIndex();
    if (pagina >= 0 && pagina < 4)
        if (QLineEdit *e = editDe(QString::fromLatin1(primeiros[pagina])))
            e->setFocus();
}

void TFrmFilial::mantemFoco(QWidget *w)
{
    // Focus is set twice. The call often comes from inside a focus-out event, where Qt is still
    // moving the focus to the next widget and may undo the first call; the second runs once the
    // event loop is back. With w as the timer's context, the call is dropped if the widget is
    // destroyed in the meantime.
    w->setFocus();
    QTimer::singleShot(0, w, [w] { w->setFocus(); });
}

// Stops at the first rule broken: it shows the message, brings up the page of the field, puts the
// focus there and returns false. The page is changed before the focus, because the field may be on
// a page that is not in view.
bool TFrmFilial::antesDeGravar()
{
    const QString comissao = tabela().valor(QStringLiteral("NFENUMERO")).toString();
    QLineEdit *campoComissao = editDe(QStringLiteral("NFENUMERO"));
    if (comissao.isEmpty()) {
        Dialogs::show(QStringLiteral(" O CAMPO COMISSÃO DE VENDEDOR NÃO PODE SER VAZIO ! "), QString(), this);
        PageControl1->setCurrentIndex(0);
        mantemFoco(campoComissao);
        return false;
    }
    // The comparison is exact, with no trimming or change of case: "S" and "N" pass, "s" and "N "
    // are refused.
    if (comissao != QLatin1String("S") && comissao != QLatin1String("N")) {
        Dialogs::show(QStringLiteral("É OBRIGATÓRIO O CAMPO COMISSÃO FICAR EM CAIXA ALTA, OU SEJA, EM MAIUSCULO ! "),
                      QString(), this);
        PageControl1->setCurrentIndex(0);
        mantemFoco(campoComissao);
        return false;
    }
    // The code at the bank fills six places of every slip's bar code.
    const QString cedente = tabela().valor(QStringLiteral("CE_COD_EMP_BANCO")).toString().trimmed();
    // The bank code is optional, so a company that issues no slips can leave it blank. Once filled
    // in it must pass CodigoCedenteValido, and blanks around it are not counted.
    if (!cedente.isEmpty() && !CodigoCedenteValido(cedente)) {
        Dialogs::show(MensagemCodigoCedente(cedente), QString(), this);
        PageControl1->setCurrentIndex(3);
        mantemFoco(editDe(QStringLiteral("CE_COD_EMP_BANCO")));
        return false;
    }
    return true;
}

// ---- fields checked when left -----------------------------------------------

bool TFrmFilial::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && m_ultimosDaPagina.contains(qobject_cast<QWidget *>(watched))) {
        auto *k = static_cast<QKeyEvent *>(event);
        // Shift+Tab does not match: Qt reports it as Key_Backtab with the Shift modifier, so going
        // back from the last field works as usual.
        const bool avanca = (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter || k->key() == Qt::Key_Tab)
                            && k->modifiers() == Qt::NoModifier;
        // Enter on the logo button still clicks it.
        if (avanca && (watched != BtnAlterarLogotipo || k->key() == Qt::Key_Tab)) {
            BtnGravar->setFocus();
            // The key is consumed here. Passed on, Tab would make Qt move the focus once more,
            // away from the save button.
            return true;
        }
    }
    const bool saida = event->type() == QEvent::FocusOut;
    const bool entrada = event->type() == QEvent::FocusIn;
    // Outside edit mode, moving through the fields brings no messages and fills nothing in. The
    // flag covers the checks themselves: their dialogs and focus calls raise new focus events on
    // these same fields, which would otherwise start another check inside the one still running.
    if ((saida || entrada) && tabela().emEdicao() && !m_verificando) {
        const auto razao = static_cast<QFocusEvent *>(event)->reason();
        // Switching to another window or opening a pop-up menu also takes the focus away, but the
        // user has not finished with the field, so no check is made then.
        if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason) {
            m_verificando = true;
            if (saida && watched == editDe(QStringLiteral("ISC_ESTADUAL")))
                InscricaoEstadualExit();
            else if (saida && watched == editDe(QStringLiteral("CNPJ")))
                CnpjExit();
            else if (saida && watched == DBBoxCidade)
                CidadeExit();
            else if (saida && watched == editDe(QStringLiteral("CE_NUM_BANCO")))
                NumeroBancoExit();
            else if (entrada && watched == editDe(QStringLiteral("CE_NOME_BANCO")))
                NomeBancoEnter();
            m_verificando = false;
        }
    }
    // Focus events are passed on even after a check has run. The widget needs them for its own
    // state, such as the cursor, so they must not be swallowed as the keys above are.
    return TFrmCadastroBase::eventFilter(watched, event);
}

void TFrmFilial::InscricaoEstadualExit()
{
    QLineEdit *ie = editDe(QStringLiteral("ISC_ESTADUAL"));
    // A blank registration becomes ISENTO, meaning exempt, and the focus stays on the field. The
    // check below then runs on the word just filled in, not on the empty text.
    if (ie->text().isEmpty()) {
        ie->setText(QStringLiteral("ISENTO"));
        mantemFoco(ie);
    }
    // The format depends on the state, so the result follows whatever SIGLA_UF shows at this
    // moment. CidadeExit fills that box, and the city comes before this field on the page.
    if (!ValidaInscricaoEstadual(ie->text(), comboDe(QStringLiteral("SIGLA_UF"))->currentText())) {
        Dialogs::show(QStringLiteral("Inscrição Estadual inválida tente novamente!\n"
                                     "Verifique a Unidade Federativa e/ou Mascara \n"
                                     "de Formato do Estado !"),
                      QString(), this);
        mantemFoco(ie);
    }
}

void TFrmFilial::CnpjExit()
{
    QLineEdit *cnpj = editDe(QStringLiteral("CNPJ"));
    // The field has a mask, so only the digits are handed to the check: 12.345.678/0001-95 goes in
    // as 12345678000195.
    if (!ValidaCPFCNPJ(SoNumeros(cnpj->text()))) {
        Dialogs::show(QStringLiteral("CNPJ inválido tente novamente!"), QString(), this);
        mantemFoco(cnpj);
    }
}

// Settles which city the typed text means, trying the selected entry, then the whole name, then
// the initials, and copies that city's code, state and country to their fields. When nothing
// matches, or the text is empty, it shows the message and leaves those fields as they were.
void TFrmFilial::CidadeExit()
{
    const QString texto = DBBoxCidade->currentText().trimmed();
    // In an editable box the index may still point to an earlier choice while the text has been
    // retyped, so both are compared. An index that agrees with the text is kept without a new
    // search: among cities of the same name in different states, findText would return the first
    // and not the one selected.
    int i = DBBoxCidade->currentIndex();
    if (i < 0 || DBBoxCidade->itemText(i).compare(texto, Qt::CaseInsensitive) != 0)
        i = texto.isEmpty() ? -1 : DBBoxCidade->findText(texto, Qt::MatchFixedString);
    // Typed initials choose the first city (in name order) that starts with them.
    if (i < 0 && !texto.isEmpty())
        i = DBBoxCidade->findText(texto, Qt::MatchStartsWith);
    if (i < 0) {
        Dialogs::show(QStringLiteral("É necessário informar a Cidade, digite as iniciais que o Sistema Localiza!!"),
                      QString(), this);
        mantemFoco(DBBoxCidade);
        return;
    }
    DBBoxCidade->setCurrentIndex(i);
    // Replaces initials or different capitals by the name as listed, so that the text and the code
    // below belong to the same city.
    DBBoxCidade->setEditText(DBBoxCidade->itemText(i));
    const QString codigo = DBBoxCidade->itemData(i, CodigoCidade).toString();
    editDe(QStringLiteral("CODIGO_MUNICIPIO"))->setText(codigo);
    // The first two digits of a Brazilian city code are the code of its state: 3550308 gives 35.
    editDe(QStringLiteral("NFECOD_ESTADO"))->setText(codigo.left(2));
    QComboBox *uf = comboDe(QStringLiteral("SIGLA_UF"));
    // A state missing from the box gives index -1 and leaves it without a selection, so the state
    // of the previous city does not remain.
    uf->setCurrentIndex(uf->findText(DBBoxCidade->itemData(i, UfCidade).toString()));
    // The listed cities are taken as Brazilian, so each accepted city overwrites whatever the two
    // country fields held.
    editDe(QStringLiteral("CODIGO_PAIS"))->setText(QStringLiteral("1058"));
    editDe(QStringLiteral("NOME_PAIS"))->setText(QStringLiteral("Brasil"));
}

void TFrmFilial::NumeroBancoExit()
{
    const QString codigo = editDe(QStringLiteral("CE_NUM_BANCO"))->text().trimmed();
    if (!BancoValido(codigo)) {
        Dialogs::show(QStringLiteral("Escolha Inválida, ESCOLHA O BANCO CERTO :   \n"
                                     "001-BANCO DO BRASIL; \n"
                                     "004-BANCO DO NORDESTE; \n"
                                     "104-CAIXA ECONOMICA FEDERAL; \n"
                                     "237-BRADESCO S/A. ; \n"
                                     "341-ITAU ; \n"
                                     "399-HSBC. "),
                      QString(), this);
        mantemFoco(editDe(QStringLiteral("CE_RAZAO")));
    }
    // Also reached after a refused code, where it changes nothing because an unknown code has no
    // name. For "341" it writes ITAU; for "004" it leaves the name to be typed.
    NomeBancoEnter();
}

void TFrmFilial::NomeBancoEnter()
{
    const QString nome = NomeBanco(editDe(QStringLiteral("CE_NUM_BANCO"))->text().trimmed());
    // An empty result must not be written, or a name typed by hand for "004" would be erased each
    // time the name field is entered. For the banks with a name in the table, the listed one
    // replaces what was there.
    if (!nome.isEmpty())
        editDe(QStringLiteral("CE_NOME_BANCO"))->setText(nome);
}
