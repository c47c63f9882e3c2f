#pragma once
// What the tests of the sales area's registers share: the shop database with
// the administrator logged in, clients, a user whose grants a test sets, a
// form shown as the main window shows it, and the common search dialog
// driven by key and text.
#include "support/Modal.h"
#include "support/TestDb.h"
#include "support/Ui.h"

#include "core/Permissoes.h"
#include "core/Sessao.h"
#include "ui/TFrmPesquisa.h"

#include <QApplication>
#include <QComboBox>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <map>
#include <memory>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

class RegistrosVendaTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loginAdmin();
    }
    void TearDown() override
    {
        delete FrmPesquisa(); // its last result belongs to this test's database
        DbTest::TearDown();
    }

    template <class F>
    std::unique_ptr<F> abre()
    {
        auto f = std::make_unique<F>();
        f->show();
        QApplication::setActiveWindow(f.get());
        QApplication::processEvents();
        return f;
    }

    struct Cliente {
        int codigo;
        QString nome, apelido, cpf, identidade, rua, bairro, cep, cidade, uf, telefone;
    };
    void cliente(const Cliente &c)
    {
        auto v = [](const QString &s) { return s.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(s); };
        exec("INSERT INTO CLIENTE (COD_CLI, NOME_CLI, APELIDO, CPF, IDENTIDADE, RUA, BAIRRO, CEP, CIDADE, UF, TELEFONE) "
             "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             {c.codigo, c.nome, v(c.apelido), v(c.cpf), v(c.identidade), v(c.rua), v(c.bairro), v(c.cep), v(c.cidade),
              v(c.uf), v(c.telefone)});
    }

    // User 2 "MARIA" with the screen `tela` granted; each button of `botoes`
    // (tag -> "SIM" or "NAO").
    void usuarioComBotoes(int tela, const std::map<int, QString> &botoes)
    {
        exec("INSERT INTO USUARIO (CODUSUARIO, NOME) VALUES (2, 'MARIA')");
        exec("INSERT INTO USUARIO_TELA (USU_TELA_CODIGO, USU_CODUSUARIO, CODTELA, DISPONIVEL) VALUES (900, 2, ?, 'SIM')",
             {tela});
        int cod = 900;
        for (const auto &[tag, disponivel] : botoes)
            exec("INSERT INTO USUARIO_BOTOES (CODBOTOES, CODTELA, COD_USUARIOTELA, TAG_BOTAO, DISPONIVEL, "
                 "CODIGO_USUARIO) VALUES (?, ?, 900, ?, ?, 2)",
                 {++cod, tela, tag, disponivel});
        sessao().EditCodUSU = "2";
        sessao().EditNomeUSU = "MARIA";
    }
    static QString negado() { return mensagemSemPermissao(QStringLiteral("MARIA")); }

    static void clica(QWidget *f, const char *nome) { Ui::click(f, QString::fromLatin1(nome)); }
    static QString texto(QWidget *f, const char *nome) { return Ui::text(f, QString::fromLatin1(nome)); }
    static void tab() { Ui::key(QApplication::focusWidget(), Qt::Key_Tab); }

    // What a search finds: the dialog that `abrir` opens checks its keys
    // and their first choice, searches `chave` for `texto` and confirms.
    // The values of `campo` in the rows found, in order.
    static QStringList pesquisa(const std::function<void()> &abrir, const QString &chave, const QString &texto,
                                const QString &campo, const QStringList &chaves = {},
                                const QString &primeira = QString())
    {
        QStringList achados;
        bool aberto = false;
        Ui::quandoModal(
            [&](QWidget *w) {
                aberto = true;
                auto *dlg = static_cast<TFrmPesquisa *>(w);
                auto *cbo = Ui::find<QComboBox>(dlg, QStringLiteral("CboChave"));
                if (!chaves.isEmpty()) {
                    QStringList itens;
                    for (int i = 0; i < cbo->count(); ++i)
                        itens << cbo->itemText(i);
                    EXPECT_EQ(itens, chaves);
                    EXPECT_EQ(cbo->currentText(), primeira);
                }
                cbo->setCurrentIndex(cbo->findText(chave));
                Ui::type(dlg, QStringLiteral("EdtNome"), texto);
                Ui::click(dlg, QStringLiteral("BotPesquisa"));
                QSqlQueryModel *m = dlg->IBQyPesquisa();
                while (m->canFetchMore())
                    m->fetchMore();
                for (int r = 0; r < m->rowCount(); ++r)
                    achados << m->record(r).value(campo).toString();
                Ui::click(dlg, QStringLiteral("BotOk"));
            },
            "TFrmPesquisa");
        abrir();
        EXPECT_TRUE(aberto);
        return achados;
    }
};
