// "Configura Impressora Fiscal" from the till's main window, as the program
// installs it: the wait banner while it works, the printer recorded, and the
// fiscal gate of a Bematech till open afterwards.
#include "PdvTest.h"
#include "Telas.h"

#include "fiscal/logic/BematechApi.h"
#include "pos/logic/ConfiguraEcf.h"
#include "pos/logic/PortaoFiscal.h"

#include <QAction>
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
