// The module's method text window (CMethod) driving the real control: the answers the module
// relies on, the sheet as the module's framework hands it over, and the sheet going first.
#include "MethodViewHost.h"

#include "Spectro/ModuleFramework/BasePropSheet.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Testing/TestEnvironment.h"

#include <QMenu>

using namespace MethodView;
using namespace MethodViewTests;

namespace MethodDriverTesting {

// Runs the real control inside the module's window. Calls go either through the window's own
// methods or, by invoke, straight to the control's IDispatch, while the control pointer lets a
// test look at the resulting pages, text and modified flag.
class MethodDriverTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        // The window creates its control by class id, so the class must be registered before
        // Create.
        CMethodViewCtrl::registerClass();
        ASSERT_TRUE(method.Create(QStringLiteral("method"), Spectrum::WS_CHILD | Spectrum::WS_VISIBLE,
                                  QRect(0, 0, 300, 200), &parent, 21008));
        // Gets from the COM object back to the C++ object; the cast gives null if another control
        // class was created.
        control =
            qobject_cast<CMethodViewCtrl*>(TevOcx::CTevOleControl::FromUnknown(method.GetControlUnknown()));
        ASSERT_TRUE(control);
    }
    // Calls a member with arguments in their order; the answer as a LONG, or the failure.
    HRESULT invoke(DISPID id, WORD flags, std::vector<Platform::Com::Variant> args, LONG* answer = nullptr)
    {
        // DISPPARAMS holds arguments last first, so the natural order of the caller is turned
        // round.
        std::reverse(args.begin(), args.end());
        // A property put must name its new value with this id; a method call or property get
        // passes no named argument.
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS params{args.empty() ? nullptr : args.data(),
                          flags == DISPATCH_PROPERTYPUT ? &named : nullptr, UINT(args.size()),
                          flags == DISPATCH_PROPERTYPUT ? 1u : 0u};
        Platform::Com::Variant result;
        const HRESULT hr =
            method.GetControlUnknown() ? dispatch()->Invoke(id, flags, &params, &result) : E_FAIL;
        // An empty result becomes -1, which keeps "no answer" apart from the answers 0 and 1.
        if (answer && SUCCEEDED(hr))
            *answer = result.vt == VT_EMPTY ? -1 : result.lVal;
        return hr;
    }
    ComPtr<IDispatch> dispatch() { return Testing::queryAs<IDispatch>(method.GetControlUnknown()); }

    // Declared before the window, so it is destroyed after it.
    QWidget parent;
    Spectrum::CMethod method;
    // Not owned: it points at the control inside the window and is valid as long as that control
    // lives.
    CMethodViewCtrl* control = nullptr;
};

// Follows one text through its life: an empty sheet, a page added by hand, a replaced value, a
// reset. A sheet without pages still counts as success, because no page failed. The search for
// "End" finds the label stored as "End:" and changes 200 to 190, while "Speed" matches no label
// and answers false.
TEST_F(MethodDriverTest, EveryMemberAnswersAsTheModuleExpects)
{
    Spectrum::CBasePropSheet sheet(QStringLiteral("Method"));
    EXPECT_TRUE(method.RegisterPropertySheet(sheet.GetControllingUnknown()));
    EXPECT_TRUE(method.UpdateText()) << "a sheet without pages";
    Platform::Com::Variant rows = table({{"Start", "800"}, {"End", "200"}});
    EXPECT_TRUE(method.AddParagraph(QStringLiteral("Scan"), rows));
    EXPECT_TRUE(method.SearchAndReplace(QStringLiteral("End"), QStringLiteral("190")));
    EXPECT_FALSE(method.SearchAndReplace(QStringLiteral("Speed"), QStringLiteral("fast")));
    EXPECT_EQ(control->displayText(), QStringLiteral("Scan\r\nStart:\t800\r\nEnd:\t190\r\n\r\n"));
    // Adding and replacing may have set the flag, so it is cleared to let the last check speak for
    // the reset alone.
    control->SetModifiedFlag(false);
    method.ResetControl();
    EXPECT_TRUE(control->pages().empty());
    EXPECT_FALSE(control->IsModified()) << "a reset leaves the modified flag";
}

TEST_F(MethodDriverTest, TheSheetArrivesAsAnyObjectAndIsHeld)
{
    struct Case {
        const char* what;
        VARTYPE vt;
        bool sheet;
        LONG answer;
    };
    // The first two cases pass the same kind of pointer under different type tags. The null case
    // stands last on purpose: it is refused with 0 and must leave the sheet of the case before it
    // registered, which the update after the loop relies on.
    const Case cases[] = {
        {"unknown", VT_UNKNOWN, true, 1},
        {"dispatch", VT_DISPATCH, true, 1},
        {"null", VT_UNKNOWN, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ComPtr<TestSheet> sheet(new TestSheet);
        sheet->pages.push_back(
            ComPtr<IUnknown>(static_cast<ITEVMethodText*>(new TestPage("Measure", {{"Wavelength", "500"}}))));
        Platform::Com::Variant arg;
        arg.vt = c.vt;
        arg.punkVal =
            c.sheet ? static_cast<IUnknown*>(static_cast<ITEVMethodPropertySheet*>(sheet.get())) : nullptr;
        // The variant gets a reference of its own beside the one the ComPtr holds.
        if (arg.punkVal)
            arg.punkVal->AddRef();
        // Starts at a value no case expects, so an answer that is not written cannot pass for a
        // right one.
        LONG answer = -1;
        ASSERT_EQ(invoke(DISPID_METHODTEXT_REGISTERPROPERTYSHEET, DISPATCH_METHOD, {arg}, &answer), S_OK);
        EXPECT_EQ(answer, c.answer);
    }
    // The last sheet registered lives on in the control after the caller let it go.
    LONG answer = -1;
    ASSERT_EQ(invoke(DISPID_METHODTEXT_UPDATETEXT, DISPATCH_METHOD, {}, &answer), S_OK);
    EXPECT_EQ(answer, 1);
    // The title can only come from the sheet, whose local pointer ended with the loop.
    EXPECT_EQ(titles(control), QStringList{"Measure"});
}

// The sheet is destroyed at the end of the inner block while the control still holds its COM
// object. UpdateText must then succeed and find no pages.
TEST_F(MethodDriverTest, ASheetGoneFirstOffersNoPages)
{
    {
        Spectrum::CBasePropSheet sheet(QStringLiteral("Method"));
        ASSERT_TRUE(method.RegisterPropertySheet(sheet.GetControllingUnknown()));
    }
    Platform::Com::Variant rows = table({{"A", "1"}});
    // This page is there to be removed: without it, an empty text at the end would not show that
    // UpdateText cleared anything.
    ASSERT_TRUE(method.AddParagraph(QStringLiteral("Old"), rows));
    EXPECT_TRUE(method.UpdateText());
    EXPECT_TRUE(control->pages().empty());
}

// Reads the default 1, writes 0 and reads it back. The flag is cleared just before the write, so
// the modified state checked afterwards comes from the write.
TEST_F(MethodDriverTest, EnableMenuIsAPropertyThatOnlyMarksTheControlModified)
{
    LONG answer = -1;
    ASSERT_EQ(invoke(DISPID_METHODTEXT_ENABLEMENU, DISPATCH_PROPERTYGET, {}, &answer), S_OK);
    EXPECT_EQ(answer, 1);
    control->SetModifiedFlag(false);
    Platform::Com::Variant off;
    off.vt = VT_I4;
    off.lVal = 0;
    ASSERT_EQ(invoke(DISPID_METHODTEXT_ENABLEMENU, DISPATCH_PROPERTYPUT, {off}), S_OK);
    EXPECT_TRUE(control->IsModified());
    ASSERT_EQ(invoke(DISPID_METHODTEXT_ENABLEMENU, DISPATCH_PROPERTYGET, {}, &answer), S_OK);
    EXPECT_EQ(answer, 0);
    QMenu menu;
    EXPECT_TRUE(control->GetContextMenu(menu, QPoint(1, 1))) << "the menu itself stays";
}

} // namespace MethodDriverTesting
