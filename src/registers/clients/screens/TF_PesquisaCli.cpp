/*
 * Searches clients by name in a dialog whose grid shows a query model. A search gives the model a
 * new query and moves to the grid; accepting keeps the code from column 0 of the current row,
 * which the caller reads after the dialog closes. Each showing clears that code but not the grid,
 * so the last rows can be chosen again without a new search.
 */
#include "registers/clients/screens/TF_PesquisaCli.h"

#include "registers/clients/logic/Clientes.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "ui/FormHelpers.h"
#include "ui/program/FormularioUnico.h"
#include "ui/search/ListaPesquisa.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>
#include <QVBoxLayout>
#include <tuple>

TF_PesquisaCli::TF_PesquisaCli(QWidget *parent) : QDialog(parent), IBQFiltraCli(new QSqlQueryModel(this))
{
    setObjectName(QStringLiteral("F_PesquisaCli"));
    setWindowTitle(QStringLiteral("Pesquisa"));
    // CustomizeWindowHint drops the default title bar buttons, which leaves a title without a
    // close button.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    CboChave = new QComboBox(this);
    CboChave->setObjectName(QStringLiteral("CboChave"));
    CboChave->addItem(QStringLiteral("Nome"));
    CboChave->setEnabled(false);
    EdtNome = Form::edit(QStringLiteral("EdtNome"), this);
    EdtNome->setMaxLength(50);
    Form::maiusculas(EdtNome);
    BotPesquisa = Form::botaoPesquisa(this);
    std::tie(BotOk, BotCancelar) = Form::okCancelar(this);

    GrdPesquisa = Form::gradeDeLeitura(QStringLiteral("GrdPesquisa"), this);
    GrdPesquisa->setModel(IBQFiltraCli);
    GrdPesquisa->setTabKeyNavigation(false);
    GrdPesquisa->horizontalHeader()->setStretchLastSection(true);

    auto *topo = new QHBoxLayout;
    topo->addWidget(Form::rotulo(QStringLiteral("Chave"), this));
    topo->addWidget(CboChave);
    topo->addWidget(Form::rotulo(QStringLiteral("Nome"), this));
    topo->addWidget(EdtNome, 1);
    topo->addWidget(BotPesquisa);
    QHBoxLayout *rodape = Form::rodapePesquisa({}, BotOk, BotCancelar);
    auto *box = new QVBoxLayout(this);
    box->addLayout(topo);
    box->addWidget(GrdPesquisa, 1);
    box->addLayout(rodape);
    resize(640, 420);

    connect(BotPesquisa, &QPushButton::clicked, this, &TF_PesquisaCli::BotPesquisaClick);
    connect(BotOk, &QPushButton::clicked, this, &TF_PesquisaCli::BotOkClick);
    connect(BotCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(GrdPesquisa, &QTableView::doubleClicked, this, &TF_PesquisaCli::BotOkClick);
}

void TF_PesquisaCli::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Cleared at each showing, so that giving up cannot leave the code of an earlier choice to be
    // read.
    m_escolhido = QVariant();
    EdtNome->setFocus();
}

void TF_PesquisaCli::BotPesquisaClick()
{
    const Clientes::Consulta c = Clientes::ConsultaPorNome(EdtNome->text().trimmed());
    std::optional<QSqlQuery> q = Pesquisa::consulta(c.sql, c.valores, this);
    if (!q)
        return;
    IBQFiltraCli->setQuery(std::move(*q));
    // The model refuses a caption for a column it does not have yet, so the captions come after
    // the query.
    IBQFiltraCli->setHeaderData(0, Qt::Horizontal, QStringLiteral("Código"));
    IBQFiltraCli->setHeaderData(1, Qt::Horizontal, QStringLiteral("Nome"));
    GrdPesquisa->resizeColumnToContents(0);
    if (IBQFiltraCli->rowCount() > 0)
        GrdPesquisa->selectRow(0);
    GrdPesquisa->setFocus();
}

void TF_PesquisaCli::BotOkClick()
{
    const QModelIndex atual = GrdPesquisa->currentIndex();
    // The current row, else the first, else -1. With three rows and no current cell linha is 0;
    // with an empty grid it is -1, and the dialog is accepted with an invalid code.
    const int linha = atual.isValid() ? atual.row() : (IBQFiltraCli->rowCount() > 0 ? 0 : -1);
    m_escolhido = linha >= 0 ? IBQFiltraCli->data(IBQFiltraCli->index(linha, 0)) : QVariant();
    accept();
}

void TF_PesquisaCli::keyPressEvent(QKeyEvent *event)
{
    const int k = event->key();
    // Enter is kept from QDialog, which would press the default button: here it only moves on from
    // the name or the grid, and a second Enter presses the button reached.
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        QWidget *f = focusWidget();
        if (f == EdtNome) {
            BotPesquisa->setFocus();
            return;
        }
        if (f == GrdPesquisa) {
            BotOk->setFocus();
            return;
        }
        Form::clicaBotaoComFoco(this);
        return;
    }
    QDialog::keyPressEvent(event);
}

TF_PesquisaCli *F_PesquisaCli()
{
    return formularioUnico<TF_PesquisaCli>();
}
