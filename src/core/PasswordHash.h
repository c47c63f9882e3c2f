#pragma once
// Salted password hashes (PBKDF2-HMAC-SHA256). USUARIO keeps only the hash.
#include <QString>

namespace PasswordHash {

// "pbkdf2-sha256$<iterations>$<salt base64>$<hash base64>"
QString make(const QString &password);
bool verify(const QString &password, const QString &stored);
bool looksHashed(const QString &stored);

} // namespace PasswordHash
