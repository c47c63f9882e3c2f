#pragma once
// The signature of the fiscal files (the "EAD" record) and the MD5 of the
// program files.
//
// A signed file ends with one line "EAD" + 256 hexadecimal digits + CR LF:
// the RSA-1024 signature (PKCS#1 v1.5) of the MD5 digest of every byte of
// the file before that line. Anyone checks it with the public key alone,
// which the shop keeps as the modulus in hexadecimal (256 digits, exponent
// 65537) in NEXT.CHAVE_PUBLICA.
//
// The private key never goes into the shop database: it is a PEM file named
// in "vendral.ini" ([PAF] CHAVE; a relative name is under the program
// folder) that only its owner may read. scripts/gera-chave-paf.sh makes one
// for a new installation and prints the public key to store.
#include <QString>
#include <memory>

namespace Ecf {

// The MD5 of the file's bytes as 32 upper-case hexadecimal digits; empty,
// with the reason, when the file cannot be read.
QString md5FromFile(const QString &caminho, QString *erro = nullptr);

// The private signing key, read from its file.
class ChaveEad {
public:
    ChaveEad();
    ~ChaveEad();
    ChaveEad(ChaveEad &&) noexcept;
    ChaveEad &operator=(ChaveEad &&) noexcept;

    // Reads a PEM RSA-1024 private key. Refused, with a message for the
    // user, when the file is missing, when anyone but its owner may read or
    // write it, or when it holds no RSA key of 1024 bits.
    bool le(const QString &caminho, QString *erro);
    bool valida() const { return bool(m_chave); }
    // The modulus in 256 upper-case hexadecimal digits (NEXT.CHAVE_PUBLICA).
    QString chavePublica() const;

    struct Chave;
    const Chave *chave() const { return m_chave.get(); }

private:
    std::unique_ptr<Chave> m_chave;
};

// "vendral.ini" [PAF] CHAVE as a path (empty when not set).
QString caminhoChavePaf();

// Signs the file: drops an EAD line that already ends it, signs the bytes
// before and writes the file again with its new EAD line. The signature's
// 256 digits go to `assinatura`. False, with the reason, on any failure;
// the file is then left as it was.
bool generateEAD(const QString &arquivo, const ChaveEad &chave, QString *assinatura, QString *erro);

// True when the file ends with an EAD line whose signature the public key
// (256 hexadecimal digits of the modulus) accepts for the bytes before it.
bool validateFile(const QString &arquivo, const QString &chavePublica, QString *erro = nullptr);

} // namespace Ecf
