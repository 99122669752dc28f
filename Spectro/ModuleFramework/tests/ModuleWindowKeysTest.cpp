// The modules' window keys: run on the module's frame the user works in, only while the command is
// not disabled, off while another module's window is the active one.
#include "Container/Interfaces/CmdUI.h"
#include "Spectro/ModuleFramework/ModuleChildFrame.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QShortcut>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Spectrum::CModuleChildFrame;

// Sends key presses to a main window whose MDI area holds frames of two modules, and checks which
// frame was given which command. Both modules install the same key table under different names, so
// the active frame alone decides who runs a command. Each frame records the ids it ran and answers
// OnUpdateCommand from three fields the tests set. A test activates a frame, lets the event loop
// run, then presses a key. The ids start at 100, so a field left at 0 matches no command.
constexpr UINT kRead = 100, kStop = 101, kZero = 102;
const CModuleChildFrame::WindowKey kKeys[] = {
    {QKeyCombination(Qt::Key_F9), kRead},
    {QKeyCombination(Qt::Key_F10), kStop},
    {QKeyCombination(Qt::CTRL, Qt::Key_F6), kZero},
};

class KeysFrame : public CModuleChildFrame {
public:
    explicit KeysFrame(const char* keysName) : CModuleChildFrame({}), m_keysName(keysName) {}
    // Called once the frame sits in the main window's area, since the shortcuts end up as direct
    // children of that window.
    void install() { installWindowKeys(m_keysName, kKeys); }

    BOOL OnCommand(UINT id) override
    {
        ran.append(id);
        return TRUE;
    }
    BOOL OnUpdateCommand(UINT id, CCmdUI* ui) override
    {
        // A command not answered for returns before the state checks and leaves ui untouched. One
        // that matches neither state answers TRUE without calling Enable, which the first case
        // counts as runnable.
        if (id == unanswered)
            return FALSE;
        if (id == disabled)
            ui->Enable(FALSE);
        else if (id == enabled)
            ui->Enable(TRUE);
        return TRUE;
    }

    QList<UINT> ran;
    UINT disabled = 0, enabled = 0, unanswered = 0;

protected:
    void OnFrameActivation(BOOL active) override { m_bActive = active != FALSE; }

private:
    const char* m_keysName;
};

class ModuleWindowKeysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        main.setCentralWidget(area);
        main.resize(600, 400);
        photometric = add("photometricKeys");
        spectrum = add("spectrumKeys");
        main.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    }
    KeysFrame* add(const char* name)
    {
        auto* frame = new KeysFrame(name);
        area->addSubWindow(frame);
        frame->show();
        frame->install();
        return frame;
    }
    void activate(KeysFrame* frame)
    {
        area->setActiveSubWindow(frame);
        QCoreApplication::processEvents(); // the keys follow the activation once it is done
    }
    // The key goes to the main window, never to a frame, so the frame that reacts is picked by the
    // activation and not by the receiver of the key event.
    void press(QKeyCombination key) { QTest::keyClick(&main, key.key(), key.keyboardModifiers()); }

    QMainWindow main;
    QMdiArea* area = new QMdiArea;
    KeysFrame* photometric = nullptr;
    KeysFrame* spectrum = nullptr;
};

TEST_F(ModuleWindowKeysTest, AKeyRunsItsCommandOnTheActiveModulesFrameUnlessTheCommandIsDisabled)
{
    struct Case {
        const char* what;
        UINT disabled, enabled, unanswered;
        QKeyCombination key;
        QList<UINT> ran;
    };
    const Case cases[] = {
        {"answered without a state runs", 0, 0, 0, QKeyCombination(Qt::Key_F9), {kRead}},
        {"enabled runs", 0, kStop, 0, QKeyCombination(Qt::Key_F10), {kStop}},
        {"disabled does nothing", kRead, 0, 0, QKeyCombination(Qt::Key_F9), {}},
        {"not answered for does nothing", 0, 0, kRead, QKeyCombination(Qt::Key_F9), {}},
        {"with its modifier", 0, 0, 0, QKeyCombination(Qt::CTRL, Qt::Key_F6), {kZero}},
        {"a key outside the table does nothing", 0, 0, 0, QKeyCombination(Qt::Key_F5), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        activate(photometric);
        photometric->ran.clear();
        spectrum->ran.clear();
        photometric->disabled = c.disabled;
        photometric->enabled = c.enabled;
        photometric->unanswered = c.unanswered;
        press(c.key);
        EXPECT_EQ(photometric->ran, c.ran);
        EXPECT_TRUE(spectrum->ran.isEmpty());
    }
}

TEST_F(ModuleWindowKeysTest, EachModulesKeysActOnlyWhileOneOfItsFramesIsTheActiveOne)
{
    activate(spectrum);
    press(QKeyCombination(Qt::Key_F9));
    EXPECT_EQ(spectrum->ran, QList<UINT>{kRead});
    EXPECT_TRUE(photometric->ran.isEmpty());

    // A second frame of the same module shares the keys; the first set stays the only one.
    KeysFrame* second = add("spectrumKeys");
    activate(second);
    press(QKeyCombination(Qt::Key_F10));
    EXPECT_EQ(second->ran, QList<UINT>{kStop});
    // Three is one set, a shortcut for each entry of kKeys. A second set would make six, and Qt
    // runs neither of two enabled shortcuts with the same key in one window but reports them as
    // ambiguous.
    EXPECT_EQ(
        main.findChildren<QShortcut*>(QStringLiteral("spectrumKeys"), Qt::FindDirectChildrenOnly).size(), 3);

    // Another module's frame active: the spectrum keys are off, its own keys on.
    activate(photometric);
    spectrum->ran.clear();
    second->ran.clear();
    press(QKeyCombination(Qt::Key_F9));
    EXPECT_EQ(photometric->ran, QList<UINT>{kRead});
    EXPECT_TRUE(spectrum->ran.isEmpty());
    EXPECT_TRUE(second->ran.isEmpty());
    // Both modules bind F9 in the same window, so the inactive module's set has to be disabled, or
    // the press above would be ambiguous.
    for (QShortcut* key :
         main.findChildren<QShortcut*>(QStringLiteral("spectrumKeys"), Qt::FindDirectChildrenOnly))
        EXPECT_FALSE(key->isEnabled());
}

} // namespace
