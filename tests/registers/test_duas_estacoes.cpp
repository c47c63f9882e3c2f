// Two workstations on one database, the second one a connection of its own:
// a save never overwrites what the other workstation committed after the
// row was read, and never "saves" a row that the other one deleted. The
// first workstation is driven through a register screen.
#include "registers/Fixture.h"

#include "registers/common/screens/TFrmFornecedores.h"
#include "registers/common/screens/TFrmTransportadora.h"

#include "core/Config.h"
#include "core/DataModule.h"
#include "core/EsperaBloqueio.h"
#include "core/ModeloTabela.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "support/OutraEstacao.h"
#include "ui/search/ListaPesquisa.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>

namespace {

const QString GravadoEstacao = QStringLiteral("Registro atualizado com sucesso!!");
const QString ConexaoB = QStringLiteral("estacaoB");

class DuasEstacoes : public RegistrosTest {
protected:
    void SetUp() override
    {
        RegistrosTest::SetUp();
        for (const auto &[controle, empresa] : {std::pair{1, "RAPIDO SUL"}, {2, "LENTO NORTE"}, {3, "VELOZ OESTE"}})
            exec("INSERT INTO TRANSPORTADORA (CONTROLE, EMPRESA, CONTATO, ESTADO, CGC, INSCRICAO) "
                 "VALUES (?, ?, 'ANA', 'PR', '11222333000181', 'ISENTO')",
                 {controle, QString::fromLatin1(empresa)});
        QSqlDatabase b = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), ConexaoB);
        b.setDatabaseName(mainPath());
        b.setUserName(Config::dbUser());
        b.setPassword(Config::dbPassword());
        b.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
        ASSERT_TRUE(b.open()) << b.lastError().text().toStdString();
    }
    void TearDown() override
    {
        QSqlDatabase::database(ConexaoB, false).close();
        QSqlDatabase::removeDatabase(ConexaoB);
        RegistrosTest::TearDown();
    }
    // A statement of workstation B, committed at once.
    void naEstacaoB(const QString &sql, const QVariantList &valores)
    {
        QSqlQuery q(QSqlDatabase::database(ConexaoB));
        ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (const QVariant &v : valores)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    QVariant contato(int controle)
    {
        return scalar("SELECT CONTATO FROM TRANSPORTADORA WHERE CONTROLE = ?", {controle});
    }
    // Workstation A starts editing the shown carrier and types a contact.
    void editaContato(TFrmTransportadora *f, const QString &texto)
    {
        clica(f, "BtnEditar");
        Ui::type(f, "EditContato", texto);
    }
};

TEST_F(DuasEstacoes, ARowChangedByTheOtherWorkstationIsNotOverwritten)
{
    auto a = abre<TFrmTransportadora>();
    ASSERT_EQ(texto(a.get(), "EditControle"), QStringLiteral("1"));
    editaContato(a.get(), "CARLOS");
    naEstacaoB("UPDATE TRANSPORTADORA SET CONTATO = ? WHERE CONTROLE = 1", {"BEATRIZ"});

    clica(a.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{Mensagens::AlteradoPorOutro});
    EXPECT_EQ(contato(1).toString(), QStringLiteral("BEATRIZ")); // B's save stands
    // A sees the row as stored now, browsing again on it.
    EXPECT_EQ(texto(a.get(), "EditControle"), QStringLiteral("1"));
    EXPECT_EQ(texto(a.get(), "EditContato"), QStringLiteral("BEATRIZ"));
    EXPECT_FALSE(Ui::findWidget(a.get(), "EditContato")->isEnabled());
    const int c = a->tabela().modelo()->record().indexOf("CONTATO");
    EXPECT_EQ(a->DBGrid1->model()->index(0, c).data().toString(), QStringLiteral("BEATRIZ"));

    // Edited again from what is stored, the save goes through.
    dialogs->clear();
    editaContato(a.get(), "CARLOS");
    clica(a.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{GravadoEstacao});
    EXPECT_EQ(contato(1).toString(), QStringLiteral("CARLOS"));

    // A change of B to another row does not stop A's next save.
    naEstacaoB("UPDATE TRANSPORTADORA SET CONTATO = ? WHERE CONTROLE = 3", {"DANIEL"});
    dialogs->clear();
    editaContato(a.get(), "EDUARDO");
    clica(a.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{GravadoEstacao});
    EXPECT_EQ(contato(1).toString(), QStringLiteral("EDUARDO"));
    EXPECT_EQ(contato(3).toString(), QStringLiteral("DANIEL"));
}

TEST_F(DuasEstacoes, ARowDeletedByTheOtherWorkstationIsNotSavedNorBroughtBack)
{
    auto a = abre<TFrmTransportadora>();
    clica(a.get(), "BtnProximo");
    ASSERT_EQ(texto(a.get(), "EditControle"), QStringLiteral("2"));
    editaContato(a.get(), "CARLOS");
    naEstacaoB("DELETE FROM TRANSPORTADORA WHERE CONTROLE = ?", {2});

    clica(a.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{Mensagens::ExcluidoPorOutro});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TRANSPORTADORA WHERE CONTROLE = 2").toInt(), 0);
    EXPECT_EQ(contato(1).toString(), QStringLiteral("ANA"));
    EXPECT_EQ(contato(3).toString(), QStringLiteral("ANA"));
    // A browses on the next row; the deleted one is gone from the grid.
    EXPECT_EQ(texto(a.get(), "EditControle"), QStringLiteral("3"));
    EXPECT_FALSE(Ui::findWidget(a.get(), "EditContato")->isEnabled());
    EXPECT_EQ(a->DBGrid1->model()->rowCount(), 2);
}

// A row that the other workstation only holds (its change not committed) is
// "in use": nothing written, the typed contact stays on screen in the edit,
// and "Gravar" again saves it once the other lets the row go, or says it
// was changed when the other saved first.
TEST_F(DuasEstacoes, ARowTheOtherWorkstationHoldsIsInUseAndTheTypedValuesStay)
{
    EsperaBloqueio::define(1);
    const struct {
        const char *caso;
        bool outraGrava;
        QString mensagem;
        QString gravado;
    } casos[] = {
        {"the other one gives up", false, GravadoEstacao, QStringLiteral("CARLOS")},
        {"the other one saves", true, Mensagens::AlteradoPorOutro, QStringLiteral("BEATRIZ")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        exec("UPDATE TRANSPORTADORA SET CONTATO = 'ANA' WHERE CONTROLE = 1");
        auto a = abre<TFrmTransportadora>();
        ASSERT_EQ(texto(a.get(), "EditControle"), QStringLiteral("1"));
        OutraEstacao b(mainPath());
        ASSERT_EQ(b.executa([](Transaction &tx) {
            Sql::executa(tx, QStringLiteral("UPDATE TRANSPORTADORA SET CONTATO = 'BEATRIZ' WHERE CONTROLE = 1"));
        }),
                  QString());
        editaContato(a.get(), "CARLOS");
        dialogs->clear();
        clica(a.get(), "BtnGravar");
        EXPECT_EQ(dialogs->texts(), QStringList{Mensagens::EmUso});
        EXPECT_EQ(texto(a.get(), "EditContato"), QStringLiteral("CARLOS"));
        EXPECT_TRUE(Ui::findWidget(a.get(), "EditContato")->isEnabled());
        EXPECT_EQ(contato(1).toString(), QStringLiteral("ANA"));

        if (c.outraGrava)
            EXPECT_EQ(b.confirma(), QString());
        else
            b.desfaz();
        dialogs->clear();
        clica(a.get(), "BtnGravar");
        EXPECT_EQ(dialogs->texts(), QStringList{c.mensagem});
        EXPECT_EQ(contato(1).toString(), c.gravado);
    }
    EsperaBloqueio::define(EsperaBloqueio::PadraoSegundos);
}

// A register navigating through its search list shows the row as stored now
// in the list as well.
TEST_F(DuasEstacoes, TheSearchListShowsTheStoredRowAfterARefusedSave)
{
    cidade(1, "3550308", "SAO PAULO", "SP");
    exec("INSERT INTO TBFORNECEDOR (CONTROLE, EMPRESA, FANTASIA, CGC, INSCRICAO, CONTATO) "
         "VALUES (1, 'ACME LTDA', 'ACME', '11222333000181', 'ISENTO', 'JOSE')");
    auto a = abre<TFrmFornecedores>();
    a->BtnProximo->click(); // past the placeholder row 0
    ASSERT_EQ(texto(a.get(), "EditControle"), QStringLiteral("1"));
    clica(a.get(), "BtnEditar");
    Ui::type(a.get(), "EditContato", "CARLOS");
    naEstacaoB("UPDATE TBFORNECEDOR SET CONTATO = ? WHERE CONTROLE = 1", {"BEATRIZ"});
    clica(a.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{Mensagens::AlteradoPorOutro});
    EXPECT_EQ(scalar("SELECT CONTATO FROM TBFORNECEDOR WHERE CONTROLE = 1").toString(), QStringLiteral("BEATRIZ"));
    EXPECT_EQ(texto(a.get(), "EditContato"), QStringLiteral("BEATRIZ"));
    EXPECT_EQ(a->lista()->valor("CONTATO").toString(), QStringLiteral("BEATRIZ"));
}

} // namespace
