// ecfctl: sets the faults of the emulated fiscal printer of a till folder
// (for tests and for training) and prints its counters and journal.
//
//   ecfctl PASTA estado
//   ecfctl PASTA bobina [LINHAS]
//   ecfctl PASTA cria FABRICANTE [SERIE [MODELO]]
//   ecfctl PASTA relogio [DD/MM/AAAA HH:MM:SS]
//   ecfctl PASTA falha desligada|nak|sem-papel|pouco-papel|erro|z-pendente on|off
//   ecfctl PASTA falha ocupada VEZES
//   ecfctl PASTA falha relogio SEGUNDOS   (once: the printer's clock set to
//                                          the computer's plus SEGUNDOS)
//   ecfctl PASTA falha proximo CHAMADA RESULTADO
//   ecfctl PASTA falha limpa
//
// Every command but cria refuses a folder without a printer, so that a
// mistyped folder is never made; cria is the only way to a new printer
// (a damaged memory and the old roll are moved aside, never deleted).
#include "fiscal/logic/EmuladorEcf.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <cstdio>

using namespace Ecf;

namespace {

// Encodes as UTF-8 whatever the console's own code page and adds the line end, so callers pass
// text without a final newline.
void escreve(FILE *saida, const QString &texto)
{
    std::fputs(texto.toUtf8().constData(), saida);
    std::fputc('\n', saida);
}

// Gives back 2 so that a caller can write "return uso()". The exit codes are 0 for done, 1 for a
// command that failed and 2 for arguments that could not be understood.
int uso()
{
    escreve(stderr, QStringLiteral(
        "uso: ecfctl PASTA estado\n"
        "     ecfctl PASTA bobina [LINHAS]\n"
        "     ecfctl PASTA bobina refaz\n"
        "     ecfctl PASTA cria bematech|daruma|elgin|sweda|dataregis [SERIE [MODELO]]\n"
        "     ecfctl PASTA relogio [DD/MM/AAAA HH:MM:SS]\n"
        "     ecfctl PASTA falha desligada|nak|sem-papel|pouco-papel|erro|z-pendente on|off\n"
        "     ecfctl PASTA falha ocupada VEZES\n"
        "     ecfctl PASTA falha relogio SEGUNDOS\n"
        "     ecfctl PASTA falha proximo CHAMADA RESULTADO\n"
        "     ecfctl PASTA falha limpa"));
    return 2;
}

// Takes a copy of the current faults, changes one of them and writes the whole set back, so the
// others stay as they were. The list holds only the words after "falha".
int falha(EmuladorEcf &ecf, const QStringList &a)
{
    Falhas f = ecf.falhas();
    // value(0) is empty when no word was given; that matches no branch and ends in the usage text.
    const QString qual = a.value(0);
    bool ok = true;
    if (qual == QLatin1String("limpa") && a.size() == 1) {
        // A fresh Falhas replaces the whole set, so results waiting under "proximo" and clock
        // changes go along with the on/off faults.
        f = Falhas();
    } else if (a.size() == 2 && (a[1] == QLatin1String("on") || a[1] == QLatin1String("off"))) {
        // This branch comes before the numeric ones: "ocupada on" lands here, matches no on/off
        // fault and gets the usage text, while "ocupada x" reaches toInt and gets the invalid
        // number message.
        const bool liga = a[1] == QLatin1String("on");
        if (qual == QLatin1String("desligada"))
            f.desligada = liga;
        else if (qual == QLatin1String("nak"))
            f.nak = liga;
        else if (qual == QLatin1String("sem-papel"))
            f.semPapel = liga;
        else if (qual == QLatin1String("pouco-papel"))
            f.poucoPapel = liga;
        else if (qual == QLatin1String("erro"))
            f.erro = liga;
        else if (qual == QLatin1String("z-pendente"))
            f.zPendente = liga;
        else
            return uso();
    } else if (qual == QLatin1String("ocupada") && a.size() == 2) {
        // A negative count is refused as an invalid number. Zero is accepted, and estado then no
        // longer lists the fault.
        f.ocupada = a[1].toInt(&ok);
        ok = ok && f.ocupada >= 0;
    } else if (qual == QLatin1String("relogio") && a.size() == 2) {
        // A negative offset is accepted: -3600 asks for a clock one hour behind the computer's.
        f.deslocamentoSegundos = a[1].toLongLong(&ok);
    } else if (qual == QLatin1String("proximo") && a.size() == 3 && !a[1].isEmpty()) {
        // A failed conversion still inserts 0 here, but only in the local copy: the check of ok
        // below returns before anything is saved.
        f.proximoResultado.insert(a[1], a[2].toInt(&ok));
    } else {
        return uso();
    }
    // The numeric branches all meet here before the save, so a bad number leaves the stored faults
    // untouched.
    if (!ok) {
        escreve(stderr, QStringLiteral("ecfctl: número inválido"));
        return 2;
    }
    QString erro;
    if (!ecf.gravaFalhas(f, &erro)) {
        escreve(stderr, QStringLiteral("ecfctl: as falhas não foram gravadas: %1").arg(erro));
        return 1;
    }
    return 0;
}

// The memory is read first; a failure there prints the reason and no partial state.
int estado(EmuladorEcf &ecf)
{
    QString erro;
    if (!ecf.le(&erro)) {
        escreve(stderr, QStringLiteral("ecfctl: %1").arg(erro));
        return 1;
    }
    const Estado &e = ecf.estado();
    const Falhas &f = ecf.falhas();
    const QString momento = QStringLiteral("dd/MM/yyyy hh:mm:ss");
    // A date that was never set is invalid and prints as "-" instead of an empty field.
    auto data = [](const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QStringLiteral("-"); };
    QStringList l;
    // The form of arg() with several strings replaces all the markers in one pass, so a "%" inside
    // a brand or model is not taken for a marker.
    l << QStringLiteral("fabricante: %1 %2 %3").arg(nomeFabricante(e.id.fabricante), e.id.marca, e.id.modelo)
      << QStringLiteral("serie: %1  caixa: %2").arg(e.id.serie, e.id.numeroCaixa)
      << QStringLiteral("COO: %1  CCF: %2  GNF: %3  CRZ: %4  CRO: %5").arg(e.coo).arg(e.ccf).arg(e.gnf).arg(e.crz).arg(e.cro)
      << QStringLiteral("grande total: %1").arg(e.grandeTotal.texto())
      << QStringLiteral("relogio: %1").arg(ecf.agora().toString(momento))
      << QStringLiteral("movimento: %1  leitura X: %2  ultima Z: %3").arg(data(e.movimento), e.xFeita ? "sim" : "nao",
                                                                          data(e.movimentoUltimaZ))
      << QStringLiteral("venda bruta do dia: %1").arg(e.vendaBrutaDia.texto());
    QString doc = QStringLiteral("nenhum");
    // The coupon is tested as well as the document kind, because the next lines dereference it; a
    // coupon state with no coupon data prints "nenhum".
    if (e.aberto == Estado::Documento::Cupom && e.cupom)
        doc = QStringLiteral("cupom %1 com %2 itens, subtotal %3").arg(e.cupom->coo).arg(e.cupom->itens.size()).arg(
            e.cupom->subtotal().texto());
    else if (e.aberto == Estado::Documento::Vinculado)
        doc = QStringLiteral("comprovante vinculado");
    else if (e.aberto == Estado::Documento::Relatorio)
        doc = QStringLiteral("relatorio gerencial");
    l << QStringLiteral("documento aberto: %1").arg(doc)
      << QStringLiteral("gaveta acionada: %1 vezes").arg(e.gavetaAcionamentos);
    // The words are those that falha accepts, so most entries can be typed back as a command.
    // "relogio em" is the exception: it shows a time set by the relogio command.
    QStringList fs;
    if (f.desligada) fs << QStringLiteral("desligada");
    if (f.nak) fs << QStringLiteral("nak");
    if (f.semPapel) fs << QStringLiteral("sem-papel");
    if (f.poucoPapel) fs << QStringLiteral("pouco-papel");
    if (f.erro) fs << QStringLiteral("erro");
    if (f.zPendente) fs << QStringLiteral("z-pendente");
    if (f.ocupada) fs << QStringLiteral("ocupada %1").arg(f.ocupada);
    if (f.deslocamentoSegundos) fs << QStringLiteral("relogio %1").arg(f.deslocamentoSegundos);
    if (f.acertoRelogio.isValid()) fs << QStringLiteral("relogio em %1").arg(f.acertoRelogio.toString(momento));
    for (auto it = f.proximoResultado.begin(); it != f.proximoResultado.end(); ++it)
        fs << QStringLiteral("proximo %1 %2").arg(it.key()).arg(it.value());
    l << QStringLiteral("falhas: %1").arg(fs.isEmpty() ? QStringLiteral("nenhuma") : fs.join(QStringLiteral(", ")));
    escreve(stdout, l.join(QLatin1Char('\n')));
    return 0;
}

// Shows the printer's clock, or sets it: at once when no program drives the
// printer, else at its next command.
int relogio(EmuladorEcf &ecf, const QStringList &a)
{
    // One format both parses the time typed and prints the clock.
    const QString formato = QStringLiteral("dd/MM/yyyy hh:mm:ss");
    QString erro;
    if (!a.isEmpty()) {
        // The shell hands over date and time as two words, joined here with one space. The size
        // test also refuses a single quoted "date time", although it would parse.
        const QDateTime novo = QDateTime::fromString(a.join(QLatin1Char(' ')), formato);
        if (a.size() != 2 || !novo.isValid()) {
            escreve(stderr, QStringLiteral("ecfctl: data e hora inválidas (DD/MM/AAAA HH:MM:SS)"));
            return 2;
        }
        // The absolute time replaces any offset asked for earlier, so the two settings never wait
        // together.
        Falhas f = ecf.falhas();
        f.acertoRelogio = novo;
        f.deslocamentoSegundos = 0;
        // Saved before the printer is opened: if another program holds it, the stored setting is
        // what its next command picks up.
        if (!ecf.gravaFalhas(f, &erro)) {
            escreve(stderr, QStringLiteral("ecfctl: o relógio não foi acertado: %1").arg(erro));
            return 1;
        }
        // With the printer free, consulta serves as that next command and applies the time at
        // once; fecha then lets the printer go.
        if (ecf.abre(&erro)) {
            ecf.consulta();
            ecf.fecha();
        } else if (!ecf.erroMemoria().isEmpty()) {
            // A memory error is a real failure, unlike a printer in use, so it is told apart
            // before the message below and ends with 1.
            escreve(stderr, QStringLiteral("ecfctl: %1").arg(erro));
            return 1;
        } else {
            // Still a success: the time is stored and only its effect is delayed.
            escreve(stdout, QStringLiteral("a impressora está em uso: o relógio será acertado no próximo comando"));
            return 0;
        }
    }
    // Reached with no arguments or after an immediate setting; the state is read again so that the
    // clock printed is the stored one.
    if (!ecf.le(&erro)) {
        escreve(stderr, QStringLiteral("ecfctl: %1").arg(erro));
        return 1;
    }
    escreve(stdout, ecf.agora().toString(formato));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList a = app.arguments().mid(1);
    if (a.size() < 2)
        return uso();
    EmuladorEcf ecf(a[0]);
    const QString comando = a[1];
    if (comando != QLatin1String("cria") && !EmuladorEcf::temImpressora(a[0])) {
        // The marker %1 stands twice in the text and the single arg() fills both.
        escreve(stderr, QStringLiteral("ecfctl: não há impressora fiscal na pasta %1 (para criar uma: ecfctl %1 cria "
                                       "FABRICANTE)")
                            .arg(a[0]));
        return 1;
    }
    if (comando == QLatin1String("estado") && a.size() == 2)
        return estado(ecf);
    // Must come before the general bobina branch, which would try to read "refaz" as a number of
    // lines and answer with the usage text.
    if (comando == QLatin1String("bobina") && a.size() == 3 && a[2] == QLatin1String("refaz")) {
        // Only the memory's last command is text the memory holds.
        QString erro, afastada;
        if (!ecf.refazBobina(&erro, &afastada)) {
            escreve(stderr, QStringLiteral("ecfctl: %1").arg(erro));
            return 1;
        }
        escreve(stdout, QStringLiteral("bobina refeita com o último comando da memória; o que foi impresso antes dele "
                                       "não está na memória%1")
                            .arg(afastada.isEmpty() ? QString()
                                                    : QStringLiteral(" e ficou em %1").arg(QDir::toNativeSeparators(afastada))));
        return 0;
    }
    if (comando == QLatin1String("bobina") && a.size() <= 3) {
        QStringList l = ecf.bobina();
        if (a.size() == 3) {
            bool ok = false;
            const int n = a[2].toInt(&ok);
            if (!ok || n < 0)
                return uso();
            // Keeps the last n lines. With 100 lines, n = 20 gives mid(80); n = 150 gives max(0,
            // -50) = 0, the whole roll; n = 0 prints nothing.
            l = l.mid(std::max<qsizetype>(0, l.size() - n));
        }
        for (const QString &x : l)
            escreve(stdout, x);
        return 0;
    }
    if (comando == QLatin1String("cria") && a.size() >= 3 && a.size() <= 5) {
        const auto f = fabricantePorNome(a[2]);
        if (!f)
            return uso();
        QString erro;
        // value() gives an empty string for a serial or model left out, so cria receives both in
        // every case. The model goes after the error pointer.
        if (!ecf.cria(*f, a.value(3), &erro, a.value(4))) {
            // The message follows "ecfctl: ", so its first letter is lowered; an empty string has
            // no first character to index.
            if (!erro.isEmpty())
                erro[0] = erro[0].toLower();
            escreve(stderr, QStringLiteral("ecfctl: %1").arg(erro));
            return 1;
        }
        return 0;
    }
    // mid(2) drops folder and command. With nothing after "relogio" the list is empty, which means
    // show the clock.
    if (comando == QLatin1String("relogio"))
        return relogio(ecf, a.mid(2));
    if (comando == QLatin1String("falha"))
        return falha(ecf, a.mid(2));
    // Known commands with the wrong number of words end here too, such as "estado" followed by
    // anything.
    return uso();
}
