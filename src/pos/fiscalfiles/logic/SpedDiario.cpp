/*
 * Turns a period of the printer's memory into rows of SPED. importaSpedDiario has the library
 * download the memory and write SPED.TXT, then leArquivoTexto loads the lines, leSped picks and
 * checks those of the period, and one transaction swaps the till's stored rows for them. A refusal
 * on the way returns before the transaction, so the database is written last, after the whole list
 * has passed.
 */
#include "pos/fiscalfiles/logic/SpedDiario.h"

#include "core/Sql.h"
#include "core/Transaction.h"
#include "fiscal/logic/BematechApi.h"
#include "fiscal/logic/Portas.h"
#include "pos/fiscalfiles/logic/Sintegra60Pdv.h"
#include "pos/fiscalmenu/logic/MenuFiscal.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace Pdv {

namespace {

Recusa recusaSped(const QString &texto)
{
    return Recusa{texto};
}

// Blanks and control characters off both ends.
QString aparaSped(const QString &t)
{
    // Control characters count as blanks here, so a last line holding nothing but an end-of-file
    // mark (character 26) becomes empty and leSped skips it.
    qsizetype i = 0, f = t.size();
    while (i < f && (t.at(i).isSpace() || t.at(i).unicode() < 32))
        ++i;
    while (f > i && (t.at(f - 1).isSpace() || t.at(f - 1).unicode() < 32))
        --f;
    return t.mid(i, f - i);
}

QDate dataEfdSped(const QString &t)
{
    // The pattern admits eight plain digits and fromString then checks the calendar: 31012024 is a
    // day, while 31022024 passes the pattern and still comes back invalid.
    static const QRegularExpression oito(QStringLiteral("^[0-9]{8}$"));
    if (!oito.match(t).hasMatch())
        return QDate();
    return QDate::fromString(t, QStringLiteral("ddMMyyyy"));
}

} // namespace

Resultado<QVector<LinhaSped>> leSped(const QStringList &linhas, QDate de, QDate ate)
{
    static const QRegularExpression registro(QStringLiteral("^\\|[0-9A-Z]{4}\\|"));
    static const QRegularExpression valor(QStringLiteral("^-?[0-9]{1,15}(,[0-9]{1,2})?$"));
    QVector<LinhaSped> r;
    bool doPeriodo = false, achou = false;
    int n = 0;
    for (const QString &bruta : linhas) {
        ++n;
        const QString linha = aparaSped(bruta);
        if (linha.isEmpty())
            continue;
        const QString onde = QStringLiteral("SPED.TXT, linha %1").arg(n);
        if (!registro.match(linha).hasMatch())
            return recusaSped(QStringLiteral("%1: não é um registro do SPED; nada foi gravado.").arg(onde));
        const QString bloco = linha.mid(1, 4);
        if (bloco == QLatin1String("0000")) {
            // In |0000|008|0|01012024|31012024| the initial date fills positions 12 to 19, a bar
            // stands at 20 and the final date fills 21 to 28. The offsets hold while the two
            // fields before the dates have three characters and one.
            const QDate ini = dataEfdSped(linha.mid(12, 8)), fim = dataEfdSped(linha.mid(21, 8));
            // Two valid dates mean at least 29 characters, so at(20), tested last, stays inside
            // the line.
            if (!ini.isValid() || !fim.isValid() || linha.at(20) != QLatin1Char('|'))
                return recusaSped(QStringLiteral("%1: período inválido no registro 0000; nada foi gravado.").arg(onde));
            // Each 0000 record decides anew for the lines that follow it. Before the first one,
            // and under another period, lines are checked for form but not kept.
            doPeriodo = ini == de && fim == ate;
            achou = achou || doPeriodo;
        }
        if (!doPeriodo)
            continue;
        if (linha.size() > 600)
            return recusaSped(QStringLiteral("%1: linha com mais de 600 caracteres; nada foi gravado.").arg(onde));
        // serie receives the first two characters of the code, C4 or E1 for example, and the SPED
        // Fiscal generator selects rows by them.
        LinhaSped s{bloco, linha.mid(1, 2), linha, QVariant()};
        if (bloco == QLatin1String("E110")) {
            const QString v = linha.split(QLatin1Char('|')).value(2).trimmed();
            if (!valor.match(v).hasMatch())
                return recusaSped(QStringLiteral("%1: valor do registro E110 inválido (\"%2\"); nada foi gravado.").arg(onde, v));
            s.valor = QString(v).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
        }
        r << s;
    }
    if (!achou)
        return recusaSped(MensagemSpedOutroPeriodo);
    return r;
}

Resultado<int> importaSpedDiario(QSqlDatabase db, Ecf::BematechApi *api, QDate de, QDate ate, int caixa, int empresa,
                                 Ecf::Delay *delay)
{
    const QDir mfd(pastaMfd());
    const QString download = QDir::toNativeSeparators(mfd.filePath(QStringLiteral("DOWNLOAD.MFD")));
    const QString sped = mfd.filePath(QStringLiteral("SPED.TXT"));
    const QByteArray ini = de.toString(QStringLiteral("dd/MM/yyyy")).toLatin1();
    const QByteArray fim = ate.toString(QStringLiteral("dd/MM/yyyy")).toLatin1();

    QSqlQuery e = Sql::consulta(db, QStringLiteral("SELECT RAZAO, CODIGO_MUNICIPIO FROM EMPRESA WHERE CODEMPRESA = ?"),
                                {empresa});
    const bool temEmpresa = Sql::proxima(e);
    const QString razao = temEmpresa ? e.value(0).toString().trimmed() : QString();
    const QString municipio = temEmpresa ? e.value(1).toString().trimmed() : QString();

    if (api)
        api->Bematech_FI_DownloadMFD(download.toLocal8Bit().constData(), "1", ini.constData(), fim.constData(), "1");
    if (razao.isEmpty())
        return recusaSped(MensagemSpedSemRazao);
    if (municipio.isEmpty())
        return recusaSped(MensagemSpedSemMunicipio);

    // Comes after the company checks, so a refusal there leaves an earlier SPED.TXT in place.
    QFile::remove(sped);
    if (api)
        api->Bematech_FI_GeraRegistrosSpedCompleto(download.toLocal8Bit().constData(),
                                                   QDir::toNativeSeparators(sped).toLocal8Bit().constData(),
                                                   ini.constData(), fim.constData(), "B", "5929", " ", "00,00",
                                                   "00,00", razao.toLatin1().constData(),
                                                   municipio.toLatin1().constData());
    if (delay)
        delay->pausa(300);
    QStringList linhas;
    if (!QFile::exists(sped) || !leArquivoTexto(sped, linhas))
        return recusaSped(MensagemSpedSemArquivo);
    Resultado<QVector<LinhaSped>> lidas = leSped(linhas, de, ate);
    if (!lidas)
        return lidas.recusa();

    // The rows to replace are found by till and final date alone: an import of 01/01 to 31/01 also
    // takes the place of the one made for the day 31/01.
    emTransacao(db, [&](Transaction &tx) {
        Sql::executa(tx, QStringLiteral("DELETE FROM SPED WHERE NR_CAIXA_ECF = ? AND DATA_FINAL = ?"), {caixa, ate});
        for (const LinhaSped &s : *lidas)
            Sql::executa(tx,
                         QStringLiteral("INSERT INTO SPED (BLOCO, SERIE_IMPRESSORA, DATA_INICIAL, DATA_FINAL, "
                                        "NR_CAIXA_ECF, DESCRICAO, SPED_VALOR) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                         {s.bloco, s.serie, de, ate, caixa, s.descricao,
                          s.valor.isValid() ? s.valor : QVariant(QMetaType::fromType<double>())});
    });
    if (delay)
        delay->pausa(500);
    return int(lidas->size());
}

} // namespace Pdv
