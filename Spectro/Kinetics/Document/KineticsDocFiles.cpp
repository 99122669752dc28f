// Opening files into the kinetics document (also its templates and method files), and its saves: one
// file, every file (also the container's auto-save), Save As with its seventeen types, a time-course
// file under another name, a file when modified, and the hand-over of each saved file to the LIMS
// program.
//
// No save deletes a file first or after a failure: the base document writes beside the old file
// and renames over it once the new one is complete, so the last good copy survives a full disk or
// a write that breaks off, and the file stays modified in memory until a save succeeded.
#include "Spectro/Kinetics/Document/KineticsDoc.h"

#include "Common/TevOcx/InvokeMember.h"
#include "Common/TevUI/DocView.h"
#include "Spectro/Kinetics/Document/KineModuleRegKey.h"
#include "Spectro/Kinetics/Document/KineticsDocStrings.h"
#include "Spectro/Kinetics/Files/Data/KineticsStrings.h"
#include "Spectro/Kinetics/Files/Dialogs/ActiveFileSelection.h"
#include "Spectro/Kinetics/Files/Dialogs/SaveAsDialog.h"
#include "Spectro/KineticsComponents/Activity/ActivityTable.h"
#include "Spectro/KineticsComponents/EnzymeFit/IEnzymeFit.h"
#include "Spectro/KineticsComponents/Event/EventCtl.h"
#include "Spectro/KineticsComponents/KineMainGrid/KineticsTable.h"
#include "Spectro/ModuleFramework/FileFilter.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/SpectrumComponents/AreaMeter/AreaMeterIds.h"
#include "Spectro/SpectrumComponents/AreaMeter/IAreaMeter.h"
#include "Spectro/SpectrumComponents/DataList/DataListIds.h"
#include "Spectro/SpectrumComponents/DataList/IDataList.h"
#include "Spectro/SpectrumComponents/PeakFinder/IPeakFinder.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderIds.h"
#include "Spectro/SpectrumComponents/PointFinder/IPointFinder.h"
#include "Spectro/SpectrumComponents/PointFinder/PointFinderIds.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

namespace Kinetics {

namespace {

// How a pane's save call is made.
enum class PaneCall {
    PathOnly,    // (path, delimiter, qualifier)
    NamePath,    // (data set, path, delimiter, qualifier)
    EnzymeTable, // (table, data set, path, delimiter, qualifier)
    Template,    // (path)
};

// One row ties a Save As type to the hosted control that writes it, the member to invoke and the
// argument list that member takes. SaveThroughPane looks rows up by type, so a new pane type needs
// a row here, and a new argument list also needs a PaneCall value with its case in the switch
// there.
struct PaneSave {
    int type;
    const CLSID* control;
    DISPID member;
    PaneCall call;
    // Read by the pane only in EnzymeTable calls; the other rows carry 0. The three enzyme rows
    // name the same control and member, so this number alone tells them apart: 0 for
    // Michaelis-Menten, 1 for inhibitor, 2 for Hill.
    short table; // the enzyme table
};
// Save As types 5 to 16.
const PaneSave kPaneSaves[] = {
    {CSaveAsDialog::TypeMainTable, &KineMainGrid::CLSID_KineticsTable, KineMainGrid::DISPID_KINE_SAVEASCSV,
     PaneCall::PathOnly, 0},
    {CSaveAsDialog::TypeDataListTable, &DataList::CLSID_DataListCtrl, DataList::DISPID_SAVEASASCII,
     PaneCall::NamePath, 0},
    {CSaveAsDialog::TypePeakFinderTable, &PeakFinder::CLSID_PeakFinderCtrl, PeakFinder::DISPID_SAVEASASCII,
     PaneCall::NamePath, 0},
    {CSaveAsDialog::TypePeakAreaTable, &AreaMeter::CLSID_AreameterCtrl, AreaMeter::DISPID_SAVEASASCII,
     PaneCall::NamePath, 0},
    {CSaveAsDialog::TypePointFinderTable, &PointFinder::CLSID_PointFinderCtrl,
     PointFinder::DISPID_SAVEASASCII, PaneCall::NamePath, 0},
    {CSaveAsDialog::TypeActivityTable, &Activity::CLSID_ActivityTable, Activity::DISPID_ACT_SAVEASCSV,
     PaneCall::PathOnly, 0},
    {CSaveAsDialog::TypeEventTable, &::Event::CLSID_EventCtl, ::Event::DISPID_EVENT_SAVEASCSV,
     PaneCall::NamePath, 0},
    {CSaveAsDialog::TypeMichaelisMentenTable, &EnzymeFit::CLSID_MmCtrl, EnzymeFit::DISPID_MM_SAVEASCSV,
     PaneCall::EnzymeTable, 0},
    {CSaveAsDialog::TypeInhibitorTable, &EnzymeFit::CLSID_MmCtrl, EnzymeFit::DISPID_MM_SAVEASCSV,
     PaneCall::EnzymeTable, 1},
    {CSaveAsDialog::TypeHillTable, &EnzymeFit::CLSID_MmCtrl, EnzymeFit::DISPID_MM_SAVEASCSV,
     PaneCall::EnzymeTable, 2},
    {CSaveAsDialog::TypePeakAreaTemplate, &AreaMeter::CLSID_AreameterCtrl, AreaMeter::DISPID_SAVETEMPLATE,
     PaneCall::Template, 0},
    {CSaveAsDialog::TypePointFinderTemplate, &PointFinder::CLSID_PointFinderCtrl,
     PointFinder::DISPID_SAVETEMPLATE, PaneCall::Template, 0},
};

// A pane's BOOL answer: FALSE when the call fails or answers FALSE.
BOOL callPane(IDispatch* pane, DISPID member, std::initializer_list<const VARIANT*> args)
{
    Variant result;
    // A failed call counts as FALSE, so callers need only one test for "the pane did not do it".
    if (FAILED(TevOcx::InvokeMember(pane, member, DISPATCH_METHOD, args, &result)))
        return FALSE;
    Variant answer;
    // The pane may answer in another variant type, so the result is converted before it is read;
    // an answer that cannot be converted to a BOOL also counts as FALSE.
    return SUCCEEDED(VariantChangeType(&answer, &result, 0, VT_BOOL)) && answer.boolVal != VARIANT_FALSE;
}

} // namespace

CKineMethodFiles::~CKineMethodFiles() = default;

ComPtr<IDispatch> CKineticsDoc::FindControl(const CLSID& controlClass) const
{
    // Without a finder the result is a null pointer, just as when the finder has no such control.
    // LoadTemplate and SaveThroughPane test for null and report it like a failed call.
    return m_controlFinder ? m_controlFinder(controlClass) : ComPtr<IDispatch>();
}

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
    // The remembered data folder may be unset or may no longer exist, so it is checked before use;
    // otherwise the dialog starts in the current directory.
    QString folder;
    CKineModuleRegKey().GetDefaultDataDir(folder);
    dialog.setDirectory(!folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::currentPath());
    QStringList paths;
    if (m_openFilesChooser)
        paths = m_openFilesChooser(dialog);
    else if (dialog.exec() == QDialog::Accepted)
        paths = dialog.selectedFiles();
    // A cancelled dialog leaves here, before the undo history is cleared, so cancelling costs the
    // user nothing.
    if (paths.isEmpty())
        return;
    // The first file the document refuses ends the round; a file of another module's kind goes to
    // that module's window.
    for (const QString& path : paths) {
        // A path of another module's kind goes through the application, not through this document.
        // Without an application object that case counts as a refusal and ends the round.
        const bool opened = Spectrum::OtherNativeTemplate(*this, path) ? app && app->OpenDocumentFile(path)
                                                                       : OnOpenDocument(path);
        if (!opened)
            break;
    }
    // Reached after every round with at least one chosen path, even when the first file was
    // refused.
    ClearUndoHistory();
}

bool CKineticsDoc::SaveManagedFile(int index, const QString& name, const QString& target)
{
    // The informer must point at the right manager before anything else, because OnSaveDocument
    // takes no manager but works on the informer's current file.
    if (!SetFileInformer(index))
        return false;
    CBaseFileManager* manager = m_informer.manager;
    // The first name says which held file is written, the second where it goes. Plain saves pass
    // the same name twice, while SaveTmcFile passes two different ones.
    manager->SetCurrentFileName(name);
    manager->SetSecondFileName(target);
    // The check comes after the names are set, so for a name that is not held the manager keeps
    // these names although nothing is written.
    if (!manager->HasFileName(name))
        return false;
    return OnSaveDocument(target);
}

void CKineticsDoc::NotifyLims(const QString& path, BOOL saved)
{
    // Lets a caller pass on the outcome of a save without a branch of its own; a failed save is
    // not announced to the LIMS program.
    if (saved)
        NotifyLims(path);
}

BOOL CKineticsDoc::HasAnyFiles()
{
    for (int i = 0; i < 4; ++i) {
        // The result is used without a null test because GetFileManager gives a manager for each
        // index from 0 to 3.
        if (GetFileManager(i)->HasFiles())
            return TRUE;
    }
    return FALSE;
}

QString CKineticsDoc::GetTmcActiveName() const
{
    QString packed;
    CKineDataBase* dataSet = nullptr;
    // The data set pointer is only asked for to satisfy the call; the answer decides whether the
    // packed name means anything.
    return m_tmcManager.GetActiveDataSet(packed, &dataSet) ? packed : QString();
}

void CKineticsDoc::OnFileSaveAll()
{
    Spectrum::CTEVManageState state(KineticsDocStrings());
    QStringList unsaved;
    for (int index = 0; index < 4; ++index) {
        QStringList names;
        // The names are collected into a list of their own first, so the loop does not walk the
        // manager's files while they are being saved.
        GetFileManager(index)->GetFileNames(names);
        for (const QString& name : names) {
            const QString folder = QFileInfo(name).path();
            // The folder is tested before the save is tried. A file that fails the test is noted
            // and skipped, so one lost network folder does not keep the files after it from being
            // saved.
            if (!QFileInfo(folder).isDir() || !Spectrum::IsFolderWritable(folder)) {
                unsaved << u'"' + QFileInfo(name).fileName() + u'"';
                continue;
            }
            if (SaveManagedFile(index, name, name))
                NotifyLims(name);
        }
    }
    // All skipped files share one message, with quoted names and no folders: two of them read as
    // "a.kin", "b.kin". With nothing skipped there is no message.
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
    // The selection is used directly as a manager index, so it must lie between 0 and HillFiles,
    // which is 3; a negative value means that no kind was chosen.
    if (result != IDOK || dialog.m_nSelected < 0 || dialog.m_nSelected > HillFiles)
        return;
    SaveActiveFile(dialog.m_nSelected);
}

BOOL CKineticsDoc::SaveActiveFile(int index)
{
    Spectrum::CTEVManageState state(KineticsDocStrings());
    CBaseFileManager* manager = GetFileManager(index);
    // The manager is null for an index outside 0 to 3.
    if (!manager)
        return FALSE;
    QString file, storage, dataSet;
    // There is nothing to save without an active data set, or when the active one names no file.
    if (!manager->GetActiveNameParts(file, storage, dataSet, nullptr) || file.isEmpty())
        return FALSE;
    const QFileInfo info(file);
    if (!QFileInfo(info.path()).isDir()) {
        ShowMessage(IDS_SAVE_FOLDER_MISSING,
                    KineticsDocText(IDS_SAVE_FOLDER_MISSING)
                        .arg(QDir::toNativeSeparators(info.path()), info.fileName()));
        // The user chooses another folder in Save As, once this command has ended.
        QPointer<CKineticsDoc> self(this);
        // The queued call runs when control is back in the event loop, so the Save As dialog does
        // not open from inside this function, whose caller may still be at work.
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (self)
                    emit self->frameCommand(ID_FILE_SAVE_AS_COMMAND);
            },
            Qt::QueuedConnection);
        // This path returns before ClearUndoHistory, so the undo list is kept; a save that was
        // tried clears it whether it succeeded or not.
        return FALSE;
    }
    const bool saved = SaveManagedFile(index, file, file);
    // The LIMS program is told only after the save, when the finished file is in place under this
    // name.
    NotifyLims(file, saved ? TRUE : FALSE);
    ClearUndoHistory();
    return saved ? TRUE : FALSE;
}

BOOL CKineticsDoc::SaveTmcFile(const QString& current, const QString& newName)
{
    Spectrum::CTEVManageState state(KineticsDocStrings());
    // The file is looked up under its current name and written under the new one. No rename in
    // memory is made here, unlike in SaveDataFileAs.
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
        // Managers are searched in index order and the first one holding the name settles the
        // answer. If managers 0 and 2 both held it, only the file of manager 0 would be looked at.
        if (!manager->HasFileName(name))
            continue;
        // An unmodified file is already as the caller wants it, so this is a success without
        // writing or telling the LIMS program.
        if (!manager->IsFileModified(name))
            return TRUE;
        const bool saved = SaveManagedFile(index, name, name);
        NotifyLims(name, saved ? TRUE : FALSE);
        return saved ? TRUE : FALSE;
    }
    // Reached only when none of the four managers holds the name.
    return FALSE;
}

void CKineticsDoc::OnFileSaveAs()
{
    Spectrum::CTEVManageState state(KineticsDocStrings());
    const CKineModuleRegKey settings;
    const QString delimiter = settings.GetTextDelimiter();
    const QString qualifier = settings.GetTextQualifier();
    // The file of the active time course; only its name when its folder is gone.
    Spectrum::CKineDataSetName active;
    // With no active time course the packed name is empty, so there is no file name to propose.
    active.ParsePackedName(GetTmcActiveName());
    QString proposed = active.m_strFile;
    if (!proposed.isEmpty() && !QFileInfo(QFileInfo(proposed).path()).isDir())
        proposed = QFileInfo(proposed).fileName();
    TevUI::CWinApp* app = TevUI::AfxGetApp();
    CBaseFileManager* const managers[] = {GetFileManager(0), GetFileManager(1), GetFileManager(2),
                                          GetFileManager(3)};
    CSaveAsDialog dialog(managers, m_bGLPMode, KineticsDocText(IDS_SAVE_AS_TITLE), QStringLiteral("kin"),
                         proposed, KineticsDocText(IDS_SAVE_AS_FILTER), app ? app->mainWindow() : nullptr);
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    QString folder;
    settings.GetDefaultDataDir(folder);
    dialog.setDirectory(!folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::currentPath());
    const int result = m_saveAsRunner ? m_saveAsRunner(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return;
    // The filter index counts from 1 and the managers from 0, hence the "type - 1" below: type 3,
    // the inhibitor file, becomes manager 2. Types above 4 go to SaveThroughPane.
    const int type = dialog.GetFilterIndex();
    QString path = dialog.GetPathName();
    // The extension is settled on the local path before the branch, so both ways of saving get the
    // final name.
    dialog.ApplyFilterExtension(path);
    // Nothing is deleted here: the save replaces an existing file only once the new one is complete.
    if (type >= CSaveAsDialog::TypeTimeCourseFile && type <= CSaveAsDialog::TypeHillFile)
        SaveDataFileAs(type - 1, dialog.GetSelectedFileName(), path);
    else
        SaveThroughPane(type, dialog.GetSelectedDataSetName(), path);
}

void CKineticsDoc::SaveDataFileAs(int index, const QString& oldName, const QString& path)
{
    SetFileInformer(index);
    CBaseFileManager* manager = m_informer.manager;
    manager->SetCurrentFileName(oldName);
    manager->SetSecondFileName(path);
    CMMFileBase* file = nullptr;
    // When the manager does not hold the file, nothing is saved or renamed; only the undo history
    // is cleared at the end.
    if (manager->FindFile(oldName, &file) && file) {
        // What a failed save must leave as it was: the data sets' histories, the count of saves
        // and whether the file counted as modified.
        struct Kept {
            // Borrowed from the manager. It is used again after a failed save, so data sets must
            // not be removed between the snapshot and the restoring.
            CKineDataBase* dataSet;
            QList<Spectrum::CHistoryEvent> history;
        };
        std::vector<Kept> kept;
        QStringList names;
        manager->GetAllDataSetNames(names);
        for (const QString& name : names) {
            CKineDataBase* dataSet = nullptr;
            // The manager lists the data sets of all its files. The "?" that ends the file part of
            // a packed name is part of the match, so that "run.kin" picks "run.kin?..." but not
            // "run.kin2?...". Letter case is ignored.
            if (name.startsWith(oldName + u'?', Qt::CaseInsensitive) &&
                manager->FindDataSet(name, &dataSet) && dataSet) {
                Kept k{dataSet, {}};
                for (int i = 0; i < dataSet->GetHistoryCount(); ++i) {
                    Spectrum::CHistoryEvent event;
                    // The events are copied out one by one, because the history itself is about to
                    // grow by the rename event.
                    dataSet->GetHistoryEvent(i, &event);
                    k.history << event;
                }
                kept.push_back(std::move(k));
            }
        }
        // Both values must be read before the next steps, which change the count and add history.
        const int saveCount = file->GetSaveCount();
        const bool wasModified = manager->IsFileModified(oldName);
        // The copy under the new name starts its own count and says where it came from.
        file->SetSaveCount(1);
        // The event is added before the save so that the written file contains it. That is also
        // why a failure has to take it back.
        manager->AddFileRenamedHistory(oldName, path);
        if (!OnSaveDocument(path)) {
            for (Kept& k : kept) {
                // The history is emptied and refilled in its old order, which drops the rename
                // event; adding the kept events without the reset would double them.
                k.dataSet->ResetHistoryArray();
                for (const Spectrum::CHistoryEvent& event : k.history)
                    k.dataSet->AddHistoryEvent(event);
            }
            file->SetSaveCount(saveCount);
            // Undoes a modified mark that the rename event may have caused. A file that was
            // modified before stays marked, since its changes are still unsaved.
            if (!wasModified)
                manager->MarkFileSaved(oldName);
        } else {
            NotifyLims(path);
            // The file is renamed in memory only after the save succeeded; until then the manager
            // knows it by its old name, which the failure branch relies on.
            manager->RenameFileWithHistory(oldName, path, FALSE, FALSE);
            if (index == TimeCourseFiles) {
                // Asked for after the rename, because packed names contain the file name and one
                // fetched earlier could be out of date.
                const QString active = GetTmcActiveName();
                if (!active.isEmpty())
                    m_pTmcViews->ActivateTmcDataSet(active);
            } else {
                // Enzyme data has no active time course to show again, so the views are told
                // through the enzyme-data hint.
                emit viewsUpdated(0x0F000000);
            }
            // Later Open and Save As dialogs start in this folder.
            CKineModuleRegKey().SetDefaultDataDir(QFileInfo(path).path());
        }
    }
    ClearUndoHistory();
}

void CKineticsDoc::SaveThroughPane(int type, const QString& dataSet, const QString& path)
{
    // Starts as FALSE so that a missing pane ends in the same message as a pane that could not
    // write.
    BOOL written = FALSE;
    if (type == CSaveAsDialog::TypeMethod) {
        if (!m_pMethodFiles)
            return;
        written = m_pMethodFiles->SaveMethodFile(path);
    } else {
        const PaneSave* entry = nullptr;
        for (const PaneSave& p : kPaneSaves)
            if (p.type == type)
                entry = &p;
        if (!entry)
            return;
        const CKineModuleRegKey settings;
        // The variants are handed over by address, so they are named locals that live until the
        // call has returned.
        const Variant name = Variant::fromString(dataSet), file = Variant::fromString(path),
                      delimiter = Variant::fromString(settings.GetTextDelimiter()),
                      qualifier = Variant::fromString(settings.GetTextQualifier());
        Variant table;
        // The enzyme control takes its table number as a 16-bit integer. For the Hill type the row
        // holds 2, so iVal is 2; the other call kinds leave this variant out.
        table.vt = VT_I2;
        table.iVal = entry->table;
        if (const ComPtr<IDispatch> pane = FindControl(*entry->control)) {
            switch (entry->call) {
            case PaneCall::PathOnly:
                written = callPane(pane.get(), entry->member, {&file, &delimiter, &qualifier});
                break;
            case PaneCall::NamePath:
                written = callPane(pane.get(), entry->member, {&name, &file, &delimiter, &qualifier});
                break;
            case PaneCall::EnzymeTable:
                // The table number comes before the data set name here. The order of each list has
                // to match the argument order given at PaneCall.
                written = callPane(pane.get(), entry->member, {&table, &name, &file, &delimiter, &qualifier});
                break;
            case PaneCall::Template:
                written = callPane(pane.get(), entry->member, {&file});
                break;
            }
        }
    }
    if (!written) {
        ShowMessage(IDS_CREATE_FILE_FAILED, KineticsText(IDS_CREATE_FILE_FAILED));
        return;
    }
    // Reached only after a successful write, so a failed attempt does not change the remembered
    // folder.
    CKineModuleRegKey().SetDefaultDataDir(QFileInfo(path).path());
}

BOOL CKineticsDoc::LoadTemplate(const CLSID& controlClass, DISPID member, const QString& path)
{
    QString packed;
    // Only the existence of an active time course matters, so no data set is asked for. The check
    // comes first, so the user hears about missing data before any trouble with the file or the
    // pane.
    if (!m_tmcManager.GetActiveDataSet(packed, nullptr)) {
        ShowMessage(IDS_NO_ACTIVE_DATA_FOR_TEMPLATE, KineticsDocText(IDS_NO_ACTIVE_DATA_FOR_TEMPLATE));
        return FALSE;
    }
    const ComPtr<IDispatch> pane = FindControl(controlClass);
    const Variant file = Variant::fromString(path);
    if (!pane || !callPane(pane.get(), member, {&file})) {
        ShowMessage(IDS_LOAD_FILE_ERROR, KineticsDocText(IDS_LOAD_FILE_ERROR));
        return FALSE;
    }
    return TRUE;
}

BOOL CKineticsDoc::LoadPeakAreaTemplate(const QString& path)
{
    return LoadTemplate(AreaMeter::CLSID_AreameterCtrl, AreaMeter::DISPID_LOADTEMPLATE, path);
}

BOOL CKineticsDoc::LoadPointFinderTemplate(const QString& path)
{
    return LoadTemplate(PointFinder::CLSID_PointFinderCtrl, PointFinder::DISPID_LOADTEMPLATE, path);
}

BOOL CKineticsDoc::LoadMethodFile(const QString& path)
{
    QString version;
    // The tests run from left to right: the sheet must exist before it is asked, and the version
    // is read only from an existing file. All three failures give the same message.
    if (!m_pMethodFiles || !QFileInfo(path).isFile() || !m_pMethodFiles->ReadMethodVersion(path, version)) {
        ShowMessage(IDS_LOAD_FILE_ERROR, KineticsDocText(IDS_LOAD_FILE_ERROR));
        return FALSE;
    }
    // The versions are compared as text, not as numbers, ignoring letter case. A file with "1.20"
    // against a sheet with "1.10" gives a positive order and is refused below; equal texts give 0
    // and load without a message.
    const int order = version.compare(m_pMethodFiles->GetMethodVersion(), Qt::CaseInsensitive);
    if (order > 0) {
        ShowMessage(IDS_METHOD_VERSION_NEWER, KineticsDocText(IDS_METHOD_VERSION_NEWER));
        return FALSE;
    }
    // The refusal of a newer method comes before this call, so the sheet still holds its previous
    // method in that case.
    if (!m_pMethodFiles->LoadMethod(path, TRUE))
        return FALSE;
    if (order < 0) {
        ShowMessage(IDS_METHOD_VERSION_OLDER, KineticsDocText(IDS_METHOD_VERSION_OLDER));
        // The timing is recalculated after the older method is loaded and before ApplyMethod, so
        // that the document takes over the recalculated values.
        m_pMethodFiles->RecalculateTiming();
    }
    m_pMethodFiles->ApplyMethod();
    return TRUE;
}

void CKineticsDoc::OnUpdateFileOpen(CCmdUI* ui)
{
    ui->Enable(IsRightEnabled(RightLoadFile));
}

void CKineticsDoc::OnUpdateFileSave(CCmdUI* ui)
{
    ui->Enable(IsRightEnabled(RightSaveFile) && HasAnyFiles());
}

void CKineticsDoc::OnUpdateFileSaveAs(CCmdUI* ui)
{
    // A method can be saved without any held file, so a method sheet together with an instrument
    // is enough to enable the command.
    ui->Enable(IsRightEnabled(RightSaveFile) && ((m_pMethodFiles && m_pInstrument) || HasAnyFiles()));
}

} // namespace Kinetics
