/*
 * Writes a history to a host's storage, reads it back and works out the order of its rows.
 * SaveHistory() and LoadHistory() mirror each other: the count has its own stream, and the records
 * sit in a nested storage made only when there are events. WriteHistoryEvent() and
 * ReadHistoryEvent() must keep the same fields in the same order, or stored histories no longer
 * read. Both storage functions turn archive exceptions into result codes. RowOrder() sorts indexes
 * and leaves the events where they are.
 */
#include "Report/History/HistoryStore.h"

#include "Platform/Archive/Archive.h"

#include <algorithm>
#include <numeric>

namespace History {

namespace {

const QString kData = QStringLiteral("HistoryData.1");
const QString kHeader = QStringLiteral("HistoryEventHeader.1");
const QString kEvents = QStringLiteral("Event%1.1").arg(1);
const QString kEventStream = QStringLiteral("HistoryEvent.1");
// Status, date, number, source and two one-byte string prefixes.
constexpr quint64 kMinRecord = 4 + 8 + 4 + 4 + 1 + 1;
constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kRead = STGM_READ | STGM_SHARE_EXCLUSIVE;

// A number in a cell's text, compared as a number; the text otherwise.
int compareTexts(const QString& a, const QString& b)
{
    bool aNumber = false, bNumber = false;
    const double x = a.toDouble(&aNumber), y = b.toDouble(&bNumber);
    // "9" comes before "10" because both are numbers; "9 nm" and "10 nm" are not, and compare as
    // text.
    if (aNumber && bNumber)
        return x < y ? -1 : x > y ? 1 : 0;
    return a.localeAwareCompare(b);
}

} // namespace

void WriteHistoryEvent(CArchive& ar, const Spectrum::CHistoryEvent& event)
{
    ar << event.m_time << qint32(event.m_nNumber) << qint32(event.m_nSource) << event.m_strDescription
       << event.m_strUser;
}

Spectrum::CHistoryEvent ReadHistoryEvent(CArchive& ar)
{
    Spectrum::CHistoryEvent event;
    // Read through 32-bit locals, matching the casts in WriteHistoryEvent(), so the stored size
    // does not depend on the field types.
    qint32 number = 0, source = 0;
    ar >> event.m_time >> number >> source >> event.m_strDescription >> event.m_strUser;
    event.m_nNumber = number;
    event.m_nSource = source;
    return event;
}

HRESULT SaveHistory(IStorage* storage, const Spectrum::CHistoryEventArray& events)
{
    ComPtr<IStorage> data;
    if (const HRESULT hr = storage->CreateStorage(olestr(kData), kCreate, 0, 0, data.put()); FAILED(hr))
        return hr;
    try {
        ComPtr<IStream> header;
        if (FAILED(data->CreateStream(olestr(kHeader), kCreate, 0, 0, header.put())))
            return STG_E_WRITEFAULT;
        CArchive count(header.get(), CArchive::store, kHeader);
        count << qint32(events.size());
        count.Close();
        // The count alone makes a complete empty history; LoadHistory() looks for the event
        // storage only when the count is above zero.
        if (events.isEmpty())
            return S_OK;
        ComPtr<IStorage> eventStorage;
        if (const HRESULT hr = data->CreateStorage(olestr(kEvents), kCreate, 0, 0, eventStorage.put());
            FAILED(hr))
            return hr;
        ComPtr<IStream> stream;
        if (FAILED(eventStorage->CreateStream(olestr(kEventStream), kCreate, 0, 0, stream.put())))
            return STG_E_WRITEFAULT;
        CArchive ar(stream.get(), CArchive::store, kEventStream);
        for (const Spectrum::CHistoryEvent& event : events)
            WriteHistoryEvent(ar, event);
        // Closed inside the try block, so that an error in writing out buffered records is still
        // caught and reported.
        ar.Close();
    } catch (const CArchiveException&) {
        return STG_E_WRITEFAULT;
    }
    return S_OK;
}

HRESULT LoadHistory(IStorage* storage, Spectrum::CHistoryEventArray& events)
{
    ComPtr<IStorage> data;
    ComPtr<IStream> header;
    if (FAILED(storage->OpenStorage(olestr(kData), nullptr, kRead, nullptr, 0, data.put())) ||
        FAILED(data->OpenStream(olestr(kHeader), nullptr, kRead, 0, header.put())))
        return STG_E_FILENOTFOUND;
    try {
        CArchive count(header.get(), CArchive::load, kHeader);
        qint32 n = 0;
        count >> n;
        // Must come before the cast to unsigned below, where -1 would become a huge count.
        if (n < 0)
            count.ThrowError(CArchiveException::badIndex, QStringLiteral("a negative event count"));
        Spectrum::CHistoryEventArray read;
        if (n > 0) {
            ComPtr<IStorage> eventStorage;
            ComPtr<IStream> stream;
            if (FAILED(data->OpenStorage(olestr(kEvents), nullptr, kRead, nullptr, 0, eventStorage.put())) ||
                FAILED(eventStorage->OpenStream(olestr(kEventStream), nullptr, kRead, 0, stream.put())))
                return STG_E_FILENOTFOUND;
            CArchive ar(stream.get(), CArchive::load, kEventStream);
            // Checked before reserve(), so a damaged count cannot ask for memory out of proportion
            // to the stream: at 22 bytes a record, 220 bytes left allow at most 10 events.
            ar.CheckCount(quint64(n), kMinRecord, "the history's events");
            read.reserve(n);
            for (qint32 i = 0; i < n; ++i)
                read.append(ReadHistoryEvent(ar));
        }
        // Reached only when all records were read; each earlier exit leaves the caller's events as
        // they were.
        events = std::move(read);
    } catch (const CArchiveException&) {
        return STG_E_READFAULT;
    }
    return S_OK;
}

QList<int> RowOrder(const Spectrum::CHistoryEventArray& events, int column, bool descending)
{
    QList<int> order(events.size());
    std::iota(order.begin(), order.end(), 0);
    auto compare = [&](int a, int b) {
        const Spectrum::CHistoryEvent& x = events[a];
        const Spectrum::CHistoryEvent& y = events[b];
        switch (column) {
        case ColumnDateTime:
            return DATE(x.m_time) < DATE(y.m_time) ? -1 : DATE(x.m_time) > DATE(y.m_time) ? 1 : 0;
        case ColumnUser:
            return compareTexts(x.m_strUser, y.m_strUser);
        // A column other than date or user sorts by description.
        default:
            return compareTexts(x.m_strDescription, y.m_strDescription);
        }
    };
    // Descending swaps the arguments instead of turning the finished list round, so events that
    // compare equal keep their stored order in both directions.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return descending ? compare(b, a) < 0 : compare(a, b) < 0; });
    return order;
}

} // namespace History
