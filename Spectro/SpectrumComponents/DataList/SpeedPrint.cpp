/*
 * Prints a table from a copy of its texts, widths and symbol kinds, so that drawing does not go
 * back to the live table. SnapshotTable makes the copy, CTablePages shows it through a private
 * grid that asks SupplyCell for its cells, and PrintPages runs the job. Paginate must come before
 * DrawPage, since it fills the page list and the heading and table areas. One shared abort flag
 * carries a Cancel or a refused page to the print loop, which processes events around each page so
 * that a click can get through.
 */
#include "Spectro/SpectrumComponents/DataList/SpeedPrint.h"

#include "Common/TevGrid/GridPrint.h"
#include "Common/TevUtil/DataExchange.h"
#include "Spectro/SpectrumComponents/DataList/DataListStrings.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace DataList {

using TevGrid::ROWCOL;

namespace {

bool g_abort = false;

// Paginate measures with this font and DrawPage draws with it, so the reserved height fits the
// text.
QFont headingFont()
{
    QFont font;
    font.setPointSize(14);
    font.setWeight(QFont::Bold);
    return font;
}

} // namespace

bool SpeedPrintAborted()
{
    return g_abort;
}

void SetSpeedPrintAbort(bool abort)
{
    g_abort = abort;
}

// ---- snapshot ----

TableSnapshot SnapshotTable(const CTblGrid& table)
{
    TableSnapshot s;
    std::vector<ROWCOL> shown;
    for (ROWCOL col = 1; col <= table.GetColCount(); ++col) {
        const int width = table.GetColWidth(col);
        // Columns without width are left out, so snapshot column numbers differ from grid numbers;
        // the shown list links the two while the cells are read.
        if (width <= 0)
            continue;
        shown.push_back(col);
        s.headings << const_cast<CTblGrid&>(table).GetTextRowCol(0, col);
        s.widths.push_back(width);
    }
    s.rows = table.GetRowCount();
    s.cells.reserve(size_t(s.rows) * shown.size());
    s.kinds.reserve(size_t(s.rows) * shown.size());
    for (ROWCOL row = 1; row <= s.rows; ++row)
        for (ROWCOL col : shown) {
            QString value;
            UINT kind = TevGrid::GX_IDS_CTRL_STATIC;
            // The kind stays at the plain text control when the owner supplies nothing and the
            // text comes from the grid instead.
            if (!table.GetSuppliedCell(row, col, value, kind))
                value = table.CellText(row, col);
            s.cells.push_back(std::move(value));
            s.kinds.push_back(kind);
        }
    s.font = table.tableFont;
    // One height serves all printed rows: that of row 1, or the default when row 1 has none, and
    // at least 1.
    s.rowHeight =
        std::max(1, table.GetRowHeight(1) > 0 ? table.GetRowHeight(1) : table.GetDefaultRowHeight());
    return s;
}

// ---- pages ----

CTablePages::CTablePages(TableSnapshot snapshot) : m_snapshot(std::move(snapshot))
{
    // The grid gets this object as its owner, so its requests for cells arrive at SupplyCell
    // below.
    m_grid = std::make_unique<CTblGrid>(nullptr, static_cast<GridOwner*>(this));
    m_grid->Initialize();
    m_grid->RegisterCellControls();
    m_grid->setFont(m_snapshot.font);
    m_grid->SetDefaultRowHeight(m_snapshot.rowHeight);
    m_grid->SetRowCount(m_snapshot.rows);
    m_grid->HideCols(0, 0, TRUE); // no row headers on paper
}

CTablePages::~CTablePages() = default;

bool CTablePages::SupplyCell(ROWCOL row, ROWCOL col, QString& value, UINT& kind) const
{
    if (row < 1 || row > m_snapshot.rows || col < 1)
        return false;
    // Grid column 1 is the X column in each band; the others count on from the band's start. With
    // m_bandFirst 4, grid column 2 is snapshot column 4 and grid column 3 is 5.
    const int column = col == 1 ? 0 : m_bandFirst + int(col) - 2;
    if (column >= m_snapshot.columns())
        return false;
    // Cells lie row after row: with 3 columns, row 2 and column 1 give index 1 * 3 + 1 = 4.
    const size_t i = size_t(row - 1) * size_t(m_snapshot.columns()) + size_t(column);
    value = m_snapshot.cells[i];
    kind = m_snapshot.kinds[i];
    return true;
}

void CTablePages::showBand(int firstColumn, int lastColumn)
{
    m_bandFirst = firstColumn;
    // The extra 1 is the X column: band 4..6 gives 4 grid columns, and the empty band 1..0 gives
    // the X column alone.
    const int count = m_snapshot.columns() == 0 ? 0 : 1 + std::max(0, lastColumn - firstColumn + 1);
    m_grid->SetColCount(ROWCOL(count));
    for (int c = 1; c <= count; ++c) {
        const int column = c == 1 ? 0 : firstColumn + c - 2;
        m_grid->SetColWidth(ROWCOL(c), ROWCOL(c), m_snapshot.widths[size_t(column)]);
        m_grid->SetStyleRange(TevGrid::CGXRange(0, ROWCOL(c)),
                              TevGrid::CGXStyle().SetValue(m_snapshot.headings[column]));
        if (c > 1)
            m_grid->SetStyleRange(TevGrid::CGXRange().SetCols(ROWCOL(c)),
                                  TevGrid::CGXStyle().SetHorizontalAlignment(TevGrid::CGXStyle::right));
    }
}

// Two bands and three row blocks make six pages, the first three of them for the first band.
void CTablePages::Paginate(const QSize& page)
{
    m_pages.clear();
    const QRect inner(0, 0, std::max(1, page.width()), std::max(1, page.height()));
    // Twice the text height, which leaves a gap between the heading and the table.
    const int headingHeight = QFontMetrics(headingFont()).height() * 2;
    m_headingArea = QRect(inner.left(), inner.top(), inner.width(), headingHeight);
    m_tableArea = QRect(inner.left(), inner.top() + headingHeight, inner.width(),
                        std::max(1, inner.height() - headingHeight));
    if (m_snapshot.columns() == 0)
        return;
    // Column bands: as many data-set columns as fit beside the X column, at least one.
    std::vector<std::pair<int, int>> bands;
    const int xWidth = m_snapshot.widths[0];
    int first = 1;
    while (first < m_snapshot.columns()) {
        // The first column of a band is taken without a width test, so one wider than the page
        // still gets a band and the loop moves on. With X at 60, three columns of 50 and 170
        // available, the bands are 1..2 and 3..3.
        int used = xWidth + m_snapshot.widths[size_t(first)];
        int last = first;
        while (last + 1 < m_snapshot.columns() &&
               used + m_snapshot.widths[size_t(last + 1)] <= m_tableArea.width())
            used += m_snapshot.widths[size_t(++last)];
        bands.emplace_back(first, last);
        first = last + 1;
    }
    if (bands.empty())
        bands.emplace_back(1, 0); // the X column alone
    // Row blocks (the heading row repeats on every page).
    std::vector<std::pair<ROWCOL, ROWCOL>> blocks;
    // Rows are measured once, with the first band in the grid, and the blocks then serve all
    // bands, so rows break at the same places across the sheets.
    showBand(bands.front().first, bands.front().second);
    for (ROWCOL row = 1; row <= m_snapshot.rows;) {
        ROWCOL last = m_grid->LastRowThatFits(row, m_tableArea.height());
        // A row taller than the page gets a page to itself; without this the loop would not
        // advance.
        if (last < row)
            last = row;
        blocks.emplace_back(row, last);
        row = last + 1;
    }
    // An empty row range keeps a page for a table that has columns but no rows.
    if (blocks.empty())
        blocks.emplace_back(1, 0);
    // Down, then across.
    for (const auto& band : bands)
        for (const auto& block : blocks)
            m_pages.push_back({block.first, block.second, band.first, band.second});
}

void CTablePages::DrawPage(QPainter& painter, int page)
{
    if (page < 0 || page >= pageCount())
        return;
    const Page& p = m_pages[size_t(page)];
    painter.save();
    painter.setFont(headingFont());
    painter.setPen(Qt::black);
    painter.drawText(m_headingArea, Qt::AlignLeft | Qt::AlignTop, DataListText(IDS_CAPTION));
    painter.restore();
    // All pages share one grid, so band and row range are set anew for each page, and pages may be
    // drawn in any order.
    showBand(p.firstColumn, p.lastColumn);
    m_grid->SetPrintRowRange(p.first, p.last);
    TevOcx::CDC dc;
    dc.painter = &painter;
    dc.attrib = painter.device();
    dc.printing = true;
    TevGrid::DrawGrid(*m_grid, dc, m_tableArea);
}

// ---- progress dialog ----

CSpeedPrintDlg::CSpeedPrintDlg(QWidget* parent) : CDialog(217, parent)
{
    setObjectName(QStringLiteral("SpeedPrintDialog"));
    setWindowTitle(QStringLiteral("DataList"));
    auto* layout = new QVBoxLayout(this);
    auto addLine = [&](const QString& text, int id) {
        auto* label = new QLabel(text, this);
        label->setAlignment(Qt::AlignHCenter);
        if (id)
            TevUtil::SetControlId(label, id);
        layout->addWidget(label);
    };
    // Relies on the three fixed texts having consecutive ids.
    for (UINT id = IDS_PRINTING; id <= IDS_PRINTING + 2; ++id)
        addLine(DataListText(id), 0);
    addLine({}, IDC_PRINTER);
    addLine({}, IDC_PORT);
    addLine({}, IDC_PAGE);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    setMinimumWidth(200);
}

QLabel* CSpeedPrintDlg::line(int id) const
{
    // Null when no label has the id; the setters use the result directly, so the constructor must
    // create a label for each id they pass.
    return qobject_cast<QLabel*>(TevUtil::FindControl(this, id));
}

void CSpeedPrintDlg::SetPrinter(const QString& name, const QString& port)
{
    line(IDC_PRINTER)->setText(name);
    line(IDC_PORT)->setText(port);
}

void CSpeedPrintDlg::SetPage(unsigned page)
{
    line(IDC_PAGE)->setText(
        DataListText(IDS_PRINT_PAGE).replace(QStringLiteral("%u"), QString::number(page)));
}

void CSpeedPrintDlg::OnCancel()
{
    // The print loop polls this flag, so closing the dialog alone would not stop the job.
    SetSpeedPrintAbort(true);
    CDialog::OnCancel();
}

// ---- the job ----

int PrintPages(CTablePages& pages, PrintTarget& target, CSpeedPrintDlg& dialog, bool& aborted,
               const std::function<void(CSpeedPrintDlg&, unsigned)>& pageShown)
{
    // Clears what an earlier cancelled job left behind, which would otherwise end this one before
    // its first page.
    SetSpeedPrintAbort(false);
    dialog.SetPrinter(target.name, target.port);
    dialog.show();
    QCoreApplication::processEvents();
    int printed = 0;
    QPainter painter;
    // Set before the layout is read below, so that pagination works with the area inside the
    // margins.
    if (target.device)
        target.device->setPageMargins(
            QMarginsF(CTablePages::kMarginMillimetres, CTablePages::kMarginMillimetres,
                      CTablePages::kMarginMillimetres, CTablePages::kMarginMillimetres),
            QPageLayout::Millimeter);
    // A job that cannot start reports aborted without calling discard, as nothing has been sent.
    if (!target.device || !painter.begin(target.device)) {
        aborted = true;
        return 0;
    }
    const QRect pageRect = target.device->pageLayout().paintRectPixels(target.device->logicalDpiX());
    pages.Paginate(pageRect.size());
    for (int page = 0; page < pages.pageCount() && !SpeedPrintAborted(); ++page) {
        dialog.SetPage(unsigned(page + 1));
        if (pageShown)
            pageShown(dialog, unsigned(page + 1));
        // Lets a Cancel take effect before newPage, so no blank sheet is started for a page that
        // will not be drawn.
        QCoreApplication::processEvents();
        if (SpeedPrintAborted())
            break;
        // The first page starts with the document; a page the printer refuses ends the job.
        if (page > 0 && !target.device->newPage()) {
            SetSpeedPrintAbort(true);
            break;
        }
        pages.DrawPage(painter, page);
        ++printed;
        QCoreApplication::processEvents();
    }
    // A Cancel during the last page's events still counts, so aborted can be true although all
    // pages were drawn.
    aborted = SpeedPrintAborted();
    // The painter must let go of the device before discard throws the output away.
    painter.end();
    if (aborted && target.discard)
        target.discard();
    return printed;
}

} // namespace DataList
