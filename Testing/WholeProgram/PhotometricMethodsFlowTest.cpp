// The photometric method and its files end to end, by keys alone, after the first start: a method of
// two wavelengths with a factor, a pass/fail criterion, an equation and a transform; standards and
// samples read on the simulator; the file's properties, saves of every kind, the preview of a
// file's contents, the import of standards and the module's settings, each checked in what the
// program wrote (files, registry) and in what its windows show.
#include "Platform/Registry/Registry.h"
#include "Testing/Wait.h"
#include "Testing/WholeProgram/SavedFile.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace WholeProgram {
namespace {

TEST_F(WholeProgramTest, PhotometricMethodsFilesAndSettingsByKeys)
{
    ASSERT_FALSE(machine->firstCurve.isEmpty()) << "the first start did not measure";
    RemoteProgram* program = startProgram();
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(logIn(*program, kNewPassword));
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_NO_FATAL_FAILURE(openModuleWindow(*program, QStringLiteral("Photometric")));
    ASSERT_TRUE(Testing::waitFor(
        [&] { return !widget(*program, QStringLiteral("SampleTablePane")).isEmpty(); }, 60s))
        << program->state().describe().toStdString();
    ASSERT_NO_FATAL_FAILURE(methodWizardByKeys(*program, {{QStringLiteral("260"), {}}, {QStringLiteral("280"), {}}},
                                               QStringLiteral("assay.pho")));
    ASSERT_NO_FATAL_FAILURE(methodSheetByKeys(*program));
    ASSERT_NO_FATAL_FAILURE(transformByKeys(*program));
    const Table empty = sampleTable(*program);
    for (const char* column : {"DIL", "PF_1", "EQU_1", "TRANSFORM_1"})
        EXPECT_TRUE(empty.headers.contains(QLatin1String(column)))
            << column << " not in " << empty.headers.join(u'|').toStdString();
    shot(*program, QStringLiteral("photometric-sample-columns"), true);

    // File > Properties: title and comments; Ctrl+S; the history names the file created.
    const QString pho = machine->photometricFolder + QStringLiteral("assay.pho");
    ASSERT_NO_FATAL_FAILURE(openFileProperties(*program));
    EXPECT_EQ(text(*program, QStringLiteral("1182")), QStringLiteral("Assay"));
    ASSERT_TRUE(keys(*program, {QStringLiteral("Alt+T"), QStringLiteral("Ctrl+A")}));
    ASSERT_TRUE(program->type(QStringLiteral("Assay of two samples")));
    ASSERT_TRUE(program->key(QStringLiteral("Alt+C")));
    ASSERT_TRUE(program->type(QStringLiteral("Read on bench 3")));
    shot(*program, QStringLiteral("photometric-file-properties"));
    ASSERT_TRUE(keys(*program, {QStringLiteral("Alt+T"), QStringLiteral("Return")}));
    ASSERT_TRUE(waitForActive(*program, QStringLiteral("Container::CMainFrame")));
    ASSERT_TRUE(program->key(QStringLiteral("Ctrl+S")));
    ASSERT_TRUE(Testing::waitFor([&] { return QFileInfo(pho).size() > 0; }, 60s)) << pho.toStdString();
    const QByteArray properties = streamsOf(pho).value(QStringLiteral("File Properties"));
    EXPECT_TRUE(properties.contains("Assay of two samples") && properties.contains("Read on bench 3"))
        << streamsOf(pho).keys().join(u'|').toStdString();
    ASSERT_NO_FATAL_FAILURE(openFileProperties(*program));
    const QStringList history = fileHistoryRows(*program);
    EXPECT_TRUE(history.filter(QStringLiteral("File created '")).filter(QStringLiteral("assay.pho'")).size() == 1)
        << history.join(u'\n').toStdString();
    shot(*program, QStringLiteral("photometric-file-history"));
    ASSERT_TRUE(program->key(QStringLiteral("Escape")));
    ASSERT_TRUE(waitForActive(*program, QStringLiteral("Container::CMainFrame")));

    // Save As of the standard file through the dialog's type list.
    const QString standardsFile = machine->photometricFolder + QStringLiteral("assay.std");
    ASSERT_NO_FATAL_FAILURE(menuPath(*program, {QStringLiteral("Alt+F"), QStringLiteral("A")}));
    ASSERT_TRUE(waitForActive(*program, QStringLiteral("Photometric::CTemplateSaveAsDialog")));
    ASSERT_NO_FATAL_FAILURE(fileDialogTypeAndName(*program, QStringLiteral("Standard Files"), standardsFile));
    EXPECT_EQ(text(*program, QStringLiteral("1028")), QStringLiteral("Saves the standard table."));
    shot(*program, QStringLiteral("photometric-save-as-standards"));
    ASSERT_TRUE(program->key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForActive(*program, QStringLiteral("Container::CMainFrame")));
    ASSERT_TRUE(Testing::waitFor([&] { return QFileInfo(standardsFile).size() > 0; }, 60s)) << standardsFile.toStdString();
    EXPECT_TRUE(streamsOf(standardsFile).contains(QStringLiteral("Method/Wavelengths/&Data Stream Names&")))
        << streamsOf(standardsFile).keys().join(u'|').toStdString();
    machine->assayTable = sampleTable(*program).rows;
    machine->assayMethod = streamsOf(pho, QStringLiteral("Method"));
    ASSERT_NO_FATAL_FAILURE(quit(*program));
}

// After a restart: File > Open with "&Preview" on the standard file shows its tree; the
// photometric file opens with the same tables and method; its properties list both saves and show
// the method text; saved again, it stores the same method.
TEST_F(WholeProgramTest, PhotometricFilesOpenAgainWithTheirMethod)
{
    ASSERT_FALSE(machine->assayMethod.isEmpty()) << "the photometric method was not saved";
    RemoteProgram* program = startProgram();
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(logIn(*program, kNewPassword));
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_NO_FATAL_FAILURE(openModuleWindow(*program, QStringLiteral("Photometric")));
    ASSERT_TRUE(Testing::waitFor(
        [&] { return !widget(*program, QStringLiteral("SampleTablePane")).isEmpty(); }, 60s))
        << program->state().describe().toStdString();
    const QString pho = machine->photometricFolder + QStringLiteral("assay.pho");

    ASSERT_TRUE(program->key(QStringLiteral("Ctrl+O")));
    ASSERT_TRUE(waitForActive(*program, QStringLiteral("Photometric::CPhotometricFileOpenDlg")));
    ASSERT_NO_FATAL_FAILURE(
        fileDialogTypeAndName(*program, {}, machine->photometricFolder + QStringLiteral("assay.std")));
    ASSERT_TRUE(program->key(QStringLiteral("Alt+P")));
    ASSERT_TRUE(waitForActive(*program, QStringLiteral("Photometric::CFileDataSets")));
    QStringList tree;
    for (const QJsonValue& v : program->find(QStringLiteral("1035"), true))
        for (const QJsonValue& row : v.toObject().value(QStringLiteral("cells")).toArray())
            tree << row.toString();
    EXPECT_TRUE(tree.contains(QStringLiteral("Method")) && !tree.contains(QStringLiteral("Version")))
        << tree.join(u'|').toStdString();
    shot(*program, QStringLiteral("photometric-preview"));
    ASSERT_TRUE(program->key(QStringLiteral("Escape")));
    ASSERT_TRUE(waitForActive(*program, QStringLiteral("Photometric::CPhotometricFileOpenDlg")));
    ASSERT_NO_FATAL_FAILURE(fileDialogTypeAndName(*program, {}, pho));
    ASSERT_TRUE(program->key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForActive(*program, QStringLiteral("Container::CMainFrame")));
    ASSERT_TRUE(Testing::waitFor([&] { return sampleTable(*program).rows == machine->assayTable; }, 60s))
        << sampleTable(*program).rows.size();
    shot(*program, QStringLiteral("photometric-opened-again"), true);

    ASSERT_NO_FATAL_FAILURE(openFileProperties(*program));
    const QStringList history = fileHistoryRows(*program);
    EXPECT_EQ(history.filter(QStringLiteral("assay.pho")).size(), 1) << history.join(u'\n').toStdString();
    EXPECT_EQ(history.filter(QStringLiteral("assay.std")).size(), 1) << history.join(u'\n').toStdString();
    ASSERT_NO_FATAL_FAILURE(sheetPage(*program, QStringLiteral("Method")));
    shot(*program, QStringLiteral("photometric-properties-method"));
    ADD_FAILURE() << methodScreenOf(*program).toStdString();
    ASSERT_TRUE(program->key(QStringLiteral("Escape")));
    ASSERT_TRUE(waitForActive(*program, QStringLiteral("Container::CMainFrame")));

    ASSERT_TRUE(program->key(QStringLiteral("Ctrl+S")));
    ASSERT_TRUE(Testing::waitFor(
        [&] { return streamsOf(pho, QStringLiteral("Method")) == machine->assayMethod; }, 60s));
    ASSERT_NO_FATAL_FAILURE(quit(*program));
}

// Ctrl+T: four decimals for the sample table and the semicolon delimiter; after a restart the
// registry holds ";" under "Text Export" and the sample table shows four decimals.
TEST_F(WholeProgramTest, PhotometricSettingsLastBeyondARestart)
{
    ASSERT_FALSE(machine->assayMethod.isEmpty()) << "the photometric method was not saved";
    const QString pho = machine->photometricFolder + QStringLiteral("assay.pho");
    RemoteProgram* program = startProgram();
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(logIn(*program, kNewPassword));
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_NO_FATAL_FAILURE(openModuleWindow(*program, QStringLiteral("Photometric")));
    ASSERT_TRUE(Testing::waitFor(
        [&] { return !widget(*program, QStringLiteral("SampleTablePane")).isEmpty(); }, 60s))
        << program->state().describe().toStdString();
    ASSERT_NO_FATAL_FAILURE(menuPath(*program, {QStringLiteral("Alt+V"), QStringLiteral("N")}));
    ASSERT_TRUE(waitForActive(*program, QStringLiteral("Photometric::CPhotoSettingsSheet")));
    ASSERT_TRUE(keys(*program, {QStringLiteral("Alt+A"), QStringLiteral("Ctrl+A")}));
    ASSERT_TRUE(program->type(QStringLiteral("4")));
    shot(*program, QStringLiteral("photometric-settings-general"));
    ASSERT_NO_FATAL_FAILURE(sheetPage(*program, QStringLiteral("Text Export")));
    ASSERT_TRUE(program->key(QStringLiteral("Alt+M")));
    shot(*program, QStringLiteral("photometric-settings-text-export"));
    ASSERT_TRUE(program->key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForActive(*program, QStringLiteral("Container::CMainFrame")));
    ASSERT_NO_FATAL_FAILURE(quit(*program));
    EXPECT_EQ(registryText(QStringLiteral("Text Export"), QStringLiteral("Delimiter")), QStringLiteral(";"));

    program = startProgram(machine->accounts.first, {}, {pho});
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(logIn(*program, kNewPassword));
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_TRUE(Testing::waitFor([&] { return sampleTable(*program).rows.size() >= 2; }, 60s))
        << methodScreenOf(*program).toStdString();
    shot(*program, QStringLiteral("photometric-four-decimals"), true);
    ADD_FAILURE() << sampleTable(*program).rows.value(0).join(u'|').toStdString();
    ASSERT_NO_FATAL_FAILURE(quit(*program));
}

// A new document whose method names its wavelength A260 at 260.0 nm: File > Open of the standard
// file asks to import its standards, noting the renaming; Yes renames the sample column WL260.0,
// takes the curve and records the import in the file's history.
TEST_F(WholeProgramTest, PhotometricStandardsImportIntoANewDocument)
{
    ASSERT_FALSE(machine->assayMethod.isEmpty()) << "the photometric method was not saved";
    RemoteProgram* program = startProgram();
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(logIn(*program, kNewPassword));
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_NO_FATAL_FAILURE(openModuleWindow(*program, QStringLiteral("Photometric")));
    ASSERT_TRUE(Testing::waitFor(
        [&] { return !widget(*program, QStringLiteral("SampleTablePane")).isEmpty(); }, 60s))
        << program->state().describe().toStdString();
    ASSERT_NO_FATAL_FAILURE(methodWizardByKeys(*program, {{QStringLiteral("260"), QStringLiteral("A260")}},
                                               QStringLiteral("imported.pho")));
    EXPECT_TRUE(sampleTable(*program).headers.contains(QStringLiteral("A260")))
        << sampleTable(*program).headers.join(u'|').toStdString();

    ASSERT_TRUE(program->key(QStringLiteral("Ctrl+O")));
    ASSERT_TRUE(waitForActive(*program, QStringLiteral("Photometric::CPhotometricFileOpenDlg")));
    ASSERT_NO_FATAL_FAILURE(
        fileDialogTypeAndName(*program, {}, machine->photometricFolder + QStringLiteral("assay.std")));
    ASSERT_TRUE(program->key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForActive(*program, QStringLiteral("QMessageBox")));
    const QString question = program->last().activeText();
    EXPECT_TRUE(question.startsWith(QStringLiteral("Do you want to import Standards: 'assay.std' to Sample table?")) &&
                question.contains(QStringLiteral("Note: Sample table's wavelength column name(s) will be updated")))
        << question.toStdString();
    shot(*program, QStringLiteral("photometric-import-question"));
    ASSERT_TRUE(program->key(QStringLiteral("Alt+Y")));
    ASSERT_TRUE(waitForActive(*program, QStringLiteral("Container::CMainFrame")));
    ASSERT_TRUE(Testing::waitFor([&] { return sampleTable(*program).headers.contains(QStringLiteral("WL260.0")); }, 60s))
        << sampleTable(*program).headers.join(u'|').toStdString();
    EXPECT_FALSE(sampleTable(*program).headers.contains(QStringLiteral("A260")));
    shot(*program, QStringLiteral("photometric-imported"), true);
    ASSERT_NO_FATAL_FAILURE(openFileProperties(*program));
    const QStringList history = fileHistoryRows(*program);
    EXPECT_EQ(history.filter(QStringLiteral("Imported Standards - assay.std")).size(), 1)
        << history.join(u'\n').toStdString();
    ASSERT_TRUE(program->key(QStringLiteral("Escape")));
    ASSERT_TRUE(waitForActive(*program, QStringLiteral("Container::CMainFrame")));

    // File > Save As a method; opening it asks for a data file's name in the data folder, and the
    // untitled document that follows saves there with the same method.
    const QString pmd = machine->photometricFolder + QStringLiteral("assay.pmd");
    ASSERT_NO_FATAL_FAILURE(menuPath(*program, {QStringLiteral("Alt+F"), QStringLiteral("A")}));
    ASSERT_TRUE(waitForActive(*program, QStringLiteral("Photometric::CTemplateSaveAsDialog")));
    ASSERT_NO_FATAL_FAILURE(fileDialogTypeAndName(*program, QStringLiteral("Methods"), pmd));
    EXPECT_EQ(text(*program, QStringLiteral("1028")), QStringLiteral("Saves the method."));
    ASSERT_TRUE(program->key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForActive(*program, QStringLiteral("Container::CMainFrame")));
    ASSERT_TRUE(Testing::waitFor([&] { return QFileInfo(pmd).size() > 0; }, 60s)) << pmd.toStdString();
    const QMap<QString, QByteArray> method = streamsOf(pmd, QStringLiteral("Method"));
    ASSERT_FALSE(method.isEmpty()) << streamsOf(pmd).keys().join(u'|').toStdString();

    ASSERT_TRUE(program->key(QStringLiteral("Ctrl+O")));
    ASSERT_TRUE(waitForActive(*program, QStringLiteral("Photometric::CPhotometricFileOpenDlg")));
    ASSERT_NO_FATAL_FAILURE(fileDialogTypeAndName(*program, {}, pmd));
    ASSERT_TRUE(program->key(QStringLiteral("Return")));
    ASSERT_TRUE(program->waitUntil([](const WindowState& s) { return s.activeTitle() == QStringLiteral("File Properties"); }))
        << methodScreenOf(*program).toStdString();
    const QString proposed = text(*program, QStringLiteral("1135"));
    const QRegularExpression name(QRegularExpression::escape(machine->photometricFolder) +
                                  QStringLiteral("assay_\\d{6}_\\d{6}\\.pho"));
    EXPECT_TRUE(name.match(proposed).hasMatch()) << proposed.toStdString();
    shot(*program, QStringLiteral("photometric-method-file-name"));
    ASSERT_TRUE(program->key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForActive(*program, QStringLiteral("Container::CMainFrame")));
    ASSERT_TRUE(program->key(QStringLiteral("Ctrl+S")));
    ASSERT_TRUE(Testing::waitFor([&] { return QFileInfo(proposed).size() > 0; }, 60s)) << proposed.toStdString();
    EXPECT_EQ(streamsOf(proposed, QStringLiteral("Method")), method);
    ASSERT_NO_FATAL_FAILURE(quit(*program));
}

} // namespace
} // namespace WholeProgram
