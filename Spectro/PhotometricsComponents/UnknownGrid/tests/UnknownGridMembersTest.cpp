// The control's own members: their values, what writing them does and refuses, the caption and
// the activation, renaming a wavelength column.
#include "Spectro/PhotometricsComponents/PhotoTbl/EquationColumn.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridStrings.h"
#include "UnknownGridTestSupport.h"

#include <QSignalSpy>
#include <QTest>

using namespace UnknownGrid;
using UnknownGridTest::Table;

namespace UnknownGridMembersTesting {

using Platform::Com::Variant;

// A property read through Invoke, as a number or a text.
double number(CUnknownGridCtrl& c, DISPID id)
{
    // Failures here are EXPECTs because an ASSERT cannot be used in a function that returns a
    // value. The number is therefore returned even after a failed read, and the printed id tells
    // which property it was.
    Variant out;
    EXPECT_EQ(c.GetProperty(id, &out), S_OK) << id;
    // Converting to VT_R8 lets one helper serve properties of different numeric types, so callers
    // compare plain doubles.
    Variant converted;
    EXPECT_EQ(VariantChangeType(&converted, &out, 0, VT_R8), S_OK) << id;
    return converted.dblVal;
}

QString text(CUnknownGridCtrl& c, DISPID id)
{
    Variant out;
    EXPECT_EQ(c.GetProperty(id, &out), S_OK) << id;
    // A property that is not a string gives an empty QString, so a wrong type shows up as a
    // mismatch against any non-empty expected text.
    return out.vt == VT_BSTR ? QStringFromBSTR(out.bstrVal) : QString();
}

HRESULT put(CUnknownGridCtrl& c, DISPID id, const VARIANT& v)
{
    return c.PutProperty(id, v);
}

TEST(UnknownGridMembers, StandardDistributionReadsBackAsWritten)
{
    Table t;
    // Only 1 and 2 survive among these values: 3 and -5 are accepted with S_OK but read back as 0.
    const std::pair<short, short> cases[] = {{0, 0}, {3, 0}, {-5, 0}, {1, 1}, {2, 2}};
    for (const auto& [written, read] : cases) {
        // A new spy for each case starts its count at zero. One notification is expected per
        // write, even when the value read back is 0 again.
        QSignalSpy bound(t.control, &CUnknownGridCtrl::BoundPropertyChanged);
        ASSERT_EQ(put(*t, DISPID_UNK_STANDARDDISTRIBUTION, Variant::fromLong(written)), S_OK);
        EXPECT_EQ(number(*t, DISPID_UNK_STANDARDDISTRIBUTION), read) << written;
        ASSERT_EQ(bound.count(), 1);
        // The notification carries the page-update id, not the id of the property that was
        // written.
        EXPECT_EQ(bound[0][0].toInt(), DISPID_UNK_UPDATEUNKPAGE);
    }
}

TEST(UnknownGridMembers, FixedAnswers)
{
    Table t;
    EXPECT_DOUBLE_EQ(number(*t, DISPID_UNK_INITIALFACTORVALUE), 1.0);
    // The flag is cleared first so that the check below can only see the effect of the write.
    // Writing 2.5 leaves the factor at 1.0 but still marks the table modified.
    t->SetModifiedFlag(false);
    t->UnknownAutomation().SetInitialFactorValue(2.5);
    EXPECT_DOUBLE_EQ(t->UnknownAutomation().GetInitialFactorValue(), 1.0);
    EXPECT_TRUE(t->IsModified());

    EXPECT_EQ(text(*t, DISPID_UNK_DATAACQUIREDSETTING), QStringLiteral("Instrument     "));
    // The write answers S_OK yet changes nothing: the text follows the acquisition mode, as the
    // switch to 0 shows. The trailing spaces belong to the answer and are compared too.
    EXPECT_EQ(put(*t, DISPID_UNK_DATAACQUIREDSETTING, Variant::fromString(QStringLiteral("User Entry"))),
              S_OK);
    EXPECT_EQ(t->UnknownAutomation().GetDataAcquiredSetting(), QStringLiteral("Instrument     "));
    t->SetDataAcquireModeValue(0);
    EXPECT_EQ(t->UnknownAutomation().GetDataAcquiredSetting(), QStringLiteral("User Entry"));

    // A new table answers -1 until a measuring mode is set.
    EXPECT_EQ(t->TitledAutomation().GetMeasuringMode(), -1);
    t->TitledAutomation().SetMeasuringMode(2);
    EXPECT_EQ(t->TitledAutomation().GetMeasuringMode(), 2);
    EXPECT_NE(number(*t, DISPID_UNK_UPDATEUNKPAGE), 0.0);
}

TEST(UnknownGridMembers, BlankColumnMembersChangeNothing)
{
    Table t;
    const short columns = t->Model().GetColumnListCount();
    t->SetModifiedFlag(false);
    EXPECT_EQ(t->UnknownAutomation().AddBlankColumn(QStringLiteral("B"), TRUE, QStringLiteral("d")), 0);
    EXPECT_EQ(t->UnknownAutomation().AddBlankColParams(QStringLiteral("B"), QStringLiteral("m"),
                                                       Variant::fromDouble(1.0)),
              0);
    // Answering 0 does not mean something was done: the column count and the modified flag must
    // both be as they were before the three calls.
    EXPECT_EQ(t->UnknownAutomation().SetMeasureMode(3), 0);
    EXPECT_EQ(t->Model().GetColumnListCount(), columns);
    EXPECT_FALSE(t->IsModified());
}

TEST(UnknownGridMembers, StepValueTakesOneToHundred)
{
    Table t;
    // The order matters because all cases share one table. 5 is stored first, so 0, -1 and 101
    // must each leave that 5 in place, and then the limits 100 and 1 are both accepted.
    const std::pair<short, short> cases[] = {{5, 5}, {0, 5}, {-1, 5}, {101, 5}, {100, 100}, {1, 1}};
    for (const auto& [written, read] : cases) {
        // The result of the write is not checked, only the value that remains afterwards.
        put(*t, DISPID_UNK_STEPVALUE, Variant::fromLong(written));
        EXPECT_EQ(t->Automation().GetStepValue(), read) << written;
    }
}

TEST(UnknownGridMembers, CaptionAndActivation)
{
    Table t;
    EXPECT_EQ(t->TitledAutomation().TitleText(), QStringLiteral("Sample Table "));
    QSignalSpy active(t.control, &CUnknownGridCtrl::TableActive);
    EXPECT_EQ(t->TitledAutomation().SetTableActive(TRUE), 0);
    EXPECT_EQ(t->TitledAutomation().TitleText(), QStringLiteral("Sample Table - ( Active )"));
    EXPECT_TRUE(t->TitledAutomation().GetTableActive());
    // Activation from code changes the caption and the state but raises no TableActive; the clicks
    // below do raise it.
    EXPECT_EQ(active.count(), 0);

    // Back to inactive, so that the click has something to change. This call raises no signal
    // either, since the count is exactly 1 after the click.
    t->TitledAutomation().SetTableActive(FALSE);
    t->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(t.control));
    QTest::mouseClick(t.control, Qt::LeftButton, {}, QPoint(20, 4));
    ASSERT_EQ(active.count(), 1);
    EXPECT_TRUE(active[0][0].toBool());
    EXPECT_TRUE(t->TitledAutomation().GetTableActive());
    // A press on a grid cell activates the table too.
    t->TitledAutomation().SetTableActive(FALSE);
    // Mouse events on cells go to the grid's viewport, so the click is sent there and its point is
    // in viewport coordinates. The spy keeps counting from the first click, hence 2.
    QWidget* cells = t->Grid()->viewport();
    QTest::mouseClick(cells, Qt::RightButton, {}, QPoint(30, 10));
    EXPECT_EQ(active.count(), 2);
    t->hide();
}

// The table's own automation part is the one the framework's dispatch rows and the titled
// tables' rows call: one object answers all of them.
TEST(UnknownGridMembers, OneAutomationPartAnswersEveryRow)
{
    Table t;
    PhotoTblTest::expectOneAutomationPart(*t, t->UnknownAutomation(), QStringLiteral("Sample Table"));
}

TEST(UnknownGridMembers, ChangeWLColumnNameRenamesOperandsAndTheCurveColumn)
{
    Table t;
    t.addWavelength(QStringLiteral("A"));
    t.addWavelength(QStringLiteral("AB"));
    ASSERT_EQ(t->Automation().AddEquationColumn(QStringLiteral("E"), TRUE, QString(), QString(), QString()),
              0);
    auto* e =
        dynamic_cast<PhotoTbl::CEquationColNode*>(t->Model().FindColumnByName(QStringLiteral("E"), FALSE));
    ASSERT_NE(e, nullptr);
    // AB contains the name to be renamed and must stay whole, while the lower-case a must be
    // matched despite its case. Renaming A to X thus turns both (AB/A) and (AB/a) into (AB/X).
    e->m_strFormula = QStringLiteral("(AB/A)");
    e->m_strUnmodifiedFormula = QStringLiteral("(AB/a)");
    e->m_operands[0] = QStringLiteral("a");
    e->m_operands[1] = QStringLiteral("AB");
    t->SetCurveColumnName(QStringLiteral("A"));
    QSignalSpy history(t.control, &PhotoTbl::CPhotoTblCtrl::HistoryUpdate);

    EXPECT_EQ(t->UnknownAutomation().ChangeWLColumnName(QStringLiteral("A"), QStringLiteral("X")), 0);
    EXPECT_EQ(e->m_strFormula, QStringLiteral("(AB/X)"));
    EXPECT_EQ(e->m_strUnmodifiedFormula, QStringLiteral("(AB/X)"));
    EXPECT_EQ(e->m_operands[0], QStringLiteral("X"));
    EXPECT_EQ(e->m_operands[1], QStringLiteral("AB"));
    EXPECT_EQ(t->CurveColumnName(), QStringLiteral("X"));
    // Row 0 holds the column headings, so the new name must also be on show there.
    EXPECT_EQ(t.cellAt(0, t->Model().GetColumnTblPos(QStringLiteral("X"))), QStringLiteral("X"));
    // The whole rename gives one history line, although the formulas, an operand and the curve
    // column changed with it.
    ASSERT_EQ(history.count(), 1);
    EXPECT_EQ(history[0][0].toString(), QStringLiteral("Sample - Modified X [A]->[X]"));

    // Refused: no such column, an empty name, a name in use, a name no stream can carry.
    const char* refused[][2] = {{"Q", "Y"}, {"X", ""}, {"X", "AB"}, {"X", "ab"}, {"X", "a/b"}};
    // Each refusal answers 1. The pair X to ab is refused because names are compared without
    // regard to case, and AB exists.
    for (const auto& r : refused) {
        EXPECT_EQ(
            t->UnknownAutomation().ChangeWLColumnName(QString::fromLatin1(r[0]), QString::fromLatin1(r[1])),
            1)
            << r[0] << r[1];
        // Both columns are looked up after every refusal, so a rename that was refused halfway
        // would be noticed.
        EXPECT_TRUE(t->Model().IsColumnName(QStringLiteral("X")));
        EXPECT_TRUE(t->Model().IsColumnName(QStringLiteral("AB")));
    }
    EXPECT_EQ(e->m_strFormula, QStringLiteral("(AB/X)"));
}

TEST(UnknownGridMembers, ClearTableLeavesAnEmptyTable)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(QStringLiteral("A"));
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S1")), 0);
    t.read(QStringLiteral("A"), QStringLiteral("S1"), 0.5);
    // The table gets calibration data, a reading and a row first; otherwise the checks after
    // ClearTable would pass on a table that never held any.
    ASSERT_TRUE(t->Equations().SetCalibrationParameters(t->Model().Calibration()));
    ASSERT_TRUE(t->UnknownAutomation().HaveCalibrationData());
    t->UnknownAutomation().TableCoupled(TRUE);
    // Created after the set-up, so that it counts the notifications of ClearTable alone.
    QSignalSpy bound(t.control, &CUnknownGridCtrl::BoundPropertyChanged);

    t->TitledAutomation().ClearTable();
    EXPECT_FALSE(t->UnknownAutomation().HaveCalibrationData());
    EXPECT_FALSE(t->Automation().HaveMeasuredData());
    EXPECT_FALSE(t->Model().IsColumnName(QStringLiteral("A")));
    EXPECT_EQ(t->Model().GetSampleIdNamesCnt(), 0);
    EXPECT_EQ(t.cellAt(1, 1), QString());
    EXPECT_FALSE(t->Automation().GetSampleIDColName().isEmpty()) << "the fixed columns are back";
    ASSERT_EQ(bound.count(), 1);
    EXPECT_EQ(bound[0][0].toInt(), DISPID_UNK_UPDATEUNKPAGE);
    EXPECT_TRUE(messages.messages().isEmpty());
}

TEST(UnknownGridMembers, AcquisitionModeUntilTheFirstMeasurement)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addWavelength(QStringLiteral("A"));
    ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S1")), 0);
    t->UnknownAutomation().SetRepeatCount(2);
    ASSERT_EQ(t->Automation().SetDataAcquireMode(FALSE), 0);
    EXPECT_EQ(t->UnknownAutomation().GetDataAcquiredSetting(), QStringLiteral("User Entry"));
    EXPECT_TRUE(t->TitledAutomation().GetShowRepeatsMember());
    const TevGrid::CGXStyle style =
        t->Grid()->ComposeStyleRowCol(1, TevGrid::ROWCOL(t->Model().GetColumnTblPos(QStringLiteral("A"))));
    EXPECT_FALSE(style.GetReadOnly()) << "typed readings go into existing rows";
    // In user entry the next-sample mark stays where it is.
    const QString next = t->Automation().GetNextSampleIDToRead();
    t->RowOperations().SetForNextSampleToRead(QStringLiteral("S1"));
    EXPECT_EQ(t->Automation().GetNextSampleIDToRead(), next);

    // With nothing measured yet the mode can still go back to instrument. The reading that follows
    // is what fixes it.
    ASSERT_EQ(t->Automation().SetDataAcquireMode(TRUE), 0);
    t.read(QStringLiteral("A"), QStringLiteral("S1"), 0.5);
    // The answer is 0 here as well, although the mode stays, so a caller must read the setting to
    // learn whether the switch took place.
    ASSERT_EQ(t->Automation().SetDataAcquireMode(FALSE), 0);
    EXPECT_EQ(t->UnknownAutomation().GetDataAcquiredSetting(), QStringLiteral("Instrument     "))
        << "measured tables keep their mode";
    EXPECT_TRUE(messages.messages().isEmpty());
}

} // namespace UnknownGridMembersTesting
