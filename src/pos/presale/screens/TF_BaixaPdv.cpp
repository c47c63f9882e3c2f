/*
 * Reshapes the inherited closing screen for the till and adds a panel of fiscal data and a grid of
 * the sale's lines. The constructor relies on the base class having already built its widgets and
 * layout, which it hides, relabels and extends. documentoMostrado then fills the panel from the
 * header it receives and the grid from lines it reads by the document's code. Both are for display
 * only: the added fields are read-only and the grid takes no edits.
 */
#include "pos/presale/screens/TF_BaixaPdv.h"

#include "core/Dialogs.h"
#include "pos/sale/logic/ItensPdv.h"
#include "ui/FormHelpers.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>

namespace {

// A control and the label beside it in its grid.
void escondeComRotulo(QWidget *w)
{
    // The control is hidden in any case; the label is looked for only when the parent's layout is
    // a grid that holds the control. For a control at row 2, column 3, the label is expected at
    // row 2, column 2.
    w->hide();
    auto *grade = w->parentWidget() ? qobject_cast<QGridLayout *>(w->parentWidget()->layout()) : nullptr;
    const int i = grade ? grade->indexOf(w) : -1;
    if (i < 0)
        return;
    int linha = 0, coluna = 0, linhas = 0, colunas = 0;
    grade->getItemPosition(i, &linha, &coluna, &linhas, &colunas);
    // Column 0 has no neighbour on the left, and the cast makes sure that only a label is hidden,
    // never another field that happens to sit there.
    if (coluna > 0)
        if (QLayoutItem *r = grade->itemAtPosition(linha, coluna - 1); r && qobject_cast<QLabel *>(r->widget()))
            r->widget()->hide();
}

QLineEdit *leitura(const char *nome, QWidget *parent)
{
    // Disabled as well as read-only, so the field takes no focus. DBEdit7 is only read-only and
    // can still be entered.
    QLineEdit *e = Form::edit(QString::fromLatin1(nome), parent);
    e->setReadOnly(true);
    e->setEnabled(false);
    return e;
}

QString valor(const std::optional<Dinheiro> &d)
{
    // A missing amount gives a blank cell, which keeps it apart from an amount of zero.
    return d ? d->texto() : QString();
}

} // namespace

TF_BaixaPdv::TF_BaixaPdv(QWidget *parent) : TF_Baixa(parent)
{
    // What the till does not do here.
    ImageNFETXT->hide();
    BitBtn5->hide();
    escondeComRotulo(DBEdit9);
    escondeComRotulo(DBEdit10);
    BitBtn4->setText(QStringLiteral("Consulta &por Pré Venda  F11"));
    BtnBaixa->setToolTip(QStringLiteral("Baixa Vendas com transação com tipo ORÇAMENTO."));
    {
        // Clearing and refilling the combo would otherwise emit index changes, as if the operator
        // had picked a situation. Signals come back at the end of this block.
        const QSignalBlocker b(DBComboBox1);
        DBComboBox1->clear();
        DBComboBox1->addItems({QStringLiteral("Pago"), QStringLiteral("Nao Pago"), QStringLiteral("Cancelada")});
    }

    GroupFiscal = new QGroupBox(QStringLiteral("Dados Fiscais"), this);
    GroupFiscal->setObjectName(QStringLiteral("GroupFiscal"));
    DBEdit7 = Form::edit(QStringLiteral("DBEdit7"), this);
    DBEdit7->setReadOnly(true);
    DBEdit7->setMaxLength(10);
    Form::amarelo(DBEdit7);
    DBEditCCF = leitura("DBEditCCF", this);
    DBEdit11 = leitura("DBEdit11", this);
    DBEditNumCaixa = leitura("DBEditNumCaixa", this);
    DBEdit19 = leitura("DBEdit19", this);
    Form::Campos fiscal(GroupFiscal, 5);
    fiscal.add(QStringLiteral("Pré Venda"), DBEdit7);
    fiscal.add(QStringLiteral("CCF"), DBEditCCF);
    fiscal.add(QStringLiteral("COO"), DBEdit11);
    fiscal.add(QStringLiteral("Numero do Caixa"), DBEditNumCaixa);
    fiscal.add(QStringLiteral("Hora Movimento"), DBEdit19);

    DBGrid2 = new QTableWidget(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setColumnCount(12);
    DBGrid2->setHorizontalHeaderLabels({QStringLiteral("CODBARRAS"), QStringLiteral("QUANTIDADE"),
                                        QStringLiteral("DESCRICAO"), QStringLiteral("CFOP"), QStringLiteral("IPI"),
                                        QStringLiteral("ICMS"), QStringLiteral("PRECO_UNI"),
                                        QStringLiteral("VALOR_TOTAL"), QStringLiteral("TP_VALORIPI"),
                                        QStringLiteral("TP_VALORICMS"), QStringLiteral("Série"),
                                        QStringLiteral("COR_VENDA")});
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->verticalHeader()->hide();
    DBGrid2->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    DBGrid2->setStyleSheet(QStringLiteral("QTableWidget::item:selected { font-weight: bold; color: white; }"));
    if (auto *l = qobject_cast<QBoxLayout *>(layout())) {
        // Index 1 keeps the layout's first item on top, with the fiscal data and then the lines
        // beneath it. The grid gets stretch 1 and the spacers 0, so spare height goes to the
        // lines.
        l->insertWidget(1, GroupFiscal);
        l->insertWidget(2, DBGrid2, 1);
        // The lines take the room the back office's screen leaves empty.
        for (int i = 0; i < l->count(); ++i)
            if (l->itemAt(i)->spacerItem())
                l->setStretch(i, 0);
    }
    resize(1010, 740);
}

void TF_BaixaPdv::documentoMostrado(const Venda::VistaBaixa &v)
{
    const Venda::Cabecalho &c = v.cabecalho;
    DBEdit7->setText(c.pafDocPv ? QString::number(*c.pafDocPv) : QString());
    DBEditCCF->setText(c.pafCcf);
    DBEdit11->setText(c.numDoc);
    DBEditNumCaixa->setText(c.pafNumCaixa);
    DBEdit19->setText(c.horaVenda);

    // If the read fails, the list stays empty and the grid is cut to zero rows after the warning,
    // so the lines of the document shown before do not remain under the new header.
    QList<Venda::Linha> linhas;
    try {
        linhas = Pdv::linhasDoDocumentoPdv(c.codigo);
    } catch (const DbError &e) {
        Dialogs::warning(e.text(), QString(), this);
    }
    // Brazilian formatting whatever the system's locale: a quantity of 1.5 shows as "1,500" and a
    // price of 1234.5 as "1.234,50".
    const QLocale br(QLocale::Portuguese, QLocale::Brazil);
    DBGrid2->setRowCount(int(linhas.size()));
    for (int i = 0; i < linhas.size(); ++i) {
        const Venda::Linha &l = linhas.at(i);
        // Declared outside the try so that a line whose calculation fails still gets its row, with
        // code, description and price.
        Pdv::ValoresItemPdv calc;
        try {
            calc = Pdv::valoresItemPdv(l);
        } catch (const DbError &) {
            // A line whose values cannot be money shows none.
        }
        // The order must match the header labels set in the constructor, and the alignment below
        // goes by the same positions: 4 and 5 (IPI, ICMS) are centred, while 1 and 6 to 9
        // (quantity and amounts) go to the right.
        const QStringList celulas{l.codBarras,
                                  br.toString(l.quantidade, 'f', 3),
                                  l.descricao,
                                  l.cfop,
                                  l.ipi,
                                  l.icms,
                                  br.toString(l.precoUnitario, 'f', 2),
                                  calc.valorTotal.texto(),
                                  valor(calc.valorIpi),
                                  valor(calc.valorIcms),
                                  l.numeroSerie,
                                  l.cor};
        // The first line (record 1) and every other after it in aqua.
        const QColor fundo = i % 2 == 0 ? QColor(Qt::cyan) : QColor(Qt::white);
        for (int col = 0; col < celulas.size(); ++col) {
            auto *item = new QTableWidgetItem(celulas.at(col));
            item->setBackground(fundo);
            // The text colour is fixed along with the background, so a dark system palette cannot
            // put light text on the cyan or white rows.
            item->setForeground(Qt::black);
            if (col == 4 || col == 5)
                item->setTextAlignment(Qt::AlignCenter);
            else if (col == 1 || (col >= 6 && col <= 9))
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes the one it replaces, so refilling
            // the grid for another document leaks nothing.
            DBGrid2->setItem(i, col, item);
        }
    }
    // Fitting to contents sizes the description column too; setting its stretch mode again lets it
    // fill the width left over.
    DBGrid2->resizeColumnsToContents();
    DBGrid2->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
}
