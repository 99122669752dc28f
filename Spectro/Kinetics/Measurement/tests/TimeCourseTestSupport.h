// What the time-course tests share: the overlay graph (the real graph control) that the runs
// draw into, the hidden method control, a status bar that records the points, and the method set
// for a run.
#pragma once

#include "Spectro/Kinetics/Measurement/TimeCrsScan.h"
#include "Spectro/Kinetics/Measurement/tests/MeasureTestSupport.h"

#include "Report/MethodView/MethodViewCtrl.h"
#include "Spectro/ModuleFramework/Spectrum.h"
#include "Spectro/SpectrumGraph/SpectrumGraph.h"
#include "Testing/ContainerFakes/RecordingPhotometerStatus.h"

namespace KineMeasureTests {

class TimeCourseTest : public MeasureTest {
protected:
    void SetUp() override
    {
        MeasureTest::SetUp();
        SpectrumGraph::CSpectrumGraph::registerClass();
        MethodView::CMethodViewCtrl::registerClass();
        graph = std::make_unique<Spectrum::CSpectrum>();
        ASSERT_TRUE(graph->Create(QStringLiteral("overlay"), 0, QRect(0, 0, 400, 300), nullptr, 23242));
        status = ComPtr<Testing::RecordingPhotometerStatus>(new Testing::RecordingPhotometerStatus);
    }
    void TearDown() override
    {
        graph.reset();
        MeasureTest::TearDown();
    }
    // Readings, cycle time (s), wavelength type and wavelengths; one second per unit.
    void setMethod(int readings, double cycleTime, int wavelengthType = 0, double wl1 = 340.0,
                   double wl2 = 500.0)
    {
        KineMeasureSettings& m = measure().m_settings;
        m.timing.timeUnit = 0;
        m.timing.readings = readings;
        m.timing.cycleTime = cycleTime;
        m.timing.totalTime = cycleTime * (readings - 1);
        m.timing.wavelengthType = wavelengthType;
        m.wavelength1 = wl1;
        m.wavelength2 = wl2;
    }
    // The points of a series in the graph (x, y).
    std::vector<std::pair<double, double>> series(const QString& name)
    {
        std::vector<double> x, y;
        long count = 0;
        std::vector<std::pair<double, double>> out;
        if (!graph->GetDataArrays(name, &x, &y, &count))
            return out;
        for (size_t i = 0; i < x.size(); ++i)
            out.emplace_back(x[i], y[i]);
        return out;
    }
    // Started and run to its end message: the (kind, outcome).
    std::pair<quintptr, qintptr> runToEnd(CBaseMeasurement& scan)
    {
        EXPECT_TRUE(scan.Start());
        EXPECT_TRUE(QTest::qWaitFor([&] { return frame.done().has_value(); }, 20000));
        return frame.done().value_or(std::make_pair(quintptr(0), qintptr(0)));
    }

    std::unique_ptr<Spectrum::CSpectrum> graph;
    ComPtr<Testing::RecordingPhotometerStatus> status;
};

} // namespace KineMeasureTests
