// Printing the data list's table directly: a snapshot of what the table lists when the job starts
// (later changes reach the control, not the pages), cut into pages (row blocks down, column bands
// across, the X column on every page) under a "Data List" heading, and the small progress dialog
// with Cancel that stands open while the pages print.
#pragma once

#include "Common/TevUI/Dialog.h"
#include "Spectro/SpectrumComponents/DataList/TblGrid.h"

#include <QFont>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPagedPaintDevice;
class QPainter;

namespace DataList {

// The shown columns (X first) and the listed rows of a table, as text and symbol kind.
struct TableSnapshot {
    QStringList headings;
    std::vector<int> widths;
    std::vector<QString> cells; // row after row
    std::vector<UINT> kinds;
    TevGrid::ROWCOL rows = 0;
    QFont font;
    int rowHeight = 20;
    int columns() const { return int(headings.size()); }
};
ORVEXA_EXPORT TableSnapshot SnapshotTable(const CTblGrid& table);

// Draws a snapshot page by page, in the grid's units (device pixels at screen resolution).
class ORVEXA_EXPORT CTablePages : private GridOwner {
public:
    explicit CTablePages(TableSnapshot snapshot);
    ~CTablePages() override;

    // Cuts the table into pages whose printable part has this size (the heading is taken off).
    void Paginate(const QSize& page);
    int pageCount() const { return int(m_pages.size()); }
    // Heading and the page's part of the table.
    void DrawPage(QPainter& painter, int page);

    // The margins the print sets on its device.
    static constexpr double kMarginMillimetres = 15.0;

private:
    struct Page {
        TevGrid::ROWCOL first, last;
        int firstColumn, lastColumn; // snapshot columns of the band (the X column comes too)
    };
    void showBand(int firstColumn, int lastColumn);
    bool SupplyCell(TevGrid::ROWCOL row, TevGrid::ROWCOL col, QString& value, UINT& kind) const override;
    void DataSetHeaderClicked(TevGrid::ROWCOL) override {}
    void XHeaderClicked() override {}
    void ColumnWidthTracked(TevGrid::ROWCOL, int) override {}
    std::vector<int> DataSetColumns() const override { return {}; }
    void RenumberDataSets(const std::vector<int>&) override {}
    bool ReplayingColumnMove() const override { return false; }
    void RecordColumnMove(int, int, int, int) override {}
    void ContextMenuAt(const QPoint&) override {}

    TableSnapshot m_snapshot;
    std::unique_ptr<CTblGrid> m_grid;
    std::vector<Page> m_pages;
    QRect m_tableArea;
    QRect m_headingArea;
    int m_bandFirst = 1;
};

// The print's abort flag, one for the library: cleared when a print starts, set by Cancel or by a
// page the printer refuses.
ORVEXA_EXPORT bool SpeedPrintAborted();
ORVEXA_EXPORT void SetSpeedPrintAbort(bool abort);

// "DataList": "Printing", "Data List Table", "on the", then the printer (245), the port or the
// file printed to (244) and the page (243); Cancel sets the abort flag.
class ORVEXA_EXPORT CSpeedPrintDlg : public CDialog {
    Q_OBJECT
public:
    enum : int { IDC_PAGE = 243, IDC_PORT = 244, IDC_PRINTER = 245 };
    explicit CSpeedPrintDlg(QWidget* parent = nullptr);
    void SetPrinter(const QString& name, const QString& port);
    void SetPage(unsigned page);
    QLabel* line(int id) const;

protected:
    void OnCancel() override;
};

// Where a print goes: a paged device with its name and port (or file) for the dialog, and what
// throws away what was sent when the job is aborted.
struct PrintTarget {
    QPagedPaintDevice* device = nullptr;
    QString name, port;
    std::function<void()> discard;
};

// Prints the pages onto the target with the dialog showing the progress and events processed
// between pages (Cancel works): the number of pages printed; aborted is set when the job was
// aborted (Cancel, a refused page) or could not start.
ORVEXA_EXPORT int PrintPages(CTablePages& pages, PrintTarget& target, CSpeedPrintDlg& dialog, bool& aborted,
                             const std::function<void(CSpeedPrintDlg&, unsigned)>& pageShown = {});

} // namespace DataList
