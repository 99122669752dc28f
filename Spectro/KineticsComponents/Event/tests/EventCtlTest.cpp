// The control's lists and tabs, its storage, settings and registry values, its menu and events.
#include "EventTestSupport.h"

#include "Common/TevOcx/InvokeMember.h"
#include "Platform/Registry/Registry.h"

#include <QMenu>

namespace EventCtlTesting {

using namespace EventTestSupport;
using Testing::queryAs;

class EventCtlTest : public EventTest {
protected:
    // Gives each list one event from 10:00 to 10:30 whose description is the list's own name, so a
    // row can be traced to its list. The ASSERT macros need a void function, and a failure here
    // leaves only this helper, not the calling test.
    static void addLists(CEventCtl* control, std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            ASSERT_TRUE(control->CreateEventData(name));
            ASSERT_TRUE(control->AddEventItem(name, at(10, 0), at(10, 30), QString::fromLatin1(name)));
        }
    }
    static QString shown(CEventCtl* control) { return control->GetActiveDataset(); }
};

// Names are compared without regard to case, and creating a held name succeeds without changing
// the list, its spelling or the selection.
TEST_F(EventCtlTest, CreatingAListTwiceKeepsOneAndTheCurrentTab)
{
    auto host = newControl(true);
    CEventCtl* control = host->control;
    ASSERT_TRUE(control->windowCreated());
    EXPECT_TRUE(control->grid()->isHidden()) << "no list yet";
    ASSERT_TRUE(control->CreateEventData("list"));
    EXPECT_FALSE(control->grid()->isHidden());
    EXPECT_FALSE(control->tabs()->isHidden());
    ASSERT_TRUE(control->CreateEventData("other"));
    // Ids start at 1 and a newly created list becomes the shown one, so "other" has tab 2.
    EXPECT_EQ(control->tabs()->GetCurSel(), 2u);
    // Attached after the two lists were made, so it counts only events raised by the repeated
    // calls below.
    QSignalSpy selected(control, &CEventCtl::DatasetSelected);
    for (const char* again : {"list", "LIST", "Other"}) {
        EXPECT_TRUE(control->CreateEventData(again)) << again;
        EXPECT_EQ(listsOf(*control), "1:list 2:other") << again;
        EXPECT_EQ(control->tabs()->GetCurSel(), 2u) << again;
        EXPECT_EQ(shown(control), "other") << again;
    }
    EXPECT_EQ(selected.size(), 0);
    EXPECT_EQ(control->tabs()->GetItemCount(), 2);
}

// An event can reach its list by two ways: through the grid when the list is shown, or straight
// into the list when it is not. Both must end with the same rows in the list.
TEST_F(EventCtlTest, AddingEventsToShownHiddenAndUnknownLists)
{
    auto host = newControl(true);
    CEventCtl* control = host->control;
    addLists(control, {"A", "B"}); // B is shown
    EXPECT_FALSE(control->AddEventItem("nobody", at(9, 0), at(9, 1), "x"));
    // The lower-case name finds "A". As B is shown, A grows from one row to two while the grid
    // stays at one.
    ASSERT_TRUE(control->AddEventItem("a", at(9, 0), at(9, 1), "to A directly"));
    EXPECT_EQ(control->List("A")->RowCount(), 2u);
    EXPECT_EQ(control->grid()->GetRowCount(), 1u) << "the grid shows B";
    ASSERT_TRUE(control->AddEventItem("B", at(9, 0), at(9, 1), "to B through the grid"));
    EXPECT_EQ(control->grid()->GetRowCount(), 2u);
    control->SetActiveDataset("A");
    EXPECT_EQ(control->grid()->GetRowCount(), 2u);
    // Grid row 0 is the header, so row 2 is the second event. It starts at 9:00 and still comes
    // after the one at 10:00: rows keep the order in which they were added.
    EXPECT_EQ(control->grid()->GetValueRowCol(2, control->grid()->FindCol(FieldDescription)),
              "to A directly");
}

TEST_F(EventCtlTest, RemovingShowsThePredecessorOrTheSuccessorWithoutAnEvent)
{
    // The last column gives id and name of the lists that remain. Ids are not closed up after a
    // removal: taking B out of 1:A 2:B 3:C leaves 1:A 3:C.
    const struct {
        const char* shownBefore;
        const char* removed;
        const char* shownAfter;
        const char* left;
    } cases[] = {
        {"C", "C", "B", "1:A 2:B"}, // the current one: its predecessor
        {"A", "A", "B", "2:B 3:C"}, // the first: its successor
        {"C", "a", "C", "2:B 3:C"}, // another one: the current stays
        {"B", "B", "A", "1:A 3:C"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.removed);
        // A fresh control for each case, so that the ids begin at 1 again and the expected texts
        // hold.
        auto host = newControl(true);
        CEventCtl* control = host->control;
        addLists(control, {"A", "B", "C"});
        control->SetActiveDataset(c.shownBefore);
        QSignalSpy selected(control, &CEventCtl::DatasetSelected);
        ASSERT_TRUE(control->RemoveData(c.removed));
        EXPECT_EQ(listsOf(*control), c.left);
        EXPECT_EQ(shown(control), c.shownAfter);
        EXPECT_EQ(control->List(c.shownAfter), control->grid()->GetDataset());
        EXPECT_EQ(control->tabs()->GetItemCount(), 2);
        // The selected tab is named by the list's id and not by its position. After A is removed,
        // B is the first tab but GetCurSel must still answer 2.
        for (const auto& [id, list] : control->Lists()) {
            if (list->Name() == c.shownAfter) {
                EXPECT_EQ(control->tabs()->GetCurSel(), UINT(id));
            }
        }
        EXPECT_EQ(selected.size(), 0);
        // The name is gone after the first call, so removing it again is refused.
        EXPECT_FALSE(control->RemoveData(c.removed));
    }
}

// A and B use ids 1 and 2, C and D use 3 and 4. Neither removing lists one by one nor
// RemoveAllData sets the counter back, so E gets 5.
TEST_F(EventCtlTest, RemovingTheLastHidesGridAndStripAndIdsAreNotReused)
{
    auto host = newControl(true);
    CEventCtl* control = host->control;
    addLists(control, {"A", "B"});
    ASSERT_TRUE(control->RemoveData("B"));
    ASSERT_TRUE(control->RemoveData("A"));
    EXPECT_TRUE(control->grid()->isHidden());
    EXPECT_TRUE(control->tabs()->isHidden());
    EXPECT_EQ(shown(control), "");
    EXPECT_EQ(control->tabs()->GetItemCount(), 0);
    addLists(control, {"C", "D"});
    control->RemoveAllData();
    EXPECT_TRUE(control->grid()->isHidden());
    EXPECT_EQ(listsOf(*control), "");
    addLists(control, {"E"});
    EXPECT_EQ(listsOf(*control), "5:E");
}

TEST_F(EventCtlTest, RenameWaitsForTheWindowRefusesAHeldNameAndTheTipKeepsItUntilTheFormatChanges)
{
    // The control has no window yet. Lists can already be added in this state, but there are no
    // tabs and a rename is refused.
    auto host = newControl(false);
    CEventCtl* control = host->control;
    addLists(control, {"file.kin?Events|Run 1", "file.kin?Events|Run 2"});
    EXPECT_FALSE(control->RenameData("file.kin?Events|Run 1", "x")) << "before the window exists";
    EXPECT_EQ(control->tabs()->GetItemCount(), 0);
    host->window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host->window));
    ASSERT_TRUE(control->windowCreated());
    // The tabs are made together with the window from the lists already held. The default format
    // puts the parts of "file.kin?Events|Run 1" in the order table, data set, file.
    EXPECT_EQ(tabsOf(*control), "1=Events - Run 1 - file.kin 2=Events - Run 2 - file.kin");
    // Run 2 was added last, but no list was chosen explicitly, so the new window starts with the
    // first one.
    EXPECT_EQ(control->tabs()->GetCurSel(), 1u) << "the first list is shown";

    // Both names are matched without case: the old one finds list 1, and the new one is already
    // held by list 2, so the rename is refused and nothing changes.
    EXPECT_FALSE(control->RenameData("FILE.kin?Events|Run 1", "file.kin?Events|RUN 2")) << "a held name";
    EXPECT_FALSE(control->RenameData("nobody", "new"));
    ASSERT_TRUE(control->RenameData("FILE.kin?Events|Run 1", "other.kin?Events|Run 9"));
    EXPECT_EQ(listsOf(*control), "1:other.kin?Events|Run 9 2:file.kin?Events|Run 2");
    // The renamed tab carries the full new name as it was given, while the other tab keeps its
    // formatted text.
    EXPECT_EQ(tabsOf(*control), "1=other.kin?Events|Run 9 2=Events - Run 2 - file.kin");
    // Setting the format writes all tab texts anew from the list names, which turns the full name
    // on tab 1 into "Run 9".
    control->SetDatasetFormat(TevUtil::CDatasetName::Dataset);
    EXPECT_EQ(tabsOf(*control), "1=Run 9 2=Run 2");
    EXPECT_TRUE(control->IsModified());
}

TEST_F(EventCtlTest, DatasetIUnknownIsHandedOutAndMadeOnRequest)
{
    auto host = newControl(true);
    CEventCtl* control = host->control;
    ComPtr<IUnknown> unknown;
    // With FALSE an unknown name is only looked up: the call fails and no list is left behind.
    EXPECT_FALSE(control->GetDatasetIUnknown("L", unknown.put(), FALSE));
    EXPECT_EQ(listsOf(*control), "");
    ASSERT_TRUE(control->GetDatasetIUnknown("L", unknown.put(), TRUE));
    EXPECT_EQ(listsOf(*control), "1:L");
    ComPtr<TevGrid::IBackPointer> back;
    // The back pointer leads from the COM interface to the C++ object, which proves that the
    // interface belongs to the very list the control holds and not to a copy.
    ASSERT_EQ(unknown->QueryInterface(TevGrid::IBackPointer::iid, back.putVoid()), S_OK);
    EXPECT_EQ(back->BackPointer(), control->List("L"));

    // Through automation, as the kinetics module calls it.
    Platform::Com::Variant name = Platform::Com::Variant::fromString("M"),
                           create = Platform::Com::Variant::fromLong(1);
    IUnknown* out = nullptr;
    VARIANT ref{};
    // The by-reference variant holds the address of out, so the call can store the interface
    // pointer there. The arguments are given in the order of the member's own parameters: name,
    // pointer, create flag.
    ref.vt = VT_BYREF | VT_UNKNOWN;
    ref.ppunkVal = &out;
    Platform::Com::Variant result;
    ASSERT_EQ(TevOcx::InvokeMember(host->ref.get(), DISPID_EVENT_GETDATASETIUNKNOWN, DISPATCH_METHOD,
                                   {&name, &ref, &create}, &result),
              S_OK);
    EXPECT_EQ(result.lVal, TRUE);
    ASSERT_NE(out, nullptr);
    // The pointer comes back with a reference that belongs to the caller. The control holds its
    // own, so list M is still there after this release.
    out->Release();
    EXPECT_EQ(listsOf(*control), "1:L 2:M");
}

TEST_F(EventCtlTest, ThreeListsStoreAndLoadIntoAFreshControl)
{
    ComPtr<IStorage> storage = Testing::memoryStorage();
    {
        auto host = newControl(false);
        addLists(host->control, {"A", "B", "C"});
        // B is neither the first nor the last list, so the checks below can tell the stored choice
        // from a default.
        host->control->SetActiveDataset("B");
        host->control->SetColumns(FieldDateTime | FieldLength);
        host->control->SetDatasetFormat(TevUtil::CDatasetName::Dataset);
        ASSERT_EQ(queryAs<IPersistStorage>(host->ref.get())->Save(storage.get(), TRUE), S_OK);
    }
    // "Data" holds "Contents" with the count and one sub-storage per list from position 0.
    {
        // The sub-storage is opened for exclusive use, so it must be closed at the end of this
        // block before the fresh control opens it to load.
        ComPtr<IStorage> data;
        ASSERT_EQ(storage->OpenStorage(olestr(kDataStorageName), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                                       nullptr, 0, data.put()),
                  S_OK);
        const QByteArray contents = Testing::streamBytes(data.get(), kContentsStreamName);
        // The count 3 is stored as a 32-bit number with the lowest byte first: 03 00 00 00.
        EXPECT_EQ(contents, QByteArray("\x03\x00\x00\x00", 4));
        for (const char* sub : {"Dataset.00000", "Dataset.00001", "Dataset.00002"}) {
            ComPtr<IStorage> list;
            EXPECT_EQ(data->OpenStorage(olestr(QString::fromLatin1(sub)), nullptr,
                                        STGM_READ | STGM_SHARE_EXCLUSIVE, nullptr, 0, list.put()),
                      S_OK)
                << sub;
        }
    }
    auto fresh = newControl(false);
    // Attached before the load, so the single event counted at the end also shows that loading
    // itself raised none.
    QSignalSpy selected(fresh->control, &CEventCtl::DatasetSelected);
    ASSERT_EQ(queryAs<IPersistStorage>(fresh->ref.get())->Load(storage.get()), S_OK);
    EXPECT_EQ(listsOf(*fresh->control), "1:A 2:B 3:C");
    // B was stored as the active list, but it takes effect only when the window is made. Until
    // then the first list is the shown one.
    EXPECT_EQ(shown(fresh->control), "A") << "the first is shown";
    EXPECT_EQ(fresh->control->GetColumns(), LONG(FieldDateTime | FieldLength));
    EXPECT_EQ(fresh->control->GetDatasetFormat(), TevUtil::CDatasetName::Dataset);
    const auto* row = dynamic_cast<const CEventData*>(fresh->control->List("C")->DataByIndex(0));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->Description(), "C");
    // Compared without a tolerance: the dates must come back as exactly the same doubles.
    EXPECT_EQ(double(row->End()) - double(row->Start()), at(10, 30) - at(10, 0));
    // The persisted list is selected with an event when the window is made.
    fresh->window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&fresh->window));
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected[0][0].toString(), "B");
    EXPECT_EQ(shown(fresh->control), "B");
    EXPECT_EQ(fresh->control->tabs()->GetCurSel(), 2u);
}

TEST_F(EventCtlTest, ADamagedListIsSkippedTheNextReadAndTheFailureAnswered)
{
    ComPtr<IStorage> storage = Testing::memoryStorage();
    {
        auto host = newControl(false);
        addLists(host->control, {"A", "B", "C"});
        ASSERT_EQ(host->control->Save(storage.get(), TRUE), S_OK);
    }
    // The second list names a class that no one serves.
    ComPtr<IStorage> data, second;
    ASSERT_EQ(storage->OpenStorage(olestr(kDataStorageName), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                   nullptr, 0, data.put()),
              S_OK);
    // Positions count from 0, so position 1 is list B.
    ASSERT_EQ(data->OpenStorage(olestr(EventDatasetStorageName(1)), nullptr,
                                STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, second.put()),
              S_OK);
    ASSERT_EQ(second->SetClass(makeGuid("{00000000-1111-2222-3333-444444444444}")), S_OK);
    // Both storages were opened for exclusive use and must be released before the control can open
    // them in Load.
    second = nullptr;
    data = nullptr;

    auto fresh = newControl(false);
    // The failure of B is answered although A and C are loaded. Ids are given to the lists that
    // were read, so C gets 2 and not its stored position.
    EXPECT_TRUE(FAILED(fresh->control->Load(storage.get())));
    EXPECT_EQ(listsOf(*fresh->control), "1:A 2:C");
    EXPECT_EQ(fresh->control->Load(nullptr), E_FAIL);
    EXPECT_EQ(fresh->control->Save(nullptr, TRUE), E_FAIL);
}

TEST_F(EventCtlTest, AContentsCountBeyondTheSubStoragesStopsAtThem)
{
    ComPtr<IStorage> storage = Testing::memoryStorage();
    {
        auto host = newControl(false);
        addLists(host->control, {"A", "B"});
        ASSERT_EQ(host->control->Save(storage.get(), TRUE), S_OK);
    }
    ComPtr<IStorage> data;
    ASSERT_EQ(storage->OpenStorage(olestr(kDataStorageName), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                   nullptr, 0, data.put()),
              S_OK);
    {
        ComPtr<IStream> contents;
        // STGM_CREATE replaces the stream the save has written, so only the false count is left in
        // it.
        ASSERT_EQ(data->CreateStream(olestr(kContentsStreamName),
                                     STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0,
                                     contents.put()),
                  S_OK);
        // The same four bytes as the real count, here 2147483647. Only two sub-storages exist, so
        // the loop ends after two lists, and the load still succeeds because a count that is too
        // high is not a failure.
        const qint32 claimed = 0x7FFFFFFF;
        ASSERT_EQ(contents->Write(&claimed, sizeof claimed, nullptr), S_OK);
    }
    data = nullptr;
    auto fresh = newControl(false);
    EXPECT_EQ(fresh->control->Load(storage.get()), S_OK);
    EXPECT_EQ(listsOf(*fresh->control), "1:A 2:B");
}

// A list whose storage cannot be written: the control's save answers its failure even when a
// later list is written.
class FailingList : public CEventDataset {
public:
    // Fails before anything is written, so the list leaves no sub-storage at its position.
    HRESULT SaveHelper(IStorage*, const QString&) override { return STG_E_WRITEFAULT; }
};

TEST_F(EventCtlTest, SavingAnswersTheFirstFailureOfAnyList)
{
    // The failing list stands in the middle: a good list comes after it, and its success must not
    // replace the earlier failure in the answer.
    std::vector<CEventDataset*> lists{CEventDataset::Create("A"), new FailingList,
                                      CEventDataset::Create("C")};
    ComPtr<IStorage> storage = Testing::memoryStorage();
    EXPECT_EQ(SaveEventLists(storage.get(), lists), STG_E_WRITEFAULT);
    std::vector<CEventDataset*> loaded;
    // Only positions 0 and 2 were written, which makes two sub-storages, so the loop covers
    // positions 0 and 1. A is read, position 1 is missing and gives the failure, and C at position
    // 2 is not reached.
    EXPECT_TRUE(FAILED(LoadEventLists(storage.get(), loaded)));
    ASSERT_EQ(loaded.size(), 1u) << "the failing list left no storage, and the count stops the loop there";
    EXPECT_EQ(loaded[0]->Name(), "A");
    // The test owns the references of the lists it made as well as of those that were loaded, so
    // both sets are released here.
    for (CEventDataset* list : lists)
        list->Release();
    for (CEventDataset* list : loaded)
        list->Release();
}

TEST_F(EventCtlTest, ColumnWidthsRoundTripThroughSettingsAndTheColumnsThroughTheRegistry)
{
    auto host = newControl(true);
    CEventCtl* control = host->control;
    addLists(control, {"A"});
    CEventGrid* grid = control->grid();
    const ROWCOL description = grid->FindCol(FieldDescription);
    ASSERT_TRUE(grid->OnTrackColWidthEnd(description, 301)); // as the user drags it
    ComPtr<IUnknown> settings;
    ASSERT_TRUE(control->SaveSettings(settings.put()));
    // The width is changed again after saving, so that 301 can only come back through
    // LoadSettings.
    ASSERT_TRUE(grid->OnTrackColWidthEnd(description, 77));
    ASSERT_TRUE(control->LoadSettings(settings.get()));
    EXPECT_EQ(grid->GetColWidth(description), 301);
    EXPECT_FALSE(control->LoadSettings(nullptr));

    control->SetColumns(FieldNumber | FieldDescription);
    Platform::Registry::Key key;
    ASSERT_EQ(Platform::Registry::Key::currentUser().create(QStringLiteral("Software\\Orvexa\\Event"), key),
              ERROR_SUCCESS);
    ASSERT_TRUE(control->SaveToRegistry(key));
    auto other = newControl(true);
    // A new control starts with all four columns: 0x1 + 0x2 + 0x4 + 0x8 = 0xF. The stored mask is
    // 0x1 + 0x8 = 0x9, so the check after the load cannot pass by default.
    EXPECT_EQ(other->control->GetColumns(), LONG(0xF));
    ASSERT_TRUE(other->control->LoadFromRegistry(key));
    EXPECT_EQ(other->control->GetColumns(), LONG(FieldNumber | FieldDescription));
    // The loaded mask must also reach the grid: Length, 0x4, is not part of 0x9 and its column is
    // hidden.
    EXPECT_TRUE(other->control->grid()->IsColHidden(other->control->grid()->FindCol(FieldLength)));
}

// A menu parent that refuses the standard commands of the listed capability indexes.
class RefusingProvider : public Testing::StandardCommandsProvider {
public:
    std::set<UINT> refused;
    HRESULT IsStandardCommandAllowed(UINT index, IUnknown*) override
    {
        // S_FALSE is a success code in COM, so a caller sees the refusal only by comparing with
        // S_OK; SUCCEEDED would accept both answers.
        return refused.count(index) ? S_FALSE : S_OK;
    }
};

// Returns the item texts with their "&" marks and without separators. The text "(no menu)" tells a
// refused menu from one that has no enabled items.
QStringList menuItems(CEventCtl* control, bool enabledOnly = false)
{
    QMenu menu;
    QStringList out;
    if (!control->GetContextMenu(menu, QPoint(5, 5)))
        return {QStringLiteral("(no menu)")};
    for (QAction* a : menu.actions())
        if (!a->isSeparator() && (!enabledOnly || a->isEnabled()))
            out << a->text();
    return out;
}

TEST_F(EventCtlTest, MenuItemsGoWhenTheHostRefusesTheirCapability)
{
    auto host = newControl(true);
    RightsEventCtl* control = host->control;
    addLists(control, {"A"});
    // Each capability index takes away one item: 3 Copy, 1 Print, 0 Properties. Index 2 changes
    // nothing in the menu, and when all four are refused there is no menu at all.
    const struct {
        std::set<UINT> refused;
        QStringList items;
    } cases[] = {
        {{}, {"&Copy", "&Print", "P&roperties..."}},
        {{3}, {"&Print", "P&roperties..."}},
        {{2}, {"&Copy", "&Print", "P&roperties..."}}, // Save As has no item
        {{1}, {"&Copy", "P&roperties..."}},
        {{0}, {"&Copy", "&Print"}},
        {{0, 1, 2, 3}, {"(no menu)"}},
    };
    for (const auto& c : cases) {
        ComPtr<RefusingProvider> provider(new RefusingProvider);
        provider->refused = c.refused;
        ASSERT_EQ(control->RegisterContextMenu(provider.get()), S_OK);
        EXPECT_EQ(menuItems(control), c.items) << c.refused.size();
        // Withdrawn before the next case registers its own provider, so one case's refusals do not
        // carry over.
        control->RevokeContextMenu(provider.get());
    }
}

TEST_F(EventCtlTest, CommandsNeedAListOrTheModifyRightAndFireTheirEvents)
{
    auto host = newControl(true);
    RightsEventCtl* control = host->control;
    QSignalSpy copy(control, &CEventCtl::Copy), saveAs(control, &CEventCtl::SaveAs),
        print(control, &CEventCtl::Print), properties(control, &CEventCtl::Properties);
    EXPECT_EQ(menuItems(control), QStringList{"(no menu)"}) << "without a menu parent nothing is allowed";
    ComPtr<Testing::StandardCommandsProvider> provider(new Testing::StandardCommandsProvider);
    ASSERT_EQ(control->RegisterContextMenu(provider.get()), S_OK);
    EXPECT_EQ(menuItems(control, true), QStringList{"P&roperties..."}) << "no list yet";
    // RunCommand is called directly, past the disabled menu items, to show that the commands
    // themselves do nothing without a list.
    for (UINT id : {ID_EVENT_COPY, ID_EVENT_SAVEAS, ID_EVENT_PRINT})
        control->RunCommand(id);
    EXPECT_EQ(copy.size() + saveAs.size() + print.size(), 0);

    addLists(control, {"A"});
    // Taking the modify right away stops only Properties, both as a menu item and as a command;
    // Copy and Print need a list but not this right.
    control->disabled = {kModifyRight};
    EXPECT_EQ(menuItems(control, true), (QStringList{"&Copy", "&Print"}));
    control->RunCommand(ID_EVENT_PROPERTIES);
    EXPECT_EQ(properties.size(), 0);
    control->disabled.clear();
    for (UINT id : {ID_EVENT_COPY, ID_EVENT_SAVEAS, ID_EVENT_PRINT, ID_EVENT_PROPERTIES})
        control->RunCommand(id);
    EXPECT_EQ(copy.size(), 1);
    EXPECT_EQ(saveAs.size(), 1);
    EXPECT_EQ(print.size(), 1);
    ASSERT_EQ(properties.size(), 1);
    // The second argument of the event carries the caption.
    EXPECT_EQ(properties[0][1].toString(), "Event Table Properties");
    QString prompt;
    ASSERT_TRUE(control->GetMessageString(ID_EVENT_SAVEAS, prompt));
    // The whole prompt is returned, status text and tool tip together, and the caller has to split
    // it at the line break.
    EXPECT_EQ(prompt, "Save current table to an ASCII File\nSave As");
    control->RevokeContextMenu(provider.get());
}

TEST_F(EventCtlTest, ATabClickSelectsItsListWithAnEvent)
{
    auto host = newControl(true);
    CEventCtl* control = host->control;
    addLists(control, {"A", "B"});
    QSignalSpy selected(control, &CEventCtl::DatasetSelected);
    // Brings the tab positions up to date before the rectangle to click is asked for.
    control->tabs()->recalcLayout();
    // Tabs are addressed by list id, so 1 is list A.
    const QRect first = control->tabs()->itemRect(1);
    ASSERT_FALSE(first.isEmpty());
    QTest::mouseClick(control->tabs(), Qt::LeftButton, {}, first.center());
    // The selection may arrive only after further events are handled, so the test keeps the event
    // loop running for up to five seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return selected.size() == 1; }, 5000));
    EXPECT_EQ(selected[0][0].toString(), "A");
    EXPECT_EQ(shown(control), "A");
    // The count stays at the 1 the click produced, although this call changes both the shown list
    // and the tab.
    control->SetActiveDataset("B");
    EXPECT_EQ(selected.size(), 1) << "the property selects without an event";
    EXPECT_EQ(control->tabs()->GetCurSel(), 2u);
}

} // namespace EventCtlTesting
