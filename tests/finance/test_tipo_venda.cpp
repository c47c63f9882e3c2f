// Sale plans driven through their window: the save rules in order, the
// tender that hides the instalment fields, the account heading typed,
// chosen or searched with F8, the "Especificação" button, the deletes
// refused while documents or titles use a plan, the printed list and the
// grants.
#include "finance/Fixture.h"

#include "finance/common/screens/TFrmTipoVenda.h"

#include "ui/program/RegistroTelas.h"

#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QTableView>

namespace {

// Dialog texts are compared whole, so the doubled exclamation marks here and the trailing spaces
// in the messages below are part of what is checked.
const QString GravadoTipoVenda = QStringLiteral("Registro Atualizado com Sucesso!!");
const QString VazioTipoVenda = QStringLiteral("O CAMPO NÃO PODE SER VAZIO ! ");
const QString FinalizadoraVazia = QStringLiteral("O CAMPO DO CODIGO FINALIZADORA PARA PAF-ECF NÃO PODE SER VAZIO ! ");
const QString FinalizadoraInvalida =
    QStringLiteral("Finalizadora inválida: informe 1 (Dinheiro), 2 (Cartão), 3 (Cheque) ou 4 (Prazo) ! ");

// A set of entries that passes the save rules. Cases write it first and then overwrite only the
// fields they want wrong, so a refusal can come only from those fields. DBEdit2 holds 2 and
// therefore depends on the heading CARTAO that SetUp inserts.
const std::vector<std::pair<const char *, const char *>> &validoTipoVenda()
{
    static const std::vector<std::pair<const char *, const char *>> v{
        {"EditDescricao", "CARTAO 3X"}, {"DBEdit1", "N"}, {"DBEdit5", "1,050"}, {"ComboBox1", "2"},
        {"DBEdit2", "2"},               {"DBEdit3", "3"}, {"DBEdit4", "30"},   {"DBEdit6", "S"}};
    return v;
}

class TiposVenda : public FinanceiroTest {
protected:
    void SetUp() override
    {
        // Overriding SetUp replaces the base version, so it has to be called explicitly, and
        // before the first insert.
        FinanceiroTest::SetUp();
        // UPDATE OR INSERT goes by the primary key, so a heading that already exists is
        // overwritten instead of raising a duplicate key. Headings 1 and 2 share account type 2
        // while heading 3 has type 1, which lets a test see the type change along with the
        // heading.
        exec("UPDATE OR INSERT INTO ESPECIFICACAO_CONTA (ESC_CODIGO, ESC_DESCRICAO, ESC_COD_TIPO_CONTA) VALUES (1, 'DINHEIRO', 2)");
        exec("UPDATE OR INSERT INTO ESPECIFICACAO_CONTA (ESC_CODIGO, ESC_DESCRICAO, ESC_COD_TIPO_CONTA) VALUES (2, 'CARTAO', 2)");
        exec("UPDATE OR INSERT INTO ESPECIFICACAO_CONTA (ESC_CODIGO, ESC_DESCRICAO, ESC_COD_TIPO_CONTA) VALUES (3, 'DESPESAS', 1)");
        // Two plans with a gap between their numbers, and different values in nearly every column,
        // so a test can tell which plan the window or the printed list took a value from.
        exec("INSERT INTO TIPOVENDA (NUMERO, DESCRICAO, ENVIA_CAIXA, FATOR, COD_FINALIZADORA, COD_ESPECIFICACAO, "
             "PLANO_PARCELA, DIA_VENCIMENTO1, PLANO_DUPLICATA) VALUES (1, 'A VISTA', 'S', 1, 1, 1, 0, 0, 'N')");
        exec("INSERT INTO TIPOVENDA (NUMERO, DESCRICAO, ENVIA_CAIXA, FATOR, COD_FINALIZADORA, COD_ESPECIFICACAO, "
             "PLANO_PARCELA, DIA_VENCIMENTO1, PLANO_DUPLICATA) VALUES (4, 'CREDIARIO', 'N', 1.1, 4, 2, 5, 30, 'S')");
    }
    // Writes the fields in the order given, without typing or moving the focus. setText does not
    // emit editingFinished, so checks tied to leaving a field are left for the save button.
    // ComboBox1 is looked up as a QLineEdit like the others.
    static void preenche(QWidget *f, const std::vector<std::pair<const char *, const char *>> &valores)
    {
        for (const auto &[nome, valor] : valores)
            Ui::find<QLineEdit>(f, QString::fromLatin1(nome))->setText(QString::fromUtf8(valor));
    }
};

TEST_F(TiposVenda, NewPlanIsTypedAndSaved)
{
    auto f = abre<TFrmTipoVenda>();
    EXPECT_EQ(f->windowTitle(), QStringLiteral("Vendral - Planos_: Tipo de Venda"));
    // The window opens on plan 1. Its COD_ESPECIFICACAO is 1, so the description shown is DINHEIRO
    // and the account type is 2.
    EXPECT_EQ(texto(f.get(), "EditDescricao"), QStringLiteral("A VISTA"));
    EXPECT_EQ(f->DBLookupEspecificacao->currentText(), QStringLiteral("DINHEIRO"));
    EXPECT_EQ(texto(f.get(), "DBLookupComboBox1"), QStringLiteral("2"));
    clica(f.get(), "BtnNovo");
    // Plans 1 and 4 exist, and the new number follows the highest one: 4 + 1 = 5. The gap at 2 is
    // not reused.
    EXPECT_EQ(texto(f.get(), "EditCodigo"), QStringLiteral("5"));
    EXPECT_EQ(foco(), Ui::findWidget(f.get(), "EditCodigo"));
    tab();
    // The list is also the expected tab order: each pass requires the previous Tab to have put the
    // cursor on this field before anything is typed into it.
    for (const auto &[nome, valor] : std::vector<std::pair<const char *, const char *>>{
             {"EditDescricao", "cheque pre"}, {"DBEdit1", "s"}, {"DBEdit5", "0,95"}, {"ComboBox1", "3"},
             {"DBEdit2", "3"}}) {
        SCOPED_TRACE(nome);
        EXPECT_EQ(foco(), Ui::findWidget(f.get(), QString::fromLatin1(nome)));
        Ui::type(f.get(), QString::fromLatin1(nome), QString::fromLatin1(valor));
        tab();
    }
    // Valid values must pass silently when their fields are left, including the factor 0,95, which
    // is below 1.
    EXPECT_TRUE(dialogs->texts().isEmpty());
    // The code typed shows its description and account type.
    EXPECT_EQ(f->DBLookupEspecificacao->currentText(), QStringLiteral("DESPESAS"));
    EXPECT_EQ(texto(f.get(), "DBLookupComboBox1"), QStringLiteral("1"));
    EXPECT_EQ(foco(), f->DBLookupEspecificacao);
    tab(); // the description closes the record
    EXPECT_EQ(foco(), f->BtnGravar);
    // Tab went from the description straight to BtnGravar, so DBEdit3 and DBEdit6 were passed over
    // and are filled here by name.
    Ui::type(f.get(), "DBEdit3", "2");
    Ui::type(f.get(), "DBEdit6", "n");
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{GravadoTipoVenda});
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec("SELECT DESCRICAO, ENVIA_CAIXA, FATOR, COD_FINALIZADORA, COD_ESPECIFICACAO, PLANO_PARCELA, "
                       "PLANO_DUPLICATA FROM TIPOVENDA WHERE NUMERO = 5")
                && q.next());
    // The text was typed in lower case as "cheque pre", "s" and "n" and must be stored in
    // capitals. The factor typed with a comma, 0,95, must arrive as the number 0.95.
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("CHEQUE PRE"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("S"));
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 0.95);
    EXPECT_EQ(q.value(3).toInt(), 3);
    EXPECT_EQ(q.value(4).toInt(), 3);
    EXPECT_EQ(q.value(5).toInt(), 2);
    EXPECT_EQ(q.value(6).toString(), QStringLiteral("N"));
}

// Several cases break two rules at once and expect only the message of the earlier one, which is
// how the order is pinned down. With the description and DBEdit1 both blank, for example, the
// cursor must end on EditDescricao.
TEST_F(TiposVenda, SaveRulesAnswerInTheirOrder)
{
    struct Caso {
        int regra;
        std::vector<std::pair<const char *, const char *>> mudanca;
        QString mensagem;
        const char *foco;
    };
    // The tender is tried just outside its range of 1 to 4, with 0 and 5, apart from the blank
    // that has its own message. Heading 99 is well formed but not among the headings SetUp
    // inserts. A blank factor gets the same answer as 0.
    const std::vector<Caso> casos{
        {1, {{"EditDescricao", ""}, {"DBEdit1", ""}}, VazioTipoVenda, "EditDescricao"},
        {2, {{"DBEdit1", ""}, {"DBEdit5", "0"}}, VazioTipoVenda, "DBEdit1"},
        {2, {{"DBEdit1", "X"}}, "Informe: (S/N), Opção incorreta ! ", "DBEdit1"},
        {3, {{"DBEdit5", "0"}, {"ComboBox1", ""}}, "O CAMPO [FATOR] TEM QUE SER MAIOR QUE 1(UM) ! ", "DBEdit5"},
        {3, {{"DBEdit5", ""}}, "O CAMPO [FATOR] TEM QUE SER MAIOR QUE 1(UM) ! ", "DBEdit5"},
        {4, {{"ComboBox1", ""}, {"DBEdit2", ""}}, FinalizadoraVazia, "ComboBox1"},
        {4, {{"ComboBox1", "5"}}, FinalizadoraInvalida, "ComboBox1"},
        {4, {{"ComboBox1", "0"}}, FinalizadoraInvalida, "ComboBox1"},
        {5, {{"DBEdit2", ""}, {"DBEdit6", ""}}, "O CAMPO DO CODIGO ESPECIFICAÇÃO NÃO PODE SER VAZIO ! ", "DBEdit2"},
        {5, {{"DBEdit2", "99"}}, "Especificação de Conta não cadastrada, informe um código existente ! ", "DBEdit2"},
        {6, {{"DBEdit6", ""}}, "Informe: (S/N), Opção incorreta para informar duplicatas! ", "DBEdit6"},
        {6, {{"DBEdit6", "X"}}, "Informe: (S/N), Opção incorreta para informar duplicatas! ", "DBEdit6"},
    };
    auto f = abre<TFrmTipoVenda>();
    clica(f.get(), "BtnNovo");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensagem.toStdString());
        // The valid set is written again on each pass to undo the previous case's change. BtnNovo
        // is not pressed again, because a refused save leaves the same record in entry.
        preenche(f.get(), validoTipoVenda());
        preenche(f.get(), c.mudanca);
        dialogs->clear();
        clica(f.get(), "BtnGravar");
        // Comparing with a list of exactly one message also proves that the save stops at the
        // first rule broken.
        EXPECT_EQ(dialogs->texts(), QStringList{c.mensagem});
        EXPECT_EQ(foco(), Ui::findWidget(f.get(), QString::fromLatin1(c.foco)));
        // Only the two plans from SetUp may exist, so no refused save has left a row behind.
        EXPECT_EQ(linhas("TIPOVENDA"), 2);
    }
    // A factor of 1 (and one under 1) is accepted.
    for (const char *fator : {"1", "0,5"}) {
        SCOPED_TRACE(fator);
        // The first factor reuses the record still in entry after the refusals. A successful save
        // ends the entry, so the second factor needs a new record.
        if (!f->tabela().emEdicao())
            clica(f.get(), "BtnNovo");
        preenche(f.get(), validoTipoVenda());
        preenche(f.get(), {{"DBEdit5", fator}});
        dialogs->clear();
        clica(f.get(), "BtnGravar");
        EXPECT_EQ(dialogs->texts(), QStringList{GravadoTipoVenda});
    }
    // The two plans from SetUp plus one for each accepted factor.
    EXPECT_EQ(linhas("TIPOVENDA"), 4);
}

TEST_F(TiposVenda, CashTenderHidesTheInstalmentFieldsUntilTheNextButton)
{
    auto f = abre<TFrmTipoVenda>();
    EXPECT_TRUE(f->parcelasVisiveis());
    clica(f.get(), "BtnNovo");
    preenche(f.get(), validoTipoVenda());
    // Left blank on purpose: the save further down must fail on this field while it is hidden.
    preenche(f.get(), {{"DBEdit6", ""}});
    struct Caso {
        const char *digitado;
        QStringList mensagens;
        bool visiveis;
        const char *foco;
    };
    // A refused tender keeps the cursor on ComboBox1, while an accepted one moves on to DBEdit2.
    // The case "1" has to be last, because the step after the loop starts with the instalment
    // fields hidden.
    for (const Caso &c : std::vector<Caso>{{"", {FinalizadoraVazia}, true, "ComboBox1"},
                                           {"7", {FinalizadoraInvalida}, true, "ComboBox1"},
                                           {"2", {}, true, "DBEdit2"},
                                           {"1", {}, false, "DBEdit2"}}) {
        SCOPED_TRACE(c.digitado);
        Ui::type(f.get(), "ComboBox1", QString::fromLatin1(c.digitado));
        dialogs->clear();
        tab();
        EXPECT_EQ(dialogs->texts(), c.mensagens);
        EXPECT_EQ(f->parcelasVisiveis(), c.visiveis);
        EXPECT_EQ(foco(), Ui::findWidget(f.get(), QString::fromLatin1(c.foco)));
    }
    // The duplicates flag is still required, hidden or not.
    dialogs->clear();
    // click() does not move the keyboard focus, so it is the button's own action, and not a change
    // of field, that must bring the hidden fields back.
    f->BtnGravar->click();
    EXPECT_EQ(dialogs->texts(),
              QStringList{QStringLiteral("Informe: (S/N), Opção incorreta para informar duplicatas! ")});
    EXPECT_TRUE(f->parcelasVisiveis());
    // A hidden field cannot hold the focus, so the fields have to be shown again before the
    // refusal can place the cursor here.
    EXPECT_EQ(foco(), Ui::findWidget(f.get(), "DBEdit6"));

    // Hidden again, back with the name or any button of the panel.
    Ui::type(f.get(), "ComboBox1", "1");
    tab();
    EXPECT_FALSE(f->parcelasVisiveis());
    // Entering the name field is enough to show the instalment fields again, with no button
    // pressed.
    Ui::findWidget(f.get(), "EditDescricao")->setFocus();
    EXPECT_TRUE(f->parcelasVisiveis());
    Ui::type(f.get(), "ComboBox1", "1");
    tab();
    EXPECT_FALSE(f->parcelasVisiveis());
    f->BtnEditar->click();
    EXPECT_TRUE(f->parcelasVisiveis());

    // Leaving an instalment field with no tender sends the cursor back to it.
    Ui::type(f.get(), "ComboBox1", "");
    Ui::findWidget(f.get(), "DBEdit3")->setFocus();
    // Cleared after the focus has moved, so that a message raised on leaving the blank tender is
    // not counted. Only the one from leaving DBEdit3 is checked.
    dialogs->clear();
    tab();
    EXPECT_EQ(dialogs->texts(), QStringList{FinalizadoraVazia});
    EXPECT_EQ(foco(), Ui::findWidget(f.get(), "ComboBox1"));
}

TEST_F(TiposVenda, HeadingIsChosenSearchedWithF8OrItsRegisterOpened)
{
    auto f = abre<TFrmTipoVenda>();
    clica(f.get(), "BtnNovo");
    preenche(f.get(), validoTipoVenda());

    // Chosen by description.
    f->DBLookupEspecificacao->setFocus();
    const int i = f->DBLookupEspecificacao->findText(QStringLiteral("DESPESAS"));
    f->DBLookupEspecificacao->setCurrentIndex(i);
    // setCurrentIndex from code does not emit activated, which Qt keeps for a choice made by the
    // user, so the signal is emitted by hand to run what a real choice would run.
    emit f->DBLookupEspecificacao->activated(i);
    EXPECT_EQ(texto(f.get(), "DBEdit2"), QStringLiteral("3"));
    EXPECT_EQ(texto(f.get(), "DBLookupComboBox1"), QStringLiteral("1"));

    // Leaving the description with no code says so.
    Ui::type(f.get(), "DBEdit2", "");
    f->DBLookupEspecificacao->setFocus();
    dialogs->clear();
    tab();
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("O CAMPO DO CODIGO ESPECIFICAÇÃO NÃO PODE SER VAZIO ! ")});
    EXPECT_EQ(foco(), Ui::findWidget(f.get(), "DBEdit2"));

    // F8: the search by name.
    Ui::quandoModal(
        [](QWidget *w) {
            auto *dlg = static_cast<TFrmPesquisa *>(w);
            Ui::type(dlg, "EdtNome", "CART");
            Ui::click(dlg, "BotPesquisa");
            Ui::click(dlg, "BotOk");
        },
        "TFrmPesquisa");
    // The handler has to be registered before the key is sent: the search is modal, so control
    // comes back here only after the handler has confirmed it. CART finds CARTAO, whose code 2
    // goes into DBEdit2 and whose description follows.
    Ui::key(Ui::findWidget(f.get(), "DBEdit2"), Qt::Key_F8);
    EXPECT_EQ(texto(f.get(), "DBEdit2"), QStringLiteral("2"));
    EXPECT_EQ(f->DBLookupEspecificacao->currentText(), QStringLiteral("CARTAO"));

    // "Especificação" opens the register under its grant, then the list is read again.
    int abertas = 0;
    // The factory counts its openings and inserts heading 9 itself, as a user of the register
    // might while it is open. The window can learn of NOVA only by reading the headings again.
    RegistroTelas::registra(QStringLiteral("TFrmEspecificacaoConta"), [&abertas, this](QWidget *parent) -> QWidget * {
        ++abertas;
        exec("UPDATE OR INSERT INTO ESPECIFICACAO_CONTA (ESC_CODIGO, ESC_DESCRICAO, ESC_COD_TIPO_CONTA) VALUES (9, 'NOVA', 1)");
        auto *d = new QDialog(parent);
        d->setProperty("Tag", 56);
        return d;
    });
    Ui::quandoModal([](QWidget *w) { w->close(); });
    clica(f.get(), "BitBtn1");
    // The factory holds a reference to the local counter and the test's own pointer, so it must be
    // removed before the test returns.
    RegistroTelas::remove(QStringLiteral("TFrmEspecificacaoConta"));
    EXPECT_EQ(abertas, 1);
    // findText gives -1 when the text is not in the list, so any index from 0 up means NOVA has
    // been loaded.
    EXPECT_GE(f->DBLookupEspecificacao->findText(QStringLiteral("NOVA")), 0);
}

TEST_F(TiposVenda, PlanInUseIsKeptAndTheListIsPrinted)
{
    exec("INSERT INTO TIPOVENDA (NUMERO, DESCRICAO, ENVIA_CAIXA, FATOR, COD_FINALIZADORA, COD_ESPECIFICACAO, "
         "PLANO_PARCELA, DIA_VENCIMENTO1, PLANO_DUPLICATA) VALUES (6, 'CHEQUE', 'S', 1, 3, 1, 1, 0, 'N')");
    exec("INSERT INTO TIPOVENDA (NUMERO, DESCRICAO, ENVIA_CAIXA, FATOR, COD_FINALIZADORA, COD_ESPECIFICACAO, "
         "PLANO_PARCELA, DIA_VENCIMENTO1, PLANO_DUPLICATA) VALUES (8, 'SEM USO', 'S', 1, 1, 1, 0, 0, 'N')");
    // Each kind of use blocks one plan: the document holds plan 1, the goods entry plan 6 and the
    // title plan 4. Nothing uses plan 8, so it alone can be deleted.
    TestDb::insereLinha("ORCAMENTO", {{"CODORCAMENTO", 50}, {"CODVENDA", 1}});
    TestDb::insereLinha("ENTRADAMERCADORIA", {{"CODENTRADA", 60}, {"CODVENDA", 6}});
    titulo(10, {{"CONT_CODCOBRANCA", 4}});
    const QString emUso = QStringLiteral(
        "Plano usado em vendas, entradas de mercadorias ou títulos do financeiro, não pode ser excluído ! ");
    auto f = abre<TFrmTipoVenda>();
    struct Caso {
        int numero;
        QStringList mensagens;
        bool excluido;
    };
    for (const Caso &c : std::vector<Caso>{
             {1, {emUso}, false},
             {4, {emUso}, false},
             {6, {emUso}, false},
             {8, {"Deseja Deletar este Registro?", "Registro eliminado com Sucesso!"}, true}}) {
        SCOPED_TRACE(c.numero);
        // An assertion that stops the test, because going on from the wrong row would try to
        // delete another plan.
        ASSERT_TRUE(f->tabela().localiza("NUMERO", c.numero));
        dialogs->clear();
        // The answer is queued only where the question is expected. A plan in use is refused
        // before any question, so an answer queued there would remain for a later dialog.
        if (c.excluido)
            dialogs->answerYes();
        clica(f.get(), "BtnExcluir");
        EXPECT_EQ(dialogs->texts(), c.mensagens);
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM TIPOVENDA WHERE NUMERO = ?", {c.numero}).toInt(), c.excluido ? 0 : 1);
    }

    const auto doc = Relatorio::gera(f->listagem());
    ASSERT_TRUE(doc->completo);
    const QStringList t = textosDe(*doc);
    // count compares whole texts, so "Codigo Especificação" does not count towards "Código", and a
    // heading printed twice would fail.
    for (const char *s : {"Relatório do Cadastro de Planos", "Código", "Nome", "Envia Caixa", "Fator", "Finalizadora",
                          "Codigo Especificação", "Parcela", "Final do Relatorio"})
        EXPECT_EQ(t.count(QString::fromUtf8(s)), 1) << s;
    // Fourteen texts are two rows of seven columns, plans 1 and 4 in number order. The factor is
    // printed with three decimals and a comma, so 1.1 becomes 1,100.
    EXPECT_EQ(doc->textosDaBanda("Detalhe").mid(0, 14),
              (QStringList{"1", "A VISTA", "S", "1,000", "1", "1", "0", "4", "CREDIARIO", "N", "1,100", "4", "2", "5"}));
    abrePreview(f.get(), [](const Relatorio::Documento &d) {
        EXPECT_TRUE(textosDe(d).contains(QStringLiteral("Relatório do Cadastro de Planos")));
    });
}

TEST_F(TiposVenda, EveryButtonAsksItsGrant)
{
    usuarioComBotoes(6, {{1, "NAO"}, {2, "NAO"}, {3, "NAO"}, {4, "NAO"}, {6, "NAO"}, {7, "NAO"}});
    auto f = abre<TFrmTipoVenda>();
    verificaRecusas(f.get(), {{"BtnPrimeiro", negado()},
                              {"BtnNovo", negado()},
                              {"BtnGravar", negado()},
                              {"BtnEditar", negado()},
                              {"BitBtn14", negado()},
                              {"BtnLocalizar", negado()},
                              {"BtnExcluir", negado()}});
    // Neither BtnNovo nor BtnEditar may have started an entry before being refused.
    EXPECT_FALSE(f->tabela().emEdicao());
    EXPECT_EQ(linhas("TIPOVENDA"), 2);
    // F8 asks the search's grant as well.
    exec("UPDATE USUARIO_BOTOES SET DISPONIVEL = 'SIM' WHERE CODIGO_USUARIO = 2 AND TAG_BOTAO = 4");
    // Tag 4 alone has been granted, and this button needs it. The window was already open when the
    // grant changed, so the change counts only if grants are read at the click. The search is
    // still refused, which is what F8 must report.
    clica(f.get(), "BtnEditar");
    Ui::findWidget(f.get(), "DBEdit2")->setFocus();
    dialogs->clear();
    Ui::key(Ui::findWidget(f.get(), "DBEdit2"), Qt::Key_F8);
    EXPECT_EQ(dialogs->texts(), QStringList{negado()});
}

} // namespace
