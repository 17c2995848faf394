/*
 * Wraps libsodium password hashing and initialises the library once on first use. Hash returns the
 * self-describing hash string, and Verify checks a password against one. Verify returns false
 * instead of throwing when the library cannot start or the stored text cannot be a hash.
 */
#include "Passwords.h"

#include "Exceptions.h"

#include <sodium.h>

namespace Passwords {

namespace {

bool ready() {
    static const bool ok = sodium_init() >= 0;
    return ok;
}

// Interactive limits: a logon takes a fraction of a second.
constexpr unsigned long long kOps = crypto_pwhash_OPSLIMIT_INTERACTIVE;
constexpr size_t kMem = crypto_pwhash_MEMLIMIT_INTERACTIVE;

} // namespace

QString Hash(const QString& password) {
    char out[crypto_pwhash_STRBYTES];
    const QByteArray pw = password.toUtf8();
    if (!ready() || crypto_pwhash_str(out, pw.constData(), size_t(pw.size()), kOps, kMem) != 0)
        throw EDatabaseError(QStringLiteral("Cannot hash the password"));
    return QString::fromLatin1(out);
}

bool Verify(const QString& password, const QString& storedHash) {
    if (!ready() || storedHash.isEmpty())
        return false;
    const QByteArray hash = storedHash.toLatin1();
    // The library reads a NUL-terminated string, so the hash must leave room for the terminator
    // that the zeroed buffer supplies.
    if (hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    char buffer[crypto_pwhash_STRBYTES] = {};
    memcpy(buffer, hash.constData(), size_t(hash.size()));
    const QByteArray pw = password.toUtf8();
    return crypto_pwhash_str_verify(buffer, pw.constData(), size_t(pw.size())) == 0;
}

} // namespace Passwords
