/*
 * Emulates a fiscal receipt printer whose life is kept in one folder: the fiscal memory, the paper
 * roll, the faults to play out and a lock file. cria or abre must succeed before till commands are
 * accepted; le loads the memory for reading without taking the lock. A till command passes inicio
 * (or just consulta), checks its arguments, changes m_estado, queues lines in m_impressao and ends
 * in fim. fim saves memory and roll through salva, or puts back the m_antes copy taken by
 * consulta. The day's totals build up in m_estado until reducaoZ files them in memoriaFiscal and
 * clears them.
 */
#include "fiscal/logic/EmuladorEcf.h"

#include "core/Clock.h"
#include "core/ZelkLib.h"
#include "fiscal/logic/LeiauteEcf.h"
#include "fiscal/logic/MemoriaEcf.h"
#include "fiscal/logic/Registros60.h"
#include "fiscal/logic/RelogioEcf.h"
#include "fiscal/logic/Retornos.h"
#include "fiscal/logic/ValorItemEcf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>

namespace Ecf {

namespace {

// cria, abre and refazBobina lock this same name in the printer's folder, which is what keeps two
// programs from driving one printer.
const QString ArquivoTrava = QStringLiteral("ecf.lock");

QString centro(const QString &t, int largura)
{
    return Leiaute::centro(t, largura);
}

QString colunas(const QString &esq, const QString &dir, int largura)
{
    return Leiaute::colunas(esq, dir, largura);
}

QStringList quebra(const QString &texto, int largura)
{
    return Leiaute::quebra(texto, largura);
}

QString rotuloTotalizador(const QString &chave)
{
    return Leiaute::rotuloTotalizador(chave);
}

// Letters only, so an enciphered value is never all digits.
const QString AlfabetoClaro = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
// Paired with AlfabetoClaro by position: both need the same 36 places, and no character may appear
// twice here, or decifra could not find its way back.
const QString AlfabetoCifrado = QStringLiteral("QWERTYUIOPASDFGHJKLZXCVBNMqwertyuiop");

// Splits an accented letter into letter and mark, drops the mark, then raises the case and trims:
// " Cartão" becomes "CARTAO". formaDe compares payment names in this form.
QString semAcento(QString t)
{
    t = t.normalized(QString::NormalizationForm_D);
    QString r;
    for (QChar c : t)
        if (c.category() != QChar::Mark_NonSpacing)
            r += c;
    return r.toUpper().trimmed();
}

} // namespace

// ---------------------------------------------------------------- life

EmuladorEcf::EmuladorEcf(const QString &pasta) : m_pasta(pasta), m_falhas(pasta), m_bobina(pasta) {}

// Nothing is saved here: a command is already in the memory by the time fim returns, so the lock
// is what is left to give back.
EmuladorEcf::~EmuladorEcf()
{
    fecha();
}

bool EmuladorEcf::temImpressora(const QString &pasta)
{
    return Memoria::existe(pasta);
}

// Makes a new printer in the folder. It works on a closed object, and also on one that abre left
// held in error, whose damaged memory it may replace. A memory that can still be read is refused.
bool EmuladorEcf::cria(Fabricante fabricante, const QString &serie, QString *erro, const QString &modelo)
{
    // Closes the object on failure, even one that was held in error before the call, so the lock
    // is not kept by a printer that was not made.
    auto falhaCom = [&](const QString &t) {
        if (erro)
            *erro = t;
        fecha();
        return false;
    };
    // A working printer is refused without falhaCom, which would close it and free its lock.
    if (m_aberto && m_erroMemoria.isEmpty()) {
        if (erro)
            *erro = QStringLiteral("A pasta já tem uma impressora %1").arg(nomeFabricante(m_estado.id.fabricante));
        return false;
    }
    // An object held in error already owns the lock, so the folder and the lock are dealt with
    // just for a closed one.
    if (!m_aberto) {
        if (!QDir().mkpath(m_pasta))
            return falhaCom(QStringLiteral("A pasta da impressora fiscal não pôde ser criada: %1").arg(m_pasta));
        m_trava = std::make_unique<QLockFile>(QDir(m_pasta).filePath(ArquivoTrava));
        m_trava->setStaleLockTime(0); // only a dead holder frees it
        // Zero wait: a folder in use is reported at once and the till is not left hanging.
        if (!m_trava->tryLock(0))
            return falhaCom(QStringLiteral("A impressora fiscal desta pasta está em uso por outro programa."));
    }
    Estado existente;
    QString motivo;
    // Read again under the lock, since another program may have made a printer before it was
    // taken. A damaged memory has to be set aside before the new one is written, and if that fails
    // nothing is created.
    switch (Memoria::le(m_pasta, existente, &motivo)) {
    case Memoria::Leitura::Lida:
        return falhaCom(QStringLiteral("A pasta já tem uma impressora %1").arg(nomeFabricante(existente.id.fabricante)));
    case Memoria::Leitura::Danificada:
        if (!Memoria::afasta(m_pasta, &motivo))
            return falhaCom(motivo);
        break;
    case Memoria::Leitura::Ausente:
        break;
    }
    // The paper of an earlier printer is kept aside: its command numbers
    // are not this one's.
    if (!m_bobina.afasta(&motivo))
        return falhaCom(motivo);
    // Starts from an empty state, so no counter or total of a memory held in error reaches the new
    // printer.
    m_estado = Estado();
    m_estado.id = Identidade::padrao(fabricante, serie);
    if (!modelo.trimmed().isEmpty())
        m_estado.id.modelo = modelo.trimmed().left(20);
    m_estado.relogio = Clock::now();
    m_erroMemoria.clear();
    // The creation is itself saved as a command, so it takes a command number. m_aberto is set
    // after it, when the memory is known to be on disk.
    if (!salva(&motivo))
        return falhaCom(QStringLiteral("A memória da impressora fiscal não pôde ser gravada em %1: %2").arg(m_pasta, motivo));
    m_aberto = true;
    m_falhas.esquece();
    m_falhas.le();
    return true;
}

// A false result has two meanings. Without the folder or the lock the object stays closed; with a
// bad memory or roll it stays open, keeps the lock, and consulta answers ErroImpressora. Calling
// it again while open just repeats the verdict, without another read, so fecha must come before a
// new try.
bool EmuladorEcf::abre(QString *erro)
{
    if (m_aberto)
        return m_erroMemoria.isEmpty();
    // For failures before m_aberto is set; later ones must keep the lock and so do not use it.
    auto falhaCom = [&](const QString &t) {
        if (erro)
            *erro = t;
        m_trava.reset();
        return false;
    };
    if (!QFileInfo(m_pasta).isDir())
        return falhaCom(QStringLiteral("Não há impressora fiscal na pasta %1").arg(m_pasta));
    m_trava = std::make_unique<QLockFile>(QDir(m_pasta).filePath(ArquivoTrava));
    m_trava->setStaleLockTime(0); // only a dead holder frees it
    if (!m_trava->tryLock(0))
        return falhaCom(QStringLiteral("A impressora fiscal desta pasta está em uso por outro programa."));
    // Set before the memory is read, so that a failure from here on leaves the printer held, with
    // its lock, instead of closed.
    m_aberto = true;
    m_falhas.esquece();
    m_falhas.le();
    QString motivo;
    if (!carrega(&motivo)) {
        // Held in error: nothing may make a new printer behind the till's back.
        m_estado = Estado();
        m_erroMemoria = motivo;
        if (erro)
            *erro = motivo;
        return false;
    }
    // The order from here matters: the roll is compared with the memory before acerta may write to
    // it, and a memory that does not know its roll adopts the roll's figures last, after acerta.
    m_erroMemoria.clear();
    // The roll must be what the memory printed (a memory that did not follow
    // it yet takes it as it is, once it was put right).
    if (m_estado.bobinaConhecida
        && !m_bobina.confere(m_estado.bobinaTamanho, m_estado.bobinaResumo, m_estado.comando,
                             m_estado.impressaoUltimoComando, &motivo)) {
        m_erroMemoria = motivo;
        if (erro)
            *erro = motivo;
        return false;
    }
    // The roll is put right from the memory's last command.
    if (!m_bobina.acerta(m_estado.comando, m_estado.impressaoUltimoComando, &motivo)) {
        m_erroMemoria = motivo;
        if (erro)
            *erro = motivo;
        return false;
    }
    if (!m_estado.bobinaConhecida) {
        // Worked on a copy: m_estado takes the roll's figures once they are on disk. If the write
        // fails the printer still opens, and bobinaConhecida stays false so that the next abre
        // tries again.
        Estado seguida = m_estado;
        if (!m_bobina.resumoAtual(seguida.comando, seguida.bobinaTamanho, seguida.bobinaResumo, &motivo)) {
            m_erroMemoria = motivo;
            if (erro)
                *erro = motivo;
            return false;
        }
        seguida.bobinaConhecida = true;
        if (Memoria::grava(m_pasta, seguida, &motivo))
            m_estado = seguida;
    }
    return true;
}

// Puts the current roll aside and starts another from the memory, for a printer that abre refuses
// because of its roll. It needs a memory that can be read, and leaves this object closed: abre has
// to be called afterwards.
bool EmuladorEcf::refazBobina(QString *erro, QString *afastada)
{
    auto falhaCom = [&](const QString &t) {
        if (erro)
            *erro = t;
        return false;
    };
    if (m_aberto)
        return falhaCom(QStringLiteral("A impressora fiscal desta pasta está em uso."));
    // A local lock, not m_trava: its destructor frees it on whichever return is taken.
    QLockFile trava(QDir(m_pasta).filePath(ArquivoTrava));
    trava.setStaleLockTime(0);
    if (!trava.tryLock(0))
        return falhaCom(QStringLiteral("A impressora fiscal desta pasta está em uso por outro programa."));
    // Read into a local state, so m_estado does not change here.
    Estado e;
    QString motivo;
    if (Memoria::le(m_pasta, e, &motivo) != Memoria::Leitura::Lida)
        return falhaCom(motivo);
    const QString roll = m_bobina.caminho();
    if (QFileInfo::exists(roll)) {
        const QString destino = QFileInfo(roll).absolutePath() + QStringLiteral("/bobina-danificada-")
                                + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss")) + QStringLiteral(".txt");
        // QFile::rename does not overwrite, so a second rebuild within the same second fails and
        // leaves the roll set aside earlier as it was.
        if (!QFile::rename(roll, destino))
            return falhaCom(QStringLiteral("%1 não pôde ser renomeada para %2").arg(roll, destino));
        if (afastada)
            *afastada = destino;
    }
    // The new roll starts with the memory's last command: the start prints it.
    e.bobinaTamanho = 0;
    e.bobinaResumo.clear();
    e.bobinaConhecida = true;
    // Memory first, as in salva. If the program stops before acerta, the next abre calls acerta
    // with this same command and lines.
    if (!Memoria::grava(m_pasta, e, &motivo))
        return falhaCom(motivo);
    if (!m_bobina.acerta(e.comando, e.impressaoUltimoComando, &motivo))
        return falhaCom(motivo);
    return true;
}

// Reads into a local state first, so a failed read leaves m_estado as it was.
bool EmuladorEcf::carrega(QString *erro)
{
    Estado e;
    if (Memoria::le(m_pasta, e, erro) != Memoria::Leitura::Lida)
        return false;
    m_estado = e;
    return true;
}

// For reports on a printer that need not be driven: it takes no lock and leaves m_aberto false, so
// commands still answer SemComunicacao. On an open object it reads nothing and just tells whether
// the memory is good.
bool EmuladorEcf::le(QString *erro)
{
    if (m_aberto)
        return m_erroMemoria.isEmpty();
    if (!carrega(erro))
        return false;
    m_falhas.le();
    return true;
}

// May be called twice, or on an object that was never opened; m_trava is then null and is skipped.
void EmuladorEcf::fecha()
{
    m_aberto = false;
    if (m_trava)
        m_trava->unlock();
    m_trava.reset();
}

// Commits m_estado and the queued lines as one numbered command. The roll figures in the memory
// lag one command behind: when command 42 is saved, they are first moved past the lines of 41,
// then 42 and its own lines are stored. On failure the number, lines and roll figures go back, but
// the clock fields do not: fim and acertaRelogio restore those with m_antes.
bool EmuladorEcf::salva(QString *erro)
{
    // The memory first, with the command's number and lines; the roll
    // after. A program killed in between leaves the roll short of this
    // command, which the next start prints again; never the other way.
    ancoraRelogio();
    // The roll as the command before this one left it.
    const quint64 tamanhoAntes = m_estado.bobinaTamanho;
    const QByteArray resumoAntes = m_estado.bobinaResumo;
    Bobina::avanca(m_estado.bobinaTamanho, m_estado.bobinaResumo, m_estado.comando, m_estado.impressaoUltimoComando);
    const QStringList impressaoAntes = m_estado.impressaoUltimoComando;
    ++m_estado.comando;
    m_estado.impressaoUltimoComando = m_impressao;
    if (!Memoria::grava(m_pasta, m_estado, erro)) {
        --m_estado.comando;
        m_estado.impressaoUltimoComando = impressaoAntes;
        m_estado.bobinaTamanho = tamanhoAntes;
        m_estado.bobinaResumo = resumoAntes;
        return false;
    }
    m_bobina.imprime(m_estado.comando, m_impressao);
    m_impressao.clear();
    return true;
}

// Moves the clock's starting point to the present. agora() must be read before the fields are
// written, because it works from the old values of the same fields.
void EmuladorEcf::ancoraRelogio()
{
    const QDateTime agora = this->agora();
    m_estado.relogio = agora;
    m_estado.relogioCorrido = Relogio::corrido();
    m_estado.relogioBoot = Relogio::boot();
    m_estado.relogioComputador = Clock::now();
}

// The printer's own time: the saved reading plus the time run since. With relogio at 10:00:00 and
// relogioCorrido at 5000, a counter now at 65000 gives 10:01:00. Within one boot, a change to the
// computer's clock does not move it.
QDateTime EmuladorEcf::agora() const
{
    const Estado &e = m_estado;
    if (!e.relogio.isValid())
        return Clock::now();
    if (e.relogioBoot == Relogio::boot())
        return e.relogio.addMSecs(std::max<qint64>(0, Relogio::corrido() - e.relogioCorrido));
    // The computer was started again since: the time it spent off counts by
    // its own clock, and never backwards.
    return e.relogio.addMSecs(std::max<qint64>(0, e.relogioComputador.msecsTo(Clock::now())));
}

// Takes a clock change left among the faults and applies it once. A set time wins over an offset,
// and the offset counts from the computer's clock, not the printer's: 3600 puts the printer one
// hour ahead of the computer.
bool EmuladorEcf::aplicaRelogio()
{
    const Falhas &f = m_falhas.le();
    if (f.deslocamentoSegundos == 0 && !f.acertoRelogio.isValid())
        return false;
    // Worked out before the faults are written back, because f refers to the very record that
    // grava replaces.
    const QDateTime novo = f.acertoRelogio.isValid() ? f.acertoRelogio : Clock::now().addSecs(f.deslocamentoSegundos);
    Falhas n = f;
    n.deslocamentoSegundos = 0;
    n.acertoRelogio = QDateTime();
    m_falhas.grava(n);
    return acertaRelogio(novo);
}

// Sets the clock and saves it as a command with no lines. It is not reached through fim, so it
// takes its own m_antes and restores it if the save fails. A time earlier than the present one is
// accepted.
bool EmuladorEcf::acertaRelogio(const QDateTime &momento)
{
    if (!m_aberto || !m_erroMemoria.isEmpty() || !momento.isValid())
        return false;
    m_antes = m_estado;
    // The four fields go together: salva asks agora() again, and with the old counters it would
    // add the time since the previous command to the new moment.
    m_estado.relogio = momento;
    m_estado.relogioCorrido = Relogio::corrido();
    m_estado.relogioBoot = Relogio::boot();
    m_estado.relogioComputador = Clock::now();
    m_impressao.clear();
    if (salva())
        return true;
    m_estado = m_antes;
    return false;
}

// A Z is due when the faults say so or when the open day lies before today: sales begun yesterday
// and not closed make this true once the date turns.
bool EmuladorEcf::zPendente() const
{
    return m_falhas.atuais().zPendente || (m_estado.movimento.isValid() && m_estado.movimento < hoje());
}

// No day is open and the last Z was for today or later, so new documents wait for the next date. A
// Z made this morning for yesterday's sales does not close today, since movimentoUltimaZ holds the
// day of the sales. "Later" covers a clock that was moved back.
bool EmuladorEcf::diaEncerrado() const
{
    return !m_estado.movimento.isValid() && m_estado.movimentoUltimaZ.isValid() &&
           m_estado.movimentoUltimaZ >= hoje();
}

// ---------------------------------------------------------------- faults

const Falhas &EmuladorEcf::falhas()
{
    return m_falhas.le();
}

bool EmuladorEcf::gravaFalhas(const Falhas &n, QString *erro)
{
    return m_falhas.grava(n, erro);
}

// Hands out the planned result for a call once: it is removed as it is read, so the next call gets
// nullopt unless another one is planned. The value is copied before grava, because the iterator
// points into the stored faults.
std::optional<int> EmuladorEcf::resultadoForcado(const QString &chamada)
{
    const Falhas &f = m_falhas.le();
    auto it = f.proximoResultado.find(chamada);
    if (it == f.proximoResultado.end())
        return std::nullopt;
    const int r = it.value();
    Falhas n = f;
    n.proximoResultado.remove(chamada);
    m_falhas.grava(n);
    return r;
}

QString EmuladorEcf::textoUltimaFalha() const
{
    // A printer held in error tells why its memory or roll was refused; other faults have the
    // fixed text.
    if (m_ultima == Falha::ErroImpressora && !m_erroMemoria.isEmpty())
        return m_erroMemoria;
    return textoFalha(m_ultima);
}

// ---------------------------------------------------------------- commands

Falha EmuladorEcf::consulta()
{
    // The first gate of a command, and enough for a status query. A missing link hides the rest,
    // then come busy, NAK and bad memory. Paper and the erro fault are left to inicio, so
    // acionaGaveta works without paper.
    m_ultimaNak = false;
    if (!m_aberto)
        return m_ultima = Falha::SemComunicacao;
    const Falhas &f = m_falhas.le();
    if (f.desligada)
        return m_ultima = Falha::SemComunicacao;
    if (f.ocupada > 0) {
        // Counts down one per query: with ocupada at 3, three calls answer Ocupada and the fourth
        // goes on.
        Falhas n = f;
        --n.ocupada;
        m_falhas.grava(n);
        return m_ultima = Falha::Ocupada;
    }
    if (f.nak) {
        m_ultimaNak = true;
        return m_ultima = Falha::Nak;
    }
    if (!m_erroMemoria.isEmpty())
        return m_ultima = Falha::ErroImpressora;
    // Before the m_antes copy, so that a command undone later does not also undo the clock change.
    aplicaRelogio();
    // What a command that follows may change or print, from here.
    m_antes = m_estado;
    m_impressao.clear();
    return m_ultima = Falha::Nenhuma;
}

// The gate for commands that print. documentoNovo adds the checks for starting a document: none
// open, no Z due, day not closed. Commands that go on with an open document pass false, so a
// receipt begun before midnight can still be finished after it.
Falha EmuladorEcf::inicio(bool documentoNovo, bool aceitaDocumentoAberto)
{
    const Falha f = consulta();
    if (f != Falha::Nenhuma)
        return f;
    if (m_falhas.atuais().erro)
        return m_ultima = Falha::ErroImpressora;
    if (m_falhas.atuais().semPapel)
        return m_ultima = Falha::SemPapel;
    if (documentoNovo) {
        if (!aceitaDocumentoAberto && m_estado.aberto != Estado::Documento::Nenhum)
            return m_ultima = Falha::DocumentoAberto;
        if (zPendente())
            return m_ultima = Falha::ZPendente;
        if (diaEncerrado())
            return m_ultima = Falha::DiaEncerrado;
    }
    return Falha::Nenhuma;
}

// Where commands end. Success is saved, and a failed save brings back the whole state of before.
// Commands that refuse their arguments return without coming here, so they must make their checks
// before touching m_estado; nothing would undo the change.
Falha EmuladorEcf::fim(Falha f)
{
    m_ultima = f;
    if (f != Falha::Nenhuma)
        m_impressao.clear();
    if (f == Falha::Nenhuma && !salva()) {
        // Not kept, not printed: the printer is as before the command.
        m_estado = m_antes;
        m_impressao.clear();
        m_ultima = Falha::ErroImpressora;
    }
    return m_ultima;
}

// The day's first document opens the day; later calls change nothing until reducaoZ clears
// movimento. Callers must call it before raising coo: with coo at 120, the day starts at 121, the
// number the caller is about to use.
void EmuladorEcf::iniciaMovimento()
{
    if (!m_estado.movimento.isValid()) {
        m_estado.movimento = hoje();
        m_estado.cooInicialDia = m_estado.coo + 1;
    }
}

const Leiaute &EmuladorEcf::leiaute() const
{
    return Leiaute::de(m_estado.id.fabricante);
}

int EmuladorEcf::largura() const
{
    return leiaute().largura();
}

// Just queues the lines. They reach the roll in salva, after the memory has been written, so a
// refused or failed command prints nothing.
void EmuladorEcf::imprime(const QStringList &linhas)
{
    m_impressao << linhas;
}

QStringList EmuladorEcf::bobina() const
{
    return m_bobina.linhas();
}

// Built from m_estado as it stands, so callers raise their counters before asking for it.
QStringList EmuladorEcf::cabecalho(const QString &titulo) const
{
    return leiaute().cabecalho(m_estado, titulo, agora());
}

std::optional<QString> EmuladorEcf::totalizadorDe(const QString &aliquotaTexto) const
{
    QString a = aliquotaTexto.trimmed().toUpper();
    a.remove(QLatin1Char('%'));
    if (a.isEmpty())
        return std::nullopt;
    const QChar c = a.at(0);
    // The letter may stand alone, be doubled or carry one digit: F, FF and F1 all give F.
    if ((c == QLatin1Char('F') || c == QLatin1Char('I') || c == QLatin1Char('N')) &&
        (a.size() == 1 || a == QString(2, c) || (a.size() == 2 && a.at(1).isDigit())))
        return QString(c);
    const Identidade &id = m_estado.id;
    // Reads a rate in one of several forms: "18,00" is 18000 thousandths, so 1800; four digits
    // such as "1800" are taken as they are; one or two digits are an index or a whole percentage.
    auto porTaxa = [&](const QString &numero, bool iss) -> std::optional<QString> {
        QString n = numero;
        int centesimos = -1;
        if (n.contains(QLatin1Char(',')) || n.contains(QLatin1Char('.'))) {
            const auto v = milesimos(n);
            if (v)
                centesimos = int(*v / 10);
        } else if (n.size() == 4) {
            centesimos = n.toInt();
        } else if (n.size() == 2 && !iss && id.aliquotasIcms.contains(n)) {
            // The index is tried before the percentage: "07" means table entry 07 if there is one,
            // otherwise 7%, which is 700.
            centesimos = id.aliquotasIcms.value(n);
        } else if (n.size() == 2 && iss && id.aliquotasIss.contains(n)) {
            centesimos = id.aliquotasIss.value(n);
        } else if (!n.isEmpty() && n.size() <= 2) {
            centesimos = n.toInt() * 100;
        }
        const auto &tabela = iss ? id.aliquotasIss : id.aliquotasIcms;
        // The rate found must be one of those programmed. It is padded to four digits, so 700
        // gives "T0700" and the same rate reaches the same total however it was written.
        for (int v : tabela)
            if (v == centesimos)
                return QStringLiteral("%1%2").arg(iss ? QLatin1Char('S') : QLatin1Char('T')).arg(v, 4, 10, QLatin1Char('0'));
        return std::nullopt;
    };
    if (c == QLatin1Char('T'))
        return porTaxa(a.mid(1), false);
    if (c == QLatin1Char('S'))
        return porTaxa(a.mid(1), true);
    // Two bare digits are an index and nothing else, ICMS before ISS. "18" without such an entry
    // is refused and not read as 18%; "T18" or "18,00" would be.
    if (a.size() == 2 && a.at(0).isDigit() && a.at(1).isDigit()) {
        if (id.aliquotasIcms.contains(a))
            return porTaxa(a, false);
        if (id.aliquotasIss.contains(a))
            return porTaxa(a, true);
        return std::nullopt;
    }
    return porTaxa(a, false);
}

// Finds a payment form by its key or its name, whatever the case or accents, and returns the
// programmed name. That one spelling is what pagamentosDia, the receipt's payments and
// formasVinculadas share.
std::optional<QString> EmuladorEcf::formaDe(const QString &forma) const
{
    const QString f = semAcento(forma);
    if (f.isEmpty())
        return std::nullopt;
    const auto &formas = m_estado.id.formasPagamento;
    if (formas.contains(f))
        return formas.value(f);
    for (const QString &nome : formas)
        if (semAcento(nome) == f)
            return nome;
    return std::nullopt;
}

// Reads a number into thousandths without floating point. "R$ 1.234,56" gives 1234560. Without a
// comma a single dot is the decimal mark, so "1.234" is 1234 thousandths and not a thousand and
// more.
std::optional<qint64> EmuladorEcf::milesimos(const QString &texto)
{
    QString t = texto.trimmed();
    if (t.startsWith(QLatin1String("R$")))
        t = t.mid(2).trimmed();
    bool negativo = false;
    if (t.startsWith(QLatin1Char('-'))) {
        negativo = true;
        t = t.mid(1).trimmed();
    }
    if (t.contains(QLatin1Char(','))) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    if (t.isEmpty() || t.count(QLatin1Char('.')) > 1)
        return std::nullopt;
    const int ponto = int(t.indexOf(QLatin1Char('.')));
    const QString inteira = ponto < 0 ? t : t.left(ponto);
    QString fracao = ponto < 0 ? QString() : t.mid(ponto + 1);
    // Up to 12 whole digits keeps the product well inside qint64. A fourth decimal is refused, not
    // rounded. One side may be empty: ",5" is 500.
    if ((inteira.isEmpty() && fracao.isEmpty()) || inteira.size() > 12 || fracao.size() > 3)
        return std::nullopt;
    // isDigit also accepts digits of other scripts, so anything above '9' is turned away too.
    for (QChar c : inteira + fracao)
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
    // Fills to three places, so that "0,5" counts 500 thousandths and not 5.
    fracao = fracao.leftJustified(3, QLatin1Char('0'));
    const qint64 v = inteira.toLongLong() * 1000 + fracao.toLongLong();
    return negativo ? -v : v;
}

// Money has to be whole cents: "10,50" is 10500 thousandths and gives 1050 cents, while "10,505"
// is refused. Negative amounts pass, so the caller has to check the sign.
std::optional<Dinheiro> EmuladorEcf::valor(const QString &texto)
{
    const auto m = milesimos(texto);
    if (!m || *m % 10 != 0)
        return std::nullopt;
    return Dinheiro::deCentavos(*m / 10);
}

// Replaces letters and digits by a shift that grows with the position, so equal characters come
// out different: "AA" starts from 10 twice and lands on 23 and 30, which is "Bt". Other characters
// stay, though they still count as a position. Lower case is lost, since the text is raised first.
QString EmuladorEcf::cifra(const QString &texto)
{
    QString r;
    const QString t = texto.toUpper();
    for (int i = 0; i < t.size(); ++i) {
        const int k = int(AlfabetoClaro.indexOf(t.at(i)));
        r += k < 0 ? t.at(i) : AlfabetoCifrado.at((k + 7 * i + 13) % 36);
    }
    return r;
}

// Undoes cifra with the opposite shift. The case is left alone, because it tells the two halves of
// the cipher alphabet apart.
QString EmuladorEcf::decifra(const QString &texto)
{
    QString r;
    for (int i = 0; i < texto.size(); ++i) {
        const int k = int(AlfabetoCifrado.indexOf(texto.at(i)));
        // In C++ the remainder of a negative number is negative: index 0 at position 0 gives -13,
        // and adding 36 brings it back into the alphabet as 23.
        r += k < 0 ? texto.at(i) : AlfabetoClaro.at((((k - 7 * i - 13) % 36) + 36) % 36);
    }
    return r;
}

Falha EmuladorEcf::abreCupom(const QString &documento, const QString &nome, const QString &endereco)
{
    if (Falha f = inicio(true); f != Falha::Nenhuma)
        return f;
    QString digitos;
    for (QChar c : documento)
        if (c.isDigit())
            digitos += c;
    // The consumer's document may be left out; otherwise it needs 11 digits (CPF) or 14 (CNPJ),
    // with punctuation ignored. The count is what is tested, not the check digits.
    if (!documento.trimmed().isEmpty() && digitos.size() != 11 && digitos.size() != 14)
        return m_ultima = Falha::ParametroInvalido;
    iniciaMovimento();
    Cupom c;
    c.coo = ++m_estado.coo;
    c.ccf = ++m_estado.ccf;
    c.abertura = agora();
    c.documento = documento.trimmed();
    c.nome = nome.trimmed();
    c.endereco = endereco.trimmed();
    // Replaces the receipt before it, which from here can no longer be cancelled or get a voucher.
    // The forms already used for vouchers belonged to that receipt and are cleared as well.
    m_estado.cupom = c;
    m_estado.aberto = Estado::Documento::Cupom;
    m_estado.momentoUltimoDocumento = c.abertura;
    m_estado.formasVinculadas.clear();
    QStringList l = cabecalho(QStringLiteral("CUPOM FISCAL"));
    if (!c.documento.isEmpty())
        l << QStringLiteral("CPF/CNPJ consumidor: %1").arg(c.documento);
    if (!c.nome.isEmpty())
        l << QStringLiteral("Nome: %1").arg(c.nome);
    if (!c.endereco.isEmpty())
        l << QStringLiteral("Endereço: %1").arg(c.endereco);
    l << QStringLiteral("ITEM CÓDIGO DESCRIÇÃO QTD.UN.VL UNIT(R$) ST VL ITEM(R$)").left(largura());
    imprime(l);
    return fim(Falha::Nenhuma);
}

// Sells one item on a receipt still in its selling stage. The discount is an amount of money, not
// a percentage, and empty means none.
Falha EmuladorEcf::vendeItem(const QString &codigo, const QString &descricao, const QString &aliquota,
                             const QString &quantidade, const QString &preco, const QString &unidade,
                             const QString &desconto)
{
    if (Falha f = inicio(false); f != Falha::Nenhuma)
        return f;
    if (m_estado.aberto != Estado::Documento::Cupom || !m_estado.cupom ||
        m_estado.cupom->estagio != Cupom::Estagio::Vendendo)
        return m_ultima = Falha::ForaDeSequencia;
    // The quantity and the price as this vendor's printer keeps them (a
    // Sweda sells 0,333 kg as 0,33 kg).
    const CasasItem casas = casasItem(m_estado.id.fabricante);
    auto q = milesimos(quantidade);
    auto p = milesimos(preco);
    if (q)
        q = arredondaMilesimos(*q, casas.quantidade);
    if (p)
        p = arredondaMilesimos(*p, casas.preco);
    const auto d = desconto.trimmed().isEmpty() ? std::optional<Dinheiro>(Dinheiro()) : valor(desconto);
    // Checked after the rounding, so a quantity that rounds down to zero is refused as well. The
    // limits are in thousandths: 9.999,999 for the quantity and 99.999.999,999 for the price.
    if (codigo.trimmed().isEmpty() || descricao.trimmed().isEmpty() || !q || !p || !d || *q <= 0 ||
        *q > 9'999'999 || *p <= 0 || *p > 99'999'999'999LL || d->negativo())
        return m_ultima = Falha::ParametroInvalido;
    const auto tot = totalizadorDe(aliquota);
    if (!tot)
        return m_ultima = Falha::AliquotaNaoProgramada;
    // Quantity x price to the cent, half away from zero.
    const auto valorBruto = valorItem(m_estado.id.fabricante, *q, *p);
    if (!valorBruto)
        return m_ultima = Falha::ParametroInvalido;
    const Dinheiro bruto = *valorBruto;
    // Keeps the item's total above zero; an item whose gross value comes to zero is refused here
    // too, even without a discount.
    if (*d >= bruto)
        return m_ultima = Falha::ParametroInvalido;
    Cupom &c = *m_estado.cupom;
    Item it;
    it.numero = int(c.itens.size()) + 1;
    it.codigo = codigo.trimmed();
    it.descricao = descricao.trimmed();
    it.aliquota = aliquota.trimmed();
    it.totalizador = *tot;
    it.quantidadeMilesimos = *q;
    it.precoMilesimos = *p;
    it.unidade = unidade.trimmed().left(2);
    it.desconto = *d;
    it.total = bruto - *d;
    c.itens << it;
    // An item of 10,00 with 1,00 off adds 10,00 to the gross sales and the grand total, 9,00 to
    // its rate and 1,00 to DESC, so the rate and DESC together make up the gross.
    m_estado.vendaBrutaDia += bruto;
    m_estado.grandeTotal += bruto;
    m_estado.totaisDia[it.totalizador] += it.total;
    if (!it.desconto.zero())
        m_estado.totaisDia[QStringLiteral("DESC")] += it.desconto;
    QStringList l = leiaute().item(it);
    if (!it.desconto.zero())
        l << colunas(QStringLiteral("    desconto item"), QStringLiteral("-") + it.desconto.texto(), largura());
    imprime(l);
    return fim(Falha::Nenhuma);
}

Falha EmuladorEcf::cancelaItem(int numero)
{
    if (Falha f = inicio(false); f != Falha::Nenhuma)
        return f;
    if (m_estado.aberto != Estado::Documento::Cupom || !m_estado.cupom ||
        m_estado.cupom->estagio != Cupom::Estagio::Vendendo)
        return m_ultima = Falha::ForaDeSequencia;
    // Item numbers count from 1. A cancelled item stays in the list, marked, so the numbers of the
    // others do not move.
    Cupom &c = *m_estado.cupom;
    if (numero < 1 || numero > c.itens.size())
        return m_ultima = Falha::ParametroInvalido;
    Item &it = c.itens[numero - 1];
    if (it.cancelado)
        return m_ultima = Falha::CancelamentoNaoPermitido;
    it.cancelado = true;
    // The net value moves from its rate to CANC: 9,00 for an item of 10,00 with 1,00 off. DESC,
    // the gross sales and the grand total keep what the sale added.
    m_estado.totaisDia[it.totalizador] -= it.total;
    m_estado.totaisDia[QStringLiteral("CANC")] += it.total;
    imprime({leiaute().cancelamentoItem(numero, it.total)});
    return fim(Falha::Nenhuma);
}

Falha EmuladorEcf::totaliza(bool desconto, Dinheiro v)
{
    if (Falha f = inicio(false); f != Falha::Nenhuma)
        return f;
    if (m_estado.aberto != Estado::Documento::Cupom || !m_estado.cupom ||
        m_estado.cupom->estagio != Cupom::Estagio::Vendendo || m_estado.cupom->subtotal().zero())
        return m_ultima = Falha::ForaDeSequencia;
    Cupom &c = *m_estado.cupom;
    // A discount has to leave something to pay. Zero is accepted and simply closes the selling
    // stage.
    if (v.negativo() || (desconto && v >= c.subtotal()))
        return m_ultima = Falha::ParametroInvalido;
    // The receipt spreads its discount or surcharge over its rates, so the day takes the
    // difference between the split before and after. If a rate held 60,00 and now holds 54,00, its
    // day total changes by -6,00.
    const QMap<QString, Dinheiro> antes = c.porTotalizador();
    if (desconto)
        c.desconto = v;
    else
        c.acrescimo = v;
    const QMap<QString, Dinheiro> depois = c.porTotalizador();
    for (auto it = depois.begin(); it != depois.end(); ++it)
        m_estado.totaisDia[it.key()] += it.value() - antes.value(it.key());
    if (desconto) {
        // A surcharge is new revenue and raises the gross sales and the grand total; a discount
        // leaves both and is just recorded in DESC.
        m_estado.totaisDia[QStringLiteral("DESC")] += v;
    } else {
        m_estado.totaisDia[QStringLiteral("ACRE")] += v;
        m_estado.vendaBrutaDia += v;
        m_estado.grandeTotal += v;
    }
    c.estagio = Cupom::Estagio::Totalizado;
    const int w = largura();
    QStringList l{colunas(QStringLiteral("SUBTOTAL R$"), c.subtotal().texto(), w)};
    if (!v.zero())
        l << colunas(desconto ? QStringLiteral("DESCONTO R$") : QStringLiteral("ACRÉSCIMO R$"),
                     (desconto ? QStringLiteral("-") : QStringLiteral("+")) + v.texto(), w);
    l << colunas(QStringLiteral("TOTAL R$"), c.total().texto(), w);
    imprime(l);
    return fim(Falha::Nenhuma);
}

// Called once per payment until the total is covered. The receipt goes to Pagando while something
// is missing and to Pago when nothing is, and after that no further payment is taken.
Falha EmuladorEcf::efetuaPagamento(const QString &forma, Dinheiro v, const QString &descricao)
{
    if (Falha f = inicio(false); f != Falha::Nenhuma)
        return f;
    if (m_estado.aberto != Estado::Documento::Cupom || !m_estado.cupom)
        return m_ultima = Falha::ForaDeSequencia;
    Cupom &c = *m_estado.cupom;
    if (c.estagio != Cupom::Estagio::Vendendo && c.estagio != Cupom::Estagio::Totalizado &&
        c.estagio != Cupom::Estagio::Pagando)
        return m_ultima = Falha::ForaDeSequencia;
    if (c.subtotal().zero())
        return m_ultima = Falha::ForaDeSequencia;
    const auto nome = formaDe(forma);
    if (!nome)
        return m_ultima = Falha::FormaNaoProgramada;
    if (v.negativo() || v.zero())
        return m_ultima = Falha::ParametroInvalido;
    const int w = largura();
    QStringList l;
    if (c.estagio == Cupom::Estagio::Vendendo) {
        // Paying without a subtotal command closes the sale with no discount.
        c.estagio = Cupom::Estagio::Totalizado;
        l << colunas(QStringLiteral("TOTAL R$"), c.total().texto(), w);
    }
    c.pagamentos << Pagamento{*nome, v, descricao.trimmed()};
    m_estado.pagamentosDia[*nome] += v;
    l << colunas(*nome, v.texto(), w);
    if (!descricao.trimmed().isEmpty())
        l << QStringLiteral("  ") + descricao.trimmed();
    // The change comes off the day's total of the last form. On a total of 80,00 paid with 50,00
    // by card and 50,00 in cash, the day gets 50,00 card and 30,00 cash. The receipt keeps the
    // full 50,00, and cancelaCupom counts on that.
    if (c.pago() >= c.total()) {
        c.estagio = Cupom::Estagio::Pago;
        const Dinheiro troco = c.troco();
        m_estado.pagamentosDia[*nome] -= troco;
        l << colunas(QStringLiteral("TROCO R$"), troco.texto(), w);
    } else {
        c.estagio = Cupom::Estagio::Pagando;
    }
    imprime(l);
    return fim(Falha::Nenhuma);
}

Falha EmuladorEcf::terminaFechamento(const QString &rodape)
{
    if (Falha f = inicio(false); f != Falha::Nenhuma)
        return f;
    if (m_estado.aberto != Estado::Documento::Cupom || !m_estado.cupom ||
        m_estado.cupom->estagio != Cupom::Estagio::Pago)
        return m_ultima = Falha::ForaDeSequencia;
    Cupom &c = *m_estado.cupom;
    c.rodape = rodape;
    // The receipt stays in m_estado after it closes: cancelaCupom and abreVinculado still need its
    // payments and its COO.
    c.estagio = Cupom::Estagio::Fechado;
    m_estado.aberto = Estado::Documento::Nenhum;
    m_estado.ultimo = Estado::Ultimo::Cupom;
    imprime(leiaute().fechamento(m_estado.id, rodape));
    return fim(Falha::Nenhuma);
}

Falha EmuladorEcf::cancelaCupom()
{
    if (Falha f = inicio(false); f != Falha::Nenhuma)
        return f;
    // Takes the receipt out of the day: its net value per rate goes to CANC, and the payments
    // leave pagamentosDia. The change is taken off the last payment, as efetuaPagamento did: 50,00
    // in cash with 20,00 change takes back 30,00. The gross sales and the grand total stay.
    auto estorna = [&](Cupom &c) {
        const QMap<QString, Dinheiro> m = c.porTotalizador();
        Dinheiro soma;
        for (auto it = m.begin(); it != m.end(); ++it) {
            m_estado.totaisDia[it.key()] -= it.value();
            soma += it.value();
        }
        m_estado.totaisDia[QStringLiteral("CANC")] += soma;
        const Dinheiro troco = c.troco();
        for (int i = 0; i < c.pagamentos.size(); ++i)
            m_estado.pagamentosDia[c.pagamentos[i].forma] -=
                c.pagamentos[i].valor - (i == c.pagamentos.size() - 1 ? troco : Dinheiro());
        c.estagio = Cupom::Estagio::Cancelado;
        m_estado.ultimo = Estado::Ultimo::CancelamentoCupom;
        return soma;
    };
    const int w = largura();
    // An open receipt is cancelled on its own paper and under its own COO; a closed one, further
    // down, needs a new document with a new COO.
    if (m_estado.aberto == Estado::Documento::Cupom && m_estado.cupom) {
        Cupom &c = *m_estado.cupom;
        const Dinheiro soma = estorna(c);
        m_estado.aberto = Estado::Documento::Nenhum;
        imprime({centro(QStringLiteral("CUPOM FISCAL CANCELADO"), w),
                 colunas(QStringLiteral("COO: ") + zeros(c.coo, 6), QStringLiteral("R$ ") + soma.texto(), w)});
        return fim(Falha::Nenhuma);
    }
    // Just the last document can be cancelled. A reading, a voucher, a cash movement or a Z in
    // between changes ultimo and ends the chance.
    if (m_estado.aberto != Estado::Documento::Nenhum || m_estado.ultimo != Estado::Ultimo::Cupom ||
        !m_estado.cupom || m_estado.cupom->estagio != Cupom::Estagio::Fechado)
        return m_ultima = Falha::CancelamentoNaoPermitido;
    // Checked here because inicio(false) does not do it, and this cancellation starts a new
    // document.
    if (zPendente())
        return m_ultima = Falha::ZPendente;
    Cupom &c = *m_estado.cupom;
    ++m_estado.coo;
    m_estado.momentoUltimoDocumento = agora();
    const Dinheiro soma = estorna(c);
    QStringList l = cabecalho(QStringLiteral("CANCELAMENTO"));
    l << colunas(QStringLiteral("COO do cupom cancelado: ") + zeros(c.coo, 6), QString(), w)
      << colunas(QStringLiteral("VALOR CANCELADO R$"), soma.texto(), w);
    imprime(l);
    return fim(Falha::Nenhuma);
}

Falha EmuladorEcf::abreVinculado(const QString &forma, Dinheiro v, const QString &coo)
{
    if (Falha f = inicio(true); f != Falha::Nenhuma)
        return f;
    const auto nome = formaDe(forma);
    // NaoFiscal is accepted too, so that after the first voucher another can follow for the same
    // receipt.
    if (!m_estado.cupom || m_estado.cupom->estagio != Cupom::Estagio::Fechado ||
        (m_estado.ultimo != Estado::Ultimo::Cupom && m_estado.ultimo != Estado::Ultimo::NaoFiscal))
        return m_ultima = Falha::ForaDeSequencia;
    const Cupom &c = *m_estado.cupom;
    // The COO is optional, but if given it must be that of the last receipt. Leading zeros do not
    // matter.
    if (!coo.trimmed().isEmpty() && coo.trimmed().toInt() != c.coo)
        return m_ultima = Falha::ParametroInvalido;
    if (!nome)
        return m_ultima = Falha::FormaNaoProgramada;
    // Payments in the same form add up: 30,00 and 20,00 by card allow one voucher of up to 50,00.
    // formasVinculadas keeps it to one voucher per form.
    Dinheiro pagoNaForma;
    for (const Pagamento &p : c.pagamentos)
        if (p.forma == *nome)
            pagoNaForma += p.valor;
    if (v.zero() || v.negativo() || v > pagoNaForma || m_estado.formasVinculadas.contains(*nome))
        return m_ultima = Falha::ParametroInvalido;
    ++m_estado.coo;
    ++m_estado.gnf;
    ++m_estado.cdc;
    m_estado.aberto = Estado::Documento::Vinculado;
    m_estado.vinculadoForma = *nome;
    m_estado.vinculadoValor = v;
    m_estado.formasVinculadas << *nome;
    m_estado.momentoUltimoDocumento = agora();
    QStringList l = cabecalho(QStringLiteral("COMPROVANTE CRÉDITO OU DÉBITO"));
    const int w = largura();
    l << colunas(QStringLiteral("COO do documento vinculado:"), zeros(c.coo, 6), w)
      << colunas(*nome, v.texto(), w);
    imprime(l);
    return fim(Falha::Nenhuma);
}

Falha EmuladorEcf::usaVinculado(const QString &texto)
{
    if (Falha f = inicio(false); f != Falha::Nenhuma)
        return f;
    if (m_estado.aberto != Estado::Documento::Vinculado)
        return m_ultima = Falha::ForaDeSequencia;
    // Text is wrapped to the paper's width. No counter moves, so a voucher can be filled over
    // several calls.
    imprime(quebra(texto, largura()));
    return fim(Falha::Nenhuma);
}

// The shared end of vouchers and management reports: the kind asked for must be the one open. It
// leaves ultimo at NaoFiscal, so the receipt before it can no longer be cancelled.
Falha EmuladorEcf::fechaNaoFiscal(Estado::Documento documento)
{
    if (Falha f = inicio(false); f != Falha::Nenhuma)
        return f;
    if (m_estado.aberto != documento)
        return m_ultima = Falha::ForaDeSequencia;
    m_estado.aberto = Estado::Documento::Nenhum;
    m_estado.ultimo = Estado::Ultimo::NaoFiscal;
    imprime({QString(largura(), QLatin1Char('-'))});
    return fim(Falha::Nenhuma);
}

Falha EmuladorEcf::fechaVinculado()
{
    return fechaNaoFiscal(Estado::Documento::Vinculado);
}

Falha EmuladorEcf::guilhotina()
{
    if (Falha f = inicio(false, true); f != Falha::Nenhuma)
        return f;
    const QString corte = QStringLiteral(" corte do papel ");
    const int w = largura();
    // Centres the text between tildes: on 48 columns, 16 for the text leave 16 on either side.
    // Paper narrower than the text gets no left margin.
    const int lado = std::max(0, int(w - corte.size()) / 2);
    imprime({(QString(lado, QLatin1Char('~')) + corte).leftJustified(w, QLatin1Char('~'))});
    return fim(Falha::Nenhuma);
}

Falha EmuladorEcf::linhaRelatorio(const QString &texto)
{
    // Read before inicio, which needs to know whether this line starts a report. The first line
    // opens it under the rules for a new document and later ones just add text. With another kind
    // of document open this is true as well, and inicio refuses.
    const bool abrindo = m_estado.aberto != Estado::Documento::Relatorio;
    if (Falha f = inicio(abrindo); f != Falha::Nenhuma)
        return f;
    QStringList l;
    if (abrindo) {
        iniciaMovimento();
        ++m_estado.coo;
        ++m_estado.gnf;
        m_estado.aberto = Estado::Documento::Relatorio;
        m_estado.momentoUltimoDocumento = agora();
        l = cabecalho(QStringLiteral("RELATÓRIO GERENCIAL"));
    }
    l << quebra(texto, largura());
    imprime(l);
    return fim(Falha::Nenhuma);
}

Falha EmuladorEcf::fechaRelatorio()
{
    return fechaNaoFiscal(Estado::Documento::Relatorio);
}

// A cash movement, opened and closed in one command. The caller must have passed inicio(true).
// somaDia refers to a field of m_estado, so if the save fails, fim undoes it with the rest.
Falha EmuladorEcf::comprovanteNaoFiscal(Dinheiro valor, Dinheiro &somaDia, const QString &rotulo)
{
    if (valor.zero() || valor.negativo())
        return m_ultima = Falha::ParametroInvalido;
    iniciaMovimento();
    ++m_estado.coo;
    ++m_estado.gnf;
    somaDia += valor;
    m_estado.ultimo = Estado::Ultimo::NaoFiscal;
    m_estado.momentoUltimoDocumento = agora();
    QStringList l = cabecalho(QStringLiteral("COMPROVANTE NÃO FISCAL"));
    l << colunas(rotulo, valor.texto(), largura());
    imprime(l);
    return fim(Falha::Nenhuma);
}

Falha EmuladorEcf::sangria(Dinheiro v)
{
    if (Falha f = inicio(true); f != Falha::Nenhuma)
        return f;
    return comprovanteNaoFiscal(v, m_estado.sangriasDia, QStringLiteral("SANGRIA"));
}

Falha EmuladorEcf::suprimento(Dinheiro v, const QString &forma)
{
    if (Falha f = inicio(true); f != Falha::Nenhuma)
        return f;
    // Without a form, cash is assumed, and it must be programmed like the others. The form just
    // goes into the printed label; the amount is added to suprimentosDia and not to pagamentosDia.
    const auto nome = formaDe(forma.trimmed().isEmpty() ? QStringLiteral("Dinheiro") : forma);
    if (!nome)
        return m_ultima = Falha::FormaNaoProgramada;
    return comprovanteNaoFiscal(v, m_estado.suprimentosDia, QStringLiteral("SUPRIMENTO ") + *nome);
}

Falha EmuladorEcf::acionaGaveta()
{
    // consulta and not inicio, so the drawer opens with no paper, with a document open or with the
    // day closed. The count is still saved as a command of its own.
    if (Falha f = consulta(); f != Falha::Nenhuma)
        return f;
    ++m_estado.gavetaAcionamentos;
    return fim(Falha::Nenhuma);
}

// The text shared by leituraX and reducaoZ. It changes nothing, and takes the totals as they are
// at the call.
QStringList EmuladorEcf::textoTotais(const QString &titulo) const
{
    const int w = largura();
    QStringList l = cabecalho(titulo);
    const Estado &e = m_estado;
    // With no day open, the date falls back to hoje() and the first COO to the current one.
    l << colunas(QStringLiteral("Movimento do dia:"),
                 (e.movimento.isValid() ? e.movimento : hoje()).toString(QStringLiteral("dd/MM/yyyy")), w)
      << colunas(QStringLiteral("Contador de reduções Z (CRZ):"), zeros(e.crz, 4), w)
      << colunas(QStringLiteral("Reinício de operação (CRO):"), zeros(e.cro, 4), w)
      << colunas(QStringLiteral("Cupons fiscais (CCF):"), zeros(e.ccf, 6), w)
      << colunas(QStringLiteral("Operações não fiscais (GNF):"), zeros(e.gnf, 6), w)
      << colunas(QStringLiteral("COO inicial:"), zeros(e.cooInicialDia ? e.cooInicialDia : e.coo, 6), w)
      << colunas(QStringLiteral("VENDA BRUTA DIÁRIA"), e.vendaBrutaDia.texto(), w);
    // totaisDia mixes tax rates with the keys CANC, DESC and ACRE, which get their own labels.
    for (auto it = e.totaisDia.begin(); it != e.totaisDia.end(); ++it) {
        QString rotulo;
        if (it.key() == QLatin1String("CANC"))
            rotulo = QStringLiteral("CANCELAMENTOS");
        else if (it.key() == QLatin1String("DESC"))
            rotulo = QStringLiteral("DESCONTOS");
        else if (it.key() == QLatin1String("ACRE"))
            rotulo = QStringLiteral("ACRÉSCIMOS");
        else
            rotulo = rotuloTotalizador(it.key());
        l << colunas(rotulo, it.value().texto(), w);
    }
    for (auto it = e.pagamentosDia.begin(); it != e.pagamentosDia.end(); ++it)
        l << colunas(QStringLiteral("Meio ") + it.key(), it.value().texto(), w);
    l << colunas(QStringLiteral("SANGRIAS"), e.sangriasDia.texto(), w)
      << colunas(QStringLiteral("SUPRIMENTOS"), e.suprimentosDia.texto(), w)
      << colunas(QStringLiteral("TOTALIZADOR GERAL"), e.grandeTotal.texto(), w);
    return l;
}

Falha EmuladorEcf::leituraX(QStringList *texto)
{
    // With texto the reading goes back to the caller and no counter moves, so it may run with a
    // document open or the day closed. Without it the reading is printed, as a new document under
    // those rules.
    if (Falha f = inicio(texto == nullptr); f != Falha::Nenhuma)
        return f;
    if (texto) {
        *texto = textoTotais(QStringLiteral("LEITURA X"));
        return fim(Falha::Nenhuma);
    }
    iniciaMovimento();
    ++m_estado.coo;
    m_estado.xFeita = true;
    m_estado.ultimo = Estado::Ultimo::LeituraX;
    m_estado.momentoUltimoDocumento = agora();
    imprime(textoTotais(QStringLiteral("LEITURA X")));
    return fim(Falha::Nenhuma);
}

Falha EmuladorEcf::reducaoZ()
{
    // inicio(true) would refuse while a Z is due, which is just when this must run, so the two
    // other checks of a new document are made by hand below.
    if (Falha f = inicio(false); f != Falha::Nenhuma)
        return f;
    if (m_estado.aberto != Estado::Documento::Nenhum)
        return m_ultima = Falha::DocumentoAberto;
    if (diaEncerrado())
        return m_ultima = Falha::DiaEncerrado;
    // With no day open, a Z still opens today and closes it at once.
    iniciaMovimento();
    ++m_estado.coo;
    ++m_estado.crz;
    m_estado.momentoUltimoDocumento = agora();
    // Taken after the counters are raised, so it shows this Z's own numbers, and before the totals
    // are cleared below.
    QStringList l = textoTotais(QStringLiteral("REDUÇÃO Z"));
    Reducao r;
    r.crz = m_estado.crz;
    r.cro = m_estado.cro;
    r.coo = m_estado.coo;
    r.cooInicial = m_estado.cooInicialDia;
    r.cooFinal = m_estado.coo;
    r.movimento = m_estado.movimento;
    r.momento = m_estado.momentoUltimoDocumento;
    r.vendaBruta = m_estado.vendaBrutaDia;
    r.grandeTotal = m_estado.grandeTotal;
    r.totais = m_estado.totaisDia;
    m_estado.memoriaFiscal << r;
    // The day of the sales, not the day of printing: diaEncerrado depends on the difference when a
    // late Z is made.
    m_estado.movimentoUltimaZ = r.movimento;
    m_estado.momentoUltimaZ = r.momento;
    // An invalid date means no day is open. The day's totals go back to zero, while coo, ccf, gnf
    // and the grand total run on.
    m_estado.movimento = QDate();
    m_estado.xFeita = false;
    m_estado.cooInicialDia = 0;
    m_estado.totaisDia.clear();
    m_estado.vendaBrutaDia = Dinheiro();
    m_estado.sangriasDia = m_estado.suprimentosDia = Dinheiro();
    m_estado.pagamentosDia.clear();
    m_estado.ultimo = Estado::Ultimo::ReducaoZ;
    imprime(l);
    // A Z that is due because of the fault has to clear it, or zPendente would go on refusing new
    // documents.
    if (m_falhas.atuais().zPendente) {
        Falhas n = m_falhas.atuais();
        n.zPendente = false;
        gravaFalhas(n);
    }
    return fim(Falha::Nenhuma);
}

// Lists the reductions between two dates or two CRZ numbers, both ends included. With texto it
// gives back the lines and uses no COO; without it, it prints a document and so needs none open.
Falha EmuladorEcf::leituraMemoriaFiscal(QDate de, QDate ate, int crzDe, int crzAte, bool porData,
                                        bool simplificada, QStringList *texto)
{
    // Allowed with the day closed or pending: the memory is only read.
    if (Falha f = inicio(false); f != Falha::Nenhuma)
        return f;
    if (!texto && m_estado.aberto != Estado::Documento::Nenhum)
        return m_ultima = Falha::DocumentoAberto;
    // Just the pair in use is checked: dates need to be valid and in order, numbers start at 1.
    if (porData ? (!de.isValid() || !ate.isValid() || de > ate) : (crzDe < 1 || crzAte < crzDe))
        return m_ultima = Falha::ParametroInvalido;
    const int w = largura();
    QStringList l;
    if (!texto) {
        ++m_estado.coo;
        m_estado.ultimo = Estado::Ultimo::NaoFiscal;
        m_estado.momentoUltimoDocumento = agora();
        l = cabecalho(QStringLiteral("LEITURA DA MEMÓRIA FISCAL"));
    } else {
        l << centro(QStringLiteral("LEITURA DA MEMÓRIA FISCAL"), w);
    }
    l << (simplificada ? QStringLiteral("SIMPLIFICADA") : QStringLiteral("COMPLETA"));
    Dinheiro soma;
    for (const Reducao &r : m_estado.memoriaFiscal) {
        if (porData ? (r.movimento < de || r.movimento > ate) : (r.crz < crzDe || r.crz > crzAte))
            continue;
        // Added before the skip, so the short form has the same sum as the full one and just
        // leaves out the lines.
        soma += r.vendaBruta;
        if (simplificada)
            continue;
        l << colunas(QStringLiteral("CRZ %1  %2  COO %3").arg(zeros(r.crz, 4), r.movimento.toString(QStringLiteral("dd/MM/yyyy")), zeros(r.coo, 6)),
                     r.vendaBruta.texto(), w);
    }
    l << colunas(QStringLiteral("VENDA BRUTA NO PERÍODO"), soma.texto(), w)
      << colunas(QStringLiteral("TOTALIZADOR GERAL"), m_estado.grandeTotal.texto(), w);
    if (texto) {
        *texto = l;
        return fim(Falha::Nenhuma);
    }
    imprime(l);
    return fim(Falha::Nenhuma);
}

// ---------------------------------------------------------------- files

bool EmuladorEcf::escreveArquivo(const QString &caminho, const QStringList &linhas)
{
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failed write
    // leaves an earlier file of that name as it was.
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes;
    // Windows-1252 text, with CR and LF after the last line as well.
    for (const QString &l : linhas)
        bytes += TextoWindows1252(l) + "\r\n";
    return f.write(bytes) == bytes.size() && f.commit();
}
// This and the two reports below work from m_estado alone, so abre or le must have loaded it
// first.
QStringList EmuladorEcf::linhasSintegra60(QDate de, QDate ate) const
{
    return Registros60::sintegra(m_estado, de, ate);
}

QStringList EmuladorEcf::relatorio60Mestre() const
{
    return Registros60::relatorioMestre(m_estado);
}

QStringList EmuladorEcf::relatorio60Analitico() const
{
    return Registros60::relatorioAnalitico(m_estado);
}

} // namespace Ecf
