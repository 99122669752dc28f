// While a reading runs its worker holds the instrument: the window's command updates and F10 ask
// the instrument nothing then, since an answer would wait for the worker's exchange with it (at
// 9600 baud hundreds of milliseconds of a window that does not answer).
#include "Spectro/Photometric/Document/PhotoDoc.h"

#include "Container/Interfaces/CmdUI.h"
#include "Spectro/Photometric/Document/PhotoInstrumentCommands.h"
#include "Spectro/Photometric/Document/PhotoReading.h"
#include "Spectro/Photometric/Document/tests/PhotoDocReadingFixture.h"
#include "Spectro/Photometric/Window/WindowStrings.h"

namespace {

using namespace Photometric;
using PhotoDocTesting::FrameStandIn;
using PhotoDocTesting::PhotoDocReadingTest;

TEST_F(PhotoDocReadingTest, DuringAReadingTheUpdatesAndF10LeaveTheInstrumentToItsWorker)
{
    // A delayed start: the reading runs, its worker not yet.
    CPhotoDoc* doc = startDelayedReading();
    FrameStandIn& frame = frameOf(doc);
    ASSERT_EQ(doc->GetAcquisitionState(), CPhotoDoc::StateReading);
    ASSERT_EQ(frame.timer, 503u);

    driver->clearCalls();
    CCmdUI autoZero(ID_AUTO_ZERO);
    EXPECT_TRUE(doc->GetInstrumentCommands().OnUpdateCommand(ID_AUTO_ZERO, &autoZero));
    EXPECT_FALSE(autoZero.enabled());
    doc->Reading().OnStopAcquisition();
    EXPECT_EQ(doc->GetAcquisitionState(), CPhotoDoc::StateIdle);
    EXPECT_FALSE(driver->calls().contains(QStringLiteral("IsBusy")))
        << driver->calls().join(u'|').toStdString();
    // Idle again, the update asks (a lost instrument shows in the buttons), and F10 disconnects.
    driver->clearCalls();
    EXPECT_TRUE(doc->GetInstrumentCommands().OnUpdateCommand(ID_AUTO_ZERO, &autoZero));
    EXPECT_TRUE(driver->calls().contains(QStringLiteral("IsBusy")));
    EXPECT_TRUE(doc->IsConnected());
    doc->Reading().OnStopAcquisition();
    EXPECT_FALSE(doc->IsConnected());
}

} // namespace
