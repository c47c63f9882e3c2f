#include "fiscal/logic/EmuladorEcf.h"

#include "core/Clock.h"
#include "core/ZelkLib.h"
#include "fiscal/logic/Retornos.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QCryptographicHash>
#include <QSaveFile>
#include <QtEndian>

namespace Ecf {

namespace {

// The memory alternates between two slots, each with its sequence number,
// length and digest; the valid slot with the higher number is the memory.
const QString ArquivosEstado[2] = {QStringLiteral("ecf_estado.0.dat"), QStringLiteral("ecf_estado.1.dat")};
constexpr int CabecalhoSlot = 4 + 8 + 4 + 16;
const QString ArquivoTrava = QStringLiteral("ecf.lock");
const QString ArquivoFalhas = QStringLiteral("ecf_falhas.json");
const QString ArquivoBobina = QStringLiteral("bobina.txt");
constexpr quint32 MarcaEstado = 0x45434631; // "ECF1"
constexpr qint32 VersaoEstado = 1;

QString centro(const QString &t, int largura)
{
    const int esquerda = std::max<int>(0, (largura - int(t.size())) / 2);
    return QString(esquerda, QLatin1Char(' ')) + t;
}

// Label on the left, value on the right, `largura` characters.
QString colunas(const QString &esq, const QString &dir, int largura)
{
    const int meio = std::max<int>(1, largura - int(esq.size()) - int(dir.size()));
    return esq + QString(meio, QLatin1Char(' ')) + dir;
}

QString quantidadeTexto(qint64 milesimos)
{
    return QStringLiteral("%1,%2").arg(milesimos / 1000).arg(milesimos % 1000, 3, 10, QLatin1Char('0'));
}

QString precoTexto(qint64 milesimos, int casas)
{
    if (casas == 3)
        return quantidadeTexto(milesimos);
    const qint64 c = (milesimos + 5) / 10;
    return Dinheiro::deCentavos(c).textoSemMilhar();
}

QString rotuloTotalizador(const QString &chave)
{
    if (chave.startsWith(QLatin1Char('T')) || chave.startsWith(QLatin1Char('S')))
        return QStringLiteral("%1%2,%3%").arg(chave.left(1), chave.mid(1, 2), chave.mid(3, 2));
    return chave + chave; // "FF", "II", "NN"
}

QStringList quebra(const QString &texto, int largura)
{
    QStringList linhas;
    for (QString parte : texto.split(QLatin1Char('\n'))) {
        parte.remove(QLatin1Char('\r'));
        if (parte.isEmpty())
            linhas << QString();
        while (!parte.isEmpty()) {
            linhas << parte.left(largura);
            parte = parte.mid(largura);
        }
    }
    return linhas;
}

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
    c.itens.clear();
    for (qint32 k = 0; k < n && s.status() == QDataStream::Ok; ++k) {
        Item i;
        s >> i;
        c.itens << i;
    }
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
    if (e.cupom)
        s << *e.cupom;
    s << qint32(e.ultimo) << e.momentoUltimoDocumento << e.vinculadoForma << e.vinculadoValor
      << e.formasVinculadas << qint32(e.gavetaAcionamentos) << qint32(e.memoriaFiscal.size());
    for (const Reducao &r : e.memoriaFiscal)
        s << r;
}

void leEstado(QDataStream &s, Estado &e)
{
    Identidade &id = e.id;
    qint32 fab = 0;
    s >> fab >> id.serie >> id.marca >> id.modelo >> id.tipo >> id.firmware >> id.numeroCaixa >> id.cnpj
        >> id.ie >> id.gravacaoSoftwareBasico >> id.aliquotasIcms >> id.aliquotasIss >> id.formasPagamento;
    id.fabricante = Fabricante(fab);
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
}

// Letters only, so an enciphered value is never all digits.
const QString AlfabetoClaro = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
const QString AlfabetoCifrado = QStringLiteral("QWERTYUIOPASDFGHJKLZXCVBNMqwertyuiop");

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

QString nomeFabricante(Fabricante f)
{
    switch (f) {
    case Fabricante::Dataregis: return QStringLiteral("dataregis");
    case Fabricante::Bematech: return QStringLiteral("bematech");
    case Fabricante::Daruma: return QStringLiteral("daruma");
    case Fabricante::Sweda: return QStringLiteral("sweda");
    case Fabricante::Elgin: return QStringLiteral("elgin");
    }
    return QString();
}

std::optional<Fabricante> fabricantePorNome(const QString &nome)
{
    for (Fabricante f : {Fabricante::Dataregis, Fabricante::Bematech, Fabricante::Daruma, Fabricante::Sweda,
                         Fabricante::Elgin})
        if (nomeFabricante(f) == nome.trimmed().toLower() || QString::number(int(f)) == nome.trimmed())
            return f;
    return std::nullopt;
}

QString textoFalha(Falha f)
{
    switch (f) {
    case Falha::Nenhuma: return QStringLiteral("sem erro");
    case Falha::SemComunicacao: return QStringLiteral("impressora desligada ou sem comunicação");
    case Falha::Ocupada: return QStringLiteral("impressora ocupada");
    case Falha::Nak: return QStringLiteral("a impressora respondeu NAK");
    case Falha::SemPapel: return QStringLiteral("fim de papel");
    case Falha::ErroImpressora: return QStringLiteral("impressora em erro");
    case Falha::ZPendente: return QStringLiteral("redução Z pendente");
    case Falha::DiaEncerrado: return QStringLiteral("movimento do dia encerrado");
    case Falha::DocumentoAberto: return QStringLiteral("documento aberto");
    case Falha::ForaDeSequencia: return QStringLiteral("comando fora de sequência");
    case Falha::ParametroInvalido: return QStringLiteral("parâmetro inválido");
    case Falha::AliquotaNaoProgramada: return QStringLiteral("alíquota não programada");
    case Falha::FormaNaoProgramada: return QStringLiteral("forma de pagamento não programada");
    case Falha::CancelamentoNaoPermitido: return QStringLiteral("cancelamento não permitido");
    }
    return QString();
}

// ---------------------------------------------------------------- coupon

Dinheiro Cupom::subtotal() const
{
    Dinheiro s;
    for (const Item &i : itens)
        if (!i.cancelado)
            s += i.total;
    return s;
}

Dinheiro Cupom::pago() const
{
    Dinheiro s;
    for (const Pagamento &p : pagamentos)
        s += p.valor;
    return s;
}

Dinheiro Cupom::troco() const
{
    const Dinheiro t = pago() - total();
    return t.negativo() ? Dinheiro() : t;
}

QMap<QString, Dinheiro> Cupom::porTotalizador() const
{
    QMap<QString, Dinheiro> m;
    for (const Item &i : itens)
        if (!i.cancelado)
            m[i.totalizador] += i.total;
    const qint64 ajuste = (acrescimo - desconto).centavos();
    const qint64 base = subtotal().centavos();
    if (ajuste == 0 || base == 0 || m.isEmpty())
        return m;
    // In proportion to each totalizer; the cents left go to the last one.
    qint64 distribuido = 0;
    auto ultimo = std::prev(m.end());
    for (auto it = m.begin(); it != ultimo; ++it) {
        const qint64 parte = ajuste * it.value().centavos() / base;
        it.value() += Dinheiro::deCentavos(parte);
        distribuido += parte;
    }
    ultimo.value() += Dinheiro::deCentavos(ajuste - distribuido);
    return m;
}

Identidade Identidade::padrao(Fabricante f, const QString &serie)
{
    Identidade id;
    id.fabricante = f;
    switch (f) {
    case Fabricante::Bematech:
        id.marca = QStringLiteral("BEMATECH");
        id.modelo = QStringLiteral("MP-4000 TH FI");
        id.serie = QStringLiteral("BE091010100011200001");
        break;
    case Fabricante::Daruma:
        id.marca = QStringLiteral("DARUMA");
        id.modelo = QStringLiteral("FS700 MACH 2");
        id.serie = QStringLiteral("DR0810BR000000012345");
        break;
    case Fabricante::Elgin:
        id.marca = QStringLiteral("ELGIN");
        id.modelo = QStringLiteral("FIT");
        id.serie = QStringLiteral("EL030900000000007788");
        break;
    case Fabricante::Sweda:
        id.marca = QStringLiteral("SWEDA");
        id.modelo = QStringLiteral("IF ST200");
        id.serie = QStringLiteral("SW031000000000004455");
        break;
    case Fabricante::Dataregis:
        id.marca = QStringLiteral("DATAREGIS");
        id.modelo = QStringLiteral("EP375");
        id.serie = QStringLiteral("DT020500000000001122");
        break;
    }
    if (!serie.trimmed().isEmpty())
        id.serie = serie.trimmed().left(20);
    id.tipo = QStringLiteral("ECF-IF");
    id.firmware = QStringLiteral("0100");
    id.numeroCaixa = QStringLiteral("001");
    id.cnpj = QStringLiteral("11.222.333/0001-81");
    id.ie = QStringLiteral("123.456.789.110");
    id.gravacaoSoftwareBasico = QDateTime(QDate(2012, 1, 2), QTime(8, 0));
    // Rate indexes of the till's tax codes: 01 17 %, 02 25 %, 03 27 %,
    // 04 7 %, then 12 % and 30 % for the other type-60 totalizers.
    id.aliquotasIcms = {{QStringLiteral("01"), 1700}, {QStringLiteral("02"), 2500}, {QStringLiteral("03"), 2700},
                        {QStringLiteral("04"), 700},  {QStringLiteral("05"), 1200}, {QStringLiteral("06"), 3000}};
    id.aliquotasIss = {{QStringLiteral("07"), 500}};
    // Payment forms numbered as the till's tenders.
    id.formasPagamento = {{QStringLiteral("01"), QStringLiteral("Dinheiro")},
                          {QStringLiteral("02"), QStringLiteral("Cartao")},
                          {QStringLiteral("03"), QStringLiteral("Cheque")},
                          {QStringLiteral("04"), QStringLiteral("Prazo")}};
    return id;
}

// ---------------------------------------------------------------- life

EmuladorEcf::EmuladorEcf(const QString &pasta) : m_pasta(pasta) {}

EmuladorEcf::~EmuladorEcf()
{
    fecha();
}

bool EmuladorEcf::abre(Fabricante fabricante, const QString &serie, QString *erro)
{
    if (m_aberto)
        return true;
    auto falhaCom = [&](const QString &t) {
        if (erro)
            *erro = t;
        m_trava.reset();
        return false;
    };
    if (!QDir().mkpath(m_pasta))
        return falhaCom(QStringLiteral("A pasta da impressora fiscal não pôde ser criada: %1").arg(m_pasta));
    m_trava = std::make_unique<QLockFile>(QDir(m_pasta).filePath(ArquivoTrava));
    m_trava->setStaleLockTime(0); // only a dead holder frees it
    if (!m_trava->tryLock(0))
        return falhaCom(QStringLiteral("A impressora fiscal desta pasta está em uso por outro programa."));
    if (QFile::exists(QDir(m_pasta).filePath(ArquivosEstado[0])) ||
        QFile::exists(QDir(m_pasta).filePath(ArquivosEstado[1]))) {
        QString motivo;
        if (!carrega(&motivo))
            return falhaCom(motivo);
    } else {
        m_estado = Estado();
        m_estado.id = Identidade::padrao(fabricante, serie);
        m_aberto = true;
        if (!salva()) {
            m_aberto = false;
            return falhaCom(QStringLiteral("A memória da impressora fiscal não pôde ser gravada em %1").arg(m_pasta));
        }
    }
    m_aberto = true;
    m_falhasTamanho = -1;
    falhas();
    return true;
}

bool EmuladorEcf::carrega(QString *erro)
{
    // The valid slot with the higher sequence number.
    QByteArray melhor;
    quint64 maior = 0;
    int melhorSlot = -1;
    bool algum = false;
    QString motivo;
    for (int i = 0; i < 2; ++i) {
        QFile f(QDir(m_pasta).filePath(ArquivosEstado[i]));
        if (!f.exists())
            continue;
        algum = true;
        if (!f.open(QIODevice::ReadOnly)) {
            motivo = QStringLiteral("A memória da impressora fiscal não pôde ser lida: %1").arg(f.errorString());
            continue;
        }
        const QByteArray cab = f.read(CabecalhoSlot);
        if (cab.size() != CabecalhoSlot || qFromBigEndian<quint32>(cab.constData()) != MarcaEstado)
            continue;
        const quint64 seq = qFromBigEndian<quint64>(cab.constData() + 4);
        const quint32 tamanho = qFromBigEndian<quint32>(cab.constData() + 12);
        const QByteArray dados = f.read(tamanho);
        if (dados.size() != qsizetype(tamanho) ||
            QCryptographicHash::hash(dados, QCryptographicHash::Md5) != cab.mid(16, 16))
            continue;
        if (melhorSlot < 0 || seq > maior) {
            melhor = dados;
            maior = seq;
            melhorSlot = i;
        }
    }
    if (melhorSlot < 0) {
        if (erro)
            *erro = !algum ? QStringLiteral("Não há impressora fiscal na pasta %1").arg(m_pasta)
                    : !motivo.isEmpty() ? motivo
                                        : QStringLiteral("A memória da impressora fiscal está danificada: %1").arg(m_pasta);
        return false;
    }
    QDataStream s(melhor);
    qint32 versao = 0;
    s >> versao;
    Estado e;
    if (versao == VersaoEstado)
        leEstado(s, e);
    if (versao != VersaoEstado || s.status() != QDataStream::Ok) {
        if (erro)
            *erro = QStringLiteral("A memória da impressora fiscal está danificada: %1").arg(m_pasta);
        return false;
    }
    m_estado = e;
    m_sequencia = maior;
    m_slot = melhorSlot;
    return true;
}

bool EmuladorEcf::le(QString *erro)
{
    if (m_aberto)
        return true;
    if (!carrega(erro))
        return false;
    falhas();
    return true;
}

void EmuladorEcf::fecha()
{
    m_aberto = false;
    if (m_trava)
        m_trava->unlock();
    m_trava.reset();
}

bool EmuladorEcf::salva()
{
    // Written over the older of the two slots, in place: a program killed in
    // the middle of the write leaves that slot invalid and the other one
    // whole. Neither a rename nor a sync per command (each would cost
    // milliseconds an item on a busy disk), so a power cut may lose the last
    // commands.
    QByteArray dados;
    {
        QDataStream s(&dados, QIODevice::WriteOnly);
        s << VersaoEstado;
        gravaEstado(s, m_estado);
        if (s.status() != QDataStream::Ok)
            return false;
    }
    QByteArray cab(CabecalhoSlot, '\0');
    qToBigEndian<quint32>(MarcaEstado, cab.data());
    qToBigEndian<quint64>(m_sequencia + 1, cab.data() + 4);
    qToBigEndian<quint32>(quint32(dados.size()), cab.data() + 12);
    cab.replace(16, 16, QCryptographicHash::hash(dados, QCryptographicHash::Md5));
    const int slot = 1 - m_slot;
    QFile f(QDir(m_pasta).filePath(ArquivosEstado[slot]));
    if (!f.open(QIODevice::ReadWrite))
        return false;
    if (f.write(cab + dados) != CabecalhoSlot + dados.size() || !f.flush())
        return false;
    f.close();
    ++m_sequencia;
    m_slot = slot;
    return true;
}

QDateTime EmuladorEcf::agora() const
{
    return Clock::now().addSecs(m_falhas.deslocamentoSegundos);
}

bool EmuladorEcf::zPendente() const
{
    return m_falhas.zPendente || (m_estado.movimento.isValid() && m_estado.movimento < hoje());
}

bool EmuladorEcf::diaEncerrado() const
{
    return !m_estado.movimento.isValid() && m_estado.movimentoUltimaZ.isValid() &&
           m_estado.movimentoUltimaZ >= hoje();
}

// ---------------------------------------------------------------- faults

const Falhas &EmuladorEcf::falhas()
{
    const QFileInfo info(QDir(m_pasta).filePath(ArquivoFalhas));
    if (!info.exists()) {
        m_falhas = Falhas();
        m_falhasTamanho = -1;
        return m_falhas;
    }
    if (info.size() == m_falhasTamanho && info.lastModified() == m_falhasLidas)
        return m_falhas;
    QFile f(info.filePath());
    if (!f.open(QIODevice::ReadOnly))
        return m_falhas;
    const QJsonObject o = QJsonDocument::fromJson(f.readAll()).object();
    Falhas n;
    n.desligada = o.value(QStringLiteral("desligada")).toBool();
    n.nak = o.value(QStringLiteral("nak")).toBool();
    n.semPapel = o.value(QStringLiteral("sem_papel")).toBool();
    n.poucoPapel = o.value(QStringLiteral("pouco_papel")).toBool();
    n.erro = o.value(QStringLiteral("erro")).toBool();
    n.zPendente = o.value(QStringLiteral("z_pendente")).toBool();
    n.ocupada = o.value(QStringLiteral("ocupada")).toInt();
    n.deslocamentoSegundos = qint64(o.value(QStringLiteral("deslocamento_segundos")).toDouble());
    const QJsonObject prox = o.value(QStringLiteral("proximo_resultado")).toObject();
    for (auto it = prox.begin(); it != prox.end(); ++it)
        n.proximoResultado.insert(it.key(), it.value().toInt());
    m_falhas = n;
    m_falhasTamanho = info.size();
    m_falhasLidas = info.lastModified();
    return m_falhas;
}

bool EmuladorEcf::gravaFalhas(const Falhas &n, QString *erro)
{
    QJsonObject o;
    o.insert(QStringLiteral("desligada"), n.desligada);
    o.insert(QStringLiteral("nak"), n.nak);
    o.insert(QStringLiteral("sem_papel"), n.semPapel);
    o.insert(QStringLiteral("pouco_papel"), n.poucoPapel);
    o.insert(QStringLiteral("erro"), n.erro);
    o.insert(QStringLiteral("z_pendente"), n.zPendente);
    o.insert(QStringLiteral("ocupada"), n.ocupada);
    o.insert(QStringLiteral("deslocamento_segundos"), double(n.deslocamentoSegundos));
    QJsonObject prox;
    for (auto it = n.proximoResultado.begin(); it != n.proximoResultado.end(); ++it)
        prox.insert(it.key(), it.value());
    o.insert(QStringLiteral("proximo_resultado"), prox);
    QDir().mkpath(m_pasta);
    QSaveFile f(QDir(m_pasta).filePath(ArquivoFalhas));
    if (!f.open(QIODevice::WriteOnly) || f.write(QJsonDocument(o).toJson()) < 0 || !f.commit()) {
        if (erro)
            *erro = f.errorString();
        return false;
    }
    m_falhas = n;
    const QFileInfo info(f.fileName());
    m_falhasTamanho = info.size();
    m_falhasLidas = info.lastModified();
    return true;
}

std::optional<int> EmuladorEcf::resultadoForcado(const QString &chamada)
{
    falhas();
    auto it = m_falhas.proximoResultado.find(chamada);
    if (it == m_falhas.proximoResultado.end())
        return std::nullopt;
    const int r = it.value();
    Falhas n = m_falhas;
    n.proximoResultado.remove(chamada);
    gravaFalhas(n);
    return r;
}

// ---------------------------------------------------------------- commands

Falha EmuladorEcf::consulta()
{
    m_ultimaNak = false;
    if (!m_aberto)
        return m_ultima = Falha::SemComunicacao;
    falhas();
    if (m_falhas.desligada)
        return m_ultima = Falha::SemComunicacao;
    if (m_falhas.ocupada > 0) {
        Falhas n = m_falhas;
        --n.ocupada;
        gravaFalhas(n);
        return m_ultima = Falha::Ocupada;
    }
    if (m_falhas.nak) {
        m_ultimaNak = true;
        return m_ultima = Falha::Nak;
    }
    return m_ultima = Falha::Nenhuma;
}

Falha EmuladorEcf::inicio(bool documentoNovo, bool aceitaDocumentoAberto)
{
    const Falha f = consulta();
    if (f != Falha::Nenhuma)
        return f;
    if (m_falhas.erro)
        return m_ultima = Falha::ErroImpressora;
    if (m_falhas.semPapel)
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

Falha EmuladorEcf::fim(Falha f)
{
    m_ultima = f;
    if (f == Falha::Nenhuma && !salva())
        m_ultima = Falha::ErroImpressora;
    return m_ultima;
}

void EmuladorEcf::iniciaMovimento()
{
    if (!m_estado.movimento.isValid()) {
        m_estado.movimento = hoje();
        m_estado.cooInicialDia = m_estado.coo + 1;
    }
}

int EmuladorEcf::largura() const
{
    return m_estado.id.fabricante == Fabricante::Dataregis ? 40 : 48;
}

void EmuladorEcf::imprime(const QStringList &linhas)
{
    QFile f(QDir(m_pasta).filePath(ArquivoBobina));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    QByteArray bytes;
    for (const QString &l : linhas)
        bytes += l.toUtf8() + '\n';
    f.write(bytes);
}

QStringList EmuladorEcf::bobina() const
{
    QFile f(QDir(m_pasta).filePath(ArquivoBobina));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList l = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    if (!l.isEmpty() && l.last().isEmpty())
        l.removeLast();
    return l;
}

QStringList EmuladorEcf::cabecalho(const QString &titulo) const
{
    const Identidade &id = m_estado.id;
    const int w = largura();
    const QString traco(w, QLatin1Char('-'));
    QStringList l;
    l << traco << centro(id.marca + QLatin1Char(' ') + id.modelo, w)
      << QStringLiteral("CNPJ:%1").arg(id.cnpj) << QStringLiteral("IE:%1").arg(id.ie);
    const QString momento = agora().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    const QString contadores = titulo == QLatin1String("CUPOM FISCAL")
                                   ? QStringLiteral("CCF:%1 COO:%2").arg(zeros(m_estado.ccf, 6), zeros(m_estado.coo, 6))
                                   : QStringLiteral("COO:%1").arg(zeros(m_estado.coo, 6));
    l << colunas(momento, contadores, w) << centro(titulo, w);
    return l;
}

QString EmuladorEcf::linhaItem(const Item &it) const
{
    const QString q = quantidadeTexto(it.quantidadeMilesimos);
    switch (m_estado.id.fabricante) {
    case Fabricante::Bematech:
        return QStringLiteral("%1 %2 %3\n%4")
            .arg(zeros(it.numero, 3), it.codigo, it.descricao,
                 colunas(QStringLiteral("    %1 %2 x %3  %4").arg(q, it.unidade, precoTexto(it.precoMilesimos, 3),
                                                                 rotuloTotalizador(it.totalizador)),
                         it.total.texto(), largura()));
    case Fabricante::Daruma:
        return colunas(QStringLiteral("%1 %2 %3 %4%5 X %6 %7")
                           .arg(zeros(it.numero, 3), it.codigo, it.descricao.left(20), q, it.unidade,
                                precoTexto(it.precoMilesimos, 2), it.totalizador.left(3)),
                       it.total.texto(), largura());
    case Fabricante::Elgin:
        return QStringLiteral("%1 %2 %3\n%4")
            .arg(zeros(it.numero, 3), it.codigo, it.descricao,
                 colunas(QStringLiteral("    %1 X %2 = ").arg(q, precoTexto(it.precoMilesimos, 2)),
                         QStringLiteral("%1 %2").arg(it.total.texto(), rotuloTotalizador(it.totalizador)), largura()));
    case Fabricante::Sweda:
        return QStringLiteral("ITEM %1 %2 %3\n%4")
            .arg(zeros(it.numero, 3), it.codigo, it.descricao,
                 colunas(QStringLiteral("     %1%2 x %3 %4").arg(q, it.unidade, precoTexto(it.precoMilesimos, 2),
                                                                rotuloTotalizador(it.totalizador)),
                         it.total.texto(), largura()));
    case Fabricante::Dataregis:
        return QStringLiteral("%1 %2\n%3")
            .arg(zeros(it.numero, 3), it.descricao,
                 colunas(QStringLiteral("  %1 %2 x %3").arg(it.codigo, q, precoTexto(it.precoMilesimos, 3)),
                         it.total.texto() + QLatin1Char(' ') + it.totalizador.left(1), largura()));
    }
    return QString();
}

std::optional<QString> EmuladorEcf::totalizadorDe(const QString &aliquotaTexto) const
{
    QString a = aliquotaTexto.trimmed().toUpper();
    a.remove(QLatin1Char('%'));
    if (a.isEmpty())
        return std::nullopt;
    const QChar c = a.at(0);
    if ((c == QLatin1Char('F') || c == QLatin1Char('I') || c == QLatin1Char('N')) &&
        (a.size() == 1 || a == QString(2, c) || (a.size() == 2 && a.at(1).isDigit())))
        return QString(c);
    const Identidade &id = m_estado.id;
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
            centesimos = id.aliquotasIcms.value(n);
        } else if (n.size() == 2 && iss && id.aliquotasIss.contains(n)) {
            centesimos = id.aliquotasIss.value(n);
        } else if (!n.isEmpty() && n.size() <= 2) {
            centesimos = n.toInt() * 100;
        }
        const auto &tabela = iss ? id.aliquotasIss : id.aliquotasIcms;
        for (int v : tabela)
            if (v == centesimos)
                return QStringLiteral("%1%2").arg(iss ? QLatin1Char('S') : QLatin1Char('T')).arg(v, 4, 10, QLatin1Char('0'));
        return std::nullopt;
    };
    if (c == QLatin1Char('T'))
        return porTaxa(a.mid(1), false);
    if (c == QLatin1Char('S'))
        return porTaxa(a.mid(1), true);
    if (a.size() == 2 && a.at(0).isDigit() && a.at(1).isDigit()) {
        if (id.aliquotasIcms.contains(a))
            return porTaxa(a, false);
        if (id.aliquotasIss.contains(a))
            return porTaxa(a, true);
        return std::nullopt;
    }
    return porTaxa(a, false);
}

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
    if ((inteira.isEmpty() && fracao.isEmpty()) || inteira.size() > 12 || fracao.size() > 3)
        return std::nullopt;
    for (QChar c : inteira + fracao)
        if (!c.isDigit() || c.unicode() > '9')
            return std::nullopt;
    fracao = fracao.leftJustified(3, QLatin1Char('0'));
    const qint64 v = inteira.toLongLong() * 1000 + fracao.toLongLong();
    return negativo ? -v : v;
}

std::optional<Dinheiro> EmuladorEcf::valor(const QString &texto)
{
    const auto m = milesimos(texto);
    if (!m || *m % 10 != 0)
        return std::nullopt;
    return Dinheiro::deCentavos(*m / 10);
}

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

QString EmuladorEcf::decifra(const QString &texto)
{
    QString r;
    for (int i = 0; i < texto.size(); ++i) {
        const int k = int(AlfabetoCifrado.indexOf(texto.at(i)));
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

Falha EmuladorEcf::vendeItem(const QString &codigo, const QString &descricao, const QString &aliquota,
                             const QString &quantidade, const QString &preco, const QString &unidade,
                             const QString &desconto)
{
    if (Falha f = inicio(false); f != Falha::Nenhuma)
        return f;
    if (m_estado.aberto != Estado::Documento::Cupom || !m_estado.cupom ||
        m_estado.cupom->estagio != Cupom::Estagio::Vendendo)
        return m_ultima = Falha::ForaDeSequencia;
    const auto q = milesimos(quantidade);
    const auto p = milesimos(preco);
    const auto d = desconto.trimmed().isEmpty() ? std::optional<Dinheiro>(Dinheiro()) : valor(desconto);
    if (codigo.trimmed().isEmpty() || descricao.trimmed().isEmpty() || !q || !p || !d || *q <= 0 ||
        *q > 9'999'999 || *p <= 0 || *p > 99'999'999'999LL || d->negativo())
        return m_ultima = Falha::ParametroInvalido;
    const auto tot = totalizadorDe(aliquota);
    if (!tot)
        return m_ultima = Falha::AliquotaNaoProgramada;
    // Quantity x price in millionths of a real, to the cent half away from zero.
    const qint64 produto = *q * *p;
    const Dinheiro bruto = Dinheiro::deCentavos((produto + 5000) / 10000);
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
    m_estado.vendaBrutaDia += bruto;
    m_estado.grandeTotal += bruto;
    m_estado.totaisDia[it.totalizador] += it.total;
    if (!it.desconto.zero())
        m_estado.totaisDia[QStringLiteral("DESC")] += it.desconto;
    QStringList l = linhaItem(it).split(QLatin1Char('\n'));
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
    Cupom &c = *m_estado.cupom;
    if (numero < 1 || numero > c.itens.size())
        return m_ultima = Falha::ParametroInvalido;
    Item &it = c.itens[numero - 1];
    if (it.cancelado)
        return m_ultima = Falha::CancelamentoNaoPermitido;
    it.cancelado = true;
    m_estado.totaisDia[it.totalizador] -= it.total;
    m_estado.totaisDia[QStringLiteral("CANC")] += it.total;
    const int w = largura();
    switch (m_estado.id.fabricante) {
    case Fabricante::Daruma:
        imprime({colunas(QStringLiteral("CANCELAMENTO DO ITEM %1").arg(zeros(numero, 3)),
                         QStringLiteral("-") + it.total.texto(), w)});
        break;
    case Fabricante::Sweda:
        imprime({colunas(QStringLiteral("ITEM %1 CANCELADO").arg(zeros(numero, 3)), QStringLiteral("-") + it.total.texto(), w)});
        break;
    default:
        imprime({colunas(QStringLiteral("CANCELAMENTO ITEM %1").arg(zeros(numero, 3)),
                         QStringLiteral("-") + it.total.texto(), w)});
    }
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
    if (v.negativo() || (desconto && v >= c.subtotal()))
        return m_ultima = Falha::ParametroInvalido;
    const QMap<QString, Dinheiro> antes = c.porTotalizador();
    if (desconto)
        c.desconto = v;
    else
        c.acrescimo = v;
    const QMap<QString, Dinheiro> depois = c.porTotalizador();
    for (auto it = depois.begin(); it != depois.end(); ++it)
        m_estado.totaisDia[it.key()] += it.value() - antes.value(it.key());
    if (desconto) {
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
    c.estagio = Cupom::Estagio::Fechado;
    m_estado.aberto = Estado::Documento::Nenhum;
    m_estado.ultimo = Estado::Ultimo::Cupom;
    const int w = largura();
    QStringList l = quebra(rodape, w).mid(0, 8);
    l << colunas(m_estado.id.marca + QStringLiteral(" ECF-IF VERSÃO:") + m_estado.id.firmware,
                 QStringLiteral("ECF:") + m_estado.id.numeroCaixa, w)
      << colunas(QStringLiteral("FAB:") + m_estado.id.serie, QStringLiteral("BR"), w);
    imprime(l);
    return fim(Falha::Nenhuma);
}

Falha EmuladorEcf::cancelaCupom()
{
    if (Falha f = inicio(false); f != Falha::Nenhuma)
        return f;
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
    if (m_estado.aberto == Estado::Documento::Cupom && m_estado.cupom) {
        Cupom &c = *m_estado.cupom;
        const Dinheiro soma = estorna(c);
        m_estado.aberto = Estado::Documento::Nenhum;
        imprime({centro(QStringLiteral("CUPOM FISCAL CANCELADO"), w),
                 colunas(QStringLiteral("COO: ") + zeros(c.coo, 6), QStringLiteral("R$ ") + soma.texto(), w)});
        return fim(Falha::Nenhuma);
    }
    if (m_estado.aberto != Estado::Documento::Nenhum || m_estado.ultimo != Estado::Ultimo::Cupom ||
        !m_estado.cupom || m_estado.cupom->estagio != Cupom::Estagio::Fechado)
        return m_ultima = Falha::CancelamentoNaoPermitido;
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
    if (!m_estado.cupom || m_estado.cupom->estagio != Cupom::Estagio::Fechado ||
        (m_estado.ultimo != Estado::Ultimo::Cupom && m_estado.ultimo != Estado::Ultimo::NaoFiscal))
        return m_ultima = Falha::ForaDeSequencia;
    const Cupom &c = *m_estado.cupom;
    if (!coo.trimmed().isEmpty() && coo.trimmed().toInt() != c.coo)
        return m_ultima = Falha::ParametroInvalido;
    if (!nome)
        return m_ultima = Falha::FormaNaoProgramada;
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
    imprime(quebra(texto, largura()));
    return fim(Falha::Nenhuma);
}

Falha EmuladorEcf::fechaVinculado()
{
    if (Falha f = inicio(false); f != Falha::Nenhuma)
        return f;
    if (m_estado.aberto != Estado::Documento::Vinculado)
        return m_ultima = Falha::ForaDeSequencia;
    m_estado.aberto = Estado::Documento::Nenhum;
    m_estado.ultimo = Estado::Ultimo::NaoFiscal;
    imprime({QString(largura(), QLatin1Char('-'))});
    return fim(Falha::Nenhuma);
}

Falha EmuladorEcf::linhaRelatorio(const QString &texto)
{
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
    if (Falha f = inicio(false); f != Falha::Nenhuma)
        return f;
    if (m_estado.aberto != Estado::Documento::Relatorio)
        return m_ultima = Falha::ForaDeSequencia;
    m_estado.aberto = Estado::Documento::Nenhum;
    m_estado.ultimo = Estado::Ultimo::NaoFiscal;
    imprime({QString(largura(), QLatin1Char('-'))});
    return fim(Falha::Nenhuma);
}

Falha EmuladorEcf::sangria(Dinheiro v)
{
    if (Falha f = inicio(true); f != Falha::Nenhuma)
        return f;
    if (v.zero() || v.negativo())
        return m_ultima = Falha::ParametroInvalido;
    iniciaMovimento();
    ++m_estado.coo;
    ++m_estado.gnf;
    m_estado.sangriasDia += v;
    m_estado.ultimo = Estado::Ultimo::NaoFiscal;
    m_estado.momentoUltimoDocumento = agora();
    QStringList l = cabecalho(QStringLiteral("COMPROVANTE NÃO FISCAL"));
    l << colunas(QStringLiteral("SANGRIA"), v.texto(), largura());
    imprime(l);
    return fim(Falha::Nenhuma);
}

Falha EmuladorEcf::suprimento(Dinheiro v, const QString &forma)
{
    if (Falha f = inicio(true); f != Falha::Nenhuma)
        return f;
    const auto nome = formaDe(forma.trimmed().isEmpty() ? QStringLiteral("Dinheiro") : forma);
    if (!nome)
        return m_ultima = Falha::FormaNaoProgramada;
    if (v.zero() || v.negativo())
        return m_ultima = Falha::ParametroInvalido;
    iniciaMovimento();
    ++m_estado.coo;
    ++m_estado.gnf;
    m_estado.suprimentosDia += v;
    m_estado.ultimo = Estado::Ultimo::NaoFiscal;
    m_estado.momentoUltimoDocumento = agora();
    QStringList l = cabecalho(QStringLiteral("COMPROVANTE NÃO FISCAL"));
    l << colunas(QStringLiteral("SUPRIMENTO ") + *nome, v.texto(), largura());
    imprime(l);
    return fim(Falha::Nenhuma);
}

Falha EmuladorEcf::acionaGaveta()
{
    if (Falha f = consulta(); f != Falha::Nenhuma)
        return f;
    ++m_estado.gavetaAcionamentos;
    return fim(Falha::Nenhuma);
}

QStringList EmuladorEcf::textoTotais(const QString &titulo) const
{
    const int w = largura();
    QStringList l = cabecalho(titulo);
    const Estado &e = m_estado;
    l << colunas(QStringLiteral("Movimento do dia:"),
                 (e.movimento.isValid() ? e.movimento : hoje()).toString(QStringLiteral("dd/MM/yyyy")), w)
      << colunas(QStringLiteral("Contador de reduções Z (CRZ):"), zeros(e.crz, 4), w)
      << colunas(QStringLiteral("Reinício de operação (CRO):"), zeros(e.cro, 4), w)
      << colunas(QStringLiteral("Cupons fiscais (CCF):"), zeros(e.ccf, 6), w)
      << colunas(QStringLiteral("Operações não fiscais (GNF):"), zeros(e.gnf, 6), w)
      << colunas(QStringLiteral("COO inicial:"), zeros(e.cooInicialDia ? e.cooInicialDia : e.coo, 6), w)
      << colunas(QStringLiteral("VENDA BRUTA DIÁRIA"), e.vendaBrutaDia.texto(), w);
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
    if (Falha f = inicio(false); f != Falha::Nenhuma)
        return f;
    if (m_estado.aberto != Estado::Documento::Nenhum)
        return m_ultima = Falha::DocumentoAberto;
    if (diaEncerrado())
        return m_ultima = Falha::DiaEncerrado;
    iniciaMovimento();
    ++m_estado.coo;
    ++m_estado.crz;
    m_estado.momentoUltimoDocumento = agora();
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
    m_estado.movimentoUltimaZ = r.movimento;
    m_estado.momentoUltimaZ = r.momento;
    m_estado.movimento = QDate();
    m_estado.xFeita = false;
    m_estado.cooInicialDia = 0;
    m_estado.totaisDia.clear();
    m_estado.vendaBrutaDia = Dinheiro();
    m_estado.sangriasDia = m_estado.suprimentosDia = Dinheiro();
    m_estado.pagamentosDia.clear();
    m_estado.ultimo = Estado::Ultimo::ReducaoZ;
    imprime(l);
    if (m_falhas.zPendente) {
        Falhas n = m_falhas;
        n.zPendente = false;
        gravaFalhas(n);
    }
    return fim(Falha::Nenhuma);
}

Falha EmuladorEcf::leituraMemoriaFiscal(QDate de, QDate ate, int crzDe, int crzAte, bool porData,
                                        bool simplificada, QStringList *texto)
{
    // Allowed with the day closed or pending: the memory is only read.
    if (Falha f = inicio(false); f != Falha::Nenhuma)
        return f;
    if (!texto && m_estado.aberto != Estado::Documento::Nenhum)
        return m_ultima = Falha::DocumentoAberto;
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
    QSaveFile f(caminho);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray bytes;
    for (const QString &l : linhas)
        bytes += TextoWindows1252(l) + "\r\n";
    return f.write(bytes) == bytes.size() && f.commit();
}

QStringList EmuladorEcf::linhasSintegra60(QDate de, QDate ate) const
{
    QStringList l;
    const Identidade &id = m_estado.id;
    const QString serie = id.serie.leftJustified(20, QLatin1Char(' '), true);
    auto numero = [](Dinheiro d, int largura) { return zeros(d.centavos(), largura); };
    for (const Reducao &r : m_estado.memoriaFiscal) {
        if (r.movimento < de || r.movimento > ate)
            continue;
        const QString data = r.movimento.toString(QStringLiteral("yyyyMMdd"));
        l << (QStringLiteral("60M") + data + serie + zeros(id.numeroCaixa.toInt(), 3) + QStringLiteral("2D") +
              zeros(r.cooInicial, 6) + zeros(r.cooFinal, 6) + zeros(r.crz, 6) + zeros(r.cro, 3) +
              numero(r.vendaBruta, 16) + numero(r.grandeTotal, 16))
                 .leftJustified(126, QLatin1Char(' '));
        for (auto it = r.totais.begin(); it != r.totais.end(); ++it) {
            if (it.value().zero() || it.key() == QLatin1String("ACRE"))
                continue;
            QString codigo = it.key();
            if (codigo.startsWith(QLatin1Char('T')))
                codigo = codigo.mid(1);
            else if (codigo.startsWith(QLatin1Char('S')))
                codigo = QStringLiteral("ISS");
            l << (QStringLiteral("60A") + data + serie + codigo.leftJustified(4, QLatin1Char(' ')) +
                  numero(it.value(), 12))
                     .leftJustified(126, QLatin1Char(' '));
        }
    }
    return l;
}

namespace {

// "Label ...... value" with the value ending at column 52.
QString linha52(const QString &rotulo, const QString &valor)
{
    return rotulo.leftJustified(52 - int(valor.size()), QLatin1Char('.'), true) + valor;
}

// 15 integer digits grouped by points, a comma and two decimals: 22 characters.
QString valor22(Dinheiro d)
{
    const QString digitos = zeros(d.centavos(), 17);
    QString r;
    const QString inteira = digitos.left(15);
    for (int i = 0; i < 15; i += 3) {
        if (i)
            r += QLatin1Char('.');
        r += inteira.mid(i, 3);
    }
    return r + QLatin1Char(',') + digitos.right(2);
}

} // namespace

QStringList EmuladorEcf::relatorio60Mestre() const
{
    if (m_estado.memoriaFiscal.isEmpty())
        return {};
    const Reducao &r = m_estado.memoriaFiscal.last();
    const Identidade &id = m_estado.id;
    return {linha52(QStringLiteral("Tipo do registro"), QStringLiteral("60")),
            linha52(QStringLiteral("Subtipo"), QStringLiteral("M")),
            linha52(QStringLiteral("Data de emissão"), r.movimento.toString(QStringLiteral("dd/MM/yy"))),
            linha52(QStringLiteral("Número de série"), id.serie.rightJustified(22, QLatin1Char(' '))),
            linha52(QStringLiteral("Número do equipamento"), zeros(id.numeroCaixa.toInt(), 4)),
            linha52(QStringLiteral("Modelo do documento fiscal"), QStringLiteral("2D")),
            linha52(QStringLiteral("COO inicial"), zeros(r.cooInicial, 6)),
            linha52(QStringLiteral("COO final"), zeros(r.cooFinal, 6)),
            linha52(QStringLiteral("Contador de reduções"), zeros(r.crz, 4)),
            linha52(QStringLiteral("Reinicio de operação"), zeros(r.cro, 4)),
            linha52(QStringLiteral("Venda Bruta"), valor22(r.vendaBruta)),
            linha52(QStringLiteral("Totalizador geral"), valor22(r.grandeTotal))};
}

QStringList EmuladorEcf::relatorio60Analitico() const
{
    if (m_estado.memoriaFiscal.isEmpty())
        return {};
    const Reducao &r = m_estado.memoriaFiscal.last();
    QStringList l{linha52(QStringLiteral("Tipo do registro"), QStringLiteral("60")),
                  linha52(QStringLiteral("Subtipo"), QStringLiteral("A")),
                  linha52(QStringLiteral("Data de emissão"), r.movimento.toString(QStringLiteral("dd/MM/yy"))),
                  linha52(QStringLiteral("Número de série"), m_estado.id.serie.rightJustified(22, QLatin1Char(' ')))};
    for (auto it = r.totais.begin(); it != r.totais.end(); ++it) {
        const QString &k = it.key();
        QString rotulo;
        if (k == QLatin1String("CANC"))
            rotulo = QStringLiteral("Cancelamentos");
        else if (k == QLatin1String("DESC"))
            rotulo = QStringLiteral("Descontos");
        else if (k == QLatin1String("F"))
            rotulo = QStringLiteral("F. Substituição tributária");
        else if (k == QLatin1String("I"))
            rotulo = QStringLiteral("I. Isento");
        else if (k == QLatin1String("N"))
            rotulo = QStringLiteral("N. Não tributado");
        else if (k.startsWith(QLatin1Char('T')))
            rotulo = k.mid(1) + QStringLiteral(" ICMS");
        else if (k.startsWith(QLatin1Char('S')))
            rotulo = QStringLiteral("ISS ") + k.mid(1);
        else
            continue;
        l << linha52(rotulo, valor22(it.value()));
    }
    return l;
}

} // namespace Ecf
