/*
 * Exercises the COM runtime services that objects use to find and notify each other: the running
 * object table, connection points, enumerators, per-thread error information and the task
 * allocator. Small local classes stand in for real objects: Source fires events, Sink records
 * them, and Plain is just something to count references on. Many checks are about reference
 * counts, so pointers are reset or released before a count is read.
 */
#include "Platform/Com/Activation.h"
#include "Platform/Com/Automation.h"
#include "Platform/Com/Runtime.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Platform::Com;

namespace {

struct ISink : IUnknown {
    static constexpr IID iid = makeGuid("0D5C3C10-7E53-4B0F-8F3C-2B1D9A6E0001");
    virtual void Changed(int code) = 0;
};

// Keeps the codes in order of arrival, so a test can see both which events came and which did not.
class Sink final : public ComObject<ISink> {
public:
    void Changed(int code) override { received.push_back(code); }
    std::vector<int> received;
};

class Plain final : public ComObject<IDispatch> {};

class Source final : public ComObject<IConnectionPointContainer> {
public:
    Source() : point(new ConnectionPoint(this, ISink::iid)) {}
    // A client may hold the connection point longer than this object lives, so the point is cut
    // off from the owner it was given in the constructor.
    ~Source() override { point->detach(); }
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** out) override
    {
        if (riid != ISink::iid)
            return CONNECT_E_NOCONNECTION;
        *out = ComPtr<IConnectionPoint>(point.get()).detach();
        return S_OK;
    }
    void fire(int code)
    {
        for (auto& s : point->sinks<ISink>())
            s->Changed(code);
    }
    ComPtr<ConnectionPoint> point;
};

} // namespace

TEST(RunningObjectTableTest, RegisterLookUpRevoke)
{
    ComPtr<IRunningObjectTable> rot;
    ASSERT_EQ(GetRunningObjectTable(0, rot.put()), S_OK);
    // The number is padded to eight hexadecimal digits: 0x1234 gives $$$tev_config:00001234$$$.
    const QString name = QStringLiteral("$$$tev_config:%1$$$").arg(0x1234, 8, 16, QLatin1Char('0'));
    ComPtr<Plain> obj(new Plain);
    DWORD cookie = 0, second = 0;
    ASSERT_EQ(rot->Register(ROTFLAGS_REGISTRATIONKEEPSALIVE, obj.get(), name, &cookie), S_OK);
    EXPECT_EQ(obj->refCount(), 2u); // the table holds it
    ComPtr<Plain> other(new Plain);
    // MK_S_MONIKERALREADYREGISTERED is a success code: the second object is registered under the
    // same name and has a cookie of its own to revoke.
    EXPECT_EQ(rot->Register(0, other.get(), name, &second), MK_S_MONIKERALREADYREGISTERED);
    EXPECT_NE(cookie, second);

    ComPtr<IUnknown> found;
    ASSERT_EQ(rot->GetObject(name, found.put()), S_OK);
    EXPECT_EQ(found.get(), obj->unknown()); // the first registration wins
    EXPECT_EQ(rot->IsRunning(name), S_OK);
    // found holds a reference as well; without this reset the count after Revoke would be 2 and
    // not 1.
    found.reset();

    EXPECT_EQ(rot->Revoke(cookie), S_OK);
    EXPECT_EQ(obj->refCount(), 1u);
    EXPECT_EQ(rot->Revoke(cookie), E_INVALIDARG);
    // With the first registration gone, the name leads to the second object and does not become
    // unavailable.
    ASSERT_EQ(rot->GetObject(name, found.put()), S_OK);
    EXPECT_EQ(found.get(), other->unknown());
    found.reset();
    EXPECT_EQ(rot->Revoke(second), S_OK);
    EXPECT_EQ(rot->GetObject(name, found.put()), MK_E_UNAVAILABLE);
    EXPECT_EQ(rot->IsRunning(name), S_FALSE);
}

TEST(ConnectionPointTest, AdviseFireUnadvise)
{
    ComPtr<Source> source(new Source);
    ComPtr<IConnectionPoint> cp;
    ASSERT_EQ(source->FindConnectionPoint(ISink::iid, cp.put()), S_OK);
    ComPtr<Sink> a(new Sink), b(new Sink);
    DWORD ca = 0, cb = 0;
    ASSERT_EQ(cp->Advise(a->unknown(), &ca), S_OK);
    ASSERT_EQ(cp->Advise(b->unknown(), &cb), S_OK);
    EXPECT_NE(ca, cb);
    source->fire(1);
    ASSERT_EQ(cp->Unadvise(ca), S_OK);
    // A cookie is good for one Unadvise; the second attempt reports that there is no such
    // connection.
    EXPECT_EQ(cp->Unadvise(ca), CONNECT_E_NOCONNECTION);
    source->fire(2);
    // Sink a was disconnected between the two events, so it has only the first, while b has both.
    EXPECT_EQ(a->received, std::vector<int>{1});
    EXPECT_EQ(b->received, (std::vector<int>{1, 2}));

    DWORD cookie = 0;
    ComPtr<Plain> wrong(new Plain);
    // Plain does not implement ISink, the interface this point calls, so it cannot be connected.
    EXPECT_EQ(cp->Advise(wrong->unknown(), &cookie), CONNECT_E_CANNOTCONNECT);
    // A new cookie is never one handed out before.
    DWORD again = 0;
    ASSERT_EQ(cp->Advise(a->unknown(), &again), S_OK);
    EXPECT_NE(again, ca);
    EXPECT_NE(again, cb);
    IID iid{};
    cp->GetConnectionInterface(&iid);
    EXPECT_EQ(iid, ISink::iid);
}

TEST(EnumUnknownTest, NextSkipResetClone)
{
    std::vector<ComPtr<IUnknown>> items;
    std::vector<ComPtr<Plain>> objs;
    for (int i = 0; i < 3; ++i) {
        objs.emplace_back(new Plain);
        items.emplace_back(objs.back()->unknown());
    }
    ComPtr<IEnumUnknown> e = makeEnumUnknown(items);
    IUnknown* got[2] = {};
    ULONG n = 0;
    ASSERT_EQ(e->Next(2, got, &n), S_OK);
    EXPECT_EQ(n, 2u);
    EXPECT_EQ(got[1], objs[1]->unknown());
    // Next gives the caller a reference to each object it returns. Leaving out one of these
    // releases would raise the count checked at the end.
    got[0]->Release();
    got[1]->Release();
    ComPtr<IEnumUnknown> clone;
    // The clone takes over the position, here after two items, and then moves on its own: it still
    // returns the third item after the original has passed it.
    ASSERT_EQ(e->Clone(clone.put()), S_OK);
    // Fewer items than asked for gives S_FALSE, with the real number in n. Only got[0] is new
    // here; got[1] still holds a pointer that was already released.
    EXPECT_EQ(e->Next(2, got, &n), S_FALSE);
    EXPECT_EQ(n, 1u);
    got[0]->Release();
    // The count may be left out when a single item is asked for.
    ASSERT_EQ(clone->Next(1, got, nullptr), S_OK);
    EXPECT_EQ(got[0], objs[2]->unknown());
    got[0]->Release();
    e->Reset();
    // Only three items follow the reset, so skipping five runs off the end and gives S_FALSE.
    EXPECT_EQ(e->Skip(5), S_FALSE);
    EXPECT_EQ(objs[0]->refCount(), 4u); // objs, items, the enumerator and its clone: no leaked references
}

TEST(ErrorInfoTest, PerThreadAndTakenOnce)
{
    SetErrorInfo(E_INVALIDARG, QStringLiteral("The wavelength 1200 nm is out of range."), QStringLiteral("Spectrum"));
    // The information was set on the main thread, so the new thread must find none. Joining at
    // once keeps this check ahead of the reads below.
    std::thread([] {
        ErrorInfo other;
        EXPECT_FALSE(GetErrorInfo(other));
    }).join();
    ErrorInfo info;
    ASSERT_TRUE(GetErrorInfo(info));
    EXPECT_EQ(info.hr, E_INVALIDARG);
    EXPECT_EQ(info.source, QStringLiteral("Spectrum"));
    // The first read took the information away, so a later caller does not see an old error again.
    EXPECT_FALSE(GetErrorInfo(info));
}

TEST(TaskAllocatorTest, AllocatesAndFrees)
{
    void* p = CoTaskMemAlloc(140 * 3);
    ASSERT_NE(p, nullptr);
    // The block may move, so p is replaced by the result and the old address is not used again.
    p = CoTaskMemRealloc(p, 140 * 5);
    ASSERT_NE(p, nullptr);
    CoTaskMemFree(p);
    CoTaskMemFree(nullptr);
}
