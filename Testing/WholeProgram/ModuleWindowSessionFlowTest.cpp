// Lock and Log Out from the File menu of each module's window, and of the last of all three open
// at once: Lock asks for the password and gives the window back; Log Out ends the program cleanly
// (it used to abort on a corrupted heap) and starts it again at the login.
#include "Testing/Wait.h"
#include "Testing/WholeProgram/WholeProgramFixture.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace WholeProgram {

namespace {

struct SessionWindow {
    const char* name;   // as the Window menu lists it
    const char* marker; // a widget that shows once the window is ready
    const char* text;   // what the marker says then (empty: only that it is there)
};

const SessionWindow kSessionSpectrum{"Spectrum", "21102", "Active Spectrum"};
const SessionWindow kSessionPhotometric{"Photometric", "StandardTablePane", ""};
const SessionWindow kSessionKinetics{"Kinetics", "23090", "Active Data Set"};

struct SessionCase {
    const char* title;
    std::vector<SessionWindow> windows; // opened in this order; the last one has the keys
};

const SessionCase kSessionCases[] = {
    {"the spectrum window", {kSessionSpectrum}},
    {"the photometric window", {kSessionPhotometric}},
    {"the kinetics window", {kSessionKinetics}},
    {"all three windows", {kSessionSpectrum, kSessionPhotometric, kSessionKinetics}},
};

} // namespace

// The active window's File menu by keys, then its item of that text by its own key.
static ::testing::AssertionResult sessionFileCommand(RemoteProgram& program, const QString& item)
{
    if (!program.key(QStringLiteral("Alt+F")) ||
        !program.waitUntil([](const WindowState& s) { return s.activeClass() == QStringLiteral("QMenu"); }))
        return ::testing::AssertionFailure() << "no File menu:\n" << program.last().describe().toStdString();
    const QJsonArray items = program.last().active.value(QStringLiteral("items")).toArray();
    for (const QJsonValue& v : items) {
        const QString text = v.toString();
        const qsizetype at = text.indexOf(u'&');
        if (QString(text).remove(u'&') == item && at >= 0 && at + 1 < text.size())
            return program.key(text.mid(at + 1, 1)) ? ::testing::AssertionSuccess()
                                                    : ::testing::AssertionFailure()
                                                          << "the key of " << item.toStdString()
                                                          << " was not taken";
    }
    return ::testing::AssertionFailure()
           << item.toStdString()
           << " is not in the File menu: " << QJsonDocument(items).toJson().toStdString();
}

TEST_F(WholeProgramTest, LockAndLogOutFromEachModuleWindowAndFromAllThreeAtOnce)
{
    ASSERT_FALSE(machine->firstCurve.isEmpty()) << "the first start did not measure";
    for (const SessionCase& c : kSessionCases) {
        SCOPED_TRACE(c.title);
        RemoteProgram* program = startProgram();
        ASSERT_TRUE(program);
        ASSERT_NO_FATAL_FAILURE(logIn(*program, kNewPassword));
        ASSERT_TRUE(waitForMainFrame(*program));
        for (const SessionWindow& w : c.windows) {
            ASSERT_NO_FATAL_FAILURE(openModuleWindow(*program, QString::fromLatin1(w.name)));
            const QString marker = QString::fromLatin1(w.marker), says = QString::fromLatin1(w.text);
            ASSERT_TRUE(Testing::waitFor(
                [&] {
                    return says.isEmpty() ? !widget(*program, marker).isEmpty()
                                          : text(*program, marker).startsWith(says);
                },
                60s))
                << w.name << "\n"
                << program->state().describe().toStdString();
        }

        // Lock: the password of the one logged in, then the same window again.
        ASSERT_TRUE(sessionFileCommand(*program, QStringLiteral("Lock")));
        ASSERT_TRUE(waitForActive(*program, QStringLiteral("Security::CLockDialog")));
        shot(*program, QStringLiteral("locked-") + QString::fromLatin1(c.windows.back().name).toLower());
        ASSERT_TRUE(program->key(QStringLiteral("Alt+P")));
        ASSERT_TRUE(program->key(QStringLiteral("Ctrl+A")));
        ASSERT_TRUE(program->type(kNewPassword));
        ASSERT_TRUE(program->key(QStringLiteral("Return")));
        ASSERT_TRUE(waitForMainFrame(*program));
        const SessionWindow& last = c.windows.back();
        EXPECT_FALSE(widget(*program, QString::fromLatin1(last.marker)).isEmpty()) << last.name;

        // Log Out: this program ends by itself, cleanly, and the next one asks for a login.
        ASSERT_TRUE(program->listenForRestart()) << program->error().toStdString();
        ASSERT_TRUE(sessionFileCommand(*program, QStringLiteral("Log Out")));
        ASSERT_TRUE(program->waitForExit(60s)) << program->state().describe().toStdString();
        const QString output = program->output();
        EXPECT_EQ(program->exitCode(), 0) << output.toStdString();
        EXPECT_FALSE(output.contains(QStringLiteral("malloc")) || output.contains(QStringLiteral("Abort")))
            << output.toStdString();
        ASSERT_TRUE(program->takeRestarted(60s)) << program->error().toStdString();
        ASSERT_TRUE(waitForActive(*program, QStringLiteral("Security::CLoginDialog")));
        // Cancel at the login ends the new one.
        ASSERT_TRUE(program->key(QStringLiteral("Escape")));
        EXPECT_TRUE(program->waitForDisconnect(60s));
    }
}

// The module window whose item the Window menu checks: the one last used.
static ::testing::AssertionResult checkedWindow(RemoteProgram& program, QString& checked)
{
    if (!program.key(QStringLiteral("Alt+W")) ||
        !program.waitUntil([](const WindowState& s) { return s.activeClass() == QStringLiteral("QMenu"); }))
        return ::testing::AssertionFailure() << "no Window menu:\n"
                                             << program.last().describe().toStdString();
    const QJsonArray items = program.last().active.value(QStringLiteral("checked")).toArray();
    checked.clear();
    if (items.isEmpty())
        checked = QStringLiteral("nothing checked of ") +
                  QString::fromUtf8(QJsonDocument(program.last().active).toJson(QJsonDocument::Compact));
    for (const QJsonValue& v : items)
        checked +=
            (checked.isEmpty() ? QString() : QStringLiteral(" | ")) + QString(v.toString()).remove(u'&');
    if (!program.key(QStringLiteral("Escape")) || !program.key(QStringLiteral("Escape")))
        return ::testing::AssertionFailure() << "the menu stays";
    return ::testing::AssertionSuccess();
}

// Log Out with three module windows open, the one used last not the one opened last: after the
// login the program comes back in that window.
TEST_F(WholeProgramTest, AfterLogOutAndLoginTheWindowLastUsedIsTheActiveOne)
{
    RemoteProgram* program = startProgram();
    ASSERT_TRUE(program);
    ASSERT_NO_FATAL_FAILURE(logIn(*program, kNewPassword));
    ASSERT_TRUE(waitForMainFrame(*program));
    for (const SessionWindow& w :
         {kSessionSpectrum, kSessionPhotometric, kSessionKinetics, kSessionPhotometric}) {
        ASSERT_NO_FATAL_FAILURE(openModuleWindow(*program, QString::fromLatin1(w.name)));
        ASSERT_TRUE(
            Testing::waitFor([&] { return !widget(*program, QString::fromLatin1(w.marker)).isEmpty(); }, 60s))
            << w.name;
    }
    ASSERT_TRUE(waitForMainFrame(*program));
    QString checked;
    ASSERT_TRUE(checkedWindow(*program, checked));
    ASSERT_TRUE(checked.contains(QStringLiteral("Photometric"))) << checked.toStdString();
    ASSERT_TRUE(waitForMainFrame(*program));

    ASSERT_TRUE(program->listenForRestart()) << program->error().toStdString();
    ASSERT_TRUE(sessionFileCommand(*program, QStringLiteral("Log Out")));
    ASSERT_TRUE(program->waitForExit(60s)) << program->state().describe().toStdString();
    ASSERT_TRUE(program->takeRestarted(60s)) << program->error().toStdString();
    ASSERT_NO_FATAL_FAILURE(logIn(*program, kNewPassword));
    ASSERT_TRUE(waitForMainFrame(*program));
    ASSERT_TRUE(Testing::waitFor(
        [&] { return !widget(*program, QString::fromLatin1(kSessionPhotometric.marker)).isEmpty(); }, 60s));
    shot(*program, QStringLiteral("relogin-last-window"), true);
    ASSERT_TRUE(checkedWindow(*program, checked));
    EXPECT_TRUE(checked.contains(QStringLiteral("Photometric"))) << checked.toStdString();
    ASSERT_TRUE(waitForMainFrame(*program));
    // The program started again by Log Out ends with its frame.
    ASSERT_TRUE(program->key(QStringLiteral("Alt+F4")));
    EXPECT_TRUE(program->waitForDisconnect(60s));
}

} // namespace WholeProgram
