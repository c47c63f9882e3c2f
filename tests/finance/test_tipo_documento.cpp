// Transactions driven through their window: the thirteen save rules in
// order, the checks of each field as it is left, the CFOP list that follows
// the stock effect, the searches, the deletes refused while documents use a
// transaction, a new row at once with NOVOREGISTRO, the printed list and
// the grants.
#include "finance/Fixture.h"

#include "finance/common/screens/TFrmTipoDocumento.h"

#include "ui/search/ListaPesquisa.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QtTest/QTest>

namespace {

const QString GravadoTipoDocumento = QStringLiteral("Registro Atualizado com Sucesso!!");
// The messages are compared as whole strings, so the trailing spaces count.
const QString Vazio = QStringLiteral("O CAMPO NÃO PODE SER VAZIO ! ");
const QString Escolha = QStringLiteral("Escolha Inválida, selecione a opção correta ! ");
// The %1 takes the price that was typed: Fornecedor.arg("INDEX") starts with "PREÇO INDEX:". The
// \r breaks belong to the text compared.
const QString Fornecedor = QStringLiteral("PREÇO %1:  Somente para Movimento com cliente, \r"
                                          "O usuário deve escolher a  opção  preço de COMPRA \r"
                                          "ou CUSTO para opção EMITENTE = FORNECEDOR ! ");

// The edits and what a valid transaction holds.
const std::vector<std::pair<const char *, const char *>> &valido()
{
    // The values have to agree with each other and with the rows made in SetUp: 5102 is stored
    // with type S, which is what SAIDA accepts. The save and field tests start each case from this
    // set, so a value that breaks a rule here would make them report the wrong message.
    static const std::vector<std::pair<const char *, const char *>> v{
        {"EditDescricao", "VENDA A VISTA"}, {"DBEdit1", "CF"},    {"DBEdit3", "SAIDA"},  {"DBEdit2", "CLIENTE"},
        {"DBEdit4", "VENDA"},               {"DBEdit5", "30"},    {"PAGAMENTO", "AVISTA"}, {"SERVICO", "N"},
        {"FISCAL", "S"},                    {"DBEditCFOP", "5102"}};
    return v;
}

// Gives each test the same three CFOP codes and three transactions, numbered 1, 3 and 7. The tests
// count on these numbers: 1 is the row a window opens on, 7 is the last one, and a new row gets 8.
class TiposDocumento : public FinanceiroTest {
protected:
    void SetUp() override
    {
        FinanceiroTest::SetUp();
        // The shop's CFOP table holds these three codes only (not the ones a
        // new database brings).
        exec("DELETE FROM CFOP");
        // The type decides where a code is offered: the two S codes for SAIDA, ORCAMEN and
        // SERVICO, the E code for ENTRADA alone.
        cfop("5102", "S", "VENDA DE MERCADORIA");
        cfop("5405", "S", "VENDA SUBST TRIBUTARIA");
        cfop("1102", "E", "COMPRA PARA COMERCIALIZACAO");
        // Code 3 goes in before code 1, so a window that followed the order of insertion would
        // open on PRE-VENDA and fail the test that expects NOTA FISCAL. No test attaches a
        // document to this row, which leaves it free to be deleted.
        exec("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA, ESTOQUE, EMITENTE, PRECO, QTD_ITENS, "
             "FORMAPAGAMENTO, SERVICO, FISCAL, DOC_CFOP) VALUES (3, 'PRE-VENDA', 'PV', 'ORCAMEN', 'CLIENTE', "
             "'VENDA', 40, 'AVISTA', 'N', 'N', '5102')");
        exec("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA, ESTOQUE, EMITENTE, PRECO, QTD_ITENS, "
             "FORMAPAGAMENTO, SERVICO, FISCAL, DOC_CFOP) VALUES (1, 'NOTA FISCAL', 'NF', 'SAIDA', 'CLIENTE', "
             "'VENDA', 20, 'PRAZO', 'N', 'S', '5102')");
        // The highest code, so it is the row BtnUltimo reaches and the base for the next number, 7
        // + 1 = 8. It is also the one row with an entry CFOP, which the list test needs while
        // browsing.
        exec("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA, ESTOQUE, EMITENTE, PRECO, QTD_ITENS, "
             "FORMAPAGAMENTO, SERVICO, FISCAL, DOC_CFOP) VALUES (7, 'ENTRADA', 'EF', 'ENTRADA', 'FORNECEDOR', "
             "'CUSTO', 99, 'PRAZO', 'N', 'S', '1102')");
    }
    // Reads its arguments as Latin-1, so the source text has to stay plain ASCII; preenche reads
    // UTF-8 instead.
    void cfop(const char *codigo, const char *tipo, const char *descricao)
    {
        exec("INSERT INTO CFOP (CFO_CODI, CFO_TIPO, CFO_DESR) VALUES (?, ?, ?)",
             {QString::fromLatin1(codigo), QString::fromLatin1(tipo), QString::fromLatin1(descricao)});
    }
    // Puts the texts into the edits without leaving any of them.
    static void preenche(QWidget *f, const std::vector<std::pair<const char *, const char *>> &valores)
    {
        // setText changes the content without moving the focus, so the checks made on leaving a
        // field do not run and a wrong value can stay there until the save. Fields that are not
        // listed keep what they had, which lets a second call change a few values on top of
        // valido().
        for (const auto &[nome, valor] : valores)
            Ui::find<QLineEdit>(f, QString::fromLatin1(nome))->setText(QString::fromUtf8(valor));
    }
    // Returns the codes held as item data, in list order; the visible text of each item is the
    // description, which the tests read through currentText().
    static QStringList itensCfop(TFrmTipoDocumento *f)
    {
        QStringList l;
        for (int i = 0; i < f->DBLookupComboBox1->count(); ++i)
            l << f->DBLookupComboBox1->itemData(i).toString();
        return l;
    }
};

// Follows a user through the whole form by keyboard, from the new code to the saved row, and
// expects no message before the one that confirms the save.
TEST_F(TiposDocumento, NewTransactionIsTypedAndSaved)
{
    auto f = abre<TFrmTipoDocumento>();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("VENDRAL  -  Transações: Tipo de Documento"));
    EXPECT_EQ(texto(f.get(), "EditDescricao"), QStringLiteral("NOTA FISCAL")); // the lowest code
    clica(f.get(), "BtnNovo");
    EXPECT_EQ(texto(f.get(), "EditCodigo"), QStringLiteral("8"));
    EXPECT_EQ(foco(), Ui::findWidget(f.get(), "EditCodigo"));
    // Leaves the code as proposed and moves to EditDescricao, the first field the loop expects to
    // have the focus.
    tab();
    // The pairs stand in tab order, so moving one breaks the focus check. Texts are typed in lower
    // case and expected in upper case in the table. The 1 for DBEdit5 is the lowest count
    // accepted, since 0 is refused, and INDEX is allowed because the row is for CLIENTE.
    for (const auto &[nome, valor] : std::vector<std::pair<const char *, const char *>>{
             {"EditDescricao", "cupom fiscal"}, {"DBEdit1", "cf"}, {"DBEdit3", "saida"}, {"DBEdit2", "cliente"},
             {"DBEdit4", "index"}, {"DBEdit5", "1"}, {"PAGAMENTO", "avista"}, {"SERVICO", "n"}, {"FISCAL", "s"},
             {"DBEditCFOP", "5405"}}) {
        SCOPED_TRACE(nome);
        // Checked before typing, so that a wrong tab order is reported under the field's name.
        EXPECT_EQ(foco(), Ui::findWidget(f.get(), QString::fromLatin1(nome)));
        Ui::type(f.get(), QString::fromLatin1(nome), QString::fromLatin1(valor));
        tab();
    }
    EXPECT_TRUE(dialogs->texts().isEmpty());
    EXPECT_EQ(f->DBLookupComboBox1->currentText(), QStringLiteral("VENDA SUBST TRIBUTARIA"));
    EXPECT_EQ(foco(), f->DBLookupComboBox1);
    tab(); // the CFOP's description closes the record
    EXPECT_EQ(foco(), f->BtnGravar);
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{GravadoTipoDocumento});
    // Reads the row back by SQL, so the check covers what reached the table and not just what the
    // window shows.
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec("SELECT DESCRICAO, TIPO_NOTA, ESTOQUE, EMITENTE, PRECO, QTD_ITENS, FORMAPAGAMENTO, SERVICO, "
                       "FISCAL, DOC_CFOP FROM TIPODOCUMENTO WHERE CODIGO = 8")
                && q.next());
    QStringList gravado;
    for (int i = 0; i < 10; ++i)
        gravado << q.value(i).toString();
    EXPECT_EQ(gravado, (QStringList{"CUPOM FISCAL", "CF", "SAIDA", "CLIENTE", "INDEX", "1", "AVISTA", "N", "S",
                                    "5405"}));
    // After the save the window is browsing again: the fields are closed and the focus waits on
    // the button for another new row.
    EXPECT_EQ(foco(), f->BtnNovo);
    EXPECT_FALSE(Ui::findWidget(f.get(), "EditDescricao")->isEnabled());
}

// Breaks a valid record in one place after another and saves it each time. Exactly one message may
// come back, which shows that the first broken rule ends the checking.
TEST_F(TiposDocumento, SaveRulesAnswerInTheirOrder)
{
    // The rule number serves only to label a failure; the message and the field that gets the
    // focus are what is compared.
    struct Caso {
        int regra;
        std::vector<std::pair<const char *, const char *>> mudanca;
        QString mensagem;
        const char *foco;
    };
    // Cases 1 and 2 break two fields at once to prove the order: with description and note type
    // both empty, only the description is named. Case 7 changes just DBEdit2, because valido()
    // already holds the price VENDA. Up to rule 9 the focus goes to EditCodigo, from rule 10 on to
    // the field at fault.
    const std::vector<Caso> casos{
        {1, {{"EditDescricao", ""}, {"DBEdit1", ""}}, "O CAMPO [DESCRICAO] NÃO PODE SER VAZIO ! ", "EditCodigo"},
        {2, {{"DBEdit1", ""}, {"DBEdit3", ""}}, "O CAMPO [TIPO NOTA] NÃO PODE SER VAZIO ! ", "EditCodigo"},
        {3, {{"DBEdit1", "XX"}}, "Campo [SIGLA], Escolha Inválida, selecione a opção correta ! ", "EditCodigo"},
        {4, {{"DBEdit3", ""}}, "O CAMPO [ESTOQUE] NÃO PODE SER VAZIO ! ", "EditCodigo"},
        {4, {{"DBEdit3", "ESTOQ"}}, "O CAMPO [ESTOQUE], Escolha Inválida, selecione a opção correta ! ", "EditCodigo"},
        {5, {{"DBEdit2", ""}}, "O CAMPO [EMITENTE] NÃO PODE SER VAZIO ! ", "EditCodigo"},
        {5, {{"DBEdit2", "LOJA"}}, "O CAMPO [EMITENTE], Escolha Inválida, selecione a opção correta ! ", "EditCodigo"},
        {6, {{"DBEdit4", ""}}, "O CAMPO [PREÇO] NÃO PODE SER VAZIO ! ", "EditCodigo"},
        {6, {{"DBEdit4", "ATACAD"}}, "O CAMPO [PREÇO], Escolha Inválida, selecione a opção correta ! ", "EditCodigo"},
        {7, {{"DBEdit2", "FORNECEDOR"}}, Fornecedor.arg("VENDA"), "EditCodigo"},
        {8, {{"DBEdit2", "FORNECEDOR"}, {"DBEdit4", "INDEX"}}, Fornecedor.arg("INDEX"), "EditCodigo"},
        {9, {{"DBEdit5", "0"}}, "O CAMPO [NOTAS] TEM QUE SER SUPERIOR A 1(UM) ! ", "EditCodigo"},
        {10, {{"PAGAMENTO", ""}}, "O CAMPO DA FORMA DE PAGAMENTO NÃO PODE SER VAZIO ! ", "PAGAMENTO"},
        {10, {{"PAGAMENTO", "CHEQUE"}}, Escolha, "PAGAMENTO"},
        {11, {{"SERVICO", ""}}, "O CAMPO PARA ESCOLHA DE SERVIÇO NÃO PODE SER VAZIO ! ", "SERVICO"},
        {11, {{"SERVICO", "X"}}, "Escolha Inválida, selecione a opção correta (S ou N) ! ", "SERVICO"},
        {12, {{"FISCAL", ""}}, "O CAMPO PARA ESCOLHA DO CAMPO CONTABILIDADE FISCAL NÃO PODE SER VAZIO ! ", "FISCAL"},
        {12, {{"FISCAL", "X"}}, "Escolha Inválida, selecione a opção correta (S ou N) ! ", "FISCAL"},
        {13, {{"DBEditCFOP", ""}}, "CFOP NÃO INFORMADO,  NÃO PODE SER VAZIO ! ", "DBEditCFOP"},
        {13, {{"DBEditCFOP", "1102"}}, "CFOP NÃO INFORMADO,  NÃO PODE SER VAZIO ! ", "DBEditCFOP"}, // an entry code
        {13, {{"DBEditCFOP", "9999"}}, "CFOP NÃO INFORMADO,  NÃO PODE SER VAZIO ! ", "DBEditCFOP"},
    };
    // One window and one new row serve all the cases. This works because a refused save leaves the
    // row in edit, which is checked at the end of each round.
    auto f = abre<TFrmTipoDocumento>();
    clica(f.get(), "BtnNovo");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.regra);
        SCOPED_TRACE(c.mensagem.toStdString());
        // Restores whatever the previous case broke; the change of this case must come after it or
        // it would be overwritten.
        preenche(f.get(), valido());
        preenche(f.get(), c.mudanca);
        dialogs->clear();
        clica(f.get(), "BtnGravar");
        EXPECT_EQ(dialogs->texts(), QStringList{c.mensagem});
        EXPECT_EQ(foco(), Ui::findWidget(f.get(), QString::fromLatin1(c.foco)));
        EXPECT_TRUE(f->tabela().emEdicao());
        // Still the three rows from SetUp, so the refused record was not inserted.
        EXPECT_EQ(linhas("TIPODOCUMENTO"), 3);
    }
    // A supplier transaction with a purchase or cost price and one item line saves.
    preenche(f.get(), valido());
    // Stock effect and CFOP change together: 1102 was refused with SAIDA under rule 13 and is
    // accepted once DBEdit3 holds ENTRADA.
    preenche(f.get(), {{"DBEdit2", "FORNECEDOR"}, {"DBEdit4", "COMPRA"}, {"DBEdit3", "ENTRADA"}, {"DBEdit5", "1"},
                       {"DBEditCFOP", "1102"}});
    dialogs->clear();
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{GravadoTipoDocumento});
    // The row still has code 8, the number it was given before all the refused attempts.
    EXPECT_EQ(scalar("SELECT PRECO FROM TIPODOCUMENTO WHERE CODIGO = 8").toString(), QStringLiteral("COMPRA"));
}

// The same kind of mistakes as in the save test, but caught when Tab tries to leave the field. The
// focus has to stay where the mistake is.
TEST_F(TiposDocumento, FieldsAreCheckedAsTheyAreLeft)
{
    // A list of messages, because leaving one field can raise two of them in a row.
    struct Caso {
        const char *campo;
        const char *digitado;
        QStringList mensagens;
    };
    // An empty DBEdit1, DBEdit3 or DBEdit2 fails twice, first as empty and then as an invalid
    // choice. An empty DBEdit4 gives the first message only, so the price check stops there.
    const std::vector<Caso> casos{
        {"EditDescricao", "", {Vazio}},
        {"DBEdit1", "", {Vazio, QStringLiteral("Sigla inválida, selecione a opção correta ! ")}},
        {"DBEdit1", "NX", {QStringLiteral("Sigla inválida, selecione a opção correta ! ")}},
        {"DBEdit3", "", {Vazio, Escolha}},
        {"DBEdit3", "SAI", {Escolha}},
        {"DBEdit2", "", {Vazio, Escolha}},
        {"DBEdit2", "CLI", {Escolha}},
        {"DBEdit4", "", {Vazio}},
        {"DBEdit4", "PRECO", {Escolha}},
        {"DBEdit5", "0", {QStringLiteral("O CAMPO [NOTAS] TEM QUE SER SUPERIOR A 1(UM) ! ")}},
        {"PAGAMENTO", "", {QStringLiteral("O CAMPO DA FORMA DE PAGAMENTO NÃO PODE SER VAZIO ! ")}},
        {"PAGAMENTO", "PIX", {Escolha}},
        {"SERVICO", "", {QStringLiteral("O CAMPO PARA ESCOLHA DE SERVIÇO NÃO PODE SER VAZIO ! ")}},
        {"FISCAL", "T", {QStringLiteral("Escolha Inválida, selecione a opção correta (S ou N) ! ")}},
    };
    auto f = abre<TFrmTipoDocumento>();
    clica(f.get(), "BtnNovo");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.campo);
        SCOPED_TRACE(c.digitado);
        // The field refused in the previous case still has the focus; refilling it with a valid
        // value lets the focus move on to the next one.
        preenche(f.get(), valido());
        Ui::type(f.get(), QString::fromLatin1(c.campo), QString::fromLatin1(c.digitado));
        // Cleared after the typing and just before Tab, so only messages raised by leaving this
        // field are compared.
        dialogs->clear();
        tab();
        EXPECT_EQ(dialogs->texts(), c.mensagens);
        EXPECT_EQ(foco(), Ui::findWidget(f.get(), QString::fromLatin1(c.campo)));
    }
    // A supplier's price: the messages of the save.
    preenche(f.get(), valido());
    // The supplier is set without leaving DBEdit2, and the mistake shows when the price is left,
    // because the price is checked against the supplier there.
    preenche(f.get(), {{"DBEdit2", "FORNECEDOR"}});
    Ui::type(f.get(), "DBEdit4", "INDEX");
    dialogs->clear();
    tab();
    EXPECT_EQ(dialogs->texts(), QStringList{Fornecedor.arg("INDEX")});
    EXPECT_EQ(foco(), Ui::findWidget(f.get(), "DBEdit4"));

    // A click on the item lines while they hold 0 proposes 20.
    preenche(f.get(), valido());
    // Written by setText, so the check that refuses 0 on leaving does not run and the click finds
    // the 0 still in place.
    preenche(f.get(), {{"DBEdit5", "0"}});
    QTest::mouseClick(Ui::findWidget(f.get(), "DBEdit5"), Qt::LeftButton);
    EXPECT_EQ(texto(f.get(), "DBEdit5"), QStringLiteral("20"));
}

// Checks that the CFOP list offers only codes fitting the stock effect, both for stored rows and
// for a row being typed, and that code and description follow each other in both directions.
TEST_F(TiposDocumento, CfopListFollowsTheStockEffect)
{
    auto f = abre<TFrmTipoDocumento>();
    // Browsing shows each transaction's CFOP.
    EXPECT_EQ(f->DBLookupComboBox1->currentText(), QStringLiteral("VENDA DE MERCADORIA"));
    // Moves to code 7, whose stock effect is ENTRADA, so the list shrinks to the single E code.
    clica(f.get(), "BtnUltimo");
    EXPECT_EQ(f->DBLookupComboBox1->currentText(), QStringLiteral("COMPRA PARA COMERCIALIZACAO"));
    EXPECT_EQ(itensCfop(f.get()), QStringList{"1102"});

    clica(f.get(), "BtnNovo");
    struct Caso {
        const char *estoque;
        QStringList lista;
        const char *digitado;
        QString descricao; // empty: the code is not in the list
    };
    // ORCAMEN is paired with 1102 on purpose: the code exists in the table but not in the list for
    // that stock effect, so the description must come out empty.
    for (const Caso &c : std::vector<Caso>{{"ENTRADA", {"1102"}, "1102", "COMPRA PARA COMERCIALIZACAO"},
                                           {"SAIDA", {"5102", "5405"}, "5102", "VENDA DE MERCADORIA"},
                                           {"ORCAMEN", {"5102", "5405"}, "1102", ""},
                                           {"SERVICO", {"5102", "5405"}, "5405", "VENDA SUBST TRIBUTARIA"}}) {
        SCOPED_TRACE(c.estoque);
        preenche(f.get(), valido());
        Ui::type(f.get(), "DBEdit3", QString::fromLatin1(c.estoque));
        Ui::findWidget(f.get(), "DBEditCFOP")->setFocus(); // entering the CFOP reads the list
        EXPECT_EQ(itensCfop(f.get()), c.lista);
        Ui::type(f.get(), "DBEditCFOP", QString::fromLatin1(c.digitado));
        EXPECT_EQ(f->DBLookupComboBox1->currentText(), c.descricao);
    }
    // Choosing a description writes its code.
    f->DBLookupComboBox1->setFocus();
    // The last case left 5405 in the edit, so picking index 0, which is 5102, is a visible change.
    f->DBLookupComboBox1->setCurrentIndex(0);
    // Qt sends activated only when a user picks an item, not on setCurrentIndex, so the test has
    // to emit it itself.
    emit f->DBLookupComboBox1->activated(0);
    EXPECT_EQ(texto(f.get(), "DBEditCFOP"), QStringLiteral("5102"));
}

// Covers the search page, filtered while typing, and the search by code asked in a dialog,
// including what each does when nothing matches or a row is being edited.
TEST_F(TiposDocumento, SearchesByNameAndByCode)
{
    auto f = abre<TFrmTipoDocumento>();
    clica(f.get(), "BtnLocalizar");
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet2);
    EXPECT_EQ(f->lista()->linhas(), 3);
    // With the quote as plain data the filter finds no such description; the same text without it
    // finds PRE-VENDA on the next try, whatever the case of the letters.
    Ui::type(f.get(), "Edit1", "pre'");
    EXPECT_EQ(f->lista()->linhas(), 0); // the quote is only a typed character
    Ui::type(f.get(), "Edit1", "pre");
    ASSERT_EQ(f->lista()->linhas(), 1);
    // Going back takes the row found on the search page into the form, so the code changes from 1
    // to 3.
    clica(f.get(), "BtnVoltar");
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet1);
    EXPECT_EQ(texto(f.get(), "EditCodigo"), QStringLiteral("3"));
    // All rows can still be reached after the search: the filter left on the page does not limit
    // the form's navigation.
    clica(f.get(), "BtnUltimo");
    EXPECT_EQ(texto(f.get(), "EditCodigo"), QStringLiteral("7"));

    // Nothing found: "Voltar" says so and the record stays.
    clica(f.get(), "BtnLocalizar");
    Ui::type(f.get(), "Edit1", "ZZZ");
    dialogs->clear();
    clica(f.get(), "BtnVoltar");
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Transação NÃO Encontrada!!")});
    EXPECT_EQ(texto(f.get(), "EditCodigo"), QStringLiteral("7"));

    struct Caso {
        QString digitado;
        QString mensagem;
        QString codigo;
    };
    // The cases build on each other. The form stands on 7, "3" moves it to 3, then 99 and the
    // empty answer must leave it there, and " 1 " is found as 1 because the blanks around it are
    // ignored.
    for (const Caso &c : std::vector<Caso>{{"3", {}, "3"},
                                           {"99", "Transação não encontrada !!!", "3"},
                                           {"", "Transação não encontrada !!!", "3"},
                                           {" 1 ", {}, "1"}}) {
        SCOPED_TRACE(c.digitado.toStdString());
        dialogs->clear();
        // The answer has to be ready before the click, since the dialog opens and is answered
        // within it.
        dialogs->answerText(c.digitado);
        clica(f.get(), "BitBtn14");
        ASSERT_FALSE(dialogs->shown().empty());
        EXPECT_EQ(dialogs->shown()[0].title, QStringLiteral("Pesquisa"));
        EXPECT_EQ(dialogs->shown()[0].text, QStringLiteral("Digite: Código da Transação"));
        // The first text is the question itself, already checked above, so mid(1) leaves only what
        // was said after the answer.
        EXPECT_EQ(dialogs->texts().mid(1), c.mensagem.isEmpty() ? QStringList{} : QStringList{c.mensagem});
        EXPECT_EQ(texto(f.get(), "EditCodigo"), c.codigo);
        // The focus ends on BtnEditar whether or not the code was found.
        EXPECT_EQ(foco(), f->BtnEditar);
    }

    // Refused while a row is edited; the search page warns first.
    clica(f.get(), "BtnEditar");
    dialogs->clear();
    f->BtnPrimeiro->click();
    EXPECT_EQ(dialogs->texts(), QStringList{Mensagens::GraveAntes});
    dialogs->clear();
    clica(f.get(), "BtnLocalizar");
    EXPECT_EQ(dialogs->texts(),
              QStringList{QStringLiteral("CUIDADO ! -> Você pode sair do Cadastro atual, mas, não perde os dados !!")});
    // Unlike the navigation button, the search only warns: the page opens although the row is
    // still in edit.
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet2);
}

// Deletes one transaction used by a row of ORCAMENTO, one used by a row of ENTRADAMERCADORIA and
// one used by neither. Only the last may go.
TEST_F(TiposDocumento, TransactionUsedByADocumentIsKept)
{
    TestDb::insereLinha("ORCAMENTO", {{"CODORCAMENTO", 50}, {"CODDOCUMENTO", 1}});
    TestDb::insereLinha("ENTRADAMERCADORIA", {{"CODENTRADA", 60}, {"CODDOCUMENTO", 7}});
    const QString emUso =
        QStringLiteral("Transação usada em vendas, orçamentos ou entradas de mercadorias, não pode ser excluída ! ");
    auto f = abre<TFrmTipoDocumento>();
    struct Caso {
        int codigo;
        QStringList mensagens;
        bool excluido;
    };
    // For the used rows the refusal is the sole text, so it comes before any question about
    // deleting. Code 3 gets the question first and then the confirmation.
    for (const Caso &c : std::vector<Caso>{
             {1, {emUso}, false},
             {7, {emUso}, false},
             {3, {"Deseja Deletar este Registro?", "Registro eliminado com Sucesso!"}, true}}) {
        SCOPED_TRACE(c.codigo);
        // Puts the form's own table on the row, as BtnExcluir works on the current one.
        ASSERT_TRUE(f->tabela().localiza("CODIGO", c.codigo));
        dialogs->clear();
        // A yes is prepared only for the row that should ask; for the others a question would
        // appear as an extra text and fail the comparison.
        if (c.excluido)
            dialogs->answerYes();
        clica(f.get(), "BtnExcluir");
        EXPECT_EQ(dialogs->texts(), c.mensagens);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM TIPODOCUMENTO WHERE CODIGO = ?", {c.codigo}).toInt(), c.excluido ? 0 : 1);
    }
}

// Makes the database itself refuse the update, after the form's own rules have passed, and checks
// that its reason reaches the user and the edit is not lost.
TEST_F(TiposDocumento, FailedSaveShowsTheDatabaseReason)
{
    exec("CREATE EXCEPTION E_TIPODOC 'transacao bloqueada pelo banco'");
    // Fires before each UPDATE of the table and raises the exception; inserts are not affected, so
    // the test has to edit an existing row.
    exec("CREATE TRIGGER T_TIPODOC FOR TIPODOCUMENTO BEFORE UPDATE AS BEGIN EXCEPTION E_TIPODOC; END");
    auto f = abre<TFrmTipoDocumento>();
    clica(f.get(), "BtnEditar");
    Ui::type(f.get(), "EditDescricao", "OUTRA");
    dialogs->clear();
    clica(f.get(), "BtnGravar");
    ASSERT_EQ(dialogs->texts().size(), 1);
    // Searches for the reason inside the message, because the database layer may put more text
    // around it.
    EXPECT_TRUE(dialogs->last().contains(QStringLiteral("transacao bloqueada pelo banco"))) << dialogs->last().toStdString();
    // The row stays in edit, so the user can try again or give up, while the table keeps the old
    // description.
    EXPECT_TRUE(f->tabela().emEdicao());
    EXPECT_EQ(scalar("SELECT DESCRICAO FROM TIPODOCUMENTO WHERE CODIGO = 1").toString(), QStringLiteral("NOTA FISCAL"));
}

// Runs two windows in turn: the first opens straight into a new row that closing must drop, the
// second browses a single stored row and prints it.
TEST_F(TiposDocumento, NewRowAtOnceClosingDropsItAndTheListIsPrinted)
{
    exec("DELETE FROM TIPODOCUMENTO");
    QString erro;
    // Written before the window is created, because the new row is expected as soon as it opens.
    ASSERT_TRUE(DM->gravaParametros({{"NOVOREGISTRO", "SIM"}}, &erro)) << erro.toStdString();
    auto f = abre<TFrmTipoDocumento>();
    EXPECT_TRUE(f->tabela().emEdicao());
    EXPECT_EQ(texto(f.get(), "EditCodigo"), QStringLiteral("1")); // an empty table starts at 1
    Ui::type(f.get(), "EditDescricao", "NAO GRAVADA");
    clica(f.get(), "BtnFechar");
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(linhas("TIPODOCUMENTO"), 0);
    // Switched back so that the second window opens on the stored row instead of starting another
    // new one.
    ASSERT_TRUE(DM->gravaParametros({{"NOVOREGISTRO", "NAO"}}, &erro));

    exec("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA, ESTOQUE, EMITENTE, PRECO, QTD_ITENS, "
         "FORMAPAGAMENTO, SERVICO, FISCAL, DOC_CFOP) VALUES (2, 'CUPOM', 'CF', 'SAIDA', 'CLIENTE', 'VENDA', 1, "
         "'AVISTA', 'N', 'S', '5102')");
    f = abre<TFrmTipoDocumento>();
    const auto doc = Relatorio::gera(f->listagem());
    ASSERT_TRUE(doc->completo);
    const QStringList t = textosDe(*doc);
    // Each label must occur exactly once as a complete text, so a title or heading that is missing
    // or printed twice fails, and the failure names it.
    for (const char *s : {"Relatório do Cadastro de Transações", "Código", "Descrição Transação", "Sigla", "Estoque",
                          "Emitente", "Forma", "Itens", "PREÇO", "Contabil", "Serviço", "CFOP", "Final do Relatorio"})
        EXPECT_EQ(t.count(QString::fromUtf8(s)), 1) << s;
    // The printed order is not that of the table: payment form and item count come before the
    // price, and the S of FISCAL before the N of SERVICO.
    EXPECT_EQ(doc->textosDaBanda("Detalhe"),
              (QStringList{"2", "CUPOM", "CF", "SAIDA", "CLIENTE", "AVISTA", "1", "VENDA", "S", "N", "5102"}));
    // Checks the document again as the preview receives it, apart from the one generated directly
    // above.
    abrePreview(f.get(), [](const Relatorio::Documento &d) {
        EXPECT_TRUE(textosDe(d).contains(QStringLiteral("Relatório do Cadastro de Transações")));
    });
}

// Opens the window as a user whose listed grants are all NAO and presses each button in turn, then
// checks that none of them had an effect.
TEST_F(TiposDocumento, EveryButtonAsksItsGrant)
{
    usuarioComBotoes(6, {{1, "NAO"}, {2, "NAO"}, {3, "NAO"}, {4, "NAO"}, {7, "NAO"}});
    auto f = abre<TFrmTipoDocumento>();
    // Two answers are expected: the searches by code and by name reply with semRegistro(), the
    // other five buttons with negado().
    verificaRecusas(f.get(), {{"BtnUltimo", negado()},
                              {"BtnNovo", negado()},
                              {"BtnGravar", negado()},
                              {"BtnEditar", negado()},
                              {"BitBtn14", semRegistro()},
                              {"BtnLocalizar", semRegistro()},
                              {"BtnExcluir", negado()}});
    // A refusal must stop the action and not merely show a message: no edit begun, the page not
    // changed, no row added or deleted.
    EXPECT_FALSE(f->tabela().emEdicao());
    EXPECT_EQ(f->PageControl1->currentWidget(), f->TabSheet1);
    EXPECT_EQ(linhas("TIPODOCUMENTO"), 3);
    EXPECT_FALSE(f->BtnAnterior->isVisible());
    EXPECT_FALSE(f->BtnCancelar->isVisible());
}

} // namespace
