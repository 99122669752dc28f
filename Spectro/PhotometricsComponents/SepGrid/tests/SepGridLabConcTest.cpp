// Laboratory values typed by the keyboard: a read sample's repeat rows and average share the value,
// and the curve column's value of the row goes out as curve data.
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"
#include "Spectro/PhotometricsComponents/SepGrid/tests/SepGridTestSupport.h"
#include "Testing/Wait.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

using namespace SepGrid;
using namespace SepGridTest;
using Platform::Com::Variant;
using TevGrid::ROWCOL;

namespace SepGridLabConcTesting {

// A shown set of two, read from the instrument (each sample `repeats` times), the second sample's
// prediction written by the host.
struct ReadSet : RecordedTable {
    // The checks are EXPECT because ASSERT returns from its function, which a constructor does not
    // allow. A failed setup therefore does not stop the test, and its later checks may fail as a
    // consequence.
    explicit ReadSet(short repeats)
    {
        EXPECT_EQ(t->Automation().AddWavelengthColumn(QStringLiteral("A500"), TRUE, QString()), 0);
        EXPECT_EQ(t->SepAutomation().AddCalibrationColumn(QStringLiteral("A500"), TRUE, QString()), 1);
        if (auto* column = dynamic_cast<PhotoTbl::CWavelengthColNode*>(
                t->Model().FindColumnByName(QStringLiteral("A500"), FALSE)))
            column->m_nRangeKind = 0;
        readTwoSamples(t, 2, repeats);
        // With several readings the prediction belongs on the average row, S_1-Avg. With a single
        // reading the tests use the sample's own row, S_1, in its place.
        average = repeats > 1 ? QStringLiteral("S_1-Avg") : QStringLiteral("S_1");
        // The differences the tests expect for S_1 start from this 12.5: a laboratory value of 10
        // leaves 2.5, and 11 leaves 1.5.
        EXPECT_EQ(t->Automation().AddData(sepString(IDS_SEP_PREDICTED), average, Variant::fromDouble(12.5)),
                  0);
        t->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(t.control));
    }
    ~ReadSet() { t->hide(); }
    // The column's position is looked up by its name at each call, so the tests depend on no fixed
    // column order.
    short lab() const { return t->Model().GetColumnTblPos(t->SepAutomation().GetLabConcColName()); }
    short difference() const { return t->Model().GetColumnTblPos(t->SepAutomation().GetDiffColName()); }
    // The text typed into the cell key by key, Return ending the edit.
    void typeInto(short row, short col, const QString& text)
    {
        // The grid needs the focus before the first key. A failed ASSERT here or below leaves only
        // this function; the calling test goes on.
        t->Grid()->setFocus();
        ASSERT_TRUE(t->Grid()->SetCurrentCellView(ROWCOL(row), ROWCOL(col)));
        // For "10" the grid gets the 1, which opens the editor with that digit in it, and the
        // editor then gets the 0. Sending the whole text to the editor would enter the first
        // character twice.
        QTest::keyClick(t->Grid(), text.at(0).toLatin1());
        ASSERT_TRUE(Testing::waitFor([] { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }));
        QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    QString average;
};

TEST(SepGridLabConc, ATypedValueReachesTheSamplesRepeatRowsAndAverage)
{
    ReadSet s(2);
    const short first = s.t->Model().GetRowPosBySampleIdName(QStringLiteral("S_1"));
    const short avg = s.t->Model().GetRowPosBySampleIdName(s.average);
    ASSERT_GE(first, 1);
    // Two readings make three rows in sequence: S_1, S_1-2 and S_1-Avg. The loops below rely on
    // the rows from first to avg all belonging to this one sample.
    ASSERT_EQ(avg, first + 2);
    // The spy starts after the set is built, so signals raised by the setup are not counted.
    QSignalSpy recalibrated(s.t.control, &PhotoTbl::CPhotoTblCtrl::RecalibratedTable);
    s.typeInto(first, s.lab(), QStringLiteral("10"));
    EXPECT_TRUE(s.messages.messages().isEmpty());
    for (short row = first; row <= avg; ++row)
        EXPECT_EQ(s.t.cellAt(row, s.lab()), QStringLiteral("10.000")) << "row " << row;
    // Predicted minus laboratory: 12.5 - 10 = 2.5. Only the laboratory value was typed, so the
    // difference must have been worked out again.
    EXPECT_EQ(s.t.cellAt(avg, s.difference()), QStringLiteral("2.500")) << "the average's difference follows";
    EXPECT_GE(recalibrated.count(), 1);
    // A change of the value again reaches every row of the sample.
    s.typeInto(first + 1, s.lab(), QStringLiteral("11"));
    for (short row = first; row <= avg; ++row)
        EXPECT_EQ(s.t.cellAt(row, s.lab()), QStringLiteral("11.000")) << "row " << row;
    EXPECT_EQ(s.t.cellAt(avg, s.difference()), QStringLiteral("1.500"));
}

TEST(SepGridLabConc, TheCurveColumnsValueGoesOutAsCurveData)
{
    // The typed value is the same in both cases. Only the curve column's name decides whether a
    // signal goes out, and an empty name means none.
    struct Case {
        const char* what;
        const char* curve; // the curve column's name
        int sent;
    } cases[] = {{"the reading of the curve column", "A500", 1}, {"no curve column", "", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // One reading per sample gives no average row, so S_1 holds the reading, the prediction
        // and the typed value.
        ReadSet s(1);
        s.t->SetCurveColumnName(QString::fromLatin1(c.curve));
        const short row = s.t->Model().GetRowPosBySampleIdName(QStringLiteral("S_1"));
        QSignalSpy curve(s.t.control, &PhotoTbl::CPhotoTblCtrl::CalCurveData);
        s.typeInto(row, s.lab(), QStringLiteral("10"));
        EXPECT_EQ(s.t.cellAt(row, s.lab()), QStringLiteral("10.000"));
        // An ASSERT, because at(0) below is valid only if a signal was recorded.
        ASSERT_EQ(curve.count(), c.sent);
        if (c.sent) {
            // The signal carries the row, the curve column's name and that column's reading in the
            // row, 0.6. It does not carry the laboratory value just typed.
            EXPECT_EQ(curve.at(0).at(0).value<short>(), row);
            EXPECT_EQ(curve.at(0).at(1).toString(), QStringLiteral("A500"));
            EXPECT_DOUBLE_EQ(curve.at(0).at(2).toDouble(), 0.6);
        }
    }
}

// Both samples read three times with their repeats shown, the host's predictions on the averages
// and the laboratory values typed: the averages carry the differences and the result row the SEP.
TEST(SepGridLabConc, ACompleteSetWithItsRepeatsShown)
{
    ReadSet s(3);
    // The set counts as complete once both samples are read. The second prediction and both
    // laboratory values are still to come, and the cells must accept them in this state.
    ASSERT_TRUE(s.t->IsSepCalcComplete());
    // The constructor wrote only the prediction of S_1-Avg, so the one for S_2-Avg is added here.
    ASSERT_EQ(s.t->Automation().AddData(sepString(IDS_SEP_PREDICTED), QStringLiteral("S_2-Avg"),
                                        Variant::fromDouble(9.0)),
              0);
    // The two arrays and firstRows run in parallel: index 0 is S_1 and index 1 is S_2.
    const double predicted[] = {12.5, 9.0};
    const double laboratory[] = {10.0, 10.5};
    const char* firstRows[] = {"S_1", "S_2"};
    // Typing into the first row of each sample is enough, since the value spreads to the repeats
    // and the average. The row is looked up again for each sample instead of being kept across
    // edits.
    for (int i = 0; i < 2; ++i)
        s.typeInto(s.t->Model().GetRowPosBySampleIdName(QString::fromLatin1(firstRows[i])), s.lab(),
                   QString::number(laboratory[i]));
    EXPECT_TRUE(s.messages.messages().isEmpty());
    // d1 = 12.5 - 10 = 2.5 and d2 = 9 - 10.5 = -1.5, so the mean is 0.5 and each difference lies 2
    // away from it.
    const double d1 = predicted[0] - laboratory[0], d2 = predicted[1] - laboratory[1];
    const double mean = (d1 + d2) / 2;
    // The standard deviation of the differences divides by n - 1, which is 1 for two samples and
    // so does not appear. Here it is the root of 4 + 4, about 2.828. A third sample would need the
    // division written out.
    const double sep = std::sqrt((d1 - mean) * (d1 - mean) + (d2 - mean) * (d2 - mean));
    // The expected texts are formatted with the table's own number of places, so the comparison
    // holds whatever that setting is.
    const int places = s.t->DigitFormat();
    EXPECT_EQ(s.t.cellAt(s.t->Model().GetRowPosBySampleIdName(QStringLiteral("S_1-Avg")), s.difference()),
              PhotoTbl::FormatNumber(d1, places));
    EXPECT_EQ(s.t.cellAt(s.t->Model().GetRowPosBySampleIdName(QStringLiteral("S_2-Avg")), s.difference()),
              PhotoTbl::FormatNumber(d2, places));
    EXPECT_EQ(s.t.cellAt(s.t->Model().GetRowPosBySampleIdName(sepString(IDS_SEP_RESULT_ID)), s.difference()),
              PhotoTbl::FormatNumber(sep, places));
    // Every repeat row is shown.
    for (const char* id : {"S_1-2", "S_1-3", "S_2-2", "S_2-3"})
        EXPECT_FALSE(
            s.t->Grid()->IsRowHidden(ROWCOL(s.t->Model().GetRowPosBySampleIdName(QString::fromLatin1(id)))))
            << id;
    // The picture is written only when the environment variable names a folder; a normal run skips
    // this block and checks nothing in it.
    if (const QByteArray where = qgetenv("ORVEXA_SCREENSHOTS"); !where.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(where));
        s.t->resize(940, 330);
        s.t->grab().save(
            QDir(QString::fromLocal8Bit(where)).filePath(QStringLiteral("sepgrid-repeats-shown.png")));
    }
}

} // namespace SepGridLabConcTesting
