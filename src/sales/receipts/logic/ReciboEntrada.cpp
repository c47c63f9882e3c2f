/*
 * Builds a receipt as a list of strings, one per printed line, and leaves the output to the
 * caller. linhasReciboEntrada composes the title, takes the 13 head lines from cabecalhoRecibo and
 * appends four of its own, so list order is paper order.
 */
#include "sales/receipts/logic/ReciboEntrada.h"

namespace Venda {

QStringList cabecalhoRecibo(const QString &nome, const QString &endereco, const QString &cnpj, const QString &ie,
                            const QString &telefone, const QString &titulo, int cliente, const QString &nomeCliente)
{
    const QString branco47(47, QLatin1Char(' '));
    const QString branco44(44, QLatin1Char(' '));
    // Nothing is cut or wrapped: a long name or address simply gives a longer line.
    return {nome,
            branco47,
            endereco + QStringLiteral(" "),
            QStringLiteral("CNPJ:") + cnpj + QStringLiteral("  ") + QStringLiteral("IE:") + ie,
            telefone,
            branco44,
            branco44,
            titulo,
            branco47,
            QStringLiteral("CLIENTE"),
            QStringLiteral("Codigo : ") + QString::number(cliente),
            QStringLiteral("Nome   : ") + nomeCliente,
            QStringLiteral(" Parcela      Vencto         Valor")};
}

QStringList linhasReciboEntrada(const DadosReciboEntrada &d)
{
    const QString branco44(44, QLatin1Char(' '));
    const QString fmtData = QStringLiteral("dd/MM/yyyy");
    // The instalment line is spaced by hand to sit under the head's last line: twelve characters,
    // then the ten of the date around "Vencto". An invalid date yields empty text and shifts the
    // amount ten places left.
    return cabecalhoRecibo(d.nome, d.endereco, d.cnpj, d.ie, d.telefone,
                           QStringLiteral("    RECIBO DE ENTRADA   LJ : ") + d.loja + QStringLiteral(" Documento : ")
                               + QString::number(d.codOrcamento),
                           d.codCliente, d.nomeCliente)
        + QStringList{
            QStringLiteral("  1/1       ") + d.data.toString(fmtData) + QStringLiteral("         ") + d.entrada.texto(),
            branco44,
            branco44,
            QStringLiteral("-.                     ") + d.emitido.date().toString(fmtData) + QStringLiteral(" ")
                + d.emitido.time().toString(QStringLiteral("hh:mm:ss"))};
}

} // namespace Venda
