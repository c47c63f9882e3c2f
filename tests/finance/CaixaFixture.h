#pragma once
// What the cash book tests share: account headings of both kinds, a second
// company, cash rows written directly, and the entry form answered as the
// user answers it.
#include "finance/Fixture.h"

#include "finance/cash/logic/Caixa.h"
#include "finance/cash/screens/TFrmLancaCaixa.h"

#include <QLineEdit>

inline const QDate Hoje(2026, 12, 13); // the fixtures' today

class CaixaTest : public FinanceiroTest {
protected:
    enum Especificacao { Vendas = 1, Suprimentos = 2, Despesas = 3, Sangrias = 4 };

    void SetUp() override
    {
        FinanceiroTest::SetUp();
        for (const auto &[codigo, descricao, tipo] :
             std::vector<std::tuple<int, const char *, int>>{{Vendas, "VENDAS", 2},
                                                             {Suprimentos, "SUPRIMENTO DE CAIXA", 2},
                                                             {Despesas, "DESPESAS", 1},
                                                             {Sangrias, "SANGRIA DE CAIXA", 1}})
            exec("UPDATE OR INSERT INTO ESPECIFICACAO_CONTA (ESC_CODIGO, ESC_DESCRICAO, ESC_COD_TIPO_CONTA) VALUES (?, ?, ?)",
                 {codigo, QString::fromUtf8(descricao), tipo});
        exec("INSERT INTO EMPRESA (CODEMPRESA, NOME1) VALUES (2, 'FILIAL DOIS')");
        exec("UPDATE EMPRESA SET NOME1 = 'LOJA MATRIZ' WHERE CODEMPRESA = 1");
    }

    // A cash row; amounts in cents, `especificacao` null for none.
    void linha(int codigo, const QDate &data, int empresa, int processo, const QString &marca, qint64 credito,
               qint64 debito, const QVariant &especificacao = QVariant(), const QString &descricao = QStringLiteral("MOV"))
    {
        exec("INSERT INTO CAIXA (CODCAIXA, DATA, CODEMPRESA, PROCESSO, ABERTURA_FECH, CCREDITO, DEBITO, "
             "CA_CODIGOCONTA, DESCRICAO, COD_USUARIO, CODDOCUMENTO, HORA) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 0, '10:00:00')",
             {codigo, data, empresa, processo, marca.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(marca),
              double(credito) / 100.0, double(debito) / 100.0,
              especificacao.isValid() ? especificacao : QVariant(QMetaType(QMetaType::Int)), descricao});
    }

    int contaMarca(const QString &marca, int empresa = 1, int processo = 1)
    {
        return scalar("SELECT COUNT(*) FROM CAIXA WHERE ABERTURA_FECH = ? AND CODEMPRESA = ? AND PROCESSO = ?",
                      {marca, empresa, processo})
            .toInt();
    }

    // Answers the next entry form: types `valores` (control -> text), the
    // heading code, then presses `botao`; a form still open afterwards (a
    // refusal) is left with "&Sair".
    static void respondeLancamento(std::vector<std::pair<QString, QString>> valores, int especificacao,
                                   const char *botao = "BitBtn1")
    {
        Ui::quandoModal(
            [=](QWidget *w) {
                auto *f = qobject_cast<TFrmLancaCaixa *>(w);
                ASSERT_TRUE(f);
                for (const auto &[nome, valor] : valores)
                    Ui::type(f, nome, valor);
                if (especificacao)
                    Ui::type(f, QStringLiteral("DBEdit2"), QString::number(especificacao));
                Ui::click(f, QString::fromLatin1(botao));
                if (f->isVisible())
                    Ui::click(f, QStringLiteral("BtnCancelar"));
            },
            "TFrmLancaCaixa");
    }
};
