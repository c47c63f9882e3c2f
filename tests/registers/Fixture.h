#pragma once
// What the register tests share: the database with the administrator logged
// in, rows of the registers, a user whose grants a test sets, and a form
// shown as the main window shows it.
#include "support/ImprimeTexto.h"
#include "support/TestDb.h"
#include "support/Ui.h"

#include "core/Permissoes.h"
#include "core/Sessao.h"
#include "ui/search/TFrmPesquisa.h"

#include <QApplication>
#include <QPushButton>
#include <map>
#include <memory>
#include <ostream>

class RegistrosTest : public DbTest {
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

    void cidade(int seq, const QString &codigo, const QString &nome, const QString &uf, const QString &cep = {})
    {
        exec("INSERT INTO CIDADES (SEGUENCIA, CODIGOCID, CIDADE, CODUF, NOMEUF) VALUES (?, ?, ?, ?, ?)",
             {seq, codigo, nome, uf, cep.isEmpty() ? QVariant() : QVariant(cep)});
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

    static void clica(QWidget *f, const char *nome) { Ui::click(f, QString::fromLatin1(nome)); }
    static QString texto(QWidget *f, const char *nome) { return Ui::text(f, QString::fromLatin1(nome)); }
    // Leaves the focused field with Tab, as the user does.
    static void tab() { Ui::key(QApplication::focusWidget(), Qt::Key_Tab); }
};

#include "reports/RelatorioPagina.h"
#include "reports/RelatorioPreview.h"
#include "support/Modal.h"

#include "registers/TextosInteiros.h"

// A register listing: letterhead, title, column titles, page and date on
// its one page, `detalhe` as the detail texts (every row once, in order)
// and the closing "Final do Relatorio"; every text whole.
inline void verificaListagem(const Relatorio::Definicao &def, const QString &titulo, const QStringList &colunas,
                             const QStringList &detalhe)
{
    const auto doc = Relatorio::gera(def);
    ASSERT_TRUE(doc->completo) << doc->erro.toStdString();
    ASSERT_EQ(doc->numeroPaginas(), 1);
    QStringList t;
    for (const auto &x : doc->textos(1))
        t << x.texto;
    for (const QString &s : QStringList{QStringLiteral("EMPRESA"), titulo, QStringLiteral("Sistema Vendral"),
                                        QStringLiteral("Pagina: 1"), QStringLiteral("Emitido em: 13/12/2026"),
                                        QStringLiteral("Final do Relatorio")} + colunas)
        EXPECT_EQ(t.count(s), 1) << s.toStdString();
    EXPECT_EQ(doc->textosDaBanda(QStringLiteral("Detalhe")), detalhe);
    verificaTextosInteiros(*doc);
}

// Clicks "&Imprimir" and checks that the preview opens on `titulo`.
inline void verificaPreview(QWidget *form, const QString &titulo)
{
    bool aberto = false;
    Ui::quandoModal(
        [&](QWidget *w) {
            auto *preview = qobject_cast<RelatorioPreview *>(w);
            ASSERT_TRUE(preview);
            EXPECT_TRUE(preview->terminaPaginacao());
            QStringList t;
            for (const auto &x : preview->documento()->textos(1))
                t << x.texto;
            EXPECT_TRUE(t.contains(titulo));
            aberto = true;
            preview->close();
        },
        "RelatorioPreview");
    Ui::click(form, QStringLiteral("BtnImprimir"));
    EXPECT_TRUE(aberto);
}
