// The running frame as a user meets it: each menu command runs once however it is chosen (mouse,
// keyboard, shortcut), a tool-bar button and its menu item share one state, and the windows of the
// English set-up show no text of the built-in languages.
#include "Common/TevUI/TevUI.h"
#include "Common/TevUtil/RecordingMessageService.h"
#include "Common/TevUtil/TevUtil.h"
#include "Container/App/ContainerIds.h"
#include "Container/App/MainFrame.h"
#include "Container/App/UndoRedoBar.h"
#include "Container/App/tests/ContainerTestSupport.h"
#include "Container/Interfaces/ITEVContainer.h"
#include "Container/Settings/RecentFileList.h"
#include "Platform/Resources/Resources.h"
#include "Testing/ContainerFakes/ContainerDoubles.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/TestEnvironment.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLoggingCategory>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QWhatsThis>

#include <gtest/gtest.h>

#include <map>

using namespace Container;
using Platform::Registry::Key;

namespace FrameCommandsTesting {

const QString kApp = QStringLiteral("Software\\Tessarin\\Orvexa");

class FrameCommandsTest : public Testing::TempEnvTest {
public:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        Testing::clearDoubleJournal();
        shared = env().root() + QStringLiteral("/share");
        QDir().mkpath(shared);
        QDir().mkpath(env().homeDir());
        QFile config(env().homeDir() + QStringLiteral("/Config.dat"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("Orvexa\n1.0\n");
        config.close();
        ASSERT_EQ(Testing::registerContainerDoubles(), S_OK);
        ContainerTesting::registerContainerObjects();
        appKey(QStringLiteral("InstrumentBar"))
            .setString(QString(), Testing::clsidText(Testing::CLSID_InstrumentBarDouble));
    }
    void TearDown() override
    {
        app.reset();
        Testing::clearDoubleJournal();
        Platform::Resources::resetResourceChain();
        TevUI::ResetTevUILanguage();
        TevUtil::ResetTevUtilLanguage();
        TempEnvTest::TearDown();
    }
    Key appKey(const QString& sub)
    {
        Key k;
        Key::localMachine().create(kApp + QLatin1Char('\\') + sub, k);
        return k;
    }
    bool start()
    {
        app = std::make_unique<ContainerTesting::TestApp>(shared);
        if (!app->InitInstance())
            return false;
        frame()->show();
        frame()->activateWindow();
        return QTest::qWaitForWindowActive(frame());
    }
    CMainFrame* frame() const { return app->frame(); }
    Testing::FakeInstrumentBar* bar() const
    {
        return static_cast<Testing::FakeInstrumentBar*>(app->instrumentBar());
    }

    // Every action of the menu bar's popups and their submenus that carries a command.
    QList<QAction*> menuCommands() const
    {
        QList<QAction*> out;
        std::function<void(QMenu*)> walk = [&](QMenu* menu) {
            for (QAction* a : menu->actions()) {
                if (a->menu())
                    walk(a->menu());
                else if (CMainFrame::commandId(a) != 0)
                    out << a;
            }
        };
        for (QAction* top : frame()->menuBar()->actions())
            if (top->menu())
                walk(top->menu());
        return out;
    }

    QString shared;
    TevUtil::ScopedRecordingMessages messages;
    std::unique_ptr<ContainerTesting::TestApp> app;
};

// Closes every modal window that a command opens, once the window runs its own loop, and keeps what
// each one showed.
class ModalCloser {
public:
    explicit ModalCloser(std::function<void(QWidget*)> look = {}) : m_look(std::move(look))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                modal = qobject_cast<QDialog*>(QApplication::activePopupWidget());
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                ++closed;
                if (m_look)
                    m_look(dialog);
                dialog->reject();
            }
        });
        m_timer.start(20);
    }
    int closed = 0;

private:
    QTimer m_timer;
    std::function<void(QWidget*)> m_look;
};

// The commands that leave the frame are not chosen here (Exit, Log Out).
bool endsTheFrame(UINT id)
{
    return id == ID_APP_EXIT || id == ID_TEV_LOG_OUT;
}

TEST_F(FrameCommandsTest, EveryMenuCommandRunsOnceByShortcutAndMouse)
{
    ASSERT_TRUE(start());
    ComPtr<Testing::FakeDriver> driver = Testing::FakeDriver::create();
    bar()->addInstrument(QStringLiteral("UV-1"),
                         ComPtr<IUnknown>(static_cast<ISpectroInstrument*>(driver.get())));
    QSignalSpy started(frame(), &CMainFrame::commandStarted);
    ModalCloser closer;

    // Triggering the item (what its shortcut and the menu's own activation do).
    const QList<QAction*> commands = menuCommands();
    ASSERT_GT(commands.size(), 10);
    for (QAction* a : commands) {
        const UINT id = CMainFrame::commandId(a);
        if (endsTheFrame(id) || !a->isEnabled())
            continue;
        started.clear();
        a->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(started.count(), 1) << a->text().toStdString() << " " << id;
    }

    // By mouse: Edit, Instruments, Add.
    started.clear();
    QMenuBar* menuBar = frame()->menuBar();
    QAction* editAction = nullptr;
    for (QAction* a : menuBar->actions())
        if (a->text() == QStringLiteral("&Edit"))
            editAction = a;
    ASSERT_TRUE(editAction);
    QTest::mouseClick(menuBar, Qt::LeftButton, {}, menuBar->actionGeometry(editAction).center());
    auto* edit = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_TRUE(edit);
    QAction* instruments = edit->actions().first();
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->actionGeometry(instruments).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return instruments->menu()->isVisible(); }));
    QMenu* sub = instruments->menu();
    const int adds = bar()->addRequests;
    QTest::mouseClick(sub, Qt::LeftButton, {}, sub->actionGeometry(sub->actions().first()).center());
    QCoreApplication::processEvents();
    EXPECT_EQ(started.count(), 1);
    EXPECT_EQ(bar()->addRequests - adds, 1);
}

// A menu item's key runs its command by the command's state when the key is pressed, not by the
// state the item showed when its menu last opened.
TEST_F(FrameCommandsTest, AMenuItemsKeyFollowsTheCommandsStateAtTheKey)
{
    ASSERT_TRUE(start());
    QSignalSpy started(frame(), &CMainFrame::commandStarted);
    ModalCloser closer;
    const struct {
        UINT id;
        bool shownEnabled; // what the item showed last
        int runs;
    } cases[] = {{ID_FILE_OPEN, false, 1}, {ID_FILE_NEW, true, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        QAction* item = nullptr;
        for (QAction* a : menuCommands())
            if (CMainFrame::commandId(a) == c.id)
                item = a;
        ASSERT_TRUE(item);
        ASSERT_FALSE(item->shortcut().isEmpty());
        item->setEnabled(c.shownEnabled);
        started.clear();
        QTest::keySequence(frame(), item->shortcut());
        QCoreApplication::processEvents();
        EXPECT_EQ(started.count(), c.runs);
    }
}

TEST_F(FrameCommandsTest, AToolBarButtonAndItsMenuItemShareOneState)
{
    ASSERT_TRUE(start());
    QToolBar* toolBar = frame()->mainToolBar();
    ASSERT_TRUE(toolBar);
    std::map<UINT, QAction*> items;
    for (QAction* a : menuCommands())
        items.emplace(CMainFrame::commandId(a), a);
    // What the menus show when they open.
    for (QAction* top : frame()->menuBar()->actions())
        if (top->menu())
            emit top->menu()->aboutToShow();
    frame()->UpdateCommandStates(toolBar->actions());
    int buttons = 0;
    for (QAction* button : toolBar->actions()) {
        const UINT id = CMainFrame::commandId(button);
        if (id == 0)
            continue;
        ++buttons;
        const auto item = items.find(id);
        if (item != items.end()) {
            EXPECT_EQ(button->isEnabled(), item->second->isEnabled()) << button->text().toStdString();
        }
        // Nothing in the frame runs these while no module is active: they must not look usable.
        if (id == ID_FILE_NEW || id == ID_EDIT_COPY || id == ID_FILE_PRINT_DIRECT || id == ID_EDIT_CUT ||
            id == ID_EDIT_PASTE || id == ID_FILE_SAVE) {
            EXPECT_FALSE(button->isEnabled()) << button->text().toStdString();
        }
        // A disabled button's picture is its outline embossed in two colours: none of the picture's
        // own colours (a white page, a grey printer) stays to make it look usable.
        if (!button->isEnabled()) {
            const QSize size = toolBar->iconSize();
            const QImage normal =
                button->icon().pixmap(size, QIcon::Normal).toImage().convertToFormat(QImage::Format_ARGB32);
            const QImage disabled =
                button->icon().pixmap(size, QIcon::Disabled).toImage().convertToFormat(QImage::Format_ARGB32);
            const QPalette palette = QApplication::palette();
            const QSet<QRgb> allowed{palette.color(QPalette::Disabled, QPalette::Dark).rgb(),
                                     palette.color(QPalette::Disabled, QPalette::Light).rgb()};
            int drawn = 0, otherColours = 0;
            for (int y = 0; y < disabled.height(); ++y)
                for (int x = 0; x < disabled.width(); ++x) {
                    const QRgb p = disabled.pixel(x, y);
                    if (qAlpha(p) == 0)
                        continue;
                    ++drawn;
                    otherColours += allowed.contains(p | 0xFF000000u) ? 0 : 1;
                }
            EXPECT_GT(drawn, 0) << button->text().toStdString();
            EXPECT_EQ(otherColours, 0) << button->text().toStdString();
            EXPECT_NE(disabled, normal) << button->text().toStdString();
        }
    }
    EXPECT_GE(buttons, 6);
}

// A module window that answers for Save (enabled) and Copy (disabled) and records what it runs.
class AnsweringChild : public TevUI::CMDIChildWnd {
public:
    bool RouteCommand(UINT id) override
    {
        if (id != ID_FILE_SAVE && id != ID_EDIT_COPY)
            return false;
        ran << id;
        return true;
    }
    bool RouteUpdateCommand(UINT id, CCmdUI* ui) override
    {
        if (id != ID_FILE_SAVE && id != ID_EDIT_COPY)
            return false;
        ui->Enable(id == ID_FILE_SAVE ? TRUE : FALSE);
        return true;
    }
    QList<UINT> ran;
};

TEST_F(FrameCommandsTest, TheMainToolBarsCommandsReachTheActiveModuleWindowFirst)
{
    ASSERT_TRUE(start());
    QToolBar* toolBar = frame()->mainToolBar();
    ASSERT_TRUE(toolBar);
    auto* child = new AnsweringChild;
    child->setWidget(new QLabel(QStringLiteral("module")));
    frame()->mdiArea()->addSubWindow(child);
    child->ActivateFrame(TevUI::SW_SHOW);
    ASSERT_EQ(frame()->MDIGetActive(), child);
    const auto button = [&](UINT id) -> QAction* {
        for (QAction* a : toolBar->actions())
            if (CMainFrame::commandId(a) == id)
                return a;
        return nullptr;
    };
    ASSERT_TRUE(button(ID_FILE_SAVE) && button(ID_EDIT_COPY) && button(ID_EDIT_PASTE) &&
                button(ID_FILE_OPEN));

    frame()->UpdateCommandStates(toolBar->actions(), true);
    EXPECT_TRUE(button(ID_FILE_SAVE)->isEnabled());
    EXPECT_FALSE(button(ID_EDIT_COPY)->isEnabled());
    EXPECT_FALSE(button(ID_EDIT_PASTE)->isEnabled()); // the window leaves it, the frame has none
    EXPECT_TRUE(button(ID_FILE_OPEN)->isEnabled());   // the frame's own

    QSignalSpy started(frame(), &CMainFrame::commandStarted);
    button(ID_FILE_SAVE)->trigger();
    EXPECT_EQ(child->ran, QList<UINT>{ID_FILE_SAVE});
    EXPECT_EQ(started.count(), 0); // the main frame did not see it

    // Without an active module window the frame's own states hold again.
    child->ActivateFrame(TevUI::SW_HIDE);
    ASSERT_EQ(frame()->MDIGetActive(), nullptr);
    frame()->UpdateCommandStates(toolBar->actions(), true);
    EXPECT_FALSE(button(ID_FILE_SAVE)->isEnabled());
}

// Every text a window shows: its title, labels, buttons, group boxes, tabs.
QStringList windowTexts(QWidget* window)
{
    QStringList texts{window->windowTitle()};
    for (auto* w : window->findChildren<QLabel*>())
        texts << w->text();
    for (auto* w : window->findChildren<QAbstractButton*>())
        texts << w->text();
    for (auto* w : window->findChildren<QGroupBox*>())
        texts << w->title();
    for (auto* w : window->findChildren<QTabBar*>())
        for (int i = 0; i < w->count(); ++i)
            texts << w->tabText(i);
    return texts;
}

bool hasCjk(const QString& text)
{
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x3040 && u <= 0x30FF) || (u >= 0x3400 && u <= 0x9FFF) || (u >= 0xFF00 && u <= 0xFFEF))
            return true;
    }
    return false;
}

TEST_F(FrameCommandsTest, TheEnglishSetUpShowsNoBuiltInChineseOrJapanese)
{
    // The language libraries registered as scripts/run registers them, for English.
    const QByteArray lang = qgetenv("LANG"), lcAll = qgetenv("LC_ALL");
    qunsetenv("LC_ALL");
    qputenv("LANG", "C.UTF-8");
    QFile list(Testing::buildLibDir() + QStringLiteral("/../share/orvexa/language-libraries.txt"));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly | QIODevice::Text));
    for (const QByteArray& line : list.readAll().split('\n')) {
        const QStringList fields = QString::fromUtf8(line).split(u' ', Qt::SkipEmptyParts);
        if (fields.size() != 3)
            continue;
        CLSID clsid{};
        ASSERT_EQ(CLSIDFromString(fields[0], clsid), S_OK);
        ASSERT_TRUE(TevUtil::AddLanguageDLL(clsid, WORD(fields[1].toUInt(nullptr, 16)),
                                            Testing::buildLibDir() + u'/' + fields[2]));
    }
    ASSERT_TRUE(start());

    std::map<UINT, QStringList> shown;
    UINT current = 0;
    ModalCloser closer([&](QWidget* w) {
        shown[current] += windowTexts(w);
        // Pictures of the windows for a person to look at, when asked for.
        if (const QString dir = qEnvironmentVariable("ORVEXA_SCREENSHOT_DIR"); !dir.isEmpty())
            w->grab().save(QDir(dir).filePath(QStringLiteral("english-%1.png").arg(current)));
    });
    for (UINT id : {UINT(ID_TEV_EDIT_OPTIONS), UINT(ID_APP_ABOUT), UINT(ID_TOOLS_CUSTOMIZE)}) {
        current = id;
        frame()->OnCommand(id);
        EXPECT_FALSE(shown[id].isEmpty()) << id;
    }
    shown[0] = windowTexts(frame());
    for (const auto& [id, texts] : shown)
        for (const QString& t : texts)
            EXPECT_FALSE(hasCjk(t)) << id << ": " << t.toStdString();
    EXPECT_TRUE(shown[ID_TEV_EDIT_OPTIONS].contains(QStringLiteral("OK")));
    EXPECT_TRUE(shown[ID_TEV_EDIT_OPTIONS].contains(QStringLiteral("Cancel")));

    for (const auto& [name, value] : {std::pair{"LC_ALL", lcAll}, std::pair{"LANG", lang}})
        value.isNull() ? void(qunsetenv(name)) : void(qputenv(name, value));
}

TEST_F(FrameCommandsTest, ReadyComesBackHelpSaysWhatThereIsAndOpenStartsInTheDataFolder)
{
    ASSERT_TRUE(start());
    QStatusBar* status = frame()->statusBar();
    EXPECT_EQ(status->currentMessage(), QStringLiteral("Ready"));
    status->showMessage(QStringLiteral("Adds an instrument"));
    status->clearMessage();
    EXPECT_EQ(status->currentMessage(), QStringLiteral("Ready"));

    // F1 without a help file: the focused control's own help, else a plain message.
    auto* withHelp = new QLabel(QStringLiteral("probe"), frame());
    withHelp->setFocusPolicy(Qt::StrongFocus);
    withHelp->setWhatsThis(QStringLiteral("What the probe is for."));
    withHelp->show();
    withHelp->setFocus();
    messages.clear();
    frame()->OnCommand(ID_HELP_FINDER);
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode() || [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && QByteArray(w->metaObject()->className()) == "QWhatsThat")
                return true;
        return false;
    }());
    QWhatsThis::hideText();
    withHelp->setWhatsThis(QString());
    frame()->OnCommand(ID_HELP_FINDER);
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().first().text, QStringLiteral("No help file is installed."));

    // File > Open starts in the user's data folder, then where the user went last.
    const QString data = env().homeDir() + QStringLiteral("/Data");
    QDir().mkpath(data);
    QStringList folders;
    {
        ModalCloser closer([&](QWidget* w) {
            if (auto* d = qobject_cast<QFileDialog*>(w))
                folders << QDir(d->directory()).absolutePath();
        });
        frame()->OnCommand(ID_FILE_OPEN);
    }
    EXPECT_EQ(folders, QStringList{QDir(data).absolutePath()});
}

// The File menu lists the recent files before Exit as it opens; choosing one that is gone says so
// and takes it off the list.
TEST_F(FrameCommandsTest, TheFileMenuListsTheRecentFilesAndDropsOneThatIsGone)
{
    ASSERT_TRUE(start());
    TEVRecentFileList* recent = app->settings().recentFileList();
    ASSERT_NE(recent, nullptr);
    const QString gone = env().homeDir() + QStringLiteral("/gone.spc");
    const QString kept = env().homeDir() + QStringLiteral("/kept & sound.spc");
    recent->Add(gone);
    recent->Add(kept);
    QMenu* file = nullptr;
    for (QAction* top : frame()->menuBar()->actions())
        if (top->text() == QStringLiteral("&File"))
            file = top->menu();
    ASSERT_NE(file, nullptr);
    auto itemTexts = [&] {
        QStringList texts;
        for (QAction* a : file->actions())
            if (!a->isSeparator())
                texts << a->text();
        return texts;
    };
    for (int shown = 0; shown < 2; ++shown) { // the list is built anew, not added to, each time
        emit file->aboutToShow();
        const QStringList texts = itemTexts();
        ASSERT_GE(texts.size(), 3);
        EXPECT_EQ(texts.mid(texts.size() - 3),
                  (QStringList{QStringLiteral("&1 ") +
                                   recent->GetDisplayName(0).replace(u'&', QStringLiteral("&&")),
                               QStringLiteral("&2 ") + recent->GetDisplayName(1), QStringLiteral("E&xit")}));
    }
    messages.clear();
    EXPECT_TRUE(frame()->OnCommand(ID_FILE_MRU_FIRST + 1));
    ASSERT_EQ(messages.messages().size(), 1);
    EXPECT_EQ(messages.messages().first().text, QStringLiteral("File does not exist."));
    EXPECT_EQ(recent->GetSize() > 0 ? (*recent)[0] : QString(), kept);
    EXPECT_TRUE(recent->GetSize() < 2 || (*recent)[1].isEmpty());
}

// A module's File menu marks the place of the recent files with a "Recent File" row: the list
// takes that place, and the row itself is never shown, with or without recent files.
TEST_F(FrameCommandsTest, AModulesFileMenuShowsNoDeadRecentFileRow)
{
    ASSERT_TRUE(start());
    TEVRecentFileList* recent = app->settings().recentFileList();
    ASSERT_NE(recent, nullptr);
    QMenuBar bar;
    QMenu* file = bar.addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("Recent File"))->setProperty("commandId", ID_FILE_MRU_FIRST);
    file->addSeparator();
    file->addAction(QStringLiteral("E&xit"))->setProperty("commandId", ID_APP_EXIT);
    frame()->AppendContainerMenus(&bar);
    for (const bool listed : {false, true}) {
        SCOPED_TRACE(listed);
        if (listed)
            recent->Add(env().homeDir() + QStringLiteral("/kept.spc"));
        emit file->aboutToShow();
        QStringList shown;
        for (QAction* a : file->actions())
            if (!a->isSeparator() && a->isVisible())
                shown << a->text();
        EXPECT_FALSE(shown.contains(QStringLiteral("Recent File"))) << shown.join(u'|').toStdString();
        EXPECT_EQ(shown.size(), listed ? 2 : 1) << shown.join(u'|').toStdString();
    }
}

// The interface trace that the frame's closing writes, line by line.
class InterfaceTraceCapture {
public:
    InterfaceTraceCapture()
    {
        QLoggingCategory::setFilterRules(QStringLiteral("orvexa.container.interfaces.debug=true"));
        s_lines.clear();
        m_previous = qInstallMessageHandler(&InterfaceTraceCapture::handle);
    }
    ~InterfaceTraceCapture()
    {
        qInstallMessageHandler(m_previous);
        QLoggingCategory::setFilterRules(QString());
    }
    static const QStringList& lines() { return s_lines; }

private:
    static void handle(QtMsgType, const QMessageLogContext& context, const QString& text)
    {
        if (context.category && QByteArray(context.category) == "orvexa.container.interfaces")
            s_lines << text;
    }
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

TEST_F(FrameCommandsTest, NoInterfaceReferenceIsLeftOrReleasedTwiceAfterLongUse)
{
    struct Case {
        const char* name;
        bool loginCancelled;
    };
    for (const Case c : {Case{"long use", false}, Case{"login cancelled", true}}) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        if (c.loginCancelled)
            Testing::scriptKey(QStringLiteral("SecurityStore"))
                .setString(QStringLiteral("LoginResults"), QStringLiteral("4"));
        InterfaceTraceCapture trace;
        if (c.loginCancelled) {
            EXPECT_FALSE(start());
        } else {
            ASSERT_TRUE(start());
            auto* undoBar = qobject_cast<CTEVURBar*>(frame()->mainToolBar());
            ASSERT_TRUE(undoBar);
            QList<QMenu*> menus;
            for (QAction* top : frame()->menuBar()->actions())
                if (top->menu())
                    menus << top->menu();
            ASSERT_FALSE(menus.isEmpty());
            // Each round: a menu opens and closes, and the undo bar asks the container for its
            // command handler as its idle update does.
            for (int round = 0; round < 1000; ++round) {
                QMenu* menu = menus[round % menus.size()];
                menu->popup(frame()->mapToGlobal(QPoint(10, 10)));
                menu->hide();
                undoBar->OnUpdateCmdUI();
            }
            frame()->close();
        }
        app.reset();
        // Only the application's own reference to its container object is left when the trace is
        // written (it goes with the application, after the trace); nothing is below zero.
        ASSERT_FALSE(trace.lines().isEmpty());
        for (const QString& line : trace.lines()) {
            const QString expected =
                line.startsWith(QStringLiteral("ITEVContainer:")) ? QStringLiteral("1") : QStringLiteral("0");
            EXPECT_TRUE(line.endsWith(QStringLiteral("reference count == ") + expected))
                << line.toStdString();
        }
    }
}

} // namespace FrameCommandsTesting
