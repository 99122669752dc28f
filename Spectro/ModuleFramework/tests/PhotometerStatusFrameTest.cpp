// The photometer status bar through the activations of two measuring windows of one area: the area
// tells its windows of an activation in the order they came, so the window that became active may
// hear of it before the one that stepped back.
#include "Container/Interfaces/CmdUI.h"
#include "Spectro/ModuleFramework/ManageState.h"
#include "Spectro/ModuleFramework/ModuleChildFrame.h"
#include "Testing/ContainerFakes/ContainerFakes.h"
#include "Testing/ContainerFakes/RecordingPhotometerStatus.h"
#include "Testing/TestEnvironment.h"

#include <QMainWindow>
#include <QMdiArea>

#include <gtest/gtest.h>

namespace {

using Spectrum::CModuleChildFrame;

// A measuring window: shows the bar while it is the active one.
class MeasuringFrame : public CModuleChildFrame {
public:
    MeasuringFrame() : CModuleChildFrame({}) {}
    void follow() { followActivation(); }
    BOOL OnCommand(UINT) override { return FALSE; }
    BOOL OnUpdateCommand(UINT, CCmdUI*) override { return FALSE; }

protected:
    void OnFrameActivation(BOOL active) override
    {
        m_bActive = active != FALSE;
        ShowPhotometerStatusWithWindow(active);
    }
};

class PhotometerStatusFrameTest : public Testing::TempEnvTest {
protected:
    void SetUp() override
    {
        TempEnvTest::SetUp();
        container->addExtension(Spectrum::CLSID_PhotometerStatusExtension,
                                ComPtr<IUnknown>(static_cast<IPhotometerStatus*>(status.get())));
        services = std::make_unique<Testing::ScopedContainerServices>(container);
        main.setCentralWidget(area);
        for (MeasuringFrame*& frame : frames) {
            frame = new MeasuringFrame;
            area->addSubWindow(frame);
            frame->follow();
            frame->show();
        }
        other = area->addSubWindow(new QWidget);
        other->show();
        main.show();
    }
    void TearDown() override
    {
        main.close();
        delete area;
        services.reset();
        TempEnvTest::TearDown();
    }
    ComPtr<Testing::RecordingPhotometerStatus> status{new Testing::RecordingPhotometerStatus};
    ComPtr<Testing::FakeContainer> container = Testing::FakeContainer::create();
    std::unique_ptr<Testing::ScopedContainerServices> services;
    QMainWindow main;
    QMdiArea* area = new QMdiArea;
    MeasuringFrame* frames[2] = {};
    QMdiSubWindow* other = nullptr;
};

// Each measuring window keeps the bar when it follows the other, whichever heard of it first;
// another kind of window hides it.
TEST_F(PhotometerStatusFrameTest, TheBarStaysWithTheMeasuringWindowThatBecameActive)
{
    struct Step {
        QMdiSubWindow* window;
        bool shown;
    };
    const Step steps[] = {{frames[0], true}, {frames[1], true}, {frames[0], true},
                          {other, false},    {frames[1], true}, {other, false}};
    int n = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(n++);
        area->setActiveSubWindow(step.window);
        EXPECT_EQ(status->shown, step.shown);
    }
}

} // namespace
