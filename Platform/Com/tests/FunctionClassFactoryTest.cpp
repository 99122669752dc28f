/*
 * Checks that a class factory built from a function creates objects through that function and
 * reports each refusal with the right code. Every Probe counts itself in a shared counter, which
 * lets the test see that no object is left after a release or a refused request.
 */
#include "Platform/Com/FunctionClassFactory.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct IProbe : IUnknown {
    static constexpr IID iid = makeGuid("5B0C2E71-3D4A-4F86-9E1B-7A2C6D8F0A13");
    virtual int value() = 0;
};

// Counts its live instances in a counter its test holds.
class Probe final : public Platform::Com::ComObject<IProbe> {
public:
    Probe(std::shared_ptr<int> live, int value) : m_live(std::move(live)), m_value(value) { ++*m_live; }
    int value() override { return m_value; }

private:
    // Private, so a Probe cannot live on the stack or be deleted directly; it goes when its last
    // reference is released.
    ~Probe() override { --*m_live; }
    std::shared_ptr<int> m_live;
    int m_value;
};

TEST(FunctionClassFactory, MakesObjectsWithTheFunctionsArgumentsAndRefusesWhatItCannotServe)
{
    const auto live = std::make_shared<int>(0);
    // The lambda keeps its own share of the counter and passes it to each object it makes.
    ComPtr<IClassFactory> factory = Platform::Com::makeClassFactory([live] { return new Probe(live, 42); });

    ComPtr<IProbe> probe;
    ASSERT_EQ(factory->CreateInstance(nullptr, IProbe::iid, probe.putVoid()), S_OK);
    EXPECT_EQ(probe->value(), 42);
    EXPECT_EQ(*live, 1);
    probe.reset();
    EXPECT_EQ(*live, 0);

    // Refusals leave no object behind and clear the out pointer where there is one.
    ComPtr<IUnknown> out;
    // A non-null outer object asks for aggregation, which the factory refuses whatever the
    // interface.
    EXPECT_EQ(factory->CreateInstance(factory.get(), IProbe::iid, out.putVoid()), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(factory->CreateInstance(nullptr, IClassFactory::iid, out.putVoid()), E_NOINTERFACE);
    EXPECT_FALSE(out);
    EXPECT_EQ(factory->CreateInstance(nullptr, IProbe::iid, nullptr), E_POINTER);
    EXPECT_EQ(*live, 0);

    // The return type is spelled out because a lambda that only returns nullptr would otherwise
    // give nullptr_t and not a pointer to an object type.
    ComPtr<IClassFactory> failing = Platform::Com::makeClassFactory([]() -> Probe* { return nullptr; });
    EXPECT_EQ(failing->CreateInstance(nullptr, IProbe::iid, out.putVoid()), E_OUTOFMEMORY);
    EXPECT_FALSE(out);
}

} // namespace
