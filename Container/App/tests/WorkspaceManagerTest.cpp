// The workspace: bar layouts per section (switching, the ready flag, the registry round trip,
// stored layouts the frame cannot take) and window placements by document type.
#include "Container/App/WorkspaceManager.h"
#include "Common/TevUI/DocView.h"
#include "Platform/Registry/Registry.h"
#include "Testing/TestEnvironment.h"

#include <QDockWidget>
#include <QLabel>
#include <QMdiArea>
#include <QTest>
#include <QToolBar>
#include <QtEndian>

#include <gtest/gtest.h>

using namespace Container;
using Platform::Registry::Key;
using Platform::Registry::Value;

namespace WorkspaceManagerTesting {

const QString kStore = QStringLiteral("Software\\Tessarin\\Orvexa\\Workspace");

class WorkspaceManagerTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        frame = std::make_unique<TevUI::CMDIFrameWnd>();
        main = frame->addToolBar(QStringLiteral("Main"));
        main->setObjectName(QStringLiteral("Main"));
        main->addAction(QStringLiteral("New"));
        output = new QDockWidget(QStringLiteral("Output Window"), frame.get());
        output->setObjectName(QStringLiteral("OutputBar"));
        output->setWidget(new QLabel(QStringLiteral("output")));
        frame->addDockWidget(Qt::BottomDockWidgetArea, output);
        frame->setGeometry(40, 30, 700, 500);
        frame->show();
    }
    void TearDown() override
    {
        frame.reset();
        templates.clear();
        TempEnvTest::TearDown();
    }
    std::unique_ptr<TEVWorkspaceManager> manager()
    {
        return std::make_unique<TEVWorkspaceManager>(kStore, [this] { return frame.get(); });
    }
    Key store(const QString& sub)
    {
        Key k;
        Key::localMachine().create(kStore + QLatin1Char('\\') + sub, k);
        return k;
    }
    // A module window whose active document's template has the file-new name.
    TevUI::CMDIChildWnd* addWindow(const QString& type, const QRect& geometry)
    {
        auto& t = templates[type];
        if (!t)
            t = std::make_unique<TevUI::CDocTemplate>(
                QStringLiteral("%1\n%1\n%1").arg(type), [] { return nullptr; }, [] { return nullptr; },
                [](TevUI::CDocument*, TevUI::CMDIChildWnd*) { return nullptr; });
        auto* doc = new TevUI::CDocument;
        t->AddDocument(doc);
        auto* w = new TevUI::CMDIChildWnd;
        w->setWidget(new QLabel(type));
        w->SetActiveDocument(doc);
        frame->mdiArea()->addSubWindow(w);
        w->setGeometry(geometry);
        w->ActivateFrame(TevUI::SW_SHOW);
        return w;
    }
    Qt::ToolBarArea mainArea() const { return frame->toolBarArea(main); }

    std::unique_ptr<TevUI::CMDIFrameWnd> frame;
    QToolBar* main = nullptr;
    QDockWidget* output = nullptr;
    std::map<QString, std::unique_ptr<TevUI::CDocTemplate>> templates;
};

TEST_F(WorkspaceManagerTest, EachSectionKeepsItsOwnBarLayout)
{
    auto m = manager();
    // As at start-up: every section remembers the layout of its first activation.
    for (const QString& s : {QStringLiteral("ToolBars"), QStringLiteral("A"), QStringLiteral("B")})
        EXPECT_TRUE(m->RememberBarLayout(s));
    m->SetReady(true);

    m->SwitchBarLayout("A", "ToolBars");
    frame->addToolBar(Qt::LeftToolBarArea, main); // moved while A is shown; no title update follows
    m->SwitchBarLayout("B", "A");
    EXPECT_EQ(mainArea(), Qt::TopToolBarArea);
    output->hide(); // B's own change
    m->SwitchBarLayout("B", "B");
    m->SwitchBarLayout("A", "B");
    EXPECT_EQ(mainArea(), Qt::LeftToolBarArea);
    EXPECT_TRUE(output->isVisible());
    m->SwitchBarLayout("B", "A");
    EXPECT_EQ(mainArea(), Qt::TopToolBarArea);
    EXPECT_FALSE(output->isVisible());

    // A section seen for the first time takes the layout on screen, so going back and forth
    // without changes leaves both as they were.
    m->SwitchBarLayout("C", "B");
    EXPECT_EQ(m->barLayout("C"), frame->saveState(1));
    for (const char* section : {"B", "C", "B"}) {
        m->SwitchBarLayout(section, section == QStringLiteral("B") ? "C" : "B");
        EXPECT_EQ(mainArea(), Qt::TopToolBarArea);
        EXPECT_FALSE(output->isVisible());
    }
    m->SwitchBarLayout("A", "B");
    EXPECT_EQ(mainArea(), Qt::LeftToolBarArea);
}

TEST_F(WorkspaceManagerTest, BeforeTheReadyFlagOnlySwitchingWorks)
{
    auto m = manager();
    m->RememberBarLayout("A");
    frame->addToolBar(Qt::BottomToolBarArea, main);
    m->ApplyBarLayout("A");
    EXPECT_EQ(mainArea(), Qt::BottomToolBarArea);
    m->StoreBarLayout("A");
    EXPECT_NE(m->barLayout("A"), frame->saveState(1));

    m->SwitchBarLayout("A", "B");
    EXPECT_EQ(mainArea(), Qt::TopToolBarArea);
    EXPECT_FALSE(m->IsReady());

    m->SetReady(true);
    frame->addToolBar(Qt::RightToolBarArea, main);
    m->StoreBarLayout("A");
    frame->addToolBar(Qt::TopToolBarArea, main);
    m->ApplyBarLayout("A");
    EXPECT_EQ(mainArea(), Qt::RightToolBarArea);
    // Sections without a layout are not made by these two.
    m->StoreBarLayout("Z");
    m->ApplyBarLayout("Z");
    EXPECT_FALSE(m->hasBarLayout("Z"));
    // An existing layout is kept by RememberBarLayout.
    frame->addToolBar(Qt::LeftToolBarArea, main);
    m->RememberBarLayout("A");
    m->ApplyBarLayout("A");
    EXPECT_EQ(mainArea(), Qt::RightToolBarArea);
}

TEST_F(WorkspaceManagerTest, LayoutsGoToTheRegistryAndComeBack)
{
    {
        auto m = manager();
        m->SetReady(true);
        m->RememberBarLayout("ToolBars");
        frame->addToolBar(Qt::LeftToolBarArea, main);
        output->hide();
        m->RememberBarLayout("A");
        m->RememberBarLayout(QString()); // a section without a name is not written
        m->SaveBarLayouts();
    }
    EXPECT_EQ(store("Toolbars").subKeyNames(), (QStringList{"A", "ToolBars"}));
    frame->addToolBar(Qt::TopToolBarArea, main);
    output->show();

    auto m = manager();
    EXPECT_EQ(m->sections().size(), 2);
    m->SetReady(true);
    m->ApplyBarLayout("A");
    EXPECT_EQ(mainArea(), Qt::LeftToolBarArea);
    EXPECT_FALSE(output->isVisible());
    m->ApplyBarLayout("ToolBars");
    EXPECT_EQ(mainArea(), Qt::TopToolBarArea);
    EXPECT_TRUE(output->isVisible());
}

TEST_F(WorkspaceManagerTest, AStoredLayoutTheFrameCannotTakeChangesNothingAndIsReplaced)
{
    const QByteArray good = TEVWorkspaceManager::packLayout(frame->saveState(1));
    QList<Value> bad = {
        Value::fromBinary(QByteArray()),
        Value::fromBinary(QByteArray("\xFF\x00\x12garbage", 10)),
        Value::fromBinary(frame->saveState(1)), // the frame's bytes without their digest
        Value::fromBinary(good.left(good.size() / 2)),
        Value::fromBinary(TEVWorkspaceManager::packLayout(frame->saveState(7))), // another version
        Value::fromBinary(TEVWorkspaceManager::packLayout(QByteArray("\0\0\0\xFF", 4))),
        Value::fromString(QStringLiteral("not binary")),
        Value::fromDWord(5),
    };
    // Every byte of a good layout spoilt in turn.
    for (qsizetype i = 0; i < good.size(); ++i) {
        QByteArray b = good;
        b[i] = char(b[i] ^ 0x5A);
        bad << Value::fromBinary(b);
    }
    frame->addToolBar(Qt::RightToolBarArea, main);
    output->hide();
    int i = 0;
    for (const Value& v : bad) {
        SCOPED_TRACE(i++);
        store("Toolbars\\A").setValue(QStringLiteral("DockState"), v);
        auto m = manager();
        m->SetReady(true);
        m->ApplyBarLayout("A");
        EXPECT_EQ(mainArea(), Qt::RightToolBarArea);
        EXPECT_FALSE(output->isVisible());
        // The layout on screen takes the place of the one the frame refused.
        EXPECT_EQ(m->barLayout("A"), frame->saveState(1));
        m->SwitchBarLayout("B", "A");
        m->SwitchBarLayout("A", "B");
        EXPECT_EQ(mainArea(), Qt::RightToolBarArea);
    }
    // A node without the value holds no bars: remembering fills it from the screen.
    Key::localMachine().deleteTree(kStore);
    store("Toolbars\\A");
    auto m = manager();
    EXPECT_TRUE(m->barLayout("A").isEmpty());
    m->RememberBarLayout("A");
    EXPECT_EQ(m->barLayout("A"), frame->saveState(1));
}

TEST_F(WorkspaceManagerTest, PlacementBytesAreCheckedWhereTheyEnter)
{
    WindowPlacement p;
    p.showCmd = 3;
    p.normal = QRect(10, 20, 300, 200);
    const QByteArray bytes = p.toBytes();
    ASSERT_EQ(bytes.size(), 44);
    EXPECT_EQ(bytes.left(12), QByteArray("\x2C\0\0\0\0\0\0\0\x03\0\0\0", 12));
    // RECT: left, top, right, bottom.
    EXPECT_EQ(bytes.mid(28), QByteArray("\x0A\0\0\0\x14\0\0\0\x36\x01\0\0\xDC\0\0\0", 16));
    const auto back = WindowPlacement::fromBytes(bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->normal, p.normal);
    EXPECT_EQ(back->showCmd, 3u);

    auto spoilt = [&](int offset, qint32 v) {
        QByteArray b = bytes;
        qToLittleEndian(v, b.data() + offset);
        return b;
    };
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"short", bytes.left(40)},
        {"long", bytes + QByteArray(4, '\0')},
        {"length field", spoilt(0, 40)},
        {"show command", spoilt(8, 12)},
        {"empty width", spoilt(36, 10)},
        {"upside down", spoilt(40, 0)},
        {"far away", spoilt(28, -2000000)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(WindowPlacement::fromBytes(c.bytes)) << c.what;
}

TEST_F(WorkspaceManagerTest, WindowsComeBackByDocumentType)
{
    TevUI::CMDIChildWnd* gamma = addWindow("Gamma", {5, 5, 150, 100});
    TevUI::CMDIChildWnd* beta1 = addWindow("Beta", {10, 10, 200, 150});
    TevUI::CMDIChildWnd* beta2 = addWindow("Beta", {20, 20, 210, 160});
    TevUI::CMDIChildWnd* alpha = addWindow("Alpha", {30, 40, 220, 170});
    gamma->ActivateFrame(TevUI::SW_HIDE);
    alpha->ActivateFrame(TevUI::SW_SHOW); // on top
    frame->setGeometry(60, 50, 720, 520);

    auto m = manager();
    ASSERT_TRUE(m->SaveWorkspace(QStringLiteral("Modules")));
    const Key tree = store("Windows");
    EXPECT_EQ(tree.dwordValue("window count"), 4u);
    QStringList types;
    for (int n = 1; n <= 4; ++n)
        types << store(QStringLiteral("Windows\\Window %1").arg(n)).stringValue("type");
    // Topmost first; the hidden window (lowest, it was never raised again) is last.
    EXPECT_EQ(types, (QStringList{"Alpha", "Beta", "Beta", "Gamma"}));
    Value v;
    ASSERT_EQ(store("Windows\\Window 4").queryValue("placement", v), ERROR_SUCCESS);
    EXPECT_EQ(WindowPlacement::fromBytes(v.data)->showCmd, 0u);
    ASSERT_EQ(store("Windows\\Main Frame").queryValue("placement", v), ERROR_SUCCESS);
    EXPECT_EQ(WindowPlacement::fromBytes(v.data)->normal, frame->normalGeometry());

    // Everything moved and hidden; the module windows come back by type.
    for (TevUI::CMDIChildWnd* w : {alpha, beta1, beta2, gamma}) {
        w->ActivateFrame(TevUI::SW_HIDE);
        w->setGeometry(0, 0, 100, 80);
    }
    frame->setGeometry(10, 10, 600, 400);
    ASSERT_TRUE(m->LoadWorkspace(QStringLiteral("Modules")));
    EXPECT_TRUE(alpha->isVisible());
    EXPECT_EQ(alpha->geometry(), QRect(30, 40, 220, 170));
    EXPECT_EQ(frame->MDIGetActive(), alpha); // the window saved on top is on top again
    // Both Beta records match the first Beta window in the stacking order; the second one is left.
    EXPECT_TRUE(beta2->isVisible() != beta1->isVisible());
    TevUI::CMDIChildWnd* firstBeta = beta2->isVisible() ? beta2 : beta1;
    TevUI::CMDIChildWnd* otherBeta = firstBeta == beta1 ? beta2 : beta1;
    EXPECT_EQ(otherBeta->geometry(), QRect(0, 0, 100, 80));
    EXPECT_EQ(firstBeta->geometry(), QRect(10, 10, 200, 150)); // the second record's, given last
    // Hidden when saved: placed, not shown.
    EXPECT_FALSE(gamma->isVisible());
    EXPECT_EQ(gamma->geometry(), QRect(5, 5, 150, 100));
    EXPECT_EQ(frame->geometry(), QRect(60, 50, 720, 520));
    EXPECT_EQ(m->restoredFrameShowCommand(), 1u);
}

// At a start the frame shows only after the workspace placed its windows (made while it was still
// hidden): the window saved on top, the one used last, is the active one once the frame shows,
// whichever window was made last.
TEST_F(WorkspaceManagerTest, TheWindowUsedLastIsActiveOnceTheFrameShows)
{
    {
        TevUI::CMDIChildWnd* alpha = addWindow("Alpha", {5, 5, 150, 100});
        TevUI::CMDIChildWnd* beta = addWindow("Beta", {10, 10, 200, 150});
        addWindow("Gamma", {20, 20, 210, 160});
        beta->ActivateFrame(TevUI::SW_SHOW);
        ASSERT_EQ(frame->MDIGetActive(), beta);
        ASSERT_TRUE(manager()->SaveWorkspace(QStringLiteral("Modules")));
        (void)alpha;
    }
    // The next start: a frame not shown yet, its windows made in the modules' order.
    frame = std::make_unique<TevUI::CMDIFrameWnd>();
    frame->setGeometry(40, 30, 700, 500);
    addWindow("Alpha", {0, 0, 100, 80});
    TevUI::CMDIChildWnd* beta = addWindow("Beta", {0, 0, 100, 80});
    addWindow("Gamma", {0, 0, 100, 80});
    auto m = manager();
    ASSERT_TRUE(m->LoadWorkspace(QStringLiteral("Modules")));
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    EXPECT_EQ(frame->MDIGetActive(), beta);
    EXPECT_EQ(beta->geometry(), QRect(10, 10, 200, 150));
}

TEST_F(WorkspaceManagerTest, AMaximisedWindowComesBackMaximisedOverItsNormalPlace)
{
    TevUI::CMDIChildWnd* alpha = addWindow("Alpha", {30, 40, 220, 170});
    alpha->showMaximized();
    auto m = manager();
    ASSERT_TRUE(m->SaveWorkspace(QString()));
    alpha->showNormal();
    alpha->ActivateFrame(TevUI::SW_HIDE);
    ASSERT_TRUE(m->LoadWorkspace(QString()));
    EXPECT_TRUE(alpha->isVisible());
    EXPECT_TRUE(alpha->isMaximized());
    EXPECT_EQ(frame->MDIGetActive(), alpha);
}

TEST_F(WorkspaceManagerTest, BrokenWindowRecordsAreSkipped)
{
    auto m = manager();
    EXPECT_FALSE(m->LoadWorkspace(QString())); // nothing stored
    EXPECT_FALSE(m->restoredFrameShowCommand());

    TevUI::CMDIChildWnd* alpha = addWindow("Alpha", {0, 0, 100, 80});
    alpha->ActivateFrame(TevUI::SW_HIDE);
    WindowPlacement p;
    p.normal = QRect(30, 30, 200, 150);
    const Key tree = store("Windows");
    tree.setDWord("window count", 0xFFFFFFFF);
    store("Windows\\Window 1").setString("type", "Alpha"); // no placement
    store("Windows\\Window 2").setValue("placement", Value::fromBinary(p.toBytes())); // no type
    store("Windows\\Window 3").setValue("placement", Value::fromBinary(p.toBytes().left(20)));
    store("Windows\\Window 3").setString("type", "Alpha");
    store("Windows\\Window 4").setValue("placement", Value::fromBinary(p.toBytes()));
    store("Windows\\Window 4").setString("type", "Nobody");
    store("Windows\\Main Frame").setString("placement", "text");
    const QRect before = frame->geometry();
    EXPECT_TRUE(m->LoadWorkspace(QString()));
    EXPECT_FALSE(alpha->isVisible());
    EXPECT_EQ(alpha->geometry(), QRect(0, 0, 100, 80));
    EXPECT_EQ(frame->geometry(), before);
    EXPECT_FALSE(m->restoredFrameShowCommand());

    // A frame saved minimised says so (start-up shows it maximised).
    p.showCmd = 2;
    store("Windows\\Main Frame").setValue("placement", Value::fromBinary(p.toBytes()));
    EXPECT_TRUE(m->LoadWorkspace(QString()));
    EXPECT_EQ(m->restoredFrameShowCommand(), 2u);
}

TEST_F(WorkspaceManagerTest, OnlyAnMdiFrameHasAWorkspaceToSave)
{
    QMainWindow plain;
    TEVWorkspaceManager m(kStore, [&] { return &plain; });
    EXPECT_FALSE(m.SaveWorkspace(QString()));
    Key k;
    EXPECT_NE(Key::localMachine().open(kStore + QStringLiteral("\\Windows"), k), ERROR_SUCCESS);
}

} // namespace WorkspaceManagerTesting
