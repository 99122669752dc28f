// The auto-scan window: the graph it hosts, clearing the scan's data set, showing it in the main
// window, and keeping the scan line's look when the user changes the graph.
#include "Spectro/Photometric/Window/ScanBar.h"

#include "Container/Glue/TEVContainerUtl.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/Photometric/PhotometricLibrary.h"
#include "Spectro/Photometric/Window/InstrumentToolBar.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/TestEnvironment.h"

#include <QDir>
#include <QMainWindow>
#include <QMdiArea>
#include <QMetaMethod>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace Photometric;
using Platform::Registry::Key;

// Drives the scan bar in a real QMainWindow against a fake container and a registry key opened for
// the test. SetUp hands the module's key to the container and then installs the container
// services, so a bar created afterwards can find its stored settings. The tests create a bar,
// reach its graph through GetGraph, put data sets in by name and look at the window, the graph's
// names or the registry. The bar's own answers and the stored bytes are checked separately: the
// bytes are read back through the same module key.
class ScanBarTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        SpectrumGraph::CSpectrumGraph::registerClass();
        // A failure here ends SetUp, and the test body is then not run; TearDown still is.
        ASSERT_EQ(Key::currentUser().create(QStringLiteral("Software\\Test\\Photometric"), moduleKey),
                  ERROR_SUCCESS);
        container->addModule(CLSID_PhotometricModule, {}, moduleKey);
        services = std::make_unique<Testing::ScopedContainerServices>(ComPtr<ITEVContainer>(container));
        main.resize(800, 600);
    }
    void TearDown() override
    {
        // The services go before the base class takes the environment down. When SetUp stopped
        // early the pointer is still null and reset does nothing.
        services.reset();
        TempEnvTest::TearDown();
    }
    // Reads the scan line's attributes afresh from the registry at each call. If the key cannot be
    // opened the result is empty, so a missing key and a missing value look the same to the tests.
    QByteArray storedLine()
    {
        Key key;
        Platform::Registry::Value stored;
        if (moduleKey.open(QString::fromLatin1(kAutoScanWindowKey), key) == ERROR_SUCCESS)
            key.queryValue(QString::fromLatin1(kScanLineAttributesValue), stored);
        return stored.data;
    }

    Key moduleKey;
    ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    std::unique_ptr<Testing::ScopedContainerServices> services;
    // Declared last and so destroyed first: it deletes the bars parented to it while the container
    // and the key still exist. TearDown has already reset the services by then.
    QMainWindow main;
};

TEST_F(ScanBarTest, TheBarHostsTheGraphInsetAndTitled)
{
    // Without a main window there is nothing to dock to: Create refuses, and Show then answers
    // FALSE too.
    CScanBar lonely;
    EXPECT_FALSE(lonely.Create(nullptr, Qt::BottomDockWidgetArea, 22503));
    EXPECT_FALSE(lonely.Show(TRUE));

    // A window as the program shows it: its documents' area, the bar, the instrument tool bar.
    main.setCentralWidget(new QMdiArea);
    // The main window is the parent and deletes the bar, so the test must not.
    auto* bar = new CScanBar(&main);
    ASSERT_TRUE(bar->Create(&main, Qt::RightDockWidgetArea, 22503));
    EXPECT_EQ(bar->windowTitle(), QStringLiteral("Auto Scan Window"));
    EXPECT_EQ(main.dockWidgetArea(bar), Qt::RightDockWidgetArea);
    auto* buttons = new CInstrumentToolBar(&main);
    ASSERT_TRUE(buttons->Init());
    buttons->SetReadMode(CInstrumentToolBar::ReadSample);
    buttons->SetStopMode(CInstrumentToolBar::StopAcquisition);
    buttons->SetAccessoryButtons(CInstrumentToolBar::Sipper);
    main.addToolBar(Qt::BottomToolBarArea, buttons);
    main.resize(1000, 600);
    main.show();
    Spectrum::CSpectrum* graph = bar->GetGraph();
    ASSERT_TRUE(graph && graph->graph());
    EXPECT_EQ(graph->objectName(), QStringLiteral("Spectrum"));
    // The graph follows the bar's client, inset by 5 on each side.
    main.resizeDocks({bar}, {360}, Qt::Horizontal);
    // The dock takes its new size as events are handled, hence the wait. The width check keeps the
    // earlier, narrower layout from passing. A client of 360 by 500 gives a graph at (5, 5) of 350
    // by 490.
    EXPECT_TRUE(QTest::qWaitFor([&] {
        const QRect client = bar->widget()->rect();
        return client.width() > 300 && graph->geometry() == client.adjusted(5, 5, -5, -5);
    }));

    EXPECT_TRUE(bar->Show(FALSE));
    EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(bar->Show(TRUE));
    EXPECT_TRUE(bar->isVisible());

    const double x[] = {400, 450, 500, 550, 600}, y[] = {0.1, 0.6, 0.9, 0.4, 0.2};
    ASSERT_TRUE(graph->graph()->AddData("Data", x, y, 5, 0, 0x0000FF, 0, 0));
    graph->AutoScale(TRUE);
    EXPECT_TRUE(QTest::qWaitFor([&] { return buttons->isVisible(); }));
    const QImage shot = main.grab().toImage();
    EXPECT_FALSE(shot.isNull());
    // The grab above is made on every run; only saving it depends on the variable.
    const QString dir = qEnvironmentVariable("ORVEXA_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        shot.save(QDir(dir).filePath(QStringLiteral("photometric-scan-window.png")));
}

TEST_F(ScanBarTest, ClearingRemovesOnlyAnExistingScan)
{
    auto* bar = new CScanBar(&main);
    ASSERT_TRUE(bar->Create(&main, Qt::RightDockWidgetArea, 22503));
    SpectrumGraph::ISpectrumGraph* graph = bar->GetGraph()->graph();
    const double x[] = {400, 500, 600}, y[] = {0.1, 0.2, 0.3};
    ASSERT_TRUE(graph->AddData("Other", x, y, 3, 0, 0, 0, 0));
    // The scan is the data set named "Data". With only "Other" present there is nothing to clear,
    // so the answer is FALSE and "Other" stays.
    EXPECT_FALSE(bar->ClearGraph());
    QStringList names;
    bar->GetGraph()->GetDataNames(&names);
    EXPECT_EQ(names, QStringList{QStringLiteral("Other")});

    ASSERT_TRUE(graph->AddData("Data", x, y, 3, 0, 0x0000FF, 0, 0));
    EXPECT_TRUE(bar->ClearGraph());
    // The list still holds the name from the first call, so this also needs GetDataNames to
    // replace the contents and not append to them.
    bar->GetGraph()->GetDataNames(&names);
    EXPECT_EQ(names, QStringList{QStringLiteral("Other")});
}

TEST_F(ScanBarTest, AChangedLookOfTheScanIsKeptForTheNextWindow)
{
    auto* bar = new CScanBar(&main);
    ASSERT_TRUE(bar->Create(&main, Qt::RightDockWidgetArea, 22503));
    SpectrumGraph::ISpectrumGraph* graph = bar->GetGraph()->graph();
    const double x[] = {400, 500}, y[] = {0.1, 0.2};
    ASSERT_TRUE(graph->AddData("Data", x, y, 2, 0, 0x0000FF, 0, 0));
    EXPECT_TRUE(storedLine().isEmpty()); // nothing kept before the graph tells of a change

    // Each of the graph's events about its look keeps the scan line as it is then.
    QObject* window = bar->GetGraph()->GetControlWindow();
    ASSERT_TRUE(window);
    const QString data = QStringLiteral("Data");
    const struct {
        const char* event;
        bool named; // the event names a data set
    } events[] = {
        {"pageApplied", false},   {"dataAttributesChanged", true}, {"backgroundColourChanged", false},
        {"titlesChanged", false}, {"dataSettingsChanged", true},   {"dataVisibilityChanged", true}};
    // Grows by 0x100 before each event, from 0x000110 to 0x000610, so a value left from an earlier
    // event cannot pass for the current one.
    LONG colour = 0x000010;
    for (const auto& e : events) {
        SCOPED_TRACE(e.event);
        colour += 0x000100;
        ASSERT_TRUE(graph->SetDataAttributes("Data", colour, 2, 3, 0, 0));
        Key scanKey;
        ASSERT_EQ(moduleKey.create(QString::fromLatin1(kAutoScanWindowKey), scanKey), ERROR_SUCCESS);
        // Deleted after the attributes are set and before the event is sent, so whatever is found
        // afterwards was written because of the event. The key itself stays, and create opens it
        // again in the next round.
        scanKey.deleteValue(QString::fromLatin1(kScanLineAttributesValue));
        ASSERT_TRUE(storedLine().isEmpty());
        // The call is made by name, and the argument types must match the event's parameters or
        // invokeMethod returns false. That is why there are three forms: id and name, id and a
        // second LONG, or the id alone. Sender and receiver share a thread, so the handlers have
        // run when it returns and the registry can be read at once.
        const bool sent =
            e.named ? QMetaObject::invokeMethod(window, e.event, Q_ARG(LONG, 1234), Q_ARG(QString, data))
            : e.event == QByteArrayLiteral("pageApplied")
                ? QMetaObject::invokeMethod(window, e.event, Q_ARG(LONG, 1234), Q_ARG(LONG, 0))
                : QMetaObject::invokeMethod(window, e.event, Q_ARG(LONG, 1234));
        ASSERT_TRUE(sent);
        ScanLineAttributes stored;
        ASSERT_TRUE(stored.fromBytes(storedLine()));
        EXPECT_EQ(stored.colour, colour);
        EXPECT_EQ(stored.style, 2);
        EXPECT_EQ(stored.width, 3);
    }

    // The next window starts with it.
    auto* next = new CScanBar(&main);
    // No data is added to this bar, so its colour can only come from what the last event stored,
    // 0x000610.
    ASSERT_TRUE(next->Create(&main, Qt::RightDockWidgetArea, 22503));
    EXPECT_EQ(next->lineAttributes().colour, colour);
}

} // namespace
