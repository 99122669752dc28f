// The standards table driven by id, as a scripting host drives it: repeated readings and their
// average, spectra whose wavelengths and readings pair up or not, a calibration record that arrives
// as an address instead of a record, and a table painted while a blank's removal is due.
#include "StandardGridTestSupport.h"

#include "Spectro/PhotometricsComponents/PhotoTbl/ExcludeColumn.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/IPhotoTable.h"
#include "Spectro/PhotometricsComponents/PhotoTbl/WavelengthColumn.h"
#include "Spectro/PhotometricsComponents/StandardGrid/IStandardGrid.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <cstdint>
#include <optional>
#include <vector>

using namespace StandardGrid;
using PhotoTbl::CPhotoTblCtrl;
using Platform::Com::Variant;
using StandardGridTest::Table;

namespace StandardGridScriptedHostTesting {

// A method called by id; the arguments in their declared order.
LONG call(Table& t, DISPID id, std::vector<Variant> args)
{
    // Automation takes its arguments last to first, so the list is turned round here. The copies
    // are shallow: the strings and arrays still belong to args, which lives until the call is
    // over.
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS params{reversed.data(), nullptr, UINT(reversed.size()), 0};
    Variant result;
    EXPECT_EQ(t->Invoke(id, DISPATCH_METHOD, &params, &result), S_OK) << id;
    // The type is checked because lVal holds the answer only in a variant of type VT_I4.
    EXPECT_EQ(result.vt, VT_I4) << id;
    return result.lVal;
}

// Sets a property by id. A property put must carry its value as an argument named
// DISPID_PROPERTYPUT; there is no result to fetch.
void put(Table& t, DISPID id, Variant value)
{
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{&value, &named, 1, 1};
    EXPECT_EQ(t->Invoke(id, DISPATCH_PROPERTYPUT, &params, nullptr), S_OK) << id;
}

Variant text(const char* s)
{
    return Variant::fromString(QLatin1String(s));
}

// Sends one standard reading for A500 with the arguments in declared order; only sample and value
// vary.
LONG readById(Table& t, const char* sample, double value)
{
    return call(t, PhotoTbl::DISPID_ADDINSTRUMENTDATA,
                {text("A500"), text(sample), text("S"), Variant::fromDouble(500.0),
                 Variant::fromDouble(value), text("10:00:00"), text("2026-12-14")});
}

// A VARIANT holding a double array.
Variant doubles(const std::vector<double>& values)
{
    Variant v;
    v.vt = VT_ARRAY | VT_R8;
    // The lower bound is 0, so the array index equals the vector index. An empty vector gives an
    // array with no elements, not a missing one.
    v.parray = SafeArrayCreateVector(VT_R8, 0, ULONG(values.size()));
    for (LONG i = 0; i < LONG(values.size()); ++i)
        SafeArrayPutElement(v.parray, &i, &values[size_t(i)]);
    return v;
}

QString cell(const Table& t, int row, const char* column)
{
    return t.cellAt(row, t->Model().GetColumnTblPos(QLatin1String(column)));
}

} // namespace StandardGridScriptedHostTesting

using namespace StandardGridScriptedHostTesting;

// The repeat set built purely through Invoke. An invalid third reading still closes the set: the
// average row appears with its comment, but shows the invalid mark and fires no event.
TEST(StandardGridScriptedHost, ThreeRepeatsReadByIdGiveTheirAverageAndOneEvent)
{
    struct Case {
        const char* name;
        double third;        // the third reading
        const char* average; // what the average row shows
        int events;          // AddedInstrumentData
    } cases[] = {
        {"three valid readings", 0.120, "0.110", 1},
        {"an invalid third reading", DBL_MAX, "*****", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        t.addWavelength(QStringLiteral("A500"));
        // Set by id and read back through the C++ interface, which shows that both reach the same
        // value.
        put(t, DISPID_STD_REPEATCOUNT, Variant::fromLong(3));
        ASSERT_EQ(t->OwnAutomation().GetRepeatCount(), 3);
        EXPECT_EQ(call(t, PhotoTbl::DISPID_ADDROW, {text("Std_1")}), 0);
        QSignalSpy added(t.control, &CPhotoTblCtrl::AddedInstrumentData);
        for (double v : {0.100, 0.110, c.third})
            EXPECT_EQ(readById(t, "Std_1", v), 0);
        const char* ids[] = {"Std_1", "Std_1-2", "Std_1-3", "Std_1-Avg"};
        for (int row = 1; row <= 4; ++row) {
            SCOPED_TRACE(row);
            EXPECT_EQ(t.cellAt(row, 1), QLatin1String(ids[row - 1]));
            // Row 4 is the average and is not of the repeat type.
            if (row < 4) {
                EXPECT_EQ(cell(t, row, "Type"), QStringLiteral("Std-Repeat"));
            }
        }
        EXPECT_EQ(cell(t, 4, "A500"), QLatin1String(c.average));
        EXPECT_EQ(cell(t, 4, "Comments"), QStringLiteral("Avg of preceding 3 Samples"));
        ASSERT_EQ(added.count(), c.events);
        if (c.events) {
            // The one event carries the row of the average, not that of a repeat.
            EXPECT_EQ(added.at(0).at(0).toInt(), 4);
        }
        // A shown ID again by id: refused, nothing changes.
        EXPECT_EQ(call(t, PhotoTbl::DISPID_ADDROW, {text("Std_1")}), 1);
        EXPECT_EQ(t->Model().GetRowPosBySampleIdName(QStringLiteral("Std_1")), 1);
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

// The call itself succeeds and the refusal is in its answer, 1. No signal may fire, no calibration
// may appear, and the double behind the address must keep its value.
TEST(StandardGridScriptedHost, ACalibrationRecordByAddressIsRefusedAndChangesNothing)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addCurveWavelength(QStringLiteral("A500"));
    QSignalSpy added(t.control, &CPhotoTblCtrl::AddedCalCurveParams);
    QSignalSpy history(t.control, &CPhotoTblCtrl::HistoryUpdate);
    // Taken before the call, so the test does not depend on what a new table answers.
    const BOOL before = t->OwnAutomation().HaveCalibrationData();
    // A real double's address: read as a whole record it would be read far past its end.
    double single = 2.0;
    Variant address;
    address.vt = VT_BYREF | VT_R8;
    address.pdblVal = &single;
    EXPECT_EQ(call(t, PhotoTbl::DISPID_ADDCALCCURVEPARAMS, {address}), 1);
    address.vt = VT_EMPTY; // the double is not ours to free
    EXPECT_EQ(single, 2.0);
    EXPECT_EQ(added.count(), 0);
    EXPECT_EQ(history.count(), 0);
    EXPECT_EQ(t->OwnAutomation().HaveCalibrationData(), before);
    EXPECT_FALSE(t->Calibration().IsSinglePointCalibration());
    EXPECT_TRUE(messages.messages().isEmpty());
}

// A spectrum comes as two arrays matched by position. In the paired case the readings 0.1, 0.7 and
// 0.3 belong to 600, 500 and 400, and the maximum is 0.7. The uneven cases also hold 0.7 among
// their first two readings, so evaluating just the part that pairs up would show it and fail.
TEST(StandardGridScriptedHost, ASpectrumGivesItsEvaluationOnlyWhenItsWavelengthsAndReadingsPairUp)
{
    struct Case {
        const char* what;
        std::optional<std::vector<double>> x; // nullopt: a single wavelength
        std::vector<double> y;
        bool valid; // the maximum 0.7 shown, else "*****"
    } cases[] = {
        {"equal lengths", std::vector<double>{600.0, 500.0, 400.0}, {0.1, 0.7, 0.3}, true},
        {"more wavelengths than readings", std::vector<double>{600.0, 500.0, 400.0}, {0.1, 0.7}, false},
        {"more readings than wavelengths", std::vector<double>{600.0, 500.0}, {0.1, 0.7, 0.3}, false},
        {"empty arrays", std::vector<double>{}, {}, false},
        {"a wavelength where a spectrum belongs", std::nullopt, {0.1, 0.7, 0.3}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TevUtil::ScopedRecordingMessages messages;
        Table t;
        ASSERT_EQ(t->Automation().AddWavelengthColumn(QStringLiteral("Peak"), TRUE, QString()), 0);
        // The range 400 to 600 covers all the wavelengths in the cases, so none is lost to the
        // limits.
        ASSERT_EQ(t->Automation().AddWavelengthColParams(QStringLiteral("Peak"), 1, 0, 400.0, 600.0), 0);
        // The evaluation type is set on the column node itself, hence the cast to its concrete
        // class.
        auto* column = dynamic_cast<PhotoTbl::CWavelengthColNode*>(
            t->Model().FindColumnByName(QStringLiteral("Peak"), FALSE));
        ASSERT_NE(column, nullptr);
        column->SetEvaluationType(PhotoTbl::CWavelengthColNode::evalMaximum);
        ASSERT_EQ(t->Automation().AddRow(QStringLiteral("Std_1")), 0);
        // The answer is 0 even for arrays that do not match; the refusal shows only in the cell.
        EXPECT_EQ(
            call(t, PhotoTbl::DISPID_ADDINSTRUMENTDATA,
                 {text("Peak"), text("Std_1"), text("S"), c.x ? doubles(*c.x) : Variant::fromDouble(500.0),
                  doubles(c.y), text("10:00:00"), text("2026-12-14")}),
            0);
        // Formatted with the table's own digit setting, so the expected text follows that setting.
        EXPECT_EQ(cell(t, 1, "Peak"), c.valid
                                          ? PhotoTbl::FormatNumber(0.7, t->Automation().GetDigitFormatValue())
                                          : QStringLiteral("*****"));
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

// The removal of an excluded blank waits in the event queue. Painting in the meantime must neither
// carry it out nor fire a signal; only delivering the queued call may change the values.
TEST(StandardGridScriptedHost, ATablePaintedWhileABlankIsDueChangesNothingUntilTheBlankIsApplied)
{
    TevUtil::ScopedRecordingMessages messages;
    Table t;
    t.addCurveWavelength(QStringLiteral("A500"));
    t->TitledAutomation().SetMeasuringMode(PhotoTbl::modeAbsorbance);
    t->Automation().DoBlanks(1);
    for (const char* id : {"Std_1", "Blank1", "Std_2"})
        ASSERT_EQ(call(t, PhotoTbl::DISPID_ADDROW, {text(id)}), 0);
    // The order matters: Std_2 is read after the blank, so it is shown as 0.250 - 0.050 = 0.200.
    const std::pair<const char*, double> readings[] = {{"Std_1", 0.300}, {"Blank1", 0.050}, {"Std_2", 0.250}};
    for (const auto& [id, value] : readings)
        ASSERT_EQ(call(t, PhotoTbl::DISPID_ADDINSTRUMENTDATA,
                       {text("A500"), text(id), text(id[0] == 'B' ? "B" : "S"), Variant::fromDouble(500.0),
                        Variant::fromDouble(value), text("10:00:00"), text("2026-12-14")}),
                  0);
    ASSERT_EQ(cell(t, 3, "A500"), QStringLiteral("0.200"));
    // The blank excluded and the digits changed: its removal is due, not done yet.
    auto* exclude = t->Model().FindColumnByType(PhotoTbl::colExclude);
    ASSERT_NE(exclude, nullptr);
    auto* mark = dynamic_cast<PhotoTbl::CExcludeData*>(exclude->FindCell(QStringLiteral("Blank1")));
    ASSERT_NE(mark, nullptr);
    // Set directly in the cell's data, not by an edit in the grid, so that the test controls when
    // the table takes notice.
    mark->m_nMark = 1;
    t->Placement().UpdateColumnsToDigitFormat(3);
    // Attached once the removal is due, so a signal before the queue is run can only come from
    // resizing or painting.
    QSignalSpy recalibrated(t.control, &CPhotoTblCtrl::RecalibratedTable);
    QSignalSpy curve(t.control, &CPhotoTblCtrl::CalCurveData);
    t->resize(760, 300);
    // Grabbing paints the table into an image at once, without a visible window.
    const QImage painted = t->grab().toImage();
    ASSERT_FALSE(painted.isNull());
    EXPECT_EQ(cell(t, 3, "A500"), QStringLiteral("0.200")) << "painting applied the blank";
    // Counts cannot be negative, so a sum of 0 means that neither signal fired.
    EXPECT_EQ(recalibrated.count() + curve.count(), 0);
    // Delivers queued calls only, for all receivers, and this is when the blank's removal runs.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    // With the blank gone Std_2 shows its reading as sent: 0.200 + 0.050 = 0.250.
    EXPECT_EQ(cell(t, 3, "A500"), QStringLiteral("0.250"));
    EXPECT_TRUE(messages.messages().isEmpty());
}
