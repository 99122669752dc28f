// CTableRepeatState: where a table stands in a sample's repeat readings: the repeat count and the
// current repeat, the sample the average and statistics rows are named after, the columns and
// means of the average under way, which statistics row follows it and whether it is written, the
// entry row and the sample-sequence position; and the rules of repeat row names ("S1-2",
// "S1-Avg"). The control's repeat operations (RepeatRows.cpp, UserEntry.cpp) work on it.
#pragma once

#include "Platform/Base/Export.h"
#include "Platform/Base/WinTypes.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace PhotoTbl {

class ORVEXA_EXPORT CTableRepeatState {
public:
    void SetAveragingFlag(BOOL on) { m_bAveraging = on; }
    // Repeat state the row placement reads.
    void SetCurrentRepeat(short repeat) { m_nCurrentRepeat = repeat; }
    void SetAverageDue(BOOL due) { m_bAverageDue = due; }
    BOOL IsAverageDue() const { return m_bAverageDue; }
    void SetCurrentEntryRow(short row) { m_nCurrentEntryRow = row; }
    short GetCurrentEntryRow() const { return m_nCurrentEntryRow; }
    // The sample-sequence position (the row of the next sample without repeats).
    void SetRepeatState(short position) { m_nSampleSequence = position; }
    BOOL GetShowRepeats() const { return m_bShowRepeats; }
    // The text before the first "-" of a row name; whether the rest is "Avg".
    static QString BaseSampleName(const QString& rowName);
    static BOOL IsAverageRowName(const QString& rowName);
    BOOL IsEditOfAveraged() const { return m_bEditOfAveraged; }
    // -1 no statistics row, 0 an SD row, 1 an SEM row after each average.
    void SetStatisticsRowSetting(int setting) { m_nStatisticsRow = setting; }
    int GetStatisticsRowSetting() const { return m_nStatisticsRow; }
    // The sample the average and statistics rows are named after.
    void SetCurrentStem(const QString& stem) { m_strCurrentRepeatSample = stem; }
    const QStringList& RepeatNames() const { return m_repeatNames; }
    BOOL IsStatisticsRowPending() const { return m_bSDPending || m_bSEMPending; }
    BOOL ReadyForStatistics() const;
    short GetRepetitionCount() const { return m_nRepetitionCount; }
    void SetRepetitionCount(short n) { m_nRepetitionCount = n; }
    // The row name of a sample's average row ("S1-Avg").
    static QString AverageRowName(const QString& sampleId);
    BOOL IsAveraging() const { return m_bAveraging; }
    short GetCurrentRepeat() const { return m_nCurrentRepeat; }
    // The raw flag (the repeat rows' SetShowRepeats is a step a derived table may extend).
    void SetShowRepeatsFlag(BOOL show) { m_bShowRepeats = show; }
    const QString& GetCurrentStem() const { return m_strCurrentRepeatSample; }
    short GetSampleSequence() const { return m_nSampleSequence; }
    BOOL IsSDDone() const { return m_bSDDone; }
    BOOL IsSEMDone() const { return m_bSEMDone; }
    void SetEditOfAveraged(BOOL on) { m_bEditOfAveraged = on; }
    short GetEditedRepeat() const { return m_nEditedRepeat; }
    void SetEditedRepeat(short repeat) { m_nEditedRepeat = repeat; }

    // The record's fields: its owner's operations read and write them.
    short m_nRepetitionCount = 0;
    short m_nCurrentRepeat = 1;
    BOOL m_bShowRepeats = FALSE;
    QString m_strCurrentRepeatSample;
    BOOL m_bAveraging = FALSE;
    BOOL m_bAverageDue = FALSE;
    short m_nCurrentEntryRow = 0;
    short m_nSampleSequence = 1;
    QStringList m_repeatNames;
    QStringList m_averagedColumns;
    std::vector<double> m_means;
    int m_nStatisticsRow = -1;
    BOOL m_bSDPending = FALSE;
    BOOL m_bSEMPending = FALSE;
    BOOL m_bSDDone = FALSE;
    BOOL m_bSEMDone = FALSE;
    BOOL m_bEditOfAveraged = FALSE;
    short m_nEditedRepeat = 0;
};

} // namespace PhotoTbl
