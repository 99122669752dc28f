// A sample's row drawn again from its cells: the texts per column kind, the locks of read cells,
// and the one event a refresh may send.
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"
#include "Spectro/PhotometricsComponents/SepGrid/tests/SepGridTestSupport.h"

#include <QSignalSpy>

#include <functional>
#include <vector>

using namespace SepGrid;
using namespace SepGridTest;
using Platform::Com::Variant;
using TevGrid::ROWCOL;

namespace SepGridRowRefreshTesting {

// A set of three with one wavelength column: S_1 read with both values, S_2 read without a
// prediction.
struct ReadTable : RecordedTable {
    // The set is for three samples but only two are read, so it stays open. Fatal assertions are
    // not possible in a constructor, so failures here are recorded and the test goes on; the tests
    // check the row position themselves before using it.
    explicit ReadTable(short repeats = 1)
    {
        EXPECT_EQ(t->Automation().AddWavelengthColumn(QStringLiteral("A500"), TRUE, QString()), 0);
        auto* column = dynamic_cast<PhotoTbl::CWavelengthColNode*>(
            t->Model().FindColumnByName(QStringLiteral("A500"), FALSE));
        EXPECT_NE(column, nullptr);
        // The range kind is set before any reading arrives, since the column is read with single
        // values.
        if (column)
            column->m_nRangeKind = 0;
        readTwoSamples(t, 3, repeats);
        EXPECT_EQ(t->Automation().AddData(sepString(IDS_SEP_LAB_CONC), QStringLiteral("S_1"),
                                          Variant::fromDouble(10.0)),
                  0);
        // With the lab value 10.0 this gives S_1 a difference of 12.5 - 10.0 = 2.5, the number the
        // equation event is checked against.
        EXPECT_EQ(t->Automation().AddData(sepString(IDS_SEP_PREDICTED), QStringLiteral("S_1"),
                                          Variant::fromDouble(12.5)),
                  0);
        // S_2 gets a lab value but no prediction, so it has no valid difference.
        EXPECT_EQ(t->Automation().AddData(sepString(IDS_SEP_LAB_CONC), QStringLiteral("S_2"),
                                          Variant::fromDouble(10.0)),
                  0);
    }
    short col(const QString& name) const { return t->Model().GetColumnTblPos(name); }
    // The row's cells: ID, type, date, time, exclude, reading, values and comments.
    std::vector<short> valueColumns() const
    {
        // The ID is in column 1; the other positions are looked up by type or name on each call,
        // so the list doesn't depend on the column order. rowTexts and scribble both go through
        // it, so what is overwritten is also what is compared.
        return {1,
                t->Model().FindColumnByType(PhotoTbl::colType)->m_nTablePos,
                t->Model().FindColumnByType(PhotoTbl::colDate)->m_nTablePos,
                t->Model().FindColumnByType(PhotoTbl::colTime)->m_nTablePos,
                t->Model().FindColumnByType(PhotoTbl::colExclude)->m_nTablePos,
                col(QStringLiteral("A500")),
                col(t->SepAutomation().GetPredictedConcColName()),
                col(t->SepAutomation().GetLabConcColName()),
                col(t->SepAutomation().GetDiffColName()),
                col(t->Automation().GetCommentsColName())};
    }
    QStringList rowTexts(short row) const
    {
        QStringList texts;
        for (short c : valueColumns())
            texts << t.cellAt(row, c);
        return texts;
    }
    // The row's value cells overwritten in the grid only (the row keeps its ID).
    void scribble(short row) const
    {
        // A cell that the refresh fails to write keeps its "x" and so shows up in the comparison.
        // Only the grid is written to, which leaves the refresh the model's values to draw from.
        for (short c : valueColumns())
            if (c != 1)
                t->Grid()->SetCellText(ROWCOL(row), ROWCOL(c), QStringLiteral("x"));
    }
};

TEST(SepGridRowRefresh, TheRowComesBackFromItsCellsWithOneEvent)
{
    // The set function changes the table between the snapshot and the refresh. The two counts
    // never add up to more than one: a pending curve column silences the reading's event even
    // when, as for S_2, there is no difference to send in its place.
    struct Case {
        const char* what;
        const char* sample;
        std::function<void(CSepGridCtrl&)> set;
        int added;     // AddedInstrumentData
        int equations; // EquationData
    } cases[] = {
        {"a reading sends its own event", "S_1", [](CSepGridCtrl&) {}, 1, 0},
        {"a pending equation curve takes the reading's place: the difference is sent", "S_1",
         [](CSepGridCtrl& t) { t.SetCurveColumnName(t.SepAutomation().GetDiffColName()); }, 0, 1},
        {"no valid difference, nothing to send", "S_2",
         [](CSepGridCtrl& t) { t.SetCurveColumnName(t.SepAutomation().GetDiffColName()); }, 0, 0},
        {"events off", "S_1", [](CSepGridCtrl& t) { t.SetEventFlag(FALSE); }, 0, 0},
    };
    // S_2 has no prediction: its row shows the missing values as invalid (tested below).
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadTable r;
        const QString id = QString::fromLatin1(c.sample);
        const short row = r.t->Model().GetRowPosBySampleIdName(id);
        ASSERT_GE(row, 1);
        const QStringList before = r.rowTexts(row);
        c.set(*r.t);
        r.scribble(row);
        // Attached after the set function and the overwriting, so that only events from the
        // refresh are counted.
        QSignalSpy added(r.t.control, &PhotoTbl::CPhotoTblCtrl::AddedInstrumentData);
        QSignalSpy equations(r.t.control, &PhotoTbl::CPhotoTblCtrl::EquationData);
        r.t->SepRows().RefreshSampleRow(id);
        if (id == QStringLiteral("S_1")) {
            EXPECT_EQ(r.rowTexts(row), before);
        }
        // The counts are fatal because the blocks below read the first event, which must exist.
        ASSERT_EQ(added.count(), c.added);
        ASSERT_EQ(equations.count(), c.equations);
        if (c.added) {
            EXPECT_EQ(added.at(0).at(0).value<short>(), row);
            EXPECT_EQ(added.at(0).at(1).toString(), QStringLiteral("A500"));
            EXPECT_DOUBLE_EQ(added.at(0).at(2).toDouble(), 0.6);
        }
        if (c.equations) {
            EXPECT_EQ(equations.at(0).at(1).toString(), r.t->SepAutomation().GetDiffColName());
            // S_1's prediction less its lab value: 12.5 - 10.0.
            EXPECT_DOUBLE_EQ(equations.at(0).at(2).toDouble(), 2.5);
            EXPECT_EQ(equations.at(0).at(3).toString(), id);
        }
    }
}

// The same missing prediction is drawn in two ways, depending on the acquire mode: as invalid when
// the instrument should have supplied it, and as an empty cell in mode 0, where the user types it.
TEST(SepGridRowRefresh, MissingInstrumentValuesShowAsInvalid)
{
    ReadTable r;
    const short row = r.t->Model().GetRowPosBySampleIdName(QStringLiteral("S_2"));
    r.scribble(row);
    r.t->SepRows().RefreshSampleRow(QStringLiteral("S_2"));
    EXPECT_EQ(r.t.cellAt(row, r.col(r.t->SepAutomation().GetPredictedConcColName())),
              sepString(IDS_SEP_INVALID));
    // The lab value was supplied, so it keeps its number, 10.0 with three decimals, beside the
    // invalid prediction.
    EXPECT_EQ(r.t.cellAt(row, r.col(r.t->SepAutomation().GetLabConcColName())), QStringLiteral("10.000"));
    EXPECT_EQ(r.t.cellAt(row, 1), QStringLiteral("S_2"));
    // Typed by the user, an empty prediction is only empty.
    r.t->SetDataAcquireModeValue(0);
    // Overwritten again, because the first refresh has already put proper texts back and a second
    // one that did nothing could go unnoticed.
    r.scribble(row);
    r.t->SepRows().RefreshSampleRow(QStringLiteral("S_2"));
    EXPECT_EQ(r.t.cellAt(row, r.col(r.t->SepAutomation().GetPredictedConcColName())), QString());
}

TEST(SepGridRowRefresh, ReadCellsStayLockedAndTheExcludeMarkFollowsItsCell)
{
    ReadTable r;
    const QString id = QStringLiteral("S_1");
    const short row = r.t->Model().GetRowPosBySampleIdName(id);
    const short lab = r.col(r.t->SepAutomation().GetLabConcColName());
    const short exclude = r.t->Model().FindColumnByType(PhotoTbl::colExclude)->m_nTablePos;
    const short comments = r.col(r.t->Automation().GetCommentsColName());
    // The lock is set in the model, by sample ID, and not in the grid. The refresh has to carry it
    // over into the cell's style.
    r.t->Model()
        .FindColumnByName(r.t->SepAutomation().GetLabConcColName(), FALSE)
        ->SetCellReadStatus(id, TRUE);
    ASSERT_TRUE(r.t->UserEntry().ToggleExclude(row, exclude));
    EXPECT_EQ(r.t->Model().IsSampleIdExcludeBitOn(id), 1) << "the exclude cell keeps the mark it shows";
    // Clears the check through the grid after the toggle has set the sample's exclude bit, so the
    // refresh starts from a cell changed behind the toggle's back.
    r.t->Grid()->SetCellCheckValue(ROWCOL(row), ROWCOL(exclude), FALSE);
    r.t->SepRows().RefreshSampleRow(id);
    // Lab and comments are in the same row, so the pair shows that the lock belongs to the single
    // cell and not to the whole row.
    EXPECT_TRUE(r.t->Grid()->ComposeStyleRowCol(ROWCOL(row), ROWCOL(lab)).GetReadOnly());
    EXPECT_FALSE(r.t->Grid()->ComposeStyleRowCol(ROWCOL(row), ROWCOL(comments)).GetReadOnly());
    EXPECT_EQ(r.t->Grid()->ComposeStyleRowCol(ROWCOL(row), ROWCOL(exclude)).GetControl(),
              PhotoTbl::kCellCheckBitmap);
}

// With two repeats the second reading of S_1 has its own row, S_1-2. Its prediction and difference
// come back empty, not invalid as for a sample that lacks a prediction, while its own reading of
// 0.700 is drawn. Refreshing it sends no reading event and starts no recalibration.
TEST(SepGridRowRefresh, RepeatRowsShowNoComputedValuesAndLeaveTheSepAlone)
{
    ReadTable r(2);
    const QString repeat = QStringLiteral("S_1-2");
    const short row = r.t->Model().GetRowPosBySampleIdName(repeat);
    ASSERT_GE(row, 1);
    QSignalSpy added(r.t.control, &PhotoTbl::CPhotoTblCtrl::AddedInstrumentData);
    QSignalSpy recalibrated(r.t.control, &PhotoTbl::CPhotoTblCtrl::RecalibratedTable);
    r.scribble(row);
    r.t->SepRows().RefreshSampleRow(repeat);
    EXPECT_EQ(r.t.cellAt(row, r.col(r.t->SepAutomation().GetPredictedConcColName())), QString());
    EXPECT_EQ(r.t.cellAt(row, r.col(r.t->SepAutomation().GetDiffColName())), QString());
    EXPECT_EQ(r.t.cellAt(row, r.col(QStringLiteral("A500"))), QStringLiteral("0.700"));
    EXPECT_EQ(added.count(), 0);
    EXPECT_EQ(recalibrated.count(), 0);
}

// A row put back by undo shows what the same row shows refreshed where it stands, and sends the
// same events: a restored repeat is still a repeat.
TEST(SepGridRowRefresh, ARestoredRowShowsAsTheSameRowRefreshedInPlace)
{
    // Deleting the average takes its repeats along, so rows lists three IDs for one deleted row.
    // Their order matters: the rows are refreshed in it, and the events are later compared as an
    // ordered list with those sent by the undo.
    struct Case {
        const char* what;
        short repeats;
        const char* deleted;
        std::vector<const char*> rows; // the rows that go and come back
    } cases[] = {
        {"a sample", 1, "S_1", {"S_1"}},
        {"an average with its repeats", 2, "S_1-Avg", {"S_1", "S_1-2", "S_1-Avg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReadTable r(c.repeats);
        const short row = r.t->Model().GetRowPosBySampleIdName(QString::fromLatin1(c.deleted));
        ASSERT_GE(row, 1);
        QSignalSpy added(r.t.control, &PhotoTbl::CPhotoTblCtrl::AddedInstrumentData);
        // The refresh in place comes first and sets the standard: its events and the texts it
        // leaves are what the undo has to reproduce.
        for (const char* id : c.rows)
            r.t->SepRows().RefreshSampleRow(QString::fromLatin1(id));
        std::vector<QStringList> shown;
        for (const char* id : c.rows)
            shown.push_back(r.rowTexts(r.t->Model().GetRowPosBySampleIdName(QString::fromLatin1(id))));
        // Each event as "row column value".
        const auto sent = [&added] {
            QStringList list;
            for (const QList<QVariant>& e : added)
                list << QStringLiteral("%1 %2 %3")
                            .arg(e.at(0).toInt())
                            .arg(e.at(1).toString())
                            .arg(e.at(2).toDouble());
            return list;
        };
        const QStringList events = sent();
        ASSERT_TRUE(r.t->RowOperations().DeleteTblRowsWithUndo(row, FALSE));
        // A position below 1 means that the ID is no longer in the table, so the undo really has
        // something to restore.
        ASSERT_LT(r.t->Model().GetRowPosBySampleIdName(QString::fromLatin1(c.deleted)), 1);
        // Drops the events of the refresh, already kept as text, and any from the deletion, which
        // leaves only those of the undo.
        added.clear();
        r.t->RowOperations().UnDeleteRowWithRepeats(row, QString::fromLatin1(c.deleted));
        for (size_t i = 0; i < c.rows.size(); ++i) {
            SCOPED_TRACE(c.rows[i]);
            // The position is looked up afresh for each ID, as the rows have been removed and
            // inserted again since the texts were taken.
            EXPECT_EQ(r.rowTexts(r.t->Model().GetRowPosBySampleIdName(QString::fromLatin1(c.rows[i]))),
                      shown[i]);
        }
        EXPECT_EQ(sent(), events);
    }
}

} // namespace SepGridRowRefreshTesting
