// A report file read without opening it as a document, for printing it in the background: its
// header, the records of its objects and its version record; optionally every linked object
// refreshed by its client; and the background copy, the whole file with every linked object made
// again from its storage, linked to its client (so that it shows current data) and saved anew.
#pragma once

#include "Common/TevUtil/IntlDateTime.h"
#include "Platform/Base/Export.h"
#include "Platform/Com/Automation.h"
#include "Platform/Storage/Storage.h"

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

class CArchive;
class QWidget;

namespace ReportMaker {

// The least an object record of a report file takes: its class tag, the client-item header and
// its fixed fields.
inline constexpr quint64 kMinObjectRecord = 2 + 18 + 4 + 16 + 4 + 8 + 8 + 4 + 16 + 16 + 4 + 1 + 4;

// One object record of a report file, as the report's container item writes it.
class ORVEXA_EXPORT CReportObject {
public:
    CReportObject() = default;
    CReportObject(const CReportObject&) = default;
    CReportObject& operator=(const CReportObject&) = default;
    virtual ~CReportObject() = default;

    // Reads one record (the run-time class record first); E_FAIL when it cannot be read.
    HRESULT Load(CArchive& ar, IStorage* storage);
    // Whether the object's data comes from a client (a data value) or it is a linked field.
    BOOL NeedsRelink() const;

    DWORD m_type = 0, m_itemNumber = 0, m_aspect = 0;
    WORD m_flags = 0;
    DWORD m_reserved = 0;
    DWORD m_page = 0;
    LONG m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    DWORD m_allPages = 0;
    Platform::Com::Variant m_data, m_link;
    LONG m_slot = -1;
    GUID m_linkPaneClass{}, m_clientId{};
    DWORD m_linkKind = 0;
    QString m_name;
    DWORD m_field = 0;
    QString m_storageName; // "Embedding <item number>"
};

class ORVEXA_EXPORT CReportFile {
public:
    enum State {
        Done = 0,
        NotReport = 2,
        Opening = 3,
        ReadingContents = 4,
        ReadingObjects = 5,
        ReadingVersion = 6
    };
    // The values of the "Contents" header, kept as read.
    struct Header {
        DWORD values[15] = {};
        TevUtil::CIntlDateTime modified, created;
        QString author, company;
    };

    CReportFile() = default;
    CReportFile(const CReportFile&) = delete;
    CReportFile& operator=(const CReportFile&) = delete;
    virtual ~CReportFile();

    // Opens the compound file at path for reading and reads it (see AttachStorage).
    HRESULT Open(const QString& path);
    // Reads storage's signature, contents and version record and keeps it; null closes.
    // E_UNEXPECTED (state NotReport) for a "Contents" stream without the report signature.
    HRESULT AttachStorage(IStorage* storage);
    // Every linked object made again from its storage and handed to its client's RefreshObject
    // (a field of the report's own group counts as refreshed); the first failure ends the pass.
    HRESULT RefreshLinkedObjects();
    // The background copy into path; an empty path becomes a new file "RPTXXXXXX" in the temporary
    // folder, kept for the printer. On failure no copy is left behind.
    HRESULT SaveBackgroundCopy(QString& path);
    HRESULT WriteBackgroundCopy(const QString& path);
    // The objects the last copy holds as stored because their client could not be reached or failed
    // to link them, by name (their storage's when unnamed).
    const QStringList& unlinkedObjects() const { return m_unlinked; }

    int state() const { return m_state; }
    const std::vector<CReportObject>& objects() const { return m_objects; }
    const Header& header() const { return m_header; }
    DWORD objectCount() const { return m_objectCount; }
    const CLSID& classId() const { return m_clsid; }
    DWORD moduleVersionMS() const { return m_moduleVersion[0]; }
    DWORD moduleVersionLS() const { return m_moduleVersion[1]; }
    DWORD fileFormatVersion() const { return m_fileFormatVersion; }

private:
    struct Entry {
        size_t index = 0;
        GUID client{};
    };
    using Relinked = std::map<QString, Entry>;

    void close();
    HRESULT CheckSignature(IStorage* storage);
    HRESULT ReadContents(IStorage* storage);
    HRESULT ReadVersion(IStorage* storage);
    Relinked relinkedObjects() const;
    HRESULT SaveLinkedObjects(const Relinked& relinked, IStorage* target);
    HRESULT RelinkObject(IUnknown* control, const Entry& entry);
    // The object made from the sub-storage name of the open file, its control in host.
    HRESULT MakeObject(const QString& name, QWidget* host, ComPtr<IUnknown>& object);

    ComPtr<IStorage> m_storage;
    int m_state = Done;
    std::vector<CReportObject> m_objects;
    Header m_header;
    DWORD m_objectCount = 0;
    CLSID m_clsid{};
    DWORD m_moduleVersion[2] = {};
    DWORD m_fileFormatVersion = 0;
    QString m_path; // the file opened; its base name is the copy's title
    QStringList m_unlinked;
};

} // namespace ReportMaker
