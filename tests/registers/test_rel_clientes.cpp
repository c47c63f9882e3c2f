// The client reports and the route listing: each selection over a small
// shop, the value lists, the orderings, the three reports and the route
// listing's five options, driven through the screens.
#include "registers/ClientesFixture.h"

#include "registers/clients/logic/RelatorioClientes.h"
#include "registers/clients/screens/ImpressaoClientes.h"
#include "registers/clients/screens/TFrmListCliRota.h"
#include "registers/clients/screens/TFrmRelClientes.h"

#include "core/Sql.h"
#include "reports/RelatorioPreview.h"
#include "reports/RelatorioSaida.h"
#include "support/Modal.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlQueryModel>
#include <QTableView>

#include <algorithm>

using namespace RelatorioClientes;

namespace {

// One CLIENTE row written as literals. SetUp binds an invalid nascimento and a categoria of 0 as
// NULL, so those two stand for a missing birth date and a missing category.
struct ClienteFixo {
    int codigo;
    const char *nome, *rua, *bairro, *cidade, *uf, *cep, *rota;
    QDate nascimento, cadastro;
    int categoria; // 0: none
};

// Six clients besides the final consumer: two categories, a category code
// that matches no category (6), and one without a category (5).
const std::vector<ClienteFixo> &fixos()
{
    // The expected lists in the tests are worked out by hand from these rows, so a change here
    // changes them. The values are picked to tell orders apart: the three clients of SAO PAULO
    // come as 1, 4, 5 by code, 4, 1, 5 by name and 5, 4, 1 by registration date.
    static const std::vector<ClienteFixo> c = {
        {1, "MARIA SOUZA", "RUA DAS FLORES", "CENTRO", "SAO PAULO", "SP", "01000000", "NORTE", QDate(1980, 12, 5),
         QDate(2025, 3, 1), 1},
        {2, "ANA 100% SILVA", "RUA BELA", "JARDIM", "CAMPINAS", "SP", "13000000", "SUL", QDate(1975, 12, 31),
         QDate(2024, 1, 10), 2},
        {3, "CARLOS LIMA", "AVENIDA BRASIL", "CENTRO", "RIO DE JANEIRO", "RJ", "20000000", "NORTE", QDate(1990, 7, 14),
         QDate(2026, 2, 2), 1},
        {4, "BEATRIZ REIS", "RUA DAS FLORES", "VILA NOVA", "SAO PAULO", "SP", "01000000", "NORTE", QDate(2001, 1, 1),
         QDate(2023, 6, 6), 1},
        {5, "ZECA O'BRIEN", "RUA 'A'", "CENTRO", "SAO PAULO", "SP", "01000000", "NORTE", QDate(), QDate(2022, 9, 9), 0},
        {6, "JOAO SEM CATEGORIA", "RUA BELA", "JARDIM", "SANTOS", "SP", "11000000", "SUL", QDate(1985, 12, 1),
         QDate(2021, 5, 5), 9},
    };
    return c;
}

// Fills the database with the fixed clients before each test and holds the helpers that drive the
// screens. A result is taken from three places, the statement itself, the grid's model or the
// laid-out report, and each test compares it with the rows of fixos().
class RelClientes : public ClientesTest {
protected:
    void SetUp() override
    {
        // The base class goes first. Client 0 is updated below but never inserted here, so its row
        // must exist by then.
        ClientesTest::SetUp();
        // Codes 1 and 2 are the categories registered here. Client 6 carries code 9, which stays
        // without a match, and the tests count on that to see it left out wherever a registered
        // category is required.
        exec("INSERT INTO CATEGORIA_CLIENTE (CTG_CLI_CODIGO, CTG_CLI_DESCRICAO) VALUES (1, 'VAREJO')");
        exec("INSERT INTO CATEGORIA_CLIENTE (CTG_CLI_CODIGO, CTG_CLI_DESCRICAO) VALUES (2, 'ATACADO')");
        // Missing values are bound as typed NULLs. A category bound as 0 would be a code without a
        // match, like client 6's, and no longer the separate case of a client with no category.
        // The phone is the same for each client, so the report test can look for one formatted
        // text.
        for (const auto &c : fixos())
            exec("INSERT INTO CLIENTE (COD_CLI, NOME_CLI, RUA, BAIRRO, CIDADE, UF, CEP, ROTA, DATA_NASC, DATA_CAD, "
                 "CODCATEG_CLIENTE, TIPO_CLIENTE, TELEFONE) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 'F', '1133334444')",
                 {c.codigo, QString::fromLatin1(c.nome), QString::fromLatin1(c.rua), QString::fromLatin1(c.bairro),
                  QString::fromLatin1(c.cidade), QString::fromLatin1(c.uf), QString::fromLatin1(c.cep),
                  QString::fromLatin1(c.rota), c.nascimento.isValid() ? QVariant(c.nascimento) : QVariant(QMetaType(QMetaType::QDate)),
                  c.cadastro, c.categoria ? QVariant(c.categoria) : QVariant(QMetaType(QMetaType::Int))});
        // The final consumer has no address: empty values are never listed.
        exec("UPDATE CLIENTE SET CIDADE = '', ROTA = NULL WHERE COD_CLI = 0");
    }
    // Runs a selection with its values bound and returns the codes in row order, so a comparison
    // with the expected vector checks the ordering as well as the matches.
    std::vector<int> codigos(const Consulta &c)
    {
        QSqlQuery q = Sql::consulta(db(), c.sql, c.valores);
        std::vector<int> r;
        while (q.next())
            r.push_back(q.value(QStringLiteral("COD_CLI")).toInt());
        return r;
    }
    // Reads the codes from the model behind the grid, in the order shown, so it tells what the
    // last search on the screen left there and not what the current options would select.
    static std::vector<int> codigosDaGrade(TFrmRelClientes *f)
    {
        auto *m = f->resultado();
        // A Qt query model may load its rows in blocks, and rowCount() counts just the loaded
        // ones. Without this loop a longer result could be read short.
        while (m->canFetchMore())
            m->fetchMore();
        std::vector<int> r;
        for (int i = 0; i < m->rowCount(); ++i)
            r.push_back(m->record(i).value(QStringLiteral("COD_CLI")).toInt());
        return r;
    }
    // Clicks a radio button on its text, as the user does.
    static void marca(QWidget *f, const char *nome)
    {
        auto *r = Ui::find<QRadioButton>(f, QString::fromLatin1(nome));
        // The click lands near the left edge, at half height. A radio button reacts on its
        // indicator and text, so a click in the middle of one stretched by its layout could miss;
        // the check below catches a miss.
        QTest::mouseClick(r, Qt::LeftButton, {}, QPoint(10, r->height() / 2));
        QApplication::processEvents();
        EXPECT_TRUE(r->isChecked()) << nome;
    }
    // The ids in GrupoBusca are the numeric values of Busca, so the option's button is found
    // without its name. Clicking it also refills the value list of ComboBox1.
    static void opcao(TFrmRelClientes *f, Busca b)
    {
        f->GrupoBusca->button(int(b))->click();
        // A list left open would take the mouse and key events that the test sends next.
        f->ComboBox1->hidePopup();
    }
    // Runs `acao` and keeps the laid-out report of the preview it opens.
    std::shared_ptr<const Relatorio::Documento> preview(const std::function<void()> &acao)
    {
        // Stays null when no preview opens or another window comes up in its place, so callers
        // check the pointer before they read the report.
        std::shared_ptr<const Relatorio::Documento> doc;
        // The handler is set up before acao() runs, because the modal preview keeps control until
        // it is closed and nothing after that call could reach it.
        Ui::quandoModal(
            [&](QWidget *w) {
                auto *p = qobject_cast<RelatorioPreview *>(w);
                ASSERT_TRUE(p);
                // The layout has to be finished before the document is taken, since the tests read
                // its row count and its summary band, which depend on the whole result.
                EXPECT_TRUE(p->terminaPaginacao());
                // The shared pointer keeps the report alive after the preview is closed below.
                doc = p->documento();
                QString erro;
                EXPECT_TRUE(p->exporta(folder() + QStringLiteral("/relatorio.pdf"), &erro)) << erro.toStdString();
                p->close();
            },
            "RelatorioPreview");
        acao();
        return doc;
    }
    // Gives each printed piece of text as its own entry. A contains() on the list therefore
    // compares whole pieces: "3" is not found inside "13/12/2026".
    static QStringList textos(const Relatorio::Documento &d)
    {
        QStringList t;
        for (const auto &x : d.textos())
            t << x.texto;
        return t;
    }
};

// Every selection with its key typed as the user types it, in each order.
TEST_F(RelClientes, SelectionsAsATableOfCases)
{
    // mes counts for the birthday option alone and is -1 in the other cases. esperado holds the
    // client codes in the order the rows must come.
    struct Caso {
        Busca busca;
        const char *chave;
        int mes;
        Ordem ordem;
        std::vector<int> esperado;
    };
    // Text keys match from the start of the value and literally. "SAO" finds SAO PAULO, while "%"
    // finds nobody: as a wildcard it would find everybody, and as a text looked for anywhere it
    // would find client 2, ANA 100% SILVA. An empty classification key still asks for a registered
    // category, so clients 0, 5 and 6 drop out, though the empty name key lists them.
    const std::vector<Caso> casos = {
        {Busca::Cidade, "SAO", -1, Ordem::Codigo, {1, 4, 5}},
        {Busca::Cidade, "SAO", -1, Ordem::Nome, {4, 1, 5}},
        {Busca::Cidade, "SAO", -1, Ordem::DataCadastro, {5, 4, 1}},
        {Busca::Endereco, "RUA DAS", -1, Ordem::Codigo, {1, 4}},
        {Busca::Endereco, "RUA 'A'", -1, Ordem::Codigo, {5}}, // a quote is looked for as typed
        {Busca::Bairro, "CENTRO", -1, Ordem::Codigo, {1, 3, 5}},
        {Busca::UF, "RJ", -1, Ordem::Codigo, {3}},
        {Busca::UF, "R", -1, Ordem::Codigo, {}}, // state and postal code are whole values
        {Busca::CEP, "01000000", -1, Ordem::Codigo, {1, 4, 5}},
        {Busca::Rota, "SUL", -1, Ordem::Codigo, {2, 6}},
        {Busca::Aniversariantes, "", 12, Ordem::Codigo, {1, 2, 6}}, // "Dezembro", any year
        {Busca::Aniversariantes, "", 12, Ordem::Nome, {2, 6, 1}},
        {Busca::Aniversariantes, "", 1, Ordem::Codigo, {4}},
        {Busca::Aniversariantes, "", 0, Ordem::Codigo, {}},  // the empty entry
        {Busca::Aniversariantes, "", -1, Ordem::Codigo, {}}, // nothing chosen
        {Busca::Nome, "ANA 100%", -1, Ordem::Codigo, {2}},
        {Busca::Nome, "%", -1, Ordem::Codigo, {}}, // no wildcard
        {Busca::Nome, "", -1, Ordem::Codigo, {0, 1, 2, 3, 4, 5, 6}}, // an empty key: everybody
        {Busca::Classificacao, "", -1, Ordem::Codigo, {1, 2, 3, 4}},
        {Busca::Nome, "ZECA O'", -1, Ordem::Codigo, {5}},
        {Busca::Classificacao, "VAR", -1, Ordem::Codigo, {1, 3, 4}},
        {Busca::Classificacao, "ATACADO", -1, Ordem::Codigo, {2}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 \"%2\" month %3 order %4")
                         .arg(TextosBusca().at(int(c.busca)), QString::fromLatin1(c.chave))
                         .arg(c.mes)
                         .arg(int(c.ordem))
                         .toStdString());
        // The statement is built and run without the screen, so a failure here points to the
        // selection itself and not to the form.
        EXPECT_EQ(codigos(Selecao(c.busca, QString::fromLatin1(c.chave), c.mes, c.ordem)), c.esperado);
    }
}

// The value lists: each non-empty value once, in the order first met by
// code; the months with their empty first entry; nothing for the name.
TEST_F(RelClientes, ValueListsOfTheOptions)
{
    auto f = abre<TFrmRelClientes>();
    EXPECT_TRUE(f->GrupoBusca->button(int(Busca::Classificacao))->isChecked());
    // Reads the entries in list order, so the comparisons below also check that order.
    auto itens = [&] {
        QStringList r;
        for (int i = 0; i < f->ComboBox1->count(); ++i)
            r << f->ComboBox1->itemText(i);
        return r;
    };
    struct Caso {
        Busca busca;
        QStringList esperado;
    };
    // Repeated values collapse into one entry: three clients live in SAO PAULO, yet it appears
    // once, placed first because client 1 has it. The empty city and NULL route of client 0 add no
    // entry. VAREJO comes before ATACADO, which is the order of their codes and not of the
    // alphabet.
    const std::vector<Caso> casos = {
        {Busca::Cidade, {"SAO PAULO", "CAMPINAS", "RIO DE JANEIRO", "SANTOS"}},
        {Busca::Bairro, {"CENTRO", "JARDIM", "VILA NOVA"}},
        {Busca::UF, {"SP", "RJ"}},
        {Busca::CEP, {"01000000", "13000000", "20000000", "11000000"}},
        {Busca::Rota, {"NORTE", "SUL"}},
        {Busca::Classificacao, {"VAREJO", "ATACADO"}},
        {Busca::Aniversariantes, Meses()},
        {Busca::Nome, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(TextosBusca().at(int(c.busca)).toStdString());
        opcao(f.get(), c.busca);
        EXPECT_EQ(itens(), c.esperado);
        // Filling the list must not choose a value, or the first entry would become a key the user
        // never picked.
        EXPECT_EQ(f->ComboBox1->currentText(), QString());
    }
    // The empty first entry makes the position equal to the month number, so Dezembro at 12 fits
    // the mes that Selecao takes, and position 0 selects nobody.
    EXPECT_EQ(Meses().indexOf(QStringLiteral("Dezembro")), 12);
    // "&Confirmar" fills the list of the checked option again.
    opcao(f.get(), Busca::Rota);
    // Emptied by hand, so that the entries seen after the click can come from the button alone.
    f->ComboBox1->clear();
    clica(f.get(), "BtnConfirmar");
    EXPECT_EQ(itens(), (QStringList{"NORTE", "SUL"}));
}

// The user picks "Aniversariantes" and "Dezembro", sees the clients born in
// December in the grid, and previews the three reports with their counts;
// "&Imprimir" prints the last search even after the options changed, while
// "&Visualizar" searches again first.
TEST_F(RelClientes, SearchAndTheThreeReports)
{
    auto f = abre<TFrmRelClientes>();
    opcao(f.get(), Busca::Aniversariantes);
    f->ComboBox1->setCurrentIndex(f->ComboBox1->findText(QStringLiteral("Dezembro")));
    Ui::key(f->ComboBox1, Qt::Key_Return); // Enter in the key searches
    EXPECT_EQ(codigosDaGrade(f.get()), (std::vector<int>{1, 2, 6}));
    // The labels follow the current row. After a search that is the first one, client 1; moving to
    // row 1 below must bring client 2.
    EXPECT_EQ(f->LblNome->text(), QStringLiteral("MARIA SOUZA"));
    EXPECT_EQ(f->LblCidade->text(), QStringLiteral("SAO PAULO"));
    f->DBGrid1->setCurrentIndex(f->resultado()->index(1, 0));
    EXPECT_EQ(f->LblNome->text(), QStringLiteral("ANA 100% SILVA"));

    struct Caso {
        const char *radio;
        const char *titulo;
        bool contagem;
    };
    // The radio buttons change the report and not the search, so the same three December clients
    // are expected each time. RB1 has no total and is checked by its number of cards.
    for (const Caso &c : {Caso{"RB2", "RELATÓRIO DE CLIENTES", true},
                          Caso{"RB3", "RELATÓRIO DE CLIENTES ANIVERSARIANTES", true},
                          Caso{"RB1", "CADASTRO DE CLIENTES", false}}) {
        SCOPED_TRACE(c.radio);
        marca(f.get(), c.radio);
        const auto doc = preview([&] { clica(f.get(), "BitBtn3"); });
        ASSERT_TRUE(doc && doc->completo) << (doc ? doc->erro.toStdString() : std::string());
        const QStringList t = textos(*doc);
        EXPECT_TRUE(t.contains(QString::fromUtf8(c.titulo)));
        for (const char *nome : {"MARIA SOUZA", "ANA 100% SILVA", "JOAO SEM CATEGORIA"})
            EXPECT_TRUE(t.contains(QString::fromLatin1(nome))) << nome;
        // CARLOS LIMA was born in July, so his name would mean that the report ignored the month.
        EXPECT_FALSE(t.contains(QStringLiteral("CARLOS LIMA")));
        // The phone and the CEP are printed in their format, never as the
        // bare digits stored.
        EXPECT_FALSE(t.contains(QStringLiteral("1133334444")));
        // RB3 is checked just for the absence of the bare phone number. The other two must show
        // the phone and the CEP formatted, such as 01000-000 for the stored 01000000.
        if (QLatin1String(c.radio) != QLatin1String("RB3")) {
            EXPECT_TRUE(t.contains(QStringLiteral("(11)3333-4444")));
            EXPECT_TRUE(std::any_of(t.begin(), t.end(), [](const QString &x) {
                return QRegularExpression(QStringLiteral("^\\d{5}-\\d{3}$")).match(x).hasMatch();
            }));
            EXPECT_FALSE(std::any_of(t.begin(), t.end(), [](const QString &x) {
                return QRegularExpression(QStringLiteral("^\\d{8}$")).match(x).hasMatch();
            }));
        }
        if (c.contagem) {
            EXPECT_TRUE(t.contains(QStringLiteral("Total de Clientes Listados :")));
            EXPECT_TRUE(doc->textosDaBanda(QStringLiteral("Resumo")).contains(QStringLiteral("3")));
            // The expected date is a constant, so this relies on the tests running under a fixed
            // date and not the machine's.
            EXPECT_TRUE(t.contains(QStringLiteral("Emitido em: 13/12/2026")));
            EXPECT_TRUE(t.contains(QStringLiteral("Pagina: 1")));
        } else {
            EXPECT_EQ(t.count(QStringLiteral("CADASTRO DE CLIENTES")), 3); // one card each
        }
    }
    EXPECT_EQ(ImpressaoClientes::relatorio(db(), ImpressaoClientes::Tipo::Sintetico, f->selecaoAtual()).orientacao,
              QPageLayout::Landscape);

    // Options changed without a search: "&Imprimir" keeps the last result.
    opcao(f.get(), Busca::UF);
    // The text is set without Enter or a button, so no search runs and the grid still holds the
    // December result.
    f->ComboBox1->setEditText(QStringLiteral("RJ"));
    marca(f.get(), "RB2");
    const auto impressao = f->definicaoImpressao();
    // The definition is dereferenced on the next line, so an empty one must end the test here.
    ASSERT_TRUE(impressao);
    const auto impresso = Relatorio::gera(*impressao);
    EXPECT_EQ(impresso->linhas, 3);
    // The preview button searches with RJ before it opens, so the count goes from three rows to
    // one, client 3.
    const auto visto = preview([&] { clica(f.get(), "BitBtn3"); });
    ASSERT_TRUE(visto);
    EXPECT_EQ(visto->linhas, 1);
    EXPECT_TRUE(textos(*visto).contains(QStringLiteral("CARLOS LIMA")));

    // A search that matches nothing: an empty grid, the report's count 0.
    opcao(f.get(), Busca::Nome);
    // Typed in lower case to show that the field turns the key into capitals, as the check on the
    // next line expects.
    QTest::keyClicks(f->ComboBox1->lineEdit(), "xyz");
    EXPECT_EQ(f->ComboBox1->currentText(), QStringLiteral("XYZ"));
    // An empty result still opens the preview, with a total of 0, and the search made by the
    // button has emptied the grid too.
    const auto nada = preview([&] { clica(f.get(), "BitBtn3"); });
    ASSERT_TRUE(nada);
    EXPECT_EQ(codigosDaGrade(f.get()), std::vector<int>{});
    EXPECT_TRUE(nada->textosDaBanda(QStringLiteral("Resumo")).contains(QStringLiteral("0")));
}

// The route listing's five options with their orderings and counts; the
// options that need a category ask for one; clients whose category is not
// registered never appear.
TEST_F(RelClientes, RouteListingFiveOptions)
{
    auto f = abre<TFrmListCliRota>();
    // The cases below choose both categories by name, so the test stops here if the list is not
    // complete.
    ASSERT_EQ(f->DBLookupComboBox2->count(), 2);
    EXPECT_EQ(f->DBLookupComboBox2->currentText(), QStringLiteral("ATACADO")); // the last category
    struct Caso {
        const char *radio;
        const char *rota;
        const char *categoria;
        std::vector<QString> nomes;
    };
    // NORTE with VAREJO holds clients 1, 3 and 4, which the first option gives by name and the
    // second by code. SUL has clients 2 and 6, but 6 has category 9, which is not registered, so
    // one name is left.
    const std::vector<Caso> casos = {
        {"RadioButton1", "NORTE", "VAREJO", {"BEATRIZ REIS", "CARLOS LIMA", "MARIA SOUZA"}},
        {"RadioButton2", "NORTE", "VAREJO", {"MARIA SOUZA", "CARLOS LIMA", "BEATRIZ REIS"}},
        {"RadioButton3", "", "", {"MARIA SOUZA", "ANA 100% SILVA", "CARLOS LIMA", "BEATRIZ REIS"}},
        {"RadioButton4", "SUL", "", {"ANA 100% SILVA"}},
        {"RadioButton5", "", "ATACADO", {"ANA 100% SILVA"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.radio);
        marca(f.get(), c.radio);
        f->EditRota->clear();
        // The route is typed in lower case and must still find the stored capitals. The field is
        // cleared first because the keys add to the text already there.
        QTest::keyClicks(f->EditRota, QString::fromLatin1(c.rota).toLower());
        // With no category in the case, the list keeps the choice of the case before. For
        // RadioButton4 that is still VAREJO, yet the expected client belongs to ATACADO, which
        // shows that this option ignores the list.
        if (*c.categoria)
            f->DBLookupComboBox2->setCurrentIndex(f->DBLookupComboBox2->findText(QString::fromLatin1(c.categoria)));
        const auto doc = preview([&] { clica(f.get(), "BitBtn1"); });
        ASSERT_TRUE(doc && doc->completo);
        EXPECT_EQ(doc->linhas, int(c.nomes.size()));
        QStringList nomes;
        const QStringList detalhe = doc->textosDaBanda(QStringLiteral("Detalhe"));
        // Keeps the expected names in the order printed, so a missing or misplaced one fails the
        // comparison. An unexpected name would be passed over here and is caught by the row count
        // above.
        for (const QString &t : detalhe)
            if (std::find(c.nomes.begin(), c.nomes.end(), t) != c.nomes.end())
                nomes << t;
        EXPECT_EQ(std::vector<QString>(nomes.begin(), nomes.end()), c.nomes);
        const QStringList t = textos(*doc);
        for (const char *s : {"Listagem de Clientes", "Clientes", "Classificação:", "Rota:", "TOTAL DE REGISTROS LISTADOS"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
        EXPECT_TRUE(doc->textosDaBanda(QStringLiteral("Resumo")).contains(QString::number(c.nomes.size())));
        EXPECT_FALSE(t.contains(QStringLiteral("JOAO SEM CATEGORIA")));
        EXPECT_FALSE(t.contains(QStringLiteral("ZECA O'BRIEN")));
    }
    EXPECT_EQ(ImpressaoClientes::listagemRota(db(), *ListagemRota(OpcaoRota::Todos, {}, {})).orientacao,
              QPageLayout::Landscape);

    // No category chosen: asked for, nothing printed.
    f->DBLookupComboBox2->setCurrentIndex(-1);
    for (const char *radio : {"RadioButton1", "RadioButton2", "RadioButton5"}) {
        SCOPED_TRACE(radio);
        marca(f.get(), radio);
        // Cleared on each round, so last() cannot return the message of the previous option.
        dialogs->clear();
        clica(f.get(), "BitBtn1");
        EXPECT_EQ(dialogs->last(), MsgEscolhaClassificacao);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    }
}

// The route listing without a category: the options that need one return
// the refusal (shown as information, on the category list), the others
// their statement.
TEST_F(RelClientes, RouteListingRefusesAMissingCategory)
{
    // categoria is empty when nothing is chosen on the list, and recusa tells whether the option
    // must then refuse.
    struct Caso {
        OpcaoRota opcao;
        std::optional<int> categoria;
        bool recusa;
    };
    const std::vector<Caso> casos = {
        {OpcaoRota::OrdemAlfabetica, std::nullopt, true}, {OpcaoRota::OrdemCodigo, std::nullopt, true},
        {OpcaoRota::PorClassificacao, std::nullopt, true}, {OpcaoRota::Todos, std::nullopt, false},
        {OpcaoRota::PorRota, std::nullopt, false},         {OpcaoRota::OrdemCodigo, 1, false},
        {OpcaoRota::PorClassificacao, 1, false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(int(c.opcao));
        const Resultado<Consulta> r = ListagemRota(c.opcao, QStringLiteral("NORTE"), c.categoria);
        // Stops on a mismatch, because the branches below read either the refusal or the
        // statement, and the result holds just one of them.
        ASSERT_EQ(r.ok(), !c.recusa);
        if (c.recusa) {
            EXPECT_EQ(r.recusa().mensagem, MsgEscolhaClassificacao);
            // The field is the object name of the widget, which is how the refusal tells the
            // screen where to put the focus.
            EXPECT_EQ(r.recusa().campo, QStringLiteral("DBLookupComboBox2"));
            EXPECT_EQ(r.recusa().tipo, Dialogs::Kind::Info);
        } else {
            // The options bind different values, so each statement must have as many placeholders
            // as values; a filter added to one side alone would break this.
            EXPECT_EQ(r->sql.count(QLatin1Char('?')), r->valores.size());
        }
    }

    // On the screen: the message, the focus on the list, no preview.
    auto f = abre<TFrmListCliRota>();
    f->DBLookupComboBox2->setCurrentIndex(-1);
    f->RadioButton2->setChecked(true);
    // The focus is put elsewhere first, so finding it on the category list afterwards proves that
    // the refusal moved it.
    f->EditRota->setFocus();
    dialogs->clear();
    clica(f.get(), "BitBtn1");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(dialogs->last(), MsgEscolhaClassificacao);
    EXPECT_EQ(QApplication::focusWidget(), f->DBLookupComboBox2);
}

// Renders the screens and the reports to PNGs under $VENDRAL_SHOTS.
TEST_F(RelClientes, Screenshots)
{
    // The pictures are made on request: without the variable the test is skipped and no file is
    // written.
    const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
    if (pasta.isEmpty())
        GTEST_SKIP() << "VENDRAL_SHOTS not set";
    auto f = abre<TFrmRelClientes>();
    f->resize(1024, 700);
    opcao(f.get(), Busca::Cidade);
    f->ComboBox1->hidePopup();
    f->ComboBox1->setCurrentIndex(0);
    clica(f.get(), "BtnChave");
    QApplication::processEvents();
    EXPECT_TRUE(Ui::grab(f.get(), pasta + "/rel-clientes.png"));
    auto r = abre<TFrmListCliRota>();
    QApplication::processEvents();
    EXPECT_TRUE(Ui::grab(r.get(), pasta + "/list-cli-rota.png"));
    // An empty name key selects everybody, client 0 included, so the pictures show the reports
    // with the whole small shop. The month is -1 because the name option does not use it.
    const Consulta todos = Selecao(Busca::Nome, QString(), -1, Ordem::Nome);
    for (const auto &[nome, tipo] : {std::pair{"sintetico", ImpressaoClientes::Tipo::Sintetico},
                                     std::pair{"aniversariantes", ImpressaoClientes::Tipo::Aniversariantes},
                                     std::pair{"analitico", ImpressaoClientes::Tipo::Analitico}}) {
        // Generated straight from the definition, without a preview window, and only the first
        // page, index 0, is drawn.
        const auto doc = Relatorio::gera(ImpressaoClientes::relatorio(db(), tipo, todos));
        Relatorio::imagemDaPagina(*doc, 0, 90).save(pasta + QStringLiteral("/rel-clientes-%1.png").arg(QLatin1String(nome)));
    }
    // The result is dereferenced unchecked because the option for everybody needs no category and
    // so is not refused.
    const auto rota = Relatorio::gera(ImpressaoClientes::listagemRota(db(), *ListagemRota(OpcaoRota::Todos, {}, {})));
    Relatorio::imagemDaPagina(*rota, 0, 90).save(pasta + QStringLiteral("/rel-clientes-rota.png"));
}

} // namespace
