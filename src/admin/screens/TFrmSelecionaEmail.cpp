/*
 * Lets the user gather clients by CPF and turns them into the body of a stored mail message. A
 * search result goes through adicionaCliente into the left list, move carries entries between the
 * two lists, and preparaEnvio reads the right list to fill the sender screen that BitBtn2Click
 * opens. ComboBox1 remembers the CPFs already taken and is what keeps duplicates out. Whatever
 * changes a list has to end with atualizaBotoes, because the arrow buttons follow the list counts.
 */
#include "admin/screens/TFrmSelecionaEmail.h"

#include "admin/screens/TFrmEmail.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/Transaction.h"
#include "ui/program/AbreTelaComPermissao.h"
#include "ui/search/ListaConsulta.h"
#include "ui/search/TFrmPesquisa.h"
#include "ui/Tela.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace {
// Push buttons in a QDialog are auto-default, so Enter in the editable combo box could click one
// of them; turning that off leaves Enter harmless.
QPushButton *novoBotaoSeleciona(QWidget *parent, const QString &nome, const QString &texto)
{
    auto *b = new QPushButton(texto, parent);
    b->setObjectName(nome);
    b->setAutoDefault(false);
    return b;
}
} // namespace

TFrmSelecionaEmail::TFrmSelecionaEmail(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSelecionaEmail"));
    setWindowTitle(QStringLiteral("S e l e ç ã o   de   E m a i l "));
    setTag(this, CodigoTela);

    auto *layout = new QVBoxLayout(this);

    auto *topo = new QGridLayout;
    DBLookupComboBox1 = new QComboBox(this);
    DBLookupComboBox1->setObjectName(QStringLiteral("DBLookupComboBox1"));
    DBLookupComboBox2 = new QComboBox(this);
    DBLookupComboBox2->setObjectName(QStringLiteral("DBLookupComboBox2"));
    BitBtn1 = novoBotaoSeleciona(this, QStringLiteral("BitBtn1"), QStringLiteral("&Busca Cliente"));
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // Typed text must not become an item, because adicionaCliente takes the items as the record of
    // CPFs already added.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    topo->addWidget(new QLabel(QStringLiteral("Conta de Email"), this), 0, 0);
    topo->addWidget(DBLookupComboBox1, 0, 1);
    topo->addWidget(new QLabel(QStringLiteral("Email de Destino"), this), 1, 0);
    topo->addWidget(DBLookupComboBox2, 1, 1);
    topo->addWidget(BitBtn1, 2, 0);
    topo->addWidget(ComboBox1, 2, 1);
    topo->setColumnStretch(1, 1);
    layout->addLayout(topo);

    auto *listas = new QHBoxLayout;
    auto *esquerda = new QVBoxLayout;
    esquerda->addWidget(new QLabel(QStringLiteral("Lista de CPF de Clientes"), this));
    SrcList = new QListWidget(this);
    SrcList->setObjectName(QStringLiteral("SrcList"));
    SrcList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Sorting is by text and applies to this list only. DstList keeps the order of arrival, which
    // is also the order of the clients in the mail.
    SrcList->setSortingEnabled(true);
    // Without this policy customContextMenuRequested is not emitted and the popup menu would not
    // open.
    SrcList->setContextMenuPolicy(Qt::CustomContextMenu);
    esquerda->addWidget(SrcList, 1);
    listas->addLayout(esquerda, 1);

    auto *meio = new QVBoxLayout;
    meio->addStretch(1);
    IncludeBtn = novoBotaoSeleciona(this, QStringLiteral("IncludeBtn"), QStringLiteral(">"));
    IncAllBtn = novoBotaoSeleciona(this, QStringLiteral("IncAllBtn"), QStringLiteral(">>"));
    ExcludeBtn = novoBotaoSeleciona(this, QStringLiteral("ExcludeBtn"), QStringLiteral("<"));
    ExAllBtn = novoBotaoSeleciona(this, QStringLiteral("ExAllBtn"), QStringLiteral("<<"));
    for (QPushButton *b : {IncludeBtn, IncAllBtn, ExcludeBtn, ExAllBtn}) {
        b->setFixedWidth(40);
        meio->addWidget(b);
    }
    meio->addStretch(1);
    listas->addLayout(meio);

    auto *direita = new QVBoxLayout;
    direita->addWidget(new QLabel(QStringLiteral("Lista de Clientes para envio de email"), this));
    DstList = new QListWidget(this);
    DstList->setObjectName(QStringLiteral("DstList"));
    DstList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    direita->addWidget(DstList, 1);
    listas->addLayout(direita, 1);
    layout->addLayout(listas, 1);

    auto *botoes = new QHBoxLayout;
    BtnConsulta = novoBotaoSeleciona(this, QStringLiteral("BtnConsulta"), QString());
    BtnConsulta->hide();
    botoes->addWidget(BtnConsulta);
    botoes->addStretch(1);
    BitBtn2 = novoBotaoSeleciona(this, QStringLiteral("BitBtn2"), QStringLiteral("&Lançar"));
    CancelBtn = novoBotaoSeleciona(this, QStringLiteral("CancelBtn"), QStringLiteral("&Cancelar"));
    HelpBtn = novoBotaoSeleciona(this, QStringLiteral("HelpBtn"), QStringLiteral("Ajuda"));
    botoes->addWidget(BitBtn2);
    botoes->addWidget(CancelBtn);
    botoes->addWidget(HelpBtn);
    layout->addLayout(botoes);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *apagar = PopupMenu1->addAction(QStringLiteral("Apagar seleção"));
    // Needs no slot: choosing an entry closes a popup menu by itself.
    PopupMenu1->addAction(QStringLiteral("Fechar"));

    connect(BitBtn1, &QPushButton::clicked, this, &TFrmSelecionaEmail::BitBtn1Click);
    connect(IncludeBtn, &QPushButton::clicked, this, &TFrmSelecionaEmail::IncludeBtnClick);
    connect(IncAllBtn, &QPushButton::clicked, this, &TFrmSelecionaEmail::IncAllBtnClick);
    connect(ExcludeBtn, &QPushButton::clicked, this, &TFrmSelecionaEmail::ExcludeBtnClick);
    connect(ExAllBtn, &QPushButton::clicked, this, &TFrmSelecionaEmail::ExAllBtnClick);
    connect(BitBtn2, &QPushButton::clicked, this, &TFrmSelecionaEmail::BitBtn2Click);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, &TFrmSelecionaEmail::HelpBtnClick);
    connect(apagar, &QAction::triggered, this, &TFrmSelecionaEmail::ApagarSelecaoClick);
    // For a scroll area the position comes in viewport coordinates, so it is mapped through the
    // viewport; mapping through the list itself would shift the menu by the frame.
    connect(SrcList, &QListWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(SrcList->viewport()->mapToGlobal(pos)); });

    // Companies by their mail address, messages by their recipients.
    const ListaConsulta::Opcoes nenhum{.atual = ListaConsulta::Atual::Nenhum};
    // Both combos start with nothing chosen, which preparaEnvio relies on when it tests for a
    // negative index. They are loaded one at a time and the result is ignored, so trouble with one
    // does not keep the loop from the other.
    for (QComboBox *c : {ListaConsulta::liga(DBLookupComboBox1, Listas::emailsDasEmpresas(), nenhum),
                         ListaConsulta::liga(DBLookupComboBox2, Listas::mensagensEmail(), nenhum)}) {
        Tela::executa(this, [&] {
            ListaConsulta::atualiza({c});
        });
    }

    // Both lists are still empty, so this starts the four arrow buttons disabled.
    atualizaBotoes();
    resize(720, 520);
}

// Nothing is freed by hand: the widgets and the menu are children of the dialog and go with it.
TFrmSelecionaEmail::~TFrmSelecionaEmail() = default;

// Returns false for an unknown key or a code that is not a number, leaving sql and valores as they
// were. Values are appended, so the caller should pass an empty list. The typed text travels as a
// bound value and never becomes part of the SQL.
bool TFrmSelecionaEmail::consultaClientes(const QString &chave, const QString &texto, QString &sql, QVariantList &valores)
{
    const QString cabeca = QStringLiteral("SELECT COD_CLI, NOME_CLI FROM CLIENTE WHERE ");
    // The accented key needs QStringLiteral: QLatin1String would read the two UTF-8 bytes of the ó
    // as two characters and the comparison would fail. The other keys are plain ASCII.
    if (chave == QStringLiteral("Código")) {
        bool ok = false;
        // Blanks around the number are accepted, so " 12 " searches for 12, while "12a", an empty
        // text and a number beyond the int range are refused.
        const int codigo = texto.trimmed().toInt(&ok);
        if (!ok)
            return false;
        sql = cabeca + QStringLiteral("COD_CLI = ?");
        valores << codigo;
    } else if (chave == QLatin1String("Nome")) {
        sql = cabeca + QStringLiteral("NOME_CLI STARTING WITH ?"); // '%' and '_' as typed
        valores << texto;
    } else if (chave == QLatin1String("Identidade")) {
        sql = cabeca + QStringLiteral("IDENTIDADE = ?");
        valores << texto;
    } else if (chave == QLatin1String("CPF")) {
        // An exact match: the CPF has to be typed as it is stored, punctuation included.
        sql = cabeca + QStringLiteral("CPF = ?");
        valores << texto;
    } else {
        return false;
    }
    return true;
}

void TFrmSelecionaEmail::BitBtn1Click()
{
    TFrmPesquisa *pesquisa = FrmPesquisa();
    // These captions are also the values consultaClientes compares against, so a renamed key has
    // to change in both places or its search is refused.
    pesquisa->setChaves({QStringLiteral("Código"), QStringLiteral("Nome"), QStringLiteral("Identidade"),
                         QStringLiteral("CPF")},
                        QStringLiteral("Nome"));
    // The callback captures nothing and calls a static method, so it does not depend on this
    // dialog staying alive.
    pesquisa->setConsulta([](TFrmPesquisa &dlg) {
        QString sql;
        QVariantList valores;
        if (!consultaClientes(dlg.chave(), dlg.texto(), sql, valores)) {
            // Only a code that is not a number gets a message; another refusal ends without one,
            // and in both cases no query is opened.
            if (dlg.chave() == QStringLiteral("Código"))
                Dialogs::show(QStringLiteral("Para pesquisar por Código informe somente números!"), QString(), &dlg);
            return;
        }
        dlg.abreConsulta(sql, valores,
                         {{QStringLiteral("COD_CLI"), QStringLiteral("Código")},
                          {QStringLiteral("NOME_CLI"), QStringLiteral("Nome")}});
    });
    // An accepted search can still have found no rows, and then there is no record to read.
    if (pesquisa->exec() != QDialog::Accepted || pesquisa->resultadoVazio())
        return;
    const QSqlRecord escolhido = pesquisa->registroEscolhido();
    adicionaCliente(escolhido.value(QStringLiteral("COD_CLI")).toInt());
}

void TFrmSelecionaEmail::adicionaCliente(int codCli)
{
    // Only the client code comes from the search, so the CPF is read here. A failed query or a
    // client that is gone changes nothing on the screen.
    QSqlQuery q(DM->IBDatabase1());
    q.prepare(QStringLiteral("SELECT CPF FROM CLIENTE WHERE COD_CLI = ?"));
    q.addBindValue(codCli);
    if (!q.exec() || !q.next())
        return;
    const QString cpf = q.value(0).toString();
    // The text is set before the duplicate test, so a CPF already taken is still shown to the
    // user. A client without a CPF blanks the field and goes no further.
    ComboBox1->setEditText(cpf);
    // The test looks at the items of ComboBox1 and not at SrcList, so a CPF already moved to the
    // right-hand list is recognised too.
    if (cpf.isEmpty() || ComboBox1->findText(cpf, Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0)
        return;
    ComboBox1->addItem(cpf);
    ComboBox1->setEditText(cpf);
    SrcList->addItem(cpf);
    atualizaBotoes();
}

void TFrmSelecionaEmail::move(QListWidget *origem, QListWidget *destino, bool todos)
{
    int primeiro = -1;
    // The items are collected first and moved afterwards, because taking one out during the scan
    // would shift the rows and skip the next.
    QList<QListWidgetItem *> itens;
    for (int i = 0; i < origem->count(); ++i) {
        if (todos || origem->item(i)->isSelected()) {
            if (primeiro < 0)
                primeiro = i;
            itens << origem->item(i);
        }
    }
    if (itens.isEmpty())
        return;
    // The row is looked up again for each item, since every removal moves the later ones up.
    // takeItem gives up ownership and addItem passes it to the other list.
    for (QListWidgetItem *item : itens)
        destino->addItem(origem->takeItem(origem->row(item)));
    destino->clearSelection();
    origem->setFocus();
    origem->clearSelection();
    // Once the last row has been moved there is nothing to select, and item(linha) would be null.
    if (origem->count() > 0) {
        const int linha = qMin(primeiro, origem->count() - 1);
        origem->setCurrentRow(linha);
        origem->item(linha)->setSelected(true);
    }
    atualizaBotoes();
}

// The buttons depend on the counts, not on the selection; a click with nothing selected ends at
// the early return in move.
void TFrmSelecionaEmail::atualizaBotoes()
{
    IncludeBtn->setEnabled(SrcList->count() > 0);
    IncAllBtn->setEnabled(SrcList->count() > 0);
    ExcludeBtn->setEnabled(DstList->count() > 0);
    ExAllBtn->setEnabled(DstList->count() > 0);
}

void TFrmSelecionaEmail::IncludeBtnClick() { move(SrcList, DstList, false); }
void TFrmSelecionaEmail::IncAllBtnClick() { move(SrcList, DstList, true); }
void TFrmSelecionaEmail::ExcludeBtnClick() { move(DstList, SrcList, false); }
void TFrmSelecionaEmail::ExAllBtnClick() { move(DstList, SrcList, true); }

// Empties the left list whatever is selected in it; clients already on the right stay.
void TFrmSelecionaEmail::ApagarSelecaoClick()
{
    SrcList->clear();
    atualizaBotoes();
}

// Gives nine lines for each client found, the last two being a blank line and a dashed rule, so
// two clients make 18 lines. A CPF that no longer matches a client is left out.
QStringList TFrmSelecionaEmail::blocoClientes(const QStringList &cpfs)
{
    QStringList texto;
    QSqlQuery q(DM->IBDatabase1());
    // Prepared once and run for each CPF; a new run starts binding from the first placeholder
    // again. If several clients share a CPF, the order makes the one with the lowest code win.
    q.prepare(QStringLiteral("SELECT NOME_CLI, RUA, BAIRRO, CIDADE, UF, CPF, IDENTIDADE FROM CLIENTE "
                             "WHERE CPF = ? ORDER BY COD_CLI"));
    for (const QString &cpf : cpfs) {
        q.addBindValue(cpf);
        if (!q.exec() || !q.next())
            continue;
        texto << QStringLiteral("Nome : ") + q.value(0).toString()
              << QStringLiteral("Endereço : ") + q.value(1).toString()
              << QStringLiteral("Bairro : ") + q.value(2).toString()
              << QStringLiteral("Cidade : ") + q.value(3).toString()
              << QStringLiteral("UF : ") + q.value(4).toString()
              << QStringLiteral("CPF/ CNPJ : ") + q.value(5).toString()
              << QStringLiteral("RG / Insc. Est. : ") + q.value(6).toString()
              << QString()
              << QStringLiteral("-------------------------------");
        // Releases the result but keeps the statement prepared for the next CPF.
        q.finish();
    }
    return texto;
}

std::unique_ptr<TFrmEmail> TFrmSelecionaEmail::preparaEnvio()
{
    // An index of -1 means that no account or no message has been picked. The checks come before
    // the client queries and before the sender screen is created.
    if (DBLookupComboBox1->currentIndex() < 0 || DBLookupComboBox2->currentIndex() < 0 || DstList->count() == 0) {
        Dialogs::show(QStringLiteral("Selecione clientes, email de Origem e ou Destino."), QString(), this);
        return nullptr;
    }
    QStringList cpfs;
    for (int i = 0; i < DstList->count(); ++i)
        cpfs << DstList->item(i)->text();
    const QStringList texto = blocoClientes(cpfs);

    const int codigo = DBLookupComboBox2->currentData().toInt();
    // The screen has both a Qt parent and a unique_ptr. That works because the pointer deletes it
    // first, and a deleted child removes itself from its parent.
    auto tela = std::make_unique<TFrmEmail>(this);
    // The message list was loaded when the dialog opened, so the chosen message may have been
    // deleted since. It has to be loaded before defineCorpo puts the clients' text in.
    if (!tela->localizaMensagem(codigo)) {
        Dialogs::warning(QStringLiteral("A mensagem escolhida não existe mais."), QString(), this);
        return nullptr;
    }
    // The clients go into the message being sent; the stored message stays
    // as it is.
    tela->defineCorpo(texto);
    QSqlQuery q(DM->IBDatabase1());
    q.prepare(QStringLiteral("SELECT ANEXO FROM EMAIL WHERE CODIGO_EMAIL = ?"));
    q.addBindValue(codigo);
    // If the attachment cannot be read, defineAnexos is not called and the screen is still handed
    // over.
    if (q.exec() && q.next())
        tela->defineAnexos({q.value(0).toString()});
    tela->defineConta(DBLookupComboBox1->currentData());
    return tela;
}

void TFrmSelecionaEmail::BitBtn2Click()
{
    // The screen belongs to this scope and is destroyed when the method returns, so
    // AbreTelaComPermissao has to be finished with it by then. A null result means the user has
    // already been told why.
    std::unique_ptr<TFrmEmail> tela = preparaEnvio();
    if (tela)
        AbreTelaComPermissao(tela.get());
}

void TFrmSelecionaEmail::HelpBtnClick()
{
    Dialogs::show(QStringLiteral("Primeiro clique no botão busca cliente \n"
                                 "Após Lançar para o lado direito clique no botão lançar.."),
                  QString(), this);
}
