/*
 * Builds a search form that gives its opener one database row. The opener supplies the keys and a
 * statement builder. BotPesquisaClick lets that builder prepare a query for the chosen key and
 * typed text, runs it and puts the result in m_modelo, the model behind the grid. escolhido then
 * reads the current row from the same model. Each show empties the model and the text, so the
 * chosen row has to be read before the dialog is shown again.
 */
#include "DialogoPesquisa.h"

#include "DataModule.h"
#include "Dialogs.h"

#include <QComboBox>
#include <QGridLayout>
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

DialogoPesquisa::DialogoPesquisa(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmPesquisa"));
    setWindowTitle(QStringLiteral("Vendral - PESQUISA"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    auto *layout = new QVBoxLayout(this);
    auto *topo = new QGridLayout;
    auto *LblChave = new QLabel(QStringLiteral("Chave de Pesquisa"), this);
    LblChave->setObjectName(QStringLiteral("LblChave"));
    auto *Label1 = new QLabel(QStringLiteral("Nome"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    CboChave = new QComboBox(this);
    CboChave->setObjectName(QStringLiteral("CboChave"));
    EdtNome = new QLineEdit(this);
    EdtNome->setObjectName(QStringLiteral("EdtNome"));
    BotPesquisa = new QPushButton(QStringLiteral("&Pesquisar"), this);
    BotPesquisa->setObjectName(QStringLiteral("BotPesquisa"));
    // Push buttons in a QDialog are auto-default, so Enter could click one of them. This is
    // switched off on the three buttons because keyPressEvent gives Enter its own path.
    BotPesquisa->setAutoDefault(false);
    topo->addWidget(LblChave, 0, 0);
    topo->addWidget(Label1, 0, 1);
    topo->addWidget(CboChave, 1, 0);
    topo->addWidget(EdtNome, 1, 1);
    topo->addWidget(BotPesquisa, 1, 2);
    topo->setColumnStretch(1, 1);
    layout->addLayout(topo);

    m_modelo = new QSqlQueryModel(this);
    GrdPesquisa = new QTableView(this);
    GrdPesquisa->setObjectName(QStringLiteral("GrdPesquisa"));
    GrdPesquisa->setModel(m_modelo);
    GrdPesquisa->setSelectionBehavior(QAbstractItemView::SelectRows);
    GrdPesquisa->setSelectionMode(QAbstractItemView::SingleSelection);
    GrdPesquisa->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GrdPesquisa->horizontalHeader()->setStretchLastSection(true);
    GrdPesquisa->verticalHeader()->hide();
    layout->addWidget(GrdPesquisa, 1);

    auto *botoes = new QHBoxLayout;
    botoes->addStretch(1);
    BotOk = new QPushButton(QStringLiteral("&Ok"), this);
    BotOk->setObjectName(QStringLiteral("BotOk"));
    BotOk->setAutoDefault(false);
    BotCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
    BotCancelar->setObjectName(QStringLiteral("BotCancelar"));
    BotCancelar->setAutoDefault(false);
    botoes->addWidget(BotOk);
    botoes->addWidget(BotCancelar);
    layout->addLayout(botoes);

    // The typed text is searched in upper case.
    connect(EdtNome, &QLineEdit::textEdited, this, [this](const QString &texto) {
        // setText moves the cursor to the end, so the position is saved and put back; otherwise
        // typing in the middle of a word would jump. setText does not emit textEdited, so the
        // handler does not call itself.
        const int pos = EdtNome->cursorPosition();
        EdtNome->setText(texto.toUpper());
        EdtNome->setCursorPosition(pos);
    });
    connect(BotPesquisa, &QPushButton::clicked, this, &DialogoPesquisa::BotPesquisaClick);
    connect(BotOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(BotCancelar, &QPushButton::clicked, this, &QDialog::reject);
    connect(GrdPesquisa, &QTableView::doubleClicked, this, &QDialog::accept);

    resize(560, 380);
}

void DialogoPesquisa::setChaves(const QStringList &chaves, const QString &selecionada)
{
    CboChave->clear();
    CboChave->addItems(chaves);
    // indexOf gives -1 for a text that is not in the list, which leaves no key selected;
    // BotPesquisaClick then asks for one.
    CboChave->setCurrentIndex(chaves.indexOf(selecionada));
}

void DialogoPesquisa::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    m_modelo->clear();
    EdtNome->clear();
    CboChave->setFocus();
}

void DialogoPesquisa::BotPesquisaClick()
{
    if (CboChave->currentIndex() < 0) {
        Dialogs::show(QStringLiteral("Você não selecionou chave de pesquisa"), QString(), this);
        return;
    }
    // Cleared before the builder runs, so a refused or failed search leaves an empty grid instead
    // of the previous rows.
    m_modelo->clear();
    QSqlQuery consulta(DM->IBDatabase1());
    if (!m_construtor || !m_construtor(CboChave->currentText(), EdtNome->text(), consulta))
        return;
    if (!consulta.exec()) {
        Dialogs::error(consulta.lastError().text(), QString(), this);
        return;
    }
    m_modelo->setQuery(std::move(consulta));
    // The model loads long results in batches; the loop pulls the rest so that the grid holds the
    // whole result.
    while (m_modelo->canFetchMore())
        m_modelo->fetchMore();
    GrdPesquisa->resizeColumnsToContents();
    if (m_modelo->rowCount() > 0)
        GrdPesquisa->selectRow(0);
    GrdPesquisa->setFocus();
}

QSqlRecord DialogoPesquisa::escolhido() const
{
    if (m_modelo->rowCount() == 0)
        return {};
    // Without a current cell the first row is taken. Nothing here tells how the dialog was closed,
    // so the caller checks for OK first.
    const QModelIndex atual = GrdPesquisa->currentIndex();
    return m_modelo->record(atual.isValid() ? atual.row() : 0);
}

void DialogoPesquisa::keyPressEvent(QKeyEvent *event)
{
    // Enter walks the form: key list, text, search, grid, OK. A successful search moves the focus
    // to the grid itself, and Enter on OK accepts. The return keeps QDialog from handling the key
    // a second time.
    const int key = event->key();
    if (key == Qt::Key_Escape) {
        BotCancelar->click();
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        QWidget *foco = focusWidget();
        if (foco == CboChave)
            EdtNome->setFocus();
        else if (foco == EdtNome)
            BotPesquisa->click();
        else if (foco == GrdPesquisa)
            BotOk->setFocus();
        else if (foco == BotOk)
            BotOk->click();
        else if (foco == BotCancelar)
            BotCancelar->click();
        else if (foco == BotPesquisa)
            BotPesquisa->click();
        return;
    }
    QDialog::keyPressEvent(event);
}
