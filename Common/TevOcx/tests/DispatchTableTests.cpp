// The dispatch adapter on a small control of its own: a table of six members turns into Invoke
// and GetIDsOfNames; arguments are converted or refused before a member runs; ids outside the
// table reach the control base's stock properties.
#include "TevOcxTestSupport.h"

#include "Common/TevOcx/DispatchTable.h"

#include <vector>

namespace TevOcxTests {

namespace DispatchTableTesting {

using Platform::Com::Variant;

enum : DISPID {
    DISPID_CAPTION = 1,
    DISPID_COUNT = 2,
    DISPID_ADD = 3,
    DISPID_VALUES = 4,
    DISPID_LIMITS = 5,
    DISPID_NAME = 6
};

// The control under test. Its members are small but cover the argument and result kinds that the
// adapter has to convert: text, numbers, a property pair, an out array, out references and an out
// text.
class CounterControl : public TevOcx::CTevOleControl {
public:
    using Table = TevOcx::DispatchTable<CounterControl>;
    static const Table& dispatchTable()
    {
        // Built on the first call and then shared by the instances. Argument types come from the
        // member signatures, so changing a signature changes what callers may pass. GetName is
        // entered through scodeMethod because its 0 means success, while GetValues reports failure
        // with FALSE, which is also 0.
        static const Table table{
            Table::method<&CounterControl::SetCaption>(DISPID_CAPTION, "SetCaption"),
            Table::property<&CounterControl::GetCount, &CounterControl::SetCount>(DISPID_COUNT, "Count"),
            Table::method<&CounterControl::Add>(DISPID_ADD, "Add"),
            Table::method<&CounterControl::GetValues>(DISPID_VALUES, "GetValues"),
            Table::method<&CounterControl::GetLimits>(DISPID_LIMITS, "GetLimits"),
            Table::scodeMethod<&CounterControl::GetName>(DISPID_NAME, "GetName"),
        };
        return table;
    }
    HRESULT Invoke(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result) override
    {
        // The table is asked first, so an id listed in it would hide a stock property with the
        // same id. Ids it doesn't hold, such as 77 in the tests, are answered by the base.
        if (dispatchTable().contains(id))
            return dispatchTable().Invoke(*this, id, flags, params, result);
        return CTevOleControl::Invoke(id, flags, params, result);
    }
    CLSID GetControlClassID() const override { return makeGuid("{6C0A51E2-2B77-4D0B-9C71-3F6E0D2C5A10}"); }
    void GetSecureObjectName(QString& name) const override { name = QStringLiteral("Counter"); }

    void SetCaption(const char* text) { caption = QString::fromUtf8(text); }
    LONG GetCount() { return count; }
    void SetCount(LONG value) { count = value; }
    // count += step * times; answers the new count.
    LONG Add(SHORT step, double times)
    {
        // The product is a double and is cut toward zero: step 3 and times 2.5 give 7.5 and add 7.
        count += LONG(step * times);
        return count;
    }
    // FALSE (and nothing handed out) while the count is 0.
    BOOL GetValues(std::vector<double>* values)
    {
        // A count of 3 gives 0, 0.5 and 1; a count of 0 or less adds nothing.
        for (LONG i = 0; i < count; ++i)
            values->push_back(i * 0.5);
        return count != 0;
    }
    BOOL GetLimits(LONG* low, double* high)
    {
        // Either bound may be left out by passing null.
        if (low)
            *low = -count;
        if (high)
            *high = count * 2.0;
        return TRUE;
    }

    // An SCODE: 0 with the name while the count is not 0, else 1.
    LONG GetName(QString* name)
    {
        *name = QStringLiteral("%1 items").arg(count);
        // The text is set in both cases, "0 items" for a count of 0, so it is up to the adapter to
        // keep the text of a failed call from the caller.
        return count ? 0 : 1;
    }

    QString caption;
    LONG count = 0;
};

// Arguments are given in declared order here and reversed into DISPPARAMS as callers do.
struct Call {
    // DISPPARAMS holds arguments last first: Add(3, 2) is stored as {2, 3}.
    explicit Call(std::vector<Variant> declared) : args(declared.rbegin(), declared.rend())
    {
        // params points into the buffer of args, so args mustn't be resized afterwards, and a
        // copied Call would still point at the arguments of its source. No named argument is
        // given, not even for a property put.
        params = {args.data(), nullptr, UINT(args.size()), 0};
    }
    std::vector<Variant> args;
    DISPPARAMS params;
    Variant result;
};

Variant shortValue(SHORT v)
{
    Variant out;
    out.vt = VT_I2;
    out.iVal = v;
    return out;
}

// The variant only borrows p, which has to outlive the call. vt isn't checked against T, which
// lets a test describe a LONG as VT_R8 on purpose.
template <class T> Variant reference(VARTYPE vt, T* p)
{
    Variant out;
    out.vt = VT_BYREF | vt;
    out.byref = p;
    return out;
}

class DispatchTableTest : public ControlTest {
protected:
    HRESULT invoke(DISPID id, Call& call, WORD flags = DISPATCH_METHOD)
    {
        return control->Invoke(id, flags, &call.params, &call.result);
    }
    // Each test gets a fresh control, whose count starts at 0.
    ComPtr<CounterControl> control{new CounterControl};
};

// The steps build on each other through the count: the put sets 7, Add makes it 13, and GetLimits
// then answers -13 and 26.
TEST_F(DispatchTableTest, MembersRunWithConvertedArgumentsAndAnswerTheirResult)
{
    Call caption({Variant::fromLong(42)}); // a number is read as its text
    ASSERT_EQ(invoke(DISPID_CAPTION, caption), S_OK);
    EXPECT_EQ(control->caption, QStringLiteral("42"));
    EXPECT_EQ(caption.result.vt, VT_EMPTY) << "a void member answers nothing";

    Call put({Variant::fromString(QStringLiteral("7"))});
    ASSERT_EQ(invoke(DISPID_COUNT, put, DISPATCH_PROPERTYPUT), S_OK);
    Call get({});
    ASSERT_EQ(invoke(DISPID_COUNT, get, DISPATCH_PROPERTYGET), S_OK);
    EXPECT_EQ(get.result.vt, VT_I4);
    EXPECT_EQ(get.result.lVal, 7);

    // The count becomes 7 + 3 * 2 = 13, which a swapped argument order would give as well; the
    // differing types, a short and a double, follow the declared order.
    Call add({shortValue(3), Variant::fromDouble(2)});
    ASSERT_EQ(invoke(DISPID_ADD, add), S_OK);
    EXPECT_EQ(add.result.lVal, 13);

    LONG low = 0;
    double high = 0;
    Call limits({reference(VT_I4, &low), reference(VT_R8, &high)});
    ASSERT_EQ(invoke(DISPID_LIMITS, limits), S_OK);
    EXPECT_EQ(std::pair(low, high), std::pair(-13, 26.0));
}

TEST_F(DispatchTableTest, OutArraysAreNewArraysWrittenOnlyWhenTheMemberSucceeds)
{
    VARIANT out;
    // A recognizable old content, so that an overwritten VARIANT would show.
    out.vt = VT_I4;
    out.lVal = 99;
    Call empty({reference(VT_VARIANT, &out)});
    // The member's FALSE is an ordinary result: Invoke itself succeeds and the caller finds the 0
    // in the result.
    ASSERT_EQ(invoke(DISPID_VALUES, empty), S_OK);
    EXPECT_EQ(empty.result.lVal, 0);
    EXPECT_EQ(out.vt, VT_I4) << "a failing member leaves the caller's VARIANT alone";

    control->count = 3;
    Call filled({reference(VT_VARIANT, &out)});
    ASSERT_EQ(invoke(DISPID_VALUES, filled), S_OK);
    ASSERT_EQ(out.vt, VT_ARRAY | VT_R8);
    double* data = nullptr;
    SafeArrayAccessData(out.parray, reinterpret_cast<void**>(&data));
    EXPECT_EQ(std::vector<double>(data, data + 3), (std::vector<double>{0, 0.5, 1}));
    SafeArrayUnaccessData(out.parray);
    // The new array belongs to the caller, who has to free it, and only after access to its data
    // has ended.
    VariantClear(&out);
}

// A member answering an SCODE succeeds with 0: only then are its out texts handed back.
TEST_F(DispatchTableTest, OutTextsOfAnScodeMemberAreWrittenWhenItAnswersZero)
{
    // The first case fails with SCODE 1 and must leave the caller's text; the second answers 0 and
    // must replace it with "3 items".
    const struct {
        LONG count;
        LONG result;
        const char* name;
    } cases[] = {{0, 1, "kept"}, {3, 0, "3 items"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        control->count = c.count;
        // Allocated anew for each case, since the string that name holds after the call is freed
        // at the end of the loop.
        BSTR name = SysAllocQString(QStringLiteral("kept"));
        Call call({reference(VT_BSTR, &name)});
        ASSERT_EQ(invoke(DISPID_NAME, call), S_OK);
        EXPECT_EQ(call.result.lVal, c.result);
        EXPECT_EQ(QStringFromBSTR(name), QLatin1String(c.name));
        SysFreeString(name);
    }
}

TEST_F(DispatchTableTest, WrongCountsTypesAndIdsAreRefusedBeforeAnyMemberRuns)
{
    // Not 0, so that a member that ran by mistake would leave a trace: GetLimits would set low to
    // -5.
    control->count = 5;
    struct Case {
        const char* what;
        DISPID id;
        WORD flags;
        std::vector<Variant> args;
        HRESULT expected;
    };
    LONG low = 0;
    // 70000 is a valid LONG but exceeds the 32767 a short can hold, so it is an overflow and not a
    // type mismatch. In the VT_R8 case both references point at a LONG, so they must be refused
    // before a double is written through them.
    const Case cases[] = {
        {"too few", DISPID_ADD, DISPATCH_METHOD, {shortValue(1)}, DISP_E_BADPARAMCOUNT},
        {"too many",
         DISPID_CAPTION,
         DISPATCH_METHOD,
         {Variant::fromString("a"), Variant::fromString("b")},
         DISP_E_BADPARAMCOUNT},
        {"property get with an argument",
         DISPID_COUNT,
         DISPATCH_PROPERTYGET,
         {Variant::fromLong(1)},
         DISP_E_BADPARAMCOUNT},
        {"property put without one", DISPID_COUNT, DISPATCH_PROPERTYPUT, {}, DISP_E_BADPARAMCOUNT},
        {"text that is no number",
         DISPID_ADD,
         DISPATCH_METHOD,
         {Variant::fromString("x"), Variant::fromDouble(1)},
         DISP_E_TYPEMISMATCH},
        {"a number too large for a short",
         DISPID_ADD,
         DISPATCH_METHOD,
         {Variant::fromLong(70000), Variant::fromDouble(1)},
         DISP_E_OVERFLOW},
        {"a value where a reference belongs",
         DISPID_LIMITS,
         DISPATCH_METHOD,
         {reference(VT_I4, &low), Variant::fromDouble(1)},
         DISP_E_TYPEMISMATCH},
        {"a reference of another type",
         DISPID_LIMITS,
         DISPATCH_METHOD,
         {reference(VT_R8, &low), reference(VT_R8, &low)},
         DISP_E_TYPEMISMATCH},
        {"an id outside the table", 77, DISPATCH_METHOD, {}, DISP_E_MEMBERNOTFOUND},
    };
    for (const Case& c : cases) {
        // The arguments are copied into a fresh Call, so no case sees a result or converted value
        // left by another.
        Call call(c.args);
        EXPECT_EQ(invoke(c.id, call, c.flags), c.expected) << c.what;
        EXPECT_EQ(control->count, 5) << c.what;
        EXPECT_EQ(low, 0) << c.what;
    }
}

TEST_F(DispatchTableTest, StockPropertiesStillReachTheControlBase)
{
    // Set directly on the control and read back through Invoke, so the value can only have come by
    // way of the base.
    control->SetBackColor(0x123456);
    Call get({});
    ASSERT_EQ(invoke(TevOcx::DISPID_BACKCOLOR, get, DISPATCH_PROPERTYGET), S_OK);
    EXPECT_EQ(get.result.lVal, 0x123456);
}

TEST_F(DispatchTableTest, NamesGiveTheirIdsWithoutRegardToCase)
{
    const auto& table = CounterControl::dispatchTable();
    auto idOf = [&](const QString& name, DISPID* id) {
        // The string has to stay alive during the lookup, because names holds only a pointer into
        // it.
        const std::u16string text = name.toStdU16String();
        const OLECHAR* names[] = {text.c_str()};
        return table.GetIDsOfNames(names, 1, id);
    };
    DISPID id = 0;
    EXPECT_EQ(idOf(QStringLiteral("getlimits"), &id), S_OK);
    EXPECT_EQ(id, DISPID_LIMITS);
    EXPECT_EQ(idOf(QStringLiteral("Count"), &id), S_OK);
    EXPECT_EQ(id, DISPID_COUNT);
    EXPECT_EQ(idOf(QStringLiteral("Subtract"), &id), TevOcx::DISP_E_UNKNOWNNAME);
    EXPECT_EQ(id, TevOcx::DISPID_UNKNOWN);

    const std::u16string member = u"Add", parameter = u"step";
    // In GetIDsOfNames the first name is the member and those after it are its parameters. One
    // unknown name fails the whole call, yet the names that were found still get their ids, here 3
    // for Add.
    const OLECHAR* withParameter[] = {member.c_str(), parameter.c_str()};
    DISPID ids[2] = {0, 0};
    EXPECT_EQ(table.GetIDsOfNames(withParameter, 2, ids), TevOcx::DISP_E_UNKNOWNNAME);
    EXPECT_EQ(ids[0], DISPID_ADD);
    EXPECT_EQ(ids[1], TevOcx::DISPID_UNKNOWN) << "parameters have no names";

    ASSERT_EQ(table.members().size(), 6u);
    // A SHORT parameter is listed as VT_I2 and a double as VT_R8, in declared order and not in the
    // reversed order of DISPPARAMS; pointer parameters get VT_BYREF added.
    const VARTYPE addArgs[] = {VT_I2, VT_R8};
    EXPECT_TRUE(std::ranges::equal(table.find(DISPID_ADD)->args, addArgs));
    const VARTYPE limitArgs[] = {VT_BYREF | VT_I4, VT_BYREF | VT_R8};
    EXPECT_TRUE(std::ranges::equal(table.find(DISPID_LIMITS)->args, limitArgs));
}

} // namespace DispatchTableTesting
} // namespace TevOcxTests
