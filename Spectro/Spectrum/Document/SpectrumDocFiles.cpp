// The spectrum document's files: its own serialisation (version record and spectrum data file),
// saving a file with unsaved changes, the hand-over to the LIMS program, the close check, the
// unsaved-data check and the method files.
#include "Spectro/Spectrum/Document/SpectrumDoc.h"

#include "Common/TevUtil/MessageService.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/ILIMSConnection.h"
#include "Container/Interfaces/ITEVInstrumentBar.h"
#include "Platform/Resources/Resources.h"
#include "Spectro/ModuleFramework/DataSetNames.h"
#include "Spectro/ModuleFramework/FrameworkStrings.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/ModuleFramework/VersionInfo.h"
#include "Spectro/Spectrum/Document/DocumentHelpers.h"
#include "Spectro/Spectrum/Document/DocumentStrings.h"
#include "Spectro/Spectrum/Document/SpectrumDocFileHost.h"
#include "Spectro/Spectrum/Files/SpecFileStruct.h"
#include "Spectro/Spectrum/Method/MethodPropSheet.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

#include <QFileInfo>
#include <QtEndian>

namespace Spectrum {

namespace {

// The module's version: the library that holds this code, or (linked into a program that carries
// no version of its own) the version compiled into the platform layer of the same build.
bool moduleVersion(DWORD* ms, DWORD* ls)
{
    return GetModuleOrBuildVersion(reinterpret_cast<const void*>(&moduleVersion), ms, ls);
}

// The class library's archive of a compound document: its "Contents" stream.
bool writeContents(IStorage* root)
{
    const ComPtr<IStream> stream = CreateSubStream(root, QStringLiteral("Contents"));
    if (!stream)
        return false;
    // The value goes out as the bytes 01 00 00 00 whatever the byte order of the machine. A write
    // that succeeds but stores fewer than four bytes counts as a failure, hence the check of the
    // written count.
    char bytes[4];
    qToLittleEndian<quint32>(1, bytes);
    ULONG written = 0;
    return SUCCEEDED(stream->Write(bytes, 4, &written)) && written == 4;
}

} // namespace

CSpecFileHost& CSpectrumDoc::GetFileHost()
{
    // One host serves all later loads and saves of this document.
    if (!m_fileHost)
        m_fileHost = std::make_unique<FileHost>(*this);
    return *m_fileHost;
}

// The version record is written first, then the spectrum data, and the Contents stream last; a
// failure at one step skips the rest. The flag m_bSaveOK reports the spectrum data alone, while
// the return value also covers the Contents stream.
bool CSpectrumDoc::SaveToStorage(IStorage* root)
{
    ProgressScope progress(documentString(IDS_SAVING_FILE, m_strSaveFile));
    m_bSaveOK = FALSE;
    DWORD ms = 0, ls = 0;
    if (!moduleVersion(&ms, &ls) ||
        !CVersionInfo(CLSID_SpectrumModule, ms, ls, kSpectrumFileFormatVersion).WriteVersionInfo(root)) {
        frameworkMessage(IDS_SAVE_FILE_ERROR, MB_OK);
        return false;
    }
    // The same format version goes into the version record and into the writer. The two must stay
    // equal, because loading picks its format from the record.
    CSpecFileStruct file(&GetFileHost(), kSpectrumFileFormatVersion);
    m_bSaveOK = file.Save(root);
    if (!m_bSaveOK) {
        // The partial file is discarded; the user learns which element failed.
        if (!file.GetProblem().message.isEmpty())
            TevUtil::AfxMessageBox(file.GetProblem().message, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return writeContents(root);
}

void CSpectrumDoc::SetMethodSheet(std::unique_ptr<CMethodPropSheet> sheet)
{
    // The sheet held until now is let go by this assignment, so a pointer to it obtained earlier
    // must not be used afterwards.
    m_pMethodSheet = std::move(sheet);
}

BOOL CSpectrumDoc::SaveToSaveFile()
{
    // Clearing the flag first keeps the TRUE of an earlier save from counting if OnSaveDocument
    // comes back without having reached SaveToStorage. Both the return value and the flag must
    // agree.
    m_bSaveOK = FALSE;
    return OnSaveDocument(m_strSaveFile) && m_bSaveOK ? TRUE : FALSE;
}

BOOL CSpectrumDoc::OpenDataFile(const QString& path)
{
    // As with saving, the flag is reset so that only a load which ran to its end in this call can
    // answer TRUE.
    m_bLoadOK = FALSE;
    return CBaseDoc::OnOpenDocument(path) && m_bLoadOK ? TRUE : FALSE;
}

bool CSpectrumDoc::LoadFromStorage(IStorage* root)
{
    m_bLoadOK = FALSE;
    DWORD ms = 0, ls = 0;
    if (!moduleVersion(&ms, &ls)) {
        documentMessage(IDS_OPEN_NEW_FILE_ERROR, MB_OK);
        return false;
    }
    // The record has to be read before the data, since the file's own format version, not the
    // current one, tells CSpecFileStruct how to read the rest.
    CVersionInfo version;
    if (!version.ReadVersionInfo(root)) {
        documentMessage(IDS_LOAD_FILE_ERROR, MB_OK);
        return false;
    }
    CSpecFileStruct file(&GetFileHost(), version.m_dwFileFormatVersion);
    m_bLoadOK = file.Load(root);
    // The problem is stored after success and failure alike, so it belongs to this load. No
    // message is shown here for a failed data load.
    m_opening.SetLastLoadProblem(file.GetProblem());
    return m_bLoadOK != FALSE;
}

BOOL CDocumentSaving::SaveDirtyFile(const QString& file)
{
    // TRUE means that nothing is left to save. An unmodified file is neither written nor
    // transferred.
    if (!IsFileModified(file))
        return TRUE;
    // SaveToSaveFile takes no path and writes to the document's save file, so the names must be
    // set first.
    m_doc.SetSaveFiles(file, file);
    if (!m_doc.SaveToSaveFile())
        return FALSE;
    // The modified mark goes only after a successful save; a failed one returns above and leaves
    // the file marked. The transfer comes last and its result is ignored, so it cannot turn a good
    // save into a failure.
    m_doc.GetMemoryManager().SetFileModified(file, FALSE);
    m_doc.IncrementSaveCount(file);
    Transfer2Lims(file, TRUE, "SaveDirtyFile");
    return TRUE;
}

BOOL CDocumentSaving::Transfer2Lims(const QString& file, BOOL enabled, const char*)
{
    // Only a disabled transfer answers FALSE. TRUE does not prove that the file was handed over:
    // it is also the answer without a container or a LIMS connection, and the result of Transfer
    // is not examined.
    if (!enabled)
        return FALSE;
    const ComPtr<ITEVContainer> container = ComPtr<ITEVContainer>::attach(TEVGetContainer());
    ComPtr<ILIMSConnection> lims;
    if (!container || FAILED(container->QueryInterface(ILIMSConnection::iid, lims.putVoid())) || !lims)
        return TRUE;
    // Without a security store the name passed on stays empty.
    QString user, fullName, group;
    if (m_doc.GetSecurityStore())
        m_doc.GetSecurityStore()->GetCurrentUser(&user, &fullName, &group);
    lims->Transfer(file, 1, fullName);
    return TRUE;
}

BOOL CDocumentSaving::CanClose()
{
    CTEVManageState state(moduleResources());
    IUnknown* driver = nullptr;
    QString name;
    const HRESULT hr = TEVGetCurrentInstrument(driver, name);
    // Only the result code of the query is of interest, so the reference that came with it is
    // given back at once.
    if (driver)
        driver->Release();
    // A locked instrument blocks closing even when this document's own flags say that it is not
    // connected or not busy.
    if ((m_doc.IsInstrumentConnected() && m_doc.IsInstrumentBusy()) || hr == TEV_E_INSTRUMENT_LOCKED) {
        documentMessage(IDS_STOP_ACQUISITION_FIRST, MB_OK);
        return FALSE;
    }
    QString file;
    if (!FindModifiedFile(file))
        return TRUE;
    // Under GLP the user is not asked: every modified file found is saved before closing.
    // Otherwise the user decides, and nothing is saved here.
    if (m_doc.IsGLPCompliant()) {
        QStringList saved;
        // Each search puts the next modified file into the variable. With A and B modified, A is
        // saved, the search then yields B, B is saved, and the next search finds nothing and ends
        // the loop.
        do {
            // A file that still counts as modified right after its own successful save (a pane
            // that keeps reporting changes) is not written again and again.
            if (saved.contains(file))
                return TRUE;
            // A failed save keeps the document open, so the data is not lost with it.
            if (!SaveDirtyFile(file))
                return FALSE;
            saved << file;
        } while (FindModifiedFile(file));
        return TRUE;
    }
    // No is the default button, so a hasty Enter key leaves the document open.
    return documentMessage(IDS_UNSAVED_DATA_QUESTION, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) == IDYES;
}

BOOL CDocumentSaving::IsFileModified(const QString& file)
{
    // The stored mark gives the quick answer. Only when it is not set are the panes asked about
    // each data set of the file.
    if (m_doc.GetMemoryManager().IsFileModified(file))
        return TRUE;
    // Takes over the reference that GetDataSetIUnk returned and releases it whatever the answer.
    // The comparison with S_OK matters: an unchanged object answers S_FALSE, which SUCCEEDED would
    // also accept.
    auto dirty = [](IUnknown* object) {
        ComPtr<IPersistStorage> persist;
        const bool answer = object &&
                            SUCCEEDED(object->QueryInterface(IPersistStorage::iid, persist.putVoid())) &&
                            persist->IsDirty() == S_OK;
        if (object)
            object->Release();
        return answer;
    };
    auto* peaks =
        qobject_cast<CPeakFinder*>(m_doc.GetDocumentPanes().FindPane(CPeakFinder::staticMetaObject));
    auto* points =
        qobject_cast<CPointFinder*>(m_doc.GetDocumentPanes().FindPane(CPointFinder::staticMetaObject));
    auto* areas = qobject_cast<CAreameter*>(m_doc.GetDocumentPanes().FindPane(CAreameter::staticMetaObject));
    BOOL modified = FALSE;
    QStringList storages;
    m_doc.GetMemoryManager().GetStorageNames(file, storages);
    for (const QString& stg : storages) {
        QStringList dataSets;
        m_doc.GetMemoryManager().GetDataSetNames(file, stg, dataSets);
        for (const QString& ds : dataSets) {
            const QString name = CKineDataSetName(file, stg, ds).GetPackedName();
            // A pane that does not exist, or does not hold the data set, counts as unchanged.
            auto asks = [&](auto* pane) {
                IUnknown* object = nullptr;
                return pane && pane->GetDataSetIUnk(name, &object) && dirty(object);
            };
            if (asks(m_doc.GetDocumentPanes().GetOverlayGraph()) || asks(peaks) || asks(points) ||
                asks(areas)) {
                modified = TRUE;
                break;
            }
        }
        if (modified)
            break;
    }
    // The answer found in the panes is written back, so after a TRUE the next query returns at the
    // top without asking them again.
    m_doc.GetMemoryManager().SetFileModified(file, modified);
    return modified;
}

BOOL CDocumentSaving::FindModifiedFile(QString& file)
{
    // The name is cleared first, so it is empty whenever the answer is FALSE. The search stops at
    // the first modified file and leaves later ones unchecked.
    file.clear();
    QStringList files;
    if (!m_doc.GetMemoryManager().GetFileNames(files))
        return FALSE;
    for (const QString& f : files)
        if (IsFileModified(f)) {
            file = f;
            return TRUE;
        }
    return FALSE;
}

BOOL CSpectrumDoc::IsNextDataSetName(const QString& name) const
{
    return name.compare(m_strNextDataSetName, Qt::CaseInsensitive) == 0 ? TRUE : FALSE;
}

BOOL CMethodAndPrintCommands::CreateMethodSheet()
{
    CTEVManageState state(moduleResources());
    // The sheet is stored in the document before its pages are made; the following calls fetch it
    // from there.
    m_doc.SetMethodSheet(
        std::make_unique<CMethodPropSheet>(spectrumString(IDS_METHOD_SHEET_TITLE), m_doc.GetFirstView(), 0));
    m_doc.GetMethodSheet()->CreatePages();
    m_doc.GetMethodSheet()->SetDocument(&m_doc);
    return TRUE;
}

BOOL CMethodAndPrintCommands::LoadMethodFile(const QString& path)
{
    if (!m_doc.GetMethodSheet())
        return FALSE;
    // A folder fails this test just as a missing path does, and the current method stays as it
    // was.
    if (!QFileInfo(path).isFile()) {
        documentMessage(IDS_FILE_LOAD_FAILED, MB_OK | MB_ICONEXCLAMATION,
                        documentString(IDS_FILE_LOAD_FAILED, path));
        return FALSE;
    }
    if (!m_doc.GetMethodSheet()->OpenMethodFile(path, TRUE))
        return FALSE;
    // The instrument comes last, so that it receives the settings only after the paths and the
    // repeat scan limit have been checked.
    m_doc.GetMethodSheet()->ValidateMethodPaths();
    m_doc.CheckRepeatScanLimit();
    ApplyMethodToInstrument();
    return TRUE;
}

void CMethodAndPrintCommands::SaveMethodFile(const QString& path)
{
    if (m_doc.GetMethodSheet() && !m_doc.GetMethodSheet()->SaveConfigFile(path))
        documentMessage(IDS_SAVE_FILE_FAILED, MB_OK | MB_ICONEXCLAMATION,
                        documentString(IDS_SAVE_FILE_FAILED, path));
}

// Without an instrument that communicates nothing is sent, and LoadMethodFile still reports
// success: the method is loaded, just not applied.
void CMethodAndPrintCommands::ApplyMethodToInstrument()
{
    // The cell changer's position and count are read back with the instrument notifications.
    if (m_doc.GetInstrument() && m_doc.GetInstrument()->CheckCommunication())
        m_doc.GetInstrument()->ApplySettings();
}

} // namespace Spectrum
