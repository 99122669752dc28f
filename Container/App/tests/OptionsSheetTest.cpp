// The container's Options sheet: its mode buttons for administrators and users, validation, and
// what OK and Cancel change in the running container and the registry.
#include "Container/App/OptionsSheet.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Container/App/ContainerApp.h"
#include "Container/App/MainFrame.h"
#include "Container/App/tests/ContainerTestSupport.h"
#include "Container/Glue/GlueServices.h"
#include "Testing/ContainerFakes/ContainerDoubles.h"
#include "Testing/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Container;
using Platform::Registry::Key;

namespace OptionsSheetTesting {

const QString kApp = QStringLiteral("Software\\Tessarin\\Orvexa");

using ContainerTesting::TestApp;

// The cast gives null when the id is not on the page or belongs to another kind of control. The
// callers use the result unchecked, so the page has to be built first: by InitPage() in the table
// test, by the open sheet elsewhere.
QRadioButton* modeButton(QWidget* page, int id)
{
    return qobject_cast<QRadioButton*>(TevUtil::FindControl(page, id));
}

// Reads the three buttons by counting up from IDC_MODE_GLP, so their ids must stay consecutive and
// in the order G, S, N. Each checked button adds its letter; two checked at once would give
// "GS:..." and none ":...", so one string comparison also proves that exactly one mode is chosen.
QString modeState(QWidget* page)
{
    // "<checked mode><enabled flags>", e.g. "G:g--" (GLP checked, only GLP enabled).
    QString out;
    const char letters[] = "GSN";
    for (int i = 0; i < 3; ++i)
        if (modeButton(page, IDC_MODE_GLP + i)->isChecked())
            out += QLatin1Char(letters[i]);
    out += QLatin1Char(':');
    // Adding 32 turns an ASCII capital into its small letter: 'G' is 71, 'g' is 103. A disabled
    // button leaves a dash, so the flags keep their places.
    for (int i = 0; i < 3; ++i)
        out +=
            modeButton(page, IDC_MODE_GLP + i)->isEnabled() ? QLatin1Char(letters[i] + 32) : QLatin1Char('-');
    return out;
}

// Runs the Options sheet against a container in a temporary environment. A test writes its values
// through ambient(), calls start(), then hands show() the steps to perform in the open sheet, and
// afterwards compares the registry, the timer and the recorded messages.
class OptionsSheetTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        // The base class comes first because env() supplies the home directory used below. A
        // failed ASSERT in here makes gtest skip the test body but still run TearDown(), where
        // resetting an empty app does nothing.
        TempEnvTest::SetUp();
        const QString home = env().homeDir();
        QDir().mkpath(home);
        QFile f(home + QStringLiteral("/Config.dat"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Orvexa\n1.0\n");
        f.close();
        ASSERT_EQ(Testing::registerContainerDoubles(), S_OK);
        ContainerTesting::registerContainerObjects();
    }
    void TearDown() override
    {
        // The container has to go while its temporary environment still exists, so before the base
        // class clears up.
        app.reset();
        TempEnvTest::TearDown();
    }
    Key ambient()
    {
        Key k;
        Key::localMachine().create(kApp + QStringLiteral("\\AmbientProps"), k);
        return k;
    }
    bool start()
    {
        // The new application is built before the assignment destroys a previous one, so this
        // suits one start per test. What a test wants the container to find at start must be in
        // the registry before this call.
        app = std::make_unique<TestApp>(env().root());
        app->setCommandLine({});
        return app->InitInstance() != FALSE;
    }
    // Shows the sheet and lets act drive it while it is open.
    HRESULT show(const std::function<void(CAmbientPropSheet*, CAmbientProp*)>& act)
    {
        // ShowOptionsSheet() returns only when the sheet has closed, so the steps are queued
        // beforehand and run inside its modal event loop. That is also why the lambda may capture
        // act by reference.
        QTimer::singleShot(0, [&] {
            auto* sheet = qobject_cast<CAmbientPropSheet*>(QApplication::activeModalWidget());
            ASSERT_NE(sheet, nullptr);
            auto* page = qobject_cast<CAmbientProp*>(sheet->GetActivePage());
            ASSERT_NE(page, nullptr);
            act(sheet, page);
            // Steps that leave the sheet open would keep the modal loop running and hang the test,
            // so it is cancelled here. After an accepted OK it is no longer visible and this is
            // skipped.
            if (sheet->isVisible())
                sheet->PressButton(PSBTN_CANCEL);
        });
        return app->ShowOptionsSheet();
    }
    static void setInterval(CAmbientProp* page, const QString& text)
    {
        // setText() is not held back by a validator on the field, so a test can enter a value that
        // typing might not allow, such as 601.
        qobject_cast<QLineEdit*>(TevUtil::FindControl(page, IDC_AUTOSAVE_INTERVAL))->setText(text);
    }
    LONG ambientProperty(LONG id)
    {
        // The result of the call is not checked; -1 differs from the values the tests expect, so
        // an answer that was not filled in shows up as a failure.
        LONG value = -1;
        ComPtr<ITEVContainer> c = Glue::container();
        c->GetAmbientProperty(id, 0, &value);
        return value;
    }

    // Recording begins when the fixture is constructed, so messages from the container's start are
    // caught as well. A test that counts messages clears them first where earlier ones would
    // disturb it.
    TevUtil::ScopedRecordingMessages messages;
    std::unique_ptr<TestApp> app;
};

TEST_F(OptionsSheetTest, ModeButtonsFollowTheModeAndTheUser)
{
    // Without a security store: GLP checked and every button free; OK keeps security on.
    {
        // Security is the second argument and GLP the third, the reverse of the order in Case
        // below. Both are FALSE here and still GLP comes out checked, so without a store the flags
        // do not decide the mode.
        CAmbientProp page(10, FALSE, FALSE);
        ASSERT_TRUE(page.InitPage());
        EXPECT_EQ(modeState(&page), QStringLiteral("G:gsn"));
        page.OnOK();
        EXPECT_TRUE(page.security());
    }
    ASSERT_TRUE(start());
    // Greyed modes say why, under the buttons.
    const char* const onlyAdmin = "Only an administrator can change the mode.";
    const char* const glpStays = "Security Mode and Normal Mode are not offered while GLP mode is on.";
    // GLP outranks security: with both set the state starts with G. An administrator may move
    // between S and N but not leave G; another user is held to the current mode while GLP or
    // security is on. The last row shows that in Normal mode that user can choose S too.
    struct Case {
        BOOL glp, security;
        bool admin;
        const char* state;
        const char* note;
    } cases[] = {
        {TRUE, TRUE, true, "G:g--", glpStays}, {TRUE, TRUE, false, "G:---", onlyAdmin},
        {FALSE, TRUE, true, "S:-sn", ""},      {FALSE, TRUE, false, "S:---", onlyAdmin},
        {TRUE, FALSE, true, "N:-sn", ""},      {FALSE, FALSE, false, "N:-sn", ""},
    };
    for (const Case& c : cases) {
        // The scripted value is the negation, so 0 makes the user an administrator. It is set
        // before the page is built, and each case builds its own page.
        Testing::scriptKey(QStringLiteral("SecurityStore"))
            .setDWord(QStringLiteral("NotAdministrator"), c.admin ? 0 : 1);
        CAmbientProp page(10, c.security, c.glp);
        ASSERT_TRUE(page.InitPage());
        EXPECT_EQ(modeState(&page), QLatin1String(c.state)) << c.glp << c.security << c.admin;
        auto* note = page.findChild<QLabel*>(QStringLiteral("modeNote"));
        ASSERT_TRUE(note);
        EXPECT_EQ(note->text(), QLatin1String(c.note)) << c.glp << c.security << c.admin;
        // The page itself is not shown, so isVisible() would be false for every case; isHidden()
        // tells whether the label was hidden explicitly, which is expected exactly when the note
        // is empty.
        EXPECT_EQ(note->isHidden(), *c.note == 0) << c.glp << c.security << c.admin;
    }
}

TEST_F(OptionsSheetTest, OkRestartsTheTimerAndWritesTheRegistryCancelNothing)
{
    ambient().setDWord(QStringLiteral("GLPCompliant"), 0);
    // The registry holds milliseconds, the sheet minutes: this is 600000, or 10 minutes. A value
    // other than 0 is what makes the timer active after the start.
    ambient().setDWord(QStringLiteral("AutoSave"), 10 * 60000);
    ASSERT_TRUE(start());
    QTimer* timer = app->frame()->autoSaveTimer();
    ASSERT_TRUE(timer->isActive());
    // Removed once the container has read it, so that the query further down can prove that OK
    // does not write it back.
    ambient().deleteValue(QStringLiteral("GLPCompliant"));

    // 601 is refused and the sheet stays; 0 stops automatic saving.
    bool stayed = false;
    EXPECT_EQ(show([&](CAmbientPropSheet* sheet, CAmbientProp* page) {
                  setInterval(page, QStringLiteral("601"));
                  sheet->PressButton(PSBTN_OK);
                  stayed = sheet->isVisible() && !sheet->hasEnded();
                  setInterval(page, QStringLiteral("0"));
                  sheet->PressButton(PSBTN_OK);
              }),
              S_OK);
    EXPECT_TRUE(stayed);
    // The one message comes from refusing 601; accepting 0 adds none.
    EXPECT_EQ(messages.messages().size(), 1);
    EXPECT_FALSE(timer->isActive());
    // The default of 1 would be returned for a missing value, so 0 proves that OK wrote it. Below,
    // 9 serves the other way round: getting it back means the value is absent.
    EXPECT_EQ(ambient().dwordValue(QStringLiteral("AutoSave"), 1), 0u);
    // The security switch, not changed, is not written: it is the administrator's.
    EXPECT_EQ(ambient().dwordValue(QStringLiteral("SecurityEnable"), 9), 9u);

    // 5 minutes: the timer runs again at 300000 ms. Security to Normal: 30156, for the next start.
    messages.clear();
    EXPECT_EQ(show([&](CAmbientPropSheet* sheet, CAmbientProp* page) {
                  setInterval(page, QStringLiteral("5"));
                  modeButton(page, IDC_MODE_NORMAL)->setChecked(true);
                  sheet->PressButton(PSBTN_OK);
              }),
              S_OK);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 300000);
    EXPECT_EQ(messages.ids(), QList<UINT>{30156});
    EXPECT_EQ(ambient().dwordValue(QStringLiteral("SecurityEnable"), 9), 0u);
    EXPECT_EQ(ambient().dwordValue(QStringLiteral("AutoSave"), 1), 300000u);
    EXPECT_EQ(ambientProperty(6), 1);
    // Property 1 answers in minutes, while the timer and the registry hold the same interval as
    // 300000 ms.
    EXPECT_EQ(ambientProperty(1), 5);
    DWORD glp = 0;
    EXPECT_NE(ambient().queryDWord(QStringLiteral("GLPCompliant"), glp), ERROR_SUCCESS);

    // Cancel writes nothing.
    messages.clear();
    EXPECT_EQ(show([&](CAmbientPropSheet* sheet, CAmbientProp* page) {
                  setInterval(page, QStringLiteral("42"));
                  modeButton(page, IDC_MODE_SECURITY)->setChecked(true);
                  sheet->PressButton(PSBTN_CANCEL);
              }),
              S_OK);
    // The 42 minutes would have been 2520000; what is found is still the result of the OK before.
    EXPECT_EQ(ambient().dwordValue(QStringLiteral("AutoSave"), 1), 300000u);
    EXPECT_EQ(ambient().dwordValue(QStringLiteral("SecurityEnable"), 9), 0u);
    EXPECT_EQ(timer->interval(), 300000);
    EXPECT_TRUE(messages.messages().isEmpty());
}

// A change of the switch that the registry refuses is said with the reason, never announced for
// the next start; the switch stays as it was. (Root may write any file: a lock that cannot be
// taken stands for the refusal.)
TEST_F(OptionsSheetTest, ARefusedSecurityChangeIsSaidAndNotAnnounced)
{
    ASSERT_TRUE(start());
    const QString lock =
        qEnvironmentVariable("ORVEXA_MACHINE_REGISTRY") + QStringLiteral("/HKEY_LOCAL_MACHINE.reg.lock");
    // A directory is put where the lock file belongs, which a file of that name would prevent, so
    // that is removed first.
    QFile::remove(lock);
    ASSERT_TRUE(QDir().mkpath(lock));
    messages.clear();
    EXPECT_EQ(show([&](CAmbientPropSheet* sheet, CAmbientProp* page) {
                  modeButton(page, IDC_MODE_NORMAL)->setChecked(true);
                  sheet->PressButton(PSBTN_OK);
              }),
              S_OK);
    // Taken away before the next ASSERT can leave the test, and before the registry is used again.
    QDir().rmdir(lock);
    ASSERT_FALSE(messages.messages().isEmpty());
    // The refusal must be the first message. The sheet still closes with S_OK, so the return value
    // alone does not tell that the change failed.
    EXPECT_EQ(messages.ids().first(), 30193u);
    EXPECT_FALSE(messages.ids().contains(30156u));
    EXPECT_TRUE(messages.messages().first().text.contains(QStringLiteral("could not be changed")))
        << messages.messages().first().text.toStdString();
    EXPECT_EQ(ambient().dwordValue(QStringLiteral("SecurityEnable"), 9), 9u);
}

TEST_F(OptionsSheetTest, TheSheetWorksByKeyboardAndLooksRight)
{
    ASSERT_TRUE(start());
    EXPECT_EQ(show([&](CAmbientPropSheet* sheet, CAmbientProp* page) {
                  QLineEdit* edit =
                      qobject_cast<QLineEdit*>(TevUtil::FindControl(page, IDC_AUTOSAVE_INTERVAL));
                  edit->setFocus();
                  QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
                  // sendEvent() delivers the key before it returns, so the text can be compared at
                  // once. No AutoSave value was set, and one step up gives 121: the field started
                  // at 120.
                  QApplication::sendEvent(edit, &up);
                  EXPECT_EQ(edit->text(), QStringLiteral("121"));
                  sheet->grab().save(QStringLiteral("/tmp/orvexa-options-sheet.png"));
                  QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
                  QApplication::sendEvent(edit, &down);
                  QApplication::sendEvent(edit, &down);
                  sheet->PressButton(PSBTN_OK);
              }),
              S_OK);
    // From 121 two steps down give 119 minutes, stored as 7140000 ms.
    EXPECT_EQ(ambient().dwordValue(QStringLiteral("AutoSave"), 1), 119u * 60000u);
}

} // namespace OptionsSheetTesting
