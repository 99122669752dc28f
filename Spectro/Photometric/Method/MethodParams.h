// The base of every kind and list entry of the photometric method: the nine-value change-tracking
// header that begins each of their streams, the last change and the standards-only mark; and the
// stream helpers through which every kind reads and writes.
//
// Storage results: a null storage answers STG_E_INVALIDPOINTER, an element that cannot be created
// STG_E_WRITEFAULT (or the creating call's own code where noted), a missing element or a stream
// that ends early or holds impossible counts STG_E_READFAULT. Every operation answers its first
// failure and records where it stopped (MethodStorageProblem) for the one message the document
// shows; nothing here shows a message itself.
#pragma once

#include "Platform/Archive/Archive.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/Photometric/Method/HistoryData.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace Photometric {

// Creation and opening modes of every element of the method storage.
constexpr DWORD kCreateMode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE; // 0x1012
constexpr DWORD kOpenMode = STGM_READ | STGM_SHARE_EXCLUSIVE;                      // 0x10
// The name stream of every entry list and of the common parameters and the history.
inline const QString kNamesStream = QStringLiteral("&Data Stream Names&");
// The stream of the single-record kinds and of the column names.
inline const QString kDataStream = QStringLiteral("Data");
// The mark that a deleted list entry's name carries in memory.
inline const QString kDeletedPrefix = QStringLiteral("//##");

// Where a storage operation stopped and why.
struct MethodStorageProblem {
    HRESULT code = S_OK;
    QString element; // path inside the storage handed over: "Wavelengths/WL500.0"
    QString detail;  // the archive's or the storage's own text

    bool failed() const { return code != S_OK; }
    void clear() { *this = {}; }
    // Records a failure at element (the first one recorded wins); returns code.
    HRESULT set(HRESULT failure, const QString& where, const QString& why = {});
    // Puts parent in front of the element path ("Wavelengths" + "WL500.0").
    void prefix(const QString& parent);
};

class CMethodParams : public CObject {
public:
    CMethodParams();
    CMethodParams(const CMethodParams& other);
    CMethodParams& operator=(const CMethodParams& other);
    ~CMethodParams() override;

    // The nine-value header alone: storing writes Modified, Changed, Deleted, Marked and Pending as 0
    // and clears them in memory.
    void Serialize(CArchive& ar) override;
    // The base stores nothing and answers S_OK.
    virtual HRESULT WriteToStorage(IStorage* storage);
    virtual HRESULT ReadFromStorage(IStorage* storage);

    // Changed = Pending = active, Deleted = !active.
    void SetState(int active);
    // Deleted = Changed = Pending = deleted.
    void SetDeletedState(int deleted);
    // The description of the last change, stamped now (the user stays as constructed).
    void SetLastChange(const QString& description);
    void SetLastChangeEntry(const QString& description, const QString& user, const QString& dateTime);

    // Where the last storage operation of this object stopped (its element path is inside the
    // storage handed over).
    const MethodStorageProblem& LastProblem() const { return m_problem; }

    int Shown = 1;
    int ReadOnly = 0;
    int Changed = 1;
    int Pending = 1;
    int Deleted = 0;
    int Marked = 0;
    int Modified = 0;
    int ReferenceCount = 0;
    int CommonSetting = 0;
    CHistoryData LastChange;
    bool StandardsOnly = false;
    // Not stored: the item's name (a calculated calibration column's default name) and whether the
    // pages have pushed the record into the tables.
    QString ItemName;
    int Committed = 0;

protected:
    // The header as read, applied once the whole record has been read.
    struct Header {
        qint32 values[9] = {};
    };
    void StoreHeader(CArchive& ar);
    static Header LoadHeader(CArchive& ar);
    void ApplyHeader(const Header& header);
    // The last change as three texts, and back.
    void StoreLastChange(CArchive& ar) const;
    static CHistoryData LoadLastChange(CArchive& ar);

    // The stream name of storage written through an archive by body. Creation failure answers
    // creationFailure (S_OK: the creating call's own code).
    HRESULT WriteStream(IStorage* storage, const QString& name, const std::function<void(CArchive&)>& body,
                        HRESULT creationFailure = STG_E_WRITEFAULT);
    HRESULT ReadStream(IStorage* storage, const QString& name, const std::function<void(CArchive&)>& body);

    MethodStorageProblem m_problem;
};

// The stream name of storage written through an archive by body, and read back. A stream that
// cannot be created answers creationFailure (S_OK: the creating call's own code); both record
// where they stopped in problem.
HRESULT WriteMethodStream(IStorage* storage, const QString& name, const std::function<void(CArchive&)>& body,
                          MethodStorageProblem& problem, HRESULT creationFailure = STG_E_WRITEFAULT);
HRESULT ReadMethodStream(IStorage* storage, const QString& name, const std::function<void(CArchive&)>& body,
                         MethodStorageProblem& problem);

// Counts read from a stream: at least 0 and no more than minBytes each can fill in what is left.
quint32 ReadBoundedCount(CArchive& ar, quint64 minBytes, const char* what);
// A list of texts: 32-bit count, then the texts.
void StoreTexts(CArchive& ar, const QStringList& texts);
QStringList LoadTexts(CArchive& ar);
// A list of change records: 32-bit count, then three texts each.
void StoreHistory(CArchive& ar, const std::vector<CHistoryData>& entries);
std::vector<CHistoryData> LoadHistory(CArchive& ar);
// Reads such a list and drops it (the lists that are written but not restored).
void SkipHistory(CArchive& ar);

// A named entry of a method list (wavelength, equation, factor, pass/fail, later transform).
class CMethodEntry : public CMethodParams {
public:
    QString Name; // the column name and the name of the entry's stream
};

template <class T> using CEntriesArray = std::vector<std::unique_ptr<T>>;

// The entry of list whose name equals name without regard to case; null when there is none.
template <class T> T* FindEntry(const CEntriesArray<T>& list, const QString& name)
{
    for (const auto& entry : list)
        if (entry->Name.compare(name, Qt::CaseInsensitive) == 0)
            return entry.get();
    return nullptr;
}

// The names of the list's live (not deleted) entries, in order.
template <class T> QStringList LiveEntryNames(const CEntriesArray<T>& list)
{
    QStringList names;
    for (const auto& entry : list)
        if (!entry->Deleted)
            names << entry->Name;
    return names;
}

// Marks an entry deleted as the editors do: deleted state, "//##" in front of its name.
void MarkEntryDeleted(CMethodEntry& entry);

} // namespace Photometric
