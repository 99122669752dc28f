// Logins at the authentication control with the production password-hash cost: an unknown name
// against a known name with a wrong password. Goal: the medians of 40 logins within 10 % of each
// other, so that the time of a refusal does not tell whether a name exists.
#include "Auth/TsrAtst/AttestControl.h"
#include "Auth/TsrAtst/AttestDatabase.h"
#include "Auth/TsrAtst/AttestSchema.h"

#include "Platform/Com/Runtime.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr char kPassword[] = "Adm1n-Start";

struct AuthDatabase {
    QTemporaryDir folder;
    QString path;
    ComPtr<Attest::AttestControl> control;

    AuthDatabase()
    {
        path = QDir(folder.path()).filePath(QStringLiteral("auth.db"));
        auto db = Attest::createFileDatabase(path);
        Attest::createSchema(*db, QString::fromLatin1(kPassword));
        // No lockout: every try runs the whole check.
        Attest::PasswordPolicy policy = Attest::readPolicy(*db);
        policy.lockoutAttempts = 0;
        Attest::writePolicy(*db, policy);
        db.reset();
        control = new Attest::AttestControl;
        control->put_ShowErrorMessage(VARIANT_FALSE);
        control->put_Db_Kind(DBK_ACCESS);
        control->put_DataSource(Platform::Com::BStr(path).get());
        control->put_Connected(VARIANT_TRUE);
    }
};

AuthDatabase& database()
{
    static AuthDatabase db;
    return db;
}

void login(benchmark::State& state, const QString& name)
{
    AuthDatabase& db = database();
    const Platform::Com::BStr user(name);
    const Platform::Com::BStr wrong(QStringLiteral("wrong-Passw0rd"));
    for (auto _ : state) {
        LONG accepted = 0;
        db.control->UserLogin(user.get(), wrong.get(), &accepted);
        if (accepted)
            state.SkipWithError("a wrong password was accepted");
    }
}

void BM_LoginUnknownName(benchmark::State& state)
{
    login(state, QStringLiteral("nobody-of-that-name"));
}
BENCHMARK(BM_LoginUnknownName)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(40)
    ->ReportAggregatesOnly(true);

void BM_LoginKnownNameWrongPassword(benchmark::State& state)
{
    login(state, QStringLiteral("Admin"));
}
BENCHMARK(BM_LoginKnownNameWrongPassword)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(40)
    ->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
