// The properties every photometric file carries (title, analyst, comments, what the system stamps
// on a save) and the file's history: one record per save, plus the audit texts of the document
// and the method. Stored as the stream "Data" of the file's "File Properties" storage.
#pragma once

#include "Common/TevUtil/IntlDateTime.h"
#include "Platform/Archive/Archive.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/Photometric/Method/MethodParams.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace Photometric {

class CFilePropHistoryData {
public:
    CFilePropHistoryData() = default;
    CFilePropHistoryData(QString description, QString user, const TevUtil::CIntlDateTime& timeStamp);

    const QString& GetDescription() const { return m_description; }
    const QString& GetUser() const { return m_user; }
    const TevUtil::CIntlDateTime& GetTimeStamp() const { return m_timeStamp; }
    // The date, a blank and the time, each in the user's format.
    QString GetTimeText() const;

    friend bool operator==(const CFilePropHistoryData& a, const CFilePropHistoryData& b);
    friend CArchive& operator<<(CArchive& ar, const CFilePropHistoryData& record);
    friend CArchive& operator>>(CArchive& ar, CFilePropHistoryData& record);

private:
    QString m_description;
    QString m_user; // empty while security is off
    TevUtil::CIntlDateTime m_timeStamp;
};

// Oldest record first.
using CFilePropHistory = std::vector<CFilePropHistoryData>;

// The record the reader of the earlier package's data files fills from a file's header.
struct OlderFileHeader {
    BYTE kind = 0;
    BYTE instrument = 0;
    QString comment;
    QString date; // month/day/year
    QString time; // in the user's format
};

class CFilePropData {
public:
    // The format that the stored layout of fields follows (fields 1 to 6 only below it).
    static constexpr int kFullFormat = 288;

    CFilePropData() = default;
    CFilePropData(const CFilePropData&) = default;
    // Copies every member but FileFormatVersion.
    CFilePropData& operator=(const CFilePropData& other);
    virtual ~CFilePropData();

    // Adds the save's history record, then writes "Data". S_OK; STG_E_INVALIDPOINTER for a null
    // storage (no record added); STG_E_WRITEFAULT when the stream cannot be made or written, and
    // then the save's record is taken out again.
    HRESULT WriteToStorage(IStorage* storage);
    // Reads "Data" by FileFormatVersion (set it before). S_OK; STG_E_INVALIDPOINTER;
    // STG_E_READFAULT when the stream is missing or does not read whole: the record is then
    // unchanged.
    HRESULT ReadFromStorage(IStorage* storage);
    // The stream's layout in either direction; throws CArchiveException on a short or
    // inconsistent stream (the storage routines catch it).
    virtual void Serialize(CArchive& ar);
    // What the last failed read or write met (cleared by each call).
    const MethodStorageProblem& LastProblem() const { return m_problem; }

    QString GetTitle() const { return Title; }
    QString GetCompany() const { return Company; }
    QString GetComments() const { return Comments; }
    QString GetAnalyst() const { return Analyst; }
    QString GetFilePath() const { return FilePath; }
    QString GetSoftwareName() const { return SoftwareName; }
    QString GetSoftwareVersion() const { return SoftwareVersion; }
    QString GetInstrumentName() const { return InstrumentName; }
    QString GetInstrumentType() const { return InstrumentType; }
    // "GLP Mode", else "Security Mode", else "Normal Mode".
    QString GetModeText() const;
    QString GetDateTimeText() const;
    // One line ("name (value)" or "name", each ended by CR LF) per item that the count and both
    // arrays hold.
    QString GetInstrumentInfoText() const;
    QString GetInstrumentInfoItem(int n) const;
    void SetInstrumentInfoNames(const QStringList& names) { InstrumentInfoNames = names; }
    void SetInstrumentInfoValues(const QStringList& values) { InstrumentInfoValues = values; }

    void SetDateTimeToNow();
    // Appends (description, the current user, when).
    void AddHistoryEntry(const QString& description, const TevUtil::CIntlDateTime& when);
    void AddHistoryEntryNow(const QString& description);
    bool CopyHistory(CFilePropHistory& target) const;
    void SetHistory(const CFilePropHistory& source) { History = source; }
    // The newest record's time; with no record the date 0, invalid.
    TevUtil::CIntlDateTime GetLastHistoryStamp() const;

    // Fills the record from a data file of the earlier package; the history stays.
    void ImportFromOldHeader(const OlderFileHeader& header);

    QString Title;
    QString Company;
    QString Comments;
    QString Analyst;
    QString FilePath; // not stored
    CFilePropHistory History;
    BYTE NewFile = 1;
    TevUtil::CIntlDateTime DateTime;
    qint32 GlpMode = 0;
    qint32 SecurityMode = 0;
    QString SoftwareName;
    QString SoftwareVersion;
    QString InstrumentName;
    QString InstrumentType;
    qint32 InstrumentInfoCount = 0;
    QStringList InstrumentInfoNames;
    QStringList InstrumentInfoValues;
    qint32 FileFormatVersion = kFullFormat;
    BYTE ImportedFromOldFormat = 0;

private:
    MethodStorageProblem m_problem;
};

} // namespace Photometric
