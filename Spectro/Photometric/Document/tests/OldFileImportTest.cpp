// Older photometric files turned into a document on the real tables, curve and method text: the
// rows, repeat groups and method built from a file or merged into a loaded one, the instrument's
// settings, and the opening road with its question, messages, history and the converted copy's name.
#include "Spectro/Photometric/Document/PhotoOldFileImport.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Platform/Com/Automation.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/Photometric/Controls/CurveView.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Controls/TableLink.h"
#include "Spectro/Photometric/Document/OldFileConversion.h"
#include "Spectro/Photometric/Document/OlderFiles.h"
#include "Spectro/Photometric/Document/PhotoDoc.h"
#include "Spectro/Photometric/Document/PhotoDocFiles.h"
#include "Spectro/Photometric/Document/PhotoHostedControls.h"
#include "Spectro/Photometric/Document/PhotoOldFileOpen.h"
#include "Spectro/Photometric/Document/tests/OlderFileBytes.h"
#include "Spectro/Photometric/Document/tests/PhotoDocFixture.h"
#include "Spectro/Photometric/Files/OlderSampleNames.h"
#include "Spectro/Photometric/Method/FileProperties.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/ControlRegistration.h"
#include "Testing/TestEnvironment.h"
#include "Testing/Wait.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace old_file_import_test {

using namespace Photometric;
using namespace OlderFileBytes;

struct MethodWavelength {
    const char* name;
    double nm;
    int kind = 0; // 1 range
};

// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

class OldFileImportTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(PhotoDocTesting::loadHostedControls());
        ASSERT_NO_FATAL_FAILURE(PhotoDocTesting::addModuleKey(*container, moduleKey));
        // Under GLP the tables' readings would first ask for an analyst; these files are not about it.
        container->glpCompliant = 0;
        services = std::make_unique<Testing::ScopedContainerServices>(
            TEVContainerServices{container, {}, {}, meter});
        PhotoDocTesting::showFourViews(window, views);
        folder = env().root() + QStringLiteral("/older");
        ASSERT_TRUE(QDir().mkpath(folder));
        CPhotoOldFileOpen::ResetCopyMessageChoice();
    }
    void TearDown() override
    {
        docs.clear();
        services.reset();
        TempEnvTest::TearDown();
    }

    // A new document; with wavelengths, a loaded method whose calibration (multi point over the
    // first wavelength) both tables hold.
    CPhotoDoc* makeDocument(const std::vector<MethodWavelength>& wavelengths = {})
    {
        auto doc = std::make_unique<CPhotoDoc>();
        EXPECT_TRUE(doc->Controls().CreateStandardTableControls(views[0]));
        EXPECT_TRUE(doc->Controls().CreateCurve(views[1]));
        EXPECT_TRUE(doc->Controls().CreateSampleTable(views[2]));
        EXPECT_TRUE(doc->Controls().CreateSepGrid(views[2]));
        doc->GetSepGrid()->hide();
        EXPECT_TRUE(doc->Controls().CreateSampleGraph(views[3]));
        EXPECT_TRUE(doc->Controls().CreateMethodControl(&window));
        EXPECT_TRUE(doc->OnNewDocument());
        doc->ContainerLinks().SetRightsSource(
            [this](const QString& right) { return withheldRights.contains(right) ? FALSE : TRUE; });
        if (!wavelengths.empty()) {
            CMethodsData& method = doc->GetMethodSheet()->Method();
            QString first;
            for (const MethodWavelength& w : wavelengths) {
                auto entry = std::make_unique<CWLIndividualData>();
                entry->Name = QString::fromLatin1(w.name);
                entry->Kind = w.kind;
                entry->TypeText = w.kind ? QStringLiteral("Range") : QStringLiteral("Point");
                entry->Wavelength = w.nm;
                entry->WavelengthEnd = w.kind ? w.nm - 50 : w.nm;
                method.Wavelengths().Entries.push_back(std::move(entry));
                if (first.isEmpty() && !w.kind)
                    first = QString::fromLatin1(w.name);
            }
            CCalibrationData& calibration = method.Calibration();
            calibration.CalibrationType = CCalibrationData::MultiPoint;
            calibration.FormulaKind = 0;
            calibration.WavelengthNames = {first};
            calibration.WavelengthExpression = first;
            calibration.ColumnName = first;
            calibration.Unit = QStringLiteral("mg/l");
            method.StandardsAcquiredBy = 1;
            EXPECT_TRUE(doc->ApplyMethodToStandardTables());
            EXPECT_TRUE(doc->ApplyMethodToSampleTable());
        }
        docs.push_back(std::move(doc));
        return docs.back().get();
    }
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
    static bool read(const Bytes& bytes, const QString& path, OldFileData& data, OldStandardsList& list)
    {
        return ParseOlderPhotometricFile(bytes.data, path, data, list);
    }
    static QStringList rows(CTableGrid* table)
    {
        QStringList ids;
        CTableLink link = CTableLink::ForKind(
            qobject_cast<CStandardGrid*>(table) ? CTableLink::KindStandard : CTableLink::KindSample,
            qobject_cast<CStandardGrid*>(table), qobject_cast<CUnknownGrid*>(table), nullptr);
        link.GetSampleIDsInRowOrder(ids);
        return ids;
    }
    static QStringList standardRows(CPhotoDoc* doc) { return rows(doc->GetStandardGrid()); }
    static QStringList sampleRows(CPhotoDoc* doc) { return rows(doc->GetSampleGrid()); }
    static QStringList methodWavelengths(CPhotoDoc* doc)
    {
        QStringList names;
        for (const auto& entry : doc->GetMethodSheet()->Method().Wavelengths().Entries)
            names << entry->Name;
        return names;
    }
    static double cell(CTableLink link, const QString& id, const QString& column)
    {
        double value = -1;
        EXPECT_TRUE(link.GetNumericCell(id, column, value))
            << id.toStdString() << " " << column.toStdString();
        return value;
    }
    QStringList texts() const
    {
        QStringList all;
        for (const TevUtil::Message& message : messages.messages())
            all << message.text;
        return all;
    }

    TevUtil::ScopedRecordingMessages messages;
    Platform::Registry::Key moduleKey;
    ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    ComPtr<Testing::FakeProgressMeter> meter = Testing::FakeProgressMeter::create();
    std::unique_ptr<Testing::ScopedContainerServices> services;
    QWidget window;
    QWidget* views[4] = {};
    QString folder;
    QStringList withheldRights;
    std::vector<std::unique_ptr<CPhotoDoc>> docs; // go before the window
};

// A samples file (kind 4) builds its method; its repeat field decides how samples become rows.
TEST_F(OldFileImportTest, RepeatFieldMakesOneRowPerSampleOrGroupsOfRepeats)
{
    struct Case {
        int repeatField;
        int samples;
        int expectedRepeats; // the method's and the table's repeat count
    } cases[] = {{1, 4, 1}, {2, 6, 3}, {0, 3, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.repeatField);
        std::vector<float> readings;
        for (int i = 0; i < c.samples; ++i)
            readings.push_back(0.1f * float(i + 1));
        Bytes bytes = kind34(4, 0, {readings});
        bytes.u16(2, c.repeatField);
        OldFileData data;
        OldStandardsList list;
        ASSERT_TRUE(read(bytes, QStringLiteral("x.mwq"), data, list));
        CPhotoDoc* doc = makeDocument();
        CPhotoOldFileImport import(*doc, false);
        ASSERT_TRUE(import.ImportOldFile(data, list));
        CTableLink samples(doc->GetSampleGrid());
        EXPECT_EQ(doc->GetMethodSheet()->Method().SamplesMeasurement().Repetitions, c.expectedRepeats);
        EXPECT_EQ(samples.GetRepeatCount(), c.expectedRepeats);
        EXPECT_EQ(methodWavelengths(doc), QStringList{QStringLiteral("WL400.00")});
        // Every reading of the file is in the table in its order, each under the row of its group
        // (the table shows a repeat as "<row>-<n>" and adds an average row of its own).
        QStringList ids;
        samples.GetSampleIDsInRowOrder(ids);
        QList<double> values;
        QStringList owners;
        for (const QString& id : ids) {
            double value = 0;
            if (!id.endsWith(QStringLiteral("-Avg")) &&
                samples.GetNumericCell(id, QStringLiteral("WL400.00"), value)) {
                values << value;
                owners << id.section(u'-', 0, 0);
            }
        }
        ASSERT_EQ(values.size(), c.samples) << ids.join(u',').toStdString();
        for (int i = 0; i < c.samples; ++i) {
            EXPECT_NEAR(values[i], double(readings[size_t(i)]), 1e-6);
            EXPECT_EQ(owners[i], c.expectedRepeats > 1 ? QString::number(i / c.expectedRepeats + 1)
                                                       : QString::number(100 + i));
        }
    }
}

// A samples file calibrated over its wavelengths builds a calibrated method and brings every sample
// in with all its readings.
TEST_F(OldFileImportTest, SamplesOfACalibratedFileAllComeIn)
{
    struct Case {
        int formulaCode;
        int wavelengths;
    } cases[] = {{4, 3}, {5, 2}, {6, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formulaCode);
        std::vector<std::vector<float>> readings(size_t(c.wavelengths));
        for (int w = 0; w < c.wavelengths; ++w)
            for (int i = 0; i < 4; ++i)
                readings[size_t(w)].push_back(0.1f * float(i + 1) + 0.01f * float(w));
        OldFileData data;
        OldStandardsList list;
        ASSERT_TRUE(read(kind34(4, c.formulaCode, readings), QStringLiteral("x.qnt"), data, list));
        ASSERT_FALSE(data.noCalibration);
        CPhotoDoc* doc = makeDocument();
        ASSERT_TRUE(CPhotoOldFileImport(*doc, false).ImportOldFile(data, list));
        EXPECT_EQ(doc->GetMethodSheet()->GetCalibrationType(), CCalibrationData::MultiPoint);
        EXPECT_EQ(sampleRows(doc), (QStringList{"100", "101", "102", "103"}));
        const QStringList names = methodWavelengths(doc);
        ASSERT_EQ(names.size(), c.wavelengths);
        CTableLink samples(doc->GetSampleGrid());
        for (int i = 0; i < 4; ++i)
            for (int w = 0; w < c.wavelengths; ++w)
                EXPECT_NEAR(cell(samples, QString::number(100 + i), names[w]),
                            double(readings[size_t(w)][size_t(i)]), 1e-6);
    }
}

// Standards are taken with one reading each, whatever the file's repeat field.
TEST_F(OldFileImportTest, StandardsOfARepeatedFileGetOneReadingEach)
{
    Bytes bytes = kind34(3, 0, {{0.2f, 0.4f, 0.6f}, {0.1f, 0.2f, 0.3f}});
    bytes.u16(2, 3);
    OldFileData data;
    OldStandardsList list;
    ASSERT_TRUE(read(bytes, QStringLiteral("x.mwq"), data, list));
    CPhotoDoc* doc = makeDocument();
    ASSERT_TRUE(CPhotoOldFileImport(*doc, false).ImportOldFile(data, list));
    CTableLink standards(doc->GetStandardGrid());
    EXPECT_EQ(standardRows(doc), (QStringList{"1", "2", "3"}));
    EXPECT_EQ(doc->GetMethodSheet()->Method().StandardsMeasurement().Repetitions, 1);
    EXPECT_EQ(standards.GetRepeatCount(), 1);
    EXPECT_EQ(methodWavelengths(doc), (QStringList{"WL400.00", "WL410.00"}));
    for (int i = 1; i <= 3; ++i) {
        const QString id = QString::number(i);
        EXPECT_NEAR(cell(standards, id, QStringLiteral("WL400.00")), 0.2 * i, 1e-6);
        EXPECT_NEAR(cell(standards, id, QStringLiteral("WL410.00")), 0.1 * i, 1e-6);
        EXPECT_NEAR(cell(standards, id, standards.GetConcColName()), 1.5 * i, 1e-6);
    }
}

// Merging into a loaded method: each wavelength matches within 0.001 nm, a range entry met first
// refuses the file; a refusal leaves the tables as they were.
TEST_F(OldFileImportTest, LoadedMethodTakesTheFileOnlyWhenItsWavelengthsMatch)
{
    struct Case {
        const char* name;
        std::vector<MethodWavelength> method;
        float fileNm;
        bool matches;
    } cases[] = {
        {"within 0.001 nm", {{"A500", 500.0005}}, 500.0f, true},
        {"0.002 nm away", {{"A500", 500.002}}, 500.0f, false},
        {"a range entry first", {{"Scan", 600.0, 1}, {"A500", 500.0}}, 500.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = kind1(2, 4, {0.25f, 0.5f}, {1, 2}, true);
        bytes.real(6, c.fileNm);
        OldFileData data;
        OldStandardsList list;
        ASSERT_TRUE(read(bytes, QStringLiteral("x.std"), data, list));
        CPhotoDoc* doc = makeDocument(c.method);
        const QStringList before = methodWavelengths(doc);
        messages.clear();
        EXPECT_EQ(CPhotoOldFileImport(*doc, false).ImportOldFile(data, list), c.matches);
        EXPECT_EQ(methodWavelengths(doc), before);
        if (c.matches) {
            EXPECT_EQ(standardRows(doc), (QStringList{"1", "2"}));
            EXPECT_NEAR(cell(CTableLink(doc->GetStandardGrid()), QStringLiteral("2"), QStringLiteral("A500")),
                        0.5, 1e-6);
            EXPECT_TRUE(messages.messages().isEmpty());
        } else {
            EXPECT_TRUE(standardRows(doc).isEmpty());
            EXPECT_EQ(messages.ids(), QList<UINT>{22617});
        }
    }
    // Samples that do not match are refused with the samples' text.
    Bytes samples = kind34(4, 0, {{0.3f}});
    OldFileData data;
    OldStandardsList list;
    ASSERT_TRUE(read(samples, QStringLiteral("x.qnt"), data, list));
    CPhotoDoc* doc = makeDocument({{"A500", 500.0}});
    messages.clear();
    EXPECT_FALSE(CPhotoOldFileImport(*doc, false).ImportOldFile(data, list));
    EXPECT_EQ(messages.ids(), QList<UINT>{22618});
    EXPECT_TRUE(sampleRows(doc).isEmpty());
}

// An instrument file with standards fills the standards table (first wavelength) and then the
// sample table.
TEST_F(OldFileImportTest, InstrumentFileFillsStandardsThenSamples)
{
    Kind12 file;
    file.dataType = 10;
    file.calibrationWord = 2;
    file.pairs = {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}};
    file.standards = {{0.1f, 1}, {0.2f, 2}, {0.3f, 3}};
    OldFileData data;
    OldStandardsList list;
    ASSERT_TRUE(read(file.bytes(), QStringLiteral("x.qnt"), data, list));
    ASSERT_TRUE(list.hasStandards);
    CPhotoDoc* doc = makeDocument();
    ASSERT_TRUE(CPhotoOldFileImport(*doc, false).ImportOldFile(data, list));
    CTableLink standards(doc->GetStandardGrid());
    EXPECT_EQ(standardRows(doc), (QStringList{"1", "2", "3"}));
    for (int i = 1; i <= 3; ++i) {
        EXPECT_NEAR(cell(standards, QString::number(i), QStringLiteral("WL500.00")), 0.1 * i, 1e-6);
        EXPECT_NEAR(cell(standards, QString::number(i), standards.GetConcColName()), i, 1e-6);
    }
    QStringList expected;
    for (int i = 1; i <= 5; ++i)
        expected << FormatOlderSampleName(data.samples[i - 1].number, i);
    EXPECT_EQ(sampleRows(doc), expected);
    // The RX-230's rows say where they came from.
    QString comment;
    EXPECT_TRUE(standards.GetStringCell(QStringLiteral("1"), standards.GetCommentsColName(), comment));
    EXPECT_EQ(comment, QStringLiteral("imported from RX-230"));
}

// A raw-data file leaves the method's calibration as raw data without wavelength names.
TEST_F(OldFileImportTest, RawDataFileLeavesRawDataWithoutNames)
{
    Bytes bytes = kind1(2, 1, {0.3f, 0.4f}, {0, 0}, false);
    bytes.u16(18, 0); // no repeats
    OldFileData data;
    OldStandardsList list;
    ASSERT_TRUE(read(bytes, QStringLiteral("x.qnt"), data, list));
    ASSERT_FALSE(data.standards);
    CPhotoDoc* doc = makeDocument();
    ASSERT_TRUE(CPhotoOldFileImport(*doc, false).ImportOldFile(data, list));
    const CCalibrationData& calibration = doc->GetMethodSheet()->GetCalibrationData();
    EXPECT_EQ(calibration.CalibrationType, CCalibrationData::RawData);
    EXPECT_TRUE(calibration.WavelengthNames.isEmpty());
    EXPECT_EQ(sampleRows(doc), (QStringList{"1", "2"}));
}

// The RX-230's slit index selects the instrument's entry of that width; an index outside the
// table changes nothing. The photometric mode goes to the instrument in both cases.
TEST_F(OldFileImportTest, InstrumentFileSetsModeAndSlitWidthByIndex)
{
    struct Case {
        int slitIndex;
        int expectedSlit; // the driver's list position
        bool set;
    } cases[] = {{3, 1, true}, {9, 0, false}, {6, 2, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slitIndex);
        Kind12 file;
        Bytes bytes = file.bytes();
        bytes.u16(4, c.slitIndex);
        OldFileData data;
        OldStandardsList list;
        ASSERT_TRUE(read(bytes, QStringLiteral("x.qnt"), data, list));
        CPhotoDoc* doc = makeDocument();
        auto driver = Testing::FakeDriver::create();
        driver->slitWidths = {QStringLiteral("1.0"), QStringLiteral("0.5"), QStringLiteral("2.0")};
        driver->photometricMode = 0;
        driver->initializedFromRegistry = true;
        doc->SetInstrument(
            std::make_unique<Spectrum::CInstrument>(static_cast<ISpectroInstrument*>(driver.get()), nullptr));
        CPhotoOldFileImport import(*doc, false);
        EXPECT_EQ(import.ApplyOldInstrumentSettings(data), c.set);
        EXPECT_EQ(driver->slitWidth, c.expectedSlit);
        EXPECT_EQ(driver->photometricMode, int(data.photometricMode) - 1); // the driver counts from 0
    }
}

// A sample whose row the table already holds is skipped; the next are still imported.
TEST_F(OldFileImportTest, ExistingSampleRowIsSkippedAndTheNextImported)
{
    OldFileData data;
    OldStandardsList list;
    ASSERT_TRUE(read(kind34(4, 0, {{0.1f, 0.2f, 0.3f}}), QStringLiteral("x.qnt"), data, list));
    CPhotoDoc* doc = makeDocument({{"A400", 400.0}});
    CTableLink samples(doc->GetSampleGrid());
    const auto kept = Platform::Com::Variant::fromDouble(0.9);
    ASSERT_EQ(samples.AddRow(QStringLiteral("101")), S_OK);
    ASSERT_EQ(samples.AddInstrumentData(QStringLiteral("A400"), QStringLiteral("101"), QStringLiteral("U"),
                                        kept, kept, QStringLiteral("10:00:00"), QStringLiteral("01/01/99")),
              S_OK);
    CPhotoOldFileImport import(*doc, false);
    ASSERT_TRUE(import.ImportOldFile(data, list));
    EXPECT_EQ(sampleRows(doc), (QStringList{"101", "100", "102"}));
    EXPECT_NEAR(cell(samples, QStringLiteral("100"), QStringLiteral("A400")), 0.1, 1e-6);
    EXPECT_NEAR(cell(samples, QStringLiteral("101"), QStringLiteral("A400")), 0.9, 1e-6);
    EXPECT_NEAR(cell(samples, QStringLiteral("102"), QStringLiteral("A400")), 0.3, 1e-6);
    EXPECT_TRUE(import.HasProblem());
}

// Repaints during a long import come at most every 100 ms, and no queued event is handled meanwhile
// (a handler could change the document under the import).
TEST_F(OldFileImportTest, ImportRepaintsAtMostEvery100MsAndTakesNoEvents)
{
    constexpr int kSamples = 40;
    constexpr int kStepMs = 30;
    std::vector<float> readings(kSamples, 0.5f);
    OldFileData data;
    OldStandardsList list;
    ASSERT_TRUE(read(kind34(4, 0, {readings}), QStringLiteral("x.qnt"), data, list));
    CPhotoDoc* doc = makeDocument();
    doc->GetSampleGraph()->show();
    PaintCounter counter;
    for (QWidget* painted : doc->GetSampleGraph()->findChildren<QWidget*>())
        painted->installEventFilter(&counter);
    doc->GetSampleGraph()->installEventFilter(&counter);
    // Paint events reach only an exposed window.
    ASSERT_TRUE(
        Testing::waitFor([&] { return window.windowHandle() && window.windowHandle()->isExposed(); }));
    QCoreApplication::processEvents(); // what showing the window queued is handled before the import
    CPhotoOldFileImport import(*doc, false);
    qint64 clock = 0;
    import.SetClock([&] { return clock += kStepMs;
});
bool delivered = false;
QObject receiver;
QMetaObject::invokeMethod(
    &receiver, [&] { delivered = true; }, Qt::QueuedConnection);
counter.paints = 0;
ASSERT_TRUE(import.ImportOldFile(data, list));
EXPECT_FALSE(delivered);
// The clock moved 30 ms a sample: a repaint each time 100 ms have passed since the last.
int expected = 0;
for (qint64 last = kStepMs, t = 2 * kStepMs; t <= kStepMs * (kSamples + 1); t += kStepMs)
    if (t - last >= 100)
        ++expected, last = t;
EXPECT_EQ(import.RepaintCount(), expected);
EXPECT_GE(counter.paints, expected);
EXPECT_GT(expected, 0);
QCoreApplication::processEvents();
EXPECT_TRUE(delivered);
} // namespace old_file_import_test

// Opening through the document: the meter from 0 to 500, the history before and after, the
// converted copy's name and message, which once ticked does not come again in the run.
TEST_F(OldFileImportTest, OpenedFileIsConvertedNamedForItsCopyAndAnnounced)
{
    struct Case {
        const char* file;
        Bytes bytes;
        const char* copyExtension;
        int kind;
    } cases[] = {
        {"iron.qnt", kind34(3, 0, {{0.1f, 0.2f}}), "pho", 0},
        {"nitrate.qnt", kind34(4, 0, {{0.3f, 0.4f}}), "unk", 2},
        {"lead.qnt", kind1(2, 4, {0.1f, 0.2f}, {1, 2}, true), "unk", 2},
        {"zinc.std", kind1(2, 4, {0.1f, 0.2f}, {1, 2}, true), "std", 1},
        {"copper.mwq", kind34(4, 0, {{0.3f, 0.4f}}), "pho", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = write(QString::fromLatin1(c.file), c.bytes.data);
        CPhotoDoc* doc = makeDocument();
        messages.clear();
        meter->calls.clear();
        messages.queueCheck(false);
        doc->Reading().SetReadingsTaken(TRUE);
        ASSERT_TRUE(doc->OnOpenDocument(path));
        EXPECT_TRUE(doc->IsModified());
        // The method sheet knows where the data came from; no readings were taken into it yet.
        ASSERT_TRUE(doc->GetMethodSheet());
        EXPECT_TRUE(doc->GetMethodSheet()->IsDataFromOlderFile());
        EXPECT_FALSE(doc->Reading().AreReadingsTaken());
        EXPECT_EQ(doc->GetPathName(), path);
        EXPECT_EQ(doc->GetCurrentKind(), c.kind);
        const QString base = QString::fromLatin1(c.file).section(u'.', 0, 0);
        const QRegularExpression copy(QRegularExpression::anchoredPattern(
            QRegularExpression::escape(folder + u'/' + base + u'_') + QStringLiteral("\\d{6}\\.") +
            QString::fromLatin1(c.copyExtension)));
        EXPECT_TRUE(copy.match(doc->GetAlternateSavePath()).hasMatch())
            << doc->GetAlternateSavePath().toStdString();
        ASSERT_EQ(messages.messages().size(), 1) << texts().join(u'|').toStdString();
        const TevUtil::Message& shown = messages.messages().first();
        EXPECT_EQ(shown.text,
                  FormatConvertedCopyMessage(0, QDir::toNativeSeparators(doc->GetAlternateSavePath())));
        EXPECT_FALSE(shown.checkText.isEmpty());
        ASSERT_FALSE(meter->calls.empty());
        EXPECT_EQ(meter->calls.front(), QStringLiteral("Begin 0 500 Loading file %1").arg(path));
        EXPECT_EQ(meter->calls.back(), QStringLiteral("End"));
        // The history names the file before the rows come in and tells the outcome after them.
        QStringList history;
        for (const CFilePropHistoryData& entry : doc->GetFileProperties()->History)
            history << entry.GetDescription();
        const qsizetype before =
            history.indexOf(QStringLiteral("Lumeta file Loading - %1").arg(QString::fromLatin1(c.file)));
        EXPECT_GE(before, 0) << history.join(u'|').toStdString();
        EXPECT_EQ(history.indexOf(QStringLiteral("Lumeta file Load - Completed.")), history.size() - 1)
            << history.join(u'|').toStdString();
    }

    // Save writes the converted copy of a calibrated standards file beside it.
    {
        const QString path =
            write(QStringLiteral("lead.qnt"), kind34(3, 5, {{0.25f, 0.5f}, {0.5f, 1.0f}}).data);
        CPhotoDoc* doc = makeDocument();
        ASSERT_TRUE(doc->OnOpenDocument(path));
        BOOL notice = FALSE;
        EXPECT_TRUE(Files(*doc).UpdateSave(notice));
        const QString copy = doc->GetAlternateSavePath();
        ASSERT_TRUE(Files(*doc).DoFileSave());
        EXPECT_TRUE(QFileInfo(copy).isFile()) << copy.toStdString();
        EXPECT_EQ(doc->GetPathName(), copy);
        EXPECT_FALSE(doc->IsModified());
    }

    // Ticked once, the message stays away for the rest of the run.
    const QString path = write(QStringLiteral("silver.qnt"), cases[0].bytes.data);
    messages.clear();
    messages.queueCheck(true);
    ASSERT_TRUE(makeDocument()->OnOpenDocument(path));
    EXPECT_EQ(messages.messages().size(), 1);
    messages.clear();
    CPhotoDoc* next = makeDocument();
    ASSERT_TRUE(next->OnOpenDocument(path));
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_FALSE(next->GetAlternateSavePath().isEmpty());
}

// A second file converted into the window's document (the saved copy of the first replaced) can be
// saved as its own copy again, by Save as by Save As.
TEST_F(OldFileImportTest, ASecondConvertedFileCanBeSavedToo)
{
    struct Case {
        const char* first;
        const char* second;
        Bytes bytes;
    } cases[] = {
        {"iron.qnt", "zinc.qnt", kind34(3, 5, {{0.25f, 0.5f}, {0.5f, 1.0f}})},
        {"lead.qnt", "tin.qnt", kind34(3, 4, {{0.25f, 0.5f}, {0.5f, 1.0f}, {0.3f, 0.6f}})},
        {"nickel.std", "cobalt.std", kind1(2, 4, {0.1f, 0.2f}, {1, 2}, true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        CPhotoDoc* doc = makeDocument();
        ASSERT_TRUE(doc->OnOpenDocument(write(QString::fromLatin1(c.first), c.bytes.data)));
        ASSERT_TRUE(Files(*doc).DoFileSave());
        ASSERT_FALSE(doc->IsModified());
        messages.clear();
        messages.queueAnswer(IDNO); // not into the saved copy: the document starts again
        ASSERT_TRUE(doc->OnOpenDocument(write(QString::fromLatin1(c.second), c.bytes.data)))
            << texts().join(u'|').toStdString();
        EXPECT_EQ(messages.ids().value(0), 22609u);
        EXPECT_TRUE(doc->IsModified());
        BOOL notice = FALSE;
        EXPECT_TRUE(Files(*doc).UpdateSaveAs());
        EXPECT_TRUE(Files(*doc).UpdateSave(notice));
        const QString copy = doc->GetAlternateSavePath();
        ASSERT_TRUE(Files(*doc).DoFileSave());
        EXPECT_TRUE(QFileInfo(copy).isFile()) << copy.toStdString();
    }
}

// A file that cannot be read names itself and where reading stopped and leaves an untitled
// document; a file of no known kind is refused before anything is read.
TEST_F(OldFileImportTest, UnreadableFilesAreReportedWithTheirBlock)
{
    Kind12 zeroDivisor;
    zeroDivisor.dataType = 14;
    zeroDivisor.divisor = 0;
    struct Case {
        const char* file;
        QByteArray bytes;
        UINT message;
        const char* block;
    } cases[] = {
        {"wide.mwq", kind34(3, 4, {{1}, {1}, {1}, {1}, {1}, {1}, {1}}).data, 22608, "the wavelength count"},
        {"divisor.qnt", zeroDivisor.bytes().data, 22608, "the K-factor divisor"},
        {"short.std", kind1(2, 4, {1, 2}, {1, 2}, true).data.chopped(1), 22608, "the readings"},
        {"notes.pho", QByteArray("Sample ID,Conc\nU1,0.5\n"), 22643, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = write(QString::fromLatin1(c.file), c.bytes);
        CPhotoDoc* doc = makeDocument();
        messages.clear();
        EXPECT_FALSE(doc->OnOpenDocument(path));
        EXPECT_EQ(messages.ids(), QList<UINT>{c.message});
        EXPECT_FALSE(doc->HasName());
        if (c.message == 22608) {
            const QString text = messages.messages().value(0).text;
            EXPECT_TRUE(text.startsWith(QStringLiteral("Error loading old format data file.")));
            EXPECT_TRUE(text.contains(QDir::toNativeSeparators(path))) << text.toStdString();
            EXPECT_TRUE(text.contains(QString::fromLatin1(c.block))) << text.toStdString();
        }
    }
    // Without the right to load files nothing is read or said.
    withheldRights = {QStringLiteral("Load File")};
    const QString readable = write(QStringLiteral("fine.qnt"), kind34(4, 0, {{0.3f}}).data);
    CPhotoDoc* doc = makeDocument();
    messages.clear();
    EXPECT_FALSE(doc->OnOpenDocument(readable));
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_TRUE(sampleRows(doc).isEmpty());
}

// A named document is asked whether the data joins it (Cancel changes nothing, Yes merges and
// names a ".pho" beside it); an instrument file resets it without asking.
TEST_F(OldFileImportTest, NamedDocumentIsAskedUnlessTheFileIsTheInstruments)
{
    const QString standards = write(QStringLiteral("lead.qnt"), kind34(3, 0, {{0.1f, 0.2f}}).data);
    const QString own = folder + QStringLiteral("/own.unk");

    CPhotoDoc* doc = makeDocument();
    doc->SetDocPath(own, FALSE);
    messages.queueAnswer(IDCANCEL);
    EXPECT_FALSE(doc->OnOpenDocument(standards));
    EXPECT_EQ(messages.ids(), QList<UINT>{22609});
    EXPECT_EQ(doc->GetPathName(), own);
    EXPECT_TRUE(standardRows(doc).isEmpty());

    messages.clear();
    messages.queueAnswer(IDYES);
    ASSERT_TRUE(doc->OnOpenDocument(standards));
    EXPECT_EQ(messages.ids(), QList<UINT>{22609}) << texts().join(u'|').toStdString();
    EXPECT_EQ(standardRows(doc), (QStringList{"1", "2"}));
    EXPECT_EQ(doc->GetPathName(), own);
    EXPECT_EQ(doc->GetAlternateSavePath(), folder + QStringLiteral("/own.pho"));
    EXPECT_EQ(doc->GetCurrentKind(), 0);
    EXPECT_EQ(doc->GetFileProperties()->History.back().GetDescription(),
              QStringLiteral("Lumeta file Import - Completed. "));
    EXPECT_TRUE(doc->IsModified());

    // No starts the document again: the file's wavelengths come back without complaint.
    messages.clear();
    messages.queueAnswer(IDNO);
    ASSERT_TRUE(doc->OnOpenDocument(standards)) << texts().join(u'|').toStdString();
    ASSERT_EQ(messages.messages().size(), 2) << texts().join(u'|').toStdString();
    EXPECT_EQ(messages.ids().first(), 22609u);
    EXPECT_TRUE(
        texts().last().startsWith(QStringLiteral("This file was created by a previous"))); // a new copy
    EXPECT_EQ(standardRows(doc), (QStringList{"1", "2"}));
    EXPECT_EQ(doc->GetPathName(), standards);
    EXPECT_NEAR(cell(CTableLink(doc->GetStandardGrid()), QStringLiteral("2"), QStringLiteral("WL400.00")),
                0.2, 1e-6);

    Kind12 file;
    const QString instrument = write(QStringLiteral("rx.qnt"), file.bytes().data);
    messages.clear();
    ASSERT_TRUE(doc->OnOpenDocument(instrument));
    EXPECT_FALSE(messages.ids().contains(22609));
    EXPECT_TRUE(standardRows(doc).isEmpty()); // the document started again
    EXPECT_EQ(sampleRows(doc).size(), 3);
}

} // namespace old_file_import_test
