// CSpecFileStruct: the spectrum data file (".spc"), a compound file holding data storages, each
// with a group of data sets. It writes the data of a document's save target and reads a file back
// into the document's memory and panes. Layout (element names exact; numbered names count from 1):
//
//   \005SummaryInformation        summary-information set (comments only; optional)
//   DataStorageHeaderInfo         DWORD N
//   DataStorage<n>, n = 1..N      storage
//     DataStorageName             string
//     DataSetGroup                storage
//       DataSetGroupHeaderInfo    DWORD M
//       DataSet<m>, m = 1..M      storage
//         DataSetHeaderInfo       the header record (fields below)
//         MethodStorage           method text control's object   } each begins with the object's
//         DataSpectrumStorage     graph's object: the points     } class id and holds what its
//         DataPeakFinderStorage   peak finder's object            } IPersistStorage::Save writes
//         DataPointFinderStorage  point finder's object           }
//         DataAreaMeterStorage    peak area's object              }
//         DataHistoryStorage      HistoryVersion (float 1.0), HistoryHeader (DWORD count),
//                                 DataSetHistory (the events, one after another)
//   NumberofSaved                 DWORD save count (format 257 and later)
//
// Streams hold archive values only: DWORDs little-endian, strings in the archive's string form
// (UTF-8 written; the legacy code page and the wide form read), dates as status and OLE date.
// DataSetHeaderInfo: name, created, analyst, comment, data state, company, GLP mode; from format
// 257 on also security mode, software name, software version, instrument name, instrument type,
// attachment count K and K pairs of model and serial number.
//
// Every element of the layout that cannot be created or written fails a save; only the objects of
// panes the document does not have (or that keep nothing for a data set) are left out, and the
// summary information is optional. A load stops at the first element that is missing or cannot be
// read; only the storage of an analysis pane that the document lacks (its control is not
// installed) is skipped, with a word to the document, and a peak-area pane may keep no object for
// a data set. What was read before stays loaded, and GetProblem() says where the load stopped and
// whether it was partial.
#pragma once

#include "Spectro/Spectrum/Files/DataSetInfo.h"
#include "Spectro/Spectrum/Files/SpecFileHost.h"

#include <QString>
#include <QStringList>

#include <memory>

struct IStorage;
struct ITEVProgressMeter;
class CArchive;

namespace Spectrum {

// What ended a load or a save early.
struct CSpecFileProblem {
    enum Kind {
        None,    // finished
        Failed,  // nothing of the storage or group that failed was kept (Load or Save FALSE)
        Partial, // a load stopped at the second or a later data set of a group (Load TRUE)
    };
    Kind kind = None;
    int storage = 0;     // 1-based data storage where it stopped (0: at the root)
    int dataSet = 0;     // 1-based data set of that storage's group (0: not inside a data set)
    QString storageName; // the name of that storage, once read
    QString element;     // the element's path inside the file, "DataStorage1\DataSetGroup\DataSet3"
    QString fileName;    // the file, as the storage or the document names it
    HRESULT hr = S_OK;   // the storage's or object's result, when there was one
    QString message;     // for the user: names the file and the element
};

class CSpecFileStruct {
public:
    static constexpr DWORD CurrentFormatVersion = 288;
    // Versions up to this one are the old format: short headers, no save count.
    static constexpr DWORD LastOldFormatVersion = 256;

    CSpecFileStruct(CSpecFileHost* doc, DWORD fileVersion);
    ~CSpecFileStruct();
    CSpecFileStruct(const CSpecFileStruct&) = delete;
    CSpecFileStruct& operator=(const CSpecFileStruct&) = delete;

    // Reads the whole file into the document. TRUE when it finished, and when it stopped at the
    // second or a later data set of a group (GetProblem().kind is Partial then); FALSE when it
    // stopped earlier. What was loaded stays loaded. The save count and the format version are
    // recorded only after a complete load.
    BOOL Load(IStorage* root);
    // Writes the document's save target into root. FALSE (nothing written counts) when an element
    // could not be created or written; the caller then discards root.
    BOOL Save(IStorage* root);

    const CSpecFileProblem& GetProblem() const { return m_problem; }
    bool IsPartialLoad() const { return m_problem.kind == CSpecFileProblem::Partial; }

    // The header record's stream form, for either direction (fileVersion decides the fields read).
    static void WriteHeader(CArchive& ar, const CSpcDataSetInfo& info);
    static void ReadHeader(CArchive& ar, CSpcDataSetInfo& info, DWORD fileVersion);

    // Element names.
    static const QString DataStorageHeaderInfo, DataStorage, DataStorageName, DataSetGroup,
        DataSetGroupHeaderInfo, DataSet, DataSetHeaderInfo, MethodStorage, DataSpectrumStorage,
        DataPeakFinderStorage, DataPointFinderStorage, DataAreaMeterStorage, DataHistoryStorage,
        HistoryVersion, HistoryHeader, DataSetHistory, NumberofSaved;
    // The text of the summary information's comments.
    static const QString SummaryComment;

private:
    class Walker;
    void begin(IStorage* root, const QString& documentPath);
    void end(CSpecFileProblem::Kind kind, const QString& element = {}, HRESULT hr = S_OK,
             const QString& reason = {});
    void saveStorage(IStorage* root, int n, const QString& name);
    void saveDataSet(IStorage* group, int m, const QString& name);
    void saveObject(IStorage* parent, const QString& element, IUnknown* object, bool required);
    void loadStorage(IStorage* root, quint32 n);
    void loadDataSet(IStorage* group, quint32 m);
    void startProgress();
    void step();

    QString fullName(const QString& file, const QString& dataSet) const;

    // Fields.
    quint32 m_nStorageCount = 0;
    QString m_strStorageName;
    quint32 m_nDataSetCount = 0;
    QString m_strFullName;
    CSpecFileHost* m_pDoc;
    DWORD m_nFileVersion;
    CSpcDataSetInfo m_info;

    ComPtr<ITEVProgressMeter> m_meter;
    std::unique_ptr<Walker> m_walk;
    CSpecFileProblem m_problem;
    bool m_saving = false;
};

} // namespace Spectrum
