/*
 * Keeps cell blanks with a flag per value that tells measured from unmeasured, and turns percent
 * readings into divisors. Setting a value raises its flag; reading an unflagged one gives 0 and
 * false. ToFractions belongs after the last SetValue call and must run once, since a second pass
 * would divide by 100 again.
 */
#include "Spectro/Kinetics/Measurement/BlankCell.h"

#include <cfloat>
#include <cmath>

namespace Kinetics {

bool CBlankCell::GetValue1(double& value) const
{
    value = m_bHasValue1 ? m_dValue1 : 0.0;
    return m_bHasValue1;
}

bool CBlankCell::GetValue2(double& value) const
{
    value = m_bHasValue2 ? m_dValue2 : 0.0;
    return m_bHasValue2;
}

void CBlankCell::SetValue1(double value)
{
    m_dValue1 = value;
    m_bHasValue1 = true;
}

void CBlankCell::SetValue2(double value)
{
    m_dValue2 = value;
    m_bHasValue2 = true;
}

void CBlankCellArray::Assign(const CBlankCellArray& source)
{
    if (&source == this)
        return;
    m_nWavelengthMode = source.m_nWavelengthMode;
    m_nPhotometricMode = source.m_nPhotometricMode;
    m_dWavelength1 = source.m_dWavelength1;
    m_dWavelength2 = source.m_dWavelength2;
    m_cells = source.m_cells;
}

void CBlankCellArray::ToFractions()
{
    if (m_nPhotometricMode != 1 && m_nPhotometricMode != 4)
        return;
    // A zero blank would divide every reading by zero: such a blank counts as 100 %.
    const auto fraction = [](double v) {
        // 98.5 becomes 0.985, while 0 stays below FLT_MIN and becomes 1.0.
        const double f = v * 0.01;
        return std::fabs(f) < FLT_MIN ? 1.0 : f;
    };
    for (CBlankCell& cell : m_cells) {
        if (cell.m_bHasValue1)
            cell.m_dValue1 = fraction(cell.m_dValue1);
        if (cell.m_bHasValue2)
            cell.m_dValue2 = fraction(cell.m_dValue2);
    }
}

} // namespace Kinetics
