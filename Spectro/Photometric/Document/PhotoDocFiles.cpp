/*
 * Chooses where a photometric document is written and does the work around it: manual, silent and
 * automatic saves, the question before closing, and the text export of the active table. An
 * alternate path, when set, is preferred to the document's own file, and SaveAs takes over where a
 * name, a right or a writable target is lacking. The kind to save and the file properties are put
 * into the document before OnSaveDocument runs. The modified flag, the change marker and
 * m_bRightsNotice together decide whether a save is needed and whether the rights notice must come
 * before it.
 */
#include "Spectro/Photometric/Document/PhotoDocFiles.h"

#include "Common/TevUtil/MessageService.h"
#include "Common/TevUtil/TextFormat.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/ILIMSConnection.h"
#include "Container/Interfaces/ITEVProgressMeter.h"
#include "Spectro/ModuleFramework/BaseDoc.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/UserMessages.h"
#include "Spectro/Photometric/Document/DocumentStrings.h"
#include "Spectro/Photometric/Document/PhotoDoc.h"
#include "Spectro/Photometric/Document/PhotoTextExport.h"
#include "Spectro/Photometric/Files/FileNames.h"
#include "Spectro/Photometric/Measurement/MeasurementRun.h"
#include "Spectro/Photometric/Method/FileProperties.h"
#include "Spectro/Photometric/Method/PhotoFileDialogs.h"
#include "Spectro/Photometric/Method/SettingsSheet.h"
#include "Spectro/Photometric/PhotometricLibrary.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace Photometric {

using Spectrum::CTEVManageState;

namespace {

const QString kSaveFile = QStringLiteral("Save File");
const QString kOverwriteData = QStringLiteral("Overwrite Data");

int ask(UINT id, const QString& text, UINT style)
{
    return Spectrum::ShowModuleMessage(id, text, style);
}

void tell(UINT id, const QString& text, UINT style = MB_OK)
{
    ask(id, text, style);
}

// A file that exists and whose mode lets nobody write it: the desktop's read-only mark (the mode
// bits, not whether this account could write it anyway).
bool isReadOnlyFile(const QString& path)
{
    const QFileInfo file(path);
    // A missing file counts as writable, so a new name is not refused as read-only.
    if (!file.exists())
        return false;
    // One write bit of any class is enough: mode 0444 is read-only, 0464 is not.
    return !(file.permissions() &
             (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther));
}

// An empty folder stays empty; adding a slash to it would turn a relative name into one at the
// root.
QString withSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(u'/'))
        folder += u'/';
    return folder;
}

} // namespace

// Returns the first free name of the day, counting from 001: if 001 and 002 exist, the result ends
// in " 003" plus the extension. A gap left by a deleted file is filled again. Once 001 to 999 are
// all taken the result is empty, and the caller has to check for that.
QString FindAutoSaveName(const QString& folder, const QDate& day, const QString& extension)
{
    const QString stem = withSlash(folder) + day.toString(QStringLiteral("yyMMdd"));
    for (int i = 1; i <= 999; ++i) {
        const QString name =
            QStringLiteral("%1 %2.%3").arg(stem).arg(i, 3, 10, QLatin1Char('0')).arg(extension);
        if (!QFileInfo::exists(name))
            return name;
    }
    return {};
}

CPhotoDocFiles& Files(const CPhotoDoc& doc)
{
    return doc.GetFiles();
}

// ---- Small services ---------------------------------------------------------------------------

BOOL CPhotoDocFiles::CanWriteToFolder(const QString& folder)
{
    return Spectrum::IsFolderWritable(folder);
}

// Only the last suffix is replaced: "run.a.pho" with extension "txt" at 14:05:09 becomes
// "run.a_140509.txt".
QString CPhotoDocFiles::MakeTimeStampedName(const QString& path, const QString& extension, const QTime& time)
{
    const QFileInfo file(path);
    // QFileInfo gives "." as the path of a bare file name. Such a name stays bare, while one
    // written with "./" keeps its folder.
    const QString folder = file.path() == QLatin1String(".") && !path.startsWith(QLatin1String("./"))
                               ? QString()
                               : withSlash(file.path());
    return folder + file.completeBaseName() + u'_' + time.toString(QStringLiteral("HHmmss")) + u'.' +
           extension;
}

// Gives the path just as the document holds it; the text for an untitled document is put in by
// shownName.
QString CPhotoDocFiles::GetPathOrUntitled() const
{
    return m_doc.GetPathName();
}

// The alternate path wins even over an existing name. With allowUntitled false, a document without
// a name yields an empty string, so the caller can tell that there is no target yet.
QString CPhotoDocFiles::GetSaveName(BOOL allowUntitled) const
{
    if (!m_doc.GetAlternateSavePath().isEmpty())
        return m_doc.GetAlternateSavePath();
    if (!allowUntitled && !m_doc.HasName())
        return {};
    return m_doc.GetPathName();
}

// The kind goes in with the path because kindOfNewFile asks for the current kind first when the
// alternate path is saved. A negative kind leaves the choice to its fallbacks.
void CPhotoDocFiles::SetAlternateSavePath(const QString& path, int kind)
{
    m_doc.SetAlternateSavePath(path);
    m_doc.SetCurrentKind(kind);
}

// TRUE means only that the transfer was handed over; what Transfer itself reports is not looked
// at. The save methods here ignore this result, so a missing LIMS connection does not turn a good
// save into a failed one.
BOOL CPhotoDocFiles::TransferToLims(const QString& path, BOOL saved)
{
    if (!saved)
        return FALSE;
    ITEVContainer* container = TEVGetContainer();
    if (!container)
        return FALSE;
    // Takes over the reference already held, so that every return below releases it.
    const auto hold = ComPtr<ITEVContainer>::attach(container);
    ComPtr<ILIMSConnection> lims;
    if (FAILED(container->QueryInterface(ILIMSConnection::iid, lims.putVoid())) || !lims)
        return FALSE;
    // Without a security store the names stay empty and the transfer goes out with an empty full
    // name.
    QString user, fullName, group;
    if (ITEVSecurityStore* store = m_doc.ContainerLinks().GetSecurityStore())
        store->GetCurrentUser(&user, &fullName, &group);
    lims->Transfer(path, 1, fullName);
    return TRUE;
}

// Brackets a save that runs without the user's command. Each call with TRUE needs one with FALSE
// on every way out; a table that does not exist is passed over.
void CPhotoDocFiles::tablesAutoSaving(BOOL on)
{
    if (m_doc.GetStandardGrid())
        m_doc.GetStandardGrid()->AutoSaving(on);
    if (m_doc.GetSampleGrid())
        m_doc.GetSampleGrid()->AutoSaving(on);
    if (m_doc.GetSepGrid())
        m_doc.GetSepGrid()->AutoSaving(on);
}

// Reports to the output window with a beep instead of a message box, so an automatic save does not
// stop the user's work. Without a container or an output window the line is dropped.
void CPhotoDocFiles::outputLine(const QString& line)
{
    ITEVContainer* container = TEVGetContainer();
    if (!container)
        return;
    const auto hold = ComPtr<ITEVContainer>::attach(container);
    ComPtr<ITEVOutputWindow> output;
    if (FAILED(container->GetOutputWindow(output.put())) || !output)
        return;
    QApplication::beep();
    BSTR text = SysAllocQString(line + QStringLiteral("\r\n"));
    output->AddText(text);
    // The string stays the caller's after the call, as COM has it for input parameters, and is
    // freed here.
    SysFreeString(text);
}

// Must run before OnSaveDocument, so that the time and path are already in the record when the
// document is written.
void CPhotoDocFiles::stampFileProperties(const QString& path)
{
    if (CFilePropData* record = m_doc.GetFileProperties()) {
        record->SetDateTimeToNow();
        record->FilePath = path;
    }
}

// TRUE means the user has been told and the caller must stop. The document's own path is let
// through, and so is a file that does not exist.
BOOL CPhotoDocFiles::refuseReadOnlyTarget(const QString& path)
{
    if (IsSameFile(path, m_doc.GetPathName()) || !isReadOnlyFile(path))
        return FALSE;
    tell(IDS_REMOVE_FAILED, documentString(IDS_REMOVE_FAILED, QFileInfo(path).fileName()));
    ShowStatusText(path, FALSE);
    return TRUE;
}

// ---- Saving -----------------------------------------------------------------------------------

BOOL CPhotoDocFiles::saveCopy(const QString& path)
{
    // Remembers what ties the document to its file, because writing a copy must not make the copy
    // the document's own file.
    const QString name = m_doc.GetPathName(), alternate = m_doc.GetAlternateSavePath();
    const int kind = m_doc.GetCurrentKind();
    const bool modified = m_doc.IsModified();
    const BOOL saved = m_doc.OnSaveDocument(path) ? TRUE : FALSE;
    m_doc.SetDocPath(name, FALSE);
    m_doc.SetAlternateSavePath(alternate);
    m_doc.SetCurrentKind(kind);
    // Put back last, so that nothing the setters above do to the flag remains. The document stays
    // modified, and a later automatic save writes a further copy under the next free number.
    m_doc.SetModifiedFlag(modified);
    return saved;
}

BOOL CPhotoDocFiles::saveOwnFile()
{
    const QString path = m_doc.GetPathName();
    m_doc.SetKindToSave(m_doc.GetCurrentKind());
    // The properties are refreshed only when the change marker is set, and before the stamp, so
    // that the new time and path are what remains.
    if (m_doc.GetChangeMarker())
        m_properties.RefreshFileProperties();
    stampFileProperties(path);
    const BOOL saved = m_doc.OnSaveDocument(path) ? TRUE : FALSE;
    if (saved) {
        m_doc.SetModifiedFlag(false);
        // Arms the rights notice again for the changes that follow this save.
        m_bRightsNotice = FALSE;
        m_doc.SaveCounter().Advance();
    }
    // Runs after a failed save too: the transfer then returns at once, and the status line shows
    // the failure.
    TransferToLims(path, saved);
    ShowStatusText(path, saved);
    return saved;
}

BOOL CPhotoDocFiles::UpdateSaveAs()
{
    return m_doc.ContainerLinks().HasRight(kSaveFile) && !CMeasurementRun::Instance().IsActive() &&
                   m_doc.CanSave()
               ? TRUE
               : FALSE;
}

BOOL CPhotoDocFiles::rightsNoticeDue()
{
    // A saved document's change marker is stale: the next change sets it again.
    if (!m_doc.IsModified() && m_doc.GetChangeMarker()) {
        // This query changes state: it clears a stale marker and arms the notice again, so calling
        // it is not free of effects.
        m_doc.SetChangeMarker(FALSE);
        m_bRightsNotice = FALSE;
    }
    // Due once per round of changes, and only if the save would replace an existing file. GLP is
    // enough by itself; otherwise security must be on and the overwrite right missing.
    // ShowRightsNotice tests further and may still show nothing.
    return m_doc.GetChangeMarker() && !m_bRightsNotice && saveTargetExists() &&
                   (m_doc.ContainerLinks().IsGLPCompliant() ||
                    (m_doc.ContainerLinks().IsSecurityEnabled() &&
                     !m_doc.ContainerLinks().HasRight(kOverwriteData)))
               ? TRUE
               : FALSE;
}

bool CPhotoDocFiles::saveTargetExists() const
{
    // With an alternate path set, only that file counts; the document's own file may exist and the
    // answer is still false.
    const QString alternate = m_doc.GetAlternateSavePath();
    if (!alternate.isEmpty())
        return QFileInfo::exists(alternate);
    return m_doc.HasName() && QFileInfo::exists(m_doc.GetPathName());
}

// The notice is worked out even when Save itself is not available, so the caller must look at both
// results. An unmodified document can still be saved as long as it has no name.
BOOL CPhotoDocFiles::UpdateSave(BOOL& notice)
{
    notice = rightsNoticeDue();
    return UpdateSaveAs() && (m_doc.IsModified() || !m_doc.HasName()) ? TRUE : FALSE;
}

BOOL CPhotoDocFiles::OnFileSave()
{
    // The notice and its sheet come first, so that the save goes to the name given there.
    if (rightsNoticeDue())
        ShowRightsNotice();
    return DoFileSave();
}

// Tries the alternate path, then the document's own file, then SaveAs. Without the save right both
// direct ways are closed, and the call ends in SaveAs even when an alternate path is set.
BOOL CPhotoDocFiles::DoFileSave()
{
    CTEVManageState state(moduleResources());
    const BOOL saveRight = m_doc.ContainerLinks().HasRight(kSaveFile);
    const QString alternate = m_doc.GetAlternateSavePath();
    if (!alternate.isEmpty() && saveRight) {
        const QFileInfo target(alternate);
        // Only the folder is tested here; whether it can be written to is checked in
        // SaveToAlternatePath.
        if (QFileInfo(target.path()).isDir()) {
            BOOL saved = FALSE;
            SaveToAlternatePath(saved, alternate);
            if (saved)
                m_doc.SetModifiedFlag(false);
            return saved;
        }
        tell(IDS_SAVE_FOLDER_MISSING,
             documentString(IDS_SAVE_FOLDER_MISSING).arg(target.path(), target.fileName()));
        BOOL attempted = FALSE;
        const BOOL saved = SaveAs(attempted);
        // After the detour through SaveAs, success also requires that the document is no longer
        // modified, so a copy that left changes pending is not taken for a save.
        return attempted && saved && !m_doc.IsModified() ? TRUE : FALSE;
    }
    // Overwriting the named file needs both rights under security.
    if (m_doc.HasName() && !isReadOnlyFile(m_doc.GetPathName()) && saveRight &&
        m_doc.ContainerLinks().HasRight(kOverwriteData))
        return saveOwnFile();
    // Reached by a document with no name, a read-only file or a missing right.
    BOOL attempted = FALSE;
    const BOOL saved = SaveAs(attempted);
    if (saved)
        m_doc.SetModifiedFlag(false);
    return saved;
}

// Saves without falling back to SaveAs: a missing right, a missing name or a read-only target
// gives FALSE. An unmodified document gives TRUE, since there is nothing to write.
BOOL CPhotoDocFiles::SaveInPlace()
{
    CTEVManageState state(moduleResources());
    if (!m_doc.IsModified())
        return TRUE;
    // Saving over a file without asking needs the rights an ordinary Save over it needs.
    if (!m_doc.ContainerLinks().HasRight(kSaveFile) || !m_doc.ContainerLinks().HasRight(kOverwriteData))
        return FALSE;
    const QString alternate = m_doc.GetAlternateSavePath();
    BOOL saved = FALSE;
    tablesAutoSaving(TRUE);
    if (!alternate.isEmpty()) {
        // Tested here first, so that refuseReadOnlyTarget does not bring up its message box.
        if (!isReadOnlyFile(alternate))
            SaveToAlternatePath(saved, alternate);
        if (saved)
            m_doc.SetModifiedFlag(false);
    } else if (m_doc.HasName() && !isReadOnlyFile(m_doc.GetPathName())) {
        saved = saveOwnFile();
    }
    // All early returns lie before the tables are switched on, so this line is reached whatever
    // the save gave.
    tablesAutoSaving(FALSE);
    return saved;
}

// An already known kind wins over a requested one, and a negative value means not set. With both
// unset, calibration types 0 and 1 give kind 0, types 2 and 3 give kind 2, and any other type
// gives -1.
int CPhotoDocFiles::kindOfNewFile() const
{
    if (m_doc.GetCurrentKind() >= 0)
        return m_doc.GetCurrentKind();
    if (m_doc.GetKindToSave() >= 0)
        return m_doc.GetKindToSave();
    // A document never saved nor named by the method: what its calibration keeps, as the
    // automatic save chooses.
    switch (m_doc.GetCalibrationType()) {
    case 0:
    case 1:
        return 0;
    case 2:
    case 3:
        return 2;
    default:
        return -1;
    }
}

void CPhotoDocFiles::SaveToAlternatePath(BOOL& saved, const QString& path)
{
    CTEVManageState state(moduleResources());
    // Set first, so that the early return for a read-only target reports a failure.
    saved = FALSE;
    // The old file is replaced only once the new one is written whole; a read-only one stays.
    if (refuseReadOnlyTarget(path))
        return;
    if (m_doc.GetChangeMarker())
        m_properties.RefreshFileProperties();
    stampFileProperties(path);
    m_doc.SetKindToSave(kindOfNewFile());
    const QString folder = QFileInfo(path).path();
    if (QFileInfo(folder).isDir() && CanWriteToFolder(folder)) {
        saved = m_doc.OnSaveDocument(path) ? TRUE : FALSE;
        if (saved) {
            // Only a successful save makes the path the document's own; after a failure the
            // document keeps its old name.
            m_doc.SetDocPath(path, TRUE);
            m_bRightsNotice = FALSE;
            m_doc.SaveCounter().Advance();
            // AutoSave reads this folder back through GetDataFolder, so later unnamed copies go
            // where the last file went.
            SetDataFolder(CLSID_PhotometricModule, path);
        }
    } else {
        tell(IDS_SAVE_FOLDER_REFUSED, documentString(IDS_SAVE_FOLDER_REFUSED, path));
    }
    TransferToLims(path, saved);
    ShowStatusText(path, saved);
}

// Returns TRUE whatever happens, so the result does not tell whether a file was written; that
// appears in the output window or the status line. An unmodified document is skipped, and so is
// one during a running measurement.
BOOL CPhotoDocFiles::AutoSave()
{
    CTEVManageState state(moduleResources());
    if (!m_doc.IsModified() || CMeasurementRun::Instance().IsActive())
        return TRUE;
    tablesAutoSaving(TRUE);
    const CFilePropData* record = m_doc.GetFileProperties();
    if (m_doc.HasName()) {
        // A named document goes the way of an ordinary save, but without the rights notice that
        // OnFileSave puts first.
        DoFileSave();
    } else if (m_doc.ContainerLinks().IsGLPCompliant() && record && record->Analyst.isEmpty()) {
        outputLine(documentString(IDS_AUTO_SAVE_NO_ANALYST));
    } else if (!m_doc.ContainerLinks().HasRight(kSaveFile)) {
        outputLine(documentString(IDS_AUTO_SAVE_SKIPPED_RIGHT));
    } else {
        const int type = m_doc.GetCalibrationType();
        QString extension;
        // The same mapping as in kindOfNewFile: types 2 and 3 give kind 2 and "unk", types 0 and 1
        // give kind 0 and "pho".
        if (type == 2 || type == 3) {
            m_doc.SetKindToSave(2);
            extension = QStringLiteral("unk");
        } else if (type == 0 || type == 1) {
            m_doc.SetKindToSave(0);
            extension = QStringLiteral("pho");
        }
        const QString folder = GetDataFolder(CLSID_PhotometricModule);
        const QString name = FindAutoSaveName(folder, QDate::currentDate(), extension);
        // Empty means that all 999 numbers of the day are taken.
        if (name.isEmpty()) {
            outputLine(
                documentString(IDS_AUTO_SAVE_SKIPPED_NAMES,
                               withSlash(folder) + QDate::currentDate().toString(QStringLiteral("yyMMdd"))));
        } else {
            stampFileProperties(name);
            // Written as a copy, so the document stays unnamed and modified and the user is still
            // asked for a name later.
            ShowStatusText(name, saveCopy(name));
        }
    }
    tablesAutoSaving(FALSE);
    return TRUE;
}

// ---- Closing and the rights notice ------------------------------------------------------------

QString CPhotoDocFiles::shownName() const
{
    // The order follows the save: the alternate path is shown first because that is where the file
    // would go.
    if (!m_doc.GetAlternateSavePath().isEmpty())
        return QFileInfo(m_doc.GetAlternateSavePath()).fileName();
    if (!m_doc.GetPathName().isEmpty())
        return QFileInfo(m_doc.GetPathName()).fileName();
    if (!m_doc.GetTitle().isEmpty())
        return m_doc.GetTitle();
    return documentString(IDS_UNTITLED);
}

// TRUE lets the caller go on closing, FALSE keeps the document open. A save that fails after Yes
// counts like Cancel, so the changes are not lost.
BOOL CPhotoDocFiles::SaveModified()
{
    CTEVManageState state(moduleResources());
    if (!m_doc.IsModified())
        return TRUE;
    const QString name = shownName();
    // The program's end writes nothing unasked (under GLP too): Save goes the way Ctrl+S goes,
    // with the rights notice when it is due; No leaves the file as it is.
    if (m_doc.IsClosing()) {
        // Cleared before the question, so that after Cancel the document is not still marked as
        // closing.
        m_doc.SetClosing(FALSE);
        const QString question = documentString(IDS_EXIT_SAVE_CHANGES, name);
        return Spectrum::AskSaveBeforeClose(
                   [&](UINT defaultButton) {
                       return ask(IDS_EXIT_SAVE_CHANGES, question,
                                  MB_YESNOCANCEL | MB_ICONQUESTION | defaultButton);
                   },
                   [this] { return OnFileSave() != FALSE; })
                   ? TRUE
                   : FALSE;
    }
    switch (ask(IDS_SAVE_CHANGES, documentString(IDS_SAVE_CHANGES, name), MB_YESNOCANCEL)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        // This way skips the rights notice, unlike the one at the program's end, which uses
        // OnFileSave.
        return DoFileSave();
    default:
        return TRUE;
    }
}

// The result is 0 on every path and carries no information; what matters is m_bRightsNotice.
int CPhotoDocFiles::ShowRightsNotice()
{
    CTEVManageState state(moduleResources());
    // A saved document has nothing to tell about (its marker is stale, see the Save update).
    if (!m_doc.IsModified() || !m_doc.GetChangeMarker() || m_bRightsNotice)
        return 0;
    const BOOL overwrite = m_doc.ContainerLinks().HasRight(kOverwriteData);
    if (!m_doc.ContainerLinks().IsGLPCompliant() && overwrite)
        return 0;
    // With the overwrite right and no alternate path, the notice counts as shown without a box. A
    // user who has that right therefore sees the box only under GLP with an alternate path set.
    if (m_doc.GetAlternateSavePath().isEmpty() && overwrite) {
        m_bRightsNotice = TRUE;
        return 0;
    }
    // A file not written yet is new: its first save overwrites nothing.
    if (!saveTargetExists())
        return 0;
    // Set before the box: notices queued meanwhile (each Save update queues one) find it shown.
    m_bRightsNotice = TRUE;
    tell(IDS_RIGHTS_NOTICE, documentString(IDS_RIGHTS_NOTICE));
    m_properties.ShowFilePropertiesUntilOk(0);
    return 0;
}

// ---- Text export ------------------------------------------------------------------------------

namespace {

// The rows and columns of a table as the export takes them: its row ids (by position where the
// table lists none), and its columns but the excluded one. False when the table gives no lists.
template <class Grid> bool tableSource(Grid* grid, TextExportTable& source)
{
    const QString excluded = grid->GetExcludeColName();
    const Platform::Com::Variant names = grid->GetAllColNames(TRUE);
    if (!(names.vt & VT_ARRAY))
        return false;
    for (const QString& name : Platform::Com::ReadBstrVector(&names))
        if (name != excluded)
            source.columns << name;
    // Only a grid type that has GetSampleIds is asked for its list. For the others the variant
    // stays empty and the rows are counted by position below.
    Platform::Com::Variant ids;
    if constexpr (requires { grid->GetSampleIds(); })
        ids = grid->GetSampleIds();
    if (ids.vt & VT_ARRAY) {
        source.rows = Platform::Com::ReadBstrVector(&ids);
    } else {
        // Positions start at 1 and the first empty id ends the list, so rows behind a gap would
        // not be exported.
        for (LONG row = 1;; ++row) {
            const QString id = grid->GetSampleIDByRowPos(row);
            if (id.isEmpty())
                break;
            source.rows << id;
        }
    }
    // Holds the bare grid pointer, so the source must not be used after the grid is gone. Cells
    // are fetched only when the export asks for them.
    source.cell = [grid](const QString& row, const QString& column) {
        return grid->GetDataInAscii(row, column);
    };
    return true;
}

} // namespace

BOOL CPhotoDocFiles::ExportActiveTable(const QString& path)
{
    CTEVManageState state(moduleResources());
    // Also indexes kMeterText below, so the values of the three table kinds must run 0, 1, 2 in
    // the order standard, sample, SEP.
    const int kind = m_doc.GetActiveTable();
    TextExportTable source;
    bool listed = false;
    switch (kind) {
    case CPhotoDoc::StandardTable:
        listed = m_doc.GetStandardGrid() && tableSource(m_doc.GetStandardGrid(), source);
        break;
    case CPhotoDoc::SampleTable:
        listed = m_doc.GetSampleGrid() && tableSource(m_doc.GetSampleGrid(), source);
        break;
    case CPhotoDoc::SepTable:
        listed = m_doc.GetSepGrid() && tableSource(m_doc.GetSepGrid(), source);
        break;
    default:
        break;
    }
    bool written = false;
    if (listed) {
        static constexpr UINT kMeterText[] = {IDS_ASCII_STANDARD, IDS_ASCII_SAMPLE, IDS_ASCII_SEP};
        // There may be no meter; the export then runs without showing progress.
        const auto meter = ComPtr<ITEVProgressMeter>::attach(TEVGetProgressMeter());
        if (meter)
            meter->Begin(0, 100, documentString(kMeterText[kind]));
        TextExportFormat format;
        format.delimiter = GetTextExportDelimiter();
        format.qualifier = GetTextExportQualifier();
        // Standard decimals for the standard and SEP tables, sample decimals for the sample table.
        format.decimals = m_doc.GetDecimalPoints(kind == CPhotoDoc::SampleTable ? CPhotoDoc::SampleTable
                                                                                : CPhotoDoc::StandardTable);
        format.locale = QLocale();
        format.trueText = documentString(IDS_TEXT_TRUE);
        format.falseText = documentString(IDS_TEXT_FALSE);
        written = SaveTableText(path, source, format, [&meter](int percent) {
            if (meter)
                meter->SetPos(percent, nullptr);
        });
        if (meter)
            meter->End();
    }
    // One message covers all failures: no active table, a table that gives no column list, and a
    // file that could not be written.
    if (!written)
        tell(IDS_ASCII_FAILED, documentString(IDS_ASCII_FAILED));
    return written ? TRUE : FALSE;
}

void CPhotoDocFiles::ShowStatusText(const QString& path, BOOL success) const
{
    // The status line is an optional callback; while none is set the text is dropped.
    if (m_statusLine)
        m_statusLine(documentString(success ? IDS_STATUS_SAVED : IDS_STATUS_SAVE_FAILED, path));
}

void CPhotoDocFiles::ShowLoadStatusText(const QString& path, BOOL success) const
{
    if (m_statusLine)
        m_statusLine(documentString(success ? IDS_STATUS_LOADED : IDS_STATUS_LOAD_FAILED, path));
}

} // namespace Photometric
