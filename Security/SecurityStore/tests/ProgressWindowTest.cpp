// The progress window of database creation.
#include "SecurityTestSupport.h"

#include "Security/SecurityStore/ProgressWindow.h"
#include "Security/SecurityStore/SecurityStoreIds.h"

#include "Common/TevUtil/DataExchange.h"

#include <QApplication>
#include <QProgressBar>
#include <QWidget>

#include <gmock/gmock.h>

using namespace Security;
using namespace SecurityTest;

namespace {

// Only visible windows count, so an empty list means that no progress window is on show, whether
// it was hidden or destroyed.
QList<CProgressWindow*> progressWindows()
{
    QList<CProgressWindow*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* p = qobject_cast<CProgressWindow*>(w); p && p->isVisible())
            out << p;
    return out;
}

class StoreProgressWindowTest : public SecurityDbTest {};

TEST_F(StoreProgressWindowTest, ShowsItselfWithItsBarAndCaption)
{
    CProgressWindow window(false, nullptr);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isModal());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("ｾｷｭﾘﾃｨ ﾃﾞｰﾀﾍﾞｰｽ作成中..."));
    EXPECT_EQ(TevUtil::FindControl(&window, IDC_PROGRESS), window.progressBar());
    window.SetRange(0, 3);
    window.SetStep(1);
    // With the range 0 to 3 and a step of 1, two steps give 2 and the third gives 3. The fourth
    // would reach 4, which lies past the maximum, and leaves the bar at 1, not at 0 or 3.
    window.StepIt();
    window.StepIt();
    EXPECT_EQ(window.progressBar()->value(), 2);
    window.StepIt();
    window.StepIt(); // past the end the standard control starts over
    EXPECT_EQ(window.progressBar()->value(), 1);
}

TEST_F(StoreProgressWindowTest, DisablesTheParentForItsLifetimeOnlyWhenAsked)
{
    QWidget parent;
    parent.show();
    {
        CProgressWindow window(false, &parent);
        EXPECT_TRUE(parent.isEnabled());
    }
    // The exception leaves the block while the window is alive, so only its destructor can enable
    // the parent again. Without that, a failed creation would leave the parent unusable.
    try {
        CProgressWindow window(true, &parent);
        EXPECT_FALSE(parent.isEnabled());
        EXPECT_TRUE(window.isEnabled());
        EXPECT_TRUE(window.isVisible());
        throw std::runtime_error("the creating operation fails");
    } catch (const std::runtime_error&) {
    }
    EXPECT_TRUE(parent.isEnabled());
    {
        CProgressWindow window(true, nullptr); // no parent: nothing to disable
        EXPECT_TRUE(window.isVisible());
    }
    EXPECT_TRUE(progressWindows().isEmpty());
}

TEST_F(StoreProgressWindowTest, CreationShowsTheWindowUntilItEndsAtItsLastStep)
{
    RegisteredFake a(testClsid(1), QStringLiteral("Spectrum"), makeTokens(3));
    RegisteredFake b(testClsid(2), QStringLiteral("Kinetics"), makeTokens(5));
    QList<std::pair<int, int>> seen; // value and maximum whenever an object is asked for its rights
    // A sample is taken only when exactly one window is visible. If the window were missing or
    // doubled, the list would come out too short and the comparison below would fail.
    auto look = [&seen] {
        const QList<CProgressWindow*> windows = progressWindows();
        if (windows.size() == 1)
            seen.append({windows[0]->progressBar()->value(), windows[0]->progressBar()->maximum()});
    };
    // Creation does not return until it is done, so these callbacks from inside it are the test's
    // chance to look at the bar.
    a.spec->onGetRights = look;
    b.spec->onGetRights = look;
    ASSERT_EQ(CreateSecurityDatabaseWithProgress(dbPath(), securityKey(), {}), CreateResult::Created);
    using P = std::pair<int, int>;
    // Rights are asked for four times, at steps 5 to 8 of 8. The last sample finds the window
    // still up with its bar full, and only after the call has returned is it gone.
    EXPECT_THAT(seen, ::testing::ElementsAre(P{5, 8}, P{6, 8}, P{7, 8}, P{8, 8}));
    EXPECT_TRUE(progressWindows().isEmpty());
}

} // namespace
