/*
 * Lists the serials of one goods-inward item in a read-only grid, prints them under a header taken
 * from the item's note, and hands a serial to the opener when the user deletes it. carrega reads
 * the serials into m_series, drops the codes found in m_excluidas and builds one model row for
 * each that is left, so row n of the grid is entry n of m_series. The delete handler relies on
 * that match and takes an entry out of both at once; the print handler works from m_series alone.
 * No SQL here deletes a serial: that is left to the opener's callback.
 */
#include "registers/products/screens/TFrmItensSerie.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Mapeamento.h"
#include "core/Sql.h"
#include "registers/products/logic/Series.h"
#include "reports/RelatorioPagina.h"
#include "reports/RelatorioPreview.h"
#include "ui/FormHelpers.h"
#include "ui/Tela.h"

#include <algorithm>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

TFrmItensSerie::TFrmItensSerie(int codItemId, QWidget *parent, std::function<void(const Series::Serie &)> exclui,
                               QList<int> excluidas)
    : QDialog(parent), m_item(codItemId), m_exclui(std::move(exclui)), m_excluidas(std::move(excluidas))
{
    setObjectName(QStringLiteral("TFrmItensSerie"));
    setWindowTitle(QStringLiteral("Séries do Produto"));
    // Seven columns in the order in which carrega fills them: a column added here needs its value
    // at the same position in that loop.
    m_modelo = new QStandardItemModel(0, 7, this);
    m_modelo->setHorizontalHeaderLabels({QStringLiteral("Código Item"), QStringLiteral("Código Produto"),
                                         QStringLiteral("Codigo de Barras"), QStringLiteral("Número de Série"),
                                         QStringLiteral("Número do Documento"), QStringLiteral("Código Entrada"),
                                         QStringLiteral("Código Fornecedor")});
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_modelo);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    BtnVisualizar = Form::botao(QStringLiteral("BtnVisualizar"), QStringLiteral("&Visualizar"), 0, this);
    BtnImprimir = Form::botao(QStringLiteral("BtnImprimir"), QStringLiteral("&Imprimir"), 0, this);
    BtnExcluir = Form::botao(QStringLiteral("BtnExcluir"), QStringLiteral("&Excluir"), 0, this);
    BtnFechar = Form::botao(QStringLiteral("BtnFechar"), QStringLiteral("&Fechar"), 0, this);
    auto *botoes = new QHBoxLayout;
    for (QPushButton *b : {BtnVisualizar, BtnImprimir, BtnExcluir, BtnFechar}) {
        // Inside a QDialog a push button is auto-default, so Enter in the grid could press one of
        // these.
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    auto *l = new QVBoxLayout(this);
    l->addWidget(DBGrid1, 1);
    l->addLayout(botoes);
    // An empty std::function converts to false, which leaves the button disabled when the opener
    // gave no callback.
    BtnExcluir->setEnabled(bool(m_exclui));
    connect(BtnExcluir, &QPushButton::clicked, this, [this] { BtnExcluirClick(); });
    connect(BtnVisualizar, &QPushButton::clicked, this, [this] { BtnVisualizarClick(); });
    // The preview prints too.
    connect(BtnImprimir, &QPushButton::clicked, this, [this] { BtnVisualizarClick(); });
    connect(BtnFechar, &QPushButton::clicked, this, &QDialog::accept);
    resize(900, 400);
    // Runs last because it fills the model and sizes the grid made above.
    carrega();
}

// Rebuilds the list from the database. It can be called again, since it empties both the model and
// m_series first.
void TFrmItensSerie::carrega()
{
    m_modelo->removeRows(0, m_modelo->rowCount());
    // Cleared before the read: if the read fails, the list and the grid are both empty and their
    // indexes still agree.
    m_series.clear();
    Tela::executa(this, [&] {
        m_series = Series::SeriesDoItem(DM->IBDatabase1(), m_item);
    });
    // A serial handed to the opener is still in the database until the note is saved, so the query
    // returns it again. If codes 11, 12 and 13 are read and 12 is in m_excluidas, rows 0 and 1
    // show 11 and 13. This has to come before the rows are built.
    m_series.removeIf([this](const Series::Serie &s) { return m_excluidas.contains(s.codigo); });
    for (const Series::Serie &s : m_series) {
        QList<QStandardItem *> linha;
        for (const QString &t : {QString::number(s.item), QString::number(s.produto), s.codBarras, s.numero,
                                 s.numeroDoc, QString::number(s.entrada), QString::number(s.fornecedor)})
            linha << new QStandardItem(t);
        // The model takes ownership of the items.
        m_modelo->appendRow(linha);
    }
    DBGrid1->resizeColumnsToContents();
    DBGrid1->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    // Gives the delete button a row to work on. With an empty list there is no current index and
    // its row is -1.
    if (m_modelo->rowCount() > 0)
        DBGrid1->selectRow(0);
}

void TFrmItensSerie::BtnExcluirClick()
{
    const int linha = DBGrid1->currentIndex().row();
    // Covers an empty list or no selection (row -1) and a missing callback, which would throw when
    // called.
    if (!m_exclui || linha < 0 || linha >= m_series.size())
        return;
    if (!Dialogs::ask(QStringLiteral("Deseja Excluir Este Registro?"), QStringLiteral("Exclusão de Registros..."), false,
                      this))
        return;
    // A copy, so the serial stays valid whatever the callback does to this dialog's list.
    const Series::Serie serie = m_series.at(linha);
    m_exclui(serie);
    // Remembered here as well, so a later carrega leaves the serial out.
    m_excluidas << serie.codigo;
    m_series.removeAt(linha);
    m_modelo->removeRow(linha);
    // Keeps a row selected. Deleting row 4 of five leaves four rows, and min(4, 3) selects the new
    // last one; deleting row 1 selects the serial that moved up into its place.
    if (m_modelo->rowCount() > 0)
        DBGrid1->selectRow(std::min(linha, m_modelo->rowCount() - 1));
}

void TFrmItensSerie::BtnVisualizarClick()
{
    QSqlDatabase db = DM->IBDatabase1();
    // Stays blank when the query finds no row: the report then opens with empty header lines and
    // still lists the serials. A failed read returns before any report is made.
    QString cabecalho[7];
    if (!Tela::executa(this, [&] {
        // The item's note, its supplier and carrier.
        struct Nota {
            QDate data;
            QString entrada, documento, fornecedor, endereco, bairro, transportadora;
            double frete = 0;
        };
        // Ties result columns to Nota fields by name. Supplier and carrier names both come from a
        // column called EMPRESA, so the aliases in the SELECT must match the names used here.
        static const Mapeamento::Coluna<Nota> colunas[] = {
            {"DATA", &Nota::data},         {"CODENTRADA", &Nota::entrada}, {"NUM_DOC", &Nota::documento},
            {"FORNECEDOR", &Nota::fornecedor}, {"ENDERECO", &Nota::endereco}, {"BAIRRO", &Nota::bairro},
            {"VALORFRETE", &Nota::frete},  {"TRANSPORTADORA", &Nota::transportadora},
        };
        // COD_ITE_EN holds the code of the item's note. The note is an inner join, so an item
        // without one gives no row; supplier and carrier are left joins, so a note that lacks
        // either still prints, with that name blank.
        QSqlQuery q = Sql::consulta(db,
                                    QStringLiteral("SELECT E.DATA, E.CODENTRADA, E.NUM_DOC, F.EMPRESA AS FORNECEDOR, "
                                                   "F.ENDERECO, F.BAIRRO, E.VALORFRETE, T.EMPRESA AS TRANSPORTADORA "
                                                   "FROM ITENS_ENTRADA I "
                                                   "JOIN ENTRADAMERCADORIA E ON E.CODENTRADA = I.COD_ITE_EN "
                                                   "LEFT JOIN TBFORNECEDOR F ON F.CONTROLE = E.CODFORNCEC "
                                                   "LEFT JOIN TRANSPORTADORA T ON T.CONTROLE = E.CODTRANSPORT "
                                                   "WHERE I.COD_ID = ?"),
                                    {m_item});
        if (q.next()) {
            const Nota n = Mapeamento::daLinha<Nota>(colunas, q);
            // A null date gives an empty string, so the line then reads only "DATA: ".
            cabecalho[0] = QStringLiteral("DATA: ") + n.data.toString(QStringLiteral("dd/MM/yyyy"));
            cabecalho[1] = QStringLiteral("SEQUENCIA ") + n.entrada + QStringLiteral("   DOCUMENTO: ") + n.documento;
            cabecalho[2] = QStringLiteral("FORNECEDOR: ") + n.fornecedor;
            cabecalho[3] = QStringLiteral("ENDEREÇO: ") + n.endereco + QStringLiteral("   BAIRRO: ") + n.bairro;
            // Uses the program's default locale: with a Brazilian one, 1234.5 prints as 1.234,50.
            cabecalho[4] = QStringLiteral("FRETE: ") + QLocale().toString(n.frete, 'f', 2)
                           + QStringLiteral("   TRANSPORTADORA ") + n.transportadora;
        }
    }))
        return;
    Relatorio::Definicao d;
    d.titulo = QStringLiteral("============== Entrada de Mercadorias Listagem de Nºs de Série=============");
    std::vector<Relatorio::Elemento> linhas;
    // Five lines, each 5 high, placed at 0, 5, 10, 15 and 20.
    for (int i = 0; i < 5; ++i)
        linhas.push_back(Relatorio::Elemento::rotulo(QRectF(0, i * 5.0, 180, 5), cabecalho[i]));
    d.cabecalho = Relatorio::Banda(linhas);
    // The field names must match those given with the rows below, and each row lists its values in
    // that same order. The column titled as product code prints the bar code.
    d.colunas = {Relatorio::Coluna(QStringLiteral("Código Produto"), QStringLiteral("SE_CODBARRAS"), 40),
                 Relatorio::Coluna(QStringLiteral("Nº de Série"), QStringLiteral("SE_NUMERO_SERIE"), 100)};
    // The serials as listed: one deleted in the note being edited is out.
    QList<QVariantList> linhasSerie;
    for (const Series::Serie &s : m_series)
        linhasSerie << QVariantList{s.codBarras, s.numero};
    d.dados = Relatorio::Dados::linhas({QStringLiteral("SE_CODBARRAS"), QStringLiteral("SE_NUMERO_SERIE")}, linhasSerie);
    RelatorioPreview::mostra(d, {}, this);
}
