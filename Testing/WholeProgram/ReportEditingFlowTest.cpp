// The report window edited by keys alone: a text object's text typed on it as soon as it is
// inserted, the object moved and sized in steps one sees, deleted, brought back by Edit > Undo and
// deleted again by Edit > Redo; the saved reports hold what the window showed at each point.
#include "Platform/Storage/Storage.h"
#include "Testing/PdfText.h"
#include "Testing/Wait.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

namespace WholeProgram {

namespace {

// Whether the saved report holds a text object (its "Embedding 1") whose text is given.
::testing::AssertionResult holdsTextObject(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return ::testing::AssertionFailure() << path.toStdString() << " cannot be read";
    const QByteArray bytes = file.readAll();
    ComPtr<IStorage> root, object;
    if (StgOpenStorage(path, STGM_READ | STGM_SHARE_DENY_WRITE, root.put()) != S_OK)
        return ::testing::AssertionFailure() << path.toStdString() << " is no compound file";
    if (root->OpenStorage(olestr(QStringLiteral("Embedding 1")), nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE,
                          nullptr, 0, object.put()) != S_OK)
        return ::testing::AssertionFailure() << "no object";
    const QByteArray utf16(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    if (!bytes.contains(text.toUtf8()) && !bytes.contains(utf16))
        return ::testing::AssertionFailure() << "the object lacks the text " << text.toStdString();
    return ::testing::AssertionSuccess();
}

} // namespace

TEST_F(WholeProgramTest, AReportObjectIsTypedMovedDeletedAndBroughtBackByKeys)
{
    RemoteProgram* program = startProgram();
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(logIn(*program, kNewPassword));
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_NO_FATAL_FAILURE(openReportWindow(*program));
    const QString reports = QDir(machine->accounts.first.containerHome).filePath(QStringLiteral("Reports/"));

    // Insert > Insert Object > Report Generator > Text, and its text typed on it at once.
    ASSERT_NO_FATAL_FAILURE(menuPath(
        *program, {QStringLiteral("Alt+I"), QStringLiteral("B"), QStringLiteral("R"), QStringLiteral("T")}));
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_TRUE(program->type(QStringLiteral("Lab 7")));
    shot(*program, QStringLiteral("report-text-typed"), true);
    // Esc ends the typing, Esc closes the object, and the keys move and size it.
    ASSERT_TRUE(program->key(QStringLiteral("Escape")));
    ASSERT_TRUE(program->key(QStringLiteral("Escape")));
    ASSERT_TRUE(program->key(QStringLiteral("Alt+Down"), 8));
    ASSERT_TRUE(program->key(QStringLiteral("Shift+Right"), 16));
    EXPECT_TRUE(Testing::waitFor(
        [&] { return text(*program, QStringLiteral("30742")).contains(QStringLiteral("0.75")); }, 30s))
        << "the position pane shows the new place: " << text(*program, QStringLiteral("30742")).toStdString();
    shot(*program, QStringLiteral("report-text-moved"), true);
    ASSERT_NO_FATAL_FAILURE(saveReportAs(*program, QStringLiteral("typed.rpt")));
    EXPECT_TRUE(holdsTextObject(reports + QStringLiteral("typed.rpt"), QStringLiteral("Lab 7")));

    // Delete, then Edit > Undo: the same object, with its text.
    ASSERT_TRUE(program->key(QStringLiteral("Delete")));
    ASSERT_NO_FATAL_FAILURE(menuPath(*program, {QStringLiteral("Alt+E"), QStringLiteral("U")}));
    ASSERT_TRUE(waitForMainFrame(*program));
    shot(*program, QStringLiteral("report-text-undone"), true);
    ASSERT_NO_FATAL_FAILURE(saveReportAs(*program, QStringLiteral("undone.rpt")));
    EXPECT_TRUE(holdsTextObject(reports + QStringLiteral("undone.rpt"), QStringLiteral("Lab 7")));

    // Edit > Redo deletes it again.
    ASSERT_NO_FATAL_FAILURE(menuPath(*program, {QStringLiteral("Alt+E"), QStringLiteral("R")}));
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_NO_FATAL_FAILURE(saveReportAs(*program, QStringLiteral("redone.rpt")));
    EXPECT_FALSE(holdsTextObject(reports + QStringLiteral("redone.rpt"), QStringLiteral("Lab 7")));
    ASSERT_NO_FATAL_FAILURE(quit(*program));
}

// Ctrl+P in the report window offers a PDF in the reports folder, writes it with what the page
// shows, and the status bar says where it went.
TEST_F(WholeProgramTest, CtrlPInTheReportWindowWritesAPdfAndSaysWhere)
{
    RemoteProgram* program = startProgram();
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(logIn(*program, kNewPassword));
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_NO_FATAL_FAILURE(openReportWindow(*program));
    ASSERT_NO_FATAL_FAILURE(menuPath(
        *program, {QStringLiteral("Alt+I"), QStringLiteral("B"), QStringLiteral("R"), QStringLiteral("T")}));
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_TRUE(program->type(QStringLiteral("Lab 8")));
    ASSERT_TRUE(program->key(QStringLiteral("Escape")));
    ASSERT_TRUE(program->key(QStringLiteral("Escape")));
    ASSERT_NO_FATAL_FAILURE(saveReportAs(*program, QStringLiteral("ctrlp.rpt")));
    const QString pdf =
        QDir(machine->accounts.first.containerHome).filePath(QStringLiteral("Reports/ctrlp.pdf"));
    ASSERT_TRUE(program->key(QStringLiteral("Ctrl+P")));
    ASSERT_TRUE(waitForDialog(*program, QStringLiteral("ReportMaker::CRGSaveAsDialog"),
                              QStringLiteral("fileNameEdit")));
    EXPECT_EQ(program->last().activeTitle(), QStringLiteral("Print to PDF"));
    EXPECT_TRUE(program->last().focusText().endsWith(QStringLiteral("ctrlp.pdf")))
        << program->last().focusText().toStdString() << ": named after the report";
    ASSERT_TRUE(program->key(QStringLiteral("Return")));
    ASSERT_TRUE(waitForMainFrame(*program));
    QString why;
    std::optional<QString> printed;
    ASSERT_TRUE(Testing::waitFor([&] { return (printed = Testing::pdfText(pdf, why)).has_value(); }, 60s))
        << why.toStdString();
    EXPECT_TRUE(printed->contains(QStringLiteral("Lab 8"))) << printed->toStdString();
    const auto statusBar = [&] {
        const QJsonArray bars = program->find(QStringLiteral("QStatusBar"));
        return bars.isEmpty() ? QString() : bars.first().toObject().value(QStringLiteral("text")).toString();
    };
    EXPECT_TRUE(Testing::waitFor(
        [&] { return statusBar() == QStringLiteral("The report was printed to %1.").arg(pdf); }, 30s))
        << statusBar().toStdString();
    shot(*program, QStringLiteral("report-printed-by-ctrl-p"), true);
    ASSERT_NO_FATAL_FAILURE(quit(*program));
}

} // namespace WholeProgram
