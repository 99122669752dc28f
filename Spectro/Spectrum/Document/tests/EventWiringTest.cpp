// The document's event table against the real controls: every event the document handles must
// be a signal of the control with the same signature, or the user's actions would not arrive.
#include "Platform/Com/Activation.h"
#include "Report/MethodView/MethodViewCtrl.h"
#include "Spectro/ModuleFramework/PaneWrappers.h"
#include "Spectro/Spectrum/Document/DocEventSink.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Testing/ControlRegistration.h"
#include "Testing/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace Spectrum;

namespace {

TEST(EventWiring, EveryHandledEventIsASignalOfTheControl)
{
    Testing::ScopedTestEnvironment env;
    SpectrumGraph::CSpectrumGraph::registerClass();
    MethodView::CMethodViewCtrl::registerClass();
    struct Case {
        const char* library; // null: registered in the program
        CLSID clsid;
        UINT id;
        int events;
    };
    const Case cases[] = {
        {AREAMETER_LIBRARY, CLSID_AreaMeterControl, ID_PEAK_AREA, 7},
        {PEAKFINDER_LIBRARY, CLSID_PeakFinderControl, ID_PEAK_FINDER, 6},
        {DATALIST_LIBRARY, CLSID_DataListControl, ID_DATA_LIST, 3},
        {POINTFINDER_LIBRARY, CLSID_PointFinderControl, ID_POINT_FINDER, 9},
        {SPLICER_LIBRARY, CLSID_SplicerControl, ID_SPLICER, 4},
        {MANIPULATOR_LIBRARY, CLSID_ManipulatorControl, ID_MANIPULATOR, 3},
        {nullptr, SpectrumGraph::CLSID_SpectrumGraph, ID_SINGLE_GRAPH, 3},
        {nullptr, SpectrumGraph::CLSID_SpectrumGraph, ID_OVERLAY_GRAPH, 3},
        {nullptr, CLSID_MethodTextControl, ID_METHOD_TEXT, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        if (c.library) {
            ASSERT_NE(Testing::loadAndRegister(c.library), nullptr);
        }
        ComPtr<IUnknown> control;
        ASSERT_EQ(CoCreateInstance(c.clsid, control), S_OK);
        CDocEventSink* sink = CDocEventSink::Connect(nullptr, control.get(), nullptr, c.id);
        ASSERT_NE(sink, nullptr);
        EXPECT_EQ(sink->ConnectedCount(), c.events);
    }
}

} // namespace
