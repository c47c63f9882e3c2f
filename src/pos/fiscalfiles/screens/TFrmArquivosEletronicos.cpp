/*
 * Shows the PAF mirror tables in tabs and rebuilds them on request. The constructor builds pages,
 * grids and models, and connects the signals last; showing the dialog or changing tab then reads
 * the tables of the page in view. A rebuild button goes through reconstroi(), which empties the
 * grids, rebuilds one mirror and reopens the current page; most handlers then open their own grid
 * as well. The coupon page is a master and detail pair: the row current in the R004 grid decides
 * which ITENS_R004 lines are read.
 */
#include "pos/fiscalfiles/screens/TFrmArquivosEletronicos.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Transaction.h"
#include "pos/fiscalfiles/logic/EspelhosPaf.h"
#include "ui/FormHelpers.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// The values are tab indexes, so they must follow the order of the pagina() calls in
// criaControles(); moving a page there without moving it here makes abrePagina() read the wrong
// table.
enum Pagina { PaginaR001, PaginaMercadorias, PaginaReducoes, PaginaCupom, PaginaEstoque, PaginaProdutos };

// R001 is kept in the parameter database and the other mirrors in the main one. abreR001() reads
// through the same connection, so the rebuild and the grid must keep agreeing on it.
QSqlDatabase bancoDe(Pdv::Espelho e)
{
    return e == Pdv::Espelho::R001 ? DM->IBDatabaseParametro() : DM->IBDatabase1();
}

// Values are bound by position, so `valores` must be in the order of the "?" marks in `sql`. The
// model takes the executed query over, replacing the result it held.
void consulta(QSqlQueryModel *modelo, QSqlDatabase db, const QString &sql, const QVariantList &valores = {})
{
    QSqlQuery q(db);
    q.prepare(sql);
    for (const QVariant &v : valores)
        q.addBindValue(v);
    q.exec();
    modelo->setQuery(std::move(q));
}

} // namespace

TFrmArquivosEletronicos::TFrmArquivosEletronicos(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmArquivosEletronicos"));
    setWindowTitle(QStringLiteral("Arquivos Eletronicos"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    criaControles();
    resize(900, 600);
}

void TFrmArquivosEletronicos::criaControles()
{
    auto *raiz = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    raiz->addWidget(PageControl1, 1);

    auto pagina = [&](const QString &titulo, const char *nome) {
        auto *p = new QWidget(PageControl1);
        p->setObjectName(QString::fromLatin1(nome));
        // The layout installs itself on the page; the helpers below cast p->layout() back to
        // QVBoxLayout, so a page must keep this layout type.
        new QVBoxLayout(p);
        PageControl1->addTab(p, titulo);
        return p;
    };
    // `modelo` is a reference to the caller's pointer, which is how the m_ members get set. The
    // model is a child of its grid and is destroyed with it.
    auto grade = [](QWidget *p, const char *nome, QSqlQueryModel *&modelo) {
        QTableView *g = Form::gradeDeLeitura(QString::fromLatin1(nome), p);
        modelo = new QSqlQueryModel(g);
        g->setModel(modelo);
        static_cast<QVBoxLayout *>(p->layout())->addWidget(g, 1);
        return g;
    };
    auto botao = [](QWidget *p, const char *nome, const QString &texto) {
        QPushButton *b = Form::botao(QString::fromLatin1(nome), texto, 0, p);
        auto *linha = new QHBoxLayout;
        linha->addWidget(b);
        linha->addStretch(1);
        static_cast<QVBoxLayout *>(p->layout())->addLayout(linha);
        return b;
    };

    QWidget *p = pagina(QStringLiteral("Identificação  do ECF"), "TabSheet1");
    DBGridR001 = grade(p, "DBGridR001", m_r001);
    BtnAtualizaR1 = botao(p, "BtnAtualizaR1", QStringLiteral("BtnAtualizaR1"));

    p = pagina(QStringLiteral("Relação das Mercadorias"), "TabSheet2");
    DBGridProdutos = grade(p, "DBGridProdutos", m_produtos);
    BtnAtualizaProduto = botao(p, "BtnAtualizaProduto", QStringLiteral("BtnAtualizaProduto"));

    p = pagina(QStringLiteral("Relação de Reduções Z"), "TabSheet3");
    DBGridReducoes = grade(p, "DBGridReducoes", m_reducoes);
    BtnAtualizaOperacoes = botao(p, "BtnAtualizaOperacoes", QStringLiteral("BtnAtualizaOperacoes"));

    p = pagina(QStringLiteral("Cupom Fiscal"), "TabSheet4");
    static_cast<QVBoxLayout *>(p->layout())->addWidget(Form::rotulo(QStringLiteral("Cupom Fiscal Mestre"), p));
    DBGridR004 = grade(p, "DBGridR004", m_r004);
    static_cast<QVBoxLayout *>(p->layout())->addWidget(Form::rotulo(QStringLiteral("Cupom Fiscal Detalhe"), p));
    DBGridItensR004 = grade(p, "DBGridItensR004", m_itens);
    // These two buttons share one row, so they are laid out by hand: botao() would give each a row
    // of its own.
    BtnOrcamento = Form::botao(QStringLiteral("BtnOrcamento"), QStringLiteral("Cupom Fiscal"), 0, p);
    BtnItens = Form::botao(QStringLiteral("BtnItens"), QStringLiteral("Itens do Cupom@"), 0, p);
    auto *botoesCupom = new QHBoxLayout;
    botoesCupom->addWidget(BtnOrcamento);
    botoesCupom->addWidget(BtnItens);
    botoesCupom->addStretch(1);
    static_cast<QVBoxLayout *>(p->layout())->addLayout(botoesCupom);

    p = pagina(QStringLiteral("Estoque"), "TabSheet5");
    QSqlQueryModel *vazio = nullptr;
    DBGridEstoque = grade(p, "DBGridEstoque", vazio);
    BtnEstoque = botao(p, "BtnEstoque", QStringLiteral("BtnEstoque"));

    p = pagina(QStringLiteral("Produtos"), "TabSheet6");
    BtnProdutos = botao(p, "BtnProdutos", QStringLiteral("BtnProdutos"));
    static_cast<QVBoxLayout *>(p->layout())->addStretch(1);

    auto *rodape = new QHBoxLayout;
    rodape->addStretch(1);
    BtnFechar = Form::botao(QStringLiteral("BtnFechar"), QStringLiteral("&Fechar"), 0, this);
    rodape->addWidget(BtnFechar);
    raiz->addLayout(rodape);

    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::close);
    // reconstroi() reopens just the page in view, and the button may be clicked while another page
    // is showing, so the handler opens its own grid too.
    connect(BtnAtualizaR1, &QPushButton::clicked, this, [this] {
        if (reconstroi(int(Pdv::Espelho::R001)))
            abreR001();
    });
    connect(BtnAtualizaProduto, &QPushButton::clicked, this, [this] {
        if (reconstroi(int(Pdv::Espelho::P002)))
            abreProdutos();
    });
    connect(BtnAtualizaOperacoes, &QPushButton::clicked, this, [this] {
        if (reconstroi(int(Pdv::Espelho::R002)))
            abreReducoes();
    });
    // Coupons are rebuilt before their items, and a failure in the first stops the second. click()
    // runs the items handler at once, before this one returns.
    connect(BtnOrcamento, &QPushButton::clicked, this, [this] {
        if (!reconstroi(int(Pdv::Espelho::R004)))
            return;
        abreR004();
        BtnItens->click();
    });
    connect(BtnItens, &QPushButton::clicked, this, [this] {
        if (reconstroi(int(Pdv::Espelho::ITENS_R004)))
            abreItensR004();
    });
    connect(BtnEstoque, &QPushButton::clicked, this, [this] { reconstroi(int(Pdv::Espelho::E001)); });
    connect(BtnProdutos, &QPushButton::clicked, this, [this] { reconstroi(int(Pdv::Espelho::P001)); });
    // Connected after the pages exist: adding the first tab already emits currentChanged, which
    // would run a query during construction.
    connect(PageControl1, &QTabWidget::currentChanged, this, &TFrmArquivosEletronicos::abrePagina);
    // The selection model exists because grade() has already set the grid's model. Calling
    // setModel() again on this grid would create another selection model and lose this connection;
    // refreshes therefore change the query, not the model.
    connect(DBGridR004->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { abreItensR004(); });
}

// Rereads the tables at each show, so changes made while the dialog was hidden appear. The
// products are read whichever page is in view.
void TFrmArquivosEletronicos::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    abreProdutos();
    abrePagina(PageControl1->currentIndex());
}

void TFrmArquivosEletronicos::abrePagina(int pagina)
{
    switch (pagina) {
    case PaginaR001: abreR001(); break;
    case PaginaMercadorias: abreProdutos(); break;
    case PaginaReducoes: abreReducoes(); break;
    case PaginaCupom: abreR004(); break;
    default: break;
    }
}

// Clearing a model releases its query, so the rebuild starts with none of these grids still
// reading a mirror table.
void TFrmArquivosEletronicos::fechaGrades()
{
    for (QSqlQueryModel *m : {m_r001, m_produtos, m_reducoes, m_r004, m_itens})
        m->clear();
}

// `espelho` is a Pdv::Espelho passed as int and cast back here. Only DbError is turned into a
// message; any other exception goes on to the caller, with the grids still empty.
bool TFrmArquivosEletronicos::reconstroi(int espelho)
{
    const auto e = static_cast<Pdv::Espelho>(espelho);
    fechaGrades();
    try {
        Pdv::reconstroiEspelho(bancoDe(e), e);
    } catch (const DbError &erro) {
        Dialogs::error(QStringLiteral("A tabela %1 não foi atualizada; ela continua como estava.\n%2")
                           .arg(Pdv::tabelaEspelho(e), erro.text()),
                       QString(), this);
        // The grids were emptied before the attempt, so the page is read again to show the rows
        // the mirror kept.
        abrePagina(PageControl1->currentIndex());
        return false;
    }
    abrePagina(PageControl1->currentIndex());
    return true;
}

// Selects CODPARAMETRO and the mirror's columns that start with "R1_": from CODPARAMETRO, R1_A and
// B the query becomes "SELECT CODPARAMETRO, R1_A FROM R001". With no such column it is still valid
// SQL, since the first name is fixed.
void TFrmArquivosEletronicos::abreR001()
{
    QStringList colunas{QStringLiteral("CODPARAMETRO")};
    for (const QString &c : Pdv::colunasEspelho(DM->IBDatabaseParametro(), Pdv::Espelho::R001))
        if (c.startsWith(QLatin1String("R1_")))
            colunas << c;
    consulta(m_r001, DM->IBDatabaseParametro(), QStringLiteral("SELECT %1 FROM R001").arg(colunas.join(QLatin1String(", "))));
}

void TFrmArquivosEletronicos::abreProdutos()
{
    consulta(m_produtos, DM->IBDatabase1(), QStringLiteral("SELECT * FROM P002"));
}

void TFrmArquivosEletronicos::abreReducoes()
{
    consulta(m_reducoes, DM->IBDatabase1(), QStringLiteral("SELECT * FROM R002"));
}

void TFrmArquivosEletronicos::abreR004()
{
    consulta(m_r004, DM->IBDatabase1(), QStringLiteral("SELECT * FROM R004"));
    // A new query resets the model, and the reset clears the current row without emitting
    // currentRowChanged, so the items would otherwise stay those of the coupon selected before.
    abreItensR004();
}

void TFrmArquivosEletronicos::abreItensR004()
{
    const QModelIndex atual = DBGridR004->currentIndex();
    // Without a current row the code stays an invalid QVariant and -1 is bound below, so the query
    // still runs and the grid keeps its columns. A NULL code is a valid QVariant: it is bound as
    // NULL, which "=" matches to no line.
    const QVariant codigo = atual.isValid() ? m_r004->record(atual.row()).value(QStringLiteral("CODORCAMENTO")) : QVariant();
    consulta(m_itens, DM->IBDatabase1(), QStringLiteral("SELECT * FROM ITENS_R004 WHERE COD_ITE_OR = ?"),
             {codigo.isValid() ? codigo : QVariant(-1)});
}
