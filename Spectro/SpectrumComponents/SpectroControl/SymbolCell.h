// The symbol cells of the analysis tables: a 14 x 14 picture in a static cell, an up arrow for a
// peak and a down arrow for a valley (and, in the data list, a blank square). The cell kind is
// chosen by the id it is made with; an unknown id gives a cell without a picture.
#pragma once

#include "Common/TevGrid/GridCore.h"

#include <QImage>

namespace SpectroControl {

enum class Symbol { None, UpArrow, DownArrow, Blank };

// Where the picture stands in its cell: centred (peak finder) or from the left edge (data list).
enum class SymbolPlacement { Centred, Left };

// The cell ids of the two tables.
inline constexpr UINT kPeakSymbolCell = 101;
inline constexpr UINT kValleySymbolCell = 102;
inline constexpr UINT kListUpSymbolCell = 111;
inline constexpr UINT kListDownSymbolCell = 112;
inline constexpr UINT kListBlankSymbolCell = 113;

inline constexpr int kSymbolSide = 14;

// The picture of a symbol (null for None): ours, drawn once.
ORVEXA_EXPORT QImage SymbolImage(Symbol symbol);

// The picture's rectangle inside a cell: margin m = max(1, trunc((h - 0.95 h) / 2)), side
// s = trunc(h - 2m); centred: from (left + (w - s) / 2, top + m + 1) to (that + s, top + s + m);
// from the left: s square at (left + 3m, top + m).
ORVEXA_EXPORT QRect SymbolRect(const QRect& cell, SymbolPlacement placement);

class ORVEXA_EXPORT CBmpBtnStatic : public TevGrid::CGXStatic {
public:
    // The peak finder's cells: 101 up arrow, 102 down arrow, centred.
    CBmpBtnStatic(TevGrid::CGXGridCore* grid, UINT id);
    CBmpBtnStatic(TevGrid::CGXGridCore* grid, Symbol symbol, SymbolPlacement placement);

    Symbol symbol() const { return m_symbol; }
    // The width a static cell wants, with room for the picture and 3 pixels.
    int PreferredWidth(int staticWidth) const;
    // A whole number above 100 is refused with "Values greater 100 are invalid!".
    BOOL ValidateString(const QString& text) override;

    void Draw(QPainter* painter, const QRect& rect, TevGrid::ROWCOL row, TevGrid::ROWCOL col,
              const TevGrid::CGXStyle& style, const TevGrid::CGXStyle* standard) override;
    bool OwnDrawing() const override { return true; }

    // The data list's cells: 111 up, 112 down, 113 blank, from the left edge.
    static std::unique_ptr<CBmpBtnStatic> ForDataList(TevGrid::CGXGridCore* grid, UINT id);

private:
    Symbol m_symbol;
    SymbolPlacement m_placement;
    QImage m_image;
};

inline constexpr char kValuesAbove100[] = "Values greater 100 are invalid!";

} // namespace SpectroControl
