// CRGDoc: the report document. A report is a list of pages (page 0 holds the objects printed on
// every page; the user's pages count from 1), each a CPage of CRGCntrItem objects, with the
// report's layout settings, author, company, dates, version record and printer configuration. Its
// file is a compound file ".rpt": the streams "Contents" and "PrinterCfg", the storage "Version",
// the summary information and one "Embedding n" storage per object.
//
// A save builds the whole file in memory and then writes it beside the user's file and renames it
// over, so that a failed save leaves the old file as it was. An open reads the whole file into a
// new report first and takes it over only when every part of it was read and checked, so that a
// damaged file leaves the window's report as it was. The user's file is not held open.
//
// The views (the report window's) follow viewsUpdated, which carries the update hint and the item.
// Every message goes through the message service; in silent mode only the load and save errors show.
// Everything runs on the user-interface thread.
#pragma once

#include "Common/TevUI/DocView.h"
#include "Common/TevUtil/IntlDateTime.h"
#include "Container/Interfaces/TEVCommandIds.h"
#include "Report/ReportMaker/PrinterCfg.h"
#include "Report/ReportMaker/RGCntrItem.h"
#include "Report/ReportMaker/RGModule.h"
#include "Report/ReportMaker/ReportTasks.h"
#include "Spectro/ModuleFramework/VersionInfo.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CCmdUI;
class QFileDialog;
class QPainter;
class QPaintDevice;
class QTemporaryFile;

namespace ReportMaker {

// Update hints of viewsUpdated.
enum : int {
    kHintAll = 0,    // redraw everything
    kHintItem = 1,   // redraw the item's area
    kHintEmpty = 3,  // the document was emptied
    kHintLayout = 4, // the page format changed
};

// The document's commands.
enum : UINT {
    ID_PAGE_PREV = 30745,
    ID_PAGE_NEXT = 30746,
    ID_PAGE_INDICATOR = 30749,
    ID_PAGE_DELETE = 30651,
    ID_PAGE_SETUP = 30771,
    ID_PAGE_INSERT = 30778,
};
// The file commands are the container's.
using enum TEVCommand::Id;

// The most pages a report may have, page 0 included.
inline constexpr DWORD kMaxReportPages = 10000;
// Read in place of a grid spacing of 0 or less.
inline constexpr int kDefaultGridSpacing = 720;

// The report's layout settings.
struct CReportSettings {
    int units = 0;                         // 0 inches, else millimetres ("Report Units")
    int gridSpacing = kDefaultGridSpacing; // twips ("Grid Spacing")
    int zoom = 100;                        // percent ("Zoom")
    int detail = 0;                        // 0 full detail, 1 grey boxes ("Detail")
    int reserved = 0;                      // kept as the file has it
    DWORD gridColor = 0x00C0C0C0;          // 0x00BBGGRR ("Grid Color")
    DWORD marginColor = 0x00FF00FF;        // ("Margin Color")
    int snapToGrid = 0;                    // 1: objects snap to the grid ("Snap To Grid")
    int showRulers = 1;
    int showBorders = 1;
    int showGrid = 1;
    int showMargins = 1;
    int showFields = 0; // linked text fields show their names ("Show Fields")
    friend bool operator==(const CReportSettings&, const CReportSettings&) = default;
};

// The user's report, kept aside while the window shows or prints another one.
class ORVEXA_EXPORT CWorkingCopy {
public:
    CWorkingCopy();
    ~CWorkingCopy();
    // Deletes the temporary file.
    void Close();
    QString TemporaryPath() const;
    // A new temporary file ("rpt..." in the temporary folder); false when none can be made.
    bool MakeTemporary();

    QString m_userPath;
    QString m_userTitle;
    BOOL m_bWasModified = FALSE;
    BOOL m_bInUse = FALSE;

private:
    std::unique_ptr<QTemporaryFile> m_temporary;
};

// What a report holds; a file is read into a new one, which the document takes over.
struct ORVEXA_EXPORT CReportBody {
    CReportBody();
    ~CReportBody();
    CReportBody(CReportBody&&) noexcept;
    CReportBody& operator=(CReportBody&&) noexcept;

    std::vector<CPage> pages;
    std::vector<std::unique_ptr<CRGCntrItem>> items; // the document's items, on pages or not
    DWORD nextItemNumber = 1;
    int currentPage = -1;
    CReportSettings settings;
    TevUtil::CIntlDateTime created;
    TevUtil::CIntlDateTime modified;
    QString author;
    QString company;
    Spectrum::CVersionInfo version;
    std::unique_ptr<CPrinterCfg> printerCfg;
};

class ORVEXA_EXPORT CRGDoc : public TevUI::CDocument, public CRGDocumentSite, public CPrinterCfgSite {
    Q_OBJECT
public:
    CRGDoc();
    ~CRGDoc() override;

    // ---- Document ----------------------------------------------------------------------------
    bool OnNewDocument() override;
    // The report-file test, then the whole file into a new report; on success the document takes
    // it over with the file's path. A damaged file shows 30927 and leaves everything as it was.
    bool OnOpenDocument(const QString& path) override;
    // Builds the file and writes it beside path, then renames it over; 30928 and FALSE, with the
    // file, the path and the modified state unchanged, on any failure.
    virtual BOOL OnSaveDocument(const QString& path);
    bool SaveModified() override;
    // Not added to the recent files while the document reopens a file itself.
    void SetPathName(const QString& path) override;
    void DeleteContents();
    // Saves to path (empty: the save dialog asks); with replace the document takes the path.
    BOOL DoSave(const QString& path, BOOL replace);
    void OnFileSave();
    void OnFileSaveAs();
    void OnFileOpen();
    // A report file's root read into a new report, every part checked, the document unchanged;
    // throws CArchiveException naming the file and what is wrong.
    std::unique_ptr<CReportBody> ReadReport(IStorage* root, const QString& path);

    BOOL IsModified() const { return CDocument::IsModified() ? TRUE : FALSE; }
    void SetModifiedFlag(BOOL modified = TRUE) { CDocument::SetModifiedFlag(modified != FALSE); }
    // The first control with unsaved changes of its own marks the document modified.
    BOOL UpdateModifiedFromItems();
    void UpdateAllViews(int hint, CRGCntrItem* item = nullptr);

    // ---- Commands ----------------------------------------------------------------------------
    // Runs one of the document's commands; false for any other id.
    bool OnCommand(UINT id);
    bool OnUpdateCommand(UINT id, CCmdUI* ui);
    bool IsCommandEnabled(UINT id);
    // "Page n / m" of the page indicator.
    QString PageIndicatorText() const;
    void OnInsertPage();
    void OnNextPage();
    void OnPrevPage();
    void OnDeletePage();
    void OnPageSetup();

    // ---- Pages and items ---------------------------------------------------------------------
    // Report pages: the page count minus one (0 without pages).
    int GetPageCount() const;
    int GetCurrentPage() const { return m_report.currentPage; }
    // 0 for a page at or beyond the page count.
    int GetItemCount(int page) const;
    CRGCntrItem* GetItem(int index, int page) const;
    // The items of page 0 and of page (0: the current page).
    int GetVisibleItemCount(int page) const;
    CPage* GetPage(int page);
    // The item goes on the page (print copies: onto the print pages, without a slot).
    BOOL AddItemToPage(CRGCntrItem* item, int page);
    // From the current page, else from page 0; marks the document modified.
    BOOL RemoveItemFromPage(CRGCntrItem* item);
    BOOL BringToFront(int page, CRGCntrItem* item);
    BOOL BringForward(int page, CRGCntrItem* item);
    BOOL SendToBack(int page, CRGCntrItem* item);
    BOOL SendBackward(int page, CRGCntrItem* item);
    // A new item of the document with the next item number, holding a new control of the class;
    // null when the control cannot be made.
    CRGCntrItem* CreateItem(REFCLSID clsid);
    // An item made outside (from the clipboard) becomes the document's, with the next item number.
    CRGCntrItem* AdoptItem(std::unique_ptr<CRGCntrItem> item);
    // Takes the item out of the document (and off every page); the caller deletes it.
    void RemoveItem(CRGCntrItem* item);
    // An item taken out earlier comes back with its own number (undo of a deletion).
    CRGCntrItem* RestoreItem(std::unique_ptr<CRGCntrItem> item);
    // The report's item with that number; null when there is none.
    CRGCntrItem* FindItemByNumber(DWORD number) const;
    const std::vector<std::unique_ptr<CRGCntrItem>>& items() const { return m_report.items; }

    // ---- Rights, settings, groups, clients ---------------------------------------------------
    BOOL CanPrint() const;
    BOOL CanSave() const;
    BOOL CanModify() const;
    CReportSettings& settings() { return m_report.settings; }
    const CReportSettings& settings() const { return m_report.settings; }
    int GetDetail() const { return m_report.settings.detail; }
    void SetDetail(int detail);
    DWORD GetMarginColor() const { return m_report.settings.marginColor; }
    int GetGridSpacing() const { return m_report.settings.gridSpacing; }
    QMargins GetMargins() const;
    QSize GetPaperSize() const;
    void SetMargins(const QMargins& margins);
    // The settings that the settings sheet edits; applying them redraws every view.
    CReportOptions GetOptions() const;
    void ApplyOptions(const CReportOptions& options);
    // The eight "Settings" values of the module's key from the report's settings.
    void WriteRegistrySettings() const;
    BOOL HasPrinter() const;
    CPrinterCfg* printerCfg() const { return m_report.printerCfg.get(); }
    BOOL FindPrintableItem(const GUID& group, const GUID& item, VARIANT* first, VARIANT* second,
                           DWORD* value) const;
    GUID FindGroupOfItem(const GUID& item) const;
    BOOL InitClientObject(CRGCntrItem* item);
    BOOL ReleaseClientObject(CRGCntrItem* item);
    ComPtr<IUnknown> GetFieldClient() const;
    CRGModule* module() const { return m_pModule; }

    const QString& author() const { return m_report.author; }
    const QString& company() const { return m_report.company; }
    const TevUtil::CIntlDateTime& creationDate() const { return m_report.created; }
    const TevUtil::CIntlDateTime& modificationDate() const { return m_report.modified; }
    const Spectrum::CVersionInfo& versionInfo() const { return m_report.version; }

    // ---- Print copy --------------------------------------------------------------------------
    // While printing or previewing: every object cloned (linked ones linked to their clients
    // again) onto print pages, and tables that do not fit continued on extra pages. FALSE, with no
    // print copy, when a table cannot show one row (30545), when the user cancels the notice that
    // tables need several pages (30523), or outside print and preview. The modified flag stays.
    BOOL PreparePrintCopy(QPainter* painter, QPaintDevice* device);
    void ReleasePrintCopy();
    // Under GLP, before a print: every linked object's client refreshes the data behind it; TRUE
    // when all of them did (and when there are none).
    BOOL CheckLinksBeforePrint(int fromPage, int toPage);
    // A new object of the document with the source's state, values and rectangle; relink hands it
    // to its client with the stored values. A continuation of the source's table on a later page
    // shares the table's rows where its control can, instead of copying them. Null when it cannot
    // be made.
    CRGCntrItem* CloneItem(CRGCntrItem* source, BOOL relink, BOOL continuation = FALSE);
    BOOL ClonePagesForPrint();
    BOOL PaginateTables(QPainter* painter, QPaintDevice* device);
    BOOL GetMultiPageNotice() const { return m_bMultiPageNotice; }
    void SetMultiPageNotice(BOOL on) { m_bMultiPageNotice = on ? TRUE : FALSE; }
    bool IsTableTooSmall() const { return m_bTableTooSmall; }
    void ClearTableTooSmall() { m_bTableTooSmall = false; }
    // The print pages (page 0 included); empty outside print and preview.
    const std::vector<CPage>& printPages() const { return m_printPages; }

    // ---- Printing state ----------------------------------------------------------------------
    void SetPrinting(BOOL on) { m_bPrinting = on; }
    void SetPreviewing(BOOL on) { m_bPreview = on; }
    void SetPrintingPage(int page) { m_nPrintingPage = page; }

    // ---- Files and naming --------------------------------------------------------------------
    QString GetReportsFolder() const;
    void RememberReportsFolder(const QString& path);
    // "<reports folder>/<yyMMdd> nnn.rpt" with the first number from 001 to 999 that no file has;
    // empty when all are taken.
    QString MakeAutoFileName() const;
    // The automatic save: FALSE when it failed.
    BOOL AutoSave();
    // The automatic save as the report window asks for it: a failure shows 30929.
    BOOL RunAutoSave();
    BOOL SaveWorkingCopy();
    void RestoreWorkingCopy();
    CWorkingCopy* workingCopy() const { return m_workingCopy.get(); }
    void DeleteWorkingCopy() { m_workingCopy.reset(); }
    // While set, the report opens another file without asking about the user's (kept aside).
    void SetInternalReopen(bool on) { m_bInternalReopen = on; }
    // A message of the report generator (none in silent mode); %s becomes the argument.
    int ReportMessage(UINT id, UINT style, const QString& argument = {})
    {
        return showMessage(id, style, {}, false, argument);
    }

    // ---- CRGDocumentSite ---------------------------------------------------------------------
    QObject* SiteObject() override { return this; }
    void SetModule(CRGModule* module) override { m_pModule = module; }
    CClientGroups& ClientGroups() override { return m_groups; }
    BOOL GetOwnFieldText(int field, QString* text) override;
    BOOL ShowsFieldNames() const override { return m_report.settings.showFields ? TRUE : FALSE; }
    BOOL IsPrinting() const override { return m_bPrinting; }
    BOOL IsPreviewing() const override { return m_bPreview; }
    BOOL IsReportFile(const QString& path) override;
    BOOL CanCloseReport() override;
    void BuildObjectMenus() override { emit objectMenusRequested(); }
    BOOL KeepUserReport() override { return SaveWorkingCopy(); }
    void ForgetUserReport() override { DeleteWorkingCopy(); }
    void SetReopening(bool on) override { SetInternalReopen(on); }
    QString ReportPath() const override { return GetPathName(); }
    void SetPrintingFlag(BOOL on) override { SetPrinting(on); }

    // ---- CPrinterCfgSite ---------------------------------------------------------------------
    void UpdateAllViews() override { UpdateAllViews(kHintAll); }
    QString ReportPathName() const override { return GetPathName(); }
    QString ReportTitle() const override { return GetTitle(); }
    void PageSetupDone(const CPageSetupState& before, const CPageSetupState& after) override;

    // ---- What tests replace ------------------------------------------------------------------
    // The present moment (dates, automatic names).
    using Clock = std::function<QDateTime()>;
    void SetClock(Clock clock) { m_clock = std::move(clock); }
    // Every storage a save writes passes through the filter first (to make writes fail).
    using StorageFilter = std::function<ComPtr<IStorage>(IStorage*)>;
    void SetSaveStorageFilter(StorageFilter filter) { m_saveFilter = std::move(filter); }
    // Runs the open and save dialogs; answers QDialog::Accepted or Rejected.
    using FileDialogRunner = std::function<int(QFileDialog& dialog)>;
    void SetFileDialogRunner(FileDialogRunner runner) { m_runFileDialog = std::move(runner); }
    // The version record's library version (empty: none, and a new report fails).
    using VersionSource = std::function<bool(Spectrum::CVersionInfo&)>;
    void SetVersionSource(VersionSource source) { m_versionSource = std::move(source); }

signals:
    void viewsUpdated(int hint, ReportMaker::CRGCntrItem* item);
    // A refusal for the status bar's message pane.
    void statusMessage(const QString& text);
    void objectMenusRequested();

private:
    void StoreContents(CArchive& ar, IStorage* root, const QString& path);
    void ReadContents(CArchive& ar, IStorage* root, const QString& path, CReportBody& body);
    // The version record of the file; false without one (then nothing is said).
    bool CheckFileVersion(IStorage* root, CReportBody& body);
    // The file's bytes; throws CArchiveException.
    QByteArray BuildFile(const QString& path);
    void TakeOver(CReportBody&& body);
    void RegisterWithModule();
    bool ResetVersionInfo();
    void LoadRegistrySettings();
    void DropUndoHistory();
    QDateTime now() const;
    // The message of id (with a detail after a blank line). Silent mode shows nothing (and the
    // style's default answer comes back) unless always.
    int showMessage(UINT id, UINT style, const QString& detail = {}, bool always = false,
                    const QString& argument = {});
    int runFileDialog(QFileDialog& dialog);
    std::vector<CPage>& pageSet();
    const std::vector<CPage>& pageSet() const;
    void deleteItemsOfPage(CPage& page);
    // What an item on a page gets: the field client, and no context menu of its own for a
    // client's object.
    void prepareItem(CRGCntrItem* item);
    // The report into the working copy's temporary file.
    bool saveAside();

    CReportBody m_report;
    int m_nPrintingPage = 0;
    BOOL m_bPrinting = FALSE;
    BOOL m_bPreview = FALSE;
    bool m_bInternalReopen = false;
    CRGModule* m_pModule = nullptr;
    std::vector<CPage> m_printPages;
    CClientGroups m_groups;
    BOOL m_bMultiPageNotice = TRUE;
    bool m_bSettingsLoaded = false;
    bool m_bTableTooSmall = false;
    std::unique_ptr<CWorkingCopy> m_workingCopy;

    Clock m_clock;
    StorageFilter m_saveFilter;
    FileDialogRunner m_runFileDialog;
    VersionSource m_versionSource;
};

} // namespace ReportMaker
