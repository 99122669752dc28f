// The photometric module with other files, by keys alone: a method file opened under a new name.
#include "Testing/Wait.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

namespace WholeProgram {
namespace {

const QString kMethodFiles = QStringLiteral("Methods (*.pmd)");

// File > Save As of the method as "assay.pmd"; opened again, the name dialog proposes
// "assay_<yymmdd_HHMMSS>.pho" in the data folder, and OK gives an untitled document with the same
// method whose save path is that name.
TEST_F(WholeProgramTest, AMethodFileOpensUnderANewNameByKeys)
{
    RemoteProgram* program = nullptr;
    ASSERT_NO_FATAL_FAILURE(startPhotometricWindow(program));
    ASSERT_NO_FATAL_FAILURE(methodWizardByKeys(
        *program, {{QStringLiteral("260"), {}}, {QStringLiteral("280"), {}}}, QStringLiteral("method.pho")));
    ASSERT_NO_FATAL_FAILURE(methodSheetByKeys(*program));
    // A standard entered gives the document something to save.
    ASSERT_NO_FATAL_FAILURE(enterStandard(*program, 0, QStringLiteral("1.0")));
    const QString methodFile = machine->photometricFolder + QStringLiteral("assay.pmd");
    ASSERT_NO_FATAL_FAILURE(
        photometricSaveAs(*program, kMethodFiles, QStringLiteral("Saves the method."), methodFile));

    ASSERT_NO_FATAL_FAILURE(newPhotometricDocument(*program));
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    ASSERT_NO_FATAL_FAILURE(photometricOpen(*program, methodFile));
    ASSERT_TRUE(program->waitUntil(
        [](const WindowState& s) {
            return s.activeTitle() == QStringLiteral("File Properties") &&
                   s.focusClass() == QStringLiteral("Spectrum::CTEVBrowseFileEdit");
        },
        60s))
        << methodScreenOf(*program).toStdString();
    const QString proposed = program->last().focusText();
    shot(*program, QStringLiteral("method-file-name"));
    const QRegularExpressionMatch stamp =
        QRegularExpression(QRegularExpression::escape(machine->photometricFolder) +
                           QStringLiteral("assay_(\\d{6}_\\d{6})\\.pho"))
            .match(proposed);
    ASSERT_TRUE(stamp.hasMatch()) << proposed.toStdString();
    const QDateTime when =
        QDateTime::fromString(QStringLiteral("20") + stamp.captured(1), QStringLiteral("yyyyMMdd_HHmmss"));
    EXPECT_TRUE(when >= before.addSecs(-1) && when <= QDateTime::currentDateTime())
        << proposed.toStdString() << " at " << before.toString(Qt::ISODate).toStdString();
    ASSERT_TRUE(program->key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForMainFrame(*program));
    const QString fileName = QFileInfo(proposed).fileName();
    EXPECT_TRUE(Testing::waitFor(
        [&] { return text(*program, QStringLiteral("22954")) == QStringLiteral("Filename: ") + fileName; },
        60s))
        << text(*program, QStringLiteral("22954")).toStdString();
    shot(*program, QStringLiteral("method-file-opened"), true);

    // The document's method, saved as a method file again, reads as the first.
    const QString again = machine->photometricFolder + QStringLiteral("assay-again.pmd");
    ASSERT_NO_FATAL_FAILURE(enterStandard(*program, 0, QStringLiteral("1.0")));
    ASSERT_NO_FATAL_FAILURE(
        photometricSaveAs(*program, kMethodFiles, QStringLiteral("Saves the method."), again));
    QString problem;
    const QMap<QString, QByteArray> first = methodRecordsOf(methodFile, problem);
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    const QMap<QString, QByteArray> second = methodRecordsOf(again, problem);
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    EXPECT_EQ(first.keys(), second.keys());
    for (auto it = first.begin(); it != first.end(); ++it)
        EXPECT_EQ(it.value().toHex().toStdString(), second.value(it.key()).toHex().toStdString())
            << it.key().toStdString();
    for (const char* kind : {"Factors/DIL", "Pass Fail/PF_1", "Equations/EQU_1"})
        EXPECT_TRUE(first.contains(QLatin1String(kind)))
            << kind << " in " << first.keys().join(u'|').toStdString();
}

} // namespace
} // namespace WholeProgram
