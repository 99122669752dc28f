// The fixture of the control's tests: a fresh authentication database of either kind for each
// test (a file in the test's home, or a database in the program's throw-away PostgreSQL
// cluster), cheap password hashes, recorded message boxes and a control connected to it.
#pragma once

#include "Auth/TsrAtst/AttestControl.h"
#include "Auth/TsrAtst/AttestDatabase.h"
#include "Auth/TsrAtst/AttestSchema.h"
#include "Auth/TsrAtst/TsrAttestCtrl.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Security/SqlCipher/PasswordHash.h"
#include "Testing/PostgresCluster/PostgresCluster.h"
#include "Testing/TestEnvironment.h"

#include <QDir>

#include <gtest/gtest.h>
#include <sodium.h>

#include <vector>

namespace AttestTest {

using Attest::AttestDatabase;
using Engine = AttestDatabase::Engine;

inline constexpr char kAdminPassword[] = "Adm1n-Start";

// GoogleTest appends this to the test's name and allows just letters, digits and underscores
// there, so a file run reads Kinds/ControlTest.PolicyCodes/File.
inline std::string engineName(const ::testing::TestParamInfo<Engine>& info)
{
    return info.param == Engine::File ? "File" : "Server";
}

// An empty or inconvertible value gives a null QString. The conversion goes into a copy, so the
// caller's variant keeps its type.
inline QString str(const VARIANT& v)
{
    Platform::Com::Variant copy;
    if (v.vt == VT_EMPTY || VariantChangeType(&copy, &v, 0, VT_BSTR) != S_OK)
        return {};
    return QStringFromBSTR(copy.bstrVal);
}

inline Platform::Com::Variant var(const QString& s)
{
    return Platform::Com::Variant::fromString(s);
}

// Meant for use as bstr(x).get() inside a call: the temporary lives until that full expression
// ends, so the pointer must not be kept longer.
inline Platform::Com::BStr bstr(const QString& s)
{
    return Platform::Com::BStr(s);
}

// Records the events that reach it through the connection point.
class EventSink final : public Platform::Com::ComObject<ITsrAttestCtrlEvents> {
public:
    struct Event {
        DISPID id;
        LONG number;
        QString message;
    };
    // Automation passes arguments in reverse order, so rgvarg[0] is the last one, the text, and
    // rgvarg[1] the number before it. An event with a single argument keeps number at 0.
    HRESULT Invoke(DISPID member, WORD, DISPPARAMS* params, VARIANT*) override
    {
        Event e{member, 0, {}};
        if (params && params->cArgs >= 1)
            e.message = str(params->rgvarg[0]);
        if (params && params->cArgs >= 2)
            e.number = params->rgvarg[1].lVal;
        events.push_back(e);
        return S_OK;
    }
    int count(DISPID id) const
    {
        int n = 0;
        for (const Event& e : events)
            n += e.id == id;
        return n;
    }
    // In order of arrival and not emptied between steps, so what count() returns is a running
    // total over the sink's life.
    std::vector<Event> events;
};

// Attaches a sink to a control's connection point for its lifetime.
class Attached {
public:
    // ASSERT macros cannot be used in a constructor, so failures are recorded with EXPECT and each
    // later step is guarded by a null check instead.
    explicit Attached(ITsrAttestCtrl* control) : sink(new EventSink)
    {
        ComPtr<IConnectionPointContainer> container;
        EXPECT_EQ(control->QueryInterface(IConnectionPointContainer::iid, container.putVoid()), S_OK);
        if (container) {
            EXPECT_EQ(container->FindConnectionPoint(ITsrAttestCtrlEvents::iid, m_point.put()), S_OK);
        }
        if (m_point) {
            EXPECT_EQ(m_point->Advise(sink->unknown(), &m_cookie), S_OK);
        }
    }
    // Advise's cookie identifies this sink to the connection point; without Unadvise the control
    // could go on sending events after the test stopped listening.
    ~Attached()
    {
        if (m_point)
            m_point->Unadvise(m_cookie);
    }
    ComPtr<EventSink> sink;

private:
    ComPtr<IConnectionPoint> m_point;
    DWORD m_cookie = 0;
};

// Where a test's database is: the settings a control needs for it, and a connection of the test's own.
struct Target {
    // cluster is borrowed and stays null for a file database. catalog is filled for the server
    // kind and filePath for the file kind, never both.
    Engine engine = Engine::File;
    Testing::PostgresCluster* cluster = nullptr;
    QString catalog, filePath;

    // Connected comes last because writing TRUE makes the control connect with the settings it
    // holds at that moment. Nothing is checked here, so callers ask connected() afterwards.
    void configure(ITsrAttestCtrl* c, bool showErrors = false) const
    {
        c->put_Db_Kind(engine == Engine::File ? DBK_ACCESS : DBK_SQLSRV);
        if (engine == Engine::File) {
            c->put_DataSource(bstr(filePath).get());
        } else {
            c->put_DataSource(bstr(cluster->socketFolder()).get());
            c->put_Catalog(bstr(catalog).get());
            c->put_DBUser(bstr(cluster->user()).get());
            c->put_DBPassword(bstr(cluster->password()).get());
        }
        c->put_ShowErrorMessage(showErrors ? VARIANT_TRUE : VARIANT_FALSE);
        c->put_Connected(VARIANT_TRUE);
    }
    // Opens an existing database with the same values configure() gives the control; the caller
    // owns the connection.
    std::unique_ptr<AttestDatabase> open() const
    {
        return engine == Engine::Server
                   ? Attest::connectServer({cluster->socketFolder(), catalog, cluster->user(), cluster->password(), 10})
                   : Attest::openFileDatabase(filePath);
    }
};

class AttestFixture : public Testing::TempEnvTest, public ::testing::WithParamInterface<Engine> {
protected:
    void SetUp() override
    {
        Testing::TempEnvTest::SetUp();
        // Must precede createSchema, which is handed the administrator's password: from here on
        // hashes cost libsodium's minimum of time and memory.
        Security::setPasswordHashLimitsForTests(crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN);
        target.engine = GetParam();
        if (GetParam() == Engine::Server) {
            cluster = target.cluster = Testing::PostgresCluster::shared();
            // A machine without PostgreSQL skips the server runs rather than failing them.
            // TearDown still runs then, with control and admin null, which reset() accepts.
            if (!cluster)
                GTEST_SKIP() << "no PostgreSQL cluster: " << Testing::PostgresCluster::problem().toStdString();
            target.catalog = cluster->createDatabase();
            ASSERT_FALSE(target.catalog.isEmpty()) << Testing::PostgresCluster::problem().toStdString();
            admin = target.open();
        } else {
            filePath = target.filePath = QDir(env().homeDir()).absoluteFilePath(QStringLiteral("auth.db"));
            admin = Attest::createFileDatabase(filePath);
        }
        // The schema has to exist before the control connects, so it is created over the test's
        // own connection.
        Attest::createSchema(*admin, QString::fromLatin1(kAdminPassword));
        control = newControl();
        configure(control.get());
        ASSERT_TRUE(connected(control.get())) << errorString(control.get()).toStdString();
    }
    void TearDown() override
    {
        // Both connections are dropped before the base class takes the test's environment down, so
        // neither still has the database open.
        control.reset();
        admin.reset();
        Security::setPasswordHashLimitsForTests(0, 0);
        Testing::TempEnvTest::TearDown();
    }

    static ComPtr<ITsrAttestCtrl> newControl() { return ComPtr<ITsrAttestCtrl>(new Attest::AttestControl); }

    void configure(ITsrAttestCtrl* c, bool showErrors = false) { target.configure(c, showErrors); }

    static bool connected(ITsrAttestCtrl* c)
    {
        VARIANT_BOOL b = VARIANT_FALSE;
        c->get_Connected(&b);
        return b != VARIANT_FALSE;
    }
    static LONG errorCode(ITsrAttestCtrl* c)
    {
        // A value no test expects: if the getter wrote nothing, a comparison with 0 would fail
        // instead of passing by chance.
        LONG code = -7;
        c->get_ErrorCode(&code);
        return code;
    }
    static QString errorString(ITsrAttestCtrl* c)
    {
        Platform::Com::BStr s;
        c->get_ErrorString(s.put());
        return s.toQString();
    }
    LONG errorCode() { return errorCode(control.get()); }
    QString errorString() { return errorString(control.get()); }

    // The call itself returns S_OK even for a refused login; the outcome is in r, -1 for accepted
    // and 0 for refused, with the reason in errorCode().
    LONG login(const QString& user, const QString& password)
    {
        LONG r = 7;
        EXPECT_EQ(control->UserLogin(bstr(user).get(), bstr(password).get(), &r), S_OK);
        return r;
    }
    // AddUser takes its input from the properties, so all five are written each time and nothing
    // is left over from a user loaded before. Afterwards userKey() gives the new user's key.
    LONG addUser(const QString& name, const QString& fullName, const QString& password, bool isAdmin = false)
    {
        control->put_UserName(var(name));
        control->put_UserFullUser(var(fullName));
        control->put_UserPwd(var(password));
        control->put_UserIsAdmin(Platform::Com::Variant::fromBool(isAdmin));
        control->put_UserIsDelete(Platform::Com::Variant::fromBool(false));
        LONG r = 7;
        EXPECT_EQ(control->AddUser(&r), S_OK);
        return r;
    }
    // Success loads the user into the control's properties, which userKey() and fullName() then
    // read. Without withDeleted a deleted user is not found.
    LONG getUser(const QString& name, bool withDeleted = false)
    {
        LONG r = 7;
        if (withDeleted)
            control->GetUserWithDelete(bstr(name).get(), &r);
        else
            control->GetUser(bstr(name).get(), &r);
        return r;
    }
    LONG userKey()
    {
        Platform::Com::Variant v;
        control->get_UserKey(&v);
        return v.lVal;
    }
    QString fullName()
    {
        Platform::Com::Variant v;
        control->get_UserFullUser(&v);
        return str(v);
    }
    QString enumUsers()
    {
        Platform::Com::BStr s;
        control->EnumUserWithDelete(s.put());
        return s.toQString();
    }
    void setPolicy(const Attest::PasswordPolicy& p) { Attest::writePolicy(*admin, p); }
    // Moves the moment the user's password was set back by days.
    void agePassword(const QString& name, int days)
    {
        // The extra minute puts the age just past the whole day: 31 days become 2678460 seconds.
        // Repeated calls for one user add up.
        admin->execute("UPDATE users SET password_set_at = password_set_at - ? WHERE name_key = ?",
                       {qint64(days) * 86400 + 60, Attest::nameKey(name)});
    }
    // The statement needs one placeholder, which gets the name's key, so the case of name does not
    // matter. A missing row gives an empty string.
    QString column(const char* sql, const QString& name)
    {
        return admin->query(sql, {Attest::nameKey(name)}).value(0).value(0).toString();
    }

    Target target;
    Testing::PostgresCluster* cluster = nullptr;
    QString filePath;
    std::unique_ptr<AttestDatabase> admin; // the test's own connection, beside the control's
    ComPtr<ITsrAttestCtrl> control;
    TevUtil::ScopedRecordingMessages messages;
};

} // namespace AttestTest
