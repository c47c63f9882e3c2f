#pragma once
// Fixture for the till's start-up, main window and login: the window as
// start-up builds it (disabled, not yet shown), the emulated printer in the
// program folder ("ECF"), users with hashed passwords, a computer clock that
// records what it is asked, the log kept, and stand-in screens for the
// registry.
#include "core/Clock.h"
#include "core/DataModule.h"
#include "core/PasswordHash.h"
#include "core/Permissoes.h"
#include "core/RelogioMaquina.h"
#include "core/Sessao.h"
#include "fiscal/logic/EmuladorEcf.h"
#include "fiscal/logic/RelogioEcf.h"
#include "pos/sale/logic/EstadoPdv.h"
#include "pos/sale/logic/ImpressoraCaixa.h"
#include "pos/sale/logic/RetornoBematech.h"
#include "pos/sale/screens/TFrmLoginPdv.h"
#include "support/ImprimeTexto.h"
#include "support/RelogioDeTeste.h"
#include "support/TestDb.h"
#include "support/Ui.h"
#include "ui/program/RegistroTelas.h"
#include "vendral1/TFrmPrincipal.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <ostream>

// A screen that counts its openings and closes itself; its screen code is
// one the administrator is granted (the sale document's).
class TelaDeTeste : public QDialog {
public:
    TelaDeTeste(QWidget *parent, const QString &classe) : QDialog(parent)
    {
        setObjectName(classe);
        setTag(this, 20);
    }
    static int &abertas()
    {
        static int n = 0;
        return n;
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        ++abertas();
        QTimer::singleShot(0, this, &QDialog::accept);
    }
};

class PdvTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        TFrmLogin::zeraTentativas();
        TelaDeTeste::abertas() = 0;
        // Screens a test registers (a whole program's list too) are gone
        // again after it, so the next test starts from the same list.
        m_telasAntes = RegistroTelas::classes();
        Pdv::estadoEcf() = Pdv::EstadoEcf();
        Pdv::estadoPdv() = Pdv::EstadoPdv();
        relogio = std::make_shared<RelogioDeTeste>();
        setRelogioMaquina(relogio);
        // The printer's clock stands still unless a test sets it.
        Ecf::Relogio::usaCorrido([] { return qint64(0); });
        // The till's printer as installed: a Bematech (the parameters' own).
        criaImpressora(Pdv::ImpressoraBematech);
        log().clear();
        m_manipuladorAnterior = qInstallMessageHandler(&PdvTest::guardaLog);
    }
    void TearDown() override
    {
        qInstallMessageHandler(m_manipuladorAnterior);
        for (const QString &c : std::as_const(registradas))
            RegistroTelas::remove(c);
        for (const QString &c : RegistroTelas::classes())
            if (!m_telasAntes.contains(c))
                RegistroTelas::remove(c);
        Pdv::passosFiscais() = Pdv::PassosFiscais();
        principal.reset();
        Pdv::impressoraCaixa().fecha();
        setRelogioMaquina(nullptr);
        Ecf::Relogio::usaCorrido({});
        DbTest::TearDown();
    }

    static QStringList &log()
    {
        static QStringList l;
        return l;
    }
    static void guardaLog(QtMsgType, const QMessageLogContext &, const QString &texto) { log() << texto; }

    // PARAMETROS columns, committed.
    void parametros(const QVariantMap &valores)
    {
        QString erro;
        ASSERT_TRUE(DM->gravaParametros(valores, &erro)) << erro.toStdString();
    }
    QString pastaEcf() const { return folder() + QStringLiteral("/ECF"); }
    // A printer of `tipo` in the till's folder, as ecfctl makes it; one of
    // another vendor is replaced.
    void criaImpressora(int tipo)
    {
        if (tipo != Pdv::ImpressoraDataregis && tipo != Pdv::ImpressoraBematech && tipo != Pdv::ImpressoraDaruma &&
            tipo != Pdv::ImpressoraSweda && tipo != Pdv::ImpressoraElgin)
            return;
        Ecf::EmuladorEcf ecf(pastaEcf());
        if (ecf.le() && int(ecf.fabricante()) == tipo)
            return;
        QDir(pastaEcf()).removeRecursively();
        QString erro;
        ASSERT_TRUE(ecf.cria(static_cast<Ecf::Fabricante>(tipo), QString(), &erro)) << erro.toStdString();
    }
    // A printer of `tipo` in the till's folder, with `muda` applied to its faults.
    void impressora(int tipo, const std::function<void(Ecf::Falhas &)> &muda = {})
    {
        parametros({{QStringLiteral("TIPOIMPRES"), tipo}});
        criaImpressora(tipo);
        if (!muda)
            return;
        Ecf::EmuladorEcf ecf(pastaEcf());
        Ecf::Falhas f;
        muda(f);
        ASSERT_TRUE(ecf.gravaFalhas(f));
    }

    // The main window as start-up makes it, then shown (its first showing
    // takes the printer and reads "Confp.ini").
    void criaJanela()
    {
        principal = std::make_unique<Pdv::TFrmPrincipal>();
        principal->setWindowState(Qt::WindowNoState);
        principal->resize(1024, 768);
    }
    void mostraJanela()
    {
        if (!principal)
            criaJanela();
        principal->show();
        QApplication::setActiveWindow(principal.get());
        QApplication::processEvents();
    }

    void criaUsuario(int codigo, const QString &nome, const QString &senha, const QString &contacesso = "NAO")
    {
        exec(QStringLiteral("INSERT INTO USUARIO (CODUSUARIO, NOME, SENHA, TIPO, CONTACESSO) VALUES (?, ?, ?, '', ?)"),
             {codigo, nome, PasswordHash::make(senha), contacesso});
    }

    // A login form as start-up shows it (not blocking the test).
    TFrmLoginPdv *abreLogin()
    {
        auto *login = new TFrmLoginPdv(principal.get(), principal.get());
        login->setAttribute(Qt::WA_DeleteOnClose);
        login->show();
        QApplication::setActiveWindow(login);
        QApplication::processEvents();
        return login;
    }
    // Types the user and the password and presses Enter in the password.
    static void tenta(QWidget *login, const QString &nome, const QString &senha)
    {
        Ui::type(login, QStringLiteral("EditNome"), nome);
        Ui::type(login, QStringLiteral("EditSenha"), senha);
        Ui::key(Ui::find<QWidget>(login, QStringLiteral("EditSenha")), Qt::Key_Return);
        QApplication::processEvents();
    }
    // Shows the window and logs in as the administrator; fails the test
    // when the login is refused.
    void entra(const QString &nome = TestDb::AdminName, const QString &senha = TestDb::AdminPassword)
    {
        mostraJanela();
        QPointer<TFrmLoginPdv> login = abreLogin();
        tenta(login, nome, senha);
        ASSERT_TRUE(login.isNull() || !login->isVisible())
            << "login refused: " << (login ? login->pnlMensagem->text().toStdString() : std::string());
        QApplication::setActiveWindow(principal.get());
    }

    void registraTela(const QString &classe)
    {
        RegistroTelas::registra(classe, [classe](QWidget *parent) -> QWidget * { return new TelaDeTeste(parent, classe); });
        registradas << classe;
    }

    // Today's opening row of this till (number 3) for the session's company.
    void abreCaixaDeHoje()
    {
        exec(QStringLiteral("DELETE FROM CAIXA"));
        exec(QStringLiteral("INSERT INTO CAIXA (CODCAIXA, DATA, CODEMPRESA, PROCESSO, ABERTURA_FECH) "
                            "VALUES (1, ?, ?, 3, 'A')"),
             {Clock::today(), sessao().EditCoEmpresa.toInt()});
    }
    // The window's picture into VENDRAL_SHOTS, when a run asks for them.
    void salvaImagem(QWidget *w, const QString &nome)
    {
        const QString pasta = qEnvironmentVariable("VENDRAL_SHOTS");
        if (pasta.isEmpty())
            return;
        QApplication::processEvents();
        EXPECT_TRUE(Ui::grab(w, QDir(pasta).filePath(nome)));
    }

    std::unique_ptr<Pdv::TFrmPrincipal> principal;
    std::shared_ptr<RelogioDeTeste> relogio;
    QStringList registradas;
    QStringList m_telasAntes;

private:
    QtMessageHandler m_manipuladorAnterior = nullptr;
};
