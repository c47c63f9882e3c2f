/*
 * Turns the search option, key and order on screen into a query, lists its rows and makes reports
 * from the same selection. Choosing an option refills ComboBox1 through RadioGroup1Click;
 * BtnChaveClick then runs what selecaoAtual builds and keeps it in m_ultima. Preview repeats the
 * search first, while printing reuses m_ultima, so a key or order changed after the last search
 * does not reach the printer. The report kind is read when the definition is built and needs no
 * new search.
 */
#include "registers/clients/screens/TFrmRelClientes.h"

#include "registers/clients/screens/ImpressaoClientes.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "reports/RelatorioPreview.h"
#include "reports/RelatorioSaida.h"
#include "ui/FormHelpers.h"
#include "ui/TfrmAviso.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

using namespace RelatorioClientes;

TFrmRelClientes::TFrmRelClientes(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmRelClientes"));
    setWindowTitle(QStringLiteral("R e l a t ó r i o    d e   C l i e n t e s  "));
    setProperty("Tag", 31);
    // CustomizeWindowHint drops the default title bar buttons, so the window has a title but no
    // close button; "&Fechar" closes it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *raiz = new QVBoxLayout(this);
    auto *topo = new QHBoxLayout;

    RadioGroup1 = new QGroupBox(QStringLiteral("Opções de Busca"), this);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    GrupoBusca = new QButtonGroup(this);
    auto *gb = new QGridLayout(RadioGroup1);
    const QStringList textos = TextosBusca();
    // Half the options, rounded up, go in each column. With 9 texts a column holds 5: option 4
    // lands in row 4 of column 0 and option 5 in row 0 of column 1.
    const int porColuna = (textos.size() + 1) / 2;
    for (int i = 0; i < textos.size(); ++i) {
        auto *r = new QRadioButton(textos.at(i), RadioGroup1);
        r->setObjectName(QStringLiteral("RadioGroup1_%1").arg(i));
        // The button's id is its position in TextosBusca, and busca() casts that id to Busca, so
        // the texts must keep the order of the enum.
        GrupoBusca->addButton(r, i);
        gb->addWidget(r, i % porColuna, i / porColuna);
    }
    GrupoBusca->button(int(Busca::Classificacao))->setChecked(true);
    topo->addWidget(RadioGroup1);

    auto *meio = new QVBoxLayout;
    BtnConfirmar = Form::botao(QStringLiteral("BtnConfirmar"), QStringLiteral("&Confirmar"), 0, this);
    meio->addWidget(BtnConfirmar);
    meio->addWidget(Form::rotulo(QStringLiteral("Chave de Pesquisa"), this));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // A typed key is used for searching but is not added to the list, which holds just the values
    // read by RadioGroup1Click.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setMinimumWidth(260);
    Form::maiusculas(ComboBox1->lineEdit());
    meio->addWidget(ComboBox1);
    BtnChave = Form::botao(QStringLiteral("BtnChave"), QStringLiteral("<< &Mostrar Resultado da Pesquisa >>"), 0, this);
    meio->addWidget(BtnChave);
    meio->addStretch(1);
    topo->addLayout(meio, 1);

    auto *ordem = new QGroupBox(QStringLiteral("Ordenação"), this);
    auto *vo = new QVBoxLayout(ordem);
    // Radio buttons with the same parent exclude one another. Giving each set its own group box
    // keeps the order and the report kind independent.
    auto radio = [](const char *nome, const QString &texto, QWidget *pai, QLayout *l) {
        auto *r = new QRadioButton(texto, pai);
        r->setObjectName(QString::fromLatin1(nome));
        l->addWidget(r);
        return r;
    };
    RB20 = radio("RB20", QStringLiteral("Código"), ordem, vo);
    RB21 = radio("RB21", QStringLiteral("Nome"), ordem, vo);
    RB22 = radio("RB22", QStringLiteral("Data Cadastro"), ordem, vo);
    RB20->setChecked(true);
    topo->addWidget(ordem);

    auto *opcoes = new QGroupBox(QStringLiteral("Opções de Relatório"), this);
    auto *vr = new QVBoxLayout(opcoes);
    RB1 = radio("RB1", QStringLiteral("Relatório analitico de clientes"), opcoes, vr);
    RB2 = radio("RB2", QStringLiteral("Relatório sintético de clientes"), opcoes, vr);
    RB3 = radio("RB3", QStringLiteral("Relatório de clientes aniversariantes"), opcoes, vr);
    RB1->setChecked(true);
    topo->addWidget(opcoes);
    raiz->addLayout(topo);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->verticalHeader()->setDefaultSectionSize(DBGrid1->fontMetrics().height() + 6);
    m_modelo = new QSqlQueryModel(this);
    DBGrid1->setModel(m_modelo);
    raiz->addWidget(DBGrid1, 1);

    auto *linha = new QWidget(this);
    Form::Campos c(linha, 2);
    auto painel = [linha](const char *nome) {
        auto *l = Form::rotulo(QString(), linha, QString::fromLatin1(nome));
        l->setFrameShape(QFrame::StyledPanel);
        l->setMinimumWidth(200);
        return l;
    };
    LblNome = c.add(QStringLiteral("Nome :"), painel("LblNome"));
    LblEndereco = c.add(QStringLiteral("Endereço :"), painel("LblEndereco"));
    LblBairro = c.add(QStringLiteral("Bairro :"), painel("LblBairro"));
    LblCidade = c.add(QStringLiteral("Cidade :"), painel("LblCidade"));
    raiz->addWidget(linha);

    BitBtn3 = Form::botao(QStringLiteral("BitBtn3"), QStringLiteral("&Visualizar"), 0, this);
    BitBtn2 = Form::botao(QStringLiteral("BitBtn2"), QStringLiteral("&Imprimir"), 0, this);
    BitBtn1 = Form::botao(QStringLiteral("BitBtn1"), QStringLiteral("&Fechar"), 0, this);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    for (QPushButton *b : {BitBtn3, BitBtn2, BitBtn1}) {
        // With auto-default on, Enter on a button or in the grid could press a button;
        // keyPressEvent uses Enter to move the focus instead.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    BtnConfirmar->setAutoDefault(false);
    BtnChave->setAutoDefault(false);
    raiz->addLayout(botoes);

    // idClicked comes from clicks and not from setChecked, so the option preset above loads no
    // list. Clicking the option already checked loads its values again.
    connect(GrupoBusca, &QButtonGroup::idClicked, this, [this] { RadioGroup1Click(); });
    connect(BtnConfirmar, &QPushButton::clicked, this, &TFrmRelClientes::RadioGroup1Click);
    connect(BtnChave, &QPushButton::clicked, this, &TFrmRelClientes::BtnChaveClick);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrmRelClientes::BitBtn3Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmRelClientes::BitBtn2Click);
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    // Must come after setModel, which gives the view a new selection model; a connection made
    // earlier would be to the old one.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { mostraLinha(); });
    resize(1000, 680);
}

Busca TFrmRelClientes::busca() const
{
    // checkedId is -1 when no button is checked; max turns that into 0, the first option.
    return Busca(std::max(0, GrupoBusca->checkedId()));
}

// Refills the key list for the checked option. On a database error the list stays empty and the
// notice is hidden before the message, so it does not linger on screen.
void TFrmRelClientes::RadioGroup1Click()
{
    const Busca b = busca();
    TfrmAviso *aviso = nullptr;
    if (b != Busca::Nome && b != Busca::Aniversariantes) {
        aviso = frmAviso();
        aviso->setMensagem(QStringLiteral("Agarde Lançando Registros!"));
        aviso->show();
        // Lets the notice paint before the query blocks the event loop. User input is held back so
        // that a click cannot start this method again halfway through.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    ComboBox1->clear();
    try {
        ComboBox1->addItems(ValoresBusca(DM->IBDatabase1(), b));
    } catch (const DbError &e) {
        if (aviso)
            aviso->hide();
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    // Filling an empty combo box selects its first entry. Resetting the index and the text leaves
    // the key blank, so a value the user did not pick is not searched for.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(QString());
    ComboBox1->setFocus();
    if (aviso)
        aviso->hide();
    // The list drops down only if there is something to choose and the window is on screen; a call
    // made before the dialog is shown just fills it.
    if (b != Busca::Nome && isVisible() && ComboBox1->count() > 0)
        ComboBox1->showPopup();
}

Consulta TFrmRelClientes::selecaoAtual() const
{
    const Ordem ordem = RB21->isChecked() ? Ordem::Nome : RB22->isChecked() ? Ordem::DataCadastro : Ordem::Codigo;
    // The month is the position of the entry chosen in the list (-1: none).
    int mes = -1;
    // The position counts from 0, so the third month gives 2. The box is editable, and text that
    // matches no month exactly gives -1.
    if (busca() == Busca::Aniversariantes)
        mes = Meses().indexOf(ComboBox1->currentText());
    return Selecao(busca(), ComboBox1->currentText(), mes, ordem);
}

// Runs the current selection and shows it. If the query fails, the grid and m_ultima both keep the
// previous search, so they still agree with each other.
void TFrmRelClientes::BtnChaveClick()
{
    const Consulta c = selecaoAtual();
    QSqlQuery q(DM->IBDatabase1());
    q.prepare(c.sql);
    // The values are bound by position, so c.valores must follow the order of the placeholders in
    // c.sql.
    for (const QVariant &v : c.valores)
        q.addBindValue(v);
    if (!q.exec()) {
        Dialogs::error(q.lastError().text(), QString(), this);
        return;
    }
    // The model takes over the query, so q must not be used after this; its error was read above.
    m_modelo->setQuery(std::move(q));
    m_ultima = c;
    if (m_modelo->rowCount() > 0)
        DBGrid1->selectRow(0);
    // An empty result selects no row and may raise no row change, so this call is what clears the
    // labels of the previous client.
    mostraLinha();
}

void TFrmRelClientes::mostraLinha()
{
    // Without a current row an empty record is used; its fields read as empty strings and blank
    // the four labels.
    const int r = DBGrid1->currentIndex().isValid() ? DBGrid1->currentIndex().row() : -1;
    const QSqlRecord reg = r >= 0 ? m_modelo->record(r) : QSqlRecord();
    LblNome->setText(reg.value(QStringLiteral("NOME_CLI")).toString());
    LblEndereco->setText(reg.value(QStringLiteral("RUA")).toString());
    LblBairro->setText(reg.value(QStringLiteral("BAIRRO")).toString());
    LblCidade->setText(reg.value(QStringLiteral("CIDADE")).toString());
}

Relatorio::Definicao TFrmRelClientes::definicao(const Consulta &selecao) const
{
    // RB1 needs no test of its own: the analytic report is what remains when neither RB2 nor RB3
    // is checked.
    const ImpressaoClientes::Tipo tipo = RB2->isChecked()   ? ImpressaoClientes::Tipo::Sintetico
                                         : RB3->isChecked() ? ImpressaoClientes::Tipo::Aniversariantes
                                                            : ImpressaoClientes::Tipo::Analitico;
    return ImpressaoClientes::relatorio(DM->IBDatabase1(), tipo, selecao);
}

std::optional<Relatorio::Definicao> TFrmRelClientes::definicaoImpressao() const
{
    if (!m_ultima)
        return std::nullopt;
    return definicao(*m_ultima);
}

void TFrmRelClientes::BitBtn3Click()
{
    BtnChaveClick(); // the report always matches the controls
    if (!m_ultima)
        return;
    RelatorioPreview::mostra(definicao(*m_ultima), Relatorio::OpcoesPreview::paginaInteira(), this);
}

void TFrmRelClientes::BitBtn2Click()
{
    // Straight to the default printer, with the last search.
    const auto def = definicaoImpressao();
    if (!def) {
        Dialogs::show(QStringLiteral("Faça primeiro a pesquisa dos clientes!"), QString(), this);
        return;
    }
    // Tested before the report is generated, so a machine without a default printer does not wait
    // for a report it cannot print.
    if (QPrinterInfo::defaultPrinter().isNull()) {
        Dialogs::error(QStringLiteral("Nenhuma impressora padrão está instalada."), QString(), this);
        return;
    }
    const auto doc = Relatorio::gera(*def);
    // A report that failed to generate stops here, before a printer object is created, so nothing
    // is sent to the printer.
    if (!doc->erro.isEmpty()) {
        Dialogs::error(doc->erro, QString(), this);
        return;
    }
    QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
    QString erro;
    if (!Relatorio::imprime(*doc, printer, &erro))
        Dialogs::error(erro, QString(), this);
}

// Enter searches from the key box and acts like Tab elsewhere. From the grid, and for other keys,
// the event goes to QDialog, which keeps Esc closing the window.
void TFrmRelClientes::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        QWidget *foco = focusWidget();
        if (foco == ComboBox1 || foco == ComboBox1->lineEdit()) {
            BtnChaveClick(); // Enter in the search value searches
            return;
        }
        if (foco != DBGrid1) {
            focusNextChild();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}
