// Opening files into the spectrum document: the open command, the dispatch by kind (spectrum data
// files, older or earlier-package files converted under a new name, analysis templates, method
// files, text files for the import), the question before a loaded file is replaced, and the data
// set that converted or imported points become.
#include "Spectro/Spectrum/Document/SpectrumDoc.h"

#include "Common/TevOcx/InvokeMember.h"
#include "Common/TevUI/DontAskAgainDlg.h"
#include "Common/TevUtil/MessageService.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Container/Interfaces/CmdUI.h"
#include "Container/Interfaces/ITEVMethodText.h"
#include "Import/LegacyFiles/LegacyFiles.h"
#include "Platform/Storage/OpenProblem.h"
#include "Platform/Storage/Storage.h"
#include "Spectro/ModuleFramework/DataFolder.h"
#include "Spectro/ModuleFramework/DataSetNames.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/MemoryStorage.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/Spectrum/Document/DocumentHelpers.h"
#include "Spectro/Spectrum/Document/DocumentStrings.h"
#include "Spectro/Spectrum/Document/OpenStrings.h"
#include "Spectro/Spectrum/Document/ScanStrings.h"
#include "Spectro/Spectrum/Files/DataSetInfo.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace Spectrum {

namespace {

// Brings a chosen path into memory under a file key, which is the path itself or, for converted
// and imported points, a new name carrying the time. OnFileOpen hands its paths one by one to
// OnOpenDocument, which checks the load right and picks a branch by extension. The branches that
// bring in spectra first free the key through replaceLoadedFile, then fill memory and end in
// finishLoad, while templates go to a pane and method files to the command part. A failure travels
// back as FALSE and ends the round of files. m_lastLoadProblem carries the reader's findings from
// a load to the message about it.
constexpr UINT kLoadFileRight = 2;
const QString kSettings = QStringLiteral("Settings");
const QString kNotifyOverwriting = QStringLiteral("NotifyOverwriting");
const QString kNotifyConverting = QStringLiteral("NotifyConverting");

// The parts of a path the dispatch works with: the title between the last separator and the last
// dot, the extension from the last dot on.
struct PathParts {
    QString folder, title, extension;
};
// Only a forward slash separates folders here. "C:/data/run.1.spc" gives folder "C:/data/", title
// "run.1" and extension ".spc", so folder + title + extension is the path again. Without a slash
// lastIndexOf answers -1, which makes the folder empty and the whole path the name.
PathParts splitPath(const QString& path)
{
    PathParts parts;
    const qsizetype slash = path.lastIndexOf(u'/');
    parts.folder = path.left(slash + 1);
    const QString name = path.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    parts.title = dot < 0 ? name : name.left(dot);
    parts.extension = dot < 0 ? QString() : name.mid(dot);
    return parts;
}

QString formatted(UINT id, const QString& fill)
{
    return documentString(id, fill);
}

} // namespace

// ---- The open command -------------------------------------------------------------------------

void CDocumentOpening::OnUpdateFileOpen(CCmdUI* ui)
{
    if (ui)
        ui->Enable(m_doc.GetInstrumentCommands().commandRightEnabled(kLoadFileRight));
}

QStringList CDocumentOpening::chooseFilesToOpen()
{
    QWidget* owner = QApplication::activeWindow();
    QFileDialog dialog(owner, documentString(IDS_OPEN_DIALOG_TITLE));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setDefaultSuffix(QStringLiteral("spc"));
    // Templates belong to data in memory: without any the filter does not offer them.
    dialog.setNameFilters(documentString(m_doc.HasFiles() ? IDS_OPEN_FILTER_WITH_DATA : IDS_OPEN_FILTER_EMPTY)
                              .split(QStringLiteral(";;")));
    // The remembered data folder may have gone since the last load; the dialog then starts in the
    // current directory.
    QString folder = GetDefaultDataDir(CLSID_SpectrumModule);
    if (!QFileInfo(folder).isDir())
        folder = QDir::currentPath() + u'/';
    dialog.setDirectory(folder);
    // An installed chooser takes over completely: it gets the prepared dialog and its answer is
    // returned as it is, without exec being called here.
    if (m_openFilesChooser)
        return m_openFilesChooser(dialog);
    // A cancelled dialog gives an empty list, so the loop in OnFileOpen does nothing.
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

void CDocumentOpening::OnFileOpen()
{
    CTEVManageState state(moduleResources());
    const QStringList paths = chooseFilesToOpen();
    // The first file that does not open ends the round: a refused replacement stops the rest. A
    // file of another module's kind (a photometric or kinetics file) goes to that module's window
    // instead of being imported as text.
    for (const QString& path : paths) {
        // Both routes come down to one answer: a null document from the application counts as not
        // opened, like false from OnOpenDocument. With a, b and c chosen and b refused, a stays
        // loaded and c is not tried.
        const bool opened = OtherNativeTemplate(m_doc, path)
                                ? TevUI::AfxGetApp()->OpenDocumentFile(path) != nullptr
                                : m_doc.OnOpenDocument(path);
        if (!opened)
            break;
    }
}

// ---- The dispatch -----------------------------------------------------------------------------

bool CSpectrumDoc::OnOpenDocument(const QString& path)
{
    CTEVManageState state(moduleResources());
    // Checked here as well as in OnUpdateFileOpen, because a path can arrive without the menu
    // command. The refusal shows no message.
    if (!m_instrumentCommands.commandRightEnabled(kLoadFileRight))
        return false;
    // isFile is false for a folder too, so a folder gets the same message as a missing file.
    if (!QFileInfo(path).isFile()) {
        // The text has no place for the path: it goes below, so that the user sees which file.
        QString text = documentString(IDS_OPEN_FILE_MISSING);
        text = text.contains(QStringLiteral("%s"))
                   ? formatted(IDS_OPEN_FILE_MISSING, path)
                   : text + QStringLiteral("\n\n") + QDir::toNativeSeparators(path);
        documentMessage(IDS_OPEN_FILE_MISSING, MB_OK | MB_ICONEXCLAMATION, text);
        return false;
    }
    const PathParts parts = splitPath(path);
    // Upper case serves the comparison, so ".spc" and ".Spc" take the same branch. The name shown
    // to the user keeps its own letter case.
    const QString extension = parts.extension.toUpper();
    const QString name = parts.title + parts.extension;

    BOOL loaded = FALSE;
    // The extension alone picks the branch; openSpectrumFile looks at the content later to tell
    // the file formats apart. A file with no extension ends up in the text import.
    if (extension == QLatin1String(".SPC"))
        loaded = m_opening.openSpectrumFile(path, name, extension);
    else if (extension == QLatin1String(".SPA") || extension == QLatin1String(".SPT"))
        loaded = m_opening.openTemplate(path, extension == QLatin1String(".SPT"));
    else if (extension == QLatin1String(".SMD"))
        loaded = m_opening.openMethodFile(path);
    else
        // A text import touches neither the data folder nor the undo context.
        return m_opening.importTextFile(path) != FALSE;

    // A load that failed or was refused leaves the data folder and the undo context untouched.
    if (loaded) {
        SetDefaultDataDir(CLSID_SpectrumModule, path);
        ReleaseUndoContext();
    }
    return loaded != FALSE;
}

BOOL CDocumentOpening::IsFileLoaded(const QString& file) const
{
    QStringList files;
    m_doc.GetMemoryManager().GetFileNames(files);
    // "Run.spc" and "run.spc" are two different keys, even where the file system takes them for
    // one file.
    return files.contains(file, Qt::CaseSensitive) ? TRUE : FALSE;
}

QString CDocumentOpening::MakeConvertedFileName(const QString& path, const QString& extension,
                                                QString& newTitle) const
{
    const PathParts parts = splitPath(path);
    // The clock is read once, so the title and the returned path carry the same time. At 14:05:09
    // "C:/data/run.txt" with ".spc" gives the title "run_140509" and the path
    // "C:/data/run_140509.spc". The name holds no date and goes down to seconds only, so it can
    // repeat; callers that load under it ask replaceLoadedFile first.
    const QDateTime now = m_doc.GetClock() ? m_doc.GetClock()() : QDateTime::currentDateTime();
    newTitle = parts.title + u'_' + now.toString(QStringLiteral("HHmmss"));
    return parts.folder + newTitle + extension;
}

namespace {

// Why the file at path did not open (hr, the storage's answer) or did not load (problem), for the
// user: the file and the reason in the user's language, with the file check's own words.
QString openFailureText(const QString& path, HRESULT hr, const CSpecFileProblem& problem)
{
    QString reason;
    // A failed hr is explained first and problem is then ignored; problem counts only when the
    // storage itself opened. Within the failures the file check's words win over the code, so any
    // text from it is reported as damage. Codes with no reason of their own are shown as eight hex
    // digits, E_FAIL as 80004005.
    if (FAILED(hr)) {
        const QString check = LastCompoundFileProblem();
        if (!check.isEmpty() || hr == STG_E_DOCFILECORRUPT || hr == STG_E_INVALIDHEADER)
            reason =
                documentString(IDS_OPEN_REASON_DAMAGED).arg(check.isEmpty() ? StorageErrorText(hr) : check);
        else if (hr == STG_E_FILENOTFOUND || hr == STG_E_PATHNOTFOUND)
            reason = documentString(IDS_OPEN_REASON_MISSING);
        else if (hr == STG_E_ACCESSDENIED || hr == STG_E_SHAREVIOLATION || hr == STG_E_LOCKVIOLATION)
            reason = documentString(IDS_OPEN_REASON_ACCESS);
        else
            reason = documentString(IDS_OPEN_REASON_OTHER).arg(quint32(hr), 8, 16, QLatin1Char('0'));
    } else {
        // The most exact name known is used: the element, else the storage it lies in. With
        // neither, the reason only says that the content is unreadable.
        const QString element = problem.element.isEmpty() ? problem.storageName : problem.element;
        reason = element.isEmpty() ? documentString(IDS_OPEN_REASON_UNREADABLE)
                                   : documentString(IDS_OPEN_REASON_CONTENT).arg(u'"' + element + u'"');
    }
    // Both values go into one arg call, which fills the places in a single pass. With chained
    // calls a "%2" inside the path would be taken for the place of the reason.
    return documentString(IDS_OPEN_CANNOT_READ).arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

BOOL CDocumentOpening::replaceLoadedFile(const QString& file)
{
    // TRUE means the key is free for the caller to load under, either because nothing was there or
    // because it has been removed. The removal comes before the new load, so a load that fails
    // afterwards does not bring the old data back.
    if (!IsFileLoaded(file))
        return TRUE;
    // Both the starting value and the default are 1, so without a stored setting the question is
    // asked.
    DWORD notify = 1;
    m_doc.GetRegistryInt(kSettings, kNotifyOverwriting, &notify, 1);
    if (notify != 0) {
        CDontAskAgainDlg box;
        // No is the default button, so pressing Enter keeps the loaded data.
        const int answer = box.DoMessageBox(documentString(IDS_OPEN_REPLACE_QUESTION), QString(),
                                            MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2);
        // The option is stored before the answer is looked at, so it is kept after a No as well.
        // Once it is 0, later replacements go ahead without a question.
        m_doc.SetRegistryInt(kSettings, kNotifyOverwriting, box.OptionSelected() ? 0 : 1);
        if (answer != IDYES)
            return FALSE;
    }
    m_doc.RemoveFile(file);
    // A file key without storages is not taken by RemoveFile; the new load must not meet it.
    if (IsFileLoaded(file))
        m_doc.GetMemoryManager().RemoveFile(file);
    return TRUE;
}

void CDocumentOpening::notifyConverted(UINT text, const QString& convertedName)
{
    DWORD notify = 1;
    // One setting serves both texts passed in, the other-version and the earlier-package notice,
    // so switching off one silences the other. The RX-230 notice has its own flag, m_bRx230Notice.
    m_doc.GetRegistryInt(kSettings, kNotifyConverting, &notify, 1);
    if (notify == 0)
        return;
    CDontAskAgainDlg box;
    box.DoMessageBox(formatted(text, convertedName), QString(), MB_OK | MB_ICONINFORMATION);
    m_doc.SetRegistryInt(kSettings, kNotifyConverting, box.OptionSelected() ? 0 : 1);
}

void CDocumentOpening::finishLoad(const QString& path)
{
    // Callers pass the path the user chose, even when memory holds the data under a converted
    // name. The data and the active file must be in place before this call, since the limit check
    // and the views work on what is loaded.
    m_doc.SetPathName(path, TRUE);
    m_doc.SetTitle(documentString(IDS_OPEN_TITLE_DOCUMENT));
    m_doc.CheckDataSetLimits();
    m_doc.GetDocumentPanes().UpdateAllViews();
}

// ---- Spectrum files ---------------------------------------------------------------------------

BOOL CDocumentOpening::openSpectrumFile(const QString& path, const QString& name, const QString& extension)
{
    m_doc.SetLoadPath(path);
    if (!replaceLoadedFile(path))
        return FALSE;

    // Compared with S_OK because StgIsStorageFile answers S_FALSE, a success code, for a file that
    // is not a compound file. Failure codes go to the other branch too.
    if (StgIsStorageFile(path) == S_OK) {
        ProgressScope progress(formatted(IDS_OPEN_LOADING, name));
        // Kept so that a failed load can give the user the earlier selection back.
        const QString selectedBefore = m_doc.GetSelectedDataSet();
        m_doc.SetActiveFile(path);
        // Cleared before the read, because the reader fills it during OpenDataFile and a problem
        // of an earlier file would otherwise be reported for this one.
        m_lastLoadProblem = {};
        if (!m_doc.OpenDataFile(path)) {
            documentMessage(IDS_OPEN_NEW_FILE_ERROR, MB_OK | MB_ICONEXCLAMATION,
                            documentString(IDS_OPEN_NEW_FILE_ERROR) + u'\n' +
                                openFailureText(path, m_doc.lastError(), m_lastLoadProblem));
            if (!selectedBefore.isEmpty())
                m_doc.SelectDataSet(selectedBefore);
            return FALSE;
        }
        // Counted under path, so it has to come before the rename below moves the data to another
        // key.
        m_doc.IncrementSaveCount(path);
        long version = 0;
        m_doc.GetMemoryManager().GetFileVersion(path, &version);
        // A file read only in part records no version either; its copy gets the same new name,
        // but the user learns what was not read rather than that another version made it.
        if (version != long(kSpectrumFileFormatVersion)) {
            QString title;
            const QString converted = MakeConvertedFileName(path, extension, title);
            // From here on memory knows the data under converted; lookups by path no longer find
            // it. The extension arrives in upper case from OnOpenDocument, so "run.spc" becomes
            // something like "run_140509.SPC".
            m_doc.RenameFile(path, converted, TRUE);
            if (m_doc.GetActiveFile() == path)
                m_doc.SetActiveFile(converted);
            // A partial read is reported every time, whereas the notice in the other case can be
            // switched off by the user.
            if (m_lastLoadProblem.kind == CSpecFileProblem::Partial) {
                const QString text =
                    documentString(IDS_OPEN_READ_IN_PART)
                        .arg(QDir::toNativeSeparators(path))
                        .arg(m_lastLoadProblem.dataSet)
                        .arg(m_lastLoadProblem.storageName, QDir::toNativeSeparators(converted));
                documentMessage(IDS_OPEN_READ_IN_PART, MB_OK | MB_ICONEXCLAMATION, text);
            } else {
                notifyConverted(IDS_OPEN_OTHER_VERSION, converted);
            }
        }
    } else {
        QString title;
        const QString converted = MakeConvertedFileName(path, extension, title);
        // A file that cannot be opened (the reader has said so) counts as an earlier-package file.
        int type = -1;
        LegacyFiles::GetLumetaFileType(path, &type);
        // type starts at -1, so a file whose kind is not recognised takes the earlier-package
        // route, with that notice and kind 1 below.
        const bool rx230 = type == LegacyFiles::kRx230FileFlag;
        if (rx230) {
            if (m_bRx230Notice) {
                CDontAskAgainDlg box;
                box.DoMessageBox(formatted(IDS_OPEN_RX230_NOTICE, converted), QString(),
                                 MB_OK | MB_ICONINFORMATION);
                m_bRx230Notice = box.OptionSelected() ? FALSE : TRUE;
            }
        } else {
            notifyConverted(IDS_OPEN_OLD_PACKAGE, converted);
        }
        // The points will be stored under converted, so this key needs its own check besides the
        // one for path at the top.
        if (!replaceLoadedFile(converted))
            return FALSE;

        std::unique_ptr<double[]> x, y;
        int count = 0, mode = 0, raw = 0;
        TevUtil::CIntlDateTime time;
        QString comment;
        QStringList labels, values;
        BOOL read = FALSE;
        {
            // The inner block ends the progress display before the failure message below can open.
            ProgressScope progress(formatted(IDS_OPEN_IMPORTING, name));
            read = LegacyFiles::ReadLumetaDataFile(path, x, y, &count, &mode, &time, &comment, &raw, &labels,
                                                   &values, LegacyFiles::kFilterSpectra);
        }
        if (!read) {
            documentMessage(IDS_OPEN_CONVERT_FAILED, MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
        // The buffers are moved, so x and y are empty after this call whatever it answers. Kind 3
        // or 1 decides the source details and the history text of the new data set.
        if (!AddImportedDataSet(converted, title, std::move(x), std::move(y), count, mode, time, comment,
                                raw != 0, labels, values, rx230 ? 3 : 1))
            return FALSE;
        m_doc.SetActiveFile(converted);
        m_doc.SetSaveCount(converted, 1);
    }
    // Both branches meet here with the original path, not the converted name.
    finishLoad(path);
    return TRUE;
}

void CDocumentOpening::reportStorageNotRead(const QString& fullName, const QString& storage)
{
    QString shown;
    FormatDataSetName(fullName, shown);
    // When no display form of the name comes back, the full internal name is shown, so the line
    // still tells which data set is meant.
    m_doc.GetDocumentPanes().tellOutputWindowOnce(
        documentString(IDS_OPEN_PANE_NOT_READ).arg(storage, shown.isEmpty() ? fullName : shown));
}

// ---- Templates and method files ---------------------------------------------------------------

BOOL CDocumentOpening::openTemplate(const QString& path, bool pointPick)
{
    // A template is applied to existing data, so without a selected data set there is nothing for
    // it to work on.
    if (m_doc.GetSelectedDataSet().isEmpty()) {
        documentMessage(IDS_OPEN_TEMPLATE_NO_DATA, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    if (pointPick) {
        // qobject_cast gives null for a missing pane as well as for one of another type; either
        // way the answer is FALSE and no message is shown here.
        auto* pane =
            qobject_cast<CPointFinder*>(m_doc.GetDocumentPanes().FindPane(CPointFinder::staticMetaObject));
        return pane && pane->LoadTemplate(path) ? TRUE : FALSE;
    }
    auto* pane = qobject_cast<CAreameter*>(m_doc.GetDocumentPanes().FindPane(CAreameter::staticMetaObject));
    return pane && pane->LoadTemplate(path) ? TRUE : FALSE;
}

BOOL CDocumentOpening::openMethodFile(const QString& path)
{
    BOOL busy = FALSE;
    // The order of the tests matters: the instrument pointer is checked before IsBusy is called
    // through it. A failing busy check counts as not busy. A running repeat timer counts as
    // measuring even while the instrument itself answers idle between two runs.
    const bool measuring = (m_doc.GetInstrument() && m_doc.IsInstrumentConnected() &&
                            SUCCEEDED(m_doc.GetInstrument()->IsBusy(&busy)) && busy) ||
                           m_doc.GetFrameLink().IsRepeatTimerRunning();
    if (measuring) {
        documentMessage(IDS_OPEN_METHOD_WHILE_BUSY, MB_OK | MB_ICONEXCLAMATION);
        return FALSE;
    }
    return m_doc.GetCommands().LoadMethodFile(path);
}

// ---- Text files -------------------------------------------------------------------------------

BOOL CDocumentOpening::importTextFile(const QString& path)
{
    QString title;
    // Whatever extension the text file has, the data set gets ".spc": "run.csv" becomes
    // "run_140509.spc" at 14:05:09.
    const QString converted = MakeConvertedFileName(path, QStringLiteral(".spc"), title);
    if (!replaceLoadedFile(converted))
        return FALSE;
    const int result = ImportAsciiFile(path, converted);
    // Only a refusal is explained here; ImportNothing and ImportCancelled end the import without a
    // message from this method. All three answer FALSE, which also stops the remaining files of
    // the round.
    if (result == ImportRefused)
        documentMessage(IDS_OPEN_INVALID_VERSION, MB_OK | MB_ICONEXCLAMATION);
    if (result != ImportDone)
        return FALSE;
    m_doc.SetActiveFile(converted);
    finishLoad(path);
    m_doc.SetSaveCount(converted, 1);
    // finishLoad refreshed the views before the save count was set, so they are refreshed once
    // more with the new count.
    m_doc.GetDocumentPanes().UpdateAllViews();
    return TRUE;
}

// ---- The data set of converted and imported points --------------------------------------------

BOOL CDocumentOpening::AddImportedDataSet(const QString& file, const QString& /*title*/,
                                          std::unique_ptr<double[]> x, std::unique_ptr<double[]> y,
                                          long count, long mode, const TevUtil::CIntlDateTime& time,
                                          const QString& comment, BOOL raw, const QStringList& names,
                                          const QStringList& values, int kind)
{
    CTEVManageState state(moduleResources());
    // The method text: each marker row closes a paragraph of the rows before it, its value the title.
    std::unique_ptr<CMemoryStorage> method;
    // method is never null when it reaches AddDataSet: without a control, or when storing the text
    // fails, an empty storage takes its place. The points are therefore kept even if their method
    // text is lost.
    if (const ComPtr<IUnknown> control = CreateHiddenMethodControl()) {
        AddMarkedParagraphs(control.get(), names, values, documentString(IDS_LEGACY_PARAGRAPH_MARKER));
        method = std::make_unique<CMemoryStorage>();
        // A failed Store may have written part of the text, so the storage is replaced by a fresh
        // one instead of being reused.
        if (!method->Store(control.get(), TRUE, FALSE))
            method = std::make_unique<CMemoryStorage>();
    } else {
        method = std::make_unique<CMemoryStorage>();
    }

    // File, storage and data set are added in this order because each one is placed inside the one
    // before. A return after this line leaves the file key behind; the second removal in
    // replaceLoadedFile is there for a key without storages.
    if (!m_doc.GetMemoryManager().AddFile(file, FALSE))
        return FALSE;
    QString storage;
    CDefaultNames(m_doc.GetClock()).GetDefaultStorageName(&storage);
    if (!m_doc.GetMemoryManager().AddStorage(file, storage))
        return FALSE;

    CSpcDataSetInfo info;
    // This name also becomes the last part of the full data set name built below, so both must
    // come from the same field.
    info.m_strName = documentString(raw ? UINT(IDS_SCAN_RAW_DATA) : UINT(IDS_OPEN_MANIPULATED));
    info.m_dtCreated = time;
    info.m_nDataState = raw ? 0 : 1;
    info.m_strComment = comment;
    // The same values of kind choose the history text further down; a new kind needs a case in
    // both places, or it is treated as a text import.
    if (kind == 1)
        SetLumetaInfo(&info);
    else if (kind == 3)
        SetInstrumentFileInfo(&info);
    else
        ClearSourceInfo(&info);

    // The plain pointers are taken before AddDataSet takes over x and y, which must not be relied
    // on afterwards. The panes are then given the very buffers memory holds, so these pointers are
    // good only as long as memory keeps the data set.
    double* xs = x.get();
    double* ys = y.get();
    if (!m_doc.GetMemoryManager().AddDataSet(file, storage, x, y, count, mode, method, &info))
        return FALSE;

    QString name;
    MakeFullDataSetName(name, file, storage, info.m_strName);
    m_doc.GetDocumentPanes().AddDataSetToPanes(name, xs, ys, count, mode, TRUE);
    // Selected only after the panes have received the data set, so that the selection refers to
    // something they already know.
    m_doc.SelectDataSet(name);
    const UINT history = kind == 1   ? IDS_OPEN_HISTORY_LUMETA
                         : kind == 3 ? IDS_OPEN_HISTORY_RX230
                                     : IDS_OPEN_HISTORY_ASCII;
    m_doc.AddHistoryEvent(name, formatted(history, name), 1);
    // The new data set exists only in memory so far, so its file is marked as having unsaved
    // changes.
    m_doc.GetMemoryManager().SetFileModified(file, TRUE);
    return TRUE;
}

} // namespace Spectrum
