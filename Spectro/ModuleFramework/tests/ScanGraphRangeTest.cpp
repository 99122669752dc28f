// The scan controller against the real graph control: the axis shows the scan's whole range as the
// scan starts, whichever way it runs.
#include "Spectro/ModuleFramework/ScanController.h"

#include "Common/TevUtil/RecordingMessageService.h"
#include "Spectro/ModuleFramework/Instrument.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace Spectrum;
using Testing::FakeDriver;

namespace {

// Runs one scan downwards from 800 to 200 and one upwards from 250 to 650, each with its own
// driver, instrument and graph, and reads the axis back as soon as StartScan returns. The
// controller gets the graph through IScanGraphData, while the test sets and reads the range
// through ISpectrumGraph on the same object. The smaller limit has to come back first for both
// directions.
TEST(ScanGraphRangeTest, TheGraphShowsTheScansRangeAsItStarts)
{
    struct Case {
        double start, end;
        double min, max;
    };
    const Case cases[] = {{800.0, 200.0, 200.0, 800.0}, {250.0, 650.0, 250.0, 650.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " to " + std::to_string(c.end));
        Testing::ScopedTestEnvironment env;
        TevUtil::ScopedRecordingMessages messages;
        ComPtr<FakeDriver> driver = FakeDriver::create();
        driver->InitFromRegistry(Platform::Registry::Key::localMachine(), "Instrument");
        driver->Connect();
        CInstrument instrument(static_cast<ISpectroInstrument*>(driver.get()), nullptr);
        auto* g = new SpectrumGraph::CSpectrumGraph;
        ComPtr<SpectrumGraph::ISpectrumGraph> graph(static_cast<SpectrumGraph::ISpectrumGraph*>(g));
        // A range that fits neither case, so the limits read later cannot be left over from before
        // the scan.
        ASSERT_TRUE(graph->SetXRange(0.0, 10.0));
        ComPtr<SpectrumGraph::IScanGraphData> live;
        ASSERT_EQ(g->QueryInterface(SpectrumGraph::IScanGraphData::iid, reinterpret_cast<void**>(live.put())),
                  S_OK);
        {
            // The block ends the controller before the messages are checked and before the graph
            // and instrument it points to go.
            CScanController controller;
            controller.Setup(
                &instrument, nullptr, QStringLiteral("RawData"), [](int, DWORD) {}, c.start, c.end,
                live.get(), 0, 0, 1.0, 3, 0, 0);
            ASSERT_TRUE(controller.StartScan(2));
            double min = 0, max = 0;
            ASSERT_TRUE(graph->GetXRange(&min, &max));
            EXPECT_DOUBLE_EQ(min, c.min);
            EXPECT_DOUBLE_EQ(max, c.max);
            controller.StopScan();
            // The worker has to be idle before the controller is destroyed at the end of the
            // block.
            EXPECT_EQ(controller.worker().WaitIdle(20000), WAIT_OBJECT_0);
        }
        EXPECT_TRUE(messages.messages().isEmpty());
    }
}

} // namespace
