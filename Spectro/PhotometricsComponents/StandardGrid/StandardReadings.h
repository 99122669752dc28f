// What the standards table does with a reading from the instrument: the row it goes to, its value
// from the arguments (a spectrum evaluated as the column is set up, or the plain reading), blank
// standards, repeats closed by their average (and statistics) row, and what reaches the curve.
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Platform/Com/Automation.h"

#include <QString>

namespace StandardGrid {

class CStandardGridCtrl;

class CStandardReadings {
public:
    explicit CStandardReadings(CStandardGridCtrl& table) : m_table(table) {}
    CStandardReadings(const CStandardReadings&) = delete;
    CStandardReadings& operator=(const CStandardReadings&) = delete;

    // A reading of a wavelength column for a standard: without repeats into its row; with
    // repeats into its next repeat row, closed by the average (and statistics) row. 1, before any
    // change, for an unknown column or sample; 0 otherwise.
    LONG Add(const QString& column, const QString& sampleId, const QString& sampleType, const VARIANT& x,
             const VARIANT& y, const QString& time, const QString& date);

private:
    // One reading into the sample's row; FALSE when it could not be entered.
    BOOL enter(const QString& column, const QString& sampleId, const QString& typeText, const VARIANT& x,
               const VARIANT& y, const QString& time, const QString& date);
    // Stores an average row's means, shown in the grid, in its wavelength columns' cells.
    void keepAverageInColumns(const QString& average, short row);
    // The statistics row after an average: its statistics kept in the columns, and no weight
    // factor (the grid shows none).
    void keepStatisticsRow(const QString& average);

    CStandardGridCtrl& m_table;
};

} // namespace StandardGrid
