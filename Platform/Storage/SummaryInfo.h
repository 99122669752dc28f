// The summary-information property set ("\005SummaryInformation"): title, subject, author,
// keywords, comments, dates and counts of a document, readable by other programs.
#pragma once

#include "Platform/Storage/Storage.h"

#include <QMap>
#include <QVariant>

using PROPID = DWORD;
using FMTID = GUID;

inline constexpr FMTID FMTID_SummaryInformation = makeGuid("F29F85E0-4FF9-1068-AB91-08002B27B3D9");

enum : PROPID {
    PID_CODEPAGE = 1,
    PIDSI_TITLE = 2,
    PIDSI_SUBJECT = 3,
    PIDSI_AUTHOR = 4,
    PIDSI_KEYWORDS = 5,
    PIDSI_COMMENTS = 6,
    PIDSI_TEMPLATE = 7,
    PIDSI_LASTAUTHOR = 8,
    PIDSI_REVNUMBER = 9,
    PIDSI_EDITTIME = 10,
    PIDSI_LASTPRINTED = 11,
    PIDSI_CREATE_DTM = 12,
    PIDSI_LASTSAVE_DTM = 13,
    PIDSI_PAGECOUNT = 14,
    PIDSI_WORDCOUNT = 15,
    PIDSI_CHARCOUNT = 16,
    PIDSI_APPNAME = 18,
    PIDSI_DOC_SECURITY = 19,
};

// The properties of one summary-information set. Values: QString for the texts (written as 8-bit
// strings in UTF-8, code page 65001), QDateTime for the dates, qint64 (100-nanosecond units) for
// the editing time, int for the counts and the security flags.
struct ORVEXA_EXPORT SummaryInformation {
    CLSID classId = IID_IPropertySetStorage; // the class id recorded in the set
    QMap<PROPID, QVariant> properties;

    QString text(PROPID id) const { return properties.value(id).toString(); }
    void setText(PROPID id, const QString& value) { properties.insert(id, value); }
};

// The name of the stream that holds the set.
ORVEXA_EXPORT QString SummaryInformationStreamName();
// Creates (replacing any earlier one) the set in storage.
ORVEXA_EXPORT HRESULT WriteSummaryInformation(IStorage* storage, const SummaryInformation& info);
// Reads the set; STG_E_FILENOTFOUND when there is none, STG_E_DOCFILECORRUPT when it is damaged.
ORVEXA_EXPORT HRESULT ReadSummaryInformation(IStorage* storage, SummaryInformation& info);
// The same on the bytes of the stream.
ORVEXA_EXPORT QByteArray EncodeSummaryInformation(const SummaryInformation& info);
ORVEXA_EXPORT HRESULT DecodeSummaryInformation(const QByteArray& bytes, SummaryInformation& info);
