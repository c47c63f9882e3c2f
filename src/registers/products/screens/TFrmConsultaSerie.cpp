/*
 * Searches for a typed serial number, lists the matches in a grid and opens the goods-inward
 * screen on the chosen one. Enter in the edit and the confirm button both lead to consulta(),
 * which refills m_modelo, and then to BtnVisualizaClick(), which reads the entry code back from
 * the grid's current row. The model is what links the two steps, so its column order must stay the
 * same in both.
 */
#include "registers/products/screens/TFrmConsultaSerie.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/TextosPrincipal.h"
#include "core/Transaction.h"
#include "registers/products/logic/Series.h"
#include "ui/FormHelpers.h"
#include "ui/program/RegistroTelas.h"
#include "ui/Tela.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

TFrmConsultaSerie::TFrmConsultaSerie(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrmConsultaSerie"));
    setWindowTitle(QStringLiteral("Consulta Número de Série"));
    setTag(this, CodigoTela);
    auto *caixa = new QGroupBox(QStringLiteral("Série"), this);
    caixa->setObjectName(QStringLiteral("GroupBoxSerie"));
    Edit1 = Form::edit(QStringLiteral("Edit1"), caixa);
    Edit1->setMaxLength(45);
    Edit1->installEventFilter(this);
    BtnConfirmar = Form::botao(QStringLiteral("BtnConfirmar"), QStringLiteral("&Confirmar"), 1, caixa);
    auto *lc = new QHBoxLayout(caixa);
    lc->addWidget(Edit1, 1);
    lc->addWidget(BtnConfirmar);
    m_modelo = new QStandardItemModel(0, 5, this);
    m_modelo->setHorizontalHeaderLabels({QStringLiteral("Cod Barras"), QStringLiteral("Número Série"),
                                         QStringLiteral("Numero Nota"), QStringLiteral("Cod. Entrada"),
                                         QStringLiteral("Cod Fornecedor")});
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_modelo);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    BtnVisualiza = Form::botao(QStringLiteral("BtnVisualiza"), QStringLiteral("Vi&sualizar Compra"), 2, this);
    BtnVolta = Form::botao(QStringLiteral("BtnVolta"), QStringLiteral("&Fechar"), 0, this);
    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    // QDialog makes its push buttons auto-default, so Enter would click one of them. Turning that
    // off leaves Enter in the edit to eventFilter().
    for (QPushButton *b : {BtnConfirmar, BtnVisualiza, BtnVolta}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    botoes->addWidget(BtnVisualiza);
    botoes->addWidget(BtnVolta);
    auto *l = new QVBoxLayout(this);
    l->addWidget(caixa);
    l->addWidget(DBGrid1, 1);
    l->addLayout(botoes);
    connect(BtnConfirmar, &QPushButton::clicked, this, [this] { BtnConfirmarClick(); });
    connect(BtnVisualiza, &QPushButton::clicked, this, [this] { BtnVisualizaClick(); });
    connect(BtnVolta, &QPushButton::clicked, this, &QDialog::accept);
    resize(700, 400);
}

void TFrmConsultaSerie::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Edit1->setFocus();
}

bool TFrmConsultaSerie::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            consulta();
            BtnVisualizaClick();
            // Returning true swallows the key, so neither the edit nor the dialog handles the same
            // Enter again.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmConsultaSerie::consulta()
{
    m_modelo->removeRows(0, m_modelo->rowCount());
    QList<Series::Serie> series;
    Tela::executa(this, [&] {
        // The search text is normalised first: " ab12 " is looked up as "AB12".
        series = Series::SeriesPorNumero(DM->IBDatabase1(), Edit1->text().trimmed().toUpper());
    });
    for (const Series::Serie &s : series) {
        QList<QStandardItem *> linha;
        // These values follow the header order; the entry code must stay at index 3, where
        // BtnVisualizaClick() reads it.
        for (const QString &t : {s.codBarras, s.numero, s.numeroDoc, QString::number(s.entrada),
                                 QString::number(s.fornecedor)})
            linha << new QStandardItem(t);
        m_modelo->appendRow(linha);
    }
    DBGrid1->resizeColumnsToContents();
    DBGrid1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    // Makes the first match the current row, so the opening that follows a search takes it when
    // several entries share the number.
    if (m_modelo->rowCount() > 0)
        DBGrid1->selectRow(0);
}

void TFrmConsultaSerie::BtnConfirmarClick()
{
    if (!VerificaPermissaoBotao(CodigoTela, 1))
        return;
    consulta();
    BtnVisualizaClick();
}

void TFrmConsultaSerie::BtnVisualizaClick()
{
    if (!VerificaPermissaoBotao(CodigoTela, 2))
        return;
    textosPrincipal().NovoRegistroAutomatico = false;
    if (m_modelo->rowCount() == 0) {
        Dialogs::warning(QStringLiteral("Numéro de Série NÃO Encontrado!!"), QString(), this);
        Edit1->setFocus();
        Edit1->selectAll();
        return;
    }
    // Without a current row the index is -1, which becomes 0; that row exists because an empty
    // model has already returned above.
    const int linha = qMax(0, DBGrid1->currentIndex().row());
    const int entrada = m_modelo->item(linha, 3)->text().toInt();
    // Only the edit is emptied. The rows stay listed, so another match can be selected and opened
    // without a new search.
    Edit1->clear();
    // The entry code travels as a property set on the opened widget, captured by value; a false
    // result brings up the warning below.
    if (!RegistroTelas::abre(QStringLiteral("TFrmEntradaMercadoria"), this, false,
                             [entrada](QWidget *w) { w->setProperty("CodEntradaInicial", entrada); }))
        Dialogs::warning(QStringLiteral("A entrada de mercadorias não está disponível."), QString(), this);
}
