/*
 * Lists the open pre-sales, lets the operator toggle their marks and merges the marked ones into
 * one. The marks are kept in the database, not in the grid: alterna changes one there and carrega
 * redraws the list from a fresh read. Before merging, confirma checks that the stored marks are
 * still those on screen, then keeps the new number in m_mesclada for the caller. Opening the
 * dialog and leaving it through reject both ask for the marks to be cleared. Progress texts from
 * clearing and merging arrive through mensagem.
 */
#include "pos/presale/screens/TFrmListaPrevenda.h"

#include "core/Dialogs.h"
#include "pos/presale/logic/JuntaPreVendasPdv.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TFrmListaPrevenda::TFrmListaPrevenda(const Pdv::ImpressorasVenda &impressoras, QSqlDatabase banco,
                                     QSqlDatabase parametros, QWidget *parent)
    : QDialog(parent), m_imp(impressoras), m_db(banco), m_param(parametros)
{
    setObjectName(QStringLiteral("FrmListaPrevenda"));
    setWindowTitle(QStringLiteral("Mesclagem de Pré-Vendas"));
    // With these flags the title bar has no close button; the operator leaves by confirming, by
    // "&Fechar" or by Esc.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    Label8 = new QLabel(QStringLiteral("Mesclagem de Pré-Vendas"), this);
    Label8->setObjectName(QStringLiteral("Label8"));
    QFont titulo = Label8->font();
    titulo.setPointSize(titulo.pointSize() + 4);
    titulo.setBold(true);
    Label8->setFont(titulo);
    Label1 = new QLabel(QStringLiteral("Para mesclar as PV (Pré Vendas),  tecle com <ENTER> ou duplo clik em cima da PV "
                                       "selecionada e em seguide click em confirmar."),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);

    DBGrid2 = new QTableWidget(0, 7, this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setHorizontalHeaderLabels({QStringLiteral("Seleção (S/N)"), QStringLiteral("Pre Venda"),
                                        QStringLiteral("Sigla"), QStringLiteral("Nr. Caixa"), QStringLiteral("Cliente"),
                                        QStringLiteral("DATA"), QStringLiteral("Valor")});
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->verticalHeader()->hide();
    DBGrid2->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    DBGrid2->horizontalHeader()->setSectionResizeMode(4, QHeaderView::Stretch);
    // Tab leaves the grid for the buttons instead of walking from cell to cell.
    DBGrid2->setTabKeyNavigation(false);
    // The filter sees the grid's keys before the table does, which lets Enter toggle a mark.
    DBGrid2->installEventFilter(this);
    connect(DBGrid2, &QTableWidget::cellDoubleClicked, this, [this] { alterna(); });

    GroupBox2Mensagem = new QGroupBox(QStringLiteral("Mensagens"), this);
    GroupBox2Mensagem->setObjectName(QStringLiteral("GroupBox2Mensagem"));
    LabelMesagem_Z = new QLabel(GroupBox2Mensagem);
    LabelMesagem_Z->setObjectName(QStringLiteral("LabelMesagem_Z"));
    auto *grupo = new QVBoxLayout(GroupBox2Mensagem);
    grupo->addWidget(LabelMesagem_Z);
    GroupBox2Mensagem->hide();

    BtnConfirmar = new QPushButton(QStringLiteral("&Confirma"), this);
    BtnConfirmar->setObjectName(QStringLiteral("BtnConfirmar"));
    // Without this, Enter in the dialog could press a button, while here it is the key that marks
    // a pre-sale.
    BtnConfirmar->setAutoDefault(false);
    connect(BtnConfirmar, &QPushButton::clicked, this, [this] { confirma(); });
    BitBtn2 = new QPushButton(QStringLiteral("&Fechar"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setAutoDefault(false);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmListaPrevenda::reject);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(BtnConfirmar);
    botoes->addWidget(BitBtn2);
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(Label8);
    raiz->addWidget(Label1);
    raiz->addWidget(DBGrid2, 1);
    raiz->addWidget(GroupBox2Mensagem);
    raiz->addLayout(botoes);
    resize(760, 480);

    // Marks left from an earlier showing are cleared.
    try {
        // Runs after the widgets are built because the callback writes to the message group. A
        // failure is reported and the list is loaded all the same.
        Pdv::desmarcaTodas(m_db, [this](const QString &t) { mensagem(t); });
    } catch (const std::exception &e) {
        Dialogs::error(QString::fromUtf8(e.what()), QString(), this);
    }
    GroupBox2Mensagem->hide();
    LabelMesagem_Z->clear();
    carrega(0);
    DBGrid2->setFocus();
}

void TFrmListaPrevenda::carrega(int manterCodigo)
{
    // The list is read before the grid is touched, so a read that throws leaves the rows already
    // drawn as they were.
    const QList<Pdv::PreVendaListada> lista = Pdv::preVendasParaMesclar(m_db);
    DBGrid2->setRowCount(int(lista.size()));
    // The first row is the fallback. If `manterCodigo` is 42 and that pre-sale is third in the
    // list, the cursor goes to row 2; if it has left the list, the cursor goes to row 0. An empty
    // list gives -1 and no cursor.
    int atual = lista.isEmpty() ? -1 : 0;
    for (int i = 0; i < lista.size(); ++i) {
        const Pdv::PreVendaListada &p = lista.at(i);
        const QStringList colunas = {p.marca,    p.numero,  p.sigla, p.numCaixa,
                                     p.cliente,  p.data.toString(QStringLiteral("dd/MM/yyyy")),
                                     p.valor.texto()};
        for (int c = 0; c < colunas.size(); ++c) {
            auto *item = new QTableWidgetItem(colunas.at(c));
            // The key is stored only in column 0, next to the mark's text. The other methods read
            // both from there, so moving that column means changing them too.
            if (c == 0)
                item->setData(Qt::UserRole, p.codigo);
            if (c == 0)
                item->setTextAlignment(Qt::AlignCenter);
            if (c == 6)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid2->setItem(i, c, item);
        }
        if (p.codigo == manterCodigo)
            atual = i;
    }
    // The cursor and the highlighted row are one: Enter marks the row seen.
    if (atual >= 0)
        DBGrid2->setCurrentCell(atual, 0);
}

QSet<int> TFrmListaPrevenda::marcadasNaGrade() const
{
    // Read from the cells on purpose: confirma needs what the operator sees, to compare it with
    // what the database holds.
    QSet<int> r;
    for (int i = 0; i < DBGrid2->rowCount(); ++i)
        if (const QTableWidgetItem *item = DBGrid2->item(i, 0); item && item->text() == QLatin1String("S"))
            r.insert(item->data(Qt::UserRole).toInt());
    return r;
}

void TFrmListaPrevenda::alterna()
{
    const int linha = DBGrid2->currentRow();
    if (linha < 0 || !DBGrid2->item(linha, 0))
        return;
    const int codigo = DBGrid2->item(linha, 0)->data(Qt::UserRole).toInt();
    const auto r = Pdv::alternaMarca(m_db, codigo);
    if (!r)
        Dialogs::show(r.recusa().mensagem, QString(), this);
    // Redrawn after a refusal too, since the row on screen may be out of date. Passing the key
    // keeps the cursor on the same pre-sale even if its position has changed.
    carrega(codigo);
}

void TFrmListaPrevenda::confirma()
{
    // Only what the list shows marked is merged: marks changed meanwhile
    // (another till, a list drawn before) are shown first, nothing merged.
    QSet<int> noBanco;
    try {
        for (const Pdv::PreVendaListada &p : Pdv::preVendasParaMesclar(m_db))
            if (p.marca == QLatin1String("S"))
                noBanco.insert(p.codigo);
    } catch (const std::exception &e) {
        Dialogs::error(QString::fromUtf8(e.what()), QString(), this);
        return;
    }
    // Sets of keys are compared, so order does not matter and a difference either way stops the
    // merge. With 10 and 12 marked on screen and 10, 12 and 15 in the database, the list is
    // redrawn and the operator has to confirm again.
    if (noBanco != marcadasNaGrade()) {
        const int linha = DBGrid2->currentRow();
        const QTableWidgetItem *atual = linha >= 0 ? DBGrid2->item(linha, 0) : nullptr;
        // The key is taken out of the item before carrega runs, because the redraw deletes the old
        // items and `atual` would then point to nothing.
        carrega(atual ? atual->data(Qt::UserRole).toInt() : 0);
        Dialogs::show(QStringLiteral("As marcas das pré-vendas mudaram: confira a lista e confirme outra vez."),
                      QString(), this);
        DBGrid2->setFocus();
        return;
    }
    const auto r = Pdv::mesclaMarcadas(m_imp, m_db, m_param, [this](const QString &t) { mensagem(t); });
    // The progress text is removed before the result is examined, so neither a refusal nor a
    // success leaves it behind.
    GroupBox2Mensagem->hide();
    LabelMesagem_Z->clear();
    if (!r) {
        Dialogs::error(r.recusa().mensagem, QString(), this);
        carrega(0);
        DBGrid2->setFocus();
        return;
    }
    // Stored before accept(), which ends the dialog; on every other way out the optional stays
    // empty, and that tells the caller nothing was merged.
    m_mesclada = *r;
    accept();
}

void TFrmListaPrevenda::reject()
{
    // A failure to clear the marks is shown but does not keep the dialog open, as QDialog::reject
    // is called outside the try.
    try {
        Pdv::desmarcaTodas(m_db, [this](const QString &t) { mensagem(t); });
    } catch (const std::exception &e) {
        Dialogs::error(QString::fromUtf8(e.what()), QString(), this);
    }
    GroupBox2Mensagem->hide();
    LabelMesagem_Z->clear();
    QDialog::reject();
}

void TFrmListaPrevenda::mensagem(const QString &texto)
{
    GroupBox2Mensagem->show();
    LabelMesagem_Z->setText(texto);
    // Merging and clearing hold up the event loop, so a normal update would appear only after they
    // end. Activating the layout gives the newly shown label its size and repaint draws it at
    // once. While the constructor runs, the dialog is not visible and this is skipped.
    if (isVisible()) {
        layout()->activate();
        LabelMesagem_Z->repaint();
    }
}

bool TFrmListaPrevenda::eventFilter(QObject *objeto, QEvent *event)
{
    if (objeto == DBGrid2 && event->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent *>(event)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter) {
            // Returning true consumes the key, so neither the table nor the dialog acts on it as
            // well. Both the main Enter key and the keypad's are covered.
            alterna();
            return true;
        }
        // Home and End go to the first and the last pre-sale of the list.
        if ((k == Qt::Key_Home || k == Qt::Key_End) && DBGrid2->rowCount() > 0) {
            // With 5 pre-sales, End goes to row 4. Left to the table, these keys would move along
            // the columns of the current row.
            DBGrid2->setCurrentCell(k == Qt::Key_Home ? 0 : DBGrid2->rowCount() - 1, 0);
            return true;
        }
    }
    return QDialog::eventFilter(objeto, event);
}
