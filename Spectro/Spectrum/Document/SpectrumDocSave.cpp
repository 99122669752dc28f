// The spectrum document's saving commands: save the selected data set's file, save every file,
// save as (a spectrum file under a new name, a data set in the earlier package's format, a pane's
// table or template, the method), and the export to the earlier package.
//
// None of them deletes a file before writing it: the base document writes beside the old file and
// renames over it once the new one is complete, so a failed save leaves the user's file as it was.
#include "Spectro/Spectrum/Document/SpectrumDoc.h"

#include "Common/SpectrumMath/Resample.h"
#include "Common/TevUI/DocView.h"
#include "Common/TevUtil/MessageService.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Import/LegacyFiles/LegacyFiles.h"
#include "Spectro/ModuleFramework/DataFolder.h"
#include "Spectro/ModuleFramework/DataSetNames.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/Spectrum/Document/DocumentStrings.h"
#include "Spectro/Spectrum/Files/LumetaFileExportDlg.h"
#include "Spectro/Spectrum/Files/SaveAsDlg.h"
#include "Spectro/Spectrum/SpectrumStrings.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <cmath>

namespace Spectrum {

namespace {

// The rights token of saving.
constexpr UINT kSaveRight = 1;
// The save dialog's flags: the folder must exist; no read-only box.
constexpr DWORD OFN_HIDEREADONLY = 0x4;
constexpr DWORD OFN_PATHMUSTEXIST = 0x800;

// May be null when there is no application object; the dialogs then open without a parent.
QWidget* mainWindow()
{
    TevUI::CWinApp* app = TevUI::AfxGetApp();
    return app ? app->mainWindow() : nullptr;
}

// The text arrives ready formatted; the id is passed along to identify the message. Returns what
// the message service reports.
int showText(UINT id, const QString& text, UINT style = MB_OK)
{
    TevUtil::Message message;
    message.text = text;
    message.style = style;
    message.id = id;
    return TevUtil::messageService().show(message);
}

// Callers take an empty result to mean that no file is selected.
QString fileOf(const QString& packedName)
{
    CKineDataSetName name;
    name.ParsePackedName(packedName);
    return name.m_strFile;
}

// A bare file name gives ".", the current folder, so a check for an existing folder passes for it.
QString folderOf(const QString& path)
{
    return QFileInfo(path).path();
}

// Two spellings of one file: the same absolute path once "." and ".." are gone, or the same file
// once links are followed. Letter case is not told apart, as the file names of the data are not.
bool samePath(const QString& a, const QString& b)
{
    const QFileInfo first(a), second(b);
    if (QDir::cleanPath(first.absoluteFilePath())
            .compare(QDir::cleanPath(second.absoluteFilePath()), Qt::CaseInsensitive) == 0)
        return true;
    // The canonical path is empty for a file that does not exist. Without the test below, two
    // different missing files would count as the same one.
    const QString canonical = first.canonicalFilePath();
    return !canonical.isEmpty() && canonical == second.canonicalFilePath();
}

} // namespace

// Needs the save right, a selected data set with a file, and unsaved changes in that file. The
// file name is tested before IsFileModified is asked about it.
void CDocumentSaving::OnUpdateFileSave(CCmdUI* ui)
{
    const QString file = fileOf(m_doc.GetSelectedDataSet());
    ui->Enable(m_doc.GetInstrumentCommands().commandRightEnabled(kSaveRight) && !file.isEmpty() &&
                       IsFileModified(file)
                   ? TRUE
                   : FALSE);
}

// Enabled as soon as files are loaded, whether or not they have changes, which matches
// OnFileSaveAll.
void CDocumentSaving::OnUpdateFileSaveAll(CCmdUI* ui)
{
    ui->Enable(m_doc.GetInstrumentCommands().commandRightEnabled(kSaveRight) && m_doc.HasFiles() ? TRUE
                                                                                                 : FALSE);
}

// Does not ask for loaded files, since OnFileSaveAs can still save the method without them.
void CDocumentSaving::OnUpdateFileSaveAs(CCmdUI* ui)
{
    ui->Enable(m_doc.GetInstrumentCommands().commandRightEnabled(kSaveRight));
}

// Saves the file of the selected data set under its own name. When the folder is gone, the user is
// told and sent to the save-as dialog instead.
void CDocumentSaving::OnFileSave()
{
    CTEVManageState state(moduleResources());
    // Both names are the same, which marks a save in place without a rename.
    m_doc.SetSaveFiles(fileOf(m_doc.GetSelectedDataSet()), fileOf(m_doc.GetSelectedDataSet()));
    if (m_doc.GetSaveFile().isEmpty())
        return;
    const QFileInfo info(m_doc.GetSaveFile());
    if (!QFileInfo(info.path()).isDir()) {
        showText(IDS_SAVE_FOLDER_MISSING, spectrumString(IDS_SAVE_FOLDER_MISSING)
                                              .arg(QDir::toNativeSeparators(info.path()), info.fileName()));
        // The user chooses another folder in the save-as dialog, once this command has ended.
        if (m_doc.GetFrameLink().GetSpectrumFrame() &&
            m_doc.GetFrameLink().GetSpectrumFrame()->NotifyTarget()) {
            // The document may be closed before the queued call runs; the guarded pointer is null
            // then and the command is dropped.
            QPointer<CSpectrumDoc> self(&m_doc);
            QMetaObject::invokeMethod(
                m_doc.GetFrameLink().GetSpectrumFrame()->NotifyTarget(),
                [self] {
                    if (self)
                        self->OnDocumentCommand(ID_SAVE_AS_COMMAND);
                },
                Qt::QueuedConnection);
        }
        return;
    }
    // The modified flag, the save count and the transfer follow only a successful save. After a
    // failure the file still counts as changed and can be saved again.
    if (m_doc.OnSaveDocument(m_doc.GetSaveFile())) {
        m_doc.GetMemoryManager().SetFileModified(m_doc.GetSaveFile(), FALSE);
        m_doc.IncrementSaveCount(m_doc.GetSaveFile());
        Transfer2Lims(m_doc.GetSaveFile(), TRUE, "OnFileSave");
    }
    // Reached after a failed save too, but not by the early returns above.
    m_doc.ReleaseUndoContext();
}

// Goes through all loaded files, changed or not. Files whose folder is missing or not writable are
// skipped and named together in one message at the end, so a single bad folder does not stop the
// rest.
void CDocumentSaving::OnFileSaveAll()
{
    CTEVManageState state(moduleResources());
    QStringList files;
    m_doc.GetMemoryManager().GetFileNames(files);
    QString list;
    for (const QString& file : files) {
        // OnSaveDocument and the steps after it work on the document's save file, so it is set
        // anew for each file.
        m_doc.SetSaveFiles(file, file);
        const QString folder = folderOf(file);
        if (!QFileInfo(folder).isDir() || !IsFolderWritable(folder)) {
            if (!list.isEmpty())
                list += QStringLiteral(", ");
            // Builds a quoted list of bare file names, such as "a.spc", "b.spc".
            list += u'"' + QFileInfo(file).fileName() + u'"';
            continue;
        }
        if (m_doc.OnSaveDocument(m_doc.GetSaveFile())) {
            m_doc.GetMemoryManager().SetFileModified(m_doc.GetSaveFile(), FALSE);
            m_doc.IncrementSaveCount(m_doc.GetSaveFile());
            Transfer2Lims(m_doc.GetSaveFile(), TRUE, "OnFileSaveAll");
        }
    }
    if (!list.isEmpty())
        showText(IDS_SAVE_ALL_NOT_SAVED, documentString(IDS_SAVE_ALL_NOT_SAVED, list));
    m_doc.ReleaseUndoContext();
}

// Asks for the name, type and source, then hands over to SaveAsType. Cancelling leaves the save
// files and the default folder as they were.
void CDocumentSaving::OnFileSaveAs()
{
    CTEVManageState state(moduleResources());
    QString initial;
    if (!m_doc.GetSelectedDataSet().isEmpty()) {
        initial = fileOf(m_doc.GetSelectedDataSet());
        // If the old folder is gone, only the file name is proposed, so that the dialog can open
        // in an existing folder.
        if (!QFileInfo(folderOf(initial)).isDir())
            initial = QFileInfo(initial).fileName();
    }
    QWidget* parent = mainWindow();
    CSaveAsDlg dialog(QStringLiteral("spc"), QString(), OFN_PATHMUSTEXIST | OFN_HIDEREADONLY,
                      spectrumString(IDS_SAVEAS_FILTER), parent, &m_doc);
    dialog.setWindowTitle(spectrumString(IDS_SAVEAS_TITLE));
    const QString dataDir = GetDefaultDataDir(CLSID_SpectrumModule);
    dialog.setDirectory(!dataDir.isEmpty() && QFileInfo(dataDir).isDir() ? dataDir : QDir::currentPath());
    if (!initial.isEmpty())
        dialog.selectFile(initial);
    // A runner that has been set takes the place of the modal dialog and must return the same
    // result codes.
    const int result = m_saveAsRunner ? m_saveAsRunner(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return;

    QString path = dialog.GetPathName();
    // Changes path in place, so it has to run before the path is stored or used as the save file.
    dialog.EnsureExtension(path);
    SetDefaultDataDir(CLSID_SpectrumModule, path);
    // With no files loaded there is only the method to save, so the filter chosen in the dialog is
    // ignored.
    const int type = m_doc.HasFiles() ? dialog.GetFilterIndex() : CSaveAsDlg::TypeMethodFile;
    m_doc.SetSaveFiles(path, dialog.GetSourceFile());
    SaveAsType(type, dialog.GetSourceDataSet());
}

// Takes the target path and the source file from the document, so SetSaveFiles has to be called
// first. The delimiter defaults to a tab and the qualifier to a double quote; only the table
// exports use them.
void CDocumentSaving::SaveAsType(int type, const QString& sourceDataSet)
{
    const CTEVModuleRegKey key(CLSID_SpectrumModule);
    QString delimiter, qualifier;
    key.GetRegistryString(QStringLiteral("Settings"), QStringLiteral("TextDelimiter"), delimiter,
                          QStringLiteral("\t"));
    key.GetRegistryString(QStringLiteral("Settings"), QStringLiteral("TextQualifier"), qualifier,
                          QStringLiteral("\""));
    switch (type) {
    case CSaveAsDlg::TypeSpectrumFile: {
        // The rename events go into the file they describe; a save that fails renamed nothing.
        const FileHistories histories = historiesOf(m_doc.GetSaveTarget());
        // Has to run before the save, so that the events are in memory when the file is written.
        // The histories copied above allow them to be taken back.
        PrepareSaveAs(m_doc.GetSaveTarget(), m_doc.GetSaveFile());
        if (!m_doc.SaveToSaveFile()) {
            restoreHistories(m_doc.GetSaveTarget(), histories);
            break; // the source keeps its unsaved-changes flag; no partial file is left
        }
        // The names are compared as plain text, so another spelling of the same path still renames
        // the file in memory, although PrepareSaveAs adds no event for it.
        if (m_doc.GetSaveTarget() != m_doc.GetSaveFile()) {
            m_doc.RenameFile(m_doc.GetSaveTarget(), m_doc.GetSaveFile(), FALSE);
            if (m_doc.GetActiveFile() == m_doc.GetSaveTarget())
                m_doc.SetActiveFile(m_doc.GetSaveFile());
        }
        // From here on the file is known by its new name, so the flag and the save count are set
        // after the rename.
        m_doc.GetMemoryManager().SetFileModified(m_doc.GetSaveFile(), FALSE);
        m_doc.IncrementSaveCount(m_doc.GetSaveFile());
        m_doc.ReleaseUndoContext();
        Transfer2Lims(m_doc.GetSaveFile(), TRUE, "OnFileSaveAs");
        break;
    }
    // This case and those below write a copy in another form. The switch neither renames the
    // loaded file nor clears its modified flag for them.
    case CSaveAsDlg::TypeLumetaFile:
        ExportToLumeta(sourceDataSet, m_doc.GetSaveFile());
        break;
    case CSaveAsDlg::TypeDataListTable:
        // FindPane returns null when the pane is missing; the cast passes that on and nothing is
        // written. The other pane cases work the same way.
        if (auto* pane =
                qobject_cast<CDataList*>(m_doc.GetDocumentPanes().FindPane(CDataList::staticMetaObject)))
            pane->SaveAsAscii(sourceDataSet, m_doc.GetSaveFile(), delimiter, qualifier);
        break;
    case CSaveAsDlg::TypePeakFinderTable:
        if (auto* pane =
                qobject_cast<CPeakFinder*>(m_doc.GetDocumentPanes().FindPane(CPeakFinder::staticMetaObject)))
            pane->SaveAsAscii(sourceDataSet, m_doc.GetSaveFile(), delimiter, qualifier);
        break;
    case CSaveAsDlg::TypePeakAreaTable:
        if (auto* pane =
                qobject_cast<CAreameter*>(m_doc.GetDocumentPanes().FindPane(CAreameter::staticMetaObject)))
            pane->SaveAsAscii(sourceDataSet, m_doc.GetSaveFile(), delimiter, qualifier);
        break;
    case CSaveAsDlg::TypePointFinderTable:
        if (auto* pane = qobject_cast<CPointFinder*>(
                m_doc.GetDocumentPanes().FindPane(CPointFinder::staticMetaObject)))
            pane->SaveAsAscii(sourceDataSet, m_doc.GetSaveFile(), delimiter, qualifier);
        break;
    case CSaveAsDlg::TypePeakAreaTemplate:
        // A template is saved with the path alone: no data set, delimiter or qualifier is passed.
        if (auto* pane =
                qobject_cast<CAreameter*>(m_doc.GetDocumentPanes().FindPane(CAreameter::staticMetaObject)))
            pane->SaveTemplate(m_doc.GetSaveFile());
        break;
    case CSaveAsDlg::TypePointFinderTemplate:
        if (auto* pane = qobject_cast<CPointFinder*>(
                m_doc.GetDocumentPanes().FindPane(CPointFinder::staticMetaObject)))
            pane->SaveTemplate(m_doc.GetSaveFile());
        break;
    case CSaveAsDlg::TypeMethodFile:
        m_doc.GetCommands().SaveMethodFile(m_doc.GetSaveFile());
        break;
    default:
        break;
    }
}

// Copies the event arrays by value, keyed by storage and data set name. Events added later in the
// memory manager do not change these copies, which is what lets a failed save be undone.
CDocumentSaving::FileHistories CDocumentSaving::historiesOf(const QString& file) const
{
    FileHistories out;
    QStringList storages;
    m_doc.GetMemoryManager().GetStorageNames(file, storages);
    for (const QString& storage : storages) {
        QStringList dataSets;
        m_doc.GetMemoryManager().GetDataSetNames(file, storage, dataSets);
        for (const QString& dataSet : dataSets) {
            CHistoryEventArray* events = nullptr;
            if (m_doc.GetMemoryManager().GetHistory(file, storage, dataSet, &events) && events)
                out.emplace(std::make_pair(storage, dataSet), *events);
        }
    }
    return out;
}

// The file must still have the name under which the histories were taken, so this has to run
// before any RenameFile.
void CDocumentSaving::restoreHistories(const QString& file, const FileHistories& histories)
{
    for (const auto& [name, events] : histories)
        m_doc.GetMemoryManager().SetHistory(file, name.first, name.second, events);
}

// Adds a rename event to each data set of the target file. The events are filed under the old
// name, because the file in memory is renamed only after the save has succeeded. Saving onto the
// same file is no rename and adds nothing.
BOOL CDocumentSaving::PrepareSaveAs(const QString& target, const QString& newPath)
{
    if (samePath(target, newPath))
        return TRUE;
    QStringList storages;
    m_doc.GetMemoryManager().GetStorageNames(target, storages);
    for (const QString& storage : storages) {
        QStringList dataSets;
        m_doc.GetMemoryManager().GetDataSetNames(target, storage, dataSets);
        for (const QString& dataSet : dataSets) {
            QString old;
            // Builds the packed name that addresses the data set; the same text goes into the
            // event as the former name.
            MakeFullDataSetName(old, target, storage, dataSet);
            m_doc.AddHistoryEvent(old, documentString(IDS_HISTORY_FILE_RENAMED, old), 1);
        }
    }
    return TRUE;
}

// Writes one data set in the earlier package's format, resampled if the user picks another
// interval. Returns FALSE when the data set is not found, cannot be exported or the user cancels,
// and otherwise the result of the write.
BOOL CDocumentSaving::ExportToLumeta(const QString& sourceDataSet, const QString& path)
{
    CTEVManageState state(moduleResources());
    CKineDataSetName source;
    source.ParsePackedName(sourceDataSet);
    // These point into the memory manager's data: they are not freed here, and resampling writes
    // to new arrays instead.
    double *x = nullptr, *y = nullptr;
    long count = 0, mode = 0;
    CSpcDataSetInfo* info = nullptr;
    if (!m_doc.GetMemoryManager().GetDataSet(source.m_strFile, source.m_strStorage, source.m_strDataSet, &x,
                                             &y, &count, &mode) ||
        !m_doc.GetMemoryManager().GetDataSetInfo(source.m_strFile, source.m_strStorage, source.m_strDataSet,
                                                 &info) ||
        !x || !y || !info)
        return FALSE;
    if (mode == 3) {
        showText(IDS_LUMETA_ENERGY_MODE, spectrumString(IDS_LUMETA_ENERGY_MODE));
        return FALSE;
    }
    // A single point has no sampling interval.
    if (count < LegacyFiles::kMinPoints) {
        showText(IDS_LUMETA_TOO_FEW_POINTS, spectrumString(IDS_LUMETA_TOO_FEW_POINTS));
        return FALSE;
    }
    // The interval is a step width, whichever way the data run.
    const double interval = std::fabs((x[0] - x[count - 1]) / double(count - 1));

    // The interval comes from the two end points and assumes even spacing. Data running from 700
    // down to 400 in 301 points give 300 / 300 = 1.
    CLumetaFileExportDlg dialog(interval, mainWindow());
    dialog.m_strComment = info->m_strComment;
    const int result = m_exportRunner ? m_exportRunner(dialog) : dialog.DoModal();
    if (result != IDOK)
        return FALSE;

    // Declared outside the block below because xs and ys may point into them until the file is
    // written.
    std::unique_ptr<double[]> newX, newY;
    const double* xs = x;
    const double* ys = y;
    // An exact comparison: if the dialog hands back the value it was given, the original points
    // are written without interpolation.
    if (dialog.m_dSamplingInterval != interval) {
        int newCount = 0;
        if (!SpectrumMath::ResampleByCubicSpline(x, y, int(count), dialog.m_dSamplingInterval, newX, newY,
                                                 newCount))
            return FALSE;
        xs = newX.get();
        ys = newY.get();
        // The limit check and the last x value below must use the new number of points.
        count = newCount;
    }
    // Checked after resampling, since a finer step raises the count: 301 points at step 1 become
    // about 3001 at step 0.1. The count is later cut to a 16-bit WORD, so the limit must not
    // exceed 65535.
    if (count > kMaxLumetaPoints) {
        showText(IDS_LUMETA_TOO_MANY_POINTS, spectrumString(IDS_LUMETA_TOO_MANY_POINTS));
        return FALSE;
    }
    // Of the x values only the first and the last are passed, as floats, along with all the y
    // values; the positions between them follow from even spacing. The sampling index is passed
    // one higher than the dialog holds it.
    return LegacyFiles::WriteLumetaSpectrumFile(
        path, int(mode), dialog.m_nScanSpeed, dialog.m_nSlitIndex, dialog.m_nSamplingIndex + 1, float(xs[0]),
        float(xs[count - 1]), dialog.m_strComment, info->m_dtCreated, WORD(count), ys);
}

} // namespace Spectrum
