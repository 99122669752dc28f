// Readings from the instrument reach the standards table's readings part.
#include "Spectro/PhotometricsComponents/PhotoTbl/RepeatStatistics.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"

namespace StandardGrid {

using namespace PhotoTbl;

// Hands the reading on whole and passes back the result of CStandardReadings::Add: 1 for an
// unknown column or sample or a missing grid, otherwise 0.
LONG CStandardCellEdits::DoAddInstrumentData(const QString& column, const QString& sampleId,
                                             const QString& sampleType, const VARIANT& x, const VARIANT& y,
                                             const QString& time, const QString& date)
{
    return m_readings.Add(column, sampleId, sampleType, x, y, time, date);
}

bool CStandardCellEdits::ReportsAverageReading(double mean) const
{
    // The validity test comes first, so the base class is not asked about an invalid mean.
    return isValidValue(mean) && CTitledUserEntry::ReportsAverageReading(mean);
}

} // namespace StandardGrid
