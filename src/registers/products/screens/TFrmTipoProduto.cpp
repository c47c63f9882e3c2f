/*
 * Sets up the product-type form on the shared code-and-description base and adds a reference grid
 * over TIPO_TRIBUTO below it. The constructor builds the grid and its model empty; showEvent fills
 * them through abreTiposTributo. ColunasTributo drives both the SELECT list and the headers, so
 * the order of its entries is the order of the grid's columns.
 */
#include "registers/products/screens/TFrmTipoProduto.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// A grid for reference only: clicks neither choose nor change a row; the
// scroll bars and the wheel still work.
class GradeConsulta : public QTableView {
public:
    using QTableView::QTableView;

protected:
    // The QTableView handler is not called, so the selection and the current row stay put;
    // ignore() offers the event to the parent widget instead.
    void mousePressEvent(QMouseEvent *event) override { event->ignore(); }
    void mouseReleaseEvent(QMouseEvent *event) override { event->ignore(); }
    void mouseDoubleClickEvent(QMouseEvent *event) override { event->ignore(); }
    void mouseMoveEvent(QMouseEvent *event) override { event->ignore(); }
};

// Columns of the tax grid and their titles (the personal-rate ICMS column
// has none: the grid shows the column's name).
const QList<QPair<QString, QString>> ColunasTributo{
    {"TT_CODIGO", "Sit._ECF"},
    {"TT_DESCRICAO", "Descrição SIT.PAF/ECF"},
    {"TT_COD_NF", "Sit._NFE"},
    {"TT_DESCRI_NF", "Descrição SIT.NFE"},
    {"TT_CFOP_NF", "CFOP"},
    {"TT_ICMS_NF_PJ", "ICMS PJ"},
    {"TT_ICMS_NF_PF", "TT_ICMS_NF_PF"},
    {"TT_PERC_DESC_PJ", "DESC¨% PJ"},
    {"TT_PERC_DESC_PF", "DESC¨% PF"},
    {"TT_PERC_AGREGAD", "% Agregação"},
    {"TT_COD_NSITTRIB", "Cod (N) NFE"},
};
} // namespace

TFrmTipoProduto::TFrmTipoProduto(QWidget *parent)
    : TFrmCodigoDescricao({.tabela = "TIPO_PRODUTO",
                           .chave = "TP_CODIGO",
                           .tela = 59,
                           .titulo = "Tipo de Produto / Situação Tributária",
                           .painel = Painel::Direita,
                           .rotuloLocalizar = "&Consultar",
                           .imprimir = false,
                           .ajuda = true},
                          "TP_DESCRICAO", parent)
{
    // The group box and its grid must exist before monta, which receives the box to place it in
    // the form.
    GroupBox1 = new QGroupBox(QStringLiteral("<  Consulta Situação Tributária  >"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    IBTTipoTributo = new QSqlQueryModel(this);
    IBTTipoTributo->setObjectName(QStringLiteral("IBTTipoTributo"));
    DBGrid2 = new GradeConsulta(GroupBox1);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setModel(IBTTipoTributo);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->verticalHeader()->setDefaultSectionSize(DBGrid2->fontMetrics().height() + 6);
    DBGrid2->setMinimumHeight(DBGrid2->fontMetrics().height() * 8);
    DBGrid2->horizontalHeader()->setSectionsClickable(false);
    // Without focus the grid takes no keys, so the arrows cannot move its current row either.
    DBGrid2->setFocusPolicy(Qt::NoFocus);
    Controles::setBloqueavel(DBGrid2, false); // locking and unlocking the fields leave it as it is
    auto *box = new QVBoxLayout(GroupBox1);
    box->addWidget(DBGrid2);
    monta(nullptr, GroupBox1);
    resize(860, 600);
}

bool TFrmTipoProduto::abreTiposTributo()
{
    QStringList colunas;
    for (const auto &c : ColunasTributo)
        colunas << c.first;
    // On a failed SELECT the model is not touched, so the rows of an earlier reading stay in the
    // grid.
    QSqlQuery q(DM->IBDatabase1());
    if (!q.exec(QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(" FROM TIPO_TRIBUTO"))) {
        Dialogs::error(q.lastError().text(), QString(), this);
        return false;
    }
    IBTTipoTributo->setQuery(std::move(q));
    // QSqlQueryModel may load a long result in batches; without this loop rowCount() could stop
    // short and the row chosen below would not be the last.
    while (IBTTipoTributo->canFetchMore())
        IBTTipoTributo->fetchMore();
    // Index i names the same column here and in the SELECT, so column 0 is TT_CODIGO under the
    // title "Sit._ECF".
    for (int i = 0; i < ColunasTributo.size(); ++i)
        IBTTipoTributo->setHeaderData(i, Qt::Horizontal, ColunasTributo[i].second);
    DBGrid2->resizeColumnsToContents();
    const int ultima = IBTTipoTributo->rowCount() - 1;
    // An empty table gives -1 here, and no row is made current.
    if (ultima >= 0) {
        DBGrid2->setCurrentIndex(IBTTipoTributo->index(ultima, 0));
        DBGrid2->scrollTo(IBTTipoTributo->index(ultima, 0));
    }
    return true;
}

void TFrmTipoProduto::showEvent(QShowEvent *event)
{
    TFrmCodigoDescricao::showEvent(event);
    // The result is not needed: a failure has already shown its message, and the form stays
    // usable.
    abreTiposTributo();
    BtnNovo->setFocus();
}

TFrmTipoProduto *FrmTipoProduto()
{
    return formularioUnico<TFrmTipoProduto>();
}
