// Every dispatch id of the graph against a table written here from the members' documentation:
// its name, its argument types, and that a wrong count or a wrong type at any position is refused
// before the member runs; ids the graph does not dispatch answer DISP_E_MEMBERNOTFOUND.
#include "Common/TevOcx/TevOcxInterfaces.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"

#include <gtest/gtest.h>

#include <QString>

#include <string>
#include <vector>

using namespace SpectrumGraph;
using Platform::Com::Variant;

namespace GraphDispatchTesting {

// Argument codes: s text, h short, l long (and BOOL), d double, L long by reference, D double by
// reference, U object, P object out, V VARIANT out, A array of texts.
struct Expected {
    DISPID id;
    const char* name;
    const char* args;
    bool property = false;
};

const Expected kMembers[] = {
    {DISPID_NAMEFORMATENABLED, "NameFormatEnabled", "l", true},
    {DISPID_TIMECOURSERESET, "TimeCourseReset", "l", true},
    {DISPID_REMOVEDATA, "RemoveData", "s"},
    {DISPID_SETTITLE, "SetTitle", "s"},
    {DISPID_SETXLABEL, "SetXLabel", "s"},
    {DISPID_SETYLABEL, "SetYLabel", "hs"},
    {DISPID_REMOVEALLDATA, "RemoveAllData", ""},
    {DISPID_SETXRANGE, "SetXRange", "dd"},
    {DISPID_SETYRANGE, "SetYRange", "dd"},
    {DISPID_SETGRAPHTYPE, "SetGraphType", "h"},
    {DISPID_GETDATAATTRIBUTES, "GetDataAttributes", "sLLLLLL"},
    {DISPID_ADDAREA, "AddArea", "shddhlh"},
    {DISPID_RESETGRAPH, "ResetGraph", ""},
    {DISPID_REMOVEAREA, "RemoveArea", "shdd"},
    {DISPID_HIGHLIGHTDATA, "HighlightData", "sl"},
    {DISPID_CLEARHIGHLIGHT, "ClearHighlight", ""},
    {DISPID_SETREGION, "SetRegion", "dd"},
    {DISPID_UPDATEAREA, "UpdateArea", "shddhlh"},
    {DISPID_SETDISPLAYMODE, "SetDisplayMode", "h"},
    {DISPID_SETDATAATTRIBUTES, "SetDataAttributes", "slllll"},
    {DISPID_ADDDATA, "AddData", "sDDlllll"},
    {DISPID_GETDATAARRAYS, "GetDataArrays", "sVVL"},
    {DISPID_REMOVEPOINTLABEL, "RemovePointLabel", "sl"},
    {DISPID_MARKLOADED, "MarkLoadedData", "s"},
    {DISPID_BACKGROUNDCOLOR, "GetBackgroundColour", ""},
    {DISPID_ADDPOINT, "AddPoint", "sdd"},
    {DISPID_BEGINLIVEDATA, "BeginLiveData", "slllh"},
    {DISPID_ENDLIVEDATA, "EndLiveData", "s"},
    {DISPID_ADDPOINTLABEL, "AddPointLabel", "slddsh"},
    {DISPID_HIGHLIGHTPOINT, "HighlightPoint", "slddh"},
    {DISPID_UNHIGHLIGHTPOINT, "UnhighlightPoint", "sl"},
    {DISPID_SHOWDATASET, "ShowDataSet", "sl"},
    {DISPID_ISDATASETSHOWN, "IsDataSetShown", "s"},
    {DISPID_RENAMEDATA, "RenameData", "ss"},
    {DISPID_GETDATASETNAMES, "GetDataSetNames", "V"},
    {DISPID_SETRANGEMARKER, "SetRangeMarker", "slddlll"},
    {DISPID_REMOVERANGEMARKER, "RemoveRangeMarker", "s"},
    {DISPID_ADDPROPERTYPAGE, "AddPropertyPage", "Ul"},
    {DISPID_REMOVEPROPERTYPAGE, "RemovePropertyPage", "l"},
    {DISPID_GETXRANGE, "GetXRange", "DD"},
    {DISPID_GETYRANGE, "GetYRange", "DD"},
    {DISPID_AUTOSCALE, "AutoScale", "l"},
    {DISPID_SETXDECIMALS, "SetXDecimals", "l"},
    {DISPID_SETYDECIMALS, "SetYDecimals", "l"},
    {DISPID_SETDATAGROUP, "SetDataGroup", "sA"},
    {DISPID_SHOWINFORMATION, "SetShowInformation", "l"},
    {DISPID_SETAXISMODE, "SetAxisMode", "hh"},
    {DISPID_GETDATAXEXTENT, "GetDataXExtent", "sDD"},
    {DISPID_GETSETTINGSOBJECT, "GetSettingsObject", "P"},
    {DISPID_APPLYSETTINGSOBJECT, "ApplySettingsObject", "U"},
    {DISPID_CUSTOMIZE, "Customize", ""},
    {DISPID_COMPAREDATASETS, "CompareDataSets", "ss"},
    {DISPID_SETSTYLEVALUE, "SetStyleValue", "l"},
    {DISPID_GETDATAXRANGE, "GetDataXRange", "sDD"},
    {DISPID_GETDATAYRANGE, "GetDataYRange", "sDD"},
    {DISPID_SETDATAXRANGE, "SetDataXRange", "sdd"},
    {DISPID_SETDATAYRANGE, "SetDataYRange", "sdd"},
    {DISPID_APPLYDATASETTINGSOBJECT, "ApplyDataSettingsObject", "sU"},
    {DISPID_GETDATASETTINGSOBJECT, "GetDataSettingsObject", "sP"},
    {DISPID_SHOWLEGENDBOX, "SetShowLegendBox", "l"},
    {DISPID_SHOWGRID, "SetShowGrid", "l"},
};

VARTYPE typeOf(char code)
{
    switch (code) {
    case 's':
        return VT_BSTR;
    case 'h':
        return VT_I2;
    case 'l':
        return VT_I4;
    case 'd':
        return VT_R8;
    case 'L':
        return VT_BYREF | VT_I4;
    case 'D':
        return VT_BYREF | VT_R8;
    case 'U':
        return VT_UNKNOWN;
    case 'P':
        return VT_BYREF | VT_UNKNOWN;
    case 'V':
        return VT_BYREF | VT_VARIANT;
    case 'A':
        return VT_ARRAY | VT_BSTR;
    }
    // ADD_FAILURE records the failure and lets the test go on, so a value still has to be
    // returned.
    ADD_FAILURE() << "unknown code " << code;
    return VT_EMPTY;
}

// Storage for what by-reference arguments point to.
struct Targets {
    // Arguments with the same code share one slot: the six L of GetDataAttributes all point to
    // this one. That works while no call gets as far as writing.
    LONG l = 0;
    double d = 0;
    IUnknown* unknown = nullptr;
    VARIANT variant;
};

// A value each argument type accepts (none of which the member is ever reached with here).
Variant goodValue(char code, Targets& t)
{
    Variant v;
    switch (code) {
    case 's':
        return Variant::fromString(QStringLiteral("Set"));
    case 'h':
        v.vt = VT_I2, v.iVal = 1;
        return v;
    case 'l':
        return Variant::fromLong(1);
    case 'd':
        return Variant::fromDouble(1);
    case 'L':
        v.vt = VT_BYREF | VT_I4, v.plVal = &t.l;
        return v;
    case 'D':
        v.vt = VT_BYREF | VT_R8, v.pdblVal = &t.d;
        return v;
    case 'U':
        return v; // empty: no object
    case 'P':
        v.vt = VT_BYREF | VT_UNKNOWN, v.ppunkVal = &t.unknown;
        return v;
    case 'V':
        v.vt = VT_BYREF | VT_VARIANT, v.pvarVal = &t.variant;
        return v;
    case 'A':
        Platform::Com::PutBstrVector(&v, {QStringLiteral("A")});
        return v;
    }
    return v;
}

// A value no argument of that type can be read from.
Variant wrongValue(char code)
{
    switch (code) {
    case 's': { // an array is never text
        Variant v;
        Platform::Com::PutBstrVector(&v, {QStringLiteral("A")});
        return v;
    }
    case 'h':
    case 'l':
    case 'd':
    case 'U':
        // The text does not parse as a number, so the refusal does not depend on whether numeric
        // text would be converted.
        return Variant::fromString(QStringLiteral("not a number"));
    default: // by reference or an array: a plain value
        // A by-reference argument needs a pointer to write through, and a plain long offers none.
        return Variant::fromLong(1);
    }
}

// Arguments for one Invoke, given in declared order. DISPPARAMS wants them last first, so the
// constructor reverses them: for SetYLabel the text lands at index 0 and the short at index 1.
// params points into args, so a Call has to outlive the Invoke that uses it, and a copy would
// still point into the vector of its source.
struct Call {
    explicit Call(std::vector<Variant> declared) : args(declared.rbegin(), declared.rend())
    {
        // No named arguments are passed, not even the DISPID_PROPERTYPUT that IDispatch callers
        // usually name for a put; the property test below expects the graph to accept a put
        // without it.
        params = {args.data(), nullptr, UINT(args.size()), 0};
    }
    std::vector<Variant> args;
    DISPPARAMS params;
};

// ref holds the object while g gives direct access to the class. g has to stay declared before
// ref, whose initialiser reads it.
struct Graph {
    Graph() : g(new CSpectrumGraph), ref(static_cast<ISpectrumGraph*>(g)) {}
    CSpectrumGraph* g;
    ComPtr<ISpectrumGraph> ref;
};

TEST(GraphDispatch, TheTableHoldsEveryMemberWithItsNameAndArgumentTypes)
{
    const auto& table = CSpectrumGraph::dispatchTable();
    // Together with the lookup of each listed id below, equal counts mean that the graph has no
    // member this list lacks. A new member therefore needs a row here too.
    EXPECT_EQ(table.members().size(), std::size(kMembers));
    for (const Expected& e : kMembers) {
        SCOPED_TRACE(e.name);
        const auto* row = table.find(e.id);
        // Fatal, because the lines below dereference the row.
        ASSERT_TRUE(row);
        EXPECT_STREQ(row->name, e.name);
        EXPECT_EQ(row->kind == TevOcx::DispatchKind::Property, e.property);
        std::vector<VARTYPE> want;
        for (const char* c = e.args; *c; ++c)
            want.push_back(typeOf(*c));
        // Both lists are in declared order, unlike the arguments of a call, which are reversed.
        EXPECT_EQ(std::vector<VARTYPE>(row->args.begin(), row->args.end()), want);

        // The lower-case spelling must find the member as well, since IDispatch names are matched
        // without regard to case. The string is kept in a variable because names only points into
        // it.
        const std::u16string name = QString::fromLatin1(e.name).toLower().toStdU16String();
        const OLECHAR* names[] = {name.c_str()};
        DISPID id = 0;
        EXPECT_EQ(table.GetIDsOfNames(names, 1, &id), S_OK);
        EXPECT_EQ(id, e.id);
    }
}

// Sends each member malformed calls and then looks for traces of a member that ran. The title set
// at the start is the marker: a SetTitle that ran in spite of a surplus argument would have
// replaced it with "Set", the text that goodValue supplies.
TEST(GraphDispatch, AWrongCountOrTypeAtAnyPositionIsRefusedAndChangesNothing)
{
    Graph graph;
    graph.g->SetTitle("Kept");
    for (const Expected& e : kMembers) {
        SCOPED_TRACE(e.name);
        const std::string codes = e.args;
        const WORD flags = e.property ? DISPATCH_PROPERTYPUT : DISPATCH_METHOD;
        // Declared ahead of the argument lists, whose by-reference values point into it.
        Targets t;
        // One argument too many.
        std::vector<Variant> args;
        for (char c : codes)
            args.push_back(goodValue(c, t));
        // Last in declared order, so it comes first in the reversed array, and the arguments
        // before it are all of the right type. Only the count can be the reason for the refusal.
        args.push_back(Variant::fromLong(0));
        Call extra(args);
        Variant result;
        EXPECT_EQ(graph.g->Invoke(e.id, flags, &extra.params, &result), DISP_E_BADPARAMCOUNT);
        // One too few.
        if (!codes.empty()) {
            // The list still holds the surplus argument, so this drops two: for SetXRange it goes
            // from 3 values to 1.
            args.resize(codes.size() - 1);
            Call fewer(args);
            EXPECT_EQ(graph.g->Invoke(e.id, flags, &fewer.params, &result), DISP_E_BADPARAMCOUNT);
        }
        // The wrong type at each position, every other argument right.
        for (size_t wrong = 0; wrong < codes.size(); ++wrong) {
            // A fresh list for each position, so just one argument is wrong at a time. For
            // SetYLabel the first round passes text for the short with a good label, the second a
            // good short with an array for the label.
            std::vector<Variant> typed;
            for (size_t i = 0; i < codes.size(); ++i)
                typed.push_back(i == wrong ? wrongValue(codes[i]) : goodValue(codes[i], t));
            Call call(typed);
            EXPECT_EQ(graph.g->Invoke(e.id, flags, &call.params, &result), DISP_E_TYPEMISMATCH)
                << "argument " << wrong;
        }
        // The same result went into each refused call of this member, so a value left by one of
        // them shows up here.
        EXPECT_EQ(result.vt, VT_EMPTY) << "no member answered";
    }
    EXPECT_EQ(graph.g->title(), QStringLiteral("Kept"));
    QStringList names;
    // Shows that no refused call, such as one to AddData, left a data set behind.
    graph.g->GetDataSetNames(&names);
    EXPECT_TRUE(names.isEmpty());
}

TEST(GraphDispatch, IdsAndNamesOutsideTheTableAreUnknown)
{
    Graph graph;
    // The two settings ids have constants but no row in the table, so they must answer just like
    // numbers that belong to nothing. The call carries no arguments, and the unknown id has to be
    // reported rather than a wrong count.
    for (DISPID id :
         std::initializer_list<DISPID>{0, 12, 39, DISPID_SAVESETTINGS, DISPID_LOADSETTINGS, 99, 1000}) {
        Call none({});
        EXPECT_EQ(graph.g->Invoke(id, DISPATCH_METHOD, &none.params, nullptr), DISP_E_MEMBERNOTFOUND) << id;
    }
    // The name must be unknown too, or a client could look up an id that Invoke then refuses.
    const std::u16string name = u"SaveSettings";
    const OLECHAR* names[] = {name.c_str()};
    DISPID id = 0;
    EXPECT_EQ(graph.g->GetIDsOfNames(names, 1, &id), TevOcx::DISP_E_UNKNOWNNAME);
}

TEST(GraphDispatch, APropertyAnswersItsValueAndTakesANewOne)
{
    Graph graph;
    // A VT_BOOL is put although the property is declared as VT_I4, so this also covers the
    // conversion.
    Call put({Variant::fromBool(true)});
    ASSERT_EQ(graph.g->Invoke(DISPID_NAMEFORMATENABLED, DISPATCH_PROPERTYPUT, &put.params, nullptr), S_OK);
    Call get({});
    Variant result;
    ASSERT_EQ(graph.g->Invoke(DISPID_NAMEFORMATENABLED, DISPATCH_PROPERTYGET, &get.params, &result), S_OK);
    EXPECT_EQ(result.vt, VT_I4);
    // VARIANT_TRUE is -1, so the check is for a value other than zero and not for 1.
    EXPECT_NE(result.lVal, 0);
    // The other property must not have moved: the put has to reach only the id it names.
    EXPECT_FALSE(graph.g->GetTimeCourseReset());
}

} // namespace GraphDispatchTesting

// The graph keeps the help path its host gives it, as every control of the suite does.
TEST(GraphHelpFile, TheGraphKeepsTheHelpPathItIsGiven)
{
    Graph graph;
    ComPtr<ITevOleControl> face;
    ASSERT_EQ(graph.ref->QueryInterface(ITevOleControl::iid, face.putVoid()), S_OK);
    // The last letter takes two bytes in UTF-8, so the comparison below also shows that the path
    // passes through byte for byte.
    const QByteArray path = QStringLiteral("/opt/orvexa/help \u00e4").toUtf8();
    EXPECT_EQ(face->SetHelpFile(path.constData()), S_OK);
    char read[256] = {};
    EXPECT_EQ(face->GetHelpFile(read, sizeof read), S_OK);
    EXPECT_EQ(QByteArray(read), path);
}
