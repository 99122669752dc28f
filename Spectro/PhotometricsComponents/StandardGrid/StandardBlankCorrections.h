// The corrections the standards table's blanks make of the standards read after them, where they
// are not made by a reading: after a load, after a restored blank, and when the latest blank has
// become excluded. It remembers a restored blank whose statistics row is still to come back and
// whether an exclusion check is already queued.
#pragma once

#include <QString>

namespace StandardGrid {

class CStandardGridCtrl;

class CStandardBlankCorrections {
public:
    explicit CStandardBlankCorrections(CStandardGridCtrl& table) : m_table(table) {}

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
