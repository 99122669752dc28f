// The event-log page of the security administration with 100,000 events: filling the page from
// the database (goal: under 2 s) and one sort by the event text (goal: under 1 s). Runs offscreen.
#include "Security/SecurityStore/CreateDatabase.h"
#include "Security/SecurityStore/DatabaseKey.h"
#include "Security/SecurityStore/EventLogPage.h"
#include "Security/SecurityStore/SecurityStore.h"
#include "Security/SqlCipher/SqlDatabase.h"

#include "Common/TevUI/PropertySheet.h"
#include "Platform/Registry/Registry.h"

#include <QDateTime>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Both benchmarks work on one shared Setup that is built by whichever runs first. It writes the
// events straight into a new database below a temporary directory, opens that database through the
// security store and shows the event page in a property sheet. The timed loops then call the page
// directly, so neither the inserts nor the opening is measured.
constexpr int kEvents = 100000;

struct Setup {
    QTemporaryDir dir;
    ComPtr<Security::CSecurityStore> store;
    std::unique_ptr<Security::CEventLogPropertyPage> page;
    std::unique_ptr<CPropertySheet> sheet;

    Setup()
    {
        // The registry and home locations are redirected first and the cache is reset next, before
        // the first key is created; a key made earlier could end up outside the temporary
        // directory.
        qputenv("ORVEXA_REGISTRY", QDir(dir.path()).absoluteFilePath(QStringLiteral("registry")).toLocal8Bit());
        qputenv("ORVEXA_MACHINE_REGISTRY", QDir(dir.path()).absoluteFilePath(QStringLiteral("machine")).toLocal8Bit());
        qputenv("ORVEXA_HOME", QDir(dir.path()).absoluteFilePath(QStringLiteral("home")).toLocal8Bit());
        Platform::Registry::resetCache();
        Platform::Registry::Key security;
        Platform::Registry::Key::localMachine().create(QString::fromLatin1(Security::kSecuritySettingsKey), security);
        const QString path = QDir(dir.path()).absoluteFilePath(QStringLiteral("log.sdb"));
        Security::CreateSecurityDatabase(path, security, {});
        {
            // This scope closes the statement, the transaction and the connection before the store
            // opens the same file.
            auto db = Security::openSecurityDatabase(path);
            // One transaction covers all the inserts; without it SQLite would commit every row by
            // itself.
            Security::SqlTransaction transaction(*db);
            Security::SqlStatement add(
                *db, R"(INSERT INTO "EventLog" ("User Name", "Date/Time", "Event") VALUES (?, ?, ?))");
            const QDateTime start(QDate(2024, 1, 1), QTime(8, 0));
            for (int i = 0; i < kEvents; ++i) {
                // Times step by 7 seconds and wrap once after 500,000: event 71429 falls at 500003
                // % 500000 = 3 seconds past the start. The event numbers are scattered but each
                // occurs once, because 7919 shares no factor with 100,000; event 13 gets number
                // 2947.
                add.bindText(1, QStringLiteral("User %1").arg(i % 37))
                    .bindText(2, start.addSecs(i * 7 % 500000).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")))
                    .bindText(3, QStringLiteral("Event %1 of the benchmark").arg((i * 7919) % kEvents));
                add.run();
                // The statement has to be reset before it can be bound and run again.
                add.reset();
            }
            transaction.commit();
        }
        store = new Security::CSecurityStore;
        store->Open(FALSE, path, FALSE, nullptr);
        page = std::make_unique<Security::CEventLogPropertyPage>(store.get());
        sheet = std::make_unique<CPropertySheet>(QStringLiteral("Security"));
        sheet->AddPage(page.get());
        sheet->show();
    }
};

Setup& setup()
{
    // The object is never deleted, so no widget is destroyed during static destruction after main
    // has returned.
    static Setup* s = new Setup;
    return *s;
}

void BM_FillEventLogPage(benchmark::State& state)
{
    Setup& s = setup();
    for (auto _ : state)
        s.page->FillList();
    if (s.page->model()->rowCount() < kEvents)
        state.SkipWithError("the page does not show every event");
    state.counters["events"] = s.page->model()->rowCount();
}
BENCHMARK(BM_FillEventLogPage)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SortEventLogPage(benchmark::State& state)
{
    Setup& s = setup();
    for (auto _ : state)
        s.page->Sort(0); // the event column, each time the other way round
}
BENCHMARK(BM_SortEventLogPage)->Unit(benchmark::kMillisecond)->Iterations(4);

} // namespace
