// The four finance registers (account headings, account kinds, banks,
// card operators) driven through their windows: one table of what each
// declares and the cases run against every one, then what each has of its
// own (the sub-group list, the linkage, the deletes refused while a row is
// in use, the picture, the grouped printed list in its five orderings).
#include "finance/Fixture.h"

#include "finance/common/screens/TFrmBanco.h"
#include "finance/common/screens/TFrmEspecieConta.h"
#include "finance/common/screens/TFrmEspecificacaoConta.h"
#include "finance/common/screens/TFrmOperadoraCartao.h"

#include "core/EscolhaArquivo.h"
#include "reports/RelatorioSaida.h"

#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <functional>

namespace {

// Drives the windows as a user would, with clicks, typed text and keys, and checks the dialogs
// shown, the focus and the rows read back by SQL. The list from registros() feeds the two tests
// that loop over the registers; the other tests open one window and check its own rules. Recorded
// dialogs pile up until cleared, so a test clears them before the click it examines, and queues
// answerYes before a click that will ask a question. Rows changed by SQL while a window is open
// play the part of another workstation.
struct Registro {
    const char *nome;
    // A factory rather than a window, so that each test gets a fresh one. It returns a bare
    // pointer that the caller must own; abreRegistro puts it in a unique_ptr at once.
    std::function<TFrmCadastroBase *()> cria;
    // Both names are pasted into the SQL text with arg(), because a table or column name cannot be
    // a bound parameter.
    QString tabela, chave;
    const char *editCodigo;
    const char *editNome; // the name typed for a new row
    QString gravado;      // the save's message
    QString titulo;
    bool direita; // captioned navigation on the right
    QString rotuloLocalizar;
};

const std::vector<Registro> &registros()
{
    // The order counts: EveryButtonAsksItsGrant pairs positions 0 to 3 with its own map of screen
    // numbers. A register added here needs an entry there too, or telas.at() throws.
    static const std::vector<Registro> r{
        {"Especificacao", [] { return new TFrmEspecificacaoConta; }, "ESPECIFICACAO_CONTA", "ESC_CODIGO", "DBEdit1",
         "DBEdit2", "Registro atualizado com sucesso!!", "VENDRAL - Cadastro: Especificação de Contas", false,
         "&Consultar"},
        {"EspecieConta", [] { return new TFrmEspecieConta; }, "ESPECIE_CONTA", "EC_CODIGO", "DBEdit1", "DBEdit2",
         "Registro atualizado com sucesso!!", "Espécie da Conta", false, "&Localizar"},
        {"Banco", [] { return new TFrmBanco; }, "TBANCOS", "CONTROLE", "DBEdit1", "DBEdit4",
         "Registro Atualizado com Sucesso!", "VENDRAL - Cadastro de Bancos/Portadores", true, "&Consultar"},
        {"OperadoraCartao", [] { return new TFrmOperadoraCartao; }, "OPERADORA_CARTAO", "OC_CODIGO", "DBEdit1",
         "DBEdit2", "Registro atualizado com sucesso!!", "Operadora de Cartoes", false, "&Localizar"},
    };
    return r;
}

class RegistrosFinanceiros : public FinanceiroTest {
protected:
    // The window is shown, made active and given its pending events before a test touches it,
    // because keyboard focus in Qt belongs to the active window.
    std::unique_ptr<TFrmCadastroBase> abreRegistro(const Registro &r)
    {
        std::unique_ptr<TFrmCadastroBase> f(r.cria());
        f->show();
        QApplication::setActiveWindow(f.get());
        QApplication::processEvents();
        return f;
    }
    // Chooses the item whose text is `texto` in the combo box `nome`.
    static void escolhe(QWidget *f, const char *nome, const QString &texto)
    {
        auto *c = Ui::find<QComboBox>(f, QString::fromLatin1(nome));
        c->setFocus();
        // findText gives -1 for a text that is not in the list, and index -1 leaves nothing
        // selected. A misspelt item therefore shows up later as a refused save, not as an error
        // here.
        c->setCurrentIndex(c->findText(texto));
    }
    // A row of the register with code `codigo`, saved by another workstation.
    void insere(const Registro &r, int codigo)
    {
        // Only the key is filled in, which is enough for the tests that look at key numbering and
        // at row counts.
        TestDb::insereLinha(r.tabela, {{r.chave, codigo}});
    }
    // What a new row of the register needs to be saved.
    static void completa(const Registro &r, QWidget *f)
    {
        // An account kind is refused on saving without its type and its linkage; the other three
        // registers save with the name alone.
        if (QString::fromLatin1(r.nome) == QLatin1String("EspecieConta")) {
            escolhe(f, "DBLookupComboBox1", QStringLiteral("Débito"));
            escolhe(f, "DBComboBox1", QStringLiteral("Fornecedor"));
        }
    }
};

TEST_F(RegistrosFinanceiros, NewKeysStartAtOneThenTakeTheLargestPlusOne)
{
    for (const Registro &r : registros()) {
        SCOPED_TRACE(r.nome);
        // Emptied before the window opens, whatever rows the fixture had put there, so that the
        // first key has to be 1.
        exec(QStringLiteral("DELETE FROM %1").arg(r.tabela));
        auto f = abreRegistro(r);
        EXPECT_EQ(f->windowTitle(), r.titulo);
        EXPECT_EQ(f->BtnLocalizar->text(), r.rotuloLocalizar);
        // The caption must be missing exactly when direita is false, so among the four registers
        // only the bank window may show text on this button.
        EXPECT_EQ(f->BtnPrimeiro->text().isEmpty(), !r.direita);
        dialogs->clear();
        clica(f.get(), "BtnNovo");
        EXPECT_EQ(texto(f.get(), r.editCodigo), QStringLiteral("1"));
        Ui::type(f.get(), r.editNome, "primeiro");
        completa(r, f.get());
        clica(f.get(), "BtnGravar");
        // Comparing the whole list also proves that no second message came up along with the
        // save's own.
        EXPECT_EQ(dialogs->texts(), QStringList{r.gravado});
        EXPECT_EQ(linhas(r.tabela), 1);
        EXPECT_FALSE(Ui::findWidget(f.get(), r.editNome)->isEnabled()); // back to browsing

        // Another workstation saved code 41 meanwhile.
        insere(r, 41);
        dialogs->clear();
        clica(f.get(), "BtnNovo");
        // The window was opened over an empty table and has itself saved only code 1. Getting 42,
        // which is 41 plus 1, shows that the key comes from the database when the button is
        // clicked and not from the rows the window had loaded.
        EXPECT_EQ(texto(f.get(), r.editCodigo), QStringLiteral("42"));
        Ui::type(f.get(), r.editNome, "segundo");
        completa(r, f.get());
        Ui::key(f.get(), Qt::Key_F12); // F12 saves
        EXPECT_EQ(dialogs->texts(), QStringList{r.gravado});
        EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 42").arg(r.tabela, r.chave)).toInt(), 1);
    }
}

TEST_F(RegistrosFinanceiros, EveryButtonAsksItsGrant)
{
    // Position in registros() to the screen number under which the button grants are stored; i
    // moves on by one with each register.
    const std::map<int, int> telas{{0, 56}, {1, 50}, {2, 53}, {3, 55}};
    int i = 0;
    for (const Registro &r : registros()) {
        SCOPED_TRACE(r.nome);
        // The same user 2 serves every register, so the traces of the previous round go first, the
        // grants before the user, and usuarioComBotoes can set the user up again for the next
        // screen.
        exec("DELETE FROM USUARIO_BOTOES WHERE CODIGO_USUARIO = 2");
        exec("DELETE FROM USUARIO_TELA WHERE USU_CODUSUARIO = 2");
        exec("DELETE FROM USUARIO WHERE CODUSUARIO = 2");
        // Gives edit and delete a row to work on, so that a refusal is about the grant and not
        // about an empty table.
        insere(r, 7);
        // Refused: 1 to 5 and 7; no row at all for 6.
        usuarioComBotoes(telas.at(i++), {{1, "NAO"}, {2, "NAO"}, {3, "NAO"}, {4, "NAO"}, {5, "NAO"}, {7, "NAO"}});
        auto f = abreRegistro(r);
        const int antes = linhas(r.tabela);
        // BtnLocalizar is the button whose grant row is absent, so it answers with semRegistro(),
        // while those marked "NAO" answer with negado().
        verificaRecusas(f.get(), {{"BtnUltimo", negado()},
                                  {"BtnNovo", negado()},
                                  {"BtnGravar", negado()},
                                  {"BtnEditar", negado()},
                                  {"BtnCancelar", negado()},
                                  {"BtnLocalizar", semRegistro()},
                                  {"BtnExcluir", negado()}});
        EXPECT_EQ(linhas(r.tabela), antes);
        EXPECT_FALSE(f->tabela().emEdicao());

        // Allowed: new and save go through.
        exec("UPDATE USUARIO_BOTOES SET DISPONIVEL = 'SIM' WHERE CODIGO_USUARIO = 2 AND TAG_BOTAO IN (2, 3)");
        // The grants changed while the window stayed open, and the clicks below now go through:
        // the permission is looked up at each click, not once at opening.
        dialogs->clear();
        clica(f.get(), "BtnNovo");
        Ui::type(f.get(), r.editNome, "permitido");
        completa(r, f.get());
        clica(f.get(), "BtnGravar");
        EXPECT_EQ(dialogs->texts(), QStringList{r.gravado});
        EXPECT_EQ(linhas(r.tabela), antes + 1);
        // Hands the session back to the administrator, or the next register would be set up while
        // still running as user 2.
        sessao().EditCodUSU = "1";
        sessao().EditNomeUSU = TestDb::AdminName;
    }
}

// ---- account headings -------------------------------------------------

class Especificacoes : public FinanceiroTest {
protected:
    // In Firebird, UPDATE OR INSERT without MATCHING goes by the primary key, so a heading the
    // fixture already has under this code is overwritten instead of causing a duplicate key. The
    // type is a QVariant so that it can be passed as null.
    void especificacao(int codigo, const QString &descricao, const QVariant &tipo, const QString &classific,
                       const QString &subGrupo)
    {
        exec("UPDATE OR INSERT INTO ESPECIFICACAO_CONTA (ESC_CODIGO, ESC_DESCRICAO, ESC_COD_TIPO_CONTA, ESC_CONTA_CLASSIFIC, "
             "ESC_CLASSIFIC_DESC) VALUES (?, ?, ?, ?, ?)",
             {codigo, descricao, tipo, classific, subGrupo});
    }
    void carrega()
    {
        // Thirty characters, as the column keeps it: the list's own item ends in one more S.
        // Headings 1 and 3 share this text although their classifications differ, which gives the
        // printed list a sub-group with two lines.
        const QString admin = QStringLiteral("1.1.02 DESPESAS ADMINISTRATIVA");
        especificacao(1, "ALUGUEL", 1, "1.1.02", admin);
        especificacao(2, "VENDAS A VISTA", 2, "2.1", "2.1 OPERACIONAIS");
        especificacao(3, "ENERGIA", 1, "1.1.01", admin);
        especificacao(4, "JUROS PAGOS", 1, "1.1.03", "1.1.03 DESPESAS FINANCEIRAS");
        // The one heading without a type; the printed list must leave it out.
        especificacao(5, "SEM TIPO", QVariant(QMetaType(QMetaType::Int)), "9", "0 EM DINHEIRO");
        especificacao(6, "RECEBIMENTOS", 2, "2.3", "2.3 OUTRAS ENTRADAS");
    }
};

TEST_F(Especificacoes, SubGroupListShowsEveryItemAndTheColumnKeepsThirtyCharacters)
{
    auto f = abre<TFrmEspecificacaoConta>();
    // Despite its name, DBEdit4 is a combo box that takes both a chosen item and typed text.
    auto *lista = f->DBEdit4;
    ASSERT_EQ(lista->count(), 19);
    EXPECT_EQ(lista->itemText(2), QStringLiteral("1.1.02 DESPESAS ADMINISTRATIVAS")); // in full
    EXPECT_EQ(lista->itemText(9), QStringLiteral("1.1.09 TRANSF DO CAIXA P/ BANCO"));

    struct Caso {
        QString escolhido; // an item of the list, or typed text
        bool daLista;
        QString gravado;
    };
    int codigo = 0;
    // The first two items have 31 characters and lose the last one on saving; the third has
    // exactly 30 and stays whole. The typed text is in no list and comes back in capitals.
    for (const Caso &c : std::vector<Caso>{
             {"1.1.02 DESPESAS ADMINISTRATIVAS", true, "1.1.02 DESPESAS ADMINISTRATIVA"},
             {"1.1.09 TRANSF DO CAIXA P/ BANCO", true, "1.1.09 TRANSF DO CAIXA P/ BANC"},
             {"1.2.03 MAQUINAS E EQUIPAMENTOS", true, "1.2.03 MAQUINAS E EQUIPAMENTOS"},
             {"3.1 outro grupo", false, "3.1 OUTRO GRUPO"},
         }) {
        SCOPED_TRACE(c.escolhido.toStdString());
        dialogs->clear();
        clica(f.get(), "BtnNovo");
        EXPECT_EQ(foco(), Ui::findWidget(f.get(), "DBLookupComboBox1")); // the type box first
        codigo = texto(f.get(), "DBEdit1").toInt();
        Ui::type(f.get(), "DBEdit2", "despesa");
        Ui::type(f.get(), "DBEdit3", "1.1.02.001.9"); // at most 9 characters
        if (c.daLista) {
            lista->setFocus();
            lista->setCurrentIndex(lista->findText(c.escolhido));
        } else {
            Ui::type(f.get(), "DBEdit4", c.escolhido);
        }
        clica(f.get(), "BtnGravar");
        EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Registro atualizado com sucesso!!")});
        QSqlQuery q(db());
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT ESC_DESCRICAO, ESC_CONTA_CLASSIFIC, ESC_CLASSIFIC_DESC FROM "
                                          "ESPECIFICACAO_CONTA WHERE ESC_CODIGO = %1")
                               .arg(codigo))
                    && q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("DESPESA"));
        EXPECT_EQ(q.value(1).toString(), QStringLiteral("1.1.02.00"));
        EXPECT_EQ(q.value(2).toString(), c.gravado);
        // In the first two cases the shortened text matches no item of the list, so the box has to
        // show the stored text itself rather than the item that was picked.
        EXPECT_EQ(lista->currentText(), c.gravado); // what the row holds
    }
    EXPECT_EQ(lista->count(), 19); // typed text is not added to the list
}

TEST_F(Especificacoes, DeleteIsRefusedWhileAPlanOrATitleUsesTheHeading)
{
    carrega();
    // Heading 2 is held by a payment plan and heading 4 by a title, one for each refusal; heading
    // 3 is used by neither and can go.
    exec("INSERT INTO TIPOVENDA (NUMERO, DESCRICAO, COD_ESPECIFICACAO) VALUES (1, 'A VISTA', 2)");
    titulo(10, {{"CONT_ESPECIFICACAO", 4}});
    // Matched character for character, including line breaks and trailing spaces, so any change to
    // the message in the program must be repeated here.
    const QString plano = QStringLiteral(
        "CÓDIGO DE ESPECIFICAÇÃO VINCULADO AO PLANO DE PAGAMENTO, \n"
        "É NECESSÁRIO EXCLUIR PRIMEIRO DO CADASTRO DE PLANOS (TIPO DE VENDA), \n"
        "PORTANTO É UMA SEGURANÇÃ PARA O FECHAMENTO FLUXO DE CAIXA. \n"
        "EM CASO DE DÚVIDA CONSULTAR O SUPORTE DO SISTEMA VENDRAL\n"
        "Atenciosamente, Equipe de Suporte do Sistema Vendral");
    const QString titulos = QStringLiteral(
        "CÓDIGO DE ESPECIFICAÇÃO VINCULADO A TÍTULOS DO FINANCEIRO (CONTAS A PAGAR/RECEBER), NÃO PODE SER "
        "EXCLUÍDO ! ");
    auto f = abre<TFrmEspecificacaoConta>();
    struct Caso {
        int codigo;
        QStringList mensagens;
        bool excluido;
    };
    // For the refused codes the refusal is the only dialog expected, so the check for use has to
    // come before the question about deleting.
    for (const Caso &c : std::vector<Caso>{{2, {plano}, false},
                                           {4, {titulos}, false},
                                           {3, {"Deseja Excluir Este Registro?"}, true}}) {
        SCOPED_TRACE(c.codigo);
        // The delete button works on the window's current row, so the row has to be found first; a
        // failed search must stop the test before it deletes another one.
        ASSERT_TRUE(f->tabela().localiza("ESC_CODIGO", c.codigo));
        dialogs->clear();
        if (c.excluido)
            dialogs->answerYes();
        clica(f.get(), "BtnExcluir");
        EXPECT_EQ(dialogs->texts(), c.mensagens);
        if (!c.excluido) {
            EXPECT_EQ(foco(), f->BtnFechar);
        }
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM ESPECIFICACAO_CONTA WHERE ESC_CODIGO = ?", {c.codigo}).toInt(),
                  c.excluido ? 0 : 1);
    }
}

TEST_F(Especificacoes, PrintedListGroupsByTypeAndSubGroupInEachOrdering)
{
    carrega();
    const QString admin = QStringLiteral("1.1.02 DESPESAS ADMINISTRATIVA");
    const QString fin = QStringLiteral("1.1.03 DESPESAS FINANCEIRAS");
    const QString oper = QStringLiteral("2.1 OPERACIONAIS");
    const QString outras = QStringLiteral("2.3 OUTRAS ENTRADAS");
    struct Caso {
        const char *botao;
        QString legenda;
        QStringList tipos;     // each header of the type group
        QStringList subGrupos; // each header of the sub-group
        // Headings 1 and 3 have the same sub-group text, so sorting by that text alone does not
        // settle which comes first; that case leaves this list empty and the check is skipped.
        QStringList codigos;   // the detail lines' codes (empty: order within a group not fixed)
    };
    // A group header is printed whenever its value differs from the line before, not once per
    // value. By code the lines run 1, 2, 3, 4, 6 with types 1, 2, 1, 1, 2, so the type headers
    // come out as 1, 2, 1, 2 and the administrative sub-group appears twice. By type, the
    // classification decides within each type: 1.1.01 is heading 3, 1.1.02 is heading 1, hence 3,
    // 1, 4, 2, 6.
    const std::vector<Caso> casos{
        {"RBCODIGO", "Ordenado por Codigo", {"-     1", "-     2", "-     1", "-     2"},
         {admin, oper, admin, fin, outras}, {"1", "2", "3", "4", "6"}},
        {"RBDESCRICAO", "Ordenado por Descrição", {"-     1", "-     2"}, {admin, fin, outras, oper},
         {"1", "3", "4", "6", "2"}},
        {"RBTIPO", "Ordenado por Tipo de Contas", {"-     1", "-     2"}, {admin, fin, oper, outras},
         {"3", "1", "4", "2", "6"}},
        {"RB_Descricao", "Ordenado por Descrição Grupo", {"-     1", "-     2"}, {admin, fin, oper, outras}, {}},
        {"RB_CLASSIFICACAO", "Ordenado por Grupo Classificação", {"-     1", "-     2"}, {admin, fin, oper, outras},
         {"3", "1", "4", "2", "6"}},
    };
    auto f = abre<TFrmEspecificacaoConta>();
    EXPECT_TRUE(f->RBTIPO->isChecked()); // checked at start
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.botao);
        Ui::find<QRadioButton>(f.get(), QString::fromLatin1(c.botao))->click();
        const auto doc = Relatorio::gera(f->listagem());
        ASSERT_TRUE(doc->completo) << doc->erro.toStdString();
        // The button's name goes into the file name, so that each ordering writes its own PDF.
        // RBDESCRICAO and RB_Descricao stay apart even where file names ignore case, thanks to the
        // underscore.
        const QString pdf = folder() + QStringLiteral("/especificacoes-%1.pdf").arg(QString::fromLatin1(c.botao));
        QString erro;
        ASSERT_TRUE(Relatorio::exportaPdf(*doc, pdf, &erro)) << erro.toStdString();
        QFile arquivo(pdf);
        ASSERT_TRUE(arquivo.open(QIODevice::ReadOnly));
        EXPECT_TRUE(arquivo.read(4) == "%PDF");

        const QStringList todos = textosDe(*doc);
        for (const QString &s : {QStringLiteral("EMPRESA"), QStringLiteral("Relatório do Cadastro de Especificação de Conta"),
                                 QStringLiteral("Sistema Vendral"), QStringLiteral("Pagina: 1"),
                                 QStringLiteral("Emitido em: 13/12/2026"), QStringLiteral("Final do Relatorio"), c.legenda})
            EXPECT_EQ(todos.count(s), 1) << s.toStdString();
        // Each type header: number, legend, word, then the column captions.
        const QStringList cabecalhos = doc->textosDaBanda(QStringLiteral("CabecalhoGrupo1"));
        QStringList tipos;
        // Each header contributes eight texts, so the type numbers stand at positions 0, 8, 16 and
        // so on; four headers, as in the ordering by code, make 32 texts. A column added to the
        // band changes this step.
        for (int i = 0; i + 8 <= cabecalhos.size(); i += 8) {
            tipos << cabecalhos.at(i);
            EXPECT_EQ(cabecalhos.at(i + 1), QStringLiteral("1(Débito)  2(Crédito)"));
            EXPECT_EQ(cabecalhos.at(i + 2),
                      cabecalhos.at(i) == QLatin1String("-     1") ? QStringLiteral("Debito") : QStringLiteral("Credito"));
            EXPECT_EQ(cabecalhos.mid(i + 3, 5),
                      (QStringList{"Cod.Sistema", "Descrição Especificação", "1(Débito)  2(Crédito)",
                                   "Cod.Grupo Classificação", "Descrição Grupo  Classificação"}));
        }
        EXPECT_EQ(tipos, c.tipos);
        EXPECT_EQ(doc->textosDaBanda(QStringLiteral("CabecalhoGrupo2")), c.subGrupos);
        const QStringList detalhe = doc->textosDaBanda(QStringLiteral("Detalhe"));
        // Asserted before the loop below, which takes every fifth text as a code and would pick up
        // other columns if the count were different.
        ASSERT_EQ(detalhe.size(), 25); // five lines, five columns: the heading without a type is left out
        QStringList codigos;
        for (int i = 0; i < detalhe.size(); i += 5)
            codigos << detalhe.at(i);
        if (!c.codigos.isEmpty()) {
            EXPECT_EQ(codigos, c.codigos);
        }
        EXPECT_FALSE(detalhe.contains(QStringLiteral("SEM TIPO")));
    }

    // Through the button: the preview in the checked ordering.
    f->RBDESCRICAO->click();
    // The loop ended with RB_CLASSIFICACAO checked, so finding the description legend here shows
    // that the print button follows the radio button chosen just before.
    abrePreview(f.get(), [](const Relatorio::Documento &doc) {
        EXPECT_TRUE(textosDe(doc).contains(QStringLiteral("Ordenado por Descrição")));
    });
    // Nothing of a known type: nothing to print.
    exec("UPDATE ESPECIFICACAO_CONTA SET ESC_COD_TIPO_CONTA = 9");
    // Type 9 is neither debit nor credit, so all the headings drop out of the list and a message
    // has to take the place of an empty preview.
    dialogs->clear();
    clica(f.get(), "BtnImprimir");
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Pesquisa não obteve resultado...")});
}

// ---- account kinds ---------------------------------------------------------------

TEST_F(RegistrosFinanceiros, AccountKindNeedsItsLinkageAndItsType)
{
    auto f = abre<TFrmEspecieConta>();
    clica(f.get(), "BtnNovo");
    // The table starts with two kinds, the larger code being 4, so the new one gets 5.
    EXPECT_EQ(texto(f.get(), "DBEdit1"), QStringLiteral("5"));
    EXPECT_EQ(foco(), Ui::findWidget(f.get(), "DBLookupComboBox1"));
    EXPECT_EQ(Ui::find<QComboBox>(f.get(), "DBComboBox1")->count(), 5);
    Ui::type(f.get(), "DBEdit2", "Fretes");
    dialogs->clear();
    clica(f.get(), "BtnGravar");
    // Type and linkage are both missing at this point, yet only the linkage is reported: it is
    // checked first, and the save stops at the first thing missing.
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("É preciso colocar a vinculação!! ")});
    EXPECT_EQ(foco(), Ui::findWidget(f.get(), "DBComboBox1"));
    // A refused save leaves the row in edit, so what was typed is kept and the user can complete
    // it.
    EXPECT_TRUE(f->tabela().emEdicao());

    escolhe(f.get(), "DBComboBox1", QStringLiteral("Transportadora"));
    dialogs->clear();
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Informe o Tipo de Conta: 1 (Débito) ou 2 (Crédito) ! ")});
    EXPECT_EQ(foco(), Ui::findWidget(f.get(), "DBLookupComboBox1"));
    // Still the two kinds from the start: neither refused save has written a row.
    EXPECT_EQ(linhas("ESPECIE_CONTA"), 2);

    escolhe(f.get(), "DBLookupComboBox1", QStringLiteral("Débito"));
    dialogs->clear();
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Registro atualizado com sucesso!!")});
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec("SELECT EC_DESCRICAO, EC_COD_TIPO_CONTA, EC_VINCULACAO FROM ESPECIE_CONTA WHERE EC_CODIGO = 5")
                && q.next());
    // The name keeps the case it was typed in, unlike the description of an account heading, which
    // is stored in capitals.
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Fretes"));
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("Transportadora"));

    // Edit starts in the name.
    clica(f.get(), "BtnEditar");
    EXPECT_EQ(foco(), Ui::findWidget(f.get(), "DBEdit2"));
}

TEST_F(RegistrosFinanceiros, AccountKindsOfTheSystemAndKindsInUseAreKept)
{
    exec("INSERT INTO ESPECIE_CONTA (EC_CODIGO, EC_COD_TIPO_CONTA, EC_DESCRICAO, EC_VINCULACAO) VALUES "
         "(5, 1, 'VALES', 'Funcionario')");
    exec("INSERT INTO ESPECIE_CONTA (EC_CODIGO, EC_COD_TIPO_CONTA, EC_DESCRICAO, EC_VINCULACAO) VALUES "
         "(6, 2, 'DIVERSOS', 'Cliente')");
    // Ties kind 5 to a title. Kind 6 is left free, so it is the one that reaches the question and
    // is deleted.
    titulo(10, {{"CONT_ESPECIECONTA", 5}});
    const QString sistema = QStringLiteral(
        "Espécie de conta usada pelo sistema (duplicatas de fornecedores e de clientes), não pode ser excluída ! ");
    const QString emUso =
        QStringLiteral("Espécie de conta vinculada a títulos do financeiro (contas a pagar/receber), não pode ser "
                       "excluída ! ");
    auto f = abre<TFrmEspecieConta>();
    struct Caso {
        int codigo;
        QString mensagem;
        bool excluido;
    };
    // Kinds 1 and 4 are refused for being the system's own, with a message that differs from the
    // one for a kind in use, so the two reasons cannot be confused.
    for (const Caso &c : std::vector<Caso>{
             {1, sistema, false}, {4, sistema, false}, {5, emUso, false}, {6, "Deseja Excluir Este Registro?", true}}) {
        SCOPED_TRACE(c.codigo);
        ASSERT_TRUE(f->tabela().localiza("EC_CODIGO", c.codigo));
        dialogs->clear();
        if (c.excluido)
            dialogs->answerYes();
        clica(f.get(), "BtnExcluir");
        EXPECT_EQ(dialogs->texts(), QStringList{c.mensagem});
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM ESPECIE_CONTA WHERE EC_CODIGO = ?", {c.codigo}).toInt(),
                  c.excluido ? 0 : 1);
    }
}

// ---- banks ------------------------------------------------------------------------

TEST_F(RegistrosFinanceiros, BankInUseIsKeptAndThePlaceholderStaysHidden)
{
    exec("INSERT INTO TBANCOS (CONTROLE, BANCO) VALUES (1, 'BANCO DO BRASIL')");
    exec("INSERT INTO TBANCOS (CONTROLE, BANCO) VALUES (2, 'CAIXA')");
    titulo(10, {{"CONT_CODBANCO", 1}});
    auto f = abre<TFrmBanco>();
    // The window counts two banks while the table holds three, as the SQL count below shows, since
    // the hidden row 0 is still stored.
    EXPECT_EQ(f->tabela().linhas(), 2); // row 0 is not shown
    EXPECT_EQ(texto(f.get(), "DBEdit4"), QStringLiteral("BANCO DO BRASIL"));

    // No search is needed here: the window opens on bank 1, the one the title uses, and the delete
    // acts on the current row.
    dialogs->clear();
    clica(f.get(), "BtnExcluir");
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Impossíve excluir este cadastro VINCULADO ")});
    EXPECT_EQ(linhas("TBANCOS"), 3);

    // Once its titles moved to another bank it goes.
    exec("UPDATE CONTA SET CONT_CODBANCO = 2 WHERE CONT_CODIGO = 10");
    // The title moved while the window was open, and the delete now goes ahead, so the use of a
    // bank is checked at the click.
    dialogs->clear();
    dialogs->answerYes();
    clica(f.get(), "BtnExcluir");
    // Stops the test if no dialog came up, because the next lines index the first one.
    ASSERT_FALSE(dialogs->shown().empty());
    EXPECT_EQ(dialogs->shown()[0].text, QStringLiteral("Deseja Deletar?"));
    EXPECT_EQ(dialogs->shown()[0].title, QStringLiteral("Deleção de Registros"));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TBANCOS WHERE CONTROLE = 1").toInt(), 0);

    // Cancel backs out of an edit.
    clica(f.get(), "BtnEditar");
    // With bank 1 deleted the current row is bank 2, so CAIXA is the text that the cancel must
    // bring back.
    Ui::type(f.get(), "DBEdit4", "outro");
    clica(f.get(), "BtnCancelar");
    EXPECT_EQ(texto(f.get(), "DBEdit4"), QStringLiteral("CAIXA"));
    EXPECT_FALSE(f->tabela().emEdicao());
}

// ---- card operators ------------------------------------------------------------

TEST_F(RegistrosFinanceiros, OperatorUsedBySalesIsKept)
{
    exec("INSERT INTO OPERADORA_CARTAO (OC_CODIGO, OC_DESCRICAO) VALUES (1, 'REDE')");
    exec("INSERT INTO OPERADORA_CARTAO (OC_CODIGO, OC_DESCRICAO) VALUES (2, 'CIELO')");
    // The sale refers to operator 1 only, which leaves operator 2 free to be deleted.
    exec("INSERT INTO ORCAMENTO (CODORCAMENTO, COD_OPERADORA) VALUES (50, 1)");
    auto f = abre<TFrmOperadoraCartao>();
    struct Caso {
        int codigo;
        QString mensagem;
        bool excluido;
    };
    for (const Caso &c : std::vector<Caso>{
             {1, QStringLiteral("Operadora de cartão usada em vendas, não pode ser excluída ! "), false},
             {2, QStringLiteral("Deseja Excluir Este Registro?"), true}}) {
        SCOPED_TRACE(c.codigo);
        ASSERT_TRUE(f->tabela().localiza("OC_CODIGO", c.codigo));
        dialogs->clear();
        if (c.excluido)
            dialogs->answerYes();
        clica(f.get(), "BtnExcluir");
        EXPECT_EQ(dialogs->texts(), QStringList{c.mensagem});
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM OPERADORA_CARTAO WHERE OC_CODIGO = ?", {c.codigo}).toInt(),
                  c.excluido ? 0 : 1);
    }
}

TEST_F(RegistrosFinanceiros, OperatorPictureIsStoredAndShown)
{
    exec("INSERT INTO OPERADORA_CARTAO (OC_CODIGO, OC_DESCRICAO) VALUES (1, 'REDE')");
    exec("INSERT INTO OPERADORA_CARTAO (OC_CODIGO, OC_DESCRICAO) VALUES (2, 'CIELO')");
    // Two different sides, so that the size check at the end would notice width and height being
    // swapped.
    QImage imagem(40, 20, QImage::Format_RGB32);
    imagem.fill(Qt::blue);
    const QString png = folder() + QStringLiteral("/rede.png");
    ASSERT_TRUE(imagem.save(png));
    // This local hides the fixture's texto() helper for the rest of the test, so a widget's text
    // cannot be read through that name here.
    const QString texto = folder() + QStringLiteral("/nao-e-imagem.bmp");
    {
        // The inner block ends the QFile's life, which flushes and closes the file before the
        // window tries to read it.
        QFile t(texto);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("texto");
    }
    QString escolhido;
    // Replaces the file dialog, which would otherwise wait for a user. The lambda holds escolhido
    // by reference, so each later assignment decides what the next click on the picture button
    // receives.
    EscolhaArquivo::setEscolhedor([&escolhido](QWidget *, const QString &, const QString &) { return escolhido; });
    auto f = abre<TFrmOperadoraCartao>();
    EXPECT_EQ(f->BitBtn1->text(), QStringLiteral("Gravura"));
    EXPECT_TRUE(f->DBImage1->pixmap().isNull());

    escolhido = png; // browsing: stored at once
    clica(f.get(), "BitBtn1");
    EXPECT_TRUE(dialogs->texts().isEmpty());
    EXPECT_FALSE(f->DBImage1->pixmap().isNull());
    QImage gravada;
    // Read back from the table and decoded again, since the image on the window alone would not
    // prove that it was stored. No edit or save was clicked in between.
    ASSERT_TRUE(gravada.loadFromData(scalar("SELECT OC_GRAVURA FROM OPERADORA_CARTAO WHERE OC_CODIGO = 1").toByteArray()));
    EXPECT_EQ(gravada.size(), QSize(40, 20));

    // Moving to an operator without a picture must clear the image; otherwise the previous one
    // would seem to belong to this row.
    f->BtnProximo->click();
    EXPECT_TRUE(f->DBImage1->pixmap().isNull()); // CIELO has none

    escolhido = texto; // not a picture: said, nothing stored
    clica(f.get(), "BitBtn1");
    // Nothing had been reported up to here, so this single message comes from the rejected file.
    EXPECT_EQ(dialogs->texts().size(), 1);
    EXPECT_TRUE(scalar("SELECT OC_GRAVURA FROM OPERADORA_CARTAO WHERE OC_CODIGO = 2").isNull());

    escolhido.clear(); // cancelled: nothing
    dialogs->clear();
    clica(f.get(), "BitBtn1");
    EXPECT_TRUE(dialogs->texts().isEmpty());
    // Takes the replacement out again: its lambda refers to a local of this test and must not be
    // called once the test has returned.
    EscolhaArquivo::setEscolhedor({});
}

} // namespace
