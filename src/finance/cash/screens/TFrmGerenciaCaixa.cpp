/*
 * Runs the till screen: it lists the cash rows of a period with their totals and starts till
 * operations, alterations, reports and charts from there. mostraPeriodo() is the one way in for a
 * new period: it stores m_periodo, fills the grid and has atualizaTotais() work out m_totais, and
 * the printed listing is later built from those two. Handlers that need a grant check it first,
 * then ask for a period or read the workstation's till. After an entry has been written, the
 * screen goes back to today's rows through mostraHoje().
 */
#include "finance/cash/screens/TFrmGerenciaCaixa.h"

#include "finance/cash/screens/ImpressaoCaixa.h"
#include "finance/cash/screens/TFrmLancaCaixa.h"
#include "finance/common/screens/PainelGrafico.h"

#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "reports/RelatorioPreview.h"
#include "ui/FormHelpers.h"
#include "ui/program/RegistroTelas.h"
#include "ui/search/ListaPesquisa.h"
#include "ui/Tela.h"
#include "ui/TFrmInterValDatas.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>
#include <memory>

using Caixa::Operacao;

namespace {

// Serves both as the tag of the dialog and as the screen code in the permission check, so the
// grants of this screen hang on it.
constexpr int CodigoTela = 13;

// Amounts with two decimals and dates as dd/mm/yyyy in the grid.
class DelegadoCaixa : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The choice goes by the type of the value, not by the column: a double is taken for an
    // amount, so a double column that is not money would also be shown with two decimals. Whole
    // numbers and texts go to the base class.
    QString displayText(const QVariant &valor, const QLocale &locale) const override
    {
        if (valor.typeId() == QMetaType::Double)
            return Dinheiro::doBanco(valor).texto();
        if (valor.typeId() == QMetaType::QDate)
            return valor.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        return QStyledItemDelegate::displayText(valor, locale);
    }
    void initStyleOption(QStyleOptionViewItem *opcao, const QModelIndex &indice) const override
    {
        // The base class goes first because it fills in the option, alignment included, from the
        // model; the right alignment for amounts has to be set after it to last.
        QStyledItemDelegate::initStyleOption(opcao, indice);
        if (indice.data().typeId() == QMetaType::Double)
            opcao->displayAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
};

// The text goes to LblDatas, and listagem() reads it back from there for its title, so a change
// here also shows on paper.
QString datas(const QDate &a, const QDate &b)
{
    return a.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" a ") + b.toString(QStringLiteral("dd/MM/yyyy"));
}

// The field is not bound to the database in spite of the names it is given: atualizaTotais()
// writes its text, and the user can't type in it.
QLineEdit *campoTotal(const QString &nome, QWidget *parent)
{
    QLineEdit *e = Form::edit(nome, parent);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setMaximumWidth(150);
    Form::amarelo(e);
    return e;
}

} // namespace

TFrmGerenciaCaixa::TFrmGerenciaCaixa(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmGerenciaCaixa"));
    setWindowTitle(QStringLiteral("VENDRAL  -  Gerenciamento de Caixa"));
    setTag(this, CodigoTela);

    m_lista = new ListaPesquisa(Caixa::sqlListagem(), this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_lista->modelo());
    // A view does not take ownership of its delegate; giving it the grid as parent is what gets it
    // deleted along with the grid.
    DBGrid1->setItemDelegate(new DelegadoCaixa(DBGrid1));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Makes the grid emit customContextMenuRequested, which is connected below to open PopupMenu1.
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    DBGrid1->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    DBGrid1->verticalHeader()->hide();

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Alteraremitindorecibo1 = PopupMenu1->addAction(QStringLiteral("Alterar emitindo recibo"));
    Alteraremitindorecibo1->setObjectName(QStringLiteral("Alteraremitindorecibo1"));
    // It gets no handler here: choosing it just closes the menu, as choosing any menu item does.
    Fechar1 = PopupMenu1->addAction(QStringLiteral("Fechar"));
    Fechar1->setObjectName(QStringLiteral("Fechar1"));

    LblDatas = Form::rotulo(QString(), this, QStringLiteral("LblDatas"));
    QFont negrito = LblDatas->font();
    negrito.setBold(true);
    LblDatas->setFont(negrito);
    DBEdit2 = campoTotal(QStringLiteral("DBEdit2"), this);
    DBEdit3 = campoTotal(QStringLiteral("DBEdit3"), this);
    DBEdit4 = campoTotal(QStringLiteral("DBEdit4"), this);

    // The handlers pass their permission tags as literal numbers and don't read them from the
    // button. Where a handler checks a grant, its number has to be kept in step by hand: 6 to
    // locate, 7 to delete, 8 to print, 9 to open, 10 to close and 11 for the withdrawal.
    BtnLocalizar = Form::botao(QStringLiteral("BtnLocalizar"), QStringLiteral("Localizar"), 6, this);
    BtnVisualizarResumo = Form::botao(QStringLiteral("BtnVisualizarResumo"), QStringLiteral("&Visualizar Resumo"), 0, this);
    BtnAbreCaixa = Form::botao(QStringLiteral("BtnAbreCaixa"), QStringLiteral("Abrir Caixa"), 9, this);
    BtnFechaCaixa = Form::botao(QStringLiteral("BtnFechaCaixa"), QStringLiteral("Fechar Caixa"), 10, this);
    BtnSangria = Form::botao(QStringLiteral("BtnSangria"), QStringLiteral("Sangria"), 11, this);
    BitBtn1 = Form::botao(QStringLiteral("BitBtn1"), QStringLiteral("Suprimento"), 11, this);
    BtnExcluir = Form::botao(QStringLiteral("BtnExcluir"), QStringLiteral("E&xcluir"), 7, this);
    BtnImprimir = Form::botao(QStringLiteral("BtnImprimir"), QStringLiteral("&Impressão"), 8, this);
    BitBtn3 = Form::botao(QStringLiteral("BitBtn3"), QStringLiteral("&Fluxo de Caixa"), 8, this);
    BitBtn2 = Form::botao(QStringLiteral("BitBtn2"), QStringLiteral("&Grafico Creditos"), 0, this);
    BitBtn4 = Form::botao(QStringLiteral("BitBtn4"), QStringLiteral("Grafico &Débitos"), 0, this);
    BtnVoltar = Form::botao(QStringLiteral("BtnVoltar"), QStringLiteral("&Sair"), 0, this);
    // Push buttons in a QDialog are auto-default, so Enter pressed in the grid could set one of
    // them off. Turning this off leaves them to a click, Space or their shortcut.
    for (QPushButton *b : {BtnLocalizar, BtnVisualizarResumo, BtnAbreCaixa, BtnFechaCaixa, BtnSangria, BitBtn1,
                           BtnExcluir, BtnImprimir, BitBtn3, BitBtn2, BitBtn4, BtnVoltar})
        b->setAutoDefault(false);

    auto *totais = new QWidget(this);
    Form::Campos campos(totais, 3);
    campos.add(QStringLiteral("Total de Créditos"), DBEdit2);
    campos.add(QStringLiteral("Total de Débitos"), DBEdit3);
    campos.add(QStringLiteral("Saldo Final"), DBEdit4);

    auto *periodo = new QHBoxLayout;
    periodo->addWidget(Form::rotulo(QStringLiteral("Período:"), this));
    periodo->addWidget(LblDatas, 1);

    QWidget *dia = Form::painelBotoes(QStringLiteral("PainelDia"), false,
                                      {BtnAbreCaixa, BtnFechaCaixa, BtnSangria, BitBtn1, BitBtn2, BitBtn4}, this);
    QWidget *outros = Form::painelBotoes(QStringLiteral("PainelBotoes"), false,
                                         {BtnLocalizar, BtnVisualizarResumo, BtnImprimir, BitBtn3, BtnExcluir,
                                          BtnVoltar},
                                         this);
    auto *box = new QVBoxLayout(this);
    box->addLayout(periodo);
    box->addWidget(DBGrid1, 1);
    box->addWidget(totais);
    box->addWidget(dia);
    box->addWidget(outros);
    resize(1000, 640);

    // The chart covers the whole screen while it is shown.
    PainelDBChart1 = new PainelGrafico(this);
    // Closing the chart brings back the two chart buttons that mostraGrafico() hides.
    connect(PainelDBChart1, &PainelGrafico::fechado, this, &TFrmGerenciaCaixa::graficoFechado);

    connect(BtnLocalizar, &QPushButton::clicked, this, &TFrmGerenciaCaixa::BtnLocalizarClick);
    connect(BtnVisualizarResumo, &QPushButton::clicked, this, &TFrmGerenciaCaixa::BtnVisualizarResumoClick);
    connect(BtnAbreCaixa, &QPushButton::clicked, this, &TFrmGerenciaCaixa::BtnAbreCaixaClick);
    connect(BtnFechaCaixa, &QPushButton::clicked, this, &TFrmGerenciaCaixa::BtnFechaCaixaClick);
    connect(BtnSangria, &QPushButton::clicked, this, &TFrmGerenciaCaixa::BtnSangriaClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TFrmGerenciaCaixa::BtnSuprimentoClick);
    connect(BtnExcluir, &QPushButton::clicked, this, &TFrmGerenciaCaixa::BtnExcluirClick);
    connect(BtnImprimir, &QPushButton::clicked, this, &TFrmGerenciaCaixa::BtnImprimirClick);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrmGerenciaCaixa::BitBtn3Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmGerenciaCaixa::BitBtn2Click);
    connect(BitBtn4, &QPushButton::clicked, this, &TFrmGerenciaCaixa::BitBtn4Click);
    connect(BtnVoltar, &QPushButton::clicked, this, &TFrmGerenciaCaixa::BtnVoltarClick);
    // The clicked index is dropped: the handler works on the current row, which the double click
    // has just set.
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    connect(Alteraremitindorecibo1, &QAction::triggered, this, &TFrmGerenciaCaixa::Alteraremitindorecibo1Click);
    // For a scrolling view the point comes in viewport coordinates, so it is mapped from the
    // viewport and not from the grid, whose headers would shift the menu.
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { PopupMenu1->popup(DBGrid1->viewport()->mapToGlobal(p)); });
}

// ---------------------------------------------------------------- what is shown

void TFrmGerenciaCaixa::showEvent(QShowEvent *event)
{
    // A spontaneous show comes from the window system, for example when a minimized window is
    // restored. Leaving it out keeps the period the user had located instead of jumping back to
    // today.
    QDialog::showEvent(event);
    // Each opening starts on today's rows of this workstation's till.
    if (!event->spontaneous())
        mostraHoje();
}

void TFrmGerenciaCaixa::mostraHoje()
{
    int empresa = 0, processo = 0;
    Caixa::Periodo p;
    p.inicio = p.fim = Clock::today();
    // On failure the warning has already been shown. The listing still runs for today, with till
    // and company left unset in the period.
    if (caixaDaEstacao(&empresa, &processo)) {
        p.empresa = empresa;
        p.processo = processo;
    }
    mostraPeriodo(p);
}

void TFrmGerenciaCaixa::mostraPeriodo(const Caixa::Periodo &p)
{
    // Stored before anything else because atualizaTotais() and listagem() read the period from
    // here and not from a parameter.
    m_periodo = p;
    static const char *const titulos[] = {"Controle Venda", "DESCRICAO", "Nr.Doc.", "DATA", "ESPECIF.",
                                          "EMPRESA", "CAIXA", "DEBITO", "CREDITO", "ControleCaixa"};
    // The headings and widths are matched to the columns by position, so they must follow the
    // column order of sqlListagem(). If the query fails, the grid is not set up again, but the
    // totals and the date label below still move to the new period.
    if (m_lista->executa(Caixa::sqlListagem(), Caixa::valoresListagem(p))) {
        QSqlQueryModel *m = m_lista->modelo();
        for (int i = 0; i < int(std::size(titulos)) && i < m->columnCount(); ++i)
            m->setHeaderData(i, Qt::Horizontal, QString::fromUtf8(titulos[i]));
        QHeaderView *h = DBGrid1->horizontalHeader();
        h->setStretchLastSection(false);
        // A width of 0 marks the column that takes the space left over: here the second, the
        // description. The last column must not stretch as well, which is why that is switched off
        // above.
        static const int larguras[] = {105, 0, 70, 85, 70, 70, 55, 95, 95, 100};
        for (int i = 0; i < int(std::size(larguras)) && i < m->columnCount(); ++i) {
            h->setSectionResizeMode(i, larguras[i] ? QHeaderView::Interactive : QHeaderView::Stretch);
            if (larguras[i])
                h->resizeSection(i, larguras[i]);
        }
        // This also makes the first row current, so codigoSelecionado() has a row to work on
        // without a click. With an empty list there is none and it returns -1.
        if (m->rowCount() > 0)
            DBGrid1->selectRow(0);
    }
    atualizaTotais();
    LblDatas->setText(datas(p.inicio, p.fim));
}

void TFrmGerenciaCaixa::atualizaTotais()
{
    // The totals come from a query of their own over m_periodo and are not added up from the grid.
    try {
        m_totais = Caixa::totais(DM->IBDatabase1(), m_periodo);
    } catch (const DbError &e) {
        // Zeroed so that the totals of an earlier period don't stay on screen, or reach the
        // printed listing, next to rows they don't belong to.
        m_totais = {};
        Dialogs::error(e.text(), QString(), this);
    }
    DBEdit2->setText(m_totais.creditos.texto());
    DBEdit3->setText(m_totais.debitos.texto());
    DBEdit4->setText(m_totais.saldo().texto());
}

int TFrmGerenciaCaixa::linhasListadas() const
{
    // A QSqlQueryModel may load its rows in batches, so the count is taken after leTudo().
    m_lista->leTudo();
    return m_lista->linhas();
}

int TFrmGerenciaCaixa::codigoSelecionado() const
{
    const QModelIndex i = DBGrid1->currentIndex();
    if (!i.isValid())
        return -1;
    // Read by column name, so the order of the columns doesn't matter. Both a missing current row
    // and a NULL key come back as -1, and the callers stop on a negative code.
    const QVariant v = m_lista->modelo()->record(i.row()).value(QStringLiteral("CODCAIXA"));
    return v.isNull() ? -1 : v.toInt();
}

// ---------------------------------------------------------------- checks

bool TFrmGerenciaCaixa::permitido(int tag)
{
    return VerificaPermissaoBotao(CodigoTela, tag);
}

// Reads the till from the INDICE parameter and the company from the session, and shows the warning
// itself, so callers just stop or go on without them. The outputs count only when it returns true:
// a bad INDICE still writes 0 to *processo and leaves *empresa as it was. Spaces around the number
// are accepted, an empty text is not.
bool TFrmGerenciaCaixa::caixaDaEstacao(int *empresa, int *processo)
{
    const QString indice = DM->parametro(QStringLiteral("INDICE")).toString().trimmed();
    bool ok = false;
    *processo = indice.toInt(&ok);
    if (!ok) {
        Dialogs::warning(QStringLiteral("Número do caixa inválido nos parâmetros (INDICE): \"%1\".").arg(indice),
                         QString(), this);
        return false;
    }
    *empresa = sessao().EditCoEmpresa.trimmed().toInt(&ok);
    if (!ok) {
        Dialogs::warning(QStringLiteral("Empresa da sessão inválida: \"%1\".").arg(sessao().EditCoEmpresa), QString(),
                         this);
        return false;
    }
    return true;
}

// `p` is written after the last check, so a cancelled or refused dialog leaves the caller's period
// untouched. Equal dates pass and mean a single day.
bool TFrmGerenciaCaixa::pedePeriodo(Caixa::Periodo *p)
{
    TFrmInterValDatas *dlg = FrmInterValDatas();
    if (dlg->exec() != QDialog::Accepted)
        return false;
    bool ok = false;
    const int processo = dlg->caixa().trimmed().toInt(&ok);
    if (!ok) {
        Dialogs::show(QStringLiteral("Informe o número do caixa: \"%1\" não é um número.").arg(dlg->caixa()), QString(),
                      this);
        return false;
    }
    if (!dlg->empresa().isValid()) {
        Dialogs::show(QStringLiteral("Selecione a empresa."), QString(), this);
        return false;
    }
    if (dlg->dataInicial() > dlg->dataFinal()) {
        Dialogs::show(QStringLiteral("A data inicial é posterior à data final."), QString(), this);
        return false;
    }
    p->inicio = dlg->dataInicial();
    p->fim = dlg->dataFinal();
    p->empresa = dlg->empresa().toInt();
    p->processo = processo;
    return true;
}

// ---------------------------------------------------------------- period and summary

void TFrmGerenciaCaixa::BtnLocalizarClick()
{
    if (!permitido(6))
        return;
    Caixa::Periodo p;
    if (pedePeriodo(&p))
        mostraPeriodo(p);
}

void TFrmGerenciaCaixa::BtnVisualizarResumoClick()
{
    if (!permitido(6))
        return;
    Caixa::Periodo p;
    if (!pedePeriodo(&p))
        return; // the summary runs only for a confirmed period
    // The grid moves to the chosen period before the summary is worked out, and stays there even
    // when the summary turns out empty.
    mostraPeriodo(p);
    QList<Caixa::LinhaResumo> linhas;
    // These rows serve to find out whether there is anything to show; the report gets its data
    // from a statement of its own, built from the same filters.
    if (!Tela::executa(this, [&] {
        linhas = Caixa::resumo(DM->IBDatabase1(), Caixa::filtrosDoPeriodo(p));
    }))
        return;
    if (linhas.isEmpty()) {
        Dialogs::show(QStringLiteral("Consulta vazia..."), QString(), this);
        return;
    }
    RelatorioPreview::mostra(relatorioResumo(p), Relatorio::OpcoesPreview::percentual(80), this);
}

namespace {

QString nomeEmpresa(const QVariant &codigo)
{
    try {
        return Sql::valor(DM->IBDatabase1(), QStringLiteral("SELECT NOME1 FROM EMPRESA WHERE CODEMPRESA = ?"), {codigo})
            .toString();
    } catch (const DbError &) {
        // The name is just a heading of the report, so a failed lookup leaves it blank instead of
        // stopping the printing.
        return {};
    }
}

} // namespace

Relatorio::Definicao TFrmGerenciaCaixa::relatorioResumo(const Caixa::Periodo &p) const
{
    const QString periodo = p.inicio.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" A ")
                            + p.fim.toString(QStringLiteral("dd/MM/yyyy"));
    // The starting text, a space and the dates make up the title, so the text given here ends at
    // the colon.
    return resumoDoCaixa(QStringLiteral("RESUMO Sintético do Caixa  - Período :"),
                         QStringLiteral("VENDRAL - Resumo por Especificação"), Caixa::filtrosDoPeriodo(p), periodo,
                         p.processo.toString(), nomeEmpresa(p.empresa));
}

// ---------------------------------------------------------------- listing

Relatorio::Definicao TFrmGerenciaCaixa::listagem() const
{
    using namespace Relatorio;
    Definicao d;
    // The title names the till and company shown.
    const QString titulo = QStringLiteral("Relatório Caixa Período de:  ") + LblDatas->text()
                           + QStringLiteral("   Caixa: ") + m_periodo.processo.toString()
                           + QStringLiteral("  Cod.Empresa: ") + m_periodo.empresa.toString();
    d.titulo = QStringLiteral("Relatório Caixa");
    // Set before larguraUtil() is called for the title's rectangle just below, since the width
    // depends on the paper.
    d.papel = QPageSize(QPageSize::A4);
    // The whole title on a line of its own, under the letterhead.
    d.cabecalho.elementos = {Elemento::rotulo(QRectF(0, 0, d.larguraUtil(), 6), titulo, Qt::AlignHCenter)
                                 .comFonte(fonte(10, true))};
    d.cabecalho.altura = 7;
    // The rows are read again for the period on screen, while the totals at the foot are the ones
    // atualizaTotais() last worked out.
    d.dados = Dados::consulta(DM->IBDatabase1(), Caixa::sqlListagem(), Caixa::valoresListagem(m_periodo));
    const QString mascara = QStringLiteral("###,##0.00");
    d.colunas = {
        Coluna(QStringLiteral("Data"), QStringLiteral("DATA"), 18),
        Coluna(QStringLiteral("Controle"), QStringLiteral("CODDOCUMENTO"), 14, Qt::AlignRight),
        Coluna(QStringLiteral("Descrição"), QStringLiteral("DESCRICAO"), 55),
        Coluna(QStringLiteral("Crédito"), QStringLiteral("CCREDITO"), 22, Qt::AlignRight, mascara),
        Coluna(QStringLiteral("Débito"), QStringLiteral("DEBITO"), 22, Qt::AlignRight, mascara),
        // Each title fits its column on paper.
        Coluna(QStringLiteral("Caixa"), QStringLiteral("PROCESSO"), 10, Qt::AlignRight),
        Coluna(QStringLiteral("Nr.Doc."), QStringLiteral("CODPARCELA"), 14, Qt::AlignRight),
        Coluna(QStringLiteral("Cod. Espec."), QStringLiteral("CA_CODIGOCONTA"), 21, Qt::AlignRight),
    };
    const QFont negrito = fonte(8, true);
    const double h = alturaLinha(negrito) + 0.5;
    // Columns 3 and 4 are credit and debit in the list above; the totals are placed by these
    // rectangles, so moving a column means changing these indexes.
    const QRectF c = d.coluna(3), b = d.coluna(4);
    const Caixa::Totais t = m_totais;
    // The totals go in as finished text and not as sums of the report. The first line has credits
    // and debits under their columns, the second the balance under the credits.
    d.resumo.elementos = {
        Elemento::traco(0.5, 0, d.larguraUtil()),
        Elemento::rotulo(QRectF(c.left(), 1.5, c.width(), h), t.creditos.texto(), Qt::AlignRight)
            .comFonte(negrito),
        Elemento::rotulo(QRectF(b.left(), 1.5, b.width(), h), t.debitos.texto(), Qt::AlignRight)
            .comFonte(negrito),
        Elemento::rotulo(QRectF(0, 2 + h, c.left() - 2, h), QStringLiteral("Total:"), Qt::AlignRight).comFonte(negrito),
        Elemento::rotulo(QRectF(c.left(), 2 + h, c.width(), h), t.saldo().texto(), Qt::AlignRight)
            .comFonte(negrito),
    };
    return d;
}

void TFrmGerenciaCaixa::BtnImprimirClick()
{
    if (!permitido(8))
        return;
    RelatorioPreview::mostra(listagem(), Relatorio::OpcoesPreview::percentual(80), this);
}

// ---------------------------------------------------------------- the till day

void TFrmGerenciaCaixa::operacao(Operacao op)
{
    int empresa = 0, processo = 0;
    if (!caixaDaEstacao(&empresa, &processo))
        return;
    const QDate hoje = Clock::today();
    Caixa::Lancamento l = Caixa::novoLancamento(op, empresa, processo);
    l.usuario = sessao().EditCodUSU.trimmed().toInt();
    try {
        // An empty text means the operation may go on; otherwise it is the reason to show. The
        // state is that of today for this workstation's till, whatever period the grid is showing.
        const QString motivo = Caixa::recusa(op, Caixa::diaDoCaixa(DM->IBDatabase1(), hoje, empresa, processo));
        if (!motivo.isEmpty()) {
            Dialogs::show(motivo, QString(), this);
            return;
        }
        if (op == Operacao::Fechamento) {
            // The day's balance of this till is proposed as the closing debit.
            Caixa::Periodo dia{hoje, hoje, empresa, processo};
            // With credits of 300.00 and debits of 120.00 the form proposes 180.00. A negative
            // balance, such as 300.00 against 350.00, proposes zero, since a debit is not offered
            // below it.
            l.debito = std::max(Dinheiro(), Caixa::totais(DM->IBDatabase1(), dia).saldo());
        }
    } catch (const DbError &e) {
        Dialogs::error(e.text(), QString(), this);
        return;
    }
    // The pointer deletes the form when this function ends; with the screen as its parent alone,
    // each operation would leave a form behind until the screen closes.
    std::unique_ptr<TFrmLancaCaixa> form(novoLancamento());
    form->preparaOperacao(op, l);
    // Reloads only when the form was accepted and reports the code of a written row. The grid then
    // goes to today, even if another period was shown.
    if (form->exec() == QDialog::Accepted && form->codigoGravado() >= 0)
        mostraHoje();
}

TFrmLancaCaixa *TFrmGerenciaCaixa::novoLancamento()
{
    // The caller owns the returned form and has to delete it.
    return new TFrmLancaCaixa(this);
}

void TFrmGerenciaCaixa::BtnAbreCaixaClick()
{
    // The grant is checked before the till or the day is read, so a user without it causes no
    // query for the operation. Closing and withdrawal work the same way with their own tags.
    if (permitido(9))
        operacao(Operacao::Abertura);
}

void TFrmGerenciaCaixa::BtnFechaCaixaClick()
{
    if (permitido(10))
        operacao(Operacao::Fechamento);
}

void TFrmGerenciaCaixa::BtnSangriaClick()
{
    if (permitido(11))
        operacao(Operacao::Sangria);
}

void TFrmGerenciaCaixa::BtnSuprimentoClick()
{
    // The supply asks no grant.
    operacao(Operacao::Suprimento);
}

// ---------------------------------------------------------------- a row

void TFrmGerenciaCaixa::DBGrid1DblClick()
{
    const int codigo = codigoSelecionado();
    if (codigo < 0)
        return;
    QString acesso;
    if (!Tela::executa(this, [&] {
        // Read from the user's row at each double click and not kept, so a changed grant counts
        // from the next one on.
        acesso = Sql::valor(DM->IBDatabase1(), QStringLiteral("SELECT CONTACESSO FROM USUARIO WHERE CODUSUARIO = ?"),
                            {sessao().EditCodUSU.trimmed().toInt()})
                     .toString()
                     .trimmed();
    }))
        return;
    // Only the exact text SIM, after trimming, lets the row be altered. A NULL column reads as an
    // empty text and is refused with the advice to enter a reversal.
    if (acesso != QLatin1String("SIM")) {
        Dialogs::show(QStringLiteral("Usuário: ") + sessao().EditNomeUSU
                          + QStringLiteral(" sem permissão para Alterar Lançamentos deve-se fazer lançamento de estorno !"),
                      QString(), this);
        return;
    }
    // The row is read again by its code because the grid may be out of date by now. A code still
    // negative after the read means the row is gone.
    Caixa::Lancamento l;
    if (!Tela::executa(this, [&] {
        l = Caixa::leLancamento(DM->IBDatabase1(), codigo);
    }))
        return;
    if (l.codigo < 0) {
        Dialogs::show(QStringLiteral("Lançamento não encontrado: outra estação pode tê-lo excluído."), QString(), this);
        return;
    }
    TFrmLancaCaixa form(this);
    form.preparaAlteracao(l);
    // As after a till operation, a saved alteration brings the grid to today, so an altered row of
    // another day is no longer in view.
    if (form.exec() == QDialog::Accepted && form.codigoGravado() >= 0)
        mostraHoje();
}

void TFrmGerenciaCaixa::Alteraremitindorecibo1Click()
{
    const int codigo = codigoSelecionado();
    if (codigo < 0)
        return;
    Caixa::Lancamento l;
    if (!Tela::executa(this, [&] {
        l = Caixa::leLancamento(DM->IBDatabase1(), codigo);
    }))
        return;
    // Here a row that no longer exists ends the action without a message.
    if (l.codigo < 0)
        return;
    TFrmLancaCaixa form(this);
    form.preparaRecibo(l);
    // The form's result is not looked at, so the grid keeps its period, its rows and its totals
    // after a receipt.
    form.exec();
}

void TFrmGerenciaCaixa::BtnExcluirClick()
{
    if (!permitido(7))
        return;
    // No row is removed by this button. After the user confirms, the message below tells them to
    // enter a reversal for supplies and withdrawals, or to cancel at the sale for its documents.
    if (!Dialogs::ask(QStringLiteral("Deseja Excluir Este Registro?"), QStringLiteral("Exclusão de Registros..."),
                      true, this))
        return;
    Dialogs::show(QStringLiteral("Sobre os lançamentos de Suprimento e Sangria deve-se realizar um estorno direto no "
                                 "caixa; \r No caso de NF, PV e Cupom Fiscal, deve-se cancelar o lançamento na venda. "),
                  QString(), this);
    DBGrid1->setFocus();
}

void TFrmGerenciaCaixa::BitBtn3Click()
{
    // The screen is opened by its registered name, so this one doesn't depend on its class.
    RegistroTelas::abre(QStringLiteral("TFrmRelatorioCaixa"), this, true);
}

// ---------------------------------------------------------------- charts

void TFrmGerenciaCaixa::BitBtn2Click()
{
    mostraGrafico(GraficosFinanceiros::Grafico::CaixaCreditos);
}

void TFrmGerenciaCaixa::BitBtn4Click()
{
    mostraGrafico(GraficosFinanceiros::Grafico::CaixaDebitos);
}

void TFrmGerenciaCaixa::mostraGrafico(GraficosFinanceiros::Grafico g)
{
    GraficosFinanceiros::Serie s;
    if (!Tela::executa(this, [&] {
        // The chart is worked out for the current year, not for the period in the grid. It is done
        // before anything is hidden, so a failure leaves the screen as it was.
        s = GraficosFinanceiros::calcula(DM->IBDatabase1(), g, Clock::today().year());
    }))
        return;
    // Hidden so that a second chart can't be started from them while the panel covers the screen;
    // graficoFechado() shows them again.
    BitBtn2->hide();
    BitBtn4->hide();
    PainelDBChart1->cobre(s);
}

void TFrmGerenciaCaixa::graficoFechado()
{
    // The buttons are shown before the focus is set because a hidden widget can't take it. The
    // focus goes to the credits button whichever chart was open.
    BitBtn2->show();
    BitBtn4->show();
    BitBtn2->setFocus();
}

void TFrmGerenciaCaixa::BtnVoltarClick()
{
    close();
}

void TFrmGerenciaCaixa::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F9) {
        // Goes through the button, so F9 follows the same path as a click. The event stops here;
        // other keys, Esc among them, keep what QDialog does with them.
        BtnVoltar->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
