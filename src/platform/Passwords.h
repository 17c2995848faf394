#pragma once
// User passwords are kept only as password hashes (libsodium's Argon2id
// string form), never in the clear.

#include <QString>

namespace Passwords {

// A new hash of the password (a different salt every time); throws
// EDatabaseError when the library cannot make one.
QString Hash(const QString& password);
// Whether the password matches a stored hash; false for anything that is no hash.
bool Verify(const QString& password, const QString& storedHash);

} // namespace Passwords
