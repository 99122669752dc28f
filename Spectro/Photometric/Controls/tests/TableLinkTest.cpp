// The table link's own rules over a table that answers as scripted and records what it is handed:
// data samples by repeat count, the reading's type code and time stamp, sample positions, and a
// link without a table.
#include "Spectro/Photometric/Controls/TableLink.h"
#include "Spectro/Photometric/Controls/ReportItems.h"
#include "Spectro/Photometric/Controls/TableGrids.h"

#include "Platform/Com/Unknown.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

namespace {

using namespace Photometric;
using Platform::Com::Variant;

// A table: each member answers what its script gives for the arguments (in declared order).
class ScriptedTable : public Platform::Com::ComObject<IDispatch> {
public:
    using Script = std::function<Variant(const std::vector<Variant>& args)>;
    // The answers by member id; a member without a script fails with DISP_E_MEMBERNOTFOUND.
    std::map<DISPID, Script> scripts;
    // Each call with its arguments, in the order made, those without a script included.
    std::vector<std::pair<DISPID, std::vector<Variant>>> calls;

    HRESULT Invoke(DISPID member, WORD, DISPPARAMS* params, VARIANT* result) override
    {
        std::vector<Variant> args;
        // DISPPARAMS holds the arguments last to first, so they are read from the end: of seven,
        // rgvarg[6] becomes args[0].
        for (UINT i = params ? params->cArgs : 0; i > 0; --i)
            args.emplace_back(params->rgvarg[i - 1]);
        calls.emplace_back(member, args);
        const auto script = scripts.find(member);
        if (script == scripts.end())
            return DISP_E_MEMBERNOTFOUND;
        // A caller that wants no result passes null, and then the script does not run at all; the
        // call is still recorded and succeeds.
        if (result)
            VariantCopy(result, &static_cast<const VARIANT&>(script->second(args)));
        return S_OK;
    }

    // Samples in row order with their types.
    void setSamples(const TableDispIds& ids, const std::vector<std::pair<QString, SHORT>>& samples)
    {
        // The scripts hold their own copy of the samples, so the caller's list need not outlive
        // this call.
        scripts[ids.getSampleIDColName] = [](auto&) {
            return Variant::fromString(QStringLiteral("Sample ID"));
        };
        // Answers the sample names whichever column is asked for.
        scripts[ids.getColumnData] = [samples](auto&) {
            QStringList names;
            for (const auto& s : samples)
                names << s.first;
            return stringArray(names);
        };
        // Rows count from 1. With four samples, rows 1 to 4 give names, and 0 or 5 an empty text.
        // The position is first converted to VT_I4, so the caller may pass it as another integer
        // type.
        scripts[ids.getSampleIDByRowPos] = [samples](const std::vector<Variant>& a) {
            Variant row;
            VariantChangeType(&row, &a[0], 0, VT_I4);
            return row.lVal >= 1 && row.lVal <= LONG(samples.size())
                       ? Variant::fromString(samples[std::size_t(row.lVal - 1)].first)
                       : Variant::fromString(QString());
        };
        scripts[ids.getSampleType] = [samples](const std::vector<Variant>& a) {
            Variant type;
            type.vt = VT_I2;
            // A name that is not in the list keeps the type -1.
            type.iVal = -1;
            for (const auto& s : samples)
                if (s.first == QStringFromBSTR(a[0].bstrVal))
                    type.iVal = s.second;
            return type;
        };
    }

    static Variant stringArray(const QStringList& names)
    {
        Variant v;
        v.vt = VT_ARRAY | VT_BSTR;
        v.parray = SafeArrayCreateVector(VT_BSTR, 0, ULONG(names.size()));
        for (LONG i = 0; i < LONG(names.size()); ++i) {
            BSTR text = SysAllocString(reinterpret_cast<const OLECHAR*>(names[i].utf16()));
            // For a BSTR the string pointer itself is passed, not its address, and the array takes
            // a copy; the local string is therefore freed each time round.
            SafeArrayPutElement(v.parray, &i, text);
            SysFreeString(text);
        }
        return v;
    }
};

Variant shortValue(SHORT value)
{
    Variant v;
    v.vt = VT_I2;
    v.iVal = value;
    return v;
}

TEST(TableLinkTest, WithTwoOrMoreRepeatsOnlyRepeatSamplesAreDataSamples)
{
    // With 3 repeats "Std" and "Blank" do not count and "Std_R1", of the repeat type, does. With 1
    // or 0 repeats it is the other way about: "Std" counts and "Std_R1" does not.
    struct Case {
        SHORT repeats;
        const char* sample;
        bool data;
    } const cases[] = {
        {3, "Std", false}, {3, "Std_R1", true},  {3, "Blank", false},
        {1, "Std", true},  {1, "Std_R1", false}, {0, "Std", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.repeats << " " << c.sample);
        // A new table for each case, so no script or recorded call carries over.
        ComPtr<ScriptedTable> table(new ScriptedTable);
        table->setSamples(CStandardGrid::kDispIds, {{QStringLiteral("Std"), SampleTypeStandard},
                                                    {QStringLiteral("Std_R1"), SampleTypeRepeat},
                                                    {QStringLiteral("Blank"), SampleTypeReadable}});
        const SHORT repeats = c.repeats;
        table->scripts[CStandardGrid::kDispIds.repeatCount] = [repeats](auto&) {
            return shortValue(repeats);
        };
        CStandardGrid standard;
        ASSERT_TRUE(standard.AttachControl(table.get()));
        CTableLink link(&standard);
        EXPECT_EQ(bool(link.IsDataSample(QString::fromLatin1(c.sample))), c.data);
        standard.DetachControl();
    }
}

TEST(TableLinkTest, ABlankReadingPassesBAndTheUsersDateAndTime)
{
    ComPtr<ScriptedTable> table(new ScriptedTable);
    // The member needs a script, since without one the call would fail as not found.
    table->scripts[CUnknownGrid::kDispIds.addInstrumentData] = [](auto&) { return Variant::fromLong(0); };
    CUnknownGrid sample;
    ASSERT_TRUE(sample.AttachControl(table.get()));
    CTableLink link(&sample);
    EXPECT_EQ(link.GetReadingTypeCode(TRUE), QStringLiteral("B"));
    EXPECT_EQ(link.GetReadingTypeCode(FALSE), QStringLiteral("U"));
    // A fixed moment, so the texts expected below do not depend on when the test runs.
    const TevUtil::CIntlDateTime stamp(2024, 3, 18, 14, 5, 9);
    const Variant reading = Variant::fromDouble(0.125);
    EXPECT_EQ(link.AddInstrumentReading(QStringLiteral("WL500"), QStringLiteral("B1"),
                                        link.GetReadingTypeCode(TRUE), reading, reading, stamp),
              S_OK);
    ASSERT_EQ(table->calls.size(), 1u);
    const auto& [member, args] = table->calls.front();
    // The id is written out here rather than taken from kDispIds, so a change in that table would
    // be noticed.
    EXPECT_EQ(member, 0x1001D);
    // In declared order: column, sample, type code, the two readings, then time and date.
    ASSERT_EQ(args.size(), 7u);
    const QStringList texts{QStringLiteral("WL500"), QStringLiteral("B1"), QStringLiteral("B")};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(QStringFromBSTR(args[std::size_t(i)].bstrVal), texts[i]);
    EXPECT_EQ(args[3].dblVal, 0.125);
    // The time goes before the date. Both are compared with the stamp's own formatting, so the
    // test holds under any regional settings.
    EXPECT_EQ(QStringFromBSTR(args[5].bstrVal), stamp.TimeFormat(0x400));
    EXPECT_EQ(QStringFromBSTR(args[6].bstrVal), stamp.DateFormat(0x400));
    // Two empty texts would also compare equal, so the formatted time must have content.
    EXPECT_FALSE(stamp.TimeFormat(0x400).isEmpty());
    sample.DetachControl();

    // No control is attached to these wrappers, so the code "S" comes from the link's kind and not
    // from an answer of the table.
    for (auto [kind, code] : {std::pair{CTableLink::KindStandard, "S"}, {CTableLink::KindSep, "S"}}) {
        CStandardGrid standard;
        CSepGrid sep;
        EXPECT_EQ(CTableLink::ForKind(kind, &standard, nullptr, &sep).GetReadingTypeCode(FALSE),
                  QString::fromLatin1(code));
    }
}

TEST(TableLinkTest, SamplePositionsCountGroupsOnce)
{
    // In the first row type 0 is position 1 and type 2 opens position 2; 11, 3 and 9 stay in it,
    // and the -1 after them starts position 3. In the second row two 2s side by side share
    // position 1, but a 2 that follows a 3 opens position 2. Types 3 and 9 with nothing before
    // them count as 0.
    struct Case {
        QList<SHORT> types;
        QList<int> positions; // at each index
    } const cases[] = {
        {{0, 2, 11, 3, 9, -1}, {1, 2, 2, 2, 2, 3}},
        {{2, 2, 3, 2, 3}, {1, 1, 1, 2, 2}},
        {{2, -1, 3, -1}, {1, 1, 1, 2}},
        {{1, 4, 1}, {1, 2, 3}},
        {{3, 9}, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::vector<SHORT>(c.types.begin(), c.types.end())));
        for (int i = 0; i < c.types.size(); ++i)
            EXPECT_EQ(CountSamplePosition(c.types, i), c.positions[i]) << i;
        // An index just past the end has no sample and answers 0.
        EXPECT_EQ(CountSamplePosition(c.types, int(c.types.size())), 0);
    }

    // Through the link: the samples in row order, stopping at the one asked for.
    ComPtr<ScriptedTable> table(new ScriptedTable);
    // By the same rules the positions are S1 1, G 2, G_R1 2 and S2 3.
    table->setSamples(CSepGrid::kDispIds, {{QStringLiteral("S1"), 1},
                                           {QStringLiteral("G"), 2},
                                           {QStringLiteral("G_R1"), 3},
                                           {QStringLiteral("S2"), 1}});
    CSepGrid sep;
    ASSERT_TRUE(sep.AttachControl(table.get()));
    CTableLink link(&sep);
    EXPECT_EQ(link.GetSamplePosition(QStringLiteral("G_R1")), 2);
    EXPECT_EQ(link.GetSamplePosition(QStringLiteral("S2")), 3);
    sep.DetachControl();
}

TEST(TableLinkTest, ALinkWithoutATableAnswersFailureEverywhere)
{
    CStandardGrid standard;
    // Three ways to have no table: a default link, a kind that does not exist, and the sample kind
    // when only a standard wrapper was given.
    const CTableLink links[] = {CTableLink(), CTableLink::ForKind(7, &standard, nullptr, nullptr),
                                CTableLink::ForKind(CTableLink::KindSample, &standard, nullptr, nullptr)};
    const Variant value = Variant::fromDouble(1.0);
    for (CTableLink link : links) {
        EXPECT_FALSE(link.IsValid());
        EXPECT_EQ(link.GetKind(), CTableLink::KindNone);
        EXPECT_EQ(link.AddData(QStringLiteral("c"), QStringLiteral("s"), value), TABLE_E_NOLINK);
        EXPECT_EQ(link.AddRow(QStringLiteral("s")), TABLE_E_NOLINK);
        EXPECT_EQ(link.AddInstrumentReading(QStringLiteral("c"), QStringLiteral("s"), QStringLiteral("S"),
                                            value, value, TevUtil::CIntlDateTime::GetCurrentTime()),
                  TABLE_E_NOLINK);
        EXPECT_EQ(link.DoBlanks(TRUE), TABLE_E_NOLINK);
        QString name;
        // Unlike the members above, this one answers E_FAIL, and it still fills the name with the
        // text it was given.
        EXPECT_EQ(link.AddBlankRow(QStringLiteral("B"), &name), E_FAIL);
        EXPECT_EQ(name, QStringLiteral("B"));
        EXPECT_TRUE(link.GetConcColName().isEmpty());
        EXPECT_TRUE(link.GetReadingTypeCode(TRUE).isEmpty());
        EXPECT_EQ(link.GetDataSampleType(), -1);
        EXPECT_FALSE(link.IsDataSample(QStringLiteral("s")));
        EXPECT_FALSE(link.HasConcentrationColumn());
        EXPECT_FALSE(link.HasSampleToRead());
        EXPECT_EQ(link.CountSamples(), 0);
        EXPECT_EQ(link.GetNextSamplePosition(), 0);
        double number = 0;
        QStringList ids;
        EXPECT_FALSE(link.GetNumericCell(QStringLiteral("s"), QStringLiteral("c"), number));
        EXPECT_FALSE(link.GetSampleIDs(ids));
        // Without a table the cell comes back as an empty Variant, which a caller can tell from a
        // stored zero.
        EXPECT_EQ(link.GetData(QStringLiteral("s"), QStringLiteral("c")).vt, VT_EMPTY);
        EXPECT_FALSE(link.GetCalcCurveParams());
    }
}

TEST(ReportItemTest, AWrapperAttachesToOneItemAtATimeAndFillsItTyped)
{
    ComPtr<ScriptedTable> item(new ScriptedTable), other(new ScriptedTable);
    // The answer 1 is what lets AddParagraph report success below.
    item->scripts[Spectrum::CSummary::DISPID_ADDPARAGRAPH] = [](auto&) { return Variant::fromLong(1); };
    CDSummary summary;
    EXPECT_FALSE(summary.AttachReportObject(nullptr));
    ASSERT_TRUE(summary.AttachReportObject(item.get()));
    // The wrapper is still attached to the first item, so a second one is refused until
    // DetachReportObject.
    EXPECT_FALSE(summary.AttachReportObject(other.get()));
    EXPECT_TRUE(summary.AddParagraph(
        QStringLiteral("Data Information"),
        {{QStringLiteral("Title"), QStringLiteral("Run 1")}, {QStringLiteral("Analyst"), QString()}}));
    ASSERT_EQ(item->calls.size(), 1u);
    const auto& [member, args] = item->calls.front();
    EXPECT_EQ(member, 7);
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(QStringFromBSTR(args[0].bstrVal), QStringLiteral("Data Information"));
    // The title and value pairs travel as one two-dimensional array, not as an argument each.
    ASSERT_TRUE(args[1].vt & VT_ARRAY);
    EXPECT_EQ(SafeArrayGetDim(args[1].parray), 2u);
    summary.DetachReportObject();
    summary.DetachReportObject(); // not attached: nothing happens
    EXPECT_TRUE(summary.AttachReportObject(other.get()));
    summary.DetachReportObject();

    CDHistory history;
    ASSERT_TRUE(history.AttachReportObject(item.get()));
    // The scripted item answers only through IDispatch and lacks the history control's typed
    // interface, so attaching works but handing over events fails.
    EXPECT_FALSE(history.SetHistoryEvents({})); // not the history control: no typed face
    history.DetachReportObject();
}

} // namespace
