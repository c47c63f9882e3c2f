/*
 * Drives the company register form against a test database and checks what the user sees and what
 * reaches the EMPRESA table. Each test logs in as administrator, opens the form, types or clicks
 * through widgets found by their object names, then reads the row back with SQL. Most checks hang
 * on focus: leaving a field runs its validation, which may show a message, fill other fields or
 * send the focus elsewhere. Messages are collected in dialogs, so a test clears that record before
 * a step whose messages it wants to judge alone. Rows a test needs are written before the form
 * opens, or the form is told to reload.
 */
#include "admin/screens/TFrmFilial.h"
#include "core/DataModule.h"
#include "core/Permissoes.h"
#include "core/RotinasRegistro.h"
#include "core/Sessao.h"
#include "core/ZelkBoleto.h"
#include "support/TestDb.h"
#include "support/Ui.h"
#include "ui/search/TFrmPesquisa.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest/QTest>
#include <tuple>

namespace {

// Fixture that owns the form under test and wraps the lookups by widget name. Its helpers work on
// the member form, so a test calls abre() before using them.
class Filial : public DbTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first, since the login and all later SQL work on what DbTest
        // prepares.
        DbTest::SetUp();
        loginAdmin();
    }
    void TearDown() override
    {
        // The form and the search window go before the base tear-down, the reverse of the set-up
        // order, so no window outlives the fixture's database. Deleting a null pointer is harmless
        // in C++, should no search window exist.
        form.reset();
        delete FrmPesquisa();
        DbTest::TearDown();
    }
    // Returns a borrowed pointer; the fixture keeps ownership and frees the form in TearDown. The
    // wait for activation matters because Qt reports no focus widget while the application has no
    // active window, and the tests compare focus widgets constantly.
    TFrmFilial *abre()
    {
        form = std::make_unique<TFrmFilial>();
        form->show();
        QApplication::setActiveWindow(form.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return form.get();
    }
    QWidget *w(const QString &nome) { return Ui::findWidget(form.get(), nome); }
    QString texto(const QString &nome) { return Ui::text(form.get(), nome); }
    // Sends the key where a user's keystroke would go: to the focused widget, or to the form
    // itself when nothing has focus. The same key can therefore act differently depending on the
    // step before it.
    void tecla(int k) { Ui::key(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(), k); }
    // Runs the event loop twice, so work that a handler queues during the first pass, such as
    // moving the focus again, gets its turn in the second.
    void espera()
    {
        QApplication::processEvents();
        QApplication::processEvents();
    }
    // Focuses `nome`, then leaves it for `depois`.
    void sai(const QString &nome, const QString &depois)
    {
        w(nome)->setFocus();
        espera();
        w(depois)->setFocus();
        espera();
    }
    // Reads one column of one company straight from the table, bypassing the form. The column name
    // is spliced into the text because an SQL placeholder can stand only for a value; the company
    // code is bound normally.
    QVariant coluna(const char *col, int codigo = 1)
    {
        return scalar(QStringLiteral("SELECT %1 FROM EMPRESA WHERE CODEMPRESA = ?").arg(QString::fromLatin1(col)),
                      {codigo});
    }

    // Null until abre() runs, and again after TearDown resets it.
    std::unique_ptr<TFrmFilial> form;
};

} // namespace

TEST_F(Filial, ShowsTheCompanyLockedOnFourPagesAndRendersThem)
{
    // Written before the form opens, so the first record it loads already carries these names.
    exec(QStringLiteral("UPDATE EMPRESA SET NOME1 = 'LOJA MATRIZ', RAZAO = 'LOJA MATRIZ LTDA' WHERE CODEMPRESA = 1"));
    abre();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Cadastro de Filiais"));
    EXPECT_EQ(tagOf(form.get()), 45);
    EXPECT_EQ(texto(QStringLiteral("DBEditNOME1")), QStringLiteral("LOJA MATRIZ"));
    EXPECT_FALSE(w(QStringLiteral("DBEditNOME1"))->isEnabled());
    EXPECT_FALSE(form->DBBoxCidade->isEnabled());
    EXPECT_EQ(texto(QStringLiteral("BtnLocalizar")), QStringLiteral("&Consultar"));
    // In tab order: the loop below compares title i with tab i.
    const QStringList titulos{QStringLiteral("Cadastro da Empresa"), QStringLiteral("Conta de Email"),
                              QStringLiteral("Dados Empresa para NFE"), QStringLiteral("Dados Boleto")};
    // A fatal check, because the loop goes on to address four pages by index.
    ASSERT_EQ(form->PageControl1->count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(form->PageControl1->tabText(i), titulos[i]);
        form->PageControl1->setCurrentIndex(i);
        form->resize(1024, 700);
        Ui::grab(form.get(), QStringLiteral("/tmp/vendral_filial_%1.png").arg(i + 1));
    }
    EXPECT_TRUE(dialogs->shown().empty()) << dialogs->last().toStdString();
}

TEST_F(Filial, NewCompanyIsCheckedSavedAndTheSessionKeepsItsCompany)
{
    abre();
    // The open page decides where editing starts: index 2 puts the focus in DBEditRAZAO, while the
    // bank test opens index 3 and lands in DBEditCE_COD_EMP_BANCO.
    form->PageControl1->setCurrentIndex(2);
    tecla(Qt::Key_F6); // "&Novo"
    // The table holds only company 1 at this point, so the new record is offered code 2.
    EXPECT_EQ(texto(QStringLiteral("DBEditCODEMPRESA")), QStringLiteral("2"));
    EXPECT_EQ(QApplication::focusWidget(), w(QStringLiteral("DBEditRAZAO")));
    Ui::type(form.get(), QStringLiteral("DBEditRAZAO"), QStringLiteral("FILIAL CENTRO LTDA"));

    form->PageControl1->setCurrentIndex(0);
    Ui::type(form.get(), QStringLiteral("DBEditNOME1"), QStringLiteral("FILIAL CENTRO"));
    // The commission switch: empty, then not S or N (typing is upper case).
    tecla(Qt::Key_F2);
    EXPECT_EQ(dialogs->last(), QStringLiteral(" O CAMPO COMISSÃO DE VENDEDOR NÃO PODE SER VAZIO ! "));
    // Lets a focus move queued by the refusal happen before the focus is checked.
    espera();
    EXPECT_EQ(QApplication::focusWidget(), w(QStringLiteral("DBEditNFENUMERO")));
    Ui::type(form.get(), QStringLiteral("DBEditNFENUMERO"), QStringLiteral("x"));
    // The typed x shows as X, so the refusal that follows is about the letter itself and not its
    // case.
    EXPECT_EQ(texto(QStringLiteral("DBEditNFENUMERO")), QStringLiteral("X"));
    tecla(Qt::Key_F2);
    EXPECT_EQ(dialogs->last(),
              QStringLiteral("É OBRIGATÓRIO O CAMPO COMISSÃO FICAR EM CAIXA ALTA, OU SEJA, EM MAIUSCULO ! "));
    // Still one row: neither refused save inserted the new company.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM EMPRESA")).toInt(), 1);

    Ui::type(form.get(), QStringLiteral("DBEditNFENUMERO"), QStringLiteral("s"));
    tecla(Qt::Key_F2);
    EXPECT_EQ(dialogs->last(), QStringLiteral("Registro Atualizado com sucesso."));
    EXPECT_EQ(coluna("NOME1", 2).toString(), QStringLiteral("FILIAL CENTRO"));
    EXPECT_EQ(coluna("RAZAO", 2).toString(), QStringLiteral("FILIAL CENTRO LTDA"));
    EXPECT_EQ(coluna("NFENUMERO", 2).toString(), QStringLiteral("S"));
    EXPECT_FALSE(w(QStringLiteral("DBEditNOME1"))->isEnabled());

    // The register stays on the saved company; the session's company is untouched.
    EXPECT_EQ(texto(QStringLiteral("DBEditCODEMPRESA")), QStringLiteral("2"));
    // Saving company 2 must not switch the session, which goes on working for company 1.
    EXPECT_EQ(sessao().EditCoEmpresa, QStringLiteral("1"));
    EXPECT_EQ(LocalizaEmpresaAtual().value(QStringLiteral("CODEMPRESA")).toInt(), 1);

    // A value written elsewhere must be corrected before saving.
    exec(QStringLiteral("UPDATE EMPRESA SET NFENUMERO = 'Sim' WHERE CODEMPRESA = 1"));
    // The row was changed behind the form's back, so the table is opened again; the register was
    // standing on company 2, hence the click on the first-record button afterwards.
    ASSERT_TRUE(form->abreTabela());
    Ui::click(form.get(), QStringLiteral("BtnPrimeiro"));
    // Upper case is applied to typing only. A loaded value appears as stored, which is how a
    // mixed-case entry can reach the check on saving.
    EXPECT_EQ(texto(QStringLiteral("DBEditNFENUMERO")), QStringLiteral("Sim"));
    Ui::click(form.get(), QStringLiteral("BtnEditar"));
    tecla(Qt::Key_F2);
    EXPECT_EQ(dialogs->last(),
              QStringLiteral("É OBRIGATÓRIO O CAMPO COMISSÃO FICAR EM CAIXA ALTA, OU SEJA, EM MAIUSCULO ! "));
}

TEST_F(Filial, StateRegistrationCnpjAndCity)
{
    // Two cities in different states, so picking the wrong row would show up in the city code, the
    // state code and the state letters alike.
    exec(QStringLiteral("INSERT INTO CIDADES (SEGUENCIA, CODIGOCID, CIDADE, CODUF, NOMEUF) "
                        "VALUES (1, '3550308', 'SAO PAULO', 'SP', 'SAO PAULO')"));
    exec(QStringLiteral("INSERT INTO CIDADES (SEGUENCIA, CODIGOCID, CIDADE, CODUF, NOMEUF) "
                        "VALUES (2, '4106902', 'CURITIBA', 'PR', 'PARANA')"));
    abre();
    form->PageControl1->setCurrentIndex(2);
    Ui::click(form.get(), QStringLiteral("BtnEditar"));
    EXPECT_EQ(QApplication::focusWidget(), w(QStringLiteral("DBEditRAZAO")));
    // The field that receives the focus whenever a checked field is left. If the focus ends up
    // anywhere else, the check moved it.
    const QString depois = QStringLiteral("DBEditTELEFONE");

    // No city chosen.
    form->DBBoxCidade->setEditText(QString());
    sai(QStringLiteral("DBBoxCidade"), depois);
    EXPECT_EQ(dialogs->last(), QStringLiteral("É necessário informar a Cidade, digite as iniciais que o Sistema Localiza!!"));
    // The focus was sent to DBEditTELEFONE, so finding it in the city box means the refusal pulled
    // it back.
    EXPECT_EQ(QApplication::focusWidget(), form->DBBoxCidade);

    // Typing the name finds the city and fills its codes.
    form->DBBoxCidade->setEditText(QStringLiteral("sao paulo"));
    // The lower-case name matches the upper-case row.
    sai(QStringLiteral("DBBoxCidade"), depois);
    EXPECT_EQ(texto(QStringLiteral("DBEditCODIGO_MUNICIPIO")), QStringLiteral("3550308"));
    // The state number is the start of the city code: 3550308 gives 35.
    EXPECT_EQ(texto(QStringLiteral("DBEditNFECOD_ESTADO")), QStringLiteral("35"));
    EXPECT_EQ(texto(QStringLiteral("DBComboSIGLA_UF")), QStringLiteral("SP"));
    // The inserted city row names no country, yet choosing a city fills both country fields.
    EXPECT_EQ(texto(QStringLiteral("DBEditCODIGO_PAIS")), QStringLiteral("1058"));
    EXPECT_EQ(texto(QStringLiteral("DBEditNOME_PAIS")), QStringLiteral("Brasil"));

    // State registration: empty becomes "ISENTO"; an invalid one is refused.
    dialogs->clear();
    Ui::type(form.get(), QStringLiteral("DBEditISC_ESTADUAL"), QString());
    sai(QStringLiteral("DBEditISC_ESTADUAL"), depois);
    EXPECT_EQ(texto(QStringLiteral("DBEditISC_ESTADUAL")), QStringLiteral("ISENTO"));
    EXPECT_TRUE(dialogs->shown().empty());
    Ui::type(form.get(), QStringLiteral("DBEditISC_ESTADUAL"), QStringLiteral("12345"));
    // DBComboSIGLA_UF holds SP from the city step above, which is the state this message asks the
    // user to verify. Moving this block ahead of the city step would change what is being tested.
    sai(QStringLiteral("DBEditISC_ESTADUAL"), depois);
    EXPECT_EQ(dialogs->last(), QStringLiteral("Inscrição Estadual inválida tente novamente!\n"
                                              "Verifique a Unidade Federativa e/ou Mascara \n"
                                              "de Formato do Estado !"));
    EXPECT_EQ(QApplication::focusWidget(), w(QStringLiteral("DBEditISC_ESTADUAL")));
    Ui::type(form.get(), QStringLiteral("DBEditISC_ESTADUAL"), QStringLiteral("110042490114"));

    // CNPJ.
    dialogs->clear();
    // The last two digits of a CNPJ are check digits. For 112223330001 the first weighted sum is
    // 102, remainder 3 by 11, giving 8; the second is 120, remainder 10, giving 1. So 81 is right
    // and the 00 typed here is refused.
    Ui::type(form.get(), QStringLiteral("DBEditCNPJ"), QStringLiteral("11222333000100"));
    sai(QStringLiteral("DBEditCNPJ"), depois);
    EXPECT_EQ(dialogs->last(), QStringLiteral("CNPJ inválido tente novamente!"));
    EXPECT_EQ(QApplication::focusWidget(), w(QStringLiteral("DBEditCNPJ")));
    dialogs->clear();
    Ui::type(form.get(), QStringLiteral("DBEditCNPJ"), QStringLiteral("11222333000181"));
    sai(QStringLiteral("DBEditCNPJ"), depois);
    EXPECT_TRUE(dialogs->shown().empty()) << dialogs->last().toStdString();

    Ui::click(form.get(), QStringLiteral("BtnGravar"));
    EXPECT_EQ(dialogs->last(), QStringLiteral("Registro Atualizado com sucesso."));
    // The stored name is the one from the city table, not the lower-case text that was typed.
    EXPECT_EQ(coluna("NOME_MUNICIPIO").toString(), QStringLiteral("SAO PAULO"));
    EXPECT_EQ(coluna("CODIGO_MUNICIPIO").toString(), QStringLiteral("3550308"));
    EXPECT_EQ(coluna("NFECOD_ESTADO").toString(), QStringLiteral("35"));
    EXPECT_EQ(coluna("SIGLA_UF").toString(), QStringLiteral("SP"));
    EXPECT_EQ(coluna("CODIGO_PAIS").toString(), QStringLiteral("1058"));
    EXPECT_EQ(coluna("NOME_PAIS").toString(), QStringLiteral("Brasil"));
    EXPECT_EQ(coluna("CNPJ").toString(), QStringLiteral("11222333000181"));
    EXPECT_EQ(coluna("ISC_ESTADUAL").toString(), QStringLiteral("110042490114"));
}

TEST_F(Filial, EachBankCodeGivesItsName)
{
    abre();
    form->PageControl1->setCurrentIndex(3);
    Ui::click(form.get(), QStringLiteral("BtnEditar"));
    EXPECT_EQ(QApplication::focusWidget(), w(QStringLiteral("DBEditCE_COD_EMP_BANCO")));
    // One bank code to try: the name in the field beforehand, the name expected after leaving the
    // code field, and whether the code is accepted without a message.
    struct Caso {
        QString codigo, nomeAntes, nomeDepois;
        bool valido;
    };
    // Codes 004 and 999 both expect the name to stay as it was; what separates them is the
    // message, which only 999 produces.
    const std::vector<Caso> casos{
        {QStringLiteral("001"), QString(), QStringLiteral("BANCO DO BRASIL"), true},
        // The column holds 15 characters of "CAIXA ECONOMICA FEDERAL".
        {QStringLiteral("104"), QString(), QStringLiteral("CAIXA ECONOMICA"), true},
        {QStringLiteral("237"), QString(), QStringLiteral("BRADESCO"), true},
        {QStringLiteral("341"), QString(), QStringLiteral("ITAU"), true},
        {QStringLiteral("399"), QString(), QStringLiteral("HSBC"), true},
        {QStringLiteral("004"), QStringLiteral("NORDESTE"), QStringLiteral("NORDESTE"), true},
        {QStringLiteral("999"), QStringLiteral("ANTIGO"), QStringLiteral("ANTIGO"), false},
    };
    for (const Caso &c : casos) {
        dialogs->clear();
        // The old name goes in before the code. Leaving the code field is what writes the name, so
        // typing the name afterwards would hide the result.
        Ui::type(form.get(), QStringLiteral("DBEditCE_NOME_BANCO"), c.nomeAntes);
        Ui::type(form.get(), QStringLiteral("DBEditCE_NUM_BANCO"), c.codigo);
        sai(QStringLiteral("DBEditCE_NUM_BANCO"), QStringLiteral("DBEditCE_CARTEIRA"));
        EXPECT_EQ(texto(QStringLiteral("DBEditCE_NOME_BANCO")), c.nomeDepois) << c.codigo.toStdString();
        if (c.valido) {
            EXPECT_TRUE(dialogs->shown().empty()) << c.codigo.toStdString();
        } else {
            // Only the start of the message is compared, so the rest of the bank list may change
            // without breaking this check.
            EXPECT_TRUE(dialogs->last().startsWith(QStringLiteral("Escolha Inválida, ESCOLHA O BANCO CERTO :   \n"
                                                                  "001-BANCO DO BRASIL; \n")));
            // After a refusal the focus lands in DBEditCE_RAZAO, neither back in the code field
            // nor in DBEditCE_CARTEIRA where it was sent.
            EXPECT_EQ(QApplication::focusWidget(), w(QStringLiteral("DBEditCE_RAZAO")));
        }
    }
    // Entering "Nome Banco" also fills it.
    Ui::type(form.get(), QStringLiteral("DBEditCE_NUM_BANCO"), QStringLiteral("341"));
    // A wrong name is planted so that ITAU can only come from entering the field.
    Ui::type(form.get(), QStringLiteral("DBEditCE_NOME_BANCO"), QStringLiteral("X"));
    // The focus is parked elsewhere first: Qt sends no focus-in event to a widget that already has
    // the focus.
    w(QStringLiteral("DBEditCE_CARTEIRA"))->setFocus();
    espera();
    w(QStringLiteral("DBEditCE_NOME_BANCO"))->setFocus();
    espera();
    EXPECT_EQ(texto(QStringLiteral("DBEditCE_NOME_BANCO")), QStringLiteral("ITAU"));

    // The last field of the page leads to "&Gravar".
    w(QStringLiteral("DBEditCE_LOCAL_ARQ_RET"))->setFocus();
    // The first Enter only moves to the save button; the second one presses it.
    tecla(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->BtnGravar);
    tecla(Qt::Key_Return);
    EXPECT_EQ(dialogs->last(), QStringLiteral("Registro Atualizado com sucesso."));
    EXPECT_EQ(coluna("CE_NUM_BANCO").toString(), QStringLiteral("341"));
    EXPECT_EQ(coluna("CE_NOME_BANCO").toString(), QStringLiteral("ITAU"));
}

// The company's code at the bank fills six places of every slip's bar code:
// another length is refused with the page and field to correct; six digits
// or none are saved.
TEST_F(Filial, TheBankCompanyCodeHasSixDigits)
{
    // A valid code is stored beforehand, so each refused save can be shown to have left 123456 in
    // place.
    exec(QStringLiteral("UPDATE EMPRESA SET CE_NUM_BANCO = '104', CE_COD_EMP_BANCO = '123456' WHERE CODEMPRESA = 1"));
    abre();
    // Too short, too long, and the right length with a letter in it.
    for (const char *codigo : {"1234", "1234567", "12A456"}) {
        SCOPED_TRACE(codigo);
        // Starting from the first page proves that the jump to page index 3 is made by the
        // refusal.
        form->PageControl1->setCurrentIndex(0);
        Ui::click(form.get(), QStringLiteral("BtnEditar"));
        Ui::type(form.get(), QStringLiteral("DBEditCE_COD_EMP_BANCO"), QString::fromLatin1(codigo));
        dialogs->clear();
        Ui::click(form.get(), QStringLiteral("BtnGravar"));
        espera();
        // Comparing the whole list requires exactly one message, and that message is built from
        // the rejected code.
        EXPECT_EQ(dialogs->texts(), QStringList{MensagemCodigoCedente(QString::fromLatin1(codigo))});
        EXPECT_EQ(form->PageControl1->currentIndex(), 3);
        EXPECT_EQ(QApplication::focusWidget(), w(QStringLiteral("DBEditCE_COD_EMP_BANCO")));
        EXPECT_EQ(coluna("CE_COD_EMP_BANCO").toString(), QStringLiteral("123456"));
        // Drops the rejected text and ends the edit, so the next round starts from the stored row.
        Ui::click(form.get(), QStringLiteral("BtnCancelar"));
    }
    // The leading zeros of 001234 must survive, so the code is kept as text and not as a number.
    for (const char *codigo : {"001234", ""}) {
        SCOPED_TRACE(codigo);
        Ui::click(form.get(), QStringLiteral("BtnEditar"));
        Ui::type(form.get(), QStringLiteral("DBEditCE_COD_EMP_BANCO"), QString::fromLatin1(codigo));
        dialogs->clear();
        Ui::click(form.get(), QStringLiteral("BtnGravar"));
        EXPECT_EQ(dialogs->last(), QStringLiteral("Registro Atualizado com sucesso."));
        EXPECT_EQ(coluna("CE_COD_EMP_BANCO").toString(), QString::fromLatin1(codigo));
    }
}

TEST_F(Filial, LogoFromAPictureFileAndDeletingTheSessionsCompany)
{
    abre();
    const QString arquivo = folder() + QStringLiteral("/logo.bmp");
    QImage imagem(30, 10, QImage::Format_RGB32);
    imagem.fill(Qt::blue);
    ASSERT_TRUE(imagem.save(arquivo, "BMP"));
    QFile lido(arquivo);
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    // Kept for the comparison after saving: the column must hold the file's own bytes, not a
    // picture encoded anew.
    const QByteArray bytes = lido.readAll();

    // Not a picture: nothing changes.
    const QString falso = folder() + QStringLiteral("/falso.bmp");
    {
        // The inner block closes the file, which flushes the text to disk before the form tries to
        // read it.
        QFile f(falso);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("texto");
    }
    EXPECT_FALSE(form->AlteraLogotipo(falso));
    // A rejected file does not even put the company into editing.
    EXPECT_FALSE(w(QStringLiteral("DBEditNOME1"))->isEnabled());

    ASSERT_TRUE(form->AlteraLogotipo(arquivo));
    EXPECT_TRUE(w(QStringLiteral("DBEditNOME1"))->isEnabled()); // the company is being edited
    EXPECT_FALSE(form->DBImage1->pixmap().isNull());
    // Choosing the picture only changes the record being edited; this click writes it to the
    // table.
    Ui::click(form.get(), QStringLiteral("BtnGravar"));
    EXPECT_EQ(coluna("LOGOMARCA").toByteArray(), bytes);

    // Deleting asks; the session keeps its company code.
    dialogs->clear();
    // The answer is queued before the click because the question is asked, and answered, while the
    // click is being handled.
    dialogs->answerYes();
    Ui::click(form.get(), QStringLiteral("BtnExcluir"));
    ASSERT_FALSE(dialogs->shown().empty());
    EXPECT_EQ(dialogs->shown()[0].text, QStringLiteral("Deseja Deletar?"));
    EXPECT_EQ(dialogs->shown()[0].title, QStringLiteral("Deleção de Registros"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM EMPRESA")).toInt(), 0);
    EXPECT_EQ(sessao().EditCoEmpresa, QStringLiteral("1"));
}

// Initials typed in the city box and Tab choose the first city (by name)
// that starts with them, as the box's hint promises.
TEST_F(Filial, InitialsOfACityAndTabChooseTheFirstMatch)
{
    // Numbers the rows as they are inserted. SANTOS and SAO LUIS are inserted out of name order,
    // so the box cannot rely on insertion order alone.
    int seq = 0;
    for (auto [codigo, cidade, uf] : {std::tuple{"3548906", "SAO CARLOS", "SP"}, std::tuple{"3550308", "SAO PAULO", "SP"},
                                      std::tuple{"3548500", "SANTOS", "SP"}, std::tuple{"2111300", "SAO LUIS", "MA"}})
        exec(QStringLiteral("INSERT INTO CIDADES (SEGUENCIA, CODIGOCID, CIDADE, CODUF, NOMEUF) VALUES (?, ?, ?, ?, ?)"),
             {++seq, QString::fromLatin1(codigo), QString::fromLatin1(cidade), QString::fromLatin1(uf), QString()});
    abre();
    form->PageControl1->setCurrentIndex(2);
    Ui::click(form.get(), QStringLiteral("BtnEditar"));
    struct Caso {
        const char *digitado, *cidade, *codigo, *uf;
    };
    // SAO fits three cities and must give SAO CARLOS, the first by name; the longer sao l narrows
    // it to SAO LUIS despite its lower case.
    for (const Caso &c : {Caso{"SAO", "SAO CARLOS", "3548906", "SP"}, Caso{"sao l", "SAO LUIS", "2111300", "MA"},
                          Caso{"SAN", "SANTOS", "3548500", "SP"}}) {
        SCOPED_TRACE(c.digitado);
        dialogs->clear();
        form->DBBoxCidade->setFocus();
        espera();
        // The box still shows the city of the previous round, so its text is selected for the
        // typed initials to replace it.
        form->DBBoxCidade->lineEdit()->selectAll();
        // Real key events are used instead of setting the text, so the box reacts letter by letter
        // as it does for a user.
        QTest::keyClicks(form->DBBoxCidade->lineEdit(), QString::fromLatin1(c.digitado));
        espera();
        Ui::key(QApplication::focusWidget(), Qt::Key_Tab);
        espera();
        EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->last().toStdString();
        EXPECT_NE(QApplication::focusWidget(), form->DBBoxCidade);
        EXPECT_EQ(form->DBBoxCidade->currentText(), QString::fromLatin1(c.cidade));
        EXPECT_EQ(texto(QStringLiteral("DBEditCODIGO_MUNICIPIO")), QString::fromLatin1(c.codigo));
        EXPECT_EQ(texto(QStringLiteral("DBComboSIGLA_UF")), QString::fromLatin1(c.uf));
    }
    // A picture is written only when this environment variable names a folder; normal runs skip
    // it.
    const QString pasta = qEnvironmentVariable("VENDRAL_GRAB_DIR");
    if (!pasta.isEmpty()) {
        form->resize(1024, 768);
        Ui::grab(form.get(), pasta + QStringLiteral("/filial-cidade.png"));
    }
    Ui::click(form.get(), QStringLiteral("BtnGravar"));
    // SANTOS is the city of the last round, so the save must store that choice and none of the
    // earlier ones.
    EXPECT_EQ(coluna("NOME_MUNICIPIO").toString(), QStringLiteral("SANTOS"));
    EXPECT_EQ(coluna("CODIGO_MUNICIPIO").toString(), QStringLiteral("3548500"));
}
