// The calibration data object as a client drives it: its persistence states, where it writes,
// its dirty flag, and the reference a client holds.
#include "Spectro/PhotometricsComponents/CurveView/tests/CurveControlSupport.h"
#include "Spectro/PhotometricsComponents/CurveView/tests/CurveStorageSupport.h"

#include "Testing/TestEnvironment.h"

#include <functional>

using namespace CurveView;
using namespace CurveViewTest;

namespace CurveDataObjectTesting {

// Each test reaches the data object through a CurveHost of its own and uses storages from
// memoryStorage.
class CurveDataObjectTest : public Testing::TempEnvTest {};

// The calibration sits in a sub-storage of this name, so finding it tells whether Save has written
// to the given storage.
bool hasCalibration(IStorage* storage)
{
    return bool(subStorage(storage, QStringLiteral("CalibrationOCX.1")));
}

// Fetches the object as a client does, through the dispatch call, and returns it with one
// reference that belongs to the caller. The result is empty if no object came back, so callers
// check it first.
ComPtr<IPersistStorage> dataObject(CurveHost& h)
{
    // The control has no data object until its window exists, so the window is shown before
    // asking.
    h.window.show();
    IUnknown* unknown = nullptr;
    // Built by hand because the byRef helpers have no overload for an interface pointer. It holds
    // the address of unknown, which the call fills.
    const Platform::Com::Variant out = [&] {
        Platform::Com::Variant v;
        v.vt = VT_BYREF | VT_UNKNOWN;
        v.ppunkVal = &unknown;
        return v;
    }();
    EXPECT_EQ(h.call(DISPID_GETDATAIUNK, {&out}).lVal, TRUE);
    if (!unknown)
        return {};
    // The query takes its own reference before the one from GetDataIUnk is released; the reverse
    // order would leave a moment in which the caller holds none.
    ComPtr<IPersistStorage> persist = Testing::queryAs<IPersistStorage>(unknown);
    unknown->Release(); // the reference GetDataIUnk gave us
    return persist;
}

TEST_F(CurveDataObjectTest, NoObjectBeforeTheWindowExists)
{
    CurveHost h;
    // A non-null start value shows that a refused call sets the pointer to null and does not leave
    // it untouched.
    IUnknown* unknown = reinterpret_cast<IUnknown*>(0x1);
    EXPECT_EQ(h.control->GetDataIUnk(&unknown), FALSE);
    EXPECT_EQ(unknown, nullptr);
    EXPECT_EQ(h.control->GetDataIUnk(nullptr), FALSE);
}

// The steps form one sequence: each starts in the state the step before it left, so a row moved or
// removed changes what the later rows should answer.
TEST_F(CurveDataObjectTest, PersistenceStates)
{
    CurveHost h;
    ASSERT_EQ(h.addLine({1, 2, 3}), 0);
    ComPtr<IPersistStorage> obj = dataObject(h);
    ASSERT_TRUE(obj);
    // InitNew gets a, the first Save is offered b, SaveCompleted later hands over c, and empty
    // lacks the calibration's sub-storage.
    ComPtr<IStorage> a = memoryStorage(), b = memoryStorage(), c = memoryStorage(), empty = memoryStorage();
    // A plain pointer without a reference, for reading the state; obj and the control keep the
    // object alive.
    CCalDataObj* raw = h.control->dataObject();
    // In short: InitNew leads to Normal, Save to NoScribble, where a second Save is refused, and
    // SaveCompleted(null) back to Normal. After HandsOffStorage only SaveCompleted with a storage
    // leads back, and that storage, c, is then the held one.
    const struct {
        const char* step;
        std::function<HRESULT()> run;
        HRESULT expected;
        CCalDataObj::State state;
    } steps[] = {
        {"IsDirty when new", [&] { return obj->IsDirty(); }, S_OK, CCalDataObj::State::Uninitialised},
        {"Save before any init", [&] { return obj->Save(a.get(), FALSE); }, E_UNEXPECTED,
         CCalDataObj::State::Uninitialised},
        {"InitNew without storage", [&] { return obj->InitNew(nullptr); }, E_POINTER,
         CCalDataObj::State::Uninitialised},
        {"InitNew", [&] { return obj->InitNew(a.get()); }, S_OK, CCalDataObj::State::Normal},
        {"InitNew twice", [&] { return obj->InitNew(a.get()); }, E_UNEXPECTED, CCalDataObj::State::Normal},
        {"Save(other, TRUE) goes to the held storage", [&] { return obj->Save(b.get(), TRUE); }, S_OK,
         CCalDataObj::State::NoScribble},
        {"IsDirty after Save", [&] { return obj->IsDirty(); }, S_FALSE, CCalDataObj::State::NoScribble},
        {"a second Save", [&] { return obj->Save(c.get(), FALSE); }, E_UNEXPECTED,
         CCalDataObj::State::NoScribble},
        {"SaveCompleted without storage", [&] { return obj->SaveCompleted(nullptr); }, S_OK,
         CCalDataObj::State::Normal},
        {"SaveCompleted in the normal state", [&] { return obj->SaveCompleted(c.get()); }, E_UNEXPECTED,
         CCalDataObj::State::Normal},
        {"HandsOffStorage", [&] { return obj->HandsOffStorage(); }, S_OK, CCalDataObj::State::HandsOff},
        {"HandsOffStorage twice", [&] { return obj->HandsOffStorage(); }, E_UNEXPECTED,
         CCalDataObj::State::HandsOff},
        {"SaveCompleted(null) after HandsOffStorage", [&] { return obj->SaveCompleted(nullptr); },
         E_UNEXPECTED, CCalDataObj::State::HandsOff},
        {"SaveCompleted with a storage", [&] { return obj->SaveCompleted(c.get()); }, S_OK,
         CCalDataObj::State::Normal},
        {"Load without storage", [&] { return obj->Load(nullptr); }, E_POINTER, CCalDataObj::State::Normal},
        {"Load without the sub-storage", [&] { return obj->Load(empty.get()); }, STG_E_FILENOTFOUND,
         CCalDataObj::State::Normal},
        {"Save(null, TRUE) still goes to the held storage", [&] { return obj->Save(nullptr, TRUE); }, S_OK,
         CCalDataObj::State::NoScribble},
    };
    // The state is checked after refused calls too: a call that fails must leave it unchanged.
    for (const auto& s : steps) {
        EXPECT_EQ(s.run(), s.expected) << s.step;
        EXPECT_EQ(raw->state(), s.state) << s.step;
    }
    // The first Save wrote to a although it was offered b, since TRUE means the held storage. The
    // last one, given null, wrote to c, held since SaveCompleted.
    EXPECT_TRUE(hasCalibration(a.get()));
    EXPECT_FALSE(hasCalibration(b.get())) << "the storage passed with TRUE is not written";
    EXPECT_TRUE(hasCalibration(c.get())) << "the failed Load kept the storage held before it";
    EXPECT_EQ(raw->heldStorage(), c.get());
    // S_FALSE means unchanged since the last Save, S_OK means dirty. Adding one standard to the
    // control turns the answer.
    EXPECT_EQ(obj->IsDirty(), S_FALSE);
    ASSERT_EQ(h.addLine({4}), 0);
    EXPECT_EQ(obj->IsDirty(), S_OK) << "the control's change marks the object";
    CLSID clsid{};
    EXPECT_EQ(obj->GetClassID(&clsid), S_OK);
    // The object answers with the control's class, so a client finds the control's class id and
    // none of the object's own.
    EXPECT_EQ(clsid, CLSID_CurveViewCtrl);
}

// Two controls share one storage: the first saves four standards and a reference set, the second
// loads them. The slope of 0.5 and the set R in the second control can only have come through the
// storage.
TEST_F(CurveDataObjectTest, LoadBringsTheCalibrationIntoAnotherControl)
{
    CurveHost first, second;
    ASSERT_EQ(first.addLine({1, 2, 3, 4}), 0);
    ASSERT_EQ(first.createReference(QStringLiteral("R")), 0);
    ComPtr<IStorage> report = memoryStorage();
    ComPtr<IPersistStorage> from = dataObject(first), to = dataObject(second);
    // Needed before Save, which is refused with E_UNEXPECTED on an object that has no storage yet.
    ASSERT_EQ(from->InitNew(report.get()), S_OK);
    ASSERT_EQ(from->Save(report.get(), TRUE), S_OK);
    EXPECT_EQ(to->Load(report.get()), S_OK);
    EXPECT_EQ(second.control->dataObject()->state(), CCalDataObj::State::Normal);
    EXPECT_EQ(second.control->dataObject()->heldStorage(), report.get());
    EXPECT_NEAR(second.control->GetK1(), 0.5, 1e-12);
    EXPECT_TRUE(second.control->references().find(QStringLiteral("R")));
}

TEST_F(CurveDataObjectTest, ClientsHoldTheirOwnReference)
{
    // Declared outside the block so that it outlives the host and its control.
    ComPtr<IPersistStorage> kept;
    {
        CurveHost h;
        kept = dataObject(h);
        ASSERT_TRUE(kept);
        // Releasing the reference GetDataIUnk gave did not destroy the object the control holds.
        EXPECT_EQ(kept.get(), static_cast<IPersistStorage*>(h.control->dataObject()));
        // One reference is the control's, the other is kept's. A third would mean that dataObject
        // had not released the one from GetDataIUnk.
        EXPECT_EQ(h.control->dataObject()->refCount(), 2u);
        ComPtr<IPersistStorage> again = dataObject(h);
        EXPECT_EQ(again.get(), kept.get()) << "one object per control";
    }
    // The control is gone; the client's object answers without it.
    ComPtr<IStorage> storage = memoryStorage();
    // InitNew works without the control and puts the object in the Normal state. The refusals of
    // Save and Load that follow therefore come from the missing control, not from a missing
    // storage.
    EXPECT_EQ(kept->InitNew(storage.get()), S_OK);
    EXPECT_EQ(kept->Save(storage.get(), TRUE), E_UNEXPECTED);
    EXPECT_EQ(kept->Load(storage.get()), E_UNEXPECTED);
    CLSID clsid{};
    EXPECT_EQ(kept->GetClassID(&clsid), E_UNEXPECTED);
}

} // namespace CurveDataObjectTesting
