// What the measurement tests share: the method sheet over a connected fake driver, and a frame
// stand-in that records the workers' messages.
#pragma once

#include "Spectro/Kinetics/Measurement/BaseMeasurement.h"
#include "Spectro/Kinetics/Measurement/KineWorkerEvent.h"
#include "Spectro/Kinetics/Method/tests/MethodTestSupport.h"

#include <QObject>

#include <optional>
#include <vector>

namespace KineMeasureTests {

using namespace Kinetics;

struct WorkerMessage {
    UINT message;
    quintptr wParam;
    qintptr lParam;
};

class RecordingFrame : public QObject {
public:
    std::vector<WorkerMessage> messages;

    bool event(QEvent* e) override
    {
        // The type check is what makes the cast below valid. The fields are copied, since Qt
        // deletes a posted event once it is delivered.
        if (e->type() != CKineWorkerEvent::kType)
            return QObject::event(e);
        const auto* w = static_cast<CKineWorkerEvent*>(e);
        messages.push_back({w->message, w->wParam, w->lParam});
        return true;
    }
    int doneCount() const { return int(of(CKineWorkerEvent::MeasurementDone).size()); }
    // The end message's (kind, outcome), when one came.
    std::optional<std::pair<quintptr, qintptr>> done() const
    {
        // The first end message wins, so a test that runs twice clears messages in between.
        for (const WorkerMessage& m : messages)
            if (m.message == CKineWorkerEvent::MeasurementDone)
                return std::make_pair(m.wParam, m.lParam);
        return std::nullopt;
    }
    std::vector<quintptr> of(UINT message) const
    {
        // Holds the wParams in order of arrival; lParam is dropped, so an outcome has to be read
        // through done() or messages.
        std::vector<quintptr> out;
        for (const WorkerMessage& m : messages)
            if (m.message == message)
                out.push_back(m.wParam);
        return out;
    }
};

class MeasureTest : public KineMethodTests::MethodTest {
protected:
    void SetUp() override
    {
        MethodTest::SetUp();
        ASSERT_EQ(driver->Connect(), S_OK);
        sheet->SetInstrument(instrument.get());
        // Forgets the calls made by connecting, so that tests count just their own.
        driver->clearCalls();
    }
    void TearDown() override
    {
        // The hook may refer to members of the test or locals of its body, so it is dropped before
        // the base class's teardown.
        driver->whileInside = nullptr;
        MethodTest::TearDown();
    }

    RecordingFrame frame;
};

} // namespace KineMeasureTests
