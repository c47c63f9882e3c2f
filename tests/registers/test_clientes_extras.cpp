// The client register's photo, e-mail link, searches and record cards,
// driven through the window; and its picture at 1024x768 on request.
#include "registers/ClientesFixture.h"

#include "registers/clients/logic/Clientes.h"
#include "registers/clients/screens/FichaCliente.h"
#include "registers/clients/screens/TF_PesquisaCli.h"
#include "registers/clients/screens/TFrmQrpCadCli.h"

#include "core/AbreEndereco.h"
#include "core/EscolhaArquivo.h"
#include "reports/RelatorioPreview.h"
#include "support/Modal.h"
#include "ui/search/TFrmPesquisa.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSqlQueryModel>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>

namespace {

// Drives the client window by clicking its buttons, then checks the outcome in the CLIENTE row, in
// the recorded dialog texts or in the report that was built. The file chooser and the address
// opener are replaced by functions the tests supply, and TearDown clears both before the base
// fixture is torn down, even when an ASSERT ended a test early. Rows are seeded with cliente() and
// exec(), mostly before abre() creates the window; a row changed behind an open window must be
// reloaded with abreTabela(). Handlers for modal dialogs are registered before the click or key
// that opens the dialog.
class ClienteExtras : public ClientesTest {
protected:
    void TearDown() override
    {
        EscolhaArquivo::setEscolhedor({});
        AbreEndereco::setAbridor({});
        ClientesTest::TearDown();
    }
    // A picture file of `formato` ("BMP", "JPG") with a few colours.
    QString figura(const char *formato)
    {
        // The top left quarter (x 0 to 31, y 0 to 23) is red, the bottom right one blue and the
        // rest white, so a pixel such as (5, 5) has a known colour.
        QImage img(64, 48, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.fillRect(0, 0, 32, 24, Qt::red);
        p.fillRect(32, 24, 32, 24, Qt::blue);
        // The painter is ended before save(), so nothing is still drawing on the image while it is
        // written.
        p.end();
        // "BMP" gives foto.bmp and "JPG" gives foto.jpg, so the second format does not overwrite
        // the first one's file.
        const QString arquivo = folder() + QStringLiteral("/foto.") + QString::fromLatin1(formato).toLower();
        EXPECT_TRUE(img.save(arquivo, formato));
        return arquivo;
    }
    void escolheArquivo(const QString &arquivo)
    {
        // The path is captured by value because the chooser runs later, at the button click, when
        // the caller's argument may be gone.
        EscolhaArquivo::setEscolhedor([arquivo](QWidget *, const QString &, const QString &) { return arquivo; });
    }
};

// The picture file's bytes go into FOTO as they are and come back as the
// same picture; a file that is no picture changes nothing and says so.
TEST_F(ClienteExtras, PhotoRoundTripThroughTheBlob)
{
    cliente(7, "MARIA", cpfValido(7));
    auto f = abre<TFrmCadCliente>();
    // The second pass stores the JPG over the BMP of the first, so replacing an existing photo is
    // covered too.
    for (const char *formato : {"BMP", "JPG"}) {
        SCOPED_TRACE(formato);
        const QString arquivo = figura(formato);
        QFile a(arquivo);
        ASSERT_TRUE(a.open(QIODevice::ReadOnly));
        const QByteArray bytes = a.readAll();
        escolheArquivo(arquivo);
        clica(f.get(), "BtnAdicionarFoto");
        // The streamed text is evaluated only when the check fails, that is, when there is a
        // dialog to quote.
        EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->last().toStdString();
        const QByteArray guardado = coluna(7, "FOTO").toByteArray();
        // Equality byte by byte, and not only of the decoded picture, shows that the file was not
        // encoded again on its way in.
        EXPECT_EQ(guardado, bytes);
        const QImage lida = QImage::fromData(guardado);
        EXPECT_EQ(lida.size(), QSize(64, 48));
        // JPG is lossy, so the red channel is compared with a margin instead of with 255. Were red
        // and blue swapped, it would read near 0.
        EXPECT_EQ(QColor(lida.pixel(5, 5)).red() > 200, true);
        EXPECT_FALSE(f->DBImage1->pixmap().isNull());
        // Adding from a file leaves no edit open and the photo is already in the database, unlike
        // pasting further down, which waits for "BtnGravar".
        EXPECT_FALSE(f->tabela().emEdicao());
    }

    // Not a picture: the message names the file; the stored photo stays.
    const QString texto = folder() + QStringLiteral("/nota.txt");
    QFile t(texto);
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("isto nao e uma foto");
    t.close();
    // This holds the JPG of the last pass, so the comparison after the refusal is against a real
    // photo and not against null.
    const QByteArray antes = coluna(7, "FOTO").toByteArray();
    escolheArquivo(texto);
    dialogs->clear();
    clica(f.get(), "BtnAdicionarFoto");
    EXPECT_EQ(dialogs->texts(),
              QStringList{QStringLiteral("O arquivo %1 não é uma imagem que o sistema consiga ler.").arg(texto)});
    EXPECT_EQ(coluna(7, "FOTO").toByteArray(), antes);

    // The refusal message is still recorded, so without this clear the check for no dialogs would
    // fail. The removal reaches the database without "BtnGravar".
    dialogs->clear();
    clica(f.get(), "BtnRemoverFoto");
    EXPECT_TRUE(dialogs->texts().isEmpty());
    EXPECT_TRUE(coluna(7, "FOTO").isNull());
    EXPECT_TRUE(f->DBImage1->pixmap().isNull());

    // Pasted, the photo waits in the row being edited until "&Gravar".
    QImage colada(20, 10, QImage::Format_RGB32);
    // The pasted picture is 20 by 10, unlike the 64 by 48 of the files, so its size alone tells
    // which photo was stored.
    colada.fill(Qt::green);
    QApplication::clipboard()->setImage(colada);
    clica(f.get(), "BtnColarFoto");
    EXPECT_TRUE(f->tabela().emEdicao());
    EXPECT_TRUE(coluna(7, "FOTO").isNull());
    clica(f.get(), "BtnGravar");
    // The list was last cleared before the removal, so finding just this one message also shows
    // that neither removing nor pasting raised a dialog.
    EXPECT_EQ(dialogs->texts(), QStringList{ClienteGravado});
    EXPECT_EQ(QImage::fromData(coluna(7, "FOTO").toByteArray()).size(), QSize(20, 10));
}

// "Enviar" hands the desktop a "mailto:" address of the client's e-mail,
// encoded; other schemes and control characters are refused.
TEST_F(ClienteExtras, SendOpensAMailtoAddressOnly)
{
    QList<QUrl> abertos;
    // The list is captured by reference and outlives every click of this test; TearDown then drops
    // the opener.
    AbreEndereco::setAbridor([&](const QUrl &u) {
        abertos << u;
        return true;
    });
    struct Caso {
        QString email;
        QString aberto; // empty: refused
    };
    // An existing "MAILTO:" prefix is replaced, not doubled. In the third case "?" becomes %3F and
    // "=" becomes %3D, so the text stays part of the address and cannot add a bcc field to the
    // link.
    const std::vector<Caso> casos{
        {"ana@loja.com.br", "mailto:ana@loja.com.br"},
        {"MAILTO:ana@loja.com.br", "mailto:ana@loja.com.br"},
        {"ana@loja.com?bcc=todos@x.com", "mailto:ana@loja.com%3Fbcc%3Dtodos@x.com"},
        {"a b@loja.com", "mailto:a%20b@loja.com"},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"ana@loja.com\r\nBcc: todos@x.com", ""},
    };
    cliente(7, "MARIA", cpfValido(7));
    auto f = abre<TFrmCadCliente>();
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.email.toStdString());
        // The address is written straight to the row, bypassing the window, so the table has to be
        // reopened before the button can see it.
        exec("UPDATE CLIENTE SET EMAIL = ? WHERE COD_CLI = 7", {c.email});
        f->abreTabela();
        abertos.clear();
        dialogs->clear();
        clica(f.get(), "BtnEnviarEmail");
        if (c.aberto.isEmpty()) {
            EXPECT_TRUE(abertos.isEmpty());
            EXPECT_EQ(dialogs->texts(), QStringList{Clientes::MsgEmailInvalido});
        } else {
            // ASSERT rather than EXPECT, because the next line reads abertos[0].
            ASSERT_EQ(abertos.size(), 1);
            EXPECT_EQ(QString::fromLatin1(abertos[0].toEncoded()), c.aberto);
            EXPECT_TRUE(dialogs->texts().isEmpty());
        }
    }
}

// The seven keys of "&Consultar", each through the search dialog.
TEST_F(ClienteExtras, SearchBySevenKeys)
{
    cliente(7, "MARIA DA SILVA", cpfValido(7));
    cliente(8, "MARIANA 50% LTDA", "11222333000181", "J");
    cliente(9, "JOSE", cpfValido(9));
    exec("UPDATE CLIENTE SET APELIDO = 'ZE_DO_BAR', TELEFONE = '2198887777', CIDADE = 'RIO DE JANEIRO', UF = 'RJ' "
         "WHERE COD_CLI = 9");
    struct Caso {
        QString chave, texto;
        QList<int> codigos;
        QString mensagem;
    };
    // Punctuation is ignored for phones and documents: "(21)9888" finds 2198887777 through 219888.
    // "%" and "_" count as plain characters: "%" as a wildcard would list clients, but it must
    // find none, while "_DO" finds ZE_DO_BAR. Expected codes are in ascending order, to match the
    // sorted results.
    const std::vector<Caso> casos{
        {"Código", "8", {8}, {}},
        {"Código", "8A", {}, Clientes::MsgCodigoNumerico},
        {"NOME/RAZAO SOCIAL", "maria", {7, 8}, {}},
        {"NOME/RAZAO SOCIAL", "MARIANA 50%", {8}, {}},
        {"CODINOME/FANTASIA", "ZE_", {9}, {}},
        {"TELEFONE", "9888", {9}, {}},
        {"TELEFONE", "(21)9888", {9}, {}},
        {"CIDADE", "JANEIRO", {9}, {}},
        {"CPF/CNPJ", "11.222.333/0001-81", {8}, {}},
        {"CPF/CNPJ", cpfValido(7), {7}, {}},
        {"Consulta Trecho", "_DO", {9}, {}},
        {"Consulta Trecho", "%", {}, {}},
    };
    auto f = abre<TFrmCadCliente>();
    for (const Caso &c : casos) {
        SCOPED_TRACE((c.chave + " " + c.texto).toStdString());
        QList<int> achados;
        QStringList chaves;
        dialogs->clear();
        // The handler fills achados and chaves by reference while the dialog is open, so both are
        // complete once the click on "BtnLocalizar" returns.
        Ui::quandoModal(
            [&](QWidget *w) {
                auto *dlg = static_cast<TFrmPesquisa *>(w);
                auto *combo = Ui::find<QComboBox>(dlg, "CboChave");
                for (int i = 0; i < combo->count(); ++i)
                    chaves << combo->itemText(i);
                // Checked in every case, so the dialog must start on the default key even after
                // the previous case chose another.
                EXPECT_EQ(combo->currentText(), Clientes::ChavePadrao);
                combo->setCurrentIndex(combo->findText(c.chave));
                Ui::type(dlg, "EdtNome", c.texto);
                Ui::click(dlg, "BotPesquisa");
                for (int r = 0; r < dlg->IBQyPesquisa()->rowCount(); ++r)
                    achados << dlg->IBQyPesquisa()->record(r).value("COD_CLI").toInt();
                // Closing with OK instead of cancelling is what lets the register move to the
                // client found, as checked below for single hits.
                Ui::click(dlg, "BotOk");
            },
            "TFrmPesquisa");
        clica(f.get(), "BtnLocalizar");
        std::sort(achados.begin(), achados.end());
        EXPECT_EQ(achados, c.codigos);
        EXPECT_EQ(dialogs->texts(), c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem});
        EXPECT_EQ(chaves, Clientes::ChavesPesquisa());
        if (c.codigos.size() == 1) {
            EXPECT_EQ(texto(f.get(), "DBEdit1"), QString::number(c.codigos.first())); // the register shows it
        }
    }
}

// F8: the search by the start of the name, driven by Enter.
TEST_F(ClienteExtras, F8FindsByTheStartOfTheName)
{
    cliente(7, "MARIA DA SILVA", cpfValido(7));
    cliente(8, "JOSE", cpfValido(8));
    cliente(9, "MARIO", cpfValido(9));
    auto f = abre<TFrmCadCliente>();
    // Starts at -1, so a dialog that never opens fails the check for one row instead of passing
    // unnoticed.
    int linhas = -1;
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *dlg = static_cast<TF_PesquisaCli *>(w);
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Pesquisa"));
            EXPECT_EQ(QApplication::focusWidget(), dlg->EdtNome);
            // Typed in lower case on purpose: the field itself must turn it into capitals.
            QTest::keyClicks(dlg->EdtNome, "jos");
            EXPECT_EQ(dlg->EdtNome->text(), QStringLiteral("JOS"));
            // Enter in the field only moves the focus to the button; Enter on the button runs the
            // search and moves the focus to the grid.
            Ui::key(dlg->EdtNome, Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), dlg->BotPesquisa);
            Ui::key(dlg->BotPesquisa, Qt::Key_Return);
            // The rows are counted here, while the dialog and its model still exist.
            linhas = dlg->GrdPesquisa->model()->rowCount();
            EXPECT_EQ(QApplication::focusWidget(), dlg->GrdPesquisa);
            Ui::key(dlg->GrdPesquisa, Qt::Key_Return);
            Ui::key(dlg->BotOk, Qt::Key_Return);
        },
        "TF_PesquisaCli");
    Ui::key(f.get(), Qt::Key_F8);
    EXPECT_EQ(linhas, 1);
    EXPECT_EQ(texto(f.get(), "DBEdit1"), QStringLiteral("8"));
    EXPECT_EQ(texto(f.get(), "DBEditNome"), QStringLiteral("JOSE"));
}

// "Ficha Individual" (and "&Imprimir") prints the shown client on one page;
// "Ficha Completa" every client, the final consumer included.
TEST_F(ClienteExtras, RecordCards)
{
    // Six clients plus the final consumer make seven cards. At two a page that is four pages, the
    // last one holding a single card.
    for (int i = 1; i <= 6; ++i)
        cliente(i, QStringLiteral("CLIENTE %1").arg(i), cpfValido(i));
    // Client 3 gets values whose printed form differs from the stored one: 11 digits become
    // (11)98888-7777, 10 digits (11)3333-4444, and the CEP 60000-000.
    exec("UPDATE CLIENTE SET EMAIL = 'c3@loja.com', CONTATO3 = 'SERIE 77', TELEFONE1 = '11988887777', "
         "TELEFONE2 = '1133334444', CEP = '60000000' WHERE COD_CLI = 3");
    auto individual = Relatorio::gera(fichaCliente(db(), 3));
    ASSERT_TRUE(individual->completo) << individual->erro.toStdString();
    EXPECT_EQ(individual->numeroPaginas(), 1);
    const QStringList textos = individual->textosDaBanda(QStringLiteral("Detalhe"));
    for (const QString &t : {QStringLiteral("CADASTRO DE CLIENTES"), QStringLiteral("3"), QStringLiteral("CLIENTE 3"),
                             cpfValido(3), QStringLiteral("c3@loja.com"), QStringLiteral("SERIE 77"),
                             QStringLiteral("FOTO DO CLIENTE"), QStringLiteral("OBS:"), QStringLiteral("CPF/ CNPJ :"),
                             QStringLiteral("RG/ IE :"), QStringLiteral("(11)98888-7777"),
                             QStringLiteral("(11)3333-4444"), QStringLiteral("60000-000")})
        EXPECT_TRUE(textos.contains(t)) << t.toStdString();
    // The raw digits must not appear beside the formatted phone, and a neighbour's name must not
    // appear on a card meant for one client.
    EXPECT_FALSE(textos.contains(QStringLiteral("11988887777")));
    EXPECT_FALSE(textos.contains(QStringLiteral("CLIENTE 4")));

    // Without a code the report covers every client.
    auto completa = Relatorio::gera(fichaCliente(db(), std::nullopt));
    ASSERT_TRUE(completa->completo);
    EXPECT_EQ(completa->textosDaBanda(QStringLiteral("Detalhe")).count(QStringLiteral("CADASTRO DE CLIENTES")), 7);
    EXPECT_TRUE(completa->textosDaBanda(QStringLiteral("Detalhe")).contains(Clientes::ConsumidorFinal));
    EXPECT_EQ(completa->numeroPaginas(), 4); // two cards a page

    auto f = abre<TFrmCadCliente>();
    verificaPreview(f.get(), QStringLiteral("CADASTRO DE CLIENTES"));

    // "Ficha de Todos Clientes" (main menu): every card, read afresh at each
    // opening, so a client added meanwhile is in the next one.
    for (int clientes : {7, 8}) {
        SCOPED_TRACE(clientes);
        // Built anew in each pass. The client added at the end of the first pass raises the count
        // from 7 to 8 only if the second object reads the table again.
        TFrmQrpCadCli ficha;
        // Pagination has to be complete before the texts are counted, or cards on later pages
        // could be missing.
        ASSERT_TRUE(ficha.terminaPaginacao());
        const QStringList t = ficha.documento()->textosDaBanda(QStringLiteral("Detalhe"));
        EXPECT_EQ(t.count(QStringLiteral("CADASTRO DE CLIENTES")), clientes);
        EXPECT_EQ(t.contains(QStringLiteral("CLIENTE NOVO")), clientes == 8);
        EXPECT_EQ(ficha.windowTitle(), QStringLiteral("CADASTRO DE CLIENTES"));
        if (clientes == 7)
            cliente(9, QStringLiteral("CLIENTE NOVO"), cpfValido(9));
    }
}

// Renders the register to PNGs under $VENDRAL_SHOTS (skipped when unset).
TEST_F(ClienteExtras, Screenshots)
{
    const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
    // A variable that is set but empty skips the test as well.
    if (pasta.isEmpty())
        GTEST_SKIP() << "VENDRAL_SHOTS not set";
    exec("INSERT INTO CATEGORIA_CLIENTE (CTG_CLI_CODIGO, CTG_CLI_DESCRICAO) VALUES (1, 'VAREJO')");
    cliente(7, "MARIA APARECIDA DOS SANTOS", cpfValido(7));
    exec("UPDATE CLIENTE SET CODCATEG_CLIENTE = 1, CODCIDADE = '3550308', EMAIL = 'maria@loja.com.br', "
         "CONTATO1 = 'JOSE', TELEFONE1 = '11988887777', ROTA = 'ROTA 01', DATA_NASC = '1980-05-02' WHERE COD_CLI = 7");
    cliente(8, "ACME COMERCIO LTDA", "11222333000181", "J");
    auto f = abre<TFrmCadCliente>();
    f->resize(1024, 768);
    // Pending resize and layout events are handled first, so that the picture shows the window at
    // its new size.
    QApplication::processEvents();
    EXPECT_TRUE(Ui::grab(f.get(), pasta + "/clientes-juridica.png"));
    clica(f.get(), "BtnAnterior");
    EXPECT_TRUE(Ui::grab(f.get(), pasta + "/clientes.png"));
    f->PageControl2->setCurrentIndex(2);
    EXPECT_TRUE(Ui::grab(f.get(), pasta + "/clientes-foto.png"));
    // Back to the first tab, so that the picture of a new client does not show the photo tab.
    f->PageControl2->setCurrentIndex(0);
    clica(f.get(), "BtnNovo");
    EXPECT_TRUE(Ui::grab(f.get(), pasta + "/clientes-novo.png"));
    const auto ficha = Relatorio::gera(fichaCliente(db(), 7));
    Relatorio::imagemDaPagina(*ficha, 0, 110).save(pasta + QStringLiteral("/ficha-cliente.png"));
}

// The e-mail address is refused as a value, shown as information, for a
// text that could become another scheme or a header.
TEST_F(ClienteExtras, EmailAddressRefusalsAreReturned)
{
    const struct {
        const char *email;
        const char *url; // nullptr: refused
    } casos[] = {
        {"ana@loja.com.br", "mailto:ana@loja.com.br"},
        {" mailto:ana@loja.com.br ", "mailto:ana@loja.com.br"},
        {"javascript:alert(1)", nullptr},
        {"ana@loja.com\r\nBcc: todos@x.com", nullptr},
        {"ana@loja.com\u200b", nullptr},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.email);
        const Resultado<QUrl> r = Clientes::EnderecoEmail(QString::fromUtf8(c.email));
        if (!c.url) {
            // ASSERT stops the case here, so recusa() is read only from a result that really is a
            // refusal; the other branch guards the address in the same way.
            ASSERT_FALSE(r.ok());
            EXPECT_EQ(r.recusa().mensagem, Clientes::MsgEmailInvalido);
            EXPECT_EQ(r.recusa().tipo, Dialogs::Kind::Info);
        } else {
            ASSERT_TRUE(r.ok());
            EXPECT_EQ(QString::fromLatin1(r->toEncoded()), QString::fromLatin1(c.url));
        }
    }
}

} // namespace
