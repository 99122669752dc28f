// CCellBlank: measures the blank of every cell the method uses at the method's wavelengths. Each
// blank is the mean of the last ten of thirteen single readings; the changer visits the cells
// from home and returns home (also after a stop). The measured table is the document's to copy
// once the end message has arrived.
#pragma once

#include "Spectro/Kinetics/Measurement/BaseMeasurement.h"
#include "Spectro/Kinetics/Measurement/BlankCell.h"

namespace Kinetics {

class CCellBlank final : public CBaseMeasurement {
public:
    // Readings per blank, and how many of the first are discarded.
    static constexpr int kReadings = 13;
    static constexpr int kDiscarded = 3;

    CCellBlank(QObject* notify, Spectrum::CInstrument* instrument, IPhotometerStatus* statusBar,
               CMethodPropSheet* method);
    ~CCellBlank() override;

    // Takes the method's wavelengths and cells and lays out the table; FALSE when the cell
    // changer cannot be asked.
    BOOL Setup();
    // Only signals the run to stop: the instrument measures nothing in between that could be
    // stopped.
    BOOL Stop() override;

    CBlankCellArray m_blankTable;

protected:
    BOOL Prepare() override { return TRUE; }
    BOOL StartInstrument() override { return TRUE; }
    void Run() override;

private:
    // Moves to nm and reads its blank into value; false (and failed) on a driver failure.
    bool MeasureAt(double nm, double& value);
    // The mean of the kept readings at the current wavelength.
    bool ReadBlank(double& value);
    void Pause();

    int m_nWavelengthMode = 0;
    double m_dWavelength1 = 0.0;
    double m_dWavelength2 = 0.0;
    int m_nPhotometricMode = 0;
    int m_nCellsInUse = 0;
    int m_nBlankCount = 0;
    BOOL m_bMoveCells = FALSE;
};

} // namespace Kinetics
