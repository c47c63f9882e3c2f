// The seven code-and-description registers, driven through their windows as
// a user would: one table of what each register declares, and the cases run
// against every register.
#include "support/Modal.h"
#include "support/TestDb.h"
#include "support/Ui.h"

#include "core/DataModule.h"
#include "core/ModeloTabela.h"
#include "core/Permissoes.h"
#include "core/Sessao.h"
#include "registers/clients/screens/TFrmCategoriaCliente.h"
#include "registers/common/screens/TFrmCargos.h"
#include "registers/products/screens/TFrmCategoriaProduto.h"
#include "registers/products/screens/TFrmCores.h"
#include "registers/products/screens/TFrmMarcas.h"
#include "registers/products/screens/TFrmSubCategoriaProduto.h"
#include "registers/products/screens/TFrmTipoProduto.h"
#include "registers/TextosInteiros.h"
#include "reports/RelatorioPreview.h"
#include "ui/program/AbreTelaComPermissao.h"
#include "ui/search/TFrmPesquisa.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQueryModel>
#include <QSqlTableModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QtTest/QTest>

#include <tuple>

namespace {

// Tests compare this against the whole list of dialog texts, so a match also proves that saving
// showed exactly one message and nothing else.
const QString Gravado = QStringLiteral("Registro atualizado com sucesso!!");
const QString MsgSoNumerosCodigo = QStringLiteral("Para pesquisar por Código informe somente números!");
// The five entries go into NOME1 to NOME5 in this order and must then each be counted once per
// page. The count compares whole strings, so no entry may equal another entry or any other text
// that the listing prints.
const QStringList Timbre = {QStringLiteral("D'AVILA MODAS LTDA"), QStringLiteral("RUA DAS FLORES, 100"),
                            QStringLiteral("CENTRO - SÃO JOSÉ/SC"), QStringLiteral("CNPJ: 12.345.678/0001-90"),
                            QStringLiteral("FONE: (48) 3333-4444")};

// Simples expects F9 new, F10 edit, F11 cancel, F12 save and F3 search, with F2 and F6 doing
// nothing. F2F3F6 expects F6 new, F2 save and F3 search, with F9 to F12 doing nothing.
enum class Mapa { Simples, F2F3F6 };

// What one register is expected to declare. The table below fills it by position, so adding or
// moving a field here means changing each row there in the same order.
struct Registro {
    const char *nome;
    // Hands back a bare new form without an owner; the fixture's unique_ptr takes it over in
    // abre().
    std::function<TFrmCadastroBase *()> cria;
    // These are pasted into the SQL text as identifiers, because a placeholder can bind only a
    // value.
    QString tabela, chave, descricao;
    int tamanho; // characters of the description
    // Serves twice: as the tag expected on the form itself and as CODTELA in the grant tables.
    int tela;
    QString titulo;
    // Chooses between two layouts. True expects PnlBotoes, the caption "&Consultar" and a
    // captioned next button; false expects PnlNavegacao, "&Localizar" and a next button with no
    // caption.
    bool direita;
    Mapa teclas;
    // Whether Return moves the focus out of the description field while editing. It does not
    // follow from the key map: CategoriaCliente uses Simples and still expects false.
    bool enterComoTab;
    QString tituloListagem; // empty: no "&Imprimir"
    bool ajuda;
};

// The table is built on the first call and kept for the whole run. The suite takes its size and
// case names from it before any test body runs, which is why the entries hold factories and not
// widgets.
const std::vector<Registro> &registros()
{
    static const std::vector<Registro> r{
        {"CategoriaProduto", [] { return new TFrmCategoriaProduto; }, "CATEG_PRODUTO", "CTG_PRO_CODIGO",
         "CTG_PRO_DESCRICAO", 70, 22, "Categoria de Produtos", true, Mapa::Simples, true,
         "Relatório do Cadastro de Categoria", false},
        {"SubCategoriaProduto", [] { return new TFrmSubCategoriaProduto; }, "SUB_CATEG_PRODUTO",
         "SUB_CTG_PRO_CODIGO", "SUB_CTG_PRO_DESCRICAO", 70, 23, "Vendral - Sub categoria de Produtos", false,
         Mapa::Simples, true, "Relatório do Cadastro de Sub - Categoria", false},
        {"Marcas", [] { return new TFrmMarcas; }, "MARCA", "MAR_CODIGO", "MAR_DESCRICAO", 70, 24, "Marcas", false,
         Mapa::Simples, true, "Relatório do Cadastro de MARCAS", false},
        {"Cores", [] { return new TFrmCores; }, "CORES", "COR_CODIGO", "COR_DESCRICAO", 70, 25, "Cores", true,
         Mapa::F2F3F6, false, "Relatório do Cadastro de Cores", false},
        {"TipoProduto", [] { return new TFrmTipoProduto; }, "TIPO_PRODUTO", "TP_CODIGO", "TP_DESCRICAO", 50, 59,
         "Tipo de Produto / Situação Tributária", true, Mapa::Simples, true, "", true},
        {"Cargos", [] { return new TFrmCargos; }, "CARGOS", "C_CODIGO", "C_DESCRICAO", 50, 32, "Cadastro de Cargos",
         false, Mapa::Simples, true, "", false},
        {"CategoriaCliente", [] { return new TFrmCategoriaCliente; }, "CATEGORIA_CLIENTE", "CTG_CLI_CODIGO",
         "CTG_CLI_DESCRICAO", 70, 21, "Categoria de Clientes", true, Mapa::Simples, false, "", true},
    };
    return r;
}

// Keeps order and duplicates, so that counting a text in the result can prove that it was placed
// once on a page and not twice.
QStringList textosColocados(const std::vector<Relatorio::TextoColocado> &ts)
{
    QStringList r;
    for (const auto &t : ts)
        r << t.texto;
    return r;
}

// Each case receives an index into registros() and runs the same steps on that register. Tests add
// rows by SQL, open the form with abre(), act on named widgets and then check three places: the
// widgets, the recorded dialogs and the table.
class RegistroTest : public DbTest, public ::testing::WithParamInterface<int> {
protected:
    const Registro &reg() const { return registros()[size_t(GetParam())]; }

    void SetUp() override
    {
        // The base fixture goes first, since the login that follows needs the database it sets up.
        DbTest::SetUp();
        loginAdmin();
    }
    void TearDown() override
    {
        // The form goes before the base teardown, the reverse of the order in SetUp, so that it
        // does not outlive the database it was opened on.
        form.reset();
        delete FrmPesquisa(); // its last result belongs to this test's database
        DbTest::TearDown();
    }

    // Writes past the form, so a form already open is not told about the row. Values are bound,
    // which lets a name such as D'AVILA through without escaping.
    void linha(int codigo, const QString &descricao)
    {
        exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (?, ?)").arg(reg().tabela, reg().chave, reg().descricao),
             {codigo, descricao});
    }
    int linhas() { return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + reg().tabela).toInt(); }
    // Returns the variant itself so that a NULL can be told from text. The tests read isNull()
    // both for a deleted row and for a stored empty description, so it has to be paired with
    // linhas() to tell these two apart.
    QVariant descricaoDe(int codigo)
    {
        return scalar(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(reg().descricao, reg().tabela, reg().chave),
                      {codigo});
    }

    TFrmCadastroBase *abre()
    {
        // The new form is built before reset() destroys the previous one, so on a repeated call
        // both exist for a moment.
        form.reset(reg().cria());
        form->show();
        // Lets the events queued by show() run before a test looks at focus or contents.
        QApplication::processEvents();
        return form.get();
    }
    QWidget *w(const QString &nome) { return Ui::findWidget(form.get(), nome); }
    QString texto(const QString &nome) { return Ui::text(form.get(), nome); }
    // Gives null when the form has no such button, which the tests use to check that an optional
    // button is absent.
    QPushButton *botao(const QString &nome) { return form->findChild<QPushButton *>(nome); }
    // Sends the key to the widget that has the focus, as a keyboard would, and falls back to the
    // form when nothing has it.
    void tecla(int k) { Ui::key(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(), k); }
    // Edit mode is read from the description field, which is locked while browsing and enabled by
    // new and edit.
    bool editando() { return w("DBEdit2")->isEnabled(); }

    // User 2 "MARIA" with the screen and every standard button granted.
    void loginMaria()
    {
        exec("INSERT INTO USUARIO (CODUSUARIO, NOME) VALUES (2, 'MARIA')");
        // 900 is the key of this screen grant, and the button grants below point back to it
        // through COD_USUARIOTELA.
        exec("INSERT INTO USUARIO_TELA (USU_TELA_CODIGO, USU_CODUSUARIO, CODTELA, DISPONIVEL) VALUES (900, 2, ?, 'SIM')",
             {reg().tela});
        // Tags 1 to 7 get the keys 901 to 907. The print button has tag 8 and gets no row here, as
        // it asks for no grant.
        for (int tag = 1; tag <= 7; ++tag)
            exec("INSERT INTO USUARIO_BOTOES (CODBOTOES, CODTELA, COD_USUARIOTELA, TAG_BOTAO, DISPONIVEL, "
                 "CODIGO_USUARIO) VALUES (?, ?, 900, ?, 'SIM', 2)",
                 {900 + tag, reg().tela, tag});
        sessao().EditCodUSU = "2";
        sessao().EditNomeUSU = "MARIA";
    }

    // Answers the search dialog that the next click or key opens.
    void pesquisa(std::function<void(TFrmPesquisa *)> acao)
    {
        // Call this before the click or key: the click that opens a modal dialog returns only once
        // the dialog has closed. The action is copied into the handler because it runs after this
        // function has returned. The cast holds only for a dialog of the class named in the second
        // argument.
        Ui::quandoModal([acao](QWidget *dlg) { acao(static_cast<TFrmPesquisa *>(dlg)); }, "TFrmPesquisa");
    }

    std::unique_ptr<TFrmCadastroBase> form;
};

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique, so
// Registro::nome has to keep to that. Index 3, for example, gives Cores.
std::string nomeDoCaso(const ::testing::TestParamInfo<int> &info)
{
    return registros()[size_t(info.param)].nome;
}

// Compares the freshly opened form with its table entry: title, tags, fields, grid columns,
// buttons and layout. It ends by opening the form through its screen grant, once with the grant
// and once without.
TEST_P(RegistroTest, ScreenAsDeclared)
{
    abre();
    EXPECT_EQ(form->windowTitle(), reg().titulo);
    EXPECT_EQ(tagOf(form.get()), reg().tela);
    // Ties the case name to the class: nome must be the class name without its TFrm prefix, so
    // Marcas stands for TFrmMarcas.
    EXPECT_EQ(form->metaObject()->className(), QByteArray("TFrm") + reg().nome);

    auto *codigo = Ui::find<QLineEdit>(form.get(), "DBEdit1");
    auto *descricao = Ui::find<QLineEdit>(form.get(), "DBEdit2");
    // Stops the test here when a field is missing, because the next lines dereference both
    // pointers.
    ASSERT_TRUE(codigo && descricao);
    EXPECT_TRUE(codigo->isReadOnly());
    EXPECT_EQ(descricao->maxLength(), reg().tamanho);
    EXPECT_FALSE(descricao->isEnabled()); // shown locked
    EXPECT_TRUE(form->DBGrid1->isEnabled());

    QStringList titulos;
    // The headings are checked twice: first as the form declares them, then as the grid shows
    // them. A column that is declared but hidden, or shown without being declared, fails one of
    // the two.
    for (const auto &c : form->colunasGrade())
        titulos << c.second;
    QStringList esperados{"Código", "Descrição"};
    if (reg().tabela == "CATEG_PRODUTO")
        esperados << "Comissão %";
    EXPECT_EQ(titulos, esperados);
    QStringList visiveis;
    // The model can hold more columns than the grid shows, so hidden ones are skipped before the
    // headings are compared.
    for (int c = 0; c < form->DBGrid1->model()->columnCount(); ++c)
        if (!form->DBGrid1->isColumnHidden(c))
            visiveis << form->DBGrid1->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(visiveis, esperados);

    struct Botao {
        const char *nome;
        QString legenda;
        int tag;
    };
    const QString localizar = reg().direita ? "&Consultar" : "&Localizar";
    // The tags are the numbers used as TAG_BOTAO in the grants. BtnFechar has 0, outside the range
    // 1 to 7 that loginMaria() grants.
    for (const Botao &b : std::vector<Botao>{{"BtnNovo", "&Novo", 2},
                                             {"BtnGravar", "&Gravar", 3},
                                             {"BtnEditar", "E&ditar", 4},
                                             {"BtnCancelar", "&Cancelar", 5},
                                             {"BtnLocalizar", localizar, 6},
                                             {"BtnExcluir", "&Excluir", 7},
                                             {"BtnFechar", "&Fechar", 0}}) {
        SCOPED_TRACE(b.nome);
        ASSERT_TRUE(botao(b.nome));
        EXPECT_EQ(botao(b.nome)->text(), b.legenda);
        EXPECT_EQ(tagOf(botao(b.nome)), b.tag);
    }
    // The four navigation buttons share tag 1, so one grant row covers them all.
    for (const char *nav : {"BtnPrimeiro", "BtnAnterior", "BtnProximo", "BtnUltimo"})
        EXPECT_EQ(tagOf(botao(nav)), 1) << nav;
    // Only the right-hand layout puts a caption on the button; the tooltip is expected in both.
    EXPECT_EQ(botao("BtnProximo")->text(), reg().direita ? "P&róximo" : "");
    EXPECT_EQ(botao("BtnProximo")->toolTip(), "Próximo");
    EXPECT_EQ(form->findChild<QWidget *>("PnlBotoes") != nullptr, reg().direita);
    EXPECT_EQ(form->findChild<QWidget *>("PnlNavegacao") != nullptr, !reg().direita);
    EXPECT_EQ(botao("BtnImprimir") != nullptr, !reg().tituloListagem.isEmpty());
    if (botao("BtnImprimir")) {
        EXPECT_EQ(botao("BtnImprimir")->text(), "&Imprimir");
        EXPECT_EQ(tagOf(botao("BtnImprimir")), 8);
    }
    EXPECT_EQ(botao("BtnAjuda") != nullptr, reg().ajuda);
    if (botao("BtnAjuda")) {
        EXPECT_EQ(botao("BtnAjuda")->text(), "Aju&da");
        Ui::click(form.get(), "BtnAjuda"); // no action
        EXPECT_TRUE(dialogs->texts().isEmpty());
    }
    EXPECT_FALSE(form->windowFlags() & Qt::WindowCloseButtonHint);

    // Opened through the screen grant.
    form->hide();
    // The handler is set first because AbreTelaComPermissao runs the form modally; clicking
    // BtnFechar is what lets the call return true.
    Ui::quandoModal([](QWidget *dlg) { Ui::click(dlg, "BtnFechar"); }, "TFrmCadastroBase");
    EXPECT_TRUE(AbreTelaComPermissao(form.get()));
    // The grant is read again at each call, so changing the row is enough to have the same form
    // refused, with one message and no window to answer.
    exec("UPDATE USUARIO_TELA SET DISPONIVEL = 'NAO' WHERE USU_CODUSUARIO = 1 AND CODTELA = ?", {reg().tela});
    EXPECT_FALSE(AbreTelaComPermissao(form.get()));
    EXPECT_EQ(dialogs->texts(), QStringList{"Usuário: ADMIN sem permissão para esta tela !"});
}

// Follows the code that a new record gets: 1 on an empty table, then the largest stored code plus
// one. It also checks how the lock, the grid and the focus change between new, save and cancel.
TEST_P(RegistroTest, NewTakesOneOnAnEmptyTableThenTheLargestPlusOne)
{
    abre();
    Ui::click(form.get(), "BtnNovo");
    EXPECT_EQ(texto("DBEdit1"), "1");
    EXPECT_TRUE(editando());
    EXPECT_FALSE(form->DBGrid1->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w("DBEdit2"));
    // Typed in lower case on purpose: the field has to show capitals, accents included, before
    // anything is saved.
    Ui::type(form.get(), "DBEdit2", "joão d'avila");
    EXPECT_EQ(texto("DBEdit2"), "JOÃO D'AVILA");
    Ui::click(form.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{Gravado});
    EXPECT_EQ(descricaoDe(1).toString(), "JOÃO D'AVILA");
    EXPECT_EQ(linhas(), 1);
    EXPECT_FALSE(editando());
    EXPECT_TRUE(form->DBGrid1->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), form->BtnNovo);

    // Gaps below the largest code are not reused; another workstation's rows count.
    linha(5, "CINCO");
    // The table now holds 1, 5 and 41, the last two written behind the open form, so 42 can come
    // only from reading the table when the button is clicked.
    linha(41, "QUARENTA E UM");
    Ui::click(form.get(), "BtnNovo");
    EXPECT_EQ(texto("DBEdit1"), "42");
    Ui::click(form.get(), "BtnCancelar"); // backs out on every register
    EXPECT_FALSE(editando());
    // The cancelled 42 was never stored: only 1, 5 and 41 are there, and the next click offers 42
    // again.
    EXPECT_EQ(linhas(), 3);

    // An empty description is stored as the register always did.
    dialogs->clear();
    Ui::click(form.get(), "BtnNovo");
    Ui::click(form.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{Gravado});
    EXPECT_EQ(linhas(), 4);
    // The count of 4 above shows that row 42 exists, so a null here means the description was
    // stored as NULL and not that the row is missing.
    EXPECT_TRUE(descricaoDe(42).isNull());
}

// Edits the last of two rows and deletes the first, so that an action applied to the wrong row
// shows up in the other one.
TEST_P(RegistroTest, EditSaveAndDeleteShowTheirMessages)
{
    linha(1, "PRIMEIRO");
    linha(2, "SEGUNDO");
    abre();
    Ui::click(form.get(), "BtnUltimo");
    Ui::click(form.get(), "BtnEditar");
    EXPECT_TRUE(editando());
    EXPECT_EQ(QApplication::focusWidget(), w("DBEdit2"));
    Ui::type(form.get(), "DBEdit2", "alterado");
    Ui::click(form.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{Gravado});
    EXPECT_EQ(descricaoDe(2).toString(), "ALTERADO");
    EXPECT_EQ(descricaoDe(1).toString(), "PRIMEIRO");

    // Saving while browsing saves the current row unchanged.
    dialogs->clear();
    Ui::click(form.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{Gravado});
    EXPECT_EQ(linhas(), 2);

    Ui::click(form.get(), "BtnPrimeiro");
    dialogs->clear();
    dialogs->answerNo();
    Ui::click(form.get(), "BtnExcluir");
    // Fatal, because the lines below read the first dialog by index.
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->shown()[0].kind, Dialogs::Kind::Question);
    EXPECT_EQ(dialogs->shown()[0].text, "Deseja Excluir Este Registro?");
    EXPECT_EQ(dialogs->shown()[0].title, "Exclusão de Registros...");
    EXPECT_EQ(linhas(), 2);

    dialogs->answerYes();
    Ui::click(form.get(), "BtnExcluir");
    EXPECT_EQ(linhas(), 1);
    // Row 1 is gone, which also reads as null. The form has moved on to row 2, the only one left
    // in the grid.
    EXPECT_TRUE(descricaoDe(1).isNull());
    EXPECT_EQ(texto("DBEdit1"), "2");
    EXPECT_FALSE(editando());
    EXPECT_EQ(form->DBGrid1->model()->rowCount(), 1);
}

// Runs seven buttons through three grant states, 21 rounds in all, each on a newly opened form. A
// refused button must show the right message and change nothing; a granted one must do its work.
TEST_P(RegistroTest, EveryButtonRefusesWithoutItsGrantAndWorksWithIt)
{
    linha(1, "UM");
    linha(2, "DOIS");
    loginMaria();
    const QString semPermissao = mensagemSemPermissao("MARIA");
    const QString semRegistro = mensagemSemRegistro("MARIA");
    struct Botao {
        int tag;
        const char *nome;
    };
    const std::vector<Botao> botoes{{1, "BtnProximo"}, {2, "BtnNovo"},      {3, "BtnGravar"}, {4, "BtnEditar"},
                                    {5, "BtnCancelar"}, {6, "BtnLocalizar"}, {7, "BtnExcluir"}};
    // A missing grant row and a row that says NAO are different cases, each with its own message.
    enum class Concessao { Falta, Nao, Sim };
    for (const Botao &b : botoes) {
        for (Concessao c : {Concessao::Falta, Concessao::Nao, Concessao::Sim}) {
            SCOPED_TRACE(std::string(b.nome) + (c == Concessao::Falta ? " sem registro"
                                                : c == Concessao::Nao ? " NAO"
                                                                      : " SIM"));
            // Only the grant under test may differ from SIM in a round. This UPDATE cannot bring
            // back a deleted row, so the loop relies on Sim being the last state: it leaves the
            // row in place for the next button. Cancel needs that, since its rounds first click
            // BtnNovo, which has its own grant.
            exec("UPDATE USUARIO_BOTOES SET DISPONIVEL = 'SIM' WHERE CODIGO_USUARIO = 2");
            exec("DELETE FROM USUARIO_BOTOES WHERE CODIGO_USUARIO = 2 AND TAG_BOTAO = ?", {b.tag});
            if (c != Concessao::Falta)
                exec("INSERT INTO USUARIO_BOTOES (CODBOTOES, CODTELA, COD_USUARIOTELA, TAG_BOTAO, DISPONIVEL, "
                     "CODIGO_USUARIO) VALUES (?, ?, 900, ?, ?, 2)",
                     {900 + b.tag, reg().tela, b.tag, c == Concessao::Nao ? "NAO" : "SIM"});
            abre();
            // Starts an insertion with the "&Novo" grant in place; the new record shows code 3,
            // the largest code 2 plus one.
            if (b.tag == 5)
                Ui::click(form.get(), "BtnNovo"); // something to cancel
            bool perguntou = false;
            // The answer is prepared only for the round in which the search should really open.
            if (c == Concessao::Sim && b.tag == 6)
                pesquisa([&](TFrmPesquisa *dlg) {
                    perguntou = true;
                    Ui::click(dlg, "BotCancelar");
                });
            if (c == Concessao::Sim && b.tag == 7)
                dialogs->answerYes();
            // Drops what the preparation may have shown, so that the texts checked below come from
            // the button under test alone.
            dialogs->clear();
            botao(b.nome)->click();
            QApplication::processEvents();

            if (c != Concessao::Sim) {
                EXPECT_EQ(dialogs->texts(), QStringList{c == Concessao::Falta ? semRegistro : semPermissao});
                // A refusal leaves the form as it was: on row 1 and browsing, or, for cancel,
                // still on the unsaved record 3 in edit mode. The table keeps its two rows either
                // way, as record 3 was never saved.
                EXPECT_EQ(texto("DBEdit1"), b.tag == 5 ? "3" : "1");
                EXPECT_EQ(editando(), b.tag == 5);
                EXPECT_EQ(linhas(), 2);
                continue;
            }
            switch (b.tag) {
            case 1: EXPECT_EQ(texto("DBEdit1"), "2"); break;
            case 2:
                EXPECT_EQ(texto("DBEdit1"), "3");
                EXPECT_TRUE(editando());
                break;
            case 3: EXPECT_EQ(dialogs->texts(), QStringList{Gravado}); break;
            case 4: EXPECT_TRUE(editando()); break;
            case 5: // back on the row shown before "&Novo"
                EXPECT_FALSE(editando());
                EXPECT_EQ(texto("DBEdit1"), "1");
                EXPECT_EQ(linhas(), 2);
                break;
            case 6: EXPECT_TRUE(perguntou); break;
            case 7:
                EXPECT_EQ(dialogs->shown().size(), 1u);
                EXPECT_EQ(linhas(), 1);
                // Puts row 1 back, so that the starting point of two rows holds whatever order the
                // buttons are listed in.
                exec(QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (1, 'UM')")
                         .arg(reg().tabela, reg().chave, reg().descricao));
                break;
            }
            // Save and delete have dialogs of their own, checked above; the other buttons must
            // work silently. The text after << is evaluated only when the check fails, so last()
            // is not called on an empty list.
            if (b.tag != 7 && b.tag != 3) {
                EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->last().toStdString();
            }
        }
    }
}

// Presses the keys one after another on a single open form, so each step starts from the state
// that the previous one left.
TEST_P(RegistroTest, FunctionKeysFollowTheRegistersKeyMap)
{
    linha(1, "UM");
    linha(2, "DOIS");
    abre();
    struct Tecla {
        int tecla;
        // An empty string marks a key that must do nothing on this register.
        const char *acao; // what the key does on this register
    };
    const bool simples = reg().teclas == Mapa::Simples;
    // The order matters. With Simples, F9 starts record 3, F11 drops it, F10 edits row 1 and F12
    // saves it. In the other map the keys without action come first, while the form is browsing;
    // then F6 starts record 3 and F2 saves it.
    const std::vector<Tecla> passos =
        simples ? std::vector<Tecla>{{Qt::Key_F9, "novo"},   {Qt::Key_F11, "cancela"}, {Qt::Key_F10, "edita"},
                                     {Qt::Key_F12, "grava"}, {Qt::Key_F3, "pesquisa"}, {Qt::Key_F2, ""},
                                     {Qt::Key_F6, ""}}
                : std::vector<Tecla>{{Qt::Key_F9, ""},      {Qt::Key_F10, ""}, {Qt::Key_F11, ""},
                                     {Qt::Key_F12, ""},     {Qt::Key_F6, "novo"}, {Qt::Key_F2, "grava"},
                                     {Qt::Key_F3, "pesquisa"}};
    for (const Tecla &t : passos) {
        const std::string acao = t.acao;
        SCOPED_TRACE(QKeySequence(t.tecla).toString().toStdString() + " " + acao);
        dialogs->clear();
        bool pesquisou = false;
        if (acao == "pesquisa")
            pesquisa([&](TFrmPesquisa *dlg) {
                pesquisou = true;
                Ui::click(dlg, "BotCancelar");
            });
        // A key without action has to leave the mode as it found it, whichever it was.
        const bool antes = editando();
        tecla(t.tecla);
        if (acao.empty()) {
            EXPECT_EQ(editando(), antes);
            EXPECT_TRUE(dialogs->texts().isEmpty());
        } else if (acao == "novo") {
            EXPECT_TRUE(editando());
            EXPECT_EQ(texto("DBEdit1"), "3");
        } else if (acao == "cancela") {
            EXPECT_FALSE(editando());
            // The unsaved record has left the grid as well, which is back to the two stored rows.
            EXPECT_EQ(form->DBGrid1->model()->rowCount(), 2);
        } else if (acao == "edita") {
            EXPECT_TRUE(editando());
            // Gives the save step that follows something to store; the check after the loop looks
            // for it in row 1.
            Ui::type(form.get(), "DBEdit2", "pela tecla");
        } else if (acao == "grava") {
            EXPECT_EQ(dialogs->texts(), QStringList{Gravado});
            EXPECT_FALSE(editando());
        } else if (acao == "pesquisa") {
            EXPECT_TRUE(pesquisou);
        }
    }
    // Simple registers edited row 1 (F10); the others inserted row 3 (F6).
    if (simples) {
        EXPECT_EQ(descricaoDe(1).toString(), "PELA TECLA");
    } else {
        EXPECT_EQ(linhas(), 3);
    }

    // Enter moves to the next control only where the register says so.
    QApplication::setActiveWindow(form.get()); // offscreen, closing the search leaves no window active
    Ui::click(form.get(), "BtnEditar");
    ASSERT_EQ(QApplication::focusWidget(), w("DBEdit2"));
    dialogs->clear();
    tecla(Qt::Key_Return);
    // Checks both directions: the focus must leave the field when the flag is set and stay when it
    // is not. In neither case may Return save or leave edit mode.
    EXPECT_EQ(QApplication::focusWidget() != w("DBEdit2"), reg().enterComoTab);
    EXPECT_TRUE(editando());
    EXPECT_TRUE(dialogs->texts().isEmpty());
    // This register has a commission field, and it comes right after the description in the tab
    // order.
    if (reg().tabela == "CATEG_PRODUTO") {
        EXPECT_EQ(QApplication::focusWidget(), w("DBEdit9"));
    }
}

// Three searches on one form: by a name with a quote in it, by code, and for a name that does not
// exist. After each, the form must stand on the row found, or stay where it was.
TEST_P(RegistroTest, SearchFindsAQuotedNameAndAsksForDigitsByCode)
{
    linha(1, "ANA");
    linha(2, "D'AVILA");
    linha(3, "ZECA");
    abre();
    // Starts at -1, which no row count can be, so a handler that never ran is not taken for an
    // empty result.
    int resultado = -1;
    // Capturing locals by reference works because the handler runs inside the click below, while
    // they are still in scope.
    pesquisa([&](TFrmPesquisa *dlg) {
        EXPECT_EQ(Ui::text(dlg, "CboChave"), "Nome");
        Ui::type(dlg, "EdtNome", "d'avila");
        Ui::click(dlg, "BotPesquisa");
        resultado = dlg->IBQyPesquisa()->rowCount();
        Ui::click(dlg, "BotOk");
    });
    Ui::click(form.get(), "BtnLocalizar");
    EXPECT_EQ(resultado, 1);
    EXPECT_EQ(texto("DBEdit1"), "2");
    EXPECT_EQ(texto("DBEdit2"), "D'AVILA");
    // Grid rows count from 0, so row 1 is the second record, code 2.
    EXPECT_EQ(form->DBGrid1->currentIndex().row(), 1);
    EXPECT_TRUE(dialogs->texts().isEmpty());

    QStringList avisos;
    pesquisa([&](TFrmPesquisa *dlg) {
        Ui::find<QComboBox>(dlg, "CboChave")->setCurrentIndex(0);
        ASSERT_EQ(Ui::text(dlg, "CboChave"), "Código");
        Ui::type(dlg, "EdtNome", "3A");
        Ui::click(dlg, "BotPesquisa");
        // Copied right after the rejected "3A", before the valid search for "3", so that it holds
        // only the warning of the first attempt. The empty result shows that nothing was searched
        // for.
        avisos = dialogs->texts();
        EXPECT_TRUE(dlg->resultadoVazio());
        Ui::type(dlg, "EdtNome", "3");
        Ui::click(dlg, "BotPesquisa");
        Ui::click(dlg, "BotOk");
    });
    Ui::click(form.get(), "BtnLocalizar");
    EXPECT_EQ(avisos, QStringList{MsgSoNumerosCodigo});
    EXPECT_EQ(texto("DBEdit1"), "3");

    // A confirmed search with no row found does nothing.
    dialogs->clear();
    pesquisa([&](TFrmPesquisa *dlg) {
        Ui::type(dlg, "EdtNome", "NINGUEM");
        Ui::click(dlg, "BotPesquisa");
        Ui::click(dlg, "BotOk");
    });
    Ui::click(form.get(), "BtnLocalizar");
    EXPECT_EQ(texto("DBEdit1"), "3");
    EXPECT_TRUE(dialogs->texts().isEmpty());
}

// Prints the register with no rows and with 130, then reads the document behind the preview
// instead of its picture. Registers without a listing only have to lack the button.
TEST_P(RegistroTest, ListingPrintsLetterheadTitlePagesAndEveryRowOnce)
{
    if (reg().tituloListagem.isEmpty()) {
        abre();
        EXPECT_EQ(form->findChild<QPushButton *>("BtnImprimir"), nullptr);
        return;
    }
    exec("UPDATE EMPRESA SET NOME1 = ?, NOME2 = ?, NOME3 = ?, NOME4 = ?, NOME5 = ? WHERE CODEMPRESA = 1",
         {Timbre[0], Timbre[1], Timbre[2], Timbre[3], Timbre[4]});
    const bool categoria = reg().tabela == "CATEG_PRODUTO";
    // The "&Imprimir" of these registers asks for no grant: a user without any.
    exec("INSERT INTO USUARIO (CODUSUARIO, NOME) VALUES (2, 'MARIA')");
    // Unlike loginMaria(), this sets up a user with no screen or button grant at all.
    sessao().EditCodUSU = "2";
    sessao().EditNomeUSU = "MARIA";

    // An empty table must still give a document, of no more than one page; 130 rows must run over
    // to further pages, so that the repeated headings and the page breaks are exercised.
    for (int n : {0, 130}) {
        SCOPED_TRACE(n);
        exec("DELETE FROM " + reg().tabela);
        for (int i = n; i >= 1; --i) // out of order: the listing follows the code
            linha(i, QStringLiteral("ITEM %1 D'OESTE").arg(i, 3, 10, QLatin1Char('0')));
        // Gives each row a commission of its own, so a value printed beside the wrong row is
        // noticed: code 7 gets 7.5 and must print as 7,50.
        if (categoria)
            exec("UPDATE CATEG_PRODUTO SET COMISSAO = CTG_PRO_CODIGO + 0.5");
        abre();
        // Shared ownership keeps the document readable after the handler has closed the preview.
        std::shared_ptr<const Relatorio::Documento> doc;
        QString tituloJanela;
        int zoom = 0;
        Ui::quandoModal(
            [&](QWidget *w) {
                auto *preview = static_cast<RelatorioPreview *>(w);
                // Pagination has to be finished before the document is read, otherwise pages or
                // rows could still be missing from it.
                EXPECT_TRUE(preview->terminaPaginacao());
                doc = preview->documento();
                tituloJanela = preview->windowTitle();
                zoom = preview->zoomAtual();
                EXPECT_TRUE(preview->windowState() & Qt::WindowMaximized);
                preview->close();
            },
            "RelatorioPreview");
        Ui::click(form.get(), "BtnImprimir");
        // Stays null when the preview never opened, and everything below reads through it.
        ASSERT_TRUE(doc);
        EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->last().toStdString();
        EXPECT_EQ(tituloJanela, reg().tituloListagem);
        EXPECT_EQ(zoom, 80);
        ASSERT_TRUE(doc->completo);
        EXPECT_EQ(doc->papel.id(), QPageSize::Letter);
        EXPECT_EQ(doc->orientacao, QPageLayout::Portrait);
        const int paginas = doc->numeroPaginas();
        EXPECT_EQ(paginas > 1, n > 0) << paginas;
        // Pages count from 1. The letterhead, title, footer texts and column headings must each
        // appear exactly once on every page, the last one included.
        for (int p = 1; p <= paginas; ++p) {
            SCOPED_TRACE(p);
            const QStringList t = textosColocados(doc->textos(p));
            for (const QString &nome : Timbre)
                EXPECT_EQ(t.count(nome), 1) << nome.toStdString();
            EXPECT_EQ(t.count(reg().tituloListagem), 1);
            EXPECT_EQ(t.count("Sistema Vendral"), 1);
            EXPECT_EQ(t.count("Emitido em: 13/12/2026"), 1);
            EXPECT_EQ(t.count(QStringLiteral("Pagina: %1").arg(p)), 1);
            EXPECT_EQ(t.count("Código"), 1);
            EXPECT_EQ(t.count("Nome"), 1);
            EXPECT_EQ(t.count("Comissão %"), categoria ? 1 : 0);
        }
        // The detail cells as one flat list, row after row. Row 1 gives "1", "ITEM 001 D'OESTE"
        // and, for categories, "1,50", so 130 rows make 260 or 390 texts. Comparing the whole list
        // proves the order and that no row is lost or repeated at a page break.
        QStringList esperado;
        for (int i = 1; i <= n; ++i) {
            esperado << QString::number(i) << QStringLiteral("ITEM %1 D'OESTE").arg(i, 3, 10, QLatin1Char('0'));
            if (categoria)
                esperado << QStringLiteral("%1,50").arg(i);
        }
        EXPECT_EQ(doc->textosDaBanda("Detalhe"), esperado);
        verificaTextosInteiros(*doc);
        const QStringList final = doc->textosDaBanda("Final");
        // Fatal, because the closing band is read by index below: first a line of at least 20
        // equals signs, then the closing words.
        ASSERT_EQ(final.size(), 3);
        EXPECT_EQ(final[1], "Final do Relatorio");
        EXPECT_TRUE(QRegularExpression("^={20,}$").match(final[0]).hasMatch());
        EXPECT_TRUE(textosColocados(doc->textos(paginas)).contains("Final do Relatorio"));
        // Releases the form before the next round empties the table under it.
        form.reset();
    }
}

// The end of Range is exclusive, so the indexes run from 0 to 6, and an entry added to registros()
// gets its cases without a change here. Cases are named like
// Sete/RegistroTest.ScreenAsDeclared/Cores.
INSTANTIATE_TEST_SUITE_P(Sete, RegistroTest, ::testing::Range(0, int(registros().size())), nomeDoCaso);

// ---- what differs --------------------------------------------------------------

class CategoriaProdutoTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loginAdmin();
    }
    void TearDown() override
    {
        form.reset();
        DbTest::TearDown();
    }
    // Without a commission the column gets NULL, bound as a null of type double; an explicit 0.0
    // is stored as zero, which is a different value.
    void categoria(int codigo, const QString &nome, const QVariant &comissao = {})
    {
        exec("INSERT INTO CATEG_PRODUTO (CTG_PRO_CODIGO, CTG_PRO_DESCRICAO, COMISSAO) VALUES (?, ?, ?)",
             {codigo, nome, comissao.isValid() ? comissao : QVariant(QMetaType(QMetaType::Double))});
    }
    // Keeps the concrete form type, unlike the shared fixture, which holds its forms through the
    // base class.
    void abre()
    {
        form = std::make_unique<TFrmCategoriaProduto>();
        form->show();
        QApplication::processEvents();
    }
    QString texto(const QString &nome) { return Ui::text(form.get(), nome); }
    std::unique_ptr<TFrmCategoriaProduto> form;
};

// Category 0 is protected by a check that comes before both the grant and the confirmation: a user
// without the delete grant and the administrator get the same notice. The other categories follow
// the usual rules.
TEST_F(CategoriaProdutoTest, CategoryZeroIsNeverDeleted)
{
    categoria(0, "SEM CATEGORIA");
    categoria(1, "CALCADOS");
    // Even for a user whose delete grant is "NAO".
    exec("INSERT INTO USUARIO (CODUSUARIO, NOME) VALUES (2, 'MARIA')");
    exec("INSERT INTO USUARIO_TELA (USU_TELA_CODIGO, USU_CODUSUARIO, CODTELA, DISPONIVEL) VALUES (900, 2, 22, 'SIM')");
    // Browsing is granted because the last part of the test moves with BtnUltimo as this user;
    // delete is the grant that says NAO.
    exec("INSERT INTO USUARIO_BOTOES (CODBOTOES, CODTELA, COD_USUARIOTELA, TAG_BOTAO, DISPONIVEL, CODIGO_USUARIO) "
         "VALUES (901, 22, 900, 1, 'SIM', 2)");
    exec("INSERT INTO USUARIO_BOTOES (CODBOTOES, CODTELA, COD_USUARIOTELA, TAG_BOTAO, DISPONIVEL, CODIGO_USUARIO) "
         "VALUES (907, 22, 900, 7, 'NAO', 2)");
    // The administrator comes last on purpose: the session stays on user 1 after the loop, and the
    // deletion that follows relies on it.
    for (const char *usuario : {"2", "1"}) {
        SCOPED_TRACE(usuario);
        sessao().EditCodUSU = usuario;
        sessao().EditNomeUSU = QString(usuario) == "1" ? "ADMIN" : "MARIA";
        abre();
        // Code 0 sorts first, so the form opens on it; if it did not, the click below would aim at
        // another category.
        ASSERT_EQ(texto("DBEdit1"), "0");
        dialogs->clear();
        Ui::click(form.get(), "BtnExcluir");
        EXPECT_EQ(dialogs->texts(), QStringList{"Categoria não pode ser excluida"});
        EXPECT_EQ(dialogs->shown()[0].kind, Dialogs::Kind::Info); // nothing asked
        EXPECT_EQ(scalar("SELECT COUNT(*) FROM CATEG_PRODUTO WHERE CTG_PRO_CODIGO = 0").toInt(), 1);
        EXPECT_EQ(texto("DBEdit1"), "0");
        form.reset();
    }
    // Other categories: the administrator deletes after confirming...
    abre();
    Ui::click(form.get(), "BtnProximo");
    dialogs->clear();
    dialogs->answerYes();
    Ui::click(form.get(), "BtnExcluir");
    EXPECT_EQ(dialogs->texts(), QStringList{"Deseja Excluir Este Registro?"});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CATEG_PRODUTO").toInt(), 1);

    // ...and a user without the delete grant is refused.
    categoria(1, "CALCADOS");
    sessao().EditCodUSU = "2";
    sessao().EditNomeUSU = "MARIA";
    // Opened again so that the form loads category 1, which was just put back by SQL.
    abre();
    Ui::click(form.get(), "BtnUltimo");
    dialogs->clear();
    Ui::click(form.get(), "BtnExcluir");
    EXPECT_EQ(dialogs->texts(), QStringList{mensagemSemPermissao("MARIA")});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CATEG_PRODUTO").toInt(), 2);
}

// Takes the commission through display, edit, a refused text and a new record. After each
// successful save the form must return to the first row, not stay on the record saved.
TEST_F(CategoriaProdutoTest, CommissionIsEditedAndSavingGoesBackToTheFirstRow)
{
    categoria(0, "SEM CATEGORIA", 0.0);
    categoria(1, "CALCADOS", 3.0);
    categoria(2, "ROUPAS", 4.0);
    abre();
    auto *comissao = Ui::find<QLineEdit>(form.get(), "DBEdit9");
    ASSERT_TRUE(comissao);
    EXPECT_EQ(comissao->toolTip(), "Percentual de Comissão - Se informa 0(zero) o vendedor passará a receber pela "
                                   "comissão da Categoria.");
    EXPECT_FALSE(comissao->isEnabled());

    Ui::click(form.get(), "BtnUltimo");
    EXPECT_EQ(texto("DBEdit9"), "4,00");
    // The grid shows the commission as the field does.
    const int coluna = form->tabela().modelo()->record().indexOf("COMISSAO");
    ASSERT_FALSE(form->DBGrid1->isColumnHidden(coluna));
    auto *delegate = qobject_cast<QStyledItemDelegate *>(form->DBGrid1->itemDelegateForColumn(coluna));
    ASSERT_TRUE(delegate);
    // Asks the delegate for the text it would paint. Row 2 is the third record, category 2, whose
    // 4.0 must read as it does in the field.
    EXPECT_EQ(delegate->displayText(form->DBGrid1->model()->index(2, coluna).data(), QLocale()), "4,00");
    Ui::click(form.get(), "BtnEditar");
    Ui::type(form.get(), "DBEdit9", "5,5");
    Ui::click(form.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{Gravado});
    // The comma typed in "5,5" is the decimal separator, so the stored number is 5.5.
    EXPECT_DOUBLE_EQ(scalar("SELECT COMISSAO FROM CATEG_PRODUTO WHERE CTG_PRO_CODIGO = 2").toDouble(), 5.5);
    EXPECT_EQ(texto("DBEdit1"), "0"); // back on the first row
    EXPECT_EQ(form->DBGrid1->currentIndex().row(), 0);

    // A new category: the commission can be typed, and text is refused.
    dialogs->clear();
    Ui::click(form.get(), "BtnNovo");
    EXPECT_EQ(texto("DBEdit1"), "3");
    Ui::type(form.get(), "DBEdit2", "bolsas");
    Ui::type(form.get(), "DBEdit9", "dez");
    Ui::click(form.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{"dez NÃO é um número válido."});
    // The refusal stores nothing, so the three categories set up at the start are still the only
    // ones.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CATEG_PRODUTO").toInt(), 3);
    dialogs->clear();
    // The form is still editing the same new record after the refusal: only the commission is
    // typed again, and the description entered before is saved with it.
    Ui::type(form.get(), "DBEdit9", "10");
    Ui::click(form.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{Gravado});
    EXPECT_DOUBLE_EQ(scalar("SELECT COMISSAO FROM CATEG_PRODUTO WHERE CTG_PRO_CODIGO = 3").toDouble(), 10.0);
    EXPECT_EQ(scalar("SELECT CTG_PRO_DESCRICAO FROM CATEG_PRODUTO WHERE CTG_PRO_CODIGO = 3").toString(), "BOLSAS");
    EXPECT_EQ(texto("DBEdit1"), "0");
}

class TipoProdutoTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loginAdmin();
    }
    void TearDown() override
    {
        form.reset();
        DbTest::TearDown();
    }
    std::unique_ptr<TFrmTipoProduto> form;
};

// The second grid of this form is for reference only. It must load all tax situations, stand on
// the last one and ignore clicks, and it must keep its lock while new and cancel switch the rest
// of the form.
TEST_F(TipoProdutoTest, TaxSituationsAreShownReadOnlyOnTheirLastRow)
{
    for (const auto &[codigo, descricao] : std::vector<std::pair<QString, QString>>{
             {"F", "SUBSTITUICAO TRIBUTARIA"}, {"I", "ISENTO"}, {"T17", "TRIBUTADO 17%"}})
        exec("INSERT INTO TIPO_TRIBUTO (TT_CODIGO, TT_DESCRICAO, TT_COD_NF, TT_CFOP_NF, TT_ICMS_NF_PJ) "
             "VALUES (?, ?, '000', '5102', 17)",
             {codigo, descricao});
    exec("INSERT INTO TIPO_PRODUTO (TP_CODIGO, TP_DESCRICAO) VALUES (1, 'REVENDA')");
    form = std::make_unique<TFrmTipoProduto>();
    form->show();
    QApplication::processEvents();

    auto *grupo = Ui::find<QGroupBox>(form.get(), "GroupBox1");
    ASSERT_TRUE(grupo);
    EXPECT_EQ(grupo->title(), "<  Consulta Situação Tributária  >");
    QTableView *grade = form->DBGrid2;
    // Kept as a lambda because the same two properties are checked again after each change of
    // mode.
    auto somenteConsulta = [grade] {
        return grade->focusPolicy() == Qt::NoFocus
               && grade->editTriggers() == QAbstractItemView::NoEditTriggers;
    };
    EXPECT_TRUE(somenteConsulta());
    QStringList titulos;
    for (int c = 0; c < grade->model()->columnCount(); ++c)
        titulos << grade->model()->headerData(c, Qt::Horizontal).toString();
    // Compared literally, odd characters included. TT_ICMS_NF_PF is a field name that appears as
    // the heading itself.
    EXPECT_EQ(titulos, (QStringList{"Sit._ECF", "Descrição SIT.PAF/ECF", "Sit._NFE", "Descrição SIT.NFE", "CFOP",
                                    "ICMS PJ", "TT_ICMS_NF_PF", "DESC¨% PJ", "DESC¨% PF", "% Agregação",
                                    "Cod (N) NFE"}));
    ASSERT_EQ(grade->model()->rowCount(), 3);
    EXPECT_EQ(grade->currentIndex().row(), 2);
    EXPECT_EQ(grade->model()->index(2, 0).data().toString(), "T17");
    EXPECT_EQ(QApplication::focusWidget(), form->BtnNovo);

    // A click on the tax grid changes nothing.
    QTest::mouseClick(grade->viewport(), Qt::LeftButton, {}, grade->visualRect(grade->model()->index(0, 0)).center());
    EXPECT_EQ(grade->currentIndex().row(), 2);

    // New and cancel lock and unlock the fields, never the tax grid.
    Ui::click(form.get(), "BtnNovo");
    EXPECT_TRUE(somenteConsulta());
    EXPECT_FALSE(form->DBGrid1->isEnabled());
    Ui::click(form.get(), "BtnCancelar");
    EXPECT_TRUE(somenteConsulta());
    EXPECT_TRUE(form->DBGrid1->isEnabled());
    // Cancelling the new record leaves only the product type inserted at the start.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM TIPO_PRODUTO").toInt(), 1);

    // Shown again, it reads the tax situations again.
    exec("INSERT INTO TIPO_TRIBUTO (TT_CODIGO, TT_DESCRICAO) VALUES ('N', 'NAO TRIBUTADO')");
    // Hiding and showing the same form is what triggers the new read. The grid then has 3 + 1 = 4
    // rows and stands on index 3, again the last.
    form->hide();
    form->show();
    QApplication::processEvents();
    EXPECT_EQ(grade->model()->rowCount(), 4);
    EXPECT_EQ(grade->currentIndex().row(), 3);
    EXPECT_TRUE(dialogs->texts().isEmpty());
}

// Uses no database fixture, as the forms are created but never shown. Repeated calls to an
// accessor must return the same form, and a deleted form must be replaced on the next call.
TEST(FormulariosUnicos, EachRegisterIsCreatedOnceAndKept)
{
    EXPECT_EQ(FrmMarcas(), FrmMarcas());
    EXPECT_EQ(FrmCores(), FrmCores());
    // The two accessors return different classes, so both pointers are brought to QWidget before
    // they are compared.
    EXPECT_NE(static_cast<QWidget *>(FrmCargos()), static_cast<QWidget *>(FrmCategoriaCliente()));
    EXPECT_EQ(tagOf(FrmTipoProduto()), 59);
    EXPECT_EQ(tagOf(FrmSubCategoriaProduto()), 23);
    EXPECT_EQ(tagOf(FrmCategoriaProduto()), 22);
    delete FrmMarcas();
    // Checks only that a form comes back; comparing addresses would prove nothing, since the
    // allocator may reuse the freed one.
    EXPECT_TRUE(FrmMarcas()); // created again after it was freed
}

// Renders the registers to PNGs under $VENDRAL_SHOTS (skipped when unset).
TEST_F(TipoProdutoTest, Screenshots)
{
    const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
    // An empty value counts as unset too, since the folder name is put in front of each file name.
    if (pasta.isEmpty())
        GTEST_SKIP() << "VENDRAL_SHOTS not set";
    exec("INSERT INTO TIPO_TRIBUTO (TT_CODIGO, TT_DESCRICAO, TT_COD_NF, TT_DESCRI_NF, TT_CFOP_NF, TT_ICMS_NF_PJ, "
         "TT_ICMS_NF_PF) VALUES ('T17', 'TRIBUTADO 17%', '000', 'TRIBUTADA INTEGRALMENTE', '5102', 17, 17)");
    exec("INSERT INTO TIPO_TRIBUTO (TT_CODIGO, TT_DESCRICAO, TT_COD_NF, TT_DESCRI_NF, TT_CFOP_NF) "
         "VALUES ('F', 'SUBSTITUICAO', '060', 'ICMS COBRADO ANTERIORMENTE', '5405')");
    // The second item is the column prefix, so MAR gives MAR_CODIGO and MAR_DESCRICAO. COALESCE
    // turns the NULL maximum of an empty table into 0, so the three MARCA rows get the codes 1, 2
    // and 3.
    for (const auto &[t, c, d] : std::vector<std::tuple<QString, QString, QString>>{
             {"TIPO_PRODUTO", "TP", "REVENDA"}, {"TIPO_PRODUTO", "TP", "INDUSTRIALIZADO"},
             {"MARCA", "MAR", "D'AVILA"}, {"MARCA", "MAR", "NIKE"}, {"MARCA", "MAR", "ADIDAS DO BRASIL"}})
        exec(QStringLiteral("INSERT INTO %1 (%2_CODIGO, %2_DESCRICAO) SELECT COALESCE(MAX(%2_CODIGO), 0) + 1, ? FROM %1")
                 .arg(t, c),
             {d});
    // Without a column list, the values rely on the table having just these three columns in this
    // order: code, description, commission.
    exec("INSERT INTO CATEG_PRODUTO VALUES (0, 'SEM CATEGORIA', 0)");
    exec("INSERT INTO CATEG_PRODUTO VALUES (1, 'CALÇADOS', 2.5)");
    form = std::make_unique<TFrmTipoProduto>();
    form->show();
    QApplication::processEvents();
    EXPECT_TRUE(Ui::grab(form.get(), pasta + "/tipoproduto.png"));
    // This form and the category form below live on the stack, so both are gone before TearDown
    // runs.
    TFrmMarcas marcas;
    marcas.show();
    QApplication::processEvents();
    Ui::click(&marcas, "BtnProximo");
    EXPECT_TRUE(Ui::grab(&marcas, pasta + "/marcas.png"));
    TFrmCategoriaProduto categoria;
    categoria.show();
    QApplication::processEvents();
    // Edit mode unlocks the fields, so the picture shows them enabled; it is cancelled again
    // before the listing is printed.
    Ui::click(&categoria, "BtnEditar");
    EXPECT_TRUE(Ui::grab(&categoria, pasta + "/categoria.png"));
    Ui::click(&categoria, "BtnCancelar");
    // Set up before the BtnImprimir click at the end, which does not return until this handler
    // closes the preview.
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *preview = static_cast<RelatorioPreview *>(w);
            preview->terminaPaginacao();
            // The preview opens maximized, so it is given a fixed size to keep the picture
            // independent of the screen; the events are then processed so that the new layout is
            // in place before the grab.
            preview->resize(1024, 768);
            QApplication::processEvents();
            EXPECT_TRUE(Ui::grab(preview, pasta + "/categoria-listagem.png"));
            preview->close();
        },
        "RelatorioPreview");
    Ui::click(&categoria, "BtnImprimir");
}

} // namespace
