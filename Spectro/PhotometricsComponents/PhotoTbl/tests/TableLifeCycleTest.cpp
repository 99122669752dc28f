// The table's storage life cycle (storage state, held storage, dirty flag) and the entries list.
#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/EntriesListCtrl.h"
#include "TableTestSupport.h"
#include "TestTable.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

using namespace PhotoTbl;
using namespace PhotoTblTest;

namespace TableLifeCycleTesting {

// A table whose save answers as told.
class SavingTable : public TestTable {
public:
    // The storage part is replaced here, so a save that reaches it can be counted and made to
    // fail.
    SavingTable() { Parts().storage = std::make_unique<FailingStorage>(*this); }
    bool fail = false;
    int saves = 0;

private:
    class FailingStorage : public TestStorage {
    public:
        explicit FailingStorage(SavingTable& table) : TestStorage(table), m_saving(table) {}
        HRESULT SaveToStorage(IStorage* storage, BOOL same) override
        {
            // Counted before the outcome is chosen, so failed attempts count too. A Save refused
            // for its state never gets here, which is how the test tells a refusal from a failed
            // write.
            ++m_saving.saves;
            return m_saving.fail ? STG_E_WRITEFAULT : TestStorage::SaveToStorage(storage, same);
        }

    private:
        SavingTable& m_saving;
    };
};

// The reference taken here is given back in the destructor, so the table lives as long as the
// holder, also when an ASSERT leaves the test early.
struct Held {
    Held() : t(new SavingTable)
    {
        t->AddRef();
        EXPECT_EQ(t->OnCreate(), 0);
    }
    ~Held() { t->Release(); }
    SavingTable* operator->() const { return t; }
    SavingTable* t;
};

// The states run 0 when created, 1 once a storage is held, 2 after Save and 3 after
// HandsOffStorage; SaveCompleted leads back to 1.
TEST(TableLifeCycle, StorageStateTransitions)
{
    TevUtil::ScopedRecordingMessages messages;
    Held t;
    ComPtr<IStorage> a = memoryStorage(), b = memoryStorage();
    EXPECT_EQ(t->SaveState().GetStorageState(), 0);
    EXPECT_EQ(t->Save(a.get(), TRUE), E_UNEXPECTED);
    // The refusal comes before the storage part is asked, so nothing was written.
    EXPECT_EQ(t->saves, 0);
    EXPECT_EQ(t->SaveCompleted(a.get()), E_UNEXPECTED);

    // A null storage must not use up the one InitNew allowed: the next call, with a real storage,
    // still succeeds.
    EXPECT_EQ(t->InitNew(nullptr), E_POINTER);
    ASSERT_EQ(t->InitNew(a.get()), S_OK);
    EXPECT_EQ(t->SaveState().GetStorageState(), 1);
    EXPECT_EQ(t->SaveState().GetHeldStorage(), a.get());
    EXPECT_EQ(t->InitNew(a.get()), E_UNEXPECTED);
    EXPECT_EQ(t->Save(nullptr, TRUE), E_POINTER);

    ASSERT_EQ(t->Save(a.get(), TRUE), S_OK);
    EXPECT_EQ(t->SaveState().GetStorageState(), 2);
    EXPECT_EQ(t->Save(a.get(), TRUE), E_UNEXPECTED); // not again before completion
    ASSERT_EQ(t->HandsOffStorage(), S_OK);
    EXPECT_EQ(t->SaveState().GetStorageState(), 3);
    // The table must let go of its storage here, so that the host may rename or replace it.
    EXPECT_EQ(t->SaveState().GetHeldStorage(), nullptr);
    // Without a new storage after hands-off: refused, and the state stays.
    EXPECT_EQ(t->SaveCompleted(nullptr), E_UNEXPECTED);
    EXPECT_EQ(t->SaveState().GetStorageState(), 3);
    ASSERT_EQ(t->SaveCompleted(b.get()), S_OK);
    EXPECT_EQ(t->SaveState().GetStorageState(), 1);
    EXPECT_EQ(t->SaveState().GetHeldStorage(), b.get());
    // PreLoad is accepted while a storage is held and changes nothing in the state.
    EXPECT_EQ(t->PreLoad(b.get()), S_OK);
    EXPECT_EQ(t->SaveState().GetStorageState(), 1);
    // A save completed without a new storage keeps the held one.
    ASSERT_EQ(t->Save(b.get(), FALSE), S_OK);
    // Null is accepted here because no HandsOffStorage came in between, so b is still held; after
    // a hands-off the same call is refused.
    EXPECT_EQ(t->SaveCompleted(nullptr), S_OK);
    EXPECT_EQ(t->SaveState().GetHeldStorage(), b.get());
}

TEST(TableLifeCycle, DirtyAfterAnEditCleanAfterASuccessfulSave)
{
    TevUtil::ScopedRecordingMessages messages;
    Held t;
    ComPtr<IStorage> s = memoryStorage();
    ASSERT_EQ(t->InitNew(s.get()), S_OK);
    // IsDirty answers S_OK for dirty and S_FALSE for clean. Both are success codes, so the value
    // itself has to be compared; SUCCEEDED would be true for either.
    EXPECT_EQ(t->IsDirty(), S_FALSE);
    ASSERT_TRUE(t->Grid()->EditCell(1, 1, QStringLiteral("S1")));
    EXPECT_EQ(t->IsDirty(), S_OK);
    // A failed save leaves it dirty.
    t->fail = true;
    EXPECT_EQ(t->Save(s.get(), TRUE), STG_E_WRITEFAULT);
    EXPECT_EQ(t->IsDirty(), S_OK);
    // A failed save is completed as well, since a second Save is refused until the first has been
    // completed.
    ASSERT_EQ(t->SaveCompleted(nullptr), S_OK);
    // Saved into another storage: still dirty for its own.
    t->fail = false;
    ComPtr<IStorage> other = memoryStorage();
    // FALSE says that the target is not the table's own storage, so the edit is still unsaved
    // there and the flag must stay.
    ASSERT_EQ(t->Save(other.get(), FALSE), S_OK);
    EXPECT_EQ(t->IsDirty(), S_OK);
    ASSERT_EQ(t->SaveCompleted(nullptr), S_OK);
    ASSERT_EQ(t->Save(s.get(), TRUE), S_OK);
    // The flag is already down after Save, before SaveCompleted is called.
    EXPECT_EQ(t->IsDirty(), S_FALSE);
    ASSERT_EQ(t->Placement().CreateColumn(colFactor, TRUE, QStringLiteral("F"), QString()), 1);
    // A new column counts as a change just as a typed cell does, even while the last save awaits
    // its completion.
    EXPECT_EQ(t->IsDirty(), S_OK);
    // Loading gives a clean table.
    ASSERT_EQ(t->SaveCompleted(nullptr), S_OK);
    ComPtr<IStorage> saved = memoryStorage();
    // The storage part is called directly and not through Save, just to give Load something to
    // read.
    ASSERT_EQ(t->Storage().WriteToStg(saved.get()), S_OK);
    ASSERT_EQ(t->Load(saved.get()), S_OK);
    EXPECT_EQ(t->IsDirty(), S_FALSE);
    EXPECT_EQ(t->Load(nullptr), E_POINTER);
}

// ---- entries list ----

class RecordingOwner : public CListViewTasks {
public:
    void OnEntryDoubleClick(const QString& text, int row) override
    {
        // Text and row go into one string, such as "F@2", with the row counted from 0.
        calls.append(QStringLiteral("%1@%2").arg(text).arg(row));
    }
    QStringList calls;
};

struct EntriesFixture {
    EntriesFixture() : list(&owner)
    {
        list.resize(300, 150);
        list.SetEntryCount(2);
        list.SetColumnCaption(0, QStringLiteral("Name"));
        list.SetColumnCaption(1, QStringLiteral("Kind"));
        // The counts and captions are set before CreateEntries makes the items; the texts come
        // after it, as topLevelItem gives null for a row that does not exist. Row 1 is left
        // without text for the tests that need an empty entry.
        list.SetRowCount(3);
        list.CreateEntries();
        list.topLevelItem(0)->setText(0, QStringLiteral("A260"));
        list.topLevelItem(2)->setText(0, QStringLiteral("F"));
    }
    // Declared before the list, so it is built before the list takes its address and outlives it.
    RecordingOwner owner;
    CEntriesListCtrl list;
};

// A table made but never shown (as the SEP table behind the sample table) takes a column all the
// same, without a failure: the column makes its grid.
TEST(TableLifeCycle, ATableNeverShownTakesAColumn)
{
    TevUtil::ScopedRecordingMessages messages;
    // Held is not used, because it calls OnCreate, and this table must start without a grid.
    auto* t = new TestTable;
    t->AddRef();
    ASSERT_FALSE(t->isVisible());
    ASSERT_EQ(t->Grid(), nullptr);
    EXPECT_EQ(t->Placement().CreateColumn(colWavelength, TRUE, QStringLiteral("WL565.0"), QString()), 1);
    ASSERT_NE(t->Grid(), nullptr);
    EXPECT_GT(t->Model().GetColumnTblPos(QStringLiteral("WL565.0")), 0);
    EXPECT_GT(t->Model().GetColumnTblPosOfType(colSampleId), 0) << "the default columns come with the grid";
    EXPECT_TRUE(messages.messages().isEmpty());
    t->Release();
}

TEST(EntriesList, ColumnsShareTheWidthAndRowsStartEmpty)
{
    EntriesFixture f;
    EXPECT_EQ(f.list.columnCount(), 2);
    EXPECT_EQ(f.list.headerItem()->text(1), QStringLiteral("Kind"));
    EXPECT_EQ(f.list.topLevelItemCount(), 3);
    EXPECT_EQ(f.list.topLevelItem(1)->text(0), QString());
    EXPECT_GE(f.list.columnWidth(0) + f.list.columnWidth(1), f.list.viewport()->width());
}

TEST(EntriesList, CollectSelectionKeepsTheFirstCollection)
{
    EntriesFixture f;
    f.list.topLevelItem(0)->setSelected(true);
    EXPECT_EQ(f.list.CollectSelection(), 1);
    f.list.topLevelItem(2)->setSelected(true);
    // Two further steps came after the first collection, yet the count stays 1 and the text stays
    // A260: a later selection is not taken up until ClearSelection.
    EXPECT_EQ(f.list.CollectSelection(), 1);
    EXPECT_EQ(f.list.GetSelectedText(0), QStringLiteral("A260"));
    EXPECT_EQ(f.list.GetSelectedRow(0), 0);
    // The answer 3 equals the number of rows in the list, not the single entry collected.
    EXPECT_EQ(f.list.ClearSelection(), 3);
    EXPECT_TRUE(f.list.selectedItems().isEmpty());
    f.list.topLevelItem(2)->setSelected(true);
    EXPECT_EQ(f.list.CollectSelection(), 1);
    EXPECT_EQ(f.list.GetSelectedText(0), QStringLiteral("F"));
    // The collected entry is numbered 0, but its row in the list is 2; the two numbers must not be
    // mixed up.
    EXPECT_EQ(f.list.GetSelectedRow(0), 2);
}

TEST(EntriesList, ActivatingAnEmptyEntryDoesNotReachTheOwner)
{
    EntriesFixture f;
    f.list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f.list));
    f.list.setFocus();
    // Row 1 has no text, so Enter on it must not be reported.
    f.list.setCurrentItem(f.list.topLevelItem(1));
    QTest::keyClick(&f.list, Qt::Key_Return);
    EXPECT_TRUE(f.owner.calls.isEmpty());
    // By keyboard: down to the third row, Enter.
    QTest::keyClick(&f.list, Qt::Key_Down);
    // Down moved from row 1 to row 2, which holds F, so this Enter is the first to reach the
    // owner.
    QTest::keyClick(&f.list, Qt::Key_Return);
    EXPECT_EQ(f.owner.calls, QStringList{QStringLiteral("F@2")});
    // A double-click on the first row, once it is the selected current row.
    f.list.setCurrentItem(f.list.topLevelItem(0));
    // Only the double-click itself is sent, without the presses that QTest::mouseDClick would add,
    // so the current row has to be set beforehand. The point (5, 5) is in viewport coordinates and
    // falls on the first row.
    QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), f.list.viewport()->mapToGlobal(QPointF(5, 5)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.list.viewport(), &dbl);
    // The list still holds "F@2" from the keyboard step, so only the last call is compared.
    EXPECT_EQ(f.owner.calls.last(), QStringLiteral("A260@0"));
}

} // namespace TableLifeCycleTesting
