// The photometric method by keys alone, after the first start: a method of two wavelengths made in
// the wizard, with a factor, a pass/fail criterion, an equation and a transform added on the method
// and manipulation sheets; the sample table shows their columns. Standards and samples read into
// it are saved with the file's properties, as a standards file too, and come back after a restart
// as they were.
#include "Platform/Registry/Registry.h"
#include "Testing/Wait.h"
#include "Testing/WholeProgram/PhotometricExitSteps.h"
#include "Testing/WholeProgram/SavedFile.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

#include <gtest/gtest.h>

namespace WholeProgram {
namespace {

using Platform::Registry::Key;

// What the window showed of the saved document before the program ended.
struct SavedTable {
    QStringList headers;
    QString rows;
};
struct SavedAssay {
    QString pho, std;
    SavedTable standards, samples;
    QString curveEquation;
};
SavedAssay assayBeforeExit;

// The rows that have a sample ID (the grid's empty entry row left out), one line each, the cells
// joined by "|".
QString namedRows(const QList<QStringList>& rows)
{
    QStringList named;
    for (const QStringList& row : rows)
        if (!row.value(0).isEmpty())
            named << row.join(u'|');
    return named.join(u'\n');
}

const QString kAssayStandardTable = QStringLiteral("Standard Table");
const QString kAssaySampleTable = QStringLiteral("Sample Table");

// The simulator reads about 1.1 per mol/L at 260 nm: the second sample stays below the pass/fail
// criterion's 0.1.
const QList<double> kAssayStandards{0.5, 1.0, 2.0};
const QList<double> kAssaySamples{0.8, 0.05};

// Whether a History page's rows ("description<TAB>date/time<TAB>user") list that description.
bool listed(const QStringList& history, const QString& description)
{
    return std::any_of(history.begin(), history.end(),
                       [&](const QString& row) { return row.section(u'\t', 0, 0) == description; });
}

TEST_F(WholeProgramTest, ThePhotometricMethodSheetsAddTheirColumnsByKeys)
{
    ASSERT_FALSE(machine->firstCurve.isEmpty()) << "the first start did not measure";
    RemoteProgram* program = nullptr;
    ASSERT_NO_FATAL_FAILURE(startPhotometricWindow(program));
    ASSERT_NO_FATAL_FAILURE(methodWizardByKeys(
        *program, {{QStringLiteral("260"), {}}, {QStringLiteral("280"), {}}}, QStringLiteral("assay.pho")));
    ASSERT_NO_FATAL_FAILURE(methodSheetByKeys(*program));
    ASSERT_NO_FATAL_FAILURE(transformByKeys(*program));
    const Table empty = photometricGrid(*program, kAssaySampleTable);
    for (const char* column : {"DIL", "PF_1", "EQU_1", "TRANSFORM_1"})
        EXPECT_TRUE(empty.headers.contains(QLatin1String(column)))
            << column << " not in " << empty.headers.join(u'|').toStdString() << "\n"
            << methodScreenOf(*program).toStdString();
    shot(*program, QStringLiteral("photometric-sample-columns"), true);

    // Three standards and two samples read on the simulator, each table reached by Shift+F6: every
    // sample row has its factor, pass/fail, equation and transform values, the pass/fail by the
    // reading.
    ASSERT_NO_FATAL_FAILURE(focusPhotometricTable(*program, kAssayStandardTable));
    ASSERT_NO_FATAL_FAILURE(connectPhotometerByF9(*program));
    ASSERT_NO_FATAL_FAILURE(readStandardsByKeys(*program, QStringLiteral("WL260.0"), kAssayStandards));
    // The calibration as the curve shows it.
    assayBeforeExit.curveEquation = curveEquationByKeys(*program);
    EXPECT_TRUE(assayBeforeExit.curveEquation.startsWith(QStringLiteral("y = ")))
        << assayBeforeExit.curveEquation.toStdString();
    ASSERT_NO_FATAL_FAILURE(activateSampleTableByShiftF6(*program));
    ASSERT_NO_FATAL_FAILURE(readSamplesByKeys(*program, kAssaySamples));
    const Table standards = photometricGrid(*program, kAssayStandardTable);
    const Table samples = photometricGrid(*program, kAssaySampleTable);
    assayBeforeExit.standards = {standards.headers, namedRows(standards.rows)};
    assayBeforeExit.samples = {samples.headers, namedRows(samples.rows)};
    for (int row = 0; row < kAssaySamples.size(); ++row) {
        for (const char* column : {"DIL", "PF_1", "EQU_1", "TRANSFORM_1"})
            EXPECT_FALSE(cellOf(samples, row, QLatin1String(column)).trimmed().isEmpty())
                << column << " of row " << row << "\n"
                << tableText(samples).toStdString();
        EXPECT_EQ(cellOf(samples, row, QStringLiteral("DIL")).toDouble(), 2.0)
            << tableText(samples).toStdString();
        // The first sample reads above the criterion's 0.1, the second below it.
        EXPECT_EQ(cellOf(samples, row, QStringLiteral("PF_1")),
                  row == 0 ? QStringLiteral("Pass") : QStringLiteral("Fail"))
            << tableText(samples).toStdString();
    }

    // The file's title and comments; the standards saved as "assay.std" (a copy), then Ctrl+S saves
    // the document as the wizard named it, "assay.pho": its history names both saves.
    assayBeforeExit.pho = machine->photometricFolder + QStringLiteral("assay.pho");
    assayBeforeExit.std = machine->photometricFolder + QStringLiteral("assay.std");
    ASSERT_NO_FATAL_FAILURE(openPhotometricFileProperties(*program));
    ASSERT_NO_FATAL_FAILURE(setPhotometricFileProperties(*program, QStringLiteral("Assay of two samples"),
                                                         QStringLiteral("Read at 260 and 280 nm")));
    ASSERT_NO_FATAL_FAILURE(photometricSaveAs(*program, QStringLiteral("Standard Files (*.std)"),
                                              QStringLiteral("Saves the standard table."),
                                              assayBeforeExit.std));
    ASSERT_TRUE(waitForMainFrame(*program));
    EXPECT_FALSE(QFileInfo::exists(assayBeforeExit.pho)) << "a standards file is saved as a copy";
    const QString exported = QStringLiteral("STD file exported as '%1'").arg(assayBeforeExit.std);
    EXPECT_TRUE(photometricFileHistoryOf(assayBeforeExit.std).contains(exported))
        << photometricFileHistoryOf(assayBeforeExit.std).join(u'\n').toStdString();
    // The dialogs the menu opened leave no focus in the window: Shift+F6 takes it to the samples.
    ASSERT_NO_FATAL_FAILURE(focusPhotometricTable(*program, kAssaySampleTable));
    ASSERT_NO_FATAL_FAILURE(savePhotometricByCtrlS(*program, assayBeforeExit.pho));
    ASSERT_NO_FATAL_FAILURE(openPhotometricFileProperties(*program));
    const QStringList history = photometricFileHistory(*program);
    ASSERT_TRUE(program->key(QStringLiteral("Escape")));
    ASSERT_TRUE(waitForActive(*program, QStringLiteral("Container::CMainFrame")));
    for (const QString& description :
         {exported, QStringLiteral("File created '%1'").arg(assayBeforeExit.pho)}) {
        EXPECT_TRUE(listed(history, description)) << description.toStdString() << " not in\n"
                                                  << history.join(u'\n').toStdString();
        EXPECT_TRUE(photometricFileHistoryOf(assayBeforeExit.pho).contains(description))
            << photometricFileHistoryOf(assayBeforeExit.pho).join(u'\n').toStdString();
    }
    shot(*program, QStringLiteral("files-before-exit"), true);
    ASSERT_NO_FATAL_FAILURE(quit(*program));
}

// After a restart: the open dialog's preview of the standards file shows its storages with the
// method and without the version block; the photometric file opens with its tables and curve as
// saved; its properties keep the title and comments, list both saves and show the method, wavelength WL260.0
// first; saved again under another name, its method reads back the same, kind by kind and entry by entry.
TEST_F(WholeProgramTest, ThePhotometricFileOpensAgainAsItWasSaved)
{
    ASSERT_FALSE(assayBeforeExit.pho.isEmpty()) << "the case before saved nothing";
    ASSERT_TRUE(QFileInfo::exists(assayBeforeExit.pho)) << assayBeforeExit.pho.toStdString();
    ASSERT_TRUE(QFileInfo::exists(assayBeforeExit.std)) << assayBeforeExit.std.toStdString();
    RemoteProgram* program = nullptr;
    ASSERT_NO_FATAL_FAILURE(startPhotometricWindow(program));

    const QStringList tree = previewPhotometricFile(*program, assayBeforeExit.std);
    QStringList names;
    for (const QString& row : tree)
        names << row.section(u'\t', 0, 0);
    EXPECT_TRUE(names.contains(QStringLiteral("Method"))) << names.join(u'|').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("Standard Table"))) << names.join(u'|').toStdString();
    EXPECT_FALSE(names.contains(QStringLiteral("Version"))) << names.join(u'|').toStdString();
    ASSERT_NO_FATAL_FAILURE(photometricOpen(*program, assayBeforeExit.pho));
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_TRUE(Testing::waitFor(
        [&] { return text(*program, QStringLiteral("22954")) == QStringLiteral("Filename: assay.pho"); },
        60s))
        << text(*program, QStringLiteral("22954")).toStdString();
    shot(*program, QStringLiteral("files-opened"), true);
    // The curve's equation was shown when the file was saved: it shows again at once, the same.
    EXPECT_TRUE(Testing::waitFor(
        [&] {
            for (const QJsonValue& v : program->find(QStringLiteral("CurveView::CCurveViewCtrl")))
                if (v.toObject().value(QStringLiteral("description")).toString() ==
                    assayBeforeExit.curveEquation)
                    return true;
            return false;
        },
        30s))
        << assayBeforeExit.curveEquation.toStdString() << " not shown:\n"
        << QJsonDocument(program->find(QStringLiteral("CurveView::CCurveViewCtrl"))).toJson().toStdString();
    const Table samples = photometricGrid(*program, kAssaySampleTable);
    EXPECT_EQ(samples.headers.join(u'|').toStdString(),
              assayBeforeExit.samples.headers.join(u'|').toStdString());
    EXPECT_EQ(namedRows(samples.rows).toStdString(), assayBeforeExit.samples.rows.toStdString());
    const Table standards = photometricGrid(*program, kAssayStandardTable);
    EXPECT_EQ(standards.headers.join(u'|').toStdString(),
              assayBeforeExit.standards.headers.join(u'|').toStdString());
    EXPECT_EQ(namedRows(standards.rows).toStdString(), assayBeforeExit.standards.rows.toStdString());

    ASSERT_NO_FATAL_FAILURE(openPhotometricFileProperties(*program));
    EXPECT_EQ(
        photometricFileTitleAndComments(*program),
        (QStringList{QStringLiteral("Assay of two samples"), QStringLiteral("Read at 260 and 280 nm")}));
    const QStringList history = photometricFileHistory(*program);
    EXPECT_TRUE(listed(history, QStringLiteral("STD file exported as '%1'").arg(assayBeforeExit.std)))
        << history.join(u'\n').toStdString();
    EXPECT_TRUE(listed(history, QStringLiteral("File created '%1'").arg(assayBeforeExit.pho)))
        << history.join(u'\n').toStdString();
    const QString method = photometricFileMethodText(*program);
    const qsizetype wavelength = method.indexOf(QStringLiteral("Wavelength Name"));
    ASSERT_GE(wavelength, 0) << method.toStdString();
    EXPECT_LT(method.indexOf(QStringLiteral("WL260.0"), wavelength),
              method.indexOf(QStringLiteral("WL280.0"), wavelength))
        << method.toStdString();
    ASSERT_TRUE(program->key(QStringLiteral("Escape")));
    ASSERT_TRUE(waitForActive(*program, QStringLiteral("Container::CMainFrame")));

    const QString again = machine->photometricFolder + QStringLiteral("assay-again.pho");
    ASSERT_NO_FATAL_FAILURE(photometricSaveAs(*program, QStringLiteral("Photometric Files (*.pho)"),
                                              QStringLiteral("Saves the standard and sample tables."),
                                              again));
    ASSERT_TRUE(waitForMainFrame(*program));
    QString problem;
    const QMap<QString, QByteArray> first = methodRecordsOf(assayBeforeExit.pho, problem);
    const QMap<QString, QByteArray> second = methodRecordsOf(again, problem);
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    for (const char* entry :
         {"Wavelengths/WL260.0", "Wavelengths/WL280.0", "Factors/DIL", "Pass Fail/PF_1", "Equations/EQU_1"})
        EXPECT_TRUE(first.contains(QLatin1String(entry)))
            << entry << " not in " << first.keys().join(u'|').toStdString();
    EXPECT_EQ(first.keys(), second.keys());
    for (auto it = first.begin(); it != first.end(); ++it)
        EXPECT_EQ(second.value(it.key()).toHex().toStdString(), it.value().toHex().toStdString())
            << it.key().toStdString();
    // The calibration as the curve keeps it.
    const QMap<QString, QByteArray> curve =
        streamsOf(assayBeforeExit.pho, QStringLiteral("Calibration Curve"));
    EXPECT_FALSE(curve.isEmpty());
    EXPECT_EQ(streamsOf(again, QStringLiteral("Calibration Curve")), curve);
    ASSERT_NO_FATAL_FAILURE(quit(*program));
}

// Ctrl+T: four decimals for the sample table and the semicolon delimiter; the registry holds ";"
// under the module's "Text Export", and after a restart the sheet and a sample read show the four
// decimals.
TEST_F(WholeProgramTest, ThePhotometricSettingsLastBeyondARestart)
{
    ASSERT_FALSE(machine->firstCurve.isEmpty()) << "the first start did not measure";
    for (const bool again : {false, true}) {
        RemoteProgram* program = nullptr;
        ASSERT_NO_FATAL_FAILURE(startPhotometricWindow(program));
        ASSERT_TRUE(program->key(QStringLiteral("Ctrl+T")));
        ASSERT_TRUE(waitForActive(*program, QStringLiteral("Photometric::CPhotoSettingsSheet")));
        ASSERT_TRUE(program->key(QStringLiteral("Alt+A")));
        if (again) {
            EXPECT_EQ(program->state().focusText(), QStringLiteral("4"))
                << methodScreenOf(*program).toStdString();
            shot(*program, QStringLiteral("photometric-settings-kept"));
            ASSERT_TRUE(program->key(QStringLiteral("Escape")));
        } else {
            ASSERT_TRUE(program->key(QStringLiteral("Ctrl+A")));
            ASSERT_TRUE(program->type(QStringLiteral("4")));
            shot(*program, QStringLiteral("photometric-settings-general"));
            ASSERT_NO_FATAL_FAILURE(sheetPage(*program, QStringLiteral("Text Export")));
            // The mnemonic reaches the button; Space checks it.
            ASSERT_TRUE(keys(*program, {QStringLiteral("Alt+M"), QStringLiteral("Space")}));
            shot(*program, QStringLiteral("photometric-settings-text-export"));
            ASSERT_TRUE(program->key(QStringLiteral("Return")));
        }
        ASSERT_TRUE(waitForActive(*program, QStringLiteral("Container::CMainFrame")));
        if (again) {
            // A sample read shows its reading with the four decimals.
            ASSERT_NO_FATAL_FAILURE(startKineticsSimulator({}));
            ASSERT_NO_FATAL_FAILURE(
                methodWizardByKeys(*program, {{QStringLiteral("260"), {}}}, QStringLiteral("decimals.pho")));
            ASSERT_NO_FATAL_FAILURE(connectPhotometerByF9(*program));
            ASSERT_NO_FATAL_FAILURE(activateSampleTableByShiftF6(*program));
            ASSERT_NO_FATAL_FAILURE(readSamplesByKeys(*program, {1.0}, QStringLiteral("WL260.0")));
            // The grid scrolls its reading into view.
            ASSERT_NO_FATAL_FAILURE(
                cellByKeys(*program, QStringLiteral("Sample Table"), 0, QStringLiteral("WL260.0")));
            shot(*program, QStringLiteral("photometric-sample-four-decimals"), true);
            const QString reading = cellOf(photometricGrid(*program, QStringLiteral("Sample Table")), 0,
                                           QStringLiteral("WL260.0"));
            EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d{4}$")).match(reading).hasMatch())
                << reading.toStdString();
            // The program's end asks about the reading; Yes saves it.
            ASSERT_TRUE(quitAnsweringPhotometricQuestion(*program, QStringLiteral("decimals.pho"),
                                                         QStringLiteral("Alt+Y")));
        } else {
            ASSERT_NO_FATAL_FAILURE(quit(*program));
        }
        // The module's settings are the machine's.
        Key textExport;
        ASSERT_EQ(Key::localMachine().open(kProduct + QStringLiteral("\\Modules\\Photometric\\Text Export"),
                                           textExport),
                  ERROR_SUCCESS);
        EXPECT_EQ(textExport.stringValue(QStringLiteral("Delimiter")), QStringLiteral(";"));
    }
}

} // namespace
} // namespace WholeProgram
