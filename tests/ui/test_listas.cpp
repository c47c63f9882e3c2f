// Combo boxes bound to look-up lists: what a refresh shows, which item stays
// current, and what a list that cannot be read leaves.
#include "support/TestDb.h"

#include "core/Transaction.h"
#include "ui/register/TFrmCadastroBase.h"
#include "ui/search/ListaConsulta.h"

#include <QApplication>
#include <QComboBox>
#include <QSqlError>
#include <QSqlQuery>

namespace {

using ListaConsulta::Atual;
using ListaConsulta::Chave;

// Checks how combo boxes are filled from look-up lists in the database. ListaConsulta::liga() ties
// a combo to a list and its options without reading anything, and ListaConsulta::atualiza() then
// reads the rows and refills the combos it is given. The tests therefore insert or delete rows,
// refresh, and compare the texts, the keys kept with the items and the current index. The last
// test follows the same path through a register window, where showing the form again brings the
// new rows.
class ListaConsulta_ : public DbTest {
protected:
    // Gives the texts in list order; the fixed empty entry counts as an item and appears as "".
    QStringList textos(const QComboBox &c) const
    {
        QStringList t;
        for (int i = 0; i < c.count(); ++i)
            t << c.itemText(i);
        return t;
    }
};

TEST_F(ListaConsulta_, ARowAddedShowsAtTheNextRefresh)
{
    QComboBox c;
    ListaConsulta::liga(&c, Listas::marcas());
    ListaConsulta::atualiza({&c});
    EXPECT_EQ(c.count(), 0);

    exec("INSERT INTO MARCA (MAR_CODIGO, MAR_DESCRICAO) VALUES (5, 'ZETA')");
    EXPECT_EQ(c.count(), 0) << "nothing is read until the screen refreshes";
    ListaConsulta::atualiza({&c});
    ASSERT_EQ(c.count(), 1);
    EXPECT_EQ(c.itemText(0), "ZETA");
    EXPECT_EQ(c.itemData(0), QVariant(5));
    // A QComboBox makes its first item current when it is filled from empty, so the refresh has to
    // undo that to leave -1.
    EXPECT_EQ(c.currentIndex(), -1) << "nothing was chosen before";

    exec("INSERT INTO MARCA (MAR_CODIGO, MAR_DESCRICAO) VALUES (6, 'ALFA')");
    ListaConsulta::atualiza({&c});
    // ALFA was inserted last but comes first: the list is ordered by description, not by code.
    EXPECT_EQ(textos(c), (QStringList{"ALFA", "ZETA"}));
}

TEST_F(ListaConsulta_, TheChosenKeyStaysCurrentOverARefresh)
{
    exec("INSERT INTO MARCA (MAR_CODIGO, MAR_DESCRICAO) VALUES (1, 'BETA')");
    exec("INSERT INTO MARCA (MAR_CODIGO, MAR_DESCRICAO) VALUES (2, 'DELTA')");
    // Each case runs the same steps with another way of keeping the key or with the empty entry
    // added.
    const struct {
        const char *nome;
        ListaConsulta::Opcoes opcoes;
        QVariant chave;       // as the items keep it
        int semEscolhaDepois; // the current index once the chosen row is gone
    } casos[] = {
        {"chave como lida", {}, QVariant(2), -1},
        {"chave como texto", {.chave = Chave::Texto}, QVariant(QStringLiteral("2")), -1},
        {"com a entrada vazia", {.vazio = true}, QVariant(2), 0},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        // Removes the ALFA row left by the previous case, so each pass starts with BETA and DELTA
        // only.
        exec("DELETE FROM MARCA WHERE MAR_CODIGO > 2");
        QComboBox c;
        ListaConsulta::liga(&c, Listas::marcas(), caso.opcoes);
        ListaConsulta::atualiza({&c});
        c.setCurrentIndex(c.findData(caso.chave));
        // findData() gives -1 for a key kept in another form, and the text would then be empty;
        // this stops the test before it goes on without a choice.
        ASSERT_EQ(c.currentText(), "DELTA");

        // A row that sorts first moves the item; the item stays current.
        exec("INSERT INTO MARCA (MAR_CODIGO, MAR_DESCRICAO) VALUES (3, 'ALFA')");
        // DELTA moves from index 1 to 2, or from 2 to 3 with the empty entry. Keeping the index
        // instead of the key would land on BETA.
        ListaConsulta::atualiza({&c});
        const QStringList esperados = caso.opcoes.vazio ? QStringList{"", "ALFA", "BETA", "DELTA"}
                                                        : QStringList{"ALFA", "BETA", "DELTA"};
        EXPECT_EQ(textos(c), esperados);
        EXPECT_EQ(c.currentText(), "DELTA");
        EXPECT_EQ(c.currentData(), caso.chave);
        EXPECT_EQ(c.findData(caso.chave), c.currentIndex()) << "the screens find the key as before";

        // The chosen row deleted: the empty entry, or nothing.
        exec("DELETE FROM MARCA WHERE MAR_CODIGO = 2");
        ListaConsulta::atualiza({&c});
        EXPECT_EQ(c.currentIndex(), caso.semEscolhaDepois);
        // Puts the row back for the next case, which chooses it again.
        exec("INSERT INTO MARCA (MAR_CODIGO, MAR_DESCRICAO) VALUES (2, 'DELTA')");
    }
}

TEST_F(ListaConsulta_, AnEmptyTableGivesAnEmptyListAndTheFixedEntry)
{
    // The same empty table is bound twice, without and with the fixed entry, and both combos are
    // refreshed in one call.
    QComboBox so, comVazio;
    ListaConsulta::liga(&so, Listas::cores());
    ListaConsulta::liga(&comVazio, Listas::cores(), {.vazio = true});
    ListaConsulta::atualiza({&so, &comVazio});
    EXPECT_EQ(so.count(), 0);
    EXPECT_EQ(so.currentIndex(), -1);
    ASSERT_EQ(comVazio.count(), 1);
    EXPECT_EQ(comVazio.itemText(0), "");
    EXPECT_FALSE(comVazio.itemData(0).isValid()) << "the empty entry has no key: nothing chosen";
    // The empty entry is itself an item, so the current index is 0 here, against -1 for the combo
    // without it.
    EXPECT_EQ(comVazio.currentIndex(), 0);
}

TEST_F(ListaConsulta_, CurrentItemAfterARefreshAsEachScreenHadIt)
{
    for (int i = 1; i <= 3; ++i)
        exec("INSERT INTO CORES (COR_CODIGO, COR_DESCRICAO) VALUES (?, ?)", {i, QStringLiteral("COR %1").arg(i)});
    // Index 0 to 2 stands for COR 1 to COR 3. With Atual::Livre the refill resets the choice, so 2
    // becomes 0, the item a QComboBox takes by itself; Atual::Mantem leaves 1 at 1.
    const struct {
        const char *nome;
        Atual atual;
        int escolhido; // chosen before the refresh (-1: none)
        int depois;
    } casos[] = {
        {"nenhum", Atual::Nenhum, 1, -1},
        {"o último", Atual::Ultimo, 0, 2},
        {"como o preenchimento deixa", Atual::Livre, 2, 0},
        {"mantém ou o primeiro, sem escolha", Atual::MantemOuPrimeiro, -1, 0},
        {"mantém ou o primeiro, com escolha", Atual::MantemOuPrimeiro, 2, 2},
        {"mantém", Atual::Mantem, 1, 1},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nome);
        QComboBox c;
        ListaConsulta::liga(&c, Listas::cores(), {.atual = caso.atual});
        // This first refresh only fills the combo, since an index can be chosen only among
        // existing items. The second one is what the case measures.
        ListaConsulta::atualiza({&c});
        c.setCurrentIndex(caso.escolhido);
        ListaConsulta::atualiza({&c});
        EXPECT_EQ(c.count(), 3);
        EXPECT_EQ(c.currentIndex(), caso.depois);
    }

    // Once the chosen row is gone, "keep or first" chooses nothing.
    QComboBox c;
    ListaConsulta::liga(&c, Listas::cores(), {.atual = Atual::MantemOuPrimeiro});
    ListaConsulta::atualiza({&c});
    // Index 2 is COR 3, whose row is deleted next.
    c.setCurrentIndex(2);
    exec("DELETE FROM CORES WHERE COR_CODIGO = 3");
    ListaConsulta::atualiza({&c});
    // The first item is taken only when nothing was chosen before; a lost choice does not fall
    // back to it.
    EXPECT_EQ(c.currentIndex(), -1);
}

TEST_F(ListaConsulta_, ColumnsShownAndKeptWithTheItems)
{
    // The blank after F is deliberate: it shows whether a displayed text is trimmed.
    exec("INSERT INTO TIPO_TRIBUTO (TT_CODIGO_AUTO, TT_CODIGO, TT_COD_NF, TT_DESCRI_NF) VALUES ('7', 'F ', '060', 'ST')");
    exec("INSERT INTO CIDADES (SEGUENCIA, CIDADE, CODIGOCID, CODUF) VALUES (1, 'OLINDA', '2609600', 'PE')");
    // Three views of one statement, each showing its own column.
    QComboBox descricao, nfe, paf, cidade;
    // Without .texto this combo shows the description, "ST". The values 2 and 3 below pick the
    // columns holding "060" and "F ".
    ListaConsulta::liga(&descricao, Listas::situacoesTributarias());
    ListaConsulta::liga(&nfe, Listas::situacoesTributarias(), {.texto = 2});
    ListaConsulta::liga(&paf, Listas::situacoesTributarias(), {.chave = Chave::TextoAparado, .texto = 3});
    // A list of texts with further columns in roles of their own.
    ListaConsulta::liga(&cidade, Listas::cidades(),
                        {.chave = Chave::Nenhuma, .texto = 0, .papeis = {{1, Qt::UserRole + 1}, {2, Qt::ToolTipRole}}});
    ListaConsulta::atualiza({&descricao, &nfe, &paf, &cidade});
    EXPECT_EQ(descricao.itemText(0), "ST");
    EXPECT_EQ(nfe.itemText(0), "060");
    // Chave::TextoAparado concerns the key only; the shown text keeps its trailing blank.
    EXPECT_EQ(paf.itemText(0), "F ");
    EXPECT_EQ(paf.itemData(0), QVariant("7"));
    for (const QComboBox *c : {&descricao, &nfe})
        EXPECT_EQ(c->itemData(0), QVariant("7"));
    EXPECT_EQ(cidade.itemText(0), "OLINDA");
    // Chave::Nenhuma leaves the usual key role unset, so a city is known by its text and by the
    // columns placed in other roles.
    EXPECT_FALSE(cidade.itemData(0).isValid());
    // Each pair in .papeis is a column number and the role that receives it: column 1, the city
    // code, goes to Qt::UserRole + 1.
    EXPECT_EQ(cidade.itemData(0, Qt::UserRole + 1), QVariant("2609600"));
    EXPECT_EQ(cidade.itemData(0, Qt::ToolTipRole), QVariant("PE"));

    // Bound again with new values: the next refresh reads those.
    exec("UPDATE OR INSERT INTO ESPECIFICACAO_CONTA (ESC_CODIGO, ESC_DESCRICAO, ESC_COD_TIPO_CONTA) VALUES (1, 'LUZ', 1)");
    // UPDATE OR INSERT works whether or not the code already exists, so the test does not depend
    // on rows being there beforehand.
    exec("UPDATE OR INSERT INTO ESPECIFICACAO_CONTA (ESC_CODIGO, ESC_DESCRICAO, ESC_COD_TIPO_CONTA) VALUES (2, 'VENDAS', 2)");
    QComboBox especificacao;
    ListaConsulta::liga(&especificacao, Listas::especificacoes(1));
    ListaConsulta::atualiza({&especificacao});
    EXPECT_EQ(textos(especificacao), QStringList{"LUZ"});
    // Binding the same combo again replaces the earlier list: after the refresh only VENDAS
    // remains, not LUZ as well.
    ListaConsulta::liga(&especificacao, Listas::especificacoes(2));
    ListaConsulta::atualiza({&especificacao});
    EXPECT_EQ(textos(especificacao), QStringList{"VENDAS"});
}

TEST_F(ListaConsulta_, AListThatCannotBeReadLeavesItsComboAsItWas)
{
    exec("INSERT INTO MARCA (MAR_CODIGO, MAR_DESCRICAO) VALUES (1, 'BETA')");
    QComboBox marca, quebrada, cor;
    ListaConsulta::liga(&marca, Listas::marcas());
    // A list can be given directly as a statement; this one names a missing table so that reading
    // it fails.
    ListaConsulta::liga(&quebrada, {"SELECT X FROM TABELA_QUE_NAO_EXISTE"});
    ListaConsulta::liga(&cor, Listas::cores());
    // An item put in by hand makes it visible if the failed refresh clears the combo.
    quebrada.addItem("ANTES", 9);
    // The row is there before the first refresh, so a count of 0 after the exception means that
    // the list was not reached, not that it was empty.
    exec("INSERT INTO CORES (COR_CODIGO, COR_DESCRICAO) VALUES (1, 'AZUL')");

    // Thrown at the first failure: the lists before it are refreshed, the
    // failing one and the rest are left as they were.
    EXPECT_THROW(ListaConsulta::atualiza({&marca, &quebrada, &cor}), DbError);
    EXPECT_EQ(textos(marca), QStringList{"BETA"});
    EXPECT_EQ(textos(quebrada), QStringList{"ANTES"});
    EXPECT_EQ(cor.count(), 0);

    // Shown over the screen: every failure's text, and the others refreshed.
    EXPECT_FALSE(ListaConsulta::atualiza({&marca, &quebrada, &cor}, nullptr));
    // One list failed, so there is one dialog; the refresh returned false although the other two
    // combos were filled.
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->shown().front().kind, Dialogs::Kind::Error);
    EXPECT_TRUE(dialogs->last().contains("TABELA_QUE_NAO_EXISTE")) << dialogs->last().toStdString();
    EXPECT_EQ(textos(quebrada), QStringList{"ANTES"});
    EXPECT_EQ(textos(cor), QStringList{"AZUL"});
    // Without the broken list the same call returns true.
    EXPECT_TRUE(ListaConsulta::atualiza({&marca, &cor}, nullptr));

    // A combo that is not bound is left alone.
    QComboBox solta;
    solta.addItem("FIXO");
    ListaConsulta::atualiza({&solta});
    EXPECT_EQ(textos(solta), QStringList{"FIXO"});
}

// A register with a look-up, as the registers declare them.
class TFrmComEmpresa : public TFrmCadastroBase {
public:
    // The look-up shows NOME1 and keeps CODEMPRESA as the key. copia() names a column of the
    // chosen company and the field that receives it, here COPIA.
    TFrmComEmpresa()
        : TFrmCadastroBase({.tabela = "TESTE_LISTA", .chave = "CODIGO", .tela = 24, .titulo = "Lista"}, nullptr)
    {
        campo("CODIGO", "DBEdit1", "Código").somenteLeitura();
        campoConsulta("CODEMPRESA", "DBLookupEmpresa", "Empresa", "EMPRESA", "CODEMPRESA", "NOME1")
            .copia({{"CODEMPRESA", "COPIA"}});
        campo("COPIA", "DBEdit2", "Cópia");
        monta();
    }
};

TEST_F(ListaConsulta_, ARegistersLookUpShowsACompanyAddedMeanwhileWhenShownAgain)
{
    loginAdmin();
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec("CREATE TABLE TESTE_LISTA (CODIGO INTEGER NOT NULL PRIMARY KEY, CODEMPRESA INTEGER, "
                       "COPIA INTEGER)"))
        << q.lastError().text().toStdString();
    // The record points to company 1, which must already exist for the look-up to show its name.
    exec("INSERT INTO TESTE_LISTA (CODIGO, CODEMPRESA) VALUES (1, 1)");
    TFrmComEmpresa form;
    form.show();
    QApplication::processEvents();
    auto *empresa = form.findChild<QComboBox *>("DBLookupEmpresa");
    ASSERT_NE(empresa, nullptr);
    EXPECT_EQ(textos(*empresa), QStringList{"EMPRESA"});
    EXPECT_EQ(empresa->currentText(), "EMPRESA");

    // Another workstation adds a company whose name sorts first.
    exec("INSERT INTO EMPRESA (CODEMPRESA, NOME1) VALUES (2, 'ALFA LTDA')");
    // Hiding and showing the form is what triggers the refresh here; the test does not call
    // ListaConsulta::atualiza() itself.
    form.hide();
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(textos(*empresa), (QStringList{"ALFA LTDA", "EMPRESA"}));
    EXPECT_EQ(empresa->currentText(), "EMPRESA");
    // The company moved from index 0 to 1, yet the record still shows the one with key 1.
    EXPECT_EQ(empresa->currentData(), QVariant(1));
    EXPECT_EQ(empresa->itemData(0, Qt::UserRole + 1), QVariant(2)) << "the copied column goes with the item";
    // Neither opening the form nor refreshing it brought up a message.
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join('|').toStdString();
}

} // namespace
