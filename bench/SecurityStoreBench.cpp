// The security database and store: creating a database for 100 secure objects of 20 tokens each
// (4,000 rights rows in one transaction, with the production password hash; goal: under 2 s);
// ApplyRights for 50 secure objects of 20 tokens (goal: under 100 ms for all 50); WriteEvent with
// its durable commit (goal: median under 20 ms).
#include "Security/SecurityStore/CreateDatabase.h"
#include "Security/SecurityStore/DatabaseKey.h"
#include "Security/SecurityStore/SecurityStore.h"

#include "Common/TevUtil/SecureObject.h"
#include "Platform/Com/Activation.h"
#include "Platform/Com/FunctionClassFactory.h"
#include "Platform/Registry/Registry.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

// All benchmarks share one Setup, which points the registry at a temporary directory and registers
// a class factory and a secure-object entry for each of 100 class ids. The creation benchmark
// makes a new database in every pass, while the other two open a common one that is made on first
// use. ApplyRights gets its own BenchObject instances, whose class ids equal the first 50
// registered ones. The registry must be redirected before anything is registered or created.
constexpr int kObjects = 100;
constexpr int kTokens = 20;

// A stateless secure object: its answers depend on nothing but the class id it was given.
// SetRights reports success and keeps nothing, so every run starts from the same rights.
class BenchObject final : public Platform::Com::ComObject<ISecurity> {
public:
    explicit BenchObject(CLSID clsid) : m_clsid(clsid) {}
    LONG Reserved(LONG, LONG) override { return 0; }
    // The array comes from CoTaskMemAlloc and passes to the caller, who frees it with
    // CoTaskMemFree by the COM convention. The ids run from 1 to 20, and every token is enabled.
    LONG GetRights(SECURITY_TOKEN** tokens, LONG* count) override
    {
        *tokens = static_cast<SECURITY_TOKEN*>(CoTaskMemAlloc(sizeof(SECURITY_TOKEN) * kTokens));
        for (int i = 0; i < kTokens; ++i) {
            SECURITY_TOKEN& t = (*tokens)[i];
            // snprintf cuts a long name to the size of the field and still terminates it.
            std::snprintf(t.szName, sizeof t.szName, "Right number %d", i + 1);
            t.dwRightID = DWORD(i + 1);
            t.bEnabled = TRUE;
        }
        *count = kTokens;
        return TRUE;
    }
    LONG SetRights(SECURITY_TOKEN*, LONG) override { return TRUE; }
    LONG GetDefaultRights(SECURITY_TOKEN** tokens, LONG* count) override { return GetRights(tokens, count); }
    LONG GetClassID(CLSID* clsid) override
    {
        *clsid = m_clsid;
        return TRUE;
    }
    LONG GetName(OLECHAR* buffer, UINT size) override
    {
        const std::u16string name = u"Benchmark module";
        // size counts the terminator and must be at least 1. The name has 16 characters, so a size
        // of 10 gives the 9 characters of "Benchmark" and then the terminating zero.
        const size_t n = std::min<size_t>(name.size(), size - 1);
        std::copy_n(name.data(), n, buffer);
        buffer[n] = 0;
        return TRUE;
    }
    LONG IsTokenEnabled(UINT) override { return TRUE; }

private:
    CLSID m_clsid;
};

struct Setup {
    QTemporaryDir dir;
    std::vector<DWORD> cookies;
    Setup()
    {
        qputenv("ORVEXA_REGISTRY",
                QDir(dir.path()).absoluteFilePath(QStringLiteral("registry")).toLocal8Bit());
        qputenv("ORVEXA_MACHINE_REGISTRY",
                QDir(dir.path()).absoluteFilePath(QStringLiteral("machine")).toLocal8Bit());
        // The reset stands after both variables and before the first registration, so that the
        // entries below go to the temporary registry and not to one already in use.
        Platform::Registry::resetCache();
        for (int i = 0; i < kObjects; ++i) {
            CLSID clsid = makeGuid("{6D2C4B1A-0E9F-4A8B-9C7D-000000000000}");
            // The index is spread over the last two bytes to give each object its own class id.
            // For 99 they are 0 and 99; the high byte would come into use from 256 on.
            clsid.Data4[6] = BYTE(i >> 8);
            clsid.Data4[7] = BYTE(i);
            // The class id is captured by value because the registered factory outlives this loop
            // pass. Each activation makes a new object with that id.
            const ComPtr<IClassFactory> factory =
                Platform::Com::makeClassFactory([clsid] { return new BenchObject(clsid); });
            DWORD cookie = 0;
            CoRegisterClassObject(clsid, factory.get(), &cookie);
            cookies.push_back(cookie);
            TevUtil::RegisterAsSecureObject(nullptr, clsid);
        }
    }
};

Setup& sharedSetup()
{
    static Setup* setup = new Setup; // kept to the end: the registered classes stay
    return *setup;
}

void BM_CreateDatabase100x20(benchmark::State& state)
{
    Setup& setup = sharedSetup();
    Platform::Registry::Key security;
    Platform::Registry::Key::localMachine().create(QString::fromLatin1(Security::kSecuritySettingsKey),
                                                   security);
    int n = 0;
    for (auto _ : state) {
        // The counter rises before it is used, so the passes write bench1.sdb, bench2.sdb and so
        // on, and none of them meets the file of an earlier pass.
        const QString path = QDir(setup.dir.path()).absoluteFilePath(QStringLiteral("bench%1.sdb").arg(++n));
        if (Security::CreateSecurityDatabase(path, security, {}) != Security::CreateResult::Created)
            state.SkipWithError("creation failed");
        state.PauseTiming();
        // The database and the key file next to it are removed with the timer stopped, so neither
        // the deletion nor a growing directory adds to the result.
        QFile::remove(path);
        QFile::remove(path + QStringLiteral(".key"));
        state.ResumeTiming();
    }
    // 2 x 100 x 20 gives 4,000. The figure is worked out from the constants, not counted in the
    // database.
    state.counters["rows"] = 2 * kObjects * kTokens;
}
BENCHMARK(BM_CreateDatabase100x20)->Unit(benchmark::kMillisecond)->Iterations(5);

// A database for the store benchmarks, made once.
const QString& storeDatabase()
{
    Setup& setup = sharedSetup();
    // The static initializer runs once, although the library may call a benchmark function several
    // times. Both callers ask for the path before their timed loop, so the creation is never
    // measured.
    static const QString path = [&setup] {
        Platform::Registry::Key security;
        Platform::Registry::Key::localMachine().create(QString::fromLatin1(Security::kSecuritySettingsKey),
                                                       security);
        const QString p = QDir(setup.dir.path()).absoluteFilePath(QStringLiteral("store.sdb"));
        Security::CreateSecurityDatabase(p, security, {});
        return p;
    }();
    return path;
}

constexpr int kApplied = 50;

void BM_ApplyRights50x20(benchmark::State& state)
{
    const QString& path = storeDatabase();
    ComPtr<Security::CSecurityStore> store(new Security::CSecurityStore);
    if (!store->Open(FALSE, path, FALSE, nullptr)) {
        state.SkipWithError("the database did not open");
        return;
    }
    std::vector<ComPtr<ISecurity>> objects;
    for (int i = 0; i < kApplied; ++i) {
        CLSID clsid = makeGuid("{6D2C4B1A-0E9F-4A8B-9C7D-000000000000}");
        // Setting the low byte alone is enough for 50 objects and gives the same ids as in Setup,
        // where the high byte is 0 for these indexes.
        clsid.Data4[7] = BYTE(i);
        objects.push_back(ComPtr<ISecurity>(new BenchObject(clsid)));
    }
    // One pass covers all 50 objects, so the reported time is for the whole set, not for one
    // object.
    for (auto _ : state) {
        for (const ComPtr<ISecurity>& object : objects)
            if (!store->ApplyRights(object.get()))
                state.SkipWithError("ApplyRights failed");
    }
    state.counters["objects"] = kApplied;
}
BENCHMARK(BM_ApplyRights50x20)->Unit(benchmark::kMillisecond);

void BM_WriteEvent(benchmark::State& state)
{
    ComPtr<Security::CSecurityStore> store(new Security::CSecurityStore);
    if (!store->Open(FALSE, storeDatabase(), FALSE, nullptr)) {
        state.SkipWithError("the database did not open");
        return;
    }
    for (auto _ : state) {
        if (!store->WriteEvent(QStringLiteral("Benchmark event")))
            state.SkipWithError("WriteEvent failed");
    }
}
// Each of the five repetitions reports the mean time of its passes, and the printed median is
// taken over those five means, not over single events.
BENCHMARK(BM_WriteEvent)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

BENCHMARK_MAIN();
