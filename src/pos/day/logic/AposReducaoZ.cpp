/*
 * Runs the steps that follow a Z reduction and keeps the text file of reductions whose steps are
 * still owed. aposReducaoZ goes through the Sintegra import (Bematech only), the movement file and
 * the SPED import in that order, reporting through the hooks held in passosAposZ. The note
 * functions each read the whole file, change the list in memory and write it back whole; they are
 * independent of the chain, and it is the caller that notes a reduction before it and takes it off
 * after.
 */
#include "pos/day/logic/AposReducaoZ.h"

#include "core/Config.h"
#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Sessao.h"
#include "fiscal/logic/BematechApi.h"
#include "pos/fiscalfiles/logic/Sintegra60Pdv.h"
#include "pos/fiscalfiles/logic/SpedDiario.h"
#include "pos/sale/logic/ImpressoraCaixa.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <algorithm>

namespace Pdv {

PassosAposZ &passosAposZ()
{
    // One object for the whole program: a hook set through the returned reference is seen by the
    // next run of the chain.
    static PassosAposZ passos;
    return passos;
}

namespace {

QString arquivoPendentes()
{
    return Config::programFile(QStringLiteral("ReducoesPendentes.txt"));
}

// The noted reductions, as "serial;CRZ" lines.
QStringList lePendentes()
{
    QFile f(arquivoPendentes());
    // A file that cannot be opened, the usual case being that nothing is pending, reads as an
    // empty list.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList r;
    for (const QByteArray &linha : f.readAll().split('\n')) {
        // Lines are written with "\r\n" and split at '\n', so the trim also takes off the '\r'
        // that would otherwise spoil comparisons.
        const QString t = QString::fromLatin1(linha).trimmed();
        if (!t.isEmpty())
            r << t;
    }
    return r;
}

bool gravaPendentes(const QStringList &linhas, QString *erro)
{
    // Nothing pending is represented by no file at all, so an empty list deletes it; a file
    // already absent counts as success.
    if (linhas.isEmpty()) {
        if (QFile::exists(arquivoPendentes()) && !QFile::remove(arquivoPendentes())) {
            if (erro)
                *erro = QStringLiteral("Não foi possível apagar \"%1\".").arg(QDir::toNativeSeparators(arquivoPendentes()));
            return false;
        }
        return true;
    }
    // QSaveFile writes to a temporary file and replaces the real one only at commit, so a stop
    // halfway leaves the earlier list intact.
    QSaveFile f(arquivoPendentes());
    QByteArray bytes;
    for (const QString &l : linhas)
        bytes += l.toLatin1() + "\r\n";
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (erro)
            *erro = QStringLiteral("Não foi possível gravar \"%1\": %2")
                        .arg(QDir::toNativeSeparators(arquivoPendentes()), f.errorString());
        return false;
    }
    return true;
}

QString linhaPendente(const QString &serie, int crz)
{
    // The one place that builds a line, so noting and removing match exactly: serial " AB1 " with
    // CRZ 12 gives "AB1;12".
    return serie.trimmed() + QLatin1Char(';') + QString::number(crz);
}

} // namespace

bool anotaReducaoPendente(const QString &serie, int crz, QString *erro)
{
    QStringList linhas = lePendentes();
    const QString linha = linhaPendente(serie, crz);
    // Noting the same reduction twice is a success and keeps a single line.
    if (linhas.contains(linha))
        return true;
    linhas << linha;
    return gravaPendentes(linhas, erro);
}

void retiraReducaoPendente(const QString &serie, int crz)
{
    QStringList linhas = lePendentes();
    // When the line was not there the file is left untouched. A failed write is only shown to the
    // user, since the function returns nothing.
    if (linhas.removeAll(linhaPendente(serie, crz)) == 0)
        return;
    QString erro;
    if (!gravaPendentes(linhas, &erro))
        Dialogs::error(erro);
}

QList<int> reducoesPendentes(const QString &serie)
{
    QList<int> r;
    for (const QString &l : lePendentes()) {
        if (l.section(QLatin1Char(';'), 0, 0) != serie.trimmed())
            continue;
        bool ok = false;
        const int crz = l.section(QLatin1Char(';'), 1, 1).toInt(&ok);
        // Lines without a whole number after the semicolon and repeated CRZs are passed over. With
        // "A;12", "A;9", "B;3" and "A;x", serial "A" gives 9 and 12 once sorted.
        if (ok && !r.contains(crz))
            r << crz;
    }
    std::sort(r.begin(), r.end());
    return r;
}

Resultado<> aposReducaoZ(QSqlDatabase principal, Ecf::BematechApi *bematech, int tipoImpres, QDate dataReducao,
                         Ecf::Delay *delay)
{
    const PassosAposZ &passos = passosAposZ();
    const auto status = [&](const QString &t) {
        if (passos.status)
            passos.status(t);
    };
    const auto aguarde = [&](const QString &t) {
        if (passos.aguarde)
            passos.aguarde(t);
    };
    // However the chain ends, its texts go.
    struct Limpa {
        // Runs on each way out, a returned refusal or an exception included. It is declared after
        // the two lambdas it calls, so it is destroyed while they still exist.
        std::function<void()> f;
        ~Limpa() { f(); }
    } limpa{[&] {
        status(QString());
        aguarde(QString());
    }};
    QDate dia = dataReducao;
    if (tipoImpres == ImpressoraBematech) {
        if (!bematech)
            return Recusa{QStringLiteral("A biblioteca da impressora Bematech não está disponível: os dados do "
                                         "Sintegra não foram gravados.")};
        status(QStringLiteral("Gerando Sintegra Tipo 60"));
        Resultado<QDate> importado = importaSintegra60Bematech(principal, *bematech, delay, status);
        if (!importado)
            return importado.recusa();
        // From here on the printer's own movement date rules the movement file and the SPED
        // import, in place of the date the caller passed.
        dia = *importado;
        // Its texts go with it: the files that follow have the banner.
        status(QString());
        if (passosAposZ().aoConcluirEtapa)
            passosAposZ().aoConcluirEtapa(EtapaAposZ::Sintegra60);
    }
    aguarde(QStringLiteral("AGUARDE: Gerando Arquivo TIPO [R] !!!"));
    if (passosAposZ().movimentoPorEcf)
        passosAposZ().movimentoPorEcf(dia, dia);
    if (passosAposZ().aoConcluirEtapa)
        passosAposZ().aoConcluirEtapa(EtapaAposZ::Movimento);
    aguarde(QStringLiteral("AGUARDE: Gerando SPED !!!"));
    // Without a data module the till index falls back to 0, as it does when the parameter is not a
    // number.
    const int caixa = DM ? DM->parametro(QStringLiteral("INDICE")).toString().trimmed().toInt() : 0;
    const Resultado<int> sped =
        importaSpedDiario(principal, bematech, dia, dia, caixa, sessao().EditCoEmpresa.trimmed().toInt(), delay);
    // A SPED refusal is shown but does not fail the chain: the step still counts as ended and the
    // function returns success, so the caller will not keep the reduction as pending because of
    // it.
    if (sped)
        Dialogs::show(MensagemSpedImportado);
    else
        Dialogs::show(sped.recusa().mensagem);
    if (passosAposZ().aoConcluirEtapa)
        passosAposZ().aoConcluirEtapa(EtapaAposZ::Sped);
    return {};
}

} // namespace Pdv
