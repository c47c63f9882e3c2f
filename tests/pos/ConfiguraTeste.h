#pragma once
// A till whose installation folder holds the program files of the MD5 list
// (the executables named as on this system, the libraries as listed), with
// the MFD folder and the PAF signing key installed, and the fiscal menu
// made without being shown, as "Configura Impressora Fiscal" makes it.
#include "VendaTeste.h"

#include "core/Config.h"
#include "core/IniFile.h"
#include "fiscal/logic/AssinaturaEad.h"
#include "pos/fiscalmenu/logic/ConfiguraEcf.h"
#include "pos/fiscalmenu/logic/MenuFiscal.h"
#include "pos/fiscalmenu/logic/PortaoFiscal.h"
#include "pos/fiscalmenu/screens/TFrmVendralPed.h"
#include "support/ScriptedDialogs.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>

namespace ConfiguraTeste {

class Base : public VendaTeste::Base {
protected:
    void SetUp() override
    {
        VendaTeste::Base::SetUp();
        ASSERT_TRUE(QDir(folder()).mkpath(QStringLiteral("MFD")));
        ASSERT_TRUE(QDir(folder()).mkpath(QStringLiteral("programa")));
        for (const Pdv::ArquivoPaf &a : Pdv::arquivosMd5())
            instala(a.arquivo);
        Pdv::usaPastaInstalacao(pastaPrograma());
        Pdv::passosFiscais().verificaGtSerie = [](Pdv::OrigemPortao o) { Pdv::VerificaGtSerie(o); };
        menu = std::make_unique<TFrmVendralPed>();
        dialogs->clear();
    }
    void TearDown() override
    {
        menu.reset();
        Pdv::usaPastaInstalacao(QString());
        Pdv::passosFiscais() = Pdv::PassosFiscais();
        Pdv::ArquivoEAD().clear();
        VendaTeste::Base::TearDown();
    }

    QString pastaPrograma() const { return folder() + QStringLiteral("/programa"); }

    // The installed name of a listed file: the executables without ".EXE".
    static QString nomeInstalado(const QString &listado)
    {
        return listado.endsWith(QLatin1String(".EXE")) ? listado.chopped(4) : listado;
    }
    static QByteArray conteudo(const QString &listado, int versao = 1)
    {
        return QStringLiteral("programa %1 versao %2\n").arg(listado).arg(versao).toUtf8();
    }
    void instala(const QString &listado, int versao = 1)
    {
        QFile f(pastaPrograma() + QLatin1Char('/') + nomeInstalado(listado));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(conteudo(listado, versao));
    }
    static QString md5(const QByteArray &b)
    {
        return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex().toUpper());
    }

    // The printer of `tipo` with another model than the vendor's usual one.
    void impressoraModelo(int tipo, const QString &modelo, const QString &serie)
    {
        parametros({{QStringLiteral("TIPOIMPRES"), tipo}});
        Pdv::impressoraCaixa().fecha();
        QDir(pastaEcf()).removeRecursively();
        {
            Ecf::EmuladorEcf ecf(pastaEcf());
            QString erro;
            ASSERT_TRUE(ecf.cria(static_cast<Ecf::Fabricante>(tipo), serie, &erro, modelo)) << erro.toStdString();
        }
        QString erro;
        ASSERT_TRUE(Pdv::impressoraCaixa().abre(tipo, pastaEcf(), &erro)) << erro.toStdString();
    }

    // The signing key of the fiscal files (its public half in NEXT).
    void instalaAssinatura()
    {
        const QString chave = folder() + QStringLiteral("/paf.pem");
        QProcess p;
        p.start(QStringLiteral("openssl"), {QStringLiteral("genrsa"), QStringLiteral("-out"), chave, QStringLiteral("1024")});
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_TRUE(QFile::setPermissions(chave, QFile::ReadOwner | QFile::WriteOwner));
        IniFile ini(Config::settingsPath());
        ini.setValue(QStringLiteral("PAF"), QStringLiteral("CHAVE"), QStringLiteral("paf.pem"));
        ASSERT_TRUE(ini.save());
        Ecf::ChaveEad k;
        QString erro;
        ASSERT_TRUE(k.le(chave, &erro)) << erro.toStdString();
        publica = k.chavePublica();
        exec(QStringLiteral("UPDATE NEXT SET CHAVE_PUBLICA = ?"), {publica});
    }

    // "Configura Impressora Fiscal" as the main window runs it.
    void configura()
    {
        menu->PAF_Configura_Impressora->click();
    }

    // The columns of the one row of `tabela` (empty map: no row).
    static QVariantMap linha(QSqlDatabase db, const QString &tabela, const QStringList &colunas)
    {
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + tabela))
            << tabela.toStdString();
        QVariantMap m;
        if (q.next())
            for (const QString &c : colunas)
                m.insert(c, q.value(c).isNull() ? QVariant() : QVariant(q.value(c).toString()));
        EXPECT_FALSE(q.next()) << "more than one row in " << tabela.toStdString();
        return m;
    }

    QStringList memo() const
    {
        const QString t = menu->Memo1->toPlainText();
        return t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'));
    }

    std::unique_ptr<TFrmVendralPed> menu;
    QString publica;
};

} // namespace ConfiguraTeste
