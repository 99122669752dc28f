// The caption strip above a table control's grid: its rectangle and its text, drawn in place
// (button face, etched edge) or into any painter (reports, PDF) in the control's font.
#pragma once

#include "Platform/Base/Export.h"

#include <QFont>
#include <QRect>
#include <QString>

class QPainter;
namespace TevOcx {
struct CDC;
}

namespace PhotoTbl {

class CPhotoTblCtrl;

class ORVEXA_EXPORT CTitleStrip {
public:
    // How tall the caption's slice of a report is: one line of the font, or a line and a quarter.
    enum class ReportSlice { Line, LineAndQuarter };

    explicit CTitleStrip(ReportSlice reportSlice = ReportSlice::Line) : m_reportSlice(reportSlice) {}
    virtual ~CTitleStrip() = default;

    // The caption and, while the table is active, the active mark, joined by a blank (so an
    // inactive caption ends in one).
    static QString CaptionText(const QString& caption, const QString& activeText, bool active);

    // Left, top and right of the client rectangle; the height of the font's line and a quarter.
    void Layout(const QRect& client, int fontHeight);
    const QRect& Rect() const { return m_rect; }
    int Height() const { return m_rect.height(); }

    // The bounds filled with the button face, the caption in an 8-point font of the face on one
    // line, vertically centred, an etched edge along the strip's bottom.
    void DrawInPlace(QPainter& painter, const QRect& bounds, const QString& text, const QString& face) const;
    // The caption in the font in a slice at the top of the bounds; answers the slice's height.
    int DrawForReport(QPainter& painter, const QRect& bounds, const QString& text, const QFont& font) const;

private:
    ReportSlice m_reportSlice;
    QRect m_rect;
};

// The table's column widths as its view lays them, given to its grid, so that a page's rows are
// ranged in the widths they are drawn in.
ORVEXA_EXPORT void ApplyColumnLayout(CPhotoTblCtrl& table);

// A table control drawn with its caption strip: in place only the strip (the grid window paints
// itself below it); into any other painter the caption's slice and, below it, the grid in the
// table's column widths.
ORVEXA_EXPORT void DrawTableWithTitle(CPhotoTblCtrl& table, const CTitleStrip& strip, const QString& text,
                                      TevOcx::CDC& dc, const QRect& rc);

} // namespace PhotoTbl
