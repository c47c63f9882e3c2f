/*
 * Drives the main window through its menu, speed bar and shortcuts, and checks what opens, what is
 * said and what is stored. The screens it opens are fakes: registra puts a TelaFalsa under a
 * screen's name, and its counters of screens created, opened and freed show the lifetime each
 * command gives them. The dialogs object records every message and hands out queued answers, so an
 * answer must be queued before the command that asks. Except for the test of showing the window,
 * each test logs in through entra before using commands. The texts shared between the main window
 * and its screens are read through textosPrincipal.
 */
#include "apps/PrincipalTest.h"
#include "support/InsereLinha.h"

#include "core/Config.h"
#include "core/DataModule.h"
#include "core/IniFile.h"
#include "core/VerificaCaixa.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QProcessEnvironment>
#include <QToolButton>

using Principal = PrincipalTest;

namespace {
// A menu path is the captions from the top menu down, joined by " > ", which is the form acao
// takes to find an item.
const QString Vendas = QStringLiteral("Vendas/Compras > Lançamento de Vendas... > Vendas/ Orçamento");
const QString PedidoCliente = QStringLiteral("Vendas/Compras > Lançamento de Vendas... > Pedido de Cliente");
const QString FechaNotas = QStringLiteral("Vendas/Compras > Fecha Notas");
const QString QuitacaoFinanceiro = QStringLiteral("Caixa > Quitação Financeiro");
const QString QuitacaoDuplicatas = QStringLiteral("Caixa > Quitação de Duplicatas");

// The refusal for a user whose grant says no; for ANA it reads "Usuário: ANA sem permissão !". A
// user with no grant row at all gets a different text, from mensagemSemRegistro.
QString semPermissao(const QString &nome)
{
    return QStringLiteral("Usuário: ") + nome + QStringLiteral(" sem permissão !");
}

// Adds the named line edits to a stand-in screen.
std::function<void(TelaFalsa *)> comEdits(const QStringList &nomes)
{
    // The names are copied into the function because it is run after this call has returned. Each
    // edit has the screen as its parent and is deleted with it.
    return [nomes](TelaFalsa *tela) {
        for (const QString &n : nomes)
            (new QLineEdit(tela))->setObjectName(n);
    };
}
} // namespace

TEST_F(Principal, MenuAndSpeedBarHoldEveryItemAndUnbuiltScreensAreDisabled)
{
    entra();
    EXPECT_EQ(principal->windowTitle(), TFrmPrincipal::Titulo);
    QStringList topo;
    for (QAction *a : principal->menuBar()->actions())
        topo << a->text();
    // Comparing the whole list checks the order as well, and fails on an extra top menu.
    EXPECT_EQ(topo, (QStringList{"Cadastros", "Vendas/Compras", "Caixa", "Financeiro", "Listagens", "Utilitários",
                                 "Sair"}));

    // (item, shortcut, enabled with no screen registered)
    struct Item {
        const char *caminho;
        const char *atalho;
        // True here for commands that need no registered screen, such as Sair, Calculadora and
        // Troca de Usuário.
        bool ativo;
    } itens[] = {
        {"Cadastros > Cadastro de Clientes > Cadastro", "Ctrl+A", false},
        {"Cadastros > Cadastro de Clientes > Seleção de Email > Envio de Email", "", false},
        {"Cadastros > Cadastro de Funcionários > Comissão Vendedor", "", true},
        {"Cadastros > Cadastro de Produtos > Cadastro", "Ctrl+P", false},
        {"Cadastros > Cadastro de Produtos > Tipos  e  Situação Tributária", "", false},
        {"Cadastros > Cadastro Fornecedores", "Ctrl+F", false},
        {"Cadastros > Cadastro de Usuários > Atualização de Telas", "", false},
        {"Cadastros > Cadastro de Recibo", "Ctrl+R", false},
        {"Cadastros > Planos_: Tipos de Vendas", "", false},
        {"Cadastros > Controle de Estoque", "F10", false},
        {"Cadastros > Sair", "Ctrl+Z", true},
        {"Vendas/Compras > Lançamento de Vendas... > Vendas/ Orçamento", "Ctrl+O", false},
        {"Vendas/Compras > Lançamento de Vendas... > Relatório de Devoluções", "", true},
        {"Vendas/Compras > Entrada de Mercadorias > Lançamento de Mercadorias", "Ctrl+M", false},
        {"Vendas/Compras > Entrada de Mercadorias > Devolução de Mercadorias", "", true},
        {"Vendas/Compras > Fecha Notas", "F3", false},
        {"Vendas/Compras > Gerar Arquivo Sintegra", "", false},
        {"Caixa > Gerenciador do Caixa", "Ctrl+G", false},
        {"Caixa > Quitação de Duplicatas", "Ctrl+F3", false},
        {"Caixa > Quitação Financeiro", "Ctrl+F2", false},
        {"Financeiro > Cobrança: Controle Fichario/Carta Cobrança", "", false},
        {"Financeiro > Retorno Boleto Bancário", "", false},
        {"Listagens > Relatório de Produtos", "Ctrl+I", false},
        {"Listagens > Relatório de Vendas, Compras e Duplicatas de Carnet", "Ctrl+N", false},
        {"Listagens > Movimentação do Fluxo de Caixa", "", false},
        {"Utilitários > Indexar", "", true},
        {"Utilitários > Parâmetros do Sistema", "Ctrl+F10", false},
        {"Utilitários > Backup", "", false},
        {"Utilitários > Restaurar Backup", "", false},
        {"Utilitários > Calculadora", "Ctrl+F11", true},
        {"Utilitários > Troca de Usuário", "F11", true},
        {"Utilitários > Sobre", "", false},
    };
    for (const Item &i : itens) {
        SCOPED_TRACE(i.caminho);
        // The captions have accents written in UTF-8, so fromLatin1 would garble them and find
        // nothing. It serves for the shortcuts below, which are plain ASCII.
        QAction *a = principal->acao(QString::fromUtf8(i.caminho));
        ASSERT_TRUE(a);
        EXPECT_TRUE(a->isVisible());
        // PortableText gives the same spelling on every platform and in every language. An item
        // without a shortcut gives an empty text, matching the "" in the table.
        EXPECT_EQ(a->shortcut().toString(QKeySequence::PortableText), QString::fromLatin1(i.atalho));
        EXPECT_EQ(a->isEnabled(), i.ativo);
    }
    // These items are built but hidden: acao must still find them, and only their visibility is
    // off.
    for (const char *oculto : {"Vendas/Compras > Lançamento de Vendas... > Vendas Atacado",
                               "Vendas/Compras > Lançamento de Vendas... > Consultar Vendas por Controle",
                               "Vendas/Compras > Lançamento de Vendas... > Exclusão de Pedido", "Caixa > Contas a Pagar"}) {
        ASSERT_TRUE(principal->acao(QString::fromUtf8(oculto))) << oculto;
        EXPECT_FALSE(principal->acao(QString::fromUtf8(oculto))->isVisible()) << oculto;
    }

    struct Botao {
        const char *nome;
        // Tags repeat, for instance 3 on both BtnClientes and SpeedButton1, so a button is looked
        // up by name. The button grants refer to this number.
        int tag;
        const char *dica;
        bool ativo;
    } botoes[] = {
        {"BtnParametro", 1, "Cadastro de Usuarios", false},
        {"BtnFuncionarios", 2, "Cadastro de Funcionários", false},
        {"BtnClientes", 3, "Cadastro de Clientes (Ctrl+A)", false},
        {"BtnGerenciaCaixa", 4, "Vendas / Orçamentos (Ctrl+O)", false},
        {"BtnComissao", 5, "Relatório de Vendas, Compras e Duplicatas.(Ctrl+N)", false},
        {"BtnProdutos", 6, "Cadastro de produtos (Ctrl+P)", false},
        {"BtnRelAberatas", 7, "Parametros Vendral", false},
        {"BtnEstoque", 8, "Controle de Estoque (F10)", false},
        {"SpeedButton1", 3, "Cadastro de Fornecedores (Ctrl+F)", false},
        {"SpeedButton2", 6, "Compras: Entrada de Mercadorias (Ctrl+M)", false},
        {"SpeedButton3", 4, "Controle de Caixa (Ctrl+G)", false},
        {"SpeedButton4", 5, "Relatório de Produtos (Ctrl+I)", false},
        {"SpeedButton5", 5, "Relatório Financeiro", false},
        {"SpeedButton6", 1, "Troca Usuário (F11)", true},
        {"SpeedButton7", 7, "Fecha Notas (F3)", false},
        {"SpeedButton8", 7, "Caixa Financeiro (Ctrl + F2))", false},
        {"BtnSair", 0, "Sair", true},
    };
    for (const Botao &b : botoes) {
        SCOPED_TRACE(b.nome);
        QToolButton *botao = principal->botao(QString::fromLatin1(b.nome));
        ASSERT_TRUE(botao);
        EXPECT_TRUE(botao->isVisible());
        EXPECT_EQ(tagOf(botao), b.tag);
        EXPECT_EQ(botao->toolTip(), QString::fromUtf8(b.dica));
        EXPECT_EQ(botao->isEnabled(), b.ativo);
    }
    EXPECT_EQ(principal->botao(QStringLiteral("BtnSair"))->statusTip(), QStringLiteral("Sair desta aplicação"));
    // These widgets belong to the window without being shown. The list also covers the progress
    // bar, which is to appear only while a long job runs.
    for (const char *oculto : {"EditCodUSU", "EditNomeUSU", "EditCoEmpresa", "BtnConsulta", "ProgressBar1", "Memo1"})
        EXPECT_FALSE(Ui::findWidget(principal.get(), QString::fromLatin1(oculto))->isVisible()) << oculto;

    // Registering a screen enables every item and button that opens it.
    registra(QStringLiteral("TFrmRelProdutos"), 48);
    // The menu item and the button lead to the same screen, so one registration must switch both
    // on.
    EXPECT_TRUE(principal->acao(QStringLiteral("Listagens > Relatório de Produtos"))->isEnabled());
    EXPECT_TRUE(principal->botao(QStringLiteral("SpeedButton4"))->isEnabled());
    // Removing the screen must disable the button at once, with the same window still open.
    RegistroTelas::remove(QStringLiteral("TFrmRelProdutos"));
    EXPECT_FALSE(principal->botao(QStringLiteral("SpeedButton4"))->isEnabled());

    const QString png = QProcessEnvironment::systemEnvironment().value(QStringLiteral("VENDRAL_GRAB_DIR"));
    // The picture is saved only when the variable names a folder. Nothing checks it, so a normal
    // run skips this block without losing coverage.
    if (!png.isEmpty()) {
        principal->resize(1024, 768);
        Ui::grab(principal.get(), png + QStringLiteral("/principal.png"));
    }
}

// The letters in the comments below tell how a command opens its screen: P checks the user's grant
// for the screen, M opens without that check, and B checks the speed button's own grant first.
TEST_F(Principal, RegisteredScreensOpenKeptNewOrFreedWithTheirChecks)
{
    entra();
    registra(QStringLiteral("TFrmMarcas"), 24);
    registra(QStringLiteral("TFrmParametro"), 11);
    registra(QStringLiteral("TFrmDataResumoVenda"), 41);
    registra(QStringLiteral("TFrmGerarSintegra"), 62);
    registra(QStringLiteral("TFrmQrpCadCli"), 0);
    registra(QStringLiteral("TFrmEstoque"), 12);
    // These are references to the live counters. Plain copies would keep the values from before
    // the commands ran.
    auto &criadas = TelaFalsa::criadas();
    auto &abertas = TelaFalsa::abertas();
    auto &liberadas = TelaFalsa::liberadas();

    // P: one instance, kept.
    QAction *marca = principal->acao(QStringLiteral("Cadastros > Cadastro de Produtos > Marca"));
    // Triggering a disabled action does nothing in Qt, so without this check a screen that failed
    // to register would show up only as puzzling counts.
    ASSERT_TRUE(marca->isEnabled());
    marca->trigger();
    marca->trigger();
    // Two triggers on a kept screen give one created, two opened and none freed.
    EXPECT_EQ(criadas["TFrmMarcas"], 1);
    EXPECT_EQ(abertas["TFrmMarcas"], 2);
    EXPECT_EQ(liberadas["TFrmMarcas"], 0);

    // P, new: a fresh instance at every opening (Ctrl+F10 and the menu of Cadastros).
    atalho(Qt::Key_F10, Qt::ControlModifier);
    principal->acao(QStringLiteral("Cadastros > Parâmetros do Sistema"))->trigger();
    // Two openings by different ways give two created and two freed, so no instance is carried
    // over from one to the next.
    EXPECT_EQ(criadas["TFrmParametro"], 2);
    EXPECT_EQ(abertas["TFrmParametro"], 2);
    EXPECT_EQ(liberadas["TFrmParametro"], 2);

    // P, freed from the speed bar; kept from the menu (Ctrl+N).
    Ui::click(principal.get(), QStringLiteral("BtnComissao"));
    EXPECT_EQ(criadas["TFrmDataResumoVenda"], 1);
    EXPECT_EQ(liberadas["TFrmDataResumoVenda"], 1);
    atalho(Qt::Key_N, Qt::ControlModifier);
    atalho(Qt::Key_N, Qt::ControlModifier);
    // The button had already created and freed one instance. The first Ctrl+N creates a second and
    // keeps it, the next one reuses it: two created, three opened, still one freed.
    EXPECT_EQ(criadas["TFrmDataResumoVenda"], 2);
    EXPECT_EQ(abertas["TFrmDataResumoVenda"], 3);
    EXPECT_EQ(liberadas["TFrmDataResumoVenda"], 1);

    // A user without grants: P refuses with the grant message, M opens anyway.
    criaUsuario(8, QStringLiteral("ANA"), QStringLiteral("1"));
    entra(QStringLiteral("ANA"), QStringLiteral("1"));
    dialogs->clear();
    // The action found under the first user is used again, so the check has to look at the user
    // logged in now.
    marca->trigger();
    // Still the two openings made earlier by the administrator, so the refusal came before the
    // screen was shown.
    EXPECT_EQ(abertas["TFrmMarcas"], 2);
    EXPECT_EQ(dialogs->last(), mensagemSemRegistro(QStringLiteral("ANA")));
    principal->acao(QStringLiteral("Cadastros > Cadastro de Clientes > Ficha de Todos Clientes"))->trigger();
    EXPECT_EQ(abertas["TFrmQrpCadCli"], 1);
    // The Sintegra file is granted like any screen.
    dialogs->clear();
    principal->acao(QStringLiteral("Vendas/Compras > Gerar Arquivo Sintegra"))->trigger();
    EXPECT_EQ(abertas["TFrmGerarSintegra"], 0);
    EXPECT_EQ(dialogs->last(), mensagemSemRegistro(QStringLiteral("ANA")));

    // B: the speed button's own grant (Tag 8 on screen 2) comes first.
    concedeTudo(8);
    exec(QStringLiteral("UPDATE USUARIO_BOTOES SET DISPONIVEL = 'NAO' WHERE CODIGO_USUARIO = 8 AND CODTELA = 2 "
                        "AND TAG_BOTAO = 8"));
    dialogs->clear();
    Ui::click(principal.get(), QStringLiteral("BtnEstoque"));
    EXPECT_EQ(dialogs->texts(), QStringList{semPermissao(QStringLiteral("ANA"))});
    EXPECT_EQ(abertas["TFrmEstoque"], 0);
    // F10 leads to the same screen without passing through the button, so it opens although the
    // button has just refused.
    atalho(Qt::Key_F10);
    EXPECT_EQ(abertas["TFrmEstoque"], 1);
}

// Covers the CONTACESSO flag of the user, which these four screens need on top of the ordinary
// grants.
TEST_F(Principal, UsersAndParametersNeedContAcesso)
{
    const QStringList telas{"TFrmUsuarios", "TFrmControleUsuario", "TFrmVerificaTela", "TFrmParametro"};
    registra(QStringLiteral("TFrmUsuarios"), 8);
    registra(QStringLiteral("TFrmControleUsuario"), 9);
    registra(QStringLiteral("TFrmVerificaTela"), 46);
    registra(QStringLiteral("TFrmParametro"), 11);
    // JOAO gets CONTACESSO 'NAO' and then every grant, so a refusal here can be due only to the
    // flag.
    criaUsuario(5, QStringLiteral("JOAO"), QStringLiteral("pw"), QStringLiteral("NAO"));
    concedeTudo(5);
    entra(QStringLiteral("JOAO"), QStringLiteral("pw"));

    // Menu items, a shortcut and speed buttons are all listed because each is a separate way in,
    // and one that skipped the check would open the screen.
    const std::vector<std::function<void()>> abridores{
        [&] { principal->acao(QStringLiteral("Cadastros > Cadastro de Usuários > Cadastro"))->trigger(); },
        [&] { principal->acao(QStringLiteral("Cadastros > Cadastro de Usuários > Controle de Usuários"))->trigger(); },
        [&] { principal->acao(QStringLiteral("Cadastros > Cadastro de Usuários > Atualização de Telas"))->trigger(); },
        [&] { principal->acao(QStringLiteral("Cadastros > Parâmetros do Sistema"))->trigger(); },
        [&] { atalho(Qt::Key_F10, Qt::ControlModifier); },
        [&] { Ui::click(principal.get(), QStringLiteral("BtnParametro")); },
        [&] { Ui::click(principal.get(), QStringLiteral("BtnRelAberatas")); },
    };
    for (size_t i = 0; i < abridores.size(); ++i) {
        SCOPED_TRACE(i);
        dialogs->clear();
        abridores[i]();
        // Exactly one message per attempt: a command that went on to a second check after refusing
        // would fail here.
        EXPECT_EQ(dialogs->texts(), QStringList{semPermissao(QStringLiteral("JOAO"))});
    }
    int abertas = 0;
    // value gives 0 for a screen that was never opened, so the sum stays 0 only if none of the
    // seven attempts got through.
    for (const QString &t : telas)
        abertas += TelaFalsa::abertas().value(t);
    EXPECT_EQ(abertas, 0);

    // The flag is changed in the table with no new login, so the openings below succeed only if it
    // is read at each command and not remembered from the login.
    exec(QStringLiteral("UPDATE USUARIO SET CONTACESSO = 'SIM' WHERE CODUSUARIO = 5"));
    dialogs->clear();
    for (const auto &abre : abridores)
        abre();
    EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->texts().join(" | ").toStdString();
    // The users' register is opened by its menu item and by BtnParametro, which makes 2. The
    // parameters are opened by the menu, Ctrl+F10 and BtnRelAberatas, which makes 3.
    EXPECT_EQ(TelaFalsa::abertas().value("TFrmUsuarios"), 2);
    EXPECT_EQ(TelaFalsa::abertas().value("TFrmParametro"), 3);
}

TEST_F(Principal, TillChecksReadTodaysRowsOfTheSessionCompanyAndThisTill)
{
    registra(QStringLiteral("TFrmOrcamento"), 20);
    registra(QStringLiteral("TF_Baixa"), 34);
    registra(QStringLiteral("TFrmBaixaConta"), 54);
    registra(QStringLiteral("TFrmPgtDuplicata"), 30);
    entra();

    // One way to open a screen that needs an open till. The kind of check does not change the
    // result, only the wording of the refusal.
    struct Abridor {
        const char *nome;
        std::function<void()> abre;
        QString tela;
        ChecagemCaixa checagem;
    };
    // Sales, closing of notes and settlements are each reached in at least two ways, so a shortcut
    // or button that misses the till check is noticed.
    const std::vector<Abridor> abridores{
        {"Ctrl+O", [&] { atalho(Qt::Key_O, Qt::ControlModifier); }, "TFrmOrcamento", ChecagemCaixa::Venda},
        {"BtnGerenciaCaixa", [&] { Ui::click(principal.get(), "BtnGerenciaCaixa"); }, "TFrmOrcamento",
         ChecagemCaixa::Venda},
        {"Pedido de Cliente", [&] { principal->acao(PedidoCliente)->trigger(); }, "TFrmOrcamento", ChecagemCaixa::Venda},
        {"F3", [&] { atalho(Qt::Key_F3); }, "TF_Baixa", ChecagemCaixa::FechaNotas},
        {"SpeedButton7", [&] { Ui::click(principal.get(), "SpeedButton7"); }, "TF_Baixa", ChecagemCaixa::FechaNotas},
        {"Ctrl+F2", [&] { atalho(Qt::Key_F2, Qt::ControlModifier); }, "TFrmBaixaConta", ChecagemCaixa::Quitacao},
        {"SpeedButton8", [&] { Ui::click(principal.get(), "SpeedButton8"); }, "TFrmBaixaConta", ChecagemCaixa::Quitacao},
        {"Ctrl+F3", [&] { atalho(Qt::Key_F3, Qt::ControlModifier); }, "TFrmPgtDuplicata", ChecagemCaixa::Quitacao},
    };
    // The rows must carry the day the main window takes as today; the case dated one day earlier
    // counts as a till not opened.
    const QDate hoje(2026, 12, 13);
    struct Linha {
        QDate data;
        int empresa;
        int caixa;
        // "A" marks the opening of the till and "F" its closing. An empty mark is any other
        // movement and changes nothing, as the case "aberto" shows.
        const char *marca;
    };
    struct Caso {
        const char *nome;
        std::vector<Linha> linhas;
        // The company of the session, which may differ from that of the rows. In the last case the
        // session is in company 2, so the closing row of company 1 must be ignored.
        QString empresaSessao;
        SituacaoCaixa esperada;
    } casos[] = {
        {"sem linhas", {}, "1", SituacaoCaixa::NaoAberto},
        {"aberto", {{hoje, 1, 1, "A"}, {hoje, 1, 1, ""}}, "1", SituacaoCaixa::Aberto},
        {"aberto e fechado", {{hoje, 1, 1, "A"}, {hoje, 1, 1, "F"}}, "1", SituacaoCaixa::Encerrado},
        {"aberto em outra empresa", {{hoje, 2, 1, "A"}}, "1", SituacaoCaixa::NaoAberto},
        {"aberto em outro caixa", {{hoje, 1, 2, "A"}}, "1", SituacaoCaixa::NaoAberto},
        {"aberto ontem", {{hoje.addDays(-1), 1, 1, "A"}}, "1", SituacaoCaixa::NaoAberto},
        {"fechado em outro caixa", {{hoje, 1, 1, "A"}, {hoje, 1, 2, "F"}}, "1", SituacaoCaixa::Aberto},
        {"empresa da sessao", {{hoje, 2, 1, "A"}, {hoje, 1, 1, "F"}}, "2", SituacaoCaixa::Aberto},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nome);
        // Each case must see only its own rows; an "F" left from an earlier one would make the
        // till look closed.
        exec(QStringLiteral("DELETE FROM CAIXA"));
        int codigo = 1;
        for (const Linha &l : c.linhas)
            exec(QStringLiteral("INSERT INTO CAIXA (CODCAIXA, DATA, HORA, CODEMPRESA, PROCESSO, ABERTURA_FECH) "
                                "VALUES (?, ?, '08:00:00', ?, ?, ?)"),
                 {codigo++, l.data, l.empresa, l.caixa, QString::fromLatin1(l.marca)});
        // Writes the session directly, so only the company changes between cases and no new login
        // is needed.
        principal->gravaSessao(QStringLiteral("1"), TestDb::AdminName, c.empresaSessao);
        for (const Abridor &a : abridores) {
            SCOPED_TRACE(a.nome);
            dialogs->clear();
            // The counters run on through all the cases, and three of the ways share
            // TFrmOrcamento, so only the difference around one command says whether it opened.
            const int antes = TelaFalsa::abertas().value(a.tela);
            a.abre();
            const int abriu = TelaFalsa::abertas().value(a.tela) - antes;
            if (c.esperada == SituacaoCaixa::Aberto) {
                EXPECT_EQ(abriu, 1);
                EXPECT_TRUE(dialogs->texts().isEmpty()) << dialogs->last().toStdString();
            } else {
                EXPECT_EQ(abriu, 0);
                // The expected text comes from the same function the window may use, so this
                // proves that the right check and state were chosen, not that the wording is
                // right.
                EXPECT_EQ(dialogs->texts(), QStringList{mensagemCaixa(a.checagem, c.esperada)});
            }
        }
    }
    // Fixes the wording itself: three kinds of check by two refusing states, six texts. The same
    // state is worded differently for a sale and for a settlement.
    EXPECT_EQ(mensagemCaixa(ChecagemCaixa::Venda, SituacaoCaixa::NaoAberto), QStringLiteral("Realize a abertura do Caixa !"));
    EXPECT_EQ(mensagemCaixa(ChecagemCaixa::Venda, SituacaoCaixa::Encerrado), QStringLiteral("Caixa Encerrado !"));
    EXPECT_EQ(mensagemCaixa(ChecagemCaixa::FechaNotas, SituacaoCaixa::NaoAberto), QStringLiteral("Realize a abertura do Caixa !"));
    EXPECT_EQ(mensagemCaixa(ChecagemCaixa::FechaNotas, SituacaoCaixa::Encerrado), QStringLiteral("Caixa já foi fechado..."));
    EXPECT_EQ(mensagemCaixa(ChecagemCaixa::Quitacao, SituacaoCaixa::NaoAberto), QStringLiteral("Caixa não foi aberto ainda..."));
    EXPECT_EQ(mensagemCaixa(ChecagemCaixa::Quitacao, SituacaoCaixa::Encerrado), QStringLiteral("Caixa já foi fechado..."));

    // "Pedido de Cliente" frees the sale screen, "Vendas/ Orçamento" keeps it;
    // both hand over the new-document switch of PARAMETROS.
    QString erro;
    ASSERT_TRUE(DM->gravaParametro(QStringLiteral("NOVOREGISTRO"), QStringLiteral("SIM"), &erro));
    // Emptied first, so that the "NAO" found below must have been written by this opening.
    textosPrincipal().NotaConferencia.clear();
    // Taken as a base because the cases above have already freed this screen through "Pedido de
    // Cliente".
    const int liberadas = TelaFalsa::liberadas().value("TFrmOrcamento");
    // Passes the till check only because the last case left an open till for the session's
    // company. A new case added after it must leave the till open as well.
    principal->acao(Vendas)->trigger();
    EXPECT_EQ(TelaFalsa::liberadas().value("TFrmOrcamento"), liberadas);
    EXPECT_EQ(textosPrincipal().NotaConferencia, QStringLiteral("NAO"));
    EXPECT_TRUE(textosPrincipal().NovoRegistroAutomatico);
    principal->acao(PedidoCliente)->trigger();
    // Exactly one more than the base: the opening from "Vendas/ Orçamento" added none.
    EXPECT_EQ(TelaFalsa::liberadas().value("TFrmOrcamento"), liberadas + 1);

    // A till number that is not a number is a configuration fault, said plainly.
    ASSERT_TRUE(DM->gravaParametro(QStringLiteral("INDICE"), QStringLiteral("X1"), &erro));
    dialogs->clear();
    principal->acao(QuitacaoFinanceiro)->trigger();
    EXPECT_TRUE(dialogs->last().startsWith(QStringLiteral("Número do caixa inválido"))) << dialogs->last().toStdString();
}

TEST_F(Principal, OneDirectEntryItemPerAccountKindRebuiltAtEveryLogin)
{
    // Removes the kinds already in the database, so the two menus can be compared with complete
    // lists.
    exec(QStringLiteral("DELETE FROM ESPECIE_CONTA"));
    // Code, account type, description and counterpart. Type 1 goes to the accounts payable and
    // type 2 to the receivable; the null counterpart of kind 4 is used further down.
    const QVariantList kinds[] = {
        {1, 1, "Duplicatas de Fornecedor", "Fornecedor"},
        {2, 1, "Fretes", "Transportadora"},
        {3, 2, "Duplicatas de Clientes", "Cliente"},
        {4, 2, "Diversos & Outros", QVariant()},
        {5, 1, "Vales", "Funcionario"},
    };
    for (const QVariantList &k : kinds)
        exec(QStringLiteral("INSERT INTO ESPECIE_CONTA (EC_CODIGO, EC_COD_TIPO_CONTA, EC_DESCRICAO, EC_VINCULACAO) "
                            "VALUES (?, ?, ?, ?)"),
             k);
    entra();
    auto itens = [this](const QString &menu) {
        QStringList textos;
        // Reads the tool tip because the caption has its ampersands doubled: the tip is "Diversos
        // & Outros" while the text is "Diversos && Outros".
        for (QAction *a : principal->menu(menu)->actions())
            textos << a->toolTip();
        return textos;
    };
    // Kinds 1, 2 and 5 are of type 1, so "Vales" must follow "Fretes" although two kinds of the
    // other type lie between them.
    EXPECT_EQ(itens("Financeiro > Contas a Pagar"), (QStringList{"Duplicatas de Fornecedor", "Fretes", "Vales"}));
    EXPECT_EQ(itens("Financeiro > Contas a Receber"), (QStringList{"Duplicatas de Clientes", "Diversos & Outros"}));
    // In a Qt menu a single & marks the access key and is not shown, so it has to be doubled to
    // appear.
    EXPECT_EQ(principal->menu("Financeiro > Contas a Receber")->actions().at(1)->text(), QStringLiteral("Diversos && Outros"));

    // Without the direct finance entry the items are disabled; the click
    // still sets the four account-kind texts.
    QAction *fretes = principal->acao(QStringLiteral("Financeiro > Contas a Pagar > Fretes"));
    ASSERT_TRUE(fretes);
    EXPECT_FALSE(fretes->isEnabled());
    // Called directly because triggering the disabled item would do nothing. The description is
    // enough to find the row: "Fretes" gives kind 2, type 1 and counterpart "Transportadora".
    principal->EspecieContaMenuClick(QStringLiteral("Fretes"));
    EXPECT_EQ(textosPrincipal().CodEspecieConta, QStringLiteral("2"));
    EXPECT_EQ(textosPrincipal().CodTipoConta, QStringLiteral("1"));
    EXPECT_EQ(textosPrincipal().SituacaoConta, QStringLiteral("Nao Paga"));
    EXPECT_EQ(textosPrincipal().VinculacaoConta, QStringLiteral("Transportadora"));

    const QStringList partes{"Fornecedor", "Transportadora", "Funcionario", "Cliente", "Venda"};
    QStringList campos;
    // Each part gives an edit and a lookup, such as DBEditCliente and DBLookupCliente, ten names
    // in all. The fake screen must hold every one, since the hook below uses what it finds without
    // a null check.
    for (const QString &p : partes)
        campos << QStringLiteral("DBEdit") + p << QStringLiteral("DBLookup") + p;
    registra(QStringLiteral("TFrmContaGenerica"), 51, comEdits(campos));
    ASSERT_TRUE(fretes->isEnabled());
    QString titulo;
    QStringList ativos;
    // Runs as the fake screen opens, so it sees the title and fields just as the main window left
    // them for the user.
    TelaFalsa::aoAbrir() = [&](TelaFalsa *tela) {
        titulo = tela->windowTitle();
        ativos.clear();
        for (const QString &c : campos) {
            auto *e = tela->findChild<QLineEdit *>(c);
            if (e->isEnabled()) {
                ativos << c;
                EXPECT_EQ(e->palette().color(QPalette::Base), QColor(Qt::white)) << c.toStdString();
            } else {
                // A disabled field must be light blue and an enabled one white, so the background
                // is checked together with the state for all ten.
                EXPECT_EQ(e->palette().color(QPalette::Base), QColor(0xA6, 0xCA, 0xF0)) << c.toStdString();
            }
        }
    };
    fretes->trigger();
    EXPECT_EQ(titulo, QStringLiteral("Fretes"));
    // Only the pair named by the counterpart is enabled; the other eight fields are off.
    EXPECT_EQ(ativos, (QStringList{"DBEditTransportadora", "DBLookupTransportadora"}));
    // A kind without a counterpart leaves the party fields as they were.
    principal->acao(QStringLiteral("Financeiro > Contas a Receber > Diversos & Outros"))->trigger();
    EXPECT_EQ(titulo, QStringLiteral("Diversos & Outros"));
    // The screen is the same kept instance, and this kind has a null counterpart, so the pair
    // enabled for "Fretes" is still on.
    EXPECT_EQ(ativos, (QStringList{"DBEditTransportadora", "DBLookupTransportadora"}));
    EXPECT_EQ(textosPrincipal().CodEspecieConta, QStringLiteral("4"));
    EXPECT_EQ(TelaFalsa::criadas().value("TFrmContaGenerica"), 1);

    // A change of user rebuilds the lists: one item per row, no duplicates.
    exec(QStringLiteral("INSERT INTO ESPECIE_CONTA (EC_CODIGO, EC_COD_TIPO_CONTA, EC_DESCRICAO, EC_VINCULACAO) "
                        "VALUES (6, 2, 'Cheques', 'Cliente')"));
    // Must be set before the click: the login runs as a modal dialog, and the click returns only
    // after it has closed.
    quandoModal([](QWidget *w) { tenta(w, TestDb::AdminName, TestDb::AdminPassword); });
    Ui::click(principal.get(), QStringLiteral("SpeedButton6"));
    EXPECT_EQ(itens("Financeiro > Contas a Receber"),
              (QStringList{"Duplicatas de Clientes", "Diversos & Outros", "Cheques"}));
    // Appending to the old list instead of rebuilding it would give six items here.
    EXPECT_EQ(itens("Financeiro > Contas a Pagar").size(), 3);
    // The new item is enabled at once, since the direct entry screen was registered before the
    // menus were rebuilt.
    EXPECT_TRUE(principal->acao(QStringLiteral("Financeiro > Contas a Receber > Cheques"))->isEnabled());
}

TEST_F(Principal, PurgesOfTheTillsSalesInProgressAskFirst)
{
    // Adds four rows, one in each of AUXILIO and COMISSAO and two in AUXILIOVENDA. The same coupon
    // is the text "000123" in one table and the number 123 in another.
    auto semeia = [this] {
        TestDb::insereLinha(QStringLiteral("AUXILIO"), {{"CODIGO", 1}, {"NUMERO_CUPOM", "000123"}});
        TestDb::insereLinha(QStringLiteral("AUXILIOVENDA"), {{"CODIGO", 1}, {"COD_ID", 1}, {"NUMERO", 1}});
        TestDb::insereLinha(QStringLiteral("AUXILIOVENDA"), {{"CODIGO", 1}, {"COD_ID", 2}, {"NUMERO", 2}});
        TestDb::insereLinha(QStringLiteral("COMISSAO"), {{"NRCUPOM", 123}});
    };
    // Adds up the rows of the three tables, so 4 means untouched and 0 means wholly purged.
    // RDB$DATABASE holds exactly one row in Firebird, which makes the query return a single sum.
    auto linhas = [this] {
        return scalar("SELECT (SELECT COUNT(*) FROM AUXILIO) + (SELECT COUNT(*) FROM AUXILIOVENDA) + "
                      "(SELECT COUNT(*) FROM COMISSAO) FROM RDB$DATABASE")
            .toInt();
    };
    semeia();
    entra();
    QAction *indexar = principal->acao(QStringLiteral("Utilitários > Indexar"));

    // "Não" comes first, on the seeded rows; the same rows then serve for the "Sim" that follows.
    dialogs->answerNo();
    indexar->trigger();
    EXPECT_EQ(dialogs->texts(), QStringList{TFrmPrincipal::perguntaExclusaoTemporarias()});
    EXPECT_EQ(linhas(), 4);

    dialogs->clear();
    dialogs->answerYes();
    indexar->trigger();
    EXPECT_EQ(linhas(), 0);
    // The bar and its label are for the time of the purge only and must be hidden again at its
    // end.
    EXPECT_FALSE(principal->ProgressBar1->isVisible());
    EXPECT_FALSE(principal->LBMensagemlimpezaCadastro->isVisible());
    // The question is the only dialog: a finished purge adds no message of its own.
    EXPECT_EQ(dialogs->texts().size(), 1);

    // The backup offers the purge and goes on either way.
    registra(QStringLiteral("TFrmBeckup"), 26);
    QAction *backup = principal->acao(QStringLiteral("Utilitários > Backup"));
    // The item is enabled by the registration just made; if it were not, the triggers below would
    // do nothing.
    ASSERT_TRUE(backup->isEnabled());
    // The purge above emptied the tables, so the rows are put back for the backup's own question.
    semeia();
    dialogs->clear();
    dialogs->answerNo();
    backup->trigger();
    // The question says what each answer does; "Não" still makes the backup.
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->shown()[0].text, TFrmPrincipal::perguntaExclusaoAntesDoBackup());
    EXPECT_TRUE(dialogs->shown()[0].text.endsWith(QStringLiteral("Não: faz o backup sem excluir nada.")));
    EXPECT_EQ(linhas(), 4);
    // The rows are still there and the screen has opened, so "Não" refused the purge without
    // stopping the backup.
    EXPECT_EQ(TelaFalsa::abertas().value("TFrmBeckup"), 1);
    dialogs->answerYes();
    backup->trigger();
    EXPECT_EQ(linhas(), 0);
    EXPECT_EQ(TelaFalsa::abertas().value("TFrmBeckup"), 2);
    // Both queued answers have been used, which shows that the question was put each time and not
    // only at the first backup.
    EXPECT_FALSE(dialogs->pendingAnswers());
}

TEST_F(Principal, ExitAsksOnlyFromTheSpeedBarAndTheSairMenu)
{
    entra();
    // Answering "Não" keeps the window open, so the same window can go on to try the other ways
    // out.
    dialogs->answerNo();
    Ui::click(principal.get(), QStringLiteral("BtnSair"));
    ASSERT_EQ(dialogs->shown().size(), 1u);
    EXPECT_EQ(dialogs->shown()[0].text, QStringLiteral("Deseja sair do Sistema Vendral ?"));
    // Compared letter by letter, including the space at the end.
    EXPECT_EQ(dialogs->shown()[0].title, QStringLiteral("Finalizando Vendral !!! "));
    EXPECT_TRUE(principal->isVisible());
    dialogs->answerNo();
    principal->acao(QStringLiteral("Sair"))->trigger();
    // The list is not cleared between the two ways, so a count of 2 means that one more question
    // was asked.
    EXPECT_EQ(dialogs->shown().size(), 2u);
    EXPECT_TRUE(principal->isVisible());

    // Ctrl+Z of Cadastros ends without asking.
    atalho(Qt::Key_Z, Qt::ControlModifier);
    // The count stays at 2, so no question came up. No answer is queued for one either.
    EXPECT_EQ(dialogs->shown().size(), 2u);
    // Tells a program that has ended from a window that is merely hidden, which the next check
    // alone could not do.
    EXPECT_TRUE(principal->encerrado());
    EXPECT_FALSE(principal->isVisible());
}

TEST_F(Principal, ShiftF8FindsASaleByItsControlNumber)
{
    // The only sale the test adds, so 15 is the number that must be found and 99 one that must
    // not.
    TestDb::insereLinha(QStringLiteral("ORCAMENTO"), {{"CODORCAMENTO", 15}});
    entra();
    // Without the sale screen the hidden shortcut does nothing.
    atalho(Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_TRUE(dialogs->shown().empty());

    registra(QStringLiteral("TFrmOrcamento"), 20);
    // An unknown number, text that is no number and an empty answer must all end in the same "not
    // found" message, not in a database error.
    for (const char *codigo : {"99", "abc", ""}) {
        SCOPED_TRACE(codigo);
        dialogs->clear();
        dialogs->answerText(QString::fromLatin1(codigo));
        atalho(Qt::Key_F8, Qt::ShiftModifier);
        // Two dialogs per try: the request for the code and then the message. The assertion guards
        // the reading of the first entry.
        ASSERT_EQ(dialogs->shown().size(), 2u);
        EXPECT_EQ(dialogs->shown()[0].title, QStringLiteral("Vendral - Pesquisa por Controle"));
        EXPECT_EQ(dialogs->shown()[0].text, QStringLiteral("Digite o código"));
        EXPECT_EQ(dialogs->last(), QStringLiteral("Orçamento/ Venda não encontrado!!"));
    }
    EXPECT_EQ(TelaFalsa::abertas().value("TFrmOrcamento"), 0);
    // Set to true beforehand so that the false below proves the search itself turned it off; an
    // existing sale is to be shown, not a new one begun.
    textosPrincipal().NovoRegistroAutomatico = true;
    dialogs->answerText(QStringLiteral("15"));
    atalho(Qt::Key_F8, Qt::ShiftModifier);
    EXPECT_EQ(TelaFalsa::abertas().value("TFrmOrcamento"), 1);
    EXPECT_FALSE(textosPrincipal().NovoRegistroAutomatico);
    // The sale found is handed over through the main window's own table, which must stand on row
    // 15.
    EXPECT_EQ(principal->IBTOrcamentoCODORCAMENTO.toInt(), 15);

    // The button grant 17 of the main window comes first.
    exec(QStringLiteral("UPDATE USUARIO_BOTOES SET DISPONIVEL = 'NAO' WHERE CODIGO_USUARIO = 1 AND CODTELA = 2 "
                        "AND TAG_BOTAO = 17"));
    dialogs->clear();
    atalho(Qt::Key_F8, Qt::ShiftModifier);
    // The refusal is the only text recorded, so the request for the code was never shown. The
    // grant is therefore checked before the user is asked anything.
    EXPECT_EQ(dialogs->texts(), QStringList{semPermissao(TestDb::AdminName)});
}

TEST_F(Principal, UtilitiesAndFinanceCommands)
{
    entra();
    // Calculator: the Windows folder's CALC.EXE when present, else System32's.
    QStringList iniciados;
    bool inicia = false;
    // Replaces the function that starts programs, so nothing is really run: the path is recorded
    // and the result is whatever inicia holds at that moment.
    TFrmPrincipal::iniciaPrograma() = [&](const QString &p) {
        iniciados << p;
        return inicia;
    };
    atalho(Qt::Key_F11, Qt::ControlModifier);
    // The Windows folder has no CALC.EXE yet, so one single start is tried, with the System32
    // path.
    EXPECT_EQ(iniciados, QStringList{Config::localPath("c:\\windows\\System32\\CALC.EXE")});
    EXPECT_TRUE(dialogs->last().startsWith(QStringLiteral("Não foi possível iniciar a calculadora")));
    QDir().mkpath(folder() + "/C/WINDOWS");
    QFile calc(folder() + "/C/WINDOWS/CALC.EXE");
    ASSERT_TRUE(calc.open(QIODevice::WriteOnly));
    // An empty file is enough, because the choice between the two paths depends only on the file
    // being there.
    calc.close();
    inicia = true;
    dialogs->clear();
    principal->acao(QStringLiteral("Utilitários > Calculadora"))->trigger();
    EXPECT_EQ(iniciados.last(), Config::localPath("C:\\WINDOWS\\CALC.EXE"));
    EXPECT_TRUE(dialogs->shown().empty());
    // The earlier function holds references to local variables of this test, so it must be
    // replaced before they go out of scope.
    TFrmPrincipal::iniciaPrograma() = [](const QString &) { return false; };

    // Options that only say where to go.
    principal->acao(QStringLiteral("Vendas/Compras > Lançamento de Vendas... > Relatório de Devoluções"))->trigger();
    // The message is matched exactly as the program writes it, odd spelling included.
    EXPECT_EQ(dialogs->last(), QStringLiteral("Opção não devinida, Utilize o Relatório devolução de entrada"));
    principal->acao(QStringLiteral("Vendas/Compras > Entrada de Mercadorias > Devolução de Mercadorias"))->trigger();
    EXPECT_EQ(dialogs->last(), QStringLiteral("Opção não devinida, Utilize a Transação devolução de entrada"));

    // The restore form gets the folders of PARAMETROS.
    QString erro;
    ASSERT_TRUE(DM->gravaParametros({{"LOCALBEKUP", "C:\\VENDRAL2\\BACKUP"}, {"LOCALRESTORE", "C:\\VENDRAL2\\REST"}},
                                    &erro));
    // The fake gets two edits under the names the main window looks for: Edit1 takes the backup
    // folder and Edit2 the restore folder.
    registra(QStringLiteral("TFrmBeckupRestore"), 26, comEdits({"Edit1", "Edit2"}));
    QStringList pastas;
    TelaFalsa::aoAbrir() = [&](TelaFalsa *t) {
        pastas << t->findChild<QLineEdit *>("Edit1")->text() << t->findChild<QLineEdit *>("Edit2")->text();
    };
    principal->acao(QStringLiteral("Utilitários > Restaurar Backup"))->trigger();
    EXPECT_EQ(pastas, (QStringList{"C:\\VENDRAL2\\BACKUP", "C:\\VENDRAL2\\REST"}));
    // Without this the hook would run again for the bank-slip screen, which has no Edit1 or Edit2,
    // and would use a null pointer.
    TelaFalsa::aoAbrir() = {};

    // The bank-slip return goes by the grant of the financial reports (52).
    registra(QStringLiteral("TFrmRetornoBoletoBanco"), 0);
    QAction *retorno = principal->acao(QStringLiteral("Financeiro > Retorno Boleto Bancário"));
    // The cases run in this order on the same rows, each building on the one before: granted,
    // refused, a second row added, all rows deleted. Moving one changes what the others test.
    struct Caso {
        const char *sql;
        QString mensagem; // empty: opens (or, with `abre` false, silence)
        bool abre;
    } casos[] = {
        {"UPDATE USUARIO_TELA SET DISPONIVEL = 'SIM' WHERE USU_CODUSUARIO = 1 AND CODTELA = 52", {}, true},
        {"UPDATE USUARIO_TELA SET DISPONIVEL = 'NAO' WHERE USU_CODUSUARIO = 1 AND CODTELA = 52",
         semPermissao(TestDb::AdminName), false},
        {"INSERT INTO USUARIO_TELA (USU_TELA_CODIGO, USU_CODUSUARIO, CODTELA, DISPONIVEL) VALUES (999, 1, 52, 'SIM')",
         {}, false},
        {"DELETE FROM USUARIO_TELA WHERE USU_CODUSUARIO = 1 AND CODTELA = 52",
         QStringLiteral("Usuário sem Acesso definido para esta tela: ADMIN sem permissão !"), false},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.sql);
        exec(QString::fromLatin1(c.sql));
        dialogs->clear();
        const int antes = TelaFalsa::abertas().value("TFrmRetornoBoletoBanco");
        retorno->trigger();
        // The third case leaves two rows for user and screen. The command then neither opens nor
        // says anything, which is why the table holds both a message and a flag.
        EXPECT_EQ(TelaFalsa::abertas().value("TFrmRetornoBoletoBanco") - antes, c.abre ? 1 : 0);
        EXPECT_EQ(dialogs->texts(), c.mensagem.isEmpty() ? QStringList() : QStringList{c.mensagem});
    }
}

TEST_F(Principal, ShowingTheWindowReadsConfpIniOnce)
{
    // The window made by the fixture is destroyed first, so that the one under test is created
    // after the file has been written.
    principal.reset();
    {
        IniFile ini(Config::confpPath());
        // Only two of the folders are given, at places 0 and 5 of the list; the others have to
        // come out with their default.
        ini.setValue("TEF", "TEF_DIAL_REQ", "C:\\TEF_DIAL\\REQ\\");
        ini.setValue("TEF", "HIPER_RESP", "D:\\HIPER\\RESP\\");
        ini.setValue("CONFIG", "QTD_LINHA_ORCAMENTO", "33");
        ASSERT_TRUE(ini.save());
    }
    principal = std::make_unique<TFrmPrincipal>();
    // A new window takes no input until someone has logged in, and this test never logs in.
    EXPECT_FALSE(principal->isEnabled());
    EXPECT_TRUE(principal->windowState() & Qt::WindowMaximized);
    principal->show();
    // The size is asserted first because the lines below read the list by position.
    ASSERT_EQ(textosPrincipal().PastasTEF.size(), 8);
    EXPECT_EQ(textosPrincipal().PastasTEF[0], QStringLiteral("C:\\TEF_DIAL\\REQ\\"));
    // A folder missing from the file falls back to "C:\".
    EXPECT_EQ(textosPrincipal().PastasTEF[1], QStringLiteral("C:\\"));
    EXPECT_EQ(textosPrincipal().PastasTEF[5], QStringLiteral("D:\\HIPER\\RESP\\"));
    EXPECT_EQ(textosPrincipal().QtdLinhaOrcamento, QStringLiteral("33"));
    EXPECT_FALSE(principal->StatusBar2->texto(1).isEmpty());

    // With the file gone, a second reading would give the defaults, so the 33 still found after
    // hiding and showing proves that this window did not read again.
    QFile::remove(Config::confpPath());
    principal->hide();
    principal->show();
    EXPECT_EQ(textosPrincipal().QtdLinhaOrcamento, QStringLiteral("33"));
    principal.reset();
    // The once-only rule holds for each window: a new one reads again, finds no file and takes 999
    // lines and eight times "C:\".
    principal = std::make_unique<TFrmPrincipal>();
    principal->show();
    EXPECT_EQ(textosPrincipal().QtdLinhaOrcamento, QStringLiteral("999"));
    EXPECT_EQ(textosPrincipal().PastasTEF, QStringList(8, QStringLiteral("C:\\")));
}

TEST_F(Principal, AccentCleaningOfTheRegistersReportsWhenDone)
{
    entra();
    // The doubled quote is SQL's way to store a single one, so the name in the table is JOÃO
    // D'ÁVILA.
    exec(QStringLiteral("INSERT INTO CLIENTE (COD_CLI, NOME_CLI, CIDADE) VALUES (50, 'JOÃO D''ÁVILA', 'SÃO PAULO')"));
    dialogs->clear();
    principal->acao(QStringLiteral("Utilitários > Retira Acento dos Cadastros para NFE"))->trigger();
    EXPECT_EQ(dialogs->last(), QStringLiteral("Operacao Concluida !!!"));
    // Accented letters become plain ones and the apostrophe stays, so the cleaning must write the
    // name back without breaking on the quote.
    EXPECT_EQ(scalar(QStringLiteral("SELECT NOME_CLI FROM CLIENTE WHERE COD_CLI = 50")).toString(), QStringLiteral("JOAO D'AVILA"));
    // A second column of the same row shows that the cleaning is not limited to the name.
    EXPECT_EQ(scalar(QStringLiteral("SELECT CIDADE FROM CLIENTE WHERE COD_CLI = 50")).toString(), QStringLiteral("SAO PAULO"));
    EXPECT_FALSE(Ui::find<QWidget>(principal.get(), QStringLiteral("ProgressBar1"))->isVisible());
}
