// Fuzz entry point of the history control's storage reader. The input is either a compound file
// (it starts with the compound file signature) or, so that mutations reach the records rather than
// the file's structure, the two streams: 4 bytes of the header stream, then the events stream.
// Any input gives events or a documented failure, never a crash or an allocation beyond the input. A refused
// load leaves the events as they were; loaded events, saved and loaded again, are the same; row orders are
// permutations of them.
#include "Report/History/HistoryStore.h"
#include "Testing/FuzzHost.h"
#include "Testing/StorageHelpers.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using Spectrum::CHistoryEvent;
using Spectrum::CHistoryEventArray;

namespace {

const char* const kEntry = "history storage fuzz";

// Equal field by field, dates by their bits (a stored NaN is one date).
bool same(const CHistoryEventArray& a, const CHistoryEventArray& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const CHistoryEvent& x, const CHistoryEvent& y) {
                          return x.m_nNumber == y.m_nNumber &&
                                 std::memcmp(&x.m_time.m_dt, &y.m_time.m_dt, sizeof(double)) == 0 &&
                                 x.m_time.m_status == y.m_time.m_status && x.m_nSource == y.m_nSource &&
                                 x.m_strUser == y.m_strUser && x.m_strDescription == y.m_strDescription;
                      });
}

void writeStreamsSeed(const QString& path, const CHistoryEventArray& events);

// ORVEXA_FUZZ_WRITE_SEED=<file>: three events as the store saves them.
void writeSeed(const QString& path)
{
    const CHistoryEventArray events{
        CHistoryEvent(1, 46371.5, Spectrum::HistorySourceSplicer, "Ann Lee", "Trimmed"),
        CHistoryEvent(2, 46371.75, Spectrum::HistorySourceManipulator, "", "A + B"),
        CHistoryEvent(3, 46372.125, 0, "Bo \"B\"", "Ä 260 nm")};
    Testing::writeStorageSeeds(kEntry, path,
                               [&](IStorage* storage) { return History::SaveHistory(storage, events); });
    writeStreamsSeed(QFileInfo(path).dir().filePath(QStringLiteral("history.streams")), events);
}

constexpr char kSignature[] = "\xD0\xCF\x11\xE0";

// The history's storages with the input's two streams in a new storage in memory.
ComPtr<IStorage> storageOfStreams(const QByteArray& bytes)
{
    ComPtr<IStorage> root = Testing::memoryStorage(), data, events;
    if (!root ||
        FAILED(root->CreateStorage(u"HistoryData.1", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                   0, data.put())) ||
        FAILED(WriteWholeStream(data.get(), QStringLiteral("HistoryEventHeader.1"), bytes.left(4))))
        Testing::fuzzFinding(kEntry, "the streams cannot be made", {});
    if (bytes.size() > 4 &&
        (FAILED(data->CreateStorage(u"Event1.1", STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                    events.put())) ||
         FAILED(WriteWholeStream(events.get(), QStringLiteral("HistoryEvent.1"), bytes.mid(4)))))
        Testing::fuzzFinding(kEntry, "the streams cannot be made", {});
    return root;
}

// The same events as the two streams, in "history.streams" beside the compound file seed.
void writeStreamsSeed(const QString& path, const CHistoryEventArray& events)
{
    const ComPtr<IStorage> storage = Testing::memoryStorage();
    ComPtr<IStorage> data, inner;
    QByteArray header, records;
    if (FAILED(History::SaveHistory(storage.get(), events)) ||
        FAILED(storage->OpenStorage(u"HistoryData.1", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                    data.put())) ||
        FAILED(data->OpenStorage(u"Event1.1", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                 inner.put())))
        Testing::fuzzFinding(kEntry, "the streams seed cannot be made", path);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        f.write(Testing::streamBytes(data.get(), QStringLiteral("HistoryEventHeader.1")) +
                Testing::streamBytes(inner.get(), QStringLiteral("HistoryEvent.1"))) < 0)
        Testing::fuzzFinding(kEntry, "the streams seed cannot be written", path);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool quiet = (Testing::quietQtMessages(), true);
    (void)quiet;
    Testing::writeSeedOnRequest(writeSeed);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const ComPtr<IStorage> root =
        bytes.startsWith(kSignature) ? Testing::fuzzCompoundFile(bytes) : storageOfStreams(bytes);
    if (!root)
        return 0;
    const CHistoryEventArray before{CHistoryEvent(9, 1.0, 0, "kept", "kept")};
    CHistoryEventArray events = before;
    const HRESULT hr = History::LoadHistory(root.get(), events);
    if (hr != S_OK) {
        if (hr != STG_E_FILENOTFOUND && hr != STG_E_READFAULT)
            Testing::fuzzFinding(kEntry, "an undocumented failure", QString::number(hr, 16));
        if (!same(events, before))
            Testing::fuzzFinding(kEntry, "a refused load changed the events", QString::number(events.size()));
        return 0;
    }
    // An event takes at least its four numbers and two string lengths.
    if (qint64(events.size()) * 22 > qint64(size))
        Testing::fuzzFinding(kEntry, "more events than the file can hold", QString::number(events.size()));
    for (int column : {History::ColumnDescription, History::ColumnDateTime, History::ColumnUser})
        for (bool descending : {false, true}) {
            QList<int> order = History::RowOrder(events, column, descending);
            std::sort(order.begin(), order.end());
            QList<int> all(events.size());
            std::iota(all.begin(), all.end(), 0);
            if (order != all)
                Testing::fuzzFinding(kEntry, "a row order that is no permutation", QString::number(column));
        }
    const ComPtr<IStorage> copy = Testing::memoryStorage();
    CHistoryEventArray again;
    if (History::SaveHistory(copy.get(), events) != S_OK || History::LoadHistory(copy.get(), again) != S_OK ||
        !same(again, events))
        Testing::fuzzFinding(kEntry, "loaded events read back otherwise", QString::number(events.size()));
    return 0;
}
