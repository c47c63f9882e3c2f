// Around the client record: the optical prescription with its printouts,
// "&Outros Dados" with the credit, the purchases, the deleted documents and
// "Fi&nanceiro", driven through the register as the user drives it.
#include "registers/ClientesFixture.h"

#include "registers/clients/logic/HistoricoCliente.h"
#include "registers/clients/screens/ImpressaoOptometria.h"
#include "registers/clients/screens/TFrmOutrosDados.h"

#include "core/TextosPrincipal.h"
#include "reports/RelatorioPreview.h"
#include "reports/RelatorioSaida.h"
#include "support/Modal.h"
#include "support/Operacao.h"
#include "ui/program/RegistroTelas.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <functional>

namespace {

// Stands in for the title search: keeps what the client register asked.
class FiltroContaSimulado : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    static inline QList<QVariantList> pedidos;
    Q_INVOKABLE void aplicaTitulosAbertos(int especie, int tipoConta, int cliente)
    {
        pedidos << QVariantList{especie, tipoConta, cliente};
    }
};

// Stands in for the pre-sale closing: keeps the document it was opened on.
class FechamentoSimulado : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    static inline QVariantList documentos;
    void showEvent(QShowEvent *e) override
    {
        documentos << property("CodOrcamentoInicial");
        QDialog::showEvent(e);
        QMetaObject::invokeMethod(this, &QDialog::accept, Qt::QueuedConnection);
    }
};

// A message box as the user meets it: while it is open its event loop runs
// what the screen queued; `aoMostrar` looks at the screen meanwhile.
class MensagemComLaco : public ScriptedDialogs {
public:
    std::function<void(const QString &)> aoMostrar;
    void show(Dialogs::Kind kind, const QString &title, const QString &text, QWidget *parent) override
    {
        ScriptedDialogs::show(kind, title, text, parent);
        QApplication::processEvents();
        if (aoMostrar)
            aoMostrar(text);
    }
};

class ClienteHistorico : public ClientesTest {
protected:
    void SetUp() override
    {
        ClientesTest::SetUp();
        cliente(1, QStringLiteral("ANA LIMA"), cpfValido(1));
        cliente(2, QStringLiteral("BRUNO COSTA"), cpfValido(2)); // the register opens on the last client
        FiltroContaSimulado::pedidos.clear();
        FechamentoSimulado::documentos.clear();
    }
    void TearDown() override
    {
        RegistroTelas::remove(QStringLiteral("TFrmFiltroConta"));
        RegistroTelas::remove(QStringLiteral("TF_Baixa"));
        ClientesTest::TearDown();
    }
    // Types `texto` into an edit from its start, as the user does.
    static void digita(QLineEdit *e, const QString &texto)
    {
        e->clear();
        e->setCursorPosition(0);
        QTest::keyClicks(e, texto);
    }
    static QLineEdit *medida(TFrmCadCliente *f, const char *coluna, int pagina = 0)
    {
        return f->campoOptometria(QString::fromLatin1(coluna), pagina);
    }
    // Clicks a print button of the prescription page and keeps the laid-out
    // report of the preview it opens (also written to `pdf`).
    std::shared_ptr<const Relatorio::Documento> imprime(TFrmCadCliente *f, const char *botao, const QString &pdf)
    {
        std::shared_ptr<const Relatorio::Documento> doc;
        Ui::quandoModal(
            [&](QWidget *w) {
                auto *preview = qobject_cast<RelatorioPreview *>(w);
                ASSERT_TRUE(preview);
                EXPECT_TRUE(preview->terminaPaginacao());
                doc = preview->documento();
                QString erro;
                EXPECT_TRUE(preview->exporta(pdf, &erro)) << erro.toStdString();
                preview->close();
            },
            "RelatorioPreview");
        clica(f, botao);
        return doc;
    }
    void documento(const char *tabela, const QVariant &codigo, int cliente, int tipo, double inicial, double entrada,
                   double desconto, double juros, int plano = 1)
    {
        exec(QStringLiteral("INSERT INTO %1 (CODORCAMENTO, CODCLIENTE, CODDOCUMENTO, CODVENDA, DATA, CODVENDEDOR, "
                            "VALORINICIAL, ENTRADA, DESCONTO, JUROS) VALUES (?, ?, ?, ?, '2026-12-01', 3, ?, ?, ?, ?)")
                 .arg(QLatin1String(tabela)),
             {codigo, cliente, tipo, plano, inicial, entrada, desconto, juros});
    }
};

// The prescription page follows the register's state: locked while
// browsing, open in "E&ditar"; each print button stores the row first
// (the first print creates it keyed by the client's code) and its layout
// shows the client's measures; "Imprimir" leaves the ticket out, also
// after a combined print; the ticket carries the stub's sentence.
TEST_F(ClienteHistorico, PrescriptionStoredByEachPrintAndPrinted)
{
    auto f = abre<TFrmCadCliente>();
    f->PageControl1->setCurrentWidget(f->TabSheet7);
    EXPECT_FALSE(medida(f.get(), "OD_LON_DIOP_ESF")->isEnabled());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM OPTOMETRIA").toInt(), 0);

    // A client without a prescription: an empty row and an empty sheet.
    const QString vazio = folder() + QStringLiteral("/vazio.pdf");
    auto doc = imprime(f.get(), "BitBtn17", vazio);
    ASSERT_TRUE(doc && doc->completo);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM OPTOMETRIA WHERE CODIGO = 2 AND OD_LON_DIOP_ESF IS NULL").toInt(), 1);
    EXPECT_TRUE(doc->textosDaBanda(QStringLiteral("Detalhe")).contains(QStringLiteral("BRUNO COSTA")));

    clica(f.get(), "BtnEditar");
    ASSERT_TRUE(medida(f.get(), "OD_LON_DIOP_ESF")->isEnabled());
    const std::vector<std::pair<const char *, QString>> digitado = {
        {"OD_LON_DIOP_ESF", "+1,25"}, {"OD_LON_DIOP_CIL", "-0,50"}, {"OD_LON_EIXO", "90"},
        {"OE_LON_DIOP_ESF", "+1,50"}, {"OE_PER_DNP", "31"},         {"DP1", "63"},
        {"DP2", "60"},                {"ALT_PELIC", "18"},          {"OBS", "USAR SEMPRE"}};
    for (const auto &[coluna, texto] : digitado) {
        digita(medida(f.get(), coluna), texto);
    }
    // The order on "Recibo"; the measures it shares show what was typed.
    f->PageControl3->setCurrentWidget(f->TabSheet9);
    EXPECT_EQ(medida(f.get(), "DP1", 1)->text(), QStringLiteral("63"));
    digita(medida(f.get(), "DOCUMENTO", 0), "OS-77");
    digita(medida(f.get(), "LENTE", 0), "multifocal");
    digita(medida(f.get(), "VALOR", 0), "1250,50");
    digita(medida(f.get(), "DATA_ENTREGA", 0), "20122026");

    struct Caso {
        const char *botao;
        bool avaliacao, talao;
    };
    for (const Caso &c : {Caso{"BitBtn21", true, true}, Caso{"BitBtn17", true, false}, Caso{"BitBtn20", false, true},
                          Caso{"BitBtn16", false, true}}) {
        SCOPED_TRACE(c.botao);
        const QString pdf = folder() + QStringLiteral("/%1.pdf").arg(QLatin1String(c.botao));
        doc = imprime(f.get(), c.botao, pdf);
        ASSERT_TRUE(doc && doc->completo);
        EXPECT_TRUE(QFile(pdf).size() > 0);
        QStringList todos;
        for (const auto &t : doc->textos())
            todos << t.texto;
        EXPECT_EQ(todos.contains(QStringLiteral("AVALIAÇÃO VISUAL")), c.avaliacao);
        EXPECT_EQ(todos.contains(QStringLiteral("O(s) Objeto(s) será(ão) entregue(s) com apresentação deste talão")),
                  c.talao);
        EXPECT_TRUE(todos.contains(QStringLiteral("BRUNO COSTA")));
        EXPECT_TRUE(todos.contains(QStringLiteral("+1,25"))); // far right sphere: on both layouts
        EXPECT_TRUE(todos.contains(QStringLiteral("63")));    // DP
        EXPECT_EQ(todos.contains(QStringLiteral("USAR SEMPRE")), c.avaliacao);
        EXPECT_EQ(todos.contains(QStringLiteral("OS-77")), c.talao);
        EXPECT_EQ(todos.contains(QStringLiteral("1.250,50")), c.talao);
        EXPECT_EQ(todos.contains(QStringLiteral("20/12/2026")), c.talao);
    }
    // Stored at the first print, one row keyed by the client.
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM OPTOMETRIA").toInt(), 1);
    EXPECT_EQ(scalar("SELECT OD_LON_DIOP_ESF || '|' || OE_PER_DNP || '|' || DP1 || '|' || DOCUMENTO || '|' || LENTE "
                     "FROM OPTOMETRIA WHERE CODIGO = 2")
                  .toString(),
              QStringLiteral("+1,25|31|63|OS-77|multifocal"));
    EXPECT_DOUBLE_EQ(scalar("SELECT VALOR FROM OPTOMETRIA WHERE CODIGO = 2").toDouble(), 1250.5);
    EXPECT_EQ(scalar("SELECT DATA_ENTREGA FROM OPTOMETRIA WHERE CODIGO = 2").toDate(), QDate(2026, 12, 20));
}

// What is typed during an edit is stored by the register's "&Gravar"; a
// date that is no date stops the save and says so; the page shows the
// prescription of the client shown.
TEST_F(ClienteHistorico, PrescriptionSavedWithTheClientAndFollowsTheRow)
{
    exec("INSERT INTO OPTOMETRIA (CODIGO, OD_LON_DIOP_ESF, NOMETECNICO) VALUES (1, '-2,00', 'DR CARLOS')");
    auto f = abre<TFrmCadCliente>();
    f->PageControl1->setCurrentWidget(f->TabSheet7);
    EXPECT_EQ(medida(f.get(), "OD_LON_DIOP_ESF")->text(), QString());
    clica(f.get(), "BtnAnterior");
    EXPECT_EQ(medida(f.get(), "OD_LON_DIOP_ESF")->text(), QStringLiteral("-2,00"));
    EXPECT_EQ(f->DBLookupComboBox1->currentText(), QStringLiteral("DR CARLOS"));

    clica(f.get(), "BtnEditar");
    QLineEdit *esf = medida(f.get(), "OD_LON_DIOP_ESF");
    digita(esf, "-2,25");
    digita(medida(f.get(), "DATA"), "31022026");
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->last(), QStringLiteral("Data inválida: 31/02/2026"));
    EXPECT_EQ(scalar("SELECT OD_LON_DIOP_ESF FROM OPTOMETRIA WHERE CODIGO = 1").toString(), QStringLiteral("-2,00"));

    digita(medida(f.get(), "DATA"), "10122026");
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->last(), ClienteGravado);
    EXPECT_EQ(scalar("SELECT OD_LON_DIOP_ESF FROM OPTOMETRIA WHERE CODIGO = 1").toString(), QStringLiteral("-2,25"));
    EXPECT_EQ(scalar("SELECT DATA FROM OPTOMETRIA WHERE CODIGO = 1").toDate(), QDate(2026, 12, 10));
    QApplication::processEvents();
    EXPECT_FALSE(esf->isEnabled());
    // Saving a client without touching the page stores no prescription.
    clica(f.get(), "BtnProximo");
    clica(f.get(), "BtnEditar");
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM OPTOMETRIA WHERE CODIGO = 2").toInt(), 0);
}

// "&Gravar" confirms the save while the prescription typed is still to be
// stored: the page keeps showing it under the message and after, and the
// next edit writes only what is typed then (a remark), so the prescription
// and a value another station stored meanwhile stay as they are.
TEST_F(ClienteHistorico, PrescriptionKeptThroughTheSavesMessageAndTheNextEdit)
{
    auto mensagem = std::make_shared<MensagemComLaco>();
    Dialogs::setProvider(mensagem);
    dialogs = mensagem;
    const std::vector<std::pair<const char *, QString>> receita = {
        {"OD_LON_DIOP_ESF", "+2,00"}, {"OD_LON_DIOP_CIL", "-1,25"}, {"OD_LON_EIXO", "170"}};
    auto f = abre<TFrmCadCliente>();
    f->PageControl1->setCurrentWidget(f->TabSheet7);
    auto mostrados = [&] {
        QStringList r;
        for (const auto &[coluna, texto] : receita)
            r << medida(f.get(), coluna)->text();
        return r;
    };
    const QStringList digitados{QStringLiteral("+2,00"), QStringLiteral("-1,25"), QStringLiteral("170")};
    clica(f.get(), "BtnEditar");
    for (const auto &[coluna, texto] : receita)
        digita(medida(f.get(), coluna), texto);
    QStringList naMensagem;
    mensagem->aoMostrar = [&](const QString &texto) {
        if (texto == ClienteGravado)
            naMensagem = mostrados();
    };
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(naMensagem, digitados);
    QApplication::processEvents();
    EXPECT_EQ(mostrados(), digitados);

    exec("UPDATE OPTOMETRIA SET OD_PER_EIXO = '90' WHERE CODIGO = 2"); // another station
    clica(f.get(), "BtnEditar");
    digita(medida(f.get(), "OBS"), QStringLiteral("ANTIRREFLEXO"));
    clica(f.get(), "BtnGravar");
    QApplication::processEvents();
    EXPECT_EQ(scalar("SELECT OD_LON_DIOP_ESF || '|' || OD_LON_DIOP_CIL || '|' || OD_LON_EIXO || '|' || OD_PER_EIXO "
                     "|| '|' || OBS FROM OPTOMETRIA WHERE CODIGO = 2")
                  .toString(),
              QStringLiteral("+2,00|-1,25|170|90|ANTIRREFLEXO"));
    EXPECT_EQ(mostrados(), digitados);
    EXPECT_EQ(medida(f.get(), "OD_PER_EIXO")->text(), QStringLiteral("90"));
}

// "E&ditar" starts on the page in view: keys typed at once fill its first
// field and Tab goes on to that page's next field.
TEST_F(ClienteHistorico, EditStartsOnTheFirstFieldOfThePageShown)
{
    struct Caso {
        int pagina; // of the prescription
        const char *primeiro, *segundo;
    };
    const Caso casos[] = {{0, "EditOD_LON_DIOP_ESF", "EditOD_LON_DIOP_CIL"}, {1, "ReciboDOCUMENTO", "ReciboENTRADA"}};
    auto f = abre<TFrmCadCliente>();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.primeiro);
        f->PageControl1->setCurrentWidget(f->TabSheet7);
        f->PageControl3->setCurrentIndex(c.pagina);
        clica(f.get(), "BtnEditar");
        QWidget *foco = QApplication::focusWidget();
        ASSERT_TRUE(foco);
        EXPECT_EQ(foco->objectName(), QString::fromLatin1(c.primeiro));
        QTest::keyClicks(foco, QStringLiteral("OS-1"));
        EXPECT_EQ(Ui::find<QLineEdit>(f.get(), QString::fromLatin1(c.primeiro))->text(), QStringLiteral("OS-1"));
        tab();
        ASSERT_TRUE(QApplication::focusWidget());
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.segundo));
        clica(f.get(), "BtnGravar");
        EXPECT_EQ(dialogs->last(), ClienteGravado);
    }
    // On the client's data, its first field as before.
    f->PageControl1->setCurrentWidget(f->TabSheet1);
    clica(f.get(), "BtnEditar");
    EXPECT_EQ(QApplication::focusWidget(), f->findChild<QWidget *>(QStringLiteral("DBComboBoxTipoPessoa")));
}

// Measures and remarks are stored and shown again as they were typed:
// signs, decimal commas and lower case alike, on both pages.
TEST_F(ClienteHistorico, PrescriptionKeptAsTyped)
{
    struct Caso {
        const char *coluna;
        QString digitado;
    };
    const Caso casos[] = {{"OD_LON_DIOP_ESF", "-1,25"}, {"OE_LON_DIOP_CIL", "+0,50"}, {"OD_PER_EIXO", "90º"},
                          {"OE_PER_BASE", "longe"},     {"DP1", "62,5"},           {"ALT_PELIC", "18 mm"},
                          {"LENTE", "Multifocal"},      {"COR", "cinza"},          {"OBS", "usar para longe"}};
    auto f = abre<TFrmCadCliente>();
    f->PageControl1->setCurrentWidget(f->TabSheet7);
    clica(f.get(), "BtnEditar");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.coluna);
        QLineEdit *e = medida(f.get(), c.coluna);
        f->PageControl3->setCurrentIndex(f->TabSheet9->isAncestorOf(e) ? 1 : 0);
        digita(e, c.digitado);
        EXPECT_EQ(e->text(), c.digitado);
    }
    f->PageControl3->setCurrentIndex(0);
    digita(f->DBLookupComboBox1->lineEdit(), QStringLiteral("Dra. Marta"));
    EXPECT_EQ(f->DBLookupComboBox1->currentText(), QStringLiteral("Dra. Marta"));
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->last(), ClienteGravado);
    EXPECT_EQ(scalar("SELECT NOMETECNICO FROM OPTOMETRIA WHERE CODIGO = 2").toString(), QStringLiteral("Dra. Marta"));

    // Read back after leaving the client and coming back to it.
    clica(f.get(), "BtnAnterior");
    clica(f.get(), "BtnProximo");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.coluna);
        EXPECT_EQ(scalar(QStringLiteral("SELECT %1 FROM OPTOMETRIA WHERE CODIGO = 2").arg(QLatin1String(c.coluna)))
                      .toString(),
                  c.digitado);
        for (int pagina = 0; pagina < 2; ++pagina) {
            if (QLineEdit *e = medida(f.get(), c.coluna, pagina)) {
                EXPECT_EQ(e->text(), c.digitado) << "page " << pagina;
            }
        }
    }
    EXPECT_EQ(f->DBLookupComboBox1->currentText(), QStringLiteral("Dra. Marta"));
}

// A user without the register's edit grant cannot open the page's fields.
TEST_F(ClienteHistorico, PrescriptionNeedsTheEditGrant)
{
    usuarioComBotoes(3, {{4, "NAO"}, {1, "SIM"}});
    auto f = abre<TFrmCadCliente>();
    f->PageControl1->setCurrentWidget(f->TabSheet7);
    clica(f.get(), "BtnEditar");
    EXPECT_EQ(dialogs->last(), negado());
    EXPECT_FALSE(medida(f.get(), "OD_LON_DIOP_ESF")->isEnabled());
}

// Debt = the unpaid booklet balance of sale documents whose plan exists;
// balance = limit - debt, the whole limit without open instalments.
TEST_F(ClienteHistorico, CreditLimitDebtAndBalance)
{
    struct Parcela {
        int documento, numero;
        const char *situacao;
        double devido;
    };
    struct Caso {
        const char *nome;
        QVariant limite;
        std::vector<Parcela> parcelas;
        std::optional<double> debito;
        double saldo;
    };
    documento("ORCAMENTO", 10, 1, 2, 500, 0, 0, 0);
    documento("ORCAMENTO", 11, 1, 2, 300, 0, 0, 0);
    documento("ORCAMENTO", 12, 1, 2, 100, 0, 0, 0, 99); // plan 99 does not exist
    documento("ORCAMENTO", 20, 2, 2, 100, 0, 0, 0);     // another client's
    const std::vector<Caso> casos = {
        {"no instalments", 1000.0, {}, std::nullopt, 1000},
        {"no limit, no instalments", QVariant(), {}, std::nullopt, 0},
        {"paid instalments only", 800.0, {{10, 1, "Paga", 0}}, std::nullopt, 800},
        {"open and paid", 1000.0,
         {{10, 1, "Nao Paga", 150.25}, {10, 2, "Paga", 0}, {11, 1, "Nao Paga", 99.75}, {20, 1, "Nao Paga", 40}},
         250.0, 750},
        {"plan missing is left out", 200.0, {{12, 1, "Nao Paga", 80}, {11, 1, "Nao Paga", 50}}, 50.0, 150},
        {"over the limit", 100.0, {{10, 1, "Nao Paga", 130}}, 130.0, -30},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        exec("DELETE FROM CARNE");
        exec("UPDATE CLIENTE SET CREDITO = ? WHERE COD_CLI = 1", {c.limite.isValid() ? c.limite : QVariant(QMetaType(QMetaType::Double))});
        for (const Parcela &p : c.parcelas)
            exec("INSERT INTO CARNE (COD_CARNE, NUM_PRES, SITUACAO, VALOR_DEVI) VALUES (?, ?, ?, ?)",
                 {p.documento, p.numero, QString::fromLatin1(p.situacao), p.devido});
        const auto credito = HistoricoCliente::CreditoCliente(db(), 1);
        EXPECT_EQ(credito.debito.has_value(), c.debito.has_value());
        if (c.debito && credito.debito) {
            EXPECT_DOUBLE_EQ(*credito.debito, *c.debito);
        }
        EXPECT_DOUBLE_EQ(credito.saldo, c.saldo);
    }
    // As the dialog shows them.
    TFrmOutrosDados dlg(1);
    EXPECT_EQ(dlg.LblDebito->text(), QStringLiteral("130,00"));
    EXPECT_EQ(dlg.LblSaldo->text(), QStringLiteral("-30,00"));
    exec("DELETE FROM CARNE");
    TFrmOutrosDados semParcelas(1);
    EXPECT_EQ(semParcelas.LblDebito->text(), QString());
    EXPECT_EQ(semParcelas.LblSaldo->text(), QStringLiteral("100,00"));
}

// "&Outros Dados": an invalid spouse or guarantor CPF is cleared with its
// message and the focus moves on; an empty collection address may take the
// client's; "&Salvar" writes into the client and says so; a date that is
// no date writes nothing. The button asks its grant and refuses while the
// register edits.
TEST_F(ClienteHistorico, FurtherDataThroughTheDialog)
{
    exec("UPDATE CLIENTE SET COMPLEMENTO = 'PERTO DA IGREJA MATRIZ', CEP = '01000000' WHERE COD_CLI = 2");
    auto f = abre<TFrmCadCliente>();
    bool abriu = false;
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *d = qobject_cast<TFrmOutrosDados *>(w);
            ASSERT_TRUE(d);
            abriu = true;
            struct Caso {
                const char *cpf, *proximo;
                int pagina;
            };
            for (const Caso &c : {Caso{"CPFCONJUGE", "NASCONJUGE", 1}, Caso{"CPFAVALISTA", "AVALISTA", 2}}) {
                SCOPED_TRACE(c.cpf);
                d->PageControl1->setCurrentIndex(c.pagina);
                auto *cpf = qobject_cast<QLineEdit *>(d->controle(QString::fromLatin1(c.cpf)));
                cpf->setFocus(Qt::TabFocusReason);
                digita(cpf, "12345678900");
                dialogs->clear();
                Ui::key(cpf, Qt::Key_Tab);
                QApplication::processEvents();
                EXPECT_EQ(dialogs->last(), HistoricoCliente::MsgCPFInvalido);
                EXPECT_EQ(cpf->text(), QString());
                EXPECT_TRUE(d->controle(QString::fromLatin1(c.proximo))->hasFocus());
            }
            auto *conjuge = qobject_cast<QLineEdit *>(d->controle("CPFCONJUGE"));
            QTest::keyClicks(conjuge, cpfValido(55));
            QTest::keyClicks(qobject_cast<QLineEdit *>(d->controle("NOMCONJUGE")), "carla");

            // Asked once, when the empty box takes the focus.
            dialogs->answerYes();
            d->PageControl1->setCurrentIndex(4);
            d->controle("CB_ENDERECO")->setFocus(Qt::TabFocusReason);
            EXPECT_FALSE(dialogs->pendingAnswers());
            EXPECT_EQ(dialogs->shown().back().title, HistoricoCliente::TituloMesmoEndereco);
            EXPECT_EQ(qobject_cast<QLineEdit *>(d->controle("CB_ENDERECO"))->text(), QStringLiteral("RUA A, 1"));
            EXPECT_EQ(qobject_cast<QLineEdit *>(d->controle("CB_COMPLEMENTO"))->text(),
                      QStringLiteral("PERTO DA IGREJA MATRIZ"));

            d->PageControl1->setCurrentIndex(0);
            QTest::keyClicks(qobject_cast<QLineEdit *>(d->controle("CREDITO")), "1500,00");
            digita(qobject_cast<QLineEdit *>(d->controle("EMPADMISSAO")), "31132020");
            clica(d, "BtnSalvar");
            EXPECT_EQ(dialogs->last(), QStringLiteral("Data inválida: 31/13/2020"));
            EXPECT_TRUE(d->isVisible());
            digita(qobject_cast<QLineEdit *>(d->controle("EMPADMISSAO")), "01022020");
            clica(d, "BtnSalvar");
            EXPECT_EQ(dialogs->last(), HistoricoCliente::MsgClienteAtualizado);
        },
        "TFrmOutrosDados");
    clica(f.get(), "BtnOutrosDados");
    EXPECT_TRUE(abriu);
    EXPECT_EQ(coluna(2, "CPFCONJUGE").toString(), cpfValido(55));
    EXPECT_EQ(coluna(2, "NOMCONJUGE").toString(), QStringLiteral("CARLA"));
    EXPECT_TRUE(coluna(2, "CPFAVALISTA").isNull());
    EXPECT_EQ(coluna(2, "CB_ENDERECO").toString(), QStringLiteral("RUA A, 1"));
    EXPECT_EQ(coluna(2, "CB_CIDADE").toString(), QStringLiteral("SAO PAULO"));
    EXPECT_EQ(coluna(2, "CB_UF").toString(), QStringLiteral("SP"));
    EXPECT_EQ(coluna(2, "EMPADMISSAO").toDate(), QDate(2020, 2, 1));
    EXPECT_DOUBLE_EQ(coluna(2, "CREDITO").toDouble(), 1500.0);
    // The register edits the row as stored now.
    clica(f.get(), "BtnEditar");
    clica(f.get(), "BtnGravar");
    EXPECT_EQ(dialogs->last(), ClienteGravado);

    // While editing, and without the grant, the dialog does not open.
    clica(f.get(), "BtnEditar");
    clica(f.get(), "BtnOutrosDados");
    EXPECT_EQ(dialogs->last(), QStringLiteral("Grave primeiro, não pode usar esta função no modo de Edição ou Insersão!!"));
    f.reset();
    usuarioComBotoes(3, {{13, "NAO"}});
    f = abre<TFrmCadCliente>();
    clica(f.get(), "BtnOutrosDados");
    EXPECT_EQ(dialogs->last(), negado());
}

// "Compras": the client's documents with their totals; the colours of the
// transaction only after "Mostrar cores para tipo de venda"; a double click
// opens the pre-sale closing on that document, after the till's check and
// only once that screen exists.
TEST_F(ClienteHistorico, PurchasesColoursAndThePreSaleClosing)
{
    documento("ORCAMENTO", 7, 2, 1, 100, 10, 5, 2.5);
    documento("ORCAMENTO", 8, 2, 4, 50, 0, 0, 0);
    documento("ORCAMENTO", 9, 2, 3, 20, 0, 0, 0);
    documento("ORCAMENTO", 5, 1, 1, 999, 0, 0, 0);
    auto f = abre<TFrmCadCliente>();
    f->PageControl1->setCurrentWidget(f->TabSheet3);
    QAbstractItemModel *m = f->DBGridCompras->model();
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->headerData(5, Qt::Horizontal).toString(), QStringLiteral("Valor Total"));
    EXPECT_EQ(m->index(0, 0).data().toInt(), 7);
    EXPECT_EQ(m->index(0, 3).data().toString(), QStringLiteral("01/12/2026"));
    EXPECT_EQ(m->index(0, 5).data().toString(), QStringLiteral("87,50")); // 100 - 10 - 5 + 2.5
    EXPECT_FALSE(m->index(0, 1).data(Qt::BackgroundRole).isValid());
    clica(f.get(), "BtnCores");
    EXPECT_EQ(m->index(0, 1).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(0x00, 0x80, 0x00));
    EXPECT_EQ(m->index(1, 1).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(0xFF, 0x00, 0x00));
    EXPECT_FALSE(m->index(2, 1).data(Qt::BackgroundRole).isValid()); // code 3 keeps the default
    // The colours stay for the next client.
    clica(f.get(), "BtnAnterior");
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(m->index(0, 5).data().toString(), QStringLiteral("999,00"));
    EXPECT_TRUE(m->index(0, 1).data(Qt::BackgroundRole).isValid());
    clica(f.get(), "BtnProximo");

    // No pre-sale closing yet: the grid says so and a double click does nothing.
    EXPECT_FALSE(f->DBGridCompras->toolTip().isEmpty());
    f->AbreFechamento(m->index(1, 0));
    EXPECT_TRUE(FechamentoSimulado::documentos.isEmpty());

    RegistroTelas::registra(QStringLiteral("TF_Baixa"), [](QWidget *p) -> QWidget * {
        auto *d = new FechamentoSimulado(p);
        d->setProperty("Tag", 3);
        return d;
    });
    dialogs->clear();
    f->AbreFechamento(m->index(1, 0)); // the till is not open
    EXPECT_TRUE(FechamentoSimulado::documentos.isEmpty());
    EXPECT_FALSE(dialogs->last().isEmpty());
    exec("INSERT INTO CAIXA (CODCAIXA, DATA, PROCESSO, CODEMPRESA, ABERTURA_FECH) VALUES (1, '2026-12-13', ?, 1, 'A')",
         {DM->parametro(QStringLiteral("INDICE"))});
    f->AbreFechamento(m->index(1, 0));
    EXPECT_EQ(FechamentoSimulado::documentos, QVariantList{8});
}

// "Pedidos Deletados": the client's deleted documents; "Excluir Selecionado"
// asks its grant and a confirmation, then removes the header and its lines
// together; the printout waits for its screen.
TEST_F(ClienteHistorico, DeletedDocumentsDeleteHeaderAndLinesTogether)
{
    documento("ORCAMENTO_DELETADO", QStringLiteral("31"), 2, 2, 40, 0, 0, 0);
    documento("ORCAMENTO_DELETADO", QStringLiteral("32"), 2, 2, 60, 0, 0, 0);
    documento("ORCAMENTO_DELETADO", QStringLiteral("33"), 1, 2, 70, 0, 0, 0);
    for (const char *d : {"31", "31", "32"})
        exec("INSERT INTO ITENS_DELETADO (COD_ITE_OR, COD_ITEM, VALOR_TOTAL) VALUES (?, '1', 10)", {QString::fromLatin1(d)});
    auto linhas = [this](const char *d) {
        return scalar("SELECT (SELECT COUNT(*) FROM ORCAMENTO_DELETADO WHERE CODORCAMENTO = ?) * 10 + "
                      "(SELECT COUNT(*) FROM ITENS_DELETADO WHERE COD_ITE_OR = ?) FROM RDB$DATABASE",
                      {QString::fromLatin1(d), QString::fromLatin1(d)})
            .toInt();
    };
    auto f = abre<TFrmCadCliente>();
    f->PageControl1->setCurrentWidget(f->TabSheet11);
    QAbstractItemModel *m = f->DBGrid2->model();
    ASSERT_EQ(m->rowCount(), 2);
    EXPECT_FALSE(f->BtnImpressaoRegistros->isEnabled());
    EXPECT_FALSE(f->BtnImpressaoRegistros->toolTip().isEmpty());

    clica(f.get(), "BtnPrimeiroDeletado");
    dialogs->answerNo();
    clica(f.get(), "BtnExcluirSelecionado");
    EXPECT_EQ(dialogs->shown().back().title, HistoricoCliente::TituloExcluirRegistro);
    EXPECT_EQ(linhas("31"), 12);
    dialogs->answerYes();
    clica(f.get(), "BtnExcluirSelecionado");
    EXPECT_EQ(linhas("31"), 0);
    EXPECT_EQ(linhas("32"), 11);
    EXPECT_EQ(linhas("33"), 10);
    ASSERT_EQ(m->rowCount(), 1);
    EXPECT_EQ(m->index(0, 0).data().toString(), QStringLiteral("32"));

    // A document another workstation removed meanwhile: said, nothing else goes.
    exec("DELETE FROM ORCAMENTO_DELETADO WHERE CODORCAMENTO = '32'");
    clica(f.get(), "BtnUltimoDeletado");
    dialogs->answerYes();
    clica(f.get(), "BtnExcluirSelecionado");
    EXPECT_TRUE(dialogs->last().contains(QStringLiteral("32")));
    EXPECT_EQ(linhas("32"), 1);
    EXPECT_EQ(m->rowCount(), 0);

    f.reset();
    usuarioComBotoes(3, {{1, "SIM"}, {15, "NAO"}});
    f = abre<TFrmCadCliente>();
    clica(f.get(), "BtnAnterior");
    f->PageControl1->setCurrentWidget(f->TabSheet11);
    f->DBGrid2->selectRow(0);
    f->DBGrid2->setCurrentIndex(f->DBGrid2->model()->index(0, 0));
    clica(f.get(), "BtnExcluirSelecionado");
    EXPECT_EQ(dialogs->last(), negado());
    EXPECT_EQ(linhas("33"), 10);
}

// "Fi&nanceiro" asks its grant and opens the title search on the client's
// unpaid receivables of kind 4 with the kind texts set; without kind 4 it
// shows nothing; without the title search it stays disabled.
TEST_F(ClienteHistorico, FinanceOpensTheClientsUnpaidReceivables)
{
    auto f = abre<TFrmCadCliente>();
    EXPECT_FALSE(f->BitBtnextrato->isEnabled());
    f.reset();
    RegistroTelas::registra(QStringLiteral("TFrmFiltroConta"), [](QWidget *p) -> QWidget * {
        auto *d = new FiltroContaSimulado(p);
        QMetaObject::invokeMethod(d, &QDialog::accept, Qt::QueuedConnection);
        return d;
    });
    f = abre<TFrmCadCliente>();
    ASSERT_TRUE(f->BitBtnextrato->isEnabled());
    clica(f.get(), "BitBtnextrato");
    ASSERT_EQ(FiltroContaSimulado::pedidos.size(), 1);
    EXPECT_EQ(FiltroContaSimulado::pedidos.at(0), (QVariantList{4, 2, 2}));
    EXPECT_EQ(textosPrincipal().CodEspecieConta, QStringLiteral("4"));
    EXPECT_EQ(textosPrincipal().CodTipoConta, QStringLiteral("2"));
    EXPECT_EQ(textosPrincipal().SituacaoConta, QStringLiteral("Nao Paga"));
    EXPECT_EQ(textosPrincipal().VinculacaoConta, QStringLiteral("Cliente"));

    exec("DELETE FROM ESPECIE_CONTA WHERE EC_CODIGO = 4");
    clica(f.get(), "BitBtnextrato");
    EXPECT_EQ(FiltroContaSimulado::pedidos.size(), 1);

    f.reset();
    usuarioComBotoes(3, {{14, "NAO"}});
    f = abre<TFrmCadCliente>();
    clica(f.get(), "BitBtnextrato");
    EXPECT_EQ(dialogs->last(), negado());
}

// Renders the pages and the printouts to PNGs under $VENDRAL_SHOTS.
TEST_F(ClienteHistorico, Screenshots)
{
    const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
    if (pasta.isEmpty())
        GTEST_SKIP() << "VENDRAL_SHOTS not set";
    exec("INSERT INTO OPTOMETRIA (CODIGO, OD_LON_DIOP_ESF, OD_LON_DIOP_CIL, OD_LON_EIXO, OE_LON_DIOP_ESF, DP1, DP2, "
         "ALT_PELIC, OBS, DATA, NOMETECNICO, DOCUMENTO, LENTE, COR, VALOR, ENTRADA, DATA_CAD, DATA_ENTREGA, "
         "HORA_ENTREGA, PLANOPAGT) VALUES (2, '+1,25', '-0,50', '90', '+1,50', '63', '60', '18', 'USAR SEMPRE', "
         "'2026-12-10', 'DR CARLOS', 'OS-77', 'MULTIFOCAL', 'INCOLOR', 1250.5, 250, '2026-12-10', '2026-12-20', "
         "'15:00', '3X CARTAO')");
    documento("ORCAMENTO", 7, 2, 1, 100, 10, 5, 2.5);
    documento("ORCAMENTO", 8, 2, 2, 50, 0, 0, 0);
    documento("ORCAMENTO", 9, 2, 4, 20, 0, 0, 0);
    documento("ORCAMENTO_DELETADO", QStringLiteral("31"), 2, 5, 40, 0, 0, 0);
    auto f = abre<TFrmCadCliente>();
    f->resize(1024, 768);
    QApplication::processEvents();
    f->PageControl1->setCurrentWidget(f->TabSheet7);
    EXPECT_TRUE(Ui::grab(f.get(), pasta + "/clientes-optometria.png"));
    f->PageControl3->setCurrentWidget(f->TabSheet9);
    EXPECT_TRUE(Ui::grab(f.get(), pasta + "/clientes-optometria-recibo.png"));
    f->PageControl1->setCurrentWidget(f->TabSheet3);
    clica(f.get(), "BtnCores");
    EXPECT_TRUE(Ui::grab(f.get(), pasta + "/clientes-compras.png"));
    f->PageControl1->setCurrentWidget(f->TabSheet11);
    EXPECT_TRUE(Ui::grab(f.get(), pasta + "/clientes-deletados.png"));
    f->PageControl1->setCurrentWidget(f->TabSheet2);
    EXPECT_TRUE(Ui::grab(f.get(), pasta + "/clientes-outros.png"));
    TFrmOutrosDados dlg(2);
    dlg.show();
    QApplication::processEvents();
    EXPECT_TRUE(Ui::grab(&dlg, pasta + "/outros-dados.png"));
    const QVariantMap linha = ImpressaoOptometria::linhaDoCliente(db(), 2);
    const auto avaliacao = Relatorio::gera(ImpressaoOptometria::avaliacaoVisual(linha, true));
    for (int i = 0; i < avaliacao->numeroPaginas(); ++i)
        Relatorio::imagemDaPagina(*avaliacao, i, 90).save(pasta + QStringLiteral("/avaliacao-%1.png").arg(i + 1));
    const auto talao = Relatorio::gera(ImpressaoOptometria::talao(linha));
    Relatorio::imagemDaPagina(*talao, 0, 90).save(pasta + QStringLiteral("/talao.png"));
}

// What stops a save of the prescription, of the further data or a deletion
// of a deleted document comes back as the refusal, shown as an error as the
// pages always showed it, and nothing is written.
TEST_F(ClienteHistorico, HistoryRefusalsAreReturnedAndWriteNothing)
{
    cliente(7, "MARIA");
    const QVariantMap desconhecida{{QStringLiteral("NOPE"), 1}};
    const std::vector<CasoRecusa> casos{
        {"further data of a client gone",
         [](Transaction &tx) {
             return HistoricoCliente::GravaOutrosDados(tx, 999, {{QStringLiteral("PAI"), QStringLiteral("JOSE")}});
         },
         QStringLiteral("Cliente não encontrado!")},
        {"further data in a column of no page",
         [&](Transaction &tx) { return HistoricoCliente::GravaOutrosDados(tx, 7, desconhecida); },
         QStringLiteral("Coluna desconhecida: NOPE")},
        {"a prescription in a column of no page",
         [&](Transaction &tx) {
             QVariantMap v = desconhecida;
             v.insert(QStringLiteral("OBS"), QStringLiteral("LONGE"));
             return HistoricoCliente::GravaOptometria(tx, 7, v);
         },
         QStringLiteral("Coluna desconhecida: NOPE")},
        {"a deleted document gone",
         [](Transaction &tx) { return HistoricoCliente::ExcluiPedidoDeletado(tx, QStringLiteral("99")); },
         QStringLiteral("O pedido 99 não está mais entre os deletados.")},
    };
    confereRecusas(DM->IBDatabase1(), casos, Dialogs::Kind::Error);
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM OPTOMETRIA").toInt(), 0);
    EXPECT_TRUE(scalar("SELECT PAI FROM CLIENTE WHERE COD_CLI = 7").isNull());
}

} // namespace

#include "test_clientes_historico.moc"
