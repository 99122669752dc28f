// The corrections the standards table's blanks make of the standards read after them: withdrawn and
// made again as a blank is excluded, deleted or restored, after a load, and when the latest blank
// has become excluded; a blank read with repeats corrects by its average. It remembers a restored blank whose
// statistics row is still to come back and whether an exclusion check is already queued. It is the
// table's blanks part (the table installs it).
#pragma once

#include "Platform/Base/WinTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TableBlanks.h"

#include <QString>

namespace StandardGrid {

class CStandardGridCtrl;

class CStandardBlankCorrections : public PhotoTbl::CTableBlanks {
public:
    explicit CStandardBlankCorrections(CStandardGridCtrl& table);

    // A blank row was excluded (or included again): the standards after it, up to the next blank,
    // are shown without (or with) its correction and the table is recalculated.
    void RecomputeSampleReadings(const QString& blankId, BOOL excluded, BOOL redraw);
    // The standards after the blank's row (after its statistics row with repeats) lose (withdraw)
    // or take its correction; a table recalculates when any of them changed.
    void ApplyBlankToFollowingRows(short row, BOOL withdraw, BOOL redraw) override;
    // A blank's average row: its means are the blank values the standards after it are corrected by.
    void KeepBlankAverage(const QString& average);

    // A table read back shows its readings as stored, uncorrected: each standard read after a
    // blank shows it corrected again unless the blank is excluded, and the equations follow once.
    void RestoreAfterLoad();
    // A restored row (blank: a blank or a blank's average; spread: a statistics row): a blank
    // corrects its rows again at once or, when a statistics row follows its average, once that
    // row is back too.
    void ReapplyRestored(const QString& sampleId, short row, bool blank, bool spread);
    // The latest blank, when its row is excluded, stops correcting the standards after it: checked
    // by a queued call once per burst of changes, never while painting.
    void SchedulePendingCheck();

private:
    void applyPending();

    CStandardGridCtrl& m_table;
    QString m_rememberedBlank;
    bool m_pendingQueued = false;
};

} // namespace StandardGrid
