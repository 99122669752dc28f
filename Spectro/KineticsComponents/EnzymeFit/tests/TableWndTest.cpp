/*
 * Exercises the enzyme-kinetics table control from outside: named data sets with keys, a header
 * with a transform box, a grid with a result line, and data-set tabs. The fixture builds a table
 * inside a host widget and connects it to an owner object that collects the notices the tests
 * inspect. Tests feed rows of substrate and velocity values through the public calls or key
 * presses, then compare captions, fitted texts, tab contents, geometry and notices. Later tests
 * send the state through storage, registry and property exchange into a second table, and draw the
 * table to an image and a PDF.
 */
#include "EnzymeFitTestSupport.h"

#include "Spectro/KineticsComponents/EnzymeFit/MmTable.h"
#include "Testing/PdfText.h"
#include "Testing/StorageHelpers.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

namespace TableWndTesting {

using namespace EnzymeFitTestSupport;

// Every test starts with an empty table that already has its window. The helpers assert with
// ASSERT_TRUE, which leaves the helper but not the calling test, so a failed create or add is
// reported and the test body still runs on.
class TableWndTest : public ClassTest {
protected:
    // The base set-up comes first. The grid is handed to the owner before the window is created,
    // so the pointer is already in place if creation calls back. Records are cleared last so that
    // tests see none from the set-up itself.
    void SetUp() override
    {
        ClassTest::SetUp();
        host.resize(500, 150);
        table = std::make_unique<CMmTable>(&owner, &owner, &owner);
        owner.cutGrid = table->GetGridWnd();
        ASSERT_TRUE(table->CreateTableWindow(&host));
        owner.recordKinds.clear();
    }
    // The table goes before the base class tears down, because it was built with pointers to the
    // owner and may still use the environment the base class set up.
    void TearDown() override
    {
        table.reset();
        ClassTest::TearDown();
    }
    void create(const char* name) { ASSERT_TRUE(table->CreateData(QString::fromUtf8(name))) << name; }
    // Adds the first count rows of the shared sample as r1, r2 and so on. The count must not
    // exceed the length of the sample arrays; the tests here use at most 5.
    void addSetATo(const QString& set, int count = 5)
    {
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(table->AddActivityData(
                set, activity(QStringLiteral("r%1").arg(i + 1), kSetAS[i], kSetAV[i])));
    }
    // Gives a null string when no data set is current, so a comparison with a name fails instead
    // of dereferencing null.
    QString currentName() const
    {
        const CGdsBase* set = table->GetCurrentDataset();
        return set ? set->Name() : QString();
    }
    // Walks positions but asks the tab strip by key: after a removal position 1 may hold key 3, so
    // using the position as the tab's id would read the wrong tab.
    QStringList tabTexts() const
    {
        QStringList out;
        for (int i = 0; i < table->GetDatasetCount(); ++i) {
            QString text, tip;
            table->GetTabs()->GetItem(UINT(table->GetKeyAt(i)), text, tip);
            out << text + QLatin1Char(' ') + tip;
        }
        return out;
    }

    // Members are destroyed in reverse order, so the table goes before the owner it points to and
    // before the host widget it was created in. Keep the table declared last.
    QWidget host;
    Owner owner;
    std::unique_ptr<CMmTable> table;
};

TEST_F(TableWndTest, KeysAreHandedOutOnceAndPositionsCountInKeyOrder)
{
    create("A");
    create("B");
    create("C");
    EXPECT_EQ(table->FindKey(QStringLiteral("A")), 1);
    // The lower-case b finds B: lookup ignores case, and the rule that refuses names differing
    // only in case keeps such a lookup unambiguous.
    EXPECT_EQ(table->FindKey(QStringLiteral("b")), 2);
    EXPECT_EQ(table->FindKey(QStringLiteral("C")), 3);
    ASSERT_TRUE(table->RemoveData(QStringLiteral("B")));
    create("D");
    // Key 2 is free after B is removed, yet D gets 4. A key held from before a removal therefore
    // cannot come to mean another data set.
    EXPECT_EQ(table->FindKey(QStringLiteral("D")), 4);
    // With keys 1, 3 and 4 left, position 1 is key 3 and position 2 is key 4. A position just past
    // the end or below zero gives -1.
    struct {
        int position;
        long key;
    } positions[] = {{0, 1}, {1, 3}, {2, 4}, {3, -1}, {-1, -1}};
    for (const auto& p : positions)
        EXPECT_EQ(table->GetKeyAt(p.position), p.key) << p.position;
    QString name;
    // This lookup takes a key, not a position: 3 gives C although C is at position 1, while the
    // removed key 2 and the never used key 0 both fail.
    EXPECT_TRUE(table->GetDatasetName(1, name));
    EXPECT_EQ(name, QStringLiteral("A"));
    EXPECT_FALSE(table->GetDatasetName(2, name));
    EXPECT_TRUE(table->GetDatasetName(3, name));
    EXPECT_EQ(name, QStringLiteral("C"));
    EXPECT_FALSE(table->GetDatasetName(0, name));
    // Tabs: the key and the name in the data-set format.
    auto tab = [](const char* key, const char* name) {
        return QString::fromUtf8(key) + QLatin1Char(' ') +
               TevUtil::CDatasetName(QString::fromUtf8(name)).GetString(TevUtil::CDatasetName::Format(0));
    };
    EXPECT_EQ(tabTexts(), (QStringList{tab("1", "A"), tab("3", "C"), tab("4", "D")}));
    // The strip's selection is a key as well. The data set created last is the current one, so it
    // reads 4 with just three tabs.
    EXPECT_EQ(table->GetTabs()->GetCurSel(), 4u);
}

TEST_F(TableWndTest, RemovingMakesTheNeighbourCurrentAndTheLastRemovalHidesTheTable)
{
    // B is current before each removal. Taking away A or C leaves B current; taking away B itself
    // moves to the one before it, A, rather than to C.
    struct Case {
        const char* removed;
        const char* current; // afterwards
    } cases[] = {{"A", "B"}, {"C", "B"}, {"B", "A"}};
    for (const Case& c : cases) {
        table->RemoveAllData();
        create("A");
        create("B");
        create("C");
        ASSERT_TRUE(table->SelectDatasetByName(QStringLiteral("B")));
        ASSERT_TRUE(table->RemoveData(QString::fromUtf8(c.removed)));
        EXPECT_EQ(currentName(), QString::fromUtf8(c.current)) << "removed " << c.removed;
        // Compared through FindKey instead of a fixed number, since the rounds reuse one table and
        // the check should not depend on how keys continue after RemoveAllData.
        EXPECT_EQ(long(table->GetTabs()->GetCurSel()), table->FindKey(QString::fromUtf8(c.current)));
        EXPECT_EQ(table->GetDatasetCount(), 2);
    }
    table->RemoveAllData();
    create("only");
    // The host is never shown in this test, so isVisible would be false throughout. isVisibleTo
    // asks whether the widget would appear if the host did.
    EXPECT_TRUE(table->GetGridWnd()->isVisibleTo(&host));
    EXPECT_TRUE(table->GetTabs()->isVisibleTo(&host));
    ASSERT_TRUE(table->RemoveData(QStringLiteral("only")));
    EXPECT_EQ(table->GetDatasetCount(), 0);
    EXPECT_EQ(table->GetCurrentDataset(), nullptr);
    EXPECT_FALSE(table->GetGridWnd()->isVisibleTo(&host));
    EXPECT_FALSE(table->GetTabs()->isVisibleTo(&host));
    // The header stays when the table is empty; just the grid and the tabs go.
    EXPECT_TRUE(table->GetHeaderWnd()->isVisibleTo(&host));
    EXPECT_FALSE(table->RemoveData(QStringLiteral("only")));
    // A removal ends with a structural notice, which only drops the control's undo steps.
    ASSERT_FALSE(owner.recordKinds.empty());
    EXPECT_EQ(owner.recordKinds.back(), DWORD(UR_STRUCTURAL));
}

TEST_F(TableWndTest, NamesDifferingOnlyInCaseAreRefused)
{
    create("A");
    create("B");
    EXPECT_FALSE(table->CreateData(QStringLiteral("a")));
    EXPECT_EQ(table->GetDatasetCount(), 2);
    // A rename follows the same rule as creation: a clashes with the existing A. An empty new name
    // and an unknown old name are refused too.
    EXPECT_FALSE(table->RenameData(QStringLiteral("B"), QStringLiteral("a")));
    EXPECT_FALSE(table->RenameData(QStringLiteral("B"), QString()));
    EXPECT_FALSE(table->RenameData(QStringLiteral("missing"), QStringLiteral("E")));
    // Cleared after the refused calls so that the final comparison covers the successful rename
    // and the format change alone.
    owner.recordKinds.clear();
    EXPECT_TRUE(table->RenameData(QStringLiteral("B"), QStringLiteral("E")));
    // Renaming keeps the key, so the tab stays in its place and just its text changes.
    EXPECT_EQ(table->FindKey(QStringLiteral("E")), 2);
    EXPECT_EQ(tabTexts().last(),
              QStringLiteral("2 ") +
                  TevUtil::CDatasetName(QStringLiteral("E")).GetString(TevUtil::CDatasetName::Format(0)));
    // Another data-set format re-formats every tab's text.
    owner.datasetFormat = TevUtil::CDatasetName::StorageDataset;
    table->SetDatasetFormat(owner.datasetFormat);
    EXPECT_EQ(
        tabTexts().last(),
        QStringLiteral("2 ") +
            TevUtil::CDatasetName(QStringLiteral("E")).GetString(TevUtil::CDatasetName::StorageDataset));
    // One record for the rename and nothing for the format change, which alters how names are
    // displayed and is not recorded.
    EXPECT_EQ(owner.recordKinds, std::vector<DWORD>{UR_RENAME});
}

TEST_F(TableWndTest, LayoutRectanglesOfA500By150Window)
{
    // Header height and scroll bar extent depend on the style and font, so they are measured here
    // and the expected rectangles are built from them.
    const int hh = table->GetHeaderWnd()->sizeHint().height();
    const int s = table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, table.get());
    ASSERT_EQ(table->size(), QSize(500, 150));
    const TableLayout layout = table->GetLayoutRects();
    // QRect::right() is left + width - 1, so a 500 wide rectangle at 0 reports 499. Adding 1 gives
    // exclusive edges, which line up with the neighbouring rectangle.
    auto ltrb = [](const QRect& r) {
        return std::vector<int>{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    };
    EXPECT_EQ(ltrb(layout.header), (std::vector<int>{0, 0, 500, hh}));
    // The grid is inset by 2 pixels on the left and right and ends 3 pixels above the tabs. With a
    // 16 pixel scroll bar the tabs would start at 134 and the grid would end at 131.
    EXPECT_EQ(ltrb(layout.grid), (std::vector<int>{2, hh, 498, 150 - s - 3}));
    EXPECT_EQ(ltrb(layout.tabs), (std::vector<int>{0, 150 - s, 500, 150}));
    EXPECT_EQ(table->GetGridWnd()->geometry(), layout.grid);
    EXPECT_EQ(table->GetTabs()->geometry(), layout.tabs);
}

TEST_F(TableWndTest, TransformChosenByKeyboardChangesCaptionsValuesLineAndPicture)
{
    create("A");
    addSetATo(QStringLiteral("A"));
    CMmGrid* grid = table->GetGrid();
    CMmHeader* header = table->GetHeader();
    ASSERT_EQ(table->GetMethod(), 0);
    EXPECT_EQ(header->IconId(), 205u);
    const DWORD x = grid->FindCol(EnzymeData::KindX), y = grid->FindCol(EnzymeData::KindY);
    EXPECT_EQ(grid->GetTextRowCol(0, x), QStringLiteral("1/[S]"));
    EXPECT_EQ(grid->GetTextRowCol(0, y), QStringLiteral("1/v"));
    // The first sample row has [S] = 0.5, so the reciprocal axis shows 1/0.5 = 2.0000.
    EXPECT_EQ(grid->GetTextRowCol(1, x), QStringLiteral("2.0000"));
    owner.recordKinds.clear();
    owner.transforms.clear();

    host.show();
    header->Combo()->setFocus();
    // Typing the name's first letter goes straight to Woolf.
    QTest::keyClick(header->Combo(), Qt::Key_W);
    EXPECT_EQ(table->GetMethod(), 2);
    // A single notice carrying 2 shows that the key press did not pass through method 1 on the
    // way.
    EXPECT_EQ(owner.transforms, std::vector<int>({2}));
    EXPECT_EQ(grid->GetTextRowCol(0, x), QStringLiteral("v/[S]"));
    EXPECT_EQ(grid->GetTextRowCol(0, y), QStringLiteral("v"));
    // Same row under the new transform: v = 2.1 and [S] = 0.5 give v/[S] = 4.2000, and the y
    // column now shows v itself.
    EXPECT_EQ(grid->GetTextRowCol(1, x), QStringLiteral("4.2000"));
    EXPECT_EQ(grid->GetTextRowCol(1, y), QStringLiteral("2.1000"));
    // On these axes the line is v = Vmax - Km * v/[S], so the slope is -Km. The fit is redone on
    // the transformed points, which is why Km differs from the 1.7771 that the same rows give with
    // the reciprocal axes.
    EXPECT_EQ(grid->ResultText(), QStringLiteral("Km=1.9041, Vmax=9.7936,斜率=-1.9041, r2=0.9803"));
    EXPECT_EQ(header->IconId(), 201u);
    EXPECT_EQ(owner.recordKinds, std::vector<DWORD>{UR_METHOD});
    // The arrow keys step through the transforms, one record each.
    QTest::keyClick(header->Combo(), Qt::Key_Down);
    EXPECT_EQ(table->GetMethod(), 3);
    EXPECT_EQ(header->IconId(), 208u);
    EXPECT_EQ(owner.recorded(UR_METHOD), 2);

    // From the table, only the combo's selection moves.
    table->SetMethod(1);
    EXPECT_EQ(header->Combo()->currentIndex(), 1);
    EXPECT_EQ(header->IconId(), 208u);
}

// Tab moves between the grid's cells; Ctrl+Tab and Ctrl+Shift+Tab leave the grid, so the transform
// box is reached from the grid by keys.
TEST_F(TableWndTest, CtrlTabLeavesTheGridForTheTransformBox)
{
    create("A");
    addSetATo(QStringLiteral("A"));
    host.show();
    host.activateWindow();
    // A widget reports focus only while its window is active, and activation is asynchronous, so
    // the focus checks have to wait for it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    QWidget* grid = table->GetGridWnd();
    QComboBox* combo = table->GetHeader()->Combo();
    // Which direction leads to the box depends on the focus order, so both are tried and one of
    // them has to land on it. Both must leave the grid.
    QList<QWidget*> reached;
    for (const Qt::KeyboardModifiers keys :
         {Qt::KeyboardModifiers(Qt::ControlModifier),
          Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)}) {
        SCOPED_TRACE(int(keys));
        grid->setFocus();
        // The previous round moved the focus away, so it is put back and confirmed before the next
        // key press.
        ASSERT_TRUE(QTest::qWaitFor([&] { return grid->hasFocus(); }));
        QTest::keyClick(grid, Qt::Key_Tab, keys);
        EXPECT_FALSE(grid->hasFocus());
        reached << QApplication::focusWidget();
    }
    EXPECT_TRUE(reached.contains(combo));
}

TEST_F(TableWndTest, TabsAndKeysSwitchTheCurrentDataSet)
{
    create("A");
    create("B");
    // Rows added to a data set that is not shown go into the data set itself.
    addSetATo(QStringLiteral("A"), 3);
    addSetATo(QStringLiteral("B"), 5);
    EXPECT_EQ(currentName(), QStringLiteral("B"));
    EXPECT_EQ(table->GetActivityDataCount(QStringLiteral("A")), 3);
    EXPECT_EQ(table->GetGridWnd()->GetDataset()->RowCount(), 5u);
    host.show();
    owner.selected.clear();
    table->GetGridWnd()->setFocus();
    // Sent to the table itself rather than to the grid: Ctrl+PageUp steps back from B to A, and
    // the owner hears of it exactly once.
    QTest::keyClick(table.get(), Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(currentName(), QStringLiteral("A"));
    ASSERT_EQ(owner.selected.size(), 1u);
    EXPECT_EQ(owner.selected[0].second, QStringLiteral("A"));
    EXPECT_EQ(table->GetGridWnd()->GetDataset()->RowCount(), 3u);
    // The fit uses just the three rows of A. On reciprocal axes the slope is Km/Vmax, here 1.6059
    // / 8.7540 = 0.1834.
    EXPECT_EQ(table->GetGridWnd()->ResultText(),
              QStringLiteral("Km=1.6059, Vmax=8.7540,斜率=0.1834, r2=0.9914"));
    // The tab strip itself by keyboard.
    table->GetTabs()->setFocus();
    QTest::keyClick(table->GetTabs(), Qt::Key_End);
    EXPECT_EQ(currentName(), QStringLiteral("B"));
    // One change from Ctrl+PageUp and one from End. Creating B also made it current but left no
    // such record.
    EXPECT_EQ(owner.recorded(UR_DATASET_CHANGE), 2);

    ActivityValues row;
    // Row indexes start at 0, so index 2 is r3. Index 3 is one past the end and fails, as does -1.
    ASSERT_TRUE(table->GetActivityRow(QStringLiteral("A"), 2, row));
    EXPECT_EQ(row.name, QStringLiteral("r3"));
    EXPECT_EQ(row.substrate, 2.0);
    EXPECT_FALSE(table->GetActivityRow(QStringLiteral("A"), 3, row));
    EXPECT_FALSE(table->GetActivityRow(QStringLiteral("A"), -1, row));
    MmResultArrays out;
    ASSERT_TRUE(table->GetDatasetOutputs(0, QStringLiteral("B"), out));
    EXPECT_TRUE(out.valid[0]);
    EXPECT_FALSE(table->GetDatasetOutputs(0, QStringLiteral("missing"), out));
}

TEST_F(TableWndTest, RowsAddedUnderOneGuardRefitOnce)
{
    create("A");
    const int before = table->GetGridWnd()->RefitCount();
    {
        // The guard holds back the refit until it is destroyed, so the inner block decides when
        // the fit runs: no refit during five additions, one at the closing brace.
        const CTableWndBase::UpdateGuard guard(*table);
        addSetATo(QStringLiteral("A"));
        EXPECT_EQ(table->GetGridWnd()->RefitCount(), before);
    }
    EXPECT_EQ(table->GetGridWnd()->RefitCount(), before + 1);
    // Equal to the fit of the full sample, so the one delayed refit takes in all five rows.
    EXPECT_EQ(table->GetGridWnd()->ResultText(),
              QStringLiteral("Km=1.7771, Vmax=9.4181,斜率=0.1887, r2=0.9949"));
}

// A data set whose save fails under a given name.
class RefusingGds : public CMmGds {
public:
    HRESULT SaveHelper(IStorage* parent, const QString& name) override
    {
        // Tests the data set's own name, not the name argument. Other data sets save normally
        // through the base class.
        return Name() == QStringLiteral("B") ? STG_E_WRITEFAULT : CMmGds::SaveHelper(parent, name);
    }
};
constexpr CLSID CLSID_RefusingGds = makeGuid("{5B0E35A1-7C2D-4E8F-9A61-2D3C4B5A6F70}");
// Differs from the plain table just in the class id it reports for its data sets, which makes
// CreateData produce the refusing kind once that id is registered.
class RefusingTable : public CMmTable {
public:
    using CMmTable::CMmTable;

protected:
    CLSID DatasetClassId() const override { return CLSID_RefusingGds; }
};

TEST_F(TableWndTest, StorageHoldsContentsAndOneSubStoragePerDataSetInKeyOrder)
{
    create("A");
    addSetATo(QStringLiteral("A"));
    create("B");
    addSetATo(QStringLiteral("B"), 2);
    create("C");
    ASSERT_TRUE(table->RemoveData(QStringLiteral("B")));
    // B is created again and gets a new key behind C, so the expected order is A, C, B. Order of
    // names or of first creation would give A, B, C.
    create("B");
    table->SetMethod(3);
    ComPtr<IStorage> storage = Testing::memoryStorage();
    ASSERT_EQ(table->SaveContents(storage.get()), S_OK);
    const QByteArray contents = Testing::streamBytes(storage.get(), QStringLiteral("Contents"));
    EXPECT_EQ(contents, QByteArray::fromHex("0300000003000000"));
    // Loading works on a table that has no window yet: CreateTableWindow is not called on this one
    // or on the partial one below.
    CMmTable fresh(&owner, &owner, &owner);
    ASSERT_EQ(fresh.LoadContents(storage.get()), S_OK);
    ASSERT_EQ(fresh.GetDatasetCount(), 3);
    const QStringList names = {QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B")};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(fresh.GetDatasetByKey(fresh.GetKeyAt(i))->Name(), names[i]);
        // Declared inside the loop so that each sub-storage is released at the end of its round;
        // an exclusively opened one would block a second opening.
        ComPtr<IStorage> sub;
        EXPECT_EQ(storage->OpenStorage(olestr(DatasetStorageName(i)), nullptr,
                                       STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, sub.put()),
                  S_OK);
    }
    // The index starts at 0 but the number in the name starts at 1, padded to five digits.
    EXPECT_EQ(DatasetStorageName(0), QStringLiteral("数据集.00001"));
    EXPECT_EQ(fresh.GetActivityDataCount(QStringLiteral("A")), 5);
    EXPECT_EQ(fresh.GetMethod(), 3);
    EXPECT_EQ(fresh.GetDatasetByKey(1)->GetResultText(0),
              QStringLiteral("Km=1.7771, Vmax=9.4181,斜率=0.1887, r2=0.9949"));

    // The second sub-storage missing: the first is loaded and the failure returned.
    ASSERT_EQ(storage->DestroyElement(olestr(DatasetStorageName(1))), S_OK);
    CMmTable partial(&owner, &owner, &owner);
    EXPECT_TRUE(FAILED(partial.LoadContents(storage.get())));
    EXPECT_EQ(partial.GetDatasetCount(), 1);
    EXPECT_EQ(partial.GetDatasetByKey(1)->Name(), QStringLiteral("A"));
}

TEST_F(TableWndTest, ASaveReturnsTheFirstFailureAndSavesTheRest)
{
    DWORD cookie = 0;
    // The class must be registered before the table creates data sets, since they are made through
    // this id. The cookie is needed to revoke it later.
    ASSERT_EQ(TevGrid::RegisterGridClass<RefusingGds>(CLSID_RefusingGds, &cookie), S_OK);
    {
        RefusingTable refusing(&owner, &owner, &owner);
        for (const char* name : {"A", "B", "C"})
            ASSERT_TRUE(refusing.CreateData(QString::fromUtf8(name)));
        ComPtr<IStorage> storage = Testing::memoryStorage();
        EXPECT_EQ(refusing.SaveContents(storage.get()), STG_E_WRITEFAULT);
        ComPtr<IStorage> third;
        // Index 2 is C, saved after B had failed. The error is kept and returned, but it does not
        // end the loop over the data sets.
        EXPECT_EQ(storage->OpenStorage(olestr(DatasetStorageName(2)), nullptr,
                                       STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, third.put()),
                  S_OK);
    }
    // Revoked after the block, when the table and its data sets are gone, so the registration does
    // not carry over into other tests.
    CoRevokeClassObject(cookie);
}

TEST_F(TableWndTest, RegistryKeepsMethodAndColumns)
{
    create("A");
    table->SetMethod(1);
    table->SetColumnMask(EnzymeData::KindSubstrate | EnzymeData::KindVelocity);
    Platform::Registry::Key key;
    ASSERT_EQ(
        Platform::Registry::Key::currentUser().create(QStringLiteral("Software\\Tessarin\\EnzymeTable"), key),
        ERROR_SUCCESS);
    EXPECT_TRUE(table->SaveTableToRegistry(key));
    EXPECT_EQ(key.dwordValue(QStringLiteral("Method")), 1u);
    EXPECT_EQ(key.stringValue(QStringLiteral("Columns")), table->GetGridWnd()->GetColumnString());

    CMmTable fresh(&owner, &owner, &owner);
    ASSERT_TRUE(fresh.CreateTableWindow(&host));
    fresh.LoadTableFromRegistry(key);
    EXPECT_EQ(fresh.GetMethod(), 1);
    EXPECT_EQ(fresh.GetColumnMask(), UINT(EnzymeData::KindSubstrate | EnzymeData::KindVelocity));

    // The key now exists but is opened for reading, so the values cannot be written and the save
    // has to report false.
    Platform::Registry::Key readOnly;
    ASSERT_EQ(Platform::Registry::Key::currentUser().open(QStringLiteral("Software\\Tessarin\\EnzymeTable"),
                                                          readOnly, Platform::Registry::Access::Read),
              ERROR_SUCCESS);
    EXPECT_FALSE(table->SaveTableToRegistry(readOnly));
}

TEST_F(TableWndTest, ColumnsTravelAsTheControlsProperty)
{
    table->SetColumnMask(EnzymeData::KindFile | EnzymeData::KindWeight | EnzymeData::KindY);
    // The constructor argument selects the direction: false stores, true loads. The same
    // ExchangeColumns call serves both, and write and read carry the data between the two objects.
    TevOcx::CPropExchange store(false);
    table->ExchangeColumns(&store, QStringLiteral("MMColumns"));
    TevOcx::CPropExchange load(true);
    ASSERT_EQ(load.read(store.write()), S_OK);
    CMmTable fresh(&owner, &owner, &owner);
    ASSERT_TRUE(fresh.CreateTableWindow(&host));
    fresh.ExchangeColumns(&load, QStringLiteral("MMColumns"));
    EXPECT_EQ(fresh.GetColumnMask(), UINT(EnzymeData::KindFile | EnzymeData::KindWeight | EnzymeData::KindY));
    // Without the record the table keeps its columns.
    TevOcx::CPropExchange empty(true);
    // A store that exchanged nothing still writes readable data, so this covers a property that is
    // absent rather than damaged input.
    ASSERT_EQ(empty.read(TevOcx::CPropExchange(false).write()), S_OK);
    CMmTable other(&owner, &owner, &owner);
    ASSERT_TRUE(other.CreateTableWindow(&host));
    const UINT before = other.GetColumnMask();
    other.ExchangeColumns(&empty, QStringLiteral("MMColumns"));
    EXPECT_EQ(other.GetColumnMask(), before);
}

TEST_F(TableWndTest, DrawnTableShowsTheCaptionAndTheGridWithoutTheLoadRow)
{
    create("A");
    addSetATo(QStringLiteral("A"));
    QImage image(600, 300, QImage::Format_ARGB32);
    image.fill(Qt::gray);
    {
        // The painter has to end before the pixels are read; the same scoping below completes the
        // PDF before its text is extracted.
        QPainter painter(&image);
        table->DrawTable(&painter, image.rect());
    }
    // The load row is left out of the drawing, but the live grid must have it back afterwards. It
    // is checked again after the PDF.
    EXPECT_FALSE(table->GetGridWnd()->IsRowHidden(ROWCOL(table->GetGridWnd()->LoadRow())));
    // The caption strip was erased by the control's background.
    EXPECT_EQ(image.pixelColor(590, 2), QColor(Qt::white));

    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("table.pdf"));
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setResolution(600);
        QPainter painter(&printer);
        // By default the printer's painter has its origin at the corner of the printable area, so
        // the rectangle is moved to 0,0; otherwise the margins would count twice. The 600 must
        // match the resolution set above.
        table->DrawTable(&painter, printer.pageLayout().paintRectPixels(600).translated(
                                       -printer.pageLayout().paintRectPixels(600).topLeft()));
    }
    QString why;
    const std::optional<QString> text = Testing::pdfText(pdf, why);
    ASSERT_TRUE(text) << why.toStdString();
    if (qEnvironmentVariableIsSet("ORVEXA_SCREENSHOTS"))
        QFile::copy(
            pdf, QStringLiteral("%1/enzymefit-mm-table.pdf").arg(qEnvironmentVariable("ORVEXA_SCREENSHOTS")));
    EXPECT_TRUE(text->contains(QStringLiteral("Lineweaver-Burk")));
    EXPECT_TRUE(text->contains(QStringLiteral("r5")));
    EXPECT_TRUE(text->contains(QStringLiteral("Vmax=9.4181")));
    EXPECT_FALSE(text->contains(QStringLiteral("加载")));
    EXPECT_FALSE(table->GetGridWnd()->IsRowHidden(ROWCOL(table->GetGridWnd()->LoadRow())));
}

// The table as a user sees it with the English texts: header, grid with load row and result line,
// data-set tabs (kept as a picture when ORVEXA_SCREENSHOTS names a folder).
TEST_F(TableWndTest, EnglishTableShowsItsLoadRowResultLineAndTabs)
{
    const Platform::Resources::ResourceHandle english = Platform::Resources::loadLanguageLibrary(
        Testing::buildLibDir() + QStringLiteral("/libenzymefit-en.so"));
    ASSERT_NE(english, nullptr);
    Platform::Resources::addToResourceChain({enzymeFitBuiltInResources(), english});
    {
        owner.datasetFormat = TevUtil::CDatasetName::Dataset;
        QWidget frame;
        frame.resize(560, 300);
        // A new table is built because the fixture's own was created before the English texts were
        // added. It is declared after the frame and so destroyed first; a Qt parent deletes its
        // remaining children, which must not happen to an object on the stack.
        CMmTable shown(&owner, &owner, &owner);
        ASSERT_TRUE(shown.CreateTableWindow(&frame));
        owner.unit = QStringLiteral("mM");
        for (const char* name : {"Enzyme A", "Enzyme B"}) {
            ASSERT_TRUE(shown.CreateData(QString::fromUtf8(name)));
            for (int i = 0; i < 5; ++i)
                ASSERT_TRUE(
                    shown.AddActivityData(QString::fromUtf8(name),
                                          activity(QStringLiteral("r%1").arg(i + 1), kSetAS[i], kSetAV[i])));
        }
        ASSERT_TRUE(shown.SelectDatasetByName(QStringLiteral("Enzyme A")));
        frame.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        CMmGridBase* grid = shown.GetGridWnd();
        EXPECT_EQ(grid->GetTextRowCol(ROWCOL(grid->LoadRow()), 0), QStringLiteral("Load"));
        EXPECT_EQ(grid->ResultText(), QStringLiteral("Km=1.7771, Vmax=9.4181, Slope=0.1887, r2=0.9949"));
        // The caption joins the column's text with the unit supplied by the owner.
        EXPECT_EQ(grid->GetTextRowCol(0, grid->FindCol(EnzymeData::KindSubstrate)), QStringLiteral("[S] mM"));
        const QImage shot = frame.grab().toImage();
        // A grab is in device pixels, so on a screen with ratio 2 the 560 by 300 frame gives 1120
        // by 600.
        EXPECT_EQ(shot.size(), frame.size() * frame.devicePixelRatio());
        if (qEnvironmentVariableIsSet("ORVEXA_SCREENSHOTS"))
            shot.save(
                QStringLiteral("%1/enzymefit-mm-table.png").arg(qEnvironmentVariable("ORVEXA_SCREENSHOTS")));
    }
    Platform::Resources::resetResourceChain();
}

TEST_F(TableWndTest, ShownItFillsItsParentFollowsColourChangesAndTheStripFollowsTheGridsScroll)
{
    create("A");
    addSetATo(QStringLiteral("A"));
    // Narrow on purpose, so that the grid's columns do not fit and its scroll bar has a range to
    // move in.
    host.resize(160, 150);
    host.show();
    table->ShowTable(false);
    // A wrong geometry is set while the table is hidden, so filling the host afterwards must be
    // the work of ShowTable(true).
    table->setGeometry(10, 10, 50, 40);
    table->ShowTable(true);
    EXPECT_EQ(table->geometry(), host.rect());

    // A new window colour shows at once in the strip of window left of the grid.
    QPalette colours = table->palette();
    colours.setColor(QPalette::Base, QColor(0x12, 0x34, 0x56));
    table->setPalette(colours);
    const QImage drawn = table->grab().toImage();
    // The grid starts at x = 2, so x = 0 lies in the uncovered strip; the grid's middle height
    // keeps the sample clear of header and tabs.
    EXPECT_EQ(drawn.pixelColor(0, table->GetLayoutRects().grid.center().y()), QColor(0x12, 0x34, 0x56));

    // The grid scrolled by itself: the strip's scroll bar follows.
    QScrollBar* gridBar = table->GetGridWnd()->horizontalScrollBar();
    // The range must reach at least 2, or setValue(2) would be clamped and the comparison below
    // would fail for the wrong reason.
    ASSERT_GT(gridBar->maximum(), 1);
    gridBar->setValue(2);
    EXPECT_EQ(table->GetTabs()->GetScrollPos(), 2);
    gridBar->setValue(0);
    EXPECT_EQ(table->GetTabs()->GetScrollPos(), 0);
}

} // namespace TableWndTesting
