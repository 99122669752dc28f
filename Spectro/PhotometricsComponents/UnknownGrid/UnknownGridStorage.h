// The storage steps of the unknown-sample table: its save driver (a normal save that may leave out
// unmeasured samples at the end, or a template with or without sample IDs), what its write and a
// save of unread rows keep, what a template leaves out (with the rows and columns it puts aside)
// and the steps after a load.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/TableStorage.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/PostAnalysisRows.h"

namespace UnknownGrid {

class CUnknownGridCtrl;

class CUnknownGridStorage : public PhotoTbl::CTableStorage {
public:
    explicit CUnknownGridStorage(CUnknownGridCtrl& table);

    // The table into a host storage: a normal save (asking about unmeasured samples at the end),
    // or a template with or without sample IDs. The live table is the same afterwards, whatever
    // the write answered.
    HRESULT SaveToStorage(IStorage* storage, BOOL sameStorage) override;
    BOOL WritesModifiedColumn(PhotoTbl::CColumnNode& column) override;
    QString WriteFailureText(BOOL columnData) const override;
    // With repeats (the framework's ConfirmUnmeasuredSamples): averages and blanks keep their
    // samples with the rows after them, and result rows are kept; they are computed, never read.
    UnreadRow UnreadRowRule(short type) const override;
    long RemovePostAnalysisRowsFromTemplateFile() override { return m_postAnalysis.SetAside(); }
    void AfterLoad() override;

private:
    // After a data file with repeats: the stem, names and number of a group still being read.
    void rebuildRepeatState();
    // Trailing samples to drop before a normal save without repeats: how many are kept
    // (position); TRUE when some are dropped, FALSE when none are or the user declined (result
    // E_ABORT).
    BOOL confirmUnmeasuredTail(int count, int& position, const QStringList& ids, HRESULT& result);

    CUnknownGridCtrl& m_unknown;
    CPostAnalysisRows m_postAnalysis;
};

} // namespace UnknownGrid
