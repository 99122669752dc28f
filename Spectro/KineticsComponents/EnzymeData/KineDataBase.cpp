/*
 * Keeps what the data sets have in common: a header of name, creation time, user texts, software
 * names and key/value pairs, and a history of events. Loading goes in two steps: a const reader
 * fills a separate HeaderPart or event list, and only then is the set changed, so an exception
 * while reading leaves it as it was. Which header items are read depends on the version callback,
 * which must be in place before a header is loaded. The history lives in a storage of its own,
 * with separate streams for version, count and events.
 */
#include "Spectro/KineticsComponents/EnzymeData/KineDataBase.h"

#include "Spectro/KineticsComponents/EnzymeData/EnzymeStrings.h"
#include "Spectro/KineticsComponents/EnzymeData/HeaderPart.h"
#include "Spectro/KineticsComponents/EnzymeData/KineVersionCB.h"
#include "Spectro/KineticsComponents/EnzymeData/StorageElements.h"

#include <algorithm>

using namespace EnzymeData;

IMPLEMENT_DYNAMIC(CKineDataBase, CObject)

CKineDataBase::CKineDataBase()
{
    // Unset until the owner gives the creation time.
    m_creationTime.SetStatus(TevUtil::CIntlDateTime::invalid);
}

CKineDataBase::~CKineDataBase() = default;

void CKineDataBase::SetUserInformation(TevUtil::CIntlDateTime time, const QString& text1,
                                       const QString& text2, const QString& text3, int number)
{
    m_creationTime = time;
    m_strUserText1 = text1;
    m_strUserText2 = text2;
    m_strUserText3 = text3;
    m_nUserNumber = number;
}

void CKineDataBase::GetUserInformation(TevUtil::CIntlDateTime& time, QString& text1, QString& text2,
                                       QString& text3, int& number) const
{
    time = m_creationTime;
    text1 = m_strUserText1;
    text2 = m_strUserText2;
    text3 = m_strUserText3;
    number = m_nUserNumber;
}

// Stores the event as given and assigns no id; a caller wanting an unused one asks
// GetNextHistoryID before adding.
int CKineDataBase::AddHistoryEvent(const Spectrum::CHistoryEvent& event)
{
    m_history.append(event);
    return 1;
}

int CKineDataBase::GetHistoryEvent(int index, Spectrum::CHistoryEvent* out) const
{
    // Index and pointer are both checked before the copy, so a refused call leaves the caller's
    // event untouched.
    if (index < 0 || index >= m_history.size() || !out)
        return 0;
    *out = m_history[index];
    return 1;
}

long CKineDataBase::GetNextHistoryID() const
{
    // The largest id + 1 rather than the count: a loaded or appended history may have gaps, and
    // the next event must not repeat an id.
    long next = 0;
    // Ids 0, 2 and 3 give 4, where the count of 3 would repeat an id; an empty history gives 0.
    for (const Spectrum::CHistoryEvent& e : m_history)
        next = std::max(next, long(e.m_nNumber) + 1);
    return next;
}

// Replaces the header and the history instead of merging them. The dirty flag is taken from the
// source, so assigning does not itself mark the set as changed, and the version callback
// m_pVersion stays the target's own.
CKineDataBase& CKineDataBase::operator=(const CKineDataBase& other)
{
    if (this == &other)
        return *this;
    m_strDataSetName = other.m_strDataSetName;
    m_creationTime = other.m_creationTime;
    m_strUserText1 = other.m_strUserText1;
    m_strUserText2 = other.m_strUserText2;
    m_strUserText3 = other.m_strUserText3;
    m_nUserNumber = other.m_nUserNumber;
    m_nDataState = other.m_nDataState;
    m_nOwnerFlag = other.m_nOwnerFlag;
    m_strSoftwareName = other.m_strSoftwareName;
    m_strSoftwareVersion = other.m_strSoftwareVersion;
    m_strHeaderTextA = other.m_strHeaderTextA;
    m_strHeaderTextB = other.m_strHeaderTextB;
    m_pairKeys = other.m_pairKeys;
    m_pairValues = other.m_pairValues;
    m_history = other.m_history;
    m_nShow = other.m_nShow;
    m_nDirty = other.m_nDirty;
    return *this;
}

// Throws when no callback was given, because the header layout cannot be chosen without a version.
// Only reading needs this; writing uses the current layout.
DWORD CKineDataBase::FileFormatVersion() const
{
    if (!m_pVersion)
        throw CArchiveException(CArchiveException::genericException, m_strDataSetName,
                                QStringLiteral("no file format version was given for reading the header"));
    return m_pVersion->GetFileFormatVersion();
}

// Reads in exactly the order in which Serialize writes; the items carry no tags, so a change to
// one side must be matched in the other. Being const, it cannot alter the set halfway through a
// failing read.
HeaderPart CKineDataBase::ReadHeader(CArchive& ar) const
{
    HeaderPart part;
    ar >> part.name >> part.time >> part.text1 >> part.text2 >> part.text3;
    const DWORD version = FileFormatVersion();
    // Only the current version has the user number at this place. An older file gets 0, and a
    // newer one leaves it unset so that ApplyHeader keeps the set's number; in both cases the next
    // value read is the data state.
    if (version == kEnzymeFileFormatVersion) {
        qint32 number = 0;
        ar >> number;
        part.userNumber = number;
    } else if (version < kEnzymeFileFormatVersion) {
        part.userNumber = 0;
    }
    qint32 state = 0;
    ar >> state;
    part.dataState = state;
    const DWORD again = FileFormatVersion();
    if (again == kEnzymeFileFormatVersion) {
        part.rest = HeaderPart::Rest::read;
        qint32 owner = 0;
        ar >> owner >> part.softwareName >> part.softwareVersion >> part.textA >> part.textB;
        part.ownerFlag = owner;
        // The count comes from the file, so it is read through a bounded helper, given the least
        // size of a pair, before it drives the loop.
        const quint32 pairs = readBoundedCount(ar, kTextPairMinBytes, "text pairs");
        for (quint32 i = 0; i < pairs; ++i) {
            QString key, value;
            ar >> key >> value;
            part.keys.append(key);
            part.values.append(value);
        }
    } else if (again < kEnzymeFileFormatVersion) {
        part.rest = HeaderPart::Rest::defaults;
        part.softwareName = EnzymeStrings::text(EnzymeStrings::ProductName);
        part.softwareVersion = EnzymeStrings::text(EnzymeStrings::OlderVersion);
    }
    return part;
}

// Takes the part by rvalue and moves its strings out, so the caller must not use it afterwards.
// Name, time, texts and data state are replaced for every version; the rest follows the mode
// ReadHeader chose.
void CKineDataBase::ApplyHeader(HeaderPart&& part)
{
    m_strDataSetName = std::move(part.name);
    m_creationTime = part.time;
    m_strUserText1 = std::move(part.text1);
    m_strUserText2 = std::move(part.text2);
    m_strUserText3 = std::move(part.text3);
    if (part.userNumber)
        m_nUserNumber = *part.userNumber;
    m_nDataState = part.dataState;
    switch (part.rest) {
    case HeaderPart::Rest::read:
        m_nOwnerFlag = part.ownerFlag;
        m_strSoftwareName = std::move(part.softwareName);
        m_strSoftwareVersion = std::move(part.softwareVersion);
        m_strHeaderTextA = std::move(part.textA);
        m_strHeaderTextB = std::move(part.textB);
        m_pairKeys.append(part.keys);
        m_pairValues.append(part.values);
        break;
    case HeaderPart::Rest::defaults:
        m_nOwnerFlag = 0;
        m_strSoftwareName = std::move(part.softwareName);
        m_strSoftwareVersion = std::move(part.softwareVersion);
        m_strHeaderTextA.clear();
        m_strHeaderTextB.clear();
        m_pairKeys.clear();
        m_pairValues.clear();
        break;
    // A newer file's later items were not read, so the set's present values stand.
    case HeaderPart::Rest::keep:
        break;
    }
}

void CKineDataBase::Serialize(CArchive& ar)
{
    if (ar.IsLoading()) {
        ApplyHeader(ReadHeader(ar));
        return;
    }
    // Writes the current layout whatever version the set was loaded from. The integers are cast to
    // qint32 to fix their stored width, matching the qint32 variables they are read back into.
    ar << m_strDataSetName << m_creationTime << m_strUserText1 << m_strUserText2 << m_strUserText3
       << qint32(m_nUserNumber) << qint32(m_nDataState) << qint32(m_nOwnerFlag) << m_strSoftwareName
       << m_strSoftwareVersion << m_strHeaderTextA << m_strHeaderTextB;
    // Arrays of different lengths hold no usable pairs.
    const bool paired = m_pairKeys.size() == m_pairValues.size();
    ar << qint32(paired ? m_pairKeys.size() : 0);
    if (paired) {
        for (qsizetype i = 0; i < m_pairKeys.size(); ++i)
            ar << m_pairKeys[i] << m_pairValues[i];
    }
}

void CKineDataBase::SaveDataSetHdrInfo(const QString& streamName, IStorage* storage)
{
    // The header form, not a data set's own Serialize (its single-stream form).
    writeStream(storage, streamName, [this](CArchive& ar) { CKineDataBase::Serialize(ar); });
}

void CKineDataBase::LoadDataSetHdrInfo(const QString& streamName, IStorage* storage)
{
    // The part is filled inside the callback but applied only after readStream has returned, so a
    // header that throws midway changes nothing.
    HeaderPart part;
    readStream(storage, streamName, [&](CArchive& ar) { part = ReadHeader(ar); });
    ApplyHeader(std::move(part));
}

// Writes three streams into a storage of their own: version, count, events. The count has to be
// stored because the event stream holds the events back to back with no end mark.
void CKineDataBase::SaveDataSetHistory(const QString& storageName, IStorage* storage)
{
    ComPtr<IStorage> history = createStorage(storage, storageName);
    writeStream(history.get(), m_strHistoryVersionStream, [this](CArchive& ar) { ar << m_fHistoryVersion; });
    writeStream(history.get(), m_strHistoryHeaderStream,
                [this](CArchive& ar) { ar << qint32(m_history.size()); });
    writeStream(history.get(), m_strHistoryStream, [this](CArchive& ar) {
        // Each event is copied first, so Serialize works on the copy and not on the held history.
        for (Spectrum::CHistoryEvent e : m_history)
            e.Serialize(ar);
    });
}

// Returns the events without touching the set, which lets a caller finish its other reading before
// applying them. The order matters: the count must be known before the event stream is opened.
QList<Spectrum::CHistoryEvent> CKineDataBase::ReadHistory(const QString& storageName, IStorage* storage) const
{
    ComPtr<IStorage> history = openStorage(storage, storageName);
    readStreamIfThere(history.get(), m_strHistoryVersionStream, [](CArchive& ar) {
        float version = 0;
        ar >> version; // not looked at
    });
    qint32 count = 0;
    // Without a count stream the history reads as empty. A missing event stream also gives an
    // empty list, whatever the count says.
    if (!readStreamIfThere(history.get(), m_strHistoryHeaderStream, [&](CArchive& ar) { ar >> count; }))
        return {};
    QList<Spectrum::CHistoryEvent> events;
    readStreamIfThere(history.get(), m_strHistoryStream, [&](CArchive& ar) {
        // Tested before the cast to quint64 below, which would turn -1 into 18446744073709551615.
        if (count < 0)
            ar.ThrowError(CArchiveException::genericException,
                          QStringLiteral("a negative count of history events"));
        // Checked ahead of reserve, so a damaged count is not used to request memory before it has
        // been tested against the least size of an event.
        ar.CheckCount(quint64(count), kHistoryEventMinBytes, "history events");
        events.reserve(count);
        for (qint32 i = 0; i < count; ++i) {
            Spectrum::CHistoryEvent e;
            e.Serialize(ar);
            events.append(std::move(e));
        }
    });
    return events;
}

void CKineDataBase::LoadDataSetHistory(const QString& storageName, IStorage* storage)
{
    AppendHistory(ReadHistory(storageName, storage));
}
