#pragma once
// The down payment's receipt ("&Recibo Entrada" of the instalment panel):
// the lines of text it prints, the same whether they go to the page
// preview, raw to the matrix printer or to the text preview.
#include "core/Dinheiro.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace Venda {

// The head every receipt printed on the matrix form begins with: the shop's
// name, address, CNPJ and IE and phone between blanks, the receipt's own
// title line, the client's code and name and the instalment columns' titles.
QStringList cabecalhoRecibo(const QString &nome, const QString &endereco, const QString &cnpj, const QString &ie,
                            const QString &telefone, const QString &titulo, int cliente, const QString &nomeCliente);

struct DadosReciboEntrada {
    // The shop (PARAMETROS).
    QString nome, endereco, cnpj, ie, telefone, loja; // NOME, ENDERECO, CGC, IE, TELEFONE, NRLOJA
    // The document.
    int codOrcamento = 0;  // CODORCAMENTO
    QDate data;            // DATA
    Dinheiro entrada;      // ENTRADA
    // The client.
    int codCliente = 0;    // COD_CLI
    QString nomeCliente;   // NOME_CLI
    QDateTime emitido;     // now: the last line
};

// Shop name, blanks, address, CNPJ and IE, phone, blanks, the title line
// with the shop number and the document, the client's code and name, the
// one instalment (1/1, the document's date, the amount "1.234,56"), blanks
// and the date and time it was printed.
QStringList linhasReciboEntrada(const DadosReciboEntrada &d);

} // namespace Venda
