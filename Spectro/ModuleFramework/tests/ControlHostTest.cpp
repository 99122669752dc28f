// The wrappers that host a control through the control host: a failed creation keeps its error
// code, a second creation is refused and leaves the first control in place, and creation answers
// S_OK once the control's class is installed.
#include "Spectro/ModuleFramework/Legend.h"
#include "Spectro/ModuleFramework/Method.h"

#include "Testing/MethodTextFake/FakeMethodText.h"
#include "Testing/PresentationFakes/FakeLegend.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Spectrum;

namespace {

class ControlHostTest : public Testing::TempEnvTest {};

// One hosting wrapper: how to install its control's class, and the wrapper's members under test.
struct Wrapper {
    const char* name;
    std::function<std::shared_ptr<void>()> install;
    std::function<std::unique_ptr<QWidget>()> make;
    std::function<BOOL(QWidget&)> create;
    std::function<HRESULT(QWidget&)> result;
    std::function<IUnknown*(QWidget&)> control;
};

template <class W, class Registration> Wrapper wrapper(const char* name)
{
    return {name,
            [] { return std::static_pointer_cast<void>(std::make_shared<Registration>()); },
            [] { return std::make_unique<W>(); },
            [](QWidget& w) {
                return static_cast<W&>(w).Create(QStringLiteral("hosted"), 0, QRect(), nullptr, 21010);
            },
            [](QWidget& w) { return static_cast<W&>(w).CreateResult(); },
            [](QWidget& w) { return static_cast<W&>(w).GetControlUnknown(); }};
}

TEST_F(ControlHostTest, CreationKeepsItsErrorCodeAndHoldsOneControl)
{
    const Wrapper wrappers[] = {
        wrapper<CTEVLegend, Testing::FakeLegendRegistration>("legend"),
        wrapper<CMethod, Testing::FakeMethodTextRegistration>("method text"),
    };
    for (const Wrapper& w : wrappers) {
        SCOPED_TRACE(w.name);
        const std::unique_ptr<QWidget> missing = w.make();
        EXPECT_FALSE(w.create(*missing));
        EXPECT_EQ(w.result(*missing), REGDB_E_CLASSNOTREG);
        EXPECT_EQ(w.control(*missing), nullptr);

        const std::shared_ptr<void> installed = w.install();
        const std::unique_ptr<QWidget> hosted = w.make();
        ASSERT_TRUE(w.create(*hosted));
        EXPECT_EQ(w.result(*hosted), S_OK);
        IUnknown* first = w.control(*hosted);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(hosted->objectName(), QStringLiteral("hosted"));
        EXPECT_FALSE(w.create(*hosted));
        EXPECT_EQ(w.control(*hosted), first);
    }
}

} // namespace
