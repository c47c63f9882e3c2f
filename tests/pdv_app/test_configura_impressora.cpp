// "Configura Impressora Fiscal" from the till's main window, as the program
// installs it: the wait banner while it works, the printer recorded, and the
// fiscal gate of a Bematech till open afterwards.
#include "PdvTest.h"
#include "Telas.h"

#include "fiscal/logic/BematechApi.h"
#include "pos/fiscalmenu/logic/ConfiguraEcf.h"
#include "pos/fiscalmenu/logic/PortaoFiscal.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace {

// Boxes answered by script that also note whether the banner was up.
class CaixasComFaixa : public ScriptedDialogs {
public:
    std::function<void()> aoMostrar;
    void show(Dialogs::Kind kind, const QString &title, const QString &text, QWidget *parent) override
    {
        ScriptedDialogs::show(kind, title, text, parent);
        if (aoMostrar)
            aoMostrar();
    }
};

} // namespace

TEST_F(PdvTest, ConfiguringThePrinterFromTheMainWindowRecordsItUnderTheBanner)
{
    impressora(Pdv::ImpressoraBematech);
    instalaPassosFiscaisPdv();
    ASSERT_TRUE(QDir(folder()).mkpath(QStringLiteral("MFD")));
    const QString programa = folder() + QStringLiteral("/programa");
    ASSERT_TRUE(QDir().mkpath(programa));
    for (const Pdv::ArquivoPaf &a : Pdv::arquivosMd5()) {
        QFile f(programa + QLatin1Char('/') + a.arquivo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(a.arquivo.toLatin1());
    }
    Pdv::usaPastaInstalacao(programa);
    struct Volta {
        ~Volta() { Pdv::usaPastaInstalacao(QString()); }
    } volta;
    entra();
    auto caixas = std::make_shared<CaixasComFaixa>();
    Dialogs::setProvider(caixas);
    QStringList faixa;
    caixas->aoMostrar = [&] {
        faixa << (principal->BtnMsn_Configuracao->isVisible() ? principal->BtnMsn_Configuracao->text() : QString());
    };
    QAction *configura = principal->acao(QStringLiteral("Vendas: (PAF/ECF/TEF) > PDV > Configura Impressora Fiscal"));
    ASSERT_NE(configura, nullptr);
    ASSERT_TRUE(configura->isVisible());
    ASSERT_TRUE(configura->isEnabled());

    configura->trigger();

    ASSERT_EQ(caixas->texts().size(), 4);
    EXPECT_EQ(caixas->texts().last(), QStringLiteral("Dados Gravados com sucesso !!! "));
    EXPECT_EQ(faixa, QStringList(4, Pdv::TFrmPrincipal::TextoAguarde));
    EXPECT_FALSE(principal->BtnMsn_Configuracao->isVisible());
    char serie[21] = {};
    Pdv::bematech()->Bematech_FI_NumeroSerieMFD(serie);
    EXPECT_EQ(DM->parametro(QStringLiteral("R1_NUMERO_FABRICACAO")).toString(), QString::fromLatin1(serie).trimmed());
    EXPECT_TRUE(QFile::exists(folder() + QStringLiteral("/MFD/md5_relacao.TXT")));

    caixas->clear();
    Pdv::estadoPdv() = Pdv::EstadoPdv();
    Pdv::liberadoPeloFiscal(Pdv::OrigemPortao::Principal);
    EXPECT_FALSE(Pdv::estadoPdv().bloqueado());
    EXPECT_EQ(caixas->texts(), QStringList());
    Dialogs::setProvider(dialogs);
}

// A new Bematech till, its printer not yet registered: the gate's message
// says where the printer is registered, and that menu item is there.
TEST_F(PdvTest, ANewBematechTillIsToldWhereToRegisterItsPrinter)
{
    impressora(Pdv::ImpressoraBematech);
    instalaPassosFiscaisPdv();
    entra();
    parametros({{QStringLiteral("R1_NUMERO_FABRICACAO"), QString()}, {QStringLiteral("R1_PAF_GT"), QString()}});
    Pdv::estadoPdv() = Pdv::EstadoPdv();
    dialogs->clear();
    Pdv::VerificaGtSerie(Pdv::OrigemPortao::Principal);
    ASSERT_EQ(dialogs->texts().size(), 1);
    const QString mensagem = dialogs->texts().first();
    EXPECT_TRUE(mensagem.contains(Pdv::ondeRegistrarImpressora())) << mensagem.toStdString();
    EXPECT_TRUE(Pdv::estadoPdv().bloqueado());
    // The path named, menu by menu as the cashier reads them.
    const QString caminho = Pdv::ondeRegistrarImpressora().section(QStringLiteral("use o menu "), 1).chopped(2);
    auto *barra = principal->findChild<QMenuBar *>();
    ASSERT_NE(barra, nullptr);
    QList<QAction *> nivel = barra->actions();
    QAction *configura = nullptr;
    for (const QString &parte : caminho.split(QStringLiteral(" > "))) {
        configura = nullptr;
        for (QAction *a : std::as_const(nivel))
            if (a->text().remove(QLatin1Char('&')) == parte)
                configura = a;
        ASSERT_NE(configura, nullptr) << parte.toStdString();
        if (configura->menu())
            nivel = configura->menu()->actions();
    }
    EXPECT_EQ(configura->menu(), nullptr);
    EXPECT_TRUE(configura->isVisible());
    EXPECT_TRUE(configura->isEnabled());
}
