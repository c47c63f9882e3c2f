// Grant maintenance: "Atualizar Acessos", "Excluir Acessos", toggles, the
// catalogue check, and deleting a user; driven through the grant editor and
// the catalogue check where a user would use them.
#include "admin/logic/Acessos.h"
#include "admin/screens/TFrmControleUsuario.h"
#include "admin/screens/TFrmVerificaTela.h"
#include "core/DataModule.h"
#include "core/Permissoes.h"
#include "core/Sessao.h"
#include "core/Transaction.h"
#include "support/Operacao.h"
#include "support/TestDb.h"
#include "support/Ui.h"
#include "ui/program/AbreTelaComPermissao.h"

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>

namespace {

// Shared ground for the grant tests: users are made by code, and the helpers read grants straight
// from the tables, so a test can compare what the screens show with what is stored. Within this
// namespace the class hides the logic namespace of the same name, which is why the tests write
// ::Acessos for the logic.
class Acessos : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loginAdmin();
        // Counted before a test touches the catalogue. A user with full grants must have exactly
        // these numbers of screen and button grants.
        telas = scalar(QStringLiteral("SELECT COUNT(*) FROM TELA")).toInt();
        botoes = scalar(QStringLiteral("SELECT COUNT(*) FROM TELA_BOTOES")).toInt();
    }

    // Without `comAcessos` the user has a row in USUARIO and no grants at all. With it, the grants
    // are made by the same routine the screens rely on, in a transaction of its own that ends
    // before the test goes on.
    void novoUsuario(int codigo, const QString &nome, bool comAcessos)
    {
        exec(QStringLiteral("INSERT INTO USUARIO (CODUSUARIO, NOME, CONTACESSO) VALUES (?, ?, 'NÃO')"), {codigo, nome});
        if (comAcessos)
            emUmaTransacao([&](Transaction &tx) { return ::Acessos::AtualizaAcessos(tx, codigo); });
    }
    int telasDe(int usuario)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM USUARIO_TELA WHERE USU_CODUSUARIO = ?"), {usuario}).toInt();
    }
    // The user column is called CODIGO_USUARIO here and USU_CODUSUARIO in USUARIO_TELA. A button
    // grant with no user in it is not counted.
    int botoesDe(int usuario)
    {
        return scalar(QStringLiteral("SELECT COUNT(*) FROM USUARIO_BOTOES WHERE CODIGO_USUARIO = ?"), {usuario}).toInt();
    }
    // Reads the stored value rather than the grid cell, so a toggle that was merely painted would
    // be noticed.
    QString botao(int usuario, int tela, int tag)
    {
        return scalar(QStringLiteral("SELECT DISPONIVEL FROM USUARIO_BOTOES WHERE CODIGO_USUARIO = ? AND CODTELA = ? "
                                     "AND TAG_BOTAO = ?"),
                      {usuario, tela, tag})
            .toString();
    }
    QString tela(int usuario, int codTela)
    {
        return scalar(QStringLiteral("SELECT DISPONIVEL FROM USUARIO_TELA WHERE USU_CODUSUARIO = ? AND CODTELA = ?"),
                      {usuario, codTela})
            .toString();
    }
    // Changes the session fields and nothing else: there is no login and the user's existence is
    // not checked. The permission checks that take no user argument answer for whoever is set
    // here.
    void entraComo(int codigo, const QString &nome)
    {
        sessao().EditCodUSU = QString::number(codigo);
        sessao().EditNomeUSU = nome;
    }

    // A failed ASSERT returns from this helper, not from the test that called it. Events are
    // processed after scrolling so that the rectangle used for the click is the item's final
    // place.
    static void clicaNo(QTreeWidget *tree, QTreeWidgetItem *node, bool duplo = false)
    {
        ASSERT_TRUE(node);
        tree->scrollToItem(node);
        QApplication::processEvents();
        const QPoint p = tree->visualItemRect(node).center();
        if (duplo)
            QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, p);
        else
            QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, p);
        QApplication::processEvents();
    }
    // Rows are looked up by the tag in column 0, so a test does not depend on their order. The -1
    // for a missing tag is also used as a result in its own right, to show that a button has left
    // the list.
    static int linhaDoBotao(QTableWidget *lista, int tag)
    {
        for (int i = 0; i < lista->rowCount(); ++i)
            if (lista->item(i, 0)->text() == QString::number(tag))
                return i;
        return -1;
    }
    static void clicaLinha(QTableWidget *lista, int linha, bool duplo = false)
    {
        ASSERT_GE(linha, 0);
        lista->scrollToItem(lista->item(linha, 1));
        QApplication::processEvents();
        const QPoint p = lista->visualItemRect(lista->item(linha, 1)).center();
        // The row gets a plain click before the double click. The whole sequence must still toggle
        // just once, since the tests expect SIM to become NAO and not to end at SIM again.
        if (duplo) {
            QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, p);
            QTest::mouseDClick(lista->viewport(), Qt::LeftButton, {}, p);
        }
        else
            QTest::mouseClick(lista->viewport(), Qt::LeftButton, {}, p);
        QApplication::processEvents();
    }

    int telas = 0;
    int botoes = 0;
};

TEST_F(Acessos, AtualizarAcessosGivesTheWholeCatalogueOnceThroughTheGrantEditor)
{
    novoUsuario(2, QStringLiteral("ANA"), false);
    // Lower bounds on the catalogue: with empty tables the comparisons below would hold as 0 = 0
    // and prove nothing.
    ASSERT_GT(telas, 50);
    ASSERT_GT(botoes, 250);

    TFrmControleUsuario form;
    form.setUsuario(2);
    form.show();
    EXPECT_EQ(Ui::text(&form, QStringLiteral("DBText3")), QStringLiteral("ANA"));
    EXPECT_FALSE(form.noUsuario(2)); // no grants yet: not in the tree

    // The user has no node to click in the tree, so the button has to work on the user given to
    // setUsuario().
    Ui::click(&form, QStringLiteral("BitBtn3"));
    EXPECT_EQ(dialogs->last(), QStringLiteral("Acessos Atualizados com sucesso!!"));
    EXPECT_EQ(telasDe(2), telas);
    EXPECT_EQ(botoesDe(2), botoes);
    // Every grant is "SIM", copies its catalogue row and hangs on the user's
    // grant of its own screen.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM USUARIO_TELA UT JOIN TELA T ON T.CODTELA = UT.CODTELA "
                                    "AND T.DESCTELA = UT.DESCTELA WHERE UT.USU_CODUSUARIO = 2 AND UT.DISPONIVEL = 'SIM'"))
                  .toInt(),
              telas);
    // A grant that hangs on another user's screen grant, or whose tag or description differs from
    // the catalogue, drops out of the joins and makes the count fall below `botoes`.
    EXPECT_EQ(scalar(QStringLiteral(
                  "SELECT COUNT(*) FROM USUARIO_BOTOES B JOIN USUARIO_TELA UT ON UT.USU_TELA_CODIGO = B.COD_USUARIOTELA "
                  "AND UT.USU_CODUSUARIO = 2 AND UT.CODTELA = B.CODTELA JOIN TELA_BOTOES TB ON TB.CODTELA = B.CODTELA "
                  "AND TB.TAG_BOTAO = B.TAG_BOTAO AND TB.DESCBOTAO = B.DESCBOTAO "
                  "WHERE B.CODIGO_USUARIO = 2 AND B.DISPONIVEL = 'SIM'"))
                  .toInt(),
              botoes);
    // Keys stay unique over the whole tables.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT USU_TELA_CODIGO) FROM USUARIO_TELA")).toInt(),
              scalar(QStringLiteral("SELECT COUNT(*) FROM USUARIO_TELA")).toInt());
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(DISTINCT CODBOTOES) FROM USUARIO_BOTOES")).toInt(),
              scalar(QStringLiteral("SELECT COUNT(*) FROM USUARIO_BOTOES")).toInt());
    // The tree now shows the user with its screens.
    ASSERT_TRUE(form.noUsuario(2));
    EXPECT_EQ(form.noUsuario(2)->childCount(), telas);

    // A second press must be refused, not repeated: the counts stay at one catalogue's worth
    // instead of doubling.
    Ui::click(&form, QStringLiteral("BitBtn3"));
    EXPECT_EQ(dialogs->last(), QStringLiteral("Já existe Telas cadastras!!"));
    EXPECT_EQ(telasDe(2), telas);
    EXPECT_EQ(botoesDe(2), botoes);
    EXPECT_EQ(botoesDe(1), botoes); // the administrator is untouched
}

TEST_F(Acessos, AtualizarAcessosWithOneGrantOrAnEmptyCatalogueAddsNothing)
{
    novoUsuario(2, QStringLiteral("ANA"), false);
    exec(QStringLiteral("INSERT INTO USUARIO_TELA (USU_TELA_CODIGO, USU_CODUSUARIO, CODTELA, DISPONIVEL) "
                        "VALUES (999, 2, 5, 'SIM')"));
    // One existing screen grant is enough for the routine to report jaExistiam and add nothing,
    // not even the buttons of screen 5. Filling gaps is the work of VerificaTelas, tested further
    // down.
    EXPECT_TRUE(valorDe(emUmaTransacao([&](Transaction &tx) { return ::Acessos::AtualizaAcessos(tx, 2); })).jaExistiam);
    EXPECT_EQ(telasDe(2), 1);
    EXPECT_EQ(botoesDe(2), 0);

    novoUsuario(3, QStringLiteral("BIA"), false);
    // The buttons go first because their rows refer to a screen by CODTELA.
    exec(QStringLiteral("DELETE FROM TELA_BOTOES"));
    exec(QStringLiteral("DELETE FROM TELA"));
    TFrmControleUsuario form;
    form.setUsuario(3);
    form.show();
    Ui::click(&form, QStringLiteral("BitBtn3"));
    // Having nothing to grant counts as success, with the same message as a full run; the refusal
    // is kept for users who already have grants.
    EXPECT_EQ(dialogs->last(), QStringLiteral("Acessos Atualizados com sucesso!!"));
    EXPECT_EQ(telasDe(3), 0);
}

TEST_F(Acessos, ToggleChangesOnlyTheChosenUserAtOnce)
{
    // ANA's name is the start of ANAMARIA's: each must keep its own rights.
    novoUsuario(2, QStringLiteral("ANAMARIA"), true);
    novoUsuario(3, QStringLiteral("ANA"), true);

    TFrmControleUsuario form;
    form.show();
    QTreeWidget *tree = form.TreeView1;
    QTableWidget *lista = form.ListView1;
    // Users sorted by name, screens sorted by description.
    ASSERT_GE(tree->topLevelItemCount(), 3);
    // ANAMARIA has code 2 and ANA code 3, so a tree sorted by code would show these two the other
    // way round.
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("ADMIN"));
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("ANA"));
    EXPECT_EQ(tree->topLevelItem(2)->text(0), QStringLiteral("ANAMARIA"));
    EXPECT_EQ(tree->topLevelItem(1)->child(0)->text(0), QStringLiteral("Administrativo TEF"));
    EXPECT_EQ(tree->topLevelItem(1)->child(1)->text(0), QStringLiteral("Baixa de Notas"));

    tree->topLevelItem(1)->setExpanded(true);
    // One click on a screen node picks both the user and the screen; the fields and the button
    // list checked below follow from it.
    clicaNo(tree, form.noTela(3, 5));
    EXPECT_EQ(form.usuarioAtual(), 3);
    EXPECT_EQ(Ui::text(&form, QStringLiteral("DBText3")), QStringLiteral("ANA"));
    EXPECT_EQ(Ui::text(&form, QStringLiteral("DBText1")), QStringLiteral("5"));
    EXPECT_EQ(Ui::text(&form, QStringLiteral("DBText4")), QStringLiteral("Cadastro de Produtos"));
    EXPECT_EQ(Ui::text(&form, QStringLiteral("DBText5")), QStringLiteral("SIM"));
    ASSERT_EQ(lista->rowCount(), scalar(QStringLiteral("SELECT COUNT(*) FROM TELA_BOTOES WHERE CODTELA = 5")).toInt());
    EXPECT_EQ(lista->item(1, 0)->text(), QStringLiteral("2"));
    EXPECT_EQ(lista->item(1, 1)->text(), QStringLiteral("Botão Novo"));
    EXPECT_EQ(lista->item(1, 2)->text(), QStringLiteral("SIM"));

    // Tag 2 of screen 5 goes from SIM to NAO for user 3. User 2 has the same button and must keep
    // SIM, which fails if grants are matched by the start of the name.
    clicaLinha(lista, linhaDoBotao(lista, 2), true);
    EXPECT_EQ(botao(3, 5, 2), QStringLiteral("NAO"));
    EXPECT_EQ(botao(2, 5, 2), QStringLiteral("SIM"));
    EXPECT_EQ(lista->item(linhaDoBotao(lista, 2), 2)->text(), QStringLiteral("NAO"));
    // The check answers at once, for that user only.
    entraComo(3, QStringLiteral("ANA"));
    // Cleared so that last() can only be the message of the check that follows.
    dialogs->clear();
    EXPECT_FALSE(VerificaPermissaoBotao(5, 2));
    EXPECT_EQ(dialogs->last(), QStringLiteral("Usuário: ANA sem permissão !"));
    // The refusal covers one button: tag 3 of the same screen is still allowed to ANA.
    EXPECT_TRUE(VerificaPermissaoBotao(5, 3));
    entraComo(2, QStringLiteral("ANAMARIA"));
    EXPECT_TRUE(VerificaPermissaoBotao(5, 2));

    clicaLinha(lista, linhaDoBotao(lista, 2), true);
    EXPECT_EQ(botao(3, 5, 2), QStringLiteral("SIM"));
    entraComo(3, QStringLiteral("ANA"));
    // Allowed again with no new login, so the check reads the grant as it is stored now and not a
    // copy made at login.
    EXPECT_TRUE(VerificaPermissaoBotao(5, 2));

    // A double click on a screen node toggles the screen grant.
    clicaNo(tree, form.noTela(3, 5), true);
    EXPECT_EQ(tela(3, 5), QStringLiteral("NAO"));
    EXPECT_EQ(tela(2, 5), QStringLiteral("SIM"));
    EXPECT_EQ(Ui::text(&form, QStringLiteral("DBText5")), QStringLiteral("NAO"));
    dialogs->clear();
    EXPECT_FALSE(VerificaPermissaoTela(5));
    EXPECT_EQ(dialogs->last(), QStringLiteral("Usuário: ANA sem permissão para esta tela !"));
    entraComo(2, QStringLiteral("ANAMARIA"));
    // Taking screen 5 from ANA leaves ANAMARIA's own grant for that screen in force.
    EXPECT_TRUE(VerificaPermissaoTela(5));

    // An empty DISPONIVEL becomes "SIM".
    exec(QStringLiteral("UPDATE USUARIO_TELA SET DISPONIVEL = NULL WHERE USU_CODUSUARIO = 3 AND CODTELA = 5"));
    // The toggle turns SIM into NAO and both NAO and NULL into SIM, so a grant with no value is
    // switched on by the first double click.
    clicaNo(tree, form.noTela(3, 5), true);
    EXPECT_EQ(tela(3, 5), QStringLiteral("SIM"));

    // A button grant removed behind the screen is reported when clicked.
    exec(QStringLiteral("DELETE FROM USUARIO_BOTOES WHERE CODIGO_USUARIO = 3 AND CODTELA = 5 AND TAG_BOTAO = 3"));
    dialogs->clear();
    // The list was filled before the row was deleted and still shows tag 3. A plain click is
    // enough to look the grant up again and find it gone.
    clicaLinha(lista, linhaDoBotao(lista, 3));
    EXPECT_EQ(dialogs->last(), QStringLiteral("Botão não encontrado!!"));
    Ui::click(&form, QStringLiteral("BtnAtualizaBotoes"));
    // After the list is reloaded the tag has no row, hence the -1.
    EXPECT_EQ(linhaDoBotao(lista, 3), -1);
}

TEST_F(Acessos, ToggleIsCommittedWhenMade)
{
    novoUsuario(2, QStringLiteral("ANA"), true);
    // AlternaBotao returns the new value, here NAO, since a fresh grant starts as SIM.
    EXPECT_EQ(valorDe(emUmaTransacao([&](Transaction &tx) { return ::Acessos::AlternaBotao(tx, 2, 20, 11); })),
              QStringLiteral("NAO"));
    // Committed: another workstation's connection sees it.
    QString erro;
    {
        // A second connection to the same database sees only committed changes. Reading through
        // the connection that made the toggle would show the new value even if it were still
        // pending.
        QSqlDatabase outra = TDM::openConnection(QStringLiteral("outra"), mainPath(), &erro);
        ASSERT_TRUE(outra.isOpen()) << erro.toStdString();
        QSqlQuery q(outra);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT DISPONIVEL FROM USUARIO_BOTOES WHERE CODIGO_USUARIO = 2 AND "
                                          "CODTELA = 20 AND TAG_BOTAO = 11")));
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("NAO"));
        q.finish();
        outra.close();
    }
    // Has to come after the block: Qt wants no query or database object left on a connection when
    // it is removed, and `q` and `outra` are destroyed at the closing brace.
    QSqlDatabase::removeDatabase(QStringLiteral("outra"));
}

TEST_F(Acessos, AMissingUserOrGrantIsRefusedAndNothingIsWritten)
{
    novoUsuario(2, QStringLiteral("ANA"), true);
    // Puts every button grant at a known value, so that a single toggle slipping through a refused
    // operation shows up in the last count.
    exec(QStringLiteral("UPDATE USUARIO_BOTOES SET DISPONIVEL = 'SIM'"));
    // Each case holds a label, the operation and the message expected. User 7 does not exist
    // either, yet the answer is about the screen: the toggle looks for the grant and not for the
    // user, unlike the two operations tried with user 77.
    confereRecusas(DM->IBDatabase1(),
                   {
                       {"button without a grant",
                        [](Transaction &tx) { return semValor(::Acessos::AlternaBotao(tx, 2, 20, 999)); },
                        QStringLiteral("Botão não encontrado!!")},
                       {"screen of a user without grants",
                        [](Transaction &tx) { return semValor(::Acessos::AlternaTela(tx, 7, 20)); },
                        QStringLiteral("Tela não encontrada!!")},
                       {"grants of an unknown user",
                        [](Transaction &tx) { return semValor(::Acessos::AtualizaAcessos(tx, 77)); },
                        QStringLiteral("Usuário 77 não cadastrado!")},
                       {"catalogue check of an unknown user",
                        [](Transaction &tx) { return semValor(::Acessos::VerificaTelas(tx, 77, true)); },
                        QStringLiteral("Usuário 77 não cadastrado!")},
                   },
                   Dialogs::Kind::Error);
    // Both operations tried for user 77 would add grants if they ran, the catalogue check being
    // called with its update flag on. Zero rows show that they stop before writing.
    EXPECT_EQ(telasDe(77), 0);
    EXPECT_EQ(botoesDe(77), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM USUARIO_BOTOES WHERE DISPONIVEL <> 'SIM'")).toInt(), 0);
}

TEST_F(Acessos, ExcluirAcessosRemovesTheUsersGrantsAndTheTreeForgetsThem)
{
    novoUsuario(2, QStringLiteral("ANAMARIA"), true);
    novoUsuario(3, QStringLiteral("ANA"), true);
    TFrmControleUsuario form;
    form.show();
    clicaNo(form.TreeView1, form.noUsuario(3));
    EXPECT_EQ(form.usuarioAtual(), 3);

    // The answer is set before the click because the question is asked and answered while the
    // click is being handled.
    dialogs->answerNo();
    Ui::click(&form, QStringLiteral("BitBtn1"));
    EXPECT_EQ(dialogs->shown().back().title, QStringLiteral("Aviso"));
    EXPECT_EQ(dialogs->last(), QStringLiteral("Tem certeza que deseja excluir?"));
    // Answering no leaves the full set of grants in place.
    EXPECT_EQ(telasDe(3), telas);

    dialogs->answerYes();
    Ui::click(&form, QStringLiteral("BitBtn1"));
    EXPECT_EQ(dialogs->last(), QStringLiteral("Acessos Excluídos com sucesso!!"));
    EXPECT_EQ(telasDe(3), 0);
    EXPECT_EQ(botoesDe(3), 0);
    // ANAMARIA, whose name begins with the deleted user's, keeps everything.
    EXPECT_EQ(telasDe(2), telas);
    EXPECT_EQ(botoesDe(2), botoes);
    EXPECT_FALSE(form.noUsuario(3));
    EXPECT_TRUE(form.noUsuario(2));
    // Rebuilding by hand does not bring it back either.
    Ui::click(&form, QStringLiteral("BtnAtualizarArvore"));
    EXPECT_FALSE(form.noUsuario(3));
    EXPECT_EQ(form.usuarioAtual(), 3); // still the chosen user, for "Atualizar Acessos"
    // With the old grants gone the routine no longer finds any and gives the whole catalogue
    // again, which also brings the user's node back.
    Ui::click(&form, QStringLiteral("BitBtn3"));
    EXPECT_EQ(telasDe(3), telas);
    EXPECT_TRUE(form.noUsuario(3));
}

TEST_F(Acessos, DeletedUsersCodeComesBackWithoutGrants)
{
    novoUsuario(2, QStringLiteral("ANA"), true);
    // A button grant without a user that hangs on one of ANA's screen grants.
    const int grant = scalar(QStringLiteral("SELECT USU_TELA_CODIGO FROM USUARIO_TELA WHERE USU_CODUSUARIO = 2 AND "
                                            "CODTELA = 5"))
                          .toInt();
    // CODIGO_USUARIO is left out, so a deletion by user code alone would miss this row. It can be
    // reached only through the key of the screen grant it hangs on.
    exec(QStringLiteral("INSERT INTO USUARIO_BOTOES (CODBOTOES, CODTELA, COD_USUARIOTELA, TAG_BOTAO, DISPONIVEL) "
                        "VALUES (9999, 5, ?, 99, 'SIM')"),
         {grant});

    emUmaTransacao([&](Transaction &tx) { ::Acessos::ExcluiUsuario(tx, 2); });
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM USUARIO WHERE CODUSUARIO = 2")).toInt(), 0);
    EXPECT_EQ(telasDe(2), 0);
    // Counted by the screen grant's key and not with botoesDe(2), which would give 0 even if the
    // row without a user were still there.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM USUARIO_BOTOES WHERE COD_USUARIOTELA = ?"), {grant}).toInt(),
              0);
    EXPECT_EQ(botoesDe(1), botoes);

    // The new user takes the freed code 2. Grants are tied to the code, so anything left of ANA's
    // would now be BIA's.
    novoUsuario(2, QStringLiteral("BIA"), false);
    entraComo(2, QStringLiteral("BIA"));
    // SemRegistro means that no grant row exists, which is a different answer from a grant set to
    // NAO.
    EXPECT_EQ(permissaoTela(5, QStringLiteral("2")), Permissao::SemRegistro);
    EXPECT_EQ(permissaoBotao(5, 2, QStringLiteral("2")), Permissao::SemRegistro);
}

TEST_F(Acessos, CatalogueCheckLogsOnlyWhenUpdateIsOffAndFillsTheGapsWhenOn)
{
    novoUsuario(2, QStringLiteral("ANAMARIA"), true);
    novoUsuario(3, QStringLiteral("ANA"), true);
    // ANA misses screen 5 with its buttons and one button of screen 20.
    exec(QStringLiteral("DELETE FROM USUARIO_BOTOES WHERE CODIGO_USUARIO = 3 AND CODTELA = 5"));
    exec(QStringLiteral("DELETE FROM USUARIO_TELA WHERE USU_CODUSUARIO = 3 AND CODTELA = 5"));
    exec(QStringLiteral("DELETE FROM USUARIO_BOTOES WHERE CODIGO_USUARIO = 3 AND CODTELA = 20 AND TAG_BOTAO = 12"));
    // ANAMARIA misses one button too; the check on ANA leaves it missing.
    exec(QStringLiteral("DELETE FROM USUARIO_BOTOES WHERE CODIGO_USUARIO = 2 AND CODTELA = 3 AND TAG_BOTAO = 9"));
    // Taken from the catalogue because ANA's own rows for screen 5 have just been deleted.
    const int botoesTela5 = scalar(QStringLiteral("SELECT COUNT(*) FROM TELA_BOTOES WHERE CODTELA = 5")).toInt();

    TFrmVerificaTela form;
    form.setUsuario(3);
    form.show();
    EXPECT_TRUE(form.CheckBox1->isChecked());
    EXPECT_EQ(Ui::text(&form, QStringLiteral("DBText3")), QStringLiteral("ANA"));

    // The missing screen gives a block of three lines, each of its seven buttons one more, and the
    // button of screen 20 the last: 3 + 7 + 1 = 11 lines, with screen 5 before screen 20.
    QStringList esperado{QStringLiteral("_______________________________________________"),
                         QStringLiteral("Tela 5 não esta cadastrada"),
                         QStringLiteral("---------------------------------------------------------------------")};
    for (int tag : {1, 2, 3, 4, 5, 6, 7})
        esperado << QStringLiteral("Cadastro de Produtos  Botão %1 TAG não esta cadastrada").arg(tag);
    esperado << QStringLiteral("Vendas e Orçamento  Botão 12 TAG não esta cadastrada");
    ASSERT_EQ(botoesTela5, 7);

    form.CheckBox1->setChecked(false);
    Ui::click(&form, QStringLiteral("BitBtn1"));
    EXPECT_EQ(form.Memo1->toPlainText().split(QLatin1Char('\n')), esperado);
    EXPECT_EQ(telasDe(3), telas - 1);
    // Seven buttons of screen 5 and one of screen 20 are still missing, so with updating off the
    // run has only reported them.
    EXPECT_EQ(botoesDe(3), botoes - botoesTela5 - 1);
    EXPECT_EQ(form.ProgressBar1->value(), form.ProgressBar1->maximum());

    form.CheckBox1->setChecked(true);
    Ui::click(&form, QStringLiteral("BitBtn1"));
    // The log lists what was missing when the run began, so it reads the same with updating on. It
    // is also the same eleven lines and not twenty-two: the memo starts afresh on each run.
    EXPECT_EQ(form.Memo1->toPlainText().split(QLatin1Char('\n')), esperado);
    EXPECT_EQ(telasDe(3), telas);
    EXPECT_EQ(botoesDe(3), botoes);
    EXPECT_EQ(tela(3, 5), QStringLiteral("SIM"));
    EXPECT_EQ(botao(3, 20, 12), QStringLiteral("SIM"));
    // The new buttons of screen 5 hang on ANA's new grant of screen 5.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM USUARIO_BOTOES B JOIN USUARIO_TELA UT ON "
                                    "UT.USU_TELA_CODIGO = B.COD_USUARIOTELA AND UT.USU_CODUSUARIO = 3 AND "
                                    "UT.CODTELA = 5 WHERE B.CODIGO_USUARIO = 3 AND B.CODTELA = 5"))
                  .toInt(),
              botoesTela5);
    EXPECT_EQ(permissaoBotao(20, 12, QStringLiteral("3")), Permissao::Permitido);
    EXPECT_EQ(botoesDe(2), botoes - 1); // ANAMARIA is not touched

    // A third run finds no gaps, so it logs nothing and adds no second copy of a grant.
    Ui::click(&form, QStringLiteral("BitBtn1"));
    EXPECT_TRUE(form.Memo1->toPlainText().isEmpty());
    EXPECT_EQ(botoesDe(3), botoes);
}

TEST_F(Acessos, CatalogueCheckStopsOnEscapeAndKeepsWhatItAdded)
{
    novoUsuario(2, QStringLiteral("ANA"), false);
    int chamadas = 0;
    ::Acessos::Acompanhamento acompanha;
    // Escape pressed while the third screen's buttons are checked.
    acompanha.escape = [&] { return ++chamadas > 10; };
    const ::Acessos::Verificacao r =
        valorDe(emUmaTransacao([&](Transaction &tx) { return ::Acessos::VerificaTelas(tx, 2, true, acompanha); }));
    EXPECT_TRUE(r.interrompida);
    // Together with the next line this proves that the stop fell in the middle: some screens were
    // added, but not the whole catalogue.
    EXPECT_LT(r.telasIncluidas, telas);
    EXPECT_GT(r.telasIncluidas, 0);
    // Being stopped is not a failure. The transaction is still committed, and the counts returned
    // match the rows stored.
    EXPECT_EQ(telasDe(2), r.telasIncluidas);
    EXPECT_EQ(botoesDe(2), r.botoesIncluidos);

    // Run again to the end: the rest is added, nothing twice.
    const ::Acessos::Verificacao resto =
        valorDe(emUmaTransacao([&](Transaction &tx) { return ::Acessos::VerificaTelas(tx, 2, true); }));
    EXPECT_FALSE(resto.interrompida);
    EXPECT_EQ(telasDe(2), telas);
    EXPECT_EQ(botoesDe(2), botoes);
    // With the update flag off the routine serves as a plain check: an empty log means that no
    // grant is missing.
    EXPECT_TRUE(valorDe(emUmaTransacao([&](Transaction &tx) { return ::Acessos::VerificaTelas(tx, 2, false); })).log.isEmpty());
}

TEST_F(Acessos, ScreensOpenThroughTheScreenGrant)
{
    TFrmControleUsuario controle;
    TFrmVerificaTela verifica;
    // A screen's tag is its CODTELA in the grant tables; the update further down withdraws screen
    // 9 to block this very form.
    EXPECT_EQ(tagOf(&controle), 9);
    EXPECT_EQ(tagOf(&verifica), 46);
    EXPECT_EQ(controle.windowTitle(), QStringLiteral("Vendral  -  C o n t r o l  e   d e   U s u a r i o s"));
    EXPECT_EQ(verifica.windowTitle(), QStringLiteral("Vendral - Atualização de Telas de  Usuário"));

    // Opened from the menu: the session user is the one shown and acted on.
    bool mostrou = false;
    // Queued before the form is opened, because AbreTelaComPermissao returns only once the form
    // has been closed. The lambda runs while it is open, does the check and ends by pressing
    // BitBtn2.
    QTimer::singleShot(0, &verifica, [&] {
        mostrou = verifica.isVisible();
        EXPECT_EQ(Ui::text(&verifica, QStringLiteral("DBText3")), QStringLiteral("ADMIN"));
        Ui::click(&verifica, QStringLiteral("BitBtn1"));
        Ui::click(&verifica, QStringLiteral("BitBtn2"));
    });
    EXPECT_TRUE(AbreTelaComPermissao(&verifica));
    // Shows that the lambda really ran with the form visible; otherwise the expectations inside it
    // could have been skipped unnoticed.
    EXPECT_TRUE(mostrou);
    EXPECT_TRUE(verifica.Memo1->toPlainText().isEmpty()); // the administrator has every grant

    exec(QStringLiteral("UPDATE USUARIO_TELA SET DISPONIVEL = 'NAO' WHERE USU_CODUSUARIO = 1 AND CODTELA = 9"));
    // The grant is read when the form is opened, so even the administrator is turned away after
    // the update.
    EXPECT_FALSE(AbreTelaComPermissao(&controle));
    EXPECT_EQ(dialogs->last(), QStringLiteral("Usuário: ADMIN sem permissão para esta tela !"));
}

} // namespace

TEST_F(Acessos, TwoOperationsOfOneUserActionAreStoredTogetherOrNotAtAll)
{
    novoUsuario(2, QStringLiteral("MARIA"), false);
    // The grants of a new user, then a toggle of a screen the user has no
    // grant for: the toggle fails and the grants are not stored either.
    const Resultado<QString> recusada = emTransacaoVerificada(DM->IBDatabase1(), [&](Transaction &tx) {
        EXPECT_EQ(valorDe(::Acessos::AtualizaAcessos(tx, 2)).telas, telas);
        // The toggle finds a grant that the line before it made in the same transaction and that
        // is not committed yet.
        EXPECT_EQ(valorDe(::Acessos::AlternaTela(tx, 2, 20)), QStringLiteral("NAO"));
        // No screen has this code, so the last step is refused. Returning that refusal makes the
        // whole transaction roll back, with the two steps that had succeeded.
        return ::Acessos::AlternaTela(tx, 2, 99999);
    });
    ASSERT_FALSE(recusada.ok()) << "the toggle of a missing grant went through";
    EXPECT_EQ(recusada.recusa().mensagem, QStringLiteral("Tela não encontrada!!"));
    // Zero and not `telas`: the grants made by the first step went with the failed one.
    EXPECT_EQ(telasDe(2), 0);
    EXPECT_EQ(botoesDe(2), 0);

    // The same two operations without the failing one are stored together.
    emUmaTransacao([](Transaction &tx) {
        valorDe(::Acessos::AtualizaAcessos(tx, 2));
        valorDe(::Acessos::AlternaTela(tx, 2, 20));
    });
    EXPECT_EQ(telasDe(2), telas);
    EXPECT_EQ(botoesDe(2), botoes);
    // The grant of screen 20 was created as SIM, so NAO shows that the second operation was stored
    // along with the first.
    EXPECT_EQ(scalar(QStringLiteral("SELECT DISPONIVEL FROM USUARIO_TELA WHERE USU_CODUSUARIO = 2 AND CODTELA = 20"))
                  .toString(),
              QStringLiteral("NAO"));
}
