// The splicer as a container and a script meet it: the rights tokens that gate "Calculate...",
// the operation kept in the control's stored properties, and members called through dispatch.
#include "SplicerFixture.h"

#include "Common/TevOcx/TevOcxInterfaces.h"
#include "Common/TevUtil/TevConfig.h"
#include "Testing/StorageHelpers.h"
#include "Testing/TestControl/TestControl.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace SplicerTesting;
using Platform::Com::Variant;

// Drives the splicer control through its COM interfaces and checks what a user or a script then
// sees. One test passes rights through ISecurity and reads the state of the calculate button, one
// saves a control to a memory storage and loads it into a second control, and one calls the
// dispatch members by id. The fixture supplies the control, the host window, the keys and the
// event list that the tests share.
TEST_F(SplicerTest, EachOperationsTokenGatesCalculate)
{
    auto config = Testing::FakeConfig::create();
    config->setBool(TevUtil::TEVCFG_SECURITY, true);
    Testing::ScopedConfigObject scoped(config);
    ComPtr<ISecurity> security;
    ASSERT_EQ(ctrl->QueryInterface(ISecurity::iid, security.putVoid()), S_OK);
    SECURITY_TOKEN* tokens = nullptr;
    LONG count = 0;
    ASSERT_TRUE(security->GetRights(&tokens, &count));
    std::map<DWORD, std::string> offered;
    for (LONG i = 0; i < count; ++i)
        offered[tokens[i].dwRightID] = tokens[i].szName;
    // GetRights hands over a task-allocated array, so the caller frees it; the names were copied
    // into std::string just before and no longer depend on it.
    CoTaskMemFree(tokens);
    EXPECT_EQ(offered, (std::map<DWORD, std::string>{{0, "Trim"}, {1, "Stitch"}}));

    Spectrum a(200, 1, 201), b(100, 2, 101);
    add("a", a);
    add("b", b);
    const struct {
        bool trim, stitch;
    } grants[] = {{true, false}, {false, true}};
    for (const auto& g : grants) {
        SECURITY_TOKEN granted[2] = {};
        granted[0].dwRightID = 0;
        granted[0].bEnabled = g.trim;
        granted[1].dwRightID = 1;
        granted[1].bEnabled = g.stitch;
        ASSERT_TRUE(security->SetRights(granted, 2));
        chooseOperation(0);
        EXPECT_EQ(ctrl->calculateButton()->isEnabled(), g.trim);
        chooseOperation(1);
        // The rights gate the button and not the choice: with only Trim granted, the stitch panel
        // still opens and its button is disabled.
        ASSERT_NE(stitch(), nullptr);
        EXPECT_EQ(ctrl->calculateButton()->isEnabled(), g.stitch);
    }
}

TEST_F(SplicerTest, TheOperationIsStoredAndItsPanelBuiltAfterALoad)
{
    Spectrum a(200, 1, 201), b(100, 2, 101);
    add("a", a);
    add("b", b);
    chooseOperation(1);
    ctrl->SetOptimizer(25); // not stored
    ComPtr<IPersistStorage> persist;
    ASSERT_EQ(ctrl->QueryInterface(IPersistStorage::iid, persist.putVoid()), S_OK);
    ComPtr<IStorage> storage = Testing::memoryStorage();
    ASSERT_TRUE(storage);
    ASSERT_EQ(persist->Save(storage.get(), FALSE), S_OK);

    ComPtr<CSplicerCtrl> other(new CSplicerCtrl);
    ComPtr<IPersistStorage> otherPersist;
    ASSERT_EQ(other->QueryInterface(IPersistStorage::iid, otherPersist.putVoid()), S_OK);
    ASSERT_EQ(otherPersist->Load(storage.get()), S_OK);
    // The loaded control takes up Stitch while holding no data sets, although a user needs two to
    // choose it.
    EXPECT_EQ(other->GetOperationType(), kStitch);
    EXPECT_NE(dynamic_cast<CStitchPanel*>(other->currentPanel()), nullptr);
    EXPECT_EQ(other->operationBox()->currentText(), "Stitch");
    EXPECT_EQ(other->GetOptimizer(), 1800);
    EXPECT_EQ(other->GetNumDataSets(), 0) << "data sets are never stored";
}

TEST_F(SplicerTest, DispatchMembers)
{
    Spectrum a(200, 1, 201);
    auto invoke = [this](DISPID id, WORD flags, std::vector<Variant> args, Variant* result = nullptr) {
        // Arguments go in reverse order.
        std::reverse(args.begin(), args.end());
        DISPPARAMS params{args.data(), nullptr, UINT(args.size()), 0};
        // Declared outside the branch because params keeps a pointer to it until Invoke returns; a
        // property put must name its value argument with this id.
        DISPID named = DISPID_PROPERTYPUT;
        if (flags == DISPATCH_PROPERTYPUT) {
            params.rgdispidNamedArgs = &named;
            params.cNamedArgs = 1;
        }
        return ctrl->Invoke(id, flags, &params, result);
    };
    Variant x, y, result;
    // The arrays go by reference to their first element, and their length travels separately as
    // the fourth argument, 201.
    x.vt = VT_BYREF | VT_R8;
    x.pdblVal = a.x.data();
    y.vt = VT_BYREF | VT_R8;
    y.pdblVal = a.y.data();
    ASSERT_EQ(invoke(DISPID_ADDDATA, DISPATCH_METHOD,
                     {Variant::fromString("a"), x, y, Variant::fromLong(201), Variant::fromLong(2)}, &result),
              S_OK);
    EXPECT_NE(result.lVal, 0);
    EXPECT_EQ(ctrl->GetNumDataSets(), 1);
    EXPECT_TRUE(events.isEmpty()) << "a host call";

    ASSERT_EQ(invoke(DISPID_SETRANGE, DISPATCH_METHOD,
                     {Variant::fromString("a"), Variant::fromDouble(250.4), Variant::fromDouble(300.6)},
                     &result),
              S_OK);
    // The points lie 1 apart from 200 to 400, so 250.4 and 300.6 go to the nearest points, 250 and
    // 301.
    EXPECT_EQ(trim()->startEdit()->text(), "250");
    EXPECT_EQ(trim()->endEdit()->text(), "301");

    // Optimizer below 1 is refused; the count cannot be set.
    EXPECT_EQ(invoke(DISPID_OPTIMIZER, DISPATCH_PROPERTYPUT, {Variant::fromLong(0)}), S_OK);
    // The refused value still returned S_OK, so only reading the property back shows that 1800 was
    // kept.
    EXPECT_EQ(ctrl->GetOptimizer(), 1800);
    EXPECT_EQ(invoke(DISPID_OPTIMIZER, DISPATCH_PROPERTYPUT, {Variant::fromLong(40)}), S_OK);
    EXPECT_EQ(ctrl->GetOptimizer(), 40);
    EXPECT_EQ(invoke(DISPID_ENABLESHIFTDATA, DISPATCH_PROPERTYPUT, {Variant::fromLong(1)}), S_OK);
    EXPECT_TRUE(trim()->shiftOptionShown());

    ASSERT_EQ(invoke(DISPID_RENAMEDATA, DISPATCH_METHOD, {Variant::fromString("a"), Variant::fromString("c")},
                     &result),
              S_OK);
    EXPECT_NE(result.lVal, 0);
    // Failure shows in the member's result and not in the HRESULT: the old name is gone, so the
    // call returns S_OK with 0.
    ASSERT_EQ(invoke(DISPID_REMOVEDATA, DISPATCH_METHOD, {Variant::fromString("a")}, &result), S_OK);
    EXPECT_EQ(result.lVal, 0) << "renamed away";
    ASSERT_EQ(invoke(DISPID_REMOVEDATA, DISPATCH_METHOD, {Variant::fromString("c")}, &result), S_OK);
    EXPECT_NE(result.lVal, 0);
    EXPECT_EQ(ctrl->GetNumDataSets(), 0);
}
