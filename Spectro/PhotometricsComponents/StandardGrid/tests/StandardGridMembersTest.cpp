// The standards table's identity and its own members: caption, activation, the statistics-row
// setting, the acquisition text, the numbering step and the initial weight factor.
#include "StandardGridTestSupport.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/IPhotoTable.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

using namespace StandardGrid;
using PhotoTbl::CPhotoTblCtrl;
using StandardGridTest::Table;

namespace StandardGridMembersTesting {

// A member read or written by name through the dispatch interface, as the host's wrapper does.
Platform::Com::Variant getByName(CStandardGridCtrl& control, const char16_t* name)
{
    // GetIDsOfNames takes an array of names and fills an equally long array of ids, so a single
    // name still goes in as an array of one.
    const OLECHAR* names[] = {reinterpret_cast<const OLECHAR*>(name)};
    DISPID id = 0;
    // These checks are EXPECT because ASSERT returns without a value and would not compile in a
    // function that returns a Variant. When the lookup fails, the failure is recorded and Invoke
    // still runs with id 0.
    EXPECT_EQ(control.GetIDsOfNames(names, 1, &id), S_OK);
    DISPPARAMS none{};
    Platform::Com::Variant out;
    EXPECT_EQ(control.Invoke(id, DISPATCH_PROPERTYGET, &none, &out), S_OK);
    return out;
}

// Pins what a host or a property frame uses to recognize the control: its class id, table kind,
// secure name, window title and list of property pages in their order.
TEST(StandardGridMembers, Identity)
{
    Table t;
    EXPECT_EQ(t->GetControlClassID(), CLSID_StandardGridCtrl);
    EXPECT_EQ(t->GetTableKind(), PhotoTbl::tableStandards);
    EXPECT_TRUE(t->IsStandardsTable());
    QString secure;
    t->GetSecureObjectName(secure);
    EXPECT_EQ(secure, QStringLiteral("Tessarin Standard Table Control"));
    EXPECT_EQ(t->windowTitle(), QStringLiteral("Standard Table"));
    // The page list is an array of pointers to GUIDs that ends with a null pointer and carries no
    // count. The loop compares the GUIDs by value, and the last check finds the terminator right
    // after the fifth page, so a page added to the control must be added here too.
    const GUID* const* pages = t->GetRawPropPageIDs();
    const GUID* expected[] = {&CLSID_StandardGridPropPage, &CLSID_FactorPropPage, &CLSID_StdViewColsPropPage,
                              &CLSID_StdViewRowsPropPage, &CLSID_StockFontPage};
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(*pages[i], *expected[i]) << i;
    EXPECT_EQ(pages[std::size(expected)], nullptr);
}

// The table's own automation part is the one its own and the framework's rows call.
TEST(StandardGridMembers, OneAutomationPartAnswersEveryRow)
{
    Table t;
    PhotoTblTest::expectOneAutomationPart(*t, t->OwnAutomation(), QStringLiteral("Standard Table"));
}

TEST(StandardGridMembers, DispatchIdsByName)
{
    Table t;
    // The numbers are part of the contract, because a host may bind to a dispatch id once and
    // never ask by name again. The table's own members run from 1 to 19 without a gap; AddRow and
    // UpdateList have ids above 0x10000. Renumbering a member breaks such hosts even when its name
    // stays.
    const std::pair<const char16_t*, DISPID> members[] = {
        {u"StepValue", 1},
        {u"autofillselected", 2},
        {u"DefaultSampleIDName", 3},
        {u"DataAcquiredSetting", 4},
        {u"InitialFactorValue", 5},
        {u"RepeatCount", 6},
        {u"ShowRepeats", 7},
        {u"StandardDistribution", 8},
        {u"UpdateStdPage", 9},
        {u"UpdateFactorPpg", 10},
        {u"SetTableActive", 11},
        {u"GetTableActive", 12},
        {u"HaveCalibrationData", 13},
        {u"ClearTable", 14},
        {u"SetInstrumentReading", 15},
        {u"AutoSaving", 16},
        {u"SetMeasuringMode", 17},
        {u"GetMeasuringMode", 18},
        {u"GetDataInAscii", 19},
        {u"AddRow", 0x1001E},
        {u"UpdateList", 0x10004},
    };
    for (const auto& [name, id] : members) {
        const OLECHAR* names[] = {reinterpret_cast<const OLECHAR*>(name)};
        // Starts at 0, which is none of the expected ids, so a lookup that reports success without
        // filling in the id still fails the comparison below.
        DISPID found = 0;
        EXPECT_EQ(t->GetIDsOfNames(names, 1, &found), S_OK);
        EXPECT_EQ(found, id);
    }
}

TEST(StandardGridMembers, CaptionAndActivation)
{
    Table t;
    // The spy is connected before the first switch, so its count covers both ways of activation:
    // it must still be 0 after SetTableActive(TRUE) and SetTableActive(FALSE), and then grow by
    // one with each mouse press.
    QSignalSpy active(t.control, &CStandardGridCtrl::TableActive);
    EXPECT_EQ(t->TitledAutomation().TitleText(), QStringLiteral("Standard Table "));
    EXPECT_EQ(t->TitledAutomation().SetTableActive(TRUE), 0);
    EXPECT_EQ(t->TitledAutomation().TitleText(), QStringLiteral("Standard Table - ( Active )"));
    EXPECT_TRUE(t->TitledAutomation().GetTableActive());
    t->TitledAutomation().SetTableActive(FALSE);
    EXPECT_EQ(t->TitledAutomation().TitleText(), QStringLiteral("Standard Table "));
    EXPECT_EQ(active.count(), 0) << "the host's switch fires nothing";

    // A press on the strip fires TRUE, also when the table is active already.
    for (Qt::MouseButton button : {Qt::LeftButton, Qt::RightButton, Qt::LeftButton}) {
        // The point lies 4 pixels below the top edge, on the title strip. The table is inactive
        // before the first press and active before the next two, so three signals prove that a
        // press reports activation whatever the state was, and with the right button as well.
        QTest::mousePress(t.control, button, {}, QPoint(20, 4));
        QTest::mouseRelease(t.control, button, {}, QPoint(20, 4));
    }
    ASSERT_EQ(active.count(), 3);
    for (const QList<QVariant>& args : active)
        EXPECT_TRUE(args.at(0).toBool());
    EXPECT_TRUE(t->TitledAutomation().GetTableActive());
}

TEST(StandardGridMembers, StandardDistributionReadsBack)
{
    // Each pair is the value set and the value read back. 0, 1 and 2 are kept; anything else falls
    // back to 0, so 3, 7 and -1 all read 0.
    const std::pair<SHORT, SHORT> cases[] = {{0, 0}, {3, 0}, {-1, 0}, {1, 1}, {2, 2}, {7, 0}};
    for (const auto& [set, read] : cases) {
        SCOPED_TRACE(set);
        Table t;
        // Starting from 2 tells a fallback to 0 apart from a write that was ignored, which would
        // still read 2. The spy is connected after this call, so the one notice it expects belongs
        // to the write under test, and setting 2 over 2 sends it too.
        t->TitledAutomation().SetStandardDistribution(2);
        QSignalSpy changed(t.control, &CPhotoTblCtrl::BoundPropertyChanged);
        t->TitledAutomation().SetStandardDistribution(set);
        EXPECT_EQ(t->TitledAutomation().GetStandardDistribution(), read);
        ASSERT_EQ(changed.count(), 1);
        EXPECT_EQ(changed.at(0).at(0).toInt(), DISPID_STD_UPDATESTDPAGE);
    }
}

TEST(StandardGridMembers, DataAcquiredSettingIgnoresWrites)
{
    Table t;
    // The trailing blanks after Instrument belong to the text and the comparison is exact, so
    // trimming them in the table would fail here. The text follows the acquire mode; the write of
    // "anything" in the loop has no effect on it.
    const std::pair<BOOL, const char*> cases[] = {{TRUE, "Instrument     "}, {FALSE, "User Entry"}};
    for (const auto& [instrument, text] : cases) {
        t->Automation().SetDataAcquireMode(instrument);
        t->OwnAutomation().SetDataAcquiredSetting(QStringLiteral("anything"));
        EXPECT_EQ(t->OwnAutomation().GetDataAcquiredSetting(), QLatin1String(text));
        // The same property is read once more through GetIDsOfNames and Invoke, which shows that
        // the dispatch route and the direct call give one answer.
        EXPECT_EQ(QStringFromBSTR(getByName(*t, u"DataAcquiredSetting").bstrVal), QLatin1String(text));
    }
}

TEST(StandardGridMembers, PageUpdatePropertiesReadTrueAndRefreshTheirPage)
{
    Table t;
    QSignalSpy changed(t.control, &CPhotoTblCtrl::BoundPropertyChanged);
    EXPECT_TRUE(t->OwnAutomation().GetUpdateStdPage());
    EXPECT_TRUE(t->OwnAutomation().GetUpdateFactorPpg());
    // The written value does not matter: even FALSE sends the change notice for its page, and the
    // property goes on reading TRUE. Writing it works as a refresh command, not as a stored flag.
    t->OwnAutomation().SetUpdateStdPage(FALSE);
    t->OwnAutomation().SetUpdateFactorPpg(FALSE);
    EXPECT_TRUE(t->OwnAutomation().GetUpdateStdPage());
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.at(0).at(0).toInt(), DISPID_STD_UPDATESTDPAGE);
    EXPECT_EQ(changed.at(1).at(0).toInt(), DISPID_STD_UPDATEFACTORPPG);
}

TEST(StandardGridMembers, StepValueKeepsThePagesRange)
{
    // The accepted range is 1 to 100 with both ends included. 0, -3 and 101 are dropped without a
    // message, and the 7 set beforehand stays.
    const std::pair<SHORT, SHORT> cases[] = {{1, 1}, {100, 100}, {5, 5}, {0, 7}, {-3, 7}, {101, 7}};
    for (const auto& [set, read] : cases) {
        SCOPED_TRACE(set);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        // 7 differs from every value in the cases, so a refused write is recognized by reading 7.
        // It is set before the spy is connected, so the table's change signal for this call is not
        // counted.
        t->Automation().SetStepValue(7);
        QSignalSpy modified(t.control, &CPhotoTblCtrl::ModifiedTable);
        t->Automation().SetStepValue(set);
        EXPECT_EQ(t->Automation().GetStepValue(), read);
        // An accepted step marks the table as modified exactly once, a refused one not at all.
        EXPECT_EQ(modified.count(), set == read ? 1 : 0);
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

TEST(StandardGridMembers, InitialFactorAboveZeroOnly)
{
    Table t;
    // The initial factor is tested on a table that has its weight-factor column, so the test stops
    // here if the default columns ever lose it.
    ASSERT_NE(t->Model().FindColumnByType(PhotoTbl::colFactor), nullptr)
        << "the default weight-factor column";
    // One table serves all the cases, so their order matters: 2.5 is stored first, 0.0 and -1.0
    // must leave it standing, and 0.001 then shows that a small factor above zero still replaces
    // it.
    const std::pair<double, double> cases[] = {{2.5, 2.5}, {0.0, 2.5}, {-1.0, 2.5}, {0.001, 0.001}};
    for (const auto& [set, read] : cases) {
        t->OwnAutomation().SetInitialFactorValue(set);
        EXPECT_EQ(t->OwnAutomation().GetInitialFactorValue(), read) << set;
    }
}

TEST(StandardGridMembers, MeasuringModeAndRowTypes)
{
    Table t;
    t->TitledAutomation().SetMeasuringMode(-2);
    EXPECT_EQ(t->TitledAutomation().GetMeasuringMode(), -2);
    // The texts are matched without regard to case: "std-repeat" and "BLANK" are recognized
    // although the table itself writes "Std-Repeat". Several words may lead to one type, as
    // average and Blnk_Avg do, and an unknown word gives sampleNone.
    const std::pair<const char*, short> types[] = {{"Standard", sampleStandard},
                                                   {"std-repeat", PhotoTbl::sampleRepeat},
                                                   {"average", PhotoTbl::sampleAverage},
                                                   {"Blnk_Avg", PhotoTbl::sampleAverage},
                                                   {"BLANK", PhotoTbl::sampleBlank},
                                                   {"Std-Dev", PhotoTbl::sampleStdDev},
                                                   {"Std-ErrMean", PhotoTbl::sampleStdErr},
                                                   {"Blnk_Repeat", PhotoTbl::sampleBlankRepeat},
                                                   {"Unknown", PhotoTbl::sampleNone}};
    for (const auto& [text, type] : types)
        EXPECT_EQ(t->Words().GetSampleTypeFromText(QLatin1String(text)), type) << text;
    // A code is a single letter in either case. An unknown letter and an empty code both expand to
    // an empty text, not to a default type.
    const std::pair<const char*, const char*> codes[] = {{"a", "Average"},  {"B", "Blank"}, {"r", "Repeat"},
                                                         {"S", "Standard"}, {"x", ""},      {"", ""}};
    for (const auto& [code, text] : codes)
        EXPECT_EQ(CStandardGridCtrl::ExpandSampleTypeCode(QLatin1String(code)), QLatin1String(text)) << code;
    EXPECT_EQ(t->Words().GetNewRowTypeText(), QStringLiteral("Standard"));
    EXPECT_EQ(t->Words().GetRepeatTypeText(), QStringLiteral("Std-Repeat"));
    // The type of a new row depends on the repeat count: it was Standard a few lines above, and
    // with three repeats the next row is entered as Std-Repeat.
    t->OwnAutomation().SetRepeatCount(3);
    EXPECT_EQ(t->OwnAutomation().GetRepeatCount(), 3);
    EXPECT_EQ(t->Words().GetNewRowTypeText(), QStringLiteral("Std-Repeat"));
}

TEST(StandardGridMembers, AutoSavingAndHaveCalibrationData)
{
    Table t;
    EXPECT_EQ(t->TitledAutomation().AutoSaving(TRUE), 0);
    EXPECT_TRUE(t->TitledAutomation().IsAutoSaving());
    EXPECT_FALSE(t->OwnAutomation().HaveCalibrationData());
}

} // namespace StandardGridMembersTesting
