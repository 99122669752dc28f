// What the standards, unknown-sample and SEP tables take from the titled table, each in its own
// words and by its own rule: the automatic-numbering step, the type words of their rows and the
// area they print.
#include "Spectro/PhotometricsComponents/PhotoTbl/ColumnTypes.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/TblGrid.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridCtrl.h"
#include "Spectro/PhotometricsComponents/StandardGrid/StandardGridCtrl.h"
#include "Spectro/PhotometricsComponents/UnknownGrid/UnknownGridCtrl.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

using PhotoTbl::CPhotoTblCtrl;
using PhotoTbl::CTitledTableCtrl;

struct Kind {
    const char* name;
    std::function<CTitledTableCtrl*()> make;
    // A new step changes the table's content (ModifiedTable, storage dirty); else the control
    // alone is marked modified.
    bool stepChangesContent;
    // A change of the Auto Fill switch after the first measurement (no IDs filled in anew) still
    // changes the table's content; still marks the control modified.
    bool measuredAutoFillChangesContent;
    bool measuredAutoFillModifiesControl;
    const char* newRow;
    const char* repeatRow;
    bool printsBelowHeaderRow;
};

const Kind kKinds[] = {
    {"standards", [] { return new StandardGrid::CStandardGridCtrl; }, true, true, true, "Standard",
     "Std-Repeat", true},
    {"unknown", [] { return new UnknownGrid::CUnknownGridCtrl; }, false, false, true, "Unknown", "Unk-Repeat",
     false},
    {"sep", [] { return new SepGrid::CSepGridCtrl; }, true, false, false, "Standard", "Std-Repeat", true},
};

// A control held as a host holds it, its window made.
struct Held {
    explicit Held(CTitledTableCtrl* table) : t(table)
    {
        t->AddRef();
        EXPECT_EQ(t->OnCreate(), 0);
    }
    ~Held() { t->Release(); }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    CTitledTableCtrl* t;
};

TEST(TableKinds, AStepFromOneToAHundredIsTakenAndMarksTheTableAsItsKindSays)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        Held held(kind.make());
        CTitledTableCtrl* t = held.t;
        t->SetModifiedFlag(false);
        t->SaveState().SetDirtyFlag(FALSE);
        QSignalSpy modified(t, &CPhotoTblCtrl::ModifiedTable);
        t->Automation().SetStepValue(5);
        EXPECT_EQ(t->Automation().GetStepValue(), 5);
        EXPECT_TRUE(t->IsModified());
        EXPECT_EQ(modified.count(), kind.stepChangesContent ? 1 : 0);
        EXPECT_EQ(t->SaveState().GetDirtyFlag() != FALSE, kind.stepChangesContent);
        t->SetModifiedFlag(false);
        for (const SHORT refused : {SHORT(0), SHORT(-2), SHORT(101)}) {
            t->Automation().SetStepValue(refused);
            EXPECT_EQ(t->Automation().GetStepValue(), 5) << refused;
        }
        t->Automation().SetStepValue(100);
        EXPECT_EQ(t->Automation().GetStepValue(), 100);
        EXPECT_EQ(modified.count(), kind.stepChangesContent ? 2 : 0);
    }
}

TEST(TableKinds, TheAutoFillSwitchMarksTheTableAsItsKindSaysBeforeAndAfterTheFirstMeasurement)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        Held held(kind.make());
        CTitledTableCtrl* t = held.t;
        t->SetModifiedFlag(false);
        t->SaveState().SetDirtyFlag(FALSE);
        QSignalSpy modified(t, &CPhotoTblCtrl::ModifiedTable);
        // Before a measurement the IDs are filled in anew: the content changed in every kind,
        // announced where the kind announces a step.
        t->Automation().SetAutoFillSelected(TRUE);
        EXPECT_EQ(t->Automation().GetAutoFillSelected(), TRUE);
        EXPECT_TRUE(t->IsModified());
        EXPECT_EQ(t->SaveState().GetDirtyFlag(), TRUE);
        EXPECT_EQ(modified.count(), kind.stepChangesContent ? 1 : 0);
        t->SetHaveMeasurement(TRUE);
        t->SetModifiedFlag(false);
        t->SaveState().SetDirtyFlag(FALSE);
        modified.clear();
        t->Automation().SetAutoFillSelected(FALSE);
        EXPECT_EQ(t->Automation().GetAutoFillSelected(), FALSE);
        EXPECT_EQ(modified.count(), kind.measuredAutoFillChangesContent ? 1 : 0);
        EXPECT_EQ(t->SaveState().GetDirtyFlag() != FALSE, kind.measuredAutoFillChangesContent);
        EXPECT_EQ(t->IsModified(), kind.measuredAutoFillModifiesControl);
    }
}

TEST(TableKinds, NewAndRepeatRowsAreTypedInTheTablesOwnWords)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        Held held(kind.make());
        CTitledTableCtrl* t = held.t;
        const QString newRow = QLatin1String(kind.newRow);
        const QString repeatRow = QLatin1String(kind.repeatRow);
        t->RepeatState().SetRepetitionCount(1);
        EXPECT_EQ(t->Words().GetNewRowTypeText(), newRow);
        t->RepeatState().SetRepetitionCount(2);
        EXPECT_EQ(t->Words().GetNewRowTypeText(), repeatRow);
        EXPECT_EQ(t->Words().GetRepeatTypeText(), repeatRow);
        EXPECT_EQ(t->Words().GetSampleTypeText(PhotoTbl::sampleRepeat), repeatRow);
        EXPECT_EQ(t->Words().GetSampleTypeFromText(repeatRow.toLower()), PhotoTbl::sampleRepeat);
        EXPECT_EQ(t->Words().GetSampleTypeFromText(QStringLiteral("no such word")), PhotoTbl::sampleNone);
    }
}

TEST(TableKinds, APrintoutLeavesOutTheGridsHeaderRowWhereTheKindSays)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        Held held(kind.make());
        CTitledTableCtrl* t = held.t;
        t->resize(400, 200);
        TevOcx::CDC dc{};
        QRect rect;
        ASSERT_TRUE(t->GetPrintRect(dc, rect));
        ASSERT_GT(t->Grid()->GetRowHeight(0), 0);
        EXPECT_EQ(rect.top(), kind.printsBelowHeaderRow ? t->Grid()->GetRowHeight(0) : 0);
        EXPECT_EQ(rect.bottom(), t->rect().bottom());
        EXPECT_EQ(rect.width(), 400);
    }
}

TEST(TableKinds, ASaveThatDropsUnreadSamplesKeepsTheRowsEachKindComputes)
{
    using PhotoTbl::CTableStorage;
    using Rule = CTableStorage::UnreadRow;
    struct Case {
        size_t kind; // in kKinds
        short type;
        Rule rule;
    } cases[] = {
        // The standards table keeps the framework's rule.
        {0, PhotoTbl::sampleAverage, Rule::KeepWithItsRows},
        {0, PhotoTbl::kBlankAverageType, Rule::KeepWithItsRows},
        {0, PhotoTbl::sampleBlank, Rule::Drop},
        {0, PhotoTbl::sampleStatMean, Rule::Drop},
        // The unknown table's blanks keep their rows, its statistics rows are computed.
        {1, PhotoTbl::sampleBlank, Rule::KeepWithItsRows},
        {1, PhotoTbl::sampleAverage, Rule::KeepWithItsRows},
        {1, PhotoTbl::sampleStatMean, Rule::Keep},
        {1, PhotoTbl::sampleStatStdDev, Rule::Keep},
        {1, PhotoTbl::sampleRepeat, Rule::Drop},
        // The SEP table's result row is computed.
        {2, SepGrid::sampleSepResult, Rule::Keep},
        {2, PhotoTbl::sampleAverage, Rule::KeepWithItsRows},
        {2, SepGrid::sampleValidation, Rule::Drop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(kKinds[c.kind].name);
        Held held(kKinds[c.kind].make());
        EXPECT_EQ(held.t->Storage().UnreadRowRule(c.type), c.rule) << c.type;
    }
}

} // namespace
