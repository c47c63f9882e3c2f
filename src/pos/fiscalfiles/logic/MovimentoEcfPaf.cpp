/*
 * Builds the records R01 to R05 and R07 of one till's movement over a period, as a list of
 * fixed-width lines. The parameters row gives the printer and till data that the records share.
 * The mirror tables are refreshed before they are read, then live rows and mirror rows are matched
 * by key, and a row that differs gets "?" as its model. Reductions feed R02 and R03, while coupons
 * and their items feed R04, R05 and R07. Each record is put together field by field in a
 * RegistroPaf, and a failure raised there turns the whole result into a refusal.
 */
#include "pos/fiscalfiles/logic/MovimentoEcfPaf.h"

#include "core/Sql.h"
#include "core/Transaction.h"
#include "pos/fiscalfiles/logic/EspelhosPaf.h"
#include "pos/fiscalfiles/logic/RegistroPaf.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <QSqlRecord>
#include <QVector>

namespace Pdv {

namespace MovimentoEcfInterno {

using Linha = LinhaPaf;

// Keys, comparisons and text fields all read their columns this way, so a live value and its
// mirror copy are put in the same text form before they meet.
QString txt(const Linha &l, const char *coluna)
{
    return textoExibido(l.value(QString::fromLatin1(coluna)));
}

// A null or non-numeric column counts as 0.
double num(const Linha &l, const char *coluna)
{
    return l.value(QString::fromLatin1(coluna)).toDouble();
}

QVector<Linha> linhas(QSqlDatabase db, const QString &sql, const QVariantList &valores = {})
{
    return linhasPaf(db, sql, valores);
}

// The first row of each key (mirrors have no key of their own).
QHash<QString, Linha> porChave(const QVector<Linha> &rows, const QStringList &colunas)
{
    QHash<QString, Linha> h;
    for (const Linha &l : rows) {
        // Each part ends in a separator, so the pairs "1", "23" and "12", "3" give different keys.
        QString k;
        for (const QString &c : colunas)
            k += textoExibido(l.value(c)) + QLatin1Char('\x1f');
        // Later rows with the same key are ignored, so a duplicated mirror row cannot replace the
        // first one.
        if (!h.contains(k))
            h.insert(k, l);
    }
    return h;
}

// Must build exactly the string porChave builds: same columns, same order, same separator.
// Otherwise acha finds nothing and the row reads as changed.
QString chave(const Linha &l, const QStringList &colunas)
{
    QString k;
    for (const QString &c : colunas)
        k += textoExibido(l.value(c)) + QLatin1Char('\x1f');
    return k;
}

// True when the live row has no copy or a compared field differs.
bool difere(const Linha &vivo, const Linha *espelho, std::initializer_list<const char *> campos)
{
    if (!espelho)
        return true;
    // Only the fields the caller lists are compared, as text; a change in any other column does
    // not set the mark.
    for (const char *c : campos)
        if (txt(vivo, c) != txt(*espelho, c))
            return true;
    return false;
}

// The pointer leads into the hash, so the hash must outlive it and must not be changed while it is
// in use. Null means there is no copy, which difere takes as a difference.
const Linha *acha(const QHash<QString, Linha> &h, const QString &k)
{
    auto it = h.constFind(k);
    return it == h.constEnd() ? nullptr : &it.value();
}

// "ddmmyy" as yyyymmdd with the century 20.
QString data6(RegistroPaf &r, const QString &t, const QString &campo)
{
    // "150324" is rebuilt as "20" + "24" + "03" + "15", that is "20240315". A text that is not a
    // real date, such as "310224", goes to r.falha with the field's name.
    const QString v = t.trimmed();
    bool ok = v.size() == 6;
    for (QChar c : v)
        ok = ok && c.isDigit();
    const QDate d = ok ? QDate::fromString(QStringLiteral("20") + v.mid(4, 2) + v.mid(2, 2) + v.left(2),
                                           QStringLiteral("yyyyMMdd"))
                       : QDate();
    if (!d.isValid())
        r.falha(campo, QStringLiteral("\"%1\" não é uma data ddmmaa").arg(t));
    return d.toString(QStringLiteral("yyyyMMdd"));
}

// A till number held as text, as a number (-1 when it is not one).
int numeroCaixa(const QString &t)
{
    bool ok = false;
    const int n = t.trimmed().toInt(&ok);
    // The till being reported is checked to be 0 or more, so -1 never matches it and rows without
    // a usable number are left out.
    return ok ? n : -1;
}

// The printer's totalizers as R03 writes them: the Z reduction's column of
// each and its code.
struct Totalizador {
    const char *coluna;
    const char *codigo;
};
// The order here is the order of a day's R03 records. The shape of a code also matters to
// totalizadorDaSituacao: seven characters with "T" in third place is a rate, two characters ending
// in "1" is a letter code. "Can-T" and "DT" have neither shape, so no tax situation maps to them.
const Totalizador Totalizadores[] = {
    {"S60_CANCEL", "Can-T"}, {"S60_SUBSTI", "F1"},      {"S60_ISENTO", "I1"},
    {"S60_NAOTRI", "N1"},    {"S60_01", "01T1700"},     {"S60_02", "02T1200"},
    {"S60_03", "03T2500"},   {"S60_04", "04T3000"},     {"S60_DESCON", "DT"},
};

// The code R03 writes for the totalizer an item of tax situation
// `situacao` was registered on: a taxed rate ("T17", "T1700", "T17,00", or
// the rate's position "01" to "04") as its rate's code, and substitution,
// exemption and non-taxation ("FF", "II", "NN", or "F", "F1"...) as theirs.
// Empty when no totalizer of R03 takes the situation.
QString totalizadorDaSituacao(const QString &situacao)
{
    const QString s = situacao.trimmed().toUpper();
    if (s.isEmpty())
        return QString();
    for (const Totalizador &t : Totalizadores) {
        const QString codigo = QString::fromLatin1(t.codigo);
        // A rate's code: its position, "T" and the rate in hundredths.
        if (codigo.size() == 7 && codigo.at(2) == QLatin1Char('T')) {
            // For "01T1700" the accepted forms are "01", "01T1700" and "T1700"; looser spellings
            // of the rate are tried below.
            if (s == codigo.left(2) || s == codigo || s == codigo.mid(2))
                return codigo;
            if (s.startsWith(QLatin1Char('T'))) {
                QString taxa = s.mid(1);
                taxa.replace(QLatin1Char(','), QLatin1Char('.'));
                bool ok = !taxa.isEmpty();
                for (QChar c : taxa)
                    ok = ok && (c.isDigit() || c == QLatin1Char('.'));
                const double v = ok ? taxa.toDouble(&ok) : 0;
                // "T17" is 17 %, "T1700" 17,00 %.
                const double centesimos = (taxa.size() == 4 && !taxa.contains(QLatin1Char('.'))) ? v : v * 100.0;
                // Both sides are whole hundredths here: "T12" gives 12 * 100 = 1200 and matches
                // "02T1200", and "T17,00" gives 1700 and matches "01T1700". Rounding absorbs the
                // error of the multiplication.
                if (ok && std::llround(centesimos) == codigo.mid(3).toLongLong())
                    return codigo;
            }
        } else if (codigo.size() == 2 && codigo.at(1) == QLatin1Char('1')) {
            const QChar letra = codigo.at(0);
            if (s == QString(letra) || s == QString(2, letra) || s == codigo)
                return codigo;
        }
    }
    return QString();
}

// A cancelled item is written as "CAN-T" without looking at its tax situation, so an unknown
// situation stops the file only for items that were not cancelled.
QString codigoR05(RegistroPaf &r, const QString &situacao, bool cancelado, const QString &produto)
{
    if (cancelado)
        return QStringLiteral("CAN-T");
    const QString codigo = totalizadorDaSituacao(situacao);
    if (codigo.isEmpty())
        r.falha(QStringLiteral("totalizador"),
                QStringLiteral("o produto %1 tem a situação tributária \"%2\", que nenhum totalizador do ECF recebe")
                    .arg(produto, situacao.trimmed()));
    return codigo;
}

// The stored ddmmyyyy as yyyymmdd; empty stays blank (nothing stored).
QString dataInstalacao(RegistroPaf &r, const QString &t, const QString &campo)
{
    const QString v = t.trimmed();
    // Eight blanks hold the place of the date, so the fields after it keep their positions.
    if (v.isEmpty())
        return QString(8, QLatin1Char(' '));
    bool ok = v.size() == 8;
    // isDigit also accepts the digits of other scripts; the bound of 128 keeps to 0 to 9.
    for (QChar c : v)
        ok = ok && c.isDigit() && c.unicode() < 128;
    const QDate d = ok ? QDate::fromString(v, QStringLiteral("ddMMyyyy")) : QDate();
    // The year is tested too because "01010001" is a valid date to Qt, in the year 1.
    if (!d.isValid() || d.year() < 1900)
        r.falha(campo, QStringLiteral("\"%1\" não é uma data ddmmaaaa").arg(t));
    return d.toString(QStringLiteral("yyyyMMdd"));
}

// Read once from the parameters row and shared by all records. R01, R02 and R03 take the serial
// from here; R04, R05 and R07 take it from the coupon or item row.
struct Cabeca {
    QString fabricacao, letra, modelo, caixa;
};

QString modelo(const Cabeca &c, bool diferente)
{
    // Both results are 20 characters long, so marking a record with "?" does not shift the fields
    // that follow.
    return diferente ? QStringLiteral("?").leftJustified(20, QLatin1Char(' ')) : c.modelo.left(20).leftJustified(20, QLatin1Char(' '));
}

// A record of the till's movement (R02 on) begun with what they all start
// with: the printer's serial, its extra memory letter, its model ("?" when
// the row no longer matches its mirror) and the till's number.
RegistroPaf registroDoCaixa(const QString &tipo, const QString &documento, const QString &fabricacao,
                            const Cabeca &cab, bool diferente)
{
    RegistroPaf r(tipo, documento);
    r.texto(fabricacao, 20).texto(cab.letra, 1).fixo(modelo(cab, diferente)).fixo(cab.caixa);
    return r;
}

} // namespace MovimentoEcfInterno

QString nomeArquivoMovimento(const QString &serieEcf, QDate hoje)
{
    // Takes characters 7 to 20 of the serial: "ABC123456789" contributes "456789", and a serial of
    // six characters or fewer contributes nothing. The day follows as ddmmyyyy.
    return QStringLiteral("030904") + soLetrasEDigitos(serieEcf.mid(6, 14)) + hoje.toString(QStringLiteral("ddMMyyyy"))
           + QStringLiteral(".txt");
}

Resultado<QStringList> registrosMovimentoEcf(QSqlDatabase principal, QSqlDatabase parametros, QDate de, QDate ate)
{
    using namespace MovimentoEcfInterno;
    // A period of a single day is accepted, since only an end before the start is refused.
    if (!de.isValid() || !ate.isValid() || ate < de)
        return Recusa{QStringLiteral("Período inválido.")};
    const QVector<Linha> par = linhas(parametros, QStringLiteral("SELECT FIRST 1 * FROM PARAMETROS"));
    if (par.isEmpty())
        return Recusa{QStringLiteral("Os parâmetros do caixa não estão gravados.")};
    const Linha &p = par.first();

    Cabeca cab{txt(p, "R1_NUMERO_FABRICACAO"), txt(p, "R1_LETRA_MF_ADICIONAL"), txt(p, "R1_MODELO_ECF"),
               txt(p, "R1_NUM_CAIXA")};
    // The length is checked as well as the number because the text itself goes into the records:
    // "07" passes and R01 writes "007", while "7" is refused.
    if (cab.caixa.size() != 2 || numeroCaixa(cab.caixa) < 0)
        return Recusa{QStringLiteral("O número do caixa no PAF (\"%1\") deve ter 2 dígitos; o arquivo não foi gerado.")
                          .arg(cab.caixa)};
    const int caixa = numeroCaixa(cab.caixa);
    // The mirrors of the parameters, reductions and coupons first take what
    // the programs wrote since their last refresh (the till's coupons of the day
    // are written before any exit refreshes them); what another tool
    // changed is not copied, and shows.
    // Without them every record of the day would read as changed outside
    // the system: the file is then not written.
    for (const Espelho e : {Espelho::R001, Espelho::R002, Espelho::R004, Espelho::ITENS_R004}) {
        try {
            // R001 is in the parameters database, the other three mirrors are in the main one.
            // This has to run before any mirror is read below.
            atualizaEspelho(e == Espelho::R001 ? parametros : principal, e);
        } catch (const DbError &erro) {
            return Recusa{QStringLiteral("Não foi possível atualizar a cópia %1 do PAF; o arquivo não foi gerado.\n%2")
                              .arg(tabelaEspelho(e), erro.text())};
        }
    }
    const QVector<Linha> r001 = linhas(parametros, QStringLiteral("SELECT FIRST 1 * FROM R001"));
    QStringList out;
    try {
        // R01
        {
            // A missing R001 row is passed as null and so marks the record as changed.
            const bool dif = difere(p, r001.isEmpty() ? nullptr : &r001.first(),
                                    {"ECF_NUMERO_FABRICACAO", "R1_CNPJ_ESTABELECIMENTO", "R1_CNPJ_EMP_DESENVOLVEDORA",
                                     "R1_NOME_COM_PAF", "R1_MD5"});
            RegistroPaf r(QStringLiteral("R01"), QString());
            r.texto(cab.fabricacao, 20)
                .texto(cab.letra, 1)
                .texto(txt(p, "R1_TIPO_ECF"), 7)
                .texto(txt(p, "R1_MARCA_ECF"), 20)
                .fixo(modelo(cab, dif))
                .texto(txt(p, "R1_VERSAO_SOFT_SB"), 10)
                .fixo(dataInstalacao(r, txt(p, "R1_DATA_INST_SOFT_SB"),
                                     QStringLiteral("data de instalação do software básico (R1_DATA_INST_SOFT_SB)")))
                .texto(txt(p, "R1_HORA_INST_SOFT_SB"), 6)
                .fixo(QStringLiteral("0") + cab.caixa)
                .digitos(txt(p, "R1_CNPJ_ESTABELECIMENTO"), 14, QStringLiteral("CNPJ do estabelecimento"))
                .texto(txt(p, "R1_INSC_EST_ESTABELECIMENTO"), 14);
            // Only the digits are kept, so "00.000.000/0001-00" is written as "00000000000100".
            QString dev;
            for (QChar c : txt(p, "R1_CNPJ_EMP_DESENVOLVEDORA"))
                if (c.isDigit())
                    dev += c;
            r.texto(dev, 14)
                .texto(txt(p, "R1_INSC_EMP_DESENVOLVEDORA"), 14)
                .texto(txt(p, "R1_INSC_MUN_DESENVOLVEDORA"), 14)
                .texto(txt(p, "R1_DENOMIN_DESENVOLVEDORA"), 40)
                .texto(txt(p, "R1_NOME_COM_PAF"), 40)
                .texto(txt(p, "R1_VER_PAF"), 10)
                .texto(txt(p, "R1_MD5"), 32)
                .data(de, QStringLiteral("data inicial"))
                .data(ate, QStringLiteral("data final"))
                .texto(txt(p, "R1_VER_ER_PAF_ECF"), 4);
            out << r.fecha(LarguraR01);
        }

        // The reductions of this till (60M rows) and their mirror copies.
        QVector<Linha> reducoes;
        // The till is compared as a number in C++, so "1" and "001" both count as till 01. The
        // list serves R02 and R03, which therefore follow the same order of day and CONTROLE.
        for (const Linha &l : linhas(principal,
                                     QStringLiteral("SELECT * FROM TCONTASP WHERE S60_REGISTRO = '60M' AND EMISSAO "
                                                    "BETWEEN ? AND ? ORDER BY EMISSAO, CONTROLE"),
                                     {de, ate}))
            if (numeroCaixa(txt(l, "S60_NRCAIXA")) == caixa)
                reducoes.append(l);
        // A reduction without a copy comes back from the outer join as a row of nulls, not under
        // its CONTROLE, so the lookup by that CONTROLE finds nothing.
        const auto r002 = porChave(
            linhas(principal, QStringLiteral("SELECT R.* FROM TCONTASP T LEFT JOIN R002 R ON R.CONTROLE = T.CONTROLE "
                                             "WHERE T.S60_REGISTRO = '60M' AND T.EMISSAO BETWEEN ? AND ?"),
                   {de, ate}),
            {QStringLiteral("CONTROLE")});

        for (const Linha &m : reducoes) {
            const QString doc = QStringLiteral("redução Z de %1, CRZ %2").arg(txt(m, "EMISSAO"), txt(m, "S60_R2_CCRZ"));
            const bool dif = difere(m, acha(r002, chave(m, {QStringLiteral("CONTROLE")})),
                                    {"S60_SERIE", "S60_R2_CCRZ", "S60_R2_CCOORZ", "S60_R2_CCRO",
                                     "S60_R2_CDATAMOVIMENTO", "EMISSAO", "S60_R2_CHORAREDUCAO", "S60_VENDABRUTA"});
            RegistroPaf r = registroDoCaixa(QStringLiteral("R02"), doc, cab.fabricacao, cab, dif);
            r.contagemTexto(txt(m, "S60_R2_CCRZ"), 6, QStringLiteral("CRZ"))
                .contagemTexto(txt(m, "S60_R2_CCOORZ"), 6, QStringLiteral("COO da redução"))
                .contagemTexto(txt(m, "S60_R2_CCRO"), 6, QStringLiteral("CRO"));
            // data6 is given r so that a bad date is reported against this record, which was
            // opened with the reduction's day and CRZ.
            r.fixo(data6(r, txt(m, "S60_R2_CDATAMOVIMENTO"), QStringLiteral("data do movimento")));
            r.fixo(data6(r, txt(m, "S60_R2_CDATAREDUCAO"), QStringLiteral("data da redução")));
            r.texto(txt(m, "S60_R2_CHORAREDUCAO"), 6)
                .valor(num(m, "S60_VENDABRUTA"), 14, QStringLiteral("venda bruta"))
                .fixo(QStringLiteral("S"));
            out << r.fecha(LarguraR02);
        }

        // R03: the totals of the same printer's 60A rows of each reduction's day.
        // The period's 60A rows, by day and printer.
        QHash<QString, QVector<Linha>> porDiaESerie;
        // Read once for the whole period so that the loop below runs no query per reduction.
        // Appending keeps the CONTROLE order within each group.
        for (const Linha &a : linhas(principal,
                                     QStringLiteral("SELECT * FROM TCONTASP WHERE S60_REGISTRO = '60A' AND EMISSAO "
                                                    "BETWEEN ? AND ? ORDER BY CONTROLE"),
                                     {de, ate}))
            porDiaESerie[chave(a, {QStringLiteral("EMISSAO"), QStringLiteral("S60_SERIE")})].append(a);
        for (const Linha &m : reducoes) {
            // Only the serial and the CRZ are compared here, so a changed gross sale marks the
            // reduction's R02 but not its R03 records.
            const bool dif = difere(m, acha(r002, chave(m, {QStringLiteral("CONTROLE")})), {"S60_SERIE", "S60_R2_CCRZ"});
            const QString doc = QStringLiteral("redução Z de %1, CRZ %2").arg(txt(m, "EMISSAO"), txt(m, "S60_R2_CCRZ"));
            // The key is the reduction's own day and printer serial. A reduction with no matching
            // rows gets an empty list and writes no R03.
            for (const Linha &a : porDiaESerie.value(chave(m, {QStringLiteral("EMISSAO"), QStringLiteral("S60_SERIE")}))) {
                for (const Totalizador &t : Totalizadores) {
                    const double v = num(a, t.coluna);
                    // Written as a negation so that a NaN is skipped along with zero and negative
                    // totals.
                    if (!(v > 0))
                        continue;
                    // One record per totalizer with a value: a row with 250,00 in S60_01 and 10,00
                    // in S60_DESCON gives two, "01T1700" and "DT".
                    RegistroPaf r = registroDoCaixa(QStringLiteral("R03"), doc, cab.fabricacao, cab, dif);
                    r.contagemTexto(txt(m, "S60_R2_CCRZ"), 6, QStringLiteral("CRZ"))
                        .texto(QString::fromLatin1(t.codigo), 7)
                        .valor(v, 13, QString::fromLatin1(t.coluna));
                    out << r.fecha(LarguraR03);
                }
            }
        }

        // The fiscal coupons of this till and their mirror copies. Every
        // statement is driven by the coupons of the period (outer joins
        // from ORCAMENTO, no ORDER BY that an index could walk), so its cost
        // follows the period, not the size of the tables.
        // A coupon the printer cancelled (F4 on the open coupon, or a
        // cancel after its close) is settled "C" as a cancelled document
        // is, and is listed with its CCF as the printer issued it; a
        // pre-sale cancelled without a coupon has none.
        const QString filtro = QStringLiteral(
            "WHERE O.DATA BETWEEN ? AND ? AND (O.QUITADO = 'S' OR (O.QUITADO = 'C' AND O.STATUS = 'Cancelada' AND "
            "O.PAF_CCF > '000000')) AND EXISTS (SELECT 1 FROM TIPODOCUMENTO D WHERE "
            "D.CODIGO = O.CODDOCUMENTO AND D.FISCAL = 'S' AND D.TIPO_NOTA = 'CF') ");
        // The filter names ORCAMENTO as O and has two date placeholders, so each query that
        // appends it must use that alias and bind de and ate.
        QVector<Linha> cupons;
        for (const Linha &l : linhas(principal,
                                     QStringLiteral("SELECT O.*, C.NOME_CLI AS R_NOME_CLI, C.CPF AS R_CPF FROM ORCAMENTO O "
                                                    "LEFT JOIN CLIENTE C ON C.COD_CLI = O.CODCLIENTE ")
                                         + filtro,
                                     {de, ate}))
            if (numeroCaixa(txt(l, "PAF_NUM_CAIXA")) == caixa)
                cupons.append(l);
        // NUM_DOC is compared as text, which follows the numbers when they are zero-filled:
        // "000009" comes before "000010". Coupons with the same number fall back to CODORCAMENTO.
        // R04, R05 and R07 all follow this order.
        std::stable_sort(cupons.begin(), cupons.end(), [](const Linha &a, const Linha &b) {
            const QString na = txt(a, "NUM_DOC"), nb = txt(b, "NUM_DOC");
            return na != nb ? na < nb : num(a, "CODORCAMENTO") < num(b, "CODORCAMENTO");
        });
        const auto r004 = porChave(linhas(principal,
                                          QStringLiteral("SELECT R.* FROM ORCAMENTO O LEFT JOIN R004 R ON "
                                                         "R.CODORCAMENTO = O.CODORCAMENTO ")
                                              + filtro,
                                          {de, ate}),
                                   {QStringLiteral("CODORCAMENTO")});
        QHash<int, QVector<Linha>> itens;
        // A coupon without items still yields one row from the outer join, with a null COD_ITE_OR;
        // it is dropped, or toInt would file it under coupon 0. Rows of other tills stay in the
        // hash, but R05 looks up only the coupons in cupons.
        for (const Linha &l : linhas(principal,
                                     QStringLiteral("SELECT I.*, P.UNIDADE AS R_UNIDADE, P.SIT_TRIBUTARIA AS R_SIT FROM "
                                                    "ORCAMENTO O LEFT JOIN ITENS I ON I.COD_ITE_OR = O.CODORCAMENTO "
                                                    "LEFT JOIN PRODUTOS P ON P.CODPRODUTO = I.COD_ITEM ")
                                         + filtro,
                                     {de, ate}))
            if (!l.value(QStringLiteral("COD_ITE_OR")).isNull())
                itens[l.value(QStringLiteral("COD_ITE_OR")).toInt()].append(l);
        // The query has no order of its own, and R05 numbers the items by their place in this
        // list, so the sort decides the item numbers.
        for (QVector<Linha> &v : itens)
            std::stable_sort(v.begin(), v.end(),
                             [](const Linha &a, const Linha &b) { return num(a, "COD_ID") < num(b, "COD_ID"); });
        // Keyed by coupon and item together; R05 must ask with the same two columns in the same
        // order.
        const auto itensR004 = porChave(linhas(principal,
                                               QStringLiteral("SELECT R.* FROM ORCAMENTO O LEFT JOIN ITENS_R004 R ON "
                                                              "R.COD_ITE_OR = O.CODORCAMENTO ")
                                                   + filtro,
                                               {de, ate}),
                                        {QStringLiteral("COD_ITE_OR"), QStringLiteral("COD_ID")});

        auto nomeCupom = [](const Linha &c) { return QStringLiteral("cupom COO %1").arg(txt(c, "NUM_DOC")); };
        // Each amount is rounded to whole centavos before the subtraction, so no binary fraction
        // remains: 10,10 less 0,30 is 1010 - 30 = 980. R04 and R07 both use it and so show the
        // same net value.
        auto liquido = [](const Linha &c) {
            return std::llround(num(c, "VALORINICIAL") * 100.0) - std::llround(num(c, "DESCONTO") * 100.0);
        };
        auto cancelado = [](const Linha &c) { return txt(c, "STATUS") == QLatin1String("Cancelada"); };

        // R04
        for (const Linha &c : cupons) {
            const bool dif = difere(c, acha(r004, chave(c, {QStringLiteral("CODORCAMENTO")})),
                                    {"PAF_NUM_FABRI", "PAF_CCF", "NUM_DOC", "VALORINICIAL", "STATUS"});
            // The serial is the one stored with the coupon, while the memory letter, model and
            // till number come from the parameters.
            RegistroPaf r = registroDoCaixa(QStringLiteral("R04"), nomeCupom(c), txt(c, "PAF_NUM_FABRI"), cab, dif);
            // The fields are positional, so the order of these calls is the layout of the record;
            // moving one shifts what follows it.
            r.texto(txt(c, "PAF_CCF"), 6)
                .texto(txt(c, "NUM_DOC"), 6)
                .data(c.value(QStringLiteral("DATA")).toDate(), QStringLiteral("data"))
                .valor(num(c, "VALORINICIAL"), 14, QStringLiteral("subtotal"))
                .valor(num(c, "DESCONTO"), 13, QStringLiteral("desconto"))
                .fixo(QStringLiteral("V") + QString(13, QLatin1Char('0')) + QStringLiteral("V"))
                .centavos(liquido(c), 14, QStringLiteral("total líquido"))
                .fixo(cancelado(c) ? QStringLiteral("S") : QStringLiteral("N"))
                .fixo(QString(13, QLatin1Char('0')) + QStringLiteral("D"))
                .texto(txt(c, "R_NOME_CLI"), 40)
                .digitos(txt(c, "R_CPF"), 14, QStringLiteral("CPF/CNPJ do cliente"));
            out << r.fecha(LarguraR04);
        }

        // R05
        for (const Linha &c : cupons) {
            int n = 0;
            for (const Linha &i : itens.value(c.value(QStringLiteral("CODORCAMENTO")).toInt())) {
                // Counts from 1 in each coupon and includes cancelled items, so an item keeps its
                // number when another one is cancelled.
                ++n;
                // The item is compared with its own copy, so one changed item marks its own R05
                // and not those of its neighbours.
                const bool dif = difere(i, acha(itensR004, chave(i, {QStringLiteral("COD_ITE_OR"), QStringLiteral("COD_ID")})),
                                        {"PAF_NUM_FABRICACAO", "PAF_COO", "PAF_CCF", "CODBARRAS", "QUANTIDADE",
                                         "PRECO_UNI", "TOTAL_ITEM", "SITUACAO_ITEM"});
                // The item's own flag, which decides both the totalizer code and the "S" or "N"
                // after it.
                const bool canc = txt(i, "SITUACAO_ITEM") == QLatin1String("C");
                RegistroPaf r = registroDoCaixa(QStringLiteral("R05"), nomeCupom(c) + QStringLiteral(", item %1").arg(n),
                                                txt(i, "PAF_NUM_FABRICACAO"), cab, dif);
                // The total is worked out from quantity and unit price, 2 at 3,50 giving 7,00;
                // TOTAL_ITEM serves only for the comparison above. Unit and tax situation come
                // from the product row as it stands now, not as it was at the sale.
                r.texto(txt(c, "NUM_DOC"), 6)
                    .texto(txt(c, "PAF_CCF"), 6)
                    .contagem(n, 3, QStringLiteral("número do item"))
                    .texto(txt(i, "CODBARRAS"), 14)
                    .texto(txt(i, "DESCRICAO"), 100)
                    .valor(num(i, "QUANTIDADE"), 7, QStringLiteral("quantidade"))
                    .texto(txt(i, "R_UNIDADE"), 3)
                    .valor(num(i, "PRECO_UNI"), 8, QStringLiteral("valor unitário"))
                    .fixo(QString(16, QLatin1Char('0')))
                    .valor(num(i, "QUANTIDADE") * num(i, "PRECO_UNI"), 14, QStringLiteral("total do item"))
                    .texto(codigoR05(r, txt(i, "R_SIT"), canc,
                                     QStringLiteral("%1 (%2)").arg(txt(i, "COD_ITEM"), txt(i, "CODBARRAS").trimmed())),
                           7)
                    .fixo(canc ? QStringLiteral("S") : QStringLiteral("N"))
                    .fixo(QString(33, QLatin1Char('0')) + QStringLiteral("TT22"));
                out << r.fecha(LarguraR05);
            }
        }

        // R07
        for (const Linha &c : cupons) {
            // Only the coupon number is compared here, so a changed amount marks the coupon's R04
            // but not its R07.
            const bool dif = difere(c, acha(r004, chave(c, {QStringLiteral("CODORCAMENTO")})), {"NUM_DOC"});
            RegistroPaf r = registroDoCaixa(QStringLiteral("R07"), nomeCupom(c), txt(c, "PAF_NUM_FABRI"), cab, dif);
            r.texto(txt(c, "NUM_DOC"), 6)
                .texto(txt(c, "PAF_CCF"), 6)
                .texto(txt(c, "PAF_GNF"), 6)
                .texto(txt(c, "TIPOVENDA"), 15)
                .centavos(liquido(c), 13, QStringLiteral("valor pago"));
            // A cancelled coupon reverses its whole net value: 90,00 paid gives "S" and 90,00
            // again. Otherwise "N" and thirteen zeros fill the same places.
            if (cancelado(c))
                r.fixo(QStringLiteral("S")).centavos(liquido(c), 13, QStringLiteral("valor estornado"));
            else
                r.fixo(QStringLiteral("N") + QString(13, QLatin1Char('0')));
            out << r.fecha(LarguraR07);
        }
    } catch (const ErroRegistroPaf &e) {
        // The lines gathered so far are dropped, so the caller gets either the complete list or
        // the reason, never part of a file. Only record errors are caught here, not the errors of
        // the queries.
        return Recusa{e.mensagem};
    }
    // Records are grouped by type, not by coupon: all R04, then all R05, then all R07. A period
    // without movement still returns the R01 line.
    return out;
}

} // namespace Pdv
