// Opening files into the kinetics document, and its saves: one file, every file (also the container's
// auto-save), a time-course file under another name, a file when modified, and the hand-over of each saved
// file to the LIMS program.
//
// No save deletes a file first or after a failure: the base document writes beside the old file
// and renames over it once the new one is complete, so the last good copy survives a full disk or
// a write that breaks off, and the file stays modified in memory until a save succeeded.
#include "Spectro/Kinetics/Document/KineticsDoc.h"

#include "Common/TevUI/DocView.h"
#include "Spectro/Kinetics/Document/KineModuleRegKey.h"
#include "Spectro/Kinetics/Document/KineticsDocStrings.h"
#include "Spectro/Kinetics/Files/Dialogs/ActiveFileSelection.h"
#include "Spectro/ModuleFramework/FileFilter.h"
#include "Spectro/ModuleFramework/ManageState.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

namespace Kinetics {

void CKineticsDoc::OnFileOpen()
{
    Spectrum::CTEVManageState state(KineticsDocStrings());
    TevUI::CWinApp* app = TevUI::AfxGetApp();
    QFileDialog dialog(app ? app->mainWindow() : nullptr, KineticsDocText(IDS_OPEN_TITLE));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setDefaultSuffix(QStringLiteral("kin"));
    // The name filters match any letter case of the extension ("RUN.KIN" as "run.kin").
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    // Templates belong to time courses in memory: without any they are not offered.
    dialog.setNameFilters(
        Spectrum::ParseFileDialogFilter(
            KineticsDocText(m_tmcManager.HasFiles() ? IDS_OPEN_FILTER_WITH_COURSES : IDS_OPEN_FILTER))
            .nameFilters);
    QString folder;
    CKineModuleRegKey().GetDefaultDataDir(folder);
    dialog.setDirectory(!folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::currentPath());
    QStringList paths;
    if (m_openFilesChooser)
        paths = m_openFilesChooser(dialog);
    else if (dialog.exec() == QDialog::Accepted)
        paths = dialog.selectedFiles();
    if (paths.isEmpty())
        return;
    // The first file the document refuses ends the round.
    for (const QString& path : paths) {
        if (!OnOpenDocument(path))
            break;
    }
    ClearUndoHistory();
}

bool CKineticsDoc::SaveManagedFile(int index, const QString& name, const QString& target)
{
    if (!SetFileInformer(index))
        return false;
    CBaseFileManager* manager = m_informer.manager;
    manager->SetCurrentFileName(name);
    manager->SetSecondFileName(target);
    if (!manager->HasFileName(name))
        return false;
    return OnSaveDocument(target);
}

void CKineticsDoc::NotifyLims(const QString& path, BOOL saved)
{
    if (saved)
        NotifyLims(path);
}

BOOL CKineticsDoc::HasAnyFiles()
{
    for (int i = 0; i < 4; ++i) {
        if (GetFileManager(i)->HasFiles())
            return TRUE;
    }
    return FALSE;
}

QString CKineticsDoc::GetTmcActiveName() const
{
    QString packed;
    CKineDataBase* dataSet = nullptr;
    return m_tmcManager.GetActiveDataSet(packed, &dataSet) ? packed : QString();
}

void CKineticsDoc::OnFileSaveAll()
{
    Spectrum::CTEVManageState state(KineticsDocStrings());
    QStringList unsaved;
    for (int index = 0; index < 4; ++index) {
        QStringList names;
        GetFileManager(index)->GetFileNames(names);
        for (const QString& name : names) {
            const QString folder = QFileInfo(name).path();
            if (!QFileInfo(folder).isDir() || !Spectrum::IsFolderWritable(folder)) {
                unsaved << u'"' + QFileInfo(name).fileName() + u'"';
                continue;
            }
            if (SaveManagedFile(index, name, name))
                NotifyLims(name);
        }
    }
    if (!unsaved.isEmpty())
        ShowMessage(IDS_SAVE_ALL_NOT_SAVED,
                    KineticsDocText(IDS_SAVE_ALL_NOT_SAVED).arg(unsaved.join(QStringLiteral(", "))));
    ClearUndoHistory();
}

void CKineticsDoc::AutoSaveAll()
{
    OnFileSaveAll();
}

void CKineticsDoc::OnFileSave()
{
    Spectrum::CTEVManageState state(KineticsDocStrings());
    TevUI::CWinApp* app = TevUI::AfxGetApp();
    CActiveFileSelection dialog(app ? app->mainWindow() : nullptr);
    CBaseFileManager* const managers[] = {GetFileManager(0), GetFileManager(1), GetFileManager(2),
                                          GetFileManager(3)};
    dialog.SetManagers(managers);
    const int result = m_activeFileRunner ? m_activeFileRunner(dialog) : dialog.DoModal();
    if (result != IDOK || dialog.m_nSelected < 0 || dialog.m_nSelected > HillFiles)
        return;
    SaveActiveFile(dialog.m_nSelected);
}

BOOL CKineticsDoc::SaveActiveFile(int index)
{
    Spectrum::CTEVManageState state(KineticsDocStrings());
    CBaseFileManager* manager = GetFileManager(index);
    if (!manager)
        return FALSE;
    QString file, storage, dataSet;
    if (!manager->GetActiveNameParts(file, storage, dataSet, nullptr) || file.isEmpty())
        return FALSE;
    const QFileInfo info(file);
    if (!QFileInfo(info.path()).isDir()) {
        ShowMessage(IDS_SAVE_FOLDER_MISSING,
                    KineticsDocText(IDS_SAVE_FOLDER_MISSING)
                        .arg(QDir::toNativeSeparators(info.path()), info.fileName()));
        // The user chooses another folder in Save As, once this command has ended.
        QPointer<CKineticsDoc> self(this);
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (self)
                    emit self->frameCommand(ID_FILE_SAVE_AS_COMMAND);
            },
            Qt::QueuedConnection);
        return FALSE;
    }
    const bool saved = SaveManagedFile(index, file, file);
    NotifyLims(file, saved ? TRUE : FALSE);
    ClearUndoHistory();
    return saved ? TRUE : FALSE;
}

BOOL CKineticsDoc::SaveTmcFile(const QString& current, const QString& newName)
{
    Spectrum::CTEVManageState state(KineticsDocStrings());
    const bool saved = SaveManagedFile(TimeCourseFiles, current, newName);
    NotifyLims(newName, saved ? TRUE : FALSE);
    ClearUndoHistory();
    return saved ? TRUE : FALSE;
}

BOOL CKineticsDoc::SaveFileIfModified(const QString& name)
{
    Spectrum::CTEVManageState state(KineticsDocStrings());
    for (int index = 0; index < 4; ++index) {
        CBaseFileManager* manager = GetFileManager(index);
        if (!manager->HasFileName(name))
            continue;
        if (!manager->IsFileModified(name))
            return TRUE;
        const bool saved = SaveManagedFile(index, name, name);
        NotifyLims(name, saved ? TRUE : FALSE);
        return saved ? TRUE : FALSE;
    }
    return FALSE;
}

} // namespace Kinetics
