// The kinetics window's operation and information panes over the suite's real controls, made by
// class id after their libraries registered themselves: each Operations command brings its control
// forward under its caption, only another control clears the undo history, and the information
// pane's control keeps filling the pane.
#include "Spectro/Kinetics/Document/Window/tests/KineticsWindowFixture.h"

#include "Spectro/Kinetics/Document/KinePanes.h"
#include "Spectro/Kinetics/Document/Window/KineWindowStrings.h"
#include "Spectro/Kinetics/Document/Window/MMTableView.h"
#include "Spectro/Kinetics/Document/Window/ManipView.h"
#include "Spectro/Kinetics/Files/Controls/KineControls.h"
#include "Spectro/Kinetics/Files/Data/tests/KineticsTestSupport.h"
#include "Spectro/ModuleFramework/Method.h"
#include "Spectro/Spectrum/Controls/PaneWrappers.h"
#include "Testing/ControlRegistration.h"

#include <QDir>

namespace {

using namespace KineticsWindowTesting;

// Pictures are written only when ORVEXA_SCREENSHOT_DIR is set, so an ordinary run leaves no files.
// The result of save is ignored: a picture that cannot be written does not fail the test.
void savePaneShot(QWidget* window, const QString& name)
{
    const QString dir = qEnvironmentVariable("ORVEXA_SCREENSHOT_DIR");
    if (!dir.isEmpty())
        window->grab().save(QDir(dir).filePath(QStringLiteral("kinetics-%1.png").arg(name)));
}

// Sets up a shown, maximized kinetics window with the real controls and one stored time course,
// which both tests then drive through the frame's commands.
class KineOperationPaneTest : public KineticsWindowTest {
protected:
    void SetUp() override
    {
        // Set before the base SetUp runs, so the choice of real controls is already in place when
        // the fixture prepares itself.
        standInControls = false;
        KineticsWindowTest::SetUp();
        // Each test has a registry of its own.
        for (const char* library :
             {AREAMETER_LIBRARY, DATALIST_LIBRARY, PEAKFINDER_LIBRARY, POINTFINDER_LIBRARY,
              MANIPULATOR_LIBRARY, SPLICER_LIBRARY, KINEMAINGRID_LIBRARY, ACTIVITY_LIBRARY, EVENT_LIBRARY,
              ENZYMEFIT_LIBRARY, METHODVIEW_LIBRARY})
            ASSERT_NE(Testing::loadAndRegister(library), nullptr) << library;
        // QWidget::isVisible is true only while the ancestors are shown as well, so the visibility
        // checks in both tests depend on this call.
        main->show();
        doc = openWindow();
        frame = frameOf(doc);
        ASSERT_NE(frame, nullptr);
        frame->showMaximized();
        const QString file = QStringLiteral("/data/run.kin");
        CTmcFileManager* m = doc->GetTimeCourseManager();
        // File, storage and data set are made in this order because each step names the ones
        // before it. PackName then joins the three names to address the set that is shown.
        ASSERT_TRUE(m->CreateFile(file, 1, 0, TRUE));
        ASSERT_TRUE(m->CreateStorage(file, QStringLiteral("S")));
        std::unique_ptr<CKineDataBase> set = KineticsTest::course(QStringLiteral("A"), 20, 1.0);
        ASSERT_TRUE(m->AddDataSet(file, QStringLiteral("S"), QStringLiteral("A"), set));
        doc->ShowTmcDataSet(PackName(file, QStringLiteral("S"), QStringLiteral("A")));
    }

    CKineticsDoc* doc = nullptr;
    CKineChildFrame* frame = nullptr;
};

// Each command is sent twice. The first must bring up another control and release undo entries;
// the second must change neither the control nor the release count.
TEST_F(KineOperationPaneTest, EachOperationShowsItsControlAndOnlyAnotherControlClearsTheUndoHistory)
{
    // Every control was made: nothing to report.
    EXPECT_TRUE(messages.messages().isEmpty());
    EXPECT_EQ(doc->GetPanes().GetPanes().size(), 8u);
    auto* operation = qobject_cast<CManipView*>(frame->view(CKineChildFrame::PaneOperation));
    ASSERT_NE(operation, nullptr);
    // No two rows share a class, so the first command of each round changes the control.
    // Neighbouring rows with the same control would break the check that the release count rises.
    const struct {
        UINT id;
        const QMetaObject* cls;
        const char* caption;
        const char* shot;
    } cases[] = {
        {ID_OP_DATA_LIST, &Spectrum::CDataList::staticMetaObject, "Data List", "op-data-list"},
        {ID_OP_MANIPULATE, &Spectrum::CManipulator::staticMetaObject, "Manipulate", "op-manipulate"},
        {ID_OP_PEAK_FINDER, &Spectrum::CPeakFinder::staticMetaObject, "Peak Finder", "op-peak-finder"},
        {ID_OP_POINT_FINDER, &Spectrum::CPointFinder::staticMetaObject, "Point Finder", "op-point-finder"},
        {ID_OP_PEAK_AREA, &Spectrum::CAreameter::staticMetaObject, "Peak Area", "op-peak-area"},
        {ID_OP_SPLICER, &Spectrum::CSplicer::staticMetaObject, "Splicer", "op-splicer"},
        {ID_OP_MAIN_TABLE, &CKineMainGrid::staticMetaObject, "Main Table", "op-main-table"},
        {ID_OP_ACTIVITY_TABLE, &CActivity::staticMetaObject, "Activity Table", "op-activity-table"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        const int before = undo->releases;
        ASSERT_TRUE(update(frame, c.id).enabled());
        frame->OnCommand(c.id);
        QWidget* shown = operation->GetActiveControl();
        ASSERT_NE(shown, nullptr);
        // The pane returns a plain QWidget, so the class is checked through its meta-object;
        // inherits accepts a derived class too.
        EXPECT_TRUE(shown->metaObject()->inherits(c.cls));
        EXPECT_TRUE(shown->isVisible());
        // The caption strip keeps the top of the pane. With a strip of 20 in a pane 300 wide and
        // 400 high, the control would start at 0, 20 and measure 300 by 380.
        EXPECT_EQ(shown->geometry(), QRect(0, CManipView::kCaptionHeight, operation->width(),
                                           operation->height() - CManipView::kCaptionHeight));
        QString caption;
        operation->GetDisplayName(caption);
        EXPECT_EQ(caption, QString::fromLatin1(c.caption));
        // The count only has to rise; how many releases one change of control makes is left open.
        EXPECT_GT(undo->releases, before);
        savePaneShot(frame, QString::fromLatin1(c.shot));
        const int again = undo->releases;
        frame->OnCommand(c.id);
        EXPECT_EQ(operation->GetActiveControl(), shown);
        EXPECT_EQ(undo->releases, again);
    }
}

TEST_F(KineOperationPaneTest, TheInformationPanesControlFillsThePaneAfterAResize)
{
    auto* info = qobject_cast<CMMTableView*>(frame->view(CKineChildFrame::PaneInformation));
    ASSERT_NE(info, nullptr);
    CKinePanes& panes = doc->GetPanes();
    // The control pointers are read before any command is sent, so each command must bring forward
    // that very object and not a newly made one.
    const struct {
        UINT id;
        QWidget* control;
        const char* name;
    } cases[] = {
        {ID_INFO_EVENT_TABLE, panes.GetEventTable(), "Event Table"},
        {ID_INFO_ENZYME_TABLE, panes.GetEnzymeTable(), "Enzyme Table"},
        {ID_INFO_METHOD, panes.GetMethodView(), "Method"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(c.control, nullptr);
        frame->OnCommand(c.id);
        EXPECT_EQ(info->GetActiveControl(), c.control);
        EXPECT_TRUE(c.control->isVisible());
        // One side shrinks while the other grows, so a control that follows only one dimension, or
        // only growth, is caught: 400 by 200 becomes 363 by 223. Qt delivers the resize event to a
        // visible widget at once, so the geometry can be checked without running the event loop.
        info->resize(info->width() - 37, info->height() + 23);
        // Unlike the operation pane, this one reserves no caption strip: the control must cover
        // the whole rectangle.
        EXPECT_EQ(c.control->geometry(), info->rect());
        QString name;
        info->GetDisplayName(name);
        EXPECT_EQ(name, QString::fromLatin1(c.name));
    }
    // Taken after the loop, so the picture shows the control of the last row, the method view.
    savePaneShot(frame, QStringLiteral("info-method"));
}

} // namespace
