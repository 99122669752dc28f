// The control's face: only its own members by id and by name, the fixed answers, the numbering
// step's range, the caption and the activation.
#include "SepGridTestSupport.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"

#include <QSignalSpy>
#include <QTest>

using namespace SepGrid;
using Platform::Com::Variant;
using SepGridTest::Table;

namespace SepGridControlTesting {

// Converts into a variant of its own and leaves the argument untouched, so it also reads answers
// of other numeric types. A failed conversion is reported, but the test goes on with the value at
// hand.
LONG longOf(const VARIANT& v)
{
    Variant converted;
    EXPECT_EQ(VariantChangeType(&converted, &v, 0, VT_I4), S_OK);
    return converted.lVal;
}

HRESULT idOfName(const Table& t, const char* name, DISPID& id)
{
    // Has to live until GetIDsOfNames returns, because the name array only points into its buffer.
    const std::u16string wide = QString::fromLatin1(name).toStdU16String();
    const OLECHAR* names[] = {reinterpret_cast<const OLECHAR*>(wide.c_str())};
    return t->GetIDsOfNames(names, 1, &id);
}

TEST(SepGridControl, FrameworkMembersAreNotOffered)
{
    Table t;
    // By the framework's id: not found; the same numbers below 0x10000 are the table's own.
    const DISPID frameworkIds[] = {0x10028, PhotoTbl::DISPID_ADDDATA, PhotoTbl::DISPID_ADDMENUITEM,
                                   PhotoTbl::DISPID_UPDATELIST, 47};
    // Each id is tried as a method call and as a property read, since a host can reach a member
    // either way; both must end in "member not found".
    for (DISPID id : frameworkIds) {
        Variant out;
        EXPECT_EQ(t.call(id, {}, &out), DISP_E_MEMBERNOTFOUND) << std::hex << id;
        Variant prop;
        EXPECT_EQ(t->GetProperty(id, &prop), DISP_E_MEMBERNOTFOUND) << std::hex << id;
    }
    // By name: unknown, whatever the case.
    for (const char* name : {"AddCalcCurveParams", "DoBlanks", "UpdateList", "AddFactorColumn"}) {
        // Preset so that the variable holds a defined value even though the lookup is expected to
        // fail.
        DISPID id = 0;
        EXPECT_EQ(idOfName(t, name, id), TevOcx::DISP_E_UNKNOWNNAME) << name;
    }
}

TEST(SepGridControl, NamesFindTheTablesOwnIds)
{
    Table t;
    // The two spellings of UpdatePage expect the same id, which shows that the lookup ignores
    // case.
    const std::pair<const char*, DISPID> cases[] = {
        {"UpdatePage", DISPID_SEP_UPDATEPAGE},
        {"updatepage", DISPID_SEP_UPDATEPAGE},
        {"SepSamplesCnt", DISPID_SEP_SEPSAMPLESCNT},
        {"AddMenuItem", DISPID_SEP_ADDMENUITEM},
        {"GetWLColNames", DISPID_SEP_GETWLCOLNAMES},
        {"DontSerializeFont", DISPID_SEP_DONTSERIALIZEFONT},
        {"GetSampleIds", DISPID_SEP_GETSAMPLEIDS},
        {"AboutBox", DISPID_SEP_ABOUTBOX},
        {"AutoFillSelected", DISPID_SEP_AUTOFILLSELECTED},
    };
    for (const auto& [name, expected] : cases) {
        DISPID id = 0;
        EXPECT_EQ(idOfName(t, name, id), S_OK) << name;
        EXPECT_EQ(id, expected) << name;
    }
}

TEST(SepGridControl, FixedAnswers)
{
    Table t;
    // The dispatch succeeds and E_NOTIMPL comes back as the value, so a host that looks only at
    // the HRESULT sees no failure. ShowAllRows is listed with 1 and 0 because its argument must
    // make no difference.
    const std::pair<DISPID, std::vector<Variant>> notImplemented[] = {
        {DISPID_SEP_ADDMENUITEM, {Variant::fromString(QStringLiteral("Menu"))}},
        {DISPID_SEP_SHOWALLROWS, {Variant::fromLong(1)}},
        {DISPID_SEP_SHOWALLROWS, {Variant::fromLong(0)}},
    };
    for (const auto& [id, args] : notImplemented) {
        Variant out;
        ASSERT_EQ(t.call(id, args, &out), S_OK) << id;
        EXPECT_EQ(longOf(out), LONG(E_NOTIMPL)) << id;
    }
    const std::pair<DISPID, UINT> captions[] = {{DISPID_SEP_GETLABCONCCOLNAME, IDS_SEP_LAB_CONC},
                                                {DISPID_SEP_GETPREDICTEDCONCCOLNAME, IDS_SEP_PREDICTED},
                                                {DISPID_SEP_GETDIFFCOLNAME, IDS_SEP_DIFF}};
    for (const auto& [id, string] : captions) {
        Variant out;
        ASSERT_EQ(t.call(id, {}, &out), S_OK);
        // The type is asserted before bstrVal is read: a VARIANT is a union, and the member has a
        // meaning only for VT_BSTR.
        ASSERT_EQ(out.vt, VT_BSTR);
        EXPECT_EQ(QStringFromBSTR(out.bstrVal), sepString(string));
    }
    // The loop takes its expected texts from the same string table, so a changed text would pass
    // there; this literal pins one of them.
    EXPECT_EQ(sepString(IDS_SEP_LAB_CONC), QStringLiteral("管理样浓度"));
    Variant page;
    ASSERT_EQ(t->GetProperty(DISPID_SEP_UPDATEPAGE, &page), S_OK);
    EXPECT_EQ(longOf(page), TRUE);
    EXPECT_EQ(t->GetTableKind(), PhotoTbl::tableSep);
    EXPECT_EQ(t->windowTitle(), QStringLiteral("Sep Table"));
}

// The table's own automation part is the one its own and the framework's rows call.
TEST(SepGridControl, OneAutomationPartAnswersEveryRow)
{
    Table t;
    PhotoTblTest::expectOneAutomationPart(*t, t->SepAutomation(), sepString(IDS_SEP_CAPTION));
}

TEST(SepGridControl, SepSamplesCountStartsAtTwoAndReadsBack)
{
    Table t;
    Variant start;
    ASSERT_EQ(t->GetProperty(DISPID_SEP_SEPSAMPLESCNT, &start), S_OK);
    EXPECT_EQ(longOf(start), 2);
    // Each value differs from the one before it, the first from the starting 2, so every write is
    // a real change. The test says nothing about writing the same value twice.
    for (LONG count : {5, 1000, 2}) {
        // Reset in each pass, so the flag found below was set by this write and not by an earlier
        // one.
        t->SetModifiedFlag(false);
        ASSERT_EQ(t->PutProperty(DISPID_SEP_SEPSAMPLESCNT, Variant::fromLong(count)), S_OK);
        Variant out;
        ASSERT_EQ(t->GetProperty(DISPID_SEP_SEPSAMPLESCNT, &out), S_OK);
        EXPECT_EQ(longOf(out), count);
        EXPECT_TRUE(t->IsModified()) << count;
    }
}

TEST(SepGridControl, UpdatePageTellsThePages)
{
    Table t;
    // Connected before the write, because a spy records only signals sent after its creation.
    QSignalSpy bound(t.control, &PhotoTbl::CPhotoTblCtrl::BoundPropertyChanged);
    ASSERT_EQ(t->PutProperty(DISPID_SEP_UPDATEPAGE, Variant::fromLong(1)), S_OK);
    // Exactly one notice, asserted first because bound[0] needs an entry. Its first argument is
    // the id of the changed property.
    ASSERT_EQ(bound.count(), 1);
    EXPECT_EQ(bound[0][0].toInt(), DISPID_SEP_UPDATEPAGE);
}

TEST(SepGridControl, StepValueTakesOneToHundredOnly)
{
    // Pairs of written and read value. A value outside 1 to 100 is dropped, not moved to the
    // nearest bound: 101 reads back as 7, not as 100.
    const std::pair<SHORT, SHORT> cases[] = {{5, 5},  {1, 1},   {100, 100}, {0, 7},
                                             {-3, 7}, {101, 7}, {32767, 7}};
    for (const auto& [written, read] : cases) {
        SCOPED_TRACE(written);
        Table t;
        // The preset 7 appears nowhere among the written values, so a dropped write can be told
        // from an accepted one.
        t->Automation().SetStepValue(7);
        // A dropped value still answers S_OK; the host learns of it only by reading the property
        // back.
        ASSERT_EQ(t->PutProperty(DISPID_SEP_STEPVALUE, Variant::fromLong(written)), S_OK);
        Variant out;
        ASSERT_EQ(t->GetProperty(DISPID_SEP_STEPVALUE, &out), S_OK);
        EXPECT_EQ(longOf(out), read);
    }
}

TEST(SepGridControl, AutoSavingAndMeasuringModeAnswerZeroAndKeepTheirValues)
{
    Table t;
    Variant out;
    // The 0 is the status of the call and not the new state, which is why the state is read
    // separately through IsAutoSaving.
    ASSERT_EQ(t.call(DISPID_SEP_AUTOSAVING, {Variant::fromLong(1)}, &out), S_OK);
    EXPECT_EQ(longOf(out), 0);
    EXPECT_TRUE(t->TitledAutomation().IsAutoSaving());
    ASSERT_EQ(t.call(DISPID_SEP_SETMEASURINGMODE, {Variant::fromLong(3)}), S_OK);
    Variant mode;
    ASSERT_EQ(t.call(DISPID_SEP_GETMEASURINGMODE, {}, &mode), S_OK);
    EXPECT_EQ(longOf(mode), 3);
}

TEST(SepGridControl, CaptionAndActivation)
{
    // Declared before the table so that messages from its construction are recorded as well, and
    // destroyed after it.
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    QSignalSpy active(t.control, &CSepGridCtrl::TableActive);
    EXPECT_EQ(t->TitledAutomation().TitleText(), QStringLiteral("S.E.P. 表 "));
    Variant answer;
    // The activation by id answers 0 and changes the title at once, from the plain caption to the
    // one with the active mark.
    ASSERT_EQ(t.call(DISPID_SEP_SETTABLEACTIVE, {Variant::fromLong(1)}, &answer), S_OK);
    EXPECT_EQ(longOf(answer), 0);
    EXPECT_EQ(t->TitledAutomation().TitleText(), QStringLiteral("S.E.P. 表 - ( 激活 )"));
    Variant state;
    ASSERT_EQ(t.call(DISPID_SEP_GETTABLEACTIVE, {}, &state), S_OK);
    EXPECT_EQ(longOf(state), TRUE);
    t->TitledAutomation().SetTableActive(FALSE);
    // Covers both switches above, the one by id and the direct call.
    EXPECT_EQ(active.count(), 0) << "the host's switch fires nothing";

    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton}) {
        // Switched off before each press so that each button has a change to make; the second
        // press would otherwise meet an active table.
        t->TitledAutomation().SetTableActive(FALSE);
        QTest::mousePress(t.control, button, {}, QPoint(20, 4));
        QTest::mouseRelease(t.control, button, {}, QPoint(20, 4));
        EXPECT_TRUE(t->TitledAutomation().GetTableActive());
    }
    // One signal for each of the two presses. The switching off between them and the button
    // releases add none.
    ASSERT_EQ(active.count(), 2);
    for (const QList<QVariant>& args : active)
        EXPECT_TRUE(args.at(0).toBool());
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST(SepGridControl, WavelengthColumnNamesThroughItsOwnMember)
{
    Table t;
    Variant none;
    // Without wavelength columns the answer is an empty variant and not an array of length zero,
    // so a host must check the type before it reads elements.
    ASSERT_EQ(t.call(DISPID_SEP_GETWLCOLNAMES, {}, &none), S_OK);
    EXPECT_EQ(none.vt, VT_EMPTY);
    for (const char* name : {"A400", "A500"}) {
        Variant out;
        ASSERT_EQ(t.call(DISPID_SEP_ADDWAVELENGTHCOLUMN,
                         {Variant::fromString(QString::fromLatin1(name)), Variant::fromLong(1),
                          Variant::fromString(QString())},
                         &out),
                  S_OK);
        EXPECT_EQ(longOf(out), 0) << name;
    }
    Variant names;
    ASSERT_EQ(t.call(DISPID_SEP_GETWLCOLNAMES, {}, &names), S_OK);
    QStringList texts;
    // The conversion tells by its result whether the variant held a string array, and the names
    // must come in the order in which the columns were added.
    ASSERT_TRUE(PhotoTbl::VariantToStringArray(names, texts));
    EXPECT_EQ(texts, (QStringList{QStringLiteral("A400"), QStringLiteral("A500")}));
}

} // namespace SepGridControlTesting
