/*
 * Fills a fresh test database with linked reference rows, then lets a test store titles against
 * them or work the direct entry form. The rows refer to one another by fixed codes, so a title, a
 * sale plan or a sale can name its counterpart without a lookup. Opening the form goes through
 * process-wide texts: the kind's row is read, its values are copied into those texts, and only
 * then is the form built and shown. The widget helpers act on an open form, while the column
 * reader goes to the table, so a test can compare what was typed with what was stored.
 */
#pragma once
// What the title tests share: one account kind per linkage, account
// headings of both types, sale plans, one party of each kind and a sale,
// and the direct entry opened for a kind as the main menu opens it.
#include "finance/Fixture.h"

#include "core/Sql.h"
#include "core/TextosPrincipal.h"
#include "finance/titles/screens/TFrmContaGenerica.h"

#include <QComboBox>
#include <QLineEdit>

class TitulosTest : public FinanceiroTest {
protected:
    // Kinds: 1 supplier and 4 client titles come with the database.
    enum Especie { Fornecedor = 1, Transportadora = 2, Funcionario = 3, Cliente = 4, Despesa = 5, Imobilizado = 6,
                   Venda = 7 };

    void SetUp() override
    {
        // Must run first: it prepares the database, logs the administrator in and empties
        // TIPOVENDA, so plans 1 and 2 below meet no existing rows.
        FinanceiroTest::SetUp();
        // The literal codes here and below must match Especie, and the second value must agree
        // with the type that tituloDe derives from the kind.
        exec("INSERT INTO ESPECIE_CONTA (EC_CODIGO, EC_COD_TIPO_CONTA, EC_DESCRICAO, EC_VINCULACAO) VALUES "
             "(2, 1, 'FRETES A PAGAR', 'Transportadora')");
        exec("INSERT INTO ESPECIE_CONTA (EC_CODIGO, EC_COD_TIPO_CONTA, EC_DESCRICAO, EC_VINCULACAO) VALUES "
             "(3, 1, 'VALES DE FUNCIONARIOS', 'Funcionario')");
        exec("INSERT INTO ESPECIE_CONTA (EC_CODIGO, EC_COD_TIPO_CONTA, EC_DESCRICAO, EC_VINCULACAO) VALUES "
             "(5, 1, 'DESPESAS GERAIS', 'Despesa')");
        exec("INSERT INTO ESPECIE_CONTA (EC_CODIGO, EC_COD_TIPO_CONTA, EC_DESCRICAO, EC_VINCULACAO) VALUES "
             "(6, 1, 'IMOBILIZADO', 'Imobilizado')");
        exec("INSERT INTO ESPECIE_CONTA (EC_CODIGO, EC_COD_TIPO_CONTA, EC_DESCRICAO, EC_VINCULACAO) VALUES "
             "(7, 2, 'VENDAS A PRAZO', 'Venda')");
        // Headings use UPDATE OR INSERT, which matches on the primary key, so a heading already
        // stored under the code is overwritten instead of raising a duplicate key error.
        exec("UPDATE OR INSERT INTO ESPECIFICACAO_CONTA (ESC_CODIGO, ESC_DESCRICAO, ESC_COD_TIPO_CONTA) VALUES (1, 'COMPRAS', 1)");
        exec("UPDATE OR INSERT INTO ESPECIFICACAO_CONTA (ESC_CODIGO, ESC_DESCRICAO, ESC_COD_TIPO_CONTA) VALUES "
             "(2, 'RECEBIMENTOS', 2)");
        exec("UPDATE OR INSERT INTO ESPECIFICACAO_CONTA (ESC_CODIGO, ESC_DESCRICAO, ESC_COD_TIPO_CONTA) VALUES (3, 'ALUGUEL', 1)");
        exec("INSERT INTO TIPOVENDA (NUMERO, DESCRICAO, COD_ESPECIFICACAO) VALUES (1, 'A VISTA', 0)");
        // Plan 2 points at heading 3, ALUGUEL, while plan 1 carries 0 and so names none of the
        // headings above.
        exec("INSERT INTO TIPOVENDA (NUMERO, DESCRICAO, COD_ESPECIFICACAO) VALUES (2, 'BOLETO', 3)");
        exec("INSERT INTO TBFORNECEDOR (CONTROLE, CODIGO, EMPRESA, FANTASIA, CIDADE) VALUES "
             "(10, '10', 'ACME COMERCIO LTDA', 'ACME', 'ITU')");
        // The % in this name is a wildcard in SQL LIKE.
        exec("INSERT INTO TBFORNECEDOR (CONTROLE, CODIGO, EMPRESA, FANTASIA, CIDADE) VALUES "
             "(11, '11', 'BETA 50% LTDA', 'BETA', 'ITU')");
        exec("INSERT INTO TRANSPORTADORA (CONTROLE, EMPRESA) VALUES (20, 'RAPIDO')");
        exec("INSERT INTO FUNCIONARIOS (CODIGO, NOME) VALUES (30, 'JOAO')");
        // The doubled quote is SQL escaping; the stored name is ANA D'AVILA.
        exec("INSERT INTO CLIENTE (COD_CLI, NOME_CLI, CREDITO, CIDADE) VALUES (40, 'ANA D''AVILA', 100, 'ITU')");
        exec("INSERT INTO CLIENTE (COD_CLI, NOME_CLI, CREDITO, CIDADE) VALUES (41, 'BRUNO', 0, 'SALTO')");
        TestDb::insereLinha(QStringLiteral("ORCAMENTO"), {{"CODORCAMENTO", 50}, {"CODCLIENTE", 40}});
    }

    // The kind texts the main menu sets before it shows the direct entry.
    void especie(int codigo)
    {
        QSqlQuery q = Sql::consulta(db(), QStringLiteral("SELECT EC_COD_TIPO_CONTA, EC_VINCULACAO FROM ESPECIE_CONTA "
                                                         "WHERE EC_CODIGO = ?"),
                                    {codigo});
        // A failed ASSERT returns from this function alone, before any of the shared texts has
        // changed.
        ASSERT_TRUE(q.next());
        TextosPrincipal &t = textosPrincipal();
        t.CodEspecieConta = QString::number(codigo);
        t.CodTipoConta = q.value(0).toString();
        t.SituacaoConta = QStringLiteral("Nao Paga");
        t.VinculacaoConta = q.value(1).toString();
    }

    std::unique_ptr<TFrmContaGenerica> abreEspecie(int codigo)
    {
        // The texts have to be set before abre, which constructs and shows the form in one step.
        especie(codigo);
        return abre<TFrmContaGenerica>();
    }

    // A title with the seven counterpart columns at 0 and `colunas` over them.
    void tituloDe(int codigo, int especie, const QVariantMap &colunas)
    {
        // Only Cliente and Venda give type 2. The default due date, 20 December, lies after the 13
        // December the tests use as today, so a late title needs its own date.
        QVariantMap v{{"CONT_CODFORNECEDOR", 0}, {"CONT_TRANSPORTRA", 0}, {"CONT_CODFUNCIONARIO", 0},
                      {"CONT_CODCLIENTE", 0},    {"CONT_CODVENDA", 0},    {"CONT_CODBANCO", 0},
                      {"CONT_ESPECIFICACAO", 0}, {"CONT_ESPECIECONTA", especie},
                      {"CONT_TIPOCONTA", especie == Cliente || especie == Venda ? 2 : 1},
                      {"CONT_SITUACAO", "Nao Paga"}, {"CONT_CODEMPRESA", 1}, {"CONT_VALOR", 10.0},
                      {"CONT_DATAEMISSAO", QDate(2026, 12, 1)}, {"CONT_DATAVENCIMENTO", QDate(2026, 12, 20)}};
        // Inserting an existing key replaces its value: a CONT_VALOR of 100.0 in colunas takes the
        // place of 10.0. titulo sets CONT_CODIGO last, so codigo wins over the same key in
        // colunas.
        for (auto it = colunas.cbegin(); it != colunas.cend(); ++it)
            v.insert(it.key(), it.value());
        titulo(codigo, v);
    }

    static void escolhe(QWidget *f, const char *combo, const QString &texto)
    {
        auto *c = Ui::find<QComboBox>(f, QString::fromLatin1(combo));
        const int i = c->findText(texto);
        ASSERT_GE(i, 0) << combo << " has no " << texto.toStdString();
        c->setCurrentIndex(i);
        // setCurrentIndex does not emit activated, which Qt sends only for a user's choice, so it
        // is emitted by hand to run the handlers tied to it.
        emit c->activated(i);
    }
    static void digita(QWidget *f, const char *edit, const QString &texto)
    {
        auto *e = Ui::find<QLineEdit>(f, QString::fromLatin1(edit));
        e->clear();
        Ui::type(f, QString::fromLatin1(edit), texto);
    }
    static QStringList itens(QWidget *f, const char *combo)
    {
        auto *c = Ui::find<QComboBox>(f, QString::fromLatin1(combo));
        QStringList l;
        for (int i = 0; i < c->count(); ++i)
            l << c->itemText(i);
        return l;
    }
    QVariant coluna(int codigo, const char *col)
    {
        // A column name cannot be a bound parameter, so it is joined into the text; the title code
        // is bound.
        return scalar(QStringLiteral("SELECT ") + QLatin1String(col) + QStringLiteral(" FROM CONTA WHERE CONT_CODIGO = ?"),
                      {codigo});
    }
};
