/*
 * Brings the fiscal printer's 60M and 60A data into TCONTASP, from the two text reports of a
 * Bematech printer or from the Sintegra file of a Daruma one. The parsers leRelatorios60Bematech
 * and leSintegraDaruma work on lines already in memory and turn them into rows of column name and
 * value, or into a refusal at the first bad line. The two importa functions get the text, call the
 * matching parser and hand its rows to gravaDados60 inside a transaction, so a refused input
 * leaves the table untouched. Rows are keyed by serial and ddmmyy date, and importing the same day
 * again replaces what was there.
 */
#include "pos/fiscalfiles/logic/Sintegra60Pdv.h"

#include "core/Config.h"
#include "core/InsereComChave.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "fiscal/logic/BematechApi.h"
#include "fiscal/logic/Portas.h"
#include "pos/fiscalmenu/logic/MenuFiscal.h"
#include "pos/sale/logic/TextosPdv.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace Pdv {

// One text for the whole process, handed out by reference so that callers can read and set it. It
// is empty until importaSintegra60Bematech stores a day as dd/MM/yyyy; the Daruma import leaves it
// alone.
QString &DataMovimento60M()
{
    static QString data;
    return data;
}

namespace {

const QString Pref60 = QStringLiteral("S60_");

// Characters `de` to `ate` of a line, counted from 1.
QString pos60(const QString &linha, int de, int ate)
{
    // Positions 31 to 52 become mid(30, 22). A line that ends earlier gives a shorter or empty
    // text, so callers that need the whole field test the length themselves.
    return linha.mid(de - 1, ate - de + 1);
}

bool soDigitos60(const QString &t)
{
    // Without this test an empty field would pass the loop and count as a number.
    if (t.isEmpty())
        return false;
    for (QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

Recusa recusa60(const QString &texto)
{
    return Recusa{texto, QString(), Dialogs::Kind::Warning};
}

QString linhaN60(const QString &arquivo, int n)
{
    return QStringLiteral("%1, linha %2").arg(arquivo).arg(n);
}

// ------------------------------------------------------------ Bematech

// The amount of a report line: right-aligned in characters 31-52, a point
// after every group of three digits and a comma before the two decimals.
std::optional<double> valorRelatorio60(const QString &linha)
{
    // The length test comes first because pos60 would return a cut amount from a short line.
    if (linha.size() < 52)
        return std::nullopt;
    const QString v = pos60(linha, 31, 52);
    // The first group may have no digits, so ".123,45" passes the pattern and is turned down by
    // the test for a leading point. "1.234,56" passes both, its digits are joined as 123456 and
    // the result is 1234.56.
    static const QRegularExpression forma(QStringLiteral("^ *[0-9]{0,3}(\\.[0-9]{3})*,[0-9]{2}$"));
    if (!forma.match(v).hasMatch() || v.trimmed().startsWith(QLatin1Char('.')))
        return std::nullopt;
    QString digitos;
    for (QChar c : v)
        if (c.isDigit())
            digitos += c;
    // Up to 17 digits fit a qint64, so the conversion below cannot overflow.
    if (digitos.size() > 17)
        return std::nullopt;
    return double(digitos.toLongLong()) / 100.0;
}

// Reads fields from one line at a time and keeps the first error found. Its users raise n before
// they look at a line, so the message carries the number of that line, counted from 1. Its methods
// return text even after a failure; the caller must test erro before using it.
struct Leitor60 {
    QString arquivo;
    int n = 0;
    std::optional<Recusa> erro;

    void falha(const QString &oQue)
    {
        // Later failures are ignored, so the message shows the cause and not what followed from
        // it.
        if (!erro)
            erro = recusa60(QStringLiteral("%1: %2.").arg(linhaN60(arquivo, n), oQue));
    }
    // Characters de..ate of a line that must reach them.
    QString campo(const QString &linha, int de, int ate)
    {
        if (linha.size() < ate) {
            falha(QStringLiteral("linha incompleta"));
            return QString();
        }
        return pos60(linha, de, ate);
    }
    QString numero(const QString &linha, int de, int ate, const QString &nome)
    {
        const QString t = campo(linha, de, ate).trimmed();
        // A short line has already set erro and given an empty text, which must not be reported
        // again as a bad number.
        if (!erro && !soDigitos60(t))
            falha(QStringLiteral("%1 não é um número (\"%2\")").arg(nome, t));
        return t;
    }
};

// What the 60M and 60A reports share: type, subtype, date and serial.
struct Cabecalho60 {
    QString registro, subtipo, data, serie;
    QDate dia;
};

// Handles the lines both reports carry; true when `linha` was one of them.
bool cabecalho60(Leitor60 &l, const QString &linha, QChar tipo, Cabecalho60 &c)
{
    if (linha.startsWith(QLatin1String("Tipo"))) {
        // The report gives the "60" and the caller the letter, so a good line yields "60M" or
        // "60A", the value confereCabecalho60 compares.
        c.registro = l.campo(linha, 51, 52).trimmed() + tipo;
        return true;
    }
    if (linha.startsWith(QLatin1String("Subt"))) {
        c.subtipo = l.campo(linha, 52, 52).trimmed();
        return true;
    }
    if (linha.startsWith(QLatin1String("Data"))) {
        const QString t = l.campo(linha, 45, 52);
        // The report prints a two-digit year, taken as 20yy: "05/03/24" is parsed as 05032024 and
        // kept in data as "050324".
        const QDate d = QDate::fromString(pos60(t, 1, 2) + pos60(t, 4, 5) + QStringLiteral("20") + pos60(t, 7, 8),
                                          QStringLiteral("ddMMyyyy"));
        // erro is tested first because a short line leaves t empty, and t.at(2) needs a character
        // there.
        if (!l.erro && (!d.isValid() || t.at(2) != QLatin1Char('/') || t.at(5) != QLatin1Char('/')))
            l.falha(QStringLiteral("data inválida (\"%1\")").arg(t));
        c.dia = d;
        c.data = pos60(t, 1, 2) + pos60(t, 4, 5) + pos60(t, 7, 8);
        return true;
    }
    // The comparison starts at the third character, so the accented letter before it plays no part
    // in the match.
    if (pos60(linha, 3, 11) == QLatin1String("mero de s")) {
        c.serie = l.campo(linha, 31, 52).trimmed();
        return true;
    }
    return false;
}

std::optional<Recusa> confereCabecalho60(const Cabecalho60 &c, const QString &arquivo, const QString &registro)
{
    // A report that lacks one of the header lines leaves its field empty or its date invalid, and
    // that is caught here. The reading loops do not notice a line that is absent.
    if (c.registro != registro || c.subtipo.isEmpty() || !c.dia.isValid() || c.serie.isEmpty())
        return recusa60(QStringLiteral("%1 não é um relatório %2 da impressora fiscal: nada foi gravado.")
                          .arg(arquivo, registro));
    return std::nullopt;
}

void poeCabecalho60(Linha60 &linha, const Cabecalho60 &c)
{
    linha.colunas[Pref60 + QStringLiteral("REGISTRO")] = c.registro;
    linha.colunas[Pref60 + QStringLiteral("SUBTIPO")] = c.subtipo;
    linha.colunas[Pref60 + QStringLiteral("DATA")] = c.data;
    linha.colunas[Pref60 + QStringLiteral("SERIE")] = c.serie;
    // The same day is stored twice: S60_DATA as ddmmyy text, which is part of the key for
    // replacing rows, and EMISSAO as a real date.
    linha.colunas[QStringLiteral("EMISSAO")] = c.dia;
}

// ------------------------------------------------------------ Daruma

std::optional<double> valorDaruma60(const QString &t)
{
    // The amount has no decimal comma; its last two digits are the cents, so "000000012345" is
    // 123.45. Blanks or a sign make it invalid.
    if (!soDigitos60(t))
        return std::nullopt;
    return double(t.toLongLong()) / 100.0;
}

} // namespace

// Reads the 60M report into one row and the 60A report into a row per totalizer, then checks that
// both belong together. Lines with an unknown start are skipped, which is why the required fields
// are checked after each loop.
Resultado<Dados60> leRelatorios60Bematech(const QStringList &mestre, const QStringList &analitico)
{
    const QString sintM = QStringLiteral("SINT_M.TXT"), sintA = QStringLiteral("SINT_A.TXT");
    Dados60 dados;

    // 60M
    Leitor60 l{sintM, 0, std::nullopt};
    Cabecalho60 cm;
    Linha60 m;
    bool temBruta = false, temTotal = false;
    for (const QString &linha : mestre) {
        ++l.n;
        if (cabecalho60(l, linha, QLatin1Char('M'), cm)) {
        } else if (pos60(linha, 3, 11) == QLatin1String("mero do e")) {
            m.colunas[Pref60 + QStringLiteral("NRCAIXA")] = l.numero(linha, 49, 52, QStringLiteral("número do equipamento"));
        } else if (linha.startsWith(QLatin1String("Mode"))) {
            m.colunas[Pref60 + QStringLiteral("DOCFISC")] = l.campo(linha, 51, 52).trimmed();
        } else if (linha.startsWith(QLatin1String("COO i"))) {
            m.colunas[Pref60 + QStringLiteral("COOINICIAL")] = l.numero(linha, 47, 52, QStringLiteral("COO inicial"));
        } else if (linha.startsWith(QLatin1String("COO f"))) {
            m.colunas[Pref60 + QStringLiteral("COOFINAL")] = l.numero(linha, 47, 52, QStringLiteral("COO final"));
        } else if (linha.startsWith(QLatin1String("Contador"))) {
            m.colunas[Pref60 + QStringLiteral("CONTRED")] = l.numero(linha, 49, 52, QStringLiteral("contador de reduções"));
        } else if (linha.startsWith(QLatin1String("Reinicio"))) {
            m.colunas[Pref60 + QStringLiteral("REIOPER")] = l.numero(linha, 49, 52, QStringLiteral("reinício de operação"));
        } else if (linha.startsWith(QLatin1String("Venda Bruta")) || linha.startsWith(QLatin1String("Totalizador"))) {
            // Both amount lines share this branch; bruta picks the column and the flag to set.
            const bool bruta = linha.startsWith(QLatin1String("Venda Bruta"));
            const auto v = valorRelatorio60(linha);
            if (linha.size() < 52)
                l.falha(QStringLiteral("linha incompleta"));
            else if (!v)
                l.falha(QStringLiteral("valor inválido (\"%1\")").arg(pos60(linha, 31, 52)));
            else
                m.colunas[Pref60 + (bruta ? QStringLiteral("VENDABRUTA") : QStringLiteral("TOTALIZADOR"))] = *v;
            (bruta ? temBruta : temTotal) = true;
        }
        // Stops at the first bad line, before another line can be read on top of it.
        if (l.erro)
            return *l.erro;
    }
    if (auto e = confereCabecalho60(cm, sintM, QStringLiteral("60M")))
        return *e;
    // DOCFISC is not in this list, so a report without its line is still accepted.
    for (const char *obrigatoria : {"NRCAIXA", "COOINICIAL", "COOFINAL", "CONTRED", "REIOPER"})
        if (!m.colunas.contains(Pref60 + QLatin1String(obrigatoria)))
            return recusa60(QStringLiteral("%1 está incompleto (falta %2): nada foi gravado.")
                              .arg(sintM, Pref60 + QLatin1String(obrigatoria)));
    if (!temBruta || !temTotal)
        return recusa60(QStringLiteral("%1 está incompleto (falta a venda bruta ou o totalizador geral): nada foi gravado.")
                          .arg(sintM));
    poeCabecalho60(m, cm);
    // The 60M row must go in first: importaSintegra60Bematech adds the last reduction's data to
    // the first row.
    dados.linhas << m;
    dados.movimento = cm.dia;

    // 60A: one row per totalizer above zero. A label printed more than once
    // (ISS of two rates) adds up.
    struct Passo {
        const char *rotulo;
        const char *coluna;
    };
    // Pairs the start of a report line with the column suffix that takes its amount. No label is
    // the start of another, so a line adds to one column at most. The order here is also the order
    // in which the 60A rows are stored.
    static const Passo passos[] = {{"Cancel", "CANCEL"}, {"Descon", "DESCON"}, {"F.", "SUBSTI"}, {"I.", "ISENTO"},
                                   {"1700", "01"},       {"1200", "02"},       {"2500", "03"},  {"3000", "04"},
                                   {"ISS", "ISS"},       {"N.", "NAOTRI"}};
    Leitor60 la{sintA, 0, std::nullopt};
    Cabecalho60 ca;
    // Sums are kept in whole cents so that repeated labels add up exactly: ISS lines of 10,10 and
    // 5,25 give 1010 + 525 = 1535, stored as 15.35.
    QMap<QString, qint64> somas;
    for (const QString &linha : analitico) {
        ++la.n;
        if (cabecalho60(la, linha, QLatin1Char('A'), ca)) {
        } else {
            for (const Passo &p : passos) {
                if (!linha.startsWith(QLatin1String(p.rotulo)))
                    continue;
                const auto v = valorRelatorio60(linha);
                if (linha.size() < 52)
                    la.falha(QStringLiteral("linha incompleta"));
                else if (!v)
                    la.falha(QStringLiteral("valor inválido (\"%1\")").arg(pos60(linha, 31, 52)));
                else
                    somas[QLatin1String(p.coluna)] += qRound64(*v * 100.0);
            }
        }
        if (la.erro)
            return *la.erro;
    }
    if (auto e = confereCabecalho60(ca, sintA, QStringLiteral("60A")))
        return *e;
    // The two reports come from separate calls to the printer, so the day and the serial are
    // compared before their rows are joined.
    if (ca.dia != cm.dia || ca.serie != cm.serie)
        return recusa60(QStringLiteral("Os relatórios 60M e 60A não são da mesma redução (%1 e %2): nada foi gravado.")
                          .arg(cm.dia.toString(QStringLiteral("dd/MM/yyyy")), ca.dia.toString(QStringLiteral("dd/MM/yyyy"))));
    for (const Passo &p : passos) {
        // A label that did not appear has no entry and reads as 0, so it gives no row, just like
        // one printed with zero.
        const qint64 centavos = somas.value(QLatin1String(p.coluna));
        if (centavos <= 0)
            continue;
        Linha60 a;
        poeCabecalho60(a, ca);
        a.colunas[Pref60 + QLatin1String(p.coluna)] = double(centavos) / 100.0;
        dados.linhas << a;
    }
    return dados;
}

// Reads the 60M and 60A records of a Sintegra file and keeps those dated from de to ate, both
// included. Other record types are passed over once their two-digit start has been checked. Unlike
// the Bematech reader, it can return several days, and a 60A record gives its own row even when
// the amount is zero.
Resultado<Dados60> leSintegraDaruma(const QStringList &linhas, QDate de, QDate ate)
{
    const QString nome = QStringLiteral("SINTEGRA.TXT");
    // The keys are the four characters as they stand in the record, so the trailing blanks of "I
    // " are part of the key and must stay.
    static const QMap<QString, QString> totalizadores{
        {QStringLiteral("CANC"), QStringLiteral("CANCEL")}, {QStringLiteral("DESC"), QStringLiteral("DESCON")},
        {QStringLiteral("I   "), QStringLiteral("ISENTO")}, {QStringLiteral("N   "), QStringLiteral("NAOTRI")},
        {QStringLiteral("F   "), QStringLiteral("SUBSTI")}, {QStringLiteral("1700"), QStringLiteral("01")},
        {QStringLiteral("1200"), QStringLiteral("02")},     {QStringLiteral("2500"), QStringLiteral("03")},
        {QStringLiteral("3000"), QStringLiteral("04")},     {QStringLiteral("0700"), QStringLiteral("05")}};
    Dados60 dados;
    QVector<Linha60> analiticas;
    bool algum60 = false;
    Leitor60 l{nome, 0, std::nullopt};
    for (const QString &linha : linhas) {
        ++l.n;
        if (linha.trimmed().isEmpty())
            continue;
        // Every record of a Sintegra file opens with its two-digit type.
        if (!soDigitos60(linha.left(2)))
            return recusa60(QStringLiteral("%1 não é um arquivo Sintegra (%2): nada foi gravado.").arg(nome, linhaN60(nome, l.n)));
        const QString tipo = linha.left(3);
        if (tipo != QLatin1String("60M") && tipo != QLatin1String("60A"))
            continue;
        algum60 = true;
        const bool mestre = tipo == QLatin1String("60M");
        // 89 and 47 are the last positions read below for each type. Past this test, every pos60
        // on the line returns its full width.
        if (linha.size() < (mestre ? 89 : 47))
            return recusa60(QStringLiteral("%1: linha incompleta; nada foi gravado.").arg(linhaN60(nome, l.n)));
        const QString ymd = pos60(linha, 4, 11);
        const QDate dia = QDate::fromString(ymd, QStringLiteral("yyyyMMdd"));
        if (!soDigitos60(ymd) || !dia.isValid())
            return recusa60(QStringLiteral("%1: data inválida (\"%2\"); nada foi gravado.").arg(linhaN60(nome, l.n), ymd));
        Linha60 r;
        r.colunas[Pref60 + QStringLiteral("REGISTRO")] = tipo;
        r.colunas[Pref60 + QStringLiteral("SUBTIPO")] = pos60(linha, 3, 3);
        // Turns yyyymmdd into the ddmmyy form of the Bematech rows: "20240305" becomes "050324".
        // gravaDados60 compares this text when it deletes, so both readers must write it alike.
        const QString ddmmyy = pos60(linha, 10, 11) + pos60(linha, 8, 9) + pos60(linha, 6, 7);
        r.colunas[Pref60 + QStringLiteral("DATA")] = ddmmyy;
        r.colunas[Pref60 + QStringLiteral("SERIE")] = pos60(linha, 12, 31).trimmed();
        r.colunas[QStringLiteral("EMISSAO")] = dia;
        if (r.serie().isEmpty())
            return recusa60(QStringLiteral("%1: sem o número de série; nada foi gravado.").arg(linhaN60(nome, l.n)));
        if (mestre) {
            const QString nr = l.numero(linha, 32, 34, QStringLiteral("número de ordem"));
            const QString cooI = l.numero(linha, 37, 42, QStringLiteral("COO inicial"));
            const QString cooF = l.numero(linha, 43, 48, QStringLiteral("COO final"));
            // The counter is checked over its six positions, but the last four are stored:
            // "000123" is kept as "0123".
            l.numero(linha, 49, 54, QStringLiteral("contador de reduções"));
            const QString crz = pos60(linha, 51, 54);
            const QString cro = l.numero(linha, 55, 57, QStringLiteral("reinício de operação"));
            const auto bruta = valorDaruma60(pos60(linha, 58, 73));
            const auto total = valorDaruma60(pos60(linha, 74, 89));
            // The reader's message ends in a period; chopped(1) takes it off so that the sentence
            // can go on.
            if (l.erro)
                return Recusa{l.erro->mensagem.chopped(1) + QStringLiteral("; nada foi gravado.")};
            if (!bruta || !total)
                return recusa60(QStringLiteral("%1: valor inválido (\"%2\"); nada foi gravado.")
                                  .arg(linhaN60(nome, l.n), bruta ? pos60(linha, 74, 89) : pos60(linha, 58, 73)));
            r.colunas[Pref60 + QStringLiteral("NRCAIXA")] = nr;
            r.colunas[Pref60 + QStringLiteral("DOCFISC")] = pos60(linha, 35, 36).trimmed();
            r.colunas[Pref60 + QStringLiteral("COOINICIAL")] = cooI;
            r.colunas[Pref60 + QStringLiteral("COOFINAL")] = cooF;
            r.colunas[Pref60 + QStringLiteral("CONTRED")] = crz;
            r.colunas[Pref60 + QStringLiteral("REIOPER")] = cro;
            r.colunas[Pref60 + QStringLiteral("VENDABRUTA")] = *bruta;
            r.colunas[Pref60 + QStringLiteral("TOTALIZADOR")] = *total;
            // With no printer to ask here, the R2_ columns are filled from the 60M record itself:
            // the final COO serves as the reduction's COO and the movement date as the reduction's
            // date. The hour is a fixed text, not one read from the file.
            r.colunas[Pref60 + QStringLiteral("R2_CCRZ")] = crz;
            r.colunas[Pref60 + QStringLiteral("R2_CCOORZ")] = cooF;
            r.colunas[Pref60 + QStringLiteral("R2_CCRO")] = cro;
            r.colunas[Pref60 + QStringLiteral("R2_CDATAMOVIMENTO")] = ddmmyy;
            r.colunas[Pref60 + QStringLiteral("R2_CDATAREDUCAO")] = ddmmyy;
            r.colunas[Pref60 + QStringLiteral("R2_CHORAREDUCAO")] = QStringLiteral("181818");
        } else {
            const auto valor = valorDaruma60(pos60(linha, 36, 47));
            if (!valor)
                return recusa60(QStringLiteral("%1: valor inválido (\"%2\"); nada foi gravado.")
                                  .arg(linhaN60(nome, l.n), pos60(linha, 36, 47)));
            // A code that is not in the map gives an empty name, and its row then carries the
            // header columns without an amount.
            const QString coluna = totalizadores.value(pos60(linha, 32, 35));
            if (!coluna.isEmpty())
                r.colunas[Pref60 + coluna] = *valor;
        }
        // The period is tested after the record has been checked, so a malformed 60 record outside
        // the period still refuses the file.
        if (dia < de || dia > ate)
            continue;
        if (mestre) {
            dados.linhas << r;
            // movimento ends as the latest 60M day within the period, whatever the order of the
            // records; it stays invalid when there is none.
            if (!dados.movimento.isValid() || dia > dados.movimento)
                dados.movimento = dia;
        } else {
            analiticas << r;
        }
    }
    // Records outside the period count here too. A file whose 60 records all fall outside it is
    // accepted and returns no rows.
    if (!algum60)
        return recusa60(QStringLiteral("%1 não traz registros 60M nem 60A: nada foi gravado.").arg(nome));
    // Puts the 60A rows after all the 60M ones, whatever their order in the file.
    dados.linhas << analiticas;
    return dados;
}

// Replaces the 60M and 60A rows of each serial and day present in dados and returns the number
// inserted. It must run inside the caller's transaction, as the old rows are gone before the new
// ones are in.
int gravaDados60(Transaction &tx, const Dados60 &dados)
{
    // All deletions come before the first insert. A 60M row and its 60A rows share one key, so
    // deleting while inserting could remove rows just written; the set also spares repeated
    // deletes.
    QSet<QPair<QString, QString>> feitos;
    for (const Linha60 &l : dados.linhas) {
        const QPair<QString, QString> chave{l.serie(), l.data()};
        if (feitos.contains(chave))
            continue;
        feitos.insert(chave);
        Sql::executa(tx,
                     QStringLiteral("DELETE FROM TCONTASP WHERE S60_SERIE = ? AND S60_DATA = ? "
                                    "AND S60_REGISTRO IN ('60M', '60A')"),
                     {chave.first, chave.second});
    }
    for (const Linha60 &l : dados.linhas) {
        QStringList nomes{QStringLiteral("CONTROLE")};
        QStringList marcas{QStringLiteral("?")};
        // The 0 holds the place of CONTROLE, the first name in the list, until the key is known.
        // Names, marks and values grow together in the loop below and must keep the same order.
        QVariantList valores{0};
        for (auto it = l.colunas.begin(); it != l.colunas.end(); ++it) {
            nomes << Sql::nome(it.key());
            marcas << QStringLiteral("?");
            valores << it.value();
        }
        // The statement is built anew for each row because rows fill different columns; those a
        // row lacks are left out of its INSERT.
        const QString sql = QStringLiteral("INSERT INTO TCONTASP (%1) VALUES (%2)").arg(nomes.join(QLatin1String(", ")),
                                                                                       marcas.join(QLatin1String(", ")));
        // The key arrives as the callback's argument, so it is put into the first value just
        // before the insert runs.
        InsereComChave(tx, QStringLiteral("TCONTASP"), QStringLiteral("CONTROLE"), [&](int chave) {
            valores[0] = chave;
            Sql::executa(tx, sql, valores);
        });
    }
    return int(dados.linhas.size());
}

// Splits a file into lines without their endings and returns false if it cannot be opened or read,
// leaving linhas as it was. An empty file is a success with no lines; the parsers then refuse it.
bool leArquivoTexto(const QString &caminho, QStringList &linhas)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError)
        return false;
    // Latin-1 turns one byte into one character, so the column positions used by the parsers match
    // the bytes of the file.
    linhas = QString::fromLatin1(bytes).split(QLatin1Char('\n'));
    for (QString &l : linhas)
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    // A file that ends in a line break leaves one empty piece after the split: "a\r\nb\r\n"
    // becomes "a" and "b".
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return true;
}

namespace {

void pausa60(Ecf::Delay *delay, int ms)
{
    // Without a delay object the pauses are simply skipped.
    if (delay)
        delay->pausa(ms);
}

// The library's report into MFD/<copia>: RETORNO.TXT copied and removed.
bool relatorio60(const QDir &mfd, const QString &copia, const std::function<int()> &chamada)
{
    const QString retorno = mfd.filePath(QStringLiteral("RETORNO.TXT"));
    // The call's return code is not used; the report counts as made when RETORNO.TXT exists
    // afterwards.
    chamada();
    if (!QFile::exists(retorno))
        return false;
    // QFile::copy does not overwrite, so an earlier copy has to go first.
    QFile::remove(mfd.filePath(copia));
    const bool ok = QFile::copy(retorno, mfd.filePath(copia));
    // Removed even when the copy failed, otherwise the next report could be mistaken for this one.
    QFile::remove(retorno);
    return ok;
}

// A fixed buffer of the printer's report as text (TextoDoBuffer).
QString textoBuffer60(const char *b, int tamanho)
{
    // fromRawData wraps the caller's bytes without copying them, so b must hold at least tamanho
    // bytes.
    return TextoDoBuffer(QByteArray::fromRawData(b, tamanho));
}

} // namespace

// Asks the printer for both reports, reads them back from the MFD folder, adds the last
// reduction's data to the 60M row and stores everything at once. A missing or refused report
// returns before the transaction. On success it returns the day of the reduction.
Resultado<QDate> importaSintegra60Bematech(QSqlDatabase db, Ecf::BematechApi &api, Ecf::Delay *delay,
                                           const std::function<void(const QString &)> &status)
{
    const auto mostra = [&](const QString &t) {
        if (status)
            status(t);
    };
    const QDir mfd(pastaMfd());
    // Files left from an earlier run would pass for new reports if the printer wrote nothing this
    // time.
    for (const char *arquivo : {"RETORNO.TXT", "SINT_M.TXT", "SINT_A.TXT"})
        QFile::remove(mfd.filePath(QLatin1String(arquivo)));
    pausa60(delay, 500);
    const bool temM = relatorio60(mfd, QStringLiteral("SINT_M.TXT"), [&] { return api.Bematech_FI_RelatorioTipo60Mestre(); });
    pausa60(delay, 500);
    // The 60A report is not requested when the 60M one failed, since the function will refuse
    // anyway.
    const bool temA = temM && relatorio60(mfd, QStringLiteral("SINT_A.TXT"),
                                        [&] { return api.Bematech_FI_RelatorioTipo60Analitico(); });
    pausa60(delay, 500);
    // Each report's text shows while its own part runs: the 60M while its
    // report is read and the printer is asked for the last reduction's
    // data, the 60A while its report is read and both are stored.
    QStringList mestre, analitico;
    mostra(QStringLiteral("Gerando Sintegra Tipo 60 M"));
    if (!temM || !leArquivoTexto(mfd.filePath(QStringLiteral("SINT_M.TXT")), mestre))
        return recusa60(QStringLiteral("A impressora fiscal não gravou o relatório 60M (%1): os dados do Sintegra "
                                     "não foram gravados.")
                          .arg(QDir::toNativeSeparators(mfd.filePath(QStringLiteral("SINT_M.TXT")))));

    // The last reduction's data for the movement file's R02 record; a call
    // that fails leaves its columns empty.
    QVariantMap r2;
    int ack = 0, st1 = 0, st2 = 0, st3 = 0;
    // One byte more than the 1278 characters read, so the zeroed array keeps a terminator; the
    // smaller buffers below follow the same pattern.
    char bloco[1279] = {};
    if (api.Bematech_FI_DadosUltimaReducaoMFD(bloco) == 1) {
        api.Bematech_FI_RetornoImpressoraMFD(ack, st1, st2, st3);
        const QString b = textoBuffer60(bloco, 1278);
        // Positions count from 1, as in pos60: campo(330, 333) takes four characters starting at
        // index 329.
        auto campo = [&](int de, int ate) { return b.mid(de - 1, ate - de + 1).trimmed(); };
        r2[Pref60 + QStringLiteral("R2_CCRZ")] = campo(330, 333);
        r2[Pref60 + QStringLiteral("R2_CCOORZ")] = campo(14, 19);
        r2[Pref60 + QStringLiteral("R2_CCRO")] = campo(4, 7);
        r2[Pref60 + QStringLiteral("R2_CDATAMOVIMENTO")] = campo(1273, 1278);
    }
    char data[7] = {}, hora[7] = {};
    if (api.Bematech_FI_DataHoraReducao(data, hora) == 1) {
        api.Bematech_FI_RetornoImpressoraMFD(ack, st1, st2, st3);
        r2[Pref60 + QStringLiteral("R2_CDATAREDUCAO")] = textoBuffer60(data, 6).trimmed();
        r2[Pref60 + QStringLiteral("R2_CHORAREDUCAO")] = textoBuffer60(hora, 6).trimmed();
    }
    char bruta[19] = {};
    if (api.Bematech_FI_VendaBruta(bruta) == 1) {
        api.Bematech_FI_RetornoImpressoraMFD(ack, st1, st2, st3);
        // 18 digits from the library, 14 in the column: the leading ones
        // are zeros for any day a till can sell.
        r2[Pref60 + QStringLiteral("R2_CVENDABRUTA")] = textoBuffer60(bruta, 18).trimmed().right(14);
    }
    pausa60(delay, 500);

    mostra(QStringLiteral("Gerando Sintegra Tipo 60 A"));
    if (!temA || !leArquivoTexto(mfd.filePath(QStringLiteral("SINT_A.TXT")), analitico))
        return recusa60(QStringLiteral("A impressora fiscal não gravou o relatório 60A (%1): os dados do Sintegra "
                                     "não foram gravados.")
                          .arg(QDir::toNativeSeparators(mfd.filePath(QStringLiteral("SINT_A.TXT")))));
    Resultado<Dados60> lidos = leRelatorios60Bematech(mestre, analitico);
    if (!lidos)
        return lidos.recusa();
    // A copy of the parsed rows, so that the first one, the 60M row, can take the extra columns.
    // The 60A rows do not get them.
    Dados60 dados = *lidos;
    QVariantMap &m = dados.linhas.first().colunas;
    for (auto i = r2.cbegin(); i != r2.cend(); ++i)
        m[i.key()] = i.value();

    emTransacao(db, [&](Transaction &tx) { gravaDados60(tx, dados); });
    // Set after the transaction, so that if it throws, the text still shows the earlier day.
    DataMovimento60M() = dados.movimento.toString(QStringLiteral("dd/MM/yyyy"));
    return dados.movimento;
}

// Stores the chosen period of an existing Daruma Sintegra file and returns the number of rows
// written. That number is 0 when the file has 60 records but none within the period; nothing is
// deleted in that case either.
Resultado<int> importaSintegraDaruma(QSqlDatabase db, const QString &arquivo, QDate de, QDate ate)
{
    QStringList linhas;
    if (!QFile::exists(arquivo) || !leArquivoTexto(arquivo, linhas))
        return recusa60(QStringLiteral("Não encontrado o arquivo %1: gere primeiro o Sintegra da impressora Daruma.")
                          .arg(QDir::toNativeSeparators(arquivo)));
    Resultado<Dados60> lidos = leSintegraDaruma(linhas, de, ate);
    if (!lidos)
        return lidos.recusa();
    int gravadas = 0;
    emTransacao(db, [&](Transaction &tx) { gravadas = gravaDados60(tx, *lidos); });
    return gravadas;
}

} // namespace Pdv
