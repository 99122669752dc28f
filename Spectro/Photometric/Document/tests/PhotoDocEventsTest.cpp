// The photometric document's answers to the events of its real tables and curves: the event map, the
// modified state, the standard blank's copy, the statistics columns, the SEP predictions, the sample
// graph, the graphs' settings and the panes a calibration type needs.
#include "Spectro/Photometric/Document/tests/PhotoDocReadingFixture.h"

#include "Common/TevUtil/IntlDateTime.h"
#include "Common/TevUtil/VariantArchive.h"
#include "Spectro/Photometric/Controls/CurveView.h"
#include "Spectro/Photometric/Document/LineAttributes.h"
#include "Spectro/Photometric/Document/PhotoCalibration.h"
#include "Spectro/Photometric/Document/PhotoDocEvents.h"
#include "Spectro/Photometric/Document/PhotoDocFiles.h"
#include "Spectro/Photometric/Document/PhotoGraphs.h"
#include "Spectro/Photometric/Document/PhotoHostedControls.h"
#include "Spectro/Photometric/Document/PhotoPanes.h"
#include "Spectro/Photometric/Method/ArithData.h"
#include "Spectro/Photometric/Method/DataCalcData.h"
#include "Spectro/Photometric/Method/EquationsData.h"
#include "Spectro/Photometric/Method/FilePropSheet.h"
#include "Spectro/Photometric/Method/FileProperties.h"
#include "Spectro/Photometric/Method/PhotoManipSheet.h"

#include <QDir>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace Photometric;

constexpr UINT kStd = IDC_STANDARD_TABLE, kCurve = IDC_CALIBRATION_CURVE, kSample = IDC_SAMPLE_TABLE,
               kGraph = IDC_SAMPLE_GRAPH, kSep = IDC_SEP_TABLE;

Platform::Com::Variant number(double v)
{
    return Platform::Com::Variant::fromDouble(v);
}

// The values as expected, each within the tables' three decimals.
testing::AssertionResult nearValues(const std::vector<double>& got, const std::vector<double>& expected)
{
    bool same = got.size() == expected.size();
    for (size_t i = 0; same && i < got.size(); ++i)
        same = std::abs(got[i] - expected[i]) < 1e-3;
    if (same)
        return testing::AssertionSuccess();
    auto failure = testing::AssertionFailure() << "got";
    for (double v : got)
        failure << " " << v;
    return failure;
}

class PhotoDocEventsTest : public PhotoDocTesting::PhotoDocReadingTest {
protected:
    // A multi point method on the curve column WL500, applied to the tables (which report their
    // calibration settings to the document through their events).
    CPhotoDoc* standardCurveDocument()
    {
        CPhotoDoc* doc = makeDocument({500.0});
        CCalibrationData& record = doc->GetMethodSheet()->GetCalibrationData();
        record.FormulaKind = 0;
        record.WavelengthNames = QStringList{QStringLiteral("WL500")};
        record.WavelengthExpression = record.ColumnName = QStringLiteral("WL500");
        record.Unit = QStringLiteral("mg/l");
        doc->GetMethodSheet()->SetCalibrationType(CCalibrationData::MultiPoint);
        EXPECT_TRUE(doc->ApplyMethodToStandardTables());
        EXPECT_TRUE(doc->ApplyMethodToSampleTable());
        return doc;
    }
    // A document with its controls and no method applied: no table has calibration data.
    CPhotoDoc* bareDocument()
    {
        auto doc = std::make_unique<CPhotoDoc>();
        EXPECT_TRUE(doc->Controls().CreateStandardTableControls(views[0]));
        EXPECT_TRUE(doc->Controls().CreateCurve(views[1]));
        EXPECT_TRUE(doc->Controls().CreateSampleTable(views[2]));
        EXPECT_TRUE(doc->Controls().CreateSepGrid(views[2]));
        doc->GetSepGrid()->hide();
        EXPECT_TRUE(doc->Controls().CreateSampleGraph(views[3]));
        EXPECT_TRUE(doc->OnNewDocument());
        docs.push_back(std::move(doc));
        return docs.back().get();
    }
    static void fire(CPhotoDoc* doc, UINT control, int event, const ControlEventArgs& args = {})
    {
        doc->Events().Fire(control, event, args);
    }
    static void clearModified(CPhotoDoc* doc)
    {
        for (int flag = 0; flag <= CPhotoDocEvents::MethodFlag; ++flag)
            doc->Events().SetModified(flag, FALSE);
    }
    // The curve fitted to the standards (c, k c).
    static void fitLine(CCurveView& curve, const std::vector<double>& concentrations, double k)
    {
        std::vector<double> readings;
        for (double c : concentrations)
            readings.push_back(k * c);
        curve.SetCalibrationType(0);
        curve.SetEquation(0);
        curve.SetThroughZero(FALSE);
        curve.SetOrder(0);
        const Platform::Com::Variant none;
        curve.DeleteAllStandards();
        Platform::Com::Variant x, y;
        TevUtil::CVariant::CreateSafeArrayVariant(x, concentrations.data(), int(concentrations.size()));
        TevUtil::CVariant::CreateSafeArrayVariant(y, readings.data(), int(readings.size()));
        ASSERT_EQ(curve.AddStandards(x, y, none, none), 0);
    }
    // The y values of a reference line, in the order drawn (empty without the line).
    static std::vector<double> lineValues(CCurveView* curve, const QString& name, bool x = false)
    {
        Platform::Com::Variant xs, ys, w, sd;
        std::vector<double> values;
        if (curve->DoesReferenceDataSetExist(name) && curve->GetReferenceData(name, &xs, &ys, &w, &sd) == 0)
            VariantToDoubleArray(x ? xs : ys, values);
        return values;
    }
    static LONG lineColour(CCurveView* curve, const QString& name)
    {
        LONG colour = -1, type = 0, width = 0, annotation = 0, annotationColour = 0;
        curve->GetPlotDataAttributes(name, &colour, &type, &width, &annotation, &annotationColour);
        return colour;
    }
    static QStringList idsOf(CTableLink table)
    {
        QStringList ids;
        table.GetSampleIDs(ids);
        return ids;
    }
};

// The map as the controls' events are numbered: every event of the five controls, each bound to its
// handler or to nothing, and no entry for an event a control does not have ("-").
TEST_F(PhotoDocEventsTest, EveryEventOfTheFiveControlsHasItsHandlerOrNothing)
{
    const struct {
        UINT control;
        std::vector<std::string> handlers; // events 1, 2, ...
    } controls[] = {
        {kStd,
         {"",
          "",
          "windowCommand",
          "",
          "",
          "",
          "windowCommand",
          "calCurveData",
          "addedCalCurveParams",
          "showProperties",
          "modifiedTable",
          "addedInstrumentData",
          "excludedSample",
          "weightFactorChanged",
          "haveMeasurement",
          "recalibrated",
          "",
          "noRowData",
          "deletedRow",
          "deletedBlank",
          "historyUpdate",
          "tableActive",
          "unDeletedBlank",
          "-",
          "-"}},
        {kCurve,
         {"windowCommand", "", "showProperties", "", "", "", "", "curveSettingsChanged", "curveSettingsSaved",
          "curveSettingsSaved", "-"}},
        {kSample,
         {"windowCommand",
          "statisticsRun",
          "windowCommand",
          "",
          "",
          "equationData",
          "windowCommand",
          "",
          "addedCalCurveParams",
          "showProperties",
          "modifiedTable",
          "addedInstrumentData",
          "excludedSample",
          "",
          "haveMeasurement",
          "recalibrated",
          "",
          "noRowData",
          "deletedRow",
          "",
          "historyUpdate",
          "tableActive",
          "statisticsColumnDeleted",
          "statisticsColumnRestored",
          "windowCommand",
          "-"}},
        {kGraph,
         {"windowCommand", "", "showProperties", "", "", "", "", "curveSettingsChanged", "curveSettingsSaved",
          "graphModified", "-"}},
        {kSep,
         {"-",
          "-",
          "windowCommand",
          "-",
          "-",
          "equationData",
          "-",
          "-",
          "-",
          "showProperties",
          "modifiedTable",
          "addedInstrumentData",
          "excludedSample",
          "-",
          "",
          "recalibrated",
          "-",
          "",
          "deletedRow",
          "historyUpdate",
          "tableActive",
          "-",
          "-",
          "-",
          "-"}},
    };
    size_t entries = 0;
    std::set<std::pair<UINT, int>> keys;
    for (const auto& c : controls) {
        for (size_t i = 0; i < c.handlers.size(); ++i) {
            const int event = int(i) + 1;
            SCOPED_TRACE(testing::Message() << c.control << " event " << event);
            const CPhotoDocEvents::Entry* entry = CPhotoDocEvents::Find(c.control, event);
            if (c.handlers[i] == "-") {
                EXPECT_EQ(entry, nullptr);
                continue;
            }
            ASSERT_NE(entry, nullptr);
            EXPECT_EQ(entry->name, c.handlers[i]);
            EXPECT_EQ(entry->handler == nullptr, c.handlers[i].empty());
            ++entries;
        }
    }
    for (const CPhotoDocEvents::Entry& entry : CPhotoDocEvents::Map())
        EXPECT_TRUE(keys.insert({entry.control, entry.number}).second)
            << entry.control << " " << entry.number;
    EXPECT_EQ(entries, 80u);
    EXPECT_EQ(CPhotoDocEvents::Map().size(), 80u);
}

// The document is modified while any of the four flags is; a document that cannot be saved keeps
// its state and the flags as they were. Some steps go through the controls' own signals.
TEST_F(PhotoDocEventsTest, TheDocumentIsModifiedWhileAnyFlagIsAndOnlyWhileItCanBeSaved)
{
    CPhotoDoc* doc = bareDocument();
    clearModified(doc);
    ASSERT_FALSE(doc->IsModified());
    const struct Step {
        const char* name;
        int calibrationType; // 3 raw data can be saved, 0 without calibration data cannot
        UINT control;
        int event;
        bool flag, bySignal, modified;
    } steps[] = {
        {"cannot be saved: nothing changes", 0, kStd, 11, true, true, false},
        {"the standards table", 3, kStd, 11, true, true, true},
        {"the SEP table too", 3, kSep, 11, true, true, true},
        {"the standards table back", 3, kStd, 11, false, false, true},
        {"cannot be saved: the SEP flag stays", 0, kSep, 11, false, false, true},
        {"events bound to nothing", 3, kStd, 1, false, false, true},
        {"the standards table back again", 3, kStd, 11, false, false, true},
        {"the SEP table back", 3, kSep, 11, false, true, false},
        {"the sample graph changed", 3, kGraph, 10, false, false, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        doc->GetMethodSheet()->SetCalibrationType(s.calibrationType);
        ASSERT_EQ(bool(doc->CanSave()), s.calibrationType == 3);
        if (s.bySignal) {
            Spectrum::CControlWrapper* table =
                s.control == kStd ? static_cast<Spectrum::CControlWrapper*>(doc->GetStandardGrid())
                                  : doc->GetSepGrid();
            ASSERT_TRUE(QMetaObject::invokeMethod(table->GetControlWindow(), "ModifiedTable",
                                                  Qt::DirectConnection, Q_ARG(bool, s.flag)));
        } else {
            fire(doc, s.control, s.event, ControlEventArgs().setFlag(s.flag ? TRUE : FALSE));
        }
        EXPECT_EQ(doc->IsModified(), s.modified);
        EXPECT_EQ(bool(doc->GetChangeMarker()), s.modified);
    }
}

// The SEP table numbers its history and activation events 20 and 21, the others 21 and 22; the
// curve fires its events by number.
TEST_F(PhotoDocEventsTest, EachControlsSignalsReachTheHandlerOfTheirNumber)
{
    CPhotoDoc* doc = makeDocument({500.0});
    clearModified(doc);
    for (auto [table, text] :
         {std::pair{static_cast<Spectrum::CControlWrapper*>(doc->GetStandardGrid()), "std"},
          std::pair{static_cast<Spectrum::CControlWrapper*>(doc->GetSepGrid()), "sep"}})
        ASSERT_TRUE(QMetaObject::invokeMethod(table->GetControlWindow(), "HistoryUpdate",
                                              Qt::DirectConnection,
                                              Q_ARG(QString, QString::fromLatin1(text))));
    CFilePropHistory history;
    doc->GetFileProperties()->CopyHistory(history);
    QStringList texts;
    for (const CFilePropHistoryData& h : history)
        texts << h.GetDescription();
    EXPECT_EQ(texts.mid(texts.size() - 2), (QStringList{QStringLiteral("std"), QStringLiteral("sep")}));

    ASSERT_TRUE(QMetaObject::invokeMethod(doc->GetSepGrid()->GetControlWindow(), "TableActive",
                                          Qt::DirectConnection, Q_ARG(bool, true)));
    EXPECT_EQ(doc->GetActiveTable(), CPhotoDoc::SepTable);

    ASSERT_TRUE(QMetaObject::invokeMethod(doc->GetCurve()->GetControlWindow(), "eventFired",
                                          Qt::DirectConnection, Q_ARG(LONG, 9)));
    Platform::Registry::Key settings;
    EXPECT_EQ(moduleKey.open(QStringLiteral("Standard Curve Settings"), settings), ERROR_SUCCESS);
    EXPECT_TRUE(doc->IsModified());
}

// A standards file that comes to hold samples is no longer that file: it becomes untitled.
TEST_F(PhotoDocEventsTest, SamplesInADocumentReadFromAStandardsFileMakeItUntitledAndModified)
{
    const struct {
        const char* name;
        int kind;
        bool untitled;
    } cases[] = {{"a standards file", 1, true}, {"a photometric file", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPhotoDoc* doc = makeDocument({500.0});
        const QString path = QDir(env().homeDir()).filePath(QStringLiteral("kind%1.pho").arg(c.kind));
        doc->SetKindToSave(c.kind);
        ASSERT_TRUE(doc->OnSaveDocument(path));
        ASSERT_TRUE(doc->OnOpenDocument(path));
        ASSERT_EQ(doc->GetCurrentKind(), c.kind);
        clearModified(doc);
        ASSERT_NO_FATAL_FAILURE(addSamples(doc, CPhotoDoc::SampleTable, {QStringLiteral("U1")}));
        fire(doc, kSample, 11, ControlEventArgs().setFlag(TRUE));
        EXPECT_EQ(!doc->HasName(), c.untitled);
        EXPECT_EQ(doc->GetCurrentKind(), c.untitled ? -1 : c.kind);
        EXPECT_TRUE(doc->IsModified());
        EXPECT_TRUE(doc->GetChangeMarker());
    }
}

// Deleting the standard blank takes its copy along: the sample table's first row, only when it is a
// blank and the calibration uses a standard curve.
TEST_F(PhotoDocEventsTest, DeletingTheStandardBlankDeletesItsCopyInTheSampleTablesFirstRowOnly)
{
    const struct {
        const char* name;
        int calibrationType;
        bool blankFirst, deleted;
    } cases[] = {
        {"standard curve, blank in row 1", 0, true, true},
        {"standard curve, a sample in row 1", 0, false, false},
        {"raw data, blank in row 1", 3, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPhotoDoc* doc = makeDocument({500.0});
        doc->GetMethodSheet()->SetCalibrationType(c.calibrationType);
        CTableLink samples(doc->GetSampleGrid());
        QString first = QStringLiteral("U1");
        if (c.blankFirst) {
            samples.DoBlanks(TRUE);
            samples.AddBlankRow(QStringLiteral("SB"), &first);
            ASSERT_EQ(samples.AddInstrumentReading(QStringLiteral("WL500"), first, QStringLiteral("B"),
                                                   number(0.01), number(0.01),
                                                   TevUtil::CIntlDateTime::GetCurrentTime()),
                      0);
            ASSERT_TRUE(samples.GetSampleType(first) == 4 || samples.GetSampleType(first) == 9);
        }
        ASSERT_NO_FATAL_FAILURE(addSamples(doc, CPhotoDoc::SampleTable, {QStringLiteral("U1")}));
        ASSERT_EQ(samples.GetSampleIDByRowPos(1), first);
        fire(doc, kStd, 20, ControlEventArgs().setText(QStringLiteral("SB")));
        EXPECT_EQ(!idsOf(samples).contains(first), c.deleted);
        EXPECT_TRUE(idsOf(samples).contains(QStringLiteral("U1")) || first == QStringLiteral("U1"));
    }
}

// A standards table without rows empties the curve, and the next hand-over sends the standards
// again (typed standards, which resetting the curve alone keeps).
TEST_F(PhotoDocEventsTest, AStandardsTableWithoutRowsEmptiesTheCurveAndForgetsTheStandards)
{
    CPhotoDoc* doc = makeDocument({500.0});
    doc->GetMethodSheet()->SetCalibrationType(0);
    CTableLink table(doc->GetStandardGrid());
    QStringList factors;
    ASSERT_TRUE(VariantToStringArray(table.GetFactorColNames(), factors));
    ASSERT_FALSE(factors.isEmpty());
    doc->Calibration().SetCurveColumnName(factors.front());
    for (int i = 1; i <= 3; ++i) {
        const QString id = QStringLiteral("S%1").arg(i);
        ASSERT_EQ(table.AddRow(id), S_OK);
        ASSERT_EQ(table.AddData(table.GetConcColName(), id, number(i)), 0);
        ASSERT_EQ(table.AddData(factors.front(), id, number(0.5 * i)), 0);
    }
    CCurveView& curve = *doc->GetCurve();
    const auto held = [&curve] {
        Platform::Com::Variant x, y, w, sd;
        std::vector<double> values;
        if (curve.GetStandards(&x, &y, &w, &sd) == 0)
            VariantToDoubleArray(x, values);
        return values;
    };
    doc->Calibration().TransferStandardsToCurve();
    ASSERT_EQ(held(), (std::vector<double>{1, 2, 3}));
    fire(doc, kStd, 18);
    EXPECT_TRUE(held().empty());
    doc->Calibration().TransferStandardsToCurve();
    EXPECT_EQ(held(), (std::vector<double>{1, 2, 3}));
}

// A restored statistics column enters the text map with its source, which counts among the
// method's references; a deleted column that is not in it leaves the data-set calculation list (the
// first entry of its name, ignoring case).
TEST_F(PhotoDocEventsTest, StatisticsColumnsRestoredEnterTheTextMapAndOthersDeletedLeaveTheCalculationList)
{
    CPhotoDoc* doc = makeDocument({500.0});
    // An arithmetic column of the manipulation settings, averaged by a statistics column.
    CManipData& manipulation = doc->GetManipSheet()->Data();
    auto arithmetic = std::make_unique<CArithIndividualData>();
    arithmetic->Name = QStringLiteral("Dbl");
    CArithIndividualData* doubled = arithmetic.get();
    ASSERT_NE(manipulation.Arithmetic(), nullptr);
    manipulation.Arithmetic()->Entries.push_back(std::move(arithmetic));
    CUnknownGrid* table = doc->GetSampleGrid();
    ASSERT_EQ(table->AddArithmeticColumn(QStringLiteral("Dbl"), TRUE, QString(), QString(), QString()), S_OK);
    ASSERT_EQ(table->AddArithmeticColParams(QStringLiteral("Dbl"), 1, QStringLiteral("(WL500*2)"),
                                            QStringLiteral("WL500*2"), QStringLiteral("WL500"), 2.0),
              S_OK);
    CTableLink samples(table);
    ASSERT_EQ(samples.AddStatisticsColumn(QStringLiteral("Stat1"), TRUE, QStringLiteral("Mean")), S_OK);
    ASSERT_EQ(samples.AddStatisticsColParams(QStringLiteral("Stat1"), 16, 0, QStringLiteral("Dbl"), QString(),
                                             QString(), Platform::Com::Variant()),
              S_OK);
    CDataCalcData* calculations = manipulation.DataCalculation();
    ASSERT_NE(calculations, nullptr);
    auto entry = std::make_unique<CDataCalcIndividualData>();
    entry->Name = QStringLiteral("Calc1");
    calculations->Entries.push_back(std::move(entry));

    const struct {
        const char* name;
        int event;
        QString column;
        QStringList mapped;
        size_t calculations;
    } steps[] = {
        {"restored", 24, QStringLiteral("Stat1"), {QStringLiteral("Stat1")}, 1},
        {"a column the table does not have restored",
         24,
         QStringLiteral("Stat9"),
         {QStringLiteral("Stat1")},
         1},
        {"a calculation column deleted", 23, QStringLiteral("calc1"), {QStringLiteral("Stat1")}, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        fire(doc, kSample, s.event, ControlEventArgs().setText(s.column));
        EXPECT_EQ(doc->Events().GetStatisticsMap().keys(), s.mapped);
        EXPECT_EQ(calculations->Entries.size(), s.calculations);
        // The restored column's source counts once among the references, and stays counted.
        EXPECT_EQ(doc->Events().GetStatisticsMap().value(QStringLiteral("Stat1")), QStringLiteral("Dbl"));
        EXPECT_EQ(doubled->ReferenceCount, 1);
    }
}

// A SEP reading of the curve column gets its predicted concentration from the curve and, in SEP
// mode, is drawn on it; while the curve is not valid every prediction is DBL_MAX.
TEST_F(PhotoDocEventsTest, SepReadingsArePredictedThroughAValidCurveAndDrawnOnItInSepMode)
{
    CPhotoDoc* doc = standardCurveDocument();
    ASSERT_EQ(doc->Calibration().GetCurveColumnName(), QStringLiteral("WL500"));
    doc->Calibration().SetAvailable(TRUE);
    doc->Panes().SetTableMode(2);
    ASSERT_TRUE(doc->Panes().IsSepMode());
    CCurveView* curve = doc->GetCurve();
    ASSERT_NO_FATAL_FAILURE(fitLine(*curve, {1, 2, 3}, 0.5));
    CTableLink sep(doc->GetSepGrid());
    const QString predicted = sep.GetPredictedConcColName();
    ASSERT_FALSE(predicted.isEmpty());
    for (auto [id, reading] : {std::pair{"P1", 0.75}, std::pair{"P2", 1.25}}) {
        ASSERT_EQ(sep.AddRow(QString::fromLatin1(id)), S_OK);
        ASSERT_EQ(sep.AddInstrumentReading(QStringLiteral("WL500"), QString::fromLatin1(id),
                                           QStringLiteral("U"), number(reading), number(reading),
                                           TevUtil::CIntlDateTime::GetCurrentTime()),
                  0);
    }
    const auto prediction = [&](const char* id) {
        double value = -1;
        return sep.GetNumericCell(QString::fromLatin1(id), predicted, value) ? value : -1.0;
    };
    EXPECT_NEAR(prediction("P1"), 1.5, 1e-9);
    EXPECT_NEAR(prediction("P2"), 2.5, 1e-9);
    const QString line = QStringLiteral("Predicted Concentrations");
    EXPECT_TRUE(nearValues(lineValues(curve, line, true), {1.5, 2.5}));

    curve->DeleteAllStandards();
    ASSERT_NE(curve->IsWorkingCurveValid(), 1);
    doc->Calibration().RecalculateSepPredictions();
    for (const char* id : {"P1", "P2"}) {
        double value = 0;
        EXPECT_TRUE(!sep.GetNumericCell(QString::fromLatin1(id), predicted, value) || value == kMissingValue)
            << id;
    }
}

// The sample graph: raw readings give a line per wavelength column in the colour cycle's turn, which
// starts again for the next drawing; a missing reading is left out.
TEST_F(PhotoDocEventsTest, TheSampleGraphDrawsALinePerColumnInTheCycleColoursWithoutMissingReadings)
{
    CPhotoDoc* doc = makeDocument({500.0, 600.0, 700.0});
    doc->Graphs().SetLineColors({0x0000AA, 0x00BB00, 0xCC0000, 0x111111});
    CTableLink samples(doc->GetSampleGrid());
    const QStringList columns = {QStringLiteral("WL500"), QStringLiteral("WL600"), QStringLiteral("WL700")};
    for (const char* id : {"U1", "U2", "U3"})
        ASSERT_EQ(samples.AddRow(QString::fromLatin1(id)), S_OK);
    for (const char* id : {"U1", "U2", "U3"}) {
        for (int i = 0; i < columns.size(); ++i) {
            const double value = (id[1] - '0') + 0.1 * i;
            if (QByteArray(id) == "U2" && i == 1)
                continue; // no reading
            ASSERT_EQ(samples.AddInstrumentReading(columns[i], QString::fromLatin1(id), QStringLiteral("U"),
                                                   number(value), number(value),
                                                   TevUtil::CIntlDateTime::GetCurrentTime()),
                      0);
        }
    }
    CCurveView* graph = doc->GetSampleGraph();
    for (int drawing = 0; drawing < 2; ++drawing) {
        SCOPED_TRACE(drawing);
        graph->DeleteAllReferenceData();
        doc->Graphs().PlotSampleGraph();
        EXPECT_TRUE(nearValues(lineValues(graph, columns[0]), {1.0, 2.0, 3.0}));
        EXPECT_TRUE(nearValues(lineValues(graph, columns[1]), {1.1, 3.1}));
        EXPECT_TRUE(nearValues(lineValues(graph, columns[2]), {1.2, 2.2, 3.2}));
        EXPECT_EQ(lineColour(graph, columns[0]), 0x0000AA);
        EXPECT_EQ(lineColour(graph, columns[1]), 0x00BB00);
        EXPECT_EQ(lineColour(graph, columns[2]), 0xCC0000);
    }
}

// A method applied again (here the raw-data method, then the multi point one on the same
// wavelength) leaves the standards, SEP and sample tables one column per wavelength.
TEST_F(PhotoDocEventsTest, AMethodAppliedAgainMakesNoSecondWavelengthColumn)
{
    CPhotoDoc* doc = standardCurveDocument();
    ASSERT_TRUE(doc->ApplyMethodToStandardTables());
    ASSERT_TRUE(doc->ApplyMethodToSampleTable());
    for (int kind : {CTableLink::KindStandard, CTableLink::KindSample, CTableLink::KindSep}) {
        QStringList names;
        VariantToStringArray(
            CTableLink::ForKind(kind, doc->GetStandardGrid(), doc->GetSampleGrid(), doc->GetSepGrid())
                .GetWLColNames(),
            names);
        EXPECT_EQ(names, QStringList{QStringLiteral("WL500")}) << kind;
    }
}

// The sample graph leaves a sequence number beside its first and its last sample, so that neither
// mark sits cut in half on the frame and the axis ends on whole numbers; one sample stands in the
// middle.
TEST_F(PhotoDocEventsTest, TheSampleGraphShowsItsFirstAndLastSampleInsideTheFrame)
{
    const struct {
        int samples;
        double low, high;
    } cases[] = {{1, 0.0, 2.0}, {3, 0.0, 4.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.samples);
        CPhotoDoc* doc = makeDocument({500.0});
        CTableLink samples(doc->GetSampleGrid());
        for (int i = 1; i <= c.samples; ++i) {
            const QString id = QStringLiteral("U%1").arg(i);
            ASSERT_EQ(samples.AddRow(id), S_OK);
            ASSERT_EQ(samples.AddInstrumentReading(QStringLiteral("WL500"), id, QStringLiteral("U"),
                                                   number(0.1 * i), number(0.1 * i),
                                                   TevUtil::CIntlDateTime::GetCurrentTime()),
                      0);
        }
        doc->Graphs().PlotSampleGraph();
        double low = 0, high = 0;
        ASSERT_EQ(doc->GetSampleGraph()->GetXAxisLimits(&low, &high), 0);
        EXPECT_DOUBLE_EQ(low, c.low);
        EXPECT_DOUBLE_EQ(high, c.high);
    }
}

// With a standard curve the samples' concentrations (y-axis type 0) or readings (1) are one line of
// the sample graph and, with the samples on the curve, a line of the calibration curve; a sample
// without a concentration is on neither; another y-axis type draws nothing.
TEST_F(PhotoDocEventsTest, WithACurveColumnTheSamplesAreOneLineOnBothGraphsByTheYAxisType)
{
    CPhotoDoc* doc = standardCurveDocument();
    ASSERT_NO_FATAL_FAILURE(fitLine(*doc->GetCurve(), {1, 2, 3}, 0.5));
    CTableLink samples(doc->GetSampleGrid());
    for (auto [id, reading] : {std::pair{"U1", 0.5}, std::pair{"U2", 1.0}, std::pair{"U3", 0.0}}) {
        ASSERT_EQ(samples.AddRow(QString::fromLatin1(id)), S_OK);
        if (reading > 0) {
            ASSERT_EQ(samples.AddInstrumentReading(QStringLiteral("WL500"), QString::fromLatin1(id),
                                                   QStringLiteral("U"), number(reading), number(reading),
                                                   TevUtil::CIntlDateTime::GetCurrentTime()),
                      0);
        }
    }
    doc->Graphs().SetSamplesOnCurve(TRUE);
    const struct {
        int axis;
        std::vector<double> y;
    } cases[] = {{0, {1.0, 2.0}}, {1, {0.5, 1.0}}, {2, {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.axis);
        doc->GetSampleGraph()->DeleteAllReferenceData();
        doc->GetCurve()->DeleteAllReferenceData();
        doc->Graphs().SetSampleGraphYAxisType(c.axis);
        doc->Graphs().PlotSampleGraph();
        EXPECT_TRUE(nearValues(lineValues(doc->GetSampleGraph(), QStringLiteral("WL500")), c.y));
        EXPECT_TRUE(nearValues(lineValues(doc->GetCurve(), QStringLiteral("Sample Graph"), true),
                               c.y.empty() ? std::vector<double>{} : std::vector<double>{1.0, 2.0}));
    }
}

// A sample excluded by its check box, and one whose concentration could not be computed (DBL_MAX),
// are on neither graph by either y-axis type; taken back in, the excluded one is drawn again.
TEST_F(PhotoDocEventsTest, ExcludedSamplesAndSamplesWithoutAConcentrationAreOnNeitherGraph)
{
    CPhotoDoc* doc = standardCurveDocument();
    ASSERT_NO_FATAL_FAILURE(fitLine(*doc->GetCurve(), {1, 2, 3}, 0.5));
    CTableLink samples(doc->GetSampleGrid());
    for (auto [id, reading] :
         {std::pair{"U1", 0.5}, std::pair{"U2", 1.0}, std::pair{"U3", 1.25}, std::pair{"U4", 1.5}}) {
        ASSERT_EQ(samples.AddRow(QString::fromLatin1(id)), S_OK);
        ASSERT_EQ(samples.AddInstrumentReading(QStringLiteral("WL500"), QString::fromLatin1(id),
                                               QStringLiteral("U"), number(reading), number(reading),
                                               TevUtil::CIntlDateTime::GetCurrentTime()),
                  0);
    }
    // What the document writes for a concentration it cannot compute.
    ASSERT_EQ(samples.AddData(samples.GetConcColName(), QStringLiteral("U4"), number(kMissingValue)), 0);
    auto* table = qobject_cast<PhotoTbl::CPhotoTblCtrl*>(doc->GetSampleGrid()->GetControlWindow());
    if (!table)
        table = doc->GetSampleGrid()->GetControlWindow()->findChild<PhotoTbl::CPhotoTblCtrl*>();
    ASSERT_NE(table, nullptr);
    const short excludePos = table->Model().GetColumnTblPos(samples.GetExcludeColName());
    const short u2 = table->Model().GetRowPosBySampleIdName(QStringLiteral("U2"));
    doc->Graphs().SetSamplesOnCurve(TRUE);
    const struct {
        const char* name;
        bool toggleU2;
        int axis;
        std::vector<double> sampleGraph, onCurveX;
    } steps[] = {
        {"U2 excluded, concentrations", true, 0, {1.0, 2.5}, {1.0, 2.5}},
        {"U2 excluded, readings", false, 1, {0.5, 1.25}, {1.0, 2.5}},
        {"U2 taken back, concentrations", true, 0, {1.0, 2.0, 2.5}, {1.0, 2.0, 2.5}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.toggleU2) {
            ASSERT_TRUE(table->UserEntry().ToggleExclude(u2, excludePos));
        }
        doc->GetSampleGraph()->DeleteAllReferenceData();
        doc->GetCurve()->DeleteAllReferenceData();
        doc->Graphs().SetSampleGraphYAxisType(s.axis);
        doc->Graphs().PlotSampleGraph();
        EXPECT_TRUE(nearValues(lineValues(doc->GetSampleGraph(), QStringLiteral("WL500")), s.sampleGraph));
        EXPECT_TRUE(
            nearValues(lineValues(doc->GetCurve(), QStringLiteral("Sample Graph"), true), s.onCurveX));
    }
}

// The samples drawn on the calibration curve hide the standards' own points there; switched off, the
// curve shows them again. The fitted curve and the samples' line stay either way.
TEST_F(PhotoDocEventsTest, SamplesOnTheCurveHideTheStandardsOwnPointsAndOffShowsThem)
{
    CPhotoDoc* doc = standardCurveDocument();
    CCurveView* curve = doc->GetCurve();
    ASSERT_NO_FATAL_FAILURE(fitLine(*curve, {1, 2, 3}, 0.5));
    CTableLink samples(doc->GetSampleGrid());
    ASSERT_EQ(samples.AddRow(QStringLiteral("U1")), S_OK);
    ASSERT_EQ(samples.AddInstrumentReading(QStringLiteral("WL500"), QStringLiteral("U1"), QStringLiteral("U"),
                                           number(1.0), number(1.0),
                                           TevUtil::CIntlDateTime::GetCurrentTime()),
              0);
    // The standards' points are the line "Standard Data" the curve draws (its attributes answer).
    const auto standardsDrawn = [curve] {
        LONG colour = 0, type = 0, width = 0, annotation = 0, annotationColour = 0;
        return curve->GetPlotDataAttributes(QStringLiteral("Standard"), &colour, &type, &width, &annotation,
                                            &annotationColour) == 0;
    };
    ASSERT_TRUE(standardsDrawn());
    const struct {
        BOOL on;
        bool standardsShown, samplesLine;
    } steps[] = {{TRUE, false, true}, {FALSE, true, false}, {TRUE, false, true}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.on);
        doc->Graphs().SetSamplesOnCurve(s.on);
        curve->DeleteAllReferenceData();
        doc->Graphs().PlotSampleGraph();
        EXPECT_EQ(standardsDrawn(), s.standardsShown);
        EXPECT_EQ(doc->Graphs().IsSamplesOnCurve(), s.on);
        EXPECT_TRUE(nearValues(lineValues(curve, QStringLiteral("Sample Graph"), true),
                               s.samplesLine ? std::vector<double>{2.0} : std::vector<double>{}));
        double concentration = -1;
        EXPECT_EQ(curve->YtoX(1.0, &concentration), 0); // the fitted curve still converts
        EXPECT_NEAR(concentration, 2.0, 1e-9);
    }
}

// A changed calibration curve keeps its settings and, with the samples on it, their line's look as
// the samples' default; the document is marked modified only when it can be saved.
TEST_F(PhotoDocEventsTest, AChangedCurveKeepsItsSettingsAndTheSampleLineAndMarksASavableDocumentModified)
{
    const struct {
        const char* name;
        bool canSave;
    } cases[] = {{"can be saved", true}, {"cannot be saved", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const char* key : {"Standard Curve Settings", "Sample Data Settings"})
            moduleKey.deleteTree(QString::fromLatin1(key));
        CPhotoDoc* doc = nullptr;
        if (c.canSave) {
            doc = standardCurveDocument();
        } else {
            doc = bareDocument();
            doc->GetMethodSheet()->SetCalibrationType(0);
            doc->Calibration().SetCurveColumnName(QStringLiteral("WL500"));
        }
        ASSERT_EQ(bool(doc->CanSave()), c.canSave);
        clearModified(doc);
        ASSERT_FALSE(doc->IsModified());
        doc->Graphs().SetSamplesOnCurve(TRUE);
        const std::vector<double> x = {1.0}, y = {0.5};
        Platform::Com::Variant xs, ys;
        TevUtil::CVariant::CreateSafeArrayVariant(xs, x.data(), 1);
        TevUtil::CVariant::CreateSafeArrayVariant(ys, y.data(), 1);
        doc->Graphs().ShowSamplesOnCurve(QStringLiteral("Sample Graph"), xs, ys);
        ASSERT_EQ(doc->GetCurve()->SetPlotDataAttributes(QStringLiteral("Sample Graph"), 0x00AA00, 2, 3, 4,
                                                         0x00AA00),
                  0);
        ASSERT_TRUE(QMetaObject::invokeMethod(doc->GetCurve()->GetControlWindow(), "eventFired",
                                              Qt::DirectConnection, Q_ARG(LONG, 8)));
        Platform::Registry::Key settings, defaults;
        EXPECT_EQ(moduleKey.open(QStringLiteral("Standard Curve Settings"), settings), ERROR_SUCCESS);
        ASSERT_EQ(moduleKey.open(QStringLiteral("Sample Data Settings"), defaults), ERROR_SUCCESS);
        CurveViewLineAttributes saved;
        ASSERT_TRUE(LoadLineAttributes(saved, defaults));
        EXPECT_EQ(saved.colour, 0x00AA00);
        EXPECT_EQ(saved.lineType, 2);
        EXPECT_EQ(doc->IsModified(), c.canSave);
        EXPECT_EQ(bool(doc->GetChangeMarker()), c.canSave);
    }
}

// K-factor shows the sample panes and makes the sample table active; a standard curve shows all four
// panes and the standard table, once both tables are calibrated; other types change nothing.
TEST_F(PhotoDocEventsTest, TheCalibrationTypeArrangesThePanesAndTheActiveTable)
{
    CPhotoDoc* doc = standardCurveDocument();
    ASSERT_TRUE(doc->GetStandardGrid()->HaveCalibrationData());
    ASSERT_TRUE(doc->GetSampleGrid()->HaveCalibrationData());
    std::array<BOOL, 4> panes = {TRUE, TRUE, TRUE, TRUE};
    doc->Panes().SetPaneHost({[&panes](int pane, BOOL show) { panes[size_t(pane)] = show; },
                              [&panes](int pane) { return panes[size_t(pane)]; }});
    const struct {
        const char* name;
        int type;
        std::array<BOOL, 4> panes;
        int active;
    } steps[] = {
        {"K-factor", 2, {FALSE, FALSE, TRUE, TRUE}, CPhotoDoc::SampleTable},
        {"-1 changes nothing", -1, {FALSE, FALSE, TRUE, TRUE}, CPhotoDoc::SampleTable},
        {"4 changes nothing", 4, {FALSE, FALSE, TRUE, TRUE}, CPhotoDoc::SampleTable},
        {"multi point", 0, {TRUE, TRUE, TRUE, TRUE}, CPhotoDoc::StandardTable},
        {"raw data", 3, {FALSE, FALSE, TRUE, TRUE}, CPhotoDoc::SampleTable},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        doc->Graphs().ArrangeForCalibrationType(s.type);
        EXPECT_EQ(panes, s.panes);
        EXPECT_EQ(doc->GetActiveTable(), s.active);
        EXPECT_FALSE(doc->Panes().IsSepMode());
    }
    // Without calibration data a standard curve leaves the panes as they are.
    CPhotoDoc* fresh = makeDocument({500.0});
    fresh->Panes().SetPaneHost({[&panes](int pane, BOOL show) { panes[size_t(pane)] = show; },
                                [&panes](int pane) { return panes[size_t(pane)]; }});
    const std::array<BOOL, 4> before = panes;
    fresh->Graphs().ArrangeForCalibrationType(0);
    EXPECT_EQ(panes, before);
}

// A changed method: the panes, the active table and the curve follow its calibration type, and a
// connected instrument is set up with the method's settings ("Photometer Setup" meanwhile).
TEST_F(PhotoDocEventsTest, AChangedMethodSetsUpTheInstrumentAndArrangesForItsCalibrationType)
{
    CPhotoDoc* doc = standardCurveDocument();
    std::array<BOOL, 4> panes = {TRUE, TRUE, TRUE, TRUE};
    doc->Panes().SetPaneHost({[&panes](int pane, BOOL show) { panes[size_t(pane)] = show; },
                              [&panes](int pane) { return panes[size_t(pane)]; }});
    doc->Graphs().ArrangeForCalibrationType(2);
    ASSERT_EQ(doc->GetActiveTable(), CPhotoDoc::SampleTable);
    const auto setups = [this] {
        const std::vector<QString> texts = status->textsSoFar();
        return std::count(texts.begin(), texts.end(), QStringLiteral("Photometer Setup"));
    };

    doc->Graphs().RefreshAfterMethodChange(); // no instrument yet
    EXPECT_EQ(panes, (std::array<BOOL, 4>{TRUE, TRUE, TRUE, TRUE}));
    EXPECT_EQ(doc->GetActiveTable(), CPhotoDoc::StandardTable);
    EXPECT_EQ(setups(), 0);

    ASSERT_NO_FATAL_FAILURE(connect(doc));
    const qsizetype applied = driver->calls().count(QStringLiteral("ApplySettings"));
    const auto setupsBefore = setups(); // connecting set it up once already
    doc->GetMethodSheet()->SetCalibrationType(CCalibrationData::KFactor);
    doc->Graphs().RefreshAfterMethodChange();
    EXPECT_EQ(setups(), setupsBefore + 1);
    EXPECT_EQ(driver->calls().count(QStringLiteral("ApplySettings")), applied + 1);
    EXPECT_EQ(panes, (std::array<BOOL, 4>{FALSE, FALSE, TRUE, TRUE}));
    EXPECT_EQ(doc->GetActiveTable(), CPhotoDoc::SampleTable);
}

// Under GLP a reading belongs to a named analyst. The tables' reading events ask until one is named
// (here the second showing of the sheet names one); the read command asks once and reads nothing
// without one.
TEST_F(PhotoDocEventsTest, UnderGlpReadingsAskForAnAnalyst)
{
    const struct {
        const char* name;
        bool glp;
        const char* analyst;
        int asked;
    } cases[] = {{"GLP without an analyst", true, "", 2},
                 {"GLP with an analyst", true, "Ada", 0},
                 {"no GLP", false, "", 0}};
    for (const auto& c : cases) {
        for (const UINT control : {kStd, kSample, kSep}) {
            SCOPED_TRACE(testing::Message() << c.name << ", control " << control);
            container->glpCompliant = c.glp;
            CPhotoDoc* doc = bareDocument();
            ASSERT_TRUE(doc->GetFileProperties());
            doc->GetFileProperties()->Analyst = QString::fromLatin1(c.analyst);
            int sheets = 0;
            Files(*doc).Properties().SetSheetRunner([&](CFilePropSheet&) {
                if (++sheets == 2)
                    doc->GetFileProperties()->Analyst = QStringLiteral("Named");
                return int(IDCANCEL);
            });
            messages.clear();
            fire(doc, control, 12,
                 ControlEventArgs().setRow(1).setText(QStringLiteral("WL500")).setValue(0.5));
            EXPECT_EQ(sheets, c.asked);
            EXPECT_EQ(messages.ids(), QList<UINT>(c.asked, 22013));
        }
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "the read command, " << c.name);
        container->glpCompliant = c.glp;
        CPhotoDoc* doc = makeDocument();
        doc->GetFileProperties()->Analyst = QString::fromLatin1(c.analyst);
        doc->SetActiveTable(CPhotoDoc::SampleTable, FALSE);
        addSamples(doc, CPhotoDoc::SampleTable, {QStringLiteral("U1")});
        driver->reading = 0.25;
        connect(doc);
        int sheets = 0;
        Files(*doc).Properties().SetSheetRunner([&](CFilePropSheet&) {
            ++sheets;
            return int(IDCANCEL);
        });
        messages.clear();
        readAndWait(doc);
        const bool asks = c.asked != 0;
        EXPECT_EQ(sheets, asks ? 1 : 0);
        EXPECT_EQ(messages.ids(), asks ? QList<UINT>{22013} : QList<UINT>{});
        EXPECT_EQ(reading(doc, CPhotoDoc::SampleTable, QStringLiteral("U1"), QStringLiteral("WL500")),
                  asks ? -1.0 : 0.25);
        docs.clear();
    }
}

} // namespace
