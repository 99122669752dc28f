// Hatch codes of shaded areas and colour cells as Qt brush styles: 0 horizontal, 1 vertical,
// 2 forward diagonal, 3 backward diagonal, 4 cross, 5 diagonal cross; any other code (6 is the
// one the choosers offer) fills solid. Graphs and the area meter's cells draw with this one table.
#pragma once

#include <Qt>

#include <array>

namespace TevUI {

inline constexpr int kHatchCount = 6;
inline constexpr int kSolidHatch = 6;

inline Qt::BrushStyle HatchBrushStyle(int hatch)
{
    static constexpr std::array<Qt::BrushStyle, kHatchCount> styles{Qt::HorPattern,   Qt::VerPattern,
                                                                    Qt::FDiagPattern, Qt::BDiagPattern,
                                                                    Qt::CrossPattern, Qt::DiagCrossPattern};
    return hatch >= 0 && hatch < kHatchCount ? styles[size_t(hatch)] : Qt::SolidPattern;
}

} // namespace TevUI
