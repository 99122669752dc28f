// The report window edited by keys alone: a text object's text typed on it as soon as it is
// inserted, the object moved and sized in steps one sees, deleted, brought back by Edit > Undo and
// deleted again by Edit > Redo; the saved reports hold what the window showed at each point.
#include "Platform/Storage/Storage.h"
#include "Testing/Wait.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QDir>
#include <QFile>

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

} // namespace WholeProgram
