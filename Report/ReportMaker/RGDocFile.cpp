// The report document's file: the report-file test, reading and writing ".rpt" files, the save
// and open commands, the reports folder and automatic names, and the working copy.
#include "Report/ReportMaker/RGDoc.h"

#include "Common/TevUtil/VariantArchive.h"
#include "Container/Glue/TEVContainerUtl.h"
#include "Platform/Base/UserData.h"
#include "Platform/Storage/StorageError.h"
#include "Platform/Storage/SummaryInfo.h"
#include "Report/ReportMaker/RGHelpers.h"
#include "Report/ReportMaker/RGSaveAsDialog.h"
#include "Report/ReportMaker/ReportFile.h"
#include "Report/ReportMaker/ReportMakerLibrary.h"
#include "Report/ReportMaker/ReportMakerStrings.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <set>

namespace ReportMaker {

namespace {

const QString kContents = QStringLiteral("Contents");
// Compound files let a stream or storage be created only with exclusive sharing, so the in-memory
// file and its "Contents" stream both use this mode.
constexpr DWORD kCreateMode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
// Keeps numbering clear of overflow: with a highest number of 0x7FFFFFFF, the next one is
// 0x80000000, which a DWORD still holds, so it cannot wrap round to 0, the value that stands for
// "no number yet" during a load.
constexpr DWORD kMaxItemNumber = 0x7FFFFFFF;

[[noreturn]] void fail(const QString& path, const QString& detail, HRESULT hr = S_OK)
{
    throw CArchiveException(CArchiveException::genericException, path, detail, hr);
}

// Compares absolute paths without regard to case, so a relative and a full spelling of one file
// match. An empty path matches nothing, which keeps a report that has no file yet from being taken
// for another one.
bool samePath(const QString& a, const QString& b)
{
    return !a.isEmpty() && !b.isEmpty() &&
           QFileInfo(a).absoluteFilePath().compare(QFileInfo(b).absoluteFilePath(), Qt::CaseInsensitive) == 0;
}

// The text of a load or save failure for the message's detail.
QString failureText(const CArchiveException& e)
{
    return e.message();
}

} // namespace

// ---- The report-file test ---------------------------------------------------------------------

BOOL CRGDoc::IsReportFile(const QString& path)
{
    if (path.isEmpty())
        return FALSE;
    // The document's own path passes without a look at the disk. OnOpenDocument still opens and
    // reads that file in full, so one that has vanished or been damaged since ends in the load
    // error there.
    if (samePath(path, GetPathName()))
        return TRUE;
    return IsReportFileOnDisk(path) ? TRUE : FALSE;
}

// ---- Writing ----------------------------------------------------------------------------------

void CRGDoc::StoreContents(CArchive& ar, IStorage* root, const QString& path)
{
    CReportBody& r = m_report;
    ar << kReportSignature;
    if (!r.version.WriteVersionInfo(root))
        fail(path, QStringLiteral("the version record cannot be written"));
    SummaryInformation summary;
    summary.setText(PIDSI_COMMENTS, QString());
    WriteSummaryInformation(root, summary); // nothing reads it back: a failure does not matter
    const CReportSettings& s = r.settings;
    // The page count includes page 0: a report with one user page is stored as 2, the least that
    // ReadContents accepts.
    ar << DWORD(r.pages.size()) << LONG(r.currentPage) << LONG(s.detail) << LONG(s.zoom)
       << LONG(s.showMargins) << s.gridColor << LONG(s.gridSpacing) << s.marginColor << LONG(s.showBorders)
       << LONG(s.showGrid) << LONG(s.showRulers) << LONG(s.units) << LONG(s.snapToGrid) << LONG(s.reserved)
       << LONG(s.showFields);
    ar << r.modified << r.created << r.author << r.company;
    // The count stands ahead of the records and must equal the number written, so both loops use
    // the same IsBlank test. With 5 items on the pages, 2 of them blank, it is 3. Items that the
    // document owns but that stand on no page are not saved.
    DWORD count = 0;
    for (const CPage& page : r.pages)
        for (const CRGCntrItem* item : page.items())
            count += item->IsBlank() ? 0 : 1;
    ar << count;
    for (const CPage& page : r.pages)
        for (const CRGCntrItem* item : page.items())
            if (!item->IsBlank()) {
                // Records follow page order and, within a page, the order of its items. The reader
                // appends them in that same order, which is how the stacking survives. Each
                // object's data goes to the root storage in step with its record.
                ar.WriteObject(item);
                item->SaveEmbedding(root, path);
            }
}

QByteArray CRGDoc::BuildFile(const QString& path)
{
    // The bytes live in a memory block that the lock bytes free on their release (the TRUE
    // argument), so a throw at any point below leaves nothing behind on disk.
    ComPtr<ILockBytes> bytes;
    ComPtr<IStorage> file;
    HRESULT hr = CreateILockBytesOnHGlobal(nullptr, TRUE, bytes.put());
    if (SUCCEEDED(hr))
        hr = StgCreateDocfileOnILockBytes(bytes.get(), kCreateMode, 0, file.put());
    if (FAILED(hr))
        fail(path, StorageErrorText(hr), hr);
    {
        // This block ends before the commit so that the archive, the stream and any storage made
        // by the filter are released first. The commit and the copy of the bytes work on the
        // unfiltered file.
        const ComPtr<IStorage> root = m_saveFilter ? m_saveFilter(file.get()) : file;
        if (!m_report.printerCfg)
            fail(path, QStringLiteral("the report has no printer configuration"));
        m_report.printerCfg->SerializeToStorage(root.get(), TRUE);
        ComPtr<IStream> contents;
        hr = root->CreateStream(olestr(kContents), kCreateMode, 0, 0, contents.put());
        if (FAILED(hr))
            fail(path, QStringLiteral("the stream \"Contents\" cannot be made: %1").arg(StorageErrorText(hr)),
                 hr);
        CArchive ar(contents.get(), CArchive::store, path);
        StoreContents(ar, root.get(), path);
        // Writes out what the archive still buffers. Left to the destructor, a write error could
        // not be reported as a failed save.
        ar.Close();
    }
    hr = file->Commit(STGC_DEFAULT);
    QByteArray out;
    if (SUCCEEDED(hr))
        hr = GetHGlobalFromILockBytes(bytes.get(), &out);
    if (FAILED(hr))
        fail(path, StorageErrorText(hr), hr);
    return out;
}

// Leaves the document's path alone: DoSave sets it afterwards, and saveAside relies on its staying
// the user's path while the bytes go to a temporary file.
BOOL CRGDoc::OnSaveDocument(const QString& path)
{
    const TevUtil::CIntlDateTime previous = m_report.modified;
    // Set before the file is built because StoreContents writes this date. The failure branch puts
    // the previous one back, so a failed save does not alter the report.
    m_report.modified = TevUtil::CIntlDateTime(now());
    QString problem;
    try {
        const QByteArray bytes = BuildFile(path);
        // Written beside the user's file and renamed over it: a failure leaves the old file.
        QSaveFile out(path);
        const bool opened = out.open(QIODevice::WriteOnly);
        if (opened)
            Platform::makeFilePrivate(out, path);
        // The tests run in order, so the commit, which does the renaming, is reached only when
        // every byte was accepted. A QSaveFile that is destroyed without a commit discards its
        // temporary file.
        if (!opened || out.write(bytes) != bytes.size() || !out.commit())
            problem = QStringLiteral("The file \"%1\" cannot be written: %2").arg(path, out.errorString());
    } catch (const CArchiveException& e) {
        problem = failureText(e);
    }
    if (!problem.isEmpty()) {
        m_report.modified = previous;
        showMessage(IDS_SAVE_ERROR, MB_OK | MB_ICONEXCLAMATION, problem, true);
        return FALSE;
    }
    SetTitle(reportString(IDS_OWN_GROUP));
    SetModifiedFlag(FALSE);
    return TRUE;
}

// ---- Reading ----------------------------------------------------------------------------------

bool CRGDoc::CheckFileVersion(IStorage* root, CReportBody& body)
{
    if (!Spectrum::OpenSubStorage(root, QStringLiteral("Version")))
        return false;
    body.version.ReadVersionInfo(root);
    const Spectrum::CVersionInfo expected(CLSID_RGModule, 0, 0, kReportFileFormatVersion);
    if (!expected.Differs(body.version))
        return true;
    showMessage(IDS_BAD_VERSION, MB_OK | MB_ICONEXCLAMATION);
    return false;
}

void CRGDoc::ReadContents(CArchive& ar, IStorage* root, const QString& path, CReportBody& body)
{
    DWORD signature = 0;
    ar >> signature; // the report-file test has looked at it
    CheckFileVersion(root, body);
    DWORD pageCount = 0;
    ar >> pageCount;
    // Checked before the pages are allocated, so that a damaged count cannot ask for billions of
    // them. The minimum of 2 is page 0 and one user page.
    if (pageCount < 2 || pageCount > kMaxReportPages)
        fail(path, QStringLiteral("it gives %1 pages, where a report has 2 to %2")
                       .arg(pageCount)
                       .arg(kMaxReportPages));
    LONG current = 0, detail = 0, zoom = 0, showMargins = 0, gridSpacing = 0, showBorders = 0, showGrid = 0;
    LONG showRulers = 0, units = 0, snap = 0, reserved = 0, showFields = 0;
    DWORD gridColor = 0, marginColor = 0;
    ar >> current >> detail >> zoom >> showMargins >> gridColor >> gridSpacing >> marginColor >>
        showBorders >> showGrid >> showRulers >> units >> snap >> reserved >> showFields;
    ar >> body.modified >> body.created >> body.author >> body.company;
    DWORD itemCount = 0;
    ar >> itemCount;
    ar.CheckCount(itemCount, kMinObjectRecord, "item records");

    CReportSettings& s = body.settings;
    s = CReportSettings{units,       gridSpacing > 0 ? gridSpacing : kDefaultGridSpacing,
                        zoom,        detail,
                        reserved,    gridColor,
                        marginColor, snap,
                        showRulers,  showBorders,
                        showGrid,    showMargins,
                        showFields};
    // Page 0 cannot be the current page. With a page count of 4, a stored 3 is kept, while 0, 4
    // and -1 all become 1.
    body.currentPage = current >= 1 && DWORD(current) < pageCount ? current : 1;
    body.pages.assign(pageCount, CPage());
    std::set<DWORD> numbers;
    // An archive can hand out an object it has already read when a record refers back to it.
    // Taking it twice would give it two owners and delete it twice, so a repeat counts as damage.
    std::set<const CObject*> seen;
    std::vector<std::unique_ptr<CObject>> skipped; // alive while later records may refer to them
    DWORD highest = 0;
    for (DWORD i = 0; i < itemCount; ++i) {
        CObject* object = ar.ReadObject(nullptr);
        if (!object || !seen.insert(object).second)
            fail(path, QStringLiteral("record %1 holds no new object").arg(i + 1));
        auto* item = dynamic_cast<CRGCntrItem*>(object);
        if (!item) {
            skipped.emplace_back(object); // not a report object
            continue;
        }
        // Ownership passes to the new report before the checks, so an object that fails one is
        // freed with the report when the exception leaves.
        body.items.emplace_back(item);
        if (item->GetItemNumber() > kMaxItemNumber)
            fail(path, QStringLiteral("object %1 has the number %2").arg(i + 1).arg(item->GetItemNumber()));
        // The cast makes a negative page number huge (-1 becomes 4294967295), so one comparison
        // rejects both ends. Page 0 is allowed; the message gives the count without it.
        if (DWORD(item->GetPageNumber()) >= pageCount)
            fail(path, QStringLiteral("object %1 stands on page %2 of a report of %3 pages")
                           .arg(i + 1)
                           .arg(DWORD(item->GetPageNumber()))
                           .arg(pageCount - 1));
        // Must run while the item still has its number from the file, since the renumbering below
        // would point it at another storage.
        item->LoadEmbedding(root, path);
        highest = std::max(highest, item->GetItemNumber());
        // Two records naming one storage would overwrite each other at the next save.
        if (!numbers.insert(item->GetItemNumber()).second)
            item->SetItemNumber(0);
        // File order decides the stacking: every object is kept, whatever slot it names.
        item->SetPageSlot(-1);
        body.pages[size_t(item->GetPageNumber())].AddItem(item);
    }
    // New numbers start above the highest in the file, so they cannot meet one in use. With 3, 5,
    // 5 the second 5 was set to 0 and now becomes 6, and the next new item gets 7. A record stored
    // with number 0 gets its number here too.
    body.nextItemNumber = highest + 1;
    for (auto& item : body.items)
        if (item->GetItemNumber() == 0)
            item->SetItemNumber(body.nextItemNumber++);
}

// Builds everything in a separate report that is freed if any step throws. The document's own
// report is not touched, and the caller decides whether to take the new one over.
std::unique_ptr<CReportBody> CRGDoc::ReadReport(IStorage* root, const QString& path)
{
    auto body = std::make_unique<CReportBody>();
    body->printerCfg = std::make_unique<CPrinterCfg>(this);
    try {
        body->printerCfg->SerializeToStorage(root, FALSE);
    } catch (const CArchiveException& e) {
        // Named by the report file, not by the stream alone.
        throw CArchiveException(
            e.m_cause, path,
            QStringLiteral("the stream \"PrinterCfg\": %1")
                .arg(e.m_strDetail.isEmpty() ? QStringLiteral("it cannot be read") : e.m_strDetail),
            e.m_hr);
    }
    const ComPtr<IStream> contents = Spectrum::OpenSubStream(root, kContents);
    if (!contents)
        fail(path, QStringLiteral("it has no stream \"Contents\""));
    CArchive ar(contents.get(), CArchive::load, path);
    ReadContents(ar, root, path, *body);
    for (auto& item : body->items)
        item->SetDocument(this);
    return body;
}

// Moving the report moves the vector of owning pointers but not the items themselves, so the
// pages' pointers to them stay valid.
void CRGDoc::TakeOver(CReportBody&& body)
{
    DeleteContents();
    m_report = std::move(body);
    for (const auto& item : m_report.items)
        prepareItem(item.get());
}

bool CRGDoc::OnOpenDocument(const QString& path)
{
    if (!IsReportFile(path)) {
        // While a user's report is kept aside the refusal is silent, and the caller has only the
        // return value to go by.
        if (!m_workingCopy)
            showMessage(IDS_NOT_A_REPORT, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    std::unique_ptr<CReportBody> body;
    QString problem;
    {
        ComPtr<IStorage> root;
        const HRESULT hr = StgOpenStorage(path, STGM_READ | STGM_SHARE_DENY_WRITE, root.put());
        if (FAILED(hr)) {
            problem = QStringLiteral("The file \"%1\" cannot be opened: %2").arg(path, StorageErrorText(hr));
        } else {
            try {
                body = ReadReport(root.get(), path);
            } catch (const CArchiveException& e) {
                problem = failureText(e);
            }
        }
    } // the file is not held open
    if (!body) {
        showMessage(IDS_LOAD_ERROR, MB_OK | MB_ICONEXCLAMATION, problem, true);
        return false;
    }
    // The module first: the objects get it as their field client.
    RegisterWithModule();
    TakeOver(std::move(*body));
    // A working copy in use must outlive the open: RestoreWorkingCopy calls this while it still
    // holds a reference to the copy.
    if (m_workingCopy && !m_workingCopy->m_bInUse)
        m_workingCopy.reset();
    SetModifiedFlag(FALSE);
    SetPathName(path);
    DropUndoHistory();
    // An internal reopen may read from the temporary folder, which must not become the folder
    // where the dialogs start.
    if (!m_bInternalReopen)
        RememberReportsFolder(path);
    UpdateAllViews(kHintAll);
    return true;
}

void CRGDoc::SetPathName(const QString& path)
{
    CDocument::SetPathName(path);
    if (!m_bInternalReopen && !path.isEmpty())
        TEVAddToRecentFileList(path);
}

// ---- Saving commands --------------------------------------------------------------------------

int CRGDoc::runFileDialog(QFileDialog& dialog)
{
    return m_runFileDialog ? m_runFileDialog(dialog) : dialog.exec();
}

BOOL CRGDoc::DoSave(const QString& pathIn, BOOL replace)
{
    QString path = pathIn;
    if (path.isEmpty()) {
        QString name = GetPathName();
        // Proposes a name from the title up to the first character that is unsuitable in a name:
        // "Report #2" gives "Report" plus the extension. A title that begins with such a character
        // leaves the name empty, without a bare extension.
        if (name.isEmpty() && replace) {
            name = GetTitle();
            const qsizetype cut = name.indexOf(QRegularExpression(QStringLiteral("[ #%;/\\\\]")));
            if (cut >= 0)
                name.truncate(cut);
            if (!name.isEmpty())
                name += reportString(IDS_REPORT_EXTENSION);
        }
        CTEVManageState scope(moduleResources());
        CRGSaveAsDialog dialog(reportString(IDS_REPORT_EXTENSION), QFileInfo(name).fileName(),
                               reportString(IDS_SAVE_FILTER), GetFirstView());
        // The reports folder is made on first use, so that the dialog starts in it.
        Platform::makePrivateFolder(GetReportsFolder());
        dialog.setDirectory(GetReportsFolder());
        if (runFileDialog(dialog) != QDialog::Accepted || dialog.GetPathName().isEmpty())
            return FALSE;
        path = dialog.GetPathName();
        if (m_workingCopy && !m_workingCopy->m_bInUse)
            RememberReportsFolder(path);
    }
    if (!OnSaveDocument(path))
        return FALSE;
    // Follows the successful save, so after a failure the document still names its former file.
    if (replace)
        SetPathName(path);
    if (m_workingCopy && !m_workingCopy->m_bInUse)
        m_workingCopy.reset();
    return TRUE;
}

void CRGDoc::OnFileSave()
{
    const QFileInfo file(GetPathName());
    // A report without a file, or whose file is gone or write-protected, goes to the save dialog.
    // An empty path is what makes DoSave ask.
    if (GetPathName().isEmpty() || !file.exists() || !file.isWritable()) {
        if (DoSave(QString(), TRUE))
            m_workingCopy.reset();
        return;
    }
    // A restored working copy carries the user's path: the save goes there.
    if (DoSave(GetPathName(), TRUE))
        m_workingCopy.reset();
}

void CRGDoc::OnFileSaveAs()
{
    const TevUtil::CIntlDateTime previous = m_report.modified;
    if (DoSave(QString(), TRUE)) {
        m_workingCopy.reset();
        ResetVersionInfo();
    } else {
        m_report.modified = previous;
    }
}

bool CRGDoc::SaveModified()
{
    // The user's report is kept aside while another is shown.
    if (!IsModified() || m_bInternalReopen)
        return true;
    const QString name = GetPathName().isEmpty() ? GetTitle() : QFileInfo(GetPathName()).fileName();
    switch (showMessage(IDS_ASK_TO_SAVE, MB_YESNOCANCEL | MB_ICONEXCLAMATION, {}, false, name)) {
    case IDCANCEL:
        return false;
    case IDNO:
        return true;
    default:
        break;
    }
    // A report without a path brings up the save dialog here. Cancelling that, or a failed save,
    // returns false, so the caller does not go on and lose the changes.
    if (DoSave(GetPathName(), TRUE)) {
        m_workingCopy.reset();
        return true;
    }
    return false;
}

void CRGDoc::OnFileOpen()
{
    CTEVManageState scope(moduleResources());
    QFileDialog dialog(GetFirstView());
    QStringList nameFilters, extensions;
    ParseFileFilter(reportString(IDS_FILE_FILTER), nameFilters, extensions);
    dialog.setNameFilters(nameFilters);
    // The stored extension begins with its dot, which is dropped for the suffix.
    dialog.setDefaultSuffix(reportString(IDS_REPORT_EXTENSION).mid(1));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setDirectory(GetReportsFolder());
    if (runFileDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    // Opening the report's own file again means going back to its saved state. The question has No
    // as its default button because the changes since then are lost.
    if (samePath(path, GetPathName())) {
        if (showMessage(IDS_REVERT, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, {}, false,
                        QFileInfo(path).fileName()) != IDYES)
            return;
    }
    OnOpenDocument(path);
}

// ---- Reports folder and automatic names -------------------------------------------------------

QString CRGDoc::GetReportsFolder() const
{
    return ReportMaker::GetReportsFolder();
}

void CRGDoc::RememberReportsFolder(const QString& path)
{
    // An unattended run must not change the folder the user last worked in.
    if (IsSilentModeOn())
        return;
    const QString folder = QFileInfo(path).absolutePath() + QLatin1Char('/');
    CTEVModuleRegKey(CLSID_RGModule)
        .SetRegistryString(QStringLiteral("Settings"), QStringLiteral("ReportDir"), folder);
}

QString CRGDoc::MakeAutoFileName() const
{
    const QDir folder(GetReportsFolder());
    const QString base = now().date().toString(QStringLiteral("yyMMdd"));
    // Takes the lowest free number, so gaps are filled: with 001 and 003 present the result ends
    // in 002.
    for (int n = 1; n <= 999; ++n) {
        const QString path =
            folder.filePath(QStringLiteral("%1 %2.rpt").arg(base).arg(n, 3, 10, QLatin1Char('0')));
        if (!QFileInfo::exists(path))
            return path;
    }
    return QString(); // every number is taken: nothing is overwritten
}

BOOL CRGDoc::AutoSave()
{
    QWidget* active = QApplication::activeModalWidget();
    if (!active)
        active = QApplication::activePopupWidget();
    const TevUI::CWinApp* app = TevUI::AfxGetApp();
    // With a dialog or menu open, without the right to save or without changes, the save is
    // skipped and still answers TRUE, so RunAutoSave shows no error. An active widget that is the
    // main window itself does not hold it up.
    if ((active && (!app || active != app->mainWindow())) || !CanSave() || !IsModified())
        return TRUE;
    // While a working copy exists, the user's path comes from it, because the document may then
    // name another report. The target is never empty when it reaches DoSave, so no dialog appears.
    QString target = m_workingCopy ? m_workingCopy->m_userPath : GetPathName();
    if (target.isEmpty()) {
        target = MakeAutoFileName();
        if (target.isEmpty())
            return FALSE;
        Platform::makePrivateFolder(QFileInfo(target).absolutePath());
    }
    return DoSave(target, TRUE);
}

BOOL CRGDoc::RunAutoSave()
{
    if (AutoSave())
        return TRUE;
    showMessage(IDS_AUTOSAVE_FAILED, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
}

// ---- Working copy -----------------------------------------------------------------------------

bool CRGDoc::saveAside()
{
    // The report keeps its title and modified state: only its file goes aside.
    const QString title = GetTitle();
    const bool modified = IsModified();
    const BOOL saved = OnSaveDocument(m_workingCopy->TemporaryPath());
    SetTitle(title);
    SetModifiedFlag(modified);
    return saved;
}

BOOL CRGDoc::SaveWorkingCopy()
{
    const bool modified = IsModified();
    if (!m_workingCopy) {
        auto copy = std::make_unique<CWorkingCopy>();
        copy->m_userPath = GetPathName();
        copy->m_userTitle = GetTitle();
        copy->m_bWasModified = modified ? TRUE : FALSE;
        m_workingCopy = std::move(copy);
        // Only a report with unsaved changes needs a temporary file. If the first attempt fails
        // the new copy is dropped, whereas a failure on a later call keeps the existing one with
        // the user's path and title.
        if (modified) {
            m_workingCopy->m_bInUse = TRUE;
            if (!m_workingCopy->MakeTemporary() || !saveAside()) {
                m_workingCopy.reset();
                return FALSE;
            }
        }
    } else {
        m_workingCopy->m_bWasModified = modified ? TRUE : FALSE;
        if (modified) {
            m_workingCopy->m_bInUse = TRUE;
            if ((m_workingCopy->TemporaryPath().isEmpty() && !m_workingCopy->MakeTemporary()) || !saveAside())
                return FALSE;
        }
    }
    // With no changes the user's own file is up to date. Deleting the temporary file makes
    // RestoreWorkingCopy read that one instead of an older state.
    if (!modified)
        m_workingCopy->Close();
    m_workingCopy->m_bInUse = TRUE;
    return TRUE;
}

void CRGDoc::RestoreWorkingCopy()
{
    if (!m_workingCopy) {
        UpdateAllViews(kHintAll);
        return;
    }
    CWorkingCopy& copy = *m_workingCopy;
    // Without this, OnOpenDocument would delete a copy that is not in use, and the reference above
    // would dangle.
    copy.m_bInUse = TRUE;
    SetModifiedFlag(FALSE);
    // Keeps the temporary path out of the recent files and the reports folder setting. Each branch
    // clears it once its reopen is done.
    m_bInternalReopen = true;
    if (!copy.TemporaryPath().isEmpty()) {
        // The user's report had unsaved changes: back from the temporary file, under its own name.
        OnOpenDocument(copy.TemporaryPath());
        CDocument::SetPathName(copy.m_userPath);
        SetTitle(copy.m_userTitle);
        m_bInternalReopen = false;
        SetModifiedFlag(copy.m_bWasModified);
        copy.m_bInUse = FALSE;
    } else if (!copy.m_userPath.isEmpty()) {
        OnOpenDocument(copy.m_userPath);
        m_bInternalReopen = false;
        m_workingCopy.reset();
    } else {
        // Copied out so that the title does not depend on the working copy lasting through
        // OnNewDocument. This branch serves a report that had neither changes nor a file.
        const QString title = copy.m_userTitle;
        m_bInternalReopen = false;
        OnNewDocument();
        SetTitle(title);
        m_workingCopy.reset();
    }
    UpdateAllViews(kHintAll);
}

} // namespace ReportMaker
