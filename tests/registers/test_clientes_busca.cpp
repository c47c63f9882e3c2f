// The fragment searches of the client register (phone, city, nickname) read
// the narrow copy CLIENTE_BUSCA that a trigger keeps: whatever happens to a
// client, through the window or from another workstation, the copy follows,
// and the searches find what the client rows hold.
#include "registers/ClientesFixture.h"

#include "registers/clients/logic/Clientes.h"
#include "ui/search/TFrmPesquisa.h"

#include "core/Config.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <algorithm>

namespace {

const QString ConexaoBusca = QStringLiteral("buscaEstacaoB");

class BuscaClientes : public ClientesTest {
protected:
    // Rows of the copy that differ from the client they copy, or that have
    // no client, and clients without a copy.
    int copiasFora()
    {
        return scalar("SELECT COUNT(*) FROM CLIENTE C FULL JOIN CLIENTE_BUSCA B ON B.COD_CLI = C.COD_CLI "
                      "WHERE B.COD_CLI IS NULL OR C.COD_CLI IS NULL OR B.TELEFONE IS DISTINCT FROM C.TELEFONE "
                      "OR B.CIDADE IS DISTINCT FROM C.CIDADE OR B.APELIDO IS DISTINCT FROM C.APELIDO "
                      "OR OCTET_LENGTH(B.TELEFONE) <> OCTET_LENGTH(C.TELEFONE) "
                      "OR OCTET_LENGTH(B.CIDADE) <> OCTET_LENGTH(C.CIDADE) "
                      "OR OCTET_LENGTH(B.APELIDO) <> OCTET_LENGTH(C.APELIDO)")
            .toInt();
    }
    // The codes that "&Consultar" lists for `chave` and `texto`, as the user
    // sees them in the search dialog.
    QList<int> consulta(TFrmCadCliente *f, const QString &chave, const QString &texto)
    {
        QList<int> achados;
        Ui::quandoModal(
            [&](QWidget *w) {
                auto *dlg = static_cast<TFrmPesquisa *>(w);
                auto *combo = Ui::find<QComboBox>(dlg, "CboChave");
                combo->setCurrentIndex(combo->findText(chave));
                Ui::type(dlg, "EdtNome", texto);
                Ui::click(dlg, "BotPesquisa");
                for (int r = 0; r < dlg->IBQyPesquisa()->rowCount(); ++r)
                    achados << dlg->IBQyPesquisa()->record(r).value("COD_CLI").toInt();
                Ui::click(dlg, "BotCancelar");
            },
            "TFrmPesquisa");
        clica(f, "BtnLocalizar");
        std::sort(achados.begin(), achados.end());
        return achados;
    }
    // The same statement run on this workstation's connection.
    QList<int> consultaDireta(const QString &chave, const QString &texto)
    {
        const Clientes::Consulta c = Clientes::ConsultaPesquisa(chave, texto);
        QSqlQuery q(DM->IBDatabase1());
        EXPECT_TRUE(q.prepare(c.sql)) << q.lastError().text().toStdString();
        for (const QVariant &v : c.valores)
            q.addBindValue(v);
        EXPECT_TRUE(q.exec()) << q.lastError().text().toStdString();
        QList<int> achados;
        while (q.next())
            achados << q.value(0).toInt();
        std::sort(achados.begin(), achados.end());
        return achados;
    }
};

struct BuscaPorCampo {
    const char *chave;
    const char *texto;
};

// A client made, changed and deleted through the window: after each step
// the three fragment searches find it by what it holds then, and never by
// what it held before.
TEST_F(BuscaClientes, TheFragmentSearchesFollowAClientThroughTheWindow)
{
    cliente(7, "MARIA DA SILVA", cpfValido(7));
    exec("UPDATE CLIENTE SET CIDADE = 'CAMPINAS' WHERE COD_CLI = 7");
    auto f = abre<TFrmCadCliente>();
    clica(f.get(), "BtnNovo");
    const int codigo = texto(f.get(), "DBEdit1").toInt();
    ASSERT_GT(codigo, 7);
    preenche(f.get(), "F", cpfValido(300), QStringLiteral("JOAO PEREIRA"));
    Ui::type(f.get(), "DBEdit3RSOCIAL", QStringLiteral("JOTA_50%"));
    Ui::type(f.get(), "DBEdit14", QStringLiteral("1155556666"));
    dialogs->clear();
    clica(f.get(), "BtnGravar");
    ASSERT_EQ(dialogs->texts(), QStringList{ClienteGravado});
    EXPECT_EQ(copiasFora(), 0);

    const std::vector<BuscaPorCampo> antes{{"TELEFONE", "5555666"}, {"CIDADE", "O PAU"}, {"Consulta Trecho", "TA_50%"}};
    const std::vector<BuscaPorCampo> depois{{"TELEFONE", "7777888"}, {"CIDADE", "DE JAN"}, {"Consulta Trecho", "ZINHO"}};
    for (const BuscaPorCampo &b : antes) {
        SCOPED_TRACE(b.texto);
        EXPECT_EQ(consulta(f.get(), b.chave, b.texto), QList<int>{codigo});
    }
    for (const BuscaPorCampo &b : depois)
        EXPECT_EQ(consulta(f.get(), b.chave, b.texto), QList<int>{});
    // The other client stays where it is; "_" is a letter, not any letter.
    EXPECT_EQ(consulta(f.get(), "CIDADE", "CAMPINAS"), QList<int>{7});
    EXPECT_EQ(consulta(f.get(), "Consulta Trecho", "JOT_"), QList<int>{});

    ASSERT_TRUE(f->tabela().localiza("COD_CLI", codigo));
    clica(f.get(), "BtnEditar");
    Ui::type(f.get(), "DBEdit3RSOCIAL", QStringLiteral("JOAOZINHO"));
    Ui::type(f.get(), "DBEdit14", QStringLiteral("2177778888"));
    escolheCidade(f.get(), "RIO");
    dialogs->clear();
    clica(f.get(), "BtnGravar");
    ASSERT_EQ(dialogs->texts(), QStringList{ClienteGravado});
    ASSERT_EQ(coluna(codigo, "CIDADE").toString(), QStringLiteral("RIO DE JANEIRO"));
    EXPECT_EQ(copiasFora(), 0);
    for (const BuscaPorCampo &b : antes) {
        SCOPED_TRACE(b.texto);
        EXPECT_EQ(consulta(f.get(), b.chave, b.texto), QList<int>{});
    }
    for (const BuscaPorCampo &b : depois) {
        SCOPED_TRACE(b.texto);
        EXPECT_EQ(consulta(f.get(), b.chave, b.texto), QList<int>{codigo});
    }

    ASSERT_TRUE(f->tabela().localiza("COD_CLI", codigo));
    dialogs->clear();
    dialogs->answerYes();
    clica(f.get(), "BtnExcluir");
    ASSERT_FALSE(coluna(codigo, "COD_CLI").isValid());
    EXPECT_EQ(copiasFora(), 0);
    for (const BuscaPorCampo &b : depois)
        EXPECT_EQ(consulta(f.get(), b.chave, b.texto), QList<int>{});
    EXPECT_EQ(consulta(f.get(), "CIDADE", "CAMPINAS"), QList<int>{7});
}

// Another workstation adds, changes (even the code) and deletes clients in
// its own transaction: this one finds nothing of it until it is committed,
// then finds exactly what was committed; a rolled-back change leaves the
// copy as it was.
TEST_F(BuscaClientes, ChangesOfAnotherWorkstationShowWhenCommitted)
{
    cliente(7, "MARIA DA SILVA", cpfValido(7));
    QSqlDatabase b = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), ConexaoBusca);
    b.setDatabaseName(mainPath());
    b.setUserName(Config::dbUser());
    b.setPassword(Config::dbPassword());
    b.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    ASSERT_TRUE(b.open()) << b.lastError().text().toStdString();
    auto naEstacaoB = [&](const QString &sql, const QVariantList &valores = {}) {
        QSqlQuery q(b);
        ASSERT_TRUE(q.prepare(sql)) << q.lastError().text().toStdString();
        for (const QVariant &v : valores)
            q.addBindValue(v);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    };

    ASSERT_TRUE(b.transaction());
    naEstacaoB("INSERT INTO CLIENTE (COD_CLI, NOME_CLI, APELIDO, TELEFONE, CIDADE) "
               "VALUES (20, 'ANA', 'ANINHA', '4133332222', 'CURITIBA')");
    naEstacaoB("UPDATE CLIENTE SET CIDADE = 'SÃO JOSÉ' WHERE COD_CLI = 7");
    EXPECT_EQ(consultaDireta("CIDADE", "CURITIBA"), QList<int>{});
    EXPECT_EQ(consultaDireta("CIDADE", "JOSÉ"), QList<int>{});
    EXPECT_EQ(consultaDireta("CIDADE", "SAO PAULO"), QList<int>{7});
    ASSERT_TRUE(b.commit());
    EXPECT_EQ(consultaDireta("CIDADE", "CURITIBA"), QList<int>{20});
    EXPECT_EQ(consultaDireta("CIDADE", "O JOSÉ"), QList<int>{7});
    EXPECT_EQ(consultaDireta("CIDADE", "SAO PAULO"), QList<int>{});
    EXPECT_EQ(copiasFora(), 0);

    // A change rolled back leaves the copy as it was.
    ASSERT_TRUE(b.transaction());
    naEstacaoB("UPDATE CLIENTE SET APELIDO = 'OUTRO' WHERE COD_CLI = 20");
    naEstacaoB("DELETE FROM CLIENTE WHERE COD_CLI = 7");
    ASSERT_TRUE(b.rollback());
    EXPECT_EQ(consultaDireta("Consulta Trecho", "NINH"), QList<int>{20});
    EXPECT_EQ(consultaDireta("CIDADE", "JOSÉ"), QList<int>{7});

    // A new code and a deletion, committed.
    ASSERT_TRUE(b.transaction());
    naEstacaoB("UPDATE CLIENTE SET COD_CLI = 21 WHERE COD_CLI = 20");
    naEstacaoB("DELETE FROM CLIENTE WHERE COD_CLI = 7");
    ASSERT_TRUE(b.commit());
    EXPECT_EQ(consultaDireta("TELEFONE", "3333222"), QList<int>{21});
    EXPECT_EQ(consultaDireta("CIDADE", "JOSÉ"), QList<int>{});
    EXPECT_EQ(copiasFora(), 0);

    b.close();
    b = QSqlDatabase();
    QSqlDatabase::removeDatabase(ConexaoBusca);
}

} // namespace
