// The import of a standards file into a document whose sample table has calibration settings, on
// the real tables, curve and method text: standards files saved here by a document, when nothing is
// imported or asked, the renames the comparison finds, and what the document's load then takes over.
#include "Spectro/Photometric/Document/PhotoCalibration.h"
#include "Spectro/Photometric/Document/PhotoDoc.h"

#include "Common/TevUtil/IntlDateTime.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Platform/Com/Automation.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/Photometric/Controls/CurveView.h"
#include "Spectro/Photometric/Controls/TableGrids.h"
#include "Spectro/Photometric/Controls/TableLink.h"
#include "Spectro/Photometric/Document/PhotoHostedControls.h"
#include "Spectro/Photometric/Document/tests/PhotoDocFixture.h"
#include "Spectro/Photometric/Method/FileProperties.h"
#include "Spectro/Photometric/Method/PhotoMethodSht.h"
#include "Spectro/Photometric/Method/StandardsImporter.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/ControlRegistration.h"
#include "Testing/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace standards_import_test {

using namespace Photometric;

// Runs standards imports against real documents. A Side describes one document: makeDocument
// builds it, and standardsFile fills another one with readings and saves it as the file to import.
// A test queues the answer to the question first, then either calls ImportFromFile and loads with
// OnOpenDocument, or lets OnOpenDocument make the offer itself. ImportFromFile only prepares the
// renames and a temporary method; the load applies them. This class opens up the two calibration
// records so that the tests can see what the load took over.
class ImportDoc : public CPhotoDoc {
public:
    const PhotoTbl::CTableCalibrationData& standardsRecord() const
    {
        return Calibration().GetStandardRecord();
    }
    const PhotoTbl::CTableCalibrationData& samplesRecord() const { return Calibration().GetSampleRecord(); }
};

// A point needs only its name and nm. A range runs from nm to end and is also told apart by
// rangeType: {"R1", 500.0, 1, 400.0, 0} spans 500 to 400 with range type 0.
struct Wavelength {
    const char* name;
    double nm;
    int kind = 0; // 1 range
    double end = 0.0;
    int rangeType = 0;
};

// One side of an import: the method's wavelengths and the calibration over some of them.
struct Side {
    // The test tables fill this struct by position, so the order of the members matters: a new one
    // belongs at the end, or the values after it land in the wrong member.
    std::vector<Wavelength> wavelengths;
    QStringList calibration = {}; // the wavelength names the calibration uses
    QString column = {};          // its concentration column name ...
    QString secondText = {};      // ... and its second text
    int mode = 2;                 // the photometric mode of the document's settings
    bool calibrated = true;       // the sample table receives the calibration
    int acquiredBy = 1;
    int order = 0; // of the curve
    int throughZero = 0;
    double k1 = 1.0;
    QString unit = QStringLiteral("mg/l");
};

// Only WL1 is calibrated. WL2 shows which way a file was taken: an ordinary open leaves the method
// with both wavelengths, while an import into a document with one column at 260 leaves it with WL1
// alone.
const Side kStandards{{{"WL1", 260.0}, {"WL2", 300.0}}, {"WL1"}, "WL1"};

class StandardsImportTest : public Testing::TempEnvTest {
protected:
    // The base set-up comes first because the folder is made under its root. The helpers are
    // wrapped because a fatal failure inside them would otherwise end only the helper and let the
    // set-up run on.
    void SetUp() override
    {
        TempEnvTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(PhotoDocTesting::loadHostedControls());
        ASSERT_NO_FATAL_FAILURE(PhotoDocTesting::addModuleKey(*container, moduleKey));
        services =
            std::make_unique<Testing::ScopedContainerServices>(TEVContainerServices{container, {}, {}, {}});
        // The views have to be there before makeDocument, which creates each document's controls
        // in them.
        PhotoDocTesting::showFourViews(window, views);
        folder = env().root() + QStringLiteral("/files");
        ASSERT_TRUE(QDir().mkpath(folder));
    }
    // Undone in reverse: the documents go while their views and the container services still
    // exist, then the services, and the base environment last.
    void TearDown() override
    {
        docs.clear();
        services.reset();
        TempEnvTest::TearDown();
    }

    // The document belongs to docs, and the returned pointer is good until docs is cleared.
    // Failures are reported with EXPECT because the ASSERT macros of the test library cannot be
    // used in a function that returns a value.
    ImportDoc* makeDocument(const Side& side)
    {
        auto doc = std::make_unique<ImportDoc>();
        // The controls are created before OnNewDocument and before the method is applied, since
        // the later steps work on the tables.
        EXPECT_TRUE(doc->Controls().CreateStandardTableControls(views[0]));
        EXPECT_TRUE(doc->Controls().CreateCurve(views[1]));
        EXPECT_TRUE(doc->Controls().CreateSampleTable(views[2]));
        EXPECT_TRUE(doc->Controls().CreateSepGrid(views[2]));
        doc->GetSepGrid()->hide();
        EXPECT_TRUE(doc->Controls().CreateSampleGraph(views[3]));
        EXPECT_TRUE(doc->OnNewDocument());
        PhotoDocTesting::grantAllRights(*doc);
        PhotoDocTesting::keepKindOnOpening(*doc);
        // The test container is GLP compliant: readings are taken by a named analyst.
        if (CFilePropData* record = doc->GetFileProperties())
            record->Analyst = QStringLiteral("Ada Analyst");
        CMethodsData& method = doc->GetMethodSheet()->Method();
        for (const Wavelength& w : side.wavelengths) {
            auto entry = std::make_unique<CWLIndividualData>();
            entry->Name = QString::fromLatin1(w.name);
            entry->Kind = w.kind;
            entry->TypeText = w.kind ? QStringLiteral("Range") : QStringLiteral("Point");
            entry->Wavelength = w.nm;
            // A point ends where it starts, so 260 is stored as 260 to 260; a range of 500 to 400
            // keeps both ends.
            entry->WavelengthEnd = w.kind ? w.end : w.nm;
            entry->RangeType = w.rangeType;
            method.Wavelengths().Entries.push_back(std::move(entry));
        }
        CCalibrationData& calibration = method.Calibration();
        calibration.CalibrationType = CCalibrationData::MultiPoint;
        calibration.FormulaKind = 0;
        calibration.WavelengthNames = side.calibration;
        // value(0) yields an empty string for an empty list, which lets a side describe a
        // calibration without wavelength names.
        calibration.WavelengthExpression = side.calibration.value(0);
        calibration.ColumnName = side.column;
        calibration.AppliedColumnName = side.secondText;
        calibration.Order = side.order;
        calibration.ZeroInterception = side.throughZero;
        calibration.K1 = side.k1;
        calibration.Unit = side.unit;
        method.StandardsAcquiredBy = side.acquiredBy;
        // Applied only now that the wavelengths and the calibration are filled in, because the
        // tables take their columns and settings from the method.
        EXPECT_TRUE(doc->ApplyMethodToStandardTables());
        // Leaving this step out gives a sample table without calibration data, one of the states
        // in which no import may be offered.
        if (side.calibrated) {
            EXPECT_TRUE(doc->ApplyMethodToSampleTable());
        }
        doc->GetInstrumentModeRecord().mode = side.mode;
        docs.push_back(std::move(doc));
        // Moving the unique_ptr into the vector does not move the document, and later growth of
        // the vector does not either, so the pointer stays valid while more documents are made.
        return docs.back().get();
    }
    // A standards file saved by a document of the side, with three standards read at every
    // wavelength (0.25, 0.5, 0.75 at the calibration's first); its path.
    QString standardsFile(const Side& side, const QString& name = QStringLiteral("std1.std"))
    {
        // This document is kept in docs after the save, so it stays alive beside the one that
        // imports its file until the test clears both.
        ImportDoc* doc = makeDocument(side);
        CTableLink table(doc->GetStandardGrid());
        QStringList factors;
        EXPECT_TRUE(VariantToStringArray(table.GetFactorColNames(), factors));
        const auto number = [](double v) { return Platform::Com::Variant::fromDouble(v); };
        // The concentrations are 1, 2 and 3 and the factors 1. Each row is added before its cells,
        // which are addressed by the row's ID.
        for (int i = 1; i <= 3; ++i) {
            const QString id = QStringLiteral("S%1").arg(i);
            EXPECT_EQ(table.AddRow(id), S_OK);
            EXPECT_EQ(table.AddData(table.GetConcColName(), id, number(i)), 0);
            EXPECT_EQ(table.AddData(factors.value(0), id, number(1.0)), 0);
            for (const Wavelength& w : side.wavelengths) {
                const QString column = QString::fromLatin1(w.name);
                // The calibration's column rises by 0.25 per standard and any other by 0.1, so a
                // curve built from the wrong column would show in its readings. Without
                // calibration names no column matches and all readings rise by 0.1.
                const double reading = (column == side.calibration.value(0) ? 0.25 : 0.1) * i;
                EXPECT_EQ(table.AddInstrumentReading(column, id, QStringLiteral("S"), number(reading),
                                                     number(reading),
                                                     TevUtil::CIntlDateTime::GetCurrentTime()),
                          0);
            }
        }
        // Kind 1 makes the save write a standards file; it has to be set before OnSaveDocument.
        doc->SetKindToSave(1);
        const QString path = folder + u'/' + name;
        // Compared as a difference, because a test may call this with earlier messages still
        // recorded.
        const qsizetype shown = messages.messages().size();
        EXPECT_TRUE(doc->OnSaveDocument(path));
        EXPECT_EQ(messages.messages().size(), shown); // every standard saved, nothing asked
        return path;
    }
    // The names come in the grid's order, so a comparison with this list checks the order of the
    // columns too.
    QStringList sampleColumns(CPhotoDoc* doc)
    {
        QStringList names;
        Spectrum::SafeArrayToStringArray(doc->GetSampleGrid()->GetWLColNames(), names);
        return names;
    }
    static QStringList methodWavelengths(CPhotoDoc* doc)
    {
        QStringList names;
        for (const auto& entry : doc->GetMethodSheet()->Method().Wavelengths().Entries)
            names << entry->Name;
        return names;
    }

    // Members are destroyed in reverse order, so the message recorder, declared first, outlives
    // the documents even when a test ends early.
    TevUtil::ScopedRecordingMessages messages;
    Platform::Registry::Key moduleKey;
    ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    std::unique_ptr<Testing::ScopedContainerServices> services;
    QWidget window;
    QWidget* views[4] = {};
    QString folder;
    std::vector<std::unique_ptr<ImportDoc>> docs; // go before the window
};

// Whatever stops an import stops it before the question: nothing asked or kept, the open mode as it
// was.
TEST_F(StandardsImportTest, NothingIsImportedOrAskedUnlessFileDocumentAndCalibrationAllowIt)
{
    const Side samples{{{"A260", 260.0}}, {"A260"}, "A260"};
    // "Contents" whose instrument record claims more text than the stream holds.
    QByteArray shortRecord(32, '\0');
    // The count of 200 is followed by two characters only, so reading the text it announces runs
    // past the end of the 35 bytes.
    shortRecord += char(200);
    shortRecord += "RX";
    struct Case {
        // Standards and sample default to usable values, and each row changes what should stop the
        // import. The edit works on the file after it is saved, for damage that no document would
        // write itself.
        const char* name;
        Side standards = kStandards;
        Side sample = {};
        int openMode = 0;
        int fileType = 1;
        std::function<void(IStorage*)> edit = {}; // of the saved standards file
        bool noPath = false;
    };
    // The rows cover a different photometric mode, missing or damaged streams, a wrong file type
    // or open mode, and wavelengths or concentration names that do not match. For example, 280
    // matches neither 260 nor 300, and the two ranges share 500 to 400 but differ in range type, 0
    // against 4.
    const Case cases[] = {
        {"measured in absorbance, the document in transmittance", kStandards,
         Side{{{"A260", 260.0}}, {"A260"}, "A260", {}, 1}},
        {"another photometric mode, open mode -1 restored", kStandards,
         Side{{{"A260", 260.0}}, {"A260"}, "A260", {}, 1}, -1},
        {"no \"Contents\", open mode 2 restored", kStandards, samples, 2, 1,
         [](IStorage* root) { ASSERT_EQ(root->DestroyElement(olestr(QStringLiteral("Contents"))), S_OK); }},
        {"a short instrument record", kStandards, samples, 0, 1,
         [&](IStorage* root) {
             ASSERT_EQ(WriteWholeStream(root, QStringLiteral("Contents"), shortRecord), S_OK);
         }},
        {"no \"Method\"", kStandards, samples, 0, 1,
         [](IStorage* root) { ASSERT_EQ(root->DestroyElement(olestr(QStringLiteral("Method"))), S_OK); }},
        {"a method that fails to load", kStandards, samples, 2, 1,
         [](IStorage* root) {
             ComPtr<IStorage> method, calibration;
             ASSERT_EQ(root->OpenStorage(olestr(QStringLiteral("Method")), nullptr,
                                         STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0, method.put()),
                       S_OK);
             ASSERT_EQ(method->OpenStorage(olestr(QStringLiteral("Calibration Curve")), nullptr,
                                           STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                           calibration.put()),
                       S_OK);
             // Six bytes replace the calibration data, so the method is present but fails to load,
             // unlike the row before it where the method is absent.
             ASSERT_EQ(WriteWholeStream(calibration.get(), QStringLiteral("Data"), QByteArray(6, '\x01')),
                       S_OK);
             // This passes the change up to the root only; the loop commits the root after the
             // edit, which writes it to the file.
             ASSERT_EQ(method->Commit(STGC_DEFAULT), S_OK);
         }},
        {"a sample file", kStandards, samples, 0, 2},
        {"no path", kStandards, samples, 0, 1, {}, true},
        {"a sample table without calibration data", kStandards,
         Side{{{"A260", 260.0}}, {"A260"}, "A260", {}, 2, false}},
        {"open mode 1", kStandards, samples, 1},
        {"open mode 3", kStandards, samples, 3},
        {"no sample column at the wavelength, open mode 2 restored", kStandards,
         Side{{{"A280", 280.0}}, {"A280"}, "A280"}, 2},
        {"a calibration wavelength the file does not describe", Side{{{"WL1", 260.0}}, {"WL9"}, "WL9"},
         samples},
        {"a range column of another evaluation", Side{{{"R1", 500.0, 1, 400.0, 0}}, {"R1"}, "R1"},
         Side{{{"R2", 500.0, 1, 400.0, 4}}, {"R2"}, "R2"}},
        {"a concentration column name only in the file", kStandards, Side{{{"A260", 260.0}}, {}, ""}},
        {"a concentration column name only in the document", Side{{{"WL1", 260.0}}, {}, ""},
         Side{{{"A260", 260.0}}, {}, "", "Conc"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = standardsFile(c.standards);
        // The storage is opened exclusively, so the block ends, and with it the hold on the file,
        // before the importer opens the same path.
        if (c.edit) {
            ComPtr<IStorage> root;
            ASSERT_EQ(StgOpenStorage(path, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root.put()), S_OK);
            c.edit(root.get());
            ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        }
        ImportDoc* doc = makeDocument(c.sample);
        // Taken before the attempt, to show that a refused import leaves the sample columns as
        // they were.
        const QStringList columns = sampleColumns(doc);
        doc->SetOpenMode(c.openMode);
        messages.clear();
        // Unanswered, a question would get Yes (the default button).
        CStandardsImporter& importer = doc->GetStandardsImporter();
        EXPECT_FALSE(
            importer.ImportFromFile(c.noPath ? QString() : path, c.fileType, QStringLiteral("std1.std")));
        EXPECT_TRUE(messages.messages().isEmpty());
        EXPECT_FALSE(importer.IsImportActive());
        EXPECT_FALSE(doc->IsImportingStandards());
        EXPECT_EQ(importer.TemporarySheet(), nullptr);
        // A refusal before the question restores the open mode the caller had set, whatever it
        // was. An import declined at the question leaves 0 instead.
        EXPECT_EQ(doc->GetOpenMode(), c.openMode);
        EXPECT_EQ(sampleColumns(doc), columns);
        // Edited files are left out because they may not load at all, and the row without a path
        // has nothing to do with the file.
        if (!c.edit && !c.noPath) {
            // The open goes on as an ordinary open: the document takes the file's own method
            // (an offer the open makes itself is declined).
            messages.queueAnswer(IDNO);
            ASSERT_TRUE(doc->OnOpenDocument(path));
            QStringList fileWavelengths;
            for (const Wavelength& w : c.standards.wavelengths)
                fileWavelengths << QString::fromLatin1(w.name);
            EXPECT_EQ(methodWavelengths(doc), fileWavelengths);
            EXPECT_FALSE(doc->IsImportingStandards());
        }
        // The next round saves to the same std1.std, so both documents of this round are dropped
        // first.
        docs.clear();
    }
}

TEST_F(StandardsImportTest, AnAcceptedImportRenamesTheSampleColumnAndTakesTheCalibrationOnLoad)
{
    // Each setting after the mode differs from the default that the importing side uses (acquired
    // by 0, order 1, through zero, K1 2.5, ppm), so a value found later in the document must have
    // come from the file.
    const QString path = standardsFile(Side{
        {{"WL1", 260.0}, {"WL2", 300.0}}, {"WL1"}, "WL1", {}, 2, true, 0, 1, 1, 2.5, QStringLiteral("ppm")});
    ImportDoc* doc = makeDocument(Side{{{"A260", 260.0}}, {"A260"}, "A260"});
    ASSERT_EQ(sampleColumns(doc), QStringList{"A260"});
    doc->SetOpenMode(-1);
    messages.clear();
    // The answer has to be queued before the import, which asks during the call.
    messages.queueAnswer(IDYES);
    CStandardsImporter& importer = doc->GetStandardsImporter();
    ASSERT_TRUE(importer.ImportFromFile(path, 1, QStringLiteral("std1.std")));
    // Fatal, because the next checks read the first message.
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().front().text,
              QStringLiteral("Do you want to import Standards: 'std1.std' to Sample table?\nNote: Sample "
                             "table's wavelength column name(s) will be updated to match imported\nStandards "
                             "wavelength column name(s)."));
    EXPECT_EQ(messages.messages().front().style, MB_YESNO | MB_ICONQUESTION);
    // Without the variable the block is skipped; the checks do not depend on it.
    if (const QString dir = qEnvironmentVariable("ORVEXA_SCREENSHOT_DIR"); !dir.isEmpty()) {
        // The question as the standard box shows it.
        QMessageBox box(QMessageBox::Question, QStringLiteral("Orvexa"), messages.messages().front().text,
                        QMessageBox::Yes | QMessageBox::No, &window);
        box.show();
        box.grab().save(QDir(dir).filePath(QStringLiteral("photometric-import-question.png")));
    }
    // A260 and WL1 both lie at 260, hence the one pair. The file's WL2 at 300 has no counterpart
    // in the sample table and causes no rename.
    EXPECT_EQ(importer.PendingRenames(), (std::vector<ImportStdWLNames>{{"A260", "WL1"}}));
    EXPECT_TRUE(importer.IsImportActive());
    EXPECT_TRUE(doc->IsImportingStandards());
    // Accepting turns the open mode from -1 to 0.
    EXPECT_EQ(doc->GetOpenMode(), 0);
    // Nothing changes before the document's load.
    EXPECT_EQ(sampleColumns(doc), QStringList{"A260"});

    // The load completes the accepted import. The method ends with WL1 alone, not with the WL2
    // that the file also describes, because the sample table has one column.
    ASSERT_TRUE(doc->OnOpenDocument(path));
    EXPECT_EQ(sampleColumns(doc), QStringList{"WL1"});
    EXPECT_EQ(methodWavelengths(doc), QStringList{"WL1"});
    ASSERT_TRUE(doc->GetFileProperties());
    ASSERT_FALSE(doc->GetFileProperties()->History.empty());
    // The sample table's own records of the rename reach the history through its events as well.
    QStringList descriptions;
    for (const CFilePropHistoryData& h : doc->GetFileProperties()->History)
        descriptions << h.GetDescription();
    // The exact entry is counted, not the length of the history, since the rename adds records of
    // its own.
    EXPECT_EQ(descriptions.count(QStringLiteral("Imported Standards - std1.std")), 1)
        << descriptions.join(u'|').toStdString();
    // The standards record is the one the standards table reports as the file's calibration is
    // announced to the document: the file's curve (second order through zero, its coefficients and
    // unit) on the calibration's column, and the curve control set up with it.
    const PhotoTbl::CTableCalibrationData& standards = doc->standardsRecord();
    EXPECT_EQ(standards.m_strName, QStringLiteral("WL1"));
    EXPECT_EQ(standards.m_strExpression, QStringLiteral("WL1"));
    EXPECT_EQ(standards.m_nCalibrationType, CCalibrationData::MultiPoint);
    EXPECT_EQ(standards.m_nCurveOrder, 1);
    EXPECT_EQ(standards.m_bZeroIntercept, 1);
    EXPECT_EQ(standards.m_dKFactor1, 2.5);
    EXPECT_EQ(standards.m_strUnits, QStringLiteral("ppm"));
    const auto standardsTable = doc->GetStandardGrid()->GetCalcCurveParams();
    ASSERT_TRUE(standardsTable);
    // Compared with the table's own record instead of a constant: the document has to hold what
    // the standards table reported.
    EXPECT_EQ(standards.m_nFlag, standardsTable->m_nFlag);
    EXPECT_EQ(standards.m_strPrevName, standardsTable->m_strPrevName);
    EXPECT_EQ(doc->GetCurve()->GetOrder(), 1);
    EXPECT_TRUE(doc->GetCurve()->GetShowSwitch(CCurveView::DISPID_THROUGHZERO));
    // The sample table holds the imported calibration, told which curve column it replaces.
    EXPECT_EQ(doc->samplesRecord().m_strName, QStringLiteral("WL1"));
    EXPECT_EQ(doc->samplesRecord().m_strPrevName, QStringLiteral("A260"));
    EXPECT_EQ(doc->samplesRecord().m_nFlag, 1);
    const auto tableRecord = doc->GetSampleGrid()->GetCalcCurveParams();
    ASSERT_TRUE(tableRecord);
    EXPECT_EQ(tableRecord->m_strName, QStringLiteral("WL1"));
    EXPECT_EQ(tableRecord->m_nCalibrationType, CCalibrationData::MultiPoint);
    EXPECT_TRUE(doc->Calibration().IsAvailable());
    EXPECT_EQ(doc->Calibration().GetCurveColumnName(), QStringLiteral("WL1"));
    // The curve has the file's standards.
    Platform::Com::Variant x, y, w, sd;
    std::vector<double> readings;
    // The four results are the arrays of the curve's points; y holds the readings, here 0.25 times
    // 1, 2 and 3.
    ASSERT_EQ(doc->GetCurve()->GetStandards(&x, &y, &w, &sd), 0);
    ASSERT_TRUE(VariantToDoubleArray(y, readings));
    EXPECT_EQ(readings, (std::vector<double>{0.25, 0.5, 0.75}));
    // The method takes the file's calibration and acquisition, and its text shows them.
    const CMethodsData& method = doc->GetMethodSheet()->Method();
    EXPECT_EQ(method.Calibration().ColumnName, QStringLiteral("WL1"));
    EXPECT_EQ(method.Calibration().WavelengthNames, QStringList{"WL1"});
    // The importing side was built with 1, so the 0 is the file's.
    EXPECT_EQ(method.StandardsAcquiredBy, 0);
    const ComPtr<IDispatch> dispatch =
        ComPtr<IUnknown>(doc->GetMethodControl()->GetControlUnknown()).as<IDispatch>();
    ASSERT_TRUE(dispatch);
    const QString textFile = folder + QStringLiteral("/method.txt");
    Platform::Com::Variant argument = Platform::Com::Variant::fromString(textFile), saved;
    DISPPARAMS params;
    // The parameters only point at the argument, which has to stay alive until Invoke returns.
    params.rgvarg = &argument;
    params.cArgs = 1;
    ASSERT_EQ(dispatch->Invoke(6, DISPATCH_METHOD, &params, &saved), S_OK); // SaveAsASCII
    QFile text(textFile);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(text.readAll()).contains(QStringLiteral("WL1")));
    EXPECT_EQ(importer.TemporarySheet(), nullptr);
    EXPECT_EQ(doc->GetOpenMode(), 0);
    // The open ended the import: the document holds the standards and is modified.
    EXPECT_FALSE(importer.IsImportActive());
    EXPECT_TRUE(doc->IsModified());

    // The flag is cleared first to show that EndImport marks the document modified by itself, even
    // though the load has already ended the import.
    doc->SetModifiedFlag(false);
    importer.EndImport();
    EXPECT_TRUE(doc->IsModified());
    EXPECT_FALSE(importer.IsImportActive());
    EXPECT_FALSE(doc->IsImportingStandards());
}

// Samples read before there was a curve get their concentrations from the imported one (the file's
// standards read 0.25 per unit of concentration); a sample without a reading stays without.
TEST_F(StandardsImportTest, SamplesReadBeforeTheImportGetTheirConcentrationsFromTheImportedCurve)
{
    const QString path = standardsFile(kStandards);
    ImportDoc* doc = makeDocument(Side{{{"A260", 260.0}}, {"A260"}, "A260"});
    CTableLink samples(doc->GetSampleGrid());
    // The concentrations follow from dividing by 0.25: a reading of 0.5 gives 2.0 and 0.3 gives
    // 1.2. U3 gets a row but no reading.
    const struct {
        const char* id;
        double reading; // none: below zero
        double concentration;
    } rows[] = {{"U1", 0.5, 2.0}, {"U2", 0.3, 1.2}, {"U3", -1.0, 0.0}};
    for (const auto& row : rows) {
        const QString id = QString::fromLatin1(row.id);
        ASSERT_EQ(samples.AddRow(id), S_OK);
        if (row.reading < 0)
            continue;
        const auto value = Platform::Com::Variant::fromDouble(row.reading);
        ASSERT_EQ(samples.AddInstrumentReading(QStringLiteral("A260"), id, QStringLiteral("U"), value, value,
                                               TevUtil::CIntlDateTime::GetCurrentTime()),
                  0);
    }
    messages.clear();
    messages.queueAnswer(IDYES);
    // The importer is not called here: the open itself offers the import and uses up the queued
    // Yes.
    ASSERT_TRUE(doc->OnOpenDocument(path));
    ASSERT_EQ(messages.ids(), QList<UINT>{22977});
    ASSERT_EQ(sampleColumns(doc), QStringList{"WL1"});
    for (const auto& row : rows) {
        SCOPED_TRACE(row.id);
        // Starts as missing, so a cell that cannot be read and a cell that holds the missing mark
        // both count as no concentration.
        double concentration = kMissingValue;
        const BOOL has =
            samples.GetNumericCell(QString::fromLatin1(row.id), samples.GetConcColName(), concentration) &&
            concentration != kMissingValue;
        if (row.reading < 0) {
            EXPECT_FALSE(has) << concentration;
            continue;
        }
        ASSERT_TRUE(has);
        // A tolerance is needed because the value comes back through a fitted curve and is not
        // exact in binary.
        EXPECT_NEAR(concentration, row.concentration, 1e-9);
    }
}

TEST_F(StandardsImportTest, SampleColumnsTakeTheNamesOfTheFilesWavelengthsTheyMeasure)
{
    struct Case {
        const char* name;
        Side standards;
        Side sample;
        std::vector<ImportStdWLNames> renames;
    };
    // Names are compared with case, so wl1 becomes WL1. B300 matches the file's WL2 at 300. In the
    // X260 row two file wavelengths lie at 260, and the one used by the calibration wins, so WL1
    // stays. A calibration without wavelength names has nothing to match, so A500 is accepted
    // without a rename.
    const Case cases[] = {
        {"names differing in case only",
         kStandards,
         Side{{{"wl1", 260.0}}, {"wl1"}, "wl1"},
         {{"wl1", "WL1"}}},
        {"the same name: nothing to rename", kStandards, Side{{{"WL1", 260.0}}, {"WL1"}, "WL1"}, {}},
        {"another wavelength of the file under another name",
         kStandards,
         Side{{{"WL1", 260.0}, {"B300", 300.0}}, {"WL1"}, "WL1"},
         {{"B300", "WL2"}}},
        {"the calibration's column keeps its name",
         Side{{{"WL1", 260.0}, {"X260", 260.0}}, {"WL1"}, "WL1"},
         Side{{{"WL1", 260.0}}, {"WL1"}, "WL1"},
         {}},
        {"a calibration without wavelength names",
         Side{{{"WL1", 260.0}}, {}, "Conc"},
         Side{{{"A500", 500.0}}, {"A500"}, "A500"},
         {}},
        {"a range of the same evaluation",
         Side{{{"R1", 500.0, 1, 400.0, 2}}, {"R1"}, "R1"},
         Side{{{"R2", 500.0, 1, 400.0, 2}}, {"R2"}, "R2"},
         {{"R2", "R1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = standardsFile(c.standards);
        ImportDoc* doc = makeDocument(c.sample);
        messages.clear();
        messages.queueAnswer(IDYES);
        CStandardsImporter& importer = doc->GetStandardsImporter();
        ASSERT_TRUE(importer.ImportFromFile(path, 1, QStringLiteral("std1.std")));
        EXPECT_EQ(importer.PendingRenames(), c.renames);
        ASSERT_EQ(messages.messages().size(), 1);
        // The note about changed column names belongs in the question only when there is something
        // to rename.
        EXPECT_EQ(messages.messages().front().text,
                  CStandardsImporter::QuestionText("std1.std", !c.renames.empty()));
        ASSERT_TRUE(doc->OnOpenDocument(path));
        for (const ImportStdWLNames& rename : c.renames)
            EXPECT_TRUE(sampleColumns(doc).contains(rename.newName)) << qPrintable(rename.newName);
        // After the load the sample table and the method name the same wavelengths in the same
        // order, whether or not anything was renamed.
        EXPECT_EQ(sampleColumns(doc), methodWavelengths(doc));
        importer.EndImport();
        docs.clear();
    }
}

TEST_F(StandardsImportTest, NoToTheQuestionOrDiscardLeavesNothingBehind)
{
    const QString path = standardsFile(kStandards);
    ImportDoc* doc = makeDocument(Side{{{"A260", 260.0}}, {"A260"}, "A260"});
    // The import's temporary method text is created under the first view, so counting the method
    // controls there shows whether one was left behind.
    const auto methodTexts = [&] { return views[0]->findChildren<Spectrum::CMethod*>().size(); };
    const qsizetype texts = methodTexts();
    CStandardsImporter& importer = doc->GetStandardsImporter();

    doc->SetOpenMode(2);
    messages.clear();
    messages.queueAnswer(IDNO);
    EXPECT_FALSE(importer.ImportFromFile(path, 1, QStringLiteral("std1.std")));
    EXPECT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(importer.TemporarySheet(), nullptr);
    EXPECT_EQ(methodTexts(), texts);
    // The question was reached, so the mode is 0 and not the 2 set above.
    EXPECT_EQ(doc->GetOpenMode(), 0);
    EXPECT_FALSE(importer.IsImportActive());
    EXPECT_EQ(sampleColumns(doc), QStringList{"A260"});
    EXPECT_EQ(methodWavelengths(doc), QStringList{"A260"});

    // An accepted import holds the file's method and its own text until it is discarded.
    messages.queueAnswer(IDYES);
    // The same importer is used again, which shows that the declined attempt left it ready for
    // another.
    ASSERT_TRUE(importer.ImportFromFile(path, 1, QStringLiteral("std1.std")));
    ASSERT_NE(importer.TemporarySheet(), nullptr);
    EXPECT_EQ(importer.TemporarySheet()->Method().CreationValue, 0);
    EXPECT_TRUE(importer.TemporarySheet()->Method().IsStandardsOnly());
    // One control more than before: the text of the temporary method, which Discard has to remove
    // again.
    EXPECT_EQ(methodTexts(), texts + 1);
    EXPECT_EQ(importer.PendingRenames().size(), 1u); // not doubled by the declined import
    importer.Discard();
    EXPECT_EQ(importer.TemporarySheet(), nullptr);
    EXPECT_EQ(methodTexts(), texts);
}

// An accepted import whose file then cannot be loaded ends there: the failure is reported as for any
// open, the importer lets go (no flag, no renames, no temporary method) and the sample table keeps
// its columns; the next import of a sound file goes through.
TEST_F(StandardsImportTest, ALoadThatFailsEndsTheImport)
{
    // Both rows damage the file between the accepted question and the load, when the importer
    // already holds renames and a temporary method.
    const struct {
        const char* name;
        bool removeFile; // else its standards table goes
        size_t reports;  // messages after the question
    } cases[] = {
        {"the file is gone", true, 1},
        {"the file lost its standards table", false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = standardsFile(kStandards);
        ImportDoc* doc = makeDocument(Side{{{"A260", 260.0}}, {"A260"}, "A260"});
        const auto methodTexts = [&] { return views[0]->findChildren<Spectrum::CMethod*>().size(); };
        const qsizetype texts = methodTexts();
        CStandardsImporter& importer = doc->GetStandardsImporter();
        messages.clear();
        messages.queueAnswer(IDYES);
        ASSERT_TRUE(importer.ImportFromFile(path, 1, QStringLiteral("std1.std")));
        ASSERT_TRUE(importer.HasPendingRenames());
        if (c.removeFile) {
            ASSERT_TRUE(QFile::remove(path));
        } else {
            // The block releases the exclusive hold on the file before the document opens it.
            ComPtr<IStorage> root;
            ASSERT_EQ(StgOpenStorage(path, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root.put()), S_OK);
            ASSERT_EQ(root->DestroyElement(olestr(QStringLiteral("Standard Table"))), S_OK);
            ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
        }
        EXPECT_FALSE(doc->OnOpenDocument(path));
        // The question and one report of the failure; a second message for the same failure would
        // break the count.
        EXPECT_EQ(size_t(messages.messages().size()), 1 + c.reports);
        EXPECT_FALSE(importer.IsImportActive());
        EXPECT_FALSE(doc->IsImportingStandards());
        EXPECT_FALSE(importer.HasPendingRenames());
        EXPECT_TRUE(importer.PendingRenames().empty());
        EXPECT_EQ(importer.TemporarySheet(), nullptr);
        EXPECT_EQ(methodTexts(), texts);
        EXPECT_EQ(sampleColumns(doc), QStringList{"A260"});

        // A second file name keeps the sound file apart from the removed or damaged one. The same
        // document and importer go on, so anything left over from the failed import would show in
        // the renames.
        const QString sound = standardsFile(kStandards, QStringLiteral("std2.std"));
        messages.queueAnswer(IDYES);
        ASSERT_TRUE(importer.ImportFromFile(sound, 1, QStringLiteral("std2.std")));
        EXPECT_EQ(importer.PendingRenames(), (std::vector<ImportStdWLNames>{{"A260", "WL1"}}));
        ASSERT_TRUE(doc->OnOpenDocument(sound));
        EXPECT_EQ(sampleColumns(doc), QStringList{"WL1"});
        importer.EndImport();
        docs.clear();
    }
}

// Opening a standards file offers the import into a new, photometric or sample document whose sample
// table holds calibration settings; afterwards the document is a photometric one, modified, and its
// next save goes to a photometric file of its own name.
TEST_F(StandardsImportTest, OpeningAStandardsFileOffersTheImportAndNamesTheDocument)
{
    const QString path = standardsFile(kStandards);
    // A sample file keeps its name own.unk while its next save goes to own.pho. A photometric file
    // becomes "Untitled" but also saves to own.pho next. A new document has no file, so it gets no
    // save path and its kind of -1 is not used. A standards file gets no offer and simply takes on
    // the opened file.
    const struct {
        const char* name;
        const char* file; // the document's own file; none: new
        int kind;
        bool offered;
        bool named;            // the document keeps its own name
        const char* alternate; // the next save's file
        int kindAfter;
    } cases[] = {
        {"a new document", nullptr, -1, true, false, "", 0},
        {"a sample file", "own.unk", 2, true, true, "own.pho", 0},
        {"a photometric file", "own.pho", 0, true, false, "own.pho", 0},
        {"a standards file", "own.std", 1, false, true, "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImportDoc* doc = makeDocument(Side{{{"A260", 260.0}}, {"A260"}, "A260"});
        const QString own = c.file ? folder + u'/' + QString::fromLatin1(c.file) : QString();
        if (c.file) {
            // The kind decides what the save writes and is then the document's current kind, which
            // the check below confirms before the open is tried.
            doc->SetKindToSave(c.kind);
            ASSERT_TRUE(doc->OnSaveDocument(own));
            ASSERT_EQ(doc->GetCurrentKind(), c.kind);
        }
        // Cleared so that the flag checked at the end can only come from the open.
        doc->SetModifiedFlag(false);
        messages.clear();
        // Queued for every row; where no offer is made, the empty list of message IDs shows that
        // nobody asked.
        messages.queueAnswer(IDYES);
        ASSERT_TRUE(doc->OnOpenDocument(path));
        EXPECT_EQ(messages.ids(), c.offered ? QList<UINT>{22977} : QList<UINT>{});
        // Imported, the sample column takes the file's name; otherwise the file's method is taken.
        if (c.offered) {
            EXPECT_EQ(sampleColumns(doc), QStringList{"WL1"});
        } else {
            EXPECT_EQ(methodWavelengths(doc), (QStringList{"WL1", "WL2"}));
        }
        EXPECT_FALSE(doc->GetStandardsImporter().IsImportActive());
        EXPECT_FALSE(doc->IsImportingStandards());
        EXPECT_EQ(doc->GetCurrentKind(), c.kindAfter);
        // Three outcomes: the document's own path when an import keeps the name, the opened path
        // after an ordinary open, and "Untitled" otherwise.
        EXPECT_EQ(doc->GetPathName(), c.named ? (c.offered ? own : path) : QStringLiteral("Untitled"));
        // The first character tells whether a file name is given; without one the alternate path
        // has to be empty.
        EXPECT_EQ(doc->GetAlternateSavePath(),
                  *c.alternate ? folder + u'/' + QString::fromLatin1(c.alternate) : QString());
        EXPECT_EQ(doc->IsModified(), c.offered);
        docs.clear();
    }
}

// A standards file whose standards table is damaged, its import agreed to: one message names the
// file, the damaged part and what is wrong; the document keeps its name and its samples, is not
// marked changed, and the recent files gain nothing.
TEST_F(StandardsImportTest, AnImportOfADamagedStandardsFileLeavesTheDocumentAsItWas)
{
    const QString path = standardsFile(kStandards);
    {
        // The column list's count made one no table can have.
        ComPtr<IStorage> root, table, columns;
        // The list lies three levels down, in the column configuration of the standards table. The
        // surrounding block closes every level again before the document opens the file.
        ComPtr<IStream> list;
        ASSERT_EQ(StgOpenStorage(path, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, root.put()), S_OK);
        ASSERT_EQ(root->OpenStorage(u"Standard Table", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                    nullptr, 0, table.put()),
                  S_OK);
        ASSERT_EQ(table->OpenStorage(u"Column Configuration", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE,
                                     nullptr, 0, columns.put()),
                  S_OK);
        ASSERT_EQ(
            columns->OpenStream(u"#ColNodes#", nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, list.put()),
            S_OK);
        // The two bytes are the low and the high half of 0x7FFF, so the count reads as 32767, the
        // number the message has to name.
        ASSERT_EQ(list->Write("\xff\x7f", 2, nullptr), S_OK);
        // The stream is let go first, then the commits run from the inside out: each one hands its
        // changes to the storage above, and the root's writes them to the file.
        list.reset();
        ASSERT_EQ(columns->Commit(STGC_DEFAULT), S_OK);
        ASSERT_EQ(table->Commit(STGC_DEFAULT), S_OK);
        ASSERT_EQ(root->Commit(STGC_DEFAULT), S_OK);
    }
    ImportDoc* doc = makeDocument(Side{{{"A260", 260.0}}, {"A260"}, "A260"});
    const QString own = folder + QStringLiteral("/own.pho");
    // The save gives the document a name and a kind of its own, which the failed import must not
    // change.
    doc->SetKindToSave(0);
    ASSERT_TRUE(doc->OnSaveDocument(own));
    ASSERT_EQ(doc->GetPathName(), own);
    doc->SetModifiedFlag(false);
    // Created after the document's own save, so that this save is not among the recorded paths.
    Testing::RecordingRecentFileList recent;
    messages.clear();
    messages.queueAnswer(IDYES);
    EXPECT_FALSE(doc->OnOpenDocument(path));
    // The question, then one message for the one failure.
    ASSERT_EQ(messages.ids().size(), 2) << messages.ids().size();
    EXPECT_EQ(messages.ids().first(), 22977u);
    const QString said = messages.messages().last().text;
    // The message has to name the file with native separators, the damaged part, the impossible
    // count and the place that found it.
    for (const QString& words :
         {QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(path)),
          QStringLiteral("Standard Table cannot be read: "), QStringLiteral("a column count of 32767"),
          QStringLiteral("TableIO: ReadFromStg().")})
        EXPECT_TRUE(said.contains(words)) << said.toStdString();
    // The bare error code must not stand in for the explanation.
    EXPECT_FALSE(said.contains(QStringLiteral("0x8003001e"))) << said.toStdString();
    EXPECT_EQ(doc->GetPathName(), own);
    EXPECT_EQ(doc->GetCurrentKind(), 0);
    // The flag was cleared before the open, so a failed import that marked the document changed
    // would show here.
    EXPECT_FALSE(doc->IsModified());
    EXPECT_FALSE(doc->IsImportingStandards());
    EXPECT_EQ(sampleColumns(doc), QStringList{"A260"});
    EXPECT_TRUE(recent.paths.isEmpty()) << recent.paths.join(u' ').toStdString();
}

} // namespace standards_import_test
