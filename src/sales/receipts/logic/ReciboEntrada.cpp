#include "sales/receipts/logic/ReciboEntrada.h"

namespace Venda {

QStringList linhasReciboEntrada(const DadosReciboEntrada &d)
{
    const QString branco47(47, QLatin1Char(' '));
    const QString branco44(44, QLatin1Char(' '));
    const QString fmtData = QStringLiteral("dd/MM/yyyy");
    return {d.nome,
            branco47,
            d.endereco + QStringLiteral(" "),
            QStringLiteral("CNPJ:") + d.cnpj + QStringLiteral("  ") + QStringLiteral("IE:") + d.ie,
            d.telefone,
            branco44,
            branco44,
            QStringLiteral("    RECIBO DE ENTRADA   LJ : ") + d.loja + QStringLiteral(" Documento : ")
                + QString::number(d.codOrcamento),
            branco47,
            QStringLiteral("CLIENTE"),
            QStringLiteral("Codigo : ") + QString::number(d.codCliente),
            QStringLiteral("Nome   : ") + d.nomeCliente,
            QStringLiteral(" Parcela      Vencto         Valor"),
            QStringLiteral("  1/1       ") + d.data.toString(fmtData) + QStringLiteral("         ") + d.entrada.texto(),
            branco44,
            branco44,
            QStringLiteral("-.                     ") + d.emitido.date().toString(fmtData) + QStringLiteral(" ")
                + d.emitido.time().toString(QStringLiteral("hh:mm:ss"))};
}

} // namespace Venda
