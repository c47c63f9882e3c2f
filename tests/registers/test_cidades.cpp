// Cities, driven through the window: the unique municipal code, the
// required name and state, the running number, the searches by name and by
// code with the navigation that follows the list, closing and the grants.
#include "registers/Fixture.h"

#include "registers/common/screens/TFrmCadCidade.h"

#include "ui/search/ListaPesquisa.h"

#include <QComboBox>
#include <QTabWidget>
#include <QTableView>

namespace {

// The tests compare these texts whole with what the dialogs recorded, so both exclamation marks,
// and the blank at the end of Vazio, belong to the expectation.
const QString GravadoCidade = QStringLiteral("Registro Atualizado com Sucesso!!");
const QString Vazio = QStringLiteral("O CAMPO NÃO PODE SER VAZIO ! ");
const QString Repetido = QStringLiteral("Já existe cidade cadastrada com esse código !!");

// Each test starts from four cities whose name order (RIO DE JANEIRO, SANTA BARBARA D'OESTE,
// SANTOS, SAO PAULO) differs from their number order 1, 2, 3, 5564. That lets a test tell which
// order the screen follows, and the row counts expected below start from these four.
class Cidades : public RegistrosTest {
protected:
    void SetUp() override
    {
        RegistrosTest::SetUp();
        cidade(3, "3550308", "SAO PAULO", "SP");
        cidade(1, "3548500", "SANTOS", "SP");
        cidade(2, "3545803", "SANTA BARBARA D'OESTE", "SP");
        cidade(5564, "3304557", "RIO DE JANEIRO", "RJ");
    }
    // Counts in the table by SQL and not in the form's list, so a search that narrows the list
    // does not change the result.
    int linhas() { return scalar("SELECT COUNT(*) FROM CIDADES").toInt(); }
    static void escolheUF(TFrmCadCidade *f, const QString &uf)
    {
        // Giving the list the focus first means that a later tab() or focus change really leaves
        // it. findText returns -1 for a text that is not in the list, and index -1 leaves the box
        // with no selection, so a misspelled state shows up later as a missing state and not as an
        // error here.
        auto *c = Ui::find<QComboBox>(f, "DBEdit1");
        c->setFocus();
        c->setCurrentIndex(c->findText(uf));
    }
};

// The number comes from the highest SEGUENCIA and not from the row count: 5564 + 1 = 5565, where
// counting the four rows would give 5. The test then tabs through the boxes in their order up to
// the save button.
TEST_F(Cidades, NewCityTakesTheLastNumberPlusOneAndIsSaved)
{
    auto f = abre<TFrmCadCidade>();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Vendral - Cadastro de Cidades"));
    // Shown on the first city by name.
    EXPECT_EQ(texto(f.get(), "EditDescricao"), QStringLiteral("RIO DE JANEIRO"));
    clica(f.get(), "BtnNovo");
    EXPECT_EQ(texto(f.get(), "DBEseguencia"), QStringLiteral("5565"));
    EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(f.get(), "EditCodigo"));
    Ui::type(f.get(), "EditCodigo", "4106902");
    tab();
    // Typed in lower case on purpose: the row read back below must hold CURITIBA.
    Ui::type(f.get(), "EditDescricao", "curitiba");
    tab();
    escolheUF(f.get(), "PR");
    tab();
    Ui::type(f.get(), "DBEdit5", "80000-000");
    tab(); // the postal code closes the record
    EXPECT_EQ(QApplication::focusWidget(), f->BtnGravar);
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{GravadoCidade});
    // The row is looked up by the number the form showed, which proves that the number was stored
    // too. The postal code is expected in the column NOMEUF, with its hyphen.
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec("SELECT CODIGOCID, CIDADE, CODUF, NOMEUF FROM CIDADES WHERE SEGUENCIA = 5565") && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("4106902"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("CURITIBA"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("PR"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("80000-000"));
    // A disabled name box is the sign that the form has left editing after the save.
    EXPECT_FALSE(Ui::findWidget(f.get(), "EditDescricao")->isEnabled());
}

TEST_F(Cidades, ARepeatedMunicipalCodeIsRefused)
{
    auto f = abre<TFrmCadCidade>();
    // A search first: the check still looks at every city.
    clica(f.get(), "BtnLocalizar");
    // This leaves RIO DE JANEIRO alone in the list. SANTOS, whose code is typed next, is then
    // outside the list, so a check that looked only at the listed rows would miss the repetition.
    Ui::type(f.get(), "Edit1", "RIO");
    clica(f.get(), "BitBtn1");
    clica(f.get(), "BtnNovo");
    Ui::type(f.get(), "EditCodigo", "3548500"); // SANTOS
    tab();
    EXPECT_EQ(dialogs->texts(), QStringList{Repetido});
    EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(f.get(), "EditCodigo"));

    // Straight to "&Gravar": refused as well, nothing written.
    Ui::type(f.get(), "EditDescricao", "OUTRA");
    escolheUF(f.get(), "SP");
    // Moving from the code box to the other boxes can raise the refusal once more. Clearing after
    // they are filled leaves just the message of BtnGravar to compare.
    dialogs->clear();
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{Repetido});
    EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(f.get(), "EditCodigo"));
    EXPECT_EQ(linhas(), 4);

    dialogs->clear();
    Ui::type(f.get(), "EditCodigo", "");
    tab();
    // An empty code has its own message, "O CÓDIGO ...", and not the general one in Vazio that the
    // name and the state use.
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("O CÓDIGO NÃO PODE SER VAZIO ! ")});

    dialogs->clear();
    // The record refused three times is still being edited, so a free code is enough to save it: 4
    // + 1 = 5 rows.
    Ui::type(f.get(), "EditCodigo", "3500105");
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{GravadoCidade});
    EXPECT_EQ(linhas(), 5);
}

TEST_F(Cidades, NameAndStateAreRequired)
{
    auto f = abre<TFrmCadCidade>();
    struct Caso {
        QString nome;
        QString uf;
        // Name of the box that must hold the focus after the refusal; it also labels the case in a
        // failure.
        const char *foco;
    };
    clica(f.get(), "BtnNovo");
    // The code is valid from the start, and each case below leaves exactly one of the other two
    // fields empty, so the message can only come from that field.
    Ui::type(f.get(), "EditCodigo", "4106902");
    for (const Caso &c : std::vector<Caso>{{"", "PR", "EditDescricao"}, {"CURITIBA", "", "DBEdit1"}}) {
        SCOPED_TRACE(c.foco);
        Ui::type(f.get(), "EditDescricao", c.nome);
        escolheUF(f.get(), c.uf);
        dialogs->clear(); // what leaving the boxes said: below
        clica(f.get(), "BtnGravar");
        EXPECT_EQ(dialogs->texts(), QStringList{Vazio});
        EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(f.get(), c.foco));
        EXPECT_EQ(linhas(), 4);
    }
    // Leaving the name box (or the state list) empty says so too.
    escolheUF(f.get(), "PR");
    dialogs->clear();
    Ui::type(f.get(), "EditDescricao", "");
    tab();
    EXPECT_EQ(dialogs->texts(), QStringList{Vazio});
    EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(f.get(), "EditDescricao"));
}

TEST_F(Cidades, TheCodeOfASavedCityStays)
{
    auto f = abre<TFrmCadCidade>();
    clica(f.get(), "BtnEditar");
    EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(f.get(), "EditDescricao"));
    // The form opened on RIO DE JANEIRO, whose code is 3304557. The text typed differs in the last
    // digit, and leaving the box must both warn and bring the stored code back.
    Ui::type(f.get(), "EditCodigo", "3304558");
    tab();
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("O código da Cidade não pode ser alterado !")});
    EXPECT_EQ(texto(f.get(), "EditCodigo"), QStringLiteral("3304557"));
    EXPECT_TRUE(f->isVisible());

    // Unchanged, leaving the box says nothing; the edit is saved.
    dialogs->clear();
    Ui::findWidget(f.get(), "EditCodigo")->setFocus();
    tab();
    Ui::type(f.get(), "EditDescricao", "RIO DE JANEIRO (CAPITAL)");
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{GravadoCidade});
    // Searching by the old code checks two things at once: the new name was written, and the code
    // survived the refused change.
    EXPECT_EQ(scalar("SELECT CIDADE FROM CIDADES WHERE CODIGOCID = '3304557'").toString(),
              QStringLiteral("RIO DE JANEIRO (CAPITAL)"));
}

TEST_F(Cidades, NavigationFollowsNamesAndTheSearch)
{
    auto f = abre<TFrmCadCidade>();
    clica(f.get(), "BtnUltimo");
    EXPECT_EQ(texto(f.get(), "EditDescricao"), QStringLiteral("SAO PAULO"));
    clica(f.get(), "BtnPrimeiro");
    EXPECT_EQ(texto(f.get(), "EditDescricao"), QStringLiteral("RIO DE JANEIRO"));
    // With no row being edited these three buttons are hidden, so the tests move about with
    // BtnPrimeiro and BtnUltimo.
    EXPECT_FALSE(f->BtnAnterior->isVisible());
    EXPECT_FALSE(f->BtnProximo->isVisible());
    EXPECT_FALSE(f->BtnCancelar->isVisible());

    // A search with a quote, as typed: the list holds only what it found.
    clica(f.get(), "BtnLocalizar");
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet2);
    Ui::type(f.get(), "Edit1", "santa barbara d'");
    ASSERT_EQ(f->lista()->linhas(), 1);
    clica(f.get(), "BitBtn1"); // "Voltar"
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet1);
    EXPECT_EQ(texto(f.get(), "EditCodigo"), QStringLiteral("3545803"));
    // The list still holds one row, so its last row is the same city; going to SAO PAULO here
    // would mean that navigation ignored the search.
    clica(f.get(), "BtnUltimo");
    EXPECT_EQ(texto(f.get(), "EditCodigo"), QStringLiteral("3545803"));

    clica(f.get(), "BtnLocalizar");
    // Typed in lower case, ending in a letter: found as the names are stored.
    Ui::type(f.get(), "Edit1", "santos");
    EXPECT_EQ(f->lista()->linhas(), 1);
    // Three of the four names begin with SA: SANTA BARBARA D'OESTE, SANTOS and SAO PAULO.
    Ui::type(f.get(), "Edit1", "SA");
    EXPECT_EQ(f->lista()->linhas(), 3);
    f->DBGrid1->setFocus();
    // Rows count from 0 in name order, so row 1 is SANTOS, and BtnUltimo below goes to row 2, SAO
    // PAULO.
    f->DBGrid1->selectRow(1);
    tab(); // leaving the grid goes back as well
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet1);
    EXPECT_EQ(texto(f.get(), "EditDescricao"), QStringLiteral("SANTOS"));
    clica(f.get(), "BtnUltimo");
    EXPECT_EQ(texto(f.get(), "EditDescricao"), QStringLiteral("SAO PAULO"));

    // Refused while a row is edited.
    clica(f.get(), "BtnEditar");
    dialogs->clear();
    f->BtnPrimeiro->click();
    EXPECT_EQ(dialogs->texts(), QStringList{Mensagens::GraveAntes});
    // BtnEditar leaves the focus on EditDescricao, as TheCodeOfASavedCityStays checks, so finding
    // it on EditCodigo shows that the refusal moved it there.
    EXPECT_EQ(QApplication::focusWidget(), Ui::findWidget(f.get(), "EditCodigo"));
    EXPECT_EQ(texto(f.get(), "EditDescricao"), QStringLiteral("SAO PAULO"));
    EXPECT_TRUE(dialogs->texts().size() == 1);
}

TEST_F(Cidades, SearchByNameWhileEditingWarnsAndKeepsTheEdit)
{
    auto f = abre<TFrmCadCidade>();
    clica(f.get(), "BtnEditar");
    Ui::type(f.get(), "DBEdit5", "20000-000");
    clica(f.get(), "BtnLocalizar");
    EXPECT_EQ(dialogs->texts(),
              QStringList{QStringLiteral("CUIDADO ! -> Você pode sair do Cadastro atual, mas, não perde os dados !!")});
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet2);
    // The search finds another city than the one being edited. Going back must not move the form
    // to SANTOS, or the postal code typed above would be lost or land on the wrong row.
    Ui::type(f.get(), "Edit1", "SANTOS");
    clica(f.get(), "BitBtn1");
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet1);
    EXPECT_EQ(texto(f.get(), "EditDescricao"), QStringLiteral("RIO DE JANEIRO"));
    EXPECT_EQ(texto(f.get(), "DBEdit5"), QStringLiteral("20000-000"));
    dialogs->clear();
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{GravadoCidade});
    EXPECT_EQ(scalar("SELECT NOMEUF FROM CIDADES WHERE SEGUENCIA = 5564").toString(), QStringLiteral("20000-000"));
}

TEST_F(Cidades, SearchByMunicipalCode)
{
    auto f = abre<TFrmCadCidade>();
    struct Caso {
        QString digitado;
        QString mensagem;
        QString cidade;
    };
    // The cases depend on their order: the two codes that are not found expect SANTOS because the
    // form must stay where the first case left it. The quote in ABC'1 has to end as a plain "not
    // found", and the blanks around 3550308 must not prevent a match.
    for (const Caso &c : std::vector<Caso>{{"3548500", {}, "SANTOS"},
                                           {"9999999", "Código de Cidade não encontrada !!!", "SANTOS"},
                                           {"ABC'1", "Código de Cidade não encontrada !!!", "SANTOS"},
                                           {" 3550308 ", {}, "SAO PAULO"}}) {
        SCOPED_TRACE(c.digitado.toStdString());
        dialogs->clear();
        // The answer is set before the click, since the question is put and answered while the
        // click is being handled.
        dialogs->answerText(c.digitado);
        clica(f.get(), "BitBtn14");
        ASSERT_FALSE(dialogs->shown().empty());
        EXPECT_EQ(dialogs->shown()[0].title, QStringLiteral("Pesquisa"));
        EXPECT_EQ(dialogs->shown()[0].text, QStringLiteral("Digite: Código da Cidade_: "));
        // The first text is the question itself, checked above; mid(1) keeps what was said after
        // the answer.
        EXPECT_EQ(dialogs->texts().mid(1), c.mensagem.isEmpty() ? QStringList{} : QStringList{c.mensagem});
        EXPECT_EQ(texto(f.get(), "EditDescricao"), c.cidade);
        EXPECT_EQ(QApplication::focusWidget(), f->BtnEditar);
    }
    // Navigation goes on from the city found.
    clica(f.get(), "BtnUltimo");
    EXPECT_EQ(texto(f.get(), "EditDescricao"), QStringLiteral("SAO PAULO"));
}

// Nothing reaches the table before BtnGravar, so closing leaves the four rows as they were. It
// also asks nothing, though a code and a name were typed.
TEST_F(Cidades, ClosingDropsANewCity)
{
    auto f = abre<TFrmCadCidade>();
    clica(f.get(), "BtnNovo");
    Ui::type(f.get(), "EditCodigo", "4106902");
    Ui::type(f.get(), "EditDescricao", "CURITIBA");
    clica(f.get(), "BtnFechar");
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(linhas(), 4);
    EXPECT_TRUE(dialogs->texts().isEmpty());
}

TEST_F(Cidades, DeleteAndTheGrantsOfTheScreen)
{
    auto f = abre<TFrmCadCidade>();
    dialogs->answerYes();
    clica(f.get(), "BtnExcluir");
    EXPECT_EQ(dialogs->texts(),
              (QStringList{QStringLiteral("Deseja Deletar este Registro?"), QStringLiteral("Registro eliminado com Sucesso!")}));
    EXPECT_EQ(linhas(), 3);

    // A number marked NAO gives the message of negado(), while a number with no row at all gives
    // that of semRegistro(). Both kinds must stop the button.
    std::map<int, QString> grants{{1, "NAO"}, {2, "NAO"}, {3, "NAO"}, {4, "NAO"}, {7, "NAO"}};
    usuarioComBotoes(6, grants); // 6 (the searches): no row
    f = abre<TFrmCadCidade>();
    const QString antes = texto(f.get(), "EditCodigo");
    for (const auto &[botao, mensagem] : std::vector<std::pair<const char *, QString>>{{"BtnUltimo", negado()},
                                                                                     {"BtnNovo", negado()},
                                                                                     {"BtnGravar", negado()},
                                                                                     {"BtnEditar", negado()},
                                                                                     {"BitBtn14", semRegistro()},
                                                                                     {"BtnLocalizar", semRegistro()},
                                                                                     {"BtnExcluir", negado()}}) {
        SCOPED_TRACE(botao);
        dialogs->clear();
        f->findChild<QPushButton *>(botao)->click();
        EXPECT_EQ(dialogs->texts(), QStringList{mensagem});
    }
    // A button that acted in spite of its message would show here: BtnUltimo would change the
    // code, BtnLocalizar the page, and BtnExcluir the count of 3 left by the deletion above.
    EXPECT_EQ(texto(f.get(), "EditCodigo"), antes);
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet1);
    EXPECT_EQ(linhas(), 3);
}

} // namespace
