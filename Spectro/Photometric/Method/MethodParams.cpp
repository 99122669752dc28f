/*
 * Keeps the change-tracking state shared by kinds and list entries, and carries records between
 * archives and storage streams. A write creates the named stream, wraps it in an archive, runs the
 * caller's body and commits; a read opens the stream and runs the body on it. A CArchiveException
 * from the body is caught there and becomes a result code plus an entry in MethodStorageProblem.
 * Values are stored without tags, so each Store function and its Load partner must keep the same
 * order.
 */
#include "Spectro/Photometric/Method/MethodParams.h"

namespace Photometric {

HRESULT MethodStorageProblem::set(HRESULT failure, const QString& where, const QString& why)
{
    // A later failure is still returned but leaves the record alone, so code and the returned
    // value can differ.
    if (!failed()) {
        code = failure;
        element = where;
        detail = why.isEmpty() ? StorageErrorText(failure) : why;
    }
    return failure;
}

void MethodStorageProblem::prefix(const QString& parent)
{
    // It does not look at code, so call it only after a failure; with an empty element the path is
    // the parent alone, without a slash.
    element = element.isEmpty() ? parent : parent + u'/' + element;
}

CMethodParams::CMethodParams() = default;
CMethodParams::~CMethodParams() = default;

CMethodParams::CMethodParams(const CMethodParams& other) : CObject()
{
    *this = other;
}

CMethodParams& CMethodParams::operator=(const CMethodParams& o)
{
    // m_problem is not copied: it belongs to this object's own storage calls.
    Shown = o.Shown;
    ReadOnly = o.ReadOnly;
    Changed = o.Changed;
    Pending = o.Pending;
    Deleted = o.Deleted;
    Marked = o.Marked;
    Modified = o.Modified;
    ReferenceCount = o.ReferenceCount;
    CommonSetting = o.CommonSetting;
    LastChange = o.LastChange;
    StandardsOnly = o.StandardsOnly;
    ItemName = o.ItemName;
    Committed = o.Committed;
    return *this;
}

void CMethodParams::StoreHeader(CArchive& ar)
{
    Modified = Changed = Deleted = Marked = Pending = 0;
    // The positions are those ApplyHeader uses: Shown is value 0, ReferenceCount 6 and Pending 8.
    ar << qint32(Shown) << qint32(ReadOnly) << qint32(Modified) << qint32(Changed) << qint32(Deleted)
       << qint32(Marked) << qint32(ReferenceCount) << qint32(CommonSetting) << qint32(Pending);
}

CMethodParams::Header CMethodParams::LoadHeader(CArchive& ar)
{
    // Touches no member, so a derived Serialize can read the rest of its record before applying
    // the header.
    Header h;
    for (qint32& v : h.values)
        ar >> v;
    return h;
}

void CMethodParams::ApplyHeader(const Header& h)
{
    Shown = h.values[0];
    ReadOnly = h.values[1];
    Modified = h.values[2];
    Changed = h.values[3];
    Deleted = h.values[4];
    Marked = h.values[5];
    ReferenceCount = h.values[6];
    CommonSetting = h.values[7];
    Pending = h.values[8];
}

void CMethodParams::Serialize(CArchive& ar)
{
    if (ar.IsStoring())
        StoreHeader(ar);
    else
        ApplyHeader(LoadHeader(ar));
}

HRESULT CMethodParams::WriteToStorage(IStorage*)
{
    return S_OK;
}

HRESULT CMethodParams::ReadFromStorage(IStorage*)
{
    return S_OK;
}

void CMethodParams::SetState(int active)
{
    // SetState(0) leaves Deleted at 1 with Changed and Pending at 0, whereas SetDeletedState(1)
    // sets all three to 1.
    Changed = Pending = active;
    Deleted = !active;
}

void CMethodParams::SetDeletedState(int deleted)
{
    Deleted = Changed = Pending = deleted;
}

void CMethodParams::SetLastChange(const QString& description)
{
    LastChange.SetDescription(description);
    LastChange.SetDateTimeNow();
}

void CMethodParams::SetLastChangeEntry(const QString& description, const QString& user,
                                       const QString& dateTime)
{
    LastChange = CHistoryData(description, user, dateTime);
}

void CMethodParams::StoreLastChange(CArchive& ar) const
{
    // History records use the same order: description, user, date and time.
    ar << LastChange.GetDescription() << LastChange.GetUser() << LastChange.GetDateTime();
}

CHistoryData CMethodParams::LoadLastChange(CArchive& ar)
{
    QString description, user, dateTime;
    ar >> description >> user >> dateTime;
    return CHistoryData(description, user, dateTime);
}

HRESULT CMethodParams::WriteStream(IStorage* storage, const QString& name,
                                   const std::function<void(CArchive&)>& body, HRESULT creationFailure)
{
    return WriteMethodStream(storage, name, body, m_problem, creationFailure);
}

HRESULT CMethodParams::ReadStream(IStorage* storage, const QString& name,
                                  const std::function<void(CArchive&)>& body)
{
    return ReadMethodStream(storage, name, body, m_problem);
}

HRESULT WriteMethodStream(IStorage* storage, const QString& name, const std::function<void(CArchive&)>& body,
                          MethodStorageProblem& problem, HRESULT creationFailure)
{
    ComPtr<IStream> stream;
    const HRESULT hr = storage->CreateStream(olestr(name), kCreateMode, 0, 0, stream.put());
    if (FAILED(hr) || !stream)
        return problem.set(creationFailure == S_OK && FAILED(hr) ? hr : STG_E_WRITEFAULT, name,
                           StorageErrorText(hr));
    try {
        CArchive ar(stream.get(), CArchive::store);
        body(ar);
        // Closed inside the try, so that an exception from Close is recorded as well.
        ar.Close();
    } catch (const CArchiveException& e) {
        // The code falls back to STG_E_WRITEFAULT when the exception carries no failure code, so a
        // caught exception is not answered with success.
        return problem.set(FAILED(e.m_hr) ? e.m_hr : STG_E_WRITEFAULT, name, e.message());
    }
    // Commit comes after Close, once the archive has handed over its bytes; if it fails, the write
    // fails.
    const HRESULT committed = stream->Commit(STGC_DEFAULT);
    if (FAILED(committed))
        return problem.set(committed, name);
    return S_OK;
}

HRESULT ReadMethodStream(IStorage* storage, const QString& name, const std::function<void(CArchive&)>& body,
                         MethodStorageProblem& problem)
{
    ComPtr<IStream> stream;
    if (FAILED(storage->OpenStream(olestr(name), nullptr, kOpenMode, 0, stream.put())) || !stream)
        return problem.set(STG_E_READFAULT, name, QStringLiteral("the stream is missing"));
    try {
        CArchive ar(stream.get(), CArchive::load);
        body(ar);
    } catch (const CArchiveException& e) {
        return problem.set(STG_E_READFAULT, name, e.message());
    }
    return S_OK;
}

quint32 ReadBoundedCount(CArchive& ar, quint64 minBytes, const char* what)
{
    qint32 count = 0;
    ar >> count;
    // Tested while still signed: cast to quint64 first, -1 would become 18446744073709551615.
    if (count < 0)
        ar.ThrowError(CArchiveException::badIndex,
                      QStringLiteral("%1 of %2").arg(QLatin1String(what)).arg(count));
    ar.CheckCount(quint64(count), minBytes, what);
    return quint32(count);
}

void StoreTexts(CArchive& ar, const QStringList& texts)
{
    ar << qint32(texts.size());
    for (const QString& text : texts)
        ar << text;
}

QStringList LoadTexts(CArchive& ar)
{
    const quint32 count = ReadBoundedCount(ar, 1, "a count of texts");
    QStringList texts; // grown as texts arrive: a count alone never sizes memory
    for (quint32 i = 0; i < count; ++i) {
        QString text;
        ar >> text;
        texts << text;
    }
    return texts;
}

void StoreHistory(CArchive& ar, const std::vector<CHistoryData>& entries)
{
    ar << qint32(entries.size());
    for (const CHistoryData& e : entries)
        ar << e.GetDescription() << e.GetUser() << e.GetDateTime();
}

std::vector<CHistoryData> LoadHistory(CArchive& ar)
{
    // Each record has three texts of at least one byte, so a count of 10 needs at least 30 bytes
    // left.
    const quint32 count = ReadBoundedCount(ar, 3, "a count of history entries");
    std::vector<CHistoryData> entries;
    for (quint32 i = 0; i < count; ++i) {
        QString description, user, dateTime;
        ar >> description >> user >> dateTime;
        entries.emplace_back(description, user, dateTime);
    }
    return entries;
}

void MarkEntryDeleted(CMethodEntry& entry)
{
    // "WL500.0" becomes "//##WL500.0", so FindEntry no longer matches the old name and a new entry
    // can use it. A second call would add a second prefix.
    entry.SetDeletedState(1);
    entry.Name = kDeletedPrefix + entry.Name;
}

} // namespace Photometric

namespace Photometric {

void SkipHistory(CArchive& ar)
{
    const quint32 count = ReadBoundedCount(ar, 3, "a count of history entries");
    QString text;
    // Three texts a record: a count of 2 reads 6.
    for (quint32 i = 0; i < 3 * count; ++i)
        ar >> text;
}

} // namespace Photometric
