#pragma once
// What the finance register tests share: the database with the
// administrator logged in, a user whose grants a test sets, rows the
// registers refer to, and a form shown as the main window shows it.
#include "support/ImprimeTexto.h"
#include "support/InsereLinha.h"
#include "support/Modal.h"
#include "support/TestDb.h"
#include "support/Ui.h"

#include "core/Permissoes.h"
#include "core/Sessao.h"
#include "reports/RelatorioPagina.h"
#include "reports/RelatorioPreview.h"
#include "ui/search/TFrmPesquisa.h"

#include <QApplication>
#include <QPushButton>
#include <QSqlQuery>
#include <map>
#include <memory>
#include <ostream>

class FinanceiroTest : public DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        loginAdmin();
        // The cases number their own sale plans: the new database's base
        // plan is not one of them.
        exec("DELETE FROM TIPOVENDA");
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

    // User 2 "MARIA" with the screen `tela` granted; each button of `botoes`
    // (tag -> "SIM", "NAO" or "" for no row at all).
    void usuarioComBotoes(int tela, const std::map<int, QString> &botoes)
    {
        exec("INSERT INTO USUARIO (CODUSUARIO, NOME) VALUES (2, 'MARIA')");
        exec("INSERT INTO USUARIO_TELA (USU_TELA_CODIGO, USU_CODUSUARIO, CODTELA, DISPONIVEL) VALUES (900, 2, ?, 'SIM')",
             {tela});
        int cod = 900;
        for (const auto &[tag, disponivel] : botoes)
            if (!disponivel.isEmpty())
                exec("INSERT INTO USUARIO_BOTOES (CODBOTOES, CODTELA, COD_USUARIOTELA, TAG_BOTAO, DISPONIVEL, "
                     "CODIGO_USUARIO) VALUES (?, ?, 900, ?, ?, 2)",
                     {++cod, tela, tag, disponivel});
        sessao().EditCodUSU = "2";
        sessao().EditNomeUSU = "MARIA";
    }

    static QString negado() { return mensagemSemPermissao(QStringLiteral("MARIA")); }
    static QString semRegistro() { return mensagemSemRegistro(QStringLiteral("MARIA")); }

    // Each button of `casos` clicked once: it shows its message (the grant's
    // refusal) and nothing else.
    void verificaRecusas(QWidget *f, const std::vector<std::pair<const char *, QString>> &casos)
    {
        for (const auto &[botao, mensagem] : casos) {
            SCOPED_TRACE(botao);
            dialogs->clear();
            f->findChild<QPushButton *>(QString::fromLatin1(botao))->click();
            EXPECT_EQ(dialogs->texts(), QStringList{mensagem});
        }
    }

    // A title of `CONTA` with the given columns (the others 0 or empty).
    void titulo(int codigo, const QVariantMap &colunas)
    {
        QVariantMap v = colunas;
        v.insert(QStringLiteral("CONT_CODIGO"), codigo);
        TestDb::insereLinha(QStringLiteral("CONTA"), v);
    }

    int linhas(const QString &tabela) { return scalar(QStringLiteral("SELECT COUNT(*) FROM ") + tabela).toInt(); }

    static void clica(QWidget *f, const char *nome) { Ui::click(f, QString::fromLatin1(nome)); }
    static QString texto(QWidget *f, const char *nome) { return Ui::text(f, QString::fromLatin1(nome)); }
    static void tab() { Ui::key(QApplication::focusWidget(), Qt::Key_Tab); }
    static QWidget *foco() { return QApplication::focusWidget(); }
};

// Every text placed on the pages of `doc`, in order.
inline QStringList textosDe(const Relatorio::Documento &doc)
{
    QStringList t;
    for (const auto &x : doc.textos())
        t << x.texto;
    return t;
}

// Clicks "&Imprimir" and hands the preview's document to `verifica`.
inline void abrePreview(QWidget *form, const std::function<void(const Relatorio::Documento &)> &verifica)
{
    bool aberto = false;
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *preview = qobject_cast<RelatorioPreview *>(w);
            ASSERT_TRUE(preview);
            EXPECT_TRUE(preview->terminaPaginacao());
            verifica(*preview->documento());
            aberto = true;
            preview->close();
        },
        "RelatorioPreview");
    Ui::click(form, QStringLiteral("BtnImprimir"));
    EXPECT_TRUE(aberto);
}
