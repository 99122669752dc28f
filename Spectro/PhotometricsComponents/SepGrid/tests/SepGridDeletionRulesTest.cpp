// Deleting rows of a set read with repeats, the Delete key's locks, and what a deletion leaves for
// undo and history.
#include "Container/Undo/UndoManager.h"
#include "Container/Undo/UndoManagerFace.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"
#include "Spectro/PhotometricsComponents/SepGrid/tests/SepGridTestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>

using namespace SepGrid;
using namespace SepGridTest;
using Platform::Com::Variant;
using TevGrid::ROWCOL;

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// QStringList. The macros open that namespace when Qt is built with one and expand to nothing
// otherwise.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}
QT_END_NAMESPACE

namespace SepGridDeletionRulesTesting {

QString resultId()
{
    return sepString(IDS_SEP_RESULT_ID);
}

// The three-argument arg() replaces its places in one pass, so a percent sign inside a sample ID
// is not taken for another place.
QString deletedText(const QString& id)
{
    return sepString(IDS_SEP_HISTORY_NAMED).arg(sepHistoryVerb(1), id, sepString(IDS_SEP_ROW));
}

// The undo manager outlives the table, which empties its undo list when it goes.
struct UndoHolder {
    // The lifetime rests on the base order of ShownTable: bases are destroyed in reverse, so the
    // table in RecordedTable goes before this holder. Swapping the bases would break it. The face
    // is built from the manager and has to follow it.
    Container::UndoManager manager;
    ComPtr<ITEVUndoManager> face = Container::makeUndoManagerObject(manager);
};

// A shown table whose undo tasks go to an undo manager and whose history texts are kept.
struct ShownTable : UndoHolder, RecordedTable {
    static constexpr UINT kOwner = 5;
    ShownTable()
    {
        // Connected in the constructor, so filling the table is already recorded. Tests that
        // compare history texts therefore clear the list after their setup.
        t->InitUndoRedo(face.get(), kOwner);
        QObject::connect(t.control, &CSepGridCtrl::HistoryUpdate,
                         [this](const QString& text) { history.append(text); });
    }
    void show()
    {
        // Key clicks need a window that is really on screen; the wait ends the helper with a
        // failure if it does not appear.
        t->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(t.control));
    }
    // Rows without a sample ID are skipped, so a place in the list equals a row number only while
    // no blank row lies between samples.
    QStringList ids() const
    {
        QStringList list;
        for (ROWCOL r = 1; r <= t->Grid()->GetRowCount(); ++r)
            if (!t->View().SampleIdAtRow(int(r)).isEmpty())
                list << t->View().SampleIdAtRow(int(r));
        return list;
    }
    // Replaces the selection instead of adding to it, and takes rows that need not lie side by
    // side.
    void select(const std::vector<int>& rows)
    {
        t->Grid()->ClearSelection();
        for (int r : rows)
            t->Grid()->SelectRange(TevGrid::CGXRange().SetRows(ROWCOL(r)));
    }
    // Needs at least one row, because the first one also gives the current cell. Focus is set so
    // that the key reaches the grid as a user's key press would.
    void pressDelete(const std::vector<int>& rows)
    {
        select(rows);
        t->Grid()->setFocus();
        t->Grid()->SetCurrentCell(ROWCOL(rows.front()), 1);
        QTest::keyClick(t->Grid(), Qt::Key_Delete);
    }
    // Goes back by the newest entry only, so a key press that left two entries needs two calls.
    void undo() { manager.undoTo(manager.NewestUndo().get(), 0); }

    QStringList history;
};

// A set of `samples` validation samples V1, V2, ..., each with its laboratory and predicted value,
// closed by the result row; only the first `listed` of them leave the set open.
void fillSet(ShownTable& s, int samples, int listed = -1)
{
    // The size comes before the rows, because the table compares the samples with it to decide
    // when the set is complete.
    s.t->SetSepSamplesCnt(SHORT(samples));
    if (listed < 0)
        listed = samples;
    // The differences are 1, 2, 3 and so on: V3 has 13.0 predicted against 10.0 from the
    // laboratory. As no two are alike, leaving a sample out can change the SEP.
    for (int i = 1; i <= listed; ++i) {
        const QString id = QStringLiteral("V%1").arg(i);
        ASSERT_EQ(s.t->Automation().AddRow(id), 0);
        ASSERT_EQ(s.t->Automation().AddData(sepString(IDS_SEP_LAB_CONC), id, Variant::fromDouble(10.0)), 0);
        ASSERT_EQ(s.t->Automation().AddData(sepString(IDS_SEP_PREDICTED), id, Variant::fromDouble(10.0 + i)),
                  0);
    }
    // The table may have closed the set itself with the last value; the result row is added only
    // if it has not, so there is never a second one. With fewer samples listed the set stays open.
    if (listed == samples && !s.t->IsSepCalcComplete()) {
        ASSERT_TRUE(s.t->AddSepResultRow());
    }
}

// Hands over one reading as an instrument would. Repeats are made by calling it again with the
// same sample ID.
LONG read(Table& t, const QString& id, double value)
{
    return t->Automation().AddInstrumentData(QStringLiteral("A500"), id, QStringLiteral("S"),
                                             Variant::fromDouble(500.0), Variant::fromDouble(value),
                                             QStringLiteral("10:00:00"), QStringLiteral("2026-12-14"));
}

// Null if the column is missing or of another kind, so the first user of it asserts the result
// before writing through it.
PhotoTbl::CWavelengthColNode* wavelengthColumn(Table& t)
{
    return dynamic_cast<PhotoTbl::CWavelengthColNode*>(
        t->Model().FindColumnByName(QStringLiteral("A500"), FALSE));
}

// A set of two samples read twice each (the second read `secondReads` times), repeats shown.
void readSetWithRepeats(ShownTable& s, int secondReads, bool autoFill = false)
{
    ASSERT_EQ(s.t->Automation().AddWavelengthColumn(QStringLiteral("A500"), TRUE, QString()), 0);
    ASSERT_NE(wavelengthColumn(s.t), nullptr);
    wavelengthColumn(s.t)->m_nRangeKind = 0;
    // Set size, repeat count and display are fixed before the first row, since the readings below
    // are sorted into repeats and samples by them.
    s.t->SetSepSamplesCnt(2);
    s.t->SepAutomation().SetRepeatCount(2);
    s.t->TitledAutomation().SetShowRepeatsMember(TRUE);
    ASSERT_EQ(s.t->Automation().AddRow(QStringLiteral("S_1")), 0);
    // The readings are 0.11 and 0.12. The second completes the sample, which then holds the rows
    // S_1, S_1-2 and S_1-Avg.
    for (int k = 1; k <= 2; ++k) {
        ASSERT_EQ(read(s.t, QStringLiteral("S_1"), 0.1 + 0.01 * k), 0);
    }
    ASSERT_EQ(s.t->Automation().AddRow(QStringLiteral("S_2")), 0);
    // Two readings complete S_2 and with it the set, and the result row follows. One reading
    // leaves S_2 open, without an average and without a result row.
    for (int k = 1; k <= secondReads; ++k) {
        ASSERT_EQ(read(s.t, QStringLiteral("S_2"), 0.2 + 0.01 * k), 0);
    }
    // Set last so that it bears on the deletion under test and not on the rows filled in above.
    s.t->Automation().SetAutoFillSelected(autoFill);
}

TEST(SepGridRepeatDeletion, RowsGoWithTheirSample)
{
    const QString result = resultId();
    const QStringList s1 = {"S_1", "S_1-2", "S_1-Avg"};
    const QStringList s2 = {"S_2", "S_2-2", "S_2-Avg"};
    // A message of 0 means that none is expected, and an empty historyOf means that nothing was
    // deleted.
    struct Case {
        const char* what;
        std::vector<int> selected; // rows: S_1 1-3, S_2 4-6, result 7
        QStringList left;
        QStringList historyOf; // the IDs named by "deleted" history texts, in order
        UINT message;
    } cases[] = {
        {"an average takes its repeats", {3}, s2 + QStringList{result}, s1, 0},
        {"an averaged repeat stays without its average", {1}, s1 + s2 + QStringList{result}, {}, 0},
        {"an averaged repeat with its average", {2, 3}, s2 + QStringList{result}, s1, 0},
        {"both averages take the result row", {3, 6}, {}, s1 + s2 + QStringList{result}, 0},
        {"the result row with one average",
         {3, 7},
         s1 + s2 + QStringList{result},
         {},
         IDS_SEP_RESULT_ROW_KEPT},
    };
    // The average stands for its sample: row 3 takes rows 1 to 3 along, while row 1 alone deletes
    // nothing. Rows 3 and 6 leave no sample, so the result row goes too. Rows 3 and 7 would remove
    // the result row while S_2 stays, so the whole deletion is refused with a message.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShownTable s;
        readSetWithRepeats(s, 2);
        s.show();
        ASSERT_EQ(s.ids(), s1 + s2 + QStringList{result});
        s.history.clear();
        s.pressDelete(c.selected);
        EXPECT_EQ(s.ids(), c.left);
        QStringList expected;
        for (const QString& id : c.historyOf)
            expected << deletedText(id);
        // The order counts as well: the texts follow the rows from top to bottom, even where only
        // the average was selected.
        EXPECT_EQ(s.history, expected);
        EXPECT_EQ(s.messages.ids(), c.message ? QList<UINT>{c.message} : QList<UINT>{});
        EXPECT_TRUE(s.t->Grid()->GetSelectedRows().empty()) << "nothing stays selected";
        // The set counts as complete for as long as its result row stands, even after one of its
        // samples has gone.
        EXPECT_EQ(s.t->IsSepCalcComplete(), c.left.contains(result));
    }
}

TEST(SepGridRepeatDeletion, AnOpenSampleGoesWholeAndItsRepeatsStartAgain)
{
    struct Case {
        const char* what;
        bool autoFill;
        SHORT count; // SepSamplesCnt afterwards
    } cases[] = {{"without automatic fill", false, 2}, {"with automatic fill the set shrinks", true, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShownTable s;
        readSetWithRepeats(s, 1, c.autoFill);
        s.show();
        const short open = s.t->Model().GetRowPosBySampleIdName(QStringLiteral("S_2"));
        // S_1 with its repeat and average fills rows 1 to 3, so the open sample cannot stand
        // higher than row 4.
        ASSERT_GE(open, 4);
        // Shows that a repeat was being counted, so the 0 found after the deletion is an effect of
        // the deletion.
        ASSERT_GT(wavelengthColumn(s.t)->m_nRepeatsReceived, 0);
        s.t->RowOperations().DeleteTblRows(open, TRUE, TRUE, 0);
        EXPECT_EQ(s.ids(), (QStringList{"S_1", "S_1-2", "S_1-Avg"}));
        EXPECT_EQ(wavelengthColumn(s.t)->m_nRepeatsReceived, 0);
        EXPECT_EQ(s.t->GetSepSamplesCnt(), c.count);
        EXPECT_EQ(s.manager.UndoCount(), 0u) << "an open sample cannot come back half read";
        // The sample is read again from its first repeat.
        ASSERT_EQ(s.t->Automation().AddRow(QStringLiteral("S_2")), 0);
        ASSERT_EQ(read(s.t, QStringLiteral("S_2"), 0.5), 0);
        EXPECT_EQ(s.t->Model().GetRowPosBySampleIdName(QStringLiteral("S_2")), open);
        // A position below 1 means not found. Had the counter kept the earlier repeat, this single
        // reading would have been the second of two and would have brought the average row.
        EXPECT_LT(s.t->Model().GetRowPosBySampleIdName(QStringLiteral("S_2-Avg")), 1);
    }
}

TEST(SepGridRepeatDeletion, DeleteSampleWithRepeatsTakesEveryRowOfTheSample)
{
    ShownTable s;
    readSetWithRepeats(s, 2, true);
    s.history.clear();
    // Any row's ID could name the sample; here it is the average's, and the rows S_1 and S_1-2
    // must go with it, each with a history text of its own.
    s.t->DeleteSampleWithRepeats(QStringLiteral("S_1-Avg"), TRUE);
    EXPECT_EQ(s.ids(), (QStringList{"S_2", "S_2-2", "S_2-Avg", resultId()}));
    EXPECT_EQ(s.history, (QStringList{deletedText("S_1"), deletedText("S_1-2"), deletedText("S_1-Avg")}));
    EXPECT_EQ(wavelengthColumn(s.t)->m_nRepeatsReceived, 0);
}

TEST(SepGridDeleteKey, LockedDataOrNoRightOnlyClearsTheSelection)
{
    struct Case {
        const char* what;
        // Applied after the set is filled and shown, so the lock meets only the Delete key and not
        // the setup.
        std::function<void(CSepGridCtrl&)> set;
        bool selectionCleared;
    } cases[] = {
        {"locked data", [](CSepGridCtrl& t) { t.SetGLPConfigured(TRUE); }, true},
        {"no right to delete rows",
         [](CSepGridCtrl& t) {
             t.Automation().SetSecurityMode(TRUE);
             // A token that is present but not enabled. It is passed together with security mode,
             // so the right is known and denied.
             SECURITY_TOKEN denied{};
             denied.dwRightID = 0;
             denied.bEnabled = FALSE;
             t.SetRights(&denied, 1);
         },
         true},
        {"a reading under way",
         [](CSepGridCtrl& t) {
             // The one case that keeps the selection: during a reading the key must leave the
             // table entirely as it was.
             t.SetDataAcquireModeValue(1);
             t.SetInstrumentReading(TRUE);
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShownTable s;
        fillSet(s, 3);
        s.show();
        c.set(*s.t);
        s.history.clear();
        s.pressDelete({2});
        EXPECT_EQ(s.ids(), (QStringList{"V1", "V2", "V3", resultId()}));
        EXPECT_EQ(s.t->Grid()->GetSelectedRows().empty(), c.selectionCleared);
        EXPECT_TRUE(s.history.isEmpty());
        // A refused key press must not leave an undo entry, which would later bring back a row
        // that never went.
        EXPECT_EQ(s.manager.UndoCount(), 0u);
    }
}

TEST(SepGridDeleteKey, AnExcludedSampleStaysOutOfTheSepThroughADeletionAndItsUndo)
{
    // V2 excluded; the deleted row is V2 itself or another one.
    for (int row : {1, 2}) {
        SCOPED_TRACE(row);
        ShownTable s;
        fillSet(s, 4);
        ASSERT_TRUE(s.t->Model().SetSampleExcluded(QStringLiteral("V2"), TRUE));
        // Recalculates without V2, so the value remembered below comes from the differences 1, 3
        // and 4. Without this step it could still be the SEP of four samples, and the comparison
        // after the undo would prove nothing.
        s.t->Sep().UpdateSepResult(FALSE);
        s.show();
        const short diff = s.t->Model().GetColumnTblPos(s.t->SepAutomation().GetDiffColName());
        // The SEP stands in the difference column of the result row, which is row 5 below four
        // samples.
        const QString sep = s.t.cellAt(5, diff);
        s.pressDelete({row});
        ASSERT_EQ(s.manager.UndoCount(), 1u);
        s.undo();
        ASSERT_EQ(s.ids(), (QStringList{"V1", "V2", "V3", "V4", resultId()}));
        EXPECT_TRUE(s.t->Model().IsSampleIdSetExcluded(QStringLiteral("V2")));
        // Undo must restore the exclusion together with the row; if V2 came back as included, the
        // SEP would be worked out from four differences.
        EXPECT_EQ(s.t.cellAt(5, diff), sep);
    }
}

TEST(SepGridDeleteKey, DeletedSamplesComeBackInTheirPlacesByUndo)
{
    ShownTable s;
    fillSet(s, 4);
    s.show();
    const short diff = s.t->Model().GetColumnTblPos(s.t->SepAutomation().GetDiffColName());
    const QString sep = s.t.cellAt(5, diff);
    s.history.clear();
    // Rows 1 and 3 are V1 and V3, with V2 between them, so the undo has to find two separate
    // places.
    s.pressDelete({1, 3});
    EXPECT_EQ(s.ids(), (QStringList{"V2", "V4", resultId()}));
    EXPECT_EQ(s.history, (QStringList{deletedText("V1"), deletedText("V3")}));
    // With two samples left the result row has moved up from row 5 to row 3.
    EXPECT_NE(s.t.cellAt(3, diff), sep) << "the SEP follows the samples left";
    // One key press, but one undo entry for each deleted sample.
    ASSERT_EQ(s.manager.UndoCount(), 2u);
    // The newest entry comes first: V3 returns between V2 and V4 while V1 is still missing, so its
    // place cannot rest on the old row number.
    s.undo();
    EXPECT_EQ(s.ids(), (QStringList{"V2", "V3", "V4", resultId()}));
    s.undo();
    EXPECT_EQ(s.ids(), (QStringList{"V1", "V2", "V3", "V4", resultId()}));
    EXPECT_EQ(s.t.cellAt(5, diff), sep);
}

TEST(SepGridClearAll, OneHistoryTextAlsoWithRepeats)
{
    ShownTable s;
    readSetWithRepeats(s, 2);
    // Here the right is granted, so the clear runs with security mode on.
    SECURITY_TOKEN allowed{};
    allowed.dwRightID = 0;
    allowed.bEnabled = TRUE;
    s.t->Automation().SetSecurityMode(TRUE);
    s.t->SetRights(&allowed, 1);
    s.history.clear();
    s.t->SepAutomation().ClearAllData();
    EXPECT_TRUE(s.ids().isEmpty());
    // Seven rows go, three for each sample and the result row, but the clear is told as one event.
    EXPECT_EQ(s.history.size(), 1) << s.history.join(u'\n').toStdString();
}

TEST(SepGridClearAll, EveryClearEmptiesTheRefilledTable)
{
    // A clear leaves its rows behind as deleted cells under the same sample IDs; a table filled
    // again with those IDs is still cleared as a whole, however often.
    const QStringList sets[] = {{"V1"}, {"V1", "V2"}};
    for (const QStringList& ids : sets) {
        ShownTable s;
        // One more than the longest list, so the set stays open and no result row mixes into the
        // compared IDs.
        s.t->SetSepSamplesCnt(3);
        for (int round = 1; round <= 3; ++round) {
            SCOPED_TRACE(
                QStringLiteral("%1, round %2").arg(ids.join(u','), QString::number(round)).toStdString());
            for (const QString& id : ids)
                ASSERT_EQ(s.t->Automation().AddRow(id), 0);
            ASSERT_EQ(s.ids(), ids);
            s.t->SepAutomation().ClearAllData();
            EXPECT_TRUE(s.ids().isEmpty()) << s.ids().join(u',').toStdString();
            // Checked apart from the IDs, because the deleted cells left behind must not count as
            // row data either.
            EXPECT_FALSE(s.t->Automation().IsTableWithRowData());
        }
    }
}

TEST(SepGridClearAll, AnEmptiedTableTakesANewSetAsANewTableDoes)
{
    // Goes through the dispatch id, as a host would call it.
    const auto clearAll = [](ShownTable& s) { ASSERT_EQ(s.t.call(DISPID_SEP_CLEARALLDATA, {}), S_OK); };
    struct Case {
        const char* what;
        int listed; // samples of a set of three listed before it goes
        std::function<void(ShownTable&)> empty;
    } cases[] = {
        {"an open set cleared", 2, clearAll},
        {"a complete set cleared", 3, clearAll},
        {"a complete set deleted by the host", 3,
         [](ShownTable& s) {
             // The host names only the three samples. The result row is not named, yet it has to
             // go with the last of them.
             for (const char* id : {"V1", "V2", "V3"}) {
                 Variant answer;
                 ASSERT_EQ(
                     s.t.call(DISPID_SEP_DELETEROW, {Variant::fromString(QString::fromLatin1(id))}, &answer),
                     S_OK);
             }
         }},
        {"a complete set deleted by the Delete key", 3,
         [](ShownTable& s) {
             // Row 4, the result row, is not selected; it must follow once no sample is left.
             s.pressDelete({1, 2, 3});
         }},
    };
    // An untouched table gives the yardstick for the row count, so the test needs no assumption
    // about how many rows an empty table shows.
    ShownTable fresh;
    fresh.t->SetSepSamplesCnt(3);
    const ROWCOL freshRows = fresh.t->Grid()->GetRowCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShownTable s;
        fillSet(s, 3, c.listed);
        ASSERT_EQ(s.t->IsSepCalcComplete(), c.listed == 3);
        s.show();
        c.empty(s);
        EXPECT_TRUE(s.ids().isEmpty());
        EXPECT_EQ(s.t->Grid()->GetRowCount(), freshRows);
        Variant answer;
        // A result row or a completed state left over from the old set could refuse this sample;
        // the answer 0 and the single ID show that neither remains.
        ASSERT_EQ(s.t.call(DISPID_SEP_ADDROW, {Variant::fromString(QStringLiteral("N1"))}, &answer), S_OK);
        EXPECT_EQ(answer.lVal, 0) << "the host adds a sample again";
        EXPECT_EQ(s.ids(), QStringList{"N1"});
    }
}

TEST(SepGridDeleteKey, TheWholeSetGoneLeavesItsSizeForTheNext)
{
    for (bool autoFill : {false, true}) {
        SCOPED_TRACE(autoFill ? "with automatic fill" : "without automatic fill");
        ShownTable s;
        fillSet(s, 3);
        // One excluded sample: the SEP counts two values.
        s.t->Model().SetSampleExcluded(QStringLiteral("V2"), TRUE);
        s.t->Sep().UpdateSepResult(FALSE);
        // The recalculation lowers the size from 3 to 2, because the excluded V2 gives no value.
        ASSERT_EQ(s.t->GetSepSamplesCnt(), 2);
        s.t->Automation().SetAutoFillSelected(autoFill);
        s.show();
        s.pressDelete({1, 2, 3});
        EXPECT_TRUE(s.ids().isEmpty());
        // The size for the next set follows the three samples that were listed and not the two
        // values that were counted, with automatic fill and without it.
        EXPECT_EQ(s.t->GetSepSamplesCnt(), 3);
    }
}

TEST(SepGridDeleteRow, NoReadRowLeftMeansNoMeasurement)
{
    struct Case {
        const char* what;
        bool secondListed; // S_2 listed, unread, below S_1
    } cases[] = {{"an unread sample stays", true}, {"nothing stays", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShownTable s;
        ASSERT_EQ(s.t->Automation().AddWavelengthColumn(QStringLiteral("A500"), TRUE, QString()), 0);
        wavelengthColumn(s.t)->m_nRangeKind = 0;
        // Three expected samples against at most two listed keep the set open, so no result row
        // takes part.
        s.t->SetSepSamplesCnt(3);
        ASSERT_EQ(s.t->Automation().AddRow(QStringLiteral("S_1")), 0);
        ASSERT_EQ(read(s.t, QStringLiteral("S_1"), 0.5), 0);
        if (c.secondListed) {
            ASSERT_EQ(s.t->Automation().AddRow(QStringLiteral("S_2")), 0);
        }
        // Makes sure that the reading was noticed, since the check after the deletion would
        // otherwise pass without cause.
        ASSERT_TRUE(s.t->Automation().HaveMeasuredData());
        Variant answer;
        ASSERT_EQ(s.t.call(DISPID_SEP_DELETEROW, {Variant::fromString(QStringLiteral("S_1"))}, &answer),
                  S_OK);
        EXPECT_EQ(answer.lVal, 0);
        EXPECT_EQ(s.ids(), c.secondListed ? QStringList{"S_2"} : QStringList{});
        // S_2 is listed but was never read, so it must not keep the table in the measured state.
        EXPECT_FALSE(s.t->Automation().HaveMeasuredData());
        EXPECT_EQ(s.manager.UndoCount(), 0u) << "the host's deletion is not undone by the user";
    }
}

} // namespace SepGridDeletionRulesTesting
