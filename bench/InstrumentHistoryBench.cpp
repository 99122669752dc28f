// The instrument history with a log of 1,000 and 10,000 events: one entry added as the history
// list adds it (open the file, add and commit the event, show the list again, close the file;
// goals: under 150 ms with 1,000 events, under 1 s with 10,000) and the list shown again from the
// file (goal: under 100 ms with 1,000 events). Runs offscreen.
#include "Spectro/Instruments/InstrumentBar/EventLog.h"
#include "Spectro/Instruments/InstrumentBar/InstrumentHistory.h"

#include "Platform/Com/Automation.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>
#include <benchmark/benchmark.h>

namespace {

constexpr DWORD kMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_TRANSACTED;
constexpr DWORD kElement = STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_CREATE;

void write(IStorage* parent, const QString& name, const QByteArray& bytes)
{
    ComPtr<IStream> s;
    parent->CreateStream(olestr(name), kElement, 0, 0, s.put());
    s->Write(bytes.constData(), ULONG(bytes.size()), nullptr);
}

// A log of n events written in one commit, in the layout the event log reads.
QString makeLog(const QTemporaryDir& dir, int n)
{
    const QString path = QDir(dir.path()).absoluteFilePath(QStringLiteral("UV-%1.ilg").arg(n));
    ComPtr<IStorage> root, log, descriptions;
    StgCreateDocfile(path, kMode | STGM_CREATE, root.put());
    root->CreateStorage(olestr(QStringLiteral("EventLog")), kElement, 0, 0, log.put());
    write(log.get(), QStringLiteral("Version"), QByteArray::fromHex("084576656e744c6f6701000000"));
    QByteArray header(8, '\0');
    qToLittleEndian<qint32>(n, header.data());
    qToLittleEndian<qint32>(n, header.data() + 4);
    write(log.get(), QStringLiteral("Header"), header);
    log->CreateStorage(olestr(QStringLiteral("Descriptions")), kElement, 0, 0, descriptions.put());
    QByteArray events(qsizetype(n) * InstrumentBar::CEventLog::kRecordSize, '\0');
    DATE date = 0;
    DateFromQDateTime(QDateTime::currentDateTime(), date);
    for (int i = 1; i <= n; ++i) {
        char* r = events.data() + qsizetype(i - 1) * InstrumentBar::CEventLog::kRecordSize;
        qToLittleEndian<qint32>(i, r);
        qToLittleEndian<double>(date, r + 8);
        qToLittleEndian<qint32>(2, r + 16);
        std::memcpy(r + 20, "Ana Analyst", 11);
        write(descriptions.get(), QString::number(i), QStringLiteral("Lamp check %1 passed").arg(i).toUtf8());
    }
    write(log.get(), QStringLiteral("Events"), events);
    descriptions.reset();
    log.reset();
    root->Commit(STGC_DEFAULT);
    return path;
}

void BM_AddEntry(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = makeLog(dir, int(state.range(0)));
    InstrumentBar::CEventLogListCtrl list;
    for (auto _ : state) {
        list.Open(path);
        list.AddEntry(QStringLiteral("Wavelength check passed"));
        list.Close();
    }
}
BENCHMARK(BM_AddEntry)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_Reload(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = makeLog(dir, int(state.range(0)));
    InstrumentBar::CEventLogListCtrl list;
    list.Open(path);
    for (auto _ : state)
        list.Reload();
    list.Close();
}
BENCHMARK(BM_Reload)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
