// The document's COM parts: the status bar's start key and cell moves (posted to the
// user-interface thread), the instrument bar's question, and the hosted controls' context menus.
#include "Spectro/Kinetics/Document/tests/KineticsDocTestSupport.h"

#include "Common/TevUI/DocView.h"
#include "Testing/ContainerFakes/RecordingPhotometerStatus.h"

#include <QDialog>
#include <QMdiArea>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <thread>

using namespace KineticsDocTesting;

class KineticsDocSinksTest : public KineticsDocFixture {
protected:
    void SetUp() override
    {
        KineticsDocFixture::SetUp();
        doc = newDocument();
        doc->SetInstrument(
            std::make_unique<COrvexaInstrument>(static_cast<ISpectroInstrument*>(driver.get()), nullptr));
        doc->SetPhotometerStatus(status.get());
    }

    ComPtr<Testing::FakeDriver> driver = Testing::FakeDriver::create();
    ComPtr<Testing::RecordingPhotometerStatus> status{new Testing::RecordingPhotometerStatus};
    CKineticsDoc* doc = nullptr;
};

namespace KineticsDocSinksTestFile {

// A control of a class id, as a hosted control offers itself to the menu.
class FakeControl : public Platform::Com::ComObject<IPersistStorage> {
public:
    explicit FakeControl(const CLSID& clsid) : m_clsid(clsid) {}
    HRESULT GetClassID(CLSID* out) override
    {
        *out = m_clsid;
        return S_OK;
    }
    HRESULT IsDirty() override { return S_FALSE; }
    HRESULT InitNew(IStorage*) override { return S_OK; }
    HRESULT Load(IStorage*) override { return S_OK; }
    HRESULT Save(IStorage*, BOOL) override { return S_OK; }
    HRESULT SaveCompleted(IStorage*) override { return S_OK; }
    HRESULT HandsOffStorage() override { return S_OK; }

private:
    CLSID m_clsid;
};

// A kinetics child frame.
class KineFrame : public TevUI::CMDIChildWnd, public CKineFrameSite {};

} // namespace KineticsDocSinksTestFile

using namespace KineticsDocSinksTestFile;

// The start key comes on the status bar's thread; the document's work runs on its own thread:
// the status bar stops, the flag is set and the start command is posted to the frame.
TEST_F(KineticsDocSinksTest, TheStartKeyRunsOnTheUserInterfaceThread)
{
    driver->sipperState = 1;
    driver->sipperNextState = 1;
    QThread* advancedOn = nullptr;
    driver->whileInside = [&](const QString& call) {
        if (call == QLatin1String("AdvanceSipperSequence"))
            advancedOn = QThread::currentThread();
    };
    QSignalSpy commands(doc, &CKineticsDoc::frameCommand);
    std::thread poller([this] { doc->GetAdviseSink()->OnStartKey(); });
    poller.join();
    ASSERT_TRUE(commands.wait());
    EXPECT_EQ(advancedOn, QThread::currentThread());
    ASSERT_EQ(commands.size(), 1);
    EXPECT_EQ(commands[0][0].value<UINT>(), UINT(ID_START_ACQUISITION));
    EXPECT_EQ(status->stops, 1);
    EXPECT_EQ(status->textsSoFar(), std::vector<QString>{KineticsDocText(IDS_SIPPING)});
    EXPECT_TRUE(doc->GetStartKeyFlag());
}

// The sipper's bits choose the status text (none while bit 3 is set); only state 1 after the
// advance starts the measurement.
TEST_F(KineticsDocSinksTest, TheSipperStateChoosesTheTextAndTheStart)
{
    const struct {
        long state, next;
        std::vector<QString> texts;
        bool starts;
    } cases[] = {
        {1, 0, {KineticsDocText(IDS_SIPPING)}, false},
        {2, 0, {KineticsDocText(IDS_RINSING)}, false},
        {4, 0, {KineticsDocText(IDS_PURGING)}, false},
        {6, 0, {KineticsDocText(IDS_RINSING)}, false},
        {8 | 1, 1, {}, true},
        {0, 2, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        ComPtr<Testing::RecordingPhotometerStatus> statusBar(new Testing::RecordingPhotometerStatus);
        doc->SetPhotometerStatus(statusBar.get());
        doc->SetStartKeyFlag(FALSE);
        driver->sipperState = c.state;
        driver->sipperNextState = c.next;
        QSignalSpy commands(doc, &CKineticsDoc::frameCommand);
        doc->GetAdviseSink()->OnStartKey();
        EXPECT_EQ(statusBar->textsSoFar(), c.texts);
        EXPECT_EQ(statusBar->stops, c.starts ? 1 : 0);
        EXPECT_EQ(doc->GetStartKeyFlag() != FALSE, c.starts);
        QCoreApplication::processEvents();
        EXPECT_EQ(commands.size(), c.starts ? 1 : 0);
    }
}

TEST_F(KineticsDocSinksTest, TheStartKeyDoesNothingBehindAModalDialog)
{
    driver->sipperState = 1;
    driver->sipperNextState = 1;
    QDialog dialog;
    dialog.setModal(true);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }));
    driver->clearCalls();
    QSignalSpy commands(doc, &CKineticsDoc::frameCommand);
    doc->GetAdviseSink()->OnStartKey();
    QCoreApplication::processEvents();
    EXPECT_TRUE(driver->calls().isEmpty());
    EXPECT_TRUE(status->textsSoFar().empty());
    EXPECT_EQ(status->stops, 0);
    EXPECT_FALSE(doc->GetStartKeyFlag());
    EXPECT_TRUE(commands.isEmpty());
}

TEST_F(KineticsDocSinksTest, CellMovesReachTheWrapperOnTheUserInterfaceThread)
{
    std::thread poller([this] { doc->GetAdviseSink()->OnCellPositionChanged(3); });
    poller.join();
    EXPECT_TRUE(QTest::qWaitFor([this] { return doc->GetInstrument()->GetCurrentCell() == 3; }));
}

// The current instrument may not change only while this document measures in the active
// kinetics window (and is not itself choosing its instrument again).
TEST_F(KineticsDocSinksTest, TheInstrumentStaysWhileMeasuringInTheActiveKineticsWindow)
{
    TevUI::CWinApp app;
    TevUI::CMDIFrameWnd main;
    app.setMainWindow(&main);
    auto* kinetics = new KineFrame;
    auto* other = new TevUI::CMDIChildWnd;
    main.mdiArea()->addSubWindow(kinetics);
    main.mdiArea()->addSubWindow(other);
    main.show();
    const struct {
        bool measuring, kineticsActive, reselecting;
        HRESULT answer;
    } cases[] = {
        {true, true, false, S_FALSE},
        {false, true, false, S_OK},
        {true, false, false, S_OK},
        {true, true, true, S_OK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.measuring << c.kineticsActive << c.reselecting);
        (c.kineticsActive ? static_cast<TevUI::CMDIChildWnd*>(kinetics) : other)->ActivateFrame();
        ASSERT_EQ(main.MDIGetActive(),
                  c.kineticsActive ? static_cast<TevUI::CMDIChildWnd*>(kinetics) : other);
        doc->SetMeasurementRunning(c.measuring);
        doc->SetReselectingInstrument(c.reselecting);
        EXPECT_EQ(doc->GetInstrumentBarSink()->CanChangeInstrument(), c.answer);
    }
    EXPECT_EQ(doc->GetInstrumentBarSink()->OnInstrumentChanged(), E_NOTIMPL);
}

TEST_F(KineticsDocSinksTest, ContextMenusOfTheHostedControls)
{
    ITevContextMenu* provider = doc->GetContextMenu();
    const auto menuOf = [&](const CLSID& clsid, HRESULT* result) {
        auto control = ComPtr<FakeControl>(new FakeControl(clsid));
        auto menu = std::make_unique<QMenu>();
        menu->addAction(QStringLiteral("Own"));
        *result = provider->AddMenuItems(menu.get(), 1, control.get());
        QStringList items;
        for (QAction* action : menu->actions())
            items << (action->isSeparator() ? QStringLiteral("-")
                                            : QStringLiteral("%1 %2")
                                                  .arg(TevUtil::ContextMenuCommandId(action))
                                                  .arg(action->text()));
        return items;
    };
    HRESULT result = E_FAIL;
    EXPECT_EQ(menuOf(CLSID_KineticsDataList, &result),
              (QStringList{QStringLiteral("0 Own"), QStringLiteral("42002 &Speed Print"),
                           QStringLiteral("42000 &Print"), QStringLiteral("-"),
                           QStringLiteral("42001 P&roperties")}));
    EXPECT_EQ(result, HRESULT(5));
    EXPECT_EQ(menuOf(CLSID_KineticsModule, &result),
              (QStringList{QStringLiteral("0 Own"), QStringLiteral("42000 &Print"), QStringLiteral("-"),
                           QStringLiteral("42001 P&roperties")}));
    EXPECT_EQ(result, HRESULT(4));
    // A control that cannot name its class gets nothing.
    QMenu bare;
    EXPECT_EQ(provider->AddMenuItems(&bare, 0, module->unknown()), E_NOINTERFACE);
    EXPECT_TRUE(bare.actions().isEmpty());

    // Prompts: the Properties prompt is not in the table and stays empty.
    const struct {
        UINT id;
        HRESULT result;
        const char* text;
    } prompts[] = {
        {ID_CONTEXT_PRINT, S_OK, "Prints the report for the current selection."},
        {ID_CONTEXT_PROPERTIES, S_OK, ""},
        {ID_CONTEXT_SPEED_PRINT, S_OK, "Prints entire Data List table.\n"},
        {42003, E_INVALIDARG, "unchanged"},
    };
    for (const auto& p : prompts) {
        char buffer[64] = "unchanged";
        EXPECT_EQ(provider->GetCommandString(p.id, buffer, sizeof buffer, nullptr), p.result) << p.id;
        EXPECT_STREQ(buffer, p.text) << p.id;
    }
    char cut[6];
    provider->GetCommandString(ID_CONTEXT_PRINT, cut, sizeof cut, nullptr);
    EXPECT_STREQ(cut, "Print");

    // The controls keep their own commands 2, 3, 1000, 1001, 1010 and 1011 (S_OK); the others,
    // Print and Properties among them, give way to the window's items.
    for (UINT id : {2u, 3u, 1000u, 1001u, 1010u, 1011u})
        EXPECT_EQ(provider->IsStandardCommandAllowed(id, nullptr), S_OK) << id;
    for (UINT id : {0u, 1u, 4u, 5u, 1002u, 1012u})
        EXPECT_EQ(provider->IsStandardCommandAllowed(id, nullptr), S_FALSE) << id;

    // States follow the rights "Print Report" and "Properties"; Speed Print is always there.
    module->rights[RightPrintReport] = false;
    for (const auto& [id, enabled] : {std::pair{ID_CONTEXT_PRINT, FALSE},
                                      {ID_CONTEXT_PROPERTIES, TRUE},
                                      {ID_CONTEXT_SPEED_PRINT, TRUE}}) {
        CTevContextMenuUI state;
        EXPECT_EQ(provider->GetCommandState(id, &state, nullptr), S_OK);
        EXPECT_EQ(state.bEnabled, enabled) << id;
    }
    CTevContextMenuUI state;
    EXPECT_EQ(provider->GetCommandState(7, &state, nullptr), E_INVALIDARG);

    // Properties goes to the child frame as its Properties command.
    QSignalSpy commands(doc, &CKineticsDoc::frameCommand);
    EXPECT_EQ(provider->InvokeCommand(ID_CONTEXT_PROPERTIES, nullptr), S_OK);
    ASSERT_EQ(commands.size(), 1);
    EXPECT_EQ(commands[0][0].value<UINT>(), ID_KINETICS_PROPERTIES);
    EXPECT_EQ(provider->InvokeCommand(1, nullptr), E_INVALIDARG);
}
