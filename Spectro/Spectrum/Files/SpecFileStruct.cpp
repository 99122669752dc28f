/*
 * Writes the data sets held in memory into a structured storage and reads them back. The root
 * holds numbered storages, each with a name and a group of numbered data sets; a data set has a
 * header, the method text, the graph's points, the panes' objects and a history. Save and Load
 * both run begin, then the storages and their data sets, then end. Failures travel as exceptions
 * up to these two, which turn them into m_problem. The storage name, the header record and the
 * counts are members that carry over from one element to the next.
 */
#include "Spectro/Spectrum/Files/SpecFileStruct.h"

#include "Container/Glue/GlueServices.h"
#include "Platform/Archive/Archive.h"
#include "Platform/Storage/Storage.h"
#include "Platform/Storage/SummaryInfo.h"
#include "Spectro/ModuleFramework/DataSetNames.h"
#include "Spectro/ModuleFramework/FileFault.h"

#include <algorithm>
#include <functional>

namespace Spectrum {

// These names are the file format: a changed one makes the element impossible to find in files
// already written. DataStorage and DataSet get a number appended, counted from 1.
const QString CSpecFileStruct::DataStorageHeaderInfo = QStringLiteral("DataStorageHeaderInfo");
const QString CSpecFileStruct::DataStorage = QStringLiteral("DataStorage");
const QString CSpecFileStruct::DataStorageName = QStringLiteral("DataStorageName");
const QString CSpecFileStruct::DataSetGroup = QStringLiteral("DataSetGroup");
const QString CSpecFileStruct::DataSetGroupHeaderInfo = QStringLiteral("DataSetGroupHeaderInfo");
const QString CSpecFileStruct::DataSet = QStringLiteral("DataSet");
const QString CSpecFileStruct::DataSetHeaderInfo = QStringLiteral("DataSetHeaderInfo");
const QString CSpecFileStruct::MethodStorage = QStringLiteral("MethodStorage");
const QString CSpecFileStruct::DataSpectrumStorage = QStringLiteral("DataSpectrumStorage");
const QString CSpecFileStruct::DataPeakFinderStorage = QStringLiteral("DataPeakFinderStorage");
const QString CSpecFileStruct::DataPointFinderStorage = QStringLiteral("DataPointFinderStorage");
const QString CSpecFileStruct::DataAreaMeterStorage = QStringLiteral("DataAreaMeterStorage");
const QString CSpecFileStruct::DataHistoryStorage = QStringLiteral("DataHistoryStorage");
const QString CSpecFileStruct::HistoryVersion = QStringLiteral("HistoryVersion");
const QString CSpecFileStruct::HistoryHeader = QStringLiteral("HistoryHeader");
const QString CSpecFileStruct::DataSetHistory = QStringLiteral("DataSetHistory");
const QString CSpecFileStruct::NumberofSaved = QStringLiteral("NumberofSaved");
const QString CSpecFileStruct::SummaryComment = QStringLiteral("test comment text");

namespace {

// STGM_CREATE replaces an element that has the same name. Structured storage demands exclusive
// sharing for elements inside a storage, here and in the two modes below.
constexpr DWORD kCreate = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
// Reading never changes the file, so storages are opened for reading too: a root opened
// read-only reads as well as one opened for writing.
constexpr DWORD kOpenStorage = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kOpenStream = STGM_READ | STGM_SHARE_EXCLUSIVE;
// Written with each data set's history; loading does not read it.
constexpr float kHistoryVersion = 1.0f;
// The smallest archived history event: number, status, date, source and two empty strings.
constexpr quint64 kMinHistoryEventBytes = 4 + 4 + 8 + 4 + 1 + 1;

struct PaneElement {
    AnalysisPane kind;
    const QString* element;
};
// Saving and loading both walk this table, so its order is the order in which the panes are
// handled either way.
const PaneElement kPanes[] = {
    {AnalysisPane::PeakFinder, &CSpecFileStruct::DataPeakFinderStorage},
    {AnalysisPane::PointFinder, &CSpecFileStruct::DataPointFinderStorage},
    {AnalysisPane::PeakArea, &CSpecFileStruct::DataAreaMeterStorage},
};

// Ends the whole load or save (the class library's file exception).
struct FileException {
    // The full path inside the file, built by Walker::at.
    QString element;
    HRESULT hr;
    QString reason;
};
// Ends a load that has read whole data sets of the group it stopped in.
struct PartialStop {
    // A type of its own, unrelated to FileException, so that Load can tell a partial load from a
    // failed one by its catch clauses.
    FileException cause;
};

QString numbered(const QString& base, quint64 n)
{
    // No padding: "DataSet" and 12 give "DataSet12".
    return base + QString::number(n);
}

// '?' and '|' join the parts of a packed data-set name, and the controls take names as
// zero-terminated texts: none of the three can be part of a name.
bool isValidName(const QString& name)
{
    return !name.contains(u'?') && !name.contains(u'|') && !name.contains(QChar(0));
}

QString resultText(HRESULT hr)
{
    // The cast keeps the sign out of the hexadecimal text: E_FAIL, a negative number, ends as
    // 0x80004005.
    return QStringLiteral("%1, 0x%2").arg(StorageErrorText(hr)).arg(quint32(hr), 8, 16, QLatin1Char('0'));
}

} // namespace

// The path of the element being worked on, for messages.
class CSpecFileStruct::Walker {
public:
    explicit Walker(QString file) : fileName(std::move(file)) {}
    // Within DataStorage1 and DataSetGroup, the name DataSet2 gives
    // "DataStorage1\DataSetGroup\DataSet2". An empty name at the root gives an empty text, which
    // end() words as "it".
    QString at(const QString& name) const { return (path + QStringList{name}).join(u'\\'); }
    [[noreturn]] void fail(const QString& name, HRESULT hr, const QString& reason) const
    {
        // The path is turned into text here, before unwinding runs the Scope destructors that
        // shorten it.
        throw FileException{at(name), hr, reason};
    }
    // Keeps an element on the path for as long as the block lasts, also when an exception leaves
    // it. It is entered after create or open has succeeded, because these add the name themselves
    // when they fail; entering earlier would name the element twice.
    struct Scope {
        Scope(Walker& w, const QString& name) : w(w) { w.path << name; }
        ~Scope() { w.path.removeLast(); }
        Walker& w;
    };

    ComPtr<IStorage> create(IStorage* parent, const QString& name) const
    {
        ComPtr<IStorage> out;
        const HRESULT hr = parent->CreateStorage(olestr(name), kCreate, 0, 0, out.put());
        // Success without a storage is treated as a failure too, so callers need no null test.
        if (FAILED(hr) || !out)
            fail(name, hr, QStringLiteral("cannot be created (%1)").arg(resultText(hr)));
        return out;
    }
    // Null when optional and missing.
    ComPtr<IStorage> open(IStorage* parent, const QString& name, bool optional = false) const
    {
        ComPtr<IStorage> out;
        const HRESULT hr = parent->OpenStorage(olestr(name), nullptr, kOpenStorage, nullptr, 0, out.put());
        if (SUCCEEDED(hr) && out)
            return out;
        if (hr == STG_E_FILENOTFOUND && optional)
            return {};
        fail(name, hr,
             hr == STG_E_FILENOTFOUND ? QStringLiteral("is missing")
                                      : QStringLiteral("cannot be opened (%1)").arg(resultText(hr)));
    }
    // Writes a stream of archive values.
    void write(IStorage* parent, const QString& name, const std::function<void(CArchive&)>& values) const
    {
        // The values are collected in memory and written in one go, so a fault while archiving
        // leaves the stream unwritten.
        QByteArray bytes;
        try {
            CArchive ar(&bytes, CArchive::store, fileName);
            values(ar);
            // Closed inside the try, so that the buffered rest has reached the bytes before they
            // are written and a fault in doing so is reported like the others.
            ar.Close();
        } catch (const CArchiveException& e) {
            fail(name, e.m_hr, ArchiveFaultReason(e));
        }
        const HRESULT hr = WriteWholeStream(parent, name, bytes);
        if (FAILED(hr))
            fail(name, hr, QStringLiteral("cannot be written (%1)").arg(resultText(hr)));
    }
    // Reads a stream of archive values; false when it is missing.
    bool read(IStorage* parent, const QString& name, const std::function<void(CArchive&)>& values) const
    {
        ComPtr<IStream> stream;
        const HRESULT hr = parent->OpenStream(olestr(name), nullptr, kOpenStream, 0, stream.put());
        // A missing stream is no failure. The callers here ignore the result, so a variable that
        // the callback would have filled keeps the value it had; each caller must set a suitable
        // one beforehand.
        if (hr == STG_E_FILENOTFOUND)
            return false;
        if (FAILED(hr) || !stream)
            fail(name, hr, QStringLiteral("cannot be opened (%1)").arg(resultText(hr)));
        try {
            CArchive ar(stream.get(), CArchive::load, fileName);
            values(ar);
        } catch (const CArchiveException& e) {
            fail(name, e.m_hr, ArchiveFaultReason(e));
        }
        return true;
    }

    QString fileName;
    QStringList path;
};

CSpecFileStruct::CSpecFileStruct(CSpecFileHost* doc, DWORD fileVersion)
    : m_pDoc(doc), m_nFileVersion(fileVersion)
{
}

// Defined here because the owned Walker is a complete type only in this source file.
CSpecFileStruct::~CSpecFileStruct() = default;

QString CSpecFileStruct::fullName(const QString& file, const QString& dataSet) const
{
    // Uses the current m_strStorageName, which has to be set before a data set is named.
    return CKineDataSetName(file, m_strStorageName, dataSet).GetPackedName();
}

// The document has begun the meter with the range 0 to 100: 10 for the start, 90 shared by the
// storages' steps.
void CSpecFileStruct::startProgress()
{
    if (!m_meter)
        return;
    m_meter->SetPos(10, nullptr);
    // Whole-number division: one storage gives steps of 9, four give 90 / 40 = 2, and from ten
    // storages on the step is 0 and the bar stands still. The product is taken in 64 bits so that
    // a huge count cannot wrap to a zero divisor.
    if (m_nStorageCount > 0)
        m_meter->SetStep(LONG(90 / (10 * quint64(m_nStorageCount))), nullptr);
}

void CSpecFileStruct::step()
{
    if (m_meter)
        m_meter->StepIt(nullptr);
}

// ---- the header record ------------------------------------------------------------------------

void CSpecFileStruct::WriteHeader(CArchive& ar, const CSpcDataSetInfo& info)
{
    // The values carry no tags, so their order and types must match ReadHeader exactly. A field
    // added on one side alone shifts everything after it.
    ar << info.m_strName << info.m_dtCreated << info.m_strAnalyst << info.m_strComment << info.m_nDataState
       << info.m_strCompany << info.m_bGLPMode << info.m_bSecurityMode << info.m_strSoftwareName
       << info.m_strSoftwareVersion << info.m_strInstrumentName << info.m_strInstrumentType;
    // The count is that of the records present, whatever m_nAttachmentCount says.
    ar << quint32(info.m_arrAttachments.size());
    for (const CAttachmentInfo& a : info.m_arrAttachments)
        ar << a.m_strModel << a.m_strSerialNumber;
}

void CSpecFileStruct::ReadHeader(CArchive& ar, CSpcDataSetInfo& info, DWORD fileVersion)
{
    ar >> info.m_strName >> info.m_dtCreated >> info.m_strAnalyst >> info.m_strComment >> info.m_nDataState >>
        info.m_strCompany >> info.m_bGLPMode;
    // An old header ends after the GLP mode. Reading on would take bytes that are not there, so
    // SetOldVersionInfo deals with the record from here.
    if (fileVersion <= LastOldFormatVersion) {
        SetOldVersionInfo(&info);
        return;
    }
    ar >> info.m_bSecurityMode >> info.m_strSoftwareName >> info.m_strSoftwareVersion >>
        info.m_strInstrumentName >> info.m_strInstrumentType >> info.m_nAttachmentCount;
    // The same record serves one data set after another, so the previous one's attachments must go
    // first.
    info.m_arrAttachments.clear();
    const quint32 count = quint32(info.m_nAttachmentCount);
    ar.CheckCount(count, 2, "the attachment count"); // two strings of at least a length byte each
    for (quint32 i = 0; i < count; ++i) {
        CAttachmentInfo a;
        ar >> a.m_strModel >> a.m_strSerialNumber;
        info.m_arrAttachments.push_back(std::move(a));
    }
}

// ---- saving -----------------------------------------------------------------------------------

void CSpecFileStruct::begin(IStorage* root, const QString& documentPath)
{
    // Runs before anything else in Save and Load: it clears the previous result and makes the
    // Walker, which the steps and end() use without a null test.
    m_problem = {};
    // The storage's own description is preferred for messages; the document's path stands in when
    // it gives none.
    QString file = root ? DescribeStorageElement(root) : QString();
    m_walk = std::make_unique<Walker>(file.isEmpty() ? documentPath : file);
    m_meter = Glue::progressMeter();
}

void CSpecFileStruct::end(CSpecFileProblem::Kind kind, const QString& element, HRESULT hr,
                          const QString& reason)
{
    // Released on success and on failure alike.
    m_meter.reset();
    if (kind == CSpecFileProblem::None) {
        m_problem = {};
        return;
    }
    // The storage and data-set numbers and the storage name are not touched here: they still tell
    // where the work stopped. A success clears them with the rest.
    m_problem.kind = kind;
    m_problem.element = element;
    m_problem.fileName = m_walk->fileName;
    m_problem.hr = hr;
    // A storage that is not there reads, for example: The file "a.spc" cannot be read:
    // DataStorage2 is missing.
    const QString where = element.isEmpty() ? QStringLiteral("it") : element;
    if (!m_saving && kind == CSpecFileProblem::Partial)
        m_problem.message =
            QStringLiteral("The file \"%1\" was read only in part: %2 %3. The data sets read before "
                           "it are loaded.")
                .arg(m_walk->fileName, where, reason);
    else
        m_problem.message =
            QStringLiteral("The file \"%1\" cannot be %2: %3 %4.")
                .arg(m_walk->fileName, m_saving ? QStringLiteral("saved") : QStringLiteral("read"), where,
                     reason);
}

BOOL CSpecFileStruct::Save(IStorage* root)
{
    m_saving = true;
    begin(root, m_pDoc->GetSaveFile());
    try {
        // Thrown inside the try, so that a null root gives the same kind of report as other
        // failures.
        if (!root)
            m_walk->fail({}, E_POINTER, QStringLiteral("there is no file"));
        // The summary information is a courtesy to other programs: saving goes on without it.
        SummaryInformation summary;
        summary.setText(PIDSI_COMMENTS, SummaryComment);
        WriteSummaryInformation(root, summary);

        CMemoryManager& memory = m_pDoc->GetMemoryManager();
        QStringList storages;
        // The storages come from the save target's key, while the save count further down belongs
        // to the save file's key; the two may differ.
        memory.GetStorageNames(m_pDoc->GetSaveTarget(), storages);
        m_nStorageCount = quint32(storages.size());
        m_walk->write(root, DataStorageHeaderInfo, [&](CArchive& ar) { ar << m_nStorageCount; });
        startProgress();
        for (int n = 1; n <= storages.size(); ++n) {
            // Counted from 1 and kept when an exception leaves the loop. Zero, set after the loop,
            // means that the work was outside the storages.
            m_problem.storage = n;
            saveStorage(root, n, storages[n - 1]);
        }
        m_problem.storage = 0;
        long saveCount = 0;
        // A file without a recorded count is written with 1.
        if (!memory.GetSaveCount(m_pDoc->GetSaveFile(), &saveCount))
            saveCount = 1;
        m_walk->write(root, NumberofSaved, [&](CArchive& ar) { ar << quint32(saveCount); });
    } catch (const FileException& e) {
        // There is no partial save: a failure in one data set makes the whole result FALSE, though
        // elements written before it were already put into the root.
        end(CSpecFileProblem::Failed, e.element, e.hr, e.reason);
        return FALSE;
    }
    end(CSpecFileProblem::None);
    return TRUE;
}

void CSpecFileStruct::saveStorage(IStorage* root, int n, const QString& name)
{
    const QString element = numbered(DataStorage, quint64(n));
    ComPtr<IStorage> storage = m_walk->create(root, element);
    Walker::Scope in(*m_walk, element);
    // Set before the data sets are written, because saveDataSet and fullName read it from the
    // member.
    m_strStorageName = name;
    m_walk->write(storage.get(), DataStorageName, [&](CArchive& ar) { ar << m_strStorageName; });
    step();

    ComPtr<IStorage> group = m_walk->create(storage.get(), DataSetGroup);
    Walker::Scope inGroup(*m_walk, DataSetGroup);
    QStringList dataSets;
    m_pDoc->GetMemoryManager().GetDataSetNames(m_pDoc->GetSaveTarget(), name, dataSets);
    m_nDataSetCount = quint32(dataSets.size());
    m_walk->write(group.get(), DataSetGroupHeaderInfo, [&](CArchive& ar) { ar << m_nDataSetCount; });
    step();
    for (int m = 1; m <= dataSets.size(); ++m) {
        m_problem.dataSet = m;
        saveDataSet(group.get(), m, dataSets[m - 1]);
    }
    m_problem.dataSet = 0;
}

void CSpecFileStruct::saveObject(IStorage* parent, const QString& element, IUnknown* object, bool required)
{
    ComPtr<IPersistStorage> persist;
    if (object)
        object->QueryInterface(IPersistStorage::iid, persist.putVoid());
    // An object that cannot store itself ends the save only when the data set is useless without
    // it. Otherwise no element is made, so no empty storage is left behind.
    if (!persist) {
        if (required)
            m_walk->fail(element, E_NOINTERFACE, QStringLiteral("has no object to save"));
        return;
    }
    ComPtr<IStorage> storage = m_walk->create(parent, element);
    CLSID clsid = GUID_NULL;
    persist->GetClassID(&clsid);
    // The class id goes in before the object's own data, as is usual for storages that hold an
    // object.
    HRESULT hr = WriteClassStg(storage.get(), clsid);
    // FALSE tells the object that this is not the storage it was loaded from, so it must write
    // everything and not just its changes.
    if (SUCCEEDED(hr))
        hr = persist->Save(storage.get(), FALSE);
    if (FAILED(hr))
        m_walk->fail(element, hr, QStringLiteral("cannot be written (%1)").arg(resultText(hr)));
    // After Save an object may not write to its storage until this call. Null means that it goes
    // on with the storage it had, if any.
    persist->SaveCompleted(nullptr);
}

void CSpecFileStruct::saveDataSet(IStorage* group, int m, const QString& name)
{
    CMemoryManager& memory = m_pDoc->GetMemoryManager();
    const QString target = m_pDoc->GetSaveTarget();
    // The packed name is the key under which the graph and the panes hold the data set.
    m_strFullName = fullName(target, name);
    CSpcDataSetInfo* info = nullptr;
    // Copied, so that the header is written from this object's own record and not through the
    // memory manager's pointer.
    if (memory.GetDataSetInfo(target, m_strStorageName, name, &info) && info)
        m_info = *info;

    const QString element = numbered(DataSet, quint64(m));
    ComPtr<IStorage> dataSet = m_walk->create(group, element);
    Walker::Scope in(*m_walk, element);
    m_walk->write(dataSet.get(), DataSetHeaderInfo, [&](CArchive& ar) { WriteHeader(ar, m_info); });

    {
        // The method text goes through a hidden method text control, loaded from the state held.
        ComPtr<IUnknown> control = m_pDoc->CreateMethodControl();
        if (!control)
            m_walk->fail(MethodStorage, E_FAIL, QStringLiteral("cannot be written: no method text control"));
        CMemoryStorage* method = nullptr;
        memory.GetMethodStorage(target, m_strStorageName, name, &method);
        // No stored method, or an empty one, is no fault: the fresh control is then saved as it
        // is. Only a state that is there and cannot be restored ends the save.
        if (method && !method->IsEmpty() && !method->Restore(control.get(), TRUE, FALSE))
            m_walk->fail(MethodStorage, E_FAIL,
                         QStringLiteral("cannot be written: the method text cannot be restored"));
        saveObject(dataSet.get(), MethodStorage, control.get(), true);
    }

    // The graph's object holds the points: without it the data set cannot be saved.
    const QByteArray utf8Name = m_strFullName.toUtf8();
    ComPtr<IUnknown> object;
    if (SpectrumGraph::ISpectrumGraph* graph = m_pDoc->GetOverlayGraph()) {
        ComPtr<IOcxData> data;
        graph->QueryInterface(IOcxData::iid, data.putVoid());
        if (data)
            data->GetDataSetIUnk(utf8Name.constData(), object.put());
    }
    // The result of GetDataSetIUnk is not looked at; a null object is the sign that the graph
    // lacks the data set.
    if (!object)
        m_walk->fail(DataSpectrumStorage, E_FAIL,
                     QStringLiteral("cannot be written: the graph does not hold the data set"));
    saveObject(dataSet.get(), DataSpectrumStorage, object.get(), true);
    step();

    // A pane that the document does not have, or that keeps nothing for the data set, is left out.
    for (const PaneElement& p : kPanes) {
        // Emptied on each turn, so that the object of the pane before cannot be saved under this
        // pane's name.
        object.reset();
        if (IOcxData* pane = m_pDoc->FindPane(p.kind))
            pane->GetDataSetIUnk(utf8Name.constData(), object.put());
        if (object)
            saveObject(dataSet.get(), *p.element, object.get(), false);
        // Counted for a pane left out as well, so that each data set moves the bar equally far.
        step();
    }

    ComPtr<IStorage> history = m_walk->create(dataSet.get(), DataHistoryStorage);
    Walker::Scope inHistory(*m_walk, DataHistoryStorage);
    CHistoryEventArray* events = nullptr;
    memory.GetHistory(target, m_strStorageName, name, &events);
    // A data set without history still gets the three streams, with a count of 0 and no events, as
    // loading requires the history storage to exist.
    const quint32 count = events ? quint32(events->size()) : 0;
    m_walk->write(history.get(), HistoryVersion, [](CArchive& ar) { ar << kHistoryVersion; });
    m_walk->write(history.get(), HistoryHeader, [&](CArchive& ar) { ar << count; });
    m_walk->write(history.get(), DataSetHistory, [&](CArchive& ar) {
        for (quint32 i = 0; i < count; ++i)
            (*events)[qsizetype(i)].Serialize(ar);
    });
    step();
}

// ---- loading ----------------------------------------------------------------------------------

BOOL CSpecFileStruct::Load(IStorage* root)
{
    m_saving = false;
    begin(root, m_pDoc->GetLoadPath());
    try {
        if (!root)
            m_walk->fail({}, E_POINTER, QStringLiteral("there is no file"));
        // Set to 0 first, because a missing header stream leaves it alone; such a file then loads
        // as one without storages.
        m_nStorageCount = 0;
        m_walk->read(root, DataStorageHeaderInfo, [&](CArchive& ar) { ar >> m_nStorageCount; });
        startProgress();
        // Each storage is opened before anything is kept for it: the count sizes nothing.
        for (quint64 n = 1; n <= m_nStorageCount; ++n) {
            // The count is an unchecked 32-bit number from the file, so it is capped to fit the
            // int of the problem record. A count that is too high ends at the first storage that
            // is missing.
            m_problem.storage = int(std::min<quint64>(n, INT_MAX));
            loadStorage(root, quint32(n));
        }
        m_problem.storage = 0;

        // An old file counts as saved once. A newer one starts at 0, which stays if its stream is
        // missing.
        quint32 saveCount = 1;
        if (m_nFileVersion > LastOldFormatVersion) {
            saveCount = 0;
            m_walk->read(root, NumberofSaved, [&](CArchive& ar) { ar >> saveCount; });
        }
        CMemoryManager& memory = m_pDoc->GetMemoryManager();
        // Reached only after all storages were read. A load that stops earlier, in part or
        // altogether, registers neither the save count nor the version.
        memory.SetSaveCount(m_pDoc->GetLoadPath(), long(saveCount));
        memory.SetFileVersion(m_pDoc->GetLoadPath(), long(m_nFileVersion));
    } catch (const PartialStop& stop) {
        end(CSpecFileProblem::Partial, stop.cause.element, stop.cause.hr, stop.cause.reason);
        // A partial load also answers TRUE, because its data sets stay in use; the problem record
        // tells it from a complete one.
        return TRUE;
    } catch (const FileException& e) {
        end(CSpecFileProblem::Failed, e.element, e.hr, e.reason);
        return FALSE;
    }
    end(CSpecFileProblem::None);
    return TRUE;
}

void CSpecFileStruct::loadStorage(IStorage* root, quint32 n)
{
    const QString element = numbered(DataStorage, n);
    ComPtr<IStorage> storage = m_walk->open(root, element);
    Walker::Scope in(*m_walk, element);
    // A missing name keeps the previous storage's.
    m_walk->read(storage.get(), DataStorageName, [&](CArchive& ar) { ar >> m_strStorageName; });
    // Checked before the name becomes part of a packed name, where such a character would split it
    // in the wrong place. An empty storage name is let through, unlike an empty data-set name.
    if (!isValidName(m_strStorageName))
        m_walk->fail(DataStorageName, STG_E_DOCFILECORRUPT,
                     QStringLiteral("holds a storage name that is not valid"));
    m_problem.storageName = m_strStorageName;
    step();

    ComPtr<IStorage> group = m_walk->open(storage.get(), DataSetGroup);
    Walker::Scope inGroup(*m_walk, DataSetGroup);
    m_walk->read(group.get(), DataSetGroupHeaderInfo, [&](CArchive& ar) { ar >> m_nDataSetCount; });
    step();
    // The counter is wider than the count: with a count of 0xFFFFFFFF a 32-bit counter would wrap
    // to 0 and the loop would not end by itself.
    for (quint64 m = 1; m <= m_nDataSetCount; ++m) {
        m_problem.dataSet = int(std::min<quint64>(m, INT_MAX));
        try {
            loadDataSet(group.get(), quint32(m));
            // Asked after the data set is in memory, so a refusal stops the load but keeps the
            // data set named in the message.
            if (!m_pDoc->CheckDataSetLimits())
                m_walk->fail(numbered(DataSet, m), S_OK,
                             QStringLiteral("was loaded, and no more data sets fit in memory"));
        } catch (const FileException& e) {
            // Here m counts within this group. A failure in its first data set fails the load,
            // even if earlier storages were read; from the second on, the load ends as partial.
            if (m == 1)
                throw;
            throw PartialStop{e};
        }
    }
    m_problem.dataSet = 0;
}

void CSpecFileStruct::loadDataSet(IStorage* group, quint32 m)
{
    const QString element = numbered(DataSet, m);
    ComPtr<IStorage> dataSet = m_walk->open(group, element);
    Walker::Scope in(*m_walk, element);
    // A missing header keeps the record of the data set read before.
    m_walk->read(dataSet.get(), DataSetHeaderInfo,
                 [&](CArchive& ar) { ReadHeader(ar, m_info, m_nFileVersion); });
    if (!isValidName(m_info.m_strName) || m_info.m_strName.isEmpty())
        m_walk->fail(DataSetHeaderInfo, STG_E_DOCFILECORRUPT,
                     QStringLiteral("holds a data set name that is not valid"));
    const QString loadPath = m_pDoc->GetLoadPath();
    m_strFullName = fullName(loadPath, m_info.m_strName);
    // Held in a variable because the calls below take pointers into it, which must stay valid
    // until the method ends.
    const QByteArray utf8Name = m_strFullName.toUtf8();

    // The method text: loaded into a hidden method text control and kept as its state.
    std::unique_ptr<CMemoryStorage> method;
    {
        ComPtr<IStorage> storage = m_walk->open(dataSet.get(), MethodStorage);
        ComPtr<IUnknown> control = m_pDoc->CreateMethodControl();
        if (!control)
            m_walk->fail(MethodStorage, E_FAIL, QStringLiteral("cannot be read: no method text control"));
        ComPtr<IPersistStorage> persist = control.as<IPersistStorage>();
        // A control that cannot load from a storage counts as loaded and its present state is
        // kept. A failed load or store leaves the method null and the data set is still read: bad
        // method text does not cost the user the points.
        bool loaded = true;
        if (persist) {
            CLSID clsid;
            ReadClassStg(storage.get(), &clsid); // the control at hand reads it
            loaded = SUCCEEDED(persist->Load(storage.get()));
        }
        if (loaded) {
            method = std::make_unique<CMemoryStorage>();
            if (!method->Store(control.get(), TRUE, FALSE))
                method.reset();
        }
    }

    // The points: the graph loads its object for the data set, and the memory gets a copy.
    SpectrumGraph::ISpectrumGraph* graph = m_pDoc->GetOverlayGraph();
    ComPtr<IOcxData> graphData;
    if (graph)
        graph->QueryInterface(IOcxData::iid, graphData.putVoid());
    if (!graphData)
        m_walk->fail(DataSpectrumStorage, E_FAIL, QStringLiteral("cannot be read: there is no graph"));
    // Makes an empty entry under the name, without points; the graph's object for that entry then
    // loads itself from the file.
    if (graphData->AddData(utf8Name.constData(), nullptr, nullptr, 0, 0) != S_OK)
        m_walk->fail(
            DataSpectrumStorage, E_FAIL,
            QStringLiteral("cannot be read: a data set named \"%1\" is loaded already").arg(m_strFullName));
    // Until the data set is in memory, the graph's entry for it is taken back on any failure.
    struct Placeholder {
        SpectrumGraph::ISpectrumGraph* graph;
        QByteArray name;
        bool kept = false;
        ~Placeholder()
        {
            // Runs when an exception leaves the method too. Without it the empty or half-loaded
            // entry would stay in the graph and block a second attempt under the same name.
            if (!kept)
                graph->RemoveData(name.constData());
        }
    } placeholder{graph, utf8Name};

    std::unique_ptr<double[]> x, y;
    LONG count = 0, mode = 0;
    {
        ComPtr<IUnknown> object;
        graphData->GetDataSetIUnk(utf8Name.constData(), object.put());
        ComPtr<IPersistStorage> persist = object.as<IPersistStorage>();
        if (!persist)
            m_walk->fail(DataSpectrumStorage, E_FAIL,
                         QStringLiteral("cannot be read: the graph has no object for it"));
        ComPtr<IStorage> storage = m_walk->open(dataSet.get(), DataSpectrumStorage);
        CLSID clsid;
        ReadClassStg(storage.get(), &clsid);
        if (const HRESULT hr = persist->Load(storage.get()); FAILED(hr))
            m_walk->fail(DataSpectrumStorage, hr, QStringLiteral("cannot be read (%1)").arg(resultText(hr)));
        step();

        std::vector<double> xs, ys;
        // The three sizes must agree before they are used to allocate and copy. The negative test
        // stands before the cast, which would turn -1 into a huge size.
        if (!graph->GetDataArrays(utf8Name.constData(), &xs, &ys, &count) || count < 0 ||
            size_t(count) != xs.size() || xs.size() != ys.size())
            m_walk->fail(DataSpectrumStorage, E_FAIL,
                         QStringLiteral("cannot be read: the graph gives no points"));
        x = std::make_unique<double[]>(size_t(count));
        y = std::make_unique<double[]>(size_t(count));
        std::copy(xs.begin(), xs.end(), x.get());
        std::copy(ys.begin(), ys.end(), y.get());
        graph->MarkLoadedData(utf8Name.constData());
        // Only the mode is wanted; the null pointers stand for the attributes not asked for.
        graph->GetDataAttributes(utf8Name.constData(), &mode, nullptr, nullptr, nullptr, nullptr, nullptr);
    }

    CMemoryManager& memory = m_pDoc->GetMemoryManager();
    // Called for each data set, so mostly for a file and storage that are there already. The
    // results are not tested; AddDataSet decides whether the data set could be kept.
    memory.AddFile(loadPath, FALSE);
    memory.AddStorage(loadPath, m_strStorageName);
    // Taken before AddDataSet, which takes the arrays over; x and y must not be used after it.
    double* xRef = x.get();
    double* yRef = y.get();
    if (!memory.AddDataSet(loadPath, m_strStorageName, x, y, count, mode, method, &m_info))
        m_walk->fail(DataSpectrumStorage, E_OUTOFMEMORY, QStringLiteral("cannot be kept in memory"));
    // From here on a failure, say in a pane's storage, no longer takes the data set back: it stays
    // in the graph and in memory.
    placeholder.kept = true;
    // Has to follow AddDataSet, because the panes refer to the arrays that memory now owns, and to
    // precede the loop below, which asks the panes for their object for this data set.
    m_pDoc->AddDataSetToPanes(m_strFullName, xRef, yRef, count, mode);
    step();

    // The analysis panes' objects, each from its storage. A pane whose control is not installed
    // skips its storage (the document says so), and the peak-area pane may keep no object for a
    // data set; any other missing object or storage, or a failed load, ends the load.
    for (const PaneElement& p : kPanes) {
        IOcxData* pane = m_pDoc->FindPane(p.kind);
        if (!pane) {
            m_pDoc->ReportStorageNotRead(m_strFullName, *p.element);
            step();
            continue;
        }
        ComPtr<IUnknown> object;
        pane->GetDataSetIUnk(utf8Name.constData(), object.put());
        ComPtr<IPersistStorage> persist = object.as<IPersistStorage>();
        if (!persist) {
            // A peak-area pane without an object just moves the bar on, and its storage is not
            // even opened.
            if (p.kind != AnalysisPane::PeakArea)
                m_walk->fail(*p.element, E_FAIL,
                             QStringLiteral("cannot be read: its pane has no object for it"));
            step();
            continue;
        }
        ComPtr<IStorage> storage = m_walk->open(dataSet.get(), *p.element);
        CLSID clsid;
        // The class id is read but does not choose the reader: the pane's own object loads the
        // storage, whatever class is recorded there.
        ReadClassStg(storage.get(), &clsid);
        if (const HRESULT hr = persist->Load(storage.get()); FAILED(hr))
            m_walk->fail(*p.element, hr, QStringLiteral("cannot be read (%1)").arg(resultText(hr)));
        step();
    }

    {
        ComPtr<IStorage> storage = m_walk->open(dataSet.get(), DataHistoryStorage);
        Walker::Scope inHistory(*m_walk, DataHistoryStorage);
        // Stays 0 when the header stream is missing, which gives an empty history and not a
        // failure.
        quint32 count = 0;
        m_walk->read(storage.get(), HistoryHeader, [&](CArchive& ar) { ar >> count; });
        CHistoryEventArray events;
        // With no events the stream is not opened. Otherwise the count is held against the least
        // size of an event, 22 bytes: 3 events ask for at least 66.
        if (count > 0)
            m_walk->read(storage.get(), DataSetHistory, [&](CArchive& ar) {
                // Each event is read from bytes that are there; the count only bounds the loop.
                ar.CheckCount(count, kMinHistoryEventBytes, "the history count");
                for (quint32 i = 0; i < count; ++i) {
                    CHistoryEvent event;
                    event.Serialize(ar);
                    events.append(event);
                }
            });
        // Needs the data set in memory, and is called for an empty history too.
        memory.SetHistory(loadPath, m_strStorageName, m_info.m_strName, events);
        step();
    }

    // Comes last, so that a data set becomes active only with its points, pane objects and history
    // in place. After a complete load the last one read is the active one.
    m_pDoc->SelectDataSet(m_strFullName);
    step();
}

} // namespace Spectrum
