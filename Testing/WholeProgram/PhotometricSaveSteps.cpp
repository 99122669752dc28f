// Saving in the photometric window by keys, as a user under security and GLP does: Ctrl+S with the
// rights notice and the File Properties sheet when they come, and Alt+F4 that saves on the way out.
#include "Testing/Wait.h"
#include "Testing/WholeProgram/PhotometricExitSteps.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include "Platform/Storage/Storage.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

namespace WholeProgram {

namespace {

const QString kSaveNotice =
    QStringLiteral("You have just modified data now. But you can not overwrite this file");
const QString kPropertiesSheet = QStringLiteral("Photometric::CFilePropSheet");

bool isSaveNotice(const WindowState& s)
{
    return s.activeClass() == QStringLiteral("QMessageBox") && s.activeText().startsWith(kSaveNotice);
}

// The tables' question when rows typed in were never read: they are left out of the file.
bool isUnreadRowsQuestion(const WindowState& s)
{
    return s.activeClass() == QStringLiteral("QMessageBox") &&
           s.activeText().contains(QStringLiteral("Do you wish to continue with save process?"));
}

// A compound file written at or after the time.
bool writtenSince(const QString& path, const QDateTime& since)
{
    const QFileInfo file(path);
    return file.exists() && file.lastModified() >= since && StgIsStorageFile(path) == S_OK;
}

} // namespace

::testing::AssertionResult WholeProgramTest::photometricSaveEnabled(RemoteProgram& program, bool& enabled)
{
    if (!program.key(QStringLiteral("Alt+F")) ||
        !program.waitUntil([](const WindowState& s) { return s.activeClass() == QStringLiteral("QMenu"); }))
        return ::testing::AssertionFailure() << "no File menu:\n" << program.last().describe().toStdString();
    const QJsonObject menu = program.last().active;
    enabled = !menu.value(QStringLiteral("disabled")).toArray().contains(QStringLiteral("&Save"));
    if (!program.key(QStringLiteral("Escape")) || !program.key(QStringLiteral("Escape")))
        return ::testing::AssertionFailure() << "the menu stays";
    return waitForMainFrame(program);
}

void WholeProgramTest::savePhotometricByCtrlS(RemoteProgram& program, const QString& path)
{
    const QDateTime since = QDateTime::currentDateTime().addSecs(-2);
    ASSERT_TRUE(program.key(QStringLiteral("Ctrl+S")));
    int notices = 0, sheets = 0, questions = 0;
    // The notice and the sheet come before the file is written, each once; so does the question
    // about rows never read.
    for (int step = 0; step < 4; ++step) {
        ASSERT_TRUE(program.waitUntil(
            [&](const WindowState& s) {
                return isSaveNotice(s) || s.activeClass() == kPropertiesSheet || isUnreadRowsQuestion(s) ||
                       writtenSince(path, since);
            },
            60s))
            << program.last().describe().toStdString();
        const WindowState shown = program.last();
        if (isSaveNotice(shown)) {
            ASSERT_EQ(++notices, 1) << "the rights notice again";
            shot(program, QStringLiteral("photometric-save-notice"));
            ASSERT_TRUE(program.key(QStringLiteral("Return")));
        } else if (shown.activeClass() == kPropertiesSheet) {
            ASSERT_EQ(++sheets, 1) << "the File Properties sheet again";
            // The Summary tab's Filename is the file the save writes.
            ASSERT_TRUE(program.key(QStringLiteral("Alt+F")));
            ASSERT_TRUE(program.waitUntil([](const WindowState& s) {
                return s.focusClass() == QStringLiteral("Spectrum::CTEVBrowseFileEdit");
            })) << program.last().describe().toStdString();
            if (program.last().focusText() != path) {
                ASSERT_TRUE(program.key(QStringLiteral("Ctrl+A")));
                ASSERT_TRUE(program.type(path));
            }
            shot(program, QStringLiteral("photometric-save-properties"));
            ASSERT_TRUE(program.key(QStringLiteral("Return")));
        } else if (isUnreadRowsQuestion(shown)) {
            ASSERT_EQ(++questions, 1) << "the question about unread rows again";
            shot(program, QStringLiteral("photometric-save-unread-rows"));
            // Yes: the save goes on without them.
            ASSERT_TRUE(program.key(QStringLiteral("Return")));
        } else {
            break;
        }
    }
    ASSERT_TRUE(Testing::waitFor([&] { return writtenSince(path, since); }, 60s))
        << path.toStdString() << " not written\n"
        << program.state().describe().toStdString();
    ASSERT_TRUE(waitForMainFrame(program));
    // The window names the file and has nothing more to save.
    const QString fileName = QFileInfo(path).fileName();
    EXPECT_TRUE(Testing::waitFor(
        [&] { return text(program, QStringLiteral("22954")) == QStringLiteral("Filename: ") + fileName; },
        60s))
        << text(program, QStringLiteral("22954")).toStdString();
    // Keys work at once: the File menu by Alt+F, and the focus is back in the window's table.
    bool enabled = true;
    ASSERT_TRUE(photometricSaveEnabled(program, enabled));
    EXPECT_FALSE(enabled) << "Save still enabled after the save";
    EXPECT_TRUE(program.waitUntil([](const WindowState& s) {
        return s.focusClass() == QStringLiteral("PhotoTbl::CTblGrid");
    })) << program.last().describe().toStdString();
    shot(program, QStringLiteral("photometric-saved"), true);
}

void WholeProgramTest::quitSavingPhotometric(RemoteProgram& program, const QString& path)
{
    const QDateTime since = QDateTime::currentDateTime().addSecs(-2);
    bool modified = false;
    ASSERT_TRUE(photometricSaveEnabled(program, modified));
    if (!modified) {
        ASSERT_NO_FATAL_FAILURE(quit(program));
        return;
    }
    // A changed document is saved on the way out when the user says so (Yes), under GLP too.
    ASSERT_TRUE(
        quitAnsweringPhotometricQuestion(program, QFileInfo(path).fileName(), QStringLiteral("Alt+Y")));
    EXPECT_TRUE(writtenSince(path, since)) << path.toStdString();
}

} // namespace WholeProgram
