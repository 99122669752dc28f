/*
 * Makes and checks password hashes with libsodium. The two shared limits set the cost of new
 * hashes, while a stored hash carries its own cost and is checked at that. VerifyAgainstNoUser
 * spends the work of a check on a dummy hash, so that an unknown name does not answer noticeably
 * sooner than a known one.
 */
#include "Security/SqlCipher/PasswordHash.h"

#include <sodium.h>

#include <atomic>
#include <mutex>

namespace Security {

namespace {

// Zero, here and in g_memLimit, selects libsodium's interactive limit.
std::atomic<unsigned long long> g_opsLimit{0};
std::atomic<size_t> g_memLimit{0};

bool initSodium()
{
    static const bool ok = sodium_init() >= 0;
    return ok;
}

} // namespace

void setPasswordHashLimitsForTests(unsigned long long opsLimit, size_t memLimit)
{
    g_opsLimit = opsLimit;
    g_memLimit = memLimit;
}

QString HashStoredPassword(const QString& password)
{
    if (!initSodium())
        return {};
    QByteArray utf8 = password.toUtf8();
    const unsigned long long ops = g_opsLimit ? g_opsLimit.load() : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const size_t mem = g_memLimit ? g_memLimit.load() : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    char out[crypto_pwhash_STRBYTES];
    const int rc =
        crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()), ops, mem);
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    // Hashing fails when the memory cannot be had; the empty text returned then matches no
    // password in VerifyStoredPassword.
    return rc == 0 ? QString::fromLatin1(out) : QString();
}

bool VerifyStoredPassword(const QString& stored, const QString& password)
{
    if (stored.isEmpty() || !initSodium())
        return false;
    const QByteArray hash = stored.toLatin1();
    QByteArray utf8 = password.toUtf8();
    const bool ok = crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                             static_cast<unsigned long long>(utf8.size())) == 0;
    sodium_memzero(utf8.data(), size_t(utf8.size()));
    return ok;
}

} // namespace Security

namespace Security {

bool VerifyAgainstNoUser(const QString& password)
{
    // One hash per cost, made once: hashing it again for every unknown name would cost twice a verify.
    static std::mutex lock;
    static QString dummy;
    static unsigned long long dummyOps = ~0ull;
    static size_t dummyMem = ~size_t(0);
    QString hash;
    {
        const std::lock_guard<std::mutex> guard(lock);
        // Made again when the limits have changed, so the dummy costs the same as a new hash, or
        // when the last attempt failed.
        if (dummy.isEmpty() || dummyOps != g_opsLimit.load() || dummyMem != g_memLimit.load()) {
            dummyOps = g_opsLimit.load();
            dummyMem = g_memLimit.load();
            dummy = HashStoredPassword(QStringLiteral("no such user"));
        }
        hash = dummy;
    }
    // Called for the time it takes; its result is dropped, so even the dummy's own password is
    // refused.
    VerifyStoredPassword(hash, password);
    return false;
}

} // namespace Security
