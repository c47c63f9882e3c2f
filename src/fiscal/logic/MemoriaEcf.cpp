/*
 * Keeps the printer's whole state in one file: a big-endian header of 36 bytes, then a body
 * written by QDataStream. grava() composes the body with gravaEstado(), puts its length and MD5 in
 * the header and replaces the old file by a rename. le() goes the other way and hands the state
 * over only when mark, version, length, digest and command number all agree. The body has no field
 * names or tags, so each writer and its reader must list the same fields in the same order and
 * widths.
 */
#include "fiscal/logic/MemoriaEcf.h"

#include "fiscal/logic/EstadoEcf.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cstdio>

namespace Ecf {

namespace {

const QString Arquivo = QStringLiteral("ecf_memoria.dat");
// Mark, version, command number, length of the data and its digest.
constexpr quint32 Marca = 0x45434632; // "ECF2"
// grava() writes this version, while le() also takes the one below. A change to the body's fields
// needs a new number and a branch in leEstado(), or existing files would be read out of step.
constexpr qint32 Versao = 3;
// The memory before the roll was followed (no length or digest of it).
constexpr qint32 VersaoSemBobina = 2;
// The fields start at bytes 0, 4, 8, 16 and 20, which le() and grava() use as plain numbers.
constexpr int Cabecalho = 4 + 4 + 8 + 4 + 16;
constexpr QFileDevice::Permissions SoDoUsuario = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// Stream helpers for the printer's memory.
QDataStream &operator<<(QDataStream &s, const Dinheiro &d) { return s << qint64(d.centavos()); }
QDataStream &operator>>(QDataStream &s, Dinheiro &d)
{
    qint64 c = 0;
    s >> c;
    d = Dinheiro::deCentavos(c);
    return s;
}

QDataStream &operator<<(QDataStream &s, const QMap<QString, Dinheiro> &m)
{
    // The count goes first because the reader has no other way to know where the map ends. QMap
    // walks its keys in order, so equal maps give equal bytes.
    s << qint32(m.size());
    for (auto it = m.begin(); it != m.end(); ++it)
        s << it.key() << it.value();
    return s;
}
QDataStream &operator>>(QDataStream &s, QMap<QString, Dinheiro> &m)
{
    m.clear();
    qint32 n = 0;
    s >> n;
    // The status test ends the loop at the first failed read, so a wrong, huge count cannot keep
    // it running past the end of the data.
    for (qint32 i = 0; i < n && s.status() == QDataStream::Ok; ++i) {
        QString k;
        Dinheiro v;
        s >> k >> v;
        m.insert(k, v);
    }
    return s;
}

QDataStream &operator<<(QDataStream &s, const Item &i)
{
    return s << qint32(i.numero) << i.codigo << i.descricao << i.aliquota << i.totalizador
             << i.quantidadeMilesimos << i.precoMilesimos << i.unidade << i.desconto << i.total
             << i.cancelado;
}
QDataStream &operator>>(QDataStream &s, Item &i)
{
    qint32 n = 0;
    s >> n >> i.codigo >> i.descricao >> i.aliquota >> i.totalizador >> i.quantidadeMilesimos
        >> i.precoMilesimos >> i.unidade >> i.desconto >> i.total >> i.cancelado;
    i.numero = n;
    return s;
}

QDataStream &operator<<(QDataStream &s, const Cupom &c)
{
    s << qint32(c.coo) << qint32(c.ccf) << c.abertura << c.documento << c.nome << c.endereco
      << qint32(c.estagio) << qint32(c.itens.size());
    for (const Item &i : c.itens)
        s << i;
    s << c.desconto << c.acrescimo << qint32(c.pagamentos.size());
    for (const Pagamento &p : c.pagamentos)
        s << p.forma << p.valor << p.descricao;
    return s << c.rodape;
}
QDataStream &operator>>(QDataStream &s, Cupom &c)
{
    qint32 coo = 0, ccf = 0, estagio = 0, n = 0;
    s >> coo >> ccf >> c.abertura >> c.documento >> c.nome >> c.endereco >> estagio >> n;
    c.coo = coo;
    c.ccf = ccf;
    c.estagio = Cupom::Estagio(estagio);
    // Cleared first, since the loop appends and the coupon passed in may already hold items.
    c.itens.clear();
    for (qint32 k = 0; k < n && s.status() == QDataStream::Ok; ++k) {
        Item i;
        s >> i;
        c.itens << i;
    }
    // n held the number of items until here; from now on it is the number of payments.
    s >> c.desconto >> c.acrescimo >> n;
    c.pagamentos.clear();
    for (qint32 k = 0; k < n && s.status() == QDataStream::Ok; ++k) {
        Pagamento p;
        s >> p.forma >> p.valor >> p.descricao;
        c.pagamentos << p;
    }
    return s >> c.rodape;
}

QDataStream &operator<<(QDataStream &s, const Reducao &r)
{
    return s << qint32(r.crz) << qint32(r.cro) << qint32(r.coo) << qint32(r.cooInicial)
             << qint32(r.cooFinal) << r.movimento << r.momento << r.vendaBruta << r.grandeTotal << r.totais;
}
QDataStream &operator>>(QDataStream &s, Reducao &r)
{
    qint32 crz = 0, cro = 0, coo = 0, ini = 0, fim = 0;
    s >> crz >> cro >> coo >> ini >> fim >> r.movimento >> r.momento >> r.vendaBruta >> r.grandeTotal >> r.totais;
    r.crz = crz;
    r.cro = cro;
    r.coo = coo;
    r.cooInicial = ini;
    r.cooFinal = fim;
    return s;
}

void gravaEstado(QDataStream &s, const Estado &e)
{
    const Identidade &id = e.id;
    s << qint32(id.fabricante) << id.serie << id.marca << id.modelo << id.tipo << id.firmware
      << id.numeroCaixa << id.cnpj << id.ie << id.gravacaoSoftwareBasico << id.aliquotasIcms
      << id.aliquotasIss << id.formasPagamento;
    s << qint32(e.coo) << qint32(e.ccf) << qint32(e.gnf) << qint32(e.crz) << qint32(e.cro) << qint32(e.cdc)
      << e.grandeTotal << e.movimento << e.xFeita << qint32(e.cooInicialDia) << e.totaisDia << e.vendaBrutaDia
      << e.sangriasDia << e.suprimentosDia << e.pagamentosDia << e.movimentoUltimaZ << e.momentoUltimaZ
      << qint32(e.aberto) << e.cupom.has_value();
    // The has_value() flag just written tells leEstado() whether a coupon follows. Without one
    // nothing takes its place.
    if (e.cupom)
        s << *e.cupom;
    s << qint32(e.ultimo) << e.momentoUltimoDocumento << e.vinculadoForma << e.vinculadoValor
      << e.formasVinculadas << qint32(e.gavetaAcionamentos) << qint32(e.memoriaFiscal.size());
    for (const Reducao &r : e.memoriaFiscal)
        s << r;
    s << e.comando << e.impressaoUltimoComando << e.relogio << e.relogioCorrido << e.relogioBoot
      << e.relogioComputador;
    // The roll's fields come last, so a body of the version without them is the same up to here
    // and simply ends sooner.
    s << e.bobinaTamanho << e.bobinaResumo << e.bobinaConhecida;
}

void leEstado(QDataStream &s, Estado &e, qint32 versao)
{
    Identidade &id = e.id;
    qint32 fab = 0;
    s >> fab >> id.serie >> id.marca >> id.modelo >> id.tipo >> id.firmware >> id.numeroCaixa >> id.cnpj
        >> id.ie >> id.gravacaoSoftwareBasico >> id.aliquotasIcms >> id.aliquotasIss >> id.formasPagamento;
    id.fabricante = Fabricante(fab);
    // These need no starting value: QDataStream stores zero in an integer it fails to read.
    qint32 coo, ccf, gnf, crz, cro, cdc, ini, aberto, ultimo, gaveta, n;
    bool temCupom = false;
    s >> coo >> ccf >> gnf >> crz >> cro >> cdc >> e.grandeTotal >> e.movimento >> e.xFeita >> ini >> e.totaisDia
        >> e.vendaBrutaDia >> e.sangriasDia >> e.suprimentosDia >> e.pagamentosDia >> e.movimentoUltimaZ
        >> e.momentoUltimaZ >> aberto >> temCupom;
    e.coo = coo;
    e.ccf = ccf;
    e.gnf = gnf;
    e.crz = crz;
    e.cro = cro;
    e.cdc = cdc;
    e.cooInicialDia = ini;
    e.aberto = Estado::Documento(aberto);
    e.cupom.reset();
    if (temCupom) {
        Cupom c;
        s >> c;
        e.cupom = c;
    }
    s >> ultimo >> e.momentoUltimoDocumento >> e.vinculadoForma >> e.vinculadoValor >> e.formasVinculadas
        >> gaveta >> n;
    e.ultimo = Estado::Ultimo(ultimo);
    e.gavetaAcionamentos = gaveta;
    e.memoriaFiscal.clear();
    for (qint32 k = 0; k < n && s.status() == QDataStream::Ok; ++k) {
        Reducao r;
        s >> r;
        e.memoriaFiscal << r;
    }
    s >> e.comando >> e.impressaoUltimoComando >> e.relogio >> e.relogioCorrido >> e.relogioBoot
        >> e.relogioComputador;
    // The older body ends before the roll's fields. Reading on would put the stream in error and
    // le() would refuse a good memory, so they are set here as not known.
    if (versao == VersaoSemBobina) {
        e.bobinaTamanho = 0;
        e.bobinaResumo.clear();
        e.bobinaConhecida = false;
    } else {
        s >> e.bobinaTamanho >> e.bobinaResumo >> e.bobinaConhecida;
    }
}

// One text for a bad header, length, digest or body. A file that cannot be opened gets its own
// text with the system's reason.
QString danificada(const QString &arquivo)
{
    return QStringLiteral("A memória da impressora fiscal está danificada: %1").arg(QDir::toNativeSeparators(arquivo));
}

} // namespace

namespace Memoria {

QString caminho(const QString &pasta)
{
    return QDir(pasta).filePath(Arquivo);
}

bool existe(const QString &pasta)
{
    return QFileInfo::exists(caminho(pasta));
}

Leitura le(const QString &pasta, Estado &e, QString *erro)
{
    const QString arquivo = caminho(pasta);
    // Sets the reason and gives back the result in one step, so that each failing exit of le()
    // fills both. erro may be null.
    auto falha = [&](Leitura l, const QString &t) {
        if (erro)
            *erro = t;
        return l;
    };
    QFile f(arquivo);
    // Tested before opening, so that a missing memory is told apart from one that exists but
    // cannot be opened, which counts as Danificada.
    if (!f.exists())
        return falha(Leitura::Ausente, QStringLiteral("A memória da impressora fiscal não existe: %1")
                                           .arg(QDir::toNativeSeparators(arquivo)));
    if (!f.open(QIODevice::ReadOnly))
        return falha(Leitura::Danificada, QStringLiteral("A memória da impressora fiscal não pôde ser lida: %1 (%2)")
                                              .arg(QDir::toNativeSeparators(arquivo), f.errorString()));
    const QByteArray cab = f.read(Cabecalho);
    // A short header gives version 0 instead of reading beyond its bytes.
    const qint32 versao = cab.size() == Cabecalho ? qFromBigEndian<qint32>(cab.constData() + 4) : 0;
    if (cab.size() != Cabecalho || qFromBigEndian<quint32>(cab.constData()) != Marca ||
        (versao != Versao && versao != VersaoSemBobina))
        return falha(Leitura::Danificada, danificada(arquivo));
    const quint64 comando = qFromBigEndian<quint64>(cab.constData() + 8);
    const quint32 tamanho = qFromBigEndian<quint32>(cab.constData() + 16);
    const QByteArray dados = f.read(tamanho);
    // The file must end exactly where the header says. With a length of 500, a body of 480 bytes
    // fails the size test and one of 510 fails atEnd().
    if (dados.size() != qsizetype(tamanho) || !f.atEnd() ||
        QCryptographicHash::hash(dados, QCryptographicHash::Md5) != cab.mid(20, 16))
        return falha(Leitura::Danificada, danificada(arquivo));
    QDataStream s(dados);
    // Fixed to the same format as in grava(), so that a newer Qt still reads dates and strings
    // written by an older one.
    s.setVersion(QDataStream::Qt_6_0);
    // Read into a local state, so the caller's e stays as it was unless all the checks pass.
    Estado lido;
    leEstado(s, lido, versao);
    // The digest covers only the body. Comparing the command number, kept in both places, ties the
    // header to it; atEnd() catches a body longer than the fields read.
    if (s.status() != QDataStream::Ok || !s.atEnd() || lido.comando != comando)
        return falha(Leitura::Danificada, danificada(arquivo));
    e = lido;
    return Leitura::Lida;
}

bool grava(const QString &pasta, const Estado &e, QString *erro)
{
    QByteArray dados;
    {
        QDataStream s(&dados, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_6_0);
        gravaEstado(s, e);
        // Checked before any file is touched, so a failure here leaves the old memory in place.
        if (s.status() != QDataStream::Ok) {
            if (erro)
                *erro = QStringLiteral("a memória não pôde ser composta");
            return false;
        }
    }
    QByteArray cab(Cabecalho, '\0');
    qToBigEndian<quint32>(Marca, cab.data());
    qToBigEndian<qint32>(Versao, cab.data() + 4);
    qToBigEndian<quint64>(e.comando, cab.data() + 8);
    qToBigEndian<quint32>(quint32(dados.size()), cab.data() + 16);
    cab.replace(20, 16, QCryptographicHash::hash(dados, QCryptographicHash::Md5));
    // A new file, then a rename over the old one: never half a memory.
    const QString arquivo = caminho(pasta);
    // In the same folder as the memory, because a rename replaces a file in one step only within
    // one file system. Truncate clears what a killed run may have left under this name.
    const QString novo = arquivo + QStringLiteral(".novo");
    QFile f(novo);
    // The permissions go with the open, so a new file is created with them already. flush() pushes
    // out Qt's buffer, so that a full disk shows here and not after the old memory is replaced.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate, SoDoUsuario) ||
        f.write(cab + dados) != cab.size() + dados.size() || !f.flush()) {
        if (erro)
            *erro = f.errorString();
        f.close();
        QFile::remove(novo);
        return false;
    }
    f.close();
    // std::rename and not QFile::rename, which refuses a destination that already exists.
    if (std::rename(QFile::encodeName(novo).constData(), QFile::encodeName(arquivo).constData()) != 0) {
        if (erro)
            *erro = QStringLiteral("%1 não pôde substituir %2").arg(novo, arquivo);
        QFile::remove(novo);
        return false;
    }
    return true;
}

bool afasta(const QString &pasta, QString *erro)
{
    const QString arquivo = caminho(pasta);
    // With no memory there is nothing to keep, and that counts as success.
    if (!QFileInfo::exists(arquivo))
        return true;
    const QString destino =
        arquivo + QStringLiteral(".danificada-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmss"));
    // QFile::rename does not overwrite, so a second call within the same second fails rather than
    // losing the memory set aside first.
    if (QFile::rename(arquivo, destino))
        return true;
    if (erro)
        *erro = QStringLiteral("%1 não pôde ser renomeada para %2").arg(arquivo, destino);
    return false;
}

} // namespace Memoria
} // namespace Ecf
