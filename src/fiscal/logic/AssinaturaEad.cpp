/*
 * Signs files with a closing EAD line and checks such lines, using OpenSSL for digest and RSA.
 * Signing needs a ChaveEad whose le() has succeeded; checking needs just the modulus text that
 * chavePublica() gives, which chaveDoModuloEad turns back into a key. Both directions find the end
 * of the signed bytes with antesDaLinhaEad, so they digest the same range. Failures come back as
 * false or an empty value, with a text for the user passed through dizEad.
 */
#include "fiscal/logic/AssinaturaEad.h"

#include "core/Config.h"
#include "core/IniFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cctype>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/param_build.h>
#include <openssl/pem.h>

namespace Ecf {

namespace {

constexpr int BitsChave = 1024;
// 1024 bits are 128 bytes, two digits each. The modulus has the same width. Nothing derives this
// from BitsChave, so change both together.
constexpr int DigitosAssinatura = 256;
// "EAD" + 256 digits + CR LF.
constexpr int TamanhoLinhaEad = 3 + DigitosAssinatura + 2;

// These deleters let unique_ptr release each OpenSSL object with its own free function on every
// early return.
struct LiberaPkey {
    void operator()(EVP_PKEY *p) const { EVP_PKEY_free(p); }
};
struct LiberaMdCtx {
    void operator()(EVP_MD_CTX *p) const { EVP_MD_CTX_free(p); }
};
struct LiberaPkeyCtx {
    void operator()(EVP_PKEY_CTX *p) const { EVP_PKEY_CTX_free(p); }
};
struct LiberaBn {
    void operator()(BIGNUM *p) const { BN_free(p); }
};
struct LiberaBio {
    void operator()(BIO *p) const { BIO_free(p); }
};
struct LiberaParamBld {
    void operator()(OSSL_PARAM_BLD *p) const { OSSL_PARAM_BLD_free(p); }
};
struct LiberaParams {
    void operator()(OSSL_PARAM *p) const { OSSL_PARAM_free(p); }
};

using PkeyEad = std::unique_ptr<EVP_PKEY, LiberaPkey>;
using BnEad = std::unique_ptr<BIGNUM, LiberaBn>;

void dizEad(QString *erro, const QString &texto)
{
    if (erro)
        *erro = texto;
}

// Opened without QIODevice::Text, so CR LF reaches the digest unchanged on every platform.
bool leArquivoEad(const QString &caminho, QByteArray &dados, QString *erro)
{
    QFile f(caminho);
    if (!f.open(QIODevice::ReadOnly)) {
        dizEad(erro, QStringLiteral("Não foi possível ler o arquivo \"%1\": %2").arg(QDir::toNativeSeparators(caminho),
                                                                                   f.errorString()));
        return false;
    }
    dados = f.readAll();
    return true;
}

// Accepts both letter cases and refuses an empty array. The cast matters because isxdigit is
// undefined for negative char values.
bool soHexEad(const QByteArray &b)
{
    for (char c : b)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    return !b.isEmpty();
}

// The length of the file's part before a final EAD line (the whole file
// when it has none).
qsizetype antesDaLinhaEad(const QByteArray &dados)
{
    if (dados.size() < TamanhoLinhaEad)
        return dados.size();
    // In a 1000-byte file the line would start at 1000 - 261 = 739, and byte 738 must be a line
    // feed. A start of 0 has no byte before it to test: the file is then only the EAD line and its
    // signed part is empty.
    const qsizetype inicio = dados.size() - TamanhoLinhaEad;
    if (inicio > 0 && dados.at(inicio - 1) != '\n')
        return dados.size();
    const QByteArray linha = dados.mid(inicio);
    if (!linha.startsWith("EAD") || !linha.endsWith("\r\n") || !soHexEad(linha.mid(3, DigitosAssinatura)))
        return dados.size();
    return inicio;
}

QString hexaEad(const unsigned char *p, size_t n)
{
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(p), qsizetype(n)).toHex().toUpper());
}

// The public key of a modulus in hexadecimal with the exponent 65537.
PkeyEad chaveDoModuloEad(const QString &modulo, QString *erro)
{
    const QByteArray hex = modulo.trimmed().toLatin1();
    // Checked before the conversion because BN_hex2bn stops at the first character that is not a
    // digit and would accept the part before it.
    if (hex.size() != DigitosAssinatura || !soHexEad(hex)) {
        dizEad(erro, QStringLiteral("A chave pública (NEXT.CHAVE_PUBLICA) deve ter %1 dígitos hexadecimais.")
                      .arg(DigitosAssinatura));
        return {};
    }
    BIGNUM *n = nullptr;
    if (!BN_hex2bn(&n, hex.constData())) {
        dizEad(erro, QStringLiteral("A chave pública (NEXT.CHAVE_PUBLICA) não é válida."));
        return {};
    }
    // Takes ownership of the number BN_hex2bn allocated; the raw n stays usable below while
    // modulo_ lives. The builder refers to n and e until OSSL_PARAM_BLD_to_param, so both must
    // outlast that call.
    BnEad modulo_(n);
    BnEad e(BN_new());
    std::unique_ptr<OSSL_PARAM_BLD, LiberaParamBld> bld(OSSL_PARAM_BLD_new());
    if (!e || !bld || !BN_set_word(e.get(), 65537) || !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_N, n)
        || !OSSL_PARAM_BLD_push_BN(bld.get(), OSSL_PKEY_PARAM_RSA_E, e.get())) {
        dizEad(erro, QStringLiteral("A chave pública (NEXT.CHAVE_PUBLICA) não é válida."));
        return {};
    }
    std::unique_ptr<OSSL_PARAM, LiberaParams> params(OSSL_PARAM_BLD_to_param(bld.get()));
    std::unique_ptr<EVP_PKEY_CTX, LiberaPkeyCtx> ctx(EVP_PKEY_CTX_new_from_name(nullptr, "RSA", nullptr));
    EVP_PKEY *chave = nullptr;
    if (!params || !ctx || EVP_PKEY_fromdata_init(ctx.get()) <= 0
        || EVP_PKEY_fromdata(ctx.get(), &chave, EVP_PKEY_PUBLIC_KEY, params.get()) <= 0) {
        dizEad(erro, QStringLiteral("A chave pública (NEXT.CHAVE_PUBLICA) não é válida."));
        return {};
    }
    return PkeyEad(chave);
}

} // namespace

// Defined here so that the header needs no OpenSSL type.
struct ChaveEad::Chave {
    PkeyEad pkey;
};

// Defaulted here, not in the header, because destroying the unique_ptr needs the complete Chave.
ChaveEad::ChaveEad() = default;
ChaveEad::~ChaveEad() = default;
ChaveEad::ChaveEad(ChaveEad &&) noexcept = default;
ChaveEad &ChaveEad::operator=(ChaveEad &&) noexcept = default;

QString md5FromFile(const QString &caminho, QString *erro)
{
    QByteArray dados;
    if (!leArquivoEad(caminho, dados, erro))
        return {};
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    if (!EVP_Digest(dados.constData(), size_t(dados.size()), md, &n, EVP_md5(), nullptr)) {
        dizEad(erro, QStringLiteral("Não foi possível calcular o MD5 de \"%1\".").arg(QDir::toNativeSeparators(caminho)));
        return {};
    }
    return hexaEad(md, n);
}

bool ChaveEad::le(const QString &caminho, QString *erro)
{
    // Dropped first, so a failed load leaves valida() false instead of keeping the previous key.
    m_chave.reset();
    const QString nome = QDir::toNativeSeparators(caminho);
    if (caminho.isEmpty()) {
        dizEad(erro, QStringLiteral("A chave de assinatura dos arquivos fiscais não está configurada "
                                 "(vendral.ini, seção [PAF], CHAVE)."));
        return false;
    }
    const QFileInfo info(caminho);
    if (!info.isFile()) {
        dizEad(erro, QStringLiteral("A chave de assinatura \"%1\" não foi encontrada.").arg(nome));
        return false;
    }
    // Mode 0600 passes and 0640 is refused for its group read bit. Execute bits are not looked at.
    const auto outros = QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther;
    if (info.permissions() & outros) {
        dizEad(erro, QStringLiteral("A chave de assinatura \"%1\" pode ser lida por outros usuários.\n"
                                 "Ela deve ser legível só pelo seu dono (chmod 600); nada foi assinado.")
                      .arg(nome));
        return false;
    }
    QByteArray pem;
    if (!leArquivoEad(caminho, pem, erro))
        return false;
    // The BIO reads straight from pem's buffer without copying it, so pem must outlive it.
    std::unique_ptr<BIO, LiberaBio> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())));
    PkeyEad chave(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    // The size must match exactly: a 2048-bit key would give 256 signature bytes, which fit
    // neither the buffer in generateEAD nor the fixed line length.
    if (!chave || !EVP_PKEY_is_a(chave.get(), "RSA") || EVP_PKEY_get_bits(chave.get()) != BitsChave) {
        dizEad(erro, QStringLiteral("O arquivo \"%1\" não contém uma chave privada RSA de %2 bits.").arg(nome).arg(BitsChave));
        return false;
    }
    m_chave = std::make_unique<Chave>();
    m_chave->pkey = std::move(chave);
    return true;
}

QString ChaveEad::chavePublica() const
{
    if (!m_chave)
        return {};
    BIGNUM *n = nullptr;
    if (!EVP_PKEY_get_bn_param(m_chave->pkey.get(), OSSL_PKEY_PARAM_RSA_N, &n))
        return {};
    BnEad modulo(n);
    char *hex = BN_bn2hex(n);
    const QString r = QString::fromLatin1(hex).toUpper().rightJustified(DigitosAssinatura, QLatin1Char('0'));
    // BN_bn2hex allocates with OpenSSL's allocator, so the text goes back through OPENSSL_free,
    // after r has its own copy.
    OPENSSL_free(hex);
    return r;
}

QString caminhoChavePaf()
{
    const QString nome = IniFile(Config::settingsPath()).value(QStringLiteral("PAF"), QStringLiteral("CHAVE")).trimmed();
    if (nome.isEmpty())
        return {};
    return QDir::isRelativePath(nome) ? Config::programFile(nome) : nome;
}

bool generateEAD(const QString &arquivo, const ChaveEad &chave, QString *assinatura, QString *erro)
{
    // Guards the dereference of chave.chave() below, which is null without a loaded key.
    if (!chave.valida()) {
        dizEad(erro, QStringLiteral("Não há chave de assinatura carregada."));
        return false;
    }
    QByteArray dados;
    if (!leArquivoEad(arquivo, dados, erro))
        return false;
    // Cuts only the copy in memory. Since the old line is dropped and this signature scheme is
    // deterministic, signing an already signed file again with the same key gives the same digits.
    dados.truncate(antesDaLinhaEad(dados));

    std::unique_ptr<EVP_MD_CTX, LiberaMdCtx> ctx(EVP_MD_CTX_new());
    unsigned char sig[BitsChave / 8];
    // Goes in as the buffer's capacity and comes back as the bytes written, which must be all 128.
    size_t tamanho = sizeof sig;
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_md5(), nullptr, chave.chave()->pkey.get()) <= 0
        || EVP_DigestSign(ctx.get(), sig, &tamanho,
                          reinterpret_cast<const unsigned char *>(dados.constData()), size_t(dados.size())) <= 0
        || tamanho != sizeof sig) {
        dizEad(erro, QStringLiteral("Não foi possível assinar o arquivo \"%1\".").arg(QDir::toNativeSeparators(arquivo)));
        return false;
    }
    const QString digitos = hexaEad(sig, tamanho);
    // QSaveFile writes to a temporary file and replaces the original only in commit(), so a failed
    // write leaves the old contents.
    QSaveFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(dados) != dados.size()
        || f.write("EAD" + digitos.toLatin1() + "\r\n") != TamanhoLinhaEad || !f.commit()) {
        dizEad(erro, QStringLiteral("Não foi possível gravar a assinatura em \"%1\": %2")
                      .arg(QDir::toNativeSeparators(arquivo), f.errorString()));
        return false;
    }
    if (assinatura)
        *assinatura = digitos;
    return true;
}

bool validateFile(const QString &arquivo, const QString &chavePublica, QString *erro)
{
    QByteArray dados;
    if (!leArquivoEad(arquivo, dados, erro))
        return false;
    const qsizetype corpo = antesDaLinhaEad(dados);
    // A recognised line makes corpo 261 less than the size, so equality can only mean that there
    // is none.
    if (corpo == dados.size()) {
        dizEad(erro, QStringLiteral("O arquivo \"%1\" não termina com o registro EAD.").arg(QDir::toNativeSeparators(arquivo)));
        return false;
    }
    PkeyEad chave = chaveDoModuloEad(chavePublica, erro);
    if (!chave)
        return false;
    const QByteArray sig = QByteArray::fromHex(dados.mid(corpo + 3, DigitosAssinatura));
    std::unique_ptr<EVP_MD_CTX, LiberaMdCtx> ctx(EVP_MD_CTX_new());
    // EVP_DigestVerify gives 1 for a match, 0 for a mismatch and may be negative on error, hence
    // the comparison with 1 below.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_md5(), nullptr, chave.get()) <= 0
        || EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char *>(sig.constData()), size_t(sig.size()),
                            reinterpret_cast<const unsigned char *>(dados.constData()), size_t(corpo))
               != 1) {
        dizEad(erro, QStringLiteral("A assinatura do arquivo \"%1\" não confere com a chave pública.")
                      .arg(QDir::toNativeSeparators(arquivo)));
        return false;
    }
    return true;
}

} // namespace Ecf
