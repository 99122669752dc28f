// CRGView: the window in which the user lays out a report page: a white sheet on a grey desk with
// optional grid, margin frame and object borders, the objects of page 0 and the current page, one
// selected object with its tracker, zoom from 10 to 400 % and a position read-out. Object
// rectangles are twips; hit-testing, tracking and in-place windows work in client pixels through
// DocToClient and ClientToDoc. The view never owns an object: the document does.
#pragma once

#include "Report/ReportMaker/MapMode.h"
#include "Report/ReportMaker/RGRectTracker.h"
#include "Report/ReportMaker/RulerBar.h"
#include "Report/ReportMaker/ZoomScrollView.h"

#include "Common/TevUtil/ContextMenu.h"
#include "Container/Interfaces/TEVCommandIds.h"

#include <QMargins>
#include <QPointer>
#include <QSize>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CCmdUI;
class QMenu;
class QAction;
class QDialog;
class QListWidget;
class QKeyEvent;
class QMimeData;
class QPaintDevice;
class QPainter;
class QUrl;
class QWidget;
class CDialog;
struct IDispatch;
struct VARIANT;

namespace TevUtil {
class CTevUndoRedoTask;
}

namespace ReportMaker {

class CRGChildFrame;
class CRGCntrItem;
class CRGDoc;
class CRGRulerClient;
class CReportMakerPreviewView;
struct CPrintJob;

// The view's commands.
enum : UINT {
    ID_OBJECT_BORDERS = 30782,
    ID_GRID = 30780,
    ID_MARGINS = 30779,
    ID_RULERS = 30775,
    ID_CANCEL_EDIT = 30768,
    ID_POSITION_PANE = 30742,
    ID_MENU_OCX_POPUP = 30547,
    ID_MENU_VIEW_POPUP = 30548,
    ID_MODULE_MENU = 30556,
    ID_CONTEXT_MENU = 30554,
    ID_INSERT_OBJECT = 57856,
    IDS_CREATE_FAILED = 30702,   // "Failed to create object.  Make sure the object is entered in ..."
    IDS_OBJECT_ORDER = 30524,    // "O&bject Order"
    IDS_INSERT_OBJECT = 30910,   // "Insert O&bject"
    IDS_FOREIGN_OBJECT = 30919,  // objects of other programs cannot be embedded here
    IDS_INSERTABLE_NOTE = 30920, // the Insert Object dialog's line about other programs
    // The context-menu provider's commands (prompts under the same ids).
    ID_CTX_DELETE = 42000,
    ID_CTX_PROPERTIES = 42001,
    ID_CTX_BRING_TO_FRONT = 42002,
    ID_CTX_BRING_FORWARD = 42003,
    ID_CTX_SEND_TO_BACK = 42004,
    ID_CTX_SEND_BACKWARD = 42005,
    ID_CTX_CUT = 42006,
    ID_CTX_COPY = 42007,
    ID_SHOW_PROPERTIES = 30783,
    ID_OLE_OBJECT_PROPERTIES = 57860,
    IDS_OBJECT_PROPERTIES = 30791, // "%s Properties"
    IDC_LINK_PANE = 1001,          // the link pane's window
    ID_PREVIEW_AND_CLOSE = 30926,  // preview, then close or hand back the window
};

// The MIME type of the report object's own record on the clipboard.
ORVEXA_EXPORT QString ReportObjectMimeType();
// Whether a dropped file list may become text objects: every file's extension (what follows the
// first "." of the file's name, lower-cased) is "txt"; an empty list is accepted.
ORVEXA_EXPORT bool CanInsertDroppedFiles(const QList<QUrl>& files);
// The classes that the Insert Object dialog offers: those marked "Insertable" under the classes
// root, with their names, sorted by name.
struct CInsertableClass {
    CLSID clsid;
    QString name;
};
ORVEXA_EXPORT std::vector<CInsertableClass> InsertableClasses();

// Zoom codes of SetZoom.
enum : int { kZoomPercent = 50, kZoomWholePage = 51 };

// The border around the paper, in twips.
inline constexpr int kPageBorder = 360;

// The positions k x spacing after `from` (k = 1, 2, ...) that lie before `to`; none for a spacing
// of 0 or less. The grid's lines, never on the paper's edges.
ORVEXA_EXPORT std::vector<int> GridLinePositions(int from, int to, int spacing);
// The position pane's text of a point in twips (units 0 inches, else millimetres).
ORVEXA_EXPORT QString PositionText(QPoint twips, int units);

class CRGView;

// The layout view's printing: print and print direct, the print preview in the report window, each
// job's preparation, the pages drawn on the printer, the end of a job and of a preview, and what
// follows the output of a report that the module showed for a client. A part of the view, with the
// state of the job and the preview it runs; it reaches the view through the view's public members.
class ORVEXA_EXPORT CRGViewPrinting {
public:
    CRGViewPrinting(CRGView& view, CRGDoc* document) : m_view(view), m_pDoc(document) {}
    CRGViewPrinting(const CRGViewPrinting&) = delete;
    CRGViewPrinting& operator=(const CRGViewPrinting&) = delete;

    // Print (with the print dialog) and print direct (without it); needs the print right.
    void OnFilePrint(bool direct = false);
    // Whether the last print job wrote all its pages.
    bool LastPrintSucceeded() const { return m_bLastPrintOk; }
    // Where the last print went: the PDF file written, or the printer's name; empty when none began.
    QString LastPrintTarget() const { return m_lastPrintTarget; }
    // Print preview (57609), or with the preview-and-close mark (30926): the preview takes the
    // view's place in the report window. FALSE when no preview is shown.
    BOOL OnFilePrintPreview(UINT command);
    // A job's preparation: the print copy for the job's printer, the page count, the print dialog
    // (not for a preview or a direct job). FALSE: the job does not start and nothing is left over.
    BOOL OnPreparePrinting(CPrintJob& job);
    void OnBeginPrinting(CPrintJob& job);
    // One page of the print copy (page 0's objects, then the page's): painter draws on printer
    // (or on a preview of it) with the paper's corner at (0, 0), in the printer's pixels.
    void OnPrint(QPainter& painter, QPaintDevice& printer, int page);
    void OnEndPrinting(CPrintJob& job);
    // The preview has gone: the report window gets back what it hid.
    void OnEndPrintPreview();
    // After the output of a report shown for a module: the user's report comes back and the window
    // closes or is handed back. Queued after the job or preview.
    void OnAfterOutput();
    CReportMakerPreviewView* previewView() const;
    // The preview's Print: the preview closes, and the print that follows ends the output.
    void SetPrintFromPreview(bool on) { m_bPrintFromPreview = on; }
    bool printFromPreview() const { return m_bPrintFromPreview; }
    bool previewAndClose() const { return m_bPreviewAndClose; }
    // What ends a report shown for a module: the window closes again (closeWindow), and the
    // window that was active comes back (maximised when it was).
    void SetShowReportTarget(bool closeWindow, QWidget* reactivate, bool maximized);

private:
    bool printPages(CPrintJob& job);
    void restoreAfterPreview();
    void postAfterOutput();

    CRGView& m_view;
    CRGDoc* m_pDoc;
    bool m_bPrintFromPreview = false;
    bool m_bLastPrintOk = false;
    QString m_lastPrintTarget;
    bool m_bPreviewAndClose = false;
    bool m_bCloseWindow = false;
    QPointer<QWidget> m_reactivate;
    bool m_bReactivateMaximized = false;
    bool m_bRestoreStyleBar = false;
    bool m_bRestoreObjectBar = false;
    bool m_bRestoreToolBar = false;
    bool m_bPreviewHidden = false; // what the preview hid is still hidden
    bool m_bSheetHiddenForPreview = false;
    QPointer<CReportMakerPreviewView> m_preview;
};

// The layout view's link pane: the selection's link pane control in the pinned property sheet,
// kept in step with the selection, and what the pane's events do to the selection. A part of the
// view, with the pane it made; it reaches the view through the view's public members.
class ORVEXA_EXPORT CRGViewLinkPane {
public:
    CRGViewLinkPane(CRGView& view, CRGDoc* document) : m_view(view), m_pDoc(document) {}
    CRGViewLinkPane(const CRGViewLinkPane&) = delete;
    CRGViewLinkPane& operator=(const CRGViewLinkPane&) = delete;

    // Makes the selection's link pane anew and shows its pages and the object's in the pinned
    // sheet: show (a user's command) opens the sheet and gives it the keys, else only a shown
    // sheet is refreshed and the keys stay in the view. Without the modify right the sheet is
    // emptied.
    void UpdateLinkPane(BOOL show);
    // The selection's place (or the rectangle, twips) into the link pane; the rectangle only
    // while the pinned sheet is shown.
    void PushSelectionToLinkPane();
    void PushRectToLinkPane(const CTrackRect* twips);
    QWidget* LinkPaneWindow() const { return m_linkPaneWindow; }
    IUnknown* LinkPaneControl() const { return m_linkPane.get(); }
    // What the link pane's events do to the selection.
    void OnLinkPrintEveryChanged(BOOL printEvery);
    void OnLinkSizeChanged(double top, double left, double height, double width);
    void OnLinkDataFileLink();
    void OnLinkFontChanged(IDispatch* font);
    void OnLinkResolveLinks();
    void OnLinkSelectionChanged(const VARIANT& data, const VARIANT& link);
    // The link pane of the selection: its control and its window (a hidden child of the view).
    void destroyLinkPane();

private:
    void fillPinnedSheet(BOOL show);

    CRGView& m_view;
    CRGDoc* m_pDoc;
    ComPtr<IUnknown> m_linkPane;
    QPointer<QWidget> m_linkPaneWindow;
};

class ORVEXA_EXPORT CRGView : public CZoomScrollView {
    Q_OBJECT
public:
    // The densities come from the screen unless given (tests give them).
    explicit CRGView(CRGDoc* document, QWidget* parent = nullptr, int densityX = 0, int densityY = 0);
    ~CRGView() override;

    CRGDoc* GetDocument() const { return m_pDoc; }
    // The frame when the view lives in the report child frame.
    CRGChildFrame* GetChildFrame() const;
    void OnInitialUpdate();
    // hint as CRGDoc's viewsUpdated.
    void OnUpdate(int hint, CRGCntrItem* item);

    // Geometry (twips <-> client pixels; zoom and scroll applied).
    CTrackRect DocToClient(const CTrackRect& twips) const;
    CTrackRect ClientToDoc(const CTrackRect& pixels) const;
    QPoint ClientToDoc(QPoint pixels) const;
    // Twips to the logical pixels of a zoomed painter (no zoom, no scroll).
    CTrackRect DocToLogical(const CTrackRect& twips) const;
    void UpdatePageGeometry();
    // A new object's rectangle (twips) moved where the user works, its size kept: below the
    // selected object while that stays on the paper, else at the insertion point, else inside the
    // margins where the user sees the page (by the margins and the vertical scroll).
    void PlaceNewItemRect(CTrackRect& twips) const;
    // The insertion point (twips): set by a click on the page where there is no object.
    void SetInsertionPoint(std::optional<QPoint> twips);
    std::optional<QPoint> InsertionPoint() const { return m_caret; }
    // The step (twips) of the keys that move and size by a step one sees: the grid spacing while
    // snapping to the grid, else 1/16 inch (inches) or 1 mm (millimetres).
    int KeyStepTwips() const;
    const CTrackRect& pageRect() const { return m_pageRect; }
    QSize totalSize() const { return m_totalSize; }
    const CMapMode& mapMode() const { return m_map; }
    float zoomCopy() const { return m_zoom; }

    // Selection and hit-testing.
    CRGCntrItem* ObjectAt(QPoint client) const;
    CRGCntrItem* GetSelection() const { return m_pSelection; }
    BOOL IsSelected(const CRGCntrItem* item) const { return item && item == m_pSelection; }
    void SetSelection(CRGCntrItem* item);
    void DeselectAll();
    void SetupTracker(CRGCntrItem* item, CRGRectTracker& tracker, const QPoint* point) const;
    // The grid's phase in client pixels for the tracker's snapping.
    void GetGridPhase(double* x, double* y) const;
    // The grid spacing in client pixels at the current zoom.
    double GridSpacingPixels() const;

    // Zoom (the style bar's services).
    void SetZoom(int percent, int code);
    int GetZoomPercent() const;
    void SetDetail(int mode);
    int GetDetail() const;

    // In-place activation: the object's own window over its rectangle, with the focus.
    BOOL ActivateInPlace(CRGCntrItem* item);
    void DeactivateInPlace();
    CRGCntrItem* GetInPlaceItem() const { return m_pInPlace; }

    // Status texts: pane 0 is the message pane.
    void ShowStatusText(const QString& text, UINT pane);
    void ShowStatusMessage(UINT stringId, UINT pane);

    // The view's commands; false for ids it does not know.
    bool OnCommand(UINT id);
    bool OnUpdateCommand(UINT id, CCmdUI* ui);

    // The pop-up menus (object menu, view menu); built on first use.
    QMenu* ObjectPopup();
    QMenu* ViewPopup();
    // "Insert O&bject": the report generator's own objects, a pop-up per client group that has
    // printable items (the last group first) and "&Object...", put in place of the placeholder
    // 30918 in the view pop-up and in the shared menu. FALSE when there was nothing to replace.
    BOOL BuildObjectMenus();
    QMenu* ModuleMenu() const { return m_moduleMenu; }

    // ---- Putting objects on the page and taking them off -------------------------------------
    // The tool-box entry's object (30800 + index) on page 0 (allPages) or the current page;
    // null, with message 30702 unless silent, when it cannot be made.
    CRGCntrItem* InsertToolObject(UINT id, BOOL allPages);
    // A linked text field of the report generator's own group with the field named by the
    // string id; FALSE when the field cannot be set.
    BOOL InsertReportField(UINT nameId, BOOL allPages);
    // A text line across the page inside the margins, on every page.
    CRGCntrItem* InsertHeaderFooter(bool footer);
    // The Insert Object dialog's choice (the runner answers the chosen class; tests choose).
    using InsertObjectRunner = std::function<bool(QDialog& dialog, CLSID* chosen)>;
    void SetInsertObjectRunner(InsertObjectRunner runner) { m_runInsertObject = std::move(runner); }
    CRGCntrItem* OnInsertObject();
    // Deletes the selection; the undo step keeps the object.
    void DeleteSelection();
    // The object off its page and out of the report, handed to the caller (an undo step); and
    // back again on its page at its slot, selected. Moving or sizing an object to a rectangle.
    std::unique_ptr<CRGCntrItem> TakeItemOff(CRGCntrItem* item);
    CRGCntrItem* PutItemBack(std::unique_ptr<CRGCntrItem> item, int page, int slot);
    void MoveItemTo(CRGCntrItem* item, const CTrackRect& twips);
    // Restacks the selection on its page.
    BOOL OrderSelection(UINT command);
    BOOL CopyToClipboard();
    CRGCntrItem* OnPaste();
    // Paste Special: the Clipboard's content in the form the user picks from those it can take.
    enum class PasteForm { Object, Text, Picture };
    static std::vector<PasteForm> PasteForms(const QMimeData* data);
    static QString PasteFormName(PasteForm form);
    using PasteSpecialRunner = std::function<bool(QDialog& dialog)>;
    void SetPasteSpecialRunner(PasteSpecialRunner runner) { m_runPasteSpecial = std::move(runner); }
    CRGCntrItem* OnPasteSpecial();
    // An object from dropped data at a point (twips): our object, or text files.
    BOOL PasteDataObject(const QMimeData* data, QPoint twips);
    // Text objects from the dropped ".txt" files, the first at the point (or where a new object
    // goes), each further one below the one before.
    BOOL InsertDroppedFiles(const QMimeData* data, const QPoint* twips);
    // The object's caption, else "Object".
    static QString GetDefaultObjectName(IUnknown* object);
    // The object's client fills it with the data its link names (what a print shows); false
    // without a link or a client that links it.
    bool ShowLinkedData(CRGCntrItem* item);
    // Takes the object's extent as the item's size (not while it is active in place).
    void UpdateFromServerExtent(CRGCntrItem* item);
    // The feedback rectangle of a drag in progress (client pixels); empty when none is shown.
    QRect DragFeedback() const { return m_dragFeedback; }

    // ---- The context-menu provider of the objects' own menus ---------------------------------
    ITevContextMenu* ContextMenuProvider() const;
    BOOL RegisterContextMenuWith(CRGCntrItem* item);
    BOOL RevokeContextMenuFrom(CRGCntrItem* item);
    // Runs a provider command for the selection (42000 to 42007) once the caller has returned;
    // false when refused.
    bool RunContextCommand(UINT command);

    // ---- Properties: the link pane in the pinned sheet, settings, the file's properties -----
    // The link pane part: the selection's link pane and what its events do.
    CRGViewLinkPane& linkPane() { return m_linkPanePart; }
    // The settings sheet; OK hands an undo step to the frame, sets the report and the registry.
    void OnSettings();
    void OnFileProperties();
    // ---- Rulers --------------------------------------------------------------------------------
    // The rulers go into the view's margins above and left of its drawing area; the view feeds
    // them whenever it paints.
    void SetRulers(CRulerBar* horizontal, CRulerBar* vertical);
    void ShowRulers(BOOL show);
    void UpdateRulers();
    CRulerBar* horizontalRuler() const { return m_hRuler; }
    CRulerBar* verticalRuler() const { return m_vRuler; }
    CRGRulerClient* rulerClient() const { return m_rulerClient.get(); }

    // ---- Printing and preview ------------------------------------------------------------------
    // The printing part: print, preview and what follows them.
    CRGViewPrinting& printing() { return m_printing; }

    // What the parts ask of the view's editing.
    // The item's rectangle in twips.
    static CTrackRect itemRect(const CRGCntrItem* item);
    void setItemRect(CRGCntrItem* item, const CTrackRect& twips);
    // An undo step for an object moved from before.
    void recordMoved(CRGCntrItem* item, const CTrackRect& before);
    // The paper's size (twips) of the page geometry.
    QSize paperSize() const { return m_paper; }

    // Runs the view's modal dialogs and answers IDOK or IDCANCEL (tests drive them).
    using DialogRunner = std::function<int(CDialog& dialog)>;
    void SetDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }

signals:
    // A status text for the pane with that id (0: the message pane).
    void statusText(const QString& text, UINT pane);
    // The item's link pane should show (forced: open it; else refresh it if it is open).
    void linkPaneRequested(ReportMaker::CRGCntrItem* item, bool forced);

protected:
    bool event(QEvent* event) override;
    void ZoomLevelChanged() override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    // The object active in place keeps the focus.
    void focusInEvent(QFocusEvent* event) override;

private:
    void drawPage(QPainter& painter);
    void drawObjects(QPainter& zoomed, QPainter& device);
    void placeInPlaceWindow();
    bool mayModify();
    void invalidateItem(CRGCntrItem* item);
    // A new object's item of the class, placed where new objects go; null when it cannot be made.
    CRGCntrItem* newItem(REFCLSID clsid);
    // The half-made item goes again; 30702 unless silent.
    void failInsert(CRGCntrItem* item);
    void putOnPage(CRGCntrItem* item, int page);
    void applyLinkDefaults(CRGCntrItem* item);
    // Our object from data; from the clipboard also text or a picture (another program's object
    // is noted in the status bar); null when nothing can be made.
    CRGCntrItem* createFromData(const QMimeData* data, bool fromClipboard);
    CRGCntrItem* createAs(const QMimeData* data, PasteForm form);
    // A pasted item onto the current page (or every page's, when it was one), selected and named.
    CRGCntrItem* placePasted(CRGCntrItem* item);
    // Fills the dialog of Insert Object and Paste Special: the label over its list, what `below`
    // adds under the list, OK and Cancel; activating a row accepts. The list, for its rows.
    static QListWidget* choiceDialog(QDialog& dialog, const QString& name, const QString& title,
                                     const QString& label, const QString& listName, QWidget* below = nullptr);
    bool isBusy() const;
    // Undo steps of the user's edits, handed to the report window's frame.
    void addUndoStep(TevUtil::CTevUndoRedoTask* task);
    void recordAdded(CRGCntrItem* item);
    static bool isTextObject(const CRGCntrItem* item);
    // A new object that its own size carried past the paper's right or bottom edge moves back.
    void keepOnPaper(CRGCntrItem* item) const;
    // A key typed on a selected text object opens it and becomes its text; false when it is not.
    bool typeIntoSelection(QKeyEvent* event);
    Qt::DropAction dragEffect(const QMimeData* data, Qt::KeyboardModifiers keys, QPoint point);
    void clearDragFeedback();
    void replacePlaceholder(QMenu* menu);
    bool runContextCommandNow(UINT command);
    // A pop-up's item: the frame's command when the view has one, else the view's.
    void runMenuCommand(QAction* action);

    CRGDoc* m_pDoc = nullptr;
    CMapMode m_map;
    float m_zoom = 1.0f;
    CRGCntrItem* m_pSelection = nullptr;
    CRGCntrItem* m_pInPlace = nullptr;
    QPointer<QWidget> m_inPlaceWindow;
    CRGRectTracker m_tracker; // the drag in progress
    bool m_bDragging = false;
    CTrackRect m_dragStart;        // the dragged object's rectangle before (twips)
    std::optional<QPoint> m_caret; // the insertion point (twips)
    QSize m_totalSize{12960, 16560};
    CTrackRect m_pageRect{360, 360, 12600, 16200};
    QPoint m_border{kPageBorder, kPageBorder};
    QSize m_paper{12240, 15840};
    QMargins m_margins{360, 360, 360, 360};
    int m_units = 0;
    QPointer<QMenu> m_objectPopup;
    QPointer<QMenu> m_viewPopup;
    QPointer<QMenu> m_moduleMenu;
    bool m_bPromptOnFieldInsert = true;
    InsertObjectRunner m_runInsertObject;
    PasteSpecialRunner m_runPasteSpecial;
    class XSwdContextMenu;
    ComPtr<ITevContextMenu> m_xContextMenu;
    XSwdContextMenu* m_pContextMenu = nullptr; // m_xContextMenu's object
    // The provider forgets the view (controls may still hold it).
    void detachContextMenu();
    // The drag in progress: the object's size and the mouse's offset in it (pixels), the files'
    // verdict, the feedback rectangle and the widget that draws it over the viewport.
    QSize m_dragSize;
    QPoint m_dragOffset;
    bool m_bDragFiles = false;
    Qt::DropAction m_fileEffect = Qt::IgnoreAction;
    QRect m_dragFeedback;
    QPointer<QWidget> m_feedbackOverlay;
    int runDialog(CDialog& dialog);
    QPointer<QObject> m_escapeFilter; // closes the in-place object on Esc
    DialogRunner m_runDialog;
    friend class CRGRulerClient;
    void placeRulers();
    std::unique_ptr<CRGRulerClient> m_rulerClient;
    QPointer<CRulerBar> m_hRuler;
    QPointer<CRulerBar> m_vRuler;
    bool m_bRulersShown = false;
    // Printing and preview.
    CRGViewPrinting m_printing{*this, m_pDoc};
    CRGViewLinkPane m_linkPanePart{*this, m_pDoc};
};

} // namespace ReportMaker
