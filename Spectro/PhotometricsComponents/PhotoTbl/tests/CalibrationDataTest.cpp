// The table's calibration record: defaults, copies, the two history listings and its archive form.
#include "Spectro/PhotometricsComponents/PhotoTbl/TableCalibrationData.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/CalibrationHistory.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/PhotoTblCtrl.h"

#include "Testing/TestEnvironment.h"

using namespace PhotoTbl;

namespace CalibrationDataTesting {

// Checks how a calibration record lists its changes and its full contents as numbered history
// items, how it copies and archives itself, and how such items are worded for the two table kinds.
// The listing tests fill records, collect the items and compare numbers, order and texts. The
// wording test skips the records and feeds item texts straight to the formatting functions. The
// fixture adds no state of its own.
class CalibrationDataTest : public Testing::TempEnvTest {};

// Reduces a listing to its item numbers in the order they were added, so a comparison fails on a
// changed order as well as on a missing item.
std::vector<WORD> order(const CHistoryItemList& items)
{
    std::vector<WORD> out;
    for (const auto& [item, text] : items.Items())
        out.push_back(item);
    return out;
}

TEST_F(CalibrationDataTest, DefaultsKeepTypeAndAxisOutOfAFirstChangeListing)
{
    const CTableCalibrationData fresh;
    EXPECT_EQ(fresh.m_strUnits, QStringLiteral("mg/l"));
    EXPECT_EQ(fresh.m_nCalibrationType, -1);
    EXPECT_EQ(fresh.m_nCurveAxis, -1);
    CTableCalibrationData changed;
    changed.m_nCalibrationType = 1;
    changed.m_nCurveAxis = 0;
    // Type and axis differ from the earlier record here, yet nothing is listed, because the
    // earlier values are still the unset -1. A first choice is therefore not reported as a change.
    CHistoryItemList items;
    changed.ListChanges(fresh, items);
    EXPECT_EQ(items.GetCount(), 0);
}

TEST_F(CalibrationDataTest, ChangeListingsAsConsumersReceiveThem)
{
    struct Case {
        const char* what;
        // Each change gets two default records and edits one or both; what it leaves equal must
        // not appear in the listing.
        std::function<void(CTableCalibrationData& earlier, CTableCalibrationData& now)> change;
        // The expected numbers are in listing order, which is neither ascending nor the order of
        // the assignments.
        std::vector<WORD> items;
    };
    const Case cases[] = {
        {"name and units",
         [](auto& e, auto& n) {
             e.m_strName = QStringLiteral("Fe");
             n.m_strName = QStringLiteral("Cu");
             n.m_strUnits = QStringLiteral("ppm");
         },
         {2, 0}},
        {"name differing only in case is no change",
         [](auto& e, auto& n) {
             e.m_strName = QStringLiteral("fe");
             n.m_strName = QStringLiteral("FE");
         },
         {}},
        {"order of a K-factor record",
         [](auto& e, auto& n) {
             // Both records get the same type, so the type itself is not listed and the order
             // change stands alone. The type decides the item number: 33 for a K-factor record, 15
             // in the next case.
             e.m_nCalibrationType = n.m_nCalibrationType = CTableCalibrationData::kKFactorType;
             n.m_nCurveOrder = 1;
         },
         {33}},
        {"order of another record",
         [](auto& e, auto& n) {
             e.m_nCalibrationType = n.m_nCalibrationType = 0;
             n.m_nCurveOrder = 2;
         },
         {15}},
        {"every item",
         [](auto& e, auto& n) {
             e.m_strName = QStringLiteral("a");
             // Type and axis need an earlier value other than -1, or their changes would be left
             // out. With them, the 17 changed fields give 17 items. The new type is 1, not the
             // K-factor type, so the order appears once, as 15.
             e.m_nCalibrationType = 0;
             e.m_nCurveAxis = 0;
             n.m_strName = QStringLiteral("b");
             n.m_strUnits = QStringLiteral("u");
             n.m_nCalibrationType = 1;
             n.m_nWavelengthEval = 3;
             n.m_strExpression = QStringLiteral("A1");
             n.m_bShowChiSquared = n.m_bShowRSquared = n.m_bShowStdDev = 1;
             n.m_nCurveAxis = 1;
             n.m_bZeroIntercept = 1;
             n.m_nCurveOrder = 1;
             n.m_dKFactor0 = n.m_dKFactor1 = n.m_dKFactor2 = n.m_dKFactor3 = 7;
             n.m_dEstimatedSolution = n.m_dSinglePointConc = 7;
         },
         {15, 8, 3, 2, 0, 31, 30, 29, 28, 27, 26, 24, 19, 25, 23, 22, 32}},
    };
    for (const Case& c : cases) {
        // New records for each case keep one case's edits out of the next.
        CTableCalibrationData earlier, now;
        c.change(earlier, now);
        CHistoryItemList items;
        now.ListChanges(earlier, items);
        EXPECT_EQ(order(items), c.items) << c.what;
    }
}

TEST_F(CalibrationDataTest, FullListingOfAKFactorRecordHasBothOrderItems)
{
    CTableCalibrationData d;
    d.m_nCalibrationType = CTableCalibrationData::kKFactorType;
    d.m_nCurveOrder = 1;
    CHistoryItemList items;
    d.ListAll(items);
    // The full listing has the 17 items of the change listing in the same sequence, plus 33
    // between 22 and 32. A K-factor record thus carries its order under both 15 and 33, whereas a
    // change of it lists 33 alone.
    EXPECT_EQ(order(items),
              (std::vector<WORD>{15, 8, 3, 2, 0, 31, 30, 29, 28, 27, 26, 24, 19, 25, 23, 22, 33, 32}));
    QString text;
    // The order is listed as a code, not as the field's number: curve order 1 gives 17.
    ASSERT_TRUE(items.Lookup(33, text));
    EXPECT_EQ(text, QStringLiteral("17"));
    ASSERT_TRUE(items.Lookup(3, text));
    EXPECT_EQ(text, QStringLiteral("6"));
    ASSERT_TRUE(items.Lookup(19, text));
    EXPECT_EQ(text, QStringLiteral("20")); // axis -1 lists as 20 in the full listing
}

TEST_F(CalibrationDataTest, ATinyKFactorChangeListsItsValueWithThreeDecimals)
{
    CTableCalibrationData earlier, now;
    now.m_dKFactor1 = 1.0000001;
    CHistoryItemList items;
    now.ListChanges(earlier, items);
    QString text;
    // The value 1.0000001 counts as a change although three decimals round it to 1.000. The
    // presence of the item marks the change; its text may not show it.
    ASSERT_TRUE(items.Lookup(27, text));
    EXPECT_EQ(text, QStringLiteral("1.000"));
    EXPECT_EQ(items.GetCount(), 1);
}

TEST_F(CalibrationDataTest, AssignmentReplacesTheStandardNames)
{
    CTableCalibrationData two, three;
    two.m_standardNames = {QStringLiteral("S1"), QStringLiteral("S2")};
    three.m_standardNames = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
    two.m_nFlag = 5;
    // The target starts with three names and must end with two, so assignment may neither append
    // nor leave a surplus name. The flag is copied too, unlike in the archive form.
    three = two;
    QStringList names;
    three.GetStandardNames(names);
    EXPECT_EQ(names, two.m_standardNames);
    EXPECT_EQ(three.m_nFlag, 5);
    // Self-assignment must keep both names; clearing the target's list before copying from the
    // source would empty it.
    three = three;
    EXPECT_EQ(three.m_standardNames.size(), 2);
}

TEST_F(CalibrationDataTest, SerializeRoundTripsWithoutTheFlag)
{
    CTableCalibrationData d;
    d.m_strName = QStringLiteral("Fe");
    d.m_strPrevName = QStringLiteral("Fe0");
    d.m_nCalibrationType = 2;
    d.m_nWavelengthEval = 4;
    d.m_strExpression = QStringLiteral("A1-A2");
    d.m_nCurveAxis = 1;
    d.m_nCurveOrder = 2;
    d.m_dKFactor2 = 0.25;
    d.m_nFlag = 9;
    d.m_standardNames = {QStringLiteral("Std1")};
    QByteArray bytes;
    {
        CArchive ar(&bytes, CArchive::store);
        d.Serialize(ar);
    }
    // Three strings, two numbers, a string, six numbers, six doubles, a count and a name.
    EXPECT_EQ(bytes.size(), 3 + 4 + 5 + 4 * 2 + 6 + 4 * 6 + 8 * 6 + 4 + 5);
    // The three strings end at offset 12, where the calibration type 2 and then the wavelength
    // evaluation 4 follow as four-byte numbers.
    EXPECT_EQ(bytes.mid(12, 8), QByteArray::fromHex("0200000004000000"));
    CTableCalibrationData back;
    // A name present before loading shows that reading appends to the list: the result is kept,
    // then Std1. Code that loads into a used record must clear the names first if it wants just
    // the stored ones.
    back.m_standardNames = {QStringLiteral("kept")};
    CArchive in(&bytes, CArchive::load);
    back.Serialize(in);
    EXPECT_EQ(back.m_strExpression, d.m_strExpression);
    EXPECT_EQ(back.m_nCalibrationType, 2);
    EXPECT_EQ(back.m_dKFactor2, 0.25);
    // The 9 set above is not in the stream, so the loaded record has 0.
    EXPECT_EQ(back.m_nFlag, 0);
    EXPECT_EQ(back.m_standardNames, (QStringList{QStringLiteral("kept"), QStringLiteral("Std1")}));
    QByteArray again;
    {
        CArchive ar(&again, CArchive::store);
        // The extra name has to go before writing, or the second stream would hold two names.
        // Equal bytes then also cover the stored fields that have no check of their own.
        back.m_standardNames.removeFirst();
        back.Serialize(ar);
    }
    EXPECT_EQ(again, bytes);
}

// Both tables word a changed item through one reading: the expression text is reported with its
// raw values, the zero-intercept flag is read as the whole number the record lists, and only the
// standards table labels codes and leaves the K factors out.
TEST_F(CalibrationDataTest, EachTableKindWordsAChangedItemThroughOneReading)
{
    // Each row gives the texts of one item before and after, and the details expected for that
    // table kind. Equal texts give an empty list. The text 0.5 differs from 0 and is reported, but
    // its whole number is 0, so both sides read Off. The K-factor order is labelled in both kinds,
    // 16 as 1st Order and 17 as 2nd Order.
    struct Case {
        short kind;
        WORD item;
        const char* before;
        const char* now;
        QStringList details;
    } cases[] = {
        {tableStandards, itemExpression, "A500", "A500/A600", {"[A500]->[A500/A600]"}},
        {tableUnknown, itemExpression, "A500", "A500/A600", {"[A500]->[A500/A600]"}},
        {tableStandards, itemZeroIntercept, "0", "1", {"[Zero Intercept Off]->[Zero Intercept On]"}},
        {tableStandards, itemZeroIntercept, "0", "0.5", {"[Zero Intercept Off]->[Zero Intercept Off]"}},
        {tableUnknown, itemZeroIntercept, "0", "1", {"[0]->[1]"}},
        {tableStandards, itemCalibrationType, "4", "6", {"[Multi Point]->[K Factor]"}},
        {tableUnknown, itemCalibrationType, "4", "6", {"[4]->[6]"}},
        {tableStandards, 27, "1.000", "2.000", {}},
        {tableUnknown, 27, "1.000", "2.000", {"K Factor1 [1.000]->[2.000]"}},
        {tableStandards, itemKFactorOrder, "16", "17", {"[1st Order]->[2nd Order]"}},
        {tableUnknown, itemKFactorOrder, "16", "17", {"[1st Order]->[2nd Order]"}},
        {tableStandards, itemUnits, "mg/l", "mg/l", {}},
        {tableUnknown, itemShowChi, "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " item " << c.item << " " << c.now);
        // Both lists hold just the item under test, so any detail returned belongs to it.
        CHistoryItemList earlier, changes;
        earlier.SetAt(c.item, QString::fromLatin1(c.before));
        changes.SetAt(c.item, QString::fromLatin1(c.now));
        EXPECT_EQ(CalibrationChangeDetails(c.kind, earlier, changes), c.details);
    }
    EXPECT_EQ(CalibrationParameterWhat(), QStringLiteral("Calib. Param."));
    EXPECT_EQ(CalibrationItemLabel(itemZeroIntercept, QStringLiteral("0.5")),
              QStringLiteral("Zero Intercept Off"));
    // An expression has no label, which fits the rows above where its raw text stands in the
    // brackets even for the standards table.
    EXPECT_EQ(CalibrationItemLabel(itemExpression, QStringLiteral("A500")), QString());
}

} // namespace CalibrationDataTesting
