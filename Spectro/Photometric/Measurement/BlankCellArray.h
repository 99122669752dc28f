// CBlankCellArray: the cell blanks of a method's fixed wavelengths, one per cell of the cell
// changer (or one for the current cell) and wavelength, in one photometric mode. The cell-blank
// run fills it; the measurement run keeps a copy that the reading thread applies to every later
// reading of the same cell and wavelength. Plain values, no Qt.
#pragma once

#include "Platform/Base/WinTypes.h"

#include <vector>

namespace Photometric {

class CBlankCellArray {
public:
    // The photometric modes, 1-based as the module counts them.
    enum Mode : int { ModeTransmittance = 1, ModeAbsorbance = 2, ModeEnergy = 3, ModeReflectance = 4 };

    CBlankCellArray() = default;
    virtual ~CBlankCellArray();
    CBlankCellArray(const CBlankCellArray&) = default;
    CBlankCellArray& operator=(const CBlankCellArray&) = default;

    // Keeps the current cell; FALSE (nothing allocated) for cells < 1, wavelengths < 1 or a mode
    // outside 1..4; otherwise zeroed wavelengths and blanks, nothing stored yet.
    BOOL Init(int mode, int cells, int wavelengths, int currentCell);
    // FALSE for an index outside 0..count-1 or before Init.
    BOOL SetWavelength(int index, double nm);
    BOOL GetWavelength(int index, double* nm) const;
    // FALSE out of range or before Init; stores the value and marks the pair.
    BOOL SetBlank(int cell, int wavelength, double value);
    // value 0 first; FALSE out of range, before Init or where nothing was stored.
    BOOL GetBlank(int cell, int wavelength, double* value) const;
    // T% and R% blanks become fractions (x 0.01); one too small to divide by becomes 1.0.
    void Finalize();

    BOOL GetCellChangerUse() const { return m_cellChanger; }
    void SetCellChangerUse(BOOL used) { m_cellChanger = used; }
    int GetCurrentCell() const { return m_currentCell; }
    // Frees the arrays: counts 0, current cell -1.
    void Clear();

    int GetMode() const { return m_mode; }
    int GetCellCount() const { return m_cells; }
    int GetWavelengthCount() const { return m_wavelengthCount; }

private:
    bool inRange(int cell, int wavelength) const;
    int index(int cell, int wavelength) const { return wavelength + cell * m_wavelengthCount; }

    int m_mode = 0;
    int m_cells = 0;
    int m_wavelengthCount = 0;
    BOOL m_cellChanger = FALSE;
    int m_currentCell = -1;
    std::vector<double> m_wavelengths;
    std::vector<int> m_stored;    // cells x wavelengths, 1 where a blank was stored
    std::vector<double> m_blanks; // cells x wavelengths
};

} // namespace Photometric
