// The blank table of a cell blank: per cell its position and the blank at one or two
// wavelengths, under a header naming the conditions it was measured in. In the percent modes
// (transmittance, reflectance) the values are held as fractions that time courses divide by; in
// the others they are subtracted.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <vector>

namespace Kinetics {

class CBlankCell {
public:
    // 0 and false when not measured.
    bool GetValue1(double& value) const;
    bool GetValue2(double& value) const;
    void SetValue1(double value);
    void SetValue2(double value);

    int m_nCell = 0; // 0-based position
    bool m_bHasValue1 = false;
    double m_dValue1 = 0.0;
    bool m_bHasValue2 = false;
    double m_dValue2 = 0.0;
};

class CBlankCellArray {
public:
    void RemoveAll() { m_cells.clear(); }
    BOOL HasValues() const { return m_cells.empty() ? FALSE : TRUE; }
    int GetSize() const { return int(m_cells.size()); }
    CBlankCell& operator[](int i) { return m_cells[size_t(i)]; }
    const CBlankCell& operator[](int i) const { return m_cells[size_t(i)]; }
    void Add(const CBlankCell& cell) { m_cells.push_back(cell); }
    // Header and cells copied.
    void Assign(const CBlankCellArray& source);
    // Percent modes only: every value v becomes v / 100, or 1 when that is (next to) zero.
    void ToFractions();

    int m_nWavelengthMode = 0;   // 0 single, 1 WL1 - WL2, 2 WL1 / WL2
    int m_nPhotometricMode = 0;  // 1 T%, 2 Abs, 3 energy, 4 R%
    double m_dWavelength1 = 0.0; // nm
    double m_dWavelength2 = 0.0;

private:
    std::vector<CBlankCell> m_cells;
};

} // namespace Kinetics
