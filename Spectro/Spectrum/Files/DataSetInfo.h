// The header record of a data set (where its data came from: time, analyst, software, instrument
// and its attachments) and the routines that fill it for data of different origins.
#pragma once

#include "Common/TevUtil/IntlDateTime.h"
#include "Spectro/ModuleFramework/Instrument.h"

#include <QString>

#include <vector>

namespace Spectrum {

// One attachment (accessory or component) of the instrument that produced the data.
struct CAttachmentInfo {
    CAttachmentInfo() = default;
    CAttachmentInfo(const QString& model, const QString& serialNumber)
        : m_strModel(model), m_strSerialNumber(serialNumber)
    {
    }
    bool operator==(const CAttachmentInfo&) const = default;
    // "model (serial number)", or the model alone without a serial number.
    QString GetDisplayText() const;

    QString m_strModel;
    QString m_strSerialNumber; // may be empty
};

// The attachments, held by value: copies of a header are deep.
using CAttachmentInfoArray = std::vector<CAttachmentInfo>;

class CSpcDataSetInfo {
public:
    // Field 5: 1 when the data were manipulated, anything else raw data.
    static constexpr qint32 DataModified = 1;

    CSpcDataSetInfo() = default;
    CSpcDataSetInfo(const CSpcDataSetInfo&) = default;
    CSpcDataSetInfo& operator=(const CSpcDataSetInfo&) = default;
    void CopyDataSetInfo(const CSpcDataSetInfo& source) { *this = source; }

    // The mode text of the GLP and security fields, and the data-state text.
    QString GetModeText() const;
    QString GetDataStateText() const;

    QString m_strName;
    TevUtil::CIntlDateTime m_dtCreated;
    QString m_strAnalyst;
    QString m_strComment;
    qint32 m_nDataState = -1;
    QString m_strCompany;
    qint32 m_bGLPMode = 0;
    qint32 m_bSecurityMode = 0;
    QString m_strSoftwareName;
    QString m_strSoftwareVersion;
    QString m_strInstrumentName;
    QString m_strInstrumentType;
    qint32 m_nAttachmentCount = -1; // kept as a number of its own, apart from the array
    CAttachmentInfoArray m_arrAttachments;
};

// Data converted from a file of the earlier package.
BOOL SetLumetaInfo(CSpcDataSetInfo* info);
// Data read from a file that an RX-230-series instrument wrote itself.
BOOL SetInstrumentFileInfo(CSpcDataSetInfo* info);
// A header read from a data file of format version 256 or older.
BOOL SetOldVersionInfo(CSpcDataSetInfo* info);
// The container's software name and version; TRUE only when both were given.
BOOL SetSoftwareInfo(CSpcDataSetInfo* info);
// One attachment per information item of the instrument; FALSE when the two lists differ in length.
BOOL SetAttachments(CSpcDataSetInfo* info, const CInstrumentUserInfo* instrument);
// Instrument name, type, attachment count and attachments; FALSE for the same record.
BOOL CopyInstrumentInfo(CSpcDataSetInfo* target, const CSpcDataSetInfo* source);
BOOL ClearSourceInfo(CSpcDataSetInfo* info);

} // namespace Spectrum
