// The photometric document's file: the four kinds and the parts each holds, writing and reading the
// whole compound file, the save counter, the pending blanks, the hosted controls' storages and the
// small file services (untitled root, file time, instrument type, opening a file for a report link).
//
// Layout of the root: "Version" (the file-type header), "Contents" (the document record below),
// "Standard Table", "Pending Blanks - Standard", "Sample Table", "Manipulation", "Pending Blanks -
// Sample", "Sep Table", "Method", the instrument streams, "Calibration Curve", "Unknown Graph",
// "File Properties", "NumberofSaved" and "Pane Layout". "Contents" holds, in the archive's forms:
// kind, overlay flag, two reserved values, sample graph y-axis type, template flag, standard and
// sample decimals (32-bit each), the instrument mode record (text, 32-bit), the curve's and the
// sample graph's line maps and the count (32-bit, always 0) of embedded items.
//
// A save builds the whole file in memory (the base writes it beside the old file and renames it
// over it once complete), so a failure anywhere leaves the old file as it was. Any failure names
// the file and the element where it happened.
#include "Spectro/Photometric/Document/PhotoDoc.h"

#include "Common/TevOcx/TevOcxInterfaces.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/TextFormat.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/ITEVProgressMeter.h"
#include "Platform/Archive/Archive.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/ModuleFramework/FileFault.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/UserMessages.h"
#include "Spectro/ModuleFramework/VersionInfo.h"
#include "Spectro/Photometric/Document/DocumentStrings.h"
#include "Spectro/Photometric/Document/InstrumentSettingsFile.h"
#include "Spectro/Photometric/Document/PhotoCalibration.h"
#include "Spectro/Photometric/Document/PhotoDocFiles.h"
#include "Spectro/Photometric/Document/PhotoGraphs.h"
#include "Spectro/Photometric/Method/FileProperties.h"
#include "Spectro/Photometric/Method/FileTypeHeader.h"
#include "Spectro/Photometric/Method/PhotoManipSheet.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/Photometric/Method/StandardsImporter.h"
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableFailureReport.h"

#include <QFile>
#include <QFileInfo>

namespace Photometric {

using Spectrum::CTEVManageState;

namespace {

// These ids serve twice: as keys into the fallback table below and as the id of the message shown.
// FileFailure::message may carry one of them to replace the general saving or loading headline.
enum : UINT {
    IDS_INVALID_FILE_VERSION = 22528, // "Invalid file format or version."
    IDS_SAVING_FILE = 22586,          // "Saving file %s"
    IDS_ERROR_SAVING_FILE = 22846,    // "Error saving file."
    IDS_ERROR_LOADING_FILE = 22847,   // "Error loading file."
    // Used when the method part finds settings of another instrument. The load still succeeds; the
    // text is shown only after everything else has been read.
    IDS_OTHER_INSTRUMENT = 24101,
};

// Fallback wording, consulted by fileString() when the library's own strings have no text for an
// id. An id added to the enum above needs a row here too, or its message may come out empty.
const OrvexaStringEntry kFileStrings[] = {
    {IDS_INVALID_FILE_VERSION, "Invalid file format or version."},
    {IDS_SAVING_FILE, "Saving file %s"},
    {IDS_ERROR_SAVING_FILE, "Error saving file."},
    {IDS_ERROR_LOADING_FILE, "Error loading file."},
    {IDS_OTHER_INSTRUMENT,
     "The instrument type that this file was created with is different than the selected "
     "instrument.\nSome settings may not be loaded. Please review the Method before starting "
     "any measurements."},
};

// Looks the id up in the photometric library's strings first and falls back to the built-in table
// on an empty result. An id known to neither gives an empty string, not an error.
QString fileString(UINT id)
{
    // Built on the first call and kept for the life of the process, so later lookups don't set up
    // the table again.
    static const Platform::Resources::ResourceModule builtIn(QStringLiteral("PhotometricDocumentFile"),
                                                             kFileStrings);
    QString text = photometricString(id);
    if (text.isEmpty())
        builtIn.findString(id, text);
    return text;
}

// The parts of a file, by bit.
enum : DWORD {
    // The table parts are four bits wide and the others a single bit. The code tests them with a
    // plain "parts & PartX", so one set bit of a group is enough to bring the part in.
    PartStandard = 0x000F,
    PartSample = 0x00F0,
    PartSep = 0x0F00,
    PartCurve = 0x1000,
    PartGraph = 0x2000,
    PartMethod = 0x4000,
    // The two follow-up bits matter only when reading: they make LoadFromStorage derive table
    // settings from the method just read. Saving ignores them.
    PartMethodFollowUp = 0x8000,
    PartStandardsFollowUp = 0x10000,
    PartCounter = 0x0011, // either table part brings the save counter
};

// One row per file kind: the number stored first in "Contents" and the parts that such a file
// holds.
struct KindParts {
    int kind;
    DWORD parts;
};
// Both directions work from this table, so a part added to a kind here is written by the save and
// demanded by the load. Files of that kind written before such a change would then lack the
// element and fail to open. Kind 3 has no row and counts as unknown.
constexpr KindParts kKindParts[] = {
    {0, PartStandard | PartSample | PartSep | PartCurve | PartGraph | PartMethod}, // 0x7111 ".pho"
    {1, PartStandard | PartSep | PartCurve | PartMethod | PartStandardsFollowUp},  // 0x15101 ".std"
    {2, PartSample | PartGraph | PartMethod},                                      // 0x6010 ".unk"
    {4, PartMethod | PartMethodFollowUp | PartStandardsFollowUp},                  // 0x1C000 ".pmd"
};

// Returns 0 for a kind without a row, such as -1 or 3. Since every row has at least one part, 0
// can only mean an unknown kind, and both saving and loading treat it as a failure.
DWORD partsOfKind(int kind)
{
    for (const KindParts& k : kKindParts)
        if (k.kind == kind)
            return k.parts;
    return 0;
}

// STGM_CREATE replaces an element that already has the name. Compound files require exclusive
// sharing for the elements inside a storage, which is why both modes carry it.
constexpr DWORD kCreateElement = STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE;
constexpr DWORD kReadElement = STGM_SHARE_EXCLUSIVE | STGM_READ;
const QString kContents = QStringLiteral("Contents");
const QString kCounterStream = QStringLiteral("NumberofSaved");
const QString kPaneLayout = QStringLiteral("Pane Layout");
const QString kFileProperties = QStringLiteral("File Properties");
const QString kManipulation = QStringLiteral("Manipulation");
const QString kMethod = QStringLiteral("Method");
// Indexed by table kind, 0 standard and 1 sample. The SEP table has no entry, so code must turn
// table 2 away before it uses the index.
const QString kBlankStreams[] = {QStringLiteral("Pending Blanks - Standard"),
                                 QStringLiteral("Pending Blanks - Sample")};
// The document record is a few kilobytes; a larger "Contents" is not read into memory.
constexpr quint64 kMaxContentsBytes = 16 * 1024 * 1024;
// Upper limit handed to ReadWholeStream for one blank list, so that a damaged stream size can't
// lead to a huge allocation.
constexpr quint64 kMaxBlankBytes = 16 * 1024 * 1024;

// The module's version: the library holding this code, else the version of the build.
bool moduleVersion(DWORD* ms, DWORD* ls)
{
    // The function's own address identifies the loaded module that holds this code. On false the
    // save stops, because the "Version" header can't be filled.
    return Spectrum::GetModuleOrBuildVersion(reinterpret_cast<const void*>(&moduleVersion), ms, ls);
}

// Joins the readable text and the code. The cast to quint32 keeps a negative HRESULT at eight hex
// digits: STG_E_FILENOTFOUND ends as "0x80030002".
QString resultText(HRESULT hr)
{
    return QStringLiteral("%1, 0x%2").arg(StorageErrorText(hr)).arg(quint32(hr), 8, 16, QLatin1Char('0'));
}

// Table 0 standard, 1 sample: its pending blanks in "Pending Blanks - Standard" / "- Sample";
// table 2 TRUE untouched, others FALSE. FALSE when the stream fails.
BOOL savePendingBlanks(const CBlankArray& blanks, int table, IStorage* parent, const QString& filePath)
{
    // The SEP table keeps no pending blanks, so there is nothing to write and that counts as
    // success. This must come before kBlankStreams is indexed.
    if (table == CPhotoDoc::SepTable)
        return TRUE;
    if ((table != CPhotoDoc::StandardTable && table != CPhotoDoc::SampleTable) || !parent)
        return FALSE;
    // The list is serialized into memory first. If the archive throws, no stream has been created
    // yet and the file holds no half-written list.
    QByteArray bytes;
    try {
        CArchive ar(&bytes, CArchive::store, filePath);
        WriteBlankArray(ar, blanks);
        // Closed inside the try block because closing flushes the archive's buffer and can throw
        // as well.
        ar.Close();
    } catch (const CArchiveException&) {
        return FALSE;
    }
    return SUCCEEDED(WriteWholeStream(parent, kBlankStreams[table], bytes)) ? TRUE : FALSE;
}

// Counterpart of savePendingBlanks, with the same answers for the table kinds. A missing stream,
// one over the limit and a damaged one all give FALSE; the caller reports that in the output
// window and goes on loading.
BOOL loadPendingBlanks(CBlankArray& blanks, int table, IStorage* parent, const QString& filePath)
{
    if (table == CPhotoDoc::SepTable)
        return TRUE;
    if ((table != CPhotoDoc::StandardTable && table != CPhotoDoc::SampleTable) || !parent)
        return FALSE;
    QByteArray bytes;
    if (FAILED(ReadWholeStream(parent, kBlankStreams[table], kMaxBlankBytes, &bytes)))
        return FALSE;
    try {
        CArchive ar(&bytes, CArchive::load, filePath);
        ReadBlankArray(ar, blanks);
    } catch (const CArchiveException&) {
        return FALSE;
    }
    return TRUE;
}

} // namespace

namespace {

using Failure = CPhotoDoc::FileFailure;

// The first failure a table reports while it loads: its operation ("TableIO: ReadFromStg().") and
// the words that say what is wrong, without the closing full stop.
struct CTableWords final : PhotoTbl::ITableFailureReport {
    // Splits a report at its first line break. "TableIO: ReadFromStg().\nThe row count is wrong."
    // gives the operation "TableIO: ReadFromStg()." and the detail "The row count is wrong", which
    // loadControl later puts into separate places of the message.
    void ReportFailure(const QString& message) override
    {
        // Keeps the first report, since later ones are often consequences of it. The test looks at
        // the operation, so a report whose first line is empty doesn't block the next one.
        if (!operation.isEmpty())
            return;
        operation = message.section(QLatin1Char('\n'), 0, 0);
        detail = message.section(QLatin1Char('\n'), 1).trimmed();
        // reportFileFailure ends its sentence with a full stop of its own; without this loop the
        // user would see two.
        while (detail.endsWith(QLatin1Char('.')))
            detail.chop(1);
    }
    // The detail becomes part of the failure's reason; the operation goes into its "said" field
    // and is shown on a line by itself.
    QString operation, detail;
};

// Ends the current save or load by throwing; the catch blocks of SaveToStorage and LoadFromStorage
// turn it into the message. The reason must read on from the element's name, as in "Method"
// followed by "is missing". A message of 0 selects the general headline.
[[noreturn]] void fail(const QString& element, HRESULT hr, const QString& reason, UINT message = 0)
{
    throw Failure{element, hr, reason, message, {}};
}

// Creates a child storage or throws, so callers can use the result without testing it. The
// returned pointer owns the storage and releases it at the end of the caller's scope.
ComPtr<IStorage> createStorage(IStorage* parent, const QString& name)
{
    ComPtr<IStorage> out;
    const HRESULT hr = parent->CreateStorage(olestr(name), kCreateElement, 0, 0, out.put());
    // A success code without a storage is treated as a failure too; E_FAIL then stands in, so that
    // the failure never carries a success code.
    if (FAILED(hr) || !out)
        fail(name, FAILED(hr) ? hr : E_FAIL, QStringLiteral("cannot be created (%1)").arg(resultText(hr)));
    return out;
}

// Opens a child storage for reading or throws. An absent element is worded as "is missing", apart
// from one that is there but can't be opened.
ComPtr<IStorage> openStorage(IStorage* parent, const QString& name)
{
    ComPtr<IStorage> out;
    const HRESULT hr = parent->OpenStorage(olestr(name), nullptr, kReadElement, nullptr, 0, out.put());
    if (FAILED(hr) || !out)
        fail(name, FAILED(hr) ? hr : E_FAIL,
             hr == STG_E_FILENOTFOUND ? QStringLiteral("is missing")
                                      : QStringLiteral("cannot be opened (%1)").arg(resultText(hr)));
    return out;
}

// A method-side record's failure, with the element path it reports below its storage.
void check(HRESULT hr, const QString& storage, const MethodStorageProblem& problem, bool saving)
{
    if (SUCCEEDED(hr))
        return;
    // Extends the storage's name by the path the record reports. With storage "Method" and a
    // problem element "A/B", the user sees "Method\A\B"; without a reported element the storage's
    // name stands alone.
    const QString element = problem.element.isEmpty()
                                ? storage
                                : storage + QLatin1Char('\\') + QString(problem.element).replace(u'/', u'\\');
    QString reason = saving ? QStringLiteral("cannot be written") : QStringLiteral("cannot be read");
    // The record's own words are preferred because they say more than the HRESULT, whose text is
    // used only when there are none. Callers that pass an empty problem therefore get the HRESULT
    // text.
    if (!problem.detail.isEmpty())
        reason += QStringLiteral(" (%1)").arg(problem.detail);
    else
        reason += QStringLiteral(" (%1)").arg(resultText(hr));
    fail(element, hr, reason);
}

// Moves the progress display while a file is written or read. It only sets positions; for a save,
// OnSaveDocument begins the 0 to 100 range and ends it.
class Meter {
public:
    // attach() takes over the reference that TEVGetProgressMeter returns, without adding another.
    // The pointer may be null, and at() then does nothing.
    Meter() : m_meter(ComPtr<ITEVProgressMeter>::attach(TEVGetProgressMeter())) {}
    void at(LONG position)
    {
        if (m_meter)
            m_meter->SetPos(position, nullptr);
    }

private:
    ComPtr<ITEVProgressMeter> m_meter;
};

} // namespace

// ---- Hosted controls and pending blanks -------------------------------------------------------

HRESULT CPhotoDoc::SaveControl(Spectrum::CControlWrapper* control, IStorage* parent, const QString& name)
{
    // Saves one hosted control into a new child storage through IPersistStorage. Without a parent
    // there is nowhere to write and the call succeeds without doing anything.
    if (!parent)
        return S_OK;
    ComPtr<IPersistStorage> persist;
    // A missing control, an empty wrapper and an object without IPersistStorage all end in
    // E_NOINTERFACE. The callers rely on that code to say that the control is missing, so don't
    // let it change to another.
    if (!control || !control->GetControlUnknown() ||
        FAILED(control->GetControlUnknown()->QueryInterface(IPersistStorage::iid, persist.putVoid())) ||
        !persist)
        return E_NOINTERFACE;
    ComPtr<IStorage> storage;
    HRESULT hr = parent->CreateStorage(olestr(name), kCreateElement, 0, 0, storage.put());
    if (FAILED(hr))
        return hr;
    // FALSE tells the control that this is not the storage it was loaded from, so it has to write
    // its whole state and not just the changes.
    hr = persist->Save(storage.get(), FALSE);
    if (SUCCEEDED(hr)) {
        // Save leaves the object in a mode where it may not write to its storage. SaveCompleted
        // ends that mode and HandsOffStorage makes the control let go of storage pointers, so the
        // new storage is ours alone when it is committed.
        persist->SaveCompleted(nullptr);
        persist->HandsOffStorage();
        hr = storage->Commit(STGC_DEFAULT);
    }
    return hr;
}

// Loads one control from its child storage. From the point where the font switch is set there is a
// single way out: each step runs only if the one before succeeded, and the first failure is the
// result.
HRESULT CPhotoDoc::LoadControl(Spectrum::CControlWrapper* control, IStorage* parent, const QString& name)
{
    IUnknown* object = control ? control->GetControlUnknown() : nullptr;
    if (!object || !parent)
        return E_NOINTERFACE;
    const ComPtr<ITevOleControl> ocx = Spectrum::QueryTevOleControl(object);
    // Switched on for the duration of the load only. A new early return between here and the
    // matching FALSE would leave the control in this state.
    if (ocx)
        ocx->DontSerializeOnFont(TRUE);
    ComPtr<IPersistStorage> persist;
    HRESULT hr = object->QueryInterface(IPersistStorage::iid, persist.putVoid());
    ComPtr<IStorage> storage;
    if (SUCCEEDED(hr))
        hr = parent->OpenStorage(olestr(name), nullptr, kReadElement, nullptr, 0, storage.put());
    if (SUCCEEDED(hr))
        hr = persist->Load(storage.get());
    if (ocx)
        ocx->DontSerializeOnFont(FALSE);
    return hr;
}

// ---- Small file services ----------------------------------------------------------------------

BOOL CPhotoDoc::BecomeUntitled()
{
    // Turns the document into a new, unnamed one with a fresh root storage. The state object makes
    // the module's resources current until the function ends.
    CTEVManageState state(moduleResources());
    SetDocPath(documentString(IDS_UNTITLED), FALSE);
    // With no current kind, a save needs m_nKindToSave to be set beforehand; otherwise it stops
    // with "the document has no file kind (-1)".
    m_nCurrentKind = -1;
    // The old root is released before the new one is made, so the two never exist together. If
    // making it fails, the document is left without a root and the caller gets FALSE.
    m_pRootStorage.reset();
    m_pRootStorage = NewRootStorage();
    return m_pRootStorage ? TRUE : FALSE;
}

// Gives the last-modified time of the file on disk. A document without a name, or whose file is
// gone, returns FALSE and leaves the caller's time as it was.
BOOL CPhotoDoc::GetFileTime(QDateTime& time) const
{
    const QFileInfo file(GetPathName());
    if (!HasName() || !file.isFile())
        return FALSE;
    time = file.lastModified();
    return time.isValid() ? TRUE : FALSE;
}

BOOL CPhotoDoc::ReadInstrumentType(QString& text) const
{
    // The saved file when there is one, opened only for reading.
    ComPtr<IStorage> file;
    // The document's own root is the fallback, used when there is no saved file or it can't be
    // opened. The ComPtr above keeps the opened file alive while root points into it.
    IStorage* root = m_pRootStorage.get();
    if (HasName() &&
        SUCCEEDED(StgOpenStorage(GetPathName(), STGM_READ | STGM_SHARE_DENY_WRITE, file.put())) && file)
        root = file.get();
    QByteArray bytes;
    // The stream should hold one short text, so 64 KiB (65536 bytes) is the most that is read.
    if (!root || FAILED(ReadWholeStream(root, QStringLiteral("Instrument Type"), 64 * 1024, &bytes)))
        return FALSE;
    try {
        CArchive ar(&bytes, CArchive::load);
        ar >> text;
    } catch (const CArchiveException&) {
        return FALSE;
    }
    return TRUE;
}

// Opens a compound file for a caller who then owns the storage. Writing access is tried first, and
// a file that refuses it, for instance a write-protected one, is opened for reading. If both
// attempts fail, the second one's error is returned.
HRESULT OpenStorageFile(const QString& path, IStorage** storage)
{
    if (!storage)
        return E_POINTER;
    *storage = nullptr;
    HRESULT hr = StgOpenStorage(path, STGM_READWRITE | STGM_SHARE_DENY_WRITE, storage);
    if (FAILED(hr))
        hr = StgOpenStorage(path, STGM_READ | STGM_SHARE_DENY_WRITE, storage);
    if (FAILED(hr))
        return hr;
    // Guards callers against a success code without a storage, so S_OK means that the pointer can
    // be used.
    return *storage ? S_OK : STG_E_READFAULT;
}

// Import step that LoadFromStorage runs in place of loading the method. The storage argument is
// not used: the data comes from the document's importer. With no import active nothing changes,
// and the result is S_OK either way.
HRESULT CPhotoDoc::ApplyStandardsImport(IStorage*)
{
    CStandardsImporter& importer = GetStandardsImporter();
    if (importer.IsImportActive()) {
        importer.Apply();
        // Samples read before there was a curve take their concentrations from the imported one.
        m_pCalibration->RecalculateAll();
    }
    return S_OK;
}

void CPhotoDoc::tellOutputWindow(const QString& line)
{
    Spectrum::TellOutputWindow(line);
}

// Common end of a failed save or load: restores the tables, records the problem in m_fileProblem
// and tells the user. The record is filled even when no box is shown.
void CPhotoDoc::reportFileFailure(const FileFailure& failure, bool saving)
{
    // The tables leave template mode, whatever was done (the callers have let the method out of
    // the standards-only mode they set).
    if (GetStandardGrid())
        GetStandardGrid()->SaveAsTemplate(FALSE, FALSE);
    if (GetSampleGrid())
        GetSampleGrid()->SaveAsTemplate(FALSE, FALSE);
    if (GetSepGrid())
        GetSepGrid()->SaveAsTemplate(FALSE, FALSE);
    // A failed load also ends the import, so the next one is an ordinary read. LoadFromStorage
    // therefore works with its own copy of this flag.
    if (!saving)
        m_bImportingStandards = FALSE;
    // The path being worked on comes first, since in a save under a new name it differs from the
    // document's path.
    const QString file = m_strFilePath.isEmpty() ? GetPathName() : m_strFilePath;
    m_fileProblem.element = failure.element;
    const UINT id = failure.message ? failure.message
                    : saving        ? IDS_ERROR_SAVING_FILE
                                    : IDS_ERROR_LOADING_FILE;
    // A headline, an empty line and one sentence. A missing method storage in a file called a.pho
    // reads: The file "a.pho" cannot be read: Method is missing.
    m_fileProblem.message = fileString(id) + QStringLiteral("\n\n") +
                            QStringLiteral("The file \"%1\" cannot be %2: %3 %4.")
                                .arg(file, saving ? QStringLiteral("saved") : QStringLiteral("read"),
                                     failure.element, failure.reason);
    if (!failure.said.isEmpty())
        m_fileProblem.message += QLatin1Char('\n') + failure.said;
    // An aborted save is not announced in a box. The problem is still recorded and SaveToStorage
    // still returns false.
    if (saving && failure.hr == E_ABORT)
        return;
    TevUtil::Message message;
    message.text = m_fileProblem.message;
    message.style = MB_OK | MB_ICONEXCLAMATION;
    message.id = id;
    TevUtil::messageService().show(message);
}

// ---- Saving -----------------------------------------------------------------------------------

bool CPhotoDoc::OnSaveDocument(const QString& path)
{
    // Wraps the base class's save with the progress display, the bookkeeping of path and kind, and
    // the removal of a leftover file.
    CTEVManageState state(moduleResources());
    const auto meter = ComPtr<ITEVProgressMeter>::attach(TEVGetProgressMeter());
    if (meter)
        meter->Begin(0, 100, TevUtil::FormatTextOf(fileString(IDS_SAVING_FILE), path));
    // Has to be asked before the base class writes. Afterwards a file this save created could not
    // be told from an older one, and the clean-up below might delete the user's data.
    const bool existed = QFileInfo::exists(path);
    // Set ahead of the save because the archives, the file properties and the failure messages use
    // this path.
    m_strFilePath = path;
    const bool saved = CBaseDoc::OnSaveDocument(path);
    if (saved) {
        // Path and kind change only after success. After a failed save under a new name the
        // document still stands for its old file.
        SetDocPath(path, FALSE);
        m_nCurrentKind = m_nKindToSave;
    }
    if (meter)
        meter->End();
    // What the writing left of a file that was not there before goes.
    if (!saved && !existed && QFileInfo::exists(path))
        QFile::remove(path);
    return saved;
}

// Writes the parts of the chosen kind into the root. Each step either succeeds or throws a
// FileFailure, and the handlers at the end turn that into a message and false. Pending blanks,
// instrument settings and pane layout are the exceptions: losing them does not stop the save.
bool CPhotoDoc::SaveToStorage(IStorage* root)
{
    CTEVManageState state(moduleResources());
    m_fileProblem = {};
    Meter meter;
    // -1 means that no kind was chosen for this save, so the file keeps the one it has. The choice
    // stays in the member, and OnSaveDocument takes it over as the current kind.
    if (m_nKindToSave == -1)
        m_nKindToSave = m_nCurrentKind;
    const int kind = m_nKindToSave;
    const DWORD parts = partsOfKind(kind);
    // True only while this call itself has switched the method to standards-only mode, so that a
    // method already in that mode is not switched out of it.
    bool standardsOnlySet = false;
    try {
        if (!root)
            fail(QStringLiteral("Version"), E_POINTER, QStringLiteral("cannot be written: there is no file"));
        // Nothing is written silently: a document that knows no kind of file says so.
        if (!parts)
            fail(kContents, E_UNEXPECTED,
                 QStringLiteral("cannot be written: the document has no file kind (%1)").arg(kind));
        DWORD ms = 0, ls = 0;
        if (!moduleVersion(&ms, &ls))
            fail(QStringLiteral("Version"), E_FAIL,
                 QStringLiteral("cannot be made: the module has no version"));
        FileTypeHeader header;
        header.Set(kPhotometricFileClassId, ms, ls, kFileFormatVersion);
        if (!header.WriteToStorage(root))
            fail(QStringLiteral("Version"), STG_E_WRITEFAULT, QStringLiteral("cannot be written"));

        QByteArray contents;
        {
            CArchive ar(&contents, CArchive::store, m_strFilePath);
            // Order and 32-bit width of these eight values must match the reading in
            // LoadFromStorage exactly. The stream has no field names, so a value added or moved on
            // one side shifts everything after it.
            ar << qint32(kind) << qint32(m_fileFlags.IsOverlay()) << qint32(m_nReserved1)
               << qint32(m_nReserved2) << qint32(m_pGraphs->GetSampleGraphYAxisType())
               << qint32(m_fileFlags.IsTemplate()) << qint32(m_nStandardDecimals)
               << qint32(m_nSampleDecimals);
            m_instrumentMode.Write(ar);
            WriteLineAttributeMap(ar, m_pGraphs->CurveLineAttributes());
            WriteLineAttributeMap(ar, m_pGraphs->SampleLineAttributes());
            // The reader rejects a count other than 0, so this has to stay in step with the check
            // there.
            ar << quint32(0); // the embedded items: none
            ar.Close();
        }
        meter.at(5);

        // Templates and kind 4 carry no measured work, so their files have no blank streams. The
        // loader uses the same condition; if the two differed, it would look for streams that were
        // not written.
        const bool blanks = !m_fileFlags.IsTemplate() && kind != 4;
        // Turns SaveControl's result into an exception, so the parts below need no checks of their
        // own.
        auto saveControl = [&](Spectrum::CControlWrapper* control, const QString& name) {
            const HRESULT hr = SaveControl(control, root, name);
            if (FAILED(hr))
                fail(name, hr,
                     hr == E_NOINTERFACE ? QStringLiteral("cannot be written: the control is missing")
                                         : QStringLiteral("cannot be written (%1)").arg(resultText(hr)));
        };
        auto saveBlanks = [&](int table) {
            // A lost blank list does not stop the save, but the user learns of it.
            if (!savePendingBlanks(m_blanks.GetBlankList(table), table, root, m_strFilePath))
                tellOutputWindow(
                    QStringLiteral("%1: \"%2\" was not written; its pending blanks are not saved.")
                        .arg(m_strFilePath, kBlankStreams[table]));
        };
        if (parts & PartStandard) {
            if (GetStandardGrid())
                GetStandardGrid()->CheckForCompletedSamples(TRUE);
            saveControl(GetStandardGrid(), QStringLiteral("Standard Table"));
            if (blanks)
                saveBlanks(StandardTable);
        }
        meter.at(25);
        if (parts & PartSample) {
            if (GetSampleGrid())
                GetSampleGrid()->CheckForCompletedSamples(TRUE);
            saveControl(GetSampleGrid(), QStringLiteral("Sample Table"));
            if (kind != 4) {
                // Tested before the storage is created, so the message can name the real cause.
                if (!m_pManipSheet)
                    fail(kManipulation, E_POINTER,
                         QStringLiteral("cannot be written: there are no settings"));
                const ComPtr<IStorage> manipulation = createStorage(root, kManipulation);
                check(m_pManipSheet->SaveToStorage(manipulation.get()), kManipulation, {}, true);
            }
            if (blanks)
                saveBlanks(SampleTable);
        }
        meter.at(45);
        if (parts & PartSep) {
            if (GetSepGrid())
                GetSepGrid()->CheckForCompletedSamples(TRUE);
            saveControl(GetSepGrid(), QStringLiteral("Sep Table"));
        }
        meter.at(65);
        if (parts & PartMethod) {
            if (!m_pMethodSheet)
                fail(kMethod, E_POINTER, QStringLiteral("cannot be written: there is no method"));
            CMethodsData& method = m_pMethodSheet->Method();
            // A kind 1 file holds its method in standards-only mode. The document's own method is
            // switched just for the writing and must be switched back on every way out.
            if (kind == 1 && !method.IsStandardsOnly()) {
                method.SetStandardsOnly();
                standardsOnlySet = true;
            }
            // Templates are written with 1, other files with 0. It is set on each save so that the
            // value of an earlier one is not carried along.
            method.SetUnlockOnLoad(m_fileFlags.IsTemplate() ? 1 : 0);
            const ComPtr<IStorage> storage = createStorage(root, kMethod);
            // The result is held back and tested only after the mode has been restored, because
            // check() throws.
            const HRESULT hr = m_pMethodSheet->SaveMethod(storage.get());
            if (standardsOnlySet) {
                method.ClearStandardsOnly();
                standardsOnlySet = false;
            }
            check(hr, kMethod, method.LastProblem(), true);
            if (m_pInstrument) {
                // The instrument's streams are a help for the next reader, not the data: what cannot
                // be written is named in the output window and the save goes on.
                CInstrumentSettingsFile settings(m_pInstrument.get());
                const QString type = m_pFileProperties ? m_pFileProperties->InstrumentType : QString();
                if (settings.SaveInstrumentSettings(root, type) != CInstrumentSettingsFile::Success)
                    tellOutputWindow(QStringLiteral("%1: the instrument settings were saved without %2.")
                                         .arg(m_strFilePath, settings.LastOmission().isEmpty()
                                                                 ? QStringLiteral("the instrument's name")
                                                                 : settings.LastOmission()));
            }
        }
        meter.at(75);
        if (parts & PartCurve)
            saveControl(GetCurve(), QStringLiteral("Calibration Curve"));
        meter.at(80);
        if (parts & PartGraph)
            saveControl(GetSampleGraph(), QStringLiteral("Unknown Graph"));
        meter.at(85);
        if (!m_pFileProperties)
            fail(kFileProperties, STG_E_INVALIDPOINTER,
                 QStringLiteral("cannot be written: there is no record"));
        {
            const ComPtr<IStorage> storage = createStorage(root, kFileProperties);
            // The record must name the file being written, which differs from the document's path
            // when saving under a new name.
            m_pFileProperties->FilePath = m_strFilePath;
            check(m_pFileProperties->WriteToStorage(storage.get()), kFileProperties,
                  m_pFileProperties->LastProblem(), true);
        }
        // Kinds with a standard or sample part have the counter. Kind 2 sets the bits 0x00F0, and
        // 0x00F0 & 0x0011 is 0x0010, so it is written; kind 4 has neither table, the result is 0
        // and no counter is written.
        if ((parts & PartCounter) && FAILED(m_saveCounter.Write(root)))
            fail(kCounterStream, STG_E_WRITEFAULT, QStringLiteral("cannot be written"));
        meter.at(90);
        if (m_layoutHost.save) {
            // The layout is a convenience: a file without it opens with the window's own.
            ComPtr<IStorage> layout;
            if (SUCCEEDED(root->CreateStorage(olestr(kPaneLayout), kCreateElement, 0, 0, layout.put())) &&
                layout)
                m_layoutHost.save(layout.get());
        }
        meter.at(100);
        // Written last although it was prepared first. A root where an earlier step failed has no
        // "Contents", and LoadFromStorage refuses such a file.
        const HRESULT hr = WriteWholeStream(root, kContents, contents);
        if (FAILED(hr))
            fail(kContents, hr, QStringLiteral("cannot be written (%1)").arg(resultText(hr)));
    } catch (const FileFailure& failure) {
        // Reached with the flag still set when, for example, the "Method" storage could not be
        // created. Without this the open document would stay in standards-only mode.
        if (standardsOnlySet && m_pMethodSheet)
            m_pMethodSheet->Method().ClearStandardsOnly();
        reportFileFailure(failure, true);
        return false;
    } catch (const CArchiveException& e) {
        reportFileFailure({kContents, e.m_hr, Spectrum::ArchiveFaultReason(e), 0, {}}, true);
        return false;
    }
    return true;
}

// ---- Reading ----------------------------------------------------------------------------------

bool CPhotoDoc::SaveModified()
{
    return Files(*this).SaveModified() != FALSE;
}

bool CPhotoDoc::OnOpenDocument(const QString& path)
{
    return Files(*this).OpenDocument(path) != FALSE;
}

// Reads a file in one of two ways. An ordinary load takes over everything its kind holds. A
// standards import reads the standard and SEP tables and runs the importer at the method step,
// leaving the document's kind, decimals, sample table, file properties and graphs alone.
bool CPhotoDoc::LoadFromStorage(IStorage* root)
{
    CTEVManageState state(moduleResources());
    m_fileProblem = {};
    Meter meter;
    // Copied at the start because reportFileFailure clears the member, while the way of reading
    // must stay the same to the end.
    const bool importing = m_bImportingStandards != FALSE;
    bool standardsOnlySet = false;
    int kind = -1;
    // What the read sets before the standards are taken, put back when an import fails.
    const CDocumentFileFlags flagsBefore = m_fileFlags;
    // Availability and the SEP flag are reset early in the read, long before it is known whether
    // the import will succeed.
    const BOOL availableBefore = m_pCalibration->IsAvailable(), sepBefore = m_bSepFlag;
    const QString captionsBefore[] = {m_strCurveCaption1, m_strCurveCaption2};
    try {
        if (!root)
            fail(QStringLiteral("Version"), E_POINTER, QStringLiteral("cannot be read: there is no file"));
        FileTypeHeader header;
        header.Clear();
        if (!header.ReadFromStorage(root))
            fail(QStringLiteral("Version"), STG_E_READFAULT, QStringLiteral("is missing or cannot be read"));
        // Stored before the validity test; the steps for file properties, save counter and method
        // use this number to deal with older formats.
        m_fileFlags.SetFileFormatVersion(int(header.FileFormatVersion));
        // The one failure with a headline of its own. The format number is shown in hex next to
        // it.
        if (!FileTypeHeader::IsValid(header))
            fail(QStringLiteral("Version"), STG_E_OLDFORMAT,
                 QStringLiteral("names another module or format 0x%1").arg(header.FileFormatVersion, 0, 16),
                 IDS_INVALID_FILE_VERSION);
        // State of the previous document that the new file may not replace, for example when its
        // kind has no SEP table. It is cleared here so that nothing old shows through.
        m_strCurveCaption1.clear();
        m_strCurveCaption2.clear();
        m_pCalibration->SetAvailable(FALSE);
        m_bSepFlag = FALSE;

        QByteArray contents;
        HRESULT hr = ReadWholeStream(root, kContents, kMaxContentsBytes, &contents);
        if (FAILED(hr))
            fail(kContents, hr,
                 hr == STG_E_FILENOTFOUND ? QStringLiteral("is missing")
                                          : QStringLiteral("cannot be read (%1)").arg(resultText(hr)));
        // The record is read into locals first. If the stream is cut off halfway, none of these
        // values has reached the document.
        CInstrumentModeRecord mode;
        CLineAttributeMap curveLines, sampleLines;
        qint32 overlay = 0, reserved1 = 0, reserved2 = 0, yAxis = 0, asTemplate = 0, standardDecimals = 0,
               sampleDecimals = 0;
        try {
            CArchive ar(&contents, CArchive::load, m_strFilePath);
            // Same order as in SaveToStorage. The overlay value has to be read to keep the
            // position, but it is not used.
            ar >> kind >> overlay >> reserved1 >> reserved2 >> yAxis >> asTemplate >> standardDecimals >>
                sampleDecimals;
            mode.Read(ar);
            ReadLineAttributeMap(ar, curveLines);
            ReadLineAttributeMap(ar, sampleLines);
            quint32 items = 0;
            ar >> items;
            // This fail() throws a FileFailure, which the handler for archive exceptions just
            // below does not catch, so it goes straight to the end of the function.
            if (items != 0)
                fail(kContents, STG_E_READFAULT,
                     QStringLiteral("lists %1 embedded items, which a photometric file does not hold")
                         .arg(items));
        } catch (const CArchiveException& e) {
            // Converted here because the outer try block handles only FileFailure.
            fail(kContents, e.m_hr, Spectrum::ArchiveFaultReason(e));
        }
        const DWORD parts = partsOfKind(kind);
        if (!parts)
            fail(kContents, STG_E_READFAULT, QStringLiteral("names no file kind (%1)").arg(kind));
        if (!importing) {
            m_nCurrentKind = kind;
            m_nReserved1 = reserved1;
            m_nReserved2 = reserved2;
            m_pGraphs->LoadSampleGraphYAxisType(yAxis);
            m_nStandardDecimals = standardDecimals;
            m_nSampleDecimals = sampleDecimals;
        }
        // Taken over in an import as well: whether blanks are read and digit formats are set
        // further down depends on it.
        m_fileFlags.SetTemplate(asTemplate ? TRUE : FALSE);
        m_fileFlags.SetOverlay(FALSE); // the overlay is always off after loading
        if (!importing) {
            m_instrumentMode = mode; // name and mode; the valid flag stays the document's
            if (m_pInstrument && m_instrumentMode.valid)
                m_instrumentMode.Apply(m_pInstrument.get());
            m_pGraphs->CurveLineAttributes() = curveLines;
            m_pGraphs->SampleLineAttributes() = sampleLines;

            if (!m_pFileProperties)
                m_pFileProperties = std::make_unique<CFilePropData>();
            const ComPtr<IStorage> properties = openStorage(root, kFileProperties);
            // Set before the record is read, so that ReadFromStorage can tell which format it has
            // in front of it.
            m_pFileProperties->FileFormatVersion = m_fileFlags.GetFileFormatVersion();
            check(m_pFileProperties->ReadFromStorage(properties.get()), kFileProperties,
                  m_pFileProperties->LastProblem(), false);
            // A date counts as missing when its status is not valid or its value is 0.0, the zero
            // point of the DATE type.
            auto unset = [](const TevUtil::CIntlDateTime& t) {
                return t.GetStatus() != TevUtil::CIntlDateTime::valid || DATE(t) == 0.0;
            };
            // Three sources in turn: the record's own date, the last history entry, the root
            // storage's modification time. STATFLAG_NONAME leaves out the name, which we would
            // otherwise have to free.
            if (unset(m_pFileProperties->DateTime)) {
                m_pFileProperties->DateTime = m_pFileProperties->GetLastHistoryStamp();
                STATSTG stat{};
                if (unset(m_pFileProperties->DateTime) && SUCCEEDED(root->Stat(&stat, STATFLAG_NONAME)))
                    m_pFileProperties->DateTime = TevUtil::CIntlDateTime(stat.mtime);
            }
            // For a file of another format version the counter starts anew and its stream is not
            // looked for. In the present format the stream is required if the kind has a standard
            // or sample table.
            if (m_fileFlags.GetFileFormatVersion() != int(kFileFormatVersion))
                m_saveCounter.Start();
            else if ((parts & PartCounter) && FAILED(m_saveCounter.Read(root)))
                fail(kCounterStream, STG_E_READFAULT, QStringLiteral("is missing or damaged"));
        }
        meter.at(5);

        const bool blanks = !m_fileFlags.IsTemplate() && kind != 4;
        // Loads one table or throws. Unlike the blanks, a table that can't be read ends the whole
        // load.
        auto loadControl = [&](Spectrum::CControlWrapper* control, const QString& name) {
            // A table says why it could not read itself: that goes into the one message below
            // instead of a box of its own.
            CTableWords said;
            HRESULT hr = S_OK;
            {
                // Collects the table's words for this one load only; the block ends the
                // redirection before the failure is thrown.
                const PhotoTbl::ScopedTableFailureReport collect(said);
                hr = LoadControl(control, root, name);
            }
            // The best explanation wins: the table's own words, then a missing control, then a
            // missing storage, and last the text of the error code.
            if (FAILED(hr))
                throw Failure{name, hr,
                              !said.detail.isEmpty() ? QStringLiteral("cannot be read: ") + said.detail
                              : hr == E_NOINTERFACE ? QStringLiteral("cannot be read: the control is missing")
                              : hr == STG_E_FILENOTFOUND
                                  ? QStringLiteral("is missing")
                                  : QStringLiteral("cannot be read (%1)").arg(resultText(hr)),
                              0, said.operation};
        };
        auto loadBlanks = [&](int table) {
            if (!loadPendingBlanks(m_blanks.GetBlankList(table), table, root, m_strFilePath))
                tellOutputWindow(
                    QStringLiteral("%1: \"%2\" could not be read; the table has no pending blanks.")
                        .arg(m_strFilePath, kBlankStreams[table]));
        };
        if (parts & PartStandard) {
            loadControl(GetStandardGrid(), QStringLiteral("Standard Table"));
            if (blanks)
                loadBlanks(StandardTable);
        }
        meter.at(25);
        if (!importing && (parts & PartSample)) {
            loadControl(GetSampleGrid(), QStringLiteral("Sample Table"));
            if (kind != 4) {
                // A document that has no manipulation settings yet gets them here, since the load
                // needs an object to read into.
                if (!m_pManipSheet)
                    CreateManipSheet();
                const ComPtr<IStorage> manipulation = openStorage(root, kManipulation);
                check(m_pManipSheet->LoadFromStorage(manipulation.get()), kManipulation, {}, false);
            }
            if (blanks)
                loadBlanks(SampleTable);
            // No null test is needed: loadControl has thrown already if the sample table's control
            // is missing. The same holds for the SEP table below.
            m_pCalibration->SetAvailable(GetSampleGrid()->HaveCalibrationData());
        }
        meter.at(45);
        if (parts & PartSep) {
            loadControl(GetSepGrid(), QStringLiteral("Sep Table"));
            m_bSepFlag = GetSepGrid()->IsTableWithRowData();
        }
        meter.at(65);
        bool otherInstrument = false;
        if (parts & PartMethod) {
            if (!m_pMethodSheet)
                CreateMethodSheet();
            // This reference is good only until LoadMethod, which replaces the method. Code after
            // that call has to ask the sheet again, as the lines below do.
            CMethodsData& method = m_pMethodSheet->Method();
            if (kind == 1 && !method.IsStandardsOnly()) {
                method.SetStandardsOnly();
                standardsOnlySet = true;
            }
            const ComPtr<IStorage> storage = openStorage(root, kMethod);
            if (importing) {
                hr = ApplyStandardsImport(storage.get());
                check(hr, kMethod, {}, false);
            } else {
                // Must come before LoadMethod, which has only the sheet and the storage to learn
                // the format from.
                m_pMethodSheet->m_nFileFormatVersion = m_fileFlags.GetFileFormatVersion();
                hr = m_pMethodSheet->LoadMethod(storage.get());
                // The sheet made a new method: its standards-only mode is the one set above.
                if (standardsOnlySet)
                    m_pMethodSheet->Method().ClearStandardsOnly();
                standardsOnlySet = false;
                check(hr, kMethod, m_pMethodSheet->Method().LastProblem(), false);
                // The method text (which the file properties and the method report item copy)
                // describes the method just read, not the one before.
                if (GetMethodControl())
                    GetMethodControl()->UpdateText();
            }
            // Only an import gets here with the flag set; the ordinary branch has already cleared
            // it.
            if (standardsOnlySet) {
                m_pMethodSheet->Method().ClearStandardsOnly();
                standardsOnlySet = false;
            }
            // The statistics columns' references come from the method, so the map is rebuilt after
            // the method step and not before.
            RebuildStatisticsMap();
            if (m_pInstrument) {
                CInstrumentSettingsFile settings(m_pInstrument.get());
                // Only the answer OtherInstrument leaves the slit width, the photometric mode and
                // the driver's pages as they were. Other results, failures included, go on with
                // the instrument's present settings.
                if (settings.LoadInstrumentSettings(root) == CInstrumentSettingsFile::OtherInstrument) {
                    otherInstrument = true;
                } else {
                    // The driver's pages are made anew from the settings as they are now.
                    m_pMethodSheet->SetInstrument(m_pInstrument.get());
                    // -1 marks a value the instrument could not supply, here and for the
                    // photometric mode.
                    if (FAILED(m_pInstrument->GetSlitWidth(&m_nSlitWidthIndex)))
                        m_nSlitWidthIndex = -1;
                    if (FAILED(m_pInstrument->GetPhotometricMode(&m_nPhotometricMode)))
                        m_nPhotometricMode = -1;
                }
            }
        }
        // A template or a method file is opened to measure with, so the standard and sample tables
        // go into data acquire mode and get the document's decimals.
        if (m_fileFlags.IsTemplate() || kind == 4) {
            if (GetStandardGrid()) {
                GetStandardGrid()->SetDataAcquireMode(TRUE);
                GetStandardGrid()->SetDigitFormat(SHORT(m_nStandardDecimals));
            }
            if (GetSepGrid())
                GetSepGrid()->SetDigitFormat(SHORT(m_nStandardDecimals));
            if (GetSampleGrid()) {
                GetSampleGrid()->SetDataAcquireMode(TRUE);
                GetSampleGrid()->SetDigitFormat(SHORT(m_nSampleDecimals));
            }
        }
        meter.at(75);
        if (!importing) {
            // Runs for kind 4 only, which brings a method but no tables. The next step also serves
            // kind 1, whose file has standards but no sample table.
            if (parts & PartMethodFollowUp)
                ApplyMethodToStandardTables();
            if (parts & PartStandardsFollowUp)
                ApplyMethodToSampleTable();
            // A template's curve and graph are drawn anew from its tables; a graph not read from
            // the file is captioned for the method just read (its unit), not the one before.
            if ((parts & PartCurve) && !m_fileFlags.IsTemplate())
                LoadControl(GetCurve(), root, QStringLiteral("Calibration Curve"));
            else
                m_pGraphs->SetCurveAxisLabels();
            m_fileFlags.SetOverlay(FALSE);
            meter.at(80);
            // LoadControl's result is not tested here or for the curve, so a graph that can't be
            // read does not end the load as a table would.
            if ((parts & PartGraph) && !m_fileFlags.IsTemplate())
                LoadControl(GetSampleGraph(), root, QStringLiteral("Unknown Graph"));
            else
                m_pGraphs->SetSampleGraphAxisLabels();
            meter.at(85);
            if (m_fileFlags.IsTemplate() || kind == 4)
                RenewFileProperties();
            meter.at(90);
        }
        // As in the save, a layout that is missing or can't be opened is passed over without a
        // message.
        if (m_bRestoreLayout) {
            ComPtr<IStorage> layout;
            if (m_layoutHost.load &&
                SUCCEEDED(root->OpenStorage(olestr(kPaneLayout), nullptr, kReadElement, nullptr, 0,
                                            layout.put())) &&
                layout)
                m_layoutHost.load(layout.get());
        } else {
            m_fileFlags.SetDefaultTableKind(-1);
            if (m_layoutHost.setDefault)
                m_layoutHost.setDefault();
        }
        if (!importing) {
            // Held back until the file has been read, so a load that fails after the method step
            // shows only its own failure message.
            if (otherInstrument) {
                TevUtil::Message message;
                message.text = fileString(IDS_OTHER_INSTRUMENT);
                message.style = MB_OK | MB_ICONEXCLAMATION;
                message.id = IDS_OTHER_INSTRUMENT;
                TevUtil::messageService().show(message);
            }
            applyDecimalsToControls(StandardTable, m_nStandardDecimals);
            applyDecimalsToControls(SampleTable, m_nSampleDecimals);
        }
        meter.at(100);
    } catch (const FileFailure& failure) {
        // Still set when a step between switching the mode and clearing it threw, for example when
        // the "Method" storage is missing.
        if (standardsOnlySet && m_pMethodSheet)
            m_pMethodSheet->Method().ClearStandardsOnly();
        // A failed import must not leave the open document with the other file's flags and
        // captions. An ordinary load has no such way back.
        if (importing) {
            m_fileFlags = flagsBefore;
            m_pCalibration->SetAvailable(availableBefore);
            m_bSepFlag = sepBefore;
            m_strCurveCaption1 = captionsBefore[0];
            m_strCurveCaption2 = captionsBefore[1];
        }
        reportFileFailure(failure, false);
        return false;
    }
    return true;
}

} // namespace Photometric
