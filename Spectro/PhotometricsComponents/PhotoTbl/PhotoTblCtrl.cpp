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
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QResizeEvent>

namespace PhotoTbl {

using TevGrid::CGXRange;
using TevGrid::CGXStyle;
using TevGrid::ROWCOL;

namespace {

// What the creating constructors of the column types receive (value type, alignments, read-only)
// and the cell control each type starts with.
struct ColumnClassRow {
    short valueType;
    DWORD vAlign, hAlign;
    BOOL readOnly;
    DWORD control;
};
const ColumnClassRow kColumnClasses[] = {
    /* 0 sample ID     */ {VT_BSTR, kAlignVCenter, kAlignLeft, FALSE, kCellEdit},
    /* 1 type          */ {VT_BSTR, kAlignVCenter, kAlignCenter, TRUE, kCellStatic},
    /* 2 exclude       */ {VT_EMPTY, kAlignVCenter, kAlignCenter, TRUE, kCellBlankBitmap},
    /* 3 date          */ {VT_BSTR, kAlignVCenter, kAlignCenter, TRUE, kCellStatic},
    /* 4 time          */ {VT_BSTR, kAlignVCenter, kAlignCenter, TRUE, kCellStatic},
    /* 5 comments      */ {VT_BSTR, kAlignVCenter, kAlignLeft, FALSE, kCellStatic},
    /* 6 concentration */ {VT_R8, kAlignVCenter, kAlignRight, TRUE, kCellStatic},
    /* 7 wavelength    */ {VT_R8, kAlignVCenter, kAlignRight, FALSE, kCellStatic},
    /* 8 factor        */ {VT_R8, kAlignVCenter, kAlignRight, FALSE, kCellStatic},
    /* 9 equation      */ {VT_R8, kAlignVCenter, kAlignRight, FALSE, kCellStatic},
};

std::unique_ptr<CColumnNode> makeColumn(short type, const QString& formula)
{
    const ColumnClassRow& r = kColumnClasses[type];
    switch (type) {
    case colSampleId:
        return std::make_unique<CSampleIDColNode>(type, r.valueType, 0, r.vAlign, r.hAlign, r.readOnly);
    case colType:
        return std::make_unique<CTypeColNode>(type, r.valueType, 0, r.vAlign, r.hAlign, r.readOnly);
    case colExclude:
        return std::make_unique<CExcludeColNode>(type, r.valueType, 0, r.vAlign, r.hAlign, r.readOnly);
    case colDate:
        return std::make_unique<CDateColNode>(type, r.valueType, 0, r.vAlign, r.hAlign, r.readOnly);
    case colTime:
        return std::make_unique<CTimeColNode>(type, r.valueType, 0, r.vAlign, r.hAlign, r.readOnly);
    case colComments:
        return std::make_unique<CCommentsColNode>(type, r.valueType, 0, r.vAlign, r.hAlign, r.readOnly);
    case colConcentration:
        return std::make_unique<CConcColNode>(type, r.valueType, 0, r.vAlign, r.hAlign, r.readOnly);
    case colWavelength:
        return std::make_unique<CWavelengthColNode>(type, r.valueType, 0, r.vAlign, r.hAlign, r.readOnly);
    case colFactor:
        return std::make_unique<CFactorColNode>(type, r.valueType, 0, r.vAlign, r.hAlign, r.readOnly);
    case colEquation:
        return std::make_unique<CEquationColNode>(type, r.valueType, 0, r.vAlign, r.hAlign, r.readOnly,
                                                  formula, formula);
    default:
        return nullptr;
    }
}

} // namespace

CPhotoTblCtrl::ChangeLock::ChangeLock(CPhotoTblCtrl& table) : m_table(table)
{
    if (!table.EntryState().m_bViewFrozen && table.m_pGrid) {
        m_previous = table.m_pGrid->LockUpdate(TRUE);
        m_held = true;
    }
}

CPhotoTblCtrl::ChangeLock::~ChangeLock()
{
    if (m_held && m_table.Grid()) {
        m_table.Grid()->LockUpdate(m_previous);
        if (!m_previous)
            m_table.Grid()->Redraw();
    }
}

CPhotoTblCtrl::CPhotoTblCtrl(short tableKind, QWidget* parent)
    : CTableView(Model()), CTableAutomation(*this), m_nTableKind(tableKind)
{
    if (parent)
        setParent(parent);
    auto helper = std::make_unique<TevGrid::CTevPrintHelper>();
    m_pPrintHelper = helper.get();
    SetPrintHelper(std::move(helper));
    Storage().ResetSaveState();
    // 350 × 250 pixels at the screen's resolution.
    const QSize ppi = GetLogPixels(nullptr);
    SetExtent(QSize(350 * 2540 / ppi.width(), 250 * 2540 / ppi.height()));
}

CPhotoTblCtrl::~CPhotoTblCtrl()
{
    // An open cell editor would otherwise store its text into this half-destroyed table when the
    // window closing takes its focus away.
    if (m_pGrid)
        m_pGrid->DiscardOpenEditor();
    // The undo list outlives a closed document; its tasks must not reach a table that is gone.
    RemoveAllUndoRedoTasks();
    m_storage.PendingColumns().clear();
    DeleteAllColumns();
}

QString CPhotoTblCtrl::GetControlNameText()
{
    return tableString(IDS_CONTROL_NAME);
}

// ---- window ----

int CPhotoTblCtrl::OnCreate()
{
    if (m_created)
        return m_pGrid ? 0 : -1;
    m_created = true;
    m_dwClipOps = TevOcx::OcxCopy | TevOcx::OcxPaste | TevOcx::OcxSelectAll;
    ReadGLPSetting();
    if (CreateGrid(TRUE) != 0)
        return -1;
    m_pPrintHelper->SetGrid(m_pGrid);
    if (m_storage.ColumnsPending()) {
        placePendingColumns();
    } else {
        ResetTable();
    }
    EntryState().m_bCreating = 0;
    return 0;
}

LONG CPhotoTblCtrl::SetCtrlStartRow(TevOcx::CDC& dc, LONG row)
{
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
    return CTevOleControl::SetCtrlPrintRange(dc);
}

LONG CPhotoTblCtrl::GetCtrlPrintRange(LONG& first, LONG& last)
{
    OnCreate();
    return CTevOleControl::GetCtrlPrintRange(first, last);
}

void CPhotoTblCtrl::placePendingColumns()
{
    ChangeLock lock(*this);
    auto pending = std::move(m_storage.PendingColumns());
    m_storage.PendingColumns().clear();
    for (auto& column : pending) {
        LoadColumnIntoGrid(m_model.AppendColumn(std::move(column)));
    }
    m_storage.SetColumnsPending(FALSE);
    // Grid columns that no stored column took stay hidden until a column is placed there.
    for (ROWCOL col = 1; col <= m_pGrid->GetColCount(); ++col)
        if (m_pGrid->GetColumnTypeAt(int(col)) == -1)
            m_pGrid->HideCols(col, col);
}

void CPhotoTblCtrl::SetPendingColumns(std::vector<std::unique_ptr<CColumnNode>> columns)
{
    m_storage.PendingColumns() = std::move(columns);
    m_storage.SetColumnsPending(!m_storage.PendingColumns().empty());
}

int CPhotoTblCtrl::CreateGrid(BOOL create)
{
    if (create && !m_pGrid) {
        auto* grid = new CTblGrid(*this, this);
        grid->setObjectName(QStringLiteral("TblGrid"));
        grid->setGeometry(QRect(0, GridTopOffset(), width(), std::max(0, height() - GridTopOffset())));
        m_pGrid = grid;
        m_pGrid->Initialize();
        m_pGrid->RegisterBitmapControls();
        m_pGrid->RegisterControl(kCellNumberEdit, std::make_unique<CIntlFloatCtrl>(m_pGrid));
        // A press on a column header selects nothing; the last grid column keeps its width.
        m_pGrid->horizontalHeader()->setSectionsClickable(false);
        m_pGrid->show();
    }
    if (!m_pGrid) {
        TevUtil::Message m;
        m.text = tableString(IDS_GRID_CREATE_FAILED);
        m.id = IDS_GRID_CREATE_FAILED;
        TevUtil::messageService().show(m);
        return 1;
    }
    m_pGrid->SetKeepFontOutOfStorage(SaveState().m_bDontSerializeFont);
    m_pGrid->SetEntryRowCount(EntryState().m_nGridRows);
    m_pGrid->ResetColumnTypeMap(m_storage.GetMaxColumns());
    m_pGrid->SetEnterDirection(m_storage.EnterDirection());

    const QFontMetrics metrics(m_pGrid->font());
    m_nCharWidth = short(metrics.averageCharWidth());
    m_nSecondMetric = short(metrics.height());
    m_pGrid->SetRowCount(ROWCOL(EntryState().m_nGridRows));
    m_pGrid->SetColCount(ROWCOL(m_storage.GetMaxColumns()));
    m_nDefaultColWidth = short(m_pGrid->GetDefaultColWidth());
    m_nDefaultRowHeight = short(m_pGrid->GetDefaultRowHeight());
    m_nRowHeight = short(m_nDefaultRowHeight + m_nDefaultRowHeight / 4);
    m_pGrid->SetRowHeight(0, m_pGrid->GetRowCount(), m_nRowHeight);
    m_pGrid->SetRowHeightValue(m_nRowHeight);
    // The seven default columns occupy 1 to 7; the spare ones stay hidden until used.
    m_pGrid->HideCols(8, m_pGrid->GetColCount());
    if (m_pGrid->GetColCount() >= 100)
        m_pGrid->horizontalHeader()->setSectionResizeMode(99, QHeaderView::Fixed);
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
    if (m_pGrid)
        m_pGrid->setGeometry(QRect(0, GridTopOffset(), width(), std::max(0, height() - GridTopOffset())));
}

void CPhotoTblCtrl::showEvent(QShowEvent* event)
{
    CTevOleControl::showEvent(event);
    if (!m_created)
        OnCreate();
}

void CPhotoTblCtrl::OnDraw(TevOcx::CDC& dc, const QRect& rc, const QRect&)
{
    if (!m_pGrid || !dc.painter)
        return;
    dc.painter->save();
    const QRect gridRect(rc.topLeft() + QPoint(0, GridTopOffset()), rc.size() - QSize(0, GridTopOffset()));
    dc.painter->setClipRect(gridRect);
    m_pGrid->DrawRows(dc.painter, gridRect, 1, m_pGrid->GetRowCount());
    dc.painter->restore();
}

void CPhotoTblCtrl::ResetTableState()
{
    EntryState().m_nNewSampleIdA = 0;
    EntryState().m_nNewSampleIdB = 0;
    RepeatState().m_nRepetitionCount = 0;
    RepeatState().m_nCurrentRepeat = 1;
    RepeatState().m_strCurrentRepeatSample.clear();
    EntryState().m_nExcludeResult = 0;
    EntryState().m_nReadPosition = 0;
    EntryState().m_nDataAcquireMode = 1;
    Blanks().ResetBlanks();
    if (m_pGrid && m_pGrid->GetRowCount() > 1)
        m_pGrid->CGXGridCore::RemoveRows(2, m_pGrid->GetRowCount());
    RemoveAllUndoRedoTasks();
}

BOOL CPhotoTblCtrl::ResetTable()
{
    ResetTableState();
    return CreateDefaultColumns();
}

void CPhotoTblCtrl::DeleteAllColumns()
{
    m_model.Columns().clear();
}

// ---- column creation ----

short CPhotoTblCtrl::ComputeColumnWidth(const QString& name, short type) const
{
    short w = short((name.size() + 1) * m_nCharWidth);
    if (w <= m_nDefaultColWidth)
        w = m_nDefaultColWidth;
    switch (type) {
    case colSampleId:
        return short(w + w / 10);
    case colType:
    case colDate:
    case colTime:
        return short(w + w / 4);
    case colExclude:
        return short(w / 2);
    case colComments:
        return short(2 * w + w / 4);
    default:
        return w;
    }
}

void CPhotoTblCtrl::ApplyColumnStyle(CGXStyle& style, const CColumnNode& column) const
{
    if (column.m_nColumnType > colEquation)
        return;
    style.ChangeStyle(ColumnCellStyle(column));
}

int CPhotoTblCtrl::CreateColumn(short type, BOOL show, const QString& name, const QString& text)
{
    if (short(m_model.Columns().size()) >= m_storage.GetMaxColumns()) {
        TevUtil::Message m;
        m.text = tableString(IDS_NO_MORE_COLUMNS);
        m.id = IDS_NO_MORE_COLUMNS;
        TevUtil::messageService().show(m);
        return 1;
    }
    if (type < colSampleId || type > colEquation)
        return 0;
    // A table made but never shown (the SEP table behind the sample table) has no grid yet: its
    // first column makes it, as showing it would have.
    if (!m_created && OnCreate() != 0)
        return 0;
    PurgeDeletedColumn(name);
    ResetUndoState();
    try {
        ChangeLock lock(*this);
        const QString formula = text.isEmpty() ? tableString(IDS_UNKNOWN_FORMULA) : text;
        std::unique_ptr<CColumnNode> column = makeColumn(type, formula);
        if (!column)
            throw CTableError();
        column->m_dwCellControl = kColumnClasses[type].control;
        if (type == colSampleId)
            column->m_nMaxTextLength = 55;
        else if (type == colComments)
            column->m_nMaxTextLength = 256;
        if (type == colWavelength || type == colFactor || type == colEquation) {
            if (!name.isEmpty()) {
                column->m_strName = name;
            } else {
                const int standing =
                    m_pGrid ? m_pGrid->CountColumnsOfType(type, 1, m_storage.GetMaxColumns() + 1) : 0;
                if (standing >= 1)
                    column->m_strName += QLatin1Char(' ') + QString::number(standing);
            }
            EntryState().m_bTableEmpty = FALSE;
        }
        column->m_bShown = show;
        column->m_nWidth = ComputeColumnWidth(column->m_strName, type);
        column->m_nDecimals = EntryState().m_nDigitFormat;
        const CGXStyle style = ColumnCellStyle(*column);
        const QString columnName = column->m_strName;
        if (!InsertColumnNode(std::move(column), style, FALSE))
            throw CTableError();
        if (!show)
            HideColumnByName(columnName);
        NotifyPagesChanged();
        MarkModified();
    } catch (const CTableError&) {
        ReportTableFailure(QStringLiteral("Table: CreateColumn()."));
        return 0;
    }
    update();
    return 1;
}

BOOL CPhotoTblCtrl::CreateDefaultColumns()
{
    BOOL ok = TRUE;
    for (short type = colSampleId; type <= colConcentration; ++type)
        ok = CreateColumn(type, TRUE, QString(), QString()) && ok;
    if (m_pGrid) {
        m_pGrid->SetColWidth(0, 0, 42);
        m_pGrid->Redraw();
    }
    EntryState().m_bTableEmpty = FALSE;
    EntryState().m_bHasRowData = FALSE;
    EntryState().m_bHaveMeasurement = FALSE;
    EntryState().m_bInstrumentReading = FALSE;
    EntryState().m_bAutoFillActive = FALSE;
    return ok;
}

BOOL CPhotoTblCtrl::InsertColumnNode(std::unique_ptr<CColumnNode> owned, const CGXStyle& style,
                                     BOOL keepPosition)
{
    if (!m_pGrid || !owned)
        throw CTableError();
    CColumnNode& column = m_model.AppendColumn(std::move(owned));

    const int col = m_pGrid->PlaceColumn(column, keepPosition);
    if (col < 1 || ROWCOL(col) > m_pGrid->GetColCount()) {
        // A column without a place does not stay in the list.
        m_model.Columns().pop_back();
        throw CTableError();
    }
    if (!keepPosition) {
        const int free = m_pGrid->GetUsedColumnCount();
        if (col < free) {
            m_pGrid->MoveCols(ROWCOL(free), ROWCOL(free), ROWCOL(col));
        }
    }
    column.m_nTablePos = short(col);
    m_pGrid->SetValueRange(CGXRange(0, ROWCOL(col)), column.m_strName);
    short width = column.m_nWidth;
    if (keepPosition && width == 0)
        width = ComputeColumnWidth(column.m_strName, column.m_nColumnType);
    m_pGrid->SetColWidth(ROWCOL(col), ROWCOL(col), width);
    if (m_pGrid->IsColHidden(ROWCOL(col)))
        m_pGrid->HideCols(ROWCOL(col), ROWCOL(col), FALSE);
    const ROWCOL rows = m_pGrid->GetRowCount();
    if (rows > 0) {
        const BOOL wasReadOnly = m_pGrid->IsReadOnly();
        m_pGrid->SetReadOnly(FALSE);
        m_pGrid->SetStyleRange(CGXRange(1, ROWCOL(col), rows, ROWCOL(col)), style);
        if (rows > 1)
            m_pGrid->SetValueRange(CGXRange(1, ROWCOL(col), rows - 1, ROWCOL(col)), QString());
        m_pGrid->SetReadOnly(wasReadOnly);
    }
    if (!keepPosition)
        ReOrderColTblPositions();
    return TRUE;
}

BOOL CPhotoTblCtrl::LoadColumnIntoGrid(CColumnNode& column)
{
    if (!m_pGrid)
        return FALSE;
    const int col = column.m_nTablePos;
    if (col < 1 || col > m_storage.GetMaxColumns())
        return FALSE;
    const int type = column.m_nColumnKind != -1 ? column.m_nColumnKind : column.m_nColumnType;
    // Room at the stored position (its own entry moves in from the end of the used ones).
    if (m_pGrid->GetColumnTypeAt(col) != -1) {
        const int free = m_pGrid->FindFreeColumn();
        if (free < 1)
            return FALSE;
        m_pGrid->InsertColumnType(col, free);
        m_pGrid->MoveCols(ROWCOL(free), ROWCOL(free), ROWCOL(col));
    }
    const_cast<std::vector<int>&>(m_pGrid->ColumnTypeMap())[size_t(col)] = type;
    m_pGrid->SetUsedColumnCount(short(std::max<int>(m_pGrid->GetUsedColumnCount(), col)));
    m_pGrid->SetValueRange(CGXRange(0, ROWCOL(col)), column.m_strName);
    const short width =
        column.m_nWidth ? column.m_nWidth : ComputeColumnWidth(column.m_strName, column.m_nColumnType);
    m_pGrid->SetColWidth(ROWCOL(col), ROWCOL(col), width);
    m_pGrid->HideCols(ROWCOL(col), ROWCOL(col), !column.m_bShown);
    // The alignments as ApplyColumnStyle maps them: a loaded table looks as it was saved.
    CGXStyle style;
    ApplyColumnStyle(style, column);
    const BOOL wasReadOnly = m_pGrid->IsReadOnly();
    m_pGrid->SetReadOnly(FALSE);
    if (m_pGrid->GetRowCount() > 0)
        m_pGrid->SetStyleRange(CGXRange(1, ROWCOL(col), m_pGrid->GetRowCount(), ROWCOL(col)), style);
    column.FillGrid(*this, 0);
    m_pGrid->SetReadOnly(wasReadOnly);
    return TRUE;
}

void CTableView::SetColumnLayoutValue(short tablePos, int width)
{
    if (tablePos < 0 || tablePos >= kMaxColumns)
        return;
    if (tablePos == 0) {
        m_columnLayout[0] = width;
        return;
    }
    if (CColumnNode* column = m_viewModel.FindColumnByTblPos(tablePos, TRUE)) {
        column->m_nWidth = short(width);
        if (column->m_nTablePos >= 0 && column->m_nTablePos < kMaxColumns)
            m_columnLayout[size_t(column->m_nTablePos)] = width;
    }
}

// ---- IColumnGrid ----

void CTableView::SetCellText(short row, short col, const QString& text)
{
    if (m_pGrid && row >= 0 && col >= 0 && ROWCOL(row) <= m_pGrid->GetRowCount())
        m_pGrid->SetCellText(ROWCOL(row), ROWCOL(col), text);
}

void CTableView::MakeCellEditable(const CColumnNode& column, short row, short col, BOOL read)
{
    if (m_pGrid)
        m_pGrid->MakeCellEditable(const_cast<CColumnNode*>(&column), ROWCOL(row), col, read);
}

void CTableView::SetExcludeCell(short row, short col, short mark)
{
    if (m_pGrid && row >= 1 && ROWCOL(row) <= m_pGrid->GetRowCount())
        m_pGrid->SetCellCheckValue(ROWCOL(row), ROWCOL(col), mark != 0);
}

void CTableView::SetRowHeaderText(short row, const QString& text)
{
    if (m_pGrid && row >= 0 && ROWCOL(row) <= m_pGrid->GetRowCount())
        m_pGrid->SetValueRange(CGXRange(ROWCOL(row), 0), text);
}

} // namespace PhotoTbl
