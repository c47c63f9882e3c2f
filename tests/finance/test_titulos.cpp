// The direct finance entry driven through its window: the placeholder
// title on opening, each linkage's party pair and account headings, a new
// title's values, the save checks in order, edit, cancelling, moving within
// the kind, the credit warnings, "&Localizar", "&Baixar" and the F8 searches.
#include "finance/FixtureTitulos.h"

#include "finance/titles/logic/Titulos.h"
#include "finance/titles/screens/TFrmFiltroConta.h"

#include "core/Clock.h"
#include "support/Operacao.h"
#include "ui/program/RegistroTelas.h"
#include "ui/search/TFrmPesquisa.h"

#include <QGroupBox>
#include <QSqlQueryModel>
#include <QTableView>

namespace {

// This text ends in one exclamation mark, and the comparisons are exact.
const QString Gravado = QStringLiteral("Registro Atualizado com Sucesso!");

class ContaGenerica : public TitulosTest {
protected:
    // A new title of kind 1 that passes every check but the ones a case undoes.
    void preencheValido(QWidget *f)
    {
        // The window must already be open on kind 1. The title is left in entry and unsaved, so
        // the caller can spoil a value before pressing BtnGravar.
        clica(f, "BtnNovo");
        digita(f, "DBEditFornecedor", "10");
        // The plan is chosen before the heading because a plan can bring its own heading, as
        // BOLETO does with ALUGUEL. Chosen afterwards, COMPRAS stands.
        escolhe(f, "DBLookupCobranca", "A VISTA");
        escolhe(f, "DBLookupEspecificacao", "COMPRAS");
        digita(f, "EditValor", "150,25");
    }
};

TEST_F(ContaGenerica, OpensOnThePlaceholderTitleWithEditAndCancelInert)
{
    // Title 5 exists before the window opens, so showing 0 is a choice of the window and not the
    // result of an empty table.
    tituloDe(5, Fornecedor, {{"CONT_CODFORNECEDOR", 10}});
    auto f = abreEspecie(Fornecedor);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("VENDRAL - Lançamento Direto Financeiro"));
    EXPECT_EQ(texto(f.get(), "EditControle"), QStringLiteral("0"));
    EXPECT_FALSE(Ui::find<QGroupBox>(f.get(), "GroupBoxVinculacao")->isEnabled());
    EXPECT_FALSE(Ui::find<QWidget>(f.get(), "Panel4")->isEnabled());

    // Both buttons must do nothing on title 0: no entry starts, no question is asked, and its
    // situation stays null.
    clica(f.get(), "BtnEditar");
    EXPECT_FALSE(f->emEntrada());
    clica(f.get(), "BtnExcluir");
    EXPECT_TRUE(dialogs->texts().isEmpty());
    EXPECT_TRUE(scalar("SELECT CONT_SITUACAO FROM CONTA WHERE CONT_CODIGO = 0").isNull());

    // The next title of the kind has its party group (and its arrows) enabled.
    EXPECT_FALSE(Ui::findWidget(f.get(), "SpeedButton1")->isEnabled());
    clica(f.get(), "NavProximo");
    // Moving on from 0 goes directly to 5, the only other title. Its supplier 10 is shown by name
    // as ACME.
    EXPECT_EQ(texto(f.get(), "EditControle"), QStringLiteral("5"));
    EXPECT_TRUE(Ui::find<QGroupBox>(f.get(), "GroupBoxVinculacao")->isEnabled());
    EXPECT_EQ(Ui::find<QComboBox>(f.get(), "DBLookupFornecedor")->currentText(), QStringLiteral("ACME"));
}

// Opens the window once for each kind and checks that exactly one code and name pair is enabled,
// and that the heading list is limited to what that kind may use.
TEST_F(ContaGenerica, EachLinkageEnablesItsPartyPairAndOffersItsHeadings)
{
    // The empty string at the front is the blank choice that heads each list. RECEBIMENTOS is
    // missing from the paying kinds and is the only heading for clients, while staff and sale
    // titles are offered all three.
    const QStringList pagar{"", "ALUGUEL", "COMPRAS"};
    const QStringList todas{"", "ALUGUEL", "COMPRAS", "RECEBIMENTOS"};
    const struct {
        int especie;
        const char *parte;
        QStringList especificacoes;
    } casos[] = {
        {Fornecedor, "Fornecedor", pagar},          {Transportadora, "Transportadora", pagar},
        {Funcionario, "Funcionario", todas},        {Cliente, "Cliente", {"", "RECEBIMENTOS"}},
        {Despesa, "Fornecedor", pagar},             {Imobilizado, "Fornecedor", pagar},
        {Venda, "Venda", todas},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.especie);
        auto f = abreEspecie(c.especie);
        clica(f.get(), "BtnNovo");
        // Each party name is joined to DBEdit and DBLookup to form the object names, so a party
        // added to Partes() also needs both controls in the window. Despesa and Imobilizado have
        // no pair of their own and enable the supplier's.
        for (const QString &parte : Titulos::Partes()) {
            const bool propria = parte == QLatin1String(c.parte);
            EXPECT_EQ(Ui::findWidget(f.get(), "DBEdit" + parte)->isEnabled(), propria) << parte.toStdString();
            EXPECT_EQ(Ui::findWidget(f.get(), "DBLookup" + parte)->isEnabled(), propria) << parte.toStdString();
        }
        EXPECT_EQ(itens(f.get(), "DBLookupEspecificacao"), c.especificacoes);
    }
}

TEST_F(ContaGenerica, NewTitleStartsWithTheKindsDefaultsAndSevenZeros)
{
    auto f = abreEspecie(Cliente);
    clica(f.get(), "BtnNovo");
    const Titulos::Titulo &t = f->titulo();
    // Title 0 is the only one in the table, so the next number is 1.
    EXPECT_EQ(t.codigo, 1);
    // The literal dates hold only while the fixture keeps the session date at 13/12/2026. A new
    // title starts with that day as both its issue and its due date.
    EXPECT_EQ(t.emissao, QDate(2026, 12, 13));
    EXPECT_EQ(t.vencimento, QDate(2026, 12, 13));
    EXPECT_EQ(t.especie, 4);
    EXPECT_EQ(t.tipoConta, 2);
    EXPECT_EQ(t.empresa, 1);
    EXPECT_EQ(t.situacao, QStringLiteral("Nao Paga"));
    EXPECT_EQ(t.funcionario, 1); // the session user
    // These codes must start at 0 and not blank. The save refuses a party that has been cleared
    // but accepts 0 for a party the kind is not bound to, so the zeros let a client title be saved
    // without touching the other parties.
    for (const auto &[nome, c] : {std::pair{"fornecedor", t.fornecedor}, {"transportadora", t.transportadora},
                                  {"cliente", t.cliente}, {"venda", t.venda}, {"banco", t.banco},
                                  {"especificacao", t.especificacao}})
        EXPECT_EQ(c, 0) << nome;
    EXPECT_EQ(texto(f.get(), "EditVencimento"), QStringLiteral("13/12/2026"));
    EXPECT_EQ(texto(f.get(), "DBEditCliente"), QStringLiteral("0"));

    // Typing the code must bring up the client's name beside it. The opposite direction, from name
    // to code, is checked with the staff member below.
    digita(f.get(), "DBEditCliente", "41");
    EXPECT_EQ(Ui::find<QComboBox>(f.get(), "DBLookupCliente")->currentText(), QStringLiteral("BRUNO"));
    escolhe(f.get(), "DBLookupCobranca", "A VISTA");
    escolhe(f.get(), "DBLookupEspecificacao", "RECEBIMENTOS");
    digita(f.get(), "EditValor", "80,5");
    digita(f.get(), "EditNumeroDoc", "nf 12/1");
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{Gravado});
    EXPECT_FALSE(f->emEntrada());
    // The values typed are read back from the table: 80,5 becomes the number 80.5, "nf 12/1" is
    // put in capitals, the session user stays as the staff member, and the unused carrier is
    // written as 0.
    EXPECT_EQ(coluna(1, "CONT_CODCLIENTE").toInt(), 41);
    EXPECT_DOUBLE_EQ(coluna(1, "CONT_VALOR").toDouble(), 80.5);
    EXPECT_EQ(coluna(1, "CONT_NUMERODOC").toString(), QStringLiteral("NF 12/1"));
    EXPECT_EQ(coluna(1, "CONT_CODFUNCIONARIO").toInt(), 1);
    EXPECT_EQ(coluna(1, "CONT_TRANSPORTRA").toInt(), 0);
    EXPECT_EQ(coluna(1, "CONT_CODCOBRANCA").toInt(), 1);
    EXPECT_EQ(coluna(1, "CONT_SITUACAO").toString(), QStringLiteral("Nao Paga"));
}

TEST_F(ContaGenerica, AStaffTitleKeepsTheStaffMemberChosen)
{
    auto f = abreEspecie(Funcionario);
    clica(f.get(), "BtnNovo");
    // In the other kinds this field receives the session user. Here it is the party itself, so
    // nobody may be filled in beforehand; value_or lets both an unset code and 0 count as nobody.
    EXPECT_EQ(f->titulo().funcionario.value_or(0), 0);
    escolhe(f.get(), "DBLookupFuncionario", "JOAO");
    EXPECT_EQ(texto(f.get(), "DBEditFuncionario"), QStringLiteral("30"));
    escolhe(f.get(), "DBLookupCobranca", "A VISTA");
    escolhe(f.get(), "DBLookupEspecificacao", "ALUGUEL");
    digita(f.get(), "EditValor", "20");
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{Gravado});
    // The stored code must be JOAO's 30. A 1 would mean that the session user had replaced the
    // choice.
    EXPECT_EQ(coluna(1, "CONT_CODFUNCIONARIO").toInt(), 30);
}

// Walks one title from nothing filled in to a successful save, mending one fault at a time, so
// each message also proves that every check before it has passed.
TEST_F(ContaGenerica, SaveChecksStopAtTheFirstFailureInOrder)
{
    auto f = abreEspecie(Fornecedor);
    clica(f.get(), "BtnNovo");
    // Each step mends the previous failure; the next check speaks.
    const std::vector<std::pair<std::function<void()>, QString>> passos{
        {[] {}, "Fornecedor não informado!!"}, // the bound party still 0
        {[&] { digita(f.get(), "DBEditFornecedor", "999"); }, "Fornecedor não informado!!"}, // names no supplier
        {[&] { digita(f.get(), "DBEditFornecedor", "10"); Ui::find<QLineEdit>(f.get(), "DBEditTransportadora")->clear(); },
         "Transportadora não informada!!"},
        {[&] { Ui::find<QLineEdit>(f.get(), "DBEditTransportadora")->setText("0");
               // A party not bound to the kind passes with 0 and fails only when blank. The
               // supplier is the bound one here, which is why its 0 was refused in the first step.
               // Each of these steps puts one party back to 0 and clears the next.
               Ui::find<QLineEdit>(f.get(), "DBEditFuncionario")->clear(); },
         "Funcionário não informado!!"},
        {[&] { Ui::find<QLineEdit>(f.get(), "DBEditFuncionario")->setText("0");
               Ui::find<QLineEdit>(f.get(), "DBEditCliente")->clear(); },
         "Cliente não informada!!"},
        {[&] { Ui::find<QLineEdit>(f.get(), "DBEditCliente")->setText("0");
               Ui::find<QLineEdit>(f.get(), "DBEditVenda")->clear(); },
         "Venda não informada!!"},
        {[&] { Ui::find<QLineEdit>(f.get(), "DBEditVenda")->setText("0"); }, "Cobrança não informada!!"},
        {[&] { escolhe(f.get(), "DBLookupCobranca", "A VISTA"); }, "Especificação de conta não informada!!"},
        {[&] { escolhe(f.get(), "DBLookupEspecificacao", "COMPRAS"); }, "Valor principal do Documento não informado"},
        {[&] { digita(f.get(), "EditValor", "1.234,5"); }, Gravado},
    };
    for (const auto &[passo, mensagem] : passos) {
        SCOPED_TRACE(mensagem.toStdString());
        dialogs->clear();
        passo();
        clica(f.get(), "BtnGravar");
        EXPECT_EQ(dialogs->texts(), QStringList{mensagem});
        // A refused save must not write a row. Only the last step, which saves, may add one.
        if (mensagem != Gravado) {
            EXPECT_EQ(linhas("CONTA"), 1); // only the placeholder
        }
    }
    // The point separates thousands and the comma decimals, so 1.234,5 is stored as 1234.5.
    EXPECT_DOUBLE_EQ(coluna(1, "CONT_VALOR").toDouble(), 1234.5);
    EXPECT_EQ(coluna(1, "CONT_CODFORNECEDOR").toInt(), 10);
}

TEST_F(ContaGenerica, TypedValuesThatAreNotValidAreRefusedWithTheirMessage)
{
    auto f = abreEspecie(Fornecedor);
    preencheValido(f.get());
    // Everything else is valid, so only the amount can be refused. The message quotes the text as
    // it was typed.
    digita(f.get(), "EditValor", "12abc");
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{"Valor inválido: \"12abc\"."});
    dialogs->clear();
    // The amount is mended first, otherwise its message would come up again instead of the one
    // about the date.
    digita(f.get(), "EditValor", "12");
    // Eight digits are typed and the field shows them as 31/02/2026, a day that does not exist.
    // The message quotes the text with its separators.
    digita(f.get(), "EditVencimento", "31022026");
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{"Data de vencimento inválida: \"31/02/2026\"."});
    EXPECT_EQ(linhas("CONTA"), 1);
}

TEST_F(ContaGenerica, APaidTitleWithoutPaymentDateIsRefused)
{
    // The title is built from column values and checked directly, with no window and no row in the
    // table. Everything is in order except that it is marked as paid and has no payment date.
    QVariantMap t{{"CONT_CODIGO", 9}, {"CONT_CODFORNECEDOR", 10}, {"CONT_TRANSPORTRA", 0}, {"CONT_CODFUNCIONARIO", 1},
                  {"CONT_CODCLIENTE", 0}, {"CONT_CODVENDA", 0}, {"CONT_CODCOBRANCA", 1}, {"CONT_ESPECIFICACAO", 1},
                  {"CONT_VALOR", 5.0}, {"CONT_SITUACAO", "Paga"}};
    // verificaTitulo returns nothing when the title passes. Otherwise it returns the first
    // failure, with the message and the name of the control the failure belongs to.
    auto falha = Titulos::verificaTitulo(db(), Titulos::doRegistro(t), Titulos::Vinculacao::Fornecedor);
    ASSERT_TRUE(falha);
    EXPECT_EQ(falha->mensagem, QStringLiteral("Data do Pagamento da Conta NÃO informada!!"));
    EXPECT_EQ(falha->controle, QStringLiteral("EditQuitacao"));
    // Adding the date is the only change, so the pass that follows shows it was the only fault.
    t.insert("CONT_DATAPAGA", QDate(2026, 12, 1));
    EXPECT_FALSE(Titulos::verificaTitulo(db(), Titulos::doRegistro(t), Titulos::Vinculacao::Fornecedor));
}

TEST_F(ContaGenerica, EditChangesWhatTheScreenShowsAndKeepsTheSettlementsColumns)
{
    // CONT_VALORJUROS is set to a value that no step in the window changes, so a save that rewrote
    // the column would be noticed.
    tituloDe(5, Fornecedor, {{"CONT_CODFORNECEDOR", 10}, {"CONT_CODCOBRANCA", 1}, {"CONT_ESPECIFICACAO", 1},
                             {"CONT_VALORJUROS", 3.5}, {"CONT_CODFUNCIONARIO", 1}});
    auto f = abreEspecie(Fornecedor);
    clica(f.get(), "NavProximo");
    clica(f.get(), "BtnEditar");
    ASSERT_TRUE(f->emEntrada());
    // The situation cannot be edited by hand even during an entry.
    EXPECT_FALSE(Ui::findWidget(f.get(), "DBComboSituacao")->isEnabled());
    digita(f.get(), "EditValor", "99,9");
    escolhe(f.get(), "DBLookupFornecedor", "BETA");
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->texts(), QStringList{Gravado});
    EXPECT_DOUBLE_EQ(coluna(5, "CONT_VALOR").toDouble(), 99.9);
    EXPECT_EQ(coluna(5, "CONT_CODFORNECEDOR").toInt(), 11);
    EXPECT_DOUBLE_EQ(coluna(5, "CONT_VALORJUROS").toDouble(), 3.5);
    // Title 0 and title 5: the edit has updated the row and not added another.
    EXPECT_EQ(linhas("CONTA"), 2);
}

TEST_F(ContaGenerica, CancellingSendsAnUnpaidTitleToCanceladaAndRefusesAPaidOne)
{
    tituloDe(5, Fornecedor, {{"CONT_CODFORNECEDOR", 10}});
    // The paid title carries a payment date, so it is a complete settled title, and it is the next
    // one of the kind after 5.
    tituloDe(6, Fornecedor, {{"CONT_CODFORNECEDOR", 10}, {"CONT_SITUACAO", "Paga"},
                             {"CONT_DATAPAGA", QDate(2026, 12, 10)}, {"CONT_VALORJUROS", 10.0}});
    auto f = abreEspecie(Fornecedor);
    clica(f.get(), "NavProximo");
    // With the answer no, the question must be shown and the title left unpaid. The same click is
    // then repeated with yes.
    dialogs->answerNo();
    clica(f.get(), "BtnExcluir");
    EXPECT_EQ(dialogs->shown().back().title, QStringLiteral("Cancelamento de Registros"));
    EXPECT_EQ(dialogs->texts(), QStringList{"Deseja enviar para Cancelamento ?"});
    EXPECT_EQ(coluna(5, "CONT_SITUACAO").toString(), QStringLiteral("Nao Paga"));

    dialogs->clear();
    dialogs->answerYes();
    clica(f.get(), "BtnExcluir");
    EXPECT_EQ(coluna(5, "CONT_SITUACAO").toString(), QStringLiteral("Cancelada"));
    EXPECT_EQ(Ui::find<QComboBox>(f.get(), "DBComboSituacao")->currentText(), QStringLiteral("Cancelada"));

    dialogs->clear();
    clica(f.get(), "SpeedButton1");
    // Stops the test if the arrow has not reached the paid title, since the next click would
    // otherwise act on another one.
    ASSERT_EQ(f->tituloAtual(), 6);
    clica(f.get(), "BtnExcluir");
    // The refusal must be the only dialog. No answer is queued for it, because a paid title is
    // turned down before the question is asked.
    EXPECT_EQ(dialogs->texts(), QStringList{Titulos::mensagemCanceladaPaga()});
    EXPECT_FALSE(dialogs->pendingAnswers());
    EXPECT_EQ(coluna(6, "CONT_SITUACAO").toString(), QStringLiteral("Paga"));
    // Cancelling changes the situation and keeps the row, so title 0 and both titles are still
    // there.
    EXPECT_EQ(linhas("CONTA"), 3);

    // The operation refuses a paid title by itself too.
    const Resultado<> r = emUmaTransacao([](Transaction &tx) { return Titulos::cancelaTitulo(tx, 6); });
    // Called without the window, the operation must give the same refusal, so the rule does not
    // depend on the button having checked first.
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.recusa().mensagem, Titulos::mensagemCanceladaPaga());
}

// The placeholder title the reports' joins rely on is refused by every
// write that would change it, and stays as it was.
TEST_F(ContaGenerica, ThePlaceholderTitleIsRefusedNotFailed)
{
    const std::optional<Titulos::Titulo> lido = Titulos::leTitulo(db(), 0);
    ASSERT_TRUE(lido);
    const Titulos::Titulo zero = *lido;
    // Read before either write is attempted, to compare with afterwards.
    const QVariant descricao = scalar("SELECT CONT_DESCRICAO FROM CONTA WHERE CONT_CODIGO = 0");
    struct Caso {
        const char *quem;
        std::function<Resultado<>(Transaction &)> escreve;
        QString mensagem;
    };
    const Caso casos[] = {
        {"alteração",
         [&](Transaction &tx) -> Resultado<> {
             Titulos::Titulo t = zero;
             t.descricao = QStringLiteral("ALTERADO");
             // The last argument, false, means an existing title is being altered. gravaTitulo
             // gives a Resultado<int>, so its refusal is handed on to fit the Resultado<> that the
             // cases share.
             if (const Resultado<int> r = Titulos::gravaTitulo(tx, t, false); !r)
                 return r.recusa();
             return {};
         },
         "O título 0 não pode ser alterado."},
        {"cancelamento", [](Transaction &tx) { return Titulos::cancelaTitulo(tx, 0); }, "O título 0 não pode ser cancelado."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.quem);
        Resultado<> r;
        // The refusal has to come back as a value and not as an exception. r is declared outside
        // so that it can still be read after the macro.
        EXPECT_NO_THROW(r = emUmaTransacao(c.escreve));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.recusa().mensagem, c.mensagem);
        // The two columns cover the two writes: cancelling would change the situation, and the
        // alteration would change the description.
        EXPECT_TRUE(scalar("SELECT CONT_SITUACAO FROM CONTA WHERE CONT_CODIGO = 0").isNull());
        EXPECT_EQ(scalar("SELECT CONT_DESCRICAO FROM CONTA WHERE CONT_CODIGO = 0"), descricao);
    }
}

// A title another workstation removed while it was on the screen: altering
// or cancelling it is refused with the reason, and nothing takes its place.
TEST_F(ContaGenerica, ATitleRemovedMeanwhileIsRefusedAndNothingWritten)
{
    tituloDe(5, Fornecedor, {{"CONT_CODFORNECEDOR", 10}});
    const std::optional<Titulos::Titulo> lido = Titulos::leTitulo(db(), 5);
    ASSERT_TRUE(lido);
    // The copy read above stays in memory while the row goes, which is the state of a window still
    // showing a title deleted elsewhere.
    exec("DELETE FROM CONTA WHERE CONT_CODIGO = 5");
    // Counted after the delete, so a write that put the title back would raise the number.
    const int antes = linhas("CONTA");
    struct Caso {
        const char *quem;
        std::function<Resultado<>(Transaction &)> escreve;
    };
    const Caso casos[] = {
        {"alteração",
         [&](Transaction &tx) -> Resultado<> {
             Titulos::Titulo t = *lido;
             t.descricao = QStringLiteral("ALTERADO");
             if (const Resultado<int> r = Titulos::gravaTitulo(tx, t, false); !r)
                 return r.recusa();
             return {};
         }},
        {"cancelamento", [](Transaction &tx) { return Titulos::cancelaTitulo(tx, 5); }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.quem);
        Resultado<> r;
        EXPECT_NO_THROW(r = emUmaTransacao(c.escreve));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.recusa().mensagem, QStringLiteral("O título 5 não existe mais."));
        EXPECT_EQ(r.recusa().tipo, Dialogs::Kind::Error);
        EXPECT_EQ(linhas("CONTA"), antes);
        // No row gives an invalid value, which is different from the null that a found row with an
        // empty column gives.
        EXPECT_FALSE(scalar("SELECT 1 FROM CONTA WHERE CONT_CODIGO = 5").isValid());
    }
}

TEST_F(ContaGenerica, NavigationStaysWithinTheKind)
{
    // The client title 4 lies between the two supplier titles, so a move that ignored the kind
    // would stop on it.
    tituloDe(3, Fornecedor, {});
    tituloDe(4, Cliente, {});
    tituloDe(7, Fornecedor, {});
    auto f = abreEspecie(Fornecedor);
    // Traced from the start: last is 7, back skips 4 and gives 3, then 0, and another step back
    // stays at 0. Next gives 3, SpeedButton1 gives 7 and then stays there, SpeedButton2 returns to
    // 3, and first is 0. Title 0 therefore belongs to the sequence whatever the kind.
    const std::vector<std::pair<const char *, int>> passos{
        {"NavUltimo", 7}, {"NavAnterior", 3}, {"NavAnterior", 0}, {"NavAnterior", 0},
        {"NavProximo", 3}, {"SpeedButton1", 7}, {"SpeedButton1", 7}, {"SpeedButton2", 3}, {"NavPrimeiro", 0}};
    for (const auto &[botao, esperado] : passos) {
        clica(f.get(), botao);
        EXPECT_EQ(f->tituloAtual(), esperado) << botao;
    }
}

TEST_F(ContaGenerica, CreditWarningsAreShownWithoutBlockingTheSave)
{
    // Client 40 has a limit of 100,00. An amount of 150,00 exceeds it and warns, while 100,00
    // equals it and does not. With the parameter at NAO even 150,00 passes without a warning.
    const struct {
        const char *limite;
        const char *valor;
        QStringList avisos;
    } casos[] = {
        {"SIM", "150,00",
         {"Cliente não possui \"Saldo\" para realizar a compra!!", "Código cliente é : 40",
          "Lançamento é     : 150,00", "Limite é         : 100,00"}},
        {"SIM", "100,00", {}},
        {"NAO", "150,00", {}},
    };
    int codigo = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.limite + std::string(" ") + c.valor);
        // Set before the window opens, so the parameter is already in place whenever the window
        // reads it.
        ASSERT_TRUE(paramDb().exec(QStringLiteral("UPDATE PARAMETROS SET LIMITE_CREDITO = '%1'").arg(c.limite)).isActive());
        auto f = abreEspecie(Cliente);
        clica(f.get(), "BtnNovo");
        digita(f.get(), "DBEditCliente", "40");
        escolhe(f.get(), "DBLookupCobranca", "A VISTA");
        escolhe(f.get(), "DBLookupEspecificacao", "RECEBIMENTOS");
        digita(f.get(), "EditValor", c.valor);
        dialogs->clear();
        clica(f.get(), "BtnGravar");
        // The warnings come as separate dialogs before the saved message, which must still follow
        // them.
        EXPECT_EQ(dialogs->texts(), QStringList(c.avisos) << Gravado);
        // Titles are not removed between passes, so they are numbered 1, 2 and 3. The 150,00 saved
        // in the first pass is still unpaid in the second, where 100,00 gives no warning, so the
        // amount is compared with the limit on its own.
        EXPECT_EQ(coluna(++codigo, "CONT_CODCLIENTE").toInt(), 40);
    }
}

TEST_F(ContaGenerica, PlanChoosesItsHeadingAndHistoryDefaults)
{
    auto f = abreEspecie(Fornecedor);
    clica(f.get(), "BtnNovo");
    escolhe(f.get(), "DBLookupCobranca", "BOLETO");
    EXPECT_EQ(Ui::find<QComboBox>(f.get(), "DBLookupEspecificacao")->currentText(), QStringLiteral("ALUGUEL"));
    Ui::find<QLineEdit>(f.get(), "EditHistorico")->setFocus();
    // Lets anything queued by the change of focus run before the text is read. Entering the empty
    // history field copies the heading's description into it.
    QApplication::processEvents();
    EXPECT_EQ(texto(f.get(), "EditHistorico"), QStringLiteral("ALUGUEL"));
    Ui::key(Ui::findWidget(f.get(), "EditHistorico"), Qt::Key_F1);
    // F1 replaces the description copied a moment ago, so a history that is already filled does
    // not block it.
    EXPECT_EQ(texto(f.get(), "EditHistorico"), QStringLiteral("DUPLICATAS A PAGAR"));

    // F1 on the heading searches the headings (never the row 0).
    Ui::quandoModal(
        [](QWidget *w) {
            auto *dlg = static_cast<TFrmPesquisa *>(w);
            // PRA lies in the middle of COMPRAS, so this search finds text inside the name and not
            // only at its start.
            Ui::type(w, "EdtNome", "PRA");
            Ui::click(w, "BotPesquisa");
            EXPECT_EQ(dlg->IBQyPesquisa()->rowCount(), 1);
            Ui::click(w, "BotOk");
        },
        "TFrmPesquisa");
    Ui::key(Ui::findWidget(f.get(), "DBLookupEspecificacao"), Qt::Key_F1);
    EXPECT_EQ(Ui::find<QComboBox>(f.get(), "DBLookupEspecificacao")->currentText(), QStringLiteral("COMPRAS"));
}

TEST_F(ContaGenerica, LocateMovesToTheConfirmedTitleAndClosingKeepsTheCurrentOne)
{
    // The numbers and the due dates run in opposite orders, so the list can be seen to follow the
    // dates.
    tituloDe(3, Fornecedor, {{"CONT_DATAVENCIMENTO", QDate(2026, 12, 30)}});
    tituloDe(8, Fornecedor, {{"CONT_DATAVENCIMENTO", QDate(2026, 12, 15)}});
    auto f = abreEspecie(Fornecedor);
    Ui::quandoModal(
        [](QWidget *w) {
            auto *grade = Ui::find<QTableView>(w, "DBGrid1");
            EXPECT_EQ(grade->model()->rowCount(), 2);
            EXPECT_EQ(grade->model()->index(0, 0).data().toInt(), 8); // earliest due date first
            // The second row is title 3, due on the 30th. Choosing it, and not the row at the top,
            // shows that the selected row decides where the window goes.
            grade->selectRow(1);
            Ui::click(w, "BitBtn2");
        },
        "TFrmFiltroConta");
    clica(f.get(), "BtnLocalizar");
    EXPECT_EQ(f->tituloAtual(), 3);
    EXPECT_EQ(f->windowTitle(), QStringLiteral("DUPLICATAS A PAGAR"));

    // Closed without confirming: the window must stay on title 3 and not return to where it
    // opened.
    Ui::quandoModal([](QWidget *w) { Ui::click(w, "BitBtn3"); }, "TFrmFiltroConta");
    clica(f.get(), "BtnLocalizar");
    EXPECT_EQ(f->tituloAtual(), 3);
}

TEST_F(ContaGenerica, SettleWaitsForTheScreenAndChecksTheSessionTill)
{
    tituloDe(5, Fornecedor, {{"CONT_CODFORNECEDOR", 10}});
    {
        // This window opens before TFrmBaixaConta is registered, so its button is disabled and
        // must carry a tooltip. It is closed at the end of the block, and the steps below use a
        // new window opened after the registration.
        auto f = abreEspecie(Fornecedor);
        EXPECT_FALSE(Ui::findWidget(f.get(), "BtnBaixar")->isEnabled());
        EXPECT_FALSE(Ui::findWidget(f.get(), "BtnBaixar")->toolTip().isEmpty());
    }
    // A stand-in for the settlement screen.
    QString contaRecebida;
    // Starts as true, the opposite of what is expected, so the final check fails if the handler
    // never ran.
    bool painelVisivel = true;
    RegistroTelas::registra(QStringLiteral("TFrmBaixaConta"), [](QWidget *parent) -> QWidget * {
        auto *d = new QDialog(parent);
        setTag(d, 54);
        (new QLineEdit(d))->setObjectName("EditConta");
        (new QWidget(d))->setObjectName("Panel1");
        return d;
    });
    auto f = abreEspecie(Fornecedor);
    clica(f.get(), "NavProximo");
    // The text is trimmed and converted to a number, which each till row below carries in
    // PROCESSO.
    const QString indice = paramScalar("SELECT INDICE FROM PARAMETROS").toString().trimmed();
    const int caixa = indice.toInt();
    // Another company's opening does not count; the session company's does;
    // its closing stops the settlement again.
    const std::vector<std::tuple<int, const char *, QString>> passos{
        {0, "", "Caixa não foi aberto ainda..."},
        {2, "A", "Caixa não foi aberto ainda..."},
        {1, "A", ""},
        {1, "F", "Caixa já foi fechado..."},
    };
    int cod = 1;
    // The rows accumulate from pass to pass. When the session company opens its till, the other
    // company's opening is still there, and the closing is added on top of both.
    for (const auto &[empresa, tipo, mensagem] : passos) {
        SCOPED_TRACE(mensagem.toStdString());
        // Company 0 marks the first pass, where nothing is inserted and no till movement has been
        // added yet.
        if (empresa)
            exec("INSERT INTO CAIXA (CODCAIXA, DATA, CODEMPRESA, PROCESSO, ABERTURA_FECH) VALUES (?, ?, ?, ?, ?)",
                 {cod++, QDate(2026, 12, 13), empresa, caixa, QString::fromLatin1(tipo)});
        dialogs->clear();
        bool aberta = false;
        // A dialog is expected only when there is no message, so the handler is registered only
        // then and cannot catch a later window.
        if (mensagem.isEmpty())
            Ui::quandoModal(
                [&](QWidget *w) {
                    aberta = true;
                    contaRecebida = Ui::text(w, "EditConta");
                    // isHidden tells whether the panel itself was hidden, whatever the state of
                    // its parent. The panel must be hidden and EditConta filled with the title's
                    // number by the time the dialog is shown.
                    painelVisivel = !Ui::findWidget(w, "Panel1")->isHidden();
                    static_cast<QDialog *>(w)->reject();
                },
                "QDialog");
        clica(f.get(), "BtnBaixar");
        EXPECT_EQ(dialogs->texts(), mensagem.isEmpty() ? QStringList{} : QStringList{mensagem});
        EXPECT_EQ(aberta, mensagem.isEmpty());
    }
    EXPECT_EQ(contaRecebida, QStringLiteral("5"));
    EXPECT_FALSE(painelVisivel);
    // The registry outlives the test. If the entry stayed, a later window would find the screen
    // registered, and the check for a disabled button above depends on its absence.
    RegistroTelas::remove(QStringLiteral("TFrmBaixaConta"));
}

// Each case names the search key, the text typed and the clients expected. The quote and the
// percent sign must be matched as ordinary characters and neither break the query nor act as a
// wildcard.
TEST_F(ContaGenerica, F8FindsClientsLiterallyAndNeverThePlaceholder)
{
    auto f = abreEspecie(Cliente);
    clica(f.get(), "BtnNovo");
    const struct {
        const char *chave;
        const char *texto;
        std::vector<int> codigos;
    } casos[] = {
        {"Consulta por Trecho", "", {40, 41}},   // everyone but client 0
        {"Consulta por Trecho", "D'AV", {40}},   // a quote is a letter
        {"Consulta por Trecho", "%", {}},        // so is '%'
        {"Nome", "BR", {41}},
        {"CIDADE", "ITU", {40}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto);
        std::vector<int> achados;
        Ui::quandoModal(
            [&](QWidget *w) {
                auto *dlg = static_cast<TFrmPesquisa *>(w);
                auto *chave = Ui::find<QComboBox>(w, "CboChave");
                chave->setCurrentIndex(chave->findText(QString::fromUtf8(c.chave)));
                Ui::type(w, "EdtNome", QString::fromUtf8(c.texto));
                Ui::click(w, "BotPesquisa");
                // The results are copied out while the dialog is open, with the client code in
                // column 0.
                for (int i = 0; i < dlg->IBQyPesquisa()->rowCount(); ++i)
                    achados.push_back(dlg->IBQyPesquisa()->index(i, 0).data().toInt());
                // With no row there is nothing to confirm, so the dialog is cancelled to let the
                // key press return.
                if (!achados.empty())
                    Ui::click(w, "BotOk");
                else
                    Ui::click(w, "BotCancelar");
            },
            "TFrmPesquisa");
        Ui::key(Ui::findWidget(f.get(), "DBEditCliente"), Qt::Key_F8);
        // The expected codes are in ascending order, so the found ones are sorted and the order of
        // the list does not matter here.
        std::sort(achados.begin(), achados.end());
        EXPECT_EQ(achados, c.codigos);
        // After an empty search the field is not checked. When both clients are found, confirming
        // without selecting must give 40.
        if (!c.codigos.empty()) {
            EXPECT_EQ(texto(f.get(), "DBEditCliente"), QString::number(c.codigos.front()));
        }
    }
    // Letters under "Código" get a message.
    dialogs->clear();
    Ui::quandoModal(
        [](QWidget *w) {
            auto *chave = Ui::find<QComboBox>(w, "CboChave");
            chave->setCurrentIndex(chave->findText(QString::fromUtf8("Código")));
            ASSERT_EQ(chave->currentIndex(), 0);
            Ui::type(w, "EdtNome", "ABC");
            Ui::click(w, "BotPesquisa");
            Ui::click(w, "BotCancelar");
        },
        "TFrmPesquisa");
    // F8 is sent to the name list this time, so it has to open the search from either control of
    // the pair.
    Ui::key(Ui::findWidget(f.get(), "DBLookupCliente"), Qt::Key_F8);
    EXPECT_EQ(dialogs->texts(), QStringList{"Para pesquisar por Código informe somente números!"});
}

TEST_F(ContaGenerica, F8ChoosesASupplier)
{
    // An expense title uses the supplier pair, so the supplier search must work outside the
    // supplier kind as well.
    auto f = abreEspecie(Despesa);
    clica(f.get(), "BtnNovo");
    Ui::quandoModal(
        [](QWidget *w) {
            // The supplier search offers six keys. None is chosen here, so BET is searched under
            // the one the dialog starts with and must find BETA, code 11.
            EXPECT_EQ(Ui::find<QComboBox>(w, "CboChave")->count(), 6);
            Ui::type(w, "EdtNome", "BET");
            Ui::click(w, "BotPesquisa");
            Ui::click(w, "BotOk");
        },
        "TFrmPesquisa");
    Ui::key(Ui::findWidget(f.get(), "DBEditFornecedor"), Qt::Key_F8);
    EXPECT_EQ(texto(f.get(), "DBEditFornecedor"), QStringLiteral("11"));
    EXPECT_EQ(Ui::find<QComboBox>(f.get(), "DBLookupFornecedor")->currentText(), QStringLiteral("BETA"));
}

TEST_F(ContaGenerica, ButtonsAskTheirGrants)
{
    tituloDe(5, Fornecedor, {});
    // One entry is left blank instead of NAO, and BtnGravar answers with semRegistro() while the
    // others answer with negado(). A blank grant is therefore refused too, but with its own
    // message.
    usuarioComBotoes(51, {{2, "NAO"}, {3, ""}, {4, "NAO"}, {6, "NAO"}, {7, "NAO"}});
    auto f = abreEspecie(Fornecedor);
    // Moves off title 0, where editing and cancelling do nothing and would show no refusal.
    clica(f.get(), "NavProximo");
    verificaRecusas(f.get(), {{"BtnNovo", negado()}, {"BtnGravar", semRegistro()}, {"BtnEditar", negado()},
                              {"BtnLocalizar", negado()}, {"BtnExcluir", negado()}});
    // The refused cancel must not have touched the title.
    EXPECT_EQ(coluna(5, "CONT_SITUACAO").toString(), QStringLiteral("Nao Paga"));
}

TEST_F(ContaGenerica, Screenshot)
{
    // The picture is made only when the variable names a folder. In an ordinary run the test is
    // skipped and does not fail.
    const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
    if (pasta.isEmpty())
        GTEST_SKIP() << "VENDRAL_SHOTS not set";
    tituloDe(5, Fornecedor, {{"CONT_CODFORNECEDOR", 10}, {"CONT_CODCOBRANCA", 1}, {"CONT_ESPECIFICACAO", 1},
                             {"CONT_NUMERODOC", "NF 123/1"}, {"CONT_DESCRICAO", "COMPRA DE MERCADORIAS"},
                             {"CONT_TIPODOC", "NF"}});
    auto f = abreEspecie(Fornecedor);
    // A fixed size keeps the picture the same from one machine's default window size to another.
    f->resize(1024, 768);
    clica(f.get(), "NavProximo");
    clica(f.get(), "BtnEditar");
    // Pending layout and paint events are handled first, so the picture shows the window after the
    // move and the start of the edit.
    QApplication::processEvents();
    EXPECT_TRUE(Ui::grab(f.get(), pasta + "/contagenerica.png"));
}

} // namespace
