// The title filter and the title search: each situation choice and each
// filter over a small set of titles, the order by due date, typed values
// matched literally or refused with a message, and the search window
// (locked kind, presets, "&Confirmar", its messages).
#include "finance/FixtureTitulos.h"

#include "finance/titles/logic/FiltroTitulos.h"
#include "finance/titles/screens/TFrmFiltroConta.h"

#include "core/Sql.h"
#include "ui/search/ListaPesquisa.h"

#include <QCheckBox>
#include <QSqlQueryModel>
#include <QTableView>

namespace {

// The filter is tested twice over: directly, where busca() turns a FiltroTitulos into a condition
// and runs its query, and later through the search window. Both use the titles set up here, which
// differ in due date, situation and the column each filter reads, so an expected list of codes
// shows at once which titles a filter let through. Changing one title can therefore shift the
// results of many tests.
class FiltroTitulosTest : public TitulosTest {
protected:
    void SetUp() override
    {
        TitulosTest::SetUp();
        exec("INSERT INTO TBANCOS (CONTROLE, BANCO) VALUES (60, 'BANCO UM')");
        // Kind 1 (suppliers) and kind 4 (clients), due dates out of code order.
        tituloDe(1, Fornecedor, {{"CONT_CODFORNECEDOR", 10}, {"CONT_DATAVENCIMENTO", QDate(2026, 12, 20)},
                                 {"CONT_AGENCIA", "AG 50% CENTRO"}, {"CONT_CODBANCO", 60}, {"CONT_TIPODOC", "NF"},
                                 {"CONT_NUMERODOC", "D'AVILA 1"}, {"CONT_ESPECIFICACAO", 1}, {"CONT_CODCOBRANCA", 2}});
        // This agency differs from that of title 1 only in having 0 where the other has %. If a
        // typed "50%" acted as a wildcard, "AG 500 CENTRO" would be found as well.
        tituloDe(2, Fornecedor, {{"CONT_CODFORNECEDOR", 11}, {"CONT_DATAVENCIMENTO", QDate(2026, 12, 5)},
                                 {"CONT_SITUACAO", "Paga"}, {"CONT_DATAPAGA", QDate(2026, 12, 6)},
                                 {"CONT_AGENCIA", "AG 500 CENTRO"}, {"CONT_TIPODOC", "DP"},
                                 {"CONT_CONTA_CORR", "123-4"}, {"CONT_NUMCHEQUE", "CH9"}}) ;
        // The highest code but one of the suppliers' first four has the earliest due date, so a
        // list in code order cannot pass for one in date order.
        tituloDe(3, Fornecedor, {{"CONT_CODFORNECEDOR", 10}, {"CONT_DATAVENCIMENTO", QDate(2026, 11, 1)},
                                 {"CONT_SITUACAO", "Cancelada"}, {"CONT_TRANSPORTRA", 20},
                                 {"CONT_DATAEMISSAO", QDate(2026, 10, 1)}, {"CONT_CODEMPRESA", 2}});
        tituloDe(4, Fornecedor, {{"CONT_CODFORNECEDOR", 11}, {"CONT_DATAVENCIMENTO", QDate(2026, 12, 1)},
                                 {"CONT_SITUACAO", "Devolvido"}, {"CONT_CODFUNCIONARIO", 30},
                                 {"CONT_CODBARRAS", "0012"}, {"NOSSO_NUMERO", "77"}, {"CONT_CODVENDA", 50},
                                 {"CONT_DT_DEPOSITO1", QDate(2026, 12, 2)}});
        tituloDe(5, Cliente, {{"CONT_CODCLIENTE", 40}, {"CONT_DATAVENCIMENTO", QDate(2026, 12, 10)}});
        tituloDe(6, Cliente, {{"CONT_CODCLIENTE", 41}, {"CONT_DATAVENCIMENTO", QDate(2026, 12, 9)}});
        // Title 7 shares supplier and due date with title 1, which makes the code decide their
        // order.
        tituloDe(7, Fornecedor, {{"CONT_CODFORNECEDOR", 10}, {"CONT_DATAVENCIMENTO", QDate(2026, 12, 20)}});
        // A title naming a client that does not exist shows nowhere.
        tituloDe(8, Fornecedor, {{"CONT_CODCLIENTE", 999}});
    }

    std::vector<int> busca(const FiltroTitulos &f)
    {
        // valor() is taken without asking whether the filter was accepted, so this helper is for
        // filters that should pass. Tests of refusals call condicaoTitulos() themselves.
        const CondicaoTitulos c = condicaoTitulos(f).valor();
        // The condition's values are handed over beside the SQL text and not inside it. The codes
        // are kept in the order the query delivers them, so comparisons cover the sorting too.
        QSqlQuery q = Sql::consulta(db(), sqlConsultaTitulos(c), c.valores);
        std::vector<int> r;
        while (q.next())
            r.push_back(q.value(0).toInt());
        return r;
    }
};

TEST_F(FiltroTitulosTest, EachSituationChoiceListsItsTitlesByDueDate)
{
    // An empty situation means the open titles, the same as "Nao Paga". "Ativo" leaves out the
    // cancelled title 3 but keeps the returned and the paid one. By due date the full list runs
    // 01/11, 01/12, 05/12 and twice 20/12, hence 3, 4, 2, 1, 7.
    const std::vector<std::pair<QString, std::vector<int>>> casos{
        {"", {1, 7}}, // the open titles; one due date: by code
        {"Nao Paga", {1, 7}},
        {"Paga", {2}},
        {"Cancelada", {3}},
        {"Ativo", {4, 2, 1, 7}},
        {"Todos", {3, 4, 2, 1, 7}},
    };
    for (const auto &[situacao, codigos] : casos) {
        SCOPED_TRACE(situacao.toStdString());
        FiltroTitulos f;
        // Restricting the kind keeps the clients' titles 5 and 6 out. Title 8 is of this kind too,
        // yet is in none of the lists.
        f.especieConta = Fornecedor;
        f.situacao = situacao;
        EXPECT_EQ(busca(f), codigos);
    }
    FiltroTitulos f;
    // An unknown situation is refused instead of being ignored, which would have listed titles
    // nobody asked for.
    f.situacao = "Quitada";
    const Resultado<CondicaoTitulos> quitada = condicaoTitulos(f);
    ASSERT_FALSE(quitada.ok());
    EXPECT_EQ(quitada.recusa().mensagem, QStringLiteral("Situação desconhecida: \"Quitada\"."));
}

TEST_F(FiltroTitulosTest, EachFilterNarrowsTheSearch)
{
    using F = std::function<void(FiltroTitulos &)>;
    // Periods include both ends: 01/12 to 09/12 finds titles 4 and 6, due on exactly those days,
    // and a one-day payment period finds title 2. Blanks around a typed code are dropped, as " 2 "
    // shows. The agency matches any part of the text. Two filters must both hold: supplier 10
    // within the suppliers' kind gives 3, 1 and 7.
    const std::vector<std::tuple<const char *, F, std::vector<int>>> casos{
        {"tipo", [](FiltroTitulos &f) { f.tipoConta = 2; }, {6, 5}},
        {"especie", [](FiltroTitulos &f) { f.especieConta = Cliente; }, {6, 5}},
        {"controle", [](FiltroTitulos &f) { f.codigoConta = " 2 "; }, {2}},
        {"fornecedor", [](FiltroTitulos &f) { f.fornecedor = 11; }, {4, 2}},
        {"transportadora", [](FiltroTitulos &f) { f.transportadora = 20; }, {3}},
        {"funcionario", [](FiltroTitulos &f) { f.funcionario = 30; }, {4}},
        {"cliente", [](FiltroTitulos &f) { f.cliente = 40; }, {5}},
        {"banco", [](FiltroTitulos &f) { f.banco = 60; }, {1}},
        {"agencia", [](FiltroTitulos &f) { f.agencia = "50%"; }, {1}},
        {"agencia trecho", [](FiltroTitulos &f) { f.agencia = "CENTRO"; }, {2, 1}},
        {"conta", [](FiltroTitulos &f) { f.numeroConta = "123-4"; }, {2}},
        {"cheque", [](FiltroTitulos &f) { f.numeroCheque = "CH9"; }, {2}},
        {"barras", [](FiltroTitulos &f) { f.codigoBarras = "0012"; }, {4}},
        {"tipo doc", [](FiltroTitulos &f) { f.tipoDoc = "DP"; }, {2}},
        {"documento com aspa", [](FiltroTitulos &f) { f.numeroDoc = "D'AVILA 1"; }, {1}},
        {"nosso numero", [](FiltroTitulos &f) { f.nossoNumero = "77"; }, {4}},
        {"venda", [](FiltroTitulos &f) { f.codigoVenda = "50"; }, {4}},
        {"vencimento", [](FiltroTitulos &f) { f.vencimento = PeriodoTitulos{{2026, 12, 1}, {2026, 12, 9}}; }, {4, 2, 6}},
        {"pagamento", [](FiltroTitulos &f) { f.pagamento = PeriodoTitulos{{2026, 12, 6}, {2026, 12, 6}}; }, {2}},
        {"emissao", [](FiltroTitulos &f) { f.emissao = PeriodoTitulos{{2026, 9, 1}, {2026, 10, 31}}; }, {3}},
        {"especificacao", [](FiltroTitulos &f) { f.especificacao = 1; }, {1}},
        {"cobranca", [](FiltroTitulos &f) { f.cobranca = 2; }, {1}},
        {"deposito", [](FiltroTitulos &f) { f.deposito = PeriodoTitulos{{2026, 12, 1}, {2026, 12, 3}}; }, {4}},
        {"empresa", [](FiltroTitulos &f) { f.empresa = 2; }, {3}},
        {"dois filtros", [](FiltroTitulos &f) { f.fornecedor = 10; f.especieConta = Fornecedor; }, {3, 1, 7}},
    };
    for (const auto &[nome, aplica, codigos] : casos) {
        SCOPED_TRACE(nome);
        FiltroTitulos f;
        // The default situation would hide the paid, cancelled and returned titles, so it is
        // opened up to let each filter work on the full set.
        f.situacao = SituacaoFiltro::Todos;
        aplica(f);
        EXPECT_EQ(busca(f), codigos);
    }
}

TEST_F(FiltroTitulosTest, TypedTextIsMatchedLiterallyOrRefusedWithAMessage)
{
    FiltroTitulos f;
    f.situacao = SituacaoFiltro::Todos;
    // Pasted into the SQL, this text would make the condition true for every row. As a bound value
    // it is merely a document number that no title has.
    f.numeroDoc = "' OR 1=1 --";
    EXPECT_TRUE(busca(f).empty());
    // The filter is cleared before the next one is set. Left in place it would keep the result
    // empty by itself, and the check on "_" would prove nothing.
    f.numeroDoc.reset();
    // In a LIKE pattern "_" stands for any one character and would find each agency that is filled
    // in; taken literally it finds none.
    f.agencia = "_";
    EXPECT_TRUE(busca(f).empty());
    f.agencia.reset();

    // 99999999999 is all digits but larger than a 32-bit integer, whose maximum is 2147483647, so
    // it gets the same message as text. A period with a missing start counts as an invalid date,
    // and one that ends before it starts has a message of its own.
    const std::vector<std::pair<std::function<void(FiltroTitulos &)>, QString>> recusas{
        {[](FiltroTitulos &x) { x.codigoConta = "1 OR 1=1"; }, "O controle da conta deve ser um número inteiro: \"1 OR 1=1\"."},
        {[](FiltroTitulos &x) { x.codigoVenda = "5%"; }, "O código da venda deve ser um número inteiro: \"5%\"."},
        {[](FiltroTitulos &x) { x.codigoConta = "99999999999"; },
         "O controle da conta deve ser um número inteiro: \"99999999999\"."},
        {[](FiltroTitulos &x) { x.vencimento = PeriodoTitulos{QDate(), QDate(2026, 1, 1)}; },
         "Data inválida no período de vencimento."},
        {[](FiltroTitulos &x) { x.pagamento = PeriodoTitulos{{2026, 2, 1}, {2026, 1, 1}}; },
         "O período de pagamento termina antes de começar."},
    };
    for (const auto &[aplica, mensagem] : recusas) {
        FiltroTitulos x;
        aplica(x);
        const Resultado<CondicaoTitulos> r = condicaoTitulos(x);
        // A wrongly accepted filter ends the test here, before recusa() is read from a result that
        // has no refusal.
        ASSERT_FALSE(r.ok()) << "accepted: " << mensagem.toStdString();
        EXPECT_EQ(r.recusa().mensagem, mensagem);
    }
}

// ---------------------------------------------------------------- the window

class ConsultaConta : public FiltroTitulosTest {
protected:
    // Shows the search with `preset`, lets `age` act on it, and returns what it confirmed.
    std::optional<int> consulta(const FiltroTitulos &preset, const std::function<void(TFrmFiltroConta *)> &age)
    {
        // escolhe() does not return until the window closes, so the handler is set first and `age`
        // runs while the window is open. `age` must close it, through BitBtn2 or BitBtn3, or the
        // call would never come back. The cast relies on the class name given to quandoModal.
        Ui::quandoModal([&](QWidget *w) { age(static_cast<TFrmFiltroConta *>(w)); }, "TFrmFiltroConta");
        return TFrmFiltroConta::escolhe(nullptr, preset);
    }
    static std::vector<int> grade(TFrmFiltroConta *f)
    {
        auto *g = Ui::find<QTableView>(f, "DBGrid1");
        std::vector<int> r;
        // Reads the codes from column 0 of the model, from top to bottom, so the list shows the
        // order on the screen as well.
        for (int i = 0; i < g->model()->rowCount(); ++i)
            r.push_back(g->model()->index(i, 0).data().toInt());
        return r;
    }
};

TEST_F(ConsultaConta, OpensOnTheOpenTitlesOfTheLockedKindAndConfirmsTheChosenOne)
{
    FiltroTitulos preset;
    preset.especieConta = Fornecedor;
    const std::optional<int> r = consulta(preset, [&](TFrmFiltroConta *f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("VENDRAL - Consulta Conta"));
        EXPECT_TRUE(Ui::find<QCheckBox>(f, "ChEspecieConta")->isChecked());
        // The kind given by the opener is ticked but locked, both the box and the list, so the
        // user cannot leave it.
        EXPECT_FALSE(Ui::findWidget(f, "ChEspecieConta")->isEnabled());
        EXPECT_FALSE(Ui::findWidget(f, "DBLookupEspecieConta")->isEnabled());
        EXPECT_EQ(Ui::text(f, "Data1"), QStringLiteral("13/12/2026"));
        EXPECT_EQ(grade(f), (std::vector<int>{1, 7}));
        auto *g = Ui::find<QTableView>(f, "DBGrid1");
        EXPECT_EQ(g->model()->columnCount(), 12);
        const QStringList titulos{"Controle", "Fornecedor", "Cliente", "Espécie Conta", "Principal", "Vencimento",
                                  "Situacao", "Documento", "Dta Pag", "Vl Pago", "Historico", "Nosso Numero"};
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(g->model()->headerData(i, Qt::Horizontal).toString(), titulos[i]);
        // Row 0 is title 1, due on 20/12/2026; title 7 has the same date and comes second by its
        // code.
        EXPECT_EQ(g->model()->index(0, 1).data().toString(), QStringLiteral("ACME COMERCIO LTDA"));
        EXPECT_EQ(g->model()->index(0, 4).data().toString(), QStringLiteral("10,00"));
        EXPECT_EQ(g->model()->index(0, 5).data().toString(), QStringLiteral("20/12/2026"));

        // "Todos" unticks the situation; any other choice ticks it again.
        auto *situacao = Ui::find<QComboBox>(f, "ComboSituacao");
        // The choice is made first and BitBtn1 runs the search with it, so the grid is read after
        // the click.
        situacao->setCurrentText("Todos");
        Ui::click(f, "BitBtn1");
        EXPECT_FALSE(Ui::find<QCheckBox>(f, "ChSituacao")->isChecked());
        EXPECT_EQ(grade(f), (std::vector<int>{3, 4, 2, 1, 7}));
        situacao->setCurrentText("Paga");
        Ui::click(f, "BitBtn1");
        EXPECT_TRUE(Ui::find<QCheckBox>(f, "ChSituacao")->isChecked());
        EXPECT_EQ(grade(f), (std::vector<int>{2}));
        // "Paga" left one row in the grid. Confirming without picking a row returns that title,
        // which is why the call below yields 2.
        Ui::click(f, "BitBtn2");
    });
    EXPECT_EQ(r, std::optional<int>(2));
}

TEST_F(ConsultaConta, TheClientPresetListsThatClientsOpenReceivables)
{
    FiltroTitulos preset;
    preset.especieConta = Cliente;
    preset.tipoConta = 2;
    preset.cliente = 41;
    consulta(preset, [&](TFrmFiltroConta *f) {
        EXPECT_TRUE(Ui::find<QCheckBox>(f, "ChCliente")->isChecked());
        EXPECT_EQ(Ui::find<QComboBox>(f, "DBLookupCliente")->currentText(), QStringLiteral("BRUNO"));
        EXPECT_EQ(grade(f), (std::vector<int>{6}));
        // BitBtn3 closes the window without a choice.
        Ui::click(f, "BitBtn3");
    });
    // The next opener starts without the client tick.
    FiltroTitulos outro;
    outro.especieConta = Cliente;
    consulta(outro, [&](TFrmFiltroConta *f) {
        EXPECT_FALSE(Ui::find<QCheckBox>(f, "ChCliente")->isChecked());
        // Both clients' titles are back, 6 before 5 because it is due a day earlier, on 09/12.
        EXPECT_EQ(grade(f), (std::vector<int>{6, 5}));
        Ui::click(f, "BitBtn3");
    });
}

TEST_F(ConsultaConta, MessagesForAnEmptyResultAndForFiltersLeftEmpty)
{
    FiltroTitulos preset;
    // A kind without titles gives an empty grid, so there is nothing to confirm.
    preset.especieConta = Venda; // no titles
    const std::optional<int> r = consulta(preset, [&](TFrmFiltroConta *f) {
        EXPECT_TRUE(grade(f).empty());
        // Confirming an empty list shows the message and leaves the window open, so the user can
        // change the filters.
        Ui::click(f, "BitBtn2");
        EXPECT_EQ(dialogs->texts(), QStringList{"Nenhuma conta selecionada!!"});
        EXPECT_TRUE(f->isVisible());

        const std::vector<std::pair<const char *, QString>> casos{
            {"ChCliente", "Escolha um item em \"Cliente\" ou desmarque esse filtro."},
            {"ChBanco", "Escolha um item em \"Banco\" ou desmarque esse filtro."},
            {"ChVenda", "Informe o valor de \"Código Venda\" ou desmarque esse filtro."},
        };
        // Each box is ticked with its field still empty and unticked again afterwards, since a box
        // left ticked could answer in place of the next one.
        for (const auto &[caixa, mensagem] : casos) {
            dialogs->clear();
            auto *ch = Ui::find<QCheckBox>(f, caixa);
            ch->setChecked(true);
            Ui::click(f, "BitBtn1");
            EXPECT_EQ(dialogs->texts(), QStringList{mensagem});
            ch->setChecked(false);
        }
        dialogs->clear();
        Ui::find<QCheckBox>(f, "ChDataVencimento")->setChecked(true);
        // 31/02 looks like a date but is not in the calendar, so the search is refused and no
        // other day is put in its place.
        Ui::find<QLineEdit>(f, "Data1")->setText("31/02/2026");
        Ui::click(f, "BitBtn1");
        EXPECT_EQ(dialogs->texts(), QStringList{"Data inválida no período de vencimento."});
        // F1 replaces the bad text with the current day, the same date the field opens with.
        Ui::key(Ui::findWidget(f, "Data1"), Qt::Key_F1);
        EXPECT_EQ(Ui::text(f, "Data1"), QStringLiteral("13/12/2026"));
        Ui::click(f, "BitBtn3");
    });
    // Leaving through BitBtn3 gives an empty optional, which callers can tell apart from a chosen
    // code.
    EXPECT_FALSE(r);
}

// A ticked filter left without a value is refused on its own field: the
// message as information, the focus on the control to fill, the titles
// listed before left as they were; the first such field is the one named.
TEST_F(ConsultaConta, AFilterLeftEmptyIsRefusedOnItsField)
{
    struct Caso {
        QStringList caixas;
        const char *campo;
        QString mensagem;
    };
    // The last case ticks Filial first and Banco last, yet the message names Banco. The order of
    // the checks decides which field is reported, not the order in which the boxes were ticked.
    const std::vector<Caso> casos{
        {{"ChFornecedor"}, "DBLookupFornecedor", "Escolha um item em \"Fornecedor\" ou desmarque esse filtro."},
        {{"ChCodigoConta"}, "EditCodigoConta", "Informe o valor de \"Por Controle\" ou desmarque esse filtro."},
        {{"ChCobranca"}, "DBLookupCobranca", "Escolha um item em \"Cobrança\" ou desmarque esse filtro."},
        {{"ChFilial"}, "DBLookupComboEmpresa", "Escolha um item em \"Filial\" ou desmarque esse filtro."},
        {{"ChFilial", "ChVenda", "ChBanco"}, "DBLookupBanco", "Escolha um item em \"Banco\" ou desmarque esse filtro."},
    };
    FiltroTitulos preset;
    preset.especieConta = Fornecedor;
    consulta(preset, [&](TFrmFiltroConta *f) {
        ASSERT_EQ(grade(f), (std::vector<int>{1, 7}));
        for (const Caso &c : casos) {
            SCOPED_TRACE(c.campo);
            for (const QString &caixa : c.caixas)
                Ui::find<QCheckBox>(f, caixa)->setChecked(true);
            Ui::find<QComboBox>(f, "ComboSituacao")->setCurrentText("Todos");
            dialogs->clear();
            Ui::click(f, "BitBtn1");
            // The size is asserted first because the lines below read entry 0.
            ASSERT_EQ(dialogs->shown().size(), 1u);
            EXPECT_EQ(dialogs->shown()[0].kind, Dialogs::Kind::Info);
            EXPECT_EQ(dialogs->shown()[0].text, c.mensagem);
            // focusWidget() is asked of the window itself, so it names the field that has its
            // focus even when another window is active.
            EXPECT_EQ(f->focusWidget(), Ui::findWidget(f, QString::fromLatin1(c.campo)));
            EXPECT_EQ(grade(f), (std::vector<int>{1, 7}));
            EXPECT_TRUE(f->isVisible());
            // Boxes and situation go back to where they were, so the next case starts from the
            // same state and meets just its own empty filters.
            for (const QString &caixa : c.caixas)
                Ui::find<QCheckBox>(f, caixa)->setChecked(false);
            Ui::find<QComboBox>(f, "ComboSituacao")->setCurrentText("Nao Paga");
        }
        Ui::click(f, "BitBtn3");
    });
}

TEST_F(ConsultaConta, Screenshot)
{
    const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
    // No pictures are made unless a folder is named, and the skip shows up in the test report.
    if (pasta.isEmpty())
        GTEST_SKIP() << "VENDRAL_SHOTS not set";
    // A client with a name as long as the register takes.
    exec("INSERT INTO CLIENTE (COD_CLI, NOME_CLI, CREDITO, CIDADE) VALUES (42, "
         "'MARIA APARECIDA DOS SANTOS OLIVEIRA DE ALBUQUERQUE', 0, 'ITU')");
    // The long name needs a title of its own, because the grid lists titles and would not show a
    // client without one.
    tituloDe(9, Cliente, {{"CONT_CODCLIENTE", 42}, {"CONT_DATAVENCIMENTO", QDate(2026, 12, 11)}});
    const std::pair<int, const char *> telas[] = {{Fornecedor, "/filtroconta.png"},
                                                  {Cliente, "/filtroconta-clientes.png"}};
    // One picture is taken for each kind, with its own preset, since the long client name appears
    // only in the clients' list.
    for (const auto &[especie, arquivo] : telas) {
        FiltroTitulos preset;
        preset.especieConta = especie;
        consulta(preset, [&](TFrmFiltroConta *f) {
            f->resize(1024, 768);
            QApplication::processEvents();
            EXPECT_TRUE(Ui::grab(f, pasta + arquivo));
            Ui::click(f, "BitBtn3");
        });
    }
}

} // namespace
