/*
 * Builds, stores and restores the property record and its history. One routine, Serialize, holds
 * the stream layout for both directions; WriteToStorage and ReadFromStorage wrap it and deal with
 * its failures. A write appends its own history record first, so that the stream contains it,
 * while a read fills a copy and assigns it back only on success. FileFormatVersion must be set
 * before a read, because it decides how many fields are expected. Data from an older header
 * bypasses the stream and is put straight into the fields by ImportFromOldHeader.
 */
#include "Spectro/Photometric/Method/FileProperties.h"

#include "Common/TevUtil/TextFormat.h"
#include "Spectro/Photometric/Method/HistoryData.h"
#include "Spectro/Photometric/Method/MethodStrings.h"

#include <QFileInfo>

#include <algorithm>

namespace Photometric {

namespace {

using TevUtil::CIntlDateTime;

// A stored history record takes at least two empty texts and a date-time.
constexpr quint64 kMinHistoryRecordBytes = 1 + 1 + 4 + 8;
constexpr BYTE kOlderSeriesInstrument = 9;

QString dateAndTimeText(const CIntlDateTime& when)
{
    return when.DateFormat() + u' ' + when.TimeFormat();
}

// The count goes first, then the texts in list order; loadTexts relies on exactly this layout.
void storeTexts(CArchive& ar, const QStringList& texts)
{
    ar.WriteCount(quint32(texts.size()));
    for (const QString& text : texts)
        ar << text;
}

QStringList loadTexts(CArchive& ar)
{
    const quint32 count = ar.ReadCount(1);
    QStringList texts;
    for (quint32 i = 0; i < count; ++i) {
        QString text;
        ar >> text;
        texts << text;
    }
    return texts;
}

// The software that wrote a file of the earlier package, by the kind byte of its header.
UINT olderSoftware(BYTE kind, BYTE instrument)
{
    // Kind 12 alone looks at the instrument: with kOlderSeriesInstrument it gives
    // IDS_OLDER_SERIES, otherwise IDS_OLDER_PHOTOMETRIC. Kinds 5 to 11 and those above 12 fall
    // through to the general name at the end.
    if (kind < 3)
        return IDS_OLDER_SOFTWARE;
    if (kind == 3 || kind == 4)
        return IDS_OLDER_PHOTOMETRIC;
    if (kind == 12)
        return instrument == kOlderSeriesInstrument ? IDS_OLDER_SERIES : IDS_OLDER_PHOTOMETRIC;
    return IDS_OLDER_SOFTWARE;
}

} // namespace

CFilePropHistoryData::CFilePropHistoryData(QString description, QString user, const CIntlDateTime& timeStamp)
    : m_description(std::move(description)), m_user(std::move(user)), m_timeStamp(timeStamp)
{
}

QString CFilePropHistoryData::GetTimeText() const
{
    return dateAndTimeText(m_timeStamp);
}

// The time's number and its status must both match, so an invalid stamp differs from a valid one
// that holds the same number.
bool operator==(const CFilePropHistoryData& a, const CFilePropHistoryData& b)
{
    return a.m_description == b.m_description && a.m_user == b.m_user &&
           double(a.m_timeStamp) == double(b.m_timeStamp) &&
           a.m_timeStamp.GetStatus() == b.m_timeStamp.GetStatus();
}

// The order is part of the file format and must stay the same as in the extraction operator below.
CArchive& operator<<(CArchive& ar, const CFilePropHistoryData& record)
{
    return ar << record.m_description << record.m_user << record.m_timeStamp;
}

CArchive& operator>>(CArchive& ar, CFilePropHistoryData& record)
{
    return ar >> record.m_description >> record.m_user >> record.m_timeStamp;
}

CFilePropData::~CFilePropData() = default;

// Written out by hand, so a new member must be added here as well. The defaulted copy constructor
// does take FileFormatVersion along, which is how the copy in ReadFromStorage knows the format to
// read.
CFilePropData& CFilePropData::operator=(const CFilePropData& o)
{
    if (this == &o)
        return *this;
    Title = o.Title;
    Company = o.Company;
    Comments = o.Comments;
    Analyst = o.Analyst;
    FilePath = o.FilePath;
    History = o.History;
    NewFile = o.NewFile;
    DateTime = o.DateTime;
    GlpMode = o.GlpMode;
    SecurityMode = o.SecurityMode;
    SoftwareName = o.SoftwareName;
    SoftwareVersion = o.SoftwareVersion;
    InstrumentName = o.InstrumentName;
    InstrumentType = o.InstrumentType;
    InstrumentInfoCount = o.InstrumentInfoCount;
    InstrumentInfoNames = o.InstrumentInfoNames;
    InstrumentInfoValues = o.InstrumentInfoValues;
    ImportedFromOldFormat = o.ImportedFromOldFormat;
    m_problem = o.m_problem;
    return *this;
}

HRESULT CFilePropData::WriteToStorage(IStorage* storage)
{
    m_problem.clear();
    // The suffix is the text after the last dot, without the dot, so the extension strings are
    // compared in that form and case does not matter.
    const QString extension = QFileInfo(FilePath).suffix();
    auto is = [&extension](UINT id) { return extension.compare(methodString(id), Qt::CaseInsensitive) == 0; };
    const bool dataFile = is(IDS_EXTENSION_PHO) || is(IDS_EXTENSION_UNK);
    if (!storage)
        return m_problem.set(STG_E_INVALIDPOINTER, {});

    // The record describes the save in which it is itself stored.
    const UINT text = NewFile && dataFile     ? IDS_FILE_CREATED
                      : is(IDS_EXTENSION_PMD) ? IDS_PMD_EXPORTED
                      : is(IDS_EXTENSION_STD) ? IDS_STD_EXPORTED
                                              : IDS_FILE_SAVED_AS;
    // A new record saved as a data file is logged once as IDS_FILE_CREATED; success clears
    // NewFile, and the next save to that path is logged as IDS_FILE_SAVED_AS.
    AddHistoryEntryNow(TevUtil::FormatTextOf(methodString(text), FilePath));
    const HRESULT hr = WriteMethodStream(
        storage, kDataStream, [this](CArchive& ar) { Serialize(ar); }, m_problem);
    // Any result but S_OK counts as a failure, other success codes included.
    if (hr != S_OK) {
        // A failed save is no event of the file's history; the next save would store it.
        History.pop_back();
        m_problem.code = STG_E_WRITEFAULT;
        return STG_E_WRITEFAULT;
    }
    // An export leaves NewFile set, so the first data file saved after it is still logged as
    // created.
    if (dataFile)
        NewFile = 0;
    return S_OK;
}

HRESULT CFilePropData::ReadFromStorage(IStorage* storage)
{
    m_problem.clear();
    if (!storage)
        return m_problem.set(STG_E_INVALIDPOINTER, {});
    // Read aside: a stream that stops short leaves the record as it was.
    CFilePropData read(*this);
    if (ReadMethodStream(
            storage, kDataStream, [&read](CArchive& ar) { read.Serialize(ar); }, m_problem) != S_OK)
        return STG_E_READFAULT;
    // The assignment also copies m_problem from the copy, so what the stream reader left in this
    // object is kept aside and put back.
    const MethodStorageProblem none = m_problem;
    *this = read;
    m_problem = none;
    // NewFile is not in the stream; a record that came from a file is no longer new.
    NewFile = 0;
    return S_OK;
}

// The fields have no tags, so their order is the format, and both branches must change together.
// Storing writes the full layout whatever FileFormatVersion says. Loading writes into the members
// as it goes, so an exception midway leaves this object partly filled; ReadFromStorage therefore
// calls it on a copy.
void CFilePropData::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << Title << Company << Comments << Analyst << quint32(History.size());
        for (const CFilePropHistoryData& record : History)
            ar << record;
        ar << DateTime << GlpMode << SecurityMode << SoftwareName << SoftwareVersion << InstrumentName
           << InstrumentType << InstrumentInfoCount;
        storeTexts(ar, InstrumentInfoNames);
        storeTexts(ar, InstrumentInfoValues);
        return;
    }
    ar >> Title >> Company >> Comments >> Analyst;
    quint32 count = 0;
    ar >> count;
    // Checked before the loop trusts the count: a record takes at least 1 + 1 + 4 + 8 = 14 bytes,
    // so a count of 10 needs at least 140.
    ar.CheckCount(count, kMinHistoryRecordBytes, "a count of history records");
    CFilePropHistory history; // grown as records arrive
    for (quint32 i = 0; i < count; ++i) {
        CFilePropHistoryData record;
        ar >> record;
        history.push_back(std::move(record));
    }
    History = std::move(history);
    if (FileFormatVersion != kFullFormat) {
        // The earlier format stops here: the rest is what such files were written with.
        ImportedFromOldFormat = 1;
        DateTime.SetStatus(CIntlDateTime::invalid);
        SoftwareName = methodString(IDS_SOFTWARE_NAME);
        SoftwareVersion = methodString(IDS_SOFTWARE_VERSION_OLDER);
        InstrumentName = methodString(IDS_INSTRUMENT_NAME_UV);
        InstrumentType.clear();
        InstrumentInfoCount = 0;
        InstrumentInfoNames.clear();
        InstrumentInfoValues.clear();
        return;
    }
    ar >> DateTime >> GlpMode >> SecurityMode >> SoftwareName >> SoftwareVersion >> InstrumentName >>
        InstrumentType >> InstrumentInfoCount;
    InstrumentInfoNames = loadTexts(ar);
    InstrumentInfoValues = loadTexts(ar);
}

QString CFilePropData::GetModeText() const
{
    return methodString(GlpMode ? IDS_MODE_GLP : SecurityMode ? IDS_MODE_SECURITY : IDS_MODE_NORMAL);
}

QString CFilePropData::GetDateTimeText() const
{
    return dateAndTimeText(DateTime);
}

QString CFilePropData::GetInstrumentInfoItem(int n) const
{
    if (n < 0 || n >= InstrumentInfoNames.size())
        return {};
    // A values list shorter than the names gives an empty text here, and the name then stands
    // alone. Both texts go into one arg call, so a "%2" inside a name is not taken for a
    // placeholder.
    const QString value = InstrumentInfoValues.value(n);
    return value.isEmpty() ? InstrumentInfoNames.at(n)
                           : QStringLiteral("%1 (%2)").arg(InstrumentInfoNames.at(n), value);
}

QString CFilePropData::GetInstrumentInfoText() const
{
    // The count comes from the file: walk only what both arrays hold.
    const qsizetype n = std::min({qsizetype(std::max(InstrumentInfoCount, 0)), InstrumentInfoNames.size(),
                                  InstrumentInfoValues.size()});
    QString text;
    // With a count of 5, four names and three values this gives three lines; a negative count
    // gives none.
    for (int i = 0; i < n; ++i)
        text += GetInstrumentInfoItem(i) + QStringLiteral("\r\n");
    return text;
}

void CFilePropData::SetDateTimeToNow()
{
    DateTime = CIntlDateTime::GetCurrentTime();
}

void CFilePropData::AddHistoryEntry(const QString& description, const CIntlDateTime& when)
{
    History.emplace_back(description, GetCurrentUserName(), when);
}

void CFilePropData::AddHistoryEntryNow(const QString& description)
{
    AddHistoryEntry(description, CIntlDateTime::GetCurrentTime());
}

bool CFilePropData::CopyHistory(CFilePropHistory& target) const
{
    target = History;
    return true;
}

CIntlDateTime CFilePropData::GetLastHistoryStamp() const
{
    if (History.empty()) {
        CIntlDateTime none;
        none.SetStatus(CIntlDateTime::invalid);
        return none;
    }
    // The last record in the list, which is the newest as long as records are appended in time
    // order; the stamps are not compared.
    return History.back().GetTimeStamp();
}

void CFilePropData::ImportFromOldHeader(const OlderFileHeader& header)
{
    Title.clear();
    Company.clear();
    Analyst.clear();
    SoftwareVersion.clear();
    ImportedFromOldFormat = 0;
    ParseDateAndTime(header.date, header.time, DateTime);
    Comments = header.comment;
    GlpMode = 0;
    SecurityMode = 0;
    // The software name depends on kind first, the instrument type below on the instrument alone:
    // kind 3 with kOlderSeriesInstrument gives IDS_OLDER_PHOTOMETRIC as software and
    // IDS_OLDER_SERIES as type.
    SoftwareName = methodString(olderSoftware(header.kind, header.instrument));
    InstrumentName = methodString(IDS_INSTRUMENT_NAME_UV);
    InstrumentType =
        methodString(header.instrument == kOlderSeriesInstrument ? IDS_OLDER_SERIES : IDS_INSTRUMENT_TYPE_UV);
    InstrumentInfoCount = 0;
    InstrumentInfoNames.clear();
    InstrumentInfoValues.clear();
}

} // namespace Photometric
