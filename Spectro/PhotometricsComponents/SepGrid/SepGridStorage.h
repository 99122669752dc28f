// The storage steps of the SEP table: the set size after the framework's record in "Data", the
// save driver, what a save of unread rows keeps (a set's result row) and the steps after a load.
#pragma once

#include "Spectro/PhotometricsComponents/PhotoTbl/TableStorage.h"

namespace SepGrid {

class CSepGridCtrl;

class CSepGridStorage : public PhotoTbl::CTableStorage {
public:
    explicit CSepGridStorage(CSepGridCtrl& table);

    // Mode 0 (ordinary) may leave out an incomplete set after asking; mode 1 (template with IDs)
    // writes nothing and answers 1; mode 2 writes a template without rows. The rows taken out
    // for the write come back on every failure; after a confirmed ordinary save the left-out set
    // leaves the open table.
    HRESULT SaveToStorage(IStorage* storage, BOOL sameStorage) override;
    void WriteConfigTail(CArchive& ar) override;
    // A set size outside 2 ... 1000 is damage.
    void ReadConfigTail(CArchive& ar) override;
    void ApplyConfigTail() override;
    QString WriteFailureText(BOOL columnData) const override;
    // A complete set ends at its result row (its SEP computed again): no entry row follows it.
    void AfterLoad() override;
    // A save that drops unmeasured samples keeps a set's result row.
    UnreadRow UnreadRowRule(short type) const override;

private:
    // After a load: equation cells never computed stay empty, as they were shown.
    void showUncomputedCellsEmpty();
    // Whether an incomplete set is saved: yes without a question (clearing the flag) after
    // AutoSaving(TRUE); otherwise the user is asked.
    int askContinueWithIncompleteSet();

    CSepGridCtrl& m_sepTable;
};

} // namespace SepGrid
