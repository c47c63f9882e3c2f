/*
 * Builds and emits the receipt that a till without a fiscal printer gives for a sale already
 * recorded. imprimeRecibo looks at the till's mode, has dadosRecibo gather the amounts, the shop's
 * texts and the client's lines from the two databases, and passes them to linhasRecibo, which only
 * formats and reads no database. The two column tables tie columns to DadosRecibo fields and also
 * supply the column lists of the SELECTs, so a query and the mapping of its row stay in step. Mode
 * 0 skips the gathering and hands on the preview as it came.
 */
#include "pos/payment/logic/ReciboPdv.h"

#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/Mapeamento.h"
#include "core/Sql.h"
#include "core/ZelkLib.h"
#include "pos/payment/logic/FechamentoCupomPdv.h"
#include "pos/payment/logic/GravacaoVendaPdv.h"
#include "pos/sale/logic/VendaPdv.h"

#include <QRegularExpression>

namespace Pdv {

namespace {

QString valor(Dinheiro v)
{
    return QStringLiteral("R$ ") + v.texto();
}

// The receipt's texts of PARAMETROS; its two switches ("SIM") are read by
// name beside them.
const Mapeamento::Coluna<DadosRecibo> ColunasParametros[] = {
    {"NRLOJA", &DadosRecibo::loja},
    {"TEXTOFINAL", &DadosRecibo::textoFinal},
    {"TEXTOPROMOCIONAL", &DadosRecibo::textoPromocional},
};

// The client's lines of the receipt (CLIENTE).
const Mapeamento::Coluna<DadosRecibo> ColunasClienteRecibo[] = {
    {"NOME_CLI", &DadosRecibo::cliente}, {"RUA", &DadosRecibo::rua},           {"BAIRRO", &DadosRecibo::bairro},
    {"CPF", &DadosRecibo::cpf},          {"IDENTIDADE", &DadosRecibo::identidade},
};

QString colunas(Mapeamento::Tabela<DadosRecibo> tabela)
{
    // Joined as a SELECT list, "NOME_CLI, RUA, BAIRRO" and so on, so a column added to a table is
    // fetched without touching its query.
    return Mapeamento::nomes(tabela).join(QStringLiteral(", "));
}

} // namespace

QStringList linhasRecibo(const QStringList &preview, const DadosRecibo &d)
{
    QStringList l = preview;
    const QString branco47(47, QLatin1Char(' '));
    l << branco47 << d.tender << QString();
    l << QStringLiteral("SUB TOTAL: ") + QString(25, QLatin1Char(' ')) + valor(d.bruto);
    l << QStringLiteral("DESCONTO:     ") + valor(d.desconto);
    l << QStringLiteral("TOTAL:        ") + valor(d.total);
    // recebido is the amount tendered in cash but the down payment for other tenders, so only cash
    // has a change line: 100,00 paid with 120,00 prints DINHEIRO 120,00 and TROCO 20,00. The
    // remainder of another tender is not printed.
    if (d.dinheiro) {
        l << QStringLiteral("DINHEIRO:     ") + valor(d.recebido);
        l << QStringLiteral("TROCO:        ") + valor(d.troco);
    } else {
        l << QStringLiteral("ENTRADA:    ") + valor(d.recebido);
    }
    l << branco47 << QStringLiteral("Documento: ") + QString::number(d.documento) << branco47;
    l << QStringLiteral("Data:") + d.data.toString(QStringLiteral("dd/MM/yyyy")) + QString(7, QLatin1Char(' ')) +
             QStringLiteral("Hora:") + d.hora + QString(6, QLatin1Char(' ')) + QStringLiteral("Loja:") + d.loja;
    if (d.vendedorECliente) {
        const QString tracos(44, QLatin1Char('-'));
        l << QString(44, QLatin1Char(' ')) << tracos;
        l << QStringLiteral("Vendedor(a): ") + d.vendedor;
        l << QStringLiteral("Cliente: [") + QString::number(d.codCliente) + QStringLiteral("] ") + d.cliente;
        // Blank address and document lines are left out, so a client with only a name takes no
        // empty lines.
        if (!d.rua.trimmed().isEmpty())
            l << d.rua;
        if (!d.bairro.trimmed().isEmpty())
            l << d.bairro;
        if (!d.cpf.trimmed().isEmpty())
            l << QStringLiteral("CPF/CNPJ: ") + d.cpf;
        if (!d.identidade.trimmed().isEmpty())
            l << QStringLiteral("RG/Insc. Estad.: ") + d.identidade;
        l << tracos;
    }
    l << branco47;
    if (d.horario) {
        l << QStringLiteral("             Horário de funcionamento");
        l << QString(15, QLatin1Char(' ')) + d.textoFinal;
        l << QString(15, QLatin1Char(' '));
        // The text may use any line ending; \r\n comes first in the pattern so that one Windows
        // line break does not split twice and add an empty line.
        l << d.textoPromocional.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    }
    return l;
}

DadosRecibo dadosRecibo(QSqlDatabase db, QSqlDatabase parametros, const VendaFechada &v, int documento)
{
    const PagamentoVenda &p = v.pagamento;
    DadosRecibo d;
    d.tender = textoFinalizadora(p.finalizadora);
    d.dinheiro = p.dinheiro();
    d.bruto = p.bruto;
    d.desconto = p.desconto;
    d.total = p.liquido();
    d.recebido = p.recebido;
    d.troco = p.trocoOuRestante;
    d.documento = documento;
    // One reading of the clock serves both fields, so a receipt made at midnight cannot pair the
    // old day with the new time.
    const QDateTime agora = Clock::now();
    d.data = agora.date();
    d.hora = agora.time().toString(QStringLiteral("hh:mm:ss"));
    QSqlQuery q = Sql::consulta(parametros, QStringLiteral("SELECT FIRST 1 NOMEVENDEDOR, HORAFUNCIONAMENTO, %1 "
                                                           "FROM PARAMETROS")
                                                .arg(colunas(ColunasParametros)));
    if (q.next()) {
        // The fields filled so far go in as the starting value, because the payment's amounts set
        // above have to survive this assignment.
        d = Mapeamento::daLinha<DadosRecibo>(ColunasParametros, q, d);
        // Only the exact text SIM, once trimmed, turns a switch on; without a PARAMETROS row both
        // stay false and neither block is printed.
        d.vendedorECliente = q.value(QStringLiteral("NOMEVENDEDOR")).toString().trimmed() == QLatin1String("SIM");
        d.horario = q.value(QStringLiteral("HORAFUNCIONAMENTO")).toString().trimmed() == QLatin1String("SIM");
    }
    if (d.vendedorECliente) {
        d.vendedor = Sql::valor(db, QStringLiteral("SELECT NOME FROM FUNCIONARIOS WHERE CODIGO = ?"), {p.codVendedor})
                         .toString();
        // Set from the payment and not from the CLIENTE row, so the code is printed even when no
        // such client is found.
        d.codCliente = p.codCliente;
        QSqlQuery c = Sql::consulta(
            db, QStringLiteral("SELECT %1 FROM CLIENTE WHERE COD_CLI = ?").arg(colunas(ColunasClienteRecibo)),
            {p.codCliente});
        if (c.next())
            d = Mapeamento::daLinha<DadosRecibo>(ColunasClienteRecibo, c, d);
    }
    return d;
}

void imprimeRecibo(VendaPdv &venda, const VendaFechada &v, int documento, const QStringList &preview)
{
    const int modo = venda.tipoImpressora();
    // Leaves only 0 and the values above 8; the rest end here before a query is run.
    if (modo != 0 && modo <= 8)
        return;
    const QStringList linhas =
        modo > 8 ? linhasRecibo(preview, dadosRecibo(venda.banco(), venda.bancoParametros(), v, documento)) : preview;
    switch (modo) {
    case 11: {
        if (!Dialogs::ask(QStringLiteral("Você deseja imprimir o cupom?"), QStringLiteral("Confirmação")))
            return;
        QString erro;
        if (!ImprimeLPT1(linhas.join(QLatin1Char('\n')), &erro))
            Dialogs::warning(QStringLiteral("A venda foi gravada, mas o cupom não foi impresso na LPT1:\r") + erro);
        return;
    }
    case 0:
    case 10:
    case 12:
        // The callback may be unset; these modes then end with no output.
        if (mostraRecibo())
            mostraRecibo()(modo, linhas, documento);
        return;
    default:
        return;
    }
}

} // namespace Pdv
