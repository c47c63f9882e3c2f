// The sale printouts: the invoice on its continuous form printed by F5 of
// the sale screen (checked in the PDF the printer received and as the
// form's character grid), the pre-sale closing's print (page print, text
// note with its conference copy, invoice), the page print's switches and
// its variant with instalments, and the proposal letter opened by
// "&Proposta".
#include "sales/VendaFixture.h"

#include "core/Config.h"
#include "core/EscolhaImpressora.h"
#include "core/Permissoes.h"
#include "core/RawPrinter.h"
#include "core/Sessao.h"
#include "core/TextosPrincipal.h"
#include "reports/RelatorioPreview.h"
#include "reports/RelatorioSaida.h"
#include "sales/document/logic/ImpressosVenda.h"
#include "sales/document/screens/ImpressaoVenda.h"
#include "sales/document/screens/NotaTexto.h"
#include "sales/document/screens/TFrmOrcamento.h"
#include "sales/document/screens/TFrmQrpOrcamento.h"
#include "sales/document/screens/TFrmQrpProposta.h"
#include "sales/document/screens/TFrmRelNotaFiscal.h"
#include "sales/presale/logic/BaixaPreVenda.h"
#include "sales/presale/screens/TF_Baixa.h"
#include "support/Modal.h"
#include "support/Ui.h"
#include "ui/program/RegistroTelas.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>

namespace {

using namespace VendaTeste;

// SetUp inserts the rows for these two codes; the other transaction codes the tests use are
// declared outside this class. Both are "NF" like the ordinary invoice, so only the stock effect
// differs when the exit and entry marks of the form are compared.
constexpr int TrNotaEntrada = 19; // "NF", ENTRADA
constexpr int TrNotaOrcamento = 20; // "NF", ORCAMEN: neither mark stays alone

// Fixture shared by the printout tests. Its company, client and product texts are compared
// literally further down, down to their column, so changing a text or its length here moves
// expected values in several tests.
class Impressos : public VendaTest {
protected:
    void SetUp() override
    {
        // The updates below need company 1, client 5 and product 1 to exist already. An UPDATE
        // that matches no row raises no error, so a wrong order would only surface later as
        // missing texts in a printout.
        VendaTest::SetUp();
        transacao(TrNotaEntrada, "NOTA DE ENTRADA", "NF", "ENTRADA", "VENDA", "AVISTA", "1102");
        transacao(TrNotaOrcamento, "NOTA SEM ESTOQUE", "NF", "ORCAMEN", "VENDA", "AVISTA", "5102");
        exec("UPDATE EMPRESA SET NOME1 = 'LOJA MODELO LTDA', NOME2 = 'RUA DAS FLORES, 100', NOME3 = 'CENTRO', "
             "NOME4 = 'CURITIBA - PR', NOME5 = 'FONE (41) 3333-4444' WHERE CODEMPRESA = 1");
        exec("UPDATE CLIENTE SET RUA = 'AV. BRASIL, 55', BAIRRO = 'BATEL', CEP = '80000-000', TELEFONE = '4199998888', "
             "CPF = '12345678909' WHERE COD_CLI = 5");
        // The shelf location is looked for on the conference copy of the text note, which prints
        // it in the place of the prices.
        exec("UPDATE PRODUTOS SET LOCALIZACAO = 'PRAT. 3' WHERE CODPRODUTO = 1");
        // The proposal test writes Proposta1.txt to this same folder and expects the screen's
        // "Novo" button to pick it up.
        Config::setProgramFolder(folder());
        // textosPrincipal() is state that outlives a test: the page length test sets this text to
        // "20". Setting it again before each test and clearing it in TearDown keeps one test's
        // page length out of the next.
        textosPrincipal().QtdLinhaOrcamento = Config::DefaultQtdLinhaOrcamento;
    }
    void TearDown() override
    {
        // Undoes the registration made by ProposalLetterFromTheSaleScreen. Doing it here covers an
        // ASSERT that leaves that test early; it also runs after the tests that registered
        // nothing.
        RegistroTelas::remove(QStringLiteral("TFrmQrpProposta"));
        textosPrincipal().QtdLinhaOrcamento.clear();
        VendaTest::TearDown();
    }

    // A stored document of `transacao` with `linhas` lines of the screw (one
    // each, 10,00), stored as a pre-sale and moved to the transaction, as the
    // closing does.
    int documento(int transacao, int linhas, const QString &numero = QStringLiteral("4711"))
    {
        Venda::DocumentoVenda v = novo(TrPreVenda, PlVista, ClientePR, numero);
        // Each line is one screw at 10,00, so the subtotal is simply the line count times ten: 25
        // lines give the 250,00 that callers hand to totais(), and also force a second page on the
        // invoice form.
        for (int i = 0; i < linhas; ++i)
            v.linhas << linha(v, Parafuso, 1);
        const int cod = grava(v, true).documento.cabecalho.codigo;
        // The transaction is switched by SQL after the save, so the stored document takes the new
        // code without going through the sale's own rules again. VENDEDOR is emptied on purpose:
        // the name VENDEDOR UM expected on the prints then has to be found through CODVENDEDOR.
        exec("UPDATE ORCAMENTO SET CODDOCUMENTO = ?, NUM_DOC = ?, OBS = 'ENTREGAR PELA MANHA', VENDEDOR = NULL, "
             "CODVENDEDOR = 1 WHERE CODORCAMENTO = ?",
             {transacao, numero, cod});
        // ICMS is held as text, which is why tests can also store "ISE", "X1" or "18,5" in it.
        // With 18 each line of 10,00 contributes 1,80 of ICMS.
        exec("UPDATE ITENS SET ICMS = '18' WHERE COD_ITE_OR = ?", {cod});
        return cod;
    }
    // Writes the document's totals directly, without checking them against its lines; the ICMS
    // test relies on that to store a subtotal of 0 over three priced lines. The parameters are
    // QVariant so that a null double can be passed and stored as NULL.
    void totais(int cod, QVariant inicial, QVariant desconto, QVariant entrada = 0.0, QVariant juros = 0.0)
    {
        exec("UPDATE ORCAMENTO SET VALORINICIAL = ?, DESCONTO = ?, ENTRADA = ?, JUROS = ? WHERE CODORCAMENTO = ?",
             {inicial, desconto, entrada, juros, cod});
    }

    std::unique_ptr<TFrmOrcamento> tela(int cod)
    {
        // The window is shown and made active because the tests send it keys and check hasFocus(),
        // and a widget only has focus inside the active window. The pending events are handled
        // before the document is opened.
        auto f = std::make_unique<TFrmOrcamento>();
        f->show();
        QApplication::setActiveWindow(f.get());
        QApplication::processEvents();
        // EXPECT rather than ASSERT, since the fatal GoogleTest assertions only compile in
        // functions returning void. A failed opening is therefore reported, but the caller still
        // receives the window and goes on.
        EXPECT_TRUE(f->abreVenda(cod));
        return f;
    }

    // The printer the print dialog hands over writes `arquivo` as PDF.
    void impressoraPdf(const QString &arquivo, int *oferecidas = nullptr)
    {
        // The file name is captured by value, but oferecidas is a plain pointer, so the caller's
        // variable must live as long as prints can go through this chooser. It receives the page
        // count offered to the dialog, and returning true lets the print continue.
        EscolhaImpressora::setEscolhedor([arquivo, oferecidas](QWidget *, QPrinter &printer, int paginas) {
            if (oferecidas)
                *oferecidas = paginas;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(arquivo);
            return true;
        });
    }

    // One page of a PDF as pdftotext lays it out (0: all pages).
    static QString textoPdf(const QString &arquivo, int pagina = 0)
    {
        // Builds the arguments of the external pdftotext tool. For page 2 they are "-layout -f 2
        // -l 2 file -": the same number as first and last page selects one page, and the closing
        // "-" sends the text to standard output, where it is read back.
        QStringList args{QStringLiteral("-layout")};
        if (pagina > 0)
            args << QStringLiteral("-f") << QString::number(pagina) << QStringLiteral("-l") << QString::number(pagina);
        args << arquivo << QStringLiteral("-");
        QProcess p;
        p.start(QStringLiteral("pdftotext"), args);
        // False when the tool is not installed or takes more than 30 seconds. The text returned is
        // then empty or partial, so this failure should be read before those of the text checks
        // that follow it.
        EXPECT_TRUE(p.waitForFinished(30000));
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    static int paginasPdf(const QString &arquivo)
    {
        QProcess p;
        p.start(QStringLiteral("pdfinfo"), {arquivo});
        EXPECT_TRUE(p.waitForFinished(30000));
        // pdfinfo prints one "Name: value" pair per line. "Pages:" has six characters, so mid(6)
        // leaves the padded number, which is trimmed before the conversion. Without such a line,
        // for example when the PDF was never written, the result is -1, which no expected page
        // count equals.
        for (const QString &l : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
            if (l.startsWith(QLatin1String("Pages:")))
                return l.mid(6).trimmed().toInt();
        return -1;
    }

    // The texts a page report lays out, joined.
    static QString textos(const Relatorio::Definicao &def)
    {
        // Lays the report out without any window. The texts are joined with "|" in layout order,
        // so a test can check that two of them are neighbours, as in "Valor|10/01/2027|10,01", and
        // not merely that both are present.
        const auto doc = Relatorio::gera(def);
        EXPECT_TRUE(doc->completo) << doc->erro.toStdString();
        QStringList t;
        for (const auto &x : doc->textos())
            t << x.texto;
        return t.join(QLatin1Char('|'));
    }
};

// The text at a column of a line of characters.
QString em(const QString &linha, int coluna, int largura)
{
    // Columns count from 0. mid() returns a shorter or empty string past the end of the line, so
    // comparing with a blank " " also demands that the grid line really reaches that column.
    return linha.mid(coluna, largura);
}

// ---------------------------------------------------------------- the invoice

// F5 on an invoice of 25 lines: the ICMS warning, the question, the printer
// gets two pages; the footer's totals are masked on the first and printed
// on the second: 10 % discount takes 10 % off the summed ICMS; the amount in
// words and its fill; an item without a numeric ICMS counts 0 and says so.
TEST_F(Impressos, F5PrintsTheInvoiceFormOnTwoPagesWithTheTotalsOnTheLast)
{
    const int cod = documento(TrNota, 25);
    totais(cod, 250.0, 25.0);
    // Only the line with the highest COD_ID loses its numeric ICMS. It is the 25th item, so its
    // note and its "0*" are looked for on the second page, and 24 items remain for the ICMS sum.
    exec("UPDATE ITENS SET ICMS = 'ISE' WHERE COD_ITE_OR = ? AND COD_ID = (SELECT MAX(COD_ID) FROM ITENS "
         "WHERE COD_ITE_OR = ?)",
         {cod, cod});
    const QString pdf = folder() + QStringLiteral("/nota.pdf");
    int oferecidas = 0;
    impressoraPdf(pdf, &oferecidas);
    auto f = tela(cod);
    // Forgets the messages recorded while the screen was opening, so the count of two below covers
    // F5 alone. The Yes must be set before the key is sent, because the question is asked while
    // the key is being handled.
    dialogs->clear();
    dialogs->answerYes();
    Ui::key(f.get(), Qt::Key_F5);
    ASSERT_EQ(dialogs->texts().size(), 2);
    EXPECT_TRUE(dialogs->texts().at(0).startsWith(ImpressosVenda::IcmsNaoCadastrado));
    EXPECT_EQ(dialogs->texts().at(1), Venda::PerguntaImprimeNota);
    // The dialog is offered the same number of pages that the PDF then holds, so the pages are
    // already counted when the printer is chosen.
    EXPECT_EQ(oferecidas, 2);
    ASSERT_EQ(paginasPdf(pdf), 2);

    // 24 items of 10,00 at 18 % = 43,20, less the 10 % share = 38,88.
    const QString p1 = textoPdf(pdf, 1).simplified();
    // simplified() turns every run of blanks and line breaks into one space. The checks thus
    // depend on the order of the texts and not on the spacing pdftotext gives them; exact columns
    // are checked on the character grid in the next test.
    const QString p2 = textoPdf(pdf, 2).simplified();
    EXPECT_TRUE(p1.contains(QStringLiteral("Desconto R$ : ******* ******* ******* *******"))) << p1.toStdString();
    for (const char *valor : {"38,88", "225,00", "250,00", "22,50"})
        EXPECT_FALSE(p1.contains(QString::fromLatin1(valor))) << valor;
    EXPECT_FALSE(p2.contains(ImpressosVenda::Mascara)) << p2.toStdString();
    // The row reads discount, total after the discount, ICMS and subtotal: 250,00 - 25,00 =
    // 225,00, while the ICMS is 43,20 less a tenth, 4,32, which makes 38,88.
    EXPECT_TRUE(p2.contains(QStringLiteral("Desconto R$ : 25,00 225,00 38,88 250,00"))) << p2.toStdString();
    EXPECT_TRUE(p2.contains(QStringLiteral("225,00"))) << p2.toStdString();
    // The amount in words, the client and the items belong on both pages. Only the figures of the
    // footer are masked on the first, so the total can already be read there in words.
    for (const QString &p : {p1, p2}) {
        EXPECT_TRUE(p.contains(QStringLiteral("Duzentos e Vinte e Cinco Reais"))) << p.toStdString();
        EXPECT_TRUE(p.contains(QStringLiteral("Reais. x-x-x-x"))) << p.toStdString();
        EXPECT_TRUE(p.contains(QStringLiteral("MARIA DA SILVA")));
        EXPECT_TRUE(p.contains(QStringLiteral("PARAFUSO")));
    }
    EXPECT_TRUE(p2.contains(QStringLiteral("* ICMS Não Cadastrado para o produto!! (7890000000017)")))
        << p2.toStdString();
    EXPECT_TRUE(p2.contains(QStringLiteral("0*")));
}

// The form's character grid: the marks by the stock effect, the header and
// item columns, the masks of the first page and the values of the last.
TEST_F(Impressos, InvoiceGridPlacesEveryFieldAtItsColumn)
{
    struct Caso {
        const char *nome;
        int transacao;
        QString saida, entrada;
    };
    // Each case stores its own document, all with number 4711, so the form has to be loaded by the
    // document's code. Where the transaction has neither stock effect, both boxes carry an X.
    for (const Caso &c : {Caso{"exit", TrNota, "X", " "}, Caso{"entry", TrNotaEntrada, " ", "X"},
                          Caso{"no stock effect", TrNotaOrcamento, "X", "X"}}) {
        SCOPED_TRACE(c.nome);
        const int cod = documento(c.transacao, 25);
        totais(cod, 250.0, 25.0);
        TFrmRelNotaFiscal n;
        n.prepara(db(), cod);
        // No printer is involved: prepara() loads the document and grade() returns each page as a
        // list of character lines. Twenty items fit a page, so 25 make two.
        const std::vector<QStringList> g = n.grade();
        ASSERT_EQ(g.size(), 2u);
        for (const QStringList &pagina : g) {
            // Must stop the test on failure, because the lines below read fixed positions such as
            // pagina[16], which a shorter page would not have.
            ASSERT_EQ(pagina.size(), TFrmRelNotaFiscal::LinhasPagina);
            EXPECT_EQ(em(pagina[2], 62, 1), c.saida);
            EXPECT_EQ(em(pagina[2], 70, 1), c.entrada);
            EXPECT_EQ(em(pagina[2], 84, 4), QStringLiteral("4711"));
            EXPECT_EQ(em(pagina[9], 2, 14), QStringLiteral("MARIA DA SILVA"));
            EXPECT_EQ(em(pagina[9], 60, 11), QStringLiteral("12345678909"));
            EXPECT_EQ(em(pagina[11], 2, 14), QStringLiteral("AV. BRASIL, 55"));
            // Two blanks follow "Reais." in the grid. The PDF test expects a single one for the
            // same text only because it compares after simplified().
            EXPECT_TRUE(pagina[16].mid(2).startsWith(QStringLiteral("Duzentos e Vinte e Cinco Reais.  x-x-x")));
        }
        // 20 items on the first page, 5 on the second.
        const int l = TFrmRelNotaFiscal::PrimeiraLinhaItens;
        // The item columns are separated by one blank: the code takes 1 to 13 and the description
        // starts at 15, the unit price takes 72 to 81 and the line total starts at 83. Quantity
        // and amounts are right aligned, so their leading blanks are part of the expected text.
        EXPECT_EQ(em(g[0][l], 1, 13), QStringLiteral("7890000000017"));
        EXPECT_EQ(em(g[0][l], 15, 8), QStringLiteral("PARAFUSO"));
        EXPECT_EQ(em(g[0][l], 56, 2), QStringLiteral("00"));
        EXPECT_EQ(em(g[0][l], 59, 2), QStringLiteral("UN"));
        EXPECT_EQ(em(g[0][l], 63, 8), QStringLiteral("       1"));
        EXPECT_EQ(em(g[0][l], 72, 10), QStringLiteral("     10,00"));
        EXPECT_EQ(em(g[0][l], 83, 10), QStringLiteral("     10,00"));
        EXPECT_EQ(em(g[0][l], 94, 2), QStringLiteral("18"));
        // Item rows count from l, so l + 19 is the 20th and last item of the first page. The
        // second page holds items 21 to 25 in rows l to l + 4, and l + 5 must be blank.
        EXPECT_FALSE(g[0][l + 19].trimmed().isEmpty());
        EXPECT_FALSE(g[1][l + 4].trimmed().isEmpty());
        EXPECT_TRUE(g[1][l + 5].trimmed().isEmpty());
        // Footer: masked, then the values (ICMS 45,00 less 10 % = 40,50).
        const int r = l + TFrmRelNotaFiscal::ItensPorPagina + 3;
        // The footer stands below the full block of 20 item rows even when a page has only five
        // items, so the same row numbers serve both pages. The total 225,00 appears twice, in the
        // first row and again three rows lower.
        struct Total {
            int linha, coluna, largura;
            const char *valor;
        };
        for (const Total &t : {Total{r, 16, 12, "25,00"}, Total{r, 32, 14, "225,00"}, Total{r, 50, 14, "40,50"},
                               Total{r, 80, 14, "250,00"}, Total{r + 3, 80, 14, "225,00"}}) {
            SCOPED_TRACE(t.valor);
            // ajusta() pads to the field's width, so the blanks left of the value are compared
            // too: in a field of 12 the seven asterisks must be preceded by five blanks. A value
            // printed one column off fails.
            EXPECT_EQ(em(g[0][t.linha], t.coluna, t.largura), Relatorio::ajusta("*******", t.largura, Qt::AlignRight));
            EXPECT_EQ(em(g[1][t.linha], t.coluna, t.largura),
                      Relatorio::ajusta(QString::fromLatin1(t.valor), t.largura, Qt::AlignRight));
        }
        EXPECT_EQ(em(g[0][r], 2, 13), QStringLiteral("Desconto R$ :"));
        EXPECT_EQ(em(g[1][r], 2, 13), QStringLiteral("Desconto R$ :"));
        // Two masks with five blanks between them make 19 characters. On the last page a date and
        // the document number start at the same column 72 and take 16.
        EXPECT_EQ(em(g[0][r + 14], 72, 19), QStringLiteral("*******     *******"));
        EXPECT_EQ(em(g[1][r + 14], 72, 16), QStringLiteral("13/12/2026  4711"));
        EXPECT_EQ(em(g[1][r + 6], 2, 19), QStringLiteral("ENTREGAR PELA MANHA"));
    }
}

// The ICMS share: none without a subtotal (no division by zero); an ICMS
// that is not a number counts as 0.
TEST_F(Impressos, IcmsShareOfTheDiscount)
{
    // Sums are given in cents, so they are compared as whole numbers with no rounding of doubles.
    // The percentage is the discount over the subtotal.
    struct Caso {
        const char *nome;
        double inicial, desconto;
        const char *icms;
        qint64 soma, valor; // cents
        double percentual;
    };
    // All cases have three lines of 10,00. At 18 % they sum 5,40, and a discount of 3,00 on 30,00
    // takes a tenth, leaving 4,86. "18,5" shows that the decimal comma is read: 3 x 1,85 = 5,55.
    // With a subtotal of 0 the percentage stays 0 and the 3,60 is left whole, although there is a
    // discount of 5,00.
    for (const Caso &c : {Caso{"10 %", 30.0, 3.0, "18", 540, 486, 10}, Caso{"none", 30.0, 0.0, "18,5", 555, 555, 0},
                          Caso{"no subtotal", 0.0, 5.0, "12", 360, 360, 0},
                          Caso{"not a number", 30.0, 3.0, "X1", 0, 0, 10}}) {
        SCOPED_TRACE(c.nome);
        const int cod = documento(TrNota, 3);
        exec("UPDATE ITENS SET ICMS = ? WHERE COD_ITE_OR = ?", {QString::fromLatin1(c.icms), cod});
        // Down payment and interest are passed as null doubles and so stored as NULL. The total
        // expected below is still subtotal less discount, which means both have to count as 0.
        totais(cod, c.inicial, c.desconto, QVariant(QMetaType(QMetaType::Double)), QVariant(QMetaType(QMetaType::Double)));
        const ImpressosVenda::Nota n = ImpressosVenda::calculaNota(ImpressosVenda::leDocumento(db(), cod));
        EXPECT_EQ(n.somaIcms.centavos(), c.soma);
        EXPECT_EQ(n.valorIcms.centavos(), c.valor);
        EXPECT_DOUBLE_EQ(n.percentualDesconto, c.percentual);
        // The conversion to qint64 cuts off decimals, which is exact here because the cases use
        // whole amounts; a new case with cents should allow for that. In the case without subtotal
        // the expected total is negative, -5,00, so the calculation does not stop at zero.
        EXPECT_EQ(n.valorTotal, Dinheiro::deCentavos(qint64(c.inicial * 100) - qint64(c.desconto * 100)));
        // The list of products without ICMS is filled only for "X1". "18,5" is a valid number and
        // must not be reported.
        EXPECT_EQ(n.semIcms.isEmpty(), QByteArray(c.icms) != "X1");
    }
}

// F5 prints invoices only, under the print button's grant; "No" prints
// nothing; a document being edited is refused first.
TEST_F(Impressos, F5RefusalsAndTheGrant)
{
    // The chooser is installed although nothing should print: if a refusal let the print through,
    // it would leave this file behind, and the checks for its absence would fail.
    const QString pdf = folder() + QStringLiteral("/nada.pdf");
    impressoraPdf(pdf);
    const int venda = documento(TrVenda, 1);
    auto f = tela(venda);
    dialogs->clear();
    Ui::key(f.get(), Qt::Key_F5);
    // Comparing the whole list also proves that no question followed the refusal.
    EXPECT_EQ(dialogs->texts(), QStringList{"Função somente permitida para nota fiscal por formulário contínuo !!"});

    const int nota = documento(TrNota, 1);
    ASSERT_TRUE(f->abreVenda(nota));
    // The grant is withdrawn while the screen is already open with the invoice loaded, and the
    // next F5 is refused; once it is given back the print reaches its question again. The grant
    // must therefore be looked up at each print, not kept from the opening of the screen.
    exec("UPDATE USUARIO_BOTOES SET DISPONIVEL = 'NAO' WHERE CODTELA = 20 AND TAG_BOTAO = 8");
    dialogs->clear();
    Ui::key(f.get(), Qt::Key_F5);
    EXPECT_EQ(dialogs->texts(), QStringList{mensagemSemPermissao(sessao().EditNomeUSU)});
    exec("UPDATE USUARIO_BOTOES SET DISPONIVEL = 'SIM' WHERE CODTELA = 20 AND TAG_BOTAO = 8");
    dialogs->clear();
    dialogs->answerNo();
    // Set to "SIM" beforehand so that the change to "NAO" can be seen. The print request resets
    // the conference mark even when the question is answered No, so a mark left by an earlier
    // conference copy does not carry over.
    textosPrincipal().NotaConferencia = QStringLiteral("SIM");
    Ui::click(f.get(), "BtnImprimir");
    EXPECT_EQ(dialogs->texts(), QStringList{Venda::PerguntaImprimeNota});
    EXPECT_EQ(textosPrincipal().NotaConferencia, QStringLiteral("NAO"));
    EXPECT_FALSE(QFile::exists(pdf));

    // While the document is being edited.
    auto g = tela(venda);
    // The document being edited is an ordinary sale, which F5 would refuse anyway. Getting
    // GraveAntes alone shows that the editing check comes before the check of the document's kind.
    Ui::click(g.get(), "BtnEditar");
    ASSERT_TRUE(g->editando());
    dialogs->clear();
    Ui::key(g.get(), Qt::Key_F5);
    EXPECT_EQ(dialogs->texts(), QStringList{TFrmOrcamento::GraveAntes});
    EXPECT_TRUE(g->DBEdit3->hasFocus());
    EXPECT_FALSE(QFile::exists(pdf));
}

// ---------------------------------------------------------------- the pre-sale closing

class ImpressosBaixa : public Impressos {
protected:
    std::unique_ptr<TF_Baixa> baixa(int cod)
    {
        auto f = std::make_unique<TF_Baixa>();
        // The document to open is handed over as a property, and this happens before show() so
        // that the value is there when the screen appears.
        f->setProperty("CodOrcamentoInicial", cod);
        f->show();
        QApplication::setActiveWindow(f.get());
        QApplication::processEvents();
        return f;
    }
    // Clicks "&Imprimir" and returns the page report the preview showed
    // (empty when none opened).
    std::shared_ptr<const Relatorio::Documento> imprimePagina(TF_Baixa *f)
    {
        std::shared_ptr<const Relatorio::Documento> doc;
        // The handler has to be armed before the click, because the click does not return until
        // the modal preview is closed. Inside it, terminaPaginacao() completes the layout before
        // the document is taken, and the shared pointer keeps the document alive after the preview
        // is gone.
        Ui::quandoModal(
            [&](QWidget *w) {
                auto *p = static_cast<RelatorioPreview *>(w);
                p->terminaPaginacao();
                doc = p->documento();
                p->close();
            },
            "RelatorioPreview");
        Ui::click(f, "BitBtn1");
        return doc;
    }
};

// Same joining as textos(), but for a document a preview has already laid out.
QString juntos(const Relatorio::Documento &doc)
{
    QStringList t;
    for (const auto &x : doc.textos())
        t << x.texto;
    return t.join(QLatin1Char('|'));
}

// With IMPRIMATRICIAL "NAO" or empty the pre-sale comes out as the page
// print; "Exija a Nota Fiscal..." only once the transaction moves stock.
TEST_F(ImpressosBaixa, PreSalePagePrintTellsToAskForTheInvoiceOnlyForExits)
{
    struct Caso {
        const char *nome;
        const char *matricial;
        int transacao;
        bool exija;
    };
    // The second case leaves IMPRIMATRICIAL empty, so it covers two things at once: an empty
    // parameter behaves as "NAO", and a pre-sale with exit effect carries the invoice sentence.
    for (const Caso &c : {Caso{"quotation effect", "NAO", TrPreVenda, false},
                          Caso{"exit effect", "", TrPreVendaSaida, true}}) {
        SCOPED_TRACE(c.nome);
        parametro("IMPRIMATRICIAL", QString::fromLatin1(c.matricial));
        const int cod = documento(c.transacao, 2);
        auto f = baixa(cod);
        dialogs->clear();
        const auto doc = imprimePagina(f.get());
        // Stops here when no preview opened, since the pointer is dereferenced on the next line.
        ASSERT_TRUE(doc);
        const QString t = juntos(*doc);
        EXPECT_TRUE(t.contains(QStringLiteral("MARIA DA SILVA"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("PARAFUSO")));
        EXPECT_TRUE(t.contains(QStringLiteral("VENDEDOR UM")));
        EXPECT_EQ(t.contains(ImpressosVenda::ExijaNota), c.exija) << t.toStdString();
    }
}

// With IMPRIMATRICIAL "SIM": the text note's preview, then (MENSAGEMFINAL
// "SIM", answered Yes) the conference copy; each preview prints raw.
TEST_F(ImpressosBaixa, PreSaleTextNoteAndItsConferenceCopy)
{
    parametro("IMPRIMATRICIAL", QStringLiteral("SIM"));
    const QString lpt = folder() + QStringLiteral("/lpt1.txt");
    // Sends the raw output to a file in the test's folder instead of a printer port, so the bytes
    // can be read back.
    RawPrinter::setDevice(lpt);
    struct Caso {
        const char *nome;
        const char *mensagemFinal;
        bool sim;
        int previas;
    };
    for (const Caso &c : {Caso{"copy offered, yes", "SIM", true, 2}, Caso{"copy offered, no", "SIM", false, 1},
                          Caso{"copy not offered", "NAO", false, 1}}) {
        SCOPED_TRACE(c.nome);
        // The printer codes counted at the end must come from this case alone, so the output of
        // the previous one is removed first.
        QFile::remove(lpt);
        parametro("MENSAGEMFINAL", QString::fromLatin1(c.mensagemFinal));
        const int cod = documento(TrPreVenda, 2);
        auto f = baixa(cod);
        QStringList vistos;
        // A std::function, because the handler has to refer to itself: with two previews expected,
        // the first call arms it again before closing its own window. It is captured by reference,
        // so it has to stay in scope until the click on the print button returns.
        std::function<void(QWidget *)> imprime = [&](QWidget *w) {
            vistos << w->findChild<QPlainTextEdit *>()->toPlainText();
            Ui::click(w, QStringLiteral("BtnImprimir"));
            // With two previews expected, the first call finds 1 < 2 and waits for another, while
            // the second finds 2 < 2 and does not. In the cases with one preview no wait is left
            // armed for a window that never comes.
            if (vistos.size() < c.previas)
                Ui::quandoModal(imprime, "RelatorioTextoPreview");
            static_cast<QDialog *>(w)->close();
        };
        Ui::quandoModal(imprime, "RelatorioTextoPreview");
        dialogs->clear();
        if (QByteArray(c.mensagemFinal) == "SIM")
            c.sim ? dialogs->answerYes() : dialogs->answerNo();
        Ui::click(f.get(), "BitBtn1");
        ASSERT_EQ(vistos.size(), c.previas);
        EXPECT_TRUE(vistos[0].contains(QStringLiteral("Plano de Pagamento :")));
        EXPECT_TRUE(vistos[0].contains(QStringLiteral("Valor Unit")));
        EXPECT_FALSE(vistos[0].contains(NotaTexto::NotaConferencia));
        EXPECT_EQ(dialogs->texts().contains(NotaTexto::PerguntaConferencia), QByteArray(c.mensagemFinal) == "SIM");
        QFile arq(lpt);
        ASSERT_TRUE(arq.open(QIODevice::ReadOnly));
        const QByteArray impresso = arq.readAll();
        // Each raw print switches condensed type on once, so the number of these codes is the
        // number of prints. With two previews both must be found in the same file, the second
        // print having been added to the first.
        EXPECT_EQ(impresso.count(Relatorio::CondensadoLiga), c.previas);
        // The copy serves to check the goods, so the location must be there and the price and
        // subtotal must not. The mark in textosPrincipal() stays "SIM" only after a copy; refusing
        // it or not being offered it leaves "NAO".
        if (c.previas == 2) {
            EXPECT_TRUE(vistos[1].contains(NotaTexto::NotaConferencia));
            EXPECT_TRUE(vistos[1].contains(QStringLiteral("Localizacao")));
            EXPECT_TRUE(vistos[1].contains(QStringLiteral("PRAT. 3")));
            EXPECT_FALSE(vistos[1].contains(QStringLiteral("10,00")));
            EXPECT_FALSE(vistos[1].contains(QStringLiteral("Sub Total")));
            EXPECT_EQ(textosPrincipal().NotaConferencia, QStringLiteral("SIM"));
        } else {
            EXPECT_EQ(textosPrincipal().NotaConferencia, QStringLiteral("NAO"));
        }
    }
}

// An invoice closed from a pre-sale: the invoice's question; any other
// acronym prints nothing.
TEST_F(ImpressosBaixa, InvoiceAsksAndOtherAcronymsPrintNothing)
{
    const QString pdf = folder() + QStringLiteral("/baixa.pdf");
    impressoraPdf(pdf);
    const int nota = documento(TrNota, 2);
    auto f = baixa(nota);
    dialogs->clear();
    dialogs->answerYes();
    Ui::click(f.get(), "BitBtn1");
    EXPECT_EQ(dialogs->texts(), QStringList{Venda::PerguntaImprimeNota});
    EXPECT_EQ(paginasPdf(pdf), 1);
    EXPECT_TRUE(textoPdf(pdf).contains(QStringLiteral("4711")));

    const int venda = documento(TrVenda, 1);
    // Returns false for an ordinary sale, in contrast to the pre-sale of the page length test,
    // which returns true. The null parent shows that the call needs no screen behind it.
    EXPECT_FALSE(Venda::imprimeDocumentoVenda(nullptr, venda));
}

// ---------------------------------------------------------------- the text note's layout

// Every line's content and column; an empty down payment, discount or
// interest prints 0,00 and counts 0 in the total.
TEST_F(Impressos, TextNoteColumns)
{
    const int cod = documento(TrPreVenda, 2);
    // The three null doubles store discount, down payment and interest as NULL. The note must
    // still show 0,00 for the down payment and the discount, and a total of 20,00 equal to the
    // subtotal.
    totais(cod, 20.0, QVariant(QMetaType(QMetaType::Double)), QVariant(QMetaType(QMetaType::Double)),
           QVariant(QMetaType(QMetaType::Double)));
    exec("UPDATE ORCAMENTO SET DTPRIPARCELA = '2027-01-12', PLANO_PAGAMENTO = '1X' WHERE CODORCAMENTO = ?", {cod});
    const ImpressosVenda::Documento d = ImpressosVenda::leDocumento(db(), cod);
    // The arguments after the document are the conference switch, the lines per page and the print
    // date. The date is fixed so that the header does not depend on the day the test runs, and 999
    // lines keep everything on one page.
    const auto r = NotaTexto::nota(d, false, 999, QDate(2026, 12, 13));
    EXPECT_EQ(r.largura, NotaTexto::Largura);
    EXPECT_TRUE(r.condensado);
    const auto paginas = r.paginas();
    ASSERT_EQ(paginas.size(), 1u);
    const QStringList &p = paginas[0];
    // Thirteen header lines (0 to 12), one line for each of the two items (13 and 14) and five
    // footer lines (15 to 19). The positions below rely on this count, and the ASSERT protects
    // their indexing.
    ASSERT_EQ(p.size(), 13 + 2 + 5);
    struct Pos {
        int linha, coluna;
        QString texto;
    };
    const QString codigo = QString::number(cod);
    // Each entry is compared over exactly its own length, so it fixes the starting column but says
    // nothing of what follows the text. The plan shows as "A VISTA 1X": the plan's name, then the
    // PLANO_PAGAMENTO stored with the document.
    for (const Pos &x : {Pos{0, 2, "LOJA MODELO LTDA"}, Pos{4, 2, "FONE (41) 3333-4444"},
                         Pos{1, 83, "| Data Impressao"}, Pos{2, 85, "13/12/2026"}, Pos{3, 85, "Pagina 1"},
                         Pos{5, 2, QString(103, QLatin1Char('-'))}, Pos{6, 2, "Controle: " + codigo},
                         Pos{6, 24, "Data : 13/12/2026"}, Pos{6, 44, "Documento : 4711"},
                         Pos{6, 76, "Vencimento: 12/01/2027"}, Pos{7, 2, "Cliente : MARIA DA SILVA"},
                         Pos{7, 64, "Bairro : BATEL"}, Pos{7, 98, "UF: PR"}, Pos{8, 2, "Endereco : AV. BRASIL, 55"},
                         Pos{8, 55, "CEP : 80000-000"}, Pos{8, 71, "Cidade : CURITIBA"},
                         Pos{9, 2, "Telefone : 4199998888"}, Pos{9, 30, "CPF/ CNPJ : 12345678909"},
                         Pos{9, 58, "RG/ Insc. Est :"}, Pos{9, 84, "Entrada :        0,00"},
                         Pos{10, 2, "PRE-VENDA"}, Pos{10, 33, "Plano de Pagamento : A VISTA 1X"},
                         Pos{10, 78, "Vendedor : VENDEDOR UM"}, Pos{12, 2, "Cod. Produto"}, Pos{12, 16, "Descricao"},
                         Pos{12, 68, "UN"}, Pos{12, 72, "Quant"}, Pos{12, 80, "Valor Unit"},
                         Pos{12, 98, "Total"}, Pos{13, 2, "7890000000017 PARAFUSO"}, Pos{13, 68, "UN"},
                         Pos{13, 72, "1"}, Pos{13, 78, "10,00"}, Pos{13, 98, "10,00"},
                         Pos{15, 2, "OBS: ENTREGAR PELA MANHA"}, Pos{15, 80, "Sub Total :         20,00"},
                         Pos{16, 80, "Desconto :           0,00"}, Pos{17, 80, "Total :             20,00"},
                         Pos{18, 2, "Exija a Nota Fiscal (Este Documento nao tem validade Fiscal)"}}) {
        SCOPED_TRACE(x.texto.toStdString());
        EXPECT_EQ(p[x.linha].mid(x.coluna, x.texto.size()), x.texto) << p[x.linha].toStdString();
    }
    // The line total starts at column 98 and "10,00" has five characters, so the line must end at
    // 103 with no trailing blanks.
    EXPECT_EQ(p[13].size(), 103);

    // A long city and a plan without PLANO_PAGAMENTO print whole: the plan is
    // the one the page print names.
    exec("UPDATE CLIENTE SET CIDADE = 'SAO JOSE DOS PINHAIS' WHERE COD_CLI = ?", {ClientePR});
    exec("UPDATE ORCAMENTO SET PLANO_PAGAMENTO = NULL WHERE CODORCAMENTO = ?", {cod});
    // The document is read again because d was loaded before the two updates and still holds the
    // old city and plan. The page is copied out of the result, since the report it comes from is a
    // temporary that ends with this statement.
    const QStringList q = NotaTexto::nota(ImpressosVenda::leDocumento(db(), cod), false, 999, QDate(2026, 12, 13)).paginas()[0];
    EXPECT_EQ(q[8].mid(71, 29), QStringLiteral("Cidade : SAO JOSE DOS PINHAIS")) << q[8].toStdString();
    EXPECT_EQ(q[10].mid(33, 28), QStringLiteral("Plano de Pagamento : A VISTA")) << q[10].toStdString();

    // The conference copy: the locations, no prices.
    const QStringList c = NotaTexto::nota(d, true, 999, QDate(2026, 12, 13)).paginas()[0];
    // Built from d, so it still describes the document as first read. "Total" must not occur in
    // any line, which rules out the column heading, the subtotal and the total together.
    EXPECT_EQ(c[10].mid(40, 20), NotaTexto::NotaConferencia);
    EXPECT_EQ(c[12].mid(78, 11), QStringLiteral("Localizacao"));
    EXPECT_EQ(c[13].mid(78, 7), QStringLiteral("PRAT. 3"));
    for (const QString &l : c) {
        EXPECT_FALSE(l.contains(QStringLiteral("10,00"))) << l.toStdString();
        EXPECT_FALSE(l.contains(QStringLiteral("Total"))) << l.toStdString();
    }
}

// The page length comes from the main window's "Confp.ini" setting (999
// when unset or not a number): the printer receives pages of that many
// lines, each with the header.
TEST_F(Impressos, TextNoteBreaksPagesAtTheConfiguredLength)
{
    EXPECT_EQ(ImpressosVenda::linhasPorPaginaNota(QString()), 999);
    EXPECT_EQ(ImpressosVenda::linhasPorPaginaNota(QStringLiteral("abc")), 999);
    // Blanks around the number are accepted, so a setting typed with spaces does not fall back to
    // 999.
    EXPECT_EQ(ImpressosVenda::linhasPorPaginaNota(QStringLiteral(" 30 ")), 30);
    parametro("IMPRIMATRICIAL", QStringLiteral("SIM"));
    parametro("MENSAGEMFINAL", QStringLiteral("NAO"));
    const QString lpt = folder() + QStringLiteral("/lpt1.txt");
    RawPrinter::setDevice(lpt);
    // Twenty lines leave room for 7 items under the 13 header lines. The other 2 of the 9 items
    // fill the second page exactly with its header and footer: 13 + 2 + 5 = 20.
    textosPrincipal().QtdLinhaOrcamento = QStringLiteral("20");
    const int cod = documento(TrPreVenda, 9);
    // Armed first, because imprimeDocumentoVenda() below waits in the preview until this handler
    // has printed and closed it.
    Ui::quandoModal(
        [](QWidget *w) {
            Ui::click(w, QStringLiteral("BtnImprimir"));
            static_cast<QDialog *>(w)->close();
        },
        "RelatorioTextoPreview");
    EXPECT_TRUE(Venda::imprimeDocumentoVenda(nullptr, cod));
    QFile arq(lpt);
    ASSERT_TRUE(arq.open(QIODevice::ReadOnly));
    QString texto = QString::fromLatin1(arq.readAll());
    texto.remove(QLatin1Char(Relatorio::CondensadoLiga)).remove(QLatin1Char(Relatorio::CondensadoDesliga));
    const QStringList linhas = texto.split(QStringLiteral("\r\n"));
    // Page 1: header and 7 items; page 2: header, 2 items and the footer.
    ASSERT_GE(linhas.size(), 40);
    // With 20 lines per page, index 20 is the first line of page 2. Index 19 is the 7th item, 23 =
    // 20 + 3 the page number in the second header, 34 the 9th and last item, 35 the subtotal and
    // 38 = 20 + 18 the closing sentence.
    EXPECT_TRUE(linhas[0].startsWith(QStringLiteral("  LOJA MODELO LTDA")));
    EXPECT_TRUE(linhas[3].contains(QStringLiteral("Pagina 1")));
    EXPECT_TRUE(linhas[19].contains(QStringLiteral("PARAFUSO")));
    EXPECT_TRUE(linhas[20].startsWith(QStringLiteral("  LOJA MODELO LTDA")));
    EXPECT_TRUE(linhas[23].contains(QStringLiteral("Pagina 2")));
    EXPECT_TRUE(linhas[34].contains(QStringLiteral("PARAFUSO")));
    EXPECT_TRUE(linhas[35].contains(QStringLiteral("Sub Total")));
    EXPECT_TRUE(linhas[38].contains(QStringLiteral("Exija a Nota Fiscal")));
}

// ---------------------------------------------------------------- the page print

// Each switch changes what its part of the print shows.
TEST_F(Impressos, PagePrintSwitches)
{
    const int cod = documento(TrVenda, 2);
    // Serial number, colour and plan are present in the data in every case, so whether they show
    // can only depend on the switches.
    exec("UPDATE ITENS SET N_SERIE = 'SN-778', COR_VENDA = 'AZUL' WHERE COD_ITE_OR = ?", {cod});
    exec("UPDATE ORCAMENTO SET PLANO_PAGAMENTO = 'PLANO 1+1' WHERE CODORCAMENTO = ?", {cod});
    const ImpressosVenda::Documento d = ImpressosVenda::leDocumento(db(), cod);
    struct Caso {
        const char *nome;
        const char *logo, *cor, *serie, *obs;
    };
    // At most one switch is on in each case, so an effect on another part of the print shows up as
    // a failure there.
    for (const Caso &c : {Caso{"all off", "NAO", "NAO", "NAO", "NAO"}, Caso{"logo", "SIM", "NAO", "NAO", "NAO"},
                          Caso{"colour", "NAO", "SIM", "NAO", "NAO"}, Caso{"serial", "NAO", "NAO", "SIM", "NAO"},
                          Caso{"footer", "NAO", "NAO", "NAO", "SIM"}}) {
        SCOPED_TRACE(c.nome);
        parametro("EXIBE_LOGOMARCA", QString::fromLatin1(c.logo));
        parametro("COR_VENDA", QString::fromLatin1(c.cor));
        parametro("UTILIZA_SERIE", QString::fromLatin1(c.serie));
        parametro("EXIBE_OBS", QString::fromLatin1(c.obs));
        // Reads the parameters just stored, so it has to come after the four parametro() calls.
        const auto o = TFrmQrpOrcamento::Opcoes::doSistema();
        const Relatorio::Definicao def = TFrmQrpOrcamento::venda(d, o);
        const bool serie = QByteArray(c.serie) == "SIM";
        // The serial column takes its room from the description, which shrinks from 363 to 266
        // units. The colour switch must leave this width alone.
        EXPECT_DOUBLE_EQ(def.coluna(QStringLiteral("Descrição")).width(),
                         (serie ? 266 : 363) * TFrmQrpOrcamento::Unidade);
        const auto doc = Relatorio::gera(def);
        ASSERT_TRUE(doc->completo);
        QStringList titulos, rodape;
        double xEmpresa = -1;
        for (const auto &t : doc->textos()) {
            if (t.texto == QLatin1String("LOJA MODELO LTDA"))
                xEmpresa = t.area.x();
            if (t.banda.contains(QLatin1String("Rodape")))
                rodape << t.texto;
            titulos << t.texto;
        }
        // Measured from the left margin: the company name starts at the margin, or at
        // XEmpresaComLogo when the logo needs the space. The initial -1 makes the check fail if
        // the name was not laid out at all.
        EXPECT_DOUBLE_EQ(xEmpresa - def.margens.left(), QByteArray(c.logo) == "SIM" ? TFrmQrpOrcamento::XEmpresaComLogo : 0);
        EXPECT_EQ(titulos.contains(QStringLiteral("Serie")), serie);
        EXPECT_EQ(titulos.contains(QStringLiteral("SN-778")), serie);
        EXPECT_EQ(titulos.contains(QStringLiteral("Cor")), QByteArray(c.cor) == "SIM");
        EXPECT_EQ(titulos.contains(QStringLiteral("AZUL")), QByteArray(c.cor) == "SIM");
        // The whole list is compared, so with EXIBE_OBS on the footer holds the payment plan's
        // text and nothing else, and with it off the footer has no text.
        EXPECT_EQ(rodape, QByteArray(c.obs) == "SIM" ? QStringList{"PLANO 1+1"} : QStringList{});
        EXPECT_TRUE(titulos.contains(QStringLiteral("Sub Total")));
        EXPECT_TRUE(titulos.contains(QStringLiteral("20,00")));
    }
}

// The print with instalments lists the sale's instalments.
TEST_F(Impressos, PrintWithInstalmentsListsTheSalesInstalments)
{
    const int cod = documento(TrVendaPrazo, 3);
    // Dates and amounts differ for each instalment (10,01, 10,02, 10,03), so the joined text below
    // also proves their order and that each date stands beside its own amount.
    for (int n = 1; n <= 3; ++n)
        exec("INSERT INTO CARNE (COD_CARNE, NUM_PRES, DATA_VENC, VALOR_PRES, CODEMPRESA) VALUES (?, ?, ?, ?, 1)",
             {cod, n, QDate(2027, n, 10), 10.0 + n / 100.0});
    // An instalment of another sale with the same number 1. Its 99,00 must not appear, which shows
    // that the list is selected by the sale's code.
    exec("INSERT INTO CARNE (COD_CARNE, NUM_PRES, DATA_VENC, VALOR_PRES, CODEMPRESA) VALUES (?, 1, '2027-05-05', 99.0, 1)",
         {cod + 1000});
    TFrmQrpOrcamento::Opcoes o;
    o.rodape = true;
    const QString t = textos(TFrmQrpOrcamento::comParcelas(ImpressosVenda::leDocumento(db(), cod),
                                                           ImpressosVenda::leParcelas(db(), cod), o));
    EXPECT_TRUE(t.contains(QStringLiteral("SEQUENCIA:|") + QString::number(cod))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Cheques / Duplicatas|Data Vencimento|Valor|10/01/2027|10,01|10/02/2027|"
                                          "10,02|10/03/2027|10,03")))
        << t.toStdString();
    EXPECT_FALSE(t.contains(QStringLiteral("99,00")));
    EXPECT_TRUE(t.contains(QStringLiteral("Assinatura do Cliente")));
    EXPECT_FALSE(t.contains(QStringLiteral("DATA VENCIMENTO :")));
}

// ---------------------------------------------------------------- the proposal letter

// Every heading and value of the letter's grid prints whole ("Quantidade"
// was cut to "Quantidad").
TEST_F(Impressos, ProposalLetterHeadingsAndValuesPrintWhole)
{
    const int cod = documento(TrOrcamento, 2);
    const ImpressosVenda::Documento d = ImpressosVenda::leDocumento(db(), cod);
    const ImpressosVenda::Proposta carta =
        ImpressosVenda::novaProposta(cod, QStringLiteral("CURITIBA"), QDate(2026, 12, 13), d.cliente, folder());
    const auto doc = Relatorio::gera(TFrmQrpProposta::relatorio(d, carta, false));
    int titulos = 0;
    for (const auto &t : doc->textos()) {
        // Only the grid's headings and item values are measured; the letter's other texts are
        // passed over.
        if (t.banda != QLatin1String("Titulos") && t.banda != QLatin1String("Detalhe"))
            continue;
        SCOPED_TRACE(t.texto.toStdString());
        titulos += t.banda == QLatin1String("Titulos");
        // Compares the width of the text in its own font with the area it was given. The 0.01
        // allows for rounding in the layout.
        EXPECT_LE(Relatorio::larguraTexto(t.fonte, t.texto), t.area.width() + 0.01);
    }
    // Also keeps the loop honest: if the band were renamed, no heading would be measured and the
    // width checks would pass without testing anything.
    EXPECT_EQ(titulos, 6);
}

// "&Proposta" opens the letter; "Novo" fills the defaults (the first text
// file present, the second absent), "&Gravar" stores number 1 in an empty
// table, "&Imprimir" previews the letter.
TEST_F(Impressos, ProposalLetterFromTheSaleScreen)
{
    // The sale screen finds the letter's screen through this registry, so it must be registered
    // before BtnProposta is clicked. TearDown removes it again.
    RegistroTelas::registra<TFrmQrpProposta>();
    parametro("CIDADE", QStringLiteral("CURITIBA"));
    {
        // The inner block ends before the screen is opened, so the file is closed and its text
        // written to disk by the time "Novo" reads it.
        QFile f(folder() + QStringLiteral("/Proposta1.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Temos o prazer de apresentar nossa proposta.");
    }
    // The letter number 1 expected below only holds when the table starts empty.
    ASSERT_EQ(scalar("SELECT COUNT(*) FROM PROPOSTA").toInt(), 0);
    const int cod = documento(TrOrcamento, 2);
    auto f = tela(cod);
    QString impresso;
    bool aberta = false;
    // All the checks on the letter run inside this handler while the click on BtnProposta is still
    // waiting. If the window never opened they would be skipped without a failure, which is why
    // aberta is asserted afterwards.
    Ui::quandoModal(
        [&](QWidget *w) {
            aberta = true;
            auto *p = static_cast<TFrmQrpProposta *>(w);
            EXPECT_EQ(p->windowTitle(), QStringLiteral("Proposta de Venda"));
            EXPECT_EQ(p->DBEdit1->text(), QString()); // the empty letter of a document without one
            // BitBtn4 is "Novo". The place comes from the CIDADE parameter set above and the name
            // from the document's client; the second text stays empty because only Proposta1.txt
            // was written.
            Ui::click(p, QStringLiteral("BitBtn4"));
            EXPECT_EQ(p->DBEdit1->text(), QStringLiteral("CURITIBA 13 de dezembro de 2026"));
            EXPECT_EQ(p->DBEdit2->text(), QStringLiteral("A(o)"));
            EXPECT_EQ(p->DBEdit3->text(), QStringLiteral("Sr.(a) MARIA DA SILVA"));
            EXPECT_EQ(p->DBRichEdit1->toPlainText(), QStringLiteral("Temos o prazer de apresentar nossa proposta."));
            EXPECT_EQ(p->DBRichEdit2->toPlainText(), QString());
            // Enter moves on through the lines.
            p->DBEdit4->setFocus();
            Ui::type(p, QStringLiteral("DBEdit4"), QStringLiteral("Ref.: orçamento"));
            Ui::key(p->DBEdit4, Qt::Key_Return);
            EXPECT_TRUE(p->DBEdit5->hasFocus());
            Ui::click(p, QStringLiteral("BitBtn1"));
            // A second modal window on top of the letter's own, so its handler is armed here,
            // right before the click that opens the preview.
            Ui::quandoModal(
                [&](QWidget *prev) {
                    auto *pv = static_cast<RelatorioPreview *>(prev);
                    pv->terminaPaginacao();
                    impresso = juntos(*pv->documento());
                    pv->close();
                },
                "RelatorioPreview");
            Ui::click(p, QStringLiteral("BitBtn2"));
            Ui::click(p, QStringLiteral("BitBtn3"));
        },
        "TFrmQrpProposta");
    Ui::click(f.get(), "BtnProposta");
    ASSERT_TRUE(aberta);
    const QVariantMap r = registro("SELECT * FROM PROPOSTA");
    EXPECT_EQ(r.value("PR_CODIGO").toInt(), 1);
    EXPECT_EQ(r.value("PR_CODORCAMENTO").toInt(), cod);
    EXPECT_EQ(r.value("PR_LINHA3").toString(), QStringLiteral("Ref.: orçamento"));
    // An empty string and NULL both read back as an empty text, so either way of storing the
    // missing second text passes.
    EXPECT_EQ(r.value("PR_MEMO2").toString(), QString());
    for (const char *s : {"CURITIBA 13 de dezembro de 2026", "Sr.(a) MARIA DA SILVA", "Prezado(a) Cliente",
                          "Temos o prazer de apresentar nossa proposta.", "PARAFUSO", "Sub Total", "Assinatura"})
        EXPECT_TRUE(impresso.contains(QString::fromUtf8(s))) << s << impresso.toStdString();

    // The next letter of another document takes number 2.
    Venda::DocumentoVenda v = novo(TrOrcamento, PlVista);
    v.linhas << linha(v, Parafuso, 1);
    const int outro = grava(v, true).documento.cabecalho.codigo;
    // The number is assigned while the letter is stored, so gravaProposta() takes the transaction
    // and returns the number it used: 2, after the 1 stored from the screen. The folder "/nao"
    // does not exist, so the letter has to be built without text files.
    const int numero = emUmaTransacao([&](Transaction &tx) {
        return ImpressosVenda::gravaProposta(tx, ImpressosVenda::novaProposta(outro, QStringLiteral("X"), QDate(2026, 1, 2),
                                                                               QStringLiteral("Y"), folder() + "/nao"));
    });
    EXPECT_EQ(numero, 2);
}

// Pictures of the printouts and of the preview, on request.
TEST_F(Impressos, Screenshots)
{
    // The folder for the pictures comes from the environment. Without it the test is reported as
    // skipped before any document is created.
    const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
    if (pasta.isEmpty())
        GTEST_SKIP() << "VENDRAL_SHOTS not set";
    const int nota = documento(TrNota, 25);
    totais(nota, 250.0, 25.0);
    TFrmRelNotaFiscal n;
    n.prepara(db(), nota);
    const auto formulario = n.relatorio();
    EXPECT_TRUE(Relatorio::exportaPdf(*formulario, QDir(pasta).filePath(QStringLiteral("nota_fiscal.pdf"))));
    // All three switches are turned on before doSistema() reads them, so the pictures show the
    // print with serial, colour and footer together.
    parametro("UTILIZA_SERIE", QStringLiteral("SIM"));
    parametro("COR_VENDA", QStringLiteral("SIM"));
    parametro("EXIBE_OBS", QStringLiteral("SIM"));
    const int venda = documento(TrVenda, 4);
    exec("UPDATE ITENS SET N_SERIE = 'SN-1', COR_VENDA = 'AZUL' WHERE COD_ITE_OR = ?", {venda});
    const auto pagina = Relatorio::gera(TFrmQrpOrcamento::venda(ImpressosVenda::leDocumento(db(), venda),
                                                                TFrmQrpOrcamento::Opcoes::doSistema()));
    EXPECT_TRUE(Relatorio::exportaPdf(*pagina, QDir(pasta).filePath(QStringLiteral("venda.pdf"))));
    const ImpressosVenda::Documento dv = ImpressosVenda::leDocumento(db(), venda);
    // The single instalment of 20,00 (2000 cents) is written out here instead of being read from
    // CARNE, for which no rows were stored.
    EXPECT_TRUE(Relatorio::exportaPdf(
        *Relatorio::gera(TFrmQrpOrcamento::comParcelas(dv, {{1, QDate(2027, 1, 10), Dinheiro::deCentavos(2000)}},
                                                       TFrmQrpOrcamento::Opcoes::doSistema())),
        QDir(pasta).filePath(QStringLiteral("venda_parcelas.pdf"))));
    ImpressosVenda::Proposta carta = ImpressosVenda::novaProposta(venda, QStringLiteral("CURITIBA"), QDate(2026, 12, 13),
                                                                  dv.cliente, folder());
    // The two texts are set directly, so the picture does not depend on any text file in the
    // folder.
    carta.memo1 = QStringLiteral("Temos o prazer de apresentar nossa proposta para o fornecimento dos itens abaixo.");
    carta.memo2 = QStringLiteral("Validade da proposta: 10 dias. Atenciosamente,");
    EXPECT_TRUE(Relatorio::exportaPdf(*Relatorio::gera(TFrmQrpProposta::relatorio(dv, carta, false)),
                                      QDir(pasta).filePath(QStringLiteral("proposta.pdf"))));
    // Opened with show() and not as a modal window, so the test keeps control; processEvents()
    // lets the window paint itself before it is captured. The two windows below are handled the
    // same way.
    RelatorioPreview pv(pagina);
    pv.resize(1024, 768);
    pv.show();
    QApplication::processEvents();
    EXPECT_TRUE(Ui::grab(&pv, QDir(pasta).filePath(QStringLiteral("venda_previa.png"))));
    pv.close();
    const auto texto = NotaTexto::nota(ImpressosVenda::leDocumento(db(), venda), false, 999, QDate(2026, 12, 13));
    RelatorioTextoPreview tp(texto, NotaTexto::Titulo);
    tp.resize(1024, 768);
    tp.show();
    QApplication::processEvents();
    EXPECT_TRUE(Ui::grab(&tp, QDir(pasta).filePath(QStringLiteral("nota_texto.png"))));
    tp.close();
    TFrmQrpProposta prop;
    prop.setProperty("CodOrcamento", venda);
    prop.resize(1024, 768);
    prop.show();
    QApplication::processEvents();
    // "Novo" fills in the default letter, so the picture does not show empty fields. The letter is
    // not saved.
    Ui::click(&prop, QStringLiteral("BitBtn4"));
    EXPECT_TRUE(Ui::grab(&prop, QDir(pasta).filePath(QStringLiteral("proposta.png"))));
    prop.close();
}

} // namespace
