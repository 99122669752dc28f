// Runs alone, in a process of its own (RUN_ALONE): the rows of a stored event table loaded into a fresh
// control are numbered 1, 2, ... in load order, whatever numbers they had when they were saved.
#include "EventTestSupport.h"

namespace EventFreshProcessTesting {

using namespace EventTestSupport;

TEST_F(EventTest, RowsOfAFileLoadedInAFreshProcessAreNumberedFromOne)
{
    // The three lists the storage fuzz entry is seeded with (two of three rows, one empty).
    ComPtr<IStorage> storage;
    ASSERT_EQ(
        StgOpenStorage(QString::fromUtf8(EVENT_SEED_FILE), STGM_READ | STGM_SHARE_EXCLUSIVE, storage.put()),
        S_OK);
    auto host = newControl(false);
    ASSERT_EQ(host->control->Load(storage.get()), S_OK);
    ASSERT_EQ(host->control->Lists().size(), 3u);
    QStringList numbers;
    for (const auto& [id, list] : host->control->Lists())
        for (DWORD i = 0; i < list->RowCount(); ++i)
            numbers << list->DataByIndex(i)->RowName();
    EXPECT_EQ(numbers, (QStringList{"1", "2", "3", "4", "5", "6"}));
    EXPECT_EQ(host->control->grid()->GetValueRowCol(3, 0), "3");
}

} // namespace EventFreshProcessTesting
