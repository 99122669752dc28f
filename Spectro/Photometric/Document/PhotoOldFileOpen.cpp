/*
 * Opens an older photometric file into the document and gives the result a name to be saved under.
 * Open checks the right, the file kind and the document's controls, reads the whole file into
 * local records, and then settles whether to merge or to start a new document. CPhotoOldFileImport
 * does the conversion, with a history entry before and after it. A merged file then goes through
 * nameImportedData, a new document through nameConvertedCopy; both may set an alternate save path
 * and mark the document as modified. Each failure past the first checks ends with a message or a
 * load status.
 */
#include "Spectro/Photometric/Document/PhotoOldFileOpen.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"

#include "Common/TevUI/DontAskAgainDlg.h"
#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/TextFormat.h"
#include "Common/TevUtil/WaitCursor.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/ITEVUndoManager.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/ProgressScope.h"
#include "Spectro/ModuleFramework/UserMessages.h"
#include "Spectro/Photometric/Document/DocumentStrings.h"
#include "Spectro/Photometric/Document/OldFileConversion.h"
#include "Spectro/Photometric/Document/OlderFiles.h"
#include "Spectro/Photometric/Document/PhotoDoc.h"
#include "Spectro/Photometric/Document/PhotoDocFiles.h"
#include "Spectro/Photometric/Document/PhotoOldFileImport.h"
#include "Spectro/Photometric/Files/FileNames.h"
#include "Spectro/Photometric/Method/FileProperties.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTime>

#include <atomic>

namespace Photometric {

using Spectrum::CTEVManageState;

namespace {

// One choice for the whole process, shared by all documents and lost when the process ends;
// atomic, so it can be read and set from different threads.
std::atomic_bool copyMessageDeclined{false};

int show(UINT id, const QString& text, UINT style)
{
    return Spectrum::ShowModuleMessage(id, text, style);
}

bool isOlderKind(int kind)
{
    // Kind 12 is the instrument's own format, which the steps below treat separately.
    return kind == 1 || kind == 3 || kind == 4 || kind == 12;
}

} // namespace

bool CPhotoOldFileOpen::IsCopyMessageDeclined()
{
    return copyMessageDeclined;
}

void CPhotoOldFileOpen::ResetCopyMessageChoice()
{
    copyMessageDeclined = false;
}

bool CPhotoOldFileOpen::Open(const QString& path)
{
    CTEVManageState state(moduleResources());
    if (!m_doc.ContainerLinks().HasRight(QStringLiteral("Load File")))
        return false;
    const int kind = GetOlderPhotometricFileKind(path);
    if (!isOlderKind(kind)) {
        show(IDS_OPEN_NOT_PHOTOMETRIC, documentString(IDS_OPEN_NOT_PHOTOMETRIC), MB_OK);
        return false;
    }
    if (!m_doc.GetStandardGrid() || !m_doc.GetSampleGrid() || !m_doc.GetMethodSheet()) {
        Files(m_doc).ShowLoadStatusText(path, FALSE);
        return false;
    }
    if (ITEVUndoManager* undo = m_doc.ContainerLinks().GetUndoManager())
        undo->ReleaseContext(0);
    TevUtil::CWaitCursor wait;
    // The reader's 0 to 100, the conversion's 100 to 500.
    const Spectrum::ProgressScope meter(TevUtil::FormatTextOf(oldFileString(IDS_OLD_LOADING_FILE), path),
                                        500);

    // The file is read into these records first, so the question about merging comes up only for a
    // file that could be read.
    OldFileData data;
    OldStandardsList standards;
    QString stoppedAt;
    if (!ReadOlderPhotometricFile(path, data, standards, &stoppedAt)) {
        show(
            IDS_OLD_READ_ERROR,
            oldFileString(IDS_OLD_READ_ERROR) +
                QStringLiteral("\n%1: reading stopped at %2.").arg(QDir::toNativeSeparators(path), stoppedAt),
            MB_OK | MB_ICONEXCLAMATION);
        // After a failed read the document gives up its name and shows the failed load; no
        // conversion is tried.
        m_doc.BecomeUntitled();
        Files(m_doc).ShowLoadStatusText(path, FALSE);
        return false;
    }

    bool intoCurrentFile = false;
    // An unmodified document without a name takes the file without a question, and intoCurrentFile
    // stays false.
    if (m_doc.IsModified() || m_doc.HasName()) {
        // The instrument's own files always start a new document.
        if (data.fileKind() == 12) {
            m_doc.ResetToNewDocument();
        } else {
            switch (show(IDS_OLD_IMPORT_QUESTION, oldFileString(IDS_OLD_IMPORT_QUESTION),
                         MB_YESNOCANCEL | MB_ICONQUESTION)) {
            case IDCANCEL:
                // Leaves before the import object exists, so no rows and no history entry have
                // been added.
                return false;
            case IDYES:
                intoCurrentFile = true;
                break;
            // "No", like any answer other than Yes or Cancel, starts a new document.
            default:
                m_doc.ResetToNewDocument();
                break;
            }
        }
    }

    CPhotoOldFileImport import(m_doc, intoCurrentFile);
    // Files of the other kinds carry no instrument code here; 0 stands for that in the history,
    // the header and the message.
    const long code = data.fileKind() == 12 ? data.instrumentCode() : 0;
    import.ReportOldFileImport(QFileInfo(path).fileName(), code, true);
    const bool converted = import.ImportOldFile(data, standards);
    import.ReportOldFileImport(QString(), code, converted);
    if (converted) {
        // Everything in this block depends on a finished conversion; after a failed one just the
        // error message, the change marker and the load status follow.
        m_doc.SaveCounter().Start();
        if (CFilePropData* properties = m_doc.GetFileProperties()) {
            OlderFileHeader header;
            header.kind = BYTE(data.fileKind());
            header.instrument = BYTE(code);
            header.comment = data.title;
            header.date = data.dateText;
            header.time = data.timeText;
            properties->ImportFromOldHeader(header);
        }
        CPhotoMethodSht* sheet = m_doc.GetMethodSheet();
        if (sheet)
            sheet->SetDataFromOlderFile(true);
        // The host may have set no callback, and calling an empty one would fail.
        if (m_doc.GetLayoutHost().setDefault)
            m_doc.GetLayoutHost().setDefault();
        if (!intoCurrentFile) {
            if (sheet)
                sheet->RefreshPages();
            // Cleared for the moment: nameConvertedCopy sets the flag again below, since the
            // converted copy has not been saved yet.
            m_doc.SetModifiedFlag(false);
            // No readings were taken into the converted data yet.
            m_doc.Reading().SetReadingsTaken(FALSE);
            m_doc.SetDocPath(path, TRUE);
        }
    } else {
        show(IDS_OLD_READ_ERROR, oldFileString(IDS_OLD_READ_ERROR), MB_OK | MB_ICONEXCLAMATION);
    }
    // Done for a failed conversion as well, but not after a merge, where the document's earlier
    // changes still count.
    if (!intoCurrentFile)
        m_doc.SetChangeMarker(FALSE);

    if (converted) {
        if (intoCurrentFile)
            nameImportedData();
        else
            nameConvertedCopy(path, data, import.HasProblem());
        SetDataFolder(CLSID_PhotometricModule, path);
    }
    Files(m_doc).ShowLoadStatusText(path, converted ? TRUE : FALSE);
    return converted;
}

void CPhotoOldFileOpen::nameConvertedCopy(const QString& path, const OldFileData& data, bool problem)
{
    // The kind goes in as a proposal and ConvertedCopyPath may change it through the pointer, so
    // the document takes it after that call.
    int kind = data.standards ? 1 : m_doc.GetCurrentKind();
    const QString copy = ConvertedCopyPath(path, !data.standards, QTime::currentTime(), &kind);
    m_doc.SetCurrentKind(kind);
    m_doc.SetAlternateSavePath(copy);
    const QString text = FormatConvertedCopyMessage(data.fileKind() == 12 ? data.instrumentCode() : 0,
                                                    QDir::toNativeSeparators(copy));
    // With a problem the message is shown even if the user has declined it before, and without the
    // box for declining it.
    if (problem) {
        show(IDS_OLD_COPY_MESSAGE, text, MB_OK | MB_ICONINFORMATION);
    } else if (!copyMessageDeclined) {
        CDontAskAgainDlg box;
        box.DoMessageBox(text, QString(), MB_OK | MB_ICONINFORMATION);
        if (box.OptionSelected())
            copyMessageDeclined = true;
    }
    m_doc.SetModifiedFlag(true);
    Files(m_doc).SetRightsNoticeShown(TRUE);
}

void CPhotoOldFileOpen::nameImportedData()
{
    // An alternate path already chosen goes before the document's own, because the next save would
    // use it.
    const QString name =
        m_doc.GetAlternateSavePath().isEmpty() ? m_doc.GetPathName() : m_doc.GetAlternateSavePath();
    const QFileInfo file(name);
    // "/data/run.dat" gets the alternate path "/data/run.pho", while "RUN.PHO" already fits, as
    // case is ignored.
    if (file.suffix().compare(QLatin1String("pho"), Qt::CaseInsensitive) != 0) {
        const QString target = file.dir().filePath(file.completeBaseName() + QStringLiteral(".pho"));
        m_doc.SetAlternateSavePath(target);
        if (!QFileInfo::exists(target)) {
            m_doc.SetModifiedFlag(true);
            Files(m_doc).SetRightsNoticeShown(TRUE);
        }
    }
    // Holds for a name that already had the extension too: merged data is of kind 0, the kind
    // CPhotoMethodEditor pairs with ".pho".
    m_doc.SetCurrentKind(0);
}

} // namespace Photometric
