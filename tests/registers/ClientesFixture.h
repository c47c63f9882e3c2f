#pragma once
// What the client register's tests share: cities, clients written straight
// into the table, valid CPFs, and a new client filled in through the window.
#include "registers/Fixture.h"

#include "registers/clients/screens/TFrmCadCliente.h"

#include "core/DataModule.h"
#include "core/ZelkLib.h"

#include <QComboBox>
#include <QtTest/QTest>

inline const QString ClienteGravado = QStringLiteral("Registro Atualizado com sucesso!");

// A valid CPF made from the nine digits of `base` (its check digits added).
inline QString cpfValido(int base)
{
    QString d = QStringLiteral("%1").arg(base, 9, 10, QLatin1Char('0'));
    for (int n = 9; n <= 10; ++n) {
        int soma = 0;
        for (int i = 0; i < n; ++i)
            soma += d.at(i).digitValue() * (n + 1 - i);
        const int resto = (soma * 10) % 11;
        d += QString::number(resto == 10 ? 0 : resto);
    }
    return d;
}

// A valid CNPJ made from the twelve digits of `base` (branch 0001).
inline QString cnpjValido(int base)
{
    QString d = QStringLiteral("%1").arg(base, 8, 10, QLatin1Char('0')) + QStringLiteral("0001");
    for (int n = 12; n <= 13; ++n) {
        int soma = 0;
        int peso = n - 7; // 5 then 6, down to 2, then from 9
        for (int i = 0; i < n; ++i) {
            soma += d.at(i).digitValue() * peso;
            peso = peso == 2 ? 9 : peso - 1;
        }
        const int resto = soma % 11;
        d += QString::number(resto < 2 ? 0 : 11 - resto);
    }
    return d;
}

class ClientesTest : public RegistrosTest {
protected:
    void SetUp() override
    {
        RegistrosTest::SetUp();
        cidade(1, "3550308", "SAO PAULO", "SP");
        cidade(2, "3304557", "RIO DE JANEIRO", "RJ");
    }
    void cliente(int codigo, const QString &nome, const QVariant &cpf = QVariant(), const QString &tipo = "F")
    {
        exec("INSERT INTO CLIENTE (COD_CLI, NOME_CLI, APELIDO, TIPO_CLIENTE, CPF, IDENTIDADE, COD_FILIAL, TELEFONE, "
             "RUA, BAIRRO, CIDADE, UF, CEP, DATA_CAD) VALUES (?, ?, ?, ?, ?, '12345', 1, '1133334444', "
             "'RUA A, 1', 'CENTRO', 'SAO PAULO', 'SP', '01000000', '2026-01-10')",
             {codigo, nome, nome.section(' ', 0, 0), tipo, cpf});
    }
    int clientes() { return scalar("SELECT COUNT(*) FROM CLIENTE").toInt(); }
    QVariant coluna(int codigo, const char *coluna)
    {
        return scalar(QStringLiteral("SELECT %1 FROM CLIENTE WHERE COD_CLI = ?").arg(QString::fromLatin1(coluna)),
                      {codigo});
    }
    static void escolhe(QWidget *f, const char *combo, const QString &texto)
    {
        auto *c = Ui::find<QComboBox>(f, QString::fromLatin1(combo));
        c->setCurrentIndex(c->findText(texto));
    }
    // Types the first letters into the city list, as the user chooses a city.
    static void escolheCidade(QWidget *f, const QString &inicio)
    {
        auto *combo = Ui::find<QComboBox>(f, "DBEDIT17");
        combo->setFocus();
        QTest::qWait(QApplication::keyboardInputInterval() + 20);
        QTest::keyClicks(combo, inicio);
        QApplication::processEvents();
    }
    // Fills every required field of the client being made or edited, as a
    // person ("F", with `cpf`) or a company ("J", with a CNPJ and ISENTO).
    static void preenche(QWidget *f, const QString &tipo, const QString &documento, const QString &nome)
    {
        escolhe(f, "DBComboBoxTipoPessoa", tipo);
        escolhe(f, "DBLookupFilial", QStringLiteral("EMPRESA"));
        Ui::type(f, "DBEditNome", nome);
        Ui::type(f, "DBEdit3RSOCIAL", nome.section(' ', 0, 0));
        Ui::type(f, "DBEdit9", documento);
        Ui::type(f, "DBEdit8", tipo == "J" ? QStringLiteral("ISENTO") : QStringLiteral("1234567"));
        Ui::type(f, "DBEdit14", "1133334444");
        Ui::type(f, "DBEdit15", "RUA DAS FLORES, 10");
        Ui::type(f, "DBEdit16", "CENTRO");
        escolheCidade(f, "SAO");
        Ui::type(f, "DBEdit19", "01000000");
    }
};
