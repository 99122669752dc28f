// The wrappers that host a control through the control host: a failed creation keeps its error
// code, a second creation is refused and leaves the first control in place, and creation answers
// S_OK once the control's class is installed; a status call reads the control's answer as a code.
#include "Spectro/ModuleFramework/ControlWrapper.h"
#include "Spectro/ModuleFramework/Legend.h"
#include "Spectro/ModuleFramework/Method.h"

#include "Platform/Com/Unknown.h"

#include "Testing/MethodTextFake/FakeMethodText.h"
#include "Testing/PresentationFakes/FakeLegend.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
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

// A control whose members answer as scripted: a member it lacks fails, the others give their
// answer (or none).
class AnsweringControl final : public Platform::Com::ComObject<IDispatch> {
public:
    std::map<DISPID, Platform::Com::Variant> answers;
    int calls = 0;

    HRESULT Invoke(DISPID member, WORD, DISPPARAMS*, VARIANT* result) override
    {
        ++calls;
        const auto answer = answers.find(member);
        if (answer == answers.end())
            return DISP_E_MEMBERNOTFOUND;
        if (result)
            VariantCopy(result, &static_cast<const VARIANT&>(answer->second));
        return S_OK;
    }
};

class StatusWrapper : public CControlWrapper {
public:
    StatusWrapper() : CControlWrapper(GUID_NULL) {}
    using CControlWrapper::scode;
};

TEST_F(ControlHostTest, AStatusCallReadsTheAnswerAsACode)
{
    using Platform::Com::Variant;
    Variant number;
    number.vt = VT_I2;
    number.iVal = 7;
    const auto control = Platform::Com::makeObject<AnsweringControl>();
    control->answers = {{1, Variant()},
                        {2, number},
                        {3, Variant::fromString(QStringLiteral("-2147024809"))},
                        {4, Variant::fromString(QStringLiteral("none"))}};
    StatusWrapper wrapper;
    ASSERT_TRUE(wrapper.AttachControl(control.get()));
    const struct {
        DISPID member;
        SCODE expected;
    } cases[] = {
        {1, S_OK},                  // an empty answer
        {2, 7},                     // a number
        {3, E_INVALIDARG},          // a code given as text
        {4, E_UNEXPECTED},          // an answer that is no number
        {9, DISP_E_MEMBERNOTFOUND}, // the control's own failure
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.member);
        EXPECT_EQ(wrapper.scode(c.member, {}), c.expected);
    }
    // Member 0 is none of the control's: no call reaches it.
    const int calls = control->calls;
    EXPECT_EQ(wrapper.scode(0, {}), DISP_E_MEMBERNOTFOUND);
    EXPECT_EQ(control->calls, calls);
}

} // namespace
