/*
 * Prepares a shop's fiscal month on a benchmark database in two independent parts. One marks the
 * period's fiscal notes as issued and writes the electronic text of each, collecting the refusals.
 * The other rebuilds what the fiscal printers would have reported: coupon lines are gathered by
 * coupon, their discounts spread, the net amounts summed by till and day, and the result written
 * as text lines to SPED. Amounts are kept as whole cents all the way and turned into text only
 * when a line is written, so the sums stay exact.
 */
#include "MesFiscal.h"

#include "core/Sessao.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "sales/document/logic/RegrasVenda.h"
#include "sales/nfe/logic/GeradorTextoNFe.h"

#include <QMap>
#include <QSqlQuery>
#include <cmath>
#include <map>

namespace Bancada {

namespace {

// Rounds instead of cutting, since a double may hold a price slightly below its value: 0.29 times
// 100 comes just under 29 and would otherwise lose a cent. A null value gives 0.
qint64 centavos(const QVariant &v)
{
    return std::llround(v.toDouble() * 100.0);
}

// Writes hundredths with a decimal comma and always two decimals: 1705 becomes "17,05" and 5
// becomes "0,05". It serves for quantities too, which are also kept in hundredths.
QString texto(qint64 c)
{
    return QStringLiteral("%1,%2").arg(c / 100).arg(c % 100, 2, 10, QLatin1Char('0'));
}

// A printer totalizer of the shop's tax situations, with the C490 it goes in.
struct Totalizador {
    // The position in this table is the key of a day's totals, so the order of the entries sets
    // the order of the C420 lines and which totalizer takes the rest of a discount.
    const char *situacao; // PRODUTOS.SIT_TRIBUTARIA
    const char *codigo;   // C420's COD_TOT_PAR
    const char *numero;   // C420's NR_TOT
    const char *cst, *cfop;
    int aliquota;
};
const Totalizador Totalizadores[] = {
    {"T17", "01T1700", "01", "000", "5102", 17}, {"T12", "02T1200", "02", "000", "5102", 12},
    {"T25", "03T2500", "03", "000", "5102", 25}, {"FF", "F1", "", "060", "5405", 0},
    {"II", "I1", "", "040", "5102", 0},          {"NN", "N1", "", "041", "5102", 0},
};

// Gives back a pointer into the table, from which the caller works out the position; null when the
// situation is not listed.
const Totalizador *totalizador(const QString &situacao)
{
    for (const Totalizador &t : Totalizadores)
        if (situacao.trimmed() == QLatin1String(t.situacao))
            return &t;
    return nullptr;
}

struct Item {
    QString barras;
    qint64 quantidade = 0; // hundredths
    qint64 valor = 0;      // cents, net of the coupon's discount
};

// One till's day: its totalizers in order, each with its items by product.
struct Dia {
    qint64 desconto = 0;
    std::map<int, std::map<QString, Item>> itens; // totalizer index -> bar code -> item
};

} // namespace

// Runs in two stages: a transaction that lists the period's notes, marks them and reads the
// company, then the writing of each note after the commit. A refused note is recorded with its
// number and reason and does not stop the others, so every note listed ends up either in
// `emitidas` or in `recusadas`.
NotasEmitidas emiteNotasFiscais(QSqlDatabase db, QDate de, QDate ate)
{
    NotasEmitidas r;
    struct Nota {
        int codigo;
        QDate data;
        QString numero;
    };
    QList<Nota> notas;
    Venda::DadosChaveNFe k;
    {
        Transaction tx(db);
        QSqlQuery q = Sql::executa(tx,
                                   QStringLiteral("SELECT O.CODORCAMENTO, O.DATA, O.NUM_DOC FROM ORCAMENTO O JOIN "
                                                  "TIPODOCUMENTO T ON T.CODIGO = O.CODDOCUMENTO WHERE T.TIPO_NOTA = 'NF' "
                                                  "AND T.FISCAL = 'S' AND O.DATA BETWEEN ? AND ? AND O.NUM_DOC IS NOT NULL "
                                                  "ORDER BY O.DATA, O.CODORCAMENTO"),
                                   {de, ate});
        while (Sql::proxima(q))
            notas << Nota{q.value(0).toInt(), q.value(1).toDate(), q.value(2).toString().trimmed()};
        // The list was read to its end first, so changing STATUS can't disturb the query it came
        // from.
        for (const Nota &n : std::as_const(notas))
            Sql::executa(tx, QStringLiteral("UPDATE ORCAMENTO SET STATUS = 'NotaFiscal' WHERE CODORCAMENTO = ?"),
                         {n.codigo});
        QSqlQuery e = Sql::executa(tx, QStringLiteral("SELECT NFECOD_ESTADO, CNPJ FROM EMPRESA WHERE CODEMPRESA = 1"));
        if (Sql::proxima(e)) {
            k.codigoEstado = e.value(0).toString().trimmed().left(2);
            k.cnpj = e.value(1).toString().trimmed();
        }
        tx.commit();
    }
    // The same company whose state and CNPJ were just read for the key.
    sessao().EditCoEmpresa = QStringLiteral("1");
    k.serieModelo = QStringLiteral("0155");
    Venda::GeradorTextoNFe gerador;
    for (const Nota &n : std::as_const(notas)) {
        k.data = n.data;
        k.numero = n.numero;
        const int codigo = n.codigo;
        // The number that would be drawn at random is derived from the document's code, so the
        // same data gives the same keys on every run. With a limit of 1000, document 12345 gives
        // 345.
        const Venda::ChaveNFe chave = Venda::chaveAcessoNFe(k, [codigo](quint32 limite) { return quint32(codigo) % limite; });
        if (!chave.ok()) {
            r.recusadas << QStringLiteral("%1: %2").arg(n.numero, chave.erro);
            continue;
        }
        const Resultado<QString> escrito = gerador.escreve(db, codigo, chave.chave);
        if (escrito)
            ++r.emitidas;
        else
            r.recusadas << QStringLiteral("%1: %2").arg(n.numero, escrito.recusa().mensagem);
    }
    return r;
}

// Works in three passes: reads the coupons, nets their discounts into totals by till and day, then
// writes one group of lines per 60M row. The 60M rows decide which days are written: a day without
// coupons still gets its opening and closing lines, with a debit of zero, while coupons of a day
// without such a row are not written. Returns the number of lines inserted.
int linhasImpressoraSped(QSqlDatabase db, QDate de, QDate ate)
{
    // The coupons' lines of the period, each till's day apart; a coupon's
    // discount is spread over its totalizers as the printer spreads it (the
    // last totalizer takes the rest), then over each totalizer's lines.
    QMap<QPair<int, QDate>, Dia> dias;
    struct Cupom {
        int caixa = 0;
        QDate dia;
        qint64 desconto = 0;
        // The lines here still hold their gross value; the discount comes off only when they are
        // added to the day.
        QVector<std::pair<int, Item>> linhas; // totalizer index, line
    };
    QMap<int, Cupom> cupons;
    // One row per coupon line, with the coupon's own columns repeated on each. The "+ 0" doesn't
    // change the value but keeps Firebird from using an index on CODORCAMENTO for this condition.
    QSqlQuery q = Sql::consulta(
        db,
        QStringLiteral("SELECT O.CODORCAMENTO, O.PAF_NUM_CAIXA, O.DATA, O.DESCONTO, I.CODBARRAS, I.QUANTIDADE, "
                       "I.PRECO_UNI, P.SIT_TRIBUTARIA FROM ORCAMENTO O JOIN TIPODOCUMENTO T ON T.CODIGO = O.CODDOCUMENTO "
                       "JOIN ITENS I ON I.COD_ITE_OR = O.CODORCAMENTO + 0 JOIN PRODUTOS P ON P.CODPRODUTO = I.COD_ITEM "
                       "WHERE T.TIPO_NOTA = 'CF' AND O.DATA BETWEEN ? AND ? ORDER BY O.CODORCAMENTO, I.COD_ID"),
        {de, ate});
    while (Sql::proxima(q)) {
        Cupom &c = cupons[q.value(0).toInt()];
        c.caixa = q.value(1).toString().trimmed().toInt();
        c.dia = q.value(2).toDate();
        // Assigned, not added: the discount comes again on every line of the coupon and would
        // otherwise count once per line.
        c.desconto = centavos(q.value(3));
        const Totalizador *t = totalizador(q.value(7).toString());
        // An unknown situation stops everything, before any line is written, because leaving the
        // item out would make the totals disagree without notice.
        if (!t)
            throw DbError(QStringLiteral("Situação tributária sem totalizador: \"%1\".").arg(q.value(7).toString()));
        Item i;
        i.barras = q.value(4).toString().trimmed();
        i.quantidade = std::llround(q.value(5).toDouble() * 100.0);
        // Each line is rounded to cents by itself before any sum: 0.5 at 3.30 gives 165.
        i.valor = std::llround(q.value(5).toDouble() * q.value(6).toDouble() * 100.0);
        // The distance between the pointer and the start of the table is the totalizer's index.
        c.linhas.append({int(t - Totalizadores), i});
    }
    for (const Cupom &c : std::as_const(cupons)) {
        Dia &dia = dias[{c.caixa, c.dia}];
        dia.desconto += c.desconto;
        std::map<int, qint64> porTotalizador;
        qint64 subtotal = 0;
        for (const auto &[t, i] : c.linhas) {
            porTotalizador[t] += i.valor;
            subtotal += i.valor;
        }
        // The rest goes to the last totalizer with a value, not merely the last one present, so a
        // totalizer worth zero is not given leftover cents.
        int ultimo = 0;
        for (const auto &[t, v] : porTotalizador)
            if (v > 0)
                ultimo = t;
        qint64 repartido = 0;
        for (auto &[t, v] : porTotalizador) {
            // The division cuts the fraction, so the shares alone could fall short of the
            // discount. With 100 cents over totalizers of 333 and 667, the first gets 100 * 333 /
            // 1000 = 33 and the last gets 100 - 33 = 67, and nothing is lost.
            qint64 parte = subtotal > 0 ? c.desconto * v / subtotal : 0;
            if (t == ultimo)
                parte = c.desconto - repartido;
            repartido += parte;
            // The totalizer's share over its lines, the last line the rest.
            int ultimaLinha = -1;
            // The lines of a totalizer may be mixed with others', so its last line has to be found
            // before sharing; it takes what the cut divisions leave, as above.
            for (int k = 0; k < c.linhas.size(); ++k)
                if (c.linhas[k].first == t)
                    ultimaLinha = k;
            qint64 dado = 0;
            for (int k = 0; k < c.linhas.size(); ++k) {
                if (c.linhas[k].first != t)
                    continue;
                const Item &l = c.linhas[k].second;
                qint64 s = v > 0 ? parte * l.valor / v : 0;
                if (k == ultimaLinha)
                    s = parte - dado;
                dado += s;
                // The same product sold in several coupons of the day adds up in one entry, which
                // becomes a single C425 line.
                Item &soma = dia.itens[t][l.barras];
                soma.barras = l.barras;
                soma.quantidade += l.quantidade;
                soma.valor += l.valor - s;
            }
        }
    }

    Transaction tx(db);
    int escritas = 0;
    // Every line goes through here, so the count returned matches the rows inserted. The block
    // name is cut from the text itself, after the leading bar: "|C420|..." gives "C420". Without
    // an amount, SPED_VALOR gets a null of type double.
    auto grava = [&](int caixa, QDate dia, const QString &linha, const QVariant &valor = QVariant()) {
        Sql::executa(tx,
                     QStringLiteral("INSERT INTO SPED (BLOCO, SERIE_IMPRESSORA, DATA_INICIAL, DATA_FINAL, NR_CAIXA_ECF, "
                                    "DESCRICAO, SPED_VALOR) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                     {linha.mid(1, 4), linha.mid(1, 2), dia, dia, caixa, linha,
                      valor.isValid() ? valor : QVariant(QMetaType::fromType<double>())});
        ++escritas;
    };
    QSqlQuery m = Sql::consulta(db,
                                QStringLiteral("SELECT EMISSAO, S60_NRCAIXA, S60_SERIE, S60_R2_CCRO, S60_R2_CCRZ, "
                                               "S60_R2_CCOORZ, S60_TOTALIZADOR, S60_VENDABRUTA FROM TCONTASP WHERE "
                                               "S60_REGISTRO = '60M' AND EMISSAO BETWEEN ? AND ? "
                                               "ORDER BY S60_NRCAIXA, EMISSAO"),
                                {de, ate});
    while (Sql::proxima(m)) {
        const QDate dia = m.value(0).toDate();
        const int caixa = m.value(1).toString().trimmed().toInt();
        const QString d = dia.toString(QStringLiteral("ddMMyyyy"));
        // Gives an empty day when no coupon matches the till and date, so the loops below write
        // nothing for it.
        const Dia movimento = dias.value({caixa, dia});
        grava(caixa, dia, QStringLiteral("|0000|008|0|%1|%1|LOJA|11222333000181|||ISENTO|2304400|||B|1|").arg(d));
        grava(caixa, dia,
              QStringLiteral("|C400|2D|MP-4000 TH FI|%1|%2|")
                  .arg(m.value(2).toString().trimmed())
                  .arg(caixa, 3, 10, QLatin1Char('0')));
        grava(caixa, dia,
              QStringLiteral("|C405|%1|%2|%3|%4|%5|%6|")
                  .arg(d)
                  .arg(m.value(3).toString().trimmed().toInt())
                  .arg(m.value(4).toString().trimmed().toInt())
                  .arg(m.value(5).toString().trimmed().toInt())
                  .arg(texto(centavos(m.value(6))), texto(centavos(m.value(7)))));
        // C490 by CST, CFOP and rate, in the totalizers' order.
        std::map<QString, std::pair<qint64, qint64>> analitico; // key -> (operation, ICMS)
        // The map sorts by key and would put the 12% rate before the 17% one; this list keeps the
        // order in which the totalizers came.
        QStringList ordem;
        qint64 debito = 0;
        for (const auto &[t, itens] : movimento.itens) {
            const Totalizador &tot = Totalizadores[t];
            // The sum of the same net values written in the C425 lines, so the totalizer and its
            // items agree to the cent.
            qint64 total = 0;
            for (const auto &[barras, i] : itens)
                total += i.valor;
            grava(caixa, dia, QStringLiteral("|C420|%1|%2|%3||").arg(QLatin1String(tot.codigo), texto(total),
                                                                    QLatin1String(tot.numero)));
            for (const auto &[barras, i] : itens)
                grava(caixa, dia, QStringLiteral("|C425|%1|%2|UN|%3|0,00|0,00|").arg(barras, texto(i.quantidade),
                                                                                    texto(i.valor)));
            const QString chave = QStringLiteral("%1|%2|%3,00").arg(QLatin1String(tot.cst), QLatin1String(tot.cfop))
                                      .arg(tot.aliquota);
            // Totalizers sharing CST, CFOP and rate would be added into one C490; the entries in
            // the table all differ, so each gets its own.
            if (!analitico.count(chave))
                ordem << chave;
            analitico[chave].first += total;
        }
        if (movimento.desconto > 0)
            grava(caixa, dia, QStringLiteral("|C420|DT|%1|||").arg(texto(movimento.desconto)));
        for (const QString &chave : std::as_const(ordem)) {
            auto &[operacao, icms] = analitico[chave];
            // The rate is read back from the key: "000|5102|17,00" gives "17,00" and then 17.
            const int aliquota = chave.section(QLatin1Char('|'), 2, 2).section(QLatin1Char(','), 0, 0).toInt();
            // Totalizers with rate 0 show their operation value but no base and no tax.
            const qint64 base = aliquota > 0 ? operacao : 0;
            // Tax is rounded once per C490, on the sum and not per item: a base of 1234 cents at
            // 17% is 209.78, written as 2,10. The debit adds these rounded values, so it equals
            // the sum of the lines shown.
            icms = std::llround(double(base) * aliquota / 100.0);
            debito += icms;
            grava(caixa, dia, QStringLiteral("|C490|%1|%2|%3|%4||").arg(chave, texto(operacao), texto(base), texto(icms)));
        }
        grava(caixa, dia, QStringLiteral("|E100|%1|%1|").arg(d));
        // The one line that also fills SPED_VALOR, with the debit in currency units: 210 cents are
        // stored as 2.1. In the text, the same debit stands in three fields.
        grava(caixa, dia,
              QStringLiteral("|E110|%1|0,00|0,00|0,00|0,00|0,00|0,00|0,00|0,00|%1|0,00|%1|0,00|0,00|").arg(texto(debito)),
              double(debito) / 100.0);
    }
    // A single commit for the whole period, so its lines become visible to others all together.
    tx.commit();
    return escritas;
}

} // namespace Bancada
