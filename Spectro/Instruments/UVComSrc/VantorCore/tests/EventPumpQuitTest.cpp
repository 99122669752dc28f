// The drivers' event pump once the application quits. Its own program: a quit stays seen for the
// rest of the process, so every later wait in the same process would end at once.
#include "Spectro/Instruments/UVComSrc/VantorCore/VantorControl.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <gtest/gtest.h>

using namespace UVCom;

TEST(VantorFamilies, EventPumpEndsWhenTheApplicationQuits)
{
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    EXPECT_TRUE(PumpPendingMessages());
    EXPECT_TRUE(ran); // what was waiting was handled
    QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
    EXPECT_FALSE(PumpPendingMessages());
    EXPECT_FALSE(PumpPendingMessages()); // every later wait ends too
}
