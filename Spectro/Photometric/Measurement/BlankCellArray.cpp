/*
 * Holds a grid of blank readings by cell and wavelength, with a mark for each pair that was really
 * stored. Init sizes the arrays, SetBlank fills them, Finalize converts percent readings to
 * fractions, and GetBlank hands out marked pairs only. Finalize belongs after the last SetBlank
 * and runs once per fill, since a second call would scale the values again.
 */
#include "Spectro/Photometric/Measurement/BlankCellArray.h"

#include <cfloat>
#include <cmath>

namespace Photometric {

CBlankCellArray::~CBlankCellArray() = default;

BOOL CBlankCellArray::Init(int mode, int cells, int wavelengths, int currentCell)
{
    m_currentCell = currentCell;
    // A refused call leaves the arrays and counts of an earlier Init in place; only the current
    // cell has changed by then.
    if (cells < 1 || wavelengths < 1 || mode < ModeTransmittance || mode > ModeReflectance)
        return FALSE;
    m_mode = mode;
    m_cells = cells;
    m_wavelengthCount = wavelengths;
    m_wavelengths.assign(std::size_t(wavelengths), 0.0);
    m_stored.assign(std::size_t(cells) * std::size_t(wavelengths), 0);
    m_blanks.assign(std::size_t(cells) * std::size_t(wavelengths), 0.0);
    return TRUE;
}

BOOL CBlankCellArray::SetWavelength(int i, double nm)
{
    if (i < 0 || i >= m_wavelengthCount || m_wavelengths.empty())
        return FALSE;
    m_wavelengths[std::size_t(i)] = nm;
    return TRUE;
}

BOOL CBlankCellArray::GetWavelength(int i, double* nm) const
{
    if (!nm || i < 0 || i >= m_wavelengthCount || m_wavelengths.empty())
        return FALSE;
    *nm = m_wavelengths[std::size_t(i)];
    return TRUE;
}

bool CBlankCellArray::inRange(int cell, int wavelength) const
{
    return !m_blanks.empty() && cell >= 0 && cell < m_cells && wavelength >= 0 &&
           wavelength < m_wavelengthCount;
}

BOOL CBlankCellArray::SetBlank(int cell, int wavelength, double value)
{
    if (!inRange(cell, wavelength))
        return FALSE;
    m_blanks[std::size_t(index(cell, wavelength))] = value;
    // The mark tells a blank measured as 0.0 from a pair that was never filled.
    m_stored[std::size_t(index(cell, wavelength))] = 1;
    return TRUE;
}

BOOL CBlankCellArray::GetBlank(int cell, int wavelength, double* value) const
{
    if (value)
        *value = 0.0;
    if (!value || !inRange(cell, wavelength) || !m_stored[std::size_t(index(cell, wavelength))])
        return FALSE;
    *value = m_blanks[std::size_t(index(cell, wavelength))];
    return TRUE;
}

void CBlankCellArray::Finalize()
{
    // Transmittance and reflectance blanks divide later readings: as fractions, never zero.
    if (m_mode != ModeTransmittance && m_mode != ModeReflectance)
        return;
    for (std::size_t i = 0; i < m_blanks.size(); ++i) {
        // Without this test an unfilled pair would turn from 0.0 into 1.0.
        if (!m_stored[i])
            continue;
        // A blank of 85 becomes 0.85; a blank of 0 becomes 1.0, so dividing by it leaves a reading
        // unchanged.
        const double fraction = m_blanks[i] * 0.01;
        m_blanks[i] = std::fabs(fraction) < DBL_EPSILON ? 1.0 : fraction;
    }
}

void CBlankCellArray::Clear()
{
    m_wavelengths.clear();
    m_stored.clear();
    m_blanks.clear();
    // Zero counts make the index checks fail until the next Init; the mode and the cell changer
    // flag keep their values.
    m_cells = 0;
    m_wavelengthCount = 0;
    m_currentCell = -1;
}

} // namespace Photometric
