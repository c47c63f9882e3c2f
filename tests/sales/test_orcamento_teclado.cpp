// The sale screen as a clerk meets it: a sale left with its lines posted
// and never saved, the keyboard (Enter in the look-ups, the bar code's
// search and refusals, the discount's refusal, mnemonics, the instalment
// panel), the save's progress, the instalment print, the read-only look and
// a whole sale by keyboard alone; the layout at 1024x768 with an invoice.
#include "sales/VendaFixture.h"

#include "core/PasswordHash.h"
#include "finance/titles/screens/TFrmDuplicataCliente.h"
#include "registers/products/screens/TFrmPesquisaProduto.h"
#include "reports/RelatorioPreview.h"
#include "sales/document/logic/DescontoVenda.h"
#include "sales/document/logic/ItensVenda.h"
#include "sales/document/screens/TFrmOrcamento.h"
#include "support/Modal.h"
#include "support/Ui.h"
#include "ui/program/RegistroTelas.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <set>

namespace {

using namespace VendaTeste;

class OrcamentoTeclado : public VendaTest {
protected:
    void SetUp() override
    {
        VendaTest::SetUp();
        exec("UPDATE USUARIO SET TIPO = NULL WHERE CODUSUARIO = 1");
        parametro("SENHADESC", PasswordHash::make(QStringLiteral("segredo")));
        parametro("VALORDESCONTO", 10);
        parametro("NAOIMPRIMIR", "P");
        parametro("CODIGOBARRA", "NAO");
        RegistroTelas::registra<TFrmDuplicataCliente>();
    }
    void TearDown() override
    {
        RegistroTelas::remove(QStringLiteral("TFrmDuplicataCliente"));
        VendaTest::TearDown();
    }

    std::unique_ptr<TFrmOrcamento> abre()
    {
        auto f = std::make_unique<TFrmOrcamento>();
        f->show();
        QApplication::setActiveWindow(f.get());
        QApplication::processEvents();
        return f;
    }
    static void processa()
    {
        // The screen moves the focus after the event in progress.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
    static QWidget *foco() { return QApplication::focusWidget(); }
    // Back on the screen after a dialog it opened (the offscreen platform
    // does not activate a window again by itself).
    static void volta(QWidget *tela)
    {
        QApplication::setActiveWindow(tela);
        processa();
    }
    static QString nomeDoFoco() { return foco() ? foco()->objectName() : QString(); }
    // A key to the control with the focus, as the keyboard sends it.
    static void tecla(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QWidget *w = foco() ? foco() : QApplication::activeWindow();
        ASSERT_TRUE(w);
        QTest::keyClick(w, Qt::Key(k), m);
        processa();
    }
    // Tab until `alvo` has the focus (at most `voltas` keys), then Enter.
    static void tabEEnter(QWidget *alvo, int voltas = 15)
    {
        for (int i = 0; i < voltas && foco() != alvo; ++i)
            tecla(Qt::Key_Tab);
        ASSERT_EQ(foco(), alvo);
        tecla(Qt::Key_Return);
    }
    // Text typed into the control with the focus.
    static void escreve(const QString &texto)
    {
        QWidget *w = foco();
        ASSERT_TRUE(w);
        QTest::keyClicks(w, texto);
        processa();
    }
    // Types into a field and leaves it with Tab.
    static void sai(TFrmOrcamento *f, const char *campo, const QString &texto)
    {
        Ui::type(f, QString::fromLatin1(campo), texto);
        Ui::key(Ui::find<QWidget>(f, QString::fromLatin1(campo)), Qt::Key_Tab);
        processa();
    }
    // F12 and the header of a sale of `transacao` and `plano` for client 5,
    // numbered; the focus left in the bar code.
    std::unique_ptr<TFrmOrcamento> novaVenda(int transacao, int plano = PlVista)
    {
        auto f = abre();
        Ui::key(f.get(), Qt::Key_F12);
        processa();
        sai(f.get(), "DBEdit5", QString::number(transacao));
        sai(f.get(), "DBEdit6", QString::number(plano));
        sai(f.get(), "DBEditCli", QString::number(ClientePR));
        f->DBEdit11->setFocus();
        processa();
        if (f->documento().valor(QStringLiteral("NUM_DOC")).toString().isEmpty())
            sai(f.get(), "DBEdit11", QStringLiteral("900"));
        dialogs->clear();
        return f;
    }
    // A line posted through the line fields, answering No to "another item?".
    void lanca(TFrmOrcamento *f, const QString &codigo, const QString &quantidade)
    {
        sai(f, "DBEdit19", codigo);
        sai(f, "DBEdit18", quantidade);
        dialogs->answerNo();
        Ui::click(f, "BtnLancaItens");
        processa();
    }
    int caixaDaVenda(int cod)
    {
        return scalar("SELECT COUNT(*) FROM CAIXA WHERE CODDOCUMENTO = ? AND COD_TIPO_VENDA IS NOT NULL", {cod}).toInt();
    }
    bool existe(int cod) { return scalar("SELECT 1 FROM ORCAMENTO WHERE CODORCAMENTO = ?", {cod}).isValid(); }
};

const QString Abandono = QStringLiteral("O usuário optou por abandonar este movimento");
const QString OutroItem = QStringLiteral("Deseja lançar outro item?");

// ---- a sale abandoned with its lines posted ---------------------------------------

TEST_F(OrcamentoTeclado, ClosingAfterPostingLinesAsksAndALaterSaveWritesTheCashRows)
{
    auto f = novaVenda(TrVenda);
    lanca(f.get(), QStringLiteral("7890000000017"), QStringLiteral("2"));
    const int cod = f->codOrcamento();
    ASSERT_TRUE(existe(cod));
    EXPECT_EQ(estoque(Parafuso), 98);
    EXPECT_TRUE(f->temAlteracoes());

    // F9: the question; No leaves it stored, unsaved, and says so.
    dialogs->clear();
    if (f->temAlteracoes())
        dialogs->answerNo();
    Ui::key(f.get(), Qt::Key_F9);
    ASSERT_FALSE(dialogs->texts().isEmpty());
    EXPECT_EQ(dialogs->texts().front(), QStringLiteral("Gravar alterações da nota?"));
    ASSERT_EQ(dialogs->texts().size(), 2);
    EXPECT_TRUE(dialogs->texts().at(1).startsWith(Abandono));
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(caixaDaVenda(cod), 0);
    EXPECT_EQ(estoque(Parafuso), 98);

    // Opened again, edited and saved: its first save, with the cash row.
    auto g = abre();
    ASSERT_EQ(g->codOrcamento(), cod);
    Ui::click(g.get(), "BtnEditar");
    dialogs->clear();
    Ui::key(g.get(), Qt::Key_F2);
    processa();
    EXPECT_EQ(dialogs->texts(), QStringList{});
    EXPECT_EQ(caixaDaVenda(cod), 1);
    EXPECT_EQ(scalar("SELECT CCREDITO FROM CAIXA WHERE CODDOCUMENTO = ?", {cod}).toDouble(), 20.0);
    const QVariantMap o = registro("SELECT STATUS, QUITADO, TIPOVENDA, PAF_CCF FROM ORCAMENTO WHERE CODORCAMENTO = ?", {cod});
    EXPECT_EQ(o.value("STATUS").toString().trimmed(), QStringLiteral("Pago"));
    EXPECT_EQ(o.value("QUITADO").toString().trimmed(), QStringLiteral("S"));
    EXPECT_EQ(o.value("TIPOVENDA").toString().trimmed(), QStringLiteral("1-Dinheiro"));
    EXPECT_EQ(o.value("PAF_CCF").toString().trimmed(), QStringLiteral("000000"));
    Ui::click(g.get(), "BtnFechar");

    // Yes saves it as a first save, then closes.
    auto h = novaVenda(TrVenda);
    lanca(h.get(), QStringLiteral("7890000000017"), QStringLiteral("1"));
    const int cod2 = h->codOrcamento();
    dialogs->clear();
    dialogs->answerYes();
    Ui::key(h.get(), Qt::Key_F9);
    EXPECT_EQ(dialogs->texts(), QStringList{QStringLiteral("Gravar alterações da nota?")});
    EXPECT_FALSE(h->isVisible());
    EXPECT_EQ(caixaDaVenda(cod2), 1);
}

TEST_F(OrcamentoTeclado, TheSaveOfAStoredSaleNeverSavedIsAFirstSave)
{
    struct Caso {
        const char *nome;
        bool primeira;      // the flag the caller gives
        bool salvaAntes;    // saved once before this save
        int caixa;          // the sale's cash rows afterwards
    } const casos[] = {
        {"posted, never saved, saved as a later save", false, false, 1},
        {"posted, never saved, first save", true, false, 1},
        {"saved before, saved again", false, true, 1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        Venda::DocumentoVenda v = novo(TrVenda, PlVista);
        v.linhas << linha(v, Parafuso, 1);
        v = posta(v);
        if (c.salvaAntes)
            v = grava(v, true).documento;
        const Venda::ResultadoGravacao r = grava(v, c.primeira);
        EXPECT_EQ(caixaDaVenda(v.cabecalho.codigo), c.caixa);
        EXPECT_EQ(r.documento.cabecalho.status.trimmed(), QStringLiteral("Pago"));
        EXPECT_EQ(r.documento.cabecalho.pafCcf, QStringLiteral("000000"));
    }
}

TEST_F(OrcamentoTeclado, ADocumentWithoutLinesGoesWithoutAQuestion)
{
    // A new document whose header was typed: closed, nothing stored.
    auto f = novaVenda(TrVenda);
    const int cod = f->codOrcamento();
    dialogs->clear();
    Ui::key(f.get(), Qt::Key_F9);
    EXPECT_EQ(dialogs->texts(), QStringList{});
    EXPECT_FALSE(f->isVisible());
    EXPECT_FALSE(existe(cod));

    // A new document whose one line was posted and deleted: its stored
    // header goes, the stock is back.
    auto g = novaVenda(TrVenda);
    lanca(g.get(), QStringLiteral("7890000000017"), QStringLiteral("3"));
    const int cod2 = g->codOrcamento();
    EXPECT_EQ(estoque(Parafuso), 97);
    g->GrdItens->setCurrentIndex(g->GrdItens->model()->index(0, 0));
    dialogs->answerYes();
    Ui::click(g.get(), "BtnDevolveItem");
    EXPECT_EQ(estoque(Parafuso), 100);
    ASSERT_TRUE(existe(cod2));
    dialogs->clear();
    Ui::key(g.get(), Qt::Key_F9);
    EXPECT_EQ(dialogs->texts(), QStringList{});
    EXPECT_FALSE(g->isVisible());
    EXPECT_FALSE(existe(cod2));
}

// ---- the keyboard ----------------------------------------------------------------

TEST_F(OrcamentoTeclado, EnterInTheHeaderLookupsMovesOnAndTheFocusShows)
{
    auto f = novaVenda(TrNota);
    ASSERT_FALSE(f->DBEdit11->text().isEmpty());
    ASSERT_TRUE(f->DBLookupComboBox1->isVisible());
    const QColor normal = f->DBLookupVendedor->palette().color(QPalette::Button);
    for (QComboBox *c : {f->DBLookupFilial, f->DBLookupComboBox3, f->DBLookupVendedor, f->DBLookupComboBox1,
                         f->DBLookupComboBox4}) {
        SCOPED_TRACE(c->objectName().toStdString());
        c->setFocus(Qt::TabFocusReason);
        processa();
        ASSERT_EQ(foco(), c);
        EXPECT_NE(c->palette().color(QPalette::Button), normal);
        dialogs->clear();
        tecla(Qt::Key_Return);
        EXPECT_NE(foco(), c);
        EXPECT_EQ(c->palette().color(QPalette::Button), normal);
        EXPECT_EQ(dialogs->texts(), QStringList{});
        EXPECT_EQ(f->documento().linhas(), 0);
    }
    // Leaving the plan's lookup goes to the bar code.
    EXPECT_EQ(foco(), f->DBEdit19);
    Ui::key(f.get(), Qt::Key_F9);
}

TEST_F(OrcamentoTeclado, TheBarCodesSearchAndRefusals)
{
    auto f = novaVenda(TrVenda);
    f->DBEdit19->setFocus(Qt::TabFocusReason);
    processa();
    ASSERT_EQ(foco(), f->DBEdit19);
    // F8: the search alone, no refusal of the empty bar code under it.
    Ui::quandoModal([](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); });
    tecla(Qt::Key_F8);
    volta(f.get());
    EXPECT_FALSE(dialogs->texts().contains(Venda::Mensagem::SemCodigo)) << dialogs->texts().join('|').toStdString();
    EXPECT_EQ(foco(), f->DBEdit19);

    // A code refused: selected, so the next scan replaces it.
    dialogs->clear();
    escreve(QStringLiteral("999"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(dialogs->texts(), QStringList{Venda::Mensagem::ProdutoNaoEncontrado});
    EXPECT_EQ(foco(), f->DBEdit19);
    EXPECT_EQ(f->DBEdit19->selectedText(), QStringLiteral("999"));
    escreve(QStringLiteral("7890000000017"));
    EXPECT_EQ(f->DBEdit19->text(), QStringLiteral("7890000000017"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(f->DBEdit20->text(), QStringLiteral("PARAFUSO"));
    dialogs->clear();
    dialogs->answerNo();
    Ui::click(f.get(), "BtnLancaItens");
    processa();

    // The header discount refused, the refusal confirmed with Enter: no
    // line posting asked for.
    f->DBEdit25->setFocus(Qt::TabFocusReason);
    processa();
    dialogs->clear();
    escreve(QStringLiteral("150"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(dialogs->texts(), QStringList{Venda::MensagemDesconto::AcimaDaVenda});
    EXPECT_FALSE(dialogs->texts().contains(OutroItem));
    EXPECT_EQ(f->documento().linhas(), 1);
    if (f->temAlteracoes())
        dialogs->answerNo();
    Ui::key(f.get(), Qt::Key_F9);
}

// Every mnemonic of the window, with the instalment panel closed and open,
// is its own; the panel is worked by keyboard and Tab stays on it.
TEST_F(OrcamentoTeclado, MnemonicsAreUniqueAndTheInstalmentPanelIsWorkedByKeyboard)
{
    auto f = novaVenda(TrVendaPrazo, PlPrazo);
    lanca(f.get(), QStringLiteral("7890000000017"), QStringLiteral("1"));
    Ui::quandoModal([](QWidget *w) { qobject_cast<QDialog *>(w)->reject(); }, "TFrmDuplicataCliente");
    Ui::key(f.get(), Qt::Key_F2);
    volta(f.get());
    ASSERT_FALSE(f->editando());

    auto mnemonicos = [&](QWidget *raiz) {
        QStringList r;
        for (QAbstractButton *b : raiz->findChildren<QAbstractButton *>()) {
            if (!b->isVisibleTo(f.get()))
                continue;
            const qsizetype i = b->text().indexOf(QLatin1Char('&'));
            if (i >= 0 && i + 1 < b->text().size())
                r << b->text().mid(i + 1, 1).toUpper();
        }
        return r;
    };
    auto unicos = [](const QStringList &l) { return std::set<QString>(l.begin(), l.end()).size() == size_t(l.size()); };
    const QStringList tela = mnemonicos(f.get());
    EXPECT_TRUE(unicos(tela)) << tela.join(' ').toStdString();

    Ui::key(f.get(), Qt::Key_F7);
    processa();
    ASSERT_TRUE(f->Panel3->isVisible());
    const QStringList painel = mnemonicos(f->Panel3);
    EXPECT_TRUE(unicos(tela + painel)) << (tela + painel).join(' ').toStdString();
    // Its totals take no typing and look it.
    ASSERT_EQ(foco(), f->DBEdit17);
    const QString subtotal = f->DBEdit17->text();
    escreve(QStringLiteral("999"));
    EXPECT_EQ(f->DBEdit17->text(), subtotal);
    for (QLineEdit *e : {f->DBEdit17, f->DBEdit9, f->DBEdit23, f->DBEditEntrada})
        EXPECT_EQ(e->palette().color(QPalette::Base), e->palette().color(QPalette::Window));
    // Tab goes round the panel only.
    QStringList visitados;
    for (int i = 0; i < 12; ++i) {
        ASSERT_TRUE(foco());
        EXPECT_TRUE(f->Panel3->isAncestorOf(foco())) << nomeDoFoco().toStdString();
        visitados << nomeDoFoco();
        tecla(Qt::Key_Tab);
    }
    EXPECT_TRUE(visitados.contains(QStringLiteral("BitBtn5")));
    // The commands under the panel wait.
    const int cod = f->codOrcamento();
    Ui::key(f.get(), Qt::Key_F12);
    EXPECT_EQ(f->codOrcamento(), cod);
    EXPECT_FALSE(f->editando());
    // "Financeiro" by keyboard.
    bool aberta = false;
    Ui::quandoModal(
        [&](QWidget *w) {
            aberta = true;
            qobject_cast<QDialog *>(w)->reject();
        },
        "TFrmDuplicataCliente");
    tabEEnter(f->BitBtn5);
    volta(f.get());
    EXPECT_TRUE(aberta) << dialogs->texts().join('|').toStdString() << nomeDoFoco().toStdString();
    // "&Visualizar c/ parcela": the sale's print with its instalments.
    int paginas = 0;
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *p = qobject_cast<RelatorioPreview *>(w);
            p->terminaPaginacao();
            paginas = p->documento() ? int(p->documento()->paginas.size()) : 0;
            p->reject();
        },
        "RelatorioPreview");
    dialogs->answerYes();
    tabEEnter(f->BtnVisualizarParcela);
    volta(f.get());
    EXPECT_GE(paginas, 1);
    EXPECT_TRUE(dialogs->texts().contains(QStringLiteral("Deseja Visualizar Documento?")));
    // Closed, the screen is reachable again.
    f->BtnParcFechar->setFocus();
    tecla(Qt::Key_Space);
    EXPECT_FALSE(f->Panel3->isVisible());
    EXPECT_TRUE(f->Conteudo->isEnabled());
    Ui::key(f.get(), Qt::Key_F9);
}

TEST_F(OrcamentoTeclado, TheSaveShowsItsProgress)
{
    auto f = novaVenda(TrVenda);
    lanca(f.get(), QStringLiteral("7890000000017"), QStringLiteral("1"));
    QList<int> valores;
    QObject::connect(f->ProgressBar1, &QProgressBar::valueChanged, [&](int v) { valores << v; });
    Ui::key(f.get(), Qt::Key_F2);
    processa();
    EXPECT_EQ(f->ProgressBar1->maximum(), 17);
    ASSERT_GE(valores.size(), 3);
    EXPECT_EQ(valores.front(), 1);
    EXPECT_TRUE(valores.contains(17));
    EXPECT_EQ(valores.back(), 0);
    EXPECT_EQ(f->ProgressBar1->value(), 0);
    Ui::key(f.get(), Qt::Key_F9);
}

// A whole term sale by keyboard alone: the header from F12, a line, the
// save with the plan's instalments made on the receivables screen, the
// instalment panel and its receivables.
TEST_F(OrcamentoTeclado, AWholeSaleByKeyboardAlone)
{
    // The term plan makes three instalments with their slips.
    exec("INSERT INTO ESPECIFICACAO_CONTA (ESC_CODIGO, ESC_DESCRICAO, ESC_COD_TIPO_CONTA) VALUES (5, 'VENDAS A PRAZO', 2)");
    exec("UPDATE TIPOVENDA SET PLANO_PARCELA = 3, COD_ESPECIFICACAO = 5 WHERE NUMERO = ?", {PlPrazo});
    exec("UPDATE EMPRESA SET CE_NUM_BANCO = '104', CE_COD_EMP_BANCO = '123456', CE_RAZAO = 'LOJA MODELO LTDA', "
         "RAZAO = 'LOJA MODELO LTDA', CNPJ = '11222333000181', CE_AGENCIA_SEM_DGTO = '1234', CE_DGTO_AGENCIA = '5' "
         "WHERE CODEMPRESA = 1");
    auto f = abre();
    tecla(Qt::Key_F12);
    ASSERT_TRUE(f->inserindo());
    EXPECT_EQ(foco(), f->DBEdit3);
    tecla(Qt::Key_Return);                       // the date as it is
    EXPECT_EQ(foco(), f->DBLookupFilial);
    tecla(Qt::Key_Return);                       // the company as it is
    EXPECT_EQ(foco(), f->DBEdit5);
    escreve(QString::number(TrVendaPrazo));
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), f->DBLookupComboBox3);
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), f->DBEdit11);
    escreve(QStringLiteral("777"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), f->DBEditCli);
    escreve(QString::number(ClientePR));
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), f->DBEditCodVendedor);
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), f->DBLookupVendedor);
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), f->DBEdit6);
    escreve(QString::number(PlPrazo));
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), f->DBLookupComboBox4);
    tecla(Qt::Key_Return);                       // the plan's lookup: on to the bar code
    ASSERT_EQ(foco(), f->DBEdit19);
    EXPECT_EQ(dialogs->texts(), QStringList{});
    escreve(QStringLiteral("7890000000017"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), f->DBEdit18);
    escreve(QStringLiteral("3"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), f->DBEdit20);
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), f->DBEdit21);
    EXPECT_EQ(f->DBEdit21->text(), QStringLiteral("11,00")); // at the plan's 1.10
    tecla(Qt::Key_Return);
    EXPECT_EQ(foco(), f->BtnLancaItens);
    dialogs->answerNo();                         // "Deseja lançar outro item?"
    tecla(Qt::Key_Return);
    EXPECT_EQ(dialogs->texts(), QStringList{OutroItem});
    EXPECT_EQ(f->documento().linhas(), 1);
    EXPECT_EQ(foco(), f->BtnGravar);
    const int cod = f->codOrcamento();

    // The save goes on to the receivables: the plan's instalment made there.
    int titulos = -1;
    Ui::quandoModal(
        [&](QWidget *w) {
            titulos = scalar("SELECT COUNT(*) FROM CONTA WHERE CONT_CODENTRADA = ? AND CONT_TIPOCONTA = 2", {cod}).toInt();
            qobject_cast<QDialog *>(w)->reject();
        },
        "TFrmDuplicataCliente");
    tecla(Qt::Key_Return);
    volta(f.get());
    EXPECT_FALSE(f->editando());
    EXPECT_EQ(titulos, 3) << dialogs->texts().join('|').toStdString();
    EXPECT_EQ(scalar("SELECT SUM(CONT_VALOR) FROM CONTA WHERE CONT_CODENTRADA = ? AND CONT_TIPOCONTA = 2", {cod}).toDouble(), 33.0);
    const QVariantMap o =
        registro("SELECT NUM_DOC, CODCLIENTE, CODVENDA, QUITADO, VALORTOTAL FROM ORCAMENTO WHERE CODORCAMENTO = ?", {cod});
    EXPECT_EQ(o.value("NUM_DOC").toString().trimmed(), QStringLiteral("777"));
    EXPECT_EQ(o.value("CODCLIENTE").toInt(), ClientePR);
    EXPECT_EQ(o.value("CODVENDA").toInt(), PlPrazo);
    EXPECT_EQ(o.value("QUITADO").toString().trimmed(), QStringLiteral("S"));
    EXPECT_EQ(o.value("VALORTOTAL").toDouble(), 33.0);
    EXPECT_EQ(estoque(Parafuso), 97);

    // The instalment panel and, from it, the receivables.
    tecla(Qt::Key_F7);
    ASSERT_TRUE(f->Panel3->isVisible());
    bool receber = false;
    Ui::quandoModal(
        [&](QWidget *w) {
            receber = true;
            qobject_cast<QDialog *>(w)->reject();
        },
        "TFrmDuplicataCliente");
    tabEEnter(f->BitBtn5);
    volta(f.get());
    EXPECT_TRUE(receber);
    for (int i = 0; i < 10 && foco() != f->BtnParcFechar; ++i)
        tecla(Qt::Key_Tab);
    ASSERT_EQ(foco(), f->BtnParcFechar);
    tecla(Qt::Key_Return);
    EXPECT_FALSE(f->Panel3->isVisible());
    tecla(Qt::Key_F9);
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM CONTA WHERE CONT_CODENTRADA = ? AND CONT_TIPOCONTA = 2", {cod}).toInt(), 3);
}

// Alt+L ("&Lançar Itens") pressed in "Documento" without leaving it: the
// number typed counts; an empty one is refused and the keys typed next go
// back into "Documento", never into the date.
TEST_F(OrcamentoTeclado, AltLInTheDocumentNumberTakesWhatIsTyped)
{
    struct Caso {
        const char *nome;
        QString digitado;
        QStringList mensagens;
        const char *foco; // where the keys go afterwards
    };
    const Caso casos[] = {
        {"typed", QStringLiteral("555"), {OutroItem}, "DBEdit19"},
        {"empty", QString(), {Venda::Mensagem::SemDocumento}, "DBEdit11"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        auto f = novaVenda(TrVenda);
        // The sale without a number (left empty), then back to "Documento".
        f->DBEdit11->setFocus(Qt::TabFocusReason);
        processa();
        f->DBEdit11->selectAll();
        tecla(Qt::Key_Delete);
        tecla(Qt::Key_Tab);
        tecla(Qt::Key_Tab, Qt::ShiftModifier);
        ASSERT_EQ(foco(), f->DBEdit11);
        ASSERT_TRUE(f->documento().valor(QStringLiteral("NUM_DOC")).toString().trimmed().isEmpty());
        escreve(c.digitado);
        const QString data = f->DBEdit3->text();
        dialogs->clear();
        if (!c.digitado.isEmpty())
            dialogs->answerYes(); // "Deseja lançar outro item?"
        // Alt+L typed with the focus left in "Documento"; the button's
        // accelerator clicks a moment later.
        tecla(Qt::Key_L, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !dialogs->texts().isEmpty(); }));
        processa();
        EXPECT_EQ(dialogs->texts(), c.mensagens);
        EXPECT_EQ(f->documento().valor(QStringLiteral("NUM_DOC")).toString().trimmed(), c.digitado);
        EXPECT_EQ(nomeDoFoco(), QString::fromLatin1(c.foco));
        if (c.digitado.isEmpty()) {
            escreve(QStringLiteral("556"));
            EXPECT_EQ(f->DBEdit11->text(), QStringLiteral("556"));
            EXPECT_EQ(f->DBEdit3->text(), data);
        }
        dialogs->clear();
        if (f->temAlteracoes())
            dialogs->answerNo();
        Ui::click(f.get(), "BtnFechar");
    }
}

// The rates typed on an invoice's line are the ones stored, whichever way
// the clerk moves through the line's fields: Enter or Tab forward, or back
// from the price to the rates and on again to the price.
TEST_F(OrcamentoTeclado, AnInvoiceLinesTypedRatesAreStoredAsTyped)
{
    struct Caso {
        const char *nome;
        Qt::Key avanca;     // the key that moves on from field to field
        bool voltaDoPreco;  // the price reached first, then back to the ICMS
    } const casos[] = {
        {"Enter", Qt::Key_Return, false},
        {"Tab", Qt::Key_Tab, false},
        {"Enter, back from the price", Qt::Key_Return, true},
        {"Tab, back from the price", Qt::Key_Tab, true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        auto f = novaVenda(TrNota);
        f->DBEdit19->setFocus(Qt::TabFocusReason);
        processa();
        escreve(QStringLiteral("7890000000017"));
        tecla(c.avanca);
        ASSERT_EQ(foco(), f->DBEdit18);
        escreve(QStringLiteral("2"));
        tecla(c.avanca);
        ASSERT_EQ(foco(), f->DBEdit20);
        tecla(c.avanca);
        ASSERT_EQ(foco(), f->DBEdit1);
        if (c.voltaDoPreco) {
            for (int i = 0; i < 3; ++i)
                tecla(c.avanca);
            ASSERT_EQ(foco(), f->DBEdit21);
            for (int i = 0; i < 3; ++i)
                tecla(Qt::Key_Tab, Qt::ShiftModifier);
            ASSERT_EQ(foco(), f->DBEdit1);
        }
        escreve(QStringLiteral("17"));
        tecla(c.avanca);
        ASSERT_EQ(foco(), f->DBEdit30);
        escreve(QStringLiteral("5"));
        tecla(c.avanca);
        ASSERT_EQ(foco(), f->DBEditCFOPITEM);
        tecla(c.avanca);
        ASSERT_EQ(foco(), f->DBEdit21);
        EXPECT_EQ(f->DBEdit1->text(), QStringLiteral("17"));
        EXPECT_EQ(f->DBEdit30->text(), QStringLiteral("5"));
        tecla(c.avanca);
        ASSERT_EQ(foco(), f->BtnLancaItens);
        dialogs->clear();
        dialogs->answerNo(); // "Deseja lançar outro item?"
        tecla(Qt::Key_Return);
        EXPECT_EQ(dialogs->texts(), QStringList{OutroItem});
        const QVariantMap l = registro("SELECT ICMS, IPI, QUANTIDADE FROM ITENS WHERE COD_ITE_OR = ?", {f->codOrcamento()});
        EXPECT_EQ(l.value("ICMS").toString().trimmed(), QStringLiteral("17"));
        EXPECT_EQ(l.value("IPI").toString().trimmed(), QStringLiteral("5"));
        EXPECT_EQ(l.value("QUANTIDADE").toDouble(), 2.0);
        if (f->temAlteracoes())
            dialogs->answerNo();
        Ui::key(f.get(), Qt::Key_F9);
    }
}

// A price whose line total no money column keeps is refused in words of
// what was typed, and corrected by typing over it; the line's total shows
// what the quantity and price typed make, blank while either is refused.
TEST_F(OrcamentoTeclado, ARefusedLineIsCorrectedByTypingAndItsTotalFollowsWhatIsTyped)
{
    auto f = novaVenda(TrVenda);
    f->DBEdit19->setFocus(Qt::TabFocusReason);
    processa();
    escreve(QStringLiteral("7890000000017"));
    tecla(Qt::Key_Return);
    ASSERT_EQ(foco(), f->DBEdit18);
    EXPECT_EQ(f->DBEdit22->text(), QStringLiteral("10,00"));

    // A refused quantity: no total beside it; a good one, its total.
    dialogs->clear();
    escreve(QStringLiteral("-5"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(dialogs->texts(), QStringList{Venda::Mensagem::SemQuantidade});
    EXPECT_EQ(foco(), f->DBEdit18);
    EXPECT_EQ(f->DBEdit18->text(), QStringLiteral("-5"));
    EXPECT_EQ(f->DBEdit22->text(), QString());
    f->DBEdit18->selectAll();
    escreve(QStringLiteral("2"));
    EXPECT_EQ(f->DBEdit22->text(), QStringLiteral("20,00"));
    tecla(Qt::Key_Return);
    tecla(Qt::Key_Return);
    ASSERT_EQ(foco(), f->DBEdit21);

    // 2 x 90 trillion: refused once, nothing stored said to be; the price
    // stays in the field, selected, and typing corrects it.
    dialogs->clear();
    escreve(QStringLiteral("90000000000000"));
    EXPECT_EQ(f->DBEdit22->text(), QString());
    tecla(Qt::Key_Return);
    ASSERT_EQ(dialogs->texts().size(), 1) << dialogs->texts().join('|').toStdString();
    EXPECT_FALSE(dialogs->last().contains(QStringLiteral("gravados"))) << dialogs->last().toStdString();
    EXPECT_TRUE(dialogs->last().contains(QStringLiteral("passa do limite"))) << dialogs->last().toStdString();
    EXPECT_EQ(foco(), f->DBEdit21);
    EXPECT_EQ(f->DBEdit21->selectedText(), QStringLiteral("90000000000000"));
    escreve(QStringLiteral("15"));
    EXPECT_EQ(f->DBEdit21->text(), QStringLiteral("15"));
    EXPECT_EQ(f->DBEdit22->text(), QStringLiteral("30,00"));
    tecla(Qt::Key_Return);
    EXPECT_EQ(dialogs->texts().size(), 1) << dialogs->texts().join('|').toStdString();
    ASSERT_EQ(foco(), f->BtnLancaItens);
    dialogs->answerNo(); // "Deseja lançar outro item?"
    tecla(Qt::Key_Return);
    const QVariantMap l =
        registro("SELECT QUANTIDADE, PRECO_UNI, VALOR_TOTAL FROM ITENS WHERE COD_ITE_OR = ?", {f->codOrcamento()});
    EXPECT_EQ(l.value("QUANTIDADE").toDouble(), 2.0);
    EXPECT_EQ(l.value("PRECO_UNI").toDouble(), 15.0);
    EXPECT_EQ(l.value("VALOR_TOTAL").toDouble(), 30.0);
    if (f->temAlteracoes())
        dialogs->answerNo();
    Ui::key(f.get(), Qt::Key_F9);
}

// ---- the look at 1024x768 ------------------------------------------------------

TEST_F(OrcamentoTeclado, AnInvoiceAt1024x768ShowsEveryFieldWholeAndReadOnlyFieldsLookIt)
{
    // Control 3002, invoice 1135, CFOP 5102, a price of 193,99.
    exec("UPDATE NEXT SET CODIGODATA = 1134, CODORCARMENTO = 3001");
    auto f = novaVenda(TrNota);
    ASSERT_EQ(f->DBEdit2->text(), QStringLiteral("3002"));
    ASSERT_EQ(f->DBEdit11->text(), QStringLiteral("1135"));
    f->resize(1024, 768);
    processa();
    EXPECT_LE(f->minimumSizeHint().width(), 1024)
        << "cab " << f->Cabecalho->minimumSizeHint().width() << " itens " << f->GroupBox2->minimumSizeHint().width()
        << " botoes " << Ui::find<QWidget>(f.get(), "PanelBotoes")->minimumSizeHint().width() << " totais "
        << f->DBEdit26->parentWidget()->minimumSizeHint().width();
    EXPECT_LE(f->minimumSizeHint().height(), 768);
    sai(f.get(), "DBEdit19", QStringLiteral("7890000000017"));
    sai(f.get(), "DBEdit18", QStringLiteral("1"));
    f->DBEdit21->setText(QStringLiteral("193,99"));
    processa();
    // Each field is wide enough for what it holds.
    for (QLineEdit *e : {f->DBEdit2, f->DBEdit11, f->DBEditCFOP, f->DBEdit21, f->DBEdit22, f->DBEditCFOPITEM, f->DBEdit5,
                         f->DBEdit6, f->DBEditCli, f->DBEdit3}) {
        SCOPED_TRACE(e->objectName().toStdString());
        EXPECT_TRUE(e->isVisible());
        const int precisa = e->fontMetrics().horizontalAdvance(e->text()) + 8;
        EXPECT_GE(e->width(), precisa) << e->text().toStdString();
    }
    EXPECT_GE(f->DBEdit2->text().size(), 4);
    // Read-only fields wear the window's face, fields to type in are white.
    for (QLineEdit *e : {f->DBEdit2, f->DBEdit10, f->DBEdit26, f->DBEdit22, f->DBEdit20})
        EXPECT_EQ(e->palette().color(QPalette::Base), e->palette().color(QPalette::Window)) << e->objectName().toStdString();
    EXPECT_NE(f->DBEdit19->palette().color(QPalette::Base), f->DBEdit19->palette().color(QPalette::Window));
    const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
    if (!pasta.isEmpty()) {
        EXPECT_TRUE(Ui::grab(f.get(), QDir(pasta).filePath(QStringLiteral("orcamento_nf_1024.png"))));
    }
    dialogs->answerNo();
    Ui::key(f->DBEdit19, Qt::Key_Escape);
    Ui::key(f.get(), Qt::Key_F9);
}

} // namespace
