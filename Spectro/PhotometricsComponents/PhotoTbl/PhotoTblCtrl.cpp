// The table control: window, grid layout, creation and placement of columns.
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"

#include "Common/TevGrid/CellControls.h"
#include "Common/TevUtil/MessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnStyle.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/ExcludeColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/IntlFloatCtrl.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/NumberColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblStrings.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/SampleIdColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TextColumns.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TitleStrip.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QResizeEvent>

namespace PhotoTbl {

using TevGrid::CGXRange;
using TevGrid::CGXStyle;
using TevGrid::ROWCOL;

// Keeps the lock state it found, so locks can nest: an inner one finds TRUE and puts TRUE back,
// and only the outermost, which found FALSE, redraws.
CPhotoTblCtrl::ChangeLock::ChangeLock(CPhotoTblCtrl& table) : m_table(table)
{
    if (!table.EntryState().m_bViewFrozen && table.Grid()) {
        m_previous = table.Grid()->LockUpdate(TRUE);
        m_held = true;
    }
}

CPhotoTblCtrl::ChangeLock::~ChangeLock()
{
    // m_held stays false when the view was frozen or had no grid at the start, and then the lock
    // state is left alone. The grid is asked for again rather than kept.
    if (m_held && m_table.Grid()) {
        m_table.Grid()->LockUpdate(m_previous);
        if (!m_previous)
            m_table.Grid()->Redraw();
    }
}

CPhotoTblCtrl::CPhotoTblCtrl(short tableKind, QWidget* parent) : m_nTableKind(tableKind)
{
    if (parent)
        setParent(parent);
    auto helper = std::make_unique<TevGrid::CTevPrintHelper>();
    // The plain pointer is taken before ownership moves to the control base, because OnCreate
    // needs the helper again to hand it the grid.
    m_pPrintHelper = helper.get();
    m_pPrintHelper->SetFitColumns(true);
    SetPrintHelper(std::move(helper));
    Storage().ResetSaveState();
    // 350 × 250 pixels at the screen's resolution.
    const QSize ppi = GetLogPixels(nullptr);
    // The extent is in hundredths of a millimetre, 2540 to the inch. At 96 pixels per inch the
    // width is 350 * 2540 / 96 = 9260 and the height 6614; multiplying first keeps the integer
    // division from losing more than the last unit.
    SetExtent(QSize(350 * 2540 / ppi.width(), 250 * 2540 / ppi.height()));
}

// Runs while m_parts is itself being built. A part's constructor may keep the reference, but must
// not reach another part through the table, as that part may not exist yet. The model and the view
// are declared earlier and are ready.
CPhotoTblCtrl::InstallableParts::InstallableParts(CPhotoTblCtrl& table)
    : placement(std::make_unique<CTableColumnPlacement>(table)),
      automation(std::make_unique<CTableAutomation>(table)),
      equations(std::make_unique<CTableEquations>(table)),
      sampleRows(std::make_unique<CTableSampleRows>(table)),
      rowOperations(std::make_unique<CTableRowOperations>(table)),
      repeatRows(std::make_unique<CTableRepeatRows>(table)),
      rowSequence(std::make_unique<CTableRowSequence>(table)),
      userEntry(std::make_unique<CTableUserEntry>(table)), blanks(std::make_unique<CTableBlanks>(table)),
      undo(std::make_unique<CTableUndo>(table)), storage(std::make_unique<CTableStorage>(table)),
      history(std::make_unique<CTableHistory>(table)), words(std::make_unique<CTableWords>(table)),
      presentation(std::make_unique<CTablePresentation>(table))
{
}

CPhotoTblCtrl::~CPhotoTblCtrl()
{
    // An open cell editor would otherwise store its text into this half-destroyed table when the
    // window closing takes its focus away.
    if (Grid())
        Grid()->DiscardOpenEditor();
    // The undo list outlives a closed document; its tasks must not reach a table that is gone.
    RemoveAllUndoRedoTasks();
    // Both column sets are released in the destructor's body, while the storage and placement
    // parts that do the work still exist; the members go only after it.
    m_parts.storage->PendingColumns().clear();
    Placement().DeleteAllColumns();
}

QString GetControlNameText()
{
    return tableString(IDS_CONTROL_NAME);
}

// ---- window ----

int CPhotoTblCtrl::OnCreate()
{
    if (m_created)
        return Grid() ? 0 : -1;
    // Set before the work starts, so a call arriving meanwhile does not build a second time. After
    // a failed grid creation, later calls answer -1 without another try.
    m_created = true;
    m_dwClipOps = TevOcx::OcxCopy | TevOcx::OcxPaste | TevOcx::OcxSelectAll;
    m_parts.userEntry->ReadGLPSetting();
    if (CreateGrid(TRUE) != 0)
        return -1;
    m_pPrintHelper->SetGrid(Grid());
    if (m_parts.storage->ColumnsPending()) {
        m_parts.storage->PlacePendingLoad();
    } else {
        m_parts.rowOperations->ResetTable();
    }
    // Cleared last, so whatever either branch calls runs before the flag drops.
    EntryState().m_bCreating = 0;
    return 0;
}

LONG CPhotoTblCtrl::SetCtrlStartRow(TevOcx::CDC& dc, LONG row)
{
    // Returns at once when creation already ran, so each printing step can call it without regard
    // to order.
    OnCreate();
    return CTevOleControl::SetCtrlStartRow(dc, row);
}

LONG CPhotoTblCtrl::GetCtrlRemainingLength(TevOcx::CDC& dc, LONG* remaining)
{
    OnCreate();
    return CTevOleControl::GetCtrlRemainingLength(dc, remaining);
}

LONG CPhotoTblCtrl::SetCtrlPrintRange(TevOcx::CDC& dc)
{
    OnCreate();
    // A grid wider than its rectangle is drawn smaller, which lets more rows fit.
    ApplyColumnLayout(*this);
    return CTevOleControl::SetCtrlPrintRange(dc);
}

LONG CPhotoTblCtrl::GetCtrlPrintRange(LONG& first, LONG& last)
{
    OnCreate();
    return CTevOleControl::GetCtrlPrintRange(first, last);
}

// With create FALSE no grid is made, but an existing one still gets its settings, row and column
// counts again. Calling it with TRUE on an existing grid does the same.
int CPhotoTblCtrl::CreateGrid(BOOL create)
{
    if (create && !Grid()) {
        auto* grid = new CTblGrid(*this, this);
        grid->setObjectName(QStringLiteral("TblGrid"));
        // The lower bound matters when the control is shorter than the title strip: 20 high with a
        // strip of 30 gives height 0, not -10.
        grid->setGeometry(QRect(0, GridTopOffset(), width(), std::max(0, height() - GridTopOffset())));
        // Must precede the calls below, because Grid() answers the pointer held by the view.
        m_view.SetGrid(grid);
        Grid()->Initialize();
        Grid()->RegisterBitmapControls();
        Grid()->RegisterControl(kCellNumberEdit, std::make_unique<CIntlFloatCtrl>(Grid()));
        // A press on a column header selects nothing; the last grid column keeps its width.
        Grid()->horizontalHeader()->setSectionsClickable(false);
        Grid()->show();
    }
    if (!Grid()) {
        TevUtil::Message m;
        m.text = tableString(IDS_GRID_CREATE_FAILED);
        m.id = IDS_GRID_CREATE_FAILED;
        TevUtil::messageService().show(m);
        return 1;
    }
    Grid()->SetKeepFontOutOfStorage(SaveState().m_bDontSerializeFont);
    Grid()->SetEntryRowCount(EntryState().m_nGridRows);
    Grid()->ResetColumnTypeMap(m_parts.storage->GetMaxColumns());
    Grid()->SetEnterDirection(m_parts.storage->EnterDirection());

    Grid()->SetRowCount(ROWCOL(EntryState().m_nGridRows));
    Grid()->SetColCount(ROWCOL(m_parts.storage->GetMaxColumns()));
    // Taken after the row and column counts are set, so the view measures the grid at its new
    // size.
    m_view.TakeGridMetrics();
    // The seven default columns occupy 1 to 7; the spare ones stay hidden until used.
    Grid()->HideCols(8, Grid()->GetColCount());
    // Header sections count from 0, so index 99 exists only with at least 100 of them.
    if (Grid()->GetColCount() >= 100)
        Grid()->horizontalHeader()->setSectionResizeMode(99, QHeaderView::Fixed);
    return 0;
}

void CPhotoTblCtrl::DoPropExchange(TevOcx::CPropExchange* px)
{
    px->ExchangeVersion(SaveState().m_dwPersistVersion, 0x10000);
    CTevOleControl::DoPropExchange(px);
}

void CPhotoTblCtrl::resizeEvent(QResizeEvent* event)
{
    CTevOleControl::resizeEvent(event);
    // Must stay the same rectangle as in CreateGrid. A resize before the grid exists needs no
    // handling, since CreateGrid reads the current size.
    if (Grid())
        Grid()->setGeometry(QRect(0, GridTopOffset(), width(), std::max(0, height() - GridTopOffset())));
}

void CPhotoTblCtrl::showEvent(QShowEvent* event)
{
    CTevOleControl::showEvent(event);
    if (!m_created)
        OnCreate();
}

void CPhotoTblCtrl::OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect&)
{
    if (!Grid() || !dc.painter)
        return;
    // Save and restore hand the painter back to the caller without the clip set here.
    dc.painter->save();
    // The title strip is taken off the top and off the height: a 400 by 300 rectangle with a strip
    // of 30 leaves 400 by 270, starting 30 lower.
    const QRect gridRect(rc.topLeft() + QPoint(0, GridTopOffset()), rc.size() - QSize(0, GridTopOffset()));
    dc.painter->setClipRect(gridRect);
    Grid()->DrawRows(dc.painter, gridRect, 1, Grid()->GetRowCount());
    dc.painter->restore();
}

// ---- IColumnGrid ----

} // namespace PhotoTbl
