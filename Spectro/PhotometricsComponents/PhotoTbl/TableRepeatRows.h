// CTableRepeatRows: a sample's repeat readings in the table: counting a repeat, the average row
// after the last one and the SD or SEM row after the average, their values from the repeats (the
// blank applied as for the average), the statistics cells rewritten after an edit, and when the
// next entry is held for the curve. Its state is a CTableRepeatState it holds. The control holds it
// (RepeatRows()); a derived table that words its average rows otherwise, counts a row's readings
// otherwise or shows its repeats otherwise installs a subclass that overrides those steps.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableRepeatState.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace PhotoTbl {

class CPhotoTblCtrl;
class CWavelengthColNode;

class ORVEXA_EXPORT CTableRepeatRows {
public:
    explicit CTableRepeatRows(CPhotoTblCtrl& table) : m_table(table) {}
    virtual ~CTableRepeatRows() = default;
    CTableRepeatRows(const CTableRepeatRows&) = delete;
    CTableRepeatRows& operator=(const CTableRepeatRows&) = delete;

    // Where the table stands in a sample's repeats, an object of its own.
    CTableRepeatState& RepeatState() { return m_repeatState; }
    const CTableRepeatState& RepeatState() const { return m_repeatState; }

    // Rewrites one statistics cell from the sample's repeat values (blank applied).
    void RecalculateRawStatistics(const QString& column, const QString& statsRowName, short gridColumn,
                                  short gridRow);
    // Resets the repeat state; nothing while a statistics row is still to be written.
    void ClearRepeatData(BOOL keepStem);
    // Counts one repeat reading of a wavelength column; the column's mean once the count is
    // complete, else the invalid value.
    double AddRepeatReading(const QString& column, const QString& sampleName);
    // The statistics row the setting asks for after an average row.
    void WriteStatisticsRow(const QString& averageRow);
    // An average row's comment, in the table's own words ("Avg of preceding  3 Samples").
    virtual QString GetAverageComment(int repetitionCount) const;
    // Writes the average row after the current sample's repeats; its name, empty when no row
    // could be placed.
    QString AddAvgRow(const QString& sampleName);
    // Writes the SD (isSD) or SEM row after a sample's row; its name, empty after a failure.
    QString AddStatsRow(BOOL isSD, const QString& afterSample);
    // Whether every wavelength column shows a reading in the row (statistics-column rows need none).
    virtual BOOL HasAllWavelengthReadings(short row);
    virtual void SetShowRepeats(BOOL show) { m_repeatState.m_bShowRepeats = show; }
    // Whether the current sample's repeats (with their average and statistics rows) are still open.
    BOOL RepeatSequenceOpen();
    // Registers a complete repeat and advances the repeat number; FALSE while readings are missing.
    BOOL RecordRepeat(const QString& sampleName);

    // The repeat values of the rows from first on, their blank applied as for the average; a
    // pending blank's values count in the sum only. The sum, invalid once a value is.
    double CollectRepeatValues(CWavelengthColNode& column, const QString& baseSample, short first,
                               std::vector<double>& values);

private:
    void writeRowCell(short row, short type, const QString& text);
    double repeatValue(CWavelengthColNode& column, const QString& repeatName, const QString& rowName,
                       double& raw, bool& blankApplied, bool& averagingBlanks);
    void finishRepeatCycle(const QString& rowName, short row, BOOL keepRepeat);
    void advanceRepeatNumber(const QString& sampleName);

protected:
    CPhotoTblCtrl& m_table;

private:
    CTableRepeatState m_repeatState;
};

} // namespace PhotoTbl
