/*
 * Exercises the system parameters screen, which gathers data from several places: the parameter
 * record held by DM, the invoice counter in NEXT, the EMPRESA row, and two files on the
 * workstation, one with terminal folders and one with the server address. Tests open the screen,
 * unlock it with the edit button, change fields and call Gravar, then check the database or the
 * files directly. Closing the screen writes the folder file, whereas Gravar stores the parameters
 * after a question. Each question takes its answer from a queue, so answers are supplied before
 * the call that asks. Where a value must prove it was really stored, the data module is rebuilt
 * and read again.
 */
#include "core/PasswordHash.h"
#include "core/Config.h"
#include "core/DataModule.h"
#include "admin/screens/PaginaFiliais.h"
#include "admin/screens/TFrmParametro.h"
#include "core/IniFile.h"
#include "admin/logic/ParametroSistema.h"
#include "support/TestDb.h"
#include "support/Ui.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTableView>
#include <QtTest/QTest>

namespace {

// Gives an empty array when the file cannot be opened, so a missing file and an empty one look the
// same to the caller.
QByteArray leArquivo(const QString &caminho)
{
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns nothing because ASSERT_TRUE may only be used in void functions. A failure leaves just
// this helper; it marks the test as failed, but the caller carries on.
void escreveArquivo(const QString &caminho, const QByteArray &dados)
{
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dados);
}

// Fixture for the parameters screen. Unlike a fixture that stores its form, this one hands the
// form to the test, so a test can close and reopen it in separate blocks.
class Parametro : public DbTest {
protected:
    // Shows the screen as the user gets it: active, fields locked.
    std::unique_ptr<TFrmParametro> abre()
    {
        // The caller owns the result, and the form dies with the caller's variable. Waiting for
        // activation is needed because the focus checks find no focus widget without an active
        // window.
        auto form = std::make_unique<TFrmParametro>();
        form->show();
        QApplication::setActiveWindow(form.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
        return form;
    }
    static void espera() { QApplication::processEvents(); }

    // A new database brings plan 1; these put it back after a test removed it.
    void semPlanos() { exec(QStringLiteral("DELETE FROM TIPOVENDA")); }
    // Updates or inserts, so it works whether plan 1 is still there or was removed by semPlanos().
    void planoUm()
    {
        exec(QStringLiteral("UPDATE OR INSERT INTO TIPOVENDA (NUMERO, DESCRICAO, ENVIA_CAIXA, FATOR) VALUES (1, 'A VISTA', 'S', 1)"));
    }

    // Leaves `nome` by focusing another plain field.
    void sai(QWidget *form, const QString &nome)
    {
        // Entering the field first makes sure there is a focus to lose. Two event passes follow
        // the move, so that a check that sends the focus somewhere else has finished before the
        // caller looks.
        Ui::findWidget(form, nome)->setFocus();
        espera();
        Ui::findWidget(form, QStringLiteral("DBEditRESPONSAVEL"))->setFocus();
        espera();
        espera();
    }

    // Reconnects the data module as a restarted program would.
    void reinicia()
    {
        // Throws away everything the data module holds in memory, so later reads can only return
        // what the database kept. Both connections are made again, the parameter one first.
        delete DM;
        DM = new TDM;
        QString erro;
        ASSERT_TRUE(DM->conectaParametro(&erro)) << erro.toStdString();
        ASSERT_TRUE(DM->conectaPrincipal(Config::databaseName(), &erro)) << erro.toStdString();
    }

    // Reads a counter column without a WHERE clause, relying on NEXT holding a single row. The
    // name is spliced in because a column cannot be a bound value.
    QVariant next(const char *coluna) { return scalar(QStringLiteral("SELECT %1 FROM NEXT").arg(QString::fromLatin1(coluna))); }
};

} // namespace

TEST_F(Parametro, MissingConfpShowsTheDefaultsAndClosingCreatesIt)
{
    loginAdmin();
    // The precondition of the whole test: with a file already present, the defaults would prove
    // nothing.
    ASSERT_FALSE(QFile::exists(Config::confpPath()));
    auto form = abre();
    EXPECT_EQ(form->windowTitle(), QStringLiteral("[VENDRAL]    <<  P a r a m e t r  o s   d o  S i  s t e m  a   >>"));
    for (const char *nome : {"EditTef_dial_Req", "EditTef_dial_Resp", "EditCrediShop_Req", "EditCrediShop_Resp",
                             "EditHiper_Req", "EditHiper_Resp", "EDITTECBAN_REQ", "EDITTECBAN_RESP"})
        EXPECT_EQ(Ui::text(form.get(), QString::fromLatin1(nome)), QStringLiteral("C:\\")) << nome;
    EXPECT_EQ(Ui::text(form.get(), QStringLiteral("EditQuantLinhaOrcamento")), QStringLiteral("999"));

    // Look at every page at 1024x768.
    form->resize(1024, 740);
    // File names for the pictures, in tab order. A page beyond the list would get an empty name,
    // since value() returns a default instead of failing.
    const QStringList paginas{QStringLiteral("parametros"), QStringLiteral("vendas"), QStringLiteral("auxilio"),
                              QStringLiteral("comissoes"), QStringLiteral("filiais"), QStringLiteral("tipovenda"),
                              QStringLiteral("tipodoc")};
    for (int i = 0; i < form->PageControl1->count(); ++i) {
        form->PageControl1->setCurrentIndex(i);
        Ui::grab(form.get(), QStringLiteral("/tmp/vendral_parametro_%1.png").arg(paginas.value(i)));
    }
    form->PageControl1->setCurrentIndex(0);
    // Counts from 1, so inner page 0 gets no picture of its own.
    for (int i = 1; i < form->PageControl2->count(); ++i) {
        form->PageControl2->setCurrentIndex(i);
        Ui::grab(form.get(), QStringLiteral("/tmp/vendral_parametro_inner%1.png").arg(i));
    }

    // This button closes the screen, and closing is what creates the file with the defaults shown.
    Ui::click(form.get(), QStringLiteral("BitBtn3"));
    EXPECT_TRUE(form->isHidden());
    IniFile ini(Config::confpPath());
    // Walks the application's own key list, so a key added there is checked here without touching
    // the test.
    for (const QString &chave : Config::tefKeys())
        EXPECT_EQ(ini.value(QStringLiteral("TEF"), chave), QStringLiteral("C:\\"));
    EXPECT_EQ(ini.value(QStringLiteral("CONFIG"), QStringLiteral("QTD_LINHA_ORCAMENTO")), QStringLiteral("999"));
    EXPECT_TRUE(dialogs->shown().empty());
}

TEST_F(Parametro, ConfpRoundTripKeepsEveryKeyAndThePathsByteForByte)
{
    loginAdmin();
    // Each line is here to be damaged by a careless writer: a comment, Windows line ends, paths
    // ending in a backslash, a path with a space, network paths that start with two backslashes,
    // and a section the screen does not show.
    const QByteArray original =
        "; estacao do caixa 2\r\n"
        "[CONFIG]\r\n"
        "NAME=servidor:C:\\VENDRAL2\\VENDRAL.SQL\r\n"
        "QTD_LINHA_ORCAMENTO=33\r\n"
        "[TEF]\r\n"
        "TEF_DIAL_REQ=C:\\TEF_DIAL\\REQ\\\r\n"
        "TEF_DIAL_RESP=C:\\TEF_DIAL\\RESP\\\r\n"
        "CREDI_SHOP_REQ=C:\\TEF_CSHP\\REQ\\\r\n"
        "CREDI_SHOP_RESP=C:\\TEF_CSHP\\RESP\\\r\n"
        "HIPER_REQ=D:\\HIPER TEF\\REQ\\\r\n"
        "HIPER_RESP=D:\\HIPER TEF\\RESP\\\r\n"
        "TECBAN_REQ=\\\\SERVIDOR\\TEF\\REQ\\\r\n"
        "TECBAN_RESP=\\\\SERVIDOR\\TEF\\RESP\\\r\n"
        "[OUTRA]\r\n"
        "CHAVE=valor\r\n";
    escreveArquivo(Config::confpPath(), original);

    {
        auto form = abre();
        EXPECT_EQ(Ui::text(form.get(), QStringLiteral("EditHiper_Req")), QStringLiteral("D:\\HIPER TEF\\REQ\\"));
        EXPECT_EQ(Ui::text(form.get(), QStringLiteral("EDITTECBAN_RESP")), QStringLiteral("\\\\SERVIDOR\\TEF\\RESP\\"));
        EXPECT_EQ(Ui::text(form.get(), QStringLiteral("EditQuantLinhaOrcamento")), QStringLiteral("33"));
        form->reject(); // Esc closes too
    }
    // Opening and closing without a change must leave the file identical, down to comments and
    // line ends.
    EXPECT_EQ(leArquivo(Config::confpPath()), original);

    // A changed folder reaches the file; every other key and path stays.
    {
        auto form = abre();
        Ui::click(form.get(), QStringLiteral("BtnEditar"));
        form->PageControl2->setCurrentIndex(2);
        Ui::type(form.get(), QStringLiteral("EditTef_dial_Req"), QStringLiteral("E:\\NOVO\\REQ\\"));
        // Gravar is not called here. Closing alone carries the edited folder to the file.
        Ui::click(form.get(), QStringLiteral("BitBtn3"));
    }
    IniFile ini(Config::confpPath());
    EXPECT_EQ(ini.value(QStringLiteral("TEF"), QStringLiteral("TEF_DIAL_REQ")), QStringLiteral("E:\\NOVO\\REQ\\"));
    EXPECT_EQ(ini.value(QStringLiteral("CONFIG"), QStringLiteral("NAME")), QStringLiteral("servidor:C:\\VENDRAL2\\VENDRAL.SQL"));
    EXPECT_EQ(ini.value(QStringLiteral("TEF"), QStringLiteral("TECBAN_REQ")), QStringLiteral("\\\\SERVIDOR\\TEF\\REQ\\"));
    EXPECT_EQ(ini.value(QStringLiteral("TEF"), QStringLiteral("HIPER_RESP")), QStringLiteral("D:\\HIPER TEF\\RESP\\"));
    EXPECT_EQ(ini.value(QStringLiteral("OUTRA"), QStringLiteral("CHAVE")), QStringLiteral("valor"));
    EXPECT_EQ(ini.value(QStringLiteral("CONFIG"), QStringLiteral("QTD_LINHA_ORCAMENTO")), QStringLiteral("33"));
    // Only the presence of the comment is checked now, because one line of the file has rightly
    // changed.
    EXPECT_TRUE(leArquivo(Config::confpPath()).contains("; estacao do caixa 2"));
}

TEST_F(Parametro, FieldsAreLockedUntilEditAndAfterSaving)
{
    loginAdmin();
    planoUm();
    auto form = abre();
    for (const char *nome : {"DBEditNOME", "DBComboESTOQUEN", "EditTef_dial_Req", "DBMemoTEXTOPROMOCIONAL", "Edit1",
                             "DBEditEmpNOME1"})
        EXPECT_FALSE(Ui::findWidget(form.get(), QString::fromLatin1(nome))->isEnabled()) << nome;
    // The grid works the other way round from the fields: usable while they are locked, disabled
    // during an edit.
    EXPECT_TRUE(form->DBGridVendas->isEnabled());
    Ui::click(form.get(), QStringLiteral("BtnEditar"));
    for (const char *nome : {"DBEditNOME", "DBComboESTOQUEN", "EditTef_dial_Req", "DBMemoTEXTOPROMOCIONAL", "Edit1"})
        EXPECT_TRUE(Ui::findWidget(form.get(), QString::fromLatin1(nome))->isEnabled()) << nome;
    EXPECT_FALSE(form->DBGridVendas->isEnabled());
    // Enter moves to the next field.
    Ui::findWidget(form.get(), QStringLiteral("DBEditNOME"))->setFocus();
    Ui::key(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), form->controle(QStringLiteral("NOMEFANT")));
    // Enter must only move the focus; the screen is still open after it.
    EXPECT_TRUE(form->isVisible());

    dialogs->answerYes();
    ASSERT_TRUE(form->Gravar()) << dialogs->last().toStdString();
    EXPECT_FALSE(Ui::findWidget(form.get(), QStringLiteral("DBEditNOME"))->isEnabled());
}

// A new installation saves its parameters on the first day: the new
// database brings the sale plan and the company the defaults name.
TEST_F(Parametro, ANewDatabaseSavesItsParametersOnTheFirstDay)
{
    loginAdmin();
    auto form = abre();
    // DBEditTAXAINSC holds a sale plan number, whatever its name suggests: leaving it with an
    // unknown number brings up the plan message in a later test.
    EXPECT_EQ(Ui::text(form.get(), QStringLiteral("DBEditTAXAINSC")), QStringLiteral("1"));
    // The single row is the plan that the field above refers to, so the default passes the check
    // made on saving.
    ASSERT_EQ(form->DBGridTipoVenda->model()->rowCount(), 1);
    EXPECT_EQ(form->DBGridTipoVenda->model()->index(0, 1).data().toString(), QStringLiteral("A VISTA"));
    Ui::click(form.get(), QStringLiteral("BtnEditar"));
    Ui::type(form.get(), QStringLiteral("DBEditNOME"), QStringLiteral("LOJA NOVA"));
    dialogs->answerYes();
    Ui::click(form.get(), QStringLiteral("BitBtn2"));
    // The question is the only box: a successful save reports nothing further.
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Deseja Gravar Estes Dados?")});
    EXPECT_FALSE(Ui::findWidget(form.get(), QStringLiteral("DBEditNOME"))->isEnabled());
    EXPECT_EQ(DM->parametro(QStringLiteral("NOME")).toString(), QStringLiteral("LOJA NOVA"));
    // The check above could be met by a value held in memory, so the same value is read again
    // through a new data module.
    reinicia();
    EXPECT_EQ(DM->parametro(QStringLiteral("NOME")).toString(), QStringLiteral("LOJA NOVA"));
}

TEST_F(Parametro, SaveIsRefusedForAnUnknownPlanOrCompanyAndOtherwiseLastsAcrossARestart)
{
    loginAdmin();
    auto form = abre();
    Ui::click(form.get(), QStringLiteral("BtnEditar"));
    Ui::type(form.get(), QStringLiteral("DBEditNOME"), QStringLiteral("LOJA DO ZE"));

    // No sale plan 1: refused even though every other field is valid.
    semPlanos();
    // Queues a Yes for the save question, so that the refusal comes from the missing plan and not
    // from the answer.
    dialogs->answerYes();
    EXPECT_FALSE(form->Gravar());
    EXPECT_EQ(dialogs->last(), QStringLiteral("Planos_: Código do Tipo de Venda não encontrado !"));
    espera();
    // A refused plan sends the focus to the OUTROS field rather than back to the plan number.
    EXPECT_EQ(QApplication::focusWidget(), form->controle(QStringLiteral("OUTROS")));
    // The shop name was typed and valid, yet it is still null: a refused save writes none of the
    // fields.
    EXPECT_TRUE(DM->parametro(QStringLiteral("NOME")).isNull());

    planoUm();
    // With the plan restored, company 7 is the only thing wrong. It does not exist, so the company
    // check must be the one that refuses.
    Ui::type(form.get(), QStringLiteral("DBEditNRLOJA"), QStringLiteral("7"));
    dialogs->clear();
    dialogs->answerYes();
    EXPECT_FALSE(form->Gravar());
    ASSERT_FALSE(dialogs->texts().isEmpty());
    EXPECT_EQ(dialogs->last(), QStringLiteral("Empresa_: Códgio de Empresa não Cadastrada ! "));
    EXPECT_TRUE(DM->parametro(QStringLiteral("NOME")).isNull());

    // Answering No to the question changes nothing either.
    Ui::type(form.get(), QStringLiteral("DBEditNRLOJA"), QStringLiteral("1"));
    // Plan and company are both valid by now, so only the No can stop this save.
    dialogs->answerNo();
    EXPECT_FALSE(form->Gravar());
    EXPECT_TRUE(DM->parametro(QStringLiteral("NOME")).isNull());

    // A number field that is not a number.
    Ui::type(form.get(), QStringLiteral("DBEditMULTA"), QStringLiteral("dois"));
    dialogs->clear();
    dialogs->answerYes();
    EXPECT_FALSE(form->Gravar());
    // The message names the field by its label, which tells the user where the bad number is.
    EXPECT_TRUE(dialogs->last().contains(QStringLiteral("Multa %"))) << dialogs->last().toStdString();

    // A decimal comma is accepted: 2,5 comes back as the number 2.5 after the restart.
    Ui::type(form.get(), QStringLiteral("DBEditMULTA"), QStringLiteral("2,5"));
    Ui::type(form.get(), QStringLiteral("DBEditVALORDESCONTO"), QStringLiteral("15"));
    auto *estoque = Ui::find<QComboBox>(form.get(), QStringLiteral("DBComboESTOQUEN"));
    estoque->setCurrentText(QStringLiteral("NAO"));
    // The CIDADE parameter takes a state code such as SP here, and the state registration check
    // depends on it.
    Ui::find<QComboBox>(form.get(), QStringLiteral("DBComboCIDADE"))->setCurrentText(QStringLiteral("SP"));
    Ui::find<QPlainTextEdit>(form.get(), QStringLiteral("DBMemoTEXTOPROMOCIONAL"))->setPlainText(QStringLiteral("Volte sempre!\nObrigado."));
    // The number at the end of the button's name is the value stored: this one gives TIPOIMPRES 6.
    form->findChild<QAbstractButton *>(QStringLiteral("RadioTIPOIMPRES6"))->setChecked(true);
    // The till number edited on the second page reaches the first.
    form->PageControl2->setCurrentIndex(1);
    Ui::type(form.get(), QStringLiteral("DBEditINDICE2"), QStringLiteral("3"));
    // Both fields show the INDICE column, so an edit in one has to appear in the other; otherwise
    // the save could pick the older text.
    EXPECT_EQ(Ui::text(form.get(), QStringLiteral("DBEditINDICE")), QStringLiteral("3"));

    dialogs->clear();
    dialogs->answerYes();
    ASSERT_TRUE(form->Gravar()) << dialogs->last().toStdString();
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Deseja Gravar Estes Dados?")});

    // The form goes away before the data module is replaced, so what follows is read without any
    // screen open.
    form.reset();
    reinicia();
    const QVariantMap p = DM->parametros();
    EXPECT_EQ(p.value(QStringLiteral("NOME")).toString(), QStringLiteral("LOJA DO ZE"));
    EXPECT_DOUBLE_EQ(p.value(QStringLiteral("MULTA")).toDouble(), 2.5);
    EXPECT_EQ(p.value(QStringLiteral("VALORDESCONTO")).toInt(), 15);
    EXPECT_EQ(p.value(QStringLiteral("ESTOQUEN")).toString(), QStringLiteral("NAO"));
    EXPECT_EQ(p.value(QStringLiteral("CIDADE")).toString(), QStringLiteral("SP"));
    EXPECT_EQ(p.value(QStringLiteral("INDICE")).toString(), QStringLiteral("3"));
    EXPECT_EQ(p.value(QStringLiteral("TIPOIMPRES")).toInt(), 6);
    // The promotional text comes back as bytes and is decoded as UTF-8, with its line break
    // intact.
    EXPECT_EQ(QString::fromUtf8(p.value(QStringLiteral("TEXTOPROMOCIONAL")).toByteArray()),
              QStringLiteral("Volte sempre!\nObrigado."));
    // Untouched columns keep their values.
    EXPECT_EQ(p.value(QStringLiteral("NOVOREGISTRO")).toString(), QStringLiteral("NAO"));
    // A field nobody filled stays NULL; saving does not turn it into an empty string.
    EXPECT_TRUE(p.value(QStringLiteral("RESPONSAVEL")).isNull());
}

// The supervisor password is stored as a salted hash; saving again keeps it.
TEST_F(Parametro, SupervisorPasswordIsStoredAsAHash)
{
    loginAdmin();
    auto form = abre();
    Ui::click(form.get(), QStringLiteral("BtnEditar"));
    Ui::type(form.get(), QStringLiteral("DBEditSENHADESC"), QStringLiteral("segredo"));
    dialogs->answerYes();
    ASSERT_TRUE(form->Gravar()) << dialogs->last().toStdString();
    const QString guardada = DM->parametro(QStringLiteral("SENHADESC")).toString();
    EXPECT_TRUE(PasswordHash::looksHashed(guardada)) << guardada.toStdString();
    // The hash is salted, so it cannot be compared with a fixed text; verify() checks the typed
    // password against it.
    EXPECT_TRUE(PasswordHash::verify(QStringLiteral("segredo"), guardada));

    Ui::click(form.get(), QStringLiteral("BtnEditar"));
    Ui::type(form.get(), QStringLiteral("DBEditNOME"), QStringLiteral("LOJA"));
    dialogs->answerYes();
    ASSERT_TRUE(form->Gravar()) << dialogs->last().toStdString();
    // The second save changed only the shop name. Hashing the stored value again would yield a
    // different text, and the password would stop matching.
    EXPECT_EQ(DM->parametro(QStringLiteral("SENHADESC")).toString(), guardada);
}

TEST_F(Parametro, AReportPrinterModeInThePrinterColumnSurvivesASave)
{
    loginAdmin();
    planoUm();
    // Stored directly, as a value the screen must carry through unchanged.
    ASSERT_TRUE(DM->gravaParametro(QStringLiteral("TIPOIMPRES"), 11, nullptr));
    auto form = abre();
    dialogs->answerYes();
    // No field is touched before this save, so the printer value can only change if the screen
    // overwrites it.
    ASSERT_TRUE(form->Gravar());
    EXPECT_EQ(DM->parametro(QStringLiteral("TIPOIMPRES")).toInt(), 11);
}

TEST_F(Parametro, StateRegistrationAndTheCheckedFieldsOnLeaving)
{
    loginAdmin();
    auto form = abre();
    Ui::click(form.get(), QStringLiteral("BtnEditar"));
    // The state is chosen first because the registration number is checked against that state's
    // format.
    Ui::find<QComboBox>(form.get(), QStringLiteral("DBComboCIDADE"))->setCurrentText(QStringLiteral("SP"));

    // Empty becomes "ISENTO", which the check accepts.
    Ui::type(form.get(), QStringLiteral("DBEditIE"), QString());
    sai(form.get(), QStringLiteral("DBEditIE"));
    EXPECT_EQ(Ui::text(form.get(), QStringLiteral("DBEditIE")), QStringLiteral("ISENTO"));
    EXPECT_TRUE(dialogs->shown().empty());
    // Even though ISENTO is accepted, the focus returns to the field, so the user sees what was
    // filled in.
    EXPECT_EQ(QApplication::focusWidget(), form->controle(QStringLiteral("IE")));

    // An invalid one for the state: the three lines, focus kept.
    Ui::type(form.get(), QStringLiteral("DBEditIE"), QStringLiteral("123"));
    sai(form.get(), QStringLiteral("DBEditIE"));
    EXPECT_EQ(dialogs->last(), QStringLiteral("Inscrição Estadual inválida tente novamente!\n"
                                              "Verifique a Unidade Federativa e/ou Mascara \n"
                                              "de Formato do Estado !"));
    EXPECT_EQ(QApplication::focusWidget(), form->controle(QStringLiteral("IE")));

    // A valid one of São Paulo passes quietly.
    dialogs->clear();
    // Both check digits fit. The first eight digits, weighted 1, 3, 4, 5, 6, 7, 8 and 10, sum to
    // 164, remainder 10 by 11, whose last digit 0 is the ninth. The first eleven, weighted 3, 2,
    // 10 and then 9 down to 2, sum to 125, remainder 4, the twelfth.
    Ui::type(form.get(), QStringLiteral("DBEditIE"), QStringLiteral("110042490114"));
    sai(form.get(), QStringLiteral("DBEditIE"));
    EXPECT_TRUE(dialogs->shown().empty()) << dialogs->last().toStdString();

    // Plan and company are checked when left, sending the focus on.
    Ui::type(form.get(), QStringLiteral("DBEditTAXAINSC"), QStringLiteral("9"));
    sai(form.get(), QStringLiteral("DBEditTAXAINSC"));
    EXPECT_EQ(dialogs->last(), QStringLiteral("Planos_: Código do Tipo de Venda não encontrado !"));
    // The same rule as on saving: an unknown plan moves the focus on to OUTROS.
    EXPECT_EQ(QApplication::focusWidget(), form->controle(QStringLiteral("OUTROS")));

    exec(QStringLiteral("INSERT INTO EMPRESA (CODEMPRESA, NOME1) VALUES (2, 'FILIAL CENTRO')"));
    // Company 2 was inserted while the screen was open, so the screen is loaded again. That also
    // discards the unknown plan 9 typed above, and the fields have to be unlocked once more.
    form->FormShow();
    Ui::click(form.get(), QStringLiteral("BtnEditar"));
    dialogs->clear();
    Ui::type(form.get(), QStringLiteral("DBEditNRLOJA"), QStringLiteral("2"));
    sai(form.get(), QStringLiteral("DBEditNRLOJA"));
    EXPECT_TRUE(dialogs->shown().empty());
    // Leaving the field with a known code also makes that company the current one, so the company
    // fields show its data.
    EXPECT_EQ(form->empresaAtual().toInt(), 2);
    EXPECT_EQ(Ui::text(form.get(), QStringLiteral("DBEditEmpNOME1")), QStringLiteral("FILIAL CENTRO"));
    Ui::type(form.get(), QStringLiteral("DBEditNRLOJA"), QStringLiteral("5"));
    sai(form.get(), QStringLiteral("DBEditNRLOJA"));
    EXPECT_EQ(dialogs->last(), QStringLiteral("Empresa_: Códgio de Empresa não Cadastrada ! "));
}

TEST_F(Parametro, InvoiceSequenceMovesTheCounterOnlyWhenSavedAndAsksBeforeGoingBack)
{
    loginAdmin();
    planoUm();
    // CODIGODATA is the invoice counter that the screen shows in DBEditULTMATRICULA.
    exec(QStringLiteral("UPDATE NEXT SET CODIGODATA = 1200"));
    auto form = abre();
    EXPECT_EQ(Ui::text(form.get(), QStringLiteral("DBEditULTMATRICULA")), QStringLiteral("1200"));
    // Only the counter was changed by SQL, yet the parameter agrees with it once the screen is
    // open.
    EXPECT_EQ(DM->parametro(QStringLiteral("ULTMATRICULA")).toString(), QStringLiteral("1200"));

    // Leaving the field changes nothing; cancelling drops it.
    Ui::click(form.get(), QStringLiteral("BtnEditar"));
    Ui::type(form.get(), QStringLiteral("DBEditULTMATRICULA"), QStringLiteral("1500"));
    sai(form.get(), QStringLiteral("DBEditULTMATRICULA"));
    // Leaving the field is not a save, so the real counter has not moved.
    EXPECT_EQ(next("CODIGODATA").toInt(), 1200);
    // Queued for Cancelar, which then puts 1200 back into the field.
    dialogs->answerYes();
    form->Cancelar();
    EXPECT_EQ(Ui::text(form.get(), QStringLiteral("DBEditULTMATRICULA")), QStringLiteral("1200"));
    EXPECT_EQ(next("CODIGODATA").toInt(), 1200);

    // Saved: the counter follows.
    Ui::type(form.get(), QStringLiteral("DBEditULTMATRICULA"), QStringLiteral("1500"));
    dialogs->answerYes();
    ASSERT_TRUE(form->Gravar()) << dialogs->last().toStdString();
    EXPECT_EQ(next("CODIGODATA").toInt(), 1500);
    // A save moves the two together: the counter in NEXT and the copy among the parameters.
    EXPECT_EQ(DM->parametro(QStringLiteral("ULTMATRICULA")).toString(), QStringLiteral("1500"));

    // Going back asks first; No keeps the counter.
    Ui::click(form.get(), QStringLiteral("BtnEditar"));
    Ui::type(form.get(), QStringLiteral("DBEditULTMATRICULA"), QStringLiteral("1400"));
    dialogs->clear();
    dialogs->answerYes(); // save?
    dialogs->answerNo();  // lower number?
    // Going from 1500 to 1400 raises a second question, and the No given there stops the whole
    // save.
    EXPECT_FALSE(form->Gravar());
    EXPECT_TRUE(dialogs->last().contains(QStringLiteral("menor que a atual (1500)"))) << dialogs->last().toStdString();
    EXPECT_EQ(next("CODIGODATA").toInt(), 1500);
    // The field still holds 1400, so saving again asks both questions; this time each gets a Yes.
    dialogs->answerYes();
    dialogs->answerYes();
    ASSERT_TRUE(form->Gravar());
    EXPECT_EQ(next("CODIGODATA").toInt(), 1400);

    // Another workstation took invoice numbers meanwhile: an unchanged field
    // leaves the counter alone, a changed one is refused.
    exec(QStringLiteral("UPDATE NEXT SET CODIGODATA = 1410"));
    // The field shows 1400 and the counter is 1410. As the field was not edited since the last
    // save, the save succeeds without pulling the counter back.
    dialogs->answerYes();
    ASSERT_TRUE(form->Gravar());
    EXPECT_EQ(next("CODIGODATA").toInt(), 1410);
    // Reloading makes 1410 the starting value. The counter then moves to 1420 behind the screen,
    // so the typed 2000 is refused: accepting it would override numbers handed out since the load.
    form->FormShow();
    exec(QStringLiteral("UPDATE NEXT SET CODIGODATA = 1420"));
    Ui::click(form.get(), QStringLiteral("BtnEditar"));
    Ui::type(form.get(), QStringLiteral("DBEditULTMATRICULA"), QStringLiteral("2000"));
    dialogs->clear();
    dialogs->answerYes();
    EXPECT_FALSE(form->Gravar());
    EXPECT_TRUE(dialogs->last().contains(QStringLiteral("outra estação"))) << dialogs->last().toStdString();
    EXPECT_EQ(next("CODIGODATA").toInt(), 1420);

    // Not a number.
    Ui::type(form.get(), QStringLiteral("DBEditULTMATRICULA"), QStringLiteral("12A"));
    dialogs->answerYes();
    EXPECT_FALSE(form->Gravar());
    // A number with a letter in it is refused before the counter is touched.
    EXPECT_EQ(next("CODIGODATA").toInt(), 1420);
}

TEST_F(Parametro, FiliaisCopiesTheParametersAndKeepsTheLogoAndTheServerAddress)
{
    loginAdmin();
    // Written before the screen opens. The line break at the end is not part of the address and
    // does not show in the memo.
    escreveArquivo(Config::ipServidorPath(), "192.168.0.10\n");
    // Sets up the source columns for the copy. IE is a null string on purpose, to see what the
    // composed line does without a registration number.
    ASSERT_TRUE(DM->gravaParametros({{QStringLiteral("NOME"), QStringLiteral("LOJA DO ZE")},
                                     {QStringLiteral("NOMEFANT"), QStringLiteral("ZE COMERCIO LTDA")},
                                     {QStringLiteral("ENDERECO"), QStringLiteral("RUA A, 10")},
                                     {QStringLiteral("CGC"), QStringLiteral("11222333000181")},
                                     {QStringLiteral("IE"), QVariant(QMetaType::fromType<QString>())},
                                     {QStringLiteral("FONE"), QStringLiteral("1199998888")}},
                                    nullptr));
    auto form = abre();
    form->PageControl1->setCurrentIndex(4);
    EXPECT_EQ(form->filiais()->Memo1->toPlainText(), QStringLiteral("192.168.0.10"));
    EXPECT_FALSE(form->filiais()->Memo2->toPlainText().isEmpty());
    // The copy below goes into the current company, which is company 1.
    EXPECT_EQ(form->empresaAtual().toInt(), 1);

    dialogs->answerYes();
    // Fills the five heading lines of the company: NOME goes to NOME1, NOMEFANT to NOME2 and
    // ENDERECO to NOME3, while NOME4 joins CGC and IE, and NOME5 gets the telephone with its
    // label.
    ASSERT_TRUE(form->CopiaParametro());
    EXPECT_EQ(dialogs->shown()[0].title, QStringLiteral("Deseja Prosseguir?"));
    EXPECT_EQ(dialogs->shown()[0].text, QStringLiteral("Transporta Parâmetro"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME1 FROM EMPRESA WHERE CODEMPRESA = 1")).toString(), QStringLiteral("LOJA DO ZE"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME2 FROM EMPRESA WHERE CODEMPRESA = 1")).toString(), QStringLiteral("ZE COMERCIO LTDA"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME3 FROM EMPRESA WHERE CODEMPRESA = 1")).toString(), QStringLiteral("RUA A, 10"));
    // The null IE leaves its label with nothing after it, trailing space included.
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME4 FROM EMPRESA WHERE CODEMPRESA = 1")).toString(),
              QStringLiteral("CNPJ : 11222333000181 INSC. EST. : "));
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME5 FROM EMPRESA WHERE CODEMPRESA = 1")).toString(), QStringLiteral("Fone : 1199998888"));
    // The screen shows the copied name at once, with no reload by the test.
    EXPECT_EQ(Ui::text(form.get(), QStringLiteral("DBEditEmpNOME1")), QStringLiteral("LOJA DO ZE"));

    // The page's own save, again and again.
    Ui::click(form.get(), QStringLiteral("BtnEditar"));
    // The edit button was pressed only once, before the loop, so the second round shows that a
    // save here does not block the next one.
    for (const QString &fone : {QStringLiteral("Fone : (11) 9999-7777"), QStringLiteral("Fone : (11) 9999-8888")}) {
        Ui::type(form.get(), QStringLiteral("DBEditEmpNOME5"), fone);
        dialogs->clear();
        Ui::click(form.get(), QStringLiteral("BtnGravar"));
        EXPECT_EQ(dialogs->last(), QStringLiteral("Registro atualizado com sucesso!!"));
        EXPECT_EQ(scalar(QStringLiteral("SELECT NOME5 FROM EMPRESA WHERE CODEMPRESA = 1")).toString(), fone);
    }

    // Logo from a picture file; a file that is no picture changes nothing.
    const QString bmp = folder() + QStringLiteral("/logo.bmp");
    QImage imagem(40, 20, QImage::Format_RGB32);
    imagem.fill(Qt::red);
    ASSERT_TRUE(imagem.save(bmp, "BMP"));
    ASSERT_TRUE(form->AlteraLogotipo(bmp));
    // No save button is pressed: on this screen the picture goes to the table as soon as it is
    // chosen, byte for byte as in the file.
    EXPECT_EQ(scalar(QStringLiteral("SELECT LOGOMARCA FROM EMPRESA WHERE CODEMPRESA = 1")).toByteArray(), leArquivo(bmp));
    EXPECT_FALSE(form->filiais()->DBImage1->pixmap().isNull());
    const QString falso = folder() + QStringLiteral("/falso.bmp");
    escreveArquivo(falso, "isto nao e imagem");
    dialogs->clear();
    EXPECT_FALSE(form->AlteraLogotipo(falso));
    EXPECT_TRUE(dialogs->last().contains(QStringLiteral("não é uma imagem")));
    // The earlier logo survives the rejected file.
    EXPECT_EQ(scalar(QStringLiteral("SELECT LOGOMARCA FROM EMPRESA WHERE CODEMPRESA = 1")).toByteArray(), leArquivo(bmp));

    // The server address.
    Ui::type(form.get(), QStringLiteral("Edit1"), QStringLiteral("10.0.0.5"));
    Ui::click(form.get(), QStringLiteral("Button1"));
    // One line only: the new address replaces the old one instead of being added below it.
    EXPECT_EQ(Config::ipServidorLines(), QStringList{QStringLiteral("10.0.0.5")});
    EXPECT_EQ(form->filiais()->Memo1->toPlainText(), QStringLiteral("10.0.0.5"));
    form->resize(1024, 740);
    Ui::grab(form.get(), QStringLiteral("/tmp/vendral_parametro_filiais_logo.png"));
}

TEST_F(Parametro, PurgesAskFirstAndDoNothingOnEmptyTables)
{
    loginAdmin();
    auto form = abre();
    // Empty tables: nothing asked, nothing shown.
    EXPECT_FALSE(form->ExcluirAuxilioVendasClick());
    EXPECT_FALSE(form->ExcluirComissoesClick());
    EXPECT_TRUE(dialogs->shown().empty());

    // A sale header, one of its items and a commission, so each purge can be seen to empty its own
    // tables and leave the others.
    exec(QStringLiteral("INSERT INTO AUXILIO (CODIGO, NUMERO_CUPOM, VALOR_VENDA) VALUES (1, '000123', 10)"));
    exec(QStringLiteral("INSERT INTO AUXILIOVENDA (CODIGO, COD_ID, NUMERO, PRODUTO) VALUES (1, 1, 1, 'CANETA')"));
    exec(QStringLiteral("INSERT INTO COMISSAO (NRCUPOM) VALUES ('000123')"));

    dialogs->answerNo();
    // Triggered through the action, found by its object name, as the menu or button would do it.
    form->findChild<QAction *>(QStringLiteral("ExcluirAuxilioVendas"))->trigger();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIOVENDA")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIO")).toInt(), 1);

    dialogs->answerYes();
    form->findChild<QAction *>(QStringLiteral("ExcluirAuxilioVendas"))->trigger();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIOVENDA")).toInt(), 0);
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM AUXILIO")).toInt(), 0);
    // Purging the sales leaves the commissions alone; they have a purge and a question of their
    // own.
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM COMISSAO")).toInt(), 1);

    dialogs->answerYes();
    form->findChild<QAction *>(QStringLiteral("ExcluirComissoes"))->trigger();
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM COMISSAO")).toInt(), 0);
    // The record was never cleared in this test, so it covers everything since the start,
    // including the silent calls on empty tables.
    EXPECT_EQ(dialogs->shown().size(), 3u); // the three questions, no other box
}

TEST_F(Parametro, AccentCleaningCoversEveryRowAndKeepsApostrophes)
{
    loginAdmin();
    exec(QStringLiteral("INSERT INTO CLIENTE (COD_CLI, NOME_CLI, APELIDO, CIDADE, BAIRRO) "
                        "VALUES (7, 'JOÃO D''ÁVILA', 'JÃO', 'SÃO PAULO', 'CONSOLAÇÃO')"));
    exec(QStringLiteral("INSERT INTO PRODUTOS (CODPRODUTO, CODBARRAS, DESCRICAO) VALUES (1, '789', 'CAFÉ \"ESPECIAL\"')"));
    // The shop's CFOP table holds these rows only (not the ones a new database brings).
    exec(QStringLiteral("DELETE FROM CFOP"));
    // The next statement inserts the very same row again. Nothing tells the two apart, so cleaning
    // must reach both, and the count of 2 further down proves it.
    exec(QStringLiteral("INSERT INTO CFOP (CFO_CODI, CFO_DESC, CFO_DESR) VALUES ('5102', 'VENDA DE MERCADORIA ADQUIRIDA', 'VENDA SAÍDA')"));
    exec(QStringLiteral("INSERT INTO CFOP (CFO_CODI, CFO_DESC, CFO_DESR) VALUES ('5102', 'VENDA DE MERCADORIA ADQUIRIDA', 'VENDA SAÍDA')"));
    exec(QStringLiteral("INSERT INTO CFOP (CFO_CODI, CFO_DESC, CFO_DESR) VALUES ('5405', 'SUBSTITUIÇÃO', NULL)"));
    // The placeholder supplier 0 is cleaned too: every row is.
    exec(QStringLiteral("UPDATE TBFORNECEDOR SET FANTASIA = 'NÃO INFORMADO' WHERE CONTROLE = 0"));
    exec(QStringLiteral("INSERT INTO TBFORNECEDOR (CONTROLE, CODIGO, FANTASIA, EMPRESA, ENDERECO, BAIRRO, CIDADE) "
                        "VALUES (3, '3', 'AÇÚCAR', 'AÇÚCAR & CIA', 'AV. BRASÍLIA', 'CENTRO', 'MACEIÓ')"));
    exec(QStringLiteral("UPDATE EMPRESA SET RAZAO = 'COMÉRCIO', NOME_MUNICIPIO = 'SÃO JOSÉ', NOME1 = 'LOJA Ç' WHERE CODEMPRESA = 1"));
    ASSERT_TRUE(DM->gravaParametro(QStringLiteral("MESSAGEM"), QStringLiteral("OBRIGADO PELA PREFERÊNCIA"), nullptr));

    auto form = abre();
    // The button sits on the inner page at index 1, so that page is opened before the click.
    form->PageControl2->setCurrentIndex(1);
    Ui::click(form.get(), QStringLiteral("BtnRetiraAcento"));
    EXPECT_EQ(dialogs->last(), QStringLiteral("Função concluída"));
    // The button is usable again once the run has ended.
    EXPECT_TRUE(form->BtnRetiraAcento->isEnabled());

    // The doubled quote in the SQL above stands for one apostrophe, and that apostrophe is still
    // there after cleaning.
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME_CLI FROM CLIENTE WHERE COD_CLI = 7")).toString(), QStringLiteral("JOAO D'AVILA"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT BAIRRO FROM CLIENTE WHERE COD_CLI = 7")).toString(), QStringLiteral("CONSOLACAO"));
    // A row that had no accents comes through unchanged.
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME_CLI FROM CLIENTE WHERE COD_CLI = 0")).toString(), QStringLiteral("CONSUMIDOR FINAL"));
    // Accents are replaced by the plain letter, but double quotes become spaces. That is why two
    // spaces follow CAFE and one ends the text.
    EXPECT_EQ(scalar(QStringLiteral("SELECT DESCRICAO FROM PRODUTOS")).toString(), QStringLiteral("CAFE  ESPECIAL "));
    EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM CFOP WHERE CFO_DESR = 'VENDA SAIDA'")).toInt(), 2);
    EXPECT_EQ(scalar(QStringLiteral("SELECT CFO_DESC FROM CFOP WHERE CFO_CODI = '5405'")).toString(), QStringLiteral("SUBSTITUICAO"));
    // NULL stays NULL and does not turn into an empty string.
    EXPECT_TRUE(scalar(QStringLiteral("SELECT CFO_DESR FROM CFOP WHERE CFO_CODI = '5405'")).isNull());
    EXPECT_EQ(scalar(QStringLiteral("SELECT FANTASIA FROM TBFORNECEDOR WHERE CONTROLE = 0")).toString(), QStringLiteral("NAO INFORMADO"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT EMPRESA FROM TBFORNECEDOR WHERE CONTROLE = 3")).toString(), QStringLiteral("ACUCAR & CIA"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT CIDADE FROM TBFORNECEDOR WHERE CONTROLE = 3")).toString(), QStringLiteral("MACEIO"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT RAZAO FROM EMPRESA WHERE CODEMPRESA = 1")).toString(), QStringLiteral("COMERCIO"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME_MUNICIPIO FROM EMPRESA WHERE CODEMPRESA = 1")).toString(), QStringLiteral("SAO JOSE"));
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME1 FROM EMPRESA WHERE CODEMPRESA = 1")).toString(), QStringLiteral("LOJA Ç")); // not listed
    EXPECT_EQ(DM->parametro(QStringLiteral("MESSAGEM")).toString(), QStringLiteral("OBRIGADO PELA PREFERENCIA"));
    // The field on the open screen is refreshed too; with the old text still showing, a later save
    // could write the accents back.
    EXPECT_EQ(Ui::text(form.get(), QStringLiteral("DBEditMESSAGEM")), QStringLiteral("OBRIGADO PELA PREFERENCIA"));
}

TEST_F(Parametro, ReadOnlyViewsAndEditableGrids)
{
    loginAdmin();
    planoUm();
    exec(QStringLiteral("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA, EMITENTE) VALUES (1, 'VENDA', 'PV', 'TODOS')"));
    exec(QStringLiteral("INSERT INTO TIPODOCUMENTO (CODIGO, DESCRICAO, TIPO_NOTA, EMITENTE) VALUES (2, 'COMPRA', 'EF', 'FORNECEDOR')"));
    exec(QStringLiteral("INSERT INTO AUXILIOVENDA (CODIGO, COD_ID, NUMERO, PRODUTO, QUANT) VALUES (1, 1, 1, 'CANETA', '1')"));
    auto form = abre();
    EXPECT_EQ(form->DBGridTipoVenda->model()->rowCount(), 1);
    EXPECT_EQ(form->DBGridTipoVenda->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Envia Caixa"));
    // Two document types were inserted but one is listed: COMPRA, of type EF, while VENDA, of type
    // PV, is left out.
    ASSERT_EQ(form->DBGridTipoDocumento->model()->rowCount(), 1);
    EXPECT_EQ(form->DBGridTipoDocumento->model()->index(0, 1).data().toString(), QStringLiteral("COMPRA"));
    // This list is for viewing only, in contrast to the sales grid below.
    EXPECT_EQ(form->DBGridTipoVenda->editTriggers(), QAbstractItemView::NoEditTriggers);

    // The sale-in-progress grid writes what is typed.
    QAbstractItemModel *aux = form->DBGridAuxilioVenda->model();
    ASSERT_EQ(aux->rowCount(), 1);
    // The column is looked up by its heading, since its position depends on the table. A value
    // still at -1 stops the test at the assertion below.
    int coluna = -1;
    for (int i = 0; i < aux->columnCount(); ++i)
        if (aux->headerData(i, Qt::Horizontal).toString() == QLatin1String("QUANT"))
            coluna = i;
    ASSERT_GE(coluna, 0);
    EXPECT_FALSE(form->DBGridAuxilioVenda->isColumnHidden(coluna));
    ASSERT_TRUE(aux->setData(aux->index(0, coluna), QStringLiteral("3")));
    // setData() alone is enough: the value is in the table without any save step.
    EXPECT_EQ(scalar(QStringLiteral("SELECT QUANT FROM AUXILIOVENDA")).toString(), QStringLiteral("3"));
    // A value that does not fit is refused with the database's reason.
    aux->setData(aux->index(0, coluna), QStringLiteral("123456789012345678901"));
    // The 21 characters typed do not fit the column. One message appears, and the table keeps the
    // 3 written before.
    EXPECT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(scalar(QStringLiteral("SELECT QUANT FROM AUXILIOVENDA")).toString(), QStringLiteral("3"));
    // After a purge the grid still writes.
    exec(QStringLiteral("INSERT INTO COMISSAO (NRCUPOM) VALUES ('1')"));
    // The purge needs its Yes and a row to delete, or it would return early and the write after it
    // would prove nothing.
    dialogs->answerYes();
    ASSERT_TRUE(form->ExcluirComissoesClick());
    // The index is taken afresh from the model, and the write must reach the table just as it did
    // before the purge.
    ASSERT_TRUE(aux->setData(aux->index(0, coluna), QStringLiteral("4")));
    EXPECT_EQ(scalar(QStringLiteral("SELECT QUANT FROM AUXILIOVENDA")).toString(), QStringLiteral("4"));
}
