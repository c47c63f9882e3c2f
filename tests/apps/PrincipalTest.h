#pragma once
// Fixture for the login and the main window: a main window as start-up
// builds it (disabled, shown), users with hashed passwords, stand-in
// screens for the registry and a way to answer modal forms.
#include "admin/screens/TFrmLogin.h"
#include "core/PasswordHash.h"
#include "core/Permissoes.h"
#include "core/Sessao.h"
#include "support/ImprimeTexto.h"
#include "support/TestDb.h"
#include "support/Ui.h"
#include "ui/program/RegistroTelas.h"
#include "vendral2/TFrmPrincipal.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMap>
#include <QTimer>
#include <QtTest/QTest>
#include <functional>
#include <memory>
#include <ostream>

// A screen that records how it was made and opened and closes itself.
class TelaFalsa : public QDialog {
public:
    TelaFalsa(QWidget *parent, const QString &classe, int codigoTela) : QDialog(parent), m_classe(classe)
    {
        setObjectName(classe);
        setTag(this, codigoTela);
        ++criadas()[classe];
    }
    ~TelaFalsa() override { ++liberadas()[m_classe]; }

    static QMap<QString, int> &criadas()
    {
        static QMap<QString, int> m;
        return m;
    }
    static QMap<QString, int> &abertas()
    {
        static QMap<QString, int> m;
        return m;
    }
    static QMap<QString, int> &liberadas()
    {
        static QMap<QString, int> m;
        return m;
    }
    static void zera()
    {
        criadas().clear();
        abertas().clear();
        liberadas().clear();
    }
    // What the screen does while it is open (before closing itself).
    static std::function<void(TelaFalsa *)> &aoAbrir()
    {
        static std::function<void(TelaFalsa *)> f;
        return f;
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QDialog::showEvent(event);
        ++abertas()[m_classe];
        if (aoAbrir())
            aoAbrir()(this);
        QTimer::singleShot(0, this, &QDialog::accept);
    }

private:
    QString m_classe;
};

class PrincipalTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        TFrmLogin::zeraTentativas();
        TelaFalsa::zera();
        // Screens a test registers (a whole program's list too) are gone
        // again after it, so the next test starts from the same list.
        m_telasAntes = RegistroTelas::classes();
        principal = std::make_unique<TFrmPrincipal>();
        // The offscreen screen is smaller than the 1024x768 the window is made for.
        principal->setWindowState(Qt::WindowNoState);
        principal->resize(1024, 768);
        principal->show();
        QApplication::setActiveWindow(principal.get());
    }
    void TearDown() override
    {
        for (const QString &c : std::as_const(registradas))
            RegistroTelas::remove(c);
        for (const QString &c : RegistroTelas::classes())
            if (!m_telasAntes.contains(c))
                RegistroTelas::remove(c);
        TelaFalsa::aoAbrir() = {};
        principal.reset();
        DbTest::TearDown();
    }

    // Registers a stand-in for `classe` with the screen code `codigoTela`;
    // `monta` adds the controls that the opener touches.
    void registra(const QString &classe, int codigoTela, std::function<void(TelaFalsa *)> monta = {})
    {
        RegistroTelas::registra(classe, [classe, codigoTela, monta](QWidget *parent) -> QWidget * {
            auto *tela = new TelaFalsa(parent, classe, codigoTela);
            if (monta)
                monta(tela);
            return tela;
        });
        registradas << classe;
    }

    void criaUsuario(int codigo, const QString &nome, const QString &senha, const QString &contacesso = "NAO")
    {
        exec(QStringLiteral("INSERT INTO USUARIO (CODUSUARIO, NOME, SENHA, TIPO, CONTACESSO) VALUES (?, ?, ?, '', ?)"),
             {codigo, nome, PasswordHash::make(senha), contacesso});
    }
    // Grants every screen of the catalogue (and its buttons) to a user.
    void concedeTudo(int codigo)
    {
        exec(QStringLiteral("INSERT INTO USUARIO_TELA (USU_TELA_CODIGO, USU_CODUSUARIO, CODTELA, DISPONIVEL, DESCTELA) "
                            "SELECT CODTELA + ? * 1000, ?, CODTELA, 'SIM', DESCTELA FROM TELA"),
             {codigo, codigo});
        exec(QStringLiteral("INSERT INTO USUARIO_BOTOES (CODBOTOES, CODTELA, COD_USUARIOTELA, TAG_BOTAO, DESCBOTAO, "
                            "NOMEBOTAO, DISPONIVEL, CODIGO_USUARIO) SELECT CODBOTOES, CODTELA, CODTELA + ? * 1000, "
                            "TAG_BOTAO, DESCBOTAO, NOMEBOTAO, 'SIM', ? FROM TELA_BOTOES"),
             {codigo, codigo});
    }

    // A login form as start-up shows it (not blocking the test).
    TFrmLogin *abreLogin()
    {
        auto *login = new TFrmLogin(principal.get(), principal.get());
        login->setAttribute(Qt::WA_DeleteOnClose);
        login->show();
        QApplication::setActiveWindow(login);
        QApplication::processEvents();
        return login;
    }
    static void tenta(QWidget *login, const QString &nome, const QString &senha)
    {
        Ui::type(login, QStringLiteral("EditNome"), nome);
        Ui::type(login, QStringLiteral("EditSenha"), senha);
        Ui::click(login, QStringLiteral("BtnOk"));
    }
    // Logs in through the form; fails the test when it is refused.
    void entra(const QString &nome = TestDb::AdminName, const QString &senha = TestDb::AdminPassword)
    {
        QPointer<TFrmLogin> login = abreLogin();
        tenta(login, nome, senha);
        ASSERT_TRUE(login.isNull() || !login->isVisible())
            << "login refused: " << (login ? login->pnlMensagem->text().toStdString() : std::string());
        QApplication::setActiveWindow(principal.get());
    }

    // Runs `f` on the next modal window that opens (for forms shown with exec()).
    static void quandoModal(std::function<void(QWidget *)> f)
    {
        auto *timer = new QTimer;
        auto relogio = std::make_shared<QElapsedTimer>();
        relogio->start();
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [timer, relogio, f] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal && relogio->elapsed() < 5000)
                return;
            timer->stop();
            timer->deleteLater();
            if (modal)
                f(modal);
            else
                ADD_FAILURE() << "no modal window opened";
        });
        timer->start();
    }

    // Presses a shortcut on the main window.
    void atalho(int tecla, Qt::KeyboardModifiers mod = Qt::NoModifier)
    {
        QApplication::setActiveWindow(principal.get());
        Ui::key(principal.get(), tecla, mod);
    }

    std::unique_ptr<TFrmPrincipal> principal;
    QStringList registradas;
    QStringList m_telasAntes;
};
