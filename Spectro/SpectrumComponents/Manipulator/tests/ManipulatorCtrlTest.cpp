// The manipulation control: its data-set table (duplicates, renames in any case, unknown names,
// arrays handed over or kept), the manipulation type and its panel, rights and the "Calculate..."
// button, the dispatch table and the stored "ManipulationType".
#include "Spectro/SpectrumComponents/Manipulator/ManipulatorCtrl.h"

#include "Common/TevOcx/TevOcxInterfaces.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Common/TevUtil/TevConfig.h"
#include "Spectro/SpectrumComponents/Manipulator/Panels/Panels.h"
#include "Testing/StorageHelpers.h"
#include "Testing/TestControl/TestControl.h"
#include "Testing/TestEnvironment.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <new>
#include <set>

using namespace Manipulator;
using Platform::Com::Variant;

// Array deletions are recorded, so the test sees which arrays the control freed.
namespace {
// Drives the control directly, through its dispatch interface and through its storage and security
// interfaces, and checks the data-set table, the current panel and the signals after each step.
// Replaced array new and delete operators report frees to a DeletionLog while one is alive, which
// is how array ownership is observed. The fixture builds a fresh control for each test and offers
// small sample arrays that remain its own. Type numbers and the order of titles in the type box
// differ, so the tests select by number and compare by text.
std::mutex g_deletedLock;
// Null while no DeletionLog is alive. Read and written under g_deletedLock, because array deletes
// may come from other threads.
std::set<void*>* g_deleted = nullptr;
} // namespace

// Replaces the array form for the whole program, so that the block matches the free in the delete
// below. malloc(0) may return null, which new[] must not do, hence the minimum of one byte.
void* operator new[](std::size_t size)
{
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

// The address is recorded before the block is freed, so that no other thread can get the same
// address first. The set allocates its nodes with the scalar new, so the insert doesn't come back
// here while the lock is held.
void operator delete[](void* p) noexcept
{
    if (p) {
        std::lock_guard<std::mutex> lock(g_deletedLock);
        if (g_deleted)
            g_deleted->insert(p);
    }
    std::free(p);
}

// Compilers may call the sized form instead, so it forwards to the one that records.
void operator delete[](void* p, std::size_t) noexcept
{
    operator delete[](p);
}

namespace {

// Collects the addresses passed to delete[] during its lifetime. Only one may be alive at a time:
// a second would take over the pointer and clear it at its end. An address stays listed even if
// the allocator hands it out again, so ask about a block before making new ones.
struct DeletionLog {
    std::set<void*> deleted;
    DeletionLog()
    {
        std::lock_guard<std::mutex> lock(g_deletedLock);
        g_deleted = &deleted;
    }
    // Unhooks the set before the member itself is destroyed, so a later delete[] can't write into
    // it.
    ~DeletionLog()
    {
        std::lock_guard<std::mutex> lock(g_deletedLock);
        g_deleted = nullptr;
    }
    bool freed(void* p)
    {
        std::lock_guard<std::mutex> lock(g_deletedLock);
        return deleted.count(p) > 0;
    }
};

// Holds the control, five points at 400 to 404 and a recorder for messages, so that no message box
// blocks a test.
class ManipulatorCtrlTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        // The base environment is set up before the control exists and torn down after the control
        // is gone.
        TempEnvTest::SetUp();
        ctrl = ComPtr<CManipulatorCtrl>(new CManipulatorCtrl);
        for (int i = 0; i < 5; ++i) {
            x.push_back(400 + i);
            y.push_back(0.1 * i);
        }
    }
    void TearDown() override
    {
        ctrl = nullptr;
        TempEnvTest::TearDown();
    }
    // The control is given bare pointers into the fixture's vectors. Don't call FreeDataMemory
    // with TRUE for such a set: the control would then delete[] memory that belongs to a vector.
    BOOL add(const char* name, LONG type = 2)
    {
        return ctrl->AddData(name, x.data(), y.data(), LONG(x.size()), type);
    }
    // The current panel's first box texts, as canonical names.
    QStringList firstBoxNames() const
    {
        QStringList names;
        ManipulatorForm::CDataSetCombo* box = ctrl->currentPanel()->firstBox();
        for (int i = 0; i < box->count(); ++i)
            names << box->NameAt(i);
        return names;
    }
    // The user picks a type in the type box with the arrow keys.
    void chooseType(int type)
    {
        QComboBox* box = ctrl->typeBox();
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = 0; i < box->count() && box->currentData().toInt() != type; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(ctrl->GetManipulationType(), type);
    }

    ComPtr<CManipulatorCtrl> ctrl;
    std::vector<double> x, y;
    TevUtil::ScopedRecordingMessages messages;
};

} // namespace

TEST_F(ManipulatorCtrlTest, TypeBoxSortedAndArithmeticFirst)
{
    QStringList titles;
    for (int i = 0; i < ctrl->typeBox()->count(); ++i)
        titles << ctrl->typeBox()->itemText(i);
    EXPECT_EQ(titles, QStringList({"Arithmetic", "Blank Subtract", "Data Set", "Ensemble Average",
                                   "Interpolation", "Normalization", "Transformations"}));
    EXPECT_EQ(ctrl->typeBox()->currentText(), "Arithmetic");
    EXPECT_NE(dynamic_cast<CArithmeticPanel*>(ctrl->currentPanel()), nullptr);
    EXPECT_EQ(ctrl->calculateButton()->text(), "Calculate...");
    EXPECT_EQ(ctrl->windowTitle(), "Manipulation");
}

TEST_F(ManipulatorCtrlTest, DuplicateNamesAndUnknownNames)
{
    ASSERT_TRUE(add("a"));
    // The second add must leave the first entry and its single row in the panel's box untouched.
    EXPECT_FALSE(add("a"));
    EXPECT_EQ(ctrl->GetNumDataSets(), 1);
    EXPECT_EQ(firstBoxNames(), QStringList({"a"}));
    EXPECT_FALSE(ctrl->RemoveData("b"));
    EXPECT_FALSE(ctrl->RenameData("b", "c"));
    EXPECT_FALSE(ctrl->FreeDataMemory("b", TRUE));
    // A null name or null arrays are refused without adding an entry, as the unchanged count shows
    // afterwards.
    EXPECT_FALSE(ctrl->AddData(nullptr, x.data(), y.data(), 5, 2));
    EXPECT_FALSE(ctrl->AddData("n", nullptr, nullptr, 5, 2));
    EXPECT_EQ(ctrl->GetNumDataSets(), 1);
}

TEST_F(ManipulatorCtrlTest, RenameReKeysAlsoWhenOnlyTheCaseDiffers)
{
    ASSERT_TRUE(add("f.spc?Store|X"));
    ASSERT_TRUE(add("other"));
    struct Case {
        const char* from;
        const char* to;
        BOOL answer;
    };
    // The cases run in order on one control: the second and third start from the name that the
    // first has set.
    const Case cases[] = {
        {"f.spc?Store|X", "f.spc?Store|x", TRUE}, // only the case differs: re-keyed
        {"f.spc?Store|x", "f.spc?Store|x", TRUE}, // the same name: nothing to do
        {"f.spc?Store|x", "other", FALSE},        // the new name is taken
        {"missing", "m2", FALSE},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ctrl->RenameData(c.from, c.to), c.answer) << c.from << " -> " << c.to;
    // The lookup is case-sensitive, so the old spelling no longer finds anything.
    EXPECT_EQ(ctrl->FindDataSet("f.spc?Store|X"), nullptr);
    const CManipDataSet* renamed = ctrl->FindDataSet("f.spc?Store|x");
    ASSERT_NE(renamed, nullptr);
    // A canonical name reads file?storage|data set, and a rename has to refresh the three parts
    // along with the key.
    EXPECT_EQ(renamed->dataset, "x");
    EXPECT_EQ(renamed->storage, "Store");
    EXPECT_EQ(renamed->file, "f.spc");
    EXPECT_TRUE(firstBoxNames().contains("f.spc?Store|x"));
    EXPECT_FALSE(firstBoxNames().contains("f.spc?Store|X"));
    // The host removes it by the new spelling.
    EXPECT_TRUE(ctrl->RemoveData("f.spc?Store|x"));
    EXPECT_EQ(ctrl->GetNumDataSets(), 1);
}

TEST_F(ManipulatorCtrlTest, ArraysHandedOverAreFreedKeptOnesNever)
{
    DeletionLog log;
    auto make = [] {
        auto* a = new double[3]{1, 2, 3};
        return a;
    };
    // Each pair takes one path: handed over and removed, handed over and taken back, handed over
    // and left for the control's end. The arrays come from new[] because the control releases them
    // with delete[].
    double *handedX = make(), *handedY = make(), *keptX = make(), *keptY = make();
    double *lastX = make(), *lastY = make();
    ASSERT_TRUE(ctrl->AddData("handed", handedX, handedY, 3, 2));
    ASSERT_TRUE(ctrl->AddData("kept", keptX, keptY, 3, 2));
    ASSERT_TRUE(ctrl->AddData("last", lastX, lastY, 3, 2));
    ASSERT_TRUE(ctrl->FreeDataMemory("handed", TRUE));
    ASSERT_TRUE(ctrl->FreeDataMemory("kept", TRUE));
    ASSERT_TRUE(ctrl->FreeDataMemory("kept", FALSE)); // taken back
    ASSERT_TRUE(ctrl->FreeDataMemory("last", TRUE));

    ASSERT_TRUE(ctrl->RemoveData("handed"));
    EXPECT_TRUE(log.freed(handedX) && log.freed(handedY));
    // Removing the entry must leave taken-back arrays alone; the read of keptY[2] and the deletes
    // at the end rely on that.
    ASSERT_TRUE(ctrl->RemoveData("kept"));
    EXPECT_FALSE(log.freed(keptX) || log.freed(keptY));
    EXPECT_EQ(keptY[2], 3.0);
    ctrl = nullptr; // the control's end frees what it still owns
    EXPECT_TRUE(log.freed(lastX) && log.freed(lastY));
    delete[] keptX;
    delete[] keptY;
}

TEST_F(ManipulatorCtrlTest, TypeOutOfRangeChangesOnlyTheModifiedFlag)
{
    QSignalSpy changed(ctrl.get(), &CManipulatorCtrl::BoundPropertyChanged);
    // Keeping the pointer shows that the same panel object stays, not a new one of the same class.
    CManipulationPanel* panel = ctrl->currentPanel();
    ctrl->SetModifiedFlag(false);
    // Types run from 0 to 6, so 7 is the first value out of range. The current type and panel
    // stay, yet the flag is set and one change is signalled.
    ctrl->SetManipulationType(7);
    EXPECT_EQ(ctrl->GetManipulationType(), kArithmetic);
    EXPECT_EQ(ctrl->currentPanel(), panel);
    EXPECT_TRUE(ctrl->IsModified());
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<DISPID>(), DISPID_MANIPULATIONTYPE);

    ASSERT_TRUE(add("a"));
    ctrl->SetManipulationType(kInterpolation);
    EXPECT_NE(dynamic_cast<CInterpolationPanel*>(ctrl->currentPanel()), nullptr);
    EXPECT_EQ(ctrl->typeBox()->currentText(), "Interpolation");
    EXPECT_EQ(firstBoxNames(), QStringList({"a"})) << "a new panel is filled from the table";
}

TEST_F(ManipulatorCtrlTest, CalculateThroughAutomationRaisesNothing)
{
    ASSERT_TRUE(add("a"));
    QSignalSpy performed(ctrl.get(), &CManipulatorCtrl::CalculationPerformed);
    // Dispatch arguments are passed last first: args[0] is the count 5, args[1] the y array and
    // args[2] the x array. Each array travels as a by-reference double that points to its first
    // element.
    Variant args[3] = {Variant::fromLong(5), Variant(), Variant()};
    args[1].vt = VT_BYREF | VT_R8;
    args[1].pdblVal = y.data();
    args[2].vt = VT_BYREF | VT_R8;
    args[2].pdblVal = x.data();
    DISPPARAMS params{args, nullptr, 3, 0};
    EXPECT_EQ(ctrl->Invoke(DISPID_CALCULATE, DISPATCH_METHOD, &params, nullptr), S_OK);
    EXPECT_EQ(performed.count(), 0);
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST_F(ManipulatorCtrlTest, DispatchMembers)
{
    Variant name[1] = {Variant::fromString("d")};
    ASSERT_TRUE(add("d"));
    DISPPARAMS removeParams{name, nullptr, 1, 0};
    Variant result;
    // The method's BOOL answer comes back in the variant, where 1 means that the set was found and
    // removed.
    ASSERT_EQ(ctrl->Invoke(DISPID_REMOVEDATA, DISPATCH_METHOD, &removeParams, &result), S_OK);
    EXPECT_EQ(result.lVal, 1);
    EXPECT_EQ(ctrl->GetNumDataSets(), 0);

    Variant units[1] = {Variant::fromString("nm")};
    DISPPARAMS put{units, nullptr, 1, 0};
    ASSERT_EQ(ctrl->Invoke(DISPID_UNITS, DISPATCH_PROPERTYPUT, &put, nullptr), S_OK);
    EXPECT_EQ(ctrl->GetUnits(), "nm");
    Variant limit[1] = {Variant::fromDouble(0.25)};
    DISPPARAMS putLimit{limit, nullptr, 1, 0};
    ASSERT_EQ(ctrl->Invoke(DISPID_INTERVALLIMIT, DISPATCH_PROPERTYPUT, &putLimit, nullptr), S_OK);
    EXPECT_EQ(ctrl->GetIntervalLimit(), 0.25);
    Variant count[1] = {Variant::fromLong(3)};
    DISPPARAMS putCount{count, nullptr, 1, 0};
    // The count follows from the table, so a put is refused with the standard code for a read-only
    // property.
    EXPECT_EQ(ctrl->Invoke(DISPID_NUMDATASETS, DISPATCH_PROPERTYPUT, &putCount, nullptr),
              CTL_E_SETNOTSUPPORTED);
    Variant type[1] = {Variant::fromLong(kTransformations)};
    DISPPARAMS putType{type, nullptr, 1, 0};
    ASSERT_EQ(ctrl->Invoke(DISPID_MANIPULATIONTYPE, DISPATCH_PROPERTYPUT, &putType, nullptr), S_OK);
    // A put of the type through dispatch must swap the panel as well as store the number.
    EXPECT_NE(dynamic_cast<CTransformPanel*>(ctrl->currentPanel()), nullptr);
}

TEST_F(ManipulatorCtrlTest, RightsTokensAndTheCalculateButton)
{
    auto config = Testing::FakeConfig::create();
    config->setBool(TevUtil::TEVCFG_SECURITY, true);
    // Security has to be switched on before the rights are asked for, and the scope keeps this
    // configuration in place to the end of the test.
    Testing::ScopedConfigObject scoped(config);
    ComPtr<ISecurity> security;
    ASSERT_EQ(ctrl->QueryInterface(ISecurity::iid, security.putVoid()), S_OK);
    SECURITY_TOKEN* tokens = nullptr;
    LONG count = 0;
    ASSERT_TRUE(security->GetRights(&tokens, &count));
    ASSERT_EQ(count, 7);
    std::map<DWORD, std::string> offered;
    for (LONG i = 0; i < count; ++i)
        offered[tokens[i].dwRightID] = tokens[i].szName;
    // The caller frees the token array; the names were copied into strings above, so the map stays
    // valid.
    CoTaskMemFree(tokens);
    // A token per type, named by the type's title.
    EXPECT_EQ(offered, (std::map<DWORD, std::string>{{0, "Arithmetic"},
                                                     {1, "Data Set"},
                                                     {2, "Transformations"},
                                                     {3, "Ensemble Average"},
                                                     {4, "Interpolation"},
                                                     {5, "Normalization"},
                                                     {6, "Blank Subtract"}}));

    // Every token but Transformations held.
    std::vector<SECURITY_TOKEN> granted(7);
    // The names are digits and not the titles offered above, so the button's state can't come from
    // matching titles.
    for (int i = 0; i < 7; ++i) {
        std::snprintf(granted[size_t(i)].szName, sizeof granted[size_t(i)].szName, "%d", i);
        granted[size_t(i)].dwRightID = DWORD(i);
        granted[size_t(i)].bEnabled = i != kTransformations;
    }
    ASSERT_TRUE(security->SetRights(granted.data(), 7));
    // Shown first because the next steps send keys to the focused type box.
    ctrl->show();
    chooseType(kTransformations);
    EXPECT_FALSE(ctrl->calculateButton()->isEnabled());
    chooseType(kArithmetic);
    EXPECT_TRUE(ctrl->calculateButton()->isEnabled());
}

TEST_F(ManipulatorCtrlTest, ManipulationTypeIsStoredAndAppliedAfterALoad)
{
    ASSERT_TRUE(add("a"));
    // A type other than the initial Arithmetic, so a load that did nothing would be noticed.
    ctrl->SetManipulationType(kBlankSubtract);
    ctrl->SetUnits("nm"); // not stored
    ComPtr<IPersistStorage> persist;
    ASSERT_EQ(ctrl->QueryInterface(IPersistStorage::iid, persist.putVoid()), S_OK);
    ComPtr<IStorage> storage = Testing::memoryStorage();
    ASSERT_TRUE(storage);
    ASSERT_EQ(persist->Save(storage.get(), FALSE), S_OK);

    // A second control with no data sets: what it shows after Load can only come from the storage.
    ComPtr<CManipulatorCtrl> other(new CManipulatorCtrl);
    ComPtr<IPersistStorage> otherPersist;
    ASSERT_EQ(other->QueryInterface(IPersistStorage::iid, otherPersist.putVoid()), S_OK);
    ASSERT_EQ(otherPersist->Load(storage.get()), S_OK);
    EXPECT_EQ(other->GetManipulationType(), kBlankSubtract);
    EXPECT_NE(dynamic_cast<CBlankSubtractPanel*>(other->currentPanel()), nullptr);
    EXPECT_EQ(other->typeBox()->currentText(), "Blank Subtract");
    EXPECT_EQ(other->GetUnits(), "");
}

TEST_F(ManipulatorCtrlTest, PropertyBrowserNamesTheTypes)
{
    QStringList texts;
    QList<LONG> cookies;
    ASSERT_TRUE(ctrl->GetPredefinedStrings(DISPID_MANIPULATIONTYPE, texts, cookies));
    // Listed in order of type number, unlike the sorted type box, so that each cookie equals its
    // type.
    EXPECT_EQ(texts, QStringList({"Arithmetic", "Data Set", "Transformations", "Ensemble Average",
                                  "Interpolation", "Normalization", "Blank Subtract"}));
    EXPECT_EQ(cookies, QList<LONG>({0, 1, 2, 3, 4, 5, 6}));
    Variant value;
    // The cookie turns back into a 16-bit integer variant; 7 has no type behind it and is refused.
    ASSERT_TRUE(ctrl->GetPredefinedValue(DISPID_MANIPULATIONTYPE, 6, &value));
    EXPECT_EQ(value.vt, VT_I2);
    EXPECT_EQ(value.iVal, 6);
    EXPECT_FALSE(ctrl->GetPredefinedValue(DISPID_MANIPULATIONTYPE, 7, &value));
    QString shown;
    ctrl->SetManipulationType(kEnsembleAverage);
    ASSERT_TRUE(ctrl->GetDisplayString(DISPID_MANIPULATIONTYPE, shown));
    EXPECT_EQ(shown, "Ensemble Average");
    // Properties without a fixed list of values report FALSE, which leaves their display to the
    // caller.
    EXPECT_FALSE(ctrl->GetDisplayString(DISPID_UNITS, shown));
    EXPECT_FALSE(ctrl->GetPredefinedStrings(DISPID_XDECIMALPOINTS, texts, cookies));
}
