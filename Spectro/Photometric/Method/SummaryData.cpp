/*
 * Stores and reloads two small method records, the sample-preparation text and the summary, each
 * as one data stream in the given storage. The storage methods clear the last problem, check the
 * pointer and pass an archive to Serialize, which handles both directions. Its reading order must
 * therefore match its writing order field by field.
 */
#include "Spectro/Photometric/Method/SummaryData.h"

#include "Container/Glue/TEVContainerUtl.h"

namespace Photometric {

// ---- sample preparation ----

void CSamplePrepData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        StoreHeader(ar);
        ar << Text;
        StoreHistory(ar, History);
        return;
    }
    // Reads into locals and assigns at the end, so a read that throws part-way leaves Text as it
    // was.
    const Header header = LoadHeader(ar);
    QString text;
    ar >> text;
    SkipHistory(ar);
    ApplyHeader(header);
    Text = text;
}

HRESULT CSamplePrepData::WriteToStorage(IStorage* storage)
{
    m_problem.clear();
    if (!storage)
        return m_problem.set(STG_E_INVALIDPOINTER, {});
    return WriteStream(storage, kDataStream, [this](CArchive& ar) { Serialize(ar); });
}

HRESULT CSamplePrepData::ReadFromStorage(IStorage* storage)
{
    m_problem.clear();
    if (!storage)
        return m_problem.set(STG_E_INVALIDPOINTER, {});
    return ReadStream(storage, kDataStream, [this](CArchive& ar) { Serialize(ar); });
}

// ---- summary ----

CSummaryData::CSummaryData() : Created(TevUtil::CIntlDateTime::GetCurrentTime())
{
    TEVGetRegisteredUserInfo(Analyst, Company);
    ComPtr<ITEVContainer> container = ComPtr<ITEVContainer>::attach(TEVGetContainer());
    LONG security = 0;
    // Without a container, or when the query fails or yields 0, Analyst stays the registered user.
    if (container && SUCCEEDED(container->GetAmbientProperty(TEV_AMBIENT_SECURITY_ENABLE, 11, &security)) &&
        security)
        Analyst = GetCurrentUserName(); // nobody logged in: no analyst
}

QString CSummaryData::GetCreatedTime() const
{
    return Created.TimeFormat();
}

QString CSummaryData::GetCreatedDate() const
{
    return Created.DateFormat();
}

void CSummaryData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        StoreHeader(ar);
        // Time goes before date here and in the reading below, while ParseDateAndTime takes the
        // date first.
        ar << Note << Title << GetCreatedTime() << GetCreatedDate() << Analyst << Company << Comments
           << Created;
        return;
    }
    const Header header = LoadHeader(ar);
    QString note, title, time, date, analyst, company, comments;
    ar >> note >> title >> time >> date >> analyst >> company >> comments;
    TevUtil::CIntlDateTime created;
    // FileFormatVersion must be set before the read: 0x120 takes Created from the stream, 0x110
    // would have it parsed from the texts.
    if (FileFormatVersion == kCurrentFileFormatVersion)
        ar >> created;
    else
        ParseDateAndTime(date, time, created);
    ApplyHeader(header);
    Note = note;
    Title = title;
    // Kept for information only: storing builds both texts from Created again.
    TimeText = time;
    DateText = date;
    Analyst = analyst;
    Company = company;
    Comments = comments;
    Created = created;
}

// The failure value 1 passes SUCCEEDED, so callers compare the result with 0.
HRESULT CSummaryData::WriteToStorage(IStorage* storage)
{
    m_problem.clear();
    if (!storage) {
        m_problem.set(STG_E_INVALIDPOINTER, {});
        return 1;
    }
    return FAILED(WriteStream(storage, kDataStream, [this](CArchive& ar) { Serialize(ar); })) ? 1 : 0;
}

HRESULT CSummaryData::ReadFromStorage(IStorage* storage)
{
    m_problem.clear();
    if (!storage) {
        m_problem.set(STG_E_INVALIDPOINTER, {});
        return 1;
    }
    return FAILED(ReadStream(storage, kDataStream, [this](CArchive& ar) { Serialize(ar); })) ? 1 : 0;
}

} // namespace Photometric
