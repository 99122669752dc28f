// Opening photometric documents: the Open command with its file dialog and revert question, the
// document's open of a compound file (file check, standards import offer, meter, instrument
// settings) and the naming after opening.
#include "Spectro/Photometric/Document/PhotoDocFiles.h"

#include "Common/TevUI/DocView.h"
#include "Common/TevUtil/MessageService.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/ProgressScope.h"
#include "Spectro/ModuleFramework/UserMessages.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Controls/TableLink.h"
#include "Spectro/Photometric/Document/DocumentStrings.h"
#include "Spectro/Photometric/Document/PhotoCalibration.h"
#include "Spectro/Photometric/Document/PhotoDoc.h"
#include "Spectro/Photometric/Document/PhotoDocCommands.h"
#include "Spectro/Photometric/Document/PhotoOldFileOpen.h"
#include "Spectro/Photometric/Files/FileNames.h"
#include "Spectro/Photometric/Method/FileNameDialogs.h"
#include "Spectro/Photometric/Method/FileProperties.h"
#include "Spectro/Photometric/Method/FileTypeHeader.h"
#include "Spectro/Photometric/Method/MethodsData.h"
#include "Spectro/Photometric/Method/PhotoFileDialogs.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/Photometric/Method/StandardsImporter.h"
#include "Spectro/Photometric/Method/SummaryData.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

#include <QDir>
#include <QFileInfo>

namespace Photometric {

using Spectrum::CTEVManageState;

namespace {

int show(UINT id, const QString& text, UINT style = MB_OK)
{
    return Spectrum::ShowModuleMessage(id, text, style);
}

bool hasExtension(const QString& path, std::initializer_list<const char*> extensions)
{
    const QString suffix = QFileInfo(path).suffix();
    return std::any_of(extensions.begin(), extensions.end(), [&](const char* extension) {
        return suffix.compare(QLatin1String(extension), Qt::CaseInsensitive) == 0;
    });
}

} // namespace

bool MethodAsksForFileName(const CMethodsData& method)
{
    return method.CommonSetting != 0;
}

BOOL CPhotoDocFiles::CanOpen() const
{
    return m_doc.GetAcquisitionState() == CPhotoDoc::StateIdle &&
                   m_doc.ContainerLinks().HasRight(QStringLiteral("Load File"))
               ? TRUE
               : FALSE;
}

int CPhotoDocFiles::BrowseForFile(const QString& initialName, QString& path, unsigned bits)
{
    CTEVManageState state(moduleResources());
    CPhotometricFileOpenDlg dialog(QString(), initialName, 0, GetFileFilter(bits));
    const QString folder = GetDataFolder(CLSID_PhotometricModule);
    dialog.setDirectory(QFileInfo(folder).isDir() ? folder : QDir::currentPath());
    dialog.DocumentPath = m_doc.HasName() ? m_doc.GetPathName() : QString();
    if ((m_openRunner ? m_openRunner(dialog) : dialog.exec()) != QDialog::Accepted ||
        dialog.GetPathName().isEmpty())
        return 2;
    path = dialog.GetPathName();
    return 1;
}

BOOL CPhotoDocFiles::CheckFileToOpen(const QString& path, int* fileKind)
{
    CTEVManageState state(moduleResources());
    // Other files go to the reader of the earlier package's files, which refuses what it cannot read.
    if (StgIsStorageFile(path) == S_FALSE)
        return TRUE;
    int kind = -1;
    QString problem;
    // Each refusal names the file and what of it failed.
    const int status = CheckPhotometricFile(path, kind, problem);
    UINT id = IDS_OPEN_ACCESS_ERROR;
    switch (status) {
    case kFileChecked:
        if (fileKind)
            *fileKind = kind < -1 || kind > 4 ? -1 : kind;
        return TRUE;
    case kFileNoVersionBlock:
        id = IDS_OPEN_FORMAT_UNKNOWN;
        break;
    case kFileOtherVersion:
    case kFileNotCompound:
        id = IDS_OPEN_VERSION_UNSUPPORTED;
        break;
    default:
        break;
    }
    show(id, FileProblemText(documentString(id), path, problem));
    return FALSE;
}

BOOL CPhotoDocFiles::OnFileOpen()
{
    CTEVManageState state(moduleResources());
    if (!CanOpen())
        return FALSE;
    QString path;
    if (BrowseForFile(m_doc.HasName() ? m_doc.GetPathName() : QString(), path,
                      FilterPhotometric | FilterStandard | FilterSample | FilterMethod | FilterPrevious |
                          FilterAll) != 1)
        return FALSE;
    if (m_doc.HasName() && IsSameFile(path, m_doc.GetPathName())) {
        const QString name = QFileInfo(path).fileName();
        if (show(IDS_REVERT_QUESTION, documentString(IDS_REVERT_QUESTION, name), MB_YESNO | MB_DEFBUTTON2) !=
            IDYES)
            return FALSE;
        m_doc.ResetToNewDocument();
    }
    if (TevUI::CWinApp* app = TevUI::AfxGetApp())
        return app->OpenDocumentFile(path) ? TRUE : FALSE;
    return m_doc.OnOpenDocument(path) ? TRUE : FALSE;
}

BOOL CPhotoDocFiles::OpenDocument(const QString& path)
{
    CTEVManageState state(moduleResources());
    // The recent-file list and the command line come here without the Open command's check.
    if (!m_doc.ContainerLinks().HasRight(QStringLiteral("Load File")))
        return FALSE;
    const HRESULT compound = StgIsStorageFile(path);
    if (compound != S_OK) {
        m_doc.GetStandardsImporter().AbandonImport(); // an import agreed to for this file ends
        if (compound == S_FALSE)
            return CPhotoOldFileOpen(m_doc).Open(path); // the earlier package's files
        show(IDS_OPEN_NOT_PHOTOMETRIC, documentString(IDS_OPEN_NOT_PHOTOMETRIC));
        return FALSE;
    }
    return OpenCompoundFile(path);
}

void CPhotoDocFiles::offerStandardsImport(const QString& path, int kind)
{
    CStandardsImporter& importer = m_doc.GetStandardsImporter();
    // An import already agreed to for this file is not offered twice.
    if (importer.IsImportActive() || kind != 1)
        return;
    m_doc.SetOpenMode(m_doc.GetCurrentKind());
    importer.ImportFromFile(path, kind, QFileInfo(path).fileName());
}

BOOL CPhotoDocFiles::OpenCompoundFile(const QString& path)
{
    CTEVManageState state(moduleResources());
    int kind = -1;
    if (!CheckFileToOpen(path, &kind)) {
        m_doc.GetStandardsImporter().AbandonImport(); // an import agreed to for this file ends
        return FALSE;
    }
    CUnknownGrid* samples = m_doc.GetSampleGrid();
    m_doc.Calibration().SetAvailable(samples && samples->HaveCalibrationData() ? TRUE : FALSE);
    offerStandardsImport(path, kind);
    const BOOL importing = m_doc.IsImportingStandards();
    // An import that fails takes nothing from the file: the document stays as it was.
    const bool wasModified = m_doc.IsModified();
    const BOOL wasChanged = m_doc.GetChangeMarker();
    const QString ownFile = m_doc.GetFilePath();
    if (ITEVUndoManager* undo = m_doc.ContainerLinks().GetUndoManager())
        undo->ReleaseContext(0);
    bool opened = false;
    {
        const Spectrum::ProgressScope meter(documentString(IDS_LOADING_FILE, path));
        m_doc.SetFilePath(path);
        // The file's content replaces the document's: a file holds only some of the parts (a
        // method file no tables), and what it does not hold must not stay behind from the
        // document before. An import keeps the document and takes only the file's standards.
        if (!importing)
            m_doc.DeleteContents();
        try {
            opened = m_doc.CBaseDoc::OnOpenDocument(path);
        } catch (...) {
            // Whatever the load threw, the document is not the file's.
            opened = false;
        }
        if (!opened) {
            m_doc.GetStandardsImporter().AbandonImport(); // the import waited for this file
            if (importing) {
                m_doc.SetFilePath(ownFile);
                m_doc.SetModifiedFlag(wasModified);
                m_doc.SetChangeMarker(wasChanged);
            }
        } else {
            if (m_doc.IsConnected())
                m_doc.GetInstrument()->ApplySettings();
            // A standards file whose standards were read keeps its blank status.
            m_doc.GetDocumentCommands().SetStandardsReadAtLoad(
                !importing && m_doc.GetCurrentKind() == 1 &&
                        CTableLink(m_doc.GetStandardGrid()).HaveMeasuredData()
                    ? TRUE
                    : FALSE);
        }
    }
    if (opened) {
        if (!importing) {
            m_doc.SetModifiedFlag(false);
            m_doc.SetChangeMarker(FALSE);
        }
        // A file of the older format is written in the current one at the next save.
        if (m_doc.FileFlags().GetFileFormatVersion() != int(kFileFormatVersion))
            m_doc.SetModifiedFlag(true);
    }
    return NameAfterOpening(path, opened, importing);
}

BOOL CPhotoDocFiles::askDataFileName(const QString& path)
{
    CPhotoMethodSht* sheet = m_doc.GetMethodSheet();
    if (!sheet || !MethodAsksForFileName(sheet->Method()))
        return TRUE;
    CFilePropData* record = m_doc.GetFileProperties();
    CFileNameInputDlg dialog;
    dialog.CalibrationType = sheet->GetCalibrationType();
    dialog.NamePrefix = QFileInfo(path).completeBaseName();
    dialog.Folder = QFileInfo(path).absolutePath();
    dialog.MayOverwrite = !m_doc.ContainerLinks().IsSecurityEnabled() || m_doc.CanOverwriteFiles();
    if (record) {
        dialog.Title = record->Title;
        dialog.Analyst = record->Analyst;
        dialog.Comments = record->Comments;
    }
    if ((m_nameRunner ? m_nameRunner(dialog) : dialog.exec()) != QDialog::Accepted) {
        m_doc.ResetToNewDocument();
        return FALSE;
    }
    m_doc.SetAlternateSavePath(dialog.FileName);
    m_doc.SetCurrentKind(dialog.ResultKind);
    if (record) {
        record->Title = dialog.Title;
        record->Analyst = dialog.Analyst;
        record->Comments = dialog.Comments;
    }
    m_doc.SetModifiedFlag(true);
    m_bRightsNotice = TRUE;
    m_doc.FileFlags().SetTemplate(FALSE);
    m_doc.SaveCounter().Reset();
    return TRUE;
}

void CPhotoDocFiles::nameImportingDocument()
{
    // The imported standards make a photometric file of the document under its own name.
    const QString name = !m_doc.GetAlternateSavePath().isEmpty() ? m_doc.GetAlternateSavePath()
                         : m_doc.HasName()                       ? m_doc.GetPathName()
                                                                 : QString();
    if (!name.isEmpty() && !hasExtension(name, {"pho"})) {
        const QFileInfo file(name);
        const QString photometric =
            QDir(file.path()).filePath(file.completeBaseName() + QStringLiteral(".pho"));
        m_doc.SetAlternateSavePath(photometric);
        if (!QFileInfo::exists(photometric)) {
            m_doc.SetModifiedFlag(true);
            m_bRightsNotice = TRUE;
        }
    }
    m_doc.SetCurrentKind(0);
}

BOOL CPhotoDocFiles::NameAfterOpening(const QString& path, bool loaded, BOOL importing)
{
    CTEVManageState state(moduleResources());
    if (!loaded) {
        // A file that failed to load left the document without its content; an import that failed
        // took nothing, and the document keeps its name and file.
        if (!importing)
            m_doc.BecomeUntitled();
        ShowLoadStatusText(path, FALSE);
        return FALSE;
    }
    const int kind = m_doc.GetCurrentKind();
    const bool asTemplate = m_doc.FileFlags().IsTemplate();
    if (importing) {
        if (kind == 0) {
            const QString own = m_doc.HasName() ? m_doc.GetPathName() : QString();
            m_doc.BecomeUntitled();
            m_doc.SetAlternateSavePath(own);
        }
        nameImportingDocument();
    } else if ((kind == 0 || kind == 1 || kind == 2) && !asTemplate) {
        m_doc.SetDocPath(path, TRUE);
    } else {
        m_doc.BecomeUntitled();
    }
    if (!importing &&
        (hasExtension(path, {"std", "mwq", "pmd"}) || (asTemplate && hasExtension(path, {"pho", "unk"}))) &&
        !askDataFileName(path))
        return FALSE;
    ShowLoadStatusText(path, TRUE);
    SetDataFolder(CLSID_PhotometricModule, path);
    if (importing && m_doc.GetCurrentKind() == 0)
        m_doc.GetStandardsImporter().EndImport();
    m_properties.RequestStatusRefresh();
    m_properties.UpdateFileStatusInfo();
    return TRUE;
}

} // namespace Photometric
