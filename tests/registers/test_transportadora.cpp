// Carriers, driven through the window: the placeholder row 0 stays hidden,
// the document checks, cancel, delete, the search by initials, the grants
// and the listing.
#include "registers/Fixture.h"

#include "registers/common/screens/TFrmTransportadora.h"

#include "core/DataModule.h"

#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>

namespace {

// Drives the carrier window as a user would and compares what it shows, where the focus lands,
// which messages appear and what the table holds afterwards. Each test puts its carriers in the
// table before opening the window, then clicks and types through the fixture's helpers. The
// messages pile up in the shared dialog record, so a test clears it before a step whose messages
// it checks exactly. A row with CONTROLE 0 is expected in the table although no test here inserts
// it, and the counts leave it out.
const QString GravadoTransportadora = QStringLiteral("Registro atualizado com sucesso!!");

class Transportadoras : public RegistrosTest {
protected:
    // The number and name are bound values, so D'AVILA CARGAS needs no doubled quote. The other
    // columns are the same for each carrier, which is why the listing repeats them.
    void transportadora(int controle, const QString &empresa)
    {
        exec("INSERT INTO TRANSPORTADORA (CONTROLE, EMPRESA, CONTATO, TELEFONE, CIDADE, ESTADO, CGC, INSCRICAO) "
             "VALUES (?, ?, 'ANA', '4133334444', 'CURITIBA', 'PR', '11222333000181', 'ISENTO')",
             {controle, empresa});
    }
    // Leaves out row 0, so two inserted carriers count as 2 although the table holds three rows.
    int linhas() { return scalar("SELECT COUNT(*) FROM TRANSPORTADORA WHERE CONTROLE <> 0").toInt(); }
};

TEST_F(Transportadoras, RowZeroIsHiddenFromTheScreenAndTheListing)
{
    transportadora(1, "RAPIDO SUL");
    transportadora(2, "D'AVILA CARGAS");
    auto f = abre<TFrmTransportadora>();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Cadastro de Transportadoras"));
    EXPECT_EQ(f->DBGrid1->model()->rowCount(), 2);
    EXPECT_EQ(texto(f.get(), "EditControle"), QStringLiteral("1"));
    // Carrier 1 is the first row the user may reach. If row 0 were part of the browse, this step
    // back would show it.
    clica(f.get(), "BtnAnterior");
    EXPECT_EQ(texto(f.get(), "EditControle"), QStringLiteral("1"));
    clica(f.get(), "BtnUltimo");
    EXPECT_EQ(texto(f.get(), "EditControle"), QStringLiteral("2"));

    // The expected cells are one flat list, row after row: seven captions, then seven values for
    // each carrier, fourteen in all.
    verificaListagem(f->listagem(), QStringLiteral("Relatório do Cadastro de Transportadora"),
                     {"Código", "Nome", "Telefone", "Cidade", "Estado", "CNPJ/CPF", "Contato"},
                     {"1", "RAPIDO SUL", "4133334444", "CURITIBA", "PR", "11222333000181", "ANA", "2", "D'AVILA CARGAS",
                      "4133334444", "CURITIBA", "PR", "11222333000181", "ANA"});
    verificaPreview(f.get(), QStringLiteral("Relatório do Cadastro de Transportadora"));

    // "&Novo" on a table holding only the placeholder gives 1.
    exec("DELETE FROM TRANSPORTADORA WHERE CONTROLE <> 0");
    // The new window is built while the old one still exists, and the assignment then destroys the
    // old one. It opens on a table that holds row 0 alone, so the number field must be empty and
    // not show 0.
    f = abre<TFrmTransportadora>();
    EXPECT_TRUE(texto(f.get(), "EditControle").isEmpty());
    clica(f.get(), "BtnNovo");
    EXPECT_EQ(texto(f.get(), "EditControle"), QStringLiteral("1"));
}

// Follows one new carrier from field to field, where leaving a field runs its check and decides
// the next focus. A refused value keeps the focus in its field, an accepted one lets it move on,
// and the save is then read back from the table.
TEST_F(Transportadoras, NewCarrierWithItsDocumentChecks)
{
    auto f = abre<TFrmTransportadora>();
    clica(f.get(), "BtnNovo");
    EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(f.get(), "EditEmpresa"));
    Ui::type(f.get(), "EditEmpresa", "rapido sul");
    Ui::type(f.get(), "DBEdit2", "pr");
    // Only the last check digit is wrong. The weighted sum of the first thirteen digits is 120,
    // 120 mod 11 is 10 and 11 - 10 is 1, so the number must end in 1, not 2.
    Ui::type(f.get(), "EditCGC", "11222333000182");
    tab();
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("CNPJ inválido tente novamente!")});
    EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(f.get(), "EditCGC"));

    dialogs->clear();
    Ui::type(f.get(), "EditCGC", "11222333000181");
    tab();
    EXPECT_TRUE(dialogs->texts().isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(f.get(), "DBEdit4"));
    EXPECT_EQ(texto(f.get(), "PanelMensagem"), QStringLiteral("Para Pessoa Jurídica Isento, Digite: [Isento]"));

    // An empty state registration becomes "ISENTO"; a wrong one for the
    // typed state is refused; a valid one moves on to "&Gravar".
    tab();
    // Leaving the field empty fills it in but keeps the focus there, so the user sees the value
    // before moving on with another tab.
    EXPECT_EQ(texto(f.get(), "DBEdit4"), QStringLiteral("ISENTO"));
    EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(f.get(), "DBEdit4"));
    Ui::type(f.get(), "DBEdit4", "1234");
    tab();
    // Stops the test unless there is exactly one message, so that the next line has one to read.
    // Only the start of that message is compared.
    ASSERT_EQ(dialogs->texts().size(), 1);
    EXPECT_TRUE(dialogs->last().startsWith(QStringLiteral("Inscrição Estadual inválida tente novamente!")));
    EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(f.get(), "DBEdit4"));
    dialogs->clear();
    Ui::type(f.get(), "DBEdit4", "ISENTO");
    tab();
    EXPECT_EQ(QApplication::focusWidget(), f->BtnGravar);

    clica(f.get(), "BtnGravar");
    // The record was last cleared before ISENTO was typed, so this exact list also shows that
    // neither that value nor the save raised another message.
    EXPECT_EQ(dialogs->texts(), QStringList{GravadoTransportadora});
    QSqlQuery q(db());
    // Reads the table and not the window. Finding the row under CONTROLE 1 also proves the number
    // given to the new carrier. The name and state were typed in small letters and must be stored
    // in capitals.
    ASSERT_TRUE(q.exec("SELECT EMPRESA, ESTADO, CGC, INSCRICAO FROM TRANSPORTADORA WHERE CONTROLE = 1") && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("RAPIDO SUL"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("PR"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("11222333000181"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("ISENTO"));
}

// The hint of the state registration goes with the save: after "&Gravar"
// the hint panel is empty, whether the hint was shown on leaving the CNPJ
// or by the save's own check of an empty registration.
TEST_F(Transportadoras, TheHintPanelIsEmptyAfterTheSave)
{
    transportadora(1, "RAPIDO SUL");
    // One way of reaching the save: the function runs on a window already in edit mode, just
    // before the save button is clicked.
    struct Caso {
        const char *nome;
        std::function<void(TFrmTransportadora *)> antesDeGravar;
    };
    // An ASSERT that fails inside one of these functions returns from that function only, so the
    // loop still goes on to the save and its checks.
    const Caso casos[] = {
        {"the CNPJ left for the registration",
         [](TFrmTransportadora *f) {
             Ui::type(f, "EditCGC", "11222333000181");
             // The focus is set explicitly so that the tab leaves this field, which is what brings
             // up the hint.
             Ui::findWidget(f, "EditCGC")->setFocus();
             tab();
             ASSERT_EQ(QApplication::focusWidget(), Ui::findWidget(f, "DBEdit4"));
             ASSERT_EQ(texto(f, "PanelMensagem"), QStringLiteral("Para Pessoa Jurídica Isento, Digite: [Isento]"));
             // The seeded row already holds ISENTO, so one tab is enough here, whereas an empty
             // registration needs a second one.
             tab();
             ASSERT_EQ(QApplication::focusWidget(), f->BtnGravar);
         }},
        {"the registration left empty", [](TFrmTransportadora *f) { Ui::type(f, "DBEdit4", ""); }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        auto f = abre<TFrmTransportadora>();
        clica(f.get(), "BtnEditar");
        c.antesDeGravar(f.get());
        // Drops whatever the preparation raised, so the list below holds the save's messages only.
        dialogs->clear();
        clica(f.get(), "BtnGravar");
        EXPECT_EQ(dialogs->texts(), QStringList{GravadoTransportadora});
        EXPECT_EQ(texto(f.get(), "PanelMensagem"), QString());
        // In the second case the field was emptied, so this value comes from the save itself.
        EXPECT_EQ(scalar("SELECT INSCRICAO FROM TRANSPORTADORA WHERE CONTROLE = 1").toString(), QStringLiteral("ISENTO"));
    }
}

TEST_F(Transportadoras, CancelBacksOutAndDeleteDeletes)
{
    transportadora(1, "RAPIDO SUL");
    transportadora(2, "LENTO NORTE");
    auto f = abre<TFrmTransportadora>();
    clica(f.get(), "BtnNovo");
    Ui::type(f.get(), "EditEmpresa", "ENGANO");
    clica(f.get(), "BtnCancelar");
    // The abandoned carrier was not stored, and the window is back on the first carrier with its
    // fields locked. Cancelling asks no question.
    EXPECT_EQ(linhas(), 2);
    EXPECT_EQ(texto(f.get(), "EditEmpresa"), QStringLiteral("RAPIDO SUL"));
    EXPECT_FALSE(Ui::findWidget(f.get(), "EditEmpresa")->isEnabled());
    EXPECT_TRUE(dialogs->texts().isEmpty());

    // The answer has to be set before the click, because the question comes up while the click is
    // being handled.
    dialogs->answerYes();
    clica(f.get(), "BtnExcluir");
    EXPECT_EQ(dialogs->texts(),
              (QStringList{QStringLiteral("Deseja Deletar este Registro?"), QStringLiteral("Registro eliminado com Sucesso!")}));
    EXPECT_EQ(linhas(), 1);
    // The deletion must leave row 0 in place. The window then shows the carrier that remains.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TRANSPORTADORA WHERE CONTROLE = 0").toInt(), 1);
    EXPECT_EQ(texto(f.get(), "EditEmpresa"), QStringLiteral("LENTO NORTE"));
}

TEST_F(Transportadoras, VoltarFindsTheFirstCarrierByInitialsIgnoringCase)
{
    transportadora(1, "RAPIDO SUL");
    transportadora(2, "D'AVILA CARGAS");
    transportadora(3, "DAVI TRANSPORTES");
    auto f = abre<TFrmTransportadora>();
    clica(f.get(), "BtnLocalizar");
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet2);
    EXPECT_EQ(QApplication::focusWidget(), f->Edit1);
    struct Caso {
        QString iniciais;
        QString controle;
    };
    // The apostrophe counts as a letter of the name: "d'a" finds D'AVILA CARGAS, while "DAVI"
    // passes it over and finds carrier 3. The last text matches no name and is taken as plain
    // text, leaving the window on carrier 1, where the search before it had ended, with no
    // message.
    for (const Caso &c : std::vector<Caso>{{"d'a", "2"}, {"DAVI", "3"}, {"rap", "1"}, {"XYZ' OR '1'='1", "1"}}) {
        SCOPED_TRACE(c.iniciais.toStdString());
        // In the first round the search page is already open. In later rounds BitBtn5 has gone
        // back to the first page, so it must be opened again.
        clica(f.get(), "BtnLocalizar");
        Ui::type(f.get(), "Edit1", c.iniciais);
        clica(f.get(), "BitBtn5");
        EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet1);
        EXPECT_EQ(texto(f.get(), "EditControle"), c.controle);
    }
    EXPECT_TRUE(dialogs->texts().isEmpty());
}

TEST_F(Transportadoras, ButtonsAskTheirGrants)
{
    transportadora(1, "RAPIDO SUL");
    transportadora(2, "LENTO NORTE");
    std::map<int, QString> grants;
    // Tags 1 to 7 each get a refusal first, and tag 4 is then changed to the case of no row, which
    // has a message of its own.
    for (int tag = 1; tag <= 7; ++tag)
        grants[tag] = QStringLiteral("NAO");
    grants[4] = QString(); // "E&ditar": no grant row at all
    usuarioComBotoes(7, grants);
    auto f = abre<TFrmTransportadora>();
    for (const auto &[botao, mensagem] : std::vector<std::pair<const char *, QString>>{{"BtnProximo", negado()},
                                                                                     {"BtnNovo", negado()},
                                                                                     {"BtnGravar", negado()},
                                                                                     {"BtnEditar", semRegistro()},
                                                                                     {"BtnCancelar", negado()},
                                                                                     {"BtnLocalizar", negado()},
                                                                                     {"BtnExcluir", negado()}}) {
        SCOPED_TRACE(botao);
        dialogs->clear();
        f->findChild<QPushButton *>(botao)->click();
        EXPECT_EQ(dialogs->texts(), QStringList{mensagem});
    }
    // The refused clicks had no effect: same carrier, same page, both rows still there.
    EXPECT_EQ(texto(f.get(), "EditControle"), QStringLiteral("1"));
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet1);
    EXPECT_EQ(linhas(), 2);

    // "SIM" lets the button work.
    exec("UPDATE USUARIO_BOTOES SET DISPONIVEL = 'SIM' WHERE CODIGO_USUARIO = 2 AND TAG_BOTAO = 1");
    dialogs->clear();
    clica(f.get(), "BtnProximo");
    EXPECT_TRUE(dialogs->texts().isEmpty());
    EXPECT_EQ(texto(f.get(), "EditControle"), QStringLiteral("2"));
}

} // namespace
