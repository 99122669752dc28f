// CTblGrid: the peak finder's table window. Five columns under one heading row: the running
// number, the peak or valley symbol (cells 101 and 102), X, Y and the description. The control
// fills it; the table keeps nothing of the data set itself. Descriptions are read-only until
// their editing (with its right and undo) is built.
#pragma once

#include "Common/TevGrid/GridWnd.h"
#include "Spectro/SpectrumComponents/PeakFinder/PeakFinderSettings.h"

#include <array>
#include <vector>

namespace PeakFinder {

class ORVEXA_EXPORT CTblGrid : public TevGrid::CGXGridWnd {
    Q_OBJECT
public:
    static constexpr int kColumns = 5;
    static constexpr std::array<int, kColumns> kDefaultWidths{40, 40, 100, 75, 100};

    explicit CTblGrid(QWidget* parent = nullptr);

    // Headings of columns 1-5.
    void SetHeadings(const std::array<QString, kColumns>& headings);
    void SetHeading(int col, const QString& text);
    // Stored widths (-1 keeps the default).
    void ApplyColumnWidths(const std::array<LONG, kColumns>& widths);
    // The rows of one data set; none leaves one empty row.
    void Fill(const std::vector<PeakTableRow>& rows);
};

} // namespace PeakFinder
