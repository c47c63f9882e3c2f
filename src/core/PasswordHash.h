#pragma once
// Salted password hashes (PBKDF2-HMAC-SHA256). USUARIO keeps only the hash.
#include <QString>

namespace PasswordHash {

// "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>"
QString make(const QString &password);
bool verify(const QString &password, const QString &stored);
bool looksHashed(const QString &stored);
// A password that an older installation stored in clear (anything that is
// not one of our hashes): true when `password` is the same text. Both are
// compared through their digests in constant time, so neither the length
// nor the first differing character shows in the time taken.
bool verifyClear(const QString &password, const QString &stored);

} // namespace PasswordHash
