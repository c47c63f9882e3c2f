/*
 * Checks the Sobre form and the schema update that clicking its Label19 starts. The update is
 * judged from two sides: the exact dialogs it raises, and a listing of the table columns taken
 * from the database catalogue before and after. An older database is imitated by dropping tables
 * and columns from the complete one, so the listing taken before the drops is the expected result.
 * Answers to the update's questions are queued beforehand, in the order the questions will come.
 * The last two tests call the update directly, without a form.
 */
#include "core/AtualizacaoSistema.h"
#include "core/DataModule.h"
#include "admin/screens/TFrmSobre.h"
#include "core/Permissoes.h"
#include "support/TestDb.h"
#include "support/Ui.h"

#include <QLabel>
#include <QSqlQuery>
#include <QStatusBar>
#include <QTimer>

using Sobre = DbTest;

namespace {
// Every column of every table of the shop database with its type, size and
// nullability: what the update may add, and must not change otherwise.
QStringList esquema(QSqlDatabase db)
{
    QSqlQuery q(db);
    // Sorting by table and column name keeps a column's position out of the comparison, so one
    // that was dropped and added again at the end still matches. Fields without a character length
    // give 0. Indexes, keys and defaults are not listed.
    q.exec(QStringLiteral(
        "SELECT TRIM(RF.RDB$RELATION_NAME), TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, "
        "COALESCE(F.RDB$CHARACTER_LENGTH, 0), COALESCE(RF.RDB$NULL_FLAG, 0) "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "JOIN RDB$RELATIONS R ON R.RDB$RELATION_NAME = RF.RDB$RELATION_NAME "
        "WHERE COALESCE(R.RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1, 2"));
    QStringList linhas;
    while (q.next())
        linhas << QStringLiteral("%1.%2 %3 %4 %5")
                      .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                           q.value(3).toString(), q.value(4).toString());
    return linhas;
}
} // namespace

TEST_F(Sobre, ShowsTextsLastChecksAndScrollsTheStatusBar)
{
    loginAdmin();
    ASSERT_TRUE(VerificaPermissaoTela(45));
    ASSERT_TRUE(VerificaPermissaoBotao(45, 3));

    TFrmSobre form;
    form.show();
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Sobre   o   Sistema   Vendral"));
    EXPECT_EQ(Ui::text(&form, QStringLiteral("DBText1")), QStringLiteral("Cadastro de Filial"));
    EXPECT_FALSE(Ui::text(&form, QStringLiteral("DBText2")).isEmpty());
    EXPECT_EQ(Ui::text(&form, QStringLiteral("LabelDataAtualizacao")).size(), 10);
    EXPECT_EQ(Ui::text(&form, QStringLiteral("StatusBar1Panel0")), QStringLiteral("10:00:00"));
    EXPECT_EQ(Ui::text(&form, QStringLiteral("StatusBar1Panel1")), QStringLiteral("13/12/2026"));

    const QString texto = QStringLiteral("Sistema [Vendral] - Versão RETAQUARDA VENDRAL2    ");
    EXPECT_EQ(Ui::text(&form, QStringLiteral("StatusBar1Panel2")), texto);
    // The test calls the timer handler itself, so it need not wait 200 ms for each step.
    EXPECT_EQ(form.Timer1->interval(), 200);
    EXPECT_TRUE(form.Timer1->isActive());
    form.Timer1Timer();
    form.Timer1Timer();
    // Each tick moves the first character to the end. After two ticks the text starts with "stema
    // [Vendral]" and ends with the four padding spaces followed by "Si".
    EXPECT_EQ(Ui::text(&form, QStringLiteral("StatusBar1Panel2")), texto.mid(2) + texto.left(2));

    // Taking the larger of hint and current size in each dimension lets the form grow for the
    // picture but never shrink.
    form.resize(form.sizeHint().expandedTo(form.size()));
    Ui::grab(&form, QStringLiteral("/tmp/vendral_sobre.png"));
    EXPECT_TRUE(dialogs->shown().empty());
}

TEST_F(Sobre, UpdateOnACompleteDatabaseAsksNothingAndChangesNothing)
{
    loginAdmin();
    const QStringList antes = esquema(db());
    // Two empty listings would compare equal, so a catalogue query that failed must stop the test
    // here.
    ASSERT_GT(antes.size(), 100);

    TFrmSobre form;
    form.show();
    Ui::click(&form, QStringLiteral("Label19"));

    EXPECT_TRUE(dialogs->shown().empty()) << dialogs->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(esquema(db()), antes);
}

TEST_F(Sobre, UpdateOnAnOlderDatabaseCreatesExactlyWhatIsMissing)
{
    loginAdmin();
    const QStringList completo = esquema(db());
    // This row goes in before the column is rebuilt, so that the end of the test can tell whether
    // its value survived.
    exec(QStringLiteral("INSERT INTO CLIENTE (COD_CLI, NOME_CLI, CPF) VALUES (5, 'ANA', '123.456.789-09')"));
    // An older database: without the returns tables, the stock table, the
    // client kind, and with the 15-character CPF.
    for (const char *sql : {"DROP TABLE ITENS_DEVMERC", "DROP TABLE DEVOLUCAO_MERCADORIA", "DROP TABLE ESTOQUE",
                            "ALTER TABLE CLIENTE DROP TIPO_CLIENTE", "DROP INDEX IX_CLIENTE_CPF",
                            "ALTER TABLE CLIENTE ADD CPF_ANTIGO VARCHAR(15)",
                            "UPDATE CLIENTE SET CPF_ANTIGO = CPF", "ALTER TABLE CLIENTE DROP CPF",
                            "ALTER TABLE CLIENTE ALTER CPF_ANTIGO TO CPF"})
        exec(QString::fromLatin1(sql));
    // Confirms that the downgrade took effect. Firebird refuses to drop an indexed column or
    // shorten a VARCHAR, so the statements above drop the index first, then copy CPF into a new
    // column and rename it.
    ASSERT_FALSE(AtualizacaoSistema::existeTabela(db(), QStringLiteral("ESTOQUE")));
    ASSERT_EQ(AtualizacaoSistema::tamanhoColuna(db(), QStringLiteral("CLIENTE"), QStringLiteral("CPF")), 15);

    // One yes for each missing table; the two changes to CLIENTE ask nothing.
    dialogs->answerYes();
    dialogs->answerYes();
    dialogs->answerYes();
    TFrmSobre form;
    form.show();
    Ui::click(&form, QStringLiteral("Label19"));

    // Comparing the whole list fixes the order as well as the wording: each question comes before
    // its table's message, and the CLIENTE changes fall between ITENS_DEVMERC and ESTOQUE.
    EXPECT_EQ(dialogs->texts(), (QStringList{
                                    QStringLiteral("Deseja Atualizar?"),
                                    QStringLiteral("Tabela DEVOLUCAO_MERCADORIA foi Criada"),
                                    QStringLiteral("Deseja Atualizar?"),
                                    QStringLiteral("Tabela ITENS_DEVMERC foi Criada"),
                                    QStringLiteral("Tabela CLIENTE foi Alterada"),
                                    QStringLiteral("Foi Alterado o Tamanho do campo para CPF/CNPJ"),
                                    QStringLiteral("Deseja Atualizar?"),
                                    QStringLiteral("Tabela Estoque foi Criada"),
                                }));
    EXPECT_EQ(dialogs->shown().front().title, QStringLiteral("Alterando Tabelas"));
    EXPECT_EQ(esquema(db()), completo);
    EXPECT_EQ(scalar(QStringLiteral("SELECT CPF FROM CLIENTE WHERE COD_CLI = 5")).toString(),
              QStringLiteral("123.456.789-09"));
    // The new tables take rows at once.
    exec(QStringLiteral("INSERT INTO ESTOQUE (EST_CODIGO_PRO, EST_CODIGO, EST_QUANTIDADE) VALUES (1, 1, 2.5)"));
    exec(QStringLiteral("INSERT INTO ITENS_DEVMERC (I_CODIGO_DV_M, I_CODIGO, I_DESCRICAO) VALUES (1, 1, 'X')"));

    // Run again: everything is in place now.
    dialogs->clear();
    // The dialogs were cleared first, since the eight from the first run would otherwise still be
    // counted.
    Ui::click(&form, QStringLiteral("Label19"));
    EXPECT_TRUE(dialogs->shown().empty());
    EXPECT_EQ(esquema(db()), completo);
}

TEST_F(Sobre, AnsweringNoSkipsOnlyThatStep)
{
    loginAdmin();
    for (const char *sql : {"DROP TABLE ITENS_DEVMERC", "DROP TABLE DEVOLUCAO_MERCADORIA", "DROP TABLE ESTOQUE",
                            "ALTER TABLE CLIENTE DROP TIPO_CLIENTE"})
        exec(QString::fromLatin1(sql));

    dialogs->answerNo();  // DEVOLUCAO_MERCADORIA
    dialogs->answerYes(); // ITENS_DEVMERC
    dialogs->answerNo();  // ESTOQUE
    // A refused step is not a failure: the result is true although two of the three questions get
    // a no.
    ASSERT_TRUE(AtualizacaoSistema::Executa());

    // A no leaves its question without a "foi Criada" message, and the next step still runs.
    EXPECT_EQ(dialogs->texts(), (QStringList{
                                    QStringLiteral("Deseja Atualizar?"),
                                    QStringLiteral("Deseja Atualizar?"),
                                    QStringLiteral("Tabela ITENS_DEVMERC foi Criada"),
                                    QStringLiteral("Tabela CLIENTE foi Alterada"),
                                    QStringLiteral("Deseja Atualizar?"),
                                }));
    EXPECT_FALSE(AtualizacaoSistema::existeTabela(db(), QStringLiteral("DEVOLUCAO_MERCADORIA")));
    EXPECT_TRUE(AtualizacaoSistema::existeTabela(db(), QStringLiteral("ITENS_DEVMERC")));
    EXPECT_TRUE(AtualizacaoSistema::existeColuna(db(), QStringLiteral("CLIENTE"), QStringLiteral("TIPO_CLIENTE")));
    EXPECT_FALSE(AtualizacaoSistema::existeTabela(db(), QStringLiteral("ESTOQUE")));
}

TEST_F(Sobre, AFailedStatementStopsWithTheDatabaseError)
{
    loginAdmin();
    // Without the client table the client kind cannot be added.
    for (const char *sql : {"DROP TABLE ESTOQUE", "DROP TABLE CLIENTE"})
        exec(QString::fromLatin1(sql));

    // Both returns tables are still there, so no question comes before the CLIENTE step and the
    // error is the only dialog. ESTOQUE was dropped so that going on past the error would show up
    // as a further question.
    EXPECT_FALSE(AtualizacaoSistema::Executa());
    ASSERT_EQ(dialogs->shown().size(), 1u) << dialogs->texts().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(dialogs->shown().front().kind, Dialogs::Kind::Error);
    // Stopped before the stock table's question.
    EXPECT_FALSE(AtualizacaoSistema::existeTabela(db(), QStringLiteral("ESTOQUE")));
}
