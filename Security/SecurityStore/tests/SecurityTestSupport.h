// Fake secure objects registered in the test's own registry, and the fixture of the store's tests.
#pragma once

#include "Common/TevUtil/SecureObject.h"
#include "Security/SecurityStore/DatabaseKey.h"
#include "Security/SqlCipher/PasswordHash.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Platform/Com/Activation.h"
#include "Platform/Com/FunctionClassFactory.h"
#include "Platform/Registry/Registry.h"
#include "Testing/TestEnvironment.h"

#include <sodium.h>

#include <QDir>

#include <cstring>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace SecurityTest {

struct FakeToken {
    QByteArray name;
    DWORD rightId;
    BOOL enabled;
};

// What a fake object answers; shared by every instance of its class.
struct FakeSpec {
    CLSID clsid{};
    CLSID reportedClsid{}; // GetClassID's answer; GUID_NULL: clsid
    QString name;
    bool giveName = true;
    // The throw comes after the hook has run but before the outputs are written, so the caller's
    // pointer and count keep their old values.
    bool throwInGetRights = false;
    std::vector<FakeToken> tokens;
    // Runs first in GetRights, and so in GetDefaultRights too; tokens changed here already show in
    // the same call.
    std::function<void()> onGetRights;
    std::vector<SECURITY_TOKEN> applied; // the last SetRights
};

class FakeSecureObject final : public Platform::Com::ComObject<ISecurity> {
public:
    explicit FakeSecureObject(std::shared_ptr<FakeSpec> spec) : m_spec(std::move(spec)) {}

    LONG Reserved(LONG, LONG) override { return 0; }
    // The caller owns the returned array and must free it with CoTaskMemFree. An object without
    // tokens still reports TRUE, with a null pointer and a count of 0, so success alone does not
    // promise an array.
    LONG GetRights(SECURITY_TOKEN** tokens, LONG* count) override
    {
        if (m_spec->onGetRights)
            m_spec->onGetRights();
        if (m_spec->throwInGetRights)
            throw std::runtime_error("the object failed");
        *tokens = nullptr;
        *count = LONG(m_spec->tokens.size());
        if (m_spec->tokens.empty())
            return TRUE;
        *tokens =
            static_cast<SECURITY_TOKEN*>(CoTaskMemAlloc(sizeof(SECURITY_TOKEN) * m_spec->tokens.size()));
        for (size_t i = 0; i < m_spec->tokens.size(); ++i) {
            SECURITY_TOKEN& t = (*tokens)[i];
            std::memset(t.szName, 'Z', sizeof t.szName); // what an unterminated name runs into
            const QByteArray& n = m_spec->tokens[i].name;
            // The extra byte is the QByteArray's closing zero: "Scan" copies 5 bytes and leaves
            // the Z filling behind it. A name that fills the array gets no terminator at all.
            std::memcpy(t.szName, n.constData(), size_t(qMin<qsizetype>(n.size() + 1, sizeof t.szName)));
            t.dwRightID = m_spec->tokens[i].rightId;
            t.bEnabled = m_spec->tokens[i].enabled;
        }
        return TRUE;
    }
    LONG SetRights(SECURITY_TOKEN* tokens, LONG count) override
    {
        // Copied, so the record outlives the caller's array; each call replaces the one before.
        m_spec->applied.assign(tokens, tokens + count);
        return TRUE;
    }
    LONG GetDefaultRights(SECURITY_TOKEN** tokens, LONG* count) override { return GetRights(tokens, count); }
    LONG GetClassID(CLSID* clsid) override
    {
        *clsid = m_spec->reportedClsid == GUID_NULL ? m_spec->clsid : m_spec->reportedClsid;
        return TRUE;
    }
    LONG GetName(OLECHAR* buffer, UINT size) override
    {
        // Size 0 must be refused here, because size - 1 below would wrap to a huge unsigned value.
        if (!m_spec->giveName || size == 0)
            return FALSE;
        const std::u16string text = m_spec->name.toStdU16String();
        // The size includes the terminator: with size 5, "Spectrum" becomes "Spec" and the call
        // still succeeds.
        const size_t n = std::min<size_t>(text.size(), size - 1);
        std::copy_n(text.data(), n, buffer);
        buffer[n] = 0;
        return TRUE;
    }
    LONG IsTokenEnabled(UINT) override { return FALSE; }

private:
    std::shared_ptr<FakeSpec> m_spec;
};

inline Platform::Registry::Key securityKey()
{
    Platform::Registry::Key key;
    Platform::Registry::Key::localMachine().create(QString::fromLatin1(Security::kSecuritySettingsKey), key);
    return key;
}

// Lists a class under "Secure Objects" (or a parent group below it).
inline void listSecureObject(const QString& subKeyName, const QString& parent = {})
{
    QString path = QStringLiteral("Secure Objects\\");
    if (!parent.isEmpty())
        path += parent + QLatin1Char('\\');
    Platform::Registry::Key k;
    securityKey().create(path + subKeyName, k);
}

// A fake class creatable in this process and listed as a secure object for its lifetime.
class RegisteredFake {
public:
    RegisteredFake(CLSID clsid, QString name, std::vector<FakeToken> tokens, bool list = true,
                   QString parent = {})
        : spec(std::make_shared<FakeSpec>())
    {
        spec->clsid = clsid;
        spec->name = std::move(name);
        spec->tokens = std::move(tokens);
        // The factory holds its own reference to the spec, so objects may outlive the
        // RegisteredFake that made them.
        const ComPtr<IClassFactory> factory =
            Platform::Com::makeClassFactory([spec = spec] { return new FakeSecureObject(spec); });
        CoRegisterClassObject(clsid, factory.get(), &m_cookie);
        if (list) {
            const QByteArray p = parent.toUtf8();
            TevUtil::RegisterAsSecureObject(parent.isEmpty() ? nullptr : p.constData(), clsid);
        }
    }
    ~RegisteredFake() { CoRevokeClassObject(m_cookie); }
    // A copy would revoke the same cookie a second time.
    RegisteredFake(const RegisteredFake&) = delete;
    RegisteredFake& operator=(const RegisteredFake&) = delete;

    // Goes through COM activation instead of constructing the fake directly, so it works only
    // while the class is registered.
    ComPtr<ISecurity> create() const
    {
        ComPtr<ISecurity> out;
        CoCreateInstance(spec->clsid, out);
        return out;
    }

    std::shared_ptr<FakeSpec> spec;

private:
    DWORD m_cookie = 0;
};

// Names count from 1 whatever the first id is: makeTokens(3, 10) gives "Right 1" to "Right 3" with
// ids 10, 11 and 12.
inline std::vector<FakeToken> makeTokens(int count, DWORD firstId = 1, BOOL enabled = TRUE)
{
    std::vector<FakeToken> out;
    for (int i = 0; i < count; ++i)
        out.push_back({QByteArray("Right ") + QByteArray::number(i + 1), firstId + DWORD(i), enabled});
    return out;
}

inline CLSID testClsid(int n)
{
    // Only the last byte varies, so ids are distinct for n from 0 to 255; 256 would give the same
    // id as 0.
    CLSID c = makeGuid("{3B1E0A10-5C2D-4E6F-8A9B-0C1D2E3F4A00}");
    c.Data4[7] = BYTE(n);
    return c;
}

// A fresh registry and home, cheap password hashes and recorded messages for each test.
class SecurityDbTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        Testing::TempEnvTest::SetUp();
        Security::setPasswordHashLimitsForTests(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
    }
    void TearDown() override
    {
        // Reset here because the limits are set through a free function and not held by the
        // fixture.
        Security::setPasswordHashLimitsForTests(0, 0);
        Testing::TempEnvTest::TearDown();
    }
    QString dbPath(const QString& name = QStringLiteral("Orvexa.sdb")) const
    {
        return QDir(const_cast<SecurityDbTest*>(this)->env().homeDir()).absoluteFilePath(name);
    }

    // As a member it exists before SetUp runs and until after TearDown.
    TevUtil::ScopedRecordingMessages messages;
};

} // namespace SecurityTest
