/*
 * Makes and checks password hashes kept as one text of four parts joined by "$". make draws a new
 * random salt for each call, so the same password gives a different text each time; verify takes
 * the salt and iteration count back out of the stored text and derives again to compare.
 * verifyClear handles stored values that lack the scheme prefix. A malformed stored text gives
 * false, whereas a failure inside OpenSSL throws.
 */
#include "core/PasswordHash.h"

#include <QByteArray>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <stdexcept>

namespace PasswordHash {
namespace {
constexpr int kIterations = 120000;
constexpr int kSaltBytes = 16;
// verify demands exactly this length, so changing it makes hashes already stored fail.
constexpr int kHashBytes = 32;
const char *const kScheme = "pbkdf2-sha256";

QByteArray derive(const QString &password, const QByteArray &salt, int iterations)
{
    QByteArray pw = password.toUtf8();
    QByteArray out(kHashBytes, '\0');
    if (PKCS5_PBKDF2_HMAC(pw.constData(), pw.size(), reinterpret_cast<const unsigned char *>(salt.constData()),
                          salt.size(), iterations, EVP_sha256(), out.size(),
                          reinterpret_cast<unsigned char *>(out.data())) != 1)
        throw std::runtime_error("PBKDF2 failed");
    return out;
}
} // namespace

QString make(const QString &password)
{
    QByteArray salt(kSaltBytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char *>(salt.data()), salt.size()) != 1)
        throw std::runtime_error("no random bytes for the password salt");
    return QStringLiteral("%1$%2$%3$%4")
        .arg(QString::fromLatin1(kScheme))
        .arg(kIterations)
        .arg(QString::fromLatin1(salt.toBase64()), QString::fromLatin1(derive(password, salt, kIterations).toBase64()));
}

bool looksHashed(const QString &stored)
{
    return stored.startsWith(QString::fromLatin1(kScheme) + QLatin1Char('$'));
}

bool verifyClear(const QString &password, const QString &stored)
{
    // Without this test, typing the stored hash text itself would count as the right password.
    if (looksHashed(stored))
        return false;
    const auto digest = [](const QString &text) {
        const QByteArray bytes = text.toUtf8();
        QByteArray out(EVP_MAX_MD_SIZE, '\0');
        unsigned int size = 0;
        if (EVP_Digest(bytes.constData(), size_t(bytes.size()), reinterpret_cast<unsigned char *>(out.data()), &size,
                       EVP_sha256(), nullptr) != 1)
            throw std::runtime_error("SHA-256 failed");
        out.truncate(int(size));
        return out;
    };
    const QByteArray a = digest(password);
    const QByteArray b = digest(stored);
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

bool verify(const QString &password, const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    // The base64 alphabet has no "$", so a text written by make splits into exactly four parts.
    if (parts.size() != 4 || parts[0] != QLatin1String(kScheme))
        return false;
    bool ok = false;
    // The count comes from the stored text and not from kIterations, so raising the constant
    // leaves existing hashes verifiable.
    const int iterations = parts[1].toInt(&ok);
    if (!ok || iterations < 1)
        return false;
    const QByteArray salt = QByteArray::fromBase64(parts[2].toLatin1());
    const QByteArray expected = QByteArray::fromBase64(parts[3].toLatin1());
    // The length must be settled before the comparison below, which reads kHashBytes bytes from
    // both arrays.
    if (salt.isEmpty() || expected.size() != kHashBytes)
        return false;
    const QByteArray actual = derive(password, salt, iterations);
    return CRYPTO_memcmp(actual.constData(), expected.constData(), size_t(kHashBytes)) == 0;
}

} // namespace PasswordHash
