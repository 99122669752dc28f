// Fuzz entry point of the instrument event log: any compound file either opens as a log or is
// refused; a log that opens lists every event its header counts, takes one more event, and the
// next reader lists that event last.
#include "Spectro/Instruments/InstrumentBar/EventLog.h"

#include <QtGlobal>

#include <cstdint>
#include <cstdlib>

namespace {

constexpr DWORD kMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE | STGM_TRANSACTED;

void quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// The events in file order; false when one of the counted events cannot be read.
bool listAll(InstrumentBar::CEventLog& log, QList<InstrumentBar::EVENT_LOG_ENTRY>& events)
{
    InstrumentBar::CEventLogIterator it(&log);
    InstrumentBar::EVENT_LOG_ENTRY e;
    while (it.Next(e))
        events.append(e);
    return events.size() == log.GetCount();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool silenced = (qInstallMessageHandler(quiet), true);
    (void)silenced;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    ComPtr<ILockBytes> lb;
    CreateILockBytesOnHGlobal(&bytes, TRUE, lb.put());
    ComPtr<IStorage> root;
    if (FAILED(StgOpenStorageOnILockBytes(lb.get(), nullptr, kMode, nullptr, 0, root.put())))
        return 0;
    const QDateTime when(QDate(2026, 12, 13), QTime(10, 30));
    LONG added = 0;
    qsizetype before = 0;
    {
        InstrumentBar::CEventLog log;
        if (!log.Open(root.get()))
            return 0;
        QList<InstrumentBar::EVENT_LOG_ENTRY> events;
        check(listAll(log, events));
        before = events.size();
        added = log.AddEvent(when, 2, QStringLiteral("fuzz"), QStringLiteral("appended"));
        if (added == 0)
            return 0; // the storage refused the write: nothing changed
        check(log.GetCount() == before + 1);
    }
    InstrumentBar::CEventLog again;
    check(again.Open(root.get()));
    QList<InstrumentBar::EVENT_LOG_ENTRY> events;
    check(listAll(again, events));
    check(events.size() == before + 1 && events.last().number == added &&
          events.last().description == QStringLiteral("appended"));
    return 0;
}
