#pragma once
// What the tests of the sales area's registers add to the registers' own
// fixture: clients, grants for every button at once, the preview a button
// opens, and the common search dialog driven by key and text.
#include "registers/Fixture.h"

#include "reports/RelatorioSaida.h"

#include <QComboBox>
#include <QProcess>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <functional>

class RegistrosVendaTest : public RegistrosTest {
protected:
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

    // The buttons 1 to 7 of a register, all "SIM" or all "NAO".
    static std::map<int, QString> botoes(const char *disponivel)
    {
        std::map<int, QString> b;
        for (int tag = 1; tag <= 7; ++tag)
            b[tag] = QString::fromLatin1(disponivel);
        return b;
    }

    // Clicks `botao` and says whether it opened the report preview (closed
    // at once).
    static bool abrePrevia(QWidget *f, const char *botao)
    {
        bool aberta = false;
        Ui::quandoModal(
            [&](QWidget *w) {
                aberta = true;
                w->close();
            },
            "RelatorioPreview");
        clica(f, botao);
        return aberta;
    }

    // What a search finds: the dialog that `abrir` opens checks its keys
    // and their first choice (when given), searches `chave` for `texto` and
    // confirms. The values of `campo` in the rows found, in order.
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

    // The text of a printout as pdftotext reads its PDF (blanks folded), and
    // its page count.
    QString textoPdf(const Relatorio::Definicao &def, int *paginas = nullptr)
    {
        const auto doc = Relatorio::gera(def);
        EXPECT_TRUE(doc->completo) << doc->erro.toStdString();
        if (paginas)
            *paginas = doc->numeroPaginas();
        const QString pdf = folder() + QStringLiteral("/impresso.pdf");
        QString erro;
        EXPECT_TRUE(Relatorio::exportaPdf(*doc, pdf, &erro)) << erro.toStdString();
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(30000));
        return QString::fromUtf8(p.readAllStandardOutput()).simplified();
    }
};
