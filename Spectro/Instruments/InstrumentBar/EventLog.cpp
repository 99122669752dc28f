/*
 * Stores dated events in an instrument's compound file and reads them back in order. CEventLog
 * holds the open storages and streams together with the header's count and last number. A change
 * writes its streams, then goes through Finish, which commits or reverts at the parent; after a
 * commit the counters advance and the registered iterators are told. CEventLogIterator walks the
 * records through its own clone of the event stream. Open or Create has to succeed before an event
 * can be added or read.
 */
#include "Spectro/Instruments/InstrumentBar/EventLog.h"

#include "Platform/Com/Automation.h"

#include <QSet>
#include <QtEndian>

#include <cstring>
#include <limits>

namespace InstrumentBar {

namespace {

const QString kLog = QStringLiteral("EventLog");
const QString kVersion = QStringLiteral("Version");
const QString kHeader = QStringLiteral("Header");
const QString kEvents = QStringLiteral("Events");
const QString kDescriptions = QStringLiteral("Descriptions");
const QByteArray kVersionText = QByteArrayLiteral("EventLog");
constexpr qint32 kVersionNumber = 1;

// Elements inside a compound file can only be opened with exclusive sharing, so a stream held open
// here cannot be opened a second time; the iterators therefore work on a clone, which has its own
// position.
constexpr DWORD kElementMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// Returns the whole stream, or an empty array when it is over 64 MB or a call fails. Callers
// cannot tell a failure from an empty stream: the version comparison and the header's size test
// then refuse the log, while a description just reads as empty.
QByteArray readAll(IStream* stream)
{
    STATSTG st;
    if (FAILED(stream->Stat(&st, STATFLAG_NONAME)) || st.cbSize.QuadPart > 64u * 1024 * 1024)
        return {};
    QByteArray bytes(qsizetype(st.cbSize.QuadPart), '\0');
    ULONG read = 0;
    if (FAILED(stream->Seek(makeLargeInteger(0), STREAM_SEEK_SET, nullptr)) ||
        FAILED(stream->Read(bytes.data(), ULONG(bytes.size()), &read)) || read != ULONG(bytes.size()))
        return {};
    return bytes;
}

QByteArray versionBytes()
{
    QByteArray v;
    v.append(char(kVersionText.size()));
    v.append(kVersionText);
    char n[4];
    qToLittleEndian<qint32>(kVersionNumber, n);
    v.append(n, 4);
    return v;
}

QByteArray headerBytes(LONG count, LONG last)
{
    char b[8];
    qToLittleEndian<qint32>(qint32(count), b);
    qToLittleEndian<qint32>(qint32(last), b + 4);
    return QByteArray(b, 8);
}

QString numberName(LONG number)
{
    return QString::number(number);
}

} // namespace

CEventLog::~CEventLog()
{
    // Iterators may outlive the log: with a null m_log their Next returns false and their
    // destructors do not reach into the destroyed set.
    for (CEventLogIterator* it : m_iterators)
        it->m_log = nullptr;
    Release();
}

// Lets go of the elements before the storage that holds them. m_parent is kept, because Finish
// still needs it to revert and reopen, and the counters keep their values.
void CEventLog::Release()
{
    m_events.reset();
    m_header.reset();
    m_descriptions.reset();
    m_log.reset();
    m_open = false;
}

bool CEventLog::Open(IStorage* parent)
{
    if (m_open || !parent)
        return false;
    if (FAILED(parent->OpenStorage(olestr(kLog), nullptr, kElementMode, nullptr, 0, m_log.put())))
        return false;
    m_parent = parent;
    if (!ReadHeader()) {
        Release();
        return false;
    }
    m_open = true;
    return true;
}

bool CEventLog::ReadHeader()
{
    // A log without "Version" is accepted; one of another kind or version is not.
    ComPtr<IStream> version;
    if (SUCCEEDED(m_log->OpenStream(olestr(kVersion), nullptr, kElementMode, 0, version.put())) &&
        readAll(version.get()) != versionBytes())
        return false;
    if (FAILED(m_log->OpenStream(olestr(kHeader), nullptr, kElementMode, 0, m_header.put())) ||
        FAILED(m_log->OpenStorage(olestr(kDescriptions), nullptr, kElementMode, nullptr, 0, m_descriptions.put())) ||
        FAILED(m_log->OpenStream(olestr(kEvents), nullptr, kElementMode, 0, m_events.put())))
        return false;
    const QByteArray header = readAll(m_header.get());
    if (header.size() < 8)
        return false;
    m_count = qFromLittleEndian<qint32>(header.constData());
    m_last = qFromLittleEndian<qint32>(header.constData() + 4);
    // Numbering goes on after a clear, so the last number is never below the count; a log whose
    // last number is the largest can take no further event.
    if (m_count < 0 || m_last < m_count || m_last == std::numeric_limits<qint32>::max())
        return false;
    return RecordsAgreeWithHeader();
}

// Exactly count records, numbered upwards within 1..last, each with its description: anything
// else (bytes behind the records, a partial record, a lost description) means the header and
// the streams disagree, and an append would be hidden or shown in the wrong place.
bool CEventLog::RecordsAgreeWithHeader() const
{
    STATSTG st;
    if (FAILED(m_events->Stat(&st, STATFLAG_NONAME)) ||
        st.cbSize.QuadPart != ULONGLONG(m_count) * kRecordSize)
        return false;
    QSet<QString> described;
    ComPtr<IEnumSTATSTG> elements;
    if (FAILED(m_descriptions->EnumElements(0, nullptr, 0, elements.put())))
        return false;
    STATSTG element;
    while (elements->Next(1, &element, nullptr) == S_OK) {
        if (element.type == STGTY_STREAM)
            described.insert(statName(element));
        // The enumerator allocates a name for each element, storages included, so it is freed
        // outside the type test.
        FreeStatName(element);
    }
    if (FAILED(m_events->Seek(makeLargeInteger(0), STREAM_SEEK_SET, nullptr)))
        return false;
    qint32 previous = 0;
    char record[kRecordSize];
    for (LONG i = 0; i < m_count; ++i) {
        ULONG read = 0;
        if (FAILED(m_events->Read(record, sizeof record, &read)) || read != sizeof record)
            return false;
        const qint32 number = qFromLittleEndian<qint32>(record);
        // Gaps are fine: after a clear at number 7 the first record is 8, which passes with
        // previous 0 and last 8. A zero, repeated or falling number fails at the first comparison.
        if (number <= previous || number > m_last || !described.contains(numberName(number)))
            return false;
        previous = number;
    }
    return true;
}

bool CEventLog::Create(IStorage* parent)
{
    if (m_open || !parent)
        return false;
    if (FAILED(parent->CreateStorage(olestr(kLog), kElementMode | STGM_FAILIFTHERE, 0, 0, m_log.put())))
        return false;
    m_parent = parent;
    if (!Finish(WriteNewHeader())) {
        Release();
        return false;
    }
    m_count = m_last = 0;
    m_open = true;
    return true;
}

bool CEventLog::WriteNewHeader()
{
    ComPtr<IStream> version;
    return SUCCEEDED(m_log->CreateStream(olestr(kVersion), kElementMode | STGM_CREATE, 0, 0, version.put())) &&
           WriteAll(version.get(), versionBytes(), 0) &&
           SUCCEEDED(m_log->CreateStream(olestr(kHeader), kElementMode | STGM_CREATE, 0, 0, m_header.put())) &&
           SUCCEEDED(m_log->CreateStorage(olestr(kDescriptions), kElementMode | STGM_CREATE, 0, 0, m_descriptions.put())) &&
           SUCCEEDED(m_log->CreateStream(olestr(kEvents), kElementMode | STGM_CREATE, 0, 0, m_events.put())) &&
           WriteAll(m_header.get(), headerBytes(0, 0), 0);
}

bool CEventLog::WriteAll(IStream* stream, const QByteArray& bytes, LONGLONG offset)
{
    // With m_failAfter at 2 the first write passes (2 to 1), the second fails before touching the
    // stream (1 to 0), and later ones work again.
    if (m_failAfter > 0 && --m_failAfter == 0)
        return false;
    ULONG written = 0;
    return SUCCEEDED(stream->Seek(makeLargeInteger(offset), STREAM_SEEK_SET, nullptr)) &&
           SUCCEEDED(stream->Write(bytes.constData(), ULONG(bytes.size()), &written)) &&
           written == ULONG(bytes.size());
}

// Commits the writes of one change, or reverts them all and opens the log again as it was.
bool CEventLog::Finish(bool ok)
{
    // The elements are not transacted themselves, so their writes reach the parent directly and
    // become lasting only with this commit.
    if (ok && SUCCEEDED(m_parent->Commit(STGC_DEFAULT)))
        return true;
    const bool wasOpen = m_open;
    // Reverting a storage invalidates the elements opened from it, so they are released first and
    // opened anew. ReadHeader then also restores m_count and m_last from the reverted file; if
    // that fails the log ends closed and GetCount returns -1.
    Release();
    m_parent->Revert();
    if (wasOpen && SUCCEEDED(m_parent->OpenStorage(olestr(kLog), nullptr, kElementMode, nullptr, 0, m_log.put())) &&
        ReadHeader())
        m_open = true;
    else
        Release();
    return false;
}

LONG CEventLog::AddEvent(const QDateTime& time, LONG category, const QString& user, const QString& description)
{
    if (!m_open || m_last == std::numeric_limits<qint32>::max() ||
        m_count == std::numeric_limits<qint32>::max())
        return 0;
    // Numbers come from m_last and positions from m_count: cleared after event 7, the log writes
    // event 8 at offset 0.
    const LONG number = m_last + 1;
    QByteArray record(kRecordSize, '\0');
    qToLittleEndian<qint32>(qint32(number), record.data());
    DATE date = 0;
    DateFromQDateTime(time, date);
    qToLittleEndian<double>(date, record.data() + 8);
    qToLittleEndian<qint32>(qint32(category), record.data() + 16);
    QByteArray name = user.toUtf8();
    // Leaves the last byte of the field zero. 48 ASCII letters and a two-byte character make 50
    // bytes: n starts at 49, name[49] is a continuation byte, n drops to 48 and the whole
    // character is left out.
    qsizetype n = std::min<qsizetype>(name.size(), kUserSize - 1);
    if (n < name.size())
        while (n > 0 && (uchar(name[n]) & 0xC0) == 0x80)
            --n;
    std::memcpy(record.data() + 20, name.constData(), size_t(n));

    ComPtr<IStream> text;
    const bool ok = SUCCEEDED(m_descriptions->CreateStream(olestr(numberName(number)),
                                                           kElementMode | STGM_CREATE, 0, 0, text.put())) &&
                    WriteAll(text.get(), description.toUtf8(), 0) &&
                    WriteAll(m_events.get(), record, LONGLONG(m_count) * kRecordSize) &&
                    WriteAll(m_header.get(), headerBytes(m_count + 1, number), 0);
    text.reset();
    if (!Finish(ok))
        return 0;
    ++m_count;
    m_last = number;
    MarkChanged();
    return number;
}

bool CEventLog::Clear()
{
    if (!m_open)
        return false;
    bool ok = SUCCEEDED(m_events->SetSize(makeULargeInteger(0))) && WriteAll(m_header.get(), headerBytes(0, m_last), 0);
    if (ok) {
        // The pointer is given up before its storage is destroyed, and the same member takes the
        // new, empty one. This removes the descriptions in one step, without enumerating them.
        m_descriptions.reset();
        ok = SUCCEEDED(m_log->DestroyElement(olestr(kDescriptions))) &&
             SUCCEEDED(m_log->CreateStorage(olestr(kDescriptions), kElementMode | STGM_CREATE, 0, 0, m_descriptions.put()));
    }
    if (!Finish(ok))
        return false;
    m_count = 0;
    MarkChanged();
    return true;
}

void CEventLog::MarkChanged()
{
    for (CEventLogIterator* it : m_iterators)
        it->MarkChanged();
}

// ---- Iterator -------------------------------------------------------------------------------------

CEventLogIterator::CEventLogIterator(CEventLog* log, std::function<void()> changed)
    : m_log(log), m_callback(std::move(changed))
{
    if (!m_log)
        return;
    // Registered even when the log is closed; m_events then stays null and Next returns false for
    // good, also after the log is opened.
    m_log->m_iterators.insert(this);
    if (m_log->m_events)
        m_log->m_events->Clone(m_events.put());
}

CEventLogIterator::~CEventLogIterator()
{
    if (m_log)
        m_log->m_iterators.erase(this);
}

void CEventLogIterator::MarkChanged()
{
    if (m_changed)
        return;
    m_changed = true;
    if (m_callback)
        m_callback();
}

bool CEventLogIterator::Next(EVENT_LOG_ENTRY& entry)
{
    // An empty log returns here without moving m_position, so an iterator made on it can still
    // deliver events added later.
    if (m_position == -1 || !m_log || !m_log->m_open || m_log->m_count == 0 || !m_events)
        return false;
    // Two events give positions 1 and 2; the third call sees 3 > 2 and sets -1, after which the
    // iterator stays finished even when events are added. The position moves before the read, so a
    // record that cannot be read is passed over by the next call.
    if (++m_position > m_log->m_count) {
        m_position = -1;
        return false;
    }
    char record[CEventLog::kRecordSize];
    ULONG read = 0;
    if (FAILED(m_events->Seek(makeLargeInteger(LONGLONG(m_position - 1) * CEventLog::kRecordSize), STREAM_SEEK_SET,
                              nullptr)) ||
        FAILED(m_events->Read(record, sizeof record, &read)) || read != sizeof record)
        return false;
    entry.number = qFromLittleEndian<qint32>(record);
    QDateTime time;
    QDateTimeFromDate(qFromLittleEndian<double>(record + 8), time);
    entry.time = time;
    entry.category = qFromLittleEndian<qint32>(record + 16);
    entry.user = QString::fromUtf8(record + 20, qsizetype(strnlen(record + 20, CEventLog::kUserSize - 1)));
    ComPtr<IStream> text;
    if (FAILED(m_log->m_descriptions->OpenStream(olestr(QString::number(entry.number)), nullptr, kElementMode, 0,
                                                 text.put())))
        return false;
    entry.description = QString::fromUtf8(readAll(text.get()));
    return true;
}

} // namespace InstrumentBar
