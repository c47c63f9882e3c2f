/*
 * Records which fiscal printer the till uses and which program files are installed.
 * ConfiguraImpressoraFiscal takes the MD5 of the files, saves them as a list, digests that list,
 * then asks the Bematech or Daruma printer for its data. The answers gather in a Gravacao and
 * reach the tables PARAMETROS, R001 and NEXT together at the end. A question the printer fails to
 * answer generally leaves its column out, so the stored value stays. GravaSerieBematech is a
 * separate, shorter path that records the serial alone.
 */
#include "pos/fiscalmenu/logic/ConfiguraEcf.h"

#include "core/DataModule.h"
#include "core/Dialogs.h"
#include "core/Sql.h"
#include "core/Transaction.h"
#include "core/ZelkLib.h"
#include "fiscal/logic/AssinaturaEad.h"
#include "fiscal/logic/BematechApi.h"
#include "fiscal/logic/DarumaApi.h"
#include "fiscal/logic/Portas.h"
#include "pos/fiscalmenu/logic/MenuFiscal.h"
#include "pos/fiscalmenu/logic/PortaoFiscal.h"
#include "pos/sale/logic/ImpressoraCaixa.h"
#include "pos/sale/logic/RetornoBematech.h"
#include "pos/sale/logic/TextosPdv.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QVariantMap>

namespace Pdv {

namespace {

// Holds the folder set by usaPastaInstalacao; empty means the program's own folder.
QString &pastaDefinida()
{
    static QString pasta;
    return pasta;
}

// The widths of the columns the configuration writes.
int larguraColuna(const QString &coluna)
{
    // Values are cut to these widths because the database refuses a text longer than its column. A
    // new column written through Colunas needs its entry here, or it gets the width below.
    static const QHash<QString, int> larguras{
        {QStringLiteral("R1_NUMERO_FABRICACAO"), 20},
        {QStringLiteral("R1_LETRA_MF_ADICIONAL"), 1},
        {QStringLiteral("R1_TIPO_ECF"), 7},
        {QStringLiteral("R1_MARCA_ECF"), 20},
        {QStringLiteral("R1_MODELO_ECF"), 20},
        {QStringLiteral("R1_VERSAO_SOFT_SB"), 10},
        {QStringLiteral("R1_DATA_INST_SOFT_SB"), 8},
        {QStringLiteral("R1_HORA_INST_SOFT_SB"), 6},
        {QStringLiteral("R1_NUM_CAIXA"), 2},
        {QStringLiteral("INDICE"), 10},
        {QStringLiteral("R1_CNPJ_ESTABELECIMENTO"), 14},
        {QStringLiteral("R1_INSC_EST_ESTABELECIMENTO"), 14},
        {QStringLiteral("ECF_NUMERO_FABRICACAO"), 150},
        {QStringLiteral("R1_PAF_GT"), 100},
        {QStringLiteral("HORAFUNCIONAMENTO"), 20},
        {QStringLiteral("R1_CNPJ_EMP_DESENVOLVEDORA"), 14},
        {QStringLiteral("R1_INSC_EMP_DESENVOLVEDORA"), 14},
        {QStringLiteral("R1_INSC_MUN_DESENVOLVEDORA"), 14},
        {QStringLiteral("R1_DENOMIN_DESENVOLVEDORA"), 40},
        {QStringLiteral("R1_NOME_COM_PAF"), 40},
        {QStringLiteral("R1_VER_PAF"), 10},
        {QStringLiteral("R1_VER_ER_PAF_ECF"), 8},
        {QStringLiteral("R1_MD5"), 32},
        {QStringLiteral("PAF_LAUDO"), 40},
        {QStringLiteral("PAF_RAZAO"), 70},
        {QStringLiteral("PAF_NOME_COMERCIAL"), 48},
        {QStringLiteral("PAF_VERSAO"), 48},
        {QStringLiteral("PAF_EXECUTAVEL"), 48},
        {QStringLiteral("PAF_CNPJ"), 30},
        {QStringLiteral("PAF_ENDERECO"), 48},
        {QStringLiteral("PAF_TELEFONE"), 20},
        {QStringLiteral("PAF_CONTATO"), 48},
        {QStringLiteral("PAF_MD5"), 32},
    };
    // An MD5 in hexadecimal has 32 characters, so 33 never cuts one.
    return larguras.value(coluna, 33); // the digest columns
}

// The columns to write, each cut to its width on the way in.
class Colunas {
public:
    // Putting the same column again replaces its value, so the last call wins.
    void poe(const QString &coluna, const QString &valor)
    {
        // An empty text is written as one, never as NULL.
        const QString v = valor.left(larguraColuna(coluna));
        // Needed because Qt binds a null QString as NULL, and cutting a null text leaves it null.
        // configuraDaruma relies on this when it passes QString() to blank the installation date.
        m_valores.insert(coluna, v.isEmpty() ? QStringLiteral("") : v);
    }
    bool vazio() const { return m_valores.isEmpty(); }
    const QVariantMap &valores() const { return m_valores; }

    // UPDATE of every row of `tabela` (the one row of these tables); the
    // number of rows changed.
    int atualiza(Transaction &tx, const QString &tabela) const
    {
        // Names and values come from one walk over the map, so placeholder and value stay paired.
        // Column and table names are joined into the text and must come from the code itself; the
        // values are bound.
        QStringList sets;
        QVariantList args;
        for (auto it = m_valores.begin(); it != m_valores.end(); ++it) {
            sets << it.key() + QStringLiteral(" = ?");
            args << it.value();
        }
        return Sql::executa(tx, QStringLiteral("UPDATE ") + tabela + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")),
                            args)
            .numRowsAffected();
    }
    // A row of `tabela` with these columns and the key of the parameters' row.
    void insere(Transaction &tx, const QString &tabela, const QVariant &codigo) const
    {
        // The key goes first in all three lists, ahead of the map's columns, which keeps names,
        // marks and values aligned.
        QStringList nomes{QStringLiteral("CODPARAMETRO")};
        QStringList marcas{QStringLiteral("?")};
        QVariantList args{codigo};
        for (auto it = m_valores.begin(); it != m_valores.end(); ++it) {
            nomes << it.key();
            marcas << QStringLiteral("?");
            args << it.value();
        }
        Sql::executa(tx, QStringLiteral("INSERT INTO ") + tabela + QStringLiteral(" (") + nomes.join(QStringLiteral(", "))
                             + QStringLiteral(") VALUES (") + marcas.join(QStringLiteral(", ")) + QLatin1Char(')'),
                     args);
    }

private:
    QVariantMap m_valores;
};

// What one configuration run will write, by table: `parametros` and `r001` go to the parameters
// database, `next` to the shop's.
struct Gravacao {
    Colunas parametros, r001, next;
};

QString semBrancosFinais(const QString &t)
{
    // Leading blanks are kept, unlike with trimmed(): " MP20 " becomes " MP20".
    qsizetype n = t.size();
    while (n > 0 && t.at(n - 1).isSpace())
        --n;
    return t.left(n);
}

// The state registration in its 14-character column: as the printer gives
// it, or only its letters and digits when the punctuation would not fit
// (a cut registration would be another one).
QString inscricaoEstadual(const QString &t)
{
    const QString limpo = t.trimmed();
    if (limpo.size() <= 14)
        return limpo;
    QString s;
    for (QChar c : limpo)
        if (c.isLetterOrNumber())
            s += c;
    return s;
}

// ---------------------------------------------------------------- MD5 list

struct ListaMd5 {
    // `linhas` is the text of the list file. `digestos` has the order of arquivosMd5(), empty
    // where a file gave no digest. `digestoLista` is filled by gravaLista, since it is the digest
    // of the saved file itself.
    QStringList linhas;
    std::array<QString, QuantidadeArquivosPaf> digestos;
    QString digestoLista;
};

// The title for a run with a single failure: the two programs at positions 0 and 1 have their own,
// the libraries share one.
QString tituloErroMd5(int i)
{
    if (i == 0)
        return QStringLiteral("VENDRAL MD5 - ERRO");
    if (i == 1)
        return QStringLiteral("ERRO");
    return QStringLiteral("VENDRAL - MD5 ERRO");
}

// Position of sign_bema.dll in arquivosMd5(), counted from 0; it has to move with that entry.
constexpr int IndiceSignBema = 16;

// Goes through the listed files once, filling the digests and the lines of the list. A failure
// does not stop the run: the remaining files are still digested.
ListaMd5 geraDigestos()
{
    ListaMd5 r;
    const QString pasta = pastaInstalacao();
    // Every file whose digest could not be taken, said once at the end.
    QStringList erros;
    int primeiroErro = -1;
    for (int i = 0; i < QuantidadeArquivosPaf; ++i) {
        const ArquivoPaf &a = arquivosMd5()[size_t(i)];
        const QString caminho = arquivoInstalado(pasta, a.arquivo);
        QString erro;
        QString digesto;
        if (caminho.isEmpty())
            erro = QStringLiteral("%1: arquivo não encontrado").arg(QDir::toNativeSeparators(QDir(pasta).filePath(a.arquivo)));
        else
            digesto = Ecf::md5FromFile(caminho, &erro);
        // Stored even when empty, so the file's column in NEXT is blanked rather than keeping the
        // digest of an earlier run.
        r.digestos[size_t(i)] = digesto;
        if (digesto.isEmpty()) {
            erros << erro;
            if (primeiroErro < 0)
                primeiroErro = i;
            // A file without a digest has no line in the list, except this one, whose label is
            // written with nothing after it.
            if (i == IndiceSignBema)
                r.linhas << a.rotulo;
            continue;
        }
        if (i == IndiceSignBema)
            Dialogs::show(QStringLiteral("GERA MD5-> Chave correta!"), QStringLiteral("VENDRAL - MD5 CHAVE OK"));
        r.linhas << a.rotulo + digesto;
    }
    // One message for the whole run; the title tells which kind of file failed only when there was
    // a single failure.
    if (!erros.isEmpty())
        Dialogs::show(QStringLiteral("GERA MD5 -> Erro na chave !\n") + erros.join(QLatin1Char('\n')),
                      erros.size() == 1 ? tituloErroMd5(primeiroErro) : QStringLiteral("VENDRAL - MD5 ERRO"));
    return r;
}

// Saves the list as MFD\md5_relacao.TXT (Windows-1252, CR LF), whole or not
// at all, and takes its digest. False, with the reason shown, when it
// cannot be saved.
bool gravaLista(ListaMd5 &lista)
{
    const QString pasta = pastaMfd();
    // The folder is expected to exist and is not created here; without it the run ends before the
    // printer is asked anything.
    if (!QFileInfo(pasta).isDir()) {
        Dialogs::error(QStringLiteral("A pasta \"%1\" não existe: a relação MD5 é gravada nela.\n"
                                      "Ela faz parte da instalação do programa; a configuração não foi gravada.")
                           .arg(QDir::toNativeSeparators(pasta)));
        return false;
    }
    const QString caminho = pasta + NomeListaMd5;
    QByteArray bytes;
    // The order of the lines and the CR LF endings are part of the digest taken below, so a change
    // to either gives another MD5 for the same files.
    for (const QString &l : std::as_const(lista.linhas))
        bytes += TextoWindows1252(l) + "\r\n";
    QSaveFile f(caminho);
    // QSaveFile writes to a temporary file and replaces the old list at commit. If opening,
    // writing or committing fails, an earlier md5_relacao.TXT stays as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        Dialogs::error(QStringLiteral("Não foi possível gravar \"%1\": %2; a configuração não foi gravada.")
                           .arg(QDir::toNativeSeparators(caminho), f.errorString()));
        return false;
    }
    QString erro;
    // Taken from the file on disk after the commit; before it, the path would still hold the
    // earlier list or nothing.
    lista.digestoLista = Ecf::md5FromFile(caminho, &erro);
    // The list is saved at this point, so the configuration goes on, with an empty text as the
    // list's digest.
    if (lista.digestoLista.isEmpty()) {
        Dialogs::show(QStringLiteral("GERA MD5 -> Erro na chave !\n") + erro, QStringLiteral("VENDRAL - MD5 ERRO"));
        return true;
    }
    // Positions 1 and 0 are VENDRAL1 and VENDRAL2 in arquivosMd5(), so the two programs must keep
    // the first places there.
    Dialogs::show(QStringLiteral("RELAÇÃO DOS PRINCIPAIS ARQUIVOS MD5: \n"
                                 "MD5 PRINCIPAL: md5_relacao.txt   : ")
                  + lista.digestoLista + QStringLiteral("\nMD5 EXECUTÁVEL PAF:  VENDRAL1.exe : ") + lista.digestos[1]
                  + QStringLiteral("\nMD5 EXECUTÁVEL Retaquarda_:  VENDRAL2.exe : ") + lista.digestos[0]);
    return true;
}

// The program's and developer's identification and this run's digests.
void poeIdentificacao(Gravacao &g, const ListaMd5 &lista)
{
    namespace D = Desenvolvedora;
    // These values do not depend on the printer. PARAMETROS and NEXT repeat several of them under
    // different column names, so a changed constant reaches both tables through this one method.
    g.next.poe(QStringLiteral("PAF_LAUDO"), D::Laudo);
    g.parametros.poe(QStringLiteral("R1_CNPJ_EMP_DESENVOLVEDORA"), D::Cnpj);
    g.parametros.poe(QStringLiteral("R1_INSC_EMP_DESENVOLVEDORA"), D::InscricaoEstadual);
    g.parametros.poe(QStringLiteral("R1_INSC_MUN_DESENVOLVEDORA"), D::InscricaoMunicipal);
    g.parametros.poe(QStringLiteral("R1_DENOMIN_DESENVOLVEDORA"), D::Razao);
    g.next.poe(QStringLiteral("PAF_RAZAO"), D::Razao);
    g.parametros.poe(QStringLiteral("R1_NOME_COM_PAF"), NomeComercialPaf);
    g.next.poe(QStringLiteral("PAF_NOME_COMERCIAL"), NomeComercialPaf);
    g.parametros.poe(QStringLiteral("R1_VER_PAF"), VersaoPaf);
    g.next.poe(QStringLiteral("PAF_VERSAO"), VersaoPaf);
    g.parametros.poe(QStringLiteral("R1_VER_ER_PAF_ECF"), VersaoErPafEcf);
    // The list's digest goes to all three tables: here, in R001 and as PAF_MD5 in NEXT. The copy
    // for R001 also means that table has at least one column to write for either printer.
    g.parametros.poe(QStringLiteral("R1_MD5"), lista.digestoLista);
    g.r001.poe(QStringLiteral("R1_MD5"), lista.digestoLista);
    g.next.poe(QStringLiteral("PAF_EXECUTAVEL"), ExecutavelPaf);
    g.next.poe(QStringLiteral("PAF_CNPJ"), D::Cnpj);
    g.next.poe(QStringLiteral("PAF_ENDERECO"), D::Endereco);
    g.next.poe(QStringLiteral("PAF_TELEFONE"), D::Telefone);
    g.next.poe(QStringLiteral("PAF_CONTATO"), D::Contato);
    // Pairs by position: digest i belongs to entry i of arquivosMd5(), whose `coluna` names its
    // place in NEXT.
    for (int i = 0; i < QuantidadeArquivosPaf; ++i)
        g.next.poe(arquivosMd5()[size_t(i)].coluna, lista.digestos[size_t(i)]);
    g.next.poe(QStringLiteral("PAF_MD5"), lista.digestoLista);
}

// PARAMETROS and R001 in the parameters database, NEXT in the shop's; the
// shop's is committed last, after the parameters went through. False, with
// the database's reason shown, when nothing could be written.
bool gravaConfiguracao(const Gravacao &g)
{
    // Both transactions are open before the first statement, so an error in any of the table
    // writes is thrown before either database is committed.
    try {
        Transaction param(DM->IBDatabaseParametro());
        Transaction loja(DM->IBDatabase1());
        g.parametros.atualiza(param, QStringLiteral("PARAMETROS"));
        // No row changed means R001 is still empty; its first row is then inserted with the key of
        // the parameters' row. An empty column set is skipped, since an UPDATE without columns is
        // no valid statement.
        if (!g.r001.vazio() && g.r001.atualiza(param, QStringLiteral("R001")) == 0)
            g.r001.insere(param, QStringLiteral("R001"),
                          Sql::valor(param, QStringLiteral("SELECT FIRST 1 CODPARAMETRO FROM PARAMETROS")));
        g.next.atualiza(loja, QStringLiteral("NEXT"));
        param.commit();
        loja.commit();
    } catch (const DbError &e) {
        Dialogs::error(QStringLiteral("A configuração da impressora fiscal não foi gravada: ") + e.text());
        return false;
    }
    return true;
}

void avisaSemResposta()
{
    Dialogs::error(QStringLiteral("A impressora fiscal não respondeu: a configuração não foi gravada."));
}

// ---------------------------------------------------------------- Bematech

void statusBematech(Ecf::BematechApi &api)
{
    // Fetches the status of the last command into the state shared with the rest of the till; the
    // second status byte is asked for because the call needs it, and dropped.
    EstadoEcf &e = estadoEcf();
    int st2 = 0;
    api.Bematech_FI_RetornoImpressora(e.BematechACK, e.BematechST1, st2);
}

void statusBematechMfd(Ecf::BematechApi &api)
{
    // The counterpart for models with fiscal-document memory, whose call returns one status more.
    // It has the same signature as statusBematech so that either can be passed to the helpers
    // below.
    EstadoEcf &e = estadoEcf();
    int st2 = 0, st3 = 0;
    api.Bematech_FI_RetornoImpressoraMFD(e.BematechACK, e.BematechST1, st2, st3);
}

void caixaBematech(Ecf::BematechApi &api, Gravacao &g, void (*status)(Ecf::BematechApi &))
{
    // `status` is the reader that fits the model. If the call does not return 1, both columns are
    // left out and the registered number stays.
    QByteArray caixa(5, '\0');
    if (api.Bematech_FI_NumeroCaixa(caixa.data()) == 1) {
        status(api);
        // Takes the third and fourth characters: 0003 gives 03, which fits the two places of
        // R1_NUM_CAIXA. The same text goes to INDICE.
        const QString numero = TextoDoBuffer(caixa).mid(2, 2);
        g.parametros.poe(QStringLiteral("R1_NUM_CAIXA"), numero);
        g.parametros.poe(QStringLiteral("INDICE"), numero);
    }
}

void firmwareBematech(Ecf::BematechApi &api, Gravacao &g, void (*status)(Ecf::BematechApi &))
{
    // Four characters and the closing zero; the blanks that fill up a shorter version are removed
    // before it is stored.
    QByteArray versao(5, '\0');
    if (api.Bematech_FI_VersaoFirmware(versao.data()) == 1) {
        status(api);
        g.parametros.poe(QStringLiteral("R1_VERSAO_SOFT_SB"), semBrancosFinais(TextoDoBuffer(versao)));
    }
}

// The enciphered grand total and serial, as returned or trimmed.
void cifradosBematech(Ecf::BematechApi &api, Gravacao &g, bool apara)
{
    // Both values go to PARAMETROS and R001 alike. `apara` is false for the older models, whose
    // texts are stored as they come, and true for the others.
    QByteArray gt(22, '\0');
    if (api.Bematech_FI_GrandeTotalCriptografado(gt.data()) == 1) {
        const QString v = apara ? TextoDoBuffer(gt).trimmed() : TextoDoBuffer(gt);
        g.parametros.poe(QStringLiteral("R1_PAF_GT"), v);
        g.r001.poe(QStringLiteral("R1_PAF_GT"), v);
    }
    // Handed over filled with blanks and closed by a zero, unlike the buffer of the grand total.
    QByteArray serie = QByteArray(16, ' ') + QByteArray(1, '\0');
    if (api.Bematech_FI_NumeroSerieCriptografado(serie.data()) == 1) {
        const QString v = apara ? TextoDoBuffer(serie).trimmed() : TextoDoBuffer(serie);
        g.parametros.poe(QStringLiteral("ECF_NUMERO_FABRICACAO"), v);
        g.r001.poe(QStringLiteral("ECF_NUMERO_FABRICACAO"), v);
    }
}

// The older models (MP20FI, MP40FI): no message when done.
bool bematechAntiga(Ecf::BematechApi &api, const QString &modelo, Gravacao &g)
{
    // Asks one thing after another and keeps what was answered. Brand and installation date and
    // time are not set for these models, so those columns keep their stored values.
    QByteArray serie(16, '\0');
    if (api.Bematech_FI_NumeroSerie(serie.data()) == 1) {
        statusBematech(api);
        const QString s = semBrancosFinais(TextoDoBuffer(serie));
        Dialogs::show(QStringLiteral("Modelo MP20FI - Série_: ") + s);
        g.parametros.poe(QStringLiteral("R1_NUMERO_FABRICACAO"), s);
    }
    // The letter and the type are fixed texts here, while the model is the name the printer itself
    // gave to configuraBematech.
    g.parametros.poe(QStringLiteral("R1_LETRA_MF_ADICIONAL"), QStringLiteral("A"));
    g.parametros.poe(QStringLiteral("R1_TIPO_ECF"), QStringLiteral("Bematech       "));
    g.parametros.poe(QStringLiteral("R1_MODELO_ECF"), modelo);
    firmwareBematech(api, g, statusBematech);
    caixaBematech(api, g, statusBematech);
    QByteArray cnpj(19, '\0'), ie(16, '\0');
    // One call gives both registrations, so they are either both replaced or both kept.
    if (api.Bematech_FI_CGC_IE(cnpj.data(), ie.data()) == 1) {
        statusBematech(api);
        g.parametros.poe(QStringLiteral("R1_CNPJ_ESTABELECIMENTO"), SoNumeros(TextoDoBuffer(cnpj)));
        g.parametros.poe(QStringLiteral("R1_INSC_EST_ESTABELECIMENTO"), inscricaoEstadual(TextoDoBuffer(ie)));
    }
    cifradosBematech(api, g, false);
    return true;
}

// The models with fiscal-document memory.
bool bematechMfd(Ecf::BematechApi &api, Gravacao &g)
{
    // Comes first because statusBematechMfd, called after the answers below, reads the extended
    // return that this switches on.
    api.Bematech_FI_HabilitaDesabilitaRetornoEstendidoMFD("1");
    QByteArray serie(21, '\0');
    if (api.Bematech_FI_NumeroSerieMFD(serie.data()) == 1) {
        statusBematechMfd(api);
        const QString s = TextoDoBuffer(serie).trimmed();
        Dialogs::show(QStringLiteral("Modelo MP2000/2100/MP4000 Série_:  ") + s);
        g.parametros.poe(QStringLiteral("R1_NUMERO_FABRICACAO"), s);
    }
    QByteArray usuario(21, '\0'), swBasico(21, '\0');
    QByteArray letra = QByteArrayLiteral(" ") + QByteArray(1, '\0');
    // One call fills three buffers: the additional-memory letter is stored at once, and the basic
    // software's date and time are taken apart below. The user's recording time is not stored.
    if (api.Bematech_FI_DataHoraGravacaoUsuarioSWBasicoMFAdicional(usuario.data(), swBasico.data(), letra.data()) == 1) {
        statusBematechMfd(api);
        g.parametros.poe(QStringLiteral("R1_LETRA_MF_ADICIONAL"), TextoDoBuffer(letra).left(1));
    }
    // dd/mm/yyyy hh:mm:ss; anything else leaves the columns as they were.
    const QString quando = TextoDoBuffer(swBasico).trimmed();
    // The check comes before the cutting, since mid() would take pieces from any text. After a
    // failed call the buffer still holds zeros, which is no date, so the stored values stay.
    if (QDateTime::fromString(quando, QStringLiteral("dd/MM/yyyy hh:mm:ss")).isValid()) {
        // For example 05/03/2009 14:07:30 gives 05032009 for the date and 140730 for the time,
        // exactly the 8 and 6 places of the two columns.
        g.parametros.poe(QStringLiteral("R1_DATA_INST_SOFT_SB"), quando.mid(0, 2) + quando.mid(3, 2) + quando.mid(6, 4));
        g.parametros.poe(QStringLiteral("R1_HORA_INST_SOFT_SB"), quando.mid(11, 2) + quando.mid(14, 2) + quando.mid(17, 2));
    }
    QByteArray marca(16, '\0'), modelo(21, '\0'), tipo(8, '\0');
    // The printer names its own type, brand and model here, unlike the older models, which get
    // fixed or derived texts.
    if (api.Bematech_FI_MarcaModeloTipoImpressoraMFD(marca.data(), modelo.data(), tipo.data()) == 1) {
        statusBematechMfd(api);
        g.parametros.poe(QStringLiteral("R1_TIPO_ECF"), semBrancosFinais(TextoDoBuffer(tipo)));
        g.parametros.poe(QStringLiteral("R1_MARCA_ECF"), semBrancosFinais(TextoDoBuffer(marca)));
        g.parametros.poe(QStringLiteral("R1_MODELO_ECF"), semBrancosFinais(TextoDoBuffer(modelo)));
    }
    firmwareBematech(api, g, statusBematechMfd);
    caixaBematech(api, g, statusBematechMfd);
    QByteArray cnpj(21, '\0');
    // Asked separately from the state registration on these models, so one of the two can be
    // updated without the other.
    if (api.Bematech_FI_CNPJMFD(cnpj.data()) == 1) {
        statusBematechMfd(api);
        g.parametros.poe(QStringLiteral("R1_CNPJ_ESTABELECIMENTO"), SoNumeros(TextoDoBuffer(cnpj)));
    }
    QByteArray ie(21, '\0');
    if (api.Bematech_FI_InscricaoEstadualMFD(ie.data()) == 1) {
        statusBematechMfd(api);
        g.parametros.poe(QStringLiteral("R1_INSC_EST_ESTABELECIMENTO"), inscricaoEstadual(TextoDoBuffer(ie)));
    }
    cifradosBematech(api, g, true);
    return true;
}

void configuraBematech(const ListaMd5 &lista)
{
    Ecf::BematechApi *api = bematech();
    QByteArray modelo(11, '\0');
    // The model question doubles as the test that the printer answers. Failing here, nothing has
    // been gathered or written yet.
    if (!api || api->Bematech_FI_ModeloImpressora(modelo.data()) != 1) {
        avisaSemResposta();
        return;
    }
    const QString nome = TextoDoBuffer(modelo).trimmed();
    // Two exact names select the older command set; any other answer is handled as a model with
    // fiscal-document memory.
    const bool antiga = nome == QLatin1String("MP20FI") || nome == QLatin1String("MP40FI");
    Gravacao g;
    if (antiga)
        bematechAntiga(*api, nome, g);
    else
        bematechMfd(*api, g);
    poeIdentificacao(g, lista);
    // A failure has already been shown by gravaConfiguracao. The older models end without a
    // message.
    if (gravaConfiguracao(g) && !antiga)
        Dialogs::show(QStringLiteral("Dados Gravados com sucesso !!! "));
}

// ---------------------------------------------------------------- Daruma

void configuraDaruma(const ListaMd5 &lista)
{
    // Used without a test: ConfiguraImpressoraFiscal calls this method only when the Daruma
    // interface is there.
    Ecf::DarumaApi *api = impressoraCaixa().daruma();
    Ecf::AcessoDaruma daruma(*api);
    Gravacao g;
    g.parametros.poe(QStringLiteral("R1_LETRA_MF_ADICIONAL"), QStringLiteral("B"));
    // The padding is cut to the column on the way in: the type has 7 places, so one blank remains
    // after DARUMA, while the brand's 20 places keep the whole text.
    g.parametros.poe(QStringLiteral("R1_TIPO_ECF"), QStringLiteral("DARUMA      "));
    g.parametros.poe(QStringLiteral("R1_MARCA_ECF"), QStringLiteral("DARUMA     "));
    g.parametros.poe(QStringLiteral("R1_MODELO_ECF"), QStringLiteral("FS"));
    QByteArray versao(5, '\0');
    daruma.RetornoDaruma = api->Daruma_FIR_VersaoFirmware(versao.data());
    // The first question decides whether the printer is there at all. It is the one failure that
    // abandons the run; the later questions merely leave their columns out.
    if (daruma.RetornoDaruma != 1) {
        avisaSemResposta();
        return;
    }
    g.parametros.poe(QStringLiteral("R1_VERSAO_SOFT_SB"), semBrancosFinais(TextoDoBuffer(versao)));
    // An empty text blanks the stored installation date, which is different from leaving the
    // column out.
    g.parametros.poe(QStringLiteral("R1_DATA_INST_SOFT_SB"), QString());
    QByteArray caixa(5, '\0');
    daruma.RetornoDaruma = api->Daruma_FI_NumeroCaixa(caixa.data());
    if (daruma.RetornoDaruma == 1) {
        // The same cut as in caixaBematech; the message shows the full number beside the two
        // digits kept.
        const QString numero = TextoDoBuffer(caixa).mid(2, 2);
        g.parametros.poe(QStringLiteral("R1_NUM_CAIXA"), numero);
        g.parametros.poe(QStringLiteral("INDICE"), numero);
        Dialogs::show(QStringLiteral("Nr. Ordem ECF: ") + TextoDoBuffer(caixa) + QStringLiteral(" Numero do Caixa no Sistema: ")
                      + numero);
    }
    QByteArray cnpj(21, '\0'), ie(21, '\0');
    daruma.RetornoDaruma = api->Daruma_FI_CGC_IE(cnpj.data(), ie.data());
    if (daruma.RetornoDaruma == 1) {
        g.parametros.poe(QStringLiteral("R1_CNPJ_ESTABELECIMENTO"), SoNumeros(TextoDoBuffer(cnpj)));
        g.parametros.poe(QStringLiteral("R1_INSC_EST_ESTABELECIMENTO"), inscricaoEstadual(TextoDoBuffer(ie)));
    }
    QByteArray serie(21, '\0');
    daruma.RetornoDaruma = api->Daruma_FI_NumeroSerie(serie.data());
    if (daruma.RetornoDaruma == 1) {
        const QString s = TextoDoBuffer(serie).trimmed();
        // One serial answers for both columns here, whereas the Bematech path stores the
        // enciphered serial in ECF_NUMERO_FABRICACAO.
        g.parametros.poe(QStringLiteral("ECF_NUMERO_FABRICACAO"), s);
        g.parametros.poe(QStringLiteral("R1_NUMERO_FABRICACAO"), s);
    }
    QByteArray venda(19, '\0');
    daruma.RetornoDaruma = api->Daruma_FI_VendaBrutaAcumulada(venda.data());
    // The accumulated gross sale is this printer's value for R1_PAF_GT. It goes to PARAMETROS; the
    // Daruma path gives R001 the list's digest alone.
    if (daruma.RetornoDaruma == 1)
        g.parametros.poe(QStringLiteral("R1_PAF_GT"), TextoDoBuffer(venda).trimmed());
    poeIdentificacao(g, lista);
    if (gravaConfiguracao(g))
        Dialogs::show(QStringLiteral("Dados Gravados com sucesso !!! "));
}

} // namespace

const std::array<ArquivoPaf, QuantidadeArquivosPaf> &arquivosMd5()
{
    // Each entry has the file, the label put before its digest in the list and its column in NEXT;
    // take the column from here rather than building it from the file name. The order counts: it
    // is the order of the lines in the list, the programs are expected at 0 and 1, and
    // IndiceSignBema points to 16.
    static const std::array<ArquivoPaf, QuantidadeArquivosPaf> lista{{
        {QStringLiteral("VENDRAL2.EXE"), QStringLiteral("VENDRAL2 "), QStringLiteral("MD5_VRETAQUARDA")},
        {QStringLiteral("VENDRAL1.EXE"), QStringLiteral("VENDRAL1 "), QStringLiteral("MD5_CVPDV1")},
        {QStringLiteral("AX6R32.DLL"), QStringLiteral("AX6R32.DLL  "), QStringLiteral("MD5_CAX6R32_DLL")},
        {QStringLiteral("BEMAFI32.DLL"), QStringLiteral("BEMAFI32.DLL "), QStringLiteral("MD5_CBEMAFI32_DLL")},
        {QStringLiteral("BemaMFD2.dll"), QStringLiteral("BemaMFD2.dll "), QStringLiteral("MD5_CBEMAMFD2_DLL")},
        {QStringLiteral("BemaMFD2_MP4000THFI.dll"), QStringLiteral("BemaMFD2_MP4000THFI.dll "),
         QStringLiteral("MD5_CBEMAMFD2_MP4000THFI_DLL")},
        {QStringLiteral("BEMAMFD.DLL"), QStringLiteral("BEMAMFD.DLL "), QStringLiteral("MD5_CBEMAMFD_DLL")},
        {QStringLiteral("Bematech.dll"), QStringLiteral("Bematech.dll "), QStringLiteral("MD5_CBEMATECH_DLL")},
        {QStringLiteral("CONVECF.dll"), QStringLiteral("CONVECF.dll "), QStringLiteral("MD5_CCONVECF_DLL")},
        {QStringLiteral("DAO350.DLL"), QStringLiteral("DAO350.DLL "), QStringLiteral("MD5_CDAO350_DLL")},
        {QStringLiteral("Daruma32.dll"), QStringLiteral("Daruma32.dll "), QStringLiteral("MD5_CDARUMA32_DLL")},
        {QStringLiteral("DLLG2.dll"), QStringLiteral("DLLG2.dll "), QStringLiteral("MD5_CDLLG2_DLL")},
        {QStringLiteral("elgin.dll"), QStringLiteral("elgin.dll "), QStringLiteral("MD5_CELGIN_DLL")},
        {QStringLiteral("DarumaFrameWork.dll"), QStringLiteral("DarumaFrameWork.dll "), QStringLiteral("MD5_CLIBEAY32_DLL")},
        {QStringLiteral("MSJET35.dll"), QStringLiteral("MSJET35.dll "), QStringLiteral("MD5_CMSJET35_DLL")},
        {QStringLiteral("SerialMFD.dll"), QStringLiteral("SerialMFD.dll "), QStringLiteral("MD5_CSERIALMFD_DLL")},
        {QStringLiteral("sign_bema.dll"), QStringLiteral("sign_bema.dll "), QStringLiteral("MD5_CSIGN_BEMA_DLL")},
        {QStringLiteral("SWMFD.DLL"), QStringLiteral("SWMFD.DLL "), QStringLiteral("MD5_CSWMFD_DLL")},
    }};
    return lista;
}

QString pastaInstalacao()
{
    // Read at each call, so a folder set later is used from the next run on.
    return pastaDefinida().isEmpty() ? QCoreApplication::applicationDirPath() : pastaDefinida();
}

void usaPastaInstalacao(const QString &pasta)
{
    // Passing an empty text returns to the program's own folder.
    pastaDefinida() = pasta;
}

QString arquivoInstalado(const QString &pasta, const QString &nome)
{
    const QDir d(pasta);
    // The names are compared here without regard to case, so bematech.DLL is found for
    // Bematech.dll even where the file system tells them apart. DirsLast puts files ahead of
    // folders, so a file wins over a folder of the same name.
    const QStringList arquivos = d.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name | QDir::DirsLast);
    for (const QString &a : arquivos)
        if (a.compare(nome, Qt::CaseInsensitive) == 0)
            return d.filePath(a);
    // Second chance for programs installed without an extension: VENDRAL1.EXE also matches
    // VENDRAL1. It is tried after the full name, which therefore wins when both exist.
    if (nome.endsWith(QLatin1String(".EXE"), Qt::CaseInsensitive)) {
        const QString programa = nome.chopped(4);
        for (const QString &a : arquivos)
            if (a.compare(programa, Qt::CaseInsensitive) == 0)
                return d.filePath(a);
    }
    // An empty result means not found; geraDigestos turns it into its message.
    return QString();
}

bool GravaSerieBematech(Ecf::Delay *espera)
{
    // With another printer type this does nothing and says nothing: false here does not mean a
    // failure was shown.
    if (DM->parametro(QStringLiteral("TIPOIMPRES")).toInt() != ImpressoraBematech)
        return false;
    Ecf::BematechApi *api = bematech();
    EstadoEcf &e = estadoEcf();
    e.limpaTextos();
    // `espera` may be null, and then there is no pause.
    if (espera)
        espera->pausa(200);
    if (!api) {
        Dialogs::error(SerieNaoGravada);
        return false;
    }
    // The return is kept in the shared state, where the next printer call overwrites it; the
    // serial's own return is the one tested below.
    e.RetornoBematech = api->Bematech_FI_VerificaImpressoraLigada();
    MostraErroImpressoraFiscal();
    VerificaStatusBematechMFD();
    e.limpaTextos();
    // The whole serial, as the till's own checks (the login, the last Z,
    // the fiscal gate) read and compare it: its 20 characters.
    QByteArray buffer(21, '\0');
    e.RetornoBematech = api->Bematech_FI_NumeroSerieMFD(buffer.data());
    // Cut here because DM->gravaParametros is called directly, without the widths that Colunas
    // would apply. The buffer has room for 20 characters and the closing zero, as wide as the
    // column.
    const QString serie = semBrancosFinais(TextoDoBuffer(buffer)).left(larguraColuna(QStringLiteral("R1_NUMERO_FABRICACAO")));
    // A serial the printer did not give would take the registered one's
    // place: nothing is recorded.
    if (e.RetornoBematech != 1 || serie.trimmed().isEmpty()) {
        Dialogs::error(SerieNaoGravada);
        return false;
    }
    Dialogs::show(QStringLiteral("Série da Impressora_: \r") + serie);
    Dialogs::show(QStringLiteral("O Sistema [Vendral] Informa_: ! \r"
                                 "Será Gravado o Modelo e série da impressora Bematech  no Cadastro do Programa,\r")
                  + contatoSuporte().replace(QLatin1Char('\n'), QLatin1Char('\r')));
    QString erro;
    // Writes this one column; R001, NEXT and the digests are left to ConfiguraImpressoraFiscal.
    if (!DM->gravaParametros({{QStringLiteral("R1_NUMERO_FABRICACAO"), serie}}, &erro)) {
        Dialogs::error(SerieNaoGravada + QLatin1Char('\n') + erro);
        return false;
    }
    return true;
}

QStringList ConfiguraImpressoraFiscal()
{
    // The digests come first because their list has to be on disk before its own digest can be
    // taken, and both are written together with the printer's data.
    ListaMd5 lista = geraDigestos();
    // Without a saved list nothing is configured and the printer is not asked, yet the caller
    // still gets the lines.
    if (!gravaLista(lista))
        return lista.linhas;
    switch (DM->parametro(QStringLiteral("TIPOIMPRES")).toInt()) {
    case ImpressoraBematech:
        configuraBematech(lista);
        break;
    case ImpressoraDaruma:
        // Tested here because configuraDaruma uses the interface at once; configuraBematech makes
        // its own test.
        if (impressoraCaixa().daruma())
            configuraDaruma(lista);
        else
            avisaSemResposta();
        break;
    // For other printer types the run ends with the list saved and shown; no table is written.
    default:
        break;
    }
    return lista.linhas;
}

} // namespace Pdv
