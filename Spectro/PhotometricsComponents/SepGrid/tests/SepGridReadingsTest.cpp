// Readings the host hands in: what a spectrum gives, what is refused before anything changes, and
// when the table asks the host for a recalibration.
#include "Platform/Com/Automation.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/SepGrid/SepGridStrings.h"
#include "Spectro/PhotometricsComponents/SepGrid/tests/SepGridTestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <cfloat>
#include <functional>
#include <new>
#include <optional>

using namespace SepGrid;
using namespace SepGridTest;
using Platform::Com::Variant;
using TevGrid::ROWCOL;

namespace SepGridReadingsTesting {

// Adds the column A500 and returns its node, looked up again by name. With point set, m_nRangeKind
// becomes 0 and the tests hand in single doubles through readPoint; otherwise the column keeps its
// range kind and is given arrays. Fatal assertions need a void function, so a failure here only
// records itself and the result may be null: check it before dereferencing.
PhotoTbl::CWavelengthColNode* addWavelength(Table& t, bool point)
{
    EXPECT_EQ(t->Automation().AddWavelengthColumn(QStringLiteral("A500"), TRUE, QString()), 0);
    auto* column = dynamic_cast<PhotoTbl::CWavelengthColNode*>(
        t->Model().FindColumnByName(QStringLiteral("A500"), FALSE));
    EXPECT_NE(column, nullptr);
    if (column && point)
        column->m_nRangeKind = 0;
    return column;
}

// Hands in one reading with a fixed instrument, time and date, so that column, sample and values
// are all that differ between calls. The result is passed on unchecked: 0 means accepted, and the
// refusal test expects anything else.
LONG read(Table& t, const QString& column, const QString& id, const VARIANT& x, const VARIANT& y)
{
    return t->Automation().AddInstrumentData(column, id, QStringLiteral("S"), x, y,
                                             QStringLiteral("10:00:00"), QStringLiteral("2026-12-14"));
}

// The wavelength is fixed at 500.0, so this suits a column made by addWavelength with point set to
// true.
LONG readPoint(Table& t, const QString& id, double value)
{
    return read(t, QStringLiteral("A500"), id, Variant::fromDouble(500.0), Variant::fromDouble(value));
}

// A VARIANT holding a double array.
Variant doubles(const std::vector<double>& values)
{
    Variant v;
    v.vt = VT_ARRAY | VT_R8;
    // The lower bound is 0, so i serves both the array and the vector. An empty vector still gives
    // an array, one of length zero, which is what the "empty arrays" case needs.
    v.parray = SafeArrayCreateVector(VT_R8, 0, ULONG(values.size()));
    for (LONG i = 0; i < LONG(values.size()); ++i)
        SafeArrayPutElement(v.parray, &i, &values[size_t(i)]);
    return v;
}

// Every cell of the grid, the header row and column included.
QStringList cells(const Table& t)
{
    QStringList out;
    // Row by row in a fixed order, so two snapshots compare cell by cell, and an added row or
    // column shows up as a different length.
    for (ROWCOL r = 0; r <= t->Grid()->GetRowCount(); ++r)
        for (ROWCOL c = 0; c <= t->Grid()->GetColCount(); ++c)
            out << t.cellAt(int(r), int(c));
    return out;
}

// A spectrum that can't be evaluated is not an error to the host: the call still answers 0 and no
// message appears, only the cell shows the invalid text. With the maximum as evaluation, the
// readings 0.1, 0.7 and 0.3 give 0.7.
TEST(SepGridReadings, ASpectrumGivesItsEvaluationOrNoReading)
{
    struct Case {
        const char* what;
        std::optional<std::vector<double>> x; // nullopt: a single double
        std::vector<double> y;
        const char* shown; // nullptr: the formatted maximum 0.7
    } cases[] = {
        {"equal lengths", std::vector<double>{600.0, 500.0, 400.0}, {0.1, 0.7, 0.3}, nullptr},
        {"more wavelengths than readings", std::vector<double>{600.0, 500.0, 400.0}, {0.1, 0.7}, "*****"},
        {"more readings than wavelengths", std::vector<double>{600.0, 500.0}, {0.1, 0.7, 0.3}, "*****"},
        {"empty arrays", std::vector<double>{}, {}, "*****"},
        {"a wavelength where a spectrum belongs", std::nullopt, {0.1, 0.7, 0.3}, "*****"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordedTable r;
        auto& t = r.t;
        PhotoTbl::CWavelengthColNode* column = addWavelength(t, false);
        ASSERT_NE(column, nullptr);
        column->SetEvaluationType(PhotoTbl::CWavelengthColNode::evalMaximum);
        t->SetSepSamplesCnt(3);
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S_1")), 0);
        // Without x the case passes the plain double 500.0 next to an array of readings, so the
        // two arguments differ in type and not just in length.
        const Variant x = c.x ? doubles(*c.x) : Variant::fromDouble(500.0);
        EXPECT_EQ(read(t, QStringLiteral("A500"), QStringLiteral("S_1"), x, doubles(c.y)), 0);
        // A non-null shown only selects the invalid text, which itself comes from sepString. The
        // valid result is formatted with the table's own digit format, so the expectation follows
        // that setting.
        const QString expected =
            c.shown ? sepString(IDS_SEP_INVALID) : PhotoTbl::FormatNumber(0.7, t->DigitFormat());
        EXPECT_EQ(t.cellAt(1, column->m_nTablePos), expected);
        EXPECT_TRUE(r.messages.messages().isEmpty());
    }
}

// Each pair has at least one name that the table doesn't hold, including a near miss and empty
// names. The refusal must come before any state changes, so cells, measured flag, modified flag,
// events and messages are all checked.
TEST(SepGridReadings, AnUnknownColumnOrSampleChangesNothing)
{
    struct Case {
        const char* column;
        const char* sample;
    } cases[] = {
        {"A600", "S_1"}, {"a500x", "S_1"}, {"A500", "S_9"}, {"A500", ""}, {"", "S_1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " / " + c.sample);
        RecordedTable r;
        auto& t = r.t;
        addWavelength(t, true);
        t->SetSepSamplesCnt(3);
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S_1")), 0);
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S_2")), 0);
        // One accepted reading gives the snapshot a measured value that a wrongly stored 0.9 could
        // overwrite.
        ASSERT_EQ(readPoint(t, QStringLiteral("S_1"), 0.5), 0);
        const QStringList before = cells(t);
        const BOOL measured = t->Automation().HaveMeasuredData();
        // The flag is cleared and the spies are attached only after the set-up, so whatever they
        // show comes from the refused reading alone.
        t->SetModifiedFlag(false);
        QSignalSpy added(t.control, &PhotoTbl::CPhotoTblCtrl::AddedInstrumentData);
        QSignalSpy equations(t.control, &PhotoTbl::CPhotoTblCtrl::EquationData);
        EXPECT_NE(read(t, QString::fromLatin1(c.column), QString::fromLatin1(c.sample),
                       Variant::fromDouble(500.0), Variant::fromDouble(0.9)),
                  0);
        EXPECT_EQ(cells(t), before);
        EXPECT_EQ(t->Automation().HaveMeasuredData(), measured);
        EXPECT_FALSE(t->IsModified());
        EXPECT_EQ(added.count() + equations.count(), 0);
        EXPECT_TRUE(r.messages.messages().isEmpty());
    }
}

// The request is cleared after every reading here, so each case shows which readings raise it.
TEST(SepGridReadings, CompleteRepeatsAndTheClosedSetAskForARecalibration)
{
    // The raised list needs one entry per reading: samples times repeats, such as 2 x 2 = 4.
    // Without repeats only the third of three samples raises the request; with them, each reading
    // does, as the single wavelength column makes one reading a whole repeat.
    struct Case {
        const char* what;
        short samples;
        short repeats;
        std::vector<bool> raised; // after each reading, S_1's first
    } cases[] = {
        {"no repeats: the set's last reading", 3, 1, {false, false, true}},
        {"repeats: every complete repeat", 2, 2, {true, true, true, true}},
        {"one sample with three repeats", 1, 3, {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordedTable r;
        auto& t = r.t;
        addWavelength(t, true);
        t->SetSepSamplesCnt(c.samples);
        t->SepAutomation().SetRepeatCount(c.repeats);
        const int readsPerSample = c.repeats > 1 ? c.repeats : 1;
        // Counts on across the samples and is not reset: with two repeats, the first reading of
        // S_2 has index 2.
        size_t reading = 0;
        for (int s = 1; s <= c.samples; ++s) {
            const QString id = QStringLiteral("S_%1").arg(s);
            ASSERT_EQ(t->Automation().AddRow(id), 0);
            for (int k = 1; k <= readsPerSample; ++k, ++reading) {
                // Stops before raised is indexed past its end; the count check after the loops
                // catches a list that is too long.
                ASSERT_LT(reading, c.raised.size());
                t->SetRecalibrationPending(FALSE);
                // Repeats are handed in under the same plain sample ID. The values differ from
                // reading to reading, for example 0.21 for sample 2, reading 1.
                ASSERT_EQ(readPoint(t, id, 0.1 * s + 0.01 * k), 0);
                EXPECT_EQ(bool(t->IsRecalibrationPending()), c.raised[reading])
                    << "sample " << s << " reading " << k;
            }
        }
        EXPECT_EQ(reading, c.raised.size());
        EXPECT_TRUE(t->IsSepCalcComplete());
    }
}

// No reading is handed in here, so the request can come only from the key press. It depends on
// whether the listed samples have reached the count of two.
TEST(SepGridReadings, DownOnAFullSetAsksForARecalibration)
{
    struct Case {
        const char* what;
        QStringList rows;
        bool raised;
    } cases[] = {
        {"room for another sample", {QStringLiteral("S_1")}, false},
        {"every sample listed", {QStringLiteral("S_1"), QStringLiteral("S_2")}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordedTable r;
        auto& t = r.t;
        addWavelength(t, true);
        ASSERT_EQ(t->SepAutomation().AddCalibrationColumn(QStringLiteral("A500"), TRUE, QString()), 1);
        t->SetSepSamplesCnt(2);
        for (const QString& id : c.rows)
            ASSERT_EQ(t->Automation().AddRow(id), 0);
        t->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(t.control));
        t->SetRecalibrationPending(FALSE);
        t->Grid()->setFocus();
        // Both cases press Down from row 1. With two samples listed that is not the last row, so a
        // full set is what matters, not where the cursor stands.
        ASSERT_TRUE(t->Grid()->SetCurrentCellView(1, 1));
        QTest::keyClick(t->Grid(), Qt::Key_Down);
        EXPECT_EQ(bool(t->IsRecalibrationPending()), c.raised);
        t->hide();
    }
}

// A table that runs out of memory in the step a case arms.
class ScarceTable : public CSepGridCtrl {
public:
    enum class Step { none, history, exclusion };
    Step armed = Step::none;

    // Swaps in the two failing parts at construction, before OnCreate runs. With armed at none
    // they pass each call on to their base classes, so the table works as usual until a test arms
    // a step.
    ScarceTable()
    {
        Parts().equations = std::make_unique<ScarceSep>(*this);
        SetHistory(std::make_unique<Lines>(*this, Kind()));
    }

private:
    class Lines : public PhotoTbl::CTitledTableHistory {
    public:
        Lines(ScarceTable& table, const PhotoTbl::TitledTableKind& kind)
            : CTitledTableHistory(table, kind.text, kind.history), m_scarce(table)
        {
        }
        void AddRowHistory(const QString& sampleId, int kind) override
        {
            // Throws before the base class is called, so the failed step leaves no history line
            // behind.
            if (m_scarce.armed == Step::history)
                throw std::bad_alloc();
            CTitledTableHistory::AddRowHistory(sampleId, kind);
        }

    private:
        ScarceTable& m_scarce;
    };
    class ScarceSep : public CSepCalculation {
    public:
        explicit ScarceSep(ScarceTable& table) : CSepCalculation(table), m_scarce(table) {}
        void SendExcludedSampleIDToClient(const QString& sampleId, BOOL excluded) override
        {
            // Fails ahead of the base call, so the client is not told of an exclusion that broke
            // off.
            if (m_scarce.armed == Step::exclusion)
                throw std::bad_alloc();
            CSepCalculation::SendExcludedSampleIDToClient(sampleId, excluded);
        }

    private:
        ScarceTable& m_scarce;
    };
};

TEST(SepGridReadings, AnOperationThatRunsOutOfMemoryNamesItselfAndAnswersNeutrally)
{
    // The third case arms nothing: an empty ID alone makes DeleteRowHelper answer FALSE and name
    // itself. GetUserEdit's result is not looked at, so its case returns TRUE itself and the
    // message is the real check.
    struct Case {
        const char* what;
        ScarceTable::Step armed;
        std::function<BOOL(CSepGridCtrl&)> run;
        BOOL answer;
        const char* message;
    } cases[] = {
        {"deleting a row", ScarceTable::Step::history,
         [](CSepGridCtrl& t) { return t.RowOperations().DeleteTblRows(1, TRUE, TRUE, 0); }, FALSE,
         "SepGridCtl: DeleteTblRows()."},
        {"excluding a sample", ScarceTable::Step::exclusion,
         [](CSepGridCtrl& t) {
             t.UserEntry().GetUserEdit(1, t.Model().FindColumnByType(PhotoTbl::colExclude)->m_nTablePos,
                                       QStringLiteral("1"), DBL_MAX);
             return TRUE;
         },
         TRUE, "SepGridCtl: GetUserEdit()."},
        {"deleting a sample without an ID", ScarceTable::Step::none,
         [](CSepGridCtrl& t) { return t.RowOperations().DeleteRowHelper(QString()); }, FALSE,
         "SepGridCtl:DeleteRowHelper()."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TevUtil::ScopedRecordingMessages messages;
        auto* t = new ScarceTable;
        // The table is reference counted: this reference keeps it alive through the case, and the
        // Release at the end gives it up.
        t->AddRef();
        t->resize(760, 300);
        ASSERT_EQ(t->OnCreate(), 0);
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S_1")), 0);
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("S_2")), 0);
        // Armed only once both rows are in, so the set-up can't run into the failing step.
        t->armed = c.armed;
        EXPECT_EQ(c.run(*t), c.answer);
        // Exactly one message, so a failure must not be reported again on its way out. The check
        // is fatal because the next line reads the first entry.
        ASSERT_EQ(messages.messages().size(), 1);
        EXPECT_TRUE(messages.messages().at(0).text.contains(QString::fromLatin1(c.message)))
            << messages.messages().at(0).text.toStdString();
        // The other sample is untouched.
        EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QStringLiteral("S_2")), 2);
        // Disarmed before the release, so that nothing done while the table goes away can throw.
        t->armed = ScarceTable::Step::none;
        t->Release();
    }
}

} // namespace SepGridReadingsTesting
