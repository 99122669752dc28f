// An instrument's event log: the dated events of its history in a compound file, with the layout
//
//   "EventLog"                 storage
//     "Version"                stream: length byte 8, "EventLog", 32-bit 1 (13 bytes)
//     "Header"                 stream: 32-bit event count, 32-bit number of the last event added
//     "Events"                 stream: 72-byte records in the order they were added
//     "Descriptions"           storage: one stream per event, named by its number ("17")
//
// Record (little endian): 0 number, 4 reserved, 8 OLE date (local time), 16 category, 20 user
// (UTF-8, zero-terminated, at most 49 bytes cut on a character boundary), 70 reserved.
//
// Every change (an event added, the log cleared) is all or nothing: its writes are committed
// together through the parent storage, or reverted together when one of them fails. The parent
// is the root of the file, opened transacted, so that a failure leaves the file as it was. The
// log and its iterators belong to the user-interface thread.
#pragma once

#include "Platform/Storage/Storage.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <set>

namespace InstrumentBar {

struct EVENT_LOG_ENTRY {
    LONG number = 0;
    QDateTime time;
    LONG category = 0;
    QString user;
    QString description;
};

class CEventLogIterator;

class CEventLog {
public:
    static constexpr int kRecordSize = 72;
    static constexpr int kUserSize = 50; // the field, with its terminating zero

    CEventLog() = default;
    ~CEventLog();
    CEventLog(const CEventLog&) = delete;
    CEventLog& operator=(const CEventLog&) = delete;

    // Opens the "EventLog" storage of parent; fails when it is missing, damaged (its records or
    // descriptions disagree with its header) or of another version, or when this log is already
    // open.
    bool Open(IStorage* parent);
    // Creates it (fails when it exists) and commits the empty log.
    bool Create(IStorage* parent);
    // The new event's number, or 0 when nothing was added (also when the numbers are used up).
    // The record goes where the header's count puts it.
    LONG AddEvent(const QDateTime& time, LONG category, const QString& user, const QString& description);
    // Removes every event; numbering goes on after the last one.
    bool Clear();
    LONG GetCount() const { return m_open ? m_count : -1; }
    bool IsOpen() const { return m_open; }

    // For tests: the n-th element write from now fails (0: none fails).
    void failWriteAfter(int n) { m_failAfter = n; }

private:
    friend class CEventLogIterator;
    bool ReadHeader();
    bool RecordsAgreeWithHeader() const;
    bool WriteNewHeader();
    bool WriteAll(IStream* stream, const QByteArray& bytes, LONGLONG offset);
    bool Finish(bool ok);
    void Release();
    void MarkChanged();

    ComPtr<IStorage> m_parent, m_log, m_descriptions;
    ComPtr<IStream> m_events, m_header;
    LONG m_count = 0, m_last = 0;
    bool m_open = false;
    int m_failAfter = 0;
    std::set<CEventLogIterator*> m_iterators;
};

// Reads a log's events in file order. Its callback is called once, at the first change of the
// log after the iterator was made.
class CEventLogIterator {
public:
    explicit CEventLogIterator(CEventLog* log, std::function<void()> changed = {});
    ~CEventLogIterator();
    CEventLogIterator(const CEventLogIterator&) = delete;
    CEventLogIterator& operator=(const CEventLogIterator&) = delete;

    bool Next(EVENT_LOG_ENTRY& entry);

private:
    friend class CEventLog;
    void MarkChanged();

    CEventLog* m_log;
    ComPtr<IStream> m_events;
    LONG m_position = 0; // -1 after the last event
    bool m_changed = false;
    std::function<void()> m_callback;
};

} // namespace InstrumentBar
