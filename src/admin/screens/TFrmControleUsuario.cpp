/*
 * Shows the screen and button grants kept in USUARIO_TELA and USUARIO_BOTOES and changes them
 * straight in the database. The tree leads: when a node becomes current, TreeView1Change copies
 * its codes into m_usuario and m_tela, and the labels and the button list are read again for that
 * pair. Double clicks toggle one grant, while the two access buttons work on the whole user, each
 * change in a transaction of its own. m_montando silences the tree's signals while AtualizaArvore
 * rebuilds it, so the current pair survives.
 */
#include "admin/screens/TFrmControleUsuario.h"

#include "admin/logic/Acessos.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Permissoes.h"
#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "ui/Tela.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QIcon>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSplitter>
#include <QStyle>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
// Every tree node carries RoleUsuario. RoleTela is set on screen nodes alone, so its absence is
// what marks a user node.
constexpr int RoleUsuario = Qt::UserRole;
constexpr int RoleTela = Qt::UserRole + 1;

QPushButton *botao(const QString &nome, const QString &texto, QWidget *parent)
{
    auto *b = new QPushButton(texto, parent);
    b->setObjectName(nome);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter would then press
    // one of them.
    b->setAutoDefault(false);
    return b;
}

QLabel *texto(const QString &nome, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(nome);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

QSqlQuery consulta(const QString &sql, const QVariantList &valores)
{
    return Sql::consulta(DM->IBDatabase1(), sql, valores);
}
} // namespace

TFrmControleUsuario::TFrmControleUsuario(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmControleUsuario"));
    setTag(this, 9);
    setWindowTitle(QStringLiteral("Vendral  -  C o n t r o l  e   d e   U s u a r i o s"));
    // The session keeps the code as text; text that is not a number gives user code 0.
    m_usuario = sessao().EditCodUSU.trimmed().toInt();

    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A double click toggles the grant of a node, so it must not open or close the branch as well.
    TreeView1->setExpandsOnDoubleClick(false);
    TreeView1->setMinimumWidth(260);

    ListView1 = new QTableWidget(0, 3, this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setHorizontalHeaderLabels({QStringLiteral("Botão"), QStringLiteral("Descrição"),
                                          QStringLiteral("Disponível")});
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setShowGrid(true);
    ListView1->verticalHeader()->hide();
    ListView1->verticalHeader()->setDefaultSectionSize(ListView1->fontMetrics().height() + 8);
    ListView1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    ListView1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    ListView1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);

    DBText3 = texto(QStringLiteral("DBText3"), this);
    DBText1 = texto(QStringLiteral("DBText1"), this);
    DBText4 = texto(QStringLiteral("DBText4"), this);
    DBText5 = texto(QStringLiteral("DBText5"), this);
    Lbl = new QLabel(this);
    Lbl->setObjectName(QStringLiteral("Lbl"));
    Lbl->hide();

    BitBtn1 = botao(QStringLiteral("BitBtn1"), QStringLiteral("Excluir Acessos"), this);
    BtnAtualizarArvore = botao(QStringLiteral("BtnAtualizarArvore"), QStringLiteral("Atualizar árvore"), this);
    BitBtn3 = botao(QStringLiteral("BitBtn3"), QStringLiteral("Atualizar Acessos"), this);
    BtnAtualizaBotoes = botao(QStringLiteral("BtnAtualizaBotoes"), QStringLiteral("Atualizar Botões"), this);
    BitBtn4 = botao(QStringLiteral("BitBtn4"), QStringLiteral("&Sair"), this);
    BitBtn1->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
    BtnAtualizarArvore->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    BitBtn3->setIcon(style()->standardIcon(QStyle::SP_DialogApplyButton));
    BtnAtualizaBotoes->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    BitBtn4->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));

    // Right-hand side: the current user and screen grant, then the buttons.
    auto *dados = new QGroupBox(this);
    auto *grade = new QGridLayout(dados);
    grade->addWidget(new QLabel(QStringLiteral("Usuário"), dados), 0, 0);
    grade->addWidget(DBText3, 0, 1, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("Tela :"), dados), 1, 0);
    grade->addWidget(DBText1, 1, 1);
    grade->addWidget(DBText4, 1, 2);
    grade->addWidget(new QLabel(QStringLiteral("Disponibilidade :"), dados), 2, 0);
    grade->addWidget(DBText5, 2, 1, 1, 2);
    grade->setColumnStretch(2, 1);

    auto *direita = new QWidget(this);
    auto *colDireita = new QVBoxLayout(direita);
    colDireita->setContentsMargins(0, 0, 0, 0);
    colDireita->addWidget(dados);
    colDireita->addWidget(ListView1, 1);
    colDireita->addWidget(Lbl);

    auto *divisor = new QSplitter(Qt::Horizontal, this);
    divisor->setObjectName(QStringLiteral("Splitter1"));
    divisor->addWidget(TreeView1);
    divisor->addWidget(direita);
    divisor->setStretchFactor(0, 2);
    divisor->setStretchFactor(1, 3);
    divisor->setChildrenCollapsible(false);

    auto *botoes = new QHBoxLayout;
    botoes->addWidget(BitBtn1);
    botoes->addWidget(BtnAtualizarArvore);
    botoes->addWidget(BitBtn3);
    botoes->addWidget(BtnAtualizaBotoes);
    botoes->addStretch(1);
    botoes->addWidget(BitBtn4);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(divisor, 1);
    layout->addLayout(botoes);
    resize(900, 600);

    connect(BitBtn1, &QPushButton::clicked, this, &TFrmControleUsuario::BitBtn1Click);
    connect(BtnAtualizarArvore, &QPushButton::clicked, this, &TFrmControleUsuario::BtnAtualizarArvoreClick);
    connect(BitBtn3, &QPushButton::clicked, this, &TFrmControleUsuario::BitBtn3Click);
    connect(BtnAtualizaBotoes, &QPushButton::clicked, this, &TFrmControleUsuario::BtnAtualizaBotoesClick);
    connect(BitBtn4, &QPushButton::clicked, this, &TFrmControleUsuario::BitBtn4Click);
    // Follows the current node and not the click, so the arrow keys reload the right-hand side
    // too. The node can be null, for example when the tree is cleared.
    connect(TreeView1, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *atual, QTreeWidgetItem *) { TreeView1Change(atual); });
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *node, int) { TreeView1DblClick(node); });
    connect(ListView1, &QTableWidget::cellClicked, this, [this](int linha, int) { ListView1Click(linha); });
    connect(ListView1, &QTableWidget::cellDoubleClicked, this, [this](int linha, int) { ListView1DblClick(linha); });
}

// Forgets the chosen screen, which belonged to the former user. While the dialog is hidden the
// code is just kept, and showEvent loads it; when visible, the labels and the list are refreshed
// at once.
void TFrmControleUsuario::setUsuario(int codUsuario)
{
    m_usuario = codUsuario;
    m_tela = -1;
    if (isVisible()) {
        mostraUsuario();
        mostraTela();
        PreencheListaBotoes();
    }
}

// Rebuilds the tree on each show. AtualizaArvore may go back to the last chosen screen, but
// selecting the user's node afterwards sets m_tela to -1, so the dialog opens on the user with an
// empty button list.
void TFrmControleUsuario::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    AtualizaArvore();
    mostraUsuario();
    if (QTreeWidgetItem *node = noUsuario(m_usuario))
        selecionaNo(node);
}

QTreeWidgetItem *TFrmControleUsuario::noUsuario(int codUsuario) const
{
    for (int i = 0; i < TreeView1->topLevelItemCount(); ++i) {
        QTreeWidgetItem *node = TreeView1->topLevelItem(i);
        if (node->data(0, RoleUsuario).toInt() == codUsuario)
            return node;
    }
    return nullptr;
}

// Searches under the user's node, since the same CODTELA appears once below each user who holds
// it. An unknown user ends the loop through its null test.
QTreeWidgetItem *TFrmControleUsuario::noTela(int codUsuario, int codTela) const
{
    QTreeWidgetItem *usuario = noUsuario(codUsuario);
    for (int i = 0; usuario && i < usuario->childCount(); ++i) {
        if (usuario->child(i)->data(0, RoleTela).toInt() == codTela)
            return usuario->child(i);
    }
    return nullptr;
}

void TFrmControleUsuario::AtualizaArvore()
{
    // The tree is built from scratch, so grants removed since disappear.
    const int usuario = m_usuario;
    // The codes are what finds the place again afterwards; the node pointers die in clear().
    const int tela = m_tela;
    // While this is set TreeView1Change returns at once, so a node made current during the build
    // cannot overwrite m_usuario and m_tela.
    m_montando = true;
    TreeView1->setUpdatesEnabled(false);
    TreeView1->clear();
    Tela::executa(this, [&] {
        // The inner joins leave out users without a screen grant, so they get no node. DISTINCT
        // folds repeats: two grants of screen 9 to user 3 give one node.
        QSqlQuery q = consulta(QStringLiteral("SELECT DISTINCT U.CODUSUARIO, U.NOME, UT.CODTELA, T.DESCTELA "
                                              "FROM USUARIO U JOIN USUARIO_TELA UT ON UT.USU_CODUSUARIO = U.CODUSUARIO "
                                              "JOIN TELA T ON T.CODTELA = UT.CODTELA"),
                               {});
        const QIcon iconeUsuario = style()->standardIcon(QStyle::SP_DirHomeIcon);
        const QIcon iconeTela = style()->standardIcon(QStyle::SP_FileIcon);
        // The rows come in no stated order, so the parent is looked up by code. User and screen
        // pairs (3, 9), (5, 9), (3, 12) give user 3 two children and user 5 one.
        QHash<int, QTreeWidgetItem *> usuarios;
        while (q.next()) {
            const int codUsuario = q.value(0).toInt();
            QTreeWidgetItem *pai = usuarios.value(codUsuario);
            if (!pai) {
                pai = new QTreeWidgetItem(TreeView1, {q.value(1).toString()});
                pai->setData(0, RoleUsuario, codUsuario);
                pai->setIcon(0, iconeUsuario);
                usuarios.insert(codUsuario, pai);
            }
            auto *node = new QTreeWidgetItem(pai, {q.value(3).toString()});
            node->setData(0, RoleUsuario, codUsuario);
            node->setData(0, RoleTela, q.value(2).toInt());
            node->setIcon(0, iconeTela);
        }
    });
    TreeView1->sortItems(0, Qt::AscendingOrder);
    // No node is current until one is chosen (the view would otherwise make
    // its first node current, and its user the current user, on focus).
    TreeView1->setCurrentIndex(QModelIndex());
    TreeView1->setUpdatesEnabled(true);
    // Has to come before selecionaNo, or TreeView1Change would return without loading anything.
    m_montando = false;
    // Stay where the user was, when it is still there.
    if (QTreeWidgetItem *node = tela >= 0 ? noTela(usuario, tela) : nullptr)
        selecionaNo(node);
    else if (QTreeWidgetItem *node = noUsuario(usuario))
        selecionaNo(node);
    else {
        // Neither the screen nor the user has a node now. m_usuario stays as it was, so "Atualizar
        // Acessos" still works for a user who has no screen grant left.
        m_tela = -1;
        mostraUsuario();
        mostraTela();
        PreencheListaBotoes();
    }
}

// Makes a node current with its data loaded. setCurrentItem emits nothing for the node that is
// already current, so in that case TreeView1Change is called directly to refresh it.
void TFrmControleUsuario::selecionaNo(QTreeWidgetItem *node)
{
    if (node->parent())
        node->parent()->setExpanded(true);
    if (TreeView1->currentItem() == node)
        TreeView1Change(node);
    else
        TreeView1->setCurrentItem(node);
}

void TFrmControleUsuario::TreeView1Change(QTreeWidgetItem *node)
{
    if (m_montando || !node)
        return;
    m_usuario = node->data(0, RoleUsuario).toInt();
    const QVariant tela = node->data(0, RoleTela);
    // On a user node m_tela becomes -1, which empties the screen labels and the button list; Lbl
    // then keeps the text of the last screen.
    m_tela = tela.isValid() ? tela.toInt() : -1;
    if (m_tela >= 0)
        Lbl->setText(node->text(0));
    mostraUsuario();
    mostraTela();
    PreencheListaBotoes();
}

// Reads the name by code and not from the tree, so it also works for a user without a node. An
// unknown code clears the label.
void TFrmControleUsuario::mostraUsuario()
{
    QString nome;
    Tela::executa(this, [&] {
        QSqlQuery q = consulta(QStringLiteral("SELECT NOME FROM USUARIO WHERE CODUSUARIO = ?"), {m_usuario});
        if (q.next())
            nome = q.value(0).toString();
    });
    DBText3->setText(nome);
}

void TFrmControleUsuario::mostraTela()
{
    QString codigo, descricao, disponivel;
    if (m_tela >= 0) {
        Tela::executa(this, [&] {
            // If a screen is granted twice, the row with the lowest USU_TELA_CODIGO is shown.
            // DESCTELA here is the text stored in the grant, while the tree's label comes from
            // TELA.
            QSqlQuery q = consulta(QStringLiteral("SELECT CODTELA, DESCTELA, DISPONIVEL FROM USUARIO_TELA "
                                                  "WHERE USU_CODUSUARIO = ? AND CODTELA = ? ORDER BY USU_TELA_CODIGO"),
                                   {m_usuario, m_tela});
            if (q.next()) {
                codigo = q.value(0).toString();
                descricao = q.value(1).toString();
                disponivel = q.value(2).toString();
            }
        });
    }
    DBText1->setText(codigo);
    DBText4->setText(descricao);
    DBText5->setText(disponivel);
}

void TFrmControleUsuario::PreencheListaBotoes()
{
    const int linhaAtual = ListView1->currentRow();
    ListView1->setRowCount(0);
    if (m_tela < 0)
        return;
    Tela::executa(this, [&] {
        // The loop below copies the columns in this order, so it must match the table's headings.
        // TAG_BOTAO has to stay first: both click handlers read it back as the key.
        QSqlQuery q = consulta(QStringLiteral("SELECT TAG_BOTAO, DESCBOTAO, DISPONIVEL FROM USUARIO_BOTOES "
                                              "WHERE CODTELA = ? AND CODIGO_USUARIO = ? ORDER BY CODBOTOES"),
                               {m_tela, m_usuario});
        while (q.next()) {
            const int linha = ListView1->rowCount();
            ListView1->insertRow(linha);
            for (int c = 0; c < 3; ++c)
                ListView1->setItem(linha, c, new QTableWidgetItem(q.value(c).toString()));
        }
    });
    // The selection returns by row number: row 2 is selected again after a toggle, but if the new
    // list has only rows 0 and 1, nothing is.
    if (linhaAtual >= 0 && linhaAtual < ListView1->rowCount())
        ListView1->selectRow(linhaAtual);
}

// Looks the clicked grant up again and warns when its row has left the database since the list was
// filled. It changes nothing.
void TFrmControleUsuario::ListView1Click(int linha)
{
    if (m_tela < 0 || !ListView1->item(linha, 0))
        return;
    Tela::executa(this, [&] {
        QSqlQuery q = consulta(QStringLiteral("SELECT 1 FROM USUARIO_BOTOES WHERE CODIGO_USUARIO = ? AND CODTELA = ? "
                                              "AND TAG_BOTAO = ?"),
                               {m_usuario, m_tela, ListView1->item(linha, 0)->text().toInt()});
        if (!q.next())
            Dialogs::show(Acessos::MsgBotaoNaoEncontrado, QString(), this);
    });
}

void TFrmControleUsuario::ListView1DblClick(int linha)
{
    if (m_tela < 0 || !ListView1->item(linha, 0))
        return;
    bool ok = false;
    // The tag is read back from the cell's text. Without the ok test, an empty or non-numeric cell
    // would be toggled as tag 0.
    const int tag = ListView1->item(linha, 0)->text().toInt(&ok);
    if (!ok)
        return;
    Tela::executaVerificada(this, [&] {
        return emTransacaoVerificada(DM->IBDatabase1(),
                                     [&](Transaction &tx) { return Acessos::AlternaBotao(tx, m_usuario, m_tela, tag); });
    });
    // Runs even when the toggle failed, so the list shows what the database holds.
    PreencheListaBotoes();
}

// Toggles a screen grant; user nodes are ignored. The codes come from the node itself, and
// mostraTela then reads the current pair, which the first click of the double click has already
// moved to this node.
void TFrmControleUsuario::TreeView1DblClick(QTreeWidgetItem *node)
{
    if (!node || !node->data(0, RoleTela).isValid())
        return;
    const int usuario = node->data(0, RoleUsuario).toInt();
    const int tela = node->data(0, RoleTela).toInt();
    Tela::executaVerificada(this, [&] {
        return emTransacaoVerificada(DM->IBDatabase1(),
                                     [&](Transaction &tx) { return Acessos::AlternaTela(tx, usuario, tela); });
    });
    mostraTela();
}

void TFrmControleUsuario::BtnAtualizarArvoreClick()
{
    AtualizaArvore();
}

void TFrmControleUsuario::BtnAtualizaBotoesClick()
{
    PreencheListaBotoes();
}

void TFrmControleUsuario::BitBtn3Click()
{
    bool jaExistiam = false;
    if (!Tela::executaVerificada(this, [&] {
            auto r = emTransacaoVerificada(DM->IBDatabase1(),
                                           [&](Transaction &tx) { return Acessos::AtualizaAcessos(tx, m_usuario); });
            // The flag leaves the lambda through the captured variable, as the outer call is used
            // just for success or failure. ok() is tested first so that a failed result is not
            // looked into.
            jaExistiam = r.ok() && r->jaExistiam;
            return r;
        }))
        return;
    if (jaExistiam) {
        Dialogs::show(Acessos::MsgJaExistem, QString(), this);
        return;
    }
    AtualizaArvore();
    Dialogs::show(Acessos::MsgAtualizados, QString(), this);
}

void TFrmControleUsuario::BitBtn1Click()
{
    if (!Dialogs::ask(Acessos::MsgConfirmaExclusao, Acessos::TituloConfirmaExclusao, true, this))
        return;
    if (!Tela::executa(this, [&] {
        // commit is reached only when ExcluiAcessos returns normally. If the block fails, the tree
        // is not rebuilt and no success message appears.
        Transaction tx(DM->IBDatabase1());
        Acessos::ExcluiAcessos(tx, m_usuario);
        tx.commit();
    }))
        return;
    AtualizaArvore();
    Dialogs::show(Acessos::MsgExcluidos, QString(), this);
}

void TFrmControleUsuario::BitBtn4Click()
{
    close();
}
